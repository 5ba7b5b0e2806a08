#pragma once
// "Ajuste": adds whole quantities, possibly negative, to a team's balance,
// with a justification. A negative adjustment lets a supervisor zero a team
// whose collars are neither lost nor returned; no balance goes below zero.
#include <QDialog>
#include <QSqlDatabase>
#include <QString>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The team to adjust, written by the loss and return form before it shows
// the adjustment form.
inline QString gCdauxsanAjuste;

namespace murva::collars {

class TfrmColeira_Ajuste : public QDialog {
    Q_OBJECT
public:
    explicit TfrmColeira_Ajuste(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmColeira_Ajuste() override;

    QLineEdit *edtPequena;
    QLineEdit *edtMedia;
    QLineEdit *edtGrande;
    QPlainTextEdit *memPrincipal;
    QDateEdit *dtpDataAjuste;
    QPushButton *bmpAjustar;
    QPushButton *bmpCancelar;

    void FormShow();
    void AjustarClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QSqlDatabase m_db;
    bool m_shown = false;
};

} // namespace murva::collars

inline murva::collars::TfrmColeira_Ajuste *frmColeira_Ajuste = nullptr;
