/*
 * Runs the dialog that keeps the antivector treatments of table QE701010 and picks the current
 * one. The constructor builds the controls disabled, ties the two lookups to their number fields
 * and connects the exit handlers; the remaining work sits in overrides of TfrmCadastroPadrao. A
 * treatment chosen in the description lookup reaches the other controls through dleDsidetraSelect
 * and mostraRegistro. On the way back valores gathers the controls into one set of binds that
 * serves both the insert and the update. tornaCorrente then copies the treatment into the g
 * variables.
 */
#include "entomology/Tratamento.h"
#include "entomology/PeriodoLarvario.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/LookupEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace murva::entomology {

using shell::TDBLookUpEdit;

// The texts are both what the combo shows and what the table stores. mostraRegistro turns a stored
// text into its position here ("PE" gives 1) and valores writes the combo's text back, so
// rewording an entry leaves rows saved with the old text without an origin when they load.
const QStringList &origensTratamento()
{
    static const QStringList origens{QStringLiteral("Denuncia"), QStringLiteral("PE"), QStringLiteral("Pos LI")};
    return origens;
}

namespace {
// A free function because its result is an argument of the base constructor, which runs before any
// member of the form exists.
shell::TfrmCadastroPadrao::Configuracao configuracaoTratamento()
{
    shell::TfrmCadastroPadrao::Configuracao c;
    c.legendaOk = QStringLiteral("&OK");
    c.legendaCancelar = QStringLiteral("&Cancelar");
    c.legendaFinalizar = QStringLiteral("&Finalizar");
    return c;
}

const MensagensPeriodo kMensagens{QStringLiteral("Data inicial inválida"),
                                  QStringLiteral("Data final menor do que data início")};

// The parent owns the lookup. It starts disabled, and its name must stay unique in the form
// because controls are referred to by name, as EditName does in the constructor.
TDBLookUpEdit *lookup(const QString &nome, QWidget *parent)
{
    auto *e = new TDBLookUpEdit(parent);
    e->setObjectName(nome);
    e->setMaxLength(40);
    e->setMinimumWidth(300);
    e->setEnabled(false);
    return e;
}

// The names given here for the two number fields are repeated as EditName on the lookups, so a
// field and its lookup have to be renamed together.
QLineEdit *numero(const QString &nome, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setMaximumWidth(80);
    e->setEnabled(false);
    return e;
}
} // namespace

