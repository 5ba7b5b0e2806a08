/*
 * Finds one sample of the survey, lists its occurrences, and inserts, changes or deletes one of
 * them, leaving the sequencing rules and the database work to Historico. The screen is a small
 * state machine: Fechado until a sample is found, Navegando while its rows are browsed, Inserindo
 * or Alterando while an occurrence is pending. localizarAmostra is the hub, since look-ups, saves
 * and deletes all end there and rebuild the screen from the database. The list m_linhas and the
 * grid rows share one order, so the grid's current row serves as the index into the list.
 */
#include "laboratory/HistoricoAnimal.h"

#include "platform/system/TypedDate.h"
#include "platform/ui/InputBox.h"
#include "canine/Visualizar.h"
#include "laboratory/RelHistoricoAnimal.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FieldEvents.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "shell/ShellWidgets.h"
#include "platform/ui/DateField.h"
#include "platform/ui/FailureScope.h"
#include "platform/ui/ShowDbError.h"
#include "shell/TextHelpers.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace murva::laboratory {

namespace {
using shell::S;

// The object name is set from the same text as the member's name, so a field can be found by it.
// Fields are read-only unless the caller passes false, which suits the sample data shown for
// information.
QLineEdit *campo(QWidget *parent, const char *name, bool somenteLeitura = true)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(S(name));
    e->setReadOnly(somenteLeitura);
    return e;
}
} // namespace

