#include "canine/AtividadeCampoLeish.h"

#include "canine/ColeiraUso.h"
#include "canine/DigitacaoCampo.h"
#include "canine/EnderecoAmostra.h"
#include "canine/ListasCampo.h"
#include "canine/PesqAtividadeCampoLeish.h"
#include "platform/files/ExportText.h"
#include "shell/ComboLists.h"
#include "shell/FixedCodes.h"
#include "shell/StreetNotFound.h"
#include "shell/TextHelpers.h"
#include "territory/CadLograd.h"
#include "platform/db/Columns.h"
#include "platform/db/Dialect.h"
#include "platform/db/Failure.h"
#include "shell/ShellHooks.h"
#include "territory/Registros.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"
#include "platform/system/TypedDate.h"
#include "platform/ui/DateCheck.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "territory/FormataQuadra.h"
#include "territory/Pickers.h"
#include "territory/StreetHandBack.h"
#include "platform/ui/DateField.h"
#include "platform/ui/ShowDbError.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace murva::canine {

namespace {
using ui::DataActionList;
using Id = ui::DataActionList::Id;

const QString kSucesso = QStringLiteral("Operação realizada com sucesso!");
const QString kErroExclusao = QStringLiteral("Um erro ocorreu durante a exclusão do boletim!");

QSqlDatabase principal() { return shell::shellDb(); }

// A column's text; a NULL of any type is empty (a server's NULL number
// would read as "0").
QString txt(const QVariant &v) { return v.isNull() ? QString() : v.toString().trimmed(); }

QDate dataDe(const QLineEdit *e) { return sys::readTypedDate(e->text()).date; }
QString textoData(const QVariant &v)
{
    const QDateTime d = v.toDateTime();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}
using shell::inteiroOuNulo;
using shell::preencheLista;
using shell::selecionaPorDado;
QVariant dadoDe(const QComboBox *c)
{
    return c->currentIndex() < 0 ? QVariant() : c->currentData();
}
void preenche(QComboBox *lista, const QSqlDatabase &db, const FonteLista &f, const shell::OpcoesLista &o = {})
{
    preencheLista(lista, db, f.sql, f.binds, f.chave, f.texto, o);
}
// A refill keeps its choice when the new items hold it.
const shell::OpcoesLista kMantemEscolha = shell::OpcoesLista().escolhendo(shell::OpcoesLista::Escolha::Anterior);
// The keys that retype a street code or name (Backspace, Delete and the
// printable characters from "." on), which void the street they named.
bool teclaRedigita(const QKeyEvent *k)
{
    if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete)
        return true;
    const QString t = k->text();
    return t.size() == 1 && t.at(0).unicode() >= 46 && t.at(0).unicode() <= 122;
}

// The samples page's street receiver: the hand-back's field names map onto
// the page's controls.
class DestinoAmostra : public territory::StreetTarget {
public:
    explicit DestinoAmostra(TfrmAtividadeCampoLeish *f) : m_f(f) {}
    bool emEdicao() const override
    {
        return m_f->estadoAmostra() == ui::DataState::Insert || m_f->estadoAmostra() == ui::DataState::Edit;
    }
    void escrever(const QString &campo, const QVariant &valor) override
    {
        const QString c = campo.toLower();
        if (c == QLatin1String("codlograd") || c == QLatin1String("dbecodlograd"))
            m_f->dbeCodLograd->setText(valor.toString());
        else if (c == QLatin1String("seqlograd") || c == QLatin1String("dbeseqlograd"))
            m_f->dbeSeqLograd->setText(valor.toString());
        else if (c == QLatin1String("tipolograd"))
            m_f->dblTipoLograd->setCurrentIndex(m_f->dblTipoLograd->findData(valor.toString().trimmed()));
        else if (c == QLatin1String("desclograd"))
            m_f->dbeDescLograd->setText(valor.toString().toUpper());
        else if (c == QLatin1String("num_setr"))
            m_f->dbeSetor->setText(valor.toString());
        else if (c == QLatin1String("numquart"))
            m_f->dbeQuadra->setText(valor.toString());
    }
    QString ler(const QString &campo) const override
    {
        if (auto *e = m_f->findChild<QLineEdit *>(campo))
            return e->text();
        return {};
    }
    void focar(const QString &controle) override
    {
        if (auto *w = m_f->findChild<QWidget *>(controle))
            w->setFocus();
    }
    QVariant codigoTipo(const QString &tipo) const override { return tipo; }

private:
    TfrmAtividadeCampoLeish *m_f;
};

// Asked before an unsaved bulletin or sample is given up.
QString registroNaoGravado()
{
    return QStringLiteral("O Registro não foi gravado. \rDeseja realmente sair e cancelar a operação?");
}

template <typename T> T *nomeado(T *w, const char *nome)
{
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}
QLineEdit *dataEdit(const char *nome)
{
    auto *e = nomeado(new QLineEdit, nome);
    ui::makeDateField(e, QStringLiteral("99/99/9999"));
    return e;
}
} // namespace

TfrmAtividadeCampoLeish::TfrmAtividadeCampoLeish(QWidget *parent)
    : QDialog(parent), m_campo(std::make_unique<AtividadeCampo>(AtividadeCampo::doContexto(principal())))
{
    setObjectName(QStringLiteral("frmAtividadeCampoLeish"));
    setWindowTitle(QStringLiteral("030 - Atividade de campo leishmaniose."));
    resize(980, 700);
    auto *raiz = new QVBoxLayout(this);
    tlbPrincipal = nomeado(new QToolBar, "tlbPrincipal");
    raiz->addWidget(tlbPrincipal);
    pgcPrincipal = nomeado(new QTabWidget, "pgcPrincipal");
    raiz->addWidget(pgcPrincipal, 1);
    stbPrincipal = nomeado(new QStatusBar, "stbPrincipal");
    raiz->addWidget(stbPrincipal);

    // The bulletin's list first: its keys answer before the samples' do.
    acoes = new DataActionList(this);
    acoesAmostra = new DataActionList(this,
                                      {DataActionList::Novo, DataActionList::Alterar, DataActionList::Excluir,
                                       DataActionList::Gravar, DataActionList::Cancelar, DataActionList::Primeiro,
                                       DataActionList::Anterior, DataActionList::Proximo, DataActionList::Ultimo},
                                      QStringLiteral("Amostra"));
    acoes->fillToolBar(tlbPrincipal, {DataActionList::Novo, DataActionList::Alterar, DataActionList::Excluir,
                                      DataActionList::Atualizar, DataActionList::Gravar, DataActionList::Cancelar,
                                      DataActionList::Primeiro, DataActionList::Anterior, DataActionList::Proximo,
                                      DataActionList::Ultimo});
    actExportar = tlbPrincipal->addAction(QStringLiteral("&Exportar dados..."));
    actExportar->setObjectName(QStringLiteral("actExportar"));
    actExportar->setToolTip(QStringLiteral("Exportar dados do boletim."));
    connect(actExportar, &QAction::triggered, this, [this] { exportar(); });
    escolherArquivo = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Exportar dados do boletim."), {},
                                            QStringLiteral("Texto (*.txt);;Todos (*.*)"));
    };
    acoes->fillToolBar(tlbPrincipal, {DataActionList::Pesquisar, DataActionList::Sair});
    montarBoletim();
    montarAmostras();

    acoes->setStateSource([this] {
        return ui::DataSetView{m_estado, m_lista ? m_lista->rowCount() : 0, m_linha};
    });
    acoesAmostra->setStateSource([this] {
        ui::DataSetView v{m_estadoAmostra, int(m_amostras.size()), m_amostra};
        if (!m_boletim || emEdicao())
            v.state = ui::DataState::Inactive;
        return v;
    });
    acoes->on(DataActionList::Novo, [this] { novo(); });
    acoes->on(DataActionList::Alterar, [this] { alterar(); });
    acoes->on(DataActionList::Excluir, [this] { excluir(); });
    acoes->on(DataActionList::Atualizar, [this] { atualizar(); });
    acoes->on(DataActionList::Gravar, [this] { gravar(); });
    acoes->on(DataActionList::Cancelar, [this] { cancelar(); });
    acoes->on(DataActionList::Primeiro, [this] { irParaLinha(0); });
    acoes->on(DataActionList::Anterior, [this] { irParaLinha(m_linha - 1); });
    acoes->on(DataActionList::Proximo, [this] { irParaLinha(m_linha + 1); });
    acoes->on(DataActionList::Ultimo, [this] { irParaLinha(m_lista->rowCount() - 1); });
    acoes->on(DataActionList::Pesquisar, [this] { pesquisar(); });
    acoes->on(DataActionList::Imprimir, [] {});
    acoes->on(DataActionList::Sair, [this] { close(); });
    // The bulletin's keys and buttons that would leave a sample being typed
    // ask first. "Sim" drops the sample; Enter (the default) keeps it.
    acoes->setLeaveGuard([this] {
        if (!amostraEmEdicao())
            return true;
        if (ui::dialogs().confirm(campo::DescartarAmostra, ui::Button::Yes | ui::Button::No, ui::Button::No)
            != ui::Button::Yes)
            return false;
        cancelarAmostra();
        return true;
    });
    acoesAmostra->on(DataActionList::Novo, [this] { novaAmostra(); });
    acoesAmostra->on(DataActionList::Alterar, [this] { alterarAmostra(); });
    acoesAmostra->on(DataActionList::Excluir, [this] { excluirAmostra(); });
    acoesAmostra->on(DataActionList::Gravar, [this] { gravarAmostra(); });
    acoesAmostra->on(DataActionList::Cancelar, [this] { cancelarAmostra(); });
    acoesAmostra->on(DataActionList::Primeiro, [this] { mostrarAmostra(0); });
    acoesAmostra->on(DataActionList::Anterior, [this] { mostrarAmostra(m_amostra - 1); });
    acoesAmostra->on(DataActionList::Proximo, [this] { mostrarAmostra(m_amostra + 1); });
    acoesAmostra->on(DataActionList::Ultimo, [this] { mostrarAmostra(int(m_amostras.size()) - 1); });

    ui::EnterAsTab::install(this);
    m_destino = std::make_unique<DestinoAmostra>(this);
    territory::conectarDestinoLogradouro(QStringLiteral("TfrmAtividadeCampoLeish"), m_destino.get());
    carregarListas();
    setEstado(ui::DataState::Browse);
    setEstadoAmostra(ui::DataState::Browse);
}

