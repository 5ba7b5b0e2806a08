/*
 * Prints what was done at one address and in its block: survey samples, block surveys, treatments
 * at the address and treatments in the block. The constructor normalises the address and lays out
 * a title band and a line band for each section, load checks the period and fills one row list per
 * section, and lay prints the sections in a fixed order. The bands and the row lists are joined
 * only by column names, so a key in load must match the field name in the constructor. load has to
 * run before anything prints, because both lay and the page header read what it stores.
 */
#include "entomology/RelAtividadeEnd.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "shell/Screens.h"
#include "shell/ShellHooks.h"
#include "territory/FormataQuadra.h"

namespace murva::entomology {

using namespace murva::report;

namespace {

// The report is not one of the numbered menu's; its pages carry this code.
// Its preview keeps its window buttons, as the numbered reports' do not.
const ReportInfo kInfo{321,   QStringLiteral("TfrmRelAtividadeEnd"), QStringLiteral("Atividade do Endereço"),
                       Opener::Menu, PeriodOption::None, false, false, false, {}, {}, QPageSize::A4, true};

// In Qt formats MM is the month and mm the minutes, so the capitals matter.
const QString kData = QStringLiteral("dd/MM/yyyy");

// Turns the address's period into the text form the report parameters use. An invalid date becomes
// an empty text here; load tests the original dates and refuses it.
ReportParams parametros(const EnderecoAtividade &e)
{
    ReportParams p;
    p.number = kInfo.number;
    p.periodStart = e.inicio.toString(kData);
    p.periodEnd = e.fim.toString(kData);
    return p;
}

// Shows the day only, dropping any time of day the column holds.
QString dia(const QVariant &v)
{
    return db::toDateTime(v).toString(kData);
}

// Null, empty and blank values print as a dash, but a zero is a real count and prints as "0".
QString numeroOuTraco(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty() ? QStringLiteral(" - ") : v.toString().trimmed();
}

// For example, number 12 with the description "Centro  " gives "12 - Centro".
QString comDescricao(const QVariant &numero, const QVariant &descricao)
{
    return numero.toString() + QStringLiteral(" - ") + db::trimmed(descricao);
}

// Column titles under a section's heading.
void titulos(Band &b, const QList<std::pair<double, QString>> &colunas)
{
    // The titles start at 6, right below a section heading that runs from 1 to 6, and end at 10.5,
    // inside the title bands' height of 12.
    for (const auto &[x, texto] : colunas)
        b.label({x, 6, 40, 4.5}, texto).bold();
}

} // namespace

// Turns the stored pending mark into the text of the "Situação" column. Surrounding blanks are
// ignored but case is not: "Fec " is recognised, while "FEC" would fall through and print as it
// is. An empty mark means that nothing is pending, hence "TRATADO".
QString situacaoPendencia(const QVariant &cdpenloc)
{
    const QString marca = db::trimmed(cdpenloc);
    if (marca == QLatin1String("Fec"))
        return QStringLiteral("CASA FECHADO");
    if (marca == QLatin1String("Rec"))
        return QStringLiteral("RECUSA");
    if (marca.isEmpty())
        return QStringLiteral("TRATADO");
    return marca;
}

TfrmRelAtividadeEnd::TfrmRelAtividadeEnd(const EnderecoAtividade &endereco, const QSqlDatabase &db)
    : NumberedReport(kInfo, parametros(endereco), db), m_endereco(endereco)
{
    // The member copy is cleaned before any band is built, since the block number goes into two
    // section headings below and later into the block queries. The formatted form of the block is
    // the one compared with cdquactm.
    m_endereco.logradouro = m_endereco.logradouro.trimmed();
    m_endereco.numero = m_endereco.numero.trimmed();
    m_endereco.quadra = territory::FormataQuadraCadastro(m_endereco.quadra.trimmed());
    const QString quadra = m_endereco.quadra;
    const double w = m_report.contentWidth();

    Band &cabecalho = pageHeader(32, QStringLiteral("Atividade do Endereço"));
    cabecalho.label({0, 19, w, 5}, {}, QStringLiteral("qrlEnd")).bold();
    cabecalho.label({0, 25, w, 5}, QStringLiteral("Período de ") + params().periodStart + QStringLiteral(" a ")
                                       + params().periodEnd + QStringLiteral(". "),
                    QStringLiteral("qrlPeriodo"));
    cabecalho.line({0, 31, w, 0.2});
    // The address line is set at print time because the street name is known only after load; the
    // label is created empty for that reason.
    cabecalho.beforePrint = [this](BandContext &c) { c.setText(QStringLiteral("qrlEnd"), m_enderecoTexto); };
    pageFooter();

    // The sections use free bands, which are printed when lay passes them to the feed. Each
    // section has a title band and a line band that is printed once per row.
    m_tituloPositivas = &m_report.freeBand(QStringLiteral("banTituloPositiva"), 12);
    m_tituloPositivas->label({0, 1, w, 5}, QStringLiteral("Pesquisa com Amostra Positiva:"), QStringLiteral("qrlPositiva"))
        .bold()
        .size(9);
    titulos(*m_tituloPositivas, {{0, QStringLiteral("Pesquisa")},
                                 {18, QStringLiteral("Descrição")},
                                 {90, QStringLiteral("Data")},
                                 {120, QStringLiteral("Aegypti")},
                                 {145, QStringLiteral("Albopictus")},
                                 {170, QStringLiteral("Outros")}});
    m_positiva = &m_report.freeBand(QStringLiteral("banPositiva"), 4.5);
    // The first argument after the rectangle is the key load puts in the row, and the x positions
    // repeat those of the titles above. Renaming a key or moving a column means changing both
    // places.
    m_positiva->field({0, 0, 16, 4.5}, QStringLiteral("pesquisa"), {}, QStringLiteral("qrdPesquisa"));
    m_positiva->field({18, 0, 70, 4.5}, QStringLiteral("descricao"), {}, QStringLiteral("qrdDescricao"));
    m_positiva->field({90, 0, 28, 4.5}, QStringLiteral("data"), {}, QStringLiteral("qrdData"));
    m_positiva->field({120, 0, 20, 4.5}, QStringLiteral("aegypti"), {}, QStringLiteral("qrdAegypti"));
    m_positiva->field({145, 0, 20, 4.5}, QStringLiteral("albopictus"), {}, QStringLiteral("qrdAlbopictus"));
    m_positiva->field({170, 0, 20, 4.5}, QStringLiteral("outros"), {}, QStringLiteral("qrdOutros"));

    m_tituloQuadra = &m_report.freeBand(QStringLiteral("banTituloQuadra"), 12);
    m_tituloQuadra->label({0, 1, w, 5}, QStringLiteral("Pesquisa Quadras Nº") + quadra + QLatin1Char(':'),
                          QStringLiteral("qrlQuadra"))
        .bold()
        .size(9);
    titulos(*m_tituloQuadra, {{0, QStringLiteral("Pesquisa")}, {110, QStringLiteral("Data")}});
    m_pesquisaQuadra = &m_report.freeBand(QStringLiteral("banPesquisaQuadra"), 4.5);
    // Number and description share this one wide field, joined by comDescricao, unlike the section
    // above, which has a column for each.
    m_pesquisaQuadra->field({0, 0, 105, 4.5}, QStringLiteral("pesquisa"), {}, QStringLiteral("qrdPesquisaQuadra"));
    m_pesquisaQuadra->field({110, 0, 28, 4.5}, QStringLiteral("data"), {}, QStringLiteral("qrdDataQuadra"));

    m_tituloTratamento = &m_report.freeBand(QStringLiteral("banTituloTratamento"), 12);
    m_tituloTratamento->label({0, 1, w, 5}, QStringLiteral("Atividade de Tratamento:"), QStringLiteral("qrlTratamento"))
        .bold()
        .size(9);
    titulos(*m_tituloTratamento, {{0, QStringLiteral("Tratamento")},
                                  {85, QStringLiteral("Data")},
                                  {115, QStringLiteral("Situação")},
                                  {150, QStringLiteral("Larvicida")},
                                  {172, QStringLiteral("Adulticida")}});
    m_tratamento = &m_report.freeBand(QStringLiteral("banTratamento"), 4.5);
    m_tratamento->field({0, 0, 83, 4.5}, QStringLiteral("tratamento"), {}, QStringLiteral("qrdTratamento"));
    m_tratamento->field({85, 0, 28, 4.5}, QStringLiteral("data"), {}, QStringLiteral("qrdDataTratamento"));
    m_tratamento->field({115, 0, 33, 4.5}, QStringLiteral("situacao"), {}, QStringLiteral("qrdSituacao"));
    // Both quantities are passed on as the query returns them, without the dash used for the larva
    // counts.
    m_tratamento->field({150, 0, 20, 4.5}, QStringLiteral("qtlarloc"), {}, QStringLiteral("qrdLarvicida"));
    m_tratamento->field({172, 0, 18, 4.5}, QStringLiteral("qtaduloc"), {}, QStringLiteral("qrdAdulticida"));

    m_tituloTratQuadra = &m_report.freeBand(QStringLiteral("banTituloTratQuadra"), 12);
    m_tituloTratQuadra->label({0, 1, w, 5}, QStringLiteral("Tratamento na quadra Nº") + quadra + QLatin1Char(':'),
                              QStringLiteral("qrlTratQuadra"))
        .bold()
        .size(9);
    titulos(*m_tituloTratQuadra, {{0, QStringLiteral("Data")}, {30, QStringLiteral("Tratamento")}});
    m_tratQuadra = &m_report.freeBand(QStringLiteral("banTratQuadra"), 4.5);
    m_tratQuadra->field({0, 0, 28, 4.5}, QStringLiteral("data"), {}, QStringLiteral("qrdDataTratQuadra"));
    m_tratQuadra->field({30, 0, 150, 4.5}, QStringLiteral("tratamento"), {}, QStringLiteral("qrdTratQuadra"));

    m_inquerito = &m_report.freeBand(QStringLiteral("banInquerito"), 10);
    m_inquerito->label({0, 3, w, 5}, QStringLiteral("Inquerito canino:"), QStringLiteral("qrlInquerito")).bold().size(9);

    // The callback holds a pointer to this object, so the report must stay alive and in place
    // while it prints.
    m_report.setFeed([this](Feed &feed) { lay(feed); });
}

void TfrmRelAtividadeEnd::load()
{
    // Checked before the first query, so a bad period stops the report without touching the
    // database. If both dates are invalid, the message refers to the start.
    if (!m_endereco.inicio.isValid() || !m_endereco.fim.isValid())
        throw ReportError(QStringLiteral("'%1' não é uma data válida.")
                              .arg(m_endereco.inicio.isValid() ? params().periodEnd : params().periodStart));
    // The address tables hold the street and the house number as integers;
    // a code that is not a number finds nothing there.
    bool okLogr = false, okNum = false;
    // A number such as "12A" or an empty text sets its flag to false. Then both address queries
    // are skipped and their sections stay without rows, while the block queries still run. The
    // street name further down needs only the street code to be valid.
    const qlonglong logradouro = m_endereco.logradouro.toLongLong(&okLogr);
    const qlonglong numero = m_endereco.numero.toLongLong(&okNum);
    const bool endereco = okLogr && okNum;
    const QVariantMap periodo{{QStringLiteral("ini"), params().periodFrom()}, {QStringLiteral("fim"), params().periodTo()}};
    // Kept without the period, because the treatment query at the end has no period placeholders;
    // the sample query adds the period to its own copy.
    QVariantMap doEndereco{{QStringLiteral("log"), logradouro}, {QStringLiteral("num"), numero}};
    QVariantMap daQuadra = periodo;
    daQuadra.insert(QStringLiteral("quadra"), m_endereco.quadra);

    // Runs a query and lets the callback turn each record into a row. Callbacks read values by
    // position, so a change in a select list has to be followed in its callback.
    const auto linhas = [this](const QString &sql, const QVariantMap &valores,
                               const std::function<Row(const db::Query &)> &linha) {
        Rows rows;
        db::Query q(m_db, sql);
        q.bind(valores).exec();
        while (q.next())
            rows.append(linha(q));
        return rows;
    };

    if (endereco) {
        QVariantMap v = doEndereco;
        v.insert(periodo);
        // One line per survey and date, adding up the samples: two samples of the same survey and
        // day with 3 and 2 Aegypti print as a single 5. The same survey on two days gives two
        // lines. Both ends of the period are included, and a survey missing from qe701001 is still
        // listed, through the left join.
        m_positivas = linhas(
            QStringLiteral("SELECT n.nridepes, p.dsidepes, b.dtreaati, sum(e.nraegexa), sum(e.nralbexa), sum(e.nroutexa)"
                           " FROM qe701005 n"
                           " JOIN qe701002 b ON b.nridepes = n.nridepes AND b.nrideati = n.nrideati"
                           " JOIN qe701004 e ON e.nridepes = n.nridepes AND e.nrideati = n.nrideati"
                           " AND e.nrideamo = n.nrideamo"
                           " LEFT JOIN qe701001 p ON p.nridepes = n.nridepes"
                           " WHERE n.nridelog = :log AND n.nrendenp = :num AND b.dtreaati BETWEEN :ini AND :fim"
                           " GROUP BY n.nridepes, p.dsidepes, b.dtreaati ORDER BY n.nridepes, b.dtreaati"),
            v, [](const db::Query &q) {
                // The description comes from the left join and may be missing; a row of dashes
                // then fills the column.
                const QString descricao = db::trimmed(q.value(1));
                return Row{{QStringLiteral("pesquisa"), numeroOuTraco(q.value(0))},
                           {QStringLiteral("descricao"), descricao.isEmpty() ? QStringLiteral(" ------- ") : descricao},
                           {QStringLiteral("data"), q.value(2).isNull() ? QStringLiteral(" - ") : dia(q.value(2))},
                           {QStringLiteral("aegypti"), numeroOuTraco(q.value(3))},
                           {QStringLiteral("albopictus"), numeroOuTraco(q.value(4))},
                           {QStringLiteral("outros"), numeroOuTraco(q.value(5))}};
            });
    }

    // The join yields a row for each matching entry of the block, and distinct folds them
    // together. As the activity number is not selected, two activities of one survey on the same
    // day also become one line.
    m_pesquisasQuadra = linhas(
        QStringLiteral("SELECT DISTINCT b.nridepes, b.dtreaati, p.dsidepes FROM qe701002 b"
                       " JOIN qe701003 i ON i.nridepes = b.nridepes AND i.nrideati = b.nrideati"
                       " LEFT JOIN qe701001 p ON p.nridepes = b.nridepes"
                       " WHERE i.cdquactm = :quadra AND b.dtreaati BETWEEN :ini AND :fim"
                       " ORDER BY b.nridepes, b.dtreaati"),
        daQuadra, [](const db::Query &q) {
            return Row{{QStringLiteral("pesquisa"), comDescricao(q.value(0), q.value(2))},
                       {QStringLiteral("data"), dia(q.value(1))}};
        });

    QString tipo, nome;
    if (okLogr) {
        // Logradouro belongs to another database, so its full name is built by the dialect of the
        // current connection. If no street is found, type and name stay empty and the report goes
        // on.
        db::Query q(m_db, QStringLiteral("SELECT Tip_logr, nom_logr FROM ")
                              + db::Dialect::of(m_db).otherTable(db::Dialect::padraoDatabase(), QStringLiteral("Logradouro"))
                              + QStringLiteral(" WHERE num_logr = :log"));
        q.bind(QStringLiteral("log"), logradouro).exec();
        if (q.next()) {
            tipo = db::trimmed(q.value(0));
            nome = db::trimmed(q.value(1));
        }
    }
    // Gives, for example, "RUA: Central Nº 120 (Quadra: ...)." The number is the trimmed text as
    // entered, so it is shown even when it is not numeric and no address query ran.
    m_enderecoTexto = tipo + QStringLiteral(": ") + nome + QStringLiteral(" Nº ") + m_endereco.numero
                      + QStringLiteral(" (Quadra: ") + m_endereco.quadra + QStringLiteral(").");

    // Here the activity number is part of the distinct list, so two activities of one treatment on
    // the same day stay two lines, although the number itself is not printed. The final sort key
    // needs it in the list too.
    m_tratamentosQuadra = linhas(
        QStringLiteral("SELECT DISTINCT t.nridetra, t.nrideatt, t.dtreaatt, d.dsidetra FROM qe701011 t"
                       " JOIN qe701012 l ON l.nridetra = t.nridetra AND l.nrideatt = t.nrideatt"
                       " LEFT JOIN qe701010 d ON d.nridetra = t.nridetra"
                       " WHERE l.cdquactm = :quadra AND t.dtreaatt BETWEEN :ini AND :fim"
                       " ORDER BY t.nridetra, t.dtreaatt, t.nrideatt"),
        daQuadra, [](const db::Query &q) {
            return Row{{QStringLiteral("data"), dia(q.value(2))},
                       {QStringLiteral("tratamento"), comDescricao(q.value(0), q.value(3))}};
        });

    // The treatments at the address are listed whatever their date: the
    // address's whole history of pending visits.
    if (endereco)
        m_tratamentosEndereco = linhas(
            QStringLiteral("SELECT t.nridetra, d.dsidetra, t.dtreaatt, l.cdpenloc, l.qtlarloc, l.qtaduloc FROM qe701013 a"
                           " JOIN qe701012 l ON l.nridetra = a.nridetra AND l.nrideatt = a.nrideatt"
                           " AND l.nrideloc = a.nrideloc"
                           " JOIN qe701011 t ON t.nridetra = a.nridetra AND t.nrideatt = a.nrideatt"
                           " LEFT JOIN qe701010 d ON d.nridetra = a.nridetra"
                           " WHERE a.nridelog = :log AND a.nrendent = :num"
                           " ORDER BY t.dtreaatt, t.nridetra, a.nrideatt, a.nrideloc"),
            doEndereco, [](const db::Query &q) {
                // The positions follow the select list: treatment and description, date, pending
                // mark, then the two quantities. Only the mark is translated, by
                // situacaoPendencia.
                return Row{{QStringLiteral("tratamento"), comDescricao(q.value(0), q.value(1))},
                           {QStringLiteral("data"), dia(q.value(2))},
                           {QStringLiteral("situacao"), situacaoPendencia(q.value(3))},
                           {QStringLiteral("qtlarloc"), q.value(4)},
                           {QStringLiteral("qtaduloc"), q.value(5)}};
            });
}

void TfrmRelAtividadeEnd::lay(Feed &feed)
{
    // The title is printed before the loop and whatever the number of rows, so an empty section
    // still shows its heading and the reader sees that nothing was found.
    const auto secao = [&feed](const Band &titulo, const Band &linha, const Rows &rows) {
        feed.print(titulo);
        for (int i = 0; i < rows.size(); ++i)
            feed.print(linha, rows.at(i));
    };
    secao(*m_tituloPositivas, *m_positiva, m_positivas);
    secao(*m_tituloQuadra, *m_pesquisaQuadra, m_pesquisasQuadra);
    secao(*m_tituloTratamento, *m_tratamento, m_tratamentosEndereco);
    secao(*m_tituloTratQuadra, *m_tratQuadra, m_tratamentosQuadra);
    feed.print(*m_inquerito);
}

// Makes the report available by screen name, for callers that pass the address as named values.
void registerRelAtividadeEnd()
{
    shell::registerScreen(QStringLiteral("TfrmRelAtividadeEnd"), [](const shell::ScreenRequest &r) {
        EnderecoAtividade e;
        // The keys are the contract with the caller. A missing one gives an empty text or an
        // invalid date; an invalid date is refused by load, and an empty street or number just
        // leaves the address sections without rows.
        e.logradouro = r.values.value(QStringLiteral("logradouro")).toString();
        e.numero = r.values.value(QStringLiteral("numero")).toString();
        e.quadra = r.values.value(QStringLiteral("quadra")).toString();
        e.inicio = r.values.value(QStringLiteral("inicio")).toDate();
        e.fim = r.values.value(QStringLiteral("fim")).toDate();
        // The report is a local object, so preview must be finished with it when it returns; the
        // feed and header callbacks point into it.
        TfrmRelAtividadeEnd rel(e, shell::shellDb());
        rel.preview(r.parent);
    });
}

} // namespace murva::entomology
