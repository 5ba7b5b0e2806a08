/*
 * Declares two dialogs: one for the dog samples of a bulletin, and a small table from which a
 * batch is picked into a line edit supplied by the caller. TfrmSequencias combines its public
 * widgets with private state, namely a database handle, a one-character mode and two owned
 * street-lookup helpers. The widget pointers have no initialisers here, so a constructor must set
 * each one before any method or outside code uses it. Both dialogs override eventFilter, which
 * receives events only from objects it has been installed on.
 */
#pragma once
// "030 - Inquérito Canino - Sequências de Coleta": the dogs of one daily
// bulletin of the older entry, and the batch picker of its result group.
#include "canine/SequenciaColeta.h"
#include "shell/ShellWidgets.h"

#include <QDialog>
#include <QSqlDatabase>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;

namespace murva::territory {
class DestinoConectado;
class EditsStreetTarget;
}

namespace murva::canine {

// "Número lote": the batches of a method for the result group.
class TfrmNumeroLote : public QDialog {
    Q_OBJECT
public:
    TfrmNumeroLote(const QStringList &lotes, QLineEdit *destino, QWidget *parent = nullptr);
    QTableWidget *DBGrid1;
    QPushButton *btnOK;
    void Escolher();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A raw pointer does not keep the line edit alive, so the edit must exist for as long as the
    // dialog may use it.
    QLineEdit *m_destino;
};

class TfrmSequencias : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSequencias(const QSqlDatabase &db = {}, QWidget *parent = nullptr);
    // Has to be defined where both territory classes are complete, because unique_ptr cannot
    // delete the types that are only forward-declared here.
    ~TfrmSequencias() override;

    QGroupBox *GroupBox1, *GroupBox3, *GroupBox4, *GroupBox6, *grbResultdo;
    QPushButton *btnIncluir, *btnAlterar, *btnConsultar, *btnExcluir, *btnSair;
    QPushButton *btnOk, *btnCancelar, *btnFinalizar, *BitBtn2, *BitBtn3;
    QLineEdit *txtCodAmostra, *txtBoletim, *txtsetor, *txtQuart, *txtProprietario;
    QLineEdit *txtCodLograd, *txtseqlograd, *txttipolograd, *txtdesclograd, *txtNum, *txtApto, *txtNomeCao;
    QComboBox *txtmotivrecc;
    QLineEdit *txtOutEspec, *txtCodAmostDuv;
    QComboBox *dblInquerito, *cbbSexo, *dbcDistrito, *dbcCategoria;
    QLabel *lblCategoria;
    QComboBox *cbbMetodo, *cbbResultado, *cbbSegundaColeta;
    QLineEdit *mkeLote;
    shell::PanelStatusBar *StatusBar1; // the survey, then gDsidedis

    // The coverage area of the bulletin (the daily bulletin screen's area).
    QString areaBoletim;

    QChar modo() const { return m_modo; }
    void Modo(QChar modo);
    void Incluir();
    void LimparCampos();
    void CodigoSaida();
    void SetorSaida();
    void QuadraSaida();
    void AnteriorSaida();
    void LogradouroPorCodigo();
    void LogradouroPorNome();
    void PickerSetorQuadra();
    void Ok();
    void Sair();
    void MetodoSaida();
    void LoteSaida();
    void PickerLote();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SequenciaColeta regras() const;
    DadosAmostra dados() const;
    bool central() const;
    int distritoResultado() const;
    void focar(const QString &controle);
    void preencher(const QVariantMap &r);
    void recarregarMetodos();
    void buscarLogradouros(const QString &condicao, const QVariantMap &binds);
    bool inserir();
    QSqlDatabase m_db;
    // A default QChar is the null character, so modo() returns that until a mode is assigned.
    QChar m_modo;
    std::unique_ptr<territory::EditsStreetTarget> m_alvo;
    std::unique_ptr<territory::DestinoConectado> m_destino;
};

// Being inline, this is one pointer shared by every source file that includes the header. It
// starts null, so test it before use.
inline TfrmSequencias *frmSequencias = nullptr;

} // namespace murva::canine
