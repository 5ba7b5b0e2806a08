#pragma once
// "Libera coleiras para equipes.": moves collars from the district's stock
// to a field team, and shows the team's summary for a period.
#include "collars/CollarLedger.h"

#include <QDialog>
#include <QSqlDatabase>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTableWidget;

namespace murva::collars {

class TfrmColeiraEquipe : public QDialog {
    Q_OBJECT
public:
    explicit TfrmColeiraEquipe(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmColeiraEquipe() override;

    QLineEdit *mkeCodACE;
    QLineEdit *mkeDescriaoACE;
    QDateEdit *dtpInicial;
    QDateEdit *dtpFinal;
    // Row 0 the size captions, column 0 the row captions; rows 1 to 6:
    // delivered, lost, returned, used, adjusted in the period, remaining.
    QTableWidget *stgPrincipal;
    QSpinBox *spePequena;
    QSpinBox *speMedia;
    QSpinBox *speGrande;
    QDateEdit *dtpDataOperacao;
    QPushButton *bmpGravar;        // "&Liberar"
    QPushButton *BitBtn1;          // "&Desfazer liberação.."
    QPushButton *bmpFechar;
    QPushButton *bmpLocalizar;
    QPushButton *bmpFiltraPorData;
    QStatusBar *StatusBar1;

    void FormShow();
    // Leaving the code field: the team's name and summary.
    void mkeCodACEExit();
    // Rebuilds the summary and rereads the district's stock.
    void carregaGrid();
    void GravarClick();
    void DesfazerLiberacaoClick();
    void LocalizarClick();
    void FiltraPorDataClick();

    // The district's stock as the last rebuild read it.
    const Coleiras &estoqueLido() const { return m_estoque; }
    QString celula(int linha, int coluna) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QSpinBox *campo(int tamanho) const;
    void conferirQuantidade(int tamanho);
    // The summary's counts back to 0 under the captions of a form just shown.
    void limparResumo();
    void recusar(const QString &texto, QWidget *foco);

    QSqlDatabase m_db;
    Coleiras m_estoque;
    bool m_shown = false;
    bool m_conferindo = false;
};

} // namespace murva::collars

inline murva::collars::TfrmColeiraEquipe *frmColeiraEquipe = nullptr;
