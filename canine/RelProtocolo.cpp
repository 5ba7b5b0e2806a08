/*
 * Builds and previews the protocol sheet. The entry point counts the protocol's bulletins and
 * stops with a message when there are none; otherwise it stores the count in the global total,
 * creates the sheet and hands its report to the previewer. The constructor lays out the bands and
 * attaches functions that read the database: one fills a small shared structure with the sheet's
 * totals and material, the other supplies rows holding up to four bulletins side by side. The
 * bands then find their values by field names that end in the column number, so the row builder
 * and the print handlers must agree on those names.
 */
#include "canine/RelProtocolo.h"

#include "canine/Protocolo.h"
#include "canine/Visualizar.h"
#include "platform/system/Formats.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"

#include <QHash>

namespace murva::canine {

using namespace murva::report;

// The match is on the exact number: 2000 gives "D.S.Valdorel", while 2001 falls through to the
// default and prints as "2001".
QString nomeRegional(int numdistrito)
{
    switch (numdistrito) {
    case 0: return QStringLiteral("CCZ");
    case 1000: return QStringLiteral("D.S.Quinelo");
    case 2000: return QStringLiteral("D.S.Valdorel");
    case 3000: return QStringLiteral("D.S.Leste");
    case 4000: return QStringLiteral("D.S.Nordeste");
    case 5000: return QStringLiteral("D.S.Noroeste");
    case 6000: return QStringLiteral("D.S.Norte");
    case 7000: return QStringLiteral("D.S.Oeste");
    case 8000: return QStringLiteral("D.S.Lirandel");
    case 9000: return QStringLiteral("D.S.Campo Duriel");
    default: return QString::number(numdistrito);
    }
}

// Returns a position counted from 1, so callers subtract 1 before indexing. Sizes 3, 5, 5, 2 go
// from column 1 to 2 (5 >= 3), then to 3 (5 >= 5), and stay there (2 < 5). An empty list also
// answers 1, so a caller that indexes with the result needs at least one size.
int colunaQueConduz(const QList<int> &tamanhos)
{
    int coluna = 1;
    for (int i = 1; i < tamanhos.size(); ++i)
        if (tamanhos.at(i) >= tamanhos.at(coluna - 1))
            coluna = i + 1;
    return coluna;
}

namespace {

// Pattern for the per-column names: "numboletim" and 3 give "numboletim3". Row keys and label
// names are both built with it, so a prefix changed where a value is stored must change where it
// is read too.
const QString kCol = QStringLiteral("%1%2");

struct DadosFolha {
    QString material;      // the "Material:" line's name (the last found)
    QString materialCampo; // the material field (the first found)
    bool achouMaterial = false;
    int totalAmostras = 0;
};

// Reads the figures of the title band that the bulletin rows don't carry. The conditions on the
// bulletin table make its left join behave as an inner one, so samples without a bulletin of this
// protocol are not counted.
DadosFolha lerDadosFolha(const QSqlDatabase &db, int numinca, int numproto)
{
    DadosFolha f;
    const QVariantMap v{{QStringLiteral("i"), numinca}, {QStringLiteral("p"), numproto}};
    f.totalAmostras = db::scalar(db,
                                 QStringLiteral("select count(*) as valor from qe701042 a left join qe701041 b on "
                                                "(a.numboletim = b.numboletim and a.numdistrito = b.numdistrito and "
                                                "a.numinca = b.numinca) where a.numinca = :i and b.numproto = :p"),
                                 v)
                          .toInt();
    // The query has no ORDER BY, so with several sample types on one protocol the first and last
    // names depend on the order the database returns. With a single type both fields hold the same
    // name.
    db::Query q(db, QStringLiteral("select distinct c.nome from qe701042 a left join qe701041 b on "
                                   "(a.numboletim = b.numboletim and a.numdistrito = b.numdistrito and a.numinca = b.numinca) "
                                   "left join tipo_amostra c on (b.tipomat = c.id_tipo_amostra) "
                                   "where a.numinca = :i and b.numproto = :p"));
    q.bind(v).exec();
    QStringList nomes;
    while (q.next())
        nomes << db::trimmed(q.value(0));
    // This tests for rows, not for text: a bulletin whose type has no match in tipo_amostra still
    // yields a row, with a null name, and counts as found.
    f.achouMaterial = !nomes.isEmpty();
    if (f.achouMaterial) {
        f.materialCampo = nomes.first();
        f.material = nomes.last();
    }
    return f;
}

// The bulletins four to a row, each row with its sample lines.
Rows linhasDaFolha(const QSqlDatabase &db, int numinca, int numproto, bool comDataEntrega)
{
    // The order by number decides the reading order on paper: left to right, then down to the next
    // row of four.
    db::Query b(db, QStringLiteral("select numdistrito, numproto, numinca, numboletim, dtentrega from qe701041 "
                                   "where numinca = :i and numproto = :p order by numboletim"));
    b.bind(QStringLiteral("i"), numinca).bind(QStringLiteral("p"), numproto).exec();
    const QList<QVariantMap> boletins = b.rows();

    db::Query a(db, QStringLiteral("select a.numdistrito, a.numboletim, a.codamostra, a.nomecao from qe701042 a "
                                   "join qe701041 b on b.numinca = a.numinca and b.numdistrito = a.numdistrito "
                                   "and b.numboletim = a.numboletim where b.numinca = :i and b.numproto = :p "
                                   "order by a.codamostra"));
    a.bind(QStringLiteral("i"), numinca).bind(QStringLiteral("p"), numproto).exec();
    // Samples are fetched once for the whole protocol and grouped in memory instead of queried per
    // bulletin. The key joins district and bulletin number because the query does not restrict the
    // district, so the number alone might not tell two bulletins apart. The code order of the
    // query survives inside each list.
    QHash<QString, QList<QVariantMap>> amostras;
    for (const QVariantMap &r : a.rows())
        amostras[r.value("numdistrito").toString() + QLatin1Char('/') + r.value("numboletim").toString()].append(r);

    Rows out;
    // Six bulletins give two rows: i = 0 fills columns 1 to 4, i = 4 fills columns 1 and 2 and
    // then breaks. The missing columns get no keys at all, which is how the detail band recognises
    // an empty column.
    for (int i = 0; i < boletins.size(); i += 4) {
        Row row;
        for (int c = 1; c <= 4; ++c) {
            if (i + c - 1 >= boletins.size())
                break;
            const QVariantMap &bol = boletins.at(i + c - 1);
            row.insert(kCol.arg(QStringLiteral("numboletim")).arg(c), bol.value("numboletim"));
            // These are stored without a column number because the title and the page footer print
            // a single value for the sheet and look it up by the plain name.
            row.insert(QStringLiteral("numdistrito"), bol.value("numdistrito"));
            row.insert(QStringLiteral("numproto"), bol.value("numproto"));
            if (comDataEntrega)
                row.insert(QStringLiteral("dtentrega"), bol.value("dtentrega"));
            // A bulletin without samples finds no entry and gets an empty list, so its "codigos"
            // and "caes" keys still exist but hold nothing.
            const auto lista = amostras.value(bol.value("numdistrito").toString() + QLatin1Char('/')
                                              + bol.value("numboletim").toString());
            // Both lists grow together, so position k in one is the dog of position k in the
            // other. The sample lines index them in parallel and depend on the equal lengths.
            QVariantList codigos, caes;
            for (const QVariantMap &s : lista) {
                codigos << db::trimmed(s.value("codamostra"));
                caes << db::trimmed(s.value("nomecao"));
            }
            row.insert(kCol.arg(QStringLiteral("codigos")).arg(c), codigos);
            row.insert(kCol.arg(QStringLiteral("caes")).arg(c), caes);
        }
        out.append(row);
    }
    return out;
}

} // namespace

TfrmRelProtocolo2::TfrmRelProtocolo2(const QSqlDatabase &db, int numinca, int numproto, bool comDataEntrega)
    : m_report(std::make_unique<Report>(QStringLiteral("frmRelProtocolo2")))
{
    Report &rep = *m_report;
    rep.setTitle(QStringLiteral("Protocolo de Amostras"));
    rep.setPrintIfEmpty(true);
    // Shared by the two handlers that capture it: beforeRun fills it and the title's beforePrint
    // reads it. Shared ownership keeps it alive for as long as the report holds those handlers,
    // after this constructor has returned.
    auto dados = std::make_shared<DadosFolha>();
    rep.beforeRun = [db, numinca, numproto, dados](Report &) { *dados = lerDadosFolha(db, numinca, numproto); };

    Band &t = rep.band(BandKind::Title, 72);
    t.shape(ShapeKind::Rectangle, {0, 0, 190, 70}, QStringLiteral("shpMoldura"));
    t.label({3, 2, 100, 6}, QStringLiteral("MURva - Sistema Murvino"), QStringLiteral("qrlSistema")).bold().size(11);
    t.label({3, 9, 100, 7}, QStringLiteral("Protocolo de Amostras"), QStringLiteral("qrlTitulo")).bold().size(13);
    t.label({120, 2, 30, 6}, QStringLiteral("Proto.:"), QStringLiteral("lblProto")).bold().size(11);
    t.field({150, 2, 37, 6}, QStringLiteral("numproto"), {}, QStringLiteral("qrdProto")).bold().size(11);
    t.label({120, 9, 30, 6}, QStringLiteral("Reg.:"), QStringLiteral("lblReg")).bold().size(11);
    t.label({150, 9, 37, 6}, {}, QStringLiteral("qrlRegional")).bold().size(11);
    t.label({3, 18, 110, 5}, {}, QStringLiteral("qrlMaterial"));
    t.label({120, 18, 67, 5}, {}, QStringLiteral("qrdMaterial")).bold();
    t.label({3, 24, 25, 5}, QStringLiteral("Tot. Bol.:"), QStringLiteral("lblTotBol"));
    t.label({28, 24, 20, 5}, {}, QStringLiteral("qrlTotBoletim")).bold();
    t.label({55, 24, 28, 5}, QStringLiteral("Tot. Amost.:"), QStringLiteral("lblTotAmost"));
    t.label({83, 24, 20, 5}, {}, QStringLiteral("qrlTotAmostra")).bold();
    t.shape(ShapeKind::Rectangle, {3, 31, 184, 20}, QStringLiteral("shpLaboratorio"));
    t.label({5, 32, 80, 5}, QStringLiteral("Uso Exclusivo do Laboratório:"), QStringLiteral("lblUsoLab")).bold();
    const QStringList caixas = {QStringLiteral("Cód. Laboratório"), QStringLiteral("Amostra"), QStringLiteral("NE"),
                                QStringLiteral("PO"), QStringLiteral("IN"), QStringLiteral("Sem"),
                                QStringLiteral("DEV"), QStringLiteral("AI"), QStringLiteral("TOTAL")};
    // The first box is 36 wide and the others 17.5, with a gap of 0.4: they start at 5, 41.4, 59.3
    // and so on. The ninth starts at 166.7 and ends at 184.2, inside the frame that ends at 187.
    // Another box would not fit without narrowing these.
    double x = 5;
    for (int i = 0; i < caixas.size(); ++i) {
        const double w = i == 0 ? 36 : 17.5;
        t.shape(ShapeKind::Rectangle, {x, 38, w, 11});
        t.label({x + 1, 38.5, w - 2, 4}, caixas.at(i)).size(7);
        x += w + 0.4;
    }
    t.label({3, 55, 187, 5},
            QStringLiteral("Responsável pela Conferência :   _________________________________  Data Entrega Lab.:  "
                           "_____/_____/_______"),
            QStringLiteral("lblConferencia"));
    t.label({3, 62, 187, 5},
            QStringLiteral("Responsável pela liberação: _____________________________________  Data Liberação:  "
                           "_____/_____/_______"),
            QStringLiteral("lblLiberacao"));
    // Fills the labels created empty above, addressing them by object name; a renamed label must
    // be renamed here as well.
    t.beforePrint = [dados](BandContext &c) {
        c.setText(QStringLiteral("qrlRegional"), nomeRegional(c.value(QStringLiteral("numdistrito")).toInt()));
        // The caller's total, on every run: the paper says what the preview said.
        c.setText(QStringLiteral("qrlTotBoletim"), QString::number(gTotalBoletim));
        c.setText(QStringLiteral("qrlTotAmostra"), QString::number(dados->totalAmostras));
        c.setText(QStringLiteral("qrlMaterial"), dados->achouMaterial ? QStringLiteral("Material:") + dados->material
                                                                       : QStringLiteral("Material: Não localizado."));
        c.setText(QStringLiteral("qrdMaterial"),
                  dados->achouMaterial ? dados->materialCampo : QStringLiteral("Não localizado."));
    };

    // Four columns of 47.5 across the 190 of the page, starting at 0, 47.5, 95 and 142.5. The
    // sample lines use the same width so that they stand under their bulletin.
    const double largura = 190.0 / 4;
    Band &det = rep.band(BandKind::Detail, 7);
    for (int c = 1; c <= 4; ++c) {
        const double cx = (c - 1) * largura;
        det.label({cx, 1.5, 15, 5}, {}, kCol.arg(QStringLiteral("lblBoletim")).arg(c)).bold();
        det.label({cx + 15, 1.5, largura - 16, 5}, {}, kCol.arg(QStringLiteral("qrlBoletim")).arg(c)).bold();
    }
    det.beforePrint = [](BandContext &ctx) {
        for (int c = 1; c <= 4; ++c) {
            const QVariant numero = ctx.value(kCol.arg(QStringLiteral("numboletim")).arg(c));
            if (!numero.isValid())
                continue; // past the last bulletin: an empty column
            ctx.setText(kCol.arg(QStringLiteral("lblBoletim")).arg(c), QStringLiteral("Boletim:"));
            // The number is printed for a bulletin that has samples; one without them shows just
            // the "Boletim:" label.
            const bool temAmostra = !ctx.value(kCol.arg(QStringLiteral("codigos")).arg(c)).toList().isEmpty();
            if (temAmostra)
                ctx.setText(kCol.arg(QStringLiteral("qrlBoletim")).arg(c), numero.toString());
        }
    };

    // One line per sample position, as many as the longest list of the row.
    SubDetail &sub = rep.subDetail(QStringLiteral("Amostras"), 4.2, [](const Row &linha) {
        // Turns the column lists of one bulletin row into printable lines, the k-th line taking
        // the k-th sample of each column.
        QList<QVariantList> codigos, caes;
        QList<int> tamanhos;
        for (int c = 1; c <= 4; ++c) {
            codigos << Rows::value(linha, kCol.arg(QStringLiteral("codigos")).arg(c)).toList();
            caes << Rows::value(linha, kCol.arg(QStringLiteral("caes")).arg(c)).toList();
            tamanhos << int(codigos.last().size());
        }
        // The result is the longest size, so no sample is cut off. Sizes 3, 5, 5, 2 give five
        // lines; four empty lists give none.
        const int linhas = tamanhos.at(colunaQueConduz(tamanhos) - 1);
        Rows out;
        for (int k = 0; k < linhas; ++k) {
            Row r;
            for (int c = 1; c <= 4; ++c) {
                // A shorter column has run out: no keys are written, and the print handler leaves
                // its place blank. With sizes 3, 5, 5, 2 the line k = 3 carries columns 2 and 3
                // alone.
                if (k >= codigos.at(c - 1).size())
                    continue;
                r.insert(kCol.arg(QStringLiteral("codamostra")).arg(c), codigos.at(c - 1).at(k));
                r.insert(kCol.arg(QStringLiteral("nomecao")).arg(c), caes.at(c - 1).at(k));
            }
            out.append(r);
        }
        return out;
    });
    for (int c = 1; c <= 4; ++c) {
        const double cx = (c - 1) * largura;
        sub.band.label({cx, 0, 15, 4}, {}, kCol.arg(QStringLiteral("qrlEscravo")).arg(c)).size(7.5);
        sub.band.label({cx + 15, 0, largura - 16, 4}, {}, kCol.arg(QStringLiteral("qrlNomeCao")).arg(c)).size(7.5);
    }
    sub.band.beforePrint = [](BandContext &ctx) {
        for (int c = 1; c <= 4; ++c) {
            const QVariant codigo = ctx.value(kCol.arg(QStringLiteral("codamostra")).arg(c));
            if (!codigo.isValid())
                continue;
            ctx.setText(kCol.arg(QStringLiteral("qrlEscravo")).arg(c), codigo.toString());
            ctx.setText(kCol.arg(QStringLiteral("qrlNomeCao")).arg(c),
                        QStringLiteral(" - ") + ctx.value(kCol.arg(QStringLiteral("nomecao")).arg(c)).toString());
        }
    };

    Band &foot = rep.band(BandKind::PageFooter, 8);
    foot.system(SystemKind::PageNumber, {160, 2, 30, 5}, {}, QStringLiteral("qrlPagina")).right();
    foot.label({0, 2, 110, 5}, {}, QStringLiteral("qrlPrevisao"));
    // Without the delivery date the rows have no "dtentrega", so the footer ends after the
    // caption.
    foot.beforePrint = [comDataEntrega](BandContext &c) {
        QString texto = QStringLiteral("Data de Previsão de Entrega: ");
        if (comDataEntrega)
            texto += formatValue(c.value(QStringLiteral("dtentrega")), QStringLiteral("dd/mm/yyyy"));
        c.setText(QStringLiteral("qrlPrevisao"), texto);
    };

    // The rows come from a function that captures its arguments by value, so it does not depend on
    // the constructor's parameters still existing when the report calls it.
    rep.setData([db, numinca, numproto, comDataEntrega] { return linhasDaFolha(db, numinca, numproto, comDataEntrega); });
}

bool TfrmRelProtocolo2::imprimir(const QSqlDatabase &db, const QString &numinca, const QString &numproto,
                                 bool comDataEntrega, QWidget *parent)
{
    bool ok = false;
    const int protocolo = sys::parseInt(numproto, &ok);
    const int inquerito = numinca.trimmed().toInt();
    // A protocol number that does not parse skips the count and takes the same path as one with no
    // bulletins. The survey has no such check: text that is no number becomes 0 and is looked up
    // as survey 0.
    const int total = ok ? boletinsDoProtocolo(db, inquerito, protocolo) : 0;
    if (total == 0) {
        ui::dialogs().information(QStringLiteral("Protocolo não encontrado."), {}, parent);
        return false;
    }
    // Must come before the preview, since the title band reads the global when it prints and not
    // when the sheet is built.
    gTotalBoletim = total;
    TfrmRelProtocolo2 folha(db, inquerito, protocolo, comDataEntrega);
    visualizar(folha.report(), parent);
    return true;
}

} // namespace murva::canine
