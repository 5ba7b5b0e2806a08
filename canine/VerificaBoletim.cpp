/*
 * Looks up the samples of one bulletin or one protocol and shows them in a read-only grid with a
 * colour legend. The constructor builds the widgets and connects the button to Ok(), and each
 * showing of the dialog fills in the district. Ok() turns the two text fields into numbers, passes
 * them with the current survey to amostrasParaVerificar(), and hands the returned rows to the grid
 * filler. Column names tie the steps together: the names selected by the query are the keys the
 * grid is filled by.
 */
#include "canine/VerificaBoletim.h"

#include "canine/BoletimDiario.h"
#include "canine/ResumoBoletim.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ShowDbError.h"
#include "shell/CadastroPadrao.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace murva::canine {

namespace {
// Both queries insert this list, so each must give qe701042 the alias b. A column added here also
// needs a key in Ok() and a header in the constructor before it can appear in the grid.
const char kColunas[] = "b.numboletim, b.codamostra, b.dtdigsequencia, b.resultamostra, b.dtresultamostra, "
                        "b.resultelisa, b.resultrifi, b.confamostra, b.dtconfamostra";
} // namespace

// The meaning of codigo depends on porProtocolo: 12 selects the samples with numboletim 12 when it
// is false, but those of every bulletin whose qe701041 row has numproto 12 when it is true. A
// bulletin number is matched together with its district and survey.
QList<QVariantMap> amostrasParaVerificar(const QSqlDatabase &db, int numinca, int distrito, bool porProtocolo,
                                         int codigo)
{
    const QString colunas = QString::fromLatin1(kColunas);
    // Both ways keep to the current survey.
    db::Query q(db, porProtocolo
                        ? QStringLiteral("SELECT %1 FROM qe701042 b, qe701041 a, qe701044 c WHERE "
                                         "a.numboletim = b.numboletim AND a.numdistrito = b.numdistrito AND "
                                         "a.numinca = b.numinca AND a.numproto = c.numproto AND a.numinca = c.numinca "
                                         "AND a.numdistrito = :d AND c.numproto = :c AND a.numinca = :i "
                                         "ORDER BY b.numboletim, b.codamostra")
                              .arg(colunas)
                        : QStringLiteral("SELECT %1 FROM qe701042 b WHERE b.numdistrito = :d AND b.numboletim = :c "
                                         "AND b.numinca = :i ORDER BY b.codamostra")
                              .arg(colunas));
    // Both statements use the same three placeholders, so one bind list serves either. Only the
    // constant column list goes in as text; the numbers are bound.
    return q.bind({{"d", distrito}, {"c", codigo}, {"i", numinca}}).exec().rows();
}

