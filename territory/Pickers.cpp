/*
 * Lets the user pick a street in one of five dialogs and hands the chosen row back to whoever
 * opened it. Two dialogs build their own SQL from typed search fields and run it in a query they
 * own; the other three show a query passed in by the caller. In each, ligarGrade() keeps the
 * grid's current row and the query's current row the same, so the choice is always read from the
 * query. Four dialogs then pass that row through devolver(), which must run before the query is
 * closed; the last one only accepts and leaves the query on the row for its caller.
 */
#include "territory/Pickers.h"
#include "territory/Registros.h"

#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ShowDbError.h"
#include "shell/ShellHooks.h"
#include "territory/FormataQuadra.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace murva::territory {

namespace {

// The Windows key code of a pressed key, by the key and not the character it
// types: letters and digits by their upper-case sign, the numeric pad from
// 96 to 111, F1 from 112, Delete 46, Backspace 8; -1 for the keys of
// punctuation and the others no rule reads.
int codigoDaTecla(const QKeyEvent *e)
{
    const int k = e->key();
    // The numeric pad has to be tested first, because Qt gives its digits the same key values as
    // the main row and only the modifier tells them apart. A 5 on the pad gives 96 + 5 = 101,
    // while a 5 on the main row gives 48 + 5 = 53.
    if (e->modifiers() & Qt::KeypadModifier) {
        if (k >= Qt::Key_0 && k <= Qt::Key_9)
            return 96 + (k - Qt::Key_0);
        switch (k) {
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Period:
        case Qt::Key_Comma: return 110;
        case Qt::Key_Slash: return 111;
        // Other pad keys fall through to the tests below, so Delete on the pad still gives 46.
        default: break;
        }
    }
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    if (k == Qt::Key_Delete)
        return 46;
    if (k == Qt::Key_Backspace)
        return 8;
    // Arrows, Home, Tab and accented letters with key values of their own end here. The value lies
    // outside the ranges the caller tests, so such a key clears nothing.
    return -1;
}


// The parent owns the line edit through Qt's object tree, so callers keep a plain pointer and must
// not delete it. The name is taken as Latin-1, so it should stay plain ASCII.
QLineEdit *campo(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}


// TfrmPesquisaLograd passes this text both when the database refuses the search and when a typed
// code is not a number.
const QString kErroPesquisa =
    QStringLiteral("Um erro ocoreu. Verifica se todos os campos requeridos para a pesquisa foram preechidos.");

// Field and heading pairs shared by the two search dialogs. Each appends one column of its own at
// the end, so the positions of these six are the same in both grids.
const QList<QPair<QString, QString>> kRuaColunas = {
    {QStringLiteral("NUM_SETR"), QStringLiteral("Setor CTM")},  {QStringLiteral("NUM_QUDR"), QStringLiteral("Quadra")},
    {QStringLiteral("NUM_LOGR"), QStringLiteral("Nº Lograd.")}, {QStringLiteral("num_sequ_logr"), QStringLiteral("Seq.")},
    {QStringLiteral("TIP_LOGR"), QStringLiteral("Tipo")},       {QStringLiteral("nom_logr"), QStringLiteral("Logradouro")},
};
} // namespace

// Copies one row out of the query, so the result does not depend on the query staying open or on
// its current row. The code and the sequence stay variants, as the query returned them; the other
// fields become trimmed text, in which a null reads as an empty string.
LogradouroEscolhido logradouroDaLinha(const GridQuery &q, int row)
{
    const auto text = [&](const char *c) { return q.value(row, QString::fromLatin1(c)).toString().trimmed(); };
    LogradouroEscolhido l;
    l.codigo = q.value(row, QStringLiteral("NUM_LOGR"));
    l.sequencia = q.value(row, QStringLiteral("NUM_SEQU_LOGR"));
    l.tipo = text("TIP_LOGR");
    l.nome = text("NOM_LOGR");
    l.setor = text("NUM_SETR");
    l.quadra = text("NUM_QUDR");
    l.cep = text("NUM_CEP");
    return l;
}

