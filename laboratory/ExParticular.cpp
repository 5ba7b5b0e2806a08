/*
 * Records exams of dogs made by private laboratories, within the current survey. abrirExames loads
 * the records into one cached dataset, bindField ties most controls to its columns, and the ELISA
 * and RIFI radio buttons are kept in step by hand through mostrarLeituras, habilitarLeituras and
 * Derivar. Street searches share one query: a caller opens it first, then escolherLogradouro shows
 * it and copies the chosen row. Gravar derives the result, checks the block, stores the fields and
 * writes the record, in that order. The rules and the SQL for saving, deleting and pending exams
 * come from ExParticularRegras.
 */
#include "laboratory/ExParticular.h"

#include "laboratory/LabParticular.h"
#include "platform/ui/NumberField.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ModalRunner.h"
#include "shell/AddressLists.h"
#include "shell/ComboLists.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/TextHelpers.h"
#include "territory/GridQuery.h"
#include "territory/Pickers.h"
#include "platform/ui/DateField.h"
#include "platform/ui/ShowDbError.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace murva::laboratory {

namespace {
using shell::S;

// The columns the dataset is built with. Some, such as codLogr, codX and codY, have no control on
// the form, and ResultEliza and ResultRifi are shown by radio buttons instead of bound fields. The
// spelling ResultEliza is the one mostrarLeituras reads, so a rename must reach both places.
const QStringList kColunas{
    S("CodExPar"),  S("numinca"),     S("NomeCao"),       S("NomeProprietario"), S("InseridoPor"),
    S("InseridoEm"), S("ModificadoPor"), S("ModificadoEm"), S("DtExame"),        S("DtColeta"),
    S("DtEntradaCCZ"), S("DtEutanasia"), S("MaterialColetado"), S("TipoExame"),   S("CodLab"),
    S("ResultEliza"), S("ResultRifi"),  S("ResultAmostra"), S("nridedis"),         S("nrideaab"),
    S("cdquactm"),  S("codX"),        S("codY"),          S("TipoLogr"),         S("DescLogr"),
    S("NumLogr"),   S("CompLogr"),    S("Bairro"),        S("codLogr"),          S("CEP"),
    S("EntidadeEutanasia"), S("numKitRifi"), S("numKitElisa")};

// The survey's exams as a statement the search dialog narrows further, and
// the work context's survey number it binds.
const QString kExamesDoInquerito =
    QStringLiteral("select * from (select * from ExameParticular where numinca = :numinca_inquerito) e");
// The key must match the placeholder :numinca_inquerito in kExamesDoInquerito. The survey number
// is read at each call, so a reopened list follows a change of the work context.
QVariantMap inqueritoAtual()
{
    return {{S("numinca_inquerito"), shell::ctx::numinca()}};
}

// The base of the three street searches. It has no WHERE, so a caller appends its own, using the
// aliases p for the street and c for the postal code. The LEFT JOIN keeps streets without a postal
// code, and a street with three codes comes back as three rows.
QString ruas(const QSqlDatabase &db)
{
    const db::Dialect d = db::Dialect::of(db);
    return S("SELECT p.NUM_LOGR, p.NUM_SEQU_LOGR, p.TIP_LOGR, p.NOM_LOGR, p.NOM_BAIR, c.NUM_CEP FROM ")
           + d.otherTable(db::Dialect::padraoDatabase(), S("pesquisalograd")) + S(" p LEFT JOIN ")
           + d.otherTable(db::Dialect::padraoDatabase(), S("CEPLogradouro")) + S(" c ON c.NUM_LOGR = p.NUM_LOGR");
}

} // namespace

