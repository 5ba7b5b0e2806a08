#pragma once
// The one-line question box of the older screens of every subsystem: a caption, a prompt, a
// default text; OK hands back the text, Cancel the default.
#include <QDialog>
#include <QString>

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

} // namespace murva::ui
