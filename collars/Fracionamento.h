#pragma once
// Cutting large collars into medium and small ones: two small collars come
// from one large, three medium from two large. The district's size indices
// (parametro rows "indiceColeiraPequena<district>", ...) give the automatic
// mix; they are decimal fractions with the decimal comma, summing to one.
#include "collars/CollarLedger.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace murva::collars {

// What a fractioning takes from the large stock and what comes out of it.
struct Divisao {
    Coleiras tomadas;    // large collars cut for small, for medium, and kept large
    Coleiras produzidas; // small and medium produced, large kept
    int total() const { return tomadas.p + tomadas.m + tomadas.g; }
};

// A decimal index, held exactly in units of 10^-15: "0,4" is 4 x 10^14.
using Indice = qint64;
constexpr int kCasasIndice = 15;
// An index read from its text ("0,4", "0,3333"), with any number of
// decimals (those past the fifteenth do not count); nothing when the text
// is not a number as the program writes one ("0.25" is none).
std::optional<Indice> lerIndice(const QString &texto);
// An index in the forms' shortest text ("0,4", "1").
QString textoIndice(Indice valor);

// The split of N large collars by the indices; nothing when the indices
// give no mix.
std::optional<Divisao> divisaoAutomatica(int n, Indice pequena, Indice media, Indice grande);

// From the collars typed as produced: the message of a mix that cannot be
// cut (empty when it can) and, when it can, what is taken.
struct Reverso {
    QString mensagem;
    Divisao divisao;
};
Reverso divisaoPorProduzidas(int pequenaProduzida, int mediaProduzida, int grandeMantida);

struct Indices {
    Indice p = 0, m = 0, g = 0;
    QString textos[3];    // as stored (small, medium, large); empty when missing
    bool existem = false; // the three rows are there
};

// An index typed that is no number: the conversion error, shown in an error
// box.
class IndiceNaoNumerico : public Recusa {
public:
    using Recusa::Recusa;
};

class IndicesColeira {
public:
    IndicesColeira(const QSqlDatabase &db, int nridedis);
    Indices ler() const;
    // Checks and saves the three texts as typed in one transaction, creating
    // the rows a district lacks. Throws Recusa with the message.
    void gravar(const QString &pequena, const QString &media, const QString &grande);
    // The checks of a save, without writing: throws its Recusa. Returns the
    // three indices.
    static Indices checar(const QString &pequena, const QString &media, const QString &grande);
    static QString nome(int tamanho, int nridedis);

private:
    QSqlDatabase m_db;
    int m_nridedis;
};

} // namespace murva::collars
