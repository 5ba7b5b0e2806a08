/*
 * Drives a dialog where collar batches are registered and then shared out to districts, with a
 * search window and two printed reports. Batches read through m_registro go to mostrarLotes, which
 * fills m_lotes and the grid; irPara then copies the batch at m_atual into the fields, and Gravar
 * collects the fields back into a Lote. m_estado says whether the user is browsing, inserting or
 * editing, and the tool bar, the grid, the tab change and the closing of the window consult it.
 * Refusals arrive as Recusa and can point at a field; database failures arrive as DbError and are
 * shown in a message.
 */
#include "collars/RegistroColeira.h"

#include "collars/CollarForms.h"
#include "platform/ui/NumberField.h"
#include "platform/db/Query.h"
#include "platform/ui/DataActionList.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/FailureScope.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace murva::collars {

namespace {

// The format shows the day alone, but the value starts from the current date and time, and Gravar
// reads it with dateTime(), so a time of day can travel with the date.
QDateTimeEdit *seletor(QWidget *parent, const QString &nome)
{
    auto *d = new QDateTimeEdit(QDateTime::currentDateTime(), parent);
    d->setObjectName(nome);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

QLineEdit *edit(QWidget *parent, const QString &nome)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    return e;
}

// Row r must already exist, so callers set the row count first. The order of textos is the order
// of the grid's headings. setItem hands the cell to the table, which deletes the one it replaces.
// On a sortable grid sorting has to be off meanwhile, because setting a cell can move the row
// being filled.
void linhaDeGrade(QTableWidget *g, int r, const QStringList &textos)
{
    for (int c = 0; c < textos.size(); ++c)
        g->setItem(r, c, new QTableWidgetItem(textos.at(c)));
}

// Doubles as the first entry of the filter box and as the text it is compared with: a match
// becomes district code 0, which asks for all districts.
const QString kTodos = QStringLiteral("Todos distritos");

} // namespace

