#include "platform/files/DbfWriter.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <charconv>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <shapefil.h>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace murva::files {

QString withDbfExtension(const QString &typedName)
{
    if (typedName.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
        return typedName;
    return typedName + QStringLiteral(".dbf");
}

namespace {

constexpr int kNameLength = 10;

QString plainFieldName(const QString &column)
{
    // Accented letters lose their accent; whatever else a dBase name cannot
    // hold becomes "_".
    const QString decomposed = column.normalized(QString::NormalizationForm_D);
    QString name;
    for (QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const bool plain = (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
        name.append(plain ? c : QLatin1Char('_'));
    }
    return name.isEmpty() ? QStringLiteral("CAMPO") : name;
}

} // namespace

QStringList dbfFieldNames(const QStringList &columns)
{
    QStringList names;
    QSet<QString> used;
    for (const QString &column : columns) {
        const QString plain = plainFieldName(column);
        QString name = plain.left(kNameLength);
        for (int n = 1; used.contains(name.toUpper()); ++n) {
            const QString suffix = QString::number(n);
            name = plain.left(kNameLength - suffix.size()) + suffix;
        }
        used.insert(name.toUpper());
        names.append(name);
    }
    return names;
}

namespace {

void checkField(const DbfField &f)
{
    bool ok = false;
    switch (f.type) {
    case 'C':
        ok = f.width >= 1 && f.width <= 254 && f.decimals == 0;
        break;
    case 'N':
    case 'F':
        ok = f.width >= 1 && f.width <= 20 && f.decimals >= 0
            && (f.decimals == 0 || f.decimals <= f.width - 2);
        break;
    case 'D':
        ok = f.width == 8 && f.decimals == 0;
        break;
    case 'L':
        ok = f.width == 1 && f.decimals == 0;
        break;
    default:
        break;
    }
    if (!ok)
        throw FileError(QStringLiteral("Campo %1 inválido: tipo %2, tamanho %3, decimais %4.")
                            .arg(f.name, QString(QLatin1Char(f.type)))
                            .arg(f.width)
                            .arg(f.decimals));
}

QString valueError(const DbfField &f, const QVariant &value)
{
    return QStringLiteral("O valor \"%1\" não cabe no campo %2 (%3 %4,%5).")
        .arg(value.toString(), f.name, QString(QLatin1Char(f.type)))
        .arg(f.width)
        .arg(f.decimals);
}

bool isIntegral(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong: case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Appends a number right-aligned in a field of `width`, blanks before it.
void appendPadded(QByteArray &out, const char *digits, qsizetype size, int width)
{
    out.append(qsizetype(width) - size, ' ');
    out.append(digits, size);
}

void appendDate(QByteArray &out, QDate date)
{
    char buf[8];
    int y, m, d;
    date.getDate(&y, &m, &d);
    for (int i = 3; i >= 0; --i, y /= 10)
        buf[i] = char('0' + y % 10);
    buf[4] = char('0' + m / 10);
    buf[5] = char('0' + m % 10);
    buf[6] = char('0' + d / 10);
    buf[7] = char('0' + d % 10);
    out.append(buf, 8);
}

// The bytes of one value as the field stores them, into `out` (emptied
// first; left empty for null: the record starts out blank). A big export
// writes millions of values, so the common kinds are converted without a
// temporary string.
void fieldBytes(const DbfField &f, const QVariant &value, QByteArray &out)
{
    out.resize(0);
    if (value.isNull())
        return;
    switch (f.type) {
    case 'C':
        appendExportBytes(value, out, f.width);
        return;
    case 'N':
    case 'F': {
        if (isIntegral(value) && f.decimals == 0) {
            char buf[24];
            const auto r = std::to_chars(buf, buf + sizeof buf, value.toLongLong());
            const qsizetype size = qsizetype(r.ptr - buf);
            if (size > f.width)
                throw FileError(valueError(f, value));
            appendPadded(out, buf, size, f.width);
            return;
        }
        bool ok = true;
        double d = 0;
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            if (text.isEmpty())
                return;
            d = text.toDouble(&ok);
            if (!ok)
                d = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        } else {
            d = value.toDouble(&ok);
        }
        if (!ok)
            throw FileError(valueError(f, value));
        const QByteArray digits = QByteArray::number(d, 'f', f.decimals);
        if (digits.size() > f.width)
            throw FileError(valueError(f, value));
        appendPadded(out, digits.constData(), digits.size(), f.width);
        return;
    }
    case 'D': {
        QDate date;
        switch (value.typeId()) {
        case QMetaType::QDate: date = value.toDate(); break;
        case QMetaType::QDateTime: date = value.toDateTime().date(); break;
        default: {
            const QString text = value.toString().trimmed();
            if (text.isEmpty())
                return;
            date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
            if (!date.isValid())
                date = QDate::fromString(text.left(10), QStringLiteral("dd/MM/yyyy"));
        }
        }
        if (!date.isValid() || date.year() < 1 || date.year() > 9999)
            throw FileError(valueError(f, value));
        appendDate(out, date);
        return;
    }
    case 'L':
        if (value.typeId() == QMetaType::QString) {
            // Flags kept as text: "S"/"N", "T"/"F", "1"/"0".
            const QString text = value.toString().trimmed().toUpper();
            if (text.isEmpty())
                return;
            if (QStringLiteral("STY1").contains(text[0])) {
                out.append('T');
                return;
            }
            if (QStringLiteral("NF0").contains(text[0])) {
                out.append('F');
                return;
            }
            throw FileError(valueError(f, value));
        }
        out.append(value.toBool() ? 'T' : 'F');
        return;
    }
}

// shapelib seeks before every record it writes, which with plain stdio costs
// three system calls a record. These hooks keep the position themselves and
// gather consecutive writes into one buffer, so that a big export goes to
// the disk in large blocks; any failed write or close is remembered. The
// blocks are written by a thread of the file's own while the next ones are
// filled (the system's writing of a big export costs as much as its
// formatting); a read, a seek to the end or the close waits for them.
struct BufferedFile {
    FILE *fp = nullptr;
    bool *failed = nullptr;
    QByteArray pending;
    SAOffset pendingAt = 0;
    SAOffset pos = 0;

    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::pair<SAOffset, QByteArray>> queue;  // blocks not yet written
    std::vector<QByteArray> spare;                       // written blocks, their memory kept
    bool writing = false;
    bool closing = false;
    bool writeFailed = false;
    std::thread writer;

    void writeBehind()
    {
        std::unique_lock l(lock);
        for (;;) {
            changed.wait(l, [this] { return closing || !queue.empty(); });
            if (queue.empty())
                return;
            auto block = std::move(queue.front());
            queue.pop_front();
            writing = true;
            l.unlock();
            const bool ok = std::fseek(fp, long(block.first), SEEK_SET) == 0
                && std::fwrite(block.second.constData(), 1, size_t(block.second.size()), fp)
                    == size_t(block.second.size());
            block.second.resize(0);
            l.lock();
            writing = false;
            writeFailed = writeFailed || !ok;
            spare.push_back(std::move(block.second));
            changed.notify_all();
        }
    }

    // Every block handed over is on its way to the disk.
    void drain()
    {
        std::unique_lock l(lock);
        changed.wait(l, [this] { return queue.empty() && !writing; });
    }
};

// The failure flag of the table being created; shapelib opens its file only
// while it creates the table, and each open file keeps the flag it was given
// (a progress callback may run another export in between).
thread_local bool *t_createFailed = nullptr;

constexpr qsizetype kBlock = 1 << 20;

void flushPending(BufferedFile *f)
{
    if (f->pending.isEmpty())
        return;
    std::unique_lock l(f->lock);
    // A few blocks ahead at most.
    f->changed.wait(l, [f] { return f->queue.size() < 4; });
    f->queue.emplace_back(f->pendingAt, std::move(f->pending));
    if (!f->spare.empty()) {
        f->pending = std::move(f->spare.back());
        f->spare.pop_back();
    } else {
        f->pending = QByteArray();
        f->pending.reserve(kBlock + 4096);
    }
    l.unlock();
    f->changed.notify_all();
}

BufferedFile *asFile(SAFile file)
{
    return reinterpret_cast<BufferedFile *>(file);
}

SAFile bufferedOpen(const char *name, const char *access)
{
    if (!t_createFailed)
        return nullptr;
    FILE *fp = std::fopen(name, access);
    if (!fp)
        return nullptr;
    auto *f = new BufferedFile;
    f->fp = fp;
    f->failed = t_createFailed;
    f->pending.reserve(kBlock + 4096);
    f->writer = std::thread([f] { f->writeBehind(); });
    return reinterpret_cast<SAFile>(f);
}

SAOffset bufferedWrite(void *p, SAOffset size, SAOffset count, SAFile file)
{
    BufferedFile *f = asFile(file);
    // A write that starts inside or right after the buffer joins it (shapelib
    // writes the end-of-file mark after each record, then the next record
    // over it).
    if (f->pending.isEmpty()) {
        f->pendingAt = f->pos;
    } else if (f->pos < f->pendingAt || f->pos > f->pendingAt + SAOffset(f->pending.size())) {
        flushPending(f);
        f->pendingAt = f->pos;
    }
    const qsizetype at = qsizetype(f->pos - f->pendingAt);
    const qsizetype bytes = qsizetype(size * count);
    if (at + bytes > f->pending.size())
        f->pending.resize(at + bytes);
    std::memcpy(f->pending.data() + at, p, size_t(bytes));
    f->pos += size * count;
    if (f->pending.size() >= kBlock)
        flushPending(f);
    return count;
}

SAOffset bufferedRead(void *p, SAOffset size, SAOffset count, SAFile file)
{
    BufferedFile *f = asFile(file);
    flushPending(f);
    f->drain();
    if (std::fseek(f->fp, long(f->pos), SEEK_SET) != 0)
        return 0;
    const size_t n = std::fread(p, size, count, f->fp);
    f->pos += n * size;
    return n;
}

SAOffset bufferedSeek(SAFile file, SAOffset offset, int whence)
{
    BufferedFile *f = asFile(file);
    if (whence == SEEK_SET) {
        f->pos = offset;
    } else if (whence == SEEK_CUR) {
        f->pos += offset;
    } else {
        flushPending(f);
        f->drain();
        if (std::fseek(f->fp, 0, SEEK_END) != 0)
            return SAOffset(-1);
        f->pos = SAOffset(std::ftell(f->fp)) + offset;
    }
    return 0;
}

SAOffset bufferedTell(SAFile file)
{
    return asFile(file)->pos;
}

int bufferedFlush(SAFile file)
{
    BufferedFile *f = asFile(file);
    flushPending(f);
    f->drain();
    return std::fflush(f->fp);
}

int bufferedClose(SAFile file)
{
    BufferedFile *f = asFile(file);
    flushPending(f);
    {
        std::lock_guard l(f->lock);
        f->closing = true;
    }
    f->changed.notify_all();
    f->writer.join();  // writes what is left first
    const int rc = std::fclose(f->fp);
    if (rc != 0 || f->writeFailed)
        *f->failed = true;
    delete f;
    return rc;
}

// Every failure that matters shows in a return value, a flag or the size.
void quietError(const char *) {}

SAHooks bufferedHooks()
{
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = bufferedOpen;
    hooks.FRead = bufferedRead;
    hooks.FWrite = bufferedWrite;
    hooks.FSeek = bufferedSeek;
    hooks.FTell = bufferedTell;
    hooks.FFlush = bufferedFlush;
    hooks.FClose = bufferedClose;
    hooks.Error = quietError;
    return hooks;
}

// The temporary tables of exports ("." hides them from the user's folder).
const char *const kTemporaryPattern = ".murva-??????.dbf";
// A temporary untouched this long and held by no export was left by an
// export that was killed half-way.
constexpr qint64 kStaleSeconds = 120;

// Whether a running export holds the temporary table: each export keeps an
// exclusive lock on its own while it writes it, and the lock goes with the
// process however it ends. Where no such lock exists the age alone tells.
bool heldByAnExport(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
#else
    Q_UNUSED(path);
    return false;
#endif
}

// Removes the temporaries that exports killed half-way left in the folder.
void sweepStaleTemporaries(const QDir &folder)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-kStaleSeconds);
    const QFileInfoList found = folder.entryInfoList({QString::fromLatin1(kTemporaryPattern)},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : found)
        if (file.lastModified() < before && !heldByAnExport(file.filePath()))
            QFile::remove(file.filePath());
}

// Closes the table and removes the temporary file unless it was handed over;
// holds the temporary's lock meanwhile.
struct TempTable {
    QString path;
    DBFHandle handle = nullptr;
    bool keep = false;
    int lock = -1;
    void hold()
    {
#ifdef Q_OS_UNIX
        lock = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (lock >= 0)
            ::flock(lock, LOCK_EX | LOCK_NB);
#endif
    }
    ~TempTable()
    {
        if (handle)
            DBFClose(handle);
        if (!keep && !path.isEmpty())
            QFile::remove(path);
#ifdef Q_OS_UNIX
        if (lock >= 0)
            ::close(lock);
#endif
    }
};

} // namespace

