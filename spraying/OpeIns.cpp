/*
 * Edits the insecticide operations on top of the shared register form, which this class supplies
 * with the fields of each mode, the checks and the SQL. A row reaches the fields by
 * mostraRegistro, whether it was read by its number or picked in the description lookup. On the
 * way back ValidaCampos checks the fields and valores turns them into bound values for the insert
 * or update. The globals of the work context are filled from the same fields; the operation's
 * number is handled apart, since an insertion has none until its row is written.
 */
#include "spraying/OpeIns.h"

#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/Context.h"
#include "shell/LookupEdit.h"
#include "shell/TextHelpers.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace murva::spraying {

using shell::TDBLookUpEdit;

namespace {
using shell::S;

shell::TfrmCadastroPadrao::Configuracao configuracaoOpeIns()
{
    shell::TfrmCadastroPadrao::Configuracao c;
    c.mostraNumero = true;
    c.msgNaoCadastrado = S("Número da Operação de Inseticida não cadastrado.");
    return c;
}

QDateEdit *campoData(const QString &nome, QWidget *parent)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(nome);
    d->setCalendarPopup(true);
    d->setDisplayFormat(S("dd/MM/yyyy"));
    d->setFixedWidth(130);
    // Starts at today, so the control holds a valid date before any record is shown.
    d->setDate(QDate::currentDate());
    return d;
}

// Both description fields search alike: the text is matched from its beginning, and the search
// runs on Enter instead of at each key typed.
TDBLookUpEdit *lookup(const QString &nome, QWidget *parent)
{
    auto *e = new TDBLookUpEdit(parent);
    e->setObjectName(nome);
    e->setMaxLength(40);
    e->setMinimumWidth(320);
    ui::makeUpperCase(e);
    e->FilterOption = TDBLookUpEdit::foBeginWith;
    e->Mode = TDBLookUpEdit::mdSearchOnEnterKey;
    e->GridOptions = TDBLookUpEdit::goRowSelect;
    e->LookUpWindowWidth = 400;
    e->LookUpWindowHeight = 105;
    return e;
}
} // namespace

TfrmOpeIns::TfrmOpeIns(QWidget *parent, QSqlDatabase db) : TfrmCadastroPadrao(configuracaoOpeIns(), parent, db)
{
    setObjectName(S("frmOpeIns"));
    setWindowTitle(S("QE701055   -   Operação de Inseticida"));

    auto *gOper = new QGroupBox(S("Operação de Inseticida"), this);
    edtNumIdtoOper = new QLineEdit(gOper);
    edtNumIdtoOper->setObjectName(S("edtNumIdtoOper"));
    // Tab passes over the number box; a click, or focus set by code, still reaches it.
    edtNumIdtoOper->setFocusPolicy(Qt::ClickFocus);
    edtNumIdtoOper->setMaximumWidth(80);
    dleDesOper = lookup(S("dleDesOper"), gOper);
    auto *fo = new QFormLayout(gOper);
    fo->addRow(S("Nº:"), edtNumIdtoOper);
    fo->addRow(S("Descrição:"), dleDesOper);

    auto *gPer = new QGroupBox(S("Período"), this);
    mseDatInicOper = campoData(S("mseDatInicOper"), gPer);
    mseDatFimOper = campoData(S("mseDatFimOper"), gPer);
    auto *fp = new QFormLayout(gPer);
    fp->addRow(S("Início:"), mseDatInicOper);
    fp->addRow(S("Final:"), mseDatFimOper);

    auto *gInq = new QGroupBox(S("Inquérito Canino"), this);
    edtNumIdtoInqrCani = new QLineEdit(gInq);
    edtNumIdtoInqrCani->setObjectName(S("edtNumIdtoInqrCani"));
    edtNumIdtoInqrCani->setMaximumWidth(80);
    dleDesInqrCani = lookup(S("dleDesInqrCani"), gInq);
    auto *fi = new QFormLayout(gInq);
    fi->addRow(S("Nº:"), edtNumIdtoInqrCani);
    fi->addRow(S("Descrição:"), dleDesInqrCani);

    layCampos->addWidget(gOper);
    layCampos->addWidget(gPer);
    layCampos->addWidget(gInq);

    // Everything starts disabled, as no mode has been chosen yet; camposDoModo names the fields
    // each mode works with.
    for (QWidget *w : {static_cast<QWidget *>(edtNumIdtoOper), static_cast<QWidget *>(dleDesOper),
                       static_cast<QWidget *>(mseDatInicOper), static_cast<QWidget *>(mseDatFimOper),
                       static_cast<QWidget *>(edtNumIdtoInqrCani), static_cast<QWidget *>(dleDesInqrCani)})
        w->setEnabled(false);

    setCampoChave(edtNumIdtoOper);
    setCampoDescricao(dleDesOper);
    navegacao({edtNumIdtoOper, dleDesOper, edtNumIdtoInqrCani, dleDesInqrCani});

    // The constructor's own parameter hides the method db(), hence the explicit this.
    const QString conexao = this->db().connectionName();
    dleDesOper->setDataBaseName(conexao);
    dleDesOper->setTableName(S("dbo.qe701050"));
    dleDesOper->setLookUpField(S("DES_OPER"));
    dleDesOper->setListFields({S("DES_OPER"), S("NUM_IDTO_OPER"), S("DAT_INIC_OPER"), S("DAT_FIM_OPER"), S("numinca")});
    dleDesOper->setReturnField(S("NUM_IDTO_OPER"));
    // The lookup is tied to its number box by object name, so that name has to be set before this
    // line and stay unique in the form.
    dleDesOper->EditName = edtNumIdtoOper->objectName();
    dleDesOper->setSortField(S("DES_OPER"));
    dleDesOper->setTag(2);
    // A choice in the list already carries the whole operation, so it is shown from the lookup's
    // current row without another read of the table.
    dleDesOper->OnSelect = [this](TDBLookUpEdit *e, const QString &, QString &, QString &) {
        shell::LookupQuery &q = e->lookUpQuery();
        QVariantMap r;
        // The keys are put in lower case because mostraRegistro asks for them that way and
        // QVariantMap tells cases apart: "DAT_INIC_OPER" is stored as "dat_inic_oper".
        for (const char *c : {"DAT_INIC_OPER", "DAT_FIM_OPER", "numinca"})
            r.insert(QString::fromLatin1(c).toLower(), q.value(QString::fromLatin1(c)));
        edtNumIdtoOper->setText(q.value(S("NUM_IDTO_OPER")).toString());
        mostraRegistro(r);
        // Comes last, once the number and all the other fields hold the chosen operation.
        marcaExibido();
    };

    dleDesInqrCani->setDataBaseName(conexao);
    dleDesInqrCani->setTableName(S("dbo.qe701040"));
    dleDesInqrCani->setLookUpField(S("descinca"));
    dleDesInqrCani->setListFields({S("numinca"), S("descinca")});
    dleDesInqrCani->setReturnField(S("numinca"));
    dleDesInqrCani->EditName = edtNumIdtoInqrCani->objectName();
    dleDesInqrCani->setSortField(S("descinca"));
    dleDesInqrCani->setTag(2);

    // Leaving the survey's number box looks up its description, so a survey can be given by number
    // as well as by name.
    aoSair(edtNumIdtoInqrCani, [this] { edtNumIdtoInqrCaniExit(); });
}

