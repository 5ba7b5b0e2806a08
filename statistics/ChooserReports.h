#pragma once
// The canine reports the report chooser opens (tags 1, 7 and 100): the
// pending dogs (RIC1), the euthanised animals (RIC007) and the returned
// samples ("Amostras Devolvidas"). Each takes the period and district the
// chooser held when its preview was pressed.
#include "platform/report/Report.h"
#include "shell/Screens.h"
#include "statistics/ReportCommon.h"

#include <QSqlDatabase>
#include <memory>

namespace murva::statistics {

struct SelecaoRelatorio {
    QString distrito; // the chooser's district text: "Todos" or an item
    QString inicio;   // dd/mm/yyyy
    QString fim;
    // The unit code chosen, or a null string for "Todos".
    QString codigoDistrito() const;
    // From a chooser's request (its "distrito" value) and the period globals.
    static SelecaoRelatorio of(const shell::ScreenRequest &request);
};

// The category legend of a bulletin category ("CE" -> "CE - Censitário").
QString legendaCategoria(const QString &categoria);

// RIC1: a row per unit, category and dog (blank category or dog where the
// unit or the category has none); each dog row holds its chain's lines.
report::Rows linhasPendenciaCanina(const QSqlDatabase &db, const Inquerito &inq, const SelecaoRelatorio &sel);
std::unique_ptr<report::Report> relatorioPendenciaCanina(const QSqlDatabase &db, const Inquerito &inq,
                                                         const SelecaoRelatorio &sel);

// "Amostras Devolvidas" (Rel:0100).
std::unique_ptr<report::Report> relatorioAmostrasDevolvidas(const QSqlDatabase &db, const Inquerito &inq,
                                                            const SelecaoRelatorio &sel);

// "Relação de Animais Eutanasiado" (RIC007).
std::unique_ptr<report::Report> relatorioAnimalEutanasiado(const QSqlDatabase &db, const Inquerito &inq,
                                                           const SelecaoRelatorio &sel);

// The chooser's targets: preview the report for the request.
void abrirPendenciaCanina(const shell::ScreenRequest &request);
void abrirAmostrasDevolvidas(const shell::ScreenRequest &request);
void abrirAnimalEutanasiado(const shell::ScreenRequest &request);

} // namespace murva::statistics
