/*
 * Register form for records numbered within a district and survey, written once for two tables:
 * the variant supplies the table, number column, bulletin category and texts. Rows live in the
 * base form's cached dataset, to whose columns the fields are bound. Novo or Alterar starts an
 * edit; Gravar checks the fields, stores them in the dataset, writes the pending row in a
 * transaction and only then commits it in memory. Lists are limited to the survey of the context
 * and normally to the logged district; district 0 is the central user, who can also list and save
 * for other districts.
 */
#include "collars/CensitarioColeira.h"

#include "collars/CollarForms.h"
#include "platform/ui/NumberField.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "shell/ComboLists.h"
#include "shell/Context.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace murva::collars {

// Besides its names and texts, this variant turns on Enter as a step to the next field and the
// reload on entering "Geral"; troca() leaves both at their default, false.
VarianteCensitario VarianteCensitario::censitario()
{
    VarianteCensitario v;
    v.tabela = QStringLiteral("censitario_coleira");
    v.colunaNumero = QStringLiteral("Id_censitario_coleira");
    v.categoria = QStringLiteral("CC");
    v.prefixoTitulo = QStringLiteral("642 - Cadastro de \"CC - Censitario + Coleira\". Usuário:");
    v.recusaExclusao = QStringLiteral("Este censitário faz parte de algum boletim, razão pela qual não é possível exclui-lo!");
    v.tituloDescricao = QStringLiteral("Descricao");
    v.enterAvanca = true;
    v.geralRecarrega = true;
    return v;
}

// Its category differs from that of censitario(), and Deletar relies on this to tell apart
// citations of equal numbers in the two tables.
VarianteCensitario VarianteCensitario::troca()
{
    VarianteCensitario v;
    v.tabela = QStringLiteral("troca_coleira");
    v.colunaNumero = QStringLiteral("Id_troca_coleira");
    v.categoria = QStringLiteral("TC");
    v.prefixoTitulo = QStringLiteral("643 - Cadastro de \"TC - Troca de coleira. Usuário: ");
    v.recusaExclusao = QStringLiteral("Este registro já esta sendo utilizado.\rEle não pode ser excluído.");
    v.tituloDescricao = QStringLiteral("Descrição");
    return v;
}

namespace {
// The key takes three columns because numbers repeat between districts and surveys; the number
// alone would match several rows. NumInca and NumDistrito stay out of the grid but must be in the
// dataset, since the key and Deletar read them. The columns are the six that selecao() reads.
shell::CachedDataset *novoDataset(const VarianteCensitario &v)
{
    auto *ds = new shell::CachedDataset(v.tabela, v.colunaNumero,
                                        {v.colunaNumero, QStringLiteral("NumInca"), QStringLiteral("NumDistrito"),
                                         QStringLiteral("Nome"), QStringLiteral("Descricao"), QStringLiteral("RG")});
    ds->setKeyColumns({v.colunaNumero, QStringLiteral("NumInca"), QStringLiteral("NumDistrito")});
    ds->setGridColumns({{v.colunaNumero, QStringLiteral("Código")},
                        {QStringLiteral("Nome"), QStringLiteral("Nome")},
                        {QStringLiteral("RG"), QStringLiteral("RG")},
                        {QStringLiteral("Descricao"), v.tituloDescricao}});
    return ds;
}

// A message with a single button, so the answer is ignored.
void ok(const QString &texto, QWidget *parent)
{
    ui::dialogs().confirm(texto, ui::Ok, ui::Ok, {}, parent);
}
} // namespace

TfrmCensitarioColeira::TfrmCensitarioColeira(QWidget *parent, QSqlDatabase db)
    : TfrmCensitarioColeira(VarianteCensitario::censitario(), parent, db)
{
}

TfrmTrocaColeira::TfrmTrocaColeira(QWidget *parent, QSqlDatabase db)
    : TfrmCensitarioColeira(VarianteCensitario::troca(), parent, db)
{
    // Runs after the base constructor and so replaces the object name set there.
    setObjectName(QStringLiteral("frmTrocaColeira"));
}

