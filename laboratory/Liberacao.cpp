/*
 * Works on one survey's coded bulletins: finds them by protocol or laboratory code, lists their
 * samples with the first two exams of each, confirms or clears final results and fills a workbook.
 * The bulletin table holds protocol and code and the sample table holds results; the two meet on
 * survey, district and bulletin number. protocolos, boletins and amostras feed the levels that
 * linhas then expands into rows. A caller runs verificar on those rows before gravar, which makes
 * no such check itself. planilha takes the list protocolos returned and runs the statement built
 * by sqlPlanilha. The methods share only the connection and the survey number.
 */
#include "laboratory/Liberacao.h"

#include "laboratory/LabRules.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/files/Workbook.h"

#include <QHash>
#include <QMap>
#include <tuple>

namespace murva::laboratory {

// Reads columns 0 to 8 of the current row of q, which must already stand on a row. The tenth
// column of sqlPlanilha, the protocol, is used for grouping and so stays out of the cells.
QVariantList celulasAmostra(const db::Query &q)
{
    QVariantList values;
    for (int c = 0; c < 9; ++c) {
        QVariant v = q.value(c);
        // Only text is trimmed, so dates and numbers reach the workbook with their own type. A
        // null text is passed on as null, since toString would turn it into an empty string.
        if (v.typeId() == QMetaType::QString && !v.isNull())
            v = v.toString().trimmed();
        values.append(v);
    }
    return values;
}

namespace {
QString texto(const QVariant &v) { return db::trimmed(v); }
// Gives a null value when the text is not a whole number, and callers then return no rows without
// asking the database. " 12 " gives 12; "12a" and "" give null.
QVariant numero(const QString &s)
{
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant();
}
} // namespace

// The order of these fifteen texts is the column order of the list, so a view that shows them must
// use the same one. A date that is null turns into an invalid QDateTime and prints as an empty
// text.
QStringList LinhaLiberacao::colunas() const
{
    return {codamostra, codlab, nomecao, metodo1, resultado1, metodo2, resultado2, resultadoFinal, confirmacao,
            responsavel, dataConfirmacao.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
            dataResultado.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), protocolo, devolvida,
            semAmostra};
}

// Builds one condition from the option and the number, then runs a single grouped query. An option
// text such as "02 - ..." counts only by its "02", so the words after it can change freely.
QList<ProtocoloLiberacao> Liberacao::protocolos(int distrito, const QString &opcao, const QString &numero) const
{
    const QString op = opcao.left(2);
    const QString num = numero.trimmed();
    QString cond;
    QVariantMap v{{QStringLiteral("inca"), m_numinca}, {QStringLiteral("dis"), distrito}};
    // A code that is null or only blanks does not count as coded. Every branch that reaches the
    // query adds this condition.
    const QString codificado = QStringLiteral(" AND codlab IS NOT NULL AND TRIM(codlab) <> ''");
    if (op == QLatin1String("01")) {
        cond = QStringLiteral(" AND codlab = :num AND numproto IS NOT NULL") + codificado;
        v.insert(QStringLiteral("num"), num);
    } else if (op == QLatin1String("02")) {
        // The namespace is spelled out because the parameter numero hides the helper of the same
        // name.
        const QVariant n = laboratory::numero(num);
        if (n.isNull())
            return {};
        cond = QStringLiteral(" AND numproto = :num") + codificado;
        v.insert(QStringLiteral("num"), n);
    } else if (op == QLatin1String("03")) {
        cond = QStringLiteral(" AND numproto IS NOT NULL") + codificado;
    } else if (op.trimmed().isEmpty() && num.isEmpty()) {
        // The one branch that lets bulletins without a protocol through, so numproto may be null
        // in the result. planilha has to skip those entries.
        cond = codificado;
    } else {
        return {};
    }
    // Grouping folds the bulletins of a protocol into one entry per laboratory code. A protocol 50
    // with codes A and B therefore comes back as two entries, which planilha counts as two.
    db::Query q(m_db, QStringLiteral("SELECT numproto, codlab, numinca FROM qe701041 WHERE numinca = :inca"
                                     " AND numdistrito = :dis") + cond
                          + QStringLiteral(" GROUP BY numproto, codlab, numinca ORDER BY numproto, codlab"));
    q.bind(v).exec();
    QList<ProtocoloLiberacao> out;
    while (q.next())
        out.append({q.value(0), texto(q.value(1)), q.value(2).toInt()});
    return out;
}

