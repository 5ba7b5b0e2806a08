/*
 * Builds the two register forms, lists their rows for the current survey and writes changes to the
 * Amostral and Censitario tables. Each constructor hands the base form a cached dataset and binds
 * the controls to its columns. Gravar checks the input, fills in the key columns that the user
 * does not type and passes the row to the shared gravar together with a survey and district
 * filter. Deletar removes the row straight from the table by its full key and then refreshes the
 * list. The census form also builds and previews a printed report grouped by district.
 */
#include "territory/Amostral.h"

#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/ComboLists.h"
#include "shell/ShellHooks.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace murva::territory {

namespace {
QPlainTextEdit *memo(QWidget *parent, const char *name)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    // Tab leaves the box instead of inserting a tab character, so the form can be walked through
    // by keyboard.
    m->setTabChangesFocus(true);
    return m;
}

const QString kConfirmaExclusao = QStringLiteral("O registro será excluído definitivamente. Confirma a exclusão?");
// Gives a field marked by a refused save its colour back when the focus
// leaves it.
class RestauraAoSair : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An empty style sheet removes whatever style was set on the widget itself, which here is
        // the yellow that marcar puts on it.
        if (event->type() == QEvent::FocusOut)
            if (auto *w = qobject_cast<QWidget *>(watched))
                w->setStyleSheet({});
        // The filter only watches. Returning true would swallow the event, and the field would
        // miss its own focus handling.
        return false;
    }
};

} // namespace

// --------------------------------------------------------- TfrmAmostral

TfrmAmostral::TfrmAmostral(QWidget *parent)
    : TfrmRegistroInquerito(new shell::CachedDataset(QStringLiteral("Amostral"), QStringLiteral("numinca"),
                                                     {QStringLiteral("numinca"), QStringLiteral("numDistrito"),
                                                      QStringLiteral("codAmostral"), QStringLiteral("nome"),
                                                      QStringLiteral("obs"), QStringLiteral("ano")}),
                            parent)
{
    setObjectName(QStringLiteral("frmAmostral"));
    setWindowTitle(QStringLiteral("017 - Cadastro de Amostral"));
    setProperty("Tag", 17);
    // The code alone does not identify a row: survey and district belong to the key, and Deletar
    // filters on the same three columns.
    dataset()->setKeyColumns({QStringLiteral("numinca"), QStringLiteral("numDistrito"), QStringLiteral("codAmostral")});
    dataset()->setGridColumns({{QStringLiteral("codAmostral"), QStringLiteral("Código")},
                               {QStringLiteral("nome"), QStringLiteral("Nome")},
                               {QStringLiteral("obs"), QStringLiteral("Observação")}});
    auto *form = new QFormLayout;
    dbeCodAmostral = campoTexto(tabPrincipal, "dbeCodAmostral");
    // The user cannot type the code; Gravar reports it after the save.
    dbeCodAmostral->setEnabled(false);
    dbeNome = campoTexto(tabPrincipal, "dbeNome", 200, true);
    dbmObservacao = memo(tabPrincipal, "dbmObservacao");
    // Gravar accepts exactly four characters here.
    dbeAno = campoTexto(tabPrincipal, "dbeAno", 4);
    form->addRow(QStringLiteral("Código:"), dbeCodAmostral);
    form->addRow(QStringLiteral("Ano:"), dbeAno);
    form->addRow(QStringLiteral("Nome:"), dbeNome);
    form->addRow(QStringLiteral("Observação:"), dbmObservacao);
    auto *layout = new QVBoxLayout(tabPrincipal);
    layout->addLayout(form);
    dbnNavegador = criarNavegador(tabPrincipal);
    layout->addWidget(dbnNavegador);
    bindField(dbeCodAmostral, QStringLiteral("codAmostral"));
    bindField(dbeNome, QStringLiteral("nome"));
    bindField(dbmObservacao, QStringLiteral("obs"));
    bindField(dbeAno, QStringLiteral("ano"));
    resize(620, 420);
}

// Fills the caller's map with the values for the query it returns; the names "inq" and "dis" must
// match the placeholders in the text.
QString TfrmAmostral::sqlLista(QVariantMap *binds) const
{
    binds->insert(QStringLiteral("inq"), inquerito());
    binds->insert(QStringLiteral("dis"), distritoUsuario());
    return QStringLiteral(" Select * from Amostral  where numinca = :inq and numDistrito = :dis");
}

// The condition 1=2 matches no row, so the result is empty but still has the table's columns.
QString TfrmAmostral::sqlVazio() const
{
    return QStringLiteral(" Select * from Amostral  where 1=2");
}

