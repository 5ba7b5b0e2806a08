/*
 * Keeps the register of city blocks in table qe701008: a screen to list, add, change, search,
 * print and export them, over functions that build the queries, the report and the export without
 * a window. The dataset holds the raw rows and turns coded columns into names through lookup maps,
 * which onFirstShow loads before it opens an empty set. An edit starts in Novo or Alterar and
 * passes through quadraSaida, storeFields and the required-field checks to gravar. The search
 * dialog hands its choice back by reopening the register's dataset on the block's key.
 * chavesSomenteLeitura reads the dataset's edit state, so it has to run after the call that
 * changes that state.
 */
#include "territory/CadastroQuadra.h"
#include "territory/Registros.h"

#include "platform/db/Query.h"
#include "platform/files/DbfWriter.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/SaveDialog.h"
#include "platform/ui/ShowDbError.h"
#include "shell/ComboLists.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "territory/FormataQuadra.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace murva::territory {

namespace {
const QString kErroExportar = QStringLiteral("Erro ao exportar dados, entre em contato com o a CALDRINA.");

// The columns handed to CachedDataset. The spellings, such as id_Qe701008_Tipo with its capital Q,
// are repeated in bindField, rowValue, setValue and the sort map, so a change here has to be
// carried to all of them.
const QStringList kColunas = {
    QStringLiteral("nridedis"),     QStringLiteral("nrideaab"),      QStringLiteral("cdquactm"),
    QStringLiteral("nrsetctm"),     QStringLiteral("cdzonctm"),      QStringLiteral("nrsetcen"),
    QStringLiteral("coo_x"),        QStringLiteral("coo_y"),         QStringLiteral("Tipo"),
    QStringLiteral("Status"),       QStringLiteral("InseridoPor"),   QStringLiteral("InseridoEm"),
    QStringLiteral("modificadoPor"), QStringLiteral("modificadoEm"), QStringLiteral("id_Qe701008_Tipo"),
    QStringLiteral("id_qe701008_Status"), QStringLiteral("id_qe701008_ciclo_vida_quadra"),
};

// The blocks with the names of their type, status and cycle.
QString selectComNomes()
{
    // The left joins keep a block whose type, status or cycle is null or unknown; its name just
    // comes back null. The closing "where 1=1" lets callers append " and ..." conditions without
    // asking whether theirs is the first.
    return QStringLiteral(" select a.nridedis, a.nrideaab, a.nrsetctm, a.cdquactm, "
                          " a.cdzonctm, a.nrsetcen, a.coo_x, a.coo_y, b.nome as tipo,  "
                          " c.nome as status, d.nome as ciclo  from qe701008 a "
                          " left join qe701008_tipo b on (a.id_Qe701008_Tipo = b.id_qe701008_tipo) "
                          " left join qe701008_Status c on (a.id_qe701008_Status = c.id_qe701008_Status) "
                          " left join qe701008_ciclo_vida_quadra d on "
                          "(a.id_qe701008_ciclo_vida_quadra = d.id_qe701008_ciclo_vida_quadra) "
                          " where 1=1 ");
}

bool todos(const QString &item)
{
    return item.trimmed().isEmpty() || item == QLatin1String("Todos");
}

} // namespace

// ------------------------------------------------------------- the work

QString quadras::sqlAtualizar(QVariantMap *binds)
{
    // A central user gets all blocks. Any other user gets a where on the district from the
    // session, and its value goes into *binds as "d", so the text and the map must be passed to
    // open together and binds must not be null.
    QString sql = QStringLiteral(" select * from qe701008 ");
    if (!usuarioCentral()) {
        sql += QStringLiteral(" where nridedis = :d");
        binds->insert(QStringLiteral("d"), shell::ctx::nridedis());
    }
    return sql;
}

QString quadras::parametros(const FiltroRelatorio &f)
{
    QString text = QStringLiteral("Parametros:");
    for (const QString &item : {f.distrito, f.area, f.tipo, f.status, f.ciclo})
        if (!todos(item))
            text += QLatin1Char('/') + item;
    return text;
}

