/*
 * Writes the general search's rows to a DBF table of 54 fields. exportaPesquisa() opens a streamed
 * read of the search's statement and gives writeDbf() the source; its builders, one MontaLinhas
 * per connection handed out, turn raw batches into finished values. In build() the order is fixed:
 * keys, calculated columns in one statement, addresses and blocks in preparaLote(), then one line
 * per row in monta(), which finds the prepared data by row number. The builders share one
 * Territorio behind its mutex; their statement, date cache and batch lists are their own.
 */
#include "canine/PesquisaCalculo.h"
#include "canine/PesquisaGeral.h"
#include "platform/db/Dialect.h"
#include "platform/files/ExportPipeline.h"
#include "territory/PesquisaXY.h"

#include <QSet>
#include <mutex>

namespace murva::canine {

using namespace calculo;

namespace {

QString texto(const QVariant &v)
{
    return files::exportText(v);
}

} // namespace

QList<files::DbfField> camposExportacao()
{
    // The order is a contract with monta(), which appends its values in this sequence without
    // naming them: a field added or moved here has to be added or moved there too. A DBF field
    // name holds at most ten characters, hence short forms such as `RaioCen` and `AmostDev`.
    const QList<QPair<const char *, int>> campos = {
        {"numinca", 10},   {"numdist", 10},   {"numproto", 10},  {"numboletim", 10}, {"codamostra", 10},
        {"numquart", 10},  {"nompropri", 100}, {"codlograd", 10}, {"descLograd", 100}, {"numendprop", 10},
        {"Comp_end", 100}, {"nomecao", 100},  {"nrideaab", 10},  {"dtcoleta", 20},   {"dtentrega", 20},
        {"codlab", 10},    {"catboletim", 10}, {"RaioCen", 10},  {"AmostDev", 10},   {"numsuperv", 10},
        {"cdauxsan1", 10}, {"nmauxsan1", 100}, {"cdauxsan2", 10}, {"nmauxsan2", 100}, {"cdauxsan3", 10},
        {"nmauxsan3", 100}, {"resultFim", 10}, {"dtOcor", 20},    {"confAmost", 10},  {"dtconf", 20},
        {"x_end", 20},     {"y_end", 20},     {"obs_end", 100},  {"x_quadra", 20},   {"y_quadra", 20},
        {"t_amost1", 100}, {"t_metodo1", 100}, {"t_result1", 10}, {"lote1", 20},     {"val_lote1", 20},
        {"t_amost2", 100}, {"t_metodo2", 100}, {"t_result2", 10}, {"lote2", 20},     {"val_lote2", 20},
        {"hist1", 100},    {"dt_hist1", 20},  {"hist2", 100},    {"dt_hist2", 20},   {"hist3", 100},
        {"dt_hist3", 20},  {"RN_Voren", 20},  {"R_Voren", 50},   {"TColeira", 20},
    };
    // Codes and dates are declared as character fields like the names; a width of 20 takes
    // "dd/mm/yyyy hh:mm:ss", which has 19 characters.
    QList<files::DbfField> out;
    for (const auto &c : campos)
        out << files::DbfField{QString::fromLatin1(c.first), 'C', c.second, 0};
    return out;
}

namespace {

// A block of a coverage area of a district, as the export looks it up.
struct ChaveQuadra {
    // The same block text can occur in several areas and districts, so the three fields together
    // make the key. `quadra` is stored as the table's trimmed text, while the look-up pads the
    // row's block with formataQuadra() first: the two meet when the table holds the padded form,
    // such as "00306".
    qint64 distrito, area;
    QString quadra;
    bool operator==(const ChaveQuadra &) const = default;
};
size_t qHash(const ChaveQuadra &k, size_t seed = 0)
{
    return qHashMulti(seed, k.distrito, k.area, k.quadra);
}

// A value as the export writes it: texts trimmed, numbers as they are,
// anything else as its export text.
QVariant exportado(const QVariant &v)
{
    // The stored type decides, before any test for null: a null integer or date leaves as the
    // typed null it is, while a null of a type not listed becomes an empty QVariant and does not
    // pass through texto().
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString().trimmed();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return v;
    default:
        return v.isNull() ? QVariant() : QVariant(texto(v).trimmed());
    }
}

// "yyyy-mm-dd[ hh:mm:ss]" as SQLite keeps a date: its export text
// ("dd/mm/yyyy", the time after it unless midnight) and its day, read from
// the text itself. False when the text is not in that form.
bool diaIso(const QString &s, QString *exportado, QDate *dia)
{
    // Reads `n` decimal digits starting at `from`; on "2024-03-05", digitos(5, 2, &m) gives 3. It
    // checks no length, so the caller must know that the range lies inside the text, and `out` is
    // left untouched on failure.
    const auto digitos = [&s](int from, int n, int *out) {
        int v = 0;
        for (int i = from; i < from + n; ++i) {
            const char16_t c = s.at(i).unicode();
            if (c < u'0' || c > u'9')
                return false;
            v = v * 10 + (c - u'0');
        }
        *out = v;
        return true;
    };
    int y, m, d, hh = 0, mm = 0, ss = 0;
    // The length comes first because at() needs an existing position; the short circuit keeps a
    // shorter text from reaching the other tests.
    if (s.size() < 10 || s.at(4) != QLatin1Char('-') || s.at(7) != QLatin1Char('-') || !digitos(0, 4, &y)
        || !digitos(5, 2, &m) || !digitos(8, 2, &d))
        return false;
    // Ten characters are a plain date and 19 or more a date with its time; lengths 11 to 18 are
    // refused below. Position 10 is not compared, and what follows the seconds is left out of the
    // export text.
    const bool comHora = s.size() >= 19;
    if (comHora
        && (s.at(13) != QLatin1Char(':') || s.at(16) != QLatin1Char(':') || !digitos(11, 2, &hh)
            || !digitos(14, 2, &mm) || !digitos(17, 2, &ss) || hh > 23 || mm > 59 || ss > 59))
        return false;
    if (s.size() > 10 && !comHora)
        return false;
    *dia = QDate(y, m, d);
    // `dia` has been written by now, so a false return can leave an invalid day in it. data()
    // relies on the return value and sets its day anew from the slower reading.
    if (!dia->isValid() || y < 1)
        return false;
    const bool meiaNoite = hh == 0 && mm == 0 && ss == 0;
    // The buffer starts uninitialized, so every position must be filled: 0 to 9 by the first loop
    // and, when the time is kept, 10 by the blank and 11 to 18 by the second loop.
    QString t(meiaNoite ? 10 : 19, Qt::Uninitialized);
    QChar *o = t.data();
    const QChar *i = s.constData();
    // For each output position, the place of its character in the source, -1 standing for a slash:
    // "2024-03-05" is read at 8, 9, then 5, 6, then 0 to 3, and gives "05/03/2024".
    const int ordem[10] = {8, 9, -1, 5, 6, -1, 0, 1, 2, 3};
    for (int k = 0; k < 10; ++k)
        o[k] = ordem[k] < 0 ? QLatin1Char('/') : i[ordem[k]];
    if (!meiaNoite) {
        o[10] = QLatin1Char(' ');
        for (int k = 11; k < 19; ++k)
            o[k] = i[k];
    }
    *exportado = t;
    return true;
}

// The streets and blocks an export has read, shared by the threads that
// build its batches: each is read once for the whole export (a big city's
// streets take much of its memory).
struct Territorio {
    // Held by preparaLote() over both the reading and the look-ups: an insertion by another
    // builder may rearrange the hashes, and a builder that waits here finds the area read instead
    // of asking for it again.
    std::mutex lock;
    territory::RuasLidas ruas;
    QHash<ChaveQuadra, QPair<QVariant, QVariant>> quadras;
    // A block of an area whatever its district, the first district's where
    // several hold it: the central level keeps no blocks of its own, its
    // samples lie in the districts' areas.
    QHash<QPair<qint64, QString>, QPair<QVariant, QVariant>> quadrasDaArea;
    // Areas already asked for, including those that turned out to hold no block; without this set
    // an empty area would be queried again by each batch that names it.
    QSet<qint64> areasLidas;
};

// Turns a batch's rows into the 54 values of the table: its calculated
// columns (one statement), its geocoding and its blocks, read on the
// connection it is given, columns found by their place.
class MontaLinhas : public files::BatchBuilder {
public:
    MontaLinhas(const QSqlDatabase &db, const Visao &v, Territorio &t) : m_db(db), m_visao(v), m_territorio(t)
    {
        // The statement's text depends on the connection's dialect, so this must come before the
        // first le(). The release limit is computed once, which gives the whole export the same
        // cut-off day.
        m_calculadas.setDatabase(db);
        m_ultimoDia = ultimoDiaLiberado(v);
        m_opcoes.table = db::Dialect::of(db).otherTable(db::Dialect::padraoDatabase(), QStringLiteral("LogradouroImovel"));
    }

