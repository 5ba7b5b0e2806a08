/*
 * Provides the parts that larval survey and treatment bulletin forms share: the bulletin header,
 * the address group, the lookups behind them and the table of completed blocks. Each group is
 * built by its cria method, which creates the widgets and keeps pointers to them, so it must run
 * before any method that shows, reads or checks values. The lookups build their SQL when they are
 * queried, reading the district chosen in the header at that moment. CamposBoletimPesquisa wraps
 * the header for surveys and copies its fields to and from global variables, so that a bulletin
 * can be shown again elsewhere.
 */
#include "entomology/BoletimLarvario.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "entomology/PeriodoLarvario.h"
#include "platform/system/Formats.h"
#include "shell/LookupEdit.h"
#include "shell/SemanaEpidemiologica.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include <QComboBox>
#include <QPushButton>

namespace murva::entomology {

using shell::LookupStatement;
using shell::TDBLookUpEdit;

// ------------------------------------------------------------ districts

const QStringList &itensDistritoBoletim()
{
    // The first four characters of each item are the district code, and both functions below parse
    // them, so the four-digit prefix must be kept. selecionaDistrito also applies a position in
    // this list to the combo box, which must therefore hold the same items in the same order.
    static const QStringList itens{
        QStringLiteral("0000 - NAVU CENTRAL"),     QStringLiteral("1000 - D. S. QUINELO"),
        QStringLiteral("2000 - D. S. VALDOREL"),   QStringLiteral("3000 - D. S. LESTE"),
        QStringLiteral("4000 - D. S. NORDESTE"),   QStringLiteral("5000 - D. S. NOROESTE"),
        QStringLiteral("6000 - D. S. NORTE"),      QStringLiteral("7000 - D. S. OESTE"),
        QStringLiteral("8000 - D. S. LIRANDEL"),   QStringLiteral("9000 - D. S. CAMPO DURIEL"),
        QStringLiteral("9999 - OUTROS MUNICÍPIOS")};
    return itens;
}

QComboBox *listaBoletim(const QString &nome, const QStringList &itens, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(nome);
    c->addItems(itens);
    // Adding items to an empty combo box selects the first one, so the selection is removed
    // afterwards; otherwise a new form would show a district nobody chose.
    c->setCurrentIndex(-1);
    c->setEnabled(false);
    return c;
}

int codigoDistritoDaLista(const QComboBox *lista)
{
    // Returns -1 for a null list, for no selection and for a text without a leading number. Zero
    // is a real code here, from the item 0000, so callers must test for a negative result and not
    // for zero.
    if (!lista || lista->currentIndex() < 0)
        return -1;
    bool ok = false;
    const int codigo = lista->currentText().left(4).toInt(&ok);
    return ok ? codigo : -1;
}

void selecionaDistrito(QComboBox *lista, int distrito)
{
    const QStringList &itens = itensDistritoBoletim();
    // Compares numbers, not text: district 0 matches the item 0000 and 3000 matches the fourth
    // item. A code that is not in the list clears the selection.
    for (int i = 0; i < itens.size(); ++i)
        if (itens.at(i).left(4).toInt() == distrito) {
            lista->setCurrentIndex(i);
            return;
        }
    lista->setCurrentIndex(-1);
}

bool boletimDoUsuario(int distrito)
{
    // The SUP profile may work on any district; other users only on their own. If the user's
    // district is not a number, every district is refused, because ok stays part of the result.
    if (gCdatisan_2.trimmed() == QLatin1String("SUP"))
        return true;
    bool ok = false;
    const int doUsuario = gCodDistrito.trimmed().toInt(&ok);
    return ok && doUsuario == distrito;
}

// ------------------------------------------------------------ header lookups

namespace {
void base(TDBLookUpEdit *edit, const QString &conexao, const QString &tabela, const QString &busca,
          const QStringList &lista, const QString &retorno, const QString &campoCodigo)
{
    // The name column is both searched and sorted by, while the return column carries the code.
    // campoCodigo is the object name of the edit that holds the code, so that edit must be named
    // before its lookup is configured.
    edit->setDataBaseName(conexao);
    edit->setTableName(tabela);
    edit->setLookUpField(busca);
    edit->setListFields(lista);
    edit->setReturnField(retorno);
    edit->setSortField(busca);
    edit->EditName = campoCodigo;
    edit->LookUpWindowWidth = 400;
    edit->LookUpWindowHeight = 105;
}
} // namespace

void configuraLookupArea(TDBLookUpEdit *edit, const QString &conexao, const QString &campoCodigo,
                         std::function<int()> distrito, ListaAreas lista)
{
    base(edit, conexao, QStringLiteral("qe701030"), QStringLiteral("dsideaab"),
         {QStringLiteral("dsideaab"), QStringLiteral("nrideaab")}, QStringLiteral("nrideaab"), campoCodigo);
    // The callback outlives this function, so it holds its own copies of distrito and lista. The
    // district is asked for at each query, which lets the lookup follow a later change in the
    // combo box.
    edit->OnSendQuery = [distrito, lista](TDBLookUpEdit *, const QString &metodo, LookupStatement &consulta,
                                          QString &, QVariantMap &binds) {
        const int d = distrito();
        consulta = {};
        consulta.select = QStringLiteral("select nrideaab,dsideaab,nrantaab from qe701030");
        if (metodo == QLatin1String("DoLookUp") && lista == ListaAreas::AreasDoDistrito) {
            // Every area of the district, whatever was typed.
            binds.insert(QStringLiteral(":pNridedis"), d);
            consulta.conditions = {QStringLiteral("nridedis = :pNridedis")};
            consulta.order = {QStringLiteral("dsideaab")};
        } else if (metodo == QLatin1String("DoLookUp")) {
            // Every area numbered in the district's thousand, whatever was typed.
            const int digito = d < 0 ? -1 : (d == 9999 ? 9 : d / 1000);
            // District 3000 gives areas 3000 to 3999, and 9999 gives 9999 alone. With no district,
            // d is -1 and the range runs from -1 to -1; without the test for a negative, the
            // division would give 0 and let in the areas up to 999.
            binds.insert(QStringLiteral(":pDe"), d);
            binds.insert(QStringLiteral(":pAte"), digito * 1000 + 999);
            consulta.conditions = {QStringLiteral("nrideaab >= :pDe"), QStringLiteral("nrideaab <= :pAte")};
            consulta.order = {QStringLiteral("dsideaab")};
        } else {
            // Looking up a typed code keeps the district condition, so an area that belongs to
            // another district is not found.
            binds.insert(QStringLiteral(":pNridedis"), d);
            consulta.searched = QStringLiteral("nrideaab");
            consulta.compare = LookupStatement::Compare::Code;
            consulta.conditions = {QStringLiteral("nridedis = :pNridedis")};
        }
    };
}

void configuraLookupEquipe(TDBLookUpEdit *edit, const QString &conexao, const QString &campoCodigo,
                           std::function<int()> distrito)
{
    base(edit, conexao, QStringLiteral("qe701006"), QStringLiteral("nmauxsan"),
         {QStringLiteral("nmauxsan"), QStringLiteral("cdauxsan")}, QStringLiteral("cdauxsan"), campoCodigo);
    edit->OnSendQuery = [distrito](TDBLookUpEdit *, const QString &metodo, LookupStatement &consulta,
                                   QString &valor, QVariantMap &binds) {
        binds.insert(QStringLiteral(":pNridedis"), distrito());
        const bool porNome = metodo == QLatin1String("DoLookUp");
        consulta = LookupStatement::staffOfDistrict(QStringLiteral("select nmauxsan,cdauxsan from qe701006"),
                                                    QStringLiteral(":pNridedis"), !porNome);
        // Dropping the leading wildcard turns a search for names containing the text into one for
        // names beginning with it: %MAR% becomes MAR%. The code search leaves the value alone.
        if (porNome && valor.startsWith(QLatin1Char('%')))
            valor.remove(0, 1);
    };
}

// ------------------------------------------------------------ completed blocks

namespace {
// These five columns together identify a completed block. Reading, updating and deleting all use
// this same condition, so that they always mean the same row.
const QString kCondicao = QStringLiteral(" where tpidemod = :ptpidemod and nrideser = :pnrideser"
                                         " and nridedis = :pnridedis and nrideaab = :pnrideaab"
                                         " and cdquactm = :pcdquactm");

// The names must match the placeholders of kCondicao and of the insert in registra; a new key
// column has to be added in all three places.
QVariantMap valoresDa(const QuarteiraoConcluido::Chave &c)
{
    return {{QStringLiteral("ptpidemod"), c.modulo},   {QStringLiteral("pnrideser"), c.serie},
            {QStringLiteral("pnridedis"), c.distrito}, {QStringLiteral("pnrideaab"), c.area},
            {QStringLiteral("pcdquactm"), c.quadra}};
}
} // namespace

bool QuarteiraoConcluido::existe(const Chave &chave) const
{
    return db::scalar(m_db, QStringLiteral("select count(*) from QE701009") + kCondicao, valoresDa(chave)).toInt()
        > 0;
}

std::optional<QDate> QuarteiraoConcluido::conclusao(const Chave &chave) const
{
    db::Query q(m_db, QStringLiteral("select dtfimqua from QE701009") + kCondicao);
    q.bind(valoresDa(chave)).exec();
    // An empty result means the block has no completion row, that is, it is still open.
    if (!q.next())
        return std::nullopt;
    return db::toDate(q.value(0));
}

bool QuarteiraoConcluido::conclui(const Chave &chave, const QDate &dia) const
{
    // An existing completion is left as it is, with its first date, and false tells the caller
    // that nothing was written. To change the date, use alteraConclusao.
    if (existe(chave))
        return false;
    registra(chave, dia);
    return true;
}

void QuarteiraoConcluido::registra(const Chave &chave, const QDate &dia) const
{
    // Inserts without looking for an existing row; conclui does that check first. The day is
    // stored as the start of that day, so the time of saving never enters the column.
    QVariantMap v = valoresDa(chave);
    v.insert(QStringLiteral("pdtfimqua"), dia.startOfDay());
    db::save(m_db, "QuarteiraoConcluido::registra", [&] {
        db::execute(m_db,
                    QStringLiteral("insert into QE701009 (tpidemod,nrideser,nridedis,nrideaab,cdquactm,dtfimqua) "
                                   "values (:ptpidemod,:pnrideser,:pnridedis,:pnrideaab,:pcdquactm,:pdtfimqua)"),
                    v);
    });
}

void QuarteiraoConcluido::alteraConclusao(const Chave &chave, const QDate &dia) const
{
    // Only the date changes. For a block that has no completion row the update matches nothing,
    // and the block stays open.
    QVariantMap v = valoresDa(chave);
    v.insert(QStringLiteral("pdtfimqua"), dia.startOfDay());
    db::save(m_db, "QuarteiraoConcluido::alteraConclusao", [&] { db::execute(m_db, QStringLiteral("update QE701009 set dtfimqua = :pdtfimqua") + kCondicao, v); });
}

void QuarteiraoConcluido::reabre(const Chave &chave) const
{
    // Being completed means having a row, so deleting it is what reopens the block. The completion
    // date is lost with it.
    db::save(m_db, "QuarteiraoConcluido::reabre", [&] { db::execute(m_db, QStringLiteral("delete from QE701009") + kCondicao, valoresDa(chave)); });
}

bool QuarteiraoConcluido::cadastrado(int area, const QString &quadra) const
{
    // Asks the block register, not the completions: the block must exist in this area, whatever
    // its state. The district is not part of the test.
    return db::scalar(m_db,
                      QStringLiteral("select count(*) from QE701008 where nrideaab = :pnrideaab "
                                     "and cdquactm = :pcdquactm"),
                      {{QStringLiteral("pnrideaab"), area}, {QStringLiteral("pcdquactm"), quadra}})
               .toInt()
        > 0;
}

// ------------------------------------------------------------ streets

QString LookupLogradouro::msgNomeVazio()
{
    return QStringLiteral("Informe pelo menos uma letra para o argumento a ser pesquisado.");
}

void LookupLogradouro::configura(TDBLookUpEdit *edit, const QString &conexao, const QString &campoCodigo,
                                 Lista lista, bool *semBairro)
{
    edit->setDataBaseName(conexao);
    edit->setTableName(QStringLiteral("zsci0090"));
    edit->setLookUpField(QStringLiteral("nmidelgr"));
    edit->setListFields({QStringLiteral("nmidelgr"), QStringLiteral("ctidelgr"), QStringLiteral("cdidelgr")});
    edit->setReturnField(QStringLiteral("cdidelgr"));
    edit->setSortField(QStringLiteral("nmidelgr"));
    edit->EditName = campoCodigo;
    edit->LookUpWindowWidth = 500;
    edit->LookUpWindowHeight = 200;
    // Stops a name search on an empty field before any query runs, with a message. Lookups by code
    // pass through, since they do not depend on the typed name.
    edit->OnStart = [edit](TDBLookUpEdit *, const QString &metodo, bool &executa) {
        if (metodo == QLatin1String("DoLookUp") && edit->text().trimmed().isEmpty()) {
            ui::dialogs().plain(msgNomeVazio(), {}, edit->window());
            executa = false;
        }
    };
    edit->OnSendQuery = [lista, semBairro](TDBLookUpEdit *, const QString &metodo, LookupStatement &consulta,
                                           QString &valor, QVariantMap &) {
        consulta = {};
        // A code is looked up in the street table alone, so a street without any segment row is
        // still found. Returning here also leaves semBairro untouched for the next name search.
        if (metodo != QLatin1String("DoLookUp")) {
            consulta.select = QStringLiteral("select nmidelgr,ctidelgr,cdidelgr from zsci0090");
            consulta.searched = QStringLiteral("cdidelgr");
            consulta.compare = LookupStatement::Compare::Code;
            return;
        }
        // Names beginning with the text.
        if (valor.startsWith(QLatin1Char('%')))
            valor.remove(0, 1);
        consulta.searched = QStringLiteral("l.nmidelgr");
        // The flag works once: it is cleared as soon as a name search uses it, and the following
        // search joins the neighbourhoods again. The lookup keeps only the pointer, so the flag
        // must live as long as the edit.
        if (semBairro && *semBairro) {
            *semBairro = false;
            consulta.select = QStringLiteral("select l.nmidelgr,l.ctidelgr,l.cdidelgr from zsci0090 l");
            consulta.order = {QStringLiteral("nmidelgr"), QStringLiteral("ctidelgr")};
            return;
        }
        // The joins leave out streets without a segment in zsci2030, which the search above still
        // lists. A street with three segments in one neighbourhood appears three times, with its
        // number ranges, under PorTrecho, and once otherwise thanks to distinct.
        consulta.select =
            (lista == PorTrecho ? QStringLiteral("select l.nmidelgr,l.ctidelgr,l.cdidelgr,b.nmidebai,r.nrinilgr,r.nrfimlgr")
                                : QStringLiteral("select distinct l.nmidelgr,l.ctidelgr,l.cdidelgr,b.nmidebai"))
            + QStringLiteral(" from zsci0090 l, zsci0080 b, zsci2030 r");
        consulta.conditions = {QStringLiteral("r.cdidelgr = l.cdidelgr"), QStringLiteral("b.cdidebai = r.cdidebai")};
        consulta.order = {QStringLiteral("nmidelgr"), QStringLiteral("ctidelgr"), QStringLiteral("nmidebai")};
        if (lista == PorTrecho)
            consulta.order << QStringLiteral("nrinilgr");
    };
}

} // namespace murva::entomology

