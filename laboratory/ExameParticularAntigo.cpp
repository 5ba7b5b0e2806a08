/*
 * Keeps the rows of the ExameParticular table through a form that shows one record at a time and a
 * search dialog over the same list. The form loads the table into a paged model; m_linha marks the
 * current row and mostrarLinha copies that row into the controls. m_estado governs what is
 * allowed: in Consulta the fields are read-only and navigation works, while in Insercao and
 * Alteracao it is the reverse. A save gathers the controls into a map keyed by column name, writes
 * it through grava, goes back to Consulta, then reloads the list and finds the record again by its
 * code. Finding a row by code relies on the list being sorted by code.
 */
#include "laboratory/ExameParticularAntigo.h"

#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"
#include "platform/db/Insert.h"
#include "platform/db/Keys.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/system/TypedDate.h"
#include "platform/ui/ConversionError.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/DateCheck.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/FailureScope.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/ComboLists.h"
#include "shell/RecordInfo.h"
#include "shell/ShellHooks.h"
#include "shell/ShellWidgets.h"
#include "shell/TextHelpers.h"
#include "territory/CadLograd.h"
#include "territory/GridQuery.h"
#include "territory/Pickers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace murva::laboratory {

namespace {
// The constructor and the destructor must pass this same key, one to connect the screen as a
// street destination and the other to disconnect it.
const QString kTela = QStringLiteral("TfrmExameParticular");
const QString kSemAjuda = QStringLiteral("Nenhum arquivo associado a este tipo de ajuda.");

// The list's columns, in the order of the search grid, with their titles;
// the grid hides the ones without a title.
const QList<QPair<QString, QString>> kColunas{
    {"CodigoExameParticular", ""},          {"Proprietario", "Proprietário"},
    {"NomeCao", "Nome do Cão"},             {"DataDenuncia", "Data Denuncia"},
    {"Clinica", "Clinica"},                 {"DataColeta", "Data da Coleta"},
    {"DataResultado", "Data do Resultado"}, {"DataSacrificio", "Data do Sacrificio"},
    {"Logradouro", "Logradouro"},           {"TipoLogradouro", "Tipo Logradouro"},
    {"NumeroLogradouro", "Logradouro"},     {"ComplementoLogradouro", "Complemento"},
    {"NumeroQuarteirao", "Numero Quarteirao"}, {"CEP", "CEP"},
    {"Bairro", "Bairro"},                   {"DataExameParticular", ""},
    {"Laboratorio", ""},                    {"AreaAbrangencia", ""},
    {"DestinoAnimal", ""},                  {"InseridoPor", ""},
    {"InseridoEm", ""},                     {"ModificadoPor", ""},
    {"ModificadoEm", ""}};

// A null or unreadable date becomes empty text, so a row without that date shows a blank field.
QString dataTexto(const QVariant &v)
{
    const QDateTime dt = db::toDateTime(v);
    return dt.isValid() ? dt.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}
// Empty text and text that names no day both come out as the same typed null, which is why gravar
// checks the date fields before it calls this. A valid day is stored at midnight.
QVariant dataValor(const QLineEdit *e)
{
    const QDate d = sys::readTypedDate(e->text()).date;
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime));
}
// The screen's numbers are whole (it shows them so); their fields take
// digits only, and a text that still reads as none stops the save.
QVariant numero(const QLineEdit *e)
{
    // No number gives a null that still carries the Double type, so an empty field is stored as
    // NULL and not as 0.
    const std::optional<qint64> n = ui::optionalWholeNumberOf(e->text());
    return n ? QVariant(double(*n)) : QVariant(QMetaType(QMetaType::Double));
}
// Text of only spaces is stored as NULL, and other text loses its outer spaces: "  Rex " is saved
// as "Rex".
QVariant texto(const QString &s)
{
    return s.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.trimmed());
}
} // namespace

// ---- rules

QString ExameParticularAntigo::formataQuarteirao(const QString &typed)
{
    // Drops every space, then pads on the left to five characters: "12" and "1 2" both become
    // "00012", while "1234567" keeps its seven. Empty text would become "00000", so callers test
    // for empty or null before calling.
    QString s = typed;
    s.remove(QLatin1Char(' '));
    while (s.size() < 5)
        s.prepend(QLatin1Char('0'));
    return s;
}

// "01234-567" becomes "01234567". Only the mask characters and the outer spaces go; the length is
// checked by sairCep, not here.
QString ExameParticularAntigo::cepSemMascara(const QString &typed)
{
    QString s = typed;
    s.remove(QLatin1Char('-'));
    s.remove(QLatin1Char('_'));
    return s.trimmed();
}

// Both queries that use this pattern declare ESCAPE '\', so the pattern and that clause have to
// change together.
QString ExameParticularAntigo::padraoContem(const QString &text)
{
    return db::Dialect::containsPattern(text);
}

// The whole text of an entry, number included, is what gravar stores and what mostrarLinha looks
// up. Rewording an entry leaves the rows that hold the old text with nothing selected on the form.
const QStringList &ExameParticularAntigo::destinos()
{
    static const QStringList d{"1 - Contra Prova",        "2 - Doado",  "3 - Em Tratamento",
                               "4 - Entregue no CCZ",     "5 - Eutanásia Particular", "6 - Morto",
                               "7 - Mudou-se",            "8 - Recolhido LMV",        "9 - Recusa",
                               "10 - Vacina (Leishmune)"};
    return d;
}

