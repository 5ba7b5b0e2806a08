/*
 * Builds the envelope report for the samples of one or more bulletins and shows the small dialog
 * that asks for it. The dialog's Ok turns the chosen radio button and its number into an
 * EscolhaBoletins, relatorioEnvelopes lays out the bands and attaches the queries, and visualizar
 * receives the finished report. The report's data callback also settles the material description,
 * which the detail band reads through a shared string just before it prints, so the data has to be
 * loaded before the first sheet.
 */
#include "canine/Envelopes.h"

#include "canine/Visualizar.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "shell/Context.h"
#include "shell/Login.h"
#include "shell/ShellHooks.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace murva::canine {

using namespace murva::report;

namespace {

// Decided once, from the first bulletin, for every sheet of the run.
QString descricaoMaterial(const QVariant &tipomat, EscolhaBoletins::Modo modo)
{
    // The two modes treat an unexpected code differently. For a protocol, whatever is not "0"
    // counts as "Soro", a null or blank value included; for a bulletin only "1" and "0" have a
    // description and the rest give an empty text.
    const QString codigo = tipomat.toString().trimmed();
    if (modo == EscolhaBoletins::Protocolo)
        return codigo == QLatin1String("0") ? QStringLiteral("Pepel Filtro") : QStringLiteral("Soro");
    if (codigo == QLatin1String("1"))
        return QStringLiteral("Soro");
    if (codigo == QLatin1String("0"))
        return QStringLiteral("Pepel Filtro");
    return {};
}

} // namespace

