/*
 * Records returns and losses of collars by lot for one team, and prepares the query of a planning
 * filter. LotesEquipe does the database side: it lists lots, totals the team's movements, checks
 * quantities and writes the rows. The two movement forms share TfrmColeirasLoteBase and the global
 * gEquipeLote, which has to be filled before either is created, because their constructors read
 * it; after a save the base rereads it and closes the form. The filter form uses no team summary:
 * it checks two dates and leaves SQL and binds in m_consulta. The abrir functions create, run and
 * delete the forms.
 */
#include "collars/ColeirasPorLote.h"

#include "collars/CollarForms.h"
#include "platform/system/Formats.h"
#include "platform/ui/NumberField.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/system/TypedDate.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "platform/ui/DateField.h"
#include "platform/ui/ShowDbError.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace murva::collars {

namespace {
// kPlano is joined into the SQL of resumo and names the table whose key linhaPlano takes. The
// other statements spell the table name out, so a rename has to reach both.
const QString kPlano = QStringLiteral("coleira_planejamento_equipe");
const QString kChavePlano = QStringLiteral("Id_Coleira_Planejamento_Equipe");

// The three lines of a group of the summary.
QStringList linhas(const QtdLote &q)
{
    // Listed from small to large, while QtdLote is filled from large to small; hence the members
    // are named one by one.
    return {QStringLiteral("Pequena..: ") + QString::number(q.p), QStringLiteral("Média....: ") + QString::number(q.m),
            QStringLiteral("Grande....: ") + QString::number(q.g)};
}

// The query must select large, medium and small in that order, the order in which QtdLote is
// filled. SUM over no rows gives NULL, which toInt turns into 0. The sign of each total is
// dropped, so rows adding up to -7 count as 7.
QtdLote somas(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds)
{
    db::Query q(db, sql);
    q.bind(binds).exec();
    QtdLote r;
    if (q.next())
        r = {qAbs(q.value(0).toInt()), qAbs(q.value(1).toInt()), qAbs(q.value(2).toInt())};
    return r;
}

QString confirmacao(const QString &pergunta, const QtdLote &q)
{
    return pergunta + QStringLiteral("\r Grande.: ") + QString::number(q.g) + QStringLiteral("\r") + QStringLiteral(" Médio..: ")
        + QString::number(q.m) + QStringLiteral("\r") + QStringLiteral(" Pequena: ") + QString::number(q.p);
}

// An empty field and text that is no date are told apart through vazia, which is written without a
// null test, so the caller must pass a flag.
QDate dataDoCampo(const QLineEdit *e, bool *vazia)
{
    const sys::TypedDate d = sys::readTypedDate(e->text());
    *vazia = d.isEmpty();
    return d.date;
}
} // namespace

QString lote::acimaDoRestante(const QString &tamanho)
{
    return QStringLiteral("A quantidade de coleiras ") + tamanho
        + QStringLiteral(" ultrapasou a quantidade disponível.\rOperação não pode ser realizada.");
}

// The district narrows the team queries, and the user goes into InseridoPor of each movement row.
LotesEquipe::LotesEquipe(const QSqlDatabase &db, int distrito, int usuario)
    : m_db(db), m_distrito(distrito), m_usuario(usuario)
{
}

QList<LoteEquipe> LotesEquipe::lotes(int equipe) const
{
    // A team can have several planning rows that lead to the same lot; without DISTINCT the lot
    // would be listed once for each of them. Both the lot and its district distribution must be
    // active.
    db::Query q(m_db, QStringLiteral(
                          "SELECT DISTINCT l.Id_Coleira_Lote, l.Numero_Lote, l.Fabricante FROM coleira_lote l "
                          "JOIN Coleira_Lote_Coleira_Distrito ld ON ld.id_coleira_lote = l.Id_Coleira_Lote "
                          "JOIN Coleira_Distrito d ON d.Id_Coleira_Distrito = ld.Id_Coleira_Distrito "
                          "JOIN coleira_planejamento_equipe p ON p.Id_Coleira_Distrito = d.Id_Coleira_Distrito "
                          "WHERE d.CodDistrito = :dist AND p.cdauxsan = :eq AND UPPER(l.Status_Registro) = 'ATIVO' "
                          "AND UPPER(d.Status_Registro) = 'ATIVO' ORDER BY l.Numero_Lote"));
    q.bind(QStringLiteral("dist"), m_distrito).bind(QStringLiteral("eq"), equipe).exec();
    QList<LoteEquipe> r;
    while (q.next())
        r.append({q.value(0), db::trimmed(q.value(1)), db::trimmed(q.value(2))});
    return r;
}

