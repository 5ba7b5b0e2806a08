#include "shell/StreetNotFound.h"

#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace murva::shell {

namespace {
bool borrifacao()
{
    return gChamadorMenssagem == kChamadorBorrifacao;
}

// Of the two spraying screens that ask as "borrifacao", one reads the
// spraying flag and the other the general one: for that caller both flags
// carry the answer, so that each screen sees it (and never a stale "Sim").
void clearAnswer()
{
    if (borrifacao())
        gVerificaBaseAuxiliarBorrifacao = false;
    gVerificaBaseAuxiliar = false;
}
} // namespace

TfrmMenssagem::TfrmMenssagem(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMenssagem"));
    setWindowTitle(QStringLiteral("Atenção"));
    // No border icons: the user answers with one of the two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    imgAtencao = new QLabel(this);
    imgAtencao->setObjectName(QStringLiteral("imgAtencao"));
    imgAtencao->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));

    auto line = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    lblLinha1 = line("lblLinha1", QStringLiteral("Ocorreu um erro!"));
    lblLinha2 = line("lblLinha2", QStringLiteral("1º  -  Verifique se o logradouro foi digitado corretamente "));
    lblLinha3 = line("lblLinha3", QStringLiteral("e se consta na listagem de sua regional!"));
    lblLinha4 = line("lblLinha4", QStringLiteral("2º  -  Se desejar verificar na base auxiliar clique \"Sim\"?"));

    // "Não" comes first in the tab order and takes the focus.
    btnNao = new QPushButton(QStringLiteral("Não"), this);
    btnNao->setObjectName(QStringLiteral("btnNao"));
    btnSim = new QPushButton(QStringLiteral("Sim"), this);
    btnSim->setObjectName(QStringLiteral("btnSim"));
    setTabOrder(btnNao, btnSim);
    btnNao->setDefault(true);

    auto *texts = new QVBoxLayout;
    for (QLabel *l : {lblLinha1, lblLinha2, lblLinha3, lblLinha4})
        texts->addWidget(l);
    auto *top = new QHBoxLayout;
    top->addWidget(imgAtencao, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSim);
    buttons->addWidget(btnNao);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(btnSim, &QPushButton::clicked, this, &TfrmMenssagem::btnSimClick);
    connect(btnNao, &QPushButton::clicked, this, &TfrmMenssagem::btnNaoClick);
}

void TfrmMenssagem::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *s = screen()) // centred on the desktop
        move(s->availableGeometry().center() - rect().center());
    FormShow();
}

void TfrmMenssagem::FormShow()
{
    // Closed without a button, the question leaves the answer false.
    clearAnswer();
    btnNao->setFocus();
}

void TfrmMenssagem::btnSimClick()
{
    if (borrifacao())
        gVerificaBaseAuxiliarBorrifacao = true;
    gVerificaBaseAuxiliar = true;
    accept();
}

void TfrmMenssagem::btnNaoClick()
{
    clearAnswer();
    reject();
}

bool perguntaBaseAuxiliar(QWidget *parent)
{
    TfrmMenssagem form(parent);
    frmMenssagem = &form;
    ui::execModal(form);
    frmMenssagem = nullptr;
    return borrifacao() ? gVerificaBaseAuxiliarBorrifacao : gVerificaBaseAuxiliar;
}

} // namespace murva::shell
