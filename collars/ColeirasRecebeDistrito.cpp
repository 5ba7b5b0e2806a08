/*
 * A modal form with which the logged district books incoming collars. The origin chosen in the
 * combo decides which of two grids is visible and filled; a grid keeps each record's key as text
 * in its last column, and confirming turns the key of the current row back into a number and hands
 * it to a CollarLedger. After a booking or a refusal the grid in use is read again from the
 * database. The constructor loads nothing, so whoever creates the form must call FormShow before
 * showing it.
 */
#include "collars/ColeirasRecebeDistrito.h"

#include "collars/CollarForms.h"
#include "collars/RegistroLotes.h"
#include "platform/db/Query.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/FailureScope.h"
#include "platform/ui/ShowDbError.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace murva::collars {

namespace {
// These texts are both the combo's entries and the values that OrigemChange and ConfirmarClick
// compare with, so an entry and its case change together.
const QString kCentral = QStringLiteral("Recebimento do nível central");
const QString kDoacao = QStringLiteral("Doação de distrito");

// The row must already exist, which is why both loaders call setRowCount before filling; the grid
// takes ownership of the items.
void preencher(QTableWidget *g, int linha, const QStringList &textos)
{
    for (int c = 0; c < textos.size(); ++c)
        g->setItem(linha, c, new QTableWidgetItem(textos.at(c)));
}

// The key of the current row, or 0 when no row is current or its key cell is missing. With six
// columns it reads column 5, so "37" there gives 37; text that is not a number also gives 0, which
// the caller treats as nothing selected.
qint64 chaveAtual(QTableWidget *g)
{
    const int r = g->currentRow();
    if (r < 0 || r >= g->rowCount() || !g->item(r, g->columnCount() - 1))
        return 0;
    return g->item(r, g->columnCount() - 1)->text().toLongLong();
}
} // namespace

