/*
 * Runs the quota dialog: transfers between units, the month's first allotment, a movement summary
 * and buttons that open reports. The two editing tabs share one cycle: the New button empties and
 * enables the fields, saving validates, asks for confirmation, writes the movement and lists the
 * unit's movements in the memo, and the fields are then locked again. An enabled save button marks
 * an unfinished operation, which abaMudou checks when the user changes tab. The survey number is
 * read from the shell context at each operation.
 */
#include "canine/ControleCota.h"

#include "canine/Cota.h"
#include "canine/RelIC.h"
#include "platform/system/Formats.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/FixedCodes.h"
#include "shell/ShellHooks.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace murva::canine {

namespace {

const QStringList kMeses = shell::numberedMonthNames(1);
const QString kTraco = QString(32, QLatin1Char('_'));

QComboBox *lista(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    // Adding items to an empty combo box makes the first one current, so the selection is undone.
    // The save methods rely on index -1 to notice that nothing was chosen.
    c->setCurrentIndex(-1);
    return c;
}

QPushButton *botao(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QPlainTextEdit *resumo(QWidget *parent, const QString &name)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setReadOnly(true);
    return m;
}

// Reads the month from the item's first two characters, so "03" and "3 " both give 3. No selection
// gives 0, which is why callers check the selection first.
int mesDoItem(const QComboBox *c)
{
    return c->currentText().left(2).trimmed().toInt();
}

// The text after the item's first "-".
QString depoisDoTraco(const QString &item)
{
    // An item without a hyphen is returned whole, so the confirmation question still names the
    // unit.
    const int i = int(item.indexOf(QLatin1Char('-')));
    return i < 0 ? item : item.mid(i + 1);
}

} // namespace