std::unique_ptr<report::Report> quadras::relatorio(const QSqlDatabase &db, const FiltroRelatorio &f)
{
    using namespace report;
    // The statement and its binds grow together, one pair for each filter in force, and are handed
    // over to the report as a function that runs them.
    QString sql = selectComNomes();
    QVariantMap binds;
    // Takes the code off the front of a "code - name" entry; chars is the width reserved for it.
    // "1000 - D. S. QUINELO" with 4 gives 1000, and an entry starting "3 - " with 2 gives "3 ",
    // trimmed to 3. The value is bound as a number and never pasted into the SQL.
    const auto add = [&](const QString &item, int chars, const char *condition, const char *name) {
        if (todos(item))
            return;
        sql += QString::fromLatin1(condition);
        binds.insert(QString::fromLatin1(name), item.left(chars).trimmed().toInt());
    };
    add(f.distrito, 4, " and a.nridedis = :dis", "dis");
    add(f.area, 4, " and a.nrideaab = :area", "area");
    // These three conditions test the joined tables, not the block. Once one is set, blocks
    // without a match there drop out of the report, although the joins are left joins.
    add(f.tipo, 2, " and b.id_qe701008_tipo = :tipo", "tipo");
    add(f.status, 2, " and c.id_qe701008_Status = :status", "status");
    add(f.ciclo, 2, " and d.id_qe701008_ciclo_vida_quadra = :ciclo", "ciclo");
    // The sort follows the nesting of the groups below, district and then area, so that the rows
    // of one group come one after another. Changing it would split the groups and their totals.
    sql += QStringLiteral(" order by a.nridedis, a.nrideaab, a.cdquactm");

    auto rep = std::make_unique<Report>(QStringLiteral("Reação de quadras cadastradas"));
    rep->setTitle(QStringLiteral("Reação de quadras cadastradas"));
    rep->setNow(db::serverNow(db));
    Band &head = rep->band(BandKind::PageHeader, 24);
    head.label({0, 0, 120, 6}, QStringLiteral("Sistema Murva - MURva")).bold().size(12);
    head.label({0, 7, 120, 6}, QStringLiteral("Reação de quadras cadastradas")).bold();
    head.system(SystemKind::Date, {150, 0, 40, 5}).right();
    head.label({0, 14, 190, 5}, parametros(f), QStringLiteral("qrlParametros"));
    head.line({0, 20, rep->contentWidth(), 0.2});
    // Title, source column, left edge and width. The area header and the detail band both read
    // this list, which keeps each title above its values. A gap of 1 is left between columns, and
    // the last one ends at 162 + 28 = 190, the same right edge as the parameters line.
    const QList<std::tuple<const char *, const char *, double, double>> cols = {
        {"Quadra", "cdquactm", 0, 18},   {"Setor CTM", "nrsetctm", 19, 18}, {"Zona CTM", "cdzonctm", 38, 30},
        {"Tipo", "tipo", 69, 30},        {"Status", "status", 100, 30},     {"Ciclo", "ciclo", 131, 30},
        {"Setor cens.", "nrsetcen", 162, 28},
    };
    // The district is the outer group and the area the inner one, so they are added in that order.
    // Each footer carries a count as its total.
    Group &dis = rep->group(QStringLiteral("grpDistrito"), QStringLiteral("nridedis"));
    dis.header.setHeight(7);
    dis.header.label({0, 1, 20, 5}, QStringLiteral("Distrito:")).bold();
    dis.header.field({21, 1, 30, 5}, QStringLiteral("nridedis")).bold();
    dis.footer.setHeight(7);
    dis.footer.label({0, 1, 40, 5}, QStringLiteral("Total distrito:")).bold();
    dis.footer.aggregate({41, 1, 20, 5}, AggregateKind::Count);
    Group &area = rep->group(QStringLiteral("grpArea"), QStringLiteral("nrideaab"));
    // The area header is taller than the district's because it also holds the column titles,
    // placed at height 6 below the area code.
    area.header.setHeight(12);
    area.header.label({4, 0, 20, 5}, QStringLiteral("Área:"));
    area.header.field({25, 0, 30, 5}, QStringLiteral("nrideaab"));
    for (const auto &[title, column, x, w] : cols)
        area.header.label({x, 6, w, 5}, QString::fromUtf8(title)).bold();
    area.footer.setHeight(6);
    area.footer.label({4, 0, 40, 5}, QStringLiteral("Total área:"));
    area.footer.aggregate({45, 0, 20, 5}, AggregateKind::Count);
    Band &det = rep->band(BandKind::Detail, 5);
    for (const auto &[title, column, x, w] : cols)
        det.field({x, 0, w, 5}, QString::fromLatin1(column));
    rep->band(BandKind::PageFooter, 6).system(SystemKind::PageNumber, {160, 0, 30, 5}, QStringLiteral("Pag.:"));
    // Captures by value because the report outlives this function: references to sql and binds
    // would dangle by the time the returned report is used.
    rep->setData([db, sql, binds] {
        db::Query q(db, sql);
        q.bind(binds).exec();
        return Rows::fromQuery(q.raw());
    });
    return rep;
}

qint64 quadras::exportar(const QSqlDatabase &db, const QString &typedPath)
{
    // Field types and widths come from the declaration of qe701008, while the rows come from the
    // joined query without added conditions. So all blocks are exported, whatever the register is
    // showing at the time.
    const files::TableFields declared = files::tableFields(db, QStringLiteral("qe701008"));
    db::Query q(db, selectComNomes());
    q.exec();
    files::QueryRowSource rows(q.raw());
    rows.useTableFields(declared);
    // These three carry names from the joined tables, not the block's own values, so their type
    // and width are set by hand. This has to follow useTableFields, to have the last word on them.
    rows.setField(QStringLiteral("tipo"), 'C', 100);
    rows.setField(QStringLiteral("status"), 'C', 50);
    rows.setField(QStringLiteral("ciclo"), 'C', 100);
    return files::writeDbf(files::withDbfExtension(typedPath), rows);
}

// ------------------------------------------------------------ dataset

QuadraDataset::QuadraDataset(QObject *parent) : CachedDataset(QStringLiteral("qe701008"), QStringLiteral("nridedis"), kColunas, parent)
{
    // District, area and block code together identify a block. Alterar locks the same three
    // fields, and the search dialog reopens the register by them.
    setKeyColumns({QStringLiteral("nridedis"), QStringLiteral("nrideaab"), QStringLiteral("cdquactm")});
    // Columns starting with "Cal" do not exist in the table: data computes their text. A new one
    // needs a branch in nomeCalculado and an entry in the sort map of ordenarPor.
    setGridColumns({{QStringLiteral("CalNomeDistrito"), QStringLiteral("Distrito:")},
                    {QStringLiteral("nrideaab"), QStringLiteral("Área abrang.")},
                    {QStringLiteral("nrsetctm"), QStringLiteral("Nº setor CTM")},
                    {QStringLiteral("cdquactm"), QStringLiteral("Quadra CTM")},
                    {QStringLiteral("nrsetcen"), QStringLiteral("Nº setor censitário:")},
                    {QStringLiteral("CalNomeTipo"), QStringLiteral("Tipo")},
                    {QStringLiteral("CalNomeStatus"), QStringLiteral("Status")},
                    {QStringLiteral("CalNomeCiclo"), QStringLiteral("Ciclo:")},
                    {QStringLiteral("coo_x"), QStringLiteral("coo_x")},
                    {QStringLiteral("coo_y"), QStringLiteral("coo_y")}});
}

