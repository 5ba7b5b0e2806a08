/*
 * Maintains the laboratory's result setup in one tabbed dialog: result types, exam methods and the
 * results linked to them, sample materials, the table that gives a final result for each pair of
 * results, the district settings and the responsible technician. The widgets collect and show,
 * while the rules and the writes belong to ConfiguracaoResultado, obtained from config() for each
 * operation. The edit handlers check first, then ask or refuse, write, and read their list again.
 * Database work runs inside erro(), which reports a failure and tells the handler to stop. Moving
 * through a dataset refills the edits above its grid, and the lists depend on each other, so their
 * loading order matters.
 */
#include "laboratory/GerenciamentoResultado.h"

#include "laboratory/LabReports.h"
#include "laboratory/LabRules.h"
#include "laboratory/LabWidgets.h"
#include "platform/db/Query.h"
#include "platform/ui/DatasetGrid.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/UpperCaseEdit.h"
#include "platform/ui/ShowDbError.h"
#include "shell/ComboLists.h"
#include "shell/Context.h"
#include "shell/Register.h"
#include "shell/ShellHooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace murva::laboratory {

namespace {

// Shared by the three delete handlers, which ask it only after the check for use has passed, so
// nobody confirms a deletion that is then refused.
const QString kExcluir = QStringLiteral("Tem certeza que deseja excluir definitivamente este registro?");

// What is typed into the decision grid turns to upper case.
class UpperCaseDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class chooses the editor and this only adjusts it. An editor that is not a line
    // edit makes the cast give null and is returned unchanged. Cells filled by the program do not
    // pass through here, so loaded values keep the case they were stored in.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            ui::makeUpperCase(e);
        return w;
    }
};

// The length limit also cuts text set by the program. A limit below the length of a stored value
// would shorten it on display, and then in the database when the record is saved.
QLineEdit *edit(QWidget *parent, const QString &name, int maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    return e;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// The layout comes back without a parent, so the caller must add it to another layout, which then
// owns it. The stretch at the end keeps the widgets together on the left.
QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
{
    auto *l = new QHBoxLayout;
    for (QWidget *w : widgets)
        l->addWidget(w);
    l->addStretch();
    return l;
}

QLabel *valueLabel(QWidget *parent, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumWidth(200);
    return l;
}

// Gives 0 when nothing is chosen, which abrirCombinacao and the saved pair of the decision table
// treat as no method. A method with the key 0 could not be told apart from an empty choice.
int comboKey(const QComboBox *c) { return c->currentIndex() < 0 ? 0 : c->currentData().toInt(); }

} // namespace

