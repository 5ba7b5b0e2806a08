/*
 * Plans the division of collar lots among a district's field teams and moves collars between
 * district banks, in the two tabs of a hub form. PlanejamentoLote does the arithmetic and the
 * database work without touching a widget, while AbaPlanejamento feeds it from the fields, shows
 * its refusals and reloads after a save or deletion. A plan row and the taken count on its
 * distribution change together, in one db::save, so what distribuicoes offers next already
 * reflects the change. The planning tab shares the team fields and status panels with the hub, and
 * the last team summary with other forms through the global gEquipeLote. AbaBanco gathers a
 * destination and three quantities, which transferirBanco stores as two rows of opposite sign.
 */
#include "collars/AbaPlanejamento.h"

#include "collars/CollarForms.h"
#include "collars/DistColeiraEquipePesq.h"
#include "collars/DistribuicaoColeiraEquipe.h"
#include "collars/PerdaDevolucao.h"
#include "collars/RegistroLotes.h"
#include "platform/system/Formats.h"
#include "platform/ui/NumberField.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/FailureScope.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace murva::collars {

namespace {
// A field of digits, or one the screen fills: blank is 0.
int inteiro(const QLineEdit *e) { return int(sys::readWholeNumber(e->text()).value_or(0)); }

// What a plan takes of a distribution to a district (negative: gives back),
// the change held to its column's own range.
void mudarDespencadaEquipe(const QSqlDatabase &db, const QVariant &distribuicao, int quantidade)
{
    // COALESCE is needed because NULL + :q stays NULL in SQL, so a distribution never drawn on
    // would keep no count at all. With 120 on the row, a plan of 100 makes it 220, and deleting
    // that plan passes -100 and brings it back to 120.
    db::Query u(db, QStringLiteral("UPDATE Coleira_Distrito SET Qt_Coleira_despencada_equipe = "
                                   "COALESCE(Qt_Coleira_despencada_equipe, 0) + :q WHERE Id_Coleira_Distrito = :id"));
    u.writes(QStringLiteral("Coleira_Distrito"), {{QStringLiteral("q"), QStringLiteral("Qt_Coleira_despencada_equipe")}})
        .bind({{QStringLiteral("q"), quantidade}, {QStringLiteral("id"), distribuicao}})
        .exec();
}

// A plan grid cell ordered by its value (numbers as numbers, days as days)
// when a column title is clicked.
class ItemOrdenado : public QTableWidgetItem {
public:
    // The key sits in Qt::UserRole apart from the text shown, so a date can be displayed in one
    // form and ordered in another.
    ItemOrdenado(const QString &texto, const QVariant &chave) : QTableWidgetItem(texto) { setData(Qt::UserRole, chave); }
    bool operator<(const QTableWidgetItem &outro) const override
    {
        // QTableWidget calls this for its sorting. Keys other than dates arrive as text, hence the
        // conversions further down.
        const QVariant a = data(Qt::UserRole), b = outro.data(Qt::UserRole);
        if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime)
            return a.toDateTime() < b.toDateTime();
        // Both keys must read as numbers for a numeric comparison: "9" then comes before "10",
        // which plain text order would reverse. If either fails, as a name or a blank does, the
        // two are compared as text by the user's locale.
        bool na = false, nb = false;
        const double x = a.toDouble(&na), y = b.toDouble(&nb);
        if (na && nb)
            return x < y;
        return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
    }
};
} // namespace

// District and user are fixed here for the life of the object. The queries for lots and teams are
// limited to this district, and the user goes into InseridoPor of the plans it stores.
PlanejamentoLote::PlanejamentoLote(const QSqlDatabase &db, int distrito, int usuario)
    : m_db(db), m_distrito(distrito), m_usuario(usuario)
{
}

// Splits q collars into those to keep large and those to cut into medium and small, and works out
// how many finished collars result. For q = 100: 5 large, 38 medium and 57 small are taken, giving
// 5, 57 and 114 finished.
DivisaoLote PlanejamentoLote::dividir(int q)
{
    DivisaoLote d;
    // Zero or a negative quantity returns the structure as it was built, without running the
    // split.
    if (q <= 0)
        return d;
    // Halves go to the even neighbour, as the older screen rounded.
    d.grande = int(std::nearbyint(q * 0.05));
    // Halving and doubling forces an even number, since two collars taken for medium yield three.
    // For q = 30, large is 1.5 rounded to 2; 28 * 0.4 = 11.2 becomes 11 and then 10.
    d.media = 2 * (int(std::nearbyint((q - d.grande) * 0.4)) / 2);
    // Small takes whatever is left, including the odd collar dropped above, so the three parts add
    // up to q: 2 + 10 + 18 = 30.
    d.pequena = q - d.grande - d.media;
    d.grandePronta = d.grande;
    // The integer division loses nothing because media is even: 10 * 3 / 2 = 15. An odd value
    // would drop half a collar.
    d.mediaPronta = d.media * 3 / 2;
    d.pequenaPronta = 2 * d.pequena;
    return d;
}

// Lists the district's active distributions, tied to an active lot, that still have collars left.
// The remainder is computed in the query: 500 distributed with 120 taken gives 380, and one that
// reaches 0 drops out. The join yields a row per linked lot, so a distribution tied to two active
// lots would be listed twice.
QList<DistribuicaoLivre> PlanejamentoLote::distribuicoes() const
{
    db::Query q(m_db, QStringLiteral(
                          "SELECT d.Id_Coleira_Distrito, l.Id_Coleira_Lote, d.Quantidade_Coleira - "
                          "COALESCE(d.Qt_Coleira_despencada_equipe, 0) AS resto, l.Numero_Lote, l.Fabricante "
                          "FROM Coleira_Distrito d JOIN Coleira_Lote_Coleira_Distrito ld ON ld.Id_Coleira_Distrito = "
                          "d.Id_Coleira_Distrito JOIN coleira_lote l ON l.Id_Coleira_Lote = ld.id_coleira_lote "
                          "WHERE d.CodDistrito = :d AND UPPER(d.Status_Registro) = 'ATIVO' AND UPPER(l.Status_Registro) = 'ATIVO' "
                          "AND d.Quantidade_Coleira - COALESCE(d.Qt_Coleira_despencada_equipe, 0) > 0 "
                          "ORDER BY d.Id_Coleira_Distrito"));
    // The values are read by position below, so the order of the SELECT columns must stay in step
    // with value(0) to value(4).
    q.bind(QStringLiteral("d"), m_distrito).exec();
    QList<DistribuicaoLivre> r;
    while (q.next())
        r.append({q.value(0), q.value(1), q.value(2).toInt(),
                  QStringLiteral("QT.:") + QString::number(q.value(2).toInt()) + QStringLiteral(", LOTE:")
                      + db::trimmed(q.value(3)) + QStringLiteral(", FABRIC.:") + db::trimmed(q.value(4))});
    return r;
}

