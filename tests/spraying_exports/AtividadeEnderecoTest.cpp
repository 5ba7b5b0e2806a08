/*
 * Checks the activity report of one address and the two actions of the older search that open this
 * report and an external map viewer. The fixture builds a history around one house, with rows
 * placed just inside and just outside the period, block and address. The first test runs the
 * report directly and compares printed texts by item name. The second follows the selected row
 * through the screen registry, first to a recorder and then to the real preview. The third puts a
 * small script in the viewer's place.
 */
#include "entomology/RelAtividadeEnd.h"
#include "platform/db/PagedModel.h"
#include "shell/Screens.h"
#include "spraying/BorrifacaoPesquisa.h"
#include "spraying/TerraView.h"
#include "tests/spraying/SprayingData.h"
#include "tests/support/TempHome.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using namespace murva;

namespace {

// Day comes before month and the year is fixed: em(20, 1, 10) is 20 January 2011 at 10:00.
QDateTime em(int d, int m, int h = 0) { return QDateTime(QDate(2011, m, d), QTime(h, 0)); }

// House 57 of street 10 (RUA DAS FLORES) in block 00012, January 2011:
// survey 7 found positive samples there on the 12th; survey 8, with no
// description, on the 15th; bulletins of the block on the 20th at 10:00 (the
// last day of the period) and the 21st (after it); treatment 4 visited the
// house three times (closed, refused, treated in February) and the block on
// the 15th and the 20th.
class AtividadeEndereco : public test::SprayingDataFixture {
protected:
    void SetUp() override
    {
        SprayingDataFixture::SetUp();
        execPadrao("INSERT INTO Logradouro (NUM_LOGR, TIP_LOGR, NOM_LOGR) VALUES (10, 'RUA', 'DAS FLORES')");
        exec("INSERT INTO qe701001 (nridepes, dsidepes) VALUES (7, 'LIRA JANEIRO'), (8, NULL)");
        // Adds one activity and its sample 1. The exams and addresses inserted below repeat the
        // same survey, activity and sample numbers, so they must change together.
        const auto boletimLarvario = [this](int pesq, int bol, const QDateTime &dt, const QString &quadra) {
            exec("INSERT INTO qe701002 (nridepes, nrideati, nridedis, dtreaati) VALUES (:p, :b, 4000, :d)",
                 {{"p", pesq}, {"b", bol}, {"d", dt}});
            exec("INSERT INTO qe701003 (nridepes, nrideati, nrideamo, cdquactm) VALUES (:p, :b, 1, :q)",
                 {{"p", pesq}, {"b", bol}, {"q", quadra}});
        };
        boletimLarvario(7, 1, em(12, 1), "00012");
        // Block 00099 keeps survey 8 out of the block section, though its sample still counts for
        // the address.
        boletimLarvario(8, 3, em(15, 1), "00099");
        // Activity 2 gets no exam or address row, so it can appear only in the block section.
        boletimLarvario(7, 2, em(20, 1, 10), "00012");
        boletimLarvario(7, 4, em(21, 1), "00012");
        // Activity 1 has two exams: 3 + 2 gives 5, two NULLs leave an empty sum, and 1 + 0 gives
        // 1. The nines belong to the 21st and would show at once if the period let them in.
        exec("INSERT INTO qe701004 (nridepes, nrideati, nrideamo, nrideexa, nraegexa, nralbexa, nroutexa) VALUES "
             "(7, 1, 1, 1, 3, NULL, 1), (7, 1, 1, 2, 2, NULL, 0), (8, 3, 1, 1, 1, 1, 1), (7, 4, 1, 1, 9, 9, 9)");
        exec("INSERT INTO qe701005 (nridepes, nrideati, nrideamo, nridelog, nrendenp) VALUES "
             "(7, 1, 1, 10, 57), (8, 3, 1, 10, 57), (7, 4, 1, 10, 57)");
        exec("INSERT INTO qe701010 (nridetra, dsidetra) VALUES (4, 'TRATAMENTO 4')");
        // Each visit is one place at street 10, number 57, with 2 in qtlarloc; only date, block
        // and pending mark vary.
        const auto visita = [this](int bol, const QDateTime &dt, const QString &quadra, const QVariant &pend) {
            exec("INSERT INTO qe701011 (nridetra, nrideatt, nridedis, dtreaatt) VALUES (4, :b, 4000, :d)",
                 {{"b", bol}, {"d", dt}});
            exec("INSERT INTO qe701012 (nridetra, nrideatt, nrideloc, cdquactm, qtlarloc, qtaduloc, cdpenloc) "
                 "VALUES (4, :b, 1, :q, 2, 1, :p)",
                 {{"b", bol}, {"q", quadra}, {"p", pend}});
            exec("INSERT INTO qe701013 (nridetra, nrideatt, nrideloc, nridelog, nrendent) VALUES (4, :b, 1, 10, 57)",
                 {{"b", bol}});
        };
        visita(1, em(15, 1), "00012", "Fec");
        // At 23:00 on the last day, this visit drops out if the period is cut at midnight.
        visita(2, em(20, 1, 23), "00012", "Rec");
        // Outside both the period and the block, with no pending mark: it is listed among the
        // address's treatments as TRATADO but not among the block's.
        visita(3, em(1, 2), "00013", QVariant(QMetaType(QMetaType::QString)));
    }
    // Gathers the texts of one item name in page order. Comparing the whole list also catches
    // extra lines, while value(0) looks at the first and gives an empty string if there is none.
    static QStringList textos(const report::Document &doc, const QString &nome)
    {
        QStringList r;
        for (const report::Page &p : doc.pages)
            for (const report::PlacedItem &it : p.items)
                if (it.name == nome)
                    r << it.text;
        return r;
    }
    test::TempHome home;
};

} // namespace

