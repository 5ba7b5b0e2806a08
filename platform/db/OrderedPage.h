#pragma once
// The keys of a page of a search, in an order, composed from parts rather
// than cut out of another statement's text:
// - the filter: the search's conditions, each written once for the table
//   it reads (Filter), from which every statement takes those it needs, in
//   the form it needs (a count plainly, a page through an expression no
//   index serves, a table other than the one named);
// - the order: a name looked up for each row (an agent's, a result type's),
//   then the keys (NameWalk);
// - the walk by that name: the looked-up rows in the name's order, each
//   one's rows along an index led by its code, and the rows of no name;
// - a mark (a known row), a direction and an end: where a page read begins
//   (PageReach), put inside each part of the walk, so that a page after a
//   known row seeks to it as the first page seeks to the start.
// Each engine's form is chosen here, behind the dialect; the subsystems only
// say what they read.
#include "platform/db/Dialect.h"
#include "platform/db/PagedModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace murva::db {

// The conditions of a search, kept apart by the table each reads.
class Filter {
public:
    // How a statement writes them.
    struct Form {
        // Conditions marked `paged` compared through an expression no index
        // serves (Dialect::unindexed): a page read along an order's index.
        bool paged = false;
        // Only the conditions of this alias (and the keys, on it); empty: all.
        QString only = {};
        // The conditions of this alias left out (not the keys).
        QString except = {};
        // Conditions left out, by tag.
        QStringList without = {};
        // The key of this tag asked of each of `spreadOn`, compared through
        // an expression no index serves: a table read along another order
        // passes over the rows of another key in its index entries.
        QString spread = {};
        QStringList spreadOn = {};
        // The one of `spreadOn` asked plainly: the table read along its
        // index led by the survey and that key, whose range is the order.
        QString spreadPlainOn = {};
        // The key on this column compared through an expression no index
        // serves, on every table it is asked of: a walk whose index holds
        // that column only after the keys seeks nothing by it, and the
        // embedded engine carries a value a plain column is held equal to
        // over every equality with that column (a joined table's), where it
        // takes it for a condition culling the joined table's rows and may
        // read that whole table into a filter before the walk.
        QString unindexedKey = {};
    };
    // A condition on `column` of the table `alias` reads, written by `write`
    // from the column's expression (the alias's column, or an expression no
    // index serves over it).
    void on(const QString &alias, const QString &column, std::function<QString(const QString &expr)> write,
            bool paged = false, const QString &tag = {});
    // A condition written as it is, of the table `alias` reads (empty: of
    // several tables).
    void text(const QString &alias, const QString &condition, const QString &tag = {});
    // `column` = `placeholder`, a column every table of the search holds
    // alike (the survey, the district): written for the tables a statement
    // asks it of.
    void key(const QString &alias, const QString &column, const QString &placeholder, const QString &tag);
    // " and ..." for each condition, as `form` says ("" without any).
    QString where(const Dialect &d, const Form &form) const;
    QString where(const Dialect &d) const;
    bool has(const QString &tag) const;
    // Whether a condition reads several tables at once.
    bool readsSeveral() const;
    // Whether every condition of `alias` carries one of `tags`.
    bool onlyTagged(const QString &alias, const QStringList &tags) const;

private:
    struct Term {
        QString alias;
        QString column;
        std::function<QString(const QString &expr)> write;
        bool paged = false;
        bool key = false;
        QString tag;
    };
    QList<Term> m_terms;
};

