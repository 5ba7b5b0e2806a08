/*
 * Lets the user pick a district and two dates, computes the BCMRI rows for them and writes the
 * rows to a workbook. The constructor lays out the widgets and their starting values. BitBtn1Click
 * turns the choices into a ParametrosBcmri, has calcularBcmri compute the rows and passes them on
 * to the workbook writer. abrirSelRelBCMRI creates the form, runs it modally and deletes it, and
 * the global frmSelRelBCMRI points to the form for just that time.
 */
#include "spraying/SelRelBCMRI.h"

#include "platform/db/Query.h"
#include "platform/files/Workbook.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "spraying/Bcmri.h"
#include "spraying/BcmriSaidas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace murva::spraying {

// A valid connection passed in is used as it is; the default, invalid one is replaced by the
// shell's.
TfrmSelRelBCMRI::TfrmSelRelBCMRI(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(db.isValid() ? db : shell::shellDb())
{
    setObjectName(QStringLiteral("frmSelRelBCMRI"));
    setWindowTitle(QStringLiteral("BCMRI"));
    auto *grupo = new QGroupBox(QStringLiteral("Selecione o intervalo de data:"), this);
    cbbDistrito = new QComboBox(grupo);
    cbbDistrito->setObjectName(QStringLiteral("cbbDistrito"));
    cbbDistrito->setEditable(true);
    cbbDistrito->addItems({QStringLiteral("1000 - D. S. QUINELO"), QStringLiteral("2000 - D. S. VALDOREL"),
                           QStringLiteral("3000 - D. S. LESTE"), QStringLiteral("4000 - D. S. NORDESTE"),
                           QStringLiteral("5000 - D. S. NOROESTE"), QStringLiteral("6000 - D. S. NORTE"),
                           QStringLiteral("7000 - D. S. OESTE"), QStringLiteral("8000 - D. S. LIRANDEL"),
                           QStringLiteral("9000 - D. S. CAMPO DURIEL")});
    // Adding items to an empty combo selects the first one, so the selection has to be cleared
    // here; otherwise a user whose code matches no item would start on 1000.
    cbbDistrito->setCurrentIndex(-1);
    cbbDistrito->setEditText(QString());
    // The user's own district is preset; any other can be chosen.
    // Only a whole code (1000 to 9000) picks its item: "10" is no district.
    const QString codigo = gDsidedis.left(4);
    for (int i = 0; i < cbbDistrito->count(); ++i)
        if (cbbDistrito->itemText(i).left(4) == codigo)
            cbbDistrito->setCurrentIndex(i);
    dtpInicial = new QDateEdit(QDate(2019, 6, 28), grupo);
    dtpInicial->setObjectName(QStringLiteral("dtpInicial"));
    dtpFinal = new QDateEdit(QDate(2019, 6, 28), grupo);
    dtpFinal->setObjectName(QStringLiteral("dtpFinal"));
    for (QDateEdit *d : {dtpInicial, dtpFinal}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    auto *form = new QFormLayout(grupo);
    form->addRow(QStringLiteral("Distrito:"), cbbDistrito);
    form->addRow(QStringLiteral("Data inicial:"), dtpInicial);
    form->addRow(QStringLiteral("Data final:"), dtpFinal);
    BitBtn1 = new QPushButton(QStringLiteral("&Gerar relatório"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&Sair"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grupo);
    layout->addLayout(botoes);
    resize(400, 200);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmSelRelBCMRI::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

void TfrmSelRelBCMRI::BitBtn1Click()
{
    // The box is editable, so its text may name no district; then nothing is computed or written.
    const std::optional<int> distrito = distritoBcmri(cbbDistrito->currentText());
    if (!distrito) {
        ui::refuse(this, kBcmriSemDistrito, cbbDistrito);
        return;
    }
    ParametrosBcmri p;
    p.variante = VarianteBcmri::Dialogo;
    p.distrito = *distrito;
    p.inicio = dtpInicial->date();
    p.fim = dtpFinal->date();
    QList<LinhaBcmri> linhas;
    // Whichever handler runs, the method returns with the dialog still open and the choices kept.
    try {
        linhas = calcularBcmri(m_db, p);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    } catch (const std::runtime_error &e) {
        ui::dialogs().error(QString::fromStdString(e.what()), {}, this);
        return;
    }
    const QString texto = cbbDistrito->currentText();
    // The lambda refers to locals of this method, so it is valid just while the call runs. A false
    // result leaves the dialog open for another try.
    if (gerarPlanilhaZoonoses(
            [&](files::Workbook &wb) { planilhaDialogoBcmri(wb, linhas, texto, p.inicio, p.fim); }, this))
        close();
}

void abrirSelRelBCMRI(QWidget *parent)
{
    // The global is cleared before the delete, so nobody finds it pointing to a dead form. Without
    // the delete, closed dialogs would pile up as children of the parent until it is destroyed.
    auto *form = new TfrmSelRelBCMRI(parent);
    frmSelRelBCMRI = form;
    ui::execModal(*form);
    frmSelRelBCMRI = nullptr;
    delete form;
}

} // namespace murva::spraying
