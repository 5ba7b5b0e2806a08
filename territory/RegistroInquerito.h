#pragma once
// The frame of the registers of the current canine survey (human-case foci,
// census tracts, sampling units): their tool bar, the page of fields and the
// page "Geral" with the grid, the survey's list of the user's district, and
// the notes memo that holds at most 400 characters.
#include "territory/Registros.h"

class QPlainTextEdit;
class QTableView;

namespace murva::territory {

class TfrmRegistroInquerito : public shell::TfrmRegistroBase {
    Q_OBJECT
public:
    TfrmRegistroInquerito(shell::CachedDataset *dataset, QWidget *parent = nullptr);

    QAction *actNovo, *actAlterar, *actDeletar, *actAtualizar, *actGravar, *actCancelar, *actFechar;
    QWidget *tabGeral;
    QTableView *dbgGeral;

    virtual void Novo();
    virtual void Alterar();
    virtual void Atualizar();
    virtual void Cancelar();
    virtual void Gravar() = 0;
    virtual void Deletar() = 0;

protected:
    // The statement of the list, and the same that returns no row.
    virtual QString sqlLista(QVariantMap *binds) const = 0;
    virtual QString sqlVazio() const = 0;
    // The field that takes the focus on "&Novo".
    virtual QWidget *primeiroCampo() const = 0;
    void onFirstShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Bounds a notes memo to 400 characters with the register's message.
    void limitarMemo(QPlainTextEdit *memo);
    // The survey and the district of the user, as numbers.
    static QVariant inquerito();
    static QVariant distritoUsuario();

private:
    QList<QPlainTextEdit *> m_memos;
};

} // namespace murva::territory
