#include "platform/db/Failure.h"
#include "tests/support/Leave.h"
#include "tests/support/FailWrites.h"
#include "tests/support/ValueRefusal.h"
#include "shell/Register.h"
#include "spraying/BorrifaItens.h"
#include "spraying/RegrasBoletim.h"
#include "tests/spraying/Fixture.h"
#include "tests/support/TypedNumbers.h"

#include <QApplication>
#include <QLineEdit>
#include <QFocusEvent>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace murva;
using namespace murva::spraying;

namespace {
class Itens : public test::SprayingFixture {
protected:
    void SetUp() override
    {
        SprayingFixture::SetUp();
        boletim(8);
        exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm, nrsetctm) VALUES (4000, 1, '00001', 5)");
        onModal([this](QDialog &d) {
            modais << QString::fromLatin1(d.metaObject()->className());
            return int(QDialog::Rejected);
        });
        cab = std::make_unique<TfrmBorrifaCabecalho>(nullptr, db());
        ASSERT_TRUE(cab->localiza("8"));
        ed = std::make_unique<TfrmBorrifaItens>(cab.get());
    }
    void TearDown() override
    {
        ed.reset();
        cab.reset();
        SprayingFixture::TearDown();
    }
    // A closed house on block 00001, typed as a user would.
    void fechada(const QString &quadra = "1")
    {
        ed->actAppendExecute();
        ed->dbeQuarteirao->setText(quadra);
        emit ed->dbeQuarteirao->textEdited(quadra);
        ed->cbbSituacao->setCurrentIndex(1);
        emit ed->cbbSituacao->activated(1);
        ed->cbbMotivo->setCurrentIndex(0);
        emit ed->cbbMotivo->activated(0);
    }
    void trabalhada(const QString &carga)
    {
        ed->actAppendExecute();
        ed->dbeQuarteirao->setText("1");
        emit ed->dbeQuarteirao->textEdited("1");
        ed->cbbSituacao->setCurrentIndex(0);
        emit ed->cbbSituacao->activated(0);
        ed->dbeCarga->setText(carga);
        emit ed->dbeCarga->textEdited(carga);
        ed->dbcProdUtil->setCurrentIndex(0);
        emit ed->dbcProdUtil->activated(0);
        ed->cbbUnidadeBorrifada->setCurrentIndex(2);
        emit ed->cbbUnidadeBorrifada->activated(2);
    }
    QStringList codigos() const
    {
        QStringList c;
        for (int i = 0; i < cab->qryItens->recordCount(); ++i)
            c << cab->qryItens->rowValue(i, "seqbole").toString().trimmed();
        return c;
    }
    std::unique_ptr<TfrmBorrifaCabecalho> cab;
    std::unique_ptr<TfrmBorrifaItens> ed;
    QStringList modais;
};
} // namespace

TEST_F(Itens, CodesRunDenseAndOnlyTheLastItemMayGo)
{
    for (int i = 0; i < 3; ++i) {
        fechada();
        dialogs->answer(ui::No);
        ASSERT_TRUE(ed->actPostExecute()) << dialogs->texts().join("|").toStdString();
    }
    EXPECT_EQ(codigos(), (QStringList{"4A8", "4B8", "4C8"}));
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso! \rdeseja continuar a inserção?");

    cab->qryItens->setCurrentRow(1);
    dialogs->answer(ui::Yes);
    ed->actDeleteExecute();
    EXPECT_EQ(dialogs->last(), "Somente é permitido excluir o ultimo registro!\rSelecione o ultimo registro para exclusão.");
    EXPECT_EQ(count("SELECT count(*) FROM qe701052"), 3);

    cab->qryItens->last();
    dialogs->answer(ui::Yes);
    ed->actDeleteExecute();
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    EXPECT_EQ(codigos(), (QStringList{"4A8", "4B8"}));
    fechada();
    dialogs->answer(ui::No);
    ASSERT_TRUE(ed->actPostExecute());
    EXPECT_EQ(codigos().last(), "4C8") << "the deleted code is given again";

    for (int i = 3; i < 20; ++i)
        exec("INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis) VALUES (:s, 8, 1, 4000)",
             {{"s", codigoItem(4000, QChar(u'A' + i), 8)}});
    ed->actRefreshExecute();
    ASSERT_EQ(cab->qryItens->recordCount(), 20);
    ed->actAppendExecute();
    EXPECT_EQ(dialogs->last(), "Já foi atingida a quantidade máxima de imóvel por boletim.\rOperação cancelada!");
    EXPECT_FALSE(cab->qryItens->isEditing());
}

