/*
 * Prints two sheets of a treatment's pending addresses in one area, for one agent or for all. Both
 * take their agents from pendingAgents() and their addresses from a query around the shared table
 * and condition texts; load() keeps the results in members, and the feed given to m_report walks
 * them again on every run. Sheet 392 prints one address a line and numbers the lines as its band
 * prints. Sheet 393 groups addresses by street, four to a line. Both must set the current agent
 * before feed.newPage(), because the page header reads it from a member.
 */
#include "entomology/RescueSheets.h"

#include "entomology/ReportFrame.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ShowDbError.h"

#include <QHash>

namespace murva::entomology {

using namespace murva::report;

namespace {

// Gives n spaces, used to push values away from their captions and to fill columns that carry no
// data.
QString blanks(int n) { return QString(n, QLatin1Char(' ')); }
// A null becomes an empty text instead of whatever formatValue() would make of it; other values
// are formatted and lose their outer blanks.
QString str(const QVariant &v) { return v.isNull() ? QString() : formatValue(v).trimmed(); }

// The pending addresses of a treatment's area: address rows not rescued
// ("S"; a null situation is not listed either, as the comparison leaves it out).
// Its tables, and its conditions apart: each sheet joins the streets
// between them.
const QString kPendentes = QStringLiteral(
    " from qe701011 b join qe701012 p on p.nridetra = b.nridetra and p.nrideatt = b.nrideatt"
    " join qe701013 e on e.nridetra = p.nridetra and e.nrideatt = p.nrideatt and e.nrideloc = p.nrideloc");
// Every query that uses this text must bind trat, dis and area. It starts with a blank and ends
// after a complete condition, so a sheet can add its own " and ..." right behind it.
const QString kPendentesOnde =
    QStringLiteral(" where b.nridetra = :trat and b.nridedis = :dis and b.nrideaab = :area and e.tpsitent <> 'S'");

// The agents of an area's pending addresses, by name (the master of both
// sheets): bulletins of the treatment, district and area with an address not
// rescued, the agent read in the staff of the bulletin's district.
// `agentCondition` keeps the agents asked for.
QList<QPair<int, QString>> pendingAgents(const QSqlDatabase &db, const QString &agentCondition, const QVariantMap &binds)
{
    // An agent has one row per pending address before distinct reduces them to one. The inner join
    // on the staff drops an agent with no staff row in the bulletin's district. The fixed text
    // ends in "and ", so agentCondition must be a full condition and cannot be empty.
    db::Query a(db, QStringLiteral("select distinct b.cdauxsan, s.nmauxsan from qe701011 b"
                                   " join qe701013 e on e.nridetra = b.nridetra and e.nrideatt = b.nrideatt"
                                   " join qe701006 s on s.nridedis = b.nridedis and s.cdauxsan = b.cdauxsan"
                                   " where b.nridetra = :trat and b.nridedis = :dis and b.nrideaab = :area"
                                   " and e.tpsitent <> 'S' and ")
                        + agentCondition + QStringLiteral(" order by s.nmauxsan, b.cdauxsan"));
    // The map has to hold every placeholder, those of the fixed text and those that agentCondition
    // brings along.
    a.bind(binds).exec();
    // A list and not a map, because the order by name is the order in which the sheets print.
    // Agents with the same name follow by code.
    QList<QPair<int, QString>> out;
    while (a.next())
        out.append({a.value(0).toInt(), db::trimmed(a.value(1))});
    return out;
}

const QString kHeadLine = QStringLiteral("TIPO DE TRATAMENTO:  F - Focal     P - Perifocal     FR - Focal Resgate");

// ------------------------------------------------------------ 392

class Rela392 : public NumberedReport {
public:
    Rela392(const ReportParams &p, const QSqlDatabase &db) : NumberedReport(p, db)
    {
        // The orientation comes first, as contentWidth() is read next and the right-hand positions
        // are worked out from it. pageHeader() reads the width again for its own items.
        m_report.setOrientation(QPageLayout::Landscape);
        const double w = m_report.contentWidth();
        Band &h = pageHeader(60, QStringLiteral("TRATAMENTO ANTIVETORIAL"));
        h.label({w - 70, 17, 70, 5}, QStringLiteral("BOLETIM DIÁRIO Nº:________")).right();
        h.label({0, 18, 150, 5}, kHeadLine);
        double y = 24;
        // Five empty labels, one below the other from y = 24 to 44. They are created by name here
        // and receive their text in beforePrint, since the values are unknown until load() has
        // run.
        for (const char *n : {"qrlNTrat", "qrlPerTrat", "qrlAreaAb", "qrlDistr", "qrlAuxSan"}) {
            h.label({0, y, 180, 5}, {}, QString::fromLatin1(n));
            y += 5;
        }
        h.label({190, 24, 80, 5}, QStringLiteral("Bairro:"));
        h.label({190, 29, 80, 5}, QStringLiteral("Supervisor: "));
        h.label({190, 34, 80, 5}, QStringLiteral("Turma: "));
        h.label({190, 39, 80, 5}, QStringLiteral("Data: ____/____/________"));
        h.label({190, 44, 80, 5}, QStringLiteral("Semana epidem. nº :"));
        // These widths place both the heading and the detail columns. They add up to 260, so the
        // last column, 22 wide, starts at 238. Changing one width moves everything to its right in
        // both bands together.
        static const QList<QPair<QString, double>> heads = {
            {QStringLiteral("Seq."), 10},         {QStringLiteral("Nº  Quart."), 18},   {QStringLiteral("Endereço"), 85},
            {QStringLiteral("Nº"), 14},           {QStringLiteral("Cód. Logr."), 18},   {QStringLiteral("Bol.Seq. Origem"), 27},
            {QStringLiteral("T.          Unid."), 22}, {QStringLiteral("Carga  Larvic."), 22}, {QStringLiteral("Carga Adultic."), 22},
            {QStringLiteral("Pendências"), 22}};
        double x = 0;
        for (const auto &[text, width] : heads) {
            h.label({x, 53, width - 1, 7}, text).bold().wrap(false);
            x += width;
        }
        h.line({0, 59.8, w, 0.2});
        // Runs each time the header prints, so it picks up the agent text that the feed has just
        // set. The other values stay the same throughout the sheet.
        h.beforePrint = [this](BandContext &c) {
            c.setText(QStringLiteral("qrlNTrat"), QStringLiteral("Nº do tratamento:") + blanks(30) + m_work.number
                                                      + QStringLiteral(" - ") + m_work.description);
            c.setText(QStringLiteral("qrlPerTrat"), QStringLiteral("Período do Tratamento:") + blanks(13) + m_work.start
                                                        + QStringLiteral(" a ") + m_work.end);
            c.setText(QStringLiteral("qrlAreaAb"), QStringLiteral("Área de Abrangência:") + blanks(36)
                                                       + QString::number(params().area) + QStringLiteral(" - ")
                                                       + params().areaDescription);
            c.setText(QStringLiteral("qrlDistr"), QStringLiteral("Distrito Sanitário:") + blanks(35) + params().districtItem.left(25));
            c.setText(QStringLiteral("qrlAuxSan"), QStringLiteral("Agente Sanitário:") + blanks(39) + m_agentText);
        };

        // A free band prints when the feed asks for it. The pointer is kept so that the feed can
        // name the band.
        m_line = &m_report.freeBand(QStringLiteral("banEndereco"), 5);
        x = 0;
        // The names pair with heads by index, so both lists must keep the same length and order.
        // "qrlEnder", at index 2, gets the width 85 of "Endereço" and starts at 10 + 18 = 28.
        const QStringList names{"qrlSeq", "qrlQuart", "qrlEnder", "qrlNum", "qrlNumLogr", "qrlBolSeq", "qrlTpUnid",
                                "qrlLarv", "qrlAdult", "qrlPend"};
        for (int i = 0; i < names.size(); ++i) {
            m_line->label({x, 0.3, heads.at(i).second - 1, 4.5}, {}, names.at(i));
            x += heads.at(i).second;
        }
        m_line->line({0, 4.9, w, 0.1});
        m_line->beforePrint = [this](BandContext &c) {
            const int agent = c.value(QStringLiteral("cdauxsan")).toInt();
            ++m_counter;
            if (agent != m_lastAgent) {
                m_lastAgent = agent;
                m_counter = 1;
            } else if (m_counter > 23) { // at most 23 lines a page
                c.newPage();
                m_counter = 1;
            }
            c.setText(QStringLiteral("qrlSeq"), QString::number(m_counter));
            c.setText(QStringLiteral("qrlQuart"), str(c.value(QStringLiteral("cdquactm"))));
            c.setText(QStringLiteral("qrlEnder"), str(c.value(QStringLiteral("ctidelgr"))) + QLatin1Char(' ')
                                                      + str(c.value(QStringLiteral("nmidelgr"))) + blanks(3)
                                                      + str(c.value(QStringLiteral("dscoment"))));
            c.setText(QStringLiteral("qrlNum"), str(c.value(QStringLiteral("nrendent"))));
            c.setText(QStringLiteral("qrlNumLogr"), str(c.value(QStringLiteral("nridelog"))));
            c.setText(QStringLiteral("qrlBolSeq"), str(c.value(QStringLiteral("nrideatt"))) + QStringLiteral(" - ")
                                                       + str(c.value(QStringLiteral("nrideloc"))));
            c.setText(QStringLiteral("qrlTpUnid"), str(c.value(QStringLiteral("tpuniloc"))));
            // These three columns are given spaces only; no value of the query goes into them.
            for (const char *n : {"qrlLarv", "qrlAdult", "qrlPend"})
                c.setText(QString::fromLatin1(n), blanks(11));
        };
        Band &foot = m_report.band(BandKind::PageFooter, 6);
        foot.system(SystemKind::PageNumber, {w - 40, 1, 40, 4}, QStringLiteral("Pág.: "), QStringLiteral("qrsPagina")).right();
        // The feed is called for every generation and reads nothing but members, so printing from
        // the preview repeats the same rows without a query.
        m_report.setFeed([this](Feed &feed) {
            for (const Row &agent : m_agents) {
                const int code = Rows::value(agent, QStringLiteral("cdauxsan")).toInt();
                // Must come before newPage(), which brings up the header that shows this text. Set
                // afterwards, each agent's first page would carry the previous agent's name.
                m_agentText = QString::number(code) + QStringLiteral(" - ") + str(Rows::value(agent, QStringLiteral("nmauxsan")));
                // each agent starts a page of its own
                feed.newPage();
                // Looks the lines up by agent code. An agent without an entry gets an empty list,
                // and with it a page without detail lines.
                for (const Row &line : m_addresses.value(code))
                    feed.print(*m_line, line);
            }
        });
    }

protected:
    void load() override
    {
        m_work = currentTreatment();
        // The treatment comes from the current work context, not from the dialog's values. A
        // number that does not convert throws before any query is made.
        const int trat = toInteger(m_work.number);
        const bool one = params().selection == 1;
        // A range serves both choices: selection 1 with agent 42 gives 42 to 42, while any other
        // selection gives 0 to 999999.
        QVariantMap binds{{QStringLiteral("trat"), trat},
                          {QStringLiteral("dis"), params().districtCode()},
                          {QStringLiteral("area"), params().area},
                          {QStringLiteral("ini"), one ? params().agent : 0},
                          {QStringLiteral("fim"), one ? params().agent : 999999}};
        m_agents.clear();
        for (const auto &[code, name] : pendingAgents(m_db, QStringLiteral("b.cdauxsan between :ini and :fim"), binds))
            m_agents.append({{QStringLiteral("cdauxsan"), code}, {QStringLiteral("nmauxsan"), name}});
        // The left join keeps an address whose street is missing from the register; it prints with
        // its street type and name empty. Both queries share the same binds, so agents and
        // addresses cover the same range.
        db::Query q(m_db, QStringLiteral("select b.cdauxsan, b.nrideatt, p.nrideloc, p.cdquactm, e.nridelog, e.nrendent,"
                                         " e.dscoment, p.tpuniloc, l.ctidelgr, l.nmidelgr")
                              + kPendentes + QStringLiteral(" left join ")
                              + db::Dialect::of(m_db).otherTable(QStringLiteral("ZSCI01..ZSCI0090"))
                              + QStringLiteral(" l on l.cdidelgr = e.nridelog") + kPendentesOnde
                              + QStringLiteral(" and b.cdauxsan between :ini and :fim order by b.nrideatt, p.nrideloc"));
        q.bind(binds).exec();
        m_addresses.clear();
        // Rows arrive by bulletin and address, and appending keeps that order within each agent.
        // Rows of an agent missing from m_agents are stored too but do not print, because the feed
        // walks the agents.
        const Rows rows = Rows::fromQuery(q.raw());
        for (int i = 0; i < rows.size(); ++i)
            m_addresses[Rows::value(rows.at(i), QStringLiteral("cdauxsan")).toInt()].append(rows.at(i));
    }