void QuadraDataset::carregarNomes(const QSqlDatabase &db)
{
    // Fills one map from code to name, both trimmed, since nomeCalculado looks up trimmed text.
    // Clearing first removes codes that are gone from the table; if a code comes twice, the row
    // read last wins. If a query throws, the maps after it are not loaded.
    const auto load = [&db](QHash<QString, QString> &map, const QString &sql) {
        map.clear();
        db::Query q(db, sql);
        q.exec();
        while (q.next())
            map.insert(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    };
    load(m_distritos, QStringLiteral("select codLMV, Descricao from distrito"));
    load(m_tipos, QStringLiteral("select id_qe701008_tipo, nome from qe701008_tipo"));
    load(m_status, QStringLiteral("select id_qe701008_Status, nome from qe701008_Status"));
    load(m_ciclos, QStringLiteral("select id_qe701008_ciclo_vida_quadra, Nome from qe701008_ciclo_vida_quadra"));
}

QString QuadraDataset::nomeCalculado(int row, const QString &column) const
{
    // A null code and a code missing from the map both give an empty text, so the grid cell stays
    // blank instead of showing a bare number.
    const auto name = [&](const QHash<QString, QString> &map, const char *key) {
        const QVariant v = rowValue(row, QString::fromLatin1(key));
        return v.isNull() ? QString() : map.value(v.toString().trimmed());
    };
    if (column == QLatin1String("CalNomeDistrito")) {
        // codLMV is text ("1000"); the block holds the number.
        const QVariant v = rowValue(row, QStringLiteral("nridedis"));
        if (v.isNull())
            return {};
        const QString code = v.toString().trimmed();
        // Tries the code as it stands, then padded with zeros to four places. 1000 is found at
        // once, while the number 0 becomes "0", which misses, and then "0000".
        return m_distritos.value(code, m_distritos.value(code.rightJustified(4, QLatin1Char('0'))));
    }
    if (column == QLatin1String("CalNomeTipo"))
        return name(m_tipos, "id_Qe701008_Tipo");
    if (column == QLatin1String("CalNomeStatus"))
        return name(m_status, "id_qe701008_Status");
    if (column == QLatin1String("CalNomeCiclo"))
        return name(m_ciclos, "id_qe701008_ciclo_vida_quadra");
    return {};
}

QVariant QuadraDataset::data(const QModelIndex &index, int role) const
{
    // Only the display text of the "Cal" columns is made here. Other roles, such as alignment or
    // colour, and the stored columns go to the base class.
    const QString column = gridColumn(index.column());
    if (index.isValid() && role == Qt::DisplayRole && column.startsWith(QLatin1String("Cal")))
        return nomeCalculado(index.row(), column);
    return CachedDataset::data(index, role);
}

// ------------------------------------------------------------- screen

TfrmCadastroQuadra::TfrmCadastroQuadra(QWidget *parent)
    : TfrmRegistroBase(new QuadraDataset, parent), m_quadras(static_cast<QuadraDataset *>(dataset()))
{
    setObjectName(QStringLiteral("frmCadastroQuadra"));
    setWindowTitle(QStringLiteral("003 - Cadastro de quadra"));
    setProperty("Tag", 3);
    actNovo = addToolAction(QStringLiteral("actNovo"), QStringLiteral("Novo"), [this] { Novo(); });
    actAlterar = addToolAction(QStringLiteral("actAlterar"), QStringLiteral("Alterar"), [this] { Alterar(); });
    actAtualizar = addToolAction(QStringLiteral("actAtualizar"), QStringLiteral("Atualizar"), [this] { Atualizar(); });
    actGravar = addToolAction(QStringLiteral("actGravar"), QStringLiteral("Gravar"), [this] { Gravar(); });
    actCancelar = addToolAction(QStringLiteral("actCancelar"), QStringLiteral("Cancelar"), [this] { Cancelar(); });
    actExcluir = addToolAction(QStringLiteral("actExcluir"), QStringLiteral("Excluir"), [] {});
    actExcluir->setVisible(false);
    actPrimeiro = addToolAction(QStringLiteral("actPrimeiro"), QStringLiteral("|<"), [this] { dataset()->first(); });
    actAnterior = addToolAction(QStringLiteral("actAnterior"), QStringLiteral("<"), [this] { dataset()->prior(); });
    actProximo = addToolAction(QStringLiteral("actProximo"), QStringLiteral(">"), [this] { dataset()->nextRow(); });
    actUltimo = addToolAction(QStringLiteral("actUltimo"), QStringLiteral(">|"), [this] { dataset()->last(); });
    actImprimir = addToolAction(QStringLiteral("actImprimir"), QStringLiteral("Imprimir..."), [this] { Imprimir(); });
    actPesquisar = addToolAction(QStringLiteral("actPesquisar"), QStringLiteral("Pesquisar"), [this] { Pesquisar(); });
    actExportar = addToolAction(QStringLiteral("actExportar"), QStringLiteral("Exportar..."), [this] { Exportar(); });
    actSair = addToolAction(QStringLiteral("actSair"), QStringLiteral("Sair"), [this] { close(); });
    // The list goes by position: the two nulls hold their places so that actCancelar and actGravar
    // land in the fifth and sixth.
    shell::bindDataActions(*dataset(), {actNovo, actAlterar, nullptr, nullptr, actCancelar, actGravar});

    auto *grid = new QGridLayout;
    dblDistrito = lista(tabPrincipal, "dblDistrito");
    dbeArea = campoNumero(tabPrincipal, "dbeArea", 4);
    dblArea = lista(tabPrincipal, "dblArea");
    dbeSetorCTM = campoNumero(tabPrincipal, "dbeSetorCTM", 2);
    dbeQuadra = campoTexto(tabPrincipal, "dbeQuadra", 6);
    dbeSetorCen = campoTexto(tabPrincipal, "dbeSetorCen", 15);
    dbeCooX = campoTexto(tabPrincipal, "dbeCooX", 20);
    dbeCooY = campoTexto(tabPrincipal, "dbeCooY", 20);
    dblTipo = lista(tabPrincipal, "dblTipo");
    dblStatus = lista(tabPrincipal, "dblStatus");
    dblCiclo = lista(tabPrincipal, "dblCiclo");
    const QList<QPair<const char *, QWidget *>> rows = {
        {"Distrito:", dblDistrito},  {"Área abrangência:", dbeArea}, {"", dblArea},
        {"Setor CTM:", dbeSetorCTM}, {"Quadra:", dbeQuadra},        {"Setor censitário:", dbeSetorCen},
        {"Coord. X:", dbeCooX},      {"Coord. Y:", dbeCooY},        {"Tipo:", dblTipo},
        {"Status:", dblStatus},      {"Ciclo:", dblCiclo},
    };
    // Six rows to a block of two columns, label and then field. Entry 7, "Coord. Y:", goes to row
    // 7 % 6 = 1, with its label in column (7 / 6) * 2 = 2 and its field in column 3.
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(rows.at(i).first), tabPrincipal), i % 6, (i / 6) * 2);
        grid->addWidget(rows.at(i).second, i % 6, (i / 6) * 2 + 1);
    }
    auto *layout = new QVBoxLayout(tabPrincipal);
    layout->addLayout(grid);
    dbgQuadra = gradeSomenteLeitura(tabPrincipal, QStringLiteral("dbgQuadra"), dataset());
    layout->addWidget(dbgQuadra, 1);

    // dblArea is left out on purpose of the binding: dbeArea holds the stored area code, and the
    // list only mirrors it through the handlers below.
    bindField(dblDistrito, QStringLiteral("nridedis"));
    bindField(dbeArea, QStringLiteral("nrideaab"));
    bindField(dbeSetorCTM, QStringLiteral("nrsetctm"));
    bindField(dbeQuadra, QStringLiteral("cdquactm"));
    bindField(dbeSetorCen, QStringLiteral("nrsetcen"));
    bindField(dbeCooX, QStringLiteral("coo_x"));
    bindField(dbeCooY, QStringLiteral("coo_y"));
    bindField(dblTipo, QStringLiteral("id_Qe701008_Tipo"));
    bindField(dblStatus, QStringLiteral("id_qe701008_Status"));
    bindField(dblCiclo, QStringLiteral("id_qe701008_ciclo_vida_quadra"));

    // The area list follows the district, and the block takes its code, as
    // each field is left.
    ui::onExit(dblDistrito, [this] { distritoSaida(); });
    ui::onExit(dbeQuadra, [this] { quadraSaida(); });
    // Keeps the area list in step when another row becomes current. A code that is not in the list
    // gives index -1, which shows the list as unselected and leaves dbeArea alone.
    connect(dataset(), &shell::CachedDataset::currentChanged, this, [this] {
        dblArea->setCurrentIndex(dblArea->findData(dbeArea->text().trimmed()));
    });
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so this
    // handler and the ones that set the index from dbeArea do not set each other off.
    connect(dblArea, &QComboBox::activated, this, [this] { dbeArea->setText(dblArea->currentData().toString()); });
    connect(dbeArea, &QLineEdit::editingFinished, this, [this] {
        dblArea->setCurrentIndex(dblArea->findData(dbeArea->text().trimmed()));
    });
    // The grid's current row drives the dataset's, which the fields and Alterar work on. An
    // invalid index, as after the model is reset, is passed over.
    connect(dbgQuadra->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    dataset()->setCurrentRow(current.row());
            });
    connect(dbgQuadra->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmCadastroQuadra::ordenarPor);
    // Held as a replaceable function so that the path can come from somewhere other than the save
    // dialog. Exportar treats an unset function like a cancelled dialog.
    escolherArquivo = [this] {
        return ui::chooseSaveFile(this, QStringLiteral("SaveDialog1"));
    };
    resize(900, 560);
}

