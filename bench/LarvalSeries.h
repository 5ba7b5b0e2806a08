#pragma once
// SQL pieces that fill the larval tables of a benchmark in one statement each.
#include <QString>

namespace murva::bench {

// Numbers 0 .. count-1 as the rows of "s(n)".
inline QString serie(int count)
{
    return QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM s WHERE n < %1) ")
        .arg(count - 1);
}

// A block code of five digits from a number expression.
inline QString quadra(const QString &expr)
{
    const QString t = QStringLiteral("('00000' || (%1))").arg(expr);
    return QStringLiteral("substr(%1, length(%1) - 4, 5)").arg(t);
}

} // namespace murva::bench
