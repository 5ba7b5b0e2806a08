/*
 * Builds the two modal dialogs that collect a numbered report's parameters, and the two openers
 * that show them. An opener stores the requested report number in gNumRelatorio, constructs the
 * dialog, calls its FormShow and then runs it modally. The OK handler tests the district and the
 * report number, gathers the widgets' values through params() and hands them to produceReport. The
 * report number, module, district and user profile are globals rather than arguments, so they must
 * be set before a dialog is built and shown.
 */
#include "entomology/ReportDialogs.h"

#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "platform/ui/DateField.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace murva::entomology {

namespace {

// Returns the pointer it was given, with its own type, so a widget can be created, named and
// assigned to its member in one expression.
template <typename T>
T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLineEdit *readOnly(QLineEdit *e)
{
    e->setReadOnly(true);
    return e;
}

// Gives an invalid QDate for text that is not a complete day, month and year, such as an empty
// field; dateExit relies on that to recognise a missing range.
QDate dateOf(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
}

// The module group: the current survey or treatment by the module code.
void fillModule(QGroupBox *group, QLineEdit *number, QLineEdit *description, const QString &otherCaption, bool clear)
{
    if (gModulo == 1) {
        group->setTitle(QStringLiteral("Pesquisa Larvária"));
        number->setText(gNridepes);
        description->setText(gDsidepes);
    } else if (gModulo == 2) {
        group->setTitle(QStringLiteral("Tratamento Antivetorial"));
        number->setText(gNridetra);
        description->setText(gDsidetra);
    } else {
        group->setTitle(otherCaption);
        // For a module other than 1 and 2 the caller decides whether the texts already in the two
        // fields stay: TfrmParam342 empties them, TfrmParam391 keeps them.
        if (clear) {
            number->clear();
            description->clear();
        }
    }
}

} // namespace

// ------------------------------------------------------------ TfrmParam342

