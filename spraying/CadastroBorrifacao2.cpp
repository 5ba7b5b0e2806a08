/*
 * Runs the entry form for spraying bulletins: one header row from qe701051 at a time and its items
 * from qe701052. abreLista fills qryBoletim, m_pos picks the row, and mostraBoletim copies it to
 * the fields, loads the items into qrySeguencia and ends in mostraItem. Two separate states govern
 * it, m_estado for the header and the editing flag of qrySeguencia for the current item, and many
 * rules test both. Item typing goes through garanteItem into the buffer of qrySeguencia, while
 * header fields are read only when saving. actGravarExecute checks header and item and then calls
 * salva, which writes both and reads the lists again.
 */
#include "spraying/CadastroBorrifacao2.h"

#include "platform/db/Failure.h"
#include "platform/db/PagedModel.h"
#include "platform/system/DataFolder.h"
#include "platform/system/Formats.h"
#include "platform/system/TypedDate.h"
#include "platform/ui/DateField.h"
#include "platform/ui/DataActionList.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/FailureScope.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/RecordInfo.h"
#include "shell/ShellHooks.h"
#include "shell/Register.h"
#include "shell/SemanaEpidemiologica.h"
#include "shell/StreetNotFound.h"
#include "shell/TextHelpers.h"
#include "spraying/BoletimBorrifacao.h"
#include "spraying/CadastroBorrifacao2Pesq.h"
#include "spraying/ListasBoletim.h"
#include "territory/FormataQuadra.h"
#include "territory/GridQuery.h"
#include "territory/Pickers.h"
#include "territory/StreetTargets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTableView>
#include <QUrl>

namespace murva::spraying {

namespace {
using shell::S;
using shell::vazio;

// The code of a list's choice ("1 - Não trabalhada" gives "1").
QString codigoDaLista(const QComboBox *c) { return codigoDoTexto(c->currentText()); }

// Selects the entry whose text starts with the stored code and " - ". With the separator in the
// test, code 1 finds "1 - Não trabalhada" but not an entry starting "10 - ". A null, blank or
// unknown code leaves the list without a choice.
void poeLista(QComboBox *c, const QVariant &valor)
{
    const QString v = valor.toString().trimmed();
    int indice = -1;
    if (!v.isEmpty())
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).startsWith(v + S(" - ")))
                indice = i;
    c->setCurrentIndex(indice);
}

// Reads the flag that marca sets. A widget that was never marked has no such property and counts
// as greyed out.
bool ativo(const QWidget *w) { return w->property("ativo").toBool(); }

// Greyed out or active. A greyed-out field is still reached by Tab; its exit
// says that it needs nothing.
void marca(QWidget *w, bool on)
{
    // Only the flag and the background change; the widget stays enabled. Code that must stop
    // typing has to set read only or filter events as well.
    w->setProperty("ativo", on);
    w->setBackgroundRole(on ? QPalette::Base : QPalette::Midlight);
}

// A greyed-out product or survey list is read only: it takes the focus but
// no choice, by key or mouse.
bool mudaEscolha(const QEvent *event)
{
    // True for an event that could change the choice. Tab, Backtab, Return, Enter and Escape are
    // let through so that the user can still leave the list or the form.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    case QEvent::KeyPress: {
        const int k = static_cast<const QKeyEvent *>(event)->key();
        return k != Qt::Key_Tab && k != Qt::Key_Backtab && k != Qt::Key_Return && k != Qt::Key_Enter
            && k != Qt::Key_Escape;
    }
    default:
        return false;
    }
}

} // namespace

