// "Seleção de Relatório": a protocol's laboratory results in the scratch
// workbook, written to a recording sink.
#include "laboratory/LaboratoryScreens.h"
#include "laboratory/SelRelLab.h"
#include "platform/files/Workbook.h"
#include "shell/MainForm.h"
#include "tests/laboratory/LabFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

namespace murva::test {
namespace {

using laboratory::TfrmSelRelLab;

// Runs the report selection form on a seeded test database and checks the workbook it writes, cell
// by cell. SetUp swaps the real workbook output for a recorder and the desktop opener for a list
// of paths; imprimir then types a protocol and clicks the button, and the tests read back the
// recorder, the list and the dialogs caught by the base fixture. The last two tests leave cell
// contents aside and drive keyboard focus and the main form's action.
class SelRelLabTest : public LabFixture {
protected:
    void SetUp() override
    {
        LabFixture::SetUp();
        // Two surveys exist so that one test can register the same district and bulletin number
        // under each.
        exec("INSERT INTO qe701040 (numinca, descinca) VALUES (1, 'INQUERITO 2026'), (2, 'INQUERITO 2025')");
        files::setWorkbookSinkFactory(files::recordInto(recorded));
        files::setDesktopOpener([this](const QString &p) { opened << p; });
    }
    void TearDown() override
    {
        // Empty functions take the recorder and the opener out again. Both refer to members of
        // this fixture, so left in place they would be called after those members are gone.
        files::setWorkbookSinkFactory({});
        files::setDesktopOpener({});
        LabFixture::TearDown();
    }
    // The form with the protocol typed and "&OK" pressed.
    void imprimir(const QString &protocolo)
    {
        TfrmSelRelLab form;
        // The workbook's path is built from this folder, which is why a test can expect
        // rascunho.xlsx inside dir.
        form.pastaTemporaria = dir.path();
        form.edtProtocolo->setText(protocolo);
        form.btnOK->click();
    }
    // Reads one column from row 3 to the last recorded row, in sheet order, so one comparison
    // checks the number and order of the samples as well as their text.
    QStringList coluna(int col) const
    {
        QStringList out;
        for (int r = 3; r <= recorded.lastRow(); ++r)
            out << recorded.cell(r, col).toString();
        return out;
    }

