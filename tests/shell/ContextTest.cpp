// The work context: the reset that tests and a new login rely on, and the
// numbers read from it.
#include "shell/Context.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

using namespace murva;

namespace {

// Every value the context header declares, read from the header itself, so
// that a value added there without a place in the reset fails here.
QSet<QString> declaredValues()
{
    // The macro must expand to a string literal that holds the header's path, and the file must be
    // readable where the test runs, since it is opened at run time.
    QFile header(QStringLiteral(MURVA_CONTEXT_HEADER));
    // A function that returns a value cannot use ASSERT_TRUE. After a failed open the set stays
    // empty, so the comparison in the test fails as well.
    EXPECT_TRUE(header.open(QIODevice::ReadOnly | QIODevice::Text)) << MURVA_CONTEXT_HEADER;
    QSet<QString> names;
    // Matches only a line that starts with "inline", a type of one word and a name such as
    // gModulo. An indented line or a type written with "::" or "<>" is passed over. The anchor
    // means the start of the tested text, which is why the header is split into lines first.
    static const QRegularExpression declaration(QStringLiteral("^inline \\w+ g[A-Z]"));
    // Applied repeatedly to one line, so two names declared together, as in "inline int gA, gB;",
    // are both found. The word boundary keeps out a "gA" inside a longer name.
    static const QRegularExpression name(QStringLiteral("\\b(g[A-Z]\\w*)\\b"));
    for (const QString &line : QString::fromUtf8(header.readAll()).split(QLatin1Char('\n'))) {
        if (!declaration.match(line).hasMatch())
            continue;
        // Drops a trailing comment, so that a name merely mentioned there is not taken for a
        // declared one. A line without "//" comes back whole.
        const QString code = line.section(QStringLiteral("//"), 0, 0);
        for (auto m = name.globalMatch(code); m.hasNext();)
            names.insert(m.next().captured(1));
    }
    return names;
}

} // namespace

