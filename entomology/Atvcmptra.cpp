/*
 * Keeps the properties treated in the field, one row of QE701012 per treatment, bulletin and
 * sequence, with the address of a pending property in qe701013. The first half holds the SQL
 * writes, the second half the screen that feeds them. Control follows the focus: leaving the
 * bulletin field loads the bulletin, leaving the sequence field loads the property, and OK
 * validates, builds the value structs from the widgets and hands them to the writes. Whether the
 * address fields are enabled is state shared by validation and saving. After a successful OK,
 * other than a deletion, the bulletin goes to the shared globals before the fields are cleared.
 */
#include "entomology/Atvcmptra.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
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

// ------------------------------------------------------------ the writes

namespace {
const QString kSim = QStringLiteral("Sim");
const QString kNenhuma = QStringLiteral("Nenhuma");

// The bind names here must match the placeholders of kCondicaoImovel. QE701012 and qe701013 share
// these three key columns, so one map serves both tables.
QVariantMap chaveImovel(int tratamento, int boletim, int sequencia)
{
    return {{QStringLiteral("pnridetra"), tratamento},
            {QStringLiteral("pnrideatt"), boletim},
            {QStringLiteral("pnrideloc"), sequencia}};
}

// Starts with a space because it is appended directly to a table name or to the end of a SET list.
const QString kCondicaoImovel =
    QStringLiteral(" where nridetra = :pnridetra and nrideatt = :pnrideatt and nrideloc = :pnrideloc");
} // namespace

int AtividadeCampoTratamento::proximaSequencia(int tratamento, int boletim) const
{
    // Takes the highest sequence on record, so gaps are not refilled: with 1, 2 and 5 stored the
    // result is 6. A bulletin without properties gives a null scalar and starts at 1.
    const QVariant ultima = db::scalar(m_db,
                                       QStringLiteral("select nrideloc from QE701012 where nridetra = :pnridetra and "
                                                      "nrideatt = :pnrideatt order by nrideloc desc limit 1"),
                                       {{QStringLiteral("pnridetra"), tratamento},
                                        {QStringLiteral("pnrideatt"), boletim}});
    return ultima.isNull() ? 1 : ultima.toInt() + 1;
}

