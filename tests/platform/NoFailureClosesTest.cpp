// No failure closes the program: a grid whose page cannot be read while it
// scrolls keeps what it shows and says so once; whatever still escapes an
// event handler ends at the application's guard, told in plain words and
// logged, and the other open forms go on.
#include "platform/db/Connection.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/system/ErrorLog.h"
#include "platform/ui/ShowDbError.h"
#include "tests/support/Escapes.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>
#include <cstdlib>
#include <stdexcept>

using namespace murva;

namespace {

QString logOf(const test::TempHome &home)
{
    QFile f(home.path() + QLatin1Char('/') + sys::kArquivoErros);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class GridReadFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::runSchema(tdb.db(), "CREATE TABLE IF NOT EXISTS grade (k INTEGER NOT NULL PRIMARY KEY, nome VARCHAR(20));");
        db::execute(tdb.db(), "WITH RECURSIVE s(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM s WHERE k < 20000) "
                              "INSERT INTO grade (k, nome) SELECT k, 'N' || k FROM s");
    }
    // Another desktop on the same database.
    std::unique_ptr<db::Connection> outra()
    {
        auto c = std::make_unique<db::Connection>(QStringLiteral("outra_") + tdb.connectionName());
        c->setParams(tdb.params());
        EXPECT_TRUE(c->open());
        return c;
    }

    test::TempHome home;
    test::TestDatabase tdb;
    std::unique_ptr<db::Connection> other;
};

} // namespace

// The grid's table goes away under it (another desktop drops or renames it,
// as a lost database does) after its first page; then the user scrolls to
// the end and back to the middle, painting page after page.
TEST_F(GridReadFailure, AGridThatCannotReadItsPageKeepsItsRowsSaysOnceAndReadsAgainWhenAsked)
{
    struct Caso {
        const char *nome;
        const char *fora;   // takes the table away
        const char *volta;  // puts it back
        QString palavras;
        const char *logada;
    };
    const QByteArray parar = qgetenv("MURVA_TEST_PGSTOP");
    const QByteArray iniciar = qgetenv("MURVA_TEST_PGSTART");
    const Caso casos[] = {
        {"its table dropped", "DROP TABLE grade",
         "CREATE TABLE grade (k INTEGER NOT NULL PRIMARY KEY, nome VARCHAR(20))", QStringLiteral("Tabela não encontrada no banco de dados; reinstale ou contate o administrador."),
         "[tabela inexistente]"},
        {"its table renamed away", "ALTER TABLE grade RENAME TO grade_fora", "ALTER TABLE grade_fora RENAME TO grade",
         QStringLiteral("Tabela não encontrada no banco de dados; reinstale ou contate o administrador."), "[tabela inexistente]"},
        // Run by hand on a server of its own, with the shell commands that
        // stop and start it in MURVA_TEST_PGSTOP and MURVA_TEST_PGSTART.
        {"its server stopped", parar.constData(), iniciar.constData(), QStringLiteral("Servidor de banco de dados indisponível; tente novamente."),
         "[servidor indisponivel]"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const bool servidor = QByteArray(c.nome).contains("server");
        if (servidor && (!test::onPostgres() || parar.isEmpty() || iniciar.isEmpty()))
            continue;
        const auto roda = [&](const char *sql) {
            if (servidor)
                ASSERT_EQ(std::system(sql), 0);
            else
                db::executeDirect(other->database(), QString::fromLatin1(sql));
        };
        test::FakeDialogs dialogs;
        QFile::remove(home.path() + QLatin1Char('/') + sys::kArquivoErros);
        db::PagedModel m;
        m.setQuery(tdb.db(), "SELECT k, nome FROM grade", {}, {"k"});
        m.setColumns({{"k", "Código"}, {"nome", "Nome"}});
        m.setPageSize(100);
        m.setSeekIndexFrom(0);
        m.refresh();
        ASSERT_EQ(m.rowCount(), 20000);
        QTableView view;
        view.setModel(&m);
        view.resize(500, 400);
        view.show();
        view.grab();
        ASSERT_EQ(m.data(m.index(0, 1)).toString(), "N1");

        other = outra();
        roda(c.fora);
        view.scrollToBottom();
        view.grab();
        view.scrollTo(m.index(10000, 0));
        view.grab();
        const int reads = m.pageQueries();
        view.scrollTo(m.index(15000, 0));
        view.grab();
        EXPECT_EQ(m.data(m.index(19999, 0)), QVariant()) << "an unread row shows empty";
        EXPECT_EQ(m.pageQueries(), reads) << "no page is read again until asked";
        // What it showed it still shows.
        EXPECT_EQ(m.data(m.index(0, 1)).toString(), "N1");
        EXPECT_EQ(m.rowCount(), 20000);
        EXPECT_TRUE(m.readHasFailed());
        // Told once, from the event loop, in plain words; logged once.
        EXPECT_TRUE(dialogs.shown().isEmpty()) << "never inside the view's paint";
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_EQ(dialogs.shown().size(), 1) << dialogs.texts().join(" / ").toStdString();
        EXPECT_EQ(dialogs.last(), "Não foi possível ler as linhas da lista.");
        EXPECT_TRUE(dialogs.shown().last().details.startsWith(c.palavras + "\n")) << "the kind's words under the details";
        EXPECT_EQ(dialogs.shown().last().kind, ui::Kind::Error);
        const QString log = logOf(home);
        EXPECT_EQ(log.count(QLatin1Char('\n')), 1) << log.toStdString();
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.logada))) << log.toStdString();
        EXPECT_TRUE(dialogs.shown().last().details.contains(QString::fromLatin1(c.logada)));

        // Asked again with the table back: it reads.
        roda(c.volta);
        if (QString::fromLatin1(c.volta).startsWith("CREATE"))
            db::execute(other->database(),
                        "WITH RECURSIVE s(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM s WHERE k < 20000) "
                        "INSERT INTO grade (k, nome) SELECT k, 'N' || k FROM s");
        if (servidor) {
            // The session the grid read on ended with the server: the search
            // runs again on its connection opened anew.
            tdb.connection().close();
            m.setQuery(tdb.db(), "SELECT k, nome FROM grade", {}, {"k"});
            m.refresh();
        } else {
            m.readAgain();
        }
        EXPECT_FALSE(m.readHasFailed());
        EXPECT_EQ(m.data(m.index(19999, 1)).toString(), "N20000");
        view.grab();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs.shown().size(), 1);
        other.reset();
    }
}

