/*
 * Finds bulletins without a protocol, packs chosen ones into a new protocol charged to a quota
 * row, and counts a month's quota use for a pie. ProtocoloAntigo holds the queries and the write;
 * TfrmDistritoProtocolo drives them and shows database errors. The steps have an order: a quota
 * item is chosen, Verificar fills m_resultado and its grid, Incluir copies the selected rows to
 * the package, and Gerar writes it. Grid rows and combo entries point into m_resultado and m_itens
 * by index, so each pair must be refilled together.
 */
#include "canine/ProtocoloAntigo.h"

#include "canine/Grade.h"
#include "canine/BoletimDiario.h"
#include "platform/ui/InputBox.h"
#include "canine/ProtocoloAdm.h"
#include "canine/RelProtocolo.h"
#include "platform/chart/Chart.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "shell/FixedCodes.h"
#include "platform/db/Save.h"
#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "platform/ui/DateField.h"
#include "platform/ui/ShowDbError.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace murva::canine {


QString nomeMesCota(int mes) { return shell::monthName(mes); }
QString codigoMes(int mes) { return shell::labMonthCode(mes); }

// Reads back the month that ItemCotaColunas::texto() wrote, so the two must keep the same layout
// and the same month names.
int mesDoItem(const QString &item)
{
    // The name must stand between two spaces, so only a whole word counts. "12 -  Junho 2025"
    // fails for months 1 to 5 and returns 6.
    for (int m = 1; m <= 12; ++m)
        if (item.contains(QLatin1Char(' ') + nomeMesCota(m) + QLatin1Char(' ')))
            return m;
    // 0 stands for no month name found; real months run from 1 to 12.
    return 0;
}

QString ItemCotaColunas::texto() const
{
    // The month gets a space on both sides because mesDoItem() looks for it that way. Code 12,
    // month 6 and year 2025 give "12 -  Junho 2025", with two spaces after the dash.
    return QString::number(codigoCota) + QStringLiteral(" - ") + QLatin1Char(' ') + nomeMesCota(mes) + QLatin1Char(' ')
        + QString::number(ano);
}

ProtocoloAntigo::ProtocoloAntigo(const QSqlDatabase &db, int numinca, int distrito)
    : m_db(db), m_numinca(numinca), m_distrito(distrito)
{
}

QList<ItemCotaColunas> ProtocoloAntigo::itensCota(const QSqlDatabase &db)
{
    // There is no filter by survey or year. The sort decides the order of the combo, since the
    // loop below turns it round.
    db::Query q(db, QStringLiteral("SELECT CodigoCota, cotames, cotaAno FROM qe701047 ORDER BY numinca, cotaAno, CodigoCota"));
    q.exec();
    QList<ItemCotaColunas> out;
    // Prepending reverses the query's order, so the highest survey, and within it the latest year
    // and code, comes first. cotames is read as text and trimmed before it becomes a number; text
    // that is no number gives 0.
    while (q.next())
        out.prepend({q.value(0).toInt(), q.value(1).toString().trimmed().toInt(), q.value(2).toInt()});
    return out;
}

