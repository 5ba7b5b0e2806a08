/*
 * Lets a district choose bulletins without a protocol, gather them in a package and generate one
 * protocol charged to a chosen quota month. A search fills the available tree, and the arrow
 * buttons move whole bulletins between it and the package tree. Each move reads the quota again,
 * rewrites the summary and decides whether generating is enabled. The trees themselves hold the
 * working state: bulletin numbers are read back from the node captions and samples are counted as
 * child nodes. The radio group's index is a position in m_meses, so the two are rebuilt together,
 * and a month must be chosen before a bulletin can enter the package.
 */
#include "canine/DistritoProtocolo.h"

#include "platform/ui/InputBox.h"
#include "canine/ProtocoloAdm.h"
#include "canine/RelProtocolo.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ComboSearch.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/ComboLists.h"
#include "shell/Context.h"
#include "shell/FixedCodes.h"
#include "shell/ShellHooks.h"
#include "shell/ShellWidgets.h"
#include "platform/ui/DateField.h"
#include "platform/ui/ShowDbError.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace murva::canine {

namespace {

// Written by noBoletim() and cut off again by numeroDoNo(); ehBoletim() tests for the same word
// without the colon. A change here must keep the three in step.
const QString kBoletim = QStringLiteral("Boletim:");
const QString kTraco = QString(35, QLatin1Char('_'));
// Shown when the database fails during a move in either direction.
const QString kErroTransferir =
    QStringLiteral("Um erro ocorreu ao tentar transferir o boletim. Verifique se o boletim está selecionada.");

// The object name is set apart from the caption, so the widget can be found by name whatever text
// it shows.
QTreeWidget *novaArvore(QWidget *parent, const QString &name, const QString &caption)
{
    auto *t = new QTreeWidget(parent);
    t->setObjectName(name);
    t->setHeaderLabel(caption);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    return t;
}

QPushButton *botao(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

// An invalid connection, which is the default argument, falls back to the shell's own. The
// constructor reads the material list but not the quota months; those wait for the first show, so
// a caller can still replace hoje after construction.
TfrmDistritoProtocolo2::TfrmDistritoProtocolo2(const QSqlDatabase &db, QWidget *parent)
    : QDialog(parent), m_db(db.isValid() ? db : shell::shellDb())
{
    setObjectName(QStringLiteral("frmDistritoProtocolo2"));
    setWindowTitle(QStringLiteral("031 - Protocolo"));
    // The clock is read at each call, so a window left open past midnight gets the new date the
    // next time the months are built.
    hoje = [this] { return db::serverNow(m_db).date(); };

    cbxMaterial = new QComboBox(this);
    cbxMaterial->setObjectName(QStringLiteral("cbxMaterial"));
    mskPrevEntrega = new QLineEdit(this);
    mskPrevEntrega->setObjectName(QStringLiteral("mskPrevEntrega"));
    ui::makeDateField(mskPrevEntrega, QStringLiteral("99/99/99"));
    cbxCategoria = new QComboBox(this);
    cbxCategoria->setObjectName(QStringLiteral("cbxCategoria"));
    // The blank first item lets the user take a category back; filtro() then yields an empty
    // category.
    cbxCategoria->addItem(QString());
    cbxCategoria->addItems(shell::categoryCaptions({QStringLiteral("AM"), QStringLiteral("CE"), QStringLiteral("CP"),
                                                    QStringLiteral("DE"), QStringLiteral("IN"), QStringLiteral("MO"),
                                                    QStringLiteral("RH"), QStringLiteral("CA"), QStringLiteral("CC"),
                                                    QStringLiteral("TC")}));
    edtAmostra = new QLineEdit(this);
    edtAmostra->setObjectName(QStringLiteral("edtAmostra"));
    ui::makeUpperCase(edtAmostra);

    tvwDisponivel = novaArvore(this, QStringLiteral("tvwDisponivel"), QStringLiteral("Boletins sem protocolo"));
    tvwPacote = novaArvore(this, QStringLiteral("tvwPacote"), QStringLiteral("Pacote"));
    // The three captions start blank because montarMesesCota() writes them once the months are
    // known.
    rdgUsoCota = new shell::RadioGroup(QStringLiteral("Uso da cota"), {QString(), QString(), QString()}, 1, this);
    rdgUsoCota->setObjectName(QStringLiteral("rdgUsoCota"));
    memResumo = new QPlainTextEdit(this);
    memResumo->setObjectName(QStringLiteral("memResumo"));
    memResumo->setReadOnly(true);

    btnPesquisar = botao(this, QStringLiteral("btnPesquisar"), QStringLiteral("&Pesquisar"));
    btnParaPacote = botao(this, QStringLiteral("btnParaPacote"), QStringLiteral(">"));
    btnParaDisponivel = botao(this, QStringLiteral("btnParaDisponivel"), QStringLiteral("<"));
    btnLimpar = botao(this, QStringLiteral("btnLimpar"), QStringLiteral("&Limpar"));
    btnGerar = botao(this, QStringLiteral("btnGerar"), QStringLiteral("&Gerar protocolo..."));
    btnExcluir = botao(this, QStringLiteral("btnExcluir"), QStringLiteral("&Excluir protocolo..."));
    btnImprimir = botao(this, QStringLiteral("btnImprimir"), QStringLiteral("&Imprimir protocolo..."));
    btnSair = botao(this, QStringLiteral("btnSair"), QStringLiteral("&Sair"));

    auto *filtros = new QGridLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Material coleta:"), this), 0, 0);
    filtros->addWidget(cbxMaterial, 0, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Prev. entrega :"), this), 0, 2);
    filtros->addWidget(mskPrevEntrega, 0, 3);
    filtros->addWidget(new QLabel(QStringLiteral("Categoria :"), this), 1, 0);
    filtros->addWidget(cbxCategoria, 1, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Amostra :"), this), 1, 2);
    filtros->addWidget(edtAmostra, 1, 3);
    filtros->addWidget(btnPesquisar, 0, 4);
    filtros->addWidget(btnLimpar, 1, 4);
    filtros->setColumnStretch(1, 2);
    filtros->setColumnStretch(3, 1);

    auto *setas = new QVBoxLayout;
    setas->addStretch();
    setas->addWidget(btnParaPacote);
    setas->addWidget(btnParaDisponivel);
    setas->addStretch();
    auto *arvores = new QHBoxLayout;
    arvores->addWidget(tvwDisponivel, 1);
    arvores->addLayout(setas);
    arvores->addWidget(tvwPacote, 1);

    auto *resumo = new QVBoxLayout;
    resumo->addWidget(rdgUsoCota);
    resumo->addWidget(new QLabel(QStringLiteral("Resumo:"), this));
    resumo->addWidget(memResumo, 1);
    auto *centro = new QHBoxLayout;
    centro->addLayout(arvores, 3);
    centro->addLayout(resumo, 2);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnGerar);
    botoes->addWidget(btnExcluir);
    botoes->addWidget(btnImprimir);
    botoes->addStretch();
    botoes->addWidget(btnSair);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filtros);
    layout->addLayout(centro, 1);
    layout->addLayout(botoes);
    resize(1000, 620);
    // Enter from the last filter reaches "&Pesquisar".
    QWidget::setTabOrder(edtAmostra, btnPesquisar);
    ui::EnterAsTab::install(this);

    connect(btnPesquisar, &QPushButton::clicked, this, &TfrmDistritoProtocolo2::Pesquisar);
    connect(btnParaPacote, &QPushButton::clicked, this, &TfrmDistritoProtocolo2::ParaPacote);
    connect(btnParaDisponivel, &QPushButton::clicked, this, &TfrmDistritoProtocolo2::ParaDisponivel);
    connect(btnLimpar, &QPushButton::clicked, this, &TfrmDistritoProtocolo2::Limpar);
    connect(btnGerar, &QPushButton::clicked, this, &TfrmDistritoProtocolo2::Gerar);
    connect(btnExcluir, &QPushButton::clicked, this, [this] { abrirProtocoloAdm(this); });
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmDistritoProtocolo2::ImprimirProtocolo);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::close);

