#include "platform/db/Handles.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "shell/ShellWidgets.h"
#include "spraying/BirrifacaoPesquisa3.h"
#include "tests/spraying/SprayingData.h"
#include "tests/support/Plans.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <algorithm>
#include <map>
#include <sqlite3.h>
#include <tuple>

using namespace murva;
using namespace murva::spraying;

namespace {
class Pesquisa : public test::SprayingDataFixture {
protected:
    void SetUp() override
    {
        SprayingDataFixture::SetUp();
        // Six houses over three days (11, 12 and 15 May) in two weeks.
        bol({1, QDate(2023, 5, 11)});
        bol({2, QDate(2023, 5, 12), 78});
        bol({3, QDate(2023, 5, 15), 77, "20/2023", 1, 4000, 1, 12});
        casa(1, "A1", 0, -1, 1.5, "D'AVILA");
        casa(1, "A2", 1);
        casa(2, "A3", 2);
        casa(2, "A4", -1, 0, 0);
        casa(3, "A5", 0, -1, 2.0, "BELTRANO", 1, 4000, "00078");
        casa(3, "A6", 0);
    }
    QString painel(TfrmBirrifacaoPesquisa3 &f, int i) { return f.StatusBar1->panelText(i); }
    int linhas(TfrmBirrifacaoPesquisa3 &f) { return f.qryPrincipal->rowCount(); }
};
} // namespace

TEST_F(Pesquisa, TheStatusBarCountsRowsDaysWeeksProductivityAndCharges)
{
    TfrmBirrifacaoPesquisa3 f;
    f.show();
    EXPECT_FALSE(f.cmbDistrito->isEnabled()) << "a district user's district is locked";
    EXPECT_EQ(f.cmbDistrito->currentText(), "4000 - D.S.Nordeste");
    EXPECT_EQ(f.dttDataInicio->date(), QDate(2023, 5, 10)) << "the period comes from the current operation";
    EXPECT_EQ(f.dttDataFim->date(), QDate(2023, 5, 20));
    f.BitBtn1Click();
    EXPECT_EQ(linhas(f), 6);
    EXPECT_EQ(painel(f, 0), "Total registro: 6");
    EXPECT_EQ(painel(f, 1), "Qt.Dias: 3");
    EXPECT_EQ(painel(f, 2), "Qt.Semana: 2");
    EXPECT_EQ(painel(f, 3), "Produtividade: Diario 2,00  Semanal 3,00");
    EXPECT_EQ(painel(f, 4), "Carga: 6,5");

    // A sprayed-unit filter lowers the rows and the charges but not the days.
    f.cbbUnidadeBorrifada->setCurrentIndex(0);
    f.BitBtn1Click();
    EXPECT_EQ(linhas(f), 3);
    EXPECT_EQ(painel(f, 1), "Qt.Dias: 3");
    EXPECT_EQ(painel(f, 2), "Qt.Semana: 2");
    EXPECT_EQ(painel(f, 3), "Produtividade: Diario 1,00  Semanal 1,50");
    EXPECT_EQ(painel(f, 4), "Carga: 4,5");

    // Nothing found.
    f.edtBoletim->setText("99");
    f.BitBtn1Click();
    EXPECT_EQ(painel(f, 0), "Total registro: 0");
    EXPECT_EQ(painel(f, 1), "Qt.Dias: 0");
    EXPECT_EQ(painel(f, 3), "Produtividade: Diario 0,00  Semanal 0,00");
    EXPECT_EQ(painel(f, 4), "Carga: ");
}

TEST_F(Pesquisa, FiltersNarrowTheRowsAsTyped)
{
    bol({7, QDate(2023, 5, 13), 77, "19/2023", 2}); // another operation, inside the period
    casa(7, "B1", 0, -1, 1, "FULANO", 2);
    bol({8, QDate(2023, 5, 13), 77, "19/2023", 1, 5000}); // another district
    casa(8, "C1", 0, -1, 1, "FULANO", 1, 5000);

    struct Caso {
        const char *nome;
        std::function<void(TfrmBirrifacaoPesquisa3 &)> preenche;
        int linhas;
    };
    const QList<Caso> casos{
        {"nothing typed: the user's district, every operation", [](auto &) {}, 7},
        {"central user with 0000 - CCZ: all districts",
         [](auto &f) {
             f.cmbDistrito->setEnabled(true);
             f.cmbDistrito->setEditText("0000 - CCZ");
         },
         8},
        {"central user choosing a district",
         [](auto &f) { f.cmbDistrito->setEditText("5000 - D. S. NOROESTE"); }, 1},
        {"typist 12", [](auto &f) {
             f.cbbColaborador->setCurrentIndex(2);
             f.mkeCodUsuario->setText("12");
         }, 2},
        {"agent 78", [](auto &f) {
             f.cbbColaborador->setCurrentIndex(0);
             f.mkeCodUsuario->setText("78");
         }, 2},
        {"a kind without a code adds nothing", [](auto &f) { f.cbbColaborador->setCurrentIndex(1); }, 7},
        {"owner with an apostrophe", [](auto &f) { f.edtNomeProprietario->setText("D'AV"); }, 1},
        {"block typed with a blank", [](auto &f) {
             f.edtQuarteirao->setText("7 8");
             f.edtQuarteiraoExit();
             EXPECT_EQ(f.edtQuarteirao->text(), "00078");
         }, 1},
        {"reason", [](auto &f) { f.cbbMotivo->setCurrentIndex(0); }, 1},
        {"category", [](auto &f) { f.dblCategoriaBoletim->setCurrentIndex(f.dblCategoriaBoletim->findText("CASTRACAO")); }, 7},
        {"period of one day includes its whole day", [](auto &f) {
             f.dttDataInicio->setDate(QDate(2023, 5, 12));
             f.dttDataFim->setDate(QDate(2023, 5, 12));
         }, 2},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        gNridedis = QString::fromLatin1(c.nome).startsWith("central") ? "0" : "4000";
        TfrmBirrifacaoPesquisa3 f;
        f.show();
        c.preenche(f);
        f.BitBtn1Click();
        EXPECT_EQ(linhas(f), c.linhas);
    }
}

