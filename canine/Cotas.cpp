/*
 * Lets a user list, edit, print and transfer a survey's monthly quotas. TfrmCotas keeps the rows
 * in a shell::CachedDataset shared by the edit fields and the grid: abrir fills it, and its
 * signals lead to acoes for the buttons and linhaMudou for the total and charts. Changes reach the
 * table through CotasColunas, called by Gravar, Deletar, Remanejar and Transferir, and the rows
 * are then read again. A transfer can first be simulated in the row being edited, without a write.
 * TfrmConsultaCota only collects a year and a month, and relatorioCotas reads the table on its
 * own.
 */
#include "canine/Cotas.h"

#include "canine/BoletimDiario.h"
#include "canine/Grade.h"
#include "canine/ProtocoloAntigo.h"
#include "canine/RelIC.h"
#include "canine/Visualizar.h"
#include "platform/ui/NumberField.h"
#include "platform/system/Formats.h"
#include "platform/chart/Chart.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"

#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace murva::canine {

// Builds the layout here but leaves the rows to the callback given to setData. Headings sit in the
// page header and values in the detail band, and each pair uses the same left edge and width so
// that they line up.
std::unique_ptr<report::Report> relatorioCotas(const QSqlDatabase &db, int numinca, const QString &inquerito)
{
    using namespace report;
    auto rep = std::make_unique<Report>(QStringLiteral("TfrmRelImprimeCota"));
    rep->setTitle(QStringLiteral("Distribuição de Cotas"));
    rep->setOrientation(QPageLayout::Landscape);
    rep->setNow(db::serverNow(db));
    Band &cab = rep->band(BandKind::PageHeader, 30);
    cab.label({0, 0, 120, 6}, QStringLiteral("MURva - Sistema Murvino")).bold();
    cab.system(SystemKind::DateTime, {200, 0, 70, 5}).right();
    cab.label({200, 6, 70, 5}, QStringLiteral("Relatório Nº 038"), QStringLiteral("qrlNumero")).right();
    cab.label({0, 7, 120, 5}, QStringLiteral("CALDRINA"));
    cab.label({0, 13, 200, 6}, QStringLiteral("Distribuição de Cotas")).bold();
    cab.label({0, 19, 200, 5}, inquerito, QStringLiteral("qrlInquerito"));
    const double largura = 21;
    cab.label({0, 25, 25, 5}, QStringLiteral("Mês")).bold();
    Band &det = rep->band(BandKind::Detail, 5);
    det.field({0, 0, 25, 5}, QStringLiteral("nomemes"));
    // Column c starts at 25 + c * 21, so the first district is at 25, the ninth at 193, and the
    // total follows at 214. Field names are lowered because the rows of db::Query are looked up by
    // lower-case column names.
    for (int c = 0; c < 9; ++c) {
        cab.label({25 + c * largura, 25, largura, 5}, QString::number((c + 1) * 1000)).bold().right();
        det.field({25 + c * largura, 0, largura, 5}, QString::fromLatin1(kColunasCota[c]).toLower()).right();
    }
    cab.label({25 + 9 * largura, 25, 40, 5}, QStringLiteral("Total Informado:")).bold().right();
    det.field({25 + 9 * largura, 0, 40, 5}, QStringLiteral("cotatotal")).right();
    // The connection and the survey are captured by value, so the callback does not depend on this
    // function's arguments still existing when the report asks for its data.
    rep->setData([db, numinca] {
        QStringList cols;
        for (int c = 0; c < 9; ++c)
            cols << QString::fromLatin1(kColunasCota[c]);
        // Nine district columns are printed, while CotaTotal is the stored total, which also
        // counts cotaCCZ. With 90 over the districts and 5 in cotaCCZ the line therefore ends in
        // 95.
        db::Query q(db, QStringLiteral("SELECT cotames, cotaAno, CotaTotal, %1 FROM qe701047 WHERE numinca = :i "
                                       "ORDER BY cotaAno, CodigoCota")
                            .arg(cols.join(QStringLiteral(", "))));
        q.bind(QStringLiteral(":i"), numinca).exec();
        Rows linhas;
        for (QVariantMap r : q.rows()) {
            // cotames holds the month number as text, so the name is added to each row as an extra
            // field, nomemes, which the first detail column prints.
            r.insert(QStringLiteral("nomemes"), nomeMesCota(db::trimmed(r.value("cotames")).toInt()));
            linhas.append(r);
        }
        return linhas;
    });
    return rep;
}

namespace {

QStringList itensMeses()
{
    // Months are added in order from 1, so an item's position plus one is its month number; the
    // rest of the screen relies on this when it reads currentIndex() + 1.
    QStringList meses;
    for (int m = 1; m <= 12; ++m)
        meses << QStringLiteral("%1 - %2").arg(m).arg(nomeMesCota(m));
    return meses;
}

QComboBox *novoCombo(QWidget *parent, const char *name, const QStringList &itens)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    // The item data is the position counted from 1, as text. For months this equals what cotames
    // stores. For district lists it is not the unit code, which is why transfers pass the item's
    // text instead.
    for (int i = 0; i < itens.size(); ++i)
        c->addItem(itens.at(i), QString::number(i + 1));
    // Starts with no selection, so that an index below 0 can mean that the user has not chosen
    // yet.
    c->setCurrentIndex(-1);
    return c;
}

