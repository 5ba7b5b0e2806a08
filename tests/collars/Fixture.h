/*
 * Gives the collar tests a newly created schema, a logged-in supervisor and short helpers that
 * write and read rows with plain SQL. The helpers for balances, ledger rows and bulletins each
 * write their own tables and do not keep one another in step, so a test has to seed figures that
 * agree where that matters. razao() instead goes through the real ledger service, on the same
 * connection as the helpers. Screens run without a user: the modal handler drives a form when it
 * opens, and the fake dialogs record the messages and supply the answers. Derived fixtures call
 * the base SetUp first, since the tables and users come from there.
 */
#pragma once
#include "collars/CollarLedger.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "tests/support/FailWrites.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace murva::collars {
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Coleiras. A failed comparison then prints {0, 8, 3} rather than raw bytes.
inline void PrintTo(const Coleiras &c, std::ostream *os) { *os << '{' << c.p << ", " << c.m << ", " << c.g << '}'; }
} // namespace murva::collars

namespace murva::test {

// A fresh database with every table; the supervisor of district 1000
// (code 1) logged in; boxes recorded. Teams 11 and 12 are users of
// district 1000, 21 a user of district 2000.
class CollarFixture : public ::testing::Test {
protected:
    using Coleiras = collars::Coleiras;

    void SetUp() override
    {
        shell::resetContext();
        tdb.createSchema();
        gCdauxsan = QStringLiteral("1");
        gNmauxsan = QStringLiteral("SUPERVISOR");
        gNridedis = QStringLiteral("1000");
        gDsidedis = QStringLiteral("1000 - D. S. QUINELO");
        usuario(1, 1000, QStringLiteral("SUPERVISOR"));
        usuario(11, 1000, QStringLiteral("Equipe Álvaro"));
        usuario(12, 1000, QStringLiteral("EQUIPE BEATRIZ"));
        usuario(21, 2000, QStringLiteral("EQUIPE CARLOS"));
    }
    void TearDown() override
    {
        // A handler set by a test often holds references to that test's local variables, which are
        // gone by now, so it is removed before anything else can open a dialog.
        ui::setModalHandler({});
        shell::resetContext();
    }

    QSqlDatabase db() { return tdb.db(); }
    QVariant scalar(const QString &sql, const QVariantMap &binds = {}) { return db::scalar(db(), sql, binds); }
    void exec(const QString &sql, const QVariantMap &binds = {}) { db::execute(db(), sql, binds); }
    collars::CollarLedger razao(int distrito = 1000) { return collars::CollarLedger(db(), distrito, 1); }

