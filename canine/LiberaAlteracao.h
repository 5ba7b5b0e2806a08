#pragma once
// Change releases of protocolled bulletins: grants with a deadline and their
// withdrawal, both under the special password (the central supervisor's).
#include <QDateTime>
#include <QDialog>
#include <QSqlDatabase>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

namespace murva::canine {

class LiberacoesBoletim {
public:
    LiberacoesBoletim(const QSqlDatabase &db, int numinca, int usuario);
    // The list's items: "number - deadline Distrito: dddd".
    QStringList itens() const;
    bool senhaConfere(const QString &digitada) const;
    // Grants a release; empty when granted, else the message refused with.
    QString liberar(const QString &senha, const QString &distrito, const QString &boletim, const QDateTime &limite);
    // Withdraws the ticked items; empty when done, else the message.
    QString bloquear(const QString &senha, const QStringList &marcados);

private:
    QSqlDatabase m_db;
    int m_numinca;
    int m_usuario;
};

class TfrmLiberaAlteracao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLiberaAlteracao(QWidget *parent = nullptr);

    QPlainTextEdit *memInstrucoes;
    QLineEdit *edtSenha;
    QComboBox *cbbDistrito;
    QLineEdit *edtBoletim;
    QDateEdit *dtpDataLimite;
    QTimeEdit *dtpHora;
    QPushButton *btnLiberar;
    QPushButton *btnBloquear;
    QListWidget *clbBoletins;

    void liberar();
    void bloquear();
    void preencherLista();

private:
    LiberacoesBoletim m_liberacoes;
};

inline TfrmLiberaAlteracao *frmLiberaAlteracao = nullptr;

} // namespace murva::canine
