/*
 * Builds the RIC laboratory reports and opens them for viewing. Each abrir function settles the
 * month, if there is one, builds a Report through a relatorio function and hands it to visualizar.
 * RIC20 takes rows already read and relabelled by linhasRIC20, so its caller can test for
 * emptiness first, while RIC21 carries its own query as a callable. All the reports start from
 * novoRIC, which supplies the code, the title and the page header. The month chooser and
 * codigoDoMes share one list of month names, whose order links a name to its code.
 */
#include "canine/RelIC.h"

#include "platform/ui/InputBox.h"
#include "canine/Visualizar.h"
#include "platform/db/Query.h"
#include "shell/FixedCodes.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace murva::canine {

using namespace murva::report;

namespace {

// Built once, on the first call. The order matters as much as the text, since codigoDoMes takes
// the position in this list as the month number.
const QStringList &nomesMeses()
{
    // The chooser lists the month names in capitals.
    static const QStringList nomes = [] {
        QStringList l;
        for (const QString &n : shell::monthNames())
            l << n.toUpper();
        return l;
    }();
    return nomes;
}

// Both texts must stay identical to the literals in the SQL of linhasRIC20, because entregue and
// analisada recognise the special lines by exact comparison.
const QString kSemAmostra = QStringLiteral("Sem Amostra");
const QString kDevolvida = QStringLiteral("Amostra Devolvida");

// Common start of the reports. Item names such as qrlTitulo are used later to find the items
// again, so a rename here must be followed in relatorioRIC20.
std::unique_ptr<Report> novoRIC(const QSqlDatabase &db, int numero, const QString &titulo)
{
    const QString codigo = QStringLiteral("RIC%1").arg(numero);
    auto rep = std::make_unique<Report>(codigo);
    rep->setTitle(titulo);
    // Lets a report without rows still print its header, which the header-only reports need;
    // relatorioRIC20 turns it off again.
    rep->setPrintIfEmpty(true);
    // The date printed comes from the database server, not the workstation clock. The lambda holds
    // its own copy of db because it runs after this function has returned.
    rep->beforeRun = [db](Report &r) { r.setNow(db::serverNow(db)); };
    Band &head = rep->band(BandKind::PageHeader, 24);
    head.label({0, 0, 110, 6}, QStringLiteral("Sistema Murva - MURva"), QStringLiteral("qrlSistema")).bold().size(12);
    head.label({0, 7, 30, 5}, codigo, QStringLiteral("qrlCodigo")).bold();
    head.label({0, 13, 150, 6}, titulo, QStringLiteral("qrlTitulo")).bold().size(11);
    head.system(SystemKind::DateTime, {140, 0, 50, 5}, {}, QStringLiteral("qrlData")).right();
    head.line({0, 21, 190, 0.3});
    return rep;
}

QString nomeDistrito(const QString &descricao)
{
    // Strips a leading number and hyphen: "12 - Norte" becomes "Norte". The anchor protects digits
    // and hyphens further on, and a name without the prefix is only trimmed.
    static const QRegularExpression prefixo(QStringLiteral("^\\s*\\d+\\s*-\\s*"));
    return descricao.trimmed().remove(prefixo);
}

// Counts of a line toward the two totals.
QVariant entregue(const BandContext &c)
{
    // A returned sample still counts as delivered. With 5 "Sem Amostra", 3 "Amostra Devolvida" and
    // 40 of other results, the lines add up to 43 delivered.
    return c.value(QStringLiteral("descricao")).toString() != kSemAmostra ? c.value(QStringLiteral("quantidade")) : 0;
}
QVariant analisada(const BandContext &c)
{
    // Leaves out returned samples too, so the same 5, 3 and 40 give 40 analysed.
    const QString d = c.value(QStringLiteral("descricao")).toString();
    return d != kSemAmostra && d != kDevolvida ? c.value(QStringLiteral("quantidade")) : 0;
}

// Serves both the district footer and the final summary; the suffix keeps the item names of the
// two bands distinct.
void totais(Band &band, const QString &sufixo)
{
    band.setHeight(12);
    band.label({10, 1, 75, 5}, QStringLiteral("Total de Amostras Entregues : ")).bold();
    band.aggregate({90, 1, 20, 5}, AggregateKind::Sum, {}, QStringLiteral("0"), QStringLiteral("qrxEntregues") + sufixo)
        .compute(entregue)
        .bold()
        .right();
    band.label({10, 6, 70, 5}, QStringLiteral("Total de Amostras Analisadas : ")).bold();
    band.aggregate({90, 6, 20, 5}, AggregateKind::Sum, {}, QStringLiteral("0"), QStringLiteral("qrxAnalisadas") + sufixo)
        .compute(analisada)
        .bold()
        .right();
}

} // namespace