TEST_F(Pesquisa, ACodeWithoutKindAndANonNumericFilterAreRefused)
{
    TfrmBirrifacaoPesquisa3 f;
    f.show();
    f.BitBtn1Click();
    ASSERT_EQ(linhas(f), 6);
    f.mkeCodUsuario->setText("77");
    f.BitBtn1Click();
    EXPECT_EQ(dialogs->last(), "Falta selecionar o colaborador.");
    EXPECT_EQ(linhas(f), 6) << "nothing else happens";
    f.mkeCodUsuario->clear();

    f.edtArea->setText("1 OR 1=1");
    dialogs->clear();
    f.BitBtn1Click();
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->shown().first().kind, ui::Kind::Error);
    EXPECT_EQ(linhas(f), 0) << "the grid empties";
    EXPECT_EQ(painel(f, 0), "Total registro: 6") << "the status bar keeps its texts";
}

TEST_F(Pesquisa, SortingKeepsTheFiltersAndRefusesTheOperationNumber)
{
    TfrmBirrifacaoPesquisa3 f;
    f.show();
    f.edtNomeProprietario->setText("FULANO");
    f.BitBtn1Click();
    ASSERT_EQ(linhas(f), 4);
    const int operacao = f.qryPrincipal->columnCount() - 2;
    ASSERT_EQ(f.qryPrincipal->headerData(operacao, Qt::Horizontal).toString(), "Nº da operação");
    f.ordenarPor(operacao);
    EXPECT_EQ(dialogs->last(), "Não é possível ordenar por este campo.");

    const int seq = 1; // "Sequência"
    f.edtNomeProprietario->clear(); // the last search's filters hold
    f.ordenarPor(seq);
    f.aguardaContagem(); // the count follows the first page off the window's thread
    EXPECT_EQ(linhas(f), 4);
    EXPECT_EQ(f.qryPrincipal->value(0, "seqbole").toString(), "A2");
    EXPECT_EQ(painel(f, 0), "Registro(os) encontrados: 4");
    EXPECT_EQ(painel(f, 1), "Pesquisa realizada com sucesso!");
    EXPECT_EQ(painel(f, 2), "Qt.Semana: 2") << "the other panels keep the search's figures";
    for (int i : {0, 1}) {
        const QLabel *l = f.StatusBar1->panel(i);
        EXPECT_GE(l->width() - 2 * l->frameWidth(), l->fontMetrics().horizontalAdvance(l->text())) << "panel " << i << " shows its whole text";
    }
    f.BitBtn1Click();
    EXPECT_EQ(f.StatusBar1->panel(0)->width(), 150) << "a new search gives the panel its own width back";
}

TEST_F(Pesquisa, TheLastSearchOfTheRunIsWhatAnyWindowSorts)
{
    gSqlPesquisaBorrifacao.reset();
    {
        TfrmBirrifacaoPesquisa3 antes;
        antes.show();
        antes.ordenarPor(1);
        EXPECT_EQ(dialogs->last(), "Erro ao ordenar registros.") << "no search yet in this run";
        EXPECT_EQ(linhas(antes), 0);
    }
    {
        TfrmBirrifacaoPesquisa3 primeira;
        primeira.show();
        primeira.edtNomeProprietario->setText("FULANO");
        primeira.BitBtn1Click();
        ASSERT_EQ(linhas(primeira), 4);
    }
    // A new window that has not searched sorts the run's last search.
    TfrmBirrifacaoPesquisa3 segunda;
    segunda.show();
    segunda.ordenarPor(1);
    segunda.aguardaContagem();
    EXPECT_EQ(linhas(segunda), 4);
    EXPECT_EQ(segunda.qryPrincipal->value(0, "seqbole").toString(), "A2");
    EXPECT_EQ(segunda.StatusBar1->panelText(0), "Registro(os) encontrados: 4");
    gSqlPesquisaBorrifacao.reset();
}

TEST_F(Pesquisa, LeavingTheBlockAndTheCollaboratorCodeFillsThem)
{
    TfrmBirrifacaoPesquisa3 f;
    f.show();
    const struct {
        const char *digitado;
        const char *fica;
    } quadras[] = {{"12 3", "00123"}, {"7", "00007"}, {"1 2 3 4 5 6", "123456"}, {"ABCDEF", "ABCDEF"}};
    for (const auto &c : quadras) {
        SCOPED_TRACE(c.digitado);
        f.edtQuarteirao->setText(c.digitado);
        f.edtQuarteiraoExit();
        EXPECT_EQ(f.edtQuarteirao->text(), c.fica);
    }

    const struct {
        const char *codigo;
        const char *nome;
        const char *mensagem;
    } codigos[] = {{"77", "maria", ""}, {"999", "", "Código não localizado!"}};
    for (const auto &c : codigos) {
        SCOPED_TRACE(c.codigo);
        dialogs->clear();
        f.edtNomeUsuario->clear();
        f.mkeCodUsuario->setText(c.codigo);
        f.mkeCodUsuarioExit();
        EXPECT_EQ(f.edtNomeUsuario->text(), c.nome);
        EXPECT_EQ(dialogs->texts().join("|"), c.mensagem);
    }
}

