#pragma once
// "Cotas": the monthly quota columns of a survey (qe701047), one row per
// month with a quota per unit, and the reallocation of quota between units.
#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace murva::canine {

// The ten quota columns: the nine districts and the central unit.
inline const std::array<const char *, 10> kColunasCota = {"cota1000", "cota2000", "cota3000", "cota4000", "cota5000",
                                                          "cota6000", "cota7000", "cota8000", "cota9000", "cotaCCZ"};
// The column of a unit item ("7000 - ..." gives cota7000, "0..." cotaCCZ).
QString colunaDoItem(const QString &item);

class CotasColunas {
public:
    CotasColunas(const QSqlDatabase &db, int numinca);

    // The survey's reference year (0 when missing).
    int anoReferencia() const;
    // Saves a new month: refused ("Já existe cota neste mês.") when the
    // survey has that month in its reference year. Empty when saved.
    QString incluir(int mes, const std::array<int, 10> &cotas, const QString &usuario) const;
    // Moves quota between two units of a month in one transaction; empty
    // when done, else the message (nothing written).
    QString remanejar(int mes, const QString &origem, const QString &destino, const QString &quantidade) const;

private:
    QSqlDatabase m_db;
    int m_numinca;
};

class TfrmCotas : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCotas(const QSqlDatabase &db = {}, QWidget *parent = nullptr);

    QComboBox *cbxMes;
    std::array<QLineEdit *, 10> edtCota;
    QLineEdit *edtTotal;
    QPushButton *btnGravar;
    QComboBox *cbxMesRemanejar, *cbxOrigem, *cbxDestino;
    QLineEdit *edtQuantidade;
    QPushButton *btnRemanejar, *btnFechar;

    void Gravar();
    void Remanejar();
    void Totalizar();

private:
    QSqlDatabase m_db;
};

inline TfrmCotas *frmCotas = nullptr;

} // namespace murva::canine
