/*
 * Builds three reports on dogs' samples: chains of follow-up samples, returned samples, and
 * animals with a euthanasia date. Each abrir function takes the shell's connection, the current
 * survey and the request's choices, has a relatorio function lay out the bands, and shows the
 * result. The layout code reads no rows itself: the functions given to setData and subDetail fetch
 * them when the report asks. Those functions outlive the builder that made them, so they hold
 * copies, and the counters they share with the summary band are kept by shared_ptr. setData resets
 * these counters before any row is counted.
 */
#include "statistics/ChooserReports.h"

#include "platform/db/Query.h"
#include "shell/Context.h"
#include "shell/FixedCodes.h"
#include "shell/ShellHooks.h"
#include "statistics/Units.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace murva::statistics {

using namespace murva::report;

namespace {

// A null becomes an empty text. Trimming also keeps padding spaces from counting as a difference
// when the chain compares names and addresses.
QString texto(const QVariant &v) { return v.isNull() ? QString() : formatValue(v).trimmed(); }

// The heading of the chooser's reports: the survey and period lines.
Band &cabecalhoComPeriodo(Report &rep, const QSqlDatabase &db, const QString &codigo, const QString &titulo,
                          const Inquerito &inq, const SelecaoRelatorio &sel, bool comInquerito)
{
    // The survey line stands at 19 and pushes the period line to 25, which then ends at 30, inside
    // a band of 32. Without the survey line the period stands at 19 and ends at 24, inside 26. A
    // change to one of these numbers needs the others checked.
    const double largura = rep.contentWidth();
    Band &head = reportHeading(rep, db, codigo, titulo, comInquerito ? 32 : 26);
    double y = 19;
    if (comInquerito) {
        head.label({0, y, largura, 5}, inq.descricao, QStringLiteral("qrlInquerito")).center();
        y += 6;
    }
    head.label({0, y, largura, 5}, sel.inicio + QStringLiteral(" a ") + sel.fim,
               QStringLiteral("qrlPeriodo"))
        .center();
    return head;
}

} // namespace

QString SelecaoRelatorio::codigoDistrito() const
{
    const QString t = distrito.trimmed();
    if (t.isEmpty() || t == QLatin1String("Todos"))
        return {};
    return t.left(4).trimmed();
}

SelecaoRelatorio SelecaoRelatorio::of(const shell::ScreenRequest &request)
{
    SelecaoRelatorio s;
    s.distrito = request.values.value(QStringLiteral("distrito")).toString();
    if (s.distrito.isEmpty())
        s.distrito = gDistritoRel.isEmpty() ? QStringLiteral("Todos") : gDistritoRel;
    s.inicio = gDataInicialRel;
    s.fim = gDataFinalRel;
    return s;
}

// Just the listed codes are given a caption by the shell; any other code is printed as it stands.
QString legendaCategoria(const QString &categoria)
{
    static const QStringList legendadas = {QStringLiteral("RE"), QStringLiteral("DE"), QStringLiteral("CE"),
                                           QStringLiteral("MO"), QStringLiteral("CP"), QStringLiteral("AD"),
                                           QStringLiteral("AM"), QStringLiteral("RH"), QStringLiteral("IN"),
                                           QStringLiteral("CA"), QStringLiteral("RC"), QStringLiteral("OC")};
    return legendadas.contains(categoria) ? shell::categoryCaption(categoria) : categoria;
}

// ------------------------------------------------------------ RIC1

