/*
 * Builds the two printed reports of the user register and opens the preview of the first. The list
 * report works on two levels: an outer query gives one row per district, and an inner query takes
 * the district's code from that row to fetch its people. Both queries, and the clock, sit in
 * lambdas that hold their own copy of the database handle. The single-user sheet uses the same
 * page header but has no query.
 */
#include "shell/RelUsuario.h"

#include "platform/db/Query.h"
#include "shell/DataModule.h"
#include "shell/Context.h"

namespace murva::shell {

using namespace murva::report;

namespace {

const QString kSim = QStringLiteral("Sim");
const QString kNao = QStringLiteral("Não");

// The boxes are laid out against a width of 190: the right-hand items start at 150 and are 40
// wide. The title ends at 17 + 6 = 23, the rule sits at 24 and the band is 26 high, so a taller
// title means moving the other two.
void cabecalho(Report &rep, const QString &titulo)
{
    Band &head = rep.band(BandKind::PageHeader, 26);
    head.label({0, 0, 100, 6}, QStringLiteral("MURva - Sistema Murvino"), QStringLiteral("qrlSistema")).bold().size(12);
    head.label({0, 6, 40, 5}, QStringLiteral("RIC007"), QStringLiteral("qrlRelatorio")).bold();
    head.label({0, 11, 100, 5}, QStringLiteral("CALDRINA"), QStringLiteral("qrlCidade"));
    head.label({0, 17, 120, 6}, titulo, QStringLiteral("qrlTitulo")).bold().size(11);
    head.system(SystemKind::Date, {150, 0, 40, 5}, {}, QStringLiteral("qrlData")).right();
    head.label({150, 6, 40, 5}, QStringLiteral("Rel.:0320_2"), QStringLiteral("qrlRel")).right();
    head.line({0, 24, 190, 0.3});
}

} // namespace

std::unique_ptr<Report> relatorioUsuarioGeral(const QSqlDatabase &db, const QString &distrito)
{
    auto rep = std::make_unique<Report>(QStringLiteral("RIC007"));
    rep->setTitle(QStringLiteral("Usuário e Agente Cadastrado"));
    cabecalho(*rep, QStringLiteral("Usuário e Agente Cadastrado"));
    // Gives the report the database server's time, so its date does not depend on the
    // workstation's clock.
    rep->beforeRun = [db](Report &r) { r.setNow(db::serverNow(db)); };

    // A district a page, its people below.
    Band &det = rep->band(BandKind::Detail, 9);
    det.newPagePerRow = true;
    det.field({0, 1, 150, 6}, QStringLiteral("Descricao"), {}, QStringLiteral("qrdDescricao")).bold().size(11);

    SubDetail &sub = rep->subDetail(QStringLiteral("Usuarios"), 5, [db](const Row &dist) {
        db::Query q(db, QStringLiteral("select cdauxsan, Nome, cdatisan, Bloqueado, controle from qe701006 "
                                       "where nridedis = :nridedis order by cdauxsan"));
        // The district code arrives as text and is bound as a number: "2000" becomes 2000. Text
        // that is not a number becomes 0, and the query then looks for district 0.
        q.bind(QStringLiteral("nridedis"), Rows::value(dist, QStringLiteral("codlmv")).toString().trimmed().toInt());
        q.exec();
        return Rows::fromQuery(q.raw());
    });
    sub.header.setHeight(7);
    sub.header.label({0, 1, 20, 5}, QStringLiteral("Código:")).bold();
    sub.header.label({22, 1, 100, 5}, QStringLiteral("Nome:")).bold();
    sub.header.label({124, 1, 25, 5}, QStringLiteral("Tipo Usúario:")).bold();
    sub.header.label({150, 1, 20, 5}, QStringLiteral("Bloqueado:")).bold();
    sub.header.label({172, 1, 18, 5}, QStringLiteral("Inativo:")).bold();
    sub.band.field({0, 0, 20, 5}, QStringLiteral("cdauxsan"), {}, QStringLiteral("qrdCdauxsan"));
    sub.band.field({22, 0, 100, 5}, QStringLiteral("Nome"), {}, QStringLiteral("qrdNome"));
    sub.band.field({124, 0, 25, 5}, QStringLiteral("cdatisan"), {}, QStringLiteral("qrdCdatisan"));
    // These two labels have no text of their own; beforePrint finds them by item name, so a
    // renamed label must be renamed there too.
    sub.band.label({150, 0, 20, 5}, {}, QStringLiteral("qrlBloqueado"));
    sub.band.label({172, 0, 18, 5}, {}, QStringLiteral("qrlInativo"));
    // The two flags are read in opposite ways. Bloqueado prints Sim only for "1", while controle
    // prints Não only for "A", so a null or blank controle counts as inactive. A row with
    // Bloqueado "0" and controle "A" prints Não in both columns.
    sub.band.beforePrint = [](BandContext &c) {
        const QString bloqueado = c.value(QStringLiteral("Bloqueado")).toString().trimmed() == QLatin1String("1") ? kSim : kNao;
        const QString inativo = c.value(QStringLiteral("controle")).toString().trimmed() == QLatin1String("A") ? kNao : kSim;
        Item &b = c.item(QStringLiteral("qrlBloqueado"));
        b.text = bloqueado;
        // The weight is set for both outcomes, so it does not depend on the row printed before.
        b.font.setBold(bloqueado == kNao);
        Item &i = c.item(QStringLiteral("qrlInativo"));
        i.text = inativo;
        i.font.setBold(inativo == kNao);
    };
    sub.footer.setHeight(8);
    sub.footer.label({0, 2, 60, 5}, QStringLiteral("Total cadastrado na regional:"), QStringLiteral("qrlTotal")).bold();
    sub.footer.aggregate({62, 2, 20, 5}, AggregateKind::Count, {}, {}, QStringLiteral("qrxTotal")).bold();

    rep->band(BandKind::PageFooter, 7).system(SystemKind::PageNumber, {160, 1, 30, 5}, QStringLiteral("Pag.:"),
                                              QStringLiteral("qrlPagina")).right();

    const QString escolhido = distrito.trimmed();
    rep->setData([db, escolhido] {
        // The fixed condition lets the district filter be added with a plain "and". In SQL a null
        // codDistrito fails the <> test as well, so such a row gets no page.
        QString sql = QStringLiteral(" select codlmv, Descricao from distrito where codDistrito <> 10");
        QVariantMap binds;
        if (escolhido != QLatin1String("Todos")) {
            sql += QStringLiteral(" and codLmv = :lmv");
            // Takes either the chooser's full text or a code already cut: "2000 - D.S.Valdorel"
            // and "2000" both bind "2000".
            binds.insert(QStringLiteral("lmv"), escolhido.left(4).trimmed());
        }
        sql += QStringLiteral(" order by CodDistrito");
        db::Query q(db, sql);
        q.bind(binds).exec();
        return Rows::fromQuery(q.raw());
    });
    return rep;
}

std::unique_ptr<Report> relatorioUsuarioIndividual()
{
    auto rep = std::make_unique<Report>(QStringLiteral("RIC007"));
    rep->setTitle(QStringLiteral("Dados Cadastrais de Usuário"));
    cabecalho(*rep, QStringLiteral("Dados Cadastrais de Usuário"));
    // A form of captions: it prints once, with no rows behind it.
    Band &det = rep->band(BandKind::Detail, 60);
    const QStringList captions = {QStringLiteral("Código:"), QStringLiteral("Data de nascimento:"),
                                  QStringLiteral("Identidade:"), QStringLiteral("CPF:"),
                                  QStringLiteral("PIS:"), QStringLiteral("CTPS:"),
                                  QStringLiteral("Telefone 1:"), QStringLiteral("Telefone 2:")};
    // Caption i sits at 2 + 7i, so the eighth one starts at 51 and ends at 56, inside the band's
    // 60. A ninth would end at 63 and needs a higher band.
    for (int i = 0; i < captions.size(); ++i)
        det.label({0, 2.0 + i * 7, 50, 5}, captions.at(i)).bold();
    rep->band(BandKind::PageFooter, 7).system(SystemKind::PageNumber, {160, 1, 30, 5}, QStringLiteral("Pag.:")).right();
    return rep;
}

void abrirUsuarioRelGeral(const ScreenRequest &request)
{
    QString distrito = request.values.value(QStringLiteral("distrito")).toString();
    if (distrito.isEmpty())
        distrito = gDistritoRel.isEmpty() ? QStringLiteral("Todos") : gDistritoRel;
    auto rep = relatorioUsuarioGeral(mainDb(), distrito);
    rep->preview(request.parent);
}

} // namespace murva::shell
