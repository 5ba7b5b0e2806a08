#pragma once
#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace murva::territory {

// The geocoding of a house number on the address reference database: a
// street code and a house number in, the coordinates out. Every screen that
// geocodes an address goes through pesquisaXY(), so the rule below is the
// only one.
//
// "Near enough": when the street has no property with that number, the
// nearest number on the same side of the street (the same parity: odd numbers
// face odd numbers) within `maxDistance` house numbers stands in for it; of
// two numbers equally near, the higher one. Nothing on that side within the
// distance means no coordinates. Properties without both coordinates do not
// count.
struct PesquisaXYOptions {
    int maxDistance = 100;
    // The table of geocoded house numbers. The default is the name on the
    // address database's own connection; on the main connection pass
    // Dialect::otherTable(Dialect::padraoDatabase(), "LogradouroImovel").
    QString table = QStringLiteral("LogradouroImovel");
};

struct ResultadoPesquisaXY {
    enum class Desfecho { Exato, Aproximado, DistanciaExcessiva };

    QVariant valCoodX;          // null when no coordinates were found
    QVariant valCoodY;
    QVariant numImovLogrAprx;   // the house number used, only when it is not the one asked for
    QVariant valAprx;           // how many house numbers away it is (0 when exact), null when none

    Desfecho desfecho() const;
    // "EXATO", "APROXIMADO" or "DISTANCIA EXCESSIVA", as the exports write them.
    QString rotulo() const;
};

// House numbers are kept as text whose first five characters hold the number
// (zero-padded); this is that text for a number.
QString numImovTexto(int numero);

// Throws db::DbError when the address database cannot be read.
ResultadoPesquisaXY pesquisaXY(const QSqlDatabase &padrao, int numLogr, int numImovLogr,
                               const PesquisaXYOptions &options = {});
// The same for many addresses (street code, house number) at once, in their
// order: the streets are read a few hundred at a time, for exports of many rows.
// An export that geocodes its rows a batch at a time passes `ruas`, the
// streets' numbers already read, so that each street is read once in all.
//
// A house number as the rule needs it, kept for the whole export: a big
// city's export meets nearly every street, and the text and coordinates
// kept as they were read took five times the room (114 of the 177 MB an
// export of a million samples held at its peak). The first five characters
// of the text place it among a window's bounds, which are five characters
// long (a longer bound is a number no house number comes near).
struct ImovelXY {
    int numero;
    char16_t inicio[5];     // the text's first characters, `tamanho` of them
    quint8 tamanho : 3;
    quint8 numerado : 1;    // the trimmed text's first five characters are a number
    quint8 simples : 1;     // the trimmed text is that number alone, without a letter after it
    double x, y;
};
using RuasLidas = QHash<int, QList<ImovelXY>>;
QList<ResultadoPesquisaXY> pesquisaXY(const QSqlDatabase &padrao, const QList<QPair<int, int>> &enderecos,
                                      const PesquisaXYOptions &options = {}, RuasLidas *ruas = nullptr);

} // namespace murva::territory