Rows linhasPendenciaCanina(const QSqlDatabase &db, const Inquerito &inq, const SelecaoRelatorio &sel)
{
    const QVariantMap inca{{QStringLiteral("inca"), inq.numero}};
    // The codes that some sample of the survey names as the one it follows. Both queries below use
    // it: the first to find the members of chains, the second to find their heads.
    const QString citados = QStringLiteral("select codamostduvmon from qe701042 where numinca = :inca"
                                           " and codamostduvmon is not null and codamostduvmon <> ''");

    // Every sample of the survey that takes part in a chain, with its
    // details, and the follow-ups of each code.
    QHash<QString, QList<Row>> amostras;
    // Maps a sample to those that name it in codamostduvmon: if A2 names A1, seguintes["A1"] holds
    // "A2". The links are stored from the later sample back to the earlier one, and this map turns
    // them round so that a chain can be walked forward.
    QHash<QString, QStringList> seguintes;
    {
        // A sample is read when it follows another or is followed by one; a sample with neither
        // link is in no chain and is left out. There is no condition on the district, so a chain
        // can go on into another unit.
        db::Query q(db, QStringLiteral("select c.codamostra, c.codamostduvmon, c.nomecao, c.nompropri, c.tipolograd,"
                                       " c.desclograd, c.numendprop, c.aptocomprop, c.resultamostra, c.dtdigsequencia,"
                                       " b.dtcoleta"
                                       " from qe701042 c"
                                       " join qe701041 b on b.numinca = c.numinca and b.numdistrito = c.numdistrito"
                                       " and b.numboletim = c.numboletim"
                                       " where c.numinca = :inca and ((c.codamostduvmon is not null and"
                                       " c.codamostduvmon <> '') or c.codamostra in (")
                            + citados + QStringLiteral("))"));
        q.bind(inca).exec();
        const Rows rows = Rows::fromQuery(q.raw());
        for (int i = 0; i < rows.size(); ++i) {
            const Row &r = rows.at(i);
            const QString codigo = db::trimmed(Rows::value(r, QStringLiteral("codamostra")));
            const QString anterior = db::trimmed(Rows::value(r, QStringLiteral("codamostduvmon")));
            // A code may come with more than one row, so the rows are kept in a list and each of
            // them becomes a line of the chain. The link to such a code is still stored once.
            amostras[codigo].append(r);
            if (!anterior.isEmpty() && !seguintes.value(anterior).contains(codigo))
                seguintes[anterior].append(codigo);
        }
    }

    // The chain of a dog: its sample and every sample that follows one of
    // the chain, in typing order, each line with its mark.
    const auto cadeia = [&](const QString &cabeca) {
        // Walks the links breadth first from the head. If A1 is followed by A2 and A3, and A2 by
        // A4, the queue takes A1, A2, A3, A4. A code enters the queue just when it is new to
        // `membros`, so the walk ends even when the links form a circle.
        QSet<QString> membros{cabeca};
        QStringList fila{cabeca};
        while (!fila.isEmpty()) {
            const QString c = fila.takeFirst();
            for (const QString &s : seguintes.value(c))
                if (!membros.contains(s)) {
                    membros.insert(s);
                    fila.append(s);
                }
        }
        QList<Row> linhas;
        for (const QString &c : membros)
            linhas += amostras.value(c);
        // A QSet has no order to rely on, so the lines get theirs here: by typing time, then by
        // sample code where the times are equal. The numbering and the change marks below depend
        // on this order.
        std::stable_sort(linhas.begin(), linhas.end(), [](const Row &a, const Row &b) {
            const QDateTime da = toDateTime(Rows::value(a, QStringLiteral("dtdigsequencia")));
            const QDateTime db_ = toDateTime(Rows::value(b, QStringLiteral("dtdigsequencia")));
            if (da != db_)
                return da < db_;
            return Rows::value(a, QStringLiteral("codamostra")).toString() < Rows::value(b, QStringLiteral("codamostra")).toString();
        });
        QVariantList out;
        QString nomeAnterior, enderecoAnterior;
        int contador = 0;
        for (const Row &r : linhas) {
            ++contador;
            const QString nome = texto(Rows::value(r, QStringLiteral("nomecao")));
            const QString endereco = texto(Rows::value(r, QStringLiteral("desclograd")))
                + texto(Rows::value(r, QStringLiteral("numendprop")));
            // The mark "==>" shows that the dog's name or its street and number differ from those
            // of the line just before, not from the head. The first line has nothing to differ
            // from and gets no mark. With the names Rex, Rex, Max at one address, just the third
            // is marked and starts "==>3º Amostra - ". Street type and the aptocomprop text are
            // printed but not compared.
            const bool mudou = contador > 1 && (nome != nomeAnterior || endereco != enderecoAnterior);
            nomeAnterior = nome;
            enderecoAnterior = endereco;
            const QString linha = (mudou ? QStringLiteral("==>") : QString()) + QString::number(contador)
                + QStringLiteral("º Amostra - ") + texto(Rows::value(r, QStringLiteral("codamostra"))) + QLatin1Char(' ')
                + nome + QStringLiteral(" (") + texto(Rows::value(r, QStringLiteral("resultamostra")))
                + QStringLiteral(") Prop.: ") + texto(Rows::value(r, QStringLiteral("nompropri"))) + QStringLiteral(", ")
                + texto(Rows::value(r, QStringLiteral("tipolograd"))) + QLatin1Char(' ')
                + texto(Rows::value(r, QStringLiteral("desclograd"))) + QStringLiteral(", Nº")
                + texto(Rows::value(r, QStringLiteral("numendprop"))) + QLatin1Char(' ')
                + texto(Rows::value(r, QStringLiteral("aptocomprop"))) + QLatin1Char(' ')
                + formatValue(toDateTime(Rows::value(r, QStringLiteral("dtcoleta"))).date());
            out.append(QVariantMap{{QStringLiteral("linha"), linha}, {QStringLiteral("codamostra"), Rows::value(r, QStringLiteral("codamostra"))}});
        }
        return out;
    };

    const Rows unidades = unitRows(db, sel.codigoDistrito());
    Rows out;
    for (int u = 0; u < unidades.size(); ++u) {
        const int codigo = toInt(unidades.value(u, QStringLiteral("codLMV")));
        // Unit 0 leaves out other categories than the rest: "DE" is dropped for unit 0 but kept
        // for unit 1000, while "AD" is kept for unit 0 and dropped for 1000. "RE" is dropped for
        // both.
        const QStringList excluidas = codigo == 0
            ? QStringList{QStringLiteral("RE"), QStringLiteral("DE"), QStringLiteral("CE"), QStringLiteral("MO"),
                          QStringLiteral("CP"), QStringLiteral("AM"), QStringLiteral("RH"), QStringLiteral("IN")}
            : QStringList{QStringLiteral("RE"), QStringLiteral("AD"), QStringLiteral("RC")};
        QStringList categorias;
        {
            // The categories are taken from the unit's bulletins of all surveys, since numinca is
            // not asked for. A category can therefore appear without a chain in the current
            // survey.
            db::Query q(db, QStringLiteral("select distinct catboletim from qe701041 where numdistrito = :dist"
                                           " and catboletim is not null order by catboletim"));
            q.bind(QStringLiteral("dist"), codigo).exec();
            while (q.next()) {
                const QString c = db::trimmed(q.value(0));
                // DISTINCT compares the stored values, so two that differ just in spaces around
                // them would both arrive here; after trimming, the second is dropped.
                if (!c.isEmpty() && !excluidas.contains(c) && !categorias.contains(c))
                    categorias << c;
            }
        }
        // The unit's chain heads, by category.
        QHash<QString, QList<QPair<QString, QString>>> caes;
        {
            // A head follows no sample itself but is named by another. Heads in an excluded
            // category are read too, but the loop over `categorias` never asks for them.
            db::Query q(db, QStringLiteral("select distinct b.catboletim, c.codamostra, c.nomecao from qe701042 c"
                                           " join qe701041 b on b.numinca = c.numinca and b.numdistrito = c.numdistrito"
                                           " and b.numboletim = c.numboletim"
                                           " where c.numinca = :inca and c.numdistrito = :dist"
                                           " and (c.codamostduvmon is null or c.codamostduvmon = '') and c.codamostra in (")
                                + citados + QStringLiteral(") order by c.codamostra"));
            q.bind(inca).bind(QStringLiteral("dist"), codigo).exec();
            while (q.next())
                caes[db::trimmed(q.value(0))].append({db::trimmed(q.value(1)), db::trimmed(q.value(2))});
        }
        Row base;
        base.insert(QStringLiteral("codlmv"), unidades.value(u, QStringLiteral("codLMV")));
        base.insert(QStringLiteral("descricao"), unidades.value(u, QStringLiteral("Descricao")));
        // A unit without categories still gets one row, with its code and description alone, so
        // that its page and heading are printed.
        if (categorias.isEmpty()) {
            out.append(base);
            continue;
        }
        for (const QString &cat : categorias) {
            Row r = base;
            r.insert(QStringLiteral("catboletim"), cat);
            r.insert(QStringLiteral("categoria"), legendaCategoria(cat));
            const auto lista = caes.value(cat);
            // A category without heads gets a row with no codamostra: its heading is printed, and
            // the detail band skips the row.
            if (lista.isEmpty()) {
                out.append(r);
                continue;
            }
            for (const auto &cao : lista) {
                Row d = r;
                d.insert(QStringLiteral("codamostra"), cao.first);
                d.insert(QStringLiteral("nomecao"), cao.second);
                // The whole chain travels inside the dog's row, so the sub-detail of the report
                // needs no query of its own.
                d.insert(QStringLiteral("cadeia"), cadeia(cao.first));
                out.append(d);
            }
        }
    }
    return out;
}

