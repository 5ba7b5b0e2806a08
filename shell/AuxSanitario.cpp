/*
 * Registers the sanitary agents of a district on top of TfrmCadastroPadrao, supplying its fields,
 * checks and SQL through overrides. An agent is identified by district and code together, so reads
 * and writes take the district from the combo through codigoDistrito. Records reach the fields
 * through mostraRegistro, either from leRegistro's row or from a pick in the name lookup. The
 * stored password hash stays in m_senhaArmazenada, with two flags that decide whether a save
 * writes it back or hashes newly typed text. Only a supervisor may choose another district or
 * grant the supervisor level.
 */
#include "shell/AuxSanitario.h"
#include "shell/ComboLists.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/Context.h"
#include "shell/Login.h"
#include "shell/LookupEdit.h"
#include "shell/Password.h"
#include "shell/Screens.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace murva::shell {

namespace {
const QString kSupervisor = QStringLiteral("SUP");
constexpr int kTamanhoSenha = 6;

TfrmCadastroPadrao::Configuracao configuracaoAuxSanitario()
{
    TfrmCadastroPadrao::Configuracao c;
    // The key is the code the user types, which is why insereRegistro returns that code and not a
    // generated one.
    c.chaveAtribuida = false;
    c.msgChaveInvalida = QStringLiteral("Código do Auxiliar Sanitário inválido.");
    c.msgJaCadastrado = QStringLiteral("Auxiliar Sanitário já cadastrado.");
    c.msgNaoCadastrado = QStringLiteral("Auxiliar Sanitário não cadastrado.");
    return c;
}

} // namespace

const QStringList &distritosSanitarios()
{
    static const QStringList itens = [] {
        QStringList l = districtItems();
        // Changes the local copy only; the list from districtItems keeps its own first entry. That
        // list must not be empty, or l[0] has nothing to replace.
        l[0] = QStringLiteral("0000 - NÍVEL CENTRAL NAVU");
        return l;
    }();
    return itens;
}

const QStringList &vinculosAntigos()
{
    // "EXERC " ends in a blank here but is stored as "EXERC", because valoresAgente trims the
    // text.
    static const QStringList itens{QStringLiteral("NAVU"),     QStringLiteral("FNS"),      QStringLiteral("SES"),
                                   QStringLiteral("PM"),       QStringLiteral("EXERC "),   QStringLiteral("EMPRESA1"),
                                   QStringLiteral("EMPRESA2"), QStringLiteral("EMPRESA3"), QStringLiteral("EMPRESA4"),
                                   QStringLiteral("EMPRESA5")};
    return itens;
}

