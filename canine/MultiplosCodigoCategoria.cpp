/*
 * Gathers category records from one or more searches and hands them to the opener's tree. A search
 * fills ltvOrigem for one survey and one district, >> moves the ticked rows to ltvDestino, and OK
 * copies those into m_lista in a different column order. Since a search clears ltvOrigem alone,
 * rows already picked stay while another survey or district is searched. m_lista is held as a
 * plain pointer and must outlive the dialog; OK rewrites it, while Limpar and Cancelar empty it.
 */
#include "canine/MultiplosCodigoCategoria.h"

#include "canine/PesquisaGeral.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/DataModule.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace murva::canine {

namespace {
// Both trees need the same seven columns because BitBtn3Click moves whole items from one to the
// other.
QTreeWidget *lista(QWidget *parent, const char *name, bool comInquerito)
{
    auto *t = new QTreeWidget(parent);
    t->setObjectName(QLatin1String(name));
    t->setRootIsDecorated(false);
    QStringList cols{QStringLiteral("Tipo"), QStringLiteral("Código"), QStringLiteral("Nome"),
                     QStringLiteral("Descrição"), QStringLiteral("Inquérito"), QStringLiteral("Distrito"),
                     QStringLiteral("numinca")};
    t->setHeaderLabels(cols);
    t->setColumnWidth(0, 150);
    t->setColumnWidth(2, 120);
    t->setColumnWidth(3, 300);
    // The survey number is hidden in ltvOrigem, not left out: it travels with the item, and
    // bmpOkClick reads it from column 6.
    t->setColumnHidden(6, !comInquerito);
    return t;
}
} // namespace

