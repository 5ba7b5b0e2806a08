// The older sample query: samples of the current survey whose bulletin went
// to the laboratory, found by owner, street, number, dog and collection date,
// with the detail of a row opened by a key.
#include "tests/canine_older/Fixture.h"

#include "canine/Consulta.h"
#include "platform/db/PagedModel.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

using namespace murva;
using namespace murva::canine;

namespace {

// Stores one set of bulletins and samples and runs the query form against it. Three samples may be
// found, 7A1, 7B1 and 7A2; the others each miss one condition: a laboratory code, sending, or the
// current survey. The tests fill the form's fields, call Ok and read the answer from the form's
// result model, and the detail window is read through a modal handler.
class ConsultaTest : public test::OlderCanineFixture {
protected:
    void SetUp() override
    {
        OlderCanineFixture::SetUp();
        // Protocol 3 and code 7C00001 exist in surveys 5 and 6 alike, so a lookup by number alone
        // would match two rows and not one.
        exec("INSERT INTO qe701044 (numinca, numproto, numdistrito, dataproto) VALUES "
             "(5, 3, 7000, '2025-03-12 00:00:00'), (6, 3, 7000, '2025-03-12 00:00:00')");
        exec("INSERT INTO qe701045 (numinca, codlab, dtcodlab) VALUES (5, '7C00001', '2025-03-14 00:00:00'), "
             "(6, '7C00001', '2025-03-14 00:00:00')");
        // 1 and 2 sent and coded; 3 sent without a code; 4 not sent; 9 of survey 6.
        boletim(1, 0, {{"numproto", 3}, {"codlab", "7C00001"}, {"tipomat", 0}});
        // Collected at 15:30 on 11/03, so comparing the stored value with midnight of the typed
        // day would miss this bulletin.
        boletim(2, 0, {{"numproto", 3}, {"codlab", "7C00001"}, {"dtcoleta", QDateTime(QDate(2025, 3, 11), QTime(15, 30))}});
        boletim(3, 0, {{"numproto", 3}});
        boletim(4);
        boletim(9, 0, {{"numproto", 3}, {"codlab", "7C00001"}}, 6);
        // Returns the values by copy, so a sample can add its own columns to the map, as the MARIA
        // one does below.
        const auto dono = [](const char *nome, const char *rua, int numero) {
            return QVariantMap{{"nompropri", nome}, {"tipolograd", "RUA"}, {"desclograd", rua},
                               {"numendprop", numero}};
        };
        // JOAO also owns 7A3, 7A4 and 7A9, which no case expects. Only the conditions on the
        // bulletin can keep those out of a search for his name.
        amostra(1, "7A1", dono("JOAO", "DAS FLORES", 10));
        QVariantMap resultado = dono("MARIA", "DAS FLORES", 12);
        resultado.insert("resultamostra", "PO");
        resultado.insert("resultelisa", "RE");
        resultado.insert("aptocomprop", "CASA 2");
        amostra(1, "7B1", resultado);
        amostra(2, "7A2", dono("JOAO", "DO SOL", 10));
        amostra(3, "7A3", dono("JOAO", "DO SOL", 10));
        amostra(4, "7A4", dono("JOAO", "DO SOL", 10));
        amostra(9, "7A9", dono("JOAO", "DO SOL", 10), 6);
        // Every sample is a "REX" but one.
        exec("UPDATE qe701042 SET nomecao = 'BOB' WHERE codamostra = '7B1'");
    }