TfrmAuxSanitario::TfrmAuxSanitario(QWidget *parent, QSqlDatabase db)
    : TfrmCadastroPadrao(configuracaoAuxSanitario(), parent, db)
{
    setObjectName(QStringLiteral("frmAuxSanitario"));
    setWindowTitle(QStringLiteral("QE701053   -   Agente Sanitário"));
    // Points at the form created last; the destructor gives it up.
    frmAuxSanitario = this;

    auto *grupo = new QGroupBox(this);
    cbxDsidedis = new QComboBox(grupo);
    cbxDsidedis->setObjectName(QStringLiteral("cbxDsidedis"));
    cbxDsidedis->addItems(distritosSanitarios());
    edtCdauxsan = new QLineEdit(grupo);
    edtCdauxsan->setObjectName(QStringLiteral("edtCdauxsan"));
    edtCdauxsan->setMaximumWidth(80);
    dleNmauxsan = new TDBLookUpEdit(grupo);
    dleNmauxsan->setObjectName(QStringLiteral("dleNmauxsan"));
    dleNmauxsan->setMaxLength(40);
    dleNmauxsan->setMinimumWidth(300);
    cbbTpvinsan = comboLivre(QStringLiteral("cbbTpvinsan"), vinculosAntigos(), grupo);
    cbbCdatisan = comboLivre(QStringLiteral("cbbCdatisan"),
                             {QStringLiteral("ADM"), QStringLiteral("OPE"), QStringLiteral("CON"), kSupervisor}, grupo);
    mkeCdsensan = new QLineEdit(grupo);
    mkeCdsensan->setObjectName(QStringLiteral("mkeCdsensan"));
    mkeCdsensan->setMaxLength(kTamanhoSenha);
    mkeCdsensan->setEchoMode(QLineEdit::Password);
    mkeCdsensan->setMaximumWidth(80);
    // The text is upper-cased before senhaGravada hashes it, so "abc123" and "ABC123" give the
    // same password.
    ui::makeUpperCase(mkeCdsensan);
    auto *f = new QFormLayout(grupo);
    f->addRow(QStringLiteral("Distrito Sanitário:"), cbxDsidedis);
    f->addRow(QStringLiteral("Agente Sanitário:"), edtCdauxsan);
    f->addRow(QString(), dleNmauxsan);
    f->addRow(QStringLiteral("Vínculo:"), cbbTpvinsan);
    f->addRow(QStringLiteral("Perfil:"), cbbCdatisan);
    f->addRow(QStringLiteral("Senha:"), mkeCdsensan);
    layCampos->addWidget(grupo);
    for (QWidget *w : {static_cast<QWidget *>(cbxDsidedis), static_cast<QWidget *>(edtCdauxsan),
                       static_cast<QWidget *>(dleNmauxsan), static_cast<QWidget *>(cbbTpvinsan),
                       static_cast<QWidget *>(cbbCdatisan), static_cast<QWidget *>(mkeCdsensan)})
        w->setEnabled(false);

    setCampoChave(edtCdauxsan);
    setCampoDescricao(dleNmauxsan);
    aoSair(cbxDsidedis, [this] { cbxDsidedisExit(); });
    aoSair(cbbCdatisan, [this] { cbbCdatisanExit(); });
    aoSair(mkeCdsensan, [this] { mkeCdsensanExit(); });
    // A district code typed digit by digit changes the district once it is whole.
    escolhePorCodigoDigitado(cbxDsidedis, 4);
    // textEdited reports the user's typing but not clear() or setText(), so emptying the field in
    // mostraRegistro does not count as a new password.
    connect(mkeCdsensan, &QLineEdit::textEdited, this, [this] { m_senhaDigitada = true; });

    // The name finds agents of the chosen district whose name begins with the
    // typed text; the code finds the name back.
    dleNmauxsan->setDataBaseName(this->db().connectionName());
    dleNmauxsan->setTableName(QStringLiteral("dbo.qe701006"));
    dleNmauxsan->setLookUpField(QStringLiteral("nmauxsan"));
    dleNmauxsan->setListFields({QStringLiteral("nmauxsan"), QStringLiteral("cdauxsan")});
    dleNmauxsan->setReturnField(QStringLiteral("cdauxsan"));
    dleNmauxsan->setSortField(QStringLiteral("nmauxsan"));
    dleNmauxsan->EditName = QStringLiteral("edtCdauxsan");
    dleNmauxsan->FilterOption = TDBLookUpEdit::foBetween;
    dleNmauxsan->LookUpWindowWidth = 400;
    dleNmauxsan->LookUpWindowHeight = 105;
    dleNmauxsan->OnSendQuery = [this](TDBLookUpEdit *, const QString &metodo, LookupStatement &consulta,
                                      QString &valor, QVariantMap &binds) {
        // The same handler serves both directions: DoLookUp searches by name, another method by
        // code. Both are bound to the district chosen at that moment.
        const bool porNome = metodo == QLatin1String("DoLookUp");
        consulta = LookupStatement::staffOfDistrict(
            QStringLiteral("select nmauxsan,cdauxsan,nridedis,tpvinsan,Cdatisan,cdsensan from qe701006"),
            QStringLiteral(":pNridedis"), !porNome);
        binds.insert(QStringLiteral(":pNridedis"), codigoDistrito());
        // Names beginning with the text, whatever the lookup's own setting.
        if (porNome && valor.startsWith(QLatin1Char('%')))
            valor.remove(0, 1);
    };
    // Only these three columns are passed on. With no nmauxsan key in the map, mostraRegistro
    // leaves the name as the lookup set it and the district combo as it is.
    dleNmauxsan->OnSelect = [this](TDBLookUpEdit *e, const QString &, QString &, QString &) {
        LookupQuery &q = e->lookUpQuery();
        QVariantMap r;
        for (const QString &c : {QStringLiteral("tpvinsan"), QStringLiteral("cdatisan"), QStringLiteral("cdsensan")})
            r.insert(c, q.value(c));
        mostraRegistro(r);
    };
    dleNmauxsan->OnError = [this](TDBLookUpEdit *, const QString &) {
        // Speaks up only when no district is chosen; with one chosen, this handler adds no message
        // of its own.
        if (cbxDsidedis->currentIndex() < 0) {
            ui::dialogs().information(QStringLiteral("Distrito Sanitário inválido."), {}, this);
            dleNmauxsan->setFocus();
        }
    };
}

TfrmAuxSanitario::~TfrmAuxSanitario()
{
    // A newer form may have taken the global over, and its pointer must survive this one's end.
    if (frmAuxSanitario == this)
        frmAuxSanitario = nullptr;
}

void TfrmAuxSanitario::showEvent(QShowEvent *event)
{
    TfrmCadastroPadrao::showEvent(event);
    // Runs on each show, after the base class has done its part, so a shown form starts from the
    // preset district.
    presetDistrito();
}

bool TfrmAuxSanitario::supervisor() const
{
    // Tests the global gCdatisan_2, not the level chosen in the form; trimming lets "SUP " count
    // as "SUP".
    return gCdatisan_2.trimmed() == kSupervisor;
}

