/*
 * Gathers a delivery day's bulletins into a protocol under a sample limit, numbers it, and can
 * export it to dbproto.dbf and print a sheet from that file. ProtocoloEntrega does the database
 * and file work, PacoteProtocolo keeps the package and its total, and Tfrmprotocolo joins them to
 * the screen. Verificar fills the candidates, Incluir moves them one at a time into the package,
 * and Gerar writes it and puts the number in Edit2, which Imprimir and Exportar read. The
 * candidate lists on screen must stay in step with m_candidatos, because both are consumed from
 * the front.
 */
#include "canine/ProtocoloEntrega.h"

#include "canine/Grade.h"
#include "canine/BoletimDiario.h"
#include "canine/ProtocoloAdm.h"
#include "canine/RelProtocolo.h"
#include "canine/Visualizar.h"
#include "platform/system/TypedDate.h"
#include "platform/db/Dialect.h"
#include "platform/db/Keys.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/files/DbfReader.h"
#include "platform/files/DbfWriter.h"
#include "platform/report/Report.h"
#include "platform/system/DataFolder.h"
#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "platform/ui/DateField.h"
#include "platform/ui/ShowDbError.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace murva::canine {

namespace {
// The legend's two colours: the information background (filter paper) and
// the inactive caption (serum).
const QColor kCorPapelFiltro(0xFF, 0xFF, 0xE1);
const QColor kCorSoro(0xBF, 0xCD, 0xDB);

// A null value gives an empty text, so missing dates leave a blank in the grid and on the sheet.
QString dataTexto(const QVariant &v) { return v.isNull() ? QString() : sys::formatDate(db::toDate(v)); }

// One row of the file is one bulletin: its number, then a column per sample. The number is field
// 0, so sample k lands in field k, an order that exportarDbproto() relies on when it builds rows.
QList<files::DbfField> camposDbproto()
{
    QList<files::DbfField> f{{QStringLiteral("bol"), 'C', 9, 0}};
    // The columns are a1, a2 and so on, 10 characters wide, except a6 with 20.
    for (int k = 1; k <= kAmostrasDbproto; ++k)
        f.append({QStringLiteral("a%1").arg(k), 'C', k == 6 ? 20 : 10, 0});
    return f;
}
} // namespace

bool PacoteProtocolo::incluir(const CandidatoProtocolo &c)
{
    // The test comes before any change, so a refused bulletin leaves list and total as they were.
    // With room for 3 more samples, a bulletin of 3 still goes in and one of 4 is refused.
    if (m_total + c.quantidade > kMaximoAmostrasProtocoloEntrega)
        return false;
    m_boletins.append(c);
    m_total += c.quantidade;
    return true;
}

ProtocoloEntrega::ProtocoloEntrega(const QSqlDatabase &db, int numinca, int distrito)
    : m_db(db), m_numinca(numinca), m_distrito(distrito)
{
}

// Lists the bulletins of one material with their sample counts. The join leaves out bulletins
// without samples, so a quantity is at least 1.
QList<CandidatoProtocolo> ProtocoloEntrega::candidatos(const QDate &entrega, int tipomat) const
{
    // The delivery day as a whole day, whatever time a row holds.
    db::Query q(m_db, QStringLiteral("SELECT B.numboletim AS boletim, count(*) AS quantidade FROM qe701041 A, qe701042 B "
                                     "WHERE B.numdistrito = :d AND A.numproto IS NULL AND A.numboletim = B.numboletim "
                                     "AND A.numdistrito = B.numdistrito AND A.numinca = B.numinca AND A.numinca = :i "
                                     "AND A.dtentrega >= :de AND A.dtentrega < :ate AND A.tipomat = :t "
                                     "GROUP BY B.numboletim ORDER BY B.numboletim"));
    // The range includes its start and excludes its end. For 10 June it runs from 10 June 00:00 up
    // to 11 June 00:00, so 10 June 23:59 is found and the midnight after it belongs to the next
    // day.
    q.bind({{"d", m_distrito},
            {"i", m_numinca},
            {"de", QDateTime(entrega, QTime(0, 0))},
            {"ate", QDateTime(entrega.addDays(1), QTime(0, 0))},
            {"t", tipomat}})
        .exec();
    QList<CandidatoProtocolo> lista;
    while (q.next())
        lista.append({q.value(0).toInt(), q.value(1).toInt()});
    return lista;
}