// The search is case-sensitive against names in capitals, so a month typed in lower case is not
// found and gives an empty string.
QString codigoDoMes(const QString &nome)
{
    const int i = int(nomesMeses().indexOf(nome.trimmed()));
    // The list counts from 0 and the months from 1: the third name has index 2 and asks for the
    // code of month 3.
    return i < 0 ? QString() : shell::labMonthCode(i + 1);
}

// Without a value in codigoMes all months are counted. An empty string is still a value and keeps
// the month condition in the statement.
Rows linhasRIC20(const QSqlDatabase &db, int numinca, const std::optional<QString> &codigoMes)
{
    // Each sample falls under one description: the missing-sample test comes first and wins over
    // the returned one, and the result's own description is used last. The inner joins drop
    // samples whose result has no Tipo_Resultado row or whose district number matches no codLMV.
    // The month code is characters 2 and 3 of codlab.
    db::Query q(db, QStringLiteral(
                        "select d.Descricao as distrito, x.descricao, count(*) as quantidade from ("
                        " select b.numdistrito, case when a.LabSemComAmostra = '0' then 'Sem Amostra'"
                        " when a.LabAmostraDevolvida = '1' then 'Amostra Devolvida' else t.descricao end as descricao"
                        " from qe701041 b join qe701042 a on a.numinca = b.numinca and a.numdistrito = b.numdistrito"
                        " and a.numboletim = b.numboletim"
                        " join Tipo_Resultado t on t.nome = a.resultamostra"
                        " where b.numinca = :i and t.descricao is not null")
                        + QString::fromLatin1(codigoMes ? " and substr(b.codlab, 2, 2) = :m" : "")
                        + QStringLiteral(") x join distrito d on CAST(d.codLMV AS INTEGER) = x.numdistrito"
                                         " group by d.Descricao, x.descricao order by d.Descricao, x.descricao"));
    q.bind(QStringLiteral("i"), numinca);
    // The :m placeholder exists only when the month condition was added, so the binding follows
    // the same test.
    if (codigoMes)
        q.bind(QStringLiteral("m"), *codigoMes);
    q.exec();
    Rows rows;
    for (QVariantMap r : q.rows()) {
        // The number is removed after the query has grouped and sorted, so districts keep the text
        // order of their full description, number included.
        r.insert(QStringLiteral("distrito"), nomeDistrito(r.value(QStringLiteral("distrito")).toString()));
        r.insert(QStringLiteral("descricao"), db::trimmed(r.value(QStringLiteral("descricao"))));
        rows.append(r);
    }
    return rows;
}

// An empty mes gives the title without a month. The rows must carry the keys distrito, descricao
// and quantidade, as linhasRIC20 returns them.
std::unique_ptr<Report> relatorioRIC20(const QSqlDatabase &db, const Rows &linhas, const QString &mes)
{
    auto rep = novoRIC(db, 20, QStringLiteral("Controle Mensal de Resultado"));
    const QString titulo = mes.isEmpty() ? QStringLiteral("Controle Mensal de Resultado")
                                         : QStringLiteral("Controle Mensal de Resultado  - ") + mes;
    rep->setTitle(titulo);
    // novoRIC has already put the plain title in the header label, so the label is changed along
    // with the report title.
    rep->band(BandKind::PageHeader).item(QStringLiteral("qrlTitulo")).text = titulo;
    Group &g = rep->group(QStringLiteral("grpDistrito"), QStringLiteral("distrito"));
    g.header.setHeight(8);
    g.header.label({0, 1, 45, 6}, QStringLiteral("Distrito Sanitário : ")).bold();
    g.header.field({45, 1, 120, 6}, QStringLiteral("distrito"), {}, QStringLiteral("qrdDistrito")).bold();
    Band &det = rep->band(BandKind::Detail, 5);
    det.field({10, 0, 80, 5}, QStringLiteral("descricao"), {}, QStringLiteral("qrdDescricao"));
    det.field({90, 0, 20, 5}, QStringLiteral("quantidade"), {}, QStringLiteral("qrdQuantidade")).right();
    totais(g.footer, QStringLiteral("Grupo"));
    totais(rep->band(BandKind::Summary), QStringLiteral("Geral"));
    rep->band(BandKind::PageFooter, 7).system(SystemKind::PageNumber, {160, 1, 30, 5}, QStringLiteral("Pág.: ")).right();
    rep->setPrintIfEmpty(false);
    rep->setRows(linhas);
    return rep;
}

