/*
 * Finds the samples that still wait for confirmation, loads one of them with up to two exams into
 * a screen struct, and writes that struct back. The list and the search share one pending filter,
 * while loading goes by sample code alone. Saving checks the struct first, then writes exams,
 * quality marks, sample row and final result inside one db::save call. The final result is looked
 * up from the method and result name of both exams, so it comes after the exams are written. The
 * caller's struct is replaced only after the save has finished, which keeps keys from an abandoned
 * run off the screen.
 */
#include "laboratory/GravaResultado.h"

#include "canine/Cota.h"
#include "laboratory/LabRules.h"
#include "platform/system/Formats.h"
#include "platform/db/Refusals.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"

#include <optional>

namespace murva::laboratory {

namespace {
// The pending rule: a bulletin with a protocol and a laboratory code, a
// sample not confirmed.
const char *const kPendente =
    " FROM qe701042 a JOIN qe701041 b ON b.numinca = a.numinca AND b.numdistrito = a.numdistrito"
    " AND b.numboletim = a.numboletim"
    " WHERE a.numinca = :numinca AND b.numproto IS NOT NULL AND b.codlab IS NOT NULL AND TRIM(b.codlab) <> ''"
    " AND (a.confamostra IS NULL OR TRIM(a.confamostra) = '')";

// Returns an empty name for a null id without asking the database. gravar() relies on an empty
// name to recognise a VOREN result that the table does not hold.
QString nomeResultado(const QSqlDatabase &db, const QVariant &id)
{
    if (id.isNull())
        return {};
    return db::trimmed(db::scalar(db, QStringLiteral("SELECT nome FROM Tipo_Resultado WHERE Id_Tipo_resultado = :id"),
                                  {{QStringLiteral("id"), id}}));
}
} // namespace

// The key is ordered and uses result names, not ids: method 1 with result 1, then method 2 with
// result 2. The same pairs given in swapped order are a different key. nullopt means no row was
// found, which differs from a row whose text is empty.
std::optional<QString> ResultadoFinal::consultar(const QSqlDatabase &db, const QVariant &metodo1,
                                                 const QString &resultado1, const QVariant &metodo2,
                                                 const QString &resultado2)
{
    db::Query q(db, QStringLiteral("SELECT resultado_final FROM resultado_exame WHERE id_tipo_metodo_exame_1 = :m1"
                                   " AND resultado_1 = :r1 AND id_tipo_metodo_exame_2 = :m2 AND resultado_2 = :r2"));
    q.bind(QStringLiteral("m1"), metodo1).bind(QStringLiteral("r1"), resultado1);
    q.bind(QStringLiteral("m2"), metodo2).bind(QStringLiteral("r2"), resultado2).exec();
    if (!q.next())
        return std::nullopt;
    return db::trimmed(q.value(0));
}

// With "A", "B" and a final "C" this gives "A + B : C"; with nullopt it gives "A + B : Resultado
// não previsto."
QString ResultadoFinal::linha(const QString &resultado1, const QString &resultado2, const std::optional<QString> &final)
{
    return resultado1 + QStringLiteral(" + ") + resultado2 + QStringLiteral(" : ")
        + (final ? *final : QStringLiteral("Resultado não previsto."));
}

QList<AmostraPendente> Resultados::pendentes() const
{
    // A district node names the district as the movement lines do: "QUINELO",
    // without the code and the "D. S. " every description carries.
    const QMap<int, QString> nomes = canine::nomesUnidades(m_db);

    // The sort keeps rows of one district together, and within it those of one laboratory code, so
    // a caller can group them in a single pass.
    db::Query q(m_db, QStringLiteral("SELECT a.numdistrito, b.codlab, a.numboletim, a.codamostra, a.nomecao")
                          + QLatin1String(kPendente)
                          + QStringLiteral(" ORDER BY a.numdistrito, b.codlab, a.numboletim, a.codamostra"));
    q.bind(QStringLiteral("numinca"), m_numinca).exec();
    QList<AmostraPendente> out;
    while (q.next()) {
        AmostraPendente p;
        p.distrito = q.value(0).toInt();
        // QMap::value() gives an empty name for a district the map does not hold, so the sample is
        // still listed.
        p.descricaoDistrito = nomes.value(p.distrito);
        p.codlab = db::trimmed(q.value(1));
        p.boletim = q.value(2).toInt();
        p.codamostra = db::trimmed(q.value(3));
        p.nomecao = db::trimmed(q.value(4));
        out.append(p);
    }
    return out;
}

// Returns either an empty list or four strings in fixed order: laboratory code, protocol,
// bulletin, sample code. Empty covers both no pending match and number text that cannot be parsed.
// When several samples match, the one with the lowest bulletin, then sample code, is returned.
QStringList Resultados::buscar(const QString &campo, const QString &texto) const
{
    QString cond;
    // The text columns are compared with this trimmed string; the numeric branch replaces it with
    // an int. Searching "numproto" for "120" therefore binds the number 120.
    QVariant valor = texto.trimmed();
    if (campo == QLatin1String("codlab"))
        cond = QStringLiteral("b.codlab = :v");
    else if (campo == QLatin1String("codamostra"))
        cond = QStringLiteral("a.codamostra = :v");
    else {
        bool ok = false;
        const int n = sys::parseInt(texto, &ok);
        if (!ok)
            return {};
        valor = n;
        // A field name other than the three tested ones ends up here as a bulletin search.
        cond = campo == QLatin1String("numproto") ? QStringLiteral("b.numproto = :v") : QStringLiteral("a.numboletim = :v");
    }
    // kPendente already contains the WHERE, so a further condition joins with AND and must use its
    // aliases a and b. cond is fixed text; what the user typed travels only through :v.
    db::Query q(m_db, QStringLiteral("SELECT b.codlab, b.numproto, a.numboletim, a.codamostra") + QLatin1String(kPendente)
                          + QStringLiteral(" AND ") + cond + QStringLiteral(" ORDER BY a.numboletim, a.codamostra"));
    q.bind(QStringLiteral("numinca"), m_numinca).bind(QStringLiteral("v"), valor).exec();
    if (!q.next())
        return {};
    return {db::trimmed(q.value(0)), db::trimmed(q.value(1)), db::trimmed(q.value(2)), db::trimmed(q.value(3))};
}

// Returns nullopt only when the survey has no such sample. The LEFT JOIN still loads a sample
// without a bulletin row, with blank laboratory code and protocol, and gravar() then refuses it
// until they are filled.
std::optional<AmostraTela> Resultados::carregar(const QString &codamostra) const
{
    db::Query q(m_db, QStringLiteral(
        "SELECT b.catboletim, b.numproto, a.numboletim, a.codamostra, b.codlab, b.tipomat, a.VOREN_resultado_final,"
        " a.LabSemComAmostra, a.LabAmostraDevolvida, a.resultamostra, a.numdistrito"
        " FROM qe701042 a LEFT JOIN qe701041 b ON b.numinca = a.numinca AND b.numdistrito = a.numdistrito"
        " AND b.numboletim = a.numboletim WHERE a.numinca = :numinca AND a.codamostra = :cod"));
    q.bind(QStringLiteral("numinca"), m_numinca).bind(QStringLiteral("cod"), codamostra.trimmed()).exec();
    if (!q.next())
        return std::nullopt;
    AmostraTela a;
    a.catboletim = db::trimmed(q.value(0));
    a.protocolo = db::trimmed(q.value(1));
    a.boletim = db::trimmed(q.value(2));
    a.codamostra = db::trimmed(q.value(3));
    a.codlab = db::trimmed(q.value(4));
    // Kept as the raw QVariant because codigoInvalido() later compares the exam's material with
    // this same value.
    a.tipomat = q.value(5);
    const QString voren = db::trimmed(q.value(6));
    // "1" a sample present in the tube, "0" a tube without sample.
    a.semAmostra = db::trimmed(q.value(7)) == QLatin1String("0");
    // The two flags are coded in opposite directions: "1" sets this one, while "0" sets the one
    // above.
    a.devolvida = db::trimmed(q.value(8)) == QLatin1String("1");
    a.resultamostra = db::trimmed(q.value(9));
    bool ok = false;
    const int idVoren = voren.toInt(&ok);
    // A stored number counts only if the result table holds it. So "2" with a matching row gives
    // 2, "-" or blank gives 4 when the VOREN field is visible, and "99" without a row leaves
    // a.voren as the struct was created.
    if (ok && db::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM Tipo_Resultado WHERE Id_Tipo_resultado = :id"),
                         {{QStringLiteral("id"), idVoren}}).toInt() > 0)
        a.voren = idVoren;
    else if ((voren.isEmpty() || voren == QLatin1String("-")) && a.vorenVisivel())
        a.voren = 4;

