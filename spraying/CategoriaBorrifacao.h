#pragma once
// "405 - Categoria de Borrifação.": the categories a spraying bulletin
// carries, with its search window and its list report.
#include "spraying/RegistroAuditado.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace murva::spraying {

class TfrmCategoriaBorrifacao : public TfrmRegistroAuditado {
    Q_OBJECT
public:
    explicit TfrmCategoriaBorrifacao(QWidget *parent = nullptr);

    QLineEdit *dbeCodigo;
    QLineEdit *dbeNome;
    QCheckBox *dbcAtivacao;
    QPlainTextEdit *dbmDescricao;
    QTableView *dbgGeral;

    void Novo();
    void Excluir();
    void Gravar();
    void Pesquisar();
    void Imprimir();
    // The search window's choice: the register shows that row alone.
    void mostraCategoria(int id);

protected:
    void onFirstShow() override;

private:
    void ativacaoDaLinha();
};

class TfrmConsultaBorrifacaoCategoria : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConsultaBorrifacaoCategoria(TfrmCategoriaBorrifacao *caller, QWidget *parent = nullptr);

    QComboBox *cbbSelecione; // "Código", "Nome"
    QLineEdit *edtTexto;
    QPushButton *btnLocalizar;
    QTableView *dbgConsulta;
    QPushButton *btnSair;
    shell::CachedDataset *qryConsulta;

    void Localizar();
    // Closing hands the grid's row, when there is one, to the register.
    void Sair();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TfrmCategoriaBorrifacao *m_caller;
    bool m_fechando = false;
};

// The list of the categories, A4 portrait.
std::unique_ptr<report::Report> relBarrifacaoCategoria(const QSqlDatabase &db);

void abrirCategoriaBorrifacao(QWidget *parent);

} // namespace murva::spraying

inline murva::spraying::TfrmCategoriaBorrifacao *frmCategoriaBorrifacao = nullptr;
