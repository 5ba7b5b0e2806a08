// The bulletin verification: a bulletin's or a protocol's samples of the
// current survey, painted by their confirmed result.
#include "tests/canine_older/Fixture.h"

#include "canine/Consulta.h"
#include "canine/ResumoBoletim.h"
#include "canine/VerificaBoletim.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

using namespace murva;
using namespace murva::canine;

namespace {

using VerificaBoletimTest = test::OlderCanineFixture;

// Checks the captions of three read-only screens, then drives the verification grid against
// samples seeded in two surveys. The main test fills the tables first, opens the form, and calls
// Ok() after changing the code, the option or the district, so its searches share one grid. The
// helper reads a column from top to bottom, which lets a single comparison cover both the rows and
// their order. It needs an item in each cell, since QTableWidget returns null for an unset one.
QStringList coluna(QTableWidget *g, int c)
{
    QStringList t;
    for (int r = 0; r < g->rowCount(); ++r)
        t << g->item(r, c)->text();
    return t;
}

// The older read-only screens carry their screen codes in their captions.
TEST_F(VerificaBoletimTest, TheOlderScreensCaptions)
{
    TfrmResumoBoletim resumo(QStringLiteral("1"), db());
    TfrmVerificaBoletim verifica(db());
    TfrmConsulta consulta(db());
    const QList<QPair<QWidget *, QString>> telas{{&resumo, "Resumo - ULQE7019"},
                                                 {&verifica, "ULQE7004 - Verificar Boletim"},
                                                 {&consulta, "Consulta - ULQE7020"}};
    for (const auto &[tela, titulo] : telas) {
        SCOPED_TRACE(titulo.toStdString());
        EXPECT_EQ(tela->windowTitle(), titulo);
    }
    // The summary's sample grid sits under its caption.
    auto *grupo = qobject_cast<QGroupBox *>(resumo.grdNotificacao->parentWidget());
    // The title is read through this pointer next, so a parent that is no group box has to end the
    // test here.
    ASSERT_TRUE(grupo);
    EXPECT_EQ(grupo->title(), "Notificação");
}

TEST_F(VerificaBoletimTest, ABulletinOrAProtocolOfTheSurveyWithItsColours)
{
    exec("INSERT INTO qe701044 (numinca, numproto, numdistrito) VALUES (5, 3, 7000), (6, 3, 7000)");
    boletim(1, 0, {{"numproto", 3}});
    boletim(2, 0, {{"numproto", 3}});
    boletim(4);
    boletim(1, 0, {{"numproto", 3}}, 6); // the same numbers in another survey
    amostra(1, "7A1", {{"resultamostra", "PO"}, {"confamostra", "OK"}, {"dtconfamostra", "2025-04-02 00:00:00"}});
    amostra(1, "7B1", {{"resultamostra", "PO"}});
    amostra(2, "7A2", {{"resultamostra", "NE"}, {"confamostra", "OK"}});
    // Bulletin 4 is added without protocol 3, so its sample must stay out of the protocol search
    // below.
    amostra(4, "7A4");
    amostra(1, "7Z1", {}, 6);

    TfrmVerificaBoletim f(db());
    f.show();
    EXPECT_EQ(f.edtDistrito->text(), "7000");
    f.Ok(); // no code: nothing
    EXPECT_EQ(f.grdAmostras->rowCount(), 0);
    EXPECT_TRUE(dialogs->shown().isEmpty());

    f.edtCodigo->setText("1");
    f.Ok();
    EXPECT_EQ(coluna(f.grdAmostras, 1), (QStringList{"7A1", "7B1"}));
    // Confirmed PO paints red and confirmed NE green; 7B1 is PO too but has no confamostra, so it
    // gets no brush.
    EXPECT_EQ(f.grdAmostras->item(0, 0)->background().color(), QColor(Qt::red));
    EXPECT_EQ(f.grdAmostras->item(0, 8)->text(), "02/04/2025");
    EXPECT_EQ(f.grdAmostras->item(1, 0)->background().style(), Qt::NoBrush); // unconfirmed

    f.rbProtocolo->setChecked(true);
    f.edtCodigo->setText("3");
    f.Ok();
    EXPECT_EQ(coluna(f.grdAmostras, 0), (QStringList{"1", "1", "2"}));
    EXPECT_EQ(f.grdAmostras->item(2, 3)->background().color(), QColor(Qt::green));

    // The last two characters are letters O, not zeros; the failed conversion must leave the three
    // rows of the previous search.
    f.edtDistrito->setText("70OO");
    f.Ok();
    EXPECT_EQ(dialogs->last(), "'70OO' não é um valor inteiro válido.");
    EXPECT_EQ(f.grdAmostras->rowCount(), 3); // as it was
}

} // namespace