// m_registro is built from m_db, so m_db has to be declared first in the class: members are
// initialised in the order of declaration, not in the order written here.
TfrmRegistroColeira::TfrmRegistroColeira(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(bancoDasTelas(db)), m_registro(m_db)
{
    setObjectName(QStringLiteral("frmRegistroColeira"));
    setWindowTitle(QStringLiteral("640 - Registro de coleiras"));

    tlbPrincipal = new QToolBar(this);
    tlbPrincipal->setObjectName(QStringLiteral("tlbPrincipal"));
    tlbPrincipal->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    using A = ui::DataActionList;
    acoes = new A(this, {A::Novo, A::Alterar, A::Excluir, A::Atualizar, A::Gravar, A::Cancelar, A::Primeiro, A::Anterior,
                         A::Proximo, A::Ultimo, A::Pesquisar, A::Imprimir, A::Sair});
    // The batch report has no button; its key is the search's, listed first.
    acoes->fillToolBar(tlbPrincipal, {A::Novo, A::Alterar, A::Excluir, A::Atualizar, A::Gravar, A::Cancelar, A::Primeiro,
                                      A::Anterior, A::Proximo, A::Ultimo, A::Pesquisar, A::Sair});
    // The action list gets its state through this function instead of holding a copy, so code that
    // changes m_estado, m_lotes or m_atual has to end in acoes->refresh(), as editar and irPara
    // do.
    acoes->setStateSource([this] {
        ui::DataSetView v;
        v.state = m_estado == Estado::Inclusao  ? ui::DataState::Insert
            : m_estado == Estado::Alteracao     ? ui::DataState::Edit
                                                : ui::DataState::Browse;
        v.recordCount = int(m_lotes.size());
        v.currentRow = m_atual;
        return v;
    });
    acoes->on(A::Novo, [this] { Novo(); });
    acoes->on(A::Alterar, [this] { Alterar(); });
    acoes->on(A::Excluir, [this] { Excluir(); });
    acoes->on(A::Atualizar, [this] { Atualizar(); });
    acoes->on(A::Gravar, [this] { Gravar(); });
    acoes->on(A::Cancelar, [this] { Cancelar(); });
    acoes->on(A::Primeiro, [this] { irPara(0); });
    // No check for the ends is needed here, as irPara ignores a row outside a filled list: with 3
    // batches and m_atual at 2, Proximo asks for row 3 and the current batch stays.
    acoes->on(A::Anterior, [this] { irPara(m_atual - 1); });
    acoes->on(A::Proximo, [this] { irPara(m_atual + 1); });
    acoes->on(A::Ultimo, [this] { irPara(int(m_lotes.size()) - 1); });
    acoes->on(A::Pesquisar, [this] { Pesquisar(); });
    acoes->on(A::Imprimir, [this] { ImprimirClick(); });
    acoes->on(A::Sair, [this] { Sair(); });

    pgcPrincipal = new QTabWidget(this);
    pgcPrincipal->setObjectName(QStringLiteral("pgcPrincipal"));
    tbsSES = new QWidget;
    tbsSES->setObjectName(QStringLiteral("tbsSES"));
    tbsDistribuicao = new QWidget;
    tbsDistribuicao->setObjectName(QStringLiteral("tbsDistribuicao"));
    pgcPrincipal->addTab(tbsSES, QStringLiteral("Registro de coleiras (SES)"));
    pgcPrincipal->addTab(tbsDistribuicao, QStringLiteral("Distribuição para as regionais"));
    // The tool bar's record actions are the batch tab's: on the distribution
    // tab Ctrl+A put the hidden batch in edit and the keys typed next into it.
    acoes->setPage(tbsSES);

    // Batch tab
    dbeCodigo = edit(tbsSES, QStringLiteral("dbeCodigo"));
    // Shows the id of the current batch for reading only; Gravar takes the id from m_lotes and not
    // from this text.
    dbeCodigo->setReadOnly(true);
    dbeCodigo->setMaximumWidth(90);
    dbeLote = edit(tbsSES, QStringLiteral("dbeLote"));
    dtpDataValidade = seletor(tbsSES, QStringLiteral("dtpDataValidade"));
    dbeFabricante = edit(tbsSES, QStringLiteral("dbeFabricante"));
    ui::makeUpperCase(dbeFabricante);
    bdeQuantidadeColeiraSES = edit(tbsSES, QStringLiteral("bdeQuantidadeColeiraSES"));
    ui::digitsOnly(bdeQuantidadeColeiraSES, 8);
    dtpDataRecebimento = seletor(tbsSES, QStringLiteral("dtpDataRecebimento"));
    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Código:"), dbeCodigo);
    campos->addRow(QStringLiteral("Nº Lote:"), dbeLote);
    campos->addRow(QStringLiteral("Data Validade:"), dtpDataValidade);
    campos->addRow(QStringLiteral("Fabricante:"), dbeFabricante);
    campos->addRow(QStringLiteral("Quantidde:"), bdeQuantidadeColeiraSES);
    campos->addRow(QStringLiteral("Data recebimento:"), dtpDataRecebimento);
    dbgGeral = novaGrade(tbsSES, QStringLiteral("dbgGeral"),
                         {QStringLiteral("Nº Lote"), QStringLiteral("Quantidade"), QStringLiteral("Dt. validade"),
                          QStringLiteral("Dt. recebimento"), QStringLiteral("Fabricante")});
    // Rows follow the grid only while browsing. During an edit a click on another row leaves
    // m_atual alone, so Gravar still writes the batch that was opened. A row of -1 comes when the
    // grid loses its current cell and is ignored.
    connect(dbgGeral, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (m_estado == Estado::Consulta && r >= 0 && r != m_atual)
            irPara(r);
    });
    auto *geral = new QGroupBox(QStringLiteral("Geral"), tbsSES);
    (new QVBoxLayout(geral))->addWidget(dbgGeral);
    auto *ses = new QVBoxLayout(tbsSES);
    ses->addLayout(campos);
    ses->addWidget(geral, 1);

    // Distribution tab
    cbbLoteQuantidade = new QComboBox(tbsDistribuicao);
    cbbLoteQuantidade->setObjectName(QStringLiteral("cbbLoteQuantidade"));
    cbbDistrito = new QComboBox(tbsDistribuicao);
    cbbDistrito->setObjectName(QStringLiteral("cbbDistrito"));
    // Read once and used for both district boxes. DistribuirClick and FiltrarClick take the code
    // from the first four characters of an item, so that start of the text must stay numeric.
    const QStringList distritos = itensDistritos(m_db);
    cbbDistrito->addItems(distritos);
    cbbDistrito->setCurrentIndex(-1);
    edtQuantidade = edit(tbsDistribuicao, QStringLiteral("edtQuantidade"));
    ui::digitsOnly(edtQuantidade);
    bmpGravar = novoBotao(tbsDistribuicao, QStringLiteral("bmpGravar"), QStringLiteral("&Gravar"));
    bmpExcluir = novoBotao(tbsDistribuicao, QStringLiteral("bmpExcluir"), QStringLiteral("&Excluir"));
    bmpSair = novoBotao(tbsDistribuicao, QStringLiteral("bmpSair"), QStringLiteral("&Sair"));
    bmpRelatorio = novoBotao(tbsDistribuicao, QStringLiteral("bmpRelatorio"), QStringLiteral("&Relatório"));
    cbbDistritoFiltro = new QComboBox(tbsDistribuicao);
    cbbDistritoFiltro->setObjectName(QStringLiteral("cbbDistritoFiltro"));
    cbbDistritoFiltro->addItem(kTodos);
    cbbDistritoFiltro->addItems(distritos);
    cbbDistritoFiltro->setCurrentIndex(-1);
    bmpFiltrar = novoBotao(tbsDistribuicao, QStringLiteral("bmpFiltrar"), QStringLiteral("&Filtrar"));
    dbgDistribuicao = novaGrade(tbsDistribuicao, QStringLiteral("dbgDistribuicao"),
                                {QStringLiteral("Nº lote"), QStringLiteral("Fabricante"), QStringLiteral("Dt. distribuição"),
                                 QStringLiteral("Quantidade"), QStringLiteral("Distrito"),
                                 QStringLiteral("Id_Coleira_Distrito")});
    // The id travels in the row itself, out of sight, so DesfazerClick finds the right record even
    // after the user has sorted the grid. Moving this column means changing the index 5 there too.
    dbgDistribuicao->setColumnHidden(5, true);
    // Newest first until the user sorts by a column.
    dbgDistribuicao->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    dbgDistribuicao->setSortingEnabled(true);
    auto *dist = new QFormLayout;
    dist->addRow(QStringLiteral("Lote:"), cbbLoteQuantidade);
    dist->addRow(QStringLiteral("Distrito zoonoses:"), cbbDistrito);
    dist->addRow(QStringLiteral("Quantidade:"), edtQuantidade);
    // Enter in any field moves to the next one: the batch's, the two dates
    // included, and the distribution's, whose quantity leads to its "Gravar".
    ui::EnterAsTab::install(this, {dbeLote, dtpDataValidade, dbeFabricante, bdeQuantidadeColeiraSES,
                                   dtpDataRecebimento, cbbLoteQuantidade, cbbDistrito, edtQuantidade});
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {bmpGravar, bmpExcluir, bmpSair, bmpRelatorio})
        botoes->addWidget(b);
    botoes->addStretch();
    auto *filtro = new QHBoxLayout;
    filtro->addWidget(new QLabel(QStringLiteral("Filtrar pelo distritos:"), tbsDistribuicao));
    filtro->addWidget(cbbDistritoFiltro, 1);
    filtro->addWidget(bmpFiltrar);
    auto *dl = new QVBoxLayout(tbsDistribuicao);
    dl->addLayout(dist);
    dl->addLayout(botoes);
    dl->addLayout(filtro);
    dl->addWidget(dbgDistribuicao, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tlbPrincipal);
    layout->addWidget(pgcPrincipal, 1);
    resize(820, 560);

    // The signal arrives when the tab has already changed, so a refusal has to put the old one
    // back. The blocker keeps that step from raising the signal again, and m_abaAnterior moves on
    // only once the change is accepted. Example: editing on tab 0, the user picks tab 1 and
    // declines, and index 0 is restored with the edit intact.
    connect(pgcPrincipal, &QTabWidget::currentChanged, this, [this](int aba) {
        if (aba == m_abaAnterior)
            return;
        if (!podeMudarDeAba()) {
            const QSignalBlocker b(pgcPrincipal);
            pgcPrincipal->setCurrentIndex(m_abaAnterior);
            return;
        }
        m_abaAnterior = aba;
        // Batches may have been added or changed on the other tab, so the list of available ones
        // is read again on each entry.
        if (pgcPrincipal->widget(aba) == tbsDistribuicao)
            carregarLotesDisponiveis();
    });
    // These buttons belong to the distribution tab: here bmpGravar distributes and bmpExcluir
    // undoes a distribution, while saving and deleting a batch come from the tool bar's actions.
    connect(bmpGravar, &QPushButton::clicked, this, &TfrmRegistroColeira::DistribuirClick);
    connect(bmpExcluir, &QPushButton::clicked, this, &TfrmRegistroColeira::DesfazerClick);
    connect(bmpSair, &QPushButton::clicked, this, &TfrmRegistroColeira::Sair);
    connect(bmpFiltrar, &QPushButton::clicked, this, &TfrmRegistroColeira::FiltrarClick);
    connect(bmpRelatorio, &QPushButton::clicked, this, &TfrmRegistroColeira::RelatorioClick);
    // Starts the form locked and in Consulta; it has to follow the creation of the fields and of
    // acoes, which it uses.
    editar(false);
}