QWidget *TfrmAmostral::primeiroCampo() const
{
    return dbeAno;
}

// Drops the pending edit before refreshing, so the reload does not start in the middle of an edit.
void TfrmAmostral::Cancelar()
{
    dataset()->cancel();
    Atualizar();
}

// Does nothing outside an edit. A failed check returns before anything is written, so the user can
// correct the field and save again.
void TfrmAmostral::Gravar()
{
    shell::CachedDataset *ds = dataset();
    if (!ds->isEditing())
        return;
    // Must come before the values are used: the save works on the dataset, not on the controls.
    if (!storeFields())
        return;
    // "2004" goes on; "04" or an empty field is turned back, with the focus on the year.
    if (dbeAno->text().size() != 4) {
        ui::dialogs().warning(QStringLiteral("Formatação errada no campo ano. Ele devera ser de 4 dígitos."), {}, this);
        dbeAno->setFocus();
        return;
    }
    const bool inserting = ds->state() == shell::CachedDataset::Insert;
    // A new row gets its survey and district from the user's context. A change leaves these key
    // columns as they were loaded.
    if (inserting) {
        ds->setValue(QStringLiteral("numinca"), inquerito());
        ds->setValue(QStringLiteral("numDistrito"), distritoUsuario());
    }
    // The code column is named only for an insert, where the code is not typed yet; a change
    // passes an empty name. The filter and its binds limit the scope to this survey and district.
    if (!gravar(*ds, this, inserting ? QStringLiteral("codAmostral") : QString(),
                QStringLiteral("numinca = :inq and numDistrito = :dis"),
                {{QStringLiteral("inq"), inquerito()}, {QStringLiteral("dis"), distritoUsuario()}}))
        return;
    // Read from the dataset after the save, because a new row has no code before it.
    ui::dialogs().information(QStringLiteral("Operação realizada com sucesso! \rO código do amostral é: ")
                                  + ds->value(QStringLiteral("codAmostral")).toString() + QLatin1Char(' '),
                              {}, this);
}

// Ignored during an edit or without a current row. The list is refreshed whether the user
// confirms, declines or the delete fails.
void TfrmAmostral::Deletar()
{
    shell::CachedDataset *ds = dataset();
    if (ds->isEditing() || ds->currentRow() < 0)
        return;
    if (ui::dialogs().confirm(kConfirmaExclusao) == ui::Yes) {
        try {
            db::save(shell::shellDb(), "TfrmAmostral::Deletar", [&] {
                // The code comes from the current row, survey and district from the user's
                // context. Dropping either condition would also hit rows with the same code in
                // other surveys or districts.
                db::execute(shell::shellDb(),
                            QStringLiteral(" delete from Amostral  Where codAmostral = :c and numinca = :inq "
                                           "and numDistrito = :dis"),
                            {{QStringLiteral("c"), ds->value(QStringLiteral("codAmostral"))},
                             {QStringLiteral("inq"), inquerito()},
                             {QStringLiteral("dis"), distritoUsuario()}});
            });
        } catch (const db::DbError &e) {
            ui::showDbError(e, this);
        }
    }
    Atualizar();
}

// ------------------------------------------------------- TfrmCensitario

