/*
 * Keeps the larval survey register: a form that searches, inserts, changes and deletes rows of
 * QE701001 and makes one of them the current survey. The constructor builds the fields and hands
 * the key and description fields to the base form; the overrides further down supply what is
 * particular to this table. A row reaches the screen through mostraRegistro(), called here with
 * the columns of a lookup choice, and goes back through valores(), whose map feeds both the insert
 * and the update. tornaCorrente() copies the screen into the shared context variables, so the
 * fields must already show the chosen survey.
 */
#include "entomology/PESQ.h"
#include "entomology/PeriodoLarvario.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/NumberField.h"
#include "shell/Context.h"
#include "shell/LookupEdit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace murva::entomology {

using shell::TDBLookUpEdit;

namespace {
// The survey number has its own field, edtNridepes, which the constructor sets as the key field,
// so mostraNumero is turned off.
shell::TfrmCadastroPadrao::Configuracao configuracaoPESQ()
{
    shell::TfrmCadastroPadrao::Configuracao c;
    c.mostraNumero = false;
    c.msgNaoCadastrado = QStringLiteral("Número da Pesquisa Larvária não Cadastrado");
    return c;
}

// Only these two texts are particular to this register; the other refusals of verificaPeriodo()
// are worded there.
const MensagensPeriodo kMensagens{QStringLiteral("Data inicial Inválida"),
                                  QStringLiteral("Data final menor do que data Início")};
} // namespace

TfrmPESQ::TfrmPESQ(QWidget *parent, QSqlDatabase db) : TfrmCadastroPadrao(configuracaoPESQ(), parent, db)
{
    setObjectName(QStringLiteral("frmPESQ"));
    setWindowTitle(QStringLiteral("QE701050   -   Pesquisa Larvária"));
    frmPESQ = this;

    auto *grupo = new QGroupBox(QStringLiteral("Pesquisa Larvária"), this);
    edtNridepes = new QLineEdit(grupo);
    edtNridepes->setObjectName(QStringLiteral("edtNridepes"));
    edtNridepes->setFocusPolicy(Qt::ClickFocus);
    edtNridepes->setMaximumWidth(80);
    dledsidepes = new TDBLookUpEdit(grupo);
    dledsidepes->setObjectName(QStringLiteral("dledsidepes"));
    dledsidepes->setMaxLength(40);
    dledsidepes->setMinimumWidth(320);
    cbbTpidepes = comboLivre(QStringLiteral("cbbTpidepes"),
                             {QStringLiteral("LI"), QStringLiteral("PE"), QStringLiteral("PVE")}, grupo);
    edtPeamopes = ui::decimalField(new QLineEdit(grupo));
    edtPeamopes->setObjectName(QStringLiteral("edtPeamopes"));
    edtPeamopes->setMaximumWidth(80);
    auto *f = new QFormLayout(grupo);
    f->addRow(QStringLiteral("Nº:"), edtNridepes);
    f->addRow(QStringLiteral("Descrição:"), dledsidepes);
    f->addRow(QStringLiteral("Tipo da Pesquisa:"), cbbTpidepes);
    f->addRow(QStringLiteral("% de Amostra:"), edtPeamopes);
    // The four fields start disabled; which of them take part later depends on the mode, as
    // camposDoModo() lists them.
    for (QWidget *w : {static_cast<QWidget *>(edtNridepes), static_cast<QWidget *>(dledsidepes),
                       static_cast<QWidget *>(cbbTpidepes), static_cast<QWidget *>(edtPeamopes)})
        w->setEnabled(false);

    grbPeriodo = new QGroupBox(QStringLiteral("Período"), this);
    grbPeriodo->setObjectName(QStringLiteral("grbPeriodo"));
    mseDtinipes = campoDia(QStringLiteral("mseDtinipes"), grbPeriodo);
    mseDtfimpes = campoDia(QStringLiteral("mseDtfimpes"), grbPeriodo);
    auto *fp = new QFormLayout(grbPeriodo);
    fp->addRow(QStringLiteral("Inícial:"), mseDtinipes);
    fp->addRow(QStringLiteral("Final:"), mseDtfimpes);

    layCampos->addWidget(grupo);
    layCampos->addWidget(grbPeriodo);

    setCampoChave(edtNridepes);
    setCampoDescricao(dledsidepes);
    navegacao({edtNridepes, cbbTpidepes, edtPeamopes});
    aoSair(mseDtinipes, [this] { mseDtinipesExit(); });
    aoSair(mseDtfimpes, [this] { mseDtfimpesExit(); });

    dledsidepes->setDataBaseName(this->db().connectionName());
    dledsidepes->setTableName(QStringLiteral("qe701001"));
    dledsidepes->setLookUpField(QStringLiteral("dsidepes"));
    // OnSelect below reads tpidepes, peamopes, dtinipes and dtfimpes from the lookup's query, and
    // they are listed here; keep the two lists in step.
    dledsidepes->setListFields({QStringLiteral("nridepes"), QStringLiteral("dsidepes"), QStringLiteral("tpidepes"),
                                QStringLiteral("peamopes"), QStringLiteral("dtinipes"), QStringLiteral("dtfimpes")});
    dledsidepes->setReturnField(QStringLiteral("nridepes"));
    // This is the object name given to the number field above, so a change of one needs the other.
    dledsidepes->EditName = QStringLiteral("edtNridepes");
    dledsidepes->setSortField(QStringLiteral("nridepes"));
    dledsidepes->FilterOption = TDBLookUpEdit::foBetween;
    dledsidepes->LookUpWindowWidth = 400;
    dledsidepes->LookUpWindowHeight = 105;
    // A choice in the lookup fills the rest of the form from the lookup's own query, without a
    // further select. The description is left out of the map on purpose of mostraRegistro(), which
    // then leaves the lookup's text alone.
    dledsidepes->OnSelect = [this](TDBLookUpEdit *e, const QString &, QString &, QString &) {
        shell::LookupQuery &q = e->lookUpQuery();
        QVariantMap r;
        for (const QString &c : {QStringLiteral("tpidepes"), QStringLiteral("peamopes"), QStringLiteral("dtinipes"),
                                 QStringLiteral("dtfimpes")})
            r.insert(c, q.value(c));
        mostraRegistro(r);
        marcaExibido();
    };
}

