/*
 * Edits the bulletins of the current treatment, stored in QE701011, on top of a standard register
 * form. The base form works with a mode, 'i' to insert, 'a' to change and 'e' to delete, and the
 * overrides here tell it which fields to open, how to check them and which SQL to run. In the
 * other two modes, leaving the number field loads the bulletin and locks the number. OK hands the
 * header to the shared context before it saves, and the field activity screen opens from its own
 * button. The treatment number comes from the context variable gNridetra, so a treatment must be
 * current beforehand.
 */
#include "entomology/IdentTrat.h"
#include "entomology/Atvcmptra.h"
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

namespace murva::entomology {

using shell::TDBLookUpEdit;

// Takes the first ten items of the bulletin list, indexes 0 to 9, and gives index 0 its own text.
// The rest keep their positions, so an index saved by the other screen selects the same district
// here. The source list must not be empty, because l[0] is written directly.
const QStringList &itensDistritoTratamento()
{
    static const QStringList itens = [] {
        QStringList l = itensDistritoBoletim().mid(0, 10);
        l[0] = QStringLiteral("0000 - NÍVEL CENTRAL NAVU");
        return l;
    }();
    return itens;
}

namespace {
shell::TfrmCadastroPadrao::Configuracao configuracaoIdentTrat()
{
    shell::TfrmCadastroPadrao::Configuracao c;
    c.anuncioNumero = QStringLiteral("Nº do Boletim: ");
    c.msgNaoCadastrado = QStringLiteral("Número do Boletim não cadastrado.");
    return c;
}
} // namespace

TfrmIdentTrat::TfrmIdentTrat(QWidget *parent, QSqlDatabase db) : TfrmCadastroPadrao(configuracaoIdentTrat(), parent, db)
{
    setObjectName(QStringLiteral("frmIdentTrat"));
    setWindowTitle(QStringLiteral("QE701120   -   Identificação do Tratamento"));
    frmIdentTrat = this;

    // These become the object names of widgets that are shared with other bulletin screens and
    // created by the two criaGrupo calls below. Those calls have to come before the code that
    // enables, connects or fills the fields.
    CabecalhoBoletim::Nomes nomes;
    nomes.numero = QStringLiteral("edtNrideatt");
    nomes.distrito = QStringLiteral("cbxNridedis");
    nomes.supervisor = QStringLiteral("edtCdsupatt");
    nomes.dsSupervisor = QStringLiteral("dleDssupatt");
    nomes.dia = QStringLiteral("mseDtreaatt");
    nomes.distritos = itensDistritoTratamento();
    QGroupBox *tratamento = criaGrupoTratamento(this);
    tratamento->setTitle(QStringLiteral("Tratamento"));
    layCampos->addWidget(tratamento);
    layCampos->addWidget(criaGrupoBoletim(this, this->db().connectionName(), nomes, ListaAreas::AreasDoDistrito));
    for (QWidget *w : camposDesabilitados())
        w->setEnabled(false);
    // The day is open from the start: it stays from bulletin to bulletin.
    mseDtreaatt->setEnabled(true);

    bitAtivCampo = new QPushButton(QStringLiteral("Ativ. Campo"), this);
    bitAtivCampo->setObjectName(QStringLiteral("bitAtivCampo"));
    bitAtivCampo->setEnabled(false);
    auto *linha = new QHBoxLayout;
    linha->addStretch();
    linha->addWidget(bitAtivCampo);
    layCampos->addLayout(linha);
    isentaSaida(bitAtivCampo);

    setCampoChave(edtNrideatt);
    aoSair(mseDtreaatt, [this] { mseDtreaattExit(); });
    aoSair(edtNrideaab, [this] { codigoExit(edtNrideaab, dleDsideaab); });
    aoSair(edtCdauxsan, [this] { codigoExit(edtCdauxsan, dleDsauxsan); });
    aoSair(edtCdsupatt, [this] { codigoExit(edtCdsupatt, dleDssupatt); });

    // The base has already connected this button to its own slot. Without the disconnect one click
    // would run both that slot and okClick.
    disconnect(bitAtualizar, &QPushButton::clicked, this, &TfrmCadastroPadrao::bitAtualizarClick);
    connect(bitAtualizar, &QPushButton::clicked, this, &TfrmIdentTrat::okClick);
    connect(bitAtivCampo, &QPushButton::clicked, this, &TfrmIdentTrat::bitAtivCampoClick);

    selecionaDistritoDoContexto();
}

TfrmIdentTrat::~TfrmIdentTrat()
{
    if (frmIdentTrat == this)
        frmIdentTrat = nullptr;
}

// The comparison ignores surrounding blanks but not case. The answer decides whether the district
// can be changed in camposDoModo.
bool TfrmIdentTrat::supervisor() const
{
    return gCdatisan_2.trimmed() == QLatin1String("SUP");
}

void TfrmIdentTrat::selecionaDistritoDoContexto()
{
    // Index 10 (a survey bulletin of another municipality saved last) has no
    // item here: the list then shows none.
    cbxNridedis->setCurrentIndex(gIdxDistrito >= 0 && gIdxDistrito < cbxNridedis->count() ? gIdxDistrito : -1);
}

// Inserting and changing open the data fields, with the district added for a supervisor alone.
// Changing also opens the number, which is needed to find the bulletin; deleting opens nothing but
// the number.
QList<QWidget *> TfrmIdentTrat::camposDoModo(QChar modo) const
{
    const QList<QWidget *> dados{edtNrideaab, dleDsideaab, edtCdauxsan, dleDsauxsan, edtNridetur,
                                 edtCdsupatt, dleDssupatt, mseDtreaatt};
    QList<QWidget *> campos;
    if (modo == QLatin1Char('i') || modo == QLatin1Char('a')) {
        campos << cbbTpidetra;
        if (supervisor())
            campos << cbxNridedis;
        campos << dados;
        if (modo == QLatin1Char('a'))
            campos << edtNrideatt;
        return campos;
    }
    return {edtNrideatt};
}

QWidget *TfrmIdentTrat::focoDoModo(QChar modo) const
{
    return modo == QLatin1Char('i') ? static_cast<QWidget *>(cbbTpidetra) : edtNrideatt;
}

QList<QWidget *> TfrmIdentTrat::camposDesabilitados() const
{
    return QList<QWidget *>{edtNrideatt} + camposCabecalho();
}

// The treatment's number and description are filled again from the context rather than emptied,
// because the next bulletin belongs to the same treatment.
void TfrmIdentTrat::limpaCampos()
{
    // The day stays for the next bulletin.
    limpa({edtNrideatt, cbbTpidetra, edtNrideaab, dleDsideaab, edtCdauxsan, dleDsauxsan, edtNridetur, edtCdsupatt,
           dleDssupatt, edtNridesep, edtDsidesep});
    edtNridetra->setText(gNridetra);
    edtDsidetra->setText(gDsidetra);
    selecionaDistritoDoContexto();
}

void TfrmIdentTrat::campoChaveExit()
{
    // Nothing is looked up when the exit is exempt, when no mode is active, or while inserting,
    // where the number is assigned by insereRegistro.
    if (saidaIsenta() || ModoCadastro() == QLatin1Char('i') || ModoCadastro().isNull())
        return;
    const QString texto = edtNrideatt->text().trimmed();
    if (texto.isEmpty()) {
        edtNrideatt->setFocus();
        ui::dialogs().plain(QStringLiteral("Número do Boletim inválido."), {}, this);
        return;
    }
    qint64 numero = 0;
    if (!chaveInteira(texto, &numero)) {
        edtNrideatt->setFocus();
        return;
    }
    // An empty map means that no such bulletin exists, whereas a failed read makes executa return
    // false and ends the exit before that test.
    QVariantMap boletim;
    if (!executa([&] { boletim = leBoletim(db(), numero); }))
        return;
    if (boletim.isEmpty()) {
        ui::dialogs().plain(configuracao().msgNaoCadastrado, {}, this);
        edtNrideatt->setFocus();
        return;
    }
    if (!executa([&] { mostraRegistro(boletim); }))
        return;
    marcaExibido();
    // The number is locked once its record is on screen, so that the change or deletion that
    // follows cannot be aimed at a different bulletin from the one shown.
    edtNrideatt->setEnabled(false);
    const QChar modo = ModoCadastro();
    if (modo == QLatin1Char('a'))
        cbbTpidetra->setFocus();
    else
        bitAtualizar->setFocus();
    // The check comes after the display because the district is known from the record that was
    // read. It disables the fields and the OK button that the lines above had left open, and moves
    // the focus to Cancelar.
    if (!boletimDoUsuario(boletim.value(QStringLiteral("nridedis")).toInt())) {
        // The bulletin stays visible; only Cancelar or Finalizar lead on.
        for (QWidget *w : camposDesabilitados())
            w->setEnabled(false);
        ui::dialogs().plain(QStringLiteral("Operação não Permitida para este Perfil de Usuário. Distrito "
                                                 "Sanitário não é o de entrada no Sistema."),
                                  {}, this);
        bitAtualizar->setEnabled(false);
        bitAtivCampo->setEnabled(false);
        bitCancelar->setFocus();
    }
}

// An empty code is left alone here; ValidaCampos refuses it when the bulletin is saved.
void TfrmIdentTrat::codigoExit(QLineEdit *codigo, TDBLookUpEdit *lookup)
{
    if (saidaIsenta() || codigo->text().trimmed().isEmpty())
        return;
    lookup->SearchByReturnField();
}

// The day is checked against the start and end of the current treatment, held in gDtinitra and
// gDtfintra. The three texts cover an invalid date, a date outside that interval and a date
// without a registered epidemiological week.
void TfrmIdentTrat::mseDtreaattExit()
{
    if (saidaIsenta())
        return;
    m_cabecalho.verificaDia(db(), gDtinitra, gDtfintra,
                            {QStringLiteral("Data inválida."), QStringLiteral("Data fora do intervalo de data do Tratamento."),
                             QStringLiteral("Semana Epidemiológica não cadastrada para data informada.")},
                            this);
}

// Stops at the first field refused, so the user sees one message at a time. For the area, the
// assistant and the supervisor both the code and its description must be filled, so a code left
// without a description is refused.
bool TfrmIdentTrat::ValidaCampos()
{
    if (cbbTpidetra->currentIndex() < 0)
        return recusa(QStringLiteral("Tipo de Tratamento não informado."), cbbTpidetra);
    if (cbxNridedis->currentIndex() < 0)
        return recusa(QStringLiteral("Distrito Sanitário não informado."), cbxNridedis);
    if (edtNrideaab->text().trimmed().isEmpty() || dleDsideaab->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Número da Área de Abrangência inválido."), edtNrideaab);
    if (edtCdauxsan->text().trimmed().isEmpty() || dleDsauxsan->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Código do Auxiliar Sanitário inválido."), edtCdauxsan);
    if (edtNridetur->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Código da Turma não informado."), edtNridetur);
    // A team of 255 passes and 256 is refused.
    if (sys::readWholeNumber(edtNridetur->text()).value_or(0) >= 256)
        return recusa(QStringLiteral("Número máximo a ser informado para Turma é 255."), edtNridetur);
    if (edtCdsupatt->text().trimmed().isEmpty() || dleDssupatt->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Código do Supervisor inválido."), edtCdsupatt);
    return true;
}

QVariantMap TfrmIdentTrat::leRegistro(qint64 chave)
{
    return leBoletim(db(), chave);
}

void TfrmIdentTrat::mostraRegistro(const QVariantMap &registro)
{
    mostraBoletim(db(), registro);
}

// The keys are the placeholder names of the insert and the update, so a renamed one must change in
// both statements. The bulletin number is absent because it is not known yet on an insert;
// insereRegistro and alteraRegistro each add it.
QVariantMap TfrmIdentTrat::valores() const
{
    return {{QStringLiteral("pnridetra"), converteInteiro(gNridetra)},
            {QStringLiteral("pnridedis"), distritoBoletim()},
            {QStringLiteral("ptpidetra"), codigoTipoTratamento(cbbTpidetra->currentIndex())},
            {QStringLiteral("pnrideaab"), converteInteiro(edtNrideaab->text())},
            {QStringLiteral("pcdauxsan"), converteInteiro(edtCdauxsan->text())},
            {QStringLiteral("pnridetur"), converteInteiro(edtNridetur->text())},
            {QStringLiteral("pcdsupatt"), converteInteiro(edtCdsupatt->text())},
            {QStringLiteral("pnridesep"), converteInteiro(edtNridesep->text())},
            {QStringLiteral("pdtreaatt"), converteData(mseDtreaatt->text()).startOfDay()},
            {QStringLiteral("pcddigatt"), shell::ctx::cdauxsan()}};
}

// ProximoNumero supplies the number and calls the function that inserts the row with it. The
// condition limits the numbering to the current treatment, so two treatments may both have a
// bulletin 1 and the key is the pair of numbers.
qint64 TfrmIdentTrat::insereRegistro()
{
    QVariantMap v = valores();
    // This is a piece of SQL in the dialect of the connection, so it is joined into the statement;
    // bound as a value it would be stored as plain text.
    const QString agora = db::Dialect::of(db()).now();
    return ProximoNumero(
        QStringLiteral("QE701011"), QStringLiteral("nrideatt"), LeituraChave::Maximo,
        [&](qint64 numero) {
            v.insert(QStringLiteral("pnrideatt"), numero);
            db::execute(db(),
                        QStringLiteral("insert into QE701011 (nridetra,nrideatt,nridedis,tpidetra,"
                                       "nrideaab,cdauxsan,nridetur,cdsupatt,nridesep,dtreaatt,cddigatt,dtdigatt) "
                                       "values (:pnridetra,:pnrideatt,:pnridedis,:ptpidetra,"
                                       ":pnrideaab,:pcdauxsan,:pnridetur,:pcdsupatt,:pnridesep,:pdtreaatt,:pcddigatt,")
                            + agora + QLatin1Char(')'),
                        v);
            // Set after the insert has returned, so a statement that throws leaves the previous
            // bulletin number in the context.
            gBolNrideatt = QString::number(numero);
        },
        QStringLiteral("nridetra = :pnridetra"), {{QStringLiteral("pnridetra"), v.value(QStringLiteral("pnridetra"))}});
}

// Both numbers are in the condition, because the bulletin number alone would also change bulletins
// of other treatments. The entry time dtdigatt is not updated and keeps its value from the insert,
// while cddigatt takes the code of the current user.
void TfrmIdentTrat::alteraRegistro(qint64 chave)
{
    QVariantMap v = valores();
    v.insert(QStringLiteral("pnrideatt"), chave);
    db::execute(db(),
                QStringLiteral("update QE701011 set nridedis = :pnridedis, tpidetra = :ptpidetra, "
                               "nrideaab = :pnrideaab, cdauxsan = :pcdauxsan, nridetur = :pnridetur, "
                               "cdsupatt = :pcdsupatt, nridesep = :pnridesep, dtreaatt = :pdtreaatt, "
                               "cddigatt = :pcddigatt where nridetra = :pnridetra and nrideatt = :pnrideatt"),
                v);
}

void TfrmIdentTrat::excluiRegistro(qint64 chave)
{
    // The bulletin's properties, pendency addresses and completed blocks are
    // left as they are.
    db::execute(db(), QStringLiteral("delete from QE701011 where nridetra = :pnridetra and nrideatt = :pnrideatt"),
                {{QStringLiteral("pnridetra"), converteInteiro(gNridetra)}, {QStringLiteral("pnrideatt"), chave}});
}

void TfrmIdentTrat::okClick()
{
    // The mode is read once, before the action, so the choice below does not depend on what the
    // save does to it. A deletion skips gravaContexto, which keeps a bulletin about to disappear
    // from becoming the current one.
    const QChar modo = ModoCadastro();
    // The context takes the screen before the checks: a refused save has
    // handed its header on all the same.
    if (modo != QLatin1Char('e'))
        gravaContexto();
    bitAtivCampo->setEnabled(true);
    switch (modo.unicode()) {
    case 'a':
        AlteraRegistro();
        break;
    case 'e':
        ExcluiRegistro();
        break;
    case 'i':
        IncluiRegistro();
        break;
    default:
        break;
    }
}

// The base does not know the Ativ. Campo button, so it is disabled here and in bitFinalizarClick;
// otherwise it would stay enabled from an earlier OK with no bulletin in work.
void TfrmIdentTrat::bitCancelarClick()
{
    TfrmCadastroPadrao::bitCancelarClick();
    bitAtivCampo->setEnabled(false);
}

void TfrmIdentTrat::bitFinalizarClick()
{
    TfrmCadastroPadrao::bitFinalizarClick();
    bitAtivCampo->setEnabled(false);
}

void TfrmIdentTrat::bitAtivCampoClick()
{
    abrirAtvcmptra(this);
}

// The form lives on the stack for the length of the modal run, and its destructor resets
// frmIdentTrat, so that pointer must not be kept beyond this call.
void abrirIdentTrat(QWidget *parent)
{
    TfrmIdentTrat form(parent);
    ui::execModal(form);
}

} // namespace murva::entomology
