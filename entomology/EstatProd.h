#pragma once
// Production statistics of the larval module (631 / 000): seven counts of
// the typing work over a period, for all districts or one, for every kind of
// place or only strategic points; written into estatist.DBF of the export
// folder, which the report QE701411 prints.
#include "platform/report/Report.h"

#include <QDate>
#include <QDialog>
#include <QSqlDatabase>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace murva::entomology {

// The names of the seven counts, in order (the `Processo` column).
const QStringList &processosProducao();

// The criteria of a calculation.
struct CriterioProducao {
    QDate inicio, fim;        // both days included
    int distritoDe = 1000;    // "0000 - Todos Distritos": 1000 to 9000
    int distritoAte = 9000;
    bool somentePE = false;   // "PE": only strategic points
};

// Counts number `n` (1 to 7). With "PE" the bulletin counts (1 and 5) count
// each bulletin of each survey (treatment) once. Throws DbError.
qlonglong contagemProducao(const QSqlDatabase &db, int n, const CriterioProducao &c);

// The table the report reads: estatist.DBF in `folder`, with `Dt_Inicio`,
// `Dt_Final`, `Processo` and `Quantidade`, one row per count given so far.
QString estatistPath(const QString &folder);
void gravaEstatist(const QString &folder, const CriterioProducao &c, const QList<qlonglong> &counts);

class TfrmESTAT_PROD : public QDialog {
    Q_OBJECT
public:
    explicit TfrmESTAT_PROD(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmESTAT_PROD() override;

    QDateEdit *dttmpikDtini;
    QDateEdit *dttmpikDtfin;
    QComboBox *cbxDsidedis;
    QGroupBox *RadioGroup1;
    QRadioButton *rbTodos;
    QRadioButton *rbPE;
    QList<QLabel *> labels;   // Label1 .. Label7
    QList<QLineEdit *> edits; // Edit1 .. Edit7
    QPushButton *BitOk;
    QPushButton *bitImprime;
    QPushButton *BitFechar;

    void BitOkClick();
    void bitImprimeClick();
    // "PE" or "Todos", as the report prints it.
    QString tipoLocal() const;

    void setFolder(const QString &folder) { m_folder = folder; }
    QString folder() const { return m_folder; }

private:
    void criteriaChanged();

    QSqlDatabase m_db;
    QString m_folder;
};

// The report of the last calculation: reads estatist.DBF back, with the
// statistics screen's district text and kind of place in its title.
class TFrmRela411 {
public:
    TFrmRela411(const QString &folder, const QString &distrito, const QString &tipoLocal);
    report::Report &report() { return m_report; }

private:
    report::Report m_report;
};

void abrirESTAT_PROD(QWidget *parent = nullptr);

} // namespace murva::entomology

inline murva::entomology::TfrmESTAT_PROD *frmESTAT_PROD = nullptr;
