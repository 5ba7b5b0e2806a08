/*
 * Declares a tabbed dialog that keeps several catalogues and settings in one window, with widgets
 * and handlers public so that code outside the class can reach them. The result, method and
 * material tabs follow one pattern: a table view, edit fields, a cached dataset and an insert,
 * change and delete handler. The combination tab works in steps instead: a pair of methods is
 * chosen, carregar() loads the grid for it, and gravarCombinacao() is a separate call. The pair
 * loaded is held apart from the combo boxes, whose selection can move on afterwards.
 */
#pragma once
// "634 - Gerenciamento de resultados": result types, exam methods, materials,
// the final-result decision table and its print, the district configuration
// and the technical responsible.
#include "laboratory/ConfiguracaoResultado.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace murva::shell {
class CachedDataset;
}

namespace murva::laboratory {

class TfrmGerenciamentoResultado : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGerenciamentoResultado(QWidget *parent = nullptr);

    QTabWidget *pgcPrincipal;

    // "Resultados"
    QTableView *dbgResultado;
    QLineEdit *edtNomeResultado;
    QLineEdit *edtDescricaoResultado;
    QPushButton *btnInserirResultado, *btnAlterarResultado, *btnExcluirResultado, *btnLimparResultado;
    shell::CachedDataset *qryResultado;

    // "Método de exame"
    QTableView *dbgMetodo;
    QLineEdit *edtNomeMetodo;
    QLineEdit *edtDescricaoMetodo;
    QListWidget *clbResultados;
    QCheckBox *chkSelecionarResultados;
    QPushButton *btnInserirMetodo, *btnAlterarMetodo, *btnExcluirMetodo, *btnLimparMetodo;
    shell::CachedDataset *qryMetodo;

    // "Material biológico"
    QTableView *dbgMaterial;
    QLineEdit *edtNomeMaterial;
    QLineEdit *edtDescricaoMaterial;
    QPushButton *btnInserirMaterial, *btnAlterarMaterial, *btnExcluirMaterial, *btnLimparMaterial;
    shell::CachedDataset *qryMaterial;

    // "Comb. resultados"
    QComboBox *cbxMetodo1; // "Primeiro resultado:"
    QComboBox *cbxMetodo2; // "Segundo resultado:"
    QPushButton *btnCarregar;
    QTableWidget *stgPrincipal;
    QPlainTextEdit *memResultadoFinal; // "Opção resultado final:"
    QPushButton *btnGravarCombinacao;
    QPushButton *btnImprimir;

    // "Configuração"
    QComboBox *cbxDistrito;
    QCheckBox *chkDigitacao;
    QComboBox *cbxMaterial;
    QLabel *lblMetodos;
    QListWidget *clbMetodos;
    QCheckBox *chkSelecionarMetodos;
    QPushButton *btnGravarConfiguracao;

    // "Responsável Técnico"
    QComboBox *cbxTecnico;
    QPushButton *btnSalvar;
    QLabel *lblCodigo, *lblNome, *lblConselho, *lblRegistro;

    void inserirResultado();
    void alterarResultado();
    void excluirResultado();
    void inserirMetodo();
    void alterarMetodo();
    void excluirMetodo();
    void inserirMaterial();
    void alterarMaterial();
    void excluirMaterial();
    void abrirCombinacao(); // entering the tab
    void carregar();
    void gravarCombinacao();
    void imprimir();
    void distritoEscolhido();
    void materialEscolhido();
    void gravarConfiguracao();
    void salvarResponsavel();

    // The pair the grid was loaded for (0 while never loaded).
    int metodo1Carregado() const { return m_carregado1; }
    int metodo2Carregado() const { return m_carregado2; }

protected:
    // Qt calls this at each show, also when a hidden dialog is shown again, so anything done here
    // can run more than once for one instance.
    void showEvent(QShowEvent *event) override;

private:
    ConfiguracaoResultado config() const;
    void abrirResultados();
    // An omitted locateId arrives as an invalid QVariant, which stays distinct from an id of 0.
    void abrirMetodos(const QVariant &locateId = {});
    void abrirMateriais(const QVariant &locateId = {});
    void abrirTecnicos();
    void mostrarResponsavel();
    void metodoMudou();
    QList<int> resultadosMarcados() const;
    QList<Combinacao> linhasDaGrade() const;
    // The work is passed as a callable so that the handlers can share one way of running it;
    // calling an empty std::function throws std::bad_function_call.
    bool erro(const std::function<void()> &work, const QString &message = {});

    int m_carregado1 = 0;
    int m_carregado2 = 0;
    bool m_shown = false;
};

// Being inline, this is one pointer shared by the sources that include the header. It starts null,
// so test it before use.
inline TfrmGerenciamentoResultado *frmGerenciamentoResultado = nullptr;

} // namespace murva::laboratory
