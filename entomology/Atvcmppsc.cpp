/*
 * Records the properties visited in a survey, one row of QE701003 per survey, bulletin and
 * sequence number, and updates the completed state of their blocks along with them.
 * AtividadeCampoPesquisa does the writes and TfrmAtvcmppsc is the screen over it. Leaving the
 * bulletin field loads the header; then a new number is proposed, or an existing one is typed and
 * its row shown. OK validates, saves, remembers bulletin and block, and clears for the next
 * property. The bulletin has to be accepted before a number means anything, as the number counts
 * within it.
 */
#include "entomology/Atvcmppsc.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/LookupEdit.h"
#include "territory/FormataQuadra.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace murva::entomology {

// ------------------------------------------------------------ the writes

namespace {
// Both the choice in the lists and the text stored in tpexiamo. With another text here, rows
// already stored with "Sim" would be shown as "Não".
const QString kSim = QStringLiteral("Sim");

// The three bound values that identify a property. The statements below must use these placeholder
// names, and grava adds its own values to the same map.
QVariantMap chaveImovel(int pesquisa, int boletim, int sequencia)
{
    return {{QStringLiteral("pnridepes"), pesquisa},
            {QStringLiteral("pnrideati"), boletim},
            {QStringLiteral("pnrideamo"), sequencia}};
}
} // namespace

// One more than the highest number in the bulletin: 1, 2 and 5 give 6, so gaps are not filled, and
// a bulletin without properties starts at 1. Nothing is reserved until the insert.
int AtividadeCampoPesquisa::proximaSequencia(int pesquisa, int boletim) const
{
    const QVariant ultima = db::scalar(m_db,
                                       QStringLiteral("select nrideamo from QE701003 where nridepes = :pnridepes and "
                                                      "nrideati = :pnrideati order by nrideamo desc limit 1"),
                                       {{QStringLiteral("pnridepes"), pesquisa}, {QStringLiteral("pnrideati"), boletim}});
    return ultima.isNull() ? 1 : ultima.toInt() + 1;
}