TfrmParam342::TfrmParam342(const QVariantMap &options, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmParam342"));
    setWindowTitle(QStringLiteral("QE701342   -   Parâmetro"));
    auto *main = new QVBoxLayout(this);
    lblTitulo = named(new QLabel(QStringLiteral("Relatório"), this), "lblTitulo");
    QFont big = lblTitulo->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lblTitulo->setFont(big);
    lblTitulo->setAlignment(Qt::AlignCenter);
    main->addWidget(lblTitulo);

    grbModulo = named(new QGroupBox(QStringLiteral("Pesquisa Larvária"), this), "grbModulo");
    auto *gm = new QGridLayout(grbModulo);
    edtNridepes = readOnly(named(new QLineEdit(grbModulo), "edtNridepes"));
    edtDsidepes = readOnly(named(new QLineEdit(grbModulo), "edtDsidepes"));
    edtNridepes->setMaximumWidth(70);
    gm->addWidget(new QLabel(QStringLiteral("Nº:"), grbModulo), 0, 0);
    gm->addWidget(edtNridepes, 0, 1);
    gm->addWidget(new QLabel(QStringLiteral("Descrição:"), grbModulo), 0, 2);
    gm->addWidget(edtDsidepes, 0, 3);
    main->addWidget(grbModulo);

    grbData = named(new QGroupBox(QStringLiteral("Período"), this), "grbData");
    auto *gd = new QHBoxLayout(grbData);
    mseDtini = named(new QLineEdit(grbData), "mseDtini");
    mseDtfim = named(new QLineEdit(grbData), "mseDtfim");
    for (QLineEdit *e : {mseDtini, mseDtfim}) {
        ui::makeDateField(e, QStringLiteral("99/99/9999;_"));
        e->setMaximumWidth(100);
    }
    gd->addWidget(new QLabel(QStringLiteral("Início:"), grbData));
    gd->addWidget(mseDtini);
    gd->addSpacing(20);
    gd->addWidget(new QLabel(QStringLiteral("Fim:"), grbData));
    gd->addWidget(mseDtfim);
    gd->addStretch(1);
    main->addWidget(grbData);

    rdgPositiv = named(new QGroupBox(QStringLiteral("Positividade:"), this), "rdgPositiv");
    rdgPositivItems = new QButtonGroup(rdgPositiv);
    auto *gp = new QHBoxLayout(rdgPositiv);
    const QStringList especies{QStringLiteral("Aedes aegypti"), QStringLiteral("Aedes albopictus"), QStringLiteral("Outros")};
    for (int i = 0; i < especies.size(); ++i) {
        auto *rb = new QRadioButton(especies.at(i), rdgPositiv);
        rb->setObjectName(QStringLiteral("rdgPositiv%1").arg(i));
        // The button id is the index in the species list, and params() passes that id on as the
        // positivity, so reordering the list changes what a report receives.
        rdgPositivItems->addButton(rb, i);
        gp->addWidget(rb);
    }
    rdgPositivItems->button(0)->setChecked(true);
    main->addWidget(rdgPositiv);

    grbDistrito = named(new QGroupBox(QStringLiteral("Distrito Sanitário"), this), "grbDistrito");
    auto *gds = new QHBoxLayout(grbDistrito);
    cbxDsidedis = named(new QComboBox(grbDistrito), "cbxDsidedis");
    gds->addWidget(new QLabel(QStringLiteral("Distrito Sanitário:"), grbDistrito));
    gds->addWidget(cbxDsidedis, 1);
    main->addWidget(grbDistrito);

    auto *buttons = new QHBoxLayout;
    bitAtualizar = named(new QPushButton(QStringLiteral("&OK"), this), "bitAtualizar");
    bitCancelar = named(new QPushButton(QStringLiteral("&Sair"), this), "bitCancelar");
    // Each field is checked when it is left for another control, but for
    // "Sair"; a list's drop-down, a message box or another window taking the
    // focus is no leaving.
    const auto aoSair = [this](QWidget *field, bool (TfrmParam342::*check)()) {
        // The check is a pointer to member, which lets the three fields share this one handler.
        // Its result is dropped here, because the check itself shows the message and moves the
        // focus back.
        ui::onExit(field, [this, check] {
            if (QApplication::focusWidget() != bitCancelar)
                (this->*check)();
        });
    };
    aoSair(mseDtini, &TfrmParam342::mseDtiniExit);
    aoSair(mseDtfim, &TfrmParam342::mseDtfimExit);
    aoSair(cbxDsidedis, &TfrmParam342::cbxDsidedisExit);
    buttons->addStretch(1);
    buttons->addWidget(bitAtualizar);
    buttons->addWidget(bitCancelar);
    main->addLayout(buttons);
    connect(bitAtualizar, &QPushButton::clicked, this, &TfrmParam342::bitAtualizarClick);
    connect(bitCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // What the menu item sets before it shows the dialog.
    const QStringList items = options.contains(QStringLiteral("districtItems"))
        ? options.value(QStringLiteral("districtItems")).toStringList()
        : reportDistrictItems();
    cbxDsidedis->addItems(items);
    // QComboBox selects the first item by itself when an empty box is filled, so the selection is
    // removed after the items are added. FormShow picks the district later.
    cbxDsidedis->setCurrentIndex(-1);
    // Without options the district can be chosen, while positivity and period stay disabled.
    grbDistrito->setEnabled(options.value(QStringLiteral("districtEnabled"), true).toBool());
    rdgPositiv->setEnabled(options.value(QStringLiteral("positivesEnabled"), false).toBool());
    const bool period = options.value(QStringLiteral("periodEnabled"), false).toBool();
    grbData->setEnabled(period);
    if (period) {
        // Reads gNumRelatorio during construction, so the number must already be set. A report
        // whose info asks for the treatment period gets the dates of the current treatment; the
        // others, and a number without info, get those of the current survey.
        const ReportInfo *info = reportInfo(gNumRelatorio);
        const WorkItem w = info && info->period == PeriodOption::Treatment ? currentTreatment() : currentSurvey();
        mseDtini->setText(w.start);
        mseDtfim->setText(w.end);
    }
    resize(520, 0);
}

// Must run after the constructor and before the dialog is used: it chooses the district and
// records the dates that the exit checks compare against.
void TfrmParam342::FormShow()
{
    setWindowTitle(QStringLiteral("QE701342   -   Parâmetro    Relatório nº ") + QString::number(gNumRelatorio));
    fillModule(grbModulo, edtNridepes, edtDsidepes, QStringLiteral("Pesquisa Larvária"), true);
    // The user's own district: the item whose code starts with its digit;
    // the nine-item list gives a central user the first one.
    const QChar digit = gCodDistrito.isEmpty() ? QLatin1Char('0') : gCodDistrito.at(0);
    // An empty gCodDistrito counts as digit 0. The first item starting with the digit wins: with
    // digit 3, the search stops at the first text that begins with "3".
    int index = -1;
    for (int i = 0; i < cbxDsidedis->count(); ++i)
        if (cbxDsidedis->itemText(i).startsWith(digit)) {
            index = i;
            break;
        }
    // Only digit 0 falls back to the first item. Another digit without a match leaves the index at
    // -1, which cbxDsidedisExit refuses until the user chooses.
    if (index < 0 && cbxDsidedis->count() > 0 && digit == QLatin1Char('0'))
        index = 0;
    cbxDsidedis->setCurrentIndex(index);
    // These texts are both the allowed range and the values put back after a refused entry. They
    // are taken once per FormShow, so later typing does not move the limits.
    m_inicio = mseDtini->text();
    m_fim = mseDtfim->text();
}

// Accepts a date inside the remembered range, both ends included; otherwise it shows a message,
// restores the remembered text and returns the focus to the field. With a range of 01/03/2024 to
// 31/03/2024, 31/03/2024 passes, while 01/04/2024 is replaced by the remembered text.
bool TfrmParam342::dateExit(QLineEdit *edit, const QString &remembered)
{
    const QDate date = ui::typedDate(edit);
    if (!date.isValid()) {
        edit->setFocus();
        ui::dialogs().error(QStringLiteral("Data Inválida"), {}, this);
        edit->setText(remembered);
        return false;
    }
    // The limits come from the remembered texts and not from the two fields, so editing one date
    // does not change what the other may be.
    const QDate from = dateOf(m_inicio);
    const QDate to = dateOf(m_fim);
    if (from.isValid() && to.isValid() && from <= date && date <= to)
        return true;
    if (!from.isValid() || !to.isValid()) { // nothing prefilled: every exit fails
        edit->setFocus();
        ui::dialogs().error(QStringLiteral("Data Inválida"), {}, this);
        edit->setText(remembered);
        return false;
    }
    // The article agrees with the group title that fillModule set: "desta Pesquisa Larvária" for
    // module 1, "deste Tratamento Antivetorial" for module 2.
    const QString artigo = gModulo == 1 ? QStringLiteral("desta ") : QStringLiteral("deste ");
    ui::dialogs().information(QStringLiteral("Esta data não faz parte do intervalo ") + artigo + grbModulo->title()
                                  + QLatin1Char('.'),
                              {}, this);
    edit->setText(remembered);
    edit->setFocus();
    return false;
}

// Both exits test against the same two limits; they differ in the field checked and in the text
// restored on refusal.
bool TfrmParam342::mseDtiniExit() { return dateExit(mseDtini, m_inicio); }
bool TfrmParam342::mseDtfimExit() { return dateExit(mseDtfim, m_fim); }

// Serves both as the exit check of the list and as the precondition of OK.
bool TfrmParam342::cbxDsidedisExit()
{
    if (cbxDsidedis->currentIndex() >= 0)
        return true;
    ui::dialogs().information(QStringLiteral("Preenchimento obrigatório para Distrito Sanitário."), {}, this);
    cbxDsidedis->setFocus();
    return false;
}

ReportParams TfrmParam342::params() const
{
    ReportParams p;
    p.number = gNumRelatorio;
    p.module = gModulo;
    p.workNumber = edtNridepes->text();
    p.workDescription = edtDsidepes->text();
    p.districtItem = cbxDsidedis->currentText();
    // The index counts within the list that was loaded. When abrirParam342 drops the first item,
    // the entry at position 3 of the full list is reported as 2.
    p.districtIndex = cbxDsidedis->currentIndex();
    p.periodStart = mseDtini->text();
    p.periodEnd = mseDtfim->text();
    // checkedId() is -1 when no button is checked; that becomes 0, the first species.
    p.positivity = qMax(0, rdgPositivItems->checkedId());
    return p;
}

void TfrmParam342::bitAtualizarClick()
{
    // The exit check runs when the list is left, so a user who never entered it has not been
    // checked yet; OK therefore repeats it. Nothing in this handler closes the dialog, which
    // leaves it open for another run.
    if (!cbxDsidedisExit())
        return;
    static const QList<int> numbers = {301, 303, 340, 341, 343, 344, 350, 351, 353, 354, 360, 361, 362, 363,
                                       364, 365, 366, 367, 373, 374, 375, 376, 395, 396, 397, 3612, 3732};
    // A number outside the list ends the click without a message, so a new report for this dialog
    // has to be added to the list above as well.
    if (!numbers.contains(gNumRelatorio))
        return;
    produceReport(params(), this);
}

// ------------------------------------------------------------ TfrmParam391

TfrmParam391::TfrmParam391(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmParam391"));
    setWindowTitle(QStringLiteral("QE701391   -   Parâmetro "));
    auto *main = new QVBoxLayout(this);

    auto *grbDistrito = new QGroupBox(QStringLiteral("Distrito Sanitário"), this);
    auto *gds = new QHBoxLayout(grbDistrito);
    cbxDsidedis = named(new QComboBox(grbDistrito), "cbxDsidedis");
    // Leaves out the first item of the full list, so positions here are one lower than there;
    // FormShow subtracts one for the same reason.
    cbxDsidedis->addItems(reportDistrictItems().mid(1));
    // Stays disabled unless FormShow finds the "SUP" profile.
    cbxDsidedis->setEnabled(false);
    gds->addWidget(cbxDsidedis, 1);
    main->addWidget(grbDistrito);

    grbModulo = named(new QGroupBox(QStringLiteral("Tratamento Antivetorial"), this), "grbModulo");
    auto *gm = new QHBoxLayout(grbModulo);
    edtNridetra = readOnly(named(new QLineEdit(QStringLiteral("edtNridetra"), grbModulo), "edtNridetra"));
    edtDsidetra = readOnly(named(new QLineEdit(QStringLiteral("edtDsidetra"), grbModulo), "edtDsidetra"));
    edtNridetra->setMaximumWidth(70);
    gm->addWidget(edtNridetra);
    gm->addWidget(edtDsidetra, 1);
    main->addWidget(grbModulo);

    auto *grbEscolha = new QGroupBox(this);
    auto *ge = new QVBoxLayout(grbEscolha);
    rdgSelecao = named(new QGroupBox(grbEscolha), "rdgSelecao");
    auto *rl = new QHBoxLayout(rdgSelecao);
    // Neither button starts checked, which params() reports as selection -1. As siblings in one
    // group box they exclude each other.
    rdbArea = named(new QRadioButton(QStringLiteral("Área de Abrangência"), rdgSelecao), "rdbArea");
    rdbAgente = named(new QRadioButton(QStringLiteral("Específico por Agente Sanitário"), rdgSelecao), "rdbAgente");
    rl->addWidget(rdbArea);
    rl->addWidget(rdbAgente);
    ge->addWidget(rdgSelecao);
    dbgQuarteirao = named(new QTableWidget(grbEscolha), "dbgQuarteirao");
    dbgAgente = named(new QTableWidget(grbEscolha), "dbgAgente");
    for (QTableWidget *g : {dbgQuarteirao, dbgAgente}) {
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        // One whole row at a time can be selected, and cell() reads the code and description from
        // that current row.
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->verticalHeader()->hide();
        g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
        g->horizontalHeader()->setStretchLastSection(true);
        ge->addWidget(g);
    }
    main->addWidget(grbEscolha, 1);
    // clicked is emitted for a user's click and not by setChecked(), so rdgSelecaoClick can check
    // the button itself without being called again.
    connect(rdbArea, &QRadioButton::clicked, this, [this] { rdgSelecaoClick(0); });
    connect(rdbAgente, &QRadioButton::clicked, this, [this] { rdgSelecaoClick(1); });

    auto *buttons = new QHBoxLayout;
    bitAtualizar = named(new QPushButton(QStringLiteral("OK"), this), "bitAtualizar");
    // OK becomes available once rdgSelecaoClick has loaded a grid with at least one row.
    bitAtualizar->setEnabled(false);
    bitCancelar = named(new QPushButton(QStringLiteral("&Sair"), this), "bitCancelar");
    buttons->addStretch(1);
    buttons->addWidget(bitAtualizar);
    buttons->addWidget(bitCancelar);
    main->addLayout(buttons);
    connect(bitAtualizar, &QPushButton::clicked, this, &TfrmParam391::bitAtualizarClick);
    connect(bitCancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(620, 480);
}

void TfrmParam391::FormShow()
{
    cbxDsidedis->setCurrentIndex(0);
    setWindowTitle(QStringLiteral("QE701391   -   Parâmetro    Relatório nº ") + QString::number(gNumRelatorio));
    fillModule(grbModulo, edtNridetra, edtDsidetra, QStringLiteral("Tratamento Antivetorial"), false);
    // Turns a district number from 1 to 9 into a position from 0 to 8, so 4 selects position 3. A
    // value outside that range selects nothing, and OK then asks for a district.
    cbxDsidedis->setCurrentIndex(gIdxDistrito >= 1 && gIdxDistrito <= 9 ? gIdxDistrito - 1 : -1);
    rdgSelecao->setFocus();
    if (gCdatisan_2 == QLatin1String("SUP")) {
        cbxDsidedis->setEnabled(true);
        cbxDsidedis->setFocus();
    }
}

// Fills a grid from a query that must have the parameter :dis. The grid is emptied first, so if
// the query throws, no rows of an earlier choice remain; the exception goes on to rdgSelecaoClick.
void TfrmParam391::openGrid(QTableWidget *grid, const QString &sql, const QStringList &heads)
{
    grid->clear();
    grid->setRowCount(0);
    db::Query q(shell::shellDb(), sql);
    // The district code is the number in the first four characters of the chosen item. With no
    // district chosen the text is empty and 0 is bound.
    q.bind(QStringLiteral("dis"), cbxDsidedis->currentText().left(4).toInt()).exec();
    const QList<QVariantMap> rows = q.rows();
    const int cols = int(q.record().count());
    // The columns must exist before the labels are set, since QTableWidget applies labels just to
    // the columns it has.
    grid->setColumnCount(cols);
    grid->setHorizontalHeaderLabels(heads);
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < cols; ++c) {
            const QVariant v = rows.at(r).value(q.record().fieldName(c).toLower());
            auto *item = new QTableWidgetItem(v.isNull() ? QString() : report::formatValue(v).trimmed());
            // Keeps the unformatted value next to the displayed text, so cell() returns the code
            // itself and not its printed form.
            item->setData(Qt::UserRole, v);
            grid->setItem(r, c, item);
        }
    grid->resizeColumnsToContents();
    grid->horizontalHeader()->setStretchLastSection(true);
    // Selecting the first row gives OK a current row without a further click.
    if (!rows.isEmpty())
        grid->selectRow(0);
}

// Checks the button itself, so a call from code has the same effect as a click. The query uses the
// district chosen at that moment.
void TfrmParam391::rdgSelecaoClick(int item)
{
    (item == 0 ? rdbArea : rdbAgente)->setChecked(true);
    // Stays false when the query throws, so OK is disabled after a database error just as after an
    // empty result.
    bool rows = false;
    try {
        if (item == 0) {
            openGrid(dbgQuarteirao,
                     QStringLiteral("select nrideaab, dsideaab, nrantaab, tmideaab from qe701030 where nridedis = :dis"
                                    " order by nrideaab"),
                     {QStringLiteral("Cód. da Área"), QStringLiteral("Descrição"), QStringLiteral("Cód. Ant."),
                      QStringLiteral("Km2")});
            dbgAgente->setRowCount(0);
            rows = dbgQuarteirao->rowCount() > 0;
        } else {
            openGrid(dbgAgente,
                     QStringLiteral("select cdauxsan, nmauxsan, tpvinsan, cdatisan from qe701006 where nridedis = :dis"
                                    " order by nmauxsan"),
                     {QStringLiteral("Cód. Agente"), QStringLiteral("Nome"), QStringLiteral("Vínculo"),
                      QStringLiteral("Perfil")});
            rows = dbgAgente->rowCount() > 0;
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    bitAtualizar->setEnabled(rows);
}

namespace {
// Takes the current row, or the first one if none is current. An empty grid or a missing item
// gives an invalid QVariant, which params() turns into 0 or an empty text.
QVariant cell(const QTableWidget *grid, int column)
{
    const int row = grid->currentRow() >= 0 ? grid->currentRow() : (grid->rowCount() > 0 ? 0 : -1);
    if (row < 0 || !grid->item(row, column))
        return {};
    return grid->item(row, column)->data(Qt::UserRole);
}
} // namespace

ReportParams TfrmParam391::params() const
{
    ReportParams p;
    p.number = gNumRelatorio;
    p.module = gModulo;
    p.workNumber = edtNridetra->text();
    p.workDescription = edtDsidetra->text();
    p.districtItem = cbxDsidedis->currentText();
    p.districtIndex = cbxDsidedis->currentIndex();
    // Area and agent are both read below whichever button is checked, so this value is what tells
    // the two choices apart.
    p.selection = rdbArea->isChecked() ? 0 : (rdbAgente->isChecked() ? 1 : -1);
    p.area = cell(dbgQuarteirao, 0).toInt();
    p.areaDescription = cell(dbgQuarteirao, 1).toString().trimmed();
    p.agent = cell(dbgAgente, 0).toInt();
    return p;
}

void TfrmParam391::bitAtualizarClick()
{
    if (cbxDsidedis->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Preenchimento Obrigatório"), {}, this);
        cbxDsidedis->setFocus();
        return;
    }
    // For a profile other than "SUP" the item's first four characters must equal gCodDistrito. The
    // selected position came from gIdxDistrito, a separate global, so the code is compared here
    // before a report runs.
    if (cbxDsidedis->currentText().left(4) != gCodDistrito && gCdatisan_2 != QLatin1String("SUP")) {
        ui::dialogs().information(QStringLiteral("Acesso não Permitido para este Perfil de Usuário"), {}, this);
        cbxDsidedis->setFocus();
        return;
    }
    // Other report numbers end the click without a message.
    if (gNumRelatorio == 302 || gNumRelatorio == 392 || gNumRelatorio == 393)
        produceReport(params(), this);
}

// ------------------------------------------------------------ openers

void abrirParam342(const shell::ScreenRequest &request)
{
    // A request without "relatorio" keeps the number already in gNumRelatorio. This has to come
    // before the dialog is constructed, because the constructor looks up the period by that
    // number.
    if (request.values.contains(QStringLiteral("relatorio")))
        gNumRelatorio = request.values.value(QStringLiteral("relatorio")).toInt();
    QVariantMap options = request.values;
    const ReportInfo *info = reportInfo(gNumRelatorio);
    // Reports marked for nine districts lose the first item of the full list, unless the request
    // brings its own list, which takes precedence.
    if (info && info->nineDistricts && !options.contains(QStringLiteral("districtItems")))
        options.insert(QStringLiteral("districtItems"), reportDistrictItems().mid(1));
    TfrmParam342 dlg(options, request.parent);
    // FormShow is an ordinary method that nothing calls automatically, so it must be called before
    // the modal run; without it the dialog would open with no district selected and no remembered
    // dates.
    dlg.FormShow();
    ui::execModal(dlg);
}

void abrirParam391(const shell::ScreenRequest &request)
{
    // The number must be stored before FormShow, which puts it in the window title, and it is read
    // again when OK is pressed.
    if (request.values.contains(QStringLiteral("relatorio")))
        gNumRelatorio = request.values.value(QStringLiteral("relatorio")).toInt();
    TfrmParam391 dlg(request.parent);
    dlg.FormShow();
    ui::execModal(dlg);
}

} // namespace murva::entomology
