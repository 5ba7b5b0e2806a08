#pragma once
// The base of the search windows: a grid over a data source, a parameter
// edit, a field chooser, a "Localizar" button and a tool bar of navigation
// actions. A search window supplies the search itself (actLocalizarExecute)
// and may extend refresh and help, calling the base first.
#include <QDialog>

class QAbstractItemModel;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;
class QToolBar;

namespace murva::shell {

class TfrmConsultaPadrao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConsultaPadrao(QWidget *parent = nullptr);

    QTableView *dbgConsulta;
    QLabel *lblParametro;
    QLineEdit *edtParametro;
    QComboBox *cbbParametroProcura;
    QPushButton *bmpLocalizar;
    QToolBar *tlbConsulta;

    QAction *actLocalizar;
    QAction *actPrimeiroRegistro;
    QAction *actAnterior;
    QAction *actProximo;
    QAction *actUltimoRegistro;
    QAction *actAtualizar;
    QAction *actAjuda;
    QAction *actFechar;

    // The form's own query on the main connection; the base never opens it.
    QSqlQueryModel *qryProcura;

    // What the grid shows (qryProcura unless a search window plugs in its
    // register's own rows).
    QAbstractItemModel *DataSource() const { return m_dataSource; }
    void setDataSource(QAbstractItemModel *model);

    // The row the navigation actions stand on (-1 with no rows).
    int currentRow() const;

protected:
    virtual void actLocalizarExecute() {}
    virtual void actAtualizarExecute() {}
    virtual void actAjudaExecute() {}

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void goToRow(int row);
    void updateNavigation();

    QAbstractItemModel *m_dataSource = nullptr;
};

} // namespace murva::shell