void TfrmCadastroQuadra::onFirstShow()
{
    // This screen's caption names no user.
    setWindowTitle(QStringLiteral("003 - Cadastro de quadra"));
    const QSqlDatabase db = shell::shellDb();
    // One try covers all the lists: the first failure shows its message and skips the rest, yet
    // the empty dataset below is still opened.
    try {
        preencherDistritos(dblDistrito, db, !usuarioCentral());
        const QString nome = QStringLiteral("nome");
        // The lists for entry leave out rows marked INATIVO; coalesce keeps those whose mark is
        // null. carregarNomes has no such condition, so a block that still carries a retired type
        // keeps its name in the grid.
        shell::preencheLista(dblTipo, db,
                             QStringLiteral("select id_qe701008_tipo, nome from qe701008_tipo "
                                            "where coalesce(Ind_Status, '') <> 'INATIVO' order by nome"),
                             {}, QStringLiteral("id_qe701008_tipo"), nome);
        shell::preencheLista(dblStatus, db,
                             QStringLiteral("select id_qe701008_Status, nome from qe701008_Status "
                                            "where coalesce(Ind_Status, '') <> 'INATIVO' order by nome"),
                             {}, QStringLiteral("id_qe701008_Status"), nome);
        shell::preencheLista(dblCiclo, db,
                             QStringLiteral("select id_qe701008_ciclo_vida_quadra, Nome from "
                                            "qe701008_ciclo_vida_quadra where coalesce(Status, '') <> "
                                            "'INATIVO' order by Nome"),
                             {}, QStringLiteral("id_qe701008_ciclo_vida_quadra"), nome);
        m_quadras->carregarNomes(db);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // The condition is never true, so the dataset opens with its columns but no rows. Blocks
    // appear after Atualizar or a search.
    openSql(QStringLiteral(" select * from qe701008  where 1=2"));
}

void TfrmCadastroQuadra::distritoSaida()
{
    // Refills the area list for the district now selected. Alterar calls it as well, because there
    // the district comes from the row and the user has not left the field.
    try {
        preencherAreas(dblArea, shell::shellDb(), dblDistrito->currentData());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmCadastroQuadra::quadraSaida()
{
    // Formats only a code being typed: not outside an edit, not the locked key of a stored block,
    // and not an empty field, which must stay empty for the check in Gravar to catch it.
    if (!dataset()->isEditing() || dbeQuadra->isReadOnly() || dbeQuadra->text().trimmed().isEmpty())
        return;
    dbeQuadra->setText(FormataQuadraCadastro(dbeQuadra->text()));
}

void TfrmCadastroQuadra::chavesSomenteLeitura(bool on)
{
    // A stored block keeps its key: district, area and block are read-only
    // while it is changed.
    dbeQuadra->setReadOnly(on);
    // Read-only alone would still let the cursor in, so the field also refuses focus and turns
    // grey. The empty style sheet gives back its normal look.
    dbeQuadra->setFocusPolicy(on ? Qt::NoFocus : Qt::StrongFocus);
    dbeQuadra->setStyleSheet(on ? QStringLiteral("background-color: #d4d0c8;") : QString());
    // Passing false does not open these by itself; the dataset must also be editing. After Novo
    // the district and area become usable, while after Cancelar the same call leaves them locked.
    dblDistrito->setEnabled(!on && dataset()->isEditing());
    dbeArea->setReadOnly(on || !dataset()->isEditing());
    dblArea->setEnabled(!on && dataset()->isEditing());
    if (!on)
        dbeArea->setReadOnly(!dataset()->isEditing());
}

void TfrmCadastroQuadra::Atualizar()
{
    // Any pending edit is dropped without a question before the blocks are read again. The
    // controls are reset even when the read fails.
    dataset()->cancel();
    QVariantMap binds;
    const QString sql = quadras::sqlAtualizar(&binds);
    try {
        dataset()->open(sql, binds);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    chavesSomenteLeitura(false);
}

void TfrmCadastroQuadra::Novo()
{
    // The set is emptied first, so the new block is its only row. If that open fails, nothing is
    // appended and the key fields stay as they were.
    dataset()->cancel();
    if (!openSql(QStringLiteral(" select * from qe701008  where 1=2")))
        return;
    dataset()->append();
    // Must follow append: it opens the district and area only when the dataset is already editing.
    // setFocus then needs the district enabled, as a disabled control takes no focus.
    chavesSomenteLeitura(false);
    dblDistrito->setFocus();
}

void TfrmCadastroQuadra::Alterar()
{
    if (dataset()->isEmpty())
        return;
    dataset()->edit();
    chavesSomenteLeitura(true);
    // The area list has to hold the areas of this row's district before loadFields puts the row's
    // values back into the controls.
    distritoSaida();
    loadFields();
}

void TfrmCadastroQuadra::Cancelar()
{
    // Cancelling comes first so that the next call sees an idle dataset and locks the district and
    // area again.
    dataset()->cancel();
    chavesSomenteLeitura(false);
}

void TfrmCadastroQuadra::Gravar()
{
    shell::CachedDataset *ds = dataset();
    if (!ds->isEditing())
        return;
    // A toolbar action can run while the cursor is still in the block field, so its exit handler
    // may not have run. Formatting here makes sure storeFields takes the formatted code.
    quadraSaida();
    if (!storeFields())
        return;
    // A field counts as filled when either the dataset or its control has text that is not blank.
    // Null values turn into empty text and so fall through to the control.
    const auto present = [ds](const char *column, QWidget *control) {
        if (!ds->value(QString::fromLatin1(column)).toString().trimmed().isEmpty())
            return true;
        if (auto *e = qobject_cast<QLineEdit *>(control))
            return !e->text().trimmed().isEmpty();
        if (auto *c = qobject_cast<QComboBox *>(control))
            return !c->currentText().trimmed().isEmpty();
        return false;
    };
    // The order here is the order in which gaps are reported: checking stops at the first one,
    // shows its message and puts the cursor there. The coordinates are not listed and may stay
    // empty.
    const QList<std::tuple<const char *, QWidget *, const char *>> checks = {
        {"nridedis", dblDistrito, "Falta selecionar o distrito!"},
        {"nrideaab", dbeArea, "Falta selecionar área de abrangência!"},
        {"nrsetctm", dbeSetorCTM, "Falta digitar o número do setor CTM!"},
        {"nrsetcen", dbeSetorCen, "Falta digitar o número do setor censitário!"},
        {"cdquactm", dbeQuadra, "Falta digitar o número da quadra!"},
        {"id_Qe701008_Tipo", dblTipo, "Falta selecionar o tipo!"},
        {"id_qe701008_Status", dblStatus, "Falta selecionar o status!"},
        {"id_qe701008_ciclo_vida_quadra", dblCiclo, "Falta selecionar o ciclo!"},
    };
    for (const auto &[column, control, message] : checks) {
        if (!present(column, control)) {
            ui::dialogs().warning(QString::fromUtf8(message), {}, this);
            control->setFocus();
            return;
        }
    }
    // The stamp uses the server's clock, not the workstation's. It is read before any stamp is
    // set, so a failure here leaves those columns untouched.
    QDateTime agora;
    try {
        agora = db::serverNow(shell::shellDb());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // An insert writes only the Inserido pair and a change only the modificado pair, so the record
    // of who created the block survives later edits. cdzonctm has no field on this screen and gets
    // a fixed text on insert only.
    if (ds->state() == shell::CachedDataset::Insert) {
        ds->setValue(QStringLiteral("InseridoEm"), agora);
        ds->setValue(QStringLiteral("cdzonctm"), QStringLiteral("Campo não usado."));
        ds->setValue(QStringLiteral("InseridoPor"), shell::ctx::cdauxsan());
    } else {
        ds->setValue(QStringLiteral("modificadoEm"), agora);
        ds->setValue(QStringLiteral("modificadoPor"), shell::ctx::cdauxsan());
    }
    // When gravar reports failure, the key lock stays as it was and no success message follows, so
    // the user can go on from the same state.
    if (!gravar(*ds, this))
        return;
    chavesSomenteLeitura(false);
    ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!"), {}, this);
}

void TfrmCadastroQuadra::ordenarPor(int section)
{
    // Calculated columns cannot be named in an order by, so a click on one sorts by the stored
    // code: "Tipo" orders by type number, not by the name shown. Columns not listed here sort by
    // themselves.
    static const QHash<QString, QString> byKey = {
        {QStringLiteral("CalNomeDistrito"), QStringLiteral("nridedis")},
        {QStringLiteral("CalNomeTipo"), QStringLiteral("id_Qe701008_Tipo")},
        {QStringLiteral("CalNomeStatus"), QStringLiteral("id_qe701008_Status")},
        {QStringLiteral("CalNomeCiclo"), QStringLiteral("id_qe701008_ciclo_vida_quadra")},
    };
    const QString column = dataset()->gridColumn(section);
    // Sorting reopens the dataset, so it is refused while an edit is pending or nothing is open.
    if (dataset()->isEditing() || !dataset()->isOpen())
        return;
    // Every column back on the window's colour, the clicked one on info.
    ui::paintClickedColumn(dbgQuadra, section, QPalette::ToolTipBase);
    try {
        dataset()->reopenOrderedBy(byKey.value(column, column));
    } catch (const db::DbError &e) {
        // After a failed sort the register falls back to the empty set before the message is
        // shown, and the user has to load the blocks again.
        openSql(QStringLiteral(" select * from qe701008  where 1=2"));
        ui::showDbError(e, this, QStringLiteral("Não foi possível ordenar por este campo."));
    }
}

void TfrmCadastroQuadra::Pesquisar()
{
    // Nothing is read back from the dialog: its OK method has already reopened this register's
    // dataset by the time execModal returns.
    TfrmCadastroQuadra_Localizar form(this);
    ui::execModal(form);
}

void TfrmCadastroQuadra::Imprimir()
{
    Tfrmqe701008_Sel_Quadra form(this);
    ui::execModal(form);
}

void TfrmCadastroQuadra::Exportar()
{
    const QString path = escolherArquivo ? escolherArquivo() : QString();
    // Nothing chosen, nothing written, nothing said.
    if (path.trimmed().isEmpty())
        return;
    try {
        quadras::exportar(shell::shellDb(), path);
    } catch (const db::DbError &e) {
        // Database errors go through showDbError along with the fixed text; other exceptions show
        // that text alone. Both branches return, so the closing message appears only after the
        // export has finished.
        ui::showDbError(e, this, kErroExportar);
        return;
    } catch (const std::exception &) {
        ui::dialogs().error(kErroExportar, {}, this);
        return;
    }
    ui::dialogs().information(QStringLiteral("Exportação concluída."), {}, this);
}

void TfrmCadastroQuadra::closeEvent(QCloseEvent *event)
{
    // Only Yes gives up a pending edit; any other answer keeps both the window and the edit.
    // actSair goes through close and so meets the same question.
    if (dataset()->isEditing()) {
        if (ui::dialogs().confirm(QStringLiteral("Uma operação de Inserção/Alteração esta pendente, deseja fechar esta "
                                                 "janela assim mesmo e cancelar a operação pendente?"))
            != ui::Yes) {
            event->ignore();
            return;
        }
        // The edit is cancelled before the base class handles the close, so that it finds nothing
        // pending.
        dataset()->cancel();
    }
    TfrmRegistroBase::closeEvent(event);
}

// ------------------------------------------------------------- search

TfrmCadastroQuadra_Localizar::TfrmCadastroQuadra_Localizar(TfrmCadastroQuadra *registro)
    : QDialog(registro), m_registro(registro)
{
    setObjectName(QStringLiteral("frmCadastroQuadra_Localizar"));
    setWindowTitle(QStringLiteral("Localizar quadra."));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    cbbSelecao = lista(this, "cbbSelecao");
    // Localizar goes by position: index 0 searches by block and anything else by sector.
    // Reordering the entries would swap the searches.
    cbbSelecao->addItems({QStringLiteral("Nº quadra"), QStringLiteral("Setor CTM")});
    edtTexto = campoTexto(this, "edtTexto", 15);
    btnLocalizar = botao(this, "btnLocalizar", QStringLiteral("&Localizar"));
    top->addWidget(cbbSelecao);
    top->addWidget(edtTexto, 1);
    top->addWidget(btnLocalizar);
    layout->addLayout(top);
    qryLocalizar = new GridQuery(this);
    qryLocalizar->setGridColumns({{QStringLiteral("nridedis"), QStringLiteral("Distrito")},
                                  {QStringLiteral("nrideaab"), QStringLiteral("Área")},
                                  {QStringLiteral("nrsetctm"), QStringLiteral("Setor CTM")},
                                  {QStringLiteral("cdquactm"), QStringLiteral("Quadra")},
                                  {QStringLiteral("nrsetcen"), QStringLiteral("Setor cens.")},
                                  {QStringLiteral("tipo"), QStringLiteral("Tipo")},
                                  {QStringLiteral("status"), QStringLiteral("Status")},
                                  {QStringLiteral("ciclo"), QStringLiteral("Ciclo")}});
    dbgQuadra = gradeSomenteLeitura(this, QStringLiteral("dbgQuadra"), qryLocalizar);
    layout->addWidget(dbgQuadra, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = botao(this, "btnOK", QStringLiteral("&OK"));
    btnCancelar = botao(this, "btnCancelar", QStringLiteral("&Cancelar"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancelar);
    layout->addLayout(buttons);
    connect(btnLocalizar, &QPushButton::clicked, this, &TfrmCadastroQuadra_Localizar::Localizar);
    connect(btnOK, &QPushButton::clicked, this, &TfrmCadastroQuadra_Localizar::OK);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(dbgQuadra, &QTableView::doubleClicked, this, &TfrmCadastroQuadra_Localizar::OK);
    // OK reads the current row from qryLocalizar, not from the grid, so the selection has to be
    // copied there. A double click makes its row current first and then acts as OK.
    connect(dbgQuadra->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    qryLocalizar->setCurrentRow(current.row());
            });
    resize(700, 400);
}

void TfrmCadastroQuadra_Localizar::Localizar()
{
    const bool porQuadra = cbbSelecao->currentIndex() == 0;
    // The typed block code gets the same formatting as in the register, so that it can match codes
    // stored that way. The formatted text is also shown in the field.
    if (porQuadra && !edtTexto->text().trimmed().isEmpty())
        edtTexto->setText(FormataQuadraCadastro(edtTexto->text()));
    const QString texto = edtTexto->text().trimmed();
    QString sql = selectComNomes();
    QVariantMap binds;
    if (porQuadra) {
        sql += QStringLiteral(" and a.cdquactm = :t");
        binds.insert(QStringLiteral("t"), texto);
    } else {
        sql += QStringLiteral(" and a.nrsetctm = :t");
        bool ok = false;
        const int n = texto.toInt(&ok);
        // The sector is compared as a number. Blank or non-numeric text such as "abc" is bound as
        // -1, which keeps the statement valid instead of sending text to a numeric comparison.
        binds.insert(QStringLiteral("t"), ok ? QVariant(n) : QVariant(-1));
    }
    try {
        qryLocalizar->open(shell::shellDb(), sql, {}, binds);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmCadastroQuadra_Localizar::OK()
{
    const int row = qryLocalizar->currentRow();
    // With no row selected the dialog just closes and the register keeps its rows and any pending
    // edit. With one, the edit is dropped and the register is reopened on the full key, so it
    // shows that block alone.
    if (row >= 0) {
        m_registro->dataset()->cancel();
        try {
            m_registro->dataset()->open(QStringLiteral(" select * from qe701008  where nridedis = :d "
                                                       " and nrideaab = :a  and cdquactm = :q"),
                                        {{QStringLiteral("d"), qryLocalizar->value(row, QStringLiteral("nridedis"))},
                                         {QStringLiteral("a"), qryLocalizar->value(row, QStringLiteral("nrideaab"))},
                                         {QStringLiteral("q"), qryLocalizar->value(row, QStringLiteral("cdquactm"))}});
        } catch (const db::DbError &e) {
            ui::showDbError(e, this);
        }
    }
    accept();
}

// ------------------------------------------------------------- report

Tfrmqe701008_Sel_Quadra::Tfrmqe701008_Sel_Quadra(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmqe701008_Sel_Quadra"));
    setWindowTitle(QStringLiteral("Configuração..."));
    auto *form = new QFormLayout(this);
    cbxDistrito = lista(this, "cbxDistrito");
    cbxDistrito->addItems({QStringLiteral("Todos"), QStringLiteral("1000 - D. S. QUINELO"),
                           QStringLiteral("2000 - D. S. VALDOREL"), QStringLiteral("3000 - D. S. LESTE"),
                           QStringLiteral("4000 - D. S. NORDESTE"), QStringLiteral("5000 - D. S. NOROESTE"),
                           QStringLiteral("6000 - D. S. NORTE"), QStringLiteral("7000 - D. S. OESTE"),
                           QStringLiteral("8000 - D. S. LIRANDEL"), QStringLiteral("9000 - D. S. CAMPO DURIEL"),
                           QStringLiteral("0000 - DEDER / CCZ / TAVIR")});
    cbxArea = lista(this, "cbxArea");
    cbxTipo = lista(this, "cbxTipo");
    cbxStatus = lista(this, "cbxStatus");
    cbxCiclo = lista(this, "cbxCiclo");
    for (QComboBox *c : {cbxArea, cbxTipo, cbxStatus, cbxCiclo})
        c->addItem(QStringLiteral("Todos"));
    form->addRow(QStringLiteral("Distrito:"), cbxDistrito);
    form->addRow(QStringLiteral("Área:"), cbxArea);
    form->addRow(QStringLiteral("Tipo:"), cbxTipo);
    form->addRow(QStringLiteral("Status:"), cbxStatus);
    form->addRow(QStringLiteral("Ciclo:"), cbxCiclo);
    auto *buttons = new QHBoxLayout;
    btnVisualizar = botao(this, "btnVisualizar", QStringLiteral("Visualozar impresão..."));
    btnFechar = botao(this, "btnFechar", QStringLiteral("&Fechar"));
    buttons->addWidget(btnVisualizar);
    buttons->addWidget(btnFechar);
    form->addRow(buttons);
    ui::onExit(cbxDistrito, [this] { distritoSaida(); });
    connect(btnVisualizar, &QPushButton::clicked, this, &Tfrmqe701008_Sel_Quadra::Visualizar);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmqe701008_Sel_Quadra::distritoSaida()
{
    const QSqlDatabase db = shell::shellDb();
    // "Todos", then each row as "code - name".
    const auto fill = [&db](QComboBox *box, const QString &sql, const QVariantMap &binds, const QString &codigo,
                            const QString &nome) {
        shell::preencheLista(box, db, sql, binds, codigo, nome,
                             shell::OpcoesLista().comPrimeiraEntrada(QStringLiteral("Todos")).comCodigo(codigo));
    };
    const QString nome = QStringLiteral("nome");
    try {
        // Without a district the areas of all districts are offered, sorted by district first.
        // With "2000 - D. S. VALDOREL" the first four characters give 2000, and only its areas are
        // listed.
        const QString d = cbxDistrito->currentText();
        if (todos(d))
            fill(cbxArea, QStringLiteral("select nrideaab, dsideaab from qe701030 order by nridedis, nrideaab"), {},
                 QStringLiteral("nrideaab"), QStringLiteral("dsideaab"));
        else
            fill(cbxArea, QStringLiteral("select nrideaab, dsideaab from qe701030 where nridedis = :d order by nrideaab"),
                 {{QStringLiteral("d"), d.left(4).toInt()}}, QStringLiteral("nrideaab"), QStringLiteral("dsideaab"));
        // These three do not depend on the district but are filled on the same occasion. Unlike
        // the register's lists they include INATIVO rows, so blocks that still carry a retired
        // type or status can be picked out.
        fill(cbxTipo, QStringLiteral("select id_qe701008_tipo, nome from qe701008_tipo order by 1"), {},
             QStringLiteral("id_qe701008_tipo"), nome);
        fill(cbxStatus, QStringLiteral("select id_qe701008_Status, nome from qe701008_Status order by 1"), {},
             QStringLiteral("id_qe701008_Status"), nome);
        fill(cbxCiclo,
             QStringLiteral("select id_qe701008_ciclo_vida_quadra, Nome from qe701008_ciclo_vida_quadra order by 1"),
             {},
             QStringLiteral("id_qe701008_ciclo_vida_quadra"), nome);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

quadras::FiltroRelatorio Tfrmqe701008_Sel_Quadra::filtro() const
{
    // Filled by position, so the order must match the fields of FiltroRelatorio: district, area,
    // type, status, cycle. The full texts are passed because the report prints them and also takes
    // the codes from them.
    return {cbxDistrito->currentText(), cbxArea->currentText(), cbxTipo->currentText(), cbxStatus->currentText(),
            cbxCiclo->currentText()};
}

void Tfrmqe701008_Sel_Quadra::Visualizar()
{
    // The preview is inside the try too, since the report gets its rows from a function that runs
    // the query and a database error may come from there.
    try {
        auto rep = quadras::relatorio(shell::shellDb(), filtro());
        rep->preview(this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void abrirCadastroQuadra(QWidget *parent)
{
    auto *form = new TfrmCadastroQuadra(parent);
    // The global points to the form only while it is open, for code that reaches the screen
    // through it. It is cleared before the delete so that it never refers to a destroyed form.
    frmCadastroQuadra = form;
    ui::execModal(*form);
    frmCadastroQuadra = nullptr;
    delete form;
}

} // namespace murva::territory
