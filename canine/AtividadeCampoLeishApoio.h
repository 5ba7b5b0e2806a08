#pragma once
// What the two pages of the field-activity screen share of their own: the
// screen's words, a value's text, a list's choice and fill. For the
// screen's own files only.
#include "canine/ListasCampo.h"
#include "shell/ComboLists.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QDateTime>
#include <QKeyEvent>
#include <QString>
#include <QVariant>

namespace murva::canine::apoio {

inline const QString kSucesso = QStringLiteral("Operação realizada com sucesso!");
inline const QString kErroExclusao = QStringLiteral("Um erro ocorreu durante a exclusão do boletim!");

// A column's text; a NULL of any type is empty (a server's NULL number
// would read as "0").
inline QString txt(const QVariant &v) { return v.isNull() ? QString() : v.toString().trimmed(); }

inline QString textoData(const QVariant &v)
{
    const QDateTime d = v.toDateTime();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// A list's chosen key; null when nothing is chosen.
inline QVariant dadoDe(const QComboBox *c) { return c->currentIndex() < 0 ? QVariant() : c->currentData(); }

using shell::selecionaPorDado;

inline void preenche(QComboBox *lista, const QSqlDatabase &db, const FonteLista &f, const shell::OpcoesLista &o = {})
{
    if (f.segunda.isEmpty()) {
        shell::preencheLista(lista, db, f.sql, f.binds, f.chave, f.texto, o);
        return;
    }
    // The open list is a table of the text and the second column; the box
    // keeps showing the text alone.
    shell::preencheLista(lista, db, f.sql, f.binds, f.chave, f.texto, o.comDica(f.segunda));
    auto *modelo = qobject_cast<QStandardItemModel *>(lista->model());
    if (!modelo)
        return;
    for (int r = 0; r < modelo->rowCount(); ++r)
        modelo->setItem(r, 1, new QStandardItem(modelo->item(r, 0)->data(Qt::ToolTipRole).toString()));
    if (!qobject_cast<QTableView *>(lista->view())) {
        auto *tabela = new QTableView;
        tabela->horizontalHeader()->hide();
        tabela->verticalHeader()->hide();
        tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
        tabela->setShowGrid(false);
        tabela->horizontalHeader()->setStretchLastSection(true);
        lista->setView(tabela);
    }
}

// A refill keeps its choice when the new items hold it.
inline const shell::OpcoesLista kMantemEscolha = shell::OpcoesLista().escolhendo(shell::OpcoesLista::Escolha::Anterior);

// The keys that retype a street code or name (Backspace, Delete and the
// printable characters from "." on), which void the street they named.
inline bool teclaRedigita(const QKeyEvent *k)
{
    if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete)
        return true;
    const QString t = k->text();
    return t.size() == 1 && t.at(0).unicode() >= 46 && t.at(0).unicode() <= 122;
}

template <typename T> T *nomeado(T *w, const char *nome)
{
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

} // namespace murva::canine::apoio
