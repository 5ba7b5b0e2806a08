/*
 * Counts laboratory samples by month, by district or by area and prints the counts as reports
 * chosen in a small form. The form's choices become a SelecaoRIC; a relatorio function lays out
 * the bands and leaves a data function in the report, which runs the matching consulta function.
 * The month and district counts share one SQL builder, whose columns come from kQuantidades, and
 * the same names place the fields in the bands, so query and layout stay aligned. The form has to
 * be given its tag before printing, since the tag selects the report.
 */
#include "statistics/LabResultReports.h"

#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "shell/FixedCodes.h"
#include "shell/ShellHooks.h"
#include "statistics/ReportCommon.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>

namespace murva::statistics {

using namespace murva::report;

namespace {

// The counted quantities, in the order the reports print them.
struct Quantidade {
    // Serves both as SQL alias and as field name in the bands. Reagente, Analisadas and Monitorado
    // are also named literally further down, so renaming one of them means changing those places
    // too.
    const char *coluna;
    // A null pointer means that the condition comes from shell::positiveLikeCondition when the SQL
    // is built.
    const char *expressao; // over the sample c
};
// The expressions are summed over the samples, so "1" counts every row. The quantities overlap: a
// confirmed sample with result NR adds to Recebidas, Analisadas and Nao_Reagente, so the columns
// do not add up to a total. The order must match the headings written out in the reports, and
// Monitorado comes last so that leaving it out moves no other column.
const Quantidade kQuantidades[] = {
    {"Recebidas", "1"},
    {"Analisadas", "case when c.confamostra = 'OK' then 1 else 0 end"},
    {"Nao_Reagente", "case when c.resultamostra = 'NR' then 1 else 0 end"},
    {"Reagente", nullptr}, // the positive-like rule
    {"Indeterminado", "case when c.resultamostra = 'IN' then 1 else 0 end"},
    {"Impropria", "case when c.resultamostra = 'AI' then 1 else 0 end"},
    {"Devolvida", "case when c.labamostradevolvida = '1' then 1 else 0 end"},
    {"Monitorado", "case when c.resultamostra = 'MO' then 1 else 0 end"},
};

// Runs the shared count for one grouping expression. The SQL builder fills binds while the query
// is constructed, so the bind call has to come after it.
Rows contar(const QSqlDatabase &db, const SelecaoRIC &sel, const QString &grupo)
{
    QVariantMap binds;
    db::Query q(db, sqlContagemLaboratorio(sel, grupo, &binds));
    q.bind(binds).exec();
    return Rows::fromQuery(q.raw());
}

QMap<int, QString> descricoes(const QSqlDatabase &db)
{
    // Keyed by unit code; if a code occurs twice, the later description replaces the earlier one.
    QMap<int, QString> out;
    const Rows units = unitRows(db, {}, true);
    for (int i = 0; i < units.size(); ++i)
        out.insert(toInt(units.value(i, QStringLiteral("codLMV"))), units.value(i, QStringLiteral("Descricao")).toString());
    return out;
}

// A percentage with its mask; a zero divisor prints zero.
QString percentual(double parte, double total, const QString &mask)
{
    // For 3 of 40 the value passed to the mask is 3 / 40 * 100 = 7.5.
    return formatNumber(total == 0 ? 0 : parte / total * 100.0, mask);
}

// Returns the column names in table order: eight with Monitorado, seven without. The reports use
// the position in this list to compute each column's place.
QStringList colunas(bool comMonitorado)
{
    QStringList out;
    for (const Quantidade &q : kQuantidades)
        if (comMonitorado || QLatin1String(q.coluna) != QLatin1String("Monitorado"))
            out << QLatin1String(q.coluna);
    return out;
}

// Column headings of the two count reports: the group headings over the
// first two and the remaining columns.
void cabecalhoColunas(Band &head, double y, double x0, double largura, const QStringList &titulos,
                      const QString &grupoAmostras)
{
    // The first heading spans two columns and the second spans the rest: with eight titles, x0 =
    // 30 and a width of 20, they cover 30 to 70 and 70 to 190.
    head.label({x0, y, largura * 2, 5}, grupoAmostras).bold().center();
    head.label({x0 + largura * 2, y, largura * (titulos.size() - 2), 5}, QStringLiteral("Resultados")).bold().center();
    for (int i = 0; i < titulos.size(); ++i) {
        // A line break in a title stacks its parts: the first is printed at y + 6, the second at y
        // + 10.5.
        const QStringList linhas = titulos.at(i).split(QLatin1Char('\n'));
        for (int l = 0; l < linhas.size(); ++l)
            head.label({x0 + largura * i, y + 6 + l * 4.5, largura, 4.5}, linhas.at(l)).bold().center().size(8);
    }
}

} // namespace

// Builds the grouped count and fills binds, which must not be null. grupo is placed in the SQL as
// text, in both the select list and the group by, so it has to be an expression written in the
// code, never input; the user's choices go through binds instead.
QString sqlContagemLaboratorio(const SelecaoRIC &sel, const QString &grupo, QVariantMap *binds)
{
    QString sql = QStringLiteral("select ") + grupo + QStringLiteral(" as grupo");
    for (const Quantidade &q : kQuantidades) {
        const QString expressao = q.expressao
            ? QString::fromLatin1(q.expressao)
            : QStringLiteral("case when ") + shell::positiveLikeCondition(QStringLiteral("c.resultamostra"))
                + QStringLiteral(" then 1 else 0 end");
        sql += QStringLiteral(", sum(%1) as %2").arg(expressao, QLatin1String(q.coluna));
    }
    // These are inner joins, so a row of qe701041 without samples in qe701042 adds nothing, not
    // even to Recebidas. Samples are matched on survey, district and bulletin number together.
    sql += QStringLiteral(" from qe701040 a"
                          " join qe701041 b on b.numinca = a.numinca"
                          " join qe701042 c on c.numinca = b.numinca and c.numdistrito = b.numdistrito"
                          " and c.numboletim = b.numboletim"
                          " where a.AnoReferencia = :ano");
    binds->insert(QStringLiteral("ano"), sel.ano.trimmed());
    // Zero stands for all districts, so no condition is added.
    if (sel.numDistrito != 0) {
        sql += QStringLiteral(" and b.numdistrito = :dist");
        binds->insert(QStringLiteral("dist"), sel.numDistrito);
    }
    const LabMonth *mes = labMonth(sel.mes);
    // When labMonth finds no single month, the condition lists all the codes from labMonthCodes.
    // Choosing all months therefore still leaves out samples whose codlab carries none of those
    // codes.
    sql += QStringLiteral(" and ")
        + monthCodeCondition(QStringLiteral("b.codlab"), mes ? QStringList{mes->code} : labMonthCodes(),
                             QStringLiteral("m"), binds);
    // The rows come back in no fixed order; both callers sort them through a QMap.
    return sql + QStringLiteral(" group by ") + grupo;
}

SelecaoRIC SelecaoRIC::of(const QString &distrito, const QString &ano, int mes)
{
    SelecaoRIC s;
    s.distrito = distrito;
    s.numDistrito = distrito == QLatin1String("Todos") ? 0 : distrito.left(4).trimmed().toInt();
    s.ano = ano;
    s.mes = mes;
    s.mesTexto = mes == 0 ? QStringLiteral("Todos") : labMonth(mes) ? labMonth(mes)->item : QString();
    return s;
}

QString SelecaoRIC::linhaSelecao() const
{
    return QStringLiteral("Regional:") + distrito + QStringLiteral(", Mês: ") + mesTexto + QStringLiteral(", Ano: ") + ano;
}

Rows consultaLaboratorio(const QSqlDatabase &db, const SelecaoRIC &sel)
{
    // Groups by the second and third characters of codlab, which labMonthOfCode then turns into a
    // month.
    const Rows grupos = contar(db, sel, QStringLiteral("substr(b.codlab, 2, 2)"));
    // Keyed by month number, so iterating the map below returns the rows in calendar order.
    QMap<int, Row> porMes;
    for (int i = 0; i < grupos.size(); ++i) {
        const LabMonth *m = labMonthOfCode(grupos.value(i, QStringLiteral("grupo")).toString());
        // A code that matches no month is left out of the result.
        if (!m)
            continue;
        Row r = grupos.at(i);
        // The raw code is replaced by the year and by the month's number and name, which the
        // monthly report prints.
        r.remove(QStringLiteral("grupo"));
        r.insert(QStringLiteral("ano"), sel.ano);
        r.insert(QStringLiteral("numeromes"), m->number);
        r.insert(QStringLiteral("nomemes"), m->resultName);
        porMes.insert(m->number, r);
    }
    Rows out;
    for (const Row &r : porMes)
        out.append(r);
    return out;
}

// Returns one row per unit description, in the order of the description text. Counts are grouped
// by code first and then added together under the description, so codes that share a description,
// or have none, end up in one row.
Rows consultaPorRegional(const QSqlDatabase &db, const SelecaoRIC &sel)
{
    const Rows grupos = contar(db, sel, QStringLiteral("b.numdistrito"));
    // Each unit as the district table writes it: its code, " - " and its
    // name, whether or not the stored description carries the code.
    QMap<int, QString> nomes;
    const Rows units = unitRows(db, {}, true);
    for (int i = 0; i < units.size(); ++i) {
        const QString codigo = units.value(i, QStringLiteral("codLMV")).toString().trimmed();
        const QString descricao = units.value(i, QStringLiteral("Descricao")).toString().trimmed();
        // The description is kept if it already begins with the code and a space; otherwise the
        // code is put in front: 2000 and "VALDOREL" give "2000 - VALDOREL". The space in the test
        // keeps code 200 from matching a description that begins with 2000.
        nomes.insert(codigo.toInt(), descricao.startsWith(codigo + QLatin1Char(' '))
                                         ? descricao
                                         : codigo + QStringLiteral(" - ") + descricao);
    }
    QMap<QString, Row> porDescricao;
    for (int i = 0; i < grupos.size(); ++i) {
        const int unidade = toInt(grupos.value(i, QStringLiteral("grupo")));
        // The central row is left out by its code, whatever its name.
        if (unidade == 0)
            continue;
        const QString descricao = nomes.value(unidade);
        // operator[] creates an empty row the first time a description is met, and the loop below
        // then adds to whatever the row holds.
        Row &r = porDescricao[descricao];
        r.insert(QStringLiteral("distrito"), descricao);
        // Monitorado is summed here too, though the report by district does not print it.
        // Rows::key gives the name under which a row stores the column.
        for (const QString &c : colunas(true))
            r.insert(Rows::key(c), toInt(r.value(Rows::key(c))) + toInt(grupos.value(i, c)));
    }
    Rows out;
    for (const Row &r : porDescricao)
        out.append(r);
    return out;
}

// Counts confirmed samples per district and area for one reference year, leaving out rows whose
// district or area is 0 or null.
Rows consultaAreaAbrangencia(const QSqlDatabase &db, const SelecaoRIC &sel, bool somenteCensitario)
{
    // RE counts the positive-like results, Total those with any result at all. Three confirmed
    // samples with one positive-like result, one NR and one empty result give RE 1 and Total 2.
    QString sql = QStringLiteral(
        "select a.numdistrito as numdistrito, c.AnoReferencia as Ano, b.nrideaab as Area,"
        " sum(case when ")
        + shell::positiveLikeCondition(QStringLiteral("a.resultamostra"))
        + QStringLiteral(" then 1 else 0 end) as RE,"
        " sum(case when a.resultamostra is not null and a.resultamostra <> '' then 1 else 0 end) as Total"
        " from qe701042 a"
        " join qe701041 b on b.numinca = a.numinca and b.numdistrito = a.numdistrito and b.numboletim = a.numboletim"
        " join qe701040 c on c.numinca = a.numinca"
        " where a.numdistrito <> 0 and a.numdistrito is not null and b.nrideaab <> 0 and b.nrideaab is not null"
        " and a.confamostra = 'OK' and c.AnoReferencia = :ano");
    QVariantMap binds{{QStringLiteral("ano"), sel.ano.trimmed()}};
    // Narrows the count to bulletins of category CE; relatorioREL005 asks for this in its
    // prevalence variant.
    if (somenteCensitario)
        sql += QStringLiteral(" and b.catboletim = 'CE'");
    const LabMonth *mes = labMonth(sel.mes);
    sql += QStringLiteral(" and ")
        + monthCodeCondition(QStringLiteral("b.codlab"), mes ? QStringList{mes->code} : labMonthCodes(),
                             QStringLiteral("m"), &binds);
    if (sel.numDistrito != 0) {
        sql += QStringLiteral(" and a.numdistrito = :dist");
        binds.insert(QStringLiteral("dist"), sel.numDistrito);
    }
    // Sorting by district first keeps each district's rows together; the report groups on the
    // district and would otherwise start the same group more than once.
    sql += QStringLiteral(" group by a.numdistrito, c.AnoReferencia, b.nrideaab order by a.numdistrito, b.nrideaab");
    db::Query q(db, sql);
    q.bind(binds).exec();
    Rows rows = Rows::fromQuery(q.raw());
    const QMap<int, QString> nomes = descricoes(db);
    Rows out;
    for (int i = 0; i < rows.size(); ++i) {
        Row r = rows.at(i);
        // The name is added after the query from the unit list; a code missing from that list gets
        // an empty name.
        r.insert(QStringLiteral("distrito"), nomes.value(toInt(r.value(QStringLiteral("numdistrito")))));
        out.append(r);
    }
    return out;
}

std::unique_ptr<Report> relatorioRIC003(const QSqlDatabase &db, const SelecaoRIC &sel)
{
    auto rep = std::make_unique<Report>(QStringLiteral("RELIC003"));
    rep->setTitle(QStringLiteral("Relatório de Resultados Mensal"));
    // A selection without rows still prints its heading, so the user sees what was selected.
    rep->setPrintIfEmpty(true);
    Band &head = reportHeading(*rep, db, QStringLiteral("RELIC003"), QStringLiteral("Relatório de Resultados Mensal"), 46);
    head.label({0, 19, 190, 5}, sel.linhaSelecao(), QStringLiteral("qrlSelecao"));
    head.label({0, 25, 120, 5}, QStringLiteral("Distrito: ") + sel.distrito, QStringLiteral("qrlDistrito")).bold();
    // Eight columns 20 wide starting at 30 end at 190, the width of the ruled lines. A further
    // column would need a smaller w.
    const double x0 = 30, w = 20;
    head.label({0, 37, 30, 5}, QStringLiteral("Mes/Ano")).bold();
    cabecalhoColunas(head, 31, x0, w,
                     {QStringLiteral("Recebidas"), QStringLiteral("Analisadas"), QStringLiteral("Não\nReagente"),
                      QStringLiteral("Reagente"), QStringLiteral("Indeterminado"), QStringLiteral("Amostra\nImprópria"),
                      QStringLiteral("Amostra\nDevolvida"), QStringLiteral("Monitorado")},
                     QStringLiteral("No. de Amostras DEDER"));
    head.line({0, 45, 190, 0.3});

    Band &det = rep->band(BandKind::Detail, 5);
    det.field({0, 0, 30, 5}, QStringLiteral("NomeMes"), {}, QStringLiteral("qrdMes"));
    Band &sum = rep->band(BandKind::Summary, 8);
    sum.line({0, 0.5, 190, 0.3});
    sum.label({0, 2, 30, 5}, QStringLiteral("Totais:")).bold();
    const QStringList cols = colunas(true);
    // Each field and its total share the same x, which depends on the position in cols. The
    // headings above are written by hand in that same order, so a change in kQuantidades has to be
    // repeated there.
    for (int i = 0; i < cols.size(); ++i) {
        det.field({x0 + w * i, 0, w, 5}, cols.at(i), QStringLiteral("0"), QStringLiteral("qrd") + cols.at(i)).center();
        sum.aggregate({x0 + w * i, 2, w, 5}, AggregateKind::Sum, cols.at(i), QStringLiteral("0"),
                      QStringLiteral("qrlTot") + cols.at(i)).center().bold();
    }
    // db and sel are captured by value because the data function is kept in the report and may run
    // after this function has returned.
    rep->setData([db, sel] { return consultaLaboratorio(db, sel); });
    return rep;
}

std::unique_ptr<Report> relatorioRIC004(const QSqlDatabase &db, const SelecaoRIC &sel)
{
    auto rep = std::make_unique<Report>(QStringLiteral("RELIC004"));
    rep->setTitle(QStringLiteral("Relatório de Resultados por Regional"));
    rep->setPrintIfEmpty(true);
    Band &head = reportHeading(*rep, db, QStringLiteral("RELIC004"),
                               QStringLiteral("Relatório de Resultados por Regional"), 40);
    head.label({0, 19, 190, 5}, sel.linhaSelecao(), QStringLiteral("qrlSelecao"));
    // Seven columns 18 wide starting at 50 end at 176, which leaves 14 for the percentage column
    // up to 190.
    const double x0 = 50, w = 18;
    head.label({0, 31, 50, 5}, QStringLiteral("Distrito")).bold();
    cabecalhoColunas(head, 25, x0, w,
                     {QStringLiteral("Recebidas"), QStringLiteral("Analisadas"), QStringLiteral("Não\nReagente"),
                      QStringLiteral("Reagente"), QStringLiteral("Indeterm."), QStringLiteral("Amostra\nImprópria"),
                      QStringLiteral("Amostra\nDevolvida")},
                     QStringLiteral("Amostras DEDER"));
    head.label({x0 + w * 7, 31, 14, 4.5}, QStringLiteral("%")).bold().center().size(8);
    head.label({x0 + w * 7 - 2, 35.5, 16, 4.5}, QStringLiteral("Positividade")).bold().center().size(6.5);
    head.line({0, 39.5, 190, 0.3});

    Band &det = rep->band(BandKind::Detail, 5);
    det.field({0, 0, 50, 5}, QStringLiteral("Distrito"), {}, QStringLiteral("qrdDistrito")).size(8);
    Band &sum = rep->band(BandKind::Summary, 8);
    sum.line({0, 0.5, 190, 0.3});
    sum.label({0, 2, 50, 5}, QStringLiteral("Totais:")).bold();
    // Without Monitorado the list has seven names, matching the seven headings above.
    const QStringList cols = colunas(false);
    for (int i = 0; i < cols.size(); ++i) {
        det.field({x0 + w * i, 0, w, 5}, cols.at(i), QStringLiteral("0"), QStringLiteral("qrd") + cols.at(i)).center();
        sum.aggregate({x0 + w * i, 2, w, 5}, AggregateKind::Sum, cols.at(i), QStringLiteral("0"),
                      QStringLiteral("qrlTot") + cols.at(i)).center().bold();
    }
    // The label is created empty; beforePrint finds it by this name and fills it for each row.
    det.label({x0 + w * 7, 0, 14, 5}, {}, QStringLiteral("qrlPositividade")).right();
    // The percentage is Reagente over Analisadas, not over Recebidas: 3 reactive of 40 analysed
    // gives 7.5 even if 50 were received. The totals band prints no percentage.
    det.beforePrint = [](BandContext &c) {
        c.setText(QStringLiteral("qrlPositividade"),
                  percentual(toInt(c.value(QStringLiteral("Reagente"))), toInt(c.value(QStringLiteral("Analisadas"))),
                             QStringLiteral("##0.00")));
    };
    rep->setData([db, sel] { return consultaPorRegional(db, sel); });
    return rep;
}

// Builds two variants of one layout. prevalencia selects the report code, adds the year line to
// the heading and limits the data to category CE; the columns and the arithmetic are the same in
// both.
std::unique_ptr<Report> relatorioREL005(const QSqlDatabase &db, const SelecaoRIC &sel, bool prevalencia)
{
    const QString codigo = prevalencia ? QStringLiteral("RELIC005.1") : QStringLiteral("RELIC005.2");
    auto rep = std::make_unique<Report>(codigo);
    rep->setTitle(QStringLiteral("Prevalência Canina por Área de Abrangência"));
    rep->setPrintIfEmpty(true);
    // The district (and the year) of the rows on the page, in its heading.
    Band &head = reportHeading(*rep, db, codigo, QStringLiteral("Prevalência Canina por Área de Abrangência"),
                               prevalencia ? 38 : 32);
    head.label({0, 19, 190, 5}, sel.linhaSelecao(), QStringLiteral("qrlSelecao"));
    head.label({0, 25, 22, 5}, QStringLiteral("Distrito : ")).bold();
    head.field({22, 25, 120, 5}, QStringLiteral("Distrito"), {}, QStringLiteral("qrdDistrito")).bold();
    // This line sits at 31 and is 5 high, which is why the heading is 38 high in this variant and
    // 32 in the other.
    if (prevalencia) {
        head.label({0, 31, 22, 5}, QStringLiteral("Ano : ")).bold();
        head.field({22, 31, 30, 5}, QStringLiteral("Ano"), {}, QStringLiteral("qrdAno")).bold();
    }

    // The group follows the district description and each group starts a new page, so the district
    // field in the page heading holds for all the rows below it.
    Group &grp = rep->group(QStringLiteral("grpDistrito"), QStringLiteral("Distrito"));
    grp.newPage = true;
    grp.header.setHeight(7);
    const double y = 1;
    grp.header.label({0, y, 40, 5}, QStringLiteral("Área")).bold();
    grp.header.label({50, y, 30, 5}, QStringLiteral("Reagentes")).bold().right();
    grp.header.label({90, y, 30, 5}, QStringLiteral("Total")).bold().right();
    grp.header.label({130, y, 30, 5}, QStringLiteral("Positividade")).bold().right();

    Band &det = rep->band(BandKind::Detail, 5);
    det.field({0, 0, 40, 5}, QStringLiteral("Area"), {}, QStringLiteral("qrdArea"));
    det.field({50, 0, 30, 5}, QStringLiteral("RE"), QStringLiteral("0"), QStringLiteral("qrdRE")).right();
    det.field({90, 0, 30, 5}, QStringLiteral("Total"), QStringLiteral("0"), QStringLiteral("qrdTotal")).right();
    det.label({130, 0, 30, 5}, {}, QStringLiteral("qrlPositividade")).right();
    // Here the divisor is Total, the samples with a result, so an area with RE 1 and Total 8 gives
    // 12.5.
    det.beforePrint = [](BandContext &c) {
        c.setText(QStringLiteral("qrlPositividade"),
                  percentual(toInt(c.value(QStringLiteral("RE"))), toInt(c.value(QStringLiteral("Total"))),
                             QStringLiteral("##0.000")));
    };
    grp.footer.setHeight(8);
    grp.footer.line({0, 0.5, 160, 0.3});
    grp.footer.aggregate({50, 2, 30, 5}, AggregateKind::Sum, QStringLiteral("RE"), QStringLiteral("0"),
                         QStringLiteral("qrlSomaRE")).right().bold();
    grp.footer.aggregate({90, 2, 30, 5}, AggregateKind::Sum, QStringLiteral("Total"), QStringLiteral("0"),
                         QStringLiteral("qrlSomaTotal")).right().bold();
    grp.footer.label({130, 2, 30, 5}, {}, QStringLiteral("qrlSomaPositividade")).right().bold();
    // The percentage is computed from the group's sums, not averaged over its rows: areas with 1
    // of 10 and 1 of 90 give 2 of 100, that is 2, whereas the mean of the two rows would be about
    // 5.56.
    grp.footer.beforePrint = [](BandContext &c) {
        c.setText(QStringLiteral("qrlSomaPositividade"),
                  percentual(c.sum(QStringLiteral("RE")), c.sum(QStringLiteral("Total")), QStringLiteral("##0.000")));
    };
    // prevalencia is passed as somenteCensitario, so the printed variant and the filter cannot
    // drift apart.
    rep->setData([db, sel, prevalencia] { return consultaAreaAbrangencia(db, sel, prevalencia); });
    return rep;
}

// ------------------------------------------------------------ the form

TfrmSelRIC_Principal::TfrmSelRIC_Principal(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelRIC_Principal"));
    setWindowTitle(QStringLiteral("Seleção para relatórios"));
    // CustomizeWindowHint turns off the default title-bar buttons and only the title is asked for,
    // so the form is normally left through its Sair button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    cbbDistrito = new QComboBox(this);
    cbbDistrito->setObjectName(QStringLiteral("cbbDistrito"));
    cbbDistrito->addItems({QStringLiteral("Todos"), QStringLiteral("1000 - D. S. QUINELO"),
                           QStringLiteral("2000 - D. S. VALDOREL"), QStringLiteral("3000 - D. S. LESTE"),
                           QStringLiteral("4000 - D. S. NORDESTE"), QStringLiteral("5000 - D. S. NOROESTE"),
                           QStringLiteral("6000 - D. S. NORTE"), QStringLiteral("7000 - D. S. OESTE"),
                           QStringLiteral("8000 - D. S. LIRANDEL"), QStringLiteral("9000 - D. S. CAMPO DURIEL")});
    cbbAno = new QComboBox(this);
    cbbAno->setObjectName(QStringLiteral("cbbAno"));
    for (int ano = 2009; ano <= 2015; ++ano)
        cbbAno->addItem(QString::number(ano));
    cbbMes = new QComboBox(this);
    cbbMes->setObjectName(QStringLiteral("cbbMes"));
    cbbMes->addItem(QStringLiteral("Todos"));
    for (const LabMonth &m : labMonths())
        cbbMes->addItem(m.item);
    // Nothing is chosen when the form opens.
    for (QComboBox *c : {cbbDistrito, cbbAno, cbbMes})
        c->setCurrentIndex(-1);

    BitBtn2 = new QPushButton(QStringLiteral("&Imprimir..."), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1 = new QPushButton(QStringLiteral("&Sair"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmSelRIC_Principal::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Distrito:"), cbbDistrito);
    form->addRow(QStringLiteral("Ano:"), cbbAno);
    form->addRow(QStringLiteral("Mês:"), cbbMes);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(360, 170);
}

QString TfrmSelRIC_Principal::legendaDoTag(int tag)
{
    // The tags are the same four that BitBtn2Click handles; any other tag gets an empty caption.
    switch (tag) {
    case 3: return QStringLiteral("Relatório: RELIC003");
    case 4: return QStringLiteral("Relatório: RELIC004");
    case 51: return QStringLiteral("Relatório: RELIC005.1");
    case 52: return QStringLiteral("Relatório: RELIC005.2");
    default: return {};
    }
}

// Stores the tag even when it is unknown; the title then stays as it was and the print button
// opens no report.
void TfrmSelRIC_Principal::setTag(int tag)
{
    m_tag = tag;
    const QString legenda = legendaDoTag(tag);
    if (!legenda.isEmpty())
        setWindowTitle(legenda);
}

// Checks district, year and month in that order and stops at the first one missing, so the user
// gets one message at a time. An index below 0 means that nothing has been chosen.
void TfrmSelRIC_Principal::BitBtn2Click()
{
    if (cbbDistrito->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Por favor, informe o distrito desejado"), {}, this);
        return;
    }
    if (cbbAno->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Por favor, informe o ano desejado"), {}, this);
        return;
    }
    if (cbbMes->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Por favor, informe o mês desejado"), {}, this);
        return;
    }
    SelecaoRIC sel = SelecaoRIC::of(cbbDistrito->currentText(), cbbAno->currentText(), cbbMes->currentIndex());
    // Overrides the text found by SelecaoRIC::of, so the selection line prints exactly what the
    // combo shows.
    sel.mesTexto = cbbMes->currentText();
    const QSqlDatabase db = shell::shellDb();
    // The report is held in a member, so it stays alive after this handler returns; the next print
    // replaces it.
    switch (m_tag) {
    case 3: m_report = relatorioRIC003(db, sel); break;
    case 4: m_report = relatorioRIC004(db, sel); break;
    case 51: m_report = relatorioREL005(db, sel, true); break;
    case 52: m_report = relatorioREL005(db, sel, false); break;
    default: return;
    }
    mostrarRelatorio(*m_report, this);
}

void abrirSelRIC(int tag, QWidget *parent)
{
    TfrmSelRIC_Principal form(parent);
    // Must come before the modal loop, which does not return until the form is closed.
    form.setTag(tag);
    ui::execModal(form);
}

} // namespace murva::statistics
