#pragma once
// "Seleção de Relatório": the laboratory results of one protocol's samples
// in the laboratory's scratch workbook. No visible command opens it; the
// main form's action `actSelRelLab` does.
#include <QDateTime>
#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace murva::files {
class Workbook;
}

namespace murva::laboratory {

// The rows of a protocol number in every survey, each sample once (a
// bulletin and its samples meet on the survey too), written from row 3 on
// under the date in row 2, column 7. Returns the rows written.
int planilhaProtocolo(QSqlDatabase db, int numproto, files::Workbook &book, const QDateTime &agora);

class TfrmSelRelLab : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelRelLab(QWidget *parent = nullptr);

    QLineEdit *edtProtocolo;
    QLineEdit *edtBoletim;
    QComboBox *dbcDistrito;
    QPushButton *btnOK;
    QPushButton *btnFechar;

    // Where the scratch workbook goes (the temporary folder; tests set it).
    QString pastaTemporaria;

    void imprimir();
};

inline TfrmSelRelLab *frmSelRelLab = nullptr;

} // namespace murva::laboratory