TfrmAtividadeCampoLeish::~TfrmAtividadeCampoLeish()
{
    territory::desconectarDestinoLogradouro(QStringLiteral("TfrmAtividadeCampoLeish"), m_destino.get());
}

void TfrmAtividadeCampoLeish::montarBoletim()
{
    tabBoletim = nomeado(new QWidget, "tabBoletim");
    pgcPrincipal->addTab(tabBoletim, QStringLiteral("&Boletim diário"));
    auto *v = new QVBoxLayout(tabBoletim);
    auto *g = new QGridLayout;
    v->addLayout(g);
    int r = 0;
    auto rotulo = [](const QString &t) { return new QLabel(t); };
    dbeBoletim = nomeado(new QLineEdit, "dbeBoletim");
    g->addWidget(rotulo(QStringLiteral("Boletim:")), r, 0);
    g->addWidget(dbeBoletim, r, 1);
    dbeCodArea = nomeado(new QLineEdit, "dbeCodArea");
    dblDesc_area = nomeado(new QComboBox, "dblDesc_area");
    g->addWidget(rotulo(QStringLiteral("Área abrang.:")), r, 2);
    g->addWidget(dbeCodArea, r, 3);
    g->addWidget(dblDesc_area, r, 4, 1, 2);
    ++r;
    cbbCategoria = nomeado(new QComboBox, "cbbCategoria");
    lblCodigo = nomeado(new QLabel(QStringLiteral("Código:")), "lblCodigo");
    dbeCodCategoria = nomeado(new QLineEdit, "dbeCodCategoria");
    g->addWidget(rotulo(QStringLiteral("Categoria:")), r, 0);
    g->addWidget(cbbCategoria, r, 1);
    g->addWidget(lblCodigo, r, 2);
    g->addWidget(dbeCodCategoria, r, 3);
    dblMeterialColetado = nomeado(new QComboBox, "dblMeterialColetado");
    g->addWidget(rotulo(QStringLiteral("1º Mat. biológico:")), r, 4);
    g->addWidget(dblMeterialColetado, r, 5);
    ++r;
    lblDataColeta = nomeado(new QLabel(QStringLiteral("Data coleta:")), "lblDataColeta");
    dbeDataColeta = dataEdit("dbeDataColeta");
    dbeDataEntrega = dataEdit("dbeDataEntrega");
    dbeSemanaEpidemiologica = nomeado(new QLineEdit, "dbeSemanaEpidemiologica");
    dbeSemanaEpidemiologica->setReadOnly(true);
    dbeSemanaEpidemiologica->setFocusPolicy(Qt::NoFocus);
    dbeSemanaEpidemiologica->setStyleSheet(QStringLiteral("background: #d4d0c8"));
    g->addWidget(lblDataColeta, r, 0);
    g->addWidget(dbeDataColeta, r, 1);
    g->addWidget(rotulo(QStringLiteral("Previsão de Entrega:")), r, 2);
    g->addWidget(dbeDataEntrega, r, 3);
    g->addWidget(rotulo(QStringLiteral("Sem. Epid.:")), r, 4);
    g->addWidget(dbeSemanaEpidemiologica, r, 5);
    ++r;
    const char *codigos[3] = {"dbeCodAgente1", "dbeCodAgente2", "dbeCodAgente3"};
    const char *nomes[3] = {"dblAgente1", "dblAgente2", "dblAgente3"};
    for (int i = 0; i < 3; ++i) {
        dbeCodAgente[i] = nomeado(new QLineEdit, codigos[i]);
        dblAgente[i] = nomeado(new QComboBox, nomes[i]);
        g->addWidget(rotulo(QStringLiteral("Agente %1:").arg(i + 1)), r, 0);
        g->addWidget(dbeCodAgente[i], r, 1);
        g->addWidget(dblAgente[i], r, 2, 1, 3);
        connect(dblAgente[i], &QComboBox::activated, this,
                [this, i] { dbeCodAgente[i]->setText(dblAgente[i]->currentData().toString()); });
        connect(dbeCodAgente[i], &QLineEdit::editingFinished, this,
                [this, i] { escolheCodigo(dbeCodAgente[i], dblAgente[i], QStringLiteral("Agente %1").arg(i + 1)); });
        if (i == 2) {
            btnLimpaACE3 = nomeado(new QPushButton(QStringLiteral("X")), "btnLimpaACE3");
            btnLimpaACE3->setFlat(true);
            // A flat tool of the row, out of the typing road: Enter after
            // agent 3 goes on to the supervisor.
            btnLimpaACE3->setFocusPolicy(Qt::NoFocus);
            btnLimpaACE3->setToolTip(QStringLiteral("Limpa os campo de código e nome do ACE 3."));
            g->addWidget(btnLimpaACE3, r, 5, Qt::AlignLeft);
            connect(btnLimpaACE3, &QPushButton::clicked, this, [this] {
                if (!emEdicao()) {
                    ui::dialogs().information(QStringLiteral("Para limpar o campo do terceiro ACE o registro deve estar no "
                                                             "modo de inserção ou alteração."),
                                              {}, this);
                    return;
                }
                dbeCodAgente[2]->clear();
                dblAgente[2]->setCurrentIndex(-1);
            });
        }
        ++r;
    }
    dbeCod_Encarregado = nomeado(new QLineEdit, "dbeCod_Encarregado");
    dblNome_encarregado = nomeado(new QComboBox, "dblNome_encarregado");
    g->addWidget(rotulo(QStringLiteral("Encarreg./ACE II:")), r, 0);
    g->addWidget(dbeCod_Encarregado, r, 1);
    g->addWidget(dblNome_encarregado, r, 2, 1, 3);
    connect(dblNome_encarregado, &QComboBox::activated, this,
            [this] { dbeCod_Encarregado->setText(dblNome_encarregado->currentData().toString()); });
    connect(dbeCod_Encarregado, &QLineEdit::editingFinished, this,
            [this] { escolheCodigo(dbeCod_Encarregado, dblNome_encarregado, QStringLiteral("Encarreg./ACE II")); });
    connect(dblDesc_area, &QComboBox::activated, this, [this] { dbeCodArea->setText(dblDesc_area->currentData().toString()); });
    connect(dbeCodArea, &QLineEdit::editingFinished, this,
            [this] { escolheCodigo(dbeCodArea, dblDesc_area, QStringLiteral("Área abrang.")); });
    connect(cbbCategoria, &QComboBox::activated, this, [this] { categoriaMudou(); });
    ++r;
    btnGravarBoletim = nomeado(new QPushButton(QStringLiteral("Gravar")), "btnGravarBoletim");
    g->addWidget(btnGravarBoletim, r, 5);
    acoes->bindButton(DataActionList::Gravar, btnGravarBoletim);

    grdBoletins = nomeado(new QTableView, "grdBoletins");
    m_lista = new db::PagedModel(this);
    m_lista->setColumns({{QStringLiteral("numboletim"), QStringLiteral("Boletim")},
                         {QStringLiteral("catboletim"), QStringLiteral("Categoria")},
                         {QString(), QStringLiteral("Data Coleta"),
                          [](const db::Row &row) { return textoData(row.value(QStringLiteral("dtcoleta"))); }},
                         {QStringLiteral("numsuperv"), QStringLiteral("Encarregado")},
                         {QStringLiteral("numproto"), QStringLiteral("Protocolo")},
                         {QStringLiteral("codlab"), QStringLiteral("Cód. lab.")}});
    m_lista->setDefaultOrder({QStringLiteral("numboletim")});
    grdBoletins->setModel(m_lista);
    grdBoletins->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdBoletins->setSelectionMode(QAbstractItemView::SingleSelection);
    grdBoletins->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(grdBoletins, 1);
    connect(grdBoletins, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (!emEdicao())
            irParaLinha(i.row());
    });

    for (QLineEdit *e : {dbeBoletim, dbeDataColeta, dbeDataEntrega, dbeCodCategoria})
        e->installEventFilter(this);
    // Enter after a code that named its row goes past the list beside it:
    // the next value typed belongs in the next field, not in that list.
    for (QLineEdit *e : {dbeCodArea, dbeCodAgente[0], dbeCodAgente[1], dbeCodAgente[2], dbeCod_Encarregado}) {
        e->installEventFilter(this);
        e->setProperty(ui::kKeepsEnter, true);
    }
}