QString colunasLidas()
{
    // One list serves both the dataset's columns and abrir's SELECT, which keeps them in the same
    // order. The constructor splits this text again at a comma and a blank, so the separator has
    // to stay the same in both places.
    QStringList cols{QStringLiteral("CodigoCota"), QStringLiteral("numinca"), QStringLiteral("cotames"),
                     QStringLiteral("cotaAno")};
    for (const char *c : kColunasCota)
        cols << QString::fromLatin1(c);
    cols << QStringLiteral("CotaTotal");
    return cols.join(QStringLiteral(", "));
}

} // namespace

// ------------------------------------------------------------ the query

TfrmConsultaCota::TfrmConsultaCota(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConsultaCota"));
    setWindowTitle(QStringLiteral("Consulta cotas"));
    edtAno = new QLineEdit(this);
    edtAno->setObjectName(QStringLiteral("edtAno"));
    ui::digitsOnly(edtAno, 4);
    cbxMes = novoCombo(this, "cbxMes", itensMeses());
    btnOk = novoBotao(this, "btnOk", QStringLiteral("&Ok"));
    btnCancelar = novoBotao(this, "btnCancelar", QStringLiteral("&Cancelar"));
    auto *f = new QFormLayout(this);
    f->addRow(QStringLiteral("Ano"), edtAno);
    f->addRow(QStringLiteral("Mes"), cbxMes);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    f->addRow(botoes);
    // Ok does not accept directly: Confirmar closes the dialog only when both fields are usable,
    // so after an accepted result the caller can use ano() and mes() without checks.
    connect(btnOk, &QPushButton::clicked, this, &TfrmConsultaCota::Confirmar);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmConsultaCota::Confirmar()
{
    // A year that is not a whole number is as good as blank: it finds nothing.
    if (edtAno->text().trimmed().isEmpty() || !inteiro(edtAno->text())) {
        ui::dialogs().information(QStringLiteral("Falta preencher o ano."), {}, this);
        edtAno->setFocus();
        return;
    }
    if (cbxMes->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Falta selecionar o mês."), {}, this);
        cbxMes->setFocus();
        return;
    }
    accept();
}

int TfrmConsultaCota::ano() const
{
    // Falls back to 0 if the text is no whole number, a case Confirmar stops before acceptance.
    return int(sys::readWholeNumber(edtAno->text()).value_or(0));
}

int TfrmConsultaCota::mes() const
{
    return cbxMes->currentIndex() + 1;
}

// ------------------------------------------------------------ the screen

TfrmCotas::TfrmCotas(const QSqlDatabase &db, QWidget *parent)
    : shell::TfrmRegistroBase(new shell::CachedDataset(QStringLiteral("qe701047"), QStringLiteral("CodigoCota"),
                                                       colunasLidas().split(QStringLiteral(", "))),
                              parent),
      m_db(db.isValid() ? db : shell::shellDb())
{
    setObjectName(QStringLiteral("frmCotas"));
    setWindowTitle(QStringLiteral("Cotas"));
    setProperty("Tag", 38);
    // A code alone does not identify a row here, because codes restart in each survey and
    // Consultar can list several surveys at once. These are also the four columns that alterar
    // uses to find its row.
    dataset()->setKeyColumns({QStringLiteral("CodigoCota"), QStringLiteral("cotames"), QStringLiteral("cotaAno"),
                              QStringLiteral("numinca")});
    QList<QPair<QString, QString>> grade{{QStringLiteral("CodigoCota"), QStringLiteral("Código")},
                                         {QStringLiteral("cotames"), QStringLiteral("Mês")},
                                         {QStringLiteral("cotaAno"), QStringLiteral("Ano")}};
    for (int c = 0; c < 10; ++c)
        grade.append({QString::fromLatin1(kColunasCota[c]),
                      c < 9 ? QString::number((c + 1) * 1000) : QStringLiteral("CCZ")});
    grade.append({QStringLiteral("CotaTotal"), QStringLiteral("Total")});
    dataset()->setGridColumns(grade);

    actNovo = addToolAction(QStringLiteral("actNovo"), QStringLiteral("&Novo"), [this] { Novo(); });
    actAlterar = addToolAction(QStringLiteral("actAlterar"), QStringLiteral("&Alterar"), [this] { Alterar(); });
    actDeletar = addToolAction(QStringLiteral("actDeletar"), QStringLiteral("&Deletar"), [this] { Deletar(); });
    actAtualizar = addToolAction(QStringLiteral("actAtualizar"), QStringLiteral("A&tualizar"), [this] { Atualizar(); });
    actGravar = addToolAction(QStringLiteral("actGravar"), QStringLiteral("&Gravar"), [this] { Gravar(); });
    actCancelar = addToolAction(QStringLiteral("actCancelar"), QStringLiteral("&Cancelar"), [this] { Cancelar(); });
    actImprimir = addToolAction(QStringLiteral("actImprimir"), QStringLiteral("&Imprimir..."), [this] { Imprimir(); });
    // Reached by no control: kept for the query of another year's month.
    actConsultar = addToolAction(QStringLiteral("actConsultar"), QStringLiteral("C&onsultar"), [this] { Consultar(); });
    actConsultar->setVisible(false);

    // Tab "  Cotas    ": the month, its quotas, the total and the bar chart.
    pgcPrincipal->setTabText(0, QStringLiteral("  Cotas    "));
    cbxMes = novoCombo(tabPrincipal, "cbxMes", itensMeses());
    auto *gCotas = new QGroupBox(tabPrincipal);
    auto *f = new QFormLayout(gCotas);
    f->addRow(QStringLiteral("Mês"), cbxMes);
    // Bound like the quota fields, so the combo shows the month of the current row and is also
    // where a new row's month is chosen.
    bindField(cbxMes, QStringLiteral("cotames"));
    for (int c = 0; c < 10; ++c) {
        edtCota[c] = ui::digitsOnly(new QLineEdit(gCotas));
        edtCota[c]->setObjectName(QStringLiteral("edt") + QString::fromLatin1(kColunasCota[c]));
        f->addRow(c < 9 ? QString::number((c + 1) * 1000) : QStringLiteral("CCZ"), edtCota[c]);
        bindField(edtCota[c], QString::fromLatin1(kColunasCota[c]));
        // Totalizar runs on every text change, whether typed or loaded from a row, so the total
        // keeps up without waiting for the field to lose focus.
        connect(edtCota[c], &QLineEdit::textChanged, this, &TfrmCotas::Totalizar);
        connect(edtCota[c], &QLineEdit::editingFinished, this, &TfrmCotas::Totalizar);
    }
    edtTotal = new QLineEdit(gCotas);
    edtTotal->setObjectName(QStringLiteral("edtTotal"));
    // Read only and not bound to CotaTotal: the figure is the sum of what is on screen, and the
    // stored total is worked out again at saving.
    edtTotal->setReadOnly(true);
    f->addRow(QStringLiteral("Total da cota:"), edtTotal);
    f->addRow(criarNavegador(gCotas));
    chtCotas = new chart::Chart(QStringLiteral("chtCotas"), tabPrincipal);
    chtCotas->addSeries(QStringLiteral("Series1"), QStringLiteral("Cotas"), chart::SeriesKind::Bar, QColor(0x1c, 0x5a, 0x8a));
    chtCotas->data().legend = chart::LegendPlace::Hidden;
    chtCotas->changed();
    chtCotas->setMinimumSize(560, 300);
    auto *hc = new QHBoxLayout(tabPrincipal);
    hc->addWidget(gCotas);
    hc->addWidget(chtCotas, 1);

    // Tab "Remanejamento de Cotas".
    const QStringList unidades{"1000 - D. S. QUINELO", "2000 - D. S. VALDOREL", "3000 - D. S. LESTE",
                               "4000 - D. S. NORDESTE", "5000 - D. S. NOROESTE", "6000 - D. S. NORTE",
                               "7000 - D. S. OESTE",   "8000 - D. S. LIRANDEL", "9000 - D. S. CAMPO DURIEL"};
    auto *abaRem = new QWidget(this);
    abaRem->setObjectName(QStringLiteral("tabRemanejamento"));
    auto *gRem = new QGroupBox(abaRem);
    gRem->setObjectName(QStringLiteral("grpTransferencia"));
    cbxMesRemanejar = novoCombo(gRem, "cbxMesRemanejar", itensMeses());
    // Both lists take the district texts above, and those texts go to CotasColunas unchanged. Each
    // must start with its code, since the first digit picks the column.
    cbxOrigem = novoCombo(gRem, "cbxOrigem", unidades);
    cbxDestino = novoCombo(gRem, "cbxDestino", unidades);
    edtQuantidade = new QLineEdit(gRem);
    edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
    auto *fr = new QFormLayout(gRem);
    fr->addRow(QStringLiteral("Mês"), cbxMesRemanejar);
    fr->addRow(QStringLiteral("Distrito de Origem"), cbxOrigem);
    fr->addRow(QStringLiteral("Distrito de Destino"), cbxDestino);
    fr->addRow(QStringLiteral("Cotas"), edtQuantidade);
    btnSimular = novoBotao(gRem, "btnSimular", QStringLiteral("Sumular Transferência"));
    btnTransferir = novoBotao(gRem, "btnTransferir", QStringLiteral("Transferir Cotas"));
    btnRemanejar = novoBotao(abaRem, "btnRemanejar", QStringLiteral("Remanejar"));
    btnCancelarRemanejamento = novoBotao(abaRem, "btnCancelarRemanejamento", QStringLiteral("&Cancelar"));
    btnFechar = novoBotao(abaRem, "btnFechar", QStringLiteral("Fechar"));
    fr->addRow(btnSimular);
    fr->addRow(btnTransferir);
    chtRemanejamento = new chart::Chart(QStringLiteral("chtRemanejamento"), abaRem);
    chtRemanejamento->addSeries(QStringLiteral("Series1"), QString(), chart::SeriesKind::Pie, {});
    chtRemanejamento->setMinimumSize(320, 240);
    edtTotalRemanejamento = new QLineEdit(abaRem);
    edtTotalRemanejamento->setObjectName(QStringLiteral("edtTotalRemanejamento"));
    edtTotalRemanejamento->setReadOnly(true);
    auto *direita = new QVBoxLayout;
    direita->addWidget(chtRemanejamento, 1);
    auto *total = new QFormLayout;
    total->addRow(QStringLiteral("Total de cota:"), edtTotalRemanejamento);
    direita->addLayout(total);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnRemanejar);
    botoes->addWidget(btnCancelarRemanejamento);
    botoes->addStretch(1);
    botoes->addWidget(btnFechar);
    direita->addLayout(botoes);
    auto *hr = new QHBoxLayout(abaRem);
    hr->addWidget(gRem);
    hr->addLayout(direita, 1);

    // Tab "Geral": every row read, read only.
    auto *abaGeral = new QWidget(this);
    dbgGeral = new QTableView(abaGeral);
    dbgGeral->setObjectName(QStringLiteral("dbgGeral"));
    // The grid uses the same dataset as the edit fields, so the two share one set of rows and one
    // current row.
    dbgGeral->setModel(dataset());
    dbgGeral->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgGeral->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgGeral->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgGeral->verticalHeader()->hide();
    dbgGeral->horizontalHeader()->setDefaultSectionSize(64);
    (new QVBoxLayout(abaGeral))->addWidget(dbgGeral);
    // A click makes the grid's row the dataset's current one, and currentChanged then refreshes
    // the first tab. linhaMudou answers with selectRow, which does not emit clicked, so the two do
    // not chase each other.
    connect(dbgGeral, &QTableView::clicked, this, [this](const QModelIndex &i) { dataset()->setCurrentRow(i.row()); });

    auto *abaRelatorios = new QWidget(this);
    auto *vr = new QVBoxLayout(abaRelatorios);
    int n = 20;
    // The list holds the addresses of the member pointers, so that the loop can store each new
    // button in its member. n supplies both the object name and the caption, from RIC20 to RIC26,
    // so the order of the list matters.
    for (QPushButton **b : {&btnRIC20, &btnRIC21, &btnRIC22, &btnRIC23, &btnRIC24, &btnRIC25, &btnRIC26}) {
        *b = novoBotao(abaRelatorios, QStringLiteral("btnRIC%1").arg(n).toLatin1().constData(),
                       QStringLiteral("RIC%1").arg(n));
        vr->addWidget(*b);
        ++n;
    }
    vr->addStretch(1);

    pgcPrincipal->addTab(abaRem, QStringLiteral("Remanejamento de Cotas"));
    pgcPrincipal->addTab(abaGeral, QStringLiteral("Geral"));
    pgcPrincipal->addTab(abaRelatorios, QStringLiteral("Ralatórios"));
    resize(980, 560);

    // Transfers are the central unit's; saving and the transfer that saves
    // are the laboratory supervisor's or a central administrator's.
    const bool central = gNridedis == QLatin1String("0");
    // Disabling the group disables all controls inside it, btnSimular and btnTransferir included.
    // btnRemanejar belongs to the tab page and not to the group, so it needs its own call.
    gRem->setEnabled(central);
    btnRemanejar->setEnabled(central);
    // Kept in a member because acoes applies it again each time the dataset's state changes.
    // Either a "SUP" whose gDsidedis contains "KRVE" or an "ADM" of unit "0" qualifies.
    m_direito = (gDsidedis.contains(QLatin1String("KRVE")) && gCdatisan == QLatin1String("SUP")) ||
                (gCdatisan == QLatin1String("ADM") && central);
    btnTransferir->setEnabled(central && gCdatisan == QLatin1String("ADM"));

    connect(dataset(), &shell::CachedDataset::stateChanged, this, &TfrmCotas::acoes);
    connect(dataset(), &shell::CachedDataset::currentChanged, this, &TfrmCotas::linhaMudou);
    // activated fires only when the user picks an item, not when code sets the index. With
    // currentIndexChanged, loading a row into cbxMes would start a new lookup.
    connect(cbxMes, &QComboBox::activated, this, &TfrmCotas::MesMudou);
    connect(cbxMesRemanejar, &QComboBox::activated, this, &TfrmCotas::MesRemanejarMudou);
    connect(btnSimular, &QPushButton::clicked, this, &TfrmCotas::Simular);
    connect(btnTransferir, &QPushButton::clicked, this, &TfrmCotas::Transferir);
    connect(btnRIC20, &QPushButton::clicked, this, [this] { abrirRIC20Criado(m_db, this); });
    connect(btnRIC21, &QPushButton::clicked, this, [this] { abrirRIC21Criado(m_db, this); });
    n = 22;
    // The lambda copies n, so each button keeps its own number, 22 to 26. A capture by reference
    // would outlive the local variable.
    for (QPushButton *b : {btnRIC22, btnRIC23, btnRIC24, btnRIC25, btnRIC26}) {
        connect(b, &QPushButton::clicked, this, [this, n] { abrirRICCabecalho(m_db, n, this); });
        ++n;
    }
    connect(btnRemanejar, &QPushButton::clicked, this, &TfrmCotas::Remanejar);
    // Clears the transfer form only. linhaMudou then puts the current row's figures back into the
    // charts and the total, replacing those of the month looked up here.
    connect(btnCancelarRemanejamento, &QPushButton::clicked, this, [this] {
        for (QComboBox *c : {cbxMesRemanejar, cbxOrigem, cbxDestino})
            c->setCurrentIndex(-1);
        edtQuantidade->clear();
        linhaMudou();
    });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    // Last on purpose: the controls exist and the signals are connected, so the first load already
    // reaches the fields, the buttons and the charts.
    abrir();
}