    // Without this, a reprint for a single agent would find m_lastAgent equal to its code and go
    // on counting from the last page. The value -1 makes the first line count as a change of
    // agent.
    void beforeEachRun() override
    {
        m_counter = 0;
        m_lastAgent = -1;
    }

private:
    WorkItem m_work;
    QList<Row> m_agents;
    QHash<int, QList<Row>> m_addresses;
    // Written by the feed for each agent and read by the page header while it prints.
    QString m_agentText;
    Band *m_line;
    int m_counter = 0;
    int m_lastAgent = -1;
};

// ------------------------------------------------------------ 393

class Rela393 : public NumberedReport {
public:
    Rela393(const ReportParams &p, const QSqlDatabase &db) : NumberedReport(p, db)
    {
        // Set before the width is read, as the four house columns below are a quarter of it each.
        m_report.setOrientation(QPageLayout::Landscape);
        const double w = m_report.contentWidth();

        // The page header repeats the heads on an agent's later pages.
        Band &cab = m_report.band(BandKind::PageHeader, 16);
        cab.label({0, 0, 120, 5}, {}, QStringLiteral("qrlNome")).bold();
        heads(cab, 6);
        // The full height is remembered because beforePrint sets the band to 0 on some pages and
        // has to restore it on others.
        m_headHeight = cab.height();
        cab.beforePrint = [this](BandContext &c) {
            // Tells an agent's first page from its later ones. When agent 12 starts, m_agent is 12
            // and the remembered code differs, so the header is hidden and 12 is stored. If the
            // sheet runs over, both are 12 and the header prints with the name and column heads.
            if (m_agent == m_lastAgentAtPage) {
                c.setHeight(m_headHeight);
                c.setText(QStringLiteral("qrlNome"), m_agentName);
            } else {
                // the agent's header band already carries the heads
                m_lastAgentAtPage = m_agent;
                c.setHeight(0);
                c.hideItems();
            }
        };

        // The sheet header, at the top of an agent's first page.
        m_resg = &m_report.freeBand(QStringLiteral("banResg"), 52);
        // This band writes out the system title, code, date and time itself. pageHeader() would
        // put them into the page header band, which here has to stay free for the short heading of
        // later pages.
        Band &r = *m_resg;
        r.label({0, 0, 80, 5}, QStringLiteral("MURva - Sistema Murvino"), QStringLiteral("qrlSistema")).bold().size(10);
        // The code comes from the same function as the report title, which labels report 393
        // "QE701394".
        r.label({w - 40, 0, 40, 5}, reportCode(393), QStringLiteral("qrlCodigo")).right().bold();
        r.label({0, 5, 80, 5}, QStringLiteral("CALDRINA"), QStringLiteral("qrlCidade"));
        r.system(SystemKind::Date, {w - 40, 5, 40, 4}, {}, QStringLiteral("qrsData")).right();
        r.system(SystemKind::Time, {w - 40, 9, 40, 4}, {}, QStringLiteral("qrsHora")).right();
        r.system(SystemKind::PageNumber, {w - 40, 13, 40, 4}, QStringLiteral("Pág.: "), QStringLiteral("qrsPagina")).right();
        r.label({0, 11, w, 6}, QStringLiteral("TRATAMENTO ANTIVETORIAL")).center().bold().size(11);
        r.label({w - 110, 17, 70, 5}, QStringLiteral("BOLETIM DIÁRIO Nº:________"));
        r.label({0, 17, 150, 5}, kHeadLine);
        // These four labels are 10 high and do not wrap, since beforePrint puts its own line
        // breaks into three of the texts.
        r.label({0, 23, 70, 10}, {}, QStringLiteral("qrmPeriodo")).wrap(false);
        r.label({70, 23, 90, 10}, {}, QStringLiteral("qrmTrat")).wrap(false);
        r.label({160, 23, 60, 10}, {}, QStringLiteral("qrmDistSant")).wrap(false);
        r.label({220, 23, 57, 10}, {}, QStringLiteral("qrmAreAbr")).wrap(false);
        // The name comes from the row that lay() prints this band with, not from m_agentName, so
        // the key "cc_nome" must be the same in both places.
        r.field({0, 34, 140, 5}, QStringLiteral("cc_nome"), {}, QStringLiteral("qrlAgente")).compute([](const BandContext &c) {
            return QStringLiteral("Agente sanitário: ") + c.value(QStringLiteral("cc_nome")).toString();
        });
        r.label({140, 34, 50, 5}, QStringLiteral("Superv.:"));
        r.label({190, 34, 30, 5}, QStringLiteral("Turma: "));
        r.label({220, 34, 57, 5}, QStringLiteral("Data: ____/____/________"));
        r.label({140, 39, 50, 5}, QStringLiteral("Sem. epid.:"));
        heads(r, 44);
        r.beforePrint = [this](BandContext &c) {
            c.setText(QStringLiteral("qrmPeriodo"), QStringLiteral("Per. Trat.: \n") + m_setup.start + QStringLiteral(" a ") + m_setup.end);
            c.setText(QStringLiteral("qrmTrat"), QStringLiteral("Trat.: ") + QString::number(m_setup.treatment)
                                                     + QStringLiteral(" - ") + m_setup.description);
            c.setText(QStringLiteral("qrmDistSant"), QStringLiteral("D.S.:\n") + m_setup.districtText);
            c.setText(QStringLiteral("qrmAreAbr"), QStringLiteral("A. A.: \n") + QString::number(m_setup.area)
                                                       + QLatin1Char('-') + m_setup.areaDescription);
        };

        m_loc = &m_report.freeBand(QStringLiteral("banLoc"), 5);
        m_loc->field({0, 0, 130, 5}, QStringLiteral("cc_dsc_end"), {}, QStringLiteral("qrlEndereco")).bold();
        m_loc->field({130, 0, 30, 5}, QStringLiteral("nridelog"), {}, QStringLiteral("qrlCodLog")).bold();

        // One band holds four houses side by side. At a width of 277 a quarter is 69.25, and the
        // eight parts add up to 68, which leaves 1.25 before the next house.
        m_casa = &m_report.freeBand(QStringLiteral("banCasa"), 5);
        const double col = w / 4;
        static const QList<QPair<const char *, double>> parts = {{"Seq", 7},  {"Quart", 11}, {"Num", 10}, {"BolSeq", 13},
                                                                 {"Unid", 9}, {"Lv", 6},    {"Ad", 6},   {"Pd", 6}};
        for (int k = 0; k < 4; ++k) {
            double x = k * col;
            for (const auto &[name, width] : parts) {
                // Builds names such as "qrlSeq1" or "qrlBolSeq4", and each name is both the
                // field's data key and its item name. lay() writes the matching row keys in lower
                // case with the same house number from 1 to 4.
                const QString n = QStringLiteral("qrl%1%2").arg(QString::fromLatin1(name)).arg(k + 1);
                m_casa->field({x, 0, width, 5}, n, {}, n);
                x += width;
            }
        }
        // An empty band that lay() prints after each street to leave a gap of 2.
        m_fim = &m_report.freeBand(QStringLiteral("banFimLoc"), 2);

        m_report.setFeed([this](Feed &feed) { lay(feed); });
    }

