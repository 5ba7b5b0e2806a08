#pragma once
// "032 - ULQE7018 - Envelopes": the envelope sheet of a bulletin's samples,
// one sheet per bulletin of a bulletin number or of a protocol.
#include "canine/Boletins.h"

#include <QDialog>

namespace murva::canine {

// The sheets of the login district's bulletins of the survey (by bulletin
// number or protocol number; bulletins without protocol get none).
std::unique_ptr<report::Report> relatorioEnvelopes(const QSqlDatabase &db, int numinca, int distrito,
                                                   const EscolhaBoletins &escolha);

class TfrmEnvelopes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEnvelopes(const QSqlDatabase &db = {}, QWidget *parent = nullptr);

    QComboBox *cbxdistrito;
    QRadioButton *radioboletim, *radioprotocolo;
    QLineEdit *txtboletim, *txtprotocolo;
    QPushButton *btnok, *btnsair;

    void Ok();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QSqlDatabase m_db;
};

inline TfrmEnvelopes *frmEnvelopes = nullptr;

} // namespace murva::canine