// Builds the four tabs first and connects the signals afterwards. An invalid connection falls back
// to the shell's one, and the unit lists, movements and reports all use the resulting m_db.
TfrmControleCota::TfrmControleCota(const QSqlDatabase &db, QWidget *parent)
    : QDialog(parent), m_db(db.isValid() ? db : shell::shellDb())
{
    setObjectName(QStringLiteral("frmControleCota"));
    setWindowTitle(QStringLiteral("038 - Controle de cota."));
    // Read once and shared by the donor, beneficiary and summary lists. A unit therefore has the
    // same text in the first two, which GravarRemanejamento relies on to compare them. Units added
    // while the dialog is open do not appear.
    const QStringList unidades = itensUnidades(m_db);

    pgcCota = new QTabWidget(this);
    pgcCota->setObjectName(QStringLiteral("pgcCota"));

    tabRemanejamento = new QWidget(pgcCota);
    tabRemanejamento->setObjectName(QStringLiteral("tabRemanejamento"));
    cbxMesRemanejamento = lista(tabRemanejamento, QStringLiteral("cbxMesRemanejamento"), kMeses);
    cbxDoador = lista(tabRemanejamento, QStringLiteral("cbxDoador"), unidades);
    edtQuantRemanejamento = new QLineEdit(tabRemanejamento);
    edtQuantRemanejamento->setObjectName(QStringLiteral("edtQuantRemanejamento"));
    cbxBeneficiado = lista(tabRemanejamento, QStringLiteral("cbxBeneficiado"), unidades);
    memRemanejamento = resumo(tabRemanejamento, QStringLiteral("memRemanejamento"));
    btnNovoRemanejamento = botao(tabRemanejamento, QStringLiteral("btnNovoRemanejamento"), QStringLiteral("&Novo remanejamento"));
    btnGravarRemanejamento = botao(tabRemanejamento, QStringLiteral("btnGravarRemanejamento"), QStringLiteral("&Gravar"));
    btnCancelarRemanejamento = botao(tabRemanejamento, QStringLiteral("btnCancelarRemanejamento"), QStringLiteral("&Cancelar"));
    {
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Mês de referência:"), cbxMesRemanejamento);
        form->addRow(QStringLiteral("Distrito doador:"), cbxDoador);
        form->addRow(QStringLiteral("Quant. em cota:"), edtQuantRemanejamento);
        form->addRow(QStringLiteral("Distrito beneficiado:"), cbxBeneficiado);
        form->addRow(QStringLiteral("Resumo:"), memRemanejamento);
        auto *b = new QHBoxLayout;
        b->addWidget(btnNovoRemanejamento);
        b->addWidget(btnGravarRemanejamento);
        b->addWidget(btnCancelarRemanejamento);
        b->addStretch();
        auto *l = new QVBoxLayout(tabRemanejamento);
        l->addLayout(form);
        l->addLayout(b);
    }

    tabDistribuicao = new QWidget(pgcCota);
    tabDistribuicao->setObjectName(QStringLiteral("tabDistribuicao"));
    cbxMesDistribuicao = lista(tabDistribuicao, QStringLiteral("cbxMesDistribuicao"), kMeses);
    // The first allotment has one possible target, so this list is fixed. GravarDistribuicao uses
    // the item only as display text and takes the unit from kUnidadeLaboratorio.
    cbxDistritoDistribuicao = lista(tabDistribuicao, QStringLiteral("cbxDistritoDistribuicao"), {QStringLiteral("0000 - DEDER")});
    edtQuantDistribuicao = new QLineEdit(tabDistribuicao);
    edtQuantDistribuicao->setObjectName(QStringLiteral("edtQuantDistribuicao"));
    memDistribuicao = resumo(tabDistribuicao, QStringLiteral("memDistribuicao"));
    btnNovaRemessa = botao(tabDistribuicao, QStringLiteral("btnNovaRemessa"), QStringLiteral("&Nova remesa de cota"));
    btnGravarDistribuicao = botao(tabDistribuicao, QStringLiteral("btnGravarDistribuicao"), QStringLiteral("&Gravar"));
    btnCancelarDistribuicao = botao(tabDistribuicao, QStringLiteral("btnCancelarDistribuicao"), QStringLiteral("&Cancelar"));
    {
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Mês de referência:"), cbxMesDistribuicao);
        form->addRow(QStringLiteral("Distrito:"), cbxDistritoDistribuicao);
        form->addRow(QStringLiteral("Quant. em cota:"), edtQuantDistribuicao);
        form->addRow(QStringLiteral("Resumo:"), memDistribuicao);
        auto *b = new QHBoxLayout;
        b->addWidget(btnNovaRemessa);
        b->addWidget(btnGravarDistribuicao);
        b->addWidget(btnCancelarDistribuicao);
        b->addStretch();
        auto *l = new QVBoxLayout(tabDistribuicao);
        l->addLayout(form);
        l->addLayout(b);
    }

    tabResumo = new QWidget(pgcCota);
    tabResumo->setObjectName(QStringLiteral("tabResumo"));
    cbxMesResumo = lista(tabResumo, QStringLiteral("cbxMesResumo"), kMeses);
    cbxUnidadeResumo = lista(tabResumo, QStringLiteral("cbxUnidadeResumo"), unidades);
    memResumo = resumo(tabResumo, QStringLiteral("memResumo"));
    btnGerarResumo = botao(tabResumo, QStringLiteral("btnGerarResumo"), QStringLiteral("&Gerar resumo"));
    {
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Mês de referência:"), cbxMesResumo);
        form->addRow(QStringLiteral("Distrito doador:"), cbxUnidadeResumo);
        form->addRow(QStringLiteral("Resumo:"), memResumo);
        auto *b = new QHBoxLayout;
        b->addWidget(btnGerarResumo);
        b->addStretch();
        auto *l = new QVBoxLayout(tabResumo);
        l->addLayout(form);
        l->addLayout(b);
    }

    tabRelatorios = new QWidget(pgcCota);
    tabRelatorios->setObjectName(QStringLiteral("tabRelatorios"));
    {
        auto *l = new QVBoxLayout(tabRelatorios);
        // Names the button after its report number and adds it to the layout at once, so the order
        // of the calls below is the order on screen.
        const auto ric = [&](int n, const QString &caption) {
            QPushButton *b = botao(tabRelatorios, QStringLiteral("btnRIC%1").arg(n), caption);
            b->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 8px;"));
            l->addWidget(b);
            return b;
        };
        btnRIC20 = ric(20, QStringLiteral("RIC20 - Controle Mensal de Resultado..."));
        btnRIC21 = ric(21, QStringLiteral("RIC21 - Relatório Mensal do Diagnóstico Laboratórial da LVC..."));
        btnRIC22 = ric(22, QStringLiteral("RIC22 - Resultado de Exame / RIFI-ELISA..."));
        btnRIC23 = ric(23, QStringLiteral("RIC23 - Controle de Amostra..."));
        btnRIC24 = ric(24, QStringLiteral("RIC24 - Resultado por Distrito..."));
        btnRIC25 = ric(25, QStringLiteral("RIC25 - Controle de Amostra mensal..."));
        btnRIC26 = ric(26, QStringLiteral("RIC26 - Controle de Cota..."));
        l->addStretch();
    }

    pgcCota->addTab(tabRemanejamento, QStringLiteral("Remanejamento de cota:"));
    pgcCota->addTab(tabDistribuicao, QStringLiteral("Distribuição inicial do mês:"));
    pgcCota->addTab(tabResumo, QStringLiteral("Resumo das cotas:"));
    pgcCota->addTab(tabRelatorios, QStringLiteral("Relatórios"));
    pgcCota->setCurrentIndex(0);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgcCota);
    resize(640, 520);

    connect(btnNovoRemanejamento, &QPushButton::clicked, this, &TfrmControleCota::NovoRemanejamento);
    connect(btnGravarRemanejamento, &QPushButton::clicked, this, &TfrmControleCota::GravarRemanejamento);
    connect(btnCancelarRemanejamento, &QPushButton::clicked, this, &TfrmControleCota::Cancelar);
    connect(btnNovaRemessa, &QPushButton::clicked, this, &TfrmControleCota::NovaRemessa);
    connect(btnGravarDistribuicao, &QPushButton::clicked, this, &TfrmControleCota::GravarDistribuicao);
    connect(btnCancelarDistribuicao, &QPushButton::clicked, this, &TfrmControleCota::Cancelar);
    connect(btnGerarResumo, &QPushButton::clicked, this, &TfrmControleCota::GerarResumo);
    // Connected after the tabs are added, because adding the first tab already emits
    // currentChanged and would run abaMudou during construction.
    connect(pgcCota, &QTabWidget::currentChanged, this, &TfrmControleCota::abaMudou);
    connect(btnRIC20, &QPushButton::clicked, this, [this] { abrirRIC20(m_db, this); });
    connect(btnRIC21, &QPushButton::clicked, this, [this] { abrirRIC21(m_db, this); });
    // The buttons must stay in report order. Each connection captures n by value, so btnRIC22
    // keeps 22 and btnRIC26 keeps 26; a reference would point to a local variable gone by the time
    // of the click.
    int n = 22;
    for (QPushButton *b : {btnRIC22, btnRIC23, btnRIC24, btnRIC25, btnRIC26}) {
        connect(b, &QPushButton::clicked, this, [this, n] { abrirRICCabecalho(m_db, n, this); });
        ++n;
    }
    // Both forms start locked until their New button is pressed.
    limparRemanejamento(false);
    limparDistribuicao(false);
}