// A negative codigoDado asks for an insert; other values name the row to update. The keys of dados
// serve both as column names and as bind names, so each must be a real column. The code of the
// written row is returned, which is how the caller learns the key of a new one.
qint64 ExameParticularAntigo::grava(const QSqlDatabase &db, QVariantMap dados, qint64 codigoDado,
                                    const QVariant &usuario)
{
    return db::save(db, "ExameParticularAntigo::grava", [&] {
        // Each run starts from what the caller gave.
        QVariantMap valores = dados;
        // Copied for the same reason as the values: a repeated run has to see the negative code
        // again, not a key obtained by the run before.
        qint64 codigo = codigoDado;
        if (codigo < 0) {
            valores.insert(QStringLiteral("inseridopor"), usuario);
            valores.insert(QStringLiteral("inseridoem"), QDateTime::currentDateTime());
            // The new key exists only inside the callback, so the row is completed there. The
            // outer codigo receives the key that insertWithNextKey returns.
            codigo = db::insertWithNextKey(
                db, QStringLiteral("ExameParticular"), QStringLiteral("CodigoExameParticular"), {}, {}, [&](qint64 key) {
                    // The key goes into a copy, so valores stays free of it if the callback is
                    // called again with another key.
                    QVariantMap row = valores;
                    row.insert(QStringLiteral("CodigoExameParticular"), double(key));
                    db::insertRow(db, QStringLiteral("ExameParticular"), row);
                });
        } else {
            valores.insert(QStringLiteral("modificadopor"), usuario);
            valores.insert(QStringLiteral("modificadoem"), QDateTime::currentDateTime());
            QStringList sets;
            // Each entry turns into an assignment bound by its own name, such as "clinica =
            // :clinica". The inserted-by and inserted-at columns are not in the map on this path,
            // so an update leaves them as they were.
            for (auto it = valores.cbegin(); it != valores.cend(); ++it)
                sets << it.key() + QStringLiteral(" = :") + it.key();
            // Added only once the SET list is built. Any earlier and the loop would also produce
            // "codigo = :codigo", which names no column of the list.
            valores.insert(QStringLiteral("codigo"), double(codigo));
            db::execute(db,
                        QStringLiteral("UPDATE ExameParticular SET %1 WHERE CodigoExameParticular = :codigo")
                            .arg(sets.join(QStringLiteral(", "))),
                        valores);
        }
        return codigo;
    });
}

// A code that matches no row deletes nothing and raises no error of its own.
void ExameParticularAntigo::exclui(const QSqlDatabase &db, qint64 codigo)
{
    db::save(db, "ExameParticularAntigo::exclui", [&] {
        db::execute(db, QStringLiteral("DELETE FROM ExameParticular WHERE CodigoExameParticular = :c"),
                    {{QStringLiteral("c"), codigo}});
    });
}

// ---- screen

