/*
 * Searches spraying records by a set of optional filters and shows them page by page in a grid.
 * filtros copies the controls into a plain structure, ConsultaBorrifacaoPesquisa::monta turns it
 * into SQL with bound values, and pesquisar gives that to the model and to the totals in the
 * status bar. The built query is kept in m_consulta, which exportar runs again for the export
 * screen, so a search has to come first. The selected row can also feed an activity report for its
 * address. District and dates start from the user's district and the current operation.
 */
#include "spraying/BorrifacaoPesquisa.h"

#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/Context.h"
#include "shell/FixedCodes.h"
#include "shell/Screens.h"
#include "shell/ShellHooks.h"
#include "spraying/ExportacaoBorrifacao.h"
#include "spraying/ExportacaoGeocodificada.h"
#include "spraying/TerraView.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace murva::spraying {

namespace {

// The position of an entry is its code divided by 1000, which the constructor relies on to
// preselect the user's district; entries must stay in this order without gaps.
const QStringList distritos = {"0000 - CCZ",          "1000 - D.S.Quinelo", "2000 - D.S.Valdorel", "3000 - D.S.Leste",
                               "4000 - D.S.Nordeste", "5000 - D.S.Noroeste", "6000 - D.S.Norte",  "7000 - D.S.Oeste",
                               "8000 - D.S.Lirandel", "9000 - D.S.Campo Duriel"};

// Field names and headings of the grid, in display order. The same list also translates a clicked
// heading into the field to sort by, so the model's columns and this list must not diverge.
const QList<db::PagedModel::Column> colunasGrade = {
    {"num_idto_oper", "Nº Identif. Operação"}, {"des_oper", "Descrição Operação"},
    {"dat_inic_oper", "Data Inicio Operação"}, {"dat_fim_oper", "Data Final Operação"},
    {"numinca", "Nº Ref. Inquérito"},          {"numbole", "Boletim"},
    {"nridedis", "Distrito"},                  {"areabrg", "Área de Abrang."},
    {"datborr", "Data Borrifação"},            {"agesani", "Agente Sanitário"},
    {"semepid", "Seman. Epid.:"},              {"catbole", "Categoria"},
    {"numsupe", "Nº Supervisor"},              {"numdigi", "Cód Dig."},
    {"datdigi", "Data Digitação"},             {"seqbole", "Amostra"},
    {"codamp", "codamp"},                      {"codampinq", "CodampInq"},
    {"numquat", "Quart."},                     {"nomprop", "Proprietário"},
    {"codlogr", "Cód. Lograd."},               {"tiplogr", "Tipo Lograd."},
    {"deslogr", "Logradouro"},                 {"numende", "Nº Lograd."},
    {"numapto", "Complemento"},                {"quacarg", "Quant. Carga"},
    {"proutil", "Produto Utilizado"},          {"uniborr", "Unidade Borrifada"},
    {"motirec", "Motivo Recusa"},              {"obsborr", "OBS"},
    {"situacaoboletim", "Situação Boletim"},
};

QLineEdit *edicao(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    return e;
}

// Qt selects the first item when a list is filled, so a combo box that should start without a
// choice needs setCurrentIndex(-1) afterwards.
QComboBox *combo(QWidget *pai, const char *nome, const QStringList &itens)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->addItems(itens);
    return c;
}

QAction *acao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *a = new QAction(texto, pai);
    a->setObjectName(QLatin1String(nome));
    return a;
}

} // namespace

