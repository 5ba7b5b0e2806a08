#pragma once
// "640 - Registro de coleiras": the central level's batch register and the
// distribution of batches to the districts; with its batch search window.
#include "collars/RegistroLotes.h"
#include "platform/report/Report.h"
#include "shell/Screens.h"

#include <QDialog>
#include <QSqlDatabase>
#include <memory>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolBar;

namespace murva::ui {
class DataActionList;
}

namespace murva::collars {

class TfrmRegistroColeira : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRegistroColeira(QWidget *parent = nullptr, QSqlDatabase db = {});

    enum class Estado { Consulta, Inclusao, Alteracao };

    QToolBar *tlbPrincipal;
    ui::DataActionList *acoes;
    QTabWidget *pgcPrincipal;
    QWidget *tbsSES;
    QWidget *tbsDistribuicao;
    // Batch tab
    QLineEdit *dbeCodigo;
    QLineEdit *dbeLote;
    QDateTimeEdit *dtpDataValidade;
    QLineEdit *dbeFabricante;
    QLineEdit *bdeQuantidadeColeiraSES;
    QDateTimeEdit *dtpDataRecebimento;
    QTableWidget *dbgGeral;
    // Distribution tab
    QComboBox *cbbLoteQuantidade; // item data: the batch key
    QComboBox *cbbDistrito;
    QLineEdit *edtQuantidade;
    QPushButton *bmpGravar;
    QPushButton *bmpExcluir;
    QPushButton *bmpSair;
    QPushButton *bmpRelatorio;
    QComboBox *cbbDistritoFiltro;
    QPushButton *bmpFiltrar;
    QTableWidget *dbgDistribuicao; // the distribution key in the last, hidden column

    Estado estado() const { return m_estado; }
    // The batches listed in the grid "Geral".
    const QList<Lote> &listados() const { return m_lotes; }

    void FormShow();
    void Novo();
    void Alterar();
    void Cancelar();
    void Atualizar();
    void Gravar();
    void Excluir();
    void Pesquisar();
    void Sair();
    // Lists these batches alone (the search window's choice).
    void mostrarLotes(const QList<Lote> &lotes);

    void DistribuirClick();
    void DesfazerClick();
    void FiltrarClick();
    void RelatorioClick();
    void ImprimirClick();
    void carregarLotesDisponiveis();
    void carregarDistribuicoes(int codDistrito);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void irPara(int linha);
    void editar(bool sim);
    bool podeMudarDeAba();
    QSqlDatabase m_db;
    RegistroLotes m_registro;
    QList<Lote> m_lotes;
    int m_atual = -1;
    Estado m_estado = Estado::Consulta;
    bool m_fechando = false;
    int m_abaAnterior = 0;
};

class TfrmRegistroColeiraPesquisa : public QDialog {
    Q_OBJECT
public:
    TfrmRegistroColeiraPesquisa(TfrmRegistroColeira *registro, QSqlDatabase db);

    QComboBox *cbbCampo;
    QLineEdit *edtParametro;
    QPushButton *bmpPesquisar;
    QPushButton *bmpOK;
    QTableWidget *dbgResultado;

    void PesquisarClick();
    void OKClick();

private:
    TfrmRegistroColeira *m_registro;
    RegistroLotes m_registroLotes;
    QList<Lote> m_achados;
};

// The distributions of every district, grouped by district.
class TfrmRelColeiraDistribuicaoDistrito {
public:
    static std::unique_ptr<report::Report> montar(const QSqlDatabase &db);
};

// "REL641": the batches received; its detail prints once, with the first batch.
class TfrmRegistroColeiraRelSES {
public:
    static std::unique_ptr<report::Report> montar(const QSqlDatabase &db);
};

void abrirRegistroColeira(const shell::ScreenRequest &request);

} // namespace murva::collars
