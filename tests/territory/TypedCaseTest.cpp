#include "territory/CadLograd.h"
#include "territory/Raio.h"
#include "territory/TipoLogradouro.h"
#include "tests/support/TypedCase.h"
#include "tests/territory/Fixture.h"

using namespace murva;
using namespace murva::territory;

namespace {
class TypedCase : public test::TerritoryFixture {};
} // namespace

// Letters turn to upper case in the local streets' name and neighbourhood, and nowhere else on these
// screens: a focus's street, complement and neighbourhood keep "fundos" as typed, and the street
// search keeps the text typed.
TEST_F(TypedCase, OnlyTheFieldsThatAskForUpperCaseTurnLettersIntoIt)
{
    TfrmRaio raio;
    EXPECT_EQ(test::upperCaseEdits(raio, {"dbeQuadra", "dbeLogradouro", "dbeComplemento", "dbeBairro"}),
              QStringList());

    TfrmCadLograd ruas;
    EXPECT_EQ(test::upperCaseEdits(ruas, {"txtlograd", "txtbairro", "txtconsultlograd"}),
              (QStringList{"txtlograd", "txtbairro"}));

    TfrmTipoLogradouro tipos;
    TfrmTipoLogradouroConsulta consulta(&tipos);
    EXPECT_EQ(test::upperCaseEdits(tipos, {"edtTipoLogradouro", "edtTipoPadrao"}), QStringList());
    EXPECT_EQ(test::upperCaseEdits(consulta, {"edtProcura"}), QStringList());
}
