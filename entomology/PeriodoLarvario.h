#pragma once
// What the larval survey and the treatment registers share: their typed
// day fields and the checks made when one of them is left.
#include <QString>

class QLineEdit;
class QWidget;

namespace murva::entomology {

// A day typed as "dd/mm/yyyy" in a masked edit.
QLineEdit *campoDia(const QString &nome, QWidget *parent);

// The messages of the period checks (the two registers spell them apart).
struct MensagensPeriodo {
    QString inicialInvalida;
    QString finalMenor;
};

// The checks when a day field is left: a first day that is a date and not
// before the system's start (01/01/1998); a last day, when it is the one
// left, that is a date; and a last day not before the first. The first
// failure shows its message, focuses its field and gives false.
bool verificaPeriodo(QLineEdit *inicio, QLineEdit *fim, bool saindoDoFim, const MensagensPeriodo &mensagens,
                     QWidget *parent);

} // namespace murva::entomology
