#pragma once
// The laboratory-code administration: "Código DEDER - ULQE7015" lists the
// codes of a month and district with their bulletins and samples; "Exclusão
// de código laboratório." lists every code of the survey. Both take a code
// back.
#include <QDialog>
#include "platform/ui/TituloOrdenado.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace murva::shell {
class CachedDataset;
}

namespace murva::laboratory {

class TfrmcodkrvenAdm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmcodkrvenAdm(QWidget *parent = nullptr);

    QComboBox *cbxmes;
    QComboBox *cbxdistrito;
    QTableView *gridproto;
    QTableView *gridboletim;
    QTableView *gridamostra;
    QPushButton *btnOk;
    QPushButton *btnExcluir;
    QPushButton *btnVerTodos;
    QPushButton *btnSair;
    shell::CachedDataset *qryCodigo;
    shell::CachedDataset *qryBoletim;
    shell::CachedDataset *qryAmostra;

    void btnOkClick();
    void btnExcluirClick();
    void btnVerTodosClick();

private:
    void codigoMudou();
    void boletimMudou();
};

using ui::TituloOrdenado;

class TfrmExcluiCodLab : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExcluiCodLab(QWidget *parent = nullptr);

    QTableView *dbgPrincipal;
    TituloOrdenado *titulos; // dbgPrincipal's titles
    QPlainTextEdit *memPrinciapl;
    QLineEdit *mkeCodLab;
    QPushButton *btnLocalizar;
    QPushButton *btnExcluir; // "Exclir lote"
    shell::CachedDataset *qryPrincipal;

    // Lists the survey's codes ordered by a column first: "codlab",
    // "dtcodlab" or "nmauxsan".
    void listar(const QString &firstColumn = QStringLiteral("dtcodlab"));
    void btnLocalizarClick();
    void btnExcluirClick();

private:
    void mostrarMemo();
};

} // namespace murva::laboratory
