#pragma once
// The question a street-entry screen asks when a typed street name finds
// nothing in the address reference database: whether to look in the
// auxiliary (local) street register. The answer comes back in a flag the
// caller reads after the modal call.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// Caller id: which form opened the question. "borrifacao" selects the
// spraying flag; any other value the general one. The question never resets
// it, so it keeps the last caller's value until another caller writes it.
inline QString gChamadorMenssagem;
// General answer: true when the user wants the auxiliary street register.
inline bool gVerificaBaseAuxiliar = false;
// Answer for the spraying screens (caller id "borrifacao").
inline bool gVerificaBaseAuxiliarBorrifacao = false;

namespace murva::shell {

inline const QString kChamadorBorrifacao = QStringLiteral("borrifacao");

class TfrmMenssagem : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMenssagem(QWidget *parent = nullptr);

    QLabel *imgAtencao;
    QLabel *lblLinha1;
    QLabel *lblLinha2;
    QLabel *lblLinha3;
    QLabel *lblLinha4;
    QPushButton *btnNao;
    QPushButton *btnSim;

    void FormShow();
    void btnSimClick();
    void btnNaoClick();

protected:
    void showEvent(QShowEvent *event) override;
};

// Shows the question modally and returns the flag its caller id reads:
// the spraying flag for "borrifacao", the general flag otherwise.
bool perguntaBaseAuxiliar(QWidget *parent = nullptr);

} // namespace murva::shell

inline murva::shell::TfrmMenssagem *frmMenssagem = nullptr;
