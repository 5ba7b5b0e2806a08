/*
 * Releases collars from the district's stock to a team and shows that team's figures for a period.
 * Leaving the code field looks the team up and, if it is found and active, carregaGrid reads the
 * stock and the summary; the first show and the date filter take the same path. The stock read
 * there stays in m_estoque, which sets the limits of the quantity fields and is what GravarClick
 * compares with, while conferirQuantidade asks the database again for an edited quantity.
 * CollarLedger writes the release, and the hub and the grid are then reloaded so that the next
 * release starts from fresh figures.
 */
#include "collars/ColeiraEquipe.h"

#include "collars/CollarForms.h"
#include "collars/CollarReadings.h"
#include "collars/DistColeiraEquipePesq.h"
#include "collars/DistribuicaoColeiraEquipe.h"
#include "collars/ExcluiLiberacaoEquipe.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/FailureScope.h"
#include "platform/ui/ShowDbError.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace murva::collars {

namespace {
// Both caption lists run in the order of grid rows 1 to 6, which is also the order of the pointer
// array in carregaGrid. A row moved in one has to move in all three.
const char *const kLegendaInicial[] = {"Entregues", "Perdidas", "Devolvidas", "Utilizadas", "Ajustes", "Remanecentes"};
const char *const kLegendaPeriodo[] = {"Entregue no período", "Perdida no período", "Devolvida no período",
                                       "Utilizada no período", "Ajuste no período", "Remanecente"};
// No bound where the stock read was 0.
constexpr int kSemLimite = 999999;
} // namespace