// Lays out RIC1 as unit, category, dog and the lines of its chain. The rows come from
// linhasPendenciaCanina, which already puts them in the order the groups need. The chosen dates
// appear in the heading alone; the rows depend on the survey and the district.
std::unique_ptr<Report> relatorioPendenciaCanina(const QSqlDatabase &db, const Inquerito &inq, const SelecaoRelatorio &sel)
{
    auto rep = std::make_unique<Report>(QStringLiteral("RIC001"));
    rep->setTitle(QStringLiteral("RIC1 "));
    cabecalhoComPeriodo(*rep, QSqlDatabase(), QStringLiteral("RIC001 "),
                        QStringLiteral("Relação de animais recolhidos e à serem recolhidos."), inq, sel, true);
    const double largura = rep->contentWidth();

    Group &unidade = rep->group(QStringLiteral("grpUnidade"), QStringLiteral("codlmv"));
    // Each unit starts on a new page.
    unidade.newPage = true;
    unidade.header.setHeight(9);
    unidade.header.field({0, 1, largura, 6}, QStringLiteral("descricao"), {}, QStringLiteral("qrdDescricao")).bold().size(11);
    // The unit is part of the key because two units in a row may meet on the same category:
    // "1000|CE" followed by "2000|CE" must start a new group, which "CE" alone would not do.
    Group &categoria = rep->group(QStringLiteral("grpCategoria"), [](const Row &r) {
        return Rows::value(r, QStringLiteral("codlmv")).toString() + QLatin1Char('|')
            + Rows::value(r, QStringLiteral("catboletim")).toString();
    });
    categoria.header.setHeight(7);
    categoria.header.field({4, 1, 120, 5}, QStringLiteral("categoria"), {}, QStringLiteral("qrdCategoria")).bold();
    categoria.header.beforePrint = [](BandContext &c) {
        // The single row of a unit without categories has no caption to show, so the group heading
        // is left out.
        if (c.value(QStringLiteral("catboletim")).toString().isEmpty())
            c.skip();
    };
    Band &det = rep->band(BandKind::Detail, 6);
    det.label({8, 1, 150, 5}, {}, QStringLiteral("qrlCao")).bold();
    det.beforePrint = [](BandContext &c) {
        const QString codigo = c.value(QStringLiteral("codamostra")).toString().trimmed();
        // Rows without a sample code stand for an empty unit or category and name no dog.
        if (codigo.isEmpty()) {
            c.skip();
            return;
        }
        c.setText(QStringLiteral("qrlCao"), QStringLiteral("-------------  ") + c.value(QStringLiteral("nomecao")).toString()
                                                + QStringLiteral("  ----------------"));
    };
    // Unpacks the list that linhasPendenciaCanina stored in the row. A row without "cadeia" gives
    // an empty list and so no lines.
    SubDetail &sub = rep->subDetail(QStringLiteral("Cadeia"), 5, [](const Row &cao) {
        Rows rows;
        for (const QVariant &v : Rows::value(cao, QStringLiteral("cadeia")).toList())
            rows.append(v.toMap());
        return rows;
    });
    sub.band.field({12, 0, largura - 12, 5}, QStringLiteral("linha"), {}, QStringLiteral("qrlLinha")).size(8).wrap();
    rep->band(BandKind::PageFooter, 7).system(SystemKind::PageNumber, {largura - 40, 1, 40, 5}, QStringLiteral("Pag.:")).right();
    rep->setData([db, inq, sel] { return linhasPendenciaCanina(db, inq, sel); });
    return rep;
}