TfrmExParticular::TfrmExParticular(QWidget *parent)
    : shell::TfrmRegistroBase(new shell::CachedDataset(S("ExameParticular"), S("CodExPar"), kColunas), parent)
{
    setObjectName(S("frmExParticular"));
    // Closing the window must not destroy the object, so the form can be shown again by whoever
    // holds it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A record is identified by its code together with the survey, the same pair that Excluir
    // passes to the delete.
    dataset()->setKeyColumns({S("CodExPar"), S("numinca")});
    dataset()->setGridColumns({{S("CodExPar"), S("Código")},
                               {S("NomeProprietario"), S("Proprietário")},
                               {S("NomeCao"), S("Nome do cão")},
                               {S("DtColeta"), S("Data da coleta")},
                               {S("TipoExame"), S("Tipo de exame")},
                               {S("ResultAmostra"), S("Resultado")},
                               {S("DescLogr"), S("Logradouro")},
                               {S("DtEutanasia"), S("Data eutanásia")}});
    dataset()->setDateColumns({S("DtColeta"), S("DtEutanasia")});

    actNovo = addToolAction(S("actNovo"), S("&Novo"), [this] { Novo(); });
    actAlterar = addToolAction(S("actAlterar"), S("&Alterar"), [this] { Alterar(); });
    actExcluir = addToolAction(S("actExcluir"), S("&Excluir"), [this] { Excluir(); });
    actAtualizar = addToolAction(S("actAtualizar"), S("&Atualizar"), [this] { Atualizar(); });
    actGravar = addToolAction(S("actGravar"), S("&Gravar"), [this] { Gravar(); });
    actCancelar = addToolAction(S("actCancelar"), S("&Cancelar"), [this] { Cancelar(); });
    actLocalizar = addToolAction(S("actLocalizar"), S("&Localizar"), [this] { Localizar(); });
    actImprimir = addToolAction(S("actImprimir"), S("&Imprimir"), [] {});
    actAjuda = addToolAction(S("actAjuda"), S("&Ajuda"), [] {});
    actSair = addToolAction(S("actSair"), S("&Sair"), [this] { close(); });
    // The list is positional and its order differs from the toolbar's: Cancelar comes before
    // Gravar here, while the buttons are created the other way round.
    shell::bindDataActions(*dataset(), {actNovo, actAlterar, actExcluir, actAtualizar, actCancelar, actGravar});

    // Makes a named line edit. A maxLen of 0 sets no limit, and typing turns to upper case unless
    // upper is false, as for codes, numbers and kit batches.
    auto edit = [](QWidget *parent, const char *name, int maxLen, bool upper = true) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(S(name));
        if (maxLen > 0)
            e->setMaxLength(maxLen);
        if (upper)
            ui::makeUpperCase(e);
        return e;
    };
    // A list whose chosen item's text is stored, cut to the column's width.
    auto lista = [](QWidget *parent, const char *name, const QStringList &items, int largura) {
        auto *c = new QComboBox(parent);
        c->setObjectName(S(name));
        for (const QString &i : items)
            c->addItem(i, i.left(largura));
        // Adding the first item to an empty combo box selects it. Going back to -1 leaves the list
        // blank until a record or the user chooses something.
        c->setCurrentIndex(-1);
        return c;
    };
    auto data = [](QWidget *parent, const char *name) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(S(name));
        ui::makeDateField(e, S("99/99/9999;_"));
        e->setMaximumWidth(110);
        return e;
    };

    // ---- Principal: the owner
    auto *proprietario = new QGroupBox(S("Dados do Proprietário"), tabPrincipal);
    proprietario->setObjectName(S("grpProprietario"));
    dbeCodExPar = edit(proprietario, "dbeCodExPar", 0, false);
    dbeNomeProprietario = edit(proprietario, "dbeNomeProprietario", 100);
    dbeNomeCao = edit(proprietario, "dbeNomeCao", 50);
    dblDistrito = new QComboBox(proprietario);
    dblDistrito->setObjectName(S("dblDistrito"));
    dbeNrideaab = edit(proprietario, "dbeNrideaab", 6, false);
    ui::digitsOnly(dbeNrideaab, 6);
    dblAreaAbrangencia = new QComboBox(proprietario);
    dblAreaAbrangencia->setObjectName(S("dblAreaAbrangencia"));
    dbeQuarteirao = edit(proprietario, "dbeQuarteirao", 6);
    dblTipoLogr = new QComboBox(proprietario);
    dblTipoLogr->setObjectName(S("dblTipoLogr"));
    dbeDescLogr = edit(proprietario, "dbeDescLogr", 60);
    btnLogradouro = new QPushButton(S("..."), proprietario);
    btnLogradouro->setObjectName(S("btnLogradouro"));
    btnLogradouro->setToolTip(S("Localizar logradouro"));
    dbeNumLogr = edit(proprietario, "dbeNumLogr", 9, false);
    ui::digitsOnly(dbeNumLogr, 9);
    dbeCompLogr = edit(proprietario, "dbeCompLogr", 20);
    dbeBairro = edit(proprietario, "dbeBairro", 50);
    dbeCEP = edit(proprietario, "dbeCEP", 9);
    // The field can take 9 characters while 8 digits are accepted, so its text is not used raw:
    // sairCep and Gravar both pass it through soDigitos first.
    ExParticularRegras::aceitaDigitos(dbeCEP, 8);
    {
        auto *f = new QFormLayout(proprietario);
        f->addRow(S("Código:"), dbeCodExPar);
        f->addRow(S("Nome Proprietário:"), dbeNomeProprietario);
        f->addRow(S("Nome do Cão:"), dbeNomeCao);
        f->addRow(S("Distrito Sanitário:"), dblDistrito);
        auto *area = new QHBoxLayout;
        dbeNrideaab->setMaximumWidth(60);
        dblAreaAbrangencia->setMinimumWidth(170);
        area->addWidget(dbeNrideaab);
        area->addWidget(new QLabel(S("Área de Abrangência:"), proprietario));
        area->addWidget(dblAreaAbrangencia, 1);
        f->addRow(S("Cód. área:"), area);
        f->addRow(S("Quarteirão :"), dbeQuarteirao);
        f->addRow(S("Tipo Logr."), dblTipoLogr);
        auto *rua = new QHBoxLayout;
        rua->addWidget(dbeDescLogr, 1);
        btnLogradouro->setFixedWidth(32);
        rua->addWidget(btnLogradouro);
        f->addRow(S("Descrição do Logradouro:"), rua);
        f->addRow(S("Número:"), dbeNumLogr);
        f->addRow(S("Complemento:"), dbeCompLogr);
        f->addRow(S("Bairro:"), dbeBairro);
        f->addRow(S("CEP :"), dbeCEP);
        f->addRow(criarNavegador(proprietario));
    }

    // ---- Principal: the laboratory and the readings
    auto *laboratorio = new QGroupBox(S("Dados do Laboratório"), tabPrincipal);
    laboratorio->setObjectName(S("grpLaboratorio"));
    dblLaboratorio = new QComboBox(laboratorio);
    dblLaboratorio->setObjectName(S("dblLaboratorio"));
    btnLabPart = new QPushButton(S("&Lab. Part."), laboratorio);
    btnLabPart->setObjectName(S("btnLabPart"));
    dbeDtColeta = data(laboratorio, "dbeDtColeta");
    cbxMaterialColetado = lista(laboratorio, "cbxMaterialColetado", ExParticularRegras::materiais(), 20);
    cbxTipoExame = lista(laboratorio, "cbxTipoExame", ExParticularRegras::tiposExame(), 20);
    // Builds one reading group and hands its parts back through the pointers: three radio buttons
    // in an exclusive group and the kit batch field. Object names are joined from prefix and
    // suffix, so "rbtElisa" with "Reagente" gives "rbtElisaReagente". It captures edit by
    // reference and so must not outlive the constructor.
    auto grupo = [this, &edit](QWidget *parent, const char *name, const QString &caption, const char *prefixo,
                               QButtonGroup **botoes, QRadioButton **re, QRadioButton **in, QRadioButton **nr,
                               QLineEdit **kit, const char *kitName) {
        auto *g = new QGroupBox(caption, parent);
        g->setObjectName(S(name));
        *botoes = new QButtonGroup(g);
        auto radio = [&](const char *sufixo, const char *texto) {
            auto *b = new QRadioButton(S(texto), g);
            b->setObjectName(S(prefixo) + S(sufixo));
            (*botoes)->addButton(b);
            return b;
        };
        *re = radio("Reagente", "Reagente");
        *in = radio("Indeterminado", "Indeterminado");
        *nr = radio("NaoReagente", "Não Reagente");
        *kit = edit(g, kitName, 15, false);
        auto *l = new QHBoxLayout(g);
        for (QWidget *w : {static_cast<QWidget *>(*re), static_cast<QWidget *>(*in), static_cast<QWidget *>(*nr)})
            l->addWidget(w);
        l->addWidget(new QLabel(S("Nº Lote:"), g));
        l->addWidget(*kit, 1);
        // Lets eventFilter see presses on the group box itself, the way to clear a reading, since
        // an exclusive group gives the user no means to uncheck its button.
        g->installEventFilter(this);
        // buttonClicked comes from a user's click and not from setChecked. Loading a record in
        // mostrarLeituras therefore does not recompute the stored result.
        connect(*botoes, &QButtonGroup::buttonClicked, this, [this] { Derivar(); });
        return g;
    };
    grpElisa = grupo(laboratorio, "grpElisa", S("Ensaio Imunoenzimático - ELISA"), "rbtElisa", &m_elisa,
                     &rbtElisaReagente, &rbtElisaIndeterminado, &rbtElisaNaoReagente, &dbeNumKitElisa,
                     "dbeNumKitElisa");
    grpRifi = grupo(laboratorio, "grpRifi", S("Reação de Imunofluorescência Indireta - RIFI "), "rbtRifi", &m_rifi,
                    &rbtRifiReagente, &rbtRifiIndeterminado, &rbtRifiNaoReagente, &dbeNumKitRifi, "dbeNumKitRifi");
    // Holds the two-letter result code. Derivar fills it when the readings decide the result, and
    // entrarResultado decides whether it can be typed.
    dbeResultAmostra = edit(laboratorio, "dbeResultAmostra", 2, false);
    {
        auto *f = new QFormLayout(laboratorio);
        auto *lab = new QHBoxLayout;
        lab->addWidget(dblLaboratorio, 1);
        lab->addWidget(btnLabPart);
        f->addRow(S("Laboratório:"), lab);
        f->addRow(S("Data da Coleta:"), dbeDtColeta);
        f->addRow(S("Material Coletado:"), cbxMaterialColetado);
        f->addRow(S("Tipo de Exame:"), cbxTipoExame);
        f->addRow(grpElisa);
        f->addRow(grpRifi);
        f->addRow(S("Resultado:"), dbeResultAmostra);
    }
    auto *principal = new QHBoxLayout(tabPrincipal);
    principal->addWidget(proprietario, 1);
    principal->addWidget(laboratorio, 1);

    // ---- Eutanásia
    tabEutanasia = new QWidget(pgcPrincipal);
    tabEutanasia->setObjectName(S("tabEutanasia"));
    pgcPrincipal->addTab(tabEutanasia, S("Eutanásia"));
    dbeDtEntradaCCZ = data(tabEutanasia, "dbeDtEntradaCCZ");
    dbeDtEutanasia = data(tabEutanasia, "dbeDtEutanasia");
    cbxEntidadeEutanasia = lista(tabEutanasia, "cbxEntidadeEutanasia", ExParticularRegras::entidades(), 40);
    {
        auto *v = new QVBoxLayout(tabEutanasia);
        auto *f = new QFormLayout;
        f->addRow(S("Data de entrada:"), dbeDtEntradaCCZ);
        f->addRow(S("Data da Eutanásia:"), dbeDtEutanasia);
        f->addRow(S("Entidade que realizou a eutanásia:"), cbxEntidadeEutanasia);
        v->addLayout(f);
        v->addStretch();
    }

    // ---- Pendências
    tabPendencias = new QWidget(pgcPrincipal);
    tabPendencias->setObjectName(S("tabPendencias"));
    pgcPrincipal->addTab(tabPendencias, S("Pendências"));
    lblPendencias = new QLabel(tabPendencias);
    lblPendencias->setObjectName(S("lblPendencias"));
    qryPendencias = new db::PagedModel(this);
    // A column computed by a function instead of read from a field: it turns the database value
    // into a formatted date. The field name is captured by value because the function is called
    // long after this lambda has returned.
    auto dataCol = [](const char *field, const char *title) {
        const QString f = S(field);
        return db::PagedModel::Column{{}, S(title), [f](const db::Row &row) -> QVariant {
                                          return sys::formatDate(db::toDate(row.value(f)));
                                      }};
    };
    auto col = [](const char *field, const char *title) { return db::PagedModel::Column{S(field), S(title)}; };
    qryPendencias->setColumns({col("codexpar", "Código:"), col("nomecao", "Nome do cão:"),
                               col("nomeproprietario", "Proprietário:"), dataCol("dtexame", "Data do exame:"),
                               dataCol("dtcoleta", "Data da coleta:"), dataCol("dtentradaccz", "Entrada CCZ:"),
                               dataCol("dteutanasia", "Data eutanásia:"),
                               col("materialcoletado", "Material coletado:"), col("tipoexame", "Tipo de exame:"),
                               col("resultamostra", "Result amostra:"), col("tipologr", "Tipo logr.:"),
                               col("desclogr", "Logradouro:"), col("complogr", "Complemento:"),
                               col("bairro", "Bairro:")});
    // The same pair of columns is given to setQuery in montarPendencias, so a change of order has
    // to be made in both places.
    qryPendencias->setDefaultOrder({S("nridedis"), S("codexpar")});
    dbgPendencias = new QTableView(tabPendencias);
    dbgPendencias->setObjectName(S("dbgPendencias"));
    dbgPendencias->setModel(qryPendencias);
    dbgPendencias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPendencias->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPendencias->verticalHeader()->hide();
    {
        auto *v = new QVBoxLayout(tabPendencias);
        v->addWidget(lblPendencias);
        v->addWidget(dbgPendencias, 1);
    }

    // One query serves the search by name, by postal code and by button. Each opening replaces the
    // rows of the previous search.
    qryProcuraLogr = new territory::GridQuery(this);
    qryProcuraLogr->setObjectName(S("qryProcuraLogr"));

    // The names given here must be among kColunas. The last argument is true for the three date
    // fields. The readings have no binding: they reach the database through the
    // DerivacaoParticular that Gravar hands over.
    bindField(dbeCodExPar, S("CodExPar"));
    bindField(dbeNomeProprietario, S("NomeProprietario"));
    bindField(dbeNomeCao, S("NomeCao"));
    bindField(dblDistrito, S("nridedis"));
    bindField(dbeNrideaab, S("nrideaab"));
    bindField(dbeQuarteirao, S("cdquactm"));
    bindField(dblTipoLogr, S("TipoLogr"));
    bindField(dbeDescLogr, S("DescLogr"));
    bindField(dbeNumLogr, S("NumLogr"));
    bindField(dbeCompLogr, S("CompLogr"));
    bindField(dbeBairro, S("Bairro"));
    bindField(dbeCEP, S("CEP"));
    bindField(dblLaboratorio, S("CodLab"));
    bindField(dbeDtColeta, S("DtColeta"), true);
    bindField(cbxMaterialColetado, S("MaterialColetado"));
    bindField(cbxTipoExame, S("TipoExame"));
    bindField(dbeNumKitElisa, S("numKitElisa"));
    bindField(dbeNumKitRifi, S("numKitRifi"));
    bindField(dbeResultAmostra, S("ResultAmostra"));
    bindField(dbeDtEntradaCCZ, S("DtEntradaCCZ"), true);
    bindField(dbeDtEutanasia, S("DtEutanasia"), true);
    bindField(cbxEntidadeEutanasia, S("EntidadeEutanasia"));

    // The area's code and its name choose each other.
    connect(dbeNrideaab, &QLineEdit::textChanged, this,
            [this](const QString &t) { shell::selecionaPorDado(dblAreaAbrangencia, t.trimmed()); });
    // activated fires on a user's choice and not when the code selects an item, so the two
    // connections cannot call each other without end. Outside editing the choice leaves the code
    // untouched.
    connect(dblAreaAbrangencia, &QComboBox::activated, this, [this](int i) {
        if (dataset()->isEditing())
            dbeNrideaab->setText(dblAreaAbrangencia->itemData(i).toString());
    });
    // Moving to another record redraws the readings, and entering or leaving editing switches
    // their buttons. Both are needed because the base form's field binding does not know the radio
    // buttons.
    connect(dataset(), &shell::CachedDataset::currentChanged, this, &TfrmExParticular::mostrarLeituras);
    connect(dataset(), &shell::CachedDataset::stateChanged, this, &TfrmExParticular::habilitarLeituras);
    connect(btnLogradouro, &QPushButton::clicked, this, &TfrmExParticular::btnLogradouroClick);
    connect(btnLabPart, &QPushButton::clicked, this, [this] {
        TfrmLabParticular form(this);
        // The global pointer refers to the dialog while it is open and gets its former value back
        // afterwards. It never points to the destroyed local object, even if an exception leaves
        // the block.
        const QScopedValueRollback<TfrmLabParticular *> keep(frmLabParticular, &form);
        ui::execModal(form);
    });
    // Each runs as its field is left or entered from another control: a
    // message box or another window taking the focus is neither.
    ui::onExit(dbeDescLogr, [this] { sairLogradouro(); });
    ui::onExit(dbeCEP, [this] { sairCep(); });
    ui::onExit(dbeQuarteirao, [this] { sairQuarteirao(); });
    ui::onEntry(dbeResultAmostra, [this] { entrarResultado(); });
    ui::EnterAsTab::install(this);
    // No state change has been signalled yet, so the initial state of the buttons is set by hand.
    habilitarLeituras();
    resize(980, 600);
}