// Takes no district, so bulletins of other districts with the same protocol are listed too. A null
// numproto gives an empty list, since an SQL comparison with null matches no row.
QList<int> Liberacao::boletins(const QVariant &numproto) const
{
    db::Query q(m_db, QStringLiteral("SELECT DISTINCT numboletim FROM qe701041 WHERE numinca = :inca AND numproto = :p"
                                     " AND codlab IS NOT NULL AND TRIM(codlab) <> '' ORDER BY numboletim"));
    q.bind(QStringLiteral("inca"), m_numinca).bind(QStringLiteral("p"), numproto).exec();
    QList<int> out;
    while (q.next())
        out.append(q.value(0).toInt());
    return out;
}

// The district is needed beside the bulletin because a bulletin number is looked up within its
// district. Samples come back whether or not their bulletin is coded.
QList<QPair<QString, QString>> Liberacao::amostras(int distrito, int boletim) const
{
    db::Query q(m_db, QStringLiteral("SELECT codamostra, nomecao FROM qe701042 WHERE numinca = :inca"
                                     " AND numdistrito = :dis AND numboletim = :bol ORDER BY codamostra, nomecao"));
    q.bind(QStringLiteral("inca"), m_numinca).bind(QStringLiteral("dis"), distrito);
    q.bind(QStringLiteral("bol"), boletim).exec();
    QList<QPair<QString, QString>> out;
    while (q.next())
        out.append({texto(q.value(0)), texto(q.value(1))});
    return out;
}

