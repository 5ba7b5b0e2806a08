/*
 * Shows the start window and, while it is up, checks the program's version against the central
 * one. The first showEvent runs FormShow, which takes the central version from the data module or
 * has it queried; the comparison with the local file may then start an updater. The check runs
 * inside the show event, so the timer's tick can close the dialog only after it is done. The
 * outcome is left in lastCheck.
 */
#include "shell/Splash.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/system/DataFolder.h"
#include "platform/system/SystemInfo.h"
#include "shell/DataModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace murva::shell {

namespace {
// Shared by the direct query and centralVersionColumn, so that both ways read the same value.
const QString kCentralVersion = QStringLiteral("select Ver from controleVer");

void createInstallationFiles()
{
    for (const char *name : {"C:\\murva\\bin\\versaoMurva.txt", "C:\\murva\\bin\\PelmorinL.bat",
                             "C:\\murva\\bin\\PelmorinD.bat", "C:\\murva\\bin\\Pelmorin.bat"}) {
        const QString path = sys::mapPath(QString::fromLatin1(name));
        // Only a missing file is created, since opening an existing one for writing would empty
        // it. A failed open is passed over and the check goes on.
        if (!QFileInfo::exists(path)) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.close();
        }
    }
}

VersionCheck compareWithLocal(const QVariant &centralVersion)
{
    VersionCheck result;
    // The version is compared as whole-number text: 18 becomes "18". A null becomes empty text,
    // which matches an empty local file and differs from a filled first line.
    const QString central = centralVersion.isNull() ? QString() : QString::number(centralVersion.toLongLong());
    QFile local(sys::mapPath(QStringLiteral("C:\\murva\\contoleVer.txt")));
    // Without a readable local file, compared stays false and no updater starts.
    if (!local.open(QIODevice::ReadOnly | QIODevice::Text))
        return result;
    QString firstLine = QString::fromLocal8Bit(local.readLine());
    while (firstLine.endsWith(QLatin1Char('\n')) || firstLine.endsWith(QLatin1Char('\r')))
        firstLine.chop(1);
    local.close();

    result.compared = true;
    result.differ = central.trimmed() != firstLine.trimmed();
    if (!result.differ)
        return result;

    const QString updater = sys::mapPath(QStringLiteral("C:\\murva\\bin\\Pelmorin2"));
    const QString older = sys::mapPath(QStringLiteral("C:\\murva\\Pelmorin"));
    // The program in bin goes first, the older path second. With neither present, differ is true
    // and started stays empty.
    result.started = QFileInfo::exists(updater) ? updater : QFileInfo::exists(older) ? older : QString();
    // Whether the program really started was never noticed.
    if (!result.started.isEmpty())
        sys::startDetached(result.started);
    return result;
}
} // namespace

QString centralVersionColumn()
{
    // The first row, as the check's own statement reads it.
    return QStringLiteral("(") + kCentralVersion + QStringLiteral(" LIMIT 1)");
}

VersionCheck verificarVersao(const QSqlDatabase &db)
{
    createInstallationFiles();
    QVariant central;
    try {
        db::Query q(db, kCentralVersion);
        q.exec();
        if (q.next())
            central = q.value(0);
    } catch (const db::DbError &e) {
        db::logDbError(e); // no version to compare: the program starts as it is
        return {};
    }
    return compareWithLocal(central);
}

VersionCheck verificarVersao(const QVariant &centralVersion)
{
    createInstallationFiles();
    return compareWithLocal(centralVersion);
}

TfrmSplash::TfrmSplash(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // The dialog deletes itself on closing, so it must be created with new and not used after its
    // modal loop ends.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setStyleSheet(QStringLiteral("#Panel1 { background: #f4f7f2; }"));

    auto *picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("Image1"));
    QPixmap logo(360, 120);
    logo.fill(QColor(0x2e, 0x6b, 0x3a));
    {
        // The block ends the painter before the label takes the pixmap.
        QPainter p(&logo);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPointSize(36);
        f.setBold(true);
        p.setFont(f);
        p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("MURVA"));
    }
    picture->setPixmap(logo);
    picture->setAlignment(Qt::AlignCenter);

    auto *update = new QLabel(QStringLiteral("Última Atualização: 07/07/2023"), panel);
    update->setObjectName(QStringLiteral("Label1"));
    auto *version = new QLabel(QStringLiteral("Versão: 18.00.00"), panel);
    version->setObjectName(QStringLiteral("Label2"));

    auto *inner = new QVBoxLayout(panel);
    inner->addWidget(picture);
    inner->addWidget(update, 0, Qt::AlignHCenter);
    inner->addWidget(version, 0, Qt::AlignHCenter);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TfrmSplash::Timer1Timer);
    Timer1->start();

    // The size must be final before the centring below uses it.
    adjustSize();
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TfrmSplash::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A second showing does not repeat the check, which could start the updater twice.
    if (!m_checked) {
        m_checked = true;
        FormShow();
    }
}

// The optional tells a version not yet asked for from one asked for and found null: the null still
// counts as an answer and spares the query.
void TfrmSplash::FormShow()
{
    // The start asked for the central version with its own questions.
    if (const std::optional<QVariant> central = dmdZoo ? dmdZoo->takeStartVersion() : std::nullopt)
        lastCheck = verificarVersao(*central);
    else
        lastCheck = verificarVersao(mainDb());
}

void TfrmSplash::Timer1Timer()
{
    // A tick that comes before the window is up would close nothing and
    // leave the modal loop waiting: wait for the showing.
    if (!isVisible()) {
        // The timer is single-shot, so without this start no later tick would come.
        Timer1->start();
        return;
    }
    close();
}

} // namespace murva::shell