QComboBox *TfrmAtividadeCampoLeish::listaDoCodigo(QObject *codigo) const
{
    if (codigo == dbeCodArea)
        return dblDesc_area;
    if (codigo == dbeCod_Encarregado)
        return dblNome_encarregado;
    for (int i = 0; i < 3; ++i)
        if (codigo == dbeCodAgente[i])
            return dblAgente[i];
    return nullptr;
}

// The next control after `w` that Tab reaches and a value is typed into.
void TfrmAtividadeCampoLeish::focaDepoisDe(QWidget *w)
{
    for (QWidget *n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain()) {
        const auto *e = qobject_cast<QLineEdit *>(n);
        if (n->window() == this && n->isEnabled() && n->isVisibleTo(this) && (n->focusPolicy() & Qt::TabFocus)
            && !(e && e->isReadOnly()) && !qobject_cast<QTabBar *>(n)) {
            n->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TfrmAtividadeCampoLeish::montarAmostras()
{
    tabAtividade = nomeado(new QWidget, "tabAtividade");
    pgcPrincipal->addTab(tabAtividade, QStringLiteral("&Atividade de campo"));
    auto *v = new QVBoxLayout(tabAtividade);
    tlbAmostra = nomeado(new QToolBar, "tlbAmostra");
    acoesAmostra->fillToolBar(tlbAmostra, {DataActionList::Novo, DataActionList::Alterar, DataActionList::Excluir,
                                           DataActionList::Gravar, DataActionList::Cancelar, DataActionList::Primeiro,
                                           DataActionList::Anterior, DataActionList::Proximo, DataActionList::Ultimo});
    lblNumBoletim = nomeado(new QLabel(QStringLiteral("Nº boletim: ")), "lblNumBoletim");
    tlbAmostra->addWidget(lblNumBoletim);
    v->addWidget(tlbAmostra);
    auto *g = new QGridLayout;
    v->addLayout(g);
    auto cinza = [](QLineEdit *e) {
        e->setReadOnly(true);
        e->setStyleSheet(QStringLiteral("background: #d4d0c8"));
    };
    int r = 0;
    dbeCodAmostra = nomeado(new QLineEdit, "dbeCodAmostra");
    cinza(dbeCodAmostra);
    dbeSetor = nomeado(new QLineEdit, "dbeSetor");
    dbeQuadra = nomeado(new QLineEdit, "dbeQuadra");
    dbeQuadra->setMaxLength(5);
    g->addWidget(new QLabel(QStringLiteral("Cód. amostra:")), r, 0);
    g->addWidget(dbeCodAmostra, r, 1);
    g->addWidget(new QLabel(QStringLiteral("Setor/Quadra:")), r, 2);
    g->addWidget(dbeSetor, r, 3);
    g->addWidget(dbeQuadra, r, 4);
    ++r;
    dbeProprietario = nomeado(new QLineEdit, "dbeProprietario");
    btnPesqLograd = nomeado(new QPushButton(QStringLiteral("...")), "btnPesqLograd");
    g->addWidget(new QLabel(QStringLiteral("Propriet.:")), r, 0);
    g->addWidget(dbeProprietario, r, 1, 1, 3);
    g->addWidget(btnPesqLograd, r, 4, Qt::AlignLeft);
    ++r;
    dbeCodLograd = nomeado(new QLineEdit, "dbeCodLograd");
    dbeSeqLograd = nomeado(new QLineEdit, "dbeSeqLograd");
    cinza(dbeSeqLograd);
    dbeSeqLograd->setFocusPolicy(Qt::NoFocus);
    dblTipoLograd = nomeado(new QComboBox, "dblTipoLograd");
    dbeDescLograd = nomeado(new QLineEdit, "dbeDescLograd");
    g->addWidget(new QLabel(QStringLiteral("Cód. lograd.:")), r, 0);
    g->addWidget(dbeCodLograd, r, 1);
    g->addWidget(dbeSeqLograd, r, 2);
    g->addWidget(dblTipoLograd, r, 3);
    g->addWidget(dbeDescLograd, r, 4, 1, 2);
    ++r;
    dbeNumImovel = nomeado(new QLineEdit, "dbeNumImovel");
    dbeComplemento = nomeado(new QLineEdit, "dbeComplemento");
    g->addWidget(new QLabel(QStringLiteral("Nº Imovel:")), r, 0);
    g->addWidget(dbeNumImovel, r, 1);
    g->addWidget(new QLabel(QStringLiteral("Complemento:")), r, 2);
    g->addWidget(dbeComplemento, r, 3, 1, 3);
    ++r;
    dbeNomeCao = nomeado(new QLineEdit, "dbeNomeCao");
    dbcSexoCao = nomeado(new QComboBox, "dbcSexoCao");
    dbcSexoCao->addItems({QStringLiteral("M"), QStringLiteral("F")});
    dbcTamanhoColeira = nomeado(new QComboBox, "dbcTamanhoColeira");
    dbcTamanhoColeira->addItems({QStringLiteral("NENHUM"), QStringLiteral("G"), QStringLiteral("M"), QStringLiteral("P")});
    // Typed text stops at the size of its column.
    for (const auto &[e, coluna] : {std::pair{dbeProprietario, "nompropri"}, std::pair{dbeDescLograd, "desclograd"},
                                    std::pair{dbeComplemento, "aptocomprop"}, std::pair{dbeNomeCao, "nomecao"}})
        e->setMaxLength(db::maxLengthOf(QStringLiteral("qe701042"), QLatin1String(coluna)));
    g->addWidget(new QLabel(QStringLiteral("Nome cão:")), r, 0);
    g->addWidget(dbeNomeCao, r, 1);
    g->addWidget(new QLabel(QStringLiteral("Sexo:")), r, 2);
    g->addWidget(dbcSexoCao, r, 3);
    g->addWidget(new QLabel(QStringLiteral("Coleira:")), r, 4);
    g->addWidget(dbcTamanhoColeira, r, 5);
    ++r;
    for (QLineEdit *e : {dbeProprietario, dbeDescLograd, dbeNomeCao, dbeQuadra})
        connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        });

    grbCCZ = nomeado(new QGroupBox(QStringLiteral("De uso do CCZ")), "grbCCZ");
    auto *fc = new QFormLayout(grbCCZ);
    dblDistritoCCZ = nomeado(new QComboBox, "dblDistritoCCZ");
    dbcCategoriaCCZ = nomeado(new QComboBox, "dbcCategoriaCCZ");
    dbcCategoriaCCZ->addItems(shell::categoryCaptions(
        {QStringLiteral("CA"), QStringLiteral("OC"), QStringLiteral("RC"), QStringLiteral("AD")}));
    dbcCategoriaCCZ->setCurrentIndex(-1);
    fc->addRow(QStringLiteral("Distrito:"), dblDistritoCCZ);
    fc->addRow(QStringLiteral("Categoria:"), dbcCategoriaCCZ);
    grbResultado = nomeado(new QGroupBox, "grbResultado");
    auto *fr = new QGridLayout(grbResultado);
    dblMotodo = nomeado(new QComboBox, "dblMotodo");
    dblLote = nomeado(new QComboBox, "dblLote");
    dblResultado = nomeado(new QComboBox, "dblResultado");
    dbeDataResultado = nomeado(new QLineEdit, "dbeDataResultado");
    ui::makeDateField(dbeDataResultado, QStringLiteral("99/99/99"));
    dblSegundaColeta = nomeado(new QComboBox, "dblSegundaColeta");
    dblInformacaoPosResultado = nomeado(new QComboBox, "dblInformacaoPosResultado");
    mkeResultFinal = nomeado(new QLineEdit, "mkeResultFinal");
    cinza(mkeResultFinal);
    fr->addWidget(new QLabel(QStringLiteral("Método exam.:")), 0, 0);
    fr->addWidget(dblMotodo, 0, 1);
    fr->addWidget(new QLabel(QStringLiteral("Lote:")), 0, 2);
    fr->addWidget(dblLote, 0, 3);
    fr->addWidget(new QLabel(QStringLiteral("Result.:")), 1, 0);
    fr->addWidget(dblResultado, 1, 1);
    fr->addWidget(new QLabel(QStringLiteral("Data:")), 1, 2);
    fr->addWidget(dbeDataResultado, 1, 3);
    fr->addWidget(new QLabel(QStringLiteral("2º Mat. biológ.:")), 2, 0);
    fr->addWidget(dblSegundaColeta, 2, 1);
    fr->addWidget(new QLabel(QStringLiteral("Pós-result:")), 2, 2);
    fr->addWidget(dblInformacaoPosResultado, 2, 3);
    fr->addWidget(new QLabel(QStringLiteral("Result. final:")), 3, 0);
    fr->addWidget(mkeResultFinal, 3, 1);
    auto *grupos = new QHBoxLayout;
    grupos->addWidget(grbCCZ);
    grupos->addWidget(grbResultado, 1);
    v->addLayout(grupos);
    btnGravarAmostra = nomeado(new QPushButton(QStringLiteral("Gravar")), "btnGravarAmostra");
    auto *rod = new QHBoxLayout;
    rod->addStretch();
    rod->addWidget(btnGravarAmostra);
    v->addLayout(rod);
    grdAmostras = nomeado(new QTableWidget(0, 6), "grdAmostras");
    grdAmostras->setHorizontalHeaderLabels({QStringLiteral("Cód. amostra"), QStringLiteral("Proprietário"),
                                            QStringLiteral("Logradouro"), QStringLiteral("Nº"), QStringLiteral("Cão"),
                                            QStringLiteral("Coleira")});
    grdAmostras->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAmostras->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAmostras->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(grdAmostras, 1);

    acoesAmostra->bindButton(DataActionList::Gravar, btnGravarAmostra);
    connect(grdAmostras, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (!amostraEmEdicao())
            mostrarAmostra(row);
    });
    connect(dbeProprietario, &QLineEdit::textEdited, this, [this](const QString &t) {
        // Erasing the owner erases the address and the dog typed for it.
        if (!t.isEmpty() || !amostraEmEdicao())
            return;
        for (QLineEdit *e : {dbeSetor, dbeQuadra, dbeCodLograd, dbeSeqLograd, dbeDescLograd, dbeNumImovel, dbeComplemento,
                             dbeNomeCao})
            e->clear();
        dblTipoLograd->setCurrentIndex(-1);
        dbcSexoCao->setCurrentIndex(-1);
    });
    connect(dblResultado, &QComboBox::activated, this, [this] { resultadoMudou(); });
    connect(dblSegundaColeta, &QComboBox::activated, this, [this] {
        if (amostraEmEdicao() && dblSegundaColeta->currentIndex() >= 0)
            dblInformacaoPosResultado->setCurrentIndex(-1);
    });
    connect(dblInformacaoPosResultado, &QComboBox::activated, this, [this] {
        if (amostraEmEdicao() && dblInformacaoPosResultado->currentIndex() >= 0)
            dblSegundaColeta->setCurrentIndex(-1);
    });
    connect(btnPesqLograd, &QPushButton::clicked, this, [this] { abrirPesquisaLogradouro(); });
    for (QWidget *w : std::initializer_list<QWidget *>{dbeQuadra, dbeCodLograd, dbeDescLograd, dblMotodo, dblLote,
                                                       dblResultado, dblInformacaoPosResultado})
        w->installEventFilter(this);
    dbeCodLograd->setProperty(ui::kKeepsEnter, true);
    dbeDescLograd->setProperty(ui::kKeepsEnter, true);
}

