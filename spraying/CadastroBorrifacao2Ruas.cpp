/*
 * Turns what is typed in the street fields of an item into the street columns of that item. A
 * search by code or by name runs on qryCodLograd, the picker is handed that same query, and
 * mostraItem then refreshes the form. No search starts unless itemEditando() holds, and a database
 * error in a name search ends in a message box.
 */
#include "spraying/CadastroBorrifacao2.h"

#include "platform/db/Failure.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Register.h"
#include "shell/StreetNotFound.h"
#include "shell/TextHelpers.h"
#include "territory/GridQuery.h"
#include "territory/Pickers.h"

#include <QLineEdit>

// The street of the item being typed: by its code, by its name, or through
// the street picker, which lists the address database's streets found.

namespace murva::spraying {

using shell::S;

void TfrmCadastroBorrifacao2::abreRelacaoLograd(const QString &titulo)
{
    // The spraying:: qualifier is required: inside this method the plain name finds the member
    // itself, not the free function.
    spraying::abreRelacaoLograd(this, qryCodLograd, S("borrifacao2"), titulo);
    mostraItem();
}

void TfrmCadastroBorrifacao2::dbeCodLogradEnter()
{
    const QString codigo = dbeCodLograd->text().trimmed();
    // These fields keep Enter from acting as Tab, so the focus is moved by hand when there is
    // nothing to look up.
    if (!itemEditando() || codigo.isEmpty()) {
        focusNextChild();
        return;
    }
    const auto grava = [this](const QVariantMap &rua) {
        for (auto i = rua.cbegin(); i != rua.cend(); ++i)
            this->grava(i.key(), i.value());
    };
    if (ruaPorCodigo(this, m_db, *qryCodLograd, codigo, grava, [this](const QString &t) { abreRelacaoLograd(t); })) {
        mostraItem();
        dbeNumLograd->setFocus();
    }
}

void TfrmCadastroBorrifacao2::dbeDescLogradEnter()
{
    const QString nome = dbeDescLograd->text().trimmed();
    if (!itemEditando() || nome.isEmpty()) {
        focusNextChild();
        return;
    }
    try {
        if (ConsultasBoletim(m_db).logradourosPorNome(*qryCodLograd, nome) > 0) {
            abreRelacaoLograd(S("Logradouro ") + nome + QLatin1Char('%'));
            return;
        }
        gChamadorMenssagem = shell::kChamadorBorrifacao;
        // Even with no street found, a yes opens the list. A no writes an empty value to the four
        // street columns, so a typed name without a match does not stay in the item.
        if (shell::perguntaBaseAuxiliar(this)) {
            abreRelacaoLograd(S("Logradouro ") + nome + QLatin1Char('%'));
        } else {
            for (const char *c : {"codlogr", "seqlogr", "tiplogr", "deslogr"})
                grava(QString::fromLatin1(c), {});
            mostraItem();
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmCadastroBorrifacao2::bmpLocalizaLogradClick()
{
    if (!itemEditando()) {
        ui::dialogs().information(S("O registro não esta no modo de inserção ou alteração."), {}, this);
        return;
    }
    const QString nome = dbeDescLograd->text().trimmed();
    const QString codigo = dbeCodLograd->text().trimmed();
    try {
        // The name wins over the code when both are filled. With both empty the search runs on an
        // empty name, and finding nothing ends without a message.
        if (!nome.isEmpty()) {
            if (ConsultasBoletim(m_db).logradourosPorNome(*qryCodLograd, nome) == 0) {
                ui::dialogs().information(S("Logradouro ") + nome + S(" não encontrado!"), {}, this);
                return;
            }
        } else if (!codigo.isEmpty()) {
            if (ConsultasBoletim(m_db).logradourosPorCodigo(*qryCodLograd, codigo) == 0) {
                ui::dialogs().information(S("Código ") + codigo + S(" do logradouro não encontrado!"), {}, this);
                return;
            }
        } else if (ConsultasBoletim(m_db).logradourosPorNome(*qryCodLograd, {}) == 0) {
            return;
        }
        abreRelacaoLograd(S("Logradouro "));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

} // namespace murva::spraying
