/*
 * Records collars that a team lost or gave back, and opens the adjustment, undo and team search
 * dialogs from the same screen. The team code is the shared thread: leaving its field looks up the
 * name, GravarClick() sends it to CollarLedger::perdaDevolucao() with both sets of quantities and
 * dates, and the adjustment and undo dialogs start from it. The open form is published in the
 * global frmPerdaDevolucao, set by the constructor and cleared by the destructor. After a save the
 * hub is refreshed and the quantities go back to zero.
 */
#include "collars/PerdaDevolucao.h"

#include "collars/CollarForms.h"
#include "collars/CollarReadings.h"
#include "collars/ColeiraAjuste.h"
#include "collars/DesfazerOperacoes.h"
#include "collars/DistColeiraEquipePesq.h"
#include "collars/DistribuicaoColeiraEquipe.h"
#include "platform/db/Query.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace murva::collars {

namespace {
QSpinBox *quantidade(QWidget *parent, const QString &nome)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(nome);
    // No bounds of its own: the save refuses negative values with its message.
    s->setRange(-999999, 999999);
    // Left empty, it holds 0 (the box alone would go back to its last value).
    ui::onExit(s, [s] {
        if (s->cleanText().trimmed().isEmpty())
            s->setValue(0);
    });
    return s;
}
} // namespace

