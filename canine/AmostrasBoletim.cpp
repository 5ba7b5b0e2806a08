/*
 * Works out the letter of a bulletin's next sample from its last code, and deletes samples
 * together with the rows that hang on them.
 */
#include "canine/AmostrasBoletim.h"

#include "platform/db/Query.h"

#include <QVariantMap>

namespace murva::canine {

std::optional<QChar> letraSeguinte(const QString &ultimoCodigo, QChar ultima)
{
    const QString codigo = ultimoCodigo.trimmed();
    if (codigo.isEmpty())
        return QChar(QLatin1Char('A'));
    const QChar letra = codigo.size() > 1 ? codigo.at(1) : QChar();
    // With 'O' as the last letter, "7N15" gives 'O' and "7O15" nothing. A one-character code
    // leaves a null letter, which sorts below 'A'.
    if (letra < QLatin1Char('A') || letra >= ultima)
        return std::nullopt;
    return QChar(letra.unicode() + 1);
}

void excluirAmostrasComExames(const QSqlDatabase &db, int numinca, int distrito, int numboletim,
                              const QString &codamostra)
{
    QString filtro = QStringLiteral(" WHERE numinca = :i AND numdistrito = :d AND numboletim = :b");
    QVariantMap v{{QStringLiteral("i"), numinca}, {QStringLiteral("d"), distrito}, {QStringLiteral("b"), numboletim}};
    if (!codamostra.isEmpty()) {
        filtro += QStringLiteral(" AND codamostra = :c");
        v.insert(QStringLiteral("c"), codamostra);
    }
    // The samples' own table comes last, after the rows that refer to it.
    for (const char *tabela : {"Exame_Tipo_qualidade_amostra", "exame", "qe701042"})
        db::execute(db, QStringLiteral("DELETE FROM ") + QLatin1String(tabela) + filtro, v);
}

} // namespace murva::canine