QVariantMap AtividadeCampoTratamento::le(int tratamento, int boletim, int sequencia) const
{
    db::Query q(m_db, QStringLiteral("select * from QE701012") + kCondicaoImovel);
    q.bind(chaveImovel(tratamento, boletim, sequencia)).exec();
    const QList<QVariantMap> rows = q.rows(1);
    // An empty map means that no row has this key; the screen tests isEmpty() to report an unknown
    // sequence.
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

QVariantMap AtividadeCampoTratamento::leEndereco(int tratamento, int boletim, int sequencia) const
{
    db::Query q(m_db, QStringLiteral("select * from qe701013") + kCondicaoImovel);
    q.bind(chaveImovel(tratamento, boletim, sequencia)).exec();
    const QList<QVariantMap> rows = q.rows(1);
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

// Brings the address row into line with the property's pendency. It runs inside the save of inclui
// and altera, after the property row is written. There are three outcomes: no pendency removes an
// address that is not marked 'S', a pendency without a typed address leaves the row alone, and a
// pendency with an address inserts or updates it.
void AtividadeCampoTratamento::gravaEndereco(const ImovelTratamento &i,
                                             const std::optional<EnderecoPendencia> &endereco) const
{
    QVariantMap v = chaveImovel(i.tratamento, i.boletim, i.sequencia);
    if (!endereco || i.pendencia.isEmpty()) {
        // Without a pendency the open address goes; a rescued one stays on record.
        if (i.pendencia.isEmpty())
            db::execute(m_db,
                        QStringLiteral("delete from qe701013") + kCondicaoImovel
                            + QStringLiteral(" and coalesce(tpsitent, '') <> 'S'"),
                        v);
        return;
    }
    v.insert(QStringLiteral("pnridelog"), endereco->logradouro);
    v.insert(QStringLiteral("pnrendent"), endereco->numero);
    v.insert(QStringLiteral("pdscoment"), endereco->complemento.left(15));
    // The stored row decides between insert and update, and its tpsitent decides whether the state
    // may be overwritten.
    const QVariantMap atual = leEndereco(i.tratamento, i.boletim, i.sequencia);
    if (atual.isEmpty()) {
        // The state is the first letter of the pendency code: "Rec" is stored as "R" and "Fec" as
        // "F".
        v.insert(QStringLiteral("ptpsitent"), i.pendencia.left(1));
        db::execute(m_db,
                    QStringLiteral("insert into qe701013 (nridetra,nrideatt,nrideloc,nridelog,nrendent,dscoment,"
                                   "tpsitent) values (:pnridetra,:pnrideatt,:pnrideloc,:pnridelog,:pnrendent,"
                                   ":pdscoment,:ptpsitent)"),
                    v);
    } else if (db::trimmed(atual.value(QStringLiteral("tpsitent"))) == QLatin1String("S")) {
        // A row already marked 'S' gets the new street, number and complement but keeps its mark.
        // Setting tpsitent here would turn a rescued address back into an open one.
        db::execute(m_db,
                    QStringLiteral("update QE701013 set nridelog = :pnridelog, nrendent = :pnrendent, "
                                   "dscoment = :pdscoment")
                        + kCondicaoImovel,
                    v);
    } else {
        v.insert(QStringLiteral("ptpsitent"), i.pendencia.left(1));
        db::execute(m_db,
                    QStringLiteral("update QE701013 set nridelog = :pnridelog, nrendent = :pnrendent, "
                                   "dscoment = :pdscoment, tpsitent = :ptpsitent")
                        + kCondicaoImovel,
                    v);
    }
}

namespace {
// Insert and update both bind this one map, so a column added to either statement needs its value
// here and its placeholder in both.
QVariantMap valoresImovel(const ImovelTratamento &i)
{
    QVariantMap v = chaveImovel(i.tratamento, i.boletim, i.sequencia);
    v.insert(QStringLiteral("pcdquactm"), i.quadra);
    v.insert(QStringLiteral("ptpuniloc"), i.tipo);
    v.insert(QStringLiteral("pqtlarloc"), i.larvicida);
    v.insert(QStringLiteral("pqtaduloc"), i.adulticida);
    v.insert(QStringLiteral("pcdpenloc"), i.pendencia);
    return v;
}
} // namespace

// Writes the property, its address, the completed block and the mark on the rescue's origin under
// one db::save, so the steps belong together. The optional arguments switch steps off: without
// concluido no block is recorded, and without origem no other address is touched.
void AtividadeCampoTratamento::inclui(const ImovelTratamento &i, const std::optional<EnderecoPendencia> &endereco,
                                      const std::optional<QuarteiraoConcluido::Chave> &concluido, const QDate &dia,
                                      const std::optional<OrigemResgate> &origem) const
{
    db::save(m_db, "AtividadeCampoTratamento::inclui", [&] {
        db::execute(m_db,
                    QStringLiteral("insert into QE701012 (nridetra,nrideatt,nrideloc,cdquactm,tpuniloc,qtlarloc,qtaduloc,"
                                   "cdpenloc) values (:pnridetra,:pnrideatt,:pnrideloc,:pcdquactm,:ptpuniloc,:pqtlarloc,"
                                   ":pqtaduloc,:pcdpenloc)"),
                    valoresImovel(i));
        gravaEndereco(i, endereco);
        if (concluido)
            QuarteiraoConcluido(m_db).conclui(*concluido, dia);
        // The origin is looked up under the new property's own treatment; only its bulletin and
        // sequence may differ. The mark 'S' set here is what gravaEndereco later checks before
        // deleting an address or changing its state.
        if (origem)
            db::execute(m_db, QStringLiteral("update QE701013 set tpsitent = 'S'") + kCondicaoImovel,
                        chaveImovel(i.tratamento, origem->boletim, origem->sequencia));
    });
}

// The key columns are used only in the condition, so a property cannot change its bulletin or
// sequence here. There is no origin argument: changing a property never marks another address as
// rescued.
void AtividadeCampoTratamento::altera(const ImovelTratamento &i, const std::optional<EnderecoPendencia> &endereco,
                                      const std::optional<QuarteiraoConcluido::Chave> &concluido,
                                      const QDate &dia) const
{
    db::save(m_db, "AtividadeCampoTratamento::altera", [&] {
        db::execute(m_db,
                    QStringLiteral("update QE701012 set cdquactm = :pcdquactm, tpuniloc = :ptpuniloc, "
                                   "qtlarloc = :pqtlarloc, qtaduloc = :pqtaduloc, cdpenloc = :pcdpenloc")
                        + kCondicaoImovel,
                    valoresImovel(i));
        gravaEndereco(i, endereco);
        if (concluido)
            QuarteiraoConcluido(m_db).conclui(*concluido, dia);
    });
}

void AtividadeCampoTratamento::exclui(int tratamento, int boletim, int sequencia, bool comEndereco) const
{
    db::save(m_db, "AtividadeCampoTratamento::exclui", [&] {
        const QVariantMap v = chaveImovel(tratamento, boletim, sequencia);
        // The address goes before the property it belongs to. This delete has no test on tpsitent,
        // so an address marked 'S' goes as well.
        if (comEndereco)
            db::execute(m_db, QStringLiteral("delete from qe701013") + kCondicaoImovel, v);
        db::execute(m_db, QStringLiteral("delete from QE701012") + kCondicaoImovel, v);
    });
}

// ------------------------------------------------------------ the screen

namespace {
shell::TfrmCadastroPadrao::Configuracao configuracaoAtvcmptra()
{
    shell::TfrmCadastroPadrao::Configuracao c;
    return c;
}

// Accepts surrounding spaces and a sign, as in " 12 " or "-5". Empty text, "1,5" and numbers
// beyond 64 bits are refused.
bool inteiro(const QString &texto)
{
    bool ok = false;
    texto.trimmed().toLongLong(&ok);
    return ok;
}

const QString kMsgGuardaDistrito = QStringLiteral(
    "Operação não Permitida para este Perfil de Usuário. Distrito Sanitário não é o de Entrada no Sistema.");
} // namespace

TfrmAtvcmptra::TfrmAtvcmptra(QWidget *parent, QSqlDatabase db, const QString &zsci)
    : TfrmAtividadeCampo(configuracaoAtvcmptra(),
                         {QStringLiteral("Número de Quarteirão não Informado."),
                          QStringLiteral("Atenção! Quarteirão Concluído. Excluir do arquivo de Concluídos?")},
                         parent, db)
{
    setObjectName(QStringLiteral("frmAtvcmptra"));
    setWindowTitle(QStringLiteral("QE701125   -   Atividade de Campo Tratamento"));
    // The latest form created takes over the global pointer; the destructor clears it only if it
    // still points to that same form.
    frmAtvcmptra = this;

    CabecalhoBoletim::Nomes nomes;
    nomes.numero = QStringLiteral("edtnrideatt");
    nomes.distrito = QStringLiteral("cbxNridedis");
    nomes.supervisor = QStringLiteral("edtCdsupatt");
    nomes.dsSupervisor = QStringLiteral("dleNmsupsan");
    nomes.dia = QStringLiteral("mseDtreaatt");
    layCampos->addWidget(criaGrupoTratamento(this));
    // The constructor's parameter db hides the member function of that name, hence this->db().
    layCampos->addWidget(criaGrupoBoletim(this, this->db().connectionName(), nomes, ListaAreas::AreasDoDistrito));
    for (QWidget *w : camposCabecalho())
        w->setEnabled(false);

    auto *g = new QGroupBox(QStringLiteral("Atividade de campo "), this);
    edtNrideloc = campoBoletim(QStringLiteral("edtNrideloc"), g);
    edtCdquactm = campoBoletim(QStringLiteral("edtCdquactm"), g);
    edtCdquactm->setMaxLength(6);
    // The order of these items is tied to the string of initials in mostraRegistro; a new or moved
    // item must be changed there too.
    cbbTpuniloc = listaBoletim(QStringLiteral("cbbTpuniloc"),
                        {QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("TB"), QStringLiteral("PE"),
                         QStringLiteral("Out"), QStringLiteral(".")},
                        g);
    edtQtLarLoc = campoBoletim(QStringLiteral("edtQtLarLoc"), g, 60);
    edtQtAduLoc = campoBoletim(QStringLiteral("edtQtAduLoc"), g, 60);
    // Index 0 means no pendency, and code across the screen tests currentIndex() > 0 for a pending
    // property. The first three letters of the other items are the stored codes, so rewording them
    // changes what is saved and recognised.
    cbxCdpenloc = listaBoletim(QStringLiteral("cbxCdpenloc"), {kNenhuma, QStringLiteral("Recusa"), QStringLiteral("Fechado")}, g);
    cbbConcluiu = listaBoletim(QStringLiteral("cbbConcluiu"), {kSim, QStringLiteral("Não")}, g);
    lblBolSeq = new QLabel(QStringLiteral("Bol./Seq. Origem:"), g);
    lblBolSeq->setObjectName(QStringLiteral("lblBolSeq"));
    edtBolResg = campoBoletim(QStringLiteral("edtBolResg"), g);
    edtSeqResg = campoBoletim(QStringLiteral("edtSeqResg"), g, 60);
    auto *origem = new QWidget(g);
    auto *lo = new QHBoxLayout(origem);
    lo->setContentsMargins(0, 0, 0, 0);
    lo->addWidget(edtBolResg);
    lo->addWidget(new QLabel(QStringLiteral("/"), origem));
    lo->addWidget(edtSeqResg);
    lo->addStretch();
    auto *quantidades = new QWidget(g);
    auto *lq = new QHBoxLayout(quantidades);
    lq->setContentsMargins(0, 0, 0, 0);
    lq->addWidget(new QLabel(QStringLiteral("Larvicida:"), quantidades));
    lq->addWidget(edtQtLarLoc);
    lq->addWidget(new QLabel(QStringLiteral("Adulticida:"), quantidades));
    lq->addWidget(edtQtAduLoc);
    lq->addStretch();
    auto *f = new QFormLayout(g);
    f->addRow(QStringLiteral("Seq.:"), edtNrideloc);
    f->addRow(QStringLiteral("Nº do Quarteirão:"), edtCdquactm);
    f->addRow(QStringLiteral("Tipo Unid. Inspec.:"), cbbTpuniloc);
    f->addRow(QStringLiteral("Qtd.:"), quantidades);
    f->addRow(QStringLiteral("Pendência:"), cbxCdpenloc);
    f->addRow(QStringLiteral("Concluiu Quateirão:"), cbbConcluiu);
    f->addRow(lblBolSeq, origem);
    layCampos->addWidget(g);

    layCampos->addWidget(m_endereco.cria(this, zsci, QStringLiteral("edtNrendent"), QStringLiteral("edtDscoment"),
                                         LookupLogradouro::PorBairro));
    // These members are aliases of the widgets that m_endereco has just created, so they can only
    // be set after cria().
    edtNridelog = m_endereco.logradouro;
    dleDsIdelog = m_endereco.dsLogradouro;
    edtNrendent = m_endereco.numero;
    edtDscoment = m_endereco.complemento;
    bitLograd = m_endereco.outro;
    dleDsIdelog->OnNotFound = [this](shell::TDBLookUpEdit *) {
        if (saidaIsenta())
            return;
        ui::dialogs().plain(QStringLiteral("Logradouro não cadastrado."), {}, this);
        dleDsIdelog->setFocus();
    };

    // Both quantities start at "0" rather than empty, because numeroExit refuses empty text and a
    // pendency is accepted only when both read exactly "0".
    for (QLineEdit *e : {edtQtLarLoc, edtQtAduLoc})
        e->setText(QStringLiteral("0"));
    for (QWidget *w : camposDesabilitados())
        w->setEnabled(false);
    // Comes after both passes that disable fields, since the bulletin number is where the entry
    // starts.
    edtNrideatt->setEnabled(true);
    // Must run after the layouts are built: adding the origin fields to their row gives them that
    // row's container as parent, and mostraResgate hides this parent.
    mostraResgate();

    navegacao({edtNrideatt, edtNrideloc, edtCdquactm, cbbTpuniloc, edtQtLarLoc, edtQtAduLoc, cbxCdpenloc,
               cbbConcluiu, edtBolResg, edtSeqResg, edtNridelog, edtNrendent, edtDscoment});
    aoSair(edtNrideatt, [this] { edtNrideattExit(); });
    aoSair(edtNrideloc, [this] { edtNridelocExit(); });
    aoSair(edtQtLarLoc, [this] { numeroExit(edtQtLarLoc); });
    aoSair(edtQtAduLoc, [this] { numeroExit(edtQtAduLoc); });
    aoSair(edtNrendent, [this] { numeroExit(edtNrendent); });
    aoSair(cbxCdpenloc, [this] { cbxCdpenlocExit(); });
    campos(edtNrideatt, edtCdquactm, cbbConcluiu);
    aoSair(edtBolResg, [this] { edtBolResgExit(); });
    aoSair(edtSeqResg, [this] { edtSeqResgExit(); });
    aoSair(edtNridelog, [this] {
        if (!saidaIsenta() && !edtNridelog->text().trimmed().isEmpty())
            dleDsIdelog->SearchByReturnField();
    });
    connect(bitLograd, &QPushButton::clicked, this, [this] { m_endereco.outroLogradouro(); });

    // OK runs this screen's own steps.
    disconnect(bitAtualizar, &QPushButton::clicked, this, &TfrmCadastroPadrao::bitAtualizarClick);
    // Without the disconnect above, one click would run both the inherited handler and okClick.
    connect(bitAtualizar, &QPushButton::clicked, this, &TfrmAtvcmptra::okClick);

    // The bulletin last handed on, shown as it was, without checks.
    if (!gBolNrideatt.isEmpty())
        mostraContexto();
}

TfrmAtvcmptra::~TfrmAtvcmptra()
{
    if (frmAtvcmptra == this)
        frmAtvcmptra = nullptr;
}

// Inserting leaves out the sequence, which the screen proposes itself. Changing offers the
// sequence and the data fields, while the other modes offer only the bulletin and the sequence
// that find the record.
QList<QWidget *> TfrmAtvcmptra::camposDoModo(QChar modo) const
{
    QList<QWidget *> campos{edtNrideatt};
    if (modo != QLatin1Char('i'))
        campos << edtNrideloc;
    if (modo == QLatin1Char('i') || modo == QLatin1Char('a'))
        campos << edtCdquactm << cbbTpuniloc << edtQtLarLoc << edtQtAduLoc << cbxCdpenloc << cbbConcluiu
               << edtBolResg << edtSeqResg;
    return campos;
}

QList<QWidget *> TfrmAtvcmptra::camposDesabilitados() const
{
    return {edtNrideloc, edtCdquactm, cbbTpuniloc, edtQtLarLoc, edtQtAduLoc, cbxCdpenloc, cbbConcluiu,
            edtBolResg, edtSeqResg};
}

// The sequence survives in Incluir because okClick has already put the next number there when it
// clears the screen. A block flagged as invalid is dropped even then, so that it isn't carried to
// the next property.
void TfrmAtvcmptra::limpaCampos()
{
    // In Incluir the proposed sequence and the block stay for the next property.
    if (ModoCadastro() != QLatin1Char('i'))
        limpa({edtNrideloc, edtCdquactm});
    else if (m_quarteiraoInvalido)
        edtCdquactm->clear();
    limpa({cbbTpuniloc, cbxCdpenloc, cbbConcluiu, edtBolResg, edtSeqResg});
    for (QLineEdit *e : {edtQtLarLoc, edtQtAduLoc})
        e->setText(QStringLiteral("0"));
    // Without a pendency chosen there is no address to type.
    m_endereco.limpa();
    m_endereco.habilita(false);
}

// Reads the treatment from the global gNridetra and not from the field on screen; okClick
// refreshes that global after a property was saved or shown.
int TfrmAtvcmptra::tratamento() const
{
    return static_cast<int>(converteInteiro(gNridetra));
}

// Built from what the screen shows at the moment of the call, so the bulletin's area and the block
// must already be displayed. An area that can't be read as a whole number counts as 0.
QuarteiraoConcluido::Chave TfrmAtvcmptra::chaveQuarteirao() const
{
    return {QuarteiraoConcluido::Tratamento, shell::ctx::nridetra(), distritoBoletim(),
            int(sys::readWholeNumber(edtNrideaab->text()).value_or(0)), edtCdquactm->text().trimmed()};
}

// The first test can only disable a quantity, in whatever mode. The second sets both fields either
// way, but only while inserting or changing: with TipoFocal the adulticide is closed and the
// larvicide open, and moving on to a bulletin of another type opens the closed one again.
void TfrmAtvcmptra::aplicaTipo()
{
    const QChar modo = ModoCadastro();
    const bool digita = modo == QLatin1Char('i') || modo == QLatin1Char('a');
    const int tipo = cbbTpidetra->currentIndex();
    if (tipo == TipoFocal)
        edtQtAduLoc->setEnabled(false);
    else if (tipo == TipoPerifocal)
        edtQtLarLoc->setEnabled(false);
    if (digita) {
        edtQtAduLoc->setEnabled(tipo != TipoFocal);
        edtQtLarLoc->setEnabled(tipo != TipoPerifocal);
    }
}

// The parent of edtBolResg is the row that also holds the "/" label, so hiding it removes the
// whole origin line and not just the two fields.
void TfrmAtvcmptra::mostraResgate()
{
    const bool resgate = cbbTpidetra->currentIndex() == TipoResgate;
    for (QWidget *w : {static_cast<QWidget *>(lblBolSeq), static_cast<QWidget *>(edtBolResg),
                       static_cast<QWidget *>(edtSeqResg), edtBolResg->parentWidget()})
        w->setVisible(resgate);
}

void TfrmAtvcmptra::proximaSequencia()
{
    int proxima = 1;
    // When the read fails the sequence field keeps its earlier content; the starting value 1 is
    // never shown in its place.
    if (executa([&] {
            proxima = AtividadeCampoTratamento(db()).proximaSequencia(tratamento(),
                                                                      converteInteiro(edtNrideatt->text()));
        }))
        edtNrideloc->setText(QString::number(proxima));
}

QVariantMap TfrmAtvcmptra::leBoletimAtividade(qint64 numero)
{
    return leBoletim(db(), numero);
}

void TfrmAtvcmptra::mostraBoletimAtividade(const QVariantMap &boletim)
{
    mostraBoletim(db(), boletim, QStringLiteral("*** Não Encontrada"));
}

// Nothing happens until the bulletin is accepted, because the treatment type shown with it decides
// which quantities are open and whether the origin line appears. Inserting then proposes a
// sequence and goes straight to the block; the other modes ask for the sequence.
void TfrmAtvcmptra::edtNrideattExit()
{
    if (saidaIsenta() || !boletimAceito())
        return;
    aplicaTipo();
    if (ModoCadastro() == QLatin1Char('i')) {
        proximaSequencia();
        edtCdquactm->setFocus();
    } else {
        edtNrideloc->setFocus();
    }
    mostraResgate();
}

// Loads the property of the typed sequence and prepares the screen for the current mode. Inserting
// skips it, since no record exists yet.
void TfrmAtvcmptra::edtNridelocExit()
{
    // Going back to the bulletin is exempt; otherwise an empty sequence would pull the focus back
    // and the bulletin could not be corrected.
    if (saidaIsenta() || ModoCadastro() == QLatin1Char('i') || QApplication::focusWidget() == edtNrideatt)
        return;
    const QString texto = edtNrideloc->text().trimmed();
    if (texto.isEmpty()) {
        edtNrideloc->setFocus();
        ui::dialogs().plain(QStringLiteral("Número de Ordem inválido."), {}, this);
        return;
    }
    aplicaTipo();
    qint64 numero = 0;
    if (!chaveInteira(texto, &numero)) {
        edtNrideloc->setFocus();
        return;
    }
    QVariantMap r;
    QVariantMap endereco;
    bool concluido = false;
    if (!executa([&] {
            r = leRegistro(numero);
            // Leaves only the lambda. The missing record is reported after executa, apart from a
            // failed read, which ends the method.
            if (r.isEmpty())
                return;
            // The record must be on screen first: chaveQuarteirao takes the block from its field,
            // and the next test takes the pendency from its list.
            mostraRegistro(r);
            concluido = QuarteiraoConcluido(db()).existe(chaveQuarteirao());
            if (cbxCdpenloc->currentIndex() > 0)
                endereco = AtividadeCampoTratamento(db()).leEndereco(tratamento(), converteInteiro(edtNrideatt->text()),
                                                                     static_cast<int>(numero));
        }))
        return;
    if (r.isEmpty()) {
        ui::dialogs().plain(QStringLiteral("Nº de Ordem não cadastrado."), {}, this);
        edtNrideloc->setFocus();
        return;
    }
    // Completion is not part of the property row; it is looked up among the completed blocks.
    // Index 0 is "Sim" and 1 is "Não".
    cbbConcluiu->setCurrentIndex(concluido ? 0 : 1);
    const QChar modo = ModoCadastro();
    // The address opens only for a pending property being changed.
    m_endereco.habilita(cbxCdpenloc->currentIndex() > 0 && modo == QLatin1Char('a'));
    if (cbxCdpenloc->currentIndex() > 0) {
        if (!endereco.isEmpty()) {
            edtNridelog->setText(db::trimmed(endereco.value(QStringLiteral("nridelog"))));
            edtDscoment->setText(db::trimmed(endereco.value(QStringLiteral("dscoment"))));
            edtNrendent->setText(db::trimmed(endereco.value(QStringLiteral("nrendent"))));
            dleDsIdelog->SearchByReturnField();
        }
    }
    marcaExibido();
    // Locks the sequence once its record is shown, so the key used by the later save or deletion
    // is the one that was loaded.
    edtNrideloc->setEnabled(false);
    if (modo == QLatin1Char('e') || modo == QLatin1Char('c')) {
        bitAtualizar->setFocus();
        edtNridetra->setEnabled(false);
        edtNrideatt->setEnabled(false);
    }
    // The position in the district list is compared with the first character of the entry
    // district: index 3 matches a code beginning with "3". A mismatch blocks changing and
    // deleting, except for the profile "SUP"; consulting stays possible.
    const bool outroDistrito = QString::number(cbxNridedis->currentIndex()) != gCodDistrito.trimmed().left(1);
    if ((modo == QLatin1Char('a') || modo == QLatin1Char('e')) && outroDistrito
        && gCdatisan_2.trimmed() != QLatin1String("SUP")) {
        for (QWidget *w : camposDesabilitados())
            w->setEnabled(false);
        bitAtualizar->setEnabled(false);
        ui::dialogs().plain(kMsgGuardaDistrito, {}, this);
    }
}

void TfrmAtvcmptra::numeroExit(QLineEdit *campo)
{
    if (saidaIsenta())
        return;
    // From the house number the user may go back to the pendency, the completion or the street
    // without a valid number. Otherwise a pendency chosen by mistake could not be undone until a
    // number was typed.
    if (campo == edtNrendent) {
        const QWidget *destino = QApplication::focusWidget();
        if (destino == cbxCdpenloc || destino == cbbConcluiu || destino == edtNridelog || destino == dleDsIdelog)
            return;
    }
    if (!inteiro(campo->text())) {
        ui::dialogs().plain(QStringLiteral("Valor Inválido. Somente Número."), {}, this);
        campo->setFocus();
    }
}

void TfrmAtvcmptra::cbxCdpenlocExit()
{
    // A pendency is asked for whatever the focus goes to, Cancelar and
    // Finalizar included; the quantities only when the mode goes on.
    if (cbxCdpenloc->currentIndex() < 0) {
        ui::dialogs().plain(QStringLiteral("Selecione uma opção para o campo \"Pendências\"."), {}, this);
        cbxCdpenloc->setFocus();
        return;
    }
    if (saidaIsenta())
        return;
    // Disabling the address has an effect beyond the display: ValidaCampos then stops requiring it
    // and endereco() returns nothing to save.
    if (cbxCdpenloc->currentIndex() == 0) {
        m_endereco.habilita(false);
        m_endereco.limpa();
        return;
    }
    // A pending property had nothing applied.
    if (edtQtLarLoc->text().trimmed() != QLatin1String("0")) {
        ui::dialogs().plain(QStringLiteral("Qdt. de Lárvicida Inválido"), {}, this);
        edtQtLarLoc->setFocus();
        return;
    }
    if (edtQtAduLoc->text().trimmed() != QLatin1String("0")) {
        ui::dialogs().plain(QStringLiteral("Qdt. de Adulticida Inválido"), {}, this);
        edtQtAduLoc->setFocus();
        return;
    }
    // Reached only with a pendency chosen and both quantities at "0". From here on the address is
    // required, because ValidaCampos checks the fields that are enabled.
    m_endereco.habilita(true);
}

void TfrmAtvcmptra::edtBolResgExit()
{
    if (saidaIsenta())
        return;
    if (edtBolResg->text().trimmed().isEmpty()) {
        ui::dialogs().plain(QStringLiteral("Número do Boletim de Origem Inválido"), {}, this);
        edtBolResg->setFocus();
    }
}

// Returns the origin only when both numbers can be read and qe701013 has an address under them in
// the current treatment. A wrong entry shows a message and returns to the origin bulletin; a
// failed read returns nothing without a further message here.
std::optional<OrigemResgate> TfrmAtvcmptra::origemVerificada()
{
    const auto recusaOrigem = [this](const QString &mensagem) -> std::optional<OrigemResgate> {
        ui::dialogs().plain(mensagem, {}, this);
        edtBolResg->setFocus();
        return std::nullopt;
    };
    const std::optional<qint64> lidoBoletim = sys::readWholeNumber(edtBolResg->text());
    const std::optional<qint64> lidaSequencia = sys::readWholeNumber(edtSeqResg->text());
    const int boletim = int(lidoBoletim.value_or(0));
    const int sequencia = int(lidaSequencia.value_or(0));
    // The zeros filled in above for unreadable text never reach the query, because this test looks
    // at the optionals themselves.
    if (!lidoBoletim || !lidaSequencia)
        return recusaOrigem(QStringLiteral("Número do Boletim ou Sequência de Origem Inválido."));
    QVariantMap endereco;
    if (!executa([&] { endereco = AtividadeCampoTratamento(db()).leEndereco(tratamento(), boletim, sequencia); }))
        return std::nullopt;
    if (endereco.isEmpty())
        return recusaOrigem(QStringLiteral("Número do Boletim ou Sequência de Origem não Cadastrado."));
    return OrigemResgate{boletim, sequencia};
}

void TfrmAtvcmptra::edtSeqResgExit()
{
    if (saidaIsenta())
        return;
    // The result is dropped on purpose of the exit event, which only warns early; incluiImovel
    // repeats the check and uses the pair it returns.
    origemVerificada();
}

// Stops at the first problem and passes its field to recusa, so the checks follow the order of the
// screen.
bool TfrmAtvcmptra::ValidaCampos()
{
    if (edtNrideatt->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Número do Boletim Inválido"), edtNrideatt);
    if (edtNrideloc->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Número do local Inválido"), edtNrideloc);
    if (edtCdquactm->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Número do Quarteirão não informado"), edtCdquactm);
    if (m_quarteiraoInvalido)
        return recusa(QStringLiteral("Nº do Quarteirão não Cadastrado"), edtCdquactm);
    if (cbbTpuniloc->currentIndex() < 0)
        return recusa(QStringLiteral("Tipo de Unidade de Inspeção Inválida"), cbbTpuniloc);
    // The three address checks apply only to enabled fields. A property without pendency has them
    // disabled and passes with an empty address.
    if (edtNridelog->isEnabled() && edtNridelog->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Código do Logradouro Inválido"), edtNridelog);
    if (dleDsIdelog->isEnabled() && dleDsIdelog->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Descrição do Logradouro Inválido"), dleDsIdelog);
    if (edtNrendent->isEnabled() && edtNrendent->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Número do Endereço não Informado"), edtNrendent);
    return true;
}

ImovelTratamento TfrmAtvcmptra::imovel() const
{
    // "Nenhuma" is stored as an empty pendency.
    const QString pendencia = cbxCdpenloc->currentIndex() > 0 ? cbxCdpenloc->currentText().left(3) : QString();
    // The values are matched to ImovelTratamento by position, so the order here must follow the
    // struct. Larvicide and adulticide are both integers, and swapping them would still compile.
    return {tratamento(),
            static_cast<int>(converteInteiro(edtNrideatt->text())),
            static_cast<int>(converteInteiro(edtNrideloc->text())),
            edtCdquactm->text().trimmed(),
            cbbTpuniloc->currentText(),
            static_cast<int>(converteInteiro(edtQtLarLoc->text())),
            static_cast<int>(converteInteiro(edtQtAduLoc->text())),
            pendencia};
}

// A disabled street field means there is no address to save. With a pendency set, gravaEndereco
// then leaves the stored address unchanged.
std::optional<EnderecoPendencia> TfrmAtvcmptra::endereco() const
{
    if (!edtNridelog->isEnabled())
        return std::nullopt;
    return EnderecoPendencia{converteInteiro(edtNridelog->text()), converteInteiro(edtNrendent->text()),
                             edtDscoment->text().trimmed()};
}

// Only "Sim" yields a key. "Não" and an empty choice both give nothing, so saving with them
// records no completion and does not reopen a completed block either.
std::optional<QuarteiraoConcluido::Chave> TfrmAtvcmptra::concluido() const
{
    if (cbbConcluiu->currentText() != kSim)
        return std::nullopt;
    return chaveQuarteirao();
}

QVariantMap TfrmAtvcmptra::leRegistro(qint64 chave)
{
    return AtividadeCampoTratamento(db()).le(tratamento(), converteInteiro(edtNrideatt->text()),
                                             static_cast<int>(chave));
}

void TfrmAtvcmptra::mostraRegistro(const QVariantMap &r)
{
    edtCdquactm->setText(db::trimmed(r.value(QStringLiteral("cdquactm"))));
    static const QString iniciais = QStringLiteral("RCTPO.");
    const QString tipo = db::trimmed(r.value(QStringLiteral("tpuniloc")));
    // The first letter gives the position in the list: "TB" finds T at 2 and "PE" finds P at 3. An
    // empty or unknown type gives -1, which leaves nothing selected and makes ValidaCampos ask for
    // it.
    cbbTpuniloc->setCurrentIndex(tipo.isEmpty() ? -1 : iniciais.indexOf(tipo.at(0).toUpper()));
    edtQtLarLoc->setText(db::trimmed(r.value(QStringLiteral("qtlarloc"))));
    edtQtAduLoc->setText(db::trimmed(r.value(QStringLiteral("qtaduloc"))));
    const QString pendencia = db::trimmed(r.value(QStringLiteral("cdpenloc")));
    cbxCdpenloc->setCurrentIndex(pendencia == QLatin1String("Rec")   ? 1
                                 : pendencia == QLatin1String("Fec") ? 2
                                                                     : 0);
}

qint64 TfrmAtvcmptra::insereRegistro()
{
    const ImovelTratamento i = imovel();
    // Inserts without an origin; a rescue goes through incluiImovel, which passes one.
    AtividadeCampoTratamento(db()).inclui(i, endereco(), concluido(), converteData(mseDtreaatt->text()));
    return i.sequencia;
}

// The key argument is unused because imovel() takes the full key from the fields, which is why
// alteraImovel can pass 0.
void TfrmAtvcmptra::alteraRegistro(qint64)
{
    AtividadeCampoTratamento(db()).altera(imovel(), endereco(), concluido(), converteData(mseDtreaatt->text()));
}

void TfrmAtvcmptra::excluiRegistro(qint64 chave)
{
    // The street code on screen decides whether the address row is deleted too. It is filled by
    // edtNridelocExit, so the address fields must not be cleared before this call.
    AtividadeCampoTratamento(db()).exclui(tratamento(), converteInteiro(edtNrideatt->text()), static_cast<int>(chave),
                                          !edtNridelog->text().trimmed().isEmpty());
}

bool TfrmAtvcmptra::incluiImovel()
{
    if (!ValidaCampos())
        return false;
    // A rescue line names a registered pendency before anything is written.
    std::optional<OrigemResgate> origem;
    if (cbbTpidetra->currentIndex() == TipoResgate) {
        origem = origemVerificada();
        if (!origem)
            return false;
    }
    if (!executa([&] {
            AtividadeCampoTratamento(db()).inclui(imovel(), endereco(), concluido(),
                                                  converteData(mseDtreaatt->text()), origem);
        }))
        return false;
    GuardaChave();
    edtCdquactm->setFocus();
    return true;
}

bool TfrmAtvcmptra::alteraImovel()
{
    // The write runs only after validation succeeds. If either fails, the buttons, the mode and
    // the typed values stay as they are for another try.
    if (!ValidaCampos() || !executa([&] { alteraRegistro(0); }))
        return false;
    bitAtualizar->setEnabled(false);
    bitCancelar->setEnabled(false);
    RestauraChave();
    habilita();
    edtNrideloc->setFocus();
    return true;
}

bool TfrmAtvcmptra::excluiImovel()
{
    qint64 sequencia = 0;
    if (!chaveInteira(edtNrideloc->text(), &sequencia) || !executa([&] { excluiRegistro(sequencia); }))
        return false;
    // The address is cleared only now, after excluiRegistro has read the street field.
    m_endereco.limpa();
    GuardaChave();
    habilita();
    edtNrideloc->setFocus();
    return true;
}

// Reads nothing: the record was already shown when the sequence field was left, so OK only
// prepares the screen for the next lookup.
void TfrmAtvcmptra::ConsultaRegistro()
{
    GuardaChave();
    habilita();
    edtNrideloc->setFocus();
}

// A failed insert, change or deletion returns at once, leaving the typed values on screen.
// Deletion also returns on success, after clearing, so a deleted property neither proposes a
// sequence nor passes its bulletin on.
void TfrmAtvcmptra::okClick()
{
    const QChar modo = ModoCadastro();
    switch (modo.unicode()) {
    case 'i':
        if (!incluiImovel())
            return;
        break;
    case 'a':
        if (!alteraImovel())
            return;
        break;
    case 'c':
        ConsultaRegistro();
        break;
    case 'e':
        if (excluiImovel())
            LimpaCampos();
        return;
    default:
        return;
    }
    // A block completed with this property (saved with it): the next
    // property starts a new block.
    lembraAposGravar((modo == QLatin1Char('i') || modo == QLatin1Char('a')) && cbbConcluiu->currentText() == kSim);
    // Runs after the insert so that the new row counts: having saved sequence 4 as the highest,
    // the screen proposes 5.
    if (modo == QLatin1Char('i'))
        proximaSequencia();
    // Only a property that was saved or shown hands its bulletin on.
    gNridetra = edtNridetra->text().trimmed();
    gDsidetra = edtDsidetra->text().trimmed();
    gravaContexto();
    gBolQuarteirao = edtCdquactm->text().trimmed();
    // Comes last because the completion choice, the treatment and the block are all read from the
    // fields in the lines above.
    LimpaCampos();
}

// The form lives on the stack for as long as execModal runs; its destructor then resets
// frmAtvcmptra, so the global pointer must not be kept past this call.
void abrirAtvcmptra(QWidget *parent)
{
    TfrmAtvcmptra form(parent);
    ui::execModal(form);
}

} // namespace murva::entomology
