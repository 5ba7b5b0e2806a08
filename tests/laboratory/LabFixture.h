#pragma once
#include "tests/support/FailWrites.h"
#include "tests/shell_registers/Fixture.h"

#include <QDateTime>

namespace murva::test {

// The register fixture with a current canine survey (1) and helpers that
// write bulletins and samples as the field screens do.
class LabFixture : public RegisterFixture {
protected:
    void SetUp() override
    {
        RegisterFixture::SetUp();
        gNuminca = QStringLiteral("1");
        gNumIdtoInqrCani = QStringLiteral("1");
    }

    void boletim(int numboletim, int distrito, int protocolo, const QVariant &coleta = QDateTime(QDate(2026, 3, 1), QTime()),
                 const QVariant &codlab = {}, int numinca = 1)
    {
        exec("INSERT INTO qe701041 (numboletim, numdistrito, numinca, numproto, dtcoleta, codlab)"
             " VALUES (:b, :d, :i, :p, :c, :l)",
             {{"b", numboletim}, {"d", distrito}, {"i", numinca}, {"p", protocolo}, {"c", coleta}, {"l", codlab}});
    }
    void amostra(const QString &code, int numboletim, int distrito, const QVariant &conf = {}, int numinca = 1)
    {
        exec("INSERT INTO qe701042 (codamostra, numboletim, numdistrito, numinca, confamostra)"
             " VALUES (:c, :b, :d, :i, :o)",
             {{"c", code}, {"b", numboletim}, {"d", distrito}, {"i", numinca}, {"o", conf}});
    }

    // Every later statement of the kind ("UPDATE", "DELETE", "INSERT") on the
    // table fails, as a database refusing the write would.
    void falharEm(const QString &table, const QString &kind)
    {
        failWrites(db(), table, kind);
    }
};

} // namespace murva::test