TfrmCensitario::TfrmCensitario(QWidget *parent)
    : TfrmRegistroInquerito(new shell::CachedDataset(QStringLiteral("Censitario"), QStringLiteral("NumInca"),
                                                     {QStringLiteral("NumInca"), QStringLiteral("NumDistrito"),
                                                      QStringLiteral("CodCen"), QStringLiteral("Nome"),
                                                      QStringLiteral("Descricao"), QStringLiteral("RG")}),
                            parent)
{
    setObjectName(QStringLiteral("frmCensitario"));
    setWindowTitle(QStringLiteral("603 - Censitário"));
    setProperty("Tag", 603);
    // As in the sampling register, the code identifies a tract only together with its survey and
    // district.
    dataset()->setKeyColumns({QStringLiteral("NumInca"), QStringLiteral("NumDistrito"), QStringLiteral("CodCen")});
    dataset()->setGridColumns({{QStringLiteral("codCen"), QStringLiteral("Código")},
                               {QStringLiteral("nome"), QStringLiteral("Nome")},
                               {QStringLiteral("NumDistrito"), QStringLiteral("Distrito")},
                               {QStringLiteral("RG"), QStringLiteral("RG")},
                               {QStringLiteral("descricao"), QStringLiteral("Descrição")}});
    actPrimeiro = addToolAction(QStringLiteral("actPrimeiro"), QStringLiteral("&Primeiro"), [this] { dataset()->first(); });
    actAnterior = addToolAction(QStringLiteral("actAnterior"), QStringLiteral("&Anterior"), [this] { dataset()->prior(); });
    actProximo = addToolAction(QStringLiteral("actProximo"), QStringLiteral("&Próximo"), [this] { dataset()->nextRow(); });
    actUltimo = addToolAction(QStringLiteral("actUltimo"), QStringLiteral("&Ultimo"), [this] { dataset()->last(); });
    actImprimir = addToolAction(QStringLiteral("actImprimir"), QStringLiteral("&Imprimir"), [this] { Imprimir(); });
    // "&Fechar" last, as the tool bar reads.
    tlbPrincipal->removeAction(actFechar);
    tlbPrincipal->addAction(actFechar);

    auto *form = new QFormLayout;
    dbeCodCen = campoTexto(tabPrincipal, "dbeCodCen");
    // Read-only rather than disabled, so the code can still be selected and copied.
    dbeCodCen->setReadOnly(true);
    dbeNome = campoTexto(tabPrincipal, "dbeNome", 50, true);
    dbmDescricao = memo(tabPrincipal, "dbmDescricao");
    // Gravar's message asks for this field as the number of animals in the canine census.
    dbeRg = campoNumero(tabPrincipal, "dbeRg", 9);
    dblDistrito = lista(tabPrincipal, "dblDistrito");
    form->addRow(QStringLiteral("Código:"), dbeCodCen);
    form->addRow(QStringLiteral("Nome:"), dbeNome);
    form->addRow(QStringLiteral("Distrito:"), dblDistrito);
    form->addRow(QStringLiteral("RG:"), dbeRg);
    form->addRow(QStringLiteral("Descrição:"), dbmDescricao);
    auto *layout = new QVBoxLayout(tabPrincipal);
    layout->addLayout(form);
    bindField(dbeCodCen, QStringLiteral("CodCen"));
    bindField(dbeNome, QStringLiteral("Nome"));
    bindField(dbmDescricao, QStringLiteral("Descricao"));
    bindField(dbeRg, QStringLiteral("RG"));
    bindField(dblDistrito, QStringLiteral("NumDistrito"));
    limitarMemo(dbmDescricao);
    // Correcting a marked field removes its yellow at once. textEdited and activated fire on user
    // action only, so values set by code do not trigger this.
    const auto restore = [](QWidget *w) { w->setStyleSheet({}); };
    connect(dbeNome, &QLineEdit::textEdited, this, [this, restore] { restore(dbeNome); });
    connect(dbeRg, &QLineEdit::textEdited, this, [this, restore] { restore(dbeRg); });
    connect(dblDistrito, &QComboBox::activated, this, [this, restore] { restore(dblDistrito); });
    // Leaving the field removes the colour too, even when nothing was typed. The form is the
    // filter's parent and deletes it.
    auto *aoSair = new RestauraAoSair(this);
    for (QWidget *w : {static_cast<QWidget *>(dbeNome), static_cast<QWidget *>(dbeRg), static_cast<QWidget *>(dblDistrito)})
        w->installEventFilter(aoSair);
    resize(640, 440);
}

