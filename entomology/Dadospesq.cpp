/*
 * Edits the header row of one survey bulletin in table QE701002 by filling in the steps of the
 * base entry form. Leaving the number field loads a bulletin: the row is read, its district
 * checked, its values shown, and only then is OK enabled. Saving goes the other way, with
 * ValidaCampos checking the fields and valores() turning them into parameters for the insert or
 * the update. tornaCorrente leaves the bulletin number in gBolNrideati for the field activity form
 * that bitAtivCampo opens. The survey itself comes from the global gNridepes, so it has to be set
 * before a row is written or deleted.
 */
#include "entomology/Dadospesq.h"
#include "entomology/Atvcmppsc.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/LookupEdit.h"
#include "shell/SemanaEpidemiologica.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace murva::entomology {

using shell::TDBLookUpEdit;

namespace {
shell::TfrmCadastroPadrao::Configuracao configuracaoDadospesq()
{
    shell::TfrmCadastroPadrao::Configuracao c;
    c.sairNoModo = true;
    c.anuncioNumero = QStringLiteral("Nº do Boletim: ");
    c.msgNaoCadastrado = QStringLiteral("Número do Boletim não Cadastrado");
    return c;
}
} // namespace

// Builds the two field groups first, because the disabling loop, the navigation order and the exit
// handlers below all work on their widgets. frmDadospesq points to the form constructed last.
TfrmDadospesq::TfrmDadospesq(QWidget *parent, QSqlDatabase db) : TfrmCadastroPadrao(configuracaoDadospesq(), parent, db)
{
    setObjectName(QStringLiteral("frmDadospesq"));
    setWindowTitle(QStringLiteral("QE701100   -   Identificação da Pesquisa"));
    frmDadospesq = this;

    layCampos->addWidget(criaGrupoPesquisa(this));
    layCampos->addWidget(criaGrupoBoletim(this, this->db().connectionName()));
    for (QWidget *w : camposDesabilitados())
        w->setEnabled(false);

    bitAtivCampo = new QPushButton(QStringLiteral("Ativ. Campo"), this);
    bitAtivCampo->setObjectName(QStringLiteral("bitAtivCampo"));
    bitAtivCampo->setEnabled(false);
    auto *linha = new QHBoxLayout;
    linha->addStretch();
    linha->addWidget(bitAtivCampo);
    layCampos->addLayout(linha);
    isentaSaida(bitAtivCampo);

    setCampoChave(edtNrideati);
    navegacao({cbxCddisoco, edtNrideati, edtNrideaab, edtCdauxsan, edtNridetur, edtCdsupati, edtNridesep,
               edtNridepes});
    aoSair(mseDtreaati, [this] { mseDtreaatiExit(); });
    aoSair(edtNrideaab, [this] { codigoExit(edtNrideaab, dleDsideaab); });
    aoSair(edtCdauxsan, [this] { codigoExit(edtCdauxsan, dleDsauxsan); });
    aoSair(edtCdsupati, [this] { codigoExit(edtCdsupati, dleDssupati); });

    // Every OK arms the field activity, whatever its outcome.
    connect(bitAtualizar, &QPushButton::clicked, this, [this] { bitAtivCampo->setEnabled(true); });
    connect(bitAtivCampo, &QPushButton::clicked, this, &TfrmDadospesq::bitAtivCampoClick);

    // The index is held outside this form, so it is checked against the filled list; a negative
    // one, or one past the end, leaves the combo box as it was built.
    if (gIdxDistrito >= 0 && gIdxDistrito < cbxCddisoco->count())
        cbxCddisoco->setCurrentIndex(gIdxDistrito);
}

TfrmDadospesq::~TfrmDadospesq()
{
    // A second form may have taken over the global pointer meanwhile, so it is cleared only while
    // it still points here.
    if (frmDadospesq == this)
        frmDadospesq = nullptr;
}

bool TfrmDadospesq::supervisor() const
{
    // Blanks around the code are ignored, but the match is case-sensitive: " SUP " counts and
    // "sup" does not.
    return gCdatisan_2.trimmed() == QLatin1String("SUP");
}

// Lists the fields that belong to a mode. Mode 'i' leaves out the number, which insereRegistro
// obtains itself, and adds the district only for a supervisor. Mode 'a' needs the number to find
// the row and does not offer the district. Any other mode gets the number alone.
QList<QWidget *> TfrmDadospesq::camposDoModo(QChar modo) const
{
    const QList<QWidget *> dados{edtNrideaab, dleDsideaab, edtCdauxsan, dleDsauxsan, edtNridetur,
                                 edtCdsupati, dleDssupati, mseDtreaati};
    switch (modo.unicode()) {
    case 'i':
        return supervisor() ? QList<QWidget *>{cbxCddisoco} + dados : dados;
    case 'a':
        return QList<QWidget *>{edtNrideati} + dados;
    default:
        return {edtNrideati};
    }
}

