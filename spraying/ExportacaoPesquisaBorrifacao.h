#pragma once
#include "platform/files/DbfWriter.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

namespace murva::spraying {

// The dBase table that the spraying search exports: 43 text columns, in the
// order and widths the outside tools read. Five names longer than a dBase
// name holds are cut by the writer and stay empty.
QList<files::DbfField> colunasExportacaoBorrifacao();

// Writes every row of the search's statement (read forward-only on a
// connection of its own, as it is written) to the file the user typed
// (".dbf" added only when missing), each column from the result column of
// the same meaning, as its export text cut to the width. The table takes
// the place of an earlier file only when complete: a failure (FileError,
// db::DbError) leaves that file as it was. Returns the number of rows.
// `linhas` gives the progress its total when known. `cancelado`, asked
// before each row, stops the export with files::ExportCancelled and leaves
// no file.
qint64 exportarPesquisaBorrifacao(const QSqlDatabase &db, const QString &select, const QVariantMap &valores,
                                  const QString &arquivo, const files::DbfProgress &progresso = {},
                                  qint64 linhas = -1, std::function<bool()> cancelado = {});

// The success message after the export: the folder as chosen and the name
// as typed, joined by one "/" whether or not the folder ends with one.
QString mensagemExportacaoConcluida(const QString &pasta, const QString &nome);

// The data dictionary shown after an export, line by line.
QStringList dicionarioBorrifacao();

// The window that shows it beside the search; it frees itself when closed.
class TfrmDicioarioBorrifacao : public QWidget {
    Q_OBJECT
public:
    explicit TfrmDicioarioBorrifacao(QWidget *parent = nullptr);
    QPlainTextEdit *memPrincipal = nullptr;
};

} // namespace murva::spraying

inline QPointer<murva::spraying::TfrmDicioarioBorrifacao> frmDicioarioBorrifacao;