// ------------------------------------------------------------ survey bulletin groups

namespace murva::entomology {

QLineEdit *campoBoletim(const QString &nome, QWidget *parent, int largura)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setMaximumWidth(largura);
    return e;
}

namespace {
QLineEdit *campo(const QString &nome, QWidget *parent, int largura = 80)
{
    return campoBoletim(nome, parent, largura);
}

TDBLookUpEdit *lookup(const QString &nome, QWidget *parent)
{
    auto *e = new TDBLookUpEdit(parent);
    e->setObjectName(nome);
    e->setMinimumWidth(280);
    return e;
}

// Puts a code field and its description side by side as one form row; the stretch of 1 gives the
// spare width to the second widget. Both become children of the new container through its layout.
QWidget *par(QWidget *a, QWidget *b, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(a);
    l->addWidget(b, 1);
    return w;
}
} // namespace

// ------------------------------------------------------------ bulletin header

QGroupBox *CabecalhoBoletim::cria(QWidget *parent, const QString &conexao, const Nomes &nomes,
                                  const QList<QPair<QString, QWidget *>> &depoisDoNumero, ListaAreas areas)
{
    // The group box owns the widgets through Qt parenting, so the pointers kept in this object are
    // valid only while the group exists.
    auto *g = new QGroupBox(QStringLiteral("Boletim Diário"), parent);
    numero = campo(nomes.numero, g);
    distrito = listaBoletim(nomes.distrito, nomes.distritos, g);
    area = campo(QStringLiteral("edtNrideaab"), g);
    dsArea = lookup(QStringLiteral("dleDsideaab"), g);
    agente = campo(QStringLiteral("edtCdauxsan"), g);
    dsAgente = lookup(QStringLiteral("dleDsauxsan"), g);
    turma = campo(QStringLiteral("edtNridetur"), g, 50);
    turma->setMaxLength(3);
    supervisor = campo(nomes.supervisor, g);
    dsSupervisor = lookup(nomes.dsSupervisor, g);
    semana = campo(QStringLiteral("edtNridesep"), g, 50);
    dsSemana = campo(QStringLiteral("edtDsidesep"), g, 300);
    // The week is never typed: verificaDia derives it from the date and mostra reads it from the
    // record. Click focus keeps both fields out of the Tab order but still lets their text be
    // selected and copied.
    for (QLineEdit *e : {semana, dsSemana}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
    }
    dia = campoDia(nomes.dia, g);
    auto *f = new QFormLayout(g);
    f->addRow(QStringLiteral("Nº do Boletim:"), numero);
    // Extra rows from the caller go directly under the bulletin number, ahead of the district.
    for (const auto &[rotulo, w] : depoisDoNumero)
        f->addRow(rotulo, w);
    f->addRow(QStringLiteral("Nº do Distrito:"), distrito);
    f->addRow(QStringLiteral("Nº Área Abrang:"), par(area, dsArea, g));
    f->addRow(QStringLiteral("Agente Sanitário:"), par(agente, dsAgente, g));
    f->addRow(QStringLiteral("Nº  da Turma:"), turma);
    f->addRow(QStringLiteral("Supervisor:"), par(supervisor, dsSupervisor, g));
    f->addRow(QStringLiteral("Nº  Sem. Epidem:"), par(semana, dsSemana, g));
    f->addRow(QStringLiteral("Realização :"), dia);

    // The lookups store this lambda, which points at the header object itself. The header must
    // therefore stay at the same address for as long as its lookups can run a query.
    const auto codigo = [this] { return codigoDistrito(); };
    configuraLookupArea(dsArea, conexao, area->objectName(), codigo, areas);
    configuraLookupEquipe(dsAgente, conexao, agente->objectName(), codigo);
    configuraLookupEquipe(dsSupervisor, conexao, supervisor->objectName(), codigo);
    return g;
}

