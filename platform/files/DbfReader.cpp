/*
 * Reads a table in two stages: readDbfLayout first checks the declared sizes, then shapelib opens
 * the same file and hands over raw records, which decode() turns into values. The path reaches
 * shapelib's open hook through a thread-local variable, which has to be set before the open call.
 * Failures leave readDbf as FileError, while a cell that cannot be understood as its number, date
 * or logical type becomes null.
 */
#include "platform/files/DbfReader.h"
#include "platform/files/DbfHeader.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <shapefil.h>

namespace murva::files {

int DbfTable::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant DbfTable::value(int row, const QString &field) const
{
    // An unknown field gives null, as does an index past the end of the row; the row number itself
    // must be in range.
    const int i = fieldIndex(field);
    return i < 0 ? QVariant() : rows.at(row).value(i);
}

namespace {

// shapelib derives the file to open from the base name plus ".dbf" or ".DBF"
// and looks for a ".cpg" beside it; a table named "Saida.Dbf" would not be
// found. The open hook gives it the exact path instead, and no code page file
// (the tables are Windows-1252 whatever they say).
thread_local QByteArray t_openPath;

// The name passed in serves only to tell the table from other files: ".dbf" in lower case opens
// the stored path, anything else gets null. The stream must come from fopen because the remaining
// hooks are shapelib's defaults, which work on stdio streams.
SAFile openExactPath(const char *name, const char *access)
{
    const size_t n = std::strlen(name);
    if (n >= 4 && std::strcmp(name + n - 4, ".dbf") == 0)
        return reinterpret_cast<SAFile>(std::fopen(t_openPath.constData(), access));
    return nullptr;
}

void quietError(const char *) {}

QVariant decode(const DbfField &f, const char *raw)
{
    // Fields lie side by side in the record with no terminator, so exactly `width` bytes are
    // taken.
    QByteArray bytes(raw, f.width);
    while (!bytes.isEmpty() && (bytes.back() == ' ' || bytes.back() == '\0'))
        bytes.chop(1);
    if (f.type == 'C')
        return bytes.isEmpty() ? QVariant() : QVariant(fromWindows1252(bytes));
    const QByteArray text = bytes.trimmed();
    if (text.isEmpty())
        return {};
    switch (f.type) {
    case 'N':
    case 'F': {
        // A number field full of asterisks is dBase's sign for a value too wide to store, so there
        // is no number to return.
        if (text.count('*') == text.size())
            return {};
        bool ok = false;
        // Whole numbers stay exact as qlonglong. Text that does not parse as one, such as 20
        // digits beyond its range or "12.5" in a field declared without decimals, falls through to
        // double.
        if (f.decimals == 0) {
            const qlonglong n = text.toLongLong(&ok);
            if (ok)
                return n;
        }
        const double d = text.toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case 'D': {
        const QDate date = QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyyMMdd"));
        return date.isValid() ? QVariant(date) : QVariant();
    }
    // Takes T, Y and S (sim) for true, F and N for false; any other mark, such as "?", is null.
    case 'L':
        if (QByteArray("TtYySs").contains(text[0]))
            return true;
        if (QByteArray("FfNn").contains(text[0]))
            return false;
        return {};
    default:
        return fromWindows1252(bytes);
    }
}

} // namespace

DbfTable readDbf(const QString &path)
{
    if (!QFile::exists(path))
        throw FileError(QStringLiteral("Arquivo %1 não encontrado.").arg(QDir::toNativeSeparators(path)));
    {
        // The header's counts are checked against the file before shapelib
        // reads or allocates anything by them.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw FileError(QStringLiteral("O arquivo %1 não é uma tabela dBase.").arg(QDir::toNativeSeparators(path)));
        // Reads as much as a 16-bit header length can declare, so a header longer than `head`
        // means the file itself is cut short.
        const QByteArray head = file.read(kDbfMaxHeader);
        DbfLayout layout;
        const QString damage = readDbfLayout(head, file.size(), layout);
        if (!damage.isEmpty())
            throw FileError(QStringLiteral("O arquivo %1 não é uma tabela dBase válida: %2.")
                                .arg(QDir::toNativeSeparators(path), damage));
        // Level 7 keeps 48-byte field descriptors that shapelib would misread.
        if (layout.level7)
            throw FileError(QStringLiteral("O arquivo %1 é uma tabela dBase de nível 7.").arg(QDir::toNativeSeparators(path)));
    }
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = openExactPath;
    hooks.Error = quietError;
    // The hook receives no context of its own, so the path goes by way of this variable; being per
    // thread, it lets reads on different threads run without mixing their paths.
    t_openPath = QFile::encodeName(path);
    DBFHandle h = DBFOpenLL("table.dbf", "rb", &hooks);
    if (!h)
        throw FileError(QStringLiteral("O arquivo %1 não é uma tabela dBase.").arg(QDir::toNativeSeparators(path)));
    // Closes the handle on each way out from here, including the throw on a failed record read.
    struct Closer {
        DBFHandle h;
        ~Closer() { DBFClose(h); }
    } closer{h};

    DbfTable table;
    const int fieldCount = DBFGetFieldCount(h);
    for (int i = 0; i < fieldCount; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        DBFGetFieldInfo(h, i, name, &width, &decimals);
        // Keeps the type letter from the file, which decode() switches on; shapelib's own type
        // codes are not used.
        table.fields.append({fromWindows1252(name), DBFGetNativeFieldType(h, i), width, decimals});
    }
    const int recordCount = DBFGetRecordCount(h);
    table.rows.reserve(recordCount);
    for (int r = 0; r < recordCount; ++r) {
        // The pointer leads into shapelib's own buffer, which a later read may overwrite, so the
        // values are copied out before the next turn.
        const char *record = DBFReadTuple(h, r);
        if (!record)
            throw FileError(QStringLiteral("Erro de leitura no arquivo %1.").arg(QDir::toNativeSeparators(path)));
        // The first byte is the deletion flag. Skipped records leave no gap, so an index in `rows`
        // can be lower than the record number in the file.
        if (record[0] == '*')
            continue;
        QVariantList row;
        row.reserve(fieldCount);
        // panFieldOffset counts from the start of the record, flag included, so it is added to
        // `record` as it is.
        for (int i = 0; i < fieldCount; ++i)
            row.append(decode(table.fields[i], record + h->panFieldOffset[i]));
        table.rows.append(std::move(row));
    }
    return table;
}

} // namespace murva::files