// Returns the first refusal found, with the field it concerns, or an empty message when the plan
// may be stored. The order of the tests decides which message the user sees first. It can throw
// DbError, since the team is looked up in the database, and GravarClick catches that.
PlanejamentoLote::Checagem PlanejamentoLote::checar(const DistribuicaoLivre *d, const QString &quantidade,
                                                    const QString &equipe, bool semGrande, bool semMedia,
                                                    bool semPequena) const
{
    // A null pointer means that no lot is chosen. This test must stay first because the last one
    // reads d->restante.
    if (!d)
        return {QStringLiteral("Selecione o lote!"), CampoLote};
    if (quantidade.trimmed().isEmpty())
        return {QStringLiteral("Falta informar a quantidade de coleira que será utilizado!"), CampoQuantidade};
    if (equipe.trimmed().isEmpty())
        return {QStringLiteral("Falta informar o código da equipe ou agente."), CampoEquipe};
    // The code must belong to this district, so a team of another district counts as not found. So
    // does a row whose name is null.
    const QVariant nome = db::scalar(m_db, QStringLiteral("SELECT nmauxsan FROM qe701006 WHERE nridedis = :d AND cdauxsan = :e"),
                                     {{QStringLiteral("d"), m_distrito}, {QStringLiteral("e"), equipe.trimmed().toInt()}});
    if (!nome.isValid() || nome.isNull())
        return {QStringLiteral("Código da equipe ou agente não encontrado."), CampoEquipe};
    // These flags say whether the field was blank, not whether it was zero: a split with 0 large
    // collars, as for a quantity of 10, is accepted.
    if (semGrande)
        return {QStringLiteral("Falta informar a quantidade de coleiras grande."), CampoGrande};
    if (semMedia)
        return {QStringLiteral("Falta informar a quantidade de coleira media."), CampoMedia};
    if (semPequena)
        return {QStringLiteral("Falta informar o pequena."), CampoPequena};
    // The distribution's own remainder, not three characters of its text,
    // which would cut a remainder of a thousand or more.
    if (quantidade.trimmed().toInt() > d->restante)
        return {QStringLiteral("A quantidade de coleira não pode ser maior que a quantidade do lote."), CampoQuantidade};
    return {};
}

// Stores the plan and adds its quantity to the taken count of the distribution, then returns the
// new plan's key. It does not compare the quantity with the remainder itself: checar has to have
// passed first, as GravarClick sees to.
qint64 PlanejamentoLote::gravar(const DistribuicaoLivre &d, int equipe, int quantidade, const DivisaoLote &q,
                                const QDate &liberacao)
{
    return db::save(m_db, "PlanejamentoLote::gravar", [&] {
        const QDateTime agora = db::serverNow(m_db);
        // The key comes from insertWithNextKey, which hands it to the lambda. The row therefore
        // has to be written inside the lambda, with k as its primary key.
        const qint64 chave = db::insertWithNextKey(
            m_db, QStringLiteral("coleira_planejamento_equipe"), QStringLiteral("Id_Coleira_Planejamento_Equipe"), {}, {},
            [&](qint64 k) {
                // Some column names are spelled unevenly, such as Qt_Coleiro_Grande and
                // Data_Leberacao. They must match the table as they stand, and the grid reads the
                // second one back under the same spelling.
                db::execute(m_db,
                            QStringLiteral("INSERT INTO coleira_planejamento_equipe (Id_Coleira_Planejamento_Equipe, "
                                           "Id_Coleira_Distrito, cdauxsan, nridedis, Qt_Coleira, Qt_Coleiro_Grande, Qt_Coleira_Media, "
                                           "Qt_Coleira_Pequena, Status_Registro, Data_Leberacao, Qt_Coleira_Grande_Pronta, "
                                           "Qt_Coleira_Media_Pronta, Qt_Coleira_Pequena_Pronta, Operacao, InseridoPor, InseridoEm, "
                                           "Id_Coleira_Lote) VALUES (:k, :dist, :eq, :d, :q, :g, :m, :p, 'ATIVO', :lib, :gp, :mp, :pp, "
                                           "'Recebida', :por, :em, :lote)"),
                            {{QStringLiteral("k"), k},
                             {QStringLiteral("dist"), d.idColeiraDistrito},
                             {QStringLiteral("eq"), equipe},
                             {QStringLiteral("d"), m_distrito},
                             {QStringLiteral("q"), quantidade},
                             {QStringLiteral("g"), q.grande},
                             {QStringLiteral("m"), q.media},
                             {QStringLiteral("p"), q.pequena},
                             {QStringLiteral("lib"), QDateTime(liberacao, QTime(0, 0))},
                             {QStringLiteral("gp"), q.grandePronta},
                             {QStringLiteral("mp"), q.mediaPronta},
                             {QStringLiteral("pp"), q.pequenaPronta},
                             {QStringLiteral("por"), m_usuario},
                             {QStringLiteral("em"), agora},
                             {QStringLiteral("lote"), d.idColeiraLote}});
            });
        // Belongs in the same db::save as the insert. A plan stored without this step would leave
        // its collars on offer to another team.
        mudarDespencadaEquipe(m_db, d.idColeiraDistrito, quantidade);
        return chave;
    });
}

// Deletion is logical: the row stays with the status INATIVO and its quantity goes back to the
// distribution it was taken from.
void PlanejamentoLote::excluir(qint64 idPlano)
{
    db::save(m_db, "PlanejamentoLote::excluir", [&] {
        // The quantity is read from the stored row and not from the screen, so what goes back is
        // what gravar took. The status filter is what keeps a second deletion from finding the
        // row.
        db::Query q(m_db, QStringLiteral("SELECT Id_Coleira_Distrito, Qt_Coleira FROM coleira_planejamento_equipe "
                                         "WHERE Id_Coleira_Planejamento_Equipe = :k AND UPPER(Status_Registro) = 'ATIVO'"));
        q.bind(QStringLiteral("k"), idPlano).exec();
        // Once: a row already made inactive gives nothing back again.
        if (!q.next())
            return;
        // Both values are copied out of the query before the row is updated, and the last step
        // below works from these copies.
        const QVariant distribuicao = q.value(0);
        const int quantidade = q.value(1).toInt();
        db::execute(m_db,
                    QStringLiteral("UPDATE coleira_planejamento_equipe SET Status_Registro = 'INATIVO' "
                                   "WHERE Id_Coleira_Planejamento_Equipe = :k"),
                    {{QStringLiteral("k"), idPlano}});
        mudarDespencadaEquipe(m_db, distribuicao, -quantidade);
    });
}

// ------------------------------------------------------------------ the tab

