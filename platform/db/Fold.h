#pragma once
#include <QSqlDatabase>
#include <QString>

namespace murva::db {

// Case- and accent-insensitive form of a text: "Atribuição" and "ATRIBUICAO"
// fold alike. The SQL function murva_fold does the same on both engines.
QString foldText(const QString &text);

// A text to be matched literally inside a LIKE pattern: backslash, "%"
// and "_" escaped with a backslash; the comparison then ends with
// likeEscape() (both engines take the same clause).
QString likeLiteral(const QString &text);
inline QString likeEscape() { return QStringLiteral(" ESCAPE '\\'"); }

void registerSqliteFold(QSqlDatabase &db);
// Creates the server's fold function (the connection asks first whether it is there).
void createPostgresFold(QSqlDatabase &db);

} // namespace murva::db