    QStringList codigos(TfrmConsulta &f)
    {
        // Keeps the model's row order, so comparing with a list checks the sorting too: 7A2 is
        // expected before 7B1 although it is inserted after it.
        QStringList c;
        for (int r = 0; r < f.modelo()->rowCount(); ++r)
            c << f.modelo()->value(r, "codamostra").toString();
        return c;
    }
};

// An empty string leaves its field blank; the expected codes are in result order.
struct Caso {
    const char *proprietario, *logradouro, *numero, *cao, *inicio, *fim;
    QStringList esperadas;
};

TEST_F(ConsultaTest, EachCriterionNarrowsTheSentSamplesOfTheSurvey)
{
    // Filled criteria are joined by AND: JOAO alone gives 7A1 and 7A2, and adding DO SOL drops
    // 7A1. An end date alone still counts as a criterion, so Ok runs and lists all three samples
    // without a refusal.
    const QList<Caso> casos{
        {"JOAO", "", "", "", "", "", {"7A1", "7A2"}},
        {"", "DAS FLORES", "", "", "", "", {"7A1", "7B1"}},
        {"", "", "12", "", "", "", {"7B1"}},
        {"", "", "", "REX", "", "", {"7A1", "7A2"}},
        {"JOAO", "DO SOL", "10", "REX", "", "", {"7A2"}},
        // A start date alone is that whole day, whatever the time stored.
        {"", "", "", "", "11/03/25", "", {"7A2"}},
        {"", "", "", "", "10/03/25", "11/03/25", {"7A1", "7A2", "7B1"}},
        // An end date alone adds no condition.
        {"JOAO", "", "", "", "", "01/01/25", {"7A1", "7A2"}},
        {"", "", "", "", "", "01/01/25", {"7A1", "7A2", "7B1"}},
        {"NINGUEM", "", "", "", "", "", {}},
    };
    // A new form for each case keeps typed text and results from reaching the next one.
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringList({c.proprietario, c.logradouro, c.numero, c.cao, c.inicio, c.fim}).join('|').toStdString());
        TfrmConsulta f(db());
        f.show();
        f.edtProprietario->setText(c.proprietario);
        f.edtLogradouro->setText(c.logradouro);
        f.edtNumero->setText(c.numero);
        f.edtNomeCao->setText(c.cao);
        // A blank date field holds its separators, "//", so it is left untouched when the case has
        // no date.
        if (*c.inicio)
            f.mkeDataInicial->setText(c.inicio);
        if (*c.fim)
            f.mkeDataFinal->setText(c.fim);
        f.Ok();
        EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
        EXPECT_EQ(codigos(f), c.esperadas) << c.proprietario << c.logradouro << c.numero << c.inicio << c.fim;
        EXPECT_TRUE(f.grdConsulta->isVisible());
    }
}

TEST_F(ConsultaTest, RefusesBeforeAnyQuery)
{
    TfrmConsulta f(db());
    f.show();
    // Focus starts on another field, so finding it on the owner afterwards shows that the refusal
    // moved it.
    f.edtLogradouro->setFocus();
    f.Ok();
    EXPECT_EQ(dialogs->last(), "Selecione pelo menos um critério de consulta");
    EXPECT_EQ(f.focusWidget(), f.edtProprietario);
    EXPECT_FALSE(f.grdConsulta->isVisible());

    f.edtProprietario->setText("JOAO");
    // The second character is the letter O, not a zero.
    f.edtNumero->setText("1O");
    f.Ok();
    EXPECT_EQ(dialogs->last(), "'1O' não é um valor inteiro válido.");
    EXPECT_EQ(f.modelo()->countQueries(), 0);
    // The number is emptied so that the date is the only bad value left; JOAO stays as the
    // required criterion.
    f.edtNumero->clear();
    f.mkeDataInicial->setText("31/02/25");
    f.Ok();
    EXPECT_EQ(dialogs->last(), "'31/02/25' não é uma data válida.");
    EXPECT_EQ(f.modelo()->countQueries(), 0);

    // Typed text is bound, never read as SQL.
    const ConsultaMontada m = montarConsulta({"X' OR '1'='1", "", "", "", "", ""}, 5);
    EXPECT_FALSE(m.sql.contains("X'"));
    f.mkeDataInicial->clear();
    f.edtProprietario->setText("X' OR '1'='1");
    f.Ok();
    // No owner bears this text as a name, so a value compared literally finds nothing.
    EXPECT_EQ(f.modelo()->rowCount(), 0);

    f.edtLogradouro->setText("A");
    f.edtNomeCao->setText("B");
    f.mkeDataFinal->setText("01/01/25");
    f.Cancelar();
    for (QLineEdit *e : {f.edtProprietario, f.edtLogradouro, f.edtNumero, f.edtNomeCao})
        EXPECT_TRUE(e->text().isEmpty());
    EXPECT_EQ(f.mkeDataFinal->text(), "//");
}

