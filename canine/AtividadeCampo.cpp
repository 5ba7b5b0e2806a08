/*
 * Reads, checks and saves a district's bulletins with their samples, exams and collars, for the
 * one survey, district and user the object holds. The reading methods hand out rows keyed by
 * lower-case column names, and the saving methods take maps keyed the same way, write them in one
 * transaction and give back what the save added. Whatever books or returns a collar runs through
 * comColeiras, so the sample and the team's balance change together. The two deletions then write
 * a line to tablog outside their transaction, whether it went through or not.
 */
#include "canine/AtividadeCampo.h"

#include "canine/AmostrasBoletim.h"
#include "canine/ColeiraUso.h"
#include "platform/db/Refusals.h"
#include "platform/db/Dialect.h"
#include "platform/db/Insert.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Failure.h"
#include "platform/db/Save.h"
#include "shell/Context.h"
#include "shell/FixedCodes.h"
#include "shell/SemanaEpidemiologica.h"

#include <QDateTime>
#include <limits>

namespace murva::canine {

namespace {
// Each name serves as column, as bind name and as key of the row map. The text is split at the
// commas alone, so a space after a comma would become part of a name.
const QString kBoletimColunas = QStringLiteral(
    "numboletim,numdistrito,numinca,dtdigboletim,nrideaab,dtcoleta,dtentrega,cdauxsandig,cdauxsan1,cdauxsan2,"
    "cdauxsan3,nridesep,catboletim,numsuperv,tipomat,sitboletim,numproto,codlab,emirelat,raiocensitario,id_catboletim");
// gravarAmostra sets and leaves out some of these by name, so a name changed here has to change
// there too, letter for letter.
const QString kExameColunas = QStringLiteral(
    "id_exame,codamostra,numboletim,numdistrito,numinca,id_tipo_resultado,dtresultamostra,id_lote_exame,"
    "id_tipo_metodo_exame,id_tipo_amostra,inserido_por,inseriodo_em,modificado_por,modificado_em,"
    "id_informacaoposresultado");

// Makes one kind of "no value" out of an invalid, a null and a blank one, so that an emptied field
// is compared and written as null. A zero stays a zero, and text with content keeps its outer
// spaces.
QVariant nulo(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
        return {};
    return v;
}

// The columns but the named ones, in their order: the keys and stamps an
// update leaves alone.
QStringList exceto(QStringList cols, const QStringList &fora)
{
    // The comparison minds upper and lower case, so the names must be given as the column lists
    // spell them. A name that is not in the list is passed over without notice.
    for (const QString &c : fora)
        cols.removeAll(c);
    return cols;
}

// Takes from the row just the listed columns. A key the table does not have does no harm, while a
// listed column missing from the row is inserted as null.
void inserir(const QSqlDatabase &db, const QString &tabela, const QStringList &cols, const QVariantMap &row)
{
    QVariantMap valores;
    for (const QString &c : cols)
        valores.insert(c, nulo(row.value(c)));
    db::execute(db, db::insertStatement(tabela, cols), valores);
}

} // namespace

// The order matters as well as the names: gravarAmostra selects these columns in this order and
// reads the stored values back by position.
QStringList colunasAmostra()
{
    return QStringLiteral("codamostra,numboletim,numdistrito,numinca,cdauxdig,dtdigsequencia,num_setr,numquart,"
                          "nompropri,codlograd,seqlograd,tipolograd,desclograd,numendprop,aptocomprop,nomecao,"
                          "caosexo,tamanhocoleira,cczdistrito,cczcategoria")
        .split(QLatin1Char(','));
}

// The same column can arrive as "tamanhoColeira" from one engine and "tamanhocoleira" from the
// other, as PostgreSQL folds unquoted names to lower case. With lower-case keys the callers look
// up one spelling on both.
QVariantMap linhaMinuscula(const QVariantMap &row)
{
    QVariantMap out;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        out.insert(it.key().toLower(), it.value());
    return out;
}

AtividadeCampo::AtividadeCampo(const QSqlDatabase &db, int distrito, int numinca, int usuario)
    : m_db(db), m_distrito(distrito), m_numinca(numinca), m_usuario(usuario)
{
}

AtividadeCampo AtividadeCampo::doContexto(const QSqlDatabase &db)
{
    // The context is read at this moment; an object made earlier keeps the district, survey and
    // user it was given.
    return AtividadeCampo(db, shell::ctx::nridedis(), shell::ctx::numinca(), shell::ctx::cdauxsan());
}

// ------------------------------------------------------------ lists, checks

QString AtividadeCampo::tipoInquerito() const
{
    return db::trimmed(db::scalar(m_db, QStringLiteral("SELECT tipoinca FROM qe701040 WHERE numinca = :i"),
                                  {{QStringLiteral("i"), m_numinca}}));
}

QStringList AtividadeCampo::categorias(const QString &tipoinca) const
{
    // The survey's type is asked before the user's place, so in a CL survey a central user too
    // gets the single category TC.
    if (tipoinca.trimmed() == QLatin1String("CL"))
        return shell::categoryCaptions({QStringLiteral("TC")});
    if (central())
        // The central list names CC after the collaring itself.
        return {shell::categoryCaption(QStringLiteral("AD")), shell::categoryCaption(QStringLiteral("CA")),
                QStringLiteral("CC - Censitário + Encoleiramento"), shell::categoryCaption(QStringLiteral("OC")),
                shell::categoryCaption(QStringLiteral("RC"))};
    return shell::categoryCaptions({QStringLiteral("AM"), QStringLiteral("CE"), QStringLiteral("CP"), QStringLiteral("CC"),
                                    QStringLiteral("CA"), QStringLiteral("DE"), QStringLiteral("IN"), QStringLiteral("MO"),
                                    QStringLiteral("RH")});
}

// Looks at the first two letters, so the bare code "CE" and a whole caption such as "CC -
// Censitário + Encoleiramento" both work. The five categories are the ones codigoValido has a
// table for, and the two lists must stay in step.
bool AtividadeCampo::temCodigo(const QString &categoria)
{
    static const QStringList com = {QStringLiteral("CE"), QStringLiteral("RH"), QStringLiteral("AM"),
                                    QStringLiteral("CC"), QStringLiteral("TC")};
    return com.contains(categoria.left(2));
}

bool AtividadeCampo::codigoValido(const QString &categoria, const QVariant &codigo) const
{
    // The table and the column that hold each category's codes. They go into the statement as
    // text, since names cannot be bound, and so they come from this fixed list; the code itself is
    // bound.
    static const QHash<QString, QPair<QString, QString>> registro = {
        {QStringLiteral("AM"), {QStringLiteral("Amostral"), QStringLiteral("CodAmostral")}},
        {QStringLiteral("CE"), {QStringLiteral("Censitario"), QStringLiteral("CodCen")}},
        {QStringLiteral("RH"), {QStringLiteral("Raio"), QStringLiteral("CodRaio")}},
        {QStringLiteral("CC"), {QStringLiteral("censitario_coleira"), QStringLiteral("id_censitario_coleira")}},
        {QStringLiteral("TC"), {QStringLiteral("Troca_coleira"), QStringLiteral("id_Troca_coleira")}},
    };
    const auto it = registro.constFind(categoria.left(2));
    bool ok = false;
    const qlonglong n = codigo.toString().trimmed().toLongLong(&ok);
    // An unknown category or a code that is not a whole number is answered without asking the
    // database: " 12 " is looked up as 12, while "12a" and an empty code give false.
    if (it == registro.cend() || !ok)
        return false;
    // A fault of the database is no answer about the code: it reaches the
    // caller, which shows it.
    return db::scalar(m_db,
                      QStringLiteral("SELECT count(*) FROM ") + it->first
                          + QStringLiteral(" WHERE numDistrito = :d AND numInca = :i AND ") + it->second
                          + QStringLiteral(" = :c"),
                      {{QStringLiteral("d"), m_distrito}, {QStringLiteral("i"), m_numinca}, {QStringLiteral("c"), n}})
               .toInt()
        > 0;
}

bool AtividadeCampo::boletimExiste(const QVariant &numboletim) const
{
    bool ok = false;
    const int n = numboletim.toString().trimmed().toInt(&ok);
    if (!ok)
        return false;
    // The lookup covers this district and survey alone, so the same number used in another
    // district does not count as taken.
    return boletim(n).has_value();
}

bool AtividadeCampo::areaDoDistrito(const QVariant &nrideaab) const
{
    return db::scalar(m_db, QStringLiteral("SELECT count(*) FROM qe701030 WHERE nrideaab = :a AND nridedis = :d"),
                      {{QStringLiteral("a"), nrideaab}, {QStringLiteral("d"), m_distrito}})
               .toInt()
           > 0;
}

QString AtividadeCampo::semana(const QDate &dia) const
{
    if (!dia.isValid())
        return {};
    // A day that belongs to no week gives the same empty text as an invalid day.
    const auto s = shell::SemanaDaData(m_db, dia);
    return s ? s->descricao : QString();
}

bool AtividadeCampo::dentroDoInquerito(const QDate &dia) const
{
    // The day is compared as its midnight, so the survey's first day counts when dtinicioinca is
    // stored at midnight. A survey with either date null matches no day, because BETWEEN is then
    // not true.
    return db::scalar(m_db,
                      QStringLiteral("SELECT count(*) FROM qe701040 WHERE numinca = :i AND :d BETWEEN dtinicioinca AND dtfiminca"),
                      {{QStringLiteral("i"), m_numinca}, {QStringLiteral("d"), QDateTime(dia, QTime(0, 0))}})
               .toInt()
        > 0;
}

QString AtividadeCampo::regraEntrega(const QDate &coleta, const QDate &entrega)
{
    // An empty date counts as the earliest day.
    const qint64 c = coleta.isValid() ? coleta.toJulianDay() : std::numeric_limits<qint64>::min() / 2;
    // Half of the smallest number stands for "no date", so that the subtraction below cannot
    // overflow when one date is missing. Two missing dates differ by 0 and pass; a missing
    // collection date alone ends in Prazo15, a missing delivery date alone in ColetaMaior.
    const qint64 e = entrega.isValid() ? entrega.toJulianDay() : std::numeric_limits<qint64>::min() / 2;
    if (e < c)
        return campo::ColetaMaior;
    // Fifteen days are still accepted: collected on 1 March, a bulletin may be delivered up to 16
    // March, and 17 March gives Prazo15.
    if (e - c > 15)
        return campo::Prazo15;
    return {};
}

// Returns the reason why a bulletin may not be changed, or an empty text when nothing stands
// against it.
QString AtividadeCampo::liberacao(int numboletim, int numdistrito, const QDateTime &agora) const
{
    // The outer join keeps a bulletin that has no release, so that its protocol number can still
    // be read. Several releases give several rows, of which the first alone decides.
    db::Query q(m_db, QStringLiteral("SELECT b.dtLimite, a.numproto FROM qe701041 a "
                                     "LEFT JOIN LiberaAlteracaoBoletim b ON (a.numinca = b.numinca AND a.numboletim = b.numboletim "
                                     "AND a.numdistrito = b.numdistrito) "
                                     "WHERE a.numinca = :i AND a.numboletim = :b AND a.numdistrito = :d "
                                     "ORDER BY b.dtLimite DESC"));
    q.bind(QStringLiteral("i"), m_numinca).bind(QStringLiteral("b"), numboletim).bind(QStringLiteral("d"), numdistrito).exec();
    // Without a protocol number there is nothing to release, so the change is open. The same goes
    // for a bulletin that is not stored yet.
    if (!q.next() || q.value(1).isNull())
        return {};
    const QDateTime limite = q.value(0).toDateTime();
    // From here on the bulletin has a protocol number, and without a usable limit the change is
    // refused.
    if (q.value(0).isNull() || !limite.isValid())
        return campo::NaoAutorizado;
    // The limit itself still counts: with a limit of 10:00:00 a change at 10:00:00 passes, and one
    // at 10:00:01 is refused with this text.
    if (limite < agora)
        return QStringLiteral("Boletim fora da data/hora de liberação. Data Limite: ")
            + limite.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral("\rEntre em contato com laboratório.");
    return {};
}

QString AtividadeCampo::checarSupervisor(int codigo) const
{
    db::Query q(m_db, QStringLiteral("SELECT nmauxsan, controle FROM qe701006 WHERE nridedis = :d AND cdauxsan = :c"));
    q.bind(QStringLiteral("d"), m_distrito).bind(QStringLiteral("c"), codigo).exec();
    const bool achou = q.next();
    const QString nome = achou ? db::trimmed(q.value(0)) : QString();
    // Asked before the test for an empty name, so that an inactive record without a name is
    // reported as inactive and not as missing.
    if (achou && db::trimmed(q.value(1)) == QLatin1String("E"))
        return QStringLiteral("O \"Encarreg./ACE II:\"(") + nome + QStringLiteral(") está cadastrado como inativo.")
            + QStringLiteral("\r") + QStringLiteral("A operação não pode ser concluída.");
    // The name is empty when no record was found and also when the record has a blank one; both
    // get the same answer.
    if (nome.isEmpty())
        return QStringLiteral("O registro do \"Encarreg./ACE II:\" não foi encontrado. \rA operação não pode ser concluída.");
    return {};
}

bool AtividadeCampo::digitaResultado() const
{
    return db::scalar(m_db,
                      QStringLiteral("SELECT count(*) FROM digita_result_distrito WHERE numDistrito = :d "
                                     "AND id_digita_result_distrito IS NOT NULL"),
                      {{QStringLiteral("d"), m_distrito}})
               .toInt()
        > 0;
}

int AtividadeCampo::disponibilidade(const QDate &coleta) const
{
    // A fault of the database reaches the caller: it is no count of collars.
    {
        const QVariantMap b{{QStringLiteral("d"), m_distrito}, {QStringLiteral("dia"), QDateTime(coleta, QTime(0, 0))}};
        // The inner coalesce keeps a row with one unknown size in the sum, so 10, null and 5 count
        // as 15; the outer one turns "no rows" into 0.
        const int plano = db::scalar(m_db,
                                     QStringLiteral("SELECT coalesce(sum(coalesce(Qt_Coleira_Grande_Pronta,0) + "
                                                    "coalesce(Qt_Coleira_Media_Pronta,0) + coalesce(Qt_Coleira_Pequena_Pronta,0)),0) "
                                                    "FROM Coleira_Planejamento_Equipe WHERE nridedis = :d AND Data_Leberacao >= :dia "
                                                    "AND Status_Registro = 'ATIVO'"),
                                     b)
                              .toInt();
        const int usadas = db::scalar(m_db,
                                      QStringLiteral("SELECT count(*) FROM qe701042 seg JOIN qe701041 bol ON (seg.numinca = bol.numinca "
                                                     "AND seg.numdistrito = bol.numdistrito AND seg.numboletim = bol.numboletim) "
                                                     "WHERE seg.numdistrito = :d AND seg.tamanhoColeira IS NOT NULL AND bol.dtcoleta >= :dia"),
                                      b)
                               .toInt();
        // The result is not cut off at zero: 15 planned and 17 used give -2.
        return plano - usadas;
    }
}

// ------------------------------------------------------------------ reading

std::optional<QVariantMap> AtividadeCampo::boletim(int numboletim) const
{
    db::Query q(m_db, QStringLiteral("SELECT * FROM qe701041 WHERE numboletim = :b AND numinca = :i AND numdistrito = :d"));
    q.bind(QStringLiteral("b"), numboletim).bind(QStringLiteral("i"), m_numinca).bind(QStringLiteral("d"), m_distrito).exec();
    const auto rows = q.rows();
    if (rows.isEmpty())
        return std::nullopt;
    return linhaMinuscula(rows.first());
}

QList<QVariantMap> AtividadeCampo::amostras(int numboletim) const
{
    db::Query q(m_db, QStringLiteral("SELECT * FROM qe701042 WHERE numinca = :i AND numdistrito = :d AND numboletim = :b "
                                     "ORDER BY codamostra"));
    q.bind(QStringLiteral("i"), m_numinca).bind(QStringLiteral("d"), m_distrito).bind(QStringLiteral("b"), numboletim).exec();
    QList<QVariantMap> out;
    for (const QVariantMap &r : q.rows())
        out << linhaMinuscula(r);
    return out;
}

std::optional<QVariantMap> AtividadeCampo::exame(int numboletim, const QString &codamostra) const
{
    // A sample with several exams yields the one with the lowest Id_exame, the same one at each
    // call.
    db::Query q(m_db, QStringLiteral("SELECT * FROM exame WHERE Numinca = :i AND Numboletim = :b AND Codamostra = :c "
                                     "AND Numdistrito = :d ORDER BY Id_exame"));
    q.bind(QStringLiteral("i"), m_numinca).bind(QStringLiteral("b"), numboletim).bind(QStringLiteral("c"), codamostra)
        .bind(QStringLiteral("d"), m_distrito).exec();
    const auto rows = q.rows();
    if (rows.isEmpty())
        return std::nullopt;
    return linhaMinuscula(rows.first());
}

QString AtividadeCampo::ultimaAmostra(int numboletim) const
{
    // The largest code as text. Codes made by proximoCodigo for one bulletin differ in their
    // second character alone, so the largest is the one with the latest letter.
    return db::trimmed(db::scalar(m_db,
                                  QStringLiteral("SELECT max(codamostra) FROM qe701042 WHERE numinca = :i AND numdistrito = :d "
                                                 "AND numboletim = :b"),
                                  {{QStringLiteral("i"), m_numinca}, {QStringLiteral("d"), m_distrito}, {QStringLiteral("b"), numboletim}}));
}

QString AtividadeCampo::proximoCodigo(int numboletim) const
{
    // The letters run from 'A' to 'O', which allows fifteen samples in a bulletin. After 'O' the
    // method returns an empty text, which the caller has to take as "full".
    const auto letra = letraSeguinte(ultimaAmostra(numboletim), QLatin1Char('O'));
    if (!letra)
        return {};
    // The district's first digit, the letter and the bulletin's number: district 7000, letter C
    // and bulletin 15 give "7C15". letraSeguinte relies on the letter standing second.
    return QString::number(m_distrito).left(1) + *letra + QString::number(numboletim);
}

// ------------------------------------------------------------------ writing

namespace {
// A save that books collars: one transaction whose balances are read under
// their row locks (db::Reads::LockedCommitted), run again whole when it met
// another desktop.
template <typename F> auto comColeiras(const QSqlDatabase &db, const char *nome, F &&f)
{
    // Because the function may run more than once, it has to start from fresh values each time:
    // counters are declared inside it, and maps are copied from the caller's at its start.
    return db::save(db, nome, std::forward<F>(f), db::Reads::LockedCommitted);
}
} // namespace

void AtividadeCampo::gravarBoletim(QVariantMap &b, bool novo)
{
    const QStringList cols = kBoletimColunas.split(QLatin1Char(','));
    db::refuseImpossibleDates(m_db, QStringLiteral("qe701041"), b);
    // Set on new and changed bulletins alike: a save puts the situation back to 0, whatever the
    // map held.
    b.insert(QStringLiteral("sitboletim"), 0);
    // The screen's caption is cut to its code, "CC - Censitário + Encoleiramento" to "CC". A bare
    // code passes unchanged.
    b.insert(QStringLiteral("catboletim"), b.value(QStringLiteral("catboletim")).toString().trimmed().left(2));
    // Runs again whole when it met another desktop; what the save adds
    // reaches `b` once it is committed.
    b = db::save(m_db, "AtividadeCampo::gravarBoletim", [&] {
        // Works on a copy, so that a second run starts again from the values the caller handed in.
        QVariantMap s = b;
        if (novo) {
            // The entry time comes from the database server, so the clocks of the desktops play no
            // part in it.
            s.insert(QStringLiteral("dtdigboletim"), db::serverNow(m_db));
            s.insert(QStringLiteral("numinca"), m_numinca);
            s.insert(QStringLiteral("numdistrito"), m_distrito);
            s.insert(QStringLiteral("cdauxsandig"), m_usuario);
            inserir(m_db, QStringLiteral("qe701041"), cols, s);
        } else {
            QStringList sets;
            // An update writes all the columns but the three keys, including who entered the
            // bulletin and when. The map must therefore hold the whole stored row, as boletim()
            // returns it: a column missing from it is overwritten with null.
            for (const QString &c :
                 exceto(cols, {QStringLiteral("numboletim"), QStringLiteral("numdistrito"), QStringLiteral("numinca")}))
                sets << c + QStringLiteral(" = :") + c;
            db::Query q(m_db, QStringLiteral("UPDATE qe701041 SET ") + sets.join(QLatin1Char(','))
                                  + QStringLiteral(" WHERE numboletim = :numboletim AND numdistrito = :numdistrito AND numinca = :numinca"));
            // The keys are bound here too, because the WHERE clause names them.
            for (const QString &c : cols)
                q.bind(c, nulo(s.value(c)));
            q.exec();
        }
        return s;
    });
}

void AtividadeCampo::retirarProtocolo(int numboletim)
{
    db::save(m_db, "AtividadeCampo::retirarProtocolo", [&] {
        // Without its number the bulletin is no longer held back by liberacao, which asks for a
        // release just when numproto is set.
        db::execute(m_db,
                    QStringLiteral("UPDATE qe701041 SET numproto = NULL WHERE numdistrito = :d AND numboletim = :b AND numinca = :i"),
                    {{QStringLiteral("d"), m_distrito}, {QStringLiteral("b"), numboletim}, {QStringLiteral("i"), m_numinca}});
    });
}

namespace {
// The samples of a bulletin that booked a collar, with the team of their
// stored bulletin, whose balance takes the collar back.
QString amostrasComColeira()
{
    // The comparison with 'NENHUM' also drops samples whose size is null. The outer join keeps a
    // sample whose bulletin is missing, with a null team that the callers test for. The text must
    // end inside the WHERE clause, as excluirAmostra adds a condition to it.
    return QStringLiteral("SELECT amo.tamanhoColeira, bol.numsuperv FROM qe701042 amo "
                          "LEFT JOIN qe701041 bol ON (amo.numinca = bol.numinca AND amo.numdistrito = bol.numdistrito "
                          "AND amo.numboletim = bol.numboletim) "
                          "WHERE amo.numinca = :i AND amo.numdistrito = :d AND amo.numboletim = :b "
                          "AND amo.tamanhoColeira <> 'NENHUM'");
}
} // namespace

void AtividadeCampo::excluirBoletim(const QVariantMap &b)
{
    const int n = b.value(QStringLiteral("numboletim")).toInt();
    const int d = b.value(QStringLiteral("numdistrito")).toInt();
    const int i = b.value(QStringLiteral("numinca")).toInt();
    const QVariantMap chave{{QStringLiteral("i"), i}, {QStringLiteral("d"), d}, {QStringLiteral("b"), n}};
    // The log lines are written outside the transaction. Written inside, the line about a failed
    // deletion would be undone together with the deletion.
    try {
        comColeiras(m_db, "AtividadeCampo::excluirBoletim", [&] {
            // The collars of the samples go back to the team of the stored bulletin.
            db::Query q(m_db, amostrasComColeira());
            q.bind(chave).exec();
            // Declared inside the function, so that a second run counts from zero and gives no
            // collar back twice.
            ContagemColeiras c;
            QVariant supervisor;
            while (q.next()) {
                const QString tam = db::trimmed(q.value(0));
                supervisor = q.value(1);
                if (tam == QLatin1String("P"))
                    ++c.p;
                else if (tam == QLatin1String("M"))
                    ++c.m;
                else if (tam == QLatin1String("G"))
                    ++c.g;
            }
            // The sizes were counted above while the samples still existed. A bulletin without a
            // team has no balance to give the collars to, and is deleted all the same.
            if (!c.vazia() && !supervisor.isNull())
                usoColeiras(m_db, m_distrito, m_usuario)->devolveBoletim(supervisor.toInt(), n, c);
            excluirAmostrasComExames(m_db, m_numinca, m_distrito, n);
            db::execute(m_db, QStringLiteral("DELETE FROM qe701041 WHERE numinca = :i AND numdistrito = :d AND numboletim = :b"),
                        chave);
        });
    } catch (...) {
        log(n, {}, campo::LogBoletimErro);
        // Passes on the original exception, so the caller learns of the failure after it has been
        // logged.
        throw;
    }
    log(n, {}, campo::LogBoletimOk);
}

// Saves a sample, the collar it uses and, when one is given, its exam. `nova` chooses between
// insert and update for the sample; for the exam, it is the presence of id_exame that decides.
void AtividadeCampo::gravarAmostra(const QVariantMap &b, QVariantMap &a, bool nova, QVariantMap *exame)
{
    const int n = b.value(QStringLiteral("numboletim")).toInt();
    const QVariant supervisor = b.value(QStringLiteral("numsuperv"));
    const QString tamanho = a.value(QStringLiteral("tamanhocoleira")).toString().trimmed();
    const QString codigo = a.value(QStringLiteral("codamostra")).toString().trimmed();
    db::refuseImpossibleDates(m_db, QStringLiteral("qe701042"), a);
    if (exame)
        db::refuseImpossibleDates(m_db, QStringLiteral("exame"), *exame);
    // The sample and its exam reach the caller once committed.
    QVariantMap exameSalvo;
    // The three sizes that move a balance. An empty size and 'NENHUM' book nothing.
    auto comColeira = [](const QString &t) {
        return t == QLatin1String("P") || t == QLatin1String("M") || t == QLatin1String("G");
    };
    // A collar is booked to, or given back to, the bulletin's team: without
    // one, a new or changed sample that moves a collar cannot be saved.
    auto equipe = [&supervisor] {
        if (supervisor.isNull() || supervisor.toString().trimmed().isEmpty())
            throw ColeiraRecusada(campo::GravarErro);
        return supervisor.toInt();
    };
    a = comColeiras(m_db, "AtividadeCampo::gravarAmostra", [&] {
        QVariantMap salvo = a;
        // One time for all the stamps of this save, so that the sample and its exam carry the same
        // moment.
        const QDateTime agora = db::serverNow(m_db);
        auto coleiras = usoColeiras(m_db, m_distrito, m_usuario);
        if (nova) {
            // The keys come from the bulletin and from this object and replace whatever the
            // caller's map held for them.
            salvo.insert(QStringLiteral("numboletim"), n);
            salvo.insert(QStringLiteral("numinca"), m_numinca);
            salvo.insert(QStringLiteral("numdistrito"), m_distrito);
            salvo.insert(QStringLiteral("cdauxdig"), m_usuario);
            salvo.insert(QStringLiteral("dtdigsequencia"), agora);
            // The sample first: a code another user took meanwhile fails on the
            // key before any collar is booked.
            inserir(m_db, QStringLiteral("qe701042"), colunasAmostra(), salvo);
            if (comColeira(tamanho))
                coleiras->uso(equipe(), n, QString::number(m_numinca), tamanho);
        } else {
            // What a change may touch: the keys stay, and so do the user and time of the first
            // entry.
            const QStringList cols =
                exceto(colunasAmostra(),
                       {QStringLiteral("codamostra"), QStringLiteral("numboletim"), QStringLiteral("numdistrito"),
                        QStringLiteral("numinca"), QStringLiteral("cdauxdig"), QStringLiteral("dtdigsequencia")});
            // The stored sample, locked: two desktops changing the sample
            // book its collar once.
            db::Query guardada(m_db, QStringLiteral("SELECT ") + cols.join(QStringLiteral(", "))
                                         + QStringLiteral(" FROM qe701042 WHERE numinca = :i AND numdistrito = :d"
                                                          " AND numboletim = :b AND codamostra = :c")
                                         + db::forUpdate(m_db));
            guardada.bind({{QStringLiteral("i"), m_numinca}, {QStringLiteral("d"), m_distrito}, {QStringLiteral("b"), n},
                           {QStringLiteral("c"), codigo}})
                .exec();
            const bool existe = guardada.next();
            QString antigo;
            // Only the columns whose value changes are written: each column
            // written rewrites every index that holds it, changed or not.
            QStringList mudam;
            for (int i = 0; i < cols.size(); ++i) {
                const QString &c = cols.at(i);
                const QVariant antes = existe ? guardada.value(i) : QVariant();
                // The old size is picked up in passing, trimmed as `tamanho` is, so that padding
                // in the column does not look like a change of collar.
                if (c.compare(QLatin1String("tamanhoColeira"), Qt::CaseInsensitive) == 0)
                    antigo = db::trimmed(antes);
                const QVariant depois = nulo(salvo.value(c));
                // Two nulls are equal, and otherwise both type and value must agree. A stored 5
                // against a typed "5" therefore counts as changed, and so does a stored blank text
                // against an emptied field, which becomes null.
                const bool igual = antes.isNull() ? depois.isNull()
                                                  : !depois.isNull() && antes.typeId() == depois.typeId() && antes == depois;
                if (!existe || !igual)
                    mudam << c;
            }
            // From 'P' to 'M' or from 'NENHUM' to 'P' the balance moves; from 'NENHUM' to empty it
            // does not, although the column itself is rewritten. An unchanged size books nothing,
            // so saving the same sample again leaves the balance alone.
            if (antigo != tamanho && (comColeira(antigo) || comColeira(tamanho)))
                coleiras->altera(equipe(), n, antigo, tamanho);
            // With no changed column the SET list would be empty and the statement invalid.
            if (!mudam.isEmpty()) {
                QStringList sets;
                for (const QString &c : mudam)
                    sets << c + QStringLiteral(" = :") + c;
                db::Query q(m_db, QStringLiteral("UPDATE qe701042 SET ") + sets.join(QLatin1Char(','))
                                      + QStringLiteral(" WHERE codamostra = :codamostra AND numboletim = :numboletim "
                                                       "AND numdistrito = :numdistrito AND numinca = :numinca"));
                for (const QString &c : mudam)
                    q.bind(c, nulo(salvo.value(c)));
                q.bind(QStringLiteral("codamostra"), codigo).bind(QStringLiteral("numboletim"), n)
                    .bind(QStringLiteral("numdistrito"), m_distrito).bind(QStringLiteral("numinca"), m_numinca);
                q.exec();
            }
        }
        if (exame) {
            QVariantMap e = *exame;
            // The exam takes its keys from the sample being saved, so it cannot end up under
            // another one.
            e.insert(QStringLiteral("codamostra"), codigo);
            e.insert(QStringLiteral("numboletim"), n);
            e.insert(QStringLiteral("numdistrito"), m_distrito);
            e.insert(QStringLiteral("numinca"), m_numinca);
            // An exam typed with a new sample was never changed: its change
            // stamp waits for the first change of the sample.
            if (!nova) {
                e.insert(QStringLiteral("modificado_por"), m_usuario);
                e.insert(QStringLiteral("modificado_em"), agora);
            }
            const QStringList cols = kExameColunas.split(QLatin1Char(','));
            // An exam without a key is inserted, even when its sample was stored long before; one
            // with a key is updated, even if `nova` is set.
            if (e.value(QStringLiteral("id_exame")).isNull() || !e.value(QStringLiteral("id_exame")).isValid()) {
                e.insert(QStringLiteral("inserido_por"), m_usuario);
                e.insert(QStringLiteral("inseriodo_em"), agora);
                const qint64 id = db::insertWithNextKey(m_db, QStringLiteral("exame"), QStringLiteral("Id_exame"), {}, {},
                                                        [&](qint64 k) {
                                                            // The key must be in the row before the insert,
                                                            // since inserir takes the values from the map.
                                                            e.insert(QStringLiteral("id_exame"), k);
                                                            inserir(m_db, QStringLiteral("exame"), cols, e);
                                                        });
                e.insert(QStringLiteral("id_exame"), id);
            } else {
                // The keys and the stamps of the first entry stay as stored. The other columns are
                // written whether they changed or not, so the map has to carry the exam as exame()
                // read it: a value missing from it becomes null.
                const QStringList mudam = exceto(cols, {QStringLiteral("id_exame"), QStringLiteral("codamostra"),
                                                        QStringLiteral("numboletim"), QStringLiteral("numdistrito"),
                                                        QStringLiteral("numinca"), QStringLiteral("inserido_por"),
                                                        QStringLiteral("inseriodo_em")});
                QStringList sets;
                for (const QString &c : mudam)
                    sets << c + QStringLiteral(" = :") + c;
                db::Query q(m_db, QStringLiteral("UPDATE exame SET ") + sets.join(QLatin1Char(','))
                                      + QStringLiteral(" WHERE Id_exame = :id_exame"));
                for (const QString &c : mudam)
                    q.bind(c, nulo(e.value(c)));
                q.bind(QStringLiteral("id_exame"), e.value(QStringLiteral("id_exame")));
                q.exec();
            }
            exameSalvo = e;
        }
        return salvo;
    });
    // Reached when the save did not throw; after a failure the caller still holds the exam as it
    // was typed, without a key that was never committed.
    if (exame)
        *exame = exameSalvo;
}

void AtividadeCampo::excluirAmostra(const QVariantMap &b, const QString &codamostra)
{
    const int n = b.value(QStringLiteral("numboletim")).toInt();
    const QVariantMap chave{{QStringLiteral("i"), m_numinca}, {QStringLiteral("d"), m_distrito}, {QStringLiteral("b"), n},
                            {QStringLiteral("c"), codamostra}};
    try {
        comColeiras(m_db, "AtividadeCampo::excluirAmostra", [&] {
            db::Query q(m_db, amostrasComColeira() + QStringLiteral(" AND amo.codamostra = :c"));
            q.bind(chave).exec();
            // The size and the team are read before the sample is deleted. No row means that it
            // had no collar, and a null team that there is no balance to return it to; either way
            // the deletion goes on.
            if (q.next() && !q.value(1).isNull())
                usoColeiras(m_db, m_distrito, m_usuario)->devolveAmostra(q.value(1).toInt(), n, codamostra, db::trimmed(q.value(0)));
            excluirAmostrasComExames(m_db, m_numinca, m_distrito, n, codamostra);
        });
    } catch (...) {
        // Logged once the transaction has ended, as in excluirBoletim, so that the line outlives
        // the rollback.
        log(n, codamostra, campo::LogAmostraErro);
        throw;
    }
    log(n, codamostra, campo::LogAmostraOk);
}

void AtividadeCampo::log(int numboletim, const QString &codamostra, const QString &descricao) const
{
    try {
        // The time is part of the statement's text because each engine has its own expression for
        // it, which cannot be bound as a value.
        db::insertWithNextKey(m_db, QStringLiteral("tablog"), QStringLiteral("id_tablog"), {}, {}, [&](qint64 k) {
            db::execute(m_db,
                        QStringLiteral("INSERT INTO tablog (id_tablog, cdauxsan, nridedis, dtAtividade, numinca, numboletim, "
                                       "codamostra, descricao) VALUES (:k, :u, :d, ")
                            + db::Dialect::of(m_db).now() + QStringLiteral(", :i, :b, :c, :t)"),
                        {{QStringLiteral("k"), k},
                         {QStringLiteral("u"), m_usuario},
                         {QStringLiteral("d"), m_distrito},
                         {QStringLiteral("i"), m_numinca},
                         {QStringLiteral("b"), numboletim},
                         // A bulletin's line names no sample: empty, not unknown.
                         {QStringLiteral("c"), codamostra.isNull() ? QStringLiteral("") : codamostra},
                         {QStringLiteral("t"), descricao}});
        });
    } catch (const db::DbError &e) {
        // The log never hides the outcome it records: its failure goes to
        // the error log of the data folder.
        db::logDbError(e);
    }
}

} // namespace murva::canine
