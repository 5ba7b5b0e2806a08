/*
 * Builds the numbered register lists and ties each number to a factory that makes its report. A
 * report's constructor only lays out bands and callbacks; the data is read later, in load or, for
 * 300, in beforeEachRun, and handed over with m_report.setRows. Lists of one query and one line
 * per row are ListReport objects told apart by their columns, texts and query function, while 300,
 * 301 and 303 are classes of their own that borrow ListReport::heads for their headings. All
 * queries go through select, and the reports that export write their lines from the callback of
 * the printed band.
 */
#include "entomology/RegisterLists.h"
#include "platform/ui/Application.h"

#include "entomology/ReportFrame.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "shell/Context.h"

#include <QHash>

namespace murva::entomology {

using namespace murva::report;

namespace {

// Runs one statement and returns its whole result. The rows are collected before q goes out of
// scope, so callers can keep them without an open query; binds are given by placeholder name
// without the colon.
Rows select(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds = {})
{
    db::Query q(db, sql);
    q.bind(binds).exec();
    return Rows::fromQuery(q.raw());
}

// Picks the named columns out of a row in the order asked for, which becomes the field order of
// the export line. Only text is trimmed: "A1  " goes out as "A1", while numbers and dates keep
// their own type.
QVariantList values(const Row &row, const QStringList &columns)
{
    QVariantList out;
    for (const QString &c : columns) {
        QVariant v = Rows::value(row, c);
        if (v.typeId() == QMetaType::QString) // stored trimmed; fixed-width columns may pad
            v = v.toString().trimmed();
        out << v;
    }
    return out;
}

// A column of dates: engines hand them back as dates or ISO text.
QVariant dateValue(const QVariant &v)
{
    // A null is passed through as it came, so an open end date stays an empty value and is not put
    // through the date conversion.
    return v.isNull() ? v : QVariant(db::toDateTime(v));
}

// A plain list: one query, one detail line per row, a count in the summary
// and the export of the table's fields.
class ListReport : public NumberedReport {
public:
    // One printed column. The x position is not stored: it is the sum of the widths before it, so
    // widths of 25, 95 and 40 start at 0, 25 and 120. The sum should stay within 190, the length
    // of the line drawn under the headings.
    struct Column {
        QString head;
        QString column;
        double width;
        QString mask;
    };

    // Lays out the whole list but runs no query; the query is kept for load. With titleBand the
    // title and headings go into a band of 14, and the page header is built without a title.
    // Otherwise the headings sit in the page header at 20 + extra and the header grows by the same
    // extra, which leaves a free strip between title and headings for a subclass or caller to
    // fill.
    ListReport(const ReportParams &p, const QSqlDatabase &db, const QString &title, QList<Column> columns,
               const QString &countText, std::function<Rows(const QSqlDatabase &)> query, bool titleBand = false,
               const QString &footerText = QStringLiteral("Página"), double extra = 0)
        : NumberedReport(p, db), m_query(std::move(query))
    {
        Band &head = pageHeader((titleBand ? 18 : 26) + extra, titleBand ? QString() : title);
        if (titleBand) {
            Band &t = m_report.band(BandKind::Title, 14);
            t.label({0, 0, m_report.contentWidth(), 6}, title, QStringLiteral("qrlTitulo2")).center().bold().size(11);
            heads(t, columns, 8);
        } else {
            heads(head, columns, 20 + extra);
        }
        m_headBand = &head;
        Band &det = m_report.band(BandKind::Detail, 4.5);
        double x = 0;
        for (const Column &c : columns) {
            det.field({x, 0, c.width - 1, 4.5}, c.column, c.mask, c.column);
            x += c.width;
        }
        // The export is driven by printing: each detail row writes one line as it is about to
        // print. The fields come from info().fields and not from the columns, so the exported set
        // can differ from the printed one.
        det.beforePrint = [this](BandContext &ctx) { exportLine(values(ctx.row(), info().fields)); };
        m_detail = &det;
        Band &sum = m_report.band(BandKind::Summary, 8);
        sum.line({0, 1, m_report.contentWidth(), 0.2});
        sum.label({0, 2, 100, 5}, countText, QStringLiteral("qrlTotal")).bold();
        // The text is captured by copy because the callback runs long after the constructor's
        // reference parameter is gone. With 12 rows the label becomes, for example, "Nº de
        // Depósitos Cadastrados: 12", so countText has to bring its own trailing blank.
        sum.beforePrint = [countText](BandContext &ctx) {
            ctx.setText(QStringLiteral("qrlTotal"), countText + QString::number(ctx.count()));
        };
        pageFooter(footerText);
    }