// An invalid connection is replaced by the shell's own. The controls are built first, then
// district and period are preset from the session globals, and the signals are connected last, so
// these presets trigger no slot of this dialog.
TfrmBorrifacaoPesquisa::TfrmBorrifacaoPesquisa(QWidget *parent, QSqlDatabase db)
    : QDialog(parent)
    , m_db(db.isValid() ? db : shell::shellDb())
{
    setObjectName(QStringLiteral("frmBorrifacaoPesquisa"));
    setWindowTitle(QStringLiteral("Pesquisa Borrifação"));
    auto *grupo = new QGroupBox(this);
    edtBoletim = edicao(grupo, "edtBoletim");
    edtCodAmostra = edicao(grupo, "edtCodAmostra");
    edtCodAmostra->setValidator(nullptr);
    ui::makeUpperCase(edtCodAmostra);
    dttDataInicio = new QDateEdit(grupo);
    dttDataInicio->setObjectName(QStringLiteral("dttDataInicio"));
    dttDataFim = new QDateEdit(grupo);
    dttDataFim->setObjectName(QStringLiteral("dttDataFim"));
    for (QDateEdit *d : {dttDataInicio, dttDataFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    cbbCategoria = combo(grupo, "cbbCategoria",
                         shell::categoryCaptions({"AM", "CE", "CP", "DE", "IN", "MO", "RH", "CA", "CPC", "CPA", ""},
                                                 shell::CategorySpelling::Spraying));
    // With no entry selected currentText is empty, so filtros passes an empty category.
    cbbCategoria->setCurrentIndex(-1);
    edtCodCategoria = edicao(grupo, "edtCodCategoria");
    cbbProtdutoUtilizada = combo(grupo, "cbbProtdutoUtilizada",
                                 {"DELTAMETRINA - SC", "LAMBDACYALOTRINA - PM", "ALFACYPERMETRINA - SC",
                                  "CYPERMETRINA - PM", "CYFLUTRINA - PM", "BETACYFLUTRINA - SC"});
    cbbProtdutoUtilizada->setCurrentIndex(-1);
    edtAreaAbragencia = edicao(grupo, "edtAreaAbragencia");
    edtQuarteirao = edicao(grupo, "edtQuarteirao");
    cbbDistrito = combo(grupo, "cbbDistrito", distritos);
    // Being editable, the box also accepts typed text, and filtros reads that text and not the
    // chosen index.
    cbbDistrito->setEditable(true);
    edtNomeProprietario = edicao(grupo, "edtNomeProprietario");
    edtCodLogradouro = edicao(grupo, "edtCodLogradouro");
    edtLogradouro = edicao(grupo, "edtLogradouro");
    edtNumeroLograd = edicao(grupo, "edtNumeroLograd");
    cbbSituacaoBoletim = combo(grupo, "cbbSituacaoBoletim", {"0 - Casa trabalhada", "1 - Não trabalhada"});
    edtCodAmoAnt = edicao(grupo, "edtCodAmoAnt");
    cbbUnidadeBorrifada = combo(grupo, "cbbUnidadeBorrifada", {"0 - Intra", "1 - Peri", "2 - Intra e peri"});
    cbbMotivo = combo(grupo, "cbbMotivo", {"0 - Casa Fechada", "1 - Casa Recusada"});
    // These three also start empty. Left at their first entry, they would send filters such as "0
    // - Casa Fechada" without the user having chosen them.
    for (QComboBox *c : {cbbSituacaoBoletim, cbbUnidadeBorrifada, cbbMotivo})
        c->setCurrentIndex(-1);
    btnPesquisar = new QPushButton(QStringLiteral("&Pesquisar"), grupo);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));

    auto *g = new QGridLayout(grupo);
    const QList<std::pair<const char *, QWidget *>> campos = {
        {"Boletim:", edtBoletim},           {"Cód. amostra:", edtCodAmostra},
        {"Data início:", dttDataInicio},    {"Data fim:", dttDataFim},
        {"Categoria:", cbbCategoria},       {"Cód. Categoria:", edtCodCategoria},
        {"Produto Utilizado:", cbbProtdutoUtilizada}, {"Área Abrang.:", edtAreaAbragencia},
        {"Quarteirão:", edtQuarteirao},     {"Distrito:", cbbDistrito},
        {"Nome proprietário:", edtNomeProprietario}, {"Cod. Lograd.:", edtCodLogradouro},
        {"Logradouro:", edtLogradouro},     {"Número", edtNumeroLograd},
        {"Situação do Boletim:", cbbSituacaoBoletim}, {"Cód. Amostra Ant.:", edtCodAmoAnt},
        {"Unidade Borrifada:", cbbUnidadeBorrifada}, {"Motivo:", cbbMotivo},
    };
    // Places three label and field pairs per row, which takes six grid columns. Index 7, the area,
    // goes to row 2 with its label in column 2 and its field in column 3.
    for (int i = 0; i < campos.size(); ++i) {
        g->addWidget(new QLabel(QString::fromUtf8(campos[i].first), grupo), i / 3, (i % 3) * 2);
        g->addWidget(campos[i].second, i / 3, (i % 3) * 2 + 1);
    }
    // With 18 fields this is row 6, just below the last full row. Column 5 stays free even if a
    // later addition leaves that row partly filled, since a third field there would raise the
    // count and move the button down.
    g->addWidget(btnPesquisar, int(campos.size()) / 3, 5);

    actPesquisar = acao(this, "actPesquisar", QStringLiteral("&Pesquisar"));
    actExportar = acao(this, "actExportar", QStringLiteral("&Exportar Dados"));
    actFechar = acao(this, "actFechar", QStringLiteral("&Fechar"));
    actTerraView = acao(this, "actTerraView", QStringLiteral("TerraView..."));
    actAtividadeEnd = acao(this, "actAtividadeEnd", QStringLiteral("Atividade do Logradouro"));
    // There is nothing to export until pesquisar has found rows and enables it.
    actExportar->setEnabled(false);
    auto *barra = new QHBoxLayout;
    for (QAction *a : {actExportar, actFechar, actTerraView, actAtividadeEnd}) {
        auto *b = new QToolButton(this);
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The buttons for these two actions are created but hidden; the actions themselves stay
        // enabled and connected to their slots.
        b->setVisible(a != actTerraView && a != actAtividadeEnd);
        barra->addWidget(b);
    }
    barra->addStretch();

    modelo = new db::PagedModel(this);
    modelo->setColumns(colunasGrade);
    modelo->setPageHook(db::PagedModel::datesOf({"dat_inic_oper", "dat_fim_oper", "datborr", "datdigi"}));
    dbgGeral = new QTableView(this);
    dbgGeral->setObjectName(QStringLiteral("dbgGeral"));
    dbgGeral->setModel(modelo);
    dbgGeral->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgGeral->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgGeral->horizontalHeader()->setSectionsClickable(true);
    // Sorting is done by the model through the field name, not by the view. The row test skips
    // clicks on a heading while the grid is empty, such as before the first search.
    connect(dbgGeral->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        if (modelo->rowCount() > 0)
            modelo->orderBy(colunasGrade.at(coluna).field);
    });

    auto *status = new QStatusBar(this);
    // The user and operation texts are copied once at construction, so later changes to the
    // globals do not show in an open dialog. The third panel belongs to the totals that pesquisar
    // writes.
    stbPainel0 = new QLabel(gNmauxsan, status);
    stbPainel1 = new QLabel(gDescOper_2, status);
    stbPainel2 = new QLabel(status);
    stbPainel2->setObjectName(QStringLiteral("stbPainel2"));
    status->addWidget(stbPainel0);
    status->addWidget(stbPainel1);
    status->addWidget(stbPainel2, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addWidget(grupo);
    // The navigator needs the grid to exist already, and is placed above it.
    dbnNavegador = ui::gridNavigator(dbgGeral, this);
    layout->addWidget(dbnNavegador);
    layout->addWidget(dbgGeral, 1);
    layout->addWidget(status);
    resize(1100, 700);

    // A district user searches only their own district.
    cbbDistrito->setEnabled(gNridedis.trimmed() == QLatin1String("0"));
    const int distrito = shell::ctx::nridedis();
    // Only whole thousands from 0 to 9000 have an entry: 3000 selects index 3, "3000 - D.S.Leste",
    // and 0 selects "0000 - CCZ". A code such as 3500 gives -1 and leaves the district empty.
    cbbDistrito->setCurrentIndex(distrito % 1000 == 0 && distrito >= 0 && distrito <= 9000 ? distrito / 1000 : -1);
    const QDate inicio = QDate::fromString(gDtinicioOper, QStringLiteral("dd/MM/yyyy"));
    const QDate fim = QDate::fromString(gDtfimOper, QStringLiteral("dd/MM/yyyy"));
    // The limits are applied only if both ends of the operation are known; with one missing, both
    // fields accept dates freely.
    if (inicio.isValid() && fim.isValid()) {
        for (QDateEdit *d : {dttDataInicio, dttDataFim})
            d->setDateRange(inicio, fim);
    }
    // Set after the range, as the operation's own ends always fit in it. An end that could not be
    // read falls back to today, which can happen only when no range was applied.
    dttDataInicio->setDate(inicio.isValid() ? inicio : QDate::currentDate());
    dttDataFim->setDate(fim.isValid() ? fim : QDate::currentDate());

    // The button goes through the action, so both lead to the same slot and disabling the action
    // would stop both.
    connect(btnPesquisar, &QPushButton::clicked, actPesquisar, &QAction::trigger);
    connect(actPesquisar, &QAction::triggered, this, &TfrmBorrifacaoPesquisa::pesquisar);
    connect(actExportar, &QAction::triggered, this, &TfrmBorrifacaoPesquisa::exportar);
    connect(actFechar, &QAction::triggered, this, &QDialog::reject);
    connect(actAtividadeEnd, &QAction::triggered, this, &TfrmBorrifacaoPesquisa::atividadeEndereco);
    connect(actTerraView, &QAction::triggered, this, &TfrmBorrifacaoPesquisa::terraView);
}

