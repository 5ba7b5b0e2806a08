#pragma once
// What the BCMRI figures become: the report "Rel.: 687", the workbook of the
// spraying search, the workbook of the BCMRI dialog, and the summary text the
// report prints under its rows.
#include "platform/report/Report.h"
#include "spraying/Bcmri.h"

#include <QDateTime>
#include <functional>
#include <memory>

namespace murva::files {
class Workbook;
}

namespace murva::spraying {

// Word-wrapping at a column: a line break (CR LF) after the last blank,
// hyphen or tab before the line passes the column; further blanks after a
// break are skipped, quoted text is never broken and existing breaks stay.
QString WrapText(const QString &line, int maxCol);

// "MÉDIA DOS RESULTADOS DA EQUIPE: " with the group mean, the filters used.
QString resumoBcmri(const QList<LinhaBcmri> &linhas, const FiltroBorrifacao &filtro);

// The report "Rel.: 687", A4 landscape, over the chosen agents' rows.
std::unique_ptr<report::Report> relBonificacaoBcmri(const QList<LinhaBcmri> &linhas, const QString &resumo,
                                                    const QDateTime &agora);

// The workbook of the spraying search (13 columns, A to M).
void planilhaPesquisaBcmri(files::Workbook &wb, const QList<LinhaBcmri> &linhas, const FiltroBorrifacao &filtro,
                           const QDateTime &agora);
// The workbook of the BCMRI dialog (12 columns, A to L).
void planilhaDialogoBcmri(files::Workbook &wb, const QList<LinhaBcmri> &linhas, const QString &distrito,
                          const QDate &inicio, const QDate &fim);

// Writes a new "Relatório zoonoses.xlsx" in a fresh folder under TEMP and
// opens it with the desktop's program; a workbook that cannot be written
// shows the workbook error and opens nothing. True when opened.
bool gerarPlanilhaZoonoses(const std::function<void(files::Workbook &)> &preencher, QWidget *parent);

} // namespace murva::spraying
