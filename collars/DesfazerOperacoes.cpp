/*
 * Dialog that lists a team's live losses, returns or adjustments and undoes the selected one. The
 * team code and the chosen kind feed PesquisarOperacaoClick, which fills the grid through
 * movimentosAtivos and keeps each ledger key in a hidden column. ExcluirOperacaoClick takes that
 * key, asks for confirmation, hands it to CollarLedger::desfazerOperacao and then reloads the grid
 * and the hub. The grid is the state the handlers share, so it is emptied when the kind changes
 * and before each search. Database errors are shown inside the handlers and do not leave them.
 */
#include "collars/DesfazerOperacoes.h"

#include "collars/CollarForms.h"
#include "collars/CollarReadings.h"
#include "collars/DistColeiraEquipePesq.h"
#include "platform/db/Query.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/FailureScope.h"
#include "platform/ui/ShowDbError.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace murva::collars {

namespace {
// Index of the hidden ledger key, the ninth column. It must match both the header list and the
// order of `textos` in PesquisarOperacaoClick, or the undo would read its id from another column.
constexpr int kColunaChave = 8;
// The kinds behind the list's items, in its order.
const QString &operacaoDoItem(int i)
{
    // Must keep the order of the items added to cbbOperacao: item 1, "Devolução", gives
    // operacao::Devolucao. There is no range check, so callers exclude -1, the index of an empty
    // selection. The array is static, which keeps the returned reference valid after the call.
    static const QString kinds[] = {operacao::Perda, operacao::Devolucao, operacao::Ajuste};
    return kinds[i];
}
} // namespace