    int preview(QWidget *parent) override
    {
        // Loads before the preview opens, so that an empty result can be answered with a message
        // instead of blank pages. The load happens outside the base class's try block and
        // therefore needs the same two handlers here.
        try {
            ensureLoaded();
        } catch (const ReportError &e) {
            ui::dialogs().error(e.message(), {}, parent);
            return 0;
        } catch (const db::DbError &e) {
            ui::showDbError(e, parent);
            return 0;
        }
        if (m_agents.isEmpty()) {
            ui::dialogs().information(QStringLiteral("Não existe consulta a ser exibida."), {}, parent);
            return 0;
        }
        // The data is already marked as loaded, so the base preview goes straight to the layout
        // without repeating the queries.
        return NumberedReport::preview(parent);
    }

protected:
    void load() override
    {
        // The setup of the dialog's values.
        const ReportParams &p = params();
        // Here the treatment number is the one handed over by the dialog, while the period's dates
        // are read from the current work context.
        m_setup.treatment = toInteger(p.workNumber);
        m_setup.district = p.districtCode();
        m_setup.areaDescription = p.areaDescription;
        m_setup.districtText = p.districtItem;
        m_setup.description = p.workDescription;
        m_setup.start = currentTreatment().start;
        m_setup.end = currentTreatment().end;
        // Selection 0 asks for the whole area and is stored as -1. In the queries ":agente = -1"
        // is then true for each row and switches the filter off; another value keeps just that
        // agent's rows.
        m_setup.agent = p.selection == 0 ? -1 : p.agent;
        m_setup.area = p.area;
        const QString street = db::Dialect::of(m_db).otherTable(QStringLiteral("ZSCI01..ZSCI0090"));
        const QVariantMap binds{{QStringLiteral("trat"), m_setup.treatment},
                                {QStringLiteral("dis"), m_setup.district},
                                {QStringLiteral("area"), m_setup.area},
                                {QStringLiteral("agente"), m_setup.agent}};
        // Every agent with pending addresses has its sheet; the streets are
        // joined to the register, so an address whose street is not there is
        // left out of it.
        m_agents.clear();
        // Maps an agent's code to its position in m_agents. The agents are sorted by name but the
        // address query by code, so a row cannot simply be added to the last agent.
        QHash<int, qsizetype> at;
        for (const auto &[code, name] :
             pendingAgents(m_db, QStringLiteral("(b.cdauxsan = :agente or :agente = -1)"), binds)) {
            at.insert(code, m_agents.size());
            m_agents.append({code, QString::number(code) + QStringLiteral(" - ") + name, {}});
        }
        // The order by agent and street is what the grouping below depends on: rows of one street
        // must follow each other. Bulletin and address then fix the order of the houses.
        db::Query q(m_db, QStringLiteral("select b.cdauxsan, e.nridelog, l.ctidelgr, l.nmidelgr, b.nrideatt,"
                                         " p.nrideloc, p.cdquactm, p.tpuniloc, e.nrendent, e.dscoment")
                              + kPendentes + QStringLiteral(" join ") + street
                              + QStringLiteral(" l on l.cdidelgr = e.nridelog") + kPendentesOnde
                              + QStringLiteral(" and (b.cdauxsan = :agente or :agente = -1)"
                                               " order by b.cdauxsan, e.nridelog, b.nrideatt, p.nrideloc"));
        q.bind(binds).exec();
        while (q.next()) {
            const auto agent = at.constFind(q.value(0).toInt());
            if (agent == at.constEnd())
                continue; // no staff row in the bulletin's district: no sheet
            auto &streets = m_agents[*agent].streets;
            const int log = q.value(1).toInt();
            // Opens a new street when the code changes. Street codes 5, 5, 9 give two entries,
            // with two houses and one. Unsorted rows would produce the same street several times.
            if (streets.isEmpty() || streets.last().code != log)
                streets.append({log, db::trimmed(q.value(2)) + QLatin1Char(' ') + db::trimmed(q.value(3)), {}});
            // Adds the house to the street just opened or continued, so the list cannot be empty
            // here. Codes and texts lose their padding now, while the numbers stay as values until
            // lay() formats them.
            streets.last().houses.append({{QStringLiteral("nrideatt"), q.value(4)},
                                          {QStringLiteral("nrideloc"), q.value(5)},
                                          {QStringLiteral("cdquactm"), db::trimmed(q.value(6))},
                                          {QStringLiteral("tpuniloc"), db::trimmed(q.value(7))},
                                          {QStringLiteral("nrendent"), q.value(8)},
                                          {QStringLiteral("dscoment"), db::trimmed(q.value(9))}});
        }
    }