    QTemporaryDir dir;
    files::RecordingSink recorded;
    QStringList opened;
};

TEST_F(SelRelLabTest, OneProtocolsSamplesFromRowThreeUnderTheDate)
{
    // Protocol 7 spans two districts. Bulletin 12 repeats district 1000 under protocol 8, so
    // choosing by district would wrongly let 1A12 in.
    boletim(10, 1000, 7, QDateTime(QDate(2026, 3, 1), QTime()), "1MA0001");
    amostra("1A10", 10, 1000, "OK");
    amostra("1B10", 10, 1000);
    boletim(11, 2000, 7, QDateTime(QDate(2026, 3, 1), QTime()), "2MA0001");
    amostra("2A11", 11, 2000);
    boletim(12, 1000, 8, QDateTime(QDate(2026, 3, 1), QTime()), "1MA0002"); // another protocol
    amostra("1A12", 12, 1000, "OK");
    // Only 1A10 gets results, and it comes first, so row 3 shows which column each field lands in.
    // RE and NR differ so that swapped RIFI and ELISA columns are noticed.
    exec("UPDATE qe701042 SET resultamostra = 'PO', dtconfamostra = :c, dtdigsequencia = :d, respconfamostra = 4,"
         " resultrifi = 'RE', resultelisa = 'NR' WHERE codamostra = '1A10'",
         {{"c", QDateTime(QDate(2026, 3, 9), QTime(10, 30))}, {"d", QDateTime(QDate(2026, 3, 2), QTime())}});

    // The second of slack allows for a time stored without its fraction, which could read earlier
    // than the moment taken here.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    imprimir("7");
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('|').toStdString();
    EXPECT_TRUE(recorded.closed);
    EXPECT_EQ(opened, QStringList{dir.filePath("rascunho.xlsx")});
    EXPECT_GE(recorded.cell(2, 7).toDateTime(), antes);
    // Three samples starting at row 3 end at row 5.
    EXPECT_EQ(recorded.lastRow(), 5);
    EXPECT_FALSE(recorded.cell(1, 1).isValid());
    EXPECT_EQ(coluna(2), QStringList({"1A10", "1B10", "2A11"}));
    EXPECT_EQ(coluna(1), QStringList({"1MA0001", "1MA0001", "2MA0001"}));
    EXPECT_EQ(recorded.cell(3, 3).toString(), "PO");
    EXPECT_EQ(recorded.cell(3, 4).toDateTime(), QDateTime(QDate(2026, 3, 9), QTime(10, 30)));
    EXPECT_EQ(recorded.cell(3, 5).toDateTime().date(), QDate(2026, 3, 2));
    EXPECT_EQ(recorded.cell(3, 6).toString(), "OK");
    EXPECT_EQ(recorded.cell(3, 7).toInt(), 4);
    EXPECT_EQ(recorded.cell(3, 8).toString(), "RE");
    EXPECT_EQ(recorded.cell(3, 9).toString(), "NR");
}

TEST_F(SelRelLabTest, AnEmptyProtocolIsRefusedBeforeAnyWorkbook)
{
    boletim(10, 1000, 7);
    amostra("1A10", 10, 1000);
    for (const char *typed : {"", "   "}) {
        SCOPED_TRACE(typed);
        imprimir(QString::fromLatin1(typed));
        EXPECT_EQ(dialogs->last(), "Falta informar o protocolo.");
    }
    EXPECT_TRUE(recorded.sheets.isEmpty());
    EXPECT_FALSE(recorded.closed);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(SelRelLabTest, AProtocolNumberOfTwoSurveysListsEachSampleOnce)
{
    // Bulletin 10 of district 1000 sent under protocol 7 in both surveys.
    boletim(10, 1000, 7, QDateTime(QDate(2026, 3, 1), QTime()), "1MA0001", 1);
    amostra("1A10", 10, 1000, "OK", 1);
    amostra("1B10", 10, 1000, "OK", 1);
    // The survey has to take part in matching samples to bulletins: by district and number alone,
    // each of the three samples would meet both bulletins and give six rows.
    boletim(10, 1000, 7, QDateTime(QDate(2025, 3, 1), QTime()), "1MA0009", 2);
    amostra("1A10", 10, 1000, "OK", 2);
    imprimir("7");
    EXPECT_EQ(coluna(2), QStringList({"1A10", "1B10", "1A10"}));
    EXPECT_EQ(coluna(1), QStringList({"1MA0001", "1MA0001", "1MA0009"}));
}

// Enter moves on from the fields and from the buttons alike: the workbook
// is written only by a click.
TEST_F(SelRelLabTest, EnterMovesOnFromTheButtonsToo)
{
    boletim(10, 1000, 7);
    amostra("1A10", 10, 1000);
    TfrmSelRelLab form;
    form.pastaTemporaria = dir.path();
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.edtProtocolo->setFocus();
    form.edtProtocolo->setText("7");
    for (QWidget *next : std::initializer_list<QWidget *>{form.edtBoletim, form.dbcDistrito, form.btnOK,
                                                          form.btnFechar, form.edtProtocolo}) {
        QTest::keyClick(form.focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(form.focusWidget(), next) << next->objectName().toStdString();
    }
    // The focus passed over both buttons. A form still visible shows that btnFechar was not
    // pressed, and the missing sheet shows the same for btnOK, since protocol 7 has a sample to
    // write.
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('|').toStdString();
    EXPECT_TRUE(recorded.sheets.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(SelRelLabTest, TheMainFormsHiddenActionOpensIt)
{
    laboratory::registerLaboratoryScreens();
    shell::TfrmMENU menu;
    EXPECT_EQ(menu.actSelRelLab->text(), QString::fromUtf8("&Relatório laboratórial"));
    for (QAction *a : menu.menuItems())
        EXPECT_NE(a, menu.actSelRelLab);
    QString aberto;
    // The handler runs inside trigger(), while the dialog is open, so aberto is filled when
    // trigger() returns. The reference cast throws if some other dialog opened.
    onModal([&](QDialog &d) {
        auto &f = dynamic_cast<TfrmSelRelLab &>(d);
        aberto = f.windowTitle();
        EXPECT_EQ(laboratory::frmSelRelLab, &f);
        return 0;
    });
    menu.actSelRelLab->trigger();
    EXPECT_EQ(aberto, QString::fromUtf8("Seleção de Relatório"));
}

} // namespace
} // namespace murva::test
