/*
 * Lays out the printed spraying bulletin as report bands and fills them from the row sources in
 * m_fonte. The constructor builds the bands once and leaves callbacks in them: setData asks for
 * the bulletin headers, and the sub-detail asks for the items of the header row it is given. The
 * beforePrint callbacks fill the labels that have a name but no fixed text, from the row or from
 * lookups through m_db. A lookup that ends in a DbError leaves its text blank and queues the
 * message for later, so the print goes on.
 */
#include "spraying/BoletimBorrifacao.h"
#include "platform/ui/Application.h"

#include "platform/db/Dialect.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "shell/Context.h"
#include "shell/TextHelpers.h"

namespace murva::spraying {

using namespace report;

namespace {
using shell::S;
using shell::vazio;
} // namespace

TfrmBoletimBorrifacao::TfrmBoletimBorrifacao(FonteBoletins fonte, QSqlDatabase db)
    : m_fonte(std::move(fonte)), m_db(std::move(db)), m_rel(S("frmBoletimBorrifacao"))
{
    // The callbacks stored below capture this and read m_fonte and m_db when the report runs, so
    // the object must stay in place for as long as the report can run.
    Report &r = m_rel;
    r.setTitle(S("Boletim Diário"));
    r.setOrientation(QPageLayout::Landscape);
    r.setMargins(QMarginsF(10, 10, 10, 10));
    r.setPrintIfEmpty(true);
    // Columns that end at the right margin are sized from w: the area starts at 122 and takes w -
    // 122.
    const double w = r.contentWidth();

    Band &titulo = r.band(BandKind::Title, 26);
    titulo.label({0, 0, 60, 5}, {}, S("qrlDataHora")).size(8);
    titulo.label({0, 0, w, 6}, S("MURva - Sistema Murvino")).center().bold().size(12);
    titulo.label({0, 6, w, 5}, S("CALDRINA")).center().size(9);
    titulo.label({0, 12, w, 6}, S("Boletim Diário")).center().bold().size(11);
    titulo.label({0, 19, w, 5}, {}, S("qrlPeriodo")).center().size(9);
    titulo.beforePrint = [this](BandContext &c) {
        QString agora;
        try {
            agora = sys::formatDateTime(db::serverNow(m_db));
        } catch (const db::DbError &e) {
            // The page prints without the server's time; the user is told
            // once the pages are laid out.
            ui::showDbErrorLater(e);
        }
        // Labels are found by the name given in the layout above, so a renamed label must be
        // renamed here too. After a failed server call agora is still empty and the label prints
        // blank.
        c.setText(S("qrlDataHora"), agora);
        // Operation and period come from globals, not from the rows, so they must be set before
        // the report runs.
        c.setText(S("qrlPeriodo"),
                  gDescOper_2 + S(" Período de") + gDtinicioOper + S(" a ") + gDtfimOper + S("."));
    };

    // The agent line (agent and supervisor with their names) has a line of
    // its own, the last of the band, and grows the band when it wraps.
    Band &det = r.band(BandKind::Detail, 20);
    det.line({0, 0.5, w, 0});
    det.label({0, 2, 25, 5}, S("Cód. Boletim:")).bold();
    det.field({25, 2, 20, 5}, S("numbole"));
    det.label({50, 2, 30, 5}, S("Data Borrifação:")).bold();
    det.label({80, 2, 25, 5}, {}, S("qrlData"));
    det.label({110, 2, 12, 5}, S("Área:")).bold();
    det.label({122, 2, w - 122, 5}, {}, S("qrlArea"));
    det.label({0, 8, 25, 5}, S("Seman. Epid.:")).bold();
    det.field({25, 8, 20, 5}, S("semepid"));
    det.label({50, 8, 20, 5}, S("Categoria:")).bold();
    det.label({70, 8, 80, 5}, {}, S("qrlCategoria"));
    det.label({0, 14, 22, 5}, S("Ag. Sanit.:")).bold();
    det.label({22, 14, w - 22, 5}, {}, S("qrlAgente")).wrap();
    det.beforePrint = [this](BandContext &c) {
        c.setText(S("qrlArea"), textoArea(c.value(S("areabrg"))));
        c.setText(S("qrlAgente"), textoAgente(c.row()));
        c.setText(S("qrlData"), sys::formatDate(c.value(S("datborr")).toDate()));
        c.setText(S("qrlCategoria"), categoriaImpressa(c.value(S("catbole")).toString()));
    };

    SubDetail &itens = r.subDetail(S("Itens"), 5, [this](const Row &cab) {
        return m_fonte.itens ? m_fonte.itens(cab) : Rows();
    });
    itens.header.setHeight(6);
    itens.header.label({0, 0.5, 25, 5}, S("Seguência:")).bold();
    itens.header.label({25, 0.5, 70, 5}, S("Proprietário:")).bold();
    itens.header.label({95, 0.5, 80, 5}, S(" Situação: ")).bold();
    itens.header.label({175, 0.5, w - 175, 5}, S("Endereço:")).bold();
    itens.band.field({0, 0, 25, 5}, S("seqbole"));
    // Long owners, situations and addresses wrap inside their columns and
    // the line grows, so that no column runs into the next.
    itens.band.field({25, 0, 68, 5}, S("nomprop")).wrap();
    itens.band.label({95, 0, 78, 5}, {}, S("qrlSituacao")).wrap();
    itens.band.label({175, 0, w - 175, 5}, {}, S("qrlEndereco")).wrap();
    itens.band.beforePrint = [](BandContext &c) {
        c.setText(S("qrlSituacao"), linhaSituacao(c.row()));
        c.setText(S("qrlEndereco"), linhaEndereco(c.row()));
    };

    r.band(BandKind::PageFooter, 6).system(SystemKind::PageNumber, {w - 30, 0, 30, 5}, S("Pag.:"));
    // An unset source counts as no rows, and setPrintIfEmpty above covers that case.
    r.setData([this] { return m_fonte.cabecalhos ? m_fonte.cabecalhos() : Rows(); });
}

QString TfrmBoletimBorrifacao::textoArea(const QVariant &area) const
{
    if (vazio(area))
        return S("--------");
    QString desc;
    try {
        const db::Dialect d = db::Dialect::of(m_db);
        // The name table sits in another database, so Dialect builds its qualified name for the
        // connection in use. The code is bound as a number.
        desc = db::scalar(m_db,
                          S("select Des_area_abrn from ") + d.otherTable(db::Dialect::padraoDatabase(), S("areaAbrang"))
                              + S(" where cod_area_abrn = :a"),
                          {{S("a"), area.toLongLong()}})
                   .toString();
    } catch (const db::DbError &e) {
        // The page prints the code without its name, and says why.
        ui::showDbErrorLater(e);
    }
    // desc is still empty after a failed lookup, and the code then stands alone.
    return area.toString().trimmed() + desc;
}

QString TfrmBoletimBorrifacao::nomeAgente(const QVariant &codigo, const QVariant &distrito) const
{
    try {
        // An agent is found by code and district together, so a bulletin's own district must be
        // passed along with the code.
        return db::scalar(m_db, S("select upper(nmauxsan) as nmauxsan from qe701006 where cdauxsan = :c and nridedis = :d"),
                          {{S("c"), codigo.toLongLong()}, {S("d"), distrito.toLongLong()}})
            .toString()
            .trimmed();
    } catch (const db::DbError &e) {
        // The page prints the code without the agent's name, and says why.
        ui::showDbErrorLater(e);
        return {};
    }
}

QString TfrmBoletimBorrifacao::textoAgente(const Row &c) const
{
    QString t;
    const QVariant ag = Rows::value(c, S("agesani"));
    const QVariant dis = Rows::value(c, S("nridedis"));
    // The agent's code prints even when the name is not found: 12 without a name gives "12 - ".
    // The supervisor below is left out altogether in that case.
    if (!vazio(ag))
        t = ag.toString() + S(" - ") + nomeAgente(ag, dis);
    const QVariant sup = Rows::value(c, S("numsupe"));
    if (!vazio(sup)) {
        const QString nome = nomeAgente(sup, dis);
        if (!nome.isEmpty())
            t += S("  Encarreg.:") + sup.toString() + S(" - ") + nome;
    }
    return t;
}

} // namespace murva::spraying