QString ProtocoloEntrega::selectNaoProtocolados() const
{
    // The text is for the paged grid and carries no ORDER BY; the order by numboletim is given to
    // the model. Its :d and :i must keep matching the names in valoresNaoProtocolados().
    return QStringLiteral("SELECT numboletim, dtcoleta, dtentrega, tipomat FROM qe701041 WHERE numdistrito = :d AND "
                          "numinca = :i AND sitboletim = 0 AND numproto IS NULL");
}

QVariantMap ProtocoloEntrega::valoresNaoProtocolados() const { return {{"d", m_distrito}, {"i", m_numinca}}; }

int ProtocoloEntrega::gerar(const QList<int> &boletins, int cdauxsan) const
{
    // The number, the protocol row and the bulletin updates form one save, so a failure partway
    // does not leave a protocol with only some of its bulletins.
    return db::save(m_db, "ProtocoloEntrega::gerar", [&] {
        // The protocol is dated by the server's clock and not the workstation's, and holds the day
        // alone, with the time at midnight.
        const QDateTime hoje(db::serverNow(m_db).date(), QTime(0, 0));
        // Numbers run over every protocol of every survey.
        const qint64 numero = db::insertWithNextKey(
            m_db, QStringLiteral("qe701044"), QStringLiteral("numproto"), QString(), {}, [&](qint64 key) {
                // The row must use the key passed in: the same number is returned as numero and
                // written to the bulletins below.
                db::execute(m_db,
                            QStringLiteral("INSERT INTO qe701044 (numinca, numproto, numdistrito, dataproto, cdauxsan) "
                                           "VALUES (:i, :p, :d, :q, :u)"),
                            {{"i", m_numinca}, {"p", key}, {"d", m_distrito}, {"q", hoje}, {"u", cdauxsan}});
            });
        // A bulletin that already has a protocol is left as it is, because numproto IS NULL no
        // longer holds for it. District and survey are needed along with numboletim to name the
        // bulletin.
        for (const int b : boletins)
            db::execute(m_db,
                        QStringLiteral("UPDATE qe701041 SET numproto = :p WHERE numboletim = :b AND numdistrito = :d AND "
                                       "numinca = :i AND numproto IS NULL"),
                        {{"p", numero}, {"b", b}, {"d", m_distrito}, {"i", m_numinca}});
        return int(numero);
    });
}

qint64 ProtocoloEntrega::exportarDbproto(int numproto, const QString &pasta) const
{
    // The order by bulletin is needed by the loop below, which starts a new row at each change of
    // number; unsorted samples would split a bulletin over several rows.
    db::Query q(m_db, QStringLiteral("SELECT A.numboletim, B.codamostra FROM qe701044 C, qe701041 A, qe701042 B "
                                     "WHERE C.numinca = A.numinca AND C.numproto = A.numproto AND "
                                     "A.numinca = B.numinca AND A.numboletim = B.numboletim AND "
                                     "A.numdistrito = B.numdistrito AND C.numproto = :p AND A.numdistrito = :d AND "
                                     "C.numinca = :i ORDER BY A.numboletim, B.codamostra"));
    q.bind({{"p", numproto}, {"d", m_distrito}, {"i", m_numinca}}).exec();
    files::MemoryRowSource linhas(camposDbproto());
    QVariantList linha;
    int boletim = 0;
    while (q.next()) {
        const int b = q.value(0).toInt();
        // An empty linha marks the start, so the first bulletin opens a row whatever its number
        // is. Samples A and B of bulletin 12 and C of 13 become the rows 12, A, B and 13, C.
        if (linha.isEmpty() || b != boletim) {
            if (!linha.isEmpty())
                linhas.append(linha);
            boletim = b;
            linha = QVariantList{QString::number(b)};
        }
        // The row also holds the bulletin number, so a size above kAmostrasDbproto means all
        // sample columns are taken and one more sample has come. The exception leaves before the
        // file is written, so an earlier dbproto.dbf stays as it was.
        if (linha.size() > kAmostrasDbproto)
            throw files::FileError(QStringLiteral("O boletim %1 tem mais de %2 amostras e não cabe em dbproto.dbf.")
                                       .arg(b)
                                       .arg(kAmostrasDbproto));
        linha.append(db::trimmed(q.value(1)));
    }
    // The loop stores a row only when the next bulletin begins, so the last one is added here.
    // Without samples there is nothing to add.
    if (!linha.isEmpty())
        linhas.append(linha);
    // The file is made anew each time (written whole, then put in place),
    // empty when the protocol has nothing.
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("dbproto.dbf"));
    return files::writeDbf(arquivo, linhas);
}