EquipeLote LotesEquipe::resumo(int equipe, int numinca) const
{
    EquipeLote e;
    e.codigo = equipe;
    const QVariantMap b{{QStringLiteral("d"), m_distrito}, {QStringLiteral("e"), equipe}};
    e.nome = db::trimmed(db::scalar(m_db, QStringLiteral("SELECT nmauxsan FROM qe701006 WHERE nridedis = :d AND cdauxsan = :e"), b));
    // The column order, large then medium then small, is the one somas expects.
    const QString prontas = QStringLiteral("SELECT SUM(Qt_Coleira_Grande_Pronta), SUM(Qt_Coleira_Media_Pronta), "
                                           "SUM(Qt_Coleira_Pequena_Pronta) FROM ");
    const QString daEquipe = QStringLiteral(" WHERE nridedis = :d AND cdauxsan = :e AND UPPER(Status_Registro) = 'ATIVO' "
                                            "AND Operacao = :op");
    // Each call works on its own copy of the binds, so b keeps only d and e for the queries that
    // have no :op.
    auto com = [&b](const char *op) {
        QVariantMap m = b;
        m.insert(QStringLiteral("op"), QString::fromLatin1(op));
        return m;
    };
    const QtdLote entregues = somas(m_db, prontas + kPlano + daEquipe, com("Recebida"));
    const QtdLote devolvidas = somas(m_db, prontas + QStringLiteral("coleira_banco") + daEquipe, com("Devolucao"));
    const QtdLote perdidas = somas(m_db, prontas + QStringLiteral("coleira_banco") + daEquipe, com("Perdida"));
    QVariantMap bu = b;
    bu.insert(QStringLiteral("i"), numinca);
    // Each row of qe701042 counts as one collar, so the sizes are counted with CASE instead of
    // being summed from a quantity column. The team is not in that table: the join on the three
    // shared columns reaches it as numsuperv in qe701041.
    const QtdLote usadas = somas(
        m_db,
        QStringLiteral("SELECT SUM(CASE WHEN a.tamanhoColeira = 'G' THEN 1 ELSE 0 END), "
                       "SUM(CASE WHEN a.tamanhoColeira = 'M' THEN 1 ELSE 0 END), "
                       "SUM(CASE WHEN a.tamanhoColeira = 'P' THEN 1 ELSE 0 END) FROM qe701042 a "
                       "JOIN qe701041 b ON b.numinca = a.numinca AND b.numdistrito = a.numdistrito AND b.numboletim = a.numboletim "
                       "WHERE a.numinca = :i AND a.numdistrito = :d AND b.numsuperv = :e"),
        bu);
    // For each size: delivered less used, returned and lost. With 20 large delivered, 5 used, 3
    // returned and 2 lost, 10 remain. The return form takes this result as its upper limit.
    e.restante = {entregues.g - usadas.g - devolvidas.g - perdidas.g, entregues.m - usadas.m - devolvidas.m - perdidas.m,
                  entregues.p - usadas.p - devolvidas.p - perdidas.p};
    const QString inquerito = db::trimmed(
        db::scalar(m_db, QStringLiteral("SELECT descinca FROM qe701040 WHERE numinca = :i"), {{QStringLiteral("i"), numinca}}));
    QStringList t{QStringLiteral("* Dados de todo ") + inquerito.toLower(),
                  QStringLiteral("* Equipe: ") + QString::number(equipe) + QStringLiteral(" - ") + e.nome,
                  QStringLiteral("* Quant. de coleiras entregues.")};
    t << linhas(entregues) << QStringLiteral("* Quant. de coleiras devolvidas:") << linhas(devolvidas)
      << QStringLiteral("* Quant. de coleiras perdidas:") << linhas(perdidas)
      << QStringLiteral("* Quant. de coleiras utilizadas:") << linhas(usadas)
      << QStringLiteral("* Quant. de coleiras remanecentes.") << linhas(e.restante);
    e.resumo = t.join(QLatin1Char('\n'));
    // The team's planning row with the largest key supplies the distribution under which later
    // movements are written. depoisDeGravar handles a null here by keeping the earlier value.
    e.idColeiraDistrito = db::scalar(
        m_db,
        QStringLiteral("SELECT Id_Coleira_Distrito FROM coleira_planejamento_equipe WHERE nridedis = :d AND cdauxsan = :e "
                       "ORDER BY Id_Coleira_Planejamento_Equipe DESC LIMIT 1"),
        b);
    return e;
}