// ------------------------------------------------------------------ base

TfrmPickerBase::TfrmPickerBase(QWidget *parent) : QDialog(parent) {}

// Hands the query's current row to devolverLogradouro(), together with the dialog's class name and
// the caller's mark in chamador. Returns false when no row is current, and otherwise what that
// function answers.
bool TfrmPickerBase::devolver(const GridQuery &query)
{
    if (query.currentRow() < 0)
        return false;
    // The meta-object gives the class of the actual dialog, not of this base, with its namespace
    // in front. For murva::territory::TfrmRelacaoLograd the part after the last colon,
    // TfrmRelacaoLograd, is kept; without a colon lastIndexOf gives -1 and the whole name stays.
    QString picker = QString::fromLatin1(metaObject()->className());
    picker = picker.mid(picker.lastIndexOf(QLatin1Char(':')) + 1);
    return devolverLogradouro(picker, chamador, logradouroDaLinha(query, query.currentRow()));
}

// Ties grid and query together in both directions and routes the grid's key presses to
// eventFilter(). The grid must already have its model: the selection model connected here comes
// with it, and setting another model later would replace it and lose the connection. Using the
// dialog as context ends the connections when the dialog is destroyed, which matters for a query
// that outlives it.
void TfrmPickerBase::ligarGrade(QTableView *grid, GridQuery *query)
{
    const auto sync = [grid, query] {
        if (query->currentRow() >= 0)
            grid->setCurrentIndex(query->index(query->currentRow(), 0));
    };
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [query](const QModelIndex &current) {
                // The current index turns invalid when the selection is cleared. Ignoring that
                // keeps the query on its last row instead of moving it to row -1.
                if (current.isValid())
                    query->setCurrentRow(current.row());
            });
    // A model reset drops the view's current index, so the row is put back from the query each
    // time it is reopened.
    connect(query, &QAbstractItemModel::modelReset, this, sync);
    // A query passed in by a caller may already stand on a row before the dialog exists, so the
    // grid takes that row over now without waiting for a reset.
    sync();
    grid->installEventFilter(this);
}

// ---------------------------------------------------- TfrmPesquisaLograd

