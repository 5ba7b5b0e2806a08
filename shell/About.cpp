/*
 * Builds an information box from three labels and an OK button, and runs it modally as a local
 * object of mostrarSobre, with FRMSobre pointing at it meanwhile.
 */
#include "platform/ui/OkButton.h"
#include "shell/About.h"

#include "platform/ui/ModalRunner.h"
#include "shell/DataModule.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace murva::shell {

TFRMSobre::TFRMSobre(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FRMSobre"));
    setWindowTitle(QStringLiteral("Sobre"));

    lblTitulo = new QLabel(kApplicationTitle, this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = lblTitulo->font();
    f.setBold(true);
    // Scaled from the font the label already has: 10 points become 14.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    lblTitulo->setFont(f);

    // Without an application version the label reads only "QE701"; with "2.1" it reads "QE701 -
    // Versão 2.1".
    const QString version = QCoreApplication::applicationVersion();
    lblVersao = new QLabel(version.isEmpty() ? QStringLiteral("QE701") : QStringLiteral("QE701 - Versão ") + version,
                           this);
    lblVersao->setObjectName(QStringLiteral("lblVersao"));
    lblLicenca = new QLabel(QStringLiteral("Distribuído sob a licença GPL-3.0-or-later."), this);
    lblLicenca->setObjectName(QStringLiteral("lblLicenca"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitulo);
    layout->addWidget(lblVersao);
    layout->addWidget(lblLicenca);
    layout->addStretch(1);
    btnOK = ui::addOkButtonRow(this, layout);
}

void mostrarSobre(QWidget *parent)
{
    TFRMSobre form(parent);
    FRMSobre = &form;
    ui::execModal(form);
    // Cleared before the local form is destroyed, so the global is not left pointing at it.
    FRMSobre = nullptr;
}

} // namespace murva::shell