// The situation, motive and unit lists write their value into the item when
// they are left, not when an entry is picked.
TEST_F(Itens, TheListsWriteTheItemAsTheyAreLeft)
{
    ed->show();
    ed->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ed.get()));
    ed->actAppendExecute();
    ASSERT_TRUE(cab->qryItens->isEditing());
    // Picks an entry of the list, then leaves it for `proximo`: the column is
    // written only then.
    const auto escolhe = [this](QComboBox *lista, int indice, const char *coluna, QWidget *proximo) {
        SCOPED_TRACE(coluna);
        lista->setFocus();
        lista->setCurrentIndex(indice);
        emit lista->activated(indice);
        EXPECT_TRUE(cab->qryItens->value(QString::fromLatin1(coluna)).isNull()) << "written on picking";
        proximo->setFocus();
        EXPECT_EQ(cab->qryItens->value(QString::fromLatin1(coluna)).toInt(), indice);
    };
    escolhe(ed->cbbSituacao, 1, "SituacaoBoletim", ed->cbbMotivo);
    escolhe(ed->cbbMotivo, 1, "motirec", ed->dbeObs);
    // A worked house: the unit list likewise.
    ed->cbbSituacao->setFocus();
    ed->cbbSituacao->setCurrentIndex(0);
    emit ed->cbbSituacao->activated(0);
    EXPECT_TRUE(ed->cbbUnidadeBorrifada->isEnabled()) << "the situation rule runs on picking";
    escolhe(ed->cbbUnidadeBorrifada, 2, "uniborr", ed->dbeObs);
}

// A message box or another window taking the focus is no leaving of the
// charge or the block: their checks run when the field is really left.
TEST_F(Itens, ChargeAndBlockAreCheckedWhenLeftNotWhenAnotherWindowTakesTheFocus)
{
    ed->show();
    ed->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ed.get()));
    trabalhada("11");
    ed->dbeObs->setFocus();
    ed->dbeQuarteirao->setText("1 2");
    dialogs->clear();
    for (QLineEdit *campo : {ed->dbeCarga, ed->dbeQuarteirao}) {
        test::focusTakenByAnotherWindow(campo);
    }
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(ed->dbeCarga->text(), "11");
    EXPECT_EQ(ed->dbeQuarteirao->text(), "1 2");
    ed->dbeCarga->setFocus();
    ed->dbeObs->setFocus();
    EXPECT_EQ(dialogs->texts(), QStringList{"A quantidade máxima utilizada na borrifação de um imóvel não pode "
                                            "ultrapassar a (10)dez carga de inseticida."});
    EXPECT_TRUE(ed->dbeCarga->text().isEmpty());
    ed->dbeQuarteirao->setFocus();
    ed->dbeObs->setFocus();
    EXPECT_EQ(ed->dbeQuarteirao->text(), "00012");
}