namespace {
// A hundred and fifty houses over 25 bulletins of two operations, with ties
// and empty values in every column a title orders by, read a few rows a page.
class PesquisaOrdenada : public test::SprayingDataFixture {
protected:
    void SetUp() override
    {
        SprayingDataFixture::SetUp();
        // Besides maria (77) and joao (78): a second MARIA, whose houses the
        // name's order mixes with the first's by their key; code 76 has a
        // staff row only in another district, so its houses here have no
        // name, like those of a bulletin without the code.
        exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, Nome) VALUES "
             "(79, 4000, 'Maria', 'MARIA COSTA'), (76, 5000, 'ANA', 'ANA LIMA')");
        const QVariant semInteiro(QMetaType(QMetaType::Int));
        const QVariant semTexto(QMetaType(QMetaType::QString));
        const QVariant semData(QMetaType(QMetaType::QDateTime));
        const QVariant semReal(QMetaType(QMetaType::Double));
        const auto ou = [](bool vazio, const QVariant &nulo, const QVariant &v) { return vazio ? nulo : v; };
        for (int k = 1; k <= 25; ++k) {
            const QDate dia = QDate(2023, 5, 10).addDays(k % 9);
            exec("INSERT INTO qe701051 (numbole, num_idto_oper, nridedis, areabrg, datborr, agesani, semepid, catbole,"
                 " numsupe, numsitu, numdigi, datdigi, id_intercorrencia, id_Borrifacao_Categoria)"
                 " VALUES (:n, :o, 4000, :area, :dt, :ag, :s, :cat, :sup, 0, :dig, :dtdig, 1, 1)",
                 {{"n", 100 + k},
                  {"o", k % 2 ? 1 : 3},
                  {"area", ou(k % 7 == 0, semInteiro, k % 3)},
                  {"dt", QDateTime(dia, QTime(14, 30))},
                  {"ag", ou(k % 6 == 0, semInteiro, 76 + k % 4)},
                  {"s", dia.day() < 14 ? "19/2023" : "20/2023"},
                  {"cat", ou(k % 5 == 0, semTexto, k % 2 ? "CA" : "CB")},
                  {"sup", ou(k % 4 == 0, semInteiro, k % 3 ? 78 : 79)},
                  {"dig", ou(k % 8 == 0, semInteiro, 77 + k % 2)},
                  {"dtdig", ou(k % 3 == 0, semData, QDateTime(dia.addDays(k % 2), QTime(9, 0)))}});
            for (int j = 0; j < 6; ++j) {
                const int n = k * 6 + j;
                exec("INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis, numquat, nomprop, codlogr,"
                     " tiplogr, deslogr, numende, numapto, quacarg, proutil, uniborr, motirec, obsborr,"
                     " SituacaoBoletim, nrsetctm) VALUES (:seq, :n, :o, 4000, :q, :p, :cl, :tl, :dl, :ne, :ap,"
                     " :c, :pr, :u, :m, :obs, :sit, :setor)",
                     {{"seq", QStringLiteral("%1%2").arg(QChar('A' + (n % 4))).arg(j)},
                      {"n", 100 + k},
                      {"o", k % 2 ? 1 : 3},
                      {"q", ou(n % 11 == 0, semTexto, QStringLiteral("000%1").arg(10 + n % 5))},
                      {"p", ou(n % 7 == 0, semTexto, QStringList{"ANA", "BETO", "Caio", "DAVI"}.at(n % 4))},
                      {"cl", ou(n % 9 == 0, semInteiro, 200 + n % 6)},
                      {"tl", ou(n % 10 == 0, semTexto, n % 2 ? "RUA" : "AV")},
                      {"dl", ou(n % 12 == 0, semTexto, QStringLiteral("RUA %1").arg(n % 3))},
                      {"ne", ou(n % 13 == 0, semInteiro, 10 * (n % 7))},
                      {"ap", ou(n % 3 != 0, semTexto, QStringLiteral("AP %1").arg(n % 2))},
                      {"c", ou(n % 5 == 0, semReal, 0.5 * (n % 4))},
                      {"pr", ou(n % 6 == 0, semTexto, n % 2 ? "DELTAMETRINA - SC" : "CYFLUTRINA - PM")},
                      {"u", ou(n % 5 == 1, semInteiro, n % 3)},
                      {"m", ou(n % 4 != 0, semInteiro, n % 2)},
                      {"obs", ou(n % 2 == 0, semTexto, QStringLiteral("OBS %1").arg(n % 3))},
                      {"sit", ou(n % 9 == 4, semInteiro, n % 4 == 0 ? 1 : 0)},
                      {"setor", ou(n % 8 == 0, semInteiro, 1 + n % 3)}});
            }
        }
        // The period of both operations' bulletins.
        exec("UPDATE qe701050 SET DAT_FIM_OPER = :f WHERE NUM_IDTO_OPER = 1",
             {{"f", QDateTime(QDate(2023, 5, 31), QTime(0, 0))}});
    }
    // The rows as the search's statement orders them by one column, then by
    // their key, read whole: the district's, or (`central`) every district's.
    QStringList ordenadas(const QString &campo, bool central = false)
    {
        FiltroBorrifacao f;
        if (!central)
            f.distrito = QStringLiteral("4000 - D.S.Nordeste");
        f.inicio = QDate(2023, 5, 10);
        f.fim = QDate(2023, 5, 31);
        QVariantMap valores;
        db::Query q(db(), ConsultaBorrifacao::select(db()) + f.where(ConsultaBorrifacao::aliases(), &valores)
                                   + " ORDER BY " + campo + ", num_idto_oper, numbole, nridedis, seqbole");
        q.bind(valores).exec();
        QStringList out;
        while (q.next())
            out << chave(q.value("num_idto_oper"), q.value("numbole"), q.value("seqbole"));
        return out;
    }
    static QString chave(const QVariant &oper, const QVariant &boletim, const QVariant &seq)
    {
        return oper.toString() + "/" + boletim.toString() + "/" + seq.toString().trimmed();
    }
    static QString linha(const TfrmBirrifacaoPesquisa3 &f, int r)
    {
        return chave(f.qryPrincipal->value(r, "num_idto_oper"), f.qryPrincipal->value(r, "numbole"),
                     f.qryPrincipal->value(r, "seqbole"));
    }
    // A form over the whole period, its grid read a few rows a page.
    void abre(TfrmBirrifacaoPesquisa3 &f)
    {
        f.show();
        f.qryPrincipal->setPageSize(20);
        f.dttDataFim->setDate(QDate(2023, 5, 31));
        f.BitBtn1Click();
    }
    // Column `c` clicked on three forms, then their rows read forwards,
    // backwards from the last, and by jumps to `saltosLinhas` once the seek
    // index is in: always `esperadas`, and no page reached by skipping rows.
    void confereOrdem(TfrmBirrifacaoPesquisa3 &adiante, TfrmBirrifacaoPesquisa3 &atras, TfrmBirrifacaoPesquisa3 &saltos,
                      int c, const QStringList &esperadas, std::initializer_list<int> saltosLinhas)
    {
        const int total = int(esperadas.size());
        for (TfrmBirrifacaoPesquisa3 *f : {&adiante, &atras, &saltos}) {
            f->ordenarPor(c);
            f->aguardaContagem();
            ASSERT_EQ(f->qryPrincipal->rowCount(), total);
        }
        QStringList lidas;
        for (int r = 0; r < total; ++r)
            lidas << linha(adiante, r);
        EXPECT_EQ(lidas, esperadas);
        lidas.clear();
        for (int r = total - 1; r >= 0; --r)
            lidas.prepend(linha(atras, r));
        EXPECT_EQ(lidas, esperadas);
        saltos.qryPrincipal->buildSeekIndex();
        for (int r : saltosLinhas)
            EXPECT_EQ(linha(saltos, r), esperadas.at(r)) << r;
        for (TfrmBirrifacaoPesquisa3 *f : {&adiante, &atras, &saltos})
            EXPECT_EQ(f->qryPrincipal->offsetReads(), 0);
    }
    // The grid's column of the statement's column `campo`, or -1.
    static int coluna(const TfrmBirrifacaoPesquisa3 &f, const QString &campo)
    {
        for (int c = 0; c < f.qryPrincipal->columnCount(); ++c)
            if (f.qryPrincipal->fieldOf(c).compare(campo, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }
    // The title of the statement's column `campo` clicked on `f` and its
    // count awaited: `esperadas` the search statement's rows in that order,
    // as many as the grid holds.
    void clica(TfrmBirrifacaoPesquisa3 &f, const QString &campo, QStringList &esperadas)
    {
        const int c = coluna(f, campo);
        ASSERT_GE(c, 0);
        f.ordenarPor(c);
        f.aguardaContagem();
        esperadas = ordenadas(campo);
        ASSERT_EQ(f.qryPrincipal->rowCount(), esperadas.size());
    }
    // A bulletin of the district with four houses, of operation `oper`.
    void boletimDeQuatroCasas(int numero, int oper, const QDate &dia)
    {
        exec("INSERT INTO qe701051 (numbole, num_idto_oper, nridedis, datborr) VALUES (:n, :o, 4000, :dt)",
             {{"n", numero}, {"o", oper}, {"dt", QDateTime(dia, QTime(8, 0))}});
        for (int j = 0; j < 4; ++j)
            exec("INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis) VALUES (:s, :n, :o, 4000)",
                 {{"s", QStringLiteral("%1%2").arg(QChar('D' - j)).arg(300 - numero)}, {"n", numero}, {"o", oper}});
    }
    // The operation's name clicked on three forms (confereOrdem): `total`
    // rows in the order of the search's statement.
    void confereNomeDaOperacao(int total, std::initializer_list<int> saltosLinhas)
    {
        TfrmBirrifacaoPesquisa3 adiante, atras, saltos;
        for (TfrmBirrifacaoPesquisa3 *f : {&adiante, &atras, &saltos})
            abre(*f);
        const int c = coluna(adiante, "des_oper");
        ASSERT_GE(c, 0);
        const QStringList esperadas = ordenadas("DES_OPER");
        ASSERT_EQ(esperadas.size(), total);
        confereOrdem(adiante, atras, saltos, c, esperadas, saltosLinhas);
    }
    // The plan of the statement that read row `r` of `f`, its steps joined.
    QString planoDaLinha(TfrmBirrifacaoPesquisa3 &f, int r)
    {
        f.qryPrincipal->rowValues(r);
        db::Query plano(db(), "EXPLAIN QUERY PLAN " + f.qryPrincipal->lastPageStatement());
        plano.bind(f.qryPrincipal->lastPageValues()).exec();
        QStringList passos;
        while (plano.next())
            passos << plano.value(3).toString();
        return passos.join(" | ");
    }
};
} // namespace

