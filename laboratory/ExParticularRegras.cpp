/*
 * Derives the result of a private exam from its ELISA and RIFI readings, normalises typed blocks
 * and digit fields, builds the pending list's statement and stores or deletes exams. The buttons'
 * state goes through derivar, which yields a DerivacaoParticular; gravar copies that into the
 * dataset, so the derivation has to exist before the save. The class keeps no state of its own,
 * and both writes run inside db::save.
 */
#include "laboratory/ExParticularRegras.h"

#include "laboratory/LabRules.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "shell/Register.h"
#include "shell/TextHelpers.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <QRegularExpressionValidator>

namespace murva::laboratory {

namespace {
using shell::S;
// A code's position here is its row and column in kTabela, so reordering or adding codes means
// changing the table in step.
const QStringList kLeituras{S("RE"), S("NR"), S("IN"), S("TR")};
// Rows ELISA, columns RIFI, both in the order of kLeituras.
const char *const kTabela[4][4] = {
    {"PO", "MO", "IN", "RE"},
    {"PO", "NR", "IN", "NR"},
    {"RE", "NR", "IN", "IN"},
    {"RE", "NR", "IN", "TR"},
};
} // namespace

bool ExParticularRegras::semDerivacao(const QString &tipoExame)
{
    // Only the first two characters count, so a bare "04" and the full caption from tiposExame
    // both match; an empty type does not match and is therefore derived.
    const QString t = tipoExame.left(2);
    return t == S("04") || t == S("05") || t == S("06") || t == S("07");
}

QString ExParticularRegras::resultado(const QString &elisa, const QString &rifi)
{
    // The order of the arguments matters: "RE" with "NR" is row 0, column 1 and gives "MO", while
    // "NR" with "RE" is row 1, column 0 and gives "PO".
    const int e = int(kLeituras.indexOf(elisa));
    const int r = int(kLeituras.indexOf(rifi));
    // indexOf returns -1 for an unknown code, which must be caught before it indexes the table.
    // The match is exact, without the trimming and upper-casing that leitura does.
    return e < 0 || r < 0 ? QString() : S(kTabela[e][r]);
}

QString ExParticularRegras::codigo(Leitura leitura)
{
    switch (leitura) {
    case Leitura::Reagente: return S("RE");
    case Leitura::Indeterminado: return S("IN");
    case Leitura::NaoReagente: return S("NR");
    case Leitura::Nenhuma: break;
    }
    // No button pressed is a code of its own with a row and column in the table, so two unread
    // groups still give a result, "TR".
    return S("TR");
}

Leitura ExParticularRegras::leitura(const QString &codigo)
{
    const QString c = codigo.trimmed().toUpper();
    if (c == S("RE"))
        return Leitura::Reagente;
    if (c == S("IN"))
        return Leitura::Indeterminado;
    if (c == S("NR"))
        return Leitura::NaoReagente;
    return Leitura::Nenhuma;
}

DerivacaoParticular ExParticularRegras::derivar(const QString &tipoExame, bool editando, Leitura elisa, Leitura rifi)
{
    DerivacaoParticular d;
    // The untouched default has derivado false and empty readings, which makes gravar store null
    // readings and leave ResultAmostra alone.
    if (semDerivacao(tipoExame) || !editando)
        return d;
    d.elisa = codigo(elisa);
    d.rifi = codigo(rifi);
    // With ELISA "RE" and no RIFI button, the codes are "RE" and "TR": row 0, column 3, result
    // "RE".
    d.resultado = resultado(d.elisa, d.rifi);
    d.derivado = true;
    return d;
}

QString ExParticularRegras::formataQuarteirao(const QString &typed)
{
    if (typed.size() == 3)
        return S("00") + typed;
    if (typed.size() == 4)
        return S("0") + typed;
    return typed;
}

void ExParticularRegras::aceitaDigitos(QLineEdit *campo, int digitos)
{
    const QString pontuacao = QStringLiteral("[./\\- ]*");
    // Each digit may be followed by punctuation, and zero digits are allowed, so the field can be
    // left blank. With 8 digits, "30.130-010" passes and a ninth digit is refused.
    const QRegularExpression padrao(pontuacao + QStringLiteral("(?:[0-9]") + pontuacao + QStringLiteral("){0,")
                                    + QString::number(digitos) + QStringLiteral("}"));
    // The field is the validator's parent and so deletes it.
    campo->setValidator(new QRegularExpressionValidator(padrao, campo));
    // The column's size counts digits only: "30.130-010" must fit whole.
    campo->setMaxLength(std::max(campo->maxLength(), digitos + 4));
}

QString ExParticularRegras::soDigitos(const QString &typed)
{
    QString out;
    for (const QChar c : typed)
        if (c.isDigit())
            out.append(c);
    return out;
}

std::optional<int> ExParticularRegras::distritoPendencias(const QString &dsidedis)
{
    const QString codigo = dsidedis.left(4);
    // A caption starting "3000" gives 3, while "0100" gives none.
    for (int d = 0; d <= 9; ++d)
        if (codigo == QString::number(d) + S("000"))
            return d;
    return std::nullopt;
}

QString ExParticularRegras::pendenciasSql(const QString &dsidedis, int numinca, QVariantMap *binds)
{
    QString sql = S("SELECT CodExPar, NomeCao, NomeProprietario, DtExame, DtColeta, DtEntradaCCZ, DtEutanasia,"
                    " MaterialColetado, TipoExame, ResultAmostra, TipoLogr, DescLogr, CompLogr, Bairro, nridedis"
                    " FROM ExameParticular WHERE DtEutanasia IS NULL AND numinca = :numinca");
    binds->insert(S("numinca"), numinca);
    // This tests whether a district was found, not its number, so district 0 still filters;
    // without one the list covers the whole survey.
    if (const auto d = distritoPendencias(dsidedis)) {
        sql += S(" AND nridedis = :nridedis");
        binds->insert(S("nridedis"), *d);
    }
    return sql;
}

const QStringList &ExParticularRegras::materiais()
{
    static const QStringList l{S("0 - Papel filtro"), S("1 - Soro"), S("2 - Outros")};
    return l;
}

const QStringList &ExParticularRegras::tiposExame()
{
    // semDerivacao reads the two-digit prefixes, so renumbering an entry changes which exams get a
    // derived result.
    static const QStringList l{S("01 - ELISA"),
                               S("02 - RIFI"),
                               S("03 - ELISA & RIFI"),
                               S("04 - FC - FIXAÇÃO DO COMPLEMENTO"),
                               S("05 - PARASITOLÓGICO"),
                               S("06 - PCR"),
                               S("07 - K-DETECT"),
                               S("08 - TRI (teste rápido)"),
                               S("09 - TRI (teste rápido) e ELISA"),
                               S("10 - LAUDO CLÍNICO-EPIDEMIOLÓGICO "),
                               S("11 - RESGATE CCZ ")};
    return l;
}

const QStringList &ExParticularRegras::entidades()
{
    static const QStringList l{S("Centro de Controle de Zoonoses - CCZ"), S("Particular")};
    return l;
}

bool ExParticularRegras::quarteiraoNaArea(const QSqlDatabase &db, const QString &quarteirao, const QVariant &nrideaab)
{
    // A null area is looked up as -1. The block is trimmed but not padded, so a short one needs
    // formataQuarteirao beforehand.
    return db::scalar(db, S("SELECT count(*) FROM qe701008 WHERE nrideaab = :area AND cdquactm = :quadra"),
                      {{S("area"), nrideaab.isNull() ? QVariant(-1) : nrideaab}, {S("quadra"), quarteirao.trimmed()}})
               .toLongLong()
           > 0;
}

void ExParticularRegras::gravar(shell::CachedDataset &exame, const QSqlDatabase &db,
                                const DerivacaoParticular &derivacao, int numinca, int usuario)
{
    // Read once before the save, because it picks the audit columns, the insert or update path and
    // the cleanup after a failure.
    const bool novo = exame.state() == shell::CachedDataset::Insert;
    const QDateTime agora = db::serverNow(db);
    // Empty readings are stored as NULL rather than as empty text.
    auto nulo = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    exame.setValue(S("numinca"), numinca);
    exame.setValue(S("ResultEliza"), nulo(derivacao.elisa));
    exame.setValue(S("ResultRifi"), nulo(derivacao.rifi));
    if (derivacao.derivado)
        exame.setValue(S("ResultAmostra"), derivacao.resultado);
    exame.setValue(novo ? S("InseridoPor") : S("ModificadoPor"), usuario);
    exame.setValue(novo ? S("InseridoEm") : S("ModificadoEm"), agora);
    try {
        db::save(db, "ExParticularRegras::gravar", [&] {
            if (novo) {
                LabRules::insertWithKey(
                    db, LabRules::Table::ExameParticular,
                    [&](qint64 key) {
                        // The code has to be in the dataset before applyPending sends the row.
                        exame.setValue(S("CodExPar"), key);
                        exame.applyPending(db);
                    },
                    {{S("numinca"), numinca}});
            } else {
                exame.applyPending(db);
            }
        });
    } catch (const db::DbError &) {
        // The insert failed, so the code assigned to it is withdrawn; the exception then goes on
        // to the caller.
        if (novo)
            exame.setValue(S("CodExPar"), QVariant());
        throw;
    }
}

void ExParticularRegras::excluir(const QSqlDatabase &db, const QVariant &codExPar, int numinca)
{
    db::save(db, "ExParticularRegras::excluir", [&] {
        // Codes are numbered within a survey, so the same code can occur in another one; the
        // numinca condition keeps that exam from being deleted.
        db::execute(db, QStringLiteral("DELETE FROM ExameParticular WHERE CodExPar = :c AND numinca = :i"),
                    {{QStringLiteral("c"), codExPar}, {QStringLiteral("i"), numinca}});
    });
}

} // namespace murva::laboratory