// Builds the sheet from two sources: the detail rows and the envelope count come from the file,
// the heading and the sample count from the database. The file must therefore have been exported
// for this same protocol beforehand.
std::unique_ptr<report::Report> ProtocoloEntrega::relatorioEntrega(int numproto, const QString &arquivo) const
{
    using namespace report;
    const files::DbfTable tabela = files::readDbf(arquivo);
    // The bulletins of a protocol can have different delivery dates; grouping yields one row with
    // the latest of them.
    db::Query q(m_db, QStringLiteral("SELECT C.numproto, C.numdistrito, C.dataproto, max(A.dtentrega) AS dtentrega "
                                     "FROM qe701044 C, qe701041 A WHERE A.numinca = C.numinca AND "
                                     "A.numproto = C.numproto AND C.numproto = :p AND C.numinca = :i AND "
                                     "A.numdistrito = :d GROUP BY C.numproto, C.numdistrito, C.dataproto"));
    q.bind({{"p", numproto}, {"i", m_numinca}, {"d", m_distrito}}).exec();
    // If the protocol has no bulletin in this survey and district the map stays empty, and the
    // heading prints its labels without values.
    QVariantMap protocolo;
    if (q.next())
        protocolo = {{"numproto", q.value(0)}, {"numdistrito", q.value(1)}, {"dataproto", q.value(2)},
                     {"dtentrega", q.value(3)}};
    const int amostras =
        db::scalar(m_db,
                   QStringLiteral("SELECT count(*) FROM qe701041 A, qe701042 B WHERE A.numinca = B.numinca AND "
                                  "A.numboletim = B.numboletim AND A.numdistrito = B.numdistrito AND A.numproto = :p "
                                  "AND A.numinca = :i AND A.numdistrito = :d"),
                   {{"p", numproto}, {"i", m_numinca}, {"d", m_distrito}})
            .toInt();

    auto rep = std::make_unique<Report>(QStringLiteral("TfrmRelatUL0001"));
    rep->setTitle(QStringLiteral("Protocolo de Entrega DEDER"));
    rep->setNow(db::serverNow(m_db));
    rep->setOrientation(QPageLayout::Landscape);
    Band &cab = rep->band(BandKind::PageHeader, 40);
    cab.label({0, 0, 120, 7}, QStringLiteral("MURVA - Sistema Murva")).bold().size(12);
    cab.system(SystemKind::DateTime, {200, 0, 70, 5}).right();
    cab.label({0, 9, 200, 6}, QStringLiteral("Protocolo de Entrega DEDER")).bold();
    const QString distrito = protocolo.value("numdistrito").toString();
    cab.label({0, 17, 80, 5}, QStringLiteral("Número: ") + protocolo.value("numproto").toString(), "qrlNumero");
    cab.label({80, 17, 80, 5}, QStringLiteral("Distrito: ") + distrito, "qrlDistrito");
    cab.label({0, 23, 80, 5}, QStringLiteral("Previsão de entrega: ") + dataTexto(protocolo.value("dtentrega")),
              "qrlPrevisao");
    cab.label({80, 23, 80, 5}, QStringLiteral("Data do protocolo: ") + dataTexto(protocolo.value("dataproto")),
              "qrlDataProtocolo");
    // The file has one row for each bulletin, so the number of rows serves as the number of
    // envelopes.
    cab.label({0, 29, 80, 5}, QStringLiteral("Envelopes: ") + QString::number(tabela.rows.size()), "qrlEnvelopes");
    cab.label({80, 29, 80, 5}, QStringLiteral("Amostras: ") + QString::number(amostras), "qrlAmostras");
    // Width of a sample column. The bulletin takes the first 20, so A1 starts at 20, A2 at 37.5
    // and A3 at 55.
    const double largura = 17.5;
    cab.label({0, 35, 20, 5}, QStringLiteral("BOL")).bold();
    Band &det = rep->band(BandKind::Detail, 5);
    det.field({0, 0, 20, 5}, QStringLiteral("bol"));
    // Heading and value are placed by the same formula, which keeps each title above its column.
    // The titles go to the page header and so come back on every page.
    for (int k = 1; k <= kAmostrasDbproto; ++k) {
        cab.label({20 + (k - 1) * largura, 35, largura, 5}, QStringLiteral("A%1").arg(k)).bold();
        det.field({20 + (k - 1) * largura, 0, largura, 5}, QStringLiteral("a%1").arg(k));
    }
    Rows linhas;
    for (int r = 0; r < tabela.rows.size(); ++r) {
        Row row;
        // The detail band asks for its fields in lower case, so the names are lowered here to
        // match whatever case the file gives them in.
        for (int c = 0; c < tabela.fields.size(); ++c)
            row.insert(tabela.fields[c].name.toLower(), tabela.rows[r].value(c));
        linhas.append(row);
    }
    // A protocol without rows still prints its heading.
    rep->setPrintIfEmpty(true);
    // The rows are captured by value, since the report is returned and asks for them after this
    // function's locals are gone.
    rep->setData([linhas] { return linhas; });
    return rep;
}

