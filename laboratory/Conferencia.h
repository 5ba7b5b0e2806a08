#pragma once
// The laboratory's conference form ("Relatório de conferência"): one line per
// sample of a protocol or of a laboratory code with both exams, the final
// result, acceptance, confirmation and quality items, the exam-kit batches
// used and the totals.
#include "platform/report/Report.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

namespace murva::laboratory {

struct DadosConferencia {
    QString codlabDigitado;  // empty when the protocol was used
    int numinca = 0;
    int numdistrito = 0;     // of the first row
    QStringList lotes1, lotes2;
    int totalBoletins = 0;
    int totalAmostras = 0;
    report::Rows linhas;     // the detail rows, in print order
};

class Conferencia {
public:
    // "SANGUE TOTAL SEM ANTICOAGULANTE" "S.T.sem-ant.", "SANGUE TOTAL COM
    // ANTICOAGULANTE" "S.T.com-ant.", "PAPEL FILTRO ANTIGO" "Papel F. antigo".
    static QString abreviarMaterial(const QString &nome);
    // "Aceita" for "0", "Devolvida" for "1", empty otherwise.
    static QString obs(const QVariant &devolvida);

    // The rows of a protocol (which wins when given) or of a laboratory code
    // in the survey. A protocol that is not a number finds nothing.
    static DadosConferencia carregar(const QSqlDatabase &db, int numinca, const QString &protocolo,
                                     const QString &codlab);
    // The landscape report of the rows.
    static std::unique_ptr<report::Report> relatorio(const QSqlDatabase &db, const DadosConferencia &dados);
};

} // namespace murva::laboratory
