/*
 * Lets the user browse, add, change and delete the sprayed properties of the header screen's
 * current bulletin. Typed text goes into the edit buffer of the header's item dataset, and
 * mostraItem copies that buffer back to the widgets when the dataset signals a change. The picked
 * situation decides, in regraSituacao, which of charge, product, unit and motive apply. A save
 * does not post the buffer: actPostExecute checks the widgets, hands a map to Boletins, then
 * cancels the buffer and reloads the items through the header. Leaving the block looks up its
 * sector, and Enter in the street boxes starts a search.
 */
#include "spraying/BorrifaItens.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/ConversionError.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/DataActionList.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/FailureScope.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/Context.h"
#include "shell/Register.h"
#include "shell/StreetNotFound.h"
#include "shell/TextHelpers.h"
#include "spraying/BorrifaCabecalho.h"
#include "spraying/ListasBoletim.h"
#include "territory/CadLograd.h"
#include "territory/FormataQuadra.h"
#include "territory/GridQuery.h"
#include "territory/Pickers.h"
#include "territory/StreetTargets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace murva::spraying {

namespace {
using shell::S;
using shell::vazio;

QLineEdit *edit(const QString &nome, QWidget *parent, int largura = 120)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setMaximumWidth(largura);
    return e;
}

QComboBox *lista(const QString &nome, const QStringList &itens, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(nome);
    c->addItems(itens);
    // Filling an empty combo box selects its first entry. Going back to -1 keeps "nothing picked
    // yet" apart from entry 0, and valorLista then gives an empty string.
    c->setCurrentIndex(-1);
    c->setMinimumWidth(180);
    return c;
}

QVariant inteiro(const QVariant &v) { return numeroOuNulo(v); }

} // namespace

