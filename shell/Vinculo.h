#pragma once
// The employment links of the staff (table vinculo), whose codes the user
// register stores. No menu command opens this screen; the screen catalogue
// knows it by name.
#include "shell/Register.h"

namespace murva::shell {

class TfrmUsuarioVinculo : public TfrmRegistroPadrao {
    Q_OBJECT
public:
    explicit TfrmUsuarioVinculo(QWidget *parent = nullptr);

    QLineEdit *edtCodVinculo;
    QLineEdit *edtDescricao;
    QLineEdit *edtObservacao;

    // The general report as "&Imprimir" previews it.
    std::unique_ptr<report::Report> relatorio() const;

protected:
    QString captionPrefix() const override { return QStringLiteral("Vinculo  - Usuário : "); }
    QString deleteQuestion() const override;
    QString deleteSql() const override;
    TfrmRegistroConsulta *criarConsulta() override;
    void imprimir() override;
};

class TfrmUsuarioVinculoConsulta : public TfrmRegistroConsulta {
    Q_OBJECT
public:
    TfrmUsuarioVinculoConsulta(CachedDataset *dataset, QWidget *parent = nullptr);
};

void abrirUsuarioVinculo(QWidget *parent = nullptr);

} // namespace murva::shell

inline murva::shell::TfrmUsuarioVinculo *frmUsuarioVinculo = nullptr;
