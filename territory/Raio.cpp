/*
 * Runs the entry form for the "Raio" records of one inquiry and district, with two small dialogs
 * that serve it. Edits live in the base form's dataset: the address lookups first store the
 * controls into it, then write the found street's columns, then load the controls again, so
 * dataset and screen stay in step. A lookup with several matches lets the user pick a row in a
 * grid that shares its query object with the lookup. Saving checks the required fields, works out
 * the coordinates from street code and house number, writes the record and, for a new one, shows
 * its code.
 */
#include "territory/Raio.h"

#include "platform/system/Formats.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "shell/ComboLists.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "territory/FormataQuadra.h"
#include "territory/PesquisaXY.h"
#include "territory/Registros.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace murva::territory {

namespace {

// The column names of the dataset. The bindField calls and the setValue calls below use these
// spellings, so a renamed column has to change in all of them.
const QStringList kColunas = {
    QStringLiteral("numInca"),  QStringLiteral("numDistrito"), QStringLiteral("CodRaio"),   QStringLiteral("Descricao"),
    QStringLiteral("cep"),      QStringLiteral("tipoLograd"),  QStringLiteral("CodLogr"),   QStringLiteral("seqlograd"),
    QStringLiteral("Logradouro"), QStringLiteral("Numero"),    QStringLiteral("Complemento"), QStringLiteral("nrideaab"),
    QStringLiteral("Bairro"),   QStringLiteral("cooX"),        QStringLiteral("cooY"),      QStringLiteral("numQuart"),
};

// Keeps just the digits, so a masked postal code such as "12345-678" becomes "12345678". An
// unfilled masked field still returns its "-" as text, and this turns it into an empty string that
// the callers can test.
QString digits(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (c.isDigit())
            out += c;
    return out;
}
} // namespace

namespace {
// Shared by the two public lookups below, which differ in the distance limit they pass. The result
// is the x and y pair as the search gives it.
QPair<QVariant, QVariant> coordenadas(const QSqlDatabase &db, const QVariant &codLogr, const QVariant &numero,
                                      int distanciaMaxima)
{
    bool okL = false, okN = false;
    const int logr = codLogr.toString().trimmed().toInt(&okL);
    const int num = numero.toString().trimmed().toInt(&okN);
    // An empty or non-numeric street code or house number gives two invalid variants and no search
    // is run. Gravar stores them as they come, so the record then has no coordinates.
    if (!okL || !okN)
        return {};
    PesquisaXYOptions options;
    // The search runs on the table that tabelaPadrao gives for this database in place of the
    // option's default.
    options.table = tabelaPadrao(db, "LogradouroImovel");
    options.maxDistance = distanciaMaxima;
    const ResultadoPesquisaXY r = pesquisaXY(db, logr, num, options);
    return {r.valCoodX, r.valCoodY};
}
} // namespace

// Uses the default distance limit of PesquisaXYOptions, so a change of that default also changes
// this lookup.
QPair<QVariant, QVariant> coordenadasRaio(const QSqlDatabase &db, const QVariant &codLogr, const QVariant &numero)
{
    return coordenadas(db, codLogr, numero, PesquisaXYOptions().maxDistance);
}

// Passes a distance limit of 0 where coordenadasRaio passes the default. Gravar uses this variant.
QPair<QVariant, QVariant> coordenadasImovel(const QSqlDatabase &db, const QVariant &codLogr, const QVariant &numero)
{
    return coordenadas(db, codLogr, numero, 0);
}

// --------------------------------------------------------------- TfrmRaio

