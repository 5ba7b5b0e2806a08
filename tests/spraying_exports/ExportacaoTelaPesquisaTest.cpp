/*
 * These tests press the export action on the search form and follow it to the DBF on disk. The
 * fixture seeds bulletins and houses, and its modal handler answers the save dialog with the path
 * in escolha, or cancels when that is empty. A successful run goes from search to sorted grid,
 * save dialog, copy with a progress bar, message and finally the dictionary window. A cancelled or
 * failed run has to leave the grid attached, the bar hidden and any earlier file intact. The last
 * test concerns keyboard focus on the same form.
 */
#include "platform/db/PagedModel.h"
#include "platform/files/DbfReader.h"
#include "spraying/BirrifacaoPesquisa3.h"
#include "spraying/ExportacaoPesquisaBorrifacao.h"
#include "tests/spraying/SprayingData.h"
#include "tests/support/CancelExport.h"
#include "tests/support/TempHome.h"
#include "platform/system/DataFolder.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableView>
#include <QTemporaryDir>

using namespace murva;
using namespace murva::spraying;

namespace {

// Five houses of three bulletins in operation 1 of district 4000; the user
// searches, presses "&Exportar..." and answers the save dialog.
class ExportacaoTela : public test::SprayingDataFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to be ready first, because the bol and casa calls below insert
        // through it.
        SprayingDataFixture::SetUp();
        bol({1, QDate(2023, 5, 11)});
        bol({2, QDate(2023, 5, 12), 78});
        bol({3, QDate(2023, 5, 15)});
        // The first argument ties a house to its bulletin, so the bulletins are inserted
        // beforehand. The third and fourth come back as codes with labels: A1's 0 reads "0 -
        // Intra" in uniborr, and A2's 0 reads "0 - Casa Fechada" in motirec.
        casa(1, "A1", 0, -1, 1.5, "D'AVILA");
        casa(1, "A2", 1, 0, 2.0, "BELTRANO");
        casa(2, "A3", 2);
        casa(3, "A4", -1, 1, 0, "CICRANO");
        casa(3, "A5", 0);
        // Each modal is logged by object name before it is answered, so a test can also prove that
        // none opened. Anything other than a file dialog is rejected.
        onModal([this](QDialog &d) {
            modais << d.objectName();
            auto *save = qobject_cast<QFileDialog *>(&d);
            if (!save || escolha.isEmpty())
                return int(QDialog::Rejected);
            save->selectFile(escolha);
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override
    {
        // The callback may hold references to locals of a test that has already returned, so it is
        // dropped before the base fixture shuts down.
        dialogs->onShow = {};
        SprayingDataFixture::TearDown();
    }
    // A null field comes out as an empty string, which keeps the list the same length as the table
    // and its indexes usable as row numbers.
    QStringList coluna(const files::DbfTable &t, const QString &nome)
    {
        QStringList r;
        for (int i = 0; i < t.rows.size(); ++i)
            r << t.value(i, nome).toString();
        return r;
    }

    QTemporaryDir dir;
    QString escolha;
    QStringList modais;
};

} // namespace

TEST_F(ExportacaoTela, TheResultGoesToADbfFileInTheGridsOrderAndTheDictionaryOpens)
{
    TfrmBirrifacaoPesquisa3 f;
    f.show();
    EXPECT_EQ(f.actExportar->text(), "&Exportar...");
    EXPECT_EQ(f.actExportar->toolTip(), QString::fromUtf8("Exportação de dados."));

    // Before any search there is nothing to export: a warning with "&Sim" alone.
    escolha = dir.filePath("nada");
    f.actExportar->trigger();
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->last(), QString::fromUtf8("Não há registro para ser exportado."));
    EXPECT_EQ(dialogs->shown().last().kind, ui::Kind::Warning);
    EXPECT_EQ(dialogs->shown().last().buttons, ui::Buttons(ui::Yes));
    EXPECT_TRUE(modais.isEmpty()) << "no save dialog";

    f.BitBtn1Click();
    ASSERT_EQ(f.qryPrincipal->rowCount(), 5);
    // Sorted by owner (not the search's order): the file follows the grid.
    f.ordenarPor(4);
    // The first owner is read from the grid's own model before the export, to be compared with the
    // first row of the file.
    const QString primeiro = f.qryPrincipal->value(0, "nomprop").toString();

