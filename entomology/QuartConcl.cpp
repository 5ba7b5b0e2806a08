/*
 * Records, changes, removes and shows the completion day of a city block, within a larval survey
 * or a treatment chosen by the global work context. The constructor fills the header from that
 * context; leaving the block field then looks the block up, and OK runs the action of the current
 * mode: 'i' include, 'a' alter, 'e' exclude, 'c' consult. The key is made of several screen
 * fields, so chave() rebuilds it on each use and the numeric key of the base form's hooks goes
 * unused. Writes must therefore come before the fields are cleared.
 */
#include "entomology/QuartConcl.h"
#include "entomology/PeriodoLarvario.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/LookupEdit.h"
#include "territory/FormataQuadra.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace murva::entomology {

using shell::TDBLookUpEdit;

namespace {
shell::TfrmCadastroPadrao::Configuracao configuracaoQuartConcl()
{
    shell::TfrmCadastroPadrao::Configuracao c;
    c.chaveAtribuida = false;
    return c;
}

// Takes the first ten district entries and replaces the first with the central level, so index 0
// here agrees with the gIdxDistrito == 0 tests below. The source list must have at least one
// entry, because l[0] is assigned without a check.
const QStringList &itensDistritoQuarteirao()
{
    static const QStringList itens = [] {
        QStringList l = itensDistritoBoletim().mid(0, 10);
        l[0] = QStringLiteral("0000 - NÍVEL CENTRAL");
        return l;
    }();
    return itens;
}
} // namespace

TfrmQuartConcl::TfrmQuartConcl(QWidget *parent, QSqlDatabase db) : TfrmCadastroPadrao(configuracaoQuartConcl(), parent, db)
{
    setObjectName(QStringLiteral("frmQuartConcl"));
    setWindowTitle(QStringLiteral("QE701160   -   Quarteirões Concluídos"));
    frmQuartConcl = this;

    gbPesq = new QGroupBox(QStringLiteral("Pesquisa Larvária"), this);
    gbPesq->setObjectName(QStringLiteral("gbPesq"));
    gbPesq->setEnabled(false);
    edtNridepes = campoBoletim(QStringLiteral("edtNridepes"), gbPesq);
    edtDsidepes = campoBoletim(QStringLiteral("edtDsidepes"), gbPesq, 400);
    auto *lp = new QHBoxLayout(gbPesq);
    lp->addWidget(new QLabel(QStringLiteral("Nº:"), gbPesq));
    lp->addWidget(edtNridepes);
    lp->addWidget(new QLabel(QStringLiteral("Descrição:"), gbPesq));
    lp->addWidget(edtDsidepes, 1);

    auto *g = new QGroupBox(this);
    cbxDsidedis = listaBoletim(QStringLiteral("cbxDsidedis"), itensDistritoQuarteirao(), g);
    edtNrideaab = campoBoletim(QStringLiteral("edtNrideaab"), g);
    dleDsideaab = new TDBLookUpEdit(g);
    dleDsideaab->setObjectName(QStringLiteral("dleDsideaab"));
    dleDsideaab->setMinimumWidth(280);
    edtCdquactm = campoBoletim(QStringLiteral("edtCdquactm"), g);
    edtCdquactm->setMaxLength(6);
    mseDtfimqua = campoDia(QStringLiteral("mseDtfimqua"), g);
    auto *area = new QWidget(g);
    auto *la = new QHBoxLayout(area);
    la->setContentsMargins(0, 0, 0, 0);
    la->addWidget(edtNrideaab);
    la->addWidget(dleDsideaab, 1);
    auto *f = new QFormLayout(g);
    f->addRow(QStringLiteral("Distrito Sanitário:"), cbxDsidedis);
    f->addRow(QStringLiteral("Área de Abrangência:"), area);
    f->addRow(QStringLiteral("Nº do Quarteirão:"), edtCdquactm);
    f->addRow(QStringLiteral("Conclusão:"), mseDtfimqua);
    layCampos->addWidget(gbPesq);
    layCampos->addWidget(g);
    // Must follow the creation of the widgets, since camposDesabilitados() returns their pointers.
    for (QWidget *w : camposDesabilitados())
        w->setEnabled(false);

    // The district is read through a lambda when the lookup asks for it, so a later change of
    // district needs no new setup.
    configuraLookupArea(dleDsideaab, this->db().connectionName(), QStringLiteral("edtNrideaab"),
                        [this] { return codigoDistritoDaLista(cbxDsidedis); });
    // Without a district the area cannot be looked up.
    dleDsideaab->OnStart = [this](TDBLookUpEdit *, const QString &, bool &executa) {
        if (cbxDsidedis->currentText().isEmpty()) {
            executa = false;
            ui::dialogs().plain(QStringLiteral("Distrito Sanitário Inválido"), {}, this);
            dleDsideaab->setFocus();
        }
    };

    setCampoChave(edtCdquactm);
    navegacao({edtNrideaab, edtCdquactm, mseDtfimqua});
    aoSair(edtNrideaab, [this] {
        if (!saidaIsenta() && !edtNrideaab->text().trimmed().isEmpty())
            dleDsideaab->SearchByReturnField();
    });
    aoSair(mseDtfimqua, [this] { mseDtfimquaExit(); });
    // OK has its own handler here because the record has no numeric key. Without the disconnect,
    // one click would run the base handler as well as okClick.
    disconnect(bitAtualizar, &QPushButton::clicked, this, &TfrmCadastroPadrao::bitAtualizarClick);
    connect(bitAtualizar, &QPushButton::clicked, this, &TfrmQuartConcl::okClick);

    // The survey or the treatment, by the module of the work context.
    if (gModulo == QuarteiraoConcluido::Pesquisa) {
        edtNridepes->setText(gNridepes);
        edtDsidepes->setText(gDsidepes);
    } else if (gModulo == QuarteiraoConcluido::Tratamento) {
        gbPesq->setTitle(QStringLiteral("Tratamento Antivetorial"));
        edtNridepes->setText(gNridetra);
        edtDsidepes->setText(gDsidetra);
    }
    // An index outside the list selects nothing: with ten entries 0 to 9 are accepted, while 10 or
    // a negative value becomes -1.
    cbxDsidedis->setCurrentIndex(gIdxDistrito >= 0 && gIdxDistrito < cbxDsidedis->count() ? gIdxDistrito : -1);
}