    db::Query e(m_db, QStringLiteral(
        "SELECT Id_exame, Id_tipo_amostra, Id_tipo_metodo_exame, Id_Tipo_resultado, Id_lote_exame, Diluicao,"
        " Dtresultamostra FROM exame WHERE Numinca = :numinca AND Codamostra = :cod ORDER BY Id_exame"));
    e.bind(QStringLiteral("numinca"), m_numinca).bind(QStringLiteral("cod"), a.codamostra).exec();
    QList<ExameTela> exames;
    // Exams fill the two slots by ascending id, and further ones are ignored: ids 10, 14 and 20
    // load as 10 and 14.
    while (e.next() && exames.size() < 2) {
        ExameTela x;
        x.idExame = e.value(0).toLongLong();
        // A loaded exam counts as edited, so the first save after loading rewrites it even if the
        // user changed nothing.
        x.editado = true;
        x.material = e.value(1);
        x.metodo = e.value(2);
        x.resultado = e.value(3);
        x.lote = e.value(4);
        x.diluicao = e.value(5);
        x.dataDigitacao = e.value(6);
        exames.append(x);
    }
    if (!exames.isEmpty())
        a.exame1 = exames.at(0);
    if (exames.size() > 1)
        a.exame2 = exames.at(1);
    // Must follow the copy from exames, which would overwrite it. As a loaded exam is marked
    // edited, the next save also writes this material to the exam row.
    a.exame1.material = a.tipomat; // the first exam always shows the bulletin's material
    a.exame1.resultadoNome = nomeResultado(m_db, a.exame1.resultado);
    a.exame2.resultadoNome = nomeResultado(m_db, a.exame2.resultado);