TEST_F(PesquisaOrdenada, AClickOnEachTitleReadsEveryPageInTheClickedOrderEmptyValuesIncluded)
{
    // Forwards, backwards from the last page, and jumps once the seek index is
    // in: always the rows of the search's statement ordered by the column and
    // then by the key, and no page reached by skipping rows.
    TfrmBirrifacaoPesquisa3 adiante, atras, saltos;
    for (TfrmBirrifacaoPesquisa3 *f : {&adiante, &atras, &saltos})
        abre(*f);
    ASSERT_EQ(adiante.qryPrincipal->rowCount(), 150);
    int ordenadasTitulos = 0;
    for (int c = 0; c < adiante.qryPrincipal->columnCount(); ++c) {
        const QString titulo = adiante.qryPrincipal->headerData(c, Qt::Horizontal).toString();
        if (titulo == "Nº da operação")
            continue;
        SCOPED_TRACE(titulo.toStdString());
        const QString campo = adiante.qryPrincipal->fieldOf(c);
        const QStringList esperadas = ordenadas(campo);
        ASSERT_EQ(esperadas.size(), 150);
        confereOrdem(adiante, atras, saltos, c, esperadas, {77, 149, 0, 41, 20, 19, 120, 99});
        if (HasFatalFailure())
            return;

        // The seek index of a column of the house or of its bulletin reads
        // the keys and that column from the two tables alone, not the whole
        // select with its names and coordinates.
        const QString expressao = ConsultaBorrifacao::colunasDaFonte().value(campo.toLower());
        const QString seek = saltos.qryPrincipal->seekStatement();
        if (!expressao.isEmpty()) {
            ++ordenadasTitulos;
            EXPECT_TRUE(seek.contains(expressao + " AS " + campo)) << seek.toStdString();
            EXPECT_FALSE(seek.contains("qe701006")) << seek.toStdString();
        }
    }
    EXPECT_EQ(ordenadasTitulos, 25) << "every column of the house and of its bulletin, and the texts of its codes";
}

TEST_F(PesquisaOrdenada, APagePastAKnownRowAlongABulletinsColumnSeeksTheBulletinsIndexByTheWholeMark)
{
    // Along a bulletin's column a known row's mark names the bulletin's own
    // keys after the column, as the column's index holds them: the server
    // seeks that index by the mark. Named by the houses' copies of the
    // keys the mark was a filter of the join, and a page near the end read
    // every house of the year into a hash (150-290 ms at 250,000 houses).
    // The rows are those of the statement's order on both engines.
    TfrmBirrifacaoPesquisa3 f;
    abre(f);
    if (test::onPostgres())
        QSqlQuery(db()).exec("SET enable_seqscan = off");
    int colunas = 0;
    for (int c = 0; c < f.qryPrincipal->columnCount(); ++c) {
        const QString campo = f.qryPrincipal->fieldOf(c);
        const QString expressao = ConsultaBorrifacao::colunasDaFonte().value(campo.toLower());
        if (!expressao.startsWith("b.") || campo.compare("numbole", Qt::CaseInsensitive) == 0
            || campo.compare("num_idto_oper", Qt::CaseInsensitive) == 0)
            continue;
        SCOPED_TRACE(campo.toStdString());
        ++colunas;
        QStringList esperadas;
        clica(f, campo, esperadas);
        f.qryPrincipal->buildSeekIndex();
        for (int r : {120, 61}) {
            EXPECT_EQ(linha(f, r), esperadas.at(r)) << r;
            if (!test::onPostgres())
                continue;
            const QString plano = test::planOf(db(), f.qryPrincipal->lastPageStatement(), f.qryPrincipal->lastPageValues());
            // No comparison with the mark names a house's copy of a
            // bulletin's key.
            EXPECT_FALSE(plano.contains(QRegularExpression(
                R"(ROW\((?:[^()|]|\([^()|]*\))*?\ba(?:_\d+)?\.(?:num_idto_oper|numbole|nridedis)\b)")))
                << r << ": " << plano.toStdString();
        }
    }
    if (test::onPostgres())
        QSqlQuery(db()).exec("RESET enable_seqscan");
    EXPECT_GE(colunas, 5);
}

