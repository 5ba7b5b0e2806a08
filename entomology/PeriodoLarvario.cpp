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
    if (!ini.isValid())
        return recusa(mensagens.inicialInvalida, inicio);
    if (ini < implantacao)
        return recusa(QStringLiteral("Data inicial menor que de implantação"), inicio);
    const QDate fi = sys::parseDate(fim->text());
    if (!fi.isValid())
        return saindoDoFim ? recusa(QStringLiteral("Data final inválida"), fim) : true;
    if (fi < ini)
        return recusa(mensagens.finalMenor, inicio);
    return true;
}

} // namespace murva::entomology