QString TfrmCotas::captionPrefix() const
{
    return QStringLiteral("Sistema de Cotas  - Usuário : ");
}

void TfrmCotas::onFirstShow()
{
    // The rows are read in the constructor, but the notice waits for the first show, when there is
    // a window for it to belong to.
    if (dataset()->isEmpty())
        ui::dialogs().information(QStringLiteral("Nenhuma cota cadastrada."), {}, this);
}

// A given filter replaces the survey condition and is not added to it, so a caller that wants one
// survey must say so itself. After a failed read the user has already seen the error, and false
// only tells the caller to stop.
bool TfrmCotas::abrir(const QString &filtro, const QVariantMap &valores, const QVariant &codigo)
{
    QVariantMap binds = valores;
    QString onde = filtro;
    if (onde.isEmpty()) {
        onde = QStringLiteral("numinca = :i");
        binds.insert(QStringLiteral("i"), shell::ctx::numinca());
    }
    try {
        dataset()->open(m_db,
                        QStringLiteral("SELECT %1 FROM qe701047 WHERE %2 ORDER BY cotaAno, cotames")
                            .arg(colunasLidas(), onde),
                        binds);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return false;
    }
    // Puts the user back on the row they were at, since a fresh read does not keep the position.
    // Without a code this step is skipped.
    if (codigo.isValid())
        dataset()->locate(QStringLiteral("CodigoCota"), codigo);
    return true;
}

