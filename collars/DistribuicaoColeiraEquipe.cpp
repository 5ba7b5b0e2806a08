/*
 * Shows a district's collar totals and its teams' remaining quantities for a period, and opens the
 * screens that work on them. atualizarGridColeiraSaldo reads everything from the database into the
 * widgets and runs again after each of those screens, so no figure is patched in place. The grid
 * is also the state between calls: its current row names the team handed to the release and loss
 * forms and to the history report, and hidden columns carry keys. FormShow sets the dates before
 * the first load, and showEvent runs it if no opener has.
 */
#include "collars/DistribuicaoColeiraEquipe.h"

#include "collars/AbaPlanejamento.h"
#include "collars/CollarForms.h"
#include "collars/CollarReadings.h"
#include "collars/ColeiraEquipe.h"
#include "collars/PerdaDevolucao.h"
#include "collars/RelHistoricoEquipe.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"

#include <QAction>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace murva::collars {

namespace {
// Read-only stops typing, not setText, which is how atualizarGridColeiraSaldo fills these fields.
QLineEdit *somenteLeitura(QWidget *parent, const QString &nome)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setMaximumWidth(90);
    return e;
}
} // namespace

TfrmDistribuicaoColeiraEquipe::TfrmDistribuicaoColeiraEquipe(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(bancoDasTelas(db))
{
    setObjectName(QStringLiteral("frmDistribuicaoColeiraEquipe"));
    setWindowTitle(QStringLiteral("641 - Planejamento de atividade de campo."));
    // The team picker finds the hub, its Tag and the fields to write through this global.
    frmDistribuicaoColeiraEquipe = this;

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Planejamento"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Banco"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Atividade"));
    // The older per-batch tabs stay out of sight; the team picker's callers
    // 1 and 2 write their team fields.
    mkeCodACE = new QLineEdit(TabSheet1);
    mkeCodACE->setObjectName(QStringLiteral("mkeCodACE"));
    mkeDescriaoACE = new QLineEdit(TabSheet1);
    mkeDescriaoACE->setObjectName(QStringLiteral("mkeDescriaoACE"));
    mkeBancoIdEquipe = new QLineEdit(TabSheet2);
    mkeBancoIdEquipe->setObjectName(QStringLiteral("mkeBancoIdEquipe"));
    mkeBancoNomeEquipe = new QLineEdit(TabSheet2);
    mkeBancoNomeEquipe->setObjectName(QStringLiteral("mkeBancoNomeEquipe"));
    // Both receive the hub while it is half built: the tabs and the four team fields exist, the
    // widgets of the Atividade tab do not yet.
    planejamento = new AbaPlanejamento(this, m_db);
    banco = new AbaBanco(this, m_db);
    // The indices follow the addTab order above. Hidden pages stay alive, so the team fields on
    // them can still be written.
    PageControl1->setTabVisible(0, false);
    PageControl1->setTabVisible(1, false);
    PageControl1->setCurrentWidget(TabSheet3);

    QWidget *tab = TabSheet3;
    auto *totais = new QGroupBox(QStringLiteral("Totais no distrito"), tab);
    dbePequena = somenteLeitura(totais, QStringLiteral("dbePequena"));
    dbeMedia = somenteLeitura(totais, QStringLiteral("dbeMedia"));
    dbeGrande = somenteLeitura(totais, QStringLiteral("dbeGrande"));
    auto *tl = new QHBoxLayout(totais);
    tl->addWidget(new QLabel(QStringLiteral("Pequena"), totais));
    tl->addWidget(dbePequena);
    tl->addWidget(new QLabel(QStringLiteral("Média"), totais));
    tl->addWidget(dbeMedia);
    tl->addWidget(new QLabel(QStringLiteral("Grande"), totais));
    tl->addWidget(dbeGrande);
    tl->addStretch();

    dtpInicial = novoSeletorData(tab, QStringLiteral("dtpInicial"));
    dtpFinal = novoSeletorData(tab, QStringLiteral("dtpFinal"));
    BitBtn9 = novoBotao(tab, QStringLiteral("BitBtn9"), QStringLiteral("&Filtrar por data."));
    actRelHistoricoEquipe = new QAction(this);
    actRelHistoricoEquipe->setObjectName(QStringLiteral("actRelHistoricoEquipe"));
    actRelHistoricoEquipe->setToolTip(QStringLiteral("Histórico da equipe"));
    BitBtn10 = novoBotao(tab, QStringLiteral("BitBtn10"), {});
    BitBtn10->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    BitBtn10->setToolTip(QStringLiteral("Histórico da equipe"));
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(QStringLiteral("Data inicial:"), tab));
    periodo->addWidget(dtpInicial);
    periodo->addWidget(new QLabel(QStringLiteral("Data final:"), tab));
    periodo->addWidget(dtpFinal);
    periodo->addWidget(BitBtn9);
    periodo->addStretch();
    periodo->addWidget(BitBtn10);

    // The headings, the column constants and the list of texts in atualizarGridColeiraSaldo share
    // one order; a column added to one has to be added to the others at the same place.
    dbgColeiraSaldo = novaGrade(tab, QStringLiteral("dbgColeiraSaldo"),
                                {QStringLiteral("Distrito"), QStringLiteral("Cód. Equipe"), QStringLiteral("Equipe"),
                                 QStringLiteral("Qt. pequena"), QStringLiteral("Qt. média"), QStringLiteral("Qt. grande"),
                                 QStringLiteral("id_coleira_saldo"), QStringLiteral("nridedis"),
                                 QStringLiteral("qt_coleira_pequena_pronta"), QStringLiteral("qt_coleira_media_pronta"),
                                 QStringLiteral("qt_coleira_grande_pronta")});
    // Keys and ready balances are kept in the grid for code to read: RelHistoricoEquipeExecute
    // takes the district from the nridedis column.
    for (int c = ColId; c <= ColSaldoG; ++c)
        dbgColeiraSaldo->setColumnHidden(c, true);
    dbgColeiraSaldo->setColumnWidth(ColDistrito, 130);
    dbgColeiraSaldo->setColumnWidth(ColEquipe, 90);
    for (int c = ColP; c <= ColG; ++c)
        dbgColeiraSaldo->setColumnWidth(c, 90);
    // Otherwise the last visible column would stretch as well and take spare width from the name.
    dbgColeiraSaldo->horizontalHeader()->setStretchLastSection(false);
    dbgColeiraSaldo->horizontalHeader()->setSectionResizeMode(ColNome, QHeaderView::Stretch);

    DBNavigator1 = ui::gridNavigator(dbgColeiraSaldo, tab);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));

    bmpRecebeColeirasNAVU = novoBotao(tab, QStringLiteral("bmpRecebeColeirasNAVU"), QStringLiteral("Receber coleiras"));
    bmpLiberarColeirasEquipes =
        novoBotao(tab, QStringLiteral("bmpLiberarColeirasEquipes"), QStringLiteral("Liberar equipe..."));
    bmpPerdasDevolucaoEquipes =
        novoBotao(tab, QStringLiteral("bmpPerdasDevolucaoEquipes"), QStringLiteral("Perda/Devolução"));
    bmpFracionarColeiras = novoBotao(tab, QStringLiteral("bmpFracionarColeiras"), QStringLiteral("Fracionar coleiras..."));
    bmpDoarColeirasDistrito =
        novoBotao(tab, QStringLiteral("bmpDoarColeirasDistrito"), QStringLiteral("Doar para distrito"));
    BitBtn12 = novoBotao(tab, QStringLiteral("BitBtn12"), QStringLiteral("&Atualizar"));
    BitBtn12->setVisible(false);
    BitBtn15 = novoBotao(tab, QStringLiteral("BitBtn15"), QStringLiteral("Filtrar..."));
    BitBtn15->setVisible(false);
    BitBtn13 = novoBotao(tab, QStringLiteral("BitBtn13"), QStringLiteral("&Fechar"));

    auto *botoes = new QVBoxLayout;
    for (QPushButton *b : {bmpRecebeColeirasNAVU, bmpLiberarColeirasEquipes, bmpPerdasDevolucaoEquipes,
                           bmpFracionarColeiras, bmpDoarColeirasDistrito, BitBtn12, BitBtn15})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(BitBtn13);

    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(totais);
    esquerda->addLayout(periodo);
    esquerda->addWidget(dbgColeiraSaldo, 1);
    esquerda->addWidget(DBNavigator1);
    auto *tabLayout = new QHBoxLayout(tab);
    tabLayout->addLayout(esquerda, 1);
    tabLayout->addLayout(botoes);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel2 = new QLabel(StatusBar1);
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    StatusBar1->addWidget(StatusPanel1, 1);
    StatusBar1->addWidget(StatusPanel2, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(StatusBar1);
    resize(900, 560);

    connect(bmpRecebeColeirasNAVU, &QPushButton::clicked, this, &TfrmDistribuicaoColeiraEquipe::RecebeColeirasClick);
    connect(bmpLiberarColeirasEquipes, &QPushButton::clicked, this, &TfrmDistribuicaoColeiraEquipe::LiberarColeirasClick);
    connect(bmpPerdasDevolucaoEquipes, &QPushButton::clicked, this, &TfrmDistribuicaoColeiraEquipe::PerdasDevolucaoClick);
    connect(bmpFracionarColeiras, &QPushButton::clicked, this, &TfrmDistribuicaoColeiraEquipe::FracionarColeirasClick);
    connect(bmpDoarColeirasDistrito, &QPushButton::clicked, this, &TfrmDistribuicaoColeiraEquipe::DoarColeirasClick);
    connect(BitBtn9, &QPushButton::clicked, this, &TfrmDistribuicaoColeiraEquipe::FiltrarPorDataClick);
    // The button triggers the action instead of calling the slot, so both ways in share one
    // connection and the report opens once per click.
    connect(BitBtn10, &QPushButton::clicked, actRelHistoricoEquipe, &QAction::trigger);
    connect(actRelHistoricoEquipe, &QAction::triggered, this, &TfrmDistribuicaoColeiraEquipe::RelHistoricoEquipeExecute);
    connect(BitBtn12, &QPushButton::clicked, this, &TfrmDistribuicaoColeiraEquipe::atualizarGridColeiraSaldo);
    connect(BitBtn13, &QPushButton::clicked, this, &QDialog::close);
}

