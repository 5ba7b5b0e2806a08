/*
 * Shows a read-only summary of one bulletin. The constructor builds the widgets and then loads the
 * bulletin at once, taking the district and survey from the shell's context instead of from its
 * caller. The header fields come first, with the protocol and laboratory dates looked up
 * separately, and then the samples go into the grid. Filling and painting the grid is a free
 * function that works on any table and column list, so it can be used outside this dialog too.
 */
#include "canine/ResumoBoletim.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace murva::canine {

// The confirmation is tested first, so an unconfirmed "PO" gets no colour at all. Both texts are
// trimmed, but the comparison is case-sensitive: "ok" does not count as confirmed.
QColor corDaAmostra(const QString &resultado, const QString &confirmacao)
{
    if (confirmacao.trimmed() != QLatin1String("OK"))
        return {};
    const QString r = resultado.trimmed();
    if (r == QLatin1String("NE"))
        return QColor(Qt::green);
    if (r == QLatin1String("MO") || r == QLatin1String("IN"))
        return QColor(Qt::yellow);
    if (r == QLatin1String("PO"))
        return QColor(Qt::red);
    if (r == QLatin1String("DV"))
        return QColor(0xF0, 0xF0, 0xF0);
    return {};
}

namespace {
QLineEdit *campo(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}
// Values typed as date or date-time take the application's date format, which drops the time of
// day; other nulls become empty text.
QString texto(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
        return sys::formatDate(v.toDate());
    return v.isNull() ? QString() : db::trimmed(v);
}
} // namespace

// A default-constructed connection is not valid, so leaving out the argument selects the shell's
// connection.
TfrmResumoBoletim::TfrmResumoBoletim(const QString &numboletim, const QSqlDatabase &db, QWidget *parent)
    : QDialog(parent), m_db(db.isValid() ? db : shell::shellDb())
{
    setObjectName(QStringLiteral("frmResumoBoletim"));
    setWindowTitle(QStringLiteral("Resumo - ULQE7019"));
    edtBoletim = campo(this, "edtBoletim");
    edtProtocolo = campo(this, "edtProtocolo");
    edtDataProtocolo = campo(this, "edtDataProtocolo");
    edtCodLab = campo(this, "edtCodLab");
    edtDataLab = campo(this, "edtDataLab");
    auto *grbNotificacao = new QGroupBox(QStringLiteral("Notificação"), this);
    grbNotificacao->setObjectName(QStringLiteral("grbNotificacao"));
    grdNotificacao = new QTableWidget(0, 8, grbNotificacao);
    grdNotificacao->setObjectName(QStringLiteral("grdNotificacao"));
    grdNotificacao->setHorizontalHeaderLabels({"Amostra", "Dig Sequência", "Resultado", "Data resultado", "Elisa", "RIFI",
                                               "Confirmação", "Data conf. amostra"});
    grdNotificacao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Boletim"), edtBoletim);
    f->addRow(QStringLiteral("Nº Protocolo"), edtProtocolo);
    f->addRow(QStringLiteral("Data"), edtDataProtocolo);
    f->addRow(QStringLiteral("Cod Laboratório"), edtCodLab);
    f->addRow(QStringLiteral("Data"), edtDataLab);
    auto *v = new QVBoxLayout(this);
    v->addLayout(f);
    (new QVBoxLayout(grbNotificacao))->addWidget(grdNotificacao);
    v->addWidget(grbNotificacao, 1);
    v->addWidget(btnSair, 0, Qt::AlignRight);
    resize(760, 420);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::accept);
    // A database error is shown here and does not leave the constructor: the dialog still opens,
    // with whatever fields were filled before the failure.
    try {
        carregar(numboletim);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmResumoBoletim::carregar(const QString &numboletim)
{
    // The same three keys serve the bulletin and the samples query. Text that is not a number
    // turns into bulletin 0.
    const QVariantMap k{{"d", shell::ctx::codDistrito()}, {"i", shell::ctx::numIdtoInqrCani()}, {"b", numboletim.toInt()}};
    db::Query q(m_db, QStringLiteral("SELECT numboletim, numproto, codlab FROM qe701041 WHERE numdistrito = :d AND "
                                     "numinca = :i AND numboletim = :b"));
    const auto rows = q.bind(k).exec().rows();
    // An unknown bulletin leaves the fields blank and the grid without rows, with no message.
    if (rows.isEmpty())
        return;
    const QVariantMap &b = rows.first();
    edtBoletim->setText(texto(b.value("numboletim")));
    edtProtocolo->setText(texto(b.value("numproto")));
    edtCodLab->setText(texto(b.value("codlab")));
    // The two dates sit in tables of their own and are looked up only when the bulletin has the
    // matching number, so a bulletin not yet in a protocol keeps that date blank.
    if (!b.value("numproto").isNull())
        edtDataProtocolo->setText(texto(db::scalar(m_db,
                                                   QStringLiteral("SELECT dataproto FROM qe701044 WHERE numproto = :p AND "
                                                                  "numdistrito = :d AND numinca = :i"),
                                                   {{"p", b.value("numproto")}, {"d", k["d"]}, {"i", k["i"]}})));
    if (!texto(b.value("codlab")).isEmpty())
        edtDataLab->setText(texto(db::scalar(m_db, QStringLiteral("SELECT dtcodlab FROM qe701045 WHERE codlab = :c"),
                                             {{"c", b.value("codlab")}})));
    db::Query a(m_db, QStringLiteral("SELECT codamostra, dtdigsequencia, resultamostra, dtresultamostra, resultelisa, "
                                     "resultrifi, confamostra, dtconfamostra FROM qe701042 WHERE numdistrito = :d AND "
                                     "numinca = :i AND numboletim = :b ORDER BY codamostra"));
    const auto amostras = a.bind(k).exec().rows();
    // The names must stay in the order of the eight header labels set in the constructor, as the
    // grid matches them by position.
    preencherGradeAmostras(grdNotificacao, amostras,
                           {"codamostra", "dtdigsequencia", "resultamostra", "dtresultamostra", "resultelisa",
                            "resultrifi", "confamostra", "dtconfamostra"});
}

// Sets the number of rows but not of columns, so the table must already have one column for each
// name in `colunas`.
void preencherGradeAmostras(QTableWidget *grade, const QList<QVariantMap> &amostras, const QStringList &colunas)
{
    grade->setRowCount(int(amostras.size()));
    for (int r = 0; r < amostras.size(); ++r) {
        // The colour is read from "resultamostra" and "confamostra" whether or not they are
        // displayed. Rows that lack either key give empty text and keep the normal colours.
        const QColor cor = corDaAmostra(texto(amostras[r].value("resultamostra")), texto(amostras[r].value("confamostra")));
        for (int c = 0; c < colunas.size(); ++c) {
            // The choice goes by column name: "dtresultamostra" is converted as a date,
            // "codamostra" is not. A date column whose name does not start with "dt" would be
            // formatted only if the driver returns a real date type.
            const QVariant v = amostras[r].value(colunas[c]);
            // Dates read back as the engine keeps them; shown as dates.
            const bool data = colunas[c].startsWith(QLatin1String("dt")) && !v.isNull();
            auto *it = new QTableWidgetItem(data ? sys::formatDate(db::toDate(v)) : texto(v));
            if (cor.isValid())
                it->setBackground(cor);
            // The table takes ownership of the item and deletes the one it replaces, so refilling
            // a grid leaks nothing.
            grade->setItem(r, c, it);
        }
    }
}

} // namespace murva::canine