// Empties the fields in both cases; habilitar decides whether they then open for entry or lock.
// The memo is left alone so that the listing written by a save stays visible after the form locks,
// and callers that want it empty clear it themselves. The New button is not touched, so an entry
// can be restarted midway.
void TfrmControleCota::limparRemanejamento(bool habilitar)
{
    for (QComboBox *c : {cbxMesRemanejamento, cbxDoador, cbxBeneficiado}) {
        c->setCurrentIndex(-1);
        c->setEnabled(habilitar);
    }
    edtQuantRemanejamento->clear();
    edtQuantRemanejamento->setEnabled(habilitar);
    btnGravarRemanejamento->setEnabled(habilitar);
    btnCancelarRemanejamento->setEnabled(habilitar);
}

// Follows the same contract as limparRemanejamento. The state given to btnGravarDistribuicao here
// is what abaMudou later reads as pending or not.
void TfrmControleCota::limparDistribuicao(bool habilitar)
{
    for (QComboBox *c : {cbxMesDistribuicao, cbxDistritoDistribuicao}) {
        c->setCurrentIndex(-1);
        c->setEnabled(habilitar);
    }
    edtQuantDistribuicao->clear();
    edtQuantDistribuicao->setEnabled(habilitar);
    btnGravarDistribuicao->setEnabled(habilitar);
    btnCancelarDistribuicao->setEnabled(habilitar);
}

void TfrmControleCota::NovoRemanejamento()
{
    limparRemanejamento(true);
    memRemanejamento->clear();
}

void TfrmControleCota::NovaRemessa()
{
    limparDistribuicao(true);
    memDistribuicao->clear();
}

// Serves the cancel buttons of both tabs and resets both forms. Typed values reach the database
// only in the save methods, so there is nothing to undo there.
void TfrmControleCota::Cancelar()
{
    limparRemanejamento(false);
    limparDistribuicao(false);
    memRemanejamento->clear();
    memDistribuicao->clear();
}

// Shows the error itself, so callers just stop on false. *valor is written even on failure and is
// meaningful only when the result is true.
bool TfrmControleCota::lerQuantidade(QLineEdit *edit, int *valor)
{
    const std::optional<qint64> n = sys::readWholeNumber(edit->text(), true);
    *valor = int(n.value_or(0));
    // Also catches numbers too large for an int: 3000000000 narrows to -1294967296, which differs
    // from the number read. The optional is tested first because dereferencing an empty one is
    // undefined.
    if (!n || *n != *valor) {
        ui::dialogs().error(QStringLiteral("Erro nos dados informados.Verifique o campo \"Quant. em cota:\""), {}, this);
        return false;
    }
    return true;
}

