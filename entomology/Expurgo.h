#pragma once
// The purge screens: a survey (TFormExp, steps 1 to 16), a treatment (TForm1,
// steps 1 to 10) and the survey's own row (TfrmExpurgo3, step 17), with the
// two pickers of the number to purge.
#include "platform/db/PagedModel.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

namespace murva::entomology {

// The list of surveys or treatments that may be purged; Enter on a row chooses it.
class TfrmNumeroExpurgo : public QDialog {
    Q_OBJECT
public:
    db::PagedModel *Query1;
    QTableView *DBGrid1;
    // The number chosen with Enter; 0 when the picker closed without one.
    int escolhido() const { return m_escolhido; }

protected:
    TfrmNumeroExpurgo(bool survey, QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void escolhe();
    bool m_survey;
    int m_escolhido = 0;
};

class TFrmNumPesq : public TfrmNumeroExpurgo {
    Q_OBJECT
public:
    explicit TFrmNumPesq(QWidget *parent = nullptr) : TfrmNumeroExpurgo(true, parent) {}
};

class TFrmNumTrat : public TfrmNumeroExpurgo {
    Q_OBJECT
public:
    explicit TFrmNumTrat(QWidget *parent = nullptr) : TfrmNumeroExpurgo(false, parent) {}
};

class TfrmExpurgoBase : public QDialog {
    Q_OBJECT
public:
    QGroupBox *GroupBox1; // insertion
    QGroupBox *GroupBox2; // deletion
    QGroupBox *GroupBox3; // progress and picker
    QList<QCheckBox *> passos; // one per step; the survey's 17th is disabled
    QProgressBar *Gauge1;
    QLabel *Label1;

    // Back to the start: gauge at 0, every step unticked with its caption.
    void TelaLimpar();
    // The picker button: shows the list and takes its choice.
    void escolherClick();
    // The start button: runs the steps until the last or the first "N".
    void executarClick();
    int numeroEscolhido() const { return m_numero; }

protected:
    TfrmExpurgoBase(bool survey, QWidget *parent);
    // The picker button inside the third group; the start button inside it
    // (treatment) or below it (survey).
    void montaBotoes(QPushButton *escolher, QPushButton *executar, bool executarNoGrupo);
    QPushButton *m_escolher = nullptr;
    QPushButton *m_executar = nullptr;

private:
    void escolhido(int numero);
    bool m_survey;
    int m_numero = 0;
    int m_passo = 0;
    bool m_executando = false;
    QString m_executouOk;
};

class TFormExp : public TfrmExpurgoBase {
    Q_OBJECT
public:
    explicit TFormExp(QWidget *parent = nullptr);
    QPushButton *Button1; // "&Pesquisa"
    QPushButton *BitBtn1; // "Ok"
};

class TForm1 : public TfrmExpurgoBase {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    QPushButton *Button2; // "&Tratamento"
    QPushButton *Button1; // "&Ok"
};

class TfrmExpurgo3 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExpurgo3(QWidget *parent = nullptr);
    QGroupBox *GroupBox1;
    QGroupBox *GroupBox2;
    db::PagedModel *Query1;
    QTableView *DBGrid1;
    QPushButton *btOk;

    void btOkClick();

private:
    void abreLista();
};

void abrirFormExp(QWidget *parent = nullptr);
void abrirForm1(QWidget *parent = nullptr);
void abrirExpurgo3(QWidget *parent = nullptr);

} // namespace murva::entomology

inline murva::entomology::TFormExp *FormExp = nullptr;
inline murva::entomology::TForm1 *Form1 = nullptr;
inline murva::entomology::TfrmExpurgo3 *frmExpurgo3 = nullptr;