TfrmPerdaDevolucao::TfrmPerdaDevolucao(QWidget *parent, QSqlDatabase db) : QDialog(parent), m_db(bancoDasTelas(db))
{
    setObjectName(QStringLiteral("frmPerdaDevolucao"));
    setWindowTitle(QStringLiteral("Perda e Devolução"));
    // Published before the widgets exist, so code that reaches the form through this global during
    // construction would find member pointers not yet set.
    frmPerdaDevolucao = this;

    // montar() builds the team and period rows on this form; the members below are copies of its
    // pointers, so they must be taken after that call.
    EquipePeriodo linhas{QStringLiteral("Cód. equipe:"), QStringLiteral("Descrição equipe:"),
                         QStringLiteral("bmpLocalizarEquipe"), 0, QStringLiteral("Data inicial: "),
                         QStringLiteral("Filtrar por &data")};
    linhas.montar(this);
    mkeCodACE = linhas.codigo;
    mkeDescriaoACE = linhas.nome;
    bmpLocalizarEquipe = linhas.localizar;
    dtpInicial = linhas.inicial;
    dtpFinal = linhas.final;
    bmpFiltraPorData = linhas.filtrar;
    QHBoxLayout *equipe = linhas.linhaEquipe;
    QHBoxLayout *periodo = linhas.linhaPeriodo;

    auto *perda = new QGroupBox(QStringLiteral("Perda"), this);
    edtColeiraPerdidaP = quantidade(perda, QStringLiteral("edtColeiraPerdidaP"));
    edtColeiraPerdidaM = quantidade(perda, QStringLiteral("edtColeiraPerdidaM"));
    edtColeiraPerdidaG = quantidade(perda, QStringLiteral("edtColeiraPerdidaG"));
    dtpDataPerda = novoSeletorData(perda, QStringLiteral("dtpDataPerda"));
    auto *pl = new QGridLayout(perda);
    pl->addWidget(new QLabel(QStringLiteral("Coleira P.:"), perda), 0, 0);
    pl->addWidget(edtColeiraPerdidaP, 0, 1);
    pl->addWidget(new QLabel(QStringLiteral("Coleira M.:"), perda), 1, 0);
    pl->addWidget(edtColeiraPerdidaM, 1, 1);
    pl->addWidget(new QLabel(QStringLiteral("Coleira G.:"), perda), 2, 0);
    pl->addWidget(edtColeiraPerdidaG, 2, 1);
    pl->addWidget(new QLabel(QStringLiteral("Data perda:"), perda), 3, 0);
    pl->addWidget(dtpDataPerda, 3, 1);

    auto *devolucao = new QGroupBox(QStringLiteral("Devolução "), this);
    edtQtColeiraDevolucaoP = quantidade(devolucao, QStringLiteral("edtQtColeiraDevolucaoP"));
    edtQtColeiraDevolucaoM = quantidade(devolucao, QStringLiteral("edtQtColeiraDevolucaoM"));
    edtQtColeiraDevolucaoG = quantidade(devolucao, QStringLiteral("edtQtColeiraDevolucaoG"));
    dtpDataDevolucao = novoSeletorData(devolucao, QStringLiteral("dtpDataDevolucao"));
    ckbAjuste = new QCheckBox(QStringLiteral("Ajuste"), devolucao);
    ckbAjuste->setObjectName(QStringLiteral("ckbAjuste"));
    ckbAjuste->setVisible(false);
    auto *dl = new QGridLayout(devolucao);
    dl->addWidget(new QLabel(QStringLiteral("Coleiras P.:"), devolucao), 0, 0);
    dl->addWidget(edtQtColeiraDevolucaoP, 0, 1);
    dl->addWidget(new QLabel(QStringLiteral("Coleiras M.:"), devolucao), 1, 0);
    dl->addWidget(edtQtColeiraDevolucaoM, 1, 1);
    dl->addWidget(new QLabel(QStringLiteral("Coleira G.:"), devolucao), 2, 0);
    dl->addWidget(edtQtColeiraDevolucaoG, 2, 1);
    dl->addWidget(new QLabel(QStringLiteral("Data devolução:"), devolucao), 3, 0);
    dl->addWidget(dtpDataDevolucao, 3, 1);
    auto *grupos = new QHBoxLayout;
    grupos->addWidget(perda);
    grupos->addWidget(devolucao);

    bmpGravar = novoBotao(this, QStringLiteral("bmpGravar"), QStringLiteral("&Gravar"));
    bmpCancelar = novoBotao(this, QStringLiteral("bmpCancelar"), QStringLiteral("&Limpar campos"));
    bmpAjuste = novoBotao(this, QStringLiteral("bmpAjuste"), QStringLiteral("&Ajuste..."));
    bmpDesfazerOperacao = novoBotao(this, QStringLiteral("bmpDesfazerOperacao"), QStringLiteral("Desfazer ope."));
    bmpSair = novoBotao(this, QStringLiteral("bmpSair"), QStringLiteral("&Sair"));
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {bmpGravar, bmpCancelar, bmpAjuste, bmpDesfazerOperacao})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(bmpSair);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(equipe);
    layout->addLayout(periodo);
    layout->addLayout(grupos);
    layout->addLayout(botoes);
    resize(620, 330);

    // Leaving the code field triggers the name lookup. setText() alone does not, so code that
    // fills the field has to call mkeCodACEExit() itself, as FormShow() does for a code already
    // there.
    ui::onExit(mkeCodACE, [this] { mkeCodACEExit(); });
    connect(bmpLocalizarEquipe, &QPushButton::clicked, this, &TfrmPerdaDevolucao::LocalizarEquipeClick);
    connect(bmpFiltraPorData, &QPushButton::clicked, this, &TfrmPerdaDevolucao::FiltraPorDataClick);
    connect(bmpGravar, &QPushButton::clicked, this, &TfrmPerdaDevolucao::GravarClick);
    connect(bmpCancelar, &QPushButton::clicked, this, &TfrmPerdaDevolucao::LimparClick);
    connect(bmpAjuste, &QPushButton::clicked, this, &TfrmPerdaDevolucao::AjusteClick);
    connect(bmpDesfazerOperacao, &QPushButton::clicked, this, &TfrmPerdaDevolucao::DesfazerOperacaoClick);
    connect(bmpSair, &QPushButton::clicked, this, &QDialog::close);
    // Either date sends the whole period to the hub, even while the start lies after the end; that
    // order is checked only in FiltraPorDataClick().
    for (QDateEdit *d : {dtpInicial, dtpFinal})
        connect(d, &QDateEdit::dateChanged, this, [this] { copiarPeriodoParaHub(dtpInicial->date(), dtpFinal->date()); });
    ui::EnterAsTab::install(this);
}