TfrmPESQ::~TfrmPESQ()
{
    // A form created later has taken over the global pointer; the test keeps the end of an older
    // form from clearing it.
    if (frmPESQ == this)
        frmPESQ = nullptr;
}

void TfrmPESQ::showEvent(QShowEvent *event)
{
    TfrmCadastroPadrao::showEvent(event);
    // Today's date is put into both period fields on the first show alone. Without the flag,
    // hiding and showing the form again would overwrite days already typed or loaded.
    if (!m_mostrado) {
        m_mostrado = true;
        mseDtinipes->setText(sys::formatDate(QDate::currentDate()));
        mseDtfimpes->setText(sys::formatDate(QDate::currentDate()));
    }
}

QList<QWidget *> TfrmPESQ::camposDoModo(QChar modo) const
{
    // Inserting leaves out the number field because insereRegistro() obtains the number itself.
    // Changing offers the number and the data, and the other modes just the two fields that
    // identify a survey.
    switch (modo.unicode()) {
    case 'i':
        return {dledsidepes, cbbTpidepes, edtPeamopes, mseDtinipes, mseDtfimpes};
    case 'a':
        return {edtNridepes, dledsidepes, cbbTpidepes, edtPeamopes, mseDtinipes, mseDtfimpes};
    default:
        return {edtNridepes, dledsidepes};
    }
}

void TfrmPESQ::limpaCampos()
{
    // The period fields are not cleared, so their days stay on screen after the other fields are
    // emptied.
    limpa({edtNridepes, dledsidepes, cbbTpidepes, edtPeamopes});
}

void TfrmPESQ::mseDtinipesExit()
{
    // The false says that the first day is being left: a last day that is not yet a date is
    // accepted, so the period can be typed in order. With 10/05/2005 as first and 01/05/2005 as
    // last day, the check shows the finalMenor text and returns the focus to the first day.
    if (!saidaIsenta())
        verificaPeriodo(mseDtinipes, mseDtfimpes, false, kMensagens, this);
}

void TfrmPESQ::mseDtfimpesExit()
{
    // The true says that the last day is being left, so both days must now be dates; if either is
    // not, the last day is named and gets the focus.
    if (!saidaIsenta())
        verificaPeriodo(mseDtinipes, mseDtfimpes, true, kMensagens, this);
}

