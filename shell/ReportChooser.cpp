/*
 * Asks for a district and a period, stores them in the report globals and opens the report that
 * the tag stands for. The form lives on the stack of abrirSelRelPrincipal, which sets the tag,
 * caption and opener before the modal run because the click handler reads them. That handler
 * checks the period, turns the tag into a screen name and passes a request to the caller's opener
 * or, without one, to the screen catalogue. The form is hidden while the report runs and is closed
 * as accepted afterwards.
 */
#include "shell/ReportChooser.h"

#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/Screens.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace murva::shell {

TfrmSelRelPrincipal::TfrmSelRelPrincipal(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelRelPrincipal"));
    setWindowTitle(QStringLiteral("Seleção de Relatório"));
    // With CustomizeWindowHint only the hints listed here apply, so the title bar gets no close
    // button; the user leaves by Sair or Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    grpSelecao = new QGroupBox(QStringLiteral(" Seleção "), this);
    grpSelecao->setObjectName(QStringLiteral("grpSelecao"));

    cbbDistrito = new QComboBox(grpSelecao);
    cbbDistrito->setObjectName(QStringLiteral("cbbDistrito"));
    // The user may type a district that is not in the list. NoInsert keeps typed text out of the
    // list, but currentText() still returns it, so readers must cope with any text.
    cbbDistrito->setEditable(true);
    cbbDistrito->setInsertPolicy(QComboBox::NoInsert);
    cbbDistrito->addItems({QStringLiteral("Todos"), QStringLiteral("1000 - D.S.Quinelo"),
                           QStringLiteral("2000 - D.S.Valdorel"), QStringLiteral("3000 - D.S.Leste"),
                           QStringLiteral("4000 - D.S.Nordeste"), QStringLiteral("5000 - D.S.Noroeste"),
                           QStringLiteral("6000 - D.S.Norte"), QStringLiteral("7000 - D.S.Oeste"),
                           QStringLiteral("8000 - D.S.Lirandel"), QStringLiteral("9000 - D.S.Campo Duriel"),
                           QStringLiteral("0000 - CCZ")});
    cbbDistrito->setCurrentIndex(0);
    cbbDistrito->setEditText(QStringLiteral("Todos"));

    auto picker = [this](const char *name) {
        auto *d = new QDateEdit(grpSelecao);
        d->setObjectName(QLatin1String(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return d;
    };
    dtpInicio = picker("dtpInicio");
    dtpFim = picker("dtpFim");

    // Both pickers are bounded by the current survey and start at its ends.
    const QDate inicio = sys::parseDate(gDtinicioinca);
    const QDate fim = sys::parseDate(gDtfiminca);
    for (QDateEdit *d : {dtpInicio, dtpFim}) {
        if (inicio.isValid())
            d->setMinimumDate(inicio);
        if (fim.isValid())
            d->setMaximumDate(fim);
    }
    // The limits are set before the dates because QDateEdit forces a date into its range. A survey
    // date that does not parse leaves its side without a limit and starts that picker at today,
    // moved to the other limit if today lies beyond it.
    dtpInicio->setDate(inicio.isValid() ? inicio : QDate::currentDate());
    dtpFim->setDate(fim.isValid() ? fim : QDate::currentDate());

    lblDistrito = new QLabel(QStringLiteral("Distrito:  "), grpSelecao);
    lblDistrito->setObjectName(QStringLiteral("lblDistrito"));
    lblInicio = new QLabel(QStringLiteral("Data inicial:"), grpSelecao);
    lblInicio->setObjectName(QStringLiteral("lblInicio"));
    lblFim = new QLabel(QStringLiteral("Data final:"), grpSelecao);
    lblFim->setObjectName(QStringLiteral("lblFim"));
    auto *form = new QFormLayout(grpSelecao);
    form->addRow(lblDistrito, cbbDistrito);
    form->addRow(lblInicio, dtpInicio);
    form->addRow(lblFim, dtpFim);

    bitVisualizar = new QPushButton(QStringLiteral("&Visualizar Impressão..."), this);
    bitVisualizar->setObjectName(QStringLiteral("bitVisualizar"));
    bitSair = new QPushButton(QStringLiteral("&Sair"), this);
    bitSair->setObjectName(QStringLiteral("bitSair"));
    connect(bitVisualizar, &QPushButton::clicked, this, &TfrmSelRelPrincipal::bitVisualizarClick);
    connect(bitSair, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bitVisualizar);
    buttons->addWidget(bitSair);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpSelecao);
    layout->addLayout(buttons);
}

// The names are keys of the screen catalogue, so they must match those the screens are registered
// under.
QString TfrmSelRelPrincipal::reportForTag(int tag)
{
    switch (tag) {
    case 100: return QStringLiteral("TfrmRelAmostrasDevolvidas");
    case 1: return QStringLiteral("TfrmRelPendenciaCanina");
    case 7: return QStringLiteral("TfrmRelacaoAnimalEutanasiado");
    case 320: return QStringLiteral("TfrmUsuarioRelGeral");
    default: return {};
    }
}

QString distritoRelatorio(const QString &comboText)
{
    const QString text = comboText.trimmed();
    if (text == QLatin1String("Todos"))
        return text;
    return text.left(4).trimmed();
}

void TfrmSelRelPrincipal::bitVisualizarClick()
{
    const QDate inicio = dtpInicio->date();
    const QDate fim = dtpFim->date();
    // Both dates are stored before they are compared, so a refused period stays in these globals
    // until the next click. The district is stored only once the period has passed.
    gDataInicialRel = sys::formatDate(inicio);
    gDataFinalRel = sys::formatDate(fim);
    // Equal dates pass, which allows a period of a single day.
    if (inicio > fim) {
        ui::dialogs().information(QStringLiteral("A data de inicial não pode ser maior que a final."), {}, this);
        return;
    }
    gDistritoRel = distritoRelatorio(cbbDistrito->currentText());

    ScreenRequest request;
    request.screen = reportForTag(m_tag);
    // The tag must be a known one even when the caller supplies its own opener; that opener only
    // spares the catalogue check. The message names the calling command, or the window title if no
    // caption was set.
    if (request.screen.isEmpty() || (!abrirRelatorio && !hasScreen(request.screen))) {
        // The chooser stays open, and says why nothing opened.
        avisarTelaIndisponivel(m_caption.isEmpty() ? windowTitle() : m_caption, this);
        return;
    }
    request.formNumber = m_tag;
    request.preview = true;
    request.parent = this; // the report may read cbbDistrito while it runs
    // The district goes out as the combo's full text, whereas gDistritoRel holds only the code; a
    // receiver has to cut the text itself.
    request.values = {{QStringLiteral("tag"), m_tag}, {QStringLiteral("distrito"), cbbDistrito->currentText()}};

    // Hiding keeps the form and its combo alive for the report. done() must come after the opener
    // returns, since the form is destroyed soon after the modal run ends.
    hide();
    if (abrirRelatorio)
        abrirRelatorio(request);
    else
        openScreen(request);
    done(QDialog::Accepted);
}

void abrirSelRelPrincipal(int tag, bool periodoHabilitado, QWidget *parent, ScreenOpener abrirRelatorio,
                          const QString &caption)
{
    TfrmSelRelPrincipal form(parent);
    form.setTag(tag);
    form.setCaption(caption);
    form.abrirRelatorio = std::move(abrirRelatorio);
    // Disabled pickers keep their dates, so a click still checks them and stores them in the
    // globals.
    form.dtpInicio->setEnabled(periodoHabilitado);
    form.dtpFim->setEnabled(periodoHabilitado);
    // The global pointer is valid only during the modal run; it is cleared before the form on the
    // stack is destroyed.
    frmSelRelPrincipal = &form;
    ui::execModal(form);
    frmSelRelPrincipal = nullptr;
}

} // namespace murva::shell