TEST_F(PesquisaOrdenada, APageAfterAClickSeeksAlongTheClickedColumnsIndex)
{
    if (test::onPostgres())
        GTEST_SKIP() << "the server plans by its own figures; the embedded database's plan is read here";
    // Every column of the house and of its bulletin, and every text made of a
    // code of the house, leads an index ending in the key: a page after a
    // click is one range of it, never the whole period gathered and sorted.
    TfrmBirrifacaoPesquisa3 f;
    abre(f);
    for (int c = 0; c < f.qryPrincipal->columnCount(); ++c) {
        const QString campo = f.qryPrincipal->fieldOf(c).toLower();
        const QString expressao = ConsultaBorrifacao::colunasDaFonte().value(campo);
        if (expressao.isEmpty() || campo == "num_idto_oper")
            continue;
        SCOPED_TRACE(campo.toStdString());
        f.ordenarPor(c);
        f.aguardaContagem();
        for (int r : {0, 45}) {
            // (The few rows of a null group's two ranges, merged, may be
            // sorted again.)
            // A page found by its keys alone is sorted again once read whole.
            QString todos = planoDaLinha(f, r)
                                .remove("SCAN paged_near | USE TEMP B-TREE FOR ORDER BY")
                                .remove("SCAN paged_far | USE TEMP B-TREE FOR ORDER BY");
            if (todos.contains("SCAN pagina"))
                todos.truncate(todos.indexOf("SCAN pagina"));
            // The bulletin's number is read along the bulletins' key.
            const QString indice = campo == "numbole"              ? QString("qe701051_chave")
                                   : expressao.startsWith("CASE ") ? "qe701052_ordem_texto_" + campo
                                   : expressao.startsWith("a.")    ? "qe701052_ordem_" + campo
                                                                   : "qe701051_ordem_" + campo;
            EXPECT_TRUE(todos.contains("USING INDEX " + indice) || todos.contains("USING COVERING INDEX " + indice))
                << r << ": " << todos.toStdString();
            EXPECT_FALSE(todos.contains("TEMP B-TREE FOR ORDER BY")) << r << ": " << todos.toStdString();
        }
    }
    // A staff member's name: the staff along the index of that name, each
    // one's bulletins along the index led by the code; only the keys of the
    // houses of one name are sorted, and those without a staff row apart;
    // the rest of a page's rows (the block, the operation, the other names)
    // is read once the page's keys are found.
    // The operation's name the same way: the operations along the index of
    // their name, each one's bulletins along the index led by its number,
    // in the order of the bulletin's number and district, so that only the
    // houses of one bulletin are sorted.
    const std::tuple<const char *, const char *, const char *> nomes[] = {
        {"nomeagesani", "p USING INDEX qe701006_ordem_nome", "b USING INDEX qe701051_ordem_agesani (agesani=?"},
        {"supervisor", "p USING INDEX qe701006_ordem_nome", "b USING INDEX qe701051_ordem_numsupe (numsupe=?"},
        {"digitador", "p USING INDEX qe701006_ordem_nome", "b USING INDEX qe701051_ordem_numdigi (numdigi=?"},
        {"des_oper", "p USING COVERING INDEX qe701050_ordem_nome",
         "b USING INDEX qe701051_ordem_oper (num_idto_oper=?)"}};
    for (const auto &[nome, daTabela, doBoletim] : nomes) {
        SCOPED_TRACE(nome);
        const int c = coluna(f, nome);
        ASSERT_GE(c, 0);
        f.ordenarPor(c);
        f.aguardaContagem();
        for (int r : {0, 45}) {
            const QString todos = planoDaLinha(f, r);
            EXPECT_TRUE(todos.contains(QStringLiteral("SCAN ") + daTabela)
                        || todos.contains(QStringLiteral("SEARCH ") + daTabela))
                << r << ": " << todos.toStdString();
            EXPECT_TRUE(todos.contains(QStringLiteral("SEARCH ") + doBoletim)) << r << ": " << todos.toStdString();
            const qsizetype pagina = todos.indexOf("SCAN pagina");
            EXPECT_GT(pagina, todos.indexOf("USE TEMP B-TREE FOR RIGHT PART OF ORDER BY")) << r << ": " << todos.toStdString();
            for (const char *depois : {"SEARCH e ", "SEARCH c ", "SEARCH f ", "SEARCH g ", "SEARCH i ", "SEARCH j "})
                EXPECT_GT(todos.indexOf(depois), pagina) << depois << r << ": " << todos.toStdString();
        }
    }
}

TEST_F(PesquisaOrdenada, AClickOnTheOperationsNameReadsEveryPageInItsOrderOperationsOfNoNameOrNoRowIncluded)
{
    // Beside the two operations: one without a name, and bulletins of an
    // operation that has no row (both an empty name); the search is a
    // district's.
    exec("INSERT INTO qe701050 (NUM_IDTO_OPER, DES_OPER) VALUES (5, NULL)");
    for (int k = 1; k <= 6; ++k)
        boletimDeQuatroCasas(300 - k, k % 2 ? 5 : 7, QDate(2023, 5, 11 + k));
    // And another district's bulletin of the first operation, which the
    // district's search leaves out.
    exec("INSERT INTO qe701051 (numbole, num_idto_oper, nridedis, datborr) VALUES (101, 1, 5000, :dt)",
         {{"dt", QDateTime(QDate(2023, 5, 12), QTime(8, 0))}});
    exec("INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis) VALUES ('A1', 101, 1, 5000)");
    confereNomeDaOperacao(174, {77, 173, 0, 41, 20, 19, 150, 160, 99});
}

TEST_F(PesquisaOrdenada, AClickOnTheOperationsNameReadsAPageAcrossTheEdgeOfAnOperationOfNoName)
{
    // An operation without a name: its houses sort with the empty names,
    // first going up on one engine, last on the other, more of them than
    // the grid reads ahead, ending inside a page. A page read back towards
    // them from a named operation's house, or on from them, holds them
    // where they fall.
    exec("INSERT INTO qe701050 (NUM_IDTO_OPER, DES_OPER) VALUES (9, NULL)");
    for (int k = 1; k <= 19; ++k)
        boletimDeQuatroCasas(300 - k, 9, QDate(2023, 5, 11 + k));
    confereNomeDaOperacao(226, {61, 75, 76, 150, 225, 0});
}

