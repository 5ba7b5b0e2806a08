// The animal history: the occurrence-type register (404), the history screen
// (035) with its sequencing rules, and the individual history report.
#include "laboratory/Historico.h"
#include "laboratory/HistoricoAnimal.h"
#include "laboratory/TipoHistorico.h"
#include "shell/TextHelpers.h"
#include "tests/laboratory_followup/FollowUpFixture.h"
#include "tests/support/Leave.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QComboBox>
#include <QTest>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

using namespace murva;
using namespace murva::laboratory;

namespace {

using murva::shell::S;

// Works on one coded sample, 1A15 of bulletin 15 in district 1000. Rules are tested on Historico
// directly where only the verdict matters, and through the screens where state, messages and
// written rows matter.
class HistoryTest : public test::FollowUpFixture {
protected:
    void SetUp() override
    {
        FollowUpFixture::SetUp();
        // The types are left to each test: one needs them numbered from 1, and the register's own
        // test needs an empty table.
        amostraCodificada("1A15", 15, 1000);
    }
    // The screen shown, with the sample looked up.
    std::unique_ptr<TfrmHistoricoAnimal> tela(const QString &codigo = QStringLiteral("1A15"))
    {
        auto f = std::make_unique<TfrmHistoricoAnimal>();
        f->show();
        f->edtAmostra->setText(codigo);
        f->edtAmostraExit();
        return f;
    }
    // Goes through the user's steps: new, type, date, save. After a refusal the screen stays in
    // insertion with the fields as typed, so call Cancelar() before going on to something else.
    void inserir(TfrmHistoricoAnimal &f, int tipo, const QString &data)
    {
        f.Novo();
        f.cbbTipoOcorrencia->setCurrentIndex(f.cbbTipoOcorrencia->findData(tipo));
        f.mkeDataOcorrencia->setText(data);
        f.Gravar();
    }
    // Counts the rows of every survey and district, so it proves that nothing at all was written.
    qlonglong linhas() { return count("SELECT count(*) FROM qe701043"); }
};

TEST_F(HistoryTest, MovingAnOccurrenceBeforeALaterOneOfAnotherTypeIsRefused)
{
    tipos();
    // The first row moves from 01/02 to 02/02, still ahead of the type 9 row of 05/02. That later
    // row of another type is what stops the change, and the message names it by its type,
    // "Recusa".
    ocorrencia(1, "1A15", 15, 1000, 3, QDate(2024, 2, 1));
    ocorrencia(2, "1A15", 15, 1000, 9, QDate(2024, 2, 5));
    auto f = tela();
    ASSERT_EQ(f->linhas().size(), 2);
    f->selecionarLinha(0);
    EXPECT_EQ(f->cbbTipoOcorrencia->currentText(), "3 - Em Tratamento");
    // The label works as the button, so a real mouse click is sent to prove that it starts the
    // change; calling Alterar() would skip that link.
    QTest::mouseClick(f->lblDistrito, Qt::LeftButton); // "&Alterar"
    ASSERT_EQ(f->estado(), TfrmHistoricoAnimal::Alterando);
    f->mkeDataOcorrencia->setText("02/02/2024");
    f->Gravar();
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->last(), S("A data da ocorrência Recusa impede esta alteração.\rOperação foi cancelada!"));
    EXPECT_EQ(dialogs->shown().last().kind, ui::Kind::Confirmation);
    // Ok is the only button: the user is told, not asked.
    EXPECT_EQ(dialogs->shown().last().buttons, ui::Ok);
    // Still pending, nothing written.
    EXPECT_EQ(f->estado(), TfrmHistoricoAnimal::Alterando);
    EXPECT_EQ(db::toDate(scalar("SELECT dtresultlaudo FROM qe701043 WHERE CodHistorico = 1")), QDate(2024, 2, 1));
}