    // Fills the batch's values from its rows.
    void build(const QStringList &colunas, files::ExportBatch &lote) override
    {
        // A negative first entry means the columns were not located yet. The places found with the
        // first batch serve the later ones, so the batches given to one builder must share their
        // column order.
        if (m_coluna[0] < 0)
            localizaColunas(colunas);
        QList<ChaveCalculo> chaves;
        chaves.reserve(lote.rows.size());
        for (const QVariantList &r : std::as_const(lote.rows))
            chaves.append({de(r, NumInca).toLongLong(), de(r, NumDistrito).toLongLong(), de(r, NumBoletim).toLongLong(),
                           db::trimmed(de(r, CodAmostra))});
        const Calculados calculados = m_calculadas.le(chaves);
        // Must run on the same rows before monta(), which takes the address and block of row `i`
        // from the lists filled here.
        preparaLote(lote.rows);
        lote.values.reserve(lote.rows.size());
        for (qsizetype i = 0; i < lote.rows.size(); ++i)
            lote.values.append(monta(lote.rows.at(i), i, chaves.at(i), calculados));
    }

private:
    enum Coluna {
        NumInca, NumDistrito, NumProto, NumBoletim, CodAmostra, NumQuart, NomPropri, CodLograd, DescLograd,
        NumEndProp, AptoComProp, NomeCao, NrideAab, DtColeta, DtEntrega, CodLab, CatBoletim, RaioCensitario,
        LabAmostraDevolvida, NumSuperv, CdAuxSan1, NmAuxSan1, CdAuxSan2, NmAuxSan2, CdAuxSan3, NmAuxSan3,
        ResultAmostra, ConfAmostra, DtConfAmostra, VorenResultadoFinal, RVoren, TamanhoColeira, Colunas
    };

