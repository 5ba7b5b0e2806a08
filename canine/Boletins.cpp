/*
 * Builds two printed reports of canine bulletins, the full one and the one of pending bulletins,
 * and runs the dialog that asks for them. The dialog turns its fields into an EscolhaBoletins, by
 * bulletin, protocol or collection period, and condicao turns that into SQL with bound values.
 * Both reports share the same header block and sample sub-detail, switched by the flag pendencia;
 * their data is fetched by lambdas that the report keeps. In the dialog the upper half prints
 * complete bulletins of the district in the combo box, while the lower half lists and prints
 * pending ones for the district of the shell context. Input is checked before any query or report
 * is started.
 */
#include "canine/Boletins.h"

#include "canine/Grade.h"
#include "canine/Visualizar.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/ui/ConversionError.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/FixedCodes.h"
#include "shell/Login.h"
#include "shell/ShellHooks.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace murva::canine {

using namespace murva::report;

namespace {

// The condition of the chosen bulletins and its values.
QString condicao(const EscolhaBoletins &e, const QString &alias, QVariantMap &v)
{
    switch (e.modo) {
    case EscolhaBoletins::Boletim:
        v.insert(QStringLiteral("numero"), e.numero);
        return QStringLiteral(" and %1numboletim = :numero").arg(alias);
    case EscolhaBoletins::Protocolo:
        v.insert(QStringLiteral("numero"), e.numero);
        return QStringLiteral(" and %1numproto = :numero").arg(alias);
    case EscolhaBoletins::Periodo:
        // The whole last day counts.
        v.insert(QStringLiteral("ini"), QDateTime(e.inicio, QTime(0, 0)));
        // The end is exclusive and one day later, so times during the last day still match: 01/03
        // to 05/03 becomes >= 01/03 00:00 and < 06/03 00:00.
        v.insert(QStringLiteral("fim"), QDateTime(e.fim.addDays(1), QTime(0, 0)));
        return QStringLiteral(" and %1dtcoleta >= :ini and %1dtcoleta < :fim").arg(alias);
    }
    return {};
}

// Hands back the item so that a caller can go on styling it.
Item &rotulo(Band &b, double x, double y, double w, const QString &texto)
{
    return b.label({x, y, w, 4.5}, texto).bold();
}

// The block of one bulletin: title lines and its header fields.
void cabecalhoBoletim(Band &det, const QString &titulo, bool pendencia)
{
    det.label({0, 0, 120, 6}, QStringLiteral("MURVA - Sistema Murva"), QStringLiteral("qrlSistema")).bold().size(11);
    det.label({0, 6, 160, 6}, titulo, QStringLiteral("qrlTitulo")).bold().size(11);
    // Right-aligned in a box from 217 to 277, so it ends at the same edge as the line under the
    // sample titles.
    det.system(SystemKind::DateTime, {217, 0, 60, 5}, {}, QStringLiteral("qrlData")).right();
    const double y1 = 14, y2 = 20, y3 = 26;
    rotulo(det, 0, y1, 18, QStringLiteral("Boletim: "));
    det.field({18, y1, 30, 4.5}, QStringLiteral("numboletim"), {}, QStringLiteral("qrdBoletim"));
    rotulo(det, 50, y1, 18, QStringLiteral("Distrito: "));
    det.field({68, y1, 25, 4.5}, QStringLiteral("numdistrito"), {}, QStringLiteral("qrdDistrito"));
    if (pendencia) {
        rotulo(det, 95, y1, 15, QStringLiteral("Visita: "));
        det.field({110, y1, 25, 4.5}, QStringLiteral("dtcoleta"), QStringLiteral("dd/mm/yyyy"), QStringLiteral("qrdColeta"));
    } else {
        rotulo(det, 95, y1, 25, QStringLiteral("Data Coleta: "));
        det.field({120, y1, 25, 4.5}, QStringLiteral("dtcoleta"), QStringLiteral("dd/mm/yyyy"), QStringLiteral("qrdColeta"));
        rotulo(det, 150, y1, 30, QStringLiteral("Entrega DEDER: "));
        det.field({180, y1, 25, 4.5}, QStringLiteral("dtentrega"), QStringLiteral("dd/mm/yyyy"), QStringLiteral("qrdEntrega"));
    }
    rotulo(det, 0, y2, 12, QStringLiteral("Área: "));
    det.field({12, y2, 20, 4.5}, QStringLiteral("nrideaab"), {}, QStringLiteral("qrdArea"));
    rotulo(det, 35, y2, 18, QStringLiteral("Agente 1: "));
    det.field({53, y2, 20, 4.5}, QStringLiteral("cdauxsan1"), {}, QStringLiteral("qrdAgente1"));
    rotulo(det, 75, y2, 18, QStringLiteral("Agente 2: "));
    det.field({93, y2, 20, 4.5}, QStringLiteral("cdauxsan2"), {}, QStringLiteral("qrdAgente2"));
    rotulo(det, 115, y2, 16, QStringLiteral("SemEpi: "));
    det.field({131, y2, 40, 4.5}, QStringLiteral("nridesep"), {}, QStringLiteral("qrdSemEpi"));
    rotulo(det, 0, y3, 20, QStringLiteral("Categoria: "));
    det.field({20, y3, 15, 4.5}, QStringLiteral("catboletim"), {}, QStringLiteral("qrdCategoria"));
    rotulo(det, 35, y3, 22, QStringLiteral("Supervisor: "));
    det.field({57, y3, 20, 4.5}, QStringLiteral("numsuperv"), {}, QStringLiteral("qrdSupervisor"));
    if (!pendencia) {
        rotulo(det, 80, y3, 38, QStringLiteral("Total de Amostras: "));
        det.field({118, y3, 15, 4.5}, QStringLiteral("totalamostras"), {}, QStringLiteral("qrdTotalAmostras"));
    }
}

// Adds the list of samples under each bulletin. The lambda receives the bulletin's row and reads
// the district and number from it, so both must be in the main query; the survey is the same for
// the whole report and is captured. The two queries differ in their last printed column, the
// refusal reason for pending bulletins and codamostduvmon for the others.
SubDetail &amostras(Report &rep, const QSqlDatabase &db, int numinca, bool pendencia)
{
    SubDetail &sub = rep.subDetail(QStringLiteral("Amostras"), 4.5, [db, numinca, pendencia](const Row &b) {
        db::Query q(db, pendencia
                            ? QStringLiteral("select codamostra, numquart, nompropri, tipolograd, desclograd, numendprop, "
                                             "aptocomprop, nomecao, motivorecusa, outmotivrec from qe701042 "
                                             "where numinca = :i and numdistrito = :d and numboletim = :b order by codamostra")
                            : QStringLiteral("select numquart, nompropri, tipolograd, desclograd, numendprop, aptocomprop, "
                                             "nomecao, codamostra, codamostduvmon from qe701042 where numinca = :i "
                                             "and numdistrito = :d and numboletim = :b order by numboletim, codamostra"));
        q.bind(QStringLiteral("i"), numinca)
            .bind(QStringLiteral("d"), Rows::value(b, QStringLiteral("numdistrito")))
            .bind(QStringLiteral("b"), Rows::value(b, QStringLiteral("numboletim")))
            .exec();
        return Rows::fromQuery(q.raw());
    });
    // Start and width of each column, with every start equal to the previous start plus width: 0 +
    // 16 = 16, 16 + 55 = 71, up to 238 + 39 = 277, the length of the header line. The lists
    // titulos and campos are read by the same index, so a column must be added or moved in all
    // three.
    const QList<std::pair<double, double>> col = {{0, 16}, {16, 55}, {71, 75}, {146, 12}, {158, 28}, {186, 30}, {216, 22}, {238, 39}};
    const QStringList titulos = {QStringLiteral("Quadra"), pendencia ? QStringLiteral("Proprietário") : QStringLiteral("Proprietario"),
                                 QStringLiteral("Endereço"), QStringLiteral("Nº"), QStringLiteral("Apto/Comp"),
                                 QStringLiteral("Nome Cão"), QStringLiteral("Amostra"),
                                 pendencia ? QStringLiteral("Motivo") : QStringLiteral("Amostra Duv/Mon")};
    sub.header.setHeight(7);
    for (int i = 0; i < col.size(); ++i)
        sub.header.label({col.at(i).first, 1.5, col.at(i).second, 4.5}, titulos.at(i)).bold();
    sub.header.line({0, 6.5, 277, 0});
    const QStringList campos = {QStringLiteral("numquart"), QStringLiteral("nompropri"), QStringLiteral("endereco"),
                                QStringLiteral("numendprop"), QStringLiteral("aptocomprop"), QStringLiteral("nomecao"),
                                QStringLiteral("codamostra"),
                                pendencia ? QStringLiteral("motivorecusa") : QStringLiteral("codamostduvmon")};
    for (int i = 0; i < col.size(); ++i) {
        // A long value is cut a little short of the next column, never run into it.
        Item &it = sub.band.field({col.at(i).first, 0, col.at(i).second - 1.5, 4.5}, campos.at(i));
        // No query returns a column called endereco; it is put together here from the street type
        // and name. Each part is trimmed first, so "RUA " and " DAS FLORES" give "RUA DAS FLORES",
        // and the outer trim drops the joining blank when one part is empty.
        if (campos.at(i) == QLatin1String("endereco"))
            it.compute([](const BandContext &c) {
                return (c.value(QStringLiteral("tipolograd")).toString().trimmed() + QLatin1Char(' ')
                        + c.value(QStringLiteral("desclograd")).toString().trimmed())
                    .trimmed();
            });
    }
    sub.footer.setHeight(6);
    return sub;
}

// The landscape page is set here for both reports, since the sample columns are laid out 277 wide.
std::unique_ptr<Report> novo(const QString &nome, const QString &titulo)
{
    auto rep = std::make_unique<Report>(nome);
    rep->setTitle(titulo);
    rep->setOrientation(QPageLayout::Landscape);
    return rep;
}

} // namespace

