/*
 * Counts the typing work of a period in seven queries, shows the figures, stores them in a DBF
 * table and prints a report from that table. BitOkClick turns the screen into a CriterioProducao,
 * calls contagemProducao for 1 to 7 and hands the list to gravaEstatist. Printing does not use the
 * figures on the screen: TFrmRela411 reads the table back from the same folder. A completed
 * calculation enables printing, and a change of criteria disables it. The order of
 * processosProducao ties query numbers, screen lines and table rows together.
 */
#include "entomology/EstatProd.h"

#include "entomology/ReportFrame.h"
#include "platform/db/Query.h"
#include "platform/files/DbfReader.h"
#include "platform/files/DbfWriter.h"
#include "platform/system/DataFolder.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "shell/ShellHooks.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace murva::entomology {

// Position i names count i + 1 of contagemProducao, so a reordered entry would put the wrong name
// beside a figure. The first four belong to the survey and the last three to the treatment.
const QStringList &processosProducao()
{
    static const QStringList names = {
        QStringLiteral("Número de boletins da pesquisa larvária"),
        QStringLiteral("Número de atividades de campo da pesquisa larvária"),
        QStringLiteral("Número de resultados de exames da pesquisa larvária"),
        QStringLiteral("Número de imóveis positivos da pesquisa larvária"),
        QStringLiteral("Número de boletins de tratamento antivetorial"),
        QStringLiteral("Número de atividades de campo de tratamento antivetorial"),
        QStringLiteral("Número de pendências de tratamento antivetorial"),
    };
    return names;
}

// Builds one select from parts: a is the bulletin table, b its field activity and c the table
// hanging from that activity. Survey and treatment have the same structure under different names,
// so the names are chosen first and the branches serve both. For n = 6 the treatment names apply
// and k is 2, which counts qe701012 rows joined to their qe701011 bulletins.
qlonglong contagemProducao(const QSqlDatabase &db, int n, const CriterioProducao &c)
{
    // The last day counts whole: the period ends before the next midnight.
    const bool survey = n <= 4;
    const QString date = survey ? QStringLiteral("a.dtreaati") : QStringLiteral("a.dtreaatt");
    const QString head = survey ? QStringLiteral("qe701002 a") : QStringLiteral("qe701011 a");
    const QString detail = survey ? QStringLiteral("qe701003 b") : QStringLiteral("qe701012 b");
    const QString work = survey ? QStringLiteral("nridepes") : QStringLiteral("nridetra");
    const QString bulletin = survey ? QStringLiteral("nrideati") : QStringLiteral("nrideatt");
    const QString unit = survey ? QStringLiteral("b.tpuniamo") : QStringLiteral("b.tpuniloc");
    const QString period = QStringLiteral(" where ") + date + QStringLiteral(" >= :pdttmpikDtini and ") + date
                           + QStringLiteral(" < :pdttmpikDtfin and a.nridedis between :pdisini and :pdisfim");
    // QString::arg replaces each occurrence of a marker, so for the survey this becomes " and
    // a.nridepes = b.nridepes and a.nrideati = b.nrideati".
    const QString join = QStringLiteral(" and a.%1 = b.%1 and a.%2 = b.%2").arg(work, bulletin);
    // The kind of place is a column of b, so this condition can only be added to a query that
    // includes the detail table.
    const QString pe = c.somentePE ? QStringLiteral(" and ") + unit + QStringLiteral(" = 'PE'") : QString();
    QString sql;
    // Maps 5, 6 and 7 to 1, 2 and 3, so that the treatment shares the survey's branches; 4 occurs
    // only for the survey.
    const int k = survey ? n : n - 4; // 1 bulletins, 2 field activity, 3 exams/pendencies, 4 positives
    // Without the place filter the detail table stays out, so a bulletin with no field activity is
    // counted too.
    if (k == 1 && !c.somentePE) {
        sql = QStringLiteral("select count(*) from ") + head + period;
    } else if (k == 1) {
        // Bulletin numbers repeat from survey to survey: a bulletin is the pair.
        sql = QStringLiteral("select count(*) from (select distinct a.%1, a.%2 from ").arg(work, bulletin) + head
              + QStringLiteral(", ") + detail + period + join + pe + QStringLiteral(") t");
    } else if (k == 2) {
        sql = QStringLiteral("select count(*) from ") + head + QStringLiteral(", ") + detail + period + join + pe;
    } else {
        // Count 3 reads qe701004, count 4 reads qe701005 and count 7 reads qe701013.
        const QString third = survey ? (k == 3 ? QStringLiteral("qe701004 c") : QStringLiteral("qe701005 c"))
                                     : QStringLiteral("qe701013 c");
        // The sequence number joins b and c within one bulletin. Without it each c row would pair
        // with all the activity rows of its bulletin and inflate the count.
        const QString seq = survey ? QStringLiteral("nrideamo") : QStringLiteral("nrideloc");
        sql = QStringLiteral("select count(*) from ") + head + QStringLiteral(", ") + detail + QStringLiteral(", ") + third
              + period + join + QStringLiteral(" and a.%1 = c.%1 and a.%2 = c.%2 and b.%3 = c.%3").arg(work, bulletin, seq)
              + pe;
    }
    // A period from 1 to 31 March is bound as 1 March 00:00 up to, but not including, 1 April
    // 00:00. The district limits are both included, so equal limits select a single district.
    return db::scalar(db, sql,
                      {{QStringLiteral("pdttmpikDtini"), QDateTime(c.inicio, QTime(0, 0))},
                       {QStringLiteral("pdttmpikDtfin"), QDateTime(c.fim.addDays(1), QTime(0, 0))},
                       {QStringLiteral("pdisini"), c.distritoDe},
                       {QStringLiteral("pdisfim"), c.distritoAte}})
        .toLongLong();
}

