// The samples page of the field-activity screen: the dogs of the current
// bulletin, their address, collar and exam. What the page judges lives in
// DigitacaoCampo and EnderecoAmostra; here it is shown and asked.
#include "canine/AtividadeCampoLeish.h"
#include "canine/AtividadeCampoLeishApoio.h"

#include "canine/ColeiraUso.h"
#include "platform/db/Columns.h"
#include "platform/db/Failure.h"
#include "platform/system/TypedDate.h"
#include "platform/ui/DateField.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/FailureScope.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/FixedCodes.h"
#include "shell/StreetNotFound.h"
#include "territory/CadLograd.h"
#include "territory/Pickers.h"
#include "territory/Registros.h"
#include "territory/StreetHandBack.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace murva::canine {

using namespace apoio;
using ui::DataActionList;

namespace {
// The samples page's street receiver: the hand-back's field names map onto
// the page's controls.
class DestinoAmostra : public territory::StreetTarget {
public:
    // The form builds this receiver with itself as argument and keeps it in m_destino, so the
    // pointer is a back reference and owns nothing.
    explicit DestinoAmostra(TfrmAtividadeCampoLeish *f) : m_f(f) {}
    // Browse answers false, so a street handed back while a sample is merely being looked at can
    // be told from one meant for an open edit.
    bool emEdicao() const override
    {
        return m_f->estadoAmostra() == ui::DataState::Insert || m_f->estadoAmostra() == ui::DataState::Edit;
    }
    // Some names arrive as table columns and some as control names, so the code and the sequence
    // are matched under both spellings. A name outside the list is dropped without a word. A type
    // that is not in the list gives -1 from findData, which leaves the type box unselected instead
    // of keeping the earlier street's type.
    void escrever(const QString &campo, const QVariant &valor) override
    {
        // Lower-casing lets "dbeCodLograd" and "CODLOGRAD" reach the same branch; the literals
        // below must therefore stay in lower case.
        const QString c = campo.toLower();
        if (c == QLatin1String("codlograd") || c == QLatin1String("dbecodlograd"))
            m_f->dbeCodLograd->setText(valor.toString());
        else if (c == QLatin1String("seqlograd") || c == QLatin1String("dbeseqlograd"))
            m_f->dbeSeqLograd->setText(valor.toString());
        else if (c == QLatin1String("tipolograd"))
            m_f->dblTipoLograd->setCurrentIndex(m_f->dblTipoLograd->findData(valor.toString().trimmed()));
        else if (c == QLatin1String("desclograd"))
            m_f->dbeDescLograd->setText(valor.toString());
        else if (c == QLatin1String("num_setr"))
            m_f->dbeSetor->setText(valor.toString());
        else if (c == QLatin1String("numquart"))
            m_f->dbeQuadra->setText(valor.toString());
    }
    // Looks a line edit up by its object name, exactly as spelled. Unlike escrever it does no
    // lower-casing and maps no column names, and a combo box such as dblTipoLograd is not a
    // QLineEdit, so asking for it gives an empty text.
    QString ler(const QString &campo) const override
    {
        if (auto *e = m_f->findChild<QLineEdit *>(campo))
            return e->text();
        return {};
    }
    void focar(const QString &controle) override
    {
        // A name that matches no control leaves the focus where it is.
        if (auto *w = m_f->findChild<QWidget *>(controle))
            w->setFocus();
    }
    // The type goes through unchanged because escrever finds it in the list by comparing it with
    // the item data.
    QVariant codigoTipo(const QString &tipo) const override { return tipo; }

private:
    TfrmAtividadeCampoLeish *m_f;
};
} // namespace

// The samples page's fields: their exits, the street code's and name's
// keys, and the exam lists refilled as they are entered. True when the
// event was taken.
bool TfrmAtividadeCampoLeish::filtroAmostra(QObject *watched, QEvent *event)
{
    // The hint shown on entering the street code goes away with the focus.
    if (event->type() == QEvent::FocusOut) {
        if (watched == dbeCodLograd)
            stbPrincipal->clearMessage();
    } else if (event->type() == QEvent::KeyPress && watched == dbeCodLograd) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (territory::teclaEnter(event)) {
            // The lookup runs first because it may open a message or the modal picker; the focus
            // moves to the street type once those are closed. With an empty code the lookup
            // returns at once and Enter just moves on.
            procurarLogradouro();
            dblTipoLograd->setFocus();
            return true;
        }
        // Typing a new code clears the street it named.
        if (teclaRedigita(k)) {
            // The sequence and type go with the name, since the three describe the street of the
            // old code. The key itself is not consumed: the function ends in false and the edit
            // still receives it.
            dbeDescLograd->clear();
            dbeSeqLograd->clear();
            dblTipoLograd->setCurrentIndex(-1);
        }
    } else if (event->type() == QEvent::KeyPress && watched == dbeDescLograd) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Enter on an empty name just moves on to the next field; with text in it, the street is
        // searched by that name.
        if (territory::teclaEnter(event)) {
            // A name is counted again even when its code is known: the
            // picker or the not-found question follows every such Enter.
            if (dbeDescLograd->text().trimmed().isEmpty())
                focaDepoisDe(dbeDescLograd);
            else
                procurarLogradouroPorNome();
            return true;
        }
        // A new name no longer names the coded street.
        if (teclaRedigita(k)) {
            // The reverse of typing a new code: here the code is dropped too, so a save cannot
            // pair the new name with the old code and sequence.
            dbeCodLograd->clear();
            dbeSeqLograd->clear();
            dblTipoLograd->setCurrentIndex(-1);
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (watched == dbeCodLograd)
            stbPrincipal->showMessage(
                QStringLiteral("Digite o código do lograd. e ENTER para localizar endereço ou TAB para sair do campo."));
        else if (watched == dblMotodo)
            entrarMetodo();
        else if (watched == dblLote)
            entrarLote();
        else if (watched == dblResultado)
            entrarResultado();
        else if (watched == dblInformacaoPosResultado)
            entrarPosResultado();
    }
    // Focus changes and ordinary keys are observed, not taken, so the widgets still do their own
    // work with them. The two Enter branches above are the exceptions.
    return false;
}