    // The two start values differ on purpose: equal ones would make the first header look like a
    // continuation page. Resetting them also lets a reprint for a single agent hide the header on
    // its first page again.
    void beforeEachRun() override
    {
        m_lastAgentAtPage = -1;
        m_agent = -2;
    }

private:
    // One street heading with its houses in print order, which lay() cuts into lines of four.
    struct Street {
        int code;
        QString name;
        QList<Row> houses;
    };
    // One sheet: the name already carries the code in front, as "12 - NAME", and streets may be
    // empty when none of the agent's addresses has a registered street.
    struct Agent {
        int code;
        QString name;
        QList<Street> streets;
    };
    // The values load() takes once from the dialog and the work context, used for the query binds
    // and the sheet header. An agent of -1 means all agents.
    struct Setup {
        int treatment = 0, district = 0, agent = -1, area = 0;
        QString areaDescription, districtText, description, start, end;
    };

    static void heads(Band &band, double y)
    {
        // The width is fixed at 277, as this static method has no report to ask. The house columns
        // of the constructor use contentWidth(), so heads and data line up as long as that is 277
        // too.
        const double w = 277;
        band.label({0, y, 130, 4}, QStringLiteral("Endereço")).bold();
        band.label({130, y, 30, 4}, QStringLiteral("Cod. Log.")).bold();
        const double col = w / 4;
        // The widths repeat those of the house band in the same order, 7, 11, 10, 13, 9, 6, 6, 6.
        // A change in one list needs the same change in the other.
        static const QList<QPair<const char *, double>> parts = {{"Sq.", 7},  {"Quart.", 11}, {"Nº", 10}, {"Bol. Seq. ", 13},
                                                                 {"Unid.", 9}, {"Lv.", 6},     {"Ad.", 6}, {"Pd.", 6}};
        for (int k = 0; k < 4; ++k) {
            double x = k * col;
            for (const auto &[text, width] : parts) {
                band.label({x, y + 4, width, 4}, QString::fromUtf8(text)).bold();
                x += width;
            }
        }
        // The heads take 8.5 units down to this line: called with y = 6 for the page header, it
        // lies at 14.5, within the band's height of 16.
        band.line({0, y + 8.5, w, 0.2});
    }

