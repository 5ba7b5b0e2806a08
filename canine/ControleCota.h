#pragma once
// "038 - Controle de cota.": the quota ledger's movements, a unit's summary
// of a month, and the laboratory's control reports.
#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace murva::canine {

class TfrmControleCota : public QDialog {
    Q_OBJECT
public:
    explicit TfrmControleCota(const QSqlDatabase &db = {}, QWidget *parent = nullptr);

    QTabWidget *pgcCota;
    // "Remanejamento de cota:"
    QWidget *tabRemanejamento;
    QComboBox *cbxMesRemanejamento;
    QComboBox *cbxDoador;
    QLineEdit *edtQuantRemanejamento;
    QComboBox *cbxBeneficiado;
    QPlainTextEdit *memRemanejamento;
    QPushButton *btnNovoRemanejamento;
    QPushButton *btnGravarRemanejamento;
    QPushButton *btnCancelarRemanejamento;
    // "Distribuição inicial do mês:"
    QWidget *tabDistribuicao;
    QComboBox *cbxMesDistribuicao;
    QComboBox *cbxDistritoDistribuicao;
    QLineEdit *edtQuantDistribuicao;
    QPlainTextEdit *memDistribuicao;
    QPushButton *btnNovaRemessa;
    QPushButton *btnGravarDistribuicao;
    QPushButton *btnCancelarDistribuicao;
    // "Resumo das cotas:"
    QWidget *tabResumo;
    QComboBox *cbxMesResumo;
    QComboBox *cbxUnidadeResumo;
    QPlainTextEdit *memResumo;
    QPushButton *btnGerarResumo;
    // "Relatórios"
    QWidget *tabRelatorios;
    QPushButton *btnRIC20, *btnRIC21, *btnRIC22, *btnRIC23, *btnRIC24, *btnRIC25, *btnRIC26;

    void NovoRemanejamento();
    void GravarRemanejamento();
    void NovaRemessa();
    void GravarDistribuicao();
    void Cancelar();
    void GerarResumo();

private:
    void limparRemanejamento(bool habilitar);
    void limparDistribuicao(bool habilitar);
    void abaMudou(int nova);
    // The typed quantity as a whole number; false (after the message) when it is not.
    bool lerQuantidade(QLineEdit *edit, int *valor);
    QString movimentacao(const QString &titulo, int unidade, int mes, bool resumo);

    QSqlDatabase m_db;
    int m_aba = 0;
};

inline TfrmControleCota *frmControleCota = nullptr;

} // namespace murva::canine
