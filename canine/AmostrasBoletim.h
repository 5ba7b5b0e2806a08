#pragma once
// Rules on a bulletin's samples that the field-activity screen and the older
// daily bulletin and sequence screens share.
#include <QChar>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace murva::canine {

// The letter of the sample after a bulletin's last code ("7C15" gives 'D'),
// 'A' when the bulletin has none; nothing once `ultima` was used or when the
// last code carries no letter in its second place.
std::optional<QChar> letraSeguinte(const QString &ultimoCodigo, QChar ultima);

// Deletes samples with their exam rows and quality marks: one sample, or all
// of the bulletin when `codamostra` is empty. Runs inside the caller's
// transaction, so the bulletin's deletion and the samples' go together.
void excluirAmostrasComExames(const QSqlDatabase &db, int numinca, int distrito, int numboletim,
                              const QString &codamostra = {});

} // namespace murva::canine