// The title is only the heading; the lookup goes by unit, month and current survey. Callers must
// therefore pass a title and a unit that belong together.
QString TfrmControleCota::movimentacao(const QString &titulo, int unidade, int mes, bool resumo)
{
    int total = 0;
    QStringList linhas = {QStringLiteral("Movimentação do distrito: ") + titulo};
    // linhasMovimento fills total while producing the lines, so the total can be written only
    // after this call.
    linhas << linhasMovimento(m_db, unidade, mes, shell::ctx::numinca(), resumo, &total);
    linhas << kTraco << QStringLiteral("Total: ") + QString::number(total);
    return linhas.join(QLatin1Char('\n'));
}

void TfrmControleCota::GravarDistribuicao()
{
    if (cbxMesDistribuicao->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Falta selecionar mês."), {}, this);
        return;
    }
    if (cbxDistritoDistribuicao->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Falta selecionar o distrito."), {}, this);
        return;
    }
    // Blank text is caught before parsing, so the user is told that the quantity is missing rather
    // than wrong.
    if (edtQuantDistribuicao->text().trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Falta informar a quantidade de cota."), {}, this);
        return;
    }
    int quantidade = 0;
    if (!lerQuantidade(edtQuantDistribuicao, &quantidade))
        return;
    const QString item = cbxDistritoDistribuicao->currentText();
    // The question quotes the text as typed, not the parsed number. Any answer but Yes writes
    // nothing and leaves the form open.
    if (ui::dialogs().confirm(QStringLiteral("Tem certeza que deseja incluir ") + edtQuantDistribuicao->text().trimmed()
                                  + QStringLiteral(" cota ao ") + depoisDoTraco(item) + QLatin1Char('.'),
                              ui::Yes | ui::No, ui::Yes, {}, this)
        != ui::Yes)
        return;
    const int mes = mesDoItem(cbxMesDistribuicao);
    try {
        const Movimento m = distribuirCota(m_db, shell::ctx::numinca(), mes, quantidade, shell::ctx::cdauxsan());
        // A false gravado is a refusal for lack of balance, not a database error. The early return
        // keeps the form filled, so the amount can be changed and saved again.
        if (!m.gravado) {
            ui::dialogs().information(QStringLiteral("O distrito ") + item + QStringLiteral(" tem ")
                                          + QString::number(m.saldo) + QStringLiteral(" cotas. ")
                                          + QStringLiteral("Quantidade insuficiente para a transação."),
                                      {}, this);
            return;
        }
        // Listed after the write so that the new movement can be included.
        memDistribuicao->setPlainText(movimentacao(item, kUnidadeLaboratorio, mes, false));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, QStringLiteral("Erro na operação!"));
    }
    // Reached after success and after a database error, but not after a refusal, which has
    // returned above.
    limparDistribuicao(false);
}

void TfrmControleCota::GravarRemanejamento()
{
    if (cbxMesRemanejamento->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Falta selecionar mês."), {}, this);
        return;
    }
    if (cbxDoador->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Falta selecionar o distrito que irá doar a cota."), {}, this);
        return;
    }
    if (cbxBeneficiado->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Falta selecionar o distrito que irá receber a cota."), {}, this);
        return;
    }
    if (edtQuantRemanejamento->text().trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Falta informar a quantidade de cota."), {}, this);
        return;
    }
    int quantidade = 0;
    if (!lerQuantidade(edtQuantRemanejamento, &quantidade))
        return;
    // The two lists already give the direction of the transfer, so the amount must not carry a
    // minus sign.
    if (quantidade < 0) {
        ui::dialogs().information(QStringLiteral("O valor da cota não pode ser negativo."), {}, this);
        return;
    }
    const QString doador = cbxDoador->currentText();
    const QString beneficiado = cbxBeneficiado->currentText();
    // Comparing the texts is enough because both lists were filled from the same strings.
    if (doador.trimmed() == beneficiado.trimmed()) {
        ui::dialogs().information(
            QStringLiteral("A unidade que vai doar as cotas é a mesma que receberá.\r Operação não permitida."), {}, this);
        return;
    }
    if (ui::dialogs().confirm(QStringLiteral("Tem certeza que deseja incluir ") + edtQuantRemanejamento->text().trimmed()
                                  + QStringLiteral(" cotas ao ") + depoisDoTraco(beneficiado) + QLatin1Char('.'),
                              ui::Yes | ui::No, ui::Yes, {}, this)
        != ui::Yes)
        return;
    const int mes = mesDoItem(cbxMesRemanejamento);
    // A donor item containing DEDER stands for the laboratory unit, the one whose movements
    // GravarDistribuicao lists; for other donors unidadeDoItem gets the unit from the item. The
    // test is on the text, so renaming that entry would change the path taken.
    const int unidadeDoadora = doador.contains(QStringLiteral("DEDER")) ? kUnidadeLaboratorio : unidadeDoItem(doador);
    const int unidadeBeneficiada = unidadeDoItem(beneficiado);
    try {
        // The donor comes before the beneficiary. Both are plain ints, so swapping them would
        // compile and reverse the transfer.
        const Movimento m = transferirCota(m_db, shell::ctx::numinca(), mes, unidadeDoadora, unidadeBeneficiada, quantidade,
                                           shell::ctx::cdauxsan());
        if (!m.gravado) {
            ui::dialogs().information(QStringLiteral("O distrito ") + doador + QStringLiteral(" tem ")
                                          + QString::number(m.saldo) + QStringLiteral(" cotas. ")
                                          + QStringLiteral("Quantidade insuficiente para a transação."),
                                      {}, this);
            return;
        }
        // The listing covers the receiving unit; the donor's movements can be seen in the summary
        // tab.
        memRemanejamento->setPlainText(movimentacao(beneficiado, unidadeBeneficiada, mes, false));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, QStringLiteral("Erro na operação!"));
    }
    limparRemanejamento(false);
}

