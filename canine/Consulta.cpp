/*
 * Searches the samples of one survey by the typed criteria and lists the hits in a grid, with a
 * read-only detail for a chosen row. Ok gathers the field texts, montarConsulta turns them into
 * SQL with bound values or into a refusal naming the control to focus, and the result goes to the
 * paged model. A key pressed on the grid reaches Detalhe through the event filter. The aliases of
 * the SELECT tie these parts together, since grid columns, default order and detail fields are
 * looked up by those names.
 */
#include "canine/Consulta.h"

#include "canine/Grade.h"
#include "canine/BoletimDiario.h"
#include "platform/db/Dialect.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/system/TypedDate.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ModalRunner.h"
#include "shell/CadastroPadrao.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "platform/ui/DateField.h"
#include "platform/ui/ShowDbError.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace murva::canine {

namespace {

// The variant's own type decides the format, so a date that arrives as plain text is just trimmed.
// Columns known to hold dates go through dataTexto instead.
QString texto(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
        return sys::formatDate(v.toDate());
    return db::trimmed(v);
}

QString dataTexto(const QVariant &v) { return v.isNull() ? QString() : sys::formatDate(db::toDate(v)); }

// These are inner joins, so a sample appears only if its bulletin, protocol and laboratory records
// exist in the same survey. The text ends in "AND " and is incomplete until montarConsulta appends
// a condition.
const char kSelect[] =
    "SELECT B.codamostra AS codamostra, B.nompropri AS nompropri, B.tipolograd AS tipolograd, "
    "B.desclograd AS desclograd, B.numendprop AS numendprop, B.aptocomprop AS aptocomprop, B.nomecao AS nomecao, "
    "B.resultamostra AS resultamostra, B.resultelisa AS resultelisa, B.resultrifi AS resultrifi, "
    "B.dtconfamostra AS dtconfamostra, A.numboletim AS numboletim, A.numdistrito AS numdistrito, "
    "A.dtcoleta AS dtcoleta, A.nridesep AS nridesep, A.tipomat AS tipomat, C.numproto AS numproto, "
    "C.dataproto AS dataproto, D.codlab AS codlab, D.dtcodlab AS dtcodlab "
    "FROM qe701040 X, qe701041 A, qe701042 B, qe701044 C, qe701045 D WHERE "
    "X.numinca = A.numinca AND X.numinca = B.numinca AND X.numinca = C.numinca AND X.numinca = D.numinca AND "
    "A.numboletim = B.numboletim AND A.numdistrito = B.numdistrito AND A.codlab = D.codlab AND "
    "A.numproto = C.numproto AND ";

} // namespace