TEST_F(Itens, SaveChecks)
{
    trabalhada("");
    EXPECT_FALSE(ed->actPostExecute());
    EXPECT_EQ(dialogs->last(), "Digite a quantidade de carga!");

    ed->actCancelExecute();
    trabalhada("2");
    ed->cbbMotivo->setCurrentIndex(1);
    EXPECT_FALSE(ed->actPostExecute());
    EXPECT_EQ(dialogs->last(), "Inconsistência de informação!\rCampos casa trabalhada e motivo.");

    ed->actCancelExecute();
    fechada("");
    EXPECT_FALSE(ed->actPostExecute());
    EXPECT_EQ(dialogs->last(), "Digite o nº do quarteirão!");
    ed->cbbMotivo->setCurrentIndex(-1);
    EXPECT_FALSE(ed->actPostExecute());
    EXPECT_EQ(dialogs->last(), "Selecione o campo \"motivo\"!");
    EXPECT_EQ(count("SELECT count(*) FROM qe701052"), 0);

    // A house not worked keeps no charge, product or unit.
    ed->actCancelExecute();
    trabalhada("3");
    ed->cbbSituacao->setCurrentIndex(1);
    emit ed->cbbSituacao->activated(1);
    EXPECT_FALSE(ed->dbeCarga->isEnabled());
    ed->cbbMotivo->setCurrentIndex(1);
    emit ed->cbbMotivo->activated(1);
    dialogs->answer(ui::No);
    ASSERT_TRUE(ed->actPostExecute()) << dialogs->texts().join("|").toStdString();
    const QVariantMap r = Boletins(db()).itens({8, 1, 4000}).first();
    EXPECT_TRUE(r.value("quacarg").isNull());
    EXPECT_TRUE(r.value("proutil").isNull());
    EXPECT_TRUE(r.value("uniborr").isNull());
    EXPECT_EQ(r.value("motirec").toInt(), 1);
    EXPECT_EQ(r.value("situacaoboletim").toInt(), 1);
    EXPECT_EQ(r.value("numdigi").toInt(), 77);
}

TEST_F(Itens, ChargeLimitAndBlockRules)
{
    exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm, nrsetctm) VALUES (4000, 2, '00456', 31), (4000, 1, '00777', 12)");
    trabalhada("11");
    ed->dbeCargaExit();
    EXPECT_EQ(dialogs->last(),
              "A quantidade máxima utilizada na borrifação de um imóvel não pode ultrapassar a (10)dez carga de inseticida.");
    EXPECT_EQ(ed->dbeCarga->text(), "");
    ed->dbeCarga->setText("10");
    dialogs->clear();
    ed->dbeCargaExit();
    EXPECT_EQ(ed->dbeCarga->text(), "10");
    EXPECT_TRUE(dialogs->texts().isEmpty());

    // The bulletin's area is 1; block 456 lies in area 2.
    ed->dbeQuarteirao->setText("4 56");
    ed->dbeQuarteiraoExit();
    EXPECT_EQ(ed->dbeQuarteirao->text(), "00456");
    EXPECT_EQ(ed->dbeSetorCTM->text(), "31");
    EXPECT_EQ(dialogs->last(), "Quadra localizada na área 2 e não na 1 como foi informado.");

    // With the sector filled, a block of the area takes its own sector silently.
    dialogs->clear();
    ed->dbeQuarteirao->setText("777");
    ed->dbeQuarteiraoExit();
    EXPECT_EQ(ed->dbeSetorCTM->text(), "12");
    EXPECT_TRUE(dialogs->texts().isEmpty());
    EXPECT_EQ(cab->qryItens->value("nrsetctm").toInt(), 12);
    EXPECT_EQ(cab->qryItens->value("numquat").toString(), "00777");
}

// A block that is not where the bulletin says is a warning, whatever the
// check found; where it found no one sector the street search opens.
// (One area holds a block once: its key makes "more than one area" moot.)
TEST_F(Itens, TheBlockCheckWarns)
{
    exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm, nrsetctm) VALUES (4000, 2, '00456', 31),"
         " (4000, 2, '00789', 7), (4000, 3, '00789', 8)");
    struct Caso {
        const char *quadra;
        const char *aviso;
        const char *setor;
        bool procuraRua;
    };
    const Caso casos[] = {
        {"456", "Quadra localizada na área 2 e não na 1 como foi informado.", "31", false},
        {"999", "A quadra não encontrada no distrito.", "", true},
        {"789", "A quadra foi localizada em mais de um setor dentro de sua regional.", "", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.quadra);
        fechada(c.quadra);
        dialogs->clear();
        modais.clear();
        ed->dbeQuarteiraoExit();
        ASSERT_EQ(dialogs->shown().size(), 1);
        EXPECT_EQ(dialogs->shown().first().kind, ui::Kind::Warning);
        EXPECT_EQ(dialogs->shown().first().text, QString::fromUtf8(c.aviso));
        EXPECT_EQ(ed->dbeSetorCTM->text(), c.setor);
        EXPECT_EQ(modais, c.procuraRua ? QStringList{"murva::territory::TfrmPesquisaLograd2"} : QStringList());
        ed->actCancelExecute();
    }
}

