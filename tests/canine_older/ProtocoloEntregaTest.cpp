// The oldest protocol form: bulletins of one delivery day and material packed
// up to 308 samples, the protocol number over every protocol, the delivery
// file dbproto.dbf and its report.
#include "tests/canine_older/Fixture.h"

#include "canine/ProtocoloEntrega.h"
#include "canine/Visualizar.h"
#include "platform/db/PagedModel.h"
#include "platform/files/DbfReader.h"
#include "platform/files/ExportText.h"
#include "platform/report/PageModel.h"
#include "platform/system/DataFolder.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace murva;
using namespace murva::canine;

namespace {

// Names the samples "<bulletin>-<i>" instead of by letter, because these tests need bulletins with
// far more samples than there are letters.
class ProtocoloEntregaTest : public test::OlderCanineFixture {
protected:
    // The delivery day shared by the seeded bulletins; the tests type it as 20/03/25.
    const QDateTime entrega{QDate(2025, 3, 20), QTime(0, 0)};

    // A bulletin due on the 20th with `n` samples "<bulletin>-<i>".
    void pronto(int numero, int n, int tipomat = 0, int numinca = 5, const QVariantMap &extra = {})
    {
        QVariantMap v{{"dtentrega", entrega}, {"tipomat", tipomat}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            v.insert(it.key(), it.value());
        // The bulletin is written with no samples of its own, so that the loop below can add them
        // under the numbered codes.
        boletim(numero, 0, v, numinca);
        for (int i = 1; i <= n; ++i)
            amostra(numero, QStringLiteral("%1-%2").arg(numero).arg(i), {}, numinca);
    }
    // Reads a list's texts in display order, so that one comparison checks both content and order.
    QStringList itens(QListWidget *l)
    {
        QStringList t;
        for (int i = 0; i < l->count(); ++i)
            t << l->item(i)->text();
        return t;
    }
};

// One run through the form: missing date, search, inclusion up to the limit, generation, then a
// change of material and of date. Later steps depend on what the earlier ones wrote.
TEST_F(ProtocoloEntregaTest, PacksUpTo308SamplesAndNumbersOverEveryProtocol)
{
    pronto(1, 150);
    pronto(2, 170);
    pronto(3, 5, 1);                                  // serum
    pronto(4, 5, 0, 6);                               // another survey
    pronto(5, 5, 0, 5, {{"dtentrega", QDateTime(QDate(2025, 3, 21), QTime(0, 0))}});
    // The highest number so far belongs to another survey and another district, which is what
    // makes the next one 41.
    exec("INSERT INTO qe701044 (numinca, numproto, numdistrito) VALUES (6, 40, 1000)");

    Tfrmprotocolo f(db());
    f.show();
    EXPECT_EQ(f.txtdata->toolTip(), QString::fromUtf8("Digite a data de preivisão de entrega"));
    // Bulletins 1, 2, 3 and 5 are counted. Date and material do not narrow this model yet, and
    // bulletin 4 is out because it belongs to survey 6.
    EXPECT_EQ(f.modelo()->rowCount(), 4); // situation 0, no protocol, this survey and district
    f.Verificar();
    EXPECT_EQ(dialogs->last(), "Digite a data de preivisão de entrega!");
    EXPECT_EQ(f.focusWidget(), f.txtdata);

    f.txtdata->setText("20/03/25");
    f.Verificar();
    // The date drops bulletin 5 and the material drops bulletin 3. The two lists run in parallel,
    // with the sample count of a bulletin at the same position as its number.
    EXPECT_EQ(itens(f.lstBoletim), (QStringList{"1", "2"}));
    EXPECT_EQ(itens(f.lstQuantidade), (QStringList{"150", "170"}));
    f.Incluir();
    EXPECT_EQ(f.edtTotal->text(), "150");
    // 150 + 170 = 320 would pass 308, so the total and the package stay as they were.
    f.Incluir();
    EXPECT_EQ(dialogs->last(), "Numero Máximo de Amostrar Coletadas por Protocolo");
    EXPECT_EQ(f.edtTotal->text(), "150");
    EXPECT_EQ(itens(f.lstProtocolar), QStringList{"1"});
    EXPECT_TRUE(itens(f.lstBoletim).isEmpty()) << "the refused bulletin waits for the next Verificar";

    f.Gerar();
    EXPECT_EQ(dialogs->last(), "Número de Protocolo: 41 Gerado para os Boletins Selecionados");
    EXPECT_EQ(f.Edit2->text(), "41");
    EXPECT_EQ(count("SELECT count(*) FROM qe701044 WHERE numproto = 41 AND numinca = 5 AND numdistrito = 7000"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM qe701041 WHERE numproto = 41"), 1);
    // The count helper returns the query's single integer, so here it reads the stored number
    // itself and not a count of rows.
    EXPECT_EQ(count("SELECT numproto FROM qe701041 WHERE numboletim = 1"), 41);
    // Bulletin 1 now has a protocol and leaves the model, so three of the four rows remain.
    EXPECT_EQ(f.modelo()->rowCount(), 3);
    EXPECT_TRUE(itens(f.lstProtocolar).isEmpty());
    EXPECT_TRUE(f.edtTotal->text().isEmpty());

    // The material changes the candidates and empties the lists.
    f.Verificar();
    // The form starts on filter paper, and switching to serum must discard candidates that were
    // found for the other material.
    f.rbSoro->setChecked(true);
    EXPECT_TRUE(itens(f.lstBoletim).isEmpty());
    f.Verificar();
    EXPECT_EQ(itens(f.lstBoletim), QStringList{"3"});
    // No bulletin is due on the 22nd, so the search ends in a message.
    f.txtdata->setText("22/03/25");
    f.Verificar();
    EXPECT_EQ(dialogs->last(), "Não Existe Boletim para Protocolar");
}

// "Incluir" takes the candidates in order: one that would pass 308 samples
// is refused and set aside, and a smaller one after it still fits.
TEST_F(ProtocoloEntregaTest, ABulletinTooBigForTheProtocolDoesNotBlockTheNext)
{
    // The counts are chosen so that the middle one fails and the last one fits: 200 + 120 = 320 is
    // refused, while 200 + 100 = 300 is accepted.
    pronto(1, 200);
    pronto(2, 120);
    pronto(3, 100);
    Tfrmprotocolo f(db());
    f.show();
    f.txtdata->setText("20/03/25");
    f.Verificar();
    ASSERT_EQ(itens(f.lstBoletim), (QStringList{"1", "2", "3"}));
    const struct {
        const char *passo;
        QString total;
        QStringList protocolar;
        QStringList candidatos;
        bool recusado;
    } passos[] = {
        {"200 fits", "200", {"1"}, {"2", "3"}, false},
        {"120 would make 320", "200", {"1"}, {"3"}, true},
        {"100 makes 300", "300", {"1", "3"}, {}, false},
    };
    // Each pass presses Incluir once and continues from the state the previous pass left, so the
    // order of the table matters.
    for (const auto &p : passos) {
        SCOPED_TRACE(p.passo);
        dialogs->clear();
        f.Incluir();
        EXPECT_EQ(dialogs->texts(),
                  p.recusado ? QStringList{"Numero Máximo de Amostrar Coletadas por Protocolo"} : QStringList{});
        EXPECT_EQ(f.edtTotal->text(), p.total);
        EXPECT_EQ(itens(f.lstProtocolar), p.protocolar);
        EXPECT_EQ(itens(f.lstBoletim), p.candidatos);
        // The quantity list must lose its entry together with the bulletin list, even on a
        // refusal, or later bulletins would be added with the wrong count.
        EXPECT_EQ(itens(f.lstQuantidade).size(), p.candidatos.size());
    }
    f.Gerar();
    // Bulletins 1 and 3 receive the number, while the refused one stays free.
    EXPECT_EQ(count("SELECT count(*) FROM qe701041 WHERE numproto IS NOT NULL"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM qe701041 WHERE numboletim = 2 AND numproto IS NULL"), 1);
    // The bulletin set aside is a candidate again.
    f.Verificar();
    EXPECT_EQ(itens(f.lstBoletim), QStringList{"2"});
}

TEST_F(ProtocoloEntregaTest, NumbersRunOverEverySurvey)
{
    pronto(1, 3);
    ProtocoloEntrega r(db(), 5, 7000);
    // The row is inserted after the object is built, so the highest number has to be read when
    // gerar runs.
    exec("INSERT INTO qe701044 (numinca, numproto, numdistrito) VALUES (6, 1, 1000)");
    // Number 1 is taken in survey 6 by another district, and the protocol for survey 5 must still
    // skip it.
    EXPECT_EQ(r.gerar({1}, 11), 2);
    EXPECT_EQ(count("SELECT numproto FROM qe701041 WHERE numboletim = 1"), 2);
}

// Covers the file's layout, the report's totals, a bulletin at the limit of 14 samples and the
// refusal of one with 15.
TEST_F(ProtocoloEntregaTest, DeliveryFileHoldsEachBulletinsSamplesAndStopsPast14)
{
    pronto(1, 3, 0, 5, {{"numproto", 7}});
    pronto(2, 14, 0, 5, {{"numproto", 7}});
    pronto(8, 2, 0, 6, {{"numproto", 7}}); // same number in another survey
    // The two protocol rows differ in their survey alone, so a lookup by number without the survey
    // would mix them.
    exec("INSERT INTO qe701044 (numinca, numproto, numdistrito, dataproto) VALUES "
         "(5, 7, 7000, '2025-03-18 00:00:00'), (6, 7, 7000, '2025-03-18 00:00:00')");
    // The export folder is resolved inside a temporary home, so the test does not write to the
    // user's own folder.
    test::TempHome home;
    Tfrmprotocolo f(db());
    f.show();
    f.Edit2->setText("7");
    QList<report::Document> docs;
    gVisualizarRelatorio = [&](report::Report &r) { docs << r.run(); };
    f.Exportar();
    gVisualizarRelatorio = {};
    const files::DbfTable t = files::readDbf(QDir(sys::exportFolder()).filePath("dbproto.dbf"));
    // Bulletin 8 carries the same number 7 but belongs to survey 6, so the file has two rows and
    // not three.
    ASSERT_EQ(t.rows.size(), 2);
    // One field for the bulletin number and fourteen for its samples, a1 to a14.
    EXPECT_EQ(t.fields.size(), 15);
    EXPECT_EQ(t.value(0, "bol").toString(), "1");
    EXPECT_EQ(t.value(0, "a1").toString(), "1-1");
    EXPECT_EQ(t.value(0, "a3").toString(), "1-3");
    // Bulletin 1 has three samples, so its fields from a4 on stay without a value.
    EXPECT_FALSE(t.value(0, "a4").isValid());
    // As text, 2-10 to 2-14 sort between 2-1 and 2-2, which pushes 2-9 to the fourteenth place.
    EXPECT_EQ(t.value(1, "a14").toString(), "2-9"); // codes in text order
    ASSERT_EQ(docs.size(), 1);
    const QStringList textos = docs.first().pages.first().texts();
    // The 17 samples are 3 + 14, and the expected delivery comes from the bulletins' own date.
    for (const char *s : {"Número: 7", "Envelopes: 2", "Amostras: 17", "Data do protocolo: 18/03/2025",
                          "Previsão de entrega: 20/03/2025"})
        EXPECT_TRUE(textos.contains(s)) << s;

    // A fifteenth sample does not fit: the file stays as it was.
    amostra(2, "2-99");
    f.Exportar();
    EXPECT_EQ(dialogs->last(), "O boletim 2 tem mais de 14 amostras e não cabe em dbproto.dbf.");
    // The refusal comes before the file is touched: the two rows of the first export are still
    // there.
    EXPECT_EQ(files::readDbf(QDir(sys::exportFolder()).filePath("dbproto.dbf")).rows.size(), 2);

    // Printing needs a protocol with bulletins in the survey.
    f.Edit2->setText("x");
    f.Imprimir();
    EXPECT_EQ(dialogs->last(), "Protocolo não encontrado.");
}

} // namespace