// ---------------------------------------------------------------------------

namespace {
QListWidget *lista(QWidget *parent, const char *nome)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}
// A legend: a round swatch of the colour and its text.
QLabel *legenda(QWidget *parent, const char *nome, const QString &texto, const QColor &cor)
{
    // The text is rich text, so the caption is escaped to keep its characters from being read as
    // markup. The swatch is drawn a little darker than the colour itself, because the pale
    // backgrounds would hardly show as a small dot.
    auto *l = new QLabel(QStringLiteral("<span style=\"font-size:14pt; color:%1\">&#11044;</span> %2")
                             .arg(cor.darker(115).name(), texto.toHtmlEscaped()),
                         parent);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}
} // namespace

Tfrmprotocolo::Tfrmprotocolo(const QSqlDatabase &db, QWidget *parent)
    : QDialog(parent), m_db(db.isValid() ? db : shell::shellDb()), m_modelo(new db::PagedModel(this))
{
    setObjectName(QStringLiteral("frmprotocolo"));
    setWindowTitle(QStringLiteral("Protocolo"));

    grdBoletins = new QTableView(this);
    grdBoletins->setObjectName(QStringLiteral("grdBoletins"));
    using C = db::PagedModel::Column;
    // The date columns name no field and compute their text from the row instead, so that they go
    // through dataTexto().
    m_modelo->setColumns({
        C{QStringLiteral("numboletim"), QStringLiteral("Boletim")},
        C{QString(), QStringLiteral("Coleta"), [](const db::Row &r) { return dataTexto(r.value("dtcoleta")); }},
        C{QString(), QStringLiteral("Entrega"), [](const db::Row &r) { return dataTexto(r.value("dtentrega")); }},
        C{QStringLiteral("tipomat"), QStringLiteral("Tipo")},
    });
    // Only the background is supplied here. The column is ignored, so the whole row takes the
    // colour of its material; a tipomat other than 0 or 1 keeps the default background.
    m_modelo->setRoleProvider([](const db::Row &r, int, int role) -> QVariant {
        if (role != Qt::BackgroundRole)
            return {};
        const QString t = db::trimmed(r.value("tipomat"));
        if (t == QLatin1String("0"))
            return kCorPapelFiltro;
        if (t == QLatin1String("1"))
            return kCorSoro;
        return {};
    });
    m_modelo->setDefaultOrder({QStringLiteral("numboletim")});
    grdBoletins->setModel(m_modelo);
    grdBoletins->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdBoletins->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdBoletins->verticalHeader()->hide();

    txtdata = new QLineEdit(this);
    txtdata->setObjectName(QStringLiteral("txtdata"));
    ui::makeDateField(txtdata, QStringLiteral("99/99/99;_"));
    txtdata->setToolTip(QStringLiteral("Digite a data de preivisão de entrega"));
    rbPapelFiltro = new QRadioButton(QStringLiteral("Papel Filtro"), this);
    rbPapelFiltro->setObjectName(QStringLiteral("rbPapelFiltro"));
    // Checked before the toggled signal is connected, so MaterialMudou() does not run during
    // construction; the last line of the constructor paints the lists instead.
    rbPapelFiltro->setChecked(true);
    rbSoro = new QRadioButton(QStringLiteral("Soro"), this);
    rbSoro->setObjectName(QStringLiteral("rbSoro"));
    lstBoletim = lista(this, "lstBoletim");
    lstQuantidade = lista(this, "lstQuantidade");
    lstProtocolar = lista(this, "lstProtocolar");
    edtTotal = new QLineEdit(this);
    edtTotal->setObjectName(QStringLiteral("edtTotal"));
    edtTotal->setReadOnly(true);
    // Holds the protocol number for Imprimir and Exportar. Gerar fills it, and it stays open for
    // typing, so an earlier protocol can be called up as well.
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    btnVerificar = novoBotao(this, "btnVerificar", QStringLiteral("Verificar"));
    btnIncluir = novoBotao(this, "btnIncluir", QStringLiteral("Incluir"));
    btnGerar = novoBotao(this, "btnGerar", QStringLiteral("Gerar"));
    btnImprimir = novoBotao(this, "btnImprimir", QStringLiteral("&Imprimir"));
    btnAdmProto = novoBotao(this, "btnAdmProto", QStringLiteral("Adm Proto"));
    btnOK = novoBotao(this, "btnOK", QStringLiteral("OK"));
    btnOK->hide(); // the delivery file's export: nothing shows it
    lblPapelFiltro = legenda(this, "lblPapelFiltro", QStringLiteral("Papel Filtro"), kCorPapelFiltro);
    lblSoro = legenda(this, "lblSoro", QStringLiteral("Soro"), kCorSoro);

    auto *grade = new QGroupBox(QStringLiteral("Boletins não protocolados"), this);
    auto *gv = new QVBoxLayout(grade);
    gv->addWidget(grdBoletins);
    auto *leg = new QHBoxLayout;
    leg->addWidget(lblPapelFiltro);
    leg->addWidget(lblSoro);
    leg->addStretch(1);
    gv->addLayout(leg);

    auto *entrada = new QGridLayout;
    entrada->addWidget(new QLabel(QStringLiteral("Data de previsão de entrega"), this), 0, 0);
    entrada->addWidget(txtdata, 0, 1);
    auto *material = new QGroupBox(QStringLiteral("Material"), this);
    auto *mv = new QHBoxLayout(material);
    mv->addWidget(rbPapelFiltro);
    mv->addWidget(rbSoro);
    entrada->addWidget(material, 1, 0, 1, 2);
    entrada->addWidget(btnVerificar, 0, 2);

    // The lists are for reading only.
    auto *listas = new QGroupBox(this);
    listas->setObjectName(QStringLiteral("grpListas"));
    auto *lg = new QGridLayout(listas);
    lg->addWidget(new QLabel(QStringLiteral("Boletim"), listas), 0, 0);
    lg->addWidget(new QLabel(QStringLiteral("Qte Coletadas"), listas), 0, 1);
    lg->addWidget(new QLabel(QStringLiteral("A Protocolar"), listas), 0, 2);
    lg->addWidget(lstBoletim, 1, 0);
    lg->addWidget(lstQuantidade, 1, 1);
    lg->addWidget(lstProtocolar, 1, 2);
    // Disabled, yet legible.
    listas->setEnabled(false);
    // Only the disabled colour group is changed, as that is the one Qt uses for widgets inside a
    // disabled box.
    QPalette legivel = listas->palette();
    legivel.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    legivel.setColor(QPalette::Disabled, QPalette::WindowText, Qt::black);
    listas->setPalette(legivel);

    auto *total = new QHBoxLayout;
    total->addWidget(new QLabel(QStringLiteral("Quantidade de Amostras por Protocolo:"), this));
    total->addWidget(edtTotal);
    total->addStretch(1);
    total->addWidget(new QLabel(QStringLiteral("Protocolo"), this));
    total->addWidget(Edit2);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnIncluir);
    botoes->addWidget(btnGerar);
    botoes->addStretch(1);
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnAdmProto);
    botoes->addWidget(btnOK);

    auto *direita = new QVBoxLayout;
    direita->addLayout(entrada);
    direita->addWidget(listas, 1);
    direita->addLayout(total);
    direita->addLayout(botoes);
    auto *h = new QHBoxLayout(this);
    h->addWidget(grade, 1);
    h->addLayout(direita, 1);
    resize(980, 520);

    connect(btnVerificar, &QPushButton::clicked, this, &Tfrmprotocolo::Verificar);
    connect(btnIncluir, &QPushButton::clicked, this, &Tfrmprotocolo::Incluir);
    connect(btnGerar, &QPushButton::clicked, this, &Tfrmprotocolo::Gerar);
    connect(btnImprimir, &QPushButton::clicked, this, &Tfrmprotocolo::Imprimir);
    connect(btnAdmProto, &QPushButton::clicked, this, &Tfrmprotocolo::AdmProto);
    connect(btnOK, &QPushButton::clicked, this, &Tfrmprotocolo::Exportar);
    // The two buttons exclude each other, so this one changes state whichever is clicked.
    // Connecting both would empty and paint the lists twice for each change.
    connect(rbPapelFiltro, &QRadioButton::toggled, this, &Tfrmprotocolo::MaterialMudou);
    pintarListas();
}