void TfrmAtividadeCampoLeish::carregarListas()
{
    const QSqlDatabase db = m_campo->db();
    const ListasCampo listas = this->listas();
    try {
        for (QComboBox *c : {dblAgente[0], dblAgente[1], dblAgente[2], dblNome_encarregado})
            preenche(c, db, listas.equipe());
        preenche(dblDesc_area, db, listas.areas());
        preenche(dblMeterialColetado, db, listas.materiais({}));
        preenche(dblSegundaColeta, db, listas.materiais({}));
        preenche(dblInformacaoPosResultado, db, ListasCampo::posResultados(),
                 shell::OpcoesLista().comDica(QStringLiteral("Descricao")));
        preenche(dblMotodo, db, ListasCampo::metodos());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    try {
        // The street types live in the address database, which a desk may lack.
        preenche(dblTipoLograd, db, listas.tiposLogradouro());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    cbbCategoria->clear();
    try {
        cbbCategoria->addItems(m_campo->categorias(m_campo->tipoInquerito()));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, QStringLiteral("Erro ao carregar tipo de inquérito, entre em contato com o administrador."));
    }
    cbbCategoria->setCurrentIndex(-1);
    grbCCZ->setEnabled(m_campo->central());
    try {
        if (m_campo->central())
            preenche(dblDistritoCCZ, db, ListasCampo::distritos());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    try {
        m_digitaResultado = m_campo->digitaResultado();
    } catch (const db::DbError &e) {
        db::logDbError(e); // typing stays closed; the log says why
        m_digitaResultado = false;
    }
    grbResultado->setEnabled(m_digitaResultado);
    grbResultado->setTitle(m_digitaResultado ? QStringLiteral("Resultado - Digitação autorizada.")
                                             : QStringLiteral("Resultado - Digitação não autorizada."));
    m_lista->clear();
    categoriaMudou();
}

// ------------------------------------------------------------------ state

void TfrmAtividadeCampoLeish::setEstado(ui::DataState s)
{
    m_estado = s;
    const bool ed = emEdicao();
    dbeBoletim->setReadOnly(s != ui::DataState::Insert);
    for (QWidget *w : std::initializer_list<QWidget *>{dbeCodArea, dblDesc_area, cbbCategoria, dbeCodCategoria,
                                                       dblMeterialColetado, dbeDataColeta, dbeCod_Encarregado,
                                                       dblNome_encarregado, dbeCodAgente[0], dbeCodAgente[1],
                                                       dbeCodAgente[2], dblAgente[0], dblAgente[1], dblAgente[2]})
        w->setEnabled(ed);
    dbeDataEntrega->setEnabled(ed && categoria() != QLatin1String("TC"));
    grdBoletins->setEnabled(!ed);
    acoes->refresh();
    acoesAmostra->refresh();
}

void TfrmAtividadeCampoLeish::setEstadoAmostra(ui::DataState s)
{
    m_estadoAmostra = s;
    const bool ed = amostraEmEdicao();
    for (QWidget *w : std::initializer_list<QWidget *>{dbeSetor, dbeQuadra, dbeProprietario, btnPesqLograd, dbeCodLograd,
                                                       dblTipoLograd, dbeDescLograd, dbeNumImovel, dbeComplemento,
                                                       dbeNomeCao, dbcSexoCao, dbcTamanhoColeira})
        w->setEnabled(ed);
    grbCCZ->setEnabled(ed && m_campo->central());
    grbResultado->setEnabled(m_digitaResultado);
    dblSegundaColeta->setEnabled(m_digitaResultado && dblSegundaColeta->isEnabled());
    grdAmostras->setEnabled(!ed);
    acoes->refresh();
    acoesAmostra->refresh();
}

// A typed code picks its row in the list beside it; one that names no row
// says so in the status bar instead of leaving the list blank in silence.
void TfrmAtividadeCampoLeish::escolheCodigo(QLineEdit *codigo, QComboBox *lista, const QString &campo)
{
    selecionaPorDado(lista, inteiroOuNulo(codigo->text()));
    const QString texto = codigo->text().trimmed();
    if (!texto.isEmpty() && lista->currentIndex() < 0) {
        m_codigoAusente = campo + QStringLiteral(": código ") + texto + QStringLiteral(" não encontrado.");
        m_codigoAusenteEm = codigo;
        stbPrincipal->showMessage(m_codigoAusente);
    } else if (m_codigoAusenteEm == codigo) {
        esqueceCodigoAusente();
    }
}

// The word on a missing code goes once the code is mended or the bulletin
// it was typed into is left: it must never stand beside another bulletin.
void TfrmAtividadeCampoLeish::esqueceCodigoAusente()
{
    if (!m_codigoAusente.isEmpty() && stbPrincipal->currentMessage() == m_codigoAusente)
        stbPrincipal->clearMessage();
    m_codigoAusente.clear();
    m_codigoAusenteEm = nullptr;
}

// The screen opens on the bulletin number, where a new bulletin is typed,
// never on its page tab or its list of bulletins.
void TfrmAtividadeCampoLeish::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!focusWidget() || qobject_cast<QTabBar *>(focusWidget()) || focusWidget() == grdBoletins)
        dbeBoletim->setFocus(Qt::OtherFocusReason);
}

QString TfrmAtividadeCampoLeish::categoria() const { return cbbCategoria->currentText().trimmed().left(2); }

bool TfrmAtividadeCampoLeish::carregarMateriais()
{
    const QVariant material = dadoDe(dblMeterialColetado);
    try {
        preenche(dblMeterialColetado, m_campo->db(), listas().materiais(categoria()));
        m_materiaisLidos = true;
    } catch (const db::DbError &e) {
        // The list keeps what it held; the save reads it again before it
        // checks the material.
        m_materiaisLidos = false;
        ui::showDbError(e, this);
    }
    selecionaPorDado(dblMeterialColetado, material);
    return m_materiaisLidos;
}

void TfrmAtividadeCampoLeish::categoriaMudou()
{
    const QString cat = categoria();
    carregarMateriais();
    if (cat == QLatin1String("TC")) {
        lblDataColeta->setText(QStringLiteral("Data:"));
        dbeDataEntrega->setReadOnly(true);
        dbeDataEntrega->setEnabled(false);
        if (emEdicao())
            dbeDataEntrega->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    } else {
        lblDataColeta->setText(QStringLiteral("Data coleta:"));
        dbeDataEntrega->setReadOnly(false);
        dbeDataEntrega->setEnabled(emEdicao());
    }
    const bool codigo = AtividadeCampo::temCodigo(cat);
    lblCodigo->setText(codigo ? QStringLiteral("Código:") : QString());
    dbeCodCategoria->setVisible(codigo);
}

// ------------------------------------------------------------------ bulletin

void TfrmAtividadeCampoLeish::limparBoletim()
{
    esqueceCodigoAusente();
    for (QLineEdit *e : {dbeBoletim, dbeCodArea, dbeCodCategoria, dbeDataColeta, dbeDataEntrega, dbeSemanaEpidemiologica,
                         dbeCod_Encarregado, dbeCodAgente[0], dbeCodAgente[1], dbeCodAgente[2]})
        e->clear();
    for (QComboBox *c : {dblDesc_area, cbbCategoria, dblMeterialColetado, dblNome_encarregado, dblAgente[0], dblAgente[1],
                         dblAgente[2]})
        c->setCurrentIndex(-1);
}

