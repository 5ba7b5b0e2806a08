/*
 * Builds a parameterised search over sprayed-house items, shows its rows in a grid and hands the
 * chosen bulletin number back to the bulletin form. Localizar turns the typed fields into SQL
 * through pesquisaItens, abrePesquisaItens runs it on the paged model, and OK passes the selected
 * row's number to the form. The second dialog works the same way for a category code: FormShow
 * picks a table from the form's sigla and OK writes the first column of the chosen row into the
 * form. Both dialogs use the form's database connection and keep a plain pointer to it, so the
 * form must not be null and has to outlive them.
 */
#include "spraying/CadastroBorrifacao2Pesq.h"

#include "platform/db/Dialect.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/TextHelpers.h"
#include "spraying/CadastroBorrifacao2.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace murva::spraying {

namespace {
using shell::S;

// Read-only grid that selects one whole row at a time, which lets the OK methods work from the
// current row alone. The parent owns the view; setModel does not take ownership of the model.
QTableView *grade(const QString &nome, QAbstractItemModel *modelo, QWidget *pai)
{
    auto *t = new QTableView(pai);
    t->setObjectName(nome);
    t->setModel(modelo);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    return t;
}
} // namespace

// Starts from the district and operation filter and appends one condition for the field, then
// perhaps one for the house number. Typed values travel as binds and never become part of the SQL
// text. For example, field 0 with " 125 " adds "and (numbole = :t)" with 125 bound, while "12a"
// yields nullopt.
std::optional<PesquisaItens> pesquisaItens(const db::Dialect &d, int campo, const QString &texto, const QString &numero,
                                           qint64 nridedis, qint64 oper)
{
    PesquisaItens p;
    // One row per item, so a bulletin with three matching houses is listed three times; seqbole
    // tells the rows apart.
    p.sql = S("select numbole, numquat, nomprop, deslogr, numende, seqbole, tiplogr, numapto from qe701052 "
              "where nridedis = :d and (num_idto_oper = :o)");
    p.binds = {{S("d"), nridedis}, {S("o"), oper}};
    const QString t = texto.trimmed();
    bool ok = true;
    switch (campo) {
    // Empty text fails the conversion too, so choosing the bulletin field and typing nothing gives
    // nullopt, not the full list.
    case 0: {
        const qint64 n = t.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        p.sql += S(" and (numbole = :t)");
        p.binds.insert(S("t"), n);
        break;
    }
    case 1:
        p.sql += S(" and (numquat = :t)");
        p.binds.insert(S("t"), t);
        break;
    case 2:
    case 3:
        // Names are found whatever their case, as the central server compares them.
        p.sql += S(" and (") + d.likeAnyCase(campo == 2 ? S("nomprop") : S("deslogr"), S(":t")) + S(")");
        // The text may stand anywhere in the name: "silva" is bound as "%silva%". Empty text
        // becomes "%%", which leaves out only rows where the column is null.
        p.binds.insert(S("t"), QLatin1Char('%') + t + QLatin1Char('%'));
        break;
    // With no field chosen (-1) both the text and the house number are ignored, and all items of
    // the district and operation come back.
    default:
        return p;
    }
    // The number narrows whichever field was chosen, but the dialog lets it be typed only for the
    // street, since cmbCampoChange empties it for the others.
    if (!numero.trimmed().isEmpty()) {
        const qint64 n = numero.trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        p.sql += S(" and (numende = :n)");
        p.binds.insert(S("n"), n);
    }
    return p;
}

// Ordering by bulletin and then sequence keeps a bulletin's items together. The query has to be
// set before refresh, and Localizar handles a DbError raised along the way.
void abrePesquisaItens(db::PagedModel &modelo, const QSqlDatabase &db, const PesquisaItens &p)
{
    modelo.setQuery(db, p.sql, p.binds, {S("numbole"), S("seqbole")});
    modelo.setDefaultOrder({S("numbole"), S("seqbole")});
    modelo.refresh();
}

