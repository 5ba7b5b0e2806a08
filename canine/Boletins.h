#pragma once
// "ULQE7006 - Boletins": bulletins printed by number, protocol or collection
// period, and the pending bulletins with their report.
#include "platform/report/Report.h"

#include <QDate>
#include <QDialog>
#include <QSqlDatabase>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace murva::canine {

// Which bulletins a report takes.
struct EscolhaBoletins {
    enum Modo { Boletim, Protocolo, Periodo } modo = Boletim;
    int numero = 0; // bulletin or protocol
    QDate inicio, fim;
};

// "Boletim de Inquérito Canino": the district's bulletins of the survey, each
// with its samples (bulletins without a matching area or supervisor left out).
std::unique_ptr<report::Report> relatorioBoletins(const QSqlDatabase &db, int numinca, int distrito,
                                                  const EscolhaBoletins &escolha);
// "Boletim de Inquérito Canino - Pendências": bulletins in situation 1.
std::unique_ptr<report::Report> relatorioPendencias(const QSqlDatabase &db, int numinca, int distrito,
                                                    const EscolhaBoletins &escolha);

class TfrmBoletins : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBoletins(const QSqlDatabase &db = {}, QWidget *parent = nullptr);

    QComboBox *cbxdistrito;
    QRadioButton *radioboletim, *radioprotocolo, *radioperiodo;
    QLineEdit *txtboletim, *txtprotocolo;
    QDateEdit *txtdataini, *txtdatafim;
    QPushButton *btnok, *btnsair;
    QLineEdit *txtareabra;
    QComboBox *cbxmotrecu, *cbxcatbole;
    QPushButton *btnverificarp;
    QTableWidget *DBGrid1;
    QRadioButton *radioboletimp, *radioperiodop;
    QLineEdit *txtboletimp;
    QDateEdit *txtdatainip, *txtdatafimp;
    QCheckBox *chkboletimp;
    QPushButton *btnokp;

    void Ok();
    void Verificar();
    void OkPendentes();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QSqlDatabase m_db;
};

inline TfrmBoletins *frmBoletins = nullptr;

// A typed number as a whole number. False after the message `vazio` (an
// information box, the focus on the field) when the field is empty and the
// screen has words for that; after the conversion error when it is not a
// whole number.
bool numeroInteiro(QLineEdit *edit, const QString &vazio, int *valor, QWidget *parent);

} // namespace murva::canine