// The report is only described here; its rows are read when it asks for them. The header block and
// the samples are both built with pendencia false, and the two calls must agree.
std::unique_ptr<Report> relatorioBoletins(const QSqlDatabase &db, int numinca, int distrito, const EscolhaBoletins &escolha)
{
    auto rep = novo(QStringLiteral("frmRelat0007"), QStringLiteral("Boletim de Inquérito Canino"));
    // Takes the report's time from the database server, so the printed date does not depend on the
    // workstation's clock.
    rep->beforeRun = [db](Report &r) { r.setNow(db::serverNow(db)); };
    Band &det = rep->band(BandKind::Detail, 32);
    cabecalhoBoletim(det, QStringLiteral("Boletim de Inquérito Canino"), false);
    amostras(*rep, db, numinca, false);
    // Everything is captured by value because the report outlives this call and the lambda with
    // it.
    rep->setData([db, numinca, distrito, escolha] {
        QVariantMap v{{QStringLiteral("i"), numinca}, {QStringLiteral("d"), distrito}};
        // The area of the bulletin's own district: an area number may repeat in another district.
        const QString sql =
            QStringLiteral("select a.numboletim, a.numdistrito, a.numinca, a.nrideaab, a.dtcoleta, a.dtentrega, "
                           "a.cdauxsan1, a.cdauxsan2, a.nridesep, a.numsuperv, a.catboletim, "
                           "(select count(*) from qe701042 s where s.numinca = a.numinca and s.numdistrito = a.numdistrito "
                           "and s.numboletim = a.numboletim) as totalamostras "
                           "from qe701041 a join qe701030 c on c.nrideaab = a.nrideaab and c.nridedis = a.numdistrito "
                           "join qe701006 u on u.cdauxsan = a.numsuperv and u.nridedis = a.numdistrito "
                           "where a.numdistrito = :d and a.numinca = :i")
            + condicao(escolha, QStringLiteral("a."), v) + QStringLiteral(" order by a.numboletim");
        db::Query q(db, sql);
        q.bind(v).exec();
        return Rows::fromQuery(q.raw());
    });
    return rep;
}

