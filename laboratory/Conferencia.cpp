/*
 * Builds the laboratory's printed conference report in two stages. carregar runs the queries and
 * fills a DadosConferencia with the sample rows, the batch lists and the totals, merging exams,
 * quality marks and display texts into each row. relatorio then lays the report's bands over that
 * structure, and its detail fields find their values by the keys carregar put in the rows. Exams
 * and quality marks are read once for the whole selection and matched to samples in memory through
 * a shared text key, so the number of statements does not grow with the number of samples.
 */
#include "laboratory/Conferencia.h"

#include "laboratory/LabRules.h"
#include "platform/system/Formats.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QSet>

namespace murva::laboratory {

using report::BandKind;

// The match is exact and case-sensitive once the ends are trimmed. Any other name goes through at
// full length.
QString Conferencia::abreviarMaterial(const QString &nome)
{
    const QString n = nome.trimmed();
    if (n == QLatin1String("SANGUE TOTAL SEM ANTICOAGULANTE"))
        return QStringLiteral("S.T.sem-ant.");
    if (n == QLatin1String("SANGUE TOTAL COM ANTICOAGULANTE"))
        return QStringLiteral("S.T.com-ant.");
    if (n == QLatin1String("PAPEL FILTRO ANTIGO"))
        return QStringLiteral("Papel F. antigo");
    return n;
}

QString Conferencia::obs(const QVariant &devolvida)
{
    const QString v = db::trimmed(devolvida);
    if (v == QLatin1String("0"))
        return QStringLiteral("Aceita");
    if (v == QLatin1String("1"))
        return QStringLiteral("Devolvida");
    // Any other text leaves the Obs column blank, so a sample without either mark is not printed
    // as accepted.
    return {};
}

namespace {
// A batch joins its list unless the list's text already holds it.
void juntarLote(QStringList &lista, const QString &lote)
{
    // The test runs on the joined text, not on whole entries: with "AB12" listed, "B1" is not
    // added, while "B1" followed by "AB12" keeps both. The newline keeps a match from spanning two
    // neighbouring entries.
    if (!lote.isEmpty() && !lista.join(QLatin1Char('\n')).contains(lote))
        lista.append(lote);
}
} // namespace

DadosConferencia Conferencia::carregar(const QSqlDatabase &db, int numinca, const QString &protocolo,
                                       const QString &codlab)
{
    DadosConferencia d;
    d.numinca = numinca;
    const QString proto = protocolo.trimmed();
    // cond and v are shared by the sample query and by the exam and quality queries below, so all
    // three select the same samples. A placeholder renamed here has to keep its binding in v.
    QString cond;
    QVariantMap v{{QStringLiteral("inca"), numinca}};
    if (!proto.isEmpty()) {
        bool ok = false;
        const int n = sys::parseInt(proto, &ok);
        // Returns before any query runs, with only numinca filled in; the laboratory code is not
        // tried instead.
        if (!ok)
            return d;
        cond = QStringLiteral(" AND b.numproto = :p");
        v.insert(QStringLiteral("p"), n);
    } else {
        d.codlabDigitado = codlab.trimmed();
        cond = QStringLiteral(" AND b.codlab = :c");
        // Even an empty code is bound as a filter, so leaving both inputs blank does not drop the
        // condition.
        v.insert(QStringLiteral("c"), d.codlabDigitado);
    }
    // The filter on b in the WHERE clause drops samples that have no qe701041 row, despite the
    // LEFT JOIN. The order by numboletim is what lets relatorio group the rows by bulletin.
    db::Query q(db, QStringLiteral(
        "SELECT a.numdistrito, a.numboletim, a.codamostra, b.numproto, b.codlab, a.nomecao, a.LabAmostraDevolvida,"
        " a.resultamostra, a.dtresultamostra, a.confamostra, a.dtconfamostra, c.cdauxsan, a.numinca"
        " FROM qe701042 a LEFT JOIN qe701041 b ON b.numinca = a.numinca AND b.numdistrito = a.numdistrito"
        " AND b.numboletim = a.numboletim LEFT JOIN qe701006 c ON c.nridedis = 0 AND c.cdauxsan = a.respconfamostra"
        " WHERE a.numinca = :inca") + cond + QStringLiteral(" ORDER BY a.numboletim, a.codamostra"));
    q.bind(v).exec();
    const QList<QVariantMap> rows = q.rows();
    // No rows means empty lists and zero totals. The first() and last() calls further down rely on
    // this return.
    if (rows.isEmpty())
        return d;
    d.numdistrito = rows.first().value(QStringLiteral("numdistrito")).toInt();

    // Every sample's exams and quality marks in one statement each, over the
    // same samples; a sample finds its own by the district its code names.
    const auto chaveDe = [](int distrito, qlonglong boletim, const QString &codigo) {
        // The bars keep the parts apart: district 1 with bulletin 23 gives "1|23|", district 12
        // with bulletin 3 gives "12|3|". The code is substituted last, so a percent sign inside it
        // is not taken for a placeholder.
        return QStringLiteral("%1|%2|%3").arg(distrito).arg(boletim).arg(codigo);
    };
    // DISTINCT matters here: a sample listed twice would double its exams in the join, and the
    // copy of the first exam would fill the columns of the second. The text ends at the alias s,
    // and each query adds its own ON clause.
    const QString amostras = QStringLiteral(
        " JOIN (SELECT DISTINCT a.numboletim, a.codamostra FROM qe701042 a LEFT JOIN qe701041 b"
        " ON b.numinca = a.numinca AND b.numdistrito = a.numdistrito AND b.numboletim = a.numboletim"
        " WHERE a.numinca = :inca") + cond + QStringLiteral(") s");
    QHash<QString, QList<QStringList>> exames;
    {
        db::Query e(db, QStringLiteral(
            "SELECT x.Numdistrito, x.Numboletim, x.Codamostra, t.nome AS material, m.nome AS metodo, r.nome AS resultado,"
            " l.Numero_lote AS lote FROM exame x") + amostras + QStringLiteral(
            " ON x.Numboletim = s.numboletim AND x.Codamostra = s.codamostra"
            " LEFT JOIN lote_exame l ON l.Id_lote_exame = x.Id_lote_exame"
            " LEFT JOIN tipo_metodo_exame m ON m.id_tipo_metodo_exame = x.Id_tipo_metodo_exame"
            " LEFT JOIN Tipo_Resultado r ON r.Id_Tipo_resultado = x.Id_Tipo_resultado"
            " LEFT JOIN tipo_amostra t ON t.id_tipo_amostra = x.Id_tipo_amostra"
            " WHERE x.Numinca = :inca ORDER BY x.Id_exame"));
        e.bind(v).exec();
        // The four texts are stored as material, method, result and batch, which the row loop
        // reads back as x.at(0) to x.at(3). Reading in Id_exame order makes the lowest id the
        // sample's first exam.
        while (e.next())
            exames[chaveDe(e.value(0).toInt(), e.value(1).toLongLong(), db::trimmed(e.value(2)))].append(
                {db::trimmed(e.value(3)), db::trimmed(e.value(4)), db::trimmed(e.value(5)), db::trimmed(e.value(6))});
    }
    QHash<QString, QStringList> qualidades;
    {
        db::Query qa(db, QStringLiteral(
            "SELECT DISTINCT e.Numdistrito, e.Numboletim, e.Codamostra, t.Nome FROM Exame_Tipo_qualidade_amostra e")
            + amostras + QStringLiteral(
            " ON e.Numboletim = s.numboletim AND e.Codamostra = s.codamostra"
            " JOIN Tipo_qualidade_amostra t ON t.Id_tipo_qualidade_amostra = e.Id_tipo_qualidade_amostra"
            " WHERE e.Numinca = :inca ORDER BY t.Nome"));
        qa.bind(v).exec();
        while (qa.next()) {
            QStringList &nomes = qualidades[chaveDe(qa.value(0).toInt(), qa.value(1).toLongLong(), db::trimmed(qa.value(2)))];
            const QString nome = db::trimmed(qa.value(3));
            // DISTINCT over the key and the name: a name met again under
            // another spelling of the key is still one mark.
            if (!nomes.contains(nome))
                nomes << nome;
        }
    }
    QList<QVariantMap> linhas;
    // r is a copy on purpose: the added keys go into linhas, while rows stays as the query
    // returned it.
    for (QVariantMap r : rows) {
        const QString cod = db::trimmed(r.value(QStringLiteral("codamostra")));
        // The district comes from the sample code, not from the row's numdistrito, and a negative
        // answer is looked up as district 0. A sample without a match gets an empty list and blank
        // columns.
        const QString chave =
            chaveDe(std::max(0, LabRules::sampleDistrict(cod)), r.value(QStringLiteral("numboletim")).toLongLong(), cod);
        int n = 0;
        for (const QStringList &x : exames.value(chave)) {
            // The form has room for two exams, so later ones are left out along with their
            // batches.
            if (n == 2)
                break;
            // n goes up before use: the first exam writes mat1, met1 and res1 and adds its batch
            // to lotes1, the second writes mat2, met2 and res2 and adds to lotes2.
            const QString s = QString::number(++n);
            r.insert(QStringLiteral("mat") + s, abreviarMaterial(x.at(0)));
            r.insert(QStringLiteral("met") + s, x.at(1));
            r.insert(QStringLiteral("res") + s, x.at(2));
            juntarLote(n == 1 ? d.lotes1 : d.lotes2, x.at(3));
        }
        QStringList qual;
        // The marks arrive sorted by name and are cut to three letters, so "Hemolisada" and
        // "Lipemica" would print as "Hem-Lip".
        for (const QString &nome : qualidades.value(chave))
            qual << nome.left(3);
        r.insert(QStringLiteral("qualidade"), qual.join(QLatin1Char('-')));
        r.insert(QStringLiteral("amostranome"), cod + QStringLiteral(" - ") + db::trimmed(r.value(QStringLiteral("nomecao"))));
        r.insert(QStringLiteral("obs"), obs(r.value(QStringLiteral("labamostradevolvida"))));
        const QDateTime conf = r.value(QStringLiteral("dtconfamostra")).toDateTime();
        // The formatted date gets a key of its own, dtconf, and stays empty when the sample has no
        // valid confirmation date.
        r.insert(QStringLiteral("dtconf"), conf.isValid() ? conf.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        linhas.append(r);
    }
    d.linhas = report::Rows(linhas);

    const QString ultimoCodlab = db::trimmed(rows.last().value(QStringLiteral("codlab")));
    // DISTINCT keeps a bulletin or sample repeated by the join from being counted twice.
    db::Query t(db, QStringLiteral(
        "SELECT COUNT(DISTINCT a.numboletim), COUNT(DISTINCT a.codamostra) FROM qe701042 a LEFT JOIN qe701041 b"
        " ON b.numinca = a.numinca AND b.numdistrito = a.numdistrito AND b.numboletim = a.numboletim"
        " WHERE a.numinca = :inca AND a.numdistrito = :dis AND b.codlab = :c"));
    t.bind(QStringLiteral("inca"), numinca).bind(QStringLiteral("dis"), d.numdistrito);
    t.bind(QStringLiteral("c"), ultimoCodlab).exec();
    if (t.next()) {
        d.totalBoletins = t.value(0).toInt();
        d.totalAmostras = t.value(1).toInt();
    }
    return d;
}

std::unique_ptr<report::Report> Conferencia::relatorio(const QSqlDatabase &db, const DadosConferencia &d)
{
    auto rep = std::make_unique<report::Report>(QStringLiteral("TfrmRelConferencia"));
    rep->setTitle(QStringLiteral("Relatório de conferência"));
    rep->setOrientation(QPageLayout::Landscape);
    rep->setNow(db::serverNow(db));
    const auto lista = [](const QStringList &l) { return l.isEmpty() ? QStringLiteral(" não informado.") : l.join(QLatin1Char('\n')); };
    // The longer batch list sets the header's height, with at least one line. With three and one
    // batches linhasLote is 3: the band is 38 high, the protocol label 14, and the column titles
    // start at 32 and end at 37, just inside the band.
    const double linhasLote = std::max<qsizetype>(1, std::max(d.lotes1.size(), d.lotes2.size()));

    report::Band &head = rep->band(BandKind::PageHeader, 26 + 4 * linhasLote);
    head.system(report::SystemKind::DateTime, {0, 0, 50, 5});
    head.label({240, 0, 30, 5}, QStringLiteral("Rel.:0000"));
    head.label({0, 6, 90, 6}, QStringLiteral("MURVA - Sistema Murva")).bold();
    head.label({90, 6, 120, 6}, QStringLiteral(" - Relatório de conferência  ")).bold();
    const QString lotes1 = lista(d.lotes1), lotes2 = lista(d.lotes2);
    head.label({0, 13, 270, 4 * linhasLote + 2}, {}, QStringLiteral("qrlProtocolo")).wrap(false);
    // The callback runs at print time, after this function has returned, so it captures the batch
    // texts by value. It finds its label by the name qrlProtocolo.
    head.beforePrint = [lotes1, lotes2](report::BandContext &c) {
        c.setText(QStringLiteral("qrlProtocolo"),
                  QStringLiteral("Protocolo:") + db::trimmed(c.value(QStringLiteral("numproto")))
                      + QStringLiteral(" Cód. laboratório: ") + db::trimmed(c.value(QStringLiteral("codlab")))
                      + QStringLiteral("  Lote 1º médoto: ") + lotes1 + QStringLiteral(" Lote 2º método: ") + lotes2);
    };
    // These left edges are repeated in fields below; a column moved in one list has to move in the
    // other, or titles and values no longer line up.
    const QList<QPair<double, QString>> cols{
        {0, QStringLiteral(" Amostra  -  Nome ")}, {55, QStringLiteral(" 1ºMat.bio. ")}, {80, QStringLiteral(" 1ºMétodo ")},
        {102, QStringLiteral(" 1ºResult ")},       {118, QStringLiteral(" 2ºMat.bio. ")}, {143, QStringLiteral(" 2ºMétodo ")},
        {165, QStringLiteral(" 2ºResult ")},       {181, QStringLiteral("Res.final ")},   {197, QStringLiteral("Obs")},
        {215, QStringLiteral("Dt.conf. ")},        {235, QStringLiteral("Usuário")},     {250, QStringLiteral("Qualidade")}};
    const double y = 20 + 4 * linhasLote;
    for (const auto &c : cols)
        head.label({c.first, y, 24, 5}, c.second).bold().size(7);

    // The group header is only a thin rule separating one bulletin's samples from the next.
    report::Group &g = rep->group(QStringLiteral("grpBoletim"), QStringLiteral("numboletim"));
    g.header.setHeight(1.5);
    g.header.line({0, 0.5, 277, 0.3});

    report::Band &det = rep->band(BandKind::Detail, 5);
    const QList<QPair<double, QString>> fields{
        {0, QStringLiteral("amostranome")}, {55, QStringLiteral("mat1")}, {80, QStringLiteral("met1")},
        {102, QStringLiteral("res1")},      {118, QStringLiteral("mat2")}, {143, QStringLiteral("met2")},
        {165, QStringLiteral("res2")},      {181, QStringLiteral("resultamostra")}, {197, QStringLiteral("obs")},
        {215, QStringLiteral("dtconf")},    {235, QStringLiteral("cdauxsan")}, {250, QStringLiteral("qualidade")}};
    for (int i = 0; i < fields.size(); ++i) {
        // Each field reaches to the start of the next one, and the last to 277: res1 runs from 102
        // to 118 and is 16 wide, qualidade from 250 and is 27 wide.
        const double w = (i + 1 < fields.size() ? fields[i + 1].first : 277) - fields[i].first;
        det.field({fields[i].first, 0, w, 5}, fields[i].second).size(7);
    }
    // The totals are those counted in carregar; the report does not add them up from its rows.
    report::Band &sum = rep->band(BandKind::Summary, 7);
    sum.label({0, 1, 200, 5}, QStringLiteral("Total boletim:") + QString::number(d.totalBoletins) + QStringLiteral(" Total amostra:")
                                  + QString::number(d.totalAmostras) + QStringLiteral("  ")).bold();
    rep->band(BandKind::PageFooter, 6).system(report::SystemKind::PageNumber, {250, 0, 27, 5});
    rep->setRows(d.linhas);
    return rep;
}

} // namespace murva::laboratory