void TfrmOpeIns::edtNumIdtoInqrCaniExit()
{
    // A blank number leaves the description alone, which keeps one that was typed or chosen first.
    if (edtNumIdtoInqrCani->text().trimmed().isEmpty())
        return;
    // The old description goes before the search, so that it cannot remain beside a number it does
    // not belong to.
    dleDesInqrCani->clear();
    dleDesInqrCani->SearchByReturnField();
}

// Insertion ('i') leaves out the number box because insereRegistro obtains the number itself.
// Change ('a') opens every field, and the other modes need just the number or the description to
// find an operation.
QList<QWidget *> TfrmOpeIns::camposDoModo(QChar modo) const
{
    switch (modo.unicode()) {
    case 'i':
        return {dleDesOper, mseDatInicOper, mseDatFimOper, edtNumIdtoInqrCani, dleDesInqrCani};
    case 'a':
        return {edtNumIdtoOper, dleDesOper, mseDatInicOper, mseDatFimOper, edtNumIdtoInqrCani, dleDesInqrCani};
    default:
        return {edtNumIdtoOper, dleDesOper};
    }
}

// The focus must land on a field the mode offers: in an insertion the number box is not among
// them, so the description takes it.
QWidget *TfrmOpeIns::focoDoModo(QChar modo) const
{
    return modo == QLatin1Char('i') ? static_cast<QWidget *>(dleDesOper) : static_cast<QWidget *>(edtNumIdtoOper);
}

void TfrmOpeIns::limpaCampos()
{
    // The two dates are not in this list and keep what they show.
    limpa({edtNumIdtoOper, dleDesOper, edtNumIdtoInqrCani, dleDesInqrCani});
}

void TfrmOpeIns::contextoDosCampos()
{
    gDesOper = dleDesOper->text();
    gDatInicOper = sys::formatDate(mseDatInicOper->date());
    gDatFimOper = sys::formatDate(mseDatFimOper->date());
}