// Works in two passes: the first reads the samples of the node, the second reads their exams, and
// the two are joined in memory. chave is a protocol or bulletin number or a sample code, depending
// on no; a number that cannot be read gives an empty list.
QList<LinhaLiberacao> Liberacao::linhas(No no, const QString &chave, int distrito) const
{
    QString cond;
    QVariantMap v{{QStringLiteral("inca"), m_numinca}};
    switch (no) {
    case No::Protocolo: {
        const QVariant p = numero(chave);
        if (p.isNull())
            return {};
        cond = QStringLiteral(" AND b.numproto = :p");
        v.insert(QStringLiteral("p"), p);
        break;
    }
    case No::Boletim: {
        const QVariant b = numero(chave);
        if (b.isNull())
            return {};
        cond = QStringLiteral(" AND a.numboletim = :b AND a.numdistrito = :dis");
        v.insert(QStringLiteral("b"), b);
        v.insert(QStringLiteral("dis"), distrito);
        break;
    }
    case No::Amostra:
        cond = QStringLiteral(" AND a.codamostra = :c AND a.numboletim = :b AND a.numdistrito = :dis");
        v.insert(QStringLiteral("c"), chave.trimmed());
        // The bulletin is worked out from the sample code itself, so the node needs to carry
        // nothing but the code.
        v.insert(QStringLiteral("b"), LabRules::sampleBulletin(chave.trimmed()));
        v.insert(QStringLiteral("dis"), distrito);
        break;
    }
    // These joins and the condition below are used in both statements, so the exam query covers
    // the same samples as the list and can take the same bound values. A change to the aliases a
    // or b must suit both.
    const QString de = QStringLiteral(
        " FROM qe701042 a JOIN qe701041 b ON b.numinca = a.numinca AND b.numdistrito = a.numdistrito"
        " AND b.numboletim = a.numboletim");
    const QString onde = QStringLiteral(" WHERE a.numinca = :inca") + cond;
    // The left join keeps samples that nobody has confirmed yet; their responsible name is just
    // empty. Column positions are read by number below, so a new column belongs at the end.
    db::Query q(m_db, QStringLiteral(
        "SELECT a.codamostra, b.codlab, a.nomecao, a.resultamostra, a.confamostra, c.nmauxsan, a.dtconfamostra,"
        " a.dtresultamostra, b.numproto, a.LabAmostraDevolvida, a.LabSemComAmostra, a.numdistrito, a.numboletim")
        + de + QStringLiteral(" LEFT JOIN qe701006 c ON c.nridedis = 0 AND c.cdauxsan = a.respconfamostra")
        + onde + QStringLiteral(" ORDER BY b.codlab, a.numboletim, a.codamostra"));
    q.bind(v).exec();
    QList<LinhaLiberacao> out;
    // Runs parallel to out, one bulletin per row, because the row itself has no field for it and
    // the exam lookup needs it.
    QList<QVariant> boletins;
    while (q.next()) {
        LinhaLiberacao l;
        l.codamostra = texto(q.value(0));
        l.codlab = texto(q.value(1));
        l.nomecao = texto(q.value(2));
        l.resultadoFinal = texto(q.value(3));
        l.confirmacao = texto(q.value(4));
        l.responsavel = texto(q.value(5));
        l.dataConfirmacao = q.value(6);
        l.dataResultado = q.value(7);
        l.protocolo = texto(q.value(8));
        // Any value other than "1", null included, counts as accepted.
        l.devolvida = texto(q.value(9)) == QLatin1String("1") ? QStringLiteral("Devolvida") : QStringLiteral("Aceita");
        // "0" is a tube without sample, as the result entry writes it.
        l.semAmostra = texto(q.value(10)) == QLatin1String("0") ? QStringLiteral("Sem amostra.")
                                                                : QStringLiteral("Com amostra.");
        // The check mark starts from the stored confirmation, so saving an untouched list confirms
        // the same samples again and clears none of them.
        l.marcada = l.confirmacao == QLatin1String("OK");
        out.append(l);
        boletins.append(q.value(12));
    }
    if (out.isEmpty())
        return out;

    // The first two exams of every listed sample in one statement (not one
    // per sample). Exams are keyed by the sample's own district digit, so
    // they are matched on bulletin and code here and on that district below.
    using Chave = std::tuple<int, int, QString>;
    // The key is district, bulletin and sample code; the value holds method and result names in
    // exam order.
    QMap<Chave, QList<QPair<QString, QString>>> exames;
    // DISTINCT drops repeats of an exam when the inner list has the same bulletin and code in more
    // than one district. The exam id comes last in the order, so the lowest ids of a sample are
    // its first two exams. Left joins keep exams without a known method or result.
    db::Query e(m_db, QStringLiteral(
        "SELECT DISTINCT x.Id_exame, x.Numdistrito, x.Numboletim, x.Codamostra, m.nome AS metodo, r.nome AS resultado"
        " FROM exame x LEFT JOIN tipo_metodo_exame m ON m.id_tipo_metodo_exame = x.Id_tipo_metodo_exame"
        " LEFT JOIN Tipo_Resultado r ON r.Id_Tipo_resultado = x.Id_Tipo_resultado"
        " JOIN (SELECT a.numboletim, a.codamostra") + de + onde + QStringLiteral(") s"
        " ON s.numboletim = x.Numboletim AND s.codamostra = x.Codamostra"
        " WHERE x.Numinca = :inca ORDER BY x.Numdistrito, x.Numboletim, x.Codamostra, x.Id_exame"));
    e.bind(v).exec();
    while (e.next()) {
        auto &lista = exames[Chave{e.value(1).toInt(), e.value(2).toInt(), texto(e.value(3))}];
        if (lista.size() < 2)
            lista.append({texto(e.value(4)), texto(e.value(5))});
    }
    for (qsizetype i = 0; i < out.size(); ++i) {
        LinhaLiberacao &l = out[i];
        // A negative district from the code is looked up as 0. A sample without exams gets an
        // empty list here and keeps its four method and result texts empty.
        const auto lista = exames.value(
            Chave{std::max(0, LabRules::sampleDistrict(l.codamostra)), boletins.at(i).toInt(), l.codamostra});
        for (qsizetype n = 0; n < lista.size(); ++n) {
            (n == 0 ? l.metodo1 : l.metodo2) = lista.at(n).first;
            (n == 0 ? l.resultado1 : l.resultado2) = lista.at(n).second;
        }
    }
    return out;
}

// Stops at the first checked row without a final result and names it. Unchecked rows are not
// looked at, and an empty text means the save may go on.
QString Liberacao::verificar(const QList<LinhaLiberacao> &linhas)
{
    for (const auto &l : linhas)
        if (l.marcada && l.resultadoFinal.trimmed().isEmpty())
            return QStringLiteral("A amostra ") + l.codamostra
                + QStringLiteral(" não pode ser confirmada por não ter resultado final!\rDesmarque está amostra e tente novamente.");
    return {};
}

