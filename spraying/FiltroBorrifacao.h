#pragma once
// The filters of the spraying search, as the user typed them, and the
// conditions they make. The search, its summary figures and the BCMRI
// computation all build their statements from one such object, each with its
// own table aliases; every typed value is bound.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace murva::db {
class Dialect;
}

namespace murva::spraying {

// The table aliases of a statement: the item and its bulletin.
struct AliasesBorrifacao {
    QString item;     // "a" in the search, "imov" in the bonus
    QString boletim;  // "b" in the search, "bol" in the bonus
};

// One condition of the filter: what it filters ("uniborr", "distrito"...),
// its SQL with the aliases in place, and its bound values.
struct CondicaoBorrifacao {
    QString chave;
    QString sql;
    QVariantMap valores;
    bool doBoletim = false;  // a condition on the bulletin (else on the item)
};

struct FiltroBorrifacao {
    // Texts of the controls, as typed (trimmed where the search trims).
    QString distrito;       // "4000 - D. S. NORDESTE", "0000 - CCZ", or empty
    QString area;
    QString setorCtm;
    QString quadra;
    QString codLogradouro;
    QString logradouro;
    QString numero;
    QString proprietario;
    QString boletim;
    QString amostra;
    QVariant categoria;      // the id of the chosen category, null for none
    QString categoriaTexto;  // the category's name as shown
    QString situacao;        // "0 - Casa trabalhada"...
    QString motivo;
    QString produto;
    QString unidade;
    QString colaborador;     // "1º ACE I", "ACE II supervisor", "Digitador distrito"
    QString codUsuario;
    QString nomeUsuario;
    QDate inicio;
    QDate fim;

    // The filter's conditions in the search's order. A numeric filter whose
    // text is not a number gives no condition but an error, in *erro.
    QList<CondicaoBorrifacao> condicoes(const AliasesBorrifacao &aliases, QString *erro = nullptr,
                                        const db::Dialect *amplas = nullptr) const;
    // The conditions joined (" AND ..."), leaving out those of the given
    // kinds (the days and weeks leave the sprayed unit out), with the period
    // condition on the bulletin's date (the whole last day included).
    // `amplas`, when given: the district and the period, the conditions that
    // keep a large share of the rows, compared as comparands that no index of
    // that dialect serves (a statement read along its order's index).
    QString where(const AliasesBorrifacao &aliases, QVariantMap *valores, const QStringList &sem = {},
                  QString *erro = nullptr, const db::Dialect *amplas = nullptr) const;
    // The period's condition on a date-time column or expression: from the
    // first day's start to the last day's end (bound as :dataInicia and
    // :dataFim, the values where() gives).
    static QString periodo(const QString &data);
    // The district code the bonus binds: the first four characters of the
    // district text as a number, 0 when empty or not a number.
    int codigoDistrito() const;
    // "Filtros utilizados" of the BCMRI outputs: the district and period
    // first (the workbook writes the "all districts" piece in one), then each
    // filled control with its label.
    QString textoFiltros(bool planilha) const;
};

} // namespace murva::spraying