// Builds the six tabs first and connects the signals last. Adding the first tab or resetting a
// combo already emits change signals, and with the connections made earlier the handlers would run
// before their widgets exist. The result, method, material and technician lists are read in
// showEvent.
TfrmGerenciamentoResultado::TfrmGerenciamentoResultado(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGerenciamentoResultado"));
    setWindowTitle(QStringLiteral("634 - Gerenciamento de resultados"));
    resize(860, 600);
    pgcPrincipal = new QTabWidget(this);
    pgcPrincipal->setObjectName(QStringLiteral("pgcPrincipal"));

    // ---- "Resultados"
    auto *tabResultado = new QWidget;
    tabResultado->setObjectName(QStringLiteral("tbsResultado"));
    // Table and key column are fixed here, while the SELECT comes later with open(). The dialog is
    // the parent of the dataset and destroys it; the grid only shows it.
    qryResultado = new shell::CachedDataset(QStringLiteral("Tipo_Resultado"), QStringLiteral("Id_Tipo_resultado"), {}, this);
    qryResultado->setGridColumns({{QStringLiteral("nome"), QStringLiteral("Nome")},
                                  {QStringLiteral("descricao"), QStringLiteral("Descrição")}});
    dbgResultado = ui::datasetGrid(tabResultado, QStringLiteral("dbgResultado"), qryResultado);
    // The two-character name is more than a caption: metodoMudou matches results by it, and the
    // check before a deletion looks for it.
    edtNomeResultado = edit(tabResultado, QStringLiteral("edtNomeResultado"), 2);
    edtDescricaoResultado = edit(tabResultado, QStringLiteral("edtDescricaoResultado"), 50);
    btnInserirResultado = button(tabResultado, QStringLiteral("btnInserirResultado"), QStringLiteral("Inserir"));
    btnAlterarResultado = button(tabResultado, QStringLiteral("btnAlterarResultado"), QStringLiteral("Alterar"));
    btnExcluirResultado = button(tabResultado, QStringLiteral("btnExcluirResultado"), QStringLiteral("Excluir"));
    btnLimparResultado = button(tabResultado, QStringLiteral("btnLimparResultado"), QStringLiteral("Limpar"));
    {
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Nome:"), edtNomeResultado);
        form->addRow(QStringLiteral("Descrição:"), edtDescricaoResultado);
        auto *l = new QVBoxLayout(tabResultado);
        l->addLayout(form);
        l->addLayout(row({btnInserirResultado, btnAlterarResultado, btnExcluirResultado, btnLimparResultado}));
        l->addWidget(dbgResultado, 1);
    }
    pgcPrincipal->addTab(tabResultado, QStringLiteral("Resultados"));

    // ---- "Método de exame"
    auto *tabMetodo = new QWidget;
    tabMetodo->setObjectName(QStringLiteral("tbsMetodo"));
    qryMetodo = new shell::CachedDataset(QStringLiteral("tipo_metodo_exame"), QStringLiteral("id_tipo_metodo_exame"), {}, this);
    qryMetodo->setGridColumns({{QStringLiteral("nome"), QStringLiteral("Nome")},
                               {QStringLiteral("descricao"), QStringLiteral("Descrição")}});
    dbgMetodo = ui::datasetGrid(tabMetodo, QStringLiteral("dbgMetodo"), qryMetodo);
    edtNomeMetodo = edit(tabMetodo, QStringLiteral("edtNomeMetodo"), 50);
    edtDescricaoMetodo = edit(tabMetodo, QStringLiteral("edtDescricaoMetodo"), 250);
    // The rows of this list are the result types, filled by abrirResultados. Only the ticks belong
    // to the current method, and metodoMudou sets them.
    clbResultados = checkList(tabMetodo, QStringLiteral("clbResultados"));
    chkSelecionarResultados = selectAllBox(tabMetodo, QStringLiteral("chkSelecionarResultados"), clbResultados);
    btnInserirMetodo = button(tabMetodo, QStringLiteral("btnInserirMetodo"), QStringLiteral("Inserir"));
    btnAlterarMetodo = button(tabMetodo, QStringLiteral("btnAlterarMetodo"), QStringLiteral("Alterar"));
    btnExcluirMetodo = button(tabMetodo, QStringLiteral("btnExcluirMetodo"), QStringLiteral("Excluir"));
    btnLimparMetodo = button(tabMetodo, QStringLiteral("btnLimparMetodo"), QStringLiteral("Limpar"));
    {
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Nome:"), edtNomeMetodo);
        form->addRow(QStringLiteral("Descrição:"), edtDescricaoMetodo);
        auto *results = new QVBoxLayout;
        results->addWidget(new QLabel(QStringLiteral("Resultados:"), tabMetodo));
        results->addWidget(clbResultados, 1);
        results->addWidget(chkSelecionarResultados);
        auto *top = new QHBoxLayout;
        top->addLayout(form, 2);
        top->addLayout(results, 1);
        auto *l = new QVBoxLayout(tabMetodo);
        l->addLayout(top);
        l->addLayout(row({btnInserirMetodo, btnAlterarMetodo, btnExcluirMetodo, btnLimparMetodo}));
        l->addWidget(new QLabel(QStringLiteral("Métodos cadastrados:"), tabMetodo));
        l->addWidget(dbgMetodo, 1);
    }
    pgcPrincipal->addTab(tabMetodo, QStringLiteral("Método de exame"));

    // ---- "Material biológico"
    auto *tabMaterial = new QWidget;
    tabMaterial->setObjectName(QStringLiteral("tbsMaterial"));
    qryMaterial = new shell::CachedDataset(QStringLiteral("tipo_amostra"), QStringLiteral("id_tipo_amostra"), {}, this);
    qryMaterial->setGridColumns({{QStringLiteral("nome"), QStringLiteral("Nome")},
                                 {QStringLiteral("descricao"), QStringLiteral("Descrição")}});
    dbgMaterial = ui::datasetGrid(tabMaterial, QStringLiteral("dbgMaterial"), qryMaterial);
    edtNomeMaterial = edit(tabMaterial, QStringLiteral("edtNomeMaterial"), 40);
    edtDescricaoMaterial = edit(tabMaterial, QStringLiteral("edtDescricaoMaterial"), 200);
    btnInserirMaterial = button(tabMaterial, QStringLiteral("btnInserirMaterial"), QStringLiteral("Inserir"));
    btnAlterarMaterial = button(tabMaterial, QStringLiteral("btnAlterarMaterial"), QStringLiteral("Alterar"));
    btnExcluirMaterial = button(tabMaterial, QStringLiteral("btnExcluirMaterial"), QStringLiteral("Excluir"));
    btnLimparMaterial = button(tabMaterial, QStringLiteral("btnLimparMaterial"), QStringLiteral("Limpar"));
    {
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Nome:"), edtNomeMaterial);
        form->addRow(QStringLiteral("Descrição:"), edtDescricaoMaterial);
        auto *l = new QVBoxLayout(tabMaterial);
        l->addLayout(form);
        l->addLayout(row({btnInserirMaterial, btnAlterarMaterial, btnExcluirMaterial, btnLimparMaterial}));
        l->addWidget(dbgMaterial, 1);
    }
    pgcPrincipal->addTab(tabMaterial, QStringLiteral("Material biológico"));

    // ---- "Comb. resultados"
    auto *tabComb = new QWidget;
    tabComb->setObjectName(QStringLiteral("tbsCombinacao"));
    cbxMetodo1 = new QComboBox(tabComb);
    cbxMetodo1->setObjectName(QStringLiteral("cbxMetodo1"));
    cbxMetodo2 = new QComboBox(tabComb);
    cbxMetodo2->setObjectName(QStringLiteral("cbxMetodo2"));
    btnCarregar = button(tabComb, QStringLiteral("btnCarregar"), QStringLiteral("Carregar"));
    // Starts with one caption row and one blank row until carregar sizes it. The captions are
    // ordinary cells of row 0, which is why both headers are hidden, and the combination at index
    // i sits in grid row i + 1.
    stgPrincipal = new QTableWidget(2, 3, tabComb);
    stgPrincipal->setObjectName(QStringLiteral("stgPrincipal"));
    stgPrincipal->horizontalHeader()->hide();
    stgPrincipal->verticalHeader()->hide();
    stgPrincipal->horizontalHeader()->setStretchLastSection(true);
    // A view does not take ownership of its delegate, so the grid is made its parent to have it
    // destroyed with the grid.
    stgPrincipal->setItemDelegate(new UpperCaseDelegate(stgPrincipal));
    memResultadoFinal = new QPlainTextEdit(tabComb);
    memResultadoFinal->setObjectName(QStringLiteral("memResultadoFinal"));
    // Shows the permitted final values for reference; abrirResultados computes them, so they are
    // not typed here.
    memResultadoFinal->setReadOnly(true);
    btnGravarCombinacao = button(tabComb, QStringLiteral("btnGravarCombinacao"), QStringLiteral("Gravar"));
    btnImprimir = button(tabComb, QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"));
    {
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Primeiro resultado:"), cbxMetodo1);
        form->addRow(QStringLiteral("Segundo resultado:"), cbxMetodo2);
        auto *top = new QHBoxLayout;
        top->addLayout(form, 1);
        top->addWidget(btnCarregar, 0, Qt::AlignBottom);
        auto *finals = new QVBoxLayout;
        finals->addWidget(new QLabel(QStringLiteral("Opção resultado final:"), tabComb));
        finals->addWidget(memResultadoFinal, 1);
        auto *body = new QHBoxLayout;
        body->addWidget(stgPrincipal, 2);
        body->addLayout(finals, 1);
        auto *l = new QVBoxLayout(tabComb);
        l->addLayout(top);
        l->addLayout(body, 1);
        l->addLayout(row({btnGravarCombinacao, btnImprimir}));
    }
    pgcPrincipal->addTab(tabComb, QStringLiteral("Comb. resultados"));

    // ---- "Configuração"
    auto *tabConfig = new QWidget;
    tabConfig->setObjectName(QStringLiteral("tbsConfiguracao"));
    cbxDistrito = new QComboBox(tabConfig);
    cbxDistrito->setObjectName(QStringLiteral("cbxDistrito"));
    cbxDistrito->addItems(LabRules::districtItems());
    // Filling an empty combo selects its first item. Going back to no selection makes the user
    // choose a district, and lets gravarConfiguracao notice when none was chosen.
    cbxDistrito->setCurrentIndex(-1);
    chkDigitacao = new QCheckBox(QStringLiteral("Digitação de resultado no distrito:"), tabConfig);
    chkDigitacao->setObjectName(QStringLiteral("chkDigitacao"));
    // Puts the box to the right of its text, so it lines up as a label followed by its field.
    chkDigitacao->setLayoutDirection(Qt::RightToLeft);
    cbxMaterial = new QComboBox(tabConfig);
    cbxMaterial->setObjectName(QStringLiteral("cbxMaterial"));
    lblMetodos = new QLabel(QStringLiteral("Métodos de exames disponíveis no distrito:"), tabConfig);
    lblMetodos->setObjectName(QStringLiteral("lblMetodos"));
    clbMetodos = checkList(tabConfig, QStringLiteral("clbMetodos"));
    clbMetodos->setFlow(QListView::TopToBottom);
    // With the flow from top to bottom, wrapping continues the methods in a further column when
    // the height is used up.
    clbMetodos->setWrapping(true);
    chkSelecionarMetodos = selectAllBox(tabConfig, QStringLiteral("chkSelecionarMetodos"), clbMetodos);
    btnGravarConfiguracao = button(tabConfig, QStringLiteral("btnGravarConfiguracao"), QStringLiteral("Gravar"));
    {
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Distrito:"), cbxDistrito);
        form->addRow(QString(), chkDigitacao);
        form->addRow(QStringLiteral("Material biológico:"), cbxMaterial);
        auto *l = new QVBoxLayout(tabConfig);
        l->addLayout(form);
        l->addWidget(lblMetodos);
        l->addWidget(clbMetodos, 1);
        l->addLayout(row({chkSelecionarMetodos, btnGravarConfiguracao}));
    }
    pgcPrincipal->addTab(tabConfig, QStringLiteral("Configuração"));

    // ---- "Responsável Técnico"
    auto *tabResp = new QWidget;
    tabResp->setObjectName(QStringLiteral("tbsResponsavel"));
    cbxTecnico = new QComboBox(tabResp);
    cbxTecnico->setObjectName(QStringLiteral("cbxTecnico"));
    btnSalvar = button(tabResp, QStringLiteral("btnSalvar"), QStringLiteral("Salvar"));
    lblCodigo = valueLabel(tabResp, QStringLiteral("lblCodigo"));
    lblNome = valueLabel(tabResp, QStringLiteral("lblNome"));
    lblConselho = valueLabel(tabResp, QStringLiteral("lblConselho"));
    lblRegistro = valueLabel(tabResp, QStringLiteral("lblRegistro"));
    {
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Técnicos laboratório:"), cbxTecnico);
        auto *frame = new QGroupBox(QStringLiteral(" Responsável técnico atual: "), tabResp);
        auto *values = new QFormLayout(frame);
        values->addRow(QStringLiteral("Código MURva:"), lblCodigo);
        values->addRow(QStringLiteral("Nome:"), lblNome);
        values->addRow(QStringLiteral("Conselho:"), lblConselho);
        values->addRow(QStringLiteral("Registro conselho:"), lblRegistro);
        auto *l = new QVBoxLayout(tabResp);
        l->addLayout(form);
        l->addLayout(row({btnSalvar}));
        l->addWidget(frame);
        l->addStretch();
    }
    pgcPrincipal->addTab(tabResp, QStringLiteral("Responsável Técnico"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgcPrincipal);

    // Enter in the name and description edits moves on as Tab does.
    ui::EnterAsTab::install(this);

    // Each move to another row overwrites the two edits, including text typed but not yet saved.
    connect(qryResultado, &shell::CachedDataset::currentChanged, this, [this] {
        edtNomeResultado->setText(db::trimmed(qryResultado->value(QStringLiteral("nome"))));
        edtDescricaoResultado->setText(db::trimmed(qryResultado->value(QStringLiteral("descricao"))));
    });
    connect(qryMetodo, &shell::CachedDataset::currentChanged, this, &TfrmGerenciamentoResultado::metodoMudou);
    connect(qryMaterial, &shell::CachedDataset::currentChanged, this, [this] {
        edtNomeMaterial->setText(db::trimmed(qryMaterial->value(QStringLiteral("nome"))));
        edtDescricaoMaterial->setText(db::trimmed(qryMaterial->value(QStringLiteral("descricao"))));
    });
    // Only the material grid sorts on a title click. The clicked section is translated to its
    // field name, and since sorting reads the table again it can fail like any other query. An
    // empty list is left alone.
    connect(dbgMaterial->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (!qryMaterial->isEmpty())
            erro([&] { qryMaterial->reopenOrderedBy(qryMaterial->gridColumn(section)); });
    });
    connect(btnInserirResultado, &QPushButton::clicked, this, &TfrmGerenciamentoResultado::inserirResultado);
    connect(btnAlterarResultado, &QPushButton::clicked, this, &TfrmGerenciamentoResultado::alterarResultado);
    connect(btnExcluirResultado, &QPushButton::clicked, this, &TfrmGerenciamentoResultado::excluirResultado);
    // Empties the edits but leaves the current row where it is. Alterar pressed afterwards still
    // changes that row, with whatever has been typed since.
    connect(btnLimparResultado, &QPushButton::clicked, this, [this] {
        edtNomeResultado->clear();
        edtDescricaoResultado->clear();
    });
    connect(btnInserirMetodo, &QPushButton::clicked, this, &TfrmGerenciamentoResultado::inserirMetodo);
    connect(btnAlterarMetodo, &QPushButton::clicked, this, &TfrmGerenciamentoResultado::alterarMetodo);
    connect(btnExcluirMetodo, &QPushButton::clicked, this, &TfrmGerenciamentoResultado::excluirMetodo);
    // The ticks are cleared too, since they are saved as part of the method.
    connect(btnLimparMetodo, &QPushButton::clicked, this, [this] {
        edtNomeMetodo->clear();
        edtDescricaoMetodo->clear();
        checkAll(clbResultados, false);
    });
    connect(btnInserirMaterial, &QPushButton::clicked, this, &TfrmGerenciamentoResultado::inserirMaterial);
    connect(btnAlterarMaterial, &QPushButton::clicked, this, &TfrmGerenciamentoResultado::alterarMaterial);
    connect(btnExcluirMaterial, &QPushButton::clicked, this, &TfrmGerenciamentoResultado::excluirMaterial);
    connect(btnLimparMaterial, &QPushButton::clicked, this, [this] {
        edtNomeMaterial->clear();
        edtDescricaoMaterial->clear();
    });
    // Each visit to the tab reads the methods again, so one added on the method tab can be chosen
    // here at once. The page is compared by widget and not by index, so moving tabs does not break
    // the test.
    connect(pgcPrincipal, &QTabWidget::currentChanged, this, [this, tabComb](int) {
        if (pgcPrincipal->currentWidget() == tabComb)
            abrirCombinacao();
    });
    // The first lookup shares the method tab's list.
    connect(cbxMetodo1, &QComboBox::activated, this, [this] {
        if (cbxMetodo1->currentIndex() >= 0)
            qryMetodo->locate(QStringLiteral("id_tipo_metodo_exame"), cbxMetodo1->currentData());
    });
    connect(btnCarregar, &QPushButton::clicked, this, &TfrmGerenciamentoResultado::carregar);
    connect(btnGravarCombinacao, &QPushButton::clicked, this, &TfrmGerenciamentoResultado::gravarCombinacao);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmGerenciamentoResultado::imprimir);
    // Runs on a real change of index only, so picking the same district again does not reload the
    // tab or discard the ticks.
    connect(cbxDistrito, &QComboBox::currentIndexChanged, this, &TfrmGerenciamentoResultado::distritoEscolhido);
    // This signal also comes from changes made by program, which is why distritoEscolhido blocks
    // it while it refills the materials.
    connect(cbxMaterial, &QComboBox::currentIndexChanged, this, &TfrmGerenciamentoResultado::materialEscolhido);
    connect(btnGravarConfiguracao, &QPushButton::clicked, this, &TfrmGerenciamentoResultado::gravarConfiguracao);
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmGerenciamentoResultado::salvarResponsavel);
}