// The base is initialised before the members, so novoDataset(v) still reads v whole before it is
// moved into m_v. The body must use m_v, as v is empty or unspecified by then.
TfrmCensitarioColeira::TfrmCensitarioColeira(VarianteCensitario v, QWidget *parent, QSqlDatabase db)
    : shell::TfrmRegistroBase(novoDataset(v), parent), m_v(std::move(v)), m_db(bancoDasTelas(db))
{
    setObjectName(QStringLiteral("frmCensitarioColeira"));
    shell::DataActions da;
    da.novo = addToolAction(QStringLiteral("actNovo"), QStringLiteral("&Novo"), [this] { Novo(); });
    da.alterar = addToolAction(QStringLiteral("actAlterar"), QStringLiteral("&Alterar"), [this] { Alterar(); });
    da.deletar = addToolAction(QStringLiteral("actDeletar"), QStringLiteral("&Deletar"), [this] { Deletar(); });
    da.atualizar = addToolAction(QStringLiteral("actAtualizar"), QStringLiteral("&Atualizar"), [this] { Atualizar(); });
    da.gravar = addToolAction(QStringLiteral("actGravar"), QStringLiteral("&Gravar"), [this] { Gravar(); });
    da.cancelar = addToolAction(QStringLiteral("actCancelar"), QStringLiteral("&Cancelar"), [this] { Cancelar(); });
    addToolAction(QStringLiteral("actPrimeiro"), QStringLiteral("&Primeiro"), [this] { dataset()->first(); });
    addToolAction(QStringLiteral("actAnterior"), QStringLiteral("&Anterior"), [this] { dataset()->prior(); });
    addToolAction(QStringLiteral("actProximo"), QStringLiteral("&Próximo"), [this] { dataset()->nextRow(); });
    addToolAction(QStringLiteral("actUltimo"), QStringLiteral("&Ultimo"), [this] { dataset()->last(); });
    addToolAction(QStringLiteral("actFechar"), QStringLiteral("&Fechar"), [this] { close(); });
    shell::bindDataActions(*dataset(), da);

    dbeCodigo = new QLineEdit(tabPrincipal);
    dbeCodigo->setObjectName(QStringLiteral("dbeCodigo"));
    dbeCodigo->setMaximumWidth(90);
    dbeNome = new QLineEdit(tabPrincipal);
    dbeNome->setObjectName(QStringLiteral("dbeNome"));
    dbeNome->setMaxLength(100);
    dblDistrito = new QComboBox(tabPrincipal);
    dblDistrito->setObjectName(QStringLiteral("dblDistrito"));
    dbeRG = new QLineEdit(tabPrincipal);
    dbeRG->setObjectName(QStringLiteral("dbeRG"));
    // Gravar asks for this field as the number of animals in the canine census, whatever its label
    // says, so only digits fit.
    ui::digitsOnly(dbeRG, 8);
    dbeRG->setMaximumWidth(120);
    dbmDescricao = new QPlainTextEdit(tabPrincipal);
    dbmDescricao->setObjectName(QStringLiteral("dbmDescricao"));
    auto *f = new QFormLayout(tabPrincipal);
    f->addRow(QStringLiteral("Código:"), dbeCodigo);
    f->addRow(QStringLiteral("Nome:"), dbeNome);
    f->addRow(QStringLiteral("Distrito:"), dblDistrito);
    f->addRow(QStringLiteral("RG:"), dbeRG);
    f->addRow(QStringLiteral("Descrição:"), dbmDescricao);
    bindField(dbeCodigo, m_v.colunaNumero);
    bindField(dbeNome, QStringLiteral("Nome"));
    bindField(dblDistrito, QStringLiteral("NumDistrito"));
    bindField(dbeRG, QStringLiteral("RG"));
    bindField(dbmDescricao, QStringLiteral("Descricao"));
    // The description is left out of the chain so that Enter still starts a new line in it.
    if (m_v.enterAvanca)
        ui::EnterAsTab::install(this, {dbeCodigo, dbeNome, dblDistrito, dbeRG});

    tabGeral = new QWidget(pgcPrincipal);
    tabGeral->setObjectName(QStringLiteral("tabGeral"));
    pgcPrincipal->addTab(tabGeral, QStringLiteral("Geral"));
    dbgGeral = new QTableView(tabGeral);
    dbgGeral->setObjectName(QStringLiteral("dbgGeral"));
    dbgGeral->setModel(dataset());
    dbgGeral->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgGeral->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgGeral->horizontalHeader()->setStretchLastSection(true);
    (new QVBoxLayout(tabGeral))->addWidget(dbgGeral);
    // The view shows the dataset without a proxy, so the view's row is also the dataset's row. The
    // click makes it the current record, the one Alterar and Deletar work on.
    connect(dbgGeral, &QTableView::clicked, this, [this](const QModelIndex &i) { dataset()->setCurrentRow(i.row()); });
    // Entering "Geral" drops an edit in progress before reloading, so unsaved input is lost. In
    // the variant without geralRecarrega the tab just shows what the dataset holds, which after
    // Novo is at most the new record.
    connect(pgcPrincipal, &QTabWidget::currentChanged, this, [this](int) {
        if (pgcPrincipal->currentWidget() == tabGeral && m_v.geralRecarrega) {
            dataset()->cancel();
            listar(false);
        }
    });
    carregarDistritos();
    listar(false);
    resize(760, 440); // the whole tool bar, "&Fechar" included, in view
}

void TfrmCensitarioColeira::onFirstShow()
{
    setStatusPanels();
}