    // filtro() reads the material's key from the first two characters of the item's text, so the
    // items have to begin with the id.
    shell::preencheLista(cbxMaterial, m_db, QStringLiteral("select id_tipo_amostra, nome from tipo_amostra"), {},
                         QStringLiteral("id_tipo_amostra"), QStringLiteral("nome"),
                         shell::OpcoesLista().comCodigo(QStringLiteral("id_tipo_amostra")));
    ui::searchByCodeOrName(cbxMaterial);
    ui::searchByCodeOrName(cbxCategoria);
}

// Builds the months on the first show alone. Qt sends further show events, for instance when a
// minimised window is restored, and rebuilding then would drop the month the user had chosen.
void TfrmDistritoProtocolo2::showEvent(QShowEvent *event)
{
    if (!m_mostrado) {
        m_mostrado = true;
        montarMesesCota();
    }
    QDialog::showEvent(event);
}

// Button i stands for m_meses[i], so the order of the list must not change between here and
// mesEscolhido(). With fewer months than buttons, the spare ones are left without text.
void TfrmDistritoProtocolo2::montarMesesCota()
{
    m_meses = canine::mesesCota(m_db, shell::ctx::nridedis(), hoje());
    for (int i = 0; i < rdgUsoCota->count(); ++i)
        rdgUsoCota->button(i)->setText(i < m_meses.size() ? m_meses.at(i).texto() : QString());
    // The old index could now point at a different month, so the user has to choose again.
    rdgUsoCota->setItemIndex(-1);
}