// Switches the page between browsing and typing. The address, dog and collar fields open with the
// edit, the CCZ group also needs the central unit, and the grid does the opposite of the fields.
// No field value is touched here, so callers clear or fill the page themselves.
void TfrmAtividadeCampoLeish::setEstadoAmostra(ui::DataState s)
{
    m_estadoAmostra = s;
    const bool ed = amostraEmEdicao();
    for (QWidget *w : std::initializer_list<QWidget *>{dbeSetor, dbeQuadra, dbeProprietario, btnPesqLograd, dbeCodLograd,
                                                       dblTipoLograd, dbeDescLograd, dbeNumImovel, dbeComplemento,
                                                       dbeNomeCao, dbcSexoCao, dbcTamanhoColeira})
        w->setEnabled(ed);
    grbCCZ->setEnabled(ed && m_campo->central());
    // The result group follows the right to enter results, not the edit state, so its lists can be
    // opened while browsing. That is why handlers on those lists ask amostraEmEdicao for
    // themselves.
    grbResultado->setEnabled(m_digitaResultado);
    // Keeps a second-material list that an "NR" result has closed from being reopened by a mere
    // change of state. The group must be set first: isEnabled is false for a child of a disabled
    // group, so asking earlier could close the list for no reason. limparAmostra and
    // resultadoMudou are what open it again.
    dblSegundaColeta->setEnabled(m_digitaResultado && dblSegundaColeta->isEnabled());
    // With the grid shut during an edit, another row cannot be picked and shown over what is being
    // typed.
    grdAmostras->setEnabled(!ed);
    acoes->refresh();
    acoesAmostra->refresh();
}

