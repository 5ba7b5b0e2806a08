/*
 * Runs a dialog in which exam results are confirmed sample by sample. A search fills a tree of
 * protocols, bulletins and samples; choosing a node loads its rows into a checkable list, and
 * saving writes the marks and reloads the node. The tree items carry their kind and key as item
 * data, while m_linhas holds the rows in the same order as the list. m_protocolos keeps the last
 * search for the workbook export. Database work goes through a Liberacao made afresh for each
 * operation.
 */
#include "laboratory/LabLiberaResultado.h"

#include "laboratory/LabRules.h"
#include "platform/db/Query.h"
#include "platform/files/Workbook.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/Context.h"
#include "shell/Screens.h"
#include "shell/ShellHooks.h"
#include "shell/ShellWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace murva::laboratory {

namespace {
// Stored under KindRole by localizar and read back by selecionar. Counting starts at 1, so the 0
// that toInt() gives for an item without data equals none of the kinds.
enum Kind { NoProtocolo = 1, NoBoletim, NoAmostra };
}

TfrmLabLiberaResultado::TfrmLabLiberaResultado(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLabLiberaResultado"));
    setWindowTitle(QStringLiteral("Liberação de Resultado - Usuário Logado: ") + gNmauxsan + QLatin1Char(' '));
    auto *root = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    for (QPushButton *b : {btnImprimir, btnGravar, btnFechar})
        bar->addWidget(b);
    bar->addStretch();
    root->addLayout(bar);
    actImprimirExcel = new QAction(QStringLiteral("&Imprimir Excel"), this);
    actImprimirExcel->setObjectName(QStringLiteral("actImprimirExcel"));
    actImprimirExcel->setVisible(false);
    addAction(actImprimirExcel);

    auto *crit = new QGridLayout;
    cbxOpcoes = new QComboBox(this);
    cbxOpcoes->setObjectName(QStringLiteral("cbxOpcoes"));
    cbxOpcoes->setEditable(true);
    cbxOpcoes->addItems({QStringLiteral("01 - Protocolo Laboratório"), QStringLiteral("02 - Protocolo Distrito")});
    cbxOpcoes->setCurrentIndex(-1);
    edtNumero = new QLineEdit(this);
    edtNumero->setObjectName(QStringLiteral("edtNumero"));
    ui::makeUpperCase(edtNumero);
    cbxDistrito = new QComboBox(this);
    cbxDistrito->setObjectName(QStringLiteral("cbxDistrito"));
    // distrito() parses the first four characters of the item, so a new entry must also begin with
    // a four-digit number.
    cbxDistrito->addItems({QStringLiteral("0000 - CCZ"), QStringLiteral("1000 - D.S.Quinelo"), QStringLiteral("2000 - D.S.Valdorel"),
                           QStringLiteral("3000 - D.S.Leste"), QStringLiteral("4000 - D.S.Nordeste"),
                           QStringLiteral("5000 - D.S.Noroeste"), QStringLiteral("6000 - D.S.Norte"),
                           QStringLiteral("7000 - D.S.Oeste"), QStringLiteral("8000 - D.S.Lirandel"),
                           QStringLiteral("9000 - D.S.Campo Duriel")});
    // Undoes the selection of the first item that Qt makes when an empty box is filled. With
    // nothing chosen distrito() gives -1, and localizar refuses to search.
    cbxDistrito->setCurrentIndex(-1);
    btnLocalizar = new QPushButton(QStringLiteral("Localizar"), this);
    btnLocalizar->setObjectName(QStringLiteral("btnLocalizar"));
    crit->addWidget(new QLabel(QStringLiteral("Opções:"), this), 0, 0);
    crit->addWidget(cbxOpcoes, 0, 1);
    crit->addWidget(new QLabel(QStringLiteral("Número:"), this), 0, 2);
    crit->addWidget(edtNumero, 0, 3);
    crit->addWidget(new QLabel(QStringLiteral("Distrito:"), this), 0, 4);
    crit->addWidget(cbxDistrito, 0, 5);
    crit->addWidget(btnLocalizar, 0, 6);
    root->addLayout(crit);

    // The protocols above the samples: the list has the window's whole
    // width, and with its titles on two lines all fifteen columns show.
    auto *body = new QVBoxLayout;
    trvProtocolo = new QTreeWidget(this);
    trvProtocolo->setObjectName(QStringLiteral("trvProtocolo"));
    trvProtocolo->setHeaderHidden(true);
    body->addWidget(trvProtocolo, 1);
    auto *listCol = new QVBoxLayout;
    lvwAmostra = new QTreeWidget(this);
    lvwAmostra->setObjectName(QStringLiteral("lvwAmostra"));
    lvwAmostra->setRootIsDecorated(false);
    ui::wrapTitles(lvwAmostra);
    lvwAmostra->setHeaderLabels({QStringLiteral("Cód. Amostra"), QStringLiteral("Cod. KRVE"), QStringLiteral("Animal"),
                                 QStringLiteral("Método exame 1"), QStringLiteral("Result. 1"),
                                 QStringLiteral("Método exame 2"), QStringLiteral("Result. 2"),
                                 QStringLiteral("Resultado final"), QStringLiteral("Confirmação"),
                                 QStringLiteral("Responsável"), QStringLiteral("Data confirmação"),
                                 QStringLiteral("Data digit. resultado"), QStringLiteral("Protocolo"),
                                 QStringLiteral("Amostra Devolvida"), QStringLiteral("C/S Amostra")});
    listCol->addWidget(lvwAmostra);
    ckbSelecionarTudo = new QCheckBox(QStringLiteral("Selecionar tudo."), this);
    ckbSelecionarTudo->setObjectName(QStringLiteral("ckbSelecionarTudo"));
    listCol->addWidget(ckbSelecionarTudo);
    body->addLayout(listCol, 2);
    root->addLayout(body, 1);
    StatusBar1 = new shell::PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPanel(300, Qt::AlignLeft, gDsidedis);
    StatusBar1->addPanel(0, Qt::AlignLeft, gStatusInquerito);
    root->addWidget(StatusBar1);

    connect(btnLocalizar, &QPushButton::clicked, this, &TfrmLabLiberaResultado::localizar);
    // The signal passes a null item when the tree is left without a current one, and selecionar
    // reads its node without checking.
    connect(trvProtocolo, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *n) {
        if (n)
            selecionar(n);
    });
    connect(btnGravar, &QPushButton::clicked, this, &TfrmLabLiberaResultado::gravar);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmLabLiberaResultado::imprimir);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(actImprimirExcel, &QAction::triggered, this, &TfrmLabLiberaResultado::imprimirExcel);
    // clicked is not emitted by setChecked, so localizar can reset the box without running this
    // loop. The marks set here live only in the list until gravar copies them.
    connect(ckbSelecionarTudo, &QCheckBox::clicked, this, [this](bool on) {
        for (int i = 0; i < lvwAmostra->topLevelItemCount(); ++i)
            lvwAmostra->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    });
    pastaTemporaria = QDir::tempPath();
    ui::EnterAsTab::install(this, {cbxOpcoes, edtNumero});
    resize(1260, 720);
}

