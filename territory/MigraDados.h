#pragma once
// The one-off block migration (094): the blocks of a dBase file
// "qdrct2005.DBF" into the block table, with the working table
// "destino2005.dbf" written beside the source.
#include "platform/files/DbfReader.h"
#include "shell/ShellWidgets.h"

#include <QDialog>
#include <QSqlDatabase>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace murva::territory {

class GridQuery;

namespace migracao {
// The source table of a folder (its file name in any case). Throws
// files::FileError when the folder has none or it is no dBase table.
files::DbfTable lerOrigem(const QString &pasta);
// Appends each source row's block code to "destino2005.dbf" beside the
// source (created when missing); the rows written.
int copiarParaDestino(const QString &pasta, const files::DbfTable &origem,
                      const std::function<void(int)> &progresso = {});
struct Resultado {
    int inseridas = 0;
    QStringList resumo; // the memo's lines of the blocks inserted
};
// Inserts the source's blocks that the block table lacks, each in its own
// transaction: district = digit x 1000, area, the block code from its fourth
// character (at most the column's six), CTM zone "ZAP". Existing blocks stay
// as they are. Throws db::DbError at the first failing row, the rows before
// it written.
Resultado migrarQuadras(const QSqlDatabase &db, const files::DbfTable &origem, Resultado *parcial = nullptr);
} // namespace migracao

class TfrmMigraDados : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMigraDados(QWidget *parent = nullptr);

    QTabWidget *pgcPrincipal;
    QLineEdit *dlbDiretorio;
    QPushButton *btnProcurar;
    QPlainTextEdit *memResumo;
    QPushButton *btnFechar;
    QPushButton *btnCanselar;
    QPushButton *btnReconhecerBase;
    QTableView *dbgOrigem;
    QTableView *dbgDestino;
    QLabel *lblContador;
    QProgressBar *pgbProgresso;
    QPushButton *btnFechar2;
    QPushButton *btnAjuda;
    QPushButton *btnMigrarDados;
    QTableView *dbgQuadras;
    QTableView *dbgOrigem3;
    QPlainTextEdit *memMigracao;
    QPushButton *BitBtn3;
    shell::PanelStatusBar *stbPrincipal;

    void ReconhecerBase();
    void MigrarDados();
    void BitBtn3Click();
    bool origemAberta() const { return m_aberta; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void mostrarTabela(QStandardItemModel *model, const files::DbfTable &table);
    void mostrarQuadras();
    GridQuery *m_quadras = nullptr;
    files::DbfTable m_origem;
    QString m_pasta;
    bool m_aberta = false;
    QStandardItemModel *m_modelOrigem;
    QStandardItemModel *m_modelDestino;
};

} // namespace murva::territory

inline murva::territory::TfrmMigraDados *frmMigraDados = nullptr;
