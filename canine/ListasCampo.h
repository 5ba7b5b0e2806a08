#pragma once
// The lists of the field-activity screen, as statements apart from the
// window: who the district's staff are, its coverage areas, the materials a
// category takes, and the exam's methods, batches and results as the
// sample's state narrows them. Each gives the statement, its values and the
// columns of an item's key and text.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace murva::canine {

struct FonteLista {
    QString sql;
    QVariantMap binds;
    QString chave;
    QString texto;
    // A column the open list shows beside the text (the box shows the text).
    QString segunda;
};

class ListasCampo {
public:
    ListasCampo(const QSqlDatabase &db, int distrito) : m_db(db), m_distrito(distrito) {}

    // The district's active staff: the agents' and the supervisor's lists.
    FonteLista equipe() const;
    // The district's coverage areas; every area for the central level.
    FonteLista areas() const;
    // The materials of the category: "NENHUMA" alone for a collar exchange,
    // otherwise those the district has an exam method for.
    FonteLista materiais(const QString &categoria) const;
    // Every method, or those of the bulletin's material in the district.
    static FonteLista metodos();
    FonteLista metodosDoMaterial(const QVariant &material) const;
    // Every batch given to the district, or the method's still valid ones
    // while a sample is typed; the one batch of a stored exam.
    FonteLista lotes() const;
    FonteLista lotesValidos(const QVariant &metodo) const;
    static FonteLista lote(const QVariant &idLote);
    // Every result, or the method's.
    static FonteLista resultados();
    static FonteLista resultadosDoMetodo(const QVariant &metodo);
    static FonteLista posResultados();
    // The street types of the address database.
    FonteLista tiposLogradouro() const;
    // The units of the central level's "De uso do CCZ".
    static FonteLista distritos();

private:
    QSqlDatabase m_db;
    int m_distrito;
};

} // namespace murva::canine
