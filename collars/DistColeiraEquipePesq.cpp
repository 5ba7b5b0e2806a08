/*
 * Searches the teams of the logged-in district and copies the chosen one's code and name straight
 * into the fields of another form. PesquisarClick fills the grid, leaving it empty on an error, on
 * no match or when the first match is inactive; OKClick then reads the current row. The receiver
 * is found through global form pointers and two Tag numbers, which have to be set before the user
 * confirms.
 */
#include "collars/DistColeiraEquipePesq.h"

#include "collars/CollarForms.h"
#include "collars/ColeiraEquipe.h"
#include "collars/DesfazerOperacoes.h"
#include "collars/DistribuicaoColeiraEquipe.h"
#include "collars/ExcluiLiberacaoEquipe.h"
#include "collars/PerdaDevolucao.h"
#include "platform/ui/NumberField.h"
#include "platform/db/Query.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ShowDbError.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace murva::collars {

namespace {
// The order must match the heading list given to novaGrade. It differs from the SELECT, where the
// code is value 0, Controle 1, the name 2 and the district 3.
enum { ColDistrito, ColCodigo, ColNome, ColControle };

void escrever(QLineEdit *codigo, QLineEdit *nome, const QString &c, const QString &n)
{
    codigo->setText(c);
    nome->setText(n);
}
} // namespace

