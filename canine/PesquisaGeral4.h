#pragma once
// "034 - Pesquisa de inquerito canino.": the general canine search.
#include "canine/PesquisaGeral.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Reader.h"
#include "platform/ui/TituloOrdenado.h"

#include <QDialog>
#include <QSqlDatabase>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableView;
class QToolButton;
class QTreeWidget;

namespace murva::canine {

class TfrmPesquisaGeral_4 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesquisaGeral_4(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmPesquisaGeral_4() override;

    // Filters
    QLineEdit *edtProtocolo, *edtCodLab, *edtBoletim, *edtCodAmostra, *edtCodCategoria;
    QComboBox *cbbResultado, *cbbCategoria, *cbbMatColetado, *cbbDistrito, *cbbColaborador;
    QLineEdit *mkeDataPrevEntradaLab, *edtAreaAbragencia, *edtQuarteirao, *edtNomeProprietario, *edtNomeCao;
    QLineEdit *edtCodLogradouro, *edtLogradouro, *edtNumeroLograd, *edtLote, *mkeCodUsuario, *edtNomeUsuario;
    QPushButton *BitBtn3, *bmpPesquisa, *bmpMultiCodigo, *bmpPesquisa_old;
    QDateEdit *dttDataInicio, *dttDataFim;
    QTreeWidget *listaCensitario;
    // Results
    QTableView *dbgGeral;
    ui::TituloOrdenado *titulos; // dbgGeral's titles
    QStatusBar *StatusBar1, *stbColeira;
    QToolButton *ToolButton1, *ToolButton2, *ToolButton4, *ToolButton5, *ToolButtonSair;
    QProgressBar *Gauge;
    QLabel *lblExportando;
    // While the status figures are read: a busy bar and the button that stops them.
    QProgressBar *prgPesquisa;
    QPushButton *btnPararPesquisa;
    // Stops a running export.
    QPushButton *btnCancelarExportacao;

    db::PagedModel *qryPesquisa() const { return m_model; }
    QString painel(int i) const;         // StatusBar1's panel
    QString painelColeira(int i) const;  // stbColeira's panel
    // The status figures follow the first page, read off the window's thread,
    // and the grid spans a long result once its seek index is in; this waits
    // for both (tests that read the grid whole; printing waits for the count
    // alone).
    void esperaPaineis();
    bool lendoPaineis() const { return m_status->isRunning(); }

    // The last search (empty before the first): what the launchers hand on.
    const std::optional<PesquisaMontada> &pesquisa() const { return m_pesquisa; }
    FiltroPesquisa FiltroPesquisa_;  // filled by the collaring report's launcher
    QString OrdemPesquisa;
    QDateTime DataServidor;
    const Visao &visao() const { return m_visao; }

    void bmpPesquisaClick();
    void MontaFiltroCategorias();
    void dbgGeralTitleClick(int column);
    void ToolButton1Click();  // export
    void ToolButton2Click();  // certificates
    void ToolButton4Click();
    void ToolButton5Click();
    void bmpPesquisa_oldClick();
    void BitBtn3Click();
    void bmpMultiCodigoClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    FiltrosPesquisa filtros() const;
    bool executa(bool mostraErro);
    QList<QVariantMap> todasAsLinhas() const;
    qint64 totalDeLinhas();
    void mostraPaineis(const QVariant &figuras);
    void ocupado(bool sim);
    void mkeCodUsuarioExit();

    QSqlDatabase m_db;
    db::PagedModel *m_model;
    Visao m_visao;
    std::optional<PesquisaMontada> m_pesquisa;
    QList<QLabel *> m_paineis;
    QList<QLabel *> m_paineisColeira;
    bool m_mostrado = false;
    db::BackgroundQuery *m_status;
    bool m_exportando = false;
    bool m_cancelaExportacao = false;
};

void abrirPesquisaGeral4(QWidget *parent);

} // namespace murva::canine

inline murva::canine::TfrmPesquisaGeral_4 *frmPesquisaGeral_4 = nullptr;