// The calculation, the writer and the report all take the file name from here, which keeps them on
// the same file.
QString estatistPath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("estatist.DBF"));
}

// Writes one row per count, in order, and accepts a short list, so an interrupted calculation can
// be stored. It must not hold more than seven counts, because each index is also used to fetch a
// name.
void gravaEstatist(const QString &folder, const CriterioProducao &c, const QList<qlonglong> &counts)
{
    QDir().mkpath(folder);
    // The widths fit the data: a dd/MM/yyyy date takes 10 characters and the longest process name
    // 56 of the 60. Quantidade already has the 10 characters that a DBF column name may have.
    files::MemoryRowSource rows({{QStringLiteral("Dt_Inicio"), 'C', 10, 0},
                                 {QStringLiteral("Dt_Final"), 'C', 10, 0},
                                 {QStringLiteral("Processo"), 'C', 60, 0},
                                 {QStringLiteral("Quantidade"), 'N', 11, 0}});
    const QString ini = c.inicio.toString(QStringLiteral("dd/MM/yyyy"));
    const QString fim = c.fim.toString(QStringLiteral("dd/MM/yyyy"));
    for (int i = 0; i < counts.size(); ++i)
        rows.append({ini, fim, processosProducao().at(i), counts.at(i)});
    files::writeDbf(estatistPath(folder), rows);
}

