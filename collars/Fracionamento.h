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

// A decimal index in thousandths, read exactly from "0,4" or "0.4"; nothing
// when the text is not a number with at most three decimals.
std::optional<int> milesimos(const QString &texto);
// Thousandths back to the text of the forms ("0,4", "1").
QString textoIndice(int milesimos);

// The split of N large collars by the indices (in thousandths); nothing when
// the indices give no mix.
std::optional<Divisao> divisaoAutomatica(int n, int pequena, int media, int grande);

// From the collars typed as produced: the message of a mix that cannot be
// cut (empty when it can) and, when it can, what is taken.
struct Reverso {
    QString mensagem;
    Divisao divisao;
};
Reverso divisaoPorProduzidas(int pequenaProduzida, int mediaProduzida, int grandeMantida);

struct Indices {
    int p = 0, m = 0, g = 0; // thousandths
    bool existem = false;    // the three rows are there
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
    // Checks and saves the three texts in one transaction, creating the rows
    // a district lacks. Throws Recusa with the message.
    void gravar(const QString &pequena, const QString &media, const QString &grande);
    // The checks of a save, without writing: throws its Recusa. Returns the
    // three indices in thousandths.
    static Indices checar(const QString &pequena, const QString &media, const QString &grande);
    static QString nome(int tamanho, int nridedis);

private:
    QSqlDatabase m_db;
    int m_nridedis;
};

} // namespace murva::collars
