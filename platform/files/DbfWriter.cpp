#include "platform/files/DbfWriter.h"
#include "platform/files/WriteBehind.h"
#include "platform/system/ErrorLog.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <shapefil.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Puts a number right-aligned in a field of `width` (blanks before it, as
// the record starts out); false when it does not fit.
bool putPadded(char *out, const char *digits, qsizetype size, int width)
{
    if (size > width)
        return false;
    std::memcpy(out + (width - size), digits, size_t(size));
    return true;
}

void putDate(char *buf, QDate date)
{
    // Rows in a row mostly share their day: the calendar is reckoned once
    // for each day met.
    thread_local qint64 lastDay = std::numeric_limits<qint64>::min();
    thread_local char lastText[8];
    if (date.toJulianDay() != lastDay) {
        int y, m, d;
        date.getDate(&y, &m, &d);
        for (int i = 3; i >= 0; --i, y /= 10)
            lastText[i] = char('0' + y % 10);
        lastText[4] = char('0' + m / 10);
        lastText[5] = char('0' + m % 10);
        lastText[6] = char('0' + d / 10);
        lastText[7] = char('0' + d % 10);
        lastDay = date.toJulianDay();
    }
    std::memcpy(buf, lastText, 8);
}

// A number with `decimals` places and "." as the point, rounded as Qt's
// QByteArray::number(d, 'f', decimals) rounds. Most exported numbers
// (coordinates, loads) have a shortest form within their places and 15
// significant digits: that form, padded with zeros, is then the exact
// rounding and is written without Qt's general conversion.
qsizetype fixedDigits(double d, int decimals, char *buf, qsizetype size)
{
    if (d != 0 && std::isfinite(d)) {
        const auto r = std::to_chars(buf, buf + size, d, std::chars_format::fixed);
        if (r.ec == std::errc()) {
            const char *point = std::find(buf, r.ptr, '.');
            const qsizetype places = point == r.ptr ? 0 : qsizetype(r.ptr - point - 1);
            const qsizetype whole = qsizetype(point - buf) - (buf[0] == '-');
            if (places <= decimals && whole + decimals <= 15) {
                char *end = r.ptr;
                if (decimals > 0 && point == r.ptr)
                    *end++ = '.';
                for (qsizetype i = places; i < decimals; ++i)
                    *end++ = '0';
                return qsizetype(end - buf);
            }
        }
    }
    const QByteArray digits = QByteArray::number(d, 'f', decimals);
    if (digits.size() > size)
        return size + 1;  // too wide for any field
    std::memcpy(buf, digits.constData(), size_t(digits.size()));
    return digits.size();
}