qint64 writeDbf(const QString &path, RowSource &rows, const DbfProgress &progress)
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        throw FileError(QStringLiteral("A pasta %1 não existe.").arg(QDir::toNativeSeparators(target.absolutePath())));

    QList<DbfField> fields = rows.fields();
    if (fields.isEmpty())
        throw FileError(QStringLiteral("Não há colunas para exportar."));
    QStringList columns;
    for (const DbfField &f : fields)
        columns.append(f.name);
    const QStringList names = dbfFieldNames(columns);
    for (int i = 0; i < fields.size(); ++i) {
        fields[i].name = names[i];
        checkField(fields[i]);
    }

    sweepStaleTemporaries(target.absoluteDir());
    bool writeFailed = false; // outlives temp, whose file may still be written to
    TempTable temp;
    {
        // shapelib names the file itself from the base name plus ".dbf", so
        // the temporary name must already end in ".dbf".
        QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.murva-XXXXXX.dbf"));
        reserve.setAutoRemove(false);
        if (!reserve.open())
            throw FileError(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                                .arg(QDir::toNativeSeparators(path), reserve.errorString()));
        temp.path = reserve.fileName();
        temp.hold();
        // A temporary file is private to its owner; the export is not.
        reserve.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                               | QFile::ReadGroup | QFile::ReadOther);
    }
    // LDID 87 marks the table as Windows ANSI (code page 1252) in its header.
    SAHooks hooks = bufferedHooks();
    t_createFailed = &writeFailed;
    temp.handle = DBFCreateLL(QFile::encodeName(temp.path).constData(), "LDID/87", &hooks);
    t_createFailed = nullptr;
    if (!temp.handle)
        throw FileError(QStringLiteral("Não foi possível criar o arquivo %1.").arg(QDir::toNativeSeparators(path)));
    for (const DbfField &f : fields) {
        if (DBFAddNativeFieldType(temp.handle, toWindows1252(f.name).constData(), f.type, f.width, f.decimals) < 0)
            throw FileError(QStringLiteral("Não foi possível criar o campo %1.").arg(f.name));
    }
    const QDate today = QDate::currentDate();
    DBFSetLastModifiedDate(temp.handle, today.year() - 1900, today.month(), today.day());

    const qint64 total = rows.count();
    if (progress)
        progress(0, total);
    qint64 row = 0;
    QByteArray bytes; // one buffer for every value
    bytes.reserve(256);
    // Each record is put together here and handed over whole: a value
    // stands left in its field, blanks after it, cut to the width and ending
    // at a NUL, as the table's own attribute writer stores it.
    const int recordLength = temp.handle->nRecordLength;
    QByteArray record(recordLength, ' ');
    while (rows.next()) {
        if (row >= std::numeric_limits<int>::max())
            throw FileError(QStringLiteral("Linhas demais para um arquivo dBase."));
        char *at = record.data();
        std::memset(at, ' ', size_t(recordLength));  // the first byte: not deleted
        for (int i = 0; i < fields.size(); ++i) {
            fieldBytes(fields[i], rows.value(i), bytes);
            const size_t size = qstrnlen(bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), fields[i].width)));
            std::memcpy(at + temp.handle->panFieldOffset[i], bytes.constData(), size);
        }
        if (!DBFWriteTuple(temp.handle, int(row), at))
            throw FileError(QStringLiteral("Erro de gravação no arquivo %1.").arg(QDir::toNativeSeparators(path)));
        ++row;
        if (progress && row % 1000 == 0)
            progress(row, total);
    }

    // shapelib does not report a failed write when it closes the table: the
    // hooks remember one, and the size of what reached the disk is checked.
    const qint64 expected = qint64(temp.handle->nHeaderLength) + row * temp.handle->nRecordLength + 1;
    DBFClose(temp.handle);
    temp.handle = nullptr;
    if (writeFailed || QFileInfo(temp.path).size() != expected)
        throw FileError(QStringLiteral("Erro de gravação no arquivo %1.").arg(QDir::toNativeSeparators(path)));

    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(temp.path).toStdString()),
                            std::filesystem::path(QFile::encodeName(target.absoluteFilePath()).toStdString()), ec);
    if (ec)
        throw FileError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                            .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(ec.message())));
    temp.keep = true;
    if (progress)
        progress(row, total);
    return row;
}

} // namespace murva::files
