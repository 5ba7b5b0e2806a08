/*
 * Edits user profiles in UsuarioGrupo and the form rights each one holds in UsuarioGrupoFrm. The
 * profiles sit in m_rows with m_current as the index, and m_estado says whether the row is being
 * browsed, inserted or changed; setCurrentRow ignores moves unless browsing. Choosing a module
 * loads the profile's rights into m_direitos, whose order matches the grid rows, so a grid row
 * number doubles as an index. Both lists are read again from the database after rows are added or
 * removed there. A profile's rights can also be tried on the running menu without storing
 * anything.
 */
#include "shell/Perfil.h"

#include "platform/db/Insert.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/ComboLists.h"
#include "shell/Context.h"
#include "shell/DataModule.h"
#include "shell/MainForm.h"
#include "shell/Permissions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace murva::shell {

namespace {

// The texts that rights and ind_inativo hold in the database. Reading compares with SIM exactly,
// so an empty or unknown text shows as an unticked box.
const QString kSim = QStringLiteral("SIM");
const QString kNao = QStringLiteral("NAO");

QString simNao(const QCheckBox *box)
{
    return box->isChecked() ? kSim : kNao;
}


// The action is added to the form as well as to the bar: its shortcut then works without a toolbar
// button, and TestarClick can reach it through actions(). The owner is its parent and deletes it.
QAction *acao(QWidget *owner, QToolBar *bar, const QString &name, const QString &text, const QKeySequence &key)
{
    auto *a = new QAction(text, owner);
    a->setObjectName(name);
    a->setShortcut(key);
    owner->addAction(a);
    if (bar)
        bar->addAction(a);
    return a;
}

} // namespace

// The digit that opens each text is data, not decoration: ModulosChange and carregarDireitos take
// the first character to search formulario.Modulo. A reworded entry must keep its digit in front,
// and a two-digit number would be cut to its first digit.
QStringList modulosPerfil()
{
    return {QStringLiteral("1 - Dengue ( Pesquisa Larvária )"), QStringLiteral("2 - Dengue( Tratamento Antivetorial )"),
            QStringLiteral("3 - Leishmaniose ( Inquérito Canino )"),
            QStringLiteral("4 - Leishmaniose ( Operação de inseticida )")};
}

// Works on a copy of the profile's rights. SIM and an empty text become SIM, whatever else becomes
// NAO, and the other rights pass through unchanged.
QHash<int, ProfileRight> direitosParaTeste(const QSqlDatabase &db, int codUsuarioGrupo)
{
    QHash<int, ProfileRight> rights = readProfile(db, QString::number(codUsuarioGrupo));
    // The try-out shows an item whose right says nothing about showing it.
    for (ProfileRight &r : rights)
        r.visualizar = (r.visualizar == kSim || r.visualizar.isEmpty()) ? kSim : kNao;
    return rights;
}