TEST_F(PesquisaOrdenada, AnEarlierInstallationLosesTheIndexesNoClickReadsAndStillPagesAlongTheKeys)
{
    // An installation whose houses carry the indexes an earlier version made
    // (a bulletin's houses, the bulletin's number, codes no title shows):
    // the schema's run drops them, and a click on the bulletin's number or
    // the district still reads every page in its order.
    const QStringList antigos = {"qe701052_boletim_casas", "qe701052_ordem_numbole", "qe701052_ordem_codamp",
                                 "qe701052_ordem_codampinq", "qe701052_ordem_uniborr", "qe701052_ordem_motirec",
                                 "qe701052_ordem_situacaoboletim"};
    const QStringList colunas = {"num_idto_oper, nridedis, numbole, seqbole", "numbole, num_idto_oper, nridedis, seqbole",
                                 "codamp", "CodampInq", "uniborr", "motirec", "SituacaoBoletim"};
    for (int i = 0; i < antigos.size(); ++i)
        db::executeDirect(db(), "CREATE INDEX " + antigos.at(i) + " ON qe701052 (" + colunas.at(i) + ")");
    db::runAllSchemas(db(), db::SchemaTarget::Main);
    const QString indices = test::onPostgres() ? "SELECT indexname FROM pg_indexes WHERE tablename = 'qe701052'"
                                               : "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'qe701052'";
    db::Query q(db(), indices);
    q.exec();
    QStringList restantes;
    while (q.next())
        restantes << q.value(0).toString().toLower();
    for (const QString &antigo : antigos)
        EXPECT_FALSE(restantes.contains(antigo)) << antigo.toStdString();
    EXPECT_TRUE(restantes.contains("qe701052_ordem_nridedis"));

    TfrmBirrifacaoPesquisa3 f;
    abre(f);
    for (int c = 0; c < f.qryPrincipal->columnCount(); ++c) {
        const QString campo = f.qryPrincipal->fieldOf(c).toLower();
        if (campo != "numbole" && campo != "nridedis")
            continue;
        SCOPED_TRACE(campo.toStdString());
        f.ordenarPor(c);
        f.aguardaContagem();
        const QStringList esperadas = ordenadas(campo);
        for (int r : {0, 77, 149, 20})
            EXPECT_EQ(linha(f, r), esperadas.at(r)) << r;
    }
}

TEST_F(PesquisaOrdenada, AClickOnANameReadsEveryPageInItsOrderForTheCentralUserAndADistrictsUser)
{
    // Beside the fixture's names: a staff member without a name, whose
    // bulletins are no one's; another district's bulletins, whose agent's
    // code is held there by ANA (and by no one in 4000) and whose operation
    // has no name; and bulletins of an operation that has no row.
    exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, Nome) VALUES (80, 4000, NULL, 'SEM NOME')");
    exec("INSERT INTO qe701050 (NUM_IDTO_OPER, DES_OPER) VALUES (5, NULL)");
    exec("UPDATE qe701051 SET agesani = 80, numsupe = 80 WHERE numbole IN (103, 111)");
    for (int k = 1; k <= 6; ++k) {
        const int numero = 400 + k;
        const int oper = k % 2 ? 5 : 7;
        exec("INSERT INTO qe701051 (numbole, num_idto_oper, nridedis, datborr, agesani, numsupe, numdigi)"
             " VALUES (:n, :o, 5000, :dt, 76, :s, 77)",
             {{"n", numero}, {"o", oper}, {"dt", QDateTime(QDate(2023, 5, 11 + k), QTime(8, 0))}, {"s", k % 3 ? 76 : 79}});
        for (int j = 0; j < 5; ++j)
            exec("INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis) VALUES (:s, :n, :o, 5000)",
                 {{"s", QStringLiteral("%1%2").arg(QChar('E' - j)).arg(k)}, {"n", numero}, {"o", oper}});
    }
    const struct {
        const char *usuario;
        bool central;
        int total;
    } usuarios[] = {{"4000", false, 150}, {"0", true, 180}};
    for (const auto &u : usuarios) {
        SCOPED_TRACE(u.usuario);
        gNridedis = QString::fromLatin1(u.usuario);
        for (const char *nome : {"nomeagesani", "supervisor", "digitador", "des_oper"}) {
            SCOPED_TRACE(nome);
            TfrmBirrifacaoPesquisa3 adiante, atras, saltos;
            for (TfrmBirrifacaoPesquisa3 *f : {&adiante, &atras, &saltos})
                abre(*f);
            const int c = coluna(adiante, nome);
            ASSERT_GE(c, 0);
            const QStringList esperadas = ordenadas(nome, u.central);
            ASSERT_EQ(esperadas.size(), u.total);
            confereOrdem(adiante, atras, saltos, c, esperadas, {77, u.total - 1, 0, 41, 20, 19, 140, 120, 99});
            if (HasFatalFailure())
                return;
        }
    }
}

TEST_F(PesquisaOrdenada, APageOfANameTwoStaffRowsOfTheDistrictHoldReadsAsMuchWhateverHouseTheNameHolds)
{
    // MARIA is held by 77 and 79 in the district: her bulletins, the two
    // codes taking turns, come in the order of their keys whichever code they
    // name. Read page by page, each page reads about as much whether she
    // holds a hundred more houses or a thousand: a page never sorts all the
    // houses of her name.
    const auto boletinsDeMaria = [&](int de, int ate) {
        for (int k = de; k < ate; ++k) {
            const int codigo = k % 2 ? 77 : 79;
            exec("INSERT INTO qe701051 (numbole, num_idto_oper, nridedis, datborr, agesani, numsupe, numdigi)"
                 " VALUES (:n, 1, 4000, :dt, :c, :c, :c)",
                 {{"n", 600 + k}, {"dt", QDateTime(QDate(2023, 5, 12 + k % 7), QTime(8, 0))}, {"c", codigo}});
            for (int j = 0; j < 5; ++j)
                exec("INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis) VALUES (:s, :n, 1, 4000)",
                     {{"s", QStringLiteral("%1%2").arg(QChar('E' - j)).arg(k)}, {"n", 600 + k}});
        }
    };
    // The steps the database runs for the form's reads, on SQLite.
    long passos = 0;
    sqlite3 *handle = db::sqliteHandle(db());
    if (handle)
        sqlite3_progress_handler(handle, 10, [](void *n) { return ++*static_cast<long *>(n), 0; }, &passos);
    double porLinha[2] = {};
    int feitos = 0;
    for (int i : {0, 1}) {
        const int ate = i == 0 ? 20 : 200;
        boletinsDeMaria(feitos, ate);
        feitos = ate;
        for (const char *nome : {"supervisor", "digitador"}) {
            SCOPED_TRACE(nome);
            TfrmBirrifacaoPesquisa3 f;
            abre(f);
            QStringList esperadas;
            clica(f, nome, esperadas);
            if (HasFatalFailure())
                return;
            QStringList lidas;
            passos = 0;
            for (int r = 0; r < esperadas.size(); ++r)
                lidas << linha(f, r);
            porLinha[i] = std::max(porLinha[i], double(passos) / double(esperadas.size()));
            EXPECT_EQ(lidas, esperadas);
            EXPECT_EQ(f.qryPrincipal->offsetReads(), 0);
        }
    }
    if (handle) {
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
        EXPECT_LT(porLinha[1], 2 * porLinha[0]) << porLinha[0] << " steps a row, then " << porLinha[1];
    }
}