    void localizaColunas(const QStringList &colunas)
    {
        // Listed in the order of the enum Coluna, which indexes this array. The comparison is
        // case-sensitive, so the columns have to arrive in lower case; a missing one stops the
        // export with its name rather than shifting values.
        static const char *const nomes[Colunas] = {
            "numinca", "numdistrito", "numproto", "numboletim", "codamostra", "numquart", "nompropri", "codlograd",
            "desclograd", "numendprop", "aptocomprop", "nomecao", "nrideaab", "dtcoleta", "dtentrega", "codlab",
            "catboletim", "raiocensitario", "labamostradevolvida", "numsuperv", "cdauxsan1", "nmauxsan1", "cdauxsan2",
            "nmauxsan2", "cdauxsan3", "nmauxsan3", "resultamostra", "confamostra", "dtconfamostra",
            "voren_resultado_final", "r_voren", "tamanhocoleira"};
        for (int c = 0; c < Colunas; ++c) {
            m_coluna[c] = int(colunas.indexOf(QLatin1String(nomes[c])));
            if (m_coluna[c] < 0)
                throw files::FileError(QStringLiteral("Coluna %1 ausente da pesquisa.").arg(QLatin1String(nomes[c])));
        }
    }

    const QVariant &de(const QVariantList &r, Coluna c) const { return r.at(m_coluna[c]); }
    QString textoDe(const QVariantList &r, Coluna c) const { return texto(de(r, c)).trimmed(); }

