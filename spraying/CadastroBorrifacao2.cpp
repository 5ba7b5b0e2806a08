#include "spraying/CadastroBorrifacao2.h"

#include "platform/db/Dialect.h"
#include "platform/db/Failure.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"
#include "platform/system/DataFolder.h"
#include "platform/system/Formats.h"
#include "platform/system/TypedDate.h"
#include "platform/ui/DataActionList.h"
#include "platform/ui/DateCheck.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/Context.h"
#include "shell/FixedCodes.h"
#include "shell/Register.h"
#include "shell/SemanaEpidemiologica.h"
#include "shell/ShellHooks.h"
#include "shell/ShellWidgets.h"
#include "shell/StreetNotFound.h"
#include "shell/TextHelpers.h"
#include "spraying/BoletimBorrifacao.h"
#include "spraying/CadastroBorrifacao2Pesq.h"
#include "spraying/ItensGrade.h"
#include "spraying/ListasBoletim.h"
#include "territory/FormataQuadra.h"
#include "territory/GridQuery.h"
#include "territory/Pickers.h"
#include "territory/StreetTargets.h"
#include "platform/ui/DateField.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTableView>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace murva::spraying {

namespace {
using shell::S;
using shell::vazio;

QVariant inteiro(const QVariant &v)
{
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}


QDate dataOperacao(const QString &texto)
{
    const QString t = texto.trimmed().left(10);
    QDate d = QDate::fromString(t, S("dd/MM/yyyy"));
    return d.isValid() ? d : QDate::fromString(t, Qt::ISODate);
}

// The code before " - " of a list's text ("1 - Não trabalhada" gives "1").
QString codigoDaLista(const QComboBox *c)
{
    const QString t = c->currentText();
    const int i = t.indexOf(S(" - "));
    return i > 0 ? t.left(i).trimmed() : QString();
}

void poeLista(QComboBox *c, const QVariant &valor)
{
    const QString v = valor.toString().trimmed();
    int indice = -1;
    if (!v.isEmpty())
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).startsWith(v + S(" - ")))
                indice = i;
    c->setCurrentIndex(indice);
}

bool ativo(const QWidget *w) { return w->property("ativo").toBool(); }

void marca(QWidget *w, bool on)
{
    w->setProperty("ativo", on);
    w->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    w->setBackgroundRole(on ? QPalette::Base : QPalette::Midlight);
}

QLineEdit *edit(const QString &nome, QWidget *parent, int largura, int maximo = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setMaximumWidth(largura);
    if (maximo > 0)
        e->setMaxLength(maximo);
    return e;
}

QComboBox *lista(const QString &nome, QWidget *parent, const QStringList &itens = {})
{
    auto *c = new QComboBox(parent);
    c->setObjectName(nome);
    c->setMinimumWidth(160);
    c->addItems(itens);
    c->setCurrentIndex(-1);
    return c;
}

} // namespace

const QStringList &categoriasBorrifacao2()
{
    static const QStringList c = shell::categoryCaptions(
        {S("AM"), S("CA"), S("CE"), S("CP"), S("CPA"), S("CPC"), S("DE"), S("IN"), S("MO"), S("RH")}, shell::CategorySpelling::Spraying);
    return c;
}

QString siglaCategoria(const QString &texto)
{
    const QString t = texto.trimmed();
    const int i = t.indexOf(QLatin1Char(' '));
    return i < 0 ? t : t.left(i);
}

int indiceCategoriaBorrifacao2(const QString &catbole)
{
    const QString c = catbole.trimmed().left(2);
    if (c.isEmpty())
        return -1;
    for (int i = 0; i < categoriasBorrifacao2().size(); ++i)
        if (siglaCategoria(categoriasBorrifacao2().at(i)).left(2) == c)
            return i;
    return -1;
}

bool categoriaTemCodigo(const QString &s)
{
    return s == QLatin1String("AM") || s == QLatin1String("CE") || s == QLatin1String("RH");
}

bool categoriaTemAmostra(const QString &s) { return s == QLatin1String("MO") || s == QLatin1String("IN"); }

