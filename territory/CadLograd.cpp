/*
 * Maintains the street table qe701046 (type, name and neighbourhood) through two screens. The
 * picker works in modes: escolherModo sets modo, OK inserts, updates or deletes by it, and
 * Finalizar ends it; a row chosen in its grid can instead be handed back to the screen that called
 * it. The register edits the same table through a cached dataset and, when the spraying sequence
 * screen opened it, hands back each street it shows. Its search dialog runs directly on the
 * register's dataset. The duplicate check, the insert and the test for use are shared functions on
 * logradourosLocais.
 */
#include "territory/CadLograd.h"
#include "territory/Registros.h"

#include "platform/system/Formats.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace murva::territory {

namespace {

QLineEdit *maiusculo(QWidget *parent, const char *name, int max)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(max);
    ui::makeUpperCase(e);
    return e;
}


// Applies the dialect's fold to both sides, so differences that it removes do not count. For
// ("desclograd", "n") the result compares the folded desclograd with the folded :n. The column
// name goes into the text as it is, so it must be a constant; the value stays a bind.
QString foldEq(const db::Dialect &d, const char *column, const char *param)
{
    return d.fold(QString::fromLatin1(column)) + QStringLiteral(" = ") + d.fold(QLatin1Char(':') + QString::fromLatin1(param));
}
} // namespace

// ------------------------------------------------------------ the writes

qint64 logradourosLocais::existente(const QSqlDatabase &db, const QString &tipo, const QString &nome,
                                    const QString &bairro)
{
    // Type, name and neighbourhood must all match for a street to count as existing: the same name
    // in another neighbourhood is a different street.
    const db::Dialect d = db::Dialect::of(db);
    const QVariant v = db::scalar(db,
                                  QStringLiteral("select idlograd from qe701046 where ") + foldEq(d, "tipolograd", "t")
                                      + QStringLiteral(" and ") + foldEq(d, "desclograd", "n") + QStringLiteral(" and ")
                                      + foldEq(d, "bairrolograd", "b"),
                                  {{QStringLiteral("t"), tipo.trimmed()},
                                   {QStringLiteral("n"), nome.trimmed()},
                                   {QStringLiteral("b"), bairro.trimmed()}});
    // An invalid value means that no row matched. It becomes 0, which OK reads as "not there yet",
    // so real keys must be above 0.
    return v.isValid() ? v.toLongLong() : 0;
}

qint64 logradourosLocais::incluir(const QSqlDatabase &db, const QString &tipo, const QString &nome,
                                  const QString &bairro)
{
    // The key is worked out by insertWithNextKey and passed to the lambda, which must use exactly
    // that key in the insert. The values are trimmed just as existente trims them, so a later
    // check finds the row.
    return db::insertWithNextKey(db, QStringLiteral("qe701046"), QStringLiteral("idlograd"), {}, {}, [&](qint64 key) {
        db::execute(db,
                    QStringLiteral("insert into qe701046 (idlograd,tipolograd, desclograd, bairrolograd) "
                                   "values (:pidlograd, :ptipolograd, :pdesclograd, :pbairrolograd)"),
                    {{QStringLiteral("pidlograd"), key},
                     {QStringLiteral("ptipolograd"), tipo.trimmed()},
                     {QStringLiteral("pdesclograd"), nome.trimmed()},
                     {QStringLiteral("pbairrolograd"), bairro.trimmed()}});
    });
}

// Looks for records that cite a local street, which they do with code 0 and the name as text. A
// record with any other code does not count. Type and neighbourhood are not compared, so a use of
// the name under another type also counts as use.
bool logradourosLocais::emUso(const QSqlDatabase &db, const QString &nome)
{
    const QVariantMap b = {{QStringLiteral("n"), nome.trimmed()}};
    const QVariant samples = db::scalar(
        db, QStringLiteral("select count(*) from qe701042 where codlograd = 0 and desclograd = :n"), b);
    // One hit is enough; the second table is queried only when the first has none.
    if (samples.toLongLong() > 0)
        return true;
    return db::scalar(db, QStringLiteral("select count(*) from qe701052 where codlogr = 0 and deslogr = :n"), b)
               .toLongLong()
           > 0;
}

