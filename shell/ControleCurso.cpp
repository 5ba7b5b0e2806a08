/*
 * Supplies the course-specific part of the attendance form: the course box, its check and the
 * CodCurso value. The base class calls these overrides when the form is first shown, on OK and on
 * saving, and does the list and database work itself.
 */
#include "shell/ControleCurso.h"

#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "shell/ComboLists.h"
#include "shell/ShellHooks.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace murva::shell {

TfrmUsuarioCurso::TfrmUsuarioCurso(QWidget *parent) : TfrmControleLista(parent)
{
    setObjectName(QStringLiteral("frmUsuarioCurso"));
    setWindowTitle(QStringLiteral("019 - Controle de Cursos"));
    cbxCurso = new QComboBox(this);
    cbxCurso->setObjectName(QStringLiteral("cbxCurso"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Curso:"), cbxCurso);
    // The base constructor has already built a QVBoxLayout with the tool bar at index 0, so index
    // 1 is just below it.
    static_cast<QVBoxLayout *>(layout())->insertLayout(1, form);
}

void TfrmUsuarioCurso::carregarEscolhas()
{
    try {
        preencheLista(cbxCurso, shellDb(), QStringLiteral("select CodCurso, Nome from Curso order by Nome"), {},
                      QStringLiteral("CodCurso"), QStringLiteral("Nome"));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // Leaves no course preselected, so escolhaValida() insists on a choice.
    cbxCurso->setCurrentIndex(-1);
}

bool TfrmUsuarioCurso::escolhaValida()
{
    if (cbxCurso->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Selecione o curso!"), {}, this);
        return false;
    }
    return true;
}

QVariantMap TfrmUsuarioCurso::choiceValues() const
{
    return {{QStringLiteral("CodCurso"), cbxCurso->currentData()}};
}

void abrirUsuarioCurso(QWidget *parent)
{
    auto *form = new TfrmUsuarioCurso(parent);
    // The global is set for the time of the modal run and reset before the form is deleted.
    frmUsuarioCurso = form;
    ui::execModal(*form);
    frmUsuarioCurso = nullptr;
    delete form;
}

} // namespace murva::shell