ConfiguracaoResultado TfrmGerenciamentoResultado::config() const
{
    // Built anew on each call, so the next operation works with the connection and the user code
    // that are current at that moment.
    return ConfiguracaoResultado(shell::shellDb(), shell::ctx::cdauxsan());
}

// Returns true on failure, so that a handler can write "if (erro(...)) return;". Only DbError is
// caught, and other exceptions pass through. Work done before the throw is not undone here; a
// lambda that assigns a result may leave its variable at the initial value.
bool TfrmGerenciamentoResultado::erro(const std::function<void()> &work, const QString &message)
{
    try {
        work();
        return false;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, message);
        return true;
    }
}

void TfrmGerenciamentoResultado::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog gets a show event each time it is shown. Loading again would replace the user's
    // selections and typing.
    if (m_shown)
        return;
    // Set before the loading, so a failed load is reported once and not repeated at the next
    // showing.
    m_shown = true;
    // One guard covers the whole sequence: the first failure skips the remaining lists and gives a
    // single message. The results come before the methods because metodoMudou puts its ticks on
    // the rows that abrirResultados creates.
    erro([this] {
        abrirTecnicos();
        mostrarResponsavel();
        abrirResultados();
        abrirMetodos();
        abrirMateriais();
        abrirCombinacao();
    });
}

