/*
 * Drives the protocol screen through its controls and handlers over a seeded database, and calls
 * ProtocoloAntigo directly where two writers compete. The search and limit tests follow one path:
 * entregue seeds bulletins, abrir opens the screen on their delivery day, Verificar fills
 * grdBoletins, Incluir takes the selected rows into the package and Gerar writes the number to
 * qe701044 and to the package's bulletins. The outcome is read back from the recorded dialogs, the
 * controls or the tables. The print test also borrows the global gVisualizarRelatorio and has to
 * give it back.
 */
#include "tests/support/Concurrent.h"
// The older protocol screen "031": the search, the package that "Incluir"
// replaces, the 56-sample limit, generation in one transaction with the
// number retried between connections, and the quota pie of a month.
#include "tests/canine_older/Fixture.h"

#include "platform/ui/InputBox.h"
#include "canine/ProtocoloAntigo.h"
#include "canine/Visualizar.h"
#include "platform/report/PageModel.h"
#include "platform/chart/Chart.h"
#include "platform/db/Connection.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <atomic>
#include <thread>

using namespace murva;
using namespace murva::canine;

namespace {

// Adds the monthly quotas to the seeded data, so that the quota list has May with 30 and June with
// 40.
class ProtocoloAntigoTest : public test::OlderCanineFixture {
protected:
    void SetUp() override
    {
        OlderCanineFixture::SetUp();
        // June of 2025 for the survey: quota 40 for district 7000.
        exec("INSERT INTO qe701047 (CodigoCota, numinca, cotames, cotaAno, cota7000) VALUES (1, 5, '5', 2025, 30), "
             "(2, 5, '6', 2025, 40)");
    }
    // A bulletin the search should find: filter paper, due on 20/06/2025 and without a protocol
    // number. The extras go in last, so a test can spoil exactly one of these conditions.
    void entregue(int numero, int amostras, const QVariantMap &extra = {})
    {
        QVariantMap e{{"tipomat", 0}, {"dtentrega", QDateTime(QDate(2025, 6, 20), QTime(0, 0))}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            e.insert(it.key(), it.value());
        boletim(numero, amostras, e);
    }
    // The date typed here must stay equal to the default delivery date in entregue, or Verificar
    // would find none of its bulletins.
    std::unique_ptr<TfrmDistritoProtocolo> abrir()
    {
        auto f = std::make_unique<TfrmDistritoProtocolo>(db());
        f->show();
        f->cbxCota->setCurrentIndex(0); // the last row read first: June
        f->mskPrevEntrega->setText("20/06/25");
        return f;
    }
    // Rows are grid positions, not bulletin numbers. Clearing first matters when a test selects
    // twice on one grid: after {0, 1}, asking for {1} must leave row 1 alone.
    static void selecionar(TfrmDistritoProtocolo &f, std::initializer_list<int> linhas)
    {
        f.grdBoletins->clearSelection();
        for (int l : linhas)
            f.grdBoletins->selectRow(l);
    }
};

// Enter in a filter field or a total moves on as Tab does.
TEST_F(ProtocoloAntigoTest, EnterInTheFiltersAndTotalsMovesOn)
{
    auto f = abrir();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    // The list mixes plain fields with combo boxes, and each must hand the focus on when Enter is
    // pressed.
    for (QWidget *w : std::initializer_list<QWidget *>{f->mskPrevEntrega, f->cbxCota, f->cbxCategoria, f->edtCodigo,
                                                       f->edtTotalBoletim, f->edtTotalAmostra}) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->setFocus();
        QCoreApplication::processEvents();
        // The key goes to whichever widget really holds the focus, which for a composite control
        // may be a child of w.
        QTest::keyClick(f->focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_NE(f->focusWidget(), w);
        // Focus that merely moved into a child of w has not left the control, so the inequality
        // above would not be enough.
        EXPECT_FALSE(w->isAncestorOf(f->focusWidget()));
    }
}

// Five bulletins are seeded and three of them each miss one search condition, which leaves
// bulletins 1 and 2 in rows 0 and 1.
TEST_F(ProtocoloAntigoTest, SearchListsDueBulletinsAndIncludeReplacesThePackage)
{
    entregue(1, 2);
    entregue(2, 3);
    entregue(3, 1, {{"numproto", 9}});                                            // has a protocol
    entregue(4, 1, {{"dtentrega", QDateTime(QDate(2025, 6, 21), QTime(0, 0))}}); // another day
    entregue(5, 1, {{"tipomat", 1}});                                             // serum
    auto f = abrir();
    EXPECT_EQ(f->cbxCota->currentText(), "2 -  Junho 2025");
    f->Verificar();
    ASSERT_EQ(f->grdBoletins->rowCount(), 2);
    // Bulletin 2 was seeded with three samples, so column 5 holds the sample count.
    EXPECT_EQ(f->grdBoletins->item(1, 5)->text(), "3");
    EXPECT_EQ(f->grdBoletins->item(0, 4)->text(), "Papel Filtro");
    selecionar(*f, {0, 1});
    f->Incluir();
    // The second Incluir starts the package afresh: bulletin 1 drops out and the totals fall to
    // one bulletin with 3 samples instead of adding up.
    selecionar(*f, {1});
    f->Incluir();
    EXPECT_EQ(f->grdPacote->rowCount(), 1);
    EXPECT_EQ(f->edtTotalBoletim->text(), "1");
    EXPECT_EQ(f->edtTotalAmostra->text(), "3");
    f->Gerar();
    EXPECT_EQ(dialogs->last(), "Número de Protocolo: 1 Gerado para os Boletins Selecionados");
    EXPECT_EQ(f->lblNoticia->text(), "Protocolo Gerado Nº : 1");
    // The protocol stores the quota chosen in the list, June's row with CodigoCota 2.
    EXPECT_EQ(scalar("SELECT codigoCota FROM qe701044 WHERE numproto = 1").toInt(), 2);
    EXPECT_EQ(scalar("SELECT numproto FROM qe701041 WHERE numboletim = 2").toInt(), 1);
    // Bulletin 1 was in the first package but not in the one generated, so it must stay without a
    // number.
    EXPECT_TRUE(scalar("SELECT numproto FROM qe701041 WHERE numboletim = 1").isNull());
}

// Four bulletins of 14 samples make exactly 56, and the fifth brings the total to 57.
TEST_F(ProtocoloAntigoTest, FiftySixSamplesPassAndFiftySevenAreRefused)
{
    entregue(1, 14);
    entregue(2, 14);
    entregue(3, 14);
    entregue(4, 14);
    entregue(5, 1);
    auto f = abrir();
    f->Verificar();
    selecionar(*f, {0, 1, 2, 3, 4});
    f->Incluir();
    // The limit is checked when generating, not when including, and the refusal must leave no
    // protocol row behind.
    f->Gerar();
    EXPECT_EQ(dialogs->last(), "Quantidade superior a 56 amostra.\nOperação cancelada!");
    EXPECT_EQ(count("SELECT count(*) FROM qe701044"), 0);
    selecionar(*f, {0, 1, 2, 3});
    f->Incluir();
    f->Gerar();
    // The refused attempt used up no number, so the accepted package still gets 1.
    EXPECT_EQ(count("SELECT count(*) FROM qe701041 WHERE numproto = 1"), 4);
}

// Two connections generate at the same time for separate bulletins. Both must succeed, with
// different numbers and no bulletin left without one.
TEST_F(ProtocoloAntigoTest, ANumberAnotherConnectionTookIsRetried)
{
    for (int b = 1; b <= 4; ++b)
        entregue(b, 1);
    int numeros[2] = {0, 0};
    const QList<int> pacotes[2] = {{1, 2}, {3, 4}};
    const QStringList erros = test::runWritersAtOnce(m_dbs->mainConnection().params(), 2, QStringLiteral("gera"),
                                                     [&](int i, QSqlDatabase d) {
        // Each writer fills its own slot of the array, so the two threads do not write to the same
        // element.
        numeros[i] = ProtocoloAntigo(d, 5, 7000).gerar(2, pacotes[i], 77);
    });
    EXPECT_EQ(erros, QStringList({"", ""}));
    // Which writer gets 1 depends on timing, so the smaller and the larger number are compared
    // instead of the slots.
    EXPECT_EQ(std::min(numeros[0], numeros[1]), 1);
    EXPECT_EQ(std::max(numeros[0], numeros[1]), 2);
    EXPECT_EQ(count("SELECT count(*) FROM qe701041 WHERE numproto IS NULL"), 0);
}

// Bulletin 1 counts as sent in June through its 7JN code, although its collection date is the
// default one in March. Bulletin 3 has no code and was collected in June, so it counts as not
// sent. The May code and the July collection stay out.
TEST_F(ProtocoloAntigoTest, TheJunePieCountsJnCodesAsSent)
{
    exec("INSERT INTO qe701045 (numinca, codlab, dtcodlab) VALUES (5, '7JN0001', :d), (5, '7MA0001', :d)",
         {{"d", QDateTime(QDate(2025, 6, 2), QTime(0, 0))}});
    boletim(1, 3, {{"codlab", "7JN0001"}});
    boletim(2, 2, {{"codlab", "7MA0001"}});
    boletim(3, 4, {{"dtcoleta", QDateTime(QDate(2025, 6, 5), QTime(0, 0))}});
    boletim(4, 1, {{"dtcoleta", QDateTime(QDate(2025, 7, 5), QTime(0, 0))}});
    auto f = abrir();
    const chart::Series &s = f->chtEstatistica->series("Series1");
    // Three samples sent and four not sent out of a quota of 40 leave 40 - 3 - 4 = 33 available.
    EXPECT_EQ(s.values(), (QList<double>{3, 4, 33}));
    EXPECT_EQ(s.labels(), (QStringList{"Enviada", "Não Enviada", "Disponível de 40"}));
    // The same series object is refilled when the quota changes, so the reference taken above can
    // be read again. A slice of zero carries its value in the label.
    f->cbxCota->setCurrentIndex(1); // May: 2 sent, nothing collected
    EXPECT_EQ(s.labels(), (QStringList{"Enviada", "0: Não Enviada", "Disponível de 30"}));
}

TEST_F(ProtocoloAntigoTest, PrintAsksTheNumberAndRefusesOneWithoutBulletins)
{
    // The number 3 is written on the bulletin alone, with no qe701044 row, so printing has to find
    // the protocol through its bulletins.
    entregue(1, 2, {{"numproto", 3}});
    auto f = abrir();
    // Answers the next input box with the given text and accepts it. The cast throws if some other
    // dialog opens, which fails the test.
    const auto responder = [&](const char *resposta) {
        onModal([resposta](QDialog &d) {
            dynamic_cast<ui::TInputBox &>(d).edtValor->setText(QString::fromLatin1(resposta));
            return int(QDialog::Accepted);
        });
    };
    // One text that is no number, one number without bulletins, and 3.5, which must not be cut
    // down to the existing protocol 3.
    for (const char *resposta : {"abc", "7", "3.5"}) {
        SCOPED_TRACE(resposta);
        responder(resposta);
        f->Imprimir();
        EXPECT_EQ(dialogs->last(), "Protocolo não encontrado.") << resposta;
    }
    // A protocol with bulletins: the sheet, its foot with the delivery date.
    QList<report::Document> docs;
    // The report is run inside the callback and its pages are kept, so nothing here relies on the
    // report outliving the call.
    gVisualizarRelatorio = [&](report::Report &r) { docs << r.run(); };
    dialogs->clear();
    responder("3");
    f->Imprimir();
    // The global callback captures the local docs by reference, so it must be emptied before docs
    // goes out of scope.
    gVisualizarRelatorio = {};
    EXPECT_TRUE(dialogs->texts().isEmpty());
    ASSERT_EQ(docs.size(), 1);
    const QStringList textos = docs.first().pages.first().texts();
    EXPECT_TRUE(textos.contains("Data de Previsão de Entrega: 20/06/2025")) << textos.join('|').toStdString();
    EXPECT_TRUE(textos.contains("7A1")) << textos.join('|').toStdString();
}

} // namespace