TfrmQuartConcl::~TfrmQuartConcl()
{
    // The global may already point to a form created later; only the form it still names may clear
    // it.
    if (frmQuartConcl == this)
        frmQuartConcl = nullptr;
}

QList<QWidget *> TfrmQuartConcl::camposDoModo(QChar modo) const
{
    QList<QWidget *> campos;
    // Only a central-level user chooses the district.
    if (gIdxDistrito == 0)
        campos << cbxDsidedis;
    campos << edtNrideaab << dleDsideaab << edtCdquactm;
    // The day is typed only when including or altering; for 'e' and 'c' it is just displayed by
    // campoChaveExit.
    if (modo == QLatin1Char('i') || modo == QLatin1Char('a'))
        campos << mseDtfimqua;
    return campos;
}

QWidget *TfrmQuartConcl::focoDoModo(QChar) const
{
    return gIdxDistrito == 0 ? static_cast<QWidget *>(cbxDsidedis) : edtNrideaab;
}

QList<QWidget *> TfrmQuartConcl::camposDesabilitados() const
{
    return {cbxDsidedis, edtNrideaab, dleDsideaab, edtCdquactm, mseDtfimqua};
}

void TfrmQuartConcl::limpaCampos()
{
    // District and area stay for the next block.
    limpa({edtCdquactm, mseDtfimqua});
}

// Reads the screen as it stands, so call it before clearing. Fields that are merely disabled keep
// their text and still count.
QuarteiraoConcluido::Chave TfrmQuartConcl::chave() const
{
    return {gModulo, static_cast<int>(converteInteiro(edtNridepes->text())), codigoDistritoDaLista(cbxDsidedis),
            static_cast<int>(converteInteiro(edtNrideaab->text())), edtCdquactm->text().trimmed()};
}

// Looks up the typed block and decides by mode whether the user may go on, must retype it, or sees
// its completion day.
void TfrmQuartConcl::campoChaveExit()
{
    // Focus moving to the district or area means the user is still working on the key, so no
    // message should hold them at the block.
    const QWidget *destino = QApplication::focusWidget();
    if (saidaIsenta() || destino == cbxDsidedis || destino == edtNrideaab || destino == dleDsideaab)
        return;
    if (edtCdquactm->text().trimmed().isEmpty()) {
        ui::dialogs().plain(QStringLiteral("Número de Quarteirão Inválido."), {}, this);
        edtCdquactm->setFocus();
        return;
    }
    // The formatted number goes back into the field before chave() reads it, so the lookup and the
    // later write use the same text.
    edtCdquactm->setText(territory::FormataQuadra(edtCdquactm->text()));
    std::optional<QDate> conclusao;
    bool cadastrado = false;
    // The block register is consulted only when no completion is found, as its answer matters only
    // then. A failed query leaves the screen unchanged.
    if (!executa([&] {
            const QuarteiraoConcluido::Chave c = chave();
            const QuarteiraoConcluido quarteiroes(db());
            conclusao = quarteiroes.conclusao(c);
            if (!conclusao)
                cadastrado = quarteiroes.cadastrado(c.area, c.quadra);
        }))
        return;
    const QChar modo = ModoCadastro();
    // No completion yet: an unregistered block is refused in every mode, and a registered one is
    // refused for 'e' and 'c', which need a completion to act on. In 'i' a registered block passes
    // and the user goes on to the day.
    if (!conclusao) {
        if (!cadastrado) {
            ui::dialogs().plain(QStringLiteral("Nº do Quarteirão não Cadastrado nesta Área de Abrangência"), {},
                                      this);
            edtCdquactm->setFocus();
        } else if (modo == QLatin1Char('e') || modo == QLatin1Char('c')) {
            ui::dialogs().plain(QStringLiteral("Quarteirão não Concluido"), {}, this);
            edtCdquactm->setFocus();
        }
        return;
    }
    // A block already completed cannot be included again.
    if (modo == QLatin1Char('i')) {
        ui::dialogs().plain(QStringLiteral("Quarteirão Concluido"), {}, this);
        edtCdquactm->setFocus();
        return;
    }
    // The day is shown and the key fields are then locked, so that chave() at OK still names the
    // completion on display.
    mseDtfimqua->setText(sys::formatDate(*conclusao));
    marcaExibido();
    // Only the day stays editable (Alterar), or OK confirms.
    for (QWidget *w : {static_cast<QWidget *>(cbxDsidedis), static_cast<QWidget *>(edtNrideaab),
                       static_cast<QWidget *>(dleDsideaab), static_cast<QWidget *>(edtCdquactm)})
        w->setEnabled(false);
    if (modo == QLatin1Char('a'))
        mseDtfimqua->setFocus();
    else
        bitAtualizar->setFocus();
}