ProtocoloEntrega Tfrmprotocolo::regras() const
{
    // Made from the shell context at each call, so the survey and district are those in force at
    // that moment and not those of when the dialog was built.
    return ProtocoloEntrega(m_db, shell::ctx::numinca(), shell::ctx::codDistrito());
}

void Tfrmprotocolo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The grid is read when the dialog is shown and not in the constructor, so building the dialog
    // runs no query for it.
    recarregarGrade();
}

void Tfrmprotocolo::recarregarGrade()
{
    const ProtocoloEntrega r = regras();
    try {
        m_modelo->setQuery(m_db, r.selectNaoProtocolados(), r.valoresNaoProtocolados(), {QStringLiteral("numboletim")});
        m_modelo->refresh();
    } catch (const db::DbError &e) {
        // The grid is emptied on failure, so bulletins from an earlier read do not pass for the
        // current ones.
        m_modelo->clear();
        ui::showDbError(e, this);
    }
}

// Drops the candidates and the package together with the lists that show them. Edit2 is left
// alone, so the number just generated can still be printed.
void Tfrmprotocolo::esvaziar()
{
    lstBoletim->clear();
    lstQuantidade->clear();
    lstProtocolar->clear();
    m_candidatos.clear();
    m_pacote.limpar();
    edtTotal->clear();
}