// Builds the page's widgets, then wires them. The order matters towards the end: handlers, the
// event filter and the street receiver all use controls created further up. The names given to the
// controls also matter, because the receiver and the refusals in gravarAmostra find controls by
// name.
void TfrmAtividadeCampoLeish::montarAmostras()
{
    tabAtividade = nomeado(new QWidget, "tabAtividade");
    pgcPrincipal->addTab(tabAtividade, QStringLiteral("&Atividade de campo"));
    auto *v = new QVBoxLayout(tabAtividade);
    tlbAmostra = nomeado(new QToolBar, "tlbAmostra");
    acoesAmostra->fillToolBar(tlbAmostra, {DataActionList::Novo, DataActionList::Alterar, DataActionList::Excluir,
                                           DataActionList::Gravar, DataActionList::Cancelar, DataActionList::Primeiro,
                                           DataActionList::Anterior, DataActionList::Proximo, DataActionList::Ultimo});
    lblNumBoletim = nomeado(new QLabel(QStringLiteral("Nº boletim: ")), "lblNumBoletim");
    tlbAmostra->addWidget(lblNumBoletim);
    v->addWidget(tlbAmostra);
    auto *g = new QGridLayout;
    v->addLayout(g);
    // Marks a field as display only: read-only rather than disabled, so its text can still be
    // selected and copied, with a grey ground to show it.
    auto cinza = [](QLineEdit *e) {
        e->setReadOnly(true);
        e->setStyleSheet(QStringLiteral("background: #d4d0c8"));
    };
    int r = 0;
    dbeCodAmostra = nomeado(new QLineEdit, "dbeCodAmostra");
    cinza(dbeCodAmostra);
    dbeSetor = nomeado(new QLineEdit, "dbeSetor");
    dbeQuadra = nomeado(new QLineEdit, "dbeQuadra");
    for (QLineEdit *e : {dbeSetor, dbeQuadra})
        e->setMaxLength(5);
    g->addWidget(new QLabel(QStringLiteral("Cód. amostra:")), r, 0);
    g->addWidget(dbeCodAmostra, r, 1);
    g->addWidget(new QLabel(QStringLiteral("Setor/Quadra:")), r, 2);
    g->addWidget(dbeSetor, r, 3);
    g->addWidget(dbeQuadra, r, 4);
    ++r;
    dbeProprietario = nomeado(new QLineEdit, "dbeProprietario");
    btnPesqLograd = nomeado(new QPushButton(QStringLiteral("...")), "btnPesqLograd");
    g->addWidget(new QLabel(QStringLiteral("Propriet.:")), r, 0);
    g->addWidget(dbeProprietario, r, 1, 1, 3);
    g->addWidget(btnPesqLograd, r, 4, Qt::AlignLeft);
    ++r;
    dbeCodLograd = nomeado(new QLineEdit, "dbeCodLograd");
    dbeSeqLograd = nomeado(new QLineEdit, "dbeSeqLograd");
    cinza(dbeSeqLograd);
    // The sequence is filled by a street lookup or hand-back and never typed, so Tab and clicks
    // pass it by.
    dbeSeqLograd->setFocusPolicy(Qt::NoFocus);
    dblTipoLograd = nomeado(new QComboBox, "dblTipoLograd");
    dbeDescLograd = nomeado(new QLineEdit, "dbeDescLograd");
    g->addWidget(new QLabel(QStringLiteral("Cód. lograd.:")), r, 0);
    g->addWidget(dbeCodLograd, r, 1);
    g->addWidget(dbeSeqLograd, r, 2);
    g->addWidget(dblTipoLograd, r, 3);
    g->addWidget(dbeDescLograd, r, 4, 1, 2);
    ++r;
    dbeNumImovel = nomeado(new QLineEdit, "dbeNumImovel");
    dbeComplemento = nomeado(new QLineEdit, "dbeComplemento");
    g->addWidget(new QLabel(QStringLiteral("Nº Imovel:")), r, 0);
    g->addWidget(dbeNumImovel, r, 1);
    g->addWidget(new QLabel(QStringLiteral("Complemento:")), r, 2);
    g->addWidget(dbeComplemento, r, 3, 1, 3);
    ++r;
    dbeNomeCao = nomeado(new QLineEdit, "dbeNomeCao");
    dbcSexoCao = nomeado(new QComboBox, "dbcSexoCao");
    // The captions are also the stored values: amostraDigitada saves the visible text and
    // mostrarAmostra finds it again with findText. Rewording an entry would leave rows saved with
    // the old word unselected.
    dbcSexoCao->addItems({QStringLiteral("M"), QStringLiteral("F")});
    dbcTamanhoColeira = nomeado(new QComboBox, "dbcTamanhoColeira");
    // "NENHUM" is looked up by this exact text in avisoColeiras, so the two must change together.
    dbcTamanhoColeira->addItems({QStringLiteral("NENHUM"), QStringLiteral("G"), QStringLiteral("M"), QStringLiteral("P")});
    // Typed text stops at the size of its column.
    for (const auto &[e, coluna] : {std::pair{dbeProprietario, "nompropri"}, std::pair{dbeDescLograd, "desclograd"},
                                    std::pair{dbeComplemento, "aptocomprop"}, std::pair{dbeNomeCao, "nomecao"}})
        e->setMaxLength(db::maxLengthOf(QStringLiteral("qe701042"), QLatin1String(coluna)));
    g->addWidget(new QLabel(QStringLiteral("Nome cão:")), r, 0);
    g->addWidget(dbeNomeCao, r, 1);
    g->addWidget(new QLabel(QStringLiteral("Sexo:")), r, 2);
    g->addWidget(dbcSexoCao, r, 3);
    g->addWidget(new QLabel(QStringLiteral("Coleira:")), r, 4);
    g->addWidget(dbcTamanhoColeira, r, 5);
    ++r;
    for (QLineEdit *e : {dbeProprietario, dbeDescLograd, dbeNomeCao, dbeSetor, dbeQuadra})
        ui::makeUpperCase(e);

    grbCCZ = nomeado(new QGroupBox(QStringLiteral("De uso do CCZ")), "grbCCZ");
    auto *fc = new QFormLayout(grbCCZ);
    dblDistritoCCZ = nomeado(new QComboBox, "dblDistritoCCZ");
    dbcCategoriaCCZ = nomeado(new QComboBox, "dbcCategoriaCCZ");
    dbcCategoriaCCZ->addItems(shell::categoryCaptions(
        {QStringLiteral("CA"), QStringLiteral("OC"), QStringLiteral("RC"), QStringLiteral("AD")}));
    // Filling an empty combo box selects its first entry; without this the page would open with a
    // category nobody chose.
    dbcCategoriaCCZ->setCurrentIndex(-1);
    fc->addRow(QStringLiteral("Distrito:"), dblDistritoCCZ);
    fc->addRow(QStringLiteral("Categoria:"), dbcCategoriaCCZ);
    grbResultado = nomeado(new QGroupBox, "grbResultado");
    auto *fr = new QGridLayout(grbResultado);
    dblMotodo = nomeado(new QComboBox, "dblMotodo");
    dblLote = nomeado(new QComboBox, "dblLote");
    dblResultado = nomeado(new QComboBox, "dblResultado");
    dbeDataResultado = nomeado(new QLineEdit, "dbeDataResultado");
    ui::makeDateField(dbeDataResultado, QStringLiteral("99/99/99"));
    dblSegundaColeta = nomeado(new QComboBox, "dblSegundaColeta");
    dblInformacaoPosResultado = nomeado(new QComboBox, "dblInformacaoPosResultado");
    mkeResultFinal = nomeado(new QLineEdit, "mkeResultFinal");
    cinza(mkeResultFinal);
    fr->addWidget(new QLabel(QStringLiteral("Método exam.:")), 0, 0);
    fr->addWidget(dblMotodo, 0, 1);
    fr->addWidget(new QLabel(QStringLiteral("Lote:")), 0, 2);
    fr->addWidget(dblLote, 0, 3);
    fr->addWidget(new QLabel(QStringLiteral("Result.:")), 1, 0);
    fr->addWidget(dblResultado, 1, 1);
    fr->addWidget(new QLabel(QStringLiteral("Data:")), 1, 2);
    fr->addWidget(dbeDataResultado, 1, 3);
    fr->addWidget(new QLabel(QStringLiteral("2º Mat. biológ.:")), 2, 0);
    fr->addWidget(dblSegundaColeta, 2, 1);
    fr->addWidget(new QLabel(QStringLiteral("Pós-result:")), 2, 2);
    fr->addWidget(dblInformacaoPosResultado, 2, 3);
    fr->addWidget(new QLabel(QStringLiteral("Result. final:")), 3, 0);
    fr->addWidget(mkeResultFinal, 3, 1);
    auto *grupos = new QHBoxLayout;
    grupos->addWidget(grbCCZ);
    grupos->addWidget(grbResultado, 1);
    v->addLayout(grupos);
    btnGravarAmostra = nomeado(new QPushButton(QStringLiteral("Gravar")), "btnGravarAmostra");
    auto *rod = new QHBoxLayout;
    rod->addStretch();
    rod->addWidget(btnGravarAmostra);
    v->addLayout(rod);
    grdAmostras = nomeado(new QTableWidget(0, 6), "grdAmostras");
    // The headings follow the order of the column list in carregarAmostras: a column added, moved
    // or removed here needs the same change there, and the count of 6 as well.
    grdAmostras->setHorizontalHeaderLabels({QStringLiteral("Cód. amostra"), QStringLiteral("Proprietário"),
                                            QStringLiteral("Logradouro"), QStringLiteral("Nº"), QStringLiteral("Cão"),
                                            QStringLiteral("Coleira")});
    grdAmostras->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAmostras->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAmostras->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(grdAmostras, 1);

    acoesAmostra->bindButton(DataActionList::Gravar, btnGravarAmostra);
    // The grid is disabled in an edit, and this test holds the same rule once more. cellClicked
    // answers the mouse alone, so the selectRow in mostrarAmostra does not come back here.
    connect(grdAmostras, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (!amostraEmEdicao())
            mostrarAmostra(row);
    });
    // textEdited fires for the user's own typing and not for setText or clear, so limparAmostra
    // and mostrarAmostra can empty or fill the owner without setting this off.
    connect(dbeProprietario, &QLineEdit::textEdited, this, [this](const QString &t) {
        // Erasing the owner erases the address and the dog typed for it.
        if (!t.isEmpty() || !amostraEmEdicao())
            return;
        // The sequence is included although it cannot be typed, or it would outlive the code it
        // belongs to. The collar size is left as chosen.
        for (QLineEdit *e : {dbeSetor, dbeQuadra, dbeCodLograd, dbeSeqLograd, dbeDescLograd, dbeNumImovel, dbeComplemento,
                             dbeNomeCao})
            e->clear();
        dblTipoLograd->setCurrentIndex(-1);
        dbcSexoCao->setCurrentIndex(-1);
    });
    // The result's rule runs as its list is left. A second material given
    // clears the post-result, and a post-result the second material, as
    // either list is entered, left or typed in (the second material's key
    // counts once taken, the post-result's before).
    ui::onExit(dblResultado, [this] { resultadoMudou(); });
    // The list being worked in wins, provided it holds a choice. With a second material selected,
    // touching that list unselects the post-result; with none selected (-1), passing through it
    // leaves the post-result alone. The edit test keeps mere browsing from altering the shown
    // exam.
    const auto segundaExclui = [this] {
        if (amostraEmEdicao() && dblSegundaColeta->currentIndex() >= 0)
            dblInformacaoPosResultado->setCurrentIndex(-1);
    };
    // The mirror of the rule above: a post-result already chosen unselects the second material.
    // Setting the index from code triggers neither rule, since both hang on focus and keys, so the
    // two cannot call each other in a loop.
    const auto posExclui = [this] {
        if (amostraEmEdicao() && dblInformacaoPosResultado->currentIndex() >= 0)
            dblSegundaColeta->setCurrentIndex(-1);
    };
    ui::onEntry(dblSegundaColeta, segundaExclui);
    ui::onExit(dblSegundaColeta, segundaExclui);
    ui::onKeyRelease(dblSegundaColeta, segundaExclui);
    ui::onEntry(dblInformacaoPosResultado, posExclui);
    ui::onExit(dblInformacaoPosResultado, posExclui);
    ui::onKeyPress(dblInformacaoPosResultado, posExclui);
    connect(btnPesqLograd, &QPushButton::clicked, this, [this] { abrirPesquisaLogradouro(); });
    // The block is looked up as it is left for another control: a message
    // box or another window taking the focus is no leaving.
    ui::onExit(dbeQuadra, [this] { saiQuadra(); });
    // These are the controls filtroAmostra knows by pointer. A new branch there for another
    // control has no effect until that control is added here.
    for (QWidget *w : std::initializer_list<QWidget *>{dbeCodLograd, dbeDescLograd, dblMotodo, dblLote,
                                                       dblResultado, dblInformacaoPosResultado})
        w->installEventFilter(this);
    // Both street fields give Enter a meaning of their own in filtroAmostra, so they are marked as
    // keeping the key rather than letting it act as Tab.
    dbeCodLograd->setProperty(ui::kKeepsEnter, true);
    dbeDescLograd->setProperty(ui::kKeepsEnter, true);
    // The registration is handed a plain pointer, so m_destino must keep the receiver alive for as
    // long as streets can be handed back. It comes after the controls because the receiver writes
    // straight into them.
    m_destino = std::make_unique<DestinoAmostra>(this);
    territory::conectarDestinoLogradouro(QStringLiteral("TfrmAtividadeCampoLeish"), m_destino.get());
}