QList<QWidget *> CabecalhoBoletim::campos() const
{
    // The bulletin number is left out on purpose of use: a form can enable or disable the rest of
    // the header while handling the number separately.
    return {distrito, area, dsArea, agente, dsAgente, turma, supervisor, dsSupervisor, semana, dsSemana, dia};
}

void CabecalhoBoletim::mostra(const QSqlDatabase &db, const QVariantMap &b, const QString &colunaSupervisor,
                              const QString &colunaDia, const QString &semanaAusente) const
{
    const auto texto = [&](const QString &c) { return db::trimmed(b.value(c)); };
    // The district has to be selected first, because the searches by code below filter on it; done
    // later, they would look for the area and the staff in the district shown before.
    selecionaDistrito(distrito, b.value(QStringLiteral("nridedis")).toInt());
    area->setText(texto(QStringLiteral("nrideaab")));
    dsArea->SearchByReturnField();
    agente->setText(texto(QStringLiteral("cdauxsan")));
    dsAgente->SearchByReturnField();
    turma->setText(texto(QStringLiteral("nridetur")));
    supervisor->setText(texto(colunaSupervisor));
    dsSupervisor->SearchByReturnField();
    semana->setText(texto(QStringLiteral("nridesep")));
    const QDate d = db::toDate(b.value(colunaDia));
    dia->setText(sys::formatDate(d));
    // The fallback text goes in first and is replaced only if the date is valid and a matching
    // week is found. An unreadable week number is passed on as 0.
    dsSemana->setText(semanaAusente);
    if (d.isValid())
        if (const auto s = shell::SemanaDoBoletim(db, int(sys::readWholeNumber(semana->text()).value_or(0)), d))
            dsSemana->setText(s->descricao);
}