    // A date column as written (its export text) and its day.
    QVariant data(const QVariant &v, QDate *dia = nullptr)
    {
        // ISO text leaves as text already formatted, other readable text as a QDateTime, and a
        // value that yields no date as an empty QVariant. A QDate is widened to a date and time,
        // while other non-text values go out unchanged once they are known to be readable.
        QDate d;
        QVariant out;
        if (v.typeId() == QMetaType::QString) {
            QString t;
            if (diaIso(v.toString(), &t, &d)) {
                out = t;
            } else {
                const QDateTime dt = m_dias(v);
                d = dt.date();
                if (dt.isValid())
                    out = dt;
            }
        } else if (!v.isNull()) {
            const QDateTime dt = db::toDateTime(v);
            d = dt.date();
            if (dt.isValid())
                out = v.typeId() == QMetaType::QDate ? QVariant(dt) : v;
        }
        if (dia)
            *dia = d;
        return out;
    }

    void preparaLote(const QList<QVariantList> &linhas)
    {
        // One entry per row, even for an incomplete address, so that the answer can be read by row
        // number. A missing street or house number is passed as -1 in the number's place: street
        // "1520" without a number gives {1520, -1}.
        QList<QPair<int, int>> enderecos;
        enderecos.reserve(linhas.size());
        for (const QVariantList &r : linhas) {
            const QString logr = textoDe(r, CodLograd);
            const QString num = textoDe(r, NumEndProp);
            enderecos.append({logr.toInt(), !logr.isEmpty() && !num.isEmpty() ? num.toInt() : -1});
        }
        Territorio &t = m_territorio;
        std::lock_guard l(t.lock);
        QSet<qint64> areas;
        for (const QVariantList &r : linhas) {
            const QVariant area = de(r, NrideAab);
            if (!area.isNull() && !t.areasLidas.contains(area.toLongLong()))
                areas.insert(area.toLongLong());
        }
        m_xy = territory::pesquisaXY(m_db, enderecos, m_opcoes, &t.ruas);
        // Blocks are read once per coverage area for the whole export.
        const QList<qint64> novas(areas.cbegin(), areas.cend());
        // At most 300 areas per statement keep the list of binds short: 650 new areas take three
        // statements, of 300, 300 and 50. With no new area the loop does not run, so emLista()
        // gets no empty list.
        for (qsizetype from = 0; from < novas.size(); from += 300) {
            QVariantMap b;
            QList<QVariant> parte;
            for (qint64 a : novas.mid(from, 300))
                parte << a;
            db::Query q(m_db, QStringLiteral("select nridedis, nrideaab, cdquactm, coo_x, coo_y from qe701008 where nrideaab in ")
                                  + emLista(QStringLiteral("a"), parte, b) + QStringLiteral(" order by nridedis"));
            q.bind(b).exec();
            while (q.next()) {
                const qint64 area = q.value(1).toLongLong();
                const QString bloco = db::trimmed(q.value(2));
                const QPair<QVariant, QVariant> xy{q.value(3), q.value(4)};
                t.quadras.insert({q.value(0).toLongLong(), area, bloco}, xy);
                // The rows come by ascending district, and the first one met is kept, so the
                // lowest district's block stands for the area.
                if (!t.quadrasDaArea.contains({area, bloco}))
                    t.quadrasDaArea.insert({area, bloco}, xy);
            }
        }
        // Marked after the last statement: if one of them throws, the areas stay unmarked and a
        // later batch reads them again. Repeated insertions do no harm.
        for (qint64 a : novas)
            t.areasLidas.insert(a);
        // Each row's block: that of the sample's own district, else the
        // area's block of whichever district holds it.
        m_quadraDaLinha.clear();
        m_quadraDaLinha.reserve(linhas.size());
        for (const QVariantList &r : linhas) {
            const QString quart = textoDe(r, NumQuart);
            const QString area = textoDe(r, NrideAab);
            QPair<QVariant, QVariant> xy;
            if (!quart.isEmpty() && !area.isEmpty()) {
                const QString bloco = formataQuadra(quart);
                // A row of district 3, area 12 and block "306" looks for {3, 12, "00306"}, then
                // for {12, "00306"} under any district. With neither found, the pair stays null
                // and monta() leaves both block coordinates empty.
                const auto it = t.quadras.constFind({de(r, NumDistrito).toLongLong(), area.toLongLong(), bloco});
                xy = it != t.quadras.constEnd() ? *it : t.quadrasDaArea.value({area.toLongLong(), bloco});
            }
            m_quadraDaLinha.append(xy);
        }
    }

