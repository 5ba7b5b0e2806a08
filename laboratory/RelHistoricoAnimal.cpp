/*
 * Lays out the printed history of one animal's sample: its registration data, its dated
 * occurrences and a closing note. The constructor builds the bands and hands the report callbacks
 * that run later. The data callback loads the sample named by gCodAmostraHistorico, returns the
 * occurrence rows and leaves the sample and the note in two shared holders, which the title and
 * summary bands read when they print. The survey's name and period are copied into labels during
 * construction, so those globals must be set beforehand.
 */
#include "laboratory/RelHistoricoAnimal.h"

#include "laboratory/Historico.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "shell/Context.h"
#include "shell/TextHelpers.h"

namespace murva::laboratory {

using namespace report;

namespace {
using shell::S;
} // namespace

// Matches exact codes only: 3000 gives "D.S.Leste", while 0 or 3500 falls to the default name.
QString TfrmRelHistoricoanimalUndividual::nomeDistrito(int codigo)
{
    switch (codigo) {
    case 1000: return S("D.S.Quinelo");
    case 2000: return S("D.S.Valdorel");
    case 3000: return S("D.S.Leste");
    case 4000: return S("D.S.Nordeste");
    case 5000: return S("D.S.Noroeste");
    case 6000: return S("D.S.Norte");
    case 7000: return S("D.S.Oeste");
    case 8000: return S("D.S.Lirandel");
    case 9000: return S("D.S.Campo Duriel");
    default: return S("CCZ - Centro de Controle de Zoonoses");
    }
}

TfrmRelHistoricoanimalUndividual::TfrmRelHistoricoanimalUndividual(QSqlDatabase db, int numinca)
    : m_report(std::make_unique<Report>(S("TfrmRelHistoricoanimalUndividual")))
{
    Report &rep = *m_report;
    rep.setTitle(S("Histórico do animal"));
    // A sample without occurrences yields no detail rows, yet its registration data and note
    // should still come out.
    rep.setPrintIfEmpty(true);

    Band &head = rep.band(BandKind::PageHeader, 30);
    head.label({0, 0, 30, 5}, {}, S("qrlData"));
    head.label({30, 0, 30, 5}, {}, S("qrlHora"));
    head.label({160, 0, 30, 5}, S("QE70000")).right();
    head.label({0, 6, 190, 7}, S("MURva - Sistema Murvino")).bold().size(12).center();
    head.label({0, 13, 190, 5}, S("CALDRINA")).center();
    head.label({0, 18, 190, 5}, gDescinca.trimmed(), S("qrlInquerito")).center();
    head.label({0, 23, 190, 5}, S("De ") + gDtinicioinca + S(" a ") + gDtfiminca + S("."), S("qrlPeriodo")).center();
    // The connection is captured by value because this callback runs after the constructor has
    // returned.
    head.beforePrint = [db](BandContext &c) {
        // The server's date and time as the label prints.
        const QString agora = sys::formatDateTime(db::serverNow(db));
        // Splits one text into two labels: the first ten characters are the date, and up to ten
        // more, trimmed of the separating space, are the time. A date format of another length
        // would break the split.
        c.setText(S("qrlData"), agora.left(10));
        c.setText(S("qrlHora"), agora.mid(10, 10).trimmed());
    };

    // The sample's data, read once per run into the title band.
    auto amostra = std::make_shared<std::optional<AmostraHistorico>>();
    // Holds the note for the summary band. Shared ownership keeps it and the sample alive inside
    // the callbacks once the constructor's locals are gone.
    auto rodape = std::make_shared<QString>();
    Band &titulo = rep.band(BandKind::Title, 78);
    titulo.label({0, 0, 190, 7}, S("DADOS DO CADASTRO")).bold().size(11).center();
    // The position in this list ties a caption to its value: caption i sits beside label
    // qrlValor<i>, filled from entry i of `valores` below. Adding or moving an entry means
    // changing both lists alike.
    const QStringList rotulos = {S("Distrito:"),       S("Protocolo:"),    S("Código Laboratório:"), S("Boletim:"),
                                 S("Código da amostra:"), S("Nome do animal:"), S("Sexo:"),           S("Data da Coleta:"),
                                 S("Data entrega lab.:"), S("Data resultado:"), S("Resultado:"),     S("Endereço:")};
    // Rows are 5 apart starting at 9, so the twelfth (i = 11) sits at 64 and ends at 69, just
    // clear of the column headings at 72. One more caption would overlap them.
    for (int i = 0; i < rotulos.size(); ++i) {
        titulo.label({0, 9 + 5.0 * i, 40, 5}, rotulos.at(i)).bold();
        titulo.label({42, 9 + 5.0 * i, 148, 5}, {}, S("qrlValor%1").arg(i));
    }
    // These headings share the left edges and widths of the detail fields, 0 and 42, so they stand
    // over their columns.
    titulo.label({0, 72, 40, 5}, S("Data ocorrência:")).bold();
    titulo.label({42, 72, 148, 5}, S("Ocorrência:")).bold();
    titulo.beforePrint = [amostra](BandContext &c) {
        // When the sample was not found, the value labels stay blank beside their captions.
        if (!amostra->has_value())
            return;
        const AmostraHistorico &a = **amostra;
        QString endereco = a.tipolograd + QLatin1Char(' ') + a.desclograd + QLatin1Char(' ') + a.numendprop.toString();
        if (!a.aptocomprop.isEmpty())
            endereco += S(", ") + a.aptocomprop;
        // Any sex code other than F or M prints as blank.
        const QString sexo = a.caoSexo == S("F") ? S("Fêmea") : a.caoSexo == S("M") ? S("Macho") : QString();
        const QStringList valores = {nomeDistrito(a.numdistrito), a.numproto.toString(), a.codlab,
                                     QString::number(a.numboletim), a.codamostra, a.nomecao, sexo,
                                     sys::formatDate(a.dtcoleta.date()), sys::formatDate(a.dtentrega.date()),
                                     sys::formatDate(a.dtresultamostra.date()), a.resultamostra, endereco};
        for (int i = 0; i < valores.size(); ++i)
            c.setText(S("qrlValor%1").arg(i), valores.at(i));
    };

    Band &det = rep.band(BandKind::Detail, 5);
    // The field names must equal the keys of the rows built in the data callback.
    det.field({0, 0, 40, 5}, S("data"));
    det.field({42, 0, 148, 5}, S("nome"));

    Band &sum = rep.band(BandKind::Summary, 16);
    sum.label({0, 3, 15, 5}, S("OBS:")).bold();
    sum.label({16, 3, 174, 10}, {}, S("qrlObs")).wrap();
    sum.beforePrint = [rodape](BandContext &c) { c.setText(S("qrlObs"), *rodape); };

    rep.band(BandKind::PageFooter, 6).system(SystemKind::PageNumber, {160, 0, 30, 5}, S("Pag.:"));

    // The sample code is read from the global when this runs, not at construction, and each run
    // overwrites both shared holders.
    rep.setData([db, numinca, amostra, rodape] {
        const Historico h(db, numinca);
        *amostra = h.amostra(gCodAmostraHistorico);
        Rows rows;
        QList<Ocorrencia> lista;
        if (amostra->has_value()) {
            // The inner join drops an occurrence whose type is not in TipoHistorico, from the rows
            // and from the note alike. Occurrences of the same date follow CodHistorico.
            db::Query q(db, S("SELECT h.*, t.Nome AS nometipo FROM qe701043 h JOIN TipoHistorico t"
                              " ON t.CodTipoHistorico = h.CodTipoHistorico WHERE h.codamostra = :c AND h.numinca = :i"
                              " ORDER BY h.dtresultlaudo, h.CodHistorico"));
            q.bind({{S("c"), gCodAmostraHistorico.trimmed()}, {S("i"), numinca}}).exec();
            // Each record is used twice: its type code and date go to `lista`, from which the note
            // is made, and its date and type name become a printed row.
            for (const QVariantMap &r : q.rows()) {
                Ocorrencia o;
                o.tpocorlaudo = db::trimmed(r.value(S("tpocorlaudo")));
                o.data = db::toDate(r.value(S("dtresultlaudo")));
                lista.append(o);
                rows.append({{S("data"), sys::formatDate(o.data)}, {S("nome"), db::trimmed(r.value(S("nometipo")))}});
            }
        }
        *rodape = h.rodape(lista, amostra->has_value() ? (*amostra)->resultamostra : QString());
        // Carriage returns become line feeds, so "a\rb" is held as two lines for the wrapped
        // label.
        rodape->replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return rows;
    });
}

} // namespace murva::laboratory
