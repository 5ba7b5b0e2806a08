#pragma once
// Lists whose items read "code - name" ("1 - SORO"), or show only the name
// over their key: letters typed into the closed list find an item by its key,
// its code or its name, as a typist expects.
#include <QString>

class QComboBox;

namespace murva::ui {

// Installs the search on the list; typing "S" picks "1 - SORO", "CE" picks
// "CE - Censitário". Keys that match no item leave the choice as it was.
void searchByCodeOrName(QComboBox *list);

// The item whose key (its data) is the text, else the first item whose code
// or name starts with it (case and accents ignored); -1 for none.
int itemByCodeOrName(const QComboBox *list, const QString &typed);

} // namespace murva::ui