// Resets the form for a fresh opening. The two dates are set before the load because irPara leaves
// them untouched when there are no batches; with batches, the first one's dates replace them.
void TfrmRegistroColeira::FormShow()
{
    pgcPrincipal->setCurrentWidget(tbsSES);
    dtpDataValidade->setDateTime(QDateTime::currentDateTime());
    dtpDataRecebimento->setDateTime(QDateTime::currentDateTime());
    Atualizar();
}

// Leaving edit also sets Consulta, but entering it does not choose a state: the caller sets
// Inclusao or Alteracao first, or the refresh at the end would still see the old one.
void TfrmRegistroColeira::editar(bool sim)
{
    for (QWidget *w : std::initializer_list<QWidget *>{dbeLote, dtpDataValidade, dbeFabricante, bdeQuantidadeColeiraSES,
                                                       dtpDataRecebimento})
        w->setEnabled(sim);
    if (!sim)
        m_estado = Estado::Consulta;
    acoes->refresh();
}

void TfrmRegistroColeira::mostrarLotes(const QList<Lote> &lotes)
{
    // Replaced before the grid is resized: dropping rows can move the current cell, and the
    // handler then calls irPara, which checks the row against this list.
    m_lotes = lotes;
    dbgGeral->setRowCount(int(m_lotes.size()));
    for (int r = 0; r < m_lotes.size(); ++r) {
        const Lote &l = m_lotes.at(r);
        linhaDeGrade(dbgGeral, r,
                     {l.numero, l.quantidade, textoData(l.validade), textoData(l.recebimento), l.fabricante});
    }
    // The old position means nothing in the new list. An empty list sends -1 on to irPara, which
    // clears the text fields; otherwise the first batch becomes current.
    m_atual = -1;
    irPara(m_lotes.isEmpty() ? -1 : 0);
}

