#pragma once
// "Cotas": the monthly quota columns of a survey (qe701047), one row per
// month with a quota per unit, and the reallocation of quota between units.
#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace murva::chart {
class Chart;
}
namespace murva::report {
class Report;
}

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
    // The ten quotas of the survey's row of a month in the reference year.
    std::optional<std::array<int, 10>> cotasDoMes(int mes) const;
    // The transfer on quotas in memory: empty and the quotas moved, or the
    // refusal (the origin would fall below zero) and nothing moved.
    static QString simular(std::array<int, 10> &cotas, const QString &origem, const QString &destino, int quantidade);

private:
    QSqlDatabase m_db;
    int m_numinca;
};

// "Distribuição de Cotas": every month of the survey with its quotas.
std::unique_ptr<report::Report> relatorioCotas(const QSqlDatabase &db, int numinca, const QString &inquerito);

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
    QPushButton *btnSimular, *btnTransferir, *btnImprimir;
    QLineEdit *edtTotalRemanejamento;
    chart::Chart *chtCotas, *chtRemanejamento;
    QPushButton *btnRIC20, *btnRIC21, *btnRIC22, *btnRIC23, *btnRIC24, *btnRIC25, *btnRIC26;

    void Gravar();
    void Remanejar();
    void Totalizar();
    // Choosing a month on the quota tab or on the transfer tab.
    void MesMudou();
    void MesRemanejarMudou();
    void Simular();
    void Transferir();
    void Imprimir();

private:
    void desenhar(const std::array<int, 10> &cotas);
    // The month's quotas after the typed transfer; empty after a message.
    std::optional<std::array<int, 10>> simulacao(int quantidade);
    QSqlDatabase m_db;
};

inline TfrmCotas *frmCotas = nullptr;

} // namespace murva::canine