// --------------------------------------------------------- TfrmCadLograd

const QStringList &TfrmCadLograd::tiposLogradouro()
{
    static const QStringList t = {"ACS", "ALA", "AVE", "BEC", "ELP", "ELV", "EST", "PCA", "QTF",
                                  "ROD", "RUA", "TRI", "TRV", "TUN", "VDP", "VDT", "VIA"};
    return t;
}

// A blank modo means that no mode has been chosen yet.
TfrmCadLograd::TfrmCadLograd(QWidget *parent) : TfrmPickerBase(parent), modo(QLatin1Char(' '))
{
    setObjectName(QStringLiteral("frmCadLograd"));
    setWindowTitle(QStringLiteral("Cadastro de Logradouro - ULQE7012"));
    auto *layout = new QVBoxLayout(this);
    auto *modes = new QHBoxLayout;
    btnincluir = botao(this, "btnincluir", QStringLiteral("&Incluir"));
    btnalterar = botao(this, "btnalterar", QStringLiteral("&Alterar"));
    btnconsultar = botao(this, "btnconsultar", QStringLiteral("&Consultar"));
    btnexcluir = botao(this, "btnexcluir", QStringLiteral("&Excluir"));
    btnsair = botao(this, "btnsair", QStringLiteral("&Sair"));
    for (QPushButton *b : {btnincluir, btnalterar, btnconsultar, btnexcluir, btnsair})
        modes->addWidget(b);
    layout->addLayout(modes);

    auto *fields = new QFormLayout;
    txtidlograd = new QLineEdit(this);
    txtidlograd->setObjectName(QStringLiteral("txtidlograd"));
    // Display only: linhaEscolhida fills it, and OK reads it to know which street to change or
    // delete.
    txtidlograd->setEnabled(false);
    txttipolograd = new QComboBox(this);
    txttipolograd->setObjectName(QStringLiteral("txttipolograd"));
    // Editable, so that a stored type outside the list can still be shown and typed.
    txttipolograd->setEditable(true);
    txttipolograd->addItems(tiposLogradouro());
    // Filling an empty combo selects its first item, "ACS"; -1 leaves the type blank so that the
    // user has to choose.
    txttipolograd->setCurrentIndex(-1);
    txtlograd = maiusculo(this, "txtlograd", 50);
    txtbairro = maiusculo(this, "txtbairro", 50);
    fields->addRow(QStringLiteral("Identificador:"), txtidlograd);
    fields->addRow(QStringLiteral("Tipo:"), txttipolograd);
    fields->addRow(QStringLiteral("Logradouro:"), txtlograd);
    fields->addRow(QStringLiteral("Bairro:"), txtbairro);
    layout->addLayout(fields);

    auto *actions = new QHBoxLayout;
    btnok = botao(this, "btnok", QStringLiteral("&Ok"));
    btncancelar = botao(this, "btncancelar", QStringLiteral("Ca&ncelar"));
    btnfinalizar = botao(this, "btnfinalizar", QStringLiteral("&Finalizar"));
    for (QPushButton *b : {btnok, btncancelar, btnfinalizar})
        actions->addWidget(b);
    layout->addLayout(actions);

    auto *search = new QHBoxLayout;
    txtconsultlograd = campoTexto(this, "txtconsultlograd", 50);
    btnverificar = botao(this, "btnverificar", QStringLiteral("&Verificar"));
    search->addWidget(new QLabel(QStringLiteral("Logradouro:"), this));
    search->addWidget(txtconsultlograd, 1);
    search->addWidget(btnverificar);
    layout->addLayout(search);
    queZPDR = new GridQuery(this);
    queZPDR->setGridColumns({{QStringLiteral("Idlograd"), QStringLiteral("Identificador")},
                             {QStringLiteral("tipolograd"), QStringLiteral("Tipo")},
                             {QStringLiteral("desclograd"), QStringLiteral("Logradouro")},
                             {QStringLiteral("bairrolograd"), QStringLiteral("Bairro")}});
    dbgLogradouro = gradeSomenteLeitura(this, QStringLiteral("dbgLogradouro"), queZPDR);
    layout->addWidget(dbgLogradouro, 1);
    ligarGrade(dbgLogradouro, queZPDR);
    // These fields get the Enter handling of eventFilter.
    for (QWidget *w : std::initializer_list<QWidget *>{txttipolograd, txtlograd, txtbairro, txtconsultlograd})
        w->installEventFilter(this);

    // The letters are the values that OK compares: i inserts, a changes, e deletes.
    connect(btnincluir, &QPushButton::clicked, this, [this] { escolherModo(QLatin1Char('i')); });
    connect(btnalterar, &QPushButton::clicked, this, [this] { escolherModo(QLatin1Char('a')); });
    connect(btnexcluir, &QPushButton::clicked, this, [this] { escolherModo(QLatin1Char('e')); });
    connect(btnsair, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnfinalizar, &QPushButton::clicked, this, &TfrmCadLograd::Finalizar);
    connect(btncancelar, &QPushButton::clicked, this, &TfrmCadLograd::Cancelar);
    connect(btnok, &QPushButton::clicked, this, &TfrmCadLograd::OK);
    connect(btnverificar, &QPushButton::clicked, this, &TfrmCadLograd::Verificar);
    // Starts with the fields closed and the mode buttons open.
    habilitarEdicao(false);
    resize(560, 480);
}