// Built on each call, so an operation works with the shell's database and the numinca in force at
// that moment.
Liberacao TfrmLabLiberaResultado::liberacao() const { return Liberacao(shell::shellDb(), shell::ctx::numinca()); }

int TfrmLabLiberaResultado::distrito() const
{
    // Covers both no selection and a text too short to hold a number; -1 stands for no usable
    // district.
    if (cbxDistrito->currentIndex() < 0 || cbxDistrito->currentText().size() < 4)
        return -1;
    bool ok = false;
    // "3000 - D.S.Leste" gives "3000" and so 3000. "0000 - CCZ" gives 0, which is a valid
    // district, so callers must test for a value below zero and not for zero.
    const int d = cbxDistrito->currentText().left(4).toInt(&ok);
    return ok ? d : -1;
}

void TfrmLabLiberaResultado::localizar()
{
    // Checked before anything is cleared, so a refused search leaves the earlier tree, rows and
    // marks in place.
    if (distrito() < 0) {
        ui::dialogs().plain(QStringLiteral("Falta selecionar o distrito!"), {}, this);
        cbxDistrito->setFocus();
        return;
    }
    // The list and m_linhas are emptied together because gravar pairs them by index.
    trvProtocolo->clear();
    lvwAmostra->clear();
    m_linhas.clear();
    ckbSelecionarTudo->setChecked(false);
    // One object serves the whole search: it is asked once for the protocols, once per protocol
    // for its bulletins and once per bulletin for its samples.
    const Liberacao l = liberacao();
    m_protocolos = l.protocolos(distrito(), cbxOpcoes->currentText(), edtNumero->text());
    for (const auto &p : m_protocolos) {
        auto *root = new QTreeWidgetItem(trvProtocolo, {p.codlab + QStringLiteral(" = Protocolo nº:") + p.numproto.toString()
                                                        + QStringLiteral(". ")});
        root->setData(0, KindRole, NoProtocolo);
        // The key keeps the type it came with: a variant here, an int for a bulletin, a string for
        // a sample. selecionar reads each of them with toString(), so bulletin 12 comes back as
        // "12".
        root->setData(0, KeyRole, p.numproto);
        for (int b : l.boletins(p.numproto)) {
            auto *bol = new QTreeWidgetItem(root, {QStringLiteral("Boletim nº:") + QString::number(b) + QLatin1Char('.')});
            bol->setData(0, KindRole, NoBoletim);
            bol->setData(0, KeyRole, b);
            bol->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
            for (const auto &a : l.amostras(distrito(), b)) {
                auto *s = new QTreeWidgetItem(bol, {QStringLiteral("Amostra nº:") + a.first + QStringLiteral(". - ") + a.second});
                s->setData(0, KindRole, NoAmostra);
                s->setData(0, KeyRole, a.first);
                s->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
            }
        }
        root->setExpanded(true);
    }
    // The first protocol is chosen and its samples listed at once; the
    // typist goes on in the tree.
    if (QTreeWidgetItem *first = trvProtocolo->topLevelItem(0)) {
        // Changing the current item emits currentItemChanged, and that connection runs selecionar;
        // no direct call is needed. When the search finds nothing, the list stays empty.
        trvProtocolo->setCurrentItem(first);
        trvProtocolo->setFocus();
    }
}

