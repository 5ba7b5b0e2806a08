#include "canine/Cotas.h"

#include "canine/BoletimDiario.h"
#include "canine/Grade.h"
#include "canine/ProtocoloAntigo.h"
#include "canine/RelIC.h"
#include "canine/Visualizar.h"
#include "platform/chart/Chart.h"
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
#include <QTabWidget>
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

std::optional<std::array<int, 10>> CotasColunas::cotasDoMes(int mes) const
{
    QStringList cols;
    for (const char *c : kColunasCota)
        cols << QString::fromLatin1(c);
    db::Query q(m_db, QStringLiteral("SELECT %1 FROM qe701047 WHERE numinca = :i AND cotames = :m AND cotaAno = :a "
                                     "ORDER BY CodigoCota")
                          .arg(cols.join(QStringLiteral(", "))));
    q.bind({{"i", m_numinca}, {"m", QString::number(mes)}, {"a", anoReferencia()}}).exec();
    if (!q.next())
        return std::nullopt;
    std::array<int, 10> cotas{};
    for (int c = 0; c < 10; ++c)
        cotas[c] = q.value(c).toInt();
    return cotas;
}

QString CotasColunas::simular(std::array<int, 10> &cotas, const QString &origem, const QString &destino, int quantidade)
{
    const auto indice = [](const QString &item) {
        const QString coluna = colunaDoItem(item);
        for (int c = 0; c < 10; ++c)
            if (coluna.compare(QLatin1String(kColunasCota[c]), Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    };
    const int o = indice(origem), d = indice(destino);
    if (o < 0 || d < 0)
        return QStringLiteral("Selecione a origem das cotas.");
    if (cotas[o] - quantidade < 0)
        return QStringLiteral("O Distrito") + origem + QStringLiteral(", não tem cotas suficiente para a transferência.");
    cotas[o] -= quantidade;
    cotas[d] += quantidade;
    return {};
}

std::unique_ptr<report::Report> relatorioCotas(const QSqlDatabase &db, int numinca, const QString &inquerito)
{
    using namespace report;
    auto rep = std::make_unique<Report>(QStringLiteral("TfrmRelImprimeCota"));
    rep->setTitle(QStringLiteral("Distribuição de Cotas"));
    rep->setOrientation(QPageLayout::Landscape);
    rep->setNow(db::serverNow(db));
    Band &cab = rep->band(BandKind::PageHeader, 30);
    cab.label({0, 0, 120, 6}, QStringLiteral("MURva - Sistema Murvino")).bold();
    cab.system(SystemKind::DateTime, {200, 0, 70, 5}).right();
    cab.label({0, 7, 120, 5}, QStringLiteral("CALDRINA"));
    cab.label({0, 13, 200, 6}, QStringLiteral("Distribuição de Cotas")).bold();
    cab.label({0, 19, 200, 5}, inquerito, QStringLiteral("qrlInquerito"));
    const double largura = 21;
    cab.label({0, 25, 25, 5}, QStringLiteral("Mês")).bold();
    Band &det = rep->band(BandKind::Detail, 5);
    det.field({0, 0, 25, 5}, QStringLiteral("nomemes"));
    for (int c = 0; c < 9; ++c) {
        cab.label({25 + c * largura, 25, largura, 5}, QString::number((c + 1) * 1000)).bold().right();
        det.field({25 + c * largura, 0, largura, 5}, QString::fromLatin1(kColunasCota[c]).toLower()).right();
    }
    cab.label({25 + 9 * largura, 25, 40, 5}, QStringLiteral("Total Informado:")).bold().right();
    det.field({25 + 9 * largura, 0, 40, 5}, QStringLiteral("cotatotal")).right();
    rep->setData([db, numinca] {
        QStringList cols;
        for (int c = 0; c < 9; ++c)
            cols << QString::fromLatin1(kColunasCota[c]);
        db::Query q(db, QStringLiteral("SELECT cotames, cotaAno, CotaTotal, %1 FROM qe701047 WHERE numinca = :i "
                                       "ORDER BY cotaAno, CodigoCota")
                            .arg(cols.join(QStringLiteral(", "))));
        q.bind(QStringLiteral(":i"), numinca).exec();
        Rows linhas;
        for (QVariantMap r : q.rows()) {
            r.insert(QStringLiteral("nomemes"), nomeMesCota(db::trimmed(r.value("cotames")).toInt()));
            linhas.append(r);
        }
        return linhas;
    });
    return rep;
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
    btnGravar = novoBotao(gCotas, "btnGravar", QStringLiteral("&Gravar"));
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
    btnRemanejar = novoBotao(gRem, "btnRemanejar", QStringLiteral("Remanejar"));
    auto *fr = new QFormLayout(gRem);
    fr->addRow(QStringLiteral("Mês"), cbxMesRemanejar);
    fr->addRow(QStringLiteral("Distrito de Origem"), cbxOrigem);
    fr->addRow(QStringLiteral("Distrito de Destino"), cbxDestino);
    fr->addRow(QStringLiteral("Cotas"), edtQuantidade);
    fr->addRow(btnRemanejar);
    btnSimular = novoBotao(gRem, "btnSimular", QStringLiteral("Sumular Transferência"));
    btnTransferir = novoBotao(gRem, "btnTransferir", QStringLiteral("Transferir Cotas"));
    fr->addRow(btnSimular);
    fr->addRow(btnTransferir);
    chtRemanejamento = new chart::Chart(QStringLiteral("chtRemanejamento"), gRem);
    chtRemanejamento->addSeries(QStringLiteral("Series1"), QString(), chart::SeriesKind::Pie, {});
    chtRemanejamento->setMinimumSize(320, 240);
    edtTotalRemanejamento = new QLineEdit(gRem);
    edtTotalRemanejamento->setObjectName(QStringLiteral("edtTotalRemanejamento"));
    edtTotalRemanejamento->setReadOnly(true);
    fr->addRow(chtRemanejamento);
    fr->addRow(QStringLiteral("Total de cota:"), edtTotalRemanejamento);

    chtCotas = new chart::Chart(QStringLiteral("chtCotas"), this);
    chtCotas->addSeries(QStringLiteral("Series1"), QStringLiteral("Cotas"), chart::SeriesKind::Bar, QColor(0x1c, 0x5a, 0x8a));
    chtCotas->data().legend = chart::LegendPlace::Hidden;
    chtCotas->changed();
    chtCotas->setMinimumSize(560, 300);
    auto *abaCotas = new QWidget(this);
    auto *hc = new QHBoxLayout(abaCotas);
    hc->addWidget(gCotas);
    hc->addWidget(chtCotas, 1);

    auto *abaRelatorios = new QWidget(this);
    auto *vr = new QVBoxLayout(abaRelatorios);
    int n = 20;
    for (QPushButton **b : {&btnRIC20, &btnRIC21, &btnRIC22, &btnRIC23, &btnRIC24, &btnRIC25, &btnRIC26}) {
        *b = novoBotao(abaRelatorios, QStringLiteral("btnRIC%1").arg(n).toLatin1().constData(),
                       QStringLiteral("RIC%1").arg(n));
        vr->addWidget(*b);
        ++n;
    }
    vr->addStretch(1);

    auto *abas = new QTabWidget(this);
    abas->setObjectName(QStringLiteral("pgcCotas"));
    abas->addTab(abaCotas, QStringLiteral("  Cotas    "));
    abas->addTab(gRem, QStringLiteral("Remanejamento de Cotas"));
    abas->addTab(abaRelatorios, QStringLiteral("Ralatórios"));
    btnFechar = novoBotao(this, "btnFechar", QStringLiteral("Fechar"));
    btnImprimir = novoBotao(this, "btnImprimir", QStringLiteral("&Imprimir..."));
    auto *v = new QVBoxLayout(this);
    v->addWidget(abas);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(btnImprimir);
    rodape->addStretch(1);
    rodape->addWidget(btnFechar);
    v->addLayout(rodape);

    // Transfers are the central unit's; saving and the transfer that saves
    // are the laboratory supervisor's or a central administrator's.
    gRem->setEnabled(gNridedis == QLatin1String("0"));
    const bool gravar = (gDsidedis.contains(QLatin1String("KRVE")) && gCdatisan == QLatin1String("SUP")) ||
                        (gCdatisan == QLatin1String("ADM") && gNridedis == QLatin1String("0"));
    btnGravar->setEnabled(gravar);
    btnTransferir->setEnabled(gravar);
    connect(cbxMes, &QComboBox::activated, this, &TfrmCotas::MesMudou);
    connect(cbxMesRemanejar, &QComboBox::activated, this, &TfrmCotas::MesRemanejarMudou);
    connect(btnSimular, &QPushButton::clicked, this, &TfrmCotas::Simular);
    connect(btnTransferir, &QPushButton::clicked, this, &TfrmCotas::Transferir);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmCotas::Imprimir);
    connect(btnRIC20, &QPushButton::clicked, this, [this] { abrirRIC20(m_db, this); });
    connect(btnRIC21, &QPushButton::clicked, this, [this] { abrirRIC21(m_db, this); });
    n = 22;
    for (QPushButton *b : {btnRIC22, btnRIC23, btnRIC24, btnRIC25, btnRIC26}) {
        connect(b, &QPushButton::clicked, this, [this, n] { abrirRICCabecalho(m_db, n, this); });
        ++n;
    }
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

void TfrmCotas::Imprimir()
{
    try {
        auto rep = relatorioCotas(m_db, gNuminca.toInt(), gDesInqrCani);
        visualizar(*rep, this);
    } catch (const db::DbError &e) {
        ui::dialogs().error(e.message(), {}, this);
    }
}

void TfrmCotas::desenhar(const std::array<int, 10> &cotas)
{
    chtCotas->clear();
    chtRemanejamento->clear();
    int total = 0;
    for (int c = 0; c < 10; ++c) {
        const QString unidade = c < 9 ? QString::number((c + 1) * 1000) : QStringLiteral("CCZ");
        // One colour per unit, so that the pie's slices tell apart.
        static const QColor cores[10] = {0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728, 0x9467bd,
                                         0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf};
        chtCotas->add(QStringLiteral("Series1"), cotas[c], unidade);
        chtRemanejamento->add(QStringLiteral("Series1"), cotas[c], unidade, cores[c]);
        total += cotas[c];
    }
    edtTotalRemanejamento->setText(QString::number(total));
}

void TfrmCotas::MesMudou()
{
    if (cbxMes->currentIndex() < 0)
        return;
    try {
        const auto cotas = CotasColunas(m_db, gNuminca.toInt()).cotasDoMes(cbxMes->currentIndex() + 1);
        if (!cotas) {
            ui::dialogs().information(QStringLiteral("Não existe cotas cadastradas para este mês!"), {}, this);
            desenhar({});
            return;
        }
        for (int c = 0; c < 10; ++c)
            edtCota[c]->setText(QString::number((*cotas)[c]));
        Totalizar();
        desenhar(*cotas);
    } catch (const db::DbError &e) {
        ui::dialogs().error(e.message(), {}, this);
    }
}

void TfrmCotas::MesRemanejarMudou()
{
    if (cbxMesRemanejar->currentIndex() < 0)
        return;
    try {
        const auto cotas = CotasColunas(m_db, gNuminca.toInt()).cotasDoMes(cbxMesRemanejar->currentIndex() + 1);
        if (!cotas)
            ui::dialogs().information(QStringLiteral("Não existe cotas cadastradas para este mês!"), {}, this);
        desenhar(cotas.value_or(std::array<int, 10>{}));
    } catch (const db::DbError &e) {
        ui::dialogs().error(e.message(), {}, this);
    }
}

std::optional<std::array<int, 10>> TfrmCotas::simulacao(int quantidade)
{
    auto cotas = CotasColunas(m_db, gNuminca.toInt()).cotasDoMes(cbxMesRemanejar->currentIndex() + 1);
    if (!cotas) {
        ui::dialogs().information(QStringLiteral("A Cota deste mês ainda não foi cadastrada!"), {}, this);
        return std::nullopt;
    }
    const QString recusa = CotasColunas::simular(*cotas, cbxOrigem->currentText(), cbxDestino->currentText(), quantidade);
    if (!recusa.isEmpty()) {
        ui::dialogs().information(recusa, {}, this);
        return std::nullopt;
    }
    return cotas;
}

void TfrmCotas::Simular()
{
    int quantidade = 0;
    if (cbxMesRemanejar->currentIndex() < 0 || !inteiro(edtQuantidade->text(), &quantidade))
        return;
    try {
        // Only shown: nothing is written.
        if (const auto cotas = simulacao(quantidade))
            desenhar(*cotas);
    } catch (const db::DbError &e) {
        ui::dialogs().error(e.message(), {}, this);
    }
}

void TfrmCotas::Transferir()
{
    int quantidade = 0;
    QString falta;
    if (cbxMesRemanejar->currentIndex() < 0)
        falta = QStringLiteral("Digite o Mês.");
    else if (cbxOrigem->currentIndex() < 0)
        falta = QStringLiteral("Selecione a origem das cotas.");
    else if (!inteiro(edtQuantidade->text(), &quantidade) || quantidade <= 0)
        falta = QStringLiteral("Digite a quantidade de cota para a transferência.");
    else if (cbxDestino->currentIndex() < 0)
        falta = QStringLiteral("Selecione a destino das cotas.");
    if (!falta.isEmpty()) {
        ui::dialogs().information(falta, {}, this);
        return;
    }
    const CotasColunas regras(m_db, gNuminca.toInt());
    try {
        if (!simulacao(quantidade))
            return;
        if (ui::dialogs().confirm(QStringLiteral("Você esta preste a remanejar as cotas do mês.\nDeseja continuar?"),
                                  ui::Yes | ui::No, ui::Yes, {}, this) != ui::Yes)
            return;
        const QString m = regras.remanejar(cbxMesRemanejar->currentIndex() + 1, cbxOrigem->currentText(),
                                           cbxDestino->currentText(), edtQuantidade->text());
        if (!m.isEmpty())
            ui::dialogs().information(m, {}, this);
        MesRemanejarMudou();
    } catch (const db::DbError &e) {
        ui::dialogs().error(QStringLiteral("Erro ao gravar!") + QStringLiteral("\n") + e.message(), {}, this);
    }
}

} // namespace murva::canine