bool TfrmPESQ::ValidaCampos()
{
    // The tests run in screen order and stop at the first failure, so one message is shown at a
    // time. Text of blanks alone counts as empty, matching the trimming in valores().
    if (dledsidepes->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Descrição da Pesquisa Inválida"), dledsidepes);
    if (cbbTpidepes->currentText().trimmed().isEmpty())
        return recusa(QStringLiteral("Tipo de Pesquisa Inválida"), cbbTpidepes);
    if (edtPeamopes->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Percentual de Amostra Inválido"), edtPeamopes);
    return true;
}

QVariantMap TfrmPESQ::leRegistro(qint64 chave)
{
    return registroUnico(QStringLiteral("select * from QE701001 where nridepes = :pnridepes"),
                         {{QStringLiteral("pnridepes"), chave}});
}

void TfrmPESQ::mostraRegistro(const QVariantMap &r)
{
    // A map without dsidepes, as OnSelect builds it, must not blank the description just chosen; a
    // full row from leRegistro() carries the column and sets it.
    if (r.contains(QStringLiteral("dsidepes")))
        dledsidepes->setText(db::trimmed(r.value(QStringLiteral("dsidepes"))));
    // The selection is dropped before the text is set, so a stored type outside LI, PE and PVE can
    // be shown without an old list entry staying selected.
    cbbTpidepes->setCurrentIndex(-1);
    cbbTpidepes->setEditText(db::trimmed(r.value(QStringLiteral("tpidepes"))));
    const QVariant pct = r.value(QStringLiteral("peamopes"));
    // A null percentage shows as an empty field and not as zero, which keeps "not filled in" apart
    // from a real 0.
    edtPeamopes->setText(pct.isNull() ? QString() : sys::formatDecimal(pct.toDouble()));
    mseDtinipes->setText(sys::formatDate(db::toDate(r.value(QStringLiteral("dtinipes")))));
    mseDtfimpes->setText(sys::formatDate(db::toDate(r.value(QStringLiteral("dtfimpes")))));
}

QVariantMap TfrmPESQ::valores() const
{
    // The keys are the placeholder names of the insert and update statements. The number is
    // missing here because the insert learns it late and the update gets it as its key. The days
    // are passed as date-times at the start of the day.
    return {{QStringLiteral("pdsidepes"), dledsidepes->text().trimmed()},
            {QStringLiteral("ptpidepes"), cbbTpidepes->currentText().trimmed()},
            {QStringLiteral("ppeamopes"), converteDecimal(edtPeamopes->text())},
            {QStringLiteral("pdtinipes"), converteData(mseDtinipes->text()).startOfDay()},
            {QStringLiteral("pdtfimpes"), converteData(mseDtfimpes->text()).startOfDay()}};
}

qint64 TfrmPESQ::insereRegistro()
{
    QVariantMap v = valores();
    // The insert runs inside the callback because the number is known only there. The form's
    // values are read once beforehand, and each call replaces pnridepes in the same map.
    return ProximoNumero(QStringLiteral("QE701001"), QStringLiteral("nridepes"), LeituraChave::UltimaLinha,
                         [&](qint64 numero) {
                             v.insert(QStringLiteral("pnridepes"), numero);
                             db::execute(db(),
                                         QStringLiteral("insert into QE701001 (nridepes,dsidepes,tpidepes,peamopes,"
                                                        "dtinipes,dtfimpes) values (:pnridepes,:pdsidepes,"
                                                        ":ptpidepes,:ppeamopes,:pdtinipes,:pdtfimpes)"),
                                         v);
                         });
}

void TfrmPESQ::alteraRegistro(qint64 chave)
{
    QVariantMap v = valores();
    v.insert(QStringLiteral("pnridepes"), chave);
    db::execute(db(),
                QStringLiteral("update QE701001 set dsidepes=:pdsidepes,tpidepes=:ptpidepes,peamopes=:ppeamopes,"
                               "dtinipes=:pdtinipes,dtfimpes=:pdtfimpes where nridepes=:pnridepes"),
                v);
}

void TfrmPESQ::excluiRegistro(qint64 chave)
{
    db::execute(db(), QStringLiteral("delete from QE701001 where nridepes = :pnridepes"),
                {{QStringLiteral("pnridepes"), chave}});
}

void TfrmPESQ::tornaCorrente(const QString &chave)
{
    // The context gets the text on the screen, trimmed for the description, and the days as
    // formatted text rather than dates.
    gNridepes = chave;
    gDsidepes = dledsidepes->text().trimmed();
    gDtinipes = mseDtinipes->text();
    gDtfimpes = mseDtfimpes->text();
}

void abrirPESQ(QWidget *parent)
{
    // The form lives on the stack for the modal run; on return its destructor also clears frmPESQ.
    TfrmPESQ form(parent);
    ui::execModal(form);
}

} // namespace murva::entomology