TEST_F(PesquisaOrdenada, TheSeekIndexOfAHousesColumnWalksItsIndexAndTestsEachHouseAgainstTheBulletinsReadOnce)
{
    // Houses the search leaves out by their bulletin, each holding the first
    // value of every column: a bulletin of the district out of the period,
    // another district's bulletin in it (the central user's, not the
    // district's), and a house whose bulletin is missing.
    exec("INSERT INTO qe701051 (numbole, num_idto_oper, nridedis, datborr) VALUES"
         " (500, 1, 4000, :fora), (501, 1, 5000, :dentro)",
         {{"fora", QDateTime(QDate(2023, 6, 2), QTime(8, 0))}, {"dentro", QDateTime(QDate(2023, 5, 20), QTime(8, 0))}});
    for (const auto &[numero, distrito, casas] : {std::tuple{500, 4000, 7}, {501, 5000, 5}, {502, 4000, 3}})
        for (int j = 0; j < casas; ++j)
            exec("INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis, numquat, nomprop, codlogr, tiplogr,"
                 " deslogr, numende, numapto, quacarg, proutil, uniborr, motirec, obsborr, SituacaoBoletim, nrsetctm)"
                 " VALUES (:s, :n, 1, :d, '0000', 'AAA', 1, 'AA', 'AAA', 0, 'AA', 0, 'AAA', 0, 0, 'AAA', 0, 0)",
                 {{"s", QStringLiteral("0%1").arg(j)}, {"n", numero}, {"d", distrito}});
    const struct {
        const char *usuario;
        bool central;
        int total;
    } usuarios[] = {{"4000", false, 150}, {"0", true, 155}};
    for (const auto &u : usuarios) {
        SCOPED_TRACE(u.usuario);
        gNridedis = QString::fromLatin1(u.usuario);
        TfrmBirrifacaoPesquisa3 f;
        abre(f);
        int casas = 0;
        for (int c = 0; c < f.qryPrincipal->columnCount(); ++c) {
            const QString campo = f.qryPrincipal->fieldOf(c);
            const QString expressao = ConsultaBorrifacao::colunasDaFonte().value(campo.toLower());
            if (expressao.isEmpty() || expressao.startsWith("b.") || campo == "num_idto_oper")
                continue;
            SCOPED_TRACE(campo.toStdString());
            ++casas;
            f.ordenarPor(c);
            f.aguardaContagem();
            const QStringList esperadas = ordenadas(campo, u.central);
            ASSERT_EQ(esperadas.size(), u.total);
            ASSERT_EQ(f.qryPrincipal->rowCount(), u.total);
            f.qryPrincipal->buildSeekIndex();
            EXPECT_EQ(f.qryPrincipal->seekIndexSize(), u.total / 20);
            for (int r : {139, 0, 59, u.total - 1, 20, 100})
                EXPECT_EQ(linha(f, r), esperadas.at(r)) << r;
            EXPECT_EQ(f.qryPrincipal->offsetReads(), 0);

            // The bulletins' keys are read once (a sub-plan the server
            // hashes), never a bulletin joined to each house or each house
            // looked up for each bulletin, and the houses need no sort of
            // their own.
            const QString seek = f.qryPrincipal->seekStatement();
            QVariantMap valores = f.qryPrincipal->values();
            if (seek.contains(":paged_step"))
                valores.insert("paged_step", 20);
            const QString plano = test::planOf(db(), seek, valores);
            if (test::onPostgres()) {
                EXPECT_TRUE(plano.contains("hashed SubPlan")) << plano.toStdString();
                for (const char *juncao : {"Join", "Nested Loop"})
                    EXPECT_FALSE(plano.contains(juncao)) << plano.toStdString();
            } else {
                const QString antes = plano.left(plano.indexOf("LIST SUBQUERY"));
                EXPECT_TRUE(plano.contains("LIST SUBQUERY")) << plano.toStdString();
                EXPECT_FALSE(antes.contains(" b ")) << plano.toStdString();
                if (u.central) {
                    EXPECT_FALSE(plano.contains("TEMP B-TREE")) << plano.toStdString();
                }
            }
        }
        EXPECT_EQ(casas, 16) << "every column of the house the grid shows and every text of its codes";
    }
}

