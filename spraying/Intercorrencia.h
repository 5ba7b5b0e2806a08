#pragma once
// "Intercorrência": the incident types a spraying bulletin records.
#include "shell/Register.h"

class QComboBox;
class QLineEdit;
class QTableView;

namespace murva::spraying {

class TfrmIntercorrencia : public shell::TfrmRegistroBase {
    Q_OBJECT
public:
    explicit TfrmIntercorrencia(QWidget *parent = nullptr);

    ui::DataActionList *acoes;
    QLineEdit *dbeCodigo;
    QLineEdit *dbeNome;
    QLineEdit *dbeDescricao;
    QComboBox *dbcStatus;
    QTableView *dbgIntercorrencia;

    void Novo();
    void Alterar();
    void Excluir();
    void Atualizar();
    void Gravar();
    void Cancelar();

protected:
    QString captionPrefix() const override { return {}; }
    void onFirstShow() override;
};

void abrirIntercorrencia(QWidget *parent);

} // namespace murva::spraying

inline murva::spraying::TfrmIntercorrencia *frmIntercorrencia = nullptr;
