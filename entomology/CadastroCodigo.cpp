/*
 * Maintains registers made of a number and a description, with the table, columns, labels and
 * messages taken from a Definicao, so the two screens at the end share one set of widgets and SQL.
 * The overrides give the base form the steps to read, show, insert, change and delete a row by its
 * number. The numeroDigitado flag splits the behaviour: either the user types the number, or
 * ProximoNumero supplies it during the insert. Each screen also publishes itself through a global
 * pointer while it exists.
 */
#include "entomology/CadastroCodigo.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "shell/LookupEdit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace murva::entomology {

using shell::TDBLookUpEdit;

TfrmCadastroCodigo::TfrmCadastroCodigo(Definicao definicao, shell::TfrmCadastroPadrao::Configuracao configuracao,
                                       QWidget *parent, QSqlDatabase db)
    : TfrmCadastroPadrao(std::move(configuracao), parent, db), m_def(std::move(definicao))
{
    m_grupo = new QGroupBox(m_def.grupo, this);
    m_numero = new QLineEdit(m_grupo);
    // The widget name comes from the column: "nridedep" gives "edtNridedep". It has to be set
    // before EditName takes it further down.
    m_numero->setObjectName(QStringLiteral("edt") + m_def.colNumero.left(1).toUpper() + m_def.colNumero.mid(1));
    m_numero->setMaximumWidth(80);
    m_numero->setEnabled(false);
    m_descricaoEdit = new TDBLookUpEdit(m_grupo);
    m_descricaoEdit->setObjectName(QStringLiteral("dle") + m_def.colDescricao.left(1).toUpper()
                                   + m_def.colDescricao.mid(1));
    m_descricaoEdit->setMaxLength(m_def.tamanhoDescricao);
    m_descricaoEdit->setMinimumWidth(300);
    m_descricaoEdit->setEnabled(false);
    auto *f = new QFormLayout(m_grupo);
    f->addRow(m_def.rotuloNumero, m_numero);
    f->addRow(QStringLiteral("Descrição:"), m_descricaoEdit);
    layCampos->addWidget(m_grupo);

    setCampoChave(m_numero);
    setCampoDescricao(m_descricaoEdit);
    navegacao({m_numero});

    // The constructor parameter db hides the method of the same name, so this-> is needed to reach
    // the form's own connection.
    m_descricaoEdit->setDataBaseName(this->db().connectionName());
    m_descricaoEdit->setTableName(m_def.tabela);
    m_descricaoEdit->setLookUpField(m_def.colDescricao);
    m_descricaoEdit->setListFields({m_def.colDescricao, m_def.colNumero});
    m_descricaoEdit->setReturnField(m_def.colNumero);
    m_descricaoEdit->EditName = m_numero->objectName();
    m_descricaoEdit->setSortField(m_def.colDescricao);
    m_descricaoEdit->FilterOption = TDBLookUpEdit::foBeginWith;
    m_descricaoEdit->OnSelect = [this](TDBLookUpEdit *, const QString &, QString &, QString &) { marcaExibido(); };
}

// A number assigned by the program has no place in mode 'i', so that mode then offers the
// description alone; in the other cases both fields take part.
QList<QWidget *> TfrmCadastroCodigo::camposDoModo(QChar modo) const
{
    if (modo == QLatin1Char('i') && !m_def.numeroDigitado)
        return {m_descricaoEdit};
    return {m_numero, m_descricaoEdit};
}

QWidget *TfrmCadastroCodigo::focoDoModo(QChar modo) const
{
    // The typed-number register leaves the focus where it is.
    return m_def.numeroDigitado ? nullptr : TfrmCadastroPadrao::focoDoModo(modo);
}

void TfrmCadastroCodigo::limpaCampos()
{
    limpa({m_numero, m_descricaoEdit});
}

bool TfrmCadastroCodigo::ValidaCampos()
{
    // A blank number counts as an error only where the user types it. Text made of blanks is
    // treated as empty, and both failures show the same message.
    const bool semNumero = m_def.numeroDigitado && m_numero->text().trimmed().isEmpty();
    if (semNumero || m_descricaoEdit->text().trimmed().isEmpty()) {
        ui::dialogs().plain(m_def.msgDescricaoInvalida, {}, this);
        (m_def.numeroDigitado ? static_cast<QWidget *>(m_numero) : m_descricaoEdit)->setFocus();
        return false;
    }
    return true;
}