    escolha = dir.filePath("borrifacao");
    // The earlier warning is cleared so that the count of one below refers to this export alone.
    dialogs->clear();
    bool barraDuranteACopia = false;
    // The export runs entirely inside trigger(), so this callback is the one place where the test
    // can observe the form before it is put back.
    dialogs->onShow = [&](const test::FakeDialogs::Shown &) {
        // The message comes while the bar still shows the whole copy and the
        // grid is detached from the result.
        barraDuranteACopia = f.ProgressBar1->isVisible() && f.ProgressBar1->maximum() == 5
                             && f.ProgressBar1->value() == 5 && f.dbgPrincipal->model() == nullptr;
    };
    // Detaching a model from a view loses its current index, so a row other than the first is
    // chosen to show that the form restores it.
    f.dbgPrincipal->selectRow(2);
    f.actExportar->trigger();
    EXPECT_EQ(modais, QStringList{"sdgPrincipal"});
    ASSERT_EQ(dialogs->shown().size(), 1) << dialogs->texts().join("|").toStdString();
    EXPECT_EQ(dialogs->last(), QString::fromUtf8("Operação realizada com sucesso!\rArquivo foi salvo em ") + dir.path()
                                   + "//borrifacao.")
        << "the folder as chosen, then \"/\"";
    EXPECT_EQ(dialogs->shown().last().kind, ui::Kind::Information);
    EXPECT_TRUE(barraDuranteACopia);
    EXPECT_FALSE(f.ProgressBar1->isVisible());
    EXPECT_EQ(f.dbgPrincipal->model(), f.qryPrincipal);
    EXPECT_EQ(f.dbgPrincipal->currentIndex().row(), 2) << "the grid keeps its row";

    const files::DbfTable t = files::readDbf(dir.filePath("borrifacao.dbf"));
    ASSERT_EQ(t.fields.size(), 43);
    ASSERT_EQ(t.rows.size(), 5);
    // If the export ran the statement again in its original order, this row would differ from the
    // grid's.
    EXPECT_EQ(t.value(0, "nomprop").toString(), primeiro);
    QStringList donos = coluna(t, "nomprop");
    QStringList ordenados = donos;
    std::sort(ordenados.begin(), ordenados.end());
    EXPECT_EQ(donos, ordenados);
    // A1 belongs to D'AVILA, and BELTRANO and CICRANO both sort before that name, so A1 cannot
    // come first in owner order.
    EXPECT_NE(coluna(t, "seqbole").first(), "A1");
    // Row positions depend on the sort, so the houses are located by seqbole. indexOf gives -1
    // when one is missing, and the assertions below stop the test before that is used as a row.
    const int a1 = coluna(t, "seqbole").indexOf("A1");
    const int a2 = coluna(t, "seqbole").indexOf("A2");
    ASSERT_GE(a1, 0);
    ASSERT_GE(a2, 0);
    EXPECT_EQ(t.value(a1, "NUM_OPER").toString(), "1");
    EXPECT_EQ(t.value(a1, "DES_OPER").toString(), "OPERACAO MAIO");
    EXPECT_EQ(t.value(a1, "numbole").toString(), "1");
    EXPECT_EQ(t.value(a1, "nridedis").toString(), "4000");
    EXPECT_EQ(t.value(a1, "quacarg").toString(), "1,5");
    EXPECT_EQ(t.value(a1, "datborr").toString(), "11/05/2023 14:30:00");
    EXPECT_EQ(t.value(a1, "uniborr").toString(), "0 - Intra");
    EXPECT_EQ(t.value(a2, "motirec").toString(), "0 - Casa Fechada");
    EXPECT_EQ(t.value(a2, "SitBol").toString(), QString::fromUtf8("1 - Não trabalhada"));
    EXPECT_EQ(t.value(a1, "supervisor").toString(), "JOAO");

    // The dictionary stands beside the search, not modal.
    ASSERT_FALSE(frmDicioarioBorrifacao.isNull());
    EXPECT_TRUE(frmDicioarioBorrifacao->isVisible());
    EXPECT_EQ(frmDicioarioBorrifacao->windowModality(), Qt::NonModal);
    EXPECT_EQ(frmDicioarioBorrifacao->memPrincipal->toPlainText().split('\n').size(), 39);
    EXPECT_TRUE(f.isEnabled());
    frmDicioarioBorrifacao->close();
    // Closing the window only posts its deletion. Sending the deferred delete events carries it
    // out now, and the guarded pointer then becomes null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frmDicioarioBorrifacao.isNull()) << "closing the dictionary frees it";
}