// Works like relatorioBoletins but reads qe701041 alone, restricted to sitboletim = 1. Without
// joins, a bulletin needs no matching area or supervisor row to be printed. It does not look at
// emirelat, so bulletins already registered as printed can be printed again.
std::unique_ptr<Report> relatorioPendencias(const QSqlDatabase &db, int numinca, int distrito,
                                            const EscolhaBoletins &escolha)
{
    auto rep = novo(QStringLiteral("frmRelatUL0003"), QStringLiteral("Boletim de Inquérito Canino - Pendências"));
    rep->beforeRun = [db](Report &r) { r.setNow(db::serverNow(db)); };
    Band &det = rep->band(BandKind::Detail, 32);
    cabecalhoBoletim(det, QStringLiteral("Boletim de Inquérito Canino - Pendências"), true);
    amostras(*rep, db, numinca, true);
    rep->setData([db, numinca, distrito, escolha] {
        QVariantMap v{{QStringLiteral("i"), numinca}, {QStringLiteral("d"), distrito}};
        const QString sql = QStringLiteral("select numboletim, numinca, numdistrito, dtdigboletim, nrideaab, dtcoleta, "
                                           "dtentrega, cdauxsandig, cdauxsan1, cdauxsan2, nridesep, catboletim, numsuperv, "
                                           "tipomat, sitboletim from qe701041 where sitboletim = 1 and numdistrito = :d "
                                           "and numinca = :i")
                            + condicao(escolha, QString(), v) + QStringLiteral(" order by numboletim");
        db::Query q(db, sql);
        q.bind(v).exec();
        return Rows::fromQuery(q.raw());
    });
    return rep;
}