bool CabecalhoBoletim::verificaDia(const QSqlDatabase &db, const QString &inicio, const QString &fim,
                                   const MensagensDia &m, QWidget *parent) const
{
    // Checks in order that all three dates can be read, that the day lies within the period and
    // that a week exists for it. Both ends count: for 01/03 to 31/03, day 31/03 passes and 01/04
    // is refused. A refusal puts the focus back on the date.
    const QDate d = sys::parseDate(dia->text().trimmed());
    const QDate de = sys::parseDate(inicio.trimmed());
    const QDate ate = sys::parseDate(fim.trimmed());
    const auto recusa = [&](const QString &mensagem) {
        ui::dialogs().plain(mensagem, {}, parent);
        dia->setFocus();
        return false;
    };
    if (!d.isValid() || !de.isValid() || !ate.isValid())
        return recusa(m.invalida);
    if (d < de || d > ate)
        return recusa(m.foraDoPeriodo);
    std::optional<shell::SemanaEpidemiologica> s;
    try {
        // A database error is shown with its own dialog and ends like a refusal, so the caller
        // needs no handler for it.
        s = shell::SemanaDaData(db, d);
    } catch (const db::DbError &e) {
        ui::showDbError(e, parent, m.invalida, ui::Kind::Information);
        dia->setFocus();
        return false;
    }
    if (!s)
        return recusa(m.semSemana);
    // Reached only when every check has passed; after a refusal the week fields keep what they
    // showed before.
    semana->setText(QString::number(s->numero));
    dsSemana->setText(s->descricao);
    return true;
}

