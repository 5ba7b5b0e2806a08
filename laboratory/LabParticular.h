/*
 * Declares the register's form, with its actions and widgets as public members that the
 * constructor creates, and the global pointer to the open instance.
 */
#pragma once
// "010 - Laboratório Particular": the register of the private laboratories
// whose exams the private-exam screen records.
#include "shell/Register.h"

class QComboBox;
class QLineEdit;
class QTableView;

namespace murva::laboratory {

class TfrmLabParticular : public shell::TfrmRegistroBase {
    Q_OBJECT
public:
    explicit TfrmLabParticular(QWidget *parent = nullptr);

    QAction *actNovo;
    QAction *actAlterar;
    QAction *actDeletar;
    QAction *actAtualizar;
    QAction *actGravar;
    QAction *actCanselar;
    QAction *actConsulta;
    QAction *actImprimir;
    QAction *actAjuda;
    QAction *actSair;
    QWidget *tabGeral;
    QLineEdit *dbeCodLab;
    QLineEdit *dbeNomeLab;
    QLineEdit *dbeCNPJ;
    QComboBox *dblTipoLogr;
    QLineEdit *dbeDesLogradouro;
    QLineEdit *dbeNumLogr;
    QLineEdit *dbeComplemento;
    QLineEdit *dbeCep;
    QLineEdit *dbeCidade;
    QComboBox *cbxUF;
    QTableView *dbgGeral;

    void Novo();
    void Alterar();
    void Atualizar();
    void Gravar();
    void Canselar();

protected:
    // No prefix is supplied, because onFirstShow sets the whole window title itself, number
    // included.
    QString captionPrefix() const override { return {}; }
    void onFirstShow() override;
};

// Null until the screen is opened; the screen registration points it at the form while that is
// shown and then restores the earlier value. Being inline, it is one variable for every source
// file that includes this header.
inline TfrmLabParticular *frmLabParticular = nullptr;

} // namespace murva::laboratory