// The two groups are always opposite: while the fields are open no other mode can be chosen until
// Finalizar. The search box, its button and the grid are left alone, because a change or delete
// picks its street there.
void TfrmCadLograd::habilitarEdicao(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{txttipolograd, txtlograd, txtbairro, btnok, btncancelar,
                                                       btnfinalizar})
        w->setEnabled(on);
    for (QPushButton *b : {btnincluir, btnalterar, btnconsultar, btnexcluir})
        b->setEnabled(!on);
}

// The confirm button takes the caption of the mode, so the user sees what pressing it will do.
void TfrmCadLograd::escolherModo(QChar m)
{
    modo = m;
    btnok->setText(m == QLatin1Char('i')   ? QStringLiteral("&Incluir")
                   : m == QLatin1Char('a') ? QStringLiteral("&Alterar")
                                           : QStringLiteral("&Excluir"));
    // Comes before setFocus, because a disabled widget cannot take the focus.
    habilitarEdicao(true);
    txttipolograd->setFocus();
}

void TfrmCadLograd::limparCampos()
{
    txtidlograd->clear();
    txttipolograd->setCurrentIndex(-1);
    // The text may have been typed by hand and match no item, so it is cleared in addition to the
    // index.
    txttipolograd->setEditText({});
    txtlograd->clear();
    txtbairro->clear();
}

// Returns to the state of a freshly opened dialog. The mode buttons are enabled before btnincluir
// is given the focus.
void TfrmCadLograd::Finalizar()
{
    limparCampos();
    btnok->setText(QStringLiteral("&Ok"));
    habilitarEdicao(false);
    modo = QLatin1Char(' ');
    btnincluir->setFocus();
}

// Empties the fields but keeps the mode, so the user can go straight on to another street;
// Finalizar is what leaves the mode.
void TfrmCadLograd::Cancelar()
{
    limparCampos();
}