// Takes a snapshot of the controls without interpreting it. Texts and combo boxes left alone
// arrive as empty strings, but the two dates always carry a value because a QDateEdit cannot be
// empty.
FiltrosBorrifacaoPesquisa TfrmBorrifacaoPesquisa::filtros() const
{
    FiltrosBorrifacaoPesquisa f;
    f.codAmostra = edtCodAmostra->text();
    f.boletim = edtBoletim->text();
    f.distrito = cbbDistrito->currentText();
    f.area = edtAreaAbragencia->text();
    f.categoria = cbbCategoria->currentText();
    f.codCategoria = edtCodCategoria->text();
    f.codAmoAnt = edtCodAmoAnt->text();
    f.quarteirao = edtQuarteirao->text();
    f.nomeProprietario = edtNomeProprietario->text();
    f.codLogradouro = edtCodLogradouro->text();
    f.logradouro = edtLogradouro->text();
    f.numero = edtNumeroLograd->text();
    f.produto = cbbProtdutoUtilizada->currentText();
    f.motivo = cbbMotivo->currentText();
    f.situacao = cbbSituacaoBoletim->currentText();
    f.unidade = cbbUnidadeBorrifada->currentText();
    f.inicio = dttDataInicio->date();
    f.fim = dttDataFim->date();
    return f;
}

