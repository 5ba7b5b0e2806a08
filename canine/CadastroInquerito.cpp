/*
 * Shows, checks and stores the records of one inquiry table, with the table, column and message
 * names taken from the Definicao given at construction. Rows pass between database and form as
 * maps: leRegistro fetches one by number, and mostraRegistro puts one into the fields, including
 * the row picked in the description's lookup. On the way back valores gathers the fields under
 * parameter names for both the insert and the update. ValidaCampos holds the rules for the fields;
 * the writing methods do not repeat them.
 */
#include "canine/CadastroInquerito.h"
#include "platform/db/Insert.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/LookupEdit.h"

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

namespace {
// Builds the base form's settings in a free function because the base constructor needs them
// before any member of the derived form exists.
shell::TfrmCadastroPadrao::Configuracao configuracaoInquerito(const QString &msgNaoCadastrado)
{
    shell::TfrmCadastroPadrao::Configuracao c;
    c.mostraNumero = false;
    c.msgNaoCadastrado = msgNaoCadastrado;
    return c;
}


QDateEdit *campoData(const QString &nome, QWidget *parent)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(nome);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setFixedWidth(130);
    return d;
}
} // namespace

// The base is initialized before m_def, so msgNaoCadastrado is read while definicao is still
// whole; the move empties it only afterwards. From there on the body must read m_def, not
// definicao.
TfrmCadastroInquerito::TfrmCadastroInquerito(Definicao definicao, QWidget *parent, QSqlDatabase db)
    : TfrmCadastroPadrao(configuracaoInquerito(definicao.msgNaoCadastrado), parent, db), m_def(std::move(definicao))
{
    const QString &s = m_def.sufixo;
    m_grupo = new QGroupBox(m_def.grupo, this);
    m_numero = new QLineEdit(m_grupo);
    m_numero->setObjectName(QStringLiteral("edtNum_Idto_Inqr_") + s);
    m_numero->setEnabled(false);
    m_numero->setFocusPolicy(Qt::ClickFocus);
    m_numero->setMaximumWidth(80);
    m_descricaoEdit = new TDBLookUpEdit(m_grupo);
    m_descricaoEdit->setObjectName(QStringLiteral("dleDes_Inqr_") + s);
    m_descricaoEdit->setMaxLength(40);
    m_descricaoEdit->setMinimumWidth(320);
    m_descricaoEdit->setEnabled(false);
    if (m_def.descricaoMaiuscula)
        ui::makeUpperCase(m_descricaoEdit);
    m_tipo = comboLivre(QStringLiteral("cbbTip_Endm"), tiposEndemia(), m_grupo);
    m_categoria = comboLivre(QStringLiteral("cbbTip_Catg"), m_def.categorias, m_grupo);
    auto *fi = new QFormLayout(m_grupo);
    fi->addRow(QStringLiteral("Nº:"), m_numero);
    fi->addRow(QStringLiteral("Descrição:"), m_descricaoEdit);
    fi->addRow(QStringLiteral("Tipo da Endemia:"), m_tipo);
    fi->addRow(QStringLiteral("Categoria:"), m_categoria);

    m_periodo = new QGroupBox(QStringLiteral("Período"), this);
    m_inicio = campoData(QStringLiteral("mseDat_Inic_Inqr_") + s, m_periodo);
    m_fim = campoData(QStringLiteral("mseDat_Fim_Inqr_") + s, m_periodo);
    auto *fp = new QFormLayout(m_periodo);
    fp->addRow(QStringLiteral("Início:"), m_inicio);
    fp->addRow(QStringLiteral("Final:"), m_fim);

    layCampos->addWidget(m_grupo);
    layCampos->addWidget(m_periodo);

    setCampoChave(m_numero);
    setCampoDescricao(m_descricaoEdit);
    navegacao({m_numero, m_tipo, m_categoria});

    // The description finds records by any part of the text; a pick fills
    // the record without locking its number.
    m_descricaoEdit->setDataBaseName(this->db().connectionName());
    m_descricaoEdit->setTableName(QStringLiteral("dbo.") + m_def.tabela);
    m_descricaoEdit->setLookUpField(m_def.colDescricao);
    m_descricaoEdit->setListFields(m_def.colunasLista);
    m_descricaoEdit->setReturnField(m_def.retornoLookup);
    // EditName is set only when a pick returns the number column. With another return column it is
    // left alone, and OnSelect below fills the number itself in both cases.
    if (m_def.retornoLookup == m_def.colNumero)
        m_descricaoEdit->EditName = m_numero->objectName();
    m_descricaoEdit->setSortField(m_def.colNumero);
    m_descricaoEdit->FilterOption = TDBLookUpEdit::foBetween;
    m_descricaoEdit->Mode = TDBLookUpEdit::mdSearchOnEnterKey;
    m_descricaoEdit->GridOptions = TDBLookUpEdit::goRowSelect;
    m_descricaoEdit->LookUpWindowWidth = 400;
    m_descricaoEdit->LookUpWindowHeight = 105;
    // Fills the form from the lookup's current row without a second read by number. The
    // description is left out of the map on purpose: mostraRegistro then skips that field and
    // keeps the text already in it. marcaExibido comes last, once the number and the other fields
    // hold the picked record.
    m_descricaoEdit->OnSelect = [this](TDBLookUpEdit *e, const QString &, QString &, QString &) {
        shell::LookupQuery &q = e->lookUpQuery();
        QVariantMap r;
        // Keys go in lower case because mostraRegistro looks them up that way; a column defined as
        // Tip_Endm would be stored under tip_endm.
        for (const QString &c : {m_def.colTipo, m_def.colCategoria, m_def.colInicio, m_def.colFim})
            r.insert(c.toLower(), q.value(c));
        m_numero->setText(q.value(m_def.colNumero).toString());
        mostraRegistro(r);
        marcaExibido();
    };
}