// Rows left out of the list keep their stored confirmation, while unchecked rows in it lose
// theirs. The caller should thus pass only rows whose mark shows what is wanted.
void Liberacao::gravar(const QList<LinhaLiberacao> &linhas, int usuario) const
{
    db::save(m_db, "Liberacao::gravar", [&] {
        // The server time is read once, so all samples confirmed in one save carry the same
        // moment.
        const QDateTime agora = db::serverNow(m_db);
        for (const auto &l : linhas) {
            // The key is rebuilt from the sample code, with a negative district taken as 0, the
            // same rule linhas uses to find exams. The district chosen on the screen plays no
            // part.
            QVariantMap v{{QStringLiteral("inca"), m_numinca},
                          {QStringLiteral("cod"), l.codamostra},
                          {QStringLiteral("bol"), LabRules::sampleBulletin(l.codamostra)},
                          {QStringLiteral("dis"), std::max(0, LabRules::sampleDistrict(l.codamostra))}};
            if (l.marcada) {
                v.insert(QStringLiteral("agora"), agora);
                v.insert(QStringLiteral("user"), usuario);
                db::execute(m_db, QStringLiteral(
                    "UPDATE qe701042 SET confamostra = 'OK', dtconfamostra = :agora, respconfamostra = :user"
                    " WHERE numinca = :inca AND codamostra = :cod AND numboletim = :bol AND numdistrito = :dis"), v);
            } else {
                db::execute(m_db, QStringLiteral(
                    "UPDATE qe701042 SET confamostra = NULL, dtconfamostra = NULL, respconfamostra = NULL"
                    " WHERE numinca = :inca AND codamostra = :cod AND numboletim = :bol AND numdistrito = :dis"), v);
            }
        }
    });
}

// Returns the statement and adds its values to v, so both must go to the same query. ordem must
// not be empty, as the short form would end in an empty IN list; planilha returns before that.
QString Liberacao::sqlPlanilha(const QList<qlonglong> &ordem, int distrito, QVariantMap &v) const
{
    v.insert(QStringLiteral("inca"), m_numinca);
    v.insert(QStringLiteral("dis"), distrito);
    // The coded bulletins (of any district) of the protocols: a short search
    // names its protocols; a long one (a district's year) takes every coded
    // protocol of the district, and those the search does not hold are
    // passed over below. The district's protocols are listed first and their
    // bulletins then found through the protocol's index.
    QString boletinsDosProtocolos;
    constexpr int kNomeados = 200;
    if (ordem.size() <= kNomeados) {
        QStringList marcas;
        // Two protocols 12 and 30 give ":p0, :p1" with p0 = 12 and p1 = 30. The 200th still takes
        // this form; 201 protocols take the other branch.
        for (int i = 0; i < ordem.size(); ++i) {
            marcas << QStringLiteral(":p%1").arg(i);
            v.insert(QStringLiteral("p%1").arg(i), ordem.at(i));
        }
        // DISTINCT leaves one row per protocol and bulletin number. Without it, a bulletin number
        // found in two districts would list each of its samples twice.
        boletinsDosProtocolos = QStringLiteral("SELECT DISTINCT numproto, numboletim FROM qe701041 WHERE numinca = :inca"
                                               " AND codlab IS NOT NULL AND TRIM(codlab) <> '' AND numproto IN (")
            + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
    } else {
        // The district's protocols are read first, so that the bulletins are
        // looked up by protocol for the protocols found, never guessed.
        boletinsDosProtocolos =
            QStringLiteral("SELECT DISTINCT p.numproto, p.numboletim FROM qe701041 p WHERE p.numinca = :inca AND ")
            + db::Dialect::of(m_db).inSubquery(
                QStringLiteral("p.numproto"),
                QStringLiteral("SELECT DISTINCT numproto FROM qe701041 WHERE numinca = :inca AND numdistrito = :dis"
                               " AND numproto IS NOT NULL AND codlab IS NOT NULL AND TRIM(codlab) <> ''"))
            + QStringLiteral(" AND p.codlab IS NOT NULL AND TRIM(p.codlab) <> ''");
    }
    // The protocol sits at position 9, after the nine cells that celulasAmostra copies. planilha
    // relies on the order by protocol: it writes a group as soon as the protocol changes.
    return QStringLiteral(
        "SELECT b.codlab, a.codamostra, a.resultamostra, a.dtresultamostra, a.dtdiglaudo, a.confamostra, c.nmauxsan,"
        " a.resultrifi, a.resultelisa, bp.numproto"
        " FROM (") + boletinsDosProtocolos + QStringLiteral(") bp"
        " JOIN qe701042 a ON a.numinca = :inca AND a.numdistrito = :dis AND a.numboletim = bp.numboletim"
        " JOIN qe701041 b ON b.numinca = a.numinca AND b.numdistrito = a.numdistrito AND b.numboletim = a.numboletim"
        " LEFT JOIN qe701006 c ON c.nridedis = 0 AND c.cdauxsan = a.respconfamostra"
        " ORDER BY bp.numproto, a.numboletim, a.codamostra");
}