// An empty codigoMes covers all months, with one line per district and month.
std::unique_ptr<Report> relatorioRIC21(const QSqlDatabase &db, int numinca, const QString &codigoMes)
{
    auto rep = novoRIC(db, 21, QStringLiteral("Relatório Mensal do Diagnóstico Laboratórial da LVC"));
    Group &g = rep->group(QStringLiteral("grpDistrito"), QStringLiteral("numdistrito"));
    g.header.setHeight(8);
    g.header.label({0, 1, 20, 6}, QStringLiteral("Distrito: ")).bold();
    g.header.field({20, 1, 25, 6}, QStringLiteral("numdistrito"), {}, QStringLiteral("qrdDistrito")).bold();
    g.header.label({70, 1, 25, 6}, QStringLiteral("Analisada")).bold().right();
    g.header.label({100, 1, 25, 6}, QStringLiteral("Devolvida")).bold().right();
    g.header.label({130, 1, 25, 6}, QStringLiteral("Sem Amostra")).bold().right();
    Band &det = rep->band(BandKind::Detail, 5);
    det.field({5, 0, 60, 5}, QStringLiteral("mes_descricao"), {}, QStringLiteral("qrdMes"));
    det.field({70, 0, 25, 5}, QStringLiteral("analisada"), {}, QStringLiteral("qrdAnalisada")).right();
    det.field({100, 0, 25, 5}, QStringLiteral("devolvida"), {}, QStringLiteral("qrdDevolvida")).right();
    det.field({130, 0, 25, 5}, QStringLiteral("semamostra"), {}, QStringLiteral("qrdSemAmostra")).right();
    rep->band(BandKind::PageFooter, 7).system(SystemKind::PageNumber, {160, 1, 30, 5}, QStringLiteral("Pág.: ")).right();
    // Accepts the code as typed by the user: " jn" becomes "JN" before it is compared with
    // mes_char.
    const QString mes = codigoMes.trimmed().toUpper();
    // The callable owns copies of db, numinca and mes, so it does not depend on this function's
    // locals. The three sums are independent, unlike the single description in RIC20: a sample
    // that is both 'OK' and returned adds 1 to two columns. Bulletins whose month code is not in
    // mes_codLab are left out by the join.
    rep->setData([db, numinca, mes] {
        QString sql = QStringLiteral(
            "select b.numdistrito, m.mes_int, m.mes_descricao, m.mes_char,"
            " sum(case when a.confamostra = 'OK' then 1 else 0 end) as analisada,"
            " sum(case when a.LabAmostraDevolvida = '1' then 1 else 0 end) as devolvida,"
            " sum(case when a.LabSemComAmostra = '0' then 1 else 0 end) as semamostra"
            " from qe701042 a join qe701041 b on b.numinca = a.numinca and b.numdistrito = a.numdistrito"
            " and b.numboletim = a.numboletim join mes_codLab m on m.mes_char = substr(b.codlab, 2, 2)"
            " where a.numinca = :i");
        if (!mes.isEmpty())
            sql += QStringLiteral(" and m.mes_char = :m");
        sql += QStringLiteral(" group by b.numdistrito, m.mes_int, m.mes_descricao, m.mes_char"
                              " order by b.numdistrito, m.mes_int, m.mes_descricao, m.mes_char");
        db::Query q(db, sql);
        q.bind(QStringLiteral("i"), numinca);
        if (!mes.isEmpty())
            q.bind(QStringLiteral("m"), mes);
        q.exec();
        return Rows::fromQuery(q.raw());
    });
    return rep;
}