// Gives the first problem found as a message, or an empty string when the quantities may be saved.
// A null restante skips the upper limit, and excedido may be null as well. It is written only when
// a size exceeds the limit, so a caller that passes an empty string can tell this refusal from the
// others.
QString LotesEquipe::checar(bool temLote, const QtdLote &q, const QtdLote *restante, QString *excedido)
{
    if (!temLote)
        return lote::FaltaLote;
    if (q.g == 0 && q.m == 0 && q.p == 0)
        return lote::Zero;
    // Any negative quantity, not only all three: a negative return would
    // hand collars to the team.
    if (q.g < 0 || q.m < 0 || q.p < 0)
        return lote::Negativo;
    if (restante) {
        // Sizes are tried from large to small, and a quantity equal to the balance passes. With 2
        // large asked of 5 and 4 medium asked of 3, the loop stops at the medium size: excedido
        // becomes M and the message names M.
        const QList<QPair<QString, QPair<int, int>>> tamanhos = {{QStringLiteral("G"), {q.g, restante->g}},
                                                                 {QStringLiteral("M"), {q.m, restante->m}},
                                                                 {QStringLiteral("P"), {q.p, restante->p}}};
        for (const auto &t : tamanhos)
            if (t.second.first > t.second.second) {
                if (excedido)
                    *excedido = t.first;
                return lote::acimaDoRestante(t.first);
            }
    }
    return {};
}

// Writes one planning row for a movement that takes collars from the team. The three Pronta
// columns get the quantities negated, and the four other quantity columns get 0. The key of the
// new row is handed back, and devolver needs it for its second row.
qint64 LotesEquipe::linhaPlano(const EquipeLote &e, const QVariant &lote, const QtdLote &q, const QString &operacao, int salto)
{
    // One reading of the server's clock fills both InseridoEm and Data_Leberacao, through the
    // shared :em.
    const QDateTime agora = db::serverNow(m_db);
    // salto says how far past the largest key to go. If that key is 40, nextKey gives 41: salto 1
    // keeps 41, and salto 2 makes it 42.
    return db::insertWithNewKey(
        m_db, [&] { return db::nextKey(m_db, kPlano, kChavePlano) + salto - 1; },
        [&](qint64 chave) {
            db::execute(m_db,
                        QStringLiteral("INSERT INTO coleira_planejamento_equipe (Id_Coleira_Planejamento_Equipe, "
                                       "Id_Coleira_Distrito, cdauxsan, nridedis, Qt_Coleira, Qt_Coleiro_Grande, Qt_Coleira_Media, "
                                       "Qt_Coleira_Pequena, Status_Registro, Qt_Coleira_Grande_Pronta, Qt_Coleira_Media_Pronta, "
                                       "Qt_Coleira_Pequena_Pronta, Operacao, InseridoPor, InseridoEm, Id_Coleira_Lote, "
                                       "Data_Leberacao) VALUES (:k, :dist, :eq, :d, 0, 0, 0, 0, 'ATIVO', :g, :m, :p, :op, :por, "
                                       ":em, :lote, :em)"),
                        {{QStringLiteral("k"), chave},
                         {QStringLiteral("dist"), e.idColeiraDistrito},
                         {QStringLiteral("eq"), e.codigo},
                         {QStringLiteral("d"), m_distrito},
                         {QStringLiteral("g"), -q.g},
                         {QStringLiteral("m"), -q.m},
                         {QStringLiteral("p"), -q.p},
                         {QStringLiteral("op"), operacao},
                         {QStringLiteral("por"), m_usuario},
                         {QStringLiteral("em"), agora},
                         {QStringLiteral("lote"), lote}});
        });
}

