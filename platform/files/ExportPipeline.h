#pragma once
// Exports that stream a statement into a file. One thread reads the rows
// forward-only on a private connection, a batch of rows at a time; builder
// threads turn each batch into the file's values (with statements of their
// own where the values need them); the caller's thread writes the batches in
// the rows' order. The server's work, the building and the writing overlap,
// and a few batches are held at each step whatever the size of the result.
// The export is a RowSource: it goes to writeDbf like any other, with its
// progress and cancel.
#include "platform/files/RowSource.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>
#include <functional>
#include <memory>
#include <thread>

namespace murva::files {

// A batch of the statement's rows and the file's values built from them.
struct ExportBatch {
    QList<QVariantList> rows;    // as read, in the statement's column order
    QList<QVariantList> values;  // the file's fields of each row, in the file's order
};

// Builds the file's values of batches. Each builder thread makes its own
// builder on that thread (StreamedExport::Builders) and gives it every batch
// it takes.
class BatchBuilder {
public:
    virtual ~BatchBuilder() = default;
    // Fills batch.values from batch.rows; `columns` are the statement's
    // lower-case column names.
    virtual void build(const QStringList &columns, ExportBatch &batch) = 0;
};

struct StreamedExport {
    // The file's fields, from the statement's columns as its driver
    // describes them (the description is known once the statement ran).
    std::function<QList<DbfField>(const QSqlRecord &columns)> fields;
    // Makes a thread's builder; `connection` is the thread's own private
    // connection when `builderConnections`, else an invalid one.
    using Builders = std::function<std::unique_ptr<BatchBuilder>(const QSqlDatabase &connection)>;
    Builders builders;
    int builderThreads = 3;
    bool builderConnections = true;
    int batchRows = 1000;
    // The column (lower-case) whose trimmed text names a row in a failure
    // message: the row being written, or the first of the batch whose
    // building failed. Empty: rows are not named.
    QString labelColumn;
};

// A statement copied column by column (the file's fields are its columns,
// as fieldsOfColumns() makes them from the declared tables): one builder,
// no connection of its own.
StreamedExport copyOfStatement(const TableFields &declared);

// Starts a thread for the pipeline. Tests install one that fails as a
// system out of threads does (throwing std::system_error); empty restores
// std::thread.
using ThreadStarter = std::function<std::thread(std::function<void()> body)>;
void setThreadStarter(ThreadStarter starter);

// The rows of `select` as the export writes them.
class StreamedRows : public RowSource {
public:
    // Starts the threads and returns: the statement runs on its own thread
    // while the caller goes on (its window turns its events while it waits,
    // see RowSource::setWaiting). Throws FileError when a thread cannot
    // start (nothing is left running then). `count` is the number of rows
    // when known, for the progress (-1 otherwise).
    StreamedRows(const QSqlDatabase &db, const QString &select, const QVariantMap &values, StreamedExport how,
                 qint64 count = -1);
    // Stops the threads, interrupting a statement still running on the
    // reading connection (a cancelled export waits for no long fetch).
    ~StreamedRows() override;
    StreamedRows(const StreamedRows &) = delete;
    StreamedRows &operator=(const StreamedRows &) = delete;

    // Known once the statement ran: waits for it, and throws db::DbError
    // when it failed.
    QList<DbfField> fields() const override;
    qint64 count() const override { return m_count; }
    // Rethrows a failure of the reading (db::DbError) or of the building.
    // The rows end when every batch the statement gave was written: a batch
    // built into no values is passed over.
    bool next() override;
    QVariant value(int column) const override { return m_batch.values.at(m_at).at(column); }

    // The row being written, or the first row of the batch whose reading
    // or building failed (see StreamedExport::labelColumn).
    QString currentLabel() const { return m_label; }

private:
    struct Shared;
    std::unique_ptr<Shared> d;
    mutable QList<DbfField> m_fields;
    mutable bool m_haveFields = false;
    qint64 m_count;
    ExportBatch m_batch;
    QStringList m_labels;
    qsizetype m_at = -1;
    QString m_label;
};

} // namespace murva::files
