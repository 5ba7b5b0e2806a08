/*
 * Selects laboratory samples by bulletin, protocol or collection period and by result, and lays
 * out one certificate page for each. SelecaoLaudo carries the choice: carimbar() writes the issue
 * date for it, linhas() reads the joined rows, and paginas() adds the district name and two exam
 * blocks to each row. The reports use paginas() as their data source, so their layouts depend on
 * the column names written there. Reading does not stamp a sample; the caller decides when
 * carimbar() runs. naoImpressos() lists samples that have no stamp yet.
 */
#include "laboratory/EmissaoLaudo.h"

#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/report/Format.h"
#include "platform/system/DataFolder.h"
#include "platform/system/Formats.h"
#include "shell/TextHelpers.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace murva::laboratory {

using namespace report;

namespace {
using shell::S;

// The result condition on the sample (alias given); codes are the system's own.
QString condicaoResultado(ResultadoLaudo r, const QString &alias)
{
    // The codes come from the fixed lists of codigos(), so they go into the SQL as literals and
    // need no binding. For MonitorarIndeterminado and alias b the result is b.resultamostra IN
    // ('MO','IN').
    QStringList quoted;
    for (const QString &c : EmissaoLaudo::codigos(r))
        quoted << QLatin1Char('\'') + c + QLatin1Char('\'');
    return alias + S(".resultamostra IN (") + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The whole last day counts.
void bindPeriodo(QVariantMap &v, const SelecaoLaudo &s)
{
    // A half-open range: for a period from the 1st to the 3rd, ini is 00:00 on the 1st and fim is
    // 00:00 on the 4th. The SQL must therefore compare with >= :ini and < :fim; with <= a sample
    // dated midnight of the 4th would slip in.
    v.insert(S("ini"), s.inicio.startOfDay());
    v.insert(S("fim"), s.fim.addDays(1).startOfDay());
}
} // namespace

// Monitor and indeterminate are handled as one result with two codes; that case leaves the switch
// and reaches the last return.
QStringList EmissaoLaudo::codigos(ResultadoLaudo r)
{
    switch (r) {
    case ResultadoLaudo::Positivo:
        return {S("PO")};
    case ResultadoLaudo::Negativo:
        return {S("NE")};
    case ResultadoLaudo::MonitorarIndeterminado:
        break;
    }
    return {S("MO"), S("IN")};
}

// Whole thousands from 0 to 9000 index the name list: 3000 / 1000 = 3 gives Leste. Another number,
// such as 3500, comes back as its own text. The ok flag must be tested, because a text that is no
// number converts to 0 and would read as CCZ.
QString EmissaoLaudo::nomeDistrito(const QVariant &numdistrito)
{
    static const QStringList nomes{S("CCZ"),   S("Quinelo"), S("Valdorel"), S("Leste"), S("Nordeste"),
                                   S("Noroeste"), S("Norte"), S("Oeste"),   S("Lirandel"), S("Campo Duriel")};
    bool ok = false;
    const int d = numdistrito.toInt(&ok);
    if (ok && d % 1000 == 0 && d >= 0 && d <= 9000)
        return nomes.at(d / 1000);
    return numdistrito.toString();
}

// Null is answered first, since it would convert to 0 and print as filter paper. A code other than
// 0 and 1 is printed as its number.
QString EmissaoLaudo::material(const QVariant &tipomat)
{
    if (tipomat.isNull())
        return {};
    const int t = tipomat.toInt();
    if (t == 0)
        return S("Papel Filtro");
    if (t == 1)
        return S("Soro");
    return QString::number(t);
}

// The complement is added with its caption only when it holds something; the other parts are
// joined with their separators even if empty.
QString EmissaoLaudo::endereco(const Row &row)
{
    QString t = db::trimmed(Rows::value(row, S("tipolograd"))) + S(": ") + db::trimmed(Rows::value(row, S("desclograd")))
        + S("  Nº") + db::trimmed(Rows::value(row, S("numendprop")));
    const QString complemento = db::trimmed(Rows::value(row, S("aptocomprop")));
    if (!complemento.isEmpty())
        t += S(" Complemento: ") + complemento;
    return t;
}

// Stamps hoje on the confirmed samples of the selection and returns the number of rows affected.
// An earlier stamp is not tested, so a repeated issue replaces the date. The protocol and the
// collection date are read from the bulletin, hence the EXISTS subqueries for those two criteria.
int EmissaoLaudo::carimbar(const SelecaoLaudo &s, const QDate &hoje) const
{
    QVariantMap v{{S("hoje"), hoje}, {S("dis"), s.distrito}};
    QString sql = S("UPDATE qe701042 SET emirelat = :hoje WHERE confamostra = 'OK' AND ")
        + condicaoResultado(s.resultado, S("qe701042"));
    // Each bulletin and protocol is matched in the sample's own survey.
    switch (s.criterio) {
    case CriterioLaudo::Boletim:
        sql += S(" AND numboletim = :bol AND numdistrito = :dis AND numinca = :inca");
        v.insert(S("bol"), s.boletim);
        v.insert(S("inca"), s.numinca);
        break;
    case CriterioLaudo::Protocolo:
        // The protocol must also be present in qe701044 for the bulletin's survey; a number found
        // only on the bulletin stamps nothing.
        sql += S(" AND numinca = :inca AND EXISTS (SELECT 1 FROM qe701041 b WHERE b.numdistrito = qe701042.numdistrito"
                 " AND b.numboletim = qe701042.numboletim AND b.numinca = qe701042.numinca AND b.numdistrito = :dis"
                 " AND b.numproto IN (SELECT d.numproto FROM qe701044 d WHERE d.numproto = :proto AND d.numinca = b.numinca))");
        v.insert(S("proto"), s.protocolo);
        v.insert(S("inca"), s.numinca);
        break;
    case CriterioLaudo::Periodo:
        // Here any protocol registered in the bulletin's survey will do; a bulletin without one is
        // left out.
        sql += S(" AND numdistrito = :dis AND EXISTS (SELECT 1 FROM qe701041 b WHERE b.numdistrito = qe701042.numdistrito"
                 " AND b.numboletim = qe701042.numboletim AND b.numinca = qe701042.numinca"
                 " AND b.dtcoleta >= :ini AND b.dtcoleta < :fim"
                 " AND b.numproto IN (SELECT d.numproto FROM qe701044 d WHERE d.numinca = b.numinca))");
        bindPeriodo(v, s);
        break;
    }
    return db::save(m_db, "EmissaoLaudo::carimbar", [&] {
        db::Query q(m_db, sql);
        q.bind(v).exec();
        return q.numRowsAffected();
    });
}

// The joins are inner ones: a sample appears only if its bulletin has a coverage area row in
// qe701030 and a laboratory code row in qe701045 of the same survey.
Rows EmissaoLaudo::linhas(const SelecaoLaudo &s) const
{
    QVariantMap v{{S("dis"), s.distrito}};
    QString sql = S("SELECT a.numdistrito, a.nrideaab, x.dsideaab, b.codamostra, a.dtcoleta, a.catboletim, b.numquart,"
                    " b.nompropri, b.tipolograd, b.desclograd, b.numendprop, b.aptocomprop, b.nomecao, b.dtresultamostra,"
                    " b.resultamostra, b.resultelisa, b.resultrifi, c.codlab, c.dtcodlab, a.tipoMat, b.respConfAmostra,"
                    " a.numboletim, b.numinca, b.NumLotRIFI, b.NumLotELISA"
                    " FROM qe701041 a"
                    " JOIN qe701042 b ON b.numdistrito = a.numdistrito AND b.numboletim = a.numboletim"
                    " AND b.numinca = a.numinca"
                    " JOIN qe701030 x ON x.nrideaab = a.nrideaab"
                    " JOIN qe701045 c ON c.codlab = a.codlab AND c.numinca = a.numinca");
    // The protocol table has to be joined before WHERE is appended, so the criterion is tested
    // here and again in the switch.
    if (s.criterio == CriterioLaudo::Protocolo)
        sql += S(" JOIN qe701044 d ON d.numproto = a.numproto AND d.numinca = a.numinca");
    sql += S(" WHERE b.confamostra = 'OK' AND ") + condicaoResultado(s.resultado, S("b"));
    switch (s.criterio) {
    case CriterioLaudo::Boletim:
        sql += S(" AND a.numdistrito = :dis AND a.numboletim = :bol");
        v.insert(S("bol"), s.boletim);
        break;
    case CriterioLaudo::Protocolo:
        sql += S(" AND a.numdistrito = :dis AND a.numproto = :proto");
        v.insert(S("proto"), s.protocolo);
        break;
    case CriterioLaudo::Periodo:
        sql += S(" AND a.numdistrito = :dis AND a.dtcoleta >= :ini AND a.dtcoleta < :fim");
        bindPeriodo(v, s);
        break;
    }
    db::Query q(m_db, sql);
    q.bind(v).exec();
    return Rows::fromQuery(q.raw());
}

// A missing description leaves the result alone, and a description without a result is not
// printed.
QString ExameLaudo::resultadoTexto() const
{
    if (resultado.isEmpty() || descricao.isEmpty())
        return resultado;
    return resultado + S(" - ") + descricao;
}

// Gives at most two exams, those with the lowest Id_exame, to match the two exam blocks of the
// layouts. LEFT JOIN keeps an exam whose method, result or batch is not found; those fields are
// then empty.
QList<ExameLaudo> examesDaAmostra(const QSqlDatabase &db, const QVariant &numinca, const QString &codamostra)
{
    db::Query q(db, S("SELECT m.nome AS metodo, r.nome AS resultado, r.descricao, l.Numero_lote, l.Data_validade"
                      " FROM exame e"
                      " LEFT JOIN tipo_metodo_exame m ON m.id_tipo_metodo_exame = e.Id_tipo_metodo_exame"
                      " LEFT JOIN Tipo_Resultado r ON r.Id_Tipo_resultado = e.Id_Tipo_resultado"
                      " LEFT JOIN lote_exame l ON l.Id_lote_exame = e.Id_lote_exame"
                      " WHERE e.Numinca = :i AND e.Codamostra = :c ORDER BY e.Id_exame"));
    q.bind(S("i"), numinca).bind(S("c"), codamostra).exec();
    QList<ExameLaudo> out;
    while (q.next() && out.size() < 2)
        out.append({db::trimmed(q.value(0)), db::trimmed(q.value(1)), db::trimmed(q.value(2)), db::trimmed(q.value(3)),
                    q.value(4)});
    return out;
}

namespace {
// A sample typed on the older result screen has no exam rows: its RIFI and
// ELISA readings and their kit batches are its exams.
QList<ExameLaudo> leiturasAntigas(const QSqlDatabase &db, const Row &row)
{
    QList<ExameLaudo> out;
    // Empty readings are skipped, so a sample with just an ELISA reading has it as its first exam.
    // Each reading present costs one more query for its description. The validity stays unset, as
    // the row brings none.
    const auto leitura = [&](const QString &metodo, const char *resultado, const char *lote) {
        const QString codigo = db::trimmed(Rows::value(row, QLatin1String(resultado)));
        if (codigo.isEmpty())
            return;
        const QString descricao = db::trimmed(
            db::scalar(db, S("SELECT descricao FROM Tipo_Resultado WHERE nome = :n"), {{S("n"), codigo}}));
        out.append({metodo, codigo, descricao, db::trimmed(Rows::value(row, QLatin1String(lote))), {}});
    };
    leitura(S("RIFI"), "resultrifi", "NumLotRIFI");
    leitura(S("ELISA"), "resultelisa", "NumLotELISA");
    return out;
}
} // namespace

// Turns each row of linhas() into the data of one page. The exam table is asked once per sample,
// and the older readings serve only when it holds nothing, so the two sources are not mixed on a
// page.
Rows EmissaoLaudo::paginas(const SelecaoLaudo &s) const
{
    const Rows rows = linhas(s);
    Rows out;
    for (int i = 0; i < rows.size(); ++i) {
        Row row = rows.at(i);
        row.insert(S("distritonome"), nomeDistrito(Rows::value(row, S("numdistrito"))));
        QList<ExameLaudo> exames =
            examesDaAmostra(m_db, Rows::value(row, S("numinca")), db::trimmed(Rows::value(row, S("codamostra"))));
        if (exames.isEmpty())
            exames = leiturasAntigas(m_db, row);
        // Both blocks are written even when an exam is missing; a default ExameLaudo then gives
        // blanks. The keys, such as exame1_metodo and exame2_lote, are the names that the layouts
        // ask for.
        for (int n = 1; n <= 2; ++n) {
            const ExameLaudo e = n <= exames.size() ? exames.at(n - 1) : ExameLaudo();
            const QString p = S("exame") + QString::number(n) + QLatin1Char('_');
            row.insert(p + S("metodo"), e.metodo);
            row.insert(p + S("lote"), e.lote);
            row.insert(p + S("validade"), sys::formatDate(db::toDate(e.validade)));
            row.insert(p + S("resultado"), e.resultadoTexto());
        }
        out.append(row);
    }
    return out;
}

// Takes a single result code, not a ResultadoLaudo. A sample leaves this list once its emirelat is
// filled, which is what carimbar() does.
QList<LaudoPendente> EmissaoLaudo::naoImpressos(int distrito, int numinca, const QString &resultado) const
{
    db::Query q(m_db, S("SELECT A.numboletim, B.codamostra, A.numproto, A.dtentrega FROM qe701041 A"
                        " JOIN qe701042 B ON B.numboletim = A.numboletim AND B.numdistrito = A.numdistrito"
                        " AND B.numinca = A.numinca"
                        " WHERE A.numdistrito = :d AND A.numinca = :i AND B.resultamostra = :r AND B.emirelat IS NULL"
                        " AND B.confamostra IS NOT NULL ORDER BY A.numboletim, B.codamostra"));
    q.bind(S("d"), distrito).bind(S("i"), numinca).bind(S("r"), resultado).exec();
    QList<LaudoPendente> out;
    // The braces fill LaudoPendente by position, so the order of the SELECT list counts.
    while (q.next())
        out.append({q.value(0), db::trimmed(q.value(1)), q.value(2), q.value(3)});
    return out;
}

// A missing file gives a null image, and the certificate is still built.
QImage imagemLaudo(const QString &arquivo)
{
    const QString path = QDir(sys::dataFolder()).filePath(S("Laudo/") + arquivo);
    return QFile::exists(path) ? QImage(path) : QImage();
}

// A file that cannot be opened reads as an empty text, so the label that shows it has nothing to
// print. Trimming removes the line end that an editor leaves at the end of the file.
QString textoLaudo(const QString &arquivo)
{
    QFile f(QDir(sys::dataFolder()).filePath(S("Laudo/") + arquivo));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

// ------------------------------------------------------------------ reports

namespace {

// The workstation's date, taken when the layout is built and not when it is printed.
QString hojeEstacao() { return QDate::currentDate().toString(S("dd/MM/yyyy")); }

// The lambda copies the connection and the selection, as it can run after the caller's arguments
// are gone. The rows are read when the report asks for them, not here.
std::unique_ptr<Report> novoLaudo(const QString &nome, const QString &titulo, QSqlDatabase db, const SelecaoLaudo &s)
{
    auto rep = std::make_unique<Report>(nome);
    rep->setTitle(titulo);
    rep->setPrintIfEmpty(true);
    rep->setData([db, s] { return EmissaoLaudo(db).paginas(s); });
    return rep;
}

// Caption then value on one line.
void par(Band &b, double x, double y, double wCaption, double wValue, const QString &caption, const QString &column)
{
    // The value starts where the caption ends: at x 145 with a caption 15 wide and a value 30
    // wide, the value runs from 160 to 190, the right edge of the titles.
    b.label({x, y, wCaption, 5}, caption).bold();
    b.field({x + wCaption, y, wValue, 5}, column);
}

// The negative and the monitor/indeterminate certificates share a layout.
std::unique_ptr<Report> laudoSimples(const QString &nome, const QString &titulo, const QString &periodo, QSqlDatabase db,
                                     const SelecaoLaudo &s)
{
    auto rep = novoLaudo(nome, titulo, std::move(db), s);
    Band &det = rep->band(BandKind::Detail, 262);
    // One detail band carries the whole certificate, so each sample needs a page of its own.
    det.newPagePerRow = true;
    const QString criterio = s.criterio == CriterioLaudo::Boletim     ? S("BOLETIM")
                             : s.criterio == CriterioLaudo::Protocolo ? S("PROTOCOLO")
                                                                      : periodo;
    det.label({0, 0, 190, 8}, titulo).bold().size(14).center();
    det.label({0, 9, 190, 5}, criterio).center();
    det.label({0, 18, 190, 5}, S("PREFEITURA MUNICIPAL DE VILARENDA")).bold().center();
    det.label({0, 23, 190, 5}, S("SECRETARIA MUNICIPAL DE SAÚDE")).bold().center();
    det.label({0, 28, 190, 5}, S("GERÊNCIA DE CONTROLE DE ZOONOSES - LABORATÓRIO DE ZOONOSES (DEDER)")).bold().center();
    det.line({0, 35, 190, 0.5});
    // The health district's line names the sample's coverage area.
    det.label({0, 42, 35, 5}, S("Distrito Sanitário:")).bold();
    det.field({35, 42, 15, 5}, S("nrideaab"));
    det.field({50, 42, 90, 5}, S("dsideaab"));
    par(det, 145, 42, 15, 30, S("Quadra:"), S("numquart"));
    par(det, 0, 53, 20, 40, S("Categoria:"), S("catboletim"));
    par(det, 100, 53, 30, 60, S("Data da Coleta:"), S("dtcoleta"));
    par(det, 0, 62, 25, 90, S("Proprietário:"), S("nompropri"));
    par(det, 0, 72, 25, 60, S("Nome do Cão:"), S("nomecao"));
    par(det, 100, 72, 20, 40, S("Amostra:"), S("codamostra"));
    det.label({0, 82, 20, 5}, S("Endereço:")).bold();
    det.field({20, 82, 12, 5}, S("tipolograd"));
    det.field({32, 82, 90, 5}, S("desclograd"));
    par(det, 125, 82, 17, 25, S("Número:"), S("numendprop"));
    par(det, 0, 92, 25, 60, S("Complemento:"), S("aptocomprop"));
    par(det, 0, 102, 55, 45, S("Data de entrada no laboratório:"), S("dtcodlab"));
    par(det, 105, 102, 35, 50, S("Data do resultado:"), S("dtresultamostra"));
    // The exams as the laboratory typed them: method, result, kit batch.
    det.label({0, 115, 50, 5}, S("Exames")).bold();
    for (int n = 1; n <= 2; ++n) {
        const QString p = S("exame") + QString::number(n) + QLatin1Char('_');
        // Exam 1 starts at 122 and exam 2 at 136, with its second line ending at 146, above the
        // remark at 152. A third block would start at 150 and run into it.
        const double y = 122 + (n - 1) * 14;
        det.field({0, y, 105, 5}, p + S("metodo"));
        par(det, 110, y, 22, 58, S("Resultado:"), p + S("resultado"));
        par(det, 10, y + 5, 12, 60, S("Lote:"), p + S("lote"));
        par(det, 85, y + 5, 20, 40, S("Validade:"), p + S("validade"));
    }
    det.label({0, 152, 50, 5}, S("Observação")).bold();
    det.label({0, 158, 120, 5}, S("Exame repetido e resultado confirmado(s)"));
    par(det, 120, 158, 25, 40, S("Código DEDER:"), S("codlab"));
    det.label({0, 200, 100, 5}, S("Vilarenda ") + hojeEstacao());
    det.picture({70, 210, 50, 25}, imagemLaudo(S("assinatura.png")), S("imgAssinatura"));
    det.label({0, 238, 190, 5}, textoLaudo(S("signatario.txt")), S("qrlNomeRespLab")).center();
    det.label({0, 244, 190, 5}, S("Gerente - Laboratório de Zoonoses")).center();
    return rep;
}

} // namespace

// The title is fixed here while the rows follow s.resultado, so the caller must pass a selection
// whose result fits the title. The same goes for the other two certificates.
TfrmRelat0010::TfrmRelat0010(QSqlDatabase db, const SelecaoLaudo &s)
    : m_report(laudoSimples(S("TfrmRelat0010"), S("LAUDO NEGATIVO"), S("PERIODO"), std::move(db), s))
{
}

TfrmRelat0011::TfrmRelat0011(QSqlDatabase db, const SelecaoLaudo &s)
    : m_report(laudoSimples(S("TfrmRelat0011"), S("LAUDO MONITORAR - DUV"), S("RADIOPERIODO"), std::move(db), s))
{
}

// Has a layout of its own on the shared data source. field() prints a column as it stands; the
// labels created without text are filled for each sample by beforePrint at the end.
Tfrmrelat0009::Tfrmrelat0009(QSqlDatabase db, const SelecaoLaudo &s)
    : m_report(novoLaudo(S("Tfrmrelat0009"), S("DIAGNÓSTICO SOROLÓGICO DE LEISHMANIOSE CANINA"), std::move(db), s))
{
    Band &det = m_report->band(BandKind::Detail, 262);
    det.newPagePerRow = true;
    det.picture({0, 0, 30, 22}, imagemLaudo(S("logo.png")), S("imgLogo"));
    det.label({35, 2, 155, 5}, S("SECRETARIA MUNICIPAL DE SAÚDE")).bold().center();
    det.label({35, 8, 155, 5}, S("LABORATÓRIO DE ZOONOSES - DEDER")).bold().center();
    det.label({35, 14, 155, 6}, S("DIAGNÓSTICO SOROLÓGICO DE LEISHMANIOSE CANINA")).bold().size(12).center();
    det.line({0, 24, 190, 0.5});
    det.label({0, 28, 22, 5}, S("Dist. Sanit.:")).bold();
    det.label({22, 28, 28, 5}, {}, S("qrlDistrito"));
    det.label({50, 28, 25, 5}, S("Área Abrang.:")).bold();
    det.field({75, 28, 12, 5}, S("nrideaab"));
    det.field({87, 28, 60, 5}, S("dsideaab"));
    par(det, 150, 28, 12, 28, S("Quart."), S("numquart"));
    par(det, 0, 35, 20, 30, S("Categoria:"), S("catboletim"));
    par(det, 60, 35, 25, 40, S("Cód. DEDER:"), S("codlab"));
    par(det, 0, 44, 25, 165, S("Proprietário:"), S("nompropri"));
    det.label({0, 51, 20, 5}, S("Endereço:")).bold();
    det.label({20, 51, 170, 5}, {}, S("qrlEndereco"));
    det.label({0, 58, 190, 5}, {}, S("qrlNomeCao"));
    det.label({0, 65, 20, 5}, S("Material:")).bold();
    det.label({20, 65, 60, 5}, {}, S("qrlMaterial"));
    par(det, 0, 72, 30, 60, S("Data da Coleta:"), S("dtcoleta"));
    par(det, 95, 72, 45, 50, S("Data da Entrada / DEDER :"), S("dtcodlab"));
    det.label({0, 82, 30, 5}, S("EXAMES:")).bold();
    // Each exam as the laboratory typed it: method, kit batch, validity, result.
    for (int n = 1; n <= 2; ++n) {
        const QString p = S("exame") + QString::number(n) + QLatin1Char('_');
        // Each exam takes 13: the first has its lines at 88 and 94, the second at 101 and 107,
        // ending at 112 above the reference values at 118.
        const double y = 88 + (n - 1) * 13;
        det.label({0, y, 120, 5}, {}, S("qrlExame") + QString::number(n));
        det.label({10, y + 6, 12, 5}, S("Lote:"));
        det.field({22, y + 6, 36, 5}, p + S("lote"));
        det.label({60, y + 6, 18, 5}, S("Validade:"));
        det.field({78, y + 6, 38, 5}, p + S("validade"));
        det.field({120, y + 6, 70, 5}, p + S("resultado")).bold();
    }
    det.label({0, 118, 80, 5}, S("VALORES DE REFERÊNCIA")).bold();
    det.label({0, 124, 190, 5},
              S("1. REAGENTE: Aquele que possua título igual ou superior ao ponto de corte que é a diluição de 1:40 na técnica"))
        .size(8);
    det.label({0, 129, 190, 5}, S("de RIFI ou acima da linha do corte recomendado pelo fabricante do KIT de ELISA.")).size(8);
    det.label({0, 134, 190, 5},
              S("2. INDETERMINADO: Valores limites que as técnicas não foram capazes de determinar como reagente."))
        .size(8);
    det.label({0, 139, 190, 5}, S("RECOMENDA-SE NOVA COLETA APÓS 30 DIAS DO ULTIMO EXAME.")).size(8);
    det.label({0, 150, 80, 5}, S("AVISO IMPORTANTE")).bold();
    det.label({0, 156, 190, 5},
              S("AS DUAS TÉCNICAS SOROLÓGICAS (ELISA E RIFI) SÃO RECOMENDADAS PELO MINISTÉRIO DA SAÚDE PARA O"))
        .size(8);
    det.label({0, 161, 190, 5},
              S("DIAGNÓSTICO DA LVC. EM CASO DE DIVERGÊNCIA ENTRE AS DUAS TÉCNICAS, CONSIDERA-SE A RIFI COMO"))
        .size(8);
    det.label({0, 166, 190, 5}, S("CONFIRMATÓRIO.")).size(8);
    det.label({0, 174, 190, 5},
              S("Fonte: Ministério da Saúde - Manual de Vigilância e Controle da Leishmaniose Visceral Canina. Pg. 28-29, 2003."))
        .size(7);
    // The text gets its brackets only if there is some, so a missing file leaves no empty pair on
    // the page.
    const QString web = textoLaudo(S("endereco_web.txt"));
    det.label({0, 179, 190, 5}, web.isEmpty() ? QString() : S("(") + web + S(")")).size(7);
    det.label({0, 200, 100, 5}, S("Vilarenda ") + hojeEstacao());
    det.label({0, 238, 190, 5}, textoLaudo(S("signatario.txt")), S("qrlNomeRespLab")).center();
    det.label({0, 244, 190, 5}, S("Gerente - Laboratório de Zoonoses")).center();
    // Sets the texts that join several columns or need a conversion. The lambda captures nothing
    // and takes everything from c, so it can run after the constructor is done. The names given to
    // setText must match those of the labels above.
    det.beforePrint = [](BandContext &c) {
        c.setText(S("qrlDistrito"), EmissaoLaudo::nomeDistrito(c.value(S("numdistrito"))));
        c.setText(S("qrlEndereco"), EmissaoLaudo::endereco(c.row()));
        c.setText(S("qrlNomeCao"), S("Nome do Cão : ") + db::trimmed(c.value(S("nomecao"))) + S(",  Código Amostra : ")
                                       + db::trimmed(c.value(S("codamostra"))));
        c.setText(S("qrlMaterial"), EmissaoLaudo::material(c.value(S("tipomat"))));
        // The dash belongs to the method: without an exam the label is still set, to an empty
        // text, so no lone dash is printed.
        for (const char *n : {"1", "2"}) {
            const QString metodo = db::trimmed(c.value(S("exame") + QLatin1String(n) + S("_metodo")));
            c.setText(S("qrlExame") + QLatin1String(n), metodo.isEmpty() ? QString() : S("- ") + metodo);
        }
    };
}

} // namespace murva::laboratory