void TfrmCotas::acoes()
{
    // The state decides first and the user's right then takes writing away. In the other order a
    // state change would enable Gravar again for someone without the right.
    shell::updateDataActions(*dataset(), {actNovo, actAlterar, actDeletar, actAtualizar, actCancelar, actGravar});
    if (!m_direito)
        for (QAction *a : {actNovo, actAlterar, actDeletar, actGravar})
            a->setEnabled(false);
    // The month of a row being typed is chosen, not looked up.
    cbxMes->setEnabled(true);
}

void TfrmCotas::linhaMudou()
{
    // Total and charts are taken from the edit fields and not from the dataset, so they match what
    // is on screen. Blank or unreadable text counts as 0.
    Totalizar();
    std::array<int, 10> cotas{};
    for (int c = 0; c < 10; ++c)
        cotas[c] = int(sys::readWholeNumber(edtCota[c]->text()).value_or(0));
    desenhar(cotas);
    // The grid selection follows the current row only outside an edit, and an empty dataset has no
    // row to select.
    if (!dataset()->isEditing() && dataset()->currentRow() >= 0)
        dbgGeral->selectRow(dataset()->currentRow());
}

void TfrmCotas::Totalizar()
{
    // With 120 and 80 typed and the other fields blank, the total shows 200. Text that is not a
    // whole number adds nothing, so the sum can be shown while a value is half typed; Gravar is
    // where such text is rejected.
    int total = 0;
    for (QLineEdit *e : edtCota)
        total += int(sys::readWholeNumber(e->text()).value_or(0));
    edtTotal->setText(QString::number(total));
}

