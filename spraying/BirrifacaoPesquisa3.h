#pragma once
// "Pesquisa - Borrifação": the houses visited by the spraying teams, filtered
// by district, territory, address, bulletin, category, situation, reason,
// product, sprayed unit, collaborator and period, in a paged grid with the
// summary figures in the status bar; the start of the BCMRI outputs.
#include "spraying/Bcmri.h"
#include "spraying/FiltroBorrifacao.h"

#include <QDialog>
#include <QSqlDatabase>
#include <optional>

class QComboBox;
class QAction;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolBar;
class QToolButton;

namespace murva::db {
class PagedModel;
}
namespace murva::shell {
class PanelStatusBar;
}

namespace murva::spraying {

// The statements of the search over a filter: the grid's select, the count
// with the charges, and the days and weeks (which ignore the sprayed unit).
struct ConsultaBorrifacao {
    static QString select(const QSqlDatabase &db);
    static const AliasesBorrifacao &aliases();
    static QStringList chaves();
};

// The figures of the status bar.
struct ResumoBorrifacao {
    int registros = 0;
    int dias = 0;
    int semanas = 0;
    QVariant carga;
    QString produtividade() const; // "Produtividade: Diario 2,00  Semanal 3,00"
};

class TfrmBirrifacaoPesquisa3 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBirrifacaoPesquisa3(QWidget *parent = nullptr, QSqlDatabase db = {});

    QComboBox *cmbDistrito;
    QLineEdit *edtArea;
    QLineEdit *edtSetorCTM;
    QLineEdit *edtQuarteirao;
    QLineEdit *edtCodLogradouro;
    QLineEdit *edtLogradouro;
    QLineEdit *edtNumeroLograd;
    QLineEdit *edtNomeProprietario;
    QLineEdit *edtBoletim;
    QLineEdit *edtCodAmostra;
    QComboBox *dblCategoriaBoletim;
    QComboBox *cbbSituacaoBoletim;
    QComboBox *cbbMotivo;
    QComboBox *cbbProtdutoUtilizada;
    QComboBox *cbbUnidadeBorrifada;
    QComboBox *cbbColaborador;
    QLineEdit *mkeCodUsuario;
    QLineEdit *edtNomeUsuario;
    QPushButton *BitBtn3;
    QDateEdit *dttDataInicio;
    QDateEdit *dttDataFim;
    QPushButton *BitBtn1;
    QToolBar *ToolBar1;
    QAction *actExportar;
    QToolButton *BitBtn2;
    QToolButton *BitBtn4;
    QToolButton *ToolButton2;
    QProgressBar *ProgressBar1;
    QTableView *dbgPrincipal;
    shell::PanelStatusBar *StatusBar1;
    db::PagedModel *qryPrincipal;

    // The agents the last BCMRI output was limited to (none chosen yet: all).
    std::optional<QList<QVariant>> FiltroAgentes;

    void BitBtn1Click();  // search
    void actExportarExecute(); // the result to a dBase file, then the data dictionary
    void BitBtn3Click();  // user picker
    void BitBtn4Click();  // BCMRI report
    void BitBtn2Click();  // BCMRI workbook
    void edtQuarteiraoExit();
    void mkeCodUsuarioExit();
    // A click on a grid column title.
    void ordenarPor(int coluna);

    // The filters as typed now.
    FiltroBorrifacao filtro() const;
    // The last search's figures.
    const ResumoBorrifacao &resumo() const { return m_resumo; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void carregaInicio();
    bool executaPesquisa(const FiltroBorrifacao &f);
    // The search's BCMRI rows for the chosen agents, after the picker; false
    // when the user cancelled or an error was shown.
    bool linhasBcmri(QList<LinhaBcmri> *linhas);

    QSqlDatabase m_db;
    ResumoBorrifacao m_resumo;
    bool m_iniciado = false;
};

void abrirBirrifacaoPesquisa3(QWidget *parent);

// The last search of the program run, whichever window made it: a column sort
// of any search window re-reads it. Empty until the first search.
inline std::optional<FiltroBorrifacao> gSqlPesquisaBorrifacao;

} // namespace murva::spraying

inline murva::spraying::TfrmBirrifacaoPesquisa3 *frmBirrifacaoPesquisa3 = nullptr;
