/*
 * Runs the window of the general canine search. The filter controls are gathered into a
 * FiltrosPesquisa, montaPesquisa and ordenada turn that into statements, and a PagedModel feeds
 * the grid while a background query works out the counts for the status bars. A search whose first
 * page was read is kept in m_pesquisa, and the certificate printing, the export and the collar
 * report all start from it rather than from the controls. OrdemPesquisa holds the column of the
 * last title click, and m_visao, read at the first show, governs the calculated columns and the
 * row colours. While an export runs, m_exportando keeps the window from closing.
 */
#include "canine/PesquisaGeral4.h"

#include "canine/MultiplosCodigoCategoria.h"
#include "platform/system/Formats.h"
#include "platform/db/Query.h"
#include "platform/files/DbfWriter.h"
#include "platform/ui/SaveDialog.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/ComboLists.h"
#include "shell/Context.h"
#include "shell/DataModule.h"
#include "shell/FixedCodes.h"
#include "shell/PesquisaUsuario.h"
#include "shell/Screens.h"
#include "platform/ui/DateField.h"
#include "platform/ui/ShowDbError.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace murva::canine {

namespace {

// Shown on two paths: when the model refuses to sort a calculated column, and when a search in the
// order of a clicked title fails.
const QString kNaoOrdena = QStringLiteral("Este campo não pode ser ordenado.");

// Digits-only fields drop the letters A to Z as they are typed; every other
// character passes.
void semLetras(QLineEdit *e)
{
    // textEdited fires for the user's edits and not for setText, so the correction below does not
    // call this handler again. For the same reason text set by the program keeps its letters,
    // which MontaFiltroCategorias relies on.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        static const QRegularExpression letras(QStringLiteral("[A-Za-z]"));
        if (!t.contains(letras))
            return;
        // The cursor is read before setText, which moves it to the end. With "12a3" and the cursor
        // at 3, one letter stands before it, the text becomes "123" and the cursor returns to 2,
        // right after the "2".
        const int pos = e->cursorPosition();
        QString limpo = t;
        const int antes = int(limpo.left(pos).count(letras));
        limpo.remove(letras);
        e->setText(limpo);
        e->setCursorPosition(pos - antes);
    });
}

// The object name is the same text as the member's name, so the control can be found by it. The
// two switches are independent: a field may turn text to upper case, refuse letters, do both or
// neither.
QLineEdit *edit(QWidget *parent, const char *name, bool upper, bool digits)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (upper)
        ui::makeUpperCase(e);
    if (digits)
        semLetras(e);
    return e;
}

// NoInsert keeps a text typed in an editable list from being added as a new item when Enter is
// pressed; the typed text is still what currentText() returns to filtros().
QComboBox *combo(QWidget *parent, const char *name, bool editable)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// Lists that hold only their own items; emptying the text is the way back to
// no filter.
void semEscolha(QComboBox *c)
{
    // Both steps are needed for an editable list: the index drops the chosen item and the second
    // call empties the edit line. filtros() reads currentText(), so an empty line is what stands
    // for no filter.
    c->setCurrentIndex(-1);
    c->clearEditText();
}

// Called when shell::openScreen answers false, with the caption of the screen that was asked for.
void naoDisponivel(const QString &caption, QWidget *parent)
{
    ui::dialogs().information(QStringLiteral("Tela ainda não disponível nesta versão do sistema:\r") + caption, {},
                              parent);
}

// One grid column. The flag decides how the model finds the value, by statement column or by key,
// and whether a title click may order by it.
struct Coluna {
    const char *field;  // statement column, or the calculated value's key
    const char *title;
    bool calculada;
};

// The position in this table is the grid's column number: dbgGeralTitleClick looks the clicked
// section up here, and the constructor hides column 27 by number. Adding, removing or moving an
// entry before "resultamostra" means changing that number too.
const Coluna kColunas[] = {
    {"numinca", "Nº Inquérito", false},
    {"numdistrito", "Distrito", false},
    {"numproto", "Nº Protocolo", false},
    {"numboletim", "Boletim", false},
    {"codamostra", "Amostra", false},
    {"nomecao", "Nome cão", false},
    {"nrideaab", "Área abrag.", false},
    {"numquart", "Quarteirão", false},
    {"nompropri", "Proprietário", false},
    {"codlograd", "Cód. Lograd.", false},
    {"descLograd", "Logradouro", false},
    {"numendprop", "Nº lograd.", false},
    {"aptocomprop", "Complemento", false},
    {"dtcoleta", "Data coleta", false},
    {"dtentrega", "Prev. Entrega", false},
    {"codlab", "Cód. lab. ", false},
    {"catboletim", "Categoria", false},
    {"RaioCensitario", "Cód. categoria", false},
    {"LabAmostraDevolvida", "Amostra Devolvida", false},
    {"numsuperv", "Nº Supervisor", false},
    {"dtconfamostra", "Data liberação resultado.", false},
    {"cdauxsan1", "Cód. ACE- I", false},
    {"nmauxsan1", "ACE- I", false},
    {"cdauxsan2", "Cód. ACE- II", false},
    {"nmauxsan2", "ACE- II", false},
    {"cdauxsan3", "Cód. ACE- III", false},
    {"nmauxsan3", "ACE- III", false},
    {"resultamostra", "Resultado", false},
    {"calresultfinal", "Resultado", true},
    {"calimplaudo", "Data imp. laudo", true},
    {"caldtresult_hist1", "Data 1º ocorrência", true},
    {"calnome_ultimo_hist1", "1º ocorrência", true},
    {"caldtresult_hist2", "Data 2º ocorrência", true},
    {"calnome_ultimo_hist2", "2º ocorrência", true},
    {"caldtresult_hist3", "Data 3º ocorrência", true},
    {"calnome_ultimo_hist3", "3º ocorrência", true},
    {"calnome_tipo_amostra1", "1º Amostra ", true},
    {"calnome_tipo_metodo_exame1", "1º Método", true},
    {"callote_exame1", "1º Lote", true},
    {"caldt_validade_lote1", "Validade 1º lote", true},
    {"calnome_tipo_resultado1", "1º Result.", true},
    {"calnome_tipo_amostra2", "2º Amostra ", true},
    {"calnome_tipo_metodo_exame2", "2º Método", true},
    {"callote_exame2", "2º Lote", true},
    {"caldt_validade_lote2", "Validade 2º lote", true},
    {"calnome_tipo_resultado2", "2º Result.", true},
    {"R_voren", "Resultado VOREN", false},
    {"tamanhoColeira", "Tam. coleira", false},
};