TEST_F(HistoryTest, SequencingRulesAroundAClosingOccurrence)
{
    tipos();
    // Type 12 is reserved to the control centre. Under another district the cases of type 12 would
    // stop at that rule and never reach the ones about dates.
    gNridedis = QStringLiteral("0");
    const Historico h(db(), 1);
    // Asks for the verdict on a new occurrence and turns it into a text; an empty one means that
    // it may be recorded.
    const auto verificar = [&](int tipo, const QDate &d) {
        Historico::Gravacao g;
        g.codamostra = QStringLiteral("1A15");
        g.numdistrito = 1000;
        g.numboletim = 15;
        g.tipo = tipo;
        g.data = d;
        const auto r = h.verificar(g, gNridedis);
        return r ? r->texto : QString();
    };
    // A first occurrence of any type, a closing one included, passes.
    EXPECT_EQ(verificar(6, QDate(2024, 2, 10)), QString());
    ocorrencia(1, "1A15", 15, 1000, 6, QDate(2024, 2, 10)); // "Morto" closes the case
    const QString antes = S("A data da nova ocorrência deve ser anterior a do dia  10/02/2024, que é a data da"
                            " ocorrência que finaliza o caso.\rA Operação foi cancelada!");
    struct Caso {
        int tipo;
        QDate data;
        QString recusa;
    };
    // The case was closed on 10/02. A plain type 3 needs an earlier day: the 9th passes, the 10th
    // itself does not. A second closing type is refused on every date tried, with a message that
    // depends on the date: after the 10th, on it, or before it.
    const QList<Caso> casos = {
        {3, QDate(2024, 2, 10), antes},
        {3, QDate(2024, 2, 20), antes},
        {3, QDate(2024, 2, 9), QString()},
        {12, QDate(2024, 2, 11), S(" Já existe uma ocorrência que finaliza o caso.\rOperação cancelada!")},
        {12, QDate(2024, 2, 10), antes},
        {12, QDate(2024, 2, 1),
         S("Uma inconsistência foi encontrado ao inserir o registro, verifique o tipo da ocorrência e sua data."
           "\rOperação foi cancelada!")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QString("%1 %2").arg(c.tipo).arg(c.data.toString("dd/MM/yyyy")).toStdString());
        EXPECT_EQ(verificar(c.tipo, c.data), c.recusa) << c.tipo << " " << c.data.toString().toStdString();
    }
    // A destination row (no type of the register) stays out of the rules.
    exec("DELETE FROM qe701043");
    ocorrencia(1, "1A15", 15, 1000, QVariant(), QDate(2024, 2, 10));
    // The row now says type 6, as "Morto" does, but CodTipoHistorico stays null. The rules go by
    // the register's type, so 20/02, refused above, passes here.
    exec("UPDATE qe701043 SET tpocorlaudo = '6'");
    EXPECT_EQ(verificar(3, QDate(2024, 2, 20)), QString());
}

TEST_F(HistoryTest, FirstClosingOccurrenceIsRecordedWithItsTypistAndNumber)
{
    tipos();
    // The same sample code in an earlier survey: its numbers go on.
    ocorrencia(5, "1A15", 15, 1000, 3, QDate(2023, 5, 1), 1000, 0);
    auto f = tela();
    inserir(*f, 6, "03/03/2024");
    EXPECT_EQ(dialogs->texts(), QStringList({S("Operação realizada com sucesso.")}));
    db::Query q(db(), "SELECT CodHistorico, CodTipoHistorico, tpocorlaudo, dtresultlaudo, Cddiglaudo, numdistritoDig,"
                      " numdistrito, numboletim FROM qe701043 WHERE numinca = 1");
    q.exec();
    ASSERT_TRUE(q.next());
    // This is the number of the row, 5 + 1, and not the type, which is also 6. Numbers go on
    // across surveys here, whereas the destination screen starts again at 1 for the same sample.
    EXPECT_EQ(q.value(0).toInt(), 6);
    EXPECT_EQ(q.value(1).toInt(), 6);
    // This screen writes the type twice, as a number in CodTipoHistorico and as text in
    // tpocorlaudo.
    EXPECT_EQ(db::trimmed(q.value(2)), "6");
    EXPECT_EQ(db::toDate(q.value(3)), QDate(2024, 3, 3));
    EXPECT_EQ(q.value(4).toInt(), 77);
    EXPECT_EQ(q.value(5).toInt(), 1000);
    EXPECT_EQ(q.value(6).toInt(), 1000);
    EXPECT_EQ(q.value(7).toInt(), 15);
    EXPECT_EQ(f->estado(), TfrmHistoricoAnimal::Navegando);
    // Saving reads the list again. It shows the new row alone: the one from survey 0 counts for
    // the numbering but is not listed.
    EXPECT_EQ(f->linhas().size(), 1);
}