TEST_F(PesquisaOrdenada, ADistrictsSeekIndexAlongABulletinsColumnPassesOverAnotherDistrictsBulletinsUnread)
{
    // Another district's bulletins in the period, twenty houses each, added
    // in two rounds: the district's seek index along a bulletin's column
    // still lands on the district's rows, and on the embedded database it
    // reads about as much after the second round, ten times the first, as
    // after the first: those bulletins are passed over along the column's
    // index, their houses never read.
    gNridedis = "4000";
    long passos = 0;
    sqlite3 *handle = db::sqliteHandle(db());
    int feitos = 0;
    std::map<QString, long> porColuna[2];
    for (int rodada : {0, 1}) {
        const int ate = rodada == 0 ? 20 : 200;
        for (int k = feitos; k < ate; ++k) {
            exec("INSERT INTO qe701051 (numbole, num_idto_oper, nridedis, areabrg, datborr, agesani, semepid, catbole,"
                 " numsupe, numdigi, datdigi) VALUES (:n, 1, 5000, 1, :dt, 77, '19/2023', 'CA', 78, 77, :dt)",
                 {{"n", 700 + k}, {"dt", QDateTime(QDate(2023, 5, 12 + k % 7), QTime(8, 0))}});
            exec("WITH RECURSIVE s(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM s WHERE j < 19) INSERT INTO qe701052"
                 " (seqbole, numbole, num_idto_oper, nridedis) SELECT 'F' || j, :n, 1, 5000 FROM s",
                 {{"n", 700 + k}});
        }
        feitos = ate;
        TfrmBirrifacaoPesquisa3 f;
        abre(f);
        for (int c = 0; c < f.qryPrincipal->columnCount(); ++c) {
            const QString campo = f.qryPrincipal->fieldOf(c);
            if (!ConsultaBorrifacao::colunasDaFonte().value(campo.toLower()).startsWith("b."))
                continue;
            SCOPED_TRACE(campo.toStdString());
            f.ordenarPor(c);
            f.aguardaContagem();
            const QStringList esperadas = ordenadas(campo);
            ASSERT_EQ(f.qryPrincipal->rowCount(), 150);
            if (handle)
                sqlite3_progress_handler(handle, 10, [](void *n) { return ++*static_cast<long *>(n), 0; }, &passos);
            passos = 0;
            f.qryPrincipal->buildSeekIndex();
            if (handle)
                sqlite3_progress_handler(handle, 0, nullptr, nullptr);
            porColuna[rodada][campo] = passos;
            for (int r : {139, 0, 59, 149, 20, 100})
                EXPECT_EQ(linha(f, r), esperadas.at(r)) << r;
            EXPECT_EQ(f.qryPrincipal->offsetReads(), 0);
        }
    }
    ASSERT_FALSE(porColuna[0].empty());
    if (!handle)
        return;
    // 3,600 houses more, in 180 bulletins: a few steps for each bulletin,
    // far fewer than one for each house.
    for (const auto &[campo, antes] : porColuna[0])
        EXPECT_LT(porColuna[1][campo] - antes, 450) << campo.toStdString() << ": " << antes << " steps, then "
                                                     << porColuna[1][campo];
}

TEST_F(PesquisaOrdenada, ADistrictsSeekIndexAlongALookedUpNameReadsEachBulletinsHousesOnceAndOnlyThose)
{
    // A district's seek index along a staff member's or the operation's name
    // reads its bulletins' houses and those alone, in the name's order: on
    // the embedded engine, with the figures of a year in place of the
    // fixture's (50,000 bulletins, 250,000 houses, a supervisor's and a
    // typist's five thousand bulletins in one district), each bulletin's
    // along their key, never every house of the year gathered into a filter
    // before the walk.
    gNridedis = "4000";
    db::executeDirect(db(), "ANALYZE");
    if (!test::onPostgres()) {
        exec("DELETE FROM sqlite_stat1");
        const char *const figuras[][3] = {
            {"qe701006", "qe701006_nmauxsan", "570 1"},
            {"qe701006", "qe701006_nome_dobrado", "570 1 1 1 1"},
            {"qe701006", "qe701006_ordem_nome", "570 1 1 1"},
            {"qe701006", "sqlite_autoindex_qe701006_1", "570 1 1"},
            {"qe701051", "qe701051_chave", "50000 9 9 1"},
            {"qe701051", "qe701051_data", "50000 50000 141"},
            {"qe701051", "qe701051_ordem_agesani", "50000 93 93 1 1"},
            {"qe701051", "qe701051_ordem_areabrg", "50000 139 139 1 1"},
            {"qe701051", "qe701051_ordem_catbole", "50000 6250 6250 2 1"},
            {"qe701051", "qe701051_ordem_datborr", "50000 141 141 8 1"},
            {"qe701051", "qe701051_ordem_datdigi", "50000 3 3 1 1"},
            {"qe701051", "qe701051_ordem_numdigi", "50000 5556 5556 1 1"},
            {"qe701051", "qe701051_ordem_numsupe", "50000 5556 5556 1 1"},
            {"qe701051", "qe701051_ordem_oper", "50000 50000 9 1"},
            {"qe701051", "qe701051_ordem_semepid", "50000 981 981 9 1"},
            {"qe701052", "qe701052_chave", "250000 1 1 1 1"},
            {"qe701052", "qe701052_ordem_nridedis", "250000 27778 27778 5 1"},
            {"qe701052", "qe701052_ordem_seqbole", "250000 1 1 1 1"}};
        for (const auto &[tabela, indice, figura] : figuras)
            exec("INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (:t, :i, :s)",
                 {{"t", tabela}, {"i", indice}, {"s", figura}});
        exec("ANALYZE sqlite_schema");
    }
    TfrmBirrifacaoPesquisa3 f;
    abre(f);
    for (const char *nome : {"supervisor", "digitador", "nomeagesani", "des_oper"}) {
        SCOPED_TRACE(nome);
        QStringList esperadas;
        clica(f, nome, esperadas);
        if (HasFatalFailure())
            return;
        f.qryPrincipal->buildSeekIndex();
        EXPECT_EQ(f.qryPrincipal->seekIndexSize(), int(esperadas.size()) / 20);
        for (int r : {139, 0, 59, 149, 20, 100})
            EXPECT_EQ(linha(f, r), esperadas.at(r)) << r;
        EXPECT_EQ(f.qryPrincipal->offsetReads(), 0);

        QVariantMap valores = f.qryPrincipal->values();
        const QString seek = f.qryPrincipal->seekStatement();
        if (seek.contains(":paged_step"))
            valores.insert("paged_step", 20);
        if (!test::onPostgres()) {
            const QString plano = test::planOf(db(), seek, valores);
            EXPECT_FALSE(plano.contains("BLOOM FILTER ON a ")) << plano.toStdString();
            EXPECT_FALSE(plano.contains("SEARCH a USING INDEX ")) << plano.toStdString();
        } else if (qstrcmp(nome, "des_oper") == 0) {
            // On the server the operation's houses are walked along the
            // district's index and met with their bulletins: no house is
            // read by its bulletin's number, bulletin by bulletin, which
            // sorted all of an operation's houses after. Nested loops
            // weighed out, only a walk so written reads none so.
            db::executeDirect(db(), "SET enable_nestloop = off");
            const QString plano = test::planOf(db(), seek, valores);
            db::executeDirect(db(), "RESET enable_nestloop");
            static const QRegularExpression porBoletim(QStringLiteral("^(Filter|Index Cond): .*\\bb(_\\d+)?\\.numbole\\b"));
            for (const QString &passo : plano.split(" | "))
                EXPECT_FALSE(porBoletim.match(passo.trimmed()).hasMatch()) << plano.toStdString();
        }
    }
}