// Carries out the chosen mode. Type, name and neighbourhood must be filled in for each mode, a
// delete included, and the first one missing gets the focus.
void TfrmCadLograd::OK()
{
    const QString tipo = txttipolograd->currentText().trimmed();
    const QString nome = txtlograd->text().trimmed();
    const QString bairro = txtbairro->text().trimmed();
    if (tipo.isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Tipo de Logradouro Inválido"), {}, this);
        txttipolograd->setFocus();
        return;
    }
    if (nome.isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Logradouro Inválido"), {}, this);
        txtlograd->setFocus();
        return;
    }
    if (bairro.isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Bairro Inválido Inválido"), {}, this);
        txtbairro->setFocus();
        return;
    }
    const QSqlDatabase db = shell::shellDb();
    try {
        if (modo == QLatin1Char('i')) {
            // A street that already exists is only reported. The fields keep their text, so the
            // user can adjust it and try again.
            if (logradourosLocais::existente(db, tipo, nome, bairro) > 0) {
                ui::dialogs().warning(QStringLiteral("O Logradouro Especificado já Existe"), {}, this);
                txttipolograd->setFocus();
                return;
            }
            logradourosLocais::incluir(db, tipo, nome, bairro);
            ui::dialogs().information(QStringLiteral("Logradouro Adicionado com Sucesso"), {}, this);
            // Puts the new name in the search box and lists it, so the user sees the stored row.
            // The fields are then emptied while insert mode stays on, ready for the next street.
            txtconsultlograd->setText(nome);
            Verificar();
            limparCampos();
            return;
        }
        // A change or a delete needs a street loaded from the list.
        const std::optional<qint64> lido = sys::readWholeNumber(txtidlograd->text());
        // The 0 is just a filler: without a number the next check returns, so no statement runs
        // with it. An empty identifier, meaning that no street was loaded, ends there.
        const qlonglong codigo = lido.value_or(0);
        if (!lido) {
            ui::dialogs().warning(QStringLiteral("Registro não encontrado!"), {}, this);
            return;
        }
        if (modo == QLatin1Char('a')) {
            // The street is found by its identifier, so type, name and neighbourhood may all
            // change in one step. The fields stay filled afterwards.
            db::save(db, "TfrmCadLograd::OK", [&] {
                db::execute(db,
                            QStringLiteral("update qe701046 set tipolograd=:ptipolograd,"
                                           "desclograd=:pdesclograd, bairrolograd=:pbairrolograd "
                                           "where idlograd=:pidlograd "),
                            {{QStringLiteral("ptipolograd"), tipo},
                             {QStringLiteral("pdesclograd"), nome},
                             {QStringLiteral("pbairrolograd"), bairro},
                             {QStringLiteral("pidlograd"), codigo}});
            });
        } else if (modo == QLatin1Char('e')) {
            db::save(db, "TfrmCadLograd::OK", [&] {
                db::execute(db, QStringLiteral("delete from qe701046 where idlograd=:pidlograd "),
                            {{QStringLiteral("pidlograd"), codigo}});
            });
            // The identifier no longer belongs to a row, so the fields are emptied and a second
            // press cannot aim at it.
            limparCampos();
        }
    } catch (const db::DbError &e) {
        // The fields stay as typed.
        ui::showDbError(e, this);
    }
}

// Searches by the beginning of the name: "SANTA" becomes "SANTA%" and finds "SANTA CLARA" but not
// "RIO SANTA". An empty box becomes "%", which lists every street with a name.
void TfrmCadLograd::Verificar()
{
    const QSqlDatabase db = shell::shellDb();
    const db::Dialect d = db::Dialect::of(db);
    try {
        queZPDR->open(db,
                      QStringLiteral("select * from qe701046 where ") + d.fold(QStringLiteral("desclograd"))
                          + QStringLiteral(" like ") + d.fold(QStringLiteral(":t")),
                      {}, {{QStringLiteral("t"), txtconsultlograd->text().trimmed() + QLatin1Char('%')}});
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        // Stops here after an error; otherwise the count below could claim that the street is not
        // registered although the search itself failed.
        return;
    }
    if (queZPDR->rowCount() > 0) {
        dbgLogradouro->setFocus();
    } else {
        ui::dialogs().information(QStringLiteral("Logradouro não cadastrado"), {}, this);
        txtconsultlograd->setFocus();
    }
}

// Gives a row two uses. With "yes" its type and name go back to the calling screen and the dialog
// closes; otherwise the row is loaded into the fields, which is how a change or delete gets its
// identifier.
void TfrmCadLograd::linhaEscolhida()
{
    const int row = queZPDR->currentRow();
    if (row < 0)
        return;
    const QString tipo = queZPDR->value(row, QStringLiteral("tipolograd")).toString().trimmed();
    const QString nome = queZPDR->value(row, QStringLiteral("desclograd")).toString().trimmed();
    if (ui::dialogs().confirm(QStringLiteral("Deseja Preencher os Dados de Logradouro com os Dados Atuais ?"))
        == ui::Yes) {
        // The picker's name and chamador together say where the street goes. Only type and name
        // are handed over, not the neighbourhood.
        devolverLogradouro(nomePicker(), chamador, LogradouroEscolhido::local(tipo, nome));
        accept();
        return;
    }
    txtidlograd->setText(queZPDR->value(row, QStringLiteral("idlograd")).toString());
    txttipolograd->setEditText(tipo);
    txtlograd->setText(nome);
    txtbairro->setText(queZPDR->value(row, QStringLiteral("bairrolograd")).toString().trimmed());
    // Closed last, because the identifier and neighbourhood are still read from the row just
    // above.
    queZPDR->closeQuery();
}

