/*
 * Holds the month table, unit query, period bounds, page heading and guarded preview that the
 * report code shares. The month table is built on first use and then stays fixed, so the lookups
 * by number and by code can return pointers into it. The SQL condition helper only writes text and
 * fills a bind map; its caller still has to bind those values. A report gets its heading while it
 * is being built, but the server's time is read later, when it runs.
 */
#include "statistics/ReportCommon.h"

#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/FixedCodes.h"

namespace murva::statistics {

using namespace murva::report;

const QList<LabMonth> &labMonths()
{
    // The reports print some months with their own spelling ("Feverero",
    // "Abrio / "); the code and the plain name are the shared ones.
    struct Spelling {
        const char *item;
        const char *resultName;
        const char *labelPrefix;
    };
    static const Spelling spellings[12] = {
        {"Janeiro", "Janeiro", "Janeiro / "},   {"Feverero", "Feverreiro", "Fevereiro / "},
        {"Março", "Março", "Março / "},         {"Abril", "Abril", "Abrio / "},
        {"Maio", "Maio", "Maio / "},            {"Junho", "Junho", "Junho / "},
        {"Julho", "Julho", "Julho / "},         {"Agosto", "Agosto", "Agosto / "},
        {"Setembro", "Setembro", "Setembro / "}, {"Outubro", "Outubro", "Outubro / "},
        {"Novembro", "Novembro", "Novembro / "}, {"Dezembro", "Dezembro", "Dezembro / "},
    };
    static const QList<LabMonth> months = [] {
        QList<LabMonth> l;
        for (int m = 1; m <= 12; ++m) {
            // Entry m - 1 belongs to month m, so the spellings must stay in calendar order.
            const Spelling &s = spellings[m - 1];
            l.append({m, shell::labMonthCode(m), QString::fromUtf8(s.item), QString::fromUtf8(s.resultName),
                      shell::monthName(m), QString::fromUtf8(s.labelPrefix)});
        }
        return l;
    }();
    return months;
}

const LabMonth *labMonth(int number)
{
    // Month 1 is entry 0 and month 12 is entry 11; 0 or 13 gives nullptr.
    return number >= 1 && number <= 12 ? &labMonths().at(number - 1) : nullptr;
}

const LabMonth *labMonthOfCode(const QString &code)
{
    for (const LabMonth &m : labMonths())
        if (m.code == code)
            return &m;
    return nullptr;
}

QStringList labMonthCodes()
{
    return shell::labMonthCodes();
}

QString monthCodeCondition(const QString &codlabExpr, const QStringList &codes, const QString &prefix,
                           QVariantMap *binds)
{
    QStringList names;
    for (int i = 0; i < codes.size(); ++i) {
        // With prefix "m" and two codes the condition ends in "in (:m0, :m1)". Two conditions in
        // one query need different prefixes, or the second overwrites the first one's binds.
        const QString name = prefix + QString::number(i);
        names << QLatin1Char(':') + name;
        binds->insert(name, codes.at(i));
    }
    const QString part = QStringLiteral("substr(%1, 2, 2)").arg(codlabExpr);
    if (names.size() == 1)
        return part + QStringLiteral(" = ") + names.first();
    return part + QStringLiteral(" in (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

Rows unitRows(const QSqlDatabase &db, const QString &codLMV, bool withLaboratory)
{
    QString sql = QStringLiteral("select CodDistrito, codLMV, Descricao from distrito where 1 = 1");
    if (!withLaboratory)
        sql += QStringLiteral(" and CodDistrito <> 10");
    // A null code means no filter. The bind below repeats this test, and the two must agree or the
    // statement and its binds no longer match.
    if (!codLMV.isNull())
        sql += QStringLiteral(" and codLMV = :lmv");
    sql += QStringLiteral(" order by CodDistrito");
    db::Query q(db, sql);
    if (!codLMV.isNull())
        q.bind(QStringLiteral("lmv"), codLMV.trimmed());
    q.exec();
    return Rows::fromQuery(q.raw());
}

QString unitShortName(const QString &descricao, int codigo)
{
    const QString marker = QStringLiteral("D. S. ");
    const int at = descricao.indexOf(marker);
    const QString name = at < 0 ? QString() : descricao.mid(at + marker.size()).trimmed();
    if (!name.isEmpty())
        return name;
    // "D. S. Norte" has already returned "Norte"; a description "Canil" with code 10 comes back
    // whole, with code 0 as "CCZ".
    return codigo == 0 || descricao.trimmed().isEmpty() ? QStringLiteral("CCZ") : descricao.trimmed();
}

Period periodOf(const QString &inicio, const QString &fim)
{
    const QDate a = sys::parseDate(inicio);
    const QDate b = sys::parseDate(fim);
    // A period ending on 31/03 runs until 01/04 at 00:00, so queries should compare with "less
    // than" at this end.
    return {QDateTime(a, QTime(0, 0)), QDateTime(b.addDays(1), QTime(0, 0))};
}

Band &reportHeading(Report &rep, const QSqlDatabase &db, const QString &code, const QString &title, double height)
{
    const double width = rep.contentWidth();
    Band &head = rep.band(BandKind::PageHeader, height);
    head.label({0, 0, 100, 6}, QStringLiteral("MURva - Sistema Murvino"), QStringLiteral("qrlSistema")).bold().size(11);
    head.label({0, 6, 60, 5}, QStringLiteral("CALDRINA"), QStringLiteral("qrlCidade"));
    head.label({width - 50, 6, 50, 5}, code, QStringLiteral("qrlCodigo")).right().bold();
    head.system(SystemKind::DateTime, {width - 60, 0, 60, 5}, {}, QStringLiteral("qrlData")).right();
    head.label({0, 12, width, 6}, title, QStringLiteral("qrlTitulo")).bold().size(11).center();
    // The hook keeps its own copy of the connection because it runs after this function returns.
    // Assigning beforeRun again on the same report replaces this clock.
    if (db.isValid())
        rep.beforeRun = [db](Report &r) { r.setNow(db::serverNow(db)); };
    return head;
}

Inquerito inqueritoAtual()
{
    return {shell::ctx::numinca(), gDescinca, gDtinicioinca, gDtfiminca};
}

void mostrarRelatorio(Report &rep, QWidget *parent)
{
    try {
        rep.preview(parent);
    } catch (const db::DbError &e) {
        ui::showDbError(e, parent);
    }
}

int toInt(const QVariant &v)
{
    // Text such as "12.0" fails as an integer and is read as a double, giving 12; a fraction in
    // the text is cut off, and null ends as 0.
    bool ok = false;
    const int n = v.toInt(&ok);
    if (ok)
        return n;
    return int(v.toDouble());
}

} // namespace murva::statistics
