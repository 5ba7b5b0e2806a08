#pragma once
// The read-only screens: the street search (004), the district list (001)
// and the coverage-area browser (002).
#include "shell/ShellWidgets.h"
#include "territory/GridQuery.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace murva::territory {

// The street search's statement on the screens' connection: every field
// given narrows it (names and neighbourhoods by any part, without regard to
// case or accents). Opens the query with its first page.
void pesquisarLogradouros(GridQuery &query, const QSqlDatabase &db, const QString &codigo, const QString &tipo,
                          const QString &nome, const QString &bairro);

class TfrmPesquisaLogradouro : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesquisaLogradouro(QWidget *parent = nullptr);

    QLineEdit *edtCodigo;
    QLineEdit *edtLograd;
    QLineEdit *edtBairro;
    QComboBox *dbcTipoLograd;
    QPushButton *btnOK;
    QTableView *dbgPrincipal;
    shell::PanelStatusBar *stbPrincipal;
    GridQuery *qryPrincipal;

    void OK();
    void tituloClicado(int section);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};

class TfrmDistrito : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDistrito(QWidget *parent = nullptr);
    QGroupBox *grpDistrito;
    QListWidget *lbxDistrito;
    QPushButton *btnAjuda;
    QPushButton *btnSair;
};

class TfrmAreaAbrang : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAreaAbrang(QWidget *parent = nullptr);
    QComboBox *cbxDsidedis;
    QTableView *dbgQuarteirao;
    QPushButton *btnConsultar;
    QPushButton *btnImportar;
    QPushButton *btnAjuda;
    QPushButton *btnSair;
    GridQuery *queArea;

    void Consultar();
    void distritoEscolhido();

protected:
    void closeEvent(QCloseEvent *event) override;
};

} // namespace murva::territory

inline murva::territory::TfrmPesquisaLogradouro *frmPesquisaLogradouro = nullptr;
inline murva::territory::TfrmDistrito *frmDistrito = nullptr;
inline murva::territory::TfrmAreaAbrang *frmAreaAbrang = nullptr;
