#pragma once
#include "platform/files/ExportText.h"
#include "platform/files/RowSource.h"

#include <QStringList>
#include <functional>

namespace murva::files {

// The file name to write for a name the user typed: ".dbf" is appended only
// when the name does not already end in it, whatever its case ("saida.DBF"
// stays as it is).
QString withDbfExtension(const QString &typedName);

// dBase field names for a list of column names, in order.
// - A dBase name holds at most ten characters: letters, digits and "_"
//   (anything else becomes "_"). A name is cut to ten.
// - A cut name that collides (without regard to case) with one given
//   earlier ends in the lowest number from 1 that makes it unique, keeping
//   as many leading characters as fit; the first of the two keeps the
//   plain cut.
// CodCadastravel -> CodCadastr, CodCadastravelInq -> CodCadast1, a third
// one -> CodCadast2, ..., the tenth -> CodCadas10.
QStringList dbfFieldNames(const QStringList &columns);

// Called while rows are written: rows written so far and the total (-1 when
// the source does not know it). The screens drive their progress bar with it
// and turn their events there; it is called again while the rows are awaited
// (RowSource::setWaiting), so a window stays alive through a long statement.
using DbfProgress = std::function<void(qint64 done, qint64 total)>;

// Writes every row of the source into a new dBase III table at path (taken
// as given; pass it through withDbfExtension first), text in Windows-1252.
// The table is written under a temporary name in the same folder and takes
// the target's place only when complete: a failure leaves an earlier file
// of that name as it was and no partial file behind.
// Returns the number of rows. Throws FileError: a missing folder, a number
// too wide for its field, a date that is not one, a failed write or fetch.
//
// Values: text fields take exportText() of the value, cut to the width;
// numbers are right-aligned with the field's decimals ("." as the point);
// dates are written as yyyymmdd; logicals as T or F; null as blanks.
qint64 writeDbf(const QString &path, RowSource &rows, const DbfProgress &progress = {});

} // namespace murva::files