TfrmPesquisaLograd::TfrmPesquisaLograd(QWidget *parent) : TfrmPickerBase(parent)
{
    setObjectName(QStringLiteral("frmPesquisaLograd"));
    setWindowTitle(QStringLiteral("Pesquisa logradouro"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    cmbSelecao = new QComboBox(this);
    cmbSelecao->setObjectName(QStringLiteral("cmbSelecao"));
    // The positions serve as search modes in cmbSelecaoChange() and bmpLocalizarClick(): 0 is the
    // quadra, 1 the setor, 2 both. Changing the order here changes what is searched.
    cmbSelecao->addItems({QStringLiteral("Quadra"), QStringLiteral("Setor"), QStringLiteral("Setor + Quadra")});
    lblTexto = new QLabel(QStringLiteral("Texto:"), this);
    lblTexto->setObjectName(QStringLiteral("lblTexto"));
    edtTexto = campo(this, "edtTexto");
    lblSetor = new QLabel(QStringLiteral("Setor:"), this);
    lblSetor->setObjectName(QStringLiteral("lblSetor"));
    edtSetor = campo(this, "edtSetor");
    lblQuadra = new QLabel(QStringLiteral("Quadra:"), this);
    lblQuadra->setObjectName(QStringLiteral("lblQuadra"));
    edtQuadra = campo(this, "edtQuadra");
    bmpLocalizar = botao(this, "bmpLocalizar", QStringLiteral("&Localizar"));
    for (QWidget *w : std::initializer_list<QWidget *>{cmbSelecao, lblTexto, edtTexto, lblSetor, edtSetor, lblQuadra,
                                                       edtQuadra, bmpLocalizar})
        top->addWidget(w);
    layout->addLayout(top);
    qryLogradouro = new GridQuery(this);
    qryLogradouro->setGridColumns(kRuaColunas + QList<QPair<QString, QString>>{
                                                    {QStringLiteral("IND_LADO_LOGR"), QStringLiteral("Lado")}});
    dbgLogradouro = gradeSomenteLeitura(this, QStringLiteral("dbgLogradouro"), qryLogradouro);
    layout->addWidget(dbgLogradouro, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = botao(this, "btnOK", QStringLiteral("&OK"));
    btnCancelar = botao(this, "btnCancelar", QStringLiteral("&Cancelar"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancelar);
    layout->addLayout(buttons);
    ligarGrade(dbgLogradouro, qryLogradouro);

    connect(cmbSelecao, &QComboBox::currentIndexChanged, this, &TfrmPesquisaLograd::cmbSelecaoChange);
    connect(bmpLocalizar, &QPushButton::clicked, this, &TfrmPesquisaLograd::bmpLocalizarClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmPesquisaLograd::OK);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The combo box took index 0 while it was being filled, before its signal was connected, so
    // the fields for that mode are shown by hand once.
    cmbSelecaoChange();
    resize(640, 400);
}

// Modes 0 and 1 share the single text field, and mode 2 swaps it for the pair. Hidden fields keep
// their text, which does no harm because the search uses the fields of the current mode alone.
void TfrmPesquisaLograd::cmbSelecaoChange()
{
    const bool both = cmbSelecao->currentIndex() == 2;
    lblTexto->setVisible(!both);
    edtTexto->setVisible(!both);
    for (QWidget *w : std::initializer_list<QWidget *>{lblSetor, edtSetor, lblQuadra, edtQuadra})
        w->setVisible(both);
}

// Checks the fields the mode needs, adds that mode's conditions to a common select and opens it in
// the grid. The typed values travel as bound parameters; only the table names are put into the SQL
// text.
void TfrmPesquisaLograd::bmpLocalizarClick()
{
    const int mode = cmbSelecao->currentIndex();
    const QString texto = edtTexto->text().trimmed();
    const QString setor = edtSetor->text().trimmed();
    const QString quadra = edtQuadra->text().trimmed();
    if (mode == 0 && texto.isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Falta digitar a quadra."), {}, this);
        return;
    }
    if (mode == 2 && (setor.isEmpty() || quadra.isEmpty())) {
        ui::dialogs().warning(QStringLiteral("Falta digitar a setor ou quadra."), {}, this);
        return;
    }
    // An empty setor ends the search without a message. Nothing has been opened yet, so the rows
    // of an earlier search stay in the grid.
    if (mode == 1 && texto.isEmpty())
        return;
    const QSqlDatabase db = shell::shellDb();
    // The inner join leaves out rows whose street code has no entry in the name table. Only rows
    // with sit_regt equal to 'A' qualify here; the search in TfrmPesquisaLograd2 has no such
    // condition.
    QString sql = QStringLiteral("select a.NUM_SETR, a.NUM_QUDR, a.IND_LADO_LOGR, "
                                 " b.num_sequ_logr, b.NUM_LOGR, b.TIP_LOGR, b.nom_logr"
                                 " from %1 a inner join %2 b on (a.NUM_LOGR = b.NUM_LOGR)"
                                 " where a.sit_regt  = 'A'")
                      .arg(tabelaPadrao(db, "testada"), tabelaPadrao(db, "LogradouroNome"));
    QVariantMap binds;
    bool ok = true;
    // Converts a typed code and remembers any failure in ok, so that one test before opening
    // covers every field. With quadra "12A" and setor "3", the first conversion returns 0 and sets
    // ok to false, and the second cannot set it back to true.
    const auto number = [&ok](const QString &t) {
        bool good = false;
        const qlonglong n = t.toLongLong(&good);
        ok = ok && good;
        return n;
    };
    if (mode == 0) {
        sql += QStringLiteral(" and a.num_qudr = :quadra");
        binds.insert(QStringLiteral("quadra"), number(texto));
    } else if (mode == 2) {
        sql += QStringLiteral(" and a.num_qudr = :quadra and a.num_setr = :setor");
        binds.insert(QStringLiteral("quadra"), number(quadra));
        binds.insert(QStringLiteral("setor"), number(setor));
    } else {
        sql += QStringLiteral(" and a.num_setr = :setor");
        binds.insert(QStringLiteral("setor"), number(texto));
    }
    try {
        // A code that is not a number is thrown into the general handler below, before the query
        // is touched, so the grid keeps its earlier rows.
        if (!ok)
            throw std::runtime_error("not a number");
        qryLogradouro->open(db, sql, {}, binds);
        setWindowTitle(QStringLiteral("Registros encontrados: ") + QString::number(qryLogradouro->fetchAllRows()));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, kErroPesquisa);
    } catch (const std::exception &) {
        ui::dialogs().error(kErroPesquisa, {}, this);
    }
}

// The row is handed back before the dialog closes. The answer of devolver() is not looked at, so
// the dialog is accepted even when no row was current.
void TfrmPesquisaLograd::OK()
{
    devolver(*qryLogradouro);
    accept();
}

bool TfrmPesquisaLograd::eventFilter(QObject *watched, QEvent *event)
{
    // Any character typed in the grid chooses the row.
    if (watched == dbgLogradouro && event->type() == QEvent::KeyPress
        && !static_cast<QKeyEvent *>(event)->text().isEmpty()) {
        // Arrow and page keys carry no text and so still move through the rows, whereas Enter
        // carries a carriage return and chooses one. Returning true keeps the key from reaching
        // the grid afterwards.
        OK();
        return true;
    }
    return TfrmPickerBase::eventFilter(watched, event);
}

// --------------------------------------------------- TfrmPesquisaLograd2

TfrmPesquisaLograd2::TfrmPesquisaLograd2(QWidget *parent) : TfrmPickerBase(parent)
{
    setObjectName(QStringLiteral("frmPesquisaLograd2"));
    setWindowTitle(QStringLiteral("Pesquisa logradouro"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QHBoxLayout;
    mkeSetor = campo(this, "mkeSetor");
    mkeQuadra = campo(this, "mkeQuadra");
    mkeCodLograd = campo(this, "mkeCodLograd");
    mkeLograd = campo(this, "mkeLograd");
    // The codes are short; the street's name takes the room left, wide
    // enough to read a whole name as it is typed.
    for (QLineEdit *e : {mkeSetor, mkeQuadra, mkeCodLograd})
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 9 + 12);
    mkeLograd->setMinimumWidth(mkeLograd->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 22);
    form->addWidget(new QLabel(QStringLiteral("Setor:"), this));
    form->addWidget(mkeSetor);
    form->addWidget(new QLabel(QStringLiteral("Quadra:"), this));
    form->addWidget(mkeQuadra);
    form->addWidget(new QLabel(QStringLiteral("Cód. Lograd.:"), this));
    form->addWidget(mkeCodLograd);
    form->addWidget(new QLabel(QStringLiteral("Logradouro:"), this));
    form->addWidget(mkeLograd, 2);
    bmpLocalizar = botao(this, "bmpLocalizar", QStringLiteral("&Localizar"));
    form->addWidget(bmpLocalizar);
    layout->addLayout(form);
    qryLogradouro = new GridQuery(this);
    qryLogradouro->setGridColumns(kRuaColunas + QList<QPair<QString, QString>>{
                                                    {QStringLiteral("NOM_BAIR"), QStringLiteral("Bairro")}});
    dbgLogradouro = gradeSomenteLeitura(this, QStringLiteral("dbgLogradouro"), qryLogradouro);
    layout->addWidget(dbgLogradouro, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = botao(this, "btnOK", QStringLiteral("&OK"));
    btnCancelar = botao(this, "btnCancelar", QStringLiteral("&Cancelar"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancelar);
    layout->addLayout(buttons);
    stbStatus = new QStatusBar(this);
    stbStatus->setObjectName(QStringLiteral("stbStatus"));
    layout->addWidget(stbStatus);
    ligarGrade(dbgLogradouro, qryLogradouro);
    // The filter on the fields lets eventFilter() turn Enter into a move to the next field and
    // keep the code and the name from being filled together.
    for (QLineEdit *e : {mkeSetor, mkeQuadra, mkeCodLograd, mkeLograd})
        e->installEventFilter(this);

    connect(bmpLocalizar, &QPushButton::clicked, this, &TfrmPesquisaLograd2::Localizar);
    connect(btnOK, &QPushButton::clicked, this, &TfrmPesquisaLograd2::OK);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The section is a logical index, so it names the same field even if the columns are moved on
    // screen. The error is caught inside the slot because an exception must not travel through
    // Qt's event loop.
    connect(dbgLogradouro->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        try {
            qryLogradouro->reopenOrderedBy(qryLogradouro->gridColumn(section));
        } catch (const db::DbError &e) {
            ui::showDbError(e, this, QStringLiteral("Erro ao ordernar."));
        }
    });
    resize(760, 420);
}

// Runs the opening steps on the first show only, since Qt sends further show events when a window
// is hidden and shown again. The caller must set chamador, and fill any search fields, before
// showing the dialog: the mark "1" starts the search at once.
void TfrmPesquisaLograd2::showEvent(QShowEvent *event)
{
    TfrmPickerBase::showEvent(event);
    if (m_shown)
        return;
    // Set before the search, which can open a message box and so process further events while it
    // waits; another show event would then not search again.
    m_shown = true;
    if (chamador == QLatin1String("1"))
        Localizar();
    mkeLograd->setFocus();
}

// Combines whichever fields are filled, at least one being required, so each extra field narrows
// the result.
void TfrmPesquisaLograd2::Localizar()
{
    const QString setor = mkeSetor->text().trimmed();
    const QString codigo = mkeCodLograd->text().trimmed();
    const QString nome = mkeLograd->text().trimmed();
    if (setor.isEmpty() && mkeQuadra->text().trimmed().isEmpty() && codigo.isEmpty() && nome.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Um parâmetro de pesquisa é esperado."), {}, this);
        return;
    }
    // The formatted quadra is written back to the field, so the user sees what is searched for,
    // and it is read from there again below. An empty field is skipped and adds no condition.
    if (!mkeQuadra->text().trimmed().isEmpty())
        mkeQuadra->setText(FormataQuadra(mkeQuadra->text()));
    const QString quadra = mkeQuadra->text().trimmed();
    const QSqlDatabase db = shell::shellDb();
    const db::Dialect d = db::Dialect::of(db);
    // The left join keeps streets whose bairro is not found, with an empty name. The condition 1 =
    // 1 is there so that every filter below can start with "and", whichever comes first.
    QString sql = QStringLiteral("select  c.NOM_BAIR,a.NUM_SETR, a.NUM_QUDR, "
                                 " b.num_sequ_logr, b.NUM_LOGR, b.TIP_LOGR, b.nom_logr"
                                 " from %1 a"
                                 " inner join %2 b on (a.NUM_LOGR = b.NUM_LOGR)"
                                 " left join %3 c on (a.NUM_BAIR_OFIC  = c.NUM_BAIR)"
                                 " where 1 = 1 ")
                      .arg(tabelaPadrao(db, "testada"), tabelaPadrao(db, "LogradouroNome"), tabelaPadrao(db, "Bairro"));
    QVariantMap binds;
    bool ok = true;
    const auto number = [&ok](const QString &t) {
        bool good = false;
        const qlonglong n = t.toLongLong(&good);
        ok = ok && good;
        return n;
    };
    if (!setor.isEmpty()) {
        sql += QStringLiteral(" and a.NUM_SETR = :setor");
        binds.insert(QStringLiteral("setor"), number(setor));
    }
    if (!quadra.isEmpty()) {
        sql += QStringLiteral(" and a.NUM_QUDR = :quadra");
        binds.insert(QStringLiteral("quadra"), number(quadra));
    }
    if (!codigo.isEmpty()) {
        sql += QStringLiteral(" and b.NUM_LOGR = :codigo");
        binds.insert(QStringLiteral("codigo"), number(codigo));
    }
    if (!nome.isEmpty()) {
        // The same folding is applied to the column and to the parameter, so both sides are
        // compared in the same form. The wildcards go into the bound value: typing FLOR binds
        // %FLOR%, which also finds DAS FLORES.
        sql += QStringLiteral(" and ") + d.fold(QStringLiteral("b.nom_logr")) + QStringLiteral(" like ")
               + d.fold(QStringLiteral(":nome"));
        binds.insert(QStringLiteral("nome"), QLatin1Char('%') + nome + QLatin1Char('%'));
    }
    // A failing search leaves the grid empty without a message.
    try {
        if (!ok)
            throw std::runtime_error("not a number");
        qryLogradouro->open(db, sql, {QStringLiteral("b.nom_logr")}, binds);
    } catch (const db::DbError &e) {
        // A search the database refused says why; only a code that is no
        // number leaves the grid empty without a word.
        qryLogradouro->closeQuery();
        ui::showDbError(e, this);
    } catch (const std::exception &) {
        qryLogradouro->closeQuery();
    }
    // After a failed search the query is closed, and the status bar then shows 0 without asking it
    // for rows.
    stbStatus->showMessage(QString::number(qryLogradouro->isOpen() ? qryLogradouro->fetchAllRows() : 0)
                           + QStringLiteral(" registro encontrados."));
}

void TfrmPesquisaLograd2::OK()
{
    devolver(*qryLogradouro);
    accept();
}

// Handles Enter on the grid, then the clearing of the opposite field, then Enter in a field. The
// clearing step does not return, so the key goes on to the line edit and is typed as usual.
bool TfrmPesquisaLograd2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dbgLogradouro && teclaEnter(event)) {
        OK();
        return true;
    }
    if ((watched == mkeLograd || watched == mkeCodLograd) && event->type() == QEvent::KeyPress) {
        // Typing in the name drops the code, and the reverse.
        const int vk = codigoDaTecla(static_cast<QKeyEvent *>(event));
        // The range 46 to 122 takes in Delete, digits, letters and the numeric pad; Backspace is
        // 8. A B typed in the name gives 66 and clears the code, while the left arrow gives -1 and
        // leaves both fields alone.
        if (vk == 8 || vk == 127 || (vk >= 46 && vk <= 122))
            (watched == mkeLograd ? mkeCodLograd : mkeLograd)->clear();
    }
    // Consuming Enter here also keeps it from reaching QDialog, which would press the default
    // button.
    if (teclaEnter(event) && qobject_cast<QLineEdit *>(watched)) {
        focusNextChild();
        return true;
    }
    return TfrmPickerBase::eventFilter(watched, event);
}

// ---------------------------------------------------- TfrmRelacaoLograd

TfrmRelacaoLograd::TfrmRelacaoLograd(GridQuery *consulta, QWidget *parent)
    : TfrmPickerBase(parent), m_consulta(consulta)
{
    // The caller's mark is read from a global once, during construction, so it has to be set
    // before the dialog is created.
    setObjectName(QStringLiteral("frmRelacaoLograd"));
    setWindowTitle(QStringLiteral("Logradouro"));
    // Its callers hold it for the length of the modal call; it must not
    // delete itself on closing.
    chamador = gChamadorRelacaoLograd;
    auto *layout = new QVBoxLayout(this);
    consulta->setGridColumns({{QStringLiteral("NUM_LOGR"), QStringLiteral("Número")},
                              {QStringLiteral("TIP_LOGR"), QStringLiteral("Tipo")},
                              {QStringLiteral("NOM_LOGR"), QStringLiteral("Logradouro")},
                              {QStringLiteral("NUM_SEQU_LOGR"), QStringLiteral("Nº Seqüência")},
                              {QStringLiteral("NOM_BAIR"), QStringLiteral("Bairro")}});
    dbgLogradouro = gradeSomenteLeitura(this, QStringLiteral("dbgLogradouro"), consulta);
    // Index 3 is NUM_SEQU_LOGR in the list above, counted from 0, and must follow any change in
    // that order. The sequence is hidden from the user only; devolver() still reads it from the
    // query by name.
    dbgLogradouro->setColumnHidden(3, true);
    layout->addWidget(dbgLogradouro, 1);
    auto *nav = new QHBoxLayout;
    QWidget *navegador = ui::gridNavigator(dbgLogradouro, this);
    // The navigator creates and owns these buttons. They are looked up by object name, and
    // findChild gives null for a name it does not find.
    btnPrimeiro = navegador->findChild<QPushButton *>(QStringLiteral("btnPrimeiro"));
    btnAnterior = navegador->findChild<QPushButton *>(QStringLiteral("btnAnterior"));
    btnProximo = navegador->findChild<QPushButton *>(QStringLiteral("btnProximo"));
    btnUltimo = navegador->findChild<QPushButton *>(QStringLiteral("btnUltimo"));
    btnOk = botao(this, "btnOk", QStringLiteral("&Ok"));
    btnCancelar = botao(this, "btnCancelar", QStringLiteral("&Cancelar"));
    nav->addWidget(navegador, 1);
    nav->addWidget(btnOk);
    nav->addWidget(btnCancelar);
    layout->addLayout(nav);
    ligarGrade(dbgLogradouro, consulta);
    connect(btnOk, &QPushButton::clicked, this, &TfrmRelacaoLograd::Ok);
    // Cancelling goes through Cancelar() and not straight to reject(), so that the caller's side
    // is told as well.
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmRelacaoLograd::Cancelar);
    connect(dbgLogradouro->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { tituloClicado(m_consulta->gridColumn(section)); });
    resize(620, 360);
}

void TfrmRelacaoLograd::tituloClicado(const QString &column)
{
    // Headings outside this list are ignored when clicked. The comparison disregards case, so
    // nom_bair matches the grid's NOM_BAIR.
    static const QStringList sortable = {QStringLiteral("NUM_LOGR"), QStringLiteral("TIP_LOGR"),
                                         QStringLiteral("NOM_LOGR"), QStringLiteral("nom_bair")};
    if (!sortable.contains(column, Qt::CaseInsensitive))
        return;
    try {
        m_consulta->reopenOrderedBy(column);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmRelacaoLograd::Ok()
{
    devolver(*m_consulta);
    accept();
}

void TfrmRelacaoLograd::Cancelar()
{
    // The class name is written out here, while devolver() derives it from the meta-object. Both
    // must give the same text, so renaming the class means changing this literal too.
    cancelarDevolucao(QStringLiteral("TfrmRelacaoLograd"), chamador);
    reject();
}

bool TfrmRelacaoLograd::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dbgLogradouro && teclaEnter(event)) {
        Ok();
        return true;
    }
    // Escape is taken before QDialog sees it, because the dialog's own handling would only reject
    // and skip cancelarDevolucao().
    if (watched == dbgLogradouro && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        Cancelar();
        return true;
    }
    return TfrmPickerBase::eventFilter(watched, event);
}

// --------------------------------------------- TfrmPesquisalogradpadrao

TfrmPesquisalogradpadrao::TfrmPesquisalogradpadrao(GridQuery *consulta, QWidget *parent)
    : TfrmPickerBase(parent), m_consulta(consulta)
{
    setObjectName(QStringLiteral("frmPesquisalogradpadrao"));
    setWindowTitle(QStringLiteral("Logradouro - ULQE7013"));
    auto *layout = new QVBoxLayout(this);
    consulta->setGridColumns({{QStringLiteral("NUM_LOGR"), QStringLiteral("Cod")},
                              {QStringLiteral("TIP_LOGR"), QStringLiteral("Tipo")},
                              {QStringLiteral("NOM_LOGR"), QStringLiteral("Logradouro")},
                              {QStringLiteral("NOM_BAIR"), QStringLiteral("Bairro")},
                              {QStringLiteral("NUM_SEQU_LOGR"), QStringLiteral("Sequencial")}});
    dbgLogradouro = gradeSomenteLeitura(this, QStringLiteral("dbgLogradouro"), consulta);
    layout->addWidget(dbgLogradouro, 1);
    btnSair = botao(this, "btnSair", QStringLiteral("&Sair"));
    layout->addWidget(btnSair, 0, Qt::AlignRight);
    stbStatus = new QStatusBar(this);
    stbStatus->setObjectName(QStringLiteral("stbStatus"));
    layout->addWidget(stbStatus);
    ligarGrade(dbgLogradouro, consulta);
    // Leaving this way hands nothing back and, unlike escolher(), leaves the caller's query open.
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    resize(620, 360);
}

// The row has to be handed back first, since devolver() reads it from the query that the next step
// closes. After an accepted choice the caller finds its query closed and must rely on what was
// handed back.
void TfrmPesquisalogradpadrao::escolher()
{
    devolver(*m_consulta);
    m_consulta->closeQuery();
    accept();
}

bool TfrmPesquisalogradpadrao::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dbgLogradouro && teclaEnter(event)) {
        escolher();
        return true;
    }
    return TfrmPickerBase::eventFilter(watched, event);
}

