#pragma once
// "029 - Inquérito Canino - Boletim Diário": the older entry of a field team's
// daily bulletin header. Its dogs are entered on TfrmSequencias.
#include "canine/BoletimDiario.h"

#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace murva::shell {
class PanelStatusBar;
class TDBLookUpEdit;
}

namespace murva::canine {

class TfrmBoletim : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBoletim(const QSqlDatabase &db = {}, QWidget *parent = nullptr);
    ~TfrmBoletim() override;

    QGroupBox *GroupBox1, *GroupBox3, *GroupBox4;
    QPushButton *btnIncluir, *btnAlterar, *btnConsultar, *btnExcluir, *SpeedButton1, *btnSair;
    QPushButton *btnOk, *btnCancelar, *btnFinalizar, *btnamostra, *btnResumo;
    QLineEdit *txtBoletim, *txtArea;
    shell::TDBLookUpEdit *txtdescarea;
    QComboBox *txtsitboletimc;
    QLineEdit *txtDtColeta, *txtdtentrega;
    QLineEdit *txtAgSanit1, *txtAgSanit2, *txtAgSanit3;
    shell::TDBLookUpEdit *txtdescagsanit1, *txtdescagsanit2, *txtdescagsanit3;
    QLineEdit *txtSemEpi;
    QComboBox *txtcategoriac;
    QLabel *lblCodCategoria;
    QLineEdit *edtCodCategoria;
    QLineEdit *txtSup;
    shell::TDBLookUpEdit *txtsupdesc;
    QComboBox *txtmatcoletac;
    shell::PanelStatusBar *StatusBar1;

    // The mode character: 'i', 'a', 'c', 'e'; 0 when idle.
    QChar modo() const { return m_modo; }

    void Modo(QChar modo);
    void Finalizar();
    void LimparCampos();
    void CarregarBoletim();   // leaving the bulletin number
    void ColetaSaida();       // leaving the collection date
    void EntregaSaida();      // leaving the delivery date
    void SituacaoSaida();     // leaving the situation in mode 'a'
    void CategoriaMudou();    // actCodCategoria
    bool CodigoCategoriaSaida();
    void Ok();
    void Amostras();
    void Resumo();
    void Sair();

    // Opens the samples screen (replaced by tests).
    std::function<void()> abrirSequencias;
    std::function<void()> abrirProtocolo;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DadosBoletimDiario dados() const;
    bool central() const;
    BoletimDiario regras() const;
    void focar(const QString &controle);
    void ligarLookup(shell::TDBLookUpEdit *lookup, QLineEdit *codigo, bool area);
    void preencherCategorias();
    void passarParaSequencias();
    QSqlDatabase m_db;
    QChar m_modo;
    QVariantMap m_carregado;
    bool m_saindo = false;
};

inline TfrmBoletim *frmBoletim = nullptr;

} // namespace murva::canine