TfrmColeirasRecebeDistrito::TfrmColeirasRecebeDistrito(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(bancoDasTelas(db))
{
    setObjectName(QStringLiteral("frmColeirasRecebeDistrito"));
    setWindowTitle(QStringLiteral("Recebimento de coleiras."));
    cbbOrigem = new QComboBox(this);
    cbbOrigem->setObjectName(QStringLiteral("cbbOrigem"));
    // Being editable, the combo can hold a text that is neither origin; OrigemChange then leaves
    // the grids as they are and ConfirmarClick does nothing.
    cbbOrigem->setEditable(true);
    cbbOrigem->addItems({kCentral, kDoacao});
    dbgNivelCentral = novaGrade(this, QStringLiteral("dbgNivelCentral"),
                                {QStringLiteral("Quantidade"), QStringLiteral("Lote"), QStringLiteral("Fabricante"),
                                 QStringLiteral("Validade"), QStringLiteral("Detalhes"), QStringLiteral("Id_Coleira_Distrito")});
    // The key has to stay the last column, since chaveAtual looks it up by position and not by
    // caption.
    dbgNivelCentral->setColumnHidden(5, true);
    dbgDistrito = novaGrade(this, QStringLiteral("dbgDistrito"),
                            {QStringLiteral("Data do envio"), QStringLiteral("Pequena"), QStringLiteral("Média"),
                             QStringLiteral("Grande"), QStringLiteral("Distrito doador"),
                             QStringLiteral("id_coleira_transacoes")});
    dbgDistrito->setColumnHidden(5, true);
    // The combo starts on its first entry, the central level, so the donation grid starts hidden
    // to agree with it.
    dbgDistrito->hide();
    bmpConfirmar = novoBotao(this, QStringLiteral("bmpConfirmar"), QStringLiteral("&Confirmar recebimento"));
    bmpFechar = novoBotao(this, QStringLiteral("bmpFechar"), QStringLiteral("&Fechar"));

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Origem das coleiras:"), this));
    topo->addWidget(cbbOrigem, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(bmpConfirmar);
    botoes->addStretch();
    botoes->addWidget(bmpFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(new QLabel(QStringLiteral("Selecione o registro para recebimento"), this));
    layout->addWidget(dbgNivelCentral, 1);
    layout->addWidget(dbgDistrito, 1);
    layout->addLayout(botoes);
    resize(760, 360);

    // Connected after addItems, so filling the combo does not run OrigemChange and query the
    // database during construction.
    connect(cbbOrigem, &QComboBox::currentTextChanged, this, &TfrmColeirasRecebeDistrito::OrigemChange);
    connect(bmpConfirmar, &QPushButton::clicked, this, &TfrmColeirasRecebeDistrito::ConfirmarClick);
    connect(bmpFechar, &QPushButton::clicked, this, &QDialog::close);
}

void TfrmColeirasRecebeDistrito::FormShow()
{
    carregarCentral();
}

void TfrmColeirasRecebeDistrito::OrigemChange()
{
    const QString o = cbbOrigem->currentText();
    if (o == kCentral) {
        dbgDistrito->hide();
        dbgNivelCentral->show();
        carregarCentral();
    } else if (o == kDoacao) {
        dbgNivelCentral->hide();
        dbgDistrito->show();
        carregarDoacoes();
    }
}

void TfrmColeirasRecebeDistrito::carregarCentral()
{
    // Emptied before the query: if reading fails, the grid stays empty and no key from an earlier
    // reading can be confirmed.
    dbgNivelCentral->setRowCount(0);
    try {
        const auto lista = distribuicoesAReceber(m_db, distritoLogado());
        dbgNivelCentral->setRowCount(int(lista.size()));
        for (int r = 0; r < lista.size(); ++r) {
            const AReceber &a = lista.at(r);
            preencher(dbgNivelCentral, r,
                      {QString::number(a.quantidade), a.numeroLote, a.fabricante, textoData(a.validade), a.detalhes,
                       QString::number(a.idDistribuicao)});
        }
        // Selecting the first row gives the confirm button a record at once; with an empty list
        // there is no current row and chaveAtual returns 0.
        if (!lista.isEmpty())
            dbgNivelCentral->selectRow(0);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmColeirasRecebeDistrito::carregarDoacoes()
{
    dbgDistrito->setRowCount(0);
    try {
        const auto lista = doacoesAReceber(m_db, distritoLogado());
        dbgDistrito->setRowCount(int(lista.size()));
        for (int r = 0; r < lista.size(); ++r) {
            const DoacaoAReceber &a = lista.at(r);
            // The quantities go small, medium, large, to match the captions given to this grid in
            // the constructor.
            preencher(dbgDistrito, r,
                      {textoData(a.dataEnvio), QString::number(a.q.p), QString::number(a.q.m), QString::number(a.q.g),
                       a.doador, QString::number(a.id)});
        }
        if (!lista.isEmpty())
            dbgDistrito->selectRow(0);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmColeirasRecebeDistrito::ConfirmarClick()
{
    const QString o = cbbOrigem->currentText();
    const bool central = o == kCentral;
    if (!central && o != kDoacao)
        return;
    const qint64 id = chaveAtual(central ? dbgNivelCentral : dbgDistrito);
    if (id == 0) {
        ui::dialogs().error(mensagem::RegistroNaoEncontrado, {}, this);
        return;
    }
    // Only a central distribution asks first, and any answer but Yes leaves without writing; a
    // donation is booked straight away.
    if (central && ui::dialogs().confirm(QStringLiteral("Deseja proseguir....."), ui::Yes | ui::No, ui::Yes, {}, this) != ui::Yes)
        return;
    try {
        // Built inside the try, so a database error while preparing the ledger is shown like one
        // from the booking itself.
        CollarLedger razao = CollarLedger::doContexto(m_db);
        if (central)
            razao.receberLote(id);
        else
            razao.receberDoacao(id);
    } catch (const Recusa &r) {
        // After a refusal the list is loaded again, so the user goes on from what the database now
        // holds; after a database error the grid is left untouched.
        mostrarRecusa(r, ui::Kind::Error, this);
        central ? carregarCentral() : carregarDoacoes();
        return;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // What is read again after the write may fail: then no success.
    ui::FailureScope recarga;
    if (central) {
        carregarCentral();
        // Runs while the scope is open, as the grid's reload does. A donation does not refresh the
        // hub here; that waits until the form closes.
        atualizarHub();
    } else {
        carregarDoacoes();
    }
    // The loaders catch their own DbError and show it, so no exception arrives here; the scope is
    // what tells that a reading failed.
    if (!recarga.failed())
        ui::dialogs().confirm(mensagem::SucessoOperacao, ui::Ok, ui::Ok, {}, this);
}

// The hub is refreshed once more after the form is gone, whether or not something was confirmed.
void abrirColeirasRecebeDistrito(const shell::ScreenRequest &request)
{
    auto *form = new TfrmColeirasRecebeDistrito(request.parent);
    form->FormShow();
    ui::execModal(*form);
    delete form;
    atualizarHub();
}

} // namespace murva::collars