// An order by a name looked up for each row of a walked table, then by the
// keys: the looked-up rows (`p`) in the name's order, each one's walked rows
// along an index led by the survey and its code, then the next keys. The
// walked rows with no looked-up row (no code, or a code nobody holds) have
// an empty name.
struct NameWalk {
    QString column;            // the name's column in the result
    QString lookedUp;          // the looked-up table, aliased p ("qe701006 p")
    QString name;              // the name over p
    QStringList lookedUpColumns;  // p's columns the walk meets, "p.x"
    QString lookedUpWhere;     // conditions on p (" and ...")
    // One condition on p per part, where each part is one looked-up row
    // whose name and code are read once (a few result types); none: one
    // part of all the looked-up rows. On a server a read (not the whole
    // order) takes the few looked-up rows in one lateral walk instead, each
    // one's walked rows cut at the read's reach.
    QStringList parts;
    QString partCode;          // the code as p gives it, for parts
    // The walked table's columns that its index holds right after the code
    // and the scope holds equal, as {column, value}: that lateral walk
    // bounds the code with them, so that it stops at the end of theirs.
    QList<QPair<QString, QString>> codeBoundWith;
    QString walked;            // the walked table
    QString alias;             // its alias
    QString code;              // its column holding the looked-up row's code
    QString index;             // its index led by the survey, the code and the seek keys
    QString meets;             // a walked row met with its looked-up row
    // No looked-up row holds `code` (in the district `district`), as a
    // condition; both are expressions.
    std::function<QString(const QString &code, const QString &district)> nobody;
    // The walked table's column holding the district the code is of;
    // empty: a code is no district's (the codes nobody holds are then
    // walked alone).
    QString district;
    // Whether the walked table's index holds the district right after the
    // code: each code and district is then reached by one seek of it;
    // otherwise they are gathered in one pass over the index (a seek per
    // district would read each code's rows again for every district).
    bool districtAfterCode = true;
    // A column of the filter's keys (the district) that the walked table's
    // index holds only after the seek keys: the walk seeks nothing by it,
    // and it is compared through an expression no index serves
    // (Filter::Form::unindexedKey). Empty: none.
    QString keyPastSeek;
    // The walked table's column holding the survey that leads its indexes,
    // and its placeholder; empty: no survey leads them.
    QString survey;
    QString surveyValue;
    QString joins;             // the joins after the walked table (the other tables the keys and filter read)
    // A table each walked row reaches by its key only to meet the filter's
    // conditions on it (no key is read from it): "qe701041 b", the
    // condition tying it to the walked row. Where no condition reads it and
    // another table at once, the embedded engine looks each walked row's
    // row up as a test, rather than joining the table, which it would cull
    // with a filter built from every row of it meeting the conditions.
    QString reached;
    QString reachedAlias;
    QString reachedBy;
    // The two integer columns (a district and a number within it) that tie
    // a walked row to that row, the walked row's two then the reached
    // row's; empty: none. A whole order (every walked row: the seek index)
    // then tests each walked row's pair against the reached rows' pairs
    // read once (Dialect::pairIn), where looking each row up would seek the
    // reached table's key once per walked row.
    QStringList reachedPair;
    QString scope;             // conditions on the walked table's leading columns (" and ...")
    // The keys after the name, in the order's sequence, as {expression,
    // name}; the first `seekKeys` are the walked table's columns its index
    // holds after the code, in that order.
    QList<QPair<QString, QString>> keys;
    int seekKeys = 0;
    // The same keys as a table the joins meet holds them (its columns the
    // join makes equal to the keys), in the keys' order; none: no such
    // table. A read beyond a known row bounds them too, so that an engine
    // that walks that table's index in the keys' order (the samples' under
    // their bulletins: the walked code is on most of them) starts at the
    // known row rather than at the survey's first row.
    QStringList joinedKeys;
    // Where the first key is the walked table's code itself (an
    // operation's bulletins, whose code is their operation): that code as
    // the looked-up row gives it, read from there by the looked-up rows'
    // parts, so that the engine keeps their order through it; a known
    // row's own looked-up row then starts past its keys, the others of its
    // name whole.
    QString lookedUpCode;
    // On a server, each looked-up row's walked rows read apart in the keys'
    // order and cut at a read's reach, rather than a name's rows sorted
    // together: one looked-up row may hold most of the search (an
    // operation), which such a sort would read whole for every page; the
    // codes nobody holds are then found walking the keys' order too (no
    // index leads by the code and the district). `joins` should then keep
    // each walked row's rows in their order (Dialect::joinEachInOrder).
    bool eachApart = false;
    // On the embedded engine, a read takes the looked-up rows of a name one
    // at a time (at most this many of one name, the rest of it together),
    // each one's walked rows merged with the others' in the keys' order: the
    // engine cannot tell that a name's rows read along its index are one
    // row, and would sort all the walked rows of a name (a supervisor's
    // district) before the first of a page. It so reads the name a read
    // starts in and the next names that hold rows; the names beyond those,
    // as before, only where these do not fill the read. 0: every read as
    // the whole order. The looked-up table must be one with rowids.
    int rowsOfName = 0;
    // The same rows in the same order walked from another table, for a
    // server's whole order (the seek index): a table whose index holds the
    // scope, then the code and the keys in their order (a district's houses,
    // which hold their bulletin's operation), so that each code's rows come
    // in the keys' order along it rather than each walked row's rows looked
    // up apart and sorted after. None: this walk.
    std::shared_ptr<const NameWalk> wholeApart;
};

// Whether a walk guarded by Dialect::rowIn must be read apart in its order first
// (Dialect::apart) and tested outside: PostgreSQL takes the test for one
// that keeps half the rows and would rather sort the half it expects than
// walk the order's index; SQLite walks the index and tests as it goes.
bool testedWalkReadApart(const Dialect &d);

// The keys of a walk by name under `filter` (written as a page writes it):
// the whole order (`read` null: for the seek index and as a source to
// bound), or those of one page read (`read`): beyond its mark in its
// direction, each part cut at the read's reach (:paged_reach) where the
// engine would otherwise sort it whole. A read's mark is bound as
// :paged_m0 (the name), :paged_m1, ... (the keys).
QString keysByName(const Dialect &d, const NameWalk &w, const Filter &filter, const PageReach *read = nullptr);

// An order led by a column of a table each of whose rows leads several
// rows of the result (a bulletin's samples), read after a known row: the
// leading rows beyond the known row's own are found first, along the
// leading table's index in the order, with their own ORDER BY and LIMIT,
// each one counted only when one of its rows passes the conditions, so that
// a page is never short; then their rows, and the known row's own leading
// row's rows past it. A server that misjudges how many leading rows lie
// beyond a mark near the top of the column's values (a district holding
// them) would otherwise join every row beyond it and sort them all.
struct LedOrder {
    QString leader;             // the leading table, aliased ("qe701041 b")
    QString alias;              // its alias
    // Its columns in the order, the clicked one first; those after it name
    // one leading row under the filter's keys.
    QStringList leaderColumns;
    QString led;                // the led table, aliased ("qe701042 a")
    QString ledAlias;           // its alias
    QString ledJoins;           // the joins its conditions read
    QString ledBy;              // a led row met with its leading row
    // The led table's columns that end the order, after the leader's.
    QStringList ledColumns;
    QString head;               // "SELECT ..." the result's columns
    QString joins;              // the joins after the led table the columns read
};

// The rows of `o` beyond a read's known row (read.mark: the leader's
// columns, then the led ones; the order one way, ascending as clicked), of
// which the grid reads the first :paged_reach; empty from an end, or where
// the engine reads the join in the order written and stops at the page.
QString rowsBeyondLeader(const Dialect &d, const LedOrder &o, const Filter &filter, const PageReach &read);

} // namespace murva::db
