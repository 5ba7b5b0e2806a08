#include "shell/ComboLists.h"

#include "platform/db/Query.h"

#include <QComboBox>

namespace murva::shell {

void preencheLista(QComboBox *c, const QSqlDatabase &db, const QString &sql, const QVariantMap &binds,
                   const QString &chave, const QString &texto, const OpcoesLista &opcoes)
{
    // Read whole before the list changes: a failing read leaves it as it was.
    db::Query q(db, sql);
    q.bind(binds).exec();
    const QList<QVariantMap> rows = q.rows();
    const QVariant anterior = c->currentIndex() < 0 ? QVariant() : c->currentData();
    c->clear();
    if (opcoes.primeiraEntrada)
        c->addItem(*opcoes.primeiraEntrada, QVariant());
    for (const QVariantMap &r : rows) {
        QString mostra = opcoes.rotulo ? opcoes.rotulo(r) : db::trimmed(r.value(texto.toLower()));
        if (!opcoes.codigo.isEmpty())
            mostra = db::trimmed(r.value(opcoes.codigo.toLower())) + QStringLiteral(" - ") + mostra;
        QVariant key = r.value(chave.toLower());
        if (opcoes.chaveNumerica)
            key = key.toString().trimmed().toLongLong();
        else if (key.typeId() == QMetaType::QString)
            key = key.toString().trimmed();
        c->addItem(mostra, key);
        if (!opcoes.dica.isEmpty())
            c->setItemData(c->count() - 1, db::trimmed(r.value(opcoes.dica.toLower())), Qt::ToolTipRole);
    }
    int escolhido = opcoes.primeiraEntrada ? 0 : -1;
    if (opcoes.escolha == OpcoesLista::Escolha::Primeira && c->count() > 0)
        escolhido = 0;
    if (opcoes.escolha == OpcoesLista::Escolha::Anterior && indiceDoDado(c, anterior) >= 0)
        escolhido = indiceDoDado(c, anterior);
    c->setCurrentIndex(escolhido);
}

int indiceDoDado(const QComboBox *c, const QVariant &v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return -1;
    for (int i = 0; i < c->count(); ++i)
        if (c->itemData(i).toString().trimmed() == v.toString().trimmed())
            return i;
    return -1;
}

void selecionaPorDado(QComboBox *c, const QVariant &v) { c->setCurrentIndex(indiceDoDado(c, v)); }

} // namespace murva::shell
