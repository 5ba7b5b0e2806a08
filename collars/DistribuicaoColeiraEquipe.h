#pragma once
// "641 - Planejamento de atividade de campo.": the collar hub. The district's
// stock, and per team of the district the collars it still holds in a
// period; the door to every district and team collar operation.
#include "shell/Screens.h"

#include <QDialog>
#include <QSqlDatabase>

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableWidget;

namespace murva::collars {

class AbaBanco;
class AbaPlanejamento;

class TfrmDistribuicaoColeiraEquipe : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDistribuicaoColeiraEquipe(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmDistribuicaoColeiraEquipe() override;

    // The caller id of the team picker (1 to 4); the screen number until a
    // form that opens the picker stores its own.
    int Tag = 641;

    QTabWidget *PageControl1;
    QWidget *TabSheet1; // the older per-batch tabs, hidden
    QWidget *TabSheet2;
    QWidget *TabSheet3; // "Atividade"
    AbaPlanejamento *planejamento; // what TabSheet1 holds
    AbaBanco *banco;               // what TabSheet2 holds
    QLineEdit *mkeCodACE;
    QLineEdit *mkeDescriaoACE;
    QLineEdit *mkeBancoIdEquipe;
    QLineEdit *mkeBancoNomeEquipe;

    QLineEdit *dbePequena;
    QLineEdit *dbeMedia;
    QLineEdit *dbeGrande;
    QDateEdit *dtpInicial;
    QDateEdit *dtpFinal;
    QTableWidget *dbgColeiraSaldo;
    QWidget *DBNavigator1;
    QPushButton *bmpRecebeColeirasNAVU;
    QPushButton *bmpLiberarColeirasEquipes;
    QPushButton *bmpPerdasDevolucaoEquipes;
    QPushButton *bmpFracionarColeiras;
    QPushButton *bmpDoarColeirasDistrito;
    QPushButton *BitBtn9;  // "&Filtrar por data."
    QPushButton *BitBtn10; // the team history
    QPushButton *BitBtn12; // "&Atualizar", hidden
    QPushButton *BitBtn13; // "&Fechar"
    QPushButton *BitBtn15; // "Filtrar...", hidden
    QAction *actRelHistoricoEquipe;
    QStatusBar *StatusBar1;
    QLabel *StatusPanel1; // the status bar's first and second panels
    QLabel *StatusPanel2;

    // Grid columns: the visible ones, then the hidden key, district and
    // stored balances.
    enum Coluna { ColDistrito, ColEquipe, ColNome, ColP, ColM, ColG, ColId, ColNridedis, ColSaldoP, ColSaldoM, ColSaldoG };

    void FormShow();
    // Rereads the district's stock and its teams for the logged district.
    void atualizarGridColeiraSaldo();
    // The older per-batch grid: nothing to refresh.
    void carraGridbanco() {}

    void RecebeColeirasClick();
    void LiberarColeirasClick();
    void PerdasDevolucaoClick();
    void FracionarColeirasClick();
    void DoarColeirasClick();
    void FiltrarPorDataClick();
    void RelHistoricoEquipeExecute();

    // The selected row's team code, trimmed (empty without one).
    QString equipeSelecionada() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QSqlDatabase m_db;
    bool m_shown = false;
};

// The menu's opener (form 641).
void abrirDistribuicaoColeiraEquipe(const shell::ScreenRequest &request);

} // namespace murva::collars

inline murva::collars::TfrmDistribuicaoColeiraEquipe *frmDistribuicaoColeiraEquipe = nullptr;
