// Every register of the shell that saves a field kept in upper case, typed in
// lower case with accents as a user does, stores and shows it again in upper case.
#include "shell/Cargo.h"
#include "shell/Curso.h"
#include "shell/Vacina.h"
#include "shell/Vinculo.h"
#include "tests/shell_registers/Fixture.h"
#include "tests/support/TypedCase.h"

#include <QLineEdit>

using namespace murva;
using namespace murva::shell;

namespace {

struct Row {
    const char *name;
    std::function<TfrmRegistroBase *()> make;
    const char *field;
    const char *stored; // the saved row's column
};
// A failed row is named by its form, not by its bytes.
void PrintTo(const Row &row, std::ostream *os) { *os << row.name; }

class UpperCaseForms : public test::RegisterFixture, public ::testing::WithParamInterface<Row> {};

TEST_P(UpperCaseForms, LowerCaseTypedIsStoredAndShownInUpperCase)
{
    const Row &row = GetParam();
    std::shared_ptr<TfrmRegistroBase> form(row.make());
    form->show();
    form->trigger("&Novo");
    const auto field = [&row](const TfrmRegistroBase &f) { return f.findChild<QLineEdit *>(row.field); };
    test::typeLowerCaseSaveAndReadBack(
        {form, field(*form), [form] { form->trigger("&Gravar"); },
         [this, &row] { return scalar(QString::fromLatin1(row.stored)).toString(); },
         [&row, field] {
             std::unique_ptr<TfrmRegistroBase> again(row.make());
             again->show();
             again->dataset()->last();
             return field(*again)->text();
         }});
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
}

const Row kRows[] = {
    {"Vinculo", [] { return new TfrmUsuarioVinculo; }, "edtDescricao", "SELECT descricao FROM vinculo"},
    {"Cargo", [] { return new TfrmUsuarioCargo; }, "edtDescricao", "SELECT descricao FROM cargo"},
    {"Vacina", [] { return new TfrmVacina; }, "edtNome", "SELECT Nome FROM Vacina"},
    {"Curso", [] { return new TfrmCurso; }, "edtNome", "SELECT Nome FROM Curso"},
};

INSTANTIATE_TEST_SUITE_P(Shell, UpperCaseForms, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row> &i) { return std::string(i.param.name); });

} // namespace