QString TfrmExParticular::captionPrefix() const
{
    return S("036 - Exame Particular - Usuário : ");
}

// Fills the lists before opening the exams, because a record's district, area and laboratory can
// only be selected once their items exist. It then shows the pending exams and the records.
void TfrmExParticular::onFirstShow()
{
    const QSqlDatabase db = shell::shellDb();
    stbPrincipal->setPanelText(1, gDescinca);
    // The three lists share one try: a failure in the first skips the other two, shows the error,
    // and the form still goes on to open.
    try {
        shell::preencheLista(dblDistrito, db,
                             S("SELECT CodDistrito, codLMV, Descricao FROM distrito ORDER BY CodDistrito"), {},
                             S("CodDistrito"), S("Descricao"), shell::OpcoesLista().comCodigo(S("codLMV")));
        shell::preencheLista(dblAreaAbrangencia, db, S("SELECT nrideaab, dsideaab FROM qe701030 ORDER BY nrideaab"), {},
                             S("nrideaab"), S("dsideaab"));
        shell::preencheLista(dblLaboratorio, db, S("SELECT CodLab, NomeLab FROM LabParticular ORDER BY NomeLab"), {},
                             S("CodLab"), S("NomeLab"));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    shell::preencherTiposLogradouro(dblTipoLogr, db);
    montarPendencias();
    // The first view is limited to dogs without a euthanasia date, by district. Novo, Atualizar,
    // Cancelar and Excluir reopen the whole survey by code, so this filter is gone after the first
    // of them.
    abrirExames(S(" where DtEutanasia is null order by nridedis, CodExPar"));
}

// Drops any edit in progress and reopens the list. The argument is appended to the outer select,
// so it needs a leading space and may be a where, an order by or both, while the inner select
// still holds the rows to the survey. It enters the statement as plain text: values belong in the
// binds, not in it.
void TfrmExParticular::abrirExames(const QString &where)
{
    dataset()->cancel();
    openSql(kExamesDoInquerito + where, inqueritoAtual());
    loadFields();
    // loadFields covers bound controls, so the readings have to be redrawn separately. The same
    // pair of calls follows every other change of record or state in the actions below.
    mostrarLeituras();
}

// Rebuilds the pending grid under the district's name. pendenciasSql returns the statement and
// fills binds in the same call, so both must come from one call and be passed on together. A
// database error is shown and the form stays usable.
void TfrmExParticular::montarPendencias()
{
    lblPendencias->setText(gDsidedis);
    QVariantMap binds;
    const QString sql = ExParticularRegras::pendenciasSql(gDsidedis, shell::ctx::numinca(), &binds);
    try {
        qryPendencias->setQuery(shell::shellDb(), sql, binds, {S("nridedis"), S("codexpar")});
        qryPendencias->refresh();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    dbgPendencias->resizeColumnsToContents();
}

// ---- the readings

void TfrmExParticular::mostrarLeituras()
{
    // An exclusive group refuses to uncheck its checked button. Without lifting the rule, going
    // from a record read as Reagente to one with no reading would leave Reagente marked. With it
    // lifted, all three buttons are set from the value, and a value that matches none leaves them
    // all clear.
    auto mostrar = [](QButtonGroup *grupo, QRadioButton *re, QRadioButton *in, QRadioButton *nr, Leitura l) {
        grupo->setExclusive(false);
        re->setChecked(l == Leitura::Reagente);
        in->setChecked(l == Leitura::Indeterminado);
        nr->setChecked(l == Leitura::NaoReagente);
        grupo->setExclusive(true);
    };
    mostrar(m_elisa, rbtElisaReagente, rbtElisaIndeterminado, rbtElisaNaoReagente,
            ExParticularRegras::leitura(db::trimmed(dataset()->value(S("ResultEliza")))));
    mostrar(m_rifi, rbtRifiReagente, rbtRifiIndeterminado, rbtRifiNaoReagente,
            ExParticularRegras::leitura(db::trimmed(dataset()->value(S("ResultRifi")))));
}

// The radio buttons and the street button are not bound to a column, so their enabling follows the
// dataset's editing state here. It runs at construction and at each state change.
void TfrmExParticular::habilitarLeituras()
{
    const bool editando = dataset()->isEditing();
    for (QAbstractButton *b : m_elisa->buttons() + m_rifi->buttons())
        b->setEnabled(editando);
    btnLogradouro->setEnabled(editando);
}

// Leaves a group with no reading. Exclusivity is lifted for the same reason as in mostrarLeituras.
// No buttonClicked is emitted, so the caller must call Derivar itself if the result has to follow.
void TfrmExParticular::limparGrupo(QButtonGroup *grupo)
{
    grupo->setExclusive(false);
    for (QAbstractButton *b : grupo->buttons())
        b->setChecked(false);
    grupo->setExclusive(true);
}

// Turns the marked readings and the exam type into the sample's result by
// ExParticularRegras::derivar. It runs at each click on a reading, when a group is cleared, and
// once more in Gravar, which passes the returned value on to the save.
DerivacaoParticular TfrmExParticular::Derivar()
{
    auto leitura = [](QRadioButton *re, QRadioButton *in, QRadioButton *nr) {
        return re->isChecked() ? Leitura::Reagente
               : in->isChecked() ? Leitura::Indeterminado
               : nr->isChecked() ? Leitura::NaoReagente
                                 : Leitura::Nenhuma;
    };
    // The item's full text is used, not its data, which is cut to 20 characters. With nothing
    // chosen the rules receive an empty type.
    const QString tipo = cbxTipoExame->currentIndex() >= 0 ? cbxTipoExame->currentText() : QString();
    const DerivacaoParticular d = ExParticularRegras::derivar(
        tipo, dataset()->isEditing(), leitura(rbtElisaReagente, rbtElisaIndeterminado, rbtElisaNaoReagente),
        leitura(rbtRifiReagente, rbtRifiIndeterminado, rbtRifiNaoReagente));
    // Record and field both receive the result so that they agree. When the rules derive nothing,
    // neither is touched and a typed result stays.
    if (d.derivado) {
        dataset()->setValue(S("ResultAmostra"), d.resultado);
        dbeResultAmostra->setText(d.resultado);
    }
    return d;
}

void TfrmExParticular::entrarResultado()
{
    // Typed only when no reading is selected.
    const bool livre = dataset()->isEditing() && !m_elisa->checkedButton() && !m_rifi->checkedButton();
    // Decided anew at each entry into the field. With ELISA marked as Reagente, livre is false:
    // the field can still take the focus, but it cannot be typed in and takes the window's colour.
    // With both groups clear during editing it is white and open.
    dbeResultAmostra->setReadOnly(!livre);
    QPalette p = dbeResultAmostra->palette();
    p.setColor(QPalette::Base, livre ? QColor(Qt::white) : palette().color(QPalette::Window));
    dbeResultAmostra->setPalette(p);
}

// Watches the two reading groups. The event is not consumed: it goes on to the base class whether
// or not a reading was cleared.
bool TfrmExParticular::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == grpElisa || watched == grpRifi)) {
        // A click on the group's frame, not on one of its buttons, clears it.
        if (dataset()->isEditing()) {
            // Only the group that was pressed is cleared. The result is then derived again from
            // the other group's reading, because the clearing itself signals nothing.
            limparGrupo(watched == grpElisa ? m_elisa : m_rifi);
            Derivar();
        }
    }
    return shell::TfrmRegistroBase::eventFilter(watched, event);
}