QList<QWidget *> TfrmDadospesq::camposDesabilitados() const
{
    return QList<QWidget *>{edtNrideati} + camposCabecalho();
}

// The district is also missing from the list, so it carries over to the next bulletin like the
// day.
void TfrmDadospesq::limpaCampos()
{
    // The day stays for the next bulletin and its week goes with it: the
    // week is found only when the day is left, so an emptied week would
    // fail the next save.
    limpa({edtNrideati, edtNrideaab, dleDsideaab, edtCdauxsan, dleDsauxsan, edtNridetur, edtCdsupati, dleDssupati});
}

// Loads the typed bulletin in steps that each stop on failure, so nothing is shown until the row
// is found and its district accepted.
void TfrmDadospesq::campoChaveExit()
{
    // In mode 'i' there is no existing number to look up, and a null mode means there is no mode
    // to load a bulletin for.
    if (saidaIsenta() || ModoCadastro() == QLatin1Char('i') || ModoCadastro().isNull())
        return;
    const QString texto = edtNrideati->text().trimmed();
    if (texto.isEmpty()) {
        edtNrideati->setFocus();
        ui::dialogs().plain(QStringLiteral("Número do Boletim Inválido"), {}, this);
        return;
    }
    qint64 numero = 0;
    if (!chaveInteira(texto, &numero)) {
        edtNrideati->setFocus();
        return;
    }
    QVariantMap boletim;
    if (!executa([&] { boletim = leBoletim(db(), numero); }))
        return;
    // An empty map is how leBoletim's result tells that there is no such row; it is kept apart
    // from a failed read, which has already returned above.
    if (boletim.isEmpty()) {
        edtNrideati->setFocus();
        ui::dialogs().plain(QStringLiteral("Número do Boletim não Cadastrado"), {}, this);
        return;
    }
    // The district is tested before mostraRegistro, so a bulletin of another district is refused
    // without its data appearing, and OK is disabled.
    if (!boletimDoUsuario(boletim.value(QStringLiteral("nridedis")).toInt())) {
        bitAtualizar->setEnabled(false);
        ui::dialogs().plain(QStringLiteral("Boletim não Pertence ao Distrito Sanitário"), {}, this);
        edtNrideati->setFocus();
        return;
    }
    if (!executa([&] { mostraRegistro(boletim); }))
        return;
    marcaExibido();
    // The number is locked once its row is on the screen, so that the key and the displayed values
    // stay together.
    edtNrideati->setEnabled(false);
    bitAtualizar->setEnabled(true);
    const QChar modo = ModoCadastro();
    // In these modes camposDoModo offers only the number, which has just been disabled, so OK is
    // the next useful stop. Otherwise the focus goes to the first field that can be edited.
    if (modo == QLatin1Char('e') || modo == QLatin1Char('c'))
        bitAtualizar->setFocus();
    else if (cbxCddisoco->isEnabled())
        cbxCddisoco->setFocus();
    else
        edtNrideaab->setFocus();
}

// Finds the description for a typed code. A blank code starts no search here; ValidaCampos refuses
// it later.
void TfrmDadospesq::codigoExit(QLineEdit *codigo, TDBLookUpEdit *lookup)
{
    if (saidaIsenta() || codigo->text().trimmed().isEmpty())
        return;
    lookup->SearchByReturnField();
}

void TfrmDadospesq::mseDtreaatiExit()
{
    if (saidaIsenta())
        return;
    // The day is checked against the bounds gDtinipes and gDtfimpes. The three texts cover an
    // invalid date, a day outside the survey and a day without a registered week.
    m_cabecalho.verificaDia(db(), gDtinipes, gDtfimpes,
                            {QStringLiteral("Data Inválida"), QStringLiteral("Data fora do intervalo de data da Pesquisa"),
                             QStringLiteral("Semana Epidemiológica não Cadastrada para Data Informada")},
                            this);
}

