/*
 * Runs the dialog that adds, changes, consults and deletes a canine-survey daily sheet and leads
 * on to its samples. The top buttons set one mode letter through Modo, and that letter decides
 * what leaving the number field does and what Ok carries out. Outside the add mode, leaving the
 * number loads the stored row into the fields and into m_carregado, the copy that the exit checks
 * of delivery date and situation compare against. Ok gathers the fields, validates them and passes
 * them to the BoletimDiario rules. The sample screen is told its sheet through globals, which have
 * to be set before it opens.
 */
#include "canine/Boletim.h"
#include "canine/AtividadeCampo.h"

#include "canine/Grade.h"
#include "canine/ResumoBoletim.h"
#include "canine/Sequencias.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/system/TypedDate.h"
#include "platform/ui/ConversionError.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/Context.h"
#include "shell/LookupEdit.h"
#include "shell/SemanaEpidemiologica.h"
#include "shell/Screens.h"
#include "shell/ShellHooks.h"
#include "shell/ShellWidgets.h"
#include "platform/ui/DateField.h"
#include "platform/ui/ShowDbError.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace murva::canine {

namespace {


QLineEdit *edit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// The mask takes two digits each for day, month and year, which is why CarregarBoletim writes
// stored dates as dd/MM/yy.
QLineEdit *editData(QWidget *parent, const char *name)
{
    auto *e = edit(parent, name);
    ui::makeDateField(e, QStringLiteral("99/99/99;_"));
    e->setMaximumWidth(90);
    return e;
}

} // namespace