// Builds the three pages, then connects the signals, and only then loads the list. An invalid
// connection is replaced by the main one.
TfrmPerfil::TfrmPerfil(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(db.isValid() ? db : mainDb())
{
    setObjectName(QStringLiteral("frmPerfil"));
    setWindowTitle(QStringLiteral("121 - Cadastro de perfil de usuário."));
    // abrirPerfil deletes the form itself after the modal run; deleting on close as well would
    // free it twice.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *layout = new QVBoxLayout(this);
    pgcPerfil = new QTabWidget(this);
    pgcPerfil->setObjectName(QStringLiteral("pgcPerfil"));
    layout->addWidget(pgcPerfil);

    // Page "Perfil"
    auto *pagPerfil = new QWidget;
    pagPerfil->setObjectName(QStringLiteral("tbsPerfil"));
    auto *pv = new QVBoxLayout(pagPerfil);
    tlbPerfil = new QToolBar(pagPerfil);
    tlbPerfil->setObjectName(QStringLiteral("tlbPerfil"));
    tlbPerfil->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    pv->addWidget(tlbPerfil);
    actNovo = acao(this, tlbPerfil, QStringLiteral("actNovo"), QStringLiteral("Novo"), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    actAlterar = acao(this, tlbPerfil, QStringLiteral("actAlterar"), QStringLiteral("Alterar"), QKeySequence(Qt::CTRL | Qt::Key_A));
    actExcluir = acao(this, tlbPerfil, QStringLiteral("actExcluir"), QStringLiteral("Excluir"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    actAtualizar = acao(this, tlbPerfil, QStringLiteral("actAtualizar"), QStringLiteral("Atualizar"), QKeySequence(Qt::CTRL | Qt::Key_F5));
    tlbPerfil->addSeparator();
    actGravar = acao(this, tlbPerfil, QStringLiteral("actGravar"), QStringLiteral("Gravar"),
                     QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Return));
    actCancelar = acao(this, tlbPerfil, QStringLiteral("actCancelar"), QStringLiteral("Cancelar"),
                       QKeySequence(Qt::CTRL | Qt::Key_Backspace));
    tlbPerfil->addSeparator();
    actPrimeiro = acao(this, tlbPerfil, QStringLiteral("actPrimeiro"), QStringLiteral("Primeiro"), QKeySequence(Qt::CTRL | Qt::Key_Home));
    actAnterior = acao(this, tlbPerfil, QStringLiteral("actAnterior"), QStringLiteral("Anterior"), QKeySequence(Qt::CTRL | Qt::Key_Left));
    actProximo = acao(this, tlbPerfil, QStringLiteral("actProximo"), QStringLiteral("Próximo"), QKeySequence(Qt::CTRL | Qt::Key_Right));
    actUltimo = acao(this, tlbPerfil, QStringLiteral("actUltimo"), QStringLiteral("Último"), QKeySequence(Qt::CTRL | Qt::Key_End));
    tlbPerfil->addSeparator();
    actSair = acao(this, tlbPerfil, QStringLiteral("actSair"), QStringLiteral("Sair"), QKeySequence(Qt::CTRL | Qt::Key_S));
    // Kept for their shortcuts; they were never given anything to do.
    actImprimir = acao(this, nullptr, QStringLiteral("actImprimir"), QStringLiteral("Imprimir..."), QKeySequence(Qt::CTRL | Qt::Key_P));
    actInformacoes = acao(this, nullptr, QStringLiteral("actInformacoes"), QStringLiteral("Informações..."),
                          QKeySequence(Qt::CTRL | Qt::Key_I));

    auto *form = new QFormLayout;
    edtCodUsuarioGrupo = new QLineEdit;
    edtCodUsuarioGrupo->setObjectName(QStringLiteral("edtCodUsuarioGrupo"));
    // The code is never typed: a new profile is written with -1 in its place, and the code that
    // comes back is used to read the row again.
    edtCodUsuarioGrupo->setReadOnly(true);
    edtNome = new QLineEdit;
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaxLength(50);
    ui::makeUpperCase(edtNome);
    chkDesabilitado = new QCheckBox(QStringLiteral("Desabilitado"));
    chkDesabilitado->setObjectName(QStringLiteral("chkDesabilitado"));
    memDescricao = new QPlainTextEdit;
    memDescricao->setObjectName(QStringLiteral("memDescricao"));
    form->addRow(QStringLiteral("Código"), edtCodUsuarioGrupo);
    form->addRow(QStringLiteral("Nome:"), edtNome);
    form->addRow(QString(), chkDesabilitado);
    form->addRow(QStringLiteral("Descrição:"), memDescricao);
    pv->addLayout(form);
    pgcPerfil->addTab(pagPerfil, QStringLiteral("Perfil"));

    // Page "Configuração de formulários"
    auto *pagConf = new QWidget;
    pagConf->setObjectName(QStringLiteral("tbsConfiguracao"));
    auto *cv = new QVBoxLayout(pagConf);
    auto *cf = new QFormLayout;
    cbxModulos = new QComboBox;
    cbxModulos->setObjectName(QStringLiteral("cbxModulos"));
    cbxModulos->addItems(modulosPerfil());
    // Adding items to an empty combo selects the first one; -1 undoes that, so no module counts as
    // chosen until the user picks one.
    cbxModulos->setCurrentIndex(-1);
    cbxFormulario = new QComboBox;
    cbxFormulario->setObjectName(QStringLiteral("cbxFormulario"));
    cf->addRow(QStringLiteral("Módulos:"), cbxModulos);
    cf->addRow(QStringLiteral("Formulário:"), cbxFormulario);
    cv->addLayout(cf);
    auto *bx = new QHBoxLayout;
    btnIncluirFormulario = new QPushButton(QStringLiteral("Incluir Formulário"));
    btnIncluirFormulario->setObjectName(QStringLiteral("btnIncluirFormulario"));
    btnExcluirFormulario = new QPushButton(QStringLiteral("Excluir formulário"));
    btnExcluirFormulario->setObjectName(QStringLiteral("btnExcluirFormulario"));
    bx->addWidget(btnIncluirFormulario);
    bx->addWidget(btnExcluirFormulario);
    // The tuples hold the addresses of the member pointers, so each pass stores its new box in the
    // matching field. All five start ticked, and a form included before any grid row was shown is
    // granted everything unless the user unticks something.
    for (auto [box, name, text] : {std::tuple{&chkVisualizar, "chkVisualizar", "Visualizar"},
                                   std::tuple{&chkInserir, "chkInserir", "Inserir"},
                                   std::tuple{&chkAlterar, "chkAlterar", "Alterar"},
                                   std::tuple{&chkExcluir, "chkExcluir", "Excluir"},
                                   std::tuple{&chkConsultar, "chkConsultar", "Consultar"}}) {
        *box = new QCheckBox(QString::fromUtf8(text));
        (*box)->setObjectName(QString::fromLatin1(name));
        (*box)->setChecked(true);
        bx->addWidget(*box);
    }
    cv->addLayout(bx);
    // The four columns are filled by position in carregarDireitos; a change of order has to be
    // made in both places.
    grdFormularios = new QTableWidget(0, 4);
    grdFormularios->setObjectName(QStringLiteral("grdFormularios"));
    grdFormularios->setHorizontalHeaderLabels(
        {QStringLiteral("Tipo"), QStringLiteral("Código"), QStringLiteral("nome"), QStringLiteral("Descrição")});
    grdFormularios->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, because showing and deleting a right both work from the grid's current
    // row.
    grdFormularios->setSelectionMode(QAbstractItemView::SingleSelection);
    grdFormularios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFormularios->horizontalHeader()->setStretchLastSection(true);
    cv->addWidget(grdFormularios);
    pgcPerfil->addTab(pagConf, QStringLiteral("Configuração de formulários"));

    // Page "Resumo de configuração"
    auto *pagResumo = new QWidget;
    pagResumo->setObjectName(QStringLiteral("tbsResumo"));
    auto *rv = new QVBoxLayout(pagResumo);
    lblNomePerfil = new QLabel;
    lblNomePerfil->setObjectName(QStringLiteral("lblNomePerfil"));
    QFont big = lblNomePerfil->font();
    big.setPointSize(18);
    big.setBold(true);
    lblNomePerfil->setFont(big);
    btnTestar = new QPushButton(QStringLiteral("Testar confuguração de menu com o perfil que está sendo editado."));
    btnTestar->setObjectName(QStringLiteral("btnTestar"));
    btnVoltar = new QPushButton(QStringLiteral("Voltar configurações do usuário logado."));
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    rv->addWidget(lblNomePerfil);
    rv->addWidget(btnTestar);
    rv->addWidget(btnVoltar);
    rv->addStretch();
    pgcPerfil->addTab(pagResumo, QStringLiteral("Resumo de configuração"));

    connect(actNovo, &QAction::triggered, this, &TfrmPerfil::actNovoExecute);
    connect(actAlterar, &QAction::triggered, this, &TfrmPerfil::actAlterarExecute);
    connect(actGravar, &QAction::triggered, this, &TfrmPerfil::actGravarExecute);
    connect(actCancelar, &QAction::triggered, this, &TfrmPerfil::actCancelarExecute);
    connect(actAtualizar, &QAction::triggered, this, &TfrmPerfil::actAtualizarExecute);
    connect(actExcluir, &QAction::triggered, this, &TfrmPerfil::actExcluirExecute);
    // The four moves pass their target unchecked, since setCurrentRow brings it into range.
    connect(actPrimeiro, &QAction::triggered, this, [this] { setCurrentRow(0); });
    connect(actAnterior, &QAction::triggered, this, [this] { setCurrentRow(m_current - 1); });
    connect(actProximo, &QAction::triggered, this, [this] { setCurrentRow(m_current + 1); });
    connect(actUltimo, &QAction::triggered, this, [this] { setCurrentRow(rowCount() - 1); });
    connect(actSair, &QAction::triggered, this, &QDialog::close);
    // activated fires for a choice by the user only, so limparConfiguracao can reset the combo
    // without starting a load.
    connect(cbxModulos, &QComboBox::activated, this, &TfrmPerfil::ModulosChange);
    connect(btnIncluirFormulario, &QPushButton::clicked, this, &TfrmPerfil::IncluirFormularioClick);
    connect(btnExcluirFormulario, &QPushButton::clicked, this, &TfrmPerfil::ExcluirFormularioClick);
    connect(grdFormularios, &QTableWidget::currentCellChanged, this, &TfrmPerfil::GridRowChange);
    connect(btnTestar, &QPushButton::clicked, this, &TfrmPerfil::TestarClick);
    connect(btnVoltar, &QPushButton::clicked, this, &TfrmPerfil::VoltarClick);

    resize(720, 520);
    // Comes last because it ends in setCurrentRow, which touches widgets on all three pages and
    // the actions.
    abrirLista(QStringLiteral("select * from UsuarioGrupo order by CodUsuarioGrupo"));
}

// Goes to the first page on the first show only; when the form is hidden and shown again, the page
// in use stays.
void TfrmPerfil::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        pgcPerfil->setCurrentIndex(0);
    }
}

void TfrmPerfil::info(const QString &text)
{
    ui::dialogs().show(ui::Kind::Information, text, {}, ui::Ok, ui::Ok, this);
}

// Loads the profiles and returns to browsing on the first row. The query is kept in m_sql so that
// a delete can repeat it. If the read fails, the error is shown and the list stays empty.
void TfrmPerfil::abrirLista(const QString &sql)
{
    m_sql = sql;
    m_rows.clear();
    try {
        db::Query q(m_db, sql);
        q.exec();
        m_rows = q.rows();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // Must precede setCurrentRow, which returns at once in the other states. An insert or change
    // still pending is dropped here.
    m_estado = Estado::Consulta;
    // With -1 as the old position, going to row 0 counts as a move, which clears the rights of the
    // profile shown before.
    m_current = -1;
    setCurrentRow(0);
}

// The row maps are keyed by lower-case column names, so callers may write the name in either case.
// Without a current row the result is an invalid QVariant, which reads as an empty text or 0 and
// leaves the fields blank.
QVariant TfrmPerfil::value(const QString &column) const
{
    if (m_current < 0 || m_current >= m_rows.size())
        return {};
    return m_rows.at(m_current).value(column.toLower());
}

// Gives 0 when there is no current row or the new one is not yet written. The rights methods take
// 0 as "no profile to work on" and stop.
int TfrmPerfil::codigoAtual() const
{
    return value(QStringLiteral("CodUsuarioGrupo")).toInt();
}

void TfrmPerfil::setCurrentRow(int row)
{
    if (m_estado != Estado::Consulta)
        return; // the pending insert or change is written or dropped first
    // The empty list is handled apart because std::clamp needs a lower bound not above the upper
    // one, and here they would be 0 and -1. With three rows, a request for 5 gives 2 and one for
    // -1 gives 0.
    if (m_rows.isEmpty())
        row = -1;
    else
        row = std::clamp(row, 0, int(m_rows.size()) - 1);
    // Compared before m_current is overwritten. Fields and actions are refreshed either way, but
    // the rights page is cleared only on a real move, so asking for the same row keeps the chosen
    // module.
    const bool moved = row != m_current;
    m_current = row;
    mostrarRegistro();
    if (moved)
        limparConfiguracao();
    atualizarAcoes();
}

// Copies the current row into the fields, overwriting whatever was typed, and locks or unlocks
// them according to m_estado. Callers therefore set the state first.
void TfrmPerfil::mostrarRegistro()
{
    edtCodUsuarioGrupo->setText(value(QStringLiteral("CodUsuarioGrupo")).toString());
    edtNome->setText(db::trimmed(value(QStringLiteral("Nome"))));
    chkDesabilitado->setChecked(db::trimmed(value(QStringLiteral("ind_inativo"))) == kSim);
    memDescricao->setPlainText(value(QStringLiteral("Descricao")).toString());
    lblNomePerfil->setText(db::trimmed(value(QStringLiteral("Nome"))));
    const bool editing = m_estado != Estado::Consulta;
    edtNome->setReadOnly(!editing);
    chkDesabilitado->setEnabled(editing);
    memDescricao->setReadOnly(!editing);
}

// The rights belong to one profile, so they go when the current row changes. The user has to
// choose a module again, and that choice loads them for the new profile.
void TfrmPerfil::limparConfiguracao()
{
    cbxModulos->setCurrentIndex(-1);
    cbxFormulario->clear();
    grdFormularios->setRowCount(0);
    m_direitos.clear();
}

// Depends on m_estado, m_current and the number of rows, so it has to run after any of them
// changes. While a record is being inserted or changed, only Gravar and Cancelar of these stay
// enabled. With three rows, row 0 disables Primeiro and Anterior, and row 2 disables Próximo and
// Último.
void TfrmPerfil::atualizarAcoes()
{
    const bool browsing = m_estado == Estado::Consulta;
    const bool hasRow = m_current >= 0;
    actNovo->setEnabled(browsing);
    actAlterar->setEnabled(browsing && hasRow);
    actExcluir->setEnabled(browsing && hasRow);
    actAtualizar->setEnabled(browsing);
    actGravar->setEnabled(!browsing);
    actCancelar->setEnabled(!browsing);
    actPrimeiro->setEnabled(browsing && m_current > 0);
    actAnterior->setEnabled(browsing && m_current > 0);
    actProximo->setEnabled(browsing && hasRow && m_current < rowCount() - 1);
    actUltimo->setEnabled(browsing && hasRow && m_current < rowCount() - 1);
}

void TfrmPerfil::actNovoExecute()
{
    // Empties the list with a query that matches nothing. It also becomes m_sql, so after an
    // insert or its cancelling the other profiles come back only with Atualizar.
    abrirLista(QStringLiteral(" select * from UsuarioGrupo where 1=2 "));
    // An empty map stands for the new record, giving the fields a current row that yields blanks
    // and a code of 0.
    m_rows.append(QVariantMap());
    m_current = 0;
    // Set after abrirLista, which would put it back to Consulta. The position is set directly too,
    // as setCurrentRow refuses to move in this state.
    m_estado = Estado::Insercao;
    // Needed here because the emptied list leaves setCurrentRow at -1, which is no move and clears
    // nothing.
    limparConfiguracao();
    mostrarRegistro();
    // A new profile is enabled until someone ticks "Desabilitado".
    chkDesabilitado->setChecked(false);
    atualizarAcoes();
    pgcPerfil->setCurrentIndex(0);
    edtNome->setFocus();
}

// Starts from the row held in m_rows, not from a fresh read, so changes made elsewhere since the
// list was loaded are not shown.
void TfrmPerfil::actAlterarExecute()
{
    if (m_current < 0)
        return;
    m_estado = Estado::Edicao;
    mostrarRegistro();
    atualizarAcoes();
    edtNome->setFocus();
}

void TfrmPerfil::actCancelarExecute()
{
    // The placeholder row is removed, and as actNovoExecute had emptied the list, nothing is left
    // to show. A cancelled change keeps its row, and the fields are refilled from m_rows.
    if (m_estado == Estado::Insercao) {
        m_rows.removeAt(m_current);
        m_current = -1;
    }
    m_estado = Estado::Consulta;
    const int row = m_current;
    m_current = -2; // show the row again even when it stays the current one
    setCurrentRow(row);
}

void TfrmPerfil::actAtualizarExecute()
{
    abrirLista(QStringLiteral(" select * from UsuarioGrupo order by CodUsuarioGrupo"));
}

// Validates, writes, reads the row back and returns to browsing, in that order. Every exit before
// the write succeeds leaves m_estado and the typed text alone, so the user can correct the entry
// and save again.
void TfrmPerfil::actGravarExecute()
{
    if (m_estado == Estado::Consulta)
        return;
    const QString nome = edtNome->text().trimmed();
    if (nome.isEmpty()) {
        info(QStringLiteral("Falta preencher o nome do perfil!"));
        return;
    }
    const QString falha = QStringLiteral("Erro ao processar operação, tente novamente!\rOperação camcelada!");
    try {
        if (m_estado == Estado::Insercao) {
            if (perfil::nomeExiste(m_db, nome)) {
                info(QStringLiteral("Já existe um registro com o mesmo nome!\rOperação cancelada!"));
                return;
            }
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, falha, ui::Kind::Information);
        return;
    }

    qint64 codigo = codigoAtual();
    try {
        // A code of -1 asks for a new row. The returned code replaces the local one because a new
        // record has none in m_rows yet. A blank gCdauxsan is passed as a null value, without
        // calling cdauxsan().
        codigo = perfil::grava(m_db, m_estado == Estado::Insercao ? -1 : codigo, nome, memDescricao->toPlainText(),
                               simNao(chkDesabilitado),
                               gCdauxsan.trimmed().isEmpty() ? QVariant() : QVariant(shell::ctx::cdauxsan()));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, falha, ui::Kind::Information);
        return;
    }

    // Taken now because m_estado is reset before the closing message, which depends on it.
    const bool inserido = m_estado == Estado::Insercao;
    // The row as written.
    try {
        // For a new profile this is what brings its code into m_rows; with the placeholder still
        // there, codigoAtual would stay 0 and no forms could be granted to it.
        db::Query q(m_db, QStringLiteral("select * from UsuarioGrupo where CodUsuarioGrupo = :cod"));
        q.bind(QStringLiteral("cod"), codigo).exec();
        const QList<QVariantMap> rows = q.rows();
        if (!rows.isEmpty())
            m_rows[m_current] = rows.first();
    } catch (const db::DbError &e) {
        // Written, but not read back: the grid keeps what it showed.
        ui::showDbError(e, this);
    }
    m_estado = Estado::Consulta;
    const int row = m_current;
    // No row has the index -2, so setCurrentRow sees a move and clears the rights page along with
    // refreshing the fields.
    m_current = -2;
    setCurrentRow(row);
    info(inserido ? QStringLiteral("Registro inserido con sucesso!") : QStringLiteral("Registro alterado con sucesso!"));
}

// Refuses while a user or a granted form still refers to the profile, asks for confirmation only
// after that, then deletes and reloads. A failure in a lookup or in the delete leaves the list as
// it was.
void TfrmPerfil::actExcluirExecute()
{
    if (m_estado != Estado::Consulta || m_current < 0)
        return;
    const int codigo = codigoAtual();
    try {
        // A row without a code cannot be referred to by others, so the two lookups are skipped for
        // it.
        if (!value(QStringLiteral("CodUsuarioGrupo")).isNull()) {
            const QVariantMap cod = {{QStringLiteral("cod"), codigo}};
            // Any user, inactive ones too: the row still names the profile.
            if (db::scalar(m_db, QStringLiteral(" select CodUsuarioGrupo from qe701006 where CodUsuarioGrupo = :cod LIMIT 1"), cod)
                    .isValid()) {
                info(QStringLiteral("Este perfil já esta sendo usado por usuário cadastrado!"));
                return;
            }
            if (db::scalar(m_db,
                           QStringLiteral(" select CodUsuarioGrupo from UsuarioGrupoFrm where CodUsuarioGrupo = :cod LIMIT 1"),
                           cod)
                    .isValid()) {
                info(QStringLiteral("Exclua primeiramente os formulários associado a este perfil!"));
                return;
            }
        }
        if (ui::dialogs().confirm(QStringLiteral("Tem certeza que deseja excluir o perfil definitivamente?"),
                                  ui::Yes | ui::Cancel, ui::Yes, {}, this)
            != ui::Yes)
            return;
        db::save(m_db, "TfrmPerfil::actExcluirExecute", [&] {
            db::execute(m_db, QStringLiteral(" delete from UsuarioGrupo where CodUsuarioGrupo = :cod"),
                        {{QStringLiteral("cod"), codigo}});
        });
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // The list the user was looking at, without the deleted profile.
    const int row = m_current;
    // abrirLista receives m_sql by reference and assigns it to itself, which is harmless as long
    // as it does not clear m_sql before using the argument.
    abrirLista(m_sql);
    // The same index now holds the profile that followed the deleted one. After deleting row 2 of
    // three, the request for 2 is brought down to 1.
    setCurrentRow(row);
    info(QStringLiteral("Operação realizada com sucesso!"));
}

// Fills the form list for the chosen module, then loads the rights the profile already has in it.
// Nothing happens for a new profile that has not been saved, since rights need its code.
void TfrmPerfil::ModulosChange()
{
    if (cbxModulos->currentIndex() < 0 || m_current < 0 || codigoAtual() == 0)
        return;
    // "3 - Leishmaniose ( Inquérito Canino )" gives "%3%", which finds every form whose Modulo
    // contains a 3, so one form can belong to several modules.
    const QString padrao = QLatin1Char('%') + cbxModulos->currentText().left(1) + QLatin1Char('%');
    cbxFormulario->clear();
    // The form number in four characters, "-", the name; the list's first
    // form is the one chosen, as the first row of a reloaded list is.
    const auto tagENome = [](const QVariantMap &r) {
        // The last argument cuts longer tags, which keeps the dash in the same place: "12" becomes
        // "12  -" and "12345" becomes "1234-", each followed by the name.
        return r.value(QStringLiteral("tag")).toString().leftJustified(4, QLatin1Char(' '), true) + QLatin1Char('-')
               + db::trimmed(r.value(QStringLiteral("nome")));
    };
    try {
        preencheLista(cbxFormulario, m_db,
                      QStringLiteral("select CodFormulario, NomeReal, Nome, Tag, NomeAntigo, Descricao, TipoFrm "
                                     "from formulario where Modulo like :padrao order by Tag"),
                      {{QStringLiteral("padrao"), padrao}}, QStringLiteral("CodFormulario"), QStringLiteral("Nome"),
                      OpcoesLista().comRotulo(tagENome).escolhendo(OpcoesLista::Escolha::Primeira));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // Runs even when the form list could not be read, so the grid never keeps the previous
    // module's rights.
    carregarDireitos();
}

void TfrmPerfil::carregarDireitos()
{
    // Emptied before the checks and the query, so an early return or a failed read leaves an empty
    // grid instead of old rows.
    m_direitos.clear();
    grdFormularios->setRowCount(0);
    if (cbxModulos->currentIndex() < 0 || codigoAtual() == 0)
        return;
    const QString padrao = QLatin1Char('%') + cbxModulos->currentText().left(1) + QLatin1Char('%');
    try {
        // The condition on b.Modulo also drops rights whose form is missing from formulario,
        // because a null never matches LIKE; the left join thus returns what an inner join would.
        // Ordering by Tag matches the form combo.
        db::Query q(m_db, QStringLiteral(" select a.CodUsuarioGrupoFrm, a.CodUsuarioGrupo, a.CodFormulario, a.Inserir, "
                                         " a.Alterar, a.Excluir, a.Consultar, a.Visualizar, b.nome, b.descricao, b.TipoFrm "
                                         " from UsuarioGrupoFrm a "
                                         " left join formulario b on (a.CodFormulario = b.CodFormulario) "
                                         " where a.CodUsuarioGrupo = :grupo and b.Modulo like :padrao order by b.Tag "));
        q.bind(QStringLiteral("grupo"), codigoAtual()).bind(QStringLiteral("padrao"), padrao).exec();
        m_direitos = q.rows();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // Keeps the grid from announcing changes while it is only partly filled. The signals must be
    // restored before the first cell is selected.
    grdFormularios->blockSignals(true);
    grdFormularios->setRowCount(int(m_direitos.size()));
    for (int r = 0; r < m_direitos.size(); ++r) {
        const QVariantMap &d = m_direitos.at(r);
        const QStringList cols = {db::trimmed(d.value(QStringLiteral("tipofrm"))),
                                  d.value(QStringLiteral("codformulario")).toString(),
                                  db::trimmed(d.value(QStringLiteral("nome"))),
                                  db::trimmed(d.value(QStringLiteral("descricao")))};
        for (int c = 0; c < cols.size(); ++c)
            grdFormularios->setItem(r, c, new QTableWidgetItem(cols.at(c)));
    }
    grdFormularios->blockSignals(false);
    if (!m_direitos.isEmpty())
        grdFormularios->setCurrentCell(0, 0);
    // Called directly so that the boxes match the selected row even if no change of cell was
    // signalled. With no rights it returns at once.
    GridRowChange();
}

// Copies the selected right into the five boxes; without a valid row they keep their last state.
// Ticking a box writes nothing: the boxes are read only when a form is included, and one already
// granted is refused. Changing its rights therefore means removing it and including it again.
void TfrmPerfil::GridRowChange()
{
    const int r = grdFormularios->currentRow();
    if (r < 0 || r >= m_direitos.size())
        return;
    const QVariantMap &d = m_direitos.at(r);
    chkVisualizar->setChecked(db::trimmed(d.value(QStringLiteral("visualizar"))) == kSim);
    chkInserir->setChecked(db::trimmed(d.value(QStringLiteral("inserir"))) == kSim);
    chkAlterar->setChecked(db::trimmed(d.value(QStringLiteral("alterar"))) == kSim);
    chkExcluir->setChecked(db::trimmed(d.value(QStringLiteral("excluir"))) == kSim);
    chkConsultar->setChecked(db::trimmed(d.value(QStringLiteral("consultar"))) == kSim);
}

void TfrmPerfil::IncluirFormularioClick()
{
    const int grupo = codigoAtual();
    // A profile not yet saved has code 0, and the form combo stays empty until a module is chosen.
    if (grupo == 0 || cbxFormulario->currentIndex() < 0)
        return;
    const int formulario = cbxFormulario->currentData().toInt();
    try {
        // Asked of the database, not of the grid: another administrator may
        // have granted the form since the grid was read.
        if (db::scalar(m_db,
                       QStringLiteral("select CodUsuarioGrupoFrm from UsuarioGrupoFrm "
                                      "where CodUsuarioGrupo = :grupo and CodFormulario = :form LIMIT 1"),
                       {{QStringLiteral("grupo"), grupo}, {QStringLiteral("form"), formulario}})
                .isValid()) {
            info(QStringLiteral("Este formulário/Relatório já se encotra na lista para este perfil."));
            return;
        }
        // The rights come from the boxes as they stand, which may still show those of the grid row
        // selected last.
        db::insertRowUnderNextKey(m_db, QStringLiteral("UsuarioGrupoFrm"), QStringLiteral("CodUsuarioGrupoFrm"),
                                  {{QStringLiteral("CodUsuarioGrupo"), grupo},
                                   {QStringLiteral("CodFormulario"), formulario},
                                   {QStringLiteral("Inserir"), simNao(chkInserir)},
                                   {QStringLiteral("Alterar"), simNao(chkAlterar)},
                                   {QStringLiteral("Excluir"), simNao(chkExcluir)},
                                   {QStringLiteral("Consultar"), simNao(chkConsultar)},
                                   {QStringLiteral("Visualizar"), simNao(chkVisualizar)}});
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // Reading again brings in the new row's key, which ExcluirFormularioClick needs. It also
    // selects the first row, whose rights replace the ticks just used.
    carregarDireitos();
    info(QStringLiteral("Registro alterado con sucesso!"));
}

void TfrmPerfil::ExcluirFormularioClick()
{
    if (ui::dialogs().confirm(QStringLiteral("Tem certeza que deseja excluir o registro definitivamente?"),
                              ui::Yes | ui::Cancel, ui::Yes, {}, this)
        != ui::Yes)
        return;
    const int r = grdFormularios->currentRow();
    // Covers an empty grid and a row without a key, so the delete below always has one right to
    // name.
    if (r < 0 || r >= m_direitos.size() || m_direitos.at(r).value(QStringLiteral("codusuariogrupofrm")).isNull()) {
        info(QStringLiteral("Formulário não encontrado!"));
        return;
    }
    try {
        db::save(m_db, "TfrmPerfil::ExcluirFormularioClick", [&] {
            // The key is looked up by grid position, so m_direitos must not be reloaded before the
            // delete has run.
            db::execute(m_db, QStringLiteral(" delete from UsuarioGrupoFrm where CodUsuarioGrupoFrm = :cod"),
                        {{QStringLiteral("cod"), m_direitos.at(r).value(QStringLiteral("codusuariogrupofrm"))}});
        });
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, QStringLiteral("Erro ao tentar excluir registro! Tente novamente."));
        return;
    }
    carregarDireitos();
}

void TfrmPerfil::TestarClick()
{
    // Reaches everything registered through acao, Gravar and Sair included. The buttons on the
    // pages are not actions and remain usable.
    if (gCdatisan != QLatin1String("SUP")) {
        // Whoever is not a supervisor only looks at the menu from here on.
        for (QAction *a : actions())
            a->setEnabled(false);
    }
    QHash<int, ProfileRight> rights;
    try {
        // Read from the database, so rights just included or removed take part. Without a saved
        // current profile the code passed is 0.
        rights = direitosParaTeste(m_db, codigoAtual());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    QList<QAction *> componentes;
    // componentesDoMenu, when set, takes the place of the real menu. With neither it nor a main
    // form, the list stays empty.
    if (componentesDoMenu)
        componentes = componentesDoMenu();
    else if (frmMENU)
        componentes = frmMENU->menuItems() + frmMENU->toolButtons();
    applyPermissions(componentes, rights);
    // This form is still open, so pending events are handled now to let the menu repaint with the
    // new rights.
    QCoreApplication::processEvents();
}

// Leaves restoring the menu to the main form's own FormShow, and does nothing when there is no
// main form.
void TfrmPerfil::VoltarClick()
{
    if (frmMENU)
        frmMENU->FormShow();
}

// Runs the form modally and owns it throughout. frmPerfil points to it while it is open.
void abrirPerfil(const ScreenRequest &request)
{
    auto *form = new TfrmPerfil(request.parent);
    frmPerfil = form;
    ui::execModal(*form);
    // Cleared before the delete so that it never points to a destroyed form, and only if it still
    // refers to this one, as another opening may have replaced it.
    if (frmPerfil == form)
        frmPerfil = nullptr;
    delete form;
}

} // namespace murva::shell