// ------------------------------------------------------------ returned samples

std::unique_ptr<Report> relatorioAmostrasDevolvidas(const QSqlDatabase &db, const Inquerito &inq,
                                                    const SelecaoRelatorio &sel)
{
    auto rep = std::make_unique<Report>(QStringLiteral("Rel:0100"));
    rep->setTitle(QStringLiteral("Amostras Devolvidas"));
    rep->setPageSize(QPageSize::Letter);
    rep->setOrientation(QPageLayout::Landscape);
    const double largura = rep->contentWidth();
    Band &head = reportHeading(*rep, QSqlDatabase(), QStringLiteral("Rel:0100"), QStringLiteral("Amostras Devolvidas"), 26);
    head.label({0, 19, largura, 5}, QStringLiteral("Período") + sel.inicio + QStringLiteral(" a ") + sel.fim,
               QStringLiteral("qrlPeriodo"))
        .center();

    // A unit a page, its returned samples below.
    Band &det = rep->band(BandKind::Detail, 8);
    det.newPagePerRow = true;
    det.field({0, 1, largura, 6}, QStringLiteral("Descricao"), {}, QStringLiteral("qrdDescricao")).bold().size(11);
    const int numinca = inq.numero;
    // Runs once for each unit row, with that row's codLMV as the district. The query is limited by
    // survey and district, not by the chosen dates.
    SubDetail &sub = rep->subDetail(QStringLiteral("Amostras"), 5, [db, numinca](const Row &unidade) {
        db::Query q(db, QStringLiteral("select numboletim, codamostra, nomecao, resultamostra, nompropri, tipolograd,"
                                       " desclograd, numendprop from qe701042"
                                       " where numinca = :inca and LabAmostraDevolvida = '1' and numDistrito = :dist"
                                       " order by numdistrito, numboletim, codamostra"));
        q.bind(QStringLiteral("inca"), numinca).bind(QStringLiteral("dist"), toInt(Rows::value(unidade, QStringLiteral("codLMV"))));
        q.exec();
        return Rows::fromQuery(q.raw());
    });
    // Each x is the sum of the widths before it: 20, then 20 + 22 = 42, then 42 + 45 = 87, and so
    // on to 163. Widening a column means moving those to its right. A null `coluna` gives a
    // heading without a field; the address is put together from several columns further down.
    const struct {
        double x, w;
        const char *titulo, *coluna;
    } cols[] = {{0, 20, "Boletim:", "numboletim"}, {20, 22, "Amostra:", "codamostra"}, {42, 45, "Nome:", "nomecao"},
                {87, 16, "Result.:", "resultamostra"}, {103, 60, "Proprietario", "nompropri"}, {163, 96, "Endereço:", nullptr}};
    sub.header.setHeight(7);
    for (const auto &c : cols) {
        sub.header.label({c.x, 1, c.w, 5}, QString::fromUtf8(c.titulo)).bold();
        if (c.coluna)
            sub.band.field({c.x, 0, c.w, 5}, QLatin1String(c.coluna), {}, QStringLiteral("qrd") + QLatin1String(c.coluna)).size(8);
    }
    sub.band.label({163, 0, largura - 163, 5}, {}, QStringLiteral("qrlEndereco")).size(8);
    sub.band.beforePrint = [](BandContext &c) {
        // The address takes the form "RUA: NOME, 10." from its three columns.
        c.setText(QStringLiteral("qrlEndereco"), texto(c.value(QStringLiteral("tipolograd"))) + QStringLiteral(": ")
                                                     + texto(c.value(QStringLiteral("desclograd"))) + QStringLiteral(", ")
                                                     + texto(c.value(QStringLiteral("numendprop"))) + QLatin1Char('.'));
    };
    sub.footer.setHeight(8);
    sub.footer.label({0, 2, 40, 5}, QStringLiteral("Total de registro:")).bold();
    // Counts the sample rows printed under the unit; the closing table has its own counts from a
    // separate query.
    sub.footer.aggregate({40, 2, 20, 5}, AggregateKind::Count, {}, {}, QStringLiteral("qrlTotalRegistro")).bold();

    // The closing table: every unit's count, whatever district was chosen.
    auto contagem = std::make_shared<QMap<int, int>>();
    const auto &unidades = unitsCentralFirst();
    // The band holds one line of 5 for each unit and one for the total, starting at 10. With ten
    // units the total line stands at 10 + 50 = 60 and ends at 65, inside a height of 14 + 55 = 69.
    Band &sum = rep->band(BandKind::Summary, 14 + 5.0 * (unidades.size() + 1));
    sum.label({0, 4, 40, 5}, QStringLiteral("Distrito:")).bold();
    sum.label({40, 4, 45, 5}, QStringLiteral("Amostras Devolvidas:")).bold();
    for (int i = 0; i < unidades.size(); ++i) {
        sum.label({0, 10 + 5.0 * i, 40, 5}, unidades.at(i).name);
        // The label's name ends in the unit's code, and the summary's beforePrint uses the same
        // name to put the figure in. The two must be changed together.
        sum.label({40, 10 + 5.0 * i, 30, 5}, {}, QStringLiteral("qrlDevolvidas") + QString::number(unidades.at(i).code)).right();
    }
    sum.label({0, 10 + 5.0 * unidades.size(), 40, 5}, QStringLiteral("Totais:")).bold();
    sum.label({40, 10 + 5.0 * unidades.size(), 30, 5}, {}, QStringLiteral("qrlDevolvidasTotal")).right().bold();
    // Reads the map that the setData function fills, so the data must be fetched before the
    // summary is printed. A unit missing from the map counts as 0.
    sum.beforePrint = [contagem](BandContext &c) {
        for (const Unit &u : unitsCentralFirst())
            c.setText(QStringLiteral("qrlDevolvidas") + QString::number(u.code), QString::number(contagem->value(u.code)));
        // The total is every unit's, those without a row of their own included.
        int total = 0;
        for (const int n : std::as_const(*contagem))
            total += n;
        c.setText(QStringLiteral("qrlDevolvidasTotal"), QString::number(total));
    };
    rep->band(BandKind::PageFooter, 7).system(SystemKind::PageNumber, {largura - 40, 1, 40, 5}, QStringLiteral("Pag.:")).right();

    const QString codigo = sel.codigoDistrito();
    rep->setData([db, numinca, codigo, contagem] {
        // The map outlives one fetch. Without the clear, a second fetch would keep the old figure
        // of a unit that no longer has returned samples.
        contagem->clear();
        db::Query q(db, QStringLiteral("select numdistrito, count(*) from qe701042 where numinca = :inca"
                                       " and LabAmostraDevolvida = '1' group by numdistrito"));
        // The counts are taken for all districts at once; the chosen district limits just the unit
        // rows returned below.
        q.bind(QStringLiteral("inca"), numinca).exec();
        while (q.next())
            contagem->insert(q.value(0).toInt(), q.value(1).toInt());
        return unitRows(db, codigo);
    });
    return rep;
}