TfrmExameParticular::TfrmExameParticular(QWidget *parent)
    : QDialog(parent)
    , m_db(shell::shellDb())
{
    setObjectName(QStringLiteral("frmExameParticular"));
    setWindowTitle(QStringLiteral("Exame Particular"));
    auto *pagina = new QWidget(this);
    auto *f = new QGridLayout(pagina);
    // Counts the cells of a grid that holds two label and field pairs per row. Cell 5, for
    // example, lands in row 2, with its label in column 2 and its field in column 3.
    int n = 0;
    auto edit = [&](const char *name, const QString &caption, int maxLen) {
        auto *e = new QLineEdit(pagina);
        e->setObjectName(QString::fromLatin1(name));
        if (maxLen > 0)
            e->setMaxLength(maxLen);
        f->addWidget(new QLabel(caption, pagina), n / 2, (n % 2) * 2);
        f->addWidget(e, n / 2, (n % 2) * 2 + 1);
        ++n;
        return e;
    };
    // The creation order from here on is also Qt's default tab order, which the Enter key follows
    // through focusNextChild. Moving a line changes both the layout and the path through the form.
    dbeProprietario = edit("dbeProprietario", QStringLiteral("Proprietário"), 100);
    dbeNomeCao = edit("dbeNomeCao", QStringLiteral("Nome do Cão"), 50);
    dbeDataDenuncia = edit("dbeDataDenuncia", QStringLiteral("Data Denúncia"), 10);
    dbeClinica = edit("dbeClinica", QStringLiteral("Clínica"), 100);
    dbeDataColeta = edit("dbeDataColeta", QStringLiteral("Data Coleta"), 10);
    dbeDataResultado = edit("dbeDataResultado", QStringLiteral("Data Resultado"), 10);
    dbeDataSacrificio = edit("dbeDataSacrificio", QStringLiteral("Data Sacrifício"), 10);
    dbeDataExameParticular = edit("dbeDataExameParticular", QStringLiteral("Data da Exame"), 10);
    dbeLaboratorio = edit("dbeLaboratorio", QStringLiteral("Labotarório"), 100);
    dblTipoLogradouro = new QComboBox(pagina);
    dblTipoLogradouro->setObjectName(QStringLiteral("dblTipoLogradouro"));
    f->addWidget(new QLabel(QStringLiteral("Tipo de Lograd."), pagina), n / 2, (n % 2) * 2);
    f->addWidget(dblTipoLogradouro, n / 2, (n % 2) * 2 + 1);
    ++n;
    dbeLogradouro = edit("dbeLogradouro", QStringLiteral("Logradouro"), 50);
    btnLocalizarEndereco = new QPushButton(QStringLiteral("Localizar Endereço"), pagina);
    btnLocalizarEndereco->setObjectName(QStringLiteral("btnLocalizarEndereco"));
    // The button has no caption label, so it fills only the field column of its cell; the cell is
    // still counted to keep the following pairs aligned.
    f->addWidget(btnLocalizarEndereco, n / 2, (n % 2) * 2 + 1);
    ++n;
    dbeNumeroLogradouro = ui::digitsOnly(edit("dbeNumeroLogradouro", QStringLiteral("Número"), 10));
    dbeComplementoLogradouro = edit("dbeComplementoLogradouro", QStringLiteral("Apto/Comp"), 40);
    dbeNumeroQuarteirao = ui::digitsOnly(edit("dbeNumeroQuarteirao", QStringLiteral("Nº Quarteirão"), 7));
    // Nine characters leave room for eight digits and the hyphen.
    dbeCEP = edit("dbeCEP", QStringLiteral("Cep"), 9);
    dbeBairro = edit("dbeBairro", QStringLiteral("Bairro"), 50);
    dbeAreaAbrangencia = ui::digitsOnly(edit("dbeAreaAbrangencia", QStringLiteral("Area Abrangência"), 10));
    cbxDestinoAnimal = new QComboBox(pagina);
    cbxDestinoAnimal->setObjectName(QStringLiteral("cbxDestinoAnimal"));
    cbxDestinoAnimal->addItems(ExameParticularAntigo::destinos());
    f->addWidget(new QLabel(QStringLiteral("Destino do animal"), pagina), n / 2, (n % 2) * 2);
    f->addWidget(cbxDestinoAnimal, n / 2, (n % 2) * 2 + 1);

    auto *abas = new QTabWidget(this);
    abas->setObjectName(QStringLiteral("pgcExame"));
    abas->addTab(pagina, QStringLiteral("Informações"));

    auto botao = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    btnPrimeiro = botao("btnPrimeiro", QStringLiteral("|<"));
    btnAnterior = botao("btnAnterior", QStringLiteral("<"));
    btnProximo = botao("btnProximo", QStringLiteral(">"));
    btnUltimo = botao("btnUltimo", QStringLiteral(">|"));
    btnNovo = botao("btnNovo", QStringLiteral("&Novo"));
    btnDeletar = botao("btnDeletar", QStringLiteral("&Deletar"));
    btnAlterar = botao("btnAlterar", QStringLiteral("&Alterar"));
    btnGravar = botao("btnGravar", QStringLiteral("&Gravar"));
    btnCancelar = botao("btnCancelar", QStringLiteral("&Cancelar"));
    btnAtualizar = botao("btnAtualizar", QStringLiteral("&Atualizar"));
    btnConsultar = botao("btnConsultar", QStringLiteral("Consultar"));
    btnFechar = botao("btnFechar", QStringLiteral("&Fechar"));

    popMenu = new QMenu(this);
    actInformacoes = popMenu->addAction(QStringLiteral("Informações do Registro"));
    actAjuda = popMenu->addAction(QStringLiteral("Ajuda"));
    actDadosSistema = popMenu->addAction(QStringLiteral("Dados do Sistema"));
    setContextMenuPolicy(Qt::DefaultContextMenu);

    StatusBar1 = new shell::PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPanel(300, Qt::AlignLeft | Qt::AlignVCenter);
    StatusBar1->addPanel(0, Qt::AlignLeft | Qt::AlignVCenter);

    auto *nav = new QHBoxLayout;
    for (QPushButton *b : {btnPrimeiro, btnAnterior, btnProximo, btnUltimo})
        nav->addWidget(b);
    nav->addStretch();
    auto *acoes = new QHBoxLayout;
    for (QPushButton *b : {btnNovo, btnDeletar, btnAlterar, btnGravar, btnCancelar, btnAtualizar, btnConsultar,
                           btnFechar})
        acoes->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(acoes);
    layout->addWidget(abas, 1);
    layout->addLayout(nav);
    layout->addWidget(StatusBar1);

    qryExame = new db::PagedModel(this);
    QList<db::PagedModel::Column> colunas;
    // Titles and order come from kColunas, as does the SELECT in abrirLista, so model columns and
    // query columns stay in step. The names are lowered because mostrarLinha and informacoes look
    // the values up in lower case.
    for (const auto &[campo, titulo] : kColunas)
        colunas.append({campo.toLower(), titulo});
    qryExame->setColumns(colunas);
    // The filter turns Enter into a move to the next field; see eventFilter.
    for (QLineEdit *e : campos())
        e->installEventFilter(this);
    // Each runs as its field is entered or left from another control, outside
    // a query: a message box or another window taking the focus is neither.
    const auto editando = [this](std::function<void()> passo) {
        // The state is tested when the event arrives, not when the handler is set up. The test is
        // needed because read-only fields still take the focus while records are only being
        // viewed.
        return [this, passo = std::move(passo)] {
            if (m_estado != Estado::Consulta)
                passo();
        };
    };
    // Removes the hyphen on entry so the user edits bare digits; sairCep puts it back on the way
    // out.
    ui::onEntry(dbeCEP, editando([this] { dbeCEP->setText(ExameParticularAntigo::cepSemMascara(dbeCEP->text())); }));
    for (QLineEdit *e : nomes())
        ui::onExit(e, editando([this, e] { sairNome(e); }));
    ui::onExit(dbeNumeroQuarteirao, editando([this] { sairQuarteirao(); }));
    ui::onExit(dbeCEP, editando([this] { sairCep(); }));
    ui::onExit(dbeDataSacrificio, editando([this] { btnGravar->setFocus(); }));

    connect(btnNovo, &QPushButton::clicked, this, &TfrmExameParticular::novo);
    connect(btnGravar, &QPushButton::clicked, this, &TfrmExameParticular::gravar);
    connect(btnDeletar, &QPushButton::clicked, this, &TfrmExameParticular::deletar);
    connect(btnAlterar, &QPushButton::clicked, this, &TfrmExameParticular::alterar);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmExameParticular::cancelar);
    connect(btnAtualizar, &QPushButton::clicked, this, &TfrmExameParticular::atualizar);
    connect(btnConsultar, &QPushButton::clicked, this, &TfrmExameParticular::consultar);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    // These four pass row numbers unchecked and leave the range test to irPara. Going back from
    // row 0 asks for row -1, and the last row of an empty list is also -1; both requests are
    // ignored.
    connect(btnPrimeiro, &QPushButton::clicked, this, [this] { irPara(0); });
    connect(btnAnterior, &QPushButton::clicked, this, [this] { irPara(m_linha - 1); });
    connect(btnProximo, &QPushButton::clicked, this, [this] { irPara(m_linha + 1); });
    connect(btnUltimo, &QPushButton::clicked, this, [this] { irPara(qryExame->rowCount() - 1); });
    connect(btnLocalizarEndereco, &QPushButton::clicked, this, [this] {
        territory::TfrmCadLograd_Herdado cad(this);
        cad.setTag(2);
        ui::execModal(cad);
    });
    connect(actInformacoes, &QAction::triggered, this, &TfrmExameParticular::informacoes);
    connect(actAjuda, &QAction::triggered, this, [this] { ui::dialogs().information(kSemAjuda, {}, this); });

    // the street types of the central database
    try {
        // Has to run before abrirLista, because showing the first row already selects a type in
        // this list. If the query fails the screen still opens, and escolherTipo adds types as the
        // rows bring them.
        shell::preencheLista(dblTipoLogradouro, m_db,
                             QStringLiteral("SELECT TipoPadrao, TipoLogradouro FROM TipoLogradouro"
                                            " ORDER BY TipoLogradouro"),
                             {}, QStringLiteral("TipoPadrao"), QStringLiteral("TipoLogradouro"));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // Registers this object by pointer, so the destructor must withdraw it before the screen is
    // gone.
    territory::conectarDestinoLogradouro(kTela, this);
    // Comes after all the controls are created, since it ends by filling and enabling nearly every
    // one of them.
    abrirLista();
    resize(820, 520);
}