// The header must already have its qryItens: the actions, the street target and the redraw
// connections below are all tied to that dataset. The header is also the Qt parent, so it deletes
// this dialog with itself.
TfrmBorrifaItens::TfrmBorrifaItens(TfrmBorrifaCabecalho *cabecalho)
    : QDialog(cabecalho), m_cabecalho(cabecalho), m_db(cabecalho->db())
{
    setObjectName(S("frmBorrifaItens"));
    setWindowTitle(S("Unidades borrifadas."));
    auto *layout = new QVBoxLayout(this);
    tlbPrincipal = new QToolBar(this);
    tlbPrincipal->setObjectName(S("tlbPrincipal"));
    tlbPrincipal->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(tlbPrincipal);

    auto *campos = new QWidget(this);
    auto *g = new QGridLayout(campos);
    dbeSeguencia = edit(S("dbeSeguencia"), campos);
    dbeSeguencia->setReadOnly(true);
    dbeSeguencia->setFocusPolicy(Qt::NoFocus);
    dbeSetorCTM = edit(S("dbeSetorCTM"), campos, 60);
    // Tab passes over the sector, because leaving the block normally fills it in; a click still
    // lets the user type one.
    dbeSetorCTM->setFocusPolicy(Qt::ClickFocus);
    ui::digitsOnly(dbeSetorCTM);
    dbeQuarteirao = edit(S("dbeQuarteirao"), campos, 90);
    dbeQuarteirao->setMaxLength(6);
    ui::makeUpperCase(dbeQuarteirao);
    dbeProprietario = edit(S("dbeProprietario"), campos, 420);
    dbeProprietario->setMaxLength(60);
    ui::makeUpperCase(dbeProprietario);
    bmpLocalizaLograd = new QPushButton(S("..."), campos);
    bmpLocalizaLograd->setObjectName(S("bmpLocalizaLograd"));
    bmpLocalizaLograd->setToolTip(S("Pesquisa logradouro"));
    dbeCodLograd = edit(S("dbeCodLograd"), campos, 90);
    ui::makeUpperCase(dbeCodLograd);
    dbeSelLograd = edit(S("dbeSelLograd"), campos, 50);
    dbeSelLograd->setReadOnly(true);
    dbeSelLograd->setFocusPolicy(Qt::NoFocus);
    dbeTipoLograd = edit(S("dbeTipoLograd"), campos, 60);
    dbeTipoLograd->setMaxLength(3);
    ui::makeUpperCase(dbeTipoLograd);
    dbeDescLograd = edit(S("dbeDescLograd"), campos, 360);
    dbeDescLograd->setMaxLength(50);
    ui::makeUpperCase(dbeDescLograd);
    dbeNumLograd = edit(S("dbeNumLograd"), campos, 90);
    dbeComplemento = edit(S("dbeComplemento"), campos, 120);
    dbeComplemento->setMaxLength(10);
    ui::makeUpperCase(dbeComplemento);
    cbbSituacao = lista(S("cbbSituacao"), {S("0 - Casa trabalhada"), S("1 - Não trabalhada")}, campos);
    // The blank entries carry no code. valorLista reads them as empty, so the save checks treat
    // them like no pick at all.
    cbbMotivo = lista(S("cbbMotivo"), {S("0 - Casa Fechada"), S("1 - Casa Recusada"), QString(), QString()}, campos);
    cbbUnidadeBorrifada = lista(S("cbbUnidadeBorrifada"), {S("0 - Intra"), S("1 - Peri"), S("2 - Intra e peri"), QString()}, campos);
    dbeCarga = ui::decimalField(edit(S("dbeCarga"), campos, 70));
    dbeCarga->setMaxLength(4);
    dbcProdUtil = lista(S("dbcProdUtil"), produtosBorrifacao(), campos);
    dbeObs = edit(S("dbeObs"), campos, 420);
    dbeObs->setMaxLength(50);

    int r = 0;
    // Puts a label in one grid column and its widget in the next. The last call of each row passes
    // r++, so the row number moves on only after that row is complete.
    const auto par = [&](int row, int col, const QString &rotulo, QWidget *w, int span = 1) {
        g->addWidget(new QLabel(rotulo, campos), row, col);
        g->addWidget(w, row, col + 1, 1, span);
    };
    par(r, 0, S("Sequência:"), dbeSeguencia);
    par(r, 2, S("Setor:"), dbeSetorCTM);
    par(r++, 4, S("Quadra:"), dbeQuarteirao);
    par(r, 0, S("Proprietário:"), dbeProprietario, 4);
    g->addWidget(bmpLocalizaLograd, r++, 5);
    par(r, 0, S("Nº Lograd.:"), dbeCodLograd);
    par(r, 2, S("Seg.:"), dbeSelLograd);
    par(r++, 4, S("Tipo:"), dbeTipoLograd);
    par(r++, 0, S("Descrição Lograd.:"), dbeDescLograd, 4);
    par(r, 0, S("Número:"), dbeNumLograd);
    par(r++, 2, S("Complemento:"), dbeComplemento);
    par(r, 0, S("Situação: "), cbbSituacao);
    par(r++, 2, S("Motivo:"), cbbMotivo);
    par(r, 0, S("Unidade Borrifada:"), cbbUnidadeBorrifada);
    par(r++, 2, S("Qt. carga:"), dbeCarga);
    par(r++, 0, S("Produto Utilizado:"), dbcProdUtil, 3);
    par(r++, 0, S("Observações:"), dbeObs, 4);
    layout->addWidget(campos);

    // The sequence box is left out of these bindings: mostraItem fills it from seqbole, and the
    // user cannot type in it.
    ligaCampo(dbeSetorCTM, "nrsetctm");
    ligaCampo(dbeQuarteirao, "numquat");
    ligaCampo(dbeProprietario, "nomprop");
    ligaCampo(dbeCodLograd, "codlogr");
    ligaCampo(dbeSelLograd, "seqlogr");
    ligaCampo(dbeTipoLograd, "tiplogr");
    ligaCampo(dbeDescLograd, "deslogr");
    ligaCampo(dbeNumLograd, "numende");
    ligaCampo(dbeComplemento, "numapto");
    ligaCampo(dbeCarga, "quacarg");
    ligaCampo(dbeObs, "obsborr");
    // activated comes only from a pick by the user, so the setCurrentIndex calls made while an
    // item is being shown write nothing back to it.
    connect(dbcProdUtil, &QComboBox::activated, this, [this] { grava("proutil", dbcProdUtil->currentText()); });
    connect(cbbSituacao, &QComboBox::activated, this, [this] { regraSituacao(); });
    // The three lists write their value into the item as they are left,
    // picked or not; "Gravar" sets the final values from them.
    ui::onExit(cbbSituacao, [this] { grava("SituacaoBoletim", inteiro(valorLista(cbbSituacao))); });
    ui::onExit(cbbMotivo, [this] { grava("motirec", inteiro(valorLista(cbbMotivo))); });
    ui::onExit(cbbUnidadeBorrifada, [this] { grava("uniborr", inteiro(valorLista(cbbUnidadeBorrifada))); });
    // A changed street name never keeps another street's code.
    connect(dbeDescLograd, &QLineEdit::textEdited, this, [this] {
        if (!itens()->isEditing())
            return;
        // textEdited comes from typing, not from setText, so a name that mostraItem shows after a
        // search keeps the code found with it. Only hand typing gets here.
        for (QLineEdit *e : {dbeSelLograd, dbeTipoLograd, dbeCodLograd})
            e->clear();
        grava("seqlogr", {});
        grava("tiplogr", {});
        grava("codlogr", {});
    });
    connect(bmpLocalizaLograd, &QPushButton::clicked, this, [this] { bmpLocalizaLogradClick(); });

    using A = ui::DataActionList;
    acoes = new A(this);
    acoes->on(A::Novo, [this] { actAppendExecute(); });
    acoes->on(A::Alterar, [this] { actEditExecute(); });
    acoes->on(A::Excluir, [this] { actDeleteExecute(); });
    acoes->on(A::Atualizar, [this] { actRefreshExecute(); });
    acoes->on(A::Gravar, [this] { actPostExecute(); });
    acoes->on(A::Cancelar, [this] { actCancelExecute(); });
    acoes->on(A::Primeiro, [this] { itens()->first(); });
    acoes->on(A::Anterior, [this] { itens()->prior(); });
    acoes->on(A::Proximo, [this] { itens()->nextRow(); });
    acoes->on(A::Ultimo, [this] { itens()->last(); });
    for (A::Id semEfeito : {A::Pesquisar, A::Informacoes, A::Imprimir, A::Ajuda})
        acoes->on(semEfeito, [] {});
    acoes->on(A::Sair, [this] { close(); });
    acoes->fillToolBar(tlbPrincipal, {A::Novo, A::Alterar, A::Excluir, A::Atualizar, A::Gravar, A::Cancelar,
                                      A::Primeiro, A::Anterior, A::Proximo, A::Ultimo, A::Sair});
    shell::bindActionList(*acoes, *itens());

    qryCodLograd = new territory::GridQuery(this);
    // One street target writes into the item dataset and is plugged in under two form names, this
    // editor's and the header's. Its callback redraws the item after each write.
    m_destino = std::make_unique<territory::RegistroStreetTarget>(itens(), this);
    m_destino->aposEscrever = [this] { mostraItem(); };
    m_plugCabecalho = std::make_unique<territory::DestinoConectado>(S("TfrmBorrifaCabecalho"), m_destino.get());
    m_plugItens = std::make_unique<territory::DestinoConectado>(S("TfrmBorrifaItens"), m_destino.get());

    // A change of row, of edit state or a reload all end in the same full redraw, so mostraItem
    // must be cheap to repeat and must not disturb what is being entered.
    connect(itens(), &shell::CachedDataset::currentChanged, this, [this] { mostraItem(); });
    connect(itens(), &shell::CachedDataset::stateChanged, this, [this] { mostraItem(); });
    connect(itens(), &QAbstractItemModel::modelReset, this, [this] { mostraItem(); });

    ui::EnterAsTab::install(this);
    // A message box or another window taking the focus is not leaving them.
    ui::onExit(dbeCarga, [this] { dbeCargaExit(); });
    ui::onExit(dbeQuarteirao, [this] { dbeQuarteiraoExit(); });
    for (QWidget *w : {static_cast<QWidget *>(dbeProprietario), static_cast<QWidget *>(dbeCodLograd),
                       static_cast<QWidget *>(dbeDescLograd), static_cast<QWidget *>(dbeObs)})
        w->installEventFilter(this);
    // Their Enter runs a street search or saves the item, not a Tab.
    for (QWidget *w : std::initializer_list<QWidget *>{dbeCodLograd, dbeDescLograd, dbeObs})
        w->setProperty(ui::kKeepsEnter, true);
    mostraItem();
}