// ------------------------------------------------------------ result types

void TfrmGerenciamentoResultado::abrirResultados()
{
    // Like the other abrir methods that open a dataset, this lets a DbError through, so callers
    // wrap it in erro().
    qryResultado->open(QStringLiteral("SELECT Id_Tipo_resultado, nome, descricao, ind_inativo FROM Tipo_Resultado"
                                      " ORDER BY Id_Tipo_resultado"));
    QStringList names;
    for (int i = 0; i < qryResultado->recordCount(); ++i)
        names << db::trimmed(qryResultado->rowValue(i, QStringLiteral("nome")));
    // Replaces the items of the check list, so the ticks and the stored keys have to be set again
    // below. Names are added in dataset order, which makes item i and dataset row i the same
    // result type.
    setCheckItems(clbResultados, names);
    // The item shows only the name, so its key is stored beside the text. resultadosMarcados reads
    // it from there when a method is saved.
    for (int i = 0; i < qryResultado->recordCount(); ++i)
        clbResultados->item(i)->setData(Qt::UserRole, qryResultado->rowValue(i, QStringLiteral("Id_Tipo_resultado")));
    // The final values offered follow the result types.
    memResultadoFinal->setPlainText(config().opcoesResultadoFinal().join(QLatin1Char('\n')));
    // The rebuilt list has no ticks for the current method yet. This sets them again, and also
    // refills the method's edits from its stored values.
    metodoMudou();
}

