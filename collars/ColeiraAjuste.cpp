/*
 * Builds a dialog that reads three quantities, a date and a justification, and hands them to
 * CollarLedger for the team named in gCdauxsanAjuste. The first show fills in the date. The
 * Ajustar button then runs the whole path: district stock, fields, the ledger's own check, the
 * user's confirmation and last the write. Refusals come back as Recusa and database failures as
 * db::DbError, and both leave the dialog open with the quantities as typed. After a write the hub
 * is refreshed before the success message.
 */
#include "collars/ColeiraAjuste.h"

#include "collars/CollarForms.h"
#include "collars/CollarLedger.h"
#include "platform/system/Formats.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/ui/ShowDbError.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace murva::collars {

TfrmColeira_Ajuste::TfrmColeira_Ajuste(QWidget *parent, QSqlDatabase db) : QDialog(parent), m_db(bancoDasTelas(db))
{
    setObjectName(QStringLiteral("frmColeira_Ajuste"));
    setWindowTitle(QStringLiteral("Ajuste"));
    frmColeira_Ajuste = this;

    auto *nota = new QLabel(QStringLiteral("* Esta operação permite zerar todas as coleiras da equipe que não se \n"
                                           "enquadra na situação de perdidas ou devolvidas."),
                            this);
    nota->setObjectName(QStringLiteral("lblNota"));
    const auto quantidade = [this](const QString &nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setFocusPolicy(Qt::ClickFocus); // skipped by the Tab key
        e->setMaximumWidth(90);
        return e;
    };
    edtPequena = quantidade(QStringLiteral("edtPequena"));
    edtMedia = quantidade(QStringLiteral("edtMedia"));
    edtGrande = quantidade(QStringLiteral("edtGrande"));
    memPrincipal = new QPlainTextEdit(this);
    memPrincipal->setObjectName(QStringLiteral("memPrincipal"));
    dtpDataAjuste = novoSeletorData(this, QStringLiteral("dtpDataAjuste"));
    bmpAjustar = novoBotao(this, QStringLiteral("bmpAjustar"), QStringLiteral("&Ajustar"));
    bmpCancelar = novoBotao(this, QStringLiteral("bmpCancelar"), QStringLiteral("&Cancelar"));

    auto *campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Coleira P.:"), this), 0, 0);
    campos->addWidget(edtPequena, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Coleira M.:"), this), 1, 0);
    campos->addWidget(edtMedia, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("Coleira G.:"), this), 2, 0);
    campos->addWidget(edtGrande, 2, 1);
    campos->addWidget(new QLabel(QStringLiteral("Data:"), this), 3, 0);
    campos->addWidget(dtpDataAjuste, 3, 1);
    // The empty third column takes the spare width, so the short fields stay beside their labels.
    campos->setColumnStretch(2, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bmpAjustar);
    botoes->addWidget(bmpCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(nota);
    layout->addLayout(campos);
    layout->addWidget(new QLabel(QStringLiteral("Justificativa:"), this));
    layout->addWidget(memPrincipal, 1);
    layout->addLayout(botoes);
    resize(460, 360);

    connect(bmpAjustar, &QPushButton::clicked, this, &TfrmColeira_Ajuste::AjustarClick);
    connect(bmpCancelar, &QPushButton::clicked, this, &QDialog::close);
}

TfrmColeira_Ajuste::~TfrmColeira_Ajuste()
{
    // A second dialog created meanwhile has taken the global over, and its pointer must outlive
    // this one.
    if (frmColeira_Ajuste == this)
        frmColeira_Ajuste = nullptr;
}

void TfrmColeira_Ajuste::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show sets the date; a later one keeps what the user chose.
    if (!m_shown)
        FormShow();
}

void TfrmColeira_Ajuste::FormShow()
{
    m_shown = true;
    try {
        dtpDataAjuste->setDate(db::serverNow(m_db).date());
    } catch (const db::DbError &e) {
        db::logDbError(e); // the machine's date stands in for the server's
        dtpDataAjuste->setDate(QDate::currentDate());
    }
}

void TfrmColeira_Ajuste::AjustarClick()
{
    CollarLedger razao = CollarLedger::doContexto(m_db);
    // Text that is no number gives 0, and the ledger is then asked about team 0.
    const int equipe = gCdauxsanAjuste.trimmed().toInt();
    try {
        // Asked before the fields are read, so this warning comes first whatever was typed.
        if (!razao.saldoDistrito()) {
            ui::dialogs().warning(mensagem::DistritoSemEstoque, {}, this);
            return;
        }
        // Whole numbers, negative ones too; nothing else reaches the balance.
        Coleiras q;
        QLineEdit *campos[] = {edtPequena, edtMedia, edtGrande};
        for (int t = 0; t < 3; ++t) {
            // The text is read as 64 bits and must survive the narrowing to int. 4294967297 would
            // shrink to 1, which differs from the value read, so it is refused instead of
            // adjusting by 1. The first bad field ends the loop and takes the focus.
            const std::optional<qint64> n = sys::readWholeNumber(campos[t]->text(), true);
            q[t] = int(n.value_or(0));
            if (!n || *n != q[t]) {
                ui::dialogs().warning(QStringLiteral("Informe a quantidade de coleiras com um número inteiro."), {}, this);
                campos[t]->setFocus();
                return;
            }
        }
        // Checked before the question, so a refusal found here does not follow a Yes.
        razao.checarAjuste(equipe, q);
        if (ui::dialogs().confirm(QStringLiteral("Confirma o ajuste desta equipe?"), ui::Yes | ui::No, ui::Yes, {}, this)
            != ui::Yes)
            return;
        QString justificativa = memPrincipal->toPlainText();
        if (justificativa.trimmed().isEmpty()) {
            // A justification of blanks alone becomes an asterisk, and the memo shows it, so the
            // user sees what was recorded.
            justificativa = QStringLiteral("*");
            memPrincipal->setPlainText(justificativa);
        }
        razao.ajustar(equipe, q, justificativa, dtpDataAjuste->date());
    } catch (const Recusa &r) {
        mostrarRecusa(r, ui::Kind::Warning, this);
        return;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    atualizarHub();
    ui::dialogs().information(mensagem::SucessoOperacao, {}, this);
    // Back to 0 so that another click does not add the same quantities again; the justification
    // and the date stay.
    for (QLineEdit *e : {edtPequena, edtMedia, edtGrande})
        e->setText(QStringLiteral("0"));
}

} // namespace murva::collars