// Works in three stages: refuse an empty search, convert number and dates, assemble the clauses. A
// refusal returns with sql still empty, so callers must test valida() first. The names put in
// controle must equal the object names set in the TfrmConsulta constructor, because Ok finds the
// widget by them.
ConsultaMontada montarConsulta(const CriteriosConsulta &c, int numinca)
{
    ConsultaMontada m;
    // readTypedDate decides whether a date was typed, because a masked field can hold separators
    // without digits.
    const bool semDataInicial = sys::readTypedDate(c.dataInicial).isEmpty(), semDataFinal = sys::readTypedDate(c.dataFinal).isEmpty();
    if (c.proprietario.trimmed().isEmpty() && c.logradouro.trimmed().isEmpty() && c.numero.trimmed().isEmpty() &&
        c.nomeCao.trimmed().isEmpty() && semDataInicial && semDataFinal) {
        m.recusa = QStringLiteral("Selecione pelo menos um critério de consulta");
        m.controle = QStringLiteral("edtProprietario");
        return m;
    }
    // Every typed value is converted before any statement runs.
    int numero = 0;
    if (!c.numero.trimmed().isEmpty() && !inteiro(c.numero, &numero)) {
        m.recusa = shell::mensagemInteiroInvalido(c.numero.trimmed());
        m.controle = QStringLiteral("edtNumero");
        return m;
    }
    // Past the two checks below, an invalid QDate means that the date was left blank; a typed one
    // that fails to parse has already returned.
    QDate inicio, fim;
    if (!semDataInicial && !(inicio = sys::parseDate(c.dataInicial)).isValid()) {
        m.recusa = sys::notADateMessage(c.dataInicial.trimmed());
        m.controle = QStringLiteral("mkeDataInicial");
        return m;
    }
    if (!semDataFinal && !(fim = sys::parseDate(c.dataFinal)).isValid()) {
        m.recusa = sys::notADateMessage(c.dataFinal.trimmed());
        m.controle = QStringLiteral("mkeDataFinal");
        return m;
    }
    // Each clause carries its own trailing "AND ", so criteria combine freely. With only the
    // number 12 typed, the tail reads "B.numendprop = :pnumendprop AND X.numinca = :pnuminca".
    QString where;
    if (!c.proprietario.trimmed().isEmpty()) {
        where += QStringLiteral("B.nompropri = :pnompropri AND ");
        m.valores.insert(QStringLiteral(":pnompropri"), c.proprietario.trimmed());
    }
    if (!c.logradouro.trimmed().isEmpty()) {
        where += QStringLiteral("B.desclograd = :pdesclograd AND ");
        m.valores.insert(QStringLiteral(":pdesclograd"), c.logradouro.trimmed());
    }
    if (!c.numero.trimmed().isEmpty()) {
        where += QStringLiteral("B.numendprop = :pnumendprop AND ");
        m.valores.insert(QStringLiteral(":pnumendprop"), numero);
    }
    if (!c.nomeCao.trimmed().isEmpty()) {
        where += QStringLiteral("B.nomecao = :pnomecao AND ");
        m.valores.insert(QStringLiteral(":pnomecao"), c.nomeCao.trimmed());
    }
    // Collection dates are compared as whole days, whatever time a row holds.
    if (inicio.isValid()) {
        // The upper bound is the midnight after the last day, excluded. From 05/03 to 07/03 the
        // limit is 08/03 00:00, so a row at 07/03 23:59 still counts. Without an end date the
        // start serves as both.
        const QDate ate = fim.isValid() ? fim : inicio;
        where += QStringLiteral("A.dtcoleta >= :pdtcoletaini AND A.dtcoleta < :pdtcoletafim AND ");
        m.valores.insert(QStringLiteral(":pdtcoletaini"), QDateTime(inicio, QTime(0, 0)));
        m.valores.insert(QStringLiteral(":pdtcoletafim"), QDateTime(ate.addDays(1), QTime(0, 0)));
    }
    // The survey condition is always added and closes the statement, as no "AND " follows it. The
    // joins on numinca carry it to the other tables.
    m.sql = QString::fromLatin1(kSelect) + where + QStringLiteral("X.numinca = :pnuminca");
    m.valores.insert(QStringLiteral(":pnuminca"), numinca);
    return m;
}

QString descricaoMaterial(const QVariant &tipomat)
{
    const QString t = db::trimmed(tipomat);
    if (t == QLatin1String("0"))
        return QStringLiteral("FILTRO");
    if (t == QLatin1String("1"))
        return QStringLiteral("SORO");
    // An unlisted code is shown as it is, so an unexpected value stays visible.
    return t;
}

QString descricaoResultado(const QString &codigo)
{
    static const QHash<QString, QString> nomes{{"IN", "INCONCLUSIVO"}, {"MO", "MONITORAR"}, {"NE", "NEGATIVO"},
                                               {"PO", "POSITIVO"},     {"NR", "NÃO REALIZADA"}, {"DV", "DEVOLVIDA"}};
    const QString c = codigo.trimmed();
    // The code doubles as the default: " PO " gives POSITIVO, an unlisted XX comes back as XX and
    // a blank stays blank. The lookup is case-sensitive.
    return nomes.value(c, c);
}

// ---------------------------------------------------------------------------

