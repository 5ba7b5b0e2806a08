/*
 * Builds the window where up to two exams of one laboratory sample are typed and saved, and leads
 * the user from one waiting sample to the next. The waiting samples are one flat list, and the
 * tree is cut from it on demand, each node standing for a range of indexes. Choosing a sample node
 * loads m_amostra and copies it to the controls; saving copies the controls back and hands
 * m_amostra to Resultados. Material decides the methods offered, and method the results and
 * batches, so lists are refilled in that order before a stored key is shown.
 */
#include "laboratory/ResultadoKRve.h"
#include "platform/ui/ComboSearch.h"

#include "platform/db/Columns.h"
#include "platform/db/Query.h"
#include "platform/system/TypedDate.h"
#include "platform/ui/DateCheck.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/ComboLists.h"
#include "shell/ShellHooks.h"
#include "platform/ui/DateField.h"
#include "platform/ui/UpperCaseEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace murva::laboratory {

namespace {
QComboBox *lookup(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setMinimumWidth(160);
    // A material, method or result typed by its number or its name picks it.
    ui::searchByCodeOrName(c);
    return c;
}
QLineEdit *edit(QWidget *parent, const char *name, bool upper = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (upper)
        ui::makeUpperCase(e);
    return e;
}
// A list of (key, text) rows behind an empty first entry: nothing shown is
// null. A refill keeps the choice its new rows still hold.
void fill(QComboBox *combo, const QString &sql, const QString &key, const QString &text, const QVariantMap &values = {})
{
    // Blocked because clearing and refilling would otherwise send index changes to whoever listens
    // to the combo, as if a choice had been made.
    const QSignalBlocker block(combo);
    shell::preencheLista(combo, shell::shellDb(), sql, values, key, text,
                         shell::OpcoesLista().comPrimeiraEntrada(QString()).escolhendo(
                             shell::OpcoesLista::Escolha::Anterior));
}
// Selects the row holding the key. A null key, or one the current list does not hold, falls back
// to row 0, the blank entry, so the list has to be filled for the right material or method before
// this is called.
void mostrar(QComboBox *combo, const QVariant &key)
{
    const QSignalBlocker block(combo);
    const int at = key.isNull() ? 0 : combo->findData(key);
    combo->setCurrentIndex(at < 0 ? 0 : at);
}
// Accepts a date held either as text or as a date value. Of text only the first ten characters
// count, so "2024-03-05 00:00:00" gives "05/03/24"; null or an unreadable date gives an empty
// string.
QString dataTexto(const QVariant &v)
{
    if (v.isNull())
        return {};
    const QDate d = v.typeId() == QMetaType::QString ? QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"))
                                                    : v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString();
}
} // namespace

