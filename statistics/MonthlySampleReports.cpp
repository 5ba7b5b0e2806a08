/*
 * Builds two sample reports for a survey, QE70102 and RCI-15, and runs the form that picks the
 * month for the second. Both start from the survey's quota months, turn them into month codes and
 * count laboratory samples in SQL by month, unit and status columns. A classification function
 * then places each count in a report column, and the results become one row per quota month and
 * unit. The relatorio functions only lay out bands and hand over a callback that computes these
 * rows. Column names therefore tie the row builders to the layouts and must agree in both.
 */
#include "statistics/MonthlySampleReports.h"

#include "platform/db/Query.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ModalRunner.h"
#include "shell/FixedCodes.h"
#include "shell/ShellHooks.h"
#include "statistics/Units.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace murva::statistics {

using namespace murva::report;

namespace {

// The survey's samples of bulletins with a month code, counted by month,
// unit and the columns the classifications read.
struct Grupo {
    // Characters 2 and 3 of the bulletin's codlab, kept as text because they are compared with
    // LabMonth codes rather than with month numbers.
    QString mes;
    int distrito;
    QString resultado;
    QString confirmada;
    QString devolvida;
    QString semCom;
    int qt;
    // Both classifications depend on this exact match with "OK"; any other value, blank included,
    // counts as unconfirmed.
    bool ok() const { return confirmada == QLatin1String("OK"); }
};

// Reads the columns by position, so the order here must follow the select list of
// sqlGruposDoInquerito. Callers skip the call when there are no codes. The four status columns are
// trimmed since the classifications compare them with exact literals.
QList<Grupo> gruposDoInquerito(const QSqlDatabase &db, int numinca, const QStringList &codigos)
{
    QVariantMap binds{{QStringLiteral("inca"), numinca}};
    const QString sql = sqlGruposDoInquerito(codigos, &binds);
    db::Query q(db, sql);
    q.bind(binds).exec();
    QList<Grupo> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toInt(), db::trimmed(q.value(2)), db::trimmed(q.value(3)),
                    db::trimmed(q.value(4)), db::trimmed(q.value(5)), q.value(6).toInt()});
    return out;
}

// A quota month of the survey.
struct MesCota {
    // Kept beside the parsed month because RCI-15 looks up quota rows by this text and prints it
    // as the month name when it is no valid month.
    QString cotames; // as stored
    int ano = 0;
    const LabMonth *mes = nullptr; // none for a value outside 1..12
};

// With soMes at 0 every quota month of the survey is returned; a positive soMes keeps only the
// rows whose text parses to that number, in whatever year. For example, soMes 7 accepts both "7"
// and "07" and drops "08" and non-numeric text.
QList<MesCota> mesesDoInquerito(const QSqlDatabase &db, int numinca, int soMes = 0)
{
    db::Query q(db, QStringLiteral("select cotames, CotaAno, CodigoCota from qe701047 where numinca = :inca"));
    q.bind(QStringLiteral("inca"), numinca).exec();
    // CodigoCota is needed only to break ties in the sort, so it travels in this local pair and is
    // dropped from the result.
    struct Lido {
        MesCota m;
        int codigo;
    };
    QList<Lido> lidos;
    while (q.next()) {
        MesCota m;
        m.cotames = db::trimmed(q.value(0));
        m.ano = q.value(1).toInt();
        bool numero = false;
        const int n = m.cotames.toInt(&numero);
        m.mes = numero ? labMonth(n) : nullptr;
        // One month asked for: compared as a number, whatever zeros or
        // blanks the stored text carries.
        if (soMes > 0 && (!numero || n != soMes))
            continue;
        lidos.append({m, q.value(2).toInt()});
    }
    // The months in calendar order, a stored value outside 1..12 last.
    std::stable_sort(lidos.begin(), lidos.end(), [](const Lido &a, const Lido &b) {
        // The year is compared first, so 99 puts an invalid month at the end of its own year, not
        // of the whole list: month 13 of one year still precedes month 1 of the next. Rows with
        // the same year and month follow CodigoCota.
        const int ma = a.m.mes ? a.m.mes->number : 99, mb = b.m.mes ? b.m.mes->number : 99;
        return std::tie(a.m.ano, ma, a.codigo) < std::tie(b.m.ano, mb, b.codigo);
    });
    QList<MesCota> out;
    for (const Lido &l : lidos)
        out.append(l.m);
    return out;
}

