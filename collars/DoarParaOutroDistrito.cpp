/*
 * Sends small, medium and large collars from the logged district's stock to another district. The
 * opener calls FormShow, which reads the stock into the grid and into m_mostrado, and only then
 * shows the form modally. EnviarClick checks the typed quantities against m_mostrado, asks for
 * confirmation and hands the donation to CollarLedger::doar. A refusal rereads the stock and keeps
 * the form open, while a success closes it. The hub is refreshed once the form is closed, whether
 * or not anything was sent.
 */
#include "collars/DoarParaOutroDistrito.h"

#include "collars/CollarForms.h"
#include "collars/RegistroLotes.h"
#include "shell/CadastroPadrao.h"
#include "platform/system/Formats.h"
#include "platform/db/Query.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace murva::collars {

// Builds the widgets and their connections but does not read the stock: m_mostrado is filled by
// FormShow, which has to run before EnviarClick can compare anything with it.
TfrmDoarParaOutroDistrito::TfrmDoarParaOutroDistrito(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(bancoDasTelas(db))
{
    setObjectName(QStringLiteral("frmDoarParaOutroDistrito"));
    setWindowTitle(QStringLiteral("Doar coleira para outro distrito."));
    dbgSaldo = novaGrade(this, QStringLiteral("dbgSaldo"),
                         {QStringLiteral("Qt. pequena"), QStringLiteral("Qt. média"), QStringLiteral("Qt. grande")});
    dbgSaldo->setMaximumHeight(70);
    cbbDistrito = new QComboBox(this);
    cbbDistrito->setObjectName(QStringLiteral("cbbDistrito"));
    cbbDistrito->addItems(itensDistritos(m_db));
    // Starts with no district chosen; EnviarClick takes index -1 as "not selected" and asks for
    // one.
    cbbDistrito->setCurrentIndex(-1);
    auto quantidade = [this](const QString &nome) {
        auto *e = new QLineEdit(QStringLiteral("0"), this);
        e->setObjectName(nome);
        // What is typed stays, unless it stops being a whole number of zero
        // or more: then it is "0" at once. An emptied quantity stays empty.
        connect(e, &QLineEdit::textChanged, e, [e](const QString &t) {
            // setText raises textChanged again from inside this handler. The second pass sees "0",
            // which meets the rule, so it ends there: a pasted "-5" becomes "0" in one step.
            bool ok = false;
            const int n = sys::parseInt(t, &ok);
            if (!t.isEmpty() && (!ok || n < 0))
                e->setText(QStringLiteral("0"));
        });
        return e;
    };
    mkePequena = quantidade(QStringLiteral("mkePequena"));
    mkeMedia = quantidade(QStringLiteral("mkeMedia"));
    mkeGrande = quantidade(QStringLiteral("mkeGrande"));
    bmpEnviar = novoBotao(this, QStringLiteral("bmpEnviar"), QStringLiteral("&Enviar"));
    bmpFechar = novoBotao(this, QStringLiteral("bmpFechar"), QStringLiteral("&Fechar"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Selecione o distrito:"), cbbDistrito);
    form->addRow(QStringLiteral("Pequena:"), mkePequena);
    form->addRow(QStringLiteral("Média:"), mkeMedia);
    form->addRow(QStringLiteral("Grande:"), mkeGrande);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(bmpEnviar);
    botoes->addStretch();
    botoes->addWidget(bmpFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Coleiras disponíveis"), this));
    layout->addWidget(dbgSaldo);
    layout->addLayout(form);
    layout->addLayout(botoes);
    resize(420, 300);
    connect(bmpEnviar, &QPushButton::clicked, this, &TfrmDoarParaOutroDistrito::EnviarClick);
    connect(bmpFechar, &QPushButton::clicked, this, &QDialog::close);
    // Enter on "&Enviar" moves on as well: a donation is sent only by a click.
    ui::EnterAsTab::install(this, ui::EnterAsTab::ButtonsToo);
}

// The grid and m_mostrado are cleared before the read, so a district without a stock row, or a
// read that fails, shows no line and keeps no earlier figure as a limit.
void TfrmDoarParaOutroDistrito::FormShow()
{
    dbgSaldo->setRowCount(0);
    m_mostrado = {};
    try {
        const auto s = CollarLedger::doContexto(m_db).saldoDistrito();
        if (!s)
            return;
        m_mostrado = s->q;
        dbgSaldo->setRowCount(1);
        for (int t = 0; t < 3; ++t)
            dbgSaldo->setItem(0, t, new QTableWidgetItem(QString::number(m_mostrado[t])));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// The checks run from the district to the quantities and stop at the first one that fails, with
// the form still open. Nothing is written until the user confirms.
void TfrmDoarParaOutroDistrito::EnviarClick()
{
    if (cbbDistrito->currentIndex() < 0) {
        ui::dialogs().warning(QStringLiteral("Falta selecionar o distrito."), {}, this);
        return;
    }
    // The district's number is read back from the item's first four characters, so the list's text
    // must begin with it: an item starting with "0012" gives 12.
    const int destino = cbbDistrito->currentText().left(4).toInt();
    if (destino == distritoLogado()) {
        ui::dialogs().warning(QStringLiteral("O distrito de origem não pode ser o mesmo de destino."), {}, this);
        return;
    }
    Coleiras q;
    QLineEdit *campos[] = {mkePequena, mkeMedia, mkeGrande};
    for (int t = 0; t < 3; ++t) {
        // The number is read in 64 bits, then narrowed and compared, which catches values that do
        // not fit an int: 4294967296 would become 0, differ from the value read and be refused.
        const std::optional<qint64> n = sys::readWholeNumber(campos[t]->text());
        q[t] = int(n.value_or(0));
        if (!n || *n != q[t]) {
            ui::dialogs().error(shell::mensagemInteiroInvalido(campos[t]->text().trimmed()), {}, this);
            campos[t]->setFocus();
            return;
        }
    }
    static const char *const acima[] = {
        "A quantidade de coleiras pequena não pode ultrapassar a quantidade disponível.",
        "A quantidade de coleiras média não pode ultrapassar a quantidade disponível.",
        "A quantidade de coleiras grande não pode ultrapassar a quantidade disponível."};
    // The limit is the stock as last shown, not a new read. If the ledger refuses the donation
    // because of something this check could not see, the handler below deals with it.
    for (int t = 0; t < 3; ++t)
        if (q[t] > m_mostrado[t]) {
            ui::dialogs().warning(QString::fromUtf8(acima[t]), {}, this);
            return;
        }
    // One size above zero is enough; only a donation of three zeros is turned away.
    if (q.zerado()) {
        ui::dialogs().warning(QStringLiteral("Falta informar a quantidade de coleira a ser transferida."), {}, this);
        return;
    }
    if (ui::dialogs().confirm(QStringLiteral("Deseja concluir a doação?"), ui::Yes | ui::No, ui::Yes, {}, this) != ui::Yes)
        return;
    try {
        CollarLedger::doContexto(m_db).doar(destino, q);
    } catch (const Recusa &r) {
        // The typed quantities stay in the fields while the stock is read again, so the next try
        // is checked against current figures.
        mostrarRecusa(r, ui::Kind::Warning, this);
        FormShow();
        return;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    ui::dialogs().confirm(mensagem::SucessoOperacao, ui::Ok, ui::Ok, {}, this);
    close();
}

void abrirDoarParaOutroDistrito(const shell::ScreenRequest &request)
{
    auto *form = new TfrmDoarParaOutroDistrito(request.parent);
    form->FormShow();
    ui::execModal(*form);
    delete form;
    atualizarHub();
}

} // namespace murva::collars
