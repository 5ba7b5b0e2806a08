#include "platform/db/OrderedPage.h"

namespace murva::db {

void Filter::on(const QString &alias, const QString &column, std::function<QString(const QString &expr)> write,
                bool paged, const QString &tag)
{
    m_terms.append({alias, column, std::move(write), paged, false, tag});
}

void Filter::text(const QString &alias, const QString &condition, const QString &tag)
{
    m_terms.append({alias, {}, [condition](const QString &) { return condition; }, false, false, tag});
}

void Filter::key(const QString &alias, const QString &column, const QString &placeholder, const QString &tag)
{
    m_terms.append({alias, column, [placeholder](const QString &expr) { return expr + QStringLiteral(" = ") + placeholder; },
                    false, true, tag});
}

QString Filter::where(const Dialect &d, const Form &form) const
{
    QString out;
    for (const Term &t : m_terms) {
        if (!t.tag.isEmpty() && form.without.contains(t.tag))
            continue;
        if (t.key) {
            const bool spread = !t.tag.isEmpty() && t.tag == form.spread;
            const QStringList aliases = !form.only.isEmpty() ? QStringList{form.only}
                                        : spread             ? form.spreadOn
                                                             : QStringList{t.alias};
            for (const QString &a : aliases) {
                const QString expr = a + QLatin1Char('.') + t.column;
                const bool unindexed = (spread && a != form.spreadPlainOn) || (!form.unindexedKey.isEmpty() && t.column == form.unindexedKey);
                out += QStringLiteral(" and ") + t.write(unindexed ? d.unindexed(expr) : expr);
            }
            continue;
        }
        if ((!form.only.isEmpty() && t.alias != form.only) || (!form.except.isEmpty() && t.alias == form.except))
            continue;
        const QString expr = t.column.isEmpty() ? QString() : t.alias + QLatin1Char('.') + t.column;
        out += QStringLiteral(" and ") + t.write(form.paged && t.paged ? d.unindexed(expr) : expr);
    }
    return out;
}

QString Filter::where(const Dialect &d) const
{
    return where(d, Form{});
}

bool Filter::has(const QString &tag) const
{
    for (const Term &t : m_terms)
        if (t.tag == tag)
            return true;
    return false;
}

bool Filter::readsSeveral() const
{
    for (const Term &t : m_terms)
        if (t.alias.isEmpty())
            return true;
    return false;
}

bool Filter::onlyTagged(const QString &alias, const QStringList &tags) const
{
    for (const Term &t : m_terms)
        if (!t.key && t.alias == alias && !tags.contains(t.tag))
            return false;
    return true;
}

namespace {

// Where a read begins and which way it goes, as the parts of a walk see it.
struct Reach {
    bool back = false;         // against the order
    bool marked = false;       // beyond a known row
    bool markNamed = false;    // that row has a name
    bool read = false;         // one read, cut at :paged_reach (not the whole order)
    QString beyond() const { return back ? QStringLiteral(" < ") : QStringLiteral(" > "); }
    QString from() const { return back ? QStringLiteral(" <= ") : QStringLiteral(" >= "); }
    QString way() const { return back ? QStringLiteral(" desc") : QString(); }
};

QString marks(int from, int count)
{
    QStringList m;
    for (int i = from; i < from + count; ++i)
        m << QStringLiteral(":paged_m%1").arg(i);
    return m.join(QStringLiteral(", "));
}

// The rows of one name beyond the known row: its keys past the row's, the
// walked table's own first (a range of its index), then all of them; from
// the key `lead` on (the keys before it are the known row's already).
QString keysBeyond(const NameWalk &w, const Reach &r, int lead = 0)
{
    QStringList all, seek;
    for (int i = lead; i < w.keys.size(); ++i) {
        all << w.keys.at(i).first;
        if (i < w.seekKeys)
            seek << w.keys.at(i).first;
    }
    QString out;
    if (!seek.isEmpty() && seek.size() < all.size())
        out += QStringLiteral(" and (") + seek.join(QStringLiteral(", ")) + QLatin1Char(')') + r.from() + QLatin1Char('(')
               + marks(lead + 1, int(seek.size())) + QLatin1Char(')');
    if (w.joinedKeys.size() == w.keys.size() && lead < w.keys.size())
        out += QStringLiteral(" and (") + w.joinedKeys.mid(lead).join(QStringLiteral(", ")) + QLatin1Char(')') + r.beyond()
               + QLatin1Char('(') + marks(lead + 1, int(w.keys.size()) - lead) + QLatin1Char(')');
    return out + QStringLiteral(" and (") + all.join(QStringLiteral(", ")) + QLatin1Char(')') + r.beyond() + QLatin1Char('(')
           + marks(lead + 1, int(all.size())) + QLatin1Char(')');
}

// The keys as the looked-up rows' parts read them (`named`), or as the
// others do: ", expr AS name" each.
QString keyList(const NameWalk &w, bool named = false)
{
    QString out;
    for (int i = 0; i < w.keys.size(); ++i)
        out += QStringLiteral(", ") + (i == 0 && named && !w.lookedUpCode.isEmpty() ? w.lookedUpCode : w.keys.at(i).first)
               + QStringLiteral(" AS ") + w.keys.at(i).second;
    return out;
}

// The looked-up rows' parts beyond a known row that has a name, each as a
// condition on the looked-up row and one on its walked rows: the known
// row's own looked-up row past its keys, then the others of its name (where
// a looked-up row is one value of the first key), then the names beyond.
QList<QPair<QString, QString>> beyondNamedMark(const NameWalk &w, const Reach &r)
{
    const QString same = QStringLiteral(" and ") + w.name + QStringLiteral(" = :paged_m0");
    QList<QPair<QString, QString>> parts;
    if (w.lookedUpCode.isEmpty()) {
        parts.append({same, keysBeyond(w, r)});
    } else {
        parts.append({same + QStringLiteral(" and ") + w.lookedUpCode + QStringLiteral(" = :paged_m1"), keysBeyond(w, r, 1)});
        parts.append({same + QStringLiteral(" and ") + w.lookedUpCode + r.beyond() + QStringLiteral(":paged_m1"), {}});
    }
    parts.append({QStringLiteral(" and ") + w.name + r.beyond() + QStringLiteral(":paged_m0"), {}});
    return parts;
}

// The survey's condition on the walked table as `alias` (" and ...";
// empty without a survey).
QString inSurvey(const NameWalk &w, const QString &alias)
{
    return w.survey.isEmpty() ? QString()
                              : QStringLiteral(" and ") + alias + QLatin1Char('.') + w.survey + QStringLiteral(" = ")
                                    + w.surveyValue;
}

// " order by 1, 2, ..." over the columns of a statement from its `first`
// to its last key (a statement whose first column is the name, or of keys
// alone).
QString byKeys(const NameWalk &w, int first, const Reach &r, int from = 1)
{
    QStringList by;
    for (int i = from; i < first + w.keys.size(); ++i)
        by << QString::number(i) + r.way();
    return QStringLiteral(" order by ") + by.join(QStringLiteral(", "));
}

// The embedded engine merges a compound's parts each read in the ORDER BY's
// order: the looked-up rows met by name (one part per looked-up row where
// each is one, read once), each one's rows along the code's index; the rows
// without a code, along the same index; the codes nobody holds, each code
// and district reached by one seek of the index. A read beyond a known row
// starts each part there: the known row's own name past its keys, the
// names beyond it whole, the empty name (first going up) whole or past
// the keys.
QString merged(const Dialect &d, const NameWalk &w, const QString &where, const Reach &r, const QString &keysOfX = {})
{
    const QString x = w.alias + QLatin1Char('.');
    const QString code = x + w.code;
    // Each code (and district) of the walked rows, one seek of the index
    // apiece: codigos (c, d), d -1 before a code's first district.
    const QString of = QStringLiteral(" from ") + w.walked + QStringLiteral(" x where 1=1") + inSurvey(w, QStringLiteral("x"));
    const QString nextCode = QStringLiteral("(select min(x.%1)").arg(w.code) + of
                             + QStringLiteral(" and x.%1 > k.c)").arg(w.code);
    const bool recursive = w.district.isEmpty() || w.districtAfterCode;
    QStringList with{
        !recursive
            ? QStringLiteral("codigos (c, d) as (select distinct x.%1, x.%2 from %3 x").arg(w.code, w.district, w.walked)
                  + d.alongIndex(w.index) + QStringLiteral(" where 1=1") + inSurvey(w, QStringLiteral("x")) + keysOfX
                  + QStringLiteral(" and x.%1 is not null)").arg(w.code)
        : w.district.isEmpty()
            ? QStringLiteral("codigos (c, d) as (select min(x.%1), -1").arg(w.code) + of
                  + QStringLiteral(" and x.%1 is not null union all select ").arg(w.code) + nextCode
                  + QStringLiteral(", -1 from codigos k where k.c is not null)")
            : QStringLiteral("codigos (c, d) as (select min(x.%1), -1").arg(w.code) + of
                  + QStringLiteral(" and x.%1 is not null union all select k.c, (select min(x.%2)").arg(w.code, w.district)
                  + of
                  + QStringLiteral(" and x.%1 = k.c and x.%2 > k.d) from codigos k where k.c is not null and k.d is not null"
                                   " union all select ")
                        .arg(w.code, w.district)
                  + nextCode + QStringLiteral(", -1 from codigos k where k.c is not null and k.d is null)")};
    const QString lida = w.walked + QLatin1Char(' ') + w.alias + d.alongIndex(w.index);
    const QString keys = keyList(w);
    const QString namedKeys = keyList(w, true);
    QStringList parts;
    const auto named = [&](const QString &extra) {
        for (const QString &part : w.parts.isEmpty() ? QStringList{QString()} : w.parts)
            parts << QStringLiteral("select ") + w.name + QStringLiteral(" AS ") + w.column + namedKeys
                         + QStringLiteral(" from ") + w.lookedUp + d.joinInOrder() + lida + QStringLiteral(" on (") + w.meets
                         + QLatin1Char(')') + w.joins + QStringLiteral(" where 1=1") + w.lookedUpWhere + part + w.scope
                         + where + extra;
    };
    // The rows without a code hold an empty name already, which lets the
    // engine see their range of the index in the order of the keys.
    const auto empty = [&](const QString &extra) {
        parts << QStringLiteral("select ") + code + QStringLiteral(" AS ") + w.column + keys + QStringLiteral(" from ") + lida
                     + w.joins + QStringLiteral(" where ") + code + QStringLiteral(" is null") + w.scope + where + extra;
        const bool byDistrict = !w.district.isEmpty();
        parts << QStringLiteral("select NULL") + keys + QStringLiteral(" from codigos k") + d.joinInOrder() + lida
                     + QStringLiteral(" on (") + code + QStringLiteral(" = k.c")
                     + (byDistrict ? QStringLiteral(" and ") + x + w.district + QStringLiteral(" = k.d") : QString())
                     + QLatin1Char(')') + w.joins + QStringLiteral(" where k.c is not null and ")
                     + (byDistrict ? QStringLiteral("k.d is not null and k.d <> -1 and ") : QString())
                     + w.nobody(QStringLiteral("k.c"), byDistrict ? QStringLiteral("k.d") : QStringLiteral("NULL")) + w.scope
                     + where + extra;
    };
    // A read through the looked-up rows one at a time (NameWalk::rowsOfName):
    // the `rank`-th row of the name `name` by its rowid, which the engine
    // knows for one row, so that its walked rows come in the keys' order and
    // are merged with the other rows' of the name; past the last rank, the
    // rest of the name's rows together.
    const auto ofName = [&](const QString &name, int rank) {
        const QString nth = QStringLiteral("(select p.rowid from ") + w.lookedUp + QStringLiteral(" where ") + w.name
                            + QStringLiteral(" = ") + name + w.lookedUpWhere
                            + QStringLiteral(" order by p.rowid limit 1 offset %1)").arg(rank);
        return rank < w.rowsOfName ? QStringLiteral(" and p.rowid = ") + nth
                                   : QStringLiteral(" and ") + w.name + QStringLiteral(" = ") + name
                                         + QStringLiteral(" and p.rowid >= ") + nth;
    };
    // The name after `name` in the read's direction (the first one, `name`
    // empty) that holds walked rows passing the filter: a name of none is
    // passed over by one seek of the code's index.
    const auto nextName = [&](const QString &name) {
        return QStringLiteral("(select ") + w.name + QStringLiteral(" from ") + w.lookedUp + QStringLiteral(" where 1=1")
               + w.lookedUpWhere + (name.isEmpty() ? QString() : QStringLiteral(" and ") + w.name + r.beyond() + name)
               + QStringLiteral(" and exists (select 1 from ") + lida + w.joins + QStringLiteral(" where ") + w.meets
               + w.scope + where + QStringLiteral(") order by ") + w.name + r.way() + QStringLiteral(" limit 1)");
    };
    // The named rows from the name `first` on (its rows passing `ofFirst`):
    // that name and the next ones holding rows each a row at a time; the
    // names beyond them sorted by name, read only where those do not fill
    // the read.
    const auto byRow = [&](const QString &first, const QString &ofFirst) {
        // Each name once, beside the statement's other parts: written
        // within one another they would nest beyond what the engine parses.
        constexpr int kNamesApart = 3;
        QStringList names;
        while (names.size() < kNamesApart) {
            const QString nome = QStringLiteral("nome%1").arg(names.size());
            with << nome + QStringLiteral(" (n) as (select ")
                        + (names.isEmpty() ? first : nextName(names.constLast())) + QLatin1Char(')');
            names << QStringLiteral("(select n from ") + nome + QLatin1Char(')');
        }
        const qsizetype from = parts.size();
        for (qsizetype i = 0; i < names.size(); ++i)
            for (int rank = 0; rank <= w.rowsOfName; ++rank)
                named(ofName(names.at(i), rank) + (i == 0 ? ofFirst : QString()));
        const QStringList apart = parts.mid(from);
        named(QStringLiteral(" and ") + w.name + r.beyond() + names.constLast()
              + QStringLiteral(" and (select count(*) from (") + apart.join(QStringLiteral(" union all "))
              + QStringLiteral(" limit :paged_reach)) < :paged_reach"));
    };
    const bool oneByOne = r.read && w.rowsOfName > 0 && w.parts.isEmpty() && w.lookedUpCode.isEmpty();
    if (!r.marked) {
        empty({});
        oneByOne ? byRow(nextName({}), {}) : named({});
    } else if (!r.markNamed) {
        empty(keysBeyond(w, r));
        if (!r.back)
            oneByOne ? byRow(nextName({}), {}) : named({});
    } else {
        if (r.back)
            empty({});
        if (oneByOne)
            byRow(QStringLiteral(":paged_m0"), keysBeyond(w, r));
        else
            for (const auto &[ofLookedUp, ofWalked] : beyondNamedMark(w, r))
                named(ofLookedUp + ofWalked);
    }
    return (recursive ? QStringLiteral("with recursive ") : QStringLiteral("with ")) + with.join(QStringLiteral(", "))
           + QLatin1Char(' ') + parts.join(QStringLiteral(" union all "));
}

// A server keeps the order of the looked-up rows read by name but sorts
// what each one brings: the named rows, the rows without a code (along the
// code's index: a server keeps the next columns' order below IS NULL) and
// those of a code nobody holds are each sorted on their own; a read (`cut`)
// cuts each at its reach, so that the server sorts at most that many rows
// of a group, and starts each beyond the read's known row. Going up, the
// empty name comes last.
QString apart(const Dialect &d, const NameWalk &w, const QString &where, const Reach &r, bool cut)
{
    const QString x = w.alias + QLatin1Char('.');
    const QString code = x + w.code;
    const QString limit = cut ? QStringLiteral(" limit :paged_reach") : QString();
    QString keys;
    for (const auto &k : w.keys)
        keys += (keys.isEmpty() ? QString() : QStringLiteral(", ")) + k.first + QStringLiteral(" AS ") + k.second;
    const QString byName = byKeys(w, 2, r, 2);
    const QString ordered = byKeys(w, 2, r);
    // Each looked-up row passing `ofLookedUp` (in the name's order), its
    // walked rows passing `ofWalked` read apart in the keys' order and cut
    // at the reach: the server sorts at most that many rows of a name.
    const auto each = [&](const QString &ofLookedUp, const QString &ofWalked) {
        QString namedKeys = keyList(w, true);
        namedKeys.remove(0, 2);  // the leading ", "
        return QStringLiteral("select * from (select p.ordem_nome AS ") + w.column + QStringLiteral(", k.* from (select ")
               + w.name + QStringLiteral(" AS ordem_nome, ") + w.lookedUpColumns.join(QStringLiteral(", "))
               + QStringLiteral(" from ") + w.lookedUp + QStringLiteral(" where 1=1") + w.lookedUpWhere + ofLookedUp
               + QStringLiteral(") p cross join lateral (select ") + namedKeys + QStringLiteral(" from ") + w.walked
               + QLatin1Char(' ') + w.alias + w.joins + QStringLiteral(" where ") + w.meets + w.scope + where + ofWalked
               + byKeys(w, 1, r) + limit + QStringLiteral(") k") + ordered + limit + QStringLiteral(") com_nome");
    };
    // A read of a few looked-up rows (parts) goes through them all in one
    // lateral read rather than a part of its own for each (twice over
    // beyond a known row): such a statement takes the server longer to plan
    // than to run. Each looked-up row passing `ofLookedUp` brings its walked
    // rows along the code's index in the code's and the keys' order, the
    // code bounded on both sides (with the columns the scope holds after
    // it) rather than made equal to the looked-up row's: held equal, the
    // server may walk another index in the keys' order instead, passing
    // over the rows of every other code for a code of few rows. `atMark`:
    // the known row's own looked-up row, from past that row.
    const bool partsRead = !w.parts.isEmpty() && cut;
    const auto partWalk = [&](const QString &ofLookedUp, bool atMark) {
        const auto row = [](const QStringList &l) {
            return l.size() == 1 ? l.first() : QLatin1Char('(') + l.join(QStringLiteral(", ")) + QLatin1Char(')');
        };
        QStringList bounded{code}, bounds{QStringLiteral("p.codigo")};
        for (const auto &[column, value] : w.codeBoundWith) {
            bounded << column;
            bounds << value;
        }
        QString lower = row(bounded) + QStringLiteral(" >= ") + row(bounds);
        QString upper = row(bounded) + QStringLiteral(" <= ") + row(bounds);
        QString past;
        if (atMark) {
            // The known row itself and the rows before it among those the
            // bound lets in are left out through expressions no index serves
            // (on a server too): the server might otherwise walk another
            // index led by the keys, the code a mere filter on it.
            QStringList seek{code}, from{QStringLiteral("p.codigo")}, all;
            for (int i = 0; i < w.keys.size(); ++i) {
                all << QStringLiteral("coalesce(%1, %1)").arg(w.keys.at(i).first);
                if (i < w.seekKeys) {
                    seek << w.keys.at(i).first;
                    from << QStringLiteral(":paged_m%1").arg(i + 1);
                }
            }
            (r.back ? upper : lower) = row(seek) + r.from() + row(from);
            past = QStringLiteral(" and (") + all.join(QStringLiteral(", ")) + QLatin1Char(')') + r.beyond()
                   + QLatin1Char('(') + marks(1, int(all.size())) + QLatin1Char(')');
        }
        return QStringLiteral("select * from (select p.ordem_nome AS ") + w.column + QStringLiteral(", k.* from (select ") + w.name
               + QStringLiteral(" AS ordem_nome, ") + w.partCode + QStringLiteral(" AS codigo from ") + w.lookedUp
               + QStringLiteral(" where 1=1") + w.lookedUpWhere + ofLookedUp
               + QStringLiteral(") p cross join lateral (select ") + keys + QStringLiteral(" from ") + w.walked
               + QLatin1Char(' ') + w.alias + w.joins + QStringLiteral(" where ") + lower + QStringLiteral(" and ") + upper
               + w.scope + where + past + QStringLiteral(" order by ") + code + r.way() + QStringLiteral(", ")
               + byKeys(w, 1, r).mid(10) + limit + QStringLiteral(") k") + ordered + limit + QStringLiteral(") com_nome");
    };
    // The named rows whose name passes `ofName`, those of the known row's
    // name passing `pastMark` too.
    const auto named = [&](const QString &ofName, const QString &pastMark) {
        if (partsRead && pastMark.isEmpty())
            return partWalk(ofName.isEmpty() ? QString() : QStringLiteral(" and ") + w.name + ofName, false);
        if (w.eachApart && w.parts.isEmpty() && pastMark.isEmpty())
            return each(ofName.isEmpty() ? QString() : QStringLiteral(" and ") + w.name + ofName, {});
        if (w.parts.isEmpty()) {
            QStringList nameAndKeys{w.alias + QStringLiteral(".ordem_nome")};
            for (const auto &k : w.keys)
                nameAndKeys << k.first;
            const QString mark = pastMark.isEmpty() ? QString()
                                                    : QStringLiteral(" and (") + nameAndKeys.join(QStringLiteral(", "))
                                                          + QLatin1Char(')') + r.beyond() + QLatin1Char('(')
                                                          + marks(0, int(nameAndKeys.size())) + QLatin1Char(')');
            const QString p = ofName.isEmpty() ? QString() : QStringLiteral(" and ") + w.name + ofName;
            // The whole order takes the looked-up rows in the name's order:
            // the server then sorts each name's rows on their own as they
            // come, where one sort of every named row of a district's year
            // spilled to disk.
            const QString inNameOrder = cut ? QString() : QStringLiteral(" order by 1");
            return QStringLiteral("select * from (select ") + x + QStringLiteral("ordem_nome AS ") + w.column
                   + QStringLiteral(", ") + keys + QStringLiteral(" from (select p.ordem_nome, ") + x
                   + QStringLiteral("* from (select ") + w.name + QStringLiteral(" AS ordem_nome, ")
                   + w.lookedUpColumns.join(QStringLiteral(", ")) + QStringLiteral(" from ") + w.lookedUp
                   + QStringLiteral(" where 1=1") + w.lookedUpWhere + p + inNameOrder
                   + QStringLiteral(") p cross join lateral (select * from ")
                   + w.walked + QLatin1Char(' ') + w.alias + QStringLiteral(" where ") + w.meets + w.scope
                   + QStringLiteral(") ") + w.alias + QStringLiteral(") ") + w.alias + w.joins + QStringLiteral(" where 1=1")
                   + where + mark + ordered + limit + QStringLiteral(") com_nome");
        }
        // One looked-up row per part (a result type): its name and code each
        // read once, so that its walked rows come along the code's index in
        // the order of the keys, cut there, rather than sorted on a name the
        // server cannot tell is one for the whole part.
        QStringList parts;
        for (const QString &part : w.parts) {
            const auto ofPart = [&](const QString &value) {
                return QStringLiteral("(select ") + value + QStringLiteral(" from ") + w.lookedUp
                       + QStringLiteral(" where 1=1") + w.lookedUpWhere + part + QLatin1Char(')');
            };
            const auto one = [&](const QString &extra) {
                parts << QStringLiteral("select * from (select ") + ofPart(w.name) + QStringLiteral(" AS ") + w.column
                             + QStringLiteral(", ") + keys + QStringLiteral(" from ") + w.walked + QLatin1Char(' ') + w.alias
                             + w.joins + QStringLiteral(" where ") + code + QStringLiteral(" = ") + ofPart(w.partCode)
                             + w.scope + where + extra + byName + limit + QStringLiteral(") parte");
            };
            if (pastMark.isEmpty()) {
                one(ofName.isEmpty() ? QString() : QStringLiteral(" and ") + ofPart(w.name) + ofName);
            } else {
                one(QStringLiteral(" and ") + ofPart(w.name) + QStringLiteral(" = :paged_m0") + pastMark);
                one(QStringLiteral(" and ") + ofPart(w.name) + r.beyond() + QStringLiteral(":paged_m0"));
            }
        }
        return QStringLiteral("select * from (") + parts.join(QStringLiteral(" union all ")) + QStringLiteral(") com_nome");
    };
    // The empty name, apart from the sorted parts, whose bare NULL would be
    // taken for text there; `extra` past the known row.
    const auto empty = [&](const QString &extra) {
        const auto rows = [&](const QString &condition, const QString &tail) {
            return QStringLiteral("select k.* from (select ") + keys + QStringLiteral(" from ") + w.walked + QLatin1Char(' ')
                   + w.alias + w.joins + QStringLiteral(" where ") + condition + w.scope + where + extra + tail
                   + QStringLiteral(") k");
        };
        const QString byKey = byKeys(w, 1, r) + limit;
        // Walked apart, the rows of a code nobody holds are met by one hash
        // of the looked-up rows and left to the sort.
        const QString district = w.district.isEmpty() ? QStringLiteral("NULL") : x + w.district;
        QString nobody = rows(code + QStringLiteral(" is not null and ") + w.nobody(code, district),
                              w.eachApart ? byKey : QString());
        if (!w.eachApart && (cut || !w.district.isEmpty())) {
            // The codes and districts of the walked rows, each pair reached
            // by one seek of the code's index, those nobody holds each read
            // along it (up to a read's reach). The hash above would meet
            // every walked row with a code, a whole survey's for a read from
            // the end or for the whole order (the seek index).
            const QString pair = QStringLiteral("select x.%1 AS c, x.%2 AS d from %3 x where x.%4 = %5 and x.%1 is not null")
                                     .arg(w.code, w.district, w.walked, w.survey, w.surveyValue);
            const QString first = QStringLiteral(" order by x.%1, x.%2 limit 1").arg(w.code, w.district);
            nobody = QStringLiteral("select dono.* from (with recursive codigos (c, d) as ((") + pair + first
                     + QStringLiteral(") union all select s.c, s.d from codigos k cross join lateral (") + pair
                     + QStringLiteral(" and (x.%1, x.%2) > (k.c, k.d)").arg(w.code, w.district) + first
                     + QStringLiteral(") s) select r.* from codigos k cross join lateral (select ") + keys
                     + QStringLiteral(" from ") + w.walked + QLatin1Char(' ') + w.alias + w.joins + QStringLiteral(" where ")
                     + code + QStringLiteral(" = k.c and ") + x + w.district + QStringLiteral(" = k.d") + w.scope + where
                     + extra + byKey + QStringLiteral(") r where ") + w.nobody(QStringLiteral("k.c"), QStringLiteral("k.d"))
                     + QStringLiteral(") dono");
        }
        return QStringLiteral("select NULL AS ") + w.column + QStringLiteral(", vazio.* from (") + rows(code + QStringLiteral(" is null"), byKey)
               + QStringLiteral(" union all ") + nobody + QStringLiteral(") vazio");
    };
    const auto both = [](const QString &first, const QString &second) {
        return QStringLiteral("select * from (") + first + QStringLiteral(" union all ") + second
               + QStringLiteral(") pelo_nome");
    };
    // Going up the empty name comes last: a page the named rows fill never
    // looks for it (the codes nobody holds would cost a search of every
    // walked row with a code).
    const auto thenEmpty = [&](const QString &withName) {
        return QStringLiteral("with com_nome as (") + withName + QStringLiteral(") select * from com_nome union all ")
               + empty({}) + QStringLiteral(" where (select count(*) from com_nome) < :paged_reach");
    };
    if (!r.marked)
        return cut && !r.back ? thenEmpty(named({}, {})) : both(named({}, {}), empty({}));
    if (!r.markNamed)
        return r.back ? both(named({}, {}), empty(keysBeyond(w, r))) : empty(keysBeyond(w, r));
    QString mine;
    if (partsRead) {
        mine = QStringLiteral("select * from (") + partWalk(QStringLiteral(" and ") + w.name + QStringLiteral(" = :paged_m0"), true)
               + QStringLiteral(" union all ")
               + partWalk(QStringLiteral(" and ") + w.name + r.beyond() + QStringLiteral(":paged_m0"), false)
               + QStringLiteral(") com_nome");
    } else if (w.eachApart && w.parts.isEmpty()) {
        QStringList parts;
        for (const auto &[ofLookedUp, ofWalked] : beyondNamedMark(w, r))
            parts << each(ofLookedUp, ofWalked);
        mine = QStringLiteral("select * from (") + parts.join(QStringLiteral(" union all ")) + QStringLiteral(") com_nome");
    } else {
        mine = named(r.from() + QStringLiteral(":paged_m0"), keysBeyond(w, r));
    }
    return r.back ? mine : thenEmpty(mine);
}

} // namespace

bool testedWalkReadApart(const Dialect &d)
{
    return d.isPostgres();
}

QString keysByName(const Dialect &d, const NameWalk &w, const Filter &filter, const PageReach *read)
{
    if (!read && w.wholeApart && !d.mergesUnionInOrder())
        return keysByName(d, *w.wholeApart, filter);
    Reach r;
    if (read) {
        r.back = read->reversed;
        r.marked = !read->mark.isEmpty();
        r.markNamed = r.marked && !read->mark.value(0).isNull();
        r.read = true;
    }
    // A key the walked table's index holds only after the seek keys seeks
    // nothing there: asked plainly of the walked table, the embedded engine
    // would carry it over to the table joined after it and, with thousands
    // of walked rows before that one, read the whole of it into a filter
    // before the walk.
    const Filter::Form page{.paged = true, .unindexedKey = w.keyPastSeek};
    if (w.reached.isEmpty())
        // The codes gathered in one pass are those of the search's keys (a
        // district's codes alone, for a district's search).
        return d.mergesUnionInOrder() ? merged(d, w, filter.where(d, page), r, filter.where(d, {.only = QStringLiteral("x")}))
                                      : apart(d, w, filter.where(d, page), r, read != nullptr);
    NameWalk joined = w;
    if ((d.mergesUnionInOrder() || read) && !filter.readsSeveral()) {
        // Each walked row's own row, looked up by its key as a test; a
        // server's whole order (the seek index) joins it.
        const QString test =
            QStringLiteral(" and ")
            + (!read && w.reachedPair.size() == 4
                   ? d.pairIn(w.reachedPair.at(0), w.reachedPair.at(1), w.reachedPair.at(2), w.reachedPair.at(3),
                              QStringLiteral(" from ") + w.reached + QStringLiteral(" where 1=1")
                                  + filter.where(d, {.only = w.reachedAlias}))
                   : d.rowFound(QStringLiteral("from ") + w.reached + QStringLiteral(" where ") + w.reachedBy
                                + filter.where(d, {.paged = true, .only = w.reachedAlias})));
        const QString where = filter.where(d, {.paged = true, .except = w.reachedAlias}) + test;
        return d.mergesUnionInOrder() ? merged(d, w, where, r) : apart(d, w, where, r, true);
    }
    joined.joins = d.joinInOrder() + w.reached + QStringLiteral(" on (") + w.reachedBy + QLatin1Char(')') + w.joins;
    return d.mergesUnionInOrder() ? merged(d, joined, filter.where(d, page), r)
                                  : apart(d, joined, filter.where(d, page), r, read != nullptr);
}

QString rowsBeyondLeader(const Dialect &d, const LedOrder &o, const Filter &filter, const PageReach &read)
{
    // The embedded engine reads the join in the order written, the leading
    // table first along its index, and stops at the page already.
    const int n = int(o.leaderColumns.size());
    if (d.isEmbedded() || n < 2 || read.mark.size() != n + o.ledColumns.size() || filter.readsSeveral())
        return {};
    const QString beyond = read.reversed ? QStringLiteral(" < ") : QStringLiteral(" > ");
    const auto columns = [](const QString &alias, const QStringList &names, int from) {
        QStringList out;
        for (int i = from; i < names.size(); ++i)
            out << alias + QLatin1Char('.') + names.at(i);
        return out;
    };
    const auto compared = [&](const QStringList &cols, int firstMark) {
        return QLatin1Char('(') + cols.join(QStringLiteral(", ")) + QLatin1Char(')') + beyond + QLatin1Char('(')
               + marks(firstMark, int(cols.size())) + QLatin1Char(')');
    };
    const QString leaderWhere = filter.where(d, {.only = o.alias});
    const QString ledWhere = filter.where(d, {.only = o.ledAlias});
    const QString met = QStringLiteral(" JOIN ") + o.led + QStringLiteral(" ON (") + o.ledBy + QLatin1Char(')') + o.joins;
    QStringList order = columns(o.alias, o.leaderColumns, 0);
    if (read.reversed)
        for (QString &c : order)
            c += QStringLiteral(" DESC");
    // The leading rows of one stretch of the order, each holding a row the
    // search keeps (a sub-plan per leading row, never a join of them all),
    // cut at the read's reach; then their rows.
    const QString holds = QStringLiteral(" and ")
                          + d.rowFound(QStringLiteral("from ") + o.led + o.ledJoins + QStringLiteral(" where ") + o.ledBy
                                       + ledWhere);
    const auto stretch = [&](const QString &where, const QString &name) {
        return QStringLiteral(" UNION ALL SELECT * FROM (") + o.head + QStringLiteral(" FROM (SELECT ") + o.alias
               + QStringLiteral(".* FROM ") + o.leader + QStringLiteral(" WHERE 1=1") + leaderWhere + QStringLiteral(" and ")
               + where + holds + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "))
               + QStringLiteral(" LIMIT :paged_reach) ") + o.alias + met + QStringLiteral(" WHERE 1=1") + ledWhere
               + QStringLiteral(") ") + name;
    };
    // The known row's own leading row, past it.
    QString out = QStringLiteral("SELECT * FROM (") + o.head + QStringLiteral(" FROM ") + o.leader + met
                  + QStringLiteral(" WHERE 1=1") + leaderWhere + ledWhere;
    const QStringList own = columns(o.alias, o.leaderColumns, 1);
    for (int i = 0; i < own.size(); ++i)
        out += QStringLiteral(" and ") + own.at(i) + QStringLiteral(" = ") + marks(i + 1, 1);
    out += QStringLiteral(" and ") + compared(columns(o.ledAlias, o.ledColumns, 0), n) + QStringLiteral(") paged_own");
    // The server puts nulls after the values going up: the leading rows
    // beyond the mark's value, then those of no value (or the other way).
    const QString first = o.alias + QLatin1Char('.') + o.leaderColumns.first();
    const bool nullsAfter = !read.reversed;
    if (read.mark.first().isNull()) {
        out += stretch(first + QStringLiteral(" is null and ") + compared(own, 1), QStringLiteral("paged_near"));
        if (!nullsAfter)
            out += stretch(first + QStringLiteral(" is not null"), QStringLiteral("paged_far"));
    } else {
        // From the known row's own leading row on, along the index, that
        // row itself passed over (its rows are read above).
        const QStringList all = columns(o.alias, o.leaderColumns, 0);
        out += stretch(QLatin1Char('(') + all.join(QStringLiteral(", ")) + QLatin1Char(')')
                           + (read.reversed ? QStringLiteral(" <= (") : QStringLiteral(" >= (")) + marks(0, n)
                           + QStringLiteral(") and (") + own.join(QStringLiteral(", ")) + QStringLiteral(") <> (")
                           + marks(1, n - 1) + QLatin1Char(')'),
                       QStringLiteral("paged_near"));
        if (nullsAfter)
            out += stretch(first + QStringLiteral(" is null"), QStringLiteral("paged_far"));
    }
    return out;
}

} // namespace murva::db