// Gives each month code once, in the order of the months. The same month in two years yields a
// single code, and invalid months yield none, so the list can be empty even when meses is not.
QStringList codigosDe(const QList<MesCota> &meses)
{
    QStringList out;
    for (const MesCota &m : meses)
        if (m.mes && !out.contains(m.mes->code))
            out << m.mes->code;
    return out;
}

// Report 102's figure columns, in print order, with their headings.
const QStringList &colunas102()
{
    // The names serve as row keys, field names and the suffixes of item names. Their order must
    // match the headings and widths in relatorioControleMensalAmostra, which are paired with them
    // by index.
    static const QStringList c = {QStringLiteral("Pacotes"), QStringLiteral("AI"), QStringLiteral("IN"),
                                  QStringLiteral("MO"), QStringLiteral("NR"), QStringLiteral("RE"),
                                  QStringLiteral("SA"), QStringLiteral("Pendente"), QStringLiteral("Analisada"),
                                  QStringLiteral("Total"), QStringLiteral("Devolvidas")};
    return c;
}

// RCI-15's figure columns, in print order, with their headings.
const QList<QPair<QString, QString>> &colunasRCI15()
{
    // First is the row key, second the printed heading. The number of entries also sets the column
    // width in relatorioMensalAmostra, so adding one narrows all the others.
    static const QList<QPair<QString, QString>> c = {
        {QStringLiteral("Cota"), QStringLiteral("Cota")},
        {QStringLiteral("Recebida"), QStringLiteral("Recebida")},
        {QStringLiteral("Analisada"), QStringLiteral("Analisada")},
        {QStringLiteral("NaoReagente"), QStringLiteral("Não reagente")},
        {QStringLiteral("Reagente"), QStringLiteral("Reagente")},
        {QStringLiteral("Indeterminado"), QStringLiteral("Indeterminado")},
        {QStringLiteral("Monitorar"), QStringLiteral("Monitorar")},
        {QStringLiteral("AI"), QStringLiteral("A.I.")},
        {QStringLiteral("DigitSemAmostra"), QStringLiteral("Digit. S/ Amostra")},
        {QStringLiteral("Devolucao"), QStringLiteral("Devolução")},
        {QStringLiteral("SemResultado"), QStringLiteral("S/ Resultado")},
    };
    return c;
}

// The column of RCI-15 a group falls in: the first rule that holds.
QString colunaRCI15(const Grupo &g)
{
    // These two rules come before the result rules, so a confirmed sample with semCom "0" and
    // result "NR" counts under DigitSemAmostra, not NaoReagente. That keeps it out of the analysed
    // and received totals.
    if (g.semCom == QLatin1String("0") && g.ok())
        return QStringLiteral("DigitSemAmostra");
    if (g.devolvida == QLatin1String("1") && g.ok())
        return QStringLiteral("Devolucao");
    // From here on the sample is confirmed, so the result tests below need not check it again.
    if (!g.ok())
        return QStringLiteral("SemResultado");
    if (g.resultado == QLatin1String("NR"))
        return QStringLiteral("NaoReagente");
    // Only a positive is a reagent here; report 102 puts "RE" beside "PO".
    if (g.resultado == QLatin1String("PO"))
        return QStringLiteral("Reagente");
    if (g.resultado == QLatin1String("IN"))
        return QStringLiteral("Indeterminado");
    if (g.resultado == QLatin1String("MO"))
        return QStringLiteral("Monitorar");
    if (g.resultado == QLatin1String("AI"))
        return QStringLiteral("AI");
    // A confirmed result with no column, such as "SA", gets an empty name; the caller then leaves
    // the group out of every figure.
    return {};
}

