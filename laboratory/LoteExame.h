#pragma once
// "609 - Lote de exame": the batches of exam kits, the districts that may use
// each, its search dialog and its printed list.
#include "shell/Register.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace murva::laboratory {

// Batch row and districts, written together.
class LotesExame {
public:
    explicit LotesExame(QSqlDatabase db) : m_db(std::move(db)) {}
    QList<int> distritos(int lote) const;
    // The refusal of a deletion (exam or older sample column using it), or empty.
    QString bloqueioExclusao(int lote, const QString &numero) const;
    void excluir(int lote) const;
    // Writes the dataset's pending batch and rewrites its districts in one
    // transaction; a new batch takes the next key. Throws DbError.
    void gravar(shell::CachedDataset &dataset, const QList<int> &distritos) const;

private:
    QSqlDatabase m_db;
};

class TfrmLoteExame : public shell::TfrmRegistroBase {
    Q_OBJECT
public:
    explicit TfrmLoteExame(QWidget *parent = nullptr);

    ui::DataActionList *acoes;
    QLineEdit *dbeCodigo;
    QComboBox *cbxMetodo;
    QLineEdit *dbeNumero;
    QDateTimeEdit *dtpValidade;
    QLineEdit *dbeLicenca;
    QLineEdit *dbeFabricante;
    QComboBox *cbxLiberacao;
    QListWidget *clbDistrito;
    QCheckBox *chkSelecionarTudo;
    QTableView *dbgLote;
    // The search dialog hands the chosen batch back here (0: none).
    int tag = 0;

    void Novo();
    void Alterar();
    void Excluir();
    void Atualizar();
    void Gravar();
    void Cancelar();
    void Pesquisar();
    void Imprimir();
    // Leaving the validity picker: a validity before now is refused.
    bool dtpValidadeExit();

protected:
    QString captionPrefix() const override { return {}; }
    void onFirstShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loteMudou();
    bool antesDeAgora();
};

class TfrmLoteExamePesquisa : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLoteExamePesquisa(TfrmLoteExame *caller, QWidget *parent = nullptr);

    QComboBox *cbxSelecione;
    QLineEdit *edtTexto;
    QPushButton *btnLocalizar;
    QPushButton *btnOK;
    QTableView *dbgPesquisa;
    shell::CachedDataset *qryPesquisa;

    void Localizar();
    void OK();

private:
    TfrmLoteExame *m_caller;
};

inline TfrmLoteExame *frmLoteExame = nullptr;

} // namespace murva::laboratory