// Qt sends a show event each time the dialog is shown, so m_shown limits the start-up work to the
// first one. A later show does not overwrite the search text.
void TfrmCadLograd::showEvent(QShowEvent *event)
{
    TfrmPickerBase::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    aoMostrar();
}

// Starts the search with the text the caller already holds, so chamador has to be set before the
// dialog is first shown. Caller "7" gets the result at once; for others the user presses the
// button.
void TfrmCadLograd::aoMostrar()
{
    const QString texto = textoDoChamador(nomePicker(), chamador).trimmed();
    if (!texto.isEmpty())
        txtconsultlograd->setText(texto);
    if (chamador == QLatin1String("7"))
        Verificar();
}

bool TfrmCadLograd::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a grid row chooses it, the keyboard way to reach linhaEscolhida.
    if (watched == dbgLogradouro && teclaEnter(event)) {
        linhaEscolhida();
        return true;
    }
    if (teclaEnter(event) && watched != dbgLogradouro) {
        // From the search box Enter goes to the search button; from the other fields it goes to
        // the next control.
        if (watched == txtconsultlograd)
            btnverificar->setFocus();
        else
            focusNextChild();
        // The key is consumed, otherwise the dialog would also treat Enter as a press of its
        // default button.
        return true;
    }
    return TfrmPickerBase::eventFilter(watched, event);
}

TfrmCadLograd_Herdado::TfrmCadLograd_Herdado(QWidget *parent) : TfrmCadLograd(parent)
{
    setObjectName(QStringLiteral("frmCadLograd_Herdado"));
}

// Replaces the base start-up step. Without "ADM" the mode buttons stay off, and as they are the
// way into escolherModo, the edit fields stay closed too: the dialog then serves to search and
// pick.
void TfrmCadLograd_Herdado::aoMostrar()
{
    if (gCdatisan_2.trimmed() != QLatin1String("ADM"))
        for (QPushButton *b : {btnincluir, btnalterar, btnconsultar, btnexcluir})
            b->setEnabled(false);
    // For these two callers the old result is closed and the caller's text is taken over even when
    // it is empty. No search is started.
    if (chamador == QLatin1String("1") || chamador == QLatin1String("2")) {
        queZPDR->closeQuery();
        txtconsultlograd->setText(textoDoChamador(nomePicker(), chamador).trimmed());
    }
}

// ---------------------------------------------------- TfrmCadastraLograd