TfrmRaio::TfrmRaio(QWidget *parent)
    : TfrmRegistroInquerito(new shell::CachedDataset(QStringLiteral("Raio"), QStringLiteral("numInca"), kColunas), parent)
{
    setObjectName(QStringLiteral("frmRaio"));
    setWindowTitle(QStringLiteral("018 - Raio Humano"));
    setProperty("Tag", 18);
    // Three columns together identify a record: the code is paired with inquiry and district here,
    // in the list's filter and in Deletar.
    dataset()->setKeyColumns({QStringLiteral("numInca"), QStringLiteral("numDistrito"), QStringLiteral("CodRaio")});
    dataset()->setGridColumns({{QStringLiteral("CodRaio"), QStringLiteral("Código")},
                               {QStringLiteral("cep"), QStringLiteral("CEP")},
                               {QStringLiteral("tipoLograd"), QStringLiteral("Tipo Logr.")},
                               {QStringLiteral("Logradouro"), QStringLiteral("Logradouro")},
                               {QStringLiteral("Numero"), QStringLiteral("Numero")},
                               {QStringLiteral("Complemento"), QStringLiteral("Complemento")},
                               {QStringLiteral("Bairro"), QStringLiteral("Bairro")},
                               {QStringLiteral("CodLogr"), QStringLiteral("Nº Logr.")},
                               {QStringLiteral("Descricao"), QStringLiteral("Descrição")}});
    dbeAreaAbrangencia = campoNumero(tabPrincipal, "dbeAreaAbrangencia", 6);
    dblDescricaoArea = lista(tabPrincipal, "dblDescricaoArea");
    dbeQuadra = campoTexto(tabPrincipal, "dbeQuadra", 7);
    dbeCEP = campoTexto(tabPrincipal, "dbeCEP", 9);
    // The mask puts a hyphen into the field's text even when nothing is typed, which is why the
    // code below reads this field through digits().
    dbeCEP->setInputMask(QStringLiteral("99999-999;_"));
    dblTipoLogr = lista(tabPrincipal, "dblTipoLogr");
    dbeCodLograd = campoNumero(tabPrincipal, "dbeCodLograd", 9);
    dbeSequencia = campoTexto(tabPrincipal, "dbeSequencia");
    dbeLogradouro = campoTexto(tabPrincipal, "dbeLogradouro", 60);
    dbeNumero = campoNumero(tabPrincipal, "dbeNumero", 9);
    dbeComplemento = campoTexto(tabPrincipal, "dbeComplemento", 20);
    dbeBairro = campoTexto(tabPrincipal, "dbeBairro", 60);
    dbeCodRaio = campoTexto(tabPrincipal, "dbeCodRaio");
    dbmDescricao = new QPlainTextEdit(tabPrincipal);
    dbmDescricao->setObjectName(QStringLiteral("dbmDescricao"));
    auto *grid = new QGridLayout;
    // The order of this list decides the place of the controls on the tab. The empty caption
    // belongs to the area's description combo, which sits under the area code.
    const QList<QPair<const char *, QWidget *>> rows = {
        {"Código:", dbeCodRaio},       {"Área:", dbeAreaAbrangencia}, {"", dblDescricaoArea},
        {"Quadra:", dbeQuadra},        {"CEP:", dbeCEP},              {"Tipo:", dblTipoLogr},
        {"Cód. Logr.:", dbeCodLograd}, {"Seq.:", dbeSequencia},       {"Logradouro:", dbeLogradouro},
        {"Número:", dbeNumero},        {"Complemento:", dbeComplemento}, {"Bairro:", dbeBairro},
    };
    for (int i = 0; i < rows.size(); ++i) {
        // Fills two blocks of six rows, with the caption in the even column and the control in the
        // odd one. Entry 7 ("Seq.:") gets row 7 % 6 = 1 and columns (7 / 6) * 2 = 2 and 3. The
        // captions hold accented letters, hence fromUtf8.
        grid->addWidget(new QLabel(QString::fromUtf8(rows.at(i).first), tabPrincipal), i % 6, (i / 6) * 2);
        grid->addWidget(rows.at(i).second, i % 6, (i / 6) * 2 + 1);
    }
    auto *layout = new QVBoxLayout(tabPrincipal);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("Descrição:"), tabPrincipal));
    layout->addWidget(dbmDescricao, 1);
    // Ties the controls to their dataset columns. The area's description combo is left out on
    // purpose of the binding: the record keeps the area code, and the handlers below keep the
    // combo matching it.
    bindField(dbeAreaAbrangencia, QStringLiteral("nrideaab"));
    bindField(dbeQuadra, QStringLiteral("numQuart"));
    bindField(dbeCEP, QStringLiteral("cep"));
    bindField(dblTipoLogr, QStringLiteral("tipoLograd"));
    bindField(dbeCodLograd, QStringLiteral("CodLogr"));
    bindField(dbeSequencia, QStringLiteral("seqlograd"));
    bindField(dbeLogradouro, QStringLiteral("Logradouro"));
    bindField(dbeNumero, QStringLiteral("Numero"));
    bindField(dbeComplemento, QStringLiteral("Complemento"));
    bindField(dbeBairro, QStringLiteral("Bairro"));
    bindField(dbeCodRaio, QStringLiteral("CodRaio"));
    bindField(dbmDescricao, QStringLiteral("Descricao"));
    limitarMemo(dbmDescricao);
    // The code and the sequence come from the address database only.
    connect(dataset(), &shell::CachedDataset::stateChanged, this, [this] {
        // Applied again at each state change, so both fields stay closed to typing while a record
        // is being edited. The unbound area combo gets its enabled state here too.
        dbeSequencia->setReadOnly(true);
        dbeCodRaio->setReadOnly(true);
        dblDescricaoArea->setEnabled(dataset()->isEditing());
    });
    dblDescricaoArea->setEnabled(false);
    connect(dataset(), &shell::CachedDataset::currentChanged, this, [this] {
        // Shows the description of the area of the record that has become current. findData
        // returns -1 for a code that is not in the list, which leaves the combo without a
        // selection.
        dblDescricaoArea->setCurrentIndex(dblDescricaoArea->findData(dbeAreaAbrangencia->text().trimmed()));
    });
    connect(dbeAreaAbrangencia, &QLineEdit::textChanged, this, [this](const QString &t) {
        // Follows the code as it changes, by typing or by setText. The opposite link uses
        // activated, which Qt emits for a user's choice and not for setCurrentIndex, so the two do
        // not call each other in a circle.
        dblDescricaoArea->setCurrentIndex(dblDescricaoArea->findData(t.trimmed()));
    });
    connect(dblDescricaoArea, &QComboBox::activated, this,
            [this] { dbeAreaAbrangencia->setText(dblDescricaoArea->currentData().toString()); });
    // The street is searched by Enter in its name or code field (Enter then
    // moves on); Tab only moves on. The postal code and the block are
    // checked each time their field is left.
    connect(dbeLogradouro, &QLineEdit::textEdited, this, [this](const QString &t) {
        // textEdited fires for the user's typing and not for setText, so loading a record with an
        // empty street name does not wipe the rest of its address.
        if (t.isEmpty())
            logradouroApagado();
    });
    ui::onEnterKey(dbeLogradouro, [this] { logradouroEnter(); });
    ui::onEnterKey(dbeCodLograd, [this] { codLogradouroEnter(); });
    ui::onExit(dbeCEP, [this] { cepSaida(); });
    ui::onExit(dbeQuadra, [this] { quadraSaida(); });
    resize(760, 520);
}