void TfrmCadastroInquerito::showEvent(QShowEvent *event)
{
    TfrmCadastroPadrao::showEvent(event);
    // Qt sends a show event each time the form is shown again, so the flag limits today's date to
    // the first one and keeps dates entered or loaded since then.
    if (!m_mostrado) {
        m_mostrado = true;
        m_inicio->setDate(QDate::currentDate());
        m_fim->setDate(QDate::currentDate());
    }
}

// Mode 'i' leaves the number out, since insereRegistro obtains it. Mode 'a' has every field, and
// any other mode has just the two that find a record.
QList<QWidget *> TfrmCadastroInquerito::camposDoModo(QChar modo) const
{
    switch (modo.unicode()) {
    case 'i':
        return {m_descricaoEdit, m_tipo, m_categoria, m_inicio, m_fim};
    case 'a':
        return {m_numero, m_descricaoEdit, m_tipo, m_categoria, m_inicio, m_fim};
    default:
        return {m_numero, m_descricaoEdit};
    }
}

void TfrmCadastroInquerito::limpaCampos()
{
    // The period is not in this list, so both dates keep their last values after a clear.
    limpa({m_numero, m_descricaoEdit, m_tipo, m_categoria});
}

// Stops at the first rule broken and hands recusa the field concerned. Text made only of spaces
// counts as empty, but type and category are not compared with their lists. A period of one day
// passes: 10/03 to 10/03 is accepted, 10/03 to 09/03 is refused.
bool TfrmCadastroInquerito::ValidaCampos()
{
    if (descricao().isEmpty())
        return recusa(m_def.msgDescricao, m_descricaoEdit);
    if (m_tipo->currentText().trimmed().isEmpty())
        return recusa(QStringLiteral("Tipo de Endemia inválido."), m_tipo);
    if (m_categoria->currentText().trimmed().isEmpty())
        return recusa(QStringLiteral("Tipo de Categoria inválido."), m_categoria);
    if (m_fim->date() < m_inicio->date())
        return recusa(QStringLiteral("Período Inválido: data de início maior do que data de fim."), m_inicio);
    return true;
}

QVariantMap TfrmCadastroInquerito::leRegistro(qint64 chave)
{
    // Table and column names cannot be bound as SQL parameters, so they are put into the text from
    // the definition, while the key is bound.
    return registroUnico(QStringLiteral("select * from %1 where %2 = :pNumIdtoInqr").arg(m_def.tabela, m_def.colNumero),
                         {{QStringLiteral("pNumIdtoInqr"), chave}});
}

