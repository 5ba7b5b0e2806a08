#pragma once
#include <QDialog>
#include <QSqlDatabase>
#include <QTimer>

class QLabel;

namespace murva::shell {

// What the version check did.
struct VersionCheck {
    bool compared = false;   // both versions were read and compared
    bool differ = false;     // they differed
    QString started;         // the updater program started, empty when none
};

// The version check of the splash: creates the installation's empty files
// when missing, compares the central version (ControleVer.Ver of the first
// row) with the first line of the local version file, both trimmed, and
// starts the updater when they differ. Every error ends it silently.
VersionCheck verificarVersao(const QSqlDatabase &db);
// The same check with the central version already read (null when the table
// has no row or no version).
VersionCheck verificarVersao(const QVariant &centralVersion);
// The central version as a column of another statement: the start asks it
// with its own questions.
QString centralVersionColumn();

class TfrmSplash : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *parent = nullptr);

    QTimer *Timer1;
    VersionCheck lastCheck;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void Timer1Timer();
    bool m_checked = false;
};

} // namespace murva::shell

inline murva::shell::TfrmSplash *frmSplash = nullptr;