TfrmConsultaDetalhe::TfrmConsultaDetalhe(const QVariantMap &l, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConsultaDetalhe"));
    setWindowTitle(QStringLiteral("Detalhe consulta - ULQE7021"));
    const QString endereco = (texto(l.value("tipolograd")) + QLatin1Char(' ') + texto(l.value("desclograd"))).trimmed();
    // The order here sets the position on screen, and the captions are the keys of valor(), so
    // rewording one changes what its callers must ask for.
    const QList<QPair<QString, QString>> valores{
        {QStringLiteral("Amostra"), texto(l.value("codamostra"))},
        {QStringLiteral("Propritário"), texto(l.value("nompropri"))},
        {QStringLiteral("Endereço"), endereco},
        {QStringLiteral("Número"), texto(l.value("numendprop"))},
        {QStringLiteral("Apto/Comp"), texto(l.value("aptocomprop"))},
        {QStringLiteral("Nome cão"), texto(l.value("nomecao"))},
        {QStringLiteral("Boletim"), texto(l.value("numboletim"))},
        {QStringLiteral("Data coleta"), dataTexto(l.value("dtcoleta"))},
        {QStringLiteral("Semana Epi."), texto(l.value("nridesep"))},
        {QStringLiteral("Material"), descricaoMaterial(l.value("tipomat"))},
        {QStringLiteral("Protocolo"), texto(l.value("numproto"))},
        {QStringLiteral("Data protocolo"), dataTexto(l.value("dataproto"))},
        {QStringLiteral("Cod lab"), texto(l.value("codlab"))},
        {QStringLiteral("Data laboratório"), dataTexto(l.value("dtcodlab"))},
        {QStringLiteral("Resultado"), descricaoResultado(texto(l.value("resultamostra")))},
        {QStringLiteral("ELISA"), texto(l.value("resultelisa"))},
        {QStringLiteral("RIFI"), texto(l.value("resultrifi"))},
        {QStringLiteral("Data confirmação"), dataTexto(l.value("dtconfamostra"))},
    };
    auto *g = new QGridLayout;
    for (int i = 0; i < valores.size(); ++i) {
        auto *e = new QLineEdit(valores[i].second, this);
        e->setReadOnly(true);
        // Two pairs share a row: item 5 goes to row 2, with its label in column 2 and its field in
        // column 3.
        const int linha = i / 2, coluna = (i % 2) * 2;
        g->addWidget(new QLabel(valores[i].first, this), linha, coluna);
        g->addWidget(e, linha, coluna + 1);
        m_campos.append({valores[i].first, e});
    }
    auto *fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    fechar->setObjectName(QStringLiteral("btnFechar"));
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    auto *v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addWidget(fechar, 0, Qt::AlignRight);
    resize(640, 360);
}

// The caption must match exactly. An unknown caption gives an empty string, just as an empty field
// does.
QString TfrmConsultaDetalhe::valor(const QString &rotulo) const
{
    for (const auto &c : m_campos)
        if (c.first == rotulo)
            return c.second->text();
    return {};
}

// ---------------------------------------------------------------------------

namespace {
// Ok searches by this object name when a refusal names a control. The mask is applied only when
// one is passed, so text fields stay free.
QLineEdit *criterio(QWidget *parent, const char *nome, const QString &mascaraData = {})
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    if (!mascaraData.isEmpty())
        ui::makeDateField(e, mascaraData);
    return e;
}
} // namespace

