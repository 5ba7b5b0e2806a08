#pragma once
#include <QSqlDatabase>
#include <QString>

namespace murva::db {

// Case- and accent-insensitive form of a text: "Atribuição" and "ATRIBUICAO"
// fold alike. The SQL function murva_fold does the same on both engines.
QString foldText(const QString &text);

void registerSqliteFold(QSqlDatabase &db);
void createPostgresFold(QSqlDatabase &db);

} // namespace murva::db