TfrmExameParticular::~TfrmExameParticular()
{
    territory::desconectarDestinoLogradouro(kTela, this);
}

// The line edits that get the Enter filter and switch between read-only and editable. A new line
// edit missing from this list would stay editable while viewing. The two combo boxes are switched
// separately in habilitar.
QList<QLineEdit *> TfrmExameParticular::campos() const
{
    return {dbeProprietario, dbeNomeCao, dbeDataDenuncia, dbeClinica, dbeDataColeta, dbeDataResultado,
            dbeDataSacrificio, dbeDataExameParticular, dbeLaboratorio, dbeLogradouro, dbeNumeroLogradouro,
            dbeComplementoLogradouro, dbeNumeroQuarteirao, dbeCEP, dbeBairro, dbeAreaAbrangencia};
}

// The fields that sairNome reformats when they are left during an edit.
QList<QLineEdit *> TfrmExameParticular::nomes() const
{
    return {dbeProprietario, dbeNomeCao, dbeClinica, dbeLaboratorio, dbeLogradouro, dbeComplementoLogradouro,
            dbeBairro};
}

void TfrmExameParticular::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The user and status globals are read each time the window is shown, so it picks up values
    // that changed since it was built.
    setWindowTitle(QStringLiteral("Exame Particular  - Usuário : ") + gNmauxsan + QLatin1Char(' '));
    StatusBar1->setPanelText(0, gDsidedis);
    StatusBar1->setPanelText(1, gStatusInquerito);
}

// Reloads the list and moves to its first row, dropping whatever was typed, since it ends in
// mostrarLinha. It does not touch m_estado, so callers that finish an edit set Consulta
// beforehand; otherwise the controls would be enabled for the old state. With vazia, the condition
// 1 = 0 yields no rows.
void TfrmExameParticular::abrirLista(bool vazia)
{
    QStringList campos;
    for (const auto &c : kColunas)
        campos << c.first;
    qryExame->setQuery(m_db,
                       QStringLiteral("SELECT ") + campos.join(QStringLiteral(", "))
                           + QStringLiteral(" FROM ExameParticular WHERE CodigoExameParticular IS NOT NULL")
                           + (vazia ? QStringLiteral(" AND 1 = 0") : QString()),
                       {}, {QStringLiteral("codigoexameparticular")});
    // linhaDoCodigo works out row numbers from this order, so changing it would break every jump
    // to a record by code.
    qryExame->setDefaultOrder({QStringLiteral("codigoexameparticular")});
    try {
        qryExame->refresh();
    } catch (const db::DbError &e) {
        // Cleared so that rows from the previous load are not taken for the current ones; m_linha
        // then follows from the row count.
        qryExame->clear();
        ui::showDbError(e, this);
    }
    // The value -1 means that there is no current record, and the rest of the form tests for it as
    // a negative number.
    m_linha = qryExame->rowCount() > 0 ? 0 : -1;
    mostrarLinha();
}

// Gives -1 when there is no current row, the same mark grava takes as a request to insert.
qint64 TfrmExameParticular::codigoAtual() const
{
    return m_linha >= 0 ? qryExame->value(m_linha, QStringLiteral("CodigoExameParticular")).toLongLong() : -1;
}

// Returns -1 when the code is not in the loaded list. With codes 3, 7 and 12, code 7 has one code
// before it and is row 1. Code 8 has two before it, but row 2 holds 12, so the result is -1.
int TfrmExameParticular::linhaDoCodigo(qint64 codigo) const
{
    if (qryExame->rowCount() == 0)
        return -1;
    // The list runs in code order: the exam's row is the number of codes
    // before it, found without reading every page.
    try {
        const int linha = db::scalar(m_db,
                                     QStringLiteral("SELECT count(*) FROM ExameParticular WHERE CodigoExameParticular "
                                                    "IS NOT NULL AND CodigoExameParticular < :c"),
                                     {{QStringLiteral("c"), codigo}})
                              .toInt();
        // The count comes from the table as it is now, while the model may hold an older reading.
        // Comparing the code at that row keeps a shifted position from being taken for the exam.
        if (linha < qryExame->rowCount()
            && qryExame->value(linha, QStringLiteral("CodigoExameParticular")).toLongLong() == codigo)
            return linha;
    } catch (const db::DbError &e) {
        ui::showDbError(e, const_cast<TfrmExameParticular *>(this));
    }
    return -1;
}

