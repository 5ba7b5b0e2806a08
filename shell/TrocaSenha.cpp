/*
 * Lets the logged user replace his own password, kept as a hash in the user table. The constructor
 * builds three masked fields, and OKClick runs the whole change: the new password is compared with
 * its confirmation first, with no database access, and then the current password is checked
 * against the stored one. After a last question the hash is written to the row that was checked. A
 * refusal, a declined question or an error leaves the dialog open, and a finished update is what
 * accepts it.
 */
#include "shell/TrocaSenha.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/DataModule.h"
#include "shell/Password.h"
#include "platform/ui/UpperCaseEdit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace murva::shell {

namespace {
// The column held six characters; the new password keeps to them.
constexpr int kPasswordLength = 6;
} // namespace

TfrmTrocaSenha::TfrmTrocaSenha(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(db.isValid() ? db : mainDb())
{
    setObjectName(QStringLiteral("frmTrocaSenha"));
    setWindowTitle(QStringLiteral("Troca de Senha"));
    setAttribute(Qt::WA_DeleteOnClose);

    edtSenhaAtual = new QLineEdit(this);
    edtSenhaAtual->setObjectName(QStringLiteral("edtSenhaAtual"));
    edtSenhaNova = new QLineEdit(this);
    edtSenhaNova->setObjectName(QStringLiteral("edtSenhaNova"));
    edtConfirmaSenha = new QLineEdit(this);
    edtConfirmaSenha->setObjectName(QStringLiteral("edtConfirmaSenha"));
    for (QLineEdit *e : {edtSenhaAtual, edtSenhaNova, edtConfirmaSenha})
        e->setEchoMode(QLineEdit::Password);
    // Length and upper case are imposed on the new password and its confirmation alone. The
    // current one goes to checkPassword as typed, so a stored password that does not fit these
    // limits can still be entered.
    for (QLineEdit *e : {edtSenhaNova, edtConfirmaSenha}) {
        e->setMaxLength(kPasswordLength);
        ui::makeUpperCase(e);
    }

    auto *group = new QGroupBox(this);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("Senha Atual"), edtSenhaAtual);
    form->addRow(QStringLiteral("Senha Nova"), edtSenhaNova);
    form->addRow(QStringLiteral("Confirmação"), edtConfirmaSenha);

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    connect(btnOK, &QPushButton::clicked, this, &TfrmTrocaSenha::OKClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    ui::EnterAsTab::install(this);
    edtSenhaAtual->setFocus();
}

void TfrmTrocaSenha::OKClick()
{
    // The focus moves after the message box has closed, so the user lands on the field to correct.
    // The lambda returns nothing, which lets OKClick leave with "return refuse(...)".
    auto refuse = [this](const QString &text, QLineEdit *focus) {
        ui::dialogs().information(text, {}, this);
        focus->setFocus();
    };
    // The trimmed text is what gets compared and hashed: " AB1 " counts as "AB1", and a field
    // holding just blanks counts as empty. The confirmation is trimmed the same way, so stray
    // blanks cause no mismatch.
    const QString nova = edtSenhaNova->text().trimmed();
    if (nova.isEmpty())
        return refuse(QStringLiteral("Digite a senha nova!"), edtSenhaNova);
    if (edtConfirmaSenha->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Digite a confirmação da senha!"), edtConfirmaSenha);
    if (nova != edtConfirmaSenha->text().trimmed())
        return refuse(QStringLiteral("A confirmação da senha não confere!"), edtConfirmaSenha);

    // The same two values select the row to check and the row to update. They are copied into the
    // UPDATE's values below, so both statements address the same user.
    const QVariantMap key{{QStringLiteral("c"), shell::ctx::cdauxsan()}, {QStringLiteral("d"), shell::ctx::nridedis()}};
    try {
        db::Query q(m_db, QStringLiteral("SELECT cdsensan FROM qe701006 WHERE cdauxsan = :c AND nridedis = :d"));
        q.bind(key).exec();
        // Stays false when the query finds no row, so a missing user gets the same refusal as a
        // wrong password.
        bool matches = false;
        if (q.next()) {
            const QVariant stored = q.value(0);
            const QString atual = edtSenhaAtual->text();
            // A person without a password (NULL) changes it with the current
            // field left empty; anyone else must give the current one.
            if (atual.trimmed().isEmpty())
                matches = stored.isNull() || stored.toString().trimmed().isEmpty();
            else
                matches = !stored.isNull() && !stored.toString().trimmed().isEmpty()
                    && checkPassword(atual, stored.toString());
        }
        if (!matches) {
            ui::dialogs().information(QStringLiteral("Senha invalida!"), {}, this);
            return;
        }
        if (ui::dialogs().show(ui::Kind::Information,
                               QStringLiteral("Sua senha sera trocada definitivamente! \r Deseja continuar?"), {},
                               ui::Yes | ui::No, ui::Yes, this)
            != ui::Yes)
            return;
        QVariantMap values = key;
        // The hash is made before the save begins. When hashing fails, control goes to the
        // PasswordHashError handler and the UPDATE has not run.
        values.insert(QStringLiteral("s"), hashPassword(nova));
        db::save(m_db, "TfrmTrocaSenha::OKClick", [&] {
            db::execute(m_db, QStringLiteral("UPDATE qe701006 SET cdsensan = :s WHERE cdauxsan = :c AND nridedis = :d"),
                        values);
        });
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    } catch (const PasswordHashError &) {
        ui::dialogs().error(PasswordHashError::message(), {}, this);
        return;
    }
    accept();
}

void abrirTrocaSenha(QWidget *parent)
{
    // There is no delete here because of WA_DeleteOnClose. The pointer must not be used once
    // execModal has returned.
    auto *form = new TfrmTrocaSenha(parent);
    ui::execModal(*form);
}

} // namespace murva::shell
