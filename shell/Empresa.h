/*
 * Declares the employer register's form, its search window and its print chooser. The form plugs
 * into TfrmRegistroPadrao by overriding what differs for this table: the caption prefix, the
 * delete question and SQL, the search window, printing and the work of the first show. The chooser
 * is built from a form and keeps a pointer to it, and both reports are built by public const
 * methods of that form.
 */
#pragma once
// The employers of the staff (table Empresa), whose codes the user register
// stores: menu command 007.
#include "shell/Register.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace murva::shell {

class TfrmEmpresa : public TfrmRegistroPadrao {
    Q_OBJECT
public:
    explicit TfrmEmpresa(QWidget *parent = nullptr);

    QGroupBox *grpDadosEmpresa;
    QGroupBox *grpEndereco;
    QLineEdit *edtCodEmpresa;
    QLineEdit *edtRazaoSocial;
    QLineEdit *edtNomeFantasia;
    QLineEdit *edtCNPJ;
    QLineEdit *edtInscricaoEstadual;
    QLineEdit *edtCep;
    QComboBox *cbxLogradouroTipo;
    QLineEdit *edtLogradouro;
    QLineEdit *edtNumero;
    QLineEdit *edtComplemento;
    QLineEdit *edtBairro;
    QLineEdit *edtCidade;
    QComboBox *cbxUF;
    QLineEdit *edtTelefone1;
    QLineEdit *edtTelefone2;
    QLineEdit *edtFax;

    // The two reports of the print chooser.
    std::unique_ptr<report::Report> relatorioGeral() const;
    // The caller owns the report it gets back.
    std::unique_ptr<report::Report> relatorioIndividual() const;

protected:
    QString captionPrefix() const override { return QStringLiteral("Empresa  - Usuário : "); }
    QString deleteQuestion() const override;
    QString deleteSql() const override;
    TfrmRegistroConsulta *criarConsulta() override;
    void imprimir() override;
    void onFirstShow() override;

private:
    void loadStreetTypes();
};

class TfrmEmpresaConsulta : public TfrmRegistroConsulta {
    Q_OBJECT
public:
    TfrmEmpresaConsulta(CachedDataset *dataset, QWidget *parent = nullptr);
};

// The print chooser: "Relatório Geral" or "Relatório do Registro Atual".
class TfrmEmpresaSelRelatorio : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEmpresaSelRelatorio(TfrmEmpresa *empresa);

    RadioGroup *rdgOpcoes;
    QPushButton *btnOK;
    QPushButton *btnCancelar;

    void OK();

private:
    // A plain pointer that owns nothing, so the form has to outlive the chooser.
    TfrmEmpresa *m_empresa;
};

void abrirEmpresa(QWidget *parent = nullptr);

} // namespace murva::shell

// Inline, so every source file that includes this header shares one pointer; it is null until
// something assigns it.
inline murva::shell::TfrmEmpresa *frmEmpresa = nullptr;