void TfrmExameParticular::irPara(int linha)
{
    // Refusing to move outside Consulta keeps the record under edit from being replaced. Callers
    // may also pass the -1 of a failed search, which leaves the position alone.
    if (m_estado != Estado::Consulta || linha < 0 || linha >= qryExame->rowCount())
        return;
    m_linha = linha;
    mostrarLinha();
}

void TfrmExameParticular::mostrarLinha()
{
    // Without a current row the map is empty, every lookup is null and all the fields turn blank;
    // novo uses this to clear the form.
    const QVariantMap r = m_linha >= 0 ? qryExame->rowValues(m_linha) : QVariantMap();
    auto v = [&](const char *campo) { return r.value(QString::fromLatin1(campo)); };
    auto t = [&](const char *campo) { return v(campo).isNull() ? QString() : db::trimmed(v(campo)); };
    // Goes through a whole number so that a value stored as 12.0 is shown as "12".
    auto num = [&](const char *campo) {
        return v(campo).isNull() ? QString() : QString::number(v(campo).toLongLong());
    };
    dbeProprietario->setText(t("proprietario"));
    dbeNomeCao->setText(t("nomecao"));
    dbeDataDenuncia->setText(dataTexto(v("datadenuncia")));
    dbeClinica->setText(t("clinica"));
    dbeDataColeta->setText(dataTexto(v("datacoleta")));
    dbeDataResultado->setText(dataTexto(v("dataresultado")));
    dbeDataSacrificio->setText(dataTexto(v("datasacrificio")));
    dbeLogradouro->setText(t("logradouro"));
    escolherTipo(t("tipologradouro"));
    dbeNumeroLogradouro->setText(num("numerologradouro"));
    dbeComplementoLogradouro->setText(t("complementologradouro"));
    // Null is tested first because the padding would otherwise show an absent block as "00000". A
    // stored 12 appears as "00012".
    dbeNumeroQuarteirao->setText(v("numeroquarteirao").isNull()
                                     ? QString()
                                     : ExameParticularAntigo::formataQuarteirao(num("numeroquarteirao")));
    const QString cep = t("cep");
    // Only an eight-character code gets the hyphen, "01234567" becoming "01234-567"; other lengths
    // are shown as stored.
    dbeCEP->setText(cep.size() == 8 ? cep.left(5) + QLatin1Char('-') + cep.mid(5) : cep);
    dbeBairro->setText(t("bairro"));
    dbeDataExameParticular->setText(dataTexto(v("dataexameparticular")));
    dbeLaboratorio->setText(t("laboratorio"));
    dbeAreaAbrangencia->setText(num("areaabrangencia"));
    // A null or unlisted destination gives index -1, which leaves the box without a selection.
    cbxDestinoAnimal->setCurrentIndex(cbxDestinoAnimal->findText(t("destinoanimal")));
    habilitar();
}

// Derives the whole enabled state from m_estado and m_linha, so it must run after either changes.
// Navigation, Novo, Atualizar and Consultar are off during an edit because each would move or
// reload the record being typed.
void TfrmExameParticular::habilitar()
{
    const bool editando = m_estado != Estado::Consulta;
    for (QLineEdit *e : campos())
        e->setReadOnly(!editando);
    dblTipoLogradouro->setEnabled(editando);
    cbxDestinoAnimal->setEnabled(editando);
    btnGravar->setEnabled(editando);
    btnCancelar->setEnabled(editando);
    for (QPushButton *b : {btnNovo, btnAtualizar, btnConsultar, btnPrimeiro, btnAnterior, btnProximo, btnUltimo})
        b->setEnabled(!editando);
    // Altering and deleting also need a current row, so on an empty list only Novo, of the three,
    // stays available.
    btnAlterar->setEnabled(!editando && m_linha >= 0);
    btnDeletar->setEnabled(!editando && m_linha >= 0);
}

// The empty list puts m_linha at -1, so the form blanks and codigoAtual reports no record.
void TfrmExameParticular::novo()
{
    abrirLista(true);
    m_estado = Estado::Insercao;
    // Called again although abrirLista has just done so: that call ran in Consulta and left the
    // fields read-only. The default date is set afterwards because this call would wipe it.
    mostrarLinha();
    dbeDataDenuncia->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    dbeDataDenuncia->setFocus();
}

void TfrmExameParticular::alterar()
{
    if (m_linha < 0)
        return;
    // The edit starts from the values already on screen; the row is not read again from the
    // database.
    m_estado = Estado::Alteracao;
    habilitar();
    dbeProprietario->setFocus();
}

void TfrmExameParticular::cancelar()
{
    // Taken before the reload, which sets m_linha back to the first row. After novo it is -1, no
    // row is found for it, and the form stays on the first record.
    const qint64 codigo = codigoAtual();
    m_estado = Estado::Consulta;
    abrirLista();
    if (const int r = linhaDoCodigo(codigo); r >= 0)
        irPara(r);
}

void TfrmExameParticular::atualizar()
{
    // A reload during an edit would overwrite what has been typed. Outside one, it brings the form
    // back to the first row.
    if (m_estado == Estado::Consulta)
        abrirLista();
}