TfrmColeiraEquipe::TfrmColeiraEquipe(QWidget *parent, QSqlDatabase db) : QDialog(parent), m_db(bancoDasTelas(db))
{
    setObjectName(QStringLiteral("frmColeiraEquipe"));
    setWindowTitle(QStringLiteral("Libera coleiras para equipes."));
    frmColeiraEquipe = this;

    EquipePeriodo linhas{QStringLiteral("Código:"), QStringLiteral("nome:"), QStringLiteral("bmpLocalizar"),
                         9, QStringLiteral("Data inicial:"), QStringLiteral("Filtrar por data")};
    // montar has to run first, because the widget pointers copied below are read from linhas.
    linhas.montar(this);
    mkeCodACE = linhas.codigo;
    mkeDescriaoACE = linhas.nome;
    bmpLocalizar = linhas.localizar;
    dtpInicial = linhas.inicial;
    dtpFinal = linhas.final;
    bmpFiltraPorData = linhas.filtrar;
    QHBoxLayout *equipe = linhas.linhaEquipe;
    QHBoxLayout *periodo = linhas.linhaPeriodo;

    stgPrincipal = new QTableWidget(7, 4, this);
    stgPrincipal->setObjectName(QStringLiteral("stgPrincipal"));
    stgPrincipal->horizontalHeader()->hide();
    stgPrincipal->verticalHeader()->hide();
    stgPrincipal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stgPrincipal->setSelectionBehavior(QAbstractItemView::SelectRows);
    stgPrincipal->setSelectionMode(QAbstractItemView::SingleSelection);
    // The summary is read, not typed in: Tab and Enter pass it by on their
    // way from the period to the quantities.
    stgPrincipal->setTabKeyNavigation(false);
    stgPrincipal->setFocusPolicy(Qt::ClickFocus);
    stgPrincipal->setColumnWidth(0, 160);
    for (int c = 1; c < 4; ++c)
        stgPrincipal->setColumnWidth(c, 90);
    stgPrincipal->verticalHeader()->setDefaultSectionSize(22);
    // Seven rows of 22 pixels make 154, and 4 spare pixels let them all show without scrolling.
    stgPrincipal->setFixedHeight(7 * 22 + 4);
    // QTableWidget returns null for a cell that was never given an item. celula, limparResumo and
    // carregaGrid use item() without a test, so each of the 28 cells gets its item here.
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 4; ++c)
            stgPrincipal->setItem(r, c, new QTableWidgetItem);
    stgPrincipal->item(0, 1)->setText(QStringLiteral("Pequena"));
    stgPrincipal->item(0, 2)->setText(QStringLiteral("Média"));
    stgPrincipal->item(0, 3)->setText(QStringLiteral("Grande"));
    for (int c = 0; c < 4; ++c) {
        QFont f = stgPrincipal->item(0, c)->font();
        f.setBold(true);
        stgPrincipal->item(0, c)->setFont(f);
    }

    auto *quantidades = new QGroupBox(QStringLiteral("Informe a quantidade para liberação "), this);
    const auto spin = [quantidades](const QString &nome) {
        auto *s = new QSpinBox(quantidades);
        s->setObjectName(nome);
        // The lower end of 0 keeps negative releases out; carregaGrid later narrows the upper end
        // to the stock.
        s->setRange(0, kSemLimite);
        return s;
    };
    spePequena = spin(QStringLiteral("spePequena"));
    speMedia = spin(QStringLiteral("speMedia"));
    speGrande = spin(QStringLiteral("speGrande"));
    dtpDataOperacao = novoSeletorData(quantidades, QStringLiteral("dtpDataOperacao"));
    auto *ql = new QGridLayout(quantidades);
    ql->addWidget(new QLabel(QStringLiteral("Pequena:"), quantidades), 0, 0);
    ql->addWidget(spePequena, 0, 1);
    ql->addWidget(new QLabel(QStringLiteral("Média:"), quantidades), 0, 2);
    ql->addWidget(speMedia, 0, 3);
    ql->addWidget(new QLabel(QStringLiteral("Grande:"), quantidades), 0, 4);
    ql->addWidget(speGrande, 0, 5);
    ql->addWidget(new QLabel(QStringLiteral("Data de liberação:"), quantidades), 1, 0, 1, 2);
    ql->addWidget(dtpDataOperacao, 1, 2, 1, 2);

    bmpGravar = novoBotao(this, QStringLiteral("bmpGravar"), QStringLiteral("&Liberar"));
    BitBtn1 = novoBotao(this, QStringLiteral("BitBtn1"), QStringLiteral("&Desfazer liberação.."));
    bmpFechar = novoBotao(this, QStringLiteral("bmpFechar"), QStringLiteral("&Fechar"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(bmpGravar);
    botoes->addWidget(BitBtn1);
    botoes->addStretch();
    botoes->addWidget(bmpFechar);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(equipe);
    layout->addLayout(periodo);
    layout->addWidget(stgPrincipal);
    layout->addWidget(quantidades);
    layout->addLayout(botoes);
    layout->addStretch();
    layout->addWidget(StatusBar1);
    resize(560, 420);

    ui::onExit(mkeCodACE, [this] { mkeCodACEExit(); });
    connect(bmpGravar, &QPushButton::clicked, this, &TfrmColeiraEquipe::GravarClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmColeiraEquipe::DesfazerLiberacaoClick);
    connect(bmpLocalizar, &QPushButton::clicked, this, &TfrmColeiraEquipe::LocalizarClick);
    connect(bmpFiltraPorData, &QPushButton::clicked, this, &TfrmColeiraEquipe::FiltraPorDataClick);
    connect(bmpFechar, &QPushButton::clicked, this, &QDialog::close);
    // A change to either date passes both on, so the hub gets a whole period each time.
    for (QDateEdit *d : {dtpInicial, dtpFinal})
        connect(d, &QDateEdit::dateChanged, this, [this] { copiarPeriodoParaHub(dtpInicial->date(), dtpFinal->date()); });
    for (int t = 0; t < 3; ++t)
        connect(campo(t), &QSpinBox::valueChanged, this, [this, t] { conferirQuantidade(t); });
    ui::EnterAsTab::install(this);
}

TfrmColeiraEquipe::~TfrmColeiraEquipe()
{
    // If a newer dialog has replaced this one in the global, that registration is left alone.
    if (frmColeiraEquipe == this)
        frmColeiraEquipe = nullptr;
}

void TfrmColeiraEquipe::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Running it again would put the counts back to 0 and the operation date back to today.
    if (!m_shown)
        FormShow();
}

QSpinBox *TfrmColeiraEquipe::campo(int tamanho) const
{
    // Any index other than Pequena and Media falls through to the large field, so a caller with a
    // "no size" value has to sort it out first, as GravarClick does.
    return tamanho == Pequena ? spePequena : tamanho == Media ? speMedia : speGrande;
}

QString TfrmColeiraEquipe::celula(int linha, int coluna) const
{
    // Outside the 7 by 4 cells item() gives null, so the caller must stay in range.
    return stgPrincipal->item(linha, coluna)->text();
}