TfrmCadastraLograd::TfrmCadastraLograd(QWidget *parent)
    : TfrmRegistroBase(new shell::CachedDataset(QStringLiteral("qe701046"), QStringLiteral("idlograd"),
                                                {QStringLiteral("idlograd"), QStringLiteral("tipolograd"),
                                                 QStringLiteral("desclograd"), QStringLiteral("bairrolograd")}),
                       parent)
{
    setObjectName(QStringLiteral("frmCadastraLograd"));
    setWindowTitle(QStringLiteral("Cadastro de Logradouro"));
    shell::CachedDataset *ds = dataset();
    ds->setGridColumns({{QStringLiteral("idlograd"), QStringLiteral("Código")},
                        {QStringLiteral("tipolograd"), QStringLiteral("Tipo")},
                        {QStringLiteral("desclograd"), QStringLiteral("Logradouro")},
                        {QStringLiteral("bairrolograd"), QStringLiteral("Bairro")}});
    actNovo = addToolAction(QStringLiteral("actNovo"), QStringLiteral("&Novo"), [this] { Novo(); });
    actAlterar = addToolAction(QStringLiteral("actAlterar"), QStringLiteral("&Alterar"), [this] { Alterar(); });
    actGravar = addToolAction(QStringLiteral("actGravar"), QStringLiteral("&Gravar"), [this] { Gravar(); });
    actCancelar = addToolAction(QStringLiteral("actCancelar"), QStringLiteral("&Cancelar"), [this] { Cancelar(); });
    actAtualizar = addToolAction(QStringLiteral("actAtualizar"), QStringLiteral("&Atualizar"), [this] { Atualizar(); });
    actDeletar = addToolAction(QStringLiteral("actDeletar"), QStringLiteral("&Deletar"), [this] { Deletar(); });
    actImprimir = addToolAction(QStringLiteral("actImprimir"), QStringLiteral("&Imprimir"), [] {});
    actAjuda = addToolAction(QStringLiteral("actAjuda"), QStringLiteral("&Ajuda"), [] {});
    actConsultar = addToolAction(QStringLiteral("actConsultar"), QStringLiteral("&Consultar"), [this] { Consultar(); });
    actFechar = addToolAction(QStringLiteral("actFechar"), QStringLiteral("&Fechar"), [this] { close(); });
    shell::bindDataActions(*ds, {actNovo, actAlterar, actDeletar, actAtualizar, actCancelar, actGravar});

    auto *form = new QFormLayout;
    dbeCodigo = new QLineEdit(tabPrincipal);
    dbeCodigo->setObjectName(QStringLiteral("dbeCodigo"));
    // Three characters, the length of the codes in tiposLogradouro such as "RUA".
    dbeTipo = maiusculo(tabPrincipal, "dbeTipo", 3);
    dbeDescricao = maiusculo(tabPrincipal, "dbeDescricao", 50);
    dbeBairro = maiusculo(tabPrincipal, "dbeBairro", 50);
    form->addRow(QStringLiteral("Código:"), dbeCodigo);
    form->addRow(QStringLiteral("Tipo:"), dbeTipo);
    form->addRow(QStringLiteral("Logradouro:"), dbeDescricao);
    form->addRow(QStringLiteral("Bairro:"), dbeBairro);
    auto *layout = new QVBoxLayout(tabPrincipal);
    layout->addLayout(form);
    dbgLogradouro = gradeSomenteLeitura(tabPrincipal, QStringLiteral("dbgLogradouro"), ds);
    layout->addWidget(dbgLogradouro, 1);
    bindField(dbeCodigo, QStringLiteral("idlograd"));
    bindField(dbeTipo, QStringLiteral("tipolograd"));
    bindField(dbeDescricao, QStringLiteral("desclograd"));
    bindField(dbeBairro, QStringLiteral("bairrolograd"));
    dbgLogradouro->installEventFilter(this);
    connect(dbgLogradouro->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The grid's current index can become invalid, for example when the rows are
                // replaced; the dataset then keeps its own position.
                if (current.isValid())
                    dataset()->setCurrentRow(current.row());
            });
    // Together with the connection above this forms a chain: a grid row becomes the dataset's
    // current row, and that change hands the street to the caller.
    connect(ds, &shell::CachedDataset::currentChanged, this, &TfrmCadastraLograd::devolverAtual);
}

void TfrmCadastraLograd::devolverAtual()
{
    // While the spraying sequence screen called, each row shown is its street.
    if (gChamadorCadastraLograd != QLatin1String("frmBorrifSequencia") || dataset()->isEditing()
        || dataset()->currentRow() < 0)
        return;
    // Each call passes on the row now shown, so when the window closes the caller has the last one
    // the user stood on. Rows being edited are left out, as their text may be half typed.
    devolverLogradouro(QStringLiteral("TfrmCadastraLograd"), gChamadorCadastraLograd,
                       LogradouroEscolhido::local(dataset()->value(QStringLiteral("tipolograd")).toString().trimmed(),
                                                  dataset()->value(QStringLiteral("desclograd")).toString().trimmed()));
}

// The common way back to the full list, used at the start, by Atualizar, after a delete and after
// a cancelled insert.
void TfrmCadastraLograd::listarTodos()
{
    openSql(QStringLiteral(" select * from qe701046  order by desclograd"));
}