// The global is cleared only if it still points here. Should a second form have been opened
// meanwhile, the older one closing must not erase the newer one's pointer.
TfrmPerdaDevolucao::~TfrmPerdaDevolucao()
{
    if (frmPerdaDevolucao == this)
        frmPerdaDevolucao = nullptr;
}

// Qt sends a show event each time the dialog appears again, for instance after being minimised.
// Without the m_shown test, each one would set both dates back to today over what the user chose.
void TfrmPerdaDevolucao::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown)
        FormShow();
}

// Sets m_shown itself, so a caller that runs it before showing the dialog does not get a second
// run from showEvent(). A code of "0" counts as no team and is not looked up.
void TfrmPerdaDevolucao::FormShow()
{
    m_shown = true;
    const QString codigo = mkeCodACE->text().trimmed();
    if (!codigo.isEmpty() && codigo != QLatin1String("0"))
        mkeCodACEExit();
    // The local date is the fallback: if the server's cannot be read, the error is shown and both
    // date fields still get a value.
    QDate hoje = QDate::currentDate();
    try {
        hoje = db::serverNow(m_db).date();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    dtpDataPerda->setDate(hoje);
    dtpDataDevolucao->setDate(hoje);
}

// An empty code leaves without a lookup or a message, so the user can pass through the field. The
// highlight is cleared first, whatever the lookup finds.
void TfrmPerdaDevolucao::mkeCodACEExit()
{
    destacar(mkeCodACE, false);
    const QString codigo = mkeCodACE->text().trimmed();
    if (codigo.isEmpty())
        return;
    try {
        const std::optional<Usuario> u = usuarioDoDistrito(m_db, distritoLogado(), codigo.toInt());
        // A user whose `controle` is "E" is reported as inactive and the method stops before the
        // name is filled in. The code stays in its field, and this warning does not by itself stop
        // GravarClick().
        if (u && u->controle == QLatin1String("E")) {
            ui::dialogs().warning(QStringLiteral("Este encarregado ") + codigo + QStringLiteral(" está inativo. ")
                                      + QStringLiteral("Se precisar pode ativalo novamente alterando o cadastro de usuário dele."),
                                  {}, this);
            return;
        }
        if (u && !u->nome.isEmpty())
            mkeDescriaoACE->setText(u->nome);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmPerdaDevolucao::FiltraPorDataClick()
{
    if (dtpInicial->date() > dtpFinal->date()) {
        ui::dialogs().information(QStringLiteral("A data inicial não pode ser maior que a data final."), {}, this);
        return;
    }
    // Pressed from the keyboard, the filter hands the road on to the
    // quantities: a second Enter is not a second filtering.
    if (focusWidget() == bmpFiltraPorData)
        focusNextChild();
}

// The checks go from quantities to team, and the first that fails ends the save before the ledger
// is touched. The ledger has its own refusals, shown as warnings, and the typed values stay on
// screen after them.
void TfrmPerdaDevolucao::GravarClick()
{
    const Coleiras perda{edtColeiraPerdidaP->value(), edtColeiraPerdidaM->value(), edtColeiraPerdidaG->value()};
    const Coleiras devolucao{edtQtColeiraDevolucaoP->value(), edtQtColeiraDevolucaoM->value(),
                             edtQtColeiraDevolucaoG->value()};
    // Index 0, 1, 2 stands for small, medium, large, the order of the values above. A negative in
    // either set refuses both, so a loss of 5 with a return of -1 saves nothing. Once past this
    // loop, a set that is not all zeros holds something positive.
    for (int t = 0; t < 3; ++t)
        if (perda[t] < 0 || devolucao[t] < 0) {
            ui::dialogs().warning(QStringLiteral("Não é permitido registrar perda ou devolução com valores negativos.\rA "
                                                 "operação não pode ser realizada."),
                                  {}, this);
            edtColeiraPerdidaP->setFocus();
            return;
        }
    // Only both sets being zero is refused: a loss of 2 small with no return goes through.
    if (perda.zerado() && devolucao.zerado()) {
        ui::dialogs().warning(QStringLiteral("Pelo menos um valor maior que zero é preciso ser informado entre perda de "
                                             "devolução para proseguir.\rA operação não pode ser realizada."),
                              {}, this);
        edtColeiraPerdidaP->setFocus();
        return;
    }
    const QString codigo = mkeCodACE->text().trimmed();
    // Beyond the empty and "0" texts, codigoEquipe() must give a code other than 0; that also
    // stops a text that is there but stands for no team.
    if (codigo.isEmpty() || codigo == QLatin1String("0") || codigoEquipe(mkeCodACE) == 0) {
        ui::dialogs().error(QStringLiteral("Falta localizar a equipe."), {}, this);
        return;
    }
    try {
        // Loss and return go in one call, each with its own date, so they can have happened on
        // different days.
        CollarLedger::doContexto(m_db).perdaDevolucao(codigo.toInt(), perda, dtpDataPerda->date(), devolucao,
                                                      dtpDataDevolucao->date());
    } catch (const Recusa &r) {
        mostrarRecusa(r, ui::Kind::Warning, this);
        return;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    atualizarHub();
    // With Yes as its only button this is a plain notice, and the answer is ignored. The fields
    // are cleared after it closes.
    ui::dialogs().confirm(mensagem::SucessoOperacao, ui::Yes, ui::Yes, {}, this);
    LimparClick();
}

// Only the six quantities are reset. Team, period and the two dates stay, so another entry for the
// same team can follow at once.
void TfrmPerdaDevolucao::LimparClick()
{
    for (QSpinBox *s : {edtColeiraPerdidaP, edtColeiraPerdidaM, edtColeiraPerdidaG, edtQtColeiraDevolucaoP,
                        edtQtColeiraDevolucaoM, edtQtColeiraDevolucaoG})
        s->setValue(0);
}

void TfrmPerdaDevolucao::AjusteClick()
{
    const QString codigo = mkeCodACE->text().trimmed();
    if (codigo.isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Falta localizar a equipe."), {}, this);
        mkeCodACE->setFocus();
        return;
    }
    // The code travels in the global gCdauxsanAjuste, not as an argument, and is set before
    // FormShow() runs. The hub is refreshed on closing, whether or not an adjustment was made.
    auto *form = new TfrmColeira_Ajuste(this, m_db);
    gCdauxsanAjuste = codigo;
    form->FormShow();
    ui::execModal(*form);
    delete form;
    atualizarHub();
}

void TfrmPerdaDevolucao::DesfazerOperacaoClick()
{
    // Unlike the adjustment, this opens without a team too. With one, the code is copied over and
    // mkeCodACEExit() is called by hand, since setText() does not count as leaving the field.
    auto *form = new TfrmDesfazerOperacoes(this, m_db);
    const QString codigo = mkeCodACE->text().trimmed();
    if (!codigo.isEmpty()) {
        form->mkeCodACE->setText(codigo);
        form->mkeCodACEExit();
    }
    ui::execModal(*form);
    delete form;
}

void TfrmPerdaDevolucao::LocalizarEquipeClick()
{
    // Nothing is read back from the picker here. The distribution form may not be open, so its
    // pointer is tested before Tag is set, and that happens before the picker runs.
    auto *picker = new TfrmDistColeiraEquipePesq(this, m_db);
    if (frmDistribuicaoColeiraEquipe)
        frmDistribuicaoColeiraEquipe->Tag = 3;
    ui::execModal(*picker);
    delete picker;
}

} // namespace murva::collars
