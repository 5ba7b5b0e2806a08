#pragma once
// "121 - Cadastro de perfil de usuário.": the permission profiles, the rights
// of each profile form by form, and a try-out of a profile on the main menu.
#include "shell/Screens.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QVariantMap>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolBar;

namespace murva::shell {

struct ProfileRight;

// The modules of the "Módulos:" list; the first character is the digit
// searched in formulario.Modulo.
QStringList modulosPerfil();

// The rights of a profile as the try-out reads them, by the form number
// (the first right of a number wins). Unlike the permission pass, a right
// whose Visualizar is empty shows its item. As many rights as the profile
// holds. Throws db::DbError when they cannot be read.
QHash<int, ProfileRight> direitosParaTeste(const QSqlDatabase &db, int codUsuarioGrupo);

class TfrmPerfil : public QDialog {
    Q_OBJECT
public:
    enum class Estado { Consulta, Insercao, Edicao };

    explicit TfrmPerfil(QWidget *parent = nullptr, QSqlDatabase db = {});

    QTabWidget *pgcPerfil;
    // Page "Perfil"
    QLineEdit *edtCodUsuarioGrupo;
    QLineEdit *edtNome;
    QCheckBox *chkDesabilitado;
    QPlainTextEdit *memDescricao;
    QToolBar *tlbPerfil;
    QAction *actNovo;
    QAction *actAlterar;
    QAction *actExcluir;
    QAction *actAtualizar;
    QAction *actGravar;
    QAction *actCancelar;
    QAction *actPrimeiro;
    QAction *actAnterior;
    QAction *actProximo;
    QAction *actUltimo;
    QAction *actSair;
    QAction *actImprimir;
    QAction *actInformacoes;
    // Page "Configuração de formulários"
    QComboBox *cbxModulos;
    QComboBox *cbxFormulario;
    QPushButton *btnIncluirFormulario;
    QPushButton *btnExcluirFormulario;
    QCheckBox *chkVisualizar;
    QCheckBox *chkInserir;
    QCheckBox *chkAlterar;
    QCheckBox *chkExcluir;
    QCheckBox *chkConsultar;
    QTableWidget *grdFormularios;
    // Page "Resumo de configuração"
    QLabel *lblNomePerfil;
    QPushButton *btnTestar;
    QPushButton *btnVoltar;

    // The profile list and its current row.
    int rowCount() const { return int(m_rows.size()); }
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    Estado estado() const { return m_estado; }
    QVariant value(const QString &column) const;
    // The profile's code, 0 when the current row has none.
    int codigoAtual() const;

    void actNovoExecute();
    void actAlterarExecute();
    void actGravarExecute();
    void actCancelarExecute();
    void actAtualizarExecute();
    void actExcluirExecute();
    void ModulosChange();
    void IncluirFormularioClick();
    void ExcluirFormularioClick();
    void GridRowChange();
    void TestarClick();
    void VoltarClick();

    // The menu items and tool buttons a try-out works on: the main form's,
    // unless a caller gives its own.
    std::function<QList<QAction *>()> componentesDoMenu;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void abrirLista(const QString &sql);
    void mostrarRegistro();
    void limparConfiguracao();
    void carregarDireitos();
    void atualizarAcoes();
    void info(const QString &text);

    QSqlDatabase m_db;
    QString m_sql; // the statement the profile list was last opened with
    QList<QVariantMap> m_rows;
    int m_current = -1;
    Estado m_estado = Estado::Consulta;
    bool m_shown = false;
    QList<QVariantMap> m_direitos; // rows of the rights grid
};

// The menu command: creates the form, shows it modally; it frees itself.
void abrirPerfil(const ScreenRequest &request);

} // namespace murva::shell

inline murva::shell::TfrmPerfil *frmPerfil = nullptr;