// ---- the address

void TfrmExParticular::escolherLogradouro(bool comCep)
{
    // Expects qryProcuraLogr to be open already with the rows to choose from. comCep tells whether
    // the chosen row's postal code replaces the typed one: true after a search by name, false
    // after a search by postal code or by the button.
    territory::TfrmLocalizaLogradouro picker(qryProcuraLogr, this);
    // The rows of one street differ by their postal code: show it too.
    qryProcuraLogr->setGridColumns({{S("NUM_LOGR"), S("Nº Logradouro")},
                                    {S("TIP_LOGR"), S("Tipo Logradouro")},
                                    {S("NOM_LOGR"), S("Logradouro")},
                                    {S("NOM_BAIR"), S("Bairro")},
                                    {S("NUM_CEP"), S("CEP")}});
    picker.dbgLogradouro->resizeColumnsToContents();
    const QScopedValueRollback<territory::TfrmLocalizaLogradouro *> keep(frmLocalizaLogradouro, &picker);
    ui::execModal(picker);
    // The choice is read from the query's current row after the dialog closes. Without a current
    // row, the address stays as typed.
    const int row = qryProcuraLogr->currentRow();
    if (row < 0 || !dataset()->isEditing())
        return;
    shell::selecionaPorDado(dblTipoLogr, db::trimmed(qryProcuraLogr->value(row, S("TIP_LOGR"))));
    // A street type missing from the list would leave the box blank and lose the value. It is
    // added as an item whose data equals its text, so that the second selection finds it. An empty
    // type adds nothing.
    if (dblTipoLogr->currentIndex() < 0 && !db::trimmed(qryProcuraLogr->value(row, S("TIP_LOGR"))).isEmpty()) {
        const QString tipo = db::trimmed(qryProcuraLogr->value(row, S("TIP_LOGR")));
        dblTipoLogr->addItem(tipo, tipo);
        shell::selecionaPorDado(dblTipoLogr, tipo);
    }
    // The line edits cut what they receive to their own limits, 60 characters for the street and
    // 50 for the district.
    dbeDescLogr->setText(db::trimmed(qryProcuraLogr->value(row, S("NOM_LOGR"))));
    dbeBairro->setText(db::trimmed(qryProcuraLogr->value(row, S("NOM_BAIR"))));
    if (comCep)
        dbeCEP->setText(db::trimmed(qryProcuraLogr->value(row, S("NUM_CEP"))));
}