AbaPlanejamento::AbaPlanejamento(TfrmDistribuicaoColeiraEquipe *hub, QSqlDatabase db)
    : QObject(hub), m_hub(hub), m_db(db), m_plano(db, distritoLogado(), shell::ctx::cdauxsan())
{
    // Builds the tab's widgets, lays them out and then connects them. The hub's TabSheet1,
    // mkeCodACE and mkeDescriaoACE must exist before this runs, because the two team fields belong
    // to the hub and are only placed and wired here.
    QWidget *tab = hub->TabSheet1;
    auto leitura = [tab](const char *nome, bool somenteLeitura) {
        auto *e = new QLineEdit(tab);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(somenteLeitura);
        e->setMaximumWidth(80);
        return e;
    };
    ui::digitsOnly(hub->mkeCodACE, 9);
    bmpPesquisaACE = novoBotao(tab, QStringLiteral("bmpPesquisaACE"), QStringLiteral("..."));
    dblLote = new QComboBox(tab);
    dblLote->setObjectName(QStringLiteral("dblLote"));
    edtQtColeira = leitura("edtQtColeira", false);
    dtpDataLiberacao = novoSeletorData(tab, QStringLiteral("dtpDataLiberacao"));
    // The three quantities to be cut are read-only for the user, as they are derived:
    // quantidadeMudou fills them from the total, and prontaMudou from the finished collars.
    // setText still works on a read-only field.
    edtQtColeiraGrande = leitura("edtQtColeiraGrande", true);
    edtQtColeiraMedia = leitura("edtQtColeiraMedia", true);
    edtQtColeiraPequena = leitura("edtQtColeiraPequena", true);
    edtQtColeiraGrandePronta = leitura("edtQtColeiraGrandePronta", false);
    edtQtColeiraMediaPronta = leitura("edtQtColeiraMediaPronta", false);
    edtQtColeiraPequenaPronta = leitura("edtQtColeiraPequenaPronta", false);
    bmpGravar = novoBotao(tab, QStringLiteral("bmpGravarPlano"), QStringLiteral("&Gravar"));
    bmpSair = novoBotao(tab, QStringLiteral("bmpSairPlano"), QStringLiteral("&Sair"));
    bmpPerdaDevolucao = novoBotao(tab, QStringLiteral("bmpPerdaDevolucaoPlano"), QStringLiteral("Perda/Devolução"));
    bmpMigrarBanco = novoBotao(tab, QStringLiteral("bmpMigrarBanco"), QStringLiteral("Migrar para banco"));
    bmpFracionar = novoBotao(tab, QStringLiteral("bmpFracionarPlano"), QStringLiteral("Fracionar coleiras..."));
    bmpLimpar = novoBotao(tab, QStringLiteral("bmpLimpar"), QStringLiteral("&Limpar"));
    bmpExcluir = novoBotao(tab, QStringLiteral("bmpExcluirPlano"), QStringLiteral("&Excluir"));
    bmpDevolucao = novoBotao(tab, QStringLiteral("bmpDevolucao"), QStringLiteral("&Devolução..."));
    bmpPerdas = novoBotao(tab, QStringLiteral("bmpPerdas"), QStringLiteral("&Perdas..."));
    // These three are hidden but still laid out and connected, so making one visible is enough to
    // put it to use. A hidden widget takes no room in the layout.
    for (QPushButton *b : {bmpExcluir, bmpDevolucao, bmpPerdas})
        b->setVisible(false);
    // linhaMudou takes the team from column 1 and ExcluirClick the plan's key from column 0. The
    // headings must also keep the order of the column list in carregarPlano.
    dbgPrincipal = novaGrade(tab, QStringLiteral("dbgPrincipal"),
                             {QStringLiteral("Id"), QStringLiteral("Equipe"), QStringLiteral("Nome"), QStringLiteral("Lote"),
                              QStringLiteral("Qt."), QStringLiteral("G"), QStringLiteral("M"), QStringLiteral("P"),
                              QStringLiteral("Operação"), QStringLiteral("Liberação")});
    memPrincipal = new QPlainTextEdit(tab);
    memPrincipal->setObjectName(QStringLiteral("memPrincipal"));
    memPrincipal->setReadOnly(true);
    bmpAtualizar = novoBotao(tab, QStringLiteral("bmpAtualizarPlano"), QStringLiteral("&Atualizar"));
    bmpFiltrar = novoBotao(tab, QStringLiteral("bmpFiltrarPlano"), QStringLiteral("&Filtrar..."));

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Cód. equipe:"), tab), 0, 0);
    g->addWidget(hub->mkeCodACE, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Descrição equipe:"), tab), 0, 2);
    g->addWidget(hub->mkeDescriaoACE, 0, 3);
    g->addWidget(bmpPesquisaACE, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("Lotes de coleiras:"), tab), 1, 0);
    g->addWidget(dblLote, 1, 1, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Quantidade:"), tab), 2, 0);
    g->addWidget(edtQtColeira, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Data liberação:"), tab), 2, 2);
    g->addWidget(dtpDataLiberacao, 2, 3);
    // Builds a titled box of three fields, to be passed in the order large, medium, small. Adding
    // a field to the box's layout also moves it from the tab to the box as its Qt parent.
    auto grupo = [tab](const QString &titulo, QLineEdit *a, QLineEdit *b, QLineEdit *c) {
        auto *box = new QGroupBox(titulo, tab);
        auto *l = new QHBoxLayout(box);
        for (auto [rotulo, e] : {std::pair{"G", a}, std::pair{"M", b}, std::pair{"P", c}}) {
            l->addWidget(new QLabel(QString::fromLatin1(rotulo), box));
            l->addWidget(e);
        }
        return box;
    };
    auto *grupos = new QHBoxLayout;
    grupos->addWidget(grupo(QStringLiteral("Coleiras G a fracionar:"), edtQtColeiraGrande, edtQtColeiraMedia, edtQtColeiraPequena));
    grupos->addWidget(grupo(QStringLiteral("Coleiras G fracionadas:"), edtQtColeiraGrandePronta, edtQtColeiraMediaPronta,
                            edtQtColeiraPequenaPronta));
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {bmpGravar, bmpLimpar, bmpPerdaDevolucao, bmpMigrarBanco, bmpFracionar, bmpExcluir, bmpDevolucao,
                           bmpPerdas})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(bmpSair);
    auto *resumo = new QGroupBox(QStringLiteral("Resumo:"), tab);
    auto *rl = new QGridLayout(resumo);
    rl->addWidget(dbgPrincipal, 0, 0, 1, 2);
    rl->addWidget(new QLabel(QStringLiteral("Informações da equipe:"), resumo), 1, 0);
    rl->addWidget(memPrincipal, 2, 0, 1, 2);
    rl->addWidget(bmpAtualizar, 3, 0);
    rl->addWidget(bmpFiltrar, 3, 1);
    // This layout is installed on the tab, and the ones created above without a parent are adopted
    // through addLayout. Qt refuses a second layout on the same widget, so the tab must come
    // without one.
    auto *v = new QVBoxLayout(tab);
    v->addLayout(g);
    v->addLayout(grupos);
    v->addLayout(botoes);
    v->addWidget(resumo, 1);

    ui::onExit(hub->mkeCodACE, [this] { equipeAceita(); });
    // Typing in one of the two team fields voids the other.
    connect(hub->mkeCodACE, &QLineEdit::textEdited, this, [hub] { hub->mkeDescriaoACE->clear(); });
    // textEdited is emitted for the user's typing and not for setText or clear. With textChanged,
    // each field would wipe the other when the code writes a team's code and name one after the
    // other.
    connect(hub->mkeDescriaoACE, &QLineEdit::textEdited, this, [hub] { hub->mkeCodACE->clear(); });
    // The split runs at Enter in the quantity and as it is left.
    ui::onEnterKey(edtQtColeira, [this] { quantidadeMudou(); }, false);
    ui::onExit(edtQtColeira, [this] { quantidadeMudou(); });
    for (QLineEdit *e : {edtQtColeiraGrandePronta, edtQtColeiraMediaPronta, edtQtColeiraPequenaPronta}) {
        // Also tied to typing alone, so the figures that quantidadeMudou writes into these fields
        // do not start the reverse calculation.
        connect(e, &QLineEdit::textEdited, this, [this, e] { prontaMudou(e); });
        ui::onExit(e, [e] { zeroSeVazio(e); });
    }
    // "Migrar para banco" needs a team, or a quantity without one.
    const auto migrar = [this] {
        bmpMigrarBanco->setEnabled(!m_hub->mkeCodACE->text().trimmed().isEmpty() || inteiro(edtQtColeira) > 0);
    };
    // textChanged is used here because the button must also follow values set by code: a team
    // picked in the grid, a total worked out by prontaMudou, or the fields emptied after a save.
    connect(edtQtColeira, &QLineEdit::textChanged, this, migrar);
    connect(hub->mkeCodACE, &QLineEdit::textChanged, this, migrar);
    connect(hub->mkeCodACE, &QLineEdit::returnPressed, hub, [hub] {
        // Enter moves on as Tab does.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // sendEvent delivers the event before returning and does not take ownership of it, so the
        // event may live on the stack. postEvent would need one allocated on the heap.
        QCoreApplication::sendEvent(hub->mkeCodACE, &tab);
    });
    // Key order until the user clicks a column title.
    dbgPrincipal->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // The signal carries four numbers and the lambda takes just the first, the new current row,
    // which is -1 when no cell is current.
    connect(dbgPrincipal, &QTableWidget::currentCellChanged, this, [this](int row) { linhaMudou(row); });
    connect(bmpGravar, &QPushButton::clicked, this, &AbaPlanejamento::GravarClick);
    connect(bmpExcluir, &QPushButton::clicked, this, &AbaPlanejamento::ExcluirClick);
    connect(bmpDevolucao, &QPushButton::clicked, this, &AbaPlanejamento::DevolucaoClick);
    connect(bmpPerdas, &QPushButton::clicked, this, &AbaPlanejamento::PerdasClick);
    connect(bmpFiltrar, &QPushButton::clicked, this, &AbaPlanejamento::FiltrarClick);
    connect(bmpAtualizar, &QPushButton::clicked, this, &AbaPlanejamento::AtualizarClick);
    connect(bmpSair, &QPushButton::clicked, hub, &QDialog::reject);
    connect(bmpPerdaDevolucao, &QPushButton::clicked, hub, &TfrmDistribuicaoColeiraEquipe::PerdasDevolucaoClick);
    connect(bmpFracionar, &QPushButton::clicked, hub, &TfrmDistribuicaoColeiraEquipe::FracionarColeirasClick);
    connect(bmpMigrarBanco, &QPushButton::clicked, hub, &TfrmDistribuicaoColeiraEquipe::DoarColeirasClick);
    connect(bmpPesquisaACE, &QPushButton::clicked, this, &AbaPlanejamento::escolherEquipe);
    // Needed by hand because migrar does not run until one of the two texts changes.
    bmpMigrarBanco->setEnabled(false);
}

// Fills the lot list and m_livres side by side: position i in the combo is element i of the list,
// which GravarClick relies on. After a database error both stay empty.
void AbaPlanejamento::carregarLotes()
{
    dblLote->clear();
    m_livres.clear();
    try {
        m_livres = m_plano.distribuicoes();
    } catch (const db::DbError &e) {
        ui::showDbError(e, m_hub);
    }
    for (int i = 0; i < m_livres.size(); ++i)
        dblLote->addItem(m_livres.at(i).texto, i);
    // Qt selects the first item added to an empty combo. Clearing the choice makes the user pick a
    // lot, and checar refuses the plan until then.
    dblLote->setCurrentIndex(-1);
}

// Replaces the grid's rows with the result of c, which comes either from the plain reload or from
// the filter form. Whatever the source, the query has to supply the columns named in cols.
void AbaPlanejamento::carregarPlano(const ConsultaPlanejamento &c)
{
    // Rows go in unsorted; the column the user chose orders them afterwards.
    dbgPrincipal->setSortingEnabled(false);
    // Emptying and refilling the grid would move the current cell and call linhaMudou, which would
    // overwrite the team being typed. The blocker lasts until the function returns, so it covers
    // the sort at the end as well.
    const QSignalBlocker bloqueio(dbgPrincipal);
    dbgPrincipal->setRowCount(0);
    try {
        db::Query q(m_db, c.sql);
        q.bind(c.binds).exec();
        // The order matches the grid's headings, and the date must stay last because dia is
        // decided by position. The G, M and P columns show finished collars, not those taken.
        const QStringList cols = {QStringLiteral("Id_Coleira_Planejamento_Equipe"), QStringLiteral("cdauxsan"),
                                  QStringLiteral("nmauxsan"), QStringLiteral("Numero_Lote"), QStringLiteral("Qt_Coleira"),
                                  QStringLiteral("Qt_Coleira_Grande_Pronta"), QStringLiteral("Qt_Coleira_Media_Pronta"),
                                  QStringLiteral("Qt_Coleira_Pequena_Pronta"), QStringLiteral("Operacao"),
                                  QStringLiteral("Data_Leberacao")};
        for (const QVariantMap &linha : q.rows()) {
            // The names are lowered on both sides, so the lookup does not depend on the letter
            // case in which the database returns its columns. A name absent from the result gives
            // an invalid value.
            QVariantMap r;
            for (auto it = linha.cbegin(); it != linha.cend(); ++it)
                r.insert(it.key().toLower(), it.value());
            const int n = dbgPrincipal->rowCount();
            dbgPrincipal->insertRow(n);
            for (int col = 0; col < cols.size(); ++col) {
                const QVariant v = r.value(cols.at(col).toLower());
                const bool dia = col == cols.size() - 1;
                const QString texto = dia ? textoData(db::toDateTime(v)) : db::trimmed(v);
                // The grid takes ownership of the item. A date is ordered by its value and the
                // other cells by their text, which ItemOrdenado reads as a number where it can.
                dbgPrincipal->setItem(n, col, new ItemOrdenado(texto, dia ? QVariant(db::toDateTime(v)) : QVariant(texto)));
            }
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, m_hub);
    }
    // Stands outside the try so that sorting comes back after an error too. Turning it on sorts
    // the rows at once by the header's current column.
    dbgPrincipal->setSortingEnabled(true);
}

// Reloads the lots, the grid and the team summary. Each of the three steps reports its own DbError
// and returns, so a failure in one does not keep the next from running. Callers cannot catch those
// errors, which is why GravarClick and ExcluirClick use a FailureScope.
void AbaPlanejamento::AtualizarClick()
{
    carregarLotes();
    carregarPlano(LotesEquipe(m_db, distritoLogado(), 0).filtro(0, {}, {}));
    equipeAceita();
}

// Runs when the team code is left, after the picker closes and on every reload. A blank code is
// ignored; otherwise the team's summary is loaded and its name shown.
void AbaPlanejamento::equipeAceita()
{
    const QString codigo = m_hub->mkeCodACE->text().trimmed();
    if (codigo.isEmpty())
        return;
    try {
        const QVariantMap b{{QStringLiteral("d"), distritoLogado()}, {QStringLiteral("e"), codigo.toInt()}};
        // A Controle of "E" marks the team as inactive: the user is warned and neither the summary
        // nor the name is loaded.
        if (db::trimmed(db::scalar(m_db, QStringLiteral("SELECT Controle FROM qe701006 WHERE nridedis = :d AND cdauxsan = :e"), b))
            == QLatin1String("E")) {
            ui::dialogs().warning(QStringLiteral("Este encarregado ") + codigo + QStringLiteral(" está inativo. ")
                                      + QStringLiteral("Se precisar pode ativalo novamente alterando o cadastro de usuário dele."),
                                  {}, m_hub);
            return;
        }
        resumir(codigo.toInt());
        m_hub->mkeDescriaoACE->setText(gEquipeLote.nome);
    } catch (const db::DbError &e) {
        ui::showDbError(e, m_hub);
    }
}

// Refreshes gEquipeLote, from which the callers then take the name and prepararEquipe the
// distribution. A DbError is left to the caller and leaves the global as it was, since the
// assignment never happens.
void AbaPlanejamento::resumir(int equipe)
{
    gEquipeLote = LotesEquipe(m_db, distritoLogado(), 0).resumo(equipe, shell::ctx::numinca());
    memPrincipal->setPlainText(gEquipeLote.resumo);
}

void AbaPlanejamento::linhaMudou(int row)
{
    // The row is -1 when the grid has no current cell, and a cell without an item gives a null
    // pointer; both end here.
    const QTableWidgetItem *equipe = row >= 0 ? dbgPrincipal->item(row, 1) : nullptr;
    if (!equipe || equipe->text().trimmed().isEmpty())
        return;
    // The row's team becomes the tab's team, so the summary, "&Gravar",
    // "&Devolução..." and "&Perdas..." all speak of the team in view; its name
    // as the staff table holds it, as when the code is typed.
    m_hub->mkeCodACE->setText(equipe->text().trimmed());
    // Emptied before the query, so that if resumir throws, the previous team's name does not
    // remain beside the new code.
    m_hub->mkeDescriaoACE->clear();
    try {
        resumir(inteiro(m_hub->mkeCodACE));
        m_hub->mkeDescriaoACE->setText(gEquipeLote.nome);
    } catch (const db::DbError &e) {
        ui::showDbError(e, m_hub);
    }
}

// Fills the six quantity fields from the total, overwriting any finished figures typed before. For
// 100 the status panels read 100 to be cut and 5 + 57 + 114 = 176 finished. A blank or zero total
// leaves the fields as they are.
void AbaPlanejamento::quantidadeMudou()
{
    const int q = inteiro(edtQtColeira);
    if (q <= 0)
        return;
    const DivisaoLote d = PlanejamentoLote::dividir(q);
    edtQtColeiraGrande->setText(QString::number(d.grande));
    edtQtColeiraMedia->setText(QString::number(d.media));
    edtQtColeiraPequena->setText(QString::number(d.pequena));
    edtQtColeiraGrandePronta->setText(QString::number(d.grandePronta));
    edtQtColeiraMediaPronta->setText(QString::number(d.mediaPronta));
    edtQtColeiraPequenaPronta->setText(QString::number(d.pequenaPronta));
    // The fresh figures are consistent, so an earlier refusal mark is removed. Large is left out
    // because the reverse calculation marks just medium or small.
    for (QLineEdit *e : {edtQtColeiraMediaPronta, edtQtColeiraPequenaPronta})
        destacar(e, false);
    m_hub->StatusPanel1->setText(QStringLiteral("Coleiras G a fracionar: ") + QString::number(d.grande + d.media + d.pequena));
    m_hub->StatusPanel2->setText(QStringLiteral("Coleiras G fracionadas: ")
                                 + QString::number(d.grandePronta + d.mediaPronta + d.pequenaPronta));
}

// Reads the three finished quantities into gk, ms and ps and returns false if one is not a number.
// All three are assigned even then.
bool AbaPlanejamento::prontas(int &gk, int &ms, int &ps) const
{
    // An empty field counts as none; a field that is not a number voids the
    // calculation.
    bool ok = true;
    const auto numero = [&ok](const QLineEdit *e) {
        const QString t = e->text().trimmed();
        // Each field gets its own flag, joined to ok afterwards. Handing ok straight to parseInt
        // could let a good field hide the failure of an earlier one.
        bool este = true;
        const int v = t.isEmpty() ? 0 : sys::parseInt(t, &este);
        ok = ok && este;
        return v;
    };
    gk = numero(edtQtColeiraGrandePronta);
    ms = numero(edtQtColeiraMediaPronta);
    ps = numero(edtQtColeiraPequenaPronta);
    return ok;
}

// Checks whether the finished quantities can come from whole collars, and returns the refusal or
// an empty result. Text that is not a number also gives an empty result, so a caller that needs
// the figures must still test prontas.
PlanejamentoLote::Checagem AbaPlanejamento::reverso() const
{
    int gk, ms, ps;
    if (!prontas(gk, ms, ps))
        return {};
    // Mind the order: divisaoPorProduzidas takes small, medium, large, the reverse of prontas. All
    // three are int, so the compiler would not notice a swap.
    const QString m = divisaoPorProduzidas(ps, ms, gk).mensagem;
    if (m.isEmpty())
        return {};
    // The field is recognised by the word "Média" in the message, and any other message is put
    // down to small. Rewording the messages of divisaoPorProduzidas can therefore move the mark to
    // the wrong field.
    return {m, m.contains(QStringLiteral("Média")) ? PlanejamentoLote::CampoMedia : PlanejamentoLote::CampoPequena};
}

// The reverse of quantidadeMudou: from the finished collars typed by the user it works back to the
// collars to be cut and their total.
void AbaPlanejamento::prontaMudou(QLineEdit *campo)
{
    const PlanejamentoLote::Checagem c = reverso();
    // The field being typed in is marked if the refusal is about it and unmarked otherwise. The
    // other fields keep the mark they had.
    const bool marcar = (campo == edtQtColeiraMediaPronta && c.campo == PlanejamentoLote::CampoMedia)
        || (campo == edtQtColeiraPequenaPronta && c.campo == PlanejamentoLote::CampoPequena);
    destacar(campo, marcar);
    int gk, ms, ps;
    // When there is a refusal, prontas is not called and the three numbers stay unset, so the
    // function must return here. For text that is not a number the message is empty and the panel
    // is simply cleared.
    if (!c.mensagem.isEmpty() || !prontas(gk, ms, ps)) {
        m_hub->StatusPanel2->setText(c.mensagem);
        return;
    }
    const Divisao d = divisaoPorProduzidas(ps, ms, gk).divisao;
    // Writing the total by code does not run quantidadeMudou, which waits for Enter or for the
    // field to be left. The finished figures just typed are therefore not replaced by the standard
    // split.
    edtQtColeira->setText(QString::number(d.total()));
    edtQtColeiraGrande->setText(QString::number(d.tomadas.g));
    edtQtColeiraMedia->setText(QString::number(d.tomadas.m));
    edtQtColeiraPequena->setText(QString::number(d.tomadas.p));
    m_hub->StatusPanel1->setText(QStringLiteral("Coleiras G a fracionar: ") + QString::number(d.total()));
    m_hub->StatusPanel2->setText(QStringLiteral("Coleiras G fracionadas: ") + QString::number(ps + ms + gk));
}

// Marks and focuses the field a refusal is about, then shows the message. Medium and small stand
// here for the fields of collars to be cut; refusals about the finished fields are handled in
// GravarClick.
void AbaPlanejamento::recusar(const PlanejamentoLote::Checagem &c)
{
    QWidget *campo = nullptr;
    switch (c.campo) {
    case PlanejamentoLote::CampoLote: campo = dblLote; break;
    case PlanejamentoLote::CampoQuantidade: campo = edtQtColeira; break;
    case PlanejamentoLote::CampoEquipe: campo = m_hub->mkeCodACE; break;
    case PlanejamentoLote::CampoGrande: campo = edtQtColeiraGrande; break;
    case PlanejamentoLote::CampoMedia: campo = edtQtColeiraMedia; break;
    case PlanejamentoLote::CampoPequena: campo = edtQtColeiraPequena; break;
    case PlanejamentoLote::CampoNenhum: break;
    }
    if (campo) {
        // Done before the dialog, so the marked field is already visible behind the message.
        destacar(campo, true);
        campo->setFocus();
    }
    ui::dialogs().information(c.mensagem, {}, m_hub);
}

// Validates, stores, empties the quantities and reloads, in that order. A refusal or an error in
// storing returns early and keeps what the user typed.
void AbaPlanejamento::GravarClick()
{
    // Marks from an earlier attempt are removed first, so that what is painted afterwards belongs
    // to this attempt.
    for (QWidget *w : std::initializer_list<QWidget *>{dblLote, edtQtColeira, m_hub->mkeCodACE, edtQtColeiraGrande,
                                                        edtQtColeiraMedia, edtQtColeiraPequena})
        destacar(w, false);
    // The produced fields' refusal comes first, painted on the produced field
    // it names.
    if (PlanejamentoLote::Checagem c = reverso(); !c.mensagem.isEmpty()) {
        QLineEdit *campo = c.campo == PlanejamentoLote::CampoMedia ? edtQtColeiraMediaPronta : edtQtColeiraPequenaPronta;
        destacar(campo, true);
        campo->setFocus();
        ui::dialogs().information(c.mensagem, {}, m_hub);
        return;
    }
    const int i = dblLote->currentIndex();
    // The pointer leads into m_livres, which carregarLotes empties during the reload, so d must
    // not be used after AtualizarClick.
    const DistribuicaoLivre *d = i >= 0 && i < m_livres.size() ? &m_livres.at(i) : nullptr;
    const DivisaoLote q{inteiro(edtQtColeiraGrande),       inteiro(edtQtColeiraMedia),       inteiro(edtQtColeiraPequena),
                        inteiro(edtQtColeiraGrandePronta), inteiro(edtQtColeiraMediaPronta), inteiro(edtQtColeiraPequenaPronta)};
    // Any database error of the save, its checks and the reload after it
    // reads "Erro ao tentar gravar.", and no success follows it.
    const QString erroGravar = QStringLiteral("Erro ao tentar gravar.");
    PlanejamentoLote::Checagem c;
    try {
        // Blankness is passed separately because inteiro has already turned a blank field into 0
        // in q, and the two could no longer be told apart.
        c = m_plano.checar(d, edtQtColeira->text(), m_hub->mkeCodACE->text(), edtQtColeiraGrande->text().trimmed().isEmpty(),
                           edtQtColeiraMedia->text().trimmed().isEmpty(), edtQtColeiraPequena->text().trimmed().isEmpty());
    } catch (const db::DbError &e) {
        ui::showDbError(e, m_hub, erroGravar);
        return;
    }
    if (!c.mensagem.isEmpty()) {
        recusar(c);
        return;
    }
    try {
        // Dereferencing d is valid here because checar returns a message for a null pointer, and
        // that path has already ended.
        m_plano.gravar(*d, inteiro(m_hub->mkeCodACE), inteiro(edtQtColeira), q, dtpDataLiberacao->date());
    } catch (const db::DbError &e) {
        ui::showDbError(e, m_hub, erroGravar);
        return;
    }
    for (QLineEdit *e : {edtQtColeira, edtQtColeiraGrande, edtQtColeiraMedia, edtQtColeiraPequena, edtQtColeiraGrandePronta,
                         edtQtColeiraMediaPronta, edtQtColeiraPequenaPronta})
        e->clear();
    // AtualizarClick handles its database errors inside, so a try around it would catch nothing.
    // The scope has to exist before the call for failed() to tell whether the reload went wrong.
    ui::FailureScope recarga(erroGravar);
    AtualizarClick();
    if (!recarga.failed())
        ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!"), {}, m_hub);
}

// Deletes the plan on the current row after confirmation, then reloads in the same guarded way as
// GravarClick.
void AbaPlanejamento::ExcluirClick()
{
    const int row = dbgPrincipal->currentRow();
    if (row < 0 || !dbgPrincipal->item(row, 0))
        return;
    if (ui::dialogs().confirm(QStringLiteral("O registro será excluído.\rConfirma a exclusão?")) != ui::Button::Yes)
        return;
    // Any database error of the deletion and the reload after it.
    const QString erroExcluir = QStringLiteral("Erro na tentativa de tentar excluir o registro.");
    try {
        // The key is read from the row's own first cell, so it is right under whatever column the
        // grid is sorted by.
        m_plano.excluir(dbgPrincipal->item(row, 0)->text().toLongLong());
    } catch (const db::DbError &e) {
        ui::showDbError(e, m_hub, erroExcluir);
        return;
    }
    ui::FailureScope recarga(erroExcluir);
    AtualizarClick();
    if (!recarga.failed())
        ui::dialogs().warning(QStringLiteral("Operação realizada com sucesso."), {}, m_hub);
}

// Opens the team picker and then loads whatever team the field holds. Closing the picker without a
// choice is harmless: a blank code is ignored, and an existing one is just read again.
void AbaPlanejamento::escolherEquipe()
{
    // The picker writes the hub's caller 1: this tab's team fields.
    m_hub->Tag = 1;
    TfrmDistColeiraEquipePesq picker(m_hub, m_db);
    ui::execModal(picker);
    equipeAceita();
}

// Makes sure there is a team with collars before the returns or losses form opens. When no team
// was set, semEquipe is shown and the picker opens. With segueAposEscolha false the action stops
// there even if a team was picked, and the user has to click again; with true it goes on.
bool AbaPlanejamento::prepararEquipe(const QString &semEquipe, bool segueAposEscolha)
{
    if (m_hub->mkeCodACE->text().trimmed().isEmpty()) {
        ui::dialogs().information(semEquipe, {}, m_hub);
        escolherEquipe();
        if (!segueAposEscolha || m_hub->mkeCodACE->text().trimmed().isEmpty())
            return false;
    }
    // Run again so that gEquipeLote describes the team now in the field before its distribution is
    // tested below.
    equipeAceita();
    if (gEquipeLote.idColeiraDistrito.isNull() || !gEquipeLote.idColeiraDistrito.isValid()) {
        ui::dialogs().information(QStringLiteral("Não foi encontrado coleiras para esta equipe."), {}, m_hub);
        return false;
    }
    return true;
}

void AbaPlanejamento::DevolucaoClick()
{
    if (!prepararEquipe(QStringLiteral("Selecione uma equipe para devolução das coleiras."), false))
        return;
    TfrmColeirasDevolucao f(m_hub, m_db);
    ui::execModal(f);
    // The form lives on the stack and dies when this function ends, so the global pointer is reset
    // to keep it from pointing at a destroyed form.
    frmColeirasDevolucao = nullptr;
    // Runs however the form was closed, so the lots, the grid and the summary are read again even
    // after a cancel.
    AtualizarClick();
}

void AbaPlanejamento::PerdasClick()
{
    if (!prepararEquipe(QStringLiteral("Selecione uma equipe para devolução das coleiras."), true))
        return;
    TfrmColeirasPerdas f(m_hub, m_db);
    // Called by hand and before execModal, so the form has done its opening work by the time it
    // appears.
    f.FormShow();
    ui::execModal(f);
    frmColeirasPerdas = nullptr;
    AtualizarClick();
}

void AbaPlanejamento::FiltrarClick()
{
    TfrmFiltro f(m_hub, m_db);
    // An accepted filter with an empty SQL text counts as no filter, and the grid keeps its rows.
    const bool filtrou = ui::execModal(f) == QDialog::Accepted && !f.consulta().sql.isEmpty();
    frmFiltro = nullptr;
    // The query is taken from f while the form still exists. The filtered view lasts until the
    // next AtualizarClick, which loads the unfiltered plan.
    if (filtrou)
        carregarPlano(f.consulta());
}

// ------------------------------------------------------------------ the bank tab

void transferirBanco(const QSqlDatabase &db, int origem, int destino, const QtdLote &q, const QDate &liberacao, int usuario)
{
    // A transfer is two rows that cancel out: 2 large and 5 medium from district 10 to 20 are
    // stored as -2 and -5 for 10, and 2 and 5 for 20. Both belong to one db::save, because a debit
    // without its credit would make collars vanish from the totals.
    db::save(db, "transferirBanco", [&] {
        // Read once, so that both rows of a transfer carry the same InseridoEm.
        const QDateTime agora = db::serverNow(db);
        // The four quantities of collars to be cut are fixed at 0, as a transfer moves finished
        // ones and writes them to the Pronta columns.
        const QString insert = QStringLiteral(
            "INSERT INTO coleira_banco (id_coleira_banco, nridedis, Qt_Coleira, Qt_Coleiro_Grande, Qt_Coleira_Media, "
            "Qt_Coleira_Pequena, Qt_Coleira_Grande_Pronta, Qt_Coleira_Media_Pronta, Qt_Coleira_Pequena_Pronta, Status_Registro, "
            "Data_Leberacao, Operacao, InseridoPor, InseridoEm, CodDistritoAtrual, CodDistritoAnterior) VALUES "
            "(:k, :d, 0, 0, 0, 0, :g, :m, :p, 'ATIVO', :lib, :op, :por, :em, :atual, :anterior)");
        // Writes one side of the transfer. The sign turns the same quantities into a debit or a
        // credit, and CodDistritoAnterior holds the sending district on both rows.
        const auto linha = [&](int distrito, int sinal, const char *operacao) {
            db::insertWithNextKey(db, QStringLiteral("coleira_banco"), QStringLiteral("id_coleira_banco"), {}, {}, [&](qint64 k) {
                db::execute(db, insert,
                            {{QStringLiteral("k"), k},
                             {QStringLiteral("d"), distrito},
                             {QStringLiteral("g"), sinal * q.g},
                             {QStringLiteral("m"), sinal * q.m},
                             {QStringLiteral("p"), sinal * q.p},
                             {QStringLiteral("lib"), QDateTime(liberacao, QTime(0, 0))},
                             {QStringLiteral("op"), QString::fromLatin1(operacao)},
                             {QStringLiteral("por"), usuario},
                             {QStringLiteral("em"), agora},
                             {QStringLiteral("atual"), distrito},
                             {QStringLiteral("anterior"), origem}});
            });
        };
        linha(origem, -1, "Trans. distrito debito");
        linha(destino, 1, "Trans. distrito credito");
    });
}

AbaBanco::AbaBanco(TfrmDistribuicaoColeiraEquipe *hub, QSqlDatabase db) : QObject(hub), m_hub(hub), m_db(db)
{
    // The hub's TabSheet2, mkeBancoIdEquipe and mkeBancoNomeEquipe must exist by now, as they are
    // laid out here.
    QWidget *tab = hub->TabSheet2;
    // Never shown, but figuraBanco reads it: columns 1, 2 and 3 are large, medium and small. The
    // visible totals grid runs the other way, from small to large.
    dbgBanco = novaGrade(tab, QStringLiteral("dbgBanco"), {QStringLiteral("Lote"), QStringLiteral("G"), QStringLiteral("M"),
                                                           QStringLiteral("P")});
    dbgBanco->setVisible(false);
    stgTotais = novaGrade(tab, QStringLiteral("stgTotais"), {QString(), QStringLiteral("Pequena"), QStringLiteral("Média"),
                                                             QStringLiteral("Grande")});
    auto *selecione = new QGroupBox(QStringLiteral("Selecione"), tab);
    rbDistrito = new QRadioButton(QStringLiteral("Enviar para outro distrito."), selecione);
    rbDistrito->setObjectName(QStringLiteral("rbDistrito"));
    rbEquipe = new QRadioButton(QStringLiteral("Enviar para equipe:"), selecione);
    rbEquipe->setObjectName(QStringLiteral("rbEquipe"));
    cbbDistrito = new QComboBox(selecione);
    cbbDistrito->setObjectName(QStringLiteral("cbbDistritoBanco"));
    // A failure to read the districts is reported and the tab is still built, with an empty list.
    try {
        cbbDistrito->addItems(itensDistritos(db));
    } catch (const db::DbError &e) {
        ui::showDbError(e, hub);
    }
    cbbDistrito->setCurrentIndex(-1);
    bmpBancoLocalizar = novoBotao(selecione, QStringLiteral("bmpBancoLocalizar"), QStringLiteral("Localizar..."));
    // The range starts at 0, so a quantity cannot be negative and the sign set in transferirBanco
    // alone decides the direction.
    auto spin = [tab](const char *nome) {
        auto *s = new QSpinBox(tab);
        s->setObjectName(QString::fromLatin1(nome));
        s->setRange(0, 999999);
        return s;
    };
    edtBancoFracinadaP = spin("edtBancoFracinadaP");
    edtBancoFracinadaM = spin("edtBancoFracinadaM");
    edtBancoFracinadaG = spin("edtBancoFracinadaG");
    dtpBancoLiberacao = novoSeletorData(tab, QStringLiteral("dtpBancoLiberacao"));
    bmpBancoGravar = novoBotao(tab, QStringLiteral("bmpBancoGravar"), QStringLiteral("Gravar"));
    bmpBancoCancelar = novoBotao(tab, QStringLiteral("bmpBancoCancelar"), QStringLiteral("&Cancelar"));
    bmpBancoSair = novoBotao(tab, QStringLiteral("bmpBancoSair"), QStringLiteral("&Sair"));
    bmpFracionarGrande = novoBotao(tab, QStringLiteral("bmpFracionarGrande"), QStringLiteral("Fracionar grande..."));
    bmpBancoPerdaDevolucao = novoBotao(tab, QStringLiteral("bmpBancoPerdaDevolucao"), QStringLiteral("Perda/Devolução"));

    auto *sl = new QGridLayout(selecione);
    sl->addWidget(rbDistrito, 0, 0);
    sl->addWidget(cbbDistrito, 0, 1, 1, 3);
    sl->addWidget(rbEquipe, 1, 0);
    sl->addWidget(hub->mkeBancoIdEquipe, 1, 1);
    sl->addWidget(bmpBancoLocalizar, 1, 2);
    sl->addWidget(hub->mkeBancoNomeEquipe, 1, 3);
    auto *qt = new QGroupBox(QStringLiteral("Coleiras para transfeerência:"), tab);
    auto *ql = new QHBoxLayout(qt);
    for (auto [rotulo, s] : {std::pair{"P", edtBancoFracinadaP}, std::pair{"M", edtBancoFracinadaM},
                             std::pair{"G", edtBancoFracinadaG}}) {
        ql->addWidget(new QLabel(QString::fromLatin1(rotulo), qt));
        ql->addWidget(s);
    }
    ql->addWidget(new QLabel(QStringLiteral("Dt. de liberação:"), qt));
    ql->addWidget(dtpBancoLiberacao);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {bmpBancoGravar, bmpBancoCancelar, bmpFracionarGrande, bmpBancoPerdaDevolucao})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(bmpBancoSair);
    pnlBancoDireita = new QWidget(tab);
    pnlBancoDireita->setObjectName(QStringLiteral("pnlBancoDireita"));
    edtBancoEquipe = new QLineEdit(pnlBancoDireita);
    edtBancoEquipe->setObjectName(QStringLiteral("edtBancoEquipe"));
    edtBancoDistrito = new QLineEdit(pnlBancoDireita);
    edtBancoDistrito->setObjectName(QStringLiteral("edtBancoDistrito"));
    edtBancoTotal = new QLineEdit(pnlBancoDireita);
    edtBancoTotal->setObjectName(QStringLiteral("edtBancoTotal"));
    ui::digitsOnly(edtBancoTotal, 6);
    auto *dl = new QFormLayout(pnlBancoDireita);
    dl->addRow(QStringLiteral("Equipe:"), edtBancoEquipe);
    dl->addRow(QStringLiteral("Distrito:"), edtBancoDistrito);
    dl->addRow(QStringLiteral("Total:"), edtBancoTotal);
    pnlBancoDireita->setVisible(false);
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(stgTotais, 1);
    esquerda->addWidget(selecione);
    esquerda->addWidget(qt);
    esquerda->addLayout(botoes);
    auto *v = new QHBoxLayout(tab);
    v->addLayout(esquerda, 1);
    v->addWidget(pnlBancoDireita);

    // Changing from one option to the other fires toggled on both buttons, so destinoMudou runs
    // twice. That does no harm, as it reads just the state of rbEquipe.
    connect(rbDistrito, &QRadioButton::toggled, this, &AbaBanco::destinoMudou);
    connect(rbEquipe, &QRadioButton::toggled, this, &AbaBanco::destinoMudou);
    // activated reports a choice made by the user and not a setCurrentIndex by code, so the
    // refusal mark goes when the user picks a district.
    connect(cbbDistrito, &QComboBox::activated, this, [this] { destacar(cbbDistrito, false); });
    connect(edtBancoTotal, &QLineEdit::textEdited, this, &AbaBanco::totalMudou);
    connect(bmpBancoGravar, &QPushButton::clicked, this, &AbaBanco::GravarClick);
    connect(bmpBancoCancelar, &QPushButton::clicked, this, &AbaBanco::CancelarClick);
    connect(bmpBancoSair, &QPushButton::clicked, hub, &QDialog::reject);
    connect(bmpFracionarGrande, &QPushButton::clicked, hub, &TfrmDistribuicaoColeiraEquipe::FracionarColeirasClick);
    connect(bmpBancoPerdaDevolucao, &QPushButton::clicked, this, [this] {
        // This tab's caller id, and nothing handed over.
        TfrmPerdaDevolucao form(m_hub, m_db);
        // Set before FormShow, so that the caller's id is in place when the form does its opening
        // work.
        form.Tag = 2;
        form.FormShow();
        ui::execModal(form);
    });
    connect(bmpBancoLocalizar, &QPushButton::clicked, this, [this] {
        // Tells the picker that the bank tab is calling; the planning tab sets 1. It must be set
        // before each picker opens, since both tabs share the hub's Tag.
        m_hub->Tag = 2;
        TfrmDistColeiraEquipePesq picker(m_hub, m_db);
        ui::execModal(picker);
    });
}