// Fills the two combo lists before the base form does its own first-show work, because the area
// combo finds its entry by searching its list. A database error is shown, and the base step still
// runs.
void TfrmRaio::onFirstShow()
{
    const QSqlDatabase db = shell::shellDb();
    try {
        QString sql = QStringLiteral(" SELECT DES_AREA_ABRN, COD_AREA_ABRN FROM ") + tabelaPadrao(db, "AreaAbrang");
        QVariantMap binds;
        // A central user gets the areas of all districts. For others the list is limited to the
        // district found by dividing nridedis by 1000, for example 3000 / 1000 = 3.
        if (!usuarioCentral()) {
            sql += QStringLiteral(" where COD_DITR_SANI = :d");
            binds.insert(QStringLiteral("d"), shell::ctx::nridedis() / 1000);
        }
        shell::preencheLista(dblDescricaoArea, db, sql + QStringLiteral(" order by COD_AREA_ABRN"), binds,
                             QStringLiteral("COD_AREA_ABRN"), QStringLiteral("DES_AREA_ABRN"));
        shell::preencheLista(dblTipoLogr, db,
                             QStringLiteral("select Tip_logr, Des_tip_logr from ") + tabelaPadrao(db, "tipoLogradouro")
                                 + QStringLiteral(" order by Des_tip_logr"),
                             {}, QStringLiteral("Tip_logr"), QStringLiteral("Des_tip_logr"));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    TfrmRegistroInquerito::onFirstShow();
}

// Gives the statement of the record list and fills its two bind values through the out parameter,
// so names in the text and in the map must match.
QString TfrmRaio::sqlLista(QVariantMap *binds) const
{
    binds->insert(QStringLiteral("dis"), distritoUsuario());
    binds->insert(QStringLiteral("inq"), inquerito());
    return QStringLiteral(" select * from raio where numdistrito = :dis and numinca = :inq");
}

// The condition is false for any row, so the result has the table's columns and no records.
QString TfrmRaio::sqlVazio() const
{
    return QStringLiteral(" Select * from Raio  Where 1=2");
}

void TfrmRaio::Novo()
{
    TfrmRegistroInquerito::Novo();
    // Entry starts at the area code, the first field that Gravar checks. The focus is set after
    // the base has opened the new record.
    dbeAreaAbrangencia->setFocus();
}

// Gives the index of the row to use. A single match is taken without asking; with more, the modal
// grid opens. Callers make sure there is at least one row, since row 0 is made current before the
// dialog opens.
int TfrmRaio::escolherLinha(GridQuery &rows, const QList<QPair<QString, QString>> &columns)
{
    if (rows.rowCount() == 1)
        return 0;
    rows.setGridColumns(columns);
    rows.setCurrentRow(0);
    // The dialog works on the caller's query itself, and a selection moves that query's current
    // row. The choice is therefore read from the query afterwards, not from the dialog's result.
    TfrmApresentaCodEnd list(&rows, this);
    frmApresentaCodEnd = &list;
    ui::execModal(list);
    // The dialog lives on this function's stack, so the global pointer has to be cleared before
    // returning or it would dangle.
    frmApresentaCodEnd = nullptr;
    return rows.currentRow();
}

// Copies the chosen street into the dataset, not into the controls; the caller shows it with
// loadFields. Text columns are trimmed, while the numbers are passed on as the query gives them.
void TfrmRaio::preencherEndereco(GridQuery &rows, int row, bool comCep)
{
    shell::CachedDataset *ds = dataset();
    const auto v = [&](const char *c) { return rows.value(row, QString::fromLatin1(c)); };
    const auto t = [&](const char *c) { return v(c).toString().trimmed(); };
    ds->setValue(QStringLiteral("Logradouro"), t("NOM_LOGR"));
    ds->setValue(QStringLiteral("seqlograd"), v("NUM_SEQU_LOGR"));
    ds->setValue(QStringLiteral("tipoLograd"), t("TIP_LOGR"));
    ds->setValue(QStringLiteral("Bairro"), t("NOM_BAIR"));
    // The search by name passes true and so also takes postal code and street code from the row.
    // The search by code passes false: its query has no NUM_CEP column, and the code is the one
    // the user typed.
    if (comCep) {
        ds->setValue(QStringLiteral("cep"), t("NUM_CEP"));
        ds->setValue(QStringLiteral("CodLogr"), v("NUM_LOGR"));
    }
}

// Searches streets by any part of the name typed. It does nothing outside editing or with an empty
// name, and it stops if the fields cannot be stored.
void TfrmRaio::logradouroEnter()
{
    shell::CachedDataset *ds = dataset();
    const QString nome = dbeLogradouro->text().trimmed();
    if (!ds->isEditing() || nome.isEmpty())
        return;
    // What is typed in the other controls must reach the dataset first, since loadFields at the
    // end shows the dataset's values again.
    if (!storeFields())
        return;
    const QSqlDatabase db = shell::shellDb();
    const db::Dialect d = db::Dialect::of(db);
    GridQuery rows;
    try {
        // The grouping covers the selected columns and has no aggregate, so it just removes
        // repeated rows from the joins. A street with two postal codes or two neighbourhoods still
        // gives several rows to choose from. The column and the search text go through the same
        // fold so that they compare alike.
        rows.open(db,
                  QStringLiteral(" SELECT ln.NOM_LOGR, ln.NUM_SEQU_LOGR, ln.NUM_LOGR, ln.TIP_LOGR, c.NUM_CEP, b.NOM_BAIR"
                                 " FROM %1 c inner join %2 ln on (c.NUM_LOGR = ln.NUM_LOGR)"
                                 " inner join %3 bl on (bl.NUM_LOGR = ln.NUM_LOGR)"
                                 " inner join %4 b on (b.NUM_BAIR = bl.NUM_BAIR) where ")
                          .arg(tabelaPadrao(db, "CEPLogradouro"), tabelaPadrao(db, "LogradouroNome"), tabelaPadrao(db, "BairroLogradouro"),
                               tabelaPadrao(db, "Bairro"))
                      + d.fold(QStringLiteral("ln.NOM_LOGR")) + QStringLiteral(" like ") + d.fold(QStringLiteral(":n"))
                      + QStringLiteral(" group by ln.NOM_LOGR, ln.NUM_SEQU_LOGR, ln.NUM_LOGR, ln.TIP_LOGR, c.NUM_CEP, "
                                       "b.NOM_BAIR"),
                  {QStringLiteral("ln.NOM_LOGR"), QStringLiteral("ln.NUM_SEQU_LOGR"), QStringLiteral("ln.NUM_LOGR"),
                   QStringLiteral("ln.TIP_LOGR"), QStringLiteral("c.NUM_CEP"), QStringLiteral("b.NOM_BAIR")},
                  {{QStringLiteral("n"), QLatin1Char('%') + nome + QLatin1Char('%')}});
        // All rows are read now because rowCount decides below between no match, one match and a
        // choice.
        rows.fetchAllRows();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // With no match or several, the old street's data is cleared, so it cannot stay beside a
    // search that did not settle on a street. A single match overwrites these columns anyway.
    // Street code and postal code are not cleared here.
    if (rows.rowCount() != 1)
        for (const char *c : {"Logradouro", "seqlograd", "tipoLograd", "Bairro"})
            ds->setValue(QString::fromLatin1(c), QVariant());
    if (rows.rowCount() > 0) {
        const int row = escolherLinha(rows, {{QStringLiteral("NUM_LOGR"), QStringLiteral("Nº Lograd.")},
                                             {QStringLiteral("TIP_LOGR"), QStringLiteral("Tipo")},
                                             {QStringLiteral("NOM_LOGR"), QStringLiteral("Logradouro")},
                                             {QStringLiteral("NUM_CEP"), QStringLiteral("CEP")},
                                             {QStringLiteral("NOM_BAIR"), QStringLiteral("Bairro")},
                                             {QStringLiteral("NUM_SEQU_LOGR"), QStringLiteral("Seqüência")}});
        if (row >= 0)
            preencherEndereco(rows, row, true);
    }
    // Runs for zero matches too, so the cleared columns also show as empty on screen.
    loadFields();
}

// The counterpart of logradouroEnter for a typed street code. Its query leaves out the postal code
// table, so a street's postal codes do not multiply the rows and the record's own postal code is
// kept.
void TfrmRaio::codLogradouroEnter()
{
    shell::CachedDataset *ds = dataset();
    const std::optional<qint64> lido = sys::readWholeNumber(dbeCodLograd->text());
    // An entry that does not read as a whole number ends here, before anything is stored or
    // cleared.
    if (!ds->isEditing() || !lido)
        return;
    const int codigo = int(*lido);
    if (!storeFields())
        return;
    const QSqlDatabase db = shell::shellDb();
    GridQuery rows;
    try {
        rows.open(db,
                  QStringLiteral(" SELECT ln.NUM_LOGR, ln.NUM_SEQU_LOGR, ln.TIP_LOGR, ln.NOM_LOGR, b.NOM_BAIR"
                                 " FROM %1 ln inner join %2 bl on (bl.NUM_LOGR = ln.NUM_LOGR)"
                                 " inner join %3 b on (b.NUM_BAIR = bl.NUM_BAIR)"
                                 " where  (ln.NUM_LOGR = :c) "
                                 " group by ln.NUM_LOGR, ln.NUM_SEQU_LOGR, ln.TIP_LOGR, ln.NOM_LOGR, b.NOM_BAIR")
                      .arg(tabelaPadrao(db, "LogradouroNome"), tabelaPadrao(db, "BairroLogradouro"), tabelaPadrao(db, "Bairro")),
                  {QStringLiteral("ln.NUM_LOGR"), QStringLiteral("ln.NUM_SEQU_LOGR"), QStringLiteral("ln.TIP_LOGR"),
                   QStringLiteral("ln.NOM_LOGR"), QStringLiteral("b.NOM_BAIR")},
                  {{QStringLiteral("c"), codigo}});
        rows.fetchAllRows();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // Same rule as in the name search: an unknown code empties name, sequence, type and
    // neighbourhood, while the typed code stays in its field.
    if (rows.rowCount() != 1)
        for (const char *c : {"Logradouro", "seqlograd", "tipoLograd", "Bairro"})
            ds->setValue(QString::fromLatin1(c), QVariant());
    if (rows.rowCount() > 0) {
        const int row = escolherLinha(rows, {{QStringLiteral("NUM_LOGR"), QStringLiteral("Nº Lograd.")},
                                             {QStringLiteral("TIP_LOGR"), QStringLiteral("Tipo")},
                                             {QStringLiteral("NOM_LOGR"), QStringLiteral("Logradouro")},
                                             {QStringLiteral("NOM_BAIR"), QStringLiteral("Bairro")},
                                             {QStringLiteral("NUM_SEQU_LOGR"), QStringLiteral("Seqüência")}});
        if (row >= 0)
            preencherEndereco(rows, row, false);
    }
    loadFields();
}

// Looks up the street of the postal code when its field is left. An empty field is accepted
// without a message; the test is on the digits, since the mask's hyphen would make the raw text
// non-empty.
void TfrmRaio::cepSaida()
{
    shell::CachedDataset *ds = dataset();
    const QString cep = digits(dbeCEP->text());
    if (!ds->isEditing() || cep.isEmpty())
        return;
    if (!storeFields())
        return;
    const QSqlDatabase db = shell::shellDb();
    try {
        db::Query q(db, QStringLiteral("select c.NUM_CEP, ln.NUM_LOGR, ln.NUM_SEQU_LOGR, ln.TIP_LOGR, ln.NOM_LOGR from %1 c "
                                       "inner join %2 ln on (c.NUM_LOGR = ln.NUM_LOGR) where c.NUM_CEP = :cep")
                            .arg(tabelaPadrao(db, "CEPLogradouro"), tabelaPadrao(db, "LogradouroNome")));
        q.bind(QStringLiteral("cep"), cep).exec();
        // An unknown postal code gives a message and leaves the address as it was. If several
        // streets share the code, the first row returned is taken and no list opens.
        if (!q.next()) {
            ui::dialogs().information(QStringLiteral("CEP não encontrado!"), {}, this);
            return;
        }
        // Writes type, name, sequence and street code along with the postal code. The query does
        // not read a neighbourhood, so that column is left alone.
        ds->setValue(QStringLiteral("cep"), cep);
        ds->setValue(QStringLiteral("tipoLograd"), q.value(3).toString().trimmed());
        ds->setValue(QStringLiteral("Logradouro"), q.value(4).toString().trimmed());
        ds->setValue(QStringLiteral("seqlograd"), q.value(2));
        ds->setValue(QStringLiteral("CodLogr"), q.value(1));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    loadFields();
}

// Called when the user has emptied the street name. The columns that describe the old street, its
// house number included, become null; the complement stays.
void TfrmRaio::logradouroApagado()
{
    shell::CachedDataset *ds = dataset();
    if (!ds->isEditing())
        return;
    if (!storeFields())
        return;
    // "Logradouro" is not in this list because storeFields has just stored its emptied control.
    for (const char *c : {"Numero", "seqlograd", "CodLogr", "Bairro", "tipoLograd", "cep"})
        ds->setValue(QString::fromLatin1(c), QVariant());
    loadFields();
}

// Formats the block number, then checks it against the blocks registered for the district and
// area. Unlike the street lookups it works on the control's text and not on the dataset; Gravar
// stores that text later through storeFields.
void TfrmRaio::quadraSaida()
{
    shell::CachedDataset *ds = dataset();
    if (!ds->isEditing())
        return;
    dbeQuadra->setText(FormataQuadraRaio(dbeQuadra->text()));
    const QString area = dbeAreaAbrangencia->text().trimmed();
    // Without an area there is nothing to check against, so the formatted block is kept as it is.
    if (area.isEmpty())
        return;
    const QSqlDatabase db = shell::shellDb();
    const QVariantMap binds = {{QStringLiteral("d"), distritoUsuario()}, {QStringLiteral("a"), area.toInt()}};
    try {
        QVariantMap withBlock = binds;
        withBlock.insert(QStringLiteral("q"), dbeQuadra->text());
        const QVariant found = db::scalar(db,
                                          QStringLiteral(" SELECT count(*) FROM qe701008 where nridedis = :d and  "
                                                         "nrideaab = :a and cdquactm = :q"),
                                          withBlock);
        // A block registered in this area needs no question.
        if (found.toLongLong() > 0)
            return;
        // Yes keeps the unregistered block as typed. Any other answer goes on to the list of the
        // area's blocks.
        if (ui::dialogs().confirm(QStringLiteral("O quarteirão não esta cadastrado nesta área de abrangência! \r Caso "
                                                 "você desejar cadastrar assim mesmo digite \"SIM\" ou \"NÃO\" para "
                                                 "abrir uma lista de quarteirão."))
            == ui::Yes)
            return;
        GridQuery rows;
        rows.open(db,
                  QStringLiteral(" SELECT nrideaab, cdquactm FROM qe701008 where nridedis = :d and  nrideaab = :a"),
                  {QStringLiteral("cdquactm")}, binds);
        rows.fetchAllRows();
        // If the area has no registered blocks there is no list to offer, and the typed block
        // stays.
        if (rows.rowCount() == 0)
            return;
        rows.setGridColumns({{QStringLiteral("nrideaab"), QStringLiteral("Código")},
                             {QStringLiteral("cdquactm"), QStringLiteral("Descrição")}});
        // The list opens even for a single block, because the user has asked for it. The block
        // then comes from the query's current row, as in escolherLinha.
        rows.setCurrentRow(0);
        TfrmApresentaCodEnd list(&rows, this);
        ui::execModal(list);
        if (rows.currentRow() >= 0)
            dbeQuadra->setText(rows.value(rows.currentRow(), QStringLiteral("cdquactm")).toString().trimmed());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Saves the record in a fixed order: store the controls, normalise the postal code, check, compute
// coordinates, set the keys, write. A return before the write leaves the record in editing, so the
// user can correct it and try again.
void TfrmRaio::Gravar()
{
    shell::CachedDataset *ds = dataset();
    if (!ds->isEditing())
        return;
    if (!storeFields())
        return;
    // The postal code is kept as its eight digits, never the mask's text.
    const QString cep = digits(dbeCEP->text());
    // Must come after storeFields, which takes the bound control's masked text. An empty postal
    // code is stored as null and does not block the save, as the checks below do not include it.
    ds->setValue(QStringLiteral("cep"), cep.isEmpty() ? QVariant() : QVariant(cep));
    // The conditions are evaluated while the list is built, and the list's order decides which
    // message comes first. An area code unknown to the combo leaves its description empty, so the
    // second check stops it. The street type also passes when the dataset has a value that the
    // combo cannot show.
    const QList<std::tuple<bool, QWidget *, const char *>> checks = {
        {dbeAreaAbrangencia->text().trimmed().isEmpty(), dbeAreaAbrangencia,
         "Falta preencher o código da área de abrangência!"},
        {dblDescricaoArea->currentText().trimmed().isEmpty(), dbeAreaAbrangencia,
         "Falta preencher a descrição da área de abrangência!"},
        {dbeQuadra->text().trimmed().isEmpty(), dbeQuadra, "Falta preencher o número da quadra!"},
        {dbeBairro->text().trimmed().isEmpty(), dbeBairro, "Falta preencher o bairro!"},
        {dblTipoLogr->currentText().trimmed().isEmpty() && ds->value(QStringLiteral("tipoLograd")).toString().isEmpty(),
         dblTipoLogr, "Falta selecionar o tipo do logradouro!"},
        {dbeCodLograd->text().trimmed().isEmpty(), dbeCodLograd, "Falta preencher o código do logradouro!"},
        {dbeLogradouro->text().trimmed().isEmpty(), dbeLogradouro, "Falta preencher o logradouro!"},
        {dbeNumero->text().trimmed().isEmpty(), dbeNumero, "Falta preencher o numero do logradouro!"},
    };
    for (const auto &[missing, control, message] : checks) {
        // Stops at the first missing field, so the user sees one message at a time and lands on
        // the control to fill in.
        if (missing) {
            ui::dialogs().warning(QString::fromUtf8(message), {}, this);
            control->setFocus();
            return;
        }
    }
    const QSqlDatabase db = shell::shellDb();
    try {
        // A focus marks the case's own house: its number's coordinates or none.
        const auto [x, y] = coordenadasImovel(db, ds->value(QStringLiteral("CodLogr")), ds->value(QStringLiteral("Numero")));
        // Written at each save, even when there is no result, so a changed address does not keep
        // the coordinates of the old one.
        ds->setValue(QStringLiteral("cooX"), x);
        ds->setValue(QStringLiteral("cooY"), y);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // Remembered before the write, because the message afterwards also depends on it and the
    // dataset's state may have changed by then.
    const bool inserting = ds->state() == shell::CachedDataset::Insert;
    if (inserting) {
        // A new record receives its district and inquiry here. An update leaves both key columns
        // as they were read.
        ds->setValue(QStringLiteral("numDistrito"), distritoUsuario());
        ds->setValue(QStringLiteral("numInca"), inquerito());
    }
    // Taken before the write: the description is not a dataset column, and the combo follows the
    // current row, which the write could move.
    const QString area = dblDescricaoArea->currentText();
    // The code column is named just for an insert, with the district and inquiry as its filter.
    // The notice below reads CodRaio back from the dataset, so the new code has to be there once
    // gravar succeeds.
    if (!gravar(*ds, this, inserting ? QStringLiteral("CodRaio") : QString(),
                QStringLiteral("numDistrito = :dis and numInca = :inq"),
                {{QStringLiteral("dis"), distritoUsuario()}, {QStringLiteral("inq"), inquerito()}}))
        return;
    if (!inserting) {
        ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!"), {}, this);
        return;
    }
    const auto t = [ds](const char *c) { return ds->value(QString::fromLatin1(c)).toString().trimmed(); };
    // As in escolherLinha, the dialog is local and the global pointer is valid only while it runs.
    TfrmInformaCodgo notice(this);
    frmInformaCodgo = &notice;
    notice.lblAnunciado->setText(QStringLiteral("Operação realizada com sucesso! "));
    notice.lblCodigo->setText(QStringLiteral("Código : ") + t("CodRaio") + QLatin1Char(' '));
    // These lines fill the part of the notice that stays hidden until the user asks for the
    // details. They read the dataset after the write, apart from the area description kept above.
    notice.memDescricao->setPlainText(QStringList{
        QStringLiteral("Código do registro : 0") + t("CodRaio"),
        QStringLiteral("Código da área: ") + t("nrideaab"),
        QStringLiteral("Área de abrabgência: ") + area,
        QStringLiteral("Quadra : ") + t("numQuart"),
        QStringLiteral("Bairro : ") + t("Bairro"),
        QStringLiteral("CEP : ") + t("cep"),
        QStringLiteral("Logradouro : ") + t("tipoLograd") + QLatin1Char(':') + t("Logradouro") + QStringLiteral(" Nº:")
            + t("Numero") + QStringLiteral(", ") + t("Complemento") + QLatin1Char(' '),
    }.join(QLatin1Char('\n')));
    ui::execModal(notice);
    frmInformaCodgo = nullptr;
}

// Deletes the current record after a confirmation. It does nothing while a record is being edited
// or when no row is current.
void TfrmRaio::Deletar()
{
    shell::CachedDataset *ds = dataset();
    if (ds->isEditing() || ds->currentRow() < 0)
        return;
    if (ui::dialogs().confirm(QStringLiteral("O registro será excluído definitivamente. Confirma a exclusão?")) != ui::Yes)
        return;
    try {
        db::save(shell::shellDb(), "TfrmRaio::Deletar", [&] {
            // All three key columns are in the condition, because the same code can exist under
            // another inquiry or district.
            db::execute(shell::shellDb(),
                        QStringLiteral(" delete from Raio  Where codRaio = :c and numdistrito = :dis and numinca = :inq"),
                        {{QStringLiteral("c"), ds->value(QStringLiteral("CodRaio"))},
                         {QStringLiteral("dis"), distritoUsuario()},
                         {QStringLiteral("inq"), inquerito()}});
        });
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // Reached after a failed delete as well, so the list is refreshed in both cases.
    Atualizar();
}

// ---------------------------------------------------- companions

TfrmApresentaCodEnd::TfrmApresentaCodEnd(GridQuery *rows, QWidget *parent) : QDialog(parent), m_rows(rows)
{
    // The grid shows the caller's query and does not copy it, so that object must outlive the
    // dialog. Callers make a row current before opening it.
    setObjectName(QStringLiteral("frmApresentaCodEnd"));
    setWindowTitle(QStringLiteral("Endereços"));
    auto *layout = new QVBoxLayout(this);
    dbgCodEnd = gradeSomenteLeitura(this, QStringLiteral("dbgCodEnd"), rows);
    layout->addWidget(dbgCodEnd, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ui::gridNavigator(dbgCodEnd, this), 1);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnFechar);
    layout->addLayout(buttons);
    // Shows the row the caller preset. This comes before the connection below, so it does not
    // write back to the query.
    if (rows->currentRow() >= 0)
        dbgCodEnd->setCurrentIndex(rows->index(rows->currentRow(), 0));
    // Keeps the query's current row equal to the grid's, which is how the choice reaches the
    // caller. The selection model belongs to the grid's present model; setting another model later
    // would lose this link.
    connect(dbgCodEnd->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_rows->setCurrentRow(current.row());
            });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(dbgCodEnd, &QTableView::doubleClicked, this, &QDialog::accept);
    dbgCodEnd->installEventFilter(this);
    resize(560, 340);
}

// Enter and Escape in the grid both close the dialog, and the row current at that moment is the
// one the callers read. Returning true keeps the key from the table's own handling.
bool TfrmApresentaCodEnd::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dbgCodEnd && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Builds the notice in its collapsed form. The caller fills the labels and the details text before
// running it.
TfrmInformaCodgo::TfrmInformaCodgo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInformaCodgo"));
    setWindowTitle(QStringLiteral("Informação"));
    auto *layout = new QVBoxLayout(this);
    lblAnunciado = new QLabel(this);
    lblAnunciado->setObjectName(QStringLiteral("lblAnunciado"));
    lblCodigo = new QLabel(this);
    lblCodigo->setObjectName(QStringLiteral("lblCodigo"));
    QFont big = lblCodigo->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lblCodigo->setFont(big);
    btnDetalhes = new QPushButton(QStringLiteral("Detalhes >>>"), this);
    btnDetalhes->setObjectName(QStringLiteral("btnDetalhes"));
    memDescricao = new QPlainTextEdit(this);
    memDescricao->setObjectName(QStringLiteral("memDescricao"));
    memDescricao->setReadOnly(true);
    memDescricao->hide(); // shown by "Detalhes >>>"
    layout->addWidget(lblAnunciado);
    layout->addWidget(lblCodigo);
    layout->addWidget(btnDetalhes, 0, Qt::AlignRight);
    layout->addWidget(memDescricao, 1);
    layout->addStretch(); // collapsed, the lines keep to the top
    connect(btnDetalhes, &QPushButton::clicked, this, &TfrmInformaCodgo::Detalhes);
    resize(420, 170);
}

// Opens or closes the details. The button's caption is the only record of the state, so the text
// compared here must stay the same as the one set in the constructor.
void TfrmInformaCodgo::Detalhes()
{
    const bool opening = btnDetalhes->text() == QLatin1String("Detalhes >>>");
    memDescricao->setVisible(opening);
    // The width the user may have changed is kept; 170 is the collapsed height the constructor
    // also sets.
    resize(width(), opening ? 360 : 170);
    btnDetalhes->setText(opening ? QStringLiteral("<<< Detalhes") : QStringLiteral("Detalhes >>>"));
}

} // namespace murva::territory
