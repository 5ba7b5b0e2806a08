#pragma once
// "Sequência Boletim - Borrifação": the sprayed houses of one
// first-generation bulletin, one item at a time, lettered A to N.
#include <QDialog>
#include <QSqlDatabase>
#include <QTimer>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace murva::territory {
class GridQuery;
class DestinoConectado;
class EditsStreetTarget;
}

namespace murva::spraying {

// Hand-over of the caller, set after the screen is created.
inline QString gNumboleSequencia;
inline QString gCodCadastravelSequencia;
inline QString gCatboleSequencia;

class TfrmBorrifSequencia : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBorrifSequencia(const QSqlDatabase &db = {}, QWidget *parent = nullptr);
    ~TfrmBorrifSequencia() override;

    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3;
    QPushButton *btnIncluir, *btnAlterar, *btnConsultar, *btnExcluir, *btnSair;
    QPushButton *btnOk, *btnCancelar, *btnFinalizar;
    QLineEdit *txtnumbole, *txtseqbole, *txtCodCadastravel, *txtnumquat, *txtnomprop;
    QLineEdit *txtcodlogr, *txtseqlogr, *txttiplogr, *txtdeslogr, *txtnumende, *txtnumapto, *txtquacarg;
    QComboBox *cbbproutil, *cbbuniborr, *cbbmotirec;
    QLineEdit *txtobsborr, *txtcodamp;
    QComboBox *dblInquerito;
    QStatusBar *StatusBar1;
    QTimer *Timer1;

    QChar modo() const { return m_modo; }
    // What showing the screen does (the hand-over into the fields, the
    // survey list, the fields the category and situation allow).
    void FormShow();
    void Modo(QChar modo);
    void Finalizar();
    void LimparCampos();
    void Ok();
    void Sair();
    void QuadraSaida();
    bool CargasSaida();
    void AmostraSaida();
    void LogradouroPorCodigo();
    void LogradouroPorNome();
    void Tique();

    // The street search of the code box, which the street list shows.
    territory::GridQuery *qryCodLograd;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void incluir();
    void carregar();
    bool validar();
    bool recusa(const QString &mensagem, QWidget *foco);
    QVariantMap item() const;
    void preencher(const QVariantMap &r);
    void fimDaSequencia();
    void proximoItem();
    void aplicaSituacao();
    void aplicaCategoria(bool editavel);
    QSqlDatabase m_db;
    QChar m_modo;
    bool m_mostrado = false;
    std::unique_ptr<territory::EditsStreetTarget> m_alvo;
    std::unique_ptr<territory::DestinoConectado> m_destino;
};

inline TfrmBorrifSequencia *frmBorrifSequencia = nullptr;

// Opens the items of the bulletin the caller handed over (the values carry
// numbole, catbole and codcadastravel when the caller has them).
void abrirBorrifSequencia(QWidget *parent, const QSqlDatabase &db = {});
// The main menu's way in: asks for the number of an older bulletin of the
// operation, then opens its items.
void sequenciaDoBoletim(QWidget *parent, const QSqlDatabase &db = {});

} // namespace murva::spraying
