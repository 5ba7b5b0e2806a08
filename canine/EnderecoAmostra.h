#pragma once
// Where a sample of the field activity lies, looked up apart from the
// window: the street of a typed street code in the address database, the
// streets whose name starts with a typed text, and the sector of a typed
// block among the district's blocks. Each answer says what the screen does
// next; a fault of a database reaches the caller as DbError.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace murva::canine {

class EnderecoAmostra {
public:
    EnderecoAmostra(const QSqlDatabase &db, int distrito) : m_db(db), m_distrito(distrito) {}

    // The street of a typed code, among the current streets of the city's
    // official neighbourhoods.
    struct Logradouro {
        enum Achados { Nenhum, Um, Varios };
        Achados achados = Nenhum;
        // With one street found: its code, name sequence, type and name.
        QString codigo, sequencia, tipo, nome;
    };
    // A text that is no number finds nothing.
    Logradouro porCodigo(const QString &codigo) const;
    // How many streets have a name that starts with the text.
    qlonglong contarPorNome(const QString &nome) const;

    // The block code of a typed block (blanks removed, "0" on the left up
    // to five characters).
    static QString quadra(const QString &digitada);

    // The sector of a block typed without one, for a bulletin of the area.
    struct Setor {
        QString setor;    // the sector found; empty when none
        QString mensagem; // what the user is told; empty when nothing
        bool aviso = false;          // the message is a warning, not a notice
        bool abrirPesquisa = false;  // the street picker opens to find the block
    };
    Setor setorDaQuadra(const QVariant &area, const QString &quadra) const;

private:
    QSqlDatabase m_db;
    int m_distrito;
};

} // namespace murva::canine