// Defined here because the unique_ptr members need their complete types, which the header only
// forward declares. Members die in reverse order, so both plugs go before the m_destino they point
// to.
TfrmBorrifaItens::~TfrmBorrifaItens() = default;

// Reads the header's pointer at each call. The dataset belongs to the header screen and must not
// be deleted here.
shell::CachedDataset *TfrmBorrifaItens::itens() const
{
    return m_cabecalho->qryItens;
}

// Registers the box for mostraItem and sends typed text to its column at once. An emptied box is
// stored as null, not as an empty string. Programmatic setText or clear does not pass through
// here, so code that uses them must also call grava.
void TfrmBorrifaItens::ligaCampo(QLineEdit *e, const char *coluna)
{
    m_campos.append({e, QString::fromLatin1(coluna)});
    connect(e, &QLineEdit::textEdited, this, [this, e, c = QString::fromLatin1(coluna)] {
        if (itens()->isEditing())
            itens()->setValue(c, e->text().isEmpty() ? QVariant() : QVariant(e->text()));
    });
}

// Writes one column of the edit buffer and does nothing while the dataset is only being browsed.
// An empty QVariant clears the column.
void TfrmBorrifaItens::grava(const char *coluna, const QVariant &valor)
{
    if (itens()->isEditing())
        itens()->setValue(QString::fromLatin1(coluna), valor);
}

// Takes the code in front of " - ": "2 - Intra e peri" has the separator at index 1 and gives "2".
// No pick or a blank entry gives an empty string.
QString TfrmBorrifaItens::valorLista(const QComboBox *c)
{
    const QString t = c->currentText();
    const int i = t.indexOf(S(" - "));
    return i > 0 ? t.left(i).trimmed() : QString();
}

// Selects the entry for a stored code. Null and "0" both select entry 0, so callers that must keep
// null apart test it first or run regraSituacao afterwards. A code with no usable entry leaves the
// selection alone: "2" on cbbMotivo does nothing, as its third entry is blank.
void TfrmBorrifaItens::poeLista(QComboBox *c, const QVariant &valor)
{
    const QString v = valor.toString().trimmed();
    if (v.isEmpty() || v == QLatin1String("0"))
        c->setCurrentIndex(0);
    else if (v == QLatin1String("1"))
        c->setCurrentIndex(1);
    else if (v == QLatin1String("2") && c->count() > 2 && !c->itemText(2).isEmpty())
        c->setCurrentIndex(2);
}