TEST_F(AtividadeEndereco, PrintsTheAddressBlockAndPeriodSections)
{
    // The stray blanks and the short block are deliberate: the heading must still print 57 and
    // 00012.
    entomology::EnderecoAtividade e{" 10", "57 ", "12", QDate(2011, 1, 10), QDate(2011, 1, 20)};
    entomology::TfrmRelAtividadeEnd rel(e, db());
    const report::Document doc = rel.run();
    ASSERT_FALSE(doc.pages.isEmpty());
    EXPECT_EQ(textos(doc, "qrlCodigo").value(0), "QE701321");
    EXPECT_EQ(textos(doc, "qrlTitulo").value(0), QString::fromUtf8("Atividade do Endereço"));
    EXPECT_EQ(textos(doc, "qrlEnd").value(0), QString::fromUtf8("RUA: DAS FLORES Nº 57 (Quadra: 00012)."));
    EXPECT_EQ(textos(doc, "qrlPeriodo").value(0), QString::fromUtf8("Período de 10/01/2011 a 20/01/2011. "));

    // Positive samples at the address, summed per survey and day; an empty
    // sum and an empty description print as dashes.
    EXPECT_EQ(textos(doc, "qrdPesquisa"), (QStringList{"7", "8"}));
    EXPECT_EQ(textos(doc, "qrdDescricao"), (QStringList{"LIRA JANEIRO", " ------- "}));
    EXPECT_EQ(textos(doc, "qrdData"), (QStringList{"12/01/2011", "15/01/2011"}));
    EXPECT_EQ(textos(doc, "qrdAegypti"), (QStringList{"5", "1"}));
    EXPECT_EQ(textos(doc, "qrdAlbopictus"), (QStringList{" - ", "1"}));
    EXPECT_EQ(textos(doc, "qrdOutros"), (QStringList{"1", "1"}));

    // The block's surveys, the last day whole.
    EXPECT_EQ(textos(doc, "qrlQuadra").value(0), QString::fromUtf8("Pesquisa Quadras Nº00012:"));
    // One line per activity, so survey 7 appears twice, for activities 1 and 2.
    EXPECT_EQ(textos(doc, "qrdPesquisaQuadra"), (QStringList{"7 - LIRA JANEIRO", "7 - LIRA JANEIRO"}));
    EXPECT_EQ(textos(doc, "qrdDataQuadra"), (QStringList{"12/01/2011", "20/01/2011"}));

    // The address's treatments with their pending marks.
    EXPECT_EQ(textos(doc, "qrdSituacao"), (QStringList{"CASA FECHADO", "RECUSA", "TRATADO"}));
    EXPECT_EQ(textos(doc, "qrdTratamento").value(0), "4 - TRATAMENTO 4");
    EXPECT_EQ(textos(doc, "qrdLarvicida").value(0), "2");

    EXPECT_EQ(textos(doc, "qrlTratQuadra").value(0), QString::fromUtf8("Tratamento na quadra Nº00012:"));
    EXPECT_EQ(textos(doc, "qrdDataTratQuadra"), (QStringList{"15/01/2011", "20/01/2011"}));
    // The heading is expected exactly once, although the fixture above inserts nothing for this
    // section.
    EXPECT_EQ(textos(doc, "qrlInquerito"), QStringList{"Inquerito canino:"});
    // A mark without a wording of its own comes back unchanged.
    EXPECT_EQ(entomology::situacaoPendencia(QString("Out")), "Out");
}

