#pragma once
// Taking a laboratory code back: the code's register row goes and its
// bulletins lose the code, so that the protocol can be received again (the
// samples keep their "C").
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace murva::laboratory {

class AdmCodigos {
public:
    AdmCodigos(QSqlDatabase db, int numinca) : m_db(std::move(db)), m_numinca(numinca) {}

    // The listing of a month (1..12) and a district item: the condition on
    // qe701045 with its binds (:mes, :dig, :i).
    static QString listaSql();

    // Samples confirmed "OK" in the protocol.
    int confirmadasNoProtocolo(int protocolo) const;
    // The survey's bulletins carrying the code, by number.
    QList<int> boletinsDoCodigo(const QString &codigo) const;
    // The memo of the deletion window for a code.
    QStringList memo(const QString &codigo, const QString &data, const QString &usuario) const;

    // Empties the code in its bulletins and deletes its register row, in one
    // transaction. Throws DbError (nothing changed then).
    void excluir(const QString &codigo) const;

private:
    QSqlDatabase m_db;
    int m_numinca;
};

} // namespace murva::laboratory