qint64 LotesEquipe::devolver(const EquipeLote &e, const QVariant &lote, const QtdLote &q)
{
    // Keep both inserts inside this one call. resumo reads returns from coleira_banco, so a
    // planning row without its partner there would not show up in the team's balance.
    return db::save(m_db, "LotesEquipe::devolver", [&] {
        // First, because the coleira_banco row refers to this one by its key.
        const qint64 plano = linhaPlano(e, lote, q, QStringLiteral("Devolucao"), 1);
        const QDateTime agora = db::serverNow(m_db);
        // Here the quantities go in as entered, where the planning row has them negated: a return
        // of 3 large is -3 there and 3 here.
        db::insertWithNextKey(m_db, QStringLiteral("coleira_banco"), QStringLiteral("id_coleira_banco"), {}, {}, [&](qint64 chave) {
            db::execute(m_db,
                        QStringLiteral("INSERT INTO coleira_banco (id_coleira_banco, Id_Coleira_Planejamento_Equipe, "
                                       "Id_Coleira_Distrito, cdauxsan, nridedis, Qt_Coleira, Qt_Coleiro_Grande, Qt_Coleira_Media, "
                                       "Qt_Coleira_Pequena, Status_Registro, Qt_Coleira_Grande_Pronta, Qt_Coleira_Media_Pronta, "
                                       "Qt_Coleira_Pequena_Pronta, Operacao, InseridoPor, InseridoEm, Id_Coleira_Lote, "
                                       "Data_Leberacao, CodDistritoAtrual) VALUES (:k, :plano, :dist, :eq, :d, 0, 0, 0, 0, 'ATIVO', "
                                       ":g, :m, :p, 'Devolucao', :por, :em, :lote, :em, :d)"),
                        {{QStringLiteral("k"), chave},
                         {QStringLiteral("plano"), plano},
                         {QStringLiteral("dist"), e.idColeiraDistrito},
                         {QStringLiteral("eq"), e.codigo},
                         {QStringLiteral("d"), m_distrito},
                         {QStringLiteral("g"), q.g},
                         {QStringLiteral("m"), q.m},
                         {QStringLiteral("p"), q.p},
                         {QStringLiteral("por"), m_usuario},
                         {QStringLiteral("em"), agora},
                         {QStringLiteral("lote"), lote}});
        });
        return plano;
    });
}

qint64 LotesEquipe::registrarPerda(const EquipeLote &e, const QVariant &lote, const QtdLote &q)
{
    // The older forms numbered losses two past the largest key; kept.
    return linhaPlano(e, lote, q, QStringLiteral("Perdida"), 2);
}

// Only builds the query and runs nothing. Each condition is added together with its bind, so text
// and binds stay matched: team 0 leaves out the team condition, and an invalid date leaves out its
// end of the period.
ConsultaPlanejamento LotesEquipe::filtro(int equipe, const QDate &inicio, const QDate &fim) const
{
    ConsultaPlanejamento c;
    // The left joins keep planning rows whose user or lot is not found; their name or lot number
    // is then null.
    c.sql = QStringLiteral("SELECT pla.*, UPPER(u.nmauxsan) AS nmauxsan, l.Numero_Lote FROM coleira_planejamento_equipe pla "
                           "LEFT JOIN qe701006 u ON (u.cdauxsan = pla.cdauxsan AND u.nridedis = pla.nridedis) "
                           "LEFT JOIN coleira_lote l ON (l.Id_Coleira_Lote = pla.Id_Coleira_Lote) "
                           "WHERE pla.nridedis = :d AND UPPER(pla.Status_Registro) = 'ATIVO'");
    c.binds.insert(QStringLiteral("d"), m_distrito);
    if (equipe != 0) {
        c.sql += QStringLiteral(" AND pla.cdauxsan = :eq");
        c.binds.insert(QStringLiteral("eq"), equipe);
    }
    if (inicio.isValid()) {
        c.sql += QStringLiteral(" AND pla.Data_Leberacao >= :ini");
        c.binds.insert(QStringLiteral("ini"), QDateTime(inicio, QTime(0, 0)));
    }
    if (fim.isValid()) {
        // The whole last day.
        c.sql += QStringLiteral(" AND pla.Data_Leberacao < :fim");
        // A final date of 10 May becomes a limit of 11 May at 00:00, compared with a strict
        // less-than, so a row from 23:59 on the 10th is still in.
        c.binds.insert(QStringLiteral("fim"), QDateTime(fim.addDays(1), QTime(0, 0)));
    }
    c.sql += QStringLiteral(" ORDER BY pla.Id_Coleira_Planejamento_Equipe");
    return c;
}

// ------------------------------------------------------------------ forms