void TfrmGerenciamentoResultado::inserirResultado()
{
    const ConfiguracaoResultado c = config();
    QString message;
    // The check can itself fail in the database. A true result here means that it could not be
    // made, while a refusal arrives as text in the message; an empty message allows the insertion.
    if (erro([&] { message = c.checarTipo(edtNomeResultado->text(), edtDescricaoResultado->text()); }))
        return;
    if (!message.isEmpty()) {
        ui::dialogs().information(message, {}, this);
        return;
    }
    if (erro([&] { c.inserirTipo(edtNomeResultado->text(), edtDescricaoResultado->text()); },
             QStringLiteral("Erro ao tentar gravar registro! Entre em contato com o administrador do sistema.")))
        return;
    // A list read again that fails: no success after it.
    if (erro([this] { abrirResultados(); }))
        return;
    ui::dialogs().information(QStringLiteral("Operação realisada com sucesso!"), {}, this);
}

void TfrmGerenciamentoResultado::alterarResultado()
{
    // The key comes from the current row of the grid, not from the edits, so the typed name may
    // differ freely from the stored one.
    const QVariant key = qryResultado->value(QStringLiteral("Id_Tipo_resultado"));
    if (key.isNull() || !key.isValid()) {
        ui::dialogs().information(QStringLiteral("Registro para alteração não localizado!"), {}, this);
        return;
    }
    const ConfiguracaoResultado c = config();
    QString message;
    // Passes the key along, unlike the insertion, so the check knows which record is being
    // changed.
    if (erro([&] { message = c.checarTipo(edtNomeResultado->text(), edtDescricaoResultado->text(), key.toInt()); }))
        return;
    if (!message.isEmpty()) {
        ui::dialogs().information(message, {}, this);
        return;
    }
    // Asked after the check, so the warning about affected combinations appears only for values
    // that can be saved. Any answer but Yes leaves the record as it was.
    if (ui::dialogs().confirm(QStringLiteral("Tem certeza que deseja alterar o registro, toda combinação de resultado "
                                             "será afetada?"),
                              ui::Yes | ui::Cancel)
        != ui::Yes)
        return;
    if (erro([&] { c.alterarTipo(key.toInt(), edtNomeResultado->text(), edtDescricaoResultado->text()); }))
        return;
    erro([this] { abrirResultados(); });
}

void TfrmGerenciamentoResultado::excluirResultado()
{
    if (qryResultado->currentRow() < 0)
        return;
    const ConfiguracaoResultado c = config();
    bool used = false;
    // Use is looked up by the trimmed name, while the deletion below goes by key. The variable
    // starts as false, but a failed lookup returns before it is read, so an error never counts as
    // unused.
    if (erro([&] { used = c.tipoEmUso(db::trimmed(qryResultado->value(QStringLiteral("nome")))); }))
        return;
    if (used) {
        ui::dialogs().information(
            QStringLiteral("Já existe registro utilizando este tipo de resultado\rEle não pode ser excluído!"), {}, this);
        return;
    }
    // Cancel or closing the question leaves the record in place; only an explicit Yes deletes.
    if (ui::dialogs().confirm(kExcluir, ui::Yes | ui::Cancel) != ui::Yes)
        return;
    if (erro([&] { c.excluirTipo(qryResultado->value(QStringLiteral("Id_Tipo_resultado")).toInt()); }))
        return;
    erro([this] { abrirResultados(); });
}

// ----------------------------------------------------------------- methods

void TfrmGerenciamentoResultado::abrirMetodos(const QVariant &locateId)
{
    qryMetodo->open(QStringLiteral("SELECT * FROM tipo_metodo_exame ORDER BY id_tipo_metodo_exame"));
    // An invalid value, the default, leaves the row that open() chose. After an insertion the new
    // key is passed, for example 7, and the list stands on the method just added.
    if (locateId.isValid())
        qryMetodo->locate(QStringLiteral("id_tipo_metodo_exame"), locateId);
}