TEST_F(HistoryTest, DistrictAndControlCentreRules)
{
    tipos();
    auto f = tela();
    inserir(*f, 12, "03/03/2024");
    EXPECT_EQ(dialogs->last(), S("Ocorrência reservada ao Centro de Controle de Zoonoses - CCZ."));
    EXPECT_EQ(linhas(), 0);
    // The refused insertion is still open and has to be given up before a row can be changed.
    f->Cancelar();
    // A row typed by another district can be neither changed nor deleted.
    ocorrencia(1, "1A15", 15, 1000, 3, QDate(2024, 2, 1), 3000);
    // The row was written behind the screen's back, so the list must be read again before there is
    // one to change.
    f->Atualizar();
    f->Alterar();
    f->mkeDataOcorrencia->setText("02/02/2024");
    // A change may be started on a foreign row and is refused on saving. Deletion is refused at
    // once, without the question first, which is why one message is expected below.
    f->Gravar();
    const QString outra = S("Não é permitido alterar ou excluir registro de outra regional.\rOperação cancelada.");
    EXPECT_EQ(dialogs->last(), outra);
    f->Cancelar();
    dialogs->clear();
    f->Deletar();
    EXPECT_EQ(dialogs->texts(), QStringList({outra}));
    EXPECT_EQ(linhas(), 1);
    // The control centre records type 12.
    gNridedis = QStringLiteral("0");
    dialogs->clear();
    // The screen opened under the old district is used again, so the reserved type is checked
    // against the login at the time of saving. The type 3 row of 01/02 lies before 03/03 and does
    // not hinder it.
    inserir(*f, 12, "03/03/2024");
    EXPECT_EQ(dialogs->texts(), QStringList({S("Operação realizada com sucesso.")}));
}

TEST_F(HistoryTest, ValidationMessagesAndAnInvalidDate)
{
    tipos();
    auto f = tela();
    f->Novo();
    // The checks run in a fixed order, type, missing date, impossible date, and stop at the first
    // that fails. Each step below mends one fault to reach the next.
    f->Gravar();
    EXPECT_EQ(dialogs->last(), S("Falta selecionar a ocorrência."));
    f->cbbTipoOcorrencia->setCurrentIndex(f->cbbTipoOcorrencia->findData(3));
    f->Gravar();
    EXPECT_EQ(dialogs->last(), S("Falta digitar a data da ocorrência."));
    f->mkeDataOcorrencia->setText("31/02/2024");
    dialogs->clear();
    f->Gravar();
    // Saving an impossible date gives two messages: the screen's own, then that of the conversion
    // with the text as typed.
    EXPECT_EQ(dialogs->texts(), QStringList({S("Data invalida!"), S("'31/02/2024' não é uma data válida.")}));
    EXPECT_EQ(dialogs->shown().first().kind, ui::Kind::Error);
    EXPECT_EQ(dialogs->shown().last().kind, ui::Kind::Error);
    EXPECT_EQ(f->estado(), TfrmHistoricoAnimal::Inserindo);
    EXPECT_EQ(linhas(), 0);
    // An unknown sample.
    dialogs->clear();
    // An insertion is still open here. A changed code that is not found closes the screen, while
    // leaving the field with its code unchanged keeps the insertion.
    f->edtAmostra->setText("1Z99");
    f->edtAmostraExit();
    EXPECT_EQ(dialogs->texts(), QStringList({S("Registro não encontrado.")}));
    EXPECT_EQ(f->estado(), TfrmHistoricoAnimal::Fechado);
}