// Copies the current item to the widgets and sets them read-only or editable. It writes nothing
// itself, but for a newly shown item it runs regraSituacao, which does write when the dataset is
// editing.
void TfrmBorrifaItens::mostraItem()
{
    shell::CachedDataset *ds = itens();
    // The Insert test lets a new item count as shown even when the dataset has no current row.
    const bool ha = ds->isOpen() && (ds->currentRow() >= 0 || ds->state() == shell::CachedDataset::Insert);
    const bool ed = ds->isEditing();
    // Kept before the box is overwritten, so that the test further down can tell another item from
    // a redraw of the same one.
    const QString codigoAntes = dbeSeguencia->text();
    dbeSeguencia->setText(ha ? ds->value(S("seqbole")).toString() : QString());
    for (const auto &[e, c] : m_campos) {
        const QVariant v = ha ? ds->value(c) : QVariant();
        QString t = vazio(v) ? QString() : v.toString().trimmed();
        if (c == QLatin1String("quacarg"))
            t = textoCarga(v);
        // setText moves the cursor to the end, so a box that already has the right text is left
        // alone while the user types in it.
        if (e->text() != t)
            e->setText(t);
        if (e != dbeSeguencia && e != dbeSelLograd)
            e->setReadOnly(!ed);
    }
    {
        QSignalBlocker b(dbcProdUtil);
        // A stored product that is not in the list gives index -1, so nothing is shown as picked.
        dbcProdUtil->setCurrentIndex(ha ? produtosBorrifacao().indexOf(ds->value(S("proutil")).toString().trimmed()) : -1);
    }
    for (QComboBox *c : {cbbSituacao, cbbMotivo, cbbUnidadeBorrifada, dbcProdUtil})
        c->setEnabled(ed);
    // Another item shown: the lists take its values.
    if (ha && (codigoAntes != dbeSeguencia->text() || !ed) && ds->state() != shell::CachedDataset::Insert) {
        // Not reached while the same item is being edited, since the lists may hold picks not yet
        // written to the buffer. Nor is it reached for a new item, whose null columns poeLista
        // would turn into entry 0.
        poeLista(cbbSituacao, ds->value(S("SituacaoBoletim")));
        poeLista(cbbUnidadeBorrifada, ds->value(S("uniborr")));
        poeLista(cbbMotivo, ds->value(S("motirec")));
        // Needed after poeLista, which shows null as entry 0. For a worked house motirec is null,
        // so cbbMotivo would read "0 - Casa Fechada" until the rule sets it back to -1.
        regraSituacao();
        for (QComboBox *c : {cbbSituacao, cbbMotivo, cbbUnidadeBorrifada, dbcProdUtil})
            c->setEnabled(ed);
    }
}

// Applies the situation to the dependent fields. "1" turns charge, product and unit off and the
// motive on; "0" does the reverse. With no situation picked everything stays as it was. Fields
// turned off are emptied on screen, and in edit mode the product, unit or motive column is cleared
// with them.
void TfrmBorrifaItens::regraSituacao()
{
    const QString s = valorLista(cbbSituacao);
    const bool ed = itens()->isEditing();
    const auto liga = [ed](QWidget *w, bool on) {
        w->setEnabled(on && ed);
        // The enabled state mixes the rule with the edit mode, so the rule alone is kept in this
        // property. actPostExecute reads it to know which fields are mandatory.
        w->setProperty("ativo", on);
        w->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
        w->setBackgroundRole(on ? QPalette::Base : QPalette::Midlight);
    };
    if (s == QLatin1String("1")) {
        liga(dbeCarga, false);
        liga(dbcProdUtil, false);
        liga(cbbUnidadeBorrifada, false);
        dbeCarga->clear();
        dbcProdUtil->setCurrentIndex(-1);
        cbbUnidadeBorrifada->setCurrentIndex(-1);
        liga(cbbMotivo, true);
        if (ed) {
            grava("proutil", {});
            grava("uniborr", {});
        }
    } else if (s == QLatin1String("0")) {
        liga(dbeCarga, true);
        liga(dbcProdUtil, true);
        liga(cbbUnidadeBorrifada, true);
        liga(cbbMotivo, false);
        cbbMotivo->setCurrentIndex(-1);
        if (ed)
            grava("motirec", {});
    }
}

// Starts a new item unless one is already being edited or the bulletin is full. actPostExecute
// also calls it to chain the next house, and then fills in the carried values itself.
void TfrmBorrifaItens::actAppendExecute()
{
    shell::CachedDataset *ds = itens();
    if (ds->isEditing())
        return;
    if (ds->recordCount() >= kMaxItensBoletim) {
        ui::dialogs().information(S("Já foi atingida a quantidade máxima de imóvel por boletim.\rOperação cancelada!"),
                                  {}, this);
        return;
    }
    m_ultimoCodigo.clear();
    // No block counts as checked for the new item, so a block carried over from the previous house
    // still gets its sector lookup before the save.
    m_quadraConferida.clear();
    if (ds->recordCount() > 0) {
        ds->last();
        m_ultimoCodigo = ds->value(S("seqbole")).toString();
    }
    ds->append();
    // mostraItem does not reload the situation, motive and unit lists during an insert, so the
    // picks of the item shown before have to be dropped here.
    for (QComboBox *c : {cbbSituacao, cbbMotivo, cbbUnidadeBorrifada, dbcProdUtil})
        c->setCurrentIndex(-1);
    mostraItem();
    dbeQuarteirao->setFocus();
}