void TfrmCotas::Novo()
{
    // The action's state holds both the dataset's state and the user's right, so testing it keeps
    // the rule even when the method is called without the button. Alterar, Deletar and Gravar
    // start the same way.
    if (!actNovo->isEnabled())
        return;
    // The dataset is still closed if the read in the constructor failed; this tries it again
    // before a row is added.
    if (!dataset()->isOpen())
        abrir();
    dataset()->append();
    pgcPrincipal->setCurrentIndex(0);
    cbxMes->setFocus();
}

void TfrmCotas::Alterar()
{
    if (!actAlterar->isEnabled())
        return;
    dataset()->edit();
    pgcPrincipal->setCurrentIndex(0);
    edtCota[0]->setFocus();
}

void TfrmCotas::Cancelar()
{
    dataset()->cancel();
}

void TfrmCotas::Atualizar()
{
    // The code is taken before cancel, which may change what the current row is. The read that
    // follows has no filter, so it also ends a month or year selection and lists the whole current
    // survey again.
    const QVariant codigo = dataset()->value(QStringLiteral("CodigoCota"));
    dataset()->cancel();
    abrir({}, {}, codigo);
}

void TfrmCotas::Deletar()
{
    if (!actDeletar->isEnabled() || dataset()->isEmpty())
        return;
    // The second button argument makes No the default answer, so confirming by reflex deletes
    // nothing.
    if (ui::dialogs().confirm(QStringLiteral("Este registro será excluído definitivamente, e não poderá ser "
                                             "recuperado!\"Deseja continuar a exclusão?"),
                              ui::Yes | ui::No, ui::No, {}, this)
        != ui::Yes)
        return;
    // The row index is noted before the edit is dropped, and the key is then read from that row.
    // After an error the list is left as it was; only a completed delete reads it again.
    const int linha = dataset()->currentRow();
    dataset()->cancel();
    try {
        // The row's own survey: a row another survey's query showed is
        // the one deleted, never the current survey's of the same code.
        CotasColunas::excluir(m_db, dataset()->rowValue(linha, QStringLiteral("CodigoCota")).toInt(),
                              dataset()->rowValue(linha, QStringLiteral("numinca")).toInt());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    abrir();
}

void TfrmCotas::Gravar()
{
    if (!actGravar->isEnabled() || !dataset()->isEditing())
        return;
    if (cbxMes->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Digite o Mês."), {}, this);
        cbxMes->setFocus();
        return;
    }
    // All ten quotas are converted before anything is written, so one bad value stops the whole
    // save and gets the focus. The array starts at zero, which is what a blank field keeps.
    std::array<int, 10> cotas{};
    for (int c = 0; c < 10; ++c) {
        // A blank quota is 0.
        if (!edtCota[c]->text().trimmed().isEmpty() && !inteiro(edtCota[c]->text(), &cotas[c])) {
            ui::dialogs().information(QStringLiteral("Valor inválido."), {}, this);
            edtCota[c]->setFocus();
            return;
        }
    }
    const int mes = cbxMes->currentIndex() + 1;
    const CotasColunas regras(m_db, shell::ctx::numinca());
    QVariant codigo;
    try {
        // A new row goes to the current survey and can be refused as a duplicate month; the row
        // then stays in edit, so the user can pick another month. novo brings back the code the
        // table assigned, needed to find the row after the reload.
        if (dataset()->state() == shell::CachedDataset::Insert) {
            int novo = 0;
            const QString m = regras.incluir(mes, cotas, gCdauxsan, &novo);
            if (!m.isEmpty()) {
                ui::dialogs().information(m, {}, this);
                return;
            }
            codigo = novo;
        } else {
            // The values from rowValue say which row to update, and mes with cotas say what to
            // write. The survey comes from the row too, because the list may show another survey's
            // rows after Consultar.
            codigo = dataset()->value(QStringLiteral("CodigoCota"));
            const int linha = dataset()->currentRow();
            regras.alterar(codigo.toInt(), db::trimmed(dataset()->rowValue(linha, QStringLiteral("cotames"))),
                           dataset()->rowValue(linha, QStringLiteral("cotaAno")).toInt(),
                           dataset()->rowValue(linha, QStringLiteral("numinca")).toInt(), mes, cotas, gCdauxsan);
        }
    } catch (const db::DbError &e) {
        // Rolled back: the row stays in edit as typed.
        ui::showDbError(e, this, QStringLiteral("Erro ao gravar!"));
        return;
    }
    // The table now holds the values, so the edit is dropped and the rows are read back from it,
    // ending on the row just saved.
    dataset()->cancel();
    abrir({}, {}, codigo);
}

void TfrmCotas::Consultar()
{
    // A new read replaces the dataset's rows, so the query is not offered while a row is being
    // edited.
    if (dataset()->isEditing())
        return;
    TfrmConsultaCota consulta(this);
    if (ui::execModal(consulta) != QDialog::Accepted)
        return;
    // This filter has no survey condition: the result can hold rows of several surveys with the
    // same code, which is why saving and deleting use the row's own numinca. An empty result stays
    // on screen after the message.
    if (!abrir(QStringLiteral("cotaAno = :a AND cotames = :m"),
               {{"a", consulta.ano()}, {"m", QString::number(consulta.mes())}}))
        return;
    if (dataset()->isEmpty())
        ui::dialogs().information(QStringLiteral("Cotas do mês não cadastrado."), {}, this);
}

// Guards both ways out, closeEvent and reject. Answering Yes cancels the edit, so a later call
// finds nothing pending and passes without asking; No is the default and keeps the window open.
bool TfrmCotas::podeFechar()
{
    if (!dataset()->isEditing())
        return true;
    if (ui::dialogs().confirm(QStringLiteral("Operação de Inserção ou Alteração ainda não foi concluída.\n"
                                             "                Deseja cancelar a operação!"),
                              ui::Yes | ui::No, ui::No, {}, this)
        != ui::Yes)
        return false;
    dataset()->cancel();
    return true;
}

void TfrmCotas::closeEvent(QCloseEvent *event)
{
    if (!m_perguntou && !podeFechar()) {
        event->ignore();
        return;
    }
    // QDialog's handling of a close can call reject(), which asks as well. The flag covers just
    // the base call, so one attempt to close asks at most once, and is cleared afterwards for the
    // next attempt.
    m_perguntou = true;
    TfrmRegistroBase::closeEvent(event);
    m_perguntou = false;
}

void TfrmCotas::reject()
{
    // Escape arrives here without a close event, so the question is needed in this place too.
    if (!m_perguntou && !podeFechar())
        return;
    QDialog::reject();
}

void TfrmCotas::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter moves to the next field, as Tab does. Left to QDialog, it would press the default
        // button instead.
        focusNextChild();
        return;
    }
    TfrmRegistroBase::keyPressEvent(event);
}