    QVariantList monta(const QVariantList &r, qsizetype at, const ChaveCalculo &chave, const Calculados &calculados)
    {
        const QString &cod = chave.codamostra;
        QString xq, yq, xe, ye, obs;
        const QPair<QVariant, QVariant> &quadra = m_quadraDaLinha.at(at);
        if (!quadra.first.isNull()) {
            xq = texto(quadra.first);
            yq = texto(quadra.second);
        }
        const QString logr = textoDe(r, CodLograd);
        const QString num = textoDe(r, NumEndProp);
        if (!logr.isEmpty() && !num.isEmpty()) {
            // The note follows from what the search returned: a coordinate with an approximate
            // number is APROXIMADO, a coordinate alone EXATO, and neither of the two DISTANCIA
            // EXCESSIVA. An approximate number without a coordinate leaves the note empty.
            const territory::ResultadoPesquisaXY &xy = m_xy.at(at);
            xe = texto(xy.valCoodX);
            ye = texto(xy.valCoodY);
            const QString aprx = texto(xy.numImovLogrAprx);
            if (!ye.isEmpty() && !aprx.isEmpty())
                obs = QStringLiteral("APROXIMADO");
            else if (!ye.isEmpty())
                obs = QStringLiteral("EXATO");
            else if (aprx.isEmpty())
                obs = QStringLiteral("DISTANCIA EXCESSIVA");
        } else if (logr.isEmpty() && num.isEmpty()) {
            obs = QStringLiteral("ENDERECO INCOMPLETO");
        }

        // Stands in for a sample about which the statement returned no row, so the code below
        // reads empty lists and an invalid date without testing for it.
        static const Calculado nenhum;
        const auto achado = calculados.constFind(chaveAmostra(chave.numinca, cod));
        const Calculado &c = achado == calculados.constEnd() ? nenhum : *achado;
        const QString resultado = db::trimmed(de(r, ResultAmostra));
        const QString conf = db::trimmed(de(r, ConfAmostra));
        QDate diaConf;
        const QVariant dtConf = data(de(r, DtConfAmostra), &diaConf);
        // Two separate rules: `lib` opens the sample's own results, its confirmation and the VOREN
        // columns, while an exam's result needs both `lib` and `comFinal`.
        const bool lib = liberado(m_visao.central, conf, diaConf, m_ultimoDia);
        // Exam results and the printing show only with the final result, as in the grid.
        const bool comFinal = !cod.isEmpty() && !resultadoFinal(m_visao, resultado, conf, diaConf.isValid()).isEmpty();

        QVariantList v;
        v.reserve(54);
        const auto col = [&](Coluna k) { v.append(exportado(de(r, k))); };
        // Withholding a value still appends an empty one; skipping it would move the rest of the
        // line into the wrong fields.
        const auto res = [&](Coluna k) { v.append(lib ? exportado(de(r, k)) : QVariant()); };
        col(NumInca); col(NumDistrito); col(NumProto); col(NumBoletim); col(CodAmostra); col(NumQuart);
        col(NomPropri); col(CodLograd); col(DescLograd); col(NumEndProp); col(AptoComProp); col(NomeCao);
        col(NrideAab);
        v.append(data(de(r, DtColeta)));
        v.append(data(de(r, DtEntrega)));
        col(CodLab); col(CatBoletim); col(RaioCensitario); col(LabAmostraDevolvida); col(NumSuperv);
        col(CdAuxSan1); col(NmAuxSan1); col(CdAuxSan2); col(NmAuxSan2); col(CdAuxSan3); col(NmAuxSan3);
        res(ResultAmostra);
        v.append(!cod.isEmpty() && !resultado.isEmpty() && !conf.isEmpty() && c.impresso.isValid()
                     ? QVariant(c.impresso.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")))
                     : QVariant());
        res(ConfAmostra);
        v.append(lib ? dtConf : QVariant());
        v << xe << ye << obs << xq << yq;
        // Two slots of five values are filled whatever was found. An exam without a sample type
        // empties its own slot and does not pull the second exam forward.
        for (int n = 0; n < 2; ++n) {
            const bool tem = !cod.isEmpty() && n < c.exames.size() && !db::trimmed(c.exames.at(n).amostra).isEmpty();
            if (!tem) {
                v << QVariant() << QVariant() << QVariant() << QVariant() << QVariant();
                continue;
            }
            const Calculado::Exame &e = c.exames.at(n);
            v << exportado(e.amostra) << exportado(e.metodo)
              << (lib && comFinal ? exportado(e.resultado) : QVariant()) << exportado(e.lote)
              << (e.validade.isValid() ? QVariant(e.validade) : QVariant());
        }
        for (int n = 0; n < 3; ++n) {
            if (n < c.historicos.size())
                v << exportado(c.historicos.at(n).nome.toString())
                  << (c.historicos.at(n).quando.isValid() ? QVariant(c.historicos.at(n).quando) : QVariant());
            else
                v << QVariant() << QVariant();
        }
        res(VorenResultadoFinal);
        res(RVoren);
        col(TamanhoColeira);
        return v;
    }

    QSqlDatabase m_db;
    Visao m_visao;
    QDate m_ultimoDia;  // the export's constant: the last day released
    Territorio &m_territorio;
    ConsultaCalculada m_calculadas;
    // The initializer sets the first entry to -1 and the others to 0; build() tests just that
    // first one.
    int m_coluna[Colunas] = {-1};
    Dias m_dias;
    territory::PesquisaXYOptions m_opcoes;
    QList<territory::ResultadoPesquisaXY> m_xy;      // the batch's geocoding, by row
    QList<QPair<QVariant, QVariant>> m_quadraDaLinha;  // the batch's blocks, by row
};

} // namespace

qint64 exportaPesquisa(const QSqlDatabase &db, const QString &select, const QVariantMap &values, qint64 linhas,
                       const QString &path, const Visao &v, const files::DbfProgress &progress, QString *atual,
                       std::function<bool()> cancelado)
{
    if (atual)
        atual->clear();
    if (select.isEmpty()) {
        // No search yet: an empty table with the 54 fields.
        files::MemoryRowSource vazia(camposExportacao());
        return files::writeDbf(path, vazia, progress);
    }
    // The streets and blocks are read once for the whole export, by
    // whichever builder meets them first.
    auto territorio = std::make_shared<Territorio>();
    files::StreamedExport como;
    como.fields = [](const QSqlRecord &) { return camposExportacao(); };
    // The builders hold a plain reference to the Territorio, so the shared pointer captured here
    // keeps it alive as long as builders can be made; the local pointer outlives `fonte` as well.
    como.builders = [v, territorio](const QSqlDatabase &conexao) {
        return std::make_unique<MontaLinhas>(conexao, v, *territorio);
    };
    como.labelColumn = QStringLiteral("codamostra");
    files::StreamedRows fonte(db, select, values, std::move(como), linhas);
    if (cancelado)
        fonte.setCancel(std::move(cancelado));
    try {
        return files::writeDbf(path, fonte, progress);
    } catch (...) {
        // The label is the sample being written when the failure came. It is taken before the
        // exception moves on, since `fonte` is gone once this function is left.
        if (atual)
            *atual = fonte.currentLabel();
        throw;
    }
}

} // namespace murva::canine