// An invalid connection, which is also the default argument, falls back to the shell's one.
TfrmConsulta::TfrmConsulta(const QSqlDatabase &db, QWidget *parent)
    : QDialog(parent), m_db(db.isValid() ? db : shell::shellDb()), m_modelo(new db::PagedModel(this))
{
    setObjectName(QStringLiteral("frmConsulta"));
    setWindowTitle(QStringLiteral("Consulta - ULQE7020"));
    edtProprietario = criterio(this, "edtProprietario");
    edtLogradouro = criterio(this, "edtLogradouro");
    edtNumero = criterio(this, "edtNumero");
    edtNomeCao = criterio(this, "edtNomeCao");
    mkeDataInicial = criterio(this, "mkeDataInicial", QStringLiteral("99/99/99;_"));
    mkeDataFinal = criterio(this, "mkeDataFinal", QStringLiteral("99/99/99;_"));
    btnOk = novoBotao(this, "btnOk", QStringLiteral("&Ok"));
    btnCancelar = novoBotao(this, "btnCancelar", QStringLiteral("&Cancelar"));
    btnSair = novoBotao(this, "btnSair", QStringLiteral("&Sair"));
    grdConsulta = new QTableView(this);
    grdConsulta->setObjectName(QStringLiteral("grdConsulta"));

    using C = db::PagedModel::Column;
    // The collection date has no field name and gets its text from a function, which formats it.
    // The result column shows the stored code; its description appears only in the detail.
    m_modelo->setColumns({
        C{QStringLiteral("codamostra"), QStringLiteral("Amostra")},
        C{QStringLiteral("nompropri"), QStringLiteral("Proprietário")},
        C{QStringLiteral("desclograd"), QStringLiteral("Logradouro")},
        C{QStringLiteral("numendprop"), QStringLiteral("Número")},
        C{QStringLiteral("nomecao"), QStringLiteral("Nome cão")},
        C{QStringLiteral("numboletim"), QStringLiteral("Boletim")},
        C{QString(), QStringLiteral("Data coleta"), [](const db::Row &r) { return dataTexto(r.value("dtcoleta")); }},
        C{QStringLiteral("numproto"), QStringLiteral("Protocolo")},
        C{QStringLiteral("codlab"), QStringLiteral("Cod lab")},
        C{QStringLiteral("resultamostra"), QStringLiteral("Resultado")},
    });
    m_modelo->setDefaultOrder({QStringLiteral("codamostra")});
    grdConsulta->setModel(m_modelo);
    grdConsulta->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdConsulta->setSelectionMode(QAbstractItemView::SingleSelection);
    grdConsulta->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdConsulta->horizontalHeader()->setStretchLastSection(true);
    // The filter sees the grid's key presses before the grid does. The property below marks the
    // grid as keeping Enter, since EnterAsTab is installed on the whole dialog and Enter has to
    // open the detail like other keys.
    grdConsulta->installEventFilter(this);
    grdConsulta->setProperty(ui::kKeepsEnter, true);
    // Ok reads this hidden state to know whether the window still has to grow.
    grdConsulta->hide();

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Nome proprietário"), this), 0, 0);
    g->addWidget(edtProprietario, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Logradouro"), this), 1, 0);
    g->addWidget(edtLogradouro, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Número"), this), 2, 0);
    g->addWidget(edtNumero, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Nome cão"), this), 3, 0);
    g->addWidget(edtNomeCao, 3, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Data da coleta"), this), 4, 0);
    g->addWidget(mkeDataInicial, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("até"), this), 4, 2, Qt::AlignCenter);
    g->addWidget(mkeDataFinal, 4, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    botoes->addWidget(btnSair);
    auto *v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(botoes);
    v->addWidget(grdConsulta, 1);
    resize(520, 220);

    connect(btnOk, &QPushButton::clicked, this, &TfrmConsulta::Ok);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmConsulta::Cancelar);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::accept);
    ui::EnterAsTab::install(this);
}

void TfrmConsulta::Ok()
{
    // The six texts fill CriteriosConsulta by position. All are strings, so a swapped pair would
    // compile and search the wrong column.
    const ConsultaMontada m =
        montarConsulta({edtProprietario->text(), edtLogradouro->text(), edtNumero->text(), edtNomeCao->text(),
                        mkeDataInicial->text(), mkeDataFinal->text()},
                       shell::ctx::numIdtoInqrCani());
    // A refusal leaves the rows of the earlier search in the grid.
    if (!m.valida()) {
        ui::dialogs().error(m.recusa, {}, this);
        if (auto *w = findChild<QWidget *>(m.controle))
            w->setFocus();
        return;
    }
    try {
        m_modelo->setQuery(m_db, m.sql, m.valores,
                           {QStringLiteral("codamostra"), QStringLiteral("numboletim"), QStringLiteral("numdistrito")});
        m_modelo->refresh();
    } catch (const db::DbError &e) {
        // Emptied so that rows of an earlier search are not taken for the answer to the failed
        // one.
        m_modelo->clear();
        ui::showDbError(e, this);
        return;
    }
    // The screen grows to show the result.
    if (grdConsulta->isHidden()) {
        // qMax never shrinks the window: 520 by 220 grows to 900 by 560, while a window already
        // 1000 wide keeps its width. Later searches leave the size alone.
        grdConsulta->show();
        resize(qMax(width(), 900), qMax(height(), 560));
    }
    // Gives the key handler a row to open at once.
    if (m_modelo->rowCount() > 0)
        grdConsulta->selectRow(0);
}

// Clears the criteria only; the grid, its rows and the window size stay as the last search left
// them.
void TfrmConsulta::Cancelar()
{
    for (QLineEdit *e : {edtProprietario, edtLogradouro, edtNumero, edtNomeCao, mkeDataInicial, mkeDataFinal})
        e->clear();
}

void TfrmConsulta::Detalhe()
{
    const QModelIndex atual = grdConsulta->currentIndex();
    // Without a current row the first one is used; an empty result gives -1 and opens nothing.
    const int linha = atual.isValid() ? atual.row() : (m_modelo->rowCount() > 0 ? 0 : -1);
    if (linha < 0)
        return;
    TfrmConsultaDetalhe detalhe(m_modelo->rowValues(linha), this);
    ui::execModal(detalhe);
}

bool TfrmConsulta::eventFilter(QObject *watched, QEvent *event)
{
    // Any key on the result opens the current row's detail.
    if (watched == grdConsulta && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        // A modifier pressed alone is passed on; otherwise Shift+Tab would open the detail at the
        // Shift, before the second key arrived.
        if (k->key() == Qt::Key_Shift || k->key() == Qt::Key_Control || k->key() == Qt::Key_Alt ||
            k->key() == Qt::Key_Meta)
            return false;
        // Returning true afterwards consumes the key, so an arrow opens the detail instead of
        // moving the selection.
        Detalhe();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace murva::canine