void TfrmCotas::Remanejar()
{
    try {
        // The form goes over as it stands, since remanejar does the checking: no month selected
        // becomes 0, an empty list gives empty text, and each is refused with its own message. A
        // refusal leaves the form and the rows untouched.
        const QString m = CotasColunas(m_db, shell::ctx::numinca())
                              .remanejar(cbxMesRemanejar->currentIndex() + 1, cbxOrigem->currentText(),
                                         cbxDestino->currentText(), edtQuantidade->text());
        if (!m.isEmpty()) {
            ui::dialogs().information(m, {}, this);
            return;
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // First the whole survey is read again, which also drops any pending edit; then the list
    // narrows to the transferred month and the charts take its new quotas from the table.
    Atualizar();
    MesRemanejarMudou();
}

void TfrmCotas::Imprimir()
{
    // Both steps are inside the try because building the report already asks the server for the
    // time, and its rows come from a callback that runs a query of its own.
    try {
        auto rep = relatorioCotas(m_db, shell::ctx::numinca(), gDescinca);
        visualizar(*rep, this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmCotas::desenhar(const std::array<int, 10> &cotas)
{
    // Both charts are emptied first because add appends: otherwise each change of row would put
    // ten more points beside the old ones. The bar and the pie then get the same ten values.
    chtCotas->clear();
    chtRemanejamento->clear();
    int total = 0;
    for (int c = 0; c < 10; ++c) {
        const QString unidade = c < 9 ? QString::number((c + 1) * 1000) : QStringLiteral("CCZ");
        // One colour per unit, so that the pie's slices tell apart.
        static const QColor cores[10] = {0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728, 0x9467bd,
                                         0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf};
        chtCotas->add(QStringLiteral("Series1"), cotas[c], unidade);
        chtRemanejamento->add(QStringLiteral("Series1"), cotas[c], unidade, cores[c]);
        total += cotas[c];
    }
    edtTotalRemanejamento->setText(QString::number(total));
}

void TfrmCotas::MesMudou()
{
    // While a row is being edited, the combo is that row's month, and looking it up would throw
    // away what was typed.
    if (cbxMes->currentIndex() < 0 || dataset()->isEditing())
        return;
    const QString mes = QString::number(cbxMes->currentIndex() + 1);
    const int ano = CotasColunas(m_db, shell::ctx::numinca()).anoReferencia();
    if (!abrir(QStringLiteral("numinca = :i AND cotames = :m AND cotaAno = :a"),
               {{"i", shell::ctx::numinca()}, {"m", mes}, {"a", ano}}))
        return;
    if (dataset()->isEmpty()) {
        ui::dialogs().information(QStringLiteral("Não existe cotas cadastradas para este mês!"), {}, this);
        // With no row for the month the list would stay empty, so the whole survey is loaded again
        // after the message.
        abrir();
    }
}

void TfrmCotas::MesRemanejarMudou()
{
    if (cbxMesRemanejar->currentIndex() < 0)
        return;
    // As on the first tab: the rows become the month's row of the reference
    // year, all of them again when it has none.
    if (!dataset()->isEditing()) {
        const QString mes = QString::number(cbxMesRemanejar->currentIndex() + 1);
        const int ano = CotasColunas(m_db, shell::ctx::numinca()).anoReferencia();
        if (abrir(QStringLiteral("numinca = :i AND cotames = :m AND cotaAno = :a"),
                  {{"i", shell::ctx::numinca()}, {"m", mes}, {"a", ano}})
            && dataset()->isEmpty())
            abrir();
    }
    try {
        const auto cotas = CotasColunas(m_db, shell::ctx::numinca()).cotasDoMes(cbxMesRemanejar->currentIndex() + 1);
        if (!cotas)
            ui::dialogs().information(QStringLiteral("Não existe cotas cadastradas para este mês!"), {}, this);
        // Drawn after the list was reloaded, because a change of current row also redraws the
        // charts from the edit fields; the month's own quotas have to come last. An unregistered
        // month is drawn as ten zeros.
        desenhar(cotas.value_or(std::array<int, 10>{}));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Returns false only when the simulation itself was refused, with the message already shown. True
// does not promise that a row was changed: the month may be outside the loaded rows, or another
// row may be in edit, and that row is left alone.
bool TfrmCotas::simularNaLinha(int quantidade)
{
    const auto cotas = simulacao(quantidade);
    if (!cotas)
        return false;
    desenhar(*cotas);
    // The month's row goes into edit with the quotas moved, unsaved.
    const QString mes = QString::number(cbxMesRemanejar->currentIndex() + 1);
    const QVariant ano = CotasColunas(m_db, shell::ctx::numinca()).anoReferencia();
    // Month and year together mark the row wanted. cotames is compared as trimmed text and the
    // year as a number, the way each is stored and produced.
    const auto daLinha = [&] {
        return db::trimmed(dataset()->value(QStringLiteral("cotames"))) == mes
               && dataset()->value(QStringLiteral("cotaAno")).toInt() == ano.toInt();
    };
    if (!dataset()->isEditing()) {
        bool achou = false;
        // Moves the current row along until it matches; the test of achou stops the loop at once,
        // so the match stays current for edit().
        for (int r = 0; r < dataset()->recordCount() && !achou; ++r) {
            dataset()->setCurrentRow(r);
            achou = daLinha();
        }
        if (!achou)
            return true;
        dataset()->edit();
    } else if (!daLinha()) {
        return true;
    }
    // Values go into the dataset first and from there to the fields with loadFields. With 100 and
    // 50 and a quantity of 30, the row shows 70 and 80, and its total is unchanged.
    for (int c = 0; c < 10; ++c)
        dataset()->setValue(QString::fromLatin1(kColunasCota[c]), (*cotas)[size_t(c)]);
    loadFields();
    Totalizar();
    return true;
}

std::optional<std::array<int, 10>> TfrmCotas::simulacao(int quantidade)
{
    // The quotas come from the table and not from the row in edit, so simulating does not add up:
    // 30 out of 100 shows 70 the first time and 70 again the second time.
    auto cotas = CotasColunas(m_db, shell::ctx::numinca()).cotasDoMes(cbxMesRemanejar->currentIndex() + 1);
    if (!cotas) {
        ui::dialogs().information(QStringLiteral("A Cota deste mês ainda não foi cadastrada!"), {}, this);
        return std::nullopt;
    }
    const QString recusa = CotasColunas::simular(*cotas, cbxOrigem->currentText(), cbxDestino->currentText(), quantidade);
    if (!recusa.isEmpty()) {
        ui::dialogs().information(recusa, {}, this);
        return std::nullopt;
    }
    return cotas;
}

void TfrmCotas::Simular()
{
    int quantidade = 0;
    // Without a month or a readable quantity the button does nothing and gives no message; a
    // missing origin or destination is reported further on by CotasColunas::simular.
    if (cbxMesRemanejar->currentIndex() < 0 || !inteiro(edtQuantidade->text(), &quantidade))
        return;
    try {
        simularNaLinha(quantidade); // nothing is written
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmCotas::Transferir()
{
    int quantidade = 0;
    // The chain keeps only the first problem, in this order. The quantity test also fills
    // quantidade, so when no problem is found the value is ready for the simulation.
    QString falta;
    if (cbxMesRemanejar->currentIndex() < 0)
        falta = QStringLiteral("Digite o Mês.");
    else if (cbxOrigem->currentIndex() < 0)
        falta = QStringLiteral("Selecione a origem das cotas.");
    else if (!inteiro(edtQuantidade->text(), &quantidade) || quantidade <= 0)
        falta = QStringLiteral("Digite a quantidade de cota para a transferência.");
    else if (cbxDestino->currentIndex() < 0)
        falta = QStringLiteral("Selecione a destino das cotas.");
    if (!falta.isEmpty()) {
        ui::dialogs().information(falta, {}, this);
        return;
    }
    const CotasColunas regras(m_db, shell::ctx::numinca());
    try {
        // The result is put before the user first, then the question. Answering No leaves the
        // simulated row in edit, where Cancelar drops it and Gravar would store it.
        if (!simularNaLinha(quantidade))
            return;
        if (ui::dialogs().confirm(QStringLiteral("Você esta preste a remanejar as cotas do mês.\nDeseja continuar?"),
                                  ui::Yes | ui::No, ui::Yes, {}, this) != ui::Yes)
            return;
        // The transfer writes the month's row itself, its balance checked
        // again inside the write: the simulated row is dropped.
        if (dataset()->isEditing())
            dataset()->cancel();
        const QString m = regras.remanejar(cbxMesRemanejar->currentIndex() + 1, cbxOrigem->currentText(),
                                           cbxDestino->currentText(), edtQuantidade->text());
        // Unlike in Remanejar, a refusal does not return here: the rows and charts are read again
        // below, so the user sees the balance that caused it instead of the simulated one.
        if (!m.isEmpty())
            ui::dialogs().information(m, {}, this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, QStringLiteral("Erro ao gravar!"));
        return;
    }
    Atualizar();
    MesRemanejarMudou();
}

} // namespace murva::canine