void TfrmAuxSanitario::presetDistrito()
{
    cbxDsidedis->setCurrentIndex(gIdxDistrito);
}

int TfrmAuxSanitario::codigoDistrito() const
{
    // Takes the number from the first four characters: "0012 - ..." gives 12. No choice gives 0,
    // but so does "0000 - NÍVEL CENTRAL NAVU", so test the combo's index to learn whether a
    // district is chosen.
    return cbxDsidedis->currentIndex() < 0 ? 0 : cbxDsidedis->currentText().left(4).toInt();
}

QList<QWidget *> TfrmAuxSanitario::camposDoModo(QChar) const
{
    QList<QWidget *> campos;
    // Anyone else works within the preset district, so the combo is left out of their fields.
    if (supervisor())
        campos << cbxDsidedis;
    campos << edtCdauxsan << dleNmauxsan << cbbTpvinsan << cbbCdatisan << mkeCdsensan;
    return campos;
}

QWidget *TfrmAuxSanitario::focoDoModo(QChar) const
{
    return supervisor() ? static_cast<QWidget *>(cbxDsidedis) : edtCdauxsan;
}

QWidget *TfrmAuxSanitario::focoAposInclusao() const { return edtCdauxsan; }

QList<QWidget *> TfrmAuxSanitario::camposDesabilitados() const
{
    return {cbxDsidedis, edtCdauxsan, dleNmauxsan, cbbTpvinsan, cbbCdatisan, mkeCdsensan};
}

void TfrmAuxSanitario::limpaCampos()
{
    // The district combo is not emptied with the others; it returns to the preset.
    limpa({edtCdauxsan, dleNmauxsan, cbbTpvinsan, cbbCdatisan, mkeCdsensan});
    presetDistrito();
    // The password state must go with the fields, or senhaMantida would still hold and the next
    // agent could be saved with the previous one's hash.
    m_senhaArmazenada.clear();
    m_temArmazenada = false;
    m_senhaDigitada = false;
}

void TfrmAuxSanitario::ConsultaRegistro()
{
    LimpaCampos();
    HabilitaCampos();
}

// ------------------------------------------------------------ exits

void TfrmAuxSanitario::cbxDsidedisExit()
{
    if (saidaIsenta())
        return;
    // This exit only informs; ValidaCampos is what stops a save without a district.
    if (cbxDsidedis->currentIndex() < 0)
        ui::dialogs().information(QStringLiteral("Distrito Sanitário inválido."), {}, this);
}

void TfrmAuxSanitario::cbbCdatisanExit()
{
    if (saidaIsenta())
        return;
    if (cbbCdatisan->currentText().trimmed() == kSupervisor && !supervisor()) {
        // Focus goes back to the level, whose text is left unchanged for the user to correct.
        cbbCdatisan->setFocus();
        ui::dialogs().information(QStringLiteral("Operação não permitida para este Perfil."), {}, this);
    }
}

void TfrmAuxSanitario::mkeCdsensanExit()
{
    // An empty field is correct while the stored password is being kept, so no message is due.
    if (saidaIsenta() || senhaMantida())
        return;
    if (mkeCdsensan->text().trimmed().isEmpty())
        ui::dialogs().information(QStringLiteral("Preenchimento obrigatório."), {}, this);
}

// ------------------------------------------------------------ rules and writes

bool TfrmAuxSanitario::senhaMantida() const
{
    // True when the loaded record had a password and the user has not touched the field. Typing
    // and then erasing counts as touched, so the empty field is then refused by ValidaCampos.
    return m_temArmazenada && !m_senhaDigitada;
}

QString TfrmAuxSanitario::senhaGravada() const
{
    // The kept value is already in its stored form and goes back as it is; hashing it again would
    // change the agent's password.
    return senhaMantida() ? m_senhaArmazenada : hashPassword(mkeCdsensan->text());
}