// Reads the bulletin's samples again and starts the page afresh: list and current index are
// emptied first, so a failed read or a missing bulletin leaves an empty grid instead of the
// previous bulletin's dogs. It always ends in Browse, which is how cancelling and saving close an
// edit.
void TfrmAtividadeCampoLeish::carregarAmostras()
{
    m_amostras.clear();
    m_amostra = -1;
    if (m_boletim) {
        try {
            m_amostras = m_campo->amostras(m_boletim->value(QStringLiteral("numboletim")).toInt());
        } catch (const db::DbError &e) {
            ui::showDbError(e, this);
        }
    }
    // The row count follows the new list, so surplus rows from a longer one vanish, and setItem
    // deletes the cell it replaces.
    grdAmostras->setRowCount(int(m_amostras.size()));
    for (int r = 0; r < m_amostras.size(); ++r) {
        const QVariantMap &a = m_amostras.at(r);
        const QStringList cols = {QStringLiteral("codamostra"), QStringLiteral("nompropri"), QStringLiteral("desclograd"),
                                  QStringLiteral("numendprop"), QStringLiteral("nomecao"), QStringLiteral("tamanhocoleira")};
        for (int c = 0; c < cols.size(); ++c)
            grdAmostras->setItem(r, c, new QTableWidgetItem(txt(a.value(cols.at(c)))));
    }
    lblNumBoletim->setText(QStringLiteral("Nº boletim: ") + (m_boletim ? txt(m_boletim->value(QStringLiteral("numboletim"))) : QString()));
    // The state is set before a sample is cleared or shown, because that step then reopens the
    // follow-up lists that setEstadoAmostra may have kept shut.
    setEstadoAmostra(ui::DataState::Browse);
    if (m_amostras.isEmpty())
        limparAmostra();
    else
        mostrarAmostra(0);
}

// Empties the controls and forgets the exam, but leaves m_amostra, the grid and the edit state
// alone. Both mostrarAmostra and novaAmostra start from it, so a value missing in the next sample
// cannot show the previous one's.
void TfrmAtividadeCampoLeish::limparAmostra()
{
    for (QLineEdit *e : {dbeCodAmostra, dbeSetor, dbeQuadra, dbeProprietario, dbeCodLograd, dbeSeqLograd, dbeDescLograd,
                         dbeNumImovel, dbeComplemento, dbeNomeCao, dbeDataResultado, mkeResultFinal})
        e->clear();
    for (QComboBox *c : {dblTipoLograd, dbcSexoCao, dbcTamanhoColeira, dblDistritoCCZ, dbcCategoriaCCZ, dblMotodo, dblLote,
                         dblResultado, dblSegundaColeta, dblInformacaoPosResultado})
        c->setCurrentIndex(-1);
    // gravarAmostra builds the exam row on top of m_exame; left in place, a new sample would
    // inherit the columns of the exam last shown.
    m_exame.reset();
    // Another exam row: an "NR" that closed the previous one's follow-up
    // lists does not close this one's.
    dblSegundaColeta->setEnabled(m_digitaResultado);
    dblInformacaoPosResultado->setEnabled(m_digitaResultado);
}

