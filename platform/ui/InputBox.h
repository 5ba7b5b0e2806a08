#pragma once
// The one-line question box of the older screens of every subsystem: a caption, a prompt, a
// default text; OK hands back the text, Cancel the default.
#include <QDialog>
#include <QString>
#include <optional>

class QLineEdit;

namespace murva::ui {

class TInputBox : public QDialog {
    Q_OBJECT
public:
    TInputBox(const QString &caption, const QString &prompt, const QString &valor, QWidget *parent = nullptr);
    QLineEdit *edtValor;
};

// Shown through the modal runner; Cancel gives back `valor` unchanged.
QString inputBox(const QString &caption, const QString &prompt, const QString &valor, QWidget *parent = nullptr);
// The same box for a question whose Cancel differs from an empty answer: the
// text accepted with OK, whatever it is, or nothing on Cancel.
std::optional<QString> inputQuery(const QString &caption, const QString &prompt, const QString &valor,
                                  QWidget *parent = nullptr);

} // namespace murva::ui
