/*
 * Runs three dialogs over the district's collar stock: one cuts large collars, one undoes a past
 * cut, one edits the indices behind the automatic mix. In the first, a typed total runs forward
 * through divisaoAutomatica() to fill both panels, while a typed produced quantity runs backward
 * through divisaoPorProduzidas() to fill the taken panel and the total. Stock changes go through
 * CollarLedger and index changes through IndicesColeira; their refusals come back as Recusa
 * exceptions. The undo and index dialogs do not load themselves: whoever opens them calls listar()
 * or FormShow() before execModal().
 */
#include "collars/FracionarColeirasGrande.h"

#include "collars/CollarForms.h"
#include "platform/system/Formats.h"
#include "platform/db/Dialect.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/ui/ConversionError.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/FailureScope.h"
#include "platform/ui/ShowDbError.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace murva::collars {

namespace {

QLineEdit *campo(QWidget *parent, const QString &nome, bool somenteLeitura)
{
    auto *e = new QLineEdit(QStringLiteral("0"), parent);
    e->setObjectName(nome);
    e->setReadOnly(somenteLeitura);
    e->setMaximumWidth(90);
    return e;
}

// A whole number typed; `vazio` for an empty field, nothing when not a number.
std::optional<int> inteiro(const QLineEdit *e, std::optional<int> vazio = 0)
{
    // Blanks alone count as empty and yield `vazio`: "  " gives 0 by default, "7" gives 7, "abc"
    // gives nullopt. A caller that must tell an empty field from a typed zero tests the text
    // itself, as QtColeiraKeyUp() does.
    const QString t = e->text().trimmed();
    if (t.isEmpty())
        return vazio;
    bool ok = false;
    const int v = sys::parseInt(t, &ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

TfrmFracionarColeirasGrande::TfrmFracionarColeirasGrande(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(bancoDasTelas(db))
{
    setObjectName(QStringLiteral("frmFracionarColeirasGrande"));
    setWindowTitle(QStringLiteral("Fracionar coleiras grande."));
    // The total and the three "Pronta" fields take typing; the three created between them are
    // read-only because mostrar() derives them.
    edtQtColeira = campo(this, QStringLiteral("edtQtColeira"), false);
    edtQtColeiraGrande = campo(this, QStringLiteral("edtQtColeiraGrande"), true);
    edtQtColeiraMedia = campo(this, QStringLiteral("edtQtColeiraMedia"), true);
    edtQtColeiraPequena = campo(this, QStringLiteral("edtQtColeiraPequena"), true);
    edtQtColeiraGrandePronta = campo(this, QStringLiteral("edtQtColeiraGrandePronta"), false);
    edtQtColeiraMediaPronta = campo(this, QStringLiteral("edtQtColeiraMediaPronta"), false);
    edtQtColeiraPequenaPronta = campo(this, QStringLiteral("edtQtColeiraPequenaPronta"), false);
    bmpFracionar = novoBotao(this, QStringLiteral("bmpFracionar"), QStringLiteral("&Fracionar"));
    bmpIndices = novoBotao(this, QStringLiteral("bmpIndices"), QStringLiteral("Alter índices..."));
    bmpExcluir = novoBotao(this, QStringLiteral("bmpExcluir"), QStringLiteral("&Excluir..."));
    bmpSair = novoBotao(this, QStringLiteral("bmpSair"), QStringLiteral("&Sair"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto *total = new QHBoxLayout;
    total->addWidget(new QLabel(QStringLiteral("Quantidade:"), this));
    total->addWidget(edtQtColeira);
    total->addStretch();
    // Callers must pass large, medium, small in that order: all are QLineEdit pointers, so a swap
    // would compile and put a quantity under the wrong label.
    auto grupo = [this](const QString &titulo, QLineEdit *g, QLineEdit *m, QLineEdit *p) {
        auto *box = new QGroupBox(titulo, this);
        auto *f = new QFormLayout(box);
        f->addRow(QStringLiteral("Grande:"), g);
        f->addRow(QStringLiteral("Média:"), m);
        f->addRow(QStringLiteral("Pequena:"), p);
        return box;
    };
    auto *grupos = new QHBoxLayout;
    grupos->addWidget(grupo(QStringLiteral("Coleiras G a fracionar:"), edtQtColeiraGrande, edtQtColeiraMedia,
                            edtQtColeiraPequena));
    grupos->addWidget(grupo(QStringLiteral("Coleiras G fracionadas:"), edtQtColeiraGrandePronta, edtQtColeiraMediaPronta,
                            edtQtColeiraPequenaPronta));
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {bmpFracionar, bmpIndices, bmpExcluir})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(bmpSair);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(total);
    layout->addLayout(grupos);
    layout->addLayout(botoes);
    layout->addWidget(StatusBar1);
    resize(520, sizeHint().height());

    // textEdited fires for typing but not for setText(). With textChanged, mostrar() filling the
    // produced fields would start the reverse calculation, which writes the total, and the two
    // directions would feed each other.
    connect(edtQtColeira, &QLineEdit::textEdited, this, [this] {
        destacar(edtQtColeira, false);
        QtColeiraKeyUp();
    });
    ui::onExit(edtQtColeira, [this] { QtColeiraExit(); });
    for (QLineEdit *e : {edtQtColeiraGrandePronta, edtQtColeiraMediaPronta, edtQtColeiraPequenaPronta}) {
        connect(e, &QLineEdit::textEdited, this, [this, e] { ProduzidaKeyUp(e); });
        ui::onExit(e, [e] { zeroSeVazio(e); });
    }
    for (QLineEdit *e : {edtQtColeira, edtQtColeiraGrandePronta, edtQtColeiraMediaPronta, edtQtColeiraPequenaPronta})
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    connect(bmpFracionar, &QPushButton::clicked, this, &TfrmFracionarColeirasGrande::FracionarClick);
    connect(bmpIndices, &QPushButton::clicked, this, &TfrmFracionarColeirasGrande::IndicesClick);
    connect(bmpExcluir, &QPushButton::clicked, this, &TfrmFracionarColeirasGrande::ExcluirClick);
    connect(bmpSair, &QPushButton::clicked, this, &QDialog::close);
}

// Writes the side that was not typed. After a typed total (`produzidas` true) that is the taken
// and produced panels; after a typed produced quantity (false) it is the taken panel and the
// total. With 4 small, 3 medium and 1 large kept, the taken fields show 2, 2 and 1, and the total
// becomes 5.
void TfrmFracionarColeirasGrande::mostrar(const Divisao &d, bool produzidas)
{
    edtQtColeiraPequena->setText(QString::number(d.tomadas.p));
    edtQtColeiraMedia->setText(QString::number(d.tomadas.m));
    edtQtColeiraGrande->setText(QString::number(d.tomadas.g));
    if (produzidas) {
        edtQtColeiraPequenaPronta->setText(QString::number(d.produzidas.p));
        edtQtColeiraMediaPronta->setText(QString::number(d.produzidas.m));
        edtQtColeiraGrandePronta->setText(QString::number(d.produzidas.g));
    } else {
        edtQtColeira->setText(QString::number(d.total()));
    }
}

// Reads the indices at each key, so a change made through IndicesClick() counts from the next key
// on. A total that is no number, or indices that give no mix, leave the earlier split on display
// for QtColeiraExit() to compare.
void TfrmFracionarColeirasGrande::QtColeiraKeyUp()
{
    // inteiro() would turn the empty field into 0 and wipe the split while the total is being
    // retyped.
    if (edtQtColeira->text().trimmed().isEmpty())
        return;
    const auto n = inteiro(edtQtColeira);
    if (!n)
        return;
    try {
        const Indices i = IndicesColeira(m_db, distritoLogado()).ler();
        if (const auto d = divisaoAutomatica(*n, i.p, i.m, i.g))
            mostrar(*d, true);
    } catch (const db::DbError &e) {
        // the fields stay as they were
        ui::showDbError(e, this);
    }
}

// An empty field counts as 0. An empty return does not prove that the mix is good: it also comes
// back when a field is no number or the balance cannot be read. A mix that cannot be cut returns
// before mostrar(), so the taken panel and the total keep their previous values.
QString TfrmFracionarColeirasGrande::calculoReverso()
{
    const auto gk = inteiro(edtQtColeiraGrandePronta);
    const auto ms = inteiro(edtQtColeiraMediaPronta);
    const auto ps = inteiro(edtQtColeiraPequenaPronta);
    if (!gk || !ms || !ps)
        return {};
    const Reverso r = divisaoPorProduzidas(*ps, *ms, *gk);
    if (!r.mensagem.isEmpty())
        return r.mensagem;
    QString mensagem;
    const int n = inteiro(edtQtColeira).value_or(0);
    try {
        // A district without a balance is answered like one with too few large collars.
        const auto s = CollarLedger::doContexto(m_db).saldoDistrito();
        if (!s || s->q.g < n)
            mensagem = QStringLiteral("Não tem coleiras grande suficiente.");
    } catch (const db::DbError &e) {
        db::logDbError(e); // the save that follows reads the balance again and says
        return {};
    }
    mostrar(r.divisao, false);
    return mensagem;
}

// Any of the three fields recalculates, but only medium and small can be highlighted. The link
// between message and field is the word "Média" or "Pequena" in the text, so rewording the
// messages changes what is marked. The shortage of large collars names neither and marks nothing
// here; FracionarClick() runs the calculation again and shows it.
void TfrmFracionarColeirasGrande::ProduzidaKeyUp(QLineEdit *campo)
{
    const QString m = calculoReverso();
    if (campo != edtQtColeiraMediaPronta && campo != edtQtColeiraPequenaPronta)
        return;
    const bool marcar = (campo == edtQtColeiraMediaPronta && m.contains(QStringLiteral("Média")))
        || (campo == edtQtColeiraPequenaPronta && m.contains(QStringLiteral("Pequena")));
    // The field turned yellow says why there; otherwise the field and the
    // first panel are clear.
    if (marcar)
        StatusBar1->showMessage(m);
    else
        StatusBar1->clearMessage();
    destacar(campo, marcar);
}

// Compares the total with the sum of the taken panel: 10 against 4 + 4 + 2 passes silently.
// Erasing the total leaves that split in place, so 0 against 10 brings the message. It only
// informs; nothing is changed or blocked.
void TfrmFracionarColeirasGrande::QtColeiraExit()
{
    const auto n = inteiro(edtQtColeira);
    const int soma = inteiro(edtQtColeiraPequena).value_or(0) + inteiro(edtQtColeiraMedia).value_or(0)
        + inteiro(edtQtColeiraGrande).value_or(0);
    if (!n || soma != *n)
        ui::dialogs().information(QStringLiteral("O valor total não pôde ser calculado automaticamente ou houve uma "
                                                 "inconsistência nos valores."),
                                  {}, this);
}

// The question comes after the checks, so the user confirms only a fractioning that got through
// them. The ledger can still refuse it.
void TfrmFracionarColeirasGrande::FracionarClick()
{
    const auto ps = inteiro(edtQtColeiraPequenaPronta);
    const auto ms = inteiro(edtQtColeiraMediaPronta);
    const auto gk = inteiro(edtQtColeiraGrandePronta);
    // One large gives two small, so 4 passes and 5 does not. `ps &&` leaves a non-number to the
    // loop below, and `> 0` leaves negatives to the check after it.
    if (ps && *ps > 0 && *ps % 2 != 0) {
        ui::dialogs().information(QStringLiteral("A quantidade de coleiras pequena fracionada deve ser multiplo de 2."), {}, this);
        return;
    }
    // Two large give three medium, so 6 passes (from four large) and 4 does not.
    if (ms && *ms > 0 && *ms % 3 != 0) {
        ui::dialogs().information(QStringLiteral("A quantidade de coleiras média fracionada deve ser multiplo de 3."), {}, this);
        return;
    }
    const auto n = inteiro(edtQtColeira);
    // A total or produced quantity that is no number stops the fractioning
    // with the conversion error of the first one.
    for (const auto &[valor, campo] : {std::pair{n, edtQtColeira}, std::pair{ps, edtQtColeiraPequenaPronta},
                                       std::pair{ms, edtQtColeiraMediaPronta}, std::pair{gk, edtQtColeiraGrandePronta}})
        if (!valor) {
            ui::dialogs().error(ui::notAWholeNumber(campo->text().trimmed()), {}, this);
            return;
        }
    // All four optionals hold a value from here on. One produced quantity above zero is enough,
    // but a single negative refuses the whole.
    if (*n <= 0 || (*ps <= 0 && *ms <= 0 && *gk <= 0) || *ps < 0 || *ms < 0 || *gk < 0) {
        ui::dialogs().warning(QStringLiteral("Os valores para o fracionamento estão zerados ou negativos.\rInforme algum "
                                             "valor válido para continuar."),
                              {}, this);
        return;
    }
    const QString m = calculoReverso();
    if (!m.isEmpty()) {
        ui::dialogs().warning(m, {}, this);
        return;
    }
    if (ui::dialogs().confirm(QStringLiteral("Deseja concluir o fracionamento?"), ui::Yes | ui::No, ui::Yes, {}, this) != ui::Yes)
        return;
    // Computed afresh from the numbers checked above, so what is saved does not depend on the text
    // in the taken panel.
    const Divisao d = divisaoPorProduzidas(*ps, *ms, *gk).divisao;
    try {
        CollarLedger::doContexto(m_db).fracionar(d.tomadas, d.produzidas);
    } catch (const Recusa &r) {
        mostrarRecusa(r, ui::Kind::Warning, this);
        return;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // The fractioning is already recorded here. The scope spans the refresh of the hub, and the
    // success message is held back if that failed.
    ui::FailureScope recarga;
    atualizarHub();
    if (!recarga.failed())
        ui::dialogs().warning(mensagem::SucessoOperacao, {}, this);
}

void TfrmFracionarColeirasGrande::IndicesClick()
{
    // The dialog is a child of this form, so without the delete each opening would leave one more
    // hidden dialog until the form is destroyed. FormShow() has to come first, or the fields would
    // open empty.
    auto *f = new TfrmColeiraIndices(this, m_db);
    f->FormShow();
    ui::execModal(*f);
    delete f;
}

void TfrmFracionarColeirasGrande::ExcluirClick()
{
    auto *f = new TfrmExcluirFracionamento(this, m_db);
    f->listar();
    ui::execModal(*f);
    delete f;
}

// --- Undo ------------------------------------------------------------------------

TfrmExcluirFracionamento::TfrmExcluirFracionamento(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(bancoDasTelas(db))
{
    setObjectName(QStringLiteral("frmExcluirFracionamento"));
    setWindowTitle(QStringLiteral("Excluir fracionamento de coleiras."));
    // The column order must follow the SELECT in listar(), which copies result columns to grid
    // columns by position.
    dbgPrincipal = novaGrade(this, QStringLiteral("dbgPrincipal"),
                             {QStringLiteral("Data do fracionamento:"), QStringLiteral("Á fracionar P:"),
                              QStringLiteral("Á fracionar M:"), QStringLiteral("Á fracionar G:"),
                              QStringLiteral("Fracionada P:"), QStringLiteral("Fracionada M:"),
                              QStringLiteral("Fracionada G:"), QStringLiteral("Usuário que fracionou:"),
                              QStringLiteral("id_coleira_transacoes")});
    // Column 8 holds the key that ExcluirClick() reads back from the cell's text.
    dbgPrincipal->setColumnHidden(8, true);
    dbgPrincipal->setColumnWidth(0, 130);
    bmpExcluir = novoBotao(this, QStringLiteral("bmpExcluir"), QStringLiteral("&Excluir fracionamento"));
    bmpSair = novoBotao(this, QStringLiteral("bmpSair"), QStringLiteral("&Sair"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(bmpExcluir);
    botoes->addStretch();
    botoes->addWidget(bmpSair);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Selecione o registro a ser excluido:"), this));
    layout->addWidget(dbgPrincipal, 1);
    layout->addLayout(botoes);
    resize(900, 320);
    connect(bmpExcluir, &QPushButton::clicked, this, &TfrmExcluirFracionamento::ExcluirClick);
    connect(bmpSair, &QPushButton::clicked, this, &QDialog::close);
}

// Runs on opening, after an undo and after a refused one. The grid is emptied before the query, so
// a database error leaves no rows from an earlier reading to pick from.
void TfrmExcluirFracionamento::listar()
{
    dbgPrincipal->setRowCount(0);
    try {
        // The LEFT JOIN keeps a fractioning whose user is not in qe701006; its name cell is then
        // blank. Descending order puts the highest key in the first row, the one selected below.
        db::Query q(m_db, QStringLiteral("SELECT t.InseridoEm, t.qt_coleira_pequena, t.qt_coleira_media, t.qt_coleira_grande, "
                                         "t.qt_coleira_pequena_pronta, t.qt_coleira_media_pronta, "
                                         "t.qt_coleira_grande_pronta, u.nmauxsan, t.id_coleira_transacoes "
                                         "FROM coleira_transacoes t LEFT JOIN qe701006 u ON u.cdauxsan = t.inseridoPor "
                                         "AND u.nridedis = t.nridedis WHERE t.nridedis = :d AND t.operacao = :op "
                                         "AND t.status_registro = :ativo ORDER BY t.id_coleira_transacoes DESC"));
        q.bind(QStringLiteral("d"), distritoLogado())
            .bind(QStringLiteral("op"), operacao::Fracionou)
            .bind(QStringLiteral("ativo"), kAtivo)
            .exec();
        int r = 0;
        while (q.next()) {
            dbgPrincipal->setRowCount(r + 1);
            dbgPrincipal->setItem(
                r, 0, new QTableWidgetItem(db::toDateTime(q.value(0)).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))));
            for (int c = 1; c < 9; ++c)
                dbgPrincipal->setItem(r, c, new QTableWidgetItem(q.value(c).toString().trimmed()));
            ++r;
        }
        if (r)
            dbgPrincipal->selectRow(0);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmExcluirFracionamento::ExcluirClick()
{
    const int r = dbgPrincipal->currentRow();
    // currentRow() is -1 when there is no current cell, and toLongLong() gives 0 for text that is
    // no number; both end as id 0, meaning no record.
    const qint64 id = (r >= 0 && r < dbgPrincipal->rowCount()) ? dbgPrincipal->item(r, 8)->text().toLongLong() : 0;
    if (id == 0) {
        ui::dialogs().warning(mensagem::RegistroNaoEncontrado, {}, this);
        return;
    }
    if (ui::dialogs().confirm(QStringLiteral("Deseja realmente concluir a exclusão?"), ui::Yes | ui::No, ui::Yes, {}, this)
        != ui::Yes)
        return;
    try {
        CollarLedger::doContexto(m_db).desfazerFracionamento(id);
    } catch (const Recusa &rec) {
        // After a refusal the rows on screen may no longer match the table, so they are read
        // again; after a database error they stay.
        mostrarRecusa(rec, ui::Kind::Warning, this);
        listar();
        return;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // listar() catches its own DbError, so it is the scope that tells this method the reload went
    // wrong. The undo itself is done by then.
    ui::FailureScope recarga;
    listar();
    atualizarHub();
    if (!recarga.failed())
        ui::dialogs().confirm(QStringLiteral("Registro excluído com sucesso."), ui::Ok, ui::Ok, {}, this);
}

// --- Indices ------------------------------------------------------------------------

TfrmColeiraIndices::TfrmColeiraIndices(QWidget *parent, QSqlDatabase db) : QDialog(parent), m_db(bancoDasTelas(db))
{
    setObjectName(QStringLiteral("frmColeiraIndices"));
    setWindowTitle(QStringLiteral("644 - Índices"));
    auto novo = [this](const QString &nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setMaximumWidth(90);
        return e;
    };
    mkePequena = novo(QStringLiteral("mkePequena"));
    mkeMedia = novo(QStringLiteral("mkeMedia"));
    mkeGrande = novo(QStringLiteral("mkeGrande"));
    mkeTotal = novo(QStringLiteral("mkeTotal"));
    mkeTotal->setReadOnly(true);
    bmpAlterar = novoBotao(this, QStringLiteral("bmpAlterar"), QStringLiteral("&Alterar índices"));
    bmpSair = novoBotao(this, QStringLiteral("bmpSair"), QStringLiteral("&Sair"));
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Pequena:"), mkePequena);
    f->addRow(QStringLiteral("Média:"), mkeMedia);
    f->addRow(QStringLiteral("Grande:"), mkeGrande);
    f->addRow(QStringLiteral("Total:"), mkeTotal);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(bmpAlterar);
    botoes->addStretch();
    botoes->addWidget(bmpSair);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(f);
    layout->addWidget(new QLabel(QStringLiteral("A soma dos índices deve dar 1(um)."), this));
    layout->addLayout(botoes);
    resize(300, 220);
    // textChanged, unlike textEdited, also fires for setText(), so the texts loaded by FormShow()
    // reach the total without a separate call.
    for (QLineEdit *e : {mkePequena, mkeMedia, mkeGrande})
        connect(e, &QLineEdit::textChanged, this, &TfrmColeiraIndices::somar);
    connect(bmpAlterar, &QPushButton::clicked, this, &TfrmColeiraIndices::AlterarClick);
    connect(bmpSair, &QPushButton::clicked, this, &QDialog::close);
}

void TfrmColeiraIndices::FormShow()
{
    try {
        // Each index as stored ("0" for a row the district lacks).
        const Indices i = IndicesColeira(m_db, distritoLogado()).ler();
        // The field list must keep the order of Indices::textos: small, medium, large.
        for (int t = 0; t < 3; ++t)
            QList<QLineEdit *>{mkePequena, mkeMedia, mkeGrande}.at(t)->setText(
                i.textos[t].isEmpty() ? QStringLiteral("0") : i.textos[t]);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Adds whole units of 10^-15, so decimal fractions sum exactly: 0,4 + 0,35 + 0,25 is 4 + 3,5 + 2,5
// times 10^14, that is 10^15, shown as "1". While one text is no index, the last total stays. A
// sum other than 1 is shown without complaint.
void TfrmColeiraIndices::somar()
{
    const auto p = lerIndice(mkePequena->text());
    const auto m = lerIndice(mkeMedia->text());
    const auto g = lerIndice(mkeGrande->text());
    if (p && m && g)
        mkeTotal->setText(textoIndice(*p + *m + *g));
}

void TfrmColeiraIndices::AlterarClick()
{
    // The checks first, then the question, then the save.
    try {
        // The returned indices are not used; only the exceptions matter. gravar() checks the texts
        // again, so this call lets a refusal come before the question.
        IndicesColeira::checar(mkePequena->text(), mkeMedia->text(), mkeGrande->text());
    } catch (const IndiceNaoNumerico &r) {
        // IndiceNaoNumerico derives from Recusa, so its handler must stand first; placed after the
        // other it would not be reached, and a conversion error would appear as a warning.
        ui::dialogs().error(r.texto(), {}, this);
        return;
    } catch (const Recusa &r) {
        mostrarRecusa(r, ui::Kind::Warning, this);
        return;
    }
    if (ui::dialogs().confirm(QStringLiteral("Confirma a alteração dos indices?"), ui::Yes | ui::No, ui::Yes, {}, this) != ui::Yes)
        return;
    try {
        IndicesColeira(m_db, distritoLogado()).gravar(mkePequena->text(), mkeMedia->text(), mkeGrande->text());
    } catch (const Recusa &r) {
        mostrarRecusa(r, ui::Kind::Warning, this);
        return;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    ui::dialogs().information(mensagem::SucessoOperacao, {}, this);
    // Reached only after a save; a refusal, an error or a "no" leaves the dialog open with the
    // texts as typed.
    close();
}

// No database is passed, so bancoDasTelas() receives a default QSqlDatabase. The hub is refreshed
// on closing whatever was done inside.
void abrirFracionarColeirasGrande(const shell::ScreenRequest &request)
{
    auto *form = new TfrmFracionarColeirasGrande(request.parent);
    ui::execModal(*form);
    delete form;
    atualizarHub();
}

void abrirColeiraIndices(const shell::ScreenRequest &request)
{
    auto *form = new TfrmColeiraIndices(request.parent);
    form->FormShow();
    ui::execModal(*form);
    delete form;
}

} // namespace murva::collars