    // The marks show from the last exam written.
    const ExameTela &ultimo = exames.size() > 1 ? a.exame2 : a.exame1;
    // Without stored exams, ultimo is the blank first exam, and there is no id to read marks for.
    if (!ultimo.novo()) {
        db::Query m(m_db, QStringLiteral("SELECT Id_tipo_qualidade_amostra FROM Exame_Tipo_qualidade_amostra"
                                         " WHERE Numinca = :numinca AND Codamostra = :cod AND Id_exame = :id"
                                         " ORDER BY Id_tipo_qualidade_amostra"));
        m.bind(QStringLiteral("numinca"), m_numinca).bind(QStringLiteral("cod"), a.codamostra);
        m.bind(QStringLiteral("id"), ultimo.idExame).exec();
        while (m.next())
            a.qualidade.append(m.value(0).toInt());
    }
    return a;
}

// For code "C1", results "A" and "B" and final result "X" the line reads "C1:  A + B = X". It
// needs the result names that carregar() fills in, and it is empty when the codes are incomplete.
QString Resultados::linhaCarregada(const AmostraTela &a, bool ambosComCodigo)
{
    if (!ambosComCodigo || a.codamostra.trimmed().isEmpty())
        return {};
    if (a.resultamostra.isEmpty())
        return a.codamostra + QStringLiteral(" : Sem Resultado final.");
    return a.codamostra + QStringLiteral(":  ") + a.exame1.resultadoNome + QStringLiteral(" + ")
        + a.exame2.resultadoNome + QStringLiteral(" = ") + a.resultamostra;
}