// Returns false when nothing was written: no edit in progress, a bad date or number, or a database
// error. In all but the first case the state and the typed text remain, so the user can correct
// and try again.
bool TfrmExameParticular::gravar()
{
    if (m_estado == Estado::Consulta)
        return false;
    // A date that names no day is refused on its field, not saved as empty.
    if (!ui::checkDateFields(this, {dbeDataDenuncia, dbeDataColeta, dbeDataResultado, dbeDataSacrificio,
                                    dbeDataExameParticular}))
        return false;
    // Stored without the hyphen, the eight-character form that mostrarLinha expects when it puts
    // the hyphen back.
    const QString cep = ExameParticularAntigo::cepSemMascara(dbeCEP->text());
    QVariantMap v;
    try {
        // Keys are column names in lower case and go unchanged into the SQL built by grava. The
        // map is assembled inside the try so that a number that cannot be read stops the save
        // before any write.
        v = {
            {QStringLiteral("proprietario"), texto(dbeProprietario->text())},
            {QStringLiteral("nomecao"), texto(dbeNomeCao->text())},
            {QStringLiteral("datadenuncia"), dataValor(dbeDataDenuncia)},
            {QStringLiteral("clinica"), texto(dbeClinica->text())},
            {QStringLiteral("datacoleta"), dataValor(dbeDataColeta)},
            {QStringLiteral("dataresultado"), dataValor(dbeDataResultado)},
            {QStringLiteral("datasacrificio"), dataValor(dbeDataSacrificio)},
            {QStringLiteral("logradouro"), texto(dbeLogradouro->text())},
            // The list shows the type's name and stores its short code.
            {QStringLiteral("tipologradouro"),
             texto(dblTipoLogradouro->currentIndex() < 0 ? QString() : dblTipoLogradouro->currentData().toString())},
            {QStringLiteral("numerologradouro"), numero(dbeNumeroLogradouro)},
            {QStringLiteral("complementologradouro"), texto(dbeComplementoLogradouro->text())},
            {QStringLiteral("numeroquarteirao"), numero(dbeNumeroQuarteirao)},
            {QStringLiteral("cep"), texto(cep)},
            {QStringLiteral("bairro"), texto(dbeBairro->text())},
            {QStringLiteral("dataexameparticular"), dataValor(dbeDataExameParticular)},
            {QStringLiteral("laboratorio"), texto(dbeLaboratorio->text())},
            {QStringLiteral("areaabrangencia"), numero(dbeAreaAbrangencia)},
            {QStringLiteral("destinoanimal"), texto(cbxDestinoAnimal->currentText())},
        };
    } catch (const ui::ConversionError &e) {
        ui::showConversionError(e, this);
        return false;
    }
    qint64 codigo = codigoAtual();
    try {
        // In an insert the result replaces the -1 with the new key, which the reload below needs
        // to find the record.
        codigo = ExameParticularAntigo::grava(m_db, v, m_estado == Estado::Insercao ? -1 : codigo, gCdauxsan.toDouble());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return false;
    }
    // Set before the reload: irPara ignores calls outside Consulta, and habilitar would otherwise
    // leave the fields open for editing.
    m_estado = Estado::Consulta;
    // What is read again after the write may fail: then no success.
    ui::FailureScope recarga;
    abrirLista();
    // If the record is not found in the reloaded list, irPara receives -1 and the form stays on
    // the first row.
    irPara(linhaDoCodigo(codigo));
    if (!recarga.failed())
        ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!"), {}, this);
    // True even when the reload failed, because the record itself has been written.
    return true;
}

void TfrmExameParticular::deletar()
{
    if (m_linha < 0 || m_estado != Estado::Consulta)
        return;
    if (ui::dialogs().confirm(QStringLiteral("Este registro será excluído definitivamente, e não poderá ser "
                                             "recuperado!\"Deseja continuar a exclusão?"),
                              ui::Yes | ui::No, ui::Yes, {}, this)
        != ui::Yes)
        return;
    try {
        ExameParticularAntigo::exclui(m_db, codigoAtual());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // Runs after a failed delete too, so the form shows what the table really holds. Either way it
    // ends on the first row.
    abrirLista();
}

void TfrmExameParticular::consultar()
{
    if (m_estado != Estado::Consulta)
        return;
    abrirLista();
    TfrmExameParticularConsulta consulta(this, this);
    // The global points to the dialog only while it is open. Declared after the dialog, this guard
    // is destroyed first and restores the former pointer before the dialog goes away.
    const QScopedValueRollback<TfrmExameParticularConsulta *> keep(frmExameParticularConsulta, &consulta);
    ui::execModal(consulta);
}

void TfrmExameParticular::informacoes()
{
    if (m_linha < 0)
        return;
    // Uses the insertion and modification columns of the loaded row, which the grid hides, so it
    // shows them as of the last reload.
    const QVariantMap r = qryExame->rowValues(m_linha);
    shell::mostrarInformacoesRegistro({r.value(QStringLiteral("inseridopor")), r.value(QStringLiteral("inseridoem")),
                                       r.value(QStringLiteral("modificadopor")), r.value(QStringLiteral("modificadoem"))},
                                      this, m_db);
}

void TfrmExameParticular::closeEvent(QCloseEvent *event)
{
    if (m_estado != Estado::Consulta) {
        if (ui::dialogs().confirm(QStringLiteral("Operação de Inserção ou Alteração ainda não foi concluida.\n")
                                      + QString(16, QLatin1Char(' ')) + QStringLiteral("Deseja continuar a operação!"),
                                  ui::Yes | ui::No, ui::Yes, {}, this)
            == ui::Yes) {
            // The question is whether to go on with the edit, so Yes keeps the window open. With
            // No, the edit is cancelled and the window closes.
            event->ignore();
            return;
        }
        cancelar();
    }
    QDialog::closeEvent(event);
}

void TfrmExameParticular::sairNome(QLineEdit *campo)
{
    if (m_estado != Estado::Consulta)
        campo->setText(shell::FormataNomeProprio(campo->text()));
}

// Returns true when there is nothing to object to, which includes an empty field. An unregistered
// block is cleared and the focus brought back to the field.
bool TfrmExameParticular::sairQuarteirao()
{
    if (m_estado == Estado::Consulta || dbeNumeroQuarteirao->text().trimmed().isEmpty())
        return true;
    // Padded before the lookup because the query compares text: a typed "12" is searched as
    // "00012".
    const QString q = ExameParticularAntigo::formataQuarteirao(dbeNumeroQuarteirao->text());
    dbeNumeroQuarteirao->setText(q);
    // The district is the first four characters of gCodDistrito compared as a number, so leading
    // zeros make no difference.
    const qlonglong n = db::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM qe701008 WHERE nridedis = :d AND cdquactm = :q"),
                                   {{QStringLiteral("d"), gCodDistrito.left(4).toInt()}, {QStringLiteral("q"), q}})
                            .toLongLong();
    if (n > 0)
        return true;
    ui::dialogs().information(QStringLiteral("Quarteirão não Cadastrado"), {}, this);
    dbeNumeroQuarteirao->clear();
    dbeNumeroQuarteirao->setFocus();
    return false;
}