// A row out of range has two outcomes: with no batches the text fields are cleared and m_atual
// becomes -1, while with batches loaded nothing moves. The actions are refreshed in both cases.
void TfrmRegistroColeira::irPara(int linha)
{
    if (linha < 0 || linha >= m_lotes.size()) {
        if (m_lotes.isEmpty()) {
            m_atual = -1;
            for (QLineEdit *e : {dbeCodigo, dbeLote, dbeFabricante, bdeQuantidadeColeiraSES})
                e->clear();
        }
        acoes->refresh();
        return;
    }
    m_atual = linha;
    const Lote &l = m_lotes.at(linha);
    dbeCodigo->setText(QString::number(l.id));
    dbeLote->setText(l.numero);
    dbeFabricante->setText(l.fabricante);
    bdeQuantidadeColeiraSES->setText(l.quantidade);
    // Moving to a batch copies its two dates into the pickers.
    dtpDataValidade->setDateTime(l.validade);
    dtpDataRecebimento->setDateTime(l.recebimento);
    // Selecting the row changes the current cell, which would call back into the handler that
    // leads here. The blocker lasts until the method returns.
    const QSignalBlocker b(dbgGeral);
    dbgGeral->selectRow(linha);
    acoes->refresh();
}

// Emptying the list first sets m_atual to -1, so no existing batch is current while a new one is
// typed. The grid stays empty meanwhile, which is why Cancelar has to reload after an insertion.
void TfrmRegistroColeira::Novo()
{
    mostrarLotes({});
    m_estado = Estado::Inclusao;
    for (QLineEdit *e : {dbeCodigo, dbeLote, dbeFabricante, bdeQuantidadeColeiraSES})
        e->clear();
    dtpDataValidade->setDateTime(QDateTime::currentDateTime());
    dtpDataRecebimento->setDateTime(QDateTime::currentDateTime());
    editar(true);
    dbeLote->setFocus();
}

void TfrmRegistroColeira::Alterar()
{
    // With no current batch there is no id to save under. Otherwise m_atual stays fixed during the
    // edit and tells Gravar which record to update.
    if (m_atual < 0)
        return;
    m_estado = Estado::Alteracao;
    editar(true);
    dbeLote->setFocus();
}

void TfrmRegistroColeira::Cancelar()
{
    // Read before editar(false), which turns the state into Consulta. An insertion had emptied the
    // list, so it is loaded again; an edit only needs irPara to copy the stored values over what
    // was typed, with no database read.
    const bool inclusao = m_estado == Estado::Inclusao;
    editar(false);
    if (inclusao)
        Atualizar();
    else
        irPara(m_atual);
    for (QWidget *w : std::initializer_list<QWidget *>{dbeLote, dbeFabricante, dtpDataValidade, bdeQuantidadeColeiraSES})
        destacar(w, false);
}

