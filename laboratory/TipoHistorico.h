#pragma once
// "404 - Tipo de Histórico ": the register of the animal history's
// occurrence types, with the flag of the types that close the case.
#include "shell/Register.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace murva::laboratory {

class TfrmTipoHistorico : public shell::TfrmRegistroBase {
    Q_OBJECT
public:
    explicit TfrmTipoHistorico(QWidget *parent = nullptr);

    QAction *actNovo;
    QAction *actAlterar;
    QAction *actDeletar;
    QAction *actAtualizar;
    QAction *actGravar;
    QAction *actCancelar;
    QAction *actSair;
    QWidget *tabGeral;
    QLineEdit *dbeCodTipoHistorico;
    QLineEdit *dbeNome;
    QComboBox *cbbUltimaOcorrencia;
    QPlainTextEdit *dbmDescricao;
    QTableView *dbgGeral;

    void Novo();
    void Alterar();
    void Atualizar();
    void Gravar();
    void Cancelar();
    void Deletar();

protected:
    QString captionPrefix() const override { return {}; }
    void onFirstShow() override;
};

inline TfrmTipoHistorico *frmTipoHistorico = nullptr;

} // namespace murva::laboratory
