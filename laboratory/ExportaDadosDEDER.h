#pragma once
// "Exportação de dados DEDER": the samples the laboratory coded in one month
// of a canine survey, written to a dBase table, either those whose result is
// confirmed or those still waiting for confirmation.
#include "platform/files/DbfWriter.h"

#include <QDialog>
#include <QSqlDatabase>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace murva::laboratory {

struct ExportaDeder {
    // The month as typed ("3", "03" ... "12"), or nothing when the text is
    // not a whole number. A number that names no month selects no code.
    static std::optional<int> mes(const QString &typed);
    // The statement of the export, in the file's column order; bound by
    // :inca and :mes.
    static QString sql(const QSqlDatabase &db, bool confirmadas);
    // Writes the rows into a new dBase table at `path` (".dbf" added when
    // missing) as they are read and returns how many; throws
    // files::FileError or db::DbError. `cancelado`, asked before each row,
    // stops it with files::ExportCancelled, and no file is left.
    static qint64 exportar(const QSqlDatabase &db, int numinca, int mes, bool confirmadas, const QString &path,
                           const files::DbfProgress &progress = {}, std::function<bool()> cancelado = {});
};

class TfrmExportaDadosDEDER : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExportaDadosDEDER(QWidget *parent = nullptr);

    QComboBox *dblInquerito; // "Inquerito canino:"
    QLineEdit *mkeMes;       // "Mês:"
    QPushButton *btnComConfirmacao;
    QPushButton *btnSemConfirmacao;
    QPushButton *btnSair;

    // One export button: month check, save dialog, the file.
    void exportar(bool confirmadas);

private:
    void abreInqueritos();
};

inline TfrmExportaDadosDEDER *frmExportaDadosDEDER = nullptr;

} // namespace murva::laboratory