void Liberacao::planilha(const QList<ProtocoloLiberacao> &protocolos, int distrito, files::Workbook &book,
                         const QDateTime &agora) const
{
    // Written before the search is examined, so a workbook for an empty search still gets its date
    // and time.
    book.cell(2, 7, agora);
    // Each protocol of the search lists the samples of the chosen district
    // whose bulletin number is one of the protocol's coded bulletins in the
    // survey (of any district), by bulletin and code; a protocol listed twice
    // (two laboratory codes) lists them twice. One statement reads them all,
    // protocol by protocol, and the rows are written as they come.
    QHash<qlonglong, int> vezes; // how many rows of the search name each protocol
    QList<qlonglong> ordem;      // the protocols in the search's order
    bool emOrdem = true;         // the search ordered by protocol, as it comes
    for (const auto &p : protocolos) {
        if (p.numproto.isNull())
            continue; // no bulletin carries a null protocol
        const qlonglong n = p.numproto.toLongLong();
        // Protocols 5, 5, 8 give counts 2 and 1 and stay in order. With 8, 5 the second is smaller
        // than the last, and with 5, 8, 5 the repeat is not next to its first; both clear emOrdem.
        if (!vezes.contains(n)) {
            emOrdem = emOrdem && (ordem.isEmpty() || ordem.last() < n);
            ordem.append(n);
        } else {
            emOrdem = emOrdem && ordem.last() == n;
        }
        ++vezes[n];
    }
    if (ordem.isEmpty())
        return;

    QVariantMap v;
    db::Query q(m_db);
    // Has to be set before the statement is prepared and run. It also means that rows can only be
    // read forward, so repeats are written from memory.
    q.raw().setForwardOnly(true); // read once, in order: no driver keeps the rows
    q.prepare(sqlPlanilha(ordem, distrito, v));
    q.bind(v).exec();

    int row = 3;
    // The rows of one protocol, written as many times as the search names it.
    QList<QVariantList> grupo;
    qlonglong atual = 0;
    // A protocol named twice with rows A and B is written as A, B, A, B, not A, A, B, B. The row
    // counter is shared with the code below, so the rows go out in rising order.
    const auto escreverGrupo = [&] {
        for (int n = vezes.value(atual); n > 0; --n)
            for (const QVariantList &celulas : std::as_const(grupo))
                book.row(row++, 1, celulas);
        grupo.clear();
    };
    if (emOrdem) {
        while (q.next()) {
            const qlonglong p = q.value(9).toLongLong();
            // A change of protocol means that the group is complete. It must be written before
            // atual moves on, since atual tells how many times to write it.
            if (p != atual && !grupo.isEmpty())
                escreverGrupo();
            atual = p;
            if (vezes.contains(p))
                grupo.append(celulasAmostra(q));
        }
        // The last protocol has no change after it, so its group is written here.
        if (!grupo.isEmpty())
            escreverGrupo();
        return;
    }
    // Any other order: every protocol's rows are kept, then written in the
    // search's order.
    QHash<qlonglong, QList<QVariantList>> porProtocolo;
    while (q.next()) {
        const qlonglong p = q.value(9).toLongLong();
        if (vezes.contains(p))
            porProtocolo[p].append(celulasAmostra(q));
    }
    // Walks the search list itself and not the distinct numbers, so a protocol named twice is
    // written again at its second place. One without samples gives an empty list and adds no row.
    for (const auto &p : protocolos) {
        if (p.numproto.isNull())
            continue;
        for (const QVariantList &celulas : porProtocolo.value(p.numproto.toLongLong()))
            book.row(row++, 1, celulas);
    }
}

} // namespace murva::laboratory