// The position is the district number divided by 1000, which is how showEvent picks the user's own
// entry: 3000 gives 3, "3000 - D.S.Leste". The entries must stay in this order without gaps.
const char *const kDistritos[] = {"0000 - CCZ",          "1000 - D.S.Quinelo", "2000 - D.S.Valdorel",
                                  "3000 - D.S.Leste",    "4000 - D.S.Nordeste", "5000 - D.S.Noroeste",
                                  "6000 - D.S.Norte",    "7000 - D.S.Oeste",   "8000 - D.S.Lirandel",
                                  "9000 - D.S.Campo Duriel"};

} // namespace

// Builds and connects the controls without filling the lists that come from the database; that
// waits for the first showEvent. An invalid connection is replaced by the shell's main one, so
// m_db serves every read made here.
TfrmPesquisaGeral_4::TfrmPesquisaGeral_4(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(db.isValid() ? db : shell::mainDb()), m_model(new db::PagedModel(this))
{
    setObjectName(QStringLiteral("frmPesquisaGeral_4"));
    setWindowTitle(QStringLiteral("034 - Pesquisa de inquerito canino."));
    resize(1200, 800);
    auto *top = new QVBoxLayout(this);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto tool = [&](const char *name, const QString &text) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        bar->addWidget(b);
        return b;
    };
    ToolButton1 = tool("ToolButton1", QStringLiteral("&Exportar pesquisa"));
    ToolButton2 = tool("ToolButton2", QStringLiteral("&Imprimir laudo - PAPEL A4"));
    ToolButton4 = tool("ToolButton4", QStringLiteral("Imprimir laudo - MATRICIAL"));
    ToolButton5 = tool("ToolButton5", QStringLiteral("Rel. encoleiramento/BCMRI"));
    ToolButtonSair = tool("ToolButtonSair", QStringLiteral("&Sair"));
    // Kept for the tools that run without being shown.
    bar->actions().at(2)->setVisible(false);
    // Positions follow the order of the tool() calls above: 2 is ToolButton4 and 3 is ToolButton5.
    // A widget in a QToolBar is hidden through its action, as the bar manages the widget's own
    // visibility.
    bar->actions().at(3)->setVisible(false);
    top->addWidget(bar);

    auto *grupo = new QGroupBox(QStringLiteral("Pesquisa geral"), this);
    auto *g = new QGridLayout(grupo);
    edtProtocolo = edit(grupo, "edtProtocolo", true, true);
    edtCodLab = edit(grupo, "edtCodLab", true, false);
    edtBoletim = edit(grupo, "edtBoletim", false, false);
    cbbResultado = combo(grupo, "cbbResultado", true);
    edtCodAmostra = edit(grupo, "edtCodAmostra", true, false);
    cbbCategoria = combo(grupo, "cbbCategoria", true);
    edtCodCategoria = edit(grupo, "edtCodCategoria", true, true);
    cbbMatColetado = combo(grupo, "cbbMatColetado", true);
    mkeDataPrevEntradaLab = edit(grupo, "mkeDataPrevEntradaLab", false, false);
    // The mask shows "_" where nothing was typed; filtros() turns those marks into blanks before
    // the search sees the text.
    ui::makeDateField(mkeDataPrevEntradaLab, QStringLiteral("99/99/99;_"));
    edtAreaAbragencia = edit(grupo, "edtAreaAbragencia", false, true);
    edtQuarteirao = edit(grupo, "edtQuarteirao", false, true);
    cbbDistrito = combo(grupo, "cbbDistrito", true);
    for (const char *d : kDistritos)
        cbbDistrito->addItem(QString::fromUtf8(d));
    edtNomeProprietario = edit(grupo, "edtNomeProprietario", true, false);
    edtNomeCao = edit(grupo, "edtNomeCao", true, false);
    edtCodLogradouro = edit(grupo, "edtCodLogradouro", true, true);
    edtLogradouro = edit(grupo, "edtLogradouro", true, false);
    edtNumeroLograd = edit(grupo, "edtNumeroLograd", true, true);
    edtLote = edit(grupo, "edtLote", false, false);

    // Each logical column takes two grid columns, the label at col * 2 and the control right after
    // it. So put(0, 3, ...) fills columns 6 and 7, and the form is eight columns wide.
    const auto put = [&](int row, int col, const QString &label, QWidget *w) {
        g->addWidget(new QLabel(label, grupo), row, col * 2);
        g->addWidget(w, row, col * 2 + 1);
    };
    put(0, 0, QStringLiteral("Protocolo:"), edtProtocolo);
    put(0, 1, QStringLiteral("Cód. Lab."), edtCodLab);
    put(0, 2, QStringLiteral("Boletim:"), edtBoletim);
    put(0, 3, QStringLiteral("Resultado:"), cbbResultado);
    put(1, 0, QStringLiteral("Amostra:"), edtCodAmostra);
    put(1, 1, QStringLiteral("Categoria:"), cbbCategoria);
    put(1, 2, QStringLiteral("Cód. Categoria:"), edtCodCategoria);
    put(1, 3, QStringLiteral("Mat. Coleta:"), cbbMatColetado);
    put(2, 0, QStringLiteral("Prev. Entrad. Lab."), mkeDataPrevEntradaLab);
    put(2, 1, QStringLiteral("Área Abrang.:"), edtAreaAbragencia);
    put(2, 2, QStringLiteral("Quarteirão:"), edtQuarteirao);
    put(2, 3, QStringLiteral("Distrito:"), cbbDistrito);
    put(3, 0, QStringLiteral("Nome proprietário"), edtNomeProprietario);
    put(3, 1, QStringLiteral("Nome do cão"), edtNomeCao);
    put(3, 2, QStringLiteral("Cod. Lograd."), edtCodLogradouro);
    put(3, 3, QStringLiteral("Logradouro"), edtLogradouro);
    put(4, 0, QStringLiteral("Número"), edtNumeroLograd);
    put(4, 1, QStringLiteral("Lote de exame:"), edtLote);

    auto *colab = new QGroupBox(QStringLiteral("Colaborador:"), grupo);
    auto *cl = new QHBoxLayout(colab);
    cbbColaborador = combo(colab, "cbbColaborador", false);
    cbbColaborador->addItems({QStringLiteral("1º ACE I"), QStringLiteral("2º ACE I"), QStringLiteral("3º ACE I"),
                              QStringLiteral("ACE II supervisor"), QStringLiteral("Digitador distrito"),
                              QStringLiteral("Digitador laboratório"), QString(), QString(), QString()});
    // Item 6 is the first of the empty ones, counting from zero. This list cannot be edited, so an
    // empty item is the only way for the user to go back to no collaborator.
    cbbColaborador->setCurrentIndex(6);
    mkeCodUsuario = edit(colab, "mkeCodUsuario", false, true);
    edtNomeUsuario = edit(colab, "edtNomeUsuario", true, false);
    BitBtn3 = new QPushButton(QStringLiteral("..."), colab);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    cl->addWidget(cbbColaborador);
    cl->addWidget(new QLabel(QStringLiteral("Cód."), colab));
    cl->addWidget(mkeCodUsuario);
    cl->addWidget(new QLabel(QStringLiteral("Nome:"), colab));
    cl->addWidget(edtNomeUsuario, 1);
    cl->addWidget(BitBtn3);
    // Takes row 4 from column 4 to column 7, the room of two label and control pairs, beside the
    // number and the exam batch.
    g->addWidget(colab, 4, 4, 1, 4);

    auto *periodo = new QGroupBox(grupo);
    auto *pl = new QHBoxLayout(periodo);
    dttDataInicio = new QDateEdit(periodo);
    dttDataInicio->setObjectName(QStringLiteral("dttDataInicio"));
    dttDataFim = new QDateEdit(periodo);
    dttDataFim->setObjectName(QStringLiteral("dttDataFim"));
    for (QDateEdit *d : {dttDataInicio, dttDataFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    pl->addWidget(new QLabel(QStringLiteral("Data início:"), periodo));
    pl->addWidget(dttDataInicio);
    pl->addWidget(new QLabel(QStringLiteral("Data fim:"), periodo));
    pl->addWidget(dttDataFim);
    g->addWidget(periodo, 5, 0, 1, 4);

    bmpPesquisa = new QPushButton(QStringLiteral("Pesquisa..."), grupo);
    bmpPesquisa->setObjectName(QStringLiteral("bmpPesquisa"));
    bmpMultiCodigo = new QPushButton(QStringLiteral("Multiplos códigos"), grupo);
    bmpMultiCodigo->setObjectName(QStringLiteral("bmpMultiCodigo"));
    // Hidden and left out of the layout, but still connected, so that clicking it from the program
    // runs the older count.
    bmpPesquisa_old = new QPushButton(QStringLiteral("&Pesquisar"), grupo);
    bmpPesquisa_old->setObjectName(QStringLiteral("bmpPesquisa_old"));
    bmpPesquisa_old->setVisible(false);
    g->addWidget(bmpMultiCodigo, 5, 5);
    g->addWidget(bmpPesquisa, 5, 7);
    top->addWidget(grupo);

    // Never shown: it stores the records chosen in the multiple-code window, which receives this
    // pointer. filtros() reads columns 0, 1, 5 and 6 of each item, hence the seven columns.
    listaCensitario = new QTreeWidget(this);
    listaCensitario->setObjectName(QStringLiteral("listaCensitario"));
    listaCensitario->setColumnCount(7);
    listaCensitario->setVisible(false);

    auto *legenda = new QHBoxLayout;
    // Adds one sample of the legend. Without a text colour the second placeholder becomes empty
    // and the label keeps the default colour.
    const auto caixa = [&](const QString &fundo, const QString &texto, const QString &cor = QString()) {
        auto *l = new QLabel(texto, this);
        l->setStyleSheet(QStringLiteral("QLabel { background: %1; %2 padding: 1px 6px; border: 1px solid #888; }")
                             .arg(fundo, cor.isEmpty() ? QString() : QStringLiteral("color: %1;").arg(cor)));
        legenda->addWidget(l);
    };
    caixa(QString::fromLatin1(kCorCinza), QStringLiteral("Laudo já impresso."));
    caixa(QString::fromLatin1(kCorAmarela), QStringLiteral("Laudo indisponível."));
    caixa(QStringLiteral("white"), QStringLiteral("Positivo"), QStringLiteral("red"));
    caixa(QStringLiteral("white"), QStringLiteral("Não Reagente"), QStringLiteral("blue"));
    caixa(QStringLiteral("white"), QStringLiteral("IN / MO"), QStringLiteral("darkgreen"));
    caixa(QStringLiteral("white"), QStringLiteral("Outros"), QStringLiteral("black"));
    legenda->addWidget(new QLabel(QStringLiteral("* VOREN resultado em Itálico."), this));
    legenda->addStretch();
    top->addLayout(legenda);

    dbgGeral = new QTableView(this);
    dbgGeral->setObjectName(QStringLiteral("dbgGeral"));
    dbgGeral->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgGeral->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgGeral->verticalHeader()->setDefaultSectionSize(20);
    QList<db::PagedModel::Column> cols;
    for (const Coluna &c : kColunas) {
        // preenche() stores its values under lower-case keys, so the key is lowered here to match.
        // A calculated column gets an empty field name, as there is no statement column behind it
        // to order by.
        const QString key = QString::fromLatin1(c.field).toLower();
        if (c.calculada)
            cols << db::PagedModel::Column{QString(), QString::fromUtf8(c.title), {}, key};
        else
            cols << db::PagedModel::Column{QString::fromLatin1(c.field), QString::fromUtf8(c.title)};
    }
    m_model->setColumns(cols);
    m_model->setPageSize(100);
    // One statement object for every page: prepared once.
    m_model->setPageHook([this, colunas = std::make_shared<ColunasCalculadas>(m_db)](QList<db::Row> &rows) {
        // m_visao is read through this at each page, so the value that showEvent fills in later is
        // the one used. ColunasCalculadas cannot be copied; the shared pointer lets copies of this
        // lambda share the one object and its prepared statement.
        colunas->preenche(m_visao, rows);
    }, int(ColunasCalculadas::nomes().size()));
    m_model->setRoleProvider([this](const db::Row &row, int, int role) { return papelLinha(row, role, m_visao); });
    // The titles show the order in use in blue: painted by the header, so
    // the grid keeps its model and indexes.
    titulos = new ui::TituloOrdenado(dbgGeral);
    titulos->setObjectName(QStringLiteral("titulos"));
    // The header must be replaced before the connection to horizontalHeader() below, because the
    // view deletes its former header and a connection made to that one would be lost.
    dbgGeral->setHorizontalHeader(titulos);
    dbgGeral->setModel(m_model);
    // Counted from zero in kColunas, 27 is "resultamostra" and 28 is "calresultfinal", which has
    // the same title. It comes after setModel because a header ignores the hiding of a section it
    // does not have yet.
    dbgGeral->setColumnHidden(27, true);  // the laboratory result; the grid shows the final one
    connect(dbgGeral->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmPesquisaGeral_4::dbgGeralTitleClick);
    // The only place that tells the user about a calculated column: dbgGeralTitleClick just calls
    // sort() and leaves the message to this signal.
    connect(m_model, &db::PagedModel::sortRefused, this,
            [this](int) { ui::dialogs().warning(kNaoOrdena, {}, this); });
    top->addWidget(dbgGeral, 1);

    auto *gauge = new QHBoxLayout;
    lblExportando = new QLabel(QStringLiteral("Exportando dados:"), this);
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    lblExportando->setVisible(false);
    Gauge->setVisible(false);
    gauge->addWidget(lblExportando);
    gauge->addWidget(Gauge, 1);
    top->addLayout(gauge);

    stbColeira = new QStatusBar(this);
    stbColeira->setObjectName(QStringLiteral("stbColeira"));
    stbColeira->setSizeGripEnabled(false);
    // One label for each of the six texts that paineisColeira returns, in the same order; the last
    // one is narrower.
    for (int i = 0; i < 6; ++i) {
        auto *l = new QLabel(this);
        l->setMinimumWidth(i == 5 ? 50 : 170);
        stbColeira->addWidget(l);
        m_paineisColeira << l;
    }
    top->addWidget(stbColeira);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // The four panels are used by position: 0 rows, 1 days, 2 weeks, and 3 for the waiting text,
    // which later gives way to the productivity.
    for (int i = 0; i < 4; ++i) {
        auto *l = new QLabel(this);
        l->setMinimumWidth(170);
        StatusBar1->addWidget(l);
        m_paineis << l;
    }
    prgPesquisa = new QProgressBar(this);
    prgPesquisa->setObjectName(QStringLiteral("prgPesquisa"));
    // An empty range makes Qt draw a bar that moves without a percentage, since nothing tells how
    // far the background reading has gone.
    prgPesquisa->setRange(0, 0);
    prgPesquisa->setMaximumWidth(120);
    prgPesquisa->setTextVisible(false);
    btnPararPesquisa = new QPushButton(QStringLiteral("Parar"), this);
    btnPararPesquisa->setObjectName(QStringLiteral("btnPararPesquisa"));
    StatusBar1->addPermanentWidget(prgPesquisa);
    StatusBar1->addPermanentWidget(btnPararPesquisa);
    prgPesquisa->setVisible(false);
    btnPararPesquisa->setVisible(false);
    top->addWidget(StatusBar1);

    btnCancelarExportacao = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelarExportacao->setObjectName(QStringLiteral("btnCancelarExportacao"));
    btnCancelarExportacao->setVisible(false);
    gauge->addWidget(btnCancelarExportacao);
    // Only raises a flag. The export asks for it before each row, and the click gets here because
    // the progress callback processes events.
    connect(btnCancelarExportacao, &QPushButton::clicked, this, [this] { m_cancelaExportacao = true; });

    // Each ending of the background reading has to take the busy signs away: mostraPaineis does it
    // on success, and the two lambdas below do it on failure and on cancelling, clearing the
    // waiting text as well.
    m_status = new db::BackgroundQuery(this);
    connect(m_status, &db::BackgroundQuery::finished, this, &TfrmPesquisaGeral_4::mostraPaineis);
    connect(m_status, &db::BackgroundQuery::failed, this, [this](const db::DbError &e) {
        ocupado(false);
        m_paineis[3]->clear();
        ui::showDbError(e, this);
    });
    connect(m_status, &db::BackgroundQuery::cancelled, this, [this] {
        ocupado(false);
        m_paineis[3]->clear();
    });
    connect(btnPararPesquisa, &QPushButton::clicked, m_status, &db::BackgroundQuery::cancel);

    ui::EnterAsTab::install(grupo);
    connect(bmpPesquisa, &QPushButton::clicked, this, &TfrmPesquisaGeral_4::bmpPesquisaClick);
    connect(bmpMultiCodigo, &QPushButton::clicked, this, &TfrmPesquisaGeral_4::bmpMultiCodigoClick);
    connect(bmpPesquisa_old, &QPushButton::clicked, this, &TfrmPesquisaGeral_4::bmpPesquisa_oldClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmPesquisaGeral_4::BitBtn3Click);
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmPesquisaGeral_4::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TfrmPesquisaGeral_4::ToolButton2Click);
    connect(ToolButton4, &QToolButton::clicked, this, &TfrmPesquisaGeral_4::ToolButton4Click);
    connect(ToolButton5, &QToolButton::clicked, this, &TfrmPesquisaGeral_4::ToolButton5Click);
    connect(ToolButtonSair, &QToolButton::clicked, this, &QDialog::close);
    // Pads the block when the field is left, so the user sees the code in the form the registers
    // keep: "12" becomes "00012". A blank field is left alone and stays without a filter.
    ui::onExit(edtQuarteirao, [this] {
        if (!edtQuarteirao->text().trimmed().isEmpty())
            edtQuarteirao->setText(formataQuadra(edtQuarteirao->text()));
    });
    ui::onExit(mkeCodUsuario, [this] { mkeCodUsuarioExit(); });
    // Typing a code drops the name and typing a name drops the code, so the two never describe
    // different people while one is being typed. The name that mkeCodUsuarioExit sets does not
    // clear the code, as setText does not fire textEdited.
    connect(mkeCodUsuario, &QLineEdit::textEdited, edtNomeUsuario, &QLineEdit::clear);
    connect(edtNomeUsuario, &QLineEdit::textEdited, mkeCodUsuario, &QLineEdit::clear);
}

// Stops the background reading before the labels it reports to go away. The global pointer is
// emptied only when it still names this window, so that another window's pointer is not lost.
TfrmPesquisaGeral_4::~TfrmPesquisaGeral_4()
{
    m_status->cancel();
    if (frmPesquisaGeral_4 == this)
        frmPesquisaGeral_4 = nullptr;
}

// An index out of range makes value() return a null pointer, and the answer is then an empty text
// instead of a failure.
QString TfrmPesquisaGeral_4::painel(int i) const
{
    return m_paineis.value(i) ? m_paineis.at(i)->text() : QString();
}

// Follows the same rule as painel() for an index out of range, over the collar panels.
QString TfrmPesquisaGeral_4::painelColeira(int i) const
{
    return m_paineisColeira.value(i) ? m_paineisColeira.at(i)->text() : QString();
}

// Does its work at the first show only; showing the window again keeps the filters, the order and
// the rows as they were.
void TfrmPesquisaGeral_4::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_mostrado)
        return;
    // Set before the database is read, so a failure below is told once and the lists are not read
    // again at the next show.
    m_mostrado = true;
    OrdemPesquisa.clear();
    try {
        // Comes first because the pages and the row colours depend on it. A failure anywhere in
        // this block skips the rest of it, yet the district and category lists after the catch are
        // still filled.
        m_visao = visaoDoUsuario(m_db, gNridedis, gCdauxsan);
        DataServidor = m_visao.dataServidor;
        cbbResultado->clear();
        // The names are kept because each is listed twice, first with " - LMV" and then with " -
        // VOREN". The suffix is part of the text that filtros() passes on, so it tells which of
        // the two results is meant.
        QStringList nomes;
        db::Query q(m_db, QStringLiteral("select nome from Tipo_Resultado order by Id_Tipo_resultado"));
        q.exec();
        while (q.next())
            nomes << db::trimmed(q.value(0));
        for (const QString &n : nomes)
            cbbResultado->addItem(n + QStringLiteral(" - LMV"));
        cbbResultado->addItem(QStringLiteral("--------------------"));
        for (const QString &n : nomes)
            cbbResultado->addItem(n + QStringLiteral(" - VOREN"));
        cbbResultado->addItem(QStringLiteral("Divergentes LMV/VOREN"));
        semEscolha(cbbResultado);

        shell::preencheLista(cbbMatColetado, m_db,
                             QStringLiteral("select id_tipo_amostra, nome from tipo_amostra order by id_tipo_amostra"),
                             {},
                             QStringLiteral("id_tipo_amostra"), QStringLiteral("nome"),
                             shell::OpcoesLista().comCodigo(QStringLiteral("id_tipo_amostra")));
        semEscolha(cbbMatColetado);

        // The period starts as that of the current survey. Without a record for it the date fields
        // keep what they had.
        db::Query p(m_db, QStringLiteral("select dtinicioinca, dtfiminca from qe701040 where numinca = :n"));
        p.bind(QStringLiteral("n"), shell::ctx::numinca()).exec();
        if (p.next()) {
            dttDataInicio->setDate(db::toDate(p.value(0)));
            dttDataFim->setDate(db::toDate(p.value(1)));
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // Only a user of district 0 may choose; any other user gets their own district with the list
    // disabled, and filtros() still reads its text.
    const int dist = shell::ctx::nridedis();
    cbbDistrito->setEnabled(dist == 0);
    // Whole division finds the entry: 7000 gives 7, "7000 - D.S.Oeste". The bounds keep an
    // unexpected number inside the ten entries, so 12000 would take the last one.
    cbbDistrito->setCurrentText(dist == 0 ? QString::fromLatin1(kDistritos[0])
                                          : QString::fromUtf8(kDistritos[qBound(0, dist / 1000, 9)]));
    cbbCategoria->clear();
    cbbCategoria->addItems(shell::categoryCaptions(
        {QStringLiteral("AD"), QStringLiteral("AM"), QStringLiteral("CE"), QStringLiteral("CP"), QStringLiteral("CC"),
         QStringLiteral("CA"), QStringLiteral("DE"), QStringLiteral("IN"), QStringLiteral("MO"), QStringLiteral("OC"),
         QStringLiteral("RH"), QStringLiteral("RC"), QStringLiteral("TC")}));
    semEscolha(cbbCategoria);
    // The search opens on its first filter, not on a button.
    ui::focusFirstField(this);
}

// Copies the controls as they stand, with no check of its own; a half-typed date is refused later
// by montaPesquisa. The copy is a plain value, so the background reading can keep it while the
// user goes on typing.
FiltrosPesquisa TfrmPesquisaGeral_4::filtros() const
{
    FiltrosPesquisa f;
    f.protocolo = edtProtocolo->text();
    f.codLab = edtCodLab->text();
    f.boletim = edtBoletim->text();
    f.resultado = cbbResultado->currentText();
    f.codAmostra = edtCodAmostra->text();
    f.categoria = cbbCategoria->currentText();
    f.codCategoria = edtCodCategoria->text();
    f.material = cbbMatColetado->currentText();
    // displayText() keeps the mask's places, where text() would drop the blank ones. "12/0_/__"
    // becomes "12/0 /  ", so the search can tell an unfinished date from an empty one.
    f.prevEntrada = mkeDataPrevEntradaLab->displayText().replace(QLatin1Char('_'), QLatin1Char(' '));
    f.area = edtAreaAbragencia->text();
    f.quarteirao = edtQuarteirao->text();
    f.distrito = cbbDistrito->currentText();
    f.proprietario = edtNomeProprietario->text();
    f.cao = edtNomeCao->text();
    f.codLogradouro = edtCodLogradouro->text();
    f.logradouro = edtLogradouro->text();
    f.numero = edtNumeroLograd->text();
    f.lote = edtLote->text();
    f.colaborador = cbbColaborador->currentText();
    f.codUsuario = mkeCodUsuario->text();
    f.inicio = dttDataInicio->date();
    f.fim = dttDataFim->date();
    for (int i = 0; i < listaCensitario->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *it = listaCensitario->topLevelItem(i);
        // The values follow the order of CategoriaEscolhida's fields, which is why column 6, the
        // survey, is read before column 5, the district. The category keeps only its two-letter
        // code, and a text that is not a number counts as 0.
        f.categorias << CategoriaEscolhida{it->text(0).trimmed().left(2), it->text(1).toInt(), it->text(6).toInt(),
                                           it->text(5).toInt()};
    }
    return f;
}

// Returns true once the first page has been read; the counts arrive later through mostraPaineis.
// mostraErro silences database failures only, for a caller with its own message, while a refused
// filter is always told.
bool TfrmPesquisaGeral_4::executa(bool mostraErro)
{
    const FiltrosPesquisa f = filtros();
    PesquisaMontada p;
    try {
        p = ordenada(montaPesquisa(m_db, f, shell::ctx::numinca()), OrdemPesquisa);
    } catch (const FiltroInvalido &e) {
        ui::dialogs().warning(e.message(), {}, this);
        return false;
    }
    // Done only after the filters were accepted, so a refused filter leaves the earlier search and
    // its running figures alone. Without it, figures of the earlier conditions could land on the
    // panels of the new search.
    m_status->cancel();
    try {
        // The grid's keys close the order, so rows with the same value in the ordered column still
        // have a fixed place from one page to the next.
        m_model->setQuery(m_db, p.select, p.values, chavesGrade());
        m_model->setCountQuery(p.contagem);
        m_model->setSeekQuery(p.fonteChaves, p.colunasChaves);
        // Filled for an order by a looked-up name: the page's keys are read first and
        // linhasDasChaves then reads their whole rows. Either the statement or the function is
        // enough to choose this way.
        if (!p.chavesPagina.isEmpty() || p.chavesDaLeitura)
            m_model->setPageKeys(
                p.chavesPagina, [db = m_db](const QString &pagina) { return linhasDasChaves(db, pagina); },
                p.chavesDaLeitura);
        m_model->setDefaultOrder(OrdemPesquisa.isEmpty() ? ordemPadrao() : QStringList{OrdemPesquisa});
        // The first page at once (a failing order shows here); the count
        // and the figures of the status bars follow.
        m_model->refreshFirstPage();
        // Kept only after the first page was read. The other tools take its presence as the sign
        // that a search was made, and use its filter and statements.
        m_pesquisa = p;
    } catch (const db::DbError &e) {
        // Empties the grid so that rows of the earlier search do not stay under filters they do
        // not answer to.
        m_model->clear();
        if (mostraErro)
            ui::showDbError(e, this);
        return false;
    }
    // Only the captions remain until the new figures arrive, so the earlier search's numbers are
    // not taken for this one's.
    m_paineis[0]->setText(QStringLiteral("Qt. registro encontrado: "));
    m_paineis[1]->setText(QStringLiteral("Qt.Dias: "));
    m_paineis[2]->setText(QStringLiteral("Qt.Semana: "));
    m_paineis[3]->setText(QStringLiteral("Aguarde, pesquisando banco."));
    for (QLabel *l : m_paineisColeira) {
        l->clear();
        l->setToolTip({});
    }
    ocupado(true);
    // The job holds copies of p and f and reads through the connection it is given, not m_db. It
    // touches no control: the figures go back in a map whose key names mostraPaineis reads, so a
    // key changed here must change there too.
    m_status->start(m_db, [p, f](const QSqlDatabase &leitor) {
        const ResumoPesquisa r = pesquisaInqueritoCanino(leitor, p);
        return QVariant(QVariantMap{{QStringLiteral("linhas"), r.linhas},
                                    {QStringLiteral("dias"), r.dias},
                                    {QStringLiteral("semana"), r.semanas},
                                    {QStringLiteral("coleiras"), paineisColeira(leitor, p, f)}});
    });
    return true;
}

// Receives the map built in executa and ends the busy state. A missing key gives 0 or an empty
// text, as QVariant converts an invalid value that way.
void TfrmPesquisaGeral_4::mostraPaineis(const QVariant &figuras)
{
    ocupado(false);
    const QVariantMap c = figuras.toMap();
    const qint64 linhas = c.value(QStringLiteral("linhas")).toLongLong();
    // Gives the model its total, after which totalDeLinhas() can answer without waiting or
    // counting again.
    m_model->setCounted(int(linhas), {{QStringLiteral("dias"), c.value(QStringLiteral("dias"))},
                                      {QStringLiteral("semana"), c.value(QStringLiteral("semana"))}});
    m_paineis[0]->setText(QStringLiteral("Qt. registro encontrado: ") + QString::number(linhas));
    m_paineis[1]->setText(QStringLiteral("Qt.Dias: ") + c.value(QStringLiteral("dias")).toString());
    m_paineis[2]->setText(QStringLiteral("Qt.Semana: ") + c.value(QStringLiteral("semana")).toString());
    m_paineis[3]->setText(produtividade(linhas, c.value(QStringLiteral("dias")).toLongLong(),
                                        c.value(QStringLiteral("semana")).toLongLong()));
    // The loop below stops at the shorter of the two lists, so panels without a text stay empty,
    // as executa left them.
    const QStringList col = c.value(QStringLiteral("coleiras")).toStringList();
    // A whole city's figures run past their panels; the panel still tells
    // them whole when pointed at.
    for (int i = 0; i < col.size() && i < m_paineisColeira.size(); ++i) {
        m_paineisColeira[i]->setText(col.at(i));
        m_paineisColeira[i]->setToolTip(col.at(i));
    }
}

// Shows or hides the moving bar and its stop button together. The search button stays enabled, as
// a new search cancels the reading in progress.
void TfrmPesquisaGeral_4::ocupado(bool sim)
{
    prgPesquisa->setVisible(sim);
    btnPararPesquisa->setVisible(sim);
}

// Blocks until the figures and then the seek index are finished; totalDeLinhas() is the lighter
// wait, for the count alone.
void TfrmPesquisaGeral_4::esperaPaineis()
{
    m_status->wait();
    m_model->waitSeekIndex();
}

// A negative total in the model means not counted yet. The answer is sought in three steps: the
// model's own total, the end of the background reading, and a count on m_db. That last count may
// throw db::DbError, which the caller has to handle.
qint64 TfrmPesquisaGeral_4::totalDeLinhas()
{
    // The count alone: a long result's seek index, still being read after a
    // title click, serves the scroll bar and would hold the window for seconds.
    if (m_model->totalRows() < 0)
        m_status->wait();
    if (m_model->totalRows() < 0 && m_pesquisa) {
        // The figures were stopped: count here.
        m_model->setCounted(int(pesquisaInqueritoCanino(m_db, *m_pesquisa).linhas));
    }
    return m_model->totalRows();
}

// The export processes events as it writes, so a click on the window's close button can arrive in
// the middle of it. It is ignored then, because the export is still using this object.
void TfrmPesquisaGeral_4::closeEvent(QCloseEvent *event)
{
    if (m_exportando) {
        event->ignore();
        return;
    }
    m_status->cancel();
    QDialog::closeEvent(event);
}

// The Escape key comes through here, so the same refusal is needed as in closeEvent.
void TfrmPesquisaGeral_4::reject()
{
    if (m_exportando)
        return;
    QDialog::reject();
}

void TfrmPesquisaGeral_4::bmpPesquisaClick()
{
    // Qt stacks override cursors, so this call must be matched by exactly one restore at the end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    titulos->marcar(-1); // a search returns the titles to their colour; its order stays
    executa(true);
    QApplication::restoreOverrideCursor();
}

// Searches again instead of sorting in memory, because the grid holds only pages of the result and
// the statements themselves depend on the column. The header passes the logical section number,
// which equals the position in kColunas.
void TfrmPesquisaGeral_4::dbgGeralTitleClick(int column)
{
    if (column < 0 || column >= int(std::size(kColunas)))
        return;
    if (kColunas[column].calculada) {
        // The model answers with sortRefused, whose handler shows the warning; OrdemPesquisa has
        // not been touched at this point.
        m_model->sort(column);  // refused: the order in use stays
        return;
    }
    // executa() reads OrdemPesquisa, so the new column must be in place before the call. The
    // earlier one is kept to be put back if the search fails, and the titles are marked only after
    // success.
    const QString antes = OrdemPesquisa;
    OrdemPesquisa = QString::fromLatin1(kColunas[column].field);
    if (!executa(false)) {
        ui::dialogs().warning(kNaoOrdena, {}, this);
        OrdemPesquisa = antes;
        return;
    }
    // Every title back to its colour, the clicked one blue.
    titulos->marcar(column);
}

// Brings the code field and the period in line with the chosen records. The field's text works as
// a switch: the records count as a filter only while it reads kVarios.
void TfrmPesquisaGeral_4::MontaFiltroCategorias()
{
    if (listaCensitario->topLevelItemCount() == 0) {
        // With no record left the field is emptied, so it no longer asks for a list that holds
        // nothing; the dates keep their values.
        edtCodCategoria->clear();
        return;
    }
    // The field refuses typed letters, but that filter listens to textEdited only, so this text
    // stays whole.
    edtCodCategoria->setText(kVarios);
    // One survey number per record, repeats included: two records of one survey and one of another
    // give three entries.
    QList<int> incas;
    for (int i = 0; i < listaCensitario->topLevelItemCount(); ++i)
        incas << listaCensitario->topLevelItem(i)->text(6).toInt();
    try {
        // The period is widened to cover the surveys of all the chosen records. When none of them
        // exists the result is empty and the dates stay.
        if (const auto p = periodoDosInqueritos(m_db, incas)) {
            dttDataInicio->setDate(p->first);
            dttDataFim->setDate(p->second);
        }
    } catch (const db::DbError &e) {
        // The dates stay as they were.
        ui::showDbError(e, this);
    }
}

// The window works directly on listaCensitario, so how it was closed is not looked at: the filter
// is rebuilt from whatever the list holds afterwards.
void TfrmPesquisaGeral_4::bmpMultiCodigoClick()
{
    auto *dlg = new TfrmMultiplosCodigoCategoria(this, listaCensitario, m_db);
    frmMultiplosCodigoCategoria = dlg;
    ui::execModal(*dlg);
    delete dlg;
    MontaFiltroCategorias();
}

void TfrmPesquisaGeral_4::BitBtn3Click()
{
    shell::TfrmPesquisaUsuario dlg(this, 1, m_db);
    // Held here, not freed on close: closing it must not delete it twice.
    dlg.setAttribute(Qt::WA_DeleteOnClose, false);
    // The window opens with the name and code already typed here, so the user does not type them
    // again.
    dlg.edtNome->setText(edtNomeUsuario->text());
    dlg.edtCodigo->setText(mkeCodUsuario->text());
    ui::execModal(dlg);
}

// Looks up the name for the typed code when the field is left. A text that is not a whole number,
// an empty one included, changes nothing.
void TfrmPesquisaGeral_4::mkeCodUsuarioExit()
{
    const std::optional<qint64> lido = sys::readWholeNumber(mkeCodUsuario->text());
    if (!lido)
        return;
    const qint64 cod = *lido;
    try {
        // The code is looked up within the user's own district. A code that is not found leaves
        // the name field as it was.
        const QString nome = db::trimmed(
            db::scalar(m_db, QStringLiteral("select nmauxsan from qe701006 where nridedis = :d and cdauxsan = :c"),
                       {{QStringLiteral("d"), shell::ctx::nridedis()}, {QStringLiteral("c"), cod}}));
        if (!nome.isEmpty())
            edtNomeUsuario->setText(nome);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Copies the whole result into memory, in the model's order, so its cost grows with the search;
// ToolButton2Click looks at the count before calling it. Without a search it returns an empty
// list.
QList<QVariantMap> TfrmPesquisaGeral_4::todasAsLinhas() const
{
    QList<QVariantMap> rows;
    if (!m_pesquisa)
        return rows;
    m_model->walk([&rows](const db::Row &r) {
        rows << r.toMap();
        return true;
    });
    return rows;
}

// Prints certificates in a fixed order: count, read, check, ask, write the audit, then open the
// printing screen. The audit comes before the screen, so a failure to record it ends the operation
// with nothing printed.
void TfrmPesquisaGeral_4::ToolButton2Click()
{
    const auto volta = [this] {
        if (m_model->rowCount() > 0)
            dbgGeral->setCurrentIndex(m_model->index(0, 0));
    };
    try {
        // The checks use the database server's time, not the workstation's clock, and a single
        // reading of it serves every row.
        const QDateTime agora = db::serverNow(m_db);
        if (!m_pesquisa) {
            ui::dialogs().information(QStringLiteral("Pesquisa sem resultado."), {}, this);
            return;
        }
        // The count refuses a large printing before any row is read.
        QList<QVariantMap> rows;
        const qint64 total = totalDeLinhas();
        // A district user with 57 rows gets 57 empty maps, whose number is all verificaLaudos can
        // judge by. The limit here must agree with the one it applies: if it let such a list pass,
        // the empty maps would go on to the audit and the printing.
        if (total <= 56 || m_visao.central)
            rows = todasAsLinhas();
        else
            rows = QList<QVariantMap>(total);
        const QString recusa = verificaLaudos(rows, agora, m_visao.central);
        if (!recusa.isEmpty()) {
            ui::dialogs().information(recusa, {}, this);
            volta();
            return;
        }
        volta();
        // The default button is Yes; any other answer leaves before something is written.
        const ui::Button b = ui::dialogs().show(
            ui::Kind::Information,
            QStringLiteral("A impressão de laudo é uma operação sujeito a auditória. O sistema registrará informações "
                           "do usuário \"")
                + gNmauxsan + QStringLiteral("\".\rDeseja continuar?"),
            {}, ui::Yes | ui::No, ui::Yes, this);
        if (b != ui::Yes)
            return;
        try {
            // The rows are recorded in one transaction, so a failure leaves none of them, and the
            // return below keeps the printing screen from opening.
            gravaAuditoria(m_db, rows, shell::ctx::cdauxsan(), shell::ctx::nridedis());
        } catch (const db::DbError &e) {
            ui::showDbError(e, this, QStringLiteral("Erro ao gravar registro!"), ui::Kind::Information);
            return;
        }
        m_model->refresh();  // the column "Data imp. laudo" shows the printing
        volta();
        shell::ScreenRequest r;
        r.screen = QStringLiteral("TfrmLaudoLaboratorio");
        r.caption = QStringLiteral("Imprimir laudo - PAPEL A4");
        r.preview = true;
        r.freed = true;
        r.parent = this;
        // The samples come from the same rows that were checked and audited, not from the
        // refreshed model, so what is printed matches what was recorded.
        r.values.insert(kAmostrasLaudo, toVariant(amostrasDasLinhas(rows)));
        if (!shell::openScreen(r))
            naoDisponivel(r.caption, this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Exports the search to a dBase table and closes the window when it succeeds; cancelling or
// failing leaves it open. The export runs inside this call, with the window locked except for the
// cancel button.
void TfrmPesquisaGeral_4::ToolButton1Click()
{
    // Without a current row the first one is tried. The sample code read from it only serves to
    // tell whether there is something to export.
    const int atualLinha = dbgGeral->currentIndex().isValid() ? dbgGeral->currentIndex().row() : 0;
    QString codigo;
    try {
        codigo = db::trimmed(m_model->rowValues(atualLinha).value(QStringLiteral("codamostra")));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // The user may go on without any row: with no search made the statement passed below is empty,
    // and the export then writes a table with no records.
    if (codigo.isEmpty()
        && ui::dialogs().confirm(QStringLiteral("Não há registro para ser exportado.\rDeseja continuar a operação? "),
                                 ui::Yes | ui::No, ui::Yes, {}, this)
               != ui::Yes)
        return;
    QFileDialog save(this);
    save.setObjectName(QStringLiteral("SaveDialog1"));
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.setFileMode(QFileDialog::AnyFile);
    save.setOption(QFileDialog::DontUseNativeDialog, true);
    save.setOption(QFileDialog::DontConfirmOverwrite, true);
    ui::openInExportFolder(save);
    if (ui::execModal(save) != QDialog::Accepted || save.selectedFiles().isEmpty())
        return;
    // The extension is settled after the dialog, so the path used from here on may differ from the
    // name that was typed.
    const QString path = files::withDbfExtension(save.selectedFiles().constFirst());

    // The rows are read as they are written; the count, when the status bar
    // already has it, sizes the bar, which otherwise shows that work goes on.
    const qint64 total = m_model->totalRows();
    lblExportando->setVisible(true);
    Gauge->setVisible(true);
    // Without a known count the range is empty and the bar just moves; the progress callback sets
    // a real range as soon as it is given a total.
    Gauge->setRange(0, total > 0 ? int(total) : 0);
    Gauge->setValue(0);
    btnCancelarExportacao->setVisible(true);
    // Cleared at each start, otherwise an earlier cancel would stop this export at its first row.
    m_cancelaExportacao = false;
    m_exportando = true;
    dbgGeral->setUpdatesEnabled(false);
    // Only the cancel button answers while the export runs.
    QList<QWidget *> travados;
    // The direct children are enough, as Qt disables whatever is inside a disabled widget. Only
    // those enabled now are noted, so a control that was already disabled does not come back
    // enabled at the end.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w != btnCancelarExportacao && w != Gauge && w != lblExportando && w->isEnabled()) {
            w->setEnabled(false);
            travados << w;
        }
    // Undoes the locking and must run on every way out from here on. It copies travados, so it has
    // to be created after the loop has filled the list.
    const auto fim = [this, travados] {
        for (QWidget *w : travados)
            w->setEnabled(true);
        m_exportando = false;
        dbgGeral->setUpdatesEnabled(true);
        lblExportando->setVisible(false);
        Gauge->setVisible(false);
        btnCancelarExportacao->setVisible(false);
    };
    QString atual;
    try {
        // Passes the model's statement with its order and values, so the file has its rows in the
        // grid's order, whatever has been typed in the filters since.
        exportaPesquisa(m_db, m_pesquisa ? m_model->orderedStatement() : QString(), m_model->values(), total, path,
                        m_visao,
                        [this](qint64 done, qint64 all) {
                            // The total may be known only after the start or differ from the first
                            // one, so the range follows it. Without a total the bar keeps its
                            // moving look.
                            if (all > 0 && Gauge->maximum() != all)
                                Gauge->setRange(0, int(all));
                            if (all > 0)
                                Gauge->setValue(int(done));
                            // The export holds the window's thread; this call lets the bar repaint
                            // and the cancel click arrive. It can also deliver a request to close,
                            // which m_exportando turns away.
                            QApplication::processEvents();
                        },
                        &atual, [this] { return m_cancelaExportacao; });
    } catch (const files::ExportCancelled &) {
        // Cancelling was the user's own choice, so the window is unlocked without a message.
        fim();
        return;
    } catch (const db::DbError &e) {
        // The window is unlocked before the message, so it is ready again once that is closed. The
        // text in atual names the sample that was being written at the failure.
        fim();
        ui::showDbError(e, this, QStringLiteral("Erro ao exportar dados.\rAmostra: ") + atual);
        return;
    } catch (const std::exception &e) {
        // A file that could not be written: the screen's words, the cause
        // for whoever reads the program's output.
        fim();
        qWarning("%s", e.what());
        ui::dialogs().error(QStringLiteral("Erro ao exportar dados.\rAmostra: ") + atual, {}, this);
        return;
    }
    // Must come before close(): while m_exportando is set, closeEvent refuses to close the window.
    fim();
    ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!"), {}, this);
    close();
}

void TfrmPesquisaGeral_4::ToolButton4Click()
{
    ui::dialogs().warning(QStringLiteral("Recurso em manutenção."), {}, this);
}

// Counts for the current filters and writes the first three panels, waiting for the answer in this
// call. The grid, m_pesquisa and the order are left as they are.
void TfrmPesquisaGeral_4::bmpPesquisa_oldClick()
{
    PesquisaMontada p;
    try {
        // ordenada() is not needed, as only totals are read and the order does not change them.
        p = montaPesquisa(m_db, filtros(), shell::ctx::numinca());
    } catch (const FiltroInvalido &e) {
        ui::dialogs().warning(e.message(), {}, this);
        return;
    }
    m_paineis[0]->setText(QStringLiteral("Qt. registro encontrado: "));
    m_paineis[1]->setText(QStringLiteral("Qt.Dias: "));
    m_paineis[2]->setText(QStringLiteral("Qt.Semana: "));
    m_paineis[3]->setText(QStringLiteral("Aguarde, pesquisando banco."));
    try {
        const ResumoPesquisa r = pesquisaInqueritoCanino(m_db, p);
        m_paineis[0]->setText(QStringLiteral("Qt. registro encontrado: ") + QString::number(r.linhas));
        m_paineis[1]->setText(QStringLiteral("Qt.Dias: ") + QString::number(r.dias));
        m_paineis[2]->setText(QStringLiteral("Qt.Semana: ") + QString::number(r.semanas));
        m_paineis[3]->clear();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmPesquisaGeral_4::ToolButton5Click()
{
    // Emptied first, so an attempt that stops at one of the checks below does not leave the filter
    // of an earlier report behind.
    FiltroPesquisa_ = {};
    if (!m_pesquisa) {
        ui::dialogs().information(
            QStringLiteral("Falta dados para gerar o relatório.\rPor favor, falta realizar uma pesquisa."), {}, this);
        return;
    }
    // Tells a search that found nothing from no search at all, each with its own message.
    if (m_model->rowCount() == 0) {
        ui::dialogs().information(QStringLiteral("Falta dados para gerar o relatório.\rPor favor, pesquise novamente."),
                                  {}, this);
        return;
    }
    // Takes the filter of the search on the grid; what was typed in the controls afterwards does
    // not count until a new search.
    FiltroPesquisa_ = m_pesquisa->filtro;
    QList<AgenteBCMRI> agentes;
    try {
        agentes = agentesDaPesquisa(m_db, FiltroPesquisa_);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    if (agentes.isEmpty()) {
        ui::dialogs().error(
            QStringLiteral("Não foi encontrado registro para geração do relatório.\rFaça uma nova pesquisa."), {}, this);
        return;
    }
    shell::ScreenRequest r;
    r.screen = QStringLiteral("TfrmSelAgenteBCMRIEncoleiramento");
    r.caption = QStringLiteral("Rel. encoleiramento/BCMRI");
    r.parent = this;
    // The chosen screen gets both the agents and the filter through the request's values, under
    // the keys declared with the handover types.
    r.values.insert(kAgentes, toVariant(agentes));
    r.values.insert(kFiltroPesquisa, QVariant::fromValue(FiltroPesquisa_));
    if (!shell::openScreen(r))
        naoDisponivel(r.caption, this);
}

// Blocks until the window is closed and then deletes it; the destructor empties the global pointer
// set here.
void abrirPesquisaGeral4(QWidget *parent)
{
    auto *f = new TfrmPesquisaGeral_4(parent);
    frmPesquisaGeral_4 = f;
    ui::execModal(*f);
    delete f;
}

} // namespace murva::canine
