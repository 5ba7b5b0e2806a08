#pragma once
// "Fracionar coleiras grande.": the district cuts large collars of its stock
// into medium and small ones, typed by hand or split by its size indices;
// "Excluir fracionamento de coleiras." undoes one; "644 - Índices" edits the
// indices.
#include "collars/Fracionamento.h"
#include "shell/Screens.h"

#include <QDialog>
#include <QSqlDatabase>

class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;

namespace murva::collars {

class TfrmFracionarColeirasGrande : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFracionarColeirasGrande(QWidget *parent = nullptr, QSqlDatabase db = {});

    QLineEdit *edtQtColeira;
    QLineEdit *edtQtColeiraGrande;
    QLineEdit *edtQtColeiraMedia;
    QLineEdit *edtQtColeiraPequena;
    QLineEdit *edtQtColeiraGrandePronta;
    QLineEdit *edtQtColeiraMediaPronta;
    QLineEdit *edtQtColeiraPequenaPronta;
    QPushButton *bmpFracionar;
    QPushButton *bmpIndices;
    QPushButton *bmpExcluir;
    QPushButton *bmpSair;
    QStatusBar *StatusBar1;

    // The split by the indices, as each key in the total does.
    void QtColeiraKeyUp();
    // The reverse calculation from the produced fields; its message.
    QString calculoReverso();
    void ProduzidaKeyUp(QLineEdit *campo);
    void QtColeiraExit();
    void FracionarClick();
    void IndicesClick();
    void ExcluirClick();

private:
    void mostrar(const Divisao &d, bool produzidas);
    QSqlDatabase m_db;
};

class TfrmExcluirFracionamento : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExcluirFracionamento(QWidget *parent = nullptr, QSqlDatabase db = {});

    QTableWidget *dbgPrincipal; // the key in the last, hidden column
    QPushButton *bmpExcluir;
    QPushButton *bmpSair;

    void listar();
    void ExcluirClick();

private:
    QSqlDatabase m_db;
};

class TfrmColeiraIndices : public QDialog {
    Q_OBJECT
public:
    explicit TfrmColeiraIndices(QWidget *parent = nullptr, QSqlDatabase db = {});

    QLineEdit *mkePequena;
    QLineEdit *mkeMedia;
    QLineEdit *mkeGrande;
    QLineEdit *mkeTotal;
    QPushButton *bmpAlterar;
    QPushButton *bmpSair;

    void FormShow();
    void somar();
    void AlterarClick();

private:
    QSqlDatabase m_db;
};

void abrirFracionarColeirasGrande(const shell::ScreenRequest &request);
void abrirColeiraIndices(const shell::ScreenRequest &request);

} // namespace murva::collars