// Gives null when no button is chosen or when the chosen one has no month behind it. The pointer
// goes into m_meses and is invalid once montarMesesCota() replaces the list, so use it before
// calling that, Pesquisar() included.
const MesCota *TfrmDistritoProtocolo2::mesEscolhido() const
{
    const int i = rdgUsoCota->itemIndex();
    return i >= 0 && i < m_meses.size() ? &m_meses.at(i) : nullptr;
}

// Builds the search criteria from the controls. A material or date that was not given leaves its
// field at the default of FiltroProtocolo.
FiltroProtocolo TfrmDistritoProtocolo2::filtro() const
{
    FiltroProtocolo f;
    if (cbxMaterial->currentIndex() >= 0)
        f.tipomat = cbxMaterial->currentText().left(2).trimmed().toInt();
    // An untouched date field still holds its slashes, so they are removed from a copy of the text
    // before testing whether anything was typed.
    if (mskPrevEntrega->text().remove(QLatin1Char('/')).trimmed().size() > 0)
        f.dtentrega = sys::parseDate(mskPrevEntrega->text());
    f.categoria = cbxCategoria->currentText().left(2).trimmed();
    f.amostra = edtAmostra->text().trimmed();
    return f;
}

// Makes a bulletin node with one child per sample, which is what amostrasNoPacote() counts. The
// node belongs to no tree yet; the caller must add it to one, which then owns it.
QTreeWidgetItem *TfrmDistritoProtocolo2::noBoletim(int numboletim, const QList<AmostraBoletim> &amostras)
{
    auto *no = new QTreeWidgetItem(QStringList(kBoletim + QLatin1Char(' ') + QString::number(numboletim)));
    no->setData(0, Qt::UserRole, numboletim);
    no->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    for (const AmostraBoletim &a : amostras) {
        auto *filho = new QTreeWidgetItem(no, QStringList(a.codamostra + QStringLiteral(" - ") + a.nomecao));
        filho->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    }
    return no;
}