void TfrmAtividadeCampoLeish::mostrarBoletim(const QVariantMap &b)
{
    limparBoletim();
    dbeBoletim->setText(txt(b.value(QStringLiteral("numboletim"))));
    dbeCodArea->setText(txt(b.value(QStringLiteral("nrideaab"))));
    selecionaPorDado(dblDesc_area, b.value(QStringLiteral("nrideaab")));
    const QString cat = txt(b.value(QStringLiteral("catboletim")));
    cbbCategoria->setCurrentIndex(-1);
    for (int i = 0; i < cbbCategoria->count(); ++i)
        if (cbbCategoria->itemText(i).left(2) == cat)
            cbbCategoria->setCurrentIndex(i);
    dbeCodCategoria->setText(txt(b.value(QStringLiteral("raiocensitario"))));
    dbeDataColeta->setText(textoData(b.value(QStringLiteral("dtcoleta"))));
    dbeDataEntrega->setText(textoData(b.value(QStringLiteral("dtentrega"))));
    dbeSemanaEpidemiologica->setText(txt(b.value(QStringLiteral("nridesep"))));
    for (int i = 0; i < 3; ++i) {
        const QVariant c = b.value(QStringLiteral("cdauxsan%1").arg(i + 1));
        dbeCodAgente[i]->setText(txt(c));
        selecionaPorDado(dblAgente[i], c);
    }
    dbeCod_Encarregado->setText(txt(b.value(QStringLiteral("numsuperv"))));
    selecionaPorDado(dblNome_encarregado, b.value(QStringLiteral("numsuperv")));
    categoriaMudou();
    selecionaPorDado(dblMeterialColetado, b.value(QStringLiteral("tipomat")));
    lblNumBoletim->setText(QStringLiteral("Nº boletim: ") + dbeBoletim->text());
}

BoletimDigitado TfrmAtividadeCampoLeish::boletimDigitado() const
{
    BoletimDigitado d;
    d.numero = dbeBoletim->text();
    d.codigoArea = dbeCodArea->text();
    d.area = dadoDe(dblDesc_area);
    d.categoria = cbbCategoria->currentIndex() < 0 ? QString() : cbbCategoria->currentText();
    d.codigoCategoria = dbeCodCategoria->text();
    d.material = dadoDe(dblMeterialColetado);
    d.haMateriais = dblMeterialColetado->count() > 0;
    d.dataColeta = dbeDataColeta->text();
    d.dataEntrega = dbeDataEntrega->text();
    d.entregaAberta = dbeDataEntrega->isEnabled();
    d.semana = dbeSemanaEpidemiologica->text();
    for (int i = 0; i < 3; ++i) {
        d.codigoAgente[i] = dbeCodAgente[i]->text();
        d.agente[i] = dadoDe(dblAgente[i]);
    }
    d.codigoEncarregado = dbeCod_Encarregado->text();
    d.encarregado = dadoDe(dblNome_encarregado);
    return d;
}

void TfrmAtividadeCampoLeish::irParaLinha(int row)
{
    if (!m_lista || row < 0 || row >= m_lista->rowCount())
        return;
    m_linha = row;
    grdBoletins->selectRow(row);
    m_boletim = linhaMinuscula(m_lista->rowValues(row));
    mostrarBoletim(*m_boletim);
    carregarAmostras();
    acoes->refresh();
    acoesAmostra->refresh();
}

void TfrmAtividadeCampoLeish::abrirBoletim(int numboletim, int numdistrito)
{
    m_lista->setQuery(m_campo->db(),
                      QStringLiteral("SELECT * FROM qe701041 WHERE numboletim = :b AND numinca = :i AND numdistrito = :d"),
                      {{QStringLiteral("b"), numboletim}, {QStringLiteral("i"), m_campo->numinca()}, {QStringLiteral("d"), numdistrito}},
                      {QStringLiteral("numboletim"), QStringLiteral("numdistrito"), QStringLiteral("numinca")});
    m_lista->refresh();
    m_linha = -1;
    m_boletim.reset();
    if (m_lista->rowCount() > 0)
        irParaLinha(0);
    acoes->refresh();
}

