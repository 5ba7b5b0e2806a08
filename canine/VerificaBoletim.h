#pragma once
// "ULQE7004 - Verificar Boletim": the samples of a bulletin or of a protocol of
// a district in the current survey, painted by their confirmed result.
#include <QDialog>
#include <QList>
#include <QSqlDatabase>
#include <QVariantMap>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace murva::canine {

// The samples of a bulletin (porProtocolo false) or of a protocol's
// bulletins, by bulletin. Throws db::DbError.
QList<QVariantMap> amostrasParaVerificar(const QSqlDatabase &db, int numinca, int distrito, bool porProtocolo,
                                         int codigo);

class TfrmVerificaBoletim : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVerificaBoletim(const QSqlDatabase &db = {}, QWidget *parent = nullptr);

    QLineEdit *edtDistrito, *edtCodigo;
    QRadioButton *rbBoletim, *rbProtocolo;
    QPushButton *btnOk;
    QTableWidget *grdAmostras;

    void Ok();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QSqlDatabase m_db;
};

inline TfrmVerificaBoletim *frmVerificaBoletim = nullptr;

} // namespace murva::canine
