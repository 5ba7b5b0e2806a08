#pragma once
// "Pesquisa - Borrifação": the houses visited by the spraying teams, filtered
// by district, territory, address, bulletin, category, situation, reason,
// product, sprayed unit, collaborator and period, in a paged grid with the
// summary figures in the status bar; the start of the BCMRI outputs.
#include "spraying/Bcmri.h"
#include "spraying/FiltroBorrifacao.h"
#include "platform/db/OrderedPage.h"

#include <QDialog>
#include <QHash>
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
class BackgroundQuery;
class Dialect;
class PagedModel;
}
namespace murva::shell {
class PanelStatusBar;
}

namespace murva::spraying {

// The statements of the search over a filter: the grid's select, the count
// with the charges, and the days and weeks (which ignore the sprayed unit).
struct ConsultaBorrifacao {
    // `boletimPrimeiro`: the bulletins read first, each with its houses (a
    // bulletin column's order). The period is always a condition on the
    // bulletin, so an inner join finds the same rows.
    static QString select(const QSqlDatabase &db, bool boletimPrimeiro = false);
    // A name looked up for a bulletin in a small table (the agent's, the
    // supervisor's, the typist's, the operation's) that a title click
    // orders by through that table's index of the name.
    static bool ordenaPeloNome(const QString &campo);
    // The walk of that name's order (db::keysByName), for a search of one
    // district (`distrito`, bound as :distrito) or of all; none for another
    // column.
    static std::optional<db::NameWalk> ordemPeloNome(const QSqlDatabase &db, const QString &campo, bool distrito);
    // The filter's conditions apart by the table each reads, bound with the
    // values of its where().
    static db::Filter condicoes(const FiltroBorrifacao &f);
    // The same for a bulletin's column, its bulletins read first. Empty for
    // a column of the house.
    static QString chavesDoBoletim(const QSqlDatabase &db, const QString &campo, const FiltroBorrifacao &f);
    // The bulletins read first, each with its houses, under the filter:
    // FROM and WHERE, bound with the values of the filter's where().
    static QString boletinsEmOrdem(const QSqlDatabase &db, const FiltroBorrifacao &f);
    // The same for a column of the house, the houses read along its index.
    // Empty for another column.
    static QString chavesDaCasa(const QSqlDatabase &db, const QString &campo, const FiltroBorrifacao &f);
    // The select's rows of a page of those keys (`pagina`, a statement).
    static QString linhasDasChaves(const QSqlDatabase &db, const QString &pagina);
    // The house and its bulletin: FROM and the joins the filters need, up to
    // " WHERE 1 = 1"; the bulletins first when a dialect is given.
    static QString fonte(const db::Dialect *boletimPrimeiro = nullptr);
    static const AliasesBorrifacao &aliases();
    // The condition joining a house (a) to its bulletin (b).
    static QString casasDoBoletim();
    // The key of a row (a house), in the order that ends every sorted order.
    static QStringList chaves();
    // The order before any click on a title.
    static QStringList ordemPadrao();
    // The expression over the house and its bulletin (fonte()) of each
    // column of the select that needs no further join, by lower-case name.
    static const QHash<QString, QString> &colunasDaFonte();
    // A source of the search's rows for the seek index (PagedModel::setSeekQuery):
    // FROM and WHERE, bound with the values of the filter's where(), and the
    // expression in it of each column it reaches, by lower-case name.
    struct FonteDoIndice {
        QString fonte;
        QHash<QString, QString> colunas;
    };
    // The houses of the search read alone, the bulletins' conditions a test
    // of each house's bulletin key, for an order led by `campo` (a statement
    // column; empty: the order before any click).
    static FonteDoIndice casasDosBoletins(const QSqlDatabase &db, const FiltroBorrifacao &f,
                                          const QString &campo = {});
    // The expression over those houses alone (casasDosBoletins) of each
    // column of the select they hold, by lower-case name.
    static const QHash<QString, QString> &colunasDaCasa();

private:
    // The select's columns; the house and its bulletin (fonte() without
    // its WHERE) and the condition joining them; the joins after them, up to
    // " WHERE 1 = 1".
    static QString lista(const QSqlDatabase &db, bool boletimPrimeiro = false);
    static QString casaEBoletim(const db::Dialect *boletimPrimeiro);
    static QString juncoes();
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
    // A click on a grid column title: the first page shows at once, the
    // count follows off the window's thread.
    void ordenarPor(int coluna);
    // Waits for the count of the last click and shows it (a test, a
    // benchmark between clicks).
    void aguardaContagem();
    bool contando() const;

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
    db::BackgroundQuery *m_contagem;
};

void abrirBirrifacaoPesquisa3(QWidget *parent);

// The last search of the program run, whichever window made it: a column sort
// of any search window re-reads it. Empty until the first search.
inline std::optional<FiltroBorrifacao> gSqlPesquisaBorrifacao;

} // namespace murva::spraying

inline murva::spraying::TfrmBirrifacaoPesquisa3 *frmBirrifacaoPesquisa3 = nullptr;
