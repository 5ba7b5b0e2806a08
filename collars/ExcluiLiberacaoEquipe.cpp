/*
 * Lists a team's live collar releases in the logged district and undoes the selected one through
 * the ledger. The code in mkeCodACE drives the form: leaving the field, or returning from the team
 * picker, makes listar rebuild the grid, and m_listado remembers which code that grid belongs to.
 * The release's key travels in a hidden grid column, from which DesfazerLiberacaoClick takes it.
 * After an undo, this list, the team collar form if it is open, and the hub are all reloaded.
 */
#include "collars/ExcluiLiberacaoEquipe.h"

#include "collars/CollarForms.h"
#include "collars/CollarReadings.h"
#include "collars/ColeiraEquipe.h"
#include "collars/DistColeiraEquipePesq.h"
#include "platform/db/Query.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/FailureScope.h"
#include "platform/ui/ShowDbError.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace murva::collars {

namespace {
// Index of the hidden key column. It must match the last header given to novaGrade and the last
// text listar builds for a row, or the undo would read another column as the key.
constexpr int kColunaChave = 8;
}

TfrmExcluiLiberacaoEquipe::TfrmExcluiLiberacaoEquipe(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(bancoDasTelas(db))
{
    setObjectName(QStringLiteral("frmExcluiLiberacaoEquipe"));
    setWindowTitle(QStringLiteral("Desfazer liberação  de coleiras."));
    // Publishes this form in the global pointer for as long as it lives; the destructor takes it
    // back.
    frmExcluiLiberacaoEquipe = this;

    mkeCodACE = new QLineEdit(this);
    mkeCodACE->setObjectName(QStringLiteral("mkeCodACE"));
    mkeCodACE->setMaximumWidth(90);
    mkeDescriaoACE = new QLineEdit(this);
    mkeDescriaoACE->setObjectName(QStringLiteral("mkeDescriaoACE"));
    mkeDescriaoACE->setReadOnly(true);
    bmpLocalizar = novoBotao(this, QStringLiteral("bmpLocalizar"), QStringLiteral("&Localizar..."));
    auto *equipe = new QHBoxLayout;
    equipe->addWidget(new QLabel(QStringLiteral("Código:"), this));
    equipe->addWidget(mkeCodACE);
    equipe->addWidget(new QLabel(QStringLiteral("nome:"), this));
    equipe->addWidget(mkeDescriaoACE, 1);
    equipe->addWidget(bmpLocalizar);

    dbgPrincipal = novaGrade(this, QStringLiteral("dbgPrincipal"),
                             {QStringLiteral("Dt Operação"), QStringLiteral("Cód. equipe"), QStringLiteral("Equipe"),
                              QStringLiteral("Qt. Pequena"), QStringLiteral("Qt. Média"), QStringLiteral("Qt. Grande"),
                              QStringLiteral("Quem registrou."), QStringLiteral("Dt. inserção"),
                              QStringLiteral("id_coleira_transacoes")});
    dbgPrincipal->setColumnHidden(kColunaChave, true);
    // Eight widths for the visible columns 0 to 7; the hidden key column needs none.
    const int larguras[] = {90, 80, 150, 75, 75, 75, 150, 130};
    for (int c = 0; c < 8; ++c)
        dbgPrincipal->setColumnWidth(c, larguras[c]);

    BitBtn2 = novoBotao(this, QStringLiteral("BitBtn2"), QStringLiteral("Desfazer liberação"));
    BitBtn1 = novoBotao(this, QStringLiteral("BitBtn1"), QStringLiteral("&Sair"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BitBtn2);
    botoes->addStretch();
    botoes->addWidget(BitBtn1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(equipe);
    layout->addWidget(new QLabel(QStringLiteral(" Selecione o registro a ser excluido: "), this));
    layout->addWidget(dbgPrincipal, 1);
    layout->addLayout(botoes);
    resize(860, 380);

    connect(BitBtn2, &QPushButton::clicked, this, &TfrmExcluiLiberacaoEquipe::DesfazerLiberacaoClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::close);
    connect(bmpLocalizar, &QPushButton::clicked, this, &TfrmExcluiLiberacaoEquipe::LocalizarClick);
    // editingFinished comes on Enter and again when the focus leaves, so the slot can run twice
    // for one code; its comparison with m_listado makes the second run do nothing.
    connect(mkeCodACE, &QLineEdit::editingFinished, this, &TfrmExcluiLiberacaoEquipe::mkeCodACEExit);
}

TfrmExcluiLiberacaoEquipe::~TfrmExcluiLiberacaoEquipe()
{
    // Cleared only while it still points here, so that a form opened later is not unregistered by
    // an older one being destroyed.
    if (frmExcluiLiberacaoEquipe == this)
        frmExcluiLiberacaoEquipe = nullptr;
}

void TfrmExcluiLiberacaoEquipe::FormShow()
{
    listar();
}

// The code typed decides the name and the list: another team's releases
// never stay under it, where one could be undone by mistake.
void TfrmExcluiLiberacaoEquipe::mkeCodACEExit()
{
    const QString codigo = mkeCodACE->text().trimmed();
    if (codigo == m_listado)
        return;
    // The old name goes before the lookup, so an unknown code or a failed read leaves the name
    // blank. The list is rebuilt in either case.
    mkeDescriaoACE->clear();
    if (!codigo.isEmpty()) {
        try {
            if (const std::optional<Usuario> u = usuarioDoDistrito(m_db, distritoLogado(), codigo.toInt()))
                mkeDescriaoACE->setText(u->nome);
        } catch (const db::DbError &e) {
            ui::showDbError(e, this);
        }
    }
    listar();
}

void TfrmExcluiLiberacaoEquipe::listar()
{
    const QString codigo = mkeCodACE->text().trimmed();
    // Set on every path, also for an empty code, so that m_listado names the code of the last
    // listing. The rows are cleared before the read, and a failure therefore leaves an empty grid
    // rather than another team's releases.
    m_listado = codigo;
    dbgPrincipal->setRowCount(0);
    if (codigo.isEmpty())
        return;
    try {
        const QList<Movimento> lista =
            movimentosAtivos(m_db, distritoLogado(), codigo.toInt(), operacao::LiberaParaEquipe);
        dbgPrincipal->setRowCount(int(lista.size()));
        for (int r = 0; r < lista.size(); ++r) {
            const Movimento &m = lista.at(r);
            // The order follows the grid's headers, with the id last so that it falls in
            // kColunaChave.
            const QStringList textos = {textoData(m.dataOperacao), QString::number(m.cdauxsan), m.equipe,
                                        QString::number(m.q.p), QString::number(m.q.m), QString::number(m.q.g),
                                        m.quemRegistrou, m.inseridoEm.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                                        QString::number(m.id)};
            for (int c = 0; c < textos.size(); ++c)
                dbgPrincipal->setItem(r, c, new QTableWidgetItem(textos.at(c)));
        }
        // Makes the first row current, since the undo button acts on the current row.
        if (!lista.isEmpty())
            dbgPrincipal->selectRow(0);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmExcluiLiberacaoEquipe::DesfazerLiberacaoClick()
{
    const int r = dbgPrincipal->currentRow();
    // Without a current row currentRow() is -1; the id then stays 0, which stands for "no record"
    // below.
    const qint64 id = (r >= 0 && r < dbgPrincipal->rowCount()) ? dbgPrincipal->item(r, kColunaChave)->text().toLongLong() : 0;
    if (id == 0) {
        ui::dialogs().warning(mensagem::RegistroNaoEncontrado, {}, this);
        return;
    }
    if (ui::dialogs().confirm(QStringLiteral("Deseja realmente concluir a exclusão?"), ui::Yes | ui::No, ui::Yes, {}, this)
        != ui::Yes)
        return;
    try {
        CollarLedger::doContexto(m_db).desfazerLiberacao(id);
    } catch (const Recusa &rec) {
        mostrarRecusa(rec, ui::Kind::Warning, this);
        // This refusal means the row on screen no longer matches a record, so the list is read
        // again. After other refusals the list stays as it is, with its selection.
        if (rec.texto() == mensagem::RegistroNaoEncontrado)
            listar();
        return;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // Opened before the reloads because listar shows a database error itself instead of throwing
    // it. The success message is held back when a reload failed, so it does not follow an error
    // message.
    ui::FailureScope recarga;
    listar();
    // The pointer is null while that form is not open.
    if (frmColeiraEquipe)
        frmColeiraEquipe->carregaGrid();
    atualizarHub();
    if (!recarga.failed())
        ui::dialogs().confirm(mensagem::SucessoOperacao, ui::Ok, ui::Ok, {}, this);
}

void TfrmExcluiLiberacaoEquipe::LocalizarClick()
{
    auto *picker = new TfrmDistColeiraEquipePesq(this, m_db);
    picker->Tag = 6;
    ui::execModal(*picker);
    delete picker;
    // Text set by the program raises no editingFinished, so the list is rebuilt here from whatever
    // code the field holds after the picker closes.
    listar();
}

} // namespace murva::collars