// Makes row i the current sample and fills the page from the list already in memory; the exam
// alone is read from the database here. An index outside the list changes nothing, so with 3
// samples 0 to 2 are shown while -1 and 3 are ignored.
void TfrmAtividadeCampoLeish::mostrarAmostra(int i)
{
    if (i < 0 || i >= m_amostras.size())
        return;
    m_amostra = i;
    // A reference into m_amostras: the list must not be reloaded while this function is still
    // using it.
    const QVariantMap &a = m_amostras.at(i);
    limparAmostra();
    auto t = [&a](const char *c) { return txt(a.value(QString::fromLatin1(c))); };
    dbeCodAmostra->setText(t("codamostra"));
    dbeSetor->setText(t("num_setr"));
    dbeQuadra->setText(t("numquart"));
    dbeProprietario->setText(t("nompropri"));
    dbeCodLograd->setText(t("codlograd"));
    dbeSeqLograd->setText(t("seqlograd"));
    selecionaPorDado(dblTipoLograd, t("tipolograd"));
    dbeDescLograd->setText(t("desclograd"));
    dbeNumImovel->setText(t("numendprop"));
    dbeComplemento->setText(t("aptocomprop"));
    dbeNomeCao->setText(t("nomecao"));
    // A stored value that is not among the entries gives -1 and shows as no choice.
    dbcSexoCao->setCurrentIndex(dbcSexoCao->findText(t("caosexo")));
    dbcTamanhoColeira->setCurrentIndex(dbcTamanhoColeira->findText(t("tamanhocoleira")));
    selecionaPorDado(dblDistritoCCZ, t("cczdistrito"));
    dbcCategoriaCCZ->setCurrentIndex(dbcCategoriaCCZ->findText(t("cczcategoria")));
    grdAmostras->selectRow(i);
    if (m_boletim) {
        try {
            mostrarExame(m_campo->exame(m_boletim->value(QStringLiteral("numboletim")).toInt(), t("codamostra")));
        } catch (const db::DbError &e) {
            // Browsing only: the exam fields stay empty and nothing is saved from them.
            ui::showDbError(e, this);
        }
    }
    acoesAmostra->refresh();
}

// Fills each list before selecting in it, since a value can be selected only if its entry is
// there. The lists are narrowed as the user enters them, so what an earlier sample left behind may
// lack this exam's entries. m_exame keeps the whole row as the base for a later save.
void TfrmAtividadeCampoLeish::mostrarExame(const std::optional<QVariantMap> &e)
{
    m_exame = e;
    mkeResultFinal->clear();
    if (!e) {
        dblLote->clear(); // a sample without exam offers no batch until the list is entered
        return;
    }
    const QVariant metodo = e->value(QStringLiteral("id_tipo_metodo_exame"));
    // A list narrowed to a material may lack this exam's method: all methods again.
    if (!metodo.isNull() && shell::indiceDoDado(dblMotodo, metodo) < 0)
        preenche(dblMotodo, m_campo->db(), ListasCampo::metodos());
    selecionaPorDado(dblMotodo, metodo);
    // The batch list is filled from this exam's own batch id, so the stored batch can be shown
    // whatever the list held before. Entering the list later offers the wider choice through
    // entrarLote.
    preenche(dblLote, m_campo->db(), ListasCampo::lote(e->value(QStringLiteral("id_lote_exame"))));
    selecionaPorDado(dblLote, e->value(QStringLiteral("id_lote_exame")));
    preenche(dblResultado, m_campo->db(), ListasCampo::resultados());
    selecionaPorDado(dblResultado, e->value(QStringLiteral("id_tipo_resultado")));
    const QDateTime d = e->value(QStringLiteral("dtresultamostra")).toDateTime();
    // The year is shown with two digits, to fit the field's 99/99/99 mask: 5 March 2024 becomes
    // "05/03/24". A missing or unreadable date leaves the field empty.
    dbeDataResultado->setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString());
    selecionaPorDado(dblSegundaColeta, e->value(QStringLiteral("id_tipo_amostra")));
    selecionaPorDado(dblInformacaoPosResultado, e->value(QStringLiteral("id_informacaoposresultado")));
}

// Some results close the exam. For those the follow-up lists are emptied as well as disabled,
// because exameDigitado reads a list's choice even when it is disabled. Any other result opens
// them again, if results may be entered at all, and takes the "NR" away.
void TfrmAtividadeCampoLeish::resultadoMudou()
{
    if (DigitacaoCampo::resultadoFecha(dblResultado->currentText())) {
        dblSegundaColeta->setCurrentIndex(-1);
        dblInformacaoPosResultado->setCurrentIndex(-1);
        dblSegundaColeta->setEnabled(false);
        dblInformacaoPosResultado->setEnabled(false);
        mkeResultFinal->setText(QStringLiteral("NR"));
    } else {
        dblSegundaColeta->setEnabled(m_digitaResultado);
        dblInformacaoPosResultado->setEnabled(m_digitaResultado);
        mkeResultFinal->clear();
    }
}