void TfrmLabLiberaResultado::selecionar(QTreeWidgetItem *node)
{
    // Rebuilds the list from the database for one node. Marks changed by hand and not yet saved
    // are lost, since each check state is taken again from the row just read.
    const int kind = node->data(0, KindRole).toInt();
    const Liberacao::No no = kind == NoProtocolo ? Liberacao::No::Protocolo
        : kind == NoBoletim                      ? Liberacao::No::Boletim
                                                 : Liberacao::No::Amostra;
    m_linhas = liberacao().linhas(no, node->data(0, KeyRole).toString(), distrito());
    lvwAmostra->clear();
    // Row i of the list must stay the row of m_linhas[i], because gravar relies on it. Sorting the
    // widget or skipping a row here would attach marks to the wrong samples.
    for (const auto &l : m_linhas) {
        auto *item = new QTreeWidgetItem(lvwAmostra, l.colunas());
        item->setCheckState(0, l.marcada ? Qt::Checked : Qt::Unchecked);
    }
    // Done after the rows are in, as the widths are measured from their contents.
    for (int c = 0; c < lvwAmostra->columnCount(); ++c)
        lvwAmostra->resizeColumnToContents(c);
}

void TfrmLabLiberaResultado::gravar()
{
    // The marks go into a copy, so a refusal, a declined question or a failed write leaves
    // m_linhas as it was loaded, while the check boxes keep what the user set.
    QList<LinhaLiberacao> linhas = m_linhas;
    // Both bounds are tested so that the index is valid in the rows and in the list. Unchecking
    // the third row, for example, sets linhas[2].marcada to false.
    for (int i = 0; i < linhas.size() && i < lvwAmostra->topLevelItemCount(); ++i)
        linhas[i].marcada = lvwAmostra->topLevelItem(i)->checkState(0) == Qt::Checked;
    // An empty text means the rows may be saved; otherwise it is the message to show, and nothing
    // is written.
    const QString recusa = Liberacao::verificar(linhas);
    if (!recusa.isEmpty()) {
        ui::dialogs().plain(ui::messageText(recusa), {}, this);
        return;
    }
    // An answer other than Yes leaves before the database is touched.
    if (ui::dialogs().confirm(ui::messageText(QStringLiteral("Você esta preste a fazer uma alteração.\r Deseja continuar?")),
                              ui::Yes | ui::No, ui::Yes, {}, this) != ui::Yes)
        return;
    try {
        liberacao().gravar(linhas, shell::ctx::cdauxsan());
    } catch (const db::DbError &e) {
        // Returning here skips the reload and the success message, so the user's marks are still
        // in the list for another try.
        ui::showDbError(e, this, QStringLiteral("Falha ao gravar!"));
        return;
    }
    // Reads the rows again, so the list shows what is now stored. It is called directly because
    // the current node has not changed and no signal would come.
    if (QTreeWidgetItem *node = trvProtocolo->currentItem())
        selecionar(node);
    ui::dialogs().plain(QStringLiteral("Operação realizada com sucesso!"), {}, this);
}

void TfrmLabLiberaResultado::imprimir()
{
    // Nothing of the current search is handed over; the screen gets only its identification, this
    // dialog as parent and one preset value.
    shell::ScreenRequest request;
    request.screen = QStringLiteral("TfrmSelRelLabProtocolo");
    request.caption = QStringLiteral("044 - Imprimir.");
    request.formNumber = 44;
    request.freed = true;
    request.parent = this;
    request.values.insert(QStringLiteral("rdbConferencia"), true);
    shell::openScreenOrSay(request);
}

void TfrmLabLiberaResultado::imprimirExcel()
{
    // Empty before the first search and after one that found nothing. The export takes all
    // protocols of that search, whichever node is selected.
    if (m_protocolos.isEmpty()) {
        ui::dialogs().plain(QStringLiteral("Selecione os dados para impressão!"), {}, this);
        return;
    }
    // The helper decides the path, so the same variable must serve both the writing and the
    // opening below.
    const QString path = files::scratchWorkbookPath(pastaTemporaria, QStringLiteral("rascunho.xlsx"),
                                                    QStringLiteral("rascunho2.xlsx"));
    // The book is built on *sink, so the sink is declared first and thereby destroyed last.
    auto sink = files::makeWorkbookSink(path, files::CellOrder::RowsInOrder);
    files::Workbook book(*sink);
    liberacao().planilha(m_protocolos, distrito(), book, QDateTime::currentDateTime());
    QString erro;
    // The file is opened only after a successful save; on failure the text in erro is shown and
    // the method ends.
    if (!book.save(&erro)) {
        ui::dialogs().error(erro, {}, this);
        return;
    }
    files::openWithDesktop(path);
}

} // namespace murva::laboratory
