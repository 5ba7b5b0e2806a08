/*
 * Declares the window that maintains the incident types, built on the audited record form, and the
 * function that runs it modally.
 */
#pragma once
// "Intercorrência": the incident types a spraying bulletin records.
#include "spraying/RegistroAuditado.h"

class QComboBox;
class QLineEdit;
class QTableView;

namespace murva::spraying {

class TfrmIntercorrencia : public TfrmRegistroAuditado {
    Q_OBJECT
public:
    explicit TfrmIntercorrencia(QWidget *parent = nullptr);

    QLineEdit *dbeCodigo;
    QLineEdit *dbeNome;
    QLineEdit *dbeDescricao;
    QComboBox *dbcStatus;
    QTableView *dbgIntercorrencia;

    void Novo();
    void Excluir();
    void Gravar();

protected:
    void onFirstShow() override;
};

void abrirIntercorrencia(QWidget *parent);

} // namespace murva::spraying

// Set by abrirIntercorrencia while its window is open and null again afterwards.
inline murva::spraying::TfrmIntercorrencia *frmIntercorrencia = nullptr;
