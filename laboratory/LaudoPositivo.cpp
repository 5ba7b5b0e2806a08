/*
 * Records, shows and deletes what became of an animal after its sample was examined. A mode button
 * sets m_modo and opens the data area; leaving the sample code then calls localizar(), which fills
 * the labels and loads the occurrences into m_linhas and the grid. btnokClick() passes to
 * inserir() or excluir() according to the mode, and both call localizar() again after a successful
 * write, so that screen and database agree. Finalizar clears everything and returns to the choice
 * of mode. Grid row i stands for m_linhas[i] throughout, and deletion relies on that.
 */
#include "laboratory/LaudoPositivo.h"

#include "laboratory/LabRules.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/system/TypedDate.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "shell/ShellWidgets.h"
#include "platform/ui/DateField.h"
#include "platform/ui/ShowDbError.h"
#include "shell/TextHelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace murva::laboratory {

namespace {
using shell::S;

QPushButton *botao(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QPushButton(S(caption), parent);
    b->setObjectName(S(name));
    return b;
}
QLabel *rotulo(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(S(name));
    return l;
}
} // namespace

TfrmLaudoPositivo::TfrmLaudoPositivo(QWidget *parent) : QDialog(parent)
{
    setObjectName(S("frmLaudoPositivo"));
    setWindowTitle(S("Destino do Animal - Histórico"));
    resize(720, 600);
    auto *layout = new QVBoxLayout(this);

    grbModo = new QGroupBox(this);
    grbModo->setObjectName(S("grbModo"));
    btnatualizar = botao(grbModo, "btnatualizar", "&Atualizar");
    bmpConsulta = botao(grbModo, "bmpConsulta", "&Consulta");
    btnexcluir = botao(grbModo, "btnexcluir", "&Excluir");
    btnsair = botao(grbModo, "btnsair", "&Sair");
    auto *lm = new QHBoxLayout(grbModo);
    for (QPushButton *b : {btnatualizar, bmpConsulta, btnexcluir, btnsair})
        lm->addWidget(b);
    layout->addWidget(grbModo);

    grbDados = new QGroupBox(this);
    grbDados->setObjectName(S("grbDados"));
    txtcodamostra = new QLineEdit(grbDados);
    txtcodamostra->setObjectName(S("txtcodamostra"));
    txtcodamostra->setMaxLength(9);
    ui::makeUpperCase(txtcodamostra);
    txtboletim = new QLineEdit(grbDados);
    txtboletim->setObjectName(S("txtboletim"));
    // Filled by localizar() from the sample and read back by inserir(), so the user cannot type a
    // bulletin that does not match the sample.
    txtboletim->setReadOnly(true);
    // The items are loaded on show, and preencherLista() also uses them to turn type codes into
    // captions.
    txttipoocorrencia = new QComboBox(grbDados);
    txttipoocorrencia->setObjectName(S("txttipoocorrencia"));
    txttipoocorrencia->setMinimumWidth(260);
    txtdataocorrencia = new QLineEdit(grbDados);
    txtdataocorrencia->setObjectName(S("txtdataocorrencia"));
    ui::makeDateField(txtdataocorrencia, S("99/99/9999;_"));
    DBGrid1 = new QTableWidget(0, 3, grbDados);
    DBGrid1->setObjectName(S("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({S("Ocorrência"), S("Data da Ocorrência"), S("Digitação")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(0, 260);
    DBGrid1->setColumnWidth(1, 130);
    auto *gd = new QGridLayout(grbDados);
    gd->addWidget(new QLabel(S("Cód. amostra:"), grbDados), 0, 0);
    gd->addWidget(txtcodamostra, 0, 1);
    gd->addWidget(new QLabel(S("Boletim:"), grbDados), 0, 2);
    gd->addWidget(txtboletim, 0, 3);
    gd->addWidget(new QLabel(S("Tipo de ocorrência:"), grbDados), 1, 0);
    gd->addWidget(txttipoocorrencia, 1, 1);
    gd->addWidget(new QLabel(S("Data ocorrência:"), grbDados), 1, 2);
    gd->addWidget(txtdataocorrencia, 1, 3);
    gd->addWidget(new QLabel(S("Histórico de ocorrências:"), grbDados), 2, 0, 1, 4);
    gd->addWidget(DBGrid1, 3, 0, 1, 4);
    layout->addWidget(grbDados, 1);

    grbAnimal = new QGroupBox(S(" Dados do animal. "), this);
    grbAnimal->setObjectName(S("grbAnimal"));
    lblAnimal = rotulo(grbAnimal, "lblAnimal");
    lblCodLab = rotulo(grbAnimal, "lblCodLab");
    lblObservacao = rotulo(grbAnimal, "lblObservacao");
    lblProprietario = rotulo(grbAnimal, "lblProprietario");
    lblProtocolo = rotulo(grbAnimal, "lblProtocolo");
    lblEndereco = rotulo(grbAnimal, "lblEndereco");
    auto *ga = new QGridLayout(grbAnimal);
    ga->addWidget(lblAnimal, 0, 0);
    ga->addWidget(lblProtocolo, 0, 1);
    ga->addWidget(lblCodLab, 1, 0);
    ga->addWidget(lblProprietario, 1, 1);
    ga->addWidget(lblEndereco, 2, 0, 1, 2);
    ga->addWidget(lblObservacao, 3, 0, 1, 2);
    layout->addWidget(grbAnimal);

    grbConfirma = new QGroupBox(this);
    grbConfirma->setObjectName(S("grbConfirma"));
    btnok = botao(grbConfirma, "btnok", "&Ok");
    btncancelar = botao(grbConfirma, "btncancelar", "&Cancelar");
    btnfinalizar = botao(grbConfirma, "btnfinalizar", "&Finalizar");
    auto *lc = new QHBoxLayout(grbConfirma);
    lc->addStretch();
    for (QPushButton *b : {btnok, btncancelar, btnfinalizar})
        lc->addWidget(b);
    layout->addWidget(grbConfirma);

    // These two hidden fields carry the survey's number and description. showEvent() fills them,
    // and inserir() refuses to save while the number is empty.
    edtNumInquerito = new QLineEdit(this);
    edtNumInquerito->setObjectName(S("edtNumInquerito"));
    edtNumInquerito->hide();
    edtDescInquerito = new QLineEdit(this);
    edtDescInquerito->setObjectName(S("edtDescInquerito"));
    edtDescInquerito->hide();

    stbPrincipal = new shell::PanelStatusBar(this);
    stbPrincipal->setObjectName(S("stbPrincipal"));
    stbPrincipal->addPanel(0);
    stbPrincipal->addPanel(250);
    layout->addWidget(stbPrincipal);

    connect(btnatualizar, &QPushButton::clicked, this, &TfrmLaudoPositivo::btnatualizarClick);
    connect(bmpConsulta, &QPushButton::clicked, this, &TfrmLaudoPositivo::bmpConsultaClick);
    connect(btnexcluir, &QPushButton::clicked, this, &TfrmLaudoPositivo::btnexcluirClick);
    connect(btnsair, &QPushButton::clicked, this, &QDialog::close);
    connect(btncancelar, &QPushButton::clicked, this, &TfrmLaudoPositivo::btncancelarClick);
    connect(btnfinalizar, &QPushButton::clicked, this, &TfrmLaudoPositivo::btnfinalizarClick);
    connect(btnok, &QPushButton::clicked, this, &TfrmLaudoPositivo::btnokClick);
    // The lookup hangs on leaving the field, not on a button, so it runs again each time the field
    // is left with a code in it.
    ui::onExit(txtcodamostra, [this] { txtcodamostraExit(); });

    // Until a mode is chosen only the mode buttons can be used; entrarModo() reverses this and
    // btnfinalizarClick() restores it.
    grbDados->setEnabled(false);
    grbConfirma->setEnabled(false);
    ui::EnterAsTab::install(this);
}

// A new object for each call picks up the current connection and survey number, so a change of
// survey is not missed through a stored copy.
Historico TfrmLaudoPositivo::historico() const { return Historico(shell::shellDb(), shell::ctx::numinca()); }

void TfrmLaudoPositivo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    stbPrincipal->setPanelText(0, S("Inquérito Canino Nº") + gNumIdtoInqrCani + S(": ") + gDesInqrCani + S("  ")
                                      + gDescinca);
    stbPrincipal->setPanelText(1, gDsidedis);
    edtNumInquerito->setText(gNumIdtoInqrCani);
    edtDescInquerito->setText(gDesInqrCani);
    // Holds the code a caller may have put into the field before showing the dialog; it decides at
    // the end whether the field gets the focus.
    const QString codigo = txtcodamostra->text();
    try {
        // The server's time is read again on each show and kept for the whole showing. If this
        // read fails, the types are not loaded either, as both share one try.
        m_dataServidor = db::serverNow(shell::shellDb());
        Historico::preencherTipos(txttipoocorrencia, Historico::tipos(shell::shellDb()));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // A caller that handed a sample over: it is looked up as the field is left.
    if (!codigo.trimmed().isEmpty())
        txtcodamostra->setFocus();
}

QDateTime TfrmLaudoPositivo::dataServidor()
{
    // A caller may start a mode before the screen was first shown: the
    // server's date is read then.
    if (!m_dataServidor.isValid()) {
        try {
            m_dataServidor = db::serverNow(shell::shellDb());
        } catch (const db::DbError &e) {
            ui::showDbError(e, this);
        }
    }
    // After a failed read this is still an invalid date, and the next call tries again.
    return m_dataServidor;
}

void TfrmLaudoPositivo::presetData() { txtdataocorrencia->setText(sys::formatDate(dataServidor().date())); }

// The groups have to be enabled before the focus is set, because Qt ignores setFocus on a disabled
// widget. The mode buttons are locked so that the mode cannot change halfway through an entry.
void TfrmLaudoPositivo::entrarModo()
{
    grbModo->setEnabled(false);
    grbDados->setEnabled(true);
    grbConfirma->setEnabled(true);
    txtcodamostra->setFocus();
}

void TfrmLaudoPositivo::btnatualizarClick()
{
    // 'a' makes Ok insert an occurrence and 'e' makes it delete one; btnokClick() and localizar()
    // read this value.
    m_modo = QLatin1Char('a');
    entrarModo();
    btnok->setEnabled(true);
    btnok->setText(S("&Atualizar"));
    presetData();
}

void TfrmLaudoPositivo::bmpConsultaClick()
{
    // Consulting is the update mode with Ok disabled. localizar() tells the two apart by that
    // button, so it has to be disabled after the call, which enables it, and the preset date has
    // to be cleared after it as well.
    btnatualizarClick();
    txtdataocorrencia->clear();
    btnok->setEnabled(false);
}

void TfrmLaudoPositivo::btnexcluirClick()
{
    // No date is preset here: localizar() shows the one recorded for the sample.
    m_modo = QLatin1Char('e');
    entrarModo();
    btnok->setEnabled(true);
    btnok->setText(S("&Excluir"));
}

void TfrmLaudoPositivo::limpar()
{
    // The flag, the list and the grid are reset together. If m_linhas kept old rows, inserir() and
    // excluir() could act on occurrences of the previous sample.
    m_listaAberta = false;
    m_linhas.clear();
    DBGrid1->setRowCount(0);
    txtcodamostra->clear();
    txtboletim->clear();
    txttipoocorrencia->setCurrentIndex(-1);
    txtdataocorrencia->clear();
    for (QLabel *l : {lblAnimal, lblCodLab, lblObservacao, lblProprietario, lblProtocolo, lblEndereco})
        l->clear();
}

void TfrmLaudoPositivo::btncancelarClick()
{
    // Just the entry is dropped. The mode and the enabled groups stay, so the next sample code can
    // be typed at once.
    limpar();
    btnok->setEnabled(true);
}

void TfrmLaudoPositivo::btnfinalizarClick()
{
    limpar();
    btnok->setText(S("&OK"));
    grbModo->setEnabled(true);
    grbDados->setEnabled(false);
    grbConfirma->setEnabled(false);
}

void TfrmLaudoPositivo::txtcodamostraExit()
{
    // An empty field is left without a message, so the user can go on to Cancelar or Finalizar.
    const QString codigo = txtcodamostra->text().trimmed();
    if (codigo.isEmpty())
        return;
    localizar();
}

// Looks the typed code up and fills the screen from what is found. It serves the exit of the code
// field as well as the refresh after an insert or a deletion, so it has to be able to run
// repeatedly for the same sample.
void TfrmLaudoPositivo::localizar()
{
    const QString codigo = txtcodamostra->text().trimmed();
    try {
        const Historico h = historico();
        const std::optional<AmostraHistorico> a = h.amostra(codigo);
        // An unknown code is reported, the entry cleared and the focus put back, with the mode
        // unchanged.
        if (!a) {
            ui::dialogs().information(S("Amostra não Cadastrada"), {}, this);
            limpar();
            txtcodamostra->setFocus();
            return;
        }
        QString animal = S("Animal: ") + a->nomecao;
        // Any sex code other than "F" or "M" adds nothing to the name.
        if (a->caoSexo == S("F"))
            animal += S(" (Fêmea)");
        else if (a->caoSexo == S("M"))
            animal += S(" (Macho)");
        lblAnimal->setText(animal);
        lblCodLab->setText(S("Cód. laboratório: ") + a->codlab);
        lblObservacao->setText(S("Observação: ") + a->outmotivrec);
        lblProprietario->setText(S("Proprietáio :") + a->nompropri);
        lblProtocolo->setText(S("Protocolo: ") + a->numproto.toString());
        QString endereco = S("Endereço: ") + a->tipolograd + QLatin1Char(' ') + a->desclograd + S(", ")
                           + a->numendprop.toString();
        if (!a->aptocomprop.isEmpty())
            endereco += S(", ") + a->aptocomprop;
        lblEndereco->setText(endereco);
        // The typed code is replaced by the one held in the record, which inserir() and excluir()
        // then read from the field.
        txtcodamostra->setText(a->codamostra);
        txtboletim->setText(QString::number(a->numboletim));
        // Type and date first show what is recorded for the sample, or today's server date if no
        // result date is recorded. This is what the consult and delete modes leave on screen.
        Historico::selecionarTipo(txttipoocorrencia, a->tpocorlaudo);
        if (a->dtresultlaudo.isValid())
            txtdataocorrencia->setText(sys::formatDate(a->dtresultlaudo.date()));
        else
            presetData();
        // The list is stored before the flag is set and the grid filled, so m_listaAberta becomes
        // true only after a successful read.
        m_linhas = h.ocorrencias(codigo);
        m_listaAberta = true;
        preencherLista();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // For a real update, with Ok enabled, the recorded type and date are replaced by no type and
    // the server's date. The user has to choose a type anew and does not save the previous
    // occurrence again by accident.
    if (m_modo == QLatin1Char('a') && btnok->isEnabled()) {
        txttipoocorrencia->setCurrentIndex(-1);
        presetData();
    }
}

// Writes the rows in the order of m_linhas. excluir() uses the grid's row number as an index into
// that list, so sorting the grid alone would delete the wrong occurrence.
void TfrmLaudoPositivo::preencherLista()
{
    DBGrid1->setRowCount(int(m_linhas.size()));
    for (int i = 0; i < m_linhas.size(); ++i) {
        const Ocorrencia &o = m_linhas.at(i);
        bool ok = false;
        const int codigo = o.tpocorlaudo.toInt(&ok);
        // The stored type is text. One that is not a number, or is not among the box's items,
        // gives -1 and an empty cell, and the row is still listed.
        const int item = ok ? txttipoocorrencia->findData(codigo) : -1;
        DBGrid1->setItem(i, 0, new QTableWidgetItem(item >= 0 ? txttipoocorrencia->itemText(item) : QString()));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(sys::formatDate(o.data)));
        DBGrid1->setItem(i, 2, new QTableWidgetItem(sys::formatDateTime(o.digitacao)));
    }
    // The last row, which is the latest occurrence, becomes current, so it is the one deleted
    // unless the user picks another.
    if (!m_linhas.isEmpty())
        DBGrid1->setCurrentCell(int(m_linhas.size()) - 1, 0);
}

void TfrmLaudoPositivo::btnokClick()
{
    if (m_modo == QLatin1Char('a'))
        inserir();
    else if (m_modo == QLatin1Char('e'))
        excluir();
}

void TfrmLaudoPositivo::inserir()
{
    const QString codigo = txtcodamostra->text().trimmed();
    // The district is derived from the sample's code and serves both the refusal rule and the
    // district that is saved.
    const int distritoAmostra = LabRules::sampleDistrict(codigo);
    // The last occurrence by date, then number.
    const QString ultimo = m_listaAberta && !m_linhas.isEmpty() ? m_linhas.last().tpocorlaudo : QString();
    // Whether this user may add an occurrence after the last one is decided before any field is
    // checked. The last type is empty when no list is open or the sample has no occurrences yet.
    if (const auto r = Historico::recusaInsercaoDestino(ultimo, gCodDistrito, gCdatisan, distritoAmostra, gNridedis)) {
        ui::dialogs().information(r->texto, {}, this);
        return;
    }
    // Shows the reason and puts the focus on the field to correct. It returns nothing, so "return
    // recusa(...)" reports and leaves inserir() in one statement.
    const auto recusa = [this](const char *texto, QWidget *foco) {
        ui::dialogs().information(S(texto), {}, this);
        foco->setFocus();
    };
    // The focus goes to the sample code because the field with the survey number is hidden.
    if (edtNumInquerito->text().trimmed().isEmpty())
        return recusa("Número do Inquérito Canino Inválido", txtcodamostra);
    if (codigo.isEmpty())
        return recusa("Código da Amostra Inválido", txtcodamostra);
    const std::optional<int> tipo = Historico::tipoEscolhido(txttipoocorrencia);
    if (!tipo)
        return recusa("Tipo de Ocorrência Inválida", txttipoocorrencia);
    // Tells three cases apart: nothing typed gets the screen's own message, a text such as
    // 31/02/2024 gets the conversion error, and a real day goes on to be saved.
    const sys::TypedDate digitada = sys::readTypedDate(txtdataocorrencia->text());
    if (digitada.isEmpty())
        return recusa("Data Inválida para a Ocorrência", txtdataocorrencia);
    // A date typed that names no day stops the insert with the conversion
    // error, before anything is written.
    if (digitada.isInvalid()) {
        ui::dialogs().error(sys::notADateMessage(txtdataocorrencia->text()), {}, this);
        return;
    }
    const QDate data = digitada.date;

    Historico::Destino d;
    d.codamostra = codigo;
    // Comes from the read-only field; if that holds no whole number, 0 is saved.
    d.numboletim = int(sys::readWholeNumber(txtboletim->text()).value_or(0));
    d.numdistrito = Historico::distritoDestino(gCodDistrito, distritoAmostra);
    d.tipo = QString::number(*tipo);
    d.data = data;
    d.cddiglaudo = shell::ctx::cdauxsan();
    // This is the time kept since the dialog was shown, not the moment of saving, so entries made
    // during one showing carry the same one.
    d.dtdiglaudo = dataServidor();
    d.numdistritoDig = shell::ctx::codDistrito();
    try {
        historico().inserirDestino(d);
    } catch (const db::DbError &e) {
        // A failed insert leaves the typed values on screen, so the user can try again.
        ui::showDbError(e, this, S("Erro na Execução do Comando SQL (HISTÓRICO)"), ui::Kind::Warning);
        return;
    }
    ui::dialogs().information(S("Laudo atualizado com sucesso"), {}, this);
    // Reading again brings the new occurrence into the list, where it becomes the last one that
    // the next insert is checked against. It also clears the type for the next entry.
    localizar();
    txtcodamostra->setFocus();
}

void TfrmLaudoPositivo::excluir()
{
    const QString codigo = txtcodamostra->text().trimmed();
    // The right to delete is checked first, from the user's data and the district in the sample's
    // code, before the selected row matters.
    if (const auto r = Historico::recusaExclusaoDestino(gCdatisan, gCodDistrito, LabRules::sampleDistrict(codigo))) {
        ui::dialogs().information(r->texto, {}, this);
        return;
    }
    const int linha = DBGrid1->currentRow();
    // Without a loaded list or a selected row nothing happens and no message appears. The upper
    // bound protects the access to m_linhas below.
    if (!m_listaAberta || m_linhas.isEmpty() || linha < 0 || linha >= m_linhas.size())
        return;
    // The default answer is No, so pressing Enter without reading does not delete.
    if (ui::dialogs().confirm(S("O registro será excluído definitivamente!\rDeseja continuar?"), ui::Yes | ui::No,
                              ui::No, {}, this)
        != ui::Yes)
        return;
    try {
        historico().excluir(m_linhas.at(linha));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    ui::dialogs().information(S("Registro excluído com sucesso!"), {}, this);
    // Until this refresh m_linhas still holds the deleted occurrence.
    localizar();
}

} // namespace murva::laboratory
