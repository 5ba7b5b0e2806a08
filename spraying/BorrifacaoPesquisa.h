#pragma once
#include "spraying/PesquisaAntiga.h"

#include <QDialog>
#include <QSqlDatabase>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace murva::db {
class PagedModel;
}

namespace murva::spraying {

// "Pesquisa Borrifação": the first-generation search over the sprayed
// houses, kept for its geocoded export. No menu offers it; it opens by name.
class TfrmBorrifacaoPesquisa : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBorrifacaoPesquisa(QWidget *parent = nullptr, QSqlDatabase db = {});

    QLineEdit *edtBoletim, *edtCodAmostra, *edtCodCategoria, *edtAreaAbragencia, *edtQuarteirao;
    QLineEdit *edtNomeProprietario, *edtCodLogradouro, *edtLogradouro, *edtNumeroLograd, *edtCodAmoAnt;
    QDateEdit *dttDataInicio, *dttDataFim;
    QComboBox *cbbCategoria, *cbbProtdutoUtilizada, *cbbDistrito, *cbbSituacaoBoletim, *cbbUnidadeBorrifada, *cbbMotivo;
    QPushButton *btnPesquisar;
    QAction *actPesquisar, *actExportar, *actFechar, *actTerraView, *actAtividadeEnd;
    QTableView *dbgGeral;
    QWidget *dbnNavegador; // first, prior, next, last over the grid
    QLabel *stbPainel0, *stbPainel1, *stbPainel2;
    db::PagedModel *modelo;

    void pesquisar();
    void exportar();
    void atividadeEndereco(); // the address activity report of the selected row
    void terraView();         // the outside GIS viewer, waited for
    FiltrosBorrifacaoPesquisa filtros() const;

private:
    QSqlDatabase m_db;
    ConsultaBorrifacaoPesquisa m_consulta;
};

void abrirBorrifacaoPesquisa(QWidget *parent);

} // namespace murva::spraying
