#pragma once
#include <QMainWindow>

namespace murva::shell {

// The main form of the program.
class TfrmMENU : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMENU(QWidget *parent = nullptr);
    ~TfrmMENU() override;

    // The exit command: disconnects the database and ends the program. A
    // close request of the updater lands here too.
    void exitProgram();
    bool isExiting() const { return m_exiting; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_exiting = false;
};

} // namespace murva::shell

inline murva::shell::TfrmMENU *frmMENU = nullptr;
