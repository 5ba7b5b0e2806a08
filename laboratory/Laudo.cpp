/*
 * Issues certificates for a chosen district, criterion and result, and finds the ones still
 * waiting to be printed. ok() gathers the widgets into one SelecaoLaudo, stamps the issue if
 * asked, and opens the preview of the report that belongs to the result. verificar() fills the
 * grid with pending certificates and colours the lamp, and copiarLinha() carries a grid row back
 * into the criterion fields, from where ok() can issue it. The widgets are the state the two paths
 * share: ok() reads them afresh on each call and keeps no selection. Database errors end either
 * path with a message, and the dialog stays open.
 */
#include "laboratory/Laudo.h"

#include "canine/Visualizar.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/system/TypedDate.h"
#include "platform/ui/ConversionError.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "shell/TextHelpers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace murva::laboratory {

namespace {
using shell::S;

// Radio buttons with the same parent exclude each other in Qt, so the parent passed here decides
// the group. The criteria and the results sit in separate group boxes for that reason; under one
// parent, choosing a result would clear the criterion.
QRadioButton *radio(QWidget *parent, const char *name, const QString &caption)
{
    auto *r = new QRadioButton(caption, parent);
    r->setObjectName(QLatin1String(name));
    return r;
}
QDateEdit *picker(QWidget *parent, const char *name)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(S("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}
// A fresh report for each issue, freed after its preview.
template <typename Relatorio>
void previsualizar(const QSqlDatabase &db, const SelecaoLaudo &s, QWidget *parent)
{
    // The report is a local object, so the preview has to be finished with it by the time
    // visualizar returns.
    Relatorio rel(db, s);
    canine::visualizar(rel.QuickRep1(), parent);
}
} // namespace

TfrmLaudo::TfrmLaudo(QWidget *parent) : QDialog(parent)
{
    setObjectName(S("frmLaudo"));
    setWindowTitle(S("043 - Emissão de Laudos"));
    auto *root = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    auto *dl = new QHBoxLayout;
    dl->addWidget(new QLabel(S("Distrito:"), this));
    cbxdistrito = new QComboBox(this);
    cbxdistrito->setObjectName(S("cbxdistrito"));
    // The order of the items is part of the logic: ok() multiplies the index by 1000 to get the
    // district code, and verificar() selects by index. A new district has to keep its place equal
    // to its leading digit.
    cbxdistrito->addItems({S("0000 - NAVU CENTRAL / CCZ"), S("1000 - D. S. QUINELO"), S("2000 - D. S. VALDOREL"),
                           S("3000 - D. S. LESTE"), S("4000 - D. S. NORDESTE"), S("5000 - D. S. NOROESTE"),
                           S("6000 - D. S. NORTE"), S("7000 - D. S. OESTE"), S("8000 - D. S. LIRANDEL"),
                           S("9000 - D. S. CAMPO DURIEL")});
    cbxdistrito->setCurrentIndex(-1);
    dl->addWidget(cbxdistrito, 1);
    left->addLayout(dl);

    auto *criterios = new QGroupBox(S("Critério"), this);
    auto *cg = new QGridLayout(criterios);
    radioboletim = radio(criterios, "radioboletim", S("Boletim"));
    txtboletim = new QLineEdit(criterios);
    txtboletim->setObjectName(S("txtboletim"));
    radioprotocolo = radio(criterios, "radioprotocolo", S("Protocolo"));
    txtprotocolo = new QLineEdit(criterios);
    txtprotocolo->setObjectName(S("txtprotocolo"));
    radioperiodo = radio(criterios, "radioperiodo", S("Período (Coleta)"));
    txtdataini = picker(criterios, "txtdataini");
    txtdatafim = picker(criterios, "txtdatafim");
    cg->addWidget(radioboletim, 0, 0);
    cg->addWidget(txtboletim, 0, 1, 1, 3);
    cg->addWidget(radioprotocolo, 1, 0);
    cg->addWidget(txtprotocolo, 1, 1, 1, 3);
    cg->addWidget(radioperiodo, 2, 0);
    cg->addWidget(txtdataini, 2, 1);
    cg->addWidget(new QLabel(S("até"), criterios), 2, 2);
    cg->addWidget(txtdatafim, 2, 3);
    radioboletim->setChecked(true);
    left->addWidget(criterios);

    chkemirelat = new QCheckBox(S("Registrar emissão do relatório para o critério selecionado"), this);
    chkemirelat->setObjectName(S("chkemirelat"));
    left->addWidget(chkemirelat);

    auto *resultados = new QGroupBox(S("Resultado"), this);
    auto *rl = new QHBoxLayout(resultados);
    radiopositivo = radio(resultados, "radiopositivo", S("Positivo"));
    radionegativo = radio(resultados, "radionegativo", S("Negativo"));
    radiomonduv = radio(resultados, "radiomonduv", S("Monitorar/Indeterminado"));
    rl->addWidget(radiopositivo);
    rl->addWidget(radionegativo);
    rl->addWidget(radiomonduv);
    radiopositivo->setChecked(true);
    left->addWidget(resultados);

    auto *botoes = new QHBoxLayout;
    BitBtn1 = new QPushButton(S("&Ok"), this);
    BitBtn1->setObjectName(S("BitBtn1"));
    BitBtn2 = new QPushButton(S("&Sair"), this);
    BitBtn2->setObjectName(S("BitBtn2"));
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    left->addLayout(botoes);
    left->addStretch();
    root->addLayout(left);

    auto *right = new QGroupBox(S("Laudos não impressos"), this);
    auto *vl = new QVBoxLayout(right);
    auto *topo = new QHBoxLayout;
    cbxresamos = new QComboBox(right);
    cbxresamos->setObjectName(S("cbxresamos"));
    // The first two letters of each item are the code that verificar() sends to the query, so
    // captions may change after them but not before.
    cbxresamos->addItems({S("PO - Positivo"), S("NE - Negativo"), S("MO - Monitorar"), S("IN - Inderminado")});
    cbxresamos->setCurrentIndex(-1);
    topo->addWidget(cbxresamos, 1);
    Shape1 = new QLabel(right);
    Shape1->setObjectName(S("Shape1"));
    Shape1->setFixedSize(18, 18);
    topo->addWidget(new QLabel(S("Status de laudos "), right));
    topo->addWidget(Shape1);
    vl->addLayout(topo);
    SpeedButton1 = new QPushButton(S("&Verificação de laudos não impressos"), right);
    SpeedButton1->setObjectName(S("SpeedButton1"));
    vl->addWidget(SpeedButton1);
    DBGrid1 = new QTableWidget(0, 4, right);
    DBGrid1->setObjectName(S("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({S("Boletim"), S("Protocolo"), S("Amostra"), S("Entrega")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    // The dialog watches the grid's keys itself, so that Enter on a row reaches copiarLinha().
    DBGrid1->installEventFilter(this);
    vl->addWidget(DBGrid1, 1);
    root->addWidget(right, 1);
    // The lamp starts in the window's own colour, neither green nor red, because no check has been
    // run yet.
    lampada(palette().color(QPalette::Window));

    // What is typed into a criterion's field chooses that criterion.
    connect(txtboletim, &QLineEdit::textEdited, radioboletim, [this] { radioboletim->setChecked(true); });
    // textEdited fires for typing but not for setText, so the numbers copied from the grid by
    // copiarLinha() leave the chosen criterion as it is.
    connect(txtprotocolo, &QLineEdit::textEdited, radioprotocolo, [this] { radioprotocolo->setChecked(true); });
    for (QDateEdit *d : {txtdataini, txtdatafim})
        connect(d, &QDateEdit::dateChanged, radioperiodo, [this, d] {
            // dateChanged also fires when the program sets a date, as showEvent() and
            // copiarLinha() do. The focus test keeps such changes, made while the focus is
            // elsewhere, from switching the criterion to the period.
            if (d->hasFocus())
                radioperiodo->setChecked(true);
        });
    ui::EnterAsTab::install(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmLaudo::ok);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmLaudo::verificar);
    resize(900, 420);
}

// Showing the dialog again empties the grid and sets both dates to today; typed numbers and the
// chosen options stay from the last use.
void TfrmLaudo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    DBGrid1->setRowCount(0);
    txtdataini->setDate(QDate::currentDate());
    txtdatafim->setDate(QDate::currentDate());
}

// The colour goes into the property for code that wants to read it and into the style sheet for
// the eye. The radius of 9 is half of the label's fixed 18, which makes the square a circle.
void TfrmLaudo::lampada(const QColor &cor)
{
    Shape1->setProperty("cor", cor);
    Shape1->setStyleSheet(S("background-color: %1; border: 1px solid black; border-radius: 9px;").arg(cor.name()));
}

void TfrmLaudo::ok()
{
    // Both dates are filled in whatever the criterion is, while the bulletin or the protocol is
    // set just in its own branch; the other keeps the default of SelecaoLaudo.
    SelecaoLaudo s;
    // Index 3, "3000 - D. S. LESTE", gives 3 * 1000 = 3000.
    s.distrito = cbxdistrito->currentIndex() * 1000;
    s.numinca = shell::ctx::numIdtoInqrCani();
    s.inicio = txtdataini->date();
    s.fim = txtdatafim->date();
    // An empty number has its words; one that is not a whole number stops
    // the issue with the conversion error, before anything is stamped.
    if (radioboletim->isChecked()) {
        s.criterio = CriterioLaudo::Boletim;
        const auto n = ui::typedWholeNumber(txtboletim, S("Boletim Inválido"), this);
        if (!n)
            return;
        s.boletim = *n;
    } else if (radioprotocolo->isChecked()) {
        s.criterio = CriterioLaudo::Protocolo;
        const auto n = ui::typedWholeNumber(txtprotocolo, S("Protocolo Inválido"), this);
        if (!n)
            return;
        s.protocolo = *n;
    } else if (radioperiodo->isChecked()) {
        s.criterio = CriterioLaudo::Periodo;
        // Equal dates pass and select a single day. The test sits in the period branch, so
        // reversed dates do not hinder an issue by bulletin or protocol.
        if (s.fim < s.inicio) {
            ui::dialogs().information(S("Data Inicial não pode ser maior que a Data Final"), {}, this);
            txtdataini->setFocus();
            return;
        }
    }
    if (radionegativo->isChecked())
        s.resultado = ResultadoLaudo::Negativo;
    else if (radiopositivo->isChecked())
        s.resultado = ResultadoLaudo::Positivo;
    else if (radiomonduv->isChecked())
        s.resultado = ResultadoLaudo::MonitorarIndeterminado;

    const QSqlDatabase db = shell::shellDb();
    try {
        // The stamp comes before the preview and within the same try: if it fails, the error is
        // shown and no report opens. The date stamped is this computer's, not the database
        // server's.
        if (chkemirelat->isChecked()) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The destructor gives the cursor back at the end of this block and also when carimbar
            // throws. In that case it runs before the catch below, so the error message does not
            // appear under the wait cursor.
            struct Restore {
                ~Restore() { QApplication::restoreOverrideCursor(); }
            } restore;
            EmissaoLaudo(db).carimbar(s, QDate::currentDate());
        }
        // Each result has a report class of its own; all three take the same connection and
        // selection.
        switch (s.resultado) {
        case ResultadoLaudo::Positivo:
            previsualizar<Tfrmrelat0009>(db, s, this);
            break;
        case ResultadoLaudo::Negativo:
            previsualizar<TfrmRelat0010>(db, s, this);
            break;
        case ResultadoLaudo::MonitorarIndeterminado:
            previsualizar<TfrmRelat0011>(db, s, this);
            break;
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmLaudo::verificar()
{
    // A district index other than 0 is selected and locked when the check is run; with 0 the
    // user's choice stays open. The query below takes its district from the context, not from this
    // box.
    if (gIdxDistrito != 0) {
        cbxdistrito->setCurrentIndex(gIdxDistrito);
        cbxdistrito->setEnabled(false);
    }
    // The old rows go before the query runs, so a failed query leaves an empty grid instead of
    // outdated certificates.
    DBGrid1->setRowCount(0);
    QList<LaudoPendente> rows;
    try {
        // "MO - Monitorar" is sent as "MO"; with no item chosen an empty text is sent.
        rows = EmissaoLaudo(shell::shellDb())
                   .naoImpressos(shell::ctx::codDistrito(), shell::ctx::numIdtoInqrCani(),
                                 cbxresamos->currentIndex() < 0 ? QString() : cbxresamos->currentText().left(2));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    DBGrid1->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const LaudoPendente &p = rows.at(i);
        // A delivery date that cannot be read leaves its cell empty, and copiarLinha() will then
        // refuse the row's date.
        const QDate entrega = db::toDate(p.dtentrega);
        const QStringList cells{p.numboletim.toString(), p.numproto.toString(), p.codamostra.toString(),
                                entrega.isValid() ? entrega.toString(S("dd/MM/yyyy")) : QString()};
        for (int c = 0; c < cells.size(); ++c)
            DBGrid1->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
    // The first row becomes current, so Enter in the grid works without a prior click.
    if (!rows.isEmpty())
        DBGrid1->setCurrentCell(0, 0);
    // Green means that nothing is pending, red that at least one certificate is. A failed query
    // returns earlier and does not touch the lamp.
    lampada(rows.isEmpty() ? QColor(Qt::green) : QColor(Qt::red));
}

void TfrmLaudo::copiarLinha()
{
    const int r = DBGrid1->currentRow();
    if (r < 0)
        return;
    // A cell without an item reads as empty text instead of dereferencing a null pointer.
    const auto cell = [&](int c) { return DBGrid1->item(r, c) ? DBGrid1->item(r, c)->text() : QString(); };
    txtboletim->setText(cell(0));
    txtprotocolo->setText(cell(1));
    const QString texto = cell(3);
    // The date is parsed back from the text that verificar() wrote into the cell. The numbers are
    // copied before this test, so they remain in their fields even if the date is refused.
    const QDate d = sys::parseDate(texto);
    if (!d.isValid()) {
        ui::dialogs().error(sys::notADateMessage(texto), {}, this);
        return;
    }
    // Both ends get the same day, which makes a period of one day. No radio button is changed, so
    // the user still chooses which of the copied values counts.
    txtdataini->setDate(d);
    txtdatafim->setDate(d);
}

bool TfrmLaudo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            copiarLinha();
            // Returning true consumes the key. Passed on, Enter could reach the dialog, where Qt
            // lets it press the default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace murva::laboratory