TfrmTratamento::TfrmTratamento(QWidget *parent, QSqlDatabase db)
    : TfrmCadastroPadrao(configuracaoTratamento(), parent, db)
{
    setObjectName(QStringLiteral("frmTratamento"));
    setWindowTitle(QStringLiteral("QE701051   -   Tratamento Antivetorial"));
    // The global holds the form built last; the destructor clears it.
    frmTratamento = this;

    auto *trat = new QGroupBox(QStringLiteral("Tratamento"), this);
    edtNridetra = numero(QStringLiteral("edtNridetra"), trat);
    // Tab passes over the number, but a click or a setFocus still reaches it.
    edtNridetra->setFocusPolicy(Qt::ClickFocus);
    dleDsidetra = lookup(QStringLiteral("dleDsidetra"), trat);
    cbbTporitra = new QComboBox(trat);
    cbbTporitra->setObjectName(QStringLiteral("cbbTporitra"));
    cbbTporitra->addItems(origensTratamento());
    // Adding items to an empty combo selects the first one. Going back to -1 lets ValidaCampos
    // tell that no origin has been chosen yet.
    cbbTporitra->setCurrentIndex(-1);
    cbbTporitra->setEnabled(false);
    auto *ft = new QFormLayout(trat);
    ft->addRow(QStringLiteral("Nº:"), edtNridetra);
    ft->addRow(QStringLiteral("Descrição:"), dleDsidetra);
    ft->addRow(QStringLiteral("Origem:"), cbbTporitra);

    auto *periodo = new QGroupBox(QStringLiteral("Período"), this);
    mseDtinitra = campoDia(QStringLiteral("mseDtinitra"), periodo);
    mseDtfintra = campoDia(QStringLiteral("mseDtfintra"), periodo);
    mseDtinitra->setEnabled(false);
    mseDtfintra->setEnabled(false);
    auto *fp = new QFormLayout(periodo);
    fp->addRow(QStringLiteral("Inícial:"), mseDtinitra);
    fp->addRow(QStringLiteral("Final:"), mseDtfintra);

    auto *pesq = new QGroupBox(QStringLiteral("Pesquisa Larvária"), this);
    edtNridepes = numero(QStringLiteral("edtNridepes"), pesq);
    dleDsidepes = lookup(QStringLiteral("dleDsidepes"), pesq);
    auto *fq = new QFormLayout(pesq);
    fq->addRow(QStringLiteral("Nº:"), edtNridepes);
    fq->addRow(QStringLiteral("Descrição:"), dleDsidepes);

    layCampos->addWidget(trat);
    layCampos->addWidget(periodo);
    layCampos->addWidget(pesq);

    setCampoChave(edtNridetra);
    setCampoDescricao(dleDsidetra);
    navegacao({edtNridetra, dleDsidetra, cbbTporitra, edtNridepes, dleDsidepes});
    // The treatment's own number is not connected here: it is the key field set above, and its
    // exit is the campoChaveExit override.
    aoSair(edtNridepes, [this] { edtNridepesExit(); });
    aoSair(mseDtinitra, [this] { mseDtinitraExit(); });
    aoSair(mseDtfintra, [this] { mseDtfintraExit(); });

    // Needs this->, since plain db is the constructor's parameter, and abrirTratamento leaves that
    // at its default, an invalid connection. Both lookups thus search on the connection the form's
    // own statements use.
    const QString conexao = this->db().connectionName();
    dleDsidetra->setDataBaseName(conexao);
    dleDsidetra->setTableName(QStringLiteral("qe701010"));
    dleDsidetra->setLookUpField(QStringLiteral("dsidetra"));
    // dleDsidetraSelect reads tporitra, dtinitra, dtfintra and nridepes from this lookup's query,
    // so those columns have to stay in the list.
    dleDsidetra->setListFields({QStringLiteral("dsidetra"), QStringLiteral("nridetra"), QStringLiteral("tporitra"),
                                QStringLiteral("dtinitra"), QStringLiteral("dtfintra"), QStringLiteral("nridepes")});
    dleDsidetra->setReturnField(QStringLiteral("nridetra"));
    dleDsidetra->EditName = QStringLiteral("edtNridetra");
    dleDsidetra->setSortField(QStringLiteral("dsidetra"));
    dleDsidetra->FilterOption = TDBLookUpEdit::foBeginWith;
    // The arguments are ignored because the handler takes the chosen row from the lookup's query.
    // The survey lookup below needs no handler: its number and description are all the form shows
    // of a survey.
    dleDsidetra->OnSelect = [this](TDBLookUpEdit *, const QString &, QString &, QString &) { dleDsidetraSelect(); };

    dleDsidepes->setDataBaseName(conexao);
    dleDsidepes->setTableName(QStringLiteral("qe701001"));
    dleDsidepes->setLookUpField(QStringLiteral("dsidepes"));
    dleDsidepes->setListFields({QStringLiteral("dsidepes"), QStringLiteral("nridepes")});
    dleDsidepes->setReturnField(QStringLiteral("nridepes"));
    dleDsidepes->EditName = QStringLiteral("edtNridepes");
    dleDsidepes->setSortField(QStringLiteral("dsidepes"));
    dleDsidepes->FilterOption = TDBLookUpEdit::foBeginWith;
}

TfrmTratamento::~TfrmTratamento()
{
    // A second form may have taken the global over in the meantime; the test keeps this one from
    // clearing the other's pointer.
    if (frmTratamento == this)
        frmTratamento = nullptr;
}