TEST_F(Itens, ChangingAnItemStampsTheBulletinInTheSameTransaction)
{
    fechada();
    dialogs->answer(ui::No);
    ASSERT_TRUE(ed->actPostExecute());
    cab->qryItens->first();
    ed->actEditExecute();
    ed->dbeProprietario->setText("JOSE");
    emit ed->dbeProprietario->textEdited("JOSE");
    Boletins::etapa = [](const QString &etapa) {
        if (etapa == "item gravado")
            throw db::DbError(db::Engine::Sqlite, QSqlError("falha", "falha injetada", QSqlError::StatementError));
    };
    EXPECT_FALSE(ed->actPostExecute());
    EXPECT_TRUE(dialogs->texts().contains("Erro ao gravar!\rOperação cancelada!"));
    EXPECT_TRUE(scalar("SELECT nomprop FROM qe701052").isNull()) << "the item's change rolled back";
    EXPECT_TRUE(scalar("SELECT ModificadoPor FROM qe701051").isNull());
    EXPECT_TRUE(cab->qryItens->isEditing()) << "the change stays pending";

    Boletins::etapa = {};
    EXPECT_TRUE(ed->actPostExecute());
    EXPECT_EQ(scalar("SELECT nomprop FROM qe701052").toString(), "JOSE");
    EXPECT_EQ(scalar("SELECT ModificadoPor FROM qe701051").toInt(), 77);
    EXPECT_FALSE(scalar("SELECT ModificadiEm FROM qe701051").isNull());
    EXPECT_EQ(scalar("SELECT seqbole FROM qe701052").toString(), "4A8") << "the item keeps its code";
}

TEST_F(Itens, ContinuingCarriesTheStreetAndSituation)
{
    fechada();
    ed->dbeDescLograd->setText("DAS FLORES");
    emit ed->dbeDescLograd->textEdited("DAS FLORES");
    ed->dbeProprietario->setText("ANA");
    emit ed->dbeProprietario->textEdited("ANA");
    dialogs->answer(ui::Yes);
    ASSERT_TRUE(ed->actPostExecute());
    EXPECT_EQ(cab->qryItens->state(), shell::CachedDataset::Insert);
    EXPECT_EQ(ed->cbbSituacao->currentIndex(), 1);
    EXPECT_EQ(ed->cbbMotivo->currentIndex(), 0);
    EXPECT_EQ(ed->dbeDescLograd->text(), "DAS FLORES");
    EXPECT_EQ(ed->dbeQuarteirao->text(), "00001");
    EXPECT_EQ(ed->dbeProprietario->text(), "") << "the owner is not carried";
    dialogs->answer(ui::No);
    ASSERT_TRUE(ed->actPostExecute());
    EXPECT_EQ(codigos(), (QStringList{"4A8", "4B8"}));
}

// After "Sim" the next house starts on the same block with the focus in it
// and no sector: leaving the block, by the keys or a shortcut save from it,
// reads the block's sector again, and every house of the run is saved with
// the sector its block has.
TEST_F(Itens, ContinuingStartsOnTheBlockWhichFillsTheSectorAgain)
{
    cab->show();
    ed->show();
    ed->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ed.get()));
    const auto dono = [&](const QString &nome) {
        ed->dbeProprietario->setText(nome);
        emit ed->dbeProprietario->textEdited(nome);
    };
    fechada();
    ed->dbeQuarteiraoExit();
    ASSERT_EQ(ed->dbeSetorCTM->text(), "5");
    dono("ANA");
    // Enter in the observation saves; "Sim" goes on to the next house.
    dialogs->answer(ui::Yes);
    ed->dbeObs->setFocus();
    QTest::keyClick(ed->dbeObs, Qt::Key_Return);
    ASSERT_EQ(cab->qryItens->state(), shell::CachedDataset::Insert);
    EXPECT_EQ(QApplication::focusWidget(), ed->dbeQuarteirao);
    EXPECT_EQ(ed->dbeQuarteirao->text(), "00001");
    EXPECT_EQ(ed->dbeSetorCTM->text(), "") << "the sector is not carried";
    QTest::keyClick(ed->dbeQuarteirao, Qt::Key_Tab);
    EXPECT_EQ(ed->dbeSetorCTM->text(), "5");
    dono("RUI");
    dialogs->answer(ui::Yes);
    ed->dbeObs->setFocus();
    QTest::keyClick(ed->dbeObs, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), ed->dbeQuarteirao);
    EXPECT_EQ(ed->dbeSetorCTM->text(), "");
    // Saved at once from the block, by its shortcut.
    dialogs->answer(ui::Yes);
    QTest::keyClick(ed->dbeQuarteirao, Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier);
    // The focus leaves the block without its exit (a window given back its
    // focus by another): the save reads the block's sector all the same.
    QWidget outra;
    ASSERT_TRUE(test::showActive(outra));
    ed->dbeObs->setFocus();
    ed->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ed.get()));
    ASSERT_EQ(QApplication::focusWidget(), ed->dbeObs);
    dono("EVA");
    EXPECT_EQ(ed->dbeSetorCTM->text(), "");
    dialogs->answer(ui::No);
    QTest::keyClick(ed->dbeObs, Qt::Key_Return);
    EXPECT_EQ(codigos(), (QStringList{"4A8", "4B8", "4C8", "4D8"}));
    EXPECT_EQ(count("SELECT count(*) FROM qe701052 WHERE numbole = 8 AND numquat = '00001' AND nrsetctm = 5"), 4);
}