void TfrmQuartConcl::mseDtfimquaExit()
{
    const QChar modo = ModoCadastro();
    if (saidaIsenta() || (modo != QLatin1Char('i') && modo != QLatin1Char('a')))
        return;
    if (!sys::parseDate(mseDtfimqua->text().trimmed()).isValid()) {
        ui::dialogs().plain(QStringLiteral("Data Inválida"), {}, this);
        mseDtfimqua->setFocus();
    }
}

// The area needs both its number and its description, so a number typed without a description
// beside it is refused.
bool TfrmQuartConcl::ValidaCampos()
{
    if (edtNrideaab->text().trimmed().isEmpty() || dleDsideaab->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Área de Abrangência Inválida"), edtNrideaab);
    if (edtCdquactm->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Nº do Quarteirão Inválido"), edtCdquactm);
    return true;
}

// Stays empty because campoChaveExit finds and shows the completion by the composite key.
QVariantMap TfrmQuartConcl::leRegistro(qint64)
{
    return {};
}

void TfrmQuartConcl::mostraRegistro(const QVariantMap &)
{
}

// The 0 stands for no generated number; incluiQuarteirao ignores it.
qint64 TfrmQuartConcl::insereRegistro()
{
    QuarteiraoConcluido(db()).registra(chave(), converteData(mseDtfimqua->text()));
    return 0;
}

void TfrmQuartConcl::alteraRegistro(qint64)
{
    QuarteiraoConcluido(db()).alteraConclusao(chave(), converteData(mseDtfimqua->text()));
}

void TfrmQuartConcl::excluiRegistro(qint64)
{
    QuarteiraoConcluido(db()).reabre(chave());
}

// A refused or failed inclusion returns before clearing, so what was typed remains. HabilitaCampos
// is not needed as in the other actions, because campoChaveExit returns before locking the key
// fields in mode 'i'.
bool TfrmQuartConcl::incluiQuarteirao()
{
    if (!ValidaCampos() || !executa([&] { insereRegistro(); }))
        return false;
    GuardaChave();
    LimpaCampos();
    return true;
}

bool TfrmQuartConcl::alteraQuarteirao()
{
    // The 0 is a dummy argument; alteraRegistro takes key and day from the screen, hence the write
    // before LimpaCampos.
    if (!ValidaCampos() || !executa([&] { alteraRegistro(0); }))
        return false;
    bitAtualizar->setEnabled(false);
    bitCancelar->setEnabled(false);
    LimpaCampos();
    RestauraChave();
    HabilitaCampos();
    return true;
}

bool TfrmQuartConcl::excluiQuarteirao()
{
    if (!executa([&] { excluiRegistro(0); }))
        return false;
    LimpaCampos();
    GuardaChave();
    HabilitaCampos();
    return true;
}

// Writes nothing: the day was already shown on leaving the block field, so OK only readies the
// screen for another query.
void TfrmQuartConcl::consultaQuarteirao()
{
    LimpaCampos();
    GuardaChave();
    HabilitaCampos();
}

void TfrmQuartConcl::okClick()
{
    bool feito = false;
    switch (ModoCadastro().unicode()) {
    case 'i':
        feito = incluiQuarteirao();
        break;
    case 'a':
        feito = alteraQuarteirao();
        break;
    case 'e':
        feito = excluiQuarteirao();
        break;
    case 'c':
        consultaQuarteirao();
        feito = true;
        break;
    default:
        break;
    }
    // After a failure the focus is left alone, so the user stays at the field that was refused.
    if (feito)
        edtCdquactm->setFocus();
}

void abrirQuartConcl(QWidget *parent)
{
    TfrmQuartConcl form(parent);
    ui::execModal(form);
}

} // namespace murva::entomology