// An invalid connection falls back to the shell's own, so the members below can rely on m_db. The
// object names given here are more than labels: focar and the lookups find their fields by them.
TfrmBoletim::TfrmBoletim(const QSqlDatabase &db, QWidget *parent)
    : QDialog(parent), m_db(db.isValid() ? db : shell::shellDb())
{
    setObjectName(QStringLiteral("frmBoletim"));
    setWindowTitle(QStringLiteral("029 - Inquérito Canino - Boletim Diário"));
    setProperty("Tag", 29);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    btnIncluir = novoBotao(GroupBox1, "btnIncluir", QStringLiteral("&Incluir"));
    btnAlterar = novoBotao(GroupBox1, "btnAlterar", QStringLiteral("&Alterar"));
    btnConsultar = novoBotao(GroupBox1, "btnConsultar", QStringLiteral("&Consultar"));
    btnExcluir = novoBotao(GroupBox1, "btnExcluir", QStringLiteral("&Excluir"));
    SpeedButton1 = novoBotao(GroupBox1, "SpeedButton1", QStringLiteral("&Protocolo"));
    btnSair = novoBotao(GroupBox1, "btnSair", QStringLiteral("&Sair"));
    btnResumo = novoBotao(GroupBox1, "btnResumo", QStringLiteral("Resumo"));
    btnResumo->setVisible(false);
    auto *l1 = new QHBoxLayout(GroupBox1);
    for (QPushButton *b : {btnIncluir, btnAlterar, btnConsultar, btnExcluir, SpeedButton1, btnSair})
        l1->addWidget(b);

    GroupBox3 = new QGroupBox(this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    txtBoletim = edit(GroupBox3, "txtBoletim");
    txtBoletim->setMaximumWidth(90);
    txtArea = edit(GroupBox3, "txtArea");
    txtArea->setMaximumWidth(90);
    txtdescarea = new shell::TDBLookUpEdit(GroupBox3);
    txtdescarea->setObjectName(QStringLiteral("txtdescarea"));
    txtsitboletimc = new QComboBox(GroupBox3);
    txtsitboletimc->setObjectName(QStringLiteral("txtsitboletimc"));
    // The position of an item is the stored situation: loading sets the index from sitboletim and
    // dados() reads the index back. Reordering these items would change the meaning of saved
    // sheets.
    txtsitboletimc->addItems({QStringLiteral("0 - Trabalhado"), QStringLiteral("1 - Não Trabalhado")});
    txtDtColeta = editData(GroupBox3, "txtDtColeta");
    txtdtentrega = editData(GroupBox3, "txtdtentrega");
    // Pointers to the members let one loop build the three pairs of agent code and agent name.
    QLineEdit **codigos[] = {&txtAgSanit1, &txtAgSanit2, &txtAgSanit3};
    shell::TDBLookUpEdit **nomes[] = {&txtdescagsanit1, &txtdescagsanit2, &txtdescagsanit3};
    // The number in the object name is i + 1, so i = 0 makes txtAgSanit1 and txtdescagsanit1.
    // CarregarBoletim finds the code field again by that name.
    for (int i = 0; i < 3; ++i) {
        *codigos[i] = edit(GroupBox3, QStringLiteral("txtAgSanit%1").arg(i + 1).toLatin1().constData());
        (*codigos[i])->setMaximumWidth(90);
        *nomes[i] = new shell::TDBLookUpEdit(GroupBox3);
        (*nomes[i])->setObjectName(QStringLiteral("txtdescagsanit%1").arg(i + 1));
    }
    txtSemEpi = edit(GroupBox3, "txtSemEpi");
    // The week is not typed: ColetaSaida works it out from the collection date, or it comes with a
    // loaded sheet.
    txtSemEpi->setEnabled(false);
    txtcategoriac = new QComboBox(GroupBox3);
    txtcategoriac->setObjectName(QStringLiteral("txtcategoriac"));
    lblCodCategoria = new QLabel(GroupBox3);
    lblCodCategoria->setObjectName(QStringLiteral("lblCodCategoria"));
    edtCodCategoria = edit(GroupBox3, "edtCodCategoria");
    ui::makeUpperCase(edtCodCategoria);
    edtCodCategoria->setMaximumWidth(90);
    txtSup = edit(GroupBox3, "txtSup");
    txtSup->setMaximumWidth(90);
    txtsupdesc = new shell::TDBLookUpEdit(GroupBox3);
    txtsupdesc->setObjectName(QStringLiteral("txtsupdesc"));
    txtmatcoletac = new QComboBox(GroupBox3);
    txtmatcoletac->setObjectName(QStringLiteral("txtmatcoletac"));
    // These items stand when showEvent finds no sample types in the database. In either list the
    // position of the item is what gets saved.
    txtmatcoletac->addItems({QStringLiteral("0 - Papel filtro"), QStringLiteral("1 - Soro"),
                             QStringLiteral("2 - Sangue Total (DPP)"), QStringLiteral("3 -Sangue Total Venoso (DPP)"),
                             QStringLiteral("4 - Plasma (DPP)")});

    auto *g = new QGridLayout(GroupBox3);
    int r = 0;
    // Each call fills one grid row and advances r, which is captured by reference. The optional
    // second widget takes the stretching third column.
    auto linha = [&](const QString &rotulo, QWidget *a, QWidget *b = nullptr) {
        g->addWidget(new QLabel(rotulo, GroupBox3), r, 0);
        g->addWidget(a, r, 1);
        if (b)
            g->addWidget(b, r, 2);
        ++r;
    };
    linha(QStringLiteral("Boletim:"), txtBoletim);
    linha(QStringLiteral("Área de Abrangência:"), txtArea, txtdescarea);
    linha(QStringLiteral("Situação:"), txtsitboletimc);
    linha(QStringLiteral("Data da Coleta:"), txtDtColeta);
    linha(QStringLiteral("Previsão de Entrega DEDER:"), txtdtentrega);
    linha(QStringLiteral("Agente Sanitário 1:"), txtAgSanit1, txtdescagsanit1);
    linha(QStringLiteral("Agente Sanitário 2:"), txtAgSanit2, txtdescagsanit2);
    linha(QStringLiteral("Agente Sanitário 3:"), txtAgSanit3, txtdescagsanit3);
    linha(QStringLiteral("Semana Epidemiológica:"), txtSemEpi);
    linha(QStringLiteral("Categoria:"), txtcategoriac);
    // This row is placed by hand because its label must stay reachable as a member: CategoriaMudou
    // changes its text and hides it along with the field.
    g->addWidget(lblCodCategoria, r, 0);
    g->addWidget(edtCodCategoria, r++, 1);
    linha(QStringLiteral("Supervisor:"), txtSup, txtsupdesc);
    linha(QStringLiteral("Material da Coleta:"), txtmatcoletac);
    g->setColumnStretch(2, 1);

    GroupBox4 = new QGroupBox(this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    btnOk = novoBotao(GroupBox4, "btnOk", QStringLiteral("&Ok"));
    btnCancelar = novoBotao(GroupBox4, "btnCancelar", QStringLiteral("Ca&ncelar"));
    btnFinalizar = novoBotao(GroupBox4, "btnFinalizar", QStringLiteral("&Finalizar"));
    btnamostra = novoBotao(GroupBox4, "btnamostra", QStringLiteral("&Amostras"));
    auto *l4 = new QHBoxLayout(GroupBox4);
    for (QPushButton *b : {btnOk, btnCancelar, btnFinalizar, btnamostra})
        l4->addWidget(b);

    StatusBar1 = new shell::PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->addPanel(400);
    StatusBar1->addPanel(0);
    StatusBar1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); // one line, whatever room is left

    auto *v = new QVBoxLayout(this);
    v->addWidget(GroupBox1);
    v->addWidget(GroupBox3);
    v->addWidget(GroupBox4);
    v->addWidget(StatusBar1);
    resize(640, 560);

    // Nothing can be typed until a top button chooses a mode; Modo then swaps which groups are
    // enabled.
    GroupBox3->setEnabled(false);
    GroupBox4->setEnabled(false);
    btnamostra->setEnabled(false);
    lblCodCategoria->setVisible(false);
    edtCodCategoria->setVisible(false);
    // A QComboBox selects its first item when it is filled, so the choice is taken away here.
    // Otherwise an untouched list would pass for a real answer of 0.
    txtsitboletimc->setCurrentIndex(-1);
    txtcategoriac->setCurrentIndex(-1);
    txtmatcoletac->setCurrentIndex(-1);

    // The lookups are wired after the code fields are named, because ligarLookup stores the
    // field's object name.
    ligarLookup(txtdescarea, txtArea, true);
    ligarLookup(txtdescagsanit1, txtAgSanit1, false);
    ligarLookup(txtdescagsanit2, txtAgSanit2, false);
    ligarLookup(txtdescagsanit3, txtAgSanit3, false);
    ligarLookup(txtsupdesc, txtSup, false);

    connect(btnIncluir, &QPushButton::clicked, this, [this] { Modo(QLatin1Char('i')); });
    connect(btnAlterar, &QPushButton::clicked, this, [this] { Modo(QLatin1Char('a')); });
    connect(btnConsultar, &QPushButton::clicked, this, [this] { Modo(QLatin1Char('c')); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { Modo(QLatin1Char('e')); });
    // When the abrirProtocolo hook is set it takes the place of the shell's screen request.
    connect(SpeedButton1, &QPushButton::clicked, this, [this] {
        if (abrirProtocolo)
            return abrirProtocolo();
        shell::ScreenRequest r;
        r.screen = QStringLiteral("TfrmDistritoProtocolo");
        r.caption = SpeedButton1->text();
        r.formNumber = 31;
        r.parent = this;
        shell::openScreenOrSay(r);
    });
    connect(btnSair, &QPushButton::clicked, this, &TfrmBoletim::Sair);
    connect(btnOk, &QPushButton::clicked, this, &TfrmBoletim::Ok);
    // Setting an index from code does not emit activated, so the category's code field has to be
    // brought up to date by a direct call after the lists are reset.
    connect(btnCancelar, &QPushButton::clicked, this, [this] {
        LimparCampos();
        CategoriaMudou();
    });
    connect(btnFinalizar, &QPushButton::clicked, this, &TfrmBoletim::Finalizar);
    connect(btnamostra, &QPushButton::clicked, this, &TfrmBoletim::Amostras);
    connect(btnResumo, &QPushButton::clicked, this, &TfrmBoletim::Resumo);
    // The activated signal comes from the user's choice alone, so loading a stored sheet does not
    // run these handlers.
    connect(txtcategoriac, &QComboBox::activated, this, [this] { CategoriaMudou(); });
    // Situation 0 accepts a delivery date. Situation 1 disables the field and empties it, so no
    // earlier date is saved with the sheet.
    connect(txtsitboletimc, &QComboBox::activated, this, [this](int i) {
        txtdtentrega->setEnabled(i == 0);
        if (i == 1)
            txtdtentrega->clear();
    });
    // The global receives the item's leading number: "2 - Sangue Total (DPP)" is cut to "2 " and
    // trimmed to "2".
    connect(txtmatcoletac, &QComboBox::activated, this,
            [this] { gTipomat = txtmatcoletac->currentText().left(2).trimmed(); });

    // These controls share the event filter that turns Enter into a move to the next field.
    for (QWidget *w : {static_cast<QWidget *>(txtBoletim), static_cast<QWidget *>(txtArea), static_cast<QWidget *>(txtDtColeta),
                       static_cast<QWidget *>(txtdtentrega), static_cast<QWidget *>(txtAgSanit1),
                       static_cast<QWidget *>(txtAgSanit2), static_cast<QWidget *>(txtAgSanit3),
                       static_cast<QWidget *>(txtSup), static_cast<QWidget *>(edtCodCategoria),
                       static_cast<QWidget *>(txtsitboletimc), static_cast<QWidget *>(txtcategoriac),
                       static_cast<QWidget *>(txtmatcoletac)})
        w->installEventFilter(this);
    // Checked when left for another control: a message box, another window
    // or the situation list's drop-down taking the focus is not leaving.
    ui::onExit(txtBoletim, [this] { CarregarBoletim(); });
    ui::onExit(txtDtColeta, [this] { ColetaSaida(); });
    ui::onExit(txtdtentrega, [this] { EntregaSaida(); });
    ui::onExit(txtsitboletimc, [this] { SituacaoSaida(); });
    // The check's result is ignored here, since it shows its own message and moves the focus back.
    // Ok calls the same check and does stop on false.
    ui::onExit(edtCodCategoria, [this] {
        if ((m_modo == QLatin1Char('i') || m_modo == QLatin1Char('a')) && edtCodCategoria->isVisible())
            CodigoCategoriaSaida();
    });
}

TfrmBoletim::~TfrmBoletim() = default;

// Ties a name lookup to its code field in both directions: the lookup searches by name, and
// leaving the code field searches by code. The area flag chooses between the coverage areas and
// the staff table.
void TfrmBoletim::ligarLookup(shell::TDBLookUpEdit *lookup, QLineEdit *codigo, bool area)
{
    lookup->setDataBaseName(m_db.connectionName());
    if (area) {
        lookup->setTableName(QStringLiteral("qe701030"));
        lookup->setLookUpField(QStringLiteral("dsideaab"));
        lookup->setListFields({QStringLiteral("dsideaab"), QStringLiteral("nrideaab")});
        lookup->setReturnField(QStringLiteral("nrideaab"));
        lookup->setSortField(QStringLiteral("dsideaab"));
    } else {
        lookup->setTableName(QStringLiteral("qe701006"));
        lookup->setLookUpField(QStringLiteral("nmauxsan"));
        lookup->setListFields({QStringLiteral("nmauxsan"), QStringLiteral("cdauxsan")});
        lookup->setReturnField(QStringLiteral("cdauxsan"));
        lookup->setSortField(QStringLiteral("nmauxsan"));
    }
    // The link is the object name, not a pointer, so renaming a code field without its lookup
    // breaks the search by code.
    lookup->EditName = codigo->objectName();
    lookup->FilterOption = area ? shell::TDBLookUpEdit::foBetween : shell::TDBLookUpEdit::foBeginWith;
    // The handler captures only the area flag and reads the district when a query is made, so a
    // district changed after construction is respected.
    lookup->OnSendQuery = [area](shell::TDBLookUpEdit *, const QString &metodo, shell::LookupStatement &consulta,
                                 QString &valor, QVariantMap &binds) {
        using Compare = shell::LookupStatement::Compare;
        // Central level is judged here by the district code, "0000" or empty. The method central()
        // makes a separate test on the district's text.
        const bool central = gCodDistrito == QLatin1String("0000") || gCodDistrito.isEmpty();
        const bool porCodigo = metodo == QLatin1String("SearchByReturnField");
        // Starts from an empty statement, so no condition or order set earlier is carried into
        // this search.
        consulta = {};
        if (area) {
            consulta.select = QStringLiteral("select nrideaab, dsideaab from qe701030");
            // The central level sees every district's areas and finds them
            // by the area number from its start.
            if (central && !porCodigo && valor.size() > 1 && valor.startsWith(QLatin1Char('%')))
                valor.remove(0, 1);
            // A search by code matches the area number itself, at either level. Only searches by
            // name depend on the level.
            if (porCodigo) {
                consulta.searched = QStringLiteral("nrideaab");
                consulta.compare = Compare::Code;
            } else if (central) {
                // The cast lets the number be compared as text from its first digit. A value
                // arriving as "%12" has already lost its leading wildcard above and searches for
                // "12", so area 312 is not found by it.
                consulta.searched = QStringLiteral("CAST(nrideaab AS VARCHAR(10))");
                consulta.order = {QStringLiteral("nrideaab")};
            } else {
                consulta.searched = QStringLiteral("dsideaab");
                consulta.order = {QStringLiteral("dsideaab")};
            }
            // A district sees only its own areas; this condition needs the :dist value bound
            // below.
            if (!central)
                consulta.conditions = {QStringLiteral("nridedis = :dist")};
        } else {
            consulta = shell::LookupStatement::staffOfDistrict(
                QStringLiteral("select nmauxsan, cdauxsan, nridedis, tpvinsan, cdatisan from qe701006"),
                QStringLiteral(":dist"), porCodigo);
        }
        // The bind has to match the statement. Just one case has no :dist, the areas at central
        // level; the areas of a district and the staff at either level do have it.
        if (!central || !area)
            binds.insert(QStringLiteral(":dist"), shell::ctx::codDistrito());
    };
    // The code field looks its name up when it is left with a whole number;
    // a code that is no number stops the exit with the conversion error.
    ui::onExit(codigo, [this, codigo, lookup] {
        // The old name goes first, so an emptied code or a failed search cannot leave the name of
        // another code beside it.
        lookup->clear();
        if (codigo->text().trimmed().isEmpty())
            return;
        try {
            lookup->SearchByReturnField();
        } catch (const ui::ConversionError &e) {
            ui::showConversionError(e, this);
        }
    });
}

// The answer goes to the validation in Ok, which is told whether the user is at the central level.
bool TfrmBoletim::central() const { return gDsidedis == kDistritoCentral; }

// Built anew for each use, so the survey and the district are those in force at the time of the
// call, not when the dialog was opened.
BoletimDiario TfrmBoletim::regras() const { return BoletimDiario(m_db, shell::ctx::numinca(), shell::ctx::codDistrito()); }

// Refilling drops the current choice, so a caller that wants one must select it afterwards, as
// CarregarBoletim does.
void TfrmBoletim::preencherCategorias()
{
    txtcategoriac->clear();
    // A district number of 0 is not enough for the central list: while gNridedis is empty the
    // district's list is used.
    txtcategoriac->addItems(shell::ctx::nridedis() == 0 && !gNridedis.isEmpty() ? categoriasCentral() : categoriasDistrito());
    txtcategoriac->setCurrentIndex(-1);
}

// The survey, the district and the lists are read here and not in the constructor, so they are
// current each time the dialog is shown. The category chosen before is lost.
void TfrmBoletim::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The survey's description comes from gDesInqrCani, and from gDescinca when that one is empty.
    StatusBar1->setPanelText(0, QStringLiteral("Inquérito Canino Nº") + gNumIdtoInqrCani + QStringLiteral(":")
                                    + (gDesInqrCani.isEmpty() ? gDescinca : gDesInqrCani));
    StatusBar1->setPanelText(1, gDsidedis);
    preencherCategorias();
    try {
        // The position of an item is the stored material: the sample types
        // run 0, 1, 2... in their id order.
        db::Query q(m_db, QStringLiteral("SELECT id_tipo_amostra, nome FROM tipo_amostra ORDER BY id_tipo_amostra"));
        q.exec();
        QStringList itens;
        while (q.next())
            itens << q.value(0).toString() + QStringLiteral(" - ") + db::trimmed(q.value(1));
        // An empty table leaves the items put in by the constructor, so the list is not left
        // without choices.
        if (!itens.isEmpty()) {
            txtmatcoletac->clear();
            txtmatcoletac->addItems(itens);
            txtmatcoletac->setCurrentIndex(-1);
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Opens the fields for one of four tasks: 'i' add, 'a' change, 'c' consult, 'e' delete. The top
// buttons stay disabled until Finalizar, so the mode cannot change halfway through a sheet.
void TfrmBoletim::Modo(QChar modo)
{
    m_modo = modo;
    static const QHash<QChar, QString> captions{{QLatin1Char('i'), QStringLiteral("&Incluir")},
                                                {QLatin1Char('a'), QStringLiteral("&Alterar")},
                                                {QLatin1Char('c'), QStringLiteral("&Consultar")},
                                                {QLatin1Char('e'), QStringLiteral("&Excluir")}};
    btnOk->setText(captions.value(modo));
    GroupBox1->setEnabled(false);
    GroupBox3->setEnabled(true);
    GroupBox4->setEnabled(true);
    btnOk->setEnabled(true);
    // Samples can be opened from here only when changing or consulting. An added sheet goes on to
    // them by itself from Ok.
    btnamostra->setEnabled(modo == QLatin1Char('a') || modo == QLatin1Char('c'));
    if (modo != QLatin1Char('i'))
        CategoriaMudou();
    // Work starts at the number, because leaving that field is what loads the sheet or refuses a
    // duplicate.
    txtBoletim->setFocus();
}

// Returns the dialog to its opening state. LimparCampos must run first: it enables the field group
// and takes the focus, which the lines below then undo. With a null mode Ok does nothing.
void TfrmBoletim::Finalizar()
{
    LimparCampos();
    m_modo = QChar();
    btnOk->setText(QStringLiteral("&Ok"));
    btnamostra->setEnabled(false);
    GroupBox1->setEnabled(true);
    GroupBox3->setEnabled(false);
    GroupBox4->setEnabled(false);
    btnIncluir->setFocus();
}

void TfrmBoletim::LimparCampos()
{
    // The search goes through all descendants, so a line edit added later is cleared without being
    // listed here.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->clear();
    txtsitboletimc->setCurrentIndex(-1);
    txtcategoriac->setCurrentIndex(-1);
    txtmatcoletac->setCurrentIndex(-1);
    // These three lines lift the locks that a situation of 1 or a sheet already sent to DEDER put
    // on the controls.
    txtdtentrega->setEnabled(true);
    btnOk->setEnabled(true);
    GroupBox3->setEnabled(true);
    // An empty copy is the sign that no stored sheet is on screen; EntregaSaida and SituacaoSaida
    // skip their comparisons then.
    m_carregado.clear();
    lblCodCategoria->setVisible(false);
    edtCodCategoria->setVisible(false);
    txtBoletim->setFocus();
}

// Receives the control name that a failed validation reports. A name that matches no child leaves
// the focus where it was.
void TfrmBoletim::focar(const QString &controle)
{
    if (auto *w = findChild<QWidget *>(controle))
        w->setFocus();
}

// Shows the extra code field only for a category that has a label for it. It empties the field
// each time, so a stored code must be set after this call, not before.
void TfrmBoletim::CategoriaMudou()
{
    edtCodCategoria->clear();
    const QString rotulo = rotuloCodigoCategoria(txtcategoriac->currentText().left(2));
    lblCodCategoria->setText(rotulo);
    lblCodCategoria->setVisible(!rotulo.isEmpty());
    edtCodCategoria->setVisible(!rotulo.isEmpty());
}

// Runs when the number is left, and reads the result according to the mode. When adding, a sheet
// that is found is a duplicate and is refused; in the other modes one that is not found clears the
// screen. An empty number is ignored, so moving off a blank form shows no message.
void TfrmBoletim::CarregarBoletim()
{
    if (txtBoletim->text().trimmed().isEmpty())
        return;
    int numero = 0;
    if (!inteiro(txtBoletim->text(), &numero)) {
        ui::dialogs().information(QStringLiteral("Número do Boletim Inválido"), {}, this);
        txtBoletim->clear();
        txtBoletim->setFocus();
        return;
    }
    std::optional<QVariantMap> b;
    try {
        b = regras().ler(numero);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // Adding ends here whether or not the number is free, so the other fields are not touched.
    if (m_modo == QLatin1Char('i')) {
        if (b) {
            ui::dialogs().plain(QStringLiteral("Boletim já Cadastrado na Base de Dados"), {}, this);
            txtBoletim->clear();
            txtBoletim->setFocus();
        }
        return;
    }
    if (!b) {
        ui::dialogs().plain(QStringLiteral("Boletim não Cadastrado na Base de Dados"), {}, this);
        LimparCampos();
        return;
    }
    const QVariantMap &r = *b;
    // The row as stored is kept for the exit checks, which need the old delivery date, situation,
    // protocol and laboratory code.
    m_carregado = r;
    // A laboratory code locks the sheet unless a supervisor's name is set. The fields are still
    // filled in below so the sheet can be read, and Cancelar remains usable because it sits in
    // another group.
    if (!db::trimmed(r.value("codlab")).isEmpty() && gNmauxsanSupervisor.isEmpty()) {
        ui::dialogs().warning(
            QStringLiteral("Boletim encaminhado ao DEDER - Não será possível excluir ou alterar o registro"), {}, this);
        btnOk->setEnabled(false);
        GroupBox3->setEnabled(false);
        btnamostra->setEnabled(false);
    }
    // A NULL column becomes an empty text, so the field looks unfilled and does not show a value
    // that was not stored.
    auto texto = [&](const char *c) { return r.value(QString::fromLatin1(c)).isNull() ? QString() : db::trimmed(r.value(QString::fromLatin1(c))); };
    auto data = [&](const char *c) {
        const QDate d = r.value(QString::fromLatin1(c)).toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString();
    };
    txtArea->setText(texto("nrideaab"));
    txtDtColeta->setText(data("dtcoleta"));
    txtdtentrega->setText(data("dtentrega"));
    txtAgSanit1->setText(texto("cdauxsan1"));
    txtAgSanit2->setText(texto("cdauxsan2"));
    txtAgSanit3->setText(texto("cdauxsan3"));
    txtSup->setText(texto("numsuperv"));
    // A stored code that is no number stops the load at its lookup.
    try {
        // Putting text in a code field does not count as leaving it, so the names are searched
        // here. The codes had to be set first, because each lookup works from its code field.
        for (shell::TDBLookUpEdit *l : {txtdescarea, txtdescagsanit1, txtdescagsanit2, txtdescagsanit3, txtsupdesc}) {
            l->clear();
            if (auto *c = findChild<QLineEdit *>(l->EditName); c && !c->text().isEmpty())
                l->SearchByReturnField();
        }
    } catch (const ui::ConversionError &e) {
        ui::showConversionError(e, this);
        return;
    }
    txtSemEpi->setText(texto("nridesep"));
    // The list is refilled before the match, so a stored category with no item here leaves nothing
    // chosen and not the previous sheet's category.
    preencherCategorias();
    const QString cat = texto("catboletim");
    for (int i = 0; i < txtcategoriac->count(); ++i)
        if (txtcategoriac->itemText(i).left(2) == cat)
            txtcategoriac->setCurrentIndex(i);
    txtmatcoletac->setCurrentIndex(r.value("tipomat").isNull() ? -1 : r.value("tipomat").toInt());
    // Setting the index does not run the list's activated handler, so the global is updated by
    // hand.
    gTipomat = texto("tipomat");
    txtsitboletimc->setCurrentIndex(r.value("sitboletim").isNull() ? -1 : r.value("sitboletim").toInt());
    // The order matters: this call empties the code field, and the stored code is written only
    // afterwards.
    CategoriaMudou();
    // isVisible() is false while a parent window is hidden, so the label's text also serves to
    // tell whether the category takes a code.
    if (edtCodCategoria->isVisible() || !lblCodCategoria->text().isEmpty())
        edtCodCategoria->setText(texto("RaioCensitario"));
}

// Derives the epidemiological week from the collection date. A blank date is reduced to an empty
// field, and one that does not parse is left as typed with no week looked up.
void TfrmBoletim::ColetaSaida()
{
    if (sys::readTypedDate(txtDtColeta->text()).isEmpty()) {
        txtDtColeta->clear();
        return;
    }
    const QDate d = sys::parseDate(txtDtColeta->text());
    if (!d.isValid())
        return;
    try {
        const auto semana = shell::SemanaDaData(m_db, d);
        if (semana)
            txtSemEpi->setText(semana->descricao);
        else
            ui::dialogs().information(campo::SemSemana, {}, this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Guards a changed delivery date on a stored sheet, then checks both dates together. With a
// laboratory code and no supervisor the old date comes back. With a protocol and no laboratory
// code the user chooses between losing the protocol and keeping the old date. In other cases the
// new date stands. For example, stored 10/03/24, typed 12/03/24, protocol 15 and no laboratory
// code leads to the question.
void TfrmBoletim::EntregaSaida()
{
    if (sys::readTypedDate(txtdtentrega->text()).isEmpty())
        txtdtentrega->clear();
    if ((m_modo == QLatin1Char('a') || m_modo == QLatin1Char('e')) && !m_carregado.isEmpty()) {
        const QDate guardada = m_carregado.value("dtentrega").toDate();
        const QString textoGuardado = guardada.isValid() ? guardada.toString(QStringLiteral("dd/MM/yy")) : QString();
        // Dates are compared, not texts. Two null dates are equal, so a blank field over a NULL
        // date is no change.
        if (sys::parseDate(txtdtentrega->text()) != guardada) {
            const bool lab = !db::trimmed(m_carregado.value("codlab")).isEmpty();
            if (lab && gNmauxsanSupervisor.isEmpty()) {
                ui::dialogs().information(QStringLiteral("Não é possível fazer a alteração da data de entrega, código DEDER "
                                                         "já incorporado ao boletim"),
                                          {}, this);
                txtdtentrega->setText(textoGuardado);
            } else if (!db::trimmed(m_carregado.value("numproto")).isEmpty() && !lab) {
                if (ui::dialogs().confirm(QStringLiteral("A data de entrega DEDER foi alterada, deseja excluir o protocolo "
                                                         "para as amostras deste boletim?"),
                                          ui::Yes | ui::No, ui::Yes, {}, this)
                    == ui::Yes) {
                    try {
                        // The protocol is released in the database at once, while the new date is
                        // saved only when the user confirms with the Alterar button.
                        regras().liberarProtocolo(int(sys::readWholeNumber(txtBoletim->text()).value_or(0)));
                        // Blanking the protocol in the copy keeps the same question from coming
                        // back the next time the field is left.
                        m_carregado.insert("numproto", QVariant());
                        ui::dialogs().information(QStringLiteral("Protocolo excluído, clique em atualizar para efetivar a "
                                                                 "mudança na data de entrega DEDER"),
                                                  {}, this);
                    } catch (const db::DbError &e) {
                        ui::showDbError(e, this);
                    }
                } else {
                    txtdtentrega->setText(textoGuardado);
                }
            }
        }
    }
    // Runs in any mode and after a possible restore above, so it judges the text that really
    // remains. A failure clears both dates and sends the user back to the collection date.
    const QString m = conferirEntrega(txtDtColeta->text(), txtdtentrega->text());
    if (!m.isEmpty()) {
        ui::dialogs().information(m, {}, this);
        txtDtColeta->clear();
        txtdtentrega->clear();
        txtDtColeta->setFocus();
    }
}

// Changing the situation of a stored sheet costs its samples, so the user is asked first. It
// applies only in the change mode with a sheet loaded.
void TfrmBoletim::SituacaoSaida()
{
    if (m_modo != QLatin1Char('a') || m_carregado.isEmpty() || txtsitboletimc->currentIndex() < 0)
        return;
    // A NULL situation reads as 0 here, so choosing item 0 for such a sheet asks nothing.
    if (m_carregado.value("sitboletim").toInt() == txtsitboletimc->currentIndex())
        return;
    if (ui::dialogs().confirm(QStringLiteral("O registro de situação do boletim foi alterado, as sequências deverão ser "
                                             "excluídas, deseja continuar?"),
                              ui::Yes | ui::No, ui::Yes, {}, this)
        != ui::Yes)
        return;
    try {
        // The samples are deleted right away; the situation itself waits for the save. If the
        // deletion throws, the copy below is not updated and the question comes again at the next
        // exit.
        regras().excluirAmostras(int(sys::readWholeNumber(txtBoletim->text()).value_or(0)));
        m_carregado.insert("sitboletim", txtsitboletimc->currentIndex());
        ui::dialogs().information(QStringLiteral("As sequencias referentes a este boletim foram excluídas com sucesso, "
                                                 "clique em atualizar para efetivar a mudança da situação"),
                                  {}, this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Returns true when the category needs no code or the code is registered. On false a message has
// been shown, and Ok must not save; a database error counts as false too.
bool TfrmBoletim::CodigoCategoriaSaida()
{
    // isVisibleTo(this) asks whether the field would show once the dialog does, so the answer does
    // not depend on the dialog being on screen.
    if (!edtCodCategoria->isVisibleTo(this)) {
        edtCodCategoria->clear();
        return true;
    }
    const QString cat = txtcategoriac->currentText().left(2);
    int codigo = 0;
    if (edtCodCategoria->text().trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Digite o número do ") + txtcategoriac->currentText() + QStringLiteral("!"),
                                  {}, this);
        edtCodCategoria->setFocus();
        return false;
    }
    bool existe = false;
    try {
        // A text that is no whole number ends the test before any query and is reported as not
        // registered. The last argument is the number in the first four characters of the district
        // text: "0003" gives 3, and letters give 0.
        existe = inteiro(edtCodCategoria->text(), &codigo)
            && regras().codigoCategoriaExiste(cat, codigo, gDsidedis.left(4).toInt());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return false;
    }
    if (!existe) {
        ui::dialogs().information(QStringLiteral("Código não cadastrado!"), {}, this);
        edtCodCategoria->clear();
        edtCodCategoria->setFocus();
        return false;
    }
    return true;
}

// Takes the fields as typed, without converting them, so that validation sees what the user
// entered. An index of -1 means nothing was chosen in that list.
DadosBoletimDiario TfrmBoletim::dados() const
{
    DadosBoletimDiario d;
    d.numboletim = txtBoletim->text();
    d.area = txtArea->text();
    d.areaDescricao = txtdescarea->text();
    d.situacao = txtsitboletimc->currentIndex();
    d.coleta = txtDtColeta->text();
    d.entrega = txtdtentrega->text();
    d.agente[0] = txtAgSanit1->text(), d.agenteNome[0] = txtdescagsanit1->text();
    d.agente[1] = txtAgSanit2->text(), d.agenteNome[1] = txtdescagsanit2->text();
    d.agente[2] = txtAgSanit3->text(), d.agenteNome[2] = txtdescagsanit3->text();
    d.semana = txtSemEpi->text();
    // Three characters are taken and trimmed: an item starting "10 - " gives "10 " and then "10".
    d.categoria = txtcategoriac->currentIndex() < 0 ? QString() : txtcategoriac->currentText().left(3).trimmed();
    // A hidden code field contributes an empty text, so a code left over from another category is
    // not saved.
    d.codigoCategoria = edtCodCategoria->isVisibleTo(this) ? edtCodCategoria->text() : QString();
    d.supervisor = txtSup->text();
    d.supervisorNome = txtsupdesc->text();
    d.material = txtmatcoletac->currentIndex();
    return d;
}

// Carries out the mode's task after validation; consulting and the idle state do nothing. A failed
// validation shows its message and puts the focus on the field at fault. A database error leaves
// the fields and the mode as they are, so the user can correct and try again.
void TfrmBoletim::Ok()
{
    if (m_modo == QLatin1Char('c') || m_modo.isNull())
        return;
    const DadosBoletimDiario d = dados();
    // The Falha tests true when something is wrong. This check applies to deleting as well, along
    // with the survey's start and end dates.
    if (const Falha f = validarBoletimDiario(d, central(), sys::parseDate(gDatInicInqr), sys::parseDate(gDatFimInqr))) {
        ui::dialogs().information(f.mensagem, {}, this);
        focar(f.controle);
        return;
    }
    // Checked again although leaving the field does so too, because the code field may never have
    // had the focus. Deleting skips it.
    if ((m_modo == QLatin1Char('i') || m_modo == QLatin1Char('a')) && !CodigoCategoriaSaida())
        return;
    const int numero = d.numboletim.trimmed().toInt();
    const BoletimDiario b = regras();
    try {
        if (m_modo == QLatin1Char('i')) {
            b.inserir(d, shell::ctx::cdauxsan());
            // Must come before the number is cleared, since it copies the number from the field
            // for the sample screen.
            passarParaSequencias();
            txtBoletim->clear();
            if (abrirSequencias)
                abrirSequencias();
            else {
                // The form lives on the stack, so the global pointer is valid only while the modal
                // loop runs and is reset straight after it.
                TfrmSequencias form(m_db, this);
                frmSequencias = &form;
                ui::execModal(form);
                frmSequencias = nullptr;
            }
        } else if (m_modo == QLatin1Char('a')) {
            b.alterar(d, shell::ctx::cdauxsan());
            ui::dialogs().information(QStringLiteral("Registro alterado com sucesso!"), {}, this);
        } else if (m_modo == QLatin1Char('e')) {
            if (ui::dialogs().confirm(QStringLiteral("Deseja Excluir o Registro Selecionado?"), ui::Yes | ui::No, ui::Yes,
                                      {}, this)
                != ui::Yes)
                return;
            // A returned value is the number of the protocol that prevents the deletion; an empty
            // result means the sheet was deleted.
            if (const auto proto = b.excluir(numero)) {
                ui::dialogs().information(QStringLiteral("Para efetuar esta operação você deverá primeiro excluir o "
                                                         "protocolo nº %1 .")
                                              .arg(*proto),
                                          {}, this);
                return;
            }
            ui::dialogs().warning(QStringLiteral("Operação realizada com sucesso!"), {}, this);
            LimparCampos();
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, QStringLiteral("Erro na Execução do Comando SQL"), ui::Kind::Warning);
    }
    txtBoletim->setFocus();
}

// Hands the sheet to the sample screen through three globals: number, first two characters of the
// category, and situation as its position in the list. With no situation chosen the last one is
// "-1".
void TfrmBoletim::passarParaSequencias()
{
    gNumbole = txtBoletim->text().trimmed();
    gCatbole = txtcategoriac->currentText().left(2);
    gNumsitu = QString::number(txtsitboletimc->currentIndex());
}

// Opens the samples of the sheet on screen. The globals are filled before either way of opening,
// the hook or the local form.
void TfrmBoletim::Amostras()
{
    if (txtBoletim->text().trimmed().isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Selecione um Boletim para Digitar o Código da Amostra"), {}, this);
        txtBoletim->setFocus();
        return;
    }
    passarParaSequencias();
    if (abrirSequencias)
        abrirSequencias();
    else {
        TfrmSequencias form(m_db, this);
        frmSequencias = &form;
        ui::execModal(form);
        frmSequencias = nullptr;
    }
    txtBoletim->setFocus();
}

// Unlike the sample screen, the summary receives the sheet number through its constructor.
void TfrmBoletim::Resumo()
{
    if (txtBoletim->text().trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Boletim incorreto"), {}, this);
        return;
    }
    TfrmResumoBoletim form(txtBoletim->text().trimmed(), m_db, this);
    ui::execModal(form);
}

// Tells the user about sheets without samples before leaving. The message only informs, and a
// failed query is shown but does not keep the dialog open.
void TfrmBoletim::Sair()
{
    try {
        const QString m = BoletimDiario::mensagemSaida(BoletimDiario::boletinsSemAmostra(m_db, shell::ctx::nridedis()));
        if (!m.isEmpty())
            ui::dialogs().information(m, {}, this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    m_saindo = true;
    accept();
}

void TfrmBoletim::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
}

// Makes Enter move through the fields. Moving the focus also sets off the exit checks of the field
// being left.
bool TfrmBoletim::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // The situation list names its successor outright; the other controls follow the tab
            // order.
            if (watched == txtsitboletimc)
                txtDtColeta->setFocus();
            else
                focusNextChild();
            // The key is consumed here, because QDialog would otherwise take Enter as a press of
            // its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace murva::canine