// The save dialog is the system's "Salvar como", in the export folder, with
// no file-type filter and no default extension; a name typed with ".dbf"
// gets no second one.
TEST_F(ExportacaoTela, TheSaveDialogHasNoFilterNorDefaultExtension)
{
    // Declared before the form, so the temporary home is already in place when the export folder
    // is looked up and remains until the form is gone.
    test::TempHome home;
    TfrmBirrifacaoPesquisa3 f;
    f.show();
    f.BitBtn1Click();
    ASSERT_EQ(f.qryPrincipal->rowCount(), 5);
    QStringList filters;
    // The placeholder makes the later emptiness check meaningful: had the handler never run,
    // suffix would still read "unread".
    QString suffix = QStringLiteral("unread"), folder;
    // This replaces the fixture's handler, since here the dialog's own settings are captured
    // before it is accepted.
    onModal([&](QDialog &d) {
        auto &save = dynamic_cast<QFileDialog &>(d);
        filters = save.nameFilters();
        suffix = save.defaultSuffix();
        folder = save.directory().absolutePath();
        save.selectFile(save.directory().filePath(QStringLiteral("borrifacao.dbf")));
        return int(QDialog::Accepted);
    });
    // "&Exportar..." keeps its letter on the tool bar.
    f.activateWindow();
    // Alt shortcuts reach a window only while it is active, so the test stops here if activation
    // fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QTest::keyClick(&f, Qt::Key_E, Qt::AltModifier);
    // A filled folder shows that the handler has run. The wait is capped at 50 rounds of 20 ms,
    // about one second.
    for (int i = 0; i < 50 && folder.isEmpty(); ++i)
        QTest::qWait(20);
    EXPECT_FALSE(filters.join(';').contains("dbf")) << filters.join(';').toStdString();
    EXPECT_TRUE(suffix.isEmpty());
    EXPECT_EQ(folder, QFileInfo(sys::exportFolder()).absoluteFilePath());
    EXPECT_EQ(files::readDbf(QDir(folder).filePath("borrifacao.dbf")).rows.size(), 5);
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("borrifacao.dbf.dbf")));
    // The pointer is global and outlives this test, while others expect it to be null when nothing
    // was exported.
    if (frmDicioarioBorrifacao)
        frmDicioarioBorrifacao->close();
}

TEST_F(ExportacaoTela, ACancelOrAFailureLeavesTheSearchAsItWas)
{
    // A known text stands in for an earlier export, so any truncation or replacement shows up at
    // the end.
    const QString antigo = dir.filePath("antigo.dbf");
    {
        QFile arquivo(antigo);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write("anterior");
    }
    TfrmBirrifacaoPesquisa3 f;
    f.show();
    f.BitBtn1Click();
    ASSERT_EQ(f.qryPrincipal->rowCount(), 5);

    // Cancelling the save dialog writes and says nothing.
    escolha.clear();
    f.actExportar->trigger();
    EXPECT_EQ(modais, QStringList{"sdgPrincipal"});
    EXPECT_TRUE(dialogs->shown().isEmpty());

    // Stopping the export on its progress window: no file, no message, the
    // search as it was.
    escolha = antigo;
    bool cancelou = false;
    // This has to be armed before the trigger, which does not return until the export is over. The
    // flag confirms that the cancel really happened; otherwise the silence checked below would
    // prove nothing.
    test::cancelExportWhenItStarts(f, &cancelou);
    f.actExportar->trigger();
    EXPECT_TRUE(cancelou);
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_FALSE(f.ProgressBar1->isVisible());
    EXPECT_EQ(f.dbgPrincipal->model(), f.qryPrincipal);
    EXPECT_TRUE(frmDicioarioBorrifacao.isNull()) << "no dictionary after a cancel";

    struct Falha {
        const char *oque;
        std::function<void()> prepara;
        QString arquivo;
    };
    // The order matters. Dropping the category table breaks every later export, so the bad path
    // goes first, against an intact database, and fails for its own reason.
    const QList<Falha> falhas{
        {"a folder that does not exist", [] {}, dir.filePath("nao/existe/saida")},
        {"the database refuses the statement", [this] { db::executeDirect(db(), "DROP TABLE Borrifacao_Categoria"); }, antigo},
    };
    for (const Falha &c : falhas) {
        SCOPED_TRACE(c.oque);
        c.prepara();
        dialogs->clear();
        escolha = c.arquivo;
        f.actExportar->trigger();
        // Exactly one message is required, so a failure is neither silent nor reported twice.
        ASSERT_EQ(dialogs->shown().size(), 1);
        EXPECT_EQ(dialogs->shown().last().kind, ui::Kind::Error);
        EXPECT_FALSE(dialogs->last().startsWith(QString::fromUtf8("Operação realizada")));
        EXPECT_FALSE(f.ProgressBar1->isVisible());
        EXPECT_EQ(f.dbgPrincipal->model(), f.qryPrincipal);
        EXPECT_TRUE(frmDicioarioBorrifacao.isNull()) << "no dictionary after a failure";
    }
    // Two attempts were aimed at this file, the cancelled one and the one with the refused
    // statement.
    QFile arquivo(antigo);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(arquivo.readAll(), "anterior") << "the earlier file is untouched";
    // A missing target folder is reported and not created on the user's behalf.
    EXPECT_FALSE(QFile::exists(dir.filePath("nao")));
}

// Enters from the user's name pass the users' picker button: the central
// users' picker never opens by Enter.
// Enter from "Nome:" lands where Tab goes, on the users' "..." button, and
// opens nothing until Enter is pressed on it.
TEST_F(ExportacaoTela, EnterFromTheUserNameLandsOnTheUsersButton)
{
    TfrmBirrifacaoPesquisa3 f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.edtNomeUsuario->setFocus();
    QTest::keyClick(f.edtNomeUsuario, Qt::Key_Return);
    // Lets any queued focus change settle before the focused widget is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.BitBtn3);
    EXPECT_TRUE(modais.isEmpty()) << modais.join('|').toStdString();
}