// An invalid db, such as the default argument, falls back to the main connection.
TfrmMultiplosCodigoCategoria::TfrmMultiplosCodigoCategoria(QWidget *parent, QTreeWidget *lista_, QSqlDatabase db)
    : QDialog(parent), m_lista(lista_), m_db(db.isValid() ? db : shell::mainDb())
{
    setObjectName(QStringLiteral("frmMultiplosCodigoCategoria"));
    setWindowTitle(QStringLiteral("Multiplas categorias"));
    setSizeGripEnabled(true);
    resize(1000, 600);
    auto *top = new QVBoxLayout(this);

    auto *cima = new QGroupBox(this);
    auto *cl = new QGridLayout(cima);
    dblInquerito = new QListWidget(cima);
    dblInquerito->setObjectName(QStringLiteral("dblInquerito"));
    dblDistrito = new QListWidget(cima);
    dblDistrito->setObjectName(QStringLiteral("dblDistrito"));
    bmpPesquisar = new QPushButton(QStringLiteral("&Pesquisar"), cima);
    bmpPesquisar->setObjectName(QStringLiteral("bmpPesquisar"));
    cl->addWidget(new QLabel(QStringLiteral("Inquerito canino/Encoleiramento:"), cima), 0, 0);
    cl->addWidget(new QLabel(QStringLiteral("Distrito:"), cima), 0, 1);
    cl->addWidget(dblInquerito, 1, 0);
    cl->addWidget(dblDistrito, 1, 1);
    cl->addWidget(bmpPesquisar, 1, 2, Qt::AlignBottom);
    cima->setMaximumHeight(160);
    top->addWidget(cima);

    auto *meio = new QHBoxLayout;
    auto *esq = new QVBoxLayout;
    esq->addWidget(new QLabel(QStringLiteral("Selecione:"), this));
    ltvOrigem = lista(this, "ltvOrigem", false);
    esq->addWidget(ltvOrigem);
    meio->addLayout(esq, 1);
    BitBtn3 = new QPushButton(QStringLiteral(">>"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    meio->addWidget(BitBtn3);
    auto *dir = new QVBoxLayout;
    dir->addWidget(new QLabel(QStringLiteral("Selecionados:"), this));
    ltvDestino = lista(this, "ltvDestino", true);
    dir->addWidget(ltvDestino);
    meio->addLayout(dir, 1);
    top->addLayout(meio, 1);

    auto *baixo = new QHBoxLayout;
    bmpCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    bmpCancelar->setObjectName(QStringLiteral("bmpCancelar"));
    bmpLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    bmpLimpar->setObjectName(QStringLiteral("bmpLimpar"));
    bmpOk = new QPushButton(QStringLiteral("&OK"), this);
    bmpOk->setObjectName(QStringLiteral("bmpOk"));
    baixo->addStretch();
    baixo->addWidget(bmpCancelar);
    baixo->addWidget(bmpLimpar);
    baixo->addWidget(bmpOk);
    top->addLayout(baixo);

    connect(bmpPesquisar, &QPushButton::clicked, this, &TfrmMultiplosCodigoCategoria::bmpPesquisarClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmMultiplosCodigoCategoria::BitBtn3Click);
    connect(bmpOk, &QPushButton::clicked, this, &TfrmMultiplosCodigoCategoria::bmpOkClick);
    connect(bmpLimpar, &QPushButton::clicked, this, &TfrmMultiplosCodigoCategoria::bmpLimparClick);
    connect(bmpCancelar, &QPushButton::clicked, this, &TfrmMultiplosCodigoCategoria::bmpCancelarClick);

    // Runs last because both loaders fill widgets made above. If the surveys fail, the districts
    // are not tried; the dialog still opens, and with an empty list a search does nothing.
    try {
        carregaInqueritos();
        carregaDistritos();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmMultiplosCodigoCategoria::carregaInqueritos()
{
    // Descending order puts the highest number at item 0, which bmpPesquisarClick takes when no
    // survey is chosen.
    db::Query q(m_db, QStringLiteral("select numinca, descinca, tipoinca from qe701040 order by numinca desc"));
    q.exec();
    dblInquerito->clear();
    while (q.next()) {
        auto *it = new QListWidgetItem(db::trimmed(q.value(1)), dblInquerito);
        it->setData(Qt::UserRole, q.value(0).toInt());
    }
}

void TfrmMultiplosCodigoCategoria::carregaDistritos()
{
    // An empty or "0" gNridedis means the central level, which gets the districts other than
    // '0000' and '10'; another value narrows the list to that one code.
    const bool central = gNridedis.trimmed().isEmpty() || gNridedis.trimmed() == QLatin1String("0");
    db::Query q(m_db, central ? QStringLiteral("select Descricao, codLMV from Distrito where codLMV <> '0000' and"
                                               " codLMV <> '10' order by codLMV")
                              : QStringLiteral("select Descricao, codLMV from Distrito where codLMV = :d"));
    if (!central)
        q.bind(QStringLiteral("d"), gNridedis.trimmed());
    q.exec();
    dblDistrito->clear();
    while (q.next()) {
        auto *it = new QListWidgetItem(db::trimmed(q.value(0)), dblDistrito);
        it->setData(Qt::UserRole, db::trimmed(q.value(1)));
    }
}

void TfrmMultiplosCodigoCategoria::bmpPesquisarClick()
{
    // Nothing chosen: the newest survey and the first district.
    const QListWidgetItem *inq = dblInquerito->currentItem() ? dblInquerito->currentItem() : dblInquerito->item(0);
    const QListWidgetItem *dis = dblDistrito->currentItem() ? dblDistrito->currentItem() : dblDistrito->item(0);
    if (!inq || !dis)
        return;
    QList<QVariantMap> rows;
    try {
        // Fetched before ltvOrigem is cleared, so a database error leaves the rows of the previous
        // search on screen.
        rows = registrosDeCategoria(m_db, inq->data(Qt::UserRole).toInt(), dis->data(Qt::UserRole).toInt());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    ltvOrigem->clear();
    for (const QVariantMap &r : rows) {
        auto *it = new QTreeWidgetItem(ltvOrigem);
        it->setText(0, r.value(QStringLiteral("tabela")).toString());
        it->setText(1, r.value(QStringLiteral("id")).toString());
        it->setText(2, db::trimmed(r.value(QStringLiteral("nome"))));
        it->setText(3, db::trimmed(r.value(QStringLiteral("descricao"))));
        it->setText(4, QStringLiteral("..."));
        it->setText(5, r.value(QStringLiteral("numdistrito")).toString());
        it->setText(6, r.value(QStringLiteral("numinca")).toString());
        // Giving the item a check state is what makes Qt draw its box; BitBtn3Click looks for it
        // in column 0.
        it->setCheckState(0, Qt::Unchecked);
    }
}

void TfrmMultiplosCodigoCategoria::BitBtn3Click()
{
    // Collected first and moved afterwards, since taking an item shifts those below it: with rows
    // 0 and 1 ticked, removing 0 inside the loop would bring the other to 0 while i went on to 1,
    // and it would be missed.
    QList<QTreeWidgetItem *> marcados;
    for (int i = 0; i < ltvOrigem->topLevelItemCount(); ++i)
        if (ltvOrigem->topLevelItem(i)->checkState(0) == Qt::Checked)
            marcados << ltvOrigem->topLevelItem(i);
    for (QTreeWidgetItem *it : marcados) {
        // takeTopLevelItem gives up the tree's ownership, which addTopLevelItem then passes to
        // ltvDestino; an item still in one tree cannot go into another.
        ltvOrigem->takeTopLevelItem(ltvOrigem->indexOfTopLevelItem(it));
        it->setData(0, Qt::CheckStateRole, QVariant());
        ltvDestino->addTopLevelItem(it);
    }
}

void TfrmMultiplosCodigoCategoria::bmpOkClick()
{
    // Emptied first so that it holds this selection alone. With nothing in ltvDestino the dialog
    // still accepts, and the list is left empty.
    m_lista->clear();
    for (int i = 0; i < ltvDestino->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *d = ltvDestino->topLevelItem(i);
        // id, name, "...", description, district, survey
        auto *it = new QTreeWidgetItem(m_lista);
        it->setText(0, d->text(0));
        it->setText(1, d->text(1));
        it->setText(2, d->text(2));
        it->setText(3, QStringLiteral("..."));
        // The description moves from column 3 to 4, changing places with the dots; the other
        // columns keep their index.
        it->setText(4, d->text(3));
        it->setText(5, d->text(5));
        it->setText(6, d->text(6));
    }
    accept();
}

void TfrmMultiplosCodigoCategoria::bmpLimparClick()
{
    // Takes effect at once, without waiting for OK. Reloading the surveys drops the chosen one,
    // while the district choice stays.
    m_lista->clear();
    try {
        carregaInqueritos();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // Outside the try, so both trees are emptied even when the surveys could not be reloaded.
    ltvOrigem->clear();
    ltvDestino->clear();
}

void TfrmMultiplosCodigoCategoria::bmpCancelarClick()
{
    // Cancelling also discards a selection handed over on an earlier opening.
    m_lista->clear();
    reject();
}

} // namespace murva::canine
