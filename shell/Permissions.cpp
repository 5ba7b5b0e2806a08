#include "shell/Permissions.h"

#include "platform/db/Dialect.h"
#include "platform/db/Insert.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"

#include <QAction>
#include <set>

namespace murva::shell {

namespace {
const char *const kTagProperty = "murvaTag";
const char *const kOnProperty = "murvaOn";

bool inRange(int tag, int from, int to)
{
    return tag >= from && tag <= to;
}

// Enables, among the shown items whose tag is not 1000, those the rule allows.
void enableShown(const QList<QAction *> &items, const std::function<bool(int)> &allowed)
{
    for (QAction *a : items) {
        const int tag = tagOf(a);
        if (a->isVisible() && tag != kTagAlways && allowed(tag))
            setOn(a, true);
    }
}

void disableShownButAlways(const QList<QAction *> &items)
{
    for (QAction *a : items)
        if (a->isVisible() && tagOf(a) != kTagAlways)
            setOn(a, false);
}
} // namespace

int tagOf(const QAction *action)
{
    return action->property(kTagProperty).toInt();
}

void setTag(QAction *action, int tag)
{
    action->setProperty(kTagProperty, tag);
}

void setOn(QAction *action, bool on)
{
    action->setProperty(kOnProperty, on);
    action->setEnabled(on);
}

bool isOn(const QAction *action)
{
    // Shown, Qt's own state is the truth; hidden, what was last set.
    if (action->isVisible())
        return action->isEnabled();
    const QVariant v = action->property(kOnProperty);
    return v.isValid() ? v.toBool() : action->isEnabled();
}

QHash<int, ProfileRight> readProfile(const QSqlDatabase &db, const QString &codUsuarioGrupo)
{
    db::Query q(db, QStringLiteral(" select a.CodUsuarioGrupoFrm, a.CodFormulario, "
                                   " a.Inserir, a.Alterar, a.Excluir, a.Consultar, a.Visualizar, b.Tag "
                                   " from UsuarioGrupoFrm a "
                                   " left join formulario b on (a.CodFormulario = b.CodFormulario) "
                                   " where a.CodUsuarioGrupo = :grupo "
                                   " order by a.CodUsuarioGrupoFrm"));
    q.bind(QStringLiteral("grupo"), codUsuarioGrupo.trimmed().toInt());
    q.exec();
    QHash<int, ProfileRight> rights;
    while (q.next()) {
        const QVariant tag = q.value(QStringLiteral("Tag"));
        // A right on a form missing from the register names no item.
        if (tag.isNull())
            continue;
        const int t = tag.toInt();
        if (!rights.contains(t))
            rights.insert(t, {t, db::trimmed(q.value(QStringLiteral("Visualizar")))});
    }
    return rights;
}

void applyPermissions(const QList<QAction *> &components, const QHash<int, ProfileRight> &rights)
{
    for (QAction *a : components) {
        const int tag = tagOf(a);
        if (tag == kTagAlways) {
            a->setVisible(true);
            setOn(a, true);
            continue;
        }
        setOn(a, false);
        const auto it = rights.constFind(tag);
        if (it != rights.cend()) {
            setOn(a, true);
            a->setVisible(it->visualizar == QLatin1String("SIM"));
        }
    }
}

void resetMenuItems(const QList<QAction *> &items)
{
    for (QAction *a : items) {
        const int tag = tagOf(a);
        a->setVisible(tag <= kTagAlways);
        setOn(a, tag == kTagAlways);
    }
}

bool isDistrictCaption(const QString &dsidedis)
{
    return dsidedis.left(4).toInt() >= 1000;
}

void actSUPinquritoCanino(const QList<QAction *> &items)
{
    for (QAction *a : items)
        if (a->isVisible())
            setOn(a, true);
    for (QAction *a : items)
        if (a->isVisible() && inRange(tagOf(a), 501, 999))
            setOn(a, false);
}

void actADMInquritoCanino(const QList<QAction *> &items, const QString &dsidedis)
{
    static const std::set<int> base = {9, 15, 16, 17, 18, 19, 20, 52, 53, 96, 99, 100, 101, 255, 38,
                                       92, 93, 95, 119, 120, 300, 301, 302, 303, 320, 323};
    const bool district = isDistrictCaption(dsidedis);
    const bool lab = dsidedis.contains(QLatin1String("Lab"));
    const bool ccz = dsidedis.contains(QLatin1String("CCZ"));
    enableShown(items, [&](int t) {
        if (base.count(t))
            return true;
        if ((district || ccz) && (inRange(t, 29, 32) || inRange(t, 34, 39)))
            return true;
        if (lab && (t == 34 || inRange(t, 37, 45) || t == 403))
            return true;
        return false;
    });
}

void actOPEInqueritoCanino(const QList<QAction *> &items, const QString &dsidedis)
{
    static const std::set<int> base = {38, 92, 93, 95, 119, 120, 300, 301, 302, 303, 320, 323};
    static const std::set<int> district = {29, 30, 32, 34, 36, 37, 38};
    static const std::set<int> lab = {38, 41, 45};
    static const std::set<int> ccz = {29, 30, 32, 34, 36, 38, 39};
    const bool isDistrict = isDistrictCaption(dsidedis);
    const bool isLab = dsidedis.contains(QLatin1String("Lab"));
    const bool isCcz = dsidedis.contains(QLatin1String("CCZ"));
    enableShown(items, [&](int t) {
        return base.count(t) || (isDistrict && district.count(t)) || (isLab && lab.count(t))
            || (isCcz && ccz.count(t));
    });
}

void actCOMInqueritoCanino(const QList<QAction *> &items)
{
    disableShownButAlways(items);
}

void actSUPOperacaoInseticida(const QList<QAction *> &items)
{
    for (QAction *a : items) {
        setOn(a, true);
        a->setVisible(true);
    }
}

namespace {
void fromFiveHundred(const QList<QAction *> &items)
{
    for (QAction *a : items)
        setOn(a, tagOf(a) >= 500);
}
void setTagEnabled(const QList<QAction *> &items, int tag, bool on)
{
    for (QAction *a : items)
        if (tagOf(a) == tag)
            setOn(a, on);
}
} // namespace

void actADMOperacaoInseticida(const QList<QAction *> &items)
{
    fromFiveHundred(items);
    for (int t : {92, 93, 95, 300, 301, 302, 303, 320, 323})
        setTagEnabled(items, t, true);
    setTagEnabled(items, 522, false);
}

void actOPEOperacaoInseticida(const QList<QAction *> &items)
{
    fromFiveHundred(items);
    setTagEnabled(items, 522, false);
}

void actCOMOperacaoInseticida(const QList<QAction *> &items)
{
    disableShownButAlways(items);
}

namespace perfil {

bool nomeExiste(const QSqlDatabase &db, const QString &nome)
{
    return db::scalar(db, QStringLiteral(" select nome from UsuarioGrupo where murva_fold(nome) = murva_fold(:nome) LIMIT 1"),
                      {{QStringLiteral("nome"), nome}})
        .isValid();
}

qint64 grava(const QSqlDatabase &db, qint64 codigo, const QString &nome, const QString &descricao,
             const QString &inativo, const QVariant &usuario)
{
    return db::save(db, "grava", [&]() -> qint64 {
        QVariantMap v{{QStringLiteral("nome"), nome},
                      {QStringLiteral("descricao"), descricao},
                      {QStringLiteral("inativo"), inativo},
                      {QStringLiteral("usuario"), usuario},
                      {QStringLiteral("agora"), db::Dialect::of(db).bindable(db::serverNow(db))}};
        if (codigo < 0) {
            // A run again starts from no code: the one taken here was undone.
            return db::insertRowUnderNextKey(db, QStringLiteral("UsuarioGrupo"), QStringLiteral("CodUsuarioGrupo"),
                                             {{QStringLiteral("Nome"), v.value(QStringLiteral("nome"))},
                                              {QStringLiteral("Descricao"), v.value(QStringLiteral("descricao"))},
                                              {QStringLiteral("ind_inativo"), v.value(QStringLiteral("inativo"))},
                                              {QStringLiteral("InseridoPor"), v.value(QStringLiteral("usuario"))},
                                              {QStringLiteral("InseridoEm"), v.value(QStringLiteral("agora"))}});
        }
        v.insert(QStringLiteral("cod"), codigo);
        db::execute(db,
                    QStringLiteral("update UsuarioGrupo set Nome = :nome, Descricao = :descricao, "
                                   "ind_inativo = :inativo, ModificadoPor = :usuario, ModificadoEm = :agora "
                                   "where CodUsuarioGrupo = :cod"),
                    v);
        return codigo;
    });
}

} // namespace perfil

} // namespace murva::shell