void TfrmGerenciamentoResultado::metodoMudou()
{
    const QVariant key = qryMetodo->value(QStringLiteral("id_tipo_metodo_exame"));
    // Without a current method the edits and ticks stay untouched, so values typed for a first
    // method are not wiped.
    if (key.isNull() || !key.isValid())
        return;
    edtNomeMetodo->setText(db::trimmed(qryMetodo->value(QStringLiteral("nome"))));
    edtDescricaoMetodo->setText(db::trimmed(qryMetodo->value(QStringLiteral("descricao"))));
    QList<ResultadoDoMetodo> linked;
    if (erro([&] { linked = config().resultadosDoMetodo(key.toInt()); }))
        return;
    // Every item is set, on or off, or the ticks of the previous method would remain. Names are
    // compared without regard to case: with "A" and "B" linked and the list A, B, C, the states
    // become checked, checked, unchecked. A linked name that is not in the list has no effect.
    for (int i = 0; i < clbResultados->count(); ++i) {
        bool on = false;
        for (const ResultadoDoMetodo &r : linked)
            on = on || r.nome.compare(clbResultados->item(i)->text(), Qt::CaseInsensitive) == 0;
        clbResultados->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

// Returns the keys stored by abrirResultados instead of the visible names, so a saved link does
// not depend on how an item is written.
QList<int> TfrmGerenciamentoResultado::resultadosMarcados() const
{
    QList<int> ids;
    for (int row : checkedRows(clbResultados))
        ids << clbResultados->item(row)->data(Qt::UserRole).toInt();
    return ids;
}

void TfrmGerenciamentoResultado::inserirMetodo()
{
    const ConfiguracaoResultado c = config();
    QString message;
    // The final true marks an insertion, where alterarMetodo passes false. The ticked results are
    // checked together with the texts because both are stored as one method.
    if (erro([&] {
            message = c.checarMetodo(edtNomeMetodo->text(), edtDescricaoMetodo->text(), resultadosMarcados(), true);
        }))
        return;
    if (!message.isEmpty()) {
        ui::dialogs().information(message, {}, this);
        return;
    }
    int id = 0;
    if (erro([&] { id = c.inserirMetodo(edtNomeMetodo->text(), edtDescricaoMetodo->text(), resultadosMarcados()); }))
        return;
    // Reads the list again and moves to the new method, whose row change then shows the stored
    // texts and links in place of the typed ones.
    erro([&] { abrirMetodos(id); });
}

void TfrmGerenciamentoResultado::alterarMetodo()
{
    const QVariant key = qryMetodo->value(QStringLiteral("id_tipo_metodo_exame"));
    if (key.isNull() || !key.isValid())
        return;
    const ConfiguracaoResultado c = config();
    const QString message =
        c.checarMetodo(edtNomeMetodo->text(), edtDescricaoMetodo->text(), resultadosMarcados(), false);
    if (!message.isEmpty()) {
        ui::dialogs().information(message, {}, this);
        return;
    }
    // The ticks are passed whole along with the texts, so name, description and linked results are
    // saved in a single call.
    if (erro([&] {
            c.alterarMetodo(key.toInt(), edtNomeMetodo->text(), edtDescricaoMetodo->text(), resultadosMarcados());
        }))
        return;
    erro([this] { abrirMetodos(); });
}

void TfrmGerenciamentoResultado::excluirMetodo()
{
    const QVariant key = qryMetodo->value(QStringLiteral("id_tipo_metodo_exame"));
    if (key.isNull() || !key.isValid())
        return;
    const ConfiguracaoResultado c = config();
    // Used for both the check and the deletion, so the user sees the same sentence whichever of
    // the two database steps failed.
    const QString failed = QStringLiteral("Erro na tentativa de excluir o registro.");
    QString block;
    // The rule gives back the reason as text, not a yes or no, and an empty text permits the
    // deletion. The reason is shown as it comes.
    if (erro([&] { block = c.bloqueioExclusaoMetodo(key.toInt()); }, failed))
        return;
    if (!block.isEmpty()) {
        ui::dialogs().information(block, {}, this);
        return;
    }
    if (ui::dialogs().confirm(kExcluir, ui::Yes | ui::Cancel) != ui::Yes)
        return;
    if (erro([&] { c.excluirMetodo(key.toInt()); }, failed))
        return;
    // A list read again that fails: no success after it.
    if (erro([this] { abrirMetodos(); }))
        return;
    ui::dialogs().information(QStringLiteral("Registro excluído com sucesso!"), {}, this);
}

// --------------------------------------------------------------- materials

void TfrmGerenciamentoResultado::abrirMateriais(const QVariant &locateId)
{
    // Opened unordered first, so that a title click orders it anew.
    qryMaterial->open(QStringLiteral("SELECT * FROM tipo_amostra"));
    // Brings the list back to name order each time it is loaded, so an order chosen by a title
    // click lasts only until the next insertion, change or deletion.
    qryMaterial->reopenOrderedBy(QStringLiteral("nome"));
    if (locateId.isValid())
        qryMaterial->locate(QStringLiteral("id_tipo_amostra"), locateId);
}

void TfrmGerenciamentoResultado::inserirMaterial()
{
    const ConfiguracaoResultado c = config();
    const QString message = c.checarMaterial(edtNomeMaterial->text(), edtDescricaoMaterial->text());
    if (!message.isEmpty()) {
        ui::dialogs().information(message, {}, this);
        return;
    }
    int id = 0;
    if (erro([&] { id = c.inserirMaterial(edtNomeMaterial->text(), edtDescricaoMaterial->text()); }))
        return;
    // The key returned by the insertion is needed to find the new row, since its place in the name
    // order is not known beforehand.
    erro([&] { abrirMateriais(id); });
}

void TfrmGerenciamentoResultado::alterarMaterial()
{
    const QVariant key = qryMaterial->value(QStringLiteral("id_tipo_amostra"));
    if (key.isNull() || !key.isValid())
        return;
    const ConfiguracaoResultado c = config();
    const QString message = c.checarMaterial(edtNomeMaterial->text(), edtDescricaoMaterial->text());
    if (!message.isEmpty()) {
        ui::dialogs().information(message, {}, this);
        return;
    }
    if (erro([&] { c.alterarMaterial(key.toInt(), edtNomeMaterial->text(), edtDescricaoMaterial->text()); }))
        return;
    // The key was copied before the list is read again, so it still names the changed material
    // after a new name has moved it to another place.
    erro([&] { abrirMateriais(key); });
}

void TfrmGerenciamentoResultado::excluirMaterial()
{
    const QVariant key = qryMaterial->value(QStringLiteral("id_tipo_amostra"));
    if (key.isNull() || !key.isValid()) {
        ui::dialogs().information(QStringLiteral("Nenhum registro selecionado para exclusão!"), {}, this);
        return;
    }
    const ConfiguracaoResultado c = config();
    bool used = false;
    // The check goes by key here, unlike the one for result types, which goes by name.
    if (erro([&] { used = c.materialEmUso(key.toInt()); }))
        return;
    if (used) {
        ui::dialogs().information(QStringLiteral("O registro não pode ser excluído, pois está sendo usado!"), {}, this);
        return;
    }
    if (ui::dialogs().confirm(kExcluir, ui::Yes | ui::Cancel) != ui::Yes)
        return;
    if (erro([&] { c.excluirMaterial(key.toInt()); }))
        return;
    erro([this] { abrirMateriais(); });
}

// ---------------------------------------------------------- decision table

void TfrmGerenciamentoResultado::abrirCombinacao()
{
    // Both choices are taken before the lists are refilled, since the refill replaces the items
    // they point to.
    const int m1 = comboKey(cbxMetodo1);
    const int m2 = comboKey(cbxMetodo2);
    const auto metodos = [](QComboBox *c) {
        shell::preencheLista(c, shell::shellDb(),
                             QStringLiteral("SELECT id_tipo_metodo_exame, nome FROM tipo_metodo_exame ORDER BY nome"),
                             {}, QStringLiteral("id_tipo_metodo_exame"), QStringLiteral("nome"));
    };
    // If either list fails to load, the method stops and does not try to restore a selection on
    // incomplete lists.
    if (erro([&] {
            metodos(cbxMetodo1);
            metodos(cbxMetodo2);
        }))
        return;
    // Restores by key and not by position, because the lists are sorted by name. If method 5 was
    // at index 1 and a new method sorts before it, findData returns 2. A key of 0, or one deleted
    // meanwhile, is not found and gives -1, which leaves nothing selected.
    cbxMetodo1->setCurrentIndex(cbxMetodo1->findData(m1));
    cbxMetodo2->setCurrentIndex(cbxMetodo2->findData(m2));
}

void TfrmGerenciamentoResultado::carregar()
{
    // Both methods are needed, because a combination is kept for the ordered pair: the first fills
    // column 0 and the second column 1.
    if (cbxMetodo1->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Falta selecionar o primeiro método de exame."), {}, this);
        return;
    }
    if (cbxMetodo2->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Falta selecionar o segundo método de exame."), {}, this);
        return;
    }
    const int m1 = comboKey(cbxMetodo1);
    const int m2 = comboKey(cbxMetodo2);
    QList<Combinacao> rows;
    // The grid is touched only after the rows have been read, so a failed load leaves the former
    // table on screen, still matching its remembered pair.
    if (erro([&] { rows = config().carregar(m1, m2); }))
        return;
    stgPrincipal->clearContents();
    // One row more than the combinations, for the captions in row 0: four combinations give five
    // rows.
    stgPrincipal->setRowCount(int(rows.size()) + 1);
    // Makes a cell that can be selected but not edited. The two result columns identify a
    // combination, so typing over them would save a final result under another pair; captions also
    // get bold text on grey.
    const auto fixed = [](const QString &text, bool header = false) {
        auto *item = new QTableWidgetItem(text);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (header) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            item->setBackground(QColor(0xE8, 0xE8, 0xE8));
        }
        return item;
    };
    stgPrincipal->setItem(0, 0, fixed(QStringLiteral("Result. ") + cbxMetodo1->currentText(), true));
    stgPrincipal->setItem(0, 1, fixed(QStringLiteral("Result. ") + cbxMetodo2->currentText(), true));
    stgPrincipal->setItem(0, 2, fixed(QStringLiteral("Resultado final"), true));
    for (int i = 0; i < rows.size(); ++i) {
        stgPrincipal->setItem(i + 1, 0, fixed(rows.at(i).resultado1));
        stgPrincipal->setItem(i + 1, 1, fixed(rows.at(i).resultado2));
        // The only cells created with the default flags, and therefore the only ones the user can
        // edit. The grid takes ownership of each item.
        stgPrincipal->setItem(i + 1, 2, new QTableWidgetItem(rows.at(i).resultadoFinal));
    }
    // Remembers which pair the grid belongs to. If it was loaded for methods 1 and 2 and the
    // combos are then moved to 3 and 4 without loading, saving still writes to 1 and 2 and not to
    // a pair these rows were never read for.
    m_carregado1 = m1;
    m_carregado2 = m2;
    stgPrincipal->setFocus();
}

QList<Combinacao> TfrmGerenciamentoResultado::linhasDaGrade() const
{
    const auto text = [this](int r, int c) {
        const QTableWidgetItem *item = stgPrincipal->item(r, c);
        // A cell that never received an item gives a null pointer and is read as empty text. This
        // happens in the blank grid before the first load.
        return item ? item->text() : QString();
    };
    QList<Combinacao> rows;
    // Starts at 1 to leave out the captions. A grid of five rows gives four combinations, in the
    // order shown.
    for (int r = 1; r < stgPrincipal->rowCount(); ++r)
        rows.append({text(r, 0), text(r, 1), text(r, 2)});
    return rows;
}

void TfrmGerenciamentoResultado::gravarCombinacao()
{
    const QList<Combinacao> rows = linhasDaGrade();
    const ConfiguracaoResultado c = config();
    QString message;
    // Checks all rows before anything is written, so one refused final value stops the whole save.
    if (erro([&] { message = c.checarCombinacoes(rows); }))
        return;
    if (!message.isEmpty()) {
        ui::dialogs().information(message, {}, this);
        return;
    }
    // The grid is written for the pair it was loaded for.
    if (m_carregado1 == 0 || m_carregado2 == 0)
        return;
    erro([&] { c.gravarCombinacoes(m_carregado1, m_carregado2, rows); });
}

void TfrmGerenciamentoResultado::imprimir()
{
    erro([this] {
        // The report receives the connection and nothing from the grid, so changes that have not
        // been saved do not appear in it.
        TfrmRelCombinacaoResultado rel(shell::shellDb());
        rel.QuickRep1().preview(this);
    });
}

// ------------------------------------------------------ district settings

void TfrmGerenciamentoResultado::distritoEscolhido()
{
    // Methods and the typing option belong to the former district and are cleared first, so they
    // do not stay on screen under the new one, even when the materials fail to load.
    clbMetodos->clear();
    chkDigitacao->setChecked(false);
    // Clearing and filling the combo would call materialEscolhido for intermediate states. The
    // block lasts until the end of this method, after which only a new choice of material loads
    // the methods.
    const QSignalBlocker block(cbxMaterial);
    cbxMaterial->clear();
    // The item text carries the material's key, which materialEscolhido and gravarConfiguracao
    // read back with keyOfItem; a change of that format has to be made on both sides.
    erro([this] {
        shell::preencheLista(cbxMaterial, shell::shellDb(),
                             QStringLiteral("SELECT id_tipo_amostra, nome FROM tipo_amostra ORDER BY id_tipo_amostra"),
                             {},
                             QStringLiteral("id_tipo_amostra"), QStringLiteral("nome"),
                             shell::OpcoesLista().comCodigo(QStringLiteral("id_tipo_amostra")));
    });
}

void TfrmGerenciamentoResultado::materialEscolhido()
{
    const QString text = cbxMaterial->currentText();
    const int district = LabRules::districtOfItem(cbxDistrito->currentText());
    const ConfiguracaoResultado c = config();
    // The option is stored for the district and not for the material, hence only the district is
    // passed. With no material text it is left alone.
    if (!text.isEmpty())
        erro([&] { chkDigitacao->setChecked(c.digitaNoDistrito(district)); });
    clbMetodos->clear();
    const int material = LabRules::keyOfItem(text);
    // A negative key means that the text names no material. The method list stays empty and the
    // label loses the name of the previous material.
    if (material < 0) {
        lblMetodos->setText(QStringLiteral("Metodo"));
        return;
    }
    erro([&] {
        // Fetched once as a set, so each method read below needs only a membership test and no
        // query of its own.
        const QSet<int> chosen = c.metodosDoMaterial(district, material);
        db::Query q(shell::shellDb(),
                    QStringLiteral("SELECT id_tipo_metodo_exame, nome FROM tipo_metodo_exame ORDER BY id_tipo_metodo_exame"));
        q.exec();
        QStringList items;
        QList<bool> on;
        while (q.next()) {
            // The key in front of the name is data, not decoration: gravarConfiguracao takes it
            // back out of this text. Method 5 becomes "5 - " followed by its name.
            items << q.value(0).toString() + QStringLiteral(" - ") + db::trimmed(q.value(1));
            on << chosen.contains(q.value(0).toInt());
        }
        // The items exist only from here on, so the states were collected in a parallel list and
        // are applied by position. With methods 1, 2 and 5 and a chosen set of 2 and 5, the ticks
        // are off, on, on.
        setCheckItems(clbMetodos, items);
        for (int i = 0; i < on.size(); ++i)
            clbMetodos->item(i)->setCheckState(on.at(i) ? Qt::Checked : Qt::Unchecked);
    });
    lblMetodos->setText(QStringLiteral("Método para \"") + text + QLatin1Char('"'));
}

void TfrmGerenciamentoResultado::gravarConfiguracao()
{
    // Tested before the material, since the materials are only listed once a district is chosen.
    if (cbxDistrito->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Falta selecionar o distrito."), {}, this);
        return;
    }
    const int material = LabRules::keyOfItem(cbxMaterial->currentText());
    // Both tests are needed: one catches an empty selection, the other an item whose text gives no
    // key.
    if (cbxMaterial->currentIndex() < 0 || material < 0) {
        ui::dialogs().information(QStringLiteral("Falta selecionar o material biológico."), {}, this);
        return;
    }
    // Holds the ticked methods only. With none ticked the empty list is passed on as it is,
    // without a question.
    QList<int> methods;
    for (int row : checkedRows(clbMetodos))
        methods << LabRules::keyOfItem(clbMetodos->item(row)->text());
    if (erro([&] {
            config().gravarConfiguracao(LabRules::districtOfItem(cbxDistrito->currentText()), material,
                                        chkDigitacao->isChecked(), methods);
        }))
        return;
    ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!\rUsuário:") + gNmauxsan, {}, this);
}

// --------------------------------------------------- technical responsible

void TfrmGerenciamentoResultado::abrirTecnicos()
{
    // Only technicians with a council code are offered. The second sort key fixes the order among
    // equal names, which matters because salvarResponsavel falls back on the first entry.
    shell::preencheLista(cbxTecnico, shell::shellDb(),
                         QStringLiteral("SELECT cdauxsan, Nome FROM qe701006 WHERE nridedis = 0"
                                        " AND CodigoConselho IS NOT NULL ORDER BY Nome, cdauxsan"),
                         {}, QStringLiteral("cdauxsan"), QStringLiteral("Nome"));
}

void TfrmGerenciamentoResultado::mostrarResponsavel()
{
    // A DbError passes through to the caller; both showEvent and salvarResponsavel call this
    // inside erro(). The four labels are filled from one read, so they describe the same person.
    const ConfiguracaoResultado::Responsavel r = config().responsavelAtual();
    lblCodigo->setText(r.codigo);
    lblNome->setText(r.nome);
    lblConselho->setText(r.conselho);
    lblRegistro->setText(r.registro);
}

void TfrmGerenciamentoResultado::salvarResponsavel()
{
    // Nobody chosen: the first technician of the list.
    const int index = cbxTecnico->currentIndex() >= 0 ? cbxTecnico->currentIndex() : 0;
    // With an empty list the fallback index 0 equals the count of 0, and the method ends without
    // writing.
    if (index >= cbxTecnico->count())
        return;
    // The technician is identified by the key held in the item, since two of them may share a
    // name.
    if (erro([&] { config().salvarResponsavel(cbxTecnico->itemData(index).toInt()); }))
        return;
    // A list read again that fails: no success after it.
    if (erro([this] { mostrarResponsavel(); }))
        return;
    ui::dialogs().information(QStringLiteral("Operação realizada com sucesso."), {}, this);
}

} // namespace murva::laboratory
