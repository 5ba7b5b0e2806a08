/*
 * Composes and lays out a certificate with one page for each sample handed over. When the report
 * runs, its data callback calls linhas(), which reads the samples in one query and turns each into
 * a row of finished text lines, with the exams and the confirming professional added by further
 * queries. The constructor places fields on a single detail band that refer to these lines by
 * column name, so a name changed in linhas(), blocoExame() or profissional() has to change in the
 * layout too. The fixed pictures are shown in the first run and hidden in later ones through
 * m_semFiguras.
 */
#include "laboratory/LaudoLaboratorio.h"

#include "laboratory/ConfiguracaoResultado.h"
#include "laboratory/EmissaoLaudo.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "shell/FixedCodes.h"
#include "shell/TextHelpers.h"

namespace murva::laboratory {

using namespace report;

namespace {
using shell::S;

// Trims the value because the page joins several columns into one line, where padding from the
// database would show as gaps.
QString texto(const Row &row, const char *column) { return db::trimmed(Rows::value(row, QLatin1String(column))); }
QString dataTexto(const QVariant &v) { return formatValue(v); }

// An exam block's four lines; bare captions without the exam.
void blocoExame(Row &row, int n, const QList<ExameLaudo> &exames)
{
    // n counts from 1 and is both the suffix of the columns and, less one, the index of the exam.
    // With a single exam, block 1 is filled, and block 2 finds 1 < 2 and gets the captions.
    const QString p = QString::number(n);
    if (exames.size() < n) {
        row.insert(S("kit") + p, S("KIT: "));
        row.insert(S("lote") + p, S("LOTE: "));
        row.insert(S("validade") + p, S("VALIDADE: "));
        row.insert(S("resultado") + p, S("RESULTADO: "));
        return;
    }
    const ExameLaudo &e = exames.at(n - 1);
    row.insert(S("kit") + p, S("KIT: ") + e.metodo + S(" LEISHMANIOSE VISCERAL CANINA"));
    // The validity shares the line of the batch. left(10) keeps the length of a dd/MM/yyyy date,
    // so that a time behind it would not be printed.
    row.insert(S("lote") + p, S("LOTE: ") + e.lote + S("  VALIDADE: ") + dataTexto(e.validade).left(10));
    // The column is still inserted, though empty, because the layout has a field for it and the
    // branch without an exam uses it for the caption.
    row.insert(S("validade") + p, QString());
    row.insert(S("resultado") + p, S("RESULTADO: ") + e.resultado + S(" - ") + e.descricao);
}

// The confirming professional, only when one of the laboratory's staff.
void profissional(const QSqlDatabase &db, Row &row)
{
    // The three values start empty and are inserted at the end in every case, so the layout finds
    // its columns even when nobody confirmed the sample or the person is not found.
    QString nome, funcao;
    QByteArray assinatura;
    const QVariant resp = Rows::value(row, S("respconfamostra"));
    if (!resp.isNull() && !db::trimmed(resp).isEmpty()) {
        // The inner join on the district with codLMV '10' is what limits the result to the
        // laboratory's staff: someone from another district yields no row and prints no name. The
        // council is a left join, so a member without one is still found.
        db::Query q(db, S("SELECT s.Nome, s.Escolaridade, s.CodigoConselho, c.Nome AS conselho, s.cdauxsan, s.nridedis"
                          " FROM qe701006 s JOIN distrito d ON d.CodDistrito = s.Distrito"
                          " LEFT JOIN conselho c ON c.Id_conselho = s.Id_conselho"
                          " WHERE s.cdauxsan = :u AND TRIM(d.codLMV) = '10'"));
        q.bind(S("u"), resp.toInt()).exec();
        if (q.next()) {
            // Column 3, the council, is placed before column 2, the registration code, which gives
            // name, " - ", council, ": ", code.
            nome = db::trimmed(q.value(0)) + S(" - ") + db::trimmed(q.value(3)) + S(": ") + db::trimmed(q.value(2));
            funcao = db::trimmed(q.value(1));
            // The signature is keyed by the person and nridedis together, both taken from the
            // staff row just read. Without a stored signature the name and function are printed
            // and the picture stays empty.
            db::Query a(db, S("SELECT imagen FROM assinatura WHERE cdauxsan = :u AND nridedis = :n"));
            a.bind(S("u"), q.value(4)).bind(S("n"), q.value(5)).exec();
            if (a.next())
                assinatura = a.value(0).toByteArray();
        }
    }
    row.insert(S("profissional"), nome);
    row.insert(S("funcao"), funcao);
    row.insert(S("assinatura"), assinatura);
}

} // namespace

QString TfrmLaudoLaboratorio::sexo(const QVariant &caoSexo)
{
    // Trimming and upper case come first, so " f" also matches.
    const QString s = db::trimmed(caoSexo).toUpper();
    if (s == QLatin1String("M"))
        return S("MACHO");
    if (s == QLatin1String("F"))
        return S("FÊMEA");
    return {};
}

QString TfrmLaudoLaboratorio::categoria(const QVariant &catboletim)
{
    // The list is checked before the shared caption is asked for, so a code outside it prints
    // nothing whatever categoryCaption would return. The comparison respects case: "am" is not
    // found.
    static const QStringList legendadas{S("AM"), S("CE"), S("CP"), S("DE"), S("IN"), S("MO"), S("RH"), S("CA")};
    const QString c = db::trimmed(catboletim);
    return legendadas.contains(c) ? shell::categoryCaption(c) : QString();
}

Rows TfrmLaudoLaboratorio::linhas(const QSqlDatabase &db, const QList<canine::AmostraLaudo> &amostras)
{
    // Filled by condicaoAmostras while the SQL text is being put together; the binding therefore
    // has to come after the text.
    QVariantMap values;
    // A missing bulletin, district, area or material leaves its values empty:
    // the page still prints.
    const QString sql = S("SELECT a.codamostra, a.numinca, a.numdistrito, d.Descricao AS descDistrito, b.nrideaab,"
                          " ar.DES_AREA_ABRN, a.numquart, b.catboletim, b.codlab, a.nompropri, a.desclograd, a.numendprop,"
                          " a.aptocomprop, a.nomecao, b.dtcoleta, b.dtentrega, a.tipolograd, a.dtconfamostra,"
                          " a.respconfamostra, t.nome AS material, a.caoSexo"
                          " FROM qe701042 a"
                          " LEFT JOIN qe701041 b ON b.numinca = a.numinca AND b.numdistrito = a.numdistrito"
                          " AND b.numboletim = a.numboletim"
                          " LEFT JOIN distrito d ON CAST(d.codLMV AS INTEGER) = a.numdistrito"
                          " LEFT JOIN ")
        + db::Dialect::of(db).otherTable(db::Dialect::padraoDatabase(), S("AreaAbrang"))
        + S(" ar ON ar.COD_AREA_ABRN = b.nrideaab"
            " LEFT JOIN tipo_amostra t ON t.id_tipo_amostra = b.tipomat")
        + canine::condicaoAmostras(amostras, values);
    db::Query q(db, sql);
    q.bind(values).exec();
    // The samples are read into memory first, since the loop below runs more queries on the same
    // connection for each of them.
    const QList<QVariantMap> amostrasLidas = q.rows();

    // Read once for the whole run: each page names the responsible person of today, even for a
    // sample confirmed under an earlier one.
    const ConfiguracaoResultado::Responsavel rt = ConfiguracaoResultado(db, 0).responsavelAtual();
    const QString responsavel = S("Responsável Técnico: ") + rt.nome + S(" - ") + rt.conselho + S(": ") + rt.registro;
    // The server's date is also taken once, so the pages of one run agree even around midnight.
    const QString lugarData = S("Vilarenda ") + db::serverNow(db).toString(S("dd/MM/yyyy")) + S(".");

    Rows out;
    // The row is a copy, to which the composed lines are added beside the columns of the query.
    for (QVariantMap row : amostrasLidas) {
        row.insert(S("responsavel"), responsavel);
        // The district's description is cut to 18 characters to leave room on the line for the
        // area, block, category and laboratory code that follow.
        row.insert(S("local"), texto(row, "descDistrito").left(18) + S(", Área:") + texto(row, "nrideaab") + S("-")
                                   + texto(row, "DES_AREA_ABRN") + S(", Quad.N°") + texto(row, "numquart") + S(", Cat.:")
                                   + categoria(Rows::value(row, S("catboletim"))) + S(", Cód.Lab.:") + texto(row, "codlab"));
        row.insert(S("proprietario"), S("PROPRIETÁRIO: ") + texto(row, "nompropri"));
        QString endereco = S("ENDEREÇO DO IMÓVEL: ") + texto(row, "tipolograd") + S(": ") + texto(row, "desclograd")
            + S(" ") + texto(row, "numendprop");
        // The complement gets its comma only when there is one. "RUA", "DAS FLORES", 120 and "AP
        // 2" give "RUA: DAS FLORES 120, AP 2."; without a complement the line ends "120.".
        if (!texto(row, "aptocomprop").isEmpty())
            endereco += S(", ") + texto(row, "aptocomprop");
        row.insert(S("endereco"), endereco + S("."));
        row.insert(S("cao"), S("NOME/CÓDIGO DO CÃO/SEXO: ") + texto(row, "nomecao") + S(" / ") + texto(row, "codamostra")
                                 + S(" / ") + sexo(Rows::value(row, S("caoSexo"))));
        row.insert(S("materialColetado"), S("MATERIAL COLETADO: ") + texto(row, "material"));
        row.insert(S("coleta"), S("DATA DA COLETA: ") + dataTexto(Rows::value(row, S("dtcoleta"))));
        row.insert(S("entrada"), S("DATA DA ENTRADA/LABORATÓRIO: ") + dataTexto(Rows::value(row, S("dtentrega"))));
        row.insert(S("liberado"),
                   S("Exame conferido e liberado em ") + dataTexto(Rows::value(row, S("dtconfamostra"))).left(10));
        const QList<ExameLaudo> exames = examesDaAmostra(db, Rows::value(row, S("numinca")), texto(row, "codamostra"));
        // The position in the list decides the block: the first exam goes under the heading for
        // immunochromatography and the second under the immunoenzymatic one, without a look at the
        // exam's method. The order in which examesDaAmostra returns them therefore matters, and a
        // third exam would not be printed.
        blocoExame(row, 1, exames);
        blocoExame(row, 2, exames);
        profissional(db, row);
        row.insert(S("lugardata"), lugarData);
        // Column names as the rows hold them.
        QVariantMap lower;
        // Names composed above, such as "materialColetado", have capitals; Rows::key brings them
        // to the form used for lookup.
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            lower.insert(Rows::key(it.key()), it.value());
        out.append(lower);
    }
    return out;
}

TfrmLaudoLaboratorio::TfrmLaudoLaboratorio(QSqlDatabase db, QList<canine::AmostraLaudo> amostras)
    : m_report(std::make_unique<Report>(S("TfrmLaudoLaboratorio")))
{
    Report &rep = *m_report;
    rep.setTitle(S("DIAGNÓSTICO SOROLÓGICO DE LEISHMANIOSE VISCERAL CANINA"));
    // The connection and the sample list are captured by value, so the callback does not depend on
    // the constructor's arguments still existing. The query runs when the report asks for its
    // data, not here.
    rep.setData([db, amostras] { return linhas(db, amostras); });
    // This callback and beforePrint below hold the object's address, so the report may run only
    // while this object exists and has not been moved.
    rep.afterRun = [this](Report &, const Document &) { m_semFiguras = true; };

    // The whole page is one detail band, and newPagePerRow starts a page for each row. Items are
    // placed from the top of the band and have to end within its height of 275; the lowest one
    // ends at 257.
    Band &det = rep.band(BandKind::Detail, 275);
    det.newPagePerRow = true;
    // Header of the page.
    det.picture({0, 0, 22, 22}, imagemLaudo(S("brasao.png")), S("imgBrasao"));
    det.picture({168, 0, 22, 22}, imagemLaudo(S("logo.png")), S("imgLogo"));
    det.label({25, 0, 140, 5}, S("SECRETARIA MUNICIPAL DE SAÚDE")).bold().center();
    det.label({25, 5, 140, 5}, S("LABORATÓRIO DE ZOONOSES - DEDER")).bold().center();
    det.label({25, 10, 140, 5}, S("DIAGNÓSTICO SOROLÓGICO DE LEISHMANIOSE VISCERAL CANINA")).bold().center();
    // The address is loaded while the layout is built and is the same on each page.
    det.label({25, 15, 140, 5}, textoLaudo(S("endereco_laboratorio.txt"))).size(7).center();
    det.field({0, 23, 190, 5}, S("responsavel")).size(8);
    det.field({0, 28, 190, 5}, S("local")).size(8);
    det.line({0, 34, 190, 0.3});
    // The sample.
    const char *identificacao[] = {"proprietario", "endereco", "cao", "materialColetado", "coleta", "entrada"};
    // Six lines at steps of 5.5 start at 36 and end at 63.5 + 5 = 68.5, just above the first exam
    // block at 72. A seventh would run into it.
    double y = 36;
    for (const char *col : identificacao) {
        det.field({0, y, 190, 5}, QLatin1String(col)).size(9);
        y += 5.5;
    }
    // The two exam blocks.
    const auto bloco = [&det](double top, int n, const QString &titulo, const QStringList &referencias) {
        const QString p = QString::number(n);
        // At a height of 72 the first block covers 72 to 144 and the second 146 to 218, which
        // leaves the notice at 220 free.
        det.shape(ShapeKind::Rectangle, {0, top, 190, 72});
        det.label({2, top + 1, 186, 5}, titulo).bold().center();
        det.field({2, top + 7, 186, 5}, S("kit") + p).size(9);
        det.field({2, top + 12, 120, 5}, S("lote") + p).size(9);
        det.field({125, top + 12, 60, 5}, S("validade") + p).size(9);
        det.field({2, top + 17, 186, 5}, S("resultado") + p).size(9).bold();
        det.label({2, top + 23, 186, 5}, S("VALORES DE REFERÊNCIA")).size(8).bold();
        // Three reference lines stand at top + 28, + 32 and + 36 and end at top + 40. A fourth
        // would end at top + 44 and overlap the release line at top + 42.
        double y = top + 28;
        for (const QString &r : referencias) {
            det.label({2, y, 186, 4}, r).size(7);
            y += 4;
        }
        det.field({2, top + 42, 120, 5}, S("liberado")).size(8);
        // Signature, name and function come from the same columns in both blocks, so the item
        // names take the block's number to stay distinct.
        det.pictureField({130, top + 40, 50, 14}, S("assinatura"), S("imgAssinatura") + p);
        det.field({2, top + 55, 186, 5}, S("profissional"), {}, S("qrlProfissional") + p).size(8).center();
        det.field({2, top + 60, 186, 5}, S("funcao"), {}, S("qrlFuncao") + p).size(8).center();
        det.label({2, top + 65, 186, 5}, S("Laboratório de Zoonoses")).size(8).center();
    };
    bloco(72, 1, S("MÉTODO: IMUNOCROMATOGRAFIA"),
          {S("1 - REAGENTE: As que apresentarem duas linhas roxa/rosa, uma na área de controle (C) e outra na área de "
             "teste (T)."),
           S("2 - NÃO REAGENTE: As que apresentarem uma linha roxa/rosa na área de controle (C) e nenhuma na área teste "
             "(T)."),
           S("3 - INVÁLIDO: As que não apresentarem uma linha roxa/rosa na área de controle (C).")});
    bloco(146, 2, S("MÉTODO: ENSAIO IMUNOENZIMÁTICO"),
          {S("1 - REAGENTE: As que apresentarem densidade ótica igual ou superior ao Cut-Off."),
           S("2 - INDETERMINADO: As que apresentarem densidade ótica entre o Cut-Off e a faixa cinza."),
           S("3 - NÃO REAGENTE: As que apresentarem densidade ótica inferior ao Cut-Off.")});
    // The notice and the place and date.
    det.label({0, 220, 190, 5}, S("AVISOS IMPORTANTES")).bold().size(9);
    det.label({0, 225, 190, 14},
              S("Os dados de identificação do responsável pelo animal são de inteira responsabilidade das equipes de "
                "coleta. O Ministério da Saúde recomenda duas técnicas sorológicas para o diagnóstico da leishmaniose "
                "visceral canina: o teste rápido imunocromatográfico TR-DPP para triagem e o ensaio imunoenzimático "
                "ELISA para confirmação; é caso confirmado o cão que apresentar resultados reagentes nas duas técnicas."))
        .size(7)
        .wrap(false);
    det.label({0, 240, 190, 5},
              S("Fonte: Ministério da Saúde - Nota técnica conjunta sobre a mudança no protocolo do diagnóstico da "
                "leishmaniose visceral canina."))
        .size(7);
    det.field({0, 252, 190, 5}, S("lugardata")).center();
    // Runs before the band is printed and finds the pictures by the names given to them above.
    // m_semFiguras is still false throughout the first run, because afterRun sets it at the end.
    det.beforePrint = [this](BandContext &c) {
        if (m_semFiguras) {
            c.item(S("imgBrasao")).visible = false;
            c.item(S("imgLogo")).visible = false;
        }
    };
}

} // namespace murva::laboratory