// ----------------------------------------------- TfrmLocalizaLogradouro

TfrmLocalizaLogradouro::TfrmLocalizaLogradouro(GridQuery *consulta, QWidget *parent)
    : TfrmPickerBase(parent), m_consulta(consulta)
{
    setObjectName(QStringLiteral("frmLocalizaLogradouro"));
    setWindowTitle(QStringLiteral("Logradouro"));
    auto *layout = new QVBoxLayout(this);
    consulta->setGridColumns({{QStringLiteral("NUM_LOGR"), QStringLiteral("Nº Logradouro")},
                              {QStringLiteral("TIP_LOGR"), QStringLiteral("Tipo Logradouro")},
                              {QStringLiteral("NOM_LOGR"), QStringLiteral("Logradouro")},
                              {QStringLiteral("NOM_BAIR"), QStringLiteral("Bairro")}});
    dbgLogradouro = gradeSomenteLeitura(this, QStringLiteral("dbgLogradouro"), consulta);
    layout->addWidget(dbgLogradouro, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnPreencher = botao(this, "btnPreencher", QStringLiteral("&Preecher"));
    btnFechar = botao(this, "btnFechar", QStringLiteral("&Fechar"));
    buttons->addWidget(btnPreencher);
    buttons->addWidget(btnFechar);
    layout->addLayout(buttons);
    // This link is what makes the choice reach the caller here: each move in the grid sets the
    // query's current row, and devolver() is not called.
    ligarGrade(dbgLogradouro, consulta);
    // The caller reads the row the query was left on.
    connect(btnPreencher, &QPushButton::clicked, this, &QDialog::accept);
    // Closing accepts too, so the dialog's result does not tell the two buttons apart.
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    // The first press of a double click already makes the row current, so the query stands on it
    // by the time the dialog is accepted.
    connect(dbgLogradouro, &QTableView::doubleClicked, this, &QDialog::accept);
    resize(620, 360);
}

bool TfrmLocalizaLogradouro::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dbgLogradouro && teclaEnter(event)) {
        accept();
        return true;
    }
    return TfrmPickerBase::eventFilter(watched, event);
}

} // namespace murva::territory
