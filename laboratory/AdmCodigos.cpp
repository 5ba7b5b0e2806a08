/*
 * Looks up a laboratory code of one survey and takes it back. All statements run on m_db; the
 * listing is returned as SQL for the caller to bind, while the others bind m_numinca themselves. A
 * code is trimmed before it is compared.
 */
#include "laboratory/AdmCodigos.h"

#include "platform/db/Query.h"
#include "platform/db/Save.h"

namespace murva::laboratory {

// The code is read by position: its first character is matched with :dig, the second and third
// with :mes. Since text is compared, the month needs two digits: "07" and "3" find codes that
// begin with "307".
QString AdmCodigos::listaSql()
{
    return QStringLiteral("SELECT codlab, dtcodlab FROM qe701045 WHERE substr(codlab, 2, 2) = :mes"
                          " AND substr(codlab, 1, 1) = :dig AND numinca = :i ORDER BY codlab");
}

int AdmCodigos::confirmadasNoProtocolo(int protocolo) const
{
    // The protocol number stands on the bulletin, so each sample reaches it through survey,
    // bulletin and district together.
    return db::scalar(m_db,
                      QStringLiteral("SELECT count(*) FROM qe701042 a JOIN qe701041 b ON b.numinca = a.numinca"
                                     " AND b.numboletim = a.numboletim AND b.numdistrito = a.numdistrito"
                                     " WHERE a.confamostra = 'OK' AND a.numinca = :i AND b.numproto = :p"),
                      {{QStringLiteral("i"), m_numinca}, {QStringLiteral("p"), protocolo}})
        .toInt();
}

QList<int> AdmCodigos::boletinsDoCodigo(const QString &codigo) const
{
    db::Query q(m_db, QStringLiteral("SELECT numboletim FROM qe701041 WHERE numinca = :i AND codlab = :c"
                                     " ORDER BY numboletim"));
    q.bind({{QStringLiteral("i"), m_numinca}, {QStringLiteral("c"), codigo.trimmed()}}).exec();
    QList<int> out;
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

// A blank code gives only the first three lines, without a query; otherwise the bulletin numbers
// and their count follow.
QStringList AdmCodigos::memo(const QString &codigo, const QString &data, const QString &usuario) const
{
    QStringList lines = {QStringLiteral("Código: ") + codigo, QStringLiteral("Data de criação: ") + data,
                         QStringLiteral("Usuário do labortário : ") + usuario};
    if (!codigo.trimmed().isEmpty()) {
        const QList<int> bulletins = boletinsDoCodigo(codigo);
        QStringList numbers;
        for (int b : bulletins)
            numbers << QString::number(b);
        lines << QStringLiteral("Número do boletin(s): ") + numbers.join(QLatin1Char(','))
              << QStringLiteral("Total de boletin: ") + QString::number(bulletins.size());
    }
    return lines;
}

// A code that no bulletin carries is still removed from the register.
void AdmCodigos::excluir(const QString &codigo) const
{
    const QVariantMap binds = {{QStringLiteral("i"), m_numinca}, {QStringLiteral("c"), codigo.trimmed()}};
    db::save(m_db, "AdmCodigos::excluir", [&] {
        db::execute(m_db, QStringLiteral("UPDATE qe701041 SET codlab = NULL WHERE codlab = :c AND numinca = :i"), binds);
        db::execute(m_db, QStringLiteral("DELETE FROM qe701045 WHERE codlab = :c AND numinca = :i"), binds);
    });
}

} // namespace murva::laboratory