// Checks the postal code and, when it is found, fills in the street and its type. An empty field
// is accepted and leaves the address alone.
bool TfrmExameParticular::sairCep()
{
    if (m_estado == Estado::Consulta)
        return true;
    const QString cep = ExameParticularAntigo::cepSemMascara(dbeCEP->text());
    if (cep.isEmpty())
        return true;
    // Measured without the mask, so "1234-567" counts as seven and is refused.
    if (cep.size() != 8) {
        ui::dialogs().information(QStringLiteral("Cep Invalido!"), {}, this);
        dbeCEP->clear();
        return false;
    }
    // The field gets the hyphen back here, while the query below is bound to the bare digits.
    dbeCEP->setText(cep.left(5) + QLatin1Char('-') + cep.mid(5));
    const db::Dialect d = db::Dialect::of(m_db);
    db::Query q(m_db, QStringLiteral("SELECT l.NOM_LOGR, l.TIP_LOGR FROM %1 c JOIN %2 l ON l.NUM_LOGR = c.NUM_LOGR"
                                     " WHERE c.NUM_CEP = :c")
                          .arg(d.otherTable(db::Dialect::padraoDatabase(), QStringLiteral("CEPLogradouro")),
                               d.otherTable(db::Dialect::padraoDatabase(), QStringLiteral("Logradouro"))));
    q.bind(QStringLiteral("c"), cep);
    // A query that fails and a code without a street end the same way. When several streets share
    // the code, the first row returned is used.
    if (!q.tryExec() || !q.next()) {
        ui::dialogs().information(QStringLiteral("Cep Inesistente!"), {}, this);
        dbeCEP->clear();
        return false;
    }
    // Replaces whatever street and type were there; number, complement and district keep their
    // values.
    dbeLogradouro->setText(db::trimmed(q.value(0)));
    escolherTipo(db::trimmed(q.value(1)));
    return true;
}

void TfrmExameParticular::escolherTipo(const QString &tipo)
{
    // Looks for the short code first and then for the name, ignoring case, so either form selects
    // the entry. An empty type that matches nothing ends at -1, with no selection.
    int i = dblTipoLogradouro->findData(tipo);
    if (i < 0)
        i = dblTipoLogradouro->findText(tipo, Qt::MatchFixedString);
    // A type the list lacks is still shown and kept as it came.
    if (i < 0 && !tipo.isEmpty()) {
        // Text and data are the same here, so gravar writes back exactly the value that was read.
        // Nothing here removes the entry later, so it stays in the list while the screen lives.
        dblTipoLogradouro->addItem(tipo, tipo);
        i = dblTipoLogradouro->count() - 1;
    }
    dblTipoLogradouro->setCurrentIndex(i);
}