// Loads the district list before the tracts, because the combo is bound to NumDistrito and needs
// its items to show a row's district. The two loads have separate try blocks: an error in the
// first is shown and the tracts are still read.
void TfrmCensitario::onFirstShow()
{
    try {
        // The district list keeps codes as the tracts hold them (numbers).
        QString sql = QStringLiteral(" select * from distrito");
        QVariantMap binds;
        // A central user may choose among the districts, without the row of codLMV '10' and
        // district 0. Another user gets just the row of his own district, so the combo offers
        // nothing else.
        if (usuarioCentral()) {
            sql += QStringLiteral(" where codLMV <> '10' and CodDistrito <> 0 ");
        } else {
            sql += QStringLiteral(" where codLMV = :d");
            binds.insert(QStringLiteral("d"), gNridedis.trimmed());
        }
        // The order clause is appended after the filter, so it serves both variants of the query.
        shell::preencheLista(dblDistrito, shell::shellDb(), sql + QStringLiteral(" order by CodDistrito"), binds,
                             QStringLiteral("codLMV"), QStringLiteral("Descricao"),
                             shell::OpcoesLista().comChaveNumerica());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // A central user starts with the list of his own "district" 0.
    QVariantMap binds{{QStringLiteral("inq"), inquerito()}, {QStringLiteral("dis"), distritoUsuario()}};
    try {
        dataset()->open(QStringLiteral(" Select * from Censitario  where numdistrito = :dis and numinca = :inq"), binds);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// For a central user this is wider than the query in onFirstShow: it lists the tracts of every
// district in the survey. The district is bound only in the branch whose text contains :dis.
QString TfrmCensitario::sqlLista(QVariantMap *binds) const
{
    binds->insert(QStringLiteral("inq"), inquerito());
    if (usuarioCentral())
        return QStringLiteral(" Select * from Censitario  where numinca = :inq");
    binds->insert(QStringLiteral("dis"), distritoUsuario());
    return QStringLiteral(" Select * from Censitario  where numinca = :inq and numdistrito = :dis");
}

QString TfrmCensitario::sqlVazio() const
{
    return QStringLiteral(" Select * from Censitario  Where 1=2");
}

QWidget *TfrmCensitario::primeiroCampo() const
{
    return dbeNome;
}

// Runs after the base refresh, so that a central user gets back the district combo that Alterar
// locked.
void TfrmCensitario::Atualizar()
{
    TfrmRegistroInquerito::Atualizar();
    if (usuarioCentral())
        dblDistrito->setEnabled(true);
}

// A new tract needs a district because it is part of the key, so the combo is opened for every
// user.
void TfrmCensitario::Novo()
{
    TfrmRegistroInquerito::Novo();
    dblDistrito->setEnabled(true);
}

void TfrmCensitario::Alterar()
{
    // The base call comes first and may leave the dataset out of edit; the combo is locked only
    // once an edit has really begun.
    TfrmRegistroInquerito::Alterar();
    // The district is part of the tract's key.
    if (dataset()->isEditing())
        dblDistrito->setEnabled(false);
}

// The message comes before the colour. Opening a modal dialog takes the focus from the field, and
// RestauraAoSair would then wipe a yellow set earlier.
void TfrmCensitario::marcar(QWidget *w, const QString &message)
{
    ui::dialogs().warning(message, {}, this);
    w->setStyleSheet(QStringLiteral("background-color: yellow;"));
    w->setFocus();
}

// Checks name, district and RG in that order and stops at the first one missing, so one field is
// marked per attempt. The edit stays open after a refused check.
void TfrmCensitario::Gravar()
{
    shell::CachedDataset *ds = dataset();
    if (!ds->isEditing())
        return;
    if (!storeFields())
        return;
    if (dbeNome->text().trimmed().isEmpty())
        return marcar(dbeNome, QStringLiteral("Falta digitar o nome!"));
    // Taken from the dataset and not from the combo, whose visible text is the description rather
    // than the code.
    if (ds->value(QStringLiteral("NumDistrito")).toString().trimmed().isEmpty())
        return marcar(dblDistrito, QStringLiteral("Selecione o distrito!"));
    if (dbeRg->text().trimmed().isEmpty())
        return marcar(dbeRg, QStringLiteral("Informe a quantidade de animais no censo canino!"));
    const bool inserting = ds->state() == shell::CachedDataset::Insert;
    // The code is turned into a number, " 3000 " into 3000. The same value goes into the row and
    // into the filter below, so both name the same district.
    const QVariant distrito = ds->value(QStringLiteral("NumDistrito")).toString().trimmed().toInt();
    ds->setValue(QStringLiteral("NumDistrito"), distrito);
    // Only a new row is given the survey; on a change this key column keeps its loaded value.
    if (inserting)
        ds->setValue(QStringLiteral("NumInca"), inquerito());
    if (!gravar(*ds, this, inserting ? QStringLiteral("CodCen") : QString(),
                QStringLiteral("NumInca = :inq and NumDistrito = :dis"),
                {{QStringLiteral("inq"), inquerito()}, {QStringLiteral("dis"), distrito}},
                QStringLiteral("Erro ao tentar gravar.")))
        return;
    // Undoes the lock set by Alterar. After a failed save the method has already returned, so the
    // district stays locked while the edit goes on.
    if (usuarioCentral())
        dblDistrito->setEnabled(true);
    ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!"), {}, this);
}

// Refuses during an edit, without a code, or when a bulletin uses the tract. Otherwise it asks,
// deletes and refreshes.
void TfrmCensitario::Deletar()
{
    shell::CachedDataset *ds = dataset();
    if (ds->isEditing())
        return;
    // Also catches an empty list, where there is no row to take a code from.
    const QVariant codigo = ds->value(QStringLiteral("CodCen"));
    if (codigo.toString().trimmed().isEmpty()) {
        ui::dialogs().error(QStringLiteral("Erro ao tentar localizar o registro."), {}, this);
        return;
    }
    // One map serves both the count and the delete, which use the same three placeholders. The
    // district comes from the row and not from the user, because a central user lists tracts of
    // several districts.
    const QVariantMap key = {{QStringLiteral("c"), codigo},
                             {QStringLiteral("inq"), inquerito()},
                             {QStringLiteral("dis"), ds->value(QStringLiteral("NumDistrito"))}};
    try {
        // Rows of qe701041 cite the tract by number in raiocensitario. They are counted before the
        // question, so the user is not asked to confirm a delete that would be refused.
        const qlonglong uses = db::scalar(shell::shellDb(),
                                          QStringLiteral(" select count(raiocensitario) as valor from qe701041 "
                                                         " where raiocensitario = :c and numinca = :inq "
                                                         "and numdistrito = :dis"),
                                          key)
                                   .toLongLong();
        if (uses > 0) {
            ui::dialogs().warning(QStringLiteral("Este censitário faz parte de algum boletim, razão pela qual não é "
                                                 "possível exclui-lo!"),
                                  {}, this);
            return;
        }
        if (ui::dialogs().confirm(kConfirmaExclusao) == ui::Yes)
            db::save(shell::shellDb(), "TfrmCensitario::Deletar", [&] {
                db::execute(shell::shellDb(),
                            QStringLiteral(" delete from Censitario  Where codCen = :c and numdistrito = :dis "
                                           "and numinca = :inq"),
                            key);
            });
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    Atualizar();
}

// Sets up the page layout and a callback that reads the rows. The server time is queried right
// away, so building the report can already throw a DbError, which Imprimir catches.
std::unique_ptr<report::Report> TfrmCensitario::relatorio(const QSqlDatabase &db)
{
    using namespace report;
    auto rep = std::make_unique<Report>(QStringLiteral("REL641"));
    rep->setTitle(QStringLiteral("REL641"));
    rep->setNow(db::serverNow(db));
    Band &head = rep->band(BandKind::PageHeader, 22);
    head.label({0, 0, 130, 6}, QStringLiteral("Sistema Murva - Madulo Leishmaniose")).bold().size(12);
    head.label({160, 0, 30, 5}, QStringLiteral("REL641")).right();
    head.system(SystemKind::DateTime, {140, 6, 50, 5}).right();
    head.label({0, 12, 190, 5},
               gDescinca.trimmed() + QLatin1Char(' ') + gDtinicioinca + QStringLiteral(" a ") + gDtfiminca,
               QStringLiteral("qrlDescricao"));
    // A new header starts when NumDistrito changes. This relies on the query sorting by district
    // first; otherwise one district would appear under several headers.
    Group &dis = rep->group(QStringLiteral("grpDistrito"), QStringLiteral("NumDistrito"));
    dis.header.setHeight(8);
    dis.header.field({0, 1, 150, 6}, QStringLiteral("DescDistrito")).bold();
    Band &det = rep->band(BandKind::Detail, 6);
    det.label({0, 0, 30, 5}, QStringLiteral("Cód. Censitário:"));
    det.field({31, 0, 15, 5}, QStringLiteral("CodCen"));
    det.label({48, 0, 10, 5}, QStringLiteral("RG:"));
    det.field({59, 0, 15, 5}, QStringLiteral("RG"));
    det.label({76, 0, 12, 5}, QStringLiteral("Nome:"));
    det.field({89, 0, 100, 5}, QStringLiteral("Nome"));
    rep->band(BandKind::PageFooter, 6).system(SystemKind::PageNumber, {160, 0, 30, 5});
    const QVariant inq = inquerito();
    const db::Dialect d = db::Dialect::of(db);
    // Database, survey and dialect are captured by value, because the callback is stored in the
    // report and can run after this function has returned.
    rep->setData([db, inq, d] {
        // The left join keeps tracts whose district has no row in Distrito; their header is then
        // blank. The district number is converted to text because codLMV is compared as text.
        db::Query q(db, QStringLiteral(" select cen.NumInca, cen.NumDistrito, cen.CodCen, cen.Nome, cen.Descricao, "
                                       "cen.RG,  dist.Descricao as DescDistrito  from Censitario cen "
                                       " left join Distrito dist on (")
                            + d.toText(QStringLiteral("cen.NumDistrito"))
                            + QStringLiteral(" = dist.codLMV)  where NumInca = :inq order by cen.NumDistrito, cen.CodCen"));
        q.bind(QStringLiteral("inq"), inq).exec();
        return Rows::fromQuery(q.raw());
    });
    return rep;
}

void TfrmCensitario::Imprimir()
{
    try {
        // The temporary report lives until preview returns and is then destroyed, so nothing may
        // keep a pointer to it.
        relatorio(shell::shellDb())->preview(this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

} // namespace murva::territory