QList<QWidget *> TfrmTratamento::camposDoModo(QChar modo) const
{
    // Mode 'i' leaves out edtNridetra because insereRegistro obtains the number itself. Mode 'a'
    // has every field, and the other modes only the two by which a treatment is found.
    switch (modo.unicode()) {
    case 'i':
        return {dleDsidetra, cbbTporitra, mseDtinitra, mseDtfintra, edtNridepes, dleDsidepes};
    case 'a':
        return {edtNridetra, dleDsidetra, cbbTporitra, mseDtinitra, mseDtfintra, edtNridepes, dleDsidepes};
    default:
        return {edtNridetra, dleDsidetra};
    }
}

QList<QWidget *> TfrmTratamento::camposDesabilitados() const
{
    return {edtNridetra, dleDsidetra, cbbTporitra, mseDtinitra, mseDtfintra, edtNridepes, dleDsidepes};
}

void TfrmTratamento::limpaCampos()
{
    limpa({edtNridetra, dleDsidetra, cbbTporitra, edtNridepes, dleDsidepes});
}

// Searches the description lookup by its return field, nridetra, so a typed number and a chosen
// description lead to the same row. An empty number is no search.
void TfrmTratamento::campoChaveExit()
{
    if (saidaIsenta() || edtNridetra->text().trimmed().isEmpty())
        return;
    dleDsidetra->SearchByReturnField();
}

void TfrmTratamento::dleDsidetraSelect()
{
    // The map uses the table's column names, as the row from leRegistro does, so mostraRegistro
    // can take either. Number and description are left out because the lookup and its EditName
    // field already carry them.
    shell::LookupQuery &q = dleDsidetra->lookUpQuery();
    QVariantMap r;
    for (const QString &c : {QStringLiteral("tporitra"), QStringLiteral("dtinitra"), QStringLiteral("dtfintra"),
                             QStringLiteral("nridepes")})
        r.insert(c, q.value(c));
    mostraRegistro(r);
    marcaExibido();
    // In modes 'e' and 'c' nothing remains to be typed, so the focus goes to the button; otherwise
    // it returns to the description for editing.
    const QChar modo = ModoCadastro();
    if (modo == QLatin1Char('e') || modo == QLatin1Char('c'))
        bitAtualizar->setFocus();
    else
        dleDsidetra->setFocus();
}

// An empty number is accepted, since ValidaCampos does not demand a survey.
void TfrmTratamento::edtNridepesExit()
{
    if (saidaIsenta() || edtNridepes->text().trimmed().isEmpty())
        return;
    dleDsidepes->SearchByReturnField();
}

void TfrmTratamento::mseDtinitraExit()
{
    // The flag is the only difference between the two exits: false when the start date was left,
    // true when the end date was.
    if (!saidaIsenta())
        verificaPeriodo(mseDtinitra, mseDtfintra, false, kMensagens, this);
}

void TfrmTratamento::mseDtfintraExit()
{
    if (!saidaIsenta())
        verificaPeriodo(mseDtinitra, mseDtfintra, true, kMensagens, this);
}

