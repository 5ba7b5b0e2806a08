#include "spraying/BirrifacaoPesquisa3.h"

#include "platform/db/Dialect.h"
#include "platform/db/OrderedPage.h"
#include "platform/db/Failure.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"
#include "platform/db/Reader.h"
#include "platform/files/Workbook.h"
#include "platform/report/Format.h"
#include "platform/ui/SaveDialog.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/ExportProgress.h"
#include "shell/Context.h"
#include "shell/ComboLists.h"
#include "shell/PesquisaUsuario.h"
#include "shell/ShellHooks.h"
#include "shell/ShellWidgets.h"
#include "spraying/BcmriSaidas.h"
#include "spraying/ExportacaoPesquisaBorrifacao.h"
#include "spraying/SelAgenteBCMRI.h"
#include "territory/FormataQuadra.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

namespace murva::spraying {

// ------------------------------------------------------------- statements

const AliasesBorrifacao &ConsultaBorrifacao::aliases()
{
    static const AliasesBorrifacao a{QStringLiteral("a"), QStringLiteral("b")};
    return a;
}

QStringList ConsultaBorrifacao::chaves()
{
    // The tail of every index a title click reads along (the spraying schema).
    return {QStringLiteral("num_idto_oper"), QStringLiteral("numbole"), QStringLiteral("nridedis"),
            QStringLiteral("seqbole")};
}

QStringList ConsultaBorrifacao::ordemPadrao()
{
    return {QStringLiteral("seqbole"), QStringLiteral("numbole"), QStringLiteral("num_idto_oper"),
            QStringLiteral("nridedis")};
}

namespace {

// The texts made of a code of the house that the search shows and orders
// by, each written exactly as the spraying schema indexes it
// (qe701052_ordem_texto_*): an engine takes such an index only for the
// expression as indexed.
const char *const kTextoMotirec = "CASE motirec WHEN 0 THEN '0 - Casa Fechada' WHEN 1 THEN '1 - Casa Recusada' ELSE '' END";
const char *const kTextoUniborr =
    "CASE uniborr WHEN 0 THEN '0 - Intra' WHEN 1 THEN '1 - Peri' WHEN 2 THEN '2 - Intra e peri' ELSE '' END";
const char *const kTextoSitbol =
    "CASE SituacaoBoletim WHEN 0 THEN '0 - Casa trabalhada' WHEN 1 THEN '1 - Não trabalhada' ELSE '' END";

} // namespace

const QHash<QString, QString> &ConsultaBorrifacao::colunasDaFonte()
{
    static const QHash<QString, QString> colunas = [] {
        QHash<QString, QString> c;
        for (const char *casa : {"seqbole", "num_idto_oper", "nridedis", "numquat", "nomprop", "codlogr", "seqlogr",
                                 "tiplogr", "deslogr", "numende", "numapto", "quacarg", "proutil", "obsborr", "nrsetctm"})
            c.insert(QString::fromLatin1(casa), QStringLiteral("a.") + QString::fromLatin1(casa));
        // The bulletin's number is the house's: ordered as the bulletin's,
        // the bulletins are read along their key, each with its houses.
        for (const char *boletim : {"numbole", "areabrg", "datborr", "agesani", "semepid", "catbole", "numsupe",
                                    "numsitu", "numdigi", "datdigi"})
            c.insert(QString::fromLatin1(boletim), QStringLiteral("b.") + QString::fromLatin1(boletim));
        c.insert(QStringLiteral("motirec"), QString::fromUtf8(kTextoMotirec));
        c.insert(QStringLiteral("uniborr"), QString::fromUtf8(kTextoUniborr));
        c.insert(QStringLiteral("sitbol"), QString::fromUtf8(kTextoSitbol));
        return c;
    }();
    return colunas;
}

const QHash<QString, QString> &ConsultaBorrifacao::colunasDaCasa()
{
    static const QHash<QString, QString> colunas = [] {
        QHash<QString, QString> c;
        for (auto i = colunasDaFonte().cbegin(); i != colunasDaFonte().cend(); ++i)
            if (!i.value().startsWith(QLatin1String("b.")))
                c.insert(i.key(), i.value());
        c.insert(QStringLiteral("numbole"), QStringLiteral("a.numbole"));
        return c;
    }();
    return colunas;
}

QString ConsultaBorrifacao::casaEBoletim(const db::Dialect *boletimPrimeiro)
{
    return (boletimPrimeiro ? QStringLiteral(" FROM qe701051 b") + boletimPrimeiro->joinInOrder()
                                  + QStringLiteral("qe701052 a ON ")
                            : QStringLiteral(" FROM qe701052 a LEFT JOIN qe701051 b ON "))
        + casasDoBoletim();
}

QString ConsultaBorrifacao::casasDoBoletim()
{
    return QStringLiteral("b.numbole = a.numbole AND b.num_idto_oper = a.num_idto_oper AND b.nridedis = a.nridedis");
}

QString ConsultaBorrifacao::fonte(const db::Dialect *boletimPrimeiro)
{
    return casaEBoletim(boletimPrimeiro) + QStringLiteral(" WHERE 1 = 1");
}

namespace {

QString contagem(const QString &where)
{
    return QStringLiteral("SELECT count(*) AS registros, sum(a.quacarg) AS totalCarga") + ConsultaBorrifacao::fonte()
        + where;
}

} // namespace

QString ConsultaBorrifacao::select(const QSqlDatabase &db, bool boletimPrimeiro)
{
    const db::Dialect d = db::Dialect::of(db);
    return lista(db, boletimPrimeiro) + casaEBoletim(boletimPrimeiro ? &d : nullptr) + juncoes();
}

namespace {

// A name looked up for a bulletin in a small table that a title click
// orders by: a staff member's (the bulletin's column holding the code, a
// district's), or the operation's.
struct NomeProcurado {
    const char *campo;
    const char *codigo;  // the staff member's code; null: the operation
};
constexpr NomeProcurado kNomes[] = {
    {"nomeagesani", "agesani"}, {"supervisor", "numsupe"}, {"digitador", "numdigi"}, {"des_oper", nullptr}};

const NomeProcurado *nomeProcurado(const QString &campo)
{
    for (const NomeProcurado &n : kNomes)
        if (campo.compare(QLatin1String(n.campo), Qt::CaseInsensitive) == 0)
            return &n;
    return nullptr;
}

} // namespace

namespace {

// The filter's district as a condition on the table of `al` (its item's
// alias), compared as `amplas` says; empty without a district.
QString distritoDe(const FiltroBorrifacao &f, const AliasesBorrifacao &al, const db::Dialect *amplas)
{
    for (const CondicaoBorrifacao &c : f.condicoes(al, nullptr, amplas))
        if (c.chave == QLatin1String("distrito"))
            return QStringLiteral(" AND ") + c.sql;
    return {};
}

// The filter's other conditions, those that keep a large share of the rows
// compared unindexed; their values are the filter's own.
QString semDistrito(const FiltroBorrifacao &f, const db::Dialect &d)
{
    QVariantMap valores;
    return f.where(ConsultaBorrifacao::aliases(), &valores, {QStringLiteral("distrito")}, nullptr, &d);
}

} // namespace

namespace {

// The most staff rows one name is held by (at least one), for reads that
// take a name's rows one at a time; a handful at most: the rest of a name's
// rows are read together.
int rowsOfOneName(const QSqlDatabase &db)
{
    try {
        db::Query q(db, QStringLiteral("SELECT count(*) FROM qe701006 WHERE nmauxsan IS NOT NULL"
                                       " GROUP BY upper(nmauxsan) ORDER BY 1 DESC LIMIT 1"));
        q.exec();
        return q.next() ? std::clamp(q.value(0).toInt(), 1, 4) : 1;
    } catch (const db::DbError &) {
        return 0;  // the page read says what failed
    }
}

} // namespace

bool ConsultaBorrifacao::ordenaPeloNome(const QString &campo)
{
    return nomeProcurado(campo) != nullptr;
}

db::Filter ConsultaBorrifacao::condicoes(const FiltroBorrifacao &f)
{
    // The district is the bulletin's and its houses' alike: asked of the
    // bulletin, the walk passes over another district's bulletins before
    // reading their houses.
    db::Filter filtro;
    for (const CondicaoBorrifacao &c : f.condicoes(aliases()))
        if (c.chave == QLatin1String("distrito"))
            filtro.key(QStringLiteral("b"), QStringLiteral("nridedis"), QStringLiteral(":distrito"), c.chave);
        else
            filtro.text(c.doBoletim ? QStringLiteral("b") : QStringLiteral("a"), c.sql, c.chave);
    filtro.on(QStringLiteral("b"), QStringLiteral("datborr"), FiltroBorrifacao::periodo, true, QStringLiteral("periodo"));
    return filtro;
}

std::optional<db::NameWalk> ConsultaBorrifacao::ordemPeloNome(const QSqlDatabase &db, const QString &campo,
                                                              bool distrito)
{
    const NomeProcurado *n = nomeProcurado(campo);
    if (!n)
        return std::nullopt;
    const db::Dialect d = db::Dialect::of(db);
    // The looked-up rows in the order of the name (an index of that very
    // expression, then the district and the code, or the operation's
    // number), each one's bulletins along the index led by its code, then
    // the keys, each with its houses in their order; a row without a name
    // is no one's.
    db::NameWalk w;
    w.column = QString::fromLatin1(n->campo);
    w.walked = QStringLiteral("qe701051");
    w.alias = QStringLiteral("b");
    // Each bulletin's houses by its key, the operation given as an
    // expression no index serves: a read's bound on the bulletins' keys
    // would otherwise be taken for one on the houses' (the same operation),
    // and an engine without figures reads, for each bulletin, every house
    // of the district past that bound.
    w.joins = d.joinEachInOrder(QStringLiteral("qe701052"), QStringLiteral("a"),
                                QStringLiteral("b.numbole = a.numbole AND a.num_idto_oper = ")
                                    + d.unindexed(QStringLiteral("b.num_idto_oper"))
                                    + QStringLiteral(" AND b.nridedis = a.nridedis"),
                                QStringLiteral("a.seqbole"));
    for (const QString &k : chaves())
        w.keys << qMakePair((k == QLatin1String("seqbole") ? QStringLiteral("a.") : QStringLiteral("b.")) + k, k);
    // The bulletins' indexes hold the operation, number and district after
    // the code (the operation's own leads by it): the district the search
    // asks of the bulletin is none of the walk's seek keys.
    w.seekKeys = 3;
    w.keyPastSeek = QStringLiteral("nridedis");
    // An operation's houses may be most of the search.
    w.eachApart = true;
    if (n->codigo) {
        const QString codigo = QString::fromLatin1(n->codigo);
        w.code = codigo;
        w.district = QStringLiteral("nridedis");
        w.districtAfterCode = false;
        w.index = QStringLiteral("qe701051_ordem_") + codigo;
        w.lookedUp = QStringLiteral("qe701006 p");
        w.name = QStringLiteral("upper(p.nmauxsan)");
        w.lookedUpColumns = QStringList{QStringLiteral("p.cdauxsan"), QStringLiteral("p.nridedis")};
        w.lookedUpWhere = QStringLiteral(" and upper(p.nmauxsan) is not null")
                          + (distrito ? QStringLiteral(" and p.nridedis = :distrito") : QString());
        w.meets = QStringLiteral("b.") + codigo + QStringLiteral(" = p.cdauxsan and b.nridedis = p.nridedis");
        // One name may be held by several staff rows (in several districts,
        // or twice in one): a read takes them one at a time, as many apart
        // as one name holds now.
        w.rowsOfName = rowsOfOneName(db);
        // A staff code is a district's: held in another district, it is no
        // one's here.
        w.nobody = [](const QString &c, const QString &dist) {
            return QStringLiteral("not exists (select 1 from qe701006 sem where sem.cdauxsan = ") + c
                   + QStringLiteral(" and sem.nridedis = ") + dist + QStringLiteral(" and sem.nmauxsan is not null)");
        };
    } else {
        w.code = QStringLiteral("num_idto_oper");
        w.index = QStringLiteral("qe701051_ordem_oper");
        w.lookedUp = QStringLiteral("qe701050 p");
        w.name = QStringLiteral("p.DES_OPER");
        w.lookedUpColumns = QStringList{QStringLiteral("p.NUM_IDTO_OPER")};
        w.lookedUpWhere = QStringLiteral(" and p.DES_OPER is not null");
        w.lookedUpCode = QStringLiteral("p.NUM_IDTO_OPER");
        w.meets = QStringLiteral("b.num_idto_oper = p.NUM_IDTO_OPER");
        w.nobody = [](const QString &c, const QString &) {
            return QStringLiteral("not exists (select 1 from qe701050 sem where sem.NUM_IDTO_OPER = ") + c
                   + QStringLiteral(" and sem.DES_OPER is not null)");
        };
        if (distrito) {
            // A district's houses hold their bulletin's operation and keys in
            // the order's sequence under the district: its whole order walks
            // them along that index, each met with its bulletin only for the
            // search's conditions. Read bulletin by bulletin, each one's
            // houses looked up apart, all of an operation's rows would be
            // sorted after.
            db::NameWalk casas = w;
            casas.walked = QStringLiteral("qe701052");
            casas.alias = QStringLiteral("a");
            casas.joins.clear();
            casas.index = QStringLiteral("qe701052_ordem_nridedis");
            casas.meets = QStringLiteral("a.num_idto_oper = p.NUM_IDTO_OPER");
            casas.reached = QStringLiteral("qe701051 b");
            casas.reachedAlias = QStringLiteral("b");
            casas.reachedBy = casasDoBoletim();
            casas.keyPastSeek.clear();
            casas.keys.clear();
            for (const QString &k : chaves())
                casas.keys << qMakePair(QStringLiteral("a.") + k, k);
            w.wholeApart = std::make_shared<const db::NameWalk>(casas);
        }
    }
    return w;
}

namespace {

// The clicked column `campo`, read as `expressao`, and the keys after it.
QString colunaEChaves(const QString &expressao, const QString &campo)
{
    // Along a bulletin's column its own keys follow the column, as its index
    // holds them: a known row's mark then compares the bulletin's columns
    // alone, which a server seeks along that index; compared with the
    // houses' copies of them, it read every house of the year into a hash
    // for a page near the end.
    const bool boletim = expressao.startsWith(QLatin1String("b."));
    QString sql = QStringLiteral("SELECT ") + expressao + QStringLiteral(" AS ") + campo;
    for (const QString &k : ConsultaBorrifacao::chaves())
        if (k.compare(campo, Qt::CaseInsensitive) != 0)
            sql += (boletim && k != QLatin1String("seqbole") ? QStringLiteral(", b.") : QStringLiteral(", a.")) + k
                   + QStringLiteral(" AS ") + k;
    return sql;
}

} // namespace

QString ConsultaBorrifacao::chavesDoBoletim(const QSqlDatabase &db, const QString &campo, const FiltroBorrifacao &f)
{
    const QString expressao = colunasDaFonte().value(campo.toLower());
    if (!expressao.startsWith(QLatin1String("b.")))
        return {};
    // A value many bulletins share (a supervisor's code, a category) has its
    // houses' keys sorted, and those alone.
    return colunaEChaves(expressao, campo) + boletinsEmOrdem(db, f);
}

QString ConsultaBorrifacao::boletinsEmOrdem(const QSqlDatabase &db, const FiltroBorrifacao &f)
{
    const db::Dialect d = db::Dialect::of(db);
    // The bulletins along the index led by the column, then the key, each
    // with its houses. The district is asked of the bulletin, whose index
    // holds it: another district's bulletins are passed over without
    // reading their houses.
    return fonte(&d) + distritoDe(f, {QStringLiteral("b"), QStringLiteral("b")}, &d) + semDistrito(f, d);
}

QString ConsultaBorrifacao::chavesDaCasa(const QSqlDatabase &db, const QString &campo, const FiltroBorrifacao &f)
{
    // A text made of a code names the house's code unqualified, as its index
    // does: beside a page of keys that hold the text under the code's name,
    // the page's rows could not tell them apart. Those texts are read whole.
    const QString expressao = colunasDaFonte().value(campo.toLower());
    if (!expressao.startsWith(QLatin1String("a.")))
        return {};
    const db::Dialect d = db::Dialect::of(db);
    // The houses along the index led by the column, then the key, the
    // district and the period checked on the way; only the keys reach the
    // page's end, and the page's rows are read whole once found. Read whole,
    // a server that misjudges how many houses pass (a column empty in every
    // house is taken for one row) joins each one to its block, its names
    // and its operation before it keeps the page.
    QVariantMap valores;
    return colunaEChaves(expressao, campo) + fonte() + f.where(aliases(), &valores, {}, nullptr, &d);
}

ConsultaBorrifacao::FonteDoIndice ConsultaBorrifacao::casasDosBoletins(const QSqlDatabase &db,
                                                                        const FiltroBorrifacao &f,
                                                                        const QString &campo)
{
    // Each house is kept when its bulletin's key is among those of the
    // bulletins that pass the search's conditions on the bulletin, read once:
    // the houses are then walked along the clicked column's index with
    // nothing sorted, where a join looks each house's bulletin up out of the
    // column's order or gathers the period's houses and sorts them all.
    // Tested as the houses come (Dialect::rowIn), never where the engine starts.
    // The district is the house's and its bulletin's alike: asked of both,
    // a district's search keeps only its own bulletins' keys.
    QString casa;
    QString boletim = QStringLiteral(" AND ") + FiltroBorrifacao::periodo(QStringLiteral("b.datborr"))
        + distritoDe(f, {QStringLiteral("b"), QStringLiteral("b")}, nullptr);
    for (const CondicaoBorrifacao &c : f.condicoes(aliases()))
        (c.doBoletim ? boletim : casa) += QStringLiteral(" AND ") + c.sql;
    const db::Dialect d = db::Dialect::of(db);
    const QString boletins =
        QStringLiteral("SELECT b.numbole, b.num_idto_oper, b.nridedis FROM qe701051 b WHERE 1 = 1") + boletim;
    const QString teste =
        d.rowIn({QStringLiteral("a.numbole"), QStringLiteral("a.num_idto_oper"), QStringLiteral("a.nridedis")}, boletins);
    const QString expressao = colunasDaFonte().value(campo.toLower());
    if (!db::testedWalkReadApart(d) || expressao.isEmpty() || expressao.startsWith(QLatin1String("b.")))
        return {QStringLiteral(" FROM qe701052 a WHERE 1 = 1") + casa + QStringLiteral(" AND ") + teste, colunasDaCasa()};
    // An engine that takes such a test for one that keeps half the houses
    // would rather sort them than walk the column's index, whose texts of a
    // code it reads only with each house: the houses are read apart in the
    // column's order, as they are read alone, and tested as they come. A
    // district's houses come in that order without their district, the same
    // in all: said again outside, the district leaves nothing more to sort.
    QStringList ordem{campo};
    for (const QString &k : chaves())
        if (k.compare(campo, Qt::CaseInsensitive) != 0)
            ordem << k;
    QHash<QString, QString> colunas;
    for (const QString &c : ordem)
        colunas.insert(c.toLower(), QStringLiteral("a.") + c);
    const QString casas = colunaEChaves(expressao, campo) + QStringLiteral(" FROM qe701052 a WHERE 1 = 1") + casa
        + QStringLiteral(" ORDER BY ") + ordem.join(QStringLiteral(", "));
    return {QStringLiteral(" FROM ") + d.apart(casas, QStringLiteral("a")) + QStringLiteral(" WHERE 1 = 1")
                + distritoDe(f, aliases(), nullptr) + QStringLiteral(" AND ") + teste,
            colunas};
}

QString ConsultaBorrifacao::linhasDasChaves(const QSqlDatabase &db, const QString &pagina)
{
    const db::Dialect d = db::Dialect::of(db);
    QStringList mesmas;
    for (const QString &k : ConsultaBorrifacao::chaves())
        mesmas << QStringLiteral("a.%1 = pagina.%1").arg(k);
    return lista(db) + QStringLiteral(" FROM (") + pagina + QStringLiteral(") pagina") + d.joinInOrder()
        + QStringLiteral("qe701052 a ON ") + mesmas.join(QStringLiteral(" AND "))
        + QStringLiteral(" LEFT JOIN qe701051 b ON ") + casasDoBoletim() + juncoes();
}

QString ConsultaBorrifacao::lista(const QSqlDatabase &db, bool boletimPrimeiro)
{
    const db::Dialect d = db::Dialect::of(db);
    // The operation's number is the item's num_idto_oper: one column of that
    // name keeps the result's names apart on both engines.
    const auto texto = [](const char *campo) { return colunasDaFonte().value(QLatin1String(campo)); };
    // The same number either way; the bulletin's, when the bulletins are
    // read first along their key, names the order the engine reads them in.
    const QString numero = boletimPrimeiro ? QStringLiteral("b.numbole") : QStringLiteral("a.numbole");
    return QStringLiteral("SELECT b.datborr AS dtBorri, ") + d.month(QStringLiteral("b.datborr"))
        + QStringLiteral(" AS mesBorrifacao, c.DES_OPER AS DES_OPER, e.coo_x AS coo_x_qd, e.coo_y AS coo_y_qd,"
                         " a.seqbole AS seqbole, ")
        + numero
        + QStringLiteral(
               " AS numbole, a.num_idto_oper AS num_idto_oper, a.nridedis AS nridedis,"
               " a.numquat AS numquat, a.nomprop AS nomprop, a.codlogr AS codlogr, a.seqlogr AS seqlogr, a.tiplogr AS tiplogr, a.deslogr AS deslogr, a.numende AS numende, a.numapto AS numapto, a.quacarg AS quacarg,"
               " a.proutil AS proutil, a.obsborr AS obsborr, a.nrsetctm AS nrsetctm, b.areabrg AS areabrg, b.datborr AS datborr, b.agesani AS agesani, upper(i.nmauxsan) AS nomeAgesani,"
               " b.semepid AS semepid, b.catbole AS catbole, b.numsupe AS numsupe, upper(f.nmauxsan) AS supervisor, b.numsitu AS numsitu, b.numdigi AS numdigi,"
               " upper(g.nmauxsan) AS digitador, b.datdigi AS datdigi, b.ModificadiEm AS dtModBol,"
               " upper(j.nmauxsan) AS NomeModificadoPor, b.ModificadiEm AS UsModBol, b.id_Borrifacao_Categoria AS id_Borrifacao_Categoria,"
               " d.nome AS Borrifacao_Categoria, a.coo_end_X AS coo_end_X, a.coo_end_Y AS coo_end_Y, a.coo_OBS AS coo_OBS, ")
        + texto("motirec") + QStringLiteral(" AS motirec, ") + texto("uniborr") + QStringLiteral(" AS uniborr, ")
        + texto("sitbol") + QStringLiteral(" AS SitBol");
}

QString ConsultaBorrifacao::juncoes()
{
    QString out = QStringLiteral(
        " LEFT JOIN qe701050 c ON c.NUM_IDTO_OPER = b.num_idto_oper"
        " LEFT JOIN Borrifacao_Categoria d ON d.id_Borrifacao_Categoria = b.id_Borrifacao_Categoria"
        " LEFT JOIN qe701008 e ON e.nridedis = a.nridedis AND e.nrideaab = b.areabrg AND e.cdquactm = a.numquat");
    for (const auto &[alias, codigo] : {std::pair{"f", "numsupe"}, {"g", "numdigi"}, {"i", "agesani"},
                                        {"j", "ModificadoPor"}})
        out += QStringLiteral(" LEFT JOIN qe701006 %1 ON %1.nridedis = a.nridedis AND %1.cdauxsan = b.%2")
                   .arg(QLatin1String(alias), QLatin1String(codigo));
    return out + QStringLiteral(" WHERE 1 = 1");
}

QString ResumoBorrifacao::produtividade() const
{
    double diario = 0;
    double semanal = 0;
    if (registros > 0) {
        if (dias == 0 || semanas == 0)
            return QStringLiteral("Produtividade: ERRO ÃO CALCULAR");
        diario = double(registros) / dias;
        semanal = double(registros) / semanas;
    }
    const QString mask = QStringLiteral("#,##0.00");
    return QStringLiteral("Produtividade: Diario ") + report::formatNumber(diario, mask) + QStringLiteral("  Semanal ")
        + report::formatNumber(semanal, mask);
}

// ------------------------------------------------------------------ screen

namespace {

QLineEdit *edit(QWidget *parent, const QString &name, bool maiusculas = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maiusculas)
        ui::makeUpperCase(e);
    return e;
}

QComboBox *combo(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->addItems(items);
    c->setCurrentIndex(-1);
    c->setEditText(QString());
    return c;
}

QToolButton *botao(QToolBar *bar, const QString &name, const QString &text)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}