std::unique_ptr<Report> relatorioEnvelopes(const QSqlDatabase &db, int numinca, int distrito, const EscolhaBoletins &escolha)
{
    auto rep = std::make_unique<Report>(QStringLiteral("frmRelat0017"));
    rep->setTitle(QStringLiteral("Envelopes"));
    rep->setPageSize(QPageSize::Letter);
    // Shared by the data callback, which writes it, and beforePrint, which reads it. Both lambdas
    // hold a shared_ptr, so the string outlives this function together with the report.
    auto material = std::make_shared<QString>();

    Band &det = rep->band(BandKind::Detail, 42);
    // Each bulletin row starts its own page; its samples and the footer follow through the
    // subdetail below.
    det.newPagePerRow = true;
    det.shape(ShapeKind::Rectangle, {0, 0, 190, 40});
    det.label({2, 1, 186, 6}, QStringLiteral("MURVA - LABORATÓRIO DE ZOONOSES - Diagnóstico Laboratorial de Leishmaniose"),
              QStringLiteral("qrlTitulo")).bold().size(10);
    // Puts a bold caption and the field for one column side by side, the field starting where the
    // caption ends: par(100, 9, 22, ..., 30, ...) gives a caption from 100 to 122 and a field from
    // 122 to 152. The field is named "qrd" plus the column. det is captured by reference, so the
    // helper is for use during the layout only.
    const auto par = [&det](double x, double y, double wl, const QString &rotulo, double wf, const QString &campo,
                            const QString &mask = {}) {
        det.label({x, y, wl, 5}, rotulo).bold();
        det.field({x + wl, y, wf, 5}, campo, mask, QStringLiteral("qrd") + campo);
    };
    det.label({2, 9, 20, 5}, QStringLiteral("Material:")).bold();
    // Left empty here; beforePrint finds this label by its name and fills it, so the two names
    // must stay equal.
    det.label({22, 9, 60, 5}, {}, QStringLiteral("qrlMaterial"));
    par(100, 9, 22, QStringLiteral("Protocolo:"), 30, QStringLiteral("numproto"));
    par(2, 16, 18, QStringLiteral("Boletim:"), 30, QStringLiteral("numboletim"));
    par(60, 16, 30, QStringLiteral("Data da Coleta:"), 30, QStringLiteral("dtcoleta"), QStringLiteral("dd/mm/yyyy"));
    par(130, 16, 18, QStringLiteral("Distrito:"), 30, QStringLiteral("numdistrito"));
    par(2, 23, 12, QStringLiteral("Área:"), 30, QStringLiteral("nrideaab"));
    par(60, 23, 32, QStringLiteral("Data da Entrega:"), 30, QStringLiteral("dtentrega"), QStringLiteral("dd/mm/yyyy"));
    par(130, 23, 22, QStringLiteral("Categoria:"), 20, QStringLiteral("catboletim"));
    det.label({2, 33, 25, 5}, QStringLiteral("COD")).bold();
    det.label({30, 33, 60, 5}, QStringLiteral("NOME CAO")).bold();
    det.label({95, 33, 45, 5}, QStringLiteral("RESULTADO")).bold();
    det.label({141, 33, 49, 5}, QStringLiteral("OBSERVAÇÃO")).bold();
    // The code comes from the bulletin being printed and the description from the run, for example
    // "1 - Soro". An unknown code in bulletin mode prints with nothing after the dash.
    det.beforePrint = [material](BandContext &c) {
        c.setText(QStringLiteral("qrlMaterial"), c.value(QStringLiteral("tipomat")).toString() + QStringLiteral(" - ") + *material);
    };

    // Runs once for a bulletin row and takes its keys from that row, so district, bulletin and
    // survey must all stay in the select list of the main query. The group by folds repeated pairs
    // of sample code and dog name into one line, which also keeps them from being counted twice in
    // the footer.
    SubDetail &sub = rep->subDetail(QStringLiteral("Amostras"), 7, [db](const Row &b) {
        db::Query q(db, QStringLiteral("select C.codamostra, C.nomecao from qe701040 A, qe701041 B, qe701042 C "
                                       "where B.numboletim = C.numboletim and B.numdistrito = C.numdistrito "
                                       "and A.numinca = C.numinca and B.numinca = C.numinca and C.numdistrito = :d "
                                       "and C.numboletim = :b and A.numinca = :i "
                                       "group by C.codamostra, C.nomecao order by codamostra"));
        q.bind(QStringLiteral("d"), Rows::value(b, QStringLiteral("numdistrito")))
            .bind(QStringLiteral("b"), Rows::value(b, QStringLiteral("numboletim")))
            .bind(QStringLiteral("i"), Rows::value(b, QStringLiteral("numinca")))
            .exec();
        return Rows::fromQuery(q.raw());
    });
    sub.band.field({2, 1, 25, 5}, QStringLiteral("codamostra"), {}, QStringLiteral("qrdCodamostra"));
    sub.band.field({30, 1, 60, 5}, QStringLiteral("nomecao"), {}, QStringLiteral("qrdNomecao"));
    // Three boxes to be filled in by hand, each 14 wide with a step of 15: they start at 95, 110
    // and 125. The last one ends at 139, just before the observation box at 141, so a fourth box
    // or a wider step would run into it.
    double x = 95;
    for (const QString &caixa : {QStringLiteral("Het"), QStringLiteral("Mof"), QStringLiteral("Corrig")}) {
        sub.band.shape(ShapeKind::Rectangle, {x, 0.5, 14, 6});
        sub.band.label({x + 0.5, 0.8, 13, 3}, caixa).size(6);
        x += 15;
    }
    // 141 plus 49 reaches 190, the right edge of the rectangle drawn in the detail band.
    sub.band.shape(ShapeKind::Rectangle, {141, 0.5, 49, 6});
    sub.footer.setHeight(30);
    sub.footer.label({2, 4, 80, 5}, QStringLiteral("Data Recebimento: ")).bold();
    sub.footer.label({100, 4, 80, 5}, QStringLiteral("Código DEDER: ")).bold();
    sub.footer.label({2, 12, 120, 5}, QStringLiteral("Responsável Liberação DEDER / Data: ")).bold();
    sub.footer.label({150, 12, 12, 5}, QStringLiteral("QTE")).bold();
    // The number of the bulletin's samples, 0 when it has none.
    sub.footer.aggregate({162, 12, 20, 5}, AggregateKind::Count, {}, {}, QStringLiteral("qrxQTE")).bold();

    const int modo = escolha.modo;
    // Captures by value, because escolha is a reference and the other names are locals or
    // parameters: the callback must not depend on them once this function has returned.
    rep->setData([db, numinca, distrito, escolha, material, modo] {
        // The single placeholder :numero serves both modes; the SQL below decides whether it is
        // compared with the protocol or with the bulletin number.
        QVariantMap v{{QStringLiteral("pnuminca"), numinca},
                      {QStringLiteral("pnumdistrito"), distrito},
                      {QStringLiteral("numero"), escolha.numero}};
        // The protocol of the bulletin's own survey: one sheet per bulletin.
        const QString sql =
            QStringLiteral("select C.numproto, B.numinca, B.numboletim, B.numdistrito, B.nrideaab, B.dtcoleta, "
                           "B.dtentrega, B.tipomat, B.sitboletim, B.catboletim from qe701040 A, qe701041 B, qe701044 C "
                           "where A.numinca = B.numinca and B.numproto = C.numproto and C.numinca = B.numinca and "
                           "B.numinca = :pnuminca and B.numdistrito = :pnumdistrito and ")
            + (escolha.modo == EscolhaBoletins::Protocolo ? QStringLiteral("B.numproto = :numero")
                                                          : QStringLiteral("B.numboletim = :numero"))
            + QStringLiteral(" order by B.numboletim");
        db::Query q(db, sql);
        q.bind(v).exec();
        // The description is taken from row 0 before the rows are handed over, so it is ready when
        // the band prints. With no rows it is reset to empty, and no text of an earlier load stays
        // behind.
        Rows rows = Rows::fromQuery(q.raw());
        *material = rows.isEmpty() ? QString()
                                   : descricaoMaterial(rows.value(0, QStringLiteral("tipomat")),
                                                       EscolhaBoletins::Modo(modo));
        return rows;
    });
    return rep;
}