// Builds every widget and action before any state is applied. No database access happens here; the
// type list waits for the first show.
TfrmHistoricoAnimal::TfrmHistoricoAnimal(QWidget *parent) : QDialog(parent)
{
    setObjectName(S("frmHistoricoAnimal"));
    resize(760, 560);
    auto *layout = new QVBoxLayout(this);

    tlbPrincipal = new QToolBar(this);
    tlbPrincipal->setObjectName(S("tlbPrincipal"));
    tlbPrincipal->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Makes an action, names it and ties it to a member of this dialog. With onBar false the
    // action belongs to the dialog alone and gets no button, which is the case of actAlterar.
    const auto acao = [this](const char *name, const char *caption, void (TfrmHistoricoAnimal::*slot)(), bool onBar) {
        auto *a = new QAction(S(caption), this);
        a->setObjectName(S(name));
        connect(a, &QAction::triggered, this, slot);
        if (onBar)
            tlbPrincipal->addAction(a);
        else
            addAction(a);
        return a;
    };
    actNovo = acao("actNovo", "&Novo", &TfrmHistoricoAnimal::Novo, true);
    actAlterar = acao("actAlterar", "&Alterar", &TfrmHistoricoAnimal::Alterar, false);
    actDeletar = acao("actDeletar", "&Deletar", &TfrmHistoricoAnimal::Deletar, true);
    actAtualizar = acao("actAtualizar", "&Atualizar", &TfrmHistoricoAnimal::Atualizar, true);
    actGravar = acao("actGravar", "&Gravar", &TfrmHistoricoAnimal::Gravar, true);
    actCancelar = acao("actCancelar", "&Cancelar", &TfrmHistoricoAnimal::Cancelar, true);
    actLocalizar = acao("actLocalizar", "&Localizar", &TfrmHistoricoAnimal::Localizar, true);
    actImprimir = acao("actImprimir", "&Imprimir", &TfrmHistoricoAnimal::Imprimir, true);
    actSair = acao("actSair", "&Sair", &TfrmHistoricoAnimal::Sair, true);
    layout->addWidget(tlbPrincipal);

    grbOcorrencia = new QGroupBox(S(" Ocorrêncoa "), this);
    grbOcorrencia->setObjectName(S("grbOcorrencia"));
    edtAmostra = campo(grbOcorrencia, "edtAmostra", false);
    edtAmostra->setToolTip(S("Disgite o código da amostra."));
    edtAmostra->setMaxLength(9);
    cbbTipoOcorrencia = new QComboBox(grbOcorrencia);
    cbbTipoOcorrencia->setObjectName(S("cbbTipoOcorrencia"));
    cbbTipoOcorrencia->setMinimumWidth(260);
    mkeDataOcorrencia = campo(grbOcorrencia, "mkeDataOcorrencia", false);
    ui::makeDateField(mkeDataOcorrencia, S("99/99/9999;_"));
    auto *go = new QGridLayout(grbOcorrencia);
    go->addWidget(new QLabel(S("Cód. amostra:"), grbOcorrencia), 0, 0);
    go->addWidget(edtAmostra, 1, 0);
    go->addWidget(new QLabel(S("Ocorrência:"), grbOcorrencia), 0, 1);
    go->addWidget(cbbTipoOcorrencia, 1, 1);
    go->addWidget(new QLabel(S("Data ocorrência:"), grbOcorrencia), 0, 2);
    go->addWidget(mkeDataOcorrencia, 1, 2);
    go->setColumnStretch(1, 1);
    layout->addWidget(grbOcorrencia);

    grbDados = new QGroupBox(S(" Dados "), this);
    grbDados->setObjectName(S("grbDados"));
    lblDistrito = new QLabel(S("Distrito:"), grbDados);
    lblDistrito->setObjectName(S("lblDistrito"));
    // A label has no click signal, so its mouse events are watched in eventFilter, which starts a
    // change from there.
    lblDistrito->installEventFilter(this);
    // Greyed, but its text is what the save writes as the district.
    edtDistrito = campo(grbDados, "edtDistrito", false);
    edtDistrito->setStyleSheet(S("QLineEdit { background: palette(window); }"));
    edtBoletim = campo(grbDados, "edtBoletim");
    edtProtocolo = campo(grbDados, "edtProtocolo");
    edtCodLab = campo(grbDados, "edtCodLab");
    edtDataColeta = campo(grbDados, "edtDataColeta");
    edtNomeCao = campo(grbDados, "edtNomeCao");
    edtProprietario = campo(grbDados, "edtProprietario");
    edtResultado = campo(grbDados, "edtResultado");
    auto *gd = new QGridLayout(grbDados);
    const QList<QPair<QWidget *, QWidget *>> linhas = {
        {lblDistrito, edtDistrito},
        {new QLabel(S("Boletim:"), grbDados), edtBoletim},
        {new QLabel(S("Protocolo:"), grbDados), edtProtocolo},
        {new QLabel(S("Cód. laboratório:"), grbDados), edtCodLab},
        {new QLabel(S("Data coleta:"), grbDados), edtDataColeta},
        {new QLabel(S("Animal:"), grbDados), edtNomeCao},
        {new QLabel(S("Proprietário:"), grbDados), edtProprietario},
        {new QLabel(S("Resultado:"), grbDados), edtResultado}};
    // Lays the pairs out two to a line, each taking a label column and a field column. Pair 5, the
    // animal's name, lands on row 5 / 2 = 2, with the label in column 2 and the field in column 3.
    for (int i = 0; i < linhas.size(); ++i) {
        gd->addWidget(linhas.at(i).first, i / 2, (i % 2) * 2);
        gd->addWidget(linhas.at(i).second, i / 2, (i % 2) * 2 + 1);
    }
    layout->addWidget(grbDados);

    dbgPrincipal = new QTableWidget(0, 3, this);
    dbgPrincipal->setObjectName(S("dbgPrincipal"));
    dbgPrincipal->setHorizontalHeaderLabels({S("Ocorrência"), S("Data da ocorrência."), S("Obs.")});
    dbgPrincipal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPrincipal->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPrincipal->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgPrincipal->verticalHeader()->hide();
    dbgPrincipal->horizontalHeader()->setStretchLastSection(true);
    dbgPrincipal->setColumnWidth(0, 220);
    dbgPrincipal->setColumnWidth(1, 140);
    connect(dbgPrincipal, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The current cell also moves while the grid is emptied or refilled, when the state is
        // Fechado. Without the state test those moves could overwrite the type and date fields,
        // and so could a move during a pending occurrence.
        if (row >= 0 && m_estado == Navegando)
            mostrarAtual();
    });
    layout->addWidget(dbgPrincipal, 1);

    stbPrincipal = new shell::PanelStatusBar(this);
    stbPrincipal->setObjectName(S("stbPrincipal"));
    stbPrincipal->addPanel(250);
    stbPrincipal->addPanel(0);
    layout->addWidget(stbPrincipal);

    ui::onExit(edtAmostra, [this] { edtAmostraExit(); });
    // A message box or another window taking the focus is no leaving.
    ui::onExit(mkeDataOcorrencia, [this] { mkeDataOcorrenciaExit(); });
    ui::EnterAsTab::install(this);
    // The starting state is Fechado, so this disables everything that needs a loaded sample. It
    // must follow the creation of the actions, whose pointers it uses.
    atualizarAcoes();
}