// A message box or another window taking the focus is no leaving of the
// date: it is checked when the field is left for another control.
TEST_F(HistoryTest, TheDateIsCheckedWhenLeftNotWhenAnotherWindowTakesTheFocus)
{
    tipos();
    auto f = tela();
    f->show();
    f->activateWindow();
    // Qt gives the focus to a field only in an active window, so without this wait the steps below
    // would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    f->Novo();
    f->mkeDataOcorrencia->setFocus();
    f->mkeDataOcorrencia->setText("31/02/2024");
    dialogs->clear();
    // The same impossible date is in the field, but the focus goes to another window, so no
    // message may appear. A check here would set off one message box from another.
    test::focusTakenByAnotherWindow(f->mkeDataOcorrencia);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
    f->cbbTipoOcorrencia->setFocus();
    // Leaving the field gives the screen's message alone, without the conversion's that saving
    // adds. The focus then returns to the date, so it can be corrected.
    EXPECT_EQ(dialogs->texts(), QStringList{S("Data invalida!")});
    EXPECT_EQ(QApplication::focusWidget(), f->mkeDataOcorrencia);
}

TEST_F(HistoryTest, TypesNumberedFromOneShowAndKeepTheirOwnType)
{
    tipos(1); // 1 "2º Exame...", 4 "Em Tratamento", ... 14
    ocorrencia(1, "1A15", 15, 1000, 4, QDate(2024, 2, 1));
    auto f = tela();
    // Code 4 stands at position 3 of this list. Taking the code for a position would show "5 -
    // Entregue no CCZ" instead.
    EXPECT_EQ(f->cbbTipoOcorrencia->currentText(), "4 - Em Tratamento");
    EXPECT_EQ(f->cbbTipoOcorrencia->itemText(0), S("1 - 2º Exame Particular Negativo"));
    f->Alterar();
    f->mkeDataOcorrencia->setText("08/02/2024");
    f->Gravar();
    EXPECT_EQ(dialogs->last(), S("Operação realizada com sucesso."));
    db::Query q(db(), "SELECT CodTipoHistorico, tpocorlaudo, dtresultlaudo, ModificadoPor, ModificadoDistrito"
                      " FROM qe701043");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 4);
    EXPECT_EQ(db::trimmed(q.value(1)), "4");
    EXPECT_EQ(db::toDate(q.value(2)), QDate(2024, 2, 8));
    // A change records who made it and from which district, next to the typist, who stays as he
    // was.
    EXPECT_EQ(q.value(3).toInt(), 77);
    EXPECT_EQ(q.value(4).toInt(), 1000);
}

