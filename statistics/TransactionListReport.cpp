/*
 * Builds the RCI16 transaction list and the dialog that picks its district and user. The dialog
 * turns its choices into two strings, a unit code and a user code, where an empty one means no
 * restriction. The report reads the matching units, starts a page for each and queries that unit's
 * transactions through a sub-detail. User names are looked up separately as each line prints. The
 * queries run during the preview, so a database error shows up there and is reported by the shared
 * preview function.
 */
#include "statistics/TransactionListReport.h"

#include "platform/db/Query.h"
#include "shell/ComboLists.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ModalRunner.h"
#include "shell/ShellHooks.h"
#include "statistics/ReportCommon.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace murva::statistics {

using namespace murva::report;

// Gives "..." without a code, "123..." when no name is found for code 123, and "123 - NAME"
// otherwise. The name is searched by code and district together, so both values must come from the
// same transaction row.
QString usuarioDaTransacao(const QSqlDatabase &db, const QVariant &cdauxsan, const QVariant &nridedis)
{
    const QString codigo = cdauxsan.isNull() ? QString() : cdauxsan.toString().trimmed();
    if (codigo.isEmpty())
        return QStringLiteral("...");
    const QString nome = db::trimmed(db::scalar(db,
                                                QStringLiteral("select nmauxsan from qe701006 where cdauxsan = :c"
                                                               " and nridedis = :d"),
                                                {{QStringLiteral("c"), codigo.toInt()}, {QStringLiteral("d"), toInt(nridedis)}}));
    if (nome.isEmpty())
        return codigo + QStringLiteral("...");
    return codigo + QStringLiteral(" - ") + nome;
}

std::unique_ptr<Report> relatorioMonitoraImpLaudo(const QSqlDatabase &db, const QString &codigoUnidade,
                                                  const QString &usuario)
{
    auto rep = std::make_unique<Report>(QStringLiteral("RCI16"));
    rep->setTitle(QStringLiteral("Lista de Transações"));
    const double largura = rep->contentWidth();
    reportHeading(*rep, db, QStringLiteral("RCI16"), QStringLiteral("Lista de Transações"), 20);

    Band &det = rep->band(BandKind::Detail, 8);
    // Each unit begins on a new page, including a unit that has no transactions to list.
    det.newPagePerRow = true;
    det.field({0, 1, largura, 6}, QStringLiteral("Descricao"), {}, QStringLiteral("qrdDescricao")).bold().size(11);
    // The callback holds copies of the connection and the user code, since it is called after this
    // function has returned and its parameters may be gone.
    SubDetail &sub = rep->subDetail(QStringLiteral("Transacoes"), 5, [db, usuario](const Row &unidade) {
        // The unit's codLMV is text, while nridedis is compared as a number: "1000" becomes 1000
        // and "0000" becomes 0. A unit without a code gets no lines instead of being read as 0.
        const QString codigo = db::trimmed(Rows::value(unidade, QStringLiteral("codLMV")));
        if (codigo.isEmpty())
            return Rows();
        QString sql = QStringLiteral("select m.cdauxsan, m.nridedis, m.dataOcorencia, t.nome from monitoracao m"
                                     " join tipoOcorMonit t on t.CodTipoOcorMonit = m.CodTipoOcorMonit"
                                     " where m.nridedis = :dist");
        // The condition and its bind below depend on the same test; change both together, or the
        // query has a placeholder without a value or the reverse.
        if (!usuario.isEmpty())
            sql += QStringLiteral(" and m.cdauxsan = :usuario");
        // CodMonitoracao settles the order of transactions that share the same date and time.
        sql += QStringLiteral(" order by m.dataOcorencia, m.CodMonitoracao");
        db::Query q(db, sql);
        q.bind(QStringLiteral("dist"), codigo.toInt());
        if (!usuario.isEmpty())
            q.bind(QStringLiteral("usuario"), usuario.toInt());
        q.exec();
        return Rows::fromQuery(q.raw());
    });
    sub.header.setHeight(7);
    sub.header.label({0, 1, 80, 5}, QStringLiteral("Usuário")).bold();
    // The column positions here repeat those of the detail band: 82 + 70 = 152 and 152 + 38 = 190.
    // Move a column in both places.
    sub.header.label({82, 1, 70, 5}, QStringLiteral("Ocorrência")).bold();
    sub.header.label({152, 1, 38, 5}, QStringLiteral("Data da ocorrência")).bold();
    sub.band.label({0, 0, 80, 5}, {}, QStringLiteral("qrlUsuario")).size(8);
    sub.band.field({82, 0, 70, 5}, QStringLiteral("nome"), {}, QStringLiteral("qrdNome")).size(8);
    sub.band.field({152, 0, 38, 5}, QStringLiteral("dataOcorencia"), QStringLiteral("dd/mm/yyyy hh:nn:ss"),
                   QStringLiteral("qrdDataOcorencia"))
        .size(8);
    // The label qrlUsuario is created blank and filled by its name for each line, at the cost of
    // one name query per line that has a user code.
    sub.band.beforePrint = [db](BandContext &c) {
        c.setText(QStringLiteral("qrlUsuario"),
                  usuarioDaTransacao(db, c.value(QStringLiteral("cdauxsan")), c.value(QStringLiteral("nridedis"))));
    };
    Band &foot = rep->band(BandKind::PageFooter, 12);
    foot.label({0, 1, largura - 40, 5},
               QStringLiteral("Lista das transações realizada no sistema. Atualmente este relatório lista somente "
                              "impressões de laudo. "),
               QStringLiteral("qrlNota"))
        .size(8);
    foot.system(SystemKind::PageNumber, {largura - 40, 1, 40, 5}, QStringLiteral("Pag.:")).right();
    rep->setData([db, codigoUnidade] { return unitRows(db, codigoUnidade, true); });
    return rep;
}