// Enables the team fields when the team is the destination and disables them otherwise.
void AbaBanco::destinoMudou()
{
    const bool equipe = rbEquipe->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{m_hub->mkeBancoIdEquipe, m_hub->mkeBancoNomeEquipe, bmpBancoLocalizar,
                                                        edtBancoEquipe, edtBancoTotal})
        w->setEnabled(equipe);
    // A transfer to a team stays in the user's own district, so that one is selected by the number
    // its text begins with. If none matches, findText returns -1 and the list is left without a
    // choice.
    if (equipe)
        cbbDistrito->setCurrentIndex(cbbDistrito->findText(QString::number(distritoLogado()), Qt::MatchStartsWith));
}

namespace {
// A figure of the bank row in view (0 without one: the tab loads none).
int figuraBanco(const QTableWidget *g, int col)
{
    // currentRow is -1 without a current cell, and item returns null for an empty one; both are
    // tested before the text is read.
    const int row = g->currentRow();
    return row >= 0 && g->item(row, col) ? g->item(row, col)->text().toInt() : 0;
}
} // namespace

// Puts the quantities back to those of the bank row in view, or to 0 without one, and removes the
// warning about the total. The chosen destination is left alone.
void AbaBanco::CancelarClick()
{
    edtBancoFracinadaG->setValue(figuraBanco(dbgBanco, 1));
    edtBancoFracinadaM->setValue(figuraBanco(dbgBanco, 2));
    edtBancoFracinadaP->setValue(figuraBanco(dbgBanco, 3));
    edtBancoTotal->clear();
    destacar(edtBancoTotal, false);
    m_hub->StatusPanel2->clear();
}

