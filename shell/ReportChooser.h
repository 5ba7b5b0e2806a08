#pragma once
// The report chooser: a period inside the current canine survey and a
// district, for the reports chosen by the form's tag.
// - It writes them into gDataInicialRel, gDataFinalRel and gDistritoRel.
// - It opens the report's preview through the screen catalogue.
// - The reports may read its district combo, so it stays alive (hidden)
//   until the preview closes.
#include "shell/Screens.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;

namespace murva::shell {

class TfrmSelRelPrincipal : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelRelPrincipal(QWidget *parent = nullptr);

    QGroupBox *grpSelecao;
    QLabel *lblDistrito;
    QComboBox *cbbDistrito;
    QLabel *lblInicio;
    QDateEdit *dtpInicio;
    QLabel *lblFim;
    QDateEdit *dtpFim;
    QPushButton *bitVisualizar;
    QPushButton *bitSair;

    // Selects the report (100, 1, 7, 320).
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // The caption of the command that opened the chooser, for its messages.
    void setCaption(const QString &caption) { m_caption = caption; }

    // The report screen a tag opens; empty for a tag the chooser does not know.
    static QString reportForTag(int tag);

    // Where the report opens: the caller's own target when it supplies one,
    // else the screen catalogue (by the report's class name).
    ScreenOpener abrirRelatorio;

    void bitVisualizarClick();

private:
    int m_tag = 0;
    QString m_caption;
};

// The district code a chooser's district text stands for: "Todos", or the
// first four characters of the trimmed text, trimmed.
QString distritoRelatorio(const QString &comboText);

// Creates the chooser with its tag, disables its date pickers when the
// caller asks (the user register's print action), and shows it modally.
void abrirSelRelPrincipal(int tag, bool periodoHabilitado = true, QWidget *parent = nullptr,
                          ScreenOpener abrirRelatorio = {}, const QString &caption = {});

} // namespace murva::shell

inline murva::shell::TfrmSelRelPrincipal *frmSelRelPrincipal = nullptr;