// With an empty gLogradouroProcurado the whole table is listed; otherwise only streets whose name
// contains that text.
void TfrmCadastraLograd::onFirstShow()
{
    setWindowTitle(QStringLiteral("Cadastro de Logradouro"));
    const QString procurado = gLogradouroProcurado.trimmed();
    if (procurado.isEmpty()) {
        listarTodos();
        return;
    }
    const db::Dialect d = db::Dialect::of(shell::shellDb());
    try {
        // Percent signs on both sides match anywhere in the name: "flores" becomes "%flores%". The
        // picker's Verificar matches only the beginning.
        dataset()->open(QStringLiteral(" select * from qe701046 where ") + d.fold(QStringLiteral("desclograd"))
                            + QStringLiteral(" like ") + d.fold(QStringLiteral(":n"))
                            + QStringLiteral(" order by desclograd"),
                        {{QStringLiteral("n"), QLatin1Char('%') + procurado + QLatin1Char('%')}});
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // The question is asked only when nothing was found. "Yes" goes straight to a new row;
    // otherwise the list stays empty until Atualizar or a search.
    if (dataset()->isEmpty()
        && ui::dialogs().confirm(QStringLiteral("Registro não encontrado.\rDeseja cadastrar uma nova rua.")) == ui::Yes)
        Novo();
}

// Drops a pending edit, opens an empty result and adds the row to it, so the new street stands
// alone in the grid. If the query fails, no row is added.
void TfrmCadastraLograd::Novo()
{
    dataset()->cancel();
    if (!openSql(QStringLiteral(" select * from qe701046  where 1=2  ")))
        return;
    dataset()->append();
    dbeTipo->setFocus();
}

void TfrmCadastraLograd::Alterar()
{
    if (dataset()->isEmpty()) {
        ui::dialogs().information(QStringLiteral("Registro não encontrado!"), {}, this);
        return;
    }
    dataset()->edit();
}

// Moves the controls' values into the dataset and then saves. Either step can refuse by returning
// false, and then no success message appears.
void TfrmCadastraLograd::Gravar()
{
    if (!dataset()->isEditing())
        return;
    if (!storeFields())
        return;
    if (shell::gravarRegistro(*dataset(), shell::shellDb(), this))
        ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!"), {}, this);
}

void TfrmCadastraLograd::Cancelar()
{
    // The state is tested before cancel, which ends it. A cancelled insert would leave the empty
    // result opened by Novo, so the list is loaded again; a cancelled change still has its list.
    if (dataset()->state() == shell::CachedDataset::Insert) {
        dataset()->cancel();
        listarTodos();
        return;
    }
    dataset()->cancel();
}

// Unsaved input is discarded without a question.
void TfrmCadastraLograd::Atualizar()
{
    dataset()->cancel();
    listarTodos();
}

void TfrmCadastraLograd::Deletar()
{
    shell::CachedDataset *ds = dataset();
    // A pending edit is dropped before the row is checked, so the delete works on stored values
    // and not on typed ones.
    if (ds->isEditing())
        ds->cancel();
    if (ds->isEmpty() || ds->currentRow() < 0) {
        ui::dialogs().information(QStringLiteral("Registro não encontrado!"), {}, this);
        return;
    }
    const QSqlDatabase db = shell::shellDb();
    try {
        // Other records cite a local street by name, so the name is what has to be looked up, not
        // the identifier. The check precedes the question, so nobody confirms a delete that is
        // then refused.
        if (logradourosLocais::emUso(db, ds->value(QStringLiteral("desclograd")).toString())) {
            ui::dialogs().warning(
                QStringLiteral("Algum cadastro utilizou este logradouro. \rO registro não poderá ser excluído!"), {},
                this);
            return;
        }
        if (ui::dialogs().confirm(QStringLiteral("Você esta preste a excluir este registro definitivamente.\r"
                                                 "Deseja continuar?"))
            != ui::Yes)
            return;
        db::save(db, "TfrmCadastraLograd::Deletar", [&] {
            db::execute(db, QStringLiteral("delete from qe701046 where  idlograd = :c "),
                        {{QStringLiteral("c"), ds->value(QStringLiteral("idlograd"))}});
        });
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        // Returns so that the success message below is not shown after a failed delete.
        return;
    }
    ui::dialogs().information(QStringLiteral("Registro excluído com sucesso!"), {}, this);
    listarTodos();
}

// No result is read after the dialog closes: its OK has already run the search on this form's
// dataset.
void TfrmCadastraLograd::Consultar()
{
    TfrmCadastraLogradConsulta consulta(this);
    ui::execModal(consulta);
}

bool TfrmCadastraLograd::eventFilter(QObject *watched, QEvent *event)
{
    // Enter and Escape are special only when the spraying sequence screen opened the register;
    // otherwise the keys go to the base class.
    if (watched == dbgLogradouro && event->type() == QEvent::KeyPress
        && gChamadorCadastraLograd == QLatin1String("frmBorrifSequencia")) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Nothing more to pass on here, since devolverAtual handed the street over when its
            // row became current.
            close();
            return true;
        }
        if (k == Qt::Key_Escape) {
            // Because the street was handed over while moving through the rows, Escape has to
            // withdraw it before the window closes.
            cancelarDevolucao(QStringLiteral("TfrmCadastraLograd"), gChamadorCadastraLograd);
            close();
            return true;
        }
    }
    return TfrmRegistroBase::eventFilter(watched, event);
}

