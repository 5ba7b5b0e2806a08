/*
 * Maintains the spraying categories: a form to create, edit and list them, a search dialog and a
 * printed list. The form works on one CachedDataset, whose signals keep the activation check box
 * in step with the current row, while Gravar carries the box's state back into the row. The search
 * dialog has a dataset of its own and hands just the chosen id to mostraCategoria, which reopens
 * the form's dataset on that single record. The report runs its own query and does not depend on
 * what the form shows. Database errors caught here are shown to the user and do not leave the
 * methods that catch them.
 */
#include "spraying/CategoriaBorrifacao.h"

#include "platform/ui/DatasetGrid.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "spraying/RegistroAuditado.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace murva::spraying {

namespace {
const QString kTodas = QStringLiteral("SELECT * FROM Borrifacao_Categoria");
// The condition is false for every row, so opening this gives the table's columns without data: an
// empty form that can still take a new record.
const QString kNenhuma = QStringLiteral("SELECT * FROM Borrifacao_Categoria WHERE 1 = 2");
// The activation column holds text, not a flag. This constant is both the value written for an
// active category and the one compared against when reading, so the two cannot drift apart.
const QString kAtivo = QStringLiteral("ATIVO");
} // namespace

// The base class receives the dataset, the query for the full list and the set of actions. Only
// Novo, Excluir, Gravar, Pesquisar and Imprimir get handlers in this constructor; the others in
// the list, such as Alterar and Cancelar, are not connected here.
TfrmCategoriaBorrifacao::TfrmCategoriaBorrifacao(QWidget *parent)
    : TfrmRegistroAuditado(
          new shell::CachedDataset(QStringLiteral("Borrifacao_Categoria"), QStringLiteral("id_Borrifacao_Categoria"),
                                   {QStringLiteral("id_Borrifacao_Categoria"), QStringLiteral("nome"),
                                    QStringLiteral("descricao"), QStringLiteral("ind_ativacao"),
                                    QStringLiteral("inseridoPor"), QStringLiteral("inseridoEm"),
                                    QStringLiteral("ModificadoPor"), QStringLiteral("ModificadoEm")}),
          kTodas,
          {ui::DataActionList::Novo, ui::DataActionList::Alterar, ui::DataActionList::Excluir,
           ui::DataActionList::Atualizar, ui::DataActionList::Gravar, ui::DataActionList::Cancelar,
           ui::DataActionList::Primeiro, ui::DataActionList::Anterior, ui::DataActionList::Proximo,
           ui::DataActionList::Ultimo, ui::DataActionList::Pesquisar, ui::DataActionList::Imprimir,
           ui::DataActionList::Sair},
          parent)
{
    setObjectName(QStringLiteral("frmCategoriaBorrifacao"));
    resize(940, 480);
    // Only four of the dataset's eight columns are listed for the grid. The four audit columns are
    // still part of the dataset because saving fills them.
    dataset()->setGridColumns({{QStringLiteral("id_Borrifacao_Categoria"), QStringLiteral("Código:")},
                               {QStringLiteral("nome"), QStringLiteral("Nome")},
                               {QStringLiteral("ind_ativacao"), QStringLiteral("Ativação")},
                               {QStringLiteral("descricao"), QStringLiteral("Descrição")}});
    using A = ui::DataActionList;
    // Both carry Ctrl+P, which searches; their buttons are not shown.
    acoes->setButtonVisible(A::Pesquisar, false);
    acoes->setButtonVisible(A::Imprimir, false);
    acoes->on(A::Novo, [this] { Novo(); });
    acoes->on(A::Excluir, [this] { Excluir(); });
    acoes->on(A::Gravar, [this] { Gravar(); });
    acoes->on(A::Pesquisar, [this] { Pesquisar(); });
    acoes->on(A::Imprimir, [this] { Imprimir(); });

    dbeCodigo = new QLineEdit(tabPrincipal);
    dbeCodigo->setObjectName(QStringLiteral("dbeCodigo"));
    dbeNome = new QLineEdit(tabPrincipal);
    dbeNome->setObjectName(QStringLiteral("dbeNome"));
    dbeNome->setMaxLength(100);
    ui::makeUpperCase(dbeNome);
    dbcAtivacao = new QCheckBox(QStringLiteral("Ativação."), tabPrincipal);
    dbcAtivacao->setObjectName(QStringLiteral("dbcAtivacao"));
    // The box starts disabled because no record is being edited yet; the stateChanged handler
    // below enables it for the length of an edit.
    dbcAtivacao->setEnabled(false);
    dbmDescricao = new QPlainTextEdit(tabPrincipal);
    dbmDescricao->setObjectName(QStringLiteral("dbmDescricao"));
    auto *form = new QFormLayout(tabPrincipal);
    form->addRow(QStringLiteral("Código"), dbeCodigo);
    form->addRow(QStringLiteral("Nome:"), dbeNome);
    form->addRow(QString(), dbcAtivacao);
    form->addRow(QStringLiteral("Descrição:"), dbmDescricao);

    auto *tabGeral = new QWidget;
    tabGeral->setObjectName(QStringLiteral("tabGeral"));
    dbgGeral = ui::datasetGrid(tabGeral, QStringLiteral("dbgGeral"), dataset());
    (new QVBoxLayout(tabGeral))->addWidget(dbgGeral);
    pgcPrincipal->addTab(tabGeral, QStringLiteral("Geral"));

    // These three fields are bound to their columns directly. The check box is left out because
    // its column stores words, so ativacaoDaLinha and Gravar translate in each direction.
    bindField(dbeCodigo, QStringLiteral("id_Borrifacao_Categoria"));
    bindField(dbeNome, QStringLiteral("nome"));
    bindField(dbmDescricao, QStringLiteral("descricao"));
    connect(dataset(), &shell::CachedDataset::currentChanged, this, &TfrmCategoriaBorrifacao::ativacaoDaLinha);
    // A change of state also rereads the box from the row. After a cancelled edit this replaces a
    // tick that the user changed but did not save.
    connect(dataset(), &shell::CachedDataset::stateChanged, this, [this] {
        dbcAtivacao->setEnabled(dataset()->isEditing());
        ativacaoDaLinha();
    });
    dbeNome->setFocus();
}