// Works in three steps: the two tables must name exactly what the header declares, every listed
// value is then made non-empty or non-zero, and the reset must bring each back. A new value in the
// header needs an entry in one of the tables and a place in the reset.
TEST(Context, ResetClearsEveryValueItHolds)
{
    const struct {
        const char *name;
        QString *value;
    } texts[] = {
        {"gNmauxsan", &gNmauxsan}, {"gCdauxsan", &gCdauxsan}, {"gCdatisan", &gCdatisan},
        {"gCdatisan_2", &gCdatisan_2}, {"gCodUsuarioGrupo", &gCodUsuarioGrupo}, {"gNridedis", &gNridedis},
        {"gCodDistrito", &gCodDistrito}, {"gDsidedis", &gDsidedis}, {"gNmauxsanSupervisor", &gNmauxsanSupervisor},
        {"gModuloMenu", &gModuloMenu}, {"gNomeModulo", &gNomeModulo}, {"gNuminca", &gNuminca},
        {"gNuminca_2", &gNuminca_2}, {"gNumIdtoInqrCani", &gNumIdtoInqrCani}, {"gDescinca", &gDescinca},
        {"gDesInqrCani", &gDesInqrCani}, {"gDatInicInqr", &gDatInicInqr}, {"gDatFimInqr", &gDatFimInqr},
        {"gDtinicioinca", &gDtinicioinca}, {"gDtfiminca", &gDtfiminca}, {"gStatusInquerito", &gStatusInquerito},
        {"gNumOper", &gNumOper}, {"gDescOper", &gDescOper}, {"gDescOper_2", &gDescOper_2},
        {"gDtinicioOper", &gDtinicioOper}, {"gDtfimOper", &gDtfimOper}, {"gNumIdtoOper", &gNumIdtoOper},
        {"gDesOper", &gDesOper}, {"gDatInicOper", &gDatInicOper}, {"gDatFimOper", &gDatFimOper},
        {"gNridepes", &gNridepes}, {"gDsidepes", &gDsidepes}, {"gDtinipes", &gDtinipes}, {"gDtfimpes", &gDtfimpes},
        {"gNridetra", &gNridetra}, {"gDsidetra", &gDsidetra}, {"gDtinitra", &gDtinitra}, {"gDtfintra", &gDtfintra},
        {"gNumIdtoInqrEntl", &gNumIdtoInqrEntl}, {"gDesInqrEntl", &gDesInqrEntl}, {"gBolNrideati", &gBolNrideati},
        {"gBolNrideatt", &gBolNrideatt}, {"gBolNrideaab", &gBolNrideaab}, {"gBolDsideaab", &gBolDsideaab},
        {"gBolCdauxsan", &gBolCdauxsan}, {"gBolDsauxsan", &gBolDsauxsan}, {"gBolNridetur", &gBolNridetur},
        {"gBolCdsupati", &gBolCdsupati}, {"gBolDssupati", &gBolDssupati}, {"gBolCdsupatt", &gBolCdsupatt},
        {"gBolDssupatt", &gBolDssupatt}, {"gBolNridesep", &gBolNridesep}, {"gBolDsidesep", &gBolDsidesep},
        {"gBolDtreaati", &gBolDtreaati}, {"gBolDtreaatt", &gBolDtreaatt}, {"gBolNrideamo", &gBolNrideamo},
        {"gBolQuarteirao", &gBolQuarteirao}, {"gBolTpuniamo", &gBolTpuniamo}, {"gBolNridetra", &gBolNridetra},
        {"gBolTpuniloc", &gBolTpuniloc}, {"gNumbole", &gNumbole}, {"gCatbole", &gCatbole}, {"gNumsitu", &gNumsitu},
        {"gTipomat", &gTipomat}, {"gDataInicialRel", &gDataInicialRel}, {"gDataFinalRel", &gDataFinalRel},
        {"gDistritoRel", &gDistritoRel}};
    // The values need not share one type, so each is reached through a setter and a getter that
    // speak int. A bool would store 7 as true and read back as 1, still different from 0.
    const struct {
        const char *name;
        std::function<void(int)> set;
        std::function<int()> get;
    } numbers[] = {
        {"gIdxDistrito", [](int v) { gIdxDistrito = v; }, [] { return int(gIdxDistrito); }},
        {"gBancoSelecionado", [](int v) { gBancoSelecionado = v; }, [] { return int(gBancoSelecionado); }},
        {"gLoginCancelado", [](int v) { gLoginCancelado = v; }, [] { return int(gLoginCancelado); }},
        {"gModulo", [](int v) { gModulo = v; }, [] { return int(gModulo); }},
        {"gBolIdxTpidetra", [](int v) { gBolIdxTpidetra = v; }, [] { return int(gBolIdxTpidetra); }},
        {"gNumRelatorio", [](int v) { gNumRelatorio = v; }, [] { return int(gNumRelatorio); }},
        {"gNumTabelaExportacao", [](int v) { gNumTabelaExportacao = v; }, [] { return int(gNumTabelaExportacao); }}};
    QSet<QString> listed;
    for (const auto &t : texts)
        listed.insert(QString::fromLatin1(t.name));
    for (const auto &n : numbers)
        listed.insert(QString::fromLatin1(n.name));
    // Set equality fails both ways: for a declared value missing from the tables and for an entry
    // the header no longer declares. Being an EXPECT, it lets the reset check run all the same.
    EXPECT_EQ(declaredValues(), listed);

    // Without a mark in each value, one that was empty from the start would pass even if the reset
    // forgot it.
    for (const auto &t : texts)
        *t.value = QStringLiteral("7");
    for (const auto &n : numbers)
        n.set(7);
    shell::resetContext();
    for (const auto &t : texts) {
        SCOPED_TRACE(t.name);
        EXPECT_TRUE(t.value->isEmpty()) << t.name << " kept " << t.value->toStdString();
    }
    for (const auto &n : numbers) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(n.get(), 0) << n.name;
    }
}

// Puts the same text in ten values at once and expects each of the ten readers to give the same
// number.
TEST(Context, NumbersAreReadFromTheirText)
{
    const struct {
        const char *text;
        // Outer spaces and leading zeros are accepted. Text that is not a number as a whole reads
        // as 0, so "12a" gives 0 and not 12, and an empty value cannot be told from "0000".
        int number;
    } cases[] = {{"4071", 4071}, {" 12 ", 12}, {"0000", 0}, {"3000", 3000}, {"", 0}, {"12a", 0}, {"-", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        gCdauxsan = gNridedis = gCodDistrito = gNuminca = gNumIdtoInqrCani = gNumOper = gNumIdtoOper = gNridepes =
            gNridetra = gNumbole = text;
        for (const int read : {shell::ctx::cdauxsan(), shell::ctx::nridedis(), shell::ctx::codDistrito(),
                               shell::ctx::numinca(), shell::ctx::numIdtoInqrCani(), shell::ctx::numOper(),
                               shell::ctx::numIdtoOper(), shell::ctx::nridepes(), shell::ctx::nridetra(),
                               shell::ctx::numbole()})
            EXPECT_EQ(read, c.number) << c.text;
    }
    // The context is global to the test process; without this the last text, "-", would stay in
    // the ten values for whatever test runs next.
    shell::resetContext();
}