TfrmDistribuicaoColeiraEquipe::~TfrmDistribuicaoColeiraEquipe()
{
    // Tested first so that a newer hub that has taken the global over stays reachable.
    if (frmDistribuicaoColeiraEquipe == this)
        frmDistribuicaoColeiraEquipe = nullptr;
}

// Qt calls this on every show, also after the dialog was hidden; m_shown keeps a later one from
// resetting the dates the user chose. An opener that has already called FormShow, as
// abrirDistribuicaoColeiraEquipe does, causes no second load.
void TfrmDistribuicaoColeiraEquipe::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown)
        FormShow();
}

// Sets the period from 1 January of the current year to today, so opening on 15 March gives 1
// January to 15 March, and then loads the grid, which reads both dates. It does not test m_shown
// itself: a second direct call sets the period back.
void TfrmDistribuicaoColeiraEquipe::FormShow()
{
    m_shown = true;
    const QDate hoje = QDate::currentDate();
    dtpInicial->setDate(QDate(hoje.year(), 1, 1));
    dtpFinal->setDate(hoje);
    atualizarGridColeiraSaldo();
    // The teams and their stock are a district's: the central level has
    // none here, and would find the screen blank without a word.
    if (distritoLogado() == 0)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Queued because abrirDistribuicaoColeiraEquipe runs FormShow before the dialog is
                // on screen; the message waits for the event loop. With the form as context, the
                // call is dropped if the form is destroyed first.
                ui::dialogs().information(QStringLiteral("O planejamento de atividade de campo é dos distritos.\r"
                                                         "Entre com um usuário de distrito para liberar coleiras às equipes."),
                                          {}, this);
            },
            Qt::QueuedConnection);
}

