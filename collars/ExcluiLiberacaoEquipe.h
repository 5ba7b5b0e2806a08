#pragma once
// "Desfazer liberação  de coleiras.": the live releases of a team, newest
// first; undoing one gives its collars back to the district's stock.
#include <QDialog>
#include <QSqlDatabase>
#include <QString>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace murva::collars {

class TfrmExcluiLiberacaoEquipe : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExcluiLiberacaoEquipe(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmExcluiLiberacaoEquipe() override;

    QLineEdit *mkeCodACE;
    QLineEdit *mkeDescriaoACE;
    QTableWidget *dbgPrincipal; // the key in the last, hidden column
    QPushButton *BitBtn2;       // "Desfazer liberação"
    QPushButton *BitBtn1;       // "&Sair"
    QPushButton *bmpLocalizar;

    void FormShow();
    // Leaving the code: the team's name (or none) and its releases.
    void mkeCodACEExit();
    void listar();
    void DesfazerLiberacaoClick();
    void LocalizarClick();

private:
    QSqlDatabase m_db;
    QString m_listado; // the code whose releases the list shows
};

} // namespace murva::collars

inline murva::collars::TfrmExcluiLiberacaoEquipe *frmExcluiLiberacaoEquipe = nullptr;