// Drops an edit in progress before reading. If the read fails, the exception comes before
// mostrarLotes runs, so the previous list stays on screen. The error is shown and not passed on,
// so callers that must know use a FailureScope.
void TfrmRegistroColeira::Atualizar()
{
    editar(false);
    try {
        mostrarLotes(m_registro.lotes());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmRegistroColeira::Gravar()
{
    if (m_estado == Estado::Consulta)
        return;
    Lote l;
    // An id of 0 marks a new batch; an edited one keeps the id it was loaded with.
    l.id = m_estado == Estado::Alteracao && m_atual >= 0 ? m_lotes.at(m_atual).id : 0;
    l.numero = dbeLote->text();
    l.fabricante = dbeFabricante->text();
    l.validade = dtpDataValidade->dateTime();
    l.recebimento = dtpDataRecebimento->dateTime();
    // The quantity goes on as typed text, so an empty field reaches gravarLote as an empty string
    // and not as 0.
    l.quantidade = bdeQuantidadeColeiraSES->text();
    // The order is a contract with gravarLote: r.tamanho() is an index into this array, so 2 marks
    // dtpDataValidade and 4 the quantity, while a negative value means that no single field is to
    // blame. Reordering the array would mark the wrong field.
    QWidget *campos[] = {dbeLote, dbeFabricante, dtpDataValidade, dtpDataRecebimento, bdeQuantidadeColeiraSES};
    for (QWidget *w : campos)
        destacar(w, false);
    qint64 id = 0;
    try {
        id = m_registro.gravarLote(l);
    } catch (const Recusa &r) {
        if (r.tamanho() >= 0) {
            destacar(campos[r.tamanho()], true);
            campos[r.tamanho()]->setFocus();
        }
        mostrarRecusa(r, ui::Kind::Warning, this);
        return;
    } catch (const db::DbError &e) {
        // Rolled back: the form keeps what was typed, still in edit.
        ui::showDbError(e, this);
        return;
    }
    // Taken before editar(false) resets the state. Leaving edit comes after the save but before
    // the reload, so a failed reload cannot leave the form ready to save the same batch twice.
    const bool novo = m_estado == Estado::Inclusao;
    editar(false);
    try {
        if (novo)
            mostrarLotes(m_registro.lotes(id)); // the new batch alone until the next reload
        else
            mostrarLotes(m_registro.lotes());
    } catch (const db::DbError &e) {
        // Saved, but not read back: the user reads that, and no success.
        ui::showDbError(e, this);
        return;
    }
    ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!"), {}, this);
}

void TfrmRegistroColeira::Excluir()
{
    if (m_atual < 0)
        return;
    // Copied out because the reload replaces m_lotes. The impediment is asked first so that the
    // user is not made to confirm a deletion that cannot go ahead; excluirLote may still refuse,
    // and that is caught below.
    const qint64 id = m_lotes.at(m_atual).id;
    try {
        const QString impedimento = m_registro.impedimentoExclusao(id);
        if (!impedimento.isEmpty()) {
            ui::dialogs().warning(impedimento, {}, this);
            return;
        }
        if (ui::dialogs().confirm(QStringLiteral("O registro será excluído.\rConfirma a exclusão?"), ui::Yes | ui::No,
                                  ui::Yes, {}, this)
            != ui::Yes)
            return;
        m_registro.excluirLote(id);
    } catch (const Recusa &r) {
        mostrarRecusa(r, ui::Kind::Warning, this);
        return;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, QStringLiteral("Erro na tentativa de tentar excluir o registro."));
        return;
    }
    // A reload that failed has told the user so: no success after it.
    ui::FailureScope recarga;
    Atualizar();
    if (!recarga.failed())
        ui::dialogs().warning(mensagem::SucessoOperacao, {}, this);
}

// The search returns nothing: its OK button calls mostrarLotes on this form while the window is
// still open. It can be deleted once the modal run is over.
void TfrmRegistroColeira::Pesquisar()
{
    auto *p = new TfrmRegistroColeiraPesquisa(this, m_db);
    ui::execModal(*p);
    delete p;
}

// Says whether the tab may change, and clears the way for it: an accepted question cancels the
// edit, so the form is back in Consulta before the other tab loads. A refusal touches nothing.
bool TfrmRegistroColeira::podeMudarDeAba()
{
    if (m_estado == Estado::Consulta)
        return true;
    if (ui::dialogs().confirm(QStringLiteral("O Registro não foi gravado, a mudança de aba cancelará a operação.\rDeseja "
                                             "continuar?"),
                              ui::Ok | ui::Cancel, ui::Ok, {}, this)
        != ui::Ok)
        return false;
    Cancelar();
    return true;
}

// An unsaved edit is given up only on Ok; another answer leaves the fields and the state as they
// were. The state and m_fechando are set before close(), because closeEvent tests both and would
// otherwise ask again.
void TfrmRegistroColeira::Sair()
{
    if (m_estado != Estado::Consulta
        && ui::dialogs().confirm(QStringLiteral("O Registro não foi gravado. \rDeseja realmente sair e cancelar a operação?"),
                                 ui::Ok | ui::Cancel, ui::Ok, {}, this)
            != ui::Ok)
        return;
    editar(false);
    m_fechando = true;
    close();
}

void TfrmRegistroColeira::closeEvent(QCloseEvent *e)
{
    if (!m_fechando && m_estado != Estado::Consulta) {
        e->ignore();
        Sair();
        return;
    }
    // Lowered again on the way out, so that a later closing of the same form is judged by its own
    // state.
    m_fechando = false;
    QDialog::closeEvent(e);
}

// --- Distribution -------------------------------------------------------------------

void TfrmRegistroColeira::carregarLotesDisponiveis()
{
    cbbLoteQuantidade->clear();
    try {
        for (const LoteDisponivel &l : m_registro.lotesDisponiveis())
            cbbLoteQuantidade->addItem(l.texto(), l.id);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // QComboBox selects the first item added to an empty box. Clearing that choice keeps a batch
    // nobody picked from being distributed; it also runs after a failed read.
    cbbLoteQuantidade->setCurrentIndex(-1);
}

// A codDistrito of 0 lists all districts. The user's sort column and order are noted first, then
// put back once the rows are in.
void TfrmRegistroColeira::carregarDistribuicoes(int codDistrito)
{
    const int coluna = dbgDistribuicao->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder ordem = dbgDistribuicao->horizontalHeader()->sortIndicatorOrder();
    // With sorting on, filling the sorted column could move the row at once, and the rest of its
    // cells would land in another row.
    dbgDistribuicao->setSortingEnabled(false);
    // Emptied before the read, so a failure leaves an empty grid rather than rows of an earlier
    // filter.
    dbgDistribuicao->setRowCount(0);
    try {
        const auto lista = m_registro.distribuicoes(codDistrito);
        dbgDistribuicao->setRowCount(int(lista.size()));
        for (int r = 0; r < lista.size(); ++r) {
            const Distribuicao &d = lista.at(r);
            linhaDeGrade(dbgDistribuicao, r,
                         {d.numeroLote, d.fabricante, d.dataDisponivel, QString::number(d.quantidade), d.distrito,
                          QString::number(d.id)});
        }
        if (!lista.isEmpty())
            dbgDistribuicao->selectRow(0);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    dbgDistribuicao->horizontalHeader()->setSortIndicator(coluna, ordem);
    dbgDistribuicao->setSortingEnabled(true);
}

void TfrmRegistroColeira::DistribuirClick()
{
    // As in Gravar, the refusal's index points into this array: 0 is the batch, 1 the district, 2
    // the quantity.
    QWidget *campos[] = {cbbLoteQuantidade, cbbDistrito, edtQuantidade};
    for (QWidget *w : campos)
        destacar(w, false);
    const qint64 lote = cbbLoteQuantidade->currentIndex() >= 0 ? cbbLoteQuantidade->currentData().toLongLong() : 0;
    // An item starting with "0012" gives 12. With nothing chosen, or when the first four
    // characters are not a number, the code is 0.
    const int distrito = cbbDistrito->currentIndex() >= 0 ? cbbDistrito->currentText().left(4).toInt() : 0;
    try {
        m_registro.distribuir(lote, distrito, edtQuantidade->text());
    } catch (const Recusa &r) {
        if (r.tamanho() >= 0) {
            destacar(campos[r.tamanho()], true);
            campos[r.tamanho()]->setFocus();
        }
        mostrarRecusa(r, ui::Kind::Warning, this);
        return;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    ui::FailureScope recarga;
    // Shows all districts, whatever the filter box says, so the new record is in the list. The
    // district and quantity are then cleared, and reloading the batches drops the chosen one too.
    carregarDistribuicoes(0);
    cbbDistrito->setCurrentIndex(-1);
    edtQuantidade->clear();
    carregarLotesDisponiveis();
    if (!recarga.failed())
        ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!"), {}, this);
}

void TfrmRegistroColeira::DesfazerClick()
{
    const int r = dbgDistribuicao->currentRow();
    // No current row gives an id of 0, which is passed on to impedimentoDesfazer like any other.
    const qint64 id = (r >= 0 && r < dbgDistribuicao->rowCount() && dbgDistribuicao->item(r, 5))
        ? dbgDistribuicao->item(r, 5)->text().toLongLong()
        : 0;
    int distrito = 0;
    try {
        const QString impedimento = m_registro.impedimentoDesfazer(id);
        if (!impedimento.isEmpty()) {
            ui::dialogs().warning(impedimento, {}, this);
            return;
        }
        if (ui::dialogs().confirm(QStringLiteral("Deseja realmente excluir este registro?"), ui::Ok | ui::Cancel, ui::Ok, {},
                                  this)
            != ui::Ok)
            return;
        // Read before the undo, as the record may no longer be there afterwards; the reload below
        // needs its district.
        distrito = db::scalar(m_db, QStringLiteral("SELECT CodDistrito FROM Coleira_Distrito WHERE Id_Coleira_Distrito = :id"),
                              {{QStringLiteral("id"), id}})
                       .toInt();
        m_registro.desfazerDistribuicao(id);
    } catch (const Recusa &rec) {
        mostrarRecusa(rec, ui::Kind::Warning, this);
        return;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    ui::FailureScope recarga;
    carregarDistribuicoes(cbbDistritoFiltro->currentText() == kTodos ? 0 : distrito);
    carregarLotesDisponiveis();
    if (!recarga.failed())
        ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!"), {}, this);
}

void TfrmRegistroColeira::FiltrarClick()
{
    destacar(cbbDistritoFiltro, false);
    if (cbbDistritoFiltro->currentIndex() < 0) {
        destacar(cbbDistritoFiltro, true);
        ui::dialogs().information(QStringLiteral("Selecione um item."), {}, this);
        return;
    }
    const QString item = cbbDistritoFiltro->currentText();
    carregarDistribuicoes(item == kTodos ? 0 : item.left(4).toInt());
}

void TfrmRegistroColeira::RelatorioClick()
{
    try {
        // Building the report already asks the server for the time, so it too can throw and
        // belongs inside the try. The report is a temporary that dies at the end of this
        // statement, so preview must be finished with it when it returns.
        TfrmRelColeiraDistribuicaoDistrito::montar(m_db)->preview(this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmRegistroColeira::ImprimirClick()
{
    try {
        TfrmRegistroColeiraRelSES::montar(m_db)->preview(this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

std::unique_ptr<report::Report> TfrmRelColeiraDistribuicaoDistrito::montar(const QSqlDatabase &db)
{
    using namespace report;
    auto rep = std::make_unique<Report>(QStringLiteral("frmRelColeiraDistribuicaoDistrito"));
    rep->setTitle(QStringLiteral("Distribuição de coleiras por distrito"));
    rep->setNow(db::serverNow(db));
    Band &titulo = rep->band(BandKind::Title, 14);
    titulo.label({0, 0, 120, 6}, QStringLiteral("Sistema Murva  - MURva")).bold();
    titulo.system(SystemKind::DateTime, {140, 0, 50, 5}).right();
    titulo.label({0, 7, 40, 5}, QStringLiteral("Rel.:???"));
    Band &cab = rep->band(BandKind::ColumnHeader, 6);
    cab.label({0, 0, 40, 5}, QStringLiteral("Nº Lote:")).bold();
    cab.label({42, 0, 70, 5}, QStringLiteral("Fabricante")).bold();
    cab.label({114, 0, 40, 5}, QStringLiteral("Data dispensação")).bold();
    cab.label({156, 0, 30, 5}, QStringLiteral("Quantidade")).bold().right();
    // The group breaks when Descricao changes, so rows of one district have to arrive together.
    // The ORDER BY on CodDistrito below provides that; without it a district's heading could print
    // several times.
    Group &g = rep->group(QStringLiteral("grpDistrito"), QStringLiteral("Descricao"));
    g.header.setHeight(7);
    g.header.field({0, 1, 120, 5}, QStringLiteral("Descricao")).bold();
    Band &det = rep->band(BandKind::Detail, 5);
    det.field({0, 0, 40, 5}, QStringLiteral("Numero_Lote"));
    det.field({42, 0, 70, 5}, QStringLiteral("Fabricante"));
    det.field({114, 0, 40, 5}, QStringLiteral("Data_Disponivel"));
    det.field({156, 0, 30, 5}, QStringLiteral("Quantidade_Coleira")).right();
    rep->band(BandKind::PageFooter, 6).system(SystemKind::PageNumber, {160, 0, 30, 5}, QStringLiteral("Pag.:")).right();
    // The data function is stored and may run after this method has returned, so it captures its
    // own handle and not the reference parameter. Copies of a QSqlDatabase share one connection.
    const QSqlDatabase conexao = db;
    rep->setData([conexao] {
        // The inner joins drop a distribution that lacks a linked batch or a matching district,
        // and one linked to two batches gives two rows. The CAST compares codLMV as a number, so a
        // stored "0012" matches district 12. Rows of CodDistrito 10 are left out.
        db::Query q(conexao, QStringLiteral("SELECT d.Descricao, l.Numero_Lote, l.Fabricante, cd.Data_Disponivel, "
                                            "cd.Quantidade_Coleira FROM Coleira_Distrito cd "
                                            "JOIN Coleira_Lote_Coleira_Distrito x ON x.Id_Coleira_Distrito = cd.Id_Coleira_Distrito "
                                            "JOIN coleira_lote l ON l.Id_Coleira_Lote = x.id_coleira_lote "
                                            "JOIN distrito d ON CAST(d.codLMV AS INTEGER) = cd.CodDistrito "
                                            "WHERE cd.Status_Registro = :ativo AND cd.CodDistrito <> 10 "
                                            "ORDER BY cd.CodDistrito, cd.Data_Disponivel"));
        q.bind(QStringLiteral("ativo"), kAtivo).exec();
        return Rows::fromQuery(q.raw());
    });
    return rep;
}

std::unique_ptr<report::Report> TfrmRegistroColeiraRelSES::montar(const QSqlDatabase &db)
{
    using namespace report;
    auto rep = std::make_unique<Report>(QStringLiteral("REL641"));
    rep->setTitle(QStringLiteral("Lotes de coleiras recebida pela SES"));
    rep->setNow(db::serverNow(db));
    // No data function is set on this report, so it relies on being printed without rows; its
    // content is the fixed labels built here.
    rep->setPrintIfEmpty(true);
    Band &titulo = rep->band(BandKind::Title, 20);
    titulo.label({0, 0, 120, 6}, QStringLiteral("Sistema Murva - Madulo Leishmaniose")).bold();
    titulo.label({0, 7, 120, 6}, QStringLiteral("Lotes de coleiras recebida pela SES")).bold();
    titulo.label({150, 0, 40, 5}, QStringLiteral("REL641")).right();
    titulo.system(SystemKind::DateTime, {140, 7, 50, 5}).right();
    const QStringList cabecas = {QStringLiteral("Nº do Lote:"), QStringLiteral("Fabricante:"), QStringLiteral("Data validade:"),
                                 QStringLiteral("Data recebida:"), QStringLiteral("Qt. coleiras:")};
    // Five columns of 38 start at 0, 38, 76, 114 and 152 and end at 190. The labels of the batch
    // below repeat these positions, so a change of width has to be made in both places.
    for (int i = 0; i < cabecas.size(); ++i)
        titulo.label({i * 38.0, 14, 38, 5}, cabecas.at(i)).bold();
    // The detail is not bound to the rows: it prints once, with the first batch.
    db::Query q(db, QStringLiteral("SELECT Numero_Lote, Fabricante, Data_Validade, Data_Recebimento, Qt_Coleira_recebida "
                                   "FROM coleira_lote ORDER BY Id_Coleira_Lote"));
    q.exec();
    Band &det = rep->band(BandKind::Summary, 6);
    // The values become plain labels now, while the report is built, and not at preview. The query
    // orders by id, so this is the batch with the lowest one; with no batches the band stays blank
    // and the headings still print.
    if (q.next()) {
        det.label({0, 0, 38, 5}, q.value(0).toString().trimmed());
        det.label({38, 0, 38, 5}, q.value(1).toString().trimmed());
        det.label({76, 0, 38, 5}, textoData(db::toDateTime(q.value(2))));
        det.label({114, 0, 38, 5}, textoData(db::toDateTime(q.value(3))));
        det.label({152, 0, 38, 5}, q.value(4).toString());
    }
    return rep;
}

// --- Search window ---------------------------------------------------------------

TfrmRegistroColeiraPesquisa::TfrmRegistroColeiraPesquisa(TfrmRegistroColeira *registro, QSqlDatabase db)
    : QDialog(registro), m_registro(registro), m_registroLotes(db)
{
    setObjectName(QStringLiteral("frmRegistroColeiraPesquisa"));
    setWindowTitle(QStringLiteral("Pesquisa - Registro de coleiras."));
    cbbCampo = new QComboBox(this);
    cbbCampo->setObjectName(QStringLiteral("cbbCampo"));
    // The position in this list is what PesquisarClick passes to pesquisar: 0 searches by batch
    // number, 1 by manufacturer. A new entry has to keep those two in place.
    cbbCampo->addItems({QStringLiteral("Número do lote"), QStringLiteral("Fabricante")});
    cbbCampo->setCurrentIndex(-1);
    edtParametro = new QLineEdit(this);
    edtParametro->setObjectName(QStringLiteral("edtParametro"));
    bmpPesquisar = novoBotao(this, QStringLiteral("bmpPesquisar"), QStringLiteral("&Pesquisar"));
    bmpOK = novoBotao(this, QStringLiteral("bmpOK"), QStringLiteral("&OK"));
    dbgResultado = novaGrade(this, QStringLiteral("dbgResultado"),
                             {QStringLiteral("Nº Lote"), QStringLiteral("Fabricante"), QStringLiteral("Dt. validade"),
                              QStringLiteral("Dt. recebimento"), QStringLiteral("Quantidade")});
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Selecione:"), cbbCampo);
    f->addRow(QStringLiteral("Parametro de pesquisa:"), edtParametro);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(bmpPesquisar);
    botoes->addStretch();
    botoes->addWidget(bmpOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(f);
    layout->addLayout(botoes);
    layout->addWidget(new QLabel(QStringLiteral("Resultado encontrado: "), this));
    layout->addWidget(dbgResultado, 1);
    resize(640, 380);
    connect(bmpPesquisar, &QPushButton::clicked, this, &TfrmRegistroColeiraPesquisa::PesquisarClick);
    connect(bmpOK, &QPushButton::clicked, this, &TfrmRegistroColeiraPesquisa::OKClick);
}

void TfrmRegistroColeiraPesquisa::PesquisarClick()
{
    destacar(cbbCampo, false);
    destacar(edtParametro, false);
    // Picks the first thing missing, the field before the text, and null when both are given. One
    // message serves both cases; the mark and the focus show which is meant.
    QWidget *falta = cbbCampo->currentIndex() < 0 ? static_cast<QWidget *>(cbbCampo)
        : edtParametro->text().isEmpty()         ? edtParametro
                                                 : nullptr;
    if (falta) {
        destacar(falta, true);
        falta->setFocus();
        ui::dialogs().information(QStringLiteral("Selecione um campo de pesquisa."), {}, this);
        return;
    }
    try {
        // Assigned only when the search succeeds, so after a failure the earlier results still
        // match the rows in the grid.
        m_achados = m_registroLotes.pesquisar(cbbCampo->currentIndex(), edtParametro->text());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    dbgResultado->setRowCount(int(m_achados.size()));
    // Row r has to keep standing for m_achados.at(r), because OKClick uses the grid's row as the
    // index; sorting this grid would break that.
    for (int r = 0; r < m_achados.size(); ++r) {
        const Lote &l = m_achados.at(r);
        linhaDeGrade(dbgResultado, r, {l.numero, l.fabricante, textoData(l.validade), textoData(l.recebimento), l.quantidade});
    }
    if (!m_achados.isEmpty())
        dbgResultado->selectRow(0);
}

void TfrmRegistroColeiraPesquisa::OKClick()
{
    // The current row is -1 when nothing was found. A chosen batch is handed over as a list of
    // one, so the register shows that batch alone until it is reloaded, and the window closes
    // either way.
    const int r = dbgResultado->currentRow();
    // Without a batch found, the register keeps what it lists.
    if (r >= 0 && r < m_achados.size())
        m_registro->mostrarLotes({m_achados.at(r)});
    close();
}

// FormShow is called by hand before the modal run, so the form opens with its batches loaded. The
// caller waits here until the user closes it, and the form is then deleted.
void abrirRegistroColeira(const shell::ScreenRequest &request)
{
    auto *form = new TfrmRegistroColeira(request.parent);
    form->FormShow();
    ui::execModal(*form);
    delete form;
}

} // namespace murva::collars