// Replaces totals and rows with fresh values and puts the selection back on the same team. Rows
// are rewritten after both reads have succeeded, so a database error leaves the earlier rows in
// place and is shown to the user.
void TfrmDistribuicaoColeiraEquipe::atualizarGridColeiraSaldo()
{
    const int distrito = distritoLogado();
    // Taken before the rows are rewritten. The selection is remembered by team code because row
    // numbers may shift between loads.
    const QString anterior = equipeSelecionada();
    try {
        // Having no totals gives blank fields, which the user can tell from a total of 0.
        const std::optional<Coleiras> totais = totaisDistrito(m_db, distrito);
        dbePequena->setText(totais ? QString::number(totais->p) : QString());
        dbeMedia->setText(totais ? QString::number(totais->m) : QString());
        dbeGrande->setText(totais ? QString::number(totais->g) : QString());

        const QList<LinhaEquipe> linhas =
            equipesDoDistrito(m_db, distrito, Periodo{dtpInicial->date(), dtpFinal->date()});
        dbgColeiraSaldo->setUpdatesEnabled(false);
        dbgColeiraSaldo->setRowCount(int(linhas.size()));
        // Row 0 is the fallback and -1 means an empty list. If team 12 was selected and now stands
        // in row 5, the loop changes 0 to 5; if it is gone, row 0 stays.
        int selecionar = linhas.isEmpty() ? -1 : 0;
        for (int r = 0; r < linhas.size(); ++r) {
            const LinhaEquipe &l = linhas.at(r);
            // A null code marks a line without a team. Its visible quantities stay blank instead
            // of 0, while the hidden id, district and balance are filled as usual.
            const bool temEquipe = !l.cdauxsan.isNull();
            const QString codigo = temEquipe ? l.cdauxsan.toString() : QString();
            if (!anterior.isEmpty() && codigo == anterior)
                selecionar = r;
            // The visible quantities come from remanescentes and the hidden ones from saldo, each
            // in the order small, medium, large.
            const QStringList textos = {l.distrito,
                                        codigo,
                                        l.equipe,
                                        temEquipe ? QString::number(l.remanescentes.p) : QString(),
                                        temEquipe ? QString::number(l.remanescentes.m) : QString(),
                                        temEquipe ? QString::number(l.remanescentes.g) : QString(),
                                        QString::number(l.id),
                                        QString::number(l.nridedis),
                                        QString::number(l.saldo.p),
                                        QString::number(l.saldo.m),
                                        QString::number(l.saldo.g)};
            for (int c = 0; c < textos.size(); ++c) {
                auto *item = new QTableWidgetItem(textos.at(c));
                if (c >= ColEquipe && c != ColNome)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // The table takes ownership of the item and deletes the one that held the cell
                // before, so reloading does not pile up items.
                dbgColeiraSaldo->setItem(r, c, item);
            }
        }
        dbgColeiraSaldo->setUpdatesEnabled(true);
        if (selecionar >= 0)
            dbgColeiraSaldo->selectRow(selecionar);
    } catch (const db::DbError &e) {
        // Repeated here so that a failure cannot leave the grid without repainting.
        dbgColeiraSaldo->setUpdatesEnabled(true);
        ui::showDbError(e, this);
    }
}