void TfrmCadastroInquerito::mostraRegistro(const QVariantMap &r)
{
    const QString desc = m_def.colDescricao.toLower();
    if (r.contains(desc))
        m_descricaoEdit->setText(db::trimmed(r.value(desc)));
    // Deselecting first matters: changing the index of an editable combo replaces its text, so the
    // reverse order could wipe the value just set. A stored value that is not in the list is still
    // shown as typed text.
    m_tipo->setCurrentIndex(-1);
    m_tipo->setEditText(db::trimmed(r.value(m_def.colTipo.toLower())));
    m_categoria->setCurrentIndex(-1);
    m_categoria->setEditText(db::trimmed(r.value(m_def.colCategoria.toLower())));
    m_inicio->setDate(db::toDate(r.value(m_def.colInicio.toLower())));
    m_fim->setDate(db::toDate(r.value(m_def.colFim.toLower())));
}

QString TfrmCadastroInquerito::descricao() const
{
    return m_descricaoEdit->text().trimmed();
}

QString TfrmCadastroInquerito::textoInicio() const
{
    return sys::formatDate(m_inicio->date());
}

QString TfrmCadastroInquerito::textoFim() const
{
    return sys::formatDate(m_fim->date());
}

// Keys are the parameter names of the update statement, which binds this map directly;
// insereRegistro translates them to columns. Both dates are stored as the start of their day, so a
// period ending on 31/03 holds the beginning of that day, not its end.
QVariantMap TfrmCadastroInquerito::valores() const
{
    return {{m_def.parametroDescricao, descricao()},
            {QStringLiteral("pTipEndm"), m_tipo->currentText().trimmed()},
            {QStringLiteral("pTipCatg"), m_categoria->currentText().trimmed()},
            {QStringLiteral("pDatInicInqr"), m_inicio->date().startOfDay()},
            {QStringLiteral("pDatFimInqr"), m_fim->date().startOfDay()}};
}

qint64 TfrmCadastroInquerito::insereRegistro()
{
    const QVariantMap v = valores();
    QVariantMap linha{{m_def.colDescricao, v.value(m_def.parametroDescricao)},
                      {m_def.colTipo, v.value(QStringLiteral("pTipEndm"))},
                      {m_def.colCategoria, v.value(QStringLiteral("pTipCatg"))},
                      {m_def.colInicio, v.value(QStringLiteral("pDatInicInqr"))},
                      {m_def.colFim, v.value(QStringLiteral("pDatFimInqr"))}};
    // The first of each pair is used here as a column name. Inserting into the map replaces an
    // equal key, so an extra column overrides a field of the same name.
    for (const auto &[coluna, valor] : colunasExtras())
        linha.insert(coluna, valor);
    // The row is complete except for its number, which is added inside the callback once
    // ProximoNumero supplies one. Setting it replaces any number already in the map, so the
    // callback can run again with another value.
    return ProximoNumero(m_def.tabela, m_def.colNumero, LeituraChave::UltimaLinha, [&](qint64 numero) {
        linha.insert(m_def.colNumero, numero);
        db::insertRow(db(), m_def.tabela, linha);
    });
}

// The number appears only in the where clause, so a change never renumbers a record, and the
// columns from colunasExtras are not touched. The parameter name is given without its colon:
// column Des_Inqr with parameter pDesInqr makes "Des_Inqr=:pDesInqr", and valores must use that
// same name as its key.
void TfrmCadastroInquerito::alteraRegistro(qint64 chave)
{
    QVariantMap v = valores();
    v.insert(QStringLiteral("pNumIdtoInqr"), chave);
    db::execute(db(),
                QStringLiteral("update %1 set %2=:%3,%4=:pTipEndm,%5=:pTipCatg,%6=:pDatInicInqr,%7=:pDatFimInqr "
                               "where %8=:pNumIdtoInqr")
                    .arg(m_def.tabela, m_def.colDescricao, m_def.parametroDescricao, m_def.colTipo,
                         m_def.colCategoria, m_def.colInicio, m_def.colFim, m_def.colNumero),
                v);
}

void TfrmCadastroInquerito::excluiRegistro(qint64 chave)
{
    db::execute(db(), QStringLiteral("delete from %1 where %2 = :pNumIdtoInqr").arg(m_def.tabela, m_def.colNumero),
                {{QStringLiteral("pNumIdtoInqr"), chave}});
}

} // namespace murva::canine
