// Speed goal: 100,000 rows exported to a dBase table in under 0.2 s, in the
// program's settings (its formats and time zone as the start applies them).
#include "platform/files/DbfWriter.h"
#include "platform/system/Formats.h"

#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace murva::files;

namespace {

// Rows shaped like the spraying bulletins copied by the menu's table exports:
// numbers, codes, an accented street name, a coordinate, a date, a flag.
class BulletinRows : public RowSource {
public:
    explicit BulletinRows(qint64 rows) : m_rows(rows) {}
    QList<DbfField> fields() const override
    {
        return {
            {"numbole", 'N', 10, 0},        {"num_idto_oper", 'N', 10, 0}, {"nridedis", 'N', 4, 0},
            {"catbole", 'C', 10, 0},        {"CodCadastravel", 'N', 10, 0}, {"CodCadastravelInq", 'N', 10, 0},
            {"nomprop", 'C', 60, 0},        {"deslogr", 'C', 80, 0},       {"numende", 'N', 10, 0},
            {"coo_x", 'N', 14, 3},          {"coo_y", 'N', 14, 3},         {"datborr", 'D', 8, 0},
            {"dtModBol", 'C', 20, 0},       {"obsborr", 'C', 80, 0},       {"ativo", 'L', 1, 0},
        };
    }
    bool next() override { return ++m_row < m_rows; }
    QVariant value(int column) const override
    {
        switch (column) {
        case 0: return m_row + 1;
        case 1: return 17;
        case 2: return 3000;
        case 3: return QStringLiteral("PO");
        case 4: return m_row % 5000;
        case 5: return m_row % 7 == 0 ? QVariant() : QVariant(m_row % 3000);
        case 6: return QStringLiteral("José da Conceição Araújo");
        case 7: return QStringLiteral("RUA PROFESSOR ANTÔNIO DE SOUZA");
        case 8: return m_row % 2000;
        case 9: return 333123.456 + m_row;
        case 10: return 7391234.5 - m_row;
        case 11: return QDate(2024, 1, 1).addDays(m_row % 365);
        case 12: return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
        case 13: return m_row % 3 ? QVariant() : QVariant(QStringLiteral("casa fechada"));
        default: return m_row % 2 == 0;
        }
    }
    qint64 count() const override { return m_rows; }

private:
    qint64 m_rows;
    qint64 m_row = -1;
};

void BM_DbfExport(benchmark::State &state)
{
    // As the program's start leaves the process.
    static const bool started = (murva::sys::applyFormats(), true);
    (void)started;
    QTemporaryDir dir;
    const QString path = dir.filePath("qe701051.dbf");
    for (auto _ : state) {
        BulletinRows rows(state.range(0));
        benchmark::DoNotOptimize(writeDbf(path, rows));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_DbfExport)->Arg(100000)->Unit(benchmark::kMillisecond);

