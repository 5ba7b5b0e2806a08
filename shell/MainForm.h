#pragma once
#include "shell/ShellHooks.h"
#include "shell/Screens.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QMainWindow>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolBar;
class QVBoxLayout;

namespace murva::shell {

class PanelStatusBar;

// The main form of the program: the two working menus, the tool bars and the
// commands that open every screen. Which commands a user may use follows the
// access level, the district and the permission profile.
class TfrmMENU : public QMainWindow, public MainMenuHost {
    Q_OBJECT
public:
    explicit TfrmMENU(QWidget *parent = nullptr);
    ~TfrmMENU() override;

    // The exit command: disconnects the database and ends the program. A
    // close request of the updater lands here too.
    void exitProgram();
    bool isExiting() const { return m_exiting; }

    // The first showing: login, module selection, status bar, permissions.
    // Runs once the message loop turns after the form is first shown; the
    // profile screen runs it again.
    void FormShow();

    // MainMenuHost
    void loginLevelSettings(const QString &vinculo) override;
    void useMenu(int modulo) override;
    void showLogo(bool collaring) override;
    void montarMenu() override;

    void AplicaPermissoes();
    void actControlaMenuProvisorio();
    // The result-release rule of command 042.
    void regraLiberacaoResultado();

    // The menus, tool bars and status bar.
    QMenuBar *MainMenu1;
    QMenuBar *memOperacaoInseticida;
    QMenuBar *MainMenu2;
    QToolBar *tlbDistrito;
    QToolBar *tlbCCZ;
    QToolBar *tlbDEDER;
    QToolBar *tlbOperacaoInseticida;
    PanelStatusBar *StatusBar1;
    QLabel *imgLeishmaniose;
    QLabel *imgEncoleiramento;
    QLineEdit *edtBancoAcessado;
    QPushButton *btnRegistroEncoleiramento;
    QAction *actLabLiberaResultado;
    QAction *actPlanilhaMensalDEDER;
    QAction *actSelRelLab; // no menu item or tool button is bound to it

    // The menu that is the form's menu now.
    QMenuBar *formMenu() const { return m_formMenu; }
    // Every menu item of the three menus, in creation order.
    const QList<QAction *> &menuItems() const { return m_menuItems; }
    // Every tool button, in creation order.
    const QList<QAction *> &toolButtons() const { return m_toolButtons; }
    // An item of a menu by its caption ("042 - Liberação de Resultado").
    QAction *item(QMenuBar *menu, const QString &caption) const;
    // The tool buttons of a tool bar with a tag.
    QList<QAction *> buttons(QToolBar *bar, int tag) const;
    // The logo shown on top (the other is hidden).
    QLabel *topLogo() const;

    // Runs a menu item or tool button as a user's choice does.
    void choose(QAction *component);

    // The commands of the utility menu.
    void cmdSelecionaModulo();
    void fitStatusPanels();
    void cmdSelecionaBanco(bool fromMainMenu);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Command {
        QString key;          // a screen's class name, or "@..." for the form's own commands
        QVariantMap values;
        bool freed = false;
        bool preview = false;
        std::function<void()> before;
        QAction *gate = nullptr; // the action that must be enabled for the command to run
    };

    static Command commandFor(const QString &key);
    void buildMenus();
    void buildToolBars();
    QMenu *topMenu(QMenuBar *bar, const QString &caption, int tag = 1000);
    QAction *addItem(QMenuBar *bar, QMenu *menu, const QString &caption, int tag, const Command &command,
                     const QString &key = {});
    QAction *addButton(QToolBar *bar, const QString &caption, int tag, const QString &linkedKey);
    void run(const Command &command, const QString &caption, int tag);
    void fillStatus();
    QAction *m1(const QString &key) const { return m_m1.value(key); }
    void setM1(std::initializer_list<const char *> keys, bool on);

    bool m_exiting = false;
    bool m_firstShow = true;
    QMenuBar *m_formMenu = nullptr;
    QList<QAction *> m_menuItems;
    QList<QAction *> m_toolButtons;
    QHash<QAction *, Command> m_commands;
    QHash<QString, QAction *> m_m1;   // items of MainMenu1 by number or caption
    QVBoxLayout *m_logoLayout = nullptr;
    QList<QPushButton *> m_hiddenButtons;
};

} // namespace murva::shell

inline murva::shell::TfrmMENU *frmMENU = nullptr;