// Compares the typed total with the large collars of the row in view. With 40 there, 41 is marked
// and 40 is not; without a row the limit is 0. Going back under the limit clears both mark and
// message.
void AbaBanco::totalMudou()
{
    const bool acima = inteiro(edtBancoTotal) > figuraBanco(dbgBanco, 1);
    destacar(edtBancoTotal, acima);
    m_hub->StatusPanel2->setText(acima ? QStringLiteral("A quantidade não pode ser superior a dispinível no lote.") : QString());
}

// Checks that a destination is chosen, asks for confirmation and stores the transfer. After a
// database error the quantities and the destination stay on screen for another try.
void AbaBanco::GravarClick()
{
    if (!rbDistrito->isChecked() && !rbEquipe->isChecked()) {
        ui::dialogs().information(QStringLiteral("Falta informar para onde vai ser destinado as coleiras."), {}, m_hub);
        return;
    }
    if (rbDistrito->isChecked() && cbbDistrito->currentIndex() < 0) {
        destacar(cbbDistrito, true);
        ui::dialogs().information(QStringLiteral("Selecione o distrito de destino."), {}, m_hub);
        return;
    }
    if (ui::dialogs().confirm(QStringLiteral("Deseja realmente fazer a transferência?")) != ui::Button::Yes)
        return;
    if (rbEquipe->isChecked()) {
        ui::dialogs().information(QStringLiteral("Em construção..."), {}, m_hub);
        return;
    }
    try {
        // The district's code is taken from the first four characters of the item, so
        // itensDistritos must keep it there: "1234 - X" gives 1234. Text that does not convert
        // gives 0.
        transferirBanco(m_db, distritoLogado(), cbbDistrito->currentText().left(4).toInt(),
                        {edtBancoFracinadaG->value(), edtBancoFracinadaM->value(), edtBancoFracinadaP->value()},
                        dtpBancoLiberacao->date(), shell::ctx::cdauxsan());
    } catch (const db::DbError &e) {
        ui::showDbError(e, m_hub);
        return;
    }
    for (QSpinBox *s : {edtBancoFracinadaP, edtBancoFracinadaM, edtBancoFracinadaG})
        s->setValue(0);
    cbbDistrito->setCurrentIndex(-1);
    // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
    // lifted for a moment. Unchecking it also runs destinoMudou, which leaves the team fields
    // disabled.
    rbDistrito->setAutoExclusive(false);
    rbDistrito->setChecked(false);
    rbEquipe->setChecked(false);
    rbDistrito->setAutoExclusive(true);
}

} // namespace murva::collars
