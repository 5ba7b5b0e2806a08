#include "canine/Cotas.h"

#include "canine/BoletimDiario.h"
#include "canine/ProtocoloAntigo.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace murva::canine {

QString colunaDoItem(const QString &item)
{
    const QString t = item.trimmed();
    if (t.isEmpty() || !t.at(0).isDigit())
        return {};
    const int d = QString(t.at(0)).toInt();
    return d == 0 ? QStringLiteral("cotaCCZ") : QStringLiteral("cota") + QString::number(d * 1000);
}

CotasColunas::CotasColunas(const QSqlDatabase &db, int numinca) : m_db(db), m_numinca(numinca) {}

int CotasColunas::anoReferencia() const
{
    return db::scalar(m_db, QStringLiteral("SELECT AnoReferencia FROM qe701040 WHERE numinca = :i"), {{"i", m_numinca}})
        .toString()
        .trimmed()
        .toInt();
}

QString CotasColunas::incluir(int mes, const std::array<int, 10> &cotas, const QString &usuario) const
{
    const int ano = anoReferencia();
    db::Transaction t(m_db);
    if (db::scalar(m_db,
                   QStringLiteral("SELECT count(*) FROM qe701047 WHERE numinca = :i AND cotames = :m AND cotaAno = :a"),
                   {{"i", m_numinca}, {"m", QString::number(mes)}, {"a", ano}})
            .toLongLong()
        > 0)
        return QStringLiteral("Já existe cota neste mês.");
    const int codigo = db::scalar(m_db, QStringLiteral("SELECT coalesce(max(CodigoCota), 0) + 1 FROM qe701047 WHERE numinca = :i"),
                                  {{"i", m_numinca}})
                           .toInt();
    QVariantMap v{{"k", codigo}, {"i", m_numinca}, {"m", QString::number(mes)}, {"a", ano},
                  {"em", db::serverNow(m_db)}, {"por", usuario.toInt()}};
    QStringList cols, marks;
    int total = 0;
    for (int c = 0; c < 10; ++c) {
        const QString n = QString::fromLatin1(kColunasCota[c]);
        cols << n << QStringLiteral("CotaGasta") + n.mid(4);
        marks << QLatin1Char(':') + n << QStringLiteral("0");
        v.insert(n, cotas[c]);
        total += cotas[c];
    }
    v.insert("t", total);
    db::execute(m_db,
                QStringLiteral("INSERT INTO qe701047 (CodigoCota, numinca, cotames, cotaAno, CotaTotal, InseridoEm, "
                               "InseridoPor, %1) VALUES (:k, :i, :m, :a, :t, :em, :por, %2)")
                    .arg(cols.join(", "), marks.join(", ")),
                v);
    t.commit();
    return {};
}

QString CotasColunas::remanejar(int mes, const QString &origem, const QString &destino, const QString &quantidade) const
{
    if (mes <= 0)
        return QStringLiteral("Falta preencher o Mes!");
    const QString co = colunaDoItem(origem), cd = colunaDoItem(destino);
    if (co.isEmpty())
        return QStringLiteral("Falta preencher o distrito de origem!");
    if (cd.isEmpty())
        return QStringLiteral("Falta preencher o distrito de destino!");
    int qt = 0;
    if (!inteiro(quantidade, &qt) || qt <= 0)
        return QStringLiteral("Digite a quantidade de cota para a transferência.");
    const int ano = anoReferencia();
    db::Transaction t(m_db);
    db::Query q(m_db, QStringLiteral("SELECT CodigoCota, %1 FROM qe701047 WHERE numinca = :i AND cotames = :m AND "
                                     "cotaAno = :a")
                          .arg(co));
    const auto rows = q.bind({{"i", m_numinca}, {"m", QString::number(mes)}, {"a", ano}}).exec().rows();
    if (rows.isEmpty())
        return QStringLiteral("A Cota deste mês ainda não foi cadastrada!");
    // No column goes below zero: the simulation's refusal.
    if (rows.first().value(co.toLower()).toInt() - qt < 0)
        return QStringLiteral("O Distrito") + origem + QStringLiteral(", não tem cotas suficiente para a transferência.");
    db::execute(m_db,
                QStringLiteral("UPDATE qe701047 SET %1 = coalesce(%1, 0) - :q WHERE CodigoCota = :k AND numinca = :i").arg(co),
                {{"q", qt}, {"k", rows.first().value("codigocota")}, {"i", m_numinca}});
    db::execute(m_db,
                QStringLiteral("UPDATE qe701047 SET %1 = coalesce(%1, 0) + :q WHERE CodigoCota = :k AND numinca = :i").arg(cd),
                {{"q", qt}, {"k", rows.first().value("codigocota")}, {"i", m_numinca}});
    t.commit();
    return {};
}