void TfrmCategoriaBorrifacao::ativacaoDaLinha()
{
    // Surrounding blanks are dropped before comparing, so a padded value still matches. The
    // comparison is case sensitive, and an empty value or any other word leaves the box unticked.
    dbcAtivacao->setChecked(dataset()->value(QStringLiteral("ind_ativacao")).toString().trimmed() == kAtivo);
}

void TfrmCategoriaBorrifacao::onFirstShow()
{
    setWindowTitle(QStringLiteral("405 - Categoria de Borrifação."));
    // The form opens without rows, although the base class was given the query for all categories.
    // Records appear after a search, an insertion or a reload.
    openSql(kNenhuma);
    dbeNome->setFocus();
}

void TfrmCategoriaBorrifacao::Novo()
{
    // Reopening with no rows first means the new record is the only one in the dataset. If the
    // query fails, nothing is appended and the form stays out of insertion.
    if (!openSql(kNenhuma))
        return;
    dataset()->append();
    // A new category starts active. The value goes into the row before loadFields and
    // ativacaoDaLinha run, so that the controls are refreshed from a row that already has it.
    dataset()->setValue(QStringLiteral("ind_ativacao"), kAtivo);
    loadFields();
    ativacaoDaLinha();
    // The first page is brought forward before the focus is set, since a field on a hidden page
    // could not receive the typing.
    pgcPrincipal->setCurrentIndex(0);
    dbeNome->setFocus();
}