// Accepts null, so the result of currentItem() can be passed directly when nothing is selected. A
// sample line has a parent and is refused: only whole bulletins move.
bool TfrmDistritoProtocolo2::ehBoletim(const QTreeWidgetItem *item)
{
    return item && !item->parent() && item->text(0).startsWith(QStringLiteral("Boletim"));
}

// Reads the number after the prefix: "Boletim: 123" leaves " 123", which gives 123. The item must
// not be null, so callers test it with ehBoletim() first.
int TfrmDistritoProtocolo2::numeroDoNo(const QTreeWidgetItem *item)
{
    return item->text(0).mid(kBoletim.size()).trimmed().toInt();
}

// Starts over: the package is emptied along with the available list, since a bulletin still
// waiting in it could otherwise appear in both trees.
void TfrmDistritoProtocolo2::Pesquisar()
{
    tvwDisponivel->clear();
    tvwPacote->clear();
    memResumo->clear();
    montarMesesCota();
    const QList<AmostraBoletim> amostras = amostrasSemProtocolo(m_db, shell::ctx::numinca(), shell::ctx::nridedis(), filtro());
    QList<AmostraBoletim> doBoletim;
    // Turns the samples gathered so far into one node and empties the list for the next bulletin.
    // With nothing gathered it does nothing, so a search without results adds no node.
    const auto fechar = [&] {
        if (doBoletim.isEmpty())
            return;
        tvwDisponivel->addTopLevelItem(noBoletim(doBoletim.first().numboletim, doBoletim));
        // Expanding works only on an item that is already in a tree, hence after the insertion.
        tvwDisponivel->topLevelItem(tvwDisponivel->topLevelItemCount() - 1)->setExpanded(true);
        doBoletim.clear();
    };
    // A change of number closes the group, so samples of one bulletin must come together. For
    // samples of bulletins 10, 10 and 12, the third closes 10 with two samples, and the call after
    // the loop adds 12.
    for (const AmostraBoletim &a : amostras) {
        if (!doBoletim.isEmpty() && doBoletim.first().numboletim != a.numboletim)
            fechar();
        doBoletim.append(a);
    }
    fechar();
}

void TfrmDistritoProtocolo2::Limpar()
{
    cbxMaterial->setCurrentIndex(-1);
    mskPrevEntrega->clear();
    cbxCategoria->setCurrentIndex(-1);
    edtAmostra->clear();
    rdgUsoCota->setItemIndex(-1);
    tvwDisponivel->clear();
    tvwPacote->clear();
    memResumo->clear();
}

int TfrmDistritoProtocolo2::boletinsNoPacote() const
{
    int b = 0;
    for (int i = 0; i < tvwPacote->topLevelItemCount(); ++i)
        if (ehBoletim(tvwPacote->topLevelItem(i)))
            ++b;
    return b;
}

int TfrmDistritoProtocolo2::amostrasNoPacote() const
{
    int n = 0;
    for (int i = 0; i < tvwPacote->topLevelItemCount(); ++i)
        n += tvwPacote->topLevelItem(i)->childCount();
    return n;
}

// The numbers follow the order in which the bulletins entered the package.
QList<int> TfrmDistritoProtocolo2::boletinsDoPacote() const
{
    QList<int> out;
    for (int i = 0; i < tvwPacote->topLevelItemCount(); ++i)
        if (ehBoletim(tvwPacote->topLevelItem(i)))
            out << numeroDoNo(tvwPacote->topLevelItem(i));
    return out;
}