// A form whose handlers throw, beside another form the user keeps working in.
TEST_F(GridReadFailure, WhatEscapesAnEventHandlerIsToldOnceLoggedAndTheOtherFormsGoOn)
{
    struct Caso {
        const char *nome;
        std::function<void()> handler;
        QString words;
        QString logged;
    };
    const Caso casos[] = {
        {"a database error", [&] { db::execute(tdb.db(), "SELECT k FROM tabela_que_nao_existe"); },
         QStringLiteral("Tabela não encontrada no banco de dados; reinstale ou contate o administrador."), "[tabela inexistente]"},
        // Its text may carry typed values: the log keeps its type and where
        // it escaped.
        {"any other exception", [] { throw std::runtime_error("JOAO DA SILVA"); }, QStringLiteral("Erro inesperado; a operação não foi feita. Os detalhes estão em murva-erros.log."),
         "[excecao] tipo=std::runtime_error receptor=QPushButton\n"},
        // The program's own fixed words are kept whole.
        {"the program's own fixed text", [] { throw sys::FixedTextError("estado impossivel"); }, QStringLiteral("Erro inesperado; a operação não foi feita. Os detalhes estão em murva-erros.log."),
         "[excecao] tipo=murva::sys::FixedTextError receptor=QPushButton: estado impossivel"},
        {"something that is no exception", [] { throw 42; }, QStringLiteral("Erro inesperado; a operação não foi feita. Os detalhes estão em murva-erros.log."), "[excecao] tipo=int receptor=QPushButton"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        test::FakeDialogs dialogs;
        QFile::remove(home.path() + QLatin1Char('/') + sys::kArquivoErros);
        QWidget form;
        auto *quebra = new QPushButton(QStringLiteral("Gravar"), &form);
        QObject::connect(quebra, &QPushButton::clicked, &form, c.handler);
        QWidget other;
        auto *segue = new QPushButton(QStringLiteral("Pesquisar"), &other);
        int searched = 0;
        QObject::connect(segue, &QPushButton::clicked, &other, [&searched] { ++searched; });
        form.show();
        other.show();

        // Two clicks before the program is back to its events: one box.
        test::ExpectEscapes escapes;
        QTest::mouseClick(quebra, Qt::LeftButton);
        QTest::mouseClick(quebra, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(escapes.count(), 2);
        ASSERT_EQ(dialogs.shown().size(), 1) << dialogs.texts().join(" / ").toStdString();
        EXPECT_EQ(dialogs.last(), c.words);
        EXPECT_EQ(dialogs.shown().last().kind, ui::Kind::Error);
        const QString log = logOf(home);
        EXPECT_EQ(log.count(c.logged), 2) << log.toStdString();
        EXPECT_FALSE(log.contains("JOAO")) << log.toStdString();
        EXPECT_TRUE((dialogs.shown().last().details + QLatin1Char('\n')).contains(c.logged));

        // Both forms live on.
        QTest::mouseClick(segue, Qt::LeftButton);
        EXPECT_EQ(searched, 1);
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(other.isVisible());
        QTest::mouseClick(quebra, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs.shown().size(), 2);
    }
}

// In the tests an exception that escapes an event handler is a fault that
// fails the test that met it, unless the test says it expects one.
TEST(EscapedException, FailsTheTestThatMetIt)
{
    test::TempHome home;
    test::FakeDialogs dialogs;
    QPushButton gravar(QStringLiteral("Gravar"));
    QObject::connect(&gravar, &QPushButton::clicked, [] { throw std::out_of_range("linha 12"); });
    gravar.show();
    EXPECT_NONFATAL_FAILURE(QTest::mouseClick(&gravar, Qt::LeftButton),
                            "an exception escaped an event handler: std::out_of_range");
    QCoreApplication::processEvents();
    test::ExpectEscapes expected;
    QTest::mouseClick(&gravar, Qt::LeftButton);
    EXPECT_EQ(expected.count(), 1);
    QCoreApplication::processEvents();
}