TfrmResultadoKRve::TfrmResultadoKRve(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmResultadoKRve"));
    setWindowTitle(QStringLiteral("Lançamento de resultado - Laboratório."));
    auto *root = new QHBoxLayout(this);

    auto *left = new QGroupBox(QStringLiteral("Amostras:"), this);
    auto *lg = new QGridLayout(left);
    mkeCodLab = edit(left, "mkeCodLab", true);
    // The limit comes from the database column, so the field cannot hold more than the table's own
    // width.
    mkeCodLab->setMaxLength(db::maxLengthOf(QStringLiteral("qe701045"), QStringLiteral("codlab")));
    mkeProtocolo = edit(left, "mkeProtocolo", true);
    mkeBoletim = edit(left, "mkeBoletim", true);
    mkeCodAmostra = edit(left, "mkeCodAmostra", true);
    lg->addWidget(new QLabel(QStringLiteral("Cod. Lab.:"), left), 0, 0);
    lg->addWidget(mkeCodLab, 0, 1);
    lg->addWidget(new QLabel(QStringLiteral("Protocolo:"), left), 1, 0);
    lg->addWidget(mkeProtocolo, 1, 1);
    lg->addWidget(new QLabel(QStringLiteral("Boletim:"), left), 2, 0);
    lg->addWidget(mkeBoletim, 2, 1);
    lg->addWidget(new QLabel(QStringLiteral("Amostra:"), left), 3, 0);
    lg->addWidget(mkeCodAmostra, 3, 1);
    bmpPesquisa = new QPushButton(QStringLiteral("&Pesquisar"), left);
    bmpPesquisa->setObjectName(QStringLiteral("bmpPesquisa"));
    lg->addWidget(bmpPesquisa, 4, 1);
    trvAmostraDisponivel = new QTreeWidget(left);
    trvAmostraDisponivel->setObjectName(QStringLiteral("trvAmostraDisponivel"));
    trvAmostraDisponivel->setHeaderHidden(true);
    trvAmostraDisponivel->setMinimumWidth(280);
    lg->addWidget(trvAmostraDisponivel, 5, 0, 1, 2);
    root->addWidget(left);

    auto *right = new QVBoxLayout;
    auto *gAmostra = new QGroupBox(QStringLiteral(" Amostra: "), this);
    auto *ga = new QHBoxLayout(gAmostra);
    ccbAmostraDevolvida = new QCheckBox(QStringLiteral("Amostra &Devolv."), gAmostra);
    ccbAmostraDevolvida->setObjectName(QStringLiteral("ccbAmostraDevolvida"));
    ccbSemAmostra = new QCheckBox(QStringLiteral("Sem Amostra."), gAmostra);
    ccbSemAmostra->setObjectName(QStringLiteral("ccbSemAmostra"));
    lblResultado_VOREN = new QLabel(QStringLiteral("Result.VOREN:"), gAmostra);
    dblResultado_VOREN = lookup(gAmostra, "dblResultado_VOREN");
    ga->addWidget(ccbAmostraDevolvida);
    ga->addWidget(ccbSemAmostra);
    ga->addWidget(lblResultado_VOREN);
    ga->addWidget(dblResultado_VOREN);
    right->addWidget(gAmostra);

    // Builds one exam box and stores its controls in the members ending in 1 or 2. The object
    // names carry the same number, so n = 2 yields "dblMetodo_2"; any other n than 1 would
    // overwrite the second set.
    auto grupo = [&](const QString &caption, int n) {
        auto *g = new QGroupBox(caption, this);
        auto *gl = new QGridLayout(g);
        const QByteArray s = QByteArray::number(n);
        // The joined name is a temporary that lives until the call ends; that is enough, since
        // lookup() copies it into the object name.
        QComboBox *mat = lookup(g, ("dblMaterialBiologico" + s).constData());
        QLineEdit *data = edit(g, ("dbeDataDigitacao_" + s).constData());
        ui::makeDateField(data, QStringLiteral("99/99/99;_"));
        QComboBox *met = lookup(g, ("dblMetodo_" + s).constData());
        QComboBox *res = lookup(g, ("dblReslt_" + s).constData());
        QComboBox *lote = lookup(g, ("dblLote_" + s).constData());
        QLineEdit *dil = edit(g, ("dbeDiluicao_" + s).constData());
        dil->setMaxLength(db::maxLengthOf(QStringLiteral("exame"), QStringLiteral("Diluicao")));
        gl->addWidget(new QLabel(QStringLiteral("Material:"), g), 0, 0);
        gl->addWidget(mat, 0, 1);
        gl->addWidget(new QLabel(QStringLiteral("Data digitação:"), g), 0, 2);
        gl->addWidget(data, 0, 3);
        gl->addWidget(new QLabel(QStringLiteral("Método:"), g), 1, 0);
        gl->addWidget(met, 1, 1);
        gl->addWidget(new QLabel(QStringLiteral("Resultado:"), g), 1, 2);
        gl->addWidget(res, 1, 3);
        gl->addWidget(new QLabel(QStringLiteral("Lote:"), g), 2, 0);
        gl->addWidget(lote, 2, 1);
        gl->addWidget(new QLabel(QStringLiteral("Diluição:"), g), 2, 2);
        gl->addWidget(dil, 2, 3);
        (n == 1 ? dblMaterialBiologico1 : dblMaterialBiologico2) = mat;
        (n == 1 ? dbeDataDigitacao_1 : dbeDataDigitacao_2) = data;
        (n == 1 ? dblMetodo_1 : dblMetodo_2) = met;
        (n == 1 ? dblReslt_1 : dblReslt_2) = res;
        (n == 1 ? dblLote_1 : dblLote_2) = lote;
        (n == 1 ? dbeDiluicao_1 : dbeDiluicao_2) = dil;
        right->addWidget(g);
        return g;
    };
    grupo(QStringLiteral("Primeiro resultado:"), 1);
    QGroupBox *segundo = grupo(QStringLiteral("Segundo resultado:"), 2);
    // The cast holds because grupo() gives each box a QGridLayout. That grid uses rows 0 to 2,
    // which leaves 3 and 4 for the final result.
    auto *sl = static_cast<QGridLayout *>(segundo->layout());
    sl->addWidget(new QLabel(QStringLiteral("Resultado final: ___________________________________________"), segundo), 3, 0, 1, 4);
    lblResultadoFinal = new QLabel(segundo);
    lblResultadoFinal->setObjectName(QStringLiteral("lblResultadoFinal"));
    sl->addWidget(lblResultadoFinal, 4, 0, 1, 4);

    right->addWidget(new QLabel(QStringLiteral("Qualidade da Amostra:"), this));
    ltvQualidadeAmostra = new QListWidget(this);
    ltvQualidadeAmostra->setObjectName(QStringLiteral("ltvQualidadeAmostra"));
    right->addWidget(ltvQualidadeAmostra);
    auto *buttons = new QHBoxLayout;
    btnLimparLotes = new QPushButton(QStringLiteral("&Limpar lotes"), this);
    btnLimparLotes->setObjectName(QStringLiteral("btnLimparLotes"));
    btnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    buttons->addStretch();
    buttons->addWidget(btnLimparLotes);
    buttons->addWidget(btnGravar);
    right->addLayout(buttons);
    // Enter from the last field reaches "&Gravar" first: one press too many
    // must not clear the batches just typed.
    QWidget::setTabOrder(ltvQualidadeAmostra, btnGravar);
    QWidget::setTabOrder(btnGravar, btnLimparLotes);
    root->addLayout(right, 1);

    connect(bmpPesquisa, &QPushButton::clicked, this, &TfrmResultadoKRve::pesquisar);
    connect(btnGravar, &QPushButton::clicked, this, &TfrmResultadoKRve::gravar);
    connect(btnLimparLotes, &QPushButton::clicked, this, &TfrmResultadoKRve::limparLotes);
    // The signal is clicked rather than toggled: loading or resetting a sample calls setChecked,
    // which must not run caixaClicada and fill in results nobody asked for.
    connect(ccbAmostraDevolvida, &QCheckBox::clicked, this, [this] { caixaClicada(ccbAmostraDevolvida); });
    connect(ccbSemAmostra, &QCheckBox::clicked, this, [this] { caixaClicada(ccbSemAmostra); });
    connect(trvAmostraDisponivel, &QTreeWidget::itemExpanded, this, &TfrmResultadoKRve::criarFilhos);
    // This is the one path from the tree to the form, whether the user picks a node or mostrarNo()
    // does. The item is null when the tree is emptied. District and bulletin nodes match neither
    // branch and leave the form as it stands.
    connect(trvAmostraDisponivel, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!item)
            return;
        if (item->data(0, KindRole).toInt() == NoAmostra)
            carregarAmostra(item->data(0, KeyRole).toString());
        else if (item->data(0, KindRole).toInt() == NoCodLab)
            resetar(); // a code node loads no sample
    });
    connect(ltvQualidadeAmostra, &QListWidget::itemChanged, this, &TfrmResultadoKRve::qualidadeMudou);
    ltvQualidadeAmostra->installEventFilter(this);
    // The activated signal follows a user's choice and not setCurrentIndex, so showing a loaded
    // sample does not write back into m_amostra.
    connect(dblResultado_VOREN, &QComboBox::activated, this, [this] { m_amostra.voren = dblResultado_VOREN->currentData(); });
    QList<QLineEdit *> busca{mkeCodLab, mkeProtocolo, mkeBoletim, mkeCodAmostra};
    for (QLineEdit *f : busca) {
        f->installEventFilter(this);
        // Enter in a search field with text runs its search; in a blank one
        // it moves on as in every other field.
        connect(f, &QLineEdit::textChanged, f, [f] { f->setProperty(ui::kKeepsEnter, !f->text().trimmed().isEmpty()); });
        // Typing in one search field empties the other three, so a search runs on a single key. It
        // hangs on textEdited, which setText and clear do not emit; otherwise carregarAmostra()
        // filling the four fields in turn would wipe them again.
        connect(f, &QLineEdit::textEdited, this, [busca, f] {
            for (QLineEdit *o : busca)
                if (o != f)
                    o->clear();
        });
    }
    // The handlers capture n and ask exame(n) anew instead of keeping x. As in the other
    // connections, they listen to signals of user input, so code that changes these controls has
    // to call materialMudou, metodoMudou or editado itself.
    for (int n = 1; n <= 2; ++n) {
        Exame x = exame(n);
        x.lote->installEventFilter(this);
        connect(x.material, &QComboBox::activated, this, [this, n] { materialMudou(n); editado(n); });
        connect(x.metodo, &QComboBox::activated, this, [this, n] { metodoMudou(n); editado(n); });
        connect(x.resultado, &QComboBox::activated, this, [this, n] {
            editado(n);
            mostrarLinhaFinal();
        });
        connect(x.lote, &QComboBox::activated, this, [this, n] { editado(n); });
        connect(x.data, &QLineEdit::textEdited, this, [this, n] { editado(n); });
        connect(x.diluicao, &QLineEdit::textEdited, this, [this, n] { editado(n); });
    }
    ui::EnterAsTab::install(this);
    resize(1000, 640);
}

