/*
 * Helpers that keep no state of their own; the hub is reached through the global
 * frmDistribuicaoColeiraEquipe, which may be null. The functions that make controls give them to
 * the parent passed in and set their objectName, and EquipePeriodo::montar combines them into two
 * rows that the calling form still has to place in its layout.
 */
#include "collars/CollarForms.h"
#include "shell/ShellHooks.h"

#include "collars/DistribuicaoColeiraEquipe.h"
#include "platform/system/Formats.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/Grid.h"
#include "shell/Context.h"
#include "shell/DataModule.h"
#include "shell/Screens.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace murva::collars {

// A default-constructed QSqlDatabase is not valid, so forms opened without a connection fall back
// to the shell's. Validity only means that a driver is set, not that the connection is open.
QSqlDatabase bancoDasTelas(const QSqlDatabase &db)
{
    // The data module's connection, or the one a caller put in its place.
    return db.isValid() ? db : shell::shellDb();
}

int distritoLogado()
{
    return shell::ctx::nridedis();
}

// With no hub open this does nothing, so forms may call it without checking.
void atualizarHub()
{
    if (!frmDistribuicaoColeiraEquipe)
        return;
    frmDistribuicaoColeiraEquipe->carraGridbanco();
    frmDistribuicaoColeiraEquipe->atualizarGridColeiraSaldo();
}

// Only the two pickers are set and no reload is called here. Qt ignores an invalid date in
// setDate, so a null one leaves its picker unchanged.
void copiarPeriodoParaHub(const QDate &inicio, const QDate &fim)
{
    if (!frmDistribuicaoColeiraEquipe)
        return;
    frmDistribuicaoColeiraEquipe->dtpInicial->setDate(inicio);
    frmDistribuicaoColeiraEquipe->dtpFinal->setDate(fim);
}

// Because 0 stands for no team, a typed "0" and a blank field mean the same to callers.
int codigoEquipe(const QLineEdit *campo)
{
    // A field of digits: blank is no team.
    return int(sys::readWholeNumber(campo->text()).value_or(0));
}

QDateEdit *novoSeletorData(QWidget *parent, const QString &nome, const QDate &data)
{
    auto *d = new QDateEdit(data, parent);
    d->setObjectName(nome);
    d->setCalendarPopup(true);
    // In Qt formats the capital MM is the month; lower case would mean minutes.
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

// The captions fix the number of columns, so a key column that will be hidden needs a caption too.
// The grid starts with no rows.
QTableWidget *novaGrade(QWidget *parent, const QString &nome, const QStringList &titulos)
{
    auto *g = new QTableWidget(0, int(titulos.size()), parent);
    g->setObjectName(nome);
    g->setHorizontalHeaderLabels(titulos);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A row is chosen with the arrows; Tab leaves the grid instead of
    // walking every cell of it.
    g->setTabKeyNavigation(false);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->verticalHeader()->hide();
    // The stretch goes to the last visible column, so when a form hides its key column the one
    // before it fills the width.
    g->horizontalHeader()->setStretchLastSection(true);
    ui::setUpGrid(g);
    return g;
}

QPushButton *novoBotao(QWidget *parent, const QString &nome, const QString &texto)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(nome);
    return b;
}

// The captions, digitosCodigo and nomeLocalizar must be set before this call, as they are read
// only here. The two row layouts have no parent until the form adds them to its own layout.
void EquipePeriodo::montar(QWidget *form)
{
    codigo = new QLineEdit(form);
    codigo->setObjectName(QStringLiteral("mkeCodACE"));
    ui::digitsOnly(codigo, digitosCodigo);
    codigo->setMaximumWidth(90);
    nome = new QLineEdit(form);
    nome->setObjectName(QStringLiteral("mkeDescriaoACE"));
    nome->setReadOnly(true);
    localizar = novoBotao(form, nomeLocalizar, QStringLiteral("&Localizar..."));
    linhaEquipe = new QHBoxLayout;
    linhaEquipe->addWidget(new QLabel(rotuloCodigo, form));
    linhaEquipe->addWidget(codigo);
    linhaEquipe->addWidget(new QLabel(rotuloNome, form));
    linhaEquipe->addWidget(nome, 1);
    linhaEquipe->addWidget(localizar);

    // Both pickers take the default date, today, so the period starts as a single day.
    inicial = novoSeletorData(form, QStringLiteral("dtpInicial"));
    final = novoSeletorData(form, QStringLiteral("dtpFinal"));
    filtrar = novoBotao(form, QStringLiteral("bmpFiltraPorData"), textoFiltrar);
    linhaPeriodo = new QHBoxLayout;
    linhaPeriodo->addWidget(new QLabel(rotuloInicial, form));
    linhaPeriodo->addWidget(inicial);
    linhaPeriodo->addWidget(new QLabel(QStringLiteral("Data final:"), form));
    linhaPeriodo->addWidget(final);
    linhaPeriodo->addWidget(filtrar);
    linhaPeriodo->addStretch();
}

void destacar(QWidget *controle, bool amarelo)
{
    // Going back to normal clears the control's whole style sheet, so one set on it elsewhere
    // would be lost as well.
    controle->setStyleSheet(amarelo ? QStringLiteral("background-color: yellow;") : QString());
}

// Spaces alone count as empty: "  " becomes "0", while "7" stays as typed.
void zeroSeVazio(QLineEdit *campo)
{
    if (campo->text().trimmed().isEmpty())
        campo->setText(QStringLiteral("0"));
}

void mostrarRecusa(const Recusa &r, ui::Kind kind, QWidget *parent)
{
    ui::dialogs().show(kind, r.texto(), {}, ui::Ok, ui::Ok, parent);
}

// An invalid date gives an empty cell. The time is dropped, so 5 March 2024 14:30 reads
// "05/03/2024".
QString textoData(const QDateTime &dt)
{
    return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

void abrirPeloCatalogo(const QString &tela, const QString &titulo, QWidget *parent, int tag)
{
    shell::ScreenRequest r;
    r.screen = tela;
    r.caption = titulo;
    r.freed = true;
    r.parent = parent;
    // A tag of 0 is not sent, so the opened screen cannot tell it from no tag.
    if (tag)
        r.values.insert(QStringLiteral("tag"), tag);
    if (!shell::openScreen(r))
        ui::dialogs().information(QStringLiteral("Tela ainda não disponível nesta versão do sistema:\r") + titulo, {},
                                  parent);
}

} // namespace murva::collars
