#pragma once
// "Boletim Diário - Borrifação": the header of a first-generation spraying
// bulletin (numbered per operation, district in numdist). After a new
// bulletin its items are entered on TfrmBorrifSequencia.
#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace murva::shell {
class TDBLookUpEdit;
}

namespace murva::spraying {

class TfrmBorrifacao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBorrifacao(const QSqlDatabase &db = {}, QWidget *parent = nullptr);
    ~TfrmBorrifacao() override;

    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3;
    QPushButton *btnIncluir, *btnAlterar, *btnConsultar, *btnExcluir, *btnSair;
    QPushButton *btnOk, *btnCancelar, *btnFinalizar;
    QPlainTextEdit *mmoDica;
    QLineEdit *txtBoletim, *txtArea, *txtDtBorrifacao, *txtAgente, *txtSemEpi, *txtSup;
    shell::TDBLookUpEdit *txtdescarea, *txtdescagente, *txtsupdesc;
    QComboBox *txtcategoriac, *txtsituacaoc;
    QLabel *lblCodCategoria;
    QLineEdit *edtCodCategoria;
    QStatusBar *StatusBar1;

    // 'i', 'a', 'c', 'e'; a null character at the mode buttons.
    QChar modo() const { return m_modo; }

    void Modo(QChar modo);
    void Finalizar();
    void LimparCampos();
    void CategoriaMudou();
    bool CodigoCategoriaSaida();
    void DataSaida();
    void Ok();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void carregar();
    bool validar();
    bool recusa(const QString &mensagem, QWidget *foco);
    QVariantMap valores() const;
    void ligarLookup(shell::TDBLookUpEdit *lookup, QLineEdit *codigo, bool area);
    void abrirSequencias(qint64 numero);
    QSqlDatabase m_db;
    QChar m_modo;
    qint64 m_numero = 0;
};

} // namespace murva::spraying