QGroupBox *CamposEndereco::cria(QWidget *parent, const QString &zsci, const QString &nomeNumero,
                                const QString &nomeComplemento, LookupLogradouro::Lista lista)
{
    auto *g = new QGroupBox(QStringLiteral("Endereço do Imóvel"), parent);
    logradouro = campo(QStringLiteral("edtNridelog"), g);
    dsLogradouro = lookup(QStringLiteral("dleDsIdelog"), g);
    dsLogradouro->setMinimumWidth(300);
    numero = campo(nomeNumero, g);
    complemento = campo(nomeComplemento, g, 160);
    // The column holds 15 characters.
    complemento->setMaxLength(15);
    outro = new QPushButton(QStringLiteral("Outro Lograd."), g);
    outro->setObjectName(QStringLiteral("bitLograd"));
    auto *linha1 = new QWidget(g);
    auto *l1 = new QHBoxLayout(linha1);
    l1->setContentsMargins(0, 0, 0, 0);
    l1->addWidget(logradouro);
    l1->addWidget(dsLogradouro, 1);
    l1->addWidget(outro);
    auto *linha2 = new QWidget(g);
    auto *l2 = new QHBoxLayout(linha2);
    l2->setContentsMargins(0, 0, 0, 0);
    l2->addWidget(numero);
    l2->addWidget(new QLabel(QStringLiteral("Complemento:"), linha2));
    l2->addWidget(complemento);
    l2->addStretch();
    auto *f = new QFormLayout(g);
    f->addRow(QStringLiteral("Logradouro:"), linha1);
    f->addRow(QStringLiteral("Número:"), linha2);
    // The lookup receives the address of buscaSemBairro, a member of this object, so the object
    // must not be moved or destroyed while the edit is in use.
    LookupLogradouro::configura(dsLogradouro, zsci, logradouro->objectName(), lista, &buscaSemBairro);
    // The group starts disabled, and the form enables it when an address is needed.
    habilita(false);
    return g;
}