// An invalid connection, which is also what the default argument gives, is replaced by the shell's
// connection.
TfrmEnvelopes::TfrmEnvelopes(const QSqlDatabase &db, QWidget *parent)
    : QDialog(parent), m_db(db.isValid() ? db : shell::shellDb())
{
    setObjectName(QStringLiteral("frmEnvelopes"));
    setWindowTitle(QStringLiteral("032 - ULQE7018 - Envelopes"));
    cbxdistrito = new QComboBox(this);
    cbxdistrito->setObjectName(QStringLiteral("cbxdistrito"));
    cbxdistrito->addItems(shell::districtItems());
    // No district is shown at first; showEvent selects one when the session has a district index.
    cbxdistrito->setCurrentIndex(-1);
    auto *grupo = new QButtonGroup(this);
    radioboletim = new QRadioButton(QStringLiteral("Boletim"), this);
    radioboletim->setObjectName(QStringLiteral("radioboletim"));
    radioprotocolo = new QRadioButton(QStringLiteral("Protocolo"), this);
    radioprotocolo->setObjectName(QStringLiteral("radioprotocolo"));
    grupo->addButton(radioboletim);
    grupo->addButton(radioprotocolo);
    // One of the two buttons is always chosen from the start, so Ok can treat "not bulletin" as
    // protocol.
    radioboletim->setChecked(true);
    txtboletim = new QLineEdit(this);
    txtboletim->setObjectName(QStringLiteral("txtboletim"));
    txtprotocolo = new QLineEdit(this);
    txtprotocolo->setObjectName(QStringLiteral("txtprotocolo"));
    btnok = new QPushButton(QStringLiteral("&Ok"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnsair = new QPushButton(QStringLiteral("&Sair"), this);
    btnsair->setObjectName(QStringLiteral("btnsair"));

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Distrito Sanitário"), this), 0, 0);
    g->addWidget(cbxdistrito, 0, 1);
    g->addWidget(radioboletim, 1, 0);
    g->addWidget(txtboletim, 1, 1);
    g->addWidget(radioprotocolo, 2, 0);
    g->addWidget(txtprotocolo, 2, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnok);
    botoes->addWidget(btnsair);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addStretch();
    layout->addLayout(botoes);
    resize(420, 180);
    ui::EnterAsTab::install(this);
    connect(btnok, &QPushButton::clicked, this, &TfrmEnvelopes::Ok);
    connect(btnsair, &QPushButton::clicked, this, &QDialog::close);
}

// A district index other than 0 is preselected and the list locked. With index 0 the list stays
// open and keeps its current choice.
void TfrmEnvelopes::showEvent(QShowEvent *event)
{
    if (gIdxDistrito != 0) {
        cbxdistrito->setCurrentIndex(gIdxDistrito);
        cbxdistrito->setEnabled(false);
    }
    QDialog::showEvent(event);
}

void TfrmEnvelopes::Ok()
{
    // Only the field of the chosen radio button is read; text in the other one is ignored. When
    // numeroInteiro returns false, Ok ends before a report is built and the dialog stays open for
    // a correction.
    EscolhaBoletins e;
    if (radioboletim->isChecked()) {
        if (!numeroInteiro(txtboletim, QStringLiteral("Boletim Inválido"), &e.numero, this))
            return;
    } else {
        e.modo = EscolhaBoletins::Protocolo;
        if (!numeroInteiro(txtprotocolo, QStringLiteral("Protocolo Inválido"), &e.numero, this))
            return;
    }
    // The sheet always takes the login district, whatever the list shows.
    auto rep = relatorioEnvelopes(m_db, shell::ctx::numIdtoInqrCani(), shell::ctx::codDistrito(), e);
    // visualizar gets a reference while rep keeps the ownership, so the report is destroyed when
    // Ok returns and must not be used after that.
    visualizar(*rep, this);
}

} // namespace murva::canine