// Built anew at each call, so it works with the connection and survey number in force at that
// moment rather than those of the dialog's creation.
Historico TfrmHistoricoAnimal::historico() const { return Historico(shell::shellDb(), shell::ctx::numinca()); }

void TfrmHistoricoAnimal::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be hidden and shown again; the title, the panels and the type list are set up
    // once per object. The flag is raised before the types are read, so a failed read is not
    // repeated by a later show.
    if (m_mostrado)
        return;
    m_mostrado = true;
    setWindowTitle(S("155 - Histórico do Animal  - Usuário Logado : ") + gNmauxsan + QLatin1Char(' '));
    stbPrincipal->setPanelText(0, gDsidedis);
    stbPrincipal->setPanelText(1, gStatusInquerito);
    try {
        Historico::preencherTipos(cbbTipoOcorrencia, Historico::tipos(shell::shellDb()));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Closing drops a pending occurrence without asking and without writing it. The state returns to
// Navegando, so a dialog shown again does not come up in the middle of an edit.
void TfrmHistoricoAnimal::closeEvent(QCloseEvent *event)
{
    if (m_estado == Inserindo || m_estado == Alterando)
        setEstado(Navegando);
    QDialog::closeEvent(event);
}

bool TfrmHistoricoAnimal::eventFilter(QObject *watched, QEvent *event)
{
    // The click is consumed here by returning true; other events go on to the base class. Alterar
    // checks the state itself, so a click with no sample loaded changes nothing.
    if (watched == lblDistrito && event->type() == QEvent::MouseButtonRelease) {
        Alterar();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Gives the current row as an index that is valid in m_linhas, or -1. Callers test for -1 before
// using it, which covers an empty list and a grid with no current row.
int TfrmHistoricoAnimal::linhaAtual() const
{
    const int r = dbgPrincipal->currentRow();
    return r >= 0 && r < m_linhas.size() ? r : -1;
}

void TfrmHistoricoAnimal::setEstado(Estado e)
{
    m_estado = e;
    // While an occurrence is pending the user cannot move to another row. Gravar depends on this:
    // it takes the current row as the one being changed.
    dbgPrincipal->setEnabled(e == Navegando || e == Fechado);
    atualizarAcoes();
}

// The delete button depends on m_linhas as well as on the state, so the list has to be filled
// before setEstado is called. Finding, printing and leaving are not touched here and stay
// available in every state.
void TfrmHistoricoAnimal::atualizarAcoes()
{
    const bool aberta = m_estado != Fechado;
    const bool pendente = m_estado == Inserindo || m_estado == Alterando;
    actNovo->setEnabled(aberta);
    actAlterar->setEnabled(aberta);
    actAtualizar->setEnabled(aberta);
    actDeletar->setEnabled(aberta && !m_linhas.isEmpty());
    actGravar->setEnabled(pendente);
    actCancelar->setEnabled(pendente);
}

void TfrmHistoricoAnimal::limparDados()
{
    for (QLineEdit *e : {edtDistrito, edtBoletim, edtProtocolo, edtCodLab, edtDataColeta, edtNomeCao, edtProprietario,
                         edtResultado})
        e->clear();
}

// Keeps apart three cases: a good date gives ok true and the date, an empty field gives ok true
// with an invalid date, and a wrong entry gives ok false. An empty date is therefore not refused
// here but by the checks of the save.
QDate TfrmHistoricoAnimal::dataDigitada(bool *ok) const
{
    const sys::TypedDate d = sys::readTypedDate(mkeDataOcorrencia->text());
    *ok = !d.isInvalid();
    return d.date;
}

bool TfrmHistoricoAnimal::mkeDataOcorrenciaExit()
{
    bool ok = true;
    dataDigitada(&ok);
    if (ok)
        return true;
    ui::dialogs().error(S("Data invalida!"), {}, this);
    // Puts the user back in the field after the message, so a wrong date is corrected before
    // moving on.
    mkeDataOcorrencia->setFocus();
    return false;
}

// -------------------------------------------------------------- look-up

void TfrmHistoricoAnimal::edtAmostraExit()
{
    // The sample is looked up again at every leave; only an occurrence being
    // typed for it is not thrown away by passing through the unchanged field.
    if ((m_estado == Inserindo || m_estado == Alterando) && edtAmostra->text().trimmed() == m_codigoLocalizado)
        return;
    localizarAmostra();
}

// Empties the list, the grid and the data first, then fills them only if the sample exists. An
// empty code, an unknown sample or a database error thus leaves the screen Fechado, with nothing
// of the former sample in the data fields. Any pending insert or change is lost on the way.
void TfrmHistoricoAnimal::localizarAmostra()
{
    m_linhas.clear();
    dbgPrincipal->setRowCount(0);
    setEstado(Fechado);
    limparDados();
    const QString codigo = edtAmostra->text().trimmed();
    m_codigoLocalizado.clear();
    if (codigo.isEmpty())
        return;
    try {
        const Historico h = historico();
        const std::optional<AmostraHistorico> a = h.amostra(codigo);
        if (!a) {
            ui::dialogs().information(S("Registro não encontrado."), {}, this);
            return;
        }
        edtDistrito->setText(QString::number(a->numdistrito));
        edtBoletim->setText(QString::number(a->numboletim));
        edtProtocolo->setText(a->numproto.toString());
        edtCodLab->setText(a->codlab);
        edtDataColeta->setText(sys::formatDate(a->dtcoleta.date()));
        edtNomeCao->setText(a->nomecao);
        edtProprietario->setText(a->nompropri);
        // The result only once the laboratory confirmed it.
        edtResultado->setText(a->confamostra.isEmpty() ? QString() : a->resultamostra);
        m_linhas = h.ocorrencias(codigo);
        m_codigoLocalizado = codigo;
        mostrarLinhas();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // Comes after the rows are in place, so that the delete button sees the new list, and before
    // the first row is selected, because the row handler ignores moves outside Navegando.
    setEstado(Navegando);
    if (!m_linhas.isEmpty())
        selecionarLinha(0);
}

// Writes grid row i from m_linhas.at(i), the pairing linhaAtual relies on; sorting the grid alone
// would break it. An occurrence without a type gets a blank first cell instead of a lone
// separator.
void TfrmHistoricoAnimal::mostrarLinhas()
{
    const Historico h = historico();
    dbgPrincipal->setRowCount(int(m_linhas.size()));
    for (int i = 0; i < m_linhas.size(); ++i) {
        const Ocorrencia &o = m_linhas.at(i);
        const QString tipo = o.hasType() ? o.codTipoHistorico.toString() + S(" - ") + o.nomeTipo : QString();
        dbgPrincipal->setItem(i, 0, new QTableWidgetItem(tipo));
        dbgPrincipal->setItem(i, 1, new QTableWidgetItem(sys::formatDate(o.data)));
        dbgPrincipal->setItem(i, 2, new QTableWidgetItem(h.obs(o)));
    }
}

void TfrmHistoricoAnimal::selecionarLinha(int row)
{
    if (row < 0 || row >= m_linhas.size())
        return;
    dbgPrincipal->setCurrentCell(row, 0);
    // Called even though moving the cell may already have done it: when the row was current
    // before, no change signal comes and the fields would keep their old contents.
    mostrarAtual();
}

void TfrmHistoricoAnimal::mostrarAtual()
{
    const int r = linhaAtual();
    if (r < 0)
        return;
    // By the code the item holds, whatever its place in the list.
    Historico::selecionarTipo(cbbTipoOcorrencia, m_linhas.at(r).codTipoHistorico);
    mkeDataOcorrencia->setText(sys::formatDate(m_linhas.at(r).data));
}

// A cancelled question and a blank answer both come back as an empty text, which callers treat as
// no sample given.
QString TfrmHistoricoAnimal::perguntarAmostra()
{
    return ui::inputBox(S("Histórico do animal."), S("Digite o código da amostra."), QString(), this).trimmed();
}

// --------------------------------------------------------------- actions

void TfrmHistoricoAnimal::Novo()
{
    // With no code typed, this call just asks for one and leaves the type list focused; it does
    // not enter Inserindo.
    if (edtAmostra->text().trimmed().isEmpty()) {
        Cancelar();
        edtAmostra->setText(perguntarAmostra());
        cbbTipoOcorrencia->setFocus();
        return;
    }
    // The sample is read afresh before an insert, and a state still Fechado means it was not found
    // or could not be read. The fields are cleared afterwards because the look-up fills them from
    // the first occurrence.
    localizarAmostra();
    if (m_estado == Fechado)
        return;
    cbbTipoOcorrencia->setCurrentIndex(-1);
    mkeDataOcorrencia->clear();
    setEstado(Inserindo);
    cbbTipoOcorrencia->setFocus();
}

void TfrmHistoricoAnimal::Alterar()
{
    // A pending insert or change is abandoned first and the fields go back to the current row's
    // values. The change then starts from the stored data, and only if there is a current row.
    if (m_estado == Inserindo || m_estado == Alterando) {
        setEstado(Navegando);
        mostrarAtual();
    }
    if (m_estado == Navegando && linhaAtual() >= 0)
        setEstado(Alterando);
}

void TfrmHistoricoAnimal::Cancelar()
{
    if (m_estado == Inserindo || m_estado == Alterando)
        setEstado(Navegando);
    cbbTipoOcorrencia->setCurrentIndex(-1);
}

void TfrmHistoricoAnimal::Gravar()
{
    if (m_estado != Inserindo && m_estado != Alterando)
        return;
    bool dataOk = true;
    const QDate data = dataDigitada(&dataOk);
    if (!dataOk) {
        // Told as on leaving the field; then the date, read for the save,
        // stops it with the conversion error.
        mkeDataOcorrenciaExit();
        ui::dialogs().error(sys::notADateMessage(mkeDataOcorrencia->text()), {}, this);
        return;
    }
    Historico::Gravacao g;
    g.insercao = m_estado == Inserindo;
    g.codamostra = edtAmostra->text().trimmed();
    g.numdistrito = int(sys::readWholeNumber(edtDistrito->text()).value_or(0));
    g.numboletim = int(sys::readWholeNumber(edtBoletim->text()).value_or(0));
    // No choice becomes -1, so that it stays distinct from the codes held by the list and
    // verificar can refuse it.
    g.tipo = Historico::tipoEscolhido(cbbTipoOcorrencia).value_or(-1);
    g.data = data;
    // The row is copied with its stored key and values, since the fields on screen may already
    // hold the new ones. An insert leaves it empty.
    if (!g.insercao && linhaAtual() >= 0)
        g.atual = m_linhas.at(linhaAtual());
    const Historico h = historico();
    try {
        if (const std::optional<Recusa> r = h.verificar(g, gNridedis)) {
            if (r->tipo == ui::Kind::Confirmation)
                ui::dialogs().confirm(r->texto, ui::Ok, ui::Ok, {}, this);
            else
                ui::dialogs().information(r->texto, {}, this);
            // The focus follows the message by exact text. If the wording changes in Historico and
            // not here, the refusal still shows but the cursor no longer goes to the field
            // concerned.
            if (r->texto == S("Falta selecionar a ocorrência."))
                cbbTipoOcorrencia->setFocus();
            else if (r->texto == S("Falta digitar a data da ocorrência."))
                mkeDataOcorrencia->setFocus();
            else if (r->texto == S("Digite o código da amostra."))
                edtAmostra->setFocus();
            return;
        }
        h.gravar(g, gCdauxsan, gNridedis);
    } catch (const db::DbError &e) {
        // The transaction has rolled back; the occurrence stays pending.
        ui::showDbError(e, this, g.insercao ? QString() : S("ERRO ao gravar, entre em contato com a CALDRINA."));
        return;
    }
    // What is read again after the write may fail: then no success.
    ui::FailureScope recarga;
    localizarAmostra();
    edtAmostra->setFocus();
    if (!recarga.failed())
        ui::dialogs().information(S("Operação realizada com sucesso."), {}, this);
}

void TfrmHistoricoAnimal::Deletar()
{
    const int r = linhaAtual();
    // A row typed by another district is refused before the confirmation. The comparison ignores
    // outer spaces, and a row with no typing district recorded passes.
    if (r >= 0 && !m_linhas.at(r).numdistritoDig.isNull()
        && m_linhas.at(r).numdistritoDig.toString().trimmed() != gNridedis.trimmed()) {
        ui::dialogs().information(S("Não é permitido alterar ou excluir registro de outra regional.\rOperação cancelada."),
                                  {}, this);
        return;
    }
    if (r >= 0) {
        if (ui::dialogs().confirm(S("O registro será excluído definitivamente."), ui::Yes | ui::No, ui::No, {}, this)
            == ui::Yes) {
            try {
                historico().excluir(m_linhas.at(r));
            } catch (const db::DbError &e) {
                ui::showDbError(e, this);
            }
        }
    } else if (m_linhas.isEmpty()) {
        ui::dialogs().information(S("Registro não encontrado!"), {}, this);
    } else {
        ui::dialogs().information(S("Selecione o registro para a exclusão."), {}, this);
    }
    // Runs after a deletion, a refusal to confirm and a failure alike, so the grid again shows
    // what the database holds. Only the other-district case returns earlier.
    localizarAmostra();
    cbbTipoOcorrencia->setCurrentIndex(-1);
}

void TfrmHistoricoAnimal::Atualizar()
{
    // Asks for a code only when the field is empty. If the answer is empty too, the look-up just
    // closes the screen's data.
    if (edtAmostra->text().trimmed().isEmpty())
        edtAmostra->setText(perguntarAmostra());
    localizarAmostra();
}

void TfrmHistoricoAnimal::Localizar()
{
    const QString codigo = perguntarAmostra();
    // Giving up the question keeps the loaded sample, and any pending occurrence, as they were.
    if (codigo.isEmpty())
        return;
    edtAmostra->setText(codigo);
    localizarAmostra();
}

void TfrmHistoricoAnimal::Imprimir()
{
    if (edtAmostra->text().trimmed().isEmpty()) {
        ui::dialogs().information(S("Digite o código da amostra."), {}, this);
        return;
    }
    // The report's constructor takes only the connection and the survey number, so the sample code
    // is put in this global before the report is created.
    gCodAmostraHistorico = edtAmostra->text().trimmed();
    try {
        TfrmRelHistoricoanimalUndividual rel(shell::shellDb(), shell::ctx::numinca());
        canine::visualizar(rel.QuickRep1(), this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmHistoricoAnimal::Sair()
{
    Cancelar();
    close();
}

} // namespace murva::laboratory
