#pragma once
// "Perda e Devolução": records, in one save, the collars a team lost and the
// collars it gives back to the district's stock.
#include <QDialog>
#include <QSqlDatabase>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace murva::collars {

class TfrmPerdaDevolucao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPerdaDevolucao(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmPerdaDevolucao() override;

    int Tag = 0;
    QLineEdit *mkeCodACE;
    QLineEdit *mkeDescriaoACE;
    QPushButton *bmpLocalizarEquipe;
    QDateEdit *dtpInicial;
    QDateEdit *dtpFinal;
    QPushButton *bmpFiltraPorData;
    QSpinBox *edtColeiraPerdidaP;
    QSpinBox *edtColeiraPerdidaM;
    QSpinBox *edtColeiraPerdidaG;
    QDateEdit *dtpDataPerda;
    QSpinBox *edtQtColeiraDevolucaoP;
    QSpinBox *edtQtColeiraDevolucaoM;
    QSpinBox *edtQtColeiraDevolucaoG;
    QDateEdit *dtpDataDevolucao;
    // Hidden and never ticked: its adjustment path is not built.
    QCheckBox *ckbAjuste;
    QPushButton *bmpGravar;
    QPushButton *bmpCancelar;  // "&Limpar campos"
    QPushButton *bmpAjuste;
    QPushButton *bmpDesfazerOperacao;
    QPushButton *bmpSair;

    void FormShow();
    void mkeCodACEExit();
    void FiltraPorDataClick();
    void GravarClick();
    void LimparClick();
    void AjusteClick();
    void DesfazerOperacaoClick();
    void LocalizarEquipeClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QSqlDatabase m_db;
    bool m_shown = false;
};

} // namespace murva::collars

inline murva::collars::TfrmPerdaDevolucao *frmPerdaDevolucao = nullptr;
