/*
 * Reads, checks, writes and describes the occurrences recorded for a sample in table qe701043,
 * limited to the survey number the object holds. Two entry paths share that table. In the register
 * path a caller asks verificar first and then gravar, which does not repeat the checks; its rows
 * carry both CodTipoHistorico and the text tpocorlaudo. In the destination path the static refusal
 * methods decide, distritoDestino picks the district and inserirDestino writes a row with
 * tpocorlaudo alone. Because of that difference the date sequence check sees only register rows,
 * while the footer reads the text column and covers both.
 */
#include "laboratory/Historico.h"

#include "laboratory/LabRules.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/system/Formats.h"
#include "shell/TextHelpers.h"

#include <QComboBox>

namespace murva::laboratory {

namespace {
using shell::S;

// Zero is not blank, because its text is "0". Callers rely on this to tell district 0 or user 0
// from a value that was not recorded.
bool isBlank(const QVariant &v) { return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty(); }

// Map keys are case sensitive and a key that is absent yields an invalid value without any error,
// so a misspelt name here would silently read as 0 or empty. The names nometipo and
// ultimaocorrencia are aliases set by the query in ocorrencias and must change together with it.
Ocorrencia ocorrenciaDe(const QVariantMap &r)
{
    Ocorrencia o;
    o.codHistorico = r.value(S("codhistorico")).toInt();
    o.codamostra = db::trimmed(r.value(S("codamostra")));
    o.numboletim = r.value(S("numboletim")).toInt();
    o.numdistrito = r.value(S("numdistrito")).toInt();
    o.numinca = r.value(S("numinca")).toInt();
    o.codTipoHistorico = r.value(S("codtipohistorico"));
    // Null, empty and space-only types are folded into one null value, so that later code meets a
    // single form of "no type".
    if (isBlank(o.codTipoHistorico))
        o.codTipoHistorico = QVariant();
    o.tpocorlaudo = db::trimmed(r.value(S("tpocorlaudo")));
    o.data = db::toDate(r.value(S("dtresultlaudo")));
    o.digitacao = db::toDateTime(r.value(S("dtdiglaudo")));
    o.cddiglaudo = r.value(S("cddiglaudo"));
    o.numdistritoDig = r.value(S("numdistritodig"));
    o.modificadoPor = r.value(S("modificadopor"));
    o.modificadoEm = db::toDateTime(r.value(S("modificadoem")));
    o.modificadoDistrito = r.value(S("modificadodistrito"));
    o.nomeTipo = db::trimmed(r.value(S("nometipo")));
    // The flag comes from a left join, so an occurrence whose type is not in TipoHistorico counts
    // as not finalizing.
    o.finaliza = db::trimmed(r.value(S("ultimaocorrencia"))) == S("SIM");
    return o;
}

// Two "dd/mm/yyyy" dates in a message.
QString dia(const QDate &d) { return sys::formatDate(d); }

// Gives the message kind explicitly; refusals built from the text alone take the default kind of
// Recusa.
Recusa caixaOk(const QString &texto) { return {texto, ui::Kind::Confirmation}; }
} // namespace

// ------------------------------------------------------------------ types

QList<TipoOcorrencia> Historico::tipos(const QSqlDatabase &db)
{
    db::Query q(db, S("SELECT CodTipoHistorico, Nome, UltimaOcorrencia FROM TipoHistorico ORDER BY CodTipoHistorico"));
    q.exec();
    QList<TipoOcorrencia> out;
    while (q.next())
        out.append({q.value(0).toInt(), db::trimmed(q.value(1)), db::trimmed(q.value(2)) == S("SIM")});
    return out;
}

// The numeric code goes in as item data, which selecionarTipo searches and tipoEscolhido returns.
void Historico::preencherTipos(QComboBox *combo, const QList<TipoOcorrencia> &tipos)
{
    combo->clear();
    for (const TipoOcorrencia &t : tipos)
        combo->addItem(t.item(), t.codigo);
    // Adding the first item to an empty combo makes it current. Without this reset the first type
    // would look chosen and tipoEscolhido would return it.
    combo->setCurrentIndex(-1);
}

// Accepts the code as a number or as padded text: "12 " selects the item whose data is 12. A blank
// code, text that is not a number, or a code the list lacks leaves nothing selected instead of
// keeping the previous choice.
void Historico::selecionarTipo(QComboBox *combo, const QVariant &codigo)
{
    if (isBlank(codigo)) {
        combo->setCurrentIndex(-1);
        return;
    }
    bool ok = false;
    const int c = codigo.toString().trimmed().toInt(&ok);
    combo->setCurrentIndex(ok ? combo->findData(c) : -1);
}

// An empty selection comes back as nothing, whereas verificar recognises a missing type by a
// negative number. A caller filling Gravacao has to translate one into the other, since 0 would
// pass as a chosen type.
std::optional<int> Historico::tipoEscolhido(const QComboBox *combo)
{
    if (combo->currentIndex() < 0)
        return std::nullopt;
    return combo->currentData().toInt();
}

// ----------------------------------------------------------------- reading

std::optional<AmostraHistorico> Historico::amostra(const QString &codigo) const
{
    // The columns are read below by position, so adding or moving one here means renumbering the
    // reads. District, bulletin and survey together tie the sample to its bulletin.
    db::Query q(m_db, S("SELECT a.codamostra, b.numdistrito, b.numboletim, b.numproto, b.codlab, b.dtcoleta, b.dtentrega,"
                        " a.nomecao, a.CaoSexo, a.nompropri, a.resultamostra, a.confamostra, a.dtresultamostra,"
                        " a.tipolograd, a.desclograd, a.numendprop, a.aptocomprop, a.outmotivrec, a.tpocorlaudo,"
                        " a.dtresultlaudo FROM qe701041 b JOIN qe701042 a ON a.numinca = b.numinca"
                        " AND a.numboletim = b.numboletim AND a.numdistrito = b.numdistrito"
                        " WHERE a.codamostra = :c AND a.numinca = :i"));
    q.bind({{S("c"), codigo.trimmed()}, {S("i"), m_numinca}}).exec();
    if (!q.next())
        return std::nullopt;
    AmostraHistorico a;
    a.codamostra = db::trimmed(q.value(0));
    a.numdistrito = q.value(1).toInt();
    a.numboletim = q.value(2).toInt();
    a.numproto = q.value(3);
    a.codlab = db::trimmed(q.value(4));
    a.dtcoleta = db::toDateTime(q.value(5));
    a.dtentrega = db::toDateTime(q.value(6));
    a.nomecao = db::trimmed(q.value(7));
    a.caoSexo = db::trimmed(q.value(8));
    a.nompropri = db::trimmed(q.value(9));
    a.resultamostra = db::trimmed(q.value(10));
    a.confamostra = db::trimmed(q.value(11));
    a.dtresultamostra = db::toDateTime(q.value(12));
    a.tipolograd = db::trimmed(q.value(13));
    a.desclograd = db::trimmed(q.value(14));
    a.numendprop = q.value(15);
    a.aptocomprop = db::trimmed(q.value(16));
    a.outmotivrec = db::trimmed(q.value(17));
    a.tpocorlaudo = db::trimmed(q.value(18));
    a.dtresultlaudo = db::toDateTime(q.value(19));
    return a;
}

// Oldest first, with CodHistorico deciding between rows of the same date. Both sequencia, which
// takes the last row as the latest, and rodape, where the last row decides the text, depend on
// this order. The left join keeps destination rows, which have no CodTipoHistorico.
QList<Ocorrencia> Historico::ocorrencias(const QString &codigo) const
{
    db::Query q(m_db, S("SELECT h.*, t.Nome AS nometipo, t.UltimaOcorrencia AS ultimaocorrencia FROM qe701043 h"
                        " LEFT JOIN TipoHistorico t ON t.CodTipoHistorico = h.CodTipoHistorico"
                        " WHERE h.codamostra = :c AND h.numinca = :i ORDER BY h.dtresultlaudo, h.CodHistorico"));
    q.bind({{S("c"), codigo.trimmed()}, {S("i"), m_numinca}}).exec();
    QList<Ocorrencia> out;
    for (const QVariantMap &r : q.rows())
        out.append(ocorrenciaDe(r));
    return out;
}

QString Historico::nomeDistritoObs(const QVariant &codigo)
{
    switch (codigo.toInt()) {
    // toInt gives 0 for a blank value as well as for district 0, so the two are separated here:
    // blank gives no name, a real 0 gives "CCZ".
    case 0: return isBlank(codigo) ? QString() : S("CCZ");
    case 1000: return S("Quinelo");
    case 2000: return S("Valdorel");
    case 3000: return S("Leste");
    case 4000: return S("Nordeste");
    case 5000: return S("Noroeste");
    case 6000: return S("Norte");
    case 7000: return S("Oeste");
    case 8000: return S("Lirandel");
    case 9000: return S("Campo Duriel");
    default: return {};
    }
}

// Builds the sentence telling who typed the occurrence and, if it was changed, who changed it. An
// unknown typist empties the whole text, but an unknown modifier only leaves the name out of the
// second half.
QString Historico::obs(const Ocorrencia &o) const
{
    if (isBlank(o.cddiglaudo))
        return {};
    // A user code is looked up together with its district, so the same code under another district
    // is a different person.
    const auto nome = [this](const QVariant &distrito, const QVariant &usuario) -> std::optional<QString> {
        db::Query q(m_db, S("SELECT nmauxsan FROM qe701006 WHERE nridedis = :d AND cdauxsan = :u"));
        q.bind({{S("d"), distrito.toInt()}, {S("u"), usuario.toInt()}}).exec();
        if (!q.next())
            return std::nullopt;
        return db::trimmed(q.value(0));
    };
    const std::optional<QString> digitador = nome(o.numdistritoDig, o.cddiglaudo);
    if (!digitador)
        return {};
    QString texto = S("Inserido por ") + *digitador + S(" no dia ") + sys::formatDateTime(o.digitacao)
                    + S(" do distrito ") + nomeDistritoObs(o.numdistritoDig);
    if (!isBlank(o.modificadoPor))
        texto += S(" e alterado dia ") + sys::formatDateTime(o.modificadoEm) + S(" pelo usuário ")
                 + nome(o.modificadoDistrito, o.modificadoPor).value_or(QString()) + S(" do distrito ")
                 + nomeDistritoObs(o.modificadoDistrito);
    return texto;
}

// ----------------------------------------------------------- history save

std::optional<Recusa> Historico::verificar(const Gravacao &g, const QString &nridedis) const
{
    if (g.tipo < 0)
        return Recusa{S("Falta selecionar a ocorrência.")};
    if (!g.data.isValid())
        return Recusa{S("Falta digitar a data da ocorrência.")};
    // The comparison is on text: after trimming, only exactly "0" may record type 12.
    if (g.tipo == 12 && nridedis.trimmed() != S("0"))
        return Recusa{S("Ocorrência reservada ao Centro de Controle de Zoonoses - CCZ.")};
    // Applies to changes only, and to rows that recorded a typing district; a row without one may
    // be changed from any district.
    if (!g.insercao && g.atual && !isBlank(g.atual->numdistritoDig)
        && g.atual->numdistritoDig.toString().trimmed() != nridedis.trimmed())
        return Recusa{S("Não é permitido alterar ou excluir registro de outra regional.\rOperação cancelada.")};
    // The sequence check has to look up the sample's rows, so it is skipped for an empty code,
    // which the next check then refuses.
    if (!g.codamostra.trimmed().isEmpty())
        if (auto r = sequencia(g))
            return r;
    if (g.codamostra.trimmed().isEmpty())
        return Recusa{S("Digite o código da amostra.")};
    return std::nullopt;
}

// Checks the new date and type against the typed occurrences of the same sample and district. When
// an existing row is being changed, its stored version is normally in the list too, so the latest
// date may be that row's own old date.
std::optional<Recusa> Historico::sequencia(const Gravacao &g) const
{
    // Only the occurrences with a type of the register take part: the
    // destination screen's rows carry none.
    QList<Ocorrencia> e;
    for (const Ocorrencia &o : ocorrencias(g.codamostra))
        if (o.hasType() && o.numdistrito == g.numdistrito)
            e.append(o);
    if (e.isEmpty())
        return std::nullopt;
    bool tFinaliza = false;
    db::Query q(m_db, S("SELECT UltimaOcorrencia FROM TipoHistorico WHERE CodTipoHistorico = :t"));
    q.bind(S("t"), g.tipo).exec();
    // A type that is not in the table leaves the flag false and is treated as not finalizing.
    if (q.next())
        tFinaliza = db::trimmed(q.value(0)) == S("SIM");
    // Valid only because the empty list has returned above; the read order makes this the latest
    // occurrence.
    const Ocorrencia &l = e.last();
    const QDate d = g.data;
    const QVariant tipoAnterior = g.atual ? g.atual->codTipoHistorico : QVariant();

    // Must come before the loop, whose first check would refuse the same case with a different
    // message. With a finalizing occurrence on 10/03 as the latest, a new finalizing one on 20/03
    // stops here, while one dated 10/03 itself goes on to the loop.
    if (tFinaliza && l.finaliza && d > l.data && g.insercao)
        return caixaOk(S(" Já existe uma ocorrência que finaliza o caso.\rOperação cancelada!"));
    for (const Ocorrencia &o : e) {
        // The closing day itself is included. If the case was closed on 10/03, a new occurrence on
        // 10/03 or 12/03 is refused, and one on 09/03 gets past this check.
        if (o.finaliza && o.data <= d && g.insercao)
            return caixaOk(S("A data da nova ocorrência deve ser anterior a do dia  ") + dia(o.data)
                           + S(", que é a data da ocorrência que finaliza o caso.") + QLatin1Char('\r')
                           + S("A Operação foi cancelada!"));
        // A change may not move a row before the latest date while an occurrence of another type
        // exists. With type 3 on 01/03 and type 5 on 10/03, moving the latter to 08/03 is refused
        // because of type 3. The comparison is with the type before the change, so the row being
        // changed does not block itself.
        if (d < l.data && !g.insercao && o.codTipoHistorico.toInt() != tipoAnterior.toInt())
            return caixaOk(S("A data da ocorrência ") + o.nomeTipo + S(" impede esta alteração.") + QLatin1Char('\r')
                           + S("Operação foi cancelada!"));
        // A finalizing type may not be dated before the latest occurrence, whether the row is new
        // or changed. Since this does not depend on the row being visited, it can answer on the
        // first pass, ahead of a closing date held by a later row.
        if (d < l.data && tFinaliza)
            return caixaOk(S("Uma inconsistência foi encontrado ao inserir o registro, verifique o tipo da ocorrência"
                             " e sua data.\rOperação foi cancelada!"));
        if (o.finaliza && tFinaliza && g.insercao)
            return Recusa{S("A ocorrênia já cadastrada, \"") + o.nomeTipo
                              + S("\" , impede o cadastro deste novo registro. Ambas são ocorrências que finiliza o caso.")
                              + QLatin1Char('\r') + S("A Operação foi cancelada!"),
                          ui::Kind::Information};
    }
    return std::nullopt;
}

// Writes the occurrence and returns it as stored, without reading it back. The type's name and
// finalizing flag come only from the join in ocorrencias, so a caller that needs them for the
// chosen type has to read the list again.
Ocorrencia Historico::gravar(const Gravacao &g, const QString &cdauxsan, const QString &nridedis) const
{
    return db::save(m_db, "Historico::gravar", [&] {
        // The server's time is taken once, so the stamp in the table and the one in the returned
        // object are the same.
        const QDateTime agora = db::serverNow(m_db);
        Ocorrencia o = g.atual.value_or(Ocorrencia());
        // Dates are stored at midnight, so occurrences of one day sort as equal and CodHistorico
        // orders them.
        const QDateTime data(g.data, QTime(0, 0));
        if (g.insercao) {
            o.codamostra = g.codamostra.trimmed();
            o.numboletim = g.numboletim;
            o.numdistrito = g.numdistrito;
            o.numinca = m_numinca;
            // The key is numbered within the sample code given as the scope at the end of the
            // call, so it does not identify a row by itself.
            o.codHistorico = int(LabRules::insertWithKey(
                m_db, LabRules::Table::HistoricoAmostra,
                [&](qint64 key) {
                    // The type is written twice, as number and as text, and the two must agree:
                    // sequencia works from CodTipoHistorico and rodape from tpocorlaudo.
                    db::execute(m_db,
                                S("INSERT INTO qe701043 (CodHistorico, codamostra, numboletim, numdistrito, numinca,"
                                  " tpocorlaudo, CodTipoHistorico, dtresultlaudo, Cddiglaudo, dtdiglaudo, numdistritoDig)"
                                  " VALUES (:k, :c, :b, :d, :i, :tp, :t, :dt, :u, :agora, :ud)"),
                                {{S("k"), key},
                                 {S("c"), o.codamostra},
                                 {S("b"), o.numboletim},
                                 {S("d"), o.numdistrito},
                                 {S("i"), m_numinca},
                                 {S("tp"), QString::number(g.tipo)},
                                 {S("t"), g.tipo},
                                 {S("dt"), data},
                                 {S("u"), cdauxsan.trimmed().toInt()},
                                 {S("agora"), agora},
                                 {S("ud"), nridedis.trimmed().toInt()}});
                },
                {{S("codamostra"), o.codamostra}}));
            o.cddiglaudo = cdauxsan.trimmed().toInt();
            o.digitacao = agora;
            o.numdistritoDig = nridedis.trimmed().toInt();
        } else {
            // The row is found by its old identity, including the survey it was read with (:ki),
            // while numinca is set to the current survey (:i). The two parameters must stay apart,
            // and the object takes the new survey only after the statement has run.
            db::execute(m_db,
                        S("UPDATE qe701043 SET tpocorlaudo = :tp, CodTipoHistorico = :t, dtresultlaudo = :dt, numinca = :i,"
                          " ModificadoPor = :u, ModificadoEm = :agora, ModificadoDistrito = :ud"
                          " WHERE CodHistorico = :k AND codamostra = :c AND numboletim = :b AND numdistrito = :d"
                          " AND numinca = :ki"),
                        {{S("tp"), QString::number(g.tipo)},
                         {S("t"), g.tipo},
                         {S("dt"), data},
                         {S("i"), m_numinca},
                         {S("u"), cdauxsan.trimmed().toInt()},
                         {S("agora"), agora},
                         {S("ud"), nridedis.trimmed().toInt()},
                         {S("k"), o.codHistorico},
                         {S("c"), o.codamostra},
                         {S("b"), o.numboletim},
                         {S("d"), o.numdistrito},
                         {S("ki"), o.numinca}});
            o.modificadoPor = cdauxsan.trimmed().toInt();
            o.modificadoEm = agora;
            o.modificadoDistrito = nridedis.trimmed().toInt();
            o.numinca = m_numinca;
        }
        o.codTipoHistorico = g.tipo;
        o.tpocorlaudo = QString::number(g.tipo);
        o.data = g.data;
        return o;
    });
}

// The full set of columns is needed because CodHistorico is numbered per sample or bulletin, so
// the same number occurs in other samples. The occurrence passed in must be one that was read or
// returned by gravar, with its key fields unchanged.
void Historico::excluir(const Ocorrencia &o) const
{
    db::save(m_db, "Historico::excluir", [&] {
        db::execute(m_db,
                    S("DELETE FROM qe701043 WHERE CodHistorico = :k AND codamostra = :c AND numboletim = :b"
                      " AND numdistrito = :d AND numinca = :i"),
                    {{S("k"), o.codHistorico},
                     {S("c"), o.codamostra},
                     {S("b"), o.numboletim},
                     {S("d"), o.numdistrito},
                     {S("i"), o.numinca}});
    });
}

// Pass the list in the order ocorrencias returns it. The text is replaced on each pass, so the
// last occurrence decides: a finalizing type followed by a non-finalizing one gives "Caso não
// finalizado.". An empty list leaves the dashes, and a sample with result NR is reported closed
// without looking at the list.
QString Historico::rodape(const QList<Ocorrencia> &ocorrencias, const QString &resultamostra) const
{
    if (resultamostra.trimmed() == S("NR"))
        return S("Animal com resultado NR, não reagente.\r caso finalizado.");
    QString texto = S("---------------------------");
    for (const Ocorrencia &o : ocorrencias) {
        // The type as its text column names it.
        db::Query q(m_db, S("SELECT Nome, UltimaOcorrencia FROM TipoHistorico WHERE CodTipoHistorico = :t"));
        bool ok = false;
        const int tipo = o.tpocorlaudo.toInt(&ok);
        bool fecha = false;
        QString nome;
        // Text that is not a number is not looked up and counts as not finalizing.
        if (ok) {
            q.bind(S("t"), tipo).exec();
            if (q.next()) {
                nome = db::trimmed(q.value(0));
                fecha = db::trimmed(q.value(1)) == S("SIM");
            }
        }
        texto = fecha ? S("Caso finalizado pela ocorrência \"") + nome + S("\" no dia ") + dia(o.data) + QLatin1Char('.')
                      : S("Caso não finalizado.");
    }
    return texto;
}

// ------------------------------------------------------------ destination

bool Historico::tipoFinalizaDestino(const QString &tpocorlaudo)
{
    static const QStringList fecham = {S("2"), S("4"), S("5"), S("6"), S("7"), S("8"), S("11"), S("12")};
    return fecham.contains(tpocorlaudo.trimmed());
}

std::optional<Recusa> Historico::recusaInsercaoDestino(const QString &ultimoTipo, const QString &codDistritoLogin,
                                                      const QString &cdatisan, int distritoAmostra,
                                                      const QString &nridedis)
{
    // A login of district "0000" may still add to a closed history; for the others the last record
    // has to be deleted first.
    if (tipoFinalizaDestino(ultimoTipo) && codDistritoLogin.trimmed() != S("0000"))
        return Recusa{S("O histórico foi finalizado com uma opção que não permite outro tipo de inserção de dado. Para"
                        " inserir outra informação exclua o ultimo registro do histórico e insira o novo.")};
    // All three conditions must hold for a refusal. A login of 1000 with nridedis 1000 is refused
    // for a sample of district 2000, but the same user with level SUP is accepted.
    if (cdatisan.trimmed() != S("SUP") && codDistritoLogin.trimmed().toInt() != distritoAmostra
        && nridedis.trimmed().toInt() != 0)
        return Recusa{S("Você não tem privilegio para executar esta operação!")};
    return std::nullopt;
}

// Level comes first, then district. ADM may delete in its own district, or anywhere when its login
// district is 0; SUP is not bound to a district. An ADM of 1000 is therefore refused for a sample
// of 2000.
std::optional<Recusa> Historico::recusaExclusaoDestino(const QString &cdatisan, const QString &codDistritoLogin,
                                                      int distritoAmostra)
{
    const QString nivel = cdatisan.trimmed();
    if (nivel != S("ADM") && nivel != S("SUP"))
        return Recusa{S("Você não tem privilegio para executar esta operação!\rSomente usuários com o perfil \"ADM\""
                        " ou \"SUP\" podem realizar esta operação.")};
    const int login = codDistritoLogin.trimmed().toInt();
    if (nivel != S("SUP") && login != 0 && login != distritoAmostra)
        return Recusa{S("Você não pode alterar registro de outro distrito!")};
    return std::nullopt;
}

// Login "0000" records under the sample's own district, others under theirs: "1000" with a sample
// of 3000 gives 1000.
int Historico::distritoDestino(const QString &codDistritoLogin, int distritoAmostra)
{
    return codDistritoLogin.trimmed() == S("0000") ? distritoAmostra : codDistritoLogin.trimmed().toInt();
}

// Returns the new CodHistorico. CodTipoHistorico is left out of the insert, which keeps these rows
// out of the check in sequencia. The typing user and time come from the caller, unlike gravar,
// which takes the time from the server.
int Historico::inserirDestino(const Destino &d) const
{
    // Numbered within the district the row is written under, so that a row
    // recorded away from the sample's district never meets a taken number.
    const QVariantMap escopo = {{S("codamostra"), d.codamostra.trimmed()},
                                {S("numinca"), m_numinca},
                                {S("numdistrito"), d.numdistrito},
                                {S("numboletim"), d.numboletim}};
    return int(LabRules::insertWithKey(
        m_db, LabRules::Table::HistoricoBoletim,
        [&](qint64 key) {
            db::execute(m_db,
                        S("INSERT INTO qe701043 (CodHistorico, codamostra, numboletim, numdistrito, numinca, tpocorlaudo,"
                          " dtresultlaudo, cddiglaudo, dtdiglaudo, numdistritoDig)"
                          " VALUES (:k, :c, :b, :d, :i, :tp, :dt, :u, :dig, :ud)"),
                        {{S("k"), key},
                         {S("c"), d.codamostra.trimmed()},
                         {S("b"), d.numboletim},
                         {S("d"), d.numdistrito},
                         {S("i"), m_numinca},
                         {S("tp"), d.tipo.trimmed()},
                         {S("dt"), QDateTime(d.data, QTime(0, 0))},
                         {S("u"), d.cddiglaudo},
                         {S("dig"), d.dtdiglaudo},
                         {S("ud"), d.numdistritoDig}});
        },
        escopo));
}

} // namespace murva::laboratory