QList<BoletimSemProtocolo> ProtocoloAntigo::buscar(const QDate &entrega, const QString &categoria,
                                                    const QString &codigo) const
{
    // The join with the samples drops bulletins that have none and makes count(*) the number of
    // samples in each bulletin. The optional conditions are appended to this text, so the GROUP BY
    // can only follow after them.
    QString sql = QStringLiteral(
        "SELECT a.numboletim, a.RaioCensitario, a.tipomat, a.dtentrega, a.dtcoleta, a.catboletim, count(*) AS amostras "
        "FROM qe701041 a JOIN qe701042 b ON b.numinca = a.numinca AND b.numdistrito = a.numdistrito "
        "AND b.numboletim = a.numboletim WHERE a.numinca = :i AND a.numdistrito = :d AND a.numproto IS NULL "
        "AND a.tipomat = 0 AND a.dtentrega = :e");
    QVariantMap v{{"i", m_numinca}, {"d", m_distrito}, {"e", QDateTime(entrega, QTime(0, 0))}};
    // Only the first two characters of the combo entry are compared with catboletim. The blank
    // entry gives an empty string and leaves the category out of the search.
    const QString cat = categoria.left(2).trimmed();
    if (!cat.isEmpty()) {
        sql += QStringLiteral(" AND a.catboletim = :c");
        v.insert("c", cat);
    }
    if (!codigo.trimmed().isEmpty()) {
        // The meaning of the code depends on the category: for these three it is compared with the
        // bulletin's RaioCensitario, for the others, and with no category, with the sample codes.
        if (cat == QLatin1String("RH") || cat == QLatin1String("CE") || cat == QLatin1String("AM")) {
            int n = 0;
            sql += QStringLiteral(" AND a.RaioCensitario = :k");
            // A code that does not read as an integer is searched as -1, so the condition stays in
            // the query instead of being dropped and widening the result.
            v.insert("k", inteiro(codigo, &n) ? QVariant(n) : QVariant(-1));
        } else {
            // EXISTS tests for the sample without narrowing the joined rows. A bulletin of 8
            // samples found by one of its codes still counts 8; a plain condition on b.codamostra
            // would count only the matching ones.
            sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM qe701042 s WHERE s.numinca = a.numinca AND s.numdistrito = "
                                  "a.numdistrito AND s.numboletim = a.numboletim AND s.codamostra = :k)");
            v.insert("k", codigo.trimmed());
        }
    }
    sql += QStringLiteral(" GROUP BY a.numboletim, a.RaioCensitario, a.tipomat, a.dtentrega, a.dtcoleta, a.catboletim "
                          "ORDER BY a.numboletim");
    db::Query q(m_db, sql);
    q.bind(v).exec();
    QList<BoletimSemProtocolo> out;
    // The values are picked by column position and not in the order of the SELECT: 4 is the
    // collection date, 3 the delivery date, 5 the category. A change to the column list must be
    // carried over here.
    while (q.next())
        out << BoletimSemProtocolo{q.value(0).toInt(),         q.value(4).toDate(), q.value(3).toDate(),
                                   db::trimmed(q.value(5)),    q.value(2).toInt(),  q.value(6).toInt(),
                                   q.value(1)};
    return out;
}

int ProtocoloAntigo::gerar(int codigoCota, const QList<int> &boletins, int cdauxsan) const
{
    // The protocol row and the bulletin updates belong to one save, so that a protocol is not left
    // behind without its bulletins when an update fails.
    return db::save(m_db, "ProtocoloAntigo::gerar", [&] {
        const QDateTime agora = db::serverNow(m_db);
        // The condition on numinca makes the numbering run within the survey: the next number is
        // sought among the protocols of this survey only.
        const qint64 numero = db::insertWithNextKey(
            m_db, QStringLiteral("qe701044"), QStringLiteral("numproto"), QStringLiteral("numinca = :i"), {{"i", m_numinca}},
            [&](qint64 key) {
                // The row must be written with the key handed to this callback, since that same
                // key is what comes back as numero and goes into the bulletins.
                db::execute(m_db,
                            QStringLiteral("INSERT INTO qe701044 (numinca, numproto, numdistrito, dataproto, cdauxsan, "
                                           "codigoCota) VALUES (:i, :p, :d, :q, :u, :c)"),
                            {{"i", m_numinca}, {"p", key}, {"d", m_distrito}, {"q", agora}, {"u", cdauxsan}, {"c", codigoCota}});
            });
        // The numproto IS NULL condition keeps a bulletin that got a protocol after the search
        // from being moved to this one; for such a bulletin the update changes no row.
        for (const int b : boletins)
            db::execute(m_db,
                        QStringLiteral("UPDATE qe701041 SET numproto = :p WHERE numboletim = :b AND numdistrito = :d AND "
                                       "numinca = :i AND numproto IS NULL"),
                        {{"p", numero}, {"b", b}, {"d", m_distrito}, {"i", m_numinca}});
        return int(numero);
    });
}

