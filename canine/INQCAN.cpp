#include "canine/INQCAN.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/Context.h"
#include "shell/LookupEdit.h"
#include "shell/ShellHooks.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace murva::canine {

using shell::TDBLookUpEdit;

const QStringList &tiposEndemia()
{
    static const QStringList tipos{QStringLiteral("LV"), QStringLiteral("LTA")};
    return tipos;
}

const QStringList &categoriasInquerito()
{
    static const QStringList categorias{QStringLiteral("Amostral"), QStringLiteral("Censitário"),
                                        QStringLiteral("Denúncia"), QStringLiteral("Raio Humano")};
    return categorias;
}

namespace {
shell::TfrmCadastroPadrao::Configuracao configuracaoINQCAN()
{
    shell::TfrmCadastroPadrao::Configuracao c;
    c.mostraNumero = false;
    c.msgNaoCadastrado = QStringLiteral("Número do Inquérito Canino não cadastrado.");
    return c;
}

QComboBox *comboLivre(const QString &nome, const QStringList &itens, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(nome);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(itens);
    c->setCurrentIndex(-1);
    c->setEnabled(false);
    return c;
}

QDateEdit *campoData(const QString &nome, QWidget *parent)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(nome);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}
} // namespace

TfrmINQCAN::TfrmINQCAN(QWidget *parent, QSqlDatabase db) : TfrmCadastroPadrao(configuracaoINQCAN(), parent, db)
{
    setObjectName(QStringLiteral("frmINQCAN"));
    setWindowTitle(QStringLiteral("QE701054   -   Inquérito Canino"));
    frmINQCAN = this;

    grbInquerito = new QGroupBox(QStringLiteral("Inquérito Canino"), this);
    grbInquerito->setObjectName(QStringLiteral("grbInquerito"));
    edtNum_Idto_Inqr_Cani = new QLineEdit(grbInquerito);
    edtNum_Idto_Inqr_Cani->setObjectName(QStringLiteral("edtNum_Idto_Inqr_Cani"));
    edtNum_Idto_Inqr_Cani->setEnabled(false);
    edtNum_Idto_Inqr_Cani->setFocusPolicy(Qt::ClickFocus);
    edtNum_Idto_Inqr_Cani->setMaximumWidth(80);
    dleDes_Inqr_Cani = new TDBLookUpEdit(grbInquerito);
    dleDes_Inqr_Cani->setObjectName(QStringLiteral("dleDes_Inqr_Cani"));
    dleDes_Inqr_Cani->setMaxLength(40);
    dleDes_Inqr_Cani->setMinimumWidth(320);
    dleDes_Inqr_Cani->setEnabled(false);
    ui::makeUpperCase(dleDes_Inqr_Cani);
    auto *fi = new QFormLayout(grbInquerito);
    fi->addRow(QStringLiteral("Nº:"), edtNum_Idto_Inqr_Cani);
    fi->addRow(QStringLiteral("Descrição:"), dleDes_Inqr_Cani);

    auto *tipos = new QWidget(this);
    cbbTip_Endm = comboLivre(QStringLiteral("cbbTip_Endm"), tiposEndemia(), tipos);
    cbbTip_Catg = comboLivre(QStringLiteral("cbbTip_Catg"), categoriasInquerito(), tipos);
    cbbTip_Catg->setEditText(QStringLiteral("Geral"));
    auto *ft = new QFormLayout(tipos);
    ft->setContentsMargins(0, 0, 0, 0);
    ft->addRow(QStringLiteral("Tipo da Endemia:"), cbbTip_Endm);
    ft->addRow(QStringLiteral("Categoria:"), cbbTip_Catg);

    grbPeriodo = new QGroupBox(QStringLiteral("Período"), this);
    grbPeriodo->setObjectName(QStringLiteral("grbPeriodo"));
    mseDat_Inic_Inqr_Cani = campoData(QStringLiteral("mseDat_Inic_Inqr_Cani"), grbPeriodo);
    mseDat_Fim_Inqr_Cani = campoData(QStringLiteral("mseDat_Fim_Inqr_Cani"), grbPeriodo);
    auto *fp = new QFormLayout(grbPeriodo);
    fp->addRow(QStringLiteral("Início:"), mseDat_Inic_Inqr_Cani);
    fp->addRow(QStringLiteral("Final:"), mseDat_Fim_Inqr_Cani);

    layCampos->addWidget(grbInquerito);
    layCampos->addWidget(tipos);
    layCampos->addWidget(grbPeriodo);

    setCampoChave(edtNum_Idto_Inqr_Cani);
    setCampoDescricao(dleDes_Inqr_Cani);
    navegacao({edtNum_Idto_Inqr_Cani, cbbTip_Endm, cbbTip_Catg});

    // The description finds surveys by any part of the text; a pick fills
    // the survey without locking its number.
    dleDes_Inqr_Cani->setDataBaseName(this->db().connectionName());
    dleDes_Inqr_Cani->setTableName(QStringLiteral("dbo.qe701040"));
    dleDes_Inqr_Cani->setLookUpField(QStringLiteral("descinca"));
    dleDes_Inqr_Cani->setListFields({QStringLiteral("descinca"), QStringLiteral("numinca"),
                                     QStringLiteral("tipoinca"), QStringLiteral("catinca"),
                                     QStringLiteral("dtinicioinca"), QStringLiteral("dtfiminca")});
    dleDes_Inqr_Cani->setReturnField(QStringLiteral("descinca"));
    dleDes_Inqr_Cani->setSortField(QStringLiteral("numinca"));
    dleDes_Inqr_Cani->FilterOption = TDBLookUpEdit::foBetween;
    dleDes_Inqr_Cani->Mode = TDBLookUpEdit::mdSearchOnEnterKey;
    dleDes_Inqr_Cani->GridOptions = TDBLookUpEdit::goRowSelect;
    dleDes_Inqr_Cani->LookUpWindowWidth = 400;
    dleDes_Inqr_Cani->LookUpWindowHeight = 105;
    dleDes_Inqr_Cani->OnSelect = [this](TDBLookUpEdit *e, const QString &, QString &, QString &) {
        shell::LookupQuery &q = e->lookUpQuery();
        QVariantMap r;
        for (const QString &c : {QStringLiteral("numinca"), QStringLiteral("tipoinca"), QStringLiteral("catinca"),
                                 QStringLiteral("dtinicioinca"), QStringLiteral("dtfiminca")})
            r.insert(c, q.value(c));
        edtNum_Idto_Inqr_Cani->setText(r.value(QStringLiteral("numinca")).toString());
        mostraRegistro(r);
        marcaExibido();
    };
}

