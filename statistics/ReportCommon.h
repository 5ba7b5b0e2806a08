#pragma once
// What the canine management reports share: the laboratory's month codes
// with the names each report prints, the units of the district table, the
// page heading of the reports and the reading of a chosen period.
#include "platform/report/Report.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace murva::statistics {

// A month of the laboratory code (characters 2 and 3 of `codlab`).
struct LabMonth {
    int number;          // 1 to 12
    QString code;        // "JA" .. "DZ"
    QString item;        // item of the laboratory reports' month list ("Feverero")
    QString resultName;  // name printed by the monthly laboratory report ("Feverreiro")
    QString name;        // the month's plain name ("Fevereiro")
    QString labelPrefix; // label of the monthly control report, before the year ("Abrio / ")
};

const QList<LabMonth> &labMonths();
// The month of a number 1..12 or a code; nullptr for anything else.
const LabMonth *labMonth(int number);
const LabMonth *labMonthOfCode(const QString &code);
// The twelve codes, for an "any month" condition.
QStringList labMonthCodes();

// The SQL condition "characters 2 and 3 of <codlabExpr> is one of the codes",
// with the codes bound under prefix0..prefixN; the binds are added to *binds.
QString monthCodeCondition(const QString &codlabExpr, const QStringList &codes, const QString &prefix,
                           QVariantMap *binds);

// Units of the district table: every row but the laboratory's (CodDistrito
// 10), in code order; one unit when `codLMV` is given.
report::Rows unitRows(const QSqlDatabase &db, const QString &codLMV = {}, bool withLaboratory = false);

// The name of a unit as the monthly reports print it: the part of its
// description after "D. S. "; without one, "CCZ" for the central level and
// the description itself for any other unit.
QString unitShortName(const QString &descricao, int codigo = 0);

// A chosen period, first day at 00:00 up to (not including) the day after
// the last, so that the whole last day counts.
struct Period {
    QDateTime from;
    QDateTime until;
};
Period periodOf(const QString &inicio, const QString &fim);

// The heading lines every report of the programme carries: the system's
// name, the city, the report code and the title, with the date and time of
// the server (set on each run) or of the workstation.
// An invalid database keeps the workstation's clock.
report::Band &reportHeading(report::Report &rep, const QSqlDatabase &db, const QString &code, const QString &title,
                            double height);

// The canine survey of the work context.
struct Inquerito {
    int numero = 0;
    QString descricao;
    QString inicio; // dd/mm/yyyy
    QString fim;
};
Inquerito inqueritoAtual();

// Previews a report modally; a database error while it runs reaches the
// user as the database's message and no preview shows.
void mostrarRelatorio(report::Report &rep, QWidget *parent);

// An integer from a database value (counts come back as text or numbers).
int toInt(const QVariant &v);

} // namespace murva::statistics