TEST_F(HistoryTest, DeletingAHistoryRowLeavesADestinationRowOfTheSameNumber)
{
    tipos();
    // Both rows have number 1 for the same sample, bulletin and survey; numdistrito, 1000 against
    // 2000, tells them apart. Deleting by number and sample alone would remove both.
    ocorrencia(1, "1A15", 15, 1000, 3, QDate(2024, 2, 1));
    // Recorded by the destination screen under another login district.
    ocorrencia(1, "1A15", 15, 2000, QVariant(), QDate(2024, 2, 3), 2000);
    auto f = tela();
    ASSERT_EQ(f->linhas().size(), 2);
    // Row 0 is the occurrence of 01/02, the history row; the destination row of 03/02 comes after
    // it.
    f->selecionarLinha(0);
    dialogs->answer(ui::Yes);
    f->Deletar();
    EXPECT_EQ(dialogs->texts(), QStringList({S("O registro será excluído definitivamente.")}));
    EXPECT_EQ(count("SELECT count(*) FROM qe701043 WHERE numdistrito = 1000"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM qe701043 WHERE numdistrito = 2000"), 1);
    EXPECT_EQ(f->linhas().size(), 1);
    // The destination row shows no type.
    EXPECT_EQ(f->dbgPrincipal->item(0, 0)->text(), QString());
}

TEST_F(HistoryTest, AFailedChangeRollsBackAndSaysSo)
{
    tipos();
    ocorrencia(1, "1A15", 15, 1000, 3, QDate(2024, 2, 1));
    auto f = tela();
    // From here on an UPDATE of the table fails. It is switched on after the row is in place and
    // the sample has been looked up, so that saving is what meets the failure.
    falharEm("qe701043", "UPDATE");
    f->Alterar();
    f->mkeDataOcorrencia->setText("02/02/2024");
    f->Gravar();
    // The screen's own words lead; the error's follow them.
    ASSERT_EQ(dialogs->texts().size(), 1);
    EXPECT_EQ(dialogs->last(), S("ERRO ao gravar, entre em contato com a CALDRINA."));
    // The screen stays in the change with the typed date, so the user can try again or cancel,
    // while the table keeps 01/02.
    EXPECT_EQ(f->estado(), TfrmHistoricoAnimal::Alterando);
    EXPECT_EQ(db::toDate(scalar("SELECT dtresultlaudo FROM qe701043")), QDate(2024, 2, 1));
}

TEST_F(HistoryTest, ObsNamesTheTypistAndTheChanger)
{
    // A typist is found by code and district together: 77 in 3000 is JOANA, 12 in 0 is PEDRO.
    exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan) VALUES (77, 3000, 'JOANA'), (12, 0, 'PEDRO')");
    ocorrencia(1, "1A15", 15, 1000, 3, QDate(2024, 2, 1), 3000);
    const Historico h(db(), 1);
    // The occurrence is a copy in memory. The changes made to it below never reach the database,
    // and obs() builds its text from these fields.
    Ocorrencia o = h.ocorrencias("1A15").first();
    EXPECT_TRUE(h.obs(o).startsWith(S("Inserido por JOANA no dia 01/02/2024")));
    EXPECT_TRUE(h.obs(o).endsWith(S(" do distrito Leste")));
    o.modificadoPor = 12;
    o.modificadoDistrito = 0;
    o.modificadoEm = QDateTime(QDate(2024, 3, 1), QTime(10, 0));
    EXPECT_TRUE(h.obs(o).endsWith(S(" e alterado dia 01/03/2024 10:00:00 pelo usuário PEDRO do distrito CCZ")));
    // A typist not found: nothing.
    o.numdistritoDig = 9000;
    // Code 77 exists, but not in district 9000. The whole text is then empty, even the part about
    // the change, although PEDRO could still be found.
    EXPECT_EQ(h.obs(o), QString());
}

TEST_F(HistoryTest, ReportFooterFollowsTheLastOccurrence)
{
    tipos();
    ocorrencia(1, "1A15", 15, 1000, 3, QDate(2024, 2, 1));
    auto f = tela();
    f->Imprimir();
    // Asserted, since last() may not be called on an empty list.
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.last().contains(S("Caso não finalizado."))) << printed.last().join('|').toStdString();
    EXPECT_TRUE(printed.last().contains(S("Em Tratamento")));
    EXPECT_TRUE(printed.last().contains(S("Macho")));
    EXPECT_TRUE(printed.last().contains(S("D.S.Quinelo")));
    ocorrencia(2, "1A15", 15, 1000, 6, QDate(2024, 2, 9));
    // The second row was added without refreshing the screen, so printing reads the occurrences
    // anew.
    f->Imprimir();
    EXPECT_TRUE(printed.last().contains(S("Caso finalizado pela ocorrência \"Morto\" no dia 09/02/2024.")));
    // The history still ends with "Morto", but a result of NR comes first and decides the footer.
    exec("UPDATE qe701042 SET resultamostra = 'NR'");
    f->Imprimir();
    EXPECT_TRUE(printed.last().contains(S("Animal com resultado NR, não reagente.\n caso finalizado.")));
    const Historico h(db(), 1);
    // The footer itself breaks its line with \r, while the laid-out page above has \n. With NR,
    // not even an occurrence is needed.
    EXPECT_EQ(h.rodape({}, "NR"), S("Animal com resultado NR, não reagente.\r caso finalizado."));
    // An unknown sample still prints, with the empty footer.
    f->edtAmostra->setText("1Z99");
    f->Imprimir();
    EXPECT_TRUE(printed.last().contains(S("DADOS DO CADASTRO")));
    EXPECT_TRUE(printed.last().contains(S("---------------------------")));
    // An unknown code prints a report with empty data; an empty code prints nothing and asks for
    // one.
    f->edtAmostra->clear();
    dialogs->clear();
    f->Imprimir();
    EXPECT_EQ(dialogs->texts(), QStringList({S("Digite o código da amostra.")}));
}

