#pragma once
// The user register's reports: the list of staff by district (RIC007,
// "Usuário e Agente Cadastrado") and the single-user sheet.
#include "platform/report/Report.h"
#include "shell/Screens.h"

#include <QSqlDatabase>
#include <memory>

namespace murva::shell {

// The list report for the district chosen in the report chooser: "Todos",
// or a text whose first four characters are the district's LMV code. A page
// per district; the laboratory's row of the district table is left out.
std::unique_ptr<report::Report> relatorioUsuarioGeral(const QSqlDatabase &db, const QString &distrito);

// The single-user sheet: its captions only.
std::unique_ptr<report::Report> relatorioUsuarioIndividual();

// The report chooser's target for the list report (tag 320): previews it for
// the request's "distrito" value.
void abrirUsuarioRelGeral(const ScreenRequest &request);

} // namespace murva::shell