// Puts one value into its field of the record (`out`, the field's width of
// blanks; left blank for null), formatted where it lands: a big export
// writes millions of values.
void putField(const DbfField &f, const QVariant &value, char *out)
{
    if (value.isNull())
        return;
    switch (f.type) {
    case 'C': {
        // A value stands left in its field, blanks after it, cut to the
        // width and ending at a NUL, as the table's own attribute writer
        // stores it.
        const qsizetype n = putExportBytes(value, out, f.width);
        if (isIntegral(value) || value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
            return;  // digits and separators only
        const qsizetype kept = qsizetype(qstrnlen(out, size_t(n)));
        std::memset(out + kept, ' ', size_t(n - kept));
        return;
    }
    case 'N':
    case 'F': {
        char buf[48];
        if (isIntegral(value) && f.decimals == 0) {
            const auto r = std::to_chars(buf, buf + sizeof buf, value.toLongLong());
            if (!putPadded(out, buf, qsizetype(r.ptr - buf), f.width))
                throw FileError(valueError(f, value));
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
        if (!ok || !putPadded(out, buf, fixedDigits(d, f.decimals, buf, sizeof buf), f.width))
            throw FileError(valueError(f, value));
        return;
    }
    case 'D': {
        QDate date;
        switch (value.typeId()) {
        case QMetaType::QDate: date = *static_cast<const QDate *>(value.constData()); break;
        case QMetaType::QDateTime: date = static_cast<const QDateTime *>(value.constData())->date(); break;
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
        putDate(out, date);
        return;
    }
    case 'L':
        if (value.typeId() == QMetaType::QString) {
            // Flags kept as text: "S"/"N", "T"/"F", "1"/"0".
            const QString text = value.toString().trimmed().toUpper();
            if (text.isEmpty())
                return;
            if (QStringLiteral("STY1").contains(text[0])) {
                *out = 'T';
                return;
            }
            if (QStringLiteral("NF0").contains(text[0])) {
                *out = 'F';
                return;
            }
            throw FileError(valueError(f, value));
        }
        *out = value.toBool() ? 'T' : 'F';
        return;
    }
}

// The records go to the file in blocks of about a megabyte, written by a
// thread of the file's own while the next ones are filled (the system's
// writing of a big export costs about as much as its formatting).
class BlockWriter {
public:
    BlockWriter(int fd, qint64 at) : m_fd(fd), m_at(at), m_behind([this](QByteArray &b) { write(b); })
    {
        m_block.reserve(kBlock);
    }

    // Room for one more record of `length` bytes, blank.
    char *record(qsizetype length)
    {
        if (m_block.size() + length > kBlock)
            m_behind.hand(m_block);
        const qsizetype at = m_block.size();
        m_block.resize(at + length);
        char *out = m_block.data() + at;
        std::memset(out, ' ', size_t(length));
        return out;
    }

    // Writes what is left; false when a write failed.
    bool finish()
    {
        if (!m_block.isEmpty() && !failed())
            m_behind.hand(m_block);
        m_behind.finish();
        return !failed();
    }

    // Whether a block failed to reach the file: the export stops at once,
    // rather than reading every row for a file that cannot take them.
    bool failed() const { return m_failed.load(std::memory_order_acquire); }
    // The system's error number of the failed write.
    int error() const { return m_errno.load(std::memory_order_relaxed); }

private:
    static constexpr qsizetype kBlock = 1 << 20;

    // On the writing thread, blocks in order.
    void write(QByteArray &block)
    {
        qsizetype done = 0;
        while (!failed() && done < block.size()) {
            const ssize_t n = ::pwrite(m_fd, block.constData() + done, size_t(block.size() - done), off_t(m_at + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_errno.store(n < 0 ? errno : ENOSPC, std::memory_order_relaxed);
                m_failed.store(true, std::memory_order_release);
            }
            done += std::max<ssize_t>(n, 0);
        }
        m_at += block.size();
        block.resize(0);
    }

    int m_fd;
    qint64 m_at;          // where the next block goes, on the writing thread
    std::atomic<bool> m_failed{false}; // set by the writing thread
    std::atomic<int> m_errno{0};
    QByteArray m_block;
    WriteBehind<QByteArray> m_behind;
};

// Every failure that matters shows in a return value or the size.
void quietError(const char *) {}

// The temporary tables of exports ("." hides them from the user's folder).
const char *const kTemporaryPattern = ".murva-??????.dbf";

// Removes the temporaries that no running export holds: each export keeps
// an exclusive lock on its own from the moment it is created, and the lock
// goes with the process however it ends, so an unheld one was left by an
// export that was killed, however young it is. Another workstation's export
// in the same folder holds its own the same way.
void sweepTemporaries(const QDir &folder)
{
    const QFileInfoList found = folder.entryInfoList({QString::fromLatin1(kTemporaryPattern)},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : found) {
        const QByteArray path = QFile::encodeName(file.filePath());
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Removed while this holds it: an export that has just created it
        // finds it gone once it holds it, and makes another.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

// The temporary table an export writes: created owner-only, held by its
// lock until it takes the target's place or goes.
struct TempTable {
    QByteArray path;
    int fd = -1;
    bool keep = false;

    // False with errno set when it cannot be created.
    bool create(const QString &folder)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            QByteArray name = QFile::encodeName(folder) + "/.murva-XXXXXX.dbf";
            const int made = ::mkostemps(name.data(), 4, O_CLOEXEC);  // mode 0600
            if (made < 0)
                return false;
            ::flock(made, LOCK_EX);
            // Another export's sweep may have removed it before the lock was
            // taken: then the name no longer leads to this file.
            struct stat held {}, named {};
            if (::fstat(made, &held) == 0 && ::stat(name.constData(), &named) == 0 && held.st_ino == named.st_ino
                && held.st_dev == named.st_dev) {
                path = name;
                fd = made;
                return true;
            }
            ::close(made);
        }
        errno = EEXIST;
        return false;
    }

    ~TempTable()
    {
        if (!keep && !path.isEmpty())
            ::unlink(path.constData());
        if (fd >= 0)
            ::close(fd);
    }
};

void putLittleEndian(char *out, quint32 n)
{
    for (int i = 0; i < 4; ++i, n >>= 8)
        out[i] = char(n & 0xFF);
}

} // namespace

qint64 writeDbf(const QString &path, RowSource &rows, const DbfProgress &progress)
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        throw FileError(QStringLiteral("A pasta %1 não existe.").arg(QDir::toNativeSeparators(target.absolutePath())));

    qint64 row = 0;
    const qint64 total = rows.count();
    struct Waiting {
        RowSource &rows;
        ~Waiting() { rows.setWaiting({}); }
    } waiting{rows};
    if (progress)
        rows.setWaiting([&progress, &row, total] { progress(row, total); });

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

    sweepTemporaries(target.absoluteDir());
    const QString native = QDir::toNativeSeparators(path);
    // A disk out of room says so, naming its folder: nothing was written.
    const auto writeError = [&native, &target](int errorNumber) {
        if (sys::isDiskFull(errorNumber))
            return FileError(sys::diskWords(true, target.absolutePath()));
        return FileError(QStringLiteral("Erro de gravação no arquivo %1.").arg(native));
    };
    TempTable temp;
    if (!temp.create(target.absolutePath()))
        throw FileError(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                            .arg(native, QString::fromLocal8Bit(std::strerror(errno))));

    // The table's header, as the dBase library writes it: LDID 87 marks the
    // table as Windows ANSI (code page 1252). The records follow it.
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.Error = quietError;
    DBFHandle header = DBFCreateLL(temp.path.constData(), "LDID/87", &hooks);
    if (!header)
        throw FileError(QStringLiteral("Não foi possível criar o arquivo %1.").arg(native));
    for (const DbfField &f : fields) {
        if (DBFAddNativeFieldType(header, toWindows1252(f.name).constData(), f.type, f.width, f.decimals) < 0) {
            DBFClose(header);
            throw FileError(QStringLiteral("Não foi possível criar o campo %1.").arg(f.name));
        }
    }
    const QDate today = QDate::currentDate();
    DBFSetLastModifiedDate(header, today.year() - 1900, today.month(), today.day());
    const qint64 headerLength = header->nHeaderLength;
    const int recordLength = header->nRecordLength;
    QList<int> offsets;
    for (int i = 0; i < fields.size(); ++i)
        offsets.append(header->panFieldOffset[i]);
    errno = 0;
    DBFClose(header);
    const int headerError = errno;
    if (QFileInfo(QFile::decodeName(temp.path)).size() != headerLength + 1)
        throw writeError(headerError);

    if (progress)
        progress(0, total);
    {
        BlockWriter out(temp.fd, headerLength);
        while (rows.next()) {
            if (row >= std::numeric_limits<int>::max())
                throw FileError(QStringLiteral("Linhas demais para um arquivo dBase."));
            if (out.failed())
                throw writeError(out.error());
            char *record = out.record(recordLength);  // blank: the first byte says not deleted
            for (int i = 0; i < fields.size(); ++i)
                putField(fields[i], rows.value(i), record + offsets[i]);
            ++row;
            if (progress && row % 1000 == 0)
                progress(row, total);
        }
        // The end-of-file mark after the last record, then the count of
        // records in the header.
        char *end = out.record(1);
        *end = '\x1A';
        if (!out.finish())
            throw writeError(out.error());
    }
    char count[4];
    putLittleEndian(count, quint32(row));
    errno = 0;
    if (::pwrite(temp.fd, count, 4, 4) != 4
        || QFileInfo(QFile::decodeName(temp.path)).size() != headerLength + row * recordLength + 1)
        throw writeError(errno);
    // The temporary was the owner's alone; the export is not.
    ::fchmod(temp.fd, 0644);

    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(temp.path.toStdString()),
                            std::filesystem::path(QFile::encodeName(target.absoluteFilePath()).toStdString()), ec);
    if (ec)
        throw FileError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                            .arg(native, QString::fromLocal8Bit(ec.message())));
    temp.keep = true;
    if (progress)
        progress(row, total);
    return row;
}

} // namespace murva::files