// Empty when no row is current, when the cell has no item and when the line has no team; the
// callers treat the three alike.
QString TfrmDistribuicaoColeiraEquipe::equipeSelecionada() const
{
    const int r = dbgColeiraSaldo->currentRow();
    if (r < 0 || r >= dbgColeiraSaldo->rowCount() || !dbgColeiraSaldo->item(r, ColEquipe))
        return {};
    return dbgColeiraSaldo->item(r, ColEquipe)->text().trimmed();
}

void TfrmDistribuicaoColeiraEquipe::RecebeColeirasClick()
{
    // The screen is asked for by a text key, so a misspelling shows at run time and not when
    // building.
    abrirPeloCatalogo(QStringLiteral("TfrmColeirasRecebeDistrito"), QStringLiteral("Receber coleiras"), this);
    atualizarGridColeiraSaldo();
}

// The team and the period are copied in before FormShow, so they are in place when it runs;
// without a team the code field keeps what the constructor gave it. The form is deleted at once,
// since its parent, the hub, would otherwise hold each one until the hub itself goes.
void TfrmDistribuicaoColeiraEquipe::LiberarColeirasClick()
{
    auto *form = new TfrmColeiraEquipe(this, m_db);
    const QString equipe = equipeSelecionada();
    if (!equipe.isEmpty())
        form->mkeCodACE->setText(equipe);
    form->dtpInicial->setDate(dtpInicial->date());
    form->dtpFinal->setDate(dtpFinal->date());
    form->FormShow();
    ui::execModal(*form);
    delete form;
    atualizarGridColeiraSaldo();
}

