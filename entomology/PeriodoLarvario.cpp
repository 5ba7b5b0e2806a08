#include "entomology/PeriodoLarvario.h"
#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/DateField.h"

#include <QLineEdit>

namespace murva::entomology {

QLineEdit *campoDia(const QString &nome, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    ui::makeDateField(e, QStringLiteral("00/00/0000;_"));
    e->setFixedWidth(100);
    return e;
}

bool verificaPeriodo(QLineEdit *inicio, QLineEdit *fim, bool saindoDoFim, const MensagensPeriodo &mensagens,
                     QWidget *parent)
{
    const auto recusa = [parent](const QString &mensagem, QLineEdit *foco) {
        foco->setFocus();
        ui::dialogs().information(mensagem, {}, parent);
        return false;
    };
    // The system's data begin here.
    static const QDate implantacao(1998, 1, 1);
    const QDate ini = sys::parseDate(inicio->text());
    const QDate fi = sys::parseDate(fim->text());
    if (ini.isValid() && ini < implantacao)
        return recusa(QStringLiteral("Data inicial menor que de implantação"), inicio);
    // Leaving the last day, a day that is no date is named as the last day
    // and keeps the focus there; leaving the first, as the first.
    if (saindoDoFim && (!ini.isValid() || !fi.isValid()))
        return recusa(QStringLiteral("Data final inválida"), fim);
    if (!ini.isValid())
        return recusa(mensagens.inicialInvalida, inicio);
    if (!fi.isValid())
        return true;
    if (fi < ini)
        return recusa(mensagens.finalMenor, inicio);
    return true;
}

} // namespace murva::entomology