// Returns the first problem found, or an empty string when the ids pass. The order is material,
// method and result of exam 1, the same for exam 2, then the marks. Null ids pass, so a list left
// without a choice does not block a save.
QString Resultados::codigoInvalido(const AmostraTela &a) const
{
    auto existe = [this](const char *sql, const QVariant &id) {
        return db::scalar(m_db, QLatin1String(sql), {{QStringLiteral("id"), id}}).isValid();
    };
    for (const ExameTela *x : {&a.exame1, &a.exame2}) {
        // The same test as in gravar(): an exam that will not be written is not checked. Keep the
        // two conditions in step.
        if (!x->novo() && !x->editado)
            continue;
        // The first exam always carries the bulletin's material, which older
        // screens stored as a list position: only a material the user chose
        // is checked.
        if (!x->material.isNull() && x->material != a.tipomat
            && !existe("SELECT 1 FROM tipo_amostra WHERE id_tipo_amostra = :id", x->material))
            return QStringLiteral("Material biológico inválido.");
        if (!x->metodo.isNull()
            && !existe("SELECT 1 FROM tipo_metodo_exame WHERE id_tipo_metodo_exame = :id", x->metodo))
            return QStringLiteral("Método de exame inválido.");
        if (!x->resultado.isNull()
            && !existe("SELECT 1 FROM Tipo_Resultado WHERE Id_Tipo_resultado = :id", x->resultado))
            return QStringLiteral("Resultado inválido.");
    }
    // The marks are checked even if neither exam is due to be written, although gravar() stores
    // them only along with an exam.
    for (int tipo : a.qualidade)
        if (!existe("SELECT 1 FROM Tipo_qualidade_amostra WHERE Id_tipo_qualidade_amostra = :id", tipo))
            return QStringLiteral("Qualidade da amostra inválida.");
    return {};
}