// Moves the selected bulletin into the package and works out what the chosen month would have
// left. Both the bulletin and the month are checked before anything moves.
void TfrmDistritoProtocolo2::ParaPacote()
{
    QTreeWidgetItem *no = tvwDisponivel->currentItem();
    if (!ehBoletim(no)) {
        ui::dialogs().warning(QStringLiteral("Selecione o boletim para a transferência."), {}, this);
        return;
    }
    const MesCota *mes = mesEscolhido();
    if (!mes) {
        ui::dialogs().information(QStringLiteral("Falta selecionar o mês em que as amostras serão descontadas."), {},
                                  this);
        return;
    }
    try {
        // Taken before the node is deleted, because the message about the limit still needs it.
        const int numero = numeroDoNo(no);
        // Read again without the search's filter: the node on the left may show just the samples
        // that matched, while the package has to count the whole bulletin.
        const auto amostras = amostrasDoBoletim(m_db, shell::ctx::numinca(), shell::ctx::nridedis(), numero);
        tvwPacote->addTopLevelItem(noBoletim(numero, amostras));
        tvwPacote->topLevelItem(tvwPacote->topLevelItemCount() - 1)->setExpanded(true);
        // Deleting the item also takes it out of its tree. It comes after the read, so if reading
        // the samples fails the bulletin stays where it was.
        delete no;
        const int b = boletinsNoPacote();
        const int n = amostrasNoPacote();
        // Sixty samples still pass. Above that the bulletin stays in the package with a
        // recommendation to take it out, and Gerar() is what refuses.
        if (n > 60)
            ui::dialogs().information(
                QStringLiteral("A quantidade de amostra supera a de 60 unidades, que é o máximo permitido para um "
                               "pacote.\rÉ extremamente recomendado a retirado do boletim nº")
                    + QString::number(numero) + QLatin1Char('.'),
                {}, this);
        // The month is read afresh because its use may have grown since the list of months was
        // built.
        const MesCota agora = lerMesCota(m_db, shell::ctx::nridedis(), mes->numinca, mes->mes, mes->ano);
        // With a quota of 200, 150 used and 40 samples packed, 10 remain; with 55 packed the
        // result is -5, which warns and disables generating. Exactly zero is still allowed.
        const int depois = agora.cota - agora.usado - n;
        QStringList linhas = {QStringLiteral(" Total de boletim: ") + QString::number(b),
                              QStringLiteral(" Total de amostra: ") + QString::number(n),
                              QStringLiteral("Cota selecionada: ") + rdgUsoCota->itemText(rdgUsoCota->itemIndex()),
                              kTraco,
                              QStringLiteral("Total disponivel depois da geração: ") + QString::number(depois)};
        if (depois < 0) {
            ui::dialogs().warning(QStringLiteral("Você não tem cota suficiente para gerar este protocolo."), {}, this);
            linhas << QStringLiteral("Você não tem cota suficiente para gerar este protocolo.");
        }
        memResumo->setPlainText(linhas.join(QLatin1Char('\n')));
        btnGerar->setEnabled(depois >= 0);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, kErroTransferir, ui::Kind::Warning);
    }
}