// The column of report 102 a group falls in.
QString coluna102(const Grupo &g)
{
    // Confirmation is tested before the result, so an unconfirmed sample is pending even when a
    // result is already stored.
    if (!g.ok())
        return QStringLiteral("Pendente");
    // This report takes a confirmed sample with a blank result as returned and does not read the
    // devolvida column, unlike RCI-15, which tests that column for "1".
    if (g.resultado.isEmpty())
        return QStringLiteral("Devolvidas");
    if (shell::isPositiveLike(g.resultado))
        return QStringLiteral("RE");
    for (const char *c : {"AI", "IN", "MO", "NR", "SA"})
        if (g.resultado == QLatin1String(c))
            return g.resultado;
    // Any other result belongs to no column, and linhasControleMensal skips the group.
    return {};
}

int soma(const Row &r, const QStringList &colunas)
{
    int total = 0;
    for (const QString &c : colunas)
        total += toInt(Rows::value(r, c));
    return total;
}

// Adds to the figure already in the row, because several groups can land in one column: "PO" and
// "RE" both go to RE in report 102, and groups differing only in devolvida also meet. The row
// builders set the figures to 0 first.
void adiciona(Row &r, const QString &coluna, int qt)
{
    r.insert(Rows::key(coluna), toInt(r.value(Rows::key(coluna))) + qt);
}

} // namespace

// ------------------------------------------------------------ report 102

QString sqlGruposDoInquerito(const QStringList &codigos, QVariantMap *binds)
{
    // Counts samples, not bulletins, as the join gives one row per sample of a bulletin. The month
    // comes from the laboratory code, with no regard to the collection date. monthCodeCondition
    // adds its values to *binds while the text is built, so the caller must bind the map
    // afterwards; the caller supplies :inca itself.
    return QStringLiteral("select substr(b.codlab, 2, 2) as mes, c.numdistrito, c.resultamostra, c.confamostra,"
                          " c.labamostradevolvida, c.labsemcomamostra, count(*) as qt"
                          " from qe701041 b"
                          " join qe701042 c on c.numinca = b.numinca and c.numdistrito = b.numdistrito"
                          " and c.numboletim = b.numboletim"
                          " where b.numinca = :inca and ")
        + monthCodeCondition(QStringLiteral("b.codlab"), codigos, QStringLiteral("m"), binds)
        + QStringLiteral(" group by substr(b.codlab, 2, 2), c.numdistrito, c.resultamostra, c.confamostra,"
                         " c.labamostradevolvida, c.labsemcomamostra");
}

QString sqlNaoEnviadas(const db::Dialect &d)
{
    // Here the month is that of the collection date, since the aim is to find samples whose
    // bulletin has no protocol number, null and 0 counting alike. The month expression comes from
    // the dialect and is repeated in the group by instead of using the alias.
    return QStringLiteral("select ") + d.month(QStringLiteral("b.dtcoleta"))
        + QStringLiteral(" as mes, c.numdistrito, count(*) as qt from qe701042 c"
                         " join qe701041 b on b.numinca = c.numinca and b.numdistrito = c.numdistrito"
                         " and b.numboletim = c.numboletim"
                         " where c.numinca = :inca and (b.numproto is null or b.numproto = 0)"
                         " group by ")
        + d.month(QStringLiteral("b.dtcoleta")) + QStringLiteral(", c.numdistrito");
}

