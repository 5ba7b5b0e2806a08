#pragma once
#include <QString>

namespace murva::territory {

// The block code of a typed block number: every blank removed, then "0"
// added on the left up to five characters ("12" gives "00012", "9 87"
// gives "00987", "123456" stays). An empty text stays empty.
QString FormataQuadra(const QString &quadra);

// The block register's variant: texts of one to four characters get zeros
// up to five ("305" gives "00305", "9 87" gives "09 87"); blanks stay, other
// lengths and the empty text stay as they are.
QString FormataQuadraCadastro(const QString &quadra);

// The focus register's variant: zeros up to five without removing blanks;
// an empty block becomes "00000".
QString FormataQuadraRaio(const QString &quadra);

} // namespace murva::territory