void TfrmBorrifacaoPesquisa::pesquisar()
{
    try {
        // Kept as a member because exportar needs the same select and bound values later. If monta
        // throws, the assignment does not take place and the previous query remains.
        m_consulta = ConsultaBorrifacaoPesquisa::monta(filtros());
        modelo->setQuery(m_db, m_consulta.select, m_consulta.valores, {"num_idto_oper", "numbole", "nridedis", "seqbole"});
        modelo->refresh();
        // Calculated from the same query object as the grid, so the totals and the rows answer to
        // the same filters.
        stbPainel2->setText(totaisBorrifacaoPesquisa(m_db, m_consulta));
        // Follows the outcome of this search, so one without rows disables the export again.
        actExportar->setEnabled(modelo->rowCount() > 0);
    } catch (const db::DbError &e) {
        // Handlers are tried in order, so database errors are shown with their details here, while
        // other exceptions reach the next handler and give only the general message.
        ui::showDbError(e, this, QStringLiteral("Erro ao pesquisar."), ui::Kind::Information);
    } catch (const std::exception &) {
        ui::dialogs().information(QStringLiteral("Erro ao pesquisar."), {}, this);
    }
}

// Runs the query of the last search again, ordered by sample, so filters edited since then have no
// effect on what is exported. The select must therefore carry no order clause of its own.
void TfrmBorrifacaoPesquisa::exportar()
{
    db::Query q(m_db, m_consulta.select + QStringLiteral(" order by seqbole"));
    try {
        q.bind(m_consulta.valores).exec();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // Receives the query already executed. q is declared earlier than the screen and so is
    // destroyed after it, which keeps the result available for the whole modal run.
    TfrmExportacaoBorrifacao tela(m_db, q.raw(), this);
    ui::execModal(tela);
}

void TfrmBorrifacaoPesquisa::atividadeEndereco()
{
    const QModelIndex atual = dbgGeral->currentIndex();
    // With no current row the map stays empty, so both address texts below come out empty and the
    // user is asked to select a record.
    const QVariantMap linha = atual.isValid() ? modelo->rowValues(atual.row()) : QVariantMap();
    // A null number is no number (not "0").
    const auto texto = [&linha](const char *coluna) {
        // A column absent from the map gives an invalid value, which also counts as null and ends
        // as an empty text.
        const QVariant v = linha.value(QLatin1String(coluna));
        return v.isNull() ? QString() : db::trimmed(v);
    };
    const QString logradouro = texto("codlogr");
    const QString numero = texto("numende");
    // Both parts of the address are required: a row with a street code but no house number is
    // turned away with the same message as no selection.
    if (logradouro.isEmpty() || numero.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Pesquise e selecione um registro  primeiro."), {}, this);
        return;
    }
    // The block of the row and the period searched are the report's.
    shell::ScreenRequest r;
    r.screen = QStringLiteral("TfrmRelAtividadeEnd");
    r.parent = this;
    r.freed = true;
    r.preview = true;
    // The keys are the parameter names handed to the requested screen. The address comes from the
    // selected row, but the period is read from the date fields at this moment.
    r.values = {{QStringLiteral("logradouro"), logradouro},
                {QStringLiteral("numero"), numero},
                {QStringLiteral("quadra"), texto("numquat")},
                {QStringLiteral("inicio"), dttDataInicio->date()},
                {QStringLiteral("fim"), dttDataFim->date()}};
    shell::openScreenOrSay(r);
}

void TfrmBorrifacaoPesquisa::terraView()
{
    abrirTerraView();
}

// Entry point for opening the search. The dialog lives on the stack and the call returns only
// after it is closed, so no state is carried over to the next opening.
void abrirBorrifacaoPesquisa(QWidget *parent)
{
    TfrmBorrifacaoPesquisa tela(parent);
    ui::execModal(tela);
}

} // namespace murva::spraying