bool TfrmAuxSanitario::ValidaCampos()
{
    // A missing code and a missing name share one message, and both send the user to the code.
    if (edtCdauxsan->text().trimmed().isEmpty() || dleNmauxsan->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Nº do Auxiliar Sanitário inválido."), edtCdauxsan);
    if (cbxDsidedis->currentIndex() < 0)
        return recusa(QStringLiteral("Código do Distrito Sanitário inválido."), cbxDsidedis);
    if (cbbTpvinsan->currentText().trimmed().isEmpty())
        return recusa(QStringLiteral("Vínculo inválido."), cbbTpvinsan);
    const QString nivel = cbbCdatisan->currentText().trimmed();
    if (nivel.isEmpty())
        return recusa(QStringLiteral("Perfil inválido."), cbbCdatisan);
    // The level's exit check alone could be passed by with a shortcut key.
    if (nivel == kSupervisor && !supervisor())
        return recusa(QStringLiteral("Operação não permitida para este Perfil."), cbbCdatisan);
    if (!senhaMantida() && mkeCdsensan->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Senha inválida."), mkeCdsensan);
    return true;
}

QVariantMap TfrmAuxSanitario::leRegistro(qint64 chave)
{
    // The code alone is not enough, since the row is found by district and code. Selecting all
    // columns brings nmauxsan along, which mostraRegistro takes as the sign of a full record.
    return registroUnico(QStringLiteral("select * from QE701006 where nridedis = :pNridedis and cdauxsan = :pCdauxsan"),
                         {{QStringLiteral("pNridedis"), codigoDistrito()}, {QStringLiteral("pCdauxsan"), chave}});
}

void TfrmAuxSanitario::mostraRegistro(const QVariantMap &r)
{
    if (r.contains(QStringLiteral("nmauxsan")))
        dleNmauxsan->setText(db::trimmed(r.value(QStringLiteral("nmauxsan"))));
    // The index is reset before the text is set: the reverse order would wipe the text. This way a
    // stored value missing from the list still shows.
    cbbTpvinsan->setCurrentIndex(-1);
    cbbTpvinsan->setEditText(db::trimmed(r.value(QStringLiteral("tpvinsan"))));
    cbbCdatisan->setCurrentIndex(-1);
    cbbCdatisan->setEditText(db::trimmed(r.value(QStringLiteral("cdatisan"))));
    // The stored password is kept, never shown: the field stays empty until
    // a new one is typed.
    const QVariant senha = r.value(QStringLiteral("cdsensan"));
    m_senhaArmazenada = senha.toString();
    // A null or blank stored password is not worth keeping, so the next save demands a new one.
    m_temArmazenada = !senha.isNull() && !m_senhaArmazenada.trimmed().isEmpty();
    m_senhaDigitada = false;
    mkeCdsensan->clear();
    // The district is half of the key and is read from the combo when saving or deleting; locking
    // it keeps those statements on the row that was loaded.
    if (r.contains(QStringLiteral("nmauxsan")))
        cbxDsidedis->setEnabled(false);
}

namespace {
// Insert and update bind the same six names, so a column added to one statement needs its value
// here and its place in the other.
QVariantMap valoresAgente(const TfrmAuxSanitario &f, qint64 codigo, const QString &senha)
{
    return {{QStringLiteral("pNridedis"), f.codigoDistrito()},
            {QStringLiteral("pCdauxsan"), codigo},
            {QStringLiteral("pNmauxsan"), f.dleNmauxsan->text().trimmed()},
            {QStringLiteral("pTpvinsan"), f.cbbTpvinsan->currentText().trimmed()},
            {QStringLiteral("pCdatisan"), f.cbbCdatisan->currentText().trimmed()},
            {QStringLiteral("pCdsensan"), senha}};
}
} // namespace

qint64 TfrmAuxSanitario::insereRegistro()
{
    // The template has checked that the typed code is a whole number.
    const qint64 codigo = converteInteiro(edtCdauxsan->text());
    // Written as the login reads an agent: active and not blocked.
    db::execute(db(),
                QStringLiteral("insert into QE701006 (nridedis,cdauxsan,nmauxsan,tpvinsan,cdatisan,cdsensan,"
                               "Bloqueado,Controle) values (:pNridedis,:pCdauxsan,:pNmauxsan,:pTpvinsan,"
                               ":pCdatisan,:pCdsensan,'0','A')"),
                valoresAgente(*this, codigo, senhaGravada()));
    return codigo;
}

void TfrmAuxSanitario::alteraRegistro(qint64 chave)
{
    // District and code appear only in the where clause: an update never moves an agent to another
    // key.
    db::execute(db(),
                QStringLiteral("update QE701006 set nmauxsan = :pNmauxsan, tpvinsan = :pTpvinsan, "
                               "cdatisan = :pCdatisan, cdsensan = :pCdsensan "
                               "where nridedis = :pNridedis and cdauxsan = :pCdauxsan"),
                valoresAgente(*this, chave, senhaGravada()));
}

void TfrmAuxSanitario::excluiRegistro(qint64 chave)
{
    // The district comes from the combo at this moment, so it must still be the one the record was
    // loaded with.
    db::execute(db(), QStringLiteral("delete from QE701006 where nridedis = :pNridedis and cdauxsan = :pCdauxsan"),
                {{QStringLiteral("pNridedis"), codigoDistrito()}, {QStringLiteral("pCdauxsan"), chave}});
}

void abrirAuxSanitario(QWidget *parent)
{
    // A local form: its destructor clears frmAuxSanitario once the modal run is over.
    TfrmAuxSanitario form(parent);
    ui::execModal(form);
}

} // namespace murva::shell