// Stops at the first refusal, handing recusa the control at fault. A treatment stored with an
// unlisted origin loads with index -1, so it is refused here until one of the three is picked.
bool TfrmTratamento::ValidaCampos()
{
    if (dleDsidetra->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Descrição do Tratamento Antivetorial Inválida"), dleDsidetra);
    if (cbbTporitra->currentIndex() < 0)
        return recusa(QStringLiteral("Tipo de Origem de Tratamento Antivetorial Inválido"), cbbTporitra);
    return true;
}

QVariantMap TfrmTratamento::leRegistro(qint64 chave)
{
    return registroUnico(QStringLiteral("select * from QE701010 where nridetra = :pnridetra"),
                         {{QStringLiteral("pnridetra"), chave}});
}

// Fills everything except number and description, from a full row or from the four columns of the
// lookup.
void TfrmTratamento::mostraRegistro(const QVariantMap &r)
{
    // An origin other than the three offered loads with none chosen.
    cbbTporitra->setCurrentIndex(int(origensTratamento().indexOf(db::trimmed(r.value(QStringLiteral("tporitra"))))));
    mseDtinitra->setText(sys::formatDate(db::toDate(r.value(QStringLiteral("dtinitra")))));
    mseDtfintra->setText(sys::formatDate(db::toDate(r.value(QStringLiteral("dtfintra")))));
    // A null or absent survey converts to 0 and takes the clearing branch, so the survey of the
    // treatment shown before does not linger.
    const int pesquisa = r.value(QStringLiteral("nridepes")).toInt();
    if (pesquisa > 0) {
        // The number has to be in its field before the search, which finds the description by it.
        edtNridepes->setText(QString::number(pesquisa));
        dleDsidepes->SearchByReturnField();
    } else {
        edtNridepes->clear();
        dleDsidepes->clear();
    }
}

// The keys are the placeholders of both statements below. The treatment's number is missing on
// purpose: each caller adds pnridetra. The dates are bound as date-times at the start of their
// day.
QVariantMap TfrmTratamento::valores() const
{
    return {{QStringLiteral("pdsidetra"), dleDsidetra->text().trimmed()},
            {QStringLiteral("ptporitra"), cbbTporitra->currentText()},
            {QStringLiteral("pdtinitra"), converteData(mseDtinitra->text()).startOfDay()},
            {QStringLiteral("pdtfintra"), converteData(mseDtfintra->text()).startOfDay()},
            {QStringLiteral("pnridepes"), converteInteiro(edtNridepes->text())}};
}

qint64 TfrmTratamento::insereRegistro()
{
    QVariantMap v = valores();
    return ProximoNumero(QStringLiteral("QE701010"), QStringLiteral("nridetra"), LeituraChave::Maximo,
                         [&](qint64 numero) {
                             // Inserting replaces an earlier pnridetra, so the same map serves
                             // again if the function is called with another number.
                             v.insert(QStringLiteral("pnridetra"), numero);
                             db::execute(db(),
                                         QStringLiteral("insert into QE701010 (nridetra,dsidetra,tporitra,dtinitra,"
                                                        "dtfintra,nridepes) values (:pnridetra,:pdsidetra,"
                                                        ":ptporitra,:pdtinitra,:pdtfintra,:pnridepes)"),
                                         v);
                         });
}

// The key appears in the where clause alone, so an update cannot renumber a treatment.
void TfrmTratamento::alteraRegistro(qint64 chave)
{
    QVariantMap v = valores();
    v.insert(QStringLiteral("pnridetra"), chave);
    db::execute(db(),
                QStringLiteral("update QE701010 set tporitra=:ptporitra,dsidetra=:pdsidetra,dtinitra=:pdtinitra,"
                               "dtfintra=:pdtfintra,nridepes=:pnridepes where nridetra=:pnridetra"),
                v);
}

void TfrmTratamento::excluiRegistro(qint64 chave)
{
    db::execute(db(), QStringLiteral("delete from QE701010 where nridetra = :pnridetra"),
                {{QStringLiteral("pnridetra"), chave}});
}

// The dates are kept as the text on screen, not as date values, and the description is trimmed
// just as it is saved.
void TfrmTratamento::tornaCorrente(const QString &chave)
{
    gNridetra = chave;
    gDsidetra = dleDsidetra->text().trimmed();
    gDtinitra = mseDtinitra->text();
    gDtfintra = mseDtfintra->text();
}

void abrirTratamento(QWidget *parent)
{
    // The form lives on the stack, so its destructor resets the global as soon as the modal run
    // returns.
    TfrmTratamento form(parent);
    ui::execModal(form);
}

} // namespace murva::entomology