    static void heads(Band &band, const QList<Column> &columns, double y)
    {
        double x = 0;
        for (const Column &c : columns) {
            band.label({x, y, c.width - 1, 5}, c.head).bold();
            x += c.width;
        }
        band.line({0, y + 5, 190, 0.2});
    }

protected:
    void load() override
    {
        // The rows are read before the export is opened, so a query that throws leaves load
        // without opening it.
        m_report.setRows(m_query(m_db));
        openExport();
    }

    // Called with the report's own connection. It is owned by value, so whatever the function
    // captures must also be held by copy to outlive the factory call.
    std::function<Rows(const QSqlDatabase &)> m_query;
    Band *m_headBand = nullptr;
    Band *m_detail = nullptr;
};

// ------------------------------------------------------------ 300

class Rela300 : public NumberedReport {
public:
    Rela300(const ReportParams &p, const QSqlDatabase &db) : NumberedReport(p, db)
    {
        Band &head = pageHeader(26, QStringLiteral("Relação de Distritos Sanitários"));
        // Only the heading texts and widths matter here; the detail fields are placed by hand
        // below.
        ListReport::heads(head, {{QStringLiteral("Código"), {}, 25, {}},
                                 {QStringLiteral("Distrito Sanitário"), {}, 100, {}},
                                 {QStringLiteral("Código Anterior"), {}, 40, {}}},
                          20);
        Band &det = m_report.band(BandKind::Detail, 4.5);
        // The offsets repeat the running sum of the heading widths: 0, then 25, then 25 + 100 =
        // 125. A changed heading width has to be carried over to these fields too.
        det.field({0, 0, 24, 4.5}, QStringLiteral("cdideuns"));
        det.field({25, 0, 99, 4.5}, QStringLiteral("nmfanuns"));
        det.field({125, 0, 39, 4.5}, QStringLiteral("cdidedts"));
        pageFooter(QStringLiteral("Página:"));
    }

protected:
    void load() override {}
    void beforeEachRun() override
    {
        // The unit register is read at every run; a failure leaves no rows,
        // and says why the register is empty.
        Rows rows;
        // A database error is caught here and not passed on, so the run continues and setRows
        // receives the still empty list. This also replaces the rows of an earlier run, so old
        // data is not shown after a failure. The filter keeps only units whose name begins with
        // DISTRITO.
        try {
            rows = select(m_db, QStringLiteral("select cdideuns, nmfanuns, cdidedts from ")
                                    + db::Dialect::of(m_db).otherTable(db::Dialect::zsciDatabase(), QStringLiteral("zsci0010"))
                                    + QStringLiteral(" where nmfanuns like 'DISTRITO%' order by cdideuns"));
        } catch (const db::DbError &e) {
            ui::showDbErrorLater(e);
        }
        m_report.setRows(rows);
    }
};

// ------------------------------------------------------------ 301

class Rela301 : public NumberedReport {
public:
    Rela301(const ReportParams &p, const QSqlDatabase &db) : NumberedReport(p, db)
    {
        pageHeader(20, QStringLiteral("Área de Abrangência"));
        Band &det = m_report.band(BandKind::Detail, 14);
        det.label({0, 2, 30, 5}, QStringLiteral("Distrito Sanitário:")).bold();
        det.field({30, 2, 100, 5}, QStringLiteral("nridedis"), {}, QStringLiteral("qrlDistrito"))
            .compute([](const BandContext &c) { return districtCaption(c.value(QStringLiteral("nridedis"))); })
            .bold();
        // The headings belong to the district's own detail band and so repeat for each district.
        // Starting at 8, their line falls at 13, just inside the band's height of 14.
        ListReport::heads(det, {{QStringLiteral("Código"), {}, 25, {}},
                                {QStringLiteral("Área de Abrangência"), {}, 100, {}},
                                {QStringLiteral("Código Antigo"), {}, 40, {}}},
                          8);
        // Looks up the areas of the district row being printed. The lookup happens at print time,
        // because m_areas is still empty while the constructor runs; value gives an empty list for
        // an unknown code and does not add one to the hash.
        SubDetail &areas = m_report.subDetail(QStringLiteral("Areas"), 4.5, [this](const Row &d) {
            return m_areas.value(Rows::value(d, QStringLiteral("nridedis")).toInt());
        });
        areas.band.field({0, 0, 24, 4.5}, QStringLiteral("nrideaab"));
        areas.band.field({25, 0, 99, 4.5}, QStringLiteral("dsideaab"));
        areas.band.field({125, 0, 39, 4.5}, QStringLiteral("nrantaab"));
        // The export line is written for each area, not for each district, so a line holds the
        // fields of a qe701030 row.
        areas.band.beforePrint = [this](BandContext &c) { exportLine(values(c.row(), info().fields)); };
        areas.footer.setHeight(8);
        areas.footer.label({0, 1, 120, 5}, {}, QStringLiteral("qrlTotal")).bold();
        areas.footer.beforePrint = [](BandContext &c) {
            c.setText(QStringLiteral("qrlTotal"),
                      QStringLiteral("Nº de Áreas de Abrangência no Distrito:  ") + QString::number(c.count()));
        };
        pageFooter();
    }

protected:
    void load() override
    {
        const QVariantMap range{{QStringLiteral("ini"), params().rangeFrom()}, {QStringLiteral("fim"), params().rangeTo()}};
        const Rows areas = select(m_db, QStringLiteral("select * from qe701030 where nridedis between :ini and :fim"
                                                       " order by nridedis, nrideaab"),
                                  range);
        Rows districts;
        for (int i = 0; i < areas.size(); ++i) {
            // Splits one ordered result into district rows and their areas. Areas with districts
            // 1, 1, 3 give the district rows 1 and 3, with two areas stored under 1 and one under
            // 3. The contains test has to come before m_areas[d], which creates the entry. The
            // query's order is kept in both lists, and a district in the range without areas gets
            // no row.
            const int d = areas.value(i, QStringLiteral("nridedis")).toInt();
            if (!m_areas.contains(d))
                districts.append({{QStringLiteral("nridedis"), d}});
            m_areas[d].append(areas.at(i));
        }
        m_report.setRows(districts);
        openExport();
    }

private:
    // Areas by district number, filled by load and read by the sub-detail while printing. It must
    // be empty when load starts, since a number already present adds no district row.
    QHash<int, Rows> m_areas;
};

// ------------------------------------------------------------ 302

class Rela302 : public ListReport {
public:
    Rela302(const ReportParams &p, const QSqlDatabase &db)
        : ListReport(p, db, QStringLiteral("Relação de Quarteirões por Área de Abrangência"),
                     {{QStringLiteral("Quarteirão"), QStringLiteral("cdquactm"), 30, {}},
                      {QStringLiteral("Zona CTM"), QStringLiteral("cdzonctm"), 50, {}},
                      {QStringLiteral("Setor Censitário"), QStringLiteral("nrsetcen"), 50, {}},
                      {QStringLiteral("Setor CTM"), QStringLiteral("nrsetctm"), 30, {}}},
                     QStringLiteral("Nº de Quarteirões na Área de Abrangência:  "),
                     [p](const QSqlDatabase &db) {
                         // The parameters are captured by copy, because this function is kept in
                         // m_query and runs after the constructor has returned.
                         return select(db, QStringLiteral("select * from qe701008 where nridedis = :pnridedis"
                                                          " and nrideaab = :pnrideaab order by cdquactm"),
                                       {{QStringLiteral("pnridedis"), p.districtCode()}, {QStringLiteral("pnrideaab"), p.area}});
                     },
                     false, QStringLiteral("Página"), 12)
    {
        // The extra of 12 passed above moves the headings from 20 to 32 and makes the header 38
        // high. The two labels at 19 and 24 end at 24 and 29 and so fit above the headings. The
        // base constructor has already set m_headBand at this point.
        Band &h = *m_headBand;
        h.label({0, 19, 190, 5}, p.districtItem, QStringLiteral("qrlDS")).bold();
        // the area number immediately followed by its description
        h.label({0, 24, 190, 5}, QString::number(p.area) + p.areaDescription, QStringLiteral("qrlAab")).bold();
    }
};

// ------------------------------------------------------------ 303

class Rela303 : public NumberedReport {
public:
    Rela303(const ReportParams &p, const QSqlDatabase &db) : NumberedReport(p, db)
    {
        pageHeader(20, QStringLiteral("Relação de Logradouros"));
        // The groups break on columns of the row itself: the outer one on distrito, which load
        // adds to each row, and the inner one on the area code. The query sorts by area first, so
        // an area's streets stay together under one heading.
        Group &dist = m_report.group(QStringLiteral("grpDistrito"), QStringLiteral("distrito"));
        dist.newPage = true;
        dist.header.setHeight(8);
        dist.header.field({0, 1, 150, 6}, QStringLiteral("distrito"), {}, QStringLiteral("qrlDistrito"))
            .compute([](const BandContext &c) {
                return QStringLiteral("Distrito Sanitário : ") + c.value(QStringLiteral("distrito")).toString();
            })
            .bold();
        Group &area = m_report.group(QStringLiteral("grpArea"), QStringLiteral("cod_area_abrn"));
        area.header.setHeight(14);
        area.header.field({0, 1, 150, 5}, QStringLiteral("des_area_abrn"), {}, QStringLiteral("qrlArea"))
            .compute([](const BandContext &c) {
                return QStringLiteral("Área de Abrangência : ") + c.value(QStringLiteral("des_area_abrn")).toString().trimmed();
            })
            .bold();
        ListReport::heads(area.header, {{QStringLiteral("Código"), {}, 25, {}},
                                        {QStringLiteral("Logradouro"), {}, 95, {}},
                                        {QStringLiteral("Bairro"), {}, 70, {}}},
                          7);
        Band &det = m_report.band(BandKind::Detail, 4.5);
        det.field({0, 0, 24, 4.5}, QStringLiteral("num_logr"));
        det.field({25, 0, 12, 4.5}, QStringLiteral("tip_logr"));
        det.field({37, 0, 82, 4.5}, QStringLiteral("nom_logr"));
        det.field({120, 0, 70, 4.5}, QStringLiteral("nom_bair"));
        m_report.setPrintIfEmpty(true);
        pageFooter();
    }

protected:
    void load() override
    {
        static const QStringList nomes = {QStringLiteral("Quinelo"),  QStringLiteral("Valdorel"), QStringLiteral("Leste"),
                                          QStringLiteral("Nordeste"), QStringLiteral("Noroeste"), QStringLiteral("Norte"),
                                          QStringLiteral("Oeste"),    QStringLiteral("Lirandel"), QStringLiteral("Campo duriel")};
        // The dialog hands the district digit (its action on the street query).
        const int digit = params().districtItem.left(1).toInt();
        const db::Dialect d = db::Dialect::of(m_db);
        const auto t = [&](const char *table) { return d.otherTable(db::Dialect::padraoDatabase(), QString::fromLatin1(table)); };
        // Distinct reduces the many properties of a street to one line per area and neighbourhood;
        // a street lying in two neighbourhoods is still listed under both. The test on
        // b.tip_clss_bair also drops streets without a neighbourhood row, because a null does not
        // equal 'P'. An area without a match in AreaAbrang keeps its streets, and its heading then
        // shows no description.
        Rows rows = select(m_db,
                           QStringLiteral("select distinct li.cod_ditr_sani, li.cod_area_abrn, a.des_area_abrn, b.nom_bair,"
                                          " l.num_logr, l.tip_logr, l.nom_logr from ")
                               + t("LogradouroImovel") + QStringLiteral(" li left join ") + t("BairroLogradouro")
                               + QStringLiteral(" bl on bl.num_logr = li.num_logr left join ") + t("Bairro")
                               + QStringLiteral(" b on b.num_bair = bl.num_bair join ") + t("Logradouro")
                               + QStringLiteral(" l on l.num_logr = li.num_logr left join ") + t("AreaAbrang")
                               + QStringLiteral(" a on li.cod_area_abrn = a.COD_AREA_ABRN_ANTG"
                                                " where li.cod_ditr_sani = :digito and b.tip_clss_bair = 'P'"
                                                " order by li.cod_area_abrn, b.nom_bair, l.nom_logr"),
                           {{QStringLiteral("digito"), digit}});
        Rows named;
        for (int i = 0; i < rows.size(); ++i) {
            Row r = rows.at(i);
            // District codes count from 1 and the list from 0, so 1 gives "Quinelo" and 9 gives
            // "Campo duriel"; other codes give "Sem regional". The name must be in the row before
            // setRows, as the outer group and its heading read it.
            const int dd = Rows::value(r, QStringLiteral("cod_ditr_sani")).toInt();
            r.insert(QStringLiteral("distrito"), dd >= 1 && dd <= 9 ? nomes.at(dd - 1) : QStringLiteral("Sem regional"));
            named.append(r);
        }
        m_report.setRows(named);
    }
};

// ------------------------------------------------------------ 320

QString agentDistrictHeading(const QString &code)
{
    static const QStringList items = {QStringLiteral("0000 - NAVU CENTRAL"), QStringLiteral("1000 - D. S. QUINELO"),
                                      QStringLiteral("2000 - D. S. VALDOREL"), QStringLiteral("3000 - D. S. LESTE"),
                                      QStringLiteral("4000 - D. S. NORDESTE"), QStringLiteral("5000 - D. S. NOROESTE"),
                                      QStringLiteral("6000 - D. S. NORTE"),   QStringLiteral("7000 - D. S. OESTE"),
                                      QStringLiteral("8000 - D. S. LIRANDEL"), QStringLiteral("9000 - D. S. CAMPO DURIEL")};
    // Only the first character counts: "3000" gives 3 and the heading "Distrito Sanitário: 3000 -
    // D. S. LESTE". An empty code or one that starts with a non-digit gives -1 and an empty
    // heading, without touching the list.
    const int digit = code.isEmpty() ? -1 : code.at(0).digitValue();
    return digit >= 0 && digit <= 9 ? QStringLiteral("Distrito Sanitário: ") + items.at(digit) : QString();
}

// The dates of 321 and 322 print as their first ten characters.
const QString kDate = QStringLiteral("dd/mm/yyyy");

// Creates a fresh report for a number, which the caller owns. Cases that need more than columns
// and a query adjust the finished ListReport before returning it.
std::unique_ptr<NumberedReport> make(int number, const ReportParams &p, const QSqlDatabase &db)
{
    switch (number) {
    case 300: return std::make_unique<Rela300>(p, db);
    case 301: return std::make_unique<Rela301>(p, db);
    case 302: return std::make_unique<Rela302>(p, db);
    case 303: return std::make_unique<Rela303>(p, db);
    case 304:
        return std::make_unique<ListReport>(
            p, db, QStringLiteral("Tipo de Depósitos de Larvas"),
            QList<ListReport::Column>{{QStringLiteral("Código"), QStringLiteral("nridedep"), 25, {}},
                                      {QStringLiteral("Descrição"), QStringLiteral("dsidedep"), 120, {}}},
            QStringLiteral("Nº de Depósitos Cadastrados: "),
            [](const QSqlDatabase &d) { return select(d, QStringLiteral("select * from qe701020 order by nridedep")); },
            true, QStringLiteral("Página:"));
    case 320: {
        auto rep = std::make_unique<ListReport>(
            p, db, QStringLiteral("Relação de Agentes Sanitários"),
            QList<ListReport::Column>{{QStringLiteral("Código"), QStringLiteral("cdauxsan"), 25, {}},
                                      {QStringLiteral("Nome"), QStringLiteral("nmauxsan"), 95, {}},
                                      {QStringLiteral("Vínculo"), QStringLiteral("tpvinsan"), 40, {}},
                                      {QStringLiteral("Perfil"), QStringLiteral("cdatisan"), 30, {}}},
            QStringLiteral("Total de Agentes do Distrito: "), [](const QSqlDatabase &d) {
                // The district is taken from the global gCodDistrito when the query runs, whereas
                // the heading below reads it when the report is built. Both expect the same
                // district to be current.
                return select(d, QStringLiteral("select cdauxsan, nmauxsan, tpvinsan, cdatisan from qe701006"
                                                " where nridedis = :pNridedis order by nmauxsan"),
                              {{QStringLiteral("pNridedis"), toInteger(gCodDistrito)}});
            },
            false, QStringLiteral("Página"), 6);
        // Adds the district to the page header the constructor has already laid out. The extra of
        // 6 moved the headings to 26, so a label from 19 to 24 stays clear of them.
        Band &h = rep->report().band(BandKind::PageHeader);
        h.label({0, 19, 190, 5}, agentDistrictHeading(gCodDistrito), QStringLiteral("qrlDS")).bold();
        return rep;
    }
    case 321:
        return std::make_unique<ListReport>(
            p, db, QStringLiteral("Pesquisa Larvária"),
            QList<ListReport::Column>{{QStringLiteral("Nº"), QStringLiteral("nridepes"), 12, {}},
                                      {QStringLiteral("Descrição da Pesquisa"), QStringLiteral("dsidepes"), 80, {}},
                                      {QStringLiteral("Tipo"), QStringLiteral("tpidepes"), 15, {}},
                                      {QStringLiteral("% de Amostra"), QStringLiteral("peamopes"), 25, {}},
                                      {QStringLiteral("Data Início"), QStringLiteral("dtinipes"), 25, kDate},
                                      {QStringLiteral("Data Fim"), QStringLiteral("dtfimpes"), 25, kDate}},
            QStringLiteral("Total de Pesquisas Larvárias Cadastradas: "), [](const QSqlDatabase &d) {
                // The rows are rebuilt with both date columns as date values, so the column mask
                // works on the same type whichever form the engine returned. This is done before
                // the rows reach the report, so the detail callback sees the converted values as
                // well.
                Rows rows = select(d, QStringLiteral("select * from qe701001 order by nridepes"));
                Rows out;
                for (int i = 0; i < rows.size(); ++i) {
                    Row r = rows.at(i);
                    for (const char *c : {"dtinipes", "dtfimpes"})
                        r.insert(QString::fromLatin1(c), dateValue(r.value(QString::fromLatin1(c))));
                    out.append(r);
                }
                return out;
            });
    case 322:
        return std::make_unique<ListReport>(
            p, db, QStringLiteral("Tratamento Antivetorial"),
            QList<ListReport::Column>{{QStringLiteral("Nº"), QStringLiteral("nridetra"), 12, {}},
                                      {QStringLiteral("Descrição do Tratamento"), QStringLiteral("dsidetra"), 75, {}},
                                      {QStringLiteral("Tipo"), QStringLiteral("tporitra"), 25, {}},
                                      {QStringLiteral("Data Início"), QStringLiteral("dtinitra"), 25, kDate},
                                      {QStringLiteral("Data Fim"), QStringLiteral("dtfintra"), 25, kDate},
                                      {QStringLiteral("Nº da Pesquisa"), QStringLiteral("nridepes"), 25, {}}},
            QStringLiteral("Total de Tratamentos Antivetoriais Cadastrados: "), [](const QSqlDatabase &d) {
                // Same conversion as for the surveys, on this table's own column names; note that
                // the end date is dtfintra here and dtfimpes there.
                Rows rows = select(d, QStringLiteral("select * from qe701010 order by nridetra"));
                Rows out;
                for (int i = 0; i < rows.size(); ++i) {
                    Row r = rows.at(i);
                    for (const char *c : {"dtinitra", "dtfintra"})
                        r.insert(QString::fromLatin1(c), dateValue(r.value(QString::fromLatin1(c))));
                    out.append(r);
                }
                return out;
            });
    case 323: {
        auto rep = std::make_unique<ListReport>(
            p, db, QStringLiteral("Semana Epidemiológica"),
            QList<ListReport::Column>{{QStringLiteral("Ano"), QStringLiteral("nrideano"), 20, {}},
                                      {QStringLiteral("Nº"), QStringLiteral("nridesep"), 15, {}},
                                      {QStringLiteral("Descrição"), QStringLiteral("dsidesep"), 85, {}},
                                      {QStringLiteral("Data Início"), QStringLiteral("dtinisep"), 30, kDate},
                                      {QStringLiteral("Data Fim"), QStringLiteral("dtfimsep"), 30, kDate}},
            QStringLiteral("Total de Semanas Epidemiológicas: "), [](const QSqlDatabase &d) {
                // The year has to lead the order: the page break below reacts to any change of
                // year between neighbouring rows, so unsorted years would break again and again.
                Rows rows = select(d, QStringLiteral("select * from qe701007 order by nrideano, nridesep"));
                Rows out;
                for (int i = 0; i < rows.size(); ++i) {
                    Row r = rows.at(i);
                    for (const char *c : {"dtinisep", "dtfimsep"})
                        r.insert(QString::fromLatin1(c), dateValue(r.value(QString::fromLatin1(c))));
                    out.append(r);
                }
                return out;
            });
        // Each new year starts a new page.
        Band &det = rep->report().band(BandKind::Detail);
        // Year of the last printed row, invalid before the first one. It is shared because two
        // callbacks use it and both outlive this function.
        auto year = std::make_shared<QVariant>();
        // The constructor's callback, which writes the export line, is saved before it is
        // replaced; without the call to it below, report 323 would print but export no rows.
        const auto exportIt = det.beforePrint;
        // Wraps the existing beforeRun and then forgets the year. Otherwise a second run over 2019
        // to 2021 would compare its first row, 2019, with the 2021 left from the first run and
        // start with a page break.
        rep->report().beforeRun = [old = rep->report().beforeRun, year](Report &r) {
            old(r);
            *year = QVariant();
        };
        // For the years 2019, 2019, 2020 the break comes before the third row only; the first row
        // has nothing to compare with and stays on the first page.
        det.beforePrint = [exportIt, year](BandContext &c) {
            const QVariant y = c.value(QStringLiteral("nrideano"));
            if (year->isValid() && y != *year)
                c.newPage();
            *year = y;
            exportIt(c);
        };
        return rep;
    }
    }
    // Reached for numbers without a case above; the caller then holds a null pointer.
    return nullptr;
}

} // namespace

void registerRegisterListReports()
{
    // Each factory keeps its own copy of n, since the loop variable is gone when a report is
    // opened. The list and the cases of make must agree: a number added only here would be
    // registered but yield no report.
    for (int n : {300, 301, 302, 303, 304, 320, 321, 322, 323})
        registerReportFactory(n, [n](const ReportParams &p, const QSqlDatabase &db) { return make(n, p, db); });
}

} // namespace murva::entomology
