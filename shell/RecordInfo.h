#pragma once
// The record-information popup ("Informações do Registro"): who inserted and
// who last changed the current row of a register, and when.
#include "shell/DataModule.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QVariant>

class QGroupBox;
class QLabel;
class QPushButton;
class QSqlRecord;

namespace murva::shell {

// The audit stamps of a row: user codes (qe701006.cdauxsan) and times.
struct RecordStamps {
    QVariant inseridoPor;
    QVariant inseridoEm;
    QVariant modificadoPor;
    QVariant modificadoEm;

    // From a row holding the columns InseridoPor, InseridoEm, ModificadoPor
    // and ModificadoEm (in any case of letters).
    static RecordStamps fromRecord(const QSqlRecord &record);
};

// The name (nmauxsan, trimmed) of the staff member with the user code,
// among the district's staff when a district is given; empty when no one
// has it. A failed read is logged and gives an empty name: it only informs.
QString nomeDoUsuario(const QSqlDatabase &db, const QVariant &codigo, const QVariant &distrito = {});

// The record information of the screens that tell it in a message box:
// "Registro inserido pelo usuário,NOME na data 31/03/2023 17:45:10" and, for
// a changed row, ". ", a line break and "Alterado pelo usuário, NOME na data
// ..."; the names read among the district's staff. Empty when neither user
// code is set.
QString textoInformacoes(const RecordStamps &stamps, const QVariant &distrito, const QSqlDatabase &db = mainDb());

class TfrmInformacoesRegistro : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInformacoesRegistro(QWidget *parent = nullptr);

    QGroupBox *grpInformacoes;
    QLabel *lblCriadoPor;      // static captions
    QLabel *lblCriadoEm;
    QLabel *lblAlteradoPor;
    QLabel *lblAlteradoEm;
    QLabel *lblInseridoPor;    // values the caller fills
    QLabel *lblInseridoEm;
    QLabel *lblModificadoPor;
    QLabel *lblModificadoEm;
    QPushButton *btnOK;

    // Fills the value labels from a row's stamps: each user's name (read
    // from qe701006; the code itself when no staff row holds it) with its
    // date and time. A pair whose user code is empty stays hidden.
    void preencher(const RecordStamps &stamps, const QSqlDatabase &db = mainDb());
};

// Creates the popup, fills it from the stamps and shows it modally.
void mostrarInformacoesRegistro(const RecordStamps &stamps, QWidget *parent = nullptr,
                                const QSqlDatabase &db = mainDb());

} // namespace murva::shell

inline murva::shell::TfrmInformacoesRegistro *frmInformacoesRegistro = nullptr;