// The item data is codLMV, which Gravar reads as the district number. A central user gets the
// districts with CodDistrito 1 to 9 except codLMV '10'; others get just their own. A failed load
// is shown and the form still opens; Alterar tries again while the list is empty.
void TfrmCensitarioColeira::carregarDistritos()
{
    try {
        const bool central = distritoLogado() == 0;
        shell::preencheLista(dblDistrito, m_db,
                             central ? QStringLiteral("SELECT codLMV, Descricao FROM distrito WHERE codLMV <> '10' AND "
                                                      "CodDistrito BETWEEN 1 AND 9 ORDER BY CodDistrito")
                                     : QStringLiteral("SELECT codLMV, Descricao FROM distrito WHERE codLMV = :d"),
                             central ? QVariantMap() : QVariantMap{{QStringLiteral("d"), gNridedis.trimmed()}},
                             QStringLiteral("codLMV"), QStringLiteral("Descricao"));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// The shared start of the queries. It ends in a blank after the WHERE condition, so callers append
// "AND ..." or "ORDER BY ..." directly, and each must bind :i. Table and column names cannot be
// bound as parameters, so they are inserted from the variant's constants.
QString TfrmCensitarioColeira::selecao() const
{
    return QStringLiteral("SELECT %1, NumInca, NumDistrito, Nome, Descricao, RG FROM %2 WHERE numinca = :i ")
        .arg(m_v.colunaNumero, m_v.tabela);
}

// With true, the survey's records of all districts come sorted by district, then number; with
// false, those of the logged district only. An error is shown here and not passed on, so callers
// cannot tell that the load failed.
void TfrmCensitarioColeira::listar(bool todosDistritos)
{
    try {
        if (todosDistritos)
            dataset()->open(m_db, selecao() + QStringLiteral("ORDER BY NumDistrito, %1").arg(m_v.colunaNumero),
                            {{QStringLiteral("i"), shell::ctx::numinca()}});
        else
            dataset()->open(m_db, selecao() + QStringLiteral("AND numdistrito = :d ORDER BY %1").arg(m_v.colunaNumero),
                            {{QStringLiteral("i"), shell::ctx::numinca()}, {QStringLiteral("d"), distritoLogado()}});
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmCensitarioColeira::Novo()
{
    pgcPrincipal->setCurrentWidget(tabPrincipal);
    try {
        // The condition is never true: the dataset opens with its columns but no rows, so the
        // appended record stands alone. The earlier list is gone until the next reload.
        dataset()->open(m_db, selecao() + QStringLiteral("AND 1 = 0"), {{QStringLiteral("i"), shell::ctx::numinca()}});
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    dataset()->append();
    loadFields();
    dbeNome->setFocus();
}

// With no record loaded this only switches to the first tab; no edit starts, and Gravar then
// returns at once.
void TfrmCensitarioColeira::Alterar()
{
    pgcPrincipal->setCurrentWidget(tabPrincipal);
    if (dblDistrito->count() == 0)
        carregarDistritos();
    if (dataset()->recordCount() > 0) {
        dataset()->edit();
        loadFields();
    }
}

void TfrmCensitarioColeira::Cancelar()
{
    pgcPrincipal->setCurrentWidget(tabPrincipal);
    dataset()->cancel();
    // The fields still show the discarded input until they are filled again from the dataset.
    loadFields();
}

// Discards a pending edit, then reloads. Logged in as district 0, listar gets true and shows all
// districts; as district 3, it gets false and shows district 3 only.
void TfrmCensitarioColeira::Atualizar()
{
    dataset()->cancel();
    listar(distritoLogado() == 0);
}

// The checks run in order (name, district chosen, district allowed, census count) and the first to
// fail stops the save with a message. They read the widgets before storeFields, so a refusal
// leaves the dataset untouched and still in edit.
void TfrmCensitarioColeira::Gravar()
{
    pgcPrincipal->setCurrentWidget(tabPrincipal);
    if (!dataset()->isEditing())
        return;
    if (dbeNome->text().trimmed().isEmpty()) {
        dbeNome->setFocus();
        ok(QStringLiteral("Falta digitar o nome!"), this);
        return;
    }
    if (dblDistrito->currentIndex() < 0) {
        dblDistrito->setFocus();
        ok(QStringLiteral("Selecione o distrito!"), this);
        return;
    }
    const int distrito = dblDistrito->currentData().toInt();
    // A user of district 3 who picks 4 is refused; district 0 passes with whichever district is
    // chosen.
    if (distritoLogado() != 0 && distrito != distritoLogado()) {
        ok(QStringLiteral("Não é permitido realizar cadastro para outro distrito."), this);
        return;
    }
    if (dbeRG->text().trimmed().isEmpty()) {
        dbeRG->setFocus();
        ok(QStringLiteral("Informe a quantidade de animais no censo canino!"), this);
        return;
    }
    if (!storeFields())
        return;
    // Used twice: inside the transaction it chooses between a numbered insert and a plain update,
    // and afterwards it decides whether the new key goes into the dataset.
    const bool novo = dataset()->state() == shell::CachedDataset::Insert;
    const int numinca = shell::ctx::numinca();
    qint64 numero = 0;
    try {
        db::save(m_db, "TfrmCensitarioColeira::Gravar", [&] {
            if (!novo) {
                dataset()->applyPending(m_db);
                return;
            }
            // Numbered within the district and the survey.
            numero = db::insertWithNextKey(
                m_db, m_v.tabela, m_v.colunaNumero, QStringLiteral("numdistrito = :d AND numinca = :i"),
                {{QStringLiteral("d"), distrito}, {QStringLiteral("i"), numinca}}, [&](qint64 key) {
                    // The key columns are passed beside the pending values and not yet set in the
                    // dataset. If the transaction fails, the record on screen has not taken a
                    // number that was never stored.
                    dataset()->applyPending(m_db, {{QStringLiteral("NumInca"), numinca},
                                                   {QStringLiteral("NumDistrito"), distrito},
                                                   {m_v.colunaNumero, key}});
                });
        });
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, QStringLiteral("Erro ao tentar gravar."), ui::Kind::Information);
        return;
    }
    // Reached only after the transaction succeeded. The key must be in the row before
    // commitPending, so that the committed record carries it; loadFields then shows the number,
    // and a later Alterar or Deletar can find the row.
    if (novo) {
        dataset()->setValue(QStringLiteral("NumInca"), numinca);
        dataset()->setValue(QStringLiteral("NumDistrito"), distrito);
        dataset()->setValue(m_v.colunaNumero, numero);
    }
    dataset()->commitPending();
    loadFields();
    ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!"), {}, this);
}

void TfrmCensitarioColeira::Deletar()
{
    pgcPrincipal->setCurrentWidget(tabPrincipal);
    const QVariant numero = dataset()->value(m_v.colunaNumero);
    // Refused during an edit, as a new record has no stored row yet, and also with an empty list,
    // where there is no number to delete by.
    if (dataset()->isEditing() || numero.isNull() || numero.toString().isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Nenhum registro localizado para exclusão."), {}, this);
        return;
    }
    const QVariantMap chave{{QStringLiteral("n"), numero.toInt()},
                            {QStringLiteral("i"), dataset()->value(QStringLiteral("NumInca")).toInt()},
                            {QStringLiteral("d"), dataset()->value(QStringLiteral("NumDistrito")).toInt()}};
    try {
        // A copy, because the count needs :cat while the DELETE below has no such parameter and
        // takes chave as it is.
        QVariantMap b = chave;
        b.insert(QStringLiteral("cat"), m_v.categoria);
        // The category is part of the condition because the two tables number separately: record 5
        // of "CC" and record 5 of "TC" can share district and survey, and a bulletin citing one
        // must not block deleting the other.
        const int citado = db::scalar(m_db, QStringLiteral("SELECT count(*) FROM qe701041 WHERE raiocensitario = :n AND "
                                                           "numinca = :i AND numdistrito = :d AND catboletim = :cat"),
                                      b)
                               .toInt();
        if (citado > 0) {
            ui::dialogs().information(m_v.recusaExclusao, {}, this);
            return;
        }
        if (ui::dialogs().confirm(QStringLiteral("O registro será excluído definitivamente. Confirma a exclusão?"),
                                  ui::Yes | ui::No, ui::Yes, {}, this)
            == ui::Yes)
            db::save(m_db, "TfrmCensitarioColeira::Deletar", [&] {
                // All three key parts are needed; by number alone the same number would also go in
                // other districts and surveys.
                db::execute(m_db, QStringLiteral("DELETE FROM %1 WHERE %2 = :n AND numinca = :i AND numdistrito = :d")
                                      .arg(m_v.tabela, m_v.colunaNumero),
                            chave);
            });
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // Also runs after a declined confirmation or a database error, so the list shows what the
    // table holds; the two refusals above return before it.
    Atualizar();
}

// execModal returns once the form is closed. The form is deleted here because otherwise it would
// live on as a child of the parent, one more for each opening. No connection is passed, so
// bancoDasTelas gets an empty one to resolve.
void abrirCensitarioColeira(const shell::ScreenRequest &request)
{
    auto *form = new TfrmCensitarioColeira(request.parent);
    ui::execModal(*form);
    delete form;
}

void abrirTrocaColeira(const shell::ScreenRequest &request)
{
    auto *form = new TfrmTrocaColeira(request.parent);
    ui::execModal(*form);
    delete form;
}

} // namespace murva::collars