void TfrmAtividadeCampoLeish::atualizar()
{
    try {
        m_lista->setQuery(m_campo->db(), QStringLiteral("SELECT * FROM qe701041 WHERE numinca = :i AND numdistrito = :d"),
                          {{QStringLiteral("i"), m_campo->numinca()}, {QStringLiteral("d"), m_campo->distrito()}},
                          {QStringLiteral("numboletim"), QStringLiteral("numdistrito"), QStringLiteral("numinca")});
        m_lista->refresh();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    m_linha = -1;
    m_boletim.reset();
    if (m_lista->rowCount() > 0)
        irParaLinha(0);
    else {
        limparBoletim();
        carregarAmostras();
    }
    acoes->refresh();
}

void TfrmAtividadeCampoLeish::novo()
{
    m_boletim.reset();
    m_amostras.clear();
    m_amostra = -1;
    carregarAmostras();
    limparBoletim();
    setEstado(ui::DataState::Insert);
    categoriaMudou();
    pgcPrincipal->setCurrentWidget(tabBoletim);
    dbeBoletim->setFocus();
}

void TfrmAtividadeCampoLeish::alterar()
{
    if (!m_boletim) {
        ui::dialogs().information(QStringLiteral("Localise a registro a ser alterado."), {}, this);
        pesquisar();
        return;
    }
    const QString msg = m_campo->liberacao(m_boletim->value(QStringLiteral("numboletim")).toInt(),
                                           m_boletim->value(QStringLiteral("numdistrito")).toInt(), db::serverNow(m_campo->db()));
    if (!msg.isEmpty()) {
        ui::dialogs().information(msg, {}, this);
        return;
    }
    m_dataEntregaGuardada = dbeDataEntrega->text();
    setEstado(ui::DataState::Edit);
    categoriaMudou();
}

void TfrmAtividadeCampoLeish::cancelar()
{
    setEstado(ui::DataState::Browse);
    if (m_boletim)
        mostrarBoletim(*m_boletim);
    else
        limparBoletim();
    categoriaMudou();
}

bool TfrmAtividadeCampoLeish::saiBoletim()
{
    if (m_estado != ui::DataState::Insert || dbeBoletim->text().trimmed().isEmpty())
        return true;
    if (m_campo->boletimExiste(dbeBoletim->text())) {
        ui::dialogs().information(campo::JaCadastrado, {}, this);
        dbeBoletim->setFocus();
        return false;
    }
    return true;
}

bool TfrmAtividadeCampoLeish::saiDataColeta()
{
    if (!emEdicao())
        return true;
    if (!ui::checkDateFields(this, {dbeDataColeta}))
        return false;
    const QDate d = dataDe(dbeDataColeta);
    try {
        dbeSemanaEpidemiologica->setText(m_campo->semana(d));
        if (d.isValid() && !m_campo->dentroDoInquerito(d)) {
            ui::dialogs().information(campo::ForaDoCiclo, {}, this);
            dbeDataColeta->setFocus();
            return false;
        }
    } catch (const db::DbError &e) {
        // No week and no answer about the survey's period: the date is not
        // taken as checked.
        ui::showDbError(e, this);
        dbeDataColeta->setFocus();
        return false;
    }
    return true;
}

bool TfrmAtividadeCampoLeish::saiDataEntrega()
{
    if (!emEdicao())
        return true;
    if (!ui::checkDateFields(this, {dbeDataEntrega}))
        return false;
    if (m_boletim && m_estado == ui::DataState::Edit) {
        const int n = m_boletim->value(QStringLiteral("numboletim")).toInt();
        std::optional<QVariantMap> salvo;
        try {
            salvo = m_campo->boletim(n);
        } catch (const db::DbError &e) {
            ui::showDbError(e, this);
            return false;
        }
        const auto mudanca = salvo ? DigitacaoCampo::mudancaEntrega(*salvo, dbeDataEntrega->text(),
                                                                    !gNmauxsanSupervisor.trimmed().isEmpty())
                                   : DigitacaoCampo::Entrega::Segue;
        if (mudanca == DigitacaoCampo::Entrega::TravaLaboratorio) {
            ui::dialogs().information(campo::LabLock, {}, this);
            dbeDataEntrega->setText(DigitacaoCampo::textoEntrega(*salvo));
            return true;
        }
        if (mudanca == DigitacaoCampo::Entrega::PerguntaProtocolo) {
            if (ui::dialogs().confirm(QStringLiteral("A data de entrega DEDER foi alterada, deseja excluir o protocolo para "
                                                     "as amostras deste boletim?"))
                != ui::Button::Yes) {
                dbeDataEntrega->setText(DigitacaoCampo::textoEntrega(*salvo));
                return true;
            }
            try {
                m_campo->retirarProtocolo(n);
                m_boletim->insert(QStringLiteral("numproto"), QVariant());
            } catch (const db::DbError &e) {
                ui::showDbError(e, this);
            }
            ui::dialogs().information(QStringLiteral("Protocolo excluído, clique em atualizar para efetivar a mudança "
                                                     "na data de entrega DEDER"),
                                      {}, this);
            return true;
        }
    }
    const QString msg = AtividadeCampo::regraEntrega(dataDe(dbeDataColeta), dataDe(dbeDataEntrega));
    if (!msg.isEmpty()) {
        ui::dialogs().information(msg, {}, this);
        dbeDataColeta->clear();
        dbeDataEntrega->clear();
        dbeSemanaEpidemiologica->clear();
        dbeDataColeta->setFocus();
        return false;
    }
    return true;
}

bool TfrmAtividadeCampoLeish::saiCodCategoria()
{
    if (!emEdicao() || dbeCodCategoria->text().trimmed().isEmpty())
        return true;
    try {
        if (!m_campo->codigoValido(categoria(), dbeCodCategoria->text())) {
            ui::dialogs().information(campo::CodigoIncorreto, {}, this);
            dbeCodCategoria->setFocus();
            return false;
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return false;
    }
    return true;
}

bool TfrmAtividadeCampoLeish::checaSaidaDoFoco()
{
    QWidget *f = focusWidget();
    if (f == dbeBoletim)
        return saiBoletim();
    if (f == dbeDataColeta)
        return saiDataColeta();
    if (f == dbeDataEntrega)
        return saiDataEntrega();
    if (f == dbeCodCategoria)
        return saiCodCategoria();
    return true;
}

bool TfrmAtividadeCampoLeish::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == dbeBoletim)
            saiBoletim();
        else if (watched == dbeDataColeta)
            saiDataColeta();
        else if (watched == dbeDataEntrega)
            saiDataEntrega();
        else if (watched == dbeCodCategoria)
            saiCodCategoria();
        else if (watched == dbeQuadra)
            saiQuadra();
        else if (watched == dbeCodLograd)
            stbPrincipal->clearMessage();
    } else if (QComboBox *lista = event->type() == QEvent::KeyPress ? listaDoCodigo(watched) : nullptr) {
        if (!territory::teclaEnter(event))
            return QDialog::eventFilter(watched, event);
        auto *codigo = static_cast<QLineEdit *>(watched);
        escolheCodigo(codigo, lista, lista == dblDesc_area ? QStringLiteral("Área abrang.")
                                     : lista == dblNome_encarregado
                                         ? QStringLiteral("Encarreg./ACE II")
                                         : QStringLiteral("Agente %1").arg(codigo->objectName().right(1)));
        // A code that named nothing leaves the choice to the list.
        focaDepoisDe(lista->currentIndex() >= 0 ? static_cast<QWidget *>(lista) : codigo);
        return true;
    } else if (event->type() == QEvent::KeyPress && watched == dbeCodLograd) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            procurarLogradouro();
            dblTipoLograd->setFocus();
            return true;
        }
        // Typing a new code clears the street it named.
        if (teclaRedigita(k)) {
            dbeDescLograd->clear();
            dbeSeqLograd->clear();
            dblTipoLograd->setCurrentIndex(-1);
        }
    } else if (event->type() == QEvent::KeyPress && watched == dbeDescLograd) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // A street already found (by its code or the picker) is not
            // looked up again: Enter goes on to the house number.
            if (!dbeCodLograd->text().trimmed().isEmpty())
                focaDepoisDe(dbeDescLograd);
            else
                procurarLogradouroPorNome();
            return true;
        }
        // A new name no longer names the coded street.
        if (teclaRedigita(k)) {
            dbeCodLograd->clear();
            dbeSeqLograd->clear();
            dblTipoLograd->setCurrentIndex(-1);
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (watched == dbeCodLograd)
            stbPrincipal->showMessage(
                QStringLiteral("Digite o código do lograd. e ENTER para localizar endereço ou TAB para sair do campo."));
        else if (watched == dblMotodo)
            entrarMetodo();
        else if (watched == dblLote)
            entrarLote();
        else if (watched == dblResultado)
            entrarResultado();
        else if (watched == dblInformacaoPosResultado)
            entrarPosResultado();
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmAtividadeCampoLeish::gravar()
{
    // A save from a button runs the exit check of the field being left.
    if (!checaSaidaDoFoco())
        return false;
    // A list that failed to load is no list without materials.
    if (!m_materiaisLidos && !carregarMateriais())
        return false;
    DigitacaoCampo::ChecagemBoletim c;
    try {
        c = DigitacaoCampo(*m_campo).checar(boletimDigitado(), m_estado == ui::DataState::Insert);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return false;
    }
    if (c.recusa)
        return ui::refuse(this, c.recusa->mensagem, findChild<QWidget *>(c.recusa->campo));
    if (c.perguntarSemEncarregado
        && ui::dialogs().confirm(QStringLiteral("O campo \"Encarreg./ACE II:\" não foi preenchido.\rDeseja continuar assim mesmo?"))
            != ui::Button::Yes)
        return false;
    const bool novoBoletim = m_estado == ui::DataState::Insert;
    QVariantMap b = DigitacaoCampo::linhaBoletim(boletimDigitado(),
                                                 m_estado == ui::DataState::Edit && m_boletim ? *m_boletim : QVariantMap());
    try {
        m_campo->gravarBoletim(b, novoBoletim);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return false;
    }
    abrirBoletim(b.value(QStringLiteral("numboletim")).toInt(), m_campo->distrito());
    setEstado(ui::DataState::Browse);
    if (novoBoletim) {
        ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!\rA seguencia do boletim será iniciada."), {}, this);
        pgcPrincipal->setCurrentWidget(tabAtividade);
        novaAmostra();
    } else {
        ui::dialogs().information(kSucesso, {}, this);
    }
    return true;
}

void TfrmAtividadeCampoLeish::excluir()
{
    if (!m_boletim) {
        ui::dialogs().information(QStringLiteral("Falta informação para a exclusão deste boletim.\rOperação cancelada."), {}, this);
        return;
    }
    const QVariantMap b = *m_boletim;
    if (!b.value(QStringLiteral("numproto")).isNull()) {
        ui::dialogs().information(QStringLiteral("Boletim protocolado não pode ser excluído.\rProtocolo: ")
                                      + txt(b.value(QStringLiteral("numproto"))) + QStringLiteral("  Boletim: ")
                                      + txt(b.value(QStringLiteral("numboletim"))),
                                  {}, this);
        return;
    }
    if (ui::dialogs().confirm(QStringLiteral("O boletim será excluído definitivamente!\rDeseja continuar?")) != ui::Button::Yes)
        return;
    try {
        m_campo->excluirBoletim(b);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, kErroExclusao);
        return;
    } catch (const std::exception &) {
        ui::dialogs().error(kErroExclusao, {}, this);
        return;
    }
    m_lista->refresh();
    m_boletim.reset();
    m_linha = -1;
    limparBoletim();
    carregarAmostras();
    if (m_lista->rowCount() > 0)
        irParaLinha(0);
    ui::dialogs().information(kSucesso, {}, this);
    acoes->refresh();
}

void TfrmAtividadeCampoLeish::pesquisar()
{
    TfrmPesq_AtividadeCampoLeish p(m_campo->db(), m_campo->distrito(), m_campo->numinca(), this);
    ui::execModal(p);
    if (p.escolhido())
        abrirBoletim(p.escolhido()->first, p.escolhido()->second);
}