// Made afresh for each call, so it takes the connection and the numinca value current at that
// moment.
Resultados TfrmResultadoKRve::resultados() const { return Resultados(shell::shellDb(), shell::ctx::numinca()); }

// Pairs the controls of exam n with its row in m_amostra, so the rest of the code can treat both
// exams alike. The row pointer leads into the member itself: after m_amostra is assigned a new
// sample, the same pointer shows the new data.
TfrmResultadoKRve::Exame TfrmResultadoKRve::exame(int n)
{
    if (n == 1)
        return {dblMaterialBiologico1, dblMetodo_1, dblReslt_1, dblLote_1, dbeDataDigitacao_1, dbeDiluicao_1, &m_amostra.exame1};
    return {dblMaterialBiologico2, dblMetodo_2, dblReslt_2, dblLote_2, dbeDataDigitacao_2, dbeDiluicao_2, &m_amostra.exame2};
}

// The lists are read at the first showing, not in the constructor; m_carregado keeps later
// showings from reloading them and losing what is typed.
void TfrmResultadoKRve::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_carregado)
        carregarTela();
}

void TfrmResultadoKRve::carregarTela()
{
    m_carregado = true;
    trvAmostraDisponivel->clear();
    // Tens of thousands of samples may wait: the districts and their codes
    // are made now, bulletins and samples when their node is unfolded.
    m_pendentes = resultados().pendentes();
    QList<QTreeWidgetItem *> distritos;
    // Cuts the list into runs of equal district, each a half-open range [i, j). Districts 3, 3, 3,
    // 5 give [0, 3) and [3, 4). Rows of one district must stand together, or it would appear as
    // several nodes.
    for (int i = 0; i < m_pendentes.size();) {
        int j = i;
        while (j < m_pendentes.size() && m_pendentes.at(j).distrito == m_pendentes.at(i).distrito)
            ++j;
        QTreeWidgetItem *dis = novoNo(NoDistrito, i, j);
        criarFilhos(dis);
        distritos.append(dis);
        i = j;
    }
    trvAmostraDisponivel->addTopLevelItems(distritos);
    // Expanding works only once an item belongs to a tree, so it follows addTopLevelItems. The
    // itemExpanded signal it raises finds the children already made and adds nothing.
    for (QTreeWidgetItem *dis : distritos)
        dis->setExpanded(true);

    {
        // Without this, setting up the rows would raise itemChanged and reach qualidadeMudou while
        // the list is half built.
        const QSignalBlocker block(ltvQualidadeAmostra);
        ltvQualidadeAmostra->clear();
        // "NDN" comes first: by identifier.
        db::Query q(shell::shellDb(), QStringLiteral("SELECT Id_tipo_qualidade_amostra, Nome FROM Tipo_qualidade_amostra"
                                                     " WHERE ind_ativacao = 'NAO' ORDER BY Id_tipo_qualidade_amostra"));
        q.exec();
        while (q.next()) {
            auto *item = new QListWidgetItem(db::trimmed(q.value(1)), ltvQualidadeAmostra);
            item->setData(Qt::UserRole, q.value(0));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    const QString materiais = QStringLiteral("SELECT id_tipo_amostra, nome FROM tipo_amostra ORDER BY nome");
    fill(dblMaterialBiologico1, materiais, QStringLiteral("id_tipo_amostra"), QStringLiteral("nome"));
    fill(dblMaterialBiologico2, materiais, QStringLiteral("id_tipo_amostra"), QStringLiteral("nome"));
    fill(dblResultado_VOREN,
         QStringLiteral("SELECT Id_Tipo_resultado, nome || ' - ' || descricao AS nome_descricao FROM Tipo_Resultado"
                        " WHERE ind_inativo = 'NAO' ORDER BY nome"),
         QStringLiteral("Id_Tipo_resultado"), QStringLiteral("nome_descricao"));
    // Comes last because it shows two blank exams, which needs the combos to have their entries.
    resetar();
}

// Makes a node for rows [first, last) of m_pendentes. Its caption and key are taken from the first
// row, which is enough because the rows in a range share that level's key. The stored indexes are
// valid only as long as m_pendentes is not replaced, which is why carregarTela() clears the tree
// first.
QTreeWidgetItem *TfrmResultadoKRve::novoNo(int kind, int first, int last) const
{
    const AmostraPendente &p = m_pendentes.at(first);
    QTreeWidgetItem *item = nullptr;
    switch (kind) {
    case NoDistrito:
        item = new QTreeWidgetItem({QStringLiteral("Distrito: ") + p.descricaoDistrito});
        item->setData(0, KeyRole, p.distrito);
        break;
    case NoCodLab:
        item = new QTreeWidgetItem({QStringLiteral("Cód. laboratório: ") + p.codlab});
        item->setData(0, KeyRole, p.codlab);
        break;
    case NoBoletim:
        item = new QTreeWidgetItem({QStringLiteral("Boletim:") + QString::number(p.boletim)});
        item->setData(0, KeyRole, p.boletim);
        break;
    default:
        item = new QTreeWidgetItem({p.codamostra + QStringLiteral(" - ") + p.nomecao});
        item->setData(0, KeyRole, p.codamostra);
        break;
    }
    item->setData(0, KindRole, kind);
    item->setData(0, FirstRole, first);
    item->setData(0, LastRole, last);
    // Shows the unfold arrow although no child exists yet; without it the user could not open the
    // node, and opening it is what creates the children.
    if (kind != NoAmostra)
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

// Creates the next level under a node the first time it is needed; a node that has children is
// left alone, so expanding, searching and stepping forward can all call it freely. For a code node
// over rows [5, 9) with bulletins 20, 20, 21, 21 it adds two nodes, [5, 7) and [7, 9).
void TfrmResultadoKRve::criarFilhos(QTreeWidgetItem *item)
{
    const int kind = item->data(0, KindRole).toInt();
    if (kind == NoAmostra || item->childCount() > 0)
        return;
    const int first = item->data(0, FirstRole).toInt();
    const int last = item->data(0, LastRole).toInt();
    // Children share the key of their level within the parent's range.
    const auto mesmo = [kind, this](int a, int b) {
        const AmostraPendente &x = m_pendentes.at(a), &y = m_pendentes.at(b);
        switch (kind) {
        case NoDistrito:
            return x.codlab == y.codlab;
        case NoCodLab:
            return x.boletim == y.boletim;
        default:
            return false; // each sample its own node
        }
    };
    QList<QTreeWidgetItem *> filhos;
    for (int i = first; i < last;) {
        int j = i + 1;
        while (j < last && mesmo(i, j))
            ++j;
        // The child's kind is kind + 1, so the enum has to keep the order district, code,
        // bulletin, sample without gaps.
        filhos.append(novoNo(kind + 1, i, j));
        i = j;
    }
    // From here the arrow depends on real children.
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    item->addChildren(filhos);
}

// Finds the row of the sample in m_pendentes, then goes down from the district through whichever
// node's range holds that index, building levels on the way. Index 7 may lead through [5, 12), [5,
// 9) and [7, 9) to the sample node [7, 8). If the code occurs twice the last row wins; a sample
// that is not in the list gives null.
QTreeWidgetItem *TfrmResultadoKRve::noDaAmostra(const QString &codamostra)
{
    const QString codigo = codamostra.trimmed();
    int at = -1;
    for (int i = 0; i < m_pendentes.size(); ++i)
        if (m_pendentes.at(i).codamostra.trimmed() == codigo)
            at = i;
    if (at < 0)
        return nullptr;
    QTreeWidgetItem *item = nullptr;
    for (int t = 0; t < trvAmostraDisponivel->topLevelItemCount() && !item; ++t) {
        QTreeWidgetItem *top = trvAmostraDisponivel->topLevelItem(t);
        if (top->data(0, FirstRole).toInt() <= at && at < top->data(0, LastRole).toInt())
            item = top;
    }
    while (item && item->data(0, KindRole).toInt() != NoAmostra) {
        criarFilhos(item);
        QTreeWidgetItem *dentro = nullptr;
        for (int c = 0; c < item->childCount() && !dentro; ++c) {
            QTreeWidgetItem *child = item->child(c);
            if (child->data(0, FirstRole).toInt() <= at && at < child->data(0, LastRole).toInt())
                dentro = child;
        }
        item = dentro;
    }
    return item;
}

// Gives the node that follows in top-to-bottom order: the first child, else the next sibling, else
// the next sibling of the nearest ancestor that has one. After the last sample of a bulletin that
// is the next bulletin or code node, not a sample, so a caller must check the kind. Null means the
// tree has ended.
QTreeWidgetItem *TfrmResultadoKRve::proximoNo(QTreeWidgetItem *item)
{
    criarFilhos(item);
    if (item->childCount() > 0)
        return item->child(0);
    for (QTreeWidgetItem *at = item; at; at = at->parent()) {
        QTreeWidgetItem *parent = at->parent();
        const int index = parent ? parent->indexOfChild(at) : trvAmostraDisponivel->indexOfTopLevelItem(at);
        const int count = parent ? parent->childCount() : trvAmostraDisponivel->topLevelItemCount();
        if (index + 1 < count)
            return parent ? parent->child(index + 1) : trvAmostraDisponivel->topLevelItem(index + 1);
    }
    return nullptr;
}

void TfrmResultadoKRve::mostrarNo(QTreeWidgetItem *item)
{
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    // Making the item current raises currentItemChanged, and that handler loads the sample. If the
    // item is current already, nothing is raised and nothing loads.
    trvAmostraDisponivel->setCurrentItem(item);
    trvAmostraDisponivel->scrollToItem(item);
}

// Offers the methods linked to the chosen material, then refreshes what hangs on the method. With
// no material the query matches no row, which leaves just the blank entry.
void TfrmResultadoKRve::materialMudou(int n)
{
    Exame x = exame(n);
    fill(x.metodo, QStringLiteral("SELECT DISTINCT m.id_tipo_metodo_exame, m.nome FROM tipo_metodo_exame m"
                                  " JOIN tipo_metodo_exame_tipo_amostra t ON t.id_tipo_metodo_exame = m.id_tipo_metodo_exame"
                                  " WHERE t.id_tipo_amostra = :mat ORDER BY m.nome"),
         QStringLiteral("id_tipo_metodo_exame"), QStringLiteral("nome"),
         {{QStringLiteral("mat"), x.material->currentData()}});
    metodoMudou(n);
}

// Refills results and batches for the chosen method. Without a method the result list keeps its
// present rows, while the batch list is reduced to the blank entry.
void TfrmResultadoKRve::metodoMudou(int n)
{
    Exame x = exame(n);
    const QVariant metodo = x.metodo->currentData();
    if (!metodo.isNull())
        fill(x.resultado, QStringLiteral("SELECT r.Id_Tipo_resultado, r.nome FROM Tipo_resultado_tipo_metodo_exame t"
                                         " JOIN Tipo_Resultado r ON r.Id_Tipo_resultado = t.Id_Tipo_resultado"
                                         " WHERE t.id_tipo_metodo_exame = :met ORDER BY r.nome"),
             QStringLiteral("Id_Tipo_resultado"), QStringLiteral("nome"), {{QStringLiteral("met"), metodo}});
    encherLotes(n, false);
}

void TfrmResultadoKRve::encherLotes(int n, bool todos)
{
    Exame x = exame(n);
    const QVariant metodo = x.metodo->currentData();
    if (metodo.isNull()) {
        const QSignalBlocker block(x.lote);
        x.lote->clear();
        // Keeps the rule that row 0 is the blank entry, which mostrar(), limparLotes() and
        // caixaClicada() count on.
        x.lote->addItem(QString(), QVariant());
        return;
    }
    fill(x.lote, QStringLiteral("SELECT Id_lote_exame, Numero_lote FROM lote_exame WHERE id_tipo_metodo_exame = :met")
                     + (todos ? QString() : QStringLiteral(" AND ind_inativo = 'LIBERADO'"))
                     + QStringLiteral(" ORDER BY Numero_lote"),
         QStringLiteral("Id_lote_exame"), QStringLiteral("Numero_lote"), {{QStringLiteral("met"), metodo}});
}

// Flags exam n as changed. A row that is novo() gets no flag, and nothing is flagged while
// mostrarExame() is filling the controls.
void TfrmResultadoKRve::editado(int n)
{
    if (m_mostrando)
        return;
    Exame x = exame(n);
    if (!x.row->novo())
        x.row->editado = true;
}

// Copies a row to its controls. Each key is selected after the list it belongs to was refilled:
// choosing the method before materialMudou() could miss it in the old list and leave the blank
// entry selected. The second call to metodoMudou() is needed because the first ran before the
// stored method was chosen.
void TfrmResultadoKRve::mostrarExame(int n)
{
    m_mostrando = true;
    Exame x = exame(n);
    mostrar(x.material, x.row->material);
    materialMudou(n);
    mostrar(x.metodo, x.row->metodo);
    metodoMudou(n);
    mostrar(x.resultado, x.row->resultado);
    mostrar(x.lote, x.row->lote);
    x.data->setText(dataTexto(x.row->dataDigitacao));
    x.diluicao->setText(x.row->diluicao.toString());
    m_mostrando = false;
}

QDate TfrmResultadoKRve::lerData(const QString &text)
{
    return sys::readTypedDate(text).date;
}

// The reverse of mostrarExame(): overwrites the row with what the controls hold. A blank combo
// gives a null key, and a blank dilution is stored as null rather than as empty text.
void TfrmResultadoKRve::lerExame(int n)
{
    Exame x = exame(n);
    x.row->material = x.material->currentData();
    x.row->metodo = x.metodo->currentData();
    x.row->resultado = x.resultado->currentData();
    x.row->resultadoNome = x.resultado->currentText();
    x.row->lote = x.lote->currentData();
    const QString dil = x.diluicao->text().trimmed();
    x.row->diluicao = dil.isEmpty() ? QVariant() : QVariant(dil);
    // An impossible date goes on as such: the save refuses it.
    x.row->dataDigitacao = sys::typedDateValue(x.data->text());
}

void TfrmResultadoKRve::carregarAmostra(const QString &codamostra)
{
    // When nothing is loaded, the form and m_amostra keep their former content.
    const auto loaded = resultados().carregar(codamostra);
    if (!loaded)
        return;
    // Must precede the calls below, since mostrarExame() reads the exams out of m_amostra.
    m_amostra = *loaded;
    mkeCodLab->setText(m_amostra.codlab);
    mkeProtocolo->setText(m_amostra.protocolo);
    mkeBoletim->setText(m_amostra.boletim);
    mkeCodAmostra->setText(m_amostra.codamostra);
    const bool cp = m_amostra.vorenVisivel();
    dblResultado_VOREN->setVisible(cp);
    lblResultado_VOREN->setVisible(cp);
    mostrar(dblResultado_VOREN, m_amostra.voren);
    mostrarExame(1);
    mostrarExame(2);
    {
        // Each tick set here would otherwise count as the user's: qualidadeMudou would flag an
        // exam as edited and could ask about NDN.
        const QSignalBlocker block(ltvQualidadeAmostra);
        for (int i = 0; i < ltvQualidadeAmostra->count(); ++i) {
            QListWidgetItem *item = ltvQualidadeAmostra->item(i);
            item->setCheckState(m_amostra.qualidade.contains(item->data(Qt::UserRole).toInt()) ? Qt::Checked
                                                                                              : Qt::Unchecked);
        }
    }
    ccbAmostraDevolvida->setChecked(m_amostra.devolvida);
    ccbSemAmostra->setChecked(m_amostra.semAmostra);
    lblResultadoFinal->setText(
        Resultados::linhaCarregada(m_amostra, !m_amostra.exame1.novo() && !m_amostra.exame2.novo()));
}

// Reads both exams into m_amostra so that the line follows the result just picked, before any
// save. After this call m_amostra holds unsaved values.
void TfrmResultadoKRve::mostrarLinhaFinal()
{
    lerExame(1);
    lerExame(2);
    lblResultadoFinal->setText(
        Resultados::linhaCarregada(m_amostra, !m_amostra.exame1.novo() && !m_amostra.exame2.novo()));
}

// Empties the form by showing a blank AmostraTela. The tree keeps its current node, and the VOREN
// controls stay hidden until a loaded sample calls for them.
void TfrmResultadoKRve::resetar()
{
    m_amostra = AmostraTela();
    for (QLineEdit *f : {mkeCodLab, mkeProtocolo, mkeBoletim, mkeCodAmostra})
        f->clear();
    mostrarExame(1);
    mostrarExame(2);
    const QSignalBlocker block(ltvQualidadeAmostra);
    for (int i = 0; i < ltvQualidadeAmostra->count(); ++i)
        ltvQualidadeAmostra->item(i)->setCheckState(Qt::Unchecked);
    ccbAmostraDevolvida->setChecked(false);
    ccbSemAmostra->setChecked(false);
    lblResultadoFinal->clear();
    dblResultado_VOREN->setVisible(false);
    lblResultado_VOREN->setVisible(false);
}

void TfrmResultadoKRve::buscar(QLineEdit *campo)
{
    const QString text = campo->text().trimmed();
    if (text.isEmpty())
        return;
    const char *coluna = campo == mkeCodLab ? "codlab"
        : campo == mkeProtocolo            ? "numproto"
        : campo == mkeBoletim              ? "numboletim"
                                           : "codamostra";
    const QStringList found = resultados().buscar(QLatin1String(coluna), text);
    // The four values come in the order code, protocol, bulletin, sample. With no match the fields
    // stay as typed and pesquisar() still runs; since typing clears the other fields, it then has
    // a sample code only if that was the field used.
    if (!found.isEmpty()) {
        mkeCodLab->setText(found[0]);
        mkeProtocolo->setText(found[1]);
        mkeBoletim->setText(found[2]);
        mkeCodAmostra->setText(found[3]);
    }
    dblMaterialBiologico1->setFocus();
    pesquisar();
}

void TfrmResultadoKRve::pesquisar()
{
    const QString codigo = mkeCodAmostra->text().trimmed();
    QTreeWidgetItem *achado = noDaAmostra(codigo);
    if (!achado) {
        ui::dialogs().plain(QStringLiteral("Amostra ") + codigo + QStringLiteral(" não localizada!"), {}, this);
        return;
    }
    // Selecting the node that is already current raises no signal, so the sample is loaded
    // directly here; this also brings back its stored values after edits.
    if (trvAmostraDisponivel->currentItem() == achado)
        carregarAmostra(codigo);
    else
        mostrarNo(achado);
    // Loading offered released batches only, where a stored batch that is no longer released shows
    // as blank. The lists are widened to all batches and the stored keys selected again. This must
    // follow the load, which would narrow the lists once more.
    encherLotes(1, true);
    encherLotes(2, true);
    mostrar(dblLote_1, m_amostra.exame1.lote);
    mostrar(dblLote_2, m_amostra.exame2.lote);
}

// Keeps the two boxes from being ticked together, then gives each exam that has no result yet the
// result TR, today's date by the server's clock, a method, a batch and the dilution "000:00". An
// exam with a result is left untouched.
void TfrmResultadoKRve::caixaClicada(QCheckBox *box)
{
    QCheckBox *outra = box == ccbAmostraDevolvida ? ccbSemAmostra : ccbAmostraDevolvida;
    if (box->isChecked())
        outra->setChecked(false);
    const QVariant tr = db::scalar(shell::shellDb(), QStringLiteral("SELECT Id_Tipo_resultado FROM Tipo_Resultado WHERE nome = 'TR'"));
    const QString hoje = db::serverNow(shell::shellDb()).date().toString(QStringLiteral("dd/MM/yy"));
    for (int n = 1; n <= 2; ++n) {
        Exame x = exame(n);
        if (!x.resultado->currentData().isNull())
            continue;
        x.data->setText(hoje);
        // Row 0 is the blank entry, so a count above 1 means there is a real method and row 1 is
        // the first. Setting it from code does not raise activated, hence the direct call to
        // metodoMudou().
        if (x.metodo->count() > 1) {
            x.metodo->setCurrentIndex(1);
            metodoMudou(n);
        }
        // The method's own list may lack TR; without adding it, mostrar() would fall back to the
        // blank entry.
        if (x.resultado->findData(tr) < 0)
            x.resultado->addItem(QStringLiteral("TR"), tr);
        mostrar(x.resultado, tr);
        x.lote->setCurrentIndex(x.lote->count() > 1 ? 1 : 0);
        x.diluicao->setText(QStringLiteral("000:00"));
        editado(n);
    }
}

// Keeps NDN, expected in row 0, from standing together with any other mark. When a tick breaks
// this, the user's answer decides which side is cleared: with NDN set and another item ticked, Yes
// clears NDN and No clears all the others.
void TfrmResultadoKRve::qualidadeMudou(QListWidgetItem *item)
{
    // The marks are saved with the last exam: it is edited now.
    editado(m_amostra.exame2.novo() ? 1 : 2);
    // Removing a tick cannot create a conflict, so only a new tick goes on to the checks.
    if (ltvQualidadeAmostra->count() == 0 || item->checkState() != Qt::Checked)
        return;
    // The changes below would otherwise call this method again for each item and could open a
    // second question.
    const QSignalBlocker block(ltvQualidadeAmostra);
    QListWidgetItem *ndn = ltvQualidadeAmostra->item(0);
    bool outros = false;
    for (int i = 1; i < ltvQualidadeAmostra->count(); ++i)
        outros = outros || (ltvQualidadeAmostra->item(i)->checkState() == Qt::Checked && ltvQualidadeAmostra->item(i) != item);
    auto desmarcarOutros = [this] {
        for (int i = 1; i < ltvQualidadeAmostra->count(); ++i)
            ltvQualidadeAmostra->item(i)->setCheckState(Qt::Unchecked);
    };
    if (item != ndn && ndn->checkState() == Qt::Checked) {
        const auto answer = ui::dialogs().confirm(
            ui::messageText(QStringLiteral("Para que este item fique marcado, o item NDN não pode estar marcado.\rClique em SIM para desmarcar o item NDN.")),
            ui::Yes | ui::No, ui::Yes, {}, this);
        if (answer == ui::Yes)
            ndn->setCheckState(Qt::Unchecked);
        else
            desmarcarOutros();
    } else if (item == ndn && outros) {
        const auto answer = ui::dialogs().confirm(
            ui::messageText(QStringLiteral("A marcação do NDN implica na não marcação dos outros itens da lista.\rClique em SIM para desmarcar os outros itens.")),
            ui::Yes | ui::No, ui::Yes, {}, this);
        if (answer == ui::Yes)
            desmarcarOutros();
        else
            ndn->setCheckState(Qt::Unchecked);
    }
}

// Changes the controls only; the rows in m_amostra take the blank batches when lerExame() next
// runs. Since setCurrentIndex does not raise activated, editado() is called here.
void TfrmResultadoKRve::limparLotes()
{
    for (int n = 1; n <= 2; ++n) {
        Exame x = exame(n);
        x.lote->setCurrentIndex(0);
        editado(n);
    }
}

void TfrmResultadoKRve::gravar()
{
    // A typing date that names no day is refused, not saved as empty.
    if (!ui::checkDateFields(this, {dbeDataDigitacao_1, dbeDataDigitacao_2}))
        return;
    m_amostra.codlab = mkeCodLab->text();
    m_amostra.protocolo = mkeProtocolo->text();
    m_amostra.boletim = mkeBoletim->text();
    m_amostra.codamostra = mkeCodAmostra->text();
    m_amostra.devolvida = ccbAmostraDevolvida->isChecked();
    m_amostra.semAmostra = ccbSemAmostra->isChecked();
    m_amostra.voren = dblResultado_VOREN->currentData();
    lerExame(1);
    lerExame(2);
    // The list is rebuilt from the ticks; without the clear, marks loaded with the sample would
    // stay after being unticked and others would be doubled.
    m_amostra.qualidade.clear();
    for (int i = 0; i < ltvQualidadeAmostra->count(); ++i)
        if (ltvQualidadeAmostra->item(i)->checkState() == Qt::Checked)
            m_amostra.qualidade.append(ltvQualidadeAmostra->item(i)->data(Qt::UserRole).toInt());

    Gravacao g;
    try {
        g = resultados().gravar(m_amostra, gCdauxsan);
    } catch (const db::DbError &e) {
        // A value refused before any write is an error of the save as well:
        // its own words wait under the box's details.
        ui::showDbError(e, this, QStringLiteral("Erro ao gravar!"));
        return;
    }
    // A message from the save ends the step here: it is shown, and the form stays on this sample
    // without moving on.
    if (!g.mensagem.isEmpty()) {
        ui::dialogs().plain(g.mensagem, {}, this);
        return;
    }
    if (!g.linhaFinal.isEmpty())
        lblResultadoFinal->setText(g.linhaFinal);

    // The next sample of the tree.
    QTreeWidgetItem *atual = trvAmostraDisponivel->currentItem();
    QTreeWidgetItem *proximo = atual ? proximoNo(atual) : nullptr;
    // Put together now, because resetar() and the loading of the next sample replace the m_amostra
    // it quotes.
    const QString ultima = QStringLiteral("A amostra \"") + m_amostra.codamostra + QStringLiteral("\" é a ultima do boletim \"")
        + m_amostra.boletim + QStringLiteral("\" Insira a próxima amostra. ");
    // A code node next means this was the last sample of its laboratory code, so the form is
    // emptied for a new search. At the end of the tree, below, the sample stays on screen.
    if (proximo && proximo->data(0, KindRole).toInt() == NoCodLab) {
        ui::dialogs().plain(ultima, {}, this);
        resetar();
        mkeCodAmostra->setFocus();
        return;
    }
    if (!proximo) {
        ui::dialogs().plain(ultima, {}, this);
        mkeCodAmostra->setFocus();
        return;
    }
    if (ui::dialogs().confirm(QStringLiteral("Deseja cadastrar o proximo??"), ui::Yes | ui::No, ui::Yes, {}, this) != ui::Yes)
        return;
    mostrarNo(proximo);
    // If the next node is a sample, mostrarNo() has just loaded it, so this looks at the new
    // sample: with a first result present, typing goes on in the second exam.
    if (!m_amostra.exame1.resultado.isNull())
        dblMaterialBiologico2->setFocus();
    else
        dblMetodo_1->setFocus();
    const QString hoje = db::serverNow(shell::shellDb()).date().toString(QStringLiteral("dd/MM/yy"));
    // Fills a missing or unreadable date with the one the save returned for the same exam, or with
    // today if there was none. With g.data1 at 2024-03-05 an empty first date becomes "05/03/24";
    // a valid date is kept.
    auto carregarData = [&](QLineEdit *campo, const QVariant &gravada, int n) {
        if (!lerData(campo->text()).isValid()) {
            const QString d = dataTexto(gravada);
            campo->setText(d.isEmpty() ? hoje : d);
            editado(n);
        }
    };
    carregarData(dbeDataDigitacao_1, g.data1, 1);
    carregarData(dbeDataDigitacao_2, g.data2, 2);
}

bool TfrmResultadoKRve::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the quality list puts the focus on its first item ("NDN").
    if (watched == ltvQualidadeAmostra && event->type() == QEvent::FocusIn) {
        if (ltvQualidadeAmostra->count() > 0)
            ltvQualidadeAmostra->setCurrentRow(0);
        return QDialog::eventFilter(watched, event);
    }
    // Entering a batch control offers the released batches again, after a
    // search had offered every batch of the method.
    if (event->type() == QEvent::FocusIn && (watched == dblLote_1 || watched == dblLote_2)) {
        const int n = watched == dblLote_1 ? 1 : 2;
        QComboBox *lote = exame(n).lote;
        // Remembered because the refill may drop a batch that is not released. The control then
        // shows another value, and the exam has to count as edited so that screen and saved row
        // agree.
        const QVariant antes = lote->currentData();
        encherLotes(n, false);
        if (lote->currentData() != antes)
            editado(n); // the batch shown is the one saved
        return QDialog::eventFilter(watched, event);
    }
    // Of the controls this window installs itself on as a filter, only the four search fields are
    // line edits, so Enter here always means a search.
    auto *campo = qobject_cast<QLineEdit *>(watched);
    if (campo && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            buscar(campo);
            // Taking the key here keeps it from the field and from the dialog, where Enter could
            // press a default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace murva::laboratory