// Same sequence as LiberarColeirasClick, with Tag also set before FormShow runs. A period changed
// inside the form is not copied back; the reload uses the hub's own dates.
void TfrmDistribuicaoColeiraEquipe::PerdasDevolucaoClick()
{
    auto *form = new TfrmPerdaDevolucao(this, m_db);
    form->Tag = 1;
    form->dtpInicial->setDate(dtpInicial->date());
    form->dtpFinal->setDate(dtpFinal->date());
    const QString equipe = equipeSelecionada();
    if (!equipe.isEmpty())
        form->mkeCodACE->setText(equipe);
    form->FormShow();
    ui::execModal(*form);
    delete form;
    atualizarGridColeiraSaldo();
}

void TfrmDistribuicaoColeiraEquipe::FracionarColeirasClick()
{
    abrirPeloCatalogo(QStringLiteral("TfrmFracionarColeirasGrande"), QStringLiteral("Fracionar coleiras..."), this, 1);
    atualizarGridColeiraSaldo();
}

void TfrmDistribuicaoColeiraEquipe::DoarColeirasClick()
{
    abrirPeloCatalogo(QStringLiteral("TfrmDoarParaOutroDistrito"), QStringLiteral("Doar para distrito"), this);
    atualizarGridColeiraSaldo();
}

// Equal dates pass. With reversed dates the grid keeps its earlier rows and the dates are left for
// the user to correct.
void TfrmDistribuicaoColeiraEquipe::FiltrarPorDataClick()
{
    if (dtpInicial->date() > dtpFinal->date()) {
        ui::dialogs().information(QStringLiteral("A data inicial não pode ser maior que a data final."), {}, this);
        return;
    }
    atualizarGridColeiraSaldo();
}

// The district comes from the row's hidden column, not from distritoLogado. An empty grid, no
// current row and a line without a team all end in the same warning.
void TfrmDistribuicaoColeiraEquipe::RelHistoricoEquipeExecute()
{
    const int r = dbgColeiraSaldo->currentRow();
    const QString equipe = equipeSelecionada();
    const QString distrito = (r >= 0 && dbgColeiraSaldo->item(r, ColNridedis))
        ? dbgColeiraSaldo->item(r, ColNridedis)->text().trimmed()
        : QString();
    if (equipe.isEmpty() || distrito.isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Selecione um registro no gride abaixo para exibir as informações."), {}, this);
        return;
    }
    try {
        // Building and previewing share one try, so a database error in either is shown.
        auto rel = relatorioHistoricoEquipe(m_db, distrito.toInt(), equipe.toInt());
        rel->preview(this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// FormShow is called before execModal so that the grid is filled when the dialog appears; it sets
// m_shown, and the show event then loads nothing. The delete runs the destructor, which clears the
// global hub pointer.
void abrirDistribuicaoColeiraEquipe(const shell::ScreenRequest &request)
{
    auto *form = new TfrmDistribuicaoColeiraEquipe(request.parent);
    form->FormShow();
    ui::execModal(*form);
    delete form;
}

} // namespace murva::collars