TfrmCotas::TfrmCotas(const QSqlDatabase &db, QWidget *parent)
    : QDialog(parent), m_db(db.isValid() ? db : shell::shellDb())
{
    setObjectName(QStringLiteral("frmCotas"));
    setWindowTitle(QStringLiteral("Cotas"));
    setProperty("Tag", 38);
    QStringList meses;
    for (int m = 1; m <= 12; ++m)
        meses << QStringLiteral("%1 - %2").arg(m).arg(nomeMesCota(m));
    auto combo = [this](const char *name, const QStringList &itens) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(itens);
        c->setCurrentIndex(-1);
        return c;
    };
    cbxMes = combo("cbxMes", meses);
    auto *gCotas = new QGroupBox(QStringLiteral("  Cotas    "), this);
    auto *f = new QFormLayout(gCotas);
    f->addRow(QStringLiteral("Mês"), cbxMes);
    for (int c = 0; c < 10; ++c) {
        edtCota[c] = new QLineEdit(gCotas);
        edtCota[c]->setObjectName(QStringLiteral("edt") + QString::fromLatin1(kColunasCota[c]));
        f->addRow(c < 9 ? QString::number((c + 1) * 1000) : QStringLiteral("CCZ"), edtCota[c]);
        connect(edtCota[c], &QLineEdit::textEdited, this, &TfrmCotas::Totalizar);
    }
    edtTotal = new QLineEdit(gCotas);
    edtTotal->setObjectName(QStringLiteral("edtTotal"));
    edtTotal->setReadOnly(true);
    f->addRow(QStringLiteral("Total da cota:"), edtTotal);
    btnGravar = new QPushButton(QStringLiteral("&Gravar"), gCotas);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    f->addRow(btnGravar);

    const QStringList unidades{"1000 - D. S. QUINELO", "2000 - D. S. VALDOREL", "3000 - D. S. LESTE",
                               "4000 - D. S. NORDESTE", "5000 - D. S. NOROESTE", "6000 - D. S. NORTE",
                               "7000 - D. S. OESTE",   "8000 - D. S. LIRANDEL", "9000 - D. S. CAMPO DURIEL"};
    auto *gRem = new QGroupBox(QStringLiteral("Remanejamento de Cotas"), this);
    cbxMesRemanejar = combo("cbxMesRemanejar", meses);
    cbxOrigem = combo("cbxOrigem", unidades);
    cbxDestino = combo("cbxDestino", unidades);
    edtQuantidade = new QLineEdit(gRem);
    edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
    btnRemanejar = new QPushButton(QStringLiteral("Remanejar"), gRem);
    btnRemanejar->setObjectName(QStringLiteral("btnRemanejar"));
    auto *fr = new QFormLayout(gRem);
    fr->addRow(QStringLiteral("Mês"), cbxMesRemanejar);
    fr->addRow(QStringLiteral("Distrito de Origem"), cbxOrigem);
    fr->addRow(QStringLiteral("Distrito de Destino"), cbxDestino);
    fr->addRow(QStringLiteral("Cotas"), edtQuantidade);
    fr->addRow(btnRemanejar);
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    auto *h = new QHBoxLayout;
    h->addWidget(gCotas);
    h->addWidget(gRem, 0, Qt::AlignTop);
    auto *v = new QVBoxLayout(this);
    v->addLayout(h);
    v->addWidget(btnFechar, 0, Qt::AlignRight);

    // Transfers are the central unit's.
    gRem->setEnabled(gNridedis == QLatin1String("0"));
    connect(btnGravar, &QPushButton::clicked, this, &TfrmCotas::Gravar);
    connect(btnRemanejar, &QPushButton::clicked, this, &TfrmCotas::Remanejar);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmCotas::Totalizar()
{
    int total = 0;
    for (QLineEdit *e : edtCota)
        total += e->text().trimmed().toInt();
    edtTotal->setText(QString::number(total));
}

void TfrmCotas::Gravar()
{
    if (cbxMes->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Digite o Mês."), {}, this);
        return;
    }
    std::array<int, 10> cotas{};
    for (int c = 0; c < 10; ++c) {
        if (!edtCota[c]->text().trimmed().isEmpty() && !inteiro(edtCota[c]->text(), &cotas[c])) {
            ui::dialogs().information(QStringLiteral("Valor inválido."), {}, this);
            edtCota[c]->setFocus();
            return;
        }
    }
    try {
        const QString m = CotasColunas(m_db, gNuminca.toInt()).incluir(cbxMes->currentIndex() + 1, cotas, gCdauxsan);
        if (!m.isEmpty())
            ui::dialogs().information(m, {}, this);
    } catch (const db::DbError &e) {
        ui::dialogs().error(QStringLiteral("Erro ao gravar!") + QStringLiteral("\n") + e.message(), {}, this);
    }
    Totalizar();
}

void TfrmCotas::Remanejar()
{
    try {
        const QString m = CotasColunas(m_db, gNuminca.toInt())
                              .remanejar(cbxMesRemanejar->currentIndex() + 1, cbxOrigem->currentText(),
                                         cbxDestino->currentText(), edtQuantidade->text());
        if (!m.isEmpty())
            ui::dialogs().information(m, {}, this);
    } catch (const db::DbError &e) {
        ui::dialogs().error(e.message(), {}, this);
    }
}

} // namespace murva::canine
