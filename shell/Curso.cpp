/*
 * Puts the course screen together on the shared grid form: the base gets a cached dataset over
 * table Curso and the texts and statements of cursoSettings(), then the constructor adds five
 * edits to the base's main tab and binds each to its column. Two decisions stay in this class:
 * whether a course may be deleted, which a count in UsuarioCurso answers, and what Enter does in a
 * field. abrirCurso() runs the form modally, with frmCurso pointing at it only while it is open.
 */
#include "shell/Curso.h"

#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/ShellHooks.h"
#include "platform/ui/DateField.h"

#include <QApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace murva::shell {

namespace {
TfrmCadastroGrade::Settings cursoSettings()
{
    TfrmCadastroGrade::Settings s;
    s.selectAll = QStringLiteral(" select * from Curso ");
    // Nothing here binds :codigo, so its name must stay in step with the code that runs the
    // statement.
    s.deleteSql = QStringLiteral(" delete from curso  Where codCurso = :codigo");
    s.cancelCaption = QStringLiteral("&Cancelar");
    s.principalTab = QStringLiteral("&Principal");
    s.gridTab = QStringLiteral("&Geral");
    s.nameColumn = QStringLiteral("Nome");
    return s;
}
} // namespace

// The base is built first, so dataset() and tabPrincipal exist once the body starts. The four
// audit columns belong to the dataset but get neither an edit nor a grid column here.
TfrmCurso::TfrmCurso(QWidget *parent)
    : TfrmCadastroGrade(new CachedDataset(QStringLiteral("Curso"), QStringLiteral("CodCurso"),
                                          {QStringLiteral("CodCurso"), QStringLiteral("Nome"),
                                           QStringLiteral("Descricao"), QStringLiteral("DtInicio"),
                                           QStringLiteral("DtFim"), QStringLiteral("InseridoPor"),
                                           QStringLiteral("InseridoEm"), QStringLiteral("ModificadoPor"),
                                           QStringLiteral("ModificadoEm")}),
                        cursoSettings(), parent)
{
    setObjectName(QStringLiteral("frmCurso"));
    setWindowTitle(QStringLiteral("009 - Cursos e Treinamentos"));
    dataset()->setGridColumns({{QStringLiteral("CodCurso"), QStringLiteral("Código")},
                               {QStringLiteral("Nome"), QStringLiteral("Nome:")},
                               {QStringLiteral("DtInicio"), QStringLiteral("Data de Inicio")},
                               {QStringLiteral("DtFim"), QStringLiteral("Data final")},
                               {QStringLiteral("Descricao"), QStringLiteral("Descrição")}});
    dataset()->setDateColumns({QStringLiteral("DtInicio"), QStringLiteral("DtFim")});

    auto *form = new QFormLayout;
    // Qt's default tab order is the order of creation, so the edits are created in the order of
    // the form's rows; Enter, turned into Tab, follows it.
    edtCodCurso = new QLineEdit(tabPrincipal);
    edtCodCurso->setObjectName(QStringLiteral("edtCodCurso"));
    edtNome = new QLineEdit(tabPrincipal);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaxLength(70);
    ui::makeUpperCase(edtNome);
    edtDtInicio = new QLineEdit(tabPrincipal);
    edtDtInicio->setObjectName(QStringLiteral("edtDtInicio"));
    edtDtFim = new QLineEdit(tabPrincipal);
    edtDtFim->setObjectName(QStringLiteral("edtDtFim"));
    // An emptied date edit ("  /  /    ") clears its date.
    for (QLineEdit *e : {edtDtInicio, edtDtFim})
        ui::makeDateField(e, QStringLiteral("99/99/9999;_"));
    edtDescricao = new QLineEdit(tabPrincipal);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setMaxLength(255);
    form->addRow(QStringLiteral("Código:"), edtCodCurso);
    form->addRow(QStringLiteral("Nome:"), edtNome);
    form->addRow(QStringLiteral("Data de Inicio:"), edtDtInicio);
    form->addRow(QStringLiteral("Data final:"), edtDtFim);
    form->addRow(QStringLiteral("Descrição:"), edtDescricao);
    auto *layout = new QVBoxLayout(tabPrincipal);
    layout->addLayout(form);
    layout->addStretch();
    bindField(edtCodCurso, QStringLiteral("CodCurso"));
    bindField(edtNome, QStringLiteral("Nome"));
    // The two date edits pass true here and are the same columns given to setDateColumns(); a new
    // date field needs both.
    bindField(edtDtInicio, QStringLiteral("DtInicio"), true);
    bindField(edtDtFim, QStringLiteral("DtFim"), true);
    bindField(edtDescricao, QStringLiteral("Descricao"));
    // The description is left out, so Enter there is not turned into Tab.
    for (QLineEdit *e : {edtCodCurso, edtNome, edtDtInicio, edtDtFim})
        e->installEventFilter(this);
}

bool TfrmCurso::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // sendEvent() delivers before it returns, so an event on the stack is enough. The Tab
            // passes this filter again, is not Enter, and goes on to the edit. Returning true
            // keeps the Enter from travelling up to a dialog's default button.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(watched, &tab);
            return true;
        }
    }
    return TfrmCadastroGrade::eventFilter(watched, event);
}

// A course with 3 rows in UsuarioCurso gives 3 > 0 and is refused with a message; count(*) gives 0
// when there are none, and the deletion may go on. A failed query also refuses.
bool TfrmCurso::podeExcluir()
{
    try {
        const QVariant any = db::scalar(shellDb(), QStringLiteral(" Select count(*) from UsuarioCurso  Where codCurso = :c"),
                                        {{QStringLiteral("c"), dataset()->value(QStringLiteral("CodCurso"))}});
        if (any.toLongLong() > 0) {
            ui::dialogs().information(
                QStringLiteral("A operação não poder realizada pois já ouve participação neste curso!"), {}, this);
            return false;
        }
        return true;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return false;
    }
}

void abrirCurso(QWidget *parent)
{
    auto *form = new TfrmCurso(parent);
    frmCurso = form;
    ui::execModal(*form);
    // Blocks until the form closes. The global is cleared before the delete, so it never points at
    // a destroyed form.
    frmCurso = nullptr;
    delete form;
}

} // namespace murva::shell
