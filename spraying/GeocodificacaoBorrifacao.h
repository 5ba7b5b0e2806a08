#pragma once
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace murva::spraying {

// The geocoding of the geocoded spraying export. It has its own rule, read by
// the outside tools that take this file, and is kept apart from the address
// search of the territory screens:
//  - exact: a property of the street whose number (the integer of the first
//    five characters of Num_Imov) is the house number: "EXATO";
//  - else the properties within the window [H - A, H + A] on the same side of
//    the street (same parity), or of any parity when that side has none,
//    walked in the numbers' integer order: the last one below the house is the
//    lower neighbour, the first one above it the upper; the nearer one is
//    taken, the upper on a tie, and a side without any candidate is never
//    taken: "APROXIMADO";
//  - no candidate in the window: "DISTANCIA EXCESSIVA", no coordinates;
//  - a house number or window that is not a number, or a failing read:
//    "NÃO ENCONTRADO", no coordinates.
struct ResultadoGeocodificacao {
    QVariant coordX;   // null when none
    QVariant coordY;
    QString observacao;
};

class GeocodificacaoBorrifacao {
public:
    // db is the central connection; the address table is reached through its
    // cross-database name. Each street is read once and kept for the export.
    explicit GeocodificacaoBorrifacao(const QSqlDatabase &db);

    // Street code and house number as the search returns them (text or
    // number); the window as typed in "Aproximação em Metros :".
    ResultadoGeocodificacao localiza(const QVariant &codlogr, const QVariant &numende, const QString &aproximacao);

private:
    struct Imovel {
        int numero;
        QVariant x, y;
    };
    const QList<Imovel> &imoveis(qlonglong logradouro);

    QSqlDatabase m_db;
    QString m_tabela;
    QHash<qlonglong, QList<Imovel>> m_ruas;
};

} // namespace murva::spraying