// ------------------------------------------------------------- register 404

TEST_F(HistoryTest, TypeRegisterValidatesNumbersAndRefusesAUsedType)
{
    TfrmTipoHistorico f;
    f.show();
    f.Novo();
    f.Gravar();
    EXPECT_EQ(dialogs->last(), S("Falta digitar o nome da ocorrência."));
    f.dbeNome->setText("MORTO");
    f.Gravar();
    EXPECT_EQ(dialogs->last(),
              S("Selecione SIM, para ocorrência que finaliza o registro e NÂO para os demais casos."));
    // The first item is "SIM", as the stored value below shows.
    f.cbbUltimaOcorrencia->setCurrentIndex(0);
    f.dbmDescricao->setPlainText("Animal morto");
    f.Gravar();
    // The save ended the editing; after the two refusals above the same record was still open and
    // could be completed.
    EXPECT_EQ(f.dataset()->state(), shell::CachedDataset::Browse);
    {
        // Read, then let go: the screen saves on this connection next.
        db::Query q(db(), "SELECT CodTipoHistorico, Nome, UltimaOcorrencia, InseridoPor FROM TipoHistorico");
        q.exec();
        ASSERT_TRUE(q.next());
        // The table was empty, so the first type gets number 1.
        EXPECT_EQ(q.value(0).toInt(), 1);
        EXPECT_EQ(db::trimmed(q.value(1)), "MORTO");
        EXPECT_EQ(db::trimmed(q.value(2)), "SIM");
        EXPECT_EQ(q.value(3).toInt(), 77);
    }

    ocorrencia(1, "1A15", 15, 1000, 1, QDate(2024, 2, 1));
    // The occurrence just added uses type 1 and blocks its deletion. The refusal comes instead of
    // the question, not after it.
    f.Atualizar();
    dialogs->clear();
    f.Deletar();
    EXPECT_EQ(dialogs->texts(), QStringList({S("Este registro não pode ser excluído. Ele já foi usado como ocorrência"
                                                " do histórico do animal. \rOperação cancelada.")}));
    exec("DELETE FROM qe701043");
    dialogs->clear();
    // With the occurrence gone the type is free, and the question is asked; Yes has to be queued
    // before Deletar() runs.
    dialogs->answer(ui::Yes);
    f.Deletar();
    EXPECT_EQ(dialogs->texts(), QStringList({S("Você esta preste a excluir definitivamente o registro nº: 1 - MORTO. \r"
                                                " Deseje continuar?")}));
    EXPECT_EQ(count("SELECT count(*) FROM TipoHistorico"), 0);
}

} // namespace

// The sample is looked up at every leave of its field, typed or not: an
// unknown code is refused again and a known one reads its occurrences anew;
// an occurrence being typed is not thrown away by passing through.
TEST_F(HistoryTest, LeavingTheSampleFieldLooksItUpEveryTime)
{
    tipos();
    auto f = tela("1Z99");
    ASSERT_EQ(dialogs->texts(), QStringList({S("Registro não encontrado.")}));
    test::leaveField(f->edtAmostra);
    // One message came from opening the screen and one from this leave, though the code did not
    // change in between.
    EXPECT_EQ(dialogs->texts().size(), 2);

    f->edtAmostra->setText("1A15");
    f->edtAmostraExit();
    EXPECT_TRUE(f->linhas().isEmpty());
    // Added behind the screen's back with the code left as it is, so only a new look-up can bring
    // the list from 0 to 1.
    ocorrencia(1, "1A15", 15, 1000, 3, QDate(2024, 2, 1));
    test::leaveField(f->edtAmostra);
    EXPECT_EQ(f->linhas().size(), 1);

    f->Novo();
    ASSERT_EQ(f->estado(), TfrmHistoricoAnimal::Inserindo);
    // A look-up here would replace the list and end the insertion, so while one is open, leaving
    // the unchanged field keeps the state.
    test::leaveField(f->edtAmostra);
    EXPECT_EQ(f->estado(), TfrmHistoricoAnimal::Inserindo);
}