// Produces the full grid of quota months and units, so a unit without samples still prints a line
// of zeros. A quota month with an invalid number also gets its lines, all zero, under the label
// "Mes".
Rows linhasControleMensal(const QSqlDatabase &db, int numinca)
{
    const QList<MesCota> meses = mesesDoInquerito(db, numinca);
    const QStringList codigos = codigosDe(meses);
    QList<Grupo> grupos;
    QMap<QPair<QString, int>, int> pacotes;
    // Without a valid month there is nothing to restrict the statements to, so both queries are
    // skipped and the grid stays at zero.
    if (!codigos.isEmpty()) {
        grupos = gruposDoInquerito(db, numinca, codigos);
        QVariantMap binds{{QStringLiteral("inca"), numinca}};
        // Packages are the distinct laboratory codes among the bulletins: three bulletins sharing
        // one codlab make one package. This needs its own query, because the groups count samples
        // and no longer carry the code.
        db::Query q(db, QStringLiteral("select substr(codlab, 2, 2) as mes, numdistrito, count(distinct codlab) as qt"
                                       " from qe701041 where numinca = :inca and ")
                            + monthCodeCondition(QStringLiteral("codlab"), codigos, QStringLiteral("m"), &binds)
                            + QStringLiteral(" group by substr(codlab, 2, 2), numdistrito"));
        // Binding has to come after the statement is built, as that step puts the month values
        // into binds.
        q.bind(binds).exec();
        while (q.next())
            pacotes.insert({q.value(0).toString(), q.value(1).toInt()}, q.value(2).toInt());
    }
    const Rows unidades = unitRows(db);
    Rows out;
    for (int m = 0; m < meses.size(); ++m) {
        const MesCota &mes = meses.at(m);
        const QString codigo = mes.mes ? mes.mes->code : QString();
        const QString rotulo = mes.mes ? mes.mes->labelPrefix + QString::number(mes.ano) : QStringLiteral("Mes");
        for (int u = 0; u < unidades.size(); ++u) {
            const int distrito = toInt(unidades.value(u, QStringLiteral("codLMV")));
            Row r;
            // The report breaks on the month's index instead of its label, which keeps two quota
            // months with the same label on separate pages.
            r.insert(QStringLiteral("grupo"), m);
            r.insert(QStringLiteral("mesreferencia"), rotulo);
            r.insert(QStringLiteral("descricao"), unidades.value(u, QStringLiteral("Descricao")));
            for (const QString &c : colunas102())
                r.insert(Rows::key(c), 0);
            if (!codigo.isEmpty()) {
                r.insert(QStringLiteral("pacotes"), pacotes.value({codigo, distrito}));
                for (const Grupo &g : grupos) {
                    if (g.mes != codigo || g.distrito != distrito)
                        continue;
                    const QString coluna = coluna102(g);
                    if (!coluna.isEmpty())
                        adiciona(r, coluna, g.qt);
                }
            }
            // Pending and returned samples stay out of the analysed figure, and returned ones stay
            // out of the total too. With AI 1, NR 20, RE 3, SA 2, Pendente 4 and Devolvidas 5,
            // Analisada is 26 and Total is 30.
            const int analisada = soma(r, {QStringLiteral("AI"), QStringLiteral("IN"), QStringLiteral("MO"),
                                           QStringLiteral("NR"), QStringLiteral("RE"), QStringLiteral("SA")});
            r.insert(QStringLiteral("analisada"), analisada);
            r.insert(QStringLiteral("total"), analisada + toInt(r.value(QStringLiteral("pendente"))));
            out.append(r);
        }
    }
    return out;
}

std::unique_ptr<Report> relatorioControleMensalAmostra(const QSqlDatabase &db, const Inquerito &inq)
{
    auto rep = std::make_unique<Report>(QStringLiteral("QE70102"));
    rep->setTitle(QStringLiteral("Controle Mensal de Amostra "));
    rep->setPageSize(QPageSize::Letter);
    // The local clock, as this report always printed.
    reportHeading(*rep, QSqlDatabase(), QStringLiteral("QE70102"), QStringLiteral("Controle Mensal de Amostra "), 20);

    const QStringList titulos = {QStringLiteral("Qt. Pacotes:"), QStringLiteral("AI"), QStringLiteral("IN"),
                                 QStringLiteral("MO"), QStringLiteral("NR"), QStringLiteral("RE"), QStringLiteral("SA"),
                                 QStringLiteral("Pendente"), QStringLiteral("Analisada"), QStringLiteral("Total"),
                                 QStringLiteral("Devolvidas")};
    // In millimetre-like page units these add up to 148; starting at 42 the columns end at 190,
    // the length of the rules. A changed width must be balanced by another.
    const double larguras[] = {17, 11, 11, 11, 11, 11, 11, 16, 17, 14, 18};
    Group &grp = rep->group(QStringLiteral("grpMes"), QStringLiteral("grupo"));
    grp.newPage = true;
    grp.header.setHeight(16);
    grp.header.label({0, 1, 40, 5}, QStringLiteral("Mês de referência:")).bold();
    grp.header.field({40, 1, 60, 5}, QStringLiteral("mesreferencia"), {}, QStringLiteral("qrdMesReferencia")).bold();
    grp.header.label({0, 9, 42, 5}, QStringLiteral("Distrito Sanitário:")).bold().size(8);
    Band &det = rep->band(BandKind::Detail, 5);
    det.field({0, 0, 42, 5}, QStringLiteral("descricao"), {}, QStringLiteral("qrdDescricao")).size(8);
    grp.footer.setHeight(8);
    grp.footer.line({0, 0.5, 190, 0.3});
    grp.footer.label({0, 2, 42, 5}, QStringLiteral("Totais: ")).bold();
    // The eleven figures end at the right margin.
    double x = 42;
    for (int i = 0; i < titulos.size(); ++i) {
        const QString &c = colunas102().at(i);
        grp.header.label({x, 9, larguras[i], 5}, titulos.at(i)).bold().center().size(7);
        det.field({x, 0, larguras[i], 5}, c, QStringLiteral("0"), QStringLiteral("qrd") + c).center();
        // The footer belongs to the month's group, so each sum covers the units of that month
        // only.
        grp.footer.aggregate({x, 2, larguras[i], 5}, AggregateKind::Sum, c, QStringLiteral("0"), QStringLiteral("qrlTot") + c)
            .center()
            .bold();
        x += larguras[i];
    }
    grp.header.line({0, 15, 190, 0.3});
    rep->band(BandKind::PageFooter, 7).system(SystemKind::PageNumber, {145, 1, 45, 5}, QStringLiteral("Pag.:")).right();
    const int numinca = inq.numero;
    // The callback holds its own copies of the connection handle and the survey number, so it does
    // not depend on inq, a reference that may be gone when the rows are fetched.
    rep->setData([db, numinca] { return linhasControleMensal(db, numinca); });
    return rep;
}