TfrmCadastroBorrifacao2::TfrmCadastroBorrifacao2(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(db.isValid() ? db : shell::shellDb())
{
    setObjectName(S("frmCadastroBorrifacao2"));
    setWindowState(Qt::WindowMaximized);
    resize(1200, 820);
    auto *layout = new QVBoxLayout(this);

    tlbBoletim = new QToolBar(this);
    tlbBoletim->setObjectName(S("tlbBoletim"));
    tlbBoletim->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(tlbBoletim);

    auto *cab = new QGroupBox(S("Boletim"), this);
    cab->setObjectName(S("grbBoletim"));
    auto *g = new QGridLayout(cab);
    dbeCodBoletim = edit(S("dbeCodBoletim"), cab, 80);
    dbeCodBoletim->setReadOnly(true);
    dbeCodBoletim->setFocusPolicy(Qt::NoFocus);
    dbeCodArea = edit(S("dbeCodArea"), cab, 80);
    dblDescArea = lista(S("dblDescArea"), cab);
    dbeDataBorrifacao = edit(S("dbeDataBorrifacao"), cab, 110);
    ui::makeDateField(dbeDataBorrifacao, S("99/99/9999;_"));
    dbeAgSanitario = edit(S("dbeAgSanitario"), cab, 80);
    dblDescAgSanitario = lista(S("dblDescAgSanitario"), cab);
    dbeSemEpi = edit(S("dbeSemEpi"), cab, 160, 11);
    dbeSemEpi->setEnabled(false);
    dbcCategoria = lista(S("dbcCategoria"), cab, categoriasBorrifacao2());
    dbeCodSupervisor = edit(S("dbeCodSupervisor"), cab, 80);
    dblDescSupervisor = lista(S("dblDescSupervisor"), cab);
    dbeCodCategoria = edit(S("dbeCodCategoria"), cab, 100);
    btnCodCategoria = new QPushButton(S("..."), cab);
    btnCodCategoria->setObjectName(S("btnCodCategoria"));
    btnCodCategoria->setMaximumWidth(32);
    int r = 0;
    const auto par = [](QGridLayout *grade, QWidget *pai, int row, int col, const QString &rotulo, QWidget *w,
                        int span = 1) {
        grade->addWidget(new QLabel(rotulo, pai), row, col);
        grade->addWidget(w, row, col + 1, 1, span);
    };
    // Rows top to bottom in the order Tab and Enter take the fields.
    par(g, cab, r++, 0, S("Boletim"), dbeCodBoletim);
    par(g, cab, r, 0, S("Área "), dbeCodArea);
    par(g, cab, r++, 2, S("Descrição da Área:"), dblDescArea, 3);
    par(g, cab, r, 0, S("Data Borrifação:"), dbeDataBorrifacao);
    par(g, cab, r++, 2, S("Seman. Epid.:"), dbeSemEpi);
    par(g, cab, r, 0, S("Nº Ag. Sanit.:"), dbeAgSanitario);
    par(g, cab, r++, 2, S("Nome Ag. Sanit.:"), dblDescAgSanitario, 3);
    par(g, cab, r, 0, S("Nº Encarreg.:"), dbeCodSupervisor);
    par(g, cab, r++, 2, S("Nome Encarreg.:"), dblDescSupervisor, 3);
    par(g, cab, r, 0, S("Categoria:"), dbcCategoria, 2);
    par(g, cab, r, 3, S("Código:"), dbeCodCategoria);
    g->addWidget(btnCodCategoria, r++, 5);
    const QList<QWidget *> ordem = {dbeCodArea,       dblDescArea,       dbeDataBorrifacao, dbeAgSanitario,
                                    dblDescAgSanitario, dbeCodSupervisor, dblDescSupervisor, dbcCategoria,
                                    dbeCodCategoria,  btnCodCategoria};
    for (int i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem.at(i - 1), ordem.at(i));
    g->setColumnStretch(6, 1);
    layout->addWidget(cab);

    tlbItens = new QToolBar(this);
    tlbItens->setObjectName(S("tlbItens"));
    tlbItens->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(tlbItens);

    auto *it = new QGroupBox(S("Imóveis borrifados"), this);
    it->setObjectName(S("grbItens"));
    auto *gi = new QGridLayout(it);
    dbeSeguencia = edit(S("dbeSeguencia"), it, 90);
    dbeSeguencia->setReadOnly(true);
    dbeSeguencia->setFocusPolicy(Qt::NoFocus);
    dbeCodAmostra = edit(S("dbeCodAmostra"), it, 100, 10);
    dblInquerito = lista(S("dblInquerito"), it);
    dbeQuarteirao = edit(S("dbeQuarteirao"), it, 90, 6);
    ui::makeUpperCase(dbeQuarteirao);
    dbeProprietario = edit(S("dbeProprietario"), it, 420, 60);
    ui::makeUpperCase(dbeProprietario);
    dbeCodLograd = edit(S("dbeCodLograd"), it, 90);
    dbeSelLograd = edit(S("dbeSelLograd"), it, 50);
    dbeSelLograd->setReadOnly(true);
    dbeSelLograd->setFocusPolicy(Qt::NoFocus);
    dbeTipoLograd = edit(S("dbeTipoLograd"), it, 60, 3);
    ui::makeUpperCase(dbeTipoLograd);
    dbeDescLograd = edit(S("dbeDescLograd"), it, 360, 50);
    ui::makeUpperCase(dbeDescLograd);
    bmpLocalizaLograd = new QPushButton(S("..."), it);
    bmpLocalizaLograd->setObjectName(S("bmpLocalizaLograd"));
    bmpLocalizaLograd->setMaximumWidth(32);
    bmpLocalizaLograd->setToolTip(S("Pesquisa logradouro"));
    dbeNumLograd = edit(S("dbeNumLograd"), it, 90);
    dbeNumLograd->setValidator(new QIntValidator(0, 999999999, dbeNumLograd));
    dbeComplemento = edit(S("dbeComplemento"), it, 120, 10);
    ui::makeUpperCase(dbeComplemento);
    cbbSituacao = lista(S("cbbSituacao"), it, {S("0 - Casa trabalhada"), S("1 - Não trabalhada")});
    dbeCarga = edit(S("dbeCarga"), it, 70, 4);
    dbcProdUtil = lista(S("dbcProdUtil"), it, produtosBorrifacao());
    cbbUnidadeBorrifada =
        lista(S("cbbUnidadeBorrifada"), it, {S("0 - Interna"), S("1 - Externa"), S("2 - Interna e externa")});
    cbbMotivo = lista(S("cbbMotivo"), it, {S("0 - Casa Fechada"), S("1 - Casa Recusada")});
    dbeObs = edit(S("dbeObs"), it, 420, 50);
    r = 0;
    par(gi, it, r, 0, S("Sequência:"), dbeSeguencia);
    par(gi, it, r, 2, S("Cód. Amostra Inquérito :"), dbeCodAmostra);
    par(gi, it, r++, 4, S("Inquérito Canino :"), dblInquerito);
    par(gi, it, r, 0, S("Quarteirão:"), dbeQuarteirao);
    par(gi, it, r++, 2, S("Proprietário:"), dbeProprietario, 3);
    par(gi, it, r, 0, S("Nº Lograd.:"), dbeCodLograd);
    par(gi, it, r, 2, S("Seg.:"), dbeSelLograd);
    par(gi, it, r++, 4, S("Tipo:"), dbeTipoLograd);
    par(gi, it, r, 0, S("Descrição Lograd.:"), dbeDescLograd, 3);
    gi->addWidget(bmpLocalizaLograd, r++, 4);
    par(gi, it, r, 0, S("Número:"), dbeNumLograd);
    par(gi, it, r++, 2, S("Complemento:"), dbeComplemento);
    par(gi, it, r, 0, S(" Situação: "), cbbSituacao);
    par(gi, it, r, 2, S("Qt. carga:"), dbeCarga);
    par(gi, it, r++, 4, S("Produto Utilizado:"), dbcProdUtil);
    par(gi, it, r, 0, S("Unidade Borrifada:"), cbbUnidadeBorrifada);
    par(gi, it, r++, 2, S("Motivo:"), cbbMotivo);
    par(gi, it, r++, 0, S("Observações:"), dbeObs, 3);
    gi->setColumnStretch(6, 1);
    layout->addWidget(it);

    qryBoletim = new db::PagedModel(this);
    qryBoletim->setObjectName(S("qryBoletim"));
    qryBoletim->setPageSize(100);
    qrySeguencia = new shell::CachedDataset(S("qe701052"), S("seqbole"), colunasItem(), this);
    qrySeguencia->setObjectName(S("qrySeguencia"));
    qrySeguencia->setKeyColumns({S("seqbole"), S("numbole"), S("num_idto_oper"), S("nridedis")});
    qryCodLograd = new territory::GridQuery(this);
    qryCodLograd->setObjectName(S("qryCodLograd"));

    dbgItens = new QTableView(this);
    dbgItens->setObjectName(S("dbgItens"));
    dbgItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgItens->setModel(new ItensGrade(qrySeguencia, m_db,
                                      {S("seqbole"), S("numbole"), S("codamp"), S("CodampInq"), S("numquat"),
                                       S("nomprop"), S("codlogr"), S("tiplogr"), S("deslogr"), S("numende"),
                                       S("numapto"), S("quacarg"), S("proutil"), S("CalUniborr"), S("CalMotirec"),
                                       S("CalsituacaoBoletim"), S("obsborr"), S("CalDigitador"), S("datdigi")},
                                      this));
    layout->addWidget(dbgItens, 1);
    connect(dbgItens, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (!itemEditando())
            qrySeguencia->setCurrentRow(i.row());
    });

    stbPrincipal = new shell::PanelStatusBar(this);
    stbPrincipal->setObjectName(S("stbPrincipal"));
    stbPrincipal->addPanel(250);
    stbPrincipal->addPanel(150);
    stbPrincipal->addPanel(200);
    stbPrincipal->addPanel(0);
    layout->addWidget(stbPrincipal);

    using A = ui::DataActionList;
    acoes = new A(this);
    acoes->on(A::Novo, [this] { actNovoExecute(); });
    acoes->on(A::Alterar, [this] { actAlterarExecute(); });
    acoes->on(A::Excluir, [this] { actExcluirExecute(); });
    acoes->on(A::Atualizar, [this] { actAtualizarExecute(); });
    acoes->on(A::Gravar, [this] { actGravarExecute(); });
    acoes->on(A::Cancelar, [this] { actCancelarExecute(); });
    acoes->on(A::Primeiro, [this] { irPara(0); });
    acoes->on(A::Anterior, [this] { irPara(m_pos - 1); });
    acoes->on(A::Proximo, [this] { irPara(m_pos + 1); });
    acoes->on(A::Ultimo, [this] { irPara(registros() - 1); });
    acoes->on(A::Imprimir, [this] { actImprimirExecute(); });
    acoes->on(A::Pesquisar, [this] { actPesquisarExecute(); });
    acoes->on(A::Informacoes, [this] { actInformacoesExecute(); });
    acoes->on(A::Ajuda, [this] { actAjudaExecute(); });
    acoes->on(A::Sair, [this] { close(); });
    acoes->fillToolBar(tlbBoletim, {A::Novo, A::Alterar, A::Excluir, A::Atualizar, A::Gravar, A::Cancelar, A::Primeiro,
                                    A::Anterior, A::Proximo, A::Ultimo, A::Imprimir, A::Pesquisar, A::Informacoes,
                                    A::Ajuda, A::Sair});
    acoes->setStateSource([this] {
        ui::DataSetView v;
        v.state = m_estado == Editando ? ui::DataState::Edit
            : m_estado == Inserindo   ? ui::DataState::Insert
                                      : ui::DataState::Browse;
        v.recordCount = m_estado == Inserindo ? registros() + 1 : registros();
        v.currentRow = m_pos;
        return v;
    });

    acoesItens = new A(this, {A::Novo, A::Alterar, A::Excluir, A::Atualizar, A::Gravar, A::Cancelar, A::Primeiro,
                              A::Anterior, A::Proximo, A::Ultimo},
                       S("Item"));
    acoesItens->on(A::Novo, [this] { actNovoItemExecute(); });
    acoesItens->on(A::Alterar, [this] { actAlterarExecute(); });
    acoesItens->on(A::Excluir, [this] { actExcluirItemExecute(); });
    acoesItens->on(A::Atualizar, [this] { actAtualizarItemExecute(); });
    acoesItens->on(A::Gravar, [this] { actGravarExecute(); });
    acoesItens->on(A::Cancelar, [this] { actCancelarItemExecute(); });
    acoesItens->on(A::Primeiro, [this] { qrySeguencia->first(); });
    acoesItens->on(A::Anterior, [this] { qrySeguencia->prior(); });
    acoesItens->on(A::Proximo, [this] { qrySeguencia->nextRow(); });
    acoesItens->on(A::Ultimo, [this] { qrySeguencia->last(); });
    acoesItens->fillToolBar(tlbItens, {A::Novo, A::Alterar, A::Excluir, A::Atualizar, A::Gravar, A::Cancelar,
                                       A::Primeiro, A::Anterior, A::Proximo, A::Ultimo});
    shell::bindActionList(*acoesItens, *qrySeguencia);
    // The popup menus of the two parts carry the same actions; the bulletin's
    // "Imprimir..." there has no effect.
    cab->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (A::Id id : {A::Novo, A::Alterar, A::Excluir, A::Atualizar, A::Gravar, A::Cancelar, A::Primeiro, A::Anterior,
                     A::Proximo, A::Ultimo, A::Pesquisar, A::Informacoes, A::Ajuda, A::Sair})
        cab->addAction(acoes->action(id));
    auto *imprimirMenu = new QAction(S("Imprimir..."), this);
    imprimirMenu->setObjectName(S("actImprimirMenu"));
    cab->addAction(imprimirMenu);
    it->setContextMenuPolicy(Qt::ActionsContextMenu);
    dbgItens->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (A::Id id : {A::Novo, A::Alterar, A::Excluir, A::Atualizar, A::Gravar, A::Cancelar, A::Primeiro, A::Anterior,
                     A::Proximo, A::Ultimo}) {
        it->addAction(acoesItens->action(id));
        dbgItens->addAction(acoesItens->action(id));
    }
    // Each action carries its hint, which the mouse over its button makes the
    // current one; whatever action then runs, the first panel shows the hint.
    for (QAction *a : findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (a->statusTip().isEmpty())
            a->setStatusTip(a->toolTip());
        connect(a, &QAction::triggered, this, [this] { stbPrincipal->setPanelText(0, m_dica); });
    }

    spraying::sincronizaCombo(dbeCodArea, dblDescArea);
    spraying::sincronizaCombo(dbeAgSanitario, dblDescAgSanitario);
    spraying::sincronizaCombo(dbeCodSupervisor, dblDescSupervisor);
    connect(dbcCategoria, &QComboBox::activated, this, [this] { dbcCategoriaChange(); });
    connect(btnCodCategoria, &QPushButton::clicked, this, [this] { btnCodCategoriaClick(); });

    ligaCampo(dbeCodAmostra, S("codamp"));
    ligaCampo(dbeQuarteirao, S("numquat"));
    ligaCampo(dbeProprietario, S("nomprop"));
    ligaCampo(dbeCodLograd, S("codlogr"));
    ligaCampo(dbeTipoLograd, S("tiplogr"));
    ligaCampo(dbeDescLograd, S("deslogr"));
    ligaCampo(dbeNumLograd, S("numende"));
    ligaCampo(dbeComplemento, S("numapto"));
    ligaCampo(dbeCarga, S("quacarg"));
    ligaCampo(dbeObs, S("obsborr"));
    // Typing a street code or name drops what belonged to the other one.
    connect(dbeCodLograd, &QLineEdit::textEdited, this, [this] {
        for (QLineEdit *e : {dbeSelLograd, dbeTipoLograd, dbeDescLograd})
            e->clear();
        for (const char *c : {"seqlogr", "tiplogr", "deslogr"})
            grava(QString::fromLatin1(c), {});
    });
    connect(dbeDescLograd, &QLineEdit::textEdited, this, [this] {
        for (QLineEdit *e : {dbeSelLograd, dbeTipoLograd, dbeCodLograd})
            e->clear();
        for (const char *c : {"seqlogr", "tiplogr", "codlogr"})
            grava(QString::fromLatin1(c), {});
    });
    // A choice in an item list, like typing, puts the item into editing.
    const auto ligaLista = [this](QComboBox *c, std::function<void()> escolhido) {
        connect(c, &QComboBox::activated, this, [this, c, escolhido](int i) {
            if (!garanteItem())
                return;
            if (c->currentIndex() != i)
                c->setCurrentIndex(i);
            escolhido();
        });
    };
    ligaLista(dblInquerito, [this] {
        grava(S("codampinq"), dblInquerito->currentData());
        amostraExit();
    });
    ligaLista(cbbSituacao, [this] {
        grava(S("situacaoboletim"), inteiro(codigoDaLista(cbbSituacao)));
        cbbSituacaoChange();
    });
    ligaLista(cbbUnidadeBorrifada, [this] { grava(S("uniborr"), inteiro(codigoDaLista(cbbUnidadeBorrifada))); });
    ligaLista(cbbMotivo, [this] { grava(S("motirec"), inteiro(codigoDaLista(cbbMotivo))); });
    ligaLista(dbcProdUtil, [this] { grava(S("proutil"), dbcProdUtil->currentText()); });
    connect(bmpLocalizaLograd, &QPushButton::clicked, this, [this] { bmpLocalizaLogradClick(); });

    connect(qrySeguencia, &shell::CachedDataset::currentChanged, this, [this] { mostraItem(); });
    connect(qrySeguencia, &QAbstractItemModel::modelReset, this, [this] { mostraItem(); });

    m_destino = std::make_unique<territory::RegistroStreetTarget>(qrySeguencia, this);
    m_destino->aposEscrever = [this] { mostraItem(); };
    m_plug = std::make_unique<territory::DestinoConectado>(S("TfrmCadastroBorrifacao2"), m_destino.get());

    ui::EnterAsTab::install(this);
    for (QWidget *w : std::initializer_list<QWidget *>{dbeDataBorrifacao, dbeCodCategoria, dbeQuarteirao, dbeCarga,
                                                       dbeCodAmostra, cbbMotivo, dbeCodLograd, dbeDescLograd, dbeObs})
        w->installEventFilter(this);
    // Their Enter runs a street search or ends the item, not a Tab.
    for (QWidget *w : std::initializer_list<QWidget *>{dbeCodLograd, dbeDescLograd, dbeObs})
        w->setProperty(ui::kKeepsEnter, true);

    for (QWidget *w : std::initializer_list<QWidget *>{dbeCodCategoria, dbeCodAmostra, dblInquerito, dbeCarga,
                                                       dbcProdUtil, cbbUnidadeBorrifada, cbbMotivo})
        marca(w, true);
    try {
        carregaAreasEAgentes(m_db, dblDescArea, dblDescAgSanitario, dblDescSupervisor);
        preencheLista(dblInquerito, m_db, S("select numinca, descinca from qe701040 order by numinca"), {},
                      S("numinca"), S("descinca"));
        qrySeguencia->open(m_db, S("select * from qe701052 where 1=2"));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    abreLista(S("1=2"), {});
    setWindowTitle(S("Operação de Inseticida - Usuário logado: ") + gNmauxsan + S(" "));
}

TfrmCadastroBorrifacao2::~TfrmCadastroBorrifacao2()
{
    if (frmPesqCodigo)
        delete frmPesqCodigo.data();
}

bool TfrmCadastroBorrifacao2::itemEditando() const { return qrySeguencia->isEditing(); }

int TfrmCadastroBorrifacao2::registros() const { return qryBoletim->rowCount(); }

QVariantMap TfrmCadastroBorrifacao2::boletimAtual() const
{
    if (m_estado == Inserindo || m_pos < 0 || m_pos >= registros())
        return {};
    return qryBoletim->rowValues(m_pos);
}

QString TfrmCadastroBorrifacao2::sigla() const { return siglaCategoria(dbcCategoria->currentText()); }

// ------------------------------------------------------------------ lists

void TfrmCadastroBorrifacao2::abreLista(const QString &filtro, const QVariantMap &binds)
{
    m_filtro = filtro;
    m_binds = binds;
    try {
        qryBoletim->setQuery(m_db, S("select * from qe701051 where ") + filtro, binds,
                             {S("numbole"), S("num_idto_oper"), S("nridedis")});
        qryBoletim->refresh();
    } catch (const db::DbError &e) {
        qryBoletim->clear();
        ui::showDbError(e, this);
    }
    m_pos = registros() > 0 ? 0 : -1;
    setEstado(Navegando);
    mostraBoletim();
}

void TfrmCadastroBorrifacao2::actAtualizarExecute()
{
    qrySeguencia->cancel();
    abreLista(S("nridedis = :d and num_idto_oper = :o"),
              {{S("d"), shell::ctx::nridedis()}, {S("o"), shell::ctx::numOper()}});
}

void TfrmCadastroBorrifacao2::carregaBoletim(qint64 numbole)
{
    qrySeguencia->cancel();
    abreLista(S("nridedis = :d and num_idto_oper = :o and numbole = :n"),
              {{S("d"), shell::ctx::nridedis()}, {S("o"), shell::ctx::numOper()}, {S("n"), numbole}});
}

void TfrmCadastroBorrifacao2::irPara(int row)
{
    if (editando() || itemEditando() || row < 0 || row >= registros())
        return;
    m_pos = row;
    mostraBoletim();
    acoes->refresh();
}

void TfrmCadastroBorrifacao2::mostraBoletim()
{
    const QVariantMap c = boletimAtual();
    const auto texto = [&](const char *col) { return db::trimmed(c.value(QString::fromLatin1(col))); };
    dbeCodBoletim->setText(texto("numbole"));
    dbeCodArea->setText(texto("areabrg"));
    dbeAgSanitario->setText(texto("agesani"));
    dbeDataBorrifacao->setText(sys::formatDate(c.value(S("datborr")).toDate()));
    dbeSemEpi->setText(texto("semepid"));
    dbeCodSupervisor->setText(texto("numsupe"));
    dbeCodCategoria->setText(texto("codcadastravel"));
    dbcCategoria->setCurrentIndex(indiceCategoriaBorrifacao2(texto("catbole")));
    recarregaItens();
    regraCategoria(false);
}

void TfrmCadastroBorrifacao2::recarregaItens()
{
    const QVariantMap c = boletimAtual();
    try {
        if (!vazio(c.value(S("numbole"))))
            qrySeguencia->open(m_db,
                               S("select * from qe701052 where numbole = :numbole and num_idto_oper = :oper "
                                 "and nridedis = :nridedis order by seqbole"),
                               {{S("numbole"), c.value(S("numbole"))},
                                {S("oper"), shell::ctx::numOper()},
                                {S("nridedis"), shell::ctx::nridedis()}});
        else
            qrySeguencia->open(m_db, S("select * from qe701052 where 1=2"));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    mostraItem();
}

void TfrmCadastroBorrifacao2::actAtualizarItemExecute()
{
    if (itemEditando())
        qrySeguencia->cancel();
    recarregaItens();
}

void TfrmCadastroBorrifacao2::atualizaStatus()
{
    stbPrincipal->setPanelText(1, S("Qt. registro: ") + QString::number(qrySeguencia->isOpen() ? qrySeguencia->recordCount() : 0));
    stbPrincipal->setPanelText(2, gNmauxsan);
    stbPrincipal->setPanelText(3, gDescOper_2 + S(" (de ") + gDtinicioOper + S(" a ") + gDtfimOper + S(")"));
}

void TfrmCadastroBorrifacao2::mostraItem()
{
    const bool ha = qrySeguencia->isOpen() && (qrySeguencia->currentRow() >= 0 || itemEditando());
    const auto texto = [&](const char *col) {
        const QVariant v = ha ? qrySeguencia->value(QString::fromLatin1(col)) : QVariant();
        if (vazio(v))
            return QString();
        if (QByteArray(col) == "quacarg")
            return QString::number(v.toDouble()).replace(QLatin1Char('.'), QLatin1Char(','));
        return v.toString().trimmed();
    };
    const QList<QPair<QLineEdit *, const char *>> campos{
        {dbeSeguencia, "seqbole"}, {dbeCodAmostra, "codamp"},  {dbeQuarteirao, "numquat"}, {dbeProprietario, "nomprop"},
        {dbeCodLograd, "codlogr"}, {dbeSelLograd, "seqlogr"},  {dbeTipoLograd, "tiplogr"}, {dbeDescLograd, "deslogr"},
        {dbeNumLograd, "numende"}, {dbeComplemento, "numapto"}, {dbeCarga, "quacarg"},     {dbeObs, "obsborr"}};
    for (const auto &[e, c] : campos)
        if (e->text() != texto(c))
            e->setText(texto(c));
    dblInquerito->setCurrentIndex(ha ? indiceDoDado(dblInquerito, qrySeguencia->value(S("codampinq"))) : -1);
    dbcProdUtil->setCurrentIndex(ha ? produtosBorrifacao().indexOf(texto("proutil")) : -1);
    if (!itemEditando()) {
        poeLista(cbbSituacao, ha ? qrySeguencia->value(S("situacaoboletim")) : QVariant());
        poeLista(cbbUnidadeBorrifada, ha ? qrySeguencia->value(S("uniborr")) : QVariant());
        poeLista(cbbMotivo, ha ? qrySeguencia->value(S("motirec")) : QVariant());
    }
    regraSituacao();
    regraCategoria(false);
    // Item fields take typing while the bulletin is being edited.
    const bool ed = editando() || itemEditando();
    for (QLineEdit *e : {dbeQuarteirao, dbeProprietario, dbeCodLograd, dbeTipoLograd, dbeDescLograd, dbeNumLograd,
                         dbeComplemento, dbeObs})
        e->setReadOnly(!ed);
    for (QComboBox *c : {cbbSituacao})
        c->setEnabled(ed);
    atualizaStatus();
    acoesItens->refresh();
}

// ------------------------------------------------------------------ rules

void TfrmCadastroBorrifacao2::setEstado(Estado e)
{
    m_estado = e;
    habilitaCabecalho();
    acoes->refresh();
    acoesItens->refresh();
}

void TfrmCadastroBorrifacao2::habilitaCabecalho()
{
    const bool ed = editando();
    for (QLineEdit *e : {dbeCodArea, dbeAgSanitario, dbeDataBorrifacao, dbeCodSupervisor})
        e->setReadOnly(!ed);
    for (QComboBox *c : {dblDescArea, dblDescAgSanitario, dblDescSupervisor, dbcCategoria})
        c->setEnabled(ed);
    regraCategoria(false);
}

void TfrmCadastroBorrifacao2::regraCategoria(bool limpaAmostra)
{
    const QString s = sigla();
    const bool codigo = categoriaTemCodigo(s);
    marca(dbeCodCategoria, codigo);
    dbeCodCategoria->setReadOnly(!codigo || !editando());
    if (!codigo && editando())
        dbeCodCategoria->clear();
    const bool amostra = categoriaTemAmostra(s);
    marca(dbeCodAmostra, amostra);
    marca(dblInquerito, amostra);
    const bool ed = editando() || itemEditando();
    dbeCodAmostra->setReadOnly(!amostra || !ed);
    dblInquerito->setEnabled(amostra && ed);
    // A category chosen anew starts its items' samples over; a bulletin only
    // shown keeps them.
    if (limpaAmostra && itemEditando()) {
        grava(S("codamp"), {});
        grava(S("codampinq"), {});
        dbeCodAmostra->clear();
        dblInquerito->setCurrentIndex(-1);
    }
}

void TfrmCadastroBorrifacao2::dbcCategoriaChange()
{
    regraCategoria(true);
    if (categoriaTemCodigo(sigla()))
        dbeCodCategoria->setFocus();
}

void TfrmCadastroBorrifacao2::regraSituacao()
{
    const QString s = codigoDaLista(cbbSituacao);
    const bool ed = itemEditando() || editando();
    if (s == QLatin1String("1")) {
        marca(cbbMotivo, true);
        for (QWidget *w : std::initializer_list<QWidget *>{cbbUnidadeBorrifada, dbeCarga, dbcProdUtil})
            marca(w, false);
        cbbUnidadeBorrifada->setCurrentIndex(-1);
        if (itemEditando()) {
            dbeCarga->clear();
            dbcProdUtil->setCurrentIndex(-1);
            grava(S("quacarg"), {});
            grava(S("proutil"), {});
            grava(S("uniborr"), {});
        }
    } else if (s == QLatin1String("0")) {
        marca(cbbMotivo, false);
        for (QWidget *w : std::initializer_list<QWidget *>{cbbUnidadeBorrifada, dbeCarga, dbcProdUtil})
            marca(w, true);
        if (itemEditando()) {
            cbbMotivo->setCurrentIndex(-1);
            grava(S("motirec"), {});
        }
    }
    for (QComboBox *c : {cbbUnidadeBorrifada, cbbMotivo, dbcProdUtil})
        c->setEnabled(ed && ativo(c));
    dbeCarga->setReadOnly(!ed || !ativo(dbeCarga));
}

void TfrmCadastroBorrifacao2::cbbSituacaoChange() { regraSituacao(); }

// ------------------------------------------------------------------ item buffer

void TfrmCadastroBorrifacao2::grava(const QString &coluna, const QVariant &valor)
{
    if (itemEditando())
        qrySeguencia->setValue(coluna, valor);
}

void TfrmCadastroBorrifacao2::ligaCampo(QLineEdit *e, const QString &coluna)
{
    connect(e, &QLineEdit::textEdited, this, [this, e, coluna](const QString &texto) {
        if (!garanteItem())
            return;
        if (e->text() != texto)
            e->setText(texto); // the item just started showed its own
        qrySeguencia->setValue(coluna, texto.isEmpty() ? QVariant() : QVariant(texto));
    });
}

bool TfrmCadastroBorrifacao2::garanteItem()
{
    if (itemEditando())
        return true;
    if (!editando() || !qrySeguencia->isOpen())
        return false;
    // Typing into an item of a bulletin being edited puts that item into
    // editing; a bulletin without items starts its first.
    if (qrySeguencia->recordCount() == 0 || qrySeguencia->currentRow() < 0) {
        iniciaItem();
    } else {
        qrySeguencia->edit();
        cbbSituacao->setCurrentIndex(indiceDoDado(cbbSituacao, {}));
        poeLista(cbbSituacao, qrySeguencia->value(S("situacaoboletim")));
        mostraItem();
    }
    return itemEditando();
}

void TfrmCadastroBorrifacao2::iniciaItem()
{
    qrySeguencia->append();
    const QVariantMap b = boletimAtual();
    grava(S("num_idto_oper"), shell::ctx::numOper());
    grava(S("nridedis"), shell::ctx::nridedis());
    grava(S("numbole"), b.value(S("numbole")));
    for (QComboBox *c : {cbbSituacao, cbbMotivo, cbbUnidadeBorrifada, dbcProdUtil})
        c->setCurrentIndex(-1);
    mostraItem();
    regraCategoria(false);
}

// ------------------------------------------------------------------ actions

void TfrmCadastroBorrifacao2::actNovoExecute()
{
    if (editando() || itemEditando()) {
        if (ui::dialogs().confirm(S("Deseja gravar o registro?"), ui::Yes | ui::No, ui::Yes, {}, this) != ui::Yes)
            return;
        if (!actGravarExecute())
            return;
    }
    m_estado = Inserindo;
    m_pos = -1;
    mostraBoletim();
    setEstado(Inserindo);
    for (QComboBox *c : {cbbSituacao, cbbMotivo})
        c->setCurrentIndex(-1);
    mostraItem();
    dbeCodArea->setFocus();
}

void TfrmCadastroBorrifacao2::actAlterarExecute()
{
    if (boletimAtual().isEmpty())
        return;
    if (!editando())
        setEstado(Editando);
    garanteItem();
    mostraItem();
    dbeCodArea->setFocus();
}

void TfrmCadastroBorrifacao2::actCancelarExecute()
{
    qrySeguencia->cancel();
    if (m_estado == Inserindo)
        m_pos = registros() > 0 ? 0 : -1;
    setEstado(Navegando);
    mostraBoletim();
}

void TfrmCadastroBorrifacao2::actCancelarItemExecute()
{
    qrySeguencia->cancel();
    mostraItem();
}

void TfrmCadastroBorrifacao2::actNovoItemExecute()
{
    if (qrySeguencia->recordCount() >= kMaxItensBoletim) {
        ui::dialogs().information(S("É impossível inserir alem de vinte item em um boletim.\rOperação cancelada!"), {},
                                  this);
        return;
    }
    if (m_estado == Inserindo) {
        // An item typed on a new bulletin is saved with it before the next starts.
        if (itemEditando() && !actGravarExecute())
            return;
        if (m_estado == Inserindo) {
            if (!itemEditando())
                iniciaItem();
            dbeCodAmostra->setFocus();
            return;
        }
        if (qrySeguencia->recordCount() >= kMaxItensBoletim) {
            ui::dialogs().information(S("É impossível inserir alem de vinte item em um boletim.\rOperação cancelada!"),
                                      {}, this);
            return;
        }
    }
    if (itemEditando())
        return;
    if (boletimAtual().isEmpty())
        return;
    qrySeguencia->first();
    setEstado(Editando);
    iniciaItem();
    dbeProprietario->setFocus();
}

bool TfrmCadastroBorrifacao2::recusa(const QString &mensagem, QWidget *foco)
{
    return ui::refuse(this, mensagem, foco);
}

bool TfrmCadastroBorrifacao2::validaCabecalho()
{
    const TextosCabecalho textos{S("Falta digitar a Área de Abrangência."),
                                 S("Falta selecionar a \"Área de Abrangência\"."),
                                 S("Falta digitar o \"Agente Sanitário\". "),
                                 S("Falta selecionar a \"Agente Sanitário\"."),
                                 S("Digite a data da Borrifação."),
                                 S("Semana epdemiológica não encontrado."),
                                 S("Digite o número  do supervisor."),
                                 S("Selecione o supervisor."),
                                 dbeDataBorrifacao};
    if (!checaCabecalho(this,
                        {dbeCodArea, dblDescArea, dbeAgSanitario, dblDescAgSanitario, dbeDataBorrifacao, dbeSemEpi,
                         dbeCodSupervisor, dblDescSupervisor},
                        textos))
        return false;
    if (dbcCategoria->currentIndex() < 0)
        return recusa(S("Selecione o categoria do boletim."), dbcCategoria);
    if (ativo(dbeCodCategoria) && dbeCodCategoria->text().trimmed().isEmpty())
        return recusa(S("Falta digitar a código categoria."), dbeCodCategoria);
    return true;
}

bool TfrmCadastroBorrifacao2::validaItem()
{
    const QString situacao = codigoDaLista(cbbSituacao);
    const QString motivo = codigoDaLista(cbbMotivo);
    if (dbeProprietario->text().trimmed().isEmpty())
        return recusa(S("Falta digitar o nome do proprietário."), dbeProprietario);
    if (situacao.isEmpty())
        return recusa(S("Selecione a situação do imóvel."), cbbSituacao);
    if (ativo(dbeCarga) && dbeCarga->text().trimmed().isEmpty())
        return recusa(S("Falta digitar a quantidade de carga utilizada."), dbeCarga);
    if (ativo(dbeCarga) && dbcProdUtil->currentIndex() < 0)
        return recusa(S("Selecione o tipo de produto utilizado."), dbcProdUtil);
    if (ativo(cbbUnidadeBorrifada) && cbbUnidadeBorrifada->currentIndex() < 0)
        return recusa(S("Selecione o tipo de unidade borrifada."), cbbUnidadeBorrifada);
    if (situacao == QLatin1String("1") && motivo.isEmpty())
        return recusa(S("Selecione o motivo."), cbbMotivo);
    if (situacao == QLatin1String("0") && !motivo.isEmpty())
        return recusa(S("O campo MOTIVO, não precisa ser preenchido."), cbbMotivo);
    if (dbeQuarteirao->text().trimmed().isEmpty())
        return recusa(S("Digite o número do quarteirão."), dbeQuarteirao);
    if (dbeCodLograd->text().trimmed().isEmpty())
        return recusa(S("Digite o código do logradouro."), dbeCodLograd);
    if (dbeSelLograd->text().trimmed().isEmpty())
        return recusa(S("O arquivo não pode ser gravado, o campo da seqüência da logradouro não pode ficar em branco."),
                      dbeCodLograd);
    if (dbeTipoLograd->text().trimmed().isEmpty())
        return recusa(S("Digite o tipo do logradouro. "), dbeTipoLograd);
    if (dbeDescLograd->text().trimmed().isEmpty())
        return recusa(S("Digite a descrição do logradouro."), dbeDescLograd);
    if (dbeNumLograd->text().trimmed().isEmpty())
        return recusa(S("Digite o número do logradouro."), dbeNumLograd);
    if (ativo(dbeCodAmostra) && dbeCodAmostra->text().trimmed().isEmpty())
        return recusa(S("Falta cadastrar o código da amostra do inquérito."), dbeNumLograd);
    if (ativo(dblInquerito) && dblInquerito->currentIndex() < 0)
        return recusa({}, dblInquerito);
    if (!categoriaTemAmostra(sigla())) {
        if (!vazio(qrySeguencia->value(S("codamp"))))
            return recusa(S("O código da amostra do inquérito não precisa ser informada para esta categoria."),
                          dblInquerito);
        if (!vazio(qrySeguencia->value(S("codampinq"))))
            return recusa(S("O inquérito não precisa ser informada para esta categoria."), dblInquerito);
    }
    return true;
}

QVariantMap TfrmCadastroBorrifacao2::valoresCabecalho() const
{
    QVariantMap v = boletimAtual();
    v.insert(S("areabrg"), inteiro(dbeCodArea->text()));
    v.insert(S("agesani"), inteiro(dbeAgSanitario->text()));
    v.insert(S("datborr"), sys::parseDate(dbeDataBorrifacao->text()).startOfDay());
    v.insert(S("semepid"), dbeSemEpi->text().trimmed());
    v.insert(S("numsupe"), inteiro(dbeCodSupervisor->text()));
    v.insert(S("catbole"), sigla().left(2));
    v.insert(S("codcadastravel"), ativo(dbeCodCategoria) ? inteiro(dbeCodCategoria->text()) : QVariant());
    return v;
}

void TfrmCadastroBorrifacao2::preparaItem(const QVariantMap &b, const QVariant &agora)
{
    for (const char *c : {"num_idto_oper", "nridedis", "numbole"})
        grava(QString::fromLatin1(c), b.value(QString::fromLatin1(c)));
    // A new item takes the letter after the items listed: 0 gives "A".
    if (qrySeguencia->state() == shell::CachedDataset::Insert || vazio(qrySeguencia->value(S("seqbole"))))
        grava(S("seqbole"), codigoItem(b.value(S("nridedis")).toLongLong(),
                                       QChar(char16_t(u'A' + qrySeguencia->recordCount())),
                                       b.value(S("numbole")).toLongLong()));
    grava(S("situacaoboletim"), inteiro(codigoDaLista(cbbSituacao)));
    grava(S("uniborr"), inteiro(codigoDaLista(cbbUnidadeBorrifada)));
    grava(S("motirec"), inteiro(codigoDaLista(cbbMotivo)));
    grava(S("proutil"), dbcProdUtil->currentIndex() < 0 ? QVariant() : QVariant(dbcProdUtil->currentText()));
    const auto carga = cargaDigitada(dbeCarga->text());
    grava(S("quacarg"), carga ? QVariant(*carga) : QVariant());
    for (const char *c : {"codlogr", "seqlogr", "numende", "codampinq"})
        grava(QString::fromLatin1(c), inteiro(qrySeguencia->value(QString::fromLatin1(c))));
    grava(S("datdigi"), agora);
    grava(S("numdigi"), shell::ctx::cdauxsan());
}

bool TfrmCadastroBorrifacao2::salva()
{
    QVariantMap b = valoresCabecalho();
    const bool novo = m_estado == Inserindo;
    try {
        if (novo) {
            b.insert(S("num_idto_oper"), shell::ctx::numOper());
            b.insert(S("nridedis"), shell::ctx::nridedis());
            b.insert(S("numsitu"), inteiro(codigoDaLista(cbbSituacao)));
        }
        const auto cabecalho = novo                     ? Boletins::Cabecalho::Novo
                               : m_estado == Editando ? Boletins::Cabecalho::Alterado
                                                        : Boletins::Cabecalho::Mantido;
        std::function<void(const QVariantMap &, const QDateTime &)> item;
        if (itemEditando())
            item = [this](const QVariantMap &boletim, const QDateTime &agora) {
                preparaItem(boletim, agora);
                qrySeguencia->applyPending(m_db);
            };
        b = Boletins(m_db).gravaBoletimEItem(b, cabecalho, shell::ctx::cdauxsan(), item, antesDaTentativa);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, S("Erro ao gravar.\rOperação cancelada!"));
        return false;
    } catch (const std::exception &) {
        ui::dialogs().error(S("Erro ao gravar.\rOperação cancelada!"), {}, this);
        return false;
    }
    const QString codigo = db::trimmed(qrySeguencia->value(S("seqbole")));
    qrySeguencia->commitPending();
    m_estado = Navegando;
    const QVariantMap chave{{S("numbole"), b.value(S("numbole"))},
                            {S("num_idto_oper"), b.value(S("num_idto_oper"))},
                            {S("nridedis"), b.value(S("nridedis"))}};
    int row = -1;
    try {
        if (!m_filtro.isEmpty() && m_filtro != QLatin1String("1=2")) {
            qryBoletim->refresh();
            row = qryBoletim->findFetched(chave);
        }
    } catch (const db::DbError &e) {
        // The bulletin alone is loaded in the list's place.
        db::logDbError(e);
    }
    if (row < 0) {
        carregaBoletim(b.value(S("numbole")).toLongLong());
    } else {
        m_pos = row;
        setEstado(Navegando);
        mostraBoletim();
    }
    if (!codigo.isEmpty())
        qrySeguencia->locate(S("seqbole"), codigo);
    if (novo) {
        if (!chaveMensagem)
            ui::dialogs().information(S("Operação realizada com sucesso!"), {}, this);
        chaveMensagem = !chaveMensagem;
    } else if (!chaveMensagem) {
        ui::dialogs().information(S("Operação realizada com sucesso!"), {}, this);
    }
    return true;
}

bool TfrmCadastroBorrifacao2::actGravarExecute()
{
    if (!editando() && !itemEditando())
        return true;
    // A save from a field runs that field's exit check first.
    QWidget *foco = focusWidget();
    if (foco == dbeQuarteirao)
        dbeQuarteiraoExit();
    else if (foco == dbeCarga)
        dbeCargaExit();
    if (!validaCabecalho() || !validaItem())
        return false;
    return salva();
}

void TfrmCadastroBorrifacao2::actExcluirItemExecute()
{
    if (itemEditando() || qrySeguencia->currentRow() < 0)
        return;
    if (qrySeguencia->currentRow() < qrySeguencia->recordCount() - 1) {
        ui::dialogs().information(S("Somente ultimo item poderá ser excluído."), {}, this);
        return;
    }
    const QString codigo = db::trimmed(qrySeguencia->value(S("seqbole")));
    if (codigo.isEmpty())
        return;
    if (ui::dialogs().confirm(S("O registro será excluído definitivamente. Deseja continuar."), ui::Yes | ui::No,
                              ui::Yes, {}, this)
        != ui::Yes)
        return;
    try {
        Boletins(m_db).excluiItem(ChaveBoletim::de(boletimAtual()), codigo);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    recarregaItens();
}

void TfrmCadastroBorrifacao2::actExcluirExecute()
{
    const QVariantMap c = boletimAtual();
    if (c.isEmpty() || editando())
        return;
    if (ui::dialogs().confirm(S("O registro será excluído definitivamente. Deseja continuar."), ui::Yes | ui::No,
                              ui::Yes, {}, this)
        == ui::Yes) {
        try {
            // Items and bulletin go together, or neither does.
            Boletins(m_db).excluiBoletim(ChaveBoletim::de(c));
            abreLista(S("1=2"), {});
            actAtualizarExecute();
            ui::dialogs().information(S("Boletim nº ") + db::trimmed(c.value(S("numbole"))) + S(" excluído com sucesso!"),
                                      {}, this);
        } catch (const db::DbError &e) {
            ui::showDbError(e, this, S("Erro ao excluir.\rOperação cancelada!"));
        } catch (const std::exception &) {
            ui::dialogs().error(S("Erro ao excluir.\rOperação cancelada!"), {}, this);
        }
    }
    for (QComboBox *l : {cbbSituacao, cbbMotivo})
        l->setCurrentIndex(-1);
}

FonteBoletins TfrmCadastroBorrifacao2::fonte()
{
    FonteBoletins f;
    f.cabecalhos = [this] {
        report::Rows rows;
        qryBoletim->walk([&](const db::Row &r) {
            rows.append(r.toMap());
            return true;
        });
        return rows;
    };
    f.itens = [db = m_db](const report::Row &c) { return report::Rows(Boletins(db).itens(ChaveBoletim::de(c))); };
    return f;
}

void TfrmCadastroBorrifacao2::actImprimirExecute()
{
    if (registros() == 0) {
        ui::dialogs().information(S("Não há registro!"), {}, this);
        return;
    }
    TfrmBoletimBorrifacao relatorio(fonte(), m_db);
    frmBoletimBorrifacao = &relatorio;
    relatorio.preview(this);
    frmBoletimBorrifacao = nullptr;
}

void TfrmCadastroBorrifacao2::actPesquisarExecute()
{
    TfrmCadastroBorrifacao2Pesq pesquisa(this);
    ui::execModal(pesquisa);
}

QString TfrmCadastroBorrifacao2::nomeUsuario(const QVariant &codigo) const
{
    try {
        return db::trimmed(db::scalar(m_db, S("select nmauxsan from qe701006 where cdauxsan = :c and nridedis = :d"),
                                      {{S("c"), codigo.toLongLong()}, {S("d"), shell::ctx::nridedis()}}));
    } catch (const db::DbError &e) {
        db::logDbError(e);
        return {};
    }
}

void TfrmCadastroBorrifacao2::actInformacoesExecute()
{
    const QVariantMap c = boletimAtual();
    if (c.isEmpty()) {
        ui::dialogs().information(S("Não há registro."), {}, this);
        return;
    }
    const auto quando = [](const QVariant &v) { return sys::formatDateTime(v.toDateTime()); };
    QString texto;
    if (!vazio(c.value(S("numdigi"))))
        texto = S("Registro inserido pelo usuário,") + nomeUsuario(c.value(S("numdigi"))) + S(" na data ")
            + quando(c.value(S("datdigi")));
    if (!vazio(c.value(S("modificadopor"))))
        texto += S(". \rAlterado pelo usuário, ") + nomeUsuario(c.value(S("modificadopor"))) + S(" na data ")
            + quando(c.value(S("modificadiem")));
    if (!texto.isEmpty())
        ui::dialogs().information(texto, {}, this);
}

void TfrmCadastroBorrifacao2::actAjudaExecute()
{
    const QString arquivo = sys::mapPath(S("C:\\MURva\\TEMP\\ajuda1.CHM"));
    const auto abre = abrirAjuda ? abrirAjuda
                                 : [](const QString &f) { return QDesktopServices::openUrl(QUrl::fromLocalFile(f)); };
    if (!QFileInfo::exists(arquivo) || !abre(arquivo))
        ui::dialogs().information(S("Recurso não disponível no momento."), {}, this);
}

void TfrmCadastroBorrifacao2::btnCodCategoriaClick()
{
    if (!categoriaTemCodigo(sigla())) {
        ui::dialogs().information(S("Não é necessária o preenchimento do código."), {}, this);
        return;
    }
    if (frmPesqCodigo)
        delete frmPesqCodigo.data();
    frmPesqCodigo = new TfrmCadastroBorrifacao2PesqCodigo(this);
    frmPesqCodigo->setAttribute(Qt::WA_DeleteOnClose);
    frmPesqCodigo->FormShow();
    frmPesqCodigo->show();
}

// ------------------------------------------------------------------ field checks

void TfrmCadastroBorrifacao2::dbeDataBorrifacaoExit()
{
    const QString texto = dbeDataBorrifacao->text();
    if (sys::readTypedDate(texto).isEmpty()) {
        if (editando())
            dbeSemEpi->clear();
        return;
    }
    const QDate dia = sys::parseDate(texto);
    const QDate ini = dataOperacao(gDtinicioOper);
    const QDate fim = dataOperacao(gDtfimOper);
    if (!dia.isValid() || (ini.isValid() && dia < ini) || (fim.isValid() && dia > fim)) {
        ui::dialogs().information(S("Data fora da conformidade!"), {}, this);
        return;
    }
    if (!editando())
        return;
    try {
        const auto semana = shell::SemanaDaData(m_db, dia);
        if (semana) {
            dbeSemEpi->setText(semana->descricao.trimmed().left(11));
        } else {
            ui::dialogs().information(S("Semana não!\rVerifique a data da operação de inseticida."), {}, this);
            dbeSemEpi->clear();
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmCadastroBorrifacao2::dbeCodCategoriaExit()
{
    if (!editando())
        return;
    if (!ativo(dbeCodCategoria) && !dbeCodCategoria->text().trimmed().isEmpty()) {
        ui::dialogs().information(S("Este campo não precisa ser preenchido."), {}, this);
        dbeCodCategoria->clear();
    } else if (ativo(dbeCodCategoria) && dbeCodCategoria->text().trimmed().isEmpty()) {
        ui::dialogs().information(S("Falta digitar o código."), {}, this);
    }
}

void TfrmCadastroBorrifacao2::cbbMotivoExit()
{
    // A house not worked needs its motive; the list is greyed out otherwise.
    if (cbbMotivo->isEnabled() && ativo(cbbMotivo) && cbbMotivo->currentIndex() < 0)
        ui::dialogs().information(S("O preenchimento deste campo é obrigatório."), {}, this);
}

void TfrmCadastroBorrifacao2::dbeQuarteiraoExit()
{
    if (!itemEditando() || dbeQuarteirao->text().trimmed().isEmpty())
        return;
    const QString quadra = territory::FormataQuadra(dbeQuarteirao->text());
    dbeQuarteirao->setText(quadra);
    grava(S("numquat"), quadra);
    try {
        const QVariant achou = db::scalar(m_db, S("select cdquactm from qe701008 where nridedis = :d and cdquactm = :q"),
                                          {{S("d"), shell::ctx::nridedis()}, {S("q"), quadra}});
        if (!achou.isValid() || achou.isNull()) {
            ui::dialogs().information(S("Quarteirão não Cadastrado"), {}, this);
            dbeQuarteirao->clear();
            grava(S("numquat"), {});
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmCadastroBorrifacao2::dbeCargaExit()
{
    if (!itemEditando())
        return;
    const auto q = cargaDigitada(dbeCarga->text());
    if (q && *q > kCargaMaxima) {
        ui::dialogs().information(mensagemCargaMaxima(), {}, this);
        dbeCarga->clear();
        grava(S("quacarg"), {});
    }
}

void TfrmCadastroBorrifacao2::amostraExit()
{
    if (!itemEditando() || dbeCodAmostra->text().trimmed().isEmpty() || dblInquerito->currentIndex() < 0)
        return;
    const QString codigo = dbeCodAmostra->text().trimmed();
    try {
        db::Query q(m_db, S("select codamostra, nompropri, numquart, codlograd, seqlograd, tipolograd, desclograd, "
                            "numendprop, aptocomprop from qe701042 where numinca = :i and numdistrito = :d "
                            "and codamostra = :c"));
        const auto rows = q.bind(S("i"), dblInquerito->currentData())
                              .bind(S("d"), shell::ctx::nridedis())
                              .bind(S("c"), codigo)
                              .exec()
                              .rows();
        if (rows.size() == 1) {
            const QVariantMap &a = rows.first();
            const QList<QPair<const char *, const char *>> copia{
                {"nomprop", "nompropri"},   {"numquat", "numquart"},  {"codlogr", "codlograd"},
                {"seqlogr", "seqlograd"},   {"tiplogr", "tipolograd"}, {"deslogr", "desclograd"},
                {"numende", "numendprop"}, {"numapto", "aptocomprop"}};
            for (const auto &[para, de] : copia)
                grava(QString::fromLatin1(para), a.value(QString::fromLatin1(de)));
            mostraItem();
        } else if (rows.isEmpty()) {
            const QString ano = db::trimmed(db::scalar(m_db, S("select AnoReferencia from qe701040 where numinca = :i"),
                                                       {{S("i"), dblInquerito->currentData()}}));
            ui::dialogs().information(S("A amostra \"") + codigo + S("\" não foi encontrada no inquérito de ") + ano
                                          + S("."),
                                      {}, this);
            grava(S("codamp"), {});
            grava(S("codampinq"), {});
            mostraItem();
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// ------------------------------------------------------------------ streets

int TfrmCadastroBorrifacao2::pesquisaLogradPorCodigo(const QString &codigo)
{
    bool ok = false;
    const qint64 n = codigo.toLongLong(&ok);
    const db::Dialect d = db::Dialect::of(m_db);
    qryCodLograd->open(m_db,
                       S("select distinct NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR, nom_bair from ")
                           + d.otherTable(db::Dialect::padraoDatabase(), S("pesquisalograd")) + S(" where NUM_LOGR = :n"),
                       {{S("n"), ok ? n : -1}});
    return qryCodLograd->fetchAllRows();
}

int TfrmCadastroBorrifacao2::pesquisaLogradPorNome(const QString &nome)
{
    const db::Dialect d = db::Dialect::of(m_db);
    qryCodLograd->open(m_db,
                       d.insensitiveLike(S("select distinct NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR, nom_bair from ")
                                         + d.otherTable(db::Dialect::padraoDatabase(), S("pesquisalograd"))
                                         + S(" where NOM_LOGR like :n and ind_bair_cord = :c")),
                       {{S("n"), QLatin1Char('%') + nome.trimmed() + QLatin1Char('%')}, {S("c"), S("N")}});
    return qryCodLograd->fetchAllRows();
}

void TfrmCadastroBorrifacao2::abreRelacaoLograd(const QString &titulo)
{
    territory::gChamadorRelacaoLograd = S("borrifacao2");
    territory::TfrmRelacaoLograd relacao(qryCodLograd, this);
    relacao.setWindowTitle(titulo);
    frmRelacaoLograd = &relacao;
    ui::execModal(relacao);
    frmRelacaoLograd = nullptr;
    mostraItem();
}

void TfrmCadastroBorrifacao2::dbeCodLogradEnter()
{
    const QString codigo = dbeCodLograd->text().trimmed();
    if (!itemEditando() || codigo.isEmpty()) {
        focusNextChild();
        return;
    }
    try {
        const int linhas = pesquisaLogradPorCodigo(codigo);
        if (linhas == 0) {
            ui::dialogs().information(S("Numero de logradouro não encontrado!"), {}, this);
        } else if (linhas == 1) {
            grava(S("seqlogr"), qryCodLograd->value(0, S("NUM_SEQU_LOGR")));
            grava(S("tiplogr"), db::trimmed(qryCodLograd->value(0, S("TIP_LOGR"))));
            grava(S("deslogr"), db::trimmed(qryCodLograd->value(0, S("NOM_LOGR"))));
            mostraItem();
            dbeNumLograd->setFocus();
        } else {
            abreRelacaoLograd(S("Logradouro nº: ") + codigo);
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmCadastroBorrifacao2::dbeDescLogradEnter()
{
    const QString nome = dbeDescLograd->text().trimmed();
    if (!itemEditando() || nome.isEmpty()) {
        focusNextChild();
        return;
    }
    try {
        if (pesquisaLogradPorNome(nome) > 0) {
            abreRelacaoLograd(S("Logradouro ") + nome + QLatin1Char('%'));
            return;
        }
        gChamadorMenssagem = shell::kChamadorBorrifacao;
        if (shell::perguntaBaseAuxiliar(this)) {
            abreRelacaoLograd(S("Logradouro ") + nome + QLatin1Char('%'));
        } else {
            for (const char *c : {"codlogr", "seqlogr", "tiplogr", "deslogr"})
                grava(QString::fromLatin1(c), {});
            mostraItem();
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmCadastroBorrifacao2::bmpLocalizaLogradClick()
{
    if (!itemEditando()) {
        ui::dialogs().information(S("O registro não esta no modo de inserção ou alteração."), {}, this);
        return;
    }
    const QString nome = dbeDescLograd->text().trimmed();
    const QString codigo = dbeCodLograd->text().trimmed();
    try {
        if (!nome.isEmpty()) {
            if (pesquisaLogradPorNome(nome) == 0) {
                ui::dialogs().information(S("Logradouro ") + nome + S(" não encontrado!"), {}, this);
                return;
            }
        } else if (!codigo.isEmpty()) {
            if (pesquisaLogradPorCodigo(codigo) == 0) {
                ui::dialogs().information(S("Código ") + codigo + S(" do logradouro não encontrado!"), {}, this);
                return;
            }
        } else if (pesquisaLogradPorNome({}) == 0) {
            return;
        }
        abreRelacaoLograd(S("Logradouro "));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmCadastroBorrifacao2::dbeObsEnter()
{
    if (!itemEditando())
        return;
    if (!dbeSeguencia->text().contains(QLatin1Char('T'))) {
        if (ui::dialogs().confirm(S("Deseja cadastrar um novo item?"), ui::Yes | ui::No, ui::Yes, {}, this) == ui::Yes) {
            chaveMensagem = false;
            // The next house of the same street and situation starts from this one.
            const QString situacao = cbbSituacao->currentText();
            const QString unidade = cbbUnidadeBorrifada->currentText();
            const QString motivo = cbbMotivo->currentText();
            const QString produto = dbcProdUtil->currentText();
            QVariantMap guardado;
            for (const char *c : {"quacarg", "proutil", "uniborr", "motirec", "numquat", "codlogr", "seqlogr",
                                  "tiplogr", "deslogr", "numende", "numapto", "situacaoboletim"})
                guardado.insert(QString::fromLatin1(c), qrySeguencia->value(QString::fromLatin1(c)));
            if (!actGravarExecute())
                return;
            actNovoItemExecute();
            if (!itemEditando())
                return;
            for (auto i = guardado.cbegin(); i != guardado.cend(); ++i)
                grava(i.key(), i.value());
            cbbSituacao->setCurrentText(situacao);
            cbbUnidadeBorrifada->setCurrentIndex(cbbUnidadeBorrifada->findText(unidade));
            cbbMotivo->setCurrentIndex(cbbMotivo->findText(motivo));
            mostraItem();
            dbcProdUtil->setCurrentIndex(dbcProdUtil->findText(produto));
            cbbSituacao->setCurrentIndex(cbbSituacao->findText(situacao));
            regraSituacao();
            dbeProprietario->setFocus();
        } else {
            if (actGravarExecute() && editando())
                actGravarExecute();
        }
        return;
    }
    chaveMensagem = false;
    if (actGravarExecute() && editando())
        actGravarExecute();
    ui::dialogs().confirm(S("Ultimo item da seqüência.\rSeqüência finalizada."), ui::Yes | ui::No, ui::Yes, {}, this);
}

// ------------------------------------------------------------------ events

void TfrmCadastroBorrifacao2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    chaveMensagem = false;
    atualizaStatus();
}

void TfrmCadastroBorrifacao2::closeEvent(QCloseEvent *event)
{
    if (editando() || itemEditando()) {
        const auto r = ui::dialogs().confirm(
            S("Há um processo de \"alteração\" ou \"inserção\" em andamento. Deseja gravar o registro?"),
            ui::Yes | ui::No, ui::Yes, {}, this);
        if (r == ui::Yes) {
            actGravarExecute();
            if (editando() || itemEditando()) {
                event->ignore();
                return;
            }
        } else {
            qrySeguencia->cancel();
            m_estado = Navegando;
        }
    }
    if (frmPesqCodigo)
        frmPesqCodigo->close();
    QDialog::closeEvent(event);
}

bool TfrmCadastroBorrifacao2::event(QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        m_dica = static_cast<QStatusTipEvent *>(event)->tip();
        return true;
    }
    return QDialog::event(event);
}

bool TfrmCadastroBorrifacao2::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == dbeDataBorrifacao)
            dbeDataBorrifacaoExit();
        else if (watched == dbeCodCategoria)
            dbeCodCategoriaExit();
        else if (watched == dbeQuarteirao)
            dbeQuarteiraoExit();
        else if (watched == dbeCarga)
            dbeCargaExit();
        else if (watched == dbeCodAmostra)
            amostraExit();
        else if (watched == cbbMotivo) {
            // Opening the list, or a message box taking the window, is not leaving it.
            const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
            if (r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason && !QApplication::activePopupWidget())
                cbbMotivoExit();
        }
    } else if (event->type() == QEvent::FocusIn && watched == dbeDataBorrifacao) {
        ui::makeDateField(dbeDataBorrifacao, S("99/99/9999;_"));
    } else if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (watched == dbeCodLograd) {
                dbeCodLogradEnter();
                return true;
            }
            if (watched == dbeDescLograd) {
                dbeDescLogradEnter();
                return true;
            }
            if (watched == dbeObs) {
                dbeObsEnter();
                return true;
            }
            if (watched == dbeDataBorrifacao && !sys::readTypedDate(dbeDataBorrifacao->text()).isEmpty()
                && !sys::parseDate(dbeDataBorrifacao->text()).isValid())
                dbeDataBorrifacao->clear();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void abrirCadastroBorrifacao2(QWidget *parent)
{
    TfrmCadastroBorrifacao2 form(parent);
    frmCadastroBorrifacao2 = &form;
    ui::execModal(form);
    frmCadastroBorrifacao2 = nullptr;
}

} // namespace murva::spraying