TfrmINQCAN::~TfrmINQCAN()
{
    if (frmINQCAN == this)
        frmINQCAN = nullptr;
}

void TfrmINQCAN::showEvent(QShowEvent *event)
{
    TfrmCadastroPadrao::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        mseDat_Inic_Inqr_Cani->setDate(QDate::currentDate());
        mseDat_Fim_Inqr_Cani->setDate(QDate::currentDate());
    }
}

QList<QWidget *> TfrmINQCAN::camposDoModo(QChar modo) const
{
    switch (modo.unicode()) {
    case 'i':
        return {dleDes_Inqr_Cani, cbbTip_Endm, cbbTip_Catg, mseDat_Inic_Inqr_Cani, mseDat_Fim_Inqr_Cani};
    case 'a':
        return {edtNum_Idto_Inqr_Cani, dleDes_Inqr_Cani, cbbTip_Endm, cbbTip_Catg, mseDat_Inic_Inqr_Cani,
                mseDat_Fim_Inqr_Cani};
    default:
        return {edtNum_Idto_Inqr_Cani, dleDes_Inqr_Cani};
    }
}

void TfrmINQCAN::limpaCampos()
{
    limpa({edtNum_Idto_Inqr_Cani, dleDes_Inqr_Cani, cbbTip_Endm, cbbTip_Catg});
}