TfrmDistColeiraEquipePesq::TfrmDistColeiraEquipePesq(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(bancoDasTelas(db))
{
    setObjectName(QStringLiteral("frmDistColeiraEquipePesq"));
    setWindowTitle(QStringLiteral("Pesquisa"));
    frmDistColeiraEquipePesq = this;

    cbbSelecao = new QComboBox(this);
    cbbSelecao->setObjectName(QStringLiteral("cbbSelecao"));
    cbbSelecao->addItems({QStringLiteral("Nome"), QStringLiteral("Código")});
    // addItems on an empty combo selects the first entry, so the choice is taken back to none and
    // PesquisarClick insists on one. The signal is not connected yet, so the slot below does not
    // run.
    cbbSelecao->setCurrentIndex(-1);
    edtParametro = new QLineEdit(this);
    edtParametro->setObjectName(QStringLiteral("edtParametro"));
    bmpPesquisar = novoBotao(this, QStringLiteral("bmpPesquisar"), QStringLiteral("Pesquisar"));
    bmpOK = novoBotao(this, QStringLiteral("bmpOK"), QStringLiteral("OK"));
    dbgPrincipal = novaGrade(this, QStringLiteral("dbgPrincipal"),
                             {QStringLiteral("Distrito"), QStringLiteral("Código"), QStringLiteral("Nome"),
                              QStringLiteral("Controle")});
    dbgPrincipal->setColumnHidden(ColControle, true);
    dbgPrincipal->setColumnWidth(ColDistrito, 120);
    dbgPrincipal->setColumnWidth(ColNome, 260);

    auto *campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Selecione:"), this), 0, 0);
    campos->addWidget(cbbSelecao, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Parâmetro:"), this), 1, 0);
    campos->addWidget(edtParametro, 1, 1);
    campos->addWidget(bmpPesquisar, 1, 2);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bmpOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(dbgPrincipal, 1);
    layout->addLayout(botoes);
    resize(520, 360);

    // While "Código" is chosen the parameter takes digits only.
    connect(cbbSelecao, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Setting a validator leaves existing text as it is, so letters typed for a name search
        // would otherwise stay under the digits rule.
        edtParametro->clear();
        if (i == 1)
            ui::digitsOnly(edtParametro);
        else
            edtParametro->setValidator(nullptr);
        destacar(cbbSelecao, false);
    });
    connect(bmpPesquisar, &QPushButton::clicked, this, &TfrmDistColeiraEquipePesq::PesquisarClick);
    connect(bmpOK, &QPushButton::clicked, this, &TfrmDistColeiraEquipePesq::OKClick);
    connect(dbgPrincipal, &QTableWidget::cellDoubleClicked, this, &TfrmDistColeiraEquipePesq::OKClick);
    ui::EnterAsTab::install(this);
}

TfrmDistColeiraEquipePesq::~TfrmDistColeiraEquipePesq()
{
    // A later instance may have taken the global over in its constructor; clearing it without the
    // test would make that one unreachable.
    if (frmDistColeiraEquipePesq == this)
        frmDistColeiraEquipePesq = nullptr;
}

void TfrmDistColeiraEquipePesq::PesquisarClick()
{
    if (cbbSelecao->currentIndex() < 0) {
        destacar(cbbSelecao, true);
        cbbSelecao->setFocus();
        ui::dialogs().information(QStringLiteral("Selecione um item de pesquisa."), {}, this);
        return;
    }
    const QString parametro = edtParametro->text().trimmed();
    if (parametro.isEmpty()) {
        destacar(edtParametro, true);
        edtParametro->setFocus();
        ui::dialogs().information(QStringLiteral("Informe o parametro de pesquisa."), {}, this);
        return;
    }
    destacar(edtParametro, false);
    const db::Dialect d = db::Dialect::of(m_db);
    // The LEFT JOIN keeps a team whose district has no row in distrito; its district cell is then
    // empty. codLMV is cast so that, say, '05' meets the number 5, and substr skips the first six
    // characters of Descricao and keeps up to 20.
    QString sql = QStringLiteral("SELECT a.cdauxsan, a.Controle, upper(a.nmauxsan) AS nmauxsan, "
                                 "substr(b.Descricao, 7, 20) AS distrito FROM qe701006 a "
                                 "LEFT JOIN distrito b ON (CAST(b.codLMV AS INTEGER) = a.nridedis) WHERE a.nridedis = :d");
    QVariantMap v{{QStringLiteral("d"), distritoLogado()}};
    if (cbbSelecao->currentIndex() == 1) {
        // Compared as text: a code that is no number finds nobody.
        sql += QStringLiteral(" AND ") + d.toText(QStringLiteral("a.cdauxsan")) + QStringLiteral(" = :c");
        v.insert(QStringLiteral("c"), parametro);
    } else {
        // Both sides go through the same fold, so column and typed text are compared in one form.
        // The percent signs let the text stand anywhere in the name: NORTE is bound as %NORTE%.
        sql += QStringLiteral(" AND ") + d.fold(QStringLiteral("a.nmauxsan")) + QStringLiteral(" LIKE ")
            + d.fold(QStringLiteral(":n"));
        v.insert(QStringLiteral("n"), QLatin1Char('%') + parametro + QLatin1Char('%'));
    }
    // The order also decides the outcome, because the Controle test below looks at whichever code
    // sorts first.
    sql += QStringLiteral(" ORDER BY a.cdauxsan");
    // The loop appends, so without this a second search would add its rows below those of the
    // first.
    dbgPrincipal->setRowCount(0);
    try {
        db::Query q(m_db, sql);
        q.bind(v).exec();
        while (q.next()) {
            const int r = dbgPrincipal->rowCount();
            dbgPrincipal->insertRow(r);
            dbgPrincipal->setItem(r, ColDistrito, new QTableWidgetItem(q.value(3).toString().trimmed()));
            dbgPrincipal->setItem(r, ColCodigo, new QTableWidgetItem(q.value(0).toString()));
            dbgPrincipal->setItem(r, ColNome, new QTableWidgetItem(q.value(2).toString().trimmed()));
            dbgPrincipal->setItem(r, ColControle, new QTableWidgetItem(q.value(1).toString().trimmed()));
        }
    } catch (const db::DbError &e) {
        // The failure may come midway through the rows; a partial list is dropped, and the return
        // keeps the not-found message from following the error.
        dbgPrincipal->setRowCount(0);
        ui::showDbError(e, this, QStringLiteral("Erro ao tentar pesquisar."));
        return;
    }
    // Only the first row decides, as the search always did.
    if (dbgPrincipal->rowCount() > 0 && dbgPrincipal->item(0, ColControle)->text() == QLatin1String("E")) {
        ui::dialogs().warning(
            QStringLiteral("Esta equipe/usuário está inativa.\rVerifique no cadastro de usuário e tente novamente."), {}, this);
        // All rows go, not just the first, so OK finds no current row and writes nothing.
        dbgPrincipal->setRowCount(0);
    } else if (dbgPrincipal->rowCount() == 0) {
        ui::dialogs().warning(
            QStringLiteral("Equipe/usuário não encontrada.\rVerifique no cadastro de usuário e tente novamente."), {}, this);
    } else {
        // Makes the first row current, so OK works at once without a click in the grid.
        dbgPrincipal->selectRow(0);
    }
}

// Writes nothing unless a row with a code is current. PesquisarClick creates an item for each cell
// of a row, which is why they are read without a null test.
void TfrmDistColeiraEquipePesq::OKClick()
{
    const int r = dbgPrincipal->currentRow();
    if (r >= 0 && r < dbgPrincipal->rowCount() && !dbgPrincipal->item(r, ColCodigo)->text().isEmpty()) {
        const QString codigo = dbgPrincipal->item(r, ColCodigo)->text();
        const QString nome = dbgPrincipal->item(r, ColNome)->text();
        // The hub's Tag names callers 1 to 4, the picker's own Tag 5 and 6;
        // both may name one, and a caller no longer open receives nothing.
        if (TfrmDistribuicaoColeiraEquipe *hub = frmDistribuicaoColeiraEquipe) {
            // Neither Tag is reset here, so the opener sets the one it needs beforehand. With hub
            // Tag 3 and own Tag 5, frmPerdaDevolucao and frmDesfazerOperacoes are both filled if
            // open.
            switch (hub->Tag) {
            case 1:
                escrever(hub->mkeCodACE, hub->mkeDescriaoACE, codigo, nome);
                break;
            case 2:
                escrever(hub->mkeBancoIdEquipe, hub->mkeBancoNomeEquipe, codigo, nome);
                break;
            case 3:
                if (frmPerdaDevolucao)
                    escrever(frmPerdaDevolucao->mkeCodACE, frmPerdaDevolucao->mkeDescriaoACE, codigo, nome);
                break;
            case 4:
                if (frmColeiraEquipe)
                    escrever(frmColeiraEquipe->mkeCodACE, frmColeiraEquipe->mkeDescriaoACE, codigo, nome);
                break;
            default:
                break;
            }
        }
        if (Tag == 5 && frmDesfazerOperacoes)
            escrever(frmDesfazerOperacoes->mkeCodACE, frmDesfazerOperacoes->mkeDescriaoACE, codigo, nome);
        if (Tag == 6 && frmExcluiLiberacaoEquipe)
            escrever(frmExcluiLiberacaoEquipe->mkeCodACE, frmExcluiLiberacaoEquipe->mkeDescriaoACE, codigo, nome);
    }
    // Runs with or without a choice, so an accepted result does not tell the caller that a team
    // was picked.
    accept();
}

} // namespace murva::collars