void TfrmBorrifaItens::actEditExecute()
{
    shell::CachedDataset *ds = itens();
    if (ds->isEditing() || ds->currentRow() < 0)
        return;
    ds->edit();
    mostraItem();
    // mostraItem has just enabled all the lists for editing. The rule must follow it to turn off
    // those that the item's situation excludes.
    regraSituacao();
}

bool TfrmBorrifaItens::recusa(const QString &mensagem, QWidget *foco)
{
    return ui::refuse(this, mensagem, foco);
}

// Collects the edit buffer into the map that Boletins receives, with the numeric columns passed
// through numeroOuNulo.
QVariantMap TfrmBorrifaItens::itemDoBuffer() const
{
    shell::CachedDataset *ds = itens();
    QVariantMap m;
    for (const QString &c : colunasItem())
        m.insert(c, ds->value(c));
    // Map keys are case-sensitive. These lower-case names are the ones actPostExecute later
    // overwrites and reads back, so both places must spell them alike.
    for (const char *c : {"nrsetctm", "codlogr", "seqlogr", "numende", "codampinq", "uniborr", "motirec",
                          "situacaoboletim", "numdigi"})
        m.insert(QString::fromLatin1(c), inteiro(m.value(QString::fromLatin1(c))));
    // A charge that gives no value is stored as null rather than as zero.
    const auto q = cargaDoItem(m.value(S("quacarg")));
    m.insert(S("quacarg"), q ? QVariant(*q) : QVariant());
    return m;
}