// Writes *valor only when the field holds a whole number, and returns false otherwise so that the
// caller can stop. The text vazio is passed on as the message for an empty field; Verificar passes
// none.
bool numeroInteiro(QLineEdit *edit, const QString &vazio, int *valor, QWidget *parent)
{
    const std::optional<int> n = ui::typedWholeNumber(edit, vazio, parent);
    if (n)
        *valor = *n;
    return n.has_value();
}

namespace {

QDateEdit *novaData(QWidget *parent, const QString &name)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

// Adds the button to the given group, which lets one button at a time be checked. Each half of the
// dialog has its own group, so a choice in one does not change the other.
QRadioButton *radio(QWidget *parent, const QString &name, const QString &caption, QButtonGroup *group)
{
    auto *r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    group->addButton(r);
    return r;
}

} // namespace

// Builds the whole window in code and falls back to the shell's connection when the one given is
// not valid. The combo boxes start with nothing chosen, and each radio group starts with its
// bulletin option checked, so Ok and OkPendentes can treat the last option as a plain else.
TfrmBoletins::TfrmBoletins(const QSqlDatabase &db, QWidget *parent)
    : QDialog(parent), m_db(db.isValid() ? db : shell::shellDb())
{
    setObjectName(QStringLiteral("frmBoletins"));
    setWindowTitle(QStringLiteral("ULQE7006 - Boletins"));

    cbxdistrito = new QComboBox(this);
    cbxdistrito->setObjectName(QStringLiteral("cbxdistrito"));
    // The order of the items matters: Ok computes the district code from the position, so the item
    // at index 3 stands for district 3000.
    cbxdistrito->addItems(shell::districtItems());
    cbxdistrito->setCurrentIndex(-1);

    auto *grupo = new QButtonGroup(this);
    auto *boxRel = new QGroupBox(QStringLiteral("Boletim de Inquérito Canino"), this);
    radioboletim = radio(boxRel, QStringLiteral("radioboletim"), QStringLiteral("Boletim"), grupo);
    radioprotocolo = radio(boxRel, QStringLiteral("radioprotocolo"), QStringLiteral("Protocolo"), grupo);
    radioperiodo = radio(boxRel, QStringLiteral("radioperiodo"), QStringLiteral("Período"), grupo);
    radioboletim->setChecked(true);
    txtboletim = new QLineEdit(boxRel);
    txtboletim->setObjectName(QStringLiteral("txtboletim"));
    txtprotocolo = new QLineEdit(boxRel);
    txtprotocolo->setObjectName(QStringLiteral("txtprotocolo"));
    txtdataini = novaData(boxRel, QStringLiteral("txtdataini"));
    txtdatafim = novaData(boxRel, QStringLiteral("txtdatafim"));
    btnok = new QPushButton(QStringLiteral("&Ok"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnsair = new QPushButton(QStringLiteral("&Sair"), this);
    btnsair->setObjectName(QStringLiteral("btnsair"));
    {
        // The enclosing block keeps g and p local, as the pending box further down uses the same
        // names for its own layouts.
        auto *g = new QGridLayout(boxRel);
        g->addWidget(radioboletim, 0, 0);
        g->addWidget(txtboletim, 0, 1);
        g->addWidget(radioprotocolo, 1, 0);
        g->addWidget(txtprotocolo, 1, 1);
        g->addWidget(radioperiodo, 2, 0);
        auto *p = new QHBoxLayout;
        p->addWidget(txtdataini);
        p->addWidget(new QLabel(QStringLiteral("até"), boxRel));
        p->addWidget(txtdatafim);
        p->addWidget(new QLabel(QStringLiteral("(Coleta)"), boxRel));
        p->addStretch();
        g->addLayout(p, 2, 1);
    }

    auto *boxPend = new QGroupBox(QStringLiteral("Boletins pendentes"), this);
    txtareabra = new QLineEdit(boxPend);
    txtareabra->setObjectName(QStringLiteral("txtareabra"));
    cbxmotrecu = new QComboBox(boxPend);
    cbxmotrecu->setObjectName(QStringLiteral("cbxmotrecu"));
    // Verificar reads the reason back from the first character of the text, so every item must
    // begin with its one-digit code, and a code of two digits would be cut.
    cbxmotrecu->addItems({QStringLiteral("1 - Não coletada cão bravo"), QStringLiteral("2 - Não coletada cão fugido"),
                          QStringLiteral("3 - Não coletada casa fechada"), QStringLiteral("4 - Não coletada casa recusada"),
                          QStringLiteral("5 - Não coletada sem cão"), QStringLiteral("6 - Outros")});
    cbxmotrecu->setCurrentIndex(-1);
    cbxcatbole = new QComboBox(boxPend);
    cbxcatbole->setObjectName(QStringLiteral("cbxcatbole"));
    // Verificar compares the first two characters of the chosen text with catboletim, so each
    // caption has to start with the two-letter code.
    cbxcatbole->addItems(shell::categoryCaptions({QStringLiteral("AM"), QStringLiteral("CE"), QStringLiteral("CP"),
                                                  QStringLiteral("DE"), QStringLiteral("IN"), QStringLiteral("MO"),
                                                  QStringLiteral("RH")}));
    // This list spells the two central categories its own way.
    cbxcatbole->addItems({QStringLiteral("OC - Observação ccz "), QStringLiteral("RC - Resgate ccz")});
    cbxcatbole->setCurrentIndex(-1);
    btnverificarp = new QPushButton(QStringLiteral("&Verificar"), boxPend);
    btnverificarp->setObjectName(QStringLiteral("btnverificarp"));
    // The titles stand in the same order as the column names that Verificar hands to
    // preencherGrade; a change to one list needs the same change in the other.
    DBGrid1 = novaGrade(boxPend, QStringLiteral("DBGrid1"),
                        {QStringLiteral("Amostra"), QStringLiteral("Boletim"), QStringLiteral("Data da coleta"),
                         QStringLiteral("Categoria")});
    auto *grupoP = new QButtonGroup(this);
    radioboletimp = radio(boxPend, QStringLiteral("radioboletimp"), QStringLiteral("Boletim"), grupoP);
    radioperiodop = radio(boxPend, QStringLiteral("radioperiodop"), QStringLiteral("Período (Coleta)"), grupoP);
    radioboletimp->setChecked(true);
    txtboletimp = new QLineEdit(boxPend);
    txtboletimp->setObjectName(QStringLiteral("txtboletimp"));
    txtdatainip = novaData(boxPend, QStringLiteral("txtdatainip"));
    txtdatafimp = novaData(boxPend, QStringLiteral("txtdatafimp"));
    chkboletimp = new QCheckBox(QStringLiteral("Registrar impressão do boletim"), boxPend);
    chkboletimp->setObjectName(QStringLiteral("chkboletimp"));
    btnokp = new QPushButton(QStringLiteral("O&k"), boxPend);
    btnokp->setObjectName(QStringLiteral("btnokp"));
    {
        auto *g = new QGridLayout(boxPend);
        g->addWidget(new QLabel(QStringLiteral("Abrangência"), boxPend), 0, 0);
        g->addWidget(txtareabra, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Motivo pendência"), boxPend), 0, 2);
        g->addWidget(cbxmotrecu, 0, 3);
        g->addWidget(new QLabel(QStringLiteral("Categoria"), boxPend), 1, 0);
        g->addWidget(cbxcatbole, 1, 1);
        g->addWidget(btnverificarp, 1, 3, Qt::AlignRight);
        g->addWidget(DBGrid1, 2, 0, 1, 4);
        g->addWidget(radioboletimp, 3, 0);
        g->addWidget(txtboletimp, 3, 1);
        g->addWidget(radioperiodop, 4, 0);
        auto *p = new QHBoxLayout;
        p->addWidget(txtdatainip);
        p->addWidget(txtdatafimp);
        p->addStretch();
        g->addLayout(p, 4, 1);
        g->addWidget(chkboletimp, 5, 0, 1, 2);
        g->addWidget(btnokp, 5, 3, Qt::AlignRight);
    }

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Distrito Sanitário"), this));
    topo->addWidget(cbxdistrito, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnok);
    botoes->addWidget(btnsair);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(boxRel);
    layout->addLayout(botoes);
    layout->addWidget(boxPend, 1);
    resize(620, 640);
    ui::EnterAsTab::install(this, {txtboletim, txtprotocolo});

    connect(btnok, &QPushButton::clicked, this, &TfrmBoletins::Ok);
    connect(btnsair, &QPushButton::clicked, this, &QDialog::close);
    connect(btnverificarp, &QPushButton::clicked, this, &TfrmBoletins::Verificar);
    connect(btnokp, &QPushButton::clicked, this, &TfrmBoletins::OkPendentes);
}

// Runs at each showing, so a reopened dialog starts with an empty list and all four dates on
// today. The number fields and the other choices are not reset here.
void TfrmBoletins::showEvent(QShowEvent *event)
{
    DBGrid1->setRowCount(0);
    const QDate hoje = QDate::currentDate();
    for (QDateEdit *d : {txtdataini, txtdatafim, txtdatainip, txtdatafimp})
        d->setDate(hoje);
    // A non-zero index fixes the district and closes the combo box. With 0 the box stays open and
    // the user chooses.
    if (gIdxDistrito != 0) {
        cbxdistrito->setCurrentIndex(gIdxDistrito);
        cbxdistrito->setEnabled(false);
    }
    QDialog::showEvent(event);
    // The district closed after the focus went to it: the focus goes on to
    // the bulletin's field, where the number is typed first.
    if (!cbxdistrito->isEnabled())
        ui::focusFirstField(this);
}

// Fills the choice from the checked option and leaves early on bad input, so the report is built
// only from a complete choice. Only the fields of the chosen option are read; text left in the
// others has no effect.
void TfrmBoletins::Ok()
{
    EscolhaBoletins e;
    if (radioboletim->isChecked()) {
        e.modo = EscolhaBoletins::Boletim;
        if (!numeroInteiro(txtboletim, QStringLiteral("Boletim Inválido"), &e.numero, this))
            return;
    } else if (radioprotocolo->isChecked()) {
        e.modo = EscolhaBoletins::Protocolo;
        if (!numeroInteiro(txtprotocolo, QStringLiteral("Protocolo Inválido"), &e.numero, this))
            return;
    } else {
        e.modo = EscolhaBoletins::Periodo;
        e.inicio = txtdataini->date();
        e.fim = txtdatafim->date();
        // Equal dates pass and select that one day, since condicao extends the end to the
        // following midnight.
        if (e.inicio > e.fim) {
            ui::dialogs().information(QStringLiteral("Data Inicial não pode ser maior que a Data Final"), {}, this);
            return;
        }
    }
    // No district chosen: -1000, which matches nothing.
    auto rep = relatorioBoletins(m_db, shell::ctx::numIdtoInqrCani(), cbxdistrito->currentIndex() * 1000, e);
    visualizar(*rep, this);
}

// Lists the samples of pending bulletins not yet registered as printed, narrowed by area, refusal
// reason and category. When an input is refused the method returns before the grid is touched, so
// the previous list stays on view.
void TfrmBoletins::Verificar()
{
    // An empty or unreadable area or motive stops the list with the
    // conversion error, as any number typed where one is expected.
    int area = 0;
    if (!numeroInteiro(txtareabra, {}, &area, this))
        return;
    // Takes the digit in front of the caption: "3 - Não coletada casa fechada" gives 3. With no
    // reason chosen the text is empty, and the user is told as for any unreadable number.
    const std::optional<int> motivo = ui::wholeNumberOrTell(cbxmotrecu->currentText().left(1), this);
    if (!motivo)
        return;
    // Bulletin and sample are matched on number, district and survey together, because the
    // bulletin number alone does not identify a bulletin. The result has one row per sample, so a
    // bulletin can show up several times.
    db::Query q(m_db, QStringLiteral("select B.codamostra, A.numboletim, A.dtcoleta, A.catboletim "
                                     "from qe701041 A, qe701042 B where A.numboletim = B.numboletim and "
                                     "A.numdistrito = B.numdistrito and A.numinca = B.numinca and "
                                     "B.motivorecusa = :pmotivorecusa and A.emirelat is null and "
                                     "A.numdistrito = :pnumdistrito and A.nrideaab = :pnrideaab and "
                                     "A.catboletim = :pcatboletim and A.numinca = :pnuminca and A.sitboletim = 1 "
                                     "order by A.numboletim, B.codamostra"));
    q.bind(QStringLiteral("pmotivorecusa"), *motivo)
        .bind(QStringLiteral("pnumdistrito"), shell::ctx::codDistrito())
        .bind(QStringLiteral("pnrideaab"), area)
        .bind(QStringLiteral("pcatboletim"), cbxcatbole->currentText().left(2))
        .bind(QStringLiteral("pnuminca"), shell::ctx::numIdtoInqrCani())
        .exec();
    preencherGrade(DBGrid1, q,
                   {QStringLiteral("codamostra"), QStringLiteral("numboletim"), QStringLiteral("dtcoleta"),
                    QStringLiteral("catboletim")});
}

// Prints the pending bulletins of one number or one period. With the check box set, it first
// writes the print date to emirelat, and Verificar then no longer lists those bulletins. The
// report does not filter on emirelat, so registering first does not empty it.
void TfrmBoletins::OkPendentes()
{
    EscolhaBoletins e;
    if (radioboletimp->isChecked()) {
        e.modo = EscolhaBoletins::Boletim;
        if (!numeroInteiro(txtboletimp, QStringLiteral("Boletim Inválido"), &e.numero, this))
            return;
    } else {
        e.modo = EscolhaBoletins::Periodo;
        e.inicio = txtdatainip->date();
        e.fim = txtdatafimp->date();
        if (e.inicio > e.fim) {
            ui::dialogs().information(QStringLiteral("Data Inicial não pode ser maior que a Data Final"), {}, this);
            return;
        }
    }
    const int numinca = shell::ctx::numIdtoInqrCani();
    const int distrito = shell::ctx::codDistrito();
    if (chkboletimp->isChecked()) {
        // Holds the values common to both updates; each branch adds only the placeholders its own
        // statement uses.
        QVariantMap v{{QStringLiteral("pemirelat"), QDateTime::currentDateTime()},
                      {QStringLiteral("pnuminca"), numinca},
                      {QStringLiteral("pnumdistrito"), distrito}};
        try {
            if (e.modo == EscolhaBoletins::Boletim) {
                v.insert(QStringLiteral("pnumboletim"), e.numero);
                db::save(m_db, "TfrmBoletins::OkPendentes", [&] {
                    db::execute(m_db, QStringLiteral("update qe701041 set emirelat = :pemirelat where numinca = :pnuminca and "
                                                     "numdistrito = :pnumdistrito and numboletim = :pnumboletim"), v);
                });
                // Stands after save, so a DbError skips it and goes to the handler instead.
                ui::dialogs().information(QStringLiteral("Data de impressão do boletim pendente registrado"), {}, this);
            } else {
                v.insert(QStringLiteral("pdataini"), QDateTime(e.inicio, QTime(0, 0)));
                // The same exclusive end as in condicao, so the update and the report cover the
                // same collection days.
                v.insert(QStringLiteral("pdatafim"), QDateTime(e.fim.addDays(1), QTime(0, 0)));
                db::save(m_db, "TfrmBoletins::OkPendentes", [&] {
                    db::execute(m_db, QStringLiteral("update qe701041 set emirelat = :pemirelat where numinca = :pnuminca and "
                                                     "numdistrito = :pnumdistrito and dtcoleta >= :pdataini and "
                                                     "dtcoleta < :pdatafim"), v);
                });
                ui::dialogs().information(QStringLiteral("Data de impressão registrada para os boletins pendentes"), {}, this);
            }
        } catch (const db::DbError &err) {
            ui::showDbError(err, this);
            // A failed registration ends here without a report, so nothing is printed that the
            // user asked to have registered and was not.
            return;
        }
    }
    auto rep = relatorioPendencias(m_db, numinca, distrito, e);
    visualizar(*rep, this);
}

} // namespace murva::canine