TfrmDesfazerOperacoes::TfrmDesfazerOperacoes(QWidget *parent, QSqlDatabase db) : QDialog(parent), m_db(bancoDasTelas(db))
{
    setObjectName(QStringLiteral("frmDesfazerOperacoes"));
    setWindowTitle(QStringLiteral("Desfazer operações."));
    frmDesfazerOperacoes = this;

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(tab, QStringLiteral("Principal"));

    mkeCodACE = new QLineEdit(tab);
    mkeCodACE->setObjectName(QStringLiteral("mkeCodACE"));
    mkeCodACE->setMaximumWidth(90);
    mkeDescriaoACE = new QLineEdit(tab);
    mkeDescriaoACE->setObjectName(QStringLiteral("mkeDescriaoACE"));
    mkeDescriaoACE->setReadOnly(true);
    bmpLocalizar = novoBotao(tab, QStringLiteral("bmpLocalizar"), QStringLiteral("&Localizar equipe..."));
    cbbOperacao = new QComboBox(tab);
    cbbOperacao->setObjectName(QStringLiteral("cbbOperacao"));
    cbbOperacao->addItems({QStringLiteral("Perda"), QStringLiteral("Devolução"), QStringLiteral("Ajuste")});
    // Starts with no kind chosen, so a search does nothing until the user picks one.
    cbbOperacao->setCurrentIndex(-1);
    BitBtn1 = novoBotao(tab, QStringLiteral("BitBtn1"), QStringLiteral("Pesquisar operação"));
    DBGrid1 = novaGrade(tab, QStringLiteral("DBGrid1"),
                        {QStringLiteral("Data operação"), QStringLiteral("Cód. Equipe"), QStringLiteral("Equipe"),
                         QStringLiteral("Qt. Pequena"), QStringLiteral("Qt. média"), QStringLiteral("Qt. grande"),
                         QStringLiteral("Registrado por:"), QStringLiteral("Data registro"),
                         QStringLiteral("id_coleira_transacoes")});
    DBGrid1->setColumnHidden(kColunaChave, true);
    const int larguras[] = {90, 80, 150, 75, 75, 75, 150, 130};
    // Covers the eight visible columns; the hidden key column needs no width.
    for (int c = 0; c < 8; ++c)
        DBGrid1->setColumnWidth(c, larguras[c]);

    auto *topo = new QGridLayout;
    topo->addWidget(new QLabel(QStringLiteral("Código:"), tab), 0, 0);
    topo->addWidget(mkeCodACE, 0, 1);
    topo->addWidget(new QLabel(QStringLiteral("nome:"), tab), 0, 2);
    topo->addWidget(mkeDescriaoACE, 0, 3);
    topo->addWidget(bmpLocalizar, 0, 4);
    topo->addWidget(new QLabel(QStringLiteral("Selecione a operação:"), tab), 1, 0);
    topo->addWidget(cbbOperacao, 1, 1, 1, 2);
    topo->addWidget(BitBtn1, 1, 3, Qt::AlignLeft);
    topo->setColumnStretch(3, 1);
    auto *tl = new QVBoxLayout(tab);
    tl->addLayout(topo);
    tl->addWidget(new QLabel(QStringLiteral("Selecione a operação que será excluida."), tab));
    tl->addWidget(DBGrid1, 1);

    bmpExcluirOperacao = novoBotao(this, QStringLiteral("bmpExcluirOperacao"), QStringLiteral("&Desfazer operacao"));
    bmpSair = novoBotao(this, QStringLiteral("bmpSair"), QStringLiteral("&Sair"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(bmpExcluirOperacao);
    botoes->addStretch();
    botoes->addWidget(bmpSair);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(botoes);
    resize(880, 420);

    ui::onExit(mkeCodACE, [this] { mkeCodACEExit(); });
    // Drops the rows of the previous kind, so that the grid does not offer a loss for undoing
    // while the list says "Ajuste".
    connect(cbbOperacao, &QComboBox::currentIndexChanged, this, [this] { DBGrid1->setRowCount(0); });
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmDesfazerOperacoes::PesquisarOperacaoClick);
    connect(bmpExcluirOperacao, &QPushButton::clicked, this, &TfrmDesfazerOperacoes::ExcluirOperacaoClick);
    connect(bmpLocalizar, &QPushButton::clicked, this, &TfrmDesfazerOperacoes::LocalizarClick);
    connect(bmpSair, &QPushButton::clicked, this, &QDialog::close);
}

TfrmDesfazerOperacoes::~TfrmDesfazerOperacoes()
{
    // Clears the pointer only while it still refers to this dialog; if a later instance has
    // replaced it, that one stays registered.
    if (frmDesfazerOperacoes == this)
        frmDesfazerOperacoes = nullptr;
}

// Looks up the typed code when the field loses focus. An empty field changes nothing, an unknown
// code empties the name, and a user whose Controle is "E" is reported as inactive.
void TfrmDesfazerOperacoes::mkeCodACEExit()
{
    const QString codigo = mkeCodACE->text().trimmed();
    if (codigo.isEmpty())
        return;
    try {
        const std::optional<Usuario> u = usuarioDoDistrito(m_db, distritoLogado(), codigo.toInt());
        if (u && u->controle == QLatin1String("E")) {
            // Emptied before the warning appears, so that movements listed earlier are not left on
            // offer beside an inactive team.
            DBGrid1->setRowCount(0);
            ui::dialogs().warning(
                QStringLiteral("Esta equipe/usuário está inativa.\rVerifique no cadastro de usuário e tente novamente."),
                {}, this);
            return;
        }
        mkeDescriaoACE->setText(u ? u->nome : QString());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmDesfazerOperacoes::PesquisarOperacaoClick()
{
    const int item = cbbOperacao->currentIndex();
    if (item < 0)
        return;
    // Cleared ahead of the query, so a database error leaves an empty grid rather than the result
    // of an earlier search.
    DBGrid1->setRowCount(0);
    try {
        const QString &op = operacaoDoItem(item);
        const QList<Movimento> lista = movimentosAtivos(m_db, distritoLogado(), codigoEquipe(mkeCodACE), op);
        DBGrid1->setRowCount(int(lista.size()));
        for (int r = 0; r < lista.size(); ++r) {
            const Movimento &m = lista.at(r);
            // Losses as stored (negative), returns as positive numbers;
            // adjustments with their sign, as the balance took them.
            const Coleiras q = op == operacao::Devolucao ? m.q.absoluto() : m.q;
            const QStringList textos = {textoData(m.dataOperacao), QString::number(m.cdauxsan), m.equipe,
                                        QString::number(q.p), QString::number(q.m), QString::number(q.g),
                                        m.quemRegistrou, m.inseridoEm.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                                        QString::number(m.id)};
            // Fills each cell including the hidden key, which ExcluirOperacaoClick relies on when
            // it reads the item without a null check.
            for (int c = 0; c < textos.size(); ++c)
                DBGrid1->setItem(r, c, new QTableWidgetItem(textos.at(c)));
        }
        // Preselects the newest movement, as the list comes in descending key order; the undo
        // button then works without a click in the grid.
        if (!lista.isEmpty())
            DBGrid1->selectRow(0);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmDesfazerOperacoes::ExcluirOperacaoClick()
{
    const int r = DBGrid1->currentRow();
    // An emptied grid has no current row, and key text that is not a number converts to 0, so both
    // end in the "not found" warning below.
    const qint64 id = (r >= 0 && r < DBGrid1->rowCount()) ? DBGrid1->item(r, kColunaChave)->text().toLongLong() : 0;
    if (id == 0) {
        ui::dialogs().warning(mensagem::RegistroNaoEncontrado, {}, this);
        return;
    }
    if (ui::dialogs().confirm(QStringLiteral("Deseja realmente desfazer a operação?"), ui::Yes | ui::No, ui::Yes, {}, this)
        != ui::Yes)
        return;
    try {
        // Only the key is passed on; the kind chosen in the list served for searching and does not
        // steer the undo.
        CollarLedger::doContexto(m_db).desfazerOperacao(id);
    } catch (const Recusa &rec) {
        mostrarRecusa(rec, ui::Kind::Warning, this);
        // This refusal means the grid is out of date, for example because the row was undone
        // elsewhere, so it is reloaded. After other refusals, such as a balance that would go
        // below zero, the row is still live and stays listed.
        if (rec.texto() == mensagem::RegistroNaoEncontrado)
            PesquisarOperacaoClick();
        return;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // PesquisarOperacaoClick catches its own DbError, so no exception tells this method that the
    // reload failed. The scope is opened before the reload and asked afterwards, which keeps a
    // success message from following an error message. The undo itself has already been carried
    // out by then.
    ui::FailureScope recarga;
    PesquisarOperacaoClick();
    atualizarHub();
    if (!recarga.failed())
        ui::dialogs().confirm(mensagem::SucessoOperacao, ui::Ok, ui::Ok, {}, this);
}

void TfrmDesfazerOperacoes::LocalizarClick()
{
    auto *picker = new TfrmDistColeiraEquipePesq(this, m_db);
    picker->Tag = 5;
    ui::execModal(*picker);
    // The picker has this dialog as parent and would otherwise stay in memory until the dialog
    // closes, one more for each search.
    delete picker;
}

} // namespace murva::collars