TfrmColeirasLoteBase::TfrmColeirasLoteBase(const QString &titulo, const QString &gravar, const QStringList &rotulos,
                                           QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(bancoDasTelas(db)), m_lotes(m_db, distritoLogado(), shell::ctx::cdauxsan())
{
    setWindowTitle(titulo);
    memInformacao = new QPlainTextEdit(this);
    memInformacao->setObjectName(QStringLiteral("memInformacao"));
    memInformacao->setReadOnly(true);
    memInformacao->setPlainText(gEquipeLote.resumo);
    auto quantidade = [this](const char *nome) {
        auto *s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(nome));
        // The save refuses negative values with its own message.
        s->setRange(-99999, 99999);
        return s;
    };
    speGrande = quantidade("speGrande");
    speMedia = quantidade("speMedia");
    spePequena = quantidade("spePequena");
    dblLote = new QComboBox(this);
    dblLote->setObjectName(QStringLiteral("dblLote"));
    bmpGravar = novoBotao(this, QStringLiteral("bmpGravar"), gravar);
    bmpFechar = novoBotao(this, QStringLiteral("bmpFechar"), QStringLiteral("&Fechar"));
    auto *campos = new QFormLayout;
    // The labels must come in the order large, medium, small. value() gives an empty label when
    // the list is too short, where an index would be out of range.
    campos->addRow(rotulos.value(0), speGrande);
    campos->addRow(rotulos.value(1), speMedia);
    campos->addRow(rotulos.value(2), spePequena);
    campos->addRow(QStringLiteral("Lote:"), dblLote);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bmpGravar);
    botoes->addWidget(bmpFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Informações da equipe:"), this));
    layout->addWidget(memInformacao, 1);
    layout->addLayout(campos);
    layout->addLayout(botoes);
    // Closing rejects and a saved movement accepts, so the dialog's result tells the two apart.
    connect(bmpFechar, &QPushButton::clicked, this, &QDialog::reject);
    // activated comes only from a choice by the user, not from clear or setCurrentIndex. The mark
    // left by a refused save therefore goes when a lot is picked, not when the list is filled.
    connect(dblLote, &QComboBox::activated, this, [this] { destacar(dblLote, false); });
    resize(420, 460);
}

// Large, medium, small: the member order of QtdLote, not the order of the captions in the summary.
QtdLote TfrmColeirasLoteBase::quantidades() const { return {speGrande->value(), speMedia->value(), spePequena->value()}; }

void TfrmColeirasLoteBase::carregarLotes()
{
    dblLote->clear();
    try {
        // The number is what the user sees; the id travels as item data and is what the save
        // handlers read with currentData.
        for (const LoteEquipe &l : m_lotes.lotes(gEquipeLote.codigo))
            dblLote->addItem(l.numero, l.id);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, QStringLiteral("Erro ao carregar a lista de lote."));
    }
    // QComboBox selects the first item added to an empty list. Removing that selection makes the
    // user pick a lot, and until then checar is told there is none.
    dblLote->setCurrentIndex(-1);
}

void TfrmColeirasLoteBase::depoisDeGravar()
{
    try {
        // Set aside because the next statement replaces the whole global. If the new summary comes
        // without a distribution, the one used until now stays, so the global does not lose it.
        const QVariant distribuicao = gEquipeLote.idColeiraDistrito;
        gEquipeLote = m_lotes.resumo(gEquipeLote.codigo, shell::ctx::numinca());
        if (gEquipeLote.idColeiraDistrito.isNull())
            gEquipeLote.idColeiraDistrito = distribuicao;
        memInformacao->setPlainText(gEquipeLote.resumo);
    } catch (const db::DbError &e) {
        // The summary is shown again by the hub; the movement is saved.
        ui::showDbError(e, this);
    }
    // Reached after a failed reread too, so the form still closes and the user is not led to save
    // the same movement twice.
    ui::dialogs().warning(lote::Sucesso, {}, this);
    accept();
}

TfrmColeirasDevolucao::TfrmColeirasDevolucao(QWidget *parent, QSqlDatabase db)
    : TfrmColeirasLoteBase(QStringLiteral("Devolução de coleiras"), QStringLiteral("&Devolver"),
                           {QStringLiteral("Coleira G.:"), QStringLiteral("Coleiras M.:"), QStringLiteral("Coleiras P.:")},
                           parent, db)
{
    setObjectName(QStringLiteral("frmColeirasDevolucao"));
    // Set here and put back to null by abrirColeirasDevolucao before it deletes the form.
    frmColeirasDevolucao = this;
    connect(bmpGravar, &QPushButton::clicked, this, &TfrmColeirasDevolucao::DevolverClick);
    // A quantity is checked as it is left for another control and loses its
    // mark as it is entered again: a message box or another window taking the
    // focus is neither.
    for (QSpinBox *s : {speGrande, speMedia, spePequena}) {
        ui::onExit(s, [this, s] { saiQuantidade(s); });
        ui::onEntry(s, [this, s] { destacar(s, false); });
    }
    ui::EnterAsTab::install(this);
    // The lots are loaded at construction here, while the loss form leaves that to its FormShow.
    carregarLotes();
}

