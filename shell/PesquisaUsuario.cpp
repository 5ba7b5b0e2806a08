#include "shell/PesquisaUsuario.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/DataModule.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace murva::shell {

TfrmPesquisaUsuario::TfrmPesquisaUsuario(QWidget *caller, int tag, QSqlDatabase db)
    : QDialog(caller), Tag(tag), m_caller(caller), m_db(db.isValid() ? db : mainDb())
{
    setObjectName(QStringLiteral("frmPesquisaUsuario"));
    setWindowTitle(QStringLiteral("Pesquisa usuário."));
    setAttribute(Qt::WA_DeleteOnClose);
    frmPesquisaUsuario = this;
    connect(this, &QObject::destroyed, [] { frmPesquisaUsuario = nullptr; });

    edtCodigo = new QLineEdit(this);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    edtNome = new QLineEdit(this);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    ui::makeUpperCase(edtNome);
    btnPesquisar = new QPushButton(QStringLiteral("&Pesquisar"), this);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    grdUsuarios = new QTableWidget(0, 3, this);
    grdUsuarios->setObjectName(QStringLiteral("grdUsuarios"));
    grdUsuarios->setHorizontalHeaderLabels(
        {QStringLiteral("Distrito"), QStringLiteral("Código"), QStringLiteral("Nome")});
    grdUsuarios->setColumnWidth(0, 70);
    grdUsuarios->setColumnWidth(1, 60);
    grdUsuarios->setColumnWidth(2, 200);
    grdUsuarios->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdUsuarios->setSelectionMode(QAbstractItemView::SingleSelection);
    grdUsuarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdUsuarios->verticalHeader()->hide();

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Código:"), edtCodigo);
    fields->addRow(QStringLiteral("Nome:"), edtNome);
    auto *top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addWidget(btnPesquisar, 0, Qt::AlignBottom);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdUsuarios, 1);
    layout->addLayout(bottom);
    resize(400, 320);

    connect(btnPesquisar, &QPushButton::clicked, this, &TfrmPesquisaUsuario::PesquisarClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmPesquisaUsuario::OKClick);
    connect(grdUsuarios, &QTableWidget::cellDoubleClicked, this, &TfrmPesquisaUsuario::OKClick);
    ui::EnterAsTab::install(this);
}

void TfrmPesquisaUsuario::PesquisarClick()
{
    if (Tag != 1 && Tag != 2)
        return;
    // Every person of every district, active or not. The code is a number, so
    // "012" finds person 12; a code with letters finds nobody instead of failing.
    QString sql = QStringLiteral(
        "SELECT a.cdauxsan, upper(a.nmauxsan) AS nmauxsan, substr(b.Descricao, 7, 20) AS distrito "
        "FROM qe701006 a LEFT JOIN distrito b ON (a.nridedis = CAST(b.codLMV AS INTEGER)) WHERE 1=1");
    QVariantMap values;
    const QString code = edtCodigo->text().trimmed();
    const QString name = edtNome->text().trimmed();
    const db::Dialect d = db::Dialect::of(m_db);
    if (!code.isEmpty()) {
        bool numero = false;
        const qlonglong valor = code.toLongLong(&numero);
        if (numero) {
            sql += QStringLiteral(" AND a.cdauxsan = :c");
            values.insert(QStringLiteral("c"), valor);
        } else {
            sql += QStringLiteral(" AND 1=0");
        }
    }
    if (!name.isEmpty()) {
        sql += QStringLiteral(" AND ") + d.fold(QStringLiteral("a.nmauxsan")) + QStringLiteral(" LIKE ")
            + d.fold(QStringLiteral(":n"));
        values.insert(QStringLiteral("n"), QLatin1Char('%') + name + QLatin1Char('%'));
    }
    sql += QStringLiteral(" ORDER BY a.cdauxsan");
    grdUsuarios->setRowCount(0);
    try {
        db::Query q(m_db, sql);
        q.bind(values).exec();
        while (q.next()) {
            const int row = grdUsuarios->rowCount();
            grdUsuarios->insertRow(row);
            grdUsuarios->setItem(row, 0, new QTableWidgetItem(q.value(QStringLiteral("distrito")).toString().trimmed()));
            grdUsuarios->setItem(row, 1, new QTableWidgetItem(q.value(QStringLiteral("cdauxsan")).toString()));
            grdUsuarios->setItem(row, 2, new QTableWidgetItem(q.value(QStringLiteral("nmauxsan")).toString().trimmed()));
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    if (grdUsuarios->rowCount() > 0)
        grdUsuarios->selectRow(0);
}

void TfrmPesquisaUsuario::OKClick()
{
    const int row = grdUsuarios->currentRow();
    const bool has = row >= 0 && row < grdUsuarios->rowCount();
    const QString code = has ? grdUsuarios->item(row, 1)->text() : QString();
    const QString name = has ? grdUsuarios->item(row, 2)->text().toUpper() : QString();
    if ((Tag == 1 || Tag == 2) && m_caller) {
        if (auto *c = m_caller->findChild<QLineEdit *>(QStringLiteral("mkeCodUsuario")))
            c->setText(code);
        if (auto *n = m_caller->findChild<QLineEdit *>(QStringLiteral("edtNomeUsuario")))
            n->setText(name);
    }
    accept();
}

} // namespace murva::shell