// An empty map means that there is no such property; edtNrideamoExit relies on that to report an
// unregistered number.
QVariantMap AtividadeCampoPesquisa::le(int pesquisa, int boletim, int sequencia) const
{
    db::Query q(m_db, QStringLiteral("select * from QE701003 where nridepes = :pnridepes and "
                                     "nrideati = :pnrideati and nrideamo = :pnrideamo"));
    q.bind(chaveImovel(pesquisa, boletim, sequencia)).exec();
    const QList<QVariantMap> rows = q.rows();
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

// Common path of insert and update: both statements use the same six placeholders. The completion
// goes into the same db::save as the property, so the two belong to one save. Without a key in
// `concluido` the block's completion is left as it stands, not reopened, and `dia` goes unused.
void AtividadeCampoPesquisa::grava(const QString &sql, const ImovelPesquisa &i,
                                   const std::optional<QuarteiraoConcluido::Chave> &concluido,
                                   const QDate &dia) const
{
    db::save(m_db, "AtividadeCampoPesquisa::grava", [&] {
        QVariantMap v = chaveImovel(i.pesquisa, i.boletim, i.sequencia);
        v.insert(QStringLiteral("pnridequa"), i.quadra);
        v.insert(QStringLiteral("ptpuniamo"), i.tipo);
        v.insert(QStringLiteral("ptpexiamo"), i.amostra);
        db::execute(m_db, sql, v);
        if (concluido)
            QuarteiraoConcluido(m_db).conclui(*concluido, dia);
    });
}

void AtividadeCampoPesquisa::inclui(const ImovelPesquisa &imovel,
                                    const std::optional<QuarteiraoConcluido::Chave> &concluido,
                                    const QDate &dia) const
{
    grava(QStringLiteral("insert into QE701003 (nridepes,nrideati,nrideamo,cdquactm,tpuniamo,tpexiamo) "
                         "values (:pnridepes,:pnrideati,:pnrideamo,:pnridequa,:ptpuniamo,:ptpexiamo)"),
          imovel, concluido, dia);
}

// The key columns stand only in the where clause: a change can alter block, type and sample, but
// not move the property to another number or bulletin.
void AtividadeCampoPesquisa::altera(const ImovelPesquisa &imovel,
                                    const std::optional<QuarteiraoConcluido::Chave> &concluido,
                                    const QDate &dia) const
{
    grava(QStringLiteral("update QE701003 set cdquactm = :pnridequa, tpuniamo = :ptpuniamo, tpexiamo = :ptpexiamo "
                         "where nridepes = :pnridepes and nrideati = :pnrideati and nrideamo = :pnrideamo"),
          imovel, concluido, dia);
}

void AtividadeCampoPesquisa::exclui(int pesquisa, int boletim, int sequencia, int distrito, int area) const
{
    db::save(m_db, "AtividadeCampoPesquisa::exclui", [&] {
        // Read before the delete, since afterwards nothing tells which block the property was in.
        const QString quadra = db::trimmed(le(pesquisa, boletim, sequencia).value(QStringLiteral("cdquactm")));
        db::execute(m_db,
                    QStringLiteral("delete from QE701003 where nridepes = :pnridepes and "
                                   "nrideati = :pnrideati and nrideamo = :pnrideamo"),
                    chaveImovel(pesquisa, boletim, sequencia));
        // Block codes are unique only inside a coverage area: the properties
        // that keep the block completed are those of bulletins of its district
        // and area.
        const bool outro = db::scalar(m_db,
                                      QStringLiteral("select 1 from QE701003 a join QE701002 b on b.nridepes = a.nridepes "
                                                     "and b.nrideati = a.nrideati where a.nridepes = :pnridepes and "
                                                     "a.cdquactm = :pcdquactm and b.nridedis = :pnridedis and "
                                                     "b.nrideaab = :pnrideaab limit 1"),
                                      {{QStringLiteral("pnridepes"), pesquisa},
                                       {QStringLiteral("pcdquactm"), quadra},
                                       {QStringLiteral("pnridedis"), distrito},
                                       {QStringLiteral("pnrideaab"), area}})
                               .isValid();
        // The search ran after the delete, so the removed row does not count. With two properties
        // in block 12 of one area, deleting the first leaves the block completed; deleting the
        // second finds no other and reopens it.
        if (!outro)
            QuarteiraoConcluido(m_db).reabre({QuarteiraoConcluido::Pesquisa, pesquisa, distrito, area, quadra});
    });
}

// ------------------------------------------------------------ the screen

namespace {
// A function because the base wants its configuration in the initializer list, before the
// constructor's body could set a field.
shell::TfrmCadastroPadrao::Configuracao configuracaoAtvcmppsc()
{
    shell::TfrmCadastroPadrao::Configuracao c;
    c.sairNoModo = true;
    return c;
}
} // namespace

// Builds the controls first, then the exits and the tab order that point at them. The `true` among
// the messages is concluiuSempre.
TfrmAtvcmppsc::TfrmAtvcmppsc(QWidget *parent, QSqlDatabase db)
    : TfrmAtividadeCampo(configuracaoAtvcmppsc(),
                         {QStringLiteral("Número de Quarteirão Inválido"),
                          QStringLiteral("Quarteirão Concluído. Excluir do arquivo de Concluído?"), true},
                         parent, db)
{
    setObjectName(QStringLiteral("frmAtvcmppsc"));
    setWindowTitle(QStringLiteral("QE701105   -   Pesquisa - Atividade de Campo "));
    frmAtvcmppsc = this;

    layCampos->addWidget(criaGrupoPesquisa(this));
    layCampos->addWidget(criaGrupoBoletim(this, this->db().connectionName()));
    for (QWidget *w : camposCabecalho())
        w->setEnabled(false);

    auto *g = new QGroupBox(QStringLiteral("Atividade de campo "), this);
    edtNrideamo = new QLineEdit(g);
    edtNrideamo->setObjectName(QStringLiteral("edtNrideamo"));
    edtNrideamo->setMaximumWidth(80);
    edtNridequa = new QLineEdit(g);
    edtNridequa->setObjectName(QStringLiteral("edtNridequa"));
    edtNridequa->setMaxLength(6);
    edtNridequa->setMaximumWidth(80);
    // These texts are stored as they stand in tpuniamo and looked up again by mostraRegistro.
    // Renaming one would leave the rows that hold the old text with no type selected.
    cbbTpuniamo = listaBoletim(QStringLiteral("cbbTpuniamo"),
                        {QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("TB"), QStringLiteral("PE"),
                         QStringLiteral("Out"), QStringLiteral("."), QStringLiteral("PC"), QStringLiteral("PR")},
                        g);
    // "Sim" must stay first in this list and the next: other methods select it by index 0 and
    // "Não" by index 1.
    cbbtpexiamo = listaBoletim(QStringLiteral("cbbtpexiamo"), {kSim, QStringLiteral("Não")}, g);
    cbbConcluiu = listaBoletim(QStringLiteral("cbbConcluiu"), {kSim, QStringLiteral("Não")}, g);
    bitLaborat = new QPushButton(QStringLiteral("Laboratório"), g);
    bitLaborat->setObjectName(QStringLiteral("bitLaborat"));
    bitLaborat->setEnabled(false);
    for (QWidget *w : {static_cast<QWidget *>(edtNrideamo), static_cast<QWidget *>(edtNridequa)})
        w->setEnabled(false);
    auto *f = new QFormLayout(g);
    f->addRow(QStringLiteral("Seq.:"), edtNrideamo);
    f->addRow(QStringLiteral("Nº do Quarteirão:"), edtNridequa);
    f->addRow(QStringLiteral("Tipo Unid. Inspec.:"), cbbTpuniamo);
    f->addRow(QStringLiteral("Colheu Amostra:"), cbbtpexiamo);
    f->addRow(QStringLiteral("Concluiu Quateirão:"), cbbConcluiu);
    f->addRow(QString(), bitLaborat);
    layCampos->addWidget(g);

    // Must come after the loop that disables the header fields, so that the bulletin number ends
    // up enabled whatever that list holds.
    edtNrideati->setEnabled(true);
    isentaSaida(bitSair);
    isentaSaida(bitLaborat);
    navegacao({edtNrideati, cbxCddisoco, edtNridepes, edtNrideamo, edtNridequa, cbbTpuniamo, cbbtpexiamo,
               cbbConcluiu});
    aoSair(edtNrideati, [this] { edtNrideatiExit(); });
    aoSair(edtNrideamo, [this] { edtNrideamoExit(); });
    // Called once the three controls exist, as it keeps their pointers. It hooks the exits of the
    // block and the completed list but not that of the bulletin, which is why edtNrideati is
    // hooked above.
    campos(edtNrideati, edtNridequa, cbbConcluiu);

    // OK runs this screen's own sequence of steps.
    disconnect(bitAtualizar, &QPushButton::clicked, this, &TfrmCadastroPadrao::bitAtualizarClick);
    // Were the base's handler still connected, one click would run both sequences.
    connect(bitAtualizar, &QPushButton::clicked, this, &TfrmAtvcmppsc::okClick);

    mostraContexto();
}

TfrmAtvcmppsc::~TfrmAtvcmppsc()
{
    // Compared first, so that destroying an older form does not clear the pointer of one opened
    // since.
    if (frmAtvcmppsc == this)
        frmAtvcmppsc = nullptr;
}

// Inserting leaves out the sequence number, which is proposed and not typed. Changing opens all of
// these fields; deleting and consulting need only the bulletin and the number to find the row.
QList<QWidget *> TfrmAtvcmppsc::camposDoModo(QChar modo) const
{
    QList<QWidget *> campos{edtNrideati};
    if (modo != QLatin1Char('i'))
        campos << edtNrideamo;
    if (modo == QLatin1Char('i') || modo == QLatin1Char('a'))
        campos << edtNridequa << cbbTpuniamo << cbbtpexiamo << cbbConcluiu;
    return campos;
}

QList<QWidget *> TfrmAtvcmppsc::camposDesabilitados() const
{
    return {edtNrideamo, edtNridequa, cbbTpuniamo, cbbtpexiamo, cbbConcluiu};
}

// Inserting keeps the number and the block, because okClick has already proposed the next number
// and the next property is often in the same block. Only a refused block is cleared then.
void TfrmAtvcmppsc::limpaCampos()
{
    if (ModoCadastro() != QLatin1Char('i'))
        limpa({edtNrideamo, edtNridequa});
    else if (m_quarteiraoInvalido)
        edtNridequa->clear();
    limpa({cbbTpuniamo, cbbtpexiamo, cbbConcluiu});
}

// Built from the fields as they stand now, so the header and the block must be filled before it is
// called. An area that does not read as a whole number counts as 0.
QuarteiraoConcluido::Chave TfrmAtvcmppsc::chaveQuarteirao() const
{
    return {QuarteiraoConcluido::Pesquisa, shell::ctx::nridepes(), distritoBoletim(),
            int(sys::readWholeNumber(edtNrideaab->text()).value_or(0)), edtNridequa->text().trimmed()};
}

// The field is written only when the query succeeded; after a failure it keeps what it had.
void TfrmAtvcmppsc::proximaSequencia()
{
    int proxima = 1;
    if (executa([&] {
            proxima = AtividadeCampoPesquisa(db()).proximaSequencia(converteInteiro(gNridepes),
                                                                     converteInteiro(edtNrideati->text()));
        }))
        edtNrideamo->setText(QString::number(proxima));
}

QVariantMap TfrmAtvcmppsc::leBoletimAtividade(qint64 numero)
{
    return leBoletim(db(), numero);
}

void TfrmAtvcmppsc::mostraBoletimAtividade(const QVariantMap &boletim)
{
    mostraBoletim(db(), boletim);
}

// When a completed block is kept, work goes on at the unit type instead of returning to the block,
// as the base would have it.
QWidget *TfrmAtvcmppsc::focoQuarteiraoMantido() const
{
    return cbbTpuniamo;
}

// A refused bulletin needs nothing more here, as boletimAceito has already dealt with the message
// and the focus. When inserting, the number is filled in and the focus skips to the block; the
// other modes need the number typed.
void TfrmAtvcmppsc::edtNrideatiExit()
{
    if (saidaIsenta() || !boletimAceito())
        return;
    if (ModoCadastro() == QLatin1Char('i')) {
        proximaSequencia();
        edtNridequa->setFocus();
    } else {
        edtNrideamo->setFocus();
    }
}

void TfrmAtvcmppsc::edtNrideamoExit()
{
    if (saidaIsenta() || ModoCadastro() == QLatin1Char('i'))
        return;
    const QString texto = edtNrideamo->text().trimmed();
    if (texto.isEmpty()) {
        edtNrideamo->setFocus();
        ui::dialogs().plain(QStringLiteral("Número de Ordem Inválido"), {}, this);
        return;
    }
    qint64 numero = 0;
    if (!chaveInteira(texto, &numero)) {
        edtNrideamo->setFocus();
        return;
    }
    QVariantMap r;
    bool concluido = false;
    if (!executa([&] {
            r = leRegistro(numero);
            if (!r.isEmpty()) {
                // Must come before the completion query: chaveQuarteirao takes the block from the
                // field that this call fills.
                mostraRegistro(r);
                concluido = QuarteiraoConcluido(db()).existe(chaveQuarteirao());
            }
        }))
        return;
    if (r.isEmpty()) {
        ui::dialogs().plain(QStringLiteral("Nº de Ordem não cadastrado"), {}, this);
        edtNrideamo->setFocus();
        return;
    }
    // The completion belongs to the block and not to the property's row, so mostraRegistro leaves
    // this list alone.
    cbbConcluiu->setCurrentIndex(concluido ? 0 : 1);
    marcaExibido();
    // Locked because the save and the delete read the number from this field again: what OK acts
    // on must be the row shown.
    edtNrideamo->setEnabled(false);
    if (ModoCadastro() == QLatin1Char('e') || ModoCadastro() == QLatin1Char('c')) {
        edtNrideati->setEnabled(false);
        bitAtualizar->setFocus();
    }
}

// Stops at the first failure and names that field's control to recusa, so the checks follow the
// order of the fields on screen.
bool TfrmAtvcmppsc::ValidaCampos()
{
    if (edtNrideati->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Número do Boletim Inválido."), edtNrideati);
    if (edtNrideamo->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Número de Ordem da Unidade Inspecionada Inválido."), edtNrideamo);
    // The text alone is not enough: a block refused by quadraExit may still stand in the field.
    if (edtNridequa->text().trimmed().isEmpty() || m_quarteiraoInvalido)
        return recusa(QStringLiteral("Número do Quarteirão Inválido."), edtNridequa);
    if (cbbTpuniamo->currentIndex() < 0)
        return recusa(QStringLiteral("Tipo de Unidade Inspecionada Inválida."), cbbTpuniamo);
    if (cbbtpexiamo->currentIndex() < 0)
        return recusa(QStringLiteral("Identificador Inválido"), cbbtpexiamo);
    return true;
}

// Expects ValidaCampos to have passed. Type and sample go out as the text of the lists, not as an
// index.
ImovelPesquisa TfrmAtvcmppsc::imovel() const
{
    return {static_cast<int>(converteInteiro(gNridepes)), static_cast<int>(converteInteiro(edtNrideati->text())),
            static_cast<int>(converteInteiro(edtNrideamo->text())), edtNridequa->text().trimmed(),
            cbbTpuniamo->currentText(), cbbtpexiamo->currentText()};
}

// Anything but "Sim", an empty choice included, gives no key, and the save then leaves the block's
// completion untouched.
std::optional<QuarteiraoConcluido::Chave> TfrmAtvcmppsc::concluido() const
{
    if (cbbConcluiu->currentText() != kSim)
        return std::nullopt;
    return chaveQuarteirao();
}

QVariantMap TfrmAtvcmppsc::leRegistro(qint64 chave)
{
    return AtividadeCampoPesquisa(db()).le(converteInteiro(gNridepes), converteInteiro(edtNrideati->text()),
                                           static_cast<int>(chave));
}

void TfrmAtvcmppsc::mostraRegistro(const QVariantMap &r)
{
    edtNridequa->setText(db::trimmed(r.value(QStringLiteral("cdquactm"))));
    // A stored type that is not in the list gives index -1, nothing selected, and ValidaCampos
    // then asks for one before a change is saved.
    cbbTpuniamo->setCurrentIndex(cbbTpuniamo->findText(db::trimmed(r.value(QStringLiteral("tpuniamo")))));
    cbbtpexiamo->setCurrentIndex(db::trimmed(r.value(QStringLiteral("tpexiamo"))) == kSim ? 0 : 1);
}

qint64 TfrmAtvcmppsc::insereRegistro()
{
    const ImovelPesquisa i = imovel();
    // A completed block is dated from the field mseDtreaati, not from the clock.
    AtividadeCampoPesquisa(db()).inclui(i, concluido(), converteData(mseDtreaati->text()));
    return i.sequencia;
}

// The key passed in is ignored, as imovel() reads the number from the field; hence alteraImovel
// can pass 0.
void TfrmAtvcmppsc::alteraRegistro(qint64)
{
    AtividadeCampoPesquisa(db()).altera(imovel(), concluido(), converteData(mseDtreaati->text()));
}

void TfrmAtvcmppsc::excluiRegistro(qint64 chave)
{
    AtividadeCampoPesquisa(db()).exclui(converteInteiro(gNridepes), converteInteiro(edtNrideati->text()),
                                        static_cast<int>(chave), distritoBoletim(),
                                        int(sys::readWholeNumber(edtNrideaab->text()).value_or(0)));
}

bool TfrmAtvcmppsc::incluiImovel()
{
    if (!ValidaCampos() || !executa([&] { insereRegistro(); }))
        return false;
    // Set only after the save. While it is false okClick stops, and what was typed stays for
    // correction.
    m_acaoConcluida = true;
    GuardaChave();
    edtNridequa->setFocus();
    return true;
}

bool TfrmAtvcmppsc::alteraImovel()
{
    if (!ValidaCampos() || !executa([&] { alteraRegistro(0); }))
        return false;
    m_acaoConcluida = true;
    bitAtualizar->setEnabled(false);
    bitCancelar->setEnabled(false);
    RestauraChave();
    // Has to precede setFocus: edtNrideamoExit disabled the number when it showed the row, and Qt
    // gives no focus to a disabled widget.
    habilita();
    edtNrideamo->setFocus();
    return true;
}

// Leaves m_acaoConcluida false. okClick handles deletion in its own branch, which clears the
// fields on success and skips the steps that follow a save.
bool TfrmAtvcmppsc::excluiImovel()
{
    qint64 sequencia = 0;
    if (!chaveInteira(edtNrideamo->text(), &sequencia) || !executa([&] { excluiRegistro(sequencia); }))
        return false;
    GuardaChave();
    habilita();
    edtNrideamo->setFocus();
    return true;
}

void TfrmAtvcmppsc::ConsultaRegistro()
{
    m_acaoConcluida = true;
    GuardaChave();
    habilita();
    edtNrideamo->setFocus();
}

// The order after the save matters: lembraAposGravar empties a completed block, then the next
// number is read, the values are copied out, and only then are the fields cleared.
void TfrmAtvcmppsc::okClick()
{
    m_acaoConcluida = false;
    const QChar modo = ModoCadastro();
    switch (modo.unicode()) {
    case 'i':
        incluiImovel();
        break;
    case 'a':
        alteraImovel();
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
    if (!m_acaoConcluida)
        return;
    // A block completed with this property: the next one starts a new block
    // (the completion itself was saved with the property).
    lembraAposGravar((modo == QLatin1Char('i') || modo == QLatin1Char('a')) && cbbConcluiu->currentText() == kSim);
    // Asked for after the insert, so it counts the new row: with 7 just saved as the highest, the
    // field now shows 8.
    if (modo == QLatin1Char('i'))
        proximaSequencia();
    gravaContexto();
    // Copied before LimpaCampos, since the type list is emptied there.
    gBolNrideamo = edtNrideamo->text().trimmed();
    gBolQuarteirao = edtNridequa->text().trimmed();
    gBolTpuniamo = cbbTpuniamo->currentText();
    LimpaCampos();
}

// The form lives on the stack, so it is destroyed on return, and its destructor then resets
// frmAtvcmppsc.
void abrirAtvcmppsc(QWidget *parent)
{
    TfrmAtvcmppsc form(parent);
    ui::execModal(form);
}

} // namespace murva::entomology
