// The samples page's address typing, its exam lists and the bulletin
// export, driven on the screen.
#include "canine/AtividadeCampoLeish.h"
#include "canine/PesqAtividadeCampoLeish.h"
#include "shell/StreetNotFound.h"
#include "territory/CadLograd.h"
#include "territory/Pickers.h"
#include "tests/canine_field/Fixture.h"
#include "tests/support/TypedCase.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace murva;
using namespace murva::test;
using canine::TfrmAtividadeCampoLeish;
using Id = ui::DataActionList::Id;

namespace {

class FieldAddress : public FieldFixture {
protected:
    bool comEnderecos() const override { return true; }
    void SetUp() override
    {
        FieldFixture::SetUp();
        ui::setModalHandler([this](QDialog &d) {
            abertos << QString::fromLatin1(d.metaObject()->className()).section(QStringLiteral("::"), -1);
            tags << d.property("Tag").toInt();
            if (auto *m = qobject_cast<shell::TfrmMenssagem *>(&d)) {
                if (responderSim)
                    m->btnSimClick();
                else
                    m->btnNaoClick();
            }
            return int(QDialog::Rejected);
        });
    }
    void execPadrao(const QString &sql) { db::execute(m_padrao->database(), sql); }
    // The screen on bulletin 15, a new sample started.
    std::unique_ptr<TfrmAtividadeCampoLeish> novaAmostra()
    {
        boletim(15);
        auto f = std::make_unique<TfrmAtividadeCampoLeish>();
        f->abrirBoletim(15, 1000);
        f->acoesAmostra->trigger(ui::DataActionList::Novo);
        EXPECT_EQ(f->estadoAmostra(), ui::DataState::Insert);
        return f;
    }