QVariantMap TfrmCadastroCodigo::leRegistro(qint64 chave)
{
    // For container types this reads "select * from qe701020 where nridedep = :pnridedep". SQL
    // cannot bind table or column names, so they go into the text from the definition, while the
    // key is bound as a value.
    return registroUnico(QStringLiteral("select * from %1 where %2 = :p%2").arg(m_def.tabela, m_def.colNumero),
                         {{QStringLiteral("p") + m_def.colNumero, chave}});
}

void TfrmCadastroCodigo::mostraRegistro(const QVariantMap &r)
{
    // QVariantMap keys are case-sensitive, so the column name is lowered before the lookup.
    m_descricaoEdit->setText(db::trimmed(r.value(m_def.colDescricao.toLower())));
}

// With a typed number the number stays and the old description goes, so that it does not appear to
// belong to a number that has no row.
void TfrmCadastroCodigo::registroAusente()
{
    if (m_def.numeroDigitado)
        m_descricaoEdit->clear();
}

qint64 TfrmCadastroCodigo::insereRegistro()
{
    const QString sql = QStringLiteral("insert into %1 (%2,%3) values (:p%2,:p%3)")
                            .arg(m_def.tabela, m_def.colNumero, m_def.colDescricao);
    QVariantMap v{{QStringLiteral("p") + m_def.colDescricao, m_descricaoEdit->text().trimmed()}};
    // Inserting into a QVariantMap replaces the value of an existing key, so the lambda can run
    // again with another number and the same description.
    const auto insere = [&](qint64 numero) {
        v.insert(QStringLiteral("p") + m_def.colNumero, numero);
        db::execute(db(), sql, v);
    };
    if (m_def.numeroDigitado) {
        // The typed number is inserted once: a number in use is the database's refusal.
        const qint64 numero = converteInteiro(m_numero->text());
        insere(numero);
        return numero;
    }
    // The lambda goes along so that choosing the number and writing the row happen in one step;
    // the number returned is the new key.
    return ProximoNumero(m_def.tabela, m_def.colNumero, LeituraChave::UltimaLinha, insere);
}

void TfrmCadastroCodigo::alteraRegistro(qint64 chave)
{
    // The markers are filled by number, not by position: %3 is the description column and %2 the
    // key, as in "update qe701021 set dsidezoo = :pdsidezoo where nridezoo = :pnridezoo". The
    // number itself is not changed.
    db::execute(db(), QStringLiteral("update %1 set %3 = :p%3 where %2 = :p%2").arg(m_def.tabela, m_def.colNumero,
                                                                                    m_def.colDescricao),
                {{QStringLiteral("p") + m_def.colNumero, chave},
                 {QStringLiteral("p") + m_def.colDescricao, m_descricaoEdit->text().trimmed()}});
}

void TfrmCadastroCodigo::excluiRegistro(qint64 chave)
{
    db::execute(db(), QStringLiteral("delete from %1 where %2 = :p%2").arg(m_def.tabela, m_def.colNumero),
                {{QStringLiteral("p") + m_def.colNumero, chave}});
}

// ------------------------------------------------------------ container types