bool TfrmOpeIns::ValidaCampos()
{
    // The context follows the fields before they are checked, and stays so
    // whatever the write's outcome, as the operators have always had it.
    contextoDosCampos();
    // In an insertion the number does not exist yet; tornaCorrente sets it afterwards from the key
    // it receives.
    if (ModoCadastro() != QLatin1Char('i'))
        gNumIdtoOper = edtNumIdtoOper->text();
    if (dleDesOper->text().trimmed().isEmpty())
        return recusa(S("Descrição da Operação de Inseticida inválida"), dleDesOper);
    if (dleDesInqrCani->text().trimmed().isEmpty())
        return recusa(S("Descrição do Inquérito Canino inválida."), dleDesInqrCani);
    // Equal dates pass, so an operation may last a single day: 10/03 to 10/03 is accepted, 10/03
    // to 09/03 is refused with the focus on the start.
    if (mseDatFimOper->date() < mseDatInicOper->date())
        return recusa(S("Período Inválido: data de início maior do que data de fim."), mseDatInicOper);
    return true;
}

// A query writes nothing to the table but still makes the operation shown the current one, here
// including its number.
void TfrmOpeIns::ConsultaRegistro()
{
    contextoDosCampos();
    gNumIdtoOper = edtNumIdtoOper->text();
}

void TfrmOpeIns::tornaCorrente(const QString &chave)
{
    // Outside an insertion the number was already taken from its box, by ValidaCampos or
    // ConsultaRegistro.
    if (ModoCadastro() == QLatin1Char('i'))
        gNumIdtoOper = chave;
}

QVariantMap TfrmOpeIns::leRegistro(qint64 chave)
{
    return registroUnico(S("select * from qe701050 where NUM_IDTO_OPER = :n"), {{S("n"), chave}});
}

void TfrmOpeIns::mostraRegistro(const QVariantMap &r)
{
    // The map built by the lookup's OnSelect has no description, since the field already shows the
    // one chosen; only a row that brings the column replaces the text.
    if (r.contains(S("des_oper")))
        dleDesOper->setText(db::trimmed(r.value(S("des_oper"))));
    mseDatInicOper->setDate(r.value(S("dat_inic_oper")).toDate());
    mseDatFimOper->setDate(r.value(S("dat_fim_oper")).toDate());
    // A null survey reads as 0 and leaves both survey fields empty. Otherwise the number goes into
    // its box first, because SearchByReturnField takes no argument and relies on the linked box.
    const qint64 inq = r.value(S("numinca")).toLongLong();
    edtNumIdtoInqrCani->clear();
    dleDesInqrCani->clear();
    if (inq > 0) {
        edtNumIdtoInqrCani->setText(QString::number(inq));
        dleDesInqrCani->SearchByReturnField();
    }
}

// The keys match the placeholders of both the insert and the update. The operation's number is
// absent and each writer adds it. The dates are bound as date-times at the start of their day.
QVariantMap TfrmOpeIns::valores() const
{
    return {{S("pDesOper"), dleDesOper->text()},
            {S("pDatInicOper"), mseDatInicOper->date().startOfDay()},
            {S("pDatFimOper"), mseDatFimOper->date().startOfDay()},
            {S("pNumIdtoInqrCani"), converteInteiro(edtNumIdtoInqrCani->text())}};
}

qint64 TfrmOpeIns::insereRegistro()
{
    QVariantMap v = valores();
    // The callback gets the number to use and writes the row with it. QVariantMap::insert replaces
    // an existing key, so a further call with another number would bind that one and leave the
    // other values as they were.
    return ProximoNumero(S("qe701050"), S("NUM_IDTO_OPER"), LeituraChave::Maximo, [&](qint64 numero) {
        v.insert(S("pNumIdtoOper"), numero);
        db::execute(db(),
                    S("insert into qe701050 (NUM_IDTO_OPER,DES_OPER,DAT_INIC_OPER,DAT_FIM_OPER,numinca) "
                      "values (:pNumIdtoOper,:pDesOper,:pDatInicOper,:pDatFimOper,:pNumIdtoInqrCani)"),
                    v);
    });
}

void TfrmOpeIns::alteraRegistro(qint64 chave)
{
    QVariantMap v = valores();
    v.insert(S("pNumIdtoOper"), chave);
    db::execute(db(),
                S("update qe701050 set DES_OPER=:pDesOper,DAT_INIC_OPER=:pDatInicOper,DAT_FIM_OPER=:pDatFimOper,"
                  "numinca=:pNumIdtoInqrCani where NUM_IDTO_OPER=:pNumIdtoOper"),
                v);
}

void TfrmOpeIns::excluiRegistro(qint64 chave)
{
    db::execute(db(), S("delete from qe701050 where NUM_IDTO_OPER = :n"), {{S("n"), chave}});
}

void abrirOpeIns(QWidget *parent)
{
    // The form lives on the stack, so the global pointer is good only during the modal run and is
    // reset before the form is destroyed.
    TfrmOpeIns form(parent);
    frmOpeIns = &form;
    ui::execModal(form);
    frmOpeIns = nullptr;
}

} // namespace murva::spraying