// Checks the screen, writes it in one save and reports through the returned struct. A non-empty
// mensagem is a refusal made before the first write, and a is then unchanged. On success a
// receives the new keys, cleared edit flags, result names and final result.
Gravacao Resultados::gravar(AmostraTela &a, const QString &usuario) const
{
    Gravacao g;
    if (a.vorenVisivel()) {
        if (a.voren.isNull()) {
            g.mensagem = QStringLiteral("Falta a informar o resultao da VOREN.");
            return g;
        }
        if (nomeResultado(m_db, a.voren).isEmpty()) {
            g.mensagem = QStringLiteral("Resultado VOREN inválido.");
            return g;
        }
    }
    // Only the first missing field is reported: with both laboratory code and bulletin blank, the
    // message names the laboratory code.
    if (a.codlab.trimmed().isEmpty())
        g.mensagem = QStringLiteral("Falta a informação do código do laboratório.");
    else if (a.protocolo.trimmed().isEmpty())
        g.mensagem = QStringLiteral("Fata a informação do protocolo.");
    else if (a.boletim.trimmed().isEmpty())
        g.mensagem = QStringLiteral("Falta a informação do boletim.");
    else if (a.codamostra.trimmed().isEmpty())
        g.mensagem = QStringLiteral("Falta a informação de código da amostra.");
    if (!g.mensagem.isEmpty())
        return g;

    const QString codigo = a.codamostra.trimmed();
    const QVariant user = usuario.toInt();
    // Both dates are examined before the save starts, including that of an exam that will not be
    // written.
    db::refuseImpossibleDates(m_db, QStringLiteral("exame"), {{QStringLiteral("Dtresultamostra"), a.exame1.dataDigitacao}});
    db::refuseImpossibleDates(m_db, QStringLiteral("exame"), {{QStringLiteral("Dtresultamostra"), a.exame2.dataDigitacao}});

    std::optional<AmostraTela> aplicar; // applied to the screen only once committed
    db::save(m_db, "Resultados::gravar", [&] {
        // Each run starts from the screen as the user left it.
        g = Gravacao{};
        // Work on a copy, because escrever() stores keys and clears edit flags in it. If a run
        // were abandoned after an insert and a itself had been changed, the exam would look
        // stored, and the next attempt would update a row that does not exist.
        AmostraTela depois = a;
        aplicar.reset();
        // The sample as stored, read in the transaction that writes its exams:
        // a code that names no sample of the survey writes nothing, and the
        // bulletin of the exams is the sample's own, whatever the search
        // fields hold. The exam's district is the code's: its digit and
        // "000", whatever district the rows name.
        db::Query amostra(m_db, QStringLiteral("SELECT numboletim, numdistrito FROM qe701042"
                                               " WHERE numinca = :inca AND codamostra = :cod"));
        amostra.bind(QStringLiteral("inca"), m_numinca).bind(QStringLiteral("cod"), codigo).exec();
        // The return below leaves only the lambda. aplicar is still empty, so a stays untouched
        // and g carries the message out.
        if (!amostra.next()) {
            g.mensagem = QStringLiteral("Amostra ") + codigo + QStringLiteral(" não localizada!");
            return;
        }
        const int boletim = amostra.value(0).toInt();
        const int doCodigo = LabRules::sampleDistrict(codigo);
        // A negative value means the code yields no district, and the sample row's own is used. If
        // the code gives 3000 and the row says 1000, 3000 is written; with -1 it is 1000.
        const int distrito = doCodigo >= 0 ? doCodigo : amostra.value(1).toInt();
        g.mensagem = codigoInvalido(a);
        if (!g.mensagem.isEmpty())
            return;
        // One server time is taken for the whole run, so the exam and sample rows written together
        // carry the same moment.
        const QDateTime agora = db::serverNow(m_db);

        // Inserts or updates one exam and returns whether it wrote a row; the marks, the sample's
        // flags and the reported dates depend on that answer.
        auto escrever = [&](ExameTela &x) -> bool {
            // A new row is written whatever its lists show, an existing one
            // when loaded or changed since the last save.
            if (!x.novo() && !x.editado)
                return false;
            QVariantMap v{{QStringLiteral("cod"), codigo},
                          {QStringLiteral("bol"), boletim},
                          {QStringLiteral("dis"), distrito},
                          {QStringLiteral("inca"), m_numinca},
                          {QStringLiteral("res"), x.resultado},
                          {QStringLiteral("met"), x.metodo},
                          {QStringLiteral("mat"), x.material},
                          {QStringLiteral("lote"), x.lote},
                          {QStringLiteral("dil"), x.diluicao},
                          {QStringLiteral("dt"), x.dataDigitacao},
                          {QStringLiteral("user"), user},
                          {QStringLiteral("agora"), agora}};
            if (x.novo()) {
                const qint64 id = LabRules::insertWithKey(m_db, LabRules::Table::Exame, [&](qint64 key) {
                    // Each call fills its own copy with the key it is given, so v stays free of an
                    // id.
                    QVariantMap w = v;
                    w.insert(QStringLiteral("id"), key);
                    db::execute(m_db, QStringLiteral(
                        "INSERT INTO exame (Id_exame, Codamostra, Numboletim, Numdistrito, Numinca, Id_Tipo_resultado,"
                        " Id_tipo_metodo_exame, Id_tipo_amostra, Id_lote_exame, Diluicao, Dtresultamostra, Inserido_por,"
                        " Inseriodo_em) VALUES (:id, :cod, :bol, :dis, :inca, :res, :met, :mat, :lote, :dil, :dt, :user,"
                        " :agora)"), w);
                });
                // The key turns the exam into a stored one, which the final-result step tests
                // below and which makes a later save update this row.
                x.idExame = id;
            } else {
                v.insert(QStringLiteral("id"), x.idExame);
                // An update can change the district, but it leaves sample code, bulletin, survey
                // and the insertion columns as they were.
                db::execute(m_db, QStringLiteral(
                    "UPDATE exame SET Numdistrito = :dis, Id_Tipo_resultado = :res, Id_tipo_metodo_exame = :met,"
                    " Id_tipo_amostra = :mat, Id_lote_exame = :lote, Diluicao = :dil, Dtresultamostra = :dt,"
                    " Modificado_por = :user, Modificado_em = :agora WHERE Id_exame = :id"), v);
            }
            x.editado = false;
            return true;
        };

        // Both calls stand on their own lines because inside an || the second would be skipped
        // whenever the first had written. Exam 1 goes first: carregar() assigns the slots by
        // ascending id, so with rising keys the reverse order would load two new exams exchanged.
        const bool escreveu1 = escrever(depois.exame1);
        const bool escreveu2 = escrever(depois.exame2);
        const QVariantMap chave{{QStringLiteral("inca"), m_numinca}, {QStringLiteral("cod"), codigo}};
        // If neither exam was written, the sample's flags, date and user and its marks all stay as
        // stored.
        if (escreveu1 || escreveu2) {
            QVariantMap v = chave;
            v.insert(QStringLiteral("agora"), agora);
            v.insert(QStringLiteral("user"), user);
            // Written in the coding carregar() reads: a tube without sample is "0" here, whereas a
            // returned sample is "1" in the next value.
            v.insert(QStringLiteral("sem"), a.semAmostra ? QStringLiteral("0") : QStringLiteral("1"));
            v.insert(QStringLiteral("dev"), a.devolvida ? QStringLiteral("1") : QStringLiteral("0"));
            db::execute(m_db, QStringLiteral(
                "UPDATE qe701042 SET dtresultamostra = :agora, cddigkrven = :user, LabSemComAmostra = :sem,"
                " LabAmostraDevolvida = :dev WHERE numinca = :inca AND codamostra = :cod"), v);

            // The marks go with the last exam written.
            const QVariant idMarcas = escreveu2 ? depois.exame2.idExame : depois.exame1.idExame;
            QVariantMap m{{QStringLiteral("inca"), m_numinca}, {QStringLiteral("dis"), distrito},
                          {QStringLiteral("bol"), boletim}, {QStringLiteral("cod"), codigo}};
            // The marks are replaced as a set. Without the delete, a mark the user took off would
            // remain and one kept would be inserted a second time.
            db::execute(m_db, QStringLiteral("DELETE FROM Exame_Tipo_qualidade_amostra WHERE Numinca = :inca"
                                             " AND Numdistrito = :dis AND Numboletim = :bol AND Codamostra = :cod"), m);
            m.insert(QStringLiteral("id"), idMarcas);
            for (int tipo : a.qualidade) {
                m.insert(QStringLiteral("tipo"), tipo);
                db::execute(m_db, QStringLiteral(
                    "INSERT INTO Exame_Tipo_qualidade_amostra (Numinca, Numdistrito, Numboletim,"
                    " Id_tipo_qualidade_amostra, Codamostra, Id_exame) VALUES (:inca, :dis, :bol, :tipo, :cod, :id)"), m);
            }
            g.examesGravados = true;
            // A date is reported only for an exam this run wrote; the other keeps its initial
            // value.
            if (escreveu1)
                g.data1 = depois.exame1.dataDigitacao;
            if (escreveu2)
                g.data2 = depois.exame2.dataDigitacao;
        }

        // The final result needs two exams on record.
        depois.exame1.resultadoNome = nomeResultado(m_db, depois.exame1.resultado);
        depois.exame2.resultadoNome = nomeResultado(m_db, depois.exame2.resultado);
        // New exams have received their keys by now, so a first save reaches this lookup too.
        if (!depois.exame1.novo() && !depois.exame2.novo()) {
            const auto final = ResultadoFinal::consultar(m_db, depois.exame1.metodo, depois.exame1.resultadoNome,
                                                         depois.exame2.metodo, depois.exame2.resultadoNome);
            // Without a matching combination the stored final result is not touched, and only
            // linhaFinal says that the pair is not foreseen.
            if (final) {
                QVariantMap v = chave;
                v.insert(QStringLiteral("res"), *final);
                v.insert(QStringLiteral("agora"), agora);
                v.insert(QStringLiteral("user"), user);
                db::execute(m_db, QStringLiteral("UPDATE qe701042 SET resultamostra = :res, dtresultamostra = :agora,"
                                                 " cddigkrven = :user WHERE numinca = :inca AND codamostra = :cod"), v);
                depois.resultamostra = *final;
            }
            g.linhaFinal = ResultadoFinal::linha(depois.exame1.resultadoNome, depois.exame2.resultadoNome, final);
        }

        // This runs even when no exam was written, so a change to the VOREN result alone is saved.
        // While its field is hidden, "4" is stored whatever a.voren holds.
        QVariantMap v = chave;
        v.insert(QStringLiteral("voren"), a.vorenVisivel() ? a.voren.toString() : QStringLiteral("4"));
        db::execute(m_db, QStringLiteral("UPDATE qe701042 SET VOREN_resultado_final = :voren"
                                         " WHERE numinca = :inca AND codamostra = :cod"), v);
        // Set as the last step, so that an early return or an exception in the lambda leaves it
        // empty.
        aplicar = depois;
    });
    // Without this copy the screen would still hold new exams without keys, and saving again would
    // insert them twice.
    if (aplicar)
        a = *aplicar;
    return g;
}

} // namespace murva::laboratory