// A default-constructed QSqlDatabase is not valid, so omitting the argument selects the shell's
// connection.
TfrmVerificaBoletim::TfrmVerificaBoletim(const QSqlDatabase &db, QWidget *parent)
    : QDialog(parent), m_db(db.isValid() ? db : shell::shellDb())
{
    setObjectName(QStringLiteral("frmVerificaBoletim"));
    setWindowTitle(QStringLiteral("ULQE7004 - Verificar Boletim"));
    edtDistrito = new QLineEdit(this);
    edtDistrito->setObjectName(QStringLiteral("edtDistrito"));
    edtCodigo = new QLineEdit(this);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    rbBoletim = new QRadioButton(QStringLiteral("Boletim"), this);
    rbBoletim->setObjectName(QStringLiteral("rbBoletim"));
    // One button starts checked so that Ok() has a definite search type. The two exclude each
    // other because they share a parent.
    rbBoletim->setChecked(true);
    rbProtocolo = new QRadioButton(QStringLiteral("Protocolo"), this);
    rbProtocolo->setObjectName(QStringLiteral("rbProtocolo"));
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    grdAmostras = new QTableWidget(0, 9, this);
    grdAmostras->setObjectName(QStringLiteral("grdAmostras"));
    // These nine titles follow the order of the keys passed in Ok(), so reorder both together or
    // data will appear under the wrong title.
    grdAmostras->setHorizontalHeaderLabels({"Nº Boletim", "Cod. Amostra", "Digitação", "Resultado", "Data Resultado",
                                            "E L I S A", "R I F I", "Confirmação", "Data da Confirmação"});
    grdAmostras->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAmostras->verticalHeader()->hide();

    auto *topo = new QGridLayout;
    topo->addWidget(new QLabel(QStringLiteral("Distrito"), this), 0, 0);
    topo->addWidget(edtDistrito, 0, 1);
    auto *tipo = new QGroupBox(this);
    auto *th = new QHBoxLayout(tipo);
    th->addWidget(rbBoletim);
    th->addWidget(rbProtocolo);
    topo->addWidget(tipo, 0, 2);
    topo->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 3);
    topo->addWidget(edtCodigo, 0, 4);
    topo->addWidget(btnOk, 0, 5);
    topo->setColumnStretch(6, 1);

    // The colour legend of the results.
    auto *legenda = new QHBoxLayout;
    // Four colours come from corDaAmostra, so a change there reaches the legend too; the white for
    // unconfirmed samples is fixed here.
    const QList<QPair<QString, QColor>> cores{
        {QStringLiteral("Negativa"), corDaAmostra("NE", "OK")},
        {QStringLiteral("Inconclusiva/Monitorar"), corDaAmostra("IN", "OK")},
        {QStringLiteral("Positiva"), corDaAmostra("PO", "OK")},
        {QStringLiteral("Sem Confirmação"), QColor(Qt::white)},
        {QStringLiteral("Devolvida"), corDaAmostra("DV", "OK")},
    };
    for (const auto &[texto, cor] : cores) {
        auto *l = new QLabel(texto, this);
        // A label does not normally paint its own background, so without this the Window colour
        // set below would not show.
        l->setAutoFillBackground(true);
        l->setFrameShape(QFrame::Box);
        l->setMargin(3);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, cor);
        // Fixed black keeps the text readable on these colours even when the desktop theme uses
        // light text.
        p.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(p);
        legenda->addWidget(l);
    }
    legenda->addStretch(1);

    auto *v = new QVBoxLayout(this);
    v->addLayout(topo);
    v->addWidget(grdAmostras, 1);
    v->addLayout(legenda);
    resize(900, 460);
    connect(btnOk, &QPushButton::clicked, this, &TfrmVerificaBoletim::Ok);
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored, and must not overwrite a district the user has typed. Each showing by the program does
// reset it, while the code field is left alone.
void TfrmVerificaBoletim::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        edtDistrito->setText(gCodDistrito);
}

void TfrmVerificaBoletim::Ok()
{
    // With a blank code nothing runs and the grid keeps its earlier rows.
    if (edtCodigo->text().trimmed().isEmpty())
        return;
    // Each number is converted before any query.
    int distrito = 0, codigo = 0;
    // The district is tried first, and the first field that fails ends the method. If only the
    // code fails, distrito already holds its number but no query has used it.
    for (const auto &[campo, valor] : {std::pair{edtDistrito, &distrito}, std::pair{edtCodigo, &codigo}})
        if (!inteiro(campo->text(), valor)) {
            ui::dialogs().error(shell::mensagemInteiroInvalido(campo->text().trimmed()), {}, this);
            campo->setFocus();
            return;
        }
    try {
        // The rows are fetched in full before the grid is touched, so if the query throws, the
        // previous result stays on screen below the error message. The survey number is read anew
        // on each click.
        const auto amostras =
            amostrasParaVerificar(m_db, shell::ctx::numIdtoInqrCani(), distrito, rbProtocolo->isChecked(), codigo);
        preencherGradeAmostras(grdAmostras, amostras,
                               {"numboletim", "codamostra", "dtdigsequencia", "resultamostra", "dtresultamostra",
                                "resultelisa", "resultrifi", "confamostra", "dtconfamostra"});
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

} // namespace murva::canine