bool TfrmINQCAN::ValidaCampos()
{
    const auto recusa = [this](const QString &mensagem, QWidget *foco) {
        ui::dialogs().information(mensagem, {}, this);
        foco->setFocus();
        return false;
    };
    if (dleDes_Inqr_Cani->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Descrição de Inquérito Canino Inválida."), dleDes_Inqr_Cani);
    if (cbbTip_Endm->currentText().trimmed().isEmpty())
        return recusa(QStringLiteral("Tipo de Endemia inválido."), cbbTip_Endm);
    if (cbbTip_Catg->currentText().trimmed().isEmpty())
        return recusa(QStringLiteral("Tipo de Categoria inválido."), cbbTip_Catg);
    if (mseDat_Fim_Inqr_Cani->date() < mseDat_Inic_Inqr_Cani->date())
        return recusa(QStringLiteral("Período Inválido: data de início maior do que data de fim."),
                      mseDat_Inic_Inqr_Cani);
    return true;
}

QVariantMap TfrmINQCAN::leRegistro(qint64 chave)
{
    db::Query q(db(), QStringLiteral("select * from QE701040 where numinca = :pNumIdtoInqr"));
    q.bind(QStringLiteral("pNumIdtoInqr"), chave).exec();
    const QList<QVariantMap> rows = q.rows();
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

void TfrmINQCAN::mostraRegistro(const QVariantMap &r)
{
    if (r.contains(QStringLiteral("descinca")))
        dleDes_Inqr_Cani->setText(db::trimmed(r.value(QStringLiteral("descinca"))));
    cbbTip_Endm->setCurrentIndex(-1);
    cbbTip_Endm->setEditText(db::trimmed(r.value(QStringLiteral("tipoinca"))));
    cbbTip_Catg->setCurrentIndex(-1);
    cbbTip_Catg->setEditText(db::trimmed(r.value(QStringLiteral("catinca"))));
    mseDat_Inic_Inqr_Cani->setDate(db::toDate(r.value(QStringLiteral("dtinicioinca"))));
    mseDat_Fim_Inqr_Cani->setDate(db::toDate(r.value(QStringLiteral("dtfiminca"))));
}

QVariantMap TfrmINQCAN::valores() const
{
    const QDate inicio = mseDat_Inic_Inqr_Cani->date();
    return {{QStringLiteral("pDesInqrCani"), dleDes_Inqr_Cani->text().trimmed()},
            {QStringLiteral("pTipEndm"), cbbTip_Endm->currentText().trimmed()},
            {QStringLiteral("pTipCatg"), cbbTip_Catg->currentText().trimmed()},
            {QStringLiteral("pDatInicInqr"), inicio.startOfDay()},
            {QStringLiteral("pDatFimInqr"), mseDat_Fim_Inqr_Cani->date().startOfDay()}};
}

qint64 TfrmINQCAN::insereRegistro()
{
    QVariantMap v = valores();
    // The quota screens, reports and module selection read the reference
    // year: a new survey takes the year it starts in.
    v.insert(QStringLiteral("pAnoReferencia"), QString::number(mseDat_Inic_Inqr_Cani->date().year()));
    return ProximoNumero(QStringLiteral("QE701040"), QStringLiteral("numinca"), LeituraChave::UltimaLinha,
                         [&](qint64 numero) {
                             v.insert(QStringLiteral("pNumIdtoInqr"), numero);
                             db::execute(db(),
                                         QStringLiteral("insert into QE701040 (numinca,descinca,tipoinca,catinca,"
                                                        "dtinicioinca,dtfiminca,AnoReferencia) values "
                                                        "(:pNumIdtoInqr,:pDesInqrCani,:pTipEndm,:pTipCatg,"
                                                        ":pDatInicInqr,:pDatFimInqr,:pAnoReferencia)"),
                                         v);
                         });
}

void TfrmINQCAN::alteraRegistro(qint64 chave)
{
    QVariantMap v = valores();
    v.insert(QStringLiteral("pNumIdtoInqr"), chave);
    db::execute(db(),
                QStringLiteral("update QE701040 set descinca=:pDesInqrCani,tipoinca=:pTipEndm,catinca=:pTipCatg,"
                               "dtinicioinca=:pDatInicInqr,dtfiminca=:pDatFimInqr where numinca=:pNumIdtoInqr"),
                v);
}

bool TfrmINQCAN::exclusaoPermitida(qint64 chave)
{
    // Bulletins, samples, quotas and collars hang under the survey number:
    // a survey in use is kept.
    const QVariant usados = db::scalar(db(), QStringLiteral("select count(*) from qe701041 where numinca = :n"),
                                       {{QStringLiteral("n"), chave}});
    if (usados.toLongLong() == 0)
        return true;
    ui::dialogs().information(QStringLiteral("Inquérito Canino com boletins cadastrados não pode ser excluído."),
                              {}, this);
    return false;
}

void TfrmINQCAN::excluiRegistro(qint64 chave)
{
    db::execute(db(), QStringLiteral("delete from QE701040 where numinca = :pNumIdtoInqr"),
                {{QStringLiteral("pNumIdtoInqr"), chave}});
}

void TfrmINQCAN::tornaCorrente(const QString &chave)
{
    gNumIdtoInqrCani = chave;
    gDesInqrCani = dleDes_Inqr_Cani->text().trimmed();
    gDatInicInqr = sys::formatDate(mseDat_Inic_Inqr_Cani->date());
    gDatFimInqr = sys::formatDate(mseDat_Fim_Inqr_Cani->date());
}

void abrirINQCAN(QWidget *parent)
{
    TfrmINQCAN form(parent);
    ui::execModal(form);
}

} // namespace murva::canine