// An invalid db falls back to the connection of the shell. The form opens with no bulletin and no
// item, so the user has to search, refresh or start a new one.
TfrmCadastroBorrifacao2::TfrmCadastroBorrifacao2(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(db.isValid() ? db : shell::shellDb())
{
    montaTela();

    spraying::sincronizaCombo(dbeCodArea, dblDescArea);
    spraying::sincronizaCombo(dbeAgSanitario, dblDescAgSanitario);
    spraying::sincronizaCombo(dbeCodSupervisor, dblDescSupervisor);
    // activated fires for a choice by the user and not for setCurrentIndex. Showing another
    // bulletin therefore never runs dbcCategoriaChange, which would wipe the sample of an item in
    // editing.
    connect(dbcCategoria, &QComboBox::activated, this, [this] { dbcCategoriaChange(); });
    connect(btnCodCategoria, &QPushButton::clicked, this, [this] { btnCodCategoriaClick(); });

    ligaCampo(dbeCodAmostra, S("codamp"));
    ligaCampo(dbeQuarteirao, S("numquat"));
    ligaCampo(dbeProprietario, S("nomprop"));
    ligaCampo(dbeCodLograd, S("codlogr"));
    ligaCampo(dbeTipoLograd, S("tiplogr"));
    ligaCampo(dbeDescLograd, S("deslogr"));
    ligaCampo(dbeNumLograd, S("numende"));
    ligaCampo(dbeComplemento, S("numapto"));
    ligaCampo(dbeCarga, S("quacarg"));
    ligaCampo(dbeObs, S("obsborr"));
    // Typing a street code or name drops what belonged to the other one.
    connect(dbeCodLograd, &QLineEdit::textEdited, this, [this] {
        // clear() does not raise textEdited, so these two handlers cannot set each other off.
        for (QLineEdit *e : {dbeSelLograd, dbeTipoLograd, dbeDescLograd})
            e->clear();
        // grava writes only into an item in editing. The handler that ligaCampo connected earlier
        // to the same signal runs first and has already started that editing.
        for (const char *c : {"seqlogr", "tiplogr", "deslogr"})
            grava(QString::fromLatin1(c), {});
    });
    connect(dbeDescLograd, &QLineEdit::textEdited, this, [this] {
        for (QLineEdit *e : {dbeSelLograd, dbeTipoLograd, dbeCodLograd})
            e->clear();
        for (const char *c : {"seqlogr", "tiplogr", "codlogr"})
            grava(QString::fromLatin1(c), {});
    });
    // A choice in an item list, like typing, puts the item into editing.
    const auto ligaLista = [this](QComboBox *c, std::function<void()> escolhido) {
        // garanteItem may load the stored item into the lists and so undo the choice just made. If
        // the item holds entry 0 and the user picks entry 2, the list can be back at 0 here, so
        // index i is set again before escolhido reads the list.
        connect(c, &QComboBox::activated, this, [this, c, escolhido](int i) {
            if (!garanteItem())
                return;
            if (c->currentIndex() != i)
                c->setCurrentIndex(i);
            escolhido();
        });
    };
    ligaLista(dblInquerito, [this] {
        // The survey is stored by its key, not its text. The sample is then checked at once,
        // because it is looked up together with the survey.
        grava(S("codampinq"), dblInquerito->currentData());
        amostraExit();
    });
    ligaLista(cbbSituacao, [this] {
        grava(S("situacaoboletim"), numeroOuNulo(codigoDaLista(cbbSituacao)));
        cbbSituacaoChange();
    });
    ligaLista(cbbUnidadeBorrifada, [this] { grava(S("uniborr"), numeroOuNulo(codigoDaLista(cbbUnidadeBorrifada))); });
    ligaLista(cbbMotivo, [this] { grava(S("motirec"), numeroOuNulo(codigoDaLista(cbbMotivo))); });
    ligaLista(dbcProdUtil, [this] { grava(S("proutil"), dbcProdUtil->currentText()); });
    connect(bmpLocalizaLograd, &QPushButton::clicked, this, [this] { bmpLocalizaLogradClick(); });

    // Both signals are needed: one covers a move to another item, the other a reload of the whole
    // set.
    connect(qrySeguencia, &shell::CachedDataset::currentChanged, this, [this] { mostraItem(); });
    connect(qrySeguencia, &QAbstractItemModel::modelReset, this, [this] { mostraItem(); });

    m_destino = std::make_unique<territory::RegistroStreetTarget>(qrySeguencia, this);
    // A street written through the target goes to the item buffer, so the fields have to be drawn
    // again afterwards.
    m_destino->aposEscrever = [this] { mostraItem(); };
    m_plug = std::make_unique<territory::DestinoConectado>(S("TfrmCadastroBorrifacao2"), m_destino.get());

    // Every one of these starts active. regraCategoria and regraSituacao grey them out later, once
    // there is a category or a situation to judge by.
    for (QWidget *w : std::initializer_list<QWidget *>{dbeCodCategoria, dbeCodAmostra, dblInquerito, dbeCarga,
                                                       dbcProdUtil, cbbUnidadeBorrifada, cbbMotivo})
        marca(w, true);
    for (QWidget *w : std::initializer_list<QWidget *>{cbbUnidadeBorrifada, cbbMotivo, dbcProdUtil, dblInquerito})
        w->installEventFilter(this);
    // Each check runs when its field is left for another control, changed or
    // not: opening a list, a message box or another window taking the focus
    // is not leaving it.
    ui::onExit(dbeDataBorrifacao, [this] { dbeDataBorrifacaoExit(); });
    ui::onExit(dbeCodCategoria, [this] { dbeCodCategoriaExit(); });
    ui::onExit(dbeQuarteirao, [this] { dbeQuarteiraoExit(); });
    ui::onExit(dbeCarga, [this] { dbeCargaExit(); });
    ui::onExit(dbeCodAmostra, [this] { amostraExit(); });
    for (QComboBox *c : {cbbMotivo, cbbUnidadeBorrifada, dbcProdUtil})
        ui::onExit(c, [this, c] {
            // Opening the list's own popup also moves the focus. The check waits until no popup is
            // open, or it would complain before the user could choose.
            if (!QApplication::activePopupWidget())
                listaExit(c);
        });
    try {
        carregaAreasEAgentes(m_db, dblDescArea, dblDescAgSanitario, dblDescSupervisor);
        preencheLista(dblInquerito, m_db, S("select numinca, descinca from qe701040 order by numinca"), {},
                      S("numinca"), S("descinca"));
        // The condition matches no row. It opens the set with its columns in place, so that an
        // item can be appended before any bulletin is loaded.
        qrySeguencia->open(m_db, S("select * from qe701052 where 1=2"));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // Starts with an empty list. salva compares the filter with this same text to know that no
    // real list is loaded, so the two must stay equal.
    abreLista(S("1=2"), {});
    setWindowTitle(S("Operação de Inseticida - Usuário logado: ") + gNmauxsan + S(" "));
}

TfrmCadastroBorrifacao2::~TfrmCadastroBorrifacao2()
{
    // The code search is not modal and may still be open when the form goes.
    if (frmPesqCodigo)
        delete frmPesqCodigo.data();
}

bool TfrmCadastroBorrifacao2::itemEditando() const { return qrySeguencia->isEditing(); }

int TfrmCadastroBorrifacao2::registros() const { return qryBoletim->rowCount(); }

// The stored row of the bulletin on screen, without what was typed since. It is empty while
// inserting and when m_pos is outside the list, and callers test isEmpty() to learn that there is
// no bulletin.
QVariantMap TfrmCadastroBorrifacao2::boletimAtual() const
{
    if (m_estado == Inserindo || m_pos < 0 || m_pos >= registros())
        return {};
    return qryBoletim->rowValues(m_pos);
}

QString TfrmCadastroBorrifacao2::sigla() const { return siglaCategoria(dbcCategoria->currentText()); }

// ------------------------------------------------------------------ lists

void TfrmCadastroBorrifacao2::abreLista(const QString &filtro, const QVariantMap &binds)
{
    // The filter is kept because salva decides by it whether the list can be read again.
    m_filtro = filtro;
    m_binds = binds;
    try {
        qryBoletim->setQuery(m_db, S("select * from qe701051 where ") + filtro, binds,
                             {S("numbole"), S("num_idto_oper"), S("nridedis")});
        qryBoletim->refresh();
    } catch (const db::DbError &e) {
        // A failed query leaves an empty list rather than the rows of the former filter, so m_pos
        // becomes -1 and the fields go blank.
        qryBoletim->clear();
        ui::showDbError(e, this);
    }
    m_pos = registros() > 0 ? 0 : -1;
    // The state must change before the bulletin is drawn: while it is Inserindo, boletimAtual()
    // returns nothing.
    setEstado(Navegando);
    mostraBoletim();
}

void TfrmCadastroBorrifacao2::actAtualizarExecute()
{
    // An item still in editing is dropped without asking. The list then holds the bulletins of the
    // current operation and nridedis.
    qrySeguencia->cancel();
    abreLista(S("nridedis = :d and num_idto_oper = :o"),
              {{S("d"), shell::ctx::nridedis()}, {S("o"), shell::ctx::numOper()}});
}

// Replaces the list by a single bulletin. The filter stays in force, so a later save reads just
// this bulletin again. An item in editing is dropped.
void TfrmCadastroBorrifacao2::carregaBoletim(qint64 numbole)
{
    qrySeguencia->cancel();
    abreLista(S("nridedis = :d and num_idto_oper = :o and numbole = :n"),
              {{S("d"), shell::ctx::nridedis()}, {S("o"), shell::ctx::numOper()}, {S("n"), numbole}});
}

// Does nothing while header or item is being edited, so moving through the list cannot lose typed
// data. Rows run from 0 to registros() - 1.
void TfrmCadastroBorrifacao2::irPara(int row)
{
    if (editando() || itemEditando() || row < 0 || row >= registros())
        return;
    m_pos = row;
    mostraBoletim();
    acoes->refresh();
}

// Without a bulletin the row is an empty map and each field comes out blank, which is how a new
// bulletin gets its empty form.
void TfrmCadastroBorrifacao2::mostraBoletim()
{
    const QVariantMap c = boletimAtual();
    const auto texto = [&](const char *col) { return db::trimmed(c.value(QString::fromLatin1(col))); };
    dbeCodBoletim->setText(texto("numbole"));
    dbeCodArea->setText(texto("areabrg"));
    dbeAgSanitario->setText(texto("agesani"));
    dbeDataBorrifacao->setText(sys::formatDate(c.value(S("datborr")).toDate()));
    dbeSemEpi->setText(texto("semepid"));
    dbeCodSupervisor->setText(texto("numsupe"));
    dbeCodCategoria->setText(texto("codcadastravel"));
    // Set before the items are loaded: mostraItem applies regraCategoria, which reads the category
    // from this list.
    dbcCategoria->setCurrentIndex(indiceCategoriaBorrifacao2(texto("catbole")));
    recarregaItens();
    regraCategoria(false);
}

// A bulletin without a number, such as a new one, gets an empty but open set, because garanteItem
// refuses to start an item on a closed one.
void TfrmCadastroBorrifacao2::recarregaItens()
{
    const QVariantMap c = boletimAtual();
    try {
        if (!vazio(c.value(S("numbole"))))
            qrySeguencia->open(m_db,
                               S("select * from qe701052 where numbole = :numbole and num_idto_oper = :oper "
                                 "and nridedis = :nridedis order by seqbole"),
                               {{S("numbole"), c.value(S("numbole"))},
                                {S("oper"), shell::ctx::numOper()},
                                {S("nridedis"), shell::ctx::nridedis()}});
        else
            qrySeguencia->open(m_db, S("select * from qe701052 where 1=2"));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    mostraItem();
}

// Drops the changes to the item and reads the items again from the database. The header keeps its
// state and what was typed in it.
void TfrmCadastroBorrifacao2::actAtualizarItemExecute()
{
    if (itemEditando())
        qrySeguencia->cancel();
    recarregaItens();
}

void TfrmCadastroBorrifacao2::atualizaStatus()
{
    // This counts the items of the bulletin on screen, not the bulletins in the list. A set that
    // is not open counts as 0.
    stbPrincipal->setPanelText(1, S("Qt. registro: ") + QString::number(qrySeguencia->isOpen() ? qrySeguencia->recordCount() : 0));
    stbPrincipal->setPanelText(2, gNmauxsan);
    stbPrincipal->setPanelText(3, gDescOper_2 + S(" (de ") + gDtinicioOper + S(" a ") + gDtfimOper + S(")"));
}

// Copies the current item to the fields and then applies the rules on them. It runs often, also in
// the middle of typing, so it must not disturb a field that already shows the right text.
void TfrmCadastroBorrifacao2::mostraItem()
{
    // An item just appended counts as present even if it is not yet a current row.
    const bool ha = qrySeguencia->isOpen() && (qrySeguencia->currentRow() >= 0 || itemEditando());
    const auto texto = [&](const char *col) {
        const QVariant v = ha ? qrySeguencia->value(QString::fromLatin1(col)) : QVariant();
        if (vazio(v))
            return QString();
        if (QByteArray(col) == "quacarg")
            return textoCarga(v);
        return v.toString().trimmed();
    };
    const QList<QPair<QLineEdit *, const char *>> campos{
        {dbeSeguencia, "seqbole"}, {dbeCodAmostra, "codamp"},  {dbeQuarteirao, "numquat"}, {dbeProprietario, "nomprop"},
        {dbeCodLograd, "codlogr"}, {dbeSelLograd, "seqlogr"},  {dbeTipoLograd, "tiplogr"}, {dbeDescLograd, "deslogr"},
        {dbeNumLograd, "numende"}, {dbeComplemento, "numapto"}, {dbeCarga, "quacarg"},     {dbeObs, "obsborr"}};
    // setText moves the cursor to the end, so writing the same text again would throw the cursor
    // out of place while the user types.
    for (const auto &[e, c] : campos)
        if (e->text() != texto(c))
            e->setText(texto(c));
    dblInquerito->setCurrentIndex(ha ? indiceDoDado(dblInquerito, qrySeguencia->value(S("codampinq"))) : -1);
    dbcProdUtil->setCurrentIndex(ha ? produtosBorrifacao().indexOf(texto("proutil")) : -1);
    // During editing these three lists hold the choice of the user and are left alone. Code that
    // starts or changes an item has to set them itself, as garanteItem, iniciaItem and dbeObsEnter
    // do.
    if (!itemEditando()) {
        poeLista(cbbSituacao, ha ? qrySeguencia->value(S("situacaoboletim")) : QVariant());
        poeLista(cbbUnidadeBorrifada, ha ? qrySeguencia->value(S("uniborr")) : QVariant());
        poeLista(cbbMotivo, ha ? qrySeguencia->value(S("motirec")) : QVariant());
    }
    // Must follow the lists above, because the rule reads the situation from cbbSituacao and not
    // from the item.
    regraSituacao();
    regraCategoria(false);
    // Item fields take typing while the bulletin is being edited.
    const bool ed = editando() || itemEditando();
    for (QLineEdit *e : {dbeQuarteirao, dbeProprietario, dbeCodLograd, dbeTipoLograd, dbeDescLograd, dbeNumLograd,
                         dbeComplemento, dbeObs})
        e->setReadOnly(!ed);
    for (QComboBox *c : {cbbSituacao})
        c->setEnabled(ed);
    atualizaStatus();
    acoesItens->refresh();
}

// ------------------------------------------------------------------ rules

void TfrmCadastroBorrifacao2::setEstado(Estado e)
{
    // Set first, since the header rules and both action lists judge by the new state.
    m_estado = e;
    habilitaCabecalho();
    acoes->refresh();
    acoesItens->refresh();
}

void TfrmCadastroBorrifacao2::habilitaCabecalho()
{
    const bool ed = editando();
    for (QLineEdit *e : {dbeCodArea, dbeAgSanitario, dbeDataBorrifacao, dbeCodSupervisor})
        e->setReadOnly(!ed);
    for (QComboBox *c : {dblDescArea, dblDescAgSanitario, dblDescSupervisor, dbcCategoria})
        c->setEnabled(ed);
    regraCategoria(false);
}

// Applies the category on screen to the category code, the sample and the survey. The code can be
// typed only while the header is edited, the sample also while just the item is.
void TfrmCadastroBorrifacao2::regraCategoria(bool limpaAmostra)
{
    const QString s = sigla();
    const bool codigo = categoriaTemCodigo(s);
    marca(dbeCodCategoria, codigo);
    // The category code alone is skipped when greyed out.
    dbeCodCategoria->setFocusPolicy(codigo ? Qt::StrongFocus : Qt::NoFocus);
    dbeCodCategoria->setReadOnly(!codigo || !editando());
    // Emptied only while editing, so that browsing still shows a stored code even where the
    // category asks for none.
    if (!codigo && editando())
        dbeCodCategoria->clear();
    const bool amostra = categoriaTemAmostra(s);
    marca(dbeCodAmostra, amostra);
    marca(dblInquerito, amostra);
    const bool ed = editando() || itemEditando();
    dbeCodAmostra->setReadOnly(!amostra || !ed);
    dblInquerito->setEnabled(ed);
    // A category chosen anew starts its items' samples over; a bulletin only
    // shown keeps them.
    if (limpaAmostra && itemEditando()) {
        // Only the item in editing is touched; the other items of the bulletin keep their samples.
        // Both the buffer and the fields must be cleared, as neither follows the other here.
        grava(S("codamp"), {});
        grava(S("codampinq"), {});
        dbeCodAmostra->clear();
        dblInquerito->setCurrentIndex(-1);
    }
}

void TfrmCadastroBorrifacao2::dbcCategoriaChange()
{
    regraCategoria(true);
    if (categoriaTemCodigo(sigla()))
        dbeCodCategoria->setFocus();
}

// Applies the situation on screen to motive, unit, load and product. When camposDaSituacao knows
// no rule for the code, the marks stay as they were and only the enabling at the end is done.
void TfrmCadastroBorrifacao2::regraSituacao()
{
    const bool ed = itemEditando() || editando();
    if (const auto campos = camposDaSituacao(codigoDaLista(cbbSituacao))) {
        marca(cbbMotivo, campos->motivo);
        for (QWidget *w : std::initializer_list<QWidget *>{cbbUnidadeBorrifada, dbeCarga, dbcProdUtil})
            marca(w, campos->carga);
        if (!campos->carga)
            cbbUnidadeBorrifada->setCurrentIndex(-1);
        // Outside editing the load and product fields keep showing what is stored. In editing they
        // are emptied on screen, and the columns listed in limpas are set to null in the buffer,
        // so screen and record agree when saved.
        if (itemEditando()) {
            if (!campos->carga) {
                dbeCarga->clear();
                dbcProdUtil->setCurrentIndex(-1);
            } else {
                cbbMotivo->setCurrentIndex(-1);
            }
            for (const QString &c : campos->limpas)
                grava(c, {});
        }
    }
    // A greyed-out list stays enabled during editing. It can then take the focus, and listaExit
    // can tell the user that it needs nothing.
    for (QComboBox *c : {cbbUnidadeBorrifada, cbbMotivo, dbcProdUtil})
        c->setEnabled(ed);
    dbeCarga->setReadOnly(!ed || !ativo(dbeCarga));
}

void TfrmCadastroBorrifacao2::cbbSituacaoChange() { regraSituacao(); }

// ------------------------------------------------------------------ item buffer

void TfrmCadastroBorrifacao2::grava(const QString &coluna, const QVariant &valor)
{
    // Outside editing this does nothing, so callers may write without testing. It also means that
    // a value is silently dropped unless the item was put into editing first.
    if (itemEditando())
        qrySeguencia->setValue(coluna, valor);
}

// Ties a field to an item column. textEdited fires for typing only, so the setText calls in
// mostraItem do not write back or start an edit. An emptied field is stored as null, not as empty
// text.
void TfrmCadastroBorrifacao2::ligaCampo(QLineEdit *e, const QString &coluna)
{
    connect(e, &QLineEdit::textEdited, this, [this, e, coluna](const QString &texto) {
        if (!garanteItem())
            return;
        if (e->text() != texto)
            e->setText(texto); // the item just started showed its own
        qrySeguencia->setValue(coluna, texto.isEmpty() ? QVariant() : QVariant(texto));
    });
}

// Makes sure there is an item to write into and returns whether there is one. It refuses while the
// bulletin is not being edited, so typing alone never opens a bulletin for change.
bool TfrmCadastroBorrifacao2::garanteItem()
{
    if (itemEditando())
        return true;
    if (!editando() || !qrySeguencia->isOpen())
        return false;
    // Typing into an item of a bulletin being edited puts that item into
    // editing; a bulletin without items starts its first.
    if (qrySeguencia->recordCount() == 0 || qrySeguencia->currentRow() < 0) {
        iniciaItem();
    } else {
        qrySeguencia->edit();
        cbbSituacao->setCurrentIndex(indiceDoDado(cbbSituacao, {}));
        // mostraItem skips this list once the item is in editing, yet its rules depend on it, so
        // the stored situation is put in by hand first.
        poeLista(cbbSituacao, qrySeguencia->value(S("situacaoboletim")));
        mostraItem();
    }
    return itemEditando();
}

// Appends an item with the keys of the operation and the bulletin. On a new bulletin
// boletimAtual() is empty, so numbole starts as null.
void TfrmCadastroBorrifacao2::iniciaItem()
{
    // Must come before the writes below, which grava ignores unless an item is in editing.
    qrySeguencia->append();
    const QVariantMap b = boletimAtual();
    grava(S("num_idto_oper"), shell::ctx::numOper());
    grava(S("nridedis"), shell::ctx::nridedis());
    grava(S("numbole"), b.value(S("numbole")));
    // mostraItem does not reset the situation, motive and unit lists during editing; without this
    // they would show the choices of the former item.
    for (QComboBox *c : {cbbSituacao, cbbMotivo, cbbUnidadeBorrifada, dbcProdUtil})
        c->setCurrentIndex(-1);
    mostraItem();
    regraCategoria(false);
}

// ------------------------------------------------------------------ actions

void TfrmCadastroBorrifacao2::actNovoExecute()
{
    // Answering no keeps the user in the current edit; nothing is thrown away. A refused or failed
    // save also stops the new bulletin.
    if (editando() || itemEditando()) {
        if (ui::dialogs().confirm(S("Deseja gravar o registro?"), ui::Yes | ui::No, ui::Yes, {}, this) != ui::Yes)
            return;
        if (!actGravarExecute())
            return;
    }
    // Set directly before drawing, so that boletimAtual() is empty and the fields come out blank.
    // setEstado repeats it afterwards to open the header fields and refresh the actions.
    m_estado = Inserindo;
    m_pos = -1;
    mostraBoletim();
    setEstado(Inserindo);
    for (QComboBox *c : {cbbSituacao, cbbMotivo})
        c->setCurrentIndex(-1);
    mostraItem();
    dbeCodArea->setFocus();
}

// Opens header and current item together; a bulletin without items gets its first one. The state
// has to change before garanteItem, which refuses outside editing.
void TfrmCadastroBorrifacao2::actAlterarExecute()
{
    if (boletimAtual().isEmpty())
        return;
    if (!editando())
        setEstado(Editando);
    garanteItem();
    mostraItem();
    dbeCodArea->setFocus();
}

// Drops the item and the typed header. After a cancelled insert the form goes to the first
// bulletin of the list, not to the one shown before; after a cancelled change it stays on the same
// one.
void TfrmCadastroBorrifacao2::actCancelarExecute()
{
    qrySeguencia->cancel();
    if (m_estado == Inserindo)
        m_pos = registros() > 0 ? 0 : -1;
    setEstado(Navegando);
    mostraBoletim();
}

// Cancels the item alone. The header stays in editing if it was.
void TfrmCadastroBorrifacao2::actCancelarItemExecute()
{
    qrySeguencia->cancel();
    mostraItem();
}

// From a bulletin being browsed this puts the header into Editando and appends an item. On a new
// bulletin with nothing typed in an item, it just starts the first one. On a stored bulletin with
// an item already in editing it does nothing.
void TfrmCadastroBorrifacao2::actNovoItemExecute()
{
    if (qrySeguencia->recordCount() >= kMaxItensBoletim) {
        ui::dialogs().information(S("É impossível inserir alem de vinte item em um boletim.\rOperação cancelada!"), {},
                                  this);
        return;
    }
    if (m_estado == Inserindo) {
        // An item typed on a new bulletin is saved with it before the next starts.
        if (itemEditando() && !actGravarExecute())
            return;
        // A successful save has moved the state to Navegando, and the code then goes on as for a
        // stored bulletin. The state is still Inserindo here only if there was no item to save.
        if (m_estado == Inserindo) {
            if (!itemEditando())
                iniciaItem();
            dbeCodAmostra->setFocus();
            return;
        }
        // Tested again because the save just made may have added the item that reaches the limit.
        if (qrySeguencia->recordCount() >= kMaxItensBoletim) {
            ui::dialogs().information(S("É impossível inserir alem de vinte item em um boletim.\rOperação cancelada!"),
                                      {}, this);
            return;
        }
    }
    if (itemEditando())
        return;
    if (boletimAtual().isEmpty())
        return;
    qrySeguencia->first();
    // With the header in Editando, the next save writes it as altered along with the new item.
    setEstado(Editando);
    iniciaItem();
    dbeProprietario->setFocus();
}

bool TfrmCadastroBorrifacao2::recusa(const QString &mensagem, QWidget *foco)
{
    // A refusal without words only takes the user to the field.
    if (mensagem.isEmpty()) {
        if (foco && foco->isEnabled())
            foco->setFocus();
        return false;
    }
    return ui::refuse(this, mensagem, foco);
}

CamposCabecalho TfrmCadastroBorrifacao2::camposCabecalho() const
{
    // The values fill the struct by position. Several neighbours have the same type, so swapping
    // two of them would compile and mix up the fields.
    return {dbeCodArea,       dblDescArea,      dbeAgSanitario, dblDescAgSanitario, dbeDataBorrifacao, dbeSemEpi,
            dbeCodSupervisor, dblDescSupervisor};
}

CategoriaDigitada TfrmCadastroBorrifacao2::categoriaDigitada() const
{
    return {dbcCategoria->currentIndex() < 0 ? QString() : dbcCategoria->currentText(), ativo(dbeCodCategoria),
            dbeCodCategoria->text()};
}

// Gathers the item as it stands on screen, with lists reduced to their codes. The active flags go
// along so that the check can tell a missing value from one that is not needed.
ItemDigitado TfrmCadastroBorrifacao2::itemDigitado() const
{
    ItemDigitado i;
    i.proprietario = dbeProprietario->text();
    i.situacao = codigoDaLista(cbbSituacao);
    i.carga = dbeCarga->text();
    i.produto = dbcProdUtil->currentIndex() < 0 ? QString() : dbcProdUtil->currentText();
    i.unidade = codigoDaLista(cbbUnidadeBorrifada);
    i.motivo = codigoDaLista(cbbMotivo);
    i.quadra = dbeQuarteirao->text();
    i.codLograd = dbeCodLograd->text();
    i.seqLograd = dbeSelLograd->text();
    i.tipoLograd = dbeTipoLograd->text();
    i.descLograd = dbeDescLograd->text();
    i.numero = dbeNumLograd->text();
    i.codAmostra = dbeCodAmostra->text();
    i.cargaAtiva = ativo(dbeCarga);
    i.unidadeAtiva = ativo(cbbUnidadeBorrifada);
    i.amostraAtiva = ativo(dbeCodAmostra);
    i.inqueritoEscolhido = dblInquerito->currentIndex() >= 0;
    // These two come from the item buffer, not from the fields, and so tell what would be stored
    // rather than what is shown.
    i.temAmostra = !vazio(qrySeguencia->value(S("codamp")));
    i.temInquerito = !vazio(qrySeguencia->value(S("codampinq")));
    return i;
}

// Gives the widget to focus for a refused field. Header fields fall to the default case, where
// campoDaRecusa finds them.
QWidget *TfrmCadastroBorrifacao2::campo(Campo c) const
{
    switch (c) {
    case Campo::Semana:
        return dbeDataBorrifacao; // the week field takes no focus
    case Campo::Categoria:
        return dbcCategoria;
    case Campo::CodigoCategoria:
        return dbeCodCategoria;
    case Campo::Proprietario:
        return dbeProprietario;
    case Campo::Situacao:
        return cbbSituacao;
    case Campo::Carga:
        return dbeCarga;
    case Campo::Produto:
        return dbcProdUtil;
    case Campo::Unidade:
        return cbbUnidadeBorrifada;
    case Campo::Motivo:
        return cbbMotivo;
    case Campo::Quadra:
        return dbeQuarteirao;
    case Campo::CodLograd:
        return dbeCodLograd;
    case Campo::TipoLograd:
        return dbeTipoLograd;
    case Campo::DescLograd:
        return dbeDescLograd;
    case Campo::Numero:
        return dbeNumLograd;
    case Campo::Inquerito:
        return dblInquerito;
    default:
        return campoDaRecusa(camposCabecalho(), c);
    }
}

// True means refused and the user has been told. No refusal at all gives false, so the two valida
// methods return the negation. A failed conversion is shown as an error, the rest through recusa.
bool TfrmCadastroBorrifacao2::recusado(const std::optional<Recusa> &r)
{
    if (r && r->conversao)
        return !ui::refuse(this, r->mensagem, campo(r->campo), ui::Kind::Error);
    return r && !recusa(r->mensagem, campo(r->campo));
}

bool TfrmCadastroBorrifacao2::validaCabecalho()
{
    return !recusado(recusaCabecalhoUnico(cabecalhoDigitado(camposCabecalho()), categoriaDigitada()));
}

bool TfrmCadastroBorrifacao2::validaItem() { return !recusado(recusaItemUnico(itemDigitado(), sigla())); }

// Starts from the stored row and lays the typed columns over it, so columns that are not on screen
// keep their values. On a new bulletin only the typed ones are present.
QVariantMap TfrmCadastroBorrifacao2::valoresCabecalho() const
{
    QVariantMap v = boletimAtual();
    v.insert(colunasCabecalhoDigitado(cabecalhoDigitado(camposCabecalho()), categoriaDigitada()));
    return v;
}

// Turns the typed item into column values and puts them in the buffer just before it is written.
// It takes the bulletin and time handed over by the save.
void TfrmCadastroBorrifacao2::preparaItem(const QVariantMap &b, const QVariant &agora)
{
    QVariantMap item;
    for (const char *c : {"seqbole", "codlogr", "seqlogr", "numende", "codampinq"})
        item.insert(QString::fromLatin1(c), qrySeguencia->value(QString::fromLatin1(c)));
    const QVariantMap v = colunasItemDigitado(itemDigitado(), item, b, qrySeguencia->recordCount(),
                                              agora.toDateTime(), shell::ctx::cdauxsan());
    for (auto i = v.cbegin(); i != v.cend(); ++i)
        grava(i.key(), i.value());
}

// Writes the header and, if one is in editing, the item, then reads the list again and returns to
// the same item. On failure it returns false before state or buffer is settled, so the user can
// correct the data and save again.
bool TfrmCadastroBorrifacao2::salva()
{
    QVariantMap b = valoresCabecalho();
    const bool novo = m_estado == Inserindo;
    try {
        if (novo) {
            b.insert(S("num_idto_oper"), shell::ctx::numOper());
            b.insert(S("nridedis"), shell::ctx::nridedis());
            // Only a new bulletin takes numsitu from the situation of the item on screen; altering
            // it later does not touch this column here.
            b.insert(S("numsitu"), numeroOuNulo(codigoDaLista(cbbSituacao)));
        }
        // A save made while only the item is in editing passes Mantido for the header.
        const auto cabecalho = novo                     ? Boletins::Cabecalho::Novo
                               : m_estado == Editando ? Boletins::Cabecalho::Alterado
                                                        : Boletins::Cabecalho::Mantido;
        std::function<void(const QVariantMap &, const QDateTime &)> item;
        if (itemEditando())
            item = [this](const QVariantMap &boletim, const QDateTime &agora) {
                preparaItem(boletim, agora);
                qrySeguencia->applyPending(m_db);
            };
        b = Boletins(m_db).gravaBoletimEItem(b, cabecalho, shell::ctx::cdauxsan(), item, antesDaTentativa);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, S("Erro ao gravar.\rOperação cancelada!"));
        return false;
    } catch (const SemanaAusente &) {
        return recusa(S("Semana epdemiológica não encontrado."), dbeDataBorrifacao);
    } catch (const std::exception &) {
        ui::dialogs().error(S("Erro ao gravar.\rOperação cancelada!"), {}, this);
        return false;
    }
    // Read now, because loading the bulletin again moves the current item; locate needs this code
    // to come back to it.
    const QString codigo = db::trimmed(qrySeguencia->value(S("seqbole")));
    qrySeguencia->commitPending();
    // Set without setEstado, since both ways below call it once the rows are fresh.
    m_estado = Navegando;
    const QVariantMap chave{{S("numbole"), b.value(S("numbole"))},
                            {S("num_idto_oper"), b.value(S("num_idto_oper"))},
                            {S("nridedis"), b.value(S("nridedis"))}};
    int row = -1;
    try {
        // With the empty starting filter the saved bulletin could never be in the list, so row
        // stays -1 and the bulletin is loaded alone.
        if (!m_filtro.isEmpty() && m_filtro != QLatin1String("1=2")) {
            qryBoletim->refresh();
            row = qryBoletim->findFetched(chave);
        }
    } catch (const db::DbError &e) {
        // The bulletin alone is loaded in the list's place.
        db::logDbError(e);
    }
    if (row < 0) {
        carregaBoletim(b.value(S("numbole")).toLongLong());
    } else {
        m_pos = row;
        setEstado(Navegando);
        mostraBoletim();
    }
    if (!codigo.isEmpty())
        qrySeguencia->locate(S("seqbole"), codigo);
    // For new bulletins the message comes every other time. With the flag false the first one
    // shows it and sets the flag; the second is silent and clears it. A change shows the message
    // only while the flag is false and leaves the flag alone.
    if (novo) {
        if (!chaveMensagem)
            ui::dialogs().information(S("Operação realizada com sucesso!"), {}, this);
        chaveMensagem = !chaveMensagem;
    } else if (!chaveMensagem) {
        ui::dialogs().information(S("Operação realizada com sucesso!"), {}, this);
    }
    return true;
}

// Returns true when there was nothing to save, so callers can go on. False means that a check
// refused or the write failed, and the edit is still open.
bool TfrmCadastroBorrifacao2::actGravarExecute()
{
    if (!editando() && !itemEditando())
        return true;
    // A save from a field runs that field's exit check first.
    QWidget *foco = focusWidget();
    // These checks may reformat or empty the field, so they have to run before validaItem reads
    // it.
    if (foco == dbeQuarteirao)
        dbeQuarteiraoExit();
    else if (foco == dbeCarga)
        dbeCargaExit();
    if (!validaCabecalho() || !validaItem())
        return false;
    return salva();
}

void TfrmCadastroBorrifacao2::actExcluirItemExecute()
{
    if (itemEditando() || qrySeguencia->currentRow() < 0)
        return;
    // Rows count from 0. With five items only row 4 passes; row 3 is refused because 3 < 4.
    if (qrySeguencia->currentRow() < qrySeguencia->recordCount() - 1) {
        ui::dialogs().information(S("Somente ultimo item poderá ser excluído."), {}, this);
        return;
    }
    const QString codigo = db::trimmed(qrySeguencia->value(S("seqbole")));
    if (codigo.isEmpty())
        return;
    if (ui::dialogs().confirm(S("O registro será excluído definitivamente. Deseja continuar."), ui::Yes | ui::No,
                              ui::Yes, {}, this)
        != ui::Yes)
        return;
    try {
        Boletins(m_db).excluiItem(ChaveBoletim::de(boletimAtual()), codigo);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    recarregaItens();
}

void TfrmCadastroBorrifacao2::actExcluirExecute()
{
    // A copy, because the lists are emptied before the message below names the bulletin.
    const QVariantMap c = boletimAtual();
    if (c.isEmpty() || editando())
        return;
    if (ui::dialogs().confirm(S("O registro será excluído definitivamente. Deseja continuar."), ui::Yes | ui::No,
                              ui::Yes, {}, this)
        == ui::Yes) {
        try {
            // Items and bulletin go together, or neither does.
            Boletins(m_db).excluiBoletim(ChaveBoletim::de(c));
            // The lists read again may fail: then no success.
            ui::FailureScope recarga;
            abreLista(S("1=2"), {});
            actAtualizarExecute();
            // abreLista shows its own database errors and does not pass them on, so the catch
            // below cannot see a failed reading. The scope is what reports it.
            if (!recarga.failed())
                ui::dialogs().information(
                    S("Boletim nº ") + db::trimmed(c.value(S("numbole"))) + S(" excluído com sucesso!"), {}, this);
        } catch (const db::DbError &e) {
            ui::showDbError(e, this, S("Erro ao excluir.\rOperação cancelada!"));
        } catch (const std::exception &) {
            ui::dialogs().error(S("Erro ao excluir.\rOperação cancelada!"), {}, this);
        }
    }
    for (QComboBox *l : {cbbSituacao, cbbMotivo})
        l->setCurrentIndex(-1);
}

// Supplies the report with the headers of the whole list and, for each, its items. The first
// function reads through this form, so the source must not outlive it; the second works on its own
// copy of the connection handle.
FonteBoletins TfrmCadastroBorrifacao2::fonte()
{
    FonteBoletins f;
    f.cabecalhos = [this] {
        report::Rows rows;
        qryBoletim->walk([&](const db::Row &r) {
            rows.append(r.toMap());
            return true;
        });
        return rows;
    };
    f.itens = [db = m_db](const report::Row &c) { return report::Rows(Boletins(db).itens(ChaveBoletim::de(c))); };
    return f;
}

void TfrmCadastroBorrifacao2::actImprimirExecute()
{
    if (registros() == 0) {
        ui::dialogs().information(S("Não há registro!"), {}, this);
        return;
    }
    TfrmBoletimBorrifacao relatorio(fonte(), m_db);
    // The global pointer is valid only during the preview. It is cleared before the report goes
    // out of scope, or it would point at a destroyed object.
    frmBoletimBorrifacao = &relatorio;
    relatorio.preview(this);
    frmBoletimBorrifacao = nullptr;
}

void TfrmCadastroBorrifacao2::actPesquisarExecute()
{
    TfrmCadastroBorrifacao2Pesq pesquisa(this);
    ui::execModal(pesquisa);
}

void TfrmCadastroBorrifacao2::actInformacoesExecute()
{
    const QVariantMap c = boletimAtual();
    if (c.isEmpty()) {
        ui::dialogs().information(S("Não há registro."), {}, this);
        return;
    }
    const QString texto = shell::textoInformacoes(
        {c.value(S("numdigi")), c.value(S("datdigi")), c.value(S("modificadopor")), c.value(S("modificadiem"))},
        shell::ctx::nridedis(), m_db);
    // An empty text means there is nothing to tell, and no box is shown.
    if (!texto.isEmpty())
        ui::dialogs().information(texto, {}, this);
}

void TfrmCadastroBorrifacao2::actAjudaExecute()
{
    const QString arquivo = sys::mapPath(S("C:\\MURva\\TEMP\\ajuda1.CHM"));
    // abrirAjuda, when set, replaces the desktop's own way of opening a file. A file that does not
    // exist is never handed to either; a missing file and a failed opening give the same message.
    const auto abre = abrirAjuda ? abrirAjuda
                                 : [](const QString &f) { return QDesktopServices::openUrl(QUrl::fromLocalFile(f)); };
    if (!QFileInfo::exists(arquivo) || !abre(arquivo))
        ui::dialogs().information(S("Recurso não disponível no momento."), {}, this);
}

void TfrmCadastroBorrifacao2::btnCodCategoriaClick()
{
    if (!categoriaTemCodigo(sigla())) {
        ui::dialogs().information(S("Não é necessária o preenchimento do código."), {}, this);
        return;
    }
    // At most one code search exists at a time. It is not modal and deletes itself on closing, so
    // one still open is removed before the next is made.
    if (frmPesqCodigo)
        delete frmPesqCodigo.data();
    frmPesqCodigo = new TfrmCadastroBorrifacao2PesqCodigo(this);
    frmPesqCodigo->setAttribute(Qt::WA_DeleteOnClose);
    frmPesqCodigo->FormShow();
    frmPesqCodigo->show();
}

// ------------------------------------------------------------------ field checks

void TfrmCadastroBorrifacao2::dbeDataBorrifacaoExit()
{
    // Checks the date against the period of the operation, also while browsing, but fills in the
    // week only during editing. A blank date empties the week; a date outside the period leaves
    // the week as it was.
    const QString texto = dbeDataBorrifacao->text();
    if (sys::readTypedDate(texto).isEmpty()) {
        if (editando())
            dbeSemEpi->clear();
        return;
    }
    const QDate dia = sys::parseDate(texto);
    if (!dentroDaOperacao(dia, gDtinicioOper, gDtfimOper)) {
        ui::dialogs().information(S("Data fora da conformidade!"), {}, this);
        return;
    }
    if (!editando())
        return;
    try {
        const auto semana = shell::SemanaDaData(m_db, dia);
        if (semana) {
            dbeSemEpi->setText(semana->descricao.trimmed().left(11));
        } else {
            ui::dialogs().information(S("Semana não!\rVerifique a data da operação de inseticida."), {}, this);
            dbeSemEpi->clear();
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// A greyed-out code that holds text is emptied with a message. An active one left blank only
// brings a reminder; the focus is free to move on.
void TfrmCadastroBorrifacao2::dbeCodCategoriaExit()
{
    if (!editando())
        return;
    if (!ativo(dbeCodCategoria) && !dbeCodCategoria->text().trimmed().isEmpty()) {
        ui::dialogs().information(S("Este campo não precisa ser preenchido."), {}, this);
        dbeCodCategoria->clear();
    } else if (ativo(dbeCodCategoria) && dbeCodCategoria->text().trimmed().isEmpty()) {
        ui::dialogs().information(S("Falta digitar o código."), {}, this);
    }
}

void TfrmCadastroBorrifacao2::cbbMotivoExit()
{
    // A house not worked needs its motive; the list is greyed out otherwise.
    if (cbbMotivo->isEnabled() && ativo(cbbMotivo) && cbbMotivo->currentIndex() < 0)
        ui::dialogs().information(S("O preenchimento deste campo é obrigatório."), {}, this);
}

// An active list is checked only if it is the motive. A greyed-out one that still holds a choice
// brings a message and loses it, in the buffer as well as on screen.
void TfrmCadastroBorrifacao2::listaExit(QComboBox *lista)
{
    if (!lista->isEnabled())
        return;
    if (ativo(lista)) {
        if (lista == cbbMotivo)
            cbbMotivoExit();
        return;
    }
    if (lista->currentIndex() < 0 || lista->currentText().trimmed().isEmpty())
        return;
    if (lista == dbcProdUtil) {
        if (!itemEditando())
            return;
        ui::dialogs().information(S("Este campo não precisa ser preenchido.\rA situação do imóvel é não trabalhada."),
                                  {}, this);
        grava(S("proutil"), {});
    } else {
        ui::dialogs().information(S("Este campo não precisa ser preenchido."), {}, this);
        grava(lista == cbbMotivo ? S("motirec") : S("uniborr"), {});
    }
    lista->setCurrentIndex(-1);
}

void TfrmCadastroBorrifacao2::dbeQuarteiraoExit()
{
    if (!itemEditando() || dbeQuarteirao->text().trimmed().isEmpty())
        return;
    // Formatted before the lookup, so the block is searched for and stored in the same form,
    // whatever way it was typed.
    const QString quadra = territory::FormataQuadra(dbeQuarteirao->text());
    dbeQuarteirao->setText(quadra);
    grava(S("numquat"), quadra);
    try {
        if (!ConsultasBoletim(m_db).quadraCadastrada(shell::ctx::nridedis(), quadra)) {
            ui::dialogs().information(S("Quarteirão não Cadastrado"), {}, this);
            // An unknown block is removed from both field and buffer. When the lookup itself
            // fails, the formatted block stays.
            dbeQuarteirao->clear();
            grava(S("numquat"), {});
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmCadastroBorrifacao2::dbeCargaExit()
{
    if (!itemEditando())
        return;
    const auto q = sys::readDecimal(dbeCarga->text());
    // The maximum itself is accepted. Text that cannot be read as a number passes here without a
    // message.
    if (q && *q > kCargaMaxima) {
        ui::dialogs().information(mensagemCargaMaxima(), {}, this);
        dbeCarga->clear();
        grava(S("quacarg"), {});
    }
}

// Looks the sample up only when both its code and the survey are present, so the two can be filled
// in either order. One match copies its columns into the item, none clears both columns, and with
// several matches the item is left as typed.
void TfrmCadastroBorrifacao2::amostraExit()
{
    if (!itemEditando() || dbeCodAmostra->text().trimmed().isEmpty() || dblInquerito->currentIndex() < 0)
        return;
    const QString codigo = dbeCodAmostra->text().trimmed();
    try {
        const auto a = ConsultasBoletim(m_db).amostraDoInquerito(dblInquerito->currentData(), shell::ctx::nridedis(),
                                                                 codigo);
        if (a.encontradas == 1) {
            for (auto i = a.colunas.cbegin(); i != a.colunas.cend(); ++i)
                grava(i.key(), i.value());
            // grava changes only the buffer; the copied columns reach the screen through this
            // call.
            mostraItem();
        } else if (a.encontradas == 0) {
            ui::dialogs().information(ConsultasBoletim::amostraNaoEncontrada(codigo, a.ano), {}, this);
            grava(S("codamp"), {});
            grava(S("codampinq"), {});
            mostraItem();
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Enter in the notes field ends an item: it saves and, if the user agrees, starts the next one
// from it. A sequence code with the letter T is treated as the last item, so no next one is
// offered.
void TfrmCadastroBorrifacao2::dbeObsEnter()
{
    if (!itemEditando())
        return;
    if (!dbeSeguencia->text().contains(QLatin1Char('T'))) {
        if (ui::dialogs().confirm(S("Deseja cadastrar um novo item?"), ui::Yes | ui::No, ui::Yes, {}, this) == ui::Yes) {
            chaveMensagem = false;
            // The next house of the same street and situation starts from this one.
            const QString situacao = cbbSituacao->currentText();
            const QString unidade = cbbUnidadeBorrifada->currentText();
            const QString motivo = cbbMotivo->currentText();
            const QString produto = dbcProdUtil->currentText();
            QVariantMap guardado;
            for (const QString &c : colunasDoProximoItem())
                guardado.insert(c, qrySeguencia->value(c));
            if (!actGravarExecute())
                return;
            actNovoItemExecute();
            // actNovoItemExecute may have refused, for example at the item limit. Then there is no
            // item to receive the values.
            if (!itemEditando())
                return;
            for (auto i = guardado.cbegin(); i != guardado.cend(); ++i)
                grava(i.key(), i.value());
            // Situation, unit and motive are set by hand, since mostraItem leaves them alone
            // during editing. The situation must be there before mostraItem applies its rules.
            cbbSituacao->setCurrentText(situacao);
            cbbUnidadeBorrifada->setCurrentIndex(cbbUnidadeBorrifada->findText(unidade));
            cbbMotivo->setCurrentIndex(cbbMotivo->findText(motivo));
            mostraItem();
            // Set after mostraItem, which fills the product list from the buffer and would
            // overwrite it.
            dbcProdUtil->setCurrentIndex(dbcProdUtil->findText(produto));
            cbbSituacao->setCurrentIndex(cbbSituacao->findText(situacao));
            regraSituacao();
            dbeProprietario->setFocus();
        } else {
            if (actGravarExecute() && editando())
                actGravarExecute();
        }
        return;
    }
    chaveMensagem = false;
    if (actGravarExecute() && editando())
        actGravarExecute();
    ui::dialogs().confirm(S("Ultimo item da seqüência.\rSeqüência finalizada."), ui::Yes | ui::No, ui::Yes, {}, this);
}

// ------------------------------------------------------------------ events

void TfrmCadastroBorrifacao2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each showing of the form starts with the success message switched on.
    chaveMensagem = false;
    atualizaStatus();
}

// Answering yes closes the form only if the save went through; if header or item is still in
// editing, the close is ignored and the form stays open. Answering no drops the edit.
void TfrmCadastroBorrifacao2::closeEvent(QCloseEvent *event)
{
    if (editando() || itemEditando()) {
        const auto r = ui::dialogs().confirm(
            S("Há um processo de \"alteração\" ou \"inserção\" em andamento. Deseja gravar o registro?"),
            ui::Yes | ui::No, ui::Yes, {}, this);
        if (r == ui::Yes) {
            actGravarExecute();
            if (editando() || itemEditando()) {
                event->ignore();
                return;
            }
        } else {
            qrySeguencia->cancel();
            m_estado = Navegando;
        }
    }
    if (frmPesqCodigo)
        frmPesqCodigo->close();
    QDialog::closeEvent(event);
}

bool TfrmCadastroBorrifacao2::event(QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        // The tip is kept in m_dica and the event ends here, so it does not travel on to the
        // parent window.
        m_dica = static_cast<QStatusTipEvent *>(event)->tip();
        return true;
    }
    return QDialog::event(event);
}

// Blocks choices in greyed-out product and survey lists, and gives Enter its own meaning in the
// street and notes fields. Unit and motive lists are not blocked here; listaExit takes back a
// choice that is not wanted.
bool TfrmCadastroBorrifacao2::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == dbcProdUtil || watched == dblInquerito) && !ativo(static_cast<QWidget *>(watched))
        && mudaEscolha(event)) {
        return true;
    } else if (event->type() == QEvent::FocusIn && watched == dbeDataBorrifacao) {
        ui::makeDateField(dbeDataBorrifacao, S("99/99/9999;_"));
    } else if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (watched == dbeCodLograd) {
                // Returning true after this and the two cases below consumes the Enter key, so
                // nothing else acts on it.
                dbeCodLogradEnter();
                return true;
            }
            if (watched == dbeDescLograd) {
                dbeDescLogradEnter();
                return true;
            }
            if (watched == dbeObs) {
                dbeObsEnter();
                return true;
            }
            // A typed date that does not exist, such as 31/02/2020, is emptied on Enter. The key
            // then goes on as usual.
            if (watched == dbeDataBorrifacao && !sys::readTypedDate(dbeDataBorrifacao->text()).isEmpty()
                && !sys::parseDate(dbeDataBorrifacao->text()).isValid())
                dbeDataBorrifacao->clear();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void abrirCadastroBorrifacao2(QWidget *parent)
{
    TfrmCadastroBorrifacao2 form(parent);
    // Other code can reach the open form through this pointer while execModal runs. It is cleared
    // before the form on the stack is destroyed.
    frmCadastroBorrifacao2 = &form;
    ui::execModal(form);
    frmCadastroBorrifacao2 = nullptr;
}

} // namespace murva::spraying