// Checks the typed street as the field is left. An exact match accepts it silently; otherwise the
// picker opens on names that begin with the text. With AMAZONAS in the table, typing AMAZONAS
// counts 1 or more and ends here, while AMAZ counts 0 and lists AMAZONAS. A name found nowhere is
// not forbidden: it stays if nothing is picked.
void TfrmExParticular::sairLogradouro()
{
    const QString nome = dbeDescLogr->text().trimmed();
    if (!dataset()->isEditing() || nome.isEmpty())
        return;
    const QSqlDatabase db = shell::shellDb();
    const db::Dialect d = db::Dialect::of(db);
    try {
        const QString tabela = d.otherTable(db::Dialect::padraoDatabase(), S("pesquisalograd"));
        // Column and parameter go through the same fold, here and in the LIKE below. Folding one
        // side alone would make equal names fail to match.
        if (db::scalar(db, S("SELECT count(*) FROM ") + tabela + S(" WHERE ") + d.fold(S("NOM_LOGR")) + S(" = ")
                               + d.fold(S(":n")),
                       {{S("n"), nome}})
                .toLongLong()
            > 0)
            return;
        // likeEscape belongs with beginsWithPattern: the pattern escapes wildcard characters in
        // the typed name, and the clause tells the server which escape character is used.
        qryProcuraLogr->open(db,
                             ruas(db) + S(" WHERE ") + d.fold(S("p.NOM_LOGR")) + S(" LIKE ") + d.fold(S(":n"))
                                 + db::Dialect::likeEscape(),
                             {S("p.NOM_LOGR")}, {{S("n"), db::Dialect::beginsWithPattern(nome)}});
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    escolherLogradouro(true);
}

// Finds the street of the typed postal code and offers its rows. An empty code, or leaving the
// field outside editing, does nothing.
void TfrmExParticular::sairCep()
{
    const QString cep = ExParticularRegras::soDigitos(dbeCEP->text());
    if (!dataset()->isEditing() || cep.isEmpty())
        return;
    const QSqlDatabase db = shell::shellDb();
    const db::Dialect d = db::Dialect::of(db);
    QVariant logradouro;
    try {
        // A code may belong to several streets, and one value is taken. The ORDER BY makes that
        // choice the same each time.
        logradouro = db::scalar(db,
                                S("SELECT DISTINCT NUM_LOGR FROM ")
                                    + d.otherTable(db::Dialect::padraoDatabase(), S("CEPLogradouro"))
                                    + S(" WHERE NUM_CEP = :c ORDER BY NUM_LOGR"),
                                {{S("c"), cep}});
        // An unknown code is reported and kept in the field, and no picker opens.
        if (logradouro.isNull()) {
            ui::dialogs().information(S("CEP não encontrado!"), {}, this);
            return;
        }
        // The search is now by street number, so the picker can show the street's other postal
        // codes too. The typed one is kept, since false is passed below.
        qryProcuraLogr->open(db, ruas(db) + S(" WHERE p.NUM_LOGR = :l"), {S("p.NOM_LOGR"), S("c.NUM_CEP")},
                             {{S("l"), logradouro}});
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    escolherLogradouro(false);
}

// Opens the picker on the whole street table, with no condition. A street chosen this way leaves
// the postal code field as it was.
void TfrmExParticular::btnLogradouroClick()
{
    if (!dataset()->isEditing())
        return;
    const QSqlDatabase db = shell::shellDb();
    try {
        qryProcuraLogr->open(db, ruas(db), {S("p.NOM_LOGR")});
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    escolherLogradouro(false);
}

// Puts the block number in its standard form as the field is left, but only during editing, so
// that browsing never alters the shown value.
void TfrmExParticular::sairQuarteirao()
{
    if (dataset()->isEditing())
        dbeQuarteirao->setText(ExParticularRegras::formataQuarteirao(dbeQuarteirao->text()));
}

// ---- the actions

void TfrmExParticular::Novo()
{
    // Reopening first discards an unfinished edit and lifts the first view's filter. The append
    // must come after it, since abrirExames cancels whatever is pending.
    abrirExames(S(" order by CodExPar"));
    dataset()->append();
    loadFields();
    mostrarLeituras();
    pgcPrincipal->setCurrentWidget(tabPrincipal);
    if (dbeNomeProprietario->isEnabled())
        dbeNomeProprietario->setFocus();
}

void TfrmExParticular::Alterar()
{
    if (dataset()->isEmpty())
        return;
    // Cancelling before editing restarts from the stored values: pressing Alterar during an edit
    // discards what was typed.
    dataset()->cancel();
    dataset()->edit();
    loadFields();
    mostrarLeituras();
    pgcPrincipal->setCurrentWidget(tabPrincipal);
    dbeNomeProprietario->setFocus();
}

// Unsaved changes are lost here, because abrirExames cancels the edit before it reads the records
// again.
void TfrmExParticular::Atualizar()
{
    abrirExames(S(" order by CodExPar"));
    montarPendencias();
}

void TfrmExParticular::Cancelar()
{
    // No separate cancel is needed, since abrirExames does it. The list is also read again from
    // the database, not just restored.
    abrirExames(S(" order by CodExPar"));
}

// Deletes the current record after confirmation. The list is reopened whatever the answer, so an
// edit in progress is dropped even on No.
void TfrmExParticular::Excluir()
{
    // An empty list still goes on while editing, so that the first record being added can be given
    // up. If it has no code yet, nothing is deleted from the database and reopening discards it.
    if (dataset()->isEmpty() && !dataset()->isEditing())
        return;
    const QVariant codigo = dataset()->value(S("CodExPar"));
    if (ui::dialogs().confirm(S("O registro será excluído definitivamente. Confirma a exclusão?"), ui::Yes | ui::No,
                              ui::Yes, {}, this)
            == ui::Yes
        && !codigo.isNull()) {
        const QSqlDatabase db = shell::shellDb();
        try {
            ExParticularRegras::excluir(db, codigo, shell::ctx::numinca());
        } catch (const db::DbError &e) {
            ui::showDbError(e, this);
        }
    }
    abrirExames(S(" order by CodExPar"));
}

// Saves the record being edited. An early return leaves the edit open with the typed values, so
// the user can correct them and try again.
void TfrmExParticular::Gravar()
{
    if (!dataset()->isEditing())
        return;
    // Comes before storeFields so that the derived result is already in its field. Calling it
    // again also takes in an exam type changed after the last click on a reading, since changing
    // that list does not derive by itself.
    const DerivacaoParticular derivacao = Derivar();
    const QSqlDatabase db = shell::shellDb();
    // Repeated here because a toolbar action can run without the field losing the focus, in which
    // case sairQuarteirao has not formatted the text.
    dbeQuarteirao->setText(ExParticularRegras::formataQuarteirao(dbeQuarteirao->text()));
    const QString quarteirao = dbeQuarteirao->text().trimmed();
    try {
        // An empty block skips the check. A block with no area code is still checked, with a null
        // area.
        if (!quarteirao.isEmpty()
            && !ExParticularRegras::quarteiraoNaArea(db, quarteirao, dbeNrideaab->text().trimmed().isEmpty()
                                                                         ? QVariant()
                                                                         : shell::inteiroOuNulo(dbeNrideaab->text()))) {
            ui::dialogs().error(S("O quarteirão não pertence a área de abrangências!"), {}, this);
            return;
        }
        // A false result ends the save before anything is written to the database.
        if (!storeFields())
            return;
        // Codes chosen in the lists are numbers; the postal code keeps its digits.
        auto codigo = [](QComboBox *box) {
            // A chosen item gives its data as a number, so data "3" becomes 3. With no choice the
            // column becomes null, not 0.
            return box->currentIndex() >= 0 ? QVariant(box->currentData().toInt()) : QVariant();
        };
        // These assignments must follow storeFields, which would otherwise overwrite them with the
        // controls' values.
        dataset()->setValue(S("nridedis"), codigo(dblDistrito));
        dataset()->setValue(S("CodLab"), codigo(dblLaboratorio));
        const QString cep = ExParticularRegras::soDigitos(dbeCEP->text());
        // A postal code without digits is stored as null instead of an empty text.
        dataset()->setValue(S("CEP"), cep.isEmpty() ? QVariant() : QVariant(cep));
        ExParticularRegras::gravar(*dataset(), db, derivacao, shell::ctx::numinca(), shell::ctx::cdauxsan());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // Reached only when gravar raised no error. The pending record is accepted after the database
    // has taken it, so a failed save never looks saved. The fields are then loaded again from the
    // record.
    dataset()->commitPending();
    loadFields();
    mostrarLeituras();
    ui::dialogs().information(S("Operação realizada com sucesso!"), {}, this);
    // The exam just saved may have entered or left the pending list, for example by receiving a
    // euthanasia date.
    montarPendencias();
}

// The search dialog works on this form's own dataset, so an edit in progress is cancelled first.
// It receives the survey's statement with its binds and so cannot reach another survey's exams.
// Fields and readings are loaded afterwards because the current record may have changed.
void TfrmExParticular::Localizar()
{
    dataset()->cancel();
    TfrmExParticularLocaliza localiza(dataset(), kExamesDoInquerito, inqueritoAtual(), this);
    const QScopedValueRollback<TfrmExParticularLocaliza *> keep(frmExParticularLocaliza, &localiza);
    ui::execModal(localiza);
    loadFields();
    mostrarLeituras();
}

// ---- search dialog

TfrmExParticularLocaliza::TfrmExParticularLocaliza(shell::CachedDataset *exames, const QString &todos,
                                                   const QVariantMap &valores, QWidget *parent)
    : shell::TfrmRegistroConsulta(exames, todos,
                                  {{S("Por Código"), S("CodExPar"), true, false, false},
                                   {S("Nome do Proprietário"), S("NomeProprietario"), false, false, true},
                                   {S("Nome do cão"), S("NomeCao"), false, false, true}},
                                  parent, valores)
{
    setObjectName(S("frmExParticularLocaliza"));
    setWindowTitle(S("Exame Particular"));
    btnLocalizar->setText(S("&Localizar"));
    btnAjuda->hide();
    // The form's owner and dog names are typed in upper case, so the search text is too.
    ui::makeUpperCase(edtTexto);
    dbgConsulta->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    resize(760, 420);
}

} // namespace murva::laboratory
