#pragma once
// The vaccines given to the staff (table Vacina): menu command 008. The
// course register shares its frame.
#include "shell/Register.h"

class QTableView;

namespace murva::shell {

// A register with a tab "Principal" of edits and a tab of all rows in a
// grid, saved with the server's clock in its stamps and no confirmation.
class TfrmCadastroGrade : public TfrmRegistroBase {
    Q_OBJECT
public:
    struct Settings {
        QString selectAll;
        QString deleteSql;       // with :codigo
        QString cancelCaption;   // "&Cancel" or "&Cancelar"
        QString principalTab;    // "&Principal"
        QString gridTab;         // "Geral" or "&Geral"
        QString nameColumn;      // focused on new
    };
    TfrmCadastroGrade(CachedDataset *dataset, Settings settings, QWidget *parent = nullptr);

    QWidget *tabGeral;
    QTableView *dbgGeral;
    QAction *actNovo;
    QAction *actAlterar;
    QAction *actExcluir;
    QAction *actGravar;
    QAction *actCancelar;
    QAction *actAtualizar;
    QAction *actFechar;

    void Novo();
    void Alterar();
    void Excluir();
    void Gravar();
    void Atualizar();

protected:
    // Whether the current row may be deleted (a message when not).
    virtual bool podeExcluir() { return true; }
    void onFirstShow() override;

    Settings m_settings;
};

class TfrmVacina : public TfrmCadastroGrade {
    Q_OBJECT
public:
    explicit TfrmVacina(QWidget *parent = nullptr);

    QLineEdit *edtCodVacina;
    QLineEdit *edtNome;
    QLineEdit *edtDescricao;

protected:
    QString captionPrefix() const override { return QStringLiteral("Cadastro de vacina - Usuário : "); }
    void keyPressEvent(QKeyEvent *event) override;
};

void abrirVacina(QWidget *parent = nullptr);

} // namespace murva::shell

inline murva::shell::TfrmVacina *frmVacina = nullptr;