// Stops at the first field that fails and names it to recusa. The codes with a lookup need their
// description as well, since a code without one has not been matched to an entry.
bool TfrmDadospesq::ValidaCampos()
{
    if (cbxCddisoco->currentIndex() < 0)
        return recusa(QStringLiteral("Número do Distrito inválido"), cbxCddisoco);
    if (edtNrideaab->text().trimmed().isEmpty() || dleDsideaab->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Número da área de abrangência inválido"), edtNrideaab);
    if (edtCdauxsan->text().trimmed().isEmpty() || dleDsauxsan->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Código do aux.sanitário Inválido"), edtCdauxsan);
    if (edtNridetur->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Código da turma Inválido"), edtNridetur);
    // 255 passes and 256 is refused.
    if (sys::readWholeNumber(edtNridetur->text()).value_or(0) >= 256)
        return recusa(QStringLiteral("Número máximo a ser Informado para Turma é 255"), edtNridetur);
    if (edtCdsupati->text().trimmed().isEmpty() || dleDssupati->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Código do supervisor/ativ Inválido"), edtCdsupati);
    return true;
}

QVariantMap TfrmDadospesq::leRegistro(qint64 chave)
{
    return leBoletim(db(), chave);
}

void TfrmDadospesq::mostraRegistro(const QVariantMap &registro)
{
    mostraBoletim(db(), registro);
}

// Collects the parameters shared by insert and update; the keys must match the placeholders in
// both statements. pnrideati is left out because each caller adds its own number. The day becomes
// a date and time at the start of that day, which suits the period limits used in the production
// counts.
QVariantMap TfrmDadospesq::valores() const
{
    return {{QStringLiteral("pnridepes"), converteInteiro(gNridepes)},
            {QStringLiteral("pnridedis"), distritoBoletim()},
            {QStringLiteral("pnrideaab"), converteInteiro(edtNrideaab->text())},
            {QStringLiteral("pcdauxsan"), converteInteiro(edtCdauxsan->text())},
            {QStringLiteral("pnridetur"), converteInteiro(edtNridetur->text())},
            {QStringLiteral("pcdsupati"), converteInteiro(edtCdsupati->text())},
            {QStringLiteral("pnridesep"), converteInteiro(edtNridesep->text())},
            {QStringLiteral("pdtreaati"), converteData(mseDtreaati->text()).startOfDay()},
            {QStringLiteral("pcddigati"), shell::ctx::cdauxsan()}};
}

qint64 TfrmDadospesq::insereRegistro()
{
    QVariantMap v = valores();
    // This is SQL text for the current time in the connected database's dialect, so it is joined
    // into the statement; bound as a parameter it would be stored as a plain string.
    const QString agora = db::Dialect::of(db()).now();
    // ProximoNumero passes a number to the lambda, which does the insert with it. The condition
    // limits the numbering to the current survey, so the same number can occur in several surveys.
    // v is captured by reference, and inserting pnrideati again replaces the earlier value.
    return ProximoNumero(
        QStringLiteral("QE701002"), QStringLiteral("nrideati"), LeituraChave::UltimaLinha,
        [&](qint64 numero) {
            v.insert(QStringLiteral("pnrideati"), numero);
            db::execute(db(),
                        QStringLiteral("insert into QE701002 (nridepes,nrideati,nridedis,nrideaab,"
                                       "cdauxsan,nridetur,cdsupati,nridesep,dtreaati,cddigati,dtdigati) "
                                       "values (:pnridepes,:pnrideati,:pnridedis,:pnrideaab,"
                                       ":pcdauxsan,:pnridetur,:pcdsupati,:pnridesep,:pdtreaati,:pcddigati,")
                            + agora + QLatin1Char(')'),
                        v);
        },
        QStringLiteral("nridepes = :pnridepes"), {{QStringLiteral("pnridepes"), v.value(QStringLiteral("pnridepes"))}});
}

// Rewrites the row found by survey and number. dtdigati is not in the statement and keeps the
// value from the insert, while cddigati takes the current user's code.
void TfrmDadospesq::alteraRegistro(qint64 chave)
{
    QVariantMap v = valores();
    v.insert(QStringLiteral("pnrideati"), chave);
    db::execute(db(),
                QStringLiteral("update QE701002 set nridedis = :pnridedis, nrideaab = :pnrideaab, "
                               "cdauxsan = :pcdauxsan, nridetur = :pnridetur, cdsupati = :pcdsupati, "
                               "nridesep = :pnridesep, dtreaati = :pdtreaati, cddigati = :pcddigati "
                               "where nridepes = :pnridepes and nrideati = :pnrideati"),
                v);
}

// Both survey and number are needed in the condition, because the number alone could match
// bulletins of other surveys.
void TfrmDadospesq::excluiRegistro(qint64 chave)
{
    // The bulletin's properties and exams are left as they are.
    db::execute(db(), QStringLiteral("delete from QE701002 where nridepes = :pnridepes and nrideati = :pnrideati"),
                {{QStringLiteral("pnridepes"), converteInteiro(gNridepes)}, {QStringLiteral("pnrideati"), chave}});
}

void TfrmDadospesq::tornaCorrente(const QString &chave)
{
    // Only a bulletin that was saved or shown reaches the field activity.
    gravaContexto();
    gBolNrideati = chave;
}

// The button is disabled after the base class has finished, so its state here does not depend on
// what the base does; the next OK arms it again.
void TfrmDadospesq::bitCancelarClick()
{
    TfrmCadastroPadrao::bitCancelarClick();
    bitAtivCampo->setEnabled(false);
}

void TfrmDadospesq::bitFinalizarClick()
{
    TfrmCadastroPadrao::bitFinalizarClick();
    bitAtivCampo->setEnabled(false);
}

void TfrmDadospesq::bitAtivCampoClick()
{
    abrirAtvcmppsc(this);
}

void abrirDadospesq(QWidget *parent)
{
    TfrmDadospesq form(parent);
    ui::execModal(form);
}

} // namespace murva::entomology
