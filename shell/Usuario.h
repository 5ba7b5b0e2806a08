#pragma once
// "602 - Cadastro de Usúario": the register of staff and users (qe701006),
// with its search window and the signature window of the central staff.
#include "shell/Screens.h"
#include "shell/RegrasUsuario.h"
#include "shell/Staff.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>
#include <QSqlDatabase>
#include <QVariantMap>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;

namespace murva::shell {

class PanelStatusBar;

// The register's rows, with a current row; the search window's grid shows
// them and moves the register by moving its current row.
class UsuarioRows : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit UsuarioRows(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Runs the statement and holds its rows (column names in lower case).
    void open(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds = {});
    void clear();
    // An empty row, appended and made current (a new user).
    void appendEmpty();
    void replace(int row, const QVariantMap &values);

    const QVariantMap &row(int i) const { return m_rows.at(i); }
    const QList<QVariantMap> &rows() const { return m_rows; }
    QVariant value(int i, const QString &column) const { return m_rows.value(i).value(column.toLower()); }
    int current() const { return m_current; }
    void setCurrent(int row);
    // The column the grid shows at a position.
    static QString columnAt(int section);

Q_SIGNALS:
    void currentChanged(int row);

private:
    QList<QVariantMap> m_rows;
    int m_current = -1;
};

class TfrmUsuario : public QDialog {
    Q_OBJECT
public:
    enum class Estado { Consulta, Insercao, Edicao };