// ------------------------------------------------------------ picker

TfrmSelRelMonitoraImpLaudoLV::TfrmSelRelMonitoraImpLaudoLV(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelRelMonitoraImpLaudoLV"));
    setWindowTitle(QStringLiteral("Impressão de Laudo"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    rdbDistrito = new QRadioButton(QStringLiteral("Todo distrito."), this);
    rdbDistrito->setObjectName(QStringLiteral("rdbDistrito"));
    rdbUsuario = new QRadioButton(QStringLiteral("Somente um usuário."), this);
    rdbUsuario->setObjectName(QStringLiteral("rdbUsuario"));
    cbbDistrito = new QComboBox(this);
    cbbDistrito->setObjectName(QStringLiteral("cbbDistrito"));
    cbbDistrito->addItems({QStringLiteral("Todos"), QStringLiteral("0000 - CCZ"), QStringLiteral("1000 - D.S.Quinelo"),
                           QStringLiteral("2000 - D.S.Valdorel"), QStringLiteral("3000 - D.S.Leste"),
                           QStringLiteral("4000 - D.S.Nordeste"), QStringLiteral("5000 - D.S.Noroeste"),
                           QStringLiteral("6000 - D.S.Norte"), QStringLiteral("7000 - D.S.Oeste"),
                           QStringLiteral("8000 - D.S.Lirandel"), QStringLiteral("9000 - D.S.Campo Duriel")});
    // Adding items selects the first one, so the selection is removed to start with no district.
    // The change signal is not connected yet, so no handler runs.
    cbbDistrito->setCurrentIndex(-1);
    cbbDistrito->setEnabled(false);
    dblUsuario = new QComboBox(this);
    dblUsuario->setObjectName(QStringLiteral("dblUsuario"));
    dblUsuario->setMaxVisibleItems(10);
    dblUsuario->setEnabled(false);
    bmpVisualizar = new QPushButton(QStringLiteral("&Visualizar Impressão..."), this);
    bmpVisualizar->setObjectName(QStringLiteral("bmpVisualizar"));
    bmpLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    bmpLimpar->setObjectName(QStringLiteral("bmpLimpar"));
    BmpCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BmpCancelar->setObjectName(QStringLiteral("BmpCancelar"));
    ui::EnterAsTab::install(this);

    // Switching between the radio buttons fires toggled on both; only the one being turned on
    // acts. Here the district choice is kept and the user list is emptied and disabled.
    connect(rdbDistrito, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        cbbDistrito->setEnabled(true);
        dblUsuario->setEnabled(false);
        dblUsuario->setStyleSheet(QStringLiteral("background: #d4d0c8;"));
        dblUsuario->clear();
    });
    connect(rdbUsuario, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        cbbDistrito->setEnabled(true);
        dblUsuario->setEnabled(true);
        // Dropping the district makes the user pick it again, and that change is what loads the
        // agent list.
        cbbDistrito->setCurrentIndex(-1);
        dblUsuario->setStyleSheet(QStringLiteral("background: white;"));
    });
    connect(cbbDistrito, &QComboBox::currentIndexChanged, this, [this] { distritoMudou(); });
    connect(bmpVisualizar, &QPushButton::clicked, this, &TfrmSelRelMonitoraImpLaudoLV::bmpVisualizarClick);
    connect(bmpLimpar, &QPushButton::clicked, this, &TfrmSelRelMonitoraImpLaudoLV::bmpLimparClick);
    connect(BmpCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(rdbDistrito);
    form->addRow(rdbUsuario);
    form->addRow(QStringLiteral("Distrito:"), cbbDistrito);
    form->addRow(QStringLiteral("Usuário:"), dblUsuario);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bmpVisualizar);
    buttons->addWidget(bmpLimpar);
    buttons->addWidget(BmpCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(420, 190);
}

void TfrmSelRelMonitoraImpLaudoLV::distritoMudou()
{
    if (!rdbUsuario->isChecked())
        return;
    if (cbbDistrito->currentIndex() < 0 || cbbDistrito->currentText() == QLatin1String("Todos")) {
        dblUsuario->clear();
        return;
    }
    carregarUsuarios();
}

void TfrmSelRelMonitoraImpLaudoLV::carregarUsuarios()
{
    // Each agent reads as "NAME   code".
    const auto nomeECodigo = [](const QVariantMap &r) {
        // The label reads the row by column name, so the select must keep the alias nmauxsan on
        // its upper-case expression.
        return db::trimmed(r.value(QStringLiteral("nmauxsan"))) + QStringLiteral("   ")
               + r.value(QStringLiteral("cdauxsan")).toString();
    };
    shell::preencheLista(dblUsuario, shell::shellDb(),
                         QStringLiteral("select cdauxsan, upper(nmauxsan) as nmauxsan, nridedis from qe701006"
                                        " where nridedis = :d and bloqueado = '0' and controle = 'A'"
                                        " order by nmauxsan"),
                         {{QStringLiteral("d"), cbbDistrito->currentText().left(4).trimmed().toInt()}},
                         QStringLiteral("cdauxsan"), QStringLiteral("nmauxsan"),
                         shell::OpcoesLista().comRotulo(nomeECodigo));
}

void TfrmSelRelMonitoraImpLaudoLV::bmpLimparClick()
{
    // Clearing the selection empties the user list through the change handler only in single-user
    // mode, so the list is also cleared directly. The radio buttons keep their state.
    cbbDistrito->setCurrentIndex(-1);
    dblUsuario->clear();
}

void TfrmSelRelMonitoraImpLaudoLV::bmpVisualizarClick()
{
    // No district chosen reads as "Todos".
    const QString texto = cbbDistrito->currentIndex() < 0 ? QStringLiteral("Todos") : cbbDistrito->currentText();
    QString codigo, usuario;
    if (texto != QLatin1String("Todos")) {
        codigo = texto.left(4).trimmed();
        // With the user list enabled but no agent selected, the user code stays empty and the
        // whole district is printed.
        if (dblUsuario->isEnabled() && dblUsuario->currentIndex() >= 0)
            usuario = dblUsuario->currentData().toString();
    }
    // The dialog owns the report, which therefore outlives the preview that uses it.
    m_report = relatorioMonitoraImpLaudo(shell::shellDb(), codigo, usuario);
    mostrarRelatorio(*m_report, this);
    // The dialog also closes after a database error, since the preview function has already shown
    // the message and returned normally.
    accept();
}

void abrirSelRelMonitoraImpLaudo(QWidget *parent)
{
    // The form lives on the stack for the length of the modal run, and its report is destroyed
    // with it.
    TfrmSelRelMonitoraImpLaudoLV form(parent);
    ui::execModal(form);
}

} // namespace murva::statistics
