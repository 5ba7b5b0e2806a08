#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSqlQuery;

namespace murva::spraying {

// "Exportação da dados.": the older search's rows to a geocoded dBase file.
// Opened modally by the search, over its open result.
class TfrmExportacaoBorrifacao : public QDialog {
    Q_OBJECT
public:
    TfrmExportacaoBorrifacao(const QSqlDatabase &db, QSqlQuery &resultado, QWidget *parent = nullptr);

    QLineEdit *Aproximacao = nullptr;
    QProgressBar *Gauge = nullptr;
    QLabel *lblContagem = nullptr;
    QLineEdit *CoordX = nullptr;
    QLineEdit *CoordY = nullptr;
    QLineEdit *Observacao = nullptr;
    QPushButton *btnExportar = nullptr;
    QPushButton *btnSair = nullptr;

    void exportar();

private:
    QSqlDatabase m_db;
    QSqlQuery &m_resultado;
};

} // namespace murva::spraying