TfrmCadastraLogradConsulta::TfrmCadastraLogradConsulta(TfrmCadastraLograd *registro)
    : QDialog(registro), m_registro(registro)
{
    setObjectName(QStringLiteral("frmCadastraLogradConsulta"));
    setWindowTitle(QStringLiteral("Consulta"));
    auto *layout = new QFormLayout(this);
    cbbOpcao = new QComboBox(this);
    cbbOpcao->setObjectName(QStringLiteral("cbbOpcao"));
    cbbOpcao->addItems({QStringLiteral("TIPO DE LOGRADOURO"), QStringLiteral("LOGRADOURO"), QStringLiteral("BAIRRO")});
    // No option is preselected, so OK can insist on a deliberate choice.
    cbbOpcao->setCurrentIndex(-1);
    edtTexto = maiusculo(this, "edtTexto", 50);
    layout->addRow(QStringLiteral("Opção:"), cbbOpcao);
    layout->addRow(QStringLiteral("Texto:"), edtTexto);
    auto *buttons = new QHBoxLayout;
    btnOK = botao(this, "btnOK", QStringLiteral("&OK"));
    btnCancelar = botao(this, "btnCancelar", QStringLiteral("&Cancelar"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancelar);
    layout->addRow(buttons);
    // Enter in the option and the text moves on; only the button searches.
    ui::EnterAsTab::install(this, {cbbOpcao, edtTexto});
    connect(btnOK, &QPushButton::clicked, this, &TfrmCadastraLogradConsulta::OK);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// The two input checks keep the dialog open. Once the search has run it closes, even when nothing
// was found or an error was shown.
void TfrmCadastraLogradConsulta::OK()
{
    if (cbbOpcao->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Falta selecionar alguma opção!"), {}, this);
        return;
    }
    const QString texto = edtTexto->text().trimmed();
    if (texto.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Digite o texto!"), {}, this);
        return;
    }
    // The order must match the items of cbbOpcao: index 1, "LOGRADOURO", picks desclograd. Index
    // -1 was turned away above. The column name comes from this list, while the typed text is
    // passed as a bind.
    static const char *columns[] = {"tipolograd", "desclograd", "bairrolograd"};
    const db::Dialect d = db::Dialect::of(shell::shellDb());
    shell::CachedDataset *ds = m_registro->dataset();
    // The register may be in the middle of an edit, which has to end before its rows are replaced.
    ds->cancel();
    try {
        ds->open(QStringLiteral("select * from qe701046 where 1=1 and ")
                     + d.fold(QString::fromLatin1(columns[cbbOpcao->currentIndex()])) + QStringLiteral(" like ")
                     + d.fold(QStringLiteral(":t")) + QStringLiteral(" order by desclograd "),
                 {{QStringLiteral("t"), QLatin1Char('%') + texto + QLatin1Char('%')}});
        if (ds->isEmpty()) {
            ui::dialogs().information(QStringLiteral("Nenhum registro encontrado!"), {}, this);
            // An empty result is replaced by the full list, so the register does not stay blank
            // after a search without hits.
            ds->open(QStringLiteral(" select * from qe701046  order by desclograd"));
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    accept();
}

} // namespace murva::territory