void CamposEndereco::outroLogradouro()
{
    // The flag has to be set before the window opens, because the name search reads and clears it.
    // This one search covers all streets, including those the joined list leaves out.
    dsLogradouro->setFocus();
    buscaSemBairro = true;
    dsLogradouro->ShowLookUpWindow();
}

QList<QWidget *> CamposEndereco::campos() const
{
    return {logradouro, dsLogradouro, numero, complemento, outro};
}

void CamposEndereco::habilita(bool sim) const
{
    for (QWidget *w : campos())
        w->setEnabled(sim);
}

void CamposEndereco::limpa() const
{
    // The cast gives the list a single element type. The button is part of campos but holds no
    // input, so it is not cleared.
    for (QLineEdit *e : {logradouro, static_cast<QLineEdit *>(dsLogradouro), numero, complemento})
        e->clear();
}

QGroupBox *CamposBoletimPesquisa::criaGrupoPesquisa(QWidget *parent)
{
    auto *g = new QGroupBox(QStringLiteral("Pesquisa Larvária"), parent);
    edtNridepes = campo(QStringLiteral("edtNridepes"), g);
    edtDsidepes = campo(QStringLiteral("edtDsidepes"), g, 400);
    edtNridepes->setEnabled(false);
    edtDsidepes->setEnabled(false);
    auto *l = new QHBoxLayout(g);
    l->addWidget(new QLabel(QStringLiteral("Nº:"), g));
    l->addWidget(edtNridepes);
    l->addWidget(new QLabel(QStringLiteral("Descrição:"), g));
    l->addWidget(edtDsidepes, 1);
    // Copied once, when the group is built; a later change of the current survey does not reach
    // these fields by itself.
    edtNridepes->setText(gNridepes);
    edtDsidepes->setText(gDsidepes);
    return g;
}

