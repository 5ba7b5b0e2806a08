#pragma once
// The production table export of the larval module: one table of the
// module (whole, or the current survey's or treatment's rows, optionally of
// one district) copied into a dBase file of the export folder.
#include "platform/files/DbfWriter.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <stdexcept>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace murva::entomology {

// What an export-table code exports.
struct TabelaExportacao {
    int code = 0;
    QString label;       // shown in the failure message
    QString table;       // the source table, whose declared columns make the file's fields
    bool wholeTable = false; // 1, 7, 10, 20: no district choice
    // The dBase file for the module (code 9 gives PQQUACON.DBF only for module 1).
    QString file(int module) const;
};

// The code's entry; nullptr for a code outside the table.
const TabelaExportacao *tabelaExportacao(int code);

// The statement of an export, with its values bound.
struct ExportStatement {
    QString sql;
    QVariantMap values;
};

// A failure of an export: the message written into the error file.
class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The statement of a code for the module, the current survey and treatment
// (work-context texts) and the district (0: all districts). A code that
// needs the current survey or treatment fails when that number is empty or
// not a number; the joined form takes the detail rows of the district's
// bulletins for 3, 4, 5, 12 and 13.
ExportStatement exportStatement(int code, int module, const QString &survey, const QString &treatment, int district);

// Runs the export into `folder` (created when missing): the file holds the
// statement's columns in order, with the source table's declared fields, and
// replaces a file of the same name only once complete. Returns the file's
// path; throws ExportError.
QString exportaTabela(const QSqlDatabase &db, int code, int module, const QString &survey,
                      const QString &treatment, int district, const QString &folder,
                      const files::DbfProgress &progress = {}, std::function<bool()> cancelled = {});

// Rewrites "ERRO_EXPORT.txt" of the folder with one line: the message and CR LF.
void gravaErroExportacao(const QString &folder, const QString &message);

// The export screen, opened by the export items with gNumTabelaExportacao set.
class TfrmExpTab : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExpTab(QWidget *parent = nullptr, QSqlDatabase db = {});

    QGroupBox *grbPesq;
    QLineEdit *edtNridepes;
    QLineEdit *edtDsidepes;
    QComboBox *cbxDsidedis;
    QLineEdit *edtTabela;
    QPushButton *bitAtualizar;
    QPushButton *bitCancelar;

    // Fills the screen from the work context; the constructor runs it.
    void FormShow();
    void bitAtualizarClick();

    // The folder written to (the data folder's export folder by default).
    void setFolder(const QString &folder) { m_folder = folder; }

private:
    QSqlDatabase m_db;
    QString m_folder;
    QString m_label;
    QString m_file;
};

void abrirExpTab(QWidget *parent = nullptr);

} // namespace murva::entomology

inline murva::entomology::TfrmExpTab *frmExpTab = nullptr;
