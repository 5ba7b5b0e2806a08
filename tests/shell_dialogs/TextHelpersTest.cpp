/*
 * Checks the text helpers by tables of input and expected output, then together with an upper-case
 * edit. FormataNomeProprio shrinks runs of blanks and capitalises words, while RemoveAcentos
 * replaces a fixed set of accented letters. The last test sends keys to a real QLineEdit, so that
 * case change, accents and cursor are seen as a user would meet them.
 */
#include "platform/ui/UpperCaseEdit.h"
#include "shell/TextHelpers.h"
#include "tests/support/TypedCase.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace murva::shell;
namespace ui = murva::ui;
namespace test = murva::test;

TEST(TextHelpers, FormataNomeProprio)
{
    // Only plain letters are lowered after the first of a word: "JOÃO" keeps J, lowers O, passes à
    // through and lowers the last O, giving "JoÃo".
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"rua  dos   ipes", "Rua Dos Ipes"},
        {"PRACA DA ESTACAO", "Praca Da Estacao"},
        {"ana  ", "Ana "},                 // a run at the end leaves one blank
        {"ana ", "Ana "},
        {"  ana", " Ana"},
        {" ana", " Ana"},
        {"ÁGUA", "Água"},                  // accented letters keep their case
        {"JOÃO", "JoÃo"},
        {"joão", "João"},
        {"", ""},
        {"   ", " "},
        {"a  b  c", "A B C"},
        {"maria\t  jose", "Maria Jose"},   // blanks and control characters trimmed as one
        {"rua 7 de setembro", "Rua 7 De Setembro"},
        {"o'brien mc-donald", "O'brien Mc-donald"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(FormataNomeProprio(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    }
}

TEST(TextHelpers, RemoveAcentos)
{
    // The first row lines up letter by letter: 14 lower-case letters, then the same 14 in upper
    // case, each replaced by exactly one plain letter.
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ", "aaeouaoaeioucuAAEOUAOAEIOUCU"},
        {"ATRIBUIÇÃO DE FUNÇÃO", "ATRIBUICAO DE FUNCAO"},
        {"São Paulo - 123/4", "Sao Paulo - 123/4"},
        {"èìòñÈÑ", "èìòñÈÑ"},          // letters outside the table are kept
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(RemoveAcentos(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    }
}

TEST(TextHelpers, TypedIntoUpperCaseEditThenAccentsRemoved)
{
    QLineEdit edit;
    ui::makeUpperCase(&edit);
    test::typeKeys(&edit, QString::fromUtf8("Atribuição de Função"));
    EXPECT_EQ(edit.text(), QString::fromUtf8("ATRIBUIÇÃO DE FUNÇÃO"));
    edit.setText(RemoveAcentos(edit.text()));
    EXPECT_EQ(edit.text(), QStringLiteral("ATRIBUICAO DE FUNCAO"));

    // A letter typed in the middle stays where it was typed.
    edit.setText(QStringLiteral("AC"));
    // The cursor stands between A and C. Rewriting the whole text with setText would send it to
    // the end, position 3, instead of 2.
    edit.setCursorPosition(1);
    test::typeKeys(&edit, QStringLiteral("b"));
    EXPECT_EQ(edit.text(), QStringLiteral("ABC"));
    EXPECT_EQ(edit.cursorPosition(), 2);
}