// Takes a bulletin back out of the package. Unlike the move in, this works without a chosen month;
// the summary is then just cleared.
void TfrmDistritoProtocolo2::ParaDisponivel()
{
    QTreeWidgetItem *no = tvwPacote->currentItem();
    if (!ehBoletim(no)) {
        ui::dialogs().warning(QStringLiteral("Selecione o boletim para a transferência."), {}, this);
        return;
    }
    try {
        const int numero = numeroDoNo(no);
        const auto amostras = amostrasDoBoletim(m_db, shell::ctx::numinca(), shell::ctx::nridedis(), numero);
        tvwDisponivel->addTopLevelItem(noBoletim(numero, amostras));
        tvwDisponivel->topLevelItem(tvwDisponivel->topLevelItemCount() - 1)->setExpanded(true);
        delete no;
        const int b = boletinsNoPacote();
        // Counted after the node is gone, so the returned bulletin no longer weighs on the quota.
        const int n = amostrasNoPacote();
        const MesCota *mes = mesEscolhido();
        if (!mes) {
            memResumo->clear();
            return;
        }
        const MesCota agora = lerMesCota(m_db, shell::ctx::nridedis(), mes->numinca, mes->mes, mes->ano);
        const int q = agora.cota, u = agora.usado;
        QStringList linhas = {QStringLiteral(" Total de boletim: ") + QString::number(b),
                              QStringLiteral(" Total de amostra: ") + QString::number(n),
                              QStringLiteral("Cota selecionada: ") + rdgUsoCota->itemText(rdgUsoCota->itemIndex()),
                              QStringLiteral("Cota disponivél: ") + QString::number(q),
                              QStringLiteral("Total de amostra: ") + QString::number(u),
                              kTraco,
                              QStringLiteral("Total disponivel depois da geração: ") + QString::number(q - u)};
        // This tests the month before the package is charged, the next condition with the package
        // included. With a quota of 100 and 110 used both lines appear; with 90 used and 20 packed
        // only the second does.
        if (q - u < 0)
            linhas << ui::messageText(QStringLiteral("Não será possível gerar o protocolo com está seleção.\rA quantidade "
                                                     "ultrapassa a cota disponível."));
        if (q - u - n < 0)
            linhas << QStringLiteral("Você não tem cota suficiente para gerar este protocolo.");
        memResumo->setPlainText(linhas.join(QLatin1Char('\n')));
        // Taking out enough samples enables generating again after a move in had disabled it.
        btnGerar->setEnabled(q - u - n >= 0);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, kErroTransferir, ui::Kind::Warning);
    }
}

// Generates the protocol from the package, offers to print it and resets the screen. On a database
// error or a short quota the package is kept, so the user can adjust it and try again.
void TfrmDistritoProtocolo2::Gerar()
{
    if (amostrasNoPacote() > 60) {
        ui::dialogs().information(QStringLiteral("A quantidade de amostra supera a de 60 unidades que é o máximo "
                                                 "permitido para um pacote.\rOperação cancelada!"),
                                  {}, this);
        return;
    }
    const QList<int> boletins = boletinsDoPacote();
    const MesCota *mes = mesEscolhido();
    // An empty package can get here, since returning the last bulletin leaves the button enabled
    // while the month has quota.
    if (boletins.isEmpty() || !mes)
        return;
    Geracao g;
    try {
        g = gerarProtocolo(m_db, shell::ctx::numinca(), shell::ctx::nridedis(), shell::ctx::cdauxsan(), *mes, boletins);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // The summary dates from the last move, so a month chosen afterwards, or quota used meanwhile,
    // may show up as insufficient only at this point.
    if (g.resultado == Geracao::CotaInsuficiente) {
        ui::dialogs().warning(QStringLiteral("Você não tem cota suficiente para gerar este protocolo."), {}, this);
        btnGerar->setEnabled(false);
        return;
    }
    if (g.resultado == Geracao::NadaAProtocolar) {
        ui::dialogs().warning(QStringLiteral("Os boletins do pacote já pertencem a outro protocolo."), {}, this);
        // The list on screen is out of date, so the search runs again with the current filters and
        // drops the package.
        Pesquisar();
        return;
    }
    if (ui::dialogs().confirm(QStringLiteral("O protocolo nº") + QString::number(g.numproto)
                                  + QStringLiteral(" foi gerado, deseja imprimi-lo?"),
                              ui::Yes | ui::No, ui::Yes, {}, this)
        == ui::Yes)
        TfrmRelProtocolo2::imprimir(m_db, gNuminca, QString::number(g.numproto), false, this);
    Limpar();
    // Limpar() does not reload the months, and the new protocol has just drawn on one of them.
    montarMesesCota();
}

void TfrmDistritoProtocolo2::ImprimirProtocolo()
{
    const QString numero =
        ui::inputBox(QStringLiteral("Digite o nº do protocolo desejado!"), QStringLiteral("Nº do Protocolo :"), {}, this);
    // A blank answer ends here without printing.
    if (numero.trimmed().isEmpty())
        return;
    TfrmRelProtocolo2::imprimir(m_db, gNuminca, numero, false, this);
}

} // namespace murva::canine