TEST_F(AtividadeEndereco, TheOlderSearchAsksForTheReportOfTheSelectedRow)
{
    // The search takes its start date from here: the test sets only the end date, yet the request
    // must carry 10/05/2023.
    gDtinicioOper = "10/05/2023";
    gDtfimOper = "20/05/2023";
    bol({1, QDate(2023, 5, 11)});
    casa(1, "A1", 0, -1, 1.0, "FULANO", 1, 4000, "00012");
    casa(1, "A2", 0, -1, 1.0, "SEM NUMERO", 1, 4000, "00012");
    // casa fills neither street nor house number, so they are added here; A2 gets only the street,
    // to be refused later.
    exec("UPDATE qe701052 SET codlogr = 10, numende = 57 WHERE seqbole = 'A1'");
    exec("UPDATE qe701052 SET codlogr = 10 WHERE seqbole = 'A2'");

    QList<shell::ScreenRequest> pedidos;
    // Stands in for the report and only records the request. It holds a reference to a local list,
    // so it must not be called after this test.
    shell::registerScreen("TfrmRelAtividadeEnd", [&](const shell::ScreenRequest &r) { pedidos << r; });
    spraying::TfrmBorrifacaoPesquisa tela(nullptr, db());
    // Both buttons stay hidden; their actions work.
    for (QToolButton *b : tela.findChildren<QToolButton *>())
        if (b->defaultAction() == tela.actAtividadeEnd || b->defaultAction() == tela.actTerraView)
            EXPECT_TRUE(b->isHidden());

    // Before a search nothing is selected.
    tela.actAtividadeEnd->trigger();
    // The two blanks before the last word are part of the expected message.
    EXPECT_EQ(dialogs->last(), QString::fromUtf8("Pesquise e selecione um registro  primeiro."));
    EXPECT_EQ(dialogs->shown().last().kind, ui::Kind::Information);

    tela.dttDataFim->setDate(QDate(2023, 5, 12));
    tela.btnPesquisar->click();
    ASSERT_EQ(tela.modelo->rowCount(), 2);
    // The next refusal has the same text, so the first one is cleared to prove that the dialog is
    // shown again.
    dialogs->clear();
    tela.dbgGeral->selectRow(1); // A2: a street but no house number
    tela.actAtividadeEnd->trigger();
    EXPECT_EQ(dialogs->last(), QString::fromUtf8("Pesquise e selecione um registro  primeiro."));
    EXPECT_TRUE(pedidos.isEmpty());

    tela.dbgGeral->selectRow(0);
    tela.actAtividadeEnd->trigger();
    // Stops the test here if no request came, since first() needs a non-empty list.
    ASSERT_EQ(pedidos.size(), 1);
    const QVariantMap v = pedidos.first().values;
    EXPECT_EQ(v.value("logradouro").toString(), "10");
    EXPECT_EQ(v.value("numero").toString(), "57");
    EXPECT_EQ(v.value("quadra").toString(), "00012");
    EXPECT_EQ(v.value("inicio").toDate(), QDate(2023, 5, 10));
    EXPECT_EQ(v.value("fim").toDate(), QDate(2023, 5, 12));

    // The real opener previews the report in the numbered-report frame.
    entomology::registerRelAtividadeEnd();
    QStringList previas;
    Qt::WindowFlags janela;
    // Title and flags are noted while the preview is open; the rejection then closes it so that
    // trigger() can return.
    onModal([&](QDialog &d) {
        if (auto *pv = qobject_cast<QPrintPreviewDialog *>(&d)) {
            previas << pv->windowTitle();
            janela = pv->windowFlags();
        }
        return int(QDialog::Rejected);
    });
    dialogs->clear();
    tela.actAtividadeEnd->trigger();
    EXPECT_EQ(previas, QStringList{"QE701321"});
    EXPECT_TRUE(janela.testFlag(Qt::WindowMaximizeButtonHint)) << "its preview keeps its window buttons";
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->texts().join("|").toStdString();
}

TEST_F(AtividadeEndereco, TheViewerIsASettingStartedAndWaitedFor)
{
    // With no ini file written yet, the built-in path is expected.
    EXPECT_EQ(spraying::programaTerraView(), "C:\\Arquivos de programas\\TerraView313\\terraView.exe");
    // Not installed here: nothing starts and nothing is said.
    EXPECT_EQ(spraying::abrirTerraView(), -1);

    const QString marca = home.path() + "/fechado";
    // The script creates the marker file only after 0.3 seconds, as its last step, so the file
    // proves that the viewer has ended.
    const QString programa = home.write("visor.sh", "#!/bin/sh\nsleep 0.3\ntouch \"" + marca.toUtf8() + "\"\n");
    // The script needs the execute permission to be started as a program.
    QFile::setPermissions(programa, QFile::permissions(programa) | QFile::ExeOwner);
    // Written after the first call, so the setting has to be read again and not remembered from
    // then.
    home.write("Bin/Murva.ini", "[TerraView]\nPrograma=" + programa.toUtf8() + "\n");
    EXPECT_EQ(spraying::programaTerraView(), programa);

    spraying::TfrmBorrifacaoPesquisa tela(nullptr, db());
    tela.actTerraView->trigger();
    // If the action returned right after starting the script, the marker would not be there yet.
    EXPECT_TRUE(QFile::exists(marca)) << "the search waits until the viewer ends";
    // Nothing was cleared in this test, so this also covers the earlier call with no viewer
    // installed.
    EXPECT_TRUE(dialogs->shown().isEmpty());
}