void TfrmAtividadeCampoLeish::closeEvent(QCloseEvent *event)
{
    if ((emEdicao() || amostraEmEdicao())
        && ui::dialogs().confirm(registroNaoGravado(),
                                 ui::Button::Ok | ui::Button::Cancel, ui::Button::Ok)
            != ui::Button::Ok) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// ------------------------------------------------------------------ samples

void TfrmAtividadeCampoLeish::carregarAmostras()
{
    m_amostras.clear();
    m_amostra = -1;
    if (m_boletim) {
        try {
            m_amostras = m_campo->amostras(m_boletim->value(QStringLiteral("numboletim")).toInt());
        } catch (const db::DbError &e) {
            ui::showDbError(e, this);
        }
    }
    grdAmostras->setRowCount(int(m_amostras.size()));
    for (int r = 0; r < m_amostras.size(); ++r) {
        const QVariantMap &a = m_amostras.at(r);
        const QStringList cols = {QStringLiteral("codamostra"), QStringLiteral("nompropri"), QStringLiteral("desclograd"),
                                  QStringLiteral("numendprop"), QStringLiteral("nomecao"), QStringLiteral("tamanhocoleira")};
        for (int c = 0; c < cols.size(); ++c)
            grdAmostras->setItem(r, c, new QTableWidgetItem(txt(a.value(cols.at(c)))));
    }
    lblNumBoletim->setText(QStringLiteral("Nº boletim: ") + (m_boletim ? txt(m_boletim->value(QStringLiteral("numboletim"))) : QString()));
    setEstadoAmostra(ui::DataState::Browse);
    if (m_amostras.isEmpty())
        limparAmostra();
    else
        mostrarAmostra(0);
}

void TfrmAtividadeCampoLeish::limparAmostra()
{
    for (QLineEdit *e : {dbeCodAmostra, dbeSetor, dbeQuadra, dbeProprietario, dbeCodLograd, dbeSeqLograd, dbeDescLograd,
                         dbeNumImovel, dbeComplemento, dbeNomeCao, dbeDataResultado, mkeResultFinal})
        e->clear();
    for (QComboBox *c : {dblTipoLograd, dbcSexoCao, dbcTamanhoColeira, dblDistritoCCZ, dbcCategoriaCCZ, dblMotodo, dblLote,
                         dblResultado, dblSegundaColeta, dblInformacaoPosResultado})
        c->setCurrentIndex(-1);
    m_exame.reset();
}

void TfrmAtividadeCampoLeish::mostrarAmostra(int i)
{
    if (i < 0 || i >= m_amostras.size())
        return;
    m_amostra = i;
    const QVariantMap &a = m_amostras.at(i);
    limparAmostra();
    auto t = [&a](const char *c) { return txt(a.value(QString::fromLatin1(c))); };
    dbeCodAmostra->setText(t("codamostra"));
    dbeSetor->setText(t("num_setr"));
    dbeQuadra->setText(t("numquart"));
    dbeProprietario->setText(t("nompropri"));
    dbeCodLograd->setText(t("codlograd"));
    dbeSeqLograd->setText(t("seqlograd"));
    selecionaPorDado(dblTipoLograd, t("tipolograd"));
    dbeDescLograd->setText(t("desclograd"));
    dbeNumImovel->setText(t("numendprop"));
    dbeComplemento->setText(t("aptocomprop"));
    dbeNomeCao->setText(t("nomecao"));
    dbcSexoCao->setCurrentIndex(dbcSexoCao->findText(t("caosexo")));
    dbcTamanhoColeira->setCurrentIndex(dbcTamanhoColeira->findText(t("tamanhocoleira")));
    selecionaPorDado(dblDistritoCCZ, t("cczdistrito"));
    dbcCategoriaCCZ->setCurrentIndex(dbcCategoriaCCZ->findText(t("cczcategoria")));
    grdAmostras->selectRow(i);
    if (m_boletim) {
        try {
            mostrarExame(m_campo->exame(m_boletim->value(QStringLiteral("numboletim")).toInt(), t("codamostra")));
        } catch (const db::DbError &e) {
            // Browsing only: the exam fields stay empty and nothing is saved from them.
            ui::showDbError(e, this);
        }
    }
    acoesAmostra->refresh();
}

void TfrmAtividadeCampoLeish::mostrarExame(const std::optional<QVariantMap> &e)
{
    m_exame = e;
    mkeResultFinal->clear();
    if (!e) {
        dblLote->clear(); // a sample without exam offers no batch until the list is entered
        return;
    }
    const QVariant metodo = e->value(QStringLiteral("id_tipo_metodo_exame"));
    // A list narrowed to a material may lack this exam's method: all methods again.
    if (!metodo.isNull() && shell::indiceDoDado(dblMotodo, metodo) < 0)
        preenche(dblMotodo, m_campo->db(), ListasCampo::metodos());
    selecionaPorDado(dblMotodo, metodo);
    preenche(dblLote, m_campo->db(), ListasCampo::lote(e->value(QStringLiteral("id_lote_exame"))));
    selecionaPorDado(dblLote, e->value(QStringLiteral("id_lote_exame")));
    preenche(dblResultado, m_campo->db(), ListasCampo::resultados());
    selecionaPorDado(dblResultado, e->value(QStringLiteral("id_tipo_resultado")));
    const QDateTime d = e->value(QStringLiteral("dtresultamostra")).toDateTime();
    dbeDataResultado->setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString());
    selecionaPorDado(dblSegundaColeta, e->value(QStringLiteral("id_tipo_amostra")));
    selecionaPorDado(dblInformacaoPosResultado, e->value(QStringLiteral("id_informacaoposresultado")));
}

void TfrmAtividadeCampoLeish::resultadoMudou()
{
    if (DigitacaoCampo::resultadoFecha(dblResultado->currentText())) {
        dblSegundaColeta->setCurrentIndex(-1);
        dblInformacaoPosResultado->setCurrentIndex(-1);
        dblSegundaColeta->setEnabled(false);
        dblInformacaoPosResultado->setEnabled(false);
        mkeResultFinal->setText(QStringLiteral("NR"));
    } else {
        dblSegundaColeta->setEnabled(m_digitaResultado);
        dblInformacaoPosResultado->setEnabled(m_digitaResultado);
        mkeResultFinal->clear();
    }
}

void TfrmAtividadeCampoLeish::avisoColeiras()
{
    const QDate coleta = m_boletim ? m_boletim->value(QStringLiteral("dtcoleta")).toDate() : QDate();
    int saldo = 0;
    try {
        saldo = m_campo->disponibilidade(coleta.isValid() ? coleta : QDate::currentDate());
    } catch (const db::DbError &e) {
        // No count was read: the collar field stays as it is.
        ui::showDbError(e, this);
        return;
    }
    dbcTamanhoColeira->setToolTip({});
    const QString aviso = DigitacaoCampo::avisoSemColeiras(
        saldo, dblNome_encarregado->currentIndex() >= 0 ? dblNome_encarregado->currentText() : QString());
    if (aviso.isEmpty())
        return;
    dbcTamanhoColeira->setCurrentIndex(dbcTamanhoColeira->findText(QStringLiteral("NENHUM")));
    stbPrincipal->showMessage(aviso);
    dbcTamanhoColeira->setToolTip(aviso);
}

void TfrmAtividadeCampoLeish::novaAmostra()
{
    if (!m_boletim || m_boletim->value(QStringLiteral("numboletim")).isNull()) {
        ui::dialogs().information(QStringLiteral("Boletim não encontrado. "), {}, this);
        return;
    }
    QString codigo;
    try {
        codigo = m_campo->proximoCodigo(m_boletim->value(QStringLiteral("numboletim")).toInt());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    if (codigo.isEmpty()) {
        ui::dialogs().warning(campo::SequenciaCompleta, {}, this);
        return;
    }
    pgcPrincipal->setCurrentWidget(tabAtividade);
    limparAmostra();
    avisoColeiras();
    dbeCodAmostra->setText(codigo);
    setEstadoAmostra(ui::DataState::Insert);
    if (m_digitaResultado)
        dbeDataResultado->setText(DigitacaoCampo::dataExameInicial(*m_boletim));
    dbeQuadra->setFocus();
}

void TfrmAtividadeCampoLeish::alterarAmostra()
{
    if (!m_boletim || m_amostra < 0)
        return;
    const QString msg = m_campo->liberacao(m_boletim->value(QStringLiteral("numboletim")).toInt(),
                                           m_boletim->value(QStringLiteral("numdistrito")).toInt(), db::serverNow(m_campo->db()));
    if (!msg.isEmpty()) {
        ui::dialogs().information(msg, {}, this);
        return;
    }
    setEstadoAmostra(ui::DataState::Edit);
    dbeSetor->setFocus();
}

void TfrmAtividadeCampoLeish::cancelarAmostra()
{
    carregarAmostras();
}

void TfrmAtividadeCampoLeish::saiQuadra()
{
    if (!amostraEmEdicao() || (dbeSetor->text().trimmed().isEmpty() && dbeQuadra->text().trimmed().isEmpty()))
        return;
    const QString quadra = EnderecoAmostra::quadra(dbeQuadra->text());
    dbeQuadra->setText(quadra);
    // A typed sector stands; the sector is looked up only when it is empty.
    if (!dbeSetor->text().trimmed().isEmpty() || !m_boletim || m_boletim->value(QStringLiteral("nrideaab")).isNull())
        return;
    EnderecoAmostra::Setor s;
    try {
        s = endereco().setorDaQuadra(m_boletim->value(QStringLiteral("nrideaab")), quadra);
    } catch (const db::DbError &e) {
        // A lookup that fills fields for the user's convenience: the fields
        // stay as typed and the save checks them.
        ui::showDbError(e, this);
        return;
    }
    if (!s.setor.isEmpty())
        dbeSetor->setText(s.setor);
    if (s.aviso)
        ui::dialogs().warning(s.mensagem, {}, this);
    else if (!s.mensagem.isEmpty())
        ui::dialogs().information(s.mensagem, {}, this);
    if (s.abrirPesquisa) {
        btnPesqLograd->click();
        dbeProprietario->setFocus();
    }
}

void TfrmAtividadeCampoLeish::procurarLogradouro()
{
    if (!amostraEmEdicao() || dbeCodLograd->text().trimmed().isEmpty())
        return;
    EnderecoAmostra::Logradouro r;
    try {
        r = endereco().porCodigo(dbeCodLograd->text());
    } catch (const db::DbError &e) {
        // The address database did not answer: the user hears it, and the
        // street is typed or picked by hand.
        ui::showDbError(e, this);
        return;
    }
    if (r.achados == EnderecoAmostra::Logradouro::Um) {
        dbeCodLograd->setText(r.codigo);
        dbeSeqLograd->setText(r.sequencia);
        selecionaPorDado(dblTipoLograd, r.tipo);
        dbeDescLograd->setText(r.nome);
        return;
    }
    if (r.achados == EnderecoAmostra::Logradouro::Nenhum) {
        dbeSeqLograd->clear();
        dblTipoLograd->setCurrentIndex(-1);
        dbeDescLograd->clear();
        ui::dialogs().information(QStringLiteral("Logradouro não localizado."), {}, this);
    }
    btnPesqLograd->click();
}

AmostraDigitada TfrmAtividadeCampoLeish::amostraDigitada() const
{
    AmostraDigitada a;
    a.codigo = dbeCodAmostra->text();
    a.setor = dbeSetor->text();
    a.quadra = dbeQuadra->text();
    a.proprietario = dbeProprietario->text();
    a.codigoLograd = dbeCodLograd->text();
    a.seqLograd = dbeSeqLograd->text();
    a.tipoLograd = dadoDe(dblTipoLograd);
    a.logradouro = dbeDescLograd->text();
    a.numImovel = dbeNumImovel->text();
    a.complemento = dbeComplemento->text();
    a.nomeCao = dbeNomeCao->text();
    a.sexo = dbcSexoCao->currentIndex() < 0 ? QString() : dbcSexoCao->currentText();
    a.coleira = dbcTamanhoColeira->currentIndex() < 0 ? QString() : dbcTamanhoColeira->currentText();
    a.distritoCCZ = dadoDe(dblDistritoCCZ);
    a.categoriaCCZ = dbcCategoriaCCZ->currentIndex() < 0 ? QString() : dbcCategoriaCCZ->currentText();
    return a;
}

ExameDigitado TfrmAtividadeCampoLeish::exameDigitado() const
{
    ExameDigitado e;
    e.metodo = dadoDe(dblMotodo);
    e.lote = dadoDe(dblLote);
    e.resultado = dadoDe(dblResultado);
    e.data = dbeDataResultado->text();
    e.segundaColeta = dadoDe(dblSegundaColeta);
    e.posResultado = dadoDe(dblInformacaoPosResultado);
    e.segundaColetaAberta = dblSegundaColeta->isEnabled();
    return e;
}

bool TfrmAtividadeCampoLeish::gravarAmostra()
{
    if (focusWidget() == dbeQuadra)
        saiQuadra();
    const DigitacaoCampo regras(*m_campo);
    const AmostraDigitada digitada = amostraDigitada();
    const ExameDigitado exameTipado = exameDigitado();
    if (const auto r = regras.checar(digitada, cbbCategoria->currentText(), m_digitaResultado ? &exameTipado : nullptr))
        return ui::refuse(this, r->mensagem, findChild<QWidget *>(r->campo));

    const bool nova = m_estadoAmostra == ui::DataState::Insert;
    QVariantMap a = regras.linhaAmostra(
        digitada, m_estadoAmostra == ui::DataState::Edit && m_amostra >= 0 ? m_amostras.at(m_amostra) : QVariantMap());
    std::optional<QVariantMap> exame;
    if (m_digitaResultado)
        exame = DigitacaoCampo::linhaExame(exameTipado, m_exame.value_or(QVariantMap()));
    try {
        m_campo->gravarAmostra(*m_boletim, a, nova, exame ? &*exame : nullptr);
    } catch (const ColeiraRecusada &r) {
        // A refusal says why in its own words.
        ui::dialogs().error(r.texto(), {}, this);
        return false;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, campo::GravarErro);
        return false;
    }
    stbPrincipal->clearMessage();
    dbcTamanhoColeira->setToolTip({});
    const QString codigo = a.value(QStringLiteral("codamostra")).toString();
    carregarAmostras();
    for (int i = 0; i < m_amostras.size(); ++i)
        if (txt(m_amostras.at(i).value(QStringLiteral("codamostra"))) == codigo)
            mostrarAmostra(i);
    if (!nova) {
        ui::dialogs().information(kSucesso, {}, this);
        return true;
    }
    const bool ultima = DigitacaoCampo::ultimaDoBoletim(codigo);
    if (!ultima
        && ui::dialogs().confirm(QStringLiteral("Operação realizada com sucesso.\rDeseja continuar cadastrando mais amostra?"))
            == ui::Button::Yes) {
        novaAmostra();
        const AmostraDigitada proxima = DigitacaoCampo::proximaAmostra(a);
        dbeSetor->setText(proxima.setor);
        dbeQuadra->setText(proxima.quadra);
        dbeProprietario->setText(proxima.proprietario);
        dbeCodLograd->setText(proxima.codigoLograd);
        dbeSeqLograd->setText(proxima.seqLograd);
        dbeDescLograd->setText(proxima.logradouro);
        selecionaPorDado(dblTipoLograd, proxima.tipoLograd);
        dbeNumImovel->setText(proxima.numImovel);
        dbeNomeCao->setFocus();
        return true;
    }
    if (ultima)
        ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!\rUltima amostra do boletim cadastrada."), {}, this);
    presetNovoBoletim(*m_boletim);
    return true;
}