namespace {
TfrmCadastroCodigo::Definicao definicaoDeposito()
{
    TfrmCadastroCodigo::Definicao d;
    d.tabela = QStringLiteral("qe701020");
    d.colNumero = QStringLiteral("nridedep");
    d.colDescricao = QStringLiteral("dsidedep");
    d.rotuloNumero = QStringLiteral("Código:");
    d.grupo = QStringLiteral("Tipo de Depósito");
    d.tamanhoDescricao = 30;
    d.msgDescricaoInvalida = QStringLiteral("Descrição do Depósito Inválida");
    return d;
}

shell::TfrmCadastroPadrao::Configuracao configuracaoDeposito()
{
    shell::TfrmCadastroPadrao::Configuracao c;
    c.anuncioNumero = QStringLiteral("Nº do Depósito: ");
    c.msgChaveInvalida = QStringLiteral("Número do Depósito Inválido");
    c.msgJaCadastrado = QStringLiteral("Depósito já Cadastrado.");
    c.msgNaoCadastrado = QStringLiteral("Depósito não Cadastrado");
    return c;
}

TfrmCadastroCodigo::Definicao definicaoTipoZoo()
{
    TfrmCadastroCodigo::Definicao d;
    d.tabela = QStringLiteral("qe701021");
    d.colNumero = QStringLiteral("nridezoo");
    d.colDescricao = QStringLiteral("dsidezoo");
    d.rotuloNumero = QStringLiteral("Nº:");
    d.grupo = QStringLiteral("Ações de Controle");
    d.tamanhoDescricao = 60;
    d.msgDescricaoInvalida = QStringLiteral("Tipo de Zoonose Inválida");
    d.numeroDigitado = true;
    return d;
}

shell::TfrmCadastroPadrao::Configuracao configuracaoTipoZoo()
{
    shell::TfrmCadastroPadrao::Configuracao c;
    // Belongs with numeroDigitado = true in definicaoTipoZoo: this flag goes to the base form, the
    // other steers the overrides here, and the two have to agree.
    c.chaveAtribuida = false;
    c.msgChaveInvalida = QStringLiteral("Código do Tipo de Zoonoses Inválido");
    c.msgJaCadastrado = QStringLiteral("Tipo de Zoonoses já Cadastrada.");
    c.msgNaoCadastrado = QStringLiteral("Tipo de Zoonoses não Cadastrado");
    return c;
}
} // namespace

TfrmDeposito::TfrmDeposito(QWidget *parent, QSqlDatabase db)
    : TfrmCadastroCodigo(definicaoDeposito(), configuracaoDeposito(), parent, db)
{
    setObjectName(QStringLiteral("frmDeposito"));
    setWindowTitle(QStringLiteral("QE701015   -   Tipo de Depósito"));
    frmDeposito = this;
    // Second names for the widgets the base class built, not new ones; their parent group box
    // still owns them.
    edtNridedep = m_numero;
    dleDsidedep = m_descricaoEdit;
}

TfrmDeposito::~TfrmDeposito()
{
    // Another instance may have taken over the global since, and its pointer must survive this
    // one's end.
    if (frmDeposito == this)
        frmDeposito = nullptr;
}

bool TfrmDeposito::ValidaCampos()
{
    // The inherited check skips the number because numeroDigitado is false here, so mode 'a' tests
    // it first.
    if (ModoCadastro() == QLatin1Char('a') && edtNridedep->text().trimmed().isEmpty()) {
        ui::dialogs().plain(QStringLiteral("Número do Depósito Inválido"), {}, this);
        edtNridedep->setFocus();
        return false;
    }
    return TfrmCadastroCodigo::ValidaCampos();
}

void TfrmDeposito::ConsultaRegistro()
{
    // LimpaCampos is inherited and distinct from the limpaCampos override above; the names differ
    // only in case.
    LimpaCampos();
    HabilitaCampos();
}

TfrmTipoZoo::TfrmTipoZoo(QWidget *parent, QSqlDatabase db)
    : TfrmCadastroCodigo(definicaoTipoZoo(), configuracaoTipoZoo(), parent, db)
{
    setObjectName(QStringLiteral("frmTipoZoo"));
    setWindowTitle(QStringLiteral("QE701014   -   Ações de Controle"));
    frmTipoZoo = this;
    edtNridezoo = m_numero;
    dleDsidezoo = m_descricaoEdit;
}

TfrmTipoZoo::~TfrmTipoZoo()
{
    if (frmTipoZoo == this)
        frmTipoZoo = nullptr;
}

void abrirDeposito(QWidget *parent)
{
    // The form lives on the stack, so its destructor resets frmDeposito when this function
    // returns.
    TfrmDeposito form(parent);
    ui::execModal(form);
}

void abrirTipoZoo(QWidget *parent)
{
    TfrmTipoZoo form(parent);
    ui::execModal(form);
}

} // namespace murva::entomology