// Has three outcomes: an exact name ends the search quietly, partial matches open the picker, and
// no match offers the auxiliary search. Typing "Flores" stops if "FLORES" exists; if only "DAS
// FLORES" does, the picker opens.
void TfrmExameParticular::enterLogradouro()
{
    const QString nome = dbeLogradouro->text().trimmed();
    if (nome.isEmpty())
        return;
    const db::Dialect d = db::Dialect::of(m_db);
    territory::GridQuery consulta;
    try {
        // The left join keeps streets that have no postal code, and a street with several appears
        // once for each. The typed name is put in capitals to match the UPPER on the column.
        consulta.open(m_db,
                      QStringLiteral("SELECT l.NUM_LOGR, 0 AS NUM_SEQU_LOGR, l.TIP_LOGR, l.NOM_LOGR, c.NUM_CEP FROM %1 l"
                                     " LEFT JOIN %2 c ON c.NUM_LOGR = l.NUM_LOGR WHERE UPPER(l.NOM_LOGR) LIKE :n ESCAPE '\\'")
                          .arg(d.otherTable(db::Dialect::padraoDatabase(), QStringLiteral("Logradouro")),
                               d.otherTable(db::Dialect::padraoDatabase(), QStringLiteral("CEPLogradouro"))),
                      {QStringLiteral("l.NOM_LOGR")}, {{QStringLiteral("n"), ExameParticularAntigo::padraoContem(nome.toUpper())}});
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // The stored name is compared as it is, only trimmed, against the typed name in capitals.
    for (int r = 0; r < consulta.rowCount(); ++r)
        if (db::trimmed(consulta.value(r, QStringLiteral("NOM_LOGR"))) == nome.toUpper())
            return;
    if (consulta.rowCount() > 0) {
        // The picker works directly on consulta, which therefore has to outlive it; being declared
        // earlier in the method guarantees that.
        territory::TfrmPesquisalogradpadrao picker(&consulta, this);
        picker.setTag(3);
        const QScopedValueRollback<territory::TfrmPesquisalogradpadrao *> keep(frmPesquisalogradpadrao, &picker);
        ui::execModal(picker);
        return;
    }
    if (ui::dialogs().confirm(QStringLiteral("Logradouro não encontrado, deseja verificar na base auxiliar?"),
                              ui::Yes | ui::No, ui::Yes, {}, this)
        == ui::Yes) {
        territory::TfrmCadLograd cad(this);
        cad.setTag(3);
        ui::execModal(cad);
    }
}

// Accepts either the column name or the control name and ignores other fields. Setting the postal
// code here does not look up its street, since that happens only when the field is left during an
// edit.
void TfrmExameParticular::escrever(const QString &campo, const QVariant &valor)
{
    if (campo == QLatin1String("Logradouro") || campo == QLatin1String("dbeLogradouro"))
        dbeLogradouro->setText(valor.toString().trimmed());
    else if (campo == QLatin1String("Cep") || campo == QLatin1String("dbeCEP")) {
        const QString cep = valor.toString().trimmed();
        dbeCEP->setText(cep.size() == 8 ? cep.left(5) + QLatin1Char('-') + cep.mid(5) : cep);
    }
}

// Only the street can be read this way; other names give empty text.
QString TfrmExameParticular::ler(const QString &campo) const
{
    return campo == QLatin1String("dbeLogradouro") || campo == QLatin1String("Logradouro") ? dbeLogradouro->text()
                                                                                            : QString();
}

void TfrmExameParticular::focar(const QString &controle)
{
    if (controle == QLatin1String("NumeroLogradouro") || controle == QLatin1String("dbeNumeroLogradouro"))
        dbeNumeroLogradouro->setFocus();
}

// Makes Enter behave like Tab. Returning true consumes the key, which would otherwise reach the
// dialog and could press its default button.
bool TfrmExameParticular::eventFilter(QObject *watched, QEvent *event)
{
    auto *e = qobject_cast<QLineEdit *>(watched);
    if (!e)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // During an edit, Enter on a filled street field starts the street search instead of
            // moving on. While viewing, or when the field is empty, it moves to the next control
            // like the others.
            if (e == dbeLogradouro && m_estado != Estado::Consulta && !e->text().trimmed().isEmpty()) {
                enterLogradouro();
                return true;
            }
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- search dialog

TfrmExameParticularConsulta::TfrmExameParticularConsulta(TfrmExameParticular *exame, QWidget *parent)
    : shell::TfrmConsultaPadrao(parent)
    , m_exame(exame)
{
    setObjectName(QStringLiteral("frmExameParticularConsulta"));
    setWindowTitle(QStringLiteral("Exame Particular  -  Consulta"));
    lblParametro->setText(QStringLiteral("Parametro "));
    // The order must match kColuna in actLocalizarExecute, which turns the chosen index into a
    // column name.
    cbbParametroProcura->addItems({QStringLiteral("Proprietário"), QStringLiteral("Nome do Cão"),
                                   QStringLiteral("Logradouro")});
    // Starts with no field chosen, so the user must pick one before the first search.
    cbbParametroProcura->setCurrentIndex(-1);
    // The grid shows the form's own model, so a row number means the same record in both and can
    // go straight to irPara.
    setDataSource(exame->qryExame);
    // The model's columns were built from kColunas in the same order, so one index serves for
    // both.
    for (int c = 0; c < kColunas.size(); ++c)
        dbgConsulta->setColumnHidden(c, kColunas.at(c).second.isEmpty());
    connect(dbgConsulta, &QTableView::doubleClicked, this, &QDialog::accept);
    // A click moves the form behind the dialog at once, so accepting or dismissing the dialog
    // leaves it on the record last clicked or found.
    connect(dbgConsulta, &QTableView::clicked, this, [this](const QModelIndex &i) { m_exame->irPara(i.row()); });
}

// Finds the first matching record in code order: if codes 4 and 9 match, it goes to 4, and
// repeating the search gives 4 again.
void TfrmExameParticularConsulta::actLocalizarExecute()
{
    static const QStringList kColuna{"Proprietario", "NomeCao", "Logradouro"};
    const int campo = cbbParametroProcura->currentIndex();
    if (campo < 0 || campo >= kColuna.size()) {
        ui::dialogs().information(QStringLiteral("Falta selecionar o campo procurado."), {}, this);
        cbbParametroProcura->setFocus();
        return;
    }
    if (edtParametro->text().trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Falta digitar o texto da procura."), {}, this);
        cbbParametroProcura->setFocus();
        return;
    }
    const QSqlDatabase db = shell::shellDb();
    // The column name comes from the fixed list above and the typed text is bound as a parameter.
    // MIN over no matches returns null, which is tested before the conversion because that would
    // turn it into code 0.
    const QVariant achado = db::scalar(
        db,
        QStringLiteral("SELECT MIN(CodigoExameParticular) FROM ExameParticular WHERE %1 LIKE :p ESCAPE '\\'")
            .arg(kColuna[campo]),
        {{QStringLiteral("p"), ExameParticularAntigo::padraoContem(edtParametro->text().trimmed())}});
    const int linha = achado.isNull() ? -1 : m_exame->linhaDoCodigo(achado.toLongLong());
    if (linha < 0) {
        ui::dialogs().information(QStringLiteral("Registro não encontrado!"), {}, this);
        return;
    }
    m_exame->irPara(linha);
    // Selecting a row from code does not emit clicked, so the form is moved by the call above and
    // this one only marks the row in the grid.
    dbgConsulta->selectRow(linha);
}

void TfrmExameParticularConsulta::actAtualizarExecute()
{
    // Reloads the model that the dialog shares with the form, and both then show the fresh list,
    // with the form on its first row.
    m_exame->atualizar();
}

void TfrmExameParticularConsulta::actAjudaExecute()
{
    ui::dialogs().information(kSemAjuda, {}, this);
}

} // namespace murva::laboratory