void TfrmAtividadeCampoLeish::presetNovoBoletim(QVariantMap anterior)
{
    pgcPrincipal->setCurrentWidget(tabBoletim);
    novo();
    mostrarBoletim(DigitacaoCampo::proximoBoletim(std::move(anterior)));
    dbeBoletim->clear();
    setEstado(ui::DataState::Insert);
    categoriaMudou();
    dbeBoletim->setFocus();
}

void TfrmAtividadeCampoLeish::entrarMetodo()
{
    if (!amostraEmEdicao() || !m_boletim)
        return;
    try {
        preenche(dblMotodo, m_campo->db(), listas().metodosDoMaterial(m_boletim->value(QStringLiteral("tipomat"))),
                 kMantemEscolha);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmAtividadeCampoLeish::entrarLote()
{
    const QVariant metodo = dadoDe(dblMotodo);
    try {
        if (!amostraEmEdicao())
            preenche(dblLote, m_campo->db(), listas().lotes(), kMantemEscolha);
        else if (!metodo.isNull())
            preenche(dblLote, m_campo->db(), listas().lotesValidos(metodo), kMantemEscolha);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmAtividadeCampoLeish::entrarResultado()
{
    const QVariant metodo = dadoDe(dblMotodo);
    if (metodo.isNull())
        return;
    try {
        preenche(dblResultado, m_campo->db(), ListasCampo::resultadosDoMetodo(metodo), kMantemEscolha);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmAtividadeCampoLeish::entrarPosResultado()
{
    const int i = dblInformacaoPosResultado->currentIndex();
    const QString descricao = i < 0 ? QString() : dblInformacaoPosResultado->itemData(i, Qt::ToolTipRole).toString();
    dblInformacaoPosResultado->setToolTip(descricao);
    stbPrincipal->showMessage(descricao);
}

void TfrmAtividadeCampoLeish::abrirPesquisaLogradouro()
{
    territory::TfrmPesquisaLograd2 p(this);
    p.setTag(1);
    if (!dbeSetor->text().isEmpty())
        p.mkeSetor->setText(dbeSetor->text());
    if (!dbeQuadra->text().isEmpty())
        p.mkeQuadra->setText(dbeQuadra->text());
    if (!dbeCodLograd->text().isEmpty())
        p.mkeCodLograd->setText(dbeCodLograd->text());
    if (!dbeDescLograd->text().isEmpty())
        p.mkeLograd->setText(dbeDescLograd->text());
    ui::execModal(p);
}

void TfrmAtividadeCampoLeish::procurarLogradouroPorNome()
{
    const QString nome = dbeDescLograd->text().trimmed();
    if (!amostraEmEdicao() || nome.isEmpty())
        return;
    qlonglong achados = 0;
    try {
        achados = endereco().contarPorNome(nome);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    if (achados > 0) {
        abrirPesquisaLogradouro();
        return;
    }
    if (shell::perguntaBaseAuxiliar(this)) {
        territory::TfrmCadLograd cad(this);
        cad.setTag(7);
        ui::execModal(cad);
    }
}

void TfrmAtividadeCampoLeish::exportar()
{
    if (!m_boletim || m_boletim->value(QStringLiteral("numboletim")).isNull()) {
        ui::dialogs().information(QStringLiteral("Boletim não encontrado. "), {}, this);
        return;
    }
    const QString caminho = escolherArquivo ? escolherArquivo() : QString();
    if (caminho.isEmpty())
        return;
    try {
        m_campo->exportar(m_boletim->value(QStringLiteral("numboletim")).toInt(), caminho);
    } catch (const files::FileError &e) {
        ui::dialogs().error(e.message(), {}, this);
        return;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    ui::dialogs().information(kSucesso, {}, this);
}

void TfrmAtividadeCampoLeish::excluirAmostra()
{
    if (!m_boletim || m_amostra < 0) {
        ui::dialogs().information(QStringLiteral("Falta informação para a exclusão desta amostra.\rOperação cancelada."), {}, this);
        return;
    }
    const int n = m_boletim->value(QStringLiteral("numboletim")).toInt();
    const QString msg = m_campo->liberacao(n, m_boletim->value(QStringLiteral("numdistrito")).toInt(), db::serverNow(m_campo->db()));
    if (!msg.isEmpty()) {
        ui::dialogs().information(msg, {}, this);
        return;
    }
    const QString codigo = txt(m_amostras.at(m_amostra).value(QStringLiteral("codamostra")));
    if (m_campo->ultimaAmostra(n) != codigo) {
        ui::dialogs().information(campo::SoUltima, {}, this);
        return;
    }
    if (ui::dialogs().confirm(QStringLiteral("A amostra ") + codigo + QStringLiteral(" será excluído definitivamente!")
                                  + QStringLiteral("\r") + QStringLiteral("Deseja continuar?"),
                              ui::Button::Yes | ui::Button::Cancel)
        != ui::Button::Yes)
        return;
    try {
        m_campo->excluirAmostra(*m_boletim, codigo);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, kErroExclusao);
        return;
    } catch (const std::exception &) {
        ui::dialogs().error(kErroExclusao, {}, this);
        return;
    }
    carregarAmostras();
    ui::dialogs().information(kSucesso, {}, this);
}

} // namespace murva::canine