// Uses the given connection if it is valid and the shell's otherwise. The folder starts as the
// export folder and setFolder can replace it. Criteria signals are connected after the initial
// values are set, so the setup does not trigger criteriaChanged.
TfrmESTAT_PROD::TfrmESTAT_PROD(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(db.isValid() ? db : shell::shellDb()), m_folder(sys::exportFolder())
{
    setObjectName(QStringLiteral("frmESTAT_PROD"));
    setWindowTitle(QStringLiteral("631 - Estatística de Produção"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto *main = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    // Makes a titled box with a date field set to today, adds it to the top row and returns the
    // field for the caller to keep.
    const auto dateBox = [this, top](const QString &title, const QString &name) {
        auto *box = new QGroupBox(title, this);
        auto *l = new QVBoxLayout(box);
        auto *d = new QDateEdit(QDate::currentDate(), box);
        d->setObjectName(name);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        l->addWidget(d);
        top->addWidget(box);
        return d;
    };
    dttmpikDtini = dateBox(QStringLiteral(" Data inicial "), QStringLiteral("dttmpikDtini"));
    dttmpikDtfin = dateBox(QStringLiteral(" Data final "), QStringLiteral("dttmpikDtfin"));
    auto *grbDis = new QGroupBox(QStringLiteral(" Distrito Sanitário "), this);
    auto *dl = new QVBoxLayout(grbDis);
    dl->addWidget(new QLabel(QStringLiteral("Distrito Sanitário:"), grbDis));
    cbxDsidedis = new QComboBox(grbDis);
    cbxDsidedis->setObjectName(QStringLiteral("cbxDsidedis"));
    cbxDsidedis->addItems(reportDistrictItems());
    // Filling an empty combo box selects its first item; this takes the selection away, so that
    // the user has to choose a district and BitOkClick can detect that none was chosen.
    cbxDsidedis->setCurrentIndex(-1);
    dl->addWidget(cbxDsidedis);
    top->addWidget(grbDis, 1);
    RadioGroup1 = new QGroupBox(QStringLiteral(" Tipo Local "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto *rl = new QVBoxLayout(RadioGroup1);
    rbTodos = new QRadioButton(QStringLiteral("&Todos"), RadioGroup1);
    rbTodos->setObjectName(QStringLiteral("rbTodos"));
    rbTodos->setChecked(true);
    rbPE = new QRadioButton(QStringLiteral("&PE"), RadioGroup1);
    rbPE->setObjectName(QStringLiteral("rbPE"));
    rl->addWidget(rbTodos);
    rl->addWidget(rbPE);
    top->addWidget(RadioGroup1);
    main->addLayout(top);

    auto *res = new QGroupBox(QStringLiteral(" Resultado da pesquisa "), this);
    auto *rg = new QGridLayout(res);
    for (int i = 0; i < 7; ++i) {
        QString text = QStringLiteral("%1) ").arg(i + 1) + processosProducao().at(i) + QLatin1Char(' ');
        // Dots fill the text up to 72 characters: the first line has 43 with its number and final
        // space, so it gets 29 dots.
        while (text.size() < 72)
            text += QLatin1Char('.');
        auto *l = new QLabel(text, res);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        auto *e = new QLineEdit(res);
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        e->setReadOnly(true);
        e->setMaximumWidth(110);
        e->setAlignment(Qt::AlignRight);
        rg->addWidget(l, i, 0);
        rg->addWidget(e, i, 1);
        labels << l;
        edits << e;
    }
    main->addWidget(res);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BitOk = new QPushButton(QStringLiteral("&OK"), this);
    BitOk->setObjectName(QStringLiteral("BitOk"));
    BitOk->setDefault(true);
    bitImprime = new QPushButton(QStringLiteral("&Imprime"), this);
    bitImprime->setObjectName(QStringLiteral("bitImprime"));
    bitImprime->setEnabled(false);
    BitFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    BitFechar->setObjectName(QStringLiteral("BitFechar"));
    buttons->addWidget(BitOk);
    buttons->addWidget(bitImprime);
    buttons->addWidget(BitFechar);
    main->addLayout(buttons);

    connect(BitOk, &QPushButton::clicked, this, &TfrmESTAT_PROD::BitOkClick);
    connect(bitImprime, &QPushButton::clicked, this, &TfrmESTAT_PROD::bitImprimeClick);
    connect(BitFechar, &QPushButton::clicked, this, &QDialog::reject);
    // Only a calculation that matches the screen can be printed.
    connect(dttmpikDtini, &QDateEdit::dateChanged, this, &TfrmESTAT_PROD::criteriaChanged);
    connect(dttmpikDtfin, &QDateEdit::dateChanged, this, &TfrmESTAT_PROD::criteriaChanged);
    connect(cbxDsidedis, &QComboBox::currentIndexChanged, this, &TfrmESTAT_PROD::criteriaChanged);
    // One button is enough to watch, since the two exclude each other and choosing either one
    // toggles rbTodos.
    connect(rbTodos, &QRadioButton::toggled, this, &TfrmESTAT_PROD::criteriaChanged);
    frmESTAT_PROD = this;
}

TfrmESTAT_PROD::~TfrmESTAT_PROD()
{
    if (frmESTAT_PROD == this)
        frmESTAT_PROD = nullptr;
}

// The figures and the stored table stay as they are; only printing is withdrawn until OK has
// calculated again.
void TfrmESTAT_PROD::criteriaChanged()
{
    bitImprime->setEnabled(false);
}

// The table has no column for the kind of place, so the report receives this text straight from
// the screen.
QString TfrmESTAT_PROD::tipoLocal() const
{
    return rbPE->isChecked() ? QStringLiteral("PE") : QStringLiteral("Todos");
}

// Runs the seven counts one after another in the interface thread, showing each as it arrives,
// then stores them all at once.
void TfrmESTAT_PROD::BitOkClick()
{
    const int index = cbxDsidedis->currentIndex();
    if (index < 0) {
        ui::dialogs().warning(QStringLiteral("Preenchimento obrigatório para Distrito Sanitário."), {}, this);
        cbxDsidedis->setFocus();
        return;
    }
    CriterioProducao c;
    c.inicio = dttmpikDtini->date();
    c.fim = dttmpikDtfin->date();
    // The first item covers all districts and keeps the default range 1000 to 9000. Any other item
    // starts with its four-digit code: a text beginning with 3000 sets both limits to 3000.
    if (index > 0)
        c.distritoDe = c.distritoAte = cbxDsidedis->currentText().left(4).toInt();
    c.somentePE = rbPE->isChecked();

    edits.at(0)->setText(QStringLiteral("Calculando..."));
    for (int i = 1; i < 7; ++i)
        edits.at(i)->setText(QStringLiteral("Aguarde..."));
    // repaint() draws at once. With update() the texts would wait for the event loop, which does
    // not run again until all the counts are finished.
    repaint();
    // Declared outside the try block so that the error handler can still store what was counted.
    QList<qlonglong> counts;
    try {
        // The earlier table is removed before counting starts, so its figures are not taken for
        // those of this run.
        QFile::remove(estatistPath(m_folder));
        for (int n = 1; n <= 7; ++n) {
            counts << contagemProducao(m_db, n, c);
            // Counts are numbered from 1 and fields from 0: count 3 fills edits.at(2) and marks
            // edits.at(3) as being calculated. After count 7 there is no next field to mark.
            edits.at(n - 1)->setText(QString::number(counts.last()));
            if (n < 7)
                edits.at(n)->setText(QStringLiteral("Calculando..."));
            repaint();
        }
        gravaEstatist(m_folder, c, counts);
    } catch (const db::DbError &e) {
        // The table keeps the counts made before the failure.
        try {
            // If the fourth query fails, three rows are written. This call needs its own try,
            // because the FileError handler further down does not catch exceptions thrown inside
            // this handler.
            gravaEstatist(m_folder, c, counts);
        } catch (const files::FileError &fe) {
            // The database's error is the one the user reads.
            qWarning("%s", qPrintable(fe.message()));
        }
        ui::showDbError(e, this);
        return;
    } catch (const files::FileError &e) {
        ui::dialogs().error(e.message(), {}, this);
        return;
    }
    // Reached only when all seven counts were made and the table was written, since both error
    // paths return earlier.
    bitImprime->setEnabled(true);
}

void TfrmESTAT_PROD::bitImprimeClick()
{
    try {
        // rel owns the report that report() returns by reference, so it has to live through the
        // preview. Its constructor reads the table, which is why it stands inside the try block
        // too.
        TFrmRela411 rel(m_folder, cbxDsidedis->currentText(), tipoLocal());
        rel.report().preview(this);
    } catch (const files::FileError &e) {
        ui::dialogs().error(e.message(), {}, this);
    }
}

// Loads the stored table into report rows and lays out the bands. District and kind of place come
// as arguments because the table does not hold them.
TFrmRela411::TFrmRela411(const QString &folder, const QString &distrito, const QString &tipoLocal)
    : m_report(QStringLiteral("QE701411"))
{
    using namespace report;
    m_report.setTitle(QStringLiteral("Estatística de Produção"));
    m_report.setPageSize(QPageSize::Letter);
    m_report.setPreviewSystemMenuOnly(true);
    const files::DbfTable table = files::readDbf(estatistPath(folder));
    Rows rows;
    // Copies the columns under lower-case names; the detail band refers to processo and quantidade
    // by exactly these names.
    for (int r = 0; r < table.rows.size(); ++r)
        rows.append({{QStringLiteral("dt_inicio"), table.value(r, QStringLiteral("DT_INICIO"))},
                     {QStringLiteral("dt_final"), table.value(r, QStringLiteral("DT_FINAL"))},
                     {QStringLiteral("processo"), table.value(r, QStringLiteral("PROCESSO"))},
                     {QStringLiteral("quantidade"), table.value(r, QStringLiteral("QUANTIDADE"))}});
    // gravaEstatist writes the same period in each row, so the first row is enough for the
    // heading. A table without rows gives empty dates.
    const QString inicio = rows.isEmpty() ? QString() : rows.value(0, QStringLiteral("dt_inicio")).toString();
    const QString final = rows.isEmpty() ? QString() : rows.value(0, QStringLiteral("dt_final")).toString();
    m_report.setRows(rows);
    // A table without rows still gives a page with its headings.
    m_report.setPrintIfEmpty(true);

    // Right-hand items are placed back from the content width: one at w - 40 that is 40 wide ends
    // exactly at the right edge, and the detail column uses the same numbers to line up with its
    // heading.
    const double w = m_report.contentWidth();
    Band &t = m_report.band(BandKind::Title, 46);
    t.system(SystemKind::Time, {0, 0, 30, 5}, {}, QStringLiteral("qrsHora"));
    t.system(SystemKind::Date, {w - 30, 0, 30, 5}, {}, QStringLiteral("qrsData")).right();
    t.label({0, 6, w, 6}, QStringLiteral("MURva - Sistema Murvino"), QStringLiteral("qrlSistema")).center().bold().size(12);
    t.label({0, 12, 40, 5}, QStringLiteral("QE701411"), QStringLiteral("qrlCodigo"));
    t.label({0, 12, w, 5}, QStringLiteral("CALDRINA"), QStringLiteral("qrlOrgao")).center();
    t.label({0, 18, w, 6}, QStringLiteral("Estatística de Produção"), QStringLiteral("qrlTitulo")).center().bold().size(11);
    t.label({0, 26, 30, 5}, QStringLiteral("Data de início:"));
    t.label({30, 26, 30, 5}, inicio, QStringLiteral("qrdDtInicio"));
    t.label({70, 26, 30, 5}, QStringLiteral("Data de final:"));
    t.label({100, 26, 30, 5}, final, QStringLiteral("qrdDtFinal"));
    t.label({0, 32, 40, 5}, QStringLiteral("Distrito Sanitário :"));
    t.label({40, 32, 100, 5}, distrito, QStringLiteral("qrlDistrito"));
    t.label({0, 38, 40, 5}, QStringLiteral("Tipo Local :"));
    t.label({40, 38, 40, 5}, tipoLocal, QStringLiteral("qrlTipoLocal"));
    Band &h = m_report.band(BandKind::ColumnHeader, 8);
    h.label({0, 1, 140, 5}, QStringLiteral("Processo")).bold();
    h.label({w - 40, 1, 40, 5}, QStringLiteral("Quantidade")).bold().right();
    h.line({0, 7, w, 0.2});
    Band &d = m_report.band(BandKind::Detail, 6);
    d.field({0, 0, 140, 5}, QStringLiteral("processo"), {}, QStringLiteral("qrdProcesso"));
    d.field({w - 40, 0, 40, 5}, QStringLiteral("quantidade"), {}, QStringLiteral("qrdQuantidade")).right();
    m_report.band(BandKind::PageFooter, 7).system(SystemKind::PageNumber, {w - 40, 1, 40, 5}, QStringLiteral("Página: "),
                                                   QStringLiteral("qrsPagina")).right();
}

// The form lives on the stack, so it is destroyed on return and its destructor clears
// frmESTAT_PROD.
void abrirESTAT_PROD(QWidget *parent)
{
    TfrmESTAT_PROD form(parent);
    ui::execModal(form);
}

} // namespace murva::entomology
