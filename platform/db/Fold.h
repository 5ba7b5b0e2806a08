#pragma once
#include <QSqlDatabase>
#include <QString>

namespace murva::db {

// Case- and accent-insensitive form of a text: "Atribuição" and "ATRIBUICAO"
// fold alike. The SQL function murva_fold does the same on both engines.
QString foldText(const QString &text);

void registerSqliteFold(QSqlDatabase &db);
// Creates the server's fold function (the connection asks first whether it is there).
void createPostgresFold(QSqlDatabase &db);

} // namespace murva::db
