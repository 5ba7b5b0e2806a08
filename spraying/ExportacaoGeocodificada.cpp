/*
 * Turns the rows of an open spraying query into a dBase file with names, block centroids and
 * geocoded addresses added. The template in the bin folder decides which fields are written;
 * Registros then acts as the row source that the dBase writer pulls from, building one record per
 * step out of the query row, the cached lookups of Consultas and the geocoder. The records go
 * first to a working copy beside the template and from there to the chosen file. The template must
 * therefore exist before an export starts, which garanteModeloBorrifacao provides for.
 */
#include "spraying/ExportacaoGeocodificada.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/files/DbfReader.h"
#include "shell/FixedCodes.h"
#include "shell/TextHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSqlRecord>

namespace murva::spraying {

namespace {

// Both names are resolved inside the same bin folder: the template is read, the working copy is
// written by each export.
const QString modelo = QStringLiteral("BorrifacaoOriginal.dbf");
const QString trabalho = QStringLiteral("Borrifacao.dbf");

// The width counts the whole number with sign and point, so a field of 19 with 8 decimals leaves
// ten places before the point.
files::DbfField n(const char *nome, int largura = 10, int decimais = 0) { return {QLatin1String(nome), 'N', largura, decimais}; }
files::DbfField c(const char *nome, int largura) { return {QLatin1String(nome), 'C', largura, 0}; }
// A dBase date is stored as eight digits, year, month and day, with no time of day.
files::DbfField d(const char *nome) { return {QLatin1String(nome), 'D', 8, 0}; }

// Reads the result's columns by name; the first of two columns of one name
// (the header's typist and typing date come before the item's) is taken.
class Colunas {
public:
    explicit Colunas(const QSqlRecord &rec)
    {
        // Walking from the last column to the first lets a later insert replace an earlier one, so
        // the lowest index stays. With one name at 7 and 20, 20 goes in first and 7 overwrites it.
        for (int i = rec.count() - 1; i >= 0; --i)
            m_indice.insert(rec.fieldName(i).toLower(), i);
    }
    QVariant operator()(const QSqlQuery &q, const char *nome) const
    {
        // A column the result does not have gives a null value instead of an error, so its field
        // is left without data.
        const int i = m_indice.value(QString::fromLatin1(nome).toLower(), -1);
        return i < 0 ? QVariant() : q.value(i);
    }

private:
    QHash<QString, int> m_indice;
};

using shell::vazio;

QVariant numero(const QVariant &v)
{
    if (vazio(v))
        return {};
    if (v.typeId() != QMetaType::QString)
        return v;
    bool ok = false;
    const double x = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? QVariant(x) : v; // left as it is, the writer refuses it as no number
}

QVariant data(const QVariant &v)
{
    if (vazio(v))
        return {};
    // Text is cut to its first ten characters, the date part of an ISO date-time, before it is
    // parsed. What gives no valid date is returned as it came rather than dropped.
    const QDate dt = db::toDate(v.typeId() == QMetaType::QString ? QVariant(v.toString().left(10)) : v);
    return dt.isValid() ? QVariant(dt) : v;
}

QVariant texto(const QVariant &v) { return vazio(v) ? QVariant() : QVariant(files::exportText(v)); }

// Names and centroids read once per code during one export.
class Consultas {
public:
    explicit Consultas(const QSqlDatabase &db)
        : m_db(db)
        , m_area(db::Dialect::of(db).otherTable(db::Dialect::padraoDatabase(), QStringLiteral("AreaAbrang")))
    {
    }
    QVariant area(const QVariant &codigo)
    {
        if (vazio(codigo))
            return {};
        return lembra(m_areas, codigo.toString().trimmed(), [&] {
            db::Query q(m_db, QStringLiteral("SELECT des_area_abrn FROM ") + m_area + QStringLiteral(" WHERE cod_area_abrn = :a"));
            q.bind(QStringLiteral("a"), codigo.toString().trimmed().toLongLong()).exec();
            return q.next() ? q.value(0) : QVariant();
        });
    }
    QVariant agente(const QVariant &codigo, const QVariant &distrito)
    {
        if (vazio(codigo))
            return {};
        // The query filters by code and district, so the key needs both. The bar keeps pairs
        // apart: 1 with 23 gives "1|23" and 12 with 3 gives "12|3", which would otherwise both
        // read "123".
        const QString chave = codigo.toString().trimmed() + QLatin1Char('|') + distrito.toString().trimmed();
        return lembra(m_agentes, chave, [&] {
            db::Query q(m_db, QStringLiteral("SELECT nmauxsan FROM qe701006 WHERE cdauxsan = :c AND nridedis = :d"));
            q.bind(QStringLiteral("c"), codigo.toString().trimmed().toLongLong())
                .bind(QStringLiteral("d"), distrito.toString().trimmed().toLongLong())
                .exec();
            return q.next() ? q.value(0) : QVariant();
        });
    }
    // The block's centroid. A block without an area has none (rather than
    // stopping the whole export).
    std::pair<QVariant, QVariant> quadra(const QVariant &numquat, const QVariant &area)
    {
        if (vazio(numquat) || vazio(area))
            return {};
        QString bloco = numquat.toString().trimmed();
        // Shorter block codes are filled with zeros on the left to match the stored text: "123" is
        // looked up as "00123", and a code of five or more characters stays as it is. The filled
        // form is also used in the key, so "123" and "00123" share one entry.
        if (bloco.size() < 5)
            bloco = bloco.rightJustified(5, QLatin1Char('0'));
        const QString chave = bloco + QLatin1Char('|') + area.toString().trimmed();
        auto it = m_quadras.constFind(chave);
        if (it != m_quadras.constEnd())
            return *it;
        db::Query q(m_db, QStringLiteral("SELECT coo_x, coo_y FROM qe701008 WHERE cdquactm = :q AND nrideaab = :a"));
        q.bind(QStringLiteral("q"), bloco).bind(QStringLiteral("a"), area.toString().trimmed().toLongLong()).exec();
        std::pair<QVariant, QVariant> xy;
        if (q.next())
            xy = {q.value(0), q.value(1)};
        // A block that was not found is stored too, as a pair of nulls, so its other houses do not
        // repeat the query.
        m_quadras.insert(chave, xy);
        return xy;
    }

private:
    // Returns the remembered value or calls ler once and keeps its result, a null for an unknown
    // code included. ler runs before the insert, so a query that throws leaves no entry behind.
    template<typename F>
    QVariant lembra(QHash<QString, QVariant> &cache, const QString &chave, F ler)
    {
        auto it = cache.constFind(chave);
        if (it != cache.constEnd())
            return *it;
        return *cache.insert(chave, ler());
    }
    QSqlDatabase m_db;
    QString m_area;
    QHash<QString, QVariant> m_areas, m_agentes;
    QHash<QString, std::pair<QVariant, QVariant>> m_quadras;
};

// The search's rows as records of the layout, geocoded on the way.
class Registros : public files::RowSource {
public:
    Registros(const QSqlDatabase &db, QSqlQuery &q, QList<files::DbfField> campos, const QString &aproximacao,
              const std::function<void(const ProgressoGeocodificada &)> &progresso)
        : m_q(q), m_col(q.record()), m_campos(std::move(campos)), m_consultas(db), m_geo(db), m_aproximacao(aproximacao),
          m_progresso(progresso)
    {
        // The total comes from jumping to the last row: index 2 means 3 rows, and an empty result
        // stays at 0. The cursor then goes back before the first row, so that next() starts at the
        // beginning wherever the caller had left it. This needs a scrollable query; a forward-only
        // one cannot go back.
        m_total = 0;
        if (q.last())
            m_total = q.at() + 1;
        q.seek(QSql::BeforeFirstRow);
    }
    QList<files::DbfField> fields() const override { return m_campos; }
    qint64 count() const override { return m_total; }
    // Fields are matched by exact name and not by position, so the template may order them freely.
    // A template field for which monta stores nothing comes out null.
    QVariant value(int coluna) const override { return m_registro.value(m_campos.at(coluna).name); }
    bool next() override
    {
        if (!m_q.next())
            return false;
        // Taken before m_feitos grows, so the callback sees the number of rows finished before
        // this one. The address pointer refers to a member that the next geocoded row overwrites;
        // a callback that needs it longer must copy it.
        ProgressoGeocodificada p{m_feitos, m_total, nullptr};
        monta();
        if (m_geocodificado)
            p.ultimo = &m_ultimo;
        ++m_feitos;
        if (m_progresso)
            m_progresso(p);
        return true;
    }

private:
    QVariant col(const char *nome) const { return m_col(m_q, nome); }
    void monta()
    {
        QHash<QString, QVariant> &r = m_registro;
        // Without this, a row that is not geocoded would carry the previous house's LOGRAD_X,
        // LOGRAD_Y and OBS_ARQUIV, which are set only under a condition below.
        r.clear();
        const QVariant distrito = col("nridedis");
        const QVariant area = col("areabrg");
        // A running number within the file, starting at 1, not a key from the database.
        r["COD"] = m_feitos + 1;
        r["DES_OPER"] = texto(col("DES_OPER"));
        r["NUMINCA"] = numero(col("numinca"));
        r["NUMBOLE"] = numero(col("numbole"));
        // dBase field names hold at most ten characters, hence the key is shorter than the column
        // it reads.
        r["NUM_IDTO_O"] = numero(col("NUM_IDTO_OPER"));
        r["NRIDEDIS"] = numero(distrito);
        r["AREAABRG"] = numero(area);
        r["DATBORR"] = data(col("datborr"));
        r["AGESANI"] = numero(col("agesani"));
        r["SEMEPID"] = texto(col("semepid"));
        r["CATBOLE"] = texto(col("catbole"));
        r["NUMSUPE"] = numero(col("numsupe"));
        r["NUMDIGI"] = numero(col("numdigi"));
        r["DATDIGI"] = data(col("datdigi"));
        r["EMIRELA"] = data(col("emirela"));
        r["CODCADASTR"] = numero(col("CodCadastravel"));
        r["MODIF_POR"] = numero(col("ModificadoPor"));
        r["SEQBOLE"] = texto(col("seqbole"));
        r["CODAMP"] = texto(col("codamp"));
        r["NUMQUAT"] = texto(col("numquat"));
        r["NOMEPROP"] = texto(col("nomprop"));
        r["CODLOGR"] = numero(col("codlogr"));
        r["SEQLOGR"] = numero(col("seqlogr"));
        r["TIPOLOGR"] = texto(col("tiplogr"));
        r["DESLOGR"] = texto(col("deslogr"));
        r["NUMENDE"] = numero(col("numende"));
        r["NUMAPTO"] = texto(col("numapto"));
        r["QUACARG"] = numero(col("quacarg"));
        r["PROUTIL"] = texto(col("proutil"));
        r["UNIBORR"] = numero(col("uniborr"));
        r["MOTIREC"] = numero(col("motirec"));
        r["OBSBORR"] = texto(col("obsborr"));
        r["SITUAC_BOL"] = numero(col("SituacaoBoletim"));
        r["DSAREA"] = m_consultas.area(area);
        // Agent, supervisor, typist and last modifier are all looked up within the row's own
        // district and share one cache, so a person in several roles is read once.
        r["NOMEAGENTE"] = m_consultas.agente(col("agesani"), distrito);
        r["DSCATBOLE"] = categoriaBorrifacao(col("catbole").toString());
        r["NOMESUPER"] = m_consultas.agente(col("numsupe"), distrito);
        r["NOMEDIGITO"] = m_consultas.agente(col("numdigi"), distrito);
        r["NOMEMODIF"] = m_consultas.agente(col("ModificadoPor"), distrito);
        const QVariant modificadoEm = col("ModificadiEm");
        // Kept as text because a dBase date field would lose the time of day.
        r["MODIFEM"] = vazio(modificadoEm) ? QVariant() : QVariant(files::exportText(db::toDateTime(modificadoEm)));
        r["DSNRIDEDIS"] = distritoBorrifacao(distrito);
        r["CODAMINQ"] = numero(col("CodampInq"));
        const auto [qx, qy] = m_consultas.quadra(col("numquat"), area);
        r["QUAT_X"] = qx;
        r["QUAT_Y"] = qy;
        // Geocoding needs both street code and house number. Otherwise the flag goes back to
        // false, and next() reports no address for this row.
        m_geocodificado = !vazio(col("codlogr")) && !vazio(col("numende"));
        if (m_geocodificado) {
            m_ultimo = m_geo.localiza(col("codlogr"), col("numende"), m_aproximacao);
            r["LOGRAD_X"] = m_ultimo.coordX;
            r["LOGRAD_Y"] = m_ultimo.coordY;
            r["OBS_ARQUIV"] = m_ultimo.observacao;
        }
    }