// ------------------------------------------------------------ RCI-15

Rows linhasMensalAmostra(const QSqlDatabase &db, int numinca, const QString &textoMes)
{
    int soMes = 0;
    if (!textoMes.trimmed().isEmpty() && !textoMes.contains(QLatin1String("Todos")))
        soMes = textoMes.section(QStringLiteral(" - "), 0, 0).trimmed().toInt();
    const QList<MesCota> meses = mesesDoInquerito(db, numinca, soMes);
    const QStringList codigos = codigosDe(meses);
    const QList<Grupo> grupos = codigos.isEmpty() ? QList<Grupo>() : gruposDoInquerito(db, numinca, codigos);

    // The quota rows of the survey's reference year, by month.
    const QString anoReferencia =
        db::trimmed(db::scalar(db, QStringLiteral("select anoReferencia from qe701040 where numinca = :inca"),
                               {{QStringLiteral("inca"), numinca}}));
    // Keyed by the trimmed cotames text, the same form MesCota keeps, so the lookup below matches
    // without parsing. Only rows of the reference year are held, and a repeated text keeps the
    // last row read.
    QMap<QString, Row> cotas;
    {
        db::Query q(db, QStringLiteral("select * from qe701047 where numinca = :inca and cotaAno = :ano"));
        q.bind(QStringLiteral("inca"), numinca).bind(QStringLiteral("ano"), anoReferencia.toInt()).exec();
        const Rows rows = Rows::fromQuery(q.raw());
        for (int i = 0; i < rows.size(); ++i)
            cotas.insert(db::trimmed(rows.value(i, QStringLiteral("cotames"))), rows.at(i));
    }

    // Samples collected and not yet sent, by month of collection and unit.
    QMap<int, QMap<int, int>> naoEnviadas;
    {
        const db::Dialect d = db::Dialect::of(db);
        // The outer key is the month number and the inner one the unit. An entry read as month 0
        // is never looked up, because valid months run from 1 to 12.
        db::Query q(db, sqlNaoEnviadas(d));
        q.bind(QStringLiteral("inca"), numinca).exec();
        while (q.next())
            naoEnviadas[q.value(0).toInt()][q.value(1).toInt()] += q.value(2).toInt();
    }

    const Rows unidades = unitRows(db);
    // The names of the unsent samples' units: the ten by their own names, any
    // other unit of the district table by its description.
    QHash<int, QString> nomes;
    for (int u = 0; u < unidades.size(); ++u) {
        const int d = toInt(unidades.value(u, QStringLiteral("codLMV")));
        nomes.insert(d, isUnit(d) ? unitOf(d).name
                                  : unitShortName(unidades.value(u, QStringLiteral("Descricao")).toString(), d));
    }
    Rows out;
    for (int m = 0; m < meses.size(); ++m) {
        const MesCota &mes = meses.at(m);
        const QString codigo = mes.mes ? mes.mes->code : QString();
        const Row cota = cotas.value(mes.cotames);
        // Summed over the quota columns of the fixed units, not over the printed lines, so it does
        // not depend on which units the district table holds.
        int cotaTotal = 0;
        for (const Unit &u : unitsCentralFirst())
            cotaTotal += toInt(Rows::value(cota, u.quotaColumn));

        // Ends up as a list like " A(12) B(3)", in ascending unit number because the map is
        // ordered. An invalid month has no number to look up and falls through to "Sem registro".
        QString semEntrada;
        if (mes.mes) {
            const QMap<int, int> porUnidade = naoEnviadas.value(mes.mes->number);
            for (auto it = porUnidade.cbegin(); it != porUnidade.cend(); ++it)
                semEntrada += QLatin1Char(' ') + nomes.value(it.key(), unitOf(it.key()).name) + QLatin1Char('(')
                    + QString::number(it.value()) + QLatin1Char(')');
        }
        if (semEntrada.isEmpty())
            semEntrada = QStringLiteral("Sem registro");
        // Counts all confirmed "AI" samples of the month directly, without colunaRCI15. One that
        // is also marked as returned is therefore included in this remark although its column is
        // Devolucao, so the number can exceed the total of the A.I. column.
        int improprias = 0;
        for (const Grupo &g : grupos)
            if (g.mes == codigo && g.resultado == QLatin1String("AI") && g.ok())
                improprias += g.qt;
        const QString obs = improprias != 0
            ? QStringLiteral("OBS: ") + QString::number(improprias)
                + QStringLiteral(" amostra(s) não eluíram durante o exame e por isso não tiveram resultados e foram "
                                 "consideradas impróprias.")
            : QStringLiteral("OBS: Todas as amostras eluíram durante o exame, ou seja não ouve amostra imprópria.");

        for (int u = 0; u < unidades.size(); ++u) {
            const int distrito = toInt(unidades.value(u, QStringLiteral("codLMV")));
            Row r;
            r.insert(QStringLiteral("grupo"), m);
            r.insert(QStringLiteral("nomemes"), mes.mes ? mes.mes->name : mes.cotames);
            r.insert(QStringLiteral("distrito"),
                     unitShortName(unidades.value(u, QStringLiteral("Descricao")).toString(), distrito));
            // The month's total, remark and unsent list are repeated on every row of the group,
            // since the footer reads them as plain fields.
            r.insert(QStringLiteral("cotatotal"), cotaTotal);
            r.insert(QStringLiteral("semEntrada").toLower(), semEntrada);
            r.insert(QStringLiteral("obs"), obs);
            // Only the central level and the nine districts have a quota column.
            r.insert(QStringLiteral("cota"),
                     cota.isEmpty() || !isUnit(distrito) ? QVariant() : Rows::value(cota, unitOf(distrito).quotaColumn));
            // The quota was stored just above and must not be reset to 0; the other figures need a
            // starting value for units without groups.
            for (const auto &c : colunasRCI15())
                if (c.first != QLatin1String("Cota"))
                    r.insert(Rows::key(c.first), 0);
            for (const Grupo &g : grupos) {
                if (g.mes != codigo || g.distrito != distrito)
                    continue;
                const QString coluna = colunaRCI15(g);
                if (!coluna.isEmpty())
                    adiciona(r, coluna, g.qt);
            }
            // With 20 non-reagent, 3 reagent, 1 indeterminate and 2 AI, Analisada is 26; 4 without
            // result bring Recebida to 30. Typed-without-sample and returned samples enter
            // neither, as the page footer tells the reader.
            const int analisada = soma(r, {QStringLiteral("NaoReagente"), QStringLiteral("Reagente"),
                                           QStringLiteral("Indeterminado"), QStringLiteral("Monitorar"),
                                           QStringLiteral("AI")});
            r.insert(QStringLiteral("analisada"), analisada);
            r.insert(QStringLiteral("recebida"), analisada + toInt(r.value(QStringLiteral("semresultado"))));
            out.append(r);
        }
    }
    return out;
}