QString textoDistritoDoUsuario(const QString &nridedis)
{
    static const QHash<int, QString> textos{
        {0, QStringLiteral("0000 - CCZ")},           {1000, QStringLiteral("1000 - D.S.Quinelo")},
        {2000, QStringLiteral("2000 - D.S.Valdorel")}, {3000, QStringLiteral("3000 - D.S.Leste")},
        {4000, QStringLiteral("4000 - D.S.Nordeste")}, {5000, QStringLiteral("5000 - D.S.Noroeste")},
        {6000, QStringLiteral("6000 - D.S.Norte")},    {7000, QStringLiteral("7000 - D.S.Oeste")},
        {8000, QStringLiteral("8000 - D.S.Lirandel")}, {9000, QStringLiteral("9000 - D.S.Campo Duriel")}};
    bool ok = false;
    const int d = nridedis.trimmed().toInt(&ok);
    return ok ? textos.value(d) : QString();
}

} // namespace

TfrmBirrifacaoPesquisa3::TfrmBirrifacaoPesquisa3(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(db.isValid() ? db : shell::shellDb())
{
    setObjectName(QStringLiteral("frmBirrifacaoPesquisa3"));
    setWindowTitle(QStringLiteral("Pesquisa - Borrifação"));
    resize(1180, 760);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    actExportar = ToolBar1->addAction(QStringLiteral("&Exportar..."));
    actExportar->setObjectName(QStringLiteral("actExportar"));
    actExportar->setIconText(QStringLiteral("&Exportar..."));
    actExportar->setToolTip(QStringLiteral("Exportação de dados."));
    ToolBar1->addSeparator();
    QAction *primeiro = ToolBar1->addAction(QStringLiteral("Primeiro"));
    QAction *anterior = ToolBar1->addAction(QStringLiteral("Anterior"));
    QAction *proximo = ToolBar1->addAction(QStringLiteral("Próximo"));
    QAction *ultimo = ToolBar1->addAction(QStringLiteral("Último"));
    ToolBar1->addSeparator();
    BitBtn2 = botao(ToolBar1, QStringLiteral("BitBtn2"), QStringLiteral("BCMRI - Relatório Excel"));
    BitBtn4 = botao(ToolBar1, QStringLiteral("BitBtn4"), QStringLiteral("BCMRI - Relatório"));
    ToolBar1->addSeparator();
    ToolButton2 = botao(ToolBar1, QStringLiteral("ToolButton2"), QStringLiteral("&Sair"));
    ToolButton2->setToolTip(QStringLiteral("Sair do formulário de exportação de dados."));

    auto *filtros = new QGroupBox(this);
    auto *g = new QGridLayout(filtros);
    cmbDistrito = combo(filtros, QStringLiteral("cmbDistrito"),
                        {QStringLiteral("1000 - D. S. QUINELO"), QStringLiteral("2000 - D. S. VALDOREL"),
                         QStringLiteral("3000 - D. S. LESTE"), QStringLiteral("4000 - D. S. NORDESTE"),
                         QStringLiteral("5000 - D. S. NOROESTE"), QStringLiteral("6000 - D. S. NORTE"),
                         QStringLiteral("7000 - D. S. OESTE"), QStringLiteral("8000 - D. S. LIRANDEL"),
                         QStringLiteral("9000 - D. S. CAMPO DURIEL")});
    edtArea = edit(filtros, QStringLiteral("edtArea"));
    edtSetorCTM = edit(filtros, QStringLiteral("edtSetorCTM"));
    edtQuarteirao = edit(filtros, QStringLiteral("edtQuarteirao"));
    edtCodLogradouro = edit(filtros, QStringLiteral("edtCodLogradouro"), true);
    edtLogradouro = edit(filtros, QStringLiteral("edtLogradouro"), true);
    edtNumeroLograd = edit(filtros, QStringLiteral("edtNumeroLograd"), true);
    edtNomeProprietario = edit(filtros, QStringLiteral("edtNomeProprietario"), true);
    edtBoletim = edit(filtros, QStringLiteral("edtBoletim"));
    edtCodAmostra = edit(filtros, QStringLiteral("edtCodAmostra"), true);
    dblCategoriaBoletim = new QComboBox(filtros);
    dblCategoriaBoletim->setObjectName(QStringLiteral("dblCategoriaBoletim"));
    cbbSituacaoBoletim = combo(filtros, QStringLiteral("cbbSituacaoBoletim"),
                               {QStringLiteral("0 - Casa trabalhada"), QStringLiteral("1 - Não trabalhada")});
    cbbMotivo = combo(filtros, QStringLiteral("cbbMotivo"),
                      {QStringLiteral("0 - Casa Fechada"), QStringLiteral("1 - Casa Recusada")});
    cbbProtdutoUtilizada = combo(filtros, QStringLiteral("cbbProtdutoUtilizada"),
                                 {QStringLiteral("DELTAMETRINA - SC"), QStringLiteral("LAMBDACYALOTRINA - PM"),
                                  QStringLiteral("ALFACYPERMETRINA - SC"), QStringLiteral("CYPERMETRINA - PM"),
                                  QStringLiteral("CYFLUTRINA - PM"), QStringLiteral("BETACYFLUTRINA - SC")});
    cbbUnidadeBorrifada = combo(filtros, QStringLiteral("cbbUnidadeBorrifada"),
                                {QStringLiteral("0 - Intra"), QStringLiteral("1 - Peri"), QStringLiteral("2 - Intra e peri")});
    cbbColaborador = combo(filtros, QStringLiteral("cbbColaborador"),
                           {QStringLiteral("1º ACE I"), QStringLiteral("ACE II supervisor"),
                            QStringLiteral("Digitador distrito"), QString(), QString(), QString(), QString()});
    mkeCodUsuario = edit(filtros, QStringLiteral("mkeCodUsuario"));
    mkeCodUsuario->setMaximumWidth(70);
    edtNomeUsuario = edit(filtros, QStringLiteral("edtNomeUsuario"));
    BitBtn3 = new QPushButton(QStringLiteral("..."), filtros);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setMaximumWidth(30);
    dttDataInicio = new QDateEdit(QDate::currentDate(), filtros);
    dttDataInicio->setObjectName(QStringLiteral("dttDataInicio"));
    dttDataFim = new QDateEdit(QDate::currentDate(), filtros);
    dttDataFim->setObjectName(QStringLiteral("dttDataFim"));
    for (QDateEdit *d : {dttDataInicio, dttDataFim}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    BitBtn1 = new QPushButton(QStringLiteral("&Pesquisar"), filtros);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    const auto rotulo = [&](int r, int c, const QString &texto, QWidget *w, int span = 1) {
        g->addWidget(new QLabel(texto, filtros), r, c);
        g->addWidget(w, r, c + 1, 1, span);
    };
    rotulo(0, 0, QStringLiteral("Distrito:"), cmbDistrito);
    rotulo(0, 2, QStringLiteral("Área:"), edtArea);
    rotulo(0, 4, QStringLiteral("Setor CTM:"), edtSetorCTM);
    rotulo(0, 6, QStringLiteral("Quadra:"), edtQuarteirao);
    rotulo(1, 0, QStringLiteral("Nº Lograd.:"), edtCodLogradouro);
    rotulo(1, 2, QStringLiteral("Logradouro:"), edtLogradouro, 3);
    rotulo(1, 6, QStringLiteral("Número:"), edtNumeroLograd);
    rotulo(2, 0, QStringLiteral("Nome proprietário:"), edtNomeProprietario, 3);
    rotulo(2, 4, QStringLiteral("Boletim:"), edtBoletim);
    rotulo(2, 6, QStringLiteral("Cód. amostra:"), edtCodAmostra);
    rotulo(3, 0, QStringLiteral("Categoria:"), dblCategoriaBoletim);
    rotulo(3, 2, QStringLiteral("Situação do Boletim:"), cbbSituacaoBoletim);
    rotulo(3, 4, QStringLiteral("Motivo:"), cbbMotivo);
    rotulo(3, 6, QStringLiteral("Produto Utilizado:"), cbbProtdutoUtilizada);
    rotulo(4, 0, QStringLiteral("Unidade:"), cbbUnidadeBorrifada);
    rotulo(4, 2, QStringLiteral("Colaborador:"), cbbColaborador);
    auto *usuario = new QHBoxLayout;
    usuario->addWidget(new QLabel(QStringLiteral("Cód."), filtros));
    usuario->addWidget(mkeCodUsuario);
    usuario->addWidget(new QLabel(QStringLiteral("Nome:"), filtros));
    usuario->addWidget(edtNomeUsuario, 1);
    usuario->addWidget(BitBtn3);
    g->addLayout(usuario, 4, 4, 1, 4);
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(QStringLiteral("Período de realização da atividade:"), filtros));
    periodo->addWidget(new QLabel(QStringLiteral("De"), filtros));
    periodo->addWidget(dttDataInicio);
    periodo->addWidget(new QLabel(QStringLiteral("a"), filtros));
    periodo->addWidget(dttDataFim);
    periodo->addStretch();
    periodo->addWidget(BitBtn1);
    g->addLayout(periodo, 5, 0, 1, 8);

    qryPrincipal = new db::PagedModel(this);
    struct Coluna {
        const char *campo;
        const char *titulo;
    };
    static const Coluna colunas[] = {
        {"numbole", "Boletim"},           {"seqbole", "Sequência"},        {"nridedis", "Distrito"},
        {"numquat", "Quadra"},            {"nomprop", "Proprietário"},     {"codlogr", "Cód. Logradouro"},
        {"tiplogr", "Tipo lograd."},      {"deslogr", "Logradouro"},       {"numende", "Nº imovél"},
        {"numapto", "Complemento"},       {"quacarg", "Qt. Carga "},       {"proutil", "Produto utilizado"},
        {"uniborr", "Unidade"},           {"motirec", "Motivo da recusa"}, {"obsborr", "OBS"},
        {"SitBol", "Sitiação boletim"},   {"nrsetctm", "Setor CTM"},       {"areabrg", "Área"},
        {"datborr", "Data borrifação"},   {"agesani", "Cód. ACE"},         {"nomeAgesani", "Agente"},
        {"semepid", "Semana"},            {"catbole", "Categoria"},        {"numsupe", "Cód. Supervisor"},
        {"supervisor", "Supervisor"},     {"numdigi", "numdigi"},          {"digitador", "Digitador"},
        {"datdigi", "Data digit."},       {"num_idto_oper", "Nº da operação"}, {"DES_OPER", "Operação inseticida"}};
    QList<db::PagedModel::Column> cols;
    for (const Coluna &c : colunas)
        cols.append({QString::fromLatin1(c.campo).toLower(), QString::fromUtf8(c.titulo)});
    qryPrincipal->setColumns(cols);
    qryPrincipal->setPageHook(db::PagedModel::datesOf({"datborr", "datdigi"}));
    dbgPrincipal = new QTableView(this);
    dbgPrincipal->setObjectName(QStringLiteral("dbgPrincipal"));
    dbgPrincipal->setModel(qryPrincipal);
    dbgPrincipal->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPrincipal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPrincipal->verticalHeader()->setDefaultSectionSize(20);
    dbgPrincipal->horizontalHeader()->setSectionsClickable(true);
    connect(dbgPrincipal->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmBirrifacaoPesquisa3::ordenarPor);
    m_contagem = new db::BackgroundQuery(this);
    connect(m_contagem, &db::BackgroundQuery::finished, this, [this](const QVariant &r) {
        const QVariantMap linha = r.toMap();
        const int registros = linha.value(QStringLiteral("registros")).toInt();
        qryPrincipal->setCounted(registros, linha);
        StatusBar1->setPanelText(0, QStringLiteral("Registro(os) encontrados: ") + QString::number(registros));
        StatusBar1->setPanelText(1, QStringLiteral("Pesquisa realizada com sucesso!"));
        // The click's words are longer than the search's: the panels widen to show them whole.
        StatusBar1->fitPanel(0);
        StatusBar1->fitPanel(1);
    });
    connect(m_contagem, &db::BackgroundQuery::failed, this, [this](const db::DbError &e) {
        ui::showDbError(e, this, QStringLiteral("Erro ao ordenar registros."));
    });

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();
    StatusBar1 = new shell::PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    for (int w : {150, 120, 120, 280, 90})
        StatusBar1->addPanel(w, Qt::AlignLeft | Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar1);
    layout->addWidget(filtros);
    layout->addWidget(dbgPrincipal, 1);
    layout->addWidget(ProgressBar1);
    layout->addWidget(StatusBar1);

    const auto mover = [this](int para) {
        const int n = qryPrincipal->rowCount();
        if (n == 0)
            return;
        int r = dbgPrincipal->currentIndex().row();
        r = para == 0 ? 0 : para == 3 ? n - 1 : para == 1 ? qMax(0, r - 1) : qMin(n - 1, r + 1);
        dbgPrincipal->selectRow(r);
    };
    connect(primeiro, &QAction::triggered, this, [mover] { mover(0); });
    connect(anterior, &QAction::triggered, this, [mover] { mover(1); });
    connect(proximo, &QAction::triggered, this, [mover] { mover(2); });
    connect(ultimo, &QAction::triggered, this, [mover] { mover(3); });
    connect(actExportar, &QAction::triggered, this, &TfrmBirrifacaoPesquisa3::actExportarExecute);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmBirrifacaoPesquisa3::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmBirrifacaoPesquisa3::BitBtn3Click);
    connect(BitBtn4, &QToolButton::clicked, this, &TfrmBirrifacaoPesquisa3::BitBtn4Click);
    connect(BitBtn2, &QToolButton::clicked, this, &TfrmBirrifacaoPesquisa3::BitBtn2Click);
    connect(ToolButton2, &QToolButton::clicked, this, &QDialog::close);
    // A typed character in one collaborator field clears the other.
    connect(mkeCodUsuario, &QLineEdit::textEdited, edtNomeUsuario, &QLineEdit::clear);
    connect(edtNomeUsuario, &QLineEdit::textEdited, mkeCodUsuario, &QLineEdit::clear);
    edtQuarteirao->installEventFilter(this);
    mkeCodUsuario->installEventFilter(this);
    ui::EnterAsTab::install(this);
}