    QSqlQuery &m_q;
    Colunas m_col;
    QList<files::DbfField> m_campos;
    Consultas m_consultas;
    GeocodificacaoBorrifacao m_geo;
    QString m_aproximacao;
    std::function<void(const ProgressoGeocodificada &)> m_progresso;
    QHash<QString, QVariant> m_registro;
    ResultadoGeocodificacao m_ultimo;
    bool m_geocodificado = false;
    qint64 m_total = 0;
    qint64 m_feitos = 0;
};

} // namespace

QList<files::DbfField> layoutBorrifacaoGeocodificada()
{
    // These fields are used only to write a new template. An existing template is left alone, so a
    // field added here reaches an export only where the template is created afresh, and it also
    // needs its value in monta under the same name.
    return {n("COD"),          c("DES_OPER", 40),  n("NUMINCA"),        n("NUMBOLE"),       n("NUM_IDTO_O"),
            n("NRIDEDIS"),     n("AREAABRG"),      d("DATBORR"),        n("AGESANI"),       c("SEMEPID", 11),
            c("CATBOLE", 2),   n("NUMSUPE"),       n("NUMSITU"),        n("NUMDIGI"),       d("DATDIGI"),
            d("EMIRELA"),      n("CODCADASTR"),    n("MODIF_POR"),      n("CODCADINQ"),     c("SEQBOLE", 10),
            c("CODAMP", 10),   c("CODAMPINQ", 10), c("NUMQUAT", 7),     c("NOMEPROP", 60),  n("CODLOGR"),
            n("SEQLOGR"),      c("TIPOLOGR", 3),   c("DESLOGR", 50),    n("NUMENDE"),       c("NUMAPTO", 50),
            n("QUACARG", 12, 2), c("PROUTIL", 25), n("UNIBORR"),        n("MOTIREC"),       c("OBSBORR", 50),
            n("SITUAC_BOL"),   c("DSAREA", 50),    c("NOMEAGENTE", 60), c("DSCATBOLE", 20), c("NOMESUPER", 50),
            c("NOMEDIGITO", 50), c("NOMEMODIF", 50), c("MODIFEM", 50),  c("DSNRIDEDIS", 20), n("CODAMINQ"),
            n("QUAT_X", 19, 8), n("QUAT_Y", 19, 8), n("LOGRAD_X", 19, 8), n("LOGRAD_Y", 19, 8), c("OBS_ARQUIV", 60)};
}

QString categoriaBorrifacao(const QString &codigo)
{
    return shell::categoryCaption(codigo, shell::CategorySpelling::Spraying);
}

QString distritoBorrifacao(const QVariant &nridedis)
{
    static const QHash<int, QString> textos = {
        {0, "0000 - CCZ"},         {1000, "1000 - D.S.Quinelo"}, {2000, "2000 - D.S.Valdorel"},
        {3000, "3000 - D.S.Leste"}, {4000, "4000 - D.S.Nordeste"}, {5000, "5000 - D.S.Noroeste"},
        {6000, "6000 - D.S.Norte"}, {7000, "7000 - D.S.Oeste"},   {8000, "8000 - D.S.Lirandel"},
        {9000, "9000 - D.S.Campo Duriel"},
    };
    // The flag separates a real 0 from text that is no number: a blank would otherwise convert to
    // 0 and be labelled as district 0000. A number outside the table, such as 1500, gives an empty
    // text.
    bool ok = false;
    const int v = nridedis.toString().trimmed().toInt(&ok);
    return ok ? textos.value(v) : QString();
}

QString ProgressoGeocodificada::contagem() const
{
    return QString::number(feitos) + QStringLiteral(" de ") + QString::number(total) + QLatin1Char('.');
}

void garanteModeloBorrifacao(const QString &pastaBin)
{
    const QString caminho = QDir(pastaBin).filePath(modelo);
    // An existing template is never rewritten, which keeps the fields its users changed.
    if (QFile::exists(caminho))
        return;
    QDir().mkpath(pastaBin);
    // A row source without rows yields a file that has the field definitions and no records.
    files::MemoryRowSource vazia(layoutBorrifacaoGeocodificada());
    files::writeDbf(caminho, vazia);
}

qint64 exportarBorrifacaoGeocodificada(const QSqlDatabase &db, QSqlQuery &resultado, const QString &pastaBin,
                                       const QString &arquivo, const QString &aproximacao,
                                       const std::function<void(const ProgressoGeocodificada &)> &progresso)
{
    const QDir bin(pastaBin);
    if (!QFile::exists(bin.filePath(modelo)))
        throw files::FileError(QStringLiteral("Arquivo modelo não encontrado: ") + bin.filePath(modelo));
    // The working copy takes the template's fields, so that a template the
    // tools' users changed is honoured.
    const files::DbfTable formato = files::readDbf(bin.filePath(modelo));
    Registros registros(db, resultado, formato.fields, aproximacao, progresso);
    const qint64 total = files::writeDbf(bin.filePath(trabalho), registros);

    // The chosen file is replaced only by a complete copy.
    QFile origem(bin.filePath(trabalho));
    // QSaveFile writes to a temporary file and renames it in commit(). The conditions below run in
    // order and stop at the first failure, so without a successful commit an earlier file of that
    // name remains untouched.
    QSaveFile destino(files::withDbfExtension(arquivo));
    if (!origem.open(QIODevice::ReadOnly) || !destino.open(QIODevice::WriteOnly)
        || destino.write(origem.readAll()) < 0 || !destino.commit())
        throw files::FileError(QStringLiteral("Não foi possível gravar ") + destino.fileName());
    return total;
}

} // namespace murva::spraying