// Writes nothing, so it asks for no confirmation and keeps the selection, letting the user pick
// another month and run it again.
void TfrmControleCota::GerarResumo()
{
    if (cbxMesResumo->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Falta selecionar mês."), {}, this);
        return;
    }
    if (cbxUnidadeResumo->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Falta selecionar o distrito."), {}, this);
        return;
    }
    const QString item = cbxUnidadeResumo->currentText();
    // The separator is searched with its spaces so that the title has none in front: in "0000 -
    // DEDER" it is at 4 and mid(7) gives "DEDER". An item without it is used whole.
    const int corte = int(item.indexOf(QStringLiteral(" - ")));
    const QString titulo = corte < 0 ? item : item.mid(corte + 3);
    memResumo->setPlainText(movimentacao(titulo, unidadeDoItem(item), mesDoItem(cbxMesResumo), true));
}

// currentChanged reports only the new index, so m_aba remembers the tab being left. The tab has
// already changed when this runs, so refusing to leave means switching back.
void TfrmControleCota::abaMudou(int nova)
{
    const int anterior = m_aba;
    m_aba = nova;
    if (anterior == nova)
        return;
    // An index without a page gives null and matches no branch below. The reports tab matches none
    // either, as it holds no input.
    QWidget *saindo = pgcCota->widget(anterior);
    if (saindo == tabRemanejamento || saindo == tabDistribuicao) {
        const bool remanejamento = saindo == tabRemanejamento;
        QPushButton *gravar = remanejamento ? btnGravarRemanejamento : btnGravarDistribuicao;
        // The save button is enabled from New until the form is locked again, so it stands for a
        // pending operation. A locked form is left without a question.
        if (gravar->isEnabled()) {
            const QString aba = remanejamento ? QStringLiteral("Remanejamento de cota:")
                                              : QStringLiteral("Distribuição inicial do mês:");
            if (ui::dialogs().confirm(QStringLiteral("Uma operação na aba \"") + aba
                                          + QStringLiteral("\" esta pendente.\rClique em SIM para cancelar a operação ou "
                                                           "em NÂO para continuar."),
                                      ui::Yes | ui::No, ui::Yes, {}, this)
                != ui::Yes) {
                // Keeps setCurrentIndex from calling this method again; otherwise going back from
                // tab 2 to tab 0 would be handled as leaving tab 2. With the signal suppressed,
                // m_aba has to be restored by hand.
                const QSignalBlocker block(pgcCota);
                pgcCota->setCurrentIndex(anterior);
                m_aba = anterior;
                return;
            }
        }
        // Reached when nothing was pending or the user gave it up. The memo goes too, so the tab
        // is blank on return.
        if (remanejamento) {
            limparRemanejamento(false);
            memRemanejamento->clear();
        } else {
            limparDistribuicao(false);
            memDistribuicao->clear();
        }
    } else if (saindo == tabResumo) {
        // The summary has nothing to save, so it is reset without asking.
        cbxMesResumo->setCurrentIndex(-1);
        cbxUnidadeResumo->setCurrentIndex(-1);
        memResumo->clear();
    }
}

} // namespace murva::canine