QGroupBox *CamposBoletimPesquisa::criaGrupoBoletim(QWidget *parent, const QString &conexao)
{
    CabecalhoBoletim::Nomes nomes;
    nomes.numero = QStringLiteral("edtNrideati");
    nomes.distrito = QStringLiteral("cbxCddisoco");
    nomes.supervisor = QStringLiteral("edtCdsupati");
    nomes.dsSupervisor = QStringLiteral("dleDssupati");
    nomes.dia = QStringLiteral("mseDtreaati");
    QGroupBox *g = m_cabecalho.cria(parent, conexao, nomes);
    // The form's own members point at the same widgets as the header object, so either name can be
    // used. They can be copied only after cria has created the widgets.
    edtNrideati = m_cabecalho.numero;
    cbxCddisoco = m_cabecalho.distrito;
    edtNrideaab = m_cabecalho.area;
    dleDsideaab = m_cabecalho.dsArea;
    edtCdauxsan = m_cabecalho.agente;
    dleDsauxsan = m_cabecalho.dsAgente;
    edtNridetur = m_cabecalho.turma;
    edtCdsupati = m_cabecalho.supervisor;
    dleDssupati = m_cabecalho.dsSupervisor;
    edtNridesep = m_cabecalho.semana;
    edtDsidesep = m_cabecalho.dsSemana;
    mseDtreaati = m_cabecalho.dia;
    return g;
}