TfrmCadastroBorrifacao2Pesq::TfrmCadastroBorrifacao2Pesq(TfrmCadastroBorrifacao2 *form) : QDialog(form), m_form(form)
{
    setObjectName(S("frmCadastroBorrifacao2Pesq"));
    setWindowTitle(S("Pesquisa"));
    resize(820, 440);
    auto *l = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    cmbCampo = new QComboBox(this);
    cmbCampo->setObjectName(S("cmbCampo"));
    // The position of each entry is the field number pesquisaItens switches on, so the two must be
    // reordered together. The closing full stop matters as well: cmbCampoChange cuts the last
    // character off.
    cmbCampo->addItems({S("Número do Boletim."), S("Número da quadra."), S("Nome do proprietário."), S("Logradouro.")});
    // Adding entries to an empty combo box selects the first one, so the choice is undone here.
    // The change signal is not connected yet, which is why the label and the read-only number are
    // set by hand to match "no field".
    cmbCampo->setCurrentIndex(-1);
    lblTexto = new QLabel(S("Texto:"), this);
    lblTexto->setObjectName(S("lblTexto"));
    edtTexto = new QLineEdit(this);
    edtTexto->setObjectName(S("edtTexto"));
    edtNumero = new QLineEdit(this);
    edtNumero->setObjectName(S("edtNumero"));
    edtNumero->setReadOnly(true);
    edtNumero->setMaximumWidth(100);
    g->addWidget(new QLabel(S("Campo:"), this), 0, 0);
    g->addWidget(cmbCampo, 0, 1);
    g->addWidget(lblTexto, 1, 0);
    g->addWidget(edtTexto, 1, 1);
    g->addWidget(new QLabel(S("Número: "), this), 1, 2);
    g->addWidget(edtNumero, 1, 3);
    l->addLayout(g);

    qryPesquisa = new db::PagedModel(this);
    qryPesquisa->setObjectName(S("qryPesquisa"));
    qryPesquisa->setPageSize(100);
    qryPesquisa->setColumns({{S("numbole"), S("Boletim:")},
                             {S("seqbole"), S("Seguência:")},
                             {S("numquat"), S("Quadra:")},
                             {S("nomprop"), S("Proprietário:")},
                             {S("tiplogr"), S("Tipo Lograd.")},
                             {S("deslogr"), S("Logradouro:")},
                             {S("numende"), S("Nº Endereço:")},
                             {S("numapto"), S("Complento:")}});
    dbgPesquisa = grade(S("dbgPesquisa"), qryPesquisa, this);
    l->addWidget(dbgPesquisa, 1);

    auto *botoes = new QHBoxLayout;
    btnLocalizar = new QPushButton(S("&Localizar"), this);
    btnLocalizar->setObjectName(S("btnLocalizar"));
    btnOK = new QPushButton(S("&OK"), this);
    btnOK->setObjectName(S("btnOK"));
    btnLimpar = new QPushButton(S("&Limpar"), this);
    btnLimpar->setObjectName(S("btnLimpar"));
    for (QPushButton *b : {btnLocalizar, btnOK, btnLimpar})
        botoes->addWidget(b);
    botoes->addStretch();
    l->addLayout(botoes);

    connect(cmbCampo, &QComboBox::currentIndexChanged, this, [this] { cmbCampoChange(); });
    connect(btnLocalizar, &QPushButton::clicked, this, [this] { Localizar(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { OK(); });
    connect(btnLimpar, &QPushButton::clicked, this, [this] { Limpar(); });
    // A double click or Enter on the grid only closes the window.
    connect(dbgPesquisa, &QTableView::doubleClicked, this, [this] { reject(); });
    // edtNumero is not filtered, so Enter there gets QDialog's usual default-button handling
    // instead of moving the focus.
    for (QWidget *w : std::initializer_list<QWidget *>{cmbCampo, edtTexto, dbgPesquisa})
        w->installEventFilter(this);
}

// Turns the chosen entry into the label, "Número da quadra." becoming "Número da quadra:". The
// house number is unlocked for the street alone and emptied otherwise, so that a leftover value
// cannot narrow a different search.
void TfrmCadastroBorrifacao2Pesq::cmbCampoChange()
{
    const QString t = cmbCampo->currentText();
    lblTexto->setText(t.isEmpty() ? S("Texto:") : t.left(t.size() - 1) + S(":"));
    const bool logradouro = cmbCampo->currentIndex() == 3;
    if (!logradouro)
        edtNumero->clear();
    edtNumero->setReadOnly(!logradouro);
}

// Rows found end the search silently with the first one selected. Text that does not suit the
// field is treated like an empty result and gets the same message, without a query being run.
void TfrmCadastroBorrifacao2Pesq::Localizar()
{
    const auto p = pesquisaItens(db::Dialect::of(m_form->db()), cmbCampo->currentIndex(), edtTexto->text(),
                                 edtNumero->text(), shell::ctx::nridedis(), shell::ctx::numOper());
    try {
        if (p) {
            abrePesquisaItens(*qryPesquisa, m_form->db(), *p);
            if (qryPesquisa->rowCount() > 0) {
                dbgPesquisa->selectRow(0);
                return;
            }
        } else {
            // Drops the rows of the previous search; otherwise OK could still load a bulletin from
            // them.
            qryPesquisa->clear();
        }
    } catch (const db::DbError &e) {
        // A search that failed is no record missing: its error, not that.
        qryPesquisa->clear();
        ui::showDbError(e, this);
        return;
    }
    ui::dialogs().information(S("Nenhum registro encontrado."), {}, this);
}

void TfrmCadastroBorrifacao2Pesq::OK()
{
    if (qryPesquisa->rowCount() > 0) {
        // Falls back to the first row when the grid has no current one. With no rows at all, the
        // form is left as it was and the window just closes.
        const int row = dbgPesquisa->currentIndex().isValid() ? dbgPesquisa->currentIndex().row() : 0;
        m_form->carregaBoletim(qryPesquisa->value(row, S("numbole")).toLongLong());
    }
    accept();
}

void TfrmCadastroBorrifacao2Pesq::Limpar()
{
    // When a field was chosen, this fires cmbCampoChange, which restores the plain label and locks
    // the house number again.
    cmbCampo->setCurrentIndex(-1);
    edtTexto->clear();
    edtNumero->clear();
    qryPesquisa->clear();
}

// Returning true swallows Enter, which QDialog would otherwise use to press its default button. In
// the combo box and the text field it moves on to the next control.
bool TfrmCadastroBorrifacao2Pesq::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (watched == dbgPesquisa)
                reject();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ code lookup

TfrmCadastroBorrifacao2PesqCodigo::TfrmCadastroBorrifacao2PesqCodigo(TfrmCadastroBorrifacao2 *form)
    : QDialog(form), m_form(form)
{
    // The grid starts without columns or rows. FormShow is an ordinary method, not a show event
    // handler, so whoever opens the window has to call it.
    setObjectName(S("frmCadastroBorrifacao2PesqCodigo"));
    setWindowTitle(S("Pesquisa Código"));
    resize(720, 380);
    auto *l = new QVBoxLayout(this);
    qryCodigo = new db::PagedModel(this);
    qryCodigo->setObjectName(S("qryCodigo"));
    dbgCodigo = grade(S("dbgCodigo"), qryCodigo, this);
    l->addWidget(dbgCodigo, 1);
    btnOK = new QPushButton(S("&OK"), this);
    btnOK->setObjectName(S("btnOK"));
    l->addWidget(btnOK, 0, Qt::AlignRight);
    connect(btnOK, &QPushButton::clicked, this, [this] { OK(); });
}

// The sigla decides both the table and the column headings. Each column list must begin with the
// code, because its first field is handed to setQuery as the key and OK reads column 0.
void TfrmCadastroBorrifacao2PesqCodigo::FormShow()
{
    using C = db::PagedModel::Column;
    const QString sigla = m_form->sigla();
    QString sql;
    QList<C> colunas;
    if (sigla == QLatin1String("AM")) {
        sql = S("select codAmostral, nome, obs, ano from amostral");
        colunas = {{S("codamostral"), S("Código:")}, {S("nome"), S("Nome:")}, {S("obs"), S("OBS:")}, {S("ano"), S("Ano:")}};
    } else if (sigla == QLatin1String("CE")) {
        sql = S("select codCen, nome, obs, ano from censitario");
        colunas = {{S("codcen"), S("Código:")}, {S("nome"), S("Nome:")}, {S("obs"), S("OBS:")}, {S("ano"), S("Ano:")}};
    } else if (sigla == QLatin1String("RH")) {
        sql = S("select codRaio, descricao, tipoLograd, Logradouro, numero, complemento, nrideaab, bairro, numquart "
                "from raio");
        colunas = {{S("codraio"), S("Código:")},        {S("descricao"), S("Descrição:")},
                   {S("tipolograd"), S("Tipo Lograd.:")}, {S("logradouro"), S("Logradouro:")},
                   {S("numero"), S("numero:")},          {S("complemento"), S("Complemento:")},
                   {S("nrideaab"), S("Aréa:")},          {S("bairro"), S("Bairro:")},
                   {S("numquart"), S("Quadra:")}};
    } else {
        // Any other sigla has no code table: the list stays empty and OK closes without touching
        // the form.
        qryCodigo->clear();
        return;
    }
    // The survey-number column holds the operation's number here.
    qryCodigo->setColumns(colunas);
    try {
        qryCodigo->setQuery(m_form->db(), sql + S(" where numinca = :o and numDistrito = :d"),
                            {{S("o"), shell::ctx::numOper()}, {S("d"), shell::ctx::nridedis()}},
                            {colunas.first().field});
        qryCodigo->refresh();
        if (qryCodigo->rowCount() > 0)
            dbgCodigo->selectRow(0);
    } catch (const db::DbError &e) {
        qryCodigo->clear();
        ui::showDbError(e, this);
    }
}

void TfrmCadastroBorrifacao2PesqCodigo::OK()
{
    if (qryCodigo->rowCount() > 0 && qryCodigo->columnCount() > 0) {
        const int row = dbgCodigo->currentIndex().isValid() ? dbgCodigo->currentIndex().row() : 0;
        m_form->dbeCodCategoria->setText(qryCodigo->data(qryCodigo->index(row, 0)).toString());
    }
    // Closing a QDialog this way ends in reject, so the dialog's result code does not tell whether
    // a code was picked.
    close();
}

} // namespace murva::spraying