// Asks how many collars are available on the collection date, or today when the bulletin has no
// valid one. If the rules answer with a warning, the size becomes "NENHUM" and the warning goes to
// the status bar and the tooltip; an empty answer leaves the size alone. It must run after
// limparAmostra, which would undo the choice.
void TfrmAtividadeCampoLeish::avisoColeiras()
{
    const QDate coleta = m_boletim ? m_boletim->value(QStringLiteral("dtcoleta")).toDate() : QDate();
    int saldo = 0;
    try {
        saldo = m_campo->disponibilidade(coleta.isValid() ? coleta : QDate::currentDate());
    } catch (const db::DbError &e) {
        // No count was read: the collar field stays as it is.
        ui::showDbError(e, this);
        return;
    }
    // Removed before the rules are asked, so a warning from an earlier sample does not stay when
    // collars are available again.
    dbcTamanhoColeira->setToolTip({});
    const QString aviso = DigitacaoCampo::avisoSemColeiras(
        saldo, dblNome_encarregado->currentIndex() >= 0 ? dblNome_encarregado->currentText() : QString());
    if (aviso.isEmpty())
        return;
    dbcTamanhoColeira->setCurrentIndex(dbcTamanhoColeira->findText(QStringLiteral("NENHUM")));
    stbPrincipal->showMessage(aviso);
    dbcTamanhoColeira->setToolTip(aviso);
}