// Tells whether the quantity fits the balance of its size. It marks the field and reports the
// excess but does not bring the focus back, so the user can move on; DevolverClick tests the same
// limit again before saving. Negative values pass here and are refused by checar.
bool TfrmColeirasDevolucao::saiQuantidade(QSpinBox *campo)
{
    const int maximo = campo == speGrande ? gEquipeLote.restante.g
        : campo == speMedia               ? gEquipeLote.restante.m
                                          : gEquipeLote.restante.p;
    if (campo->value() <= maximo)
        return true;
    destacar(campo, true);
    ui::dialogs().error(QStringLiteral("A quantidade devolvida não pode ser maior que a quantidade remanecente."), {}, this);
    return false;
}

void TfrmColeirasDevolucao::DevolverClick()
{
    const QtdLote q = quantidades();
    QString excedido;
    // The balance comes from gEquipeLote, as it was last filled, and is not read again from the
    // database before the save.
    const QString msg = LotesEquipe::checar(dblLote->currentIndex() >= 0, q, &gEquipeLote.restante, &excedido);
    if (!msg.isEmpty()) {
        // checar reports by text, so the branch relies on it returning lote::FaltaLote unchanged.
        // A missing lot is tested first there, so excedido is still empty in that case.
        if (msg == lote::FaltaLote) {
            destacar(dblLote, true);
            dblLote->setFocus();
        } else if (!excedido.isEmpty()) {
            // The letter left by checar picks the field to mark; anything but G and M means the
            // small one.
            destacar(excedido == QLatin1String("G") ? speGrande : excedido == QLatin1String("M") ? speMedia : spePequena, true);
        }
        ui::dialogs().warning(msg, {}, this);
        return;
    }
    if (ui::dialogs().confirm(confirmacao(QStringLiteral("Confirma a devolução das coleiras relacionadas abaixo?"), q))
        != ui::Button::Yes)
        return;
    try {
        m_lotes.devolver(gEquipeLote, dblLote->currentData(), q);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    depoisDeGravar();
}

TfrmColeirasPerdas::TfrmColeirasPerdas(QWidget *parent, QSqlDatabase db)
    : TfrmColeirasLoteBase(QStringLiteral("Registro de perdas de coleiras"), QStringLiteral("&Registrar perda"),
                           {QStringLiteral("Coleira G.:"), QStringLiteral("Coleira M.:"), QStringLiteral("Coleira P.:")}, parent,
                           db),
      m_codigo(gEquipeLote.codigo), m_nome(gEquipeLote.nome)
{
    setObjectName(QStringLiteral("frmColeirasPerdas"));
    frmColeirasPerdas = this;
    connect(bmpGravar, &QPushButton::clicked, this, &TfrmColeirasPerdas::RegistrarPerdaClick);
}

// With team 0 the lots are not loaded. The list then stays empty, and checar refuses any save for
// want of a lot.
void TfrmColeirasPerdas::FormShow()
{
    if (m_codigo == 0) {
        ui::dialogs().warning(QStringLiteral("Equipe não localizada."), {}, this);
        return;
    }
    carregarLotes();
}

void TfrmColeirasPerdas::RegistrarPerdaClick()
{
    const QtdLote q = quantidades();
    // The null restante means a loss is not held to the remaining balance; a missing lot, all
    // zeros and negative quantities are still refused.
    const QString msg = LotesEquipe::checar(dblLote->currentIndex() >= 0, q, nullptr);
    if (!msg.isEmpty()) {
        if (msg == lote::FaltaLote) {
            destacar(dblLote, true);
            dblLote->setFocus();
        }
        ui::dialogs().warning(msg, {}, this);
        return;
    }
    if (ui::dialogs().confirm(confirmacao(QStringLiteral("Deseja realmente devolver?"), q)) != ui::Button::Yes)
        return;
    // The team is the one the form was created for, kept in m_codigo and m_nome, even if the
    // global has been given another since. The distribution id is taken from the global as it is
    // now.
    EquipeLote e = gEquipeLote;
    e.codigo = m_codigo;
    e.nome = m_nome;
    try {
        m_lotes.registrarPerda(e, dblLote->currentData(), q);
    } catch (const db::DbError &err) {
        ui::showDbError(err, this);
        return;
    }
    depoisDeGravar();
}

TfrmFiltro::TfrmFiltro(QWidget *parent, QSqlDatabase db) : QDialog(parent), m_db(bancoDasTelas(db))
{
    setObjectName(QStringLiteral("frmFiltro"));
    setWindowTitle(QStringLiteral("Filtro"));
    frmFiltro = this;
    auto data = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        ui::makeDateField(e, QStringLiteral("99/99/9999"));
        // The field is captured by value, since e is a local of the lambda and is gone when the
        // handler runs.
        ui::onExit(e, [this, e] { saiData(e); });
        return e;
    };
    mkeDataInicial = data("mkeDataInicial");
    mkeDataFinal = data("mkeDataFinal");
    mkeEquipe = new QLineEdit(this);
    mkeEquipe->setObjectName(QStringLiteral("mkeEquipe"));
    ui::digitsOnly(mkeEquipe);
    bmpFiltrar = novoBotao(this, QStringLiteral("bmpFiltrar"), QStringLiteral("&Filtrar"));
    auto *f = new QFormLayout(this);
    f->addRow(QStringLiteral("Data inicial:"), mkeDataInicial);
    f->addRow(QStringLiteral("Data final:"), mkeDataFinal);
    f->addRow(QStringLiteral("Nº da equipe:"), mkeEquipe);
    f->addRow(bmpFiltrar);
    connect(bmpFiltrar, &QPushButton::clicked, this, &TfrmFiltro::FiltrarClick);
    ui::EnterAsTab::install(this);
}

