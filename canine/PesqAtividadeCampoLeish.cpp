/*
 * Searches one survey's bulletins in one district and hands back the one chosen. pesquisar()
 * passes the combo's selection and the typed text to consultaBoletins, which returns either a
 * statement with its binds or a refusal, and the paged model takes the statement for the grid.
 * ok() then stores the current row's number and district in m_escolhido and closes the window. It
 * accepts even when there is no row, so the opener has to look at escolhido() and not just at the
 * dialog's result.
 */
#include "canine/PesqAtividadeCampoLeish.h"

#include "platform/system/Formats.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ShowDbError.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace murva::canine {

namespace {
// The staff table is joined five times, once per role, on the district as well as the code. LEFT
// JOIN keeps bulletins with no second or third agent. The text ends inside the WHERE so that
// consultaBoletins can append " AND ..."; the order is set on the model.
const QString kBase = QStringLiteral(
    "SELECT a.numdistrito, a.numboletim, a.dtdigboletim, a.dtcoleta, a.cdauxsandig, UPPER(b.nmauxsan) AS NomeDigitador, "
    "a.cdauxsan1, UPPER(c.nmauxsan) AS NomeACE1, a.cdauxsan2, UPPER(d.nmauxsan) AS NomeACE2, a.cdauxsan3, "
    "UPPER(e.nmauxsan) AS NomeACE3, a.catboletim, a.numsuperv, UPPER(f.nmauxsan) AS NomeEncarregado, a.sitboletim, "
    "a.numproto FROM qe701041 a "
    "LEFT JOIN qe701006 b ON (a.cdauxsandig = b.cdauxsan AND a.numdistrito = b.nridedis) "
    "LEFT JOIN qe701006 c ON (a.cdauxsan1 = c.cdauxsan AND a.numdistrito = c.nridedis) "
    "LEFT JOIN qe701006 d ON (a.cdauxsan2 = d.cdauxsan AND a.numdistrito = d.nridedis) "
    "LEFT JOIN qe701006 e ON (a.cdauxsan3 = e.cdauxsan AND a.numdistrito = e.nridedis) "
    "LEFT JOIN qe701006 f ON (a.numsuperv = f.cdauxsan AND a.numdistrito = f.nridedis) "
    "WHERE a.numdistrito = :distrito AND a.numinca = :numinca");

QString dataHora(const QVariant &v)
{
    // A null or unreadable date gives an empty cell. The date fills the first ten characters,
    // which the Data Coleta column cuts out: 05/03/2020 14:30:00 becomes 05/03/2020.
    const QDateTime d = v.toDateTime();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
}
} // namespace

// The typed text goes in just as a bind value; what is appended to the SQL is fixed text picked by
// the selection.
ConsultaBoletins consultaBoletins(int distrito, int numinca, const QString &selecao, const QString &texto)
{
    ConsultaBoletins c;
    c.sql = kBase;
    c.binds = {{QStringLiteral("distrito"), distrito}, {QStringLiteral("numinca"), numinca}};
    const QString s = selecao.trimmed();
    const QString t = texto.trimmed();
    // The keys must equal the combo's captions letter for letter, or the selection would fall
    // through to no filter. An agent's code is looked for in the three agent columns, with one :t
    // for them all.
    static const QHash<QString, QString> porCodigo = {
        {QStringLiteral("Nº Boletim"), QStringLiteral(" AND a.numboletim = :t")},
        {QStringLiteral("Cód. agente"), QStringLiteral(" AND (a.cdauxsan1 = :t OR a.cdauxsan2 = :t OR a.cdauxsan3 = :t)")},
        {QStringLiteral("Cód. encarregado"), QStringLiteral(" AND a.numsuperv = :t")},
        {QStringLiteral("Cód. digitador"), QStringLiteral(" AND a.cdauxsandig = :t")},
    };
    if (porCodigo.contains(s)) {
        bool ok = false;
        const qlonglong n = sys::parseWholeNumber(t, &ok);
        if (!ok) {
            // The empty statement is the sign of refusal that pesquisar() tests, so the base text
            // must go before returning.
            c.sql.clear();
            c.recusa = QStringLiteral("O código deve ser um número.");
            return c;
        }
        c.sql += porCodigo.value(s);
        c.binds.insert(QStringLiteral("t"), n);
    } else if (s == QLatin1String("Nome agente")) {
        // Both sides are put in capitals, so " silva" becomes %SILVA% and is found anywhere in the
        // name. Empty text gives %%, which matches a bulletin as soon as one of its agents has a
        // name on file.
        c.sql += QStringLiteral(" AND (UPPER(c.nmauxsan) LIKE :x OR UPPER(d.nmauxsan) LIKE :x OR UPPER(e.nmauxsan) LIKE :x)");
        c.binds.insert(QStringLiteral("x"), QStringLiteral("%") + t.toUpper() + QStringLiteral("%"));
    } else if (s == QLatin1String("Nome encarregado")) {
        c.sql += QStringLiteral(" AND UPPER(f.nmauxsan) LIKE :x");
        c.binds.insert(QStringLiteral("x"), QStringLiteral("%") + t.toUpper() + QStringLiteral("%"));
    }
    // The combo's blank entry gets here with no filter added: the typed text is ignored and the
    // district's bulletins of the survey are all asked for.
    return c;
}