std::unique_ptr<Report> relatorioMensalAmostra(const QSqlDatabase &db, const Inquerito &inq, const QString &textoMes)
{
    auto rep = std::make_unique<Report>(QStringLiteral("RCI-15"));
    rep->setTitle(QStringLiteral("Controle Mensal de Amostra"));
    rep->setOrientation(QPageLayout::Landscape);
    // Read after the orientation is set, because every position below is derived from the
    // landscape width.
    const double largura = rep->contentWidth();
    Band &head = reportHeading(*rep, db, QStringLiteral("RCI-15"), QStringLiteral("Controle Mensal de Amostra"), 25);
    head.label({0, 18, largura, 5}, QStringLiteral("Período de ") + inq.inicio + QStringLiteral(" a ") + inq.fim,
               QStringLiteral("qrlPeriodo"))
        .center();

    Group &grp = rep->group(QStringLiteral("grpMes"), QStringLiteral("grupo"));
    grp.newPage = true;
    grp.header.setHeight(15);
    grp.header.field({0, 1, 80, 6}, QStringLiteral("nomemes"), {}, QStringLiteral("qrdMes")).bold().size(11);
    grp.header.label({0, 9, 45, 5}, QStringLiteral("Distrito")).bold();
    Band &det = rep->band(BandKind::Detail, 5);
    det.field({0, 0, 45, 5}, QStringLiteral("distrito"), {}, QStringLiteral("qrdDistrito"));
    grp.footer.setHeight(30);
    grp.footer.line({0, 0.5, largura, 0.3});
    grp.footer.label({0, 2, 45, 5}, QStringLiteral("Total:")).bold();
    // The district column takes 45 and the figures share the rest equally: a content width of 265
    // would give (265 - 45) / 11 = 20 each.
    const double w = (largura - 45) / colunasRCI15().size();
    for (int i = 0; i < colunasRCI15().size(); ++i) {
        const auto &c = colunasRCI15().at(i);
        const double x = 45 + w * i;
        // A heading wider than its column wraps under itself.
        grp.header.label({x, 9, w, 5}, c.second).bold().center().size(8).wrap();
        det.field({x, 0, w, 5}, c.first, QStringLiteral("0"), QStringLiteral("qrd") + c.first).center();
        // The quota is the one column not summed from the lines: its total was computed per month
        // in linhasMensalAmostra and is repeated on the rows, so summing that field would multiply
        // it by the number of units.
        Item &total = c.first == QLatin1String("Cota")
            ? grp.footer.field({x, 2, w, 5}, QStringLiteral("cotatotal"), QStringLiteral("0"), QStringLiteral("qrlTotCota"))
            : grp.footer.aggregate({x, 2, w, 5}, AggregateKind::Sum, c.first, QStringLiteral("0"),
                                   QStringLiteral("qrlTot") + c.first);
        total.center().bold();
    }
    grp.header.line({0, 14.5, largura, 0.3});
    grp.footer.label({0, 10, 100, 5}, QStringLiteral("Qt. coletada no mês, sem entrada no laboratório:")).bold();
    grp.footer.field({100, 10, largura - 100, 5}, QStringLiteral("semEntrada"), {}, QStringLiteral("qrlSemEntrada"));
    grp.footer.field({0, 18, largura, 5}, QStringLiteral("obs"), {}, QStringLiteral("qrlObs"));

    Band &foot = rep->band(BandKind::PageFooter, 14);
    foot.label({0, 1, largura - 40, 5},
               QStringLiteral("Quadro de distribuição de amostra em sua regional e seu resultado, com entrada no laboratório."))
        .size(8);
    foot.label({0, 6, largura - 40, 5},
               QStringLiteral("As colunas \"Digit. S/ Amostra\" e \"Devolução\" não são contabilizadas nos totais de "
                              "amostras recebidas e analisadas."))
        .size(8);
    foot.system(SystemKind::PageNumber, {largura - 40, 1, 40, 5}, QStringLiteral("Pag.:")).right();
    const int numinca = inq.numero;
    // The month text is copied into the callback as well, so a later change in the picker does not
    // alter this report.
    rep->setData([db, numinca, textoMes] { return linhasMensalAmostra(db, numinca, textoMes); });
    return rep;
}