void TfrmColeiraEquipe::limparResumo()
{
    for (int r = 1; r <= 6; ++r) {
        // Grid rows start at 1 and the captions at 0: row 6 takes entry 5.
        stgPrincipal->item(r, 0)->setText(QString::fromUtf8(kLegendaInicial[r - 1]));
        for (int c = 1; c < 4; ++c)
            stgPrincipal->item(r, c)->setText(QStringLiteral("0"));
    }
}

void TfrmColeiraEquipe::FormShow()
{
    // Set before the database is read, so the first-show work is not repeated if that read fails.
    m_shown = true;
    limparResumo();
    try {
        dtpDataOperacao->setDate(db::serverNow(m_db).date());
    } catch (const db::DbError &e) {
        db::logDbError(e); // the machine's date stands in for the server's
        dtpDataOperacao->setDate(QDate::currentDate());
    }
    // A code already in the field at the first show loads its team as if the field had just been
    // left. Empty and 0 stand for no team here.
    const QString codigo = mkeCodACE->text().trimmed();
    if (!codigo.isEmpty() && codigo != QLatin1String("0"))
        mkeCodACEExit();
}

void TfrmColeiraEquipe::mkeCodACEExit()
{
    destacar(mkeCodACE, false);
    const QString codigo = mkeCodACE->text().trimmed();
    // A code that names no team of the district leaves no other team's name
    // or summary behind: the release question would name that team.
    const auto esquecerEquipe = [this] {
        mkeDescriaoACE->clear();
        limparResumo();
    };
    // An empty code names no other team: the release refuses it before its
    // question, so the name and summary shown stay.
    if (codigo.isEmpty())
        return;
    try {
        // Text that is no number becomes 0 in toInt, and the lookup runs with that 0.
        const std::optional<Usuario> u = usuarioDoDistrito(m_db, distritoLogado(), codigo.toInt());
        // An inactive team is found as well, so this test has to come before the plain test of u,
        // which would load it.
        if (u && u->controle == QLatin1String("E")) {
            ui::dialogs().warning(QStringLiteral("Este encarregado ") + codigo + QStringLiteral(" está inativo. ")
                                      + QStringLiteral("Se precisar pode ativá-lo novamente altere no cadastro de usuário."),
                                  {}, this);
            esquecerEquipe();
            return;
        }
        if (u) {
            mkeDescriaoACE->setText(u->nome);
            carregaGrid();
        } else {
            esquecerEquipe();
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmColeiraEquipe::carregaGrid()
{
    // The period captions hold accented letters as UTF-8 bytes, hence fromUtf8.
    for (int r = 1; r <= 6; ++r)
        stgPrincipal->item(r, 0)->setText(QString::fromUtf8(kLegendaPeriodo[r - 1]));
    try {
        const int distrito = distritoLogado();
        // A district with no totals counts as having none of each size.
        m_estoque = totaisDistrito(m_db, distrito).value_or(Coleiras{});
        // With 12 in stock the field stops at 12. With 0 it opens up to kSemLimite, so a number
        // can still be typed and conferirQuantidade can answer with a message. Lowering the
        // maximum below the current value makes QSpinBox cut the value and emit valueChanged,
        // which runs conferirQuantidade from inside this loop.
        for (int t = 0; t < 3; ++t)
            campo(t)->setMaximum(m_estoque[t] > 0 ? m_estoque[t] : kSemLimite);
        const ResumoEquipe r =
            resumoEquipe(m_db, distrito, codigoEquipe(mkeCodACE), Periodo{dtpInicial->date(), dtpFinal->date()});
        const Coleiras *linhas[] = {&r.entregue, &r.perdida, &r.devolvida, &r.utilizada, &r.ajuste, &r.remanescente};
        // The + 1 skips the caption row and the caption column: r.perdida (l = 1) for the medium
        // size (t = 1) lands in row 2, column 2.
        for (int l = 0; l < 6; ++l)
            for (int t = 0; t < 3; ++t)
                stgPrincipal->item(l + 1, t + 1)->setText(QString::number((*linhas[l])[t]));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmColeiraEquipe::conferirQuantidade(int tamanho)
{
    // The reset to 0 below emits valueChanged and enters this method again; the flag ends that
    // inner call at once.
    if (m_conferindo)
        return;
    QSpinBox *s = campo(tamanho);
    // Zero asks nothing of the stock, so no query is spent on it.
    if (s->value() <= 0)
        return;
    try {
        // The stock as it is now, not as the summary last read it.
        const int estoque = totaisDistrito(m_db, distritoLogado()).value_or(Coleiras{})[tamanho];
        if (s->value() <= estoque)
            return;
        static const char *const nomes[] = {"pequenas", "média", "grande"};
        ui::dialogs().information(QStringLiteral("Não tem coleiras ") + QString::fromUtf8(nomes[tamanho])
                                      + QStringLiteral(" suficiente.\rInforme um valor igual ou inferior à ")
                                      + QString::number(estoque),
                                  {}, this);
        m_conferindo = true;
        s->setValue(0);
        // setValue emits its signal before it returns, so the flag can drop right here and the
        // user's next edit is checked again.
        m_conferindo = false;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmColeiraEquipe::recusar(const QString &texto, QWidget *foco)
{
    ui::dialogs().information(texto, {}, this);
    StatusBar1->clearMessage();
    // The focus moves after the message call, so the user lands on the field to correct.
    foco->setFocus();
}

void TfrmColeiraEquipe::GravarClick()
{
    const QString codigo = mkeCodACE->text().trimmed();
    if (codigo.isEmpty()) {
        recusar(QStringLiteral("Falta informar o número da equipe."), mkeCodACE);
        return;
    }
    const Coleiras q{spePequena->value(), speMedia->value(), speGrande->value()};
    // Compares with the stock as carregaGrid last read it: 5 asked against 3 read stops here, with
    // the focus on that size. Passing is not final, since liberar can still refuse with a Recusa.
    for (int t = 0; t < 3; ++t)
        if (q[t] > m_estoque[t]) {
            recusar(mensagem::semColeiras(t, m_estoque[t]), campo(t));
            return;
        }
    if (q.zerado()) {
        recusar(QStringLiteral("Quantidades de coleiras zeradas."), spePequena);
        return;
    }
    if (ui::dialogs().confirm(QStringLiteral("Confirma a liberação de coleiras para a equipe ") + codigo
                                  + QStringLiteral(" - ") + mkeDescriaoACE->text() + QStringLiteral("?"),
                              ui::Yes | ui::No, ui::Yes, {}, this)
        != ui::Yes)
        return;
    try {
        CollarLedger::doContexto(m_db).liberar(codigo.toInt(), q, dtpDataOperacao->date());
    } catch (const Recusa &r) {
        // A refusal tied to no size has a negative tamanho, which campo would turn into the large
        // field; it goes to the small one instead.
        recusar(r.texto(), campo(r.tamanho() < 0 ? Pequena : r.tamanho()));
        return;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // The release is stored by now. carregaGrid shows its own database errors instead of throwing
    // them, so this object, created before the two reloads, is what tells whether they failed; the
    // success message is left out if so.
    ui::FailureScope recarga;
    atualizarHub();
    carregaGrid();
    if (!recarga.failed())
        ui::dialogs().confirm(mensagem::SucessoOperacao, ui::Yes, ui::Yes, {}, this);
}

void TfrmColeiraEquipe::DesfazerLiberacaoClick()
{
    auto *form = new TfrmExcluiLiberacaoEquipe(this, m_db);
    form->mkeCodACE->setText(mkeCodACE->text());
    form->mkeDescriaoACE->setText(mkeDescriaoACE->text());
    // Called after the two texts are copied, so the form starts from the team shown here, and
    // before the modal run.
    form->FormShow();
    ui::execModal(*form);
    delete form;
}

void TfrmColeiraEquipe::LocalizarClick()
{
    auto *picker = new TfrmDistColeiraEquipePesq(this, m_db);
    // The global may be null, so it is tested before Tag is written, and the write comes before
    // the picker runs.
    if (frmDistribuicaoColeiraEquipe)
        frmDistribuicaoColeiraEquipe->Tag = 4;
    ui::execModal(*picker);
    delete picker;
}

void TfrmColeiraEquipe::FiltraPorDataClick()
{
    // Equal dates pass, which gives a period of one day.
    if (dtpInicial->date() > dtpFinal->date()) {
        ui::dialogs().information(QStringLiteral("A data inicial não pode ser maior que a data final."), {}, this);
        return;
    }
    // Goes through the exit handler, so the team is looked up again before its summary is rebuilt;
    // with an empty code nothing is reread.
    mkeCodACEExit();
    // Pressed from the keyboard, the filter hands the road on to the
    // quantities: a second Enter is not a second filtering.
    if (focusWidget() == bmpFiltraPorData)
        focusNextChild();
}

} // namespace murva::collars