void TfrmBirrifacaoPesquisa3::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    carregaInicio();
}

void TfrmBirrifacaoPesquisa3::carregaInicio()
{
    if (m_iniciado)
        return;
    m_iniciado = true;
    try {
        shell::preencheLista(dblCategoriaBoletim, m_db,
                             QStringLiteral("SELECT id_Borrifacao_Categoria, nome FROM Borrifacao_Categoria"
                                            " ORDER BY nome"),
                             {}, QStringLiteral("id_Borrifacao_Categoria"), QStringLiteral("nome"),
                             shell::OpcoesLista().comPrimeiraEntrada(QString()));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    cmbDistrito->setEnabled(gNridedis.trimmed() == QLatin1String("0"));
    cmbDistrito->setEditText(textoDistritoDoUsuario(gNridedis));
    // The current operation only presets the period; errors leave it as it is.
    try {
        db::Query q(m_db, QStringLiteral("SELECT DAT_INIC_OPER, DAT_FIM_OPER FROM qe701050 WHERE NUM_IDTO_OPER = :o"));
        q.bind(QStringLiteral("o"), shell::ctx::numOper()).exec();
        if (q.next()) {
            dttDataInicio->setDate(db::toDateTime(q.value(0)).date());
            dttDataFim->setDate(db::toDateTime(q.value(1)).date());
        }
    } catch (const db::DbError &e) {
        db::logDbError(e);
    }
    // The search opens on its first filter, not on an export button.
    ui::focusFirstField(this);
}

FiltroBorrifacao TfrmBirrifacaoPesquisa3::filtro() const
{
    FiltroBorrifacao f;
    f.distrito = cmbDistrito->currentText();
    f.area = edtArea->text();
    f.setorCtm = edtSetorCTM->text();
    f.quadra = edtQuarteirao->text();
    f.codLogradouro = edtCodLogradouro->text();
    f.logradouro = edtLogradouro->text();
    f.numero = edtNumeroLograd->text();
    f.proprietario = edtNomeProprietario->text();
    f.boletim = edtBoletim->text();
    f.amostra = edtCodAmostra->text();
    f.categoria = dblCategoriaBoletim->currentData();
    f.categoriaTexto = dblCategoriaBoletim->currentText();
    f.situacao = cbbSituacaoBoletim->currentText();
    f.motivo = cbbMotivo->currentText();
    f.produto = cbbProtdutoUtilizada->currentText();
    f.unidade = cbbUnidadeBorrifada->currentText();
    f.colaborador = cbbColaborador->currentText();
    f.codUsuario = mkeCodUsuario->text();
    f.nomeUsuario = edtNomeUsuario->text();
    f.inicio = dttDataInicio->date();
    f.fim = dttDataFim->date();
    return f;
}

bool TfrmBirrifacaoPesquisa3::executaPesquisa(const FiltroBorrifacao &f)
{
    QVariantMap valores;
    QString erro;
    const QString where = f.where(ConsultaBorrifacao::aliases(), &valores, {}, &erro);
    if (!erro.isEmpty()) {
        // As a statement the database refuses: the grid empties, the status bar stays.
        qryPrincipal->clear();
        ui::dialogs().error(erro, {}, this);
        return false;
    }
    m_contagem->cancel();
    qryPrincipal->setQuery(m_db, ConsultaBorrifacao::select(m_db) + where, valores, ConsultaBorrifacao::chaves());
    qryPrincipal->setCountQuery(contagem(where));
    const ConsultaBorrifacao::FonteDoIndice casas = ConsultaBorrifacao::casasDosBoletins(m_db, f);
    qryPrincipal->setSeekQuery(casas.fonte, casas.colunas);
    qryPrincipal->setDefaultOrder(ConsultaBorrifacao::ordemPadrao());
    try {
        qryPrincipal->refresh();
        qryPrincipal->rowValues(0); // the first page, read here so that its errors show here
    } catch (const db::DbError &e) {
        qryPrincipal->clear();
        ui::showDbError(e, this);
        return false;
    }
    return true;
}

void TfrmBirrifacaoPesquisa3::BitBtn1Click()
{
    if (!mkeCodUsuario->text().trimmed().isEmpty() && cbbColaborador->currentText().trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Falta selecionar o colaborador."), {}, this);
        cbbColaborador->setFocus();
        return;
    }
    const FiltroBorrifacao f = filtro();
    if (!executaPesquisa(f))
        return;
    gSqlPesquisaBorrifacao = f;
    ResumoBorrifacao r;
    r.registros = qryPrincipal->rowCount();
    r.carga = qryPrincipal->countRow().value(QStringLiteral("totalcarga"));
    StatusBar1->setPanelText(0, QStringLiteral("Total registro: ") + QString::number(r.registros));
    try {
        // Days and weeks count every item of the other filters, whatever its sprayed unit.
        QVariantMap valores;
        const QString where = f.where(ConsultaBorrifacao::aliases(), &valores, {QStringLiteral("uniborr")});
        db::Query q(m_db, QStringLiteral("SELECT count(DISTINCT b.datborr) AS dias, count(DISTINCT b.semepid) AS semana")
                              + ConsultaBorrifacao::fonte() + where);
        q.bind(valores).exec();
        if (q.next()) {
            r.dias = q.value(0).toInt();
            r.semanas = q.value(1).toInt();
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    StatusBar1->setPanelText(1, QStringLiteral("Qt.Dias: ") + QString::number(r.dias));
    StatusBar1->setPanelText(2, QStringLiteral("Qt.Semana: ") + QString::number(r.semanas));
    StatusBar1->setPanelText(3, r.produtividade());
    StatusBar1->setPanelText(4, QStringLiteral("Carga: ") + report::formatValue(r.carga));
    StatusBar1->fitPanel(0);
    StatusBar1->fitPanel(1);
    m_resumo = r;
}

void TfrmBirrifacaoPesquisa3::actExportarExecute()
{
    const QModelIndex atual = dbgPrincipal->currentIndex();
    const int linha = atual.isValid() ? atual.row() : 0;
    if (db::trimmed(qryPrincipal->value(linha, QStringLiteral("numbole"))).isEmpty()) {
        ui::dialogs().show(ui::Kind::Warning, QStringLiteral("Não há registro para ser exportado."), {}, ui::Yes, ui::Yes,
                           this);
        return;
    }
    QFileDialog sdgPrincipal(this);
    sdgPrincipal.setObjectName(QStringLiteral("sdgPrincipal"));
    sdgPrincipal.setAcceptMode(QFileDialog::AcceptSave);
    sdgPrincipal.setFileMode(QFileDialog::AnyFile);
    sdgPrincipal.setOption(QFileDialog::DontUseNativeDialog, true);
    // The table of that name is replaced without asking, as the export always did.
    sdgPrincipal.setOption(QFileDialog::DontConfirmOverwrite, true);
    ui::openInExportFolder(sdgPrincipal);
    if (ui::execModal(sdgPrincipal) != QDialog::Accepted || sdgPrincipal.selectedFiles().isEmpty())
        return;
    const QString escolhido = QDir::toNativeSeparators(sdgPrincipal.selectedFiles().constFirst());
    const qsizetype corte = escolhido.lastIndexOf(QDir::separator()) + 1;
    const QString pasta = escolhido.left(corte);
    const QString nome = escolhido.mid(corte);

    // The grid does not follow the copy; it is attached again whatever happens.
    dbgPrincipal->setModel(nullptr);
    const int total = qryPrincipal->rowCount();
    ProgressBar1->setRange(0, total);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    const auto reata = [&] {
        ProgressBar1->hide();
        dbgPrincipal->setModel(qryPrincipal);
        if (linha < qryPrincipal->rowCount())
            dbgPrincipal->selectRow(linha);
    };
    try {
        // The screen's bar moves with the rows; the progress window beside
        // it lets the user stop the export.
        shell::ExportProgress andamento(this);
        const files::DbfProgress passo = andamento.progress();
        exportarPesquisaBorrifacao(
            m_db, qryPrincipal->orderedStatement(), qryPrincipal->values(), QDir::fromNativeSeparators(escolhido),
            [this, &passo](qint64 feitos, qint64 todos) {
                ProgressBar1->setValue(int(feitos));
                ProgressBar1->repaint();
                passo(feitos, todos);
            },
            total, andamento.cancelled());
    } catch (const files::ExportCancelled &) {
        reata(); // stopped by the user: no file, nothing to say
        return;
    } catch (const files::FileError &e) {
        reata();
        ui::dialogs().error(e.message(), {}, this);
        return;
    } catch (const db::DbError &e) {
        reata();
        ui::showDbError(e, this);
        return;
    }
    ui::dialogs().information(mensagemExportacaoConcluida(pasta, nome), {}, this);
    reata();
    // The dictionary stays beside the search, which answers meanwhile.
    frmDicioarioBorrifacao = new TfrmDicioarioBorrifacao(this);
    frmDicioarioBorrifacao->show();
}

void TfrmBirrifacaoPesquisa3::ordenarPor(int coluna)
{
    const QString campo = coluna >= 0 && coluna < qryPrincipal->columnCount()
        ? qryPrincipal->headerData(coluna, Qt::Horizontal).toString()
        : QString();
    if (campo == QStringLiteral("Nº da operação")) {
        ui::dialogs().error(QStringLiteral("Não é possível ordenar por este campo."), {}, this);
        return;
    }
    // Nothing searched yet in this run: there is no statement to sort.
    if (!gSqlPesquisaBorrifacao) {
        ui::dialogs().error(QStringLiteral("Erro ao ordenar registros."), {}, this);
        return;
    }
    // The last search's filters, the period as the pickers read now.
    FiltroBorrifacao f = *gSqlPesquisaBorrifacao;
    f.inicio = dttDataInicio->date();
    f.fim = dttDataFim->date();
    QVariantMap valores;
    const QString where = f.where(ConsultaBorrifacao::aliases(), &valores);
    // The pages and their seek index read the houses along the clicked
    // column's index and stop at a page's end: the district and the period,
    // conditions they check on the way, must not lead the engine to gather
    // a whole district's period and sort it for every page. The count keeps
    // their indexes.
    // A name looked up in a small table (a staff member's, the operation's)
    // reads that table in its order, and so the same.
    // Another column without an index of its own (a name looked up) is
    // sorted: there the conditions keep their indexes.
    const QString nome = qryPrincipal->fieldOf(coluna);
    const QString clicada = ConsultaBorrifacao::colunasDaFonte().value(nome.toLower());
    QVariantMap mesmos;
    const db::Dialect dialeto = db::Dialect::of(m_db);
    const bool doNome = ConsultaBorrifacao::ordenaPeloNome(nome);
    const QString wherePagina = clicada.isEmpty() && !doNome
        ? where
        : f.where(ConsultaBorrifacao::aliases(), &mesmos, {}, nullptr, &dialeto);
    // A bulletin's column: the bulletins in its order, each with its houses.
    const bool doBoletim = clicada.startsWith(QLatin1String("b."));
    m_contagem->cancel();
    qryPrincipal->setQuery(m_db, ConsultaBorrifacao::select(m_db, doBoletim) + (doNome ? where : wherePagina), valores,
                           ConsultaBorrifacao::chaves());
    // The seek index reads every house of the search. Along a bulletin's
    // column it walks the bulletins in order, each with its houses in key
    // order; along a house's column, the houses alone along its index.
    if (doBoletim)
        qryPrincipal->setSeekQuery(ConsultaBorrifacao::boletinsEmOrdem(m_db, f), ConsultaBorrifacao::colunasDaFonte());
    else {
        const ConsultaBorrifacao::FonteDoIndice casas = ConsultaBorrifacao::casasDosBoletins(m_db, f, nome);
        qryPrincipal->setSeekQuery(casas.fonte, casas.colunas);
    }
    // A name's order, or a bulletin's column, sorts the keys of the houses of
    // one value alone, the rest of each row of a page read once the page is
    // found.
    const auto linhas = [db = m_db](const QString &pagina) { return ConsultaBorrifacao::linhasDasChaves(db, pagina); };
    if (const auto walk = ConsultaBorrifacao::ordemPeloNome(m_db, nome, valores.contains(QStringLiteral("distrito")))) {
        // Each page read starts every part of the walk at its known row.
        const db::Filter condicoes = ConsultaBorrifacao::condicoes(f);
        qryPrincipal->setPageKeys(db::keysByName(dialeto, *walk, condicoes), linhas,
                                  [dialeto, w = *walk, condicoes](const db::PageReach &leitura) {
                                      return db::keysByName(dialeto, w, condicoes, &leitura);
                                  });
    } else {
        const QString chaves = doBoletim ? ConsultaBorrifacao::chavesDoBoletim(m_db, nome, f)
                                         : ConsultaBorrifacao::chavesDaCasa(m_db, nome, f);
        if (!chaves.isEmpty())
            qryPrincipal->setPageKeys(chaves, linhas);
    }
    try {
        qryPrincipal->sort(coluna, Qt::AscendingOrder);
        qryPrincipal->refreshFirstPage();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, QStringLiteral("Erro ao ordenar registros."));
        return;
    }
    const QString sql = contagem(where);
    m_contagem->start(m_db, [sql, valores](const QSqlDatabase &leitor) {
        db::Query q(leitor, sql);
        q.bind(valores).exec();
        const QList<QVariantMap> linhas = q.rows();
        return QVariant(linhas.value(0));
    });
}

void TfrmBirrifacaoPesquisa3::aguardaContagem()
{
    m_contagem->wait();
}

bool TfrmBirrifacaoPesquisa3::contando() const
{
    return m_contagem->isRunning();
}

void TfrmBirrifacaoPesquisa3::edtQuarteiraoExit()
{
    if (!edtQuarteirao->text().isEmpty())
        edtQuarteirao->setText(territory::FormataQuadra(edtQuarteirao->text()));
}

void TfrmBirrifacaoPesquisa3::mkeCodUsuarioExit()
{
    const QString codigo = mkeCodUsuario->text().trimmed();
    if (codigo.isEmpty())
        return;
    bool ok = false;
    const qlonglong cod = codigo.toLongLong(&ok);
    QStringList nomes;
    if (ok) {
        try {
            db::Query q(m_db, QStringLiteral("SELECT nmauxsan FROM qe701006 WHERE cdauxsan = :c AND nridedis = :d"));
            q.bind(QStringLiteral("c"), cod).bind(QStringLiteral("d"), shell::ctx::nridedis()).exec();
            while (q.next())
                nomes << db::trimmed(q.value(0));
        } catch (const db::DbError &e) {
            ui::showDbError(e, this);
            return;
        }
    }
    if (nomes.isEmpty() || nomes.first().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Código não localizado!"), {}, this);
        return;
    }
    if (nomes.size() == 1) {
        edtNomeUsuario->setText(nomes.first());
        return;
    }
    shell::TfrmPesquisaUsuario dlg(this, 2, m_db);
    // Held here, not freed on close: closing it must not delete it twice.
    dlg.setAttribute(Qt::WA_DeleteOnClose, false);
    dlg.edtCodigo->setText(mkeCodUsuario->text());
    dlg.PesquisarClick();
    ui::execModal(dlg);
}

void TfrmBirrifacaoPesquisa3::BitBtn3Click()
{
    shell::TfrmPesquisaUsuario dlg(this, 2, m_db);
    // Held here, not freed on close: closing it must not delete it twice.
    dlg.setAttribute(Qt::WA_DeleteOnClose, false);
    dlg.edtCodigo->setText(mkeCodUsuario->text());
    dlg.edtNome->setText(edtNomeUsuario->text());
    dlg.PesquisarClick();
    ui::execModal(dlg);
}

bool TfrmBirrifacaoPesquisa3::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == edtQuarteirao)
                edtQuarteiraoExit();
            else if (watched == mkeCodUsuario)
                mkeCodUsuarioExit();
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmBirrifacaoPesquisa3::linhasBcmri(QList<LinhaBcmri> *linhas)
{
    const FiltroBorrifacao f = filtro();
    const std::optional<int> distrito = distritoBcmri(f.distrito);
    if (!distrito)
        return ui::refuse(this, kBcmriSemDistrito, cmbDistrito);
    ParametrosBcmri p;
    p.variante = VarianteBcmri::Pesquisa;
    p.distrito = *distrito;
    p.inicio = f.inicio;
    p.fim = f.fim;
    p.filtro = &f;
    QList<LinhaBcmri> todas;
    try {
        todas = calcularBcmri(m_db, p);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return false;
    } catch (const std::runtime_error &e) {
        ui::dialogs().error(QString::fromStdString(e.what()), {}, this);
        return false;
    }
    TfrmSelAgenteBCMRI picker(todas, &FiltroAgentes, this);
    frmSelAgenteBCMRI = &picker;
    ui::execModal(picker);
    frmSelAgenteBCMRI = nullptr;
    *linhas = FiltroAgentes ? agentesEscolhidos(todas, *FiltroAgentes) : todas;
    return true;
}

void TfrmBirrifacaoPesquisa3::BitBtn4Click()
{
    QList<LinhaBcmri> linhas;
    if (!linhasBcmri(&linhas))
        return;
    std::unique_ptr<report::Report> rel;
    try {
        rel = relBonificacaoBcmri(linhas, resumoBcmri(linhas, filtro()), db::serverNow(m_db));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    rel->preview(this);
    // The report ends the search.
    close();
}

void TfrmBirrifacaoPesquisa3::BitBtn2Click()
{
    QList<LinhaBcmri> linhas;
    if (!linhasBcmri(&linhas))
        return;
    QDateTime agora;
    try {
        agora = db::serverNow(m_db);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    const FiltroBorrifacao f = filtro();
    gerarPlanilhaZoonoses([&](files::Workbook &wb) { planilhaPesquisaBcmri(wb, linhas, f, agora); }, this);
}

void abrirBirrifacaoPesquisa3(QWidget *parent)
{
    auto *form = new TfrmBirrifacaoPesquisa3(parent);
    frmBirrifacaoPesquisa3 = form;
    ui::execModal(*form);
    frmBirrifacaoPesquisa3 = nullptr;
    delete form;
}

} // namespace murva::spraying