// Starts a sample in the current bulletin. Everything that can refuse comes first: no bulletin, a
// failed read, or no code left. In those cases the page still shows what it did and the state is
// unchanged.
void TfrmAtividadeCampoLeish::novaAmostra()
{
    if (!m_boletim || m_boletim->value(QStringLiteral("numboletim")).isNull()) {
        ui::dialogs().information(QStringLiteral("Boletim não encontrado. "), {}, this);
        return;
    }
    QString codigo;
    try {
        codigo = m_campo->proximoCodigo(m_boletim->value(QStringLiteral("numboletim")).toInt());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // An empty code means that the bulletin's sequence is used up, not that the read failed;
    // failures arrive as DbError above.
    if (codigo.isEmpty()) {
        ui::dialogs().warning(campo::SequenciaCompleta, {}, this);
        return;
    }
    pgcPrincipal->setCurrentWidget(tabAtividade);
    limparAmostra();
    avisoColeiras();
    dbeCodAmostra->setText(codigo);
    // Comes after limparAmostra, which reopens the second-material list: setEstadoAmostra keeps
    // that list as it finds it.
    setEstadoAmostra(ui::DataState::Insert);
    // The exam date gets a starting value taken from the bulletin, but only where results may be
    // entered.
    if (m_digitaResultado)
        dbeDataResultado->setText(DigitacaoCampo::dataExameInicial(*m_boletim));
    dbeQuadra->setFocus();
}

// Opens the sample already on the page, so nothing is loaded again. Without a bulletin or a
// current row, or when liberado says no, the page stays in Browse.
void TfrmAtividadeCampoLeish::alterarAmostra()
{
    if (!m_boletim || m_amostra < 0)
        return;
    if (!liberado())
        return;
    setEstadoAmostra(ui::DataState::Edit);
    dbeSetor->setFocus();
}

// Reloading discards what was typed, for a new sample as for a changed one, returns to Browse and
// shows the first sample of the bulletin, not the one being edited.
void TfrmAtividadeCampoLeish::cancelarAmostra()
{
    carregarAmostras();
}

// Normalizes the block and, when the sector is empty, tries to find the sector from it. It runs as
// the block is left and once more from gravarAmostra if the focus is still there. With both fields
// blank it does nothing.
void TfrmAtividadeCampoLeish::saiQuadra()
{
    if (!amostraEmEdicao() || (dbeSetor->text().trimmed().isEmpty() && dbeQuadra->text().trimmed().isEmpty()))
        return;
    const QString quadra = EnderecoAmostra::quadra(dbeQuadra->text());
    // Written back before the sector is considered, so the block is normalized even when a typed
    // sector ends the work on the next line.
    dbeQuadra->setText(quadra);
    // A typed sector stands; the sector is looked up only when it is empty.
    if (!dbeSetor->text().trimmed().isEmpty() || !m_boletim || m_boletim->value(QStringLiteral("nrideaab")).isNull())
        return;
    EnderecoAmostra::Setor s;
    try {
        s = endereco().setorDaQuadra(m_boletim->value(QStringLiteral("nrideaab")), quadra);
    } catch (const db::DbError &e) {
        // A lookup that fills fields for the user's convenience: the fields
        // stay as typed and the save checks them.
        ui::showDbError(e, this);
        return;
    }
    // The sector found goes into the field before any message or picker opens, so the user already
    // sees it and abrirPesquisaLogradouro starts its search with it.
    if (!s.setor.isEmpty())
        dbeSetor->setText(s.setor);
    if (s.aviso)
        ui::dialogs().warning(s.mensagem, {}, this);
    else if (!s.mensagem.isEmpty())
        ui::dialogs().information(s.mensagem, {}, this);
    // click() goes through the button, so a disabled button opens nothing. The picker is modal:
    // the focus moves to the owner after it has closed.
    if (s.abrirPesquisa) {
        btnPesqLograd->click();
        dbeProprietario->setFocus();
    }
}

// Three outcomes. One street found: the four address fields are filled and it ends there. None:
// the old street is cleared, the user is told, and the picker opens. Several: the picker opens
// directly to choose among them. The typed code stays in the last two cases and is carried into
// the picker.
void TfrmAtividadeCampoLeish::procurarLogradouro()
{
    if (!amostraEmEdicao() || dbeCodLograd->text().trimmed().isEmpty())
        return;
    EnderecoAmostra::Logradouro r;
    try {
        r = endereco().porCodigo(dbeCodLograd->text());
    } catch (const db::DbError &e) {
        // The address database did not answer: the user hears it, and the
        // street is typed or picked by hand.
        ui::showDbError(e, this);
        return;
    }
    if (r.achados == EnderecoAmostra::Logradouro::Um) {
        // The code is replaced by the one the lookup returns, so the field agrees with the
        // sequence, type and name set beside it. The clearing in filtroAmostra hangs on key
        // presses and is not set off by these calls.
        dbeCodLograd->setText(r.codigo);
        dbeSeqLograd->setText(r.sequencia);
        selecionaPorDado(dblTipoLograd, r.tipo);
        dbeDescLograd->setText(r.nome);
        return;
    }
    if (r.achados == EnderecoAmostra::Logradouro::Nenhum) {
        dbeSeqLograd->clear();
        dblTipoLograd->setCurrentIndex(-1);
        dbeDescLograd->clear();
        ui::dialogs().information(QStringLiteral("Logradouro não localizado."), {}, this);
    }
    btnPesqLograd->click();
}

// Takes the page as it stands, without checking or trimming; that is left to DigitacaoCampo.
// Street type and district go by their item data, while sex, collar and category go by their
// visible text, empty when nothing is chosen.
AmostraDigitada TfrmAtividadeCampoLeish::amostraDigitada() const
{
    AmostraDigitada a;
    a.codigo = dbeCodAmostra->text();
    a.setor = dbeSetor->text();
    a.quadra = dbeQuadra->text();
    a.proprietario = dbeProprietario->text();
    a.codigoLograd = dbeCodLograd->text();
    a.seqLograd = dbeSeqLograd->text();
    a.tipoLograd = dadoDe(dblTipoLograd);
    a.logradouro = dbeDescLograd->text();
    a.numImovel = dbeNumImovel->text();
    a.complemento = dbeComplemento->text();
    a.nomeCao = dbeNomeCao->text();
    a.sexo = dbcSexoCao->currentIndex() < 0 ? QString() : dbcSexoCao->currentText();
    a.coleira = dbcTamanhoColeira->currentIndex() < 0 ? QString() : dbcTamanhoColeira->currentText();
    a.distritoCCZ = dadoDe(dblDistritoCCZ);
    a.categoriaCCZ = dbcCategoriaCCZ->currentIndex() < 0 ? QString() : dbcCategoriaCCZ->currentText();
    return a;
}

ExameDigitado TfrmAtividadeCampoLeish::exameDigitado() const
{
    ExameDigitado e;
    e.metodo = dadoDe(dblMotodo);
    e.lote = dadoDe(dblLote);
    e.resultado = dadoDe(dblResultado);
    e.data = dbeDataResultado->text();
    e.segundaColeta = dadoDe(dblSegundaColeta);
    e.posResultado = dadoDe(dblInformacaoPosResultado);
    // Tells the rules whether the second material could be filled at all, so that an empty list
    // left open can be told from one closed by the result.
    e.segundaColetaAberta = dblSegundaColeta->isEnabled();
    return e;
}

// Checks, writes, reloads, then leads on to the next step. False means nothing was accepted and
// the edit stays open with the typed values; true means the write went through, even if the
// reading after it failed.
bool TfrmAtividadeCampoLeish::gravarAmostra()
{
    // Saving may start without the focus leaving the block, and then its exit rule has not run. It
    // must happen before amostraDigitada copies the fields, or the block would be saved as typed
    // and the sector left unsought.
    if (focusWidget() == dbeQuadra)
        saiQuadra();
    const DigitacaoCampo regras(*m_campo);
    const AmostraDigitada digitada = amostraDigitada();
    const ExameDigitado exameTipado = exameDigitado();
    // The exam is judged only where results may be entered; otherwise a null pointer leaves it
    // out. A refusal names the control at fault, which is found by its object name.
    if (const auto r = regras.checar(digitada, cbbCategoria->currentText(), m_digitaResultado ? &exameTipado : nullptr))
        return ui::refuse(this, r->mensagem, findChild<QWidget *>(r->campo));

    const bool nova = m_estadoAmostra == ui::DataState::Insert;
    // A changed sample is built on the row that was loaded, a new one on an empty map, so the
    // rules receive the columns that have no field on this page too.
    QVariantMap a = regras.linhaAmostra(
        digitada, m_estadoAmostra == ui::DataState::Edit && m_amostra >= 0 ? m_amostras.at(m_amostra) : QVariantMap());
    std::optional<QVariantMap> exame;
    if (m_digitaResultado)
        exame = DigitacaoCampo::linhaExame(exameTipado, m_exame.value_or(QVariantMap()));
    try {
        // The bulletin is present here because novaAmostra and alterarAmostra both refuse to open
        // an edit without one. A null exam pointer means that the sample is written without an
        // exam.
        m_campo->gravarAmostra(*m_boletim, a, nova, exame ? &*exame : nullptr);
    } catch (const ColeiraRecusada &r) {
        // A refusal says why in its own words.
        ui::dialogs().error(r.texto(), {}, this);
        return false;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, campo::GravarErro);
        return false;
    }
    stbPrincipal->clearMessage();
    dbcTamanhoColeira->setToolTip({});
    // Kept aside because the reload shows the first sample; the code is what finds the saved one
    // again in the new list.
    const QString codigo = a.value(QStringLiteral("codamostra")).toString();
    // What is read again after the write may fail: then no success.
    ui::FailureScope recarga;
    carregarAmostras();
    for (int i = 0; i < m_amostras.size(); ++i)
        if (txt(m_amostras.at(i).value(QStringLiteral("codamostra"))) == codigo)
            mostrarAmostra(i);
    // The sample is saved, so the answer is still true; only the success message and the offer of
    // another sample are left out, as the user has just been shown an error.
    if (recarga.failed())
        return true;
    if (!nova) {
        ui::dialogs().information(kSucesso, {}, this);
        return true;
    }
    const bool ultima = DigitacaoCampo::ultimaDoBoletim(codigo);
    // The question is asked only while the bulletin can take another sample. For the last one the
    // test stops here and the message further down is shown instead.
    if (!ultima
        && ui::dialogs().confirm(QStringLiteral("Operação realizada com sucesso.\rDeseja continuar cadastrando mais amostra?"))
            == ui::Button::Yes) {
        // Must come before the fields are filled, since it clears the page. What proximaAmostra
        // gives for sector, block, owner, street and number is then put back, for another dog at
        // the same address. Complement, dog, sex and collar are not copied, and the focus goes to
        // the dog's name.
        novaAmostra();
        const AmostraDigitada proxima = DigitacaoCampo::proximaAmostra(a);
        dbeSetor->setText(proxima.setor);
        dbeQuadra->setText(proxima.quadra);
        dbeProprietario->setText(proxima.proprietario);
        dbeCodLograd->setText(proxima.codigoLograd);
        dbeSeqLograd->setText(proxima.seqLograd);
        dbeDescLograd->setText(proxima.logradouro);
        selecionaPorDado(dblTipoLograd, proxima.tipoLograd);
        dbeNumImovel->setText(proxima.numImovel);
        dbeNomeCao->setFocus();
        return true;
    }
    if (ultima)
        ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!\rUltima amostra do boletim cadastrada."), {}, this);
    // Reached after the last sample and also when the user declines another one: either way this
    // bulletin is done and the next is prepared from it.
    presetNovoBoletim(*m_boletim);
    return true;
}