// An empty field is accepted and leaves that end of the period open. The mark is set or cleared on
// each call, so a corrected date loses it.
bool TfrmFiltro::saiData(QLineEdit *campo)
{
    bool vazia = false;
    const QDate d = dataDoCampo(campo, &vazia);
    const bool ok = vazia || d.isValid();
    destacar(campo, !ok);
    if (!ok)
        ui::dialogs().error(campo == mkeDataInicial ? QStringLiteral("Data inicial invalida.")
                                                    : QStringLiteral("Data final invalida."),
                            {}, this);
    return ok;
}

void TfrmFiltro::FiltrarClick()
{
    // A date that is not one stops here rather than at the server.
    if (!saiData(mkeDataInicial) || !saiData(mkeDataFinal))
        return;
    // Both dates have passed saiData, so each is either valid or empty. The flag is there only
    // because dataDoCampo needs somewhere to write.
    bool vazia = false;
    const QDate inicio = dataDoCampo(mkeDataInicial, &vazia);
    const QDate fim = dataDoCampo(mkeDataFinal, &vazia);
    // A team field that gives no number becomes 0, which filtro takes as every team. The
    // LotesEquipe object can be temporary, because the result carries its own SQL and binds.
    m_consulta = LotesEquipe(m_db, distritoLogado(), shell::ctx::cdauxsan())
                     .filtro(int(sys::readWholeNumber(mkeEquipe->text()).value_or(0)), inicio, fim);
    // Comes after m_consulta is filled, so an accepted form holds its query.
    accept();
}

void abrirColeirasDevolucao(const shell::ScreenRequest &request)
{
    auto *form = new TfrmColeirasDevolucao(request.parent);
    ui::execModal(*form);
    // The global goes back to null before the delete, so it does not point at a deleted form.
    frmColeirasDevolucao = nullptr;
    delete form;
}

void abrirColeirasPerdas(const shell::ScreenRequest &request)
{
    auto *form = new TfrmColeirasPerdas(request.parent);
    // Runs before the modal loop, so the lots are listed, or the missing team is reported, before
    // the user can press the save button.
    form->FormShow();
    ui::execModal(*form);
    frmColeirasPerdas = nullptr;
    delete form;
}

void abrirFiltro(const shell::ScreenRequest &request)
{
    auto *form = new TfrmFiltro(request.parent);
    ui::execModal(*form);
    // Cleared on both outcomes of the dialog, accepted or closed, as the form is deleted either
    // way.
    frmFiltro = nullptr;
    delete form;
}

} // namespace murva::collars