    void lay(Feed &feed)
    {
        for (const Agent &a : m_agents) {
            // Code and name are set before newPage(), because the page header compares the code to
            // decide whether to hide and prints the name on later pages.
            m_agent = a.code;
            m_agentName = a.name;
            feed.newPage();
            feed.print(*m_resg, {{QStringLiteral("cc_nome"), a.name}});
            // The sequence restarts with each agent and runs on across streets: after a street of
            // five houses the next one begins with 6.
            int seq = 1;
            for (const Street &s : a.streets) {
                feed.print(*m_loc, {{QStringLiteral("cc_dsc_end"), s.name}, {QStringLiteral("nridelog"), s.code}});
                // four houses a line, left to right
                for (int i = 0; i < s.houses.size(); i += 4) {
                    Row line;
                    // The second condition ends a short line: five houses give one line of four
                    // and one with a single house. The places left over have no key in the row.
                    for (int k = 0; k < 4 && i + k < s.houses.size(); ++k) {
                        const Row &h = s.houses.at(i + k);
                        const QString n = QString::number(k + 1);
                        line.insert(QStringLiteral("qrlseq") + n, QString::number(seq++));
                        line.insert(QStringLiteral("qrlnum") + n, str(h.value(QStringLiteral("nrendent"))));
                        line.insert(QStringLiteral("qrlquart") + n, h.value(QStringLiteral("cdquactm")));
                        line.insert(QStringLiteral("qrlbolseq") + n, str(h.value(QStringLiteral("nrideatt"))) + QStringLiteral(" - ")
                                                                         + str(h.value(QStringLiteral("nrideloc"))));
                        line.insert(QStringLiteral("qrlunid") + n, h.value(QStringLiteral("tpuniloc")));
                        // These three get an underscore rule instead of data, and only for places
                        // that hold a house.
                        for (const char *c : {"qrllv", "qrlad", "qrlpd"})
                            line.insert(QString::fromLatin1(c) + n, QStringLiteral("___"));
                    }
                    feed.print(*m_casa, line);
                }
                feed.print(*m_fim);
            }
        }
    }

private:
    Setup m_setup;
    QList<Agent> m_agents;
    // Bands created in the constructor and owned by m_report; lay() uses them to say what to print
    // next.
    Band *m_resg, *m_loc, *m_casa, *m_fim;
    double m_headHeight = 16;
    // Neither this start value nor the -1 below is an agent's code from the query; they mark that
    // no agent has begun and no page has been seen.
    int m_agent = -2;
    int m_lastAgentAtPage = -1;
    QString m_agentName;
};

} // namespace

// Has to run before either sheet is opened, since makeReport() finds a report through its factory.
// Each call of a factory builds a new object, so no state passes from one opening to the next.
void registerRescueSheetReports()
{
    registerReportFactory(392, [](const ReportParams &p, const QSqlDatabase &db) { return std::make_unique<Rela392>(p, db); });
    registerReportFactory(393, [](const ReportParams &p, const QSqlDatabase &db) { return std::make_unique<Rela393>(p, db); });
}

} // namespace murva::entomology
