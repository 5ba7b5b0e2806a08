#pragma once
// The older bulletin summary: a bulletin's protocol, laboratory code and
// samples, painted by their confirmed result.
#include <QColor>
#include <QDialog>
#include <QSqlDatabase>
#include <QVariantMap>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace murva::canine {

// The paint of a sample row: by its result once confirmed "OK"; invalid
// (the normal colours) otherwise.
QColor corDaAmostra(const QString &resultado, const QString &confirmacao);
// Fills a grid of samples, one column per named column of the rows, each row
// painted by its confirmed result.
void preencherGradeAmostras(QTableWidget *grade, const QList<QVariantMap> &amostras, const QStringList &colunas);

class TfrmResumoBoletim : public QDialog {
    Q_OBJECT
public:
    TfrmResumoBoletim(const QString &numboletim, const QSqlDatabase &db = {}, QWidget *parent = nullptr);

    QLineEdit *edtBoletim, *edtProtocolo, *edtDataProtocolo, *edtCodLab, *edtDataLab;
    QTableWidget *grdNotificacao;
    QPushButton *btnSair;

private:
    void carregar(const QString &numboletim);
    QSqlDatabase m_db;
};

} // namespace murva::canine