// ------------------------------------------------------------ RIC007

std::unique_ptr<Report> relatorioAnimalEutanasiado(const QSqlDatabase &db, const Inquerito &inq,
                                                   const SelecaoRelatorio &sel)
{
    auto rep = std::make_unique<Report>(QStringLiteral("RIC007"));
    rep->setTitle(QStringLiteral("Relação de Animais Eutanasiado"));
    rep->setOrientation(QPageLayout::Landscape);
    const double largura = rep->contentWidth();
    cabecalhoComPeriodo(*rep, db, QStringLiteral("RIC007"), QStringLiteral("Relação de Animais Eutanasiado"), inq, sel, true);

    Band &det = rep->band(BandKind::Detail, 8);
    det.newPagePerRow = true;
    det.field({0, 1, largura, 6}, QStringLiteral("Descricao"), {}, QStringLiteral("qrdDescricao")).bold().size(11);
    // The number of animals over all units, shared by three functions: setData sets it to 0, the
    // sub-detail adds to it and the summary prints it.
    auto linhas = std::make_shared<int>(0);
    // The query takes collection dates from `from` on and before `until`, so `until` itself lies
    // outside the period.
    const Period periodo = periodOf(sel.inicio, sel.fim);
    // The join with the history leaves out samples that have no entry there. The grouping turns
    // several entries into one row: a sample with results dated the 3rd and the 9th is listed
    // once, with the 9th as dteutanasia. When no entry has a dtresultlaudo, the maximum is null
    // and the row is still listed.
    SubDetail &sub = rep->subDetail(QStringLiteral("Animais"), 5, [db, periodo, linhas](const Row &unidade) {
        // Each sample with its own bulletin's collection date and the latest
        // entry of its own history, whatever survey it belongs to.
        db::Query q(db, QStringLiteral(
            "select a.codamostra, a.nomecao, a.resultamostra, a.nompropri, a.tipolograd, a.desclograd, a.numendprop,"
            " a.aptocomprop, b.dtcoleta, max(h.dtresultlaudo) as dteutanasia"
            " from qe701042 a"
            " join qe701041 b on b.numinca = a.numinca and b.numdistrito = a.numdistrito and b.numboletim = a.numboletim"
            " join qe701043 h on h.codamostra = a.codamostra and h.numinca = a.numinca and h.numboletim = a.numboletim"
            " and h.numdistrito = a.numdistrito"
            " where a.numdistrito = :dist and b.dtcoleta >= :pdtini and b.dtcoleta < :pdtfim"
            " group by a.numinca, a.numboletim, a.numdistrito, a.codamostra, a.nomecao, a.resultamostra, a.nompropri,"
            " a.tipolograd, a.desclograd, a.numendprop, a.aptocomprop, b.dtcoleta"
            " order by b.dtcoleta, a.codamostra"));
        q.bind(QStringLiteral("dist"), toInt(Rows::value(unidade, QStringLiteral("codLMV"))))
            .bind(QStringLiteral("pdtini"), periodo.from)
            .bind(QStringLiteral("pdtfim"), periodo.until)
            .exec();
        // The total grows each time a unit's rows are fetched, so it is complete once the last
        // unit has been read.
        Rows rows = Rows::fromQuery(q.raw());
        *linhas += rows.size();
        return rows;
    });
    // As in the returned samples, each x is the sum of the widths before it: 22 + 40 = 62, then 62
    // + 15 = 77. A null `mask` leaves the field without a format of its own; the two date columns
    // have one.
    const struct {
        double x, w;
        const char *titulo, *coluna, *mask;
    } cols[] = {{0, 22, "Código:", "codamostra", nullptr},       {22, 40, "Nome animal:", "nomecao", nullptr},
                {62, 15, "Result.:", "resultamostra", nullptr},  {77, 22, "Data coteta:", "dtcoleta", "dd/mm/yyyy"},
                {99, 26, "Data eutanasia:", "dteutanasia", "dd/mm/yyyy"}, {125, 55, "Nome propr.:", "nompropri", nullptr},
                {180, 97, "Endereço:", nullptr, nullptr}};
    sub.header.setHeight(7);
    for (const auto &c : cols) {
        sub.header.label({c.x, 1, c.w, 5}, QString::fromUtf8(c.titulo)).bold();
        if (c.coluna)
            sub.band.field({c.x, 0, c.w, 5}, QLatin1String(c.coluna), c.mask ? QLatin1String(c.mask) : QString(),
                           QStringLiteral("qrd") + QLatin1String(c.coluna))
                .size(8);
    }
    // The address takes all the width left from 180 on, and its text is set for each row just
    // below.
    sub.band.label({180, 0, largura - 180, 5}, {}, QStringLiteral("qrlEndereco")).size(8);
    sub.band.beforePrint = [](BandContext &c) {
        c.setText(QStringLiteral("qrlEndereco"),
                  texto(c.value(QStringLiteral("tipolograd"))) + QLatin1Char(' ') + texto(c.value(QStringLiteral("desclograd")))
                      + QStringLiteral(" Nº") + texto(c.value(QStringLiteral("numendprop"))) + QLatin1Char(' ')
                      + texto(c.value(QStringLiteral("aptocomprop"))));
    };
    sub.footer.setHeight(8);
    sub.footer.label({0, 2, 60, 5}, QStringLiteral("Total de animais no distrito :")).bold();
    sub.footer.aggregate({60, 2, 20, 5}, AggregateKind::Count, {}, {}, QStringLiteral("qrlTotalDistrito")).bold();

    const bool todos = sel.codigoDistrito().isNull();
    Band &sum = rep->band(BandKind::Summary, 8);
    sum.label({0, 2, 30, 5}, QStringLiteral("Total geral:"), QStringLiteral("qrlTotalGeralTexto")).bold();
    sum.label({30, 2, 20, 5}, {}, QStringLiteral("qrlTotalGeral")).bold();
    // With a single district the grand total would equal the count in that district's own footer,
    // so its caption and figure are both hidden.
    sum.beforePrint = [todos, linhas](BandContext &c) {
        if (!todos) {
            c.item(QStringLiteral("qrlTotalGeralTexto")).visible = false;
            c.item(QStringLiteral("qrlTotalGeral")).visible = false;
            return;
        }
        c.setText(QStringLiteral("qrlTotalGeral"), QString::number(*linhas));
    };
    rep->band(BandKind::PageFooter, 7).system(SystemKind::PageNumber, {largura - 40, 1, 40, 5}, QStringLiteral("Pag.:")).right();
    const QString codigo = sel.codigoDistrito();
    // Setting the total to 0 here, before any unit's animals are read, keeps a second fetch from
    // adding to the figure of the first.
    rep->setData([db, codigo, linhas] {
        *linhas = 0;
        return unitRows(db, codigo);
    });
    return rep;
}

// The report belongs to this function and is destroyed when it returns, so mostrarRelatorio has to
// be finished with it by then. The same holds for the two functions below.
void abrirPendenciaCanina(const shell::ScreenRequest &request)
{
    auto rep = relatorioPendenciaCanina(shell::shellDb(), inqueritoAtual(), SelecaoRelatorio::of(request));
    mostrarRelatorio(*rep, request.parent);
}

// The dates of the request show in the heading alone; the survey and the district decide the rows.
void abrirAmostrasDevolvidas(const shell::ScreenRequest &request)
{
    auto rep = relatorioAmostrasDevolvidas(shell::shellDb(), inqueritoAtual(), SelecaoRelatorio::of(request));
    mostrarRelatorio(*rep, request.parent);
}

// Here the dates do limit the rows, while the survey is just named in the heading.
void abrirAnimalEutanasiado(const shell::ScreenRequest &request)
{
    auto rep = relatorioAnimalEutanasiado(shell::shellDb(), inqueritoAtual(), SelecaoRelatorio::of(request));
    mostrarRelatorio(*rep, request.parent);
}

} // namespace murva::statistics