TfrmPesq_AtividadeCampoLeish::TfrmPesq_AtividadeCampoLeish(const QSqlDatabase &db, int distrito, int numinca, QWidget *parent)
    : QDialog(parent), m_db(db), m_distrito(distrito), m_numinca(numinca)
{
    setObjectName(QStringLiteral("frmPesq_AtividadeCampoLeish"));
    setWindowTitle(QStringLiteral("Pesquisa"));
    resize(900, 480);
    auto *g = new QGridLayout(this);
    cbbSelecao = new QComboBox;
    cbbSelecao->setObjectName(QStringLiteral("cbbSelecao"));
    cbbSelecao->addItems({QStringLiteral("Nº Boletim"), QStringLiteral("Cód. agente"), QStringLiteral("Nome agente"),
                          QStringLiteral("Cód. encarregado"), QStringLiteral("Nome encarregado"),
                          QStringLiteral("Cód. digitador"), QString()});
    edtTexto = new QLineEdit;
    edtTexto->setObjectName(QStringLiteral("edtTexto"));
    btnPesquisar = new QPushButton(QStringLiteral("&Pesquisar"));
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    btnOK = new QPushButton(QStringLiteral("&OK"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    grdBoletins = new QTableView;
    grdBoletins->setObjectName(QStringLiteral("grdBoletins"));
    g->addWidget(new QLabel(QStringLiteral("Selecione:")), 0, 0);
    g->addWidget(cbbSelecao, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Texto:")), 0, 2);
    g->addWidget(edtTexto, 0, 3);
    g->addWidget(btnPesquisar, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("Boletins encontrados:")), 1, 0, 1, 5);
    g->addWidget(grdBoletins, 2, 0, 1, 5);
    g->addWidget(btnOK, 3, 4);
    g->setColumnStretch(3, 1);

    m_modelo = new db::PagedModel(this);
    using C = db::PagedModel::Column;
    // Columns with an empty name get their text from the function instead. The row keys are in
    // lower case, though the statement writes NomeDigitador, and ok() reads them the same way.
    m_modelo->setColumns({C{QStringLiteral("numboletim"), QStringLiteral("Boletim")},
                          C{QString(), QStringLiteral("Data digitação"),
                            [](const db::Row &r) { return dataHora(r.value(QStringLiteral("dtdigboletim"))); }},
                          C{QString(), QStringLiteral("Data Coleta"),
                            [](const db::Row &r) { return dataHora(r.value(QStringLiteral("dtcoleta"))).left(10); }},
                          C{QStringLiteral("cdauxsandig"), QStringLiteral("Cód. Digitador")},
                          C{QStringLiteral("nomedigitador"), QStringLiteral("Digitador")},
                          C{QStringLiteral("cdauxsan1"), QStringLiteral("Cód.agente1")},
                          C{QStringLiteral("nomeace1"), QStringLiteral("Agente 1")},
                          C{QStringLiteral("cdauxsan2"), QStringLiteral("Cód.agente2")},
                          C{QStringLiteral("nomeace2"), QStringLiteral("Agente 2")},
                          C{QStringLiteral("cdauxsan3"), QStringLiteral("Cód.agente3")},
                          C{QStringLiteral("nomeace3"), QStringLiteral("Agente 3")},
                          C{QStringLiteral("numsuperv"), QStringLiteral("Cód. supervisor")},
                          C{QStringLiteral("nomeencarregado"), QStringLiteral("Supervisor")}});
    m_modelo->setDefaultOrder({QStringLiteral("numboletim")});
    grdBoletins->setModel(m_modelo);
    grdBoletins->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdBoletins->setSelectionMode(QAbstractItemView::SingleSelection);
    grdBoletins->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(btnPesquisar, &QPushButton::clicked, this, &TfrmPesq_AtividadeCampoLeish::pesquisar);
    connect(btnOK, &QPushButton::clicked, this, &TfrmPesq_AtividadeCampoLeish::ok);
    connect(grdBoletins->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmPesq_AtividadeCampoLeish::ok);
    connect(grdBoletins, &QTableView::doubleClicked, this, &TfrmPesq_AtividadeCampoLeish::ok);
    // Enter on a found bulletin hands it back as "&OK" does.
    connect(grdBoletins, &QTableView::activated, this, [this] {
        // Some platforms send activated on a double click as well, when doubleClicked has already
        // called ok(); the test keeps a choice from being handed back twice.
        if (!m_escolhido)
            ok();
    });
    ui::EnterAsTab::install(this);
    // "Nº Boletim" is chosen already: the window opens where the number is typed.
    edtTexto->setFocus();
}

void TfrmPesq_AtividadeCampoLeish::pesquisar()
{
    // Kept for the ways out without a result. After a successful search the title is the count, so
    // a later refusal puts that count back.
    const QString antes = windowTitle();
    setWindowTitle(QStringLiteral("Pesquisando aguarde..."));
    const ConsultaBoletins c = consultaBoletins(m_distrito, m_numinca, cbbSelecao->currentText(), edtTexto->text());
    if (c.sql.isEmpty()) {
        ui::dialogs().information(c.recusa, {}, this);
        setWindowTitle(antes);
        edtTexto->setFocus();
        return;
    }
    try {
        m_modelo->setQuery(m_db, c.sql, c.binds, {QStringLiteral("numboletim"), QStringLiteral("numdistrito")});
        m_modelo->refresh();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        setWindowTitle(antes);
        return;
    }
    setWindowTitle(QString::number(m_modelo->rowCount()) + QStringLiteral(" Registros encontrados."));
    // The typist goes on among the bulletins found.
    if (m_modelo->rowCount() > 0) {
        // selectRow also makes row 0 the current one, so Enter in the grid hands back the first
        // bulletin with no further move.
        grdBoletins->selectRow(0);
        grdBoletins->setFocus();
    }
}

void TfrmPesq_AtividadeCampoLeish::ok()
{
    // The current row wins; without one the first row is taken, and an empty grid gives -1, which
    // leaves m_escolhido as it was.
    const int row = grdBoletins->currentIndex().isValid() ? grdBoletins->currentIndex().row() : (m_modelo->rowCount() > 0 ? 0 : -1);
    if (row >= 0) {
        const QVariantMap r = m_modelo->rowValues(row);
        // toInt() would turn a null number into 0 and pass it off as a bulletin.
        if (!r.value(QStringLiteral("numboletim")).isNull())
            m_escolhido = qMakePair(r.value(QStringLiteral("numboletim")).toInt(), r.value(QStringLiteral("numdistrito")).toInt());
    }
    accept();
}

} // namespace murva::canine
