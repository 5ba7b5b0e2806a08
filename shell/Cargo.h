#pragma once
// The job titles of the staff (table Cargo), whose codes the user register
// stores. Only the never-shown second menu carries its command; the screen
// catalogue knows it by name.
#include "shell/Register.h"

namespace murva::shell {

class TfrmUsuarioCargo : public TfrmRegistroPadrao {
    Q_OBJECT
public:
    explicit TfrmUsuarioCargo(QWidget *parent = nullptr);

    QLineEdit *edtCodCargo;
    QLineEdit *edtDescricao;
    QLineEdit *edtCodigoCargo;
    QLineEdit *edtAtribuicao;

    std::unique_ptr<report::Report> relatorio() const;

protected:
    QString captionPrefix() const override { return QStringLiteral("Cadastro de Cargos  - Usuário Logado : "); }
    QString deleteQuestion() const override;
    QString deleteSql() const override;
    TfrmRegistroConsulta *criarConsulta() override;
    void imprimir() override;
    void closeEvent(QCloseEvent *event) override;
};

class TfrmUsuarioCargoConsulta : public TfrmRegistroConsulta {
    Q_OBJECT
public:
    TfrmUsuarioCargoConsulta(CachedDataset *dataset, QWidget *parent = nullptr);
};

void abrirUsuarioCargo(QWidget *parent = nullptr);

} // namespace murva::shell

inline murva::shell::TfrmUsuarioCargo *frmUsuarioCargo = nullptr;
