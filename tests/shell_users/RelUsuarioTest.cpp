/*
 * Runs the two user reports without a window and inspects the placed items of the resulting pages.
 * SetUp stores four people in three districts; the general report then prints a page for each
 * district, or one page when a district is chosen. The helpers find a page by a text on it and
 * gather the printed values of a named field in order. The single-user sheet takes no connection,
 * so its captions are all that is checked.
 */
#include "shell/RelUsuario.h"
#include "tests/shell_users/Fixture.h"

#include <QFile>
#include <QTemporaryDir>

using namespace murva;

namespace {

class RelUsuario : public test::UsersFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first: the inserts below go through the connection it provides.
        UsersFixture::SetUp();
        add(1, 1000, "ANA SILVA", "ADM", "1", "A");
        add(2, 1000, "BRUNO COSTA", "OPE", "0", "E");
        add(3, 2000, "CARLA LIMA", "OPE", "0", "A");
        add(4, 0, "DRA. LUCIA", "ADM", "0", "A"); // laboratory staff live in the central district
    }
    void add(int code, int nridedis, const QString &nome, const QString &nivel, const QString &bloqueado,
             const QString &controle)
    {
        exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, Nome, cdatisan, Bloqueado, Controle) "
             "VALUES (:c, :d, :n, :n, :l, :b, :ct)",
             {{"c", code}, {"d", nridedis}, {"n", nome}, {"l", nivel}, {"b", bloqueado}, {"ct", controle}});
    }
    // The pointer reaches into doc.pages, so the document has to stay alive while it is used. It
    // is null when no page carries the text, hence the assertions before each use.
    static const report::Page *paginaCom(const report::Document &doc, const QString &text)
    {
        for (const report::Page &p : doc.pages)
            if (p.hasText(text))
                return &p;
        return nullptr;
    }
    // One text for each printed row of the field, in the order the items were placed.
    static QStringList textos(const report::Page &p, const QString &name)
    {
        QStringList out;
        for (const report::PlacedItem &it : p.items)
            if (it.name == name)
                out << it.text;
        return out;
    }
};

TEST_F(RelUsuario, EveryDistrictOnAPageOfItsOwnWithItsTotal)
{
    auto rep = shell::relatorioUsuarioGeral(db(), "Todos");
    const report::Document doc = rep->run();
    // The central level, the nine districts and the central unit of code 11;
    // the laboratory's row of the district table has no page.
    ASSERT_EQ(doc.pageCount(), 11);
    EXPECT_EQ(paginaCom(doc, "KRVE(Laboratório)"), nullptr);

    const report::Page *quinelo = paginaCom(doc, "D. S. QUINELO");
    ASSERT_NE(quinelo, nullptr);
    for (const char *t : {"MURva - Sistema Murvino", "RIC007", "CALDRINA", "Usuário e Agente Cadastrado", "Rel.:0320_2",
                          "Código:", "Nome:", "Tipo Usúario:", "Bloqueado:", "Inativo:", "Total cadastrado na regional:",
                          "Pag.:2"})
        EXPECT_TRUE(quinelo->hasText(QString::fromUtf8(t))) << t;
    EXPECT_EQ(textos(*quinelo, "qrdNome"), (QStringList{"ANA SILVA", "BRUNO COSTA"}));
    EXPECT_EQ(textos(*quinelo, "qrdCdatisan"), (QStringList{"ADM", "OPE"}));
    // Bloqueado '1' prints Sim and '0' Não. For Inativo, Controle 'E' prints Sim and 'A' Não, so
    // Ana reads Sim, Não and Bruno Não, Sim.
    EXPECT_EQ(textos(*quinelo, "qrlBloqueado"), (QStringList{"Sim", "Não"}));
    EXPECT_EQ(textos(*quinelo, "qrlInativo"), (QStringList{"Não", "Sim"}));
    // The total counts the inactive Bruno as well.
    EXPECT_EQ(textos(*quinelo, "qrxTotal"), QStringList{"2"});
    // "Não" prints bold.
    for (const report::PlacedItem &it : quinelo->items) {
        if (it.name == "qrlBloqueado" || it.name == "qrlInativo") {
            EXPECT_EQ(it.font.bold(), it.text == "Não") << it.text.toStdString();
        }
    }
    // The server's date in the heading.
    const QString hoje = db::serverNow(db()).date().toString("dd/MM/yyyy");
    // The expected day comes from the database server too, so a differing local clock does not
    // matter.
    EXPECT_EQ(textos(*quinelo, "qrlData"), QStringList{hoje});

    const report::Page *central = paginaCom(doc, "NAVU CENTRAL / CCZ");
    ASSERT_NE(central, nullptr);
    EXPECT_EQ(textos(*central, "qrdNome"), QStringList{"DRA. LUCIA"});
    // A district without staff still shows its heading and a zero.
    const report::Page *norte = paginaCom(doc, "D. S. NORTE");
    ASSERT_NE(norte, nullptr);
    EXPECT_EQ(textos(*norte, "qrxTotal"), QStringList{"0"});
    EXPECT_TRUE(textos(*norte, "qrdNome").isEmpty());
}

TEST_F(RelUsuario, OneDistrictChosenAndWrittenToPdf)
{
    // The code at the start of the choice decides. The bare code works as well, with blanks around
    // it.
    for (const char *escolha : {"2000 - D. S. VALDOREL", "  2000  "}) {
        SCOPED_TRACE(escolha);
        auto rep = shell::relatorioUsuarioGeral(db(), escolha);
        const report::Document doc = rep->run();
        ASSERT_EQ(doc.pageCount(), 1) << escolha;
        EXPECT_TRUE(doc.pages[0].hasText("D. S. VALDOREL"));
        EXPECT_EQ(textos(doc.pages[0], "qrdNome"), QStringList{"CARLA LIMA"});
        // Page numbers follow the printed pages: the same district's page is not numbered by its
        // place in the full report.
        EXPECT_TRUE(doc.pages[0].hasText("Pag.:1"));
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath("ric007.pdf");
    auto rep = shell::relatorioUsuarioGeral(db(), "Todos");
    QString error;
    ASSERT_TRUE(rep->exportPdf(pdf, &error)) << error.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A PDF begins with these four characters, which shows that a document was written and not
    // just an empty file.
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
}

TEST_F(RelUsuario, TheSingleUserSheetPrintsItsCaptions)
{
    const report::Document doc = shell::relatorioUsuarioIndividual()->run();
    ASSERT_EQ(doc.pageCount(), 1);
    for (const char *t : {"MURva - Sistema Murvino", "RIC007", "CALDRINA", "Dados Cadastrais de Usuário", "Rel.:0320_2",
                          "Código:", "Data de nascimento:", "Identidade:", "CPF:", "PIS:", "CTPS:"})
        EXPECT_TRUE(doc.pages[0].hasText(QString::fromUtf8(t))) << t;
}

} // namespace