// Runs pending exit checks, validates the widgets, stores the item, reloads and, after an insert,
// may open the next house. It returns false while nothing has been stored. Once the item is stored
// it returns true, even if the reload fails or the user declines to go on.
bool TfrmBorrifaItens::actPostExecute()
{
    shell::CachedDataset *ds = itens();
    if (!ds->isEditing())
        return false;
    // A shortcut save from the block or the charge runs its exit check first;
    // so does a block never checked that has no sector yet (the next house of
    // a run, whose block was carried): no house is saved without the sector
    // its block has.
    if (focusWidget() == dbeQuarteirao
        || (dbeSetorCTM->text().trimmed().isEmpty()
            && territory::FormataQuadra(dbeQuarteirao->text()) != m_quadraConferida))
        dbeQuarteiraoExit();
    // A charge above the limit is cleared by this call, so the empty-charge check below then stops
    // the save.
    if (focusWidget() == dbeCarga)
        dbeCargaExit();
    // Read from the lists and not from the buffer, because a shortcut save can come before the
    // list has been left and its pick written.
    const QString situacao = valorLista(cbbSituacao);
    const QString motivo = valorLista(cbbMotivo);
    const bool cargaAtiva = dbeCarga->property("ativo").toBool();
    // Checked first because the situation decides which of the following fields are required.
    if (situacao.isEmpty())
        return recusa(S("Selecione a situação da unidade borrifada!"), cbbSituacao);
    if (cargaAtiva && dbeCarga->text().trimmed().isEmpty())
        return recusa(S("Digite a quantidade de carga!"), dbeCarga);
    if (cargaAtiva && !sys::readDecimal(dbeCarga->text()))
        return ui::refuse(this, ui::notANumber(dbeCarga->text().trimmed()), dbeCarga, ui::Kind::Error);
    if (dbcProdUtil->property("ativo").toBool() && dbcProdUtil->currentText().trimmed().isEmpty())
        return recusa(S("Selecione o produto utilizado!"), dbcProdUtil);
    if (cbbUnidadeBorrifada->property("ativo").toBool() && valorLista(cbbUnidadeBorrifada).isEmpty())
        return recusa(S("Selecione a unidade borrifada!"), cbbUnidadeBorrifada);
    if (situacao == QLatin1String("1") && motivo.isEmpty())
        return recusa(S("Selecione o campo \"motivo\"!"), cbbMotivo);
    if (dbeQuarteirao->text().trimmed().isEmpty())
        return recusa(S("Digite o nº do quarteirão!"), dbeQuarteirao);
    if (situacao == QLatin1String("0") && !motivo.isEmpty())
        return recusa(S("Inconsistência de informação!\rCampos casa trabalhada e motivo."), cbbSituacao);

    const ChaveBoletim chave = m_cabecalho->chaveAtual();
    QVariantMap item = itemDoBuffer();
    item.insert(S("codcadastravel"), QVariant());
    item.insert(S("situacaoboletim"), situacao.toInt());
    // The final values come from the lists. "0 - Casa trabalhada" with "2 - Intra e peri" stores
    // situation 0, unit 2 and no motive. "1 - Não trabalhada" with "1 - Casa Recusada" stores
    // situation 1 and motive 1.
    if (situacao == QLatin1String("0")) {
        item.insert(S("proutil"), dbcProdUtil->currentText());
        item.insert(S("uniborr"), valorLista(cbbUnidadeBorrifada).toInt());
        item.insert(S("motirec"), QVariant());
    } else {
        // A house that was not worked is stored without charge, product or unit, whatever the
        // buffer still holds.
        item.insert(S("quacarg"), QVariant());
        item.insert(S("proutil"), QVariant());
        item.insert(S("uniborr"), QVariant());
        item.insert(S("motirec"), motivo.toInt());
    }
    const bool inserindo = ds->state() == shell::CachedDataset::Insert;
    QString codigo;
    try {
        // Without a bulletin number there is nothing to attach the item to. The throw goes to the
        // general handler below, which shows the usual save error.
        if (chave.numbole <= 0)
            throw std::runtime_error("sem boletim");
        Boletins boletins(m_db);
        if (inserindo) {
            item.insert(S("numdigi"), shell::ctx::cdauxsan());
            // The item's code is needed after the reload to find the row again. A new item gets it
            // from insereItem; a changed one reads it from the row before the buffer is cancelled.
            codigo = boletins.insereItem(chave, item);
        } else {
            codigo = ds->value(S("seqbole")).toString().trimmed();
            boletins.alteraItem(chave, codigo, item, shell::ctx::cdauxsan());
        }
    } catch (const db::DbError &e) {
        // Both handlers return before the buffer is cancelled, so the item stays in edit mode with
        // its typed values and can be saved again.
        ui::showDbError(e, this, S("Erro ao gravar!\rOperação cancelada!"));
        return false;
    } catch (const std::exception &) {
        ui::dialogs().error(S("Erro ao gravar!\rOperação cancelada!"), {}, this);
        return false;
    }
    // The change stamp of the bulletin is shown again with the items.
    ds->cancel();
    // Opened before the reload so that a failure in it is noticed. The item is already stored by
    // then, so only the success messages and the offer of another house are skipped.
    ui::FailureScope recarga;
    // This works only because the buffer was cancelled above: actRefreshExecute returns at once
    // while the dataset is editing.
    actRefreshExecute();
    ds->locate(S("seqbole"), codigo);
    if (!m_cabecalho->mensagemSucesso || recarga.failed())
        return true;
    // With the bulletin full the offer to continue is skipped, since actAppendExecute would refuse
    // the next item.
    if (ds->recordCount() >= kMaxItensBoletim) {
        ui::dialogs().information(S("Fim da inserção da seqüência!"), {}, this);
        return true;
    }
    if (!inserindo)
        return true;
    if (ui::dialogs().confirm(S("Operação realizada com sucesso! \rdeseja continuar a inserção?"), ui::Yes | ui::No, ui::Yes, {}, this)
        != ui::Yes)
        return true;
    // The next property of the same street and situation starts from this
    // one, on its block: leaving the block reads the block's sector again.
    actAppendExecute();
    // grava takes effect because actAppendExecute has just left the dataset in insert mode.
    for (const QString &c : colunasDoProximoItemEditor())
        grava(c.toLatin1().constData(), item.value(c));
    // Shows the carried text columns. The situation, unit and motive lists are not reloaded during
    // an insert, so they are set one by one below.
    mostraItem();
    poeLista(cbbSituacao, item.value(S("situacaoboletim")));
    // The null test matters: poeLista would show a missing unit as "0 - Intra".
    if (!vazio(item.value(S("uniborr"))))
        poeLista(cbbUnidadeBorrifada, item.value(S("uniborr")));
    if (!vazio(item.value(S("motirec"))))
        poeLista(cbbMotivo, item.value(S("motirec")));
    dbcProdUtil->setCurrentIndex(produtosBorrifacao().indexOf(item.value(S("proutil")).toString()));
    regraSituacao();
    // A worked house also passes on its charge, product and unit. Each is set both on screen and
    // in the buffer, because changing a widget from code does not write its column.
    if (item.value(S("situacaoboletim")).toInt() == 0) {
        dbeCarga->setText(textoCarga(item.value(S("quacarg"))));
        dbcProdUtil->setCurrentIndex(produtosBorrifacao().indexOf(item.value(S("proutil")).toString()));
        poeLista(cbbUnidadeBorrifada, item.value(S("uniborr")));
        grava("quacarg", item.value(S("quacarg")));
        grava("proutil", item.value(S("proutil")));
        grava("uniborr", item.value(S("uniborr")));
    }
    dbeQuarteirao->setFocus();
    return true;
}