PizzaCota ProtocoloAntigo::pizza(const ItemCotaColunas &item) const
{
    PizzaCota p;
    const QString ano = QString::number(item.ano);
    // Each district has its own quota column, so district 3 reads cota3 and district 0 reads
    // cotaCCZ. A column name cannot be a bound value, so it is put into the text, built from an
    // integer alone.
    const QString coluna = m_distrito == 0 ? QStringLiteral("cotaCCZ") : QStringLiteral("cota%1").arg(m_distrito);
    db::Query q(m_db, QStringLiteral("SELECT c.%1 FROM qe701047 c JOIN qe701040 x ON x.numinca = c.numinca "
                                     "WHERE x.AnoReferencia = :r AND c.cotames = :m ORDER BY c.CodigoCota")
                          .arg(coluna));
    // The quota is looked up by reference year and month, not by the item's codigoCota. The month
    // is bound as text, in line with itensCota(), which reads cotames as text.
    q.bind({{"r", ano}, {"m", QString::number(item.mes)}}).exec();
    // When several rows match, the one with the lowest CodigoCota is used; with none the quota
    // stays 0.
    if (q.next())
        p.cota = q.value(0).toInt();
    // Sent samples belong to bulletins whose codlab is also in qe701045. Their month is taken from
    // the second and third characters of codlab, which must equal codigoMes() of the item.
    p.enviadas = db::scalar(m_db,
                            QStringLiteral("SELECT count(*) FROM qe701042 b JOIN qe701041 a ON a.numinca = b.numinca AND "
                                           "a.numdistrito = b.numdistrito AND a.numboletim = b.numboletim "
                                           "JOIN qe701045 d ON d.codlab = a.codlab AND d.numinca = a.numinca "
                                           "JOIN qe701040 x ON x.numinca = a.numinca WHERE a.numdistrito = :d "
                                           "AND substr(a.codlab, 2, 2) = :c AND x.AnoReferencia = :r"),
                            {{"d", m_distrito}, {"c", codigoMes(item.mes)}, {"r", ano}})
                     .toInt();
    const db::Dialect d = db::Dialect::of(m_db);
    // A bulletin without codlab has no month code to read, so its month comes from the collection
    // date. The dialect supplies the month expression, because databases write it differently.
    p.naoEnviadas = db::scalar(m_db,
                               QStringLiteral("SELECT count(*) FROM qe701042 b JOIN qe701041 a ON a.numinca = b.numinca "
                                              "AND a.numdistrito = b.numdistrito AND a.numboletim = b.numboletim "
                                              "WHERE a.numdistrito = :d AND a.numinca = :i AND a.codlab IS NULL AND %1 = :m")
                                   .arg(d.month(QStringLiteral("a.dtcoleta"))),
                               {{"d", m_distrito}, {"i", m_numinca}, {"m", item.mes}})
                        .toInt();
    return p;
}

// ------------------------------------------------------------ the screen