// ------------------------------------------------------------ picker

TfrmSelRelMensal::TfrmSelRelMensal(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelRelMensal"));
    setWindowTitle(QStringLiteral("632 - Relatório mensal."));
    // CustomizeWindowHint with only the title hint leaves the dialog without a close button; it is
    // left through its own buttons or the Escape key.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    lblDescricaoInq = new QLabel(this);
    lblDescricaoInq->setObjectName(QStringLiteral("lblDescricaoInq"));
    cbbMes = new QComboBox(this);
    cbbMes->setObjectName(QStringLiteral("cbbMes"));
    ui::EnterAsTab::install(this);
    bmpVisualizar = new QPushButton(QStringLiteral("&Visualizar..."), this);
    bmpVisualizar->setObjectName(QStringLiteral("bmpVisualizar"));
    bmpCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    bmpCancelar->setObjectName(QStringLiteral("bmpCancelar"));
    connect(bmpVisualizar, &QPushButton::clicked, this, &TfrmSelRelMensal::bmpVisualizarClick);
    connect(bmpCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto *mes = new QHBoxLayout;
    mes->addWidget(new QLabel(QStringLiteral("Mês:"), this));
    mes->addWidget(cbbMes, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bmpVisualizar);
    buttons->addWidget(bmpCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblDescricaoInq);
    layout->addLayout(mes);
    layout->addLayout(buttons);
    resize(360, 130);
    // Comes last because it writes to the label and the month list, which must already exist.
    carregarMeses();
}

// Gives the months a second chance: if the database was not open during construction, m_carregado
// is still false and the list is loaded now. After one successful load, showing the form again
// keeps the list and the choice.
void TfrmSelRelMensal::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_carregado)
        carregarMeses();
}