// Deletes the current item after a confirmation and then reloads. An item being edited is left
// alone and must be saved or cancelled first.
void TfrmBorrifaItens::actDeleteExecute()
{
    shell::CachedDataset *ds = itens();
    if (ds->isEditing())
        return;
    if (ui::dialogs().confirm(S("O registro será excluído definitivamente.\rDeseja continuar?"), ui::Yes | ui::No, ui::Yes, {}, this)
        != ui::Yes)
        return;
    if (ds->recordCount() == 0 || ds->currentRow() < 0) {
        ui::dialogs().information(S("Não há registro para exclusão!"), {}, this);
        return;
    }
    // Only the last row may go: with 5 items, row 4 passes and rows 0 to 3 are refused.
    if (ds->recordCount() > 1 && ds->currentRow() != ds->recordCount() - 1) {
        ui::dialogs().information(
            S("Somente é permitido excluir o ultimo registro!\rSelecione o ultimo registro para exclusão."), {}, this);
        return;
    }
    try {
        Boletins(m_db).excluiItem(m_cabecalho->chaveAtual(), ds->value(S("seqbole")).toString().trimmed());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // The success message appears only when the reload worked as well; the deletion itself is
    // already done at this point.
    ui::FailureScope recarga;
    actRefreshExecute();
    if (!recarga.failed())
        ui::dialogs().information(S("Operação realizada com sucesso!"), {}, this);
}

// Reloads the items through the header. It does nothing during an edit, so typed values are not
// lost; callers that want a reload must end the edit first.
void TfrmBorrifaItens::actRefreshExecute()
{
    if (itens()->isEditing())
        return;
    m_cabecalho->recarregaItens();
    mostraItem();
}

void TfrmBorrifaItens::actCancelExecute()
{
    // If no item is left after the cancel, mostraItem does not touch these lists, so the picks of
    // the abandoned item have to be removed here.
    for (QComboBox *c : {cbbSituacao, cbbMotivo, cbbUnidadeBorrifada})
        c->setCurrentIndex(-1);
    itens()->cancel();
    actRefreshExecute();
}

// Refuses a charge above kCargaMaxima by emptying the field; a charge equal to the limit passes.
// Text that is not a number is left for actPostExecute to refuse.
void TfrmBorrifaItens::dbeCargaExit()
{
    if (!itens()->isEditing())
        return;
    const auto q = sys::readDecimal(dbeCarga->text());
    if (q && *q > kCargaMaxima) {
        ui::dialogs().information(mensagemCargaMaxima(), {}, this);
        dbeCarga->clear();
        grava("quacarg", {});
    }
}

// Normalises the block and looks up its sector, first in the header's area and then in the whole
// district. One match fills the sector. With none or several in the district, or several in the
// area, the user is warned and sent to the street search.
void TfrmBorrifaItens::dbeQuarteiraoExit()
{
    if (!itens()->isEditing())
        return;
    if (dbeSetorCTM->text().trimmed().isEmpty() && dbeQuarteirao->text().trimmed().isEmpty())
        return;
    const QString quadra = territory::FormataQuadra(dbeQuarteirao->text());
    // Recorded before the lookup, so a block that yields no sector is not looked up again by
    // actPostExecute unless the focus is still on it.
    m_quadraConferida = quadra;
    dbeQuarteirao->setText(quadra);
    // setText does not trigger the field binding, so the normalised block must be written to the
    // item separately.
    grava("numquat", quadra.isEmpty() ? QVariant() : QVariant(quadra));
    const QVariant area = m_cabecalho->cabecalhoAtual().value(S("areabrg"));
    if (quadra.isEmpty() || vazio(area))
        return;
    const qint64 distrito = shell::ctx::nridedis();
    // Once the search closes, the focus goes on to the owner instead of back to the block.
    const auto procuraRua = [this] {
        bmpLocalizaLogradClick();
        dbeProprietario->setFocus();
    };
    const auto poeSetor = [this](const QVariant &setor) {
        dbeSetorCTM->setText(setor.toString());
        grava("nrsetctm", setor);
    };
    try {
        // No row here is not yet a failure: the code goes on to the district query below.
        db::Query q(m_db, S("select nrsetctm from qe701008 where nridedis = :d and nrideaab = :a and cdquactm = :q"));
        const auto naArea = q.bind(S("d"), distrito).bind(S("a"), area.toLongLong()).bind(S("q"), quadra).exec().rows();
        if (naArea.size() == 1) {
            poeSetor(naArea.first().value(S("nrsetctm")));
            return;
        }
        if (naArea.size() > 1) {
            ui::dialogs().warning(S("A quadra foi localizada em mais de uma área."), {}, this);
            procuraRua();
            return;
        }
        // Counts distinct pairs of sector and area, so repeated rows of one pair are a single
        // match. A block in sector 12 of area 3 and in sector 12 of area 4 gives two rows and
        // counts as ambiguous.
        db::Query d(m_db, S("select distinct nrsetctm, nrideaab from qe701008 where nridedis = :d and cdquactm = :q"));
        const auto noDistrito = d.bind(S("d"), distrito).bind(S("q"), quadra).exec().rows();
        if (noDistrito.size() == 1) {
            // The sector is accepted although the area differs from the header's; the warning
            // names both areas.
            poeSetor(noDistrito.first().value(S("nrsetctm")));
            ui::dialogs().warning(S("Quadra localizada na área ") + noDistrito.first().value(S("nrideaab")).toString()
                                      + S(" e não na ") + area.toString() + S(" como foi informado."),
                                  {}, this);
        } else if (noDistrito.isEmpty()) {
            ui::dialogs().warning(S("A quadra não encontrada no distrito."), {}, this);
            procuraRua();
        } else {
            ui::dialogs().warning(S("A quadra foi localizada em mais de um setor dentro de sua regional."), {}, this);
            procuraRua();
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Once the owner's name has been deleted completely, the block, address and charge go with it. The
// situation, motive, unit, product and notes stay.
void TfrmBorrifaItens::dbeProprietarioApagado()
{
    if (!itens()->isEditing() || !dbeProprietario->text().isEmpty())
        return;
    for (QLineEdit *e : {dbeQuarteirao, dbeSetorCTM, dbeCodLograd, dbeSelLograd, dbeTipoLograd, dbeDescLograd,
                         dbeNumLograd, dbeComplemento, dbeCarga})
        e->clear();
    // clear() does not trigger the field bindings, so the columns are emptied one by one to match
    // the boxes above.
    for (const char *c : {"numquat", "nrsetctm", "codlogr", "seqlogr", "tiplogr", "deslogr", "numende", "numapto",
                          "quacarg"})
        grava(c, {});
}

// Looks up the street of the typed code. ruaPorCodigo gets two callbacks, one that writes a street
// into the item and one that opens the list of streets. When it returns true the focus moves on to
// the house number.
void TfrmBorrifaItens::dbeCodLogradEnter()
{
    if (!itens()->isEditing())
        return;
    const QString codigo = dbeCodLograd->text().trimmed();
    if (codigo.isEmpty()) {
        // This box handles Enter itself, so the usual move to the next field has to be made here.
        focusNextChild();
        return;
    }
    const auto grava = [this, &codigo](const QVariantMap &rua) {
        for (auto i = rua.cbegin(); i != rua.cend(); ++i)
            this->grava(i.key().toLatin1().constData(), i.value());
        // Written last, so the typed code replaces any codlogr that came with the street.
        this->grava("codlogr", numeroOuNulo(codigo));
    };
    const auto abrePicker = [this](const QString &titulo) {
        spraying::abreRelacaoLograd(this, qryCodLograd, S("borrifaItens"), titulo);
        mostraItem();
    };
    if (ruaPorCodigo(this, m_db, *qryCodLograd, codigo, grava, abrePicker)) {
        mostraItem();
        dbeNumLograd->setFocus();
    }
}

// Checks whether any registered street name starts with the typed text. If none does, it offers
// the street registration form; otherwise it opens the street search.
void TfrmBorrifaItens::dbeDescLogradEnter()
{
    const QString nome = dbeDescLograd->text().trimmed();
    if (!itens()->isEditing() || nome.isEmpty())
        return;
    const db::Dialect d = db::Dialect::of(m_db);
    try {
        // The appended % makes it a prefix match: typing "SAO" counts every name that begins with
        // those letters.
        const QVariant achou = db::scalar(m_db,
                                          S("select count(*) from ")
                                              + d.otherTable(db::Dialect::padraoDatabase(), S("pesquisalograd"))
                                              + S(" where NOM_LOGR like :n"),
                                          {{S("n"), nome + QLatin1Char('%')}});
        if (achou.toLongLong() == 0) {
            gChamadorMenssagem = S("borrifaItens");
            if (shell::perguntaBaseAuxiliar(this)) {
                territory::TfrmCadLograd cad(this);
                cad.setTag(5);
                ui::execModal(cad);
                mostraItem();
            }
            return;
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    bmpLocalizaLogradClick();
}

// Opens the street search, prefilled with what is already typed. The block lookup and Enter in the
// street name also end up here.
void TfrmBorrifaItens::bmpLocalizaLogradClick()
{
    territory::TfrmPesquisaLograd2 pesquisa(this);
    // Blank boxes are skipped, so they do not overwrite what the search form already holds.
    const auto poe = [](QLineEdit *destino, const QString &texto) {
        if (!texto.trimmed().isEmpty())
            destino->setText(texto.trimmed());
    };
    poe(pesquisa.mkeSetor, dbeSetorCTM->text());
    poe(pesquisa.mkeQuadra, dbeQuarteirao->text());
    poe(pesquisa.mkeCodLograd, dbeCodLograd->text());
    poe(pesquisa.mkeLograd, dbeDescLograd->text());
    pesquisa.setTag(2);
    // The global points at a local object, so it is valid only during the modal run and must be
    // reset before this method returns.
    frmPesquisaLograd2 = &pesquisa;
    // Run before the form opens, so the user finds the results for the prefilled values already
    // there.
    pesquisa.Localizar();
    ui::execModal(pesquisa);
    frmPesquisaLograd2 = nullptr;
    mostraItem();
}

bool TfrmBorrifaItens::eventFilter(QObject *watched, QEvent *event)
{
    // Handled on release because the key press has already changed the text by then, so
    // dbeProprietarioApagado can see whether the box is empty.
    if (event->type() == QEvent::KeyRelease && watched == dbeProprietario) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Backspace || k == Qt::Key_Delete)
            dbeProprietarioApagado();
    } else if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        // Qt reports the main Enter key and the keypad one as different codes, so both are tested.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (watched == dbeCodLograd) {
                dbeCodLogradEnter();
                // Returning true consumes the key, so the dialog does not act on the same Enter
                // again.
                return true;
            }
            if (watched == dbeDescLograd) {
                dbeDescLogradEnter();
                return true;
            }
            // Enter in the notes saves the item only during an edit; otherwise the key goes on to
            // the base class.
            if (watched == dbeObs && itens()->isEditing()) {
                actPostExecute();
                // The next house of a run already has its field.
                if (focusWidget() == dbeObs)
                    focusNextChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace murva::spraying