TEST_F(Itens, StreetsByNameAndCode)
{
    execPadrao("INSERT INTO pesquisalograd (NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR, NUM_BAIR, NOM_BAIR) VALUES "
               "(10, 1, 'RUA', :a, 1, 'CENTRO'), (20, 1, 'AVE', 'BRASIL', 1, 'CENTRO'), (20, 2, 'AVE', 'BRASIL II', 2, 'SUL')",
               {{"a", "D'AVILA"}});
    QStringList &abertos = modais;
    fechada();
    ed->dbeCodLograd->setText("10");
    ed->dbeCodLogradEnter();
    EXPECT_EQ(ed->dbeDescLograd->text(), "D'AVILA");
    EXPECT_EQ(ed->dbeTipoLograd->text(), "RUA");
    EXPECT_EQ(cab->qryItens->value("codlogr").toInt(), 10);
    ed->dbeCodLograd->setText("20");
    ed->dbeCodLogradEnter();
    EXPECT_EQ(abertos, QStringList{"murva::territory::TfrmRelacaoLograd"}) << "two streets of the code: the list";
    ed->dbeCodLograd->setText("30");
    ed->dbeCodLogradEnter();
    EXPECT_EQ(dialogs->last(), "Numero de logradouro não encontrado!");

    abertos.clear();
    ed->dbeDescLograd->setText("D'AV");
    ed->dbeDescLogradEnter();
    EXPECT_EQ(abertos, QStringList{"murva::territory::TfrmPesquisaLograd2"}) << "the name is found, the search opens";
    abertos.clear();
    ed->dbeDescLograd->setText("NENHUMA");
    ed->dbeDescLogradEnter();
    EXPECT_EQ(abertos, QStringList{"murva::shell::TfrmMenssagem"});
}