TEST_F(ConsultaTest, AKeyOnTheResultOpensTheRowsDetail)
{
    TfrmConsulta f(db());
    f.show();
    f.edtLogradouro->setText("DAS FLORES");
    f.Ok();
    ASSERT_EQ(f.modelo()->rowCount(), 2);
    QMap<QString, QString> visto;
    // Stands in for the user while the detail is open: it copies the values out and closes the
    // window. The labels serve as keys again in the checks below, so both places need the same
    // spelling.
    ui::setModalHandler([&](QDialog &d) {
        auto *detalhe = qobject_cast<TfrmConsultaDetalhe *>(&d);
        EXPECT_NE(detalhe, nullptr);
        EXPECT_EQ(d.windowTitle(), "Detalhe consulta - ULQE7021");
        for (const char *r : {"Amostra", "Propritário", "Endereço", "Apto/Comp", "Material", "Resultado", "ELISA",
                              "Protocolo", "Data protocolo", "Cod lab", "Data laboratório", "Data coleta", "Semana Epi."})
            visto.insert(r, detalhe->valor(r));
        return int(QDialog::Accepted);
    });
    // Row 1 is the second one, 7B1, the only sample with results and a complement.
    f.grdConsulta->setCurrentIndex(f.modelo()->index(1, 0));
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(f.grdConsulta, &tecla);
    // The handler refers to local variables of this test and must not outlive them.
    ui::setModalHandler({});
    EXPECT_EQ(visto.value("Amostra"), "7B1");
    EXPECT_EQ(visto.value("Propritário"), "MARIA");
    EXPECT_EQ(visto.value("Endereço"), "RUA DAS FLORES");
    EXPECT_EQ(visto.value("Apto/Comp"), "CASA 2");
    EXPECT_EQ(visto.value("Material"), "FILTRO");
    EXPECT_EQ(visto.value("Resultado"), "POSITIVO");
    EXPECT_EQ(visto.value("ELISA"), "RE");
    EXPECT_EQ(visto.value("Protocolo"), "3");
    // Protocol, laboratory and collection dates differ (12, 14 and 10 March), so a value taken
    // from the wrong source shows.
    EXPECT_EQ(visto.value("Data protocolo"), "12/03/2025");
    EXPECT_EQ(visto.value("Cod lab"), "7C00001");
    EXPECT_EQ(visto.value("Data laboratório"), "14/03/2025");
    EXPECT_EQ(visto.value("Data coleta"), "10/03/2025");
    EXPECT_EQ(visto.value("Semana Epi."), "10/2025");
}

// A code without a word of its own comes back unchanged, as 2 and RE do here.
TEST(ConsultaDescricoes, MaterialAndResultCodesReadAsWords)
{
    EXPECT_EQ(descricaoMaterial(0), "FILTRO");
    EXPECT_EQ(descricaoMaterial(1), "SORO");
    EXPECT_EQ(descricaoMaterial(2), "2");
    const QList<QPair<QString, QString>> r{{"IN", "INCONCLUSIVO"}, {"MO", "MONITORAR"}, {"NE", "NEGATIVO"},
                                           {"PO", "POSITIVO"},     {"NR", "NÃO REALIZADA"}, {"DV", "DEVOLVIDA"},
                                           {"RE", "RE"}};
    for (const auto &[codigo, texto] : r) {
        SCOPED_TRACE(codigo.toStdString());
        EXPECT_EQ(descricaoResultado(codigo), texto);
    }
}

} // namespace