    // The screen shown and active, so that the keys go where the focus is.
    static void mostrar(QDialog &f)
    {
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    static std::string foco(QWidget &f) { return f.focusWidget() ? f.focusWidget()->objectName().toStdString() : ""; }
    void ruaOficial()
    {
        execPadrao("INSERT INTO Bairro (NUM_BAIR, NOM_BAIR, sit_regt, tip_clss_bair) VALUES (1, 'CENTRO', 'A', 'O')");
        execPadrao("INSERT INTO TipoLogradouro (TIP_LOGR, DES_TIP_LOGR, SIT_REGT) VALUES ('R', 'RUA', 'A')");
        execPadrao("INSERT INTO pesquisalograd (NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR, NUM_BAIR, NOM_BAIR) VALUES "
                   "(10, 1, 'R', 'DAS FLORES', 1, 'CENTRO')");
    }

    QStringList abertos;
    QList<int> tags;
    bool responderSim = false;
};

TEST_F(FieldAddress, EnterOnTheStreetNameCountsTheMatchesThenPicksOrAsks)
{
    execPadrao("INSERT INTO pesquisalograd (NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR, NUM_BAIR, NOM_BAIR) VALUES "
               "(10, 1, 'R', 'DAS FLORES', 1, 'CENTRO')");
    auto f = novaAmostra();
    f->dbeDescLograd->setText("DAS FL");
    QTest::keyClick(f->dbeDescLograd, Qt::Key_Return);
    EXPECT_EQ(abertos, QStringList{"TfrmPesquisaLograd2"});
    EXPECT_EQ(tags.value(0), 1);

    // Nothing found: the question; "Não" goes no further, "Sim" opens the
    // auxiliary register as this screen's caller.
    abertos.clear();
    tags.clear();
    f->dbeDescLograd->setText("NENHUMA RUA");
    QTest::keyClick(f->dbeDescLograd, Qt::Key_Return);
    EXPECT_EQ(abertos, QStringList{"TfrmMenssagem"});
    abertos.clear();
    tags.clear();
    responderSim = true;
    QTest::keyClick(f->dbeDescLograd, Qt::Key_Enter);
    EXPECT_EQ(abertos, (QStringList{"TfrmMenssagem", "TfrmCadLograd"}));
    EXPECT_EQ(tags.value(1), 7);

    // An empty name, or a sample not being edited, looks nothing up.
    abertos.clear();
    f->dbeDescLograd->clear();
    QTest::keyClick(f->dbeDescLograd, Qt::Key_Return);
    EXPECT_TRUE(abertos.isEmpty());
}

// Enter on a name is counted and picked again even when its code found it.
TEST_F(FieldAddress, EnterOnTheNameOfAStreetFoundByItsCodeOpensThePicker)
{
    ruaOficial();
    auto f = novaAmostra();
    mostrar(*f);
    f->dbeCodLograd->setFocus();
    QTest::keyClicks(f->dbeCodLograd, "10");
    QTest::keyClick(f->dbeCodLograd, Qt::Key_Return);
    EXPECT_EQ(f->dbeDescLograd->text(), "DAS FLORES");
    EXPECT_EQ(f->dbeSeqLograd->text(), "1");
    EXPECT_EQ(f->dblTipoLograd->currentText(), "RUA");
    EXPECT_EQ(f->focusWidget(), f->dblTipoLograd) << foco(*f);
    QTest::keyClick(f->focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(f->focusWidget(), f->dbeDescLograd) << foco(*f);
    EXPECT_TRUE(abertos.isEmpty()) << abertos.join(',').toStdString();
    QTest::keyClick(f->dbeDescLograd, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(abertos, QStringList{"TfrmPesquisaLograd2"});
}

TEST_F(FieldAddress, TheStreetCodeLookupTellsWhenTheAddressDatabaseFails)
{
    // The street table gone, as a broken address database leaves it.
    // (A statement of the schema: run as it is, never prepared.)
    QSqlQuery fora(m_padrao->database());
    ASSERT_TRUE(fora.exec("ALTER TABLE pesquisalograd RENAME TO pesquisalograd_fora")) << fora.lastError().text().toStdString();
    auto f = novaAmostra();
    dialogs->clear();
    f->dbeCodLograd->setText("10");
    QTest::keyClick(f->dbeCodLograd, Qt::Key_Return);
    ASSERT_EQ(dialogs->shown().size(), 1) << dialogs->texts().join('|').toStdString();
    EXPECT_EQ(dialogs->shown().first().kind, ui::Kind::Error);
    EXPECT_TRUE(abertos.isEmpty()); // no picker over a database that does not answer
    EXPECT_EQ(f->dbeCodLograd->text(), "10");
}

// The same pairing as the spraying headers: the list shows the code's row
// as it is typed, and Enter after a code that named its row goes past it.
// Enter after a code goes on in tab order, to the name list beside it,
// whether or not the code named a row.
TEST_F(FieldAddress, EnterAfterACodeGoesToTheListBesideIt)
{
    TfrmAtividadeCampoLeish f;
    mostrar(f);
    f.acoes->trigger(ui::DataActionList::Novo);
    struct Caso {
        const char *nome;
        QLineEdit *codigo;
        QComboBox *lista;
        const char *digitado;
        bool conhecido;
    };
    const QList<Caso> casos = {
        {"area", f.dbeCodArea, f.dblDesc_area, "1", true},
        {"an unknown area", f.dbeCodArea, f.dblDesc_area, "99", false},
        {"agent 1", f.dbeCodAgente[0], f.dblAgente[0], "11", true},
        {"agent 2, typed with a leading zero", f.dbeCodAgente[1], f.dblAgente[1], "012", true},
        {"supervisor", f.dbeCod_Encarregado, f.dblNome_encarregado, "20", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        c.codigo->setFocus();
        c.codigo->clear();
        QTest::keyClicks(c.codigo, c.digitado);
        EXPECT_EQ(c.lista->currentIndex() >= 0, c.conhecido) << "the list follows the code as it is typed";
        QTest::keyClick(c.codigo, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(f.focusWidget(), c.lista) << foco(f);
    }
    EXPECT_EQ(f.dblDesc_area->currentIndex(), -1);
    EXPECT_EQ(f.stbPrincipal->currentMessage(), QString::fromUtf8("Área abrang.: código 99 não encontrado."));
    EXPECT_EQ(f.dblAgente[1]->currentData().toInt(), 12);
    EXPECT_EQ(f.dblNome_encarregado->currentData().toInt(), 20);
    // A row chosen in the list writes its code.
    ASSERT_GT(f.dblAgente[2]->count(), 0);
    f.dblAgente[2]->setCurrentIndex(0);
    emit f.dblAgente[2]->activated(0);
    EXPECT_EQ(f.dbeCodAgente[2]->text(), f.dblAgente[2]->itemData(0).toString());
}

// Enter in the text moves on as Tab does, to "&Pesquisar"; Enter there
// searches, and Enter on the bulletin found takes it.
TEST_F(FieldAddress, TheSearchWindowsEnterMovesOnThenSearchesThenTakes)
{
    boletim(16);
    canine::TfrmPesq_AtividadeCampoLeish p(db(), 1000, 7);
    mostrar(p);
    ASSERT_EQ(p.focusWidget(), p.edtTexto);
    QTest::keyClicks(p.edtTexto, "16");
    QTest::keyClick(p.edtTexto, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.windowTitle(), "Pesquisa");
    EXPECT_EQ(p.focusWidget(), p.btnPesquisar) << foco(p);
    p.cbbSelecao->setFocus();
    QTest::keyClick(p.cbbSelecao, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.focusWidget(), p.edtTexto) << foco(p);
    EXPECT_EQ(p.windowTitle(), "Pesquisa");
    p.btnPesquisar->setFocus();
    QTest::keyClick(p.btnPesquisar, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.windowTitle(), "1 Registros encontrados.");
    EXPECT_EQ(p.focusWidget(), p.grdBoletins) << foco(p);
    QTest::keyClick(p.focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(p.escolhido().has_value());
    EXPECT_EQ(p.escolhido()->first, 16);
}

TEST_F(FieldAddress, RetypingTheNameVoidsTheCodedStreetAndRetypingTheCodeTheName)
{
    auto f = novaAmostra();
    auto rua = [&] {
        f->dbeCodLograd->setText("10");
        f->dbeSeqLograd->setText("1");
        if (f->dblTipoLograd->count() == 0)
            f->dblTipoLograd->addItem("RUA", "R");
        f->dblTipoLograd->setCurrentIndex(0);
        f->dbeDescLograd->setText("DAS FLORES");
    };
    rua();
    QTest::keyClick(f->dbeDescLograd, Qt::Key_Tab); // leaving changes nothing
    EXPECT_EQ(f->dbeCodLograd->text(), "10");
    QTest::keyClick(f->dbeDescLograd, Qt::Key_S);
    EXPECT_EQ(f->dbeCodLograd->text(), "");
    EXPECT_EQ(f->dbeSeqLograd->text(), "");
    EXPECT_EQ(f->dblTipoLograd->currentIndex(), -1);
    EXPECT_TRUE(f->dbeDescLograd->text().startsWith("DAS FLORES"));
    rua();
    QTest::keyClick(f->dbeCodLograd, Qt::Key_Backspace);
    EXPECT_EQ(f->dbeDescLograd->text(), "");
    EXPECT_EQ(f->dbeSeqLograd->text(), "");
}

TEST_F(FieldAddress, ErasingTheOwnerErasesTheAddressAndTheDog)
{
    auto f = novaAmostra();
    f->dbeSetor->setText("4");
    f->dbeQuadra->setText("00012");
    f->dbeCodLograd->setText("10");
    f->dbeSeqLograd->setText("1");
    f->dbeDescLograd->setText("DAS FLORES");
    f->dbeNumImovel->setText("5");
    f->dbeComplemento->setText("FUNDOS");
    f->dbeNomeCao->setText("REX");
    f->dbcSexoCao->setCurrentIndex(0);
    f->dbcTamanhoColeira->setCurrentIndex(f->dbcTamanhoColeira->findText("P"));
    f->dbeProprietario->setText("JO");
    f->dbeProprietario->end(false);
    QTest::keyClick(f->dbeProprietario, Qt::Key_Backspace);
    EXPECT_EQ(f->dbeSetor->text(), "4"); // one letter left: nothing cleared
    QTest::keyClick(f->dbeProprietario, Qt::Key_Backspace);
    for (QLineEdit *e : {f->dbeSetor, f->dbeQuadra, f->dbeCodLograd, f->dbeSeqLograd, f->dbeDescLograd, f->dbeNumImovel,
                         f->dbeComplemento, f->dbeNomeCao})
        EXPECT_EQ(e->text(), "") << e->objectName().toStdString();
    EXPECT_EQ(f->dbcSexoCao->currentIndex(), -1);
    EXPECT_EQ(f->dbcTamanhoColeira->currentText(), "P"); // the collar is not part of the address
}

TEST_F(FieldAddress, ExamListsAreRefilledAsTheyAreEntered)
{
    exec("INSERT INTO digita_result_distrito (id_digita_result_distrito, numdistrito) VALUES (1, 1000)");
    exec("INSERT INTO tipo_metodo_exame (id_tipo_metodo_exame, nome) VALUES (1, 'TR DPP')");
    exec("INSERT INTO tipo_metodo_exame (id_tipo_metodo_exame, nome) VALUES (2, 'ELISA')");
    exec("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome, descricao) VALUES (1, 'NR', 'NAO REAGENTE')");
    exec("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome) VALUES (2, 'RE')");
    exec("INSERT INTO Tipo_resultado_tipo_metodo_exame (Id_Tipo_resultado, id_tipo_metodo_exame) VALUES (1, 1)");
    exec("INSERT INTO Tipo_resultado_tipo_metodo_exame (Id_Tipo_resultado, id_tipo_metodo_exame) VALUES (2, 2)");
    const QDateTime futuro = QDateTime::currentDateTime().addDays(30), passado = QDateTime::currentDateTime().addDays(-3);
    exec("INSERT INTO lote_exame (Id_lote_exame, Numero_lote, Data_validade, id_tipo_metodo_exame) VALUES "
         "(5, 'L5', :f, 1), (6, 'L6', :p, 1), (7, 'L7', :f, 2), (8, 'L8', :f, 1)",
         {{"f", futuro}, {"p", passado}});
    exec("INSERT INTO lote_exame_distrito (id_lote_exame, NumDistrito) VALUES (5, 1000), (6, 1000), (7, 1000), (8, 2000)");
    exec("INSERT INTO informacaoPosResultado (Id_informacaoPosResultado, Nome, Descricao) VALUES (1, 'OBITO', 'Animal morreu')");
    QVariantMap b = boletim(16);
    QVariantMap a = amostra("1A16", "NENHUM");
    campo().gravarAmostra(b, a, true);
    TfrmAtividadeCampoLeish f;
    f.abrirBoletim(16, 1000);
    // A current sample without exam offers no batch; entering the list while
    // browsing offers every batch given to the district.
    EXPECT_EQ(f.dblLote->count(), 0);
    f.entrarLote();
    EXPECT_EQ(f.dblLote->count(), 3);

    f.acoesAmostra->trigger(ui::DataActionList::Alterar);
    ASSERT_EQ(f.estadoAmostra(), ui::DataState::Edit);
    EXPECT_EQ(f.dblMotodo->count(), 2);
    f.entrarMetodo(); // the methods of the bulletin's material in the district
    ASSERT_EQ(f.dblMotodo->count(), 1);
    EXPECT_EQ(f.dblMotodo->itemText(0), "TR DPP");
    f.dblMotodo->setCurrentIndex(0);
    f.dblLote->setCurrentIndex(f.dblLote->findText("L6"));
    f.entrarLote(); // the method's batches still valid
    ASSERT_EQ(f.dblLote->count(), 1);
    EXPECT_EQ(f.dblLote->itemText(0), "L5");
    EXPECT_EQ(f.dblLote->currentIndex(), -1); // the expired choice went with its item
    f.entrarResultado();
    ASSERT_EQ(f.dblResultado->count(), 1);
    EXPECT_EQ(f.dblResultado->itemText(0), "NR");
    // The open list shows each result's name and description; the box the name.
    EXPECT_EQ(f.dblResultado->model()->columnCount(), 2);
    EXPECT_EQ(f.dblResultado->model()->index(0, 1).data().toString(), "NAO REAGENTE");
    EXPECT_NE(qobject_cast<QTableView *>(f.dblResultado->view()), nullptr);
    f.dblInformacaoPosResultado->setCurrentIndex(0);
    f.entrarPosResultado();
    EXPECT_EQ(f.dblInformacaoPosResultado->toolTip(), "Animal morreu");
}

TEST_F(FieldAddress, ExportShowsASaveDialogAndWritesNothing)
{
    boletim(15);
    TfrmAtividadeCampoLeish f;
    f.abrirBoletim(15, 1000);
    const QString destino = m_dir.filePath("boletim15.txt");
    QStringList dialogos;
    ui::setModalHandler([&](QDialog &d) {
        auto *save = qobject_cast<QFileDialog *>(&d);
        dialogos << d.objectName();
        if (!save)
            return int(QDialog::Rejected);
        EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
        save->selectFile(destino);
        return int(QDialog::Accepted);
    });
    f.actExportar->trigger();
    EXPECT_EQ(dialogos, QStringList{"SaveDialog1"});
    EXPECT_FALSE(QFile::exists(destino));
    EXPECT_TRUE(dialogs->shown().isEmpty());
}

} // namespace

// The sector and the block are typed in upper case and stop at five characters, as the owner, the
// street name and the dog's name are typed in upper case; the complement keeps what was typed.
TEST_F(FieldAddress, TheSampleFieldsInUpperCaseAndTheSectorsLength)
{
    const auto f = novaAmostra();
    EXPECT_EQ(test::upperCaseEdits(*f, {"dbeSetor", "dbeQuadra", "dbeProprietario", "dbeDescLograd", "dbeComplemento",
                                        "dbeNomeCao"}),
              (QStringList{"dbeSetor", "dbeQuadra", "dbeProprietario", "dbeDescLograd", "dbeNomeCao"}));
    EXPECT_EQ(f->dbeSetor->maxLength(), 5);
    EXPECT_EQ(f->dbeQuadra->maxLength(), 5);
}