// The charge is a decimal written with the comma, in four characters: what
// its field shows is what is saved, the street lookup that redraws the item
// keeps it, and a saved charge comes back with the comma ("1,5", never "1.5"
// or "0"). Text the reader cannot read is refused in the conversion's words.
TEST_F(Itens, TheChargeStoresWhatItsFieldShowsThroughTheStreetLookup)
{
    execPadrao("INSERT INTO pesquisalograd (NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR, NUM_BAIR, NOM_BAIR) VALUES "
               "(10, 1, 'RUA', 'DAS FLORES', 1, 'CENTRO')");
    struct Case {
        QString typed, shows;
        std::optional<double> stored;
        QStringList boxes; // of a refused save
    };
    const Case cases[] = {
        {"1,5", "1,5", 1.5, {}},
        {"2.5", "2.5", {}, {QString::fromUtf8("'2.5' não é um valor numérico válido.")}},
        // Four characters: the fifth is not typed, and "1.23" is no number.
        {"1.234", "1.23", {}, {QString::fromUtf8("'1.23' não é um valor numérico válido.")}},
        // 103 charges: the field's own limit empties it as it is left.
        {"010326", "0103", {}, {mensagemCargaMaxima(), "Digite a quantidade de carga!"}},
    };
    const test::ProgramFormats formats;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        exec("DELETE FROM qe701052");
        ed.reset();
        ASSERT_TRUE(cab->localiza("8"));
        ed = std::make_unique<TfrmBorrifaItens>(cab.get());
        dialogs->clear();
        trabalhada("");
        QTest::keyClicks(ed->dbeCarga, c.typed);
        EXPECT_EQ(ed->dbeCarga->text(), c.shows);
        ed->dbeCargaExit(); // left for the street code
        ed->dbeCodLograd->setText("10");
        ed->dbeCodLogradEnter();
        ASSERT_EQ(ed->dbeDescLograd->text(), "DAS FLORES");
        if (c.stored) {
            EXPECT_EQ(ed->dbeCarga->text(), c.shows) << "the lookup redrew the item";
        }
        dialogs->answer(ui::Yes);
        const bool saved = ed->actPostExecute();
        if (!c.stored) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(dialogs->texts(), c.boxes);
            if (c.boxes.size() == 1) { // the conversion's words, in the error box
                EXPECT_EQ(dialogs->shown().value(0).kind, ui::Kind::Error);
            }
            EXPECT_EQ(count("SELECT count(*) FROM qe701052"), 0);
            continue;
        }
        ASSERT_TRUE(saved) << dialogs->texts().join("|").toStdString();
        const QVariantMap r = Boletins(db()).itens({8, 1, 4000}).first();
        EXPECT_DOUBLE_EQ(r.value("quacarg").toDouble(), *c.stored);
        // Going on to the next house carries the charge, written as the
        // program writes numbers; so does the saved house, shown again.
        EXPECT_EQ(ed->dbeCarga->text(), c.shows);
        ed->actCancelExecute();
        ed.reset();
        ASSERT_TRUE(cab->localiza("8"));
        ed = std::make_unique<TfrmBorrifaItens>(cab.get());
        EXPECT_EQ(ed->dbeCarga->text(), c.shows);
    }
}

TEST_F(Itens, ItemTextTooLongForItsColumnIsRefusedAndWritesNothing)
{
    const ChaveBoletim k{8, 1, 4000};
    struct Case {
        const char *coluna;
        QString texto;
        QString mensagem;
    };
    const QList<Case> cases{
        {"numquat", QString(10000, QLatin1Char('1')), "O campo \"numquat\" aceita no máximo 7 caracteres."},
        {"nomprop", QString(61, QLatin1Char('J')), "O campo \"nomprop\" aceita no máximo 60 caracteres."},
        {"obsborr", QString(51, QLatin1Char('O')), "O campo \"obsborr\" aceita no máximo 50 caracteres."},
        {"deslogr", QString("RUA") + QChar(0), "O campo \"deslogr\" contém um caractere inválido (NUL)."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.coluna);
        QVariantMap item{{"situacaoboletim", 1}, {"motirec", 0}, {"numquat", "00001"}};
        item.insert(c.coluna, c.texto);
        EXPECT_EQ(test::valueRefusal([&] { Boletins(db()).insereItem(k, item); }), c.mensagem);
        EXPECT_EQ(scalar("SELECT count(*) FROM qe701052").toInt(), 0);
    }
    // Typed on the items editor, the text stops at the column's size.
    ed->actAppendExecute();
    ed->dbeProprietario->setText(QString(10000, QLatin1Char('J')));
    EXPECT_EQ(ed->dbeProprietario->text().size(), 60);
}

// Enter from the owner lands on the street code, past the street search's
// button: the code typed next is kept and no search opens.
// Enter from "Proprietário:" lands where Tab goes, on the street search
// button, and opens nothing.
TEST_F(Itens, EnterFromTheOwnerLandsOnTheStreetSearchButton)
{
    ed->show();
    ed->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ed.get()));
    ed->actAppendExecute();
    ed->dbeProprietario->setFocus();
    QTest::keyClicks(ed->dbeProprietario, "JOSE");
    QTest::keyClick(ed->dbeProprietario, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), ed->bmpLocalizaLograd);
    EXPECT_TRUE(modais.isEmpty()) << modais.join('|').toStdString();
    ed->actCancelExecute();
}
