#pragma once
// The street pickers: small modal forms that look a street up in the city
// address database (or take the caller's own street query) and hand it back
// to the screen that opened them through the hand-back table
// (StreetHandBack.h), by the caller id the caller set.
#include "territory/GridQuery.h"
#include "territory/StreetHandBack.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

namespace murva::territory {

// The street of a row of a street query (NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR,
// NOM_LOGR and, when the query has them, NUM_SETR, NUM_QUDR, NUM_CEP).
LogradouroEscolhido logradouroDaLinha(const GridQuery &query, int row);

// The common frame of a picker: its caller id and its grid.
class TfrmPickerBase : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPickerBase(QWidget *parent = nullptr);
    // The caller id: the number the caller put in the Tag, or a text.
    QString chamador;
    void setTag(int tag) { chamador = QString::number(tag); setProperty("Tag", tag); }

protected:
    // Hands the current row back by the table; true when written.
    bool devolver(const GridQuery &query);
    void ligarGrade(QTableView *grid, GridQuery *query);
};

// "Pesquisa logradouro": block faces by block, sector, or both.
class TfrmPesquisaLograd : public TfrmPickerBase {
    Q_OBJECT
public:
    explicit TfrmPesquisaLograd(QWidget *parent = nullptr);

    QComboBox *cmbSelecao;
    QLabel *lblTexto;
    QLineEdit *edtTexto;
    QLabel *lblSetor;
    QLineEdit *edtSetor;
    QLabel *lblQuadra;
    QLineEdit *edtQuadra;
    QPushButton *bmpLocalizar;
    QTableView *dbgLogradouro;
    QPushButton *btnOK;
    QPushButton *btnCancelar;
    GridQuery *qryLogradouro;

    void cmbSelecaoChange();
    void bmpLocalizarClick();
    void OK();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// "Pesquisa logradouro": block faces with their neighbourhood, by sector,
// block, street code and part of the street name.
class TfrmPesquisaLograd2 : public TfrmPickerBase {
    Q_OBJECT
public:
    explicit TfrmPesquisaLograd2(QWidget *parent = nullptr);

    QLineEdit *mkeSetor;
    QLineEdit *mkeQuadra;
    QLineEdit *mkeCodLograd;
    QLineEdit *mkeLograd;
    QPushButton *bmpLocalizar;
    QTableView *dbgLogradouro;
    QPushButton *btnOK;
    QPushButton *btnCancelar;
    QStatusBar *stbStatus;
    GridQuery *qryLogradouro;

    void Localizar();
    void OK();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_shown = false;
};

// "Logradouro": the caller's own street query as a list.
class TfrmRelacaoLograd : public TfrmPickerBase {
    Q_OBJECT
public:
    // The caller's street query (its statement is kept for the sorts).
    TfrmRelacaoLograd(GridQuery *consulta, QWidget *parent = nullptr);

    QTableView *dbgLogradouro;
    QPushButton *btnPrimeiro, *btnAnterior, *btnProximo, *btnUltimo;
    QPushButton *btnOk;
    QPushButton *btnCancelar;

    void Ok();
    void Cancelar();
    void tituloClicado(const QString &column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GridQuery *m_consulta;
};

// The caller id of TfrmRelacaoLograd, set by its callers.
inline QString gChamadorRelacaoLograd;

// "Logradouro - ULQE7013": a grid over the street query the caller filled.
class TfrmPesquisalogradpadrao : public TfrmPickerBase {
    Q_OBJECT
public:
    TfrmPesquisalogradpadrao(GridQuery *consulta, QWidget *parent = nullptr);

    QTableView *dbgLogradouro;
    QPushButton *btnSair;
    QStatusBar *stbStatus;

    void escolher();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GridQuery *m_consulta;
};

// The private-exam screen's street list: the caller reads the row chosen.
class TfrmLocalizaLogradouro : public TfrmPickerBase {
    Q_OBJECT
public:
    TfrmLocalizaLogradouro(GridQuery *consulta, QWidget *parent = nullptr);

    QTableView *dbgLogradouro;
    QPushButton *btnPreencher;
    QPushButton *btnFechar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GridQuery *m_consulta;
};

} // namespace murva::territory

inline murva::territory::TfrmPesquisaLograd *frmPesquisaLograd = nullptr;
inline murva::territory::TfrmPesquisaLograd2 *frmPesquisaLograd2 = nullptr;
inline murva::territory::TfrmRelacaoLograd *frmRelacaoLograd = nullptr;
inline murva::territory::TfrmPesquisalogradpadrao *frmPesquisalogradpadrao = nullptr;
inline murva::territory::TfrmLocalizaLogradouro *frmLocalizaLogradouro = nullptr;