void TfrmCategoriaBorrifacao::Gravar()
{
    if (!dataset()->isEditing())
        return;
    // The name is trimmed for this test, so a name made only of spaces is refused too. The record
    // stays in editing and the cursor returns to the field.
    if (dbeNome->text().trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Falta preencher o nome!"), {}, this);
        dbeNome->setFocus();
        return;
    }
    const ColunasAuditoria auditoria{QStringLiteral("inseridoEm"), QStringLiteral("inseridoPor"),
                                     QStringLiteral("ModificadoEm"), QStringLiteral("ModificadoPor")};
    // The check box reaches the row only through this callback; until it runs, a changed tick
    // exists just in the control. A false result leaves without the success message.
    if (!gravarAuditado(*this, auditoria, {}, [this] {
            dataset()->setValue(QStringLiteral("ind_ativacao"),
                                dbcAtivacao->isChecked() ? kAtivo : QStringLiteral("INATIVO"));
        }))
        return;
    ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!"), {}, this);
}

void TfrmCategoriaBorrifacao::Excluir()
{
    // Categories are never removed: a saved one is always refused.
    if (dataset()->isEmpty() || dataset()->isEditing())
        return;
    try {
        // The lookup asks the database whether the current category is really stored. If it is,
        // the refusal is shown; if not, the method ends silently. Neither path deletes anything.
        const QVariant found = db::scalar(
            shell::shellDb(),
            QStringLiteral("SELECT id_Borrifacao_Categoria FROM Borrifacao_Categoria WHERE id_Borrifacao_Categoria = :k"),
            {{QStringLiteral("k"), dataset()->value(QStringLiteral("id_Borrifacao_Categoria"))}});
        if (found.isValid() && !found.isNull())
            ui::dialogs().information(QStringLiteral("O registro não pode ser excluído.\rExiste animal neste grupo."), {},
                                      this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmCategoriaBorrifacao::Pesquisar()
{
    // A search may end in mostraCategoria, which reopens the dataset and would replace the record
    // being typed, so searching is refused during an edit.
    if (dataset()->isEditing())
        return;
    // The dialog lives on the stack and runs modally, so the form passed as caller outlives it and
    // the pointer it keeps stays valid.
    TfrmConsultaBorrifacaoCategoria consulta(this, this);
    ui::execModal(consulta);
}

void TfrmCategoriaBorrifacao::mostraCategoria(int id)
{
    try {
        // The id is bound as a parameter and the dataset is narrowed to that one row, so the
        // navigation actions have no neighbours to move to until a wider query is opened.
        dataset()->open(QStringLiteral("SELECT * FROM Borrifacao_Categoria WHERE id_Borrifacao_Categoria = :k"),
                        {{QStringLiteral("k"), id}});
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmCategoriaBorrifacao::Imprimir()
{
    try {
        // The report is held by a temporary that is destroyed at the end of this statement, so it
        // exists only while preview runs.
        relBarrifacaoCategoria(shell::shellDb())->preview(this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// ------------------------------------------------------------------ search

TfrmConsultaBorrifacaoCategoria::TfrmConsultaBorrifacaoCategoria(TfrmCategoriaBorrifacao *caller, QWidget *parent)
    : QDialog(parent), m_caller(caller)
{
    setObjectName(QStringLiteral("frmConsultaBorrifacaoCategoria"));
    setWindowTitle(QStringLiteral("Pesquisa"));
    // The results have a dataset separate from the caller's, so moving through them does not
    // disturb the form until a category is handed over.
    qryConsulta = new shell::CachedDataset(QStringLiteral("Borrifacao_Categoria"), QStringLiteral("id_Borrifacao_Categoria"),
                                           {QStringLiteral("id_Borrifacao_Categoria"), QStringLiteral("nome"),
                                            QStringLiteral("ind_ativacao")},
                                           this);
    qryConsulta->setGridColumns({{QStringLiteral("id_Borrifacao_Categoria"), QStringLiteral("Código")},
                                 {QStringLiteral("nome"), QStringLiteral("Nome")},
                                 {QStringLiteral("ind_ativacao"), QStringLiteral("Ativação")}});
    cbbSelecione = new QComboBox(this);
    cbbSelecione->setObjectName(QStringLiteral("cbbSelecione"));
    cbbSelecione->addItems({QStringLiteral("Código"), QStringLiteral("Nome")});
    // Searching by name is the default. Localizar decides by index, 0 for the code and 1 for the
    // name, so the order of the entries must not change alone.
    cbbSelecione->setCurrentIndex(1);
    edtTexto = new QLineEdit(this);
    edtTexto->setObjectName(QStringLiteral("edtTexto"));
    btnLocalizar = new QPushButton(QStringLiteral("&Localizar"), this);
    btnLocalizar->setObjectName(QStringLiteral("btnLocalizar"));
    dbgConsulta = ui::datasetGrid(this, QStringLiteral("dbgConsulta"), qryConsulta);
    dbgConsulta->installEventFilter(this);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));

    auto *filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Selecione:"), this));
    filtros->addWidget(cbbSelecione);
    filtros->addWidget(new QLabel(QStringLiteral("Texto:"), this));
    filtros->addWidget(edtTexto, 1);
    filtros->addWidget(btnLocalizar);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSair);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filtros);
    layout->addWidget(dbgConsulta, 1);
    layout->addLayout(botoes);
    resize(560, 380);

    connect(btnLocalizar, &QPushButton::clicked, this, &TfrmConsultaBorrifacaoCategoria::Localizar);
    connect(btnSair, &QPushButton::clicked, this, &TfrmConsultaBorrifacaoCategoria::Sair);
    connect(dbgConsulta, &QTableView::doubleClicked, this, &TfrmConsultaBorrifacaoCategoria::Sair);
    // A click on a column header reruns the search ordered by that column; the section number is
    // translated to a column name through the dataset's grid columns.
    connect(dbgConsulta->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        try {
            qryConsulta->reopenOrderedBy(qryConsulta->gridColumn(section));
        } catch (const db::DbError &e) {
            ui::showDbError(e, this);
        }
    });
}

void TfrmConsultaBorrifacaoCategoria::Localizar()
{
    // The condition that is always true lets a filter be appended with AND. With no text typed
    // nothing is appended, and all categories are listed.
    QString sql = QStringLiteral("SELECT id_Borrifacao_Categoria, nome, ind_ativacao FROM Borrifacao_Categoria WHERE 1 = 1");
    QVariantMap binds;
    const QString texto = edtTexto->text().trimmed();
    bool valido = true;
    if (!texto.isEmpty()) {
        if (cbbSelecione->currentIndex() == 0) {
            bool ok = false;
            // The whole text must be a number: "12" searches for id 12, while "12a" clears ok, and
            // the method stops with an error before any query runs.
            const qlonglong id = texto.toLongLong(&ok);
            valido = ok;
            sql += QStringLiteral(" AND id_Borrifacao_Categoria = :t");
            binds.insert(QStringLiteral("t"), id);
        } else if (cbbSelecione->currentIndex() == 1) {
            sql += QStringLiteral(" AND nome LIKE :t");
            // Matches the start of the name: "CASA" is bound as "CASA%". A percent sign or
            // underscore typed by the user also acts as a wildcard in LIKE.
            binds.insert(QStringLiteral("t"), texto + QLatin1Char('%'));
        }
    }
    const QString erro = QStringLiteral("Verifique se o campo selecionado e o texto estão preenchidos corretamente.");
    if (!valido) {
        ui::dialogs().error(erro, {}, this);
        return;
    }
    try {
        qryConsulta->open(sql, binds);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, erro);
    }
}

void TfrmConsultaBorrifacaoCategoria::Sair()
{
    // Several signals lead to this slot, so the flag makes the first call the only one that acts
    // and the category is handed over once.
    if (m_fechando)
        return;
    m_fechando = true;
    // isOpen is tested first because the dialog can be left before any search. With rows present,
    // the current one is handed over even when the user simply presses the exit button.
    const QVariant id = qryConsulta->isOpen() && !qryConsulta->isEmpty()
        ? qryConsulta->value(QStringLiteral("id_Borrifacao_Categoria"))
        : QVariant();
    // Without a usable id, or without a caller, the form keeps the record it had and the dialog
    // just closes.
    if (id.isValid() && !id.isNull() && m_caller)
        m_caller->mostraCategoria(id.toInt());
    accept();
}

bool TfrmConsultaBorrifacaoCategoria::eventFilter(QObject *watched, QEvent *event)
{
    // An apostrophe pressed in the grid closes the dialog like a double click does. The event type
    // is tested before the cast, which is valid only for key events, and returning true keeps the
    // key from the grid.
    if (watched == dbgConsulta && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Apostrophe) {
        Sair();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ report

std::unique_ptr<report::Report> relBarrifacaoCategoria(const QSqlDatabase &db)
{
    using namespace report;
    db::Query q(db, QStringLiteral("SELECT id_Borrifacao_Categoria, nome, descricao, ind_ativacao FROM Borrifacao_Categoria "
                                   "ORDER BY id_Borrifacao_Categoria"));
    // There is no try block here, so a failing query passes to the caller; Imprimir catches it and
    // shows the message.
    q.exec();
    Rows rows = Rows::fromQuery(q.raw());
    auto rep = std::make_unique<Report>(QStringLiteral("frmRelBarrifacaoCategoria"));
    rep->setTitle(QStringLiteral("Relação de Distritos Sanitários"));
    rep->setNow(db::serverNow(db));
    // Rectangles are given as left, top, width and height. The page is laid out 190 wide: the
    // right column starts at 95 and is 95 wide, and the closing line at 23 fits inside the band's
    // height of 24.
    Band &cab = rep->band(BandKind::PageHeader, 24);
    cab.system(SystemKind::Date, {0, 0, 40, 5});
    cab.label({50, 0, 90, 6}, QStringLiteral("MURva - Sistema Murvino")).bold().size(12).center();
    cab.label({160, 0, 30, 5}, QStringLiteral("REL:0000")).right();
    cab.label({160, 5, 30, 5}, QStringLiteral("CALDRINA")).right();
    cab.label({30, 8, 130, 6}, QStringLiteral("Relação de Distritos Sanitários")).bold().center();
    cab.label({0, 17, 90, 5}, QStringLiteral("Código / Nome:")).bold();
    cab.label({95, 17, 95, 5}, QStringLiteral("Descrição")).bold();
    cab.line({0, 23, 190, 0});
    Band &det = rep->band(BandKind::Detail, 5);
    // This label is empty and only named, because its text combines three columns; beforePrint
    // fills it for each row by looking up the same name. It ends at 93, leaving a gap of 2 before
    // the description.
    det.label({0, 0, 93, 5}, {}, QStringLiteral("qrlNome"));
    det.field({95, 0, 95, 5}, QStringLiteral("descricao")).wrap();
    // Id 3, name "CASA" and activation "ATIVO" print as "3 - CASA(ATIVO)". Trimming removes the
    // padding that would otherwise appear before the brackets.
    det.beforePrint = [](BandContext &c) {
        c.setText(QStringLiteral("qrlNome"), c.value(QStringLiteral("id_Borrifacao_Categoria")).toString()
                      + QStringLiteral(" - ") + c.value(QStringLiteral("nome")).toString().trimmed() + QStringLiteral("(")
                      + c.value(QStringLiteral("ind_ativacao")).toString().trimmed() + QStringLiteral(")"));
    };
    rep->setRows(rows);
    return rep;
}

void abrirCategoriaBorrifacao(QWidget *parent)
{
    auto *form = new TfrmCategoriaBorrifacao(parent);
    // The global pointer is set only while the modal form runs. It is cleared before the delete,
    // so other code never finds it pointing at a destroyed form.
    frmCategoriaBorrifacao = form;
    ui::execModal(*form);
    frmCategoriaBorrifacao = nullptr;
    delete form;
}

} // namespace murva::spraying