void TfrmSelRelMensal::carregarMeses()
{
    const Inquerito inq = inqueritoAtual();
    lblDescricaoInq->setText(inq.descricao);
    cbbMes->clear();
    cbbMes->addItem(QStringLiteral("Todos"));
    const QSqlDatabase db = shell::shellDb();
    if (!db.isValid() || !db.isOpen())
        return;
    // The picker lists the quota months in the order of cotames as stored.
    QList<MesCota> meses = mesesDoInquerito(db, inq.numero);
    // The order is that of text, so "10" comes before "2" unless the stored values carry leading
    // zeros. The stable sort keeps equal texts in year order.
    std::stable_sort(meses.begin(), meses.end(),
                     [](const MesCota &a, const MesCota &b) { return a.cotames < b.cotames; });
    for (const MesCota &m : std::as_const(meses))
        if (m.mes)
            cbbMes->addItem(QString::number(m.mes->number) + QStringLiteral(" - ") + m.mes->name);
    cbbMes->setCurrentIndex(-1);
    m_carregado = true;
}

void TfrmSelRelMensal::bmpVisualizarClick()
{
    // Only tag 15 has a report here; with any other tag the button does nothing and the form stays
    // open.
    if (m_tag != 15)
        return;
    // The form owns the report, so it outlives the preview call and lasts until the next print or
    // the form's destruction.
    m_report = relatorioMensalAmostra(shell::shellDb(), inqueritoAtual(), cbbMes->currentText());
    mostrarRelatorio(*m_report, this);
    accept();
}

void abrirControleMensalAmostra(QWidget *parent)
{
    // The report is owned by this function and destroyed on return, so the preview has to be
    // finished with it by the time mostrarRelatorio comes back.
    auto rep = relatorioControleMensalAmostra(shell::shellDb(), inqueritoAtual());
    mostrarRelatorio(*rep, parent);
}

void abrirSelRelMensal(int tag, QWidget *parent)
{
    TfrmSelRelMensal form(parent);
    // The tag must be set before the form runs, as bmpVisualizarClick checks it. The form lives on
    // the stack and takes its report with it when the dialog ends.
    form.setTag(tag);
    ui::execModal(form);
}

} // namespace murva::statistics
