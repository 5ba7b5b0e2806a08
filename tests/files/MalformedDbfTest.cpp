// Damaged dBase files: each is refused with an error, and neither reader
// reads past the file or allocates by a count the header merely claims. Each
// reading runs in a child process with bounded memory and time, so that a
// runaway allocation or loop fails the case instead of the machine.
#include "platform/files/Dbf7Reader.h"
#include "platform/files/DbfReader.h"
#include "platform/files/DbfWriter.h"
#include "platform/files/Dbf7Writer.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace murva;

namespace {

// Read means the reader took the damaged file as good, which fails a case just as Crashed does.
enum class Outcome { Error, Read, Crashed };
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Outcome
// for a failed EXPECT_EQ to print words.
void PrintTo(Outcome o, std::ostream *os)
{
    *os << (o == Outcome::Error ? "refused with an error" : o == Outcome::Read ? "read as sound" : "crashed or ran out");
}

// Runs the reading in a child with at most 256 MB more address space than
// now and 10 seconds.
Outcome bounded(const std::function<bool()> &refuses)
{
    // The first number in statm is the total program size in pages. It is taken before the fork
    // because the child starts with the same address space. With 50000 pages of 4096 bytes the
    // limit becomes 204800000 + 268435456 = 473235456 bytes.
    long pages = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
        const rlimit as{limit, limit};
        setrlimit(RLIMIT_AS, &as);
        // The alarm signal's default action ends the process, so an endless loop counts as Crashed
        // through the failed WIFEXITED.
        alarm(10);
        bool error = false;
        try {
            error = refuses();
        } catch (...) {
            // An allocation stopped by the limit and thrown as std::bad_alloc lands here; status 3
            // matches neither answer below and becomes Crashed.
            _exit(3);
        }
        // Leaving by _exit skips destructors and exit handlers, so the child neither removes the
        // parent's temporary folder nor goes on running the tests.
        _exit(error ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return Outcome::Error;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 1)
        return Outcome::Read;
    return Outcome::Crashed;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Low byte first, as dBase headers store numbers: 52 becomes 0x34, 0x00. The bytes are overwritten
// in place, so the array must already reach past them.
void put16(QByteArray &b, int at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

void put32(QByteArray &b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// The bytes come by value, so each damage starts from the sound file and damages never add up.
struct Damage {
    const char *name;
    std::function<QByteArray(QByteArray)> apply;
};

QList<Damage> damages()
{
    return {
        {"truncated header", [](QByteArray b) { return b.left(20); }},
        {"truncated descriptor", [](QByteArray b) { return b.left(32 + 40); }},
        {"header length cutting a descriptor",
         [](QByteArray b) {
             // In the dBase III file this ends the header 20 bytes into the first 32-byte
             // descriptor.
             put16(b, 8, 32 + 20);
             return b;
         }},
        {"no end of the descriptors",
         [](QByteArray b) {
             const quint16 header = quint8(b[8]) | (quint8(b[9]) << 8);
             b[header - 1] = 'X';
             return b;
         }},
        {"record length 0",
         [](QByteArray b) {
             put16(b, 10, 0);
             return b;
         }},
        {"record length shorter than its fields",
         [](QByteArray b) {
             // The dBase III fields alone need 20 + 5 bytes.
             put16(b, 10, 3);
             return b;
         }},
        {"huge record count",
         [](QByteArray b) {
             // At 26 bytes a record this claims over 100 GB, far past the child's limit, and the
             // count is -16 if read as a signed 32-bit number.
             put32(b, 4, 0xFFFFFFF0u);
             return b;
         }},
        {"one record more than the file holds",
         [](QByteArray b) {
             // The two low bytes of the count are enough for the 3 and 2 records of the sound
             // files.
             put32(b, 4, (quint8(b[4]) | (quint8(b[5]) << 8)) + 1);
             b.chop(1); // no end-of-file mark to make room for it
             return b;
         }},
        {"random bytes",
         [](QByteArray b) {
             // The fixed seed gives the same bytes in each run, so a failure can be repeated.
             QRandomGenerator gen(701);
             QByteArray r(b.size(), '\0');
             for (char &c : r)
                 c = char(gen.bounded(256));
             return r;
         }},
    };
}

} // namespace

TEST(MalformedDbf, EachDamagedFileIsRefusedWithinBoundedTimeAndMemory)
{
    QTemporaryDir dir;
    // A sound table of each kind, to damage.
    const QString level3 = dir.filePath("sound3.dbf");
    files::MemoryRowSource source({{"nome", 'C', 20, 0}, {"codigo", 'N', 5, 0}},
                                  {{"ANA", 1}, {"BRUNO", 2}, {"CARLA", 3}});
    ASSERT_EQ(files::writeDbf(level3, source), 3);
    const QString level7 = dir.filePath("sound7.dbf");
    ASSERT_TRUE(files::writeDbf7(level7, {{"str_alias", 'C', 30}, {"int_transIsolation", 'N', 2}},
                                {{"MURva_ZPDR", 1}, {"MURva_ZSCI", 2}}));
    {
        // Both files must read well before they are damaged, or a refusal later would prove
        // nothing about the damage.
        files::Dbf7Reader r;
        ASSERT_TRUE(r.open(level7)) << r.error().toStdString();
        ASSERT_EQ(r.rowCount(), 2);
        ASSERT_EQ(files::readDbf(level3).rows.size(), 3);
    }

    for (const Damage &d : damages()) {
        // Each reader also gets the other level's file, so nine damages make 36 child runs.
        for (const QString &sound : {level3, level7}) {
            SCOPED_TRACE(std::string(d.name) + (sound == level7 ? " (level 7)" : " (dBase III)"));
            const QString path = dir.filePath("damaged.dbf");
            QFile::remove(path);
            {
                // The inner block closes the file, which flushes it before a child opens it.
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(d.apply(bytesOf(sound)));
            }
            EXPECT_EQ(bounded([&] {
                          files::Dbf7Reader r;
                          return !r.open(path) && !r.error().isEmpty();
                      }),
                      Outcome::Error)
                << "level-7 reader";
            EXPECT_EQ(bounded([&] {
                          try {
                              files::readDbf(path);
                              return false;
                          } catch (const files::FileError &e) {
                              // Other exceptions pass on to bounded and count as Crashed; a
                              // FileError with an empty message counts as Read.
                              return !QString::fromUtf8(e.what()).isEmpty();
                          }
                      }),
                      Outcome::Error)
                << "dBase III reader";
        }
    }
}