// Returns -1 while no district is chosen, as 0 is a valid code.
int CamposBoletimPesquisa::distritoBoletim() const
{
    return codigoDistritoDaLista(cbxCddisoco);
}

QList<QWidget *> CamposBoletimPesquisa::camposCabecalho() const
{
    return m_cabecalho.campos();
}

QVariantMap CamposBoletimPesquisa::leBoletim(const QSqlDatabase &db, qint64 nrideati)
{
    // The number is searched within the current survey only, so a bulletin of another survey with
    // the same number is not returned. An empty map means there is none.
    db::Query q(db, QStringLiteral("select * from QE701002 where nridepes = :pnridepes and nrideati = :pnrideati"));
    q.bind(QStringLiteral(":pnridepes"), shell::ctx::nridepes());
    q.bind(QStringLiteral(":pnrideati"), nrideati);
    q.exec();
    const QList<QVariantMap> rows = q.rows();
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

void CamposBoletimPesquisa::mostraBoletim(const QSqlDatabase &db, const QVariantMap &b)
{
    // Supplies the survey's own column names for supervisor and date; the other columns are read
    // under the names fixed in the header.
    m_cabecalho.mostra(db, b, QStringLiteral("cdsupati"), QStringLiteral("dtreaati"));
}

void CamposBoletimPesquisa::mostraContexto()
{
    // Restores the texts saved by gravaContexto, descriptions included, so no lookup has to query
    // the database again.
    edtNrideati->setText(gBolNrideati);
    // The global holds a position in the list, not a district code, so it only fits a combo box
    // with the same items. A position past the end clears the selection.
    cbxCddisoco->setCurrentIndex(gIdxDistrito < cbxCddisoco->count() ? gIdxDistrito : -1);
    edtNrideaab->setText(gBolNrideaab);
    dleDsideaab->setText(gBolDsideaab);
    edtCdauxsan->setText(gBolCdauxsan);
    dleDsauxsan->setText(gBolDsauxsan);
    edtNridetur->setText(gBolNridetur);
    edtCdsupati->setText(gBolCdsupati);
    dleDssupati->setText(gBolDssupati);
    edtNridesep->setText(gBolNridesep);
    edtDsidesep->setText(gBolDsidesep);
    mseDtreaati->setText(gBolDtreaati);
}

void CamposBoletimPesquisa::gravaContexto() const
{
    // Keep the fields here in step with mostraContexto: one saved without being restored, or the
    // reverse, would show a value from another bulletin.
    gBolNrideati = edtNrideati->text().trimmed();
    gIdxDistrito = static_cast<short>(qMax(0, cbxCddisoco->currentIndex()));
    gBolNrideaab = edtNrideaab->text().trimmed();
    gBolDsideaab = dleDsideaab->text().trimmed();
    gBolCdauxsan = edtCdauxsan->text().trimmed();
    gBolDsauxsan = dleDsauxsan->text().trimmed();
    gBolNridetur = edtNridetur->text().trimmed();
    gBolCdsupati = edtCdsupati->text().trimmed();
    gBolDssupati = dleDssupati->text().trimmed();
    gBolNridesep = edtNridesep->text().trimmed();
    gBolDsidesep = edtDsidesep->text().trimmed();
    // The date is kept exactly as displayed, without trimming; verificaDia trims it before
    // parsing.
    gBolDtreaati = mseDtreaati->text();
}

} // namespace murva::entomology
