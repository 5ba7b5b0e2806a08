/*
 * Shows and replaces the signature picture of one person, found by m_nridedis and m_cdauxsan. The
 * first show loads the stored picture; capturing reads a file, checks that it decodes and keeps
 * its raw bytes in m_nova; saving writes those bytes and empties m_nova. Database errors go
 * through showDbError, while other failures get a plain message box with the same words.
 */
#include "shell/Usuario.h"

#include "platform/db/Failure.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Staff.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// "Assinatura": the signature picture of the user register's current person.

namespace murva::shell {

namespace {
const QString kErroLer = QStringLiteral("Erro na tentativa ler o arquivo. Veja se ele é um BMP de 16bitis.");
const QString kErroGravar =
    QStringLiteral("Erro na tentativa de gravar. Veja o tipo de arquivo, ele deverá ser um BMP de 16bitis.");
} // namespace

TfrmAssinaturaDigital::TfrmAssinaturaDigital(QWidget *parent, QSqlDatabase db, const QVariant &nridedis,
                                             const QVariant &cdauxsan, const QString &nmauxsan)
    : QDialog(parent), m_db(db), m_nridedis(nridedis), m_cdauxsan(cdauxsan), m_nome(nmauxsan)
{
    setObjectName(QStringLiteral("frmAssinaturaDigital"));
    setWindowTitle(QStringLiteral("Assinatura"));
    auto *layout = new QVBoxLayout(this);
    pgcAssinatura = new QTabWidget(this);
    pgcAssinatura->setObjectName(QStringLiteral("pgcAssinatura"));
    // Created without a parent: addTab gives the page to the tab widget, and the page's layout
    // adopts the label.
    auto *page = new QWidget;
    auto *pv = new QVBoxLayout(page);
    imgAssinatura = new QLabel;
    imgAssinatura->setObjectName(QStringLiteral("imgAssinatura"));
    imgAssinatura->setMinimumSize(320, 160);
    imgAssinatura->setAlignment(Qt::AlignCenter);
    imgAssinatura->setFrameShape(QFrame::StyledPanel);
    pv->addWidget(imgAssinatura);
    pgcAssinatura->addTab(page, QStringLiteral("Assinatura digital"));
    layout->addWidget(pgcAssinatura);
    auto *buttons = new QHBoxLayout;
    btnCapturar = new QPushButton(QStringLiteral("&Capiturar assinatura"));
    btnCapturar->setObjectName(QStringLiteral("btnCapturar"));
    btnGravar = new QPushButton(QStringLiteral("&Gravar"));
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    buttons->addStretch();
    buttons->addWidget(btnCapturar);
    buttons->addWidget(btnGravar);
    layout->addLayout(buttons);
    connect(btnCapturar, &QPushButton::clicked, this, &TfrmAssinaturaDigital::CapturarClick);
    connect(btnGravar, &QPushButton::clicked, this, &TfrmAssinaturaDigital::GravarClick);
}

void TfrmAssinaturaDigital::showEvent(QShowEvent *event)
{
    // Qt sends this event each time the dialog is shown; FormShow itself makes sure that it loads
    // only once.
    QDialog::showEvent(event);
    FormShow();
}

void TfrmAssinaturaDigital::FormShow()
{
    if (m_shown)
        return;
    // Set before the query, so a load that fails is not tried again on a later show.
    m_shown = true;
    try {
        // Three outcomes: no value titles the window as having no signature, an empty value gives
        // the person's title without a picture, and bytes are decoded and displayed.
        const auto guardada = CadastroUsuario(m_db).assinatura(m_nridedis, m_cdauxsan);
        if (guardada) {
            setWindowTitle(QStringLiteral("Assinatura digital de ") + m_nome.toUpper());
            if (!guardada->isEmpty()) {
                const QImage img = QImage::fromData(*guardada);
                // Stored bytes that do not decode are no database error, so they are sent to the
                // general handler below.
                if (img.isNull())
                    throw std::runtime_error("picture");
                imgAssinatura->setPixmap(QPixmap::fromImage(img));
            }
        } else {
            setWindowTitle(m_nome + QStringLiteral(" não tem assinatura digital."));
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, kErroLer);
    } catch (const std::exception &) {
        ui::dialogs().show(ui::Kind::Error, kErroLer, {}, ui::Ok, ui::Ok, this);
    }
}

void TfrmAssinaturaDigital::CapturarClick()
{
    QString arquivo;
    // When set, this function supplies the path and no file dialog opens.
    if (escolherArquivo) {
        arquivo = escolherArquivo();
    } else {
        QFileDialog fd(this, QStringLiteral("Abrir"), QString(),
                       QStringLiteral("Imagens (*.bmp *.png *.jpg *.jpeg);;Todos os arquivos (*.*)"));
        fd.setObjectName(QStringLiteral("dlgAbrirAssinatura"));
        fd.setFileMode(QFileDialog::ExistingFile);
        if (ui::execModal(fd) == QDialog::Accepted)
            arquivo = fd.selectedFiles().value(0);
    }
    // A cancelled dialog and an empty selection both end here, with nothing changed.
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    // The format is recognised from the content. A file that could not be opened leaves bytes
    // empty and is refused by the same test.
    const QImage img = QImage::fromData(bytes);
    if (img.isNull()) {
        ui::dialogs().show(ui::Kind::Error, kErroLer, {}, ui::Ok, ui::Ok, this);
        // A refused file leaves m_nova and the displayed picture alone, so an earlier good capture
        // can still be saved.
        return;
    }
    // The stored signature stays until "Gravar" writes this one in its place.
    m_nova = bytes;
    imgAssinatura->setPixmap(QPixmap::fromImage(img));
}

void TfrmAssinaturaDigital::GravarClick()
{
    try {
        // With nothing captured since the dialog opened or since the last save, there is nothing
        // to write and the user gets the kErroGravar box.
        if (m_nova.isEmpty())
            throw std::runtime_error("no picture");
        CadastroUsuario(m_db).gravaAssinatura(m_nridedis, m_cdauxsan, m_nova);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, kErroGravar);
        // m_nova is kept on failure, so the user can press the button again without choosing the
        // file anew.
        return;
    } catch (const std::exception &) {
        ui::dialogs().show(ui::Kind::Error, kErroGravar, {}, ui::Ok, ui::Ok, this);
        return;
    }
    m_nova.clear();
    setWindowTitle(QStringLiteral("Assinatura digital de ") + m_nome.toUpper());
    ui::dialogs().information(QStringLiteral("Opração realizada com sucesso!"), {}, this);
}

} // namespace murva::shell
