#pragma once
// The login: district, name and password against the staff table; fills the
// login context and opens the module selection.
#include <QDialog>
#include <QList>
#include <QSqlRecord>

class QComboBox;
class QLineEdit;
class QLabel;
class QPushButton;

namespace murva::shell {

class TDBLookUpEdit;
struct LookupStatement;
class RadioGroup;
class PanelStatusBar;

// The central supervisor who may open a login on behalf of a district user.
inline constexpr int kCodigoSupervisorCentral = 6258;

// The district items of the login and of several other screens.
const QStringList &districtItems();

class TfrmIdentUsu : public QDialog {
    Q_OBJECT
public:
    explicit TfrmIdentUsu(QWidget *parent = nullptr);
    ~TfrmIdentUsu() override;

    QComboBox *cbxDsidedis;
    QComboBox *dbcNomeUser;
    QLineEdit *mkeCdsensan;
    RadioGroup *rdgSelecionarBanco;
    QLineEdit *edtCdauxsan;
    TDBLookUpEdit *dleNmauxsan;
    QLineEdit *cbbTpvinsan;
    QLineEdit *cbbCdatisan;
    PanelStatusBar *stbUser;
    QLabel *lblBanco;
    QPushButton *bitOk;
    QPushButton *bitSair;

    // The handlers, as the controls run them.
    void FormShow();
    void cbxDsidedisExit();
    void dbcNomeUserExit();
    void edtCdauxsanExit();
    void mkeCdsensanExit();
    void bitOkClick();
    void bitSairClick();

    // The users listed for the chosen district (qryPrincipal).
    const QList<QSqlRecord> &qryPrincipal() const { return m_users; }
    // Whether the fields are painted red: a login on behalf was authorised.
    bool onBehalf() const { return m_red; }
    // The password read for the chosen user code.
    const QString &senhaLida() const { return m_senha; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void dleNmauxsanSendQuery(const QString &method, LookupStatement &statement, QString &strParam, QVariantMap &binds);
    void dleNmauxsanSelect(const QString &method, QString &lookupValue, QString &returnValue);
    QString districtCode() const;
    bool focusGoesTo(const QWidget *w) const;
    void paint(bool red);
    void rehash(const QString &typed, int code, int district);

    QList<QSqlRecord> m_users;
    QString m_senha;
    bool m_red = false;
    bool m_shown = false;
    QWidget *m_nextFocus = nullptr;
};

} // namespace murva::shell

inline murva::shell::TfrmIdentUsu *frmIdentUsu = nullptr;
