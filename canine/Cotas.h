#pragma once
// "Cotas": the monthly quota columns of a survey (qe701047), one row per
// month with a quota per unit, and the reallocation of quota between units.
#include "canine/Cota.h"
#include "shell/Register.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace murva::chart {
class Chart;
}
namespace murva::report {
class Report;
}

namespace murva::canine {

// "Distribuição de Cotas": every month of the survey with its quotas.
std::unique_ptr<report::Report> relatorioCotas(const QSqlDatabase &db, int numinca, const QString &inquerito);

// "Consulta cotas": a year and a month, both required.
class TfrmConsultaCota : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConsultaCota(QWidget *parent = nullptr);

    QLineEdit *edtAno;
    QComboBox *cbxMes;
    QPushButton *btnOk, *btnCancelar;

    // Accepts when both are filled; else the field's message.
    void Confirmar();
    int ano() const;
    int mes() const; // 1 .. 12
};

class TfrmCotas : public shell::TfrmRegistroBase {
    Q_OBJECT
public:
    explicit TfrmCotas(const QSqlDatabase &db = {}, QWidget *parent = nullptr);

    QAction *actNovo, *actAlterar, *actDeletar, *actAtualizar, *actGravar, *actCancelar, *actImprimir, *actConsultar;
    QComboBox *cbxMes;
    std::array<QLineEdit *, 10> edtCota;
    QLineEdit *edtTotal;
    QTableView *dbgGeral;
    QComboBox *cbxMesRemanejar, *cbxOrigem, *cbxDestino;
    QLineEdit *edtQuantidade;
    QPushButton *btnRemanejar, *btnFechar, *btnCancelarRemanejamento;
    QPushButton *btnSimular, *btnTransferir;
    QLineEdit *edtTotalRemanejamento;
    chart::Chart *chtCotas, *chtRemanejamento;
    QPushButton *btnRIC20, *btnRIC21, *btnRIC22, *btnRIC23, *btnRIC24, *btnRIC25, *btnRIC26;

    void Novo();
    void Alterar();
    void Deletar();
    void Atualizar();
    void Cancelar();
    void Gravar();
    void Consultar();
    void Remanejar();
    void Totalizar();
    // Choosing a month on the quota tab or on the transfer tab.
    void MesMudou();
    void MesRemanejarMudou();
    void Simular();
    void Transferir();
    void Imprimir();

    void reject() override;

protected:
    QString captionPrefix() const override;
    QString captionAfterName() const override { return {}; }
    void onFirstShow() override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The survey's rows (or a month's), the current one kept by its code.
    bool abrir(const QString &filtro = {}, const QVariantMap &valores = {}, const QVariant &codigo = {});
    void acoes();
    void linhaMudou();
    bool podeFechar();
    void desenhar(const std::array<int, 10> &cotas);
    // The month's quotas after the typed transfer; empty after a message.
    std::optional<std::array<int, 10>> simulacao(int quantidade);
    // The simulation shown and put into the month's row, in edit; false
    // when refused.
    bool simularNaLinha(int quantidade);
    QSqlDatabase m_db;
    bool m_direito = false;
    bool m_perguntou = false;
};

inline TfrmCotas *frmCotas = nullptr;

} // namespace murva::canine