    explicit TfrmUsuario(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmUsuario() override;

    QToolBar *tlbUsuario;
    QAction *actNovo;
    QAction *actAlterar;
    QAction *actGravar;
    QAction *actCancelar;
    QAction *actAtualizar;
    QAction *actConsultar;
    QAction *actImprimir;
    QAction *actRelGeral;       // "Usuário e Agente Cadastrado..."
    QAction *actRelIndividual;  // "Relatório Individual..."
    QAction *actAjuda;
    QAction *actFechar;
    QAction *actPrimeiro;
    QAction *actAnterior;
    QAction *actProximo;
    QAction *actUltimo;

    QTabWidget *pgcUsuario;
    QWidget *tbsPrincipal;
    QWidget *tbsComplementar;
    // "Principal": "Dados Pessoais"
    QLineEdit *edtCdauxsan;
    QLineEdit *edtNome;
    QLineEdit *edtApelido;
    QComboBox *cbxSexo;
    QLineEdit *mkeDataNascimento;
    QLineEdit *edtCPF;
    QLineEdit *edtCI;
    QLineEdit *edtOrgaoEspeditor;
    QLineEdit *mkeTelefone1;
    QLineEdit *mkeTelefone2;
    QLineEdit *edtPIS;
    QLineEdit *edtCtps;
    QLineEdit *edtBM;
    // "Principal": "Endereço"
    QLineEdit *mkeCEP;
    QLineEdit *edtLogradouro;
    QLineEdit *edtNumero;
    QLineEdit *edtComplemento;
    QLineEdit *edtBairro;
    QLineEdit *edtCidade;
    QComboBox *cbxUF;
    QLineEdit *edtReferenciaEndereco;
    QComboBox *dblLogradouroTipo;
    // "Dados Complementares"
    QComboBox *dblDistrito;
    QComboBox *dblEmpresa;
    QComboBox *dblCargo;
    QComboBox *dblUsuarioGrupo;
    QComboBox *dblLotacao;
    QLineEdit *mkeDtEntrada;
    QComboBox *cbxEscolaridade;
    QComboBox *dblConselho;
    QLineEdit *edtCodigoConselho;
    // "Senha de Acesso ao Sistema"
    QLineEdit *edtCdsensan;
    QLineEdit *edtNmauxsan;
    QCheckBox *chkBloqueado;
    QCheckBox *chkControle;
    QLineEdit *mkeDtSaida;
    QPushButton *btnInserirAssinatura;
    QLabel *lblBloqueadoPrincipal;
    QLabel *lblBloqueadoComplementar;
    PanelStatusBar *StatusBar1;
    QTimer *tmrBloqueado;

    UsuarioRows *qryUsuario;
    Estado estado() const { return m_estado; }

    void FormShow();
    void actNovoExecute();
    void actAlterarExecute();
    void actGravarExecute();
    void actCancelarExecute();
    void actAtualizarExecute();
    void actConsultarExecute();
    void actImprimirExecute();
    void actRelGeralExecute();
    void actRelIndividualExecute();
    void actAjudaExecute();
    void InserirAssinaturaClick();
    void tmrBloqueadoTimer();
    // The district field set to the logged user's district.
    void ajustarDistrito();
    // Moves the register to a row of its rows and shows it.
    void irPara(int row);
    // The font of the pages: red for an inactive row.
    void atualizarCorFonte();
    // Where the print actions open the list report: the chooser's own
    // target; a test replaces the preview.
    std::function<void(const ScreenRequest &)> abrirRelatorioGeral;
    std::function<void()> previewIndividual;

    QSqlDatabase database() const { return m_db; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montarTela();
    void abrirListas();
    void mostrarRegistro();
    void habilitarEdicao(bool on);
    void atualizarAcoes();
    usuario::PessoaDigitada pessoaDigitada() const;
    bool validar();
    bool falha(QWidget *field, const QString &message, bool yellow);
    void amarelo(QWidget *w, bool on);
    bool podeFechar();

    QSqlDatabase m_db;
    Estado m_estado = Estado::Consulta;
    bool m_shown = false;
    bool m_listasAbertas = false;
    QString m_senhaMostrada; // what the password field showed for the row
    QString m_tpvinsanLista; // the employment-link list's first row
    QVariantMap m_chaveOriginal;
    QList<QWidget *> m_campos;
};

// "Consulta": finds users in the register's rows, or reloads them by a field.
class TfrmUsuarioConsulta : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUsuarioConsulta(TfrmUsuario *registro);

    QComboBox *cbxCampo;       // "Campo procurado:"
    QLineEdit *edtTexto;       // "Texto:"
    QPushButton *btnLocalizar;
    QPushButton *btnOK;
    QPushButton *btnAtualizar; // hidden, does nothing
    QTableView *grdUsuarios;

    // On each key release in "Texto:".
    void TextoKeyUp();
    void LocalizarClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<TfrmUsuario> m_registro;
};

// "Assinatura": the signature picture of the register's current person.
class TfrmAssinaturaDigital : public QDialog {
    Q_OBJECT
public:
    TfrmAssinaturaDigital(QWidget *parent, QSqlDatabase db, const QVariant &nridedis, const QVariant &cdauxsan,
                          const QString &nmauxsan);

    QTabWidget *pgcAssinatura;
    QLabel *imgAssinatura;
    QPushButton *btnGravar;
    QPushButton *btnCapturar;

    void FormShow();
    void CapturarClick();
    void GravarClick();

    // Chooses the picture file; a file dialog unless a test gives the name.
    std::function<QString()> escolherArquivo;
    bool temAssinaturaNova() const { return !m_nova.isEmpty(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QSqlDatabase m_db;
    QVariant m_nridedis;
    QVariant m_cdauxsan;
    QString m_nome;
    QByteArray m_nova; // the captured picture, written only by "Gravar"
    bool m_shown = false;
};

// The menu command: creates the register and shows it modally; it is freed
// when it closes.
void abrirUsuario(const ScreenRequest &request);

} // namespace murva::shell

inline murva::shell::TfrmUsuario *frmUsuario = nullptr;
inline murva::shell::TfrmUsuarioConsulta *frmUsuarioConsulta = nullptr;
inline murva::shell::TfrmAssinaturaDigital *frmAssinaturaDigital = nullptr;
