/*
 * Declares a registration window, built on shell::TfrmRegistroBase, that pairs entry fields with a
 * table of records and offers one method for each editing command.
 */
#pragma once
// "635 - Informação pós-resultado de exame.": the kinds of information that
// can follow an exam's result.
#include "shell/Register.h"

class QCheckBox;
class QLineEdit;
class QTableView;

namespace murva::laboratory {

class TfrmInformacaoPosResultado : public shell::TfrmRegistroBase {
    Q_OBJECT
public:
    explicit TfrmInformacaoPosResultado(QWidget *parent = nullptr);

    ui::DataActionList *acoes;
    QLineEdit *dbeId_InformacaoPosResultado;
    QLineEdit *dbeNome;
    QLineEdit *dbeDescricao;
    QCheckBox *dbcDesabilitado;
    QTableView *dbgCadastrados;

    void Novo();
    void Alterar();
    void Excluir();
    void Atualizar();
    void Gravar();
    void Cancelar();

protected:
    // Returns an empty string, so this window supplies no caption prefix.
    QString captionPrefix() const override { return {}; }
    void onFirstShow() override;

private:
    void mostrarDesabilitado();
};

// Null at the start; as an inline variable it is one shared pointer across the program.
inline TfrmInformacaoPosResultado *frmInformacaoPosResultado = nullptr;

} // namespace murva::laboratory