// Yields only the page header, with no detail band or rows. A number outside the map gets an empty
// title but still its RIC code.
std::unique_ptr<Report> relatorioRICCabecalho(const QSqlDatabase &db, int numero)
{
    static const QMap<int, QString> titulos = {{22, QStringLiteral("Resultado de Exame / RIFI-ELISA")},
                                               {23, QStringLiteral("Controle de Amostra")},
                                               {24, QStringLiteral("Resultado por Distrito")},
                                               {25, QStringLiteral("Controle de Amostra mensal")},
                                               {26, QStringLiteral("Controle de Cota")}};
    return novoRIC(db, numero, titulos.value(numero));
}

TfrmSelRelControleCota::TfrmSelRelControleCota(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelRelControleCota"));
    setWindowTitle(QStringLiteral("Selecione"));
    cbxMes = new QComboBox(this);
    cbxMes->setObjectName(QStringLiteral("cbxMes"));
    cbxMes->setEditable(true);
    cbxMes->addItems(nomesMeses());
    // Starts with no month chosen, so that Gerar cannot go ahead with the first month by default.
    cbxMes->setCurrentIndex(-1);
    btnGerar = new QPushButton(QStringLiteral("&Gerar relatório..."), this);
    btnGerar->setObjectName(QStringLiteral("btnGerar"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Mês de referência para o relatório:"), this));
    layout->addWidget(cbxMes);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnGerar);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    connect(btnGerar, &QPushButton::clicked, this, [this] {
        // Only a blank entry is refused here. As the box is editable, text that is no month name
        // passes and is left to codigoDoMes.
        if (cbxMes->currentText().trimmed().isEmpty()) {
            ui::dialogs().information(QStringLiteral("Falta selecionar o mês."), {}, this);
            return;
        }
        m_mes = cbxMes->currentText();
        accept();
    });
    connect(btnCancelar, &QPushButton::clicked, this, [this] {
        m_mes.clear();
        reject();
    });
}

void abrirRIC20(const QSqlDatabase &db, QWidget *parent)
{
    // The inner block destroys the picker before any query or preview starts. An empty month, not
    // the dialog's result, is what marks a cancelled choice.
    QString mes;
    {
        TfrmSelRelControleCota picker(parent);
        ui::execModal(picker);
        mes = picker.mes();
    }
    if (mes.isEmpty())
        return;
    const Rows linhas = linhasRIC20(db, shell::ctx::numinca(), codigoDoMes(mes));
    if (linhas.isEmpty()) {
        ui::dialogs().plain(QStringLiteral("Não existem registros para o período solicitado !"), {}, parent);
        return;
    }
    // The report is a temporary that dies at the end of this statement, so visualizar must be done
    // with it when it returns.
    visualizar(*relatorioRIC20(db, linhas, mes), parent);
}

void abrirRIC21(const QSqlDatabase &db, QWidget *parent)
{
    // Proposes the code of the current month by the server's date; the user may overwrite it.
    const QString atual =
        db::trimmed(db::scalar(db, QStringLiteral("select mes_char from mes_codLab where mes_int = :m"),
                               {{QStringLiteral("m"), db::serverNow(db).date().month()}}));
    const QString mes = ui::inputBox(QStringLiteral("RIC20 - Re"), QStringLiteral("Informe o mês. Exmplo:JN,FV,MR..."),
                                 atual, parent);
    visualizar(*relatorioRIC21(db, shell::ctx::numinca(), mes), parent);
}

// RIC20 over all months, without the chooser or the message for an empty result. The try covers
// both the reading of the rows and the viewing.
void abrirRIC20Criado(const QSqlDatabase &db, QWidget *parent)
{
    try {
        visualizar(*relatorioRIC20(db, linhasRIC20(db, shell::ctx::numinca(), std::nullopt), {}), parent);
    } catch (const db::DbError &e) {
        ui::showDbError(e, parent, QStringLiteral("Erro na manipulação do relatório. Tente novamente."));
    }
}

void abrirRIC21Criado(const QSqlDatabase &db, QWidget *parent)
{
    // The empty month makes relatorioRIC21 leave out its month condition.
    visualizar(*relatorioRIC21(db, shell::ctx::numinca(), {}), parent);
}

void abrirRICCabecalho(const QSqlDatabase &db, int numero, QWidget *parent)
{
    visualizar(*relatorioRICCabecalho(db, numero), parent);
}

} // namespace murva::canine