    void usuario(int codigo, int distrito, const QString &nome, const QString &controle = QStringLiteral("A"))
    {
        exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, Controle) VALUES (:c, :d, :n, :ct)",
             {{"c", codigo}, {"d", distrito}, {"n", nome}, {"ct", controle}});
    }
    // A balance row: the district's stock (equipe 0) or a team's.
    void saldo(int distrito, int equipe, const Coleiras &q)
    {
        // The next id is the highest plus one, starting at 1 on an empty table. Two connections
        // calling this together could get the same id, so it suits seeding by one writer.
        const qint64 id = scalar("SELECT coalesce(max(id_coleira_saldo), 0) + 1 FROM coleira_saldo").toLongLong();
        exec("INSERT INTO coleira_saldo (id_coleira_saldo, nridedis, cdauxsan, qt_coleira_pequena_pronta, "
             "qt_coleira_media_pronta, qt_coleira_grande_pronta, status_registro) VALUES (:id, :d, :e, :p, :m, :g, 'ATIVO')",
             {{"id", id}, {"d", distrito}, {"e", equipe ? QVariant(equipe) : QVariant()}, {"p", q.p}, {"m", q.m}, {"g", q.g}});
    }
    // Returns -99 in each size when there is no row, which tells a missing balance from one of
    // zero or from a team's small negative one. The district's row needs IS NULL, because a
    // comparison with NULL by = matches nothing; :e is bound only when the text contains it.
    Coleiras saldoDe(int distrito, int equipe)
    {
        db::Query q(db(), QStringLiteral("SELECT qt_coleira_pequena_pronta, qt_coleira_media_pronta, qt_coleira_grande_pronta "
                                         "FROM coleira_saldo WHERE nridedis = :d AND ")
                              + (equipe ? QStringLiteral("cdauxsan = :e") : QStringLiteral("cdauxsan IS NULL")));
        q.bind("d", distrito);
        if (equipe)
            q.bind("e", equipe);
        q.exec();
        if (!q.next())
            return {-99, -99, -99};
        return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
    }
    // A ledger row written as a screen would have, inserted at `em`.
    qint64 movimento(int equipe, const QString &operacao, const Coleiras &q, const QDateTime &em,
                     const QString &status = QStringLiteral("ATIVO"), int distrito = 1000)
    {
        // Only the ledger row is written and the balance stays as it was. The quantities go into
        // the _pronta columns with the sign given, so a loss has to be passed as a negative. The
        // operation date is the day of `em` at midnight, while `em` itself keeps its time as the
        // insertion moment.
        const qint64 id = scalar("SELECT coalesce(max(id_coleira_transacoes), 0) + 1 FROM coleira_transacoes").toLongLong();
        exec("INSERT INTO coleira_transacoes (id_coleira_transacoes, nridedis, cdauxsan, qt_coleira_pequena, "
             "qt_coleira_media, qt_coleira_grande, qt_coleira_pequena_pronta, qt_coleira_media_pronta, "
             "qt_coleira_grande_pronta, operacao, status_registro, nridedis_anterior, inseridoPor, InseridoEm, dataOperacao) "
             "VALUES (:id, :d, :e, 0, 0, 0, :p, :m, :g, :op, :st, :d, 1, :em, :dia)",
             {{"id", id}, {"d", distrito}, {"e", equipe}, {"p", q.p}, {"m", q.m}, {"g", q.g}, {"op", operacao},
              {"st", status}, {"em", em}, {"dia", QDateTime(em.date(), QTime(0, 0))}});
        return id;
    }
    // A bulletin of the team collected at `coleta`, with a sample per size given.
    void boletim(int numboletim, int equipe, const QDateTime &coleta, const QStringList &tamanhos, int numinca = 1,
                 int distrito = 1000)
    {
        exec("INSERT INTO qe701041 (numboletim, numdistrito, numinca, dtcoleta, numsuperv) VALUES (:b, :d, :i, :c, :e)",
             {{"b", numboletim}, {"d", distrito}, {"i", numinca}, {"c", coleta}, {"e", equipe}});
        // Sample codes run by letter, so the second sample of bulletin 7 is 1B7. An empty size is
        // stored as NULL, whereas "NENHUM" is stored as that text, which lets a test cover both
        // ways of having no collar. No ledger row or balance is touched.
        for (int s = 0; s < tamanhos.size(); ++s)
            exec("INSERT INTO qe701042 (codamostra, numboletim, numdistrito, numinca, tamanhoColeira) VALUES (:c, :b, :d, :i, :t)",
                 {{"c", QStringLiteral("1%1%2").arg(QChar(char16_t(u'A' + s))).arg(numboletim)}, {"b", numboletim}, {"d", distrito},
                  {"i", numinca}, {"t", tamanhos.at(s).isEmpty() ? QVariant() : QVariant(tamanhos.at(s))}});
    }
    int linhas(const QString &where = QStringLiteral("1=1"), const QVariantMap &binds = {})
    {
        return scalar("SELECT count(*) FROM coleira_transacoes WHERE " + where, binds).toInt();
    }
    // A second desktop on the same database.
    QSqlDatabase outraConexao()
    {
        // Opened on first use and then reused, so repeated calls in a test speak for the same
        // second desktop.
        if (!outra) {
            outra = std::make_unique<db::Connection>(tdb.connectionName() + QStringLiteral("_outra"));
            outra->setParams(tdb.params());
            outra->open();
        }
        return outra->database();
    }
    // Every update of a balance fails from now on, as a broken database would.
    void falharAtualizacaoDeSaldo()
    {
        failWrites(db(), "coleira_saldo", "UPDATE");
    }

    TestDatabase tdb;
    // Members are destroyed in reverse order of declaration, so this must stay below tdb for the
    // second connection to go first.
    std::unique_ptr<db::Connection> outra; // closed before the database is dropped
    FakeDialogs dialogs;
};

// Runs `drive` on the next modal form of type T, then closes it.
template <typename T> void aoAbrir(std::function<void(T &)> drive)
{
    // The handler stays in place until another one replaces it, so it drives later forms of type T
    // too. A modal form of another type is accepted untouched. Whatever `drive` captures by
    // reference must outlive the last form it may meet.
    ui::setModalHandler([drive](QDialog &d) {
        if (auto *f = qobject_cast<T *>(&d))
            drive(*f);
        return int(QDialog::Accepted);
    });
}

} // namespace murva::test
