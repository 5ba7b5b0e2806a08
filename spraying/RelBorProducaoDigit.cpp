/*
 * Lets the user choose an operation, a district and a typing period and previews the typists'
 * bulletin counts for them. The dialog turns its widgets into a SelecaoROI02, montaROI02 lays out
 * the bands from it, and dadosROI02 runs the query when the report asks for its rows. Query and
 * layout meet only through column names given as strings, so a renamed alias has to change in
 * both. An unset operation or district travels as an invalid QVariant from the dialog down to the
 * query, where it adds no condition.
 */
#include "spraying/RelBorProducaoDigit.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/ui/ModalRunner.h"
#include "shell/ComboLists.h"
#include "shell/ShellHooks.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <memory>

namespace murva::spraying {

using namespace report;

// Starts from the operations and left joins bulletins, then items, grouping by the bulletin's
// columns so that the items collapse into one count. A bulletin without items counts 0, because
// count(c.numbole) skips the null of the unmatched join.
report::Rows dadosROI02(const QSqlDatabase &db, const SelecaoROI02 &s)
{
    const db::Dialect d = db::Dialect::of(db);
    // The bulletin's choices sit in its join, so that an operation without
    // bulletins in them still prints its heading.
    QString bulletin = QStringLiteral(" left join qe701051 b on b.num_idto_oper = a.num_idto_oper"
                                      " and b.datdigi >= :inicio and b.datdigi < :depoisFim");
    // The end is exclusive at midnight of the following day, so the last day counts whole: for
    // 01/03 to 05/03 the bound is 06/03 00:00 and a bulletin typed on 05/03 at 23:59:59 is in. An
    // end before the start matches no bulletin and leaves just the operations' empty rows.
    QVariantMap v{{QStringLiteral("inicio"), QDateTime(s.inicio, QTime(0, 0))},
                  {QStringLiteral("depoisFim"), QDateTime(s.fim.addDays(1), QTime(0, 0))}};
    // Tests isValid, not isNull: a valid QVariant holding null would still add the condition, and
    // a comparison with null matches nothing.
    if (s.distrito.isValid()) {
        bulletin += QStringLiteral(" and b.nridedis = :distrito");
        v.insert(QStringLiteral("distrito"), s.distrito);
    }
    // The operation is filtered here and not in the join, since the operations not chosen must
    // vanish altogether instead of staying as empty rows. The 1=1 lets each condition be appended
    // with "and".
    QString where = QStringLiteral(" where 1=1");
    if (s.operacao.isValid()) {
        where += QStringLiteral(" and a.num_idto_oper = :operacao");
        v.insert(QStringLiteral("operacao"), s.operacao);
    }
    // The coalesce keeps an operation without a description from losing its heading, as a null
    // operand makes the whole concatenation null: operation 12 then reads "12 - ". The name joins
    // match the district as well as the code; a code present in two districts would otherwise
    // repeat the bulletin or inflate its item count.
    const QString sql =
        QStringLiteral("select a.num_idto_oper, ") + d.toText(QStringLiteral("a.num_idto_oper"))
        + QStringLiteral(" || ' - ' || coalesce(a.des_oper, '') as descricao_operacao,"
                         " b.numbole, b.nridedis, b.areabrg, b.datborr, b.numdigi, b.datdigi, dg.nmauxsan,"
                         " b.modificadoPor, b.modificadiEm, md.nmauxsan as Desc_modificadoPor, ds.Descricao as descricao_distrito,"
                         " count(c.numbole) as qt_item"
                         " from qe701050 a")
        + bulletin
        + QStringLiteral(" left join qe701052 c on c.num_idto_oper = b.num_idto_oper and c.numbole = b.numbole"
                         " and c.nridedis = b.nridedis"
                         " left join qe701006 dg on dg.cdauxsan = b.numdigi and dg.nridedis = b.nridedis"
                         " left join qe701006 md on md.cdauxsan = b.modificadoPor and md.nridedis = b.nridedis"
                         " left join distrito ds on cast(ds.codLMV as integer) = b.nridedis")
        + where
        + QStringLiteral(" group by a.num_idto_oper, a.des_oper, b.numbole, b.nridedis, b.areabrg, b.datborr, b.numdigi,"
                         " b.datdigi, dg.nmauxsan, b.modificadoPor, b.modificadiEm, md.nmauxsan, ds.Descricao"
                         " order by a.num_idto_oper, b.nridedis, b.numbole, b.numdigi");
    // Each optional value entered the map together with its placeholder, so the names bound are
    // exactly those in the text.
    db::Query q(db, sql);
    q.bind(v).exec();
    return Rows::fromQuery(q.raw());
}

void montaROI02(Report &rep, const QSqlDatabase &db, const SelecaoROI02 &s)
{
    rep.setTitle(QStringLiteral("Módulo de Borrifação - Produção do digitador"));
    rep.setNow(db::serverNow(db));

    Band &cab = rep.band(BandKind::PageHeader, 24);
    cab.system(SystemKind::DateTime, {0, 0, 50, 5});
    cab.label({80, 0, 40, 5}, QStringLiteral("Sistema Murva - MURVA")).center();
    cab.label({150, 0, 40, 5}, QStringLiteral("Rel:ROI02")).right();
    cab.label({150, 5, 40, 5}, QStringLiteral("CALDRINA")).right();
    cab.label({0, 9, 190, 6}, rep.title()).bold().center();
    cab.label({0, 16, 190, 5},
              QLatin1Char('"') + s.operacaoTexto + QLatin1Char('"') + QStringLiteral(" de ")
                  + s.inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ")
                  + s.fim.toString(QStringLiteral("dd/MM/yyyy")),
              QStringLiteral("qrlSelecao"))
        .center();

    // Breaks on the text that starts with the operation's number, so two operations with the same
    // description stay apart.
    Group &oper = rep.group(QStringLiteral("grpOperacao"), QStringLiteral("descricao_operacao"));
    oper.newPage = true;
    oper.header.setHeight(7);
    oper.header.field({0, 1, 190, 5}, QStringLiteral("descricao_operacao")).bold();
    oper.footer.setHeight(7);
    oper.footer.label({0, 1, 80, 5}, QStringLiteral("Total da descrição da operação"));

    // Each district on a page of its own; the first of an operation stays
    // under the operation's heading.
    Group &dist = rep.group(QStringLiteral("grpDistrito"), QStringLiteral("nridedis"));
    // Held by shared_ptr because both callbacks below use it and run after this function has
    // returned.
    auto operacaoAnterior = std::make_shared<QVariant>();
    // Forgets the operation of an earlier run; otherwise a rerun beginning with the operation the
    // last one ended on would put a page break before its first district.
    rep.beforeRun = [operacaoAnterior](Report &) { *operacaoAnterior = QVariant(); };
    // For operation A with districts 1 and 2, then B with district 1: A/1 finds nothing stored and
    // stays, A/2 equals the stored A and breaks, B/1 differs and stays, its page coming from the
    // operation group's newPage.
    dist.header.beforePrint = [operacaoAnterior](BandContext &c) {
        const QVariant operacao = c.value(QStringLiteral("descricao_operacao"));
        if (operacaoAnterior->isValid() && *operacaoAnterior == operacao)
            c.newPage();
        *operacaoAnterior = operacao;
    };
    dist.header.setHeight(7);
    // Falls back to the district's number when no row of distrito matches or its description is
    // null.
    dist.header.field({0, 1, 190, 5}, QStringLiteral("descricao_distrito"))
        .compute([](const BandContext &c) {
            const QVariant desc = c.value(QStringLiteral("descricao_distrito"));
            return desc.isNull() ? c.value(QStringLiteral("nridedis")) : desc;
        })
        .bold();
    dist.footer.setHeight(12);
    dist.footer.label({0, 1, 60, 5}, QStringLiteral("Total do distrito:"));
    dist.footer.label({0, 6, 80, 5}, QStringLiteral("Total de boletim do distrito:"));
    dist.footer.aggregate({80, 6, 30, 5}, AggregateKind::Count, QStringLiteral("numbole"), {}, QStringLiteral("qrlBoletinsDistrito"));

    Group &dig = rep.group(QStringLiteral("grpDigitador"), QStringLiteral("numdigi"));
    dig.header.setHeight(12);
    dig.header.field({0, 0, 20, 5}, QStringLiteral("numdigi"));
    dig.header.field({20, 0, 100, 5}, QStringLiteral("nmauxsan"));
    const QStringList titulos = {"Boletim:", "Área:", "Dt. digit.:", "Dt. modificação:", "Dig. que motificou reg.:",
                                 "Quant. item:"};
    // Paired with the titles by index and repeated as the left edges of the detail fields below. A
    // new title needs its own entry here, or the loop reads past the array.
    const double xs[] = {0, 20, 40, 80, 120, 170};
    for (int i = 0; i < titulos.size(); ++i)
        dig.header.label({xs[i], 6, 45, 5}, titulos[i]).bold();
    dig.footer.setHeight(17);
    dig.footer.label({0, 1, 60, 5}, QStringLiteral("Resumo do digitador:")).bold();
    dig.footer.label({0, 6, 80, 5}, QStringLiteral("Total de boletim do digitador:"));
    dig.footer.aggregate({80, 6, 30, 5}, AggregateKind::Count, QStringLiteral("numbole"), {}, QStringLiteral("qrlBoletinsDigitador"));
    dig.footer.label({0, 11, 80, 5}, QStringLiteral("Total de item do boletim:"));
    // Adds up the bulletins' item counts, where the line above counts bulletins: three bulletins
    // of 3, 0 and 5 items give 3 there and 8 here.
    dig.footer.aggregate({80, 11, 30, 5}, AggregateKind::Sum, QStringLiteral("qt_item"), {}, QStringLiteral("qrlItensDigitador"));

    Band &det = rep.band(BandKind::Detail, 5);
    det.field({0, 0, 20, 5}, QStringLiteral("numbole"));
    det.field({20, 0, 20, 5}, QStringLiteral("areabrg"));
    // These masks write minutes as nn and months as mm, unlike the Qt formats of the page header,
    // where months are MM.
    det.field({40, 0, 40, 5}, QStringLiteral("datdigi"), QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    det.field({80, 0, 40, 5}, QStringLiteral("modificadiEm"), QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    det.field({120, 0, 50, 5}, QStringLiteral("Desc_modificadoPor"));
    det.field({170, 0, 20, 5}, QStringLiteral("qt_item"), {}, QStringLiteral("qrlQtItem")).right();

    rep.band(BandKind::PageFooter, 6).system(SystemKind::PageNumber, {160, 0, 30, 5}, QStringLiteral("Pag.:"));
    // Captures copies, since the caller may pass a temporary selection, as visualizar does, and
    // the rows are fetched later.
    rep.setData([db, s] { return dadosROI02(db, s); });
}

// Without a valid connection the dialog works on the shell's. The choice is made in the
// initializer list because the lists are filled from m_db in the body.
TfrmSelBorGeral::TfrmSelBorGeral(QWidget *parent, QSqlDatabase db)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_db(db.isValid() ? db : shell::shellDb())
{
    setObjectName(QStringLiteral("frmSelBorGeral"));
    setWindowTitle(QStringLiteral("Seleção de relatório."));
    cbbOperacao = new QComboBox(this);
    cbbOperacao->setObjectName(QStringLiteral("cbbOperacao"));
    cbbDistrito = new QComboBox(this);
    cbbDistrito->setObjectName(QStringLiteral("cbbDistrito"));
    // Both dates start at today, so an untouched dialog reports the current day's typing.
    dttDataInicio = new QDateEdit(QDate::currentDate(), this);
    dttDataInicio->setObjectName(QStringLiteral("dttDataInicio"));
    dttDataFim = new QDateEdit(QDate::currentDate(), this);
    dttDataFim->setObjectName(QStringLiteral("dttDataFim"));
    for (QDateEdit *d : {dttDataInicio, dttDataFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    btnVisualizar = new QPushButton(QStringLiteral("&Visualizar..."), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));

    const shell::OpcoesLista todos = shell::OpcoesLista().comPrimeiraEntrada(QStringLiteral("Todos"));
    shell::preencheLista(cbbOperacao, m_db,
                         QStringLiteral("select num_idto_oper, des_oper from qe701050 order by num_idto_oper"), {},
                         QStringLiteral("num_idto_oper"), QStringLiteral("des_oper"),
                         todos.comCodigo(QStringLiteral("num_idto_oper")));
    shell::preencheLista(cbbDistrito, m_db, QStringLiteral("select codLMV, Descricao from distrito order by codLMV"),
                         {},
                         QStringLiteral("codLMV"), QStringLiteral("Descricao"),
                         todos.comChaveNumerica());

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Operação de borrifação:"), this), 0, 0, 1, 2);
    g->addWidget(cbbOperacao, 1, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Distrito:"), this), 2, 0, 1, 2);
    g->addWidget(cbbDistrito, 3, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Data inicio:"), this), 4, 0);
    g->addWidget(new QLabel(QStringLiteral("Data fim:"), this), 4, 1);
    g->addWidget(dttDataInicio, 5, 0);
    g->addWidget(dttDataFim, 5, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnVisualizar);
    botoes->addWidget(btnCancelar);
    g->addLayout(botoes, 6, 0, 1, 2);
    setLayout(g);
    resize(380, 200);

    connect(btnVisualizar, &QPushButton::clicked, this, &TfrmSelBorGeral::visualizar);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Row 0 and an empty list's index of -1 both leave the code invalid, while the text shown is
// copied in either case for the report's heading.
SelecaoROI02 TfrmSelBorGeral::selecao() const
{
    SelecaoROI02 s;
    s.operacaoTexto = cbbOperacao->currentText();
    if (cbbOperacao->currentIndex() > 0)
        s.operacao = cbbOperacao->currentData();
    s.distritoTexto = cbbDistrito->currentText();
    if (cbbDistrito->currentIndex() > 0)
        s.distrito = cbbDistrito->currentData();
    s.inicio = dttDataInicio->date();
    s.fim = dttDataFim->date();
    return s;
}

// The report lives on the stack, so preview must be finished with it on returning; only then does
// the dialog close as accepted.
void TfrmSelBorGeral::visualizar()
{
    Report rep(QStringLiteral("ROI02"));
    montaROI02(rep, m_db, selecao());
    rep.preview(this);
    accept();
}

// Passes no connection, so the dialog takes the shell's.
void abrirSelBorGeral(QWidget *parent)
{
    TfrmSelBorGeral tela(parent);
    ui::execModal(tela);
}

} // namespace murva::spraying