namespace {
QTableWidget *grade(QWidget *parent, const char *name, const QStringList &titulos)
{
    // The grid starts without rows; the callers set the row count before they fill cells.
    auto *g = new QTableWidget(0, int(titulos.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->setVisible(false);
    return g;
}
QString dataCurtaTexto(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
} // namespace

// An invalid connection, which is also the default argument, is replaced by the shell's own.
TfrmDistritoProtocolo::TfrmDistritoProtocolo(const QSqlDatabase &db, QWidget *parent)
    : QDialog(parent), m_db(db.isValid() ? db : shell::shellDb())
{
    setObjectName(QStringLiteral("frmDistritoProtocolo"));
    setWindowTitle(QStringLiteral("031 - Protocolo"));
    setProperty("Tag", 31);

    btnImprimir = novoBotao(this, "btnImprimir", QStringLiteral("&Imprimir"));
    btnExcluirProtocolo = novoBotao(this, "btnExcluirProtocolo", QStringLiteral("&Excluir Protocolo"));
    btnFechar = novoBotao(this, "btnFechar", QStringLiteral("&Fechar"));
    lblNoticia = new QLabel(this);
    lblNoticia->setObjectName(QStringLiteral("lblNoticia"));
    mskPrevEntrega = new QLineEdit(this);
    mskPrevEntrega->setObjectName(QStringLiteral("mskPrevEntrega"));
    ui::makeDateField(mskPrevEntrega, QStringLiteral("99/99/99;_"));
    mskPrevEntrega->setMaximumWidth(90);
    cbxCota = new QComboBox(this);
    cbxCota->setObjectName(QStringLiteral("cbxCota"));
    cbxCategoria = new QComboBox(this);
    cbxCategoria->setObjectName(QStringLiteral("cbxCategoria"));
    // The blank first entry is what lets the user search without a category.
    cbxCategoria->addItem(QString());
    cbxCategoria->addItems(categoriasDistrito());
    edtCodigo = new QLineEdit(this);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    btnVerificar = novoBotao(this, "btnVerificar", QStringLiteral("Verificar"));
    btnIncluir = novoBotao(this, "btnIncluir", QStringLiteral("   Incluir"));
    btnGerar = novoBotao(this, "btnGerar", QStringLiteral("Gerar"));
    btnLimpar = novoBotao(this, "btnLimpar", QStringLiteral("&Limpar"));
    grdBoletins = grade(this, "grdBoletins",
                        {"Boletim", "Coleta", "Entrega", "Categoria", "Material", "Quat. Amostra", "Cód. Categoria"});
    // In this mode a click switches one row on or off and leaves the others, so bulletins can be
    // gathered without holding a key.
    grdBoletins->setSelectionMode(QAbstractItemView::MultiSelection);
    grdPacote = grade(this, "grdPacote", {"Boletim", "Quat. Amostra"});
    edtTotalBoletim = new QLineEdit(this);
    edtTotalBoletim->setObjectName(QStringLiteral("edtTotalBoletim"));
    edtTotalAmostra = new QLineEdit(this);
    edtTotalAmostra->setObjectName(QStringLiteral("edtTotalAmostra"));
    chtEstatistica = new chart::Chart(QStringLiteral("chtEstatistica"), this);
    chtEstatistica->setTitle(QStringLiteral(" Estatística "));
    chtEstatistica->addSeries(QStringLiteral("Series1"), QStringLiteral(" Estatística "), chart::SeriesKind::Pie, {});
    chtEstatistica->setMinimumSize(280, 220);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);

    auto *barra = new QHBoxLayout;
    for (QPushButton *b : {btnImprimir, btnExcluirProtocolo, btnFechar})
        barra->addWidget(b);
    barra->addStretch();
    auto *filtro = new QFormLayout;
    filtro->addRow(QStringLiteral("Prev. entrega :"), mskPrevEntrega);
    filtro->addRow(QStringLiteral("Abatimento de Cota :"), cbxCota);
    filtro->addRow(QStringLiteral("Categoria :"), cbxCategoria);
    filtro->addRow(QStringLiteral("Código :"), edtCodigo);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btnVerificar, btnIncluir, btnGerar, btnLimpar})
        botoes->addWidget(b);
    auto *pacote = new QVBoxLayout;
    pacote->addWidget(new QLabel(QStringLiteral("Boletins a serem protocolados"), this));
    pacote->addWidget(grdPacote);
    auto *totais = new QFormLayout;
    totais->addRow(QStringLiteral("Total de Boletim :"), edtTotalBoletim);
    totais->addRow(QStringLiteral("Total de Amostra :"), edtTotalAmostra);
    pacote->addLayout(totais);
    auto *topo = new QHBoxLayout;
    auto *esq = new QVBoxLayout;
    esq->addLayout(filtro);
    esq->addLayout(botoes);
    topo->addLayout(esq);
    topo->addWidget(chtEstatistica, 1);
    auto *meio = new QHBoxLayout;
    auto *lista = new QVBoxLayout;
    lista->addWidget(new QLabel(QStringLiteral("Boletins não protocolados"), this));
    lista->addWidget(grdBoletins);
    meio->addLayout(lista, 3);
    meio->addLayout(pacote, 1);
    auto *v = new QVBoxLayout(this);
    v->addLayout(barra);
    v->addWidget(lblNoticia);
    v->addLayout(topo);
    v->addLayout(meio, 1);
    v->addWidget(StatusBar1);
    resize(960, 640);

    connect(btnVerificar, &QPushButton::clicked, this, &TfrmDistritoProtocolo::Verificar);
    connect(btnIncluir, &QPushButton::clicked, this, &TfrmDistritoProtocolo::Incluir);
    connect(btnGerar, &QPushButton::clicked, this, &TfrmDistritoProtocolo::Gerar);
    connect(btnLimpar, &QPushButton::clicked, this, &TfrmDistritoProtocolo::Limpar);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmDistritoProtocolo::Imprimir);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnExcluirProtocolo, &QPushButton::clicked, this, [this] {
        // The dialog lives on the stack and shares this screen's connection; it is destroyed when
        // the modal run returns.
        TfrmProtolocoAdm adm(m_db, this);
        ui::execModal(adm);
    });
    connect(cbxCota, &QComboBox::currentIndexChanged, this, [this] { CotaMudou(); });
    ui::EnterAsTab::install(this, {mskPrevEntrega, cbxCota, cbxCategoria, edtCodigo, edtTotalBoletim, edtTotalAmostra});
    // Puts the package grid and totals into the same blank state they have after a protocol is
    // generated.
    Limpar();
}

