/*
 * Screens that purge a survey or a treatment step by step through the purge service. A picker
 * returns a number, escolhido() stores it and enables the run button, and executarClick() calls
 * the service once per step, marking the matching check box with start and end times until the
 * list is done or a step answers "N". Step list, check boxes and the step number sent to the
 * service share one order, so they must change together. The survey's own row in QE701001 is
 * removed on a separate screen that sends step 17.
 */
#include "entomology/Expurgo.h"

#include "entomology/ExpurgoServico.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace murva::entomology {

namespace {

using Column = db::PagedModel::Column;

// What a purge of the survey's row that failed says.
QString naoRemovido(const QString &numero)
{
    return QStringLiteral("Não foi possível remover o registro nº ") + numero
           + QStringLiteral(", pois ainda existe uma referência em QE701010 ")
           + QStringLiteral("\"Tratamento Anti-Vetorial\"") + QStringLiteral(" no Banco de Processamento");
}

// Builds a column whose value is converted to a date and time before display. The lambda keeps its
// own copy of the field name, because it is called long after this function has returned. A null
// date stays an empty value, so the cell is blank.
Column dateColumn(const QString &field, const QString &title)
{
    return {field, title, [field](const db::Row &row) {
                const QVariant v = row.value(field);
                return v.isNull() ? QVariant() : QVariant(db::toDateTime(v));
            }};
}

// The picker and the QE701001 screen list the same survey fields; the two parameters carry the
// captions in which they differ.
QList<Column> surveyColumns(const QString &percent, const QString &number)
{
    return {{QStringLiteral("nridepes"), number},
            {QStringLiteral("dsidepes"), QStringLiteral("Descrição")},
            {QStringLiteral("tpidepes"), QStringLiteral("Tipo")},
            {QStringLiteral("peamopes"), percent},
            dateColumn(QStringLiteral("dtinipes"), QStringLiteral("Início")),
            dateColumn(QStringLiteral("dtfimpes"), QStringLiteral("Fim"))};
}

// Creates a read-only grid that selects one whole row at a time. The view belongs to the parent
// widget but the model does not become its property, so the caller must keep the model alive.
// Setting the model here also creates the selection model that openList() relies on.
QTableView *listGrid(db::PagedModel *model, QWidget *parent)
{
    auto *g = new QTableView(parent);
    g->setObjectName(QStringLiteral("DBGrid1"));
    g->setModel(model);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(20);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Opens a candidate list; an error is shown and leaves the list empty.
void openList(db::PagedModel *model, QTableView *grid, const QString &table, const QString &key, QWidget *parent)
{
    try {
        // Table and key become part of the SQL text and cannot be bound as values, so they must be
        // fixed identifiers, as the literals passed by the callers are.
        model->setQuery(bancoListasExpurgo(), QStringLiteral("select * from ") + table, {}, {key});
        model->setDefaultOrder({key});
        model->refresh();
    } catch (const db::DbError &e) {
        // Drops rows of an earlier load, so that after a failed reload nobody can pick a row that
        // is no longer known to exist.
        model->clear();
        ui::showDbError(e, parent);
        return;
    }
    // Makes the first row current so that Enter or Ok works at once. An empty list has no current
    // row, a case that escolhe() and btOkClick() both test for.
    if (model->rowCount() > 0)
        grid->selectionModel()->setCurrentIndex(model->index(0, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Room for a step's caption with both of its times.
int stepWidth(const QWidget *box)
{
    // Measures a sample shaped like the caption executarClick() builds, then adds a fifth and 30
    // pixels: a text 400 pixels wide gives 400 * 6 / 5 + 30 = 510. Multiplying before dividing
    // avoids losing the fraction. A longer caption there needs a longer sample here.
    return box->fontMetrics().horizontalAdvance(
               QStringLiteral("Tabela: QE701001   Início: 00/00/0000 00:00:00  Fim: 00/00/0000 00:00:00"))
               * 6 / 5
           + 30;
}

// Local time of the workstation, not of the database. Its 19 characters are the length of the zero
// pattern measured in stepWidth().
QString agora()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

} // namespace

// ------------------------------------------------------------ pickers

TfrmNumeroExpurgo::TfrmNumeroExpurgo(bool survey, QWidget *parent) : QDialog(parent), m_survey(survey)
{
    setObjectName(survey ? QStringLiteral("FrmNumPesq") : QStringLiteral("FrmNumTrat"));
    setWindowTitle(survey ? QStringLiteral("Nº Pesquisa") : QStringLiteral("Nº de Tratamento"));
    Query1 = new db::PagedModel(this);
    // The query selects every column of the table, and this list decides which are shown. The key
    // column is needed under its field name, as escolhe() reads it from the model.
    if (survey)
        Query1->setColumns(surveyColumns(QStringLiteral("% de amostras"), QStringLiteral("Nº da Pesq")));
    else
        Query1->setColumns({{QStringLiteral("nridetra"), QStringLiteral("Nº de Trat")},
                            {QStringLiteral("dsidetra"), QStringLiteral("Descrição")},
                            {QStringLiteral("tporitra"), QStringLiteral("Tipo")},
                            dateColumn(QStringLiteral("dtinitra"), QStringLiteral("Início")),
                            dateColumn(QStringLiteral("dtfintra"), QStringLiteral("Fim"))});
    auto *l = new QVBoxLayout(this);
    DBGrid1 = listGrid(Query1, this);
    // Lets the dialog see Enter before the grid handles it.
    DBGrid1->installEventFilter(this);
    l->addWidget(DBGrid1);
    resize(620, 320);
    openList(Query1, DBGrid1, survey ? QStringLiteral("qe701001") : QStringLiteral("qe701010"),
             survey ? QStringLiteral("nridepes") : QStringLiteral("nridetra"), this);
}

// Accepts both the main Return key and the keypad's Enter. Returning true stops the event there,
// so neither grid nor dialog acts on the same key press again; other events take the normal path.
bool TfrmNumeroExpurgo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            escolhe();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Without a current row the dialog simply stays open. Otherwise the number is stored before
// accept() closes it, so that escolherClick() can read it afterwards.
void TfrmNumeroExpurgo::escolhe()
{
    const QModelIndex cur = DBGrid1->selectionModel()->currentIndex();
    if (!cur.isValid())
        return;
    // A key that does not convert gives 0, which escolherClick() treats as no choice.
    m_escolhido = Query1->value(cur.row(), m_survey ? QStringLiteral("nridepes") : QStringLiteral("nridetra")).toInt();
    accept();
}

// ------------------------------------------------------------ purge screens

TfrmExpurgoBase::TfrmExpurgoBase(bool survey, QWidget *parent) : QDialog(parent), m_survey(survey)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *main = new QVBoxLayout(this);
    auto *groups = new QVBoxLayout;
    GroupBox1 = new QGroupBox(QStringLiteral("Inserindo Registros no Banco de Dados de Pesquisa"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox2 = new QGroupBox(QStringLiteral("Excluindo Registros no Banco de Dados de Processamento"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *l1 = new QVBoxLayout(GroupBox1);
    auto *l2 = new QVBoxLayout(GroupBox2);
    l1->setSpacing(2);
    l2->setSpacing(2);
    const QList<PassoExpurgo> &steps = survey ? passosPesquisa() : passosTratamento();
    // Each box goes into the insertion or the deletion group, yet passos receives them in step
    // order whatever the group. Therefore passos.at(i) belongs to step i + 1, the relation
    // executarClick() depends on.
    for (int i = 0; i < steps.size(); ++i) {
        QGroupBox *box = steps.at(i).insercao ? GroupBox1 : GroupBox2;
        auto *c = new QCheckBox(box);
        c->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        c->setMinimumWidth(stepWidth(c));
        (steps.at(i).insercao ? l1 : l2)->addWidget(c);
        passos << c;
    }
    // This gives passos one entry more than the step list. TelaLimpar() recognises the extra entry
    // by its index, and executarClick() never reaches it because it counts by the step list.
    if (survey) {
        // The survey's own row has its own screen: shown, never ticked here.
        auto *c = new QCheckBox(GroupBox2);
        c->setObjectName(QStringLiteral("CheckBox17"));
        c->setEnabled(false);
        l2->addWidget(c);
        passos << c;
    }
    l1->addStretch();
    l2->addStretch();
    // Progress only: the boxes are not for the user to tick.
    GroupBox1->setEnabled(false);
    // Disabling a group blocks the user's clicks on its boxes, while setChecked() from code still
    // works.
    GroupBox2->setEnabled(false);
    groups->addWidget(GroupBox1);
    groups->addWidget(GroupBox2);
    main->addLayout(groups);

    GroupBox3 = new QGroupBox(this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto *l3 = new QVBoxLayout(GroupBox3);
    Gauge1 = new QProgressBar(GroupBox3);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    // The maximum is a fixed number and not taken from the step list, so a change to either list
    // has to be carried over here.
    Gauge1->setRange(0, survey ? 16 : 10);
    Gauge1->setValue(0);
    Label1 = new QLabel(GroupBox3);
    Label1->setObjectName(QStringLiteral("Label1"));
    l3->addWidget(Gauge1);
    l3->addWidget(Label1);
    main->addWidget(GroupBox3);
    setMinimumWidth(720);
    // Runs last, since it resets the gauge and writes the captions of boxes that must already
    // exist.
    TelaLimpar();
}

// The derived constructors must call this once: escolhido() and executarClick() use the two
// buttons without a null test. With executarNoGrupo both buttons share the row inside GroupBox3;
// otherwise the run button gets its own row at the bottom of the dialog.
void TfrmExpurgoBase::montaBotoes(QPushButton *escolher, QPushButton *executar, bool executarNoGrupo)
{
    m_escolher = escolher;
    m_executar = executar;
    auto *row = new QHBoxLayout;
    row->addWidget(escolher);
    if (executarNoGrupo)
        row->addWidget(executar);
    row->addStretch();
    // The cast, like the one on the dialog's layout below, is unchecked. It holds because the base
    // constructor gave both a QVBoxLayout; another layout type there would still compile and break
    // here.
    static_cast<QVBoxLayout *>(GroupBox3->layout())->addLayout(row);
    if (!executarNoGrupo) {
        auto *below = new QHBoxLayout;
        below->addStretch();
        below->addWidget(executar);
        static_cast<QVBoxLayout *>(layout())->addLayout(below);
    }
    // Stays disabled until escolhido() has stored a number, so a run cannot start without one.
    executar->setEnabled(false);
    connect(escolher, &QPushButton::clicked, this, &TfrmExpurgoBase::escolherClick);
    connect(executar, &QPushButton::clicked, this, &TfrmExpurgoBase::executarClick);
}

// Returns the screen to its state before a run, removing ticks and times. An index past the step
// list is the extra survey box, which is labelled QE701001.
void TfrmExpurgoBase::TelaLimpar()
{
    Gauge1->setValue(0);
    const QList<PassoExpurgo> &steps = m_survey ? passosPesquisa() : passosTratamento();
    for (int i = 0; i < passos.size(); ++i) {
        passos.at(i)->setChecked(false);
        passos.at(i)->setText(QStringLiteral("Tabela: ") + (i < steps.size() ? steps.at(i).tabela : QStringLiteral("QE701001")));
    }
}

void TfrmExpurgoBase::escolherClick()
{
    std::unique_ptr<TfrmNumeroExpurgo> picker;
    if (m_survey)
        picker = std::make_unique<TFrmNumPesq>(this);
    else
        picker = std::make_unique<TFrmNumTrat>(this);
    ui::execModal(*picker);
    // A number of zero or less means nothing was picked; the earlier choice and its captions then
    // stay as they are.
    if (picker->escolhido() > 0)
        escolhido(picker->escolhido());
}

// Clearing the screen first keeps the times of a previous run from being read as belonging to the
// new number.
void TfrmExpurgoBase::escolhido(int numero)
{
    m_numero = numero;
    TelaLimpar();
    m_executar->setEnabled(true);
    Label1->setText(QStringLiteral("Expurgo de dados do registro nº ") + QString::number(numero));
    m_executar->setFocus();
}

// Runs the steps in order within the click itself, so control does not return to the event loop
// between them. With 16 steps, passes 1 to 16 call the service and pass 17 only ends the loop. If
// step 5 answers "N", m_passo stays 5 and the message names steps.at(4).
void TfrmExpurgoBase::executarClick()
{
    const QList<PassoExpurgo> &steps = m_survey ? passosPesquisa() : passosTratamento();
    const int last = int(steps.size());
    GroupBox3->setEnabled(false);
    m_executando = true;
    m_passo = 0;
    m_executouOk.clear();
    try {
        ServicoExpurgo &servico = servicoExpurgo();
        while (m_executando) {
            ++m_passo;
            if (m_passo <= last) {
                QCheckBox *c = passos.at(m_passo - 1);
                c->setChecked(true);
                c->setText(QStringLiteral("Tabela: ") + steps.at(m_passo - 1).tabela + QStringLiteral("   Início: ") + agora());
                // Paints immediately; an ordinary update would wait for the event loop and appear
                // only after the whole run.
                c->repaint();
                m_executouOk = m_survey ? servico.BaixaRegistrosZooPesq(m_numero, m_passo)
                                        : servico.BaixaRegistrosZooTrat(m_numero, m_passo);
                // Written for an answer of "N" too. A step that throws skips this line, so its box
                // shows a start time without an end.
                c->setText(c->text() + QStringLiteral("  Fim: ") + agora());
            }
            // The closing pass is one above the last step: 17 is cut to the survey gauge's maximum
            // of 16.
            Gauge1->setValue(std::min(m_passo, Gauge1->maximum()));
            Gauge1->repaint();
            if (m_passo == last + 1)
                m_executando = false;
            // Only the exact text "N" stops the run; another answer lets the next step start.
            if (m_executouOk == QStringLiteral("N"))
                m_executando = false;
        }
        // After a complete run m_passo is last + 1, so this is true only when a step answered "N",
        // the last one included.
        if (m_passo <= last)
            ui::dialogs().error(mensagemFalhaPasso(steps.at(m_passo - 1)), {}, this);
    } catch (const db::DbError &e) {
        // A step that could not be called: its error, and the picker back.
        ui::showDbError(e, this);
    } catch (const std::exception &e) {
        ui::dialogs().error(QString::fromStdString(e.what()), {}, this);
    }
    m_executando = false;
    // Reached after success, refusal and the exceptions caught above. The group must be enabled
    // before the focus call, because the pick button sits inside it and a disabled widget cannot
    // take the focus.
    GroupBox3->setEnabled(true);
    m_escolher->setFocus();
}

// Survey variant: Button1 opens the picker and BitBtn1, placed below the group, starts the purge.
TFormExp::TFormExp(QWidget *parent) : TfrmExpurgoBase(true, parent)
{
    setObjectName(QStringLiteral("FormExp"));
    setWindowTitle(QStringLiteral("Expurgo [Pesquisa]"));
    Button1 = new QPushButton(QStringLiteral("&Pesquisa"), GroupBox3);
    Button1->setObjectName(QStringLiteral("Button1"));
    BitBtn1 = new QPushButton(QStringLiteral("Ok"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    montaBotoes(Button1, BitBtn1, false);
}

// Treatment variant with both buttons inside the group. Here Button2 opens the picker and Button1
// starts the purge, so Button1 has the opposite role to the one in TFormExp.
TForm1::TForm1(QWidget *parent) : TfrmExpurgoBase(false, parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Expurgo [Tratamento]"));
    Button2 = new QPushButton(QStringLiteral("&Tratamento"), GroupBox3);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = new QPushButton(QStringLiteral("&Ok"), GroupBox3);
    Button1->setObjectName(QStringLiteral("Button1"));
    montaBotoes(Button2, Button1, true);
}

// ------------------------------------------------------------ survey row

TfrmExpurgo3::TfrmExpurgo3(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExpurgo3"));
    setWindowTitle(QStringLiteral("Expurgo [Tabela QE701001]"));
    auto *main = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *l1 = new QVBoxLayout(GroupBox1);
    Query1 = new db::PagedModel(this);
    Query1->setColumns(surveyColumns(QStringLiteral("% de amostrar"), QStringLiteral("Nº da pesquisa")));
    DBGrid1 = listGrid(Query1, GroupBox1);
    l1->addWidget(DBGrid1);
    // The stretch factor gives the list the extra height when the window grows, while the button
    // row keeps its size.
    main->addWidget(GroupBox1, 1);
    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *l2 = new QHBoxLayout(GroupBox2);
    l2->addStretch();
    btOk = new QPushButton(QStringLiteral("&Ok"), GroupBox2);
    btOk->setObjectName(QStringLiteral("btOk"));
    l2->addWidget(btOk);
    main->addWidget(GroupBox2);
    resize(640, 360);
    connect(btOk, &QPushButton::clicked, this, &TfrmExpurgo3::btOkClick);
    abreLista();
}

// Serves both the first load and the reload after a purge; each time the selection returns to the
// first row.
void TfrmExpurgo3::abreLista()
{
    openList(Query1, DBGrid1, QStringLiteral("qe701001"), QStringLiteral("nridepes"), this);
}

void TfrmExpurgo3::btOkClick()
{
    const QModelIndex cur = DBGrid1->selectionModel()->currentIndex();
    if (Query1->rowCount() == 0 || !cur.isValid()) {
        ui::dialogs().information(QStringLiteral("Não existe registros a serem expurgados"), {}, this);
        return;
    }
    // Kept as text for the messages and converted only for the service call.
    const QString numero = Query1->value(cur.row(), QStringLiteral("nridepes")).toString().trimmed();
    try {
        // Step 17 is the one the survey screen merely displays as CheckBox17. A throw from the
        // call skips the success message and leads to one of the warnings below.
        servicoExpurgo().BaixaRegistrosZooPesq(numero.toInt(), 17);
        ui::dialogs().information(QStringLiteral("Registro nº ") + numero
                                      + QStringLiteral(" Foi removido da tabela QE701001 no Banco de Processamento"),
                                  {}, this);
    } catch (const db::DbError &e) {
        // The screen's own words say why.
        ui::showDbError(e, this, naoRemovido(numero), ui::Kind::Warning);
    } catch (const std::exception &) {
        ui::dialogs().warning(naoRemovido(numero), {}, this);
    }
    GroupBox1->setEnabled(true);
    GroupBox2->setEnabled(true);
    // Reloads after success and failure alike, so the list shows what the table holds now.
    abreLista();
}

// The global pointer refers to a form on the stack, so it is set only for the duration of the
// modal loop and cleared before the form goes out of scope.
void abrirFormExp(QWidget *parent)
{
    TFormExp form(parent);
    FormExp = &form;
    ui::execModal(form);
    FormExp = nullptr;
}

// Form1 follows the same rule as FormExp: null whenever the treatment screen is not open.
void abrirForm1(QWidget *parent)
{
    TForm1 form(parent);
    Form1 = &form;
    ui::execModal(form);
    Form1 = nullptr;
}

// The list is loaded by the constructor, so a database error is shown before the screen itself
// appears.
void abrirExpurgo3(QWidget *parent)
{
    TfrmExpurgo3 form(parent);
    frmExpurgo3 = &form;
    ui::execModal(form);
    frmExpurgo3 = nullptr;
}

} // namespace murva::entomology
