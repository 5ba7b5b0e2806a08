#pragma once
// The lists of the bulletin headers (areas, agents, supervisors) and their
// code boxes: a list filled from a statement with each row's key as its data,
// and a code box that selects the list's row while typed and takes the key
// of a row chosen.
#include "shell/ComboLists.h"
#include "spraying/RegrasBoletim.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;

namespace murva::territory {
class GridQuery;
}

namespace murva::spraying {

using shell::indiceDoDado;
using shell::preencheLista;
using shell::sincronizaCombo;
// The area and agent lists of the user's district (the first four characters of gDsidedis).
void carregaAreasEAgentes(const QSqlDatabase &db, QComboBox *areas, QComboBox *agentes, QComboBox *supervisores);

// The header fields both bulletin screens check before a save, in the
// order they are checked.
struct CamposCabecalho {
    QLineEdit *area;
    QComboBox *areaLista;
    QLineEdit *agente;
    QComboBox *agenteLista;
    QLineEdit *data;
    QLineEdit *semana;
    QLineEdit *supervisor;
    QComboBox *supervisorLista;
};
// Enter on an item's street code: the streets of the code go into the
// picker's list; none gives "Numero de logradouro não encontrado!"; one hands
// its sequence, type and name to `grava` and gives true; several open the
// picker through `abrePicker` with its caption. A failed read is shown.
bool ruaPorCodigo(QWidget *form, const QSqlDatabase &db, territory::GridQuery &lista, const QString &codigo,
                  const std::function<void(const QVariantMap &rua)> &grava,
                  const std::function<void(const QString &titulo)> &abrePicker);

// The street picker over the streets found, for the caller it names; the
// picker writes the street chosen into that caller's item.
void abreRelacaoLograd(QWidget *form, territory::GridQuery *lista, const QString &chamador, const QString &titulo);

// What the fields hold, as the header's rules read it.
CabecalhoDigitado cabecalhoDigitado(const CamposCabecalho &c);
// The field of the form a refusal points at (the week field takes no focus:
// `focoDaSemana` is where its refusal sends it).
QWidget *campoDaRecusa(const CamposCabecalho &c, Campo campo, QWidget *focoDaSemana = nullptr);
// The first refusal shown (its message, the focus on its field), or true
// when every field passes.
bool checaCabecalho(QWidget *form, const CamposCabecalho &c, const TextosCabecalho &t, QWidget *focoDaSemana = nullptr);

} // namespace murva::spraying