void Tfrmprotocolo::pintarListas()
{
    // The lists take the colour the grid gives to the same material, which shows what kind of
    // bulletin is being packed.
    const QColor cor = rbSoro->isChecked() ? kCorSoro : kCorPapelFiltro;
    for (QListWidget *l : {lstBoletim, lstQuantidade, lstProtocolar}) {
        QPalette p = l->palette();
        p.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
        p.setColor(QPalette::Base, cor);
        // The lists sit in a disabled box, so the colour of the disabled group is the one seen;
        // set for the normal group alone, it would not show.
        p.setColor(QPalette::Disabled, QPalette::Base, cor);
        l->setPalette(p);
    }
}

void Tfrmprotocolo::MaterialMudou()
{
    // A search brings one material only. Emptying everything on a change keeps filter paper and
    // serum out of the same package.
    esvaziar();
    pintarListas();
}

void Tfrmprotocolo::Verificar()
{
    QString t = txtdata->text();
    // The slashes are removed from a copy, so a field holding nothing but the mask counts as empty
    // while the field's own text stays as typed.
    if (t.remove(QLatin1Char('/')).trimmed().isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Digite a data de preivisão de entrega!"), {}, this);
        txtdata->setFocus();
        return;
    }
    const QDate entrega = sys::parseDate(txtdata->text());
    if (!entrega.isValid()) {
        ui::dialogs().error(sys::notADateMessage(txtdata->text().trimmed()), {}, this);
        txtdata->setFocus();
        return;
    }
    // Done only after the date has proved valid: a typing error keeps the package, while a real
    // search starts a new one and discards what was included so far.
    esvaziar();
    try {
        // The material is passed as its tipomat: 1 for serum, 0 for filter paper.
        m_candidatos = regras().candidatos(entrega, rbSoro->isChecked() ? 1 : 0);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // Both lists are filled in the order of m_candidatos, so the same position in each of the
    // three means the same bulletin.
    for (const CandidatoProtocolo &c : m_candidatos) {
        lstBoletim->addItem(QString::number(c.numboletim));
        lstQuantidade->addItem(QString::number(c.quantidade));
    }
    if (m_candidatos.isEmpty())
        ui::dialogs().information(QStringLiteral("Não Existe Boletim para Protocolar"), {}, this);
}

void Tfrmprotocolo::Incluir()
{
    if (m_candidatos.isEmpty())
        return;
    // The first candidate leaves the candidate lists whether it fits or not:
    // one too big for this protocol does not stop the smaller ones after it,
    // and it stays without protocol for the next "Verificar".
    const CandidatoProtocolo c = m_candidatos.takeFirst();
    // takeItem() hands the item over to the caller, so it has to be deleted here. Both lists lose
    // their first line together with m_candidatos and stay aligned.
    delete lstBoletim->takeItem(0);
    delete lstQuantidade->takeItem(0);
    // On a refusal neither the package nor the total changes, and the next click goes on with the
    // following candidate.
    if (!m_pacote.incluir(c)) {
        ui::dialogs().warning(QStringLiteral("Numero Máximo de Amostrar Coletadas por Protocolo"), {}, this);
        return;
    }
    lstProtocolar->addItem(QString::number(c.numboletim));
    edtTotal->setText(QString::number(m_pacote.total()));
}

void Tfrmprotocolo::Gerar()
{
    // Nothing included means nothing to generate, so no number is used up.
    if (m_pacote.boletins().isEmpty())
        return;
    QList<int> boletins;
    for (const CandidatoProtocolo &c : m_pacote.boletins())
        boletins << c.numboletim;
    int numero = 0;
    try {
        numero = regras().gerar(boletins, shell::ctx::cdauxsan());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        // Leaving here keeps the package and the lists, so the user can try again without a new
        // search.
        return;
    }
    ui::dialogs().information(
        QStringLiteral("Número de Protocolo: %1 Gerado para os Boletins Selecionados").arg(numero), {}, this);
    // The number is stored before the lists are emptied, ready for Imprimir or Exportar right
    // after.
    Edit2->setText(QString::number(numero));
    // The bulletins just numbered no longer meet the grid's numproto IS NULL condition and
    // disappear from it.
    recarregarGrade();
    esvaziar();
}

void Tfrmprotocolo::Imprimir()
{
    try {
        // The whole bulletin rows: the sheet's foot carries their delivery date.
        TfrmRelProtocolo2::imprimir(m_db, gNuminca, Edit2->text().trimmed(), true, this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void Tfrmprotocolo::AdmProto() { abrirProtocoloAdm(this); }

void Tfrmprotocolo::Exportar()
{
    int numero = 0;
    // The field takes free text, so it must read as an integer before any query or file is
    // attempted.
    if (!inteiro(Edit2->text(), &numero)) {
        ui::dialogs().information(QStringLiteral("Protocolo não encontrado."), {}, this);
        return;
    }
    try {
        const ProtocoloEntrega r = regras();
        // The export has to come first: the report reads back the dbproto.dbf written here, from
        // the same folder, and would otherwise show another protocol's rows or find no file.
        r.exportarDbproto(numero, sys::exportFolder());
        auto rep = r.relatorioEntrega(numero, QDir(sys::exportFolder()).filePath(QStringLiteral("dbproto.dbf")));
        // The report is owned by rep and passed by reference, so it exists until visualizar() has
        // returned.
        visualizar(*rep, this);
    } catch (const files::FileError &e) {
        ui::dialogs().error(e.message(), {}, this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

} // namespace murva::canine
