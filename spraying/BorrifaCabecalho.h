#pragma once
// The daily spraying bulletins of the logged user's district in the current
// operation: one bulletin header at a time in its fields, the bulletin's
// sprayed properties below in a read-only grid (edited in TfrmBorrifaItens),
// the bulletin search and the bulletin print.
#include "platform/report/Rows.h"
#include "spraying/Boletins.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QVariantMap>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolBar;

namespace murva::db {
class PagedModel;
}
namespace murva::ui {
class DataActionList;
}
namespace murva::shell {
class CachedDataset;
class PanelStatusBar;
}

namespace murva::spraying {

class ItensGrade;

// What the bulletin print reads of the header screen: the loaded headers
// and, for each, its items.
struct FonteBoletins {
    std::function<report::Rows()> cabecalhos;
    std::function<report::Rows(const report::Row &cabecalho)> itens;
};

class TfrmBorrifaCabecalho : public QDialog {
    Q_OBJECT
public:
    enum Estado { Inativo, Navegando, Editando, Inserindo };

    explicit TfrmBorrifaCabecalho(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmBorrifaCabecalho() override;

    QToolBar *tlbPrincipal;
    ui::DataActionList *acoes;
    QLineEdit *dbeCodBoletim;
    QLineEdit *dbeCodArea;
    QComboBox *dbeDescricaoArea;
    QLineEdit *dbeAgSanitario;
    QComboBox *dblDescAgSanitario;
    QLineEdit *dbeDataColeta;
    QLineEdit *dbeSemEpi;
    QLineEdit *dbeCodSupervisor;
    QComboBox *dblDescSupervisor;
    QComboBox *dblCategoria;
    QPushButton *BitBtn1;
    QComboBox *dblIntercorrencia;
    QLineEdit *dbeOutrasIntercorrencias;
    QTableView *dbgPrincipal;
    shell::PanelStatusBar *stbPrincipal;

    // The loaded headers (paged) and the current header's items.
    db::PagedModel *qryCabecalho;
    shell::CachedDataset *qryItens;

    // The success message after a save; off while the items button saves.
    bool mensagemSucesso = true;

    Estado estado() const { return m_estado; }
    bool editando() const { return m_estado == Editando || m_estado == Inserindo; }
    int registros() const;
    int atual() const { return m_pos; }
    // The current header as stored (empty when none).
    QVariantMap cabecalhoAtual() const;
    ChaveBoletim chaveAtual() const { return ChaveBoletim::de(cabecalhoAtual()); }
    QSqlDatabase db() const { return m_db; }

    void actAppendExecute();
    void actEditExecute();
    void actDeleteExecute();
    void actRefreshExecute();
    // True when the header was saved (or nothing was pending).
    bool actPostExecute();
    void actCancelExecute();
    void irPara(int row);
    void actPrintExecute();
    void actPesquisarExecute();
    void actInformationExecute();
    void actItensboletimExecute();
    void dbeDataColetaExit();
    void dblIntercorrenciaChange();
    // The search window's Localizar: the bulletin of this number.
    bool localiza(const QString &texto);
    // The grid's title click.
    void tituloClicado(int secao);
    // Reloads the current header's items by their code.
    void recarregaItens();

    FonteBoletins fonte();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void abreLista(const QString &filtro, const QVariantMap &binds);
    void abreVazio();
    void mostraAtual();
    void setEstado(Estado e);
    void habilitaCampos();
    void carregaListas();
    bool recusa(const QString &mensagem, QWidget *foco);
    bool valida();
    QVariantMap valoresDosCampos() const;
    void atualizaStatus();

    QSqlDatabase m_db;
    Estado m_estado = Inativo;
    int m_pos = -1;
    bool m_falhou = false;
    bool m_avisado = false; // the central level was told the screen is the districts'
    QString m_ordemItens;
    ItensGrade *m_grade;
};

void abrirBorrifaCabecalho(QWidget *parent = nullptr);

// "Pesquisa": finds a bulletin by its number; its grid shows the items.
class TfrmBorrifaCabecalhoPesquisa : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBorrifaCabecalhoPesquisa(TfrmBorrifaCabecalho *cabecalho);
    QComboBox *cmbSelecao;
    QLineEdit *edtTexto;
    QPushButton *btnLocalizar;
    QPushButton *btnSair;
    QTableView *dbgPesquisa;
    void Localizar();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TfrmBorrifaCabecalho *m_cabecalho;
};

} // namespace murva::spraying

inline murva::spraying::TfrmBorrifaCabecalho *frmBorrifaCabecalho = nullptr;