ProtocoloAntigo TfrmDistritoProtocolo::regras() const
{
    // Built anew on each call, so a change of survey or district in the shell context takes effect
    // at the next action.
    return ProtocoloAntigo(m_db, shell::ctx::numinca(), shell::ctx::nridedis());
}

void TfrmDistritoProtocolo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setWindowTitle(QStringLiteral("031 - Protocolo - Usuário logado: ") + gNmauxsan + QLatin1Char(' '));
    StatusBar1->showMessage(gDsidedis + QStringLiteral("    ") + gStatusInquerito);
    try {
        // If the read fails, m_itens keeps its former content and the combo is filled from that,
        // so the indexes still agree.
        m_itens = ProtocoloAntigo::itensCota(m_db);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // Clearing and filling the combo would fire currentIndexChanged and run CotaMudou() and its
    // queries while the list is half built.
    const QSignalBlocker b(cbxCota);
    cbxCota->clear();
    for (const ItemCotaColunas &i : m_itens)
        cbxCota->addItem(i.texto());
    // Qt selects the first entry added to an empty combo. Going back to -1 forces a deliberate
    // choice of quota, which Verificar() checks for.
    cbxCota->setCurrentIndex(-1);
}

void TfrmDistritoProtocolo::Verificar()
{
    if (cbxCota->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Selecione de qual mês estas cotas serão descontadas."), {}, this);
        return;
    }
    QString t = mskPrevEntrega->text();
    // An unfilled date field can still hold the mask's slashes, so they are removed before the
    // test for emptiness.
    t.remove(QLatin1Char('/'));
    if (t.trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Digite a data!"), {}, this);
        return;
    }
    const QDate entrega = sys::parseDate(mskPrevEntrega->text());
    if (!entrega.isValid()) {
        ui::dialogs().information(QStringLiteral("Data Invalida!"), {}, this);
        return;
    }
    try {
        // A failed search throws before the assignment, so the former result and the grid that
        // shows it stay together.
        m_resultado = regras().buscar(entrega, cbxCategoria->currentText(), edtCodigo->text());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    m_pesquisado = true;
    // The selection goes first, because rows that survive the new row count would otherwise stay
    // selected and be packed by Incluir().
    grdBoletins->clearSelection();
    grdBoletins->setRowCount(int(m_resultado.size()));
    for (int r = 0; r < m_resultado.size(); ++r) {
        const BoletimSemProtocolo &b = m_resultado.at(r);
        const QStringList cel{QString::number(b.numboletim), dataCurtaTexto(b.coleta), dataCurtaTexto(b.entrega),
                              b.categoria, b.tipomat == 0 ? QStringLiteral("Papel Filtro") : QStringLiteral("Soro"),
                              QString::number(b.amostras), b.codigoCategoria.toString()};
        for (int c = 0; c < cel.size(); ++c)
            grdBoletins->setItem(r, c, new QTableWidgetItem(cel.at(c)));
    }
}

void TfrmDistritoProtocolo::Incluir()
{
    QList<int> linhas;
    for (const QModelIndex &i : grdBoletins->selectionModel()->selectedRows())
        linhas << i.row();
    // Rows come in the order of the selection. Sorted, they follow the search result, which is
    // ordered by bulletin: rows 3, 0 and 2 become 0, 2 and 3.
    std::sort(linhas.begin(), linhas.end());
    // The selection replaces the package.
    grdPacote->setRowCount(int(linhas.size()));
    // Bulletins of 20 and 30 samples give a total of 50. The limit is not tested here but in
    // Gerar().
    int total = 0;
    for (int i = 0; i < linhas.size(); ++i) {
        const BoletimSemProtocolo &b = m_resultado.at(linhas.at(i));
        grdPacote->setItem(i, 0, new QTableWidgetItem(QString::number(b.numboletim)));
        grdPacote->setItem(i, 1, new QTableWidgetItem(QString::number(b.amostras)));
        total += b.amostras;
    }
    edtTotalBoletim->setText(QString::number(linhas.size()));
    edtTotalAmostra->setText(QString::number(total));
}

void TfrmDistritoProtocolo::Limpar()
{
    // One blank row remains in the package. The search result and its grid are not touched.
    grdPacote->setRowCount(1);
    grdPacote->setItem(0, 0, new QTableWidgetItem());
    grdPacote->setItem(0, 1, new QTableWidgetItem());
    edtTotalBoletim->clear();
    edtTotalAmostra->clear();
}

void TfrmDistritoProtocolo::Gerar()
{
    if (!m_pesquisado || m_resultado.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Amostra não encontrada!"), {}, this);
        return;
    }
    int total = 0;
    // A total of 56 passes and 57 is refused; text that is not an integer is refused with the same
    // message. An empty total counts as 0 and passes.
    if (!edtTotalAmostra->text().trimmed().isEmpty()
        && (!inteiro(edtTotalAmostra->text(), &total) || total > kMaximoAmostrasProtocoloAntigo)) {
        ui::dialogs().information(ui::messageText(QStringLiteral("Quantidade superior a 56 amostra.\rOperação cancelada!")),
                                  {}, this);
        return;
    }
    QList<int> boletins;
    for (int r = 0; r < grdPacote->rowCount(); ++r) {
        const QTableWidgetItem *it = grdPacote->item(r, 0);
        int n = 0;
        // Rows without an integer in the first cell, such as the blank one left by Limpar(), add
        // no bulletin.
        if (it && inteiro(it->text(), &n))
            boletins << n;
    }
    if (!boletins.isEmpty() && cbxCota->currentIndex() >= 0) {
        try {
            const int numero =
                regras().gerar(m_itens.at(cbxCota->currentIndex()).codigoCota, boletins, shell::ctx::cdauxsan());
            lblNoticia->setText(QStringLiteral("Protocolo Gerado Nº : %1").arg(numero));
            ui::dialogs().information(
                QStringLiteral("Número de Protocolo: %1 Gerado para os Boletins Selecionados").arg(numero), {}, this);
        } catch (const db::DbError &e) {
            ui::showDbError(e, this);
        }
    }
    // The search is dropped whatever happened above, so the next protocol needs a new Verificar()
    // and cannot be built on bulletins listed before this one.
    m_resultado.clear();
    m_pesquisado = false;
    grdBoletins->setRowCount(0);
    Limpar();
    CotaMudou();
}

void TfrmDistritoProtocolo::Imprimir()
{
    const QString numero = ui::inputBox(QStringLiteral("Digite o nº do protocolo desejado!"), QStringLiteral("Nº do Protocolo :"),
                                    QString(), this);
    if (numero.trimmed().isEmpty())
        return;
    // The sheet reads the whole bulletin rows: its foot carries their delivery date.
    TfrmRelProtocolo2::imprimir(m_db, gNuminca, numero.trimmed(), true, this);
}

void TfrmDistritoProtocolo::CotaMudou()
{
    // Cleared before any check, so no choice or a failed read leaves an empty pie and not that of
    // another month.
    chtEstatistica->clear();
    if (cbxCota->currentIndex() < 0 || cbxCota->currentIndex() >= m_itens.size())
        return;
    ItemCotaColunas item = m_itens.at(cbxCota->currentIndex());
    // The month is taken from the text on display; codigoCota and ano stay as they were read.
    item.mes = mesDoItem(cbxCota->currentText());
    PizzaCota p;
    try {
        p = regras().pizza(item);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    const QString s = QStringLiteral("Series1");
    // A slice of zero has no area to see, so its label says "0:" in front.
    chtEstatistica->add(s, p.enviadas, p.enviadas == 0 ? QStringLiteral("0: Enviada") : QStringLiteral("Enviada"),
                        QColor(Qt::yellow));
    chtEstatistica->add(s, p.naoEnviadas,
                        p.naoEnviadas == 0 ? QStringLiteral("0: Não Enviada") : QStringLiteral("Não Enviada"),
                        QColor(Qt::blue));
    // With a quota of 100, 30 sent and 20 not sent, this slice is 50 and its label "Disponível de
    // 100".
    chtEstatistica->add(s, p.disponivel(), QStringLiteral("Disponível de %1").arg(p.cota), QColor(0x32, 0xCD, 0x32));
}

} // namespace murva::canine