// Narrows the methods to those for the bulletin's kind of material, keeping the current choice.
// While browsing the list stays as it is; mostrarExame widens it again when a stored method is
// missing from it.
void TfrmAtividadeCampoLeish::entrarMetodo()
{
    if (!amostraEmEdicao() || !m_boletim)
        return;
    try {
        preenche(dblMotodo, m_campo->db(), listas().metodosDoMaterial(m_boletim->value(QStringLiteral("tipomat"))),
                 kMantemEscolha);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// While browsing, the full list of batches is offered. In an edit it is limited to batches valid
// for the chosen method, and with no method chosen the list is left as it was, since there is
// nothing to limit it by.
void TfrmAtividadeCampoLeish::entrarLote()
{
    const QVariant metodo = dadoDe(dblMotodo);
    try {
        if (!amostraEmEdicao())
            preenche(dblLote, m_campo->db(), listas().lotes(), kMantemEscolha);
        else if (!metodo.isNull())
            preenche(dblLote, m_campo->db(), listas().lotesValidos(metodo), kMantemEscolha);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// The results depend on the method: without one the list keeps its present entries. Unlike the
// batches, this is the same in browsing and in an edit.
void TfrmAtividadeCampoLeish::entrarResultado()
{
    const QVariant metodo = dadoDe(dblMotodo);
    if (metodo.isNull())
        return;
    try {
        preenche(dblResultado, m_campo->db(), ListasCampo::resultadosDoMetodo(metodo), kMantemEscolha);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// The full description of a post-result sits in the tooltip of its list entry; entering the list
// copies it to the box and the status bar. With nothing chosen the text is empty, which also wipes
// any message standing there.
void TfrmAtividadeCampoLeish::entrarPosResultado()
{
    const int i = dblInformacaoPosResultado->currentIndex();
    const QString descricao = i < 0 ? QString() : dblInformacaoPosResultado->itemData(i, Qt::ToolTipRole).toString();
    dblInformacaoPosResultado->setToolTip(descricao);
    stbPrincipal->showMessage(descricao);
}

// Opens the street picker with what is already typed as its starting search; empty fields are
// skipped so they do not overwrite what the picker starts with. Nothing is read from the picker
// after it closes: a street chosen there comes back through the receiver registered in
// montarAmostras.
void TfrmAtividadeCampoLeish::abrirPesquisaLogradouro()
{
    territory::TfrmPesquisaLograd2 p(this);
    p.setTag(1);
    if (!dbeSetor->text().isEmpty())
        p.mkeSetor->setText(dbeSetor->text());
    if (!dbeQuadra->text().isEmpty())
        p.mkeQuadra->setText(dbeQuadra->text());
    if (!dbeCodLograd->text().isEmpty())
        p.mkeCodLograd->setText(dbeCodLograd->text());
    if (!dbeDescLograd->text().isEmpty())
        p.mkeLograd->setText(dbeDescLograd->text());
    ui::execModal(p);
}

// Counts the streets with this name and uses only whether there are any: even a single match opens
// the picker, as the count does not say which street it is. With no match the user is asked first,
// and the street register opens only on a yes.
void TfrmAtividadeCampoLeish::procurarLogradouroPorNome()
{
    const QString nome = dbeDescLograd->text().trimmed();
    if (!amostraEmEdicao() || nome.isEmpty())
        return;
    qlonglong achados = 0;
    try {
        achados = endereco().contarPorNome(nome);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    if (achados > 0) {
        abrirPesquisaLogradouro();
        return;
    }
    if (shell::perguntaBaseAuxiliar(this)) {
        territory::TfrmCadLograd cad(this);
        cad.setTag(7);
        ui::execModal(cad);
    }
}

// Asks the rules, then the user, then deletes and reloads. Nothing is removed until both have
// agreed.
void TfrmAtividadeCampoLeish::excluirAmostra()
{
    const QString codigo = m_amostra < 0 ? QString() : txt(m_amostras.at(m_amostra).value(QStringLiteral("codamostra")));
    // The refusal is the starting value, and only the rules can empty it. Without a bulletin they
    // are not asked, so the deletion is refused; this is also why the bulletin can be dereferenced
    // further down.
    QString recusa = QStringLiteral("Falta informação para a exclusão desta amostra.\rOperação cancelada.");
    try {
        if (m_boletim)
            recusa = DigitacaoCampo(*m_campo).exclusaoAmostra(*m_boletim, codigo);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    if (!recusa.isEmpty()) {
        ui::dialogs().information(recusa, {}, this);
        return;
    }
    // Anything other than a plain Yes, including closing the question by Cancel, leaves the sample
    // in place.
    if (ui::dialogs().confirm(QStringLiteral("A amostra ") + codigo + QStringLiteral(" será excluído definitivamente!")
                                  + QStringLiteral("\r") + QStringLiteral("Deseja continuar?"),
                              ui::Button::Yes | ui::Button::Cancel)
        != ui::Button::Yes)
        return;
    try {
        m_campo->excluirAmostra(*m_boletim, codigo);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, kErroExclusao);
        return;
    } catch (const std::exception &) {
        // A failure that is not a database error has no details to show here, so the user gets the
        // general deletion message alone.
        ui::dialogs().error(kErroExclusao, {}, this);
        return;
    }
    // What is read again after the write may fail: then no success.
    ui::FailureScope recarga;
    // The deleted row was the current one, so the page goes back to the first remaining sample, or
    // is cleared if none is left.
    carregarAmostras();
    if (!recarga.failed())
        ui::dialogs().information(kSucesso, {}, this);
}

} // namespace murva::canine
