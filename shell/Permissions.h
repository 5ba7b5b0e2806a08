#pragma once
// Which commands of the main form a user may use: the menu build with its
// rule per access level, and the pass that applies the user's permission
// profile to every menu item and tool button.
//
// Menu items and tool buttons are actions that carry the screen's form
// number as their tag; 1000 marks what every user has.
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class QAction;

namespace murva::shell {

inline constexpr int kTagAlways = 1000;

int tagOf(const QAction *action);
void setTag(QAction *action, int tag);

// The enabled state of an item or button as the rules set it. A hidden Qt
// action always reads as disabled; this keeps what was set, so that an item
// the profile grants but hides is known to be granted.
void setOn(QAction *action, bool on);
bool isOn(const QAction *action);

// A profile's right on one form, as the pass needs it.
struct ProfileRight {
    int tag = 0;
    QString visualizar;
};

// The rights of a profile, by the form number of their form (the first row
// of a number wins). Throws db::DbError when they cannot be read.
QHash<int, ProfileRight> readProfile(const QSqlDatabase &db, const QString &codUsuarioGrupo);

// The writes of the profile register (UsuarioGrupo).
namespace perfil {
// Whether a profile has the name, case and accents aside.
bool nomeExiste(const QSqlDatabase &db, const QString &nome);
// Saves a profile in one transaction: a new one (codigo < 0) under the next
// code, stamped as inserted by `usuario` at the server's time; else the
// profile `codigo`, stamped as changed. Returns its code. Throws DbError.
qint64 grava(const QSqlDatabase &db, qint64 codigo, const QString &nome, const QString &descricao,
             const QString &inativo, const QVariant &usuario);
} // namespace perfil

// The permission pass over items and buttons, in their creation order.
void applyPermissions(const QList<QAction *> &components, const QHash<int, ProfileRight> &rights);

// Step 1 of the menu build: every menu item shown (hidden above 1000),
// enabled only with the tag 1000.
void resetMenuItems(const QList<QAction *> &items);

// Whether the district caption is a district's (its code 1000 or more).
bool isDistrictCaption(const QString &dsidedis);

// The level actions of the menu build, on the menu items only.
void actSUPinquritoCanino(const QList<QAction *> &items);
void actADMInquritoCanino(const QList<QAction *> &items, const QString &dsidedis);
void actOPEInqueritoCanino(const QList<QAction *> &items, const QString &dsidedis);
void actCOMInqueritoCanino(const QList<QAction *> &items);
void actSUPOperacaoInseticida(const QList<QAction *> &items);
void actADMOperacaoInseticida(const QList<QAction *> &items);
void actOPEOperacaoInseticida(const QList<QAction *> &items);
void actCOMOperacaoInseticida(const QList<QAction *> &items);

} // namespace murva::shell
