/*
 * Drives the entry and confirmation of dog blood-survey results, with ELISA and RIFI readings
 * combined into one final result. The ResultadoAntigo functions hold the rules and keep no state;
 * TfrmResultado calls them as fields are left and buttons pressed. A sample goes from sairCodigo
 * to carregar, is edited, then passes okClick and salvar, which stores it and loads the next code.
 * iniciarModo must come first, since it enables the fields and chooses between updating and
 * consulting. TfrmVerAmostra lists one bulletin's samples, with rows coloured by CorPorResultado.
 */
#include "laboratory/ResultadoAntigo.h"

#include "platform/system/Formats.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/Screens.h"
#include "shell/ShellHooks.h"
#include "shell/ShellWidgets.h"
#include "platform/ui/DateField.h"
#include "platform/ui/ShowDbError.h"

#include <QCheckBox>
#include <QColor>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace murva::laboratory {

namespace {
// Shown in lblLegenda when either reading field gains the focus; kLegendaResultado takes its place
// when the final result field is entered.
const QString kLegendaLeitura = QStringLiteral(
    "NR - Não Reagente  RE - Reagente  IN - Indeterminado  TR - Técnica não Realizada  AI - Amostra Imprópria");
const QString kLegendaResultado = QStringLiteral("IN - Inconclusivo  MO - Monitorar  NE - Negativo  NR - Não Realizada  "
                                                 "DV - Amostra Devolvida  AI - Amostra Imprópria  RE - Reagente");
const QString kInvalida = QStringLiteral("Seqüência de resultados invalido!");

// The three builders below give each widget an object name equal to its member name, so it can be
// found by name as well as by pointer.
QLineEdit *campo(QWidget *parent, const QString &name, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}
QCheckBox *caixa(QWidget *parent, const QString &name, const QString &caption)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}
QPushButton *botao(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}
// Writes the two-digit-year form that dataDigitada reads back, so a loaded date can be saved again
// unchanged. A null or unreadable value gives an empty string.
QString dataCurta(const QVariant &v)
{
    const QDateTime dt = v.toDateTime();
    return dt.isValid() ? dt.date().toString(QStringLiteral("dd/MM/yy")) : QString();
}
} // namespace

// ---- rules

QString ResultadoAntigo::leituraDaTecla(QChar key)
{
    // Case does not matter. A key outside these five gives an empty string, which eventFilter
    // takes as "leave the field as it is".
    switch (key.toUpper().unicode()) {
    case 'N': return QStringLiteral("NR");
    case 'R': return QStringLiteral("RE");
    case 'I': return QStringLiteral("IN");
    case 'T': return QStringLiteral("TR");
    case 'A': return QStringLiteral("AI");
    default: return {};
    }
}

// Combines the two readings into the final result. The table is tried first, then AI, then the
// case of both fields empty; whatever is left is invalid and comes back with an empty result.
// ELISA RE with RIFI NR gives MO, ELISA NR with RIFI RE gives RE, and ELISA RE with RIFI TR is
// invalid because its cell is empty.
ResultadoAntigo::Derivacao ResultadoAntigo::derivar(const QString &elisa, const QString &rifi, const QString &atual)
{
    // The position in this list is both the row and the column index of kTabela, so the order here
    // and the order of the table must change together.
    static const QStringList kLeituras{QStringLiteral("RE"), QStringLiteral("NR"), QStringLiteral("IN"),
                                       QStringLiteral("TR")};
    // rows ELISA, columns RIFI, in the order RE, NR, IN, TR; empty: invalid
    static const char *const kTabela[4][4] = {{"RE", "MO", "IN", ""},
                                              {"RE", "NR", "IN", "NR"},
                                              {"RE", "NR", "IN", ""},
                                              {"RE", "NR", "IN", "TR"}};
    const QString e = elisa.trimmed(), r = rifi.trimmed();
    const int i = kLeituras.indexOf(e), j = kLeituras.indexOf(r);
    // indexOf gives -1 for an empty or unlisted reading, so both indexes are tested before the
    // table is touched. The last test skips the empty cells, which then fall through to the
    // invalid return.
    if (i >= 0 && j >= 0 && *kTabela[i][j])
        return {QString::fromLatin1(kTabela[i][j]), false};
    // AI is not in kLeituras, so it never reaches the table: one AI is enough, whatever the other
    // reading is, even an empty one.
    if (e == QLatin1String("AI") || r == QLatin1String("AI"))
        return {QStringLiteral("AI"), false};
    // With nothing typed there is nothing to derive, so the result already on the screen is handed
    // back untouched. One empty and one filled reading, such as RE alone, goes on to the invalid
    // return.
    if (e.isEmpty() && r.isEmpty())
        return {atual, false};
    return {QString(), true};
}

// Packs the four quality marks into letters in the fixed order H, M, C, N. Heterogeneous plus
// corrected, for example, is stored as "HC"; no mark at all gives an empty string. marcasQualidade
// is the reverse.
QString ResultadoAntigo::qualidade(bool heterogenea, bool mofada, bool corrigida, bool ndn)
{
    QString s;
    if (heterogenea)
        s += QLatin1Char('H');
    if (mofada)
        s += QLatin1Char('M');
    if (corrigida)
        s += QLatin1Char('C');
    if (ndn)
        s += QLatin1Char('N');
    return s;
}

// Unpacks the letters written by qualidade. Order, case and outer blanks do not matter, and
// unknown letters are ignored.
ResultadoAntigo::Qualidade ResultadoAntigo::marcasQualidade(const QString &letras)
{
    const QString l = letras.trimmed().toUpper();
    Qualidade q;
    // N counts only when it stands alone, as NDN excludes the other marks: "N" sets ndn, while
    // "HN" sets only heterogenea.
    if (l == QLatin1String("N")) {
        q.ndn = true;
        return q;
    }
    q.heterogenea = l.contains(QLatin1Char('H'));
    q.mofada = l.contains(QLatin1Char('M'));
    q.corrigida = l.contains(QLatin1Char('C'));
    return q;
}

// Returns the last day on which a confirmed sample could be changed, but only once that day is
// over; a null date means the change is still allowed. Confirmed on the 10th, the sample stays
// open through the 11th, and from the 12th at 00:00 the function returns the 11th.
QDate ResultadoAntigo::ultimoDiaVencido(const QDate &confirmacao, const QDateTime &agora)
{
    // Without a confirmation date there is no deadline, so the sample counts as open.
    if (!confirmacao.isValid())
        return {};
    const QDateTime limite(confirmacao.addDays(2), QTime(0, 0));
    return agora >= limite ? confirmacao.addDays(1) : QDate();
}

// Steps the letter in second place and keeps the rest, so "1A234" is followed by "1B234". An empty
// string means there is no next sample: the code is shorter than three characters, its second
// character is not a letter from A to Z, or that letter is already Z.
QString ResultadoAntigo::proximaAmostra(const QString &codigo)
{
    if (codigo.size() < 3)
        return {};
    const QChar letra = codigo.at(1).toUpper();
    if (letra < QLatin1Char('A') || letra >= QLatin1Char('Z'))
        return {};
    return codigo.left(1) + QChar(letra.unicode() + 1) + codigo.mid(2);
}

// Reads day/month/two-digit year, so "05/03/24" becomes 5 March 2024. Text of another shape gives
// a null date and an impossible day or month an invalid one, so callers need only test isValid.
QDate ResultadoAntigo::dataDigitada(const QString &texto)
{
    const QStringList p = texto.trimmed().split(QLatin1Char('/'));
    // A four-digit year is refused here, because 2000 is added to the last part below.
    if (p.size() != 3 || p[2].trimmed().size() != 2)
        return {};
    bool ok1 = false, ok2 = false, ok3 = false;
    // The three flags are filled while the date is being built, so they can only be tested on the
    // line after it.
    const QDate d(2000 + p[2].toInt(&ok3), p[1].toInt(&ok2), p[0].toInt(&ok1));
    return ok1 && ok2 && ok3 ? d : QDate();
}

// Tells whether the user is a laboratory administrator in the district. It needs a row with the
// ADM code for that user and district, and then looks at the last word of the user's name.
bool ResultadoAntigo::administradorLaboratorio(const QSqlDatabase &db, int usuario, int distrito)
{
    db::Query q(db, QStringLiteral("SELECT nmauxsan FROM qe701006 WHERE cdauxsan = :u AND nridedis = :d"
                                   " AND cdatisan = 'ADM'"));
    q.bind(QStringLiteral("u"), usuario).bind(QStringLiteral("d"), distrito).exec();
    if (!q.next())
        return false;
    // With no blank in the name lastIndexOf gives -1, and adding 1 makes mid start at 0, so the
    // whole name counts as the last word.
    const QString nome = q.value(0).toString().trimmed();
    const QString ultima = nome.mid(nome.lastIndexOf(QLatin1Char(' ')) + 1);
    // The test is "greater than 0", so DEDER must have at least one character before it within the
    // last word. The comparison is case-sensitive.
    return ultima.indexOf(QLatin1String("DEDER")) > 0;
}

// ---- screen

TfrmResultado::TfrmResultado(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmResultado"));
    setWindowTitle(QStringLiteral("041 - Inquérito Canino - Resultado DEDER"));
    // Deadlines and saved confirmation dates use the database server's clock through this
    // callable, so a wrong clock on the workstation does not shift them.
    agoraServidor = [] { return db::serverNow(shell::shellDb()); };

    btnProtocolo = botao(this, QStringLiteral("btnProtocolo"), QStringLiteral("&Protocolo"));
    btnCotas = botao(this, QStringLiteral("btnCotas"), QStringLiteral("Co&tas"));
    btnAtualizar = botao(this, QStringLiteral("btnAtualizar"), QStringLiteral("&Atualizar"));
    btnConsultar = botao(this, QStringLiteral("btnConsultar"), QStringLiteral("&Consultar"));
    btnSair = botao(this, QStringLiteral("btnSair"), QStringLiteral("&Sair"));

    grpAmostra = new QGroupBox(this);
    grpAmostra->setObjectName(QStringLiteral("grpAmostra"));
    txtcodamostra = campo(grpAmostra, QStringLiteral("txtcodamostra"));
    txtboletim = campo(grpAmostra, QStringLiteral("txtboletim"), true);
    txtcodlab = campo(grpAmostra, QStringLiteral("txtcodlab"), true);
    txtdistrito = campo(grpAmostra, QStringLiteral("txtdistrito"), true);
    txtarea = campo(grpAmostra, QStringLiteral("txtarea"), true);
    txtdtcoleta = campo(grpAmostra, QStringLiteral("txtdtcoleta"), true);
    txtcategoria = campo(grpAmostra, QStringLiteral("txtcategoria"), true);
    txtmaterial = campo(grpAmostra, QStringLiteral("txtmaterial"), true);
    txtnomecao = campo(grpAmostra, QStringLiteral("txtnomecao"), true);
    txtresultelisa = campo(grpAmostra, QStringLiteral("txtresultelisa"));
    txtresultrifi = campo(grpAmostra, QStringLiteral("txtresultrifi"));
    txtresultado = campo(grpAmostra, QStringLiteral("txtresultado"), true);
    txtdtresultado = campo(grpAmostra, QStringLiteral("txtdtresultado"));
    ui::makeDateField(txtdtresultado, QStringLiteral("99/99/99;_"));
    txtloteelisa = campo(grpAmostra, QStringLiteral("txtloteelisa"));
    txtloterifi = campo(grpAmostra, QStringLiteral("txtloterifi"));
    txtdiluicao = campo(grpAmostra, QStringLiteral("txtdiluicao"));
    // With this mask a blank field reads as ":" and not as an empty string; salvar tests for
    // exactly that.
    txtdiluicao->setInputMask(QStringLiteral("9:9999;_"));
    txtvoren = campo(grpAmostra, QStringLiteral("txtvoren"));
    lblDiluicao = new QLabel(QStringLiteral("Diluição RIFI:"), grpAmostra);
    lblVoren = new QLabel(QStringLiteral("VOREN:"), grpAmostra);
    lblLegenda = new QLabel(grpAmostra);
    lblLegenda->setObjectName(QStringLiteral("lblLegenda"));
    rdbSemAmostra = new QRadioButton(QStringLiteral("Sem Amostra "), grpAmostra);
    rdbSemAmostra->setObjectName(QStringLiteral("rdbSemAmostra"));
    rdbComAmostra = new QRadioButton(QStringLiteral("Com Amostra"), grpAmostra);
    rdbComAmostra->setObjectName(QStringLiteral("rdbComAmostra"));
    // The two radio buttons share a parent, so Qt keeps them exclusive: checking one clears the
    // other. limparAmostra and carregar rely on this and only ever check a button.
    rdbComAmostra->setChecked(true);
    chkDevolvida = caixa(grpAmostra, QStringLiteral("chkDevolvida"), QStringLiteral("Amostra &Devolvida"));
    chkHeterogenea = caixa(grpAmostra, QStringLiteral("chkHeterogenea"), QStringLiteral("&Heterogênea"));
    chkMofada = caixa(grpAmostra, QStringLiteral("chkMofada"), QStringLiteral("&Mofada"));
    chkCorrigida = caixa(grpAmostra, QStringLiteral("chkCorrigida"), QStringLiteral("C&orrigida"));
    chkNDN = caixa(grpAmostra, QStringLiteral("chkNDN"), QStringLiteral("NDN"));

    auto *g = new QGridLayout(grpAmostra);
    // Places a caption and its field side by side, so logical column n takes grid columns 2n and
    // 2n + 1. Column 2 lands on 4 and 5, which makes the grid six columns wide, the span given to
    // the legend.
    auto par = [&](int row, int col, const QString &caption, QWidget *w) {
        g->addWidget(new QLabel(caption, grpAmostra), row, col * 2);
        g->addWidget(w, row, col * 2 + 1);
    };
    par(0, 0, QStringLiteral("Código da Amostra"), txtcodamostra);
    par(0, 1, QStringLiteral("Boletim"), txtboletim);
    par(0, 2, QStringLiteral("Cod. Laboratório"), txtcodlab);
    par(1, 0, QStringLiteral("Distrito"), txtdistrito);
    par(1, 1, QStringLiteral("Área de Abrang."), txtarea);
    par(1, 2, QStringLiteral("Data da Coleta"), txtdtcoleta);
    par(2, 0, QStringLiteral("Categoria"), txtcategoria);
    par(2, 1, QStringLiteral("Material de Coleta"), txtmaterial);
    par(2, 2, QStringLiteral("Nome do cão"), txtnomecao);
    par(3, 0, QStringLiteral("Resultado ELISA"), txtresultelisa);
    par(3, 1, QStringLiteral("Resultado RIFI"), txtresultrifi);
    par(3, 2, QStringLiteral("Resultado"), txtresultado);
    par(4, 0, QStringLiteral("Data da Digitação"), txtdtresultado);
    par(4, 1, QStringLiteral("Nº Lote ELISA"), txtloteelisa);
    par(4, 2, QStringLiteral("Nº Lote RIFI"), txtloterifi);
    g->addWidget(lblDiluicao, 5, 0);
    g->addWidget(txtdiluicao, 5, 1);
    g->addWidget(lblVoren, 5, 2);
    g->addWidget(txtvoren, 5, 3);
    g->addWidget(rdbSemAmostra, 6, 0);
    g->addWidget(rdbComAmostra, 6, 1);
    g->addWidget(chkDevolvida, 6, 2);
    g->addWidget(chkHeterogenea, 7, 0);
    g->addWidget(chkMofada, 7, 1);
    g->addWidget(chkCorrigida, 7, 2);
    g->addWidget(chkNDN, 7, 3);
    g->addWidget(lblLegenda, 8, 0, 1, 6);

    grpBotoes = new QGroupBox(this);
    grpBotoes->setObjectName(QStringLiteral("grpBotoes"));
    btnOk = botao(grpBotoes, QStringLiteral("btnOk"), QStringLiteral("&Ok"));
    btnCancelar = botao(grpBotoes, QStringLiteral("btnCancelar"), QStringLiteral("Ca&ncelar"));
    btnFinalizar = botao(grpBotoes, QStringLiteral("btnFinalizar"), QStringLiteral("&Finalizar"));
    auto *hb = new QHBoxLayout(grpBotoes);
    hb->addWidget(btnOk);
    hb->addWidget(btnCancelar);
    hb->addWidget(btnFinalizar);

    grpConfirmacao = new QGroupBox(QStringLiteral("Confirmação"), this);
    grpConfirmacao->setObjectName(QStringLiteral("grpConfirmacao"));
    txtconfresult = campo(grpConfirmacao, QStringLiteral("txtconfresult"));
    txtconfresult->setToolTip(QStringLiteral("Somente um \"OK\" neste campo confirma o resultado da amostra."));
    txtcodresp = campo(grpConfirmacao, QStringLiteral("txtcodresp"), true);
    txtnomeresp = campo(grpConfirmacao, QStringLiteral("txtnomeresp"), true);
    txtdtconf = campo(grpConfirmacao, QStringLiteral("txtdtconf"), true);
    auto *fc = new QHBoxLayout(grpConfirmacao);
    fc->addWidget(new QLabel(QStringLiteral("Confirmação"), grpConfirmacao));
    fc->addWidget(txtconfresult);
    fc->addWidget(new QLabel(QStringLiteral("Responsável"), grpConfirmacao));
    fc->addWidget(txtcodresp);
    fc->addWidget(txtnomeresp, 1);
    fc->addWidget(txtdtconf);
    // Hidden until showEvent has found out whether the user is an administrator.
    grpConfirmacao->setVisible(false);

    pnlConfirmaBoletim = new QGroupBox(this);
    pnlConfirmaBoletim->setObjectName(QStringLiteral("pnlConfirmaBoletim"));
    txtBoletimConf = campo(pnlConfirmaBoletim, QStringLiteral("txtBoletimConf"));
    txtDistritoConf = campo(pnlConfirmaBoletim, QStringLiteral("txtDistritoConf"));
    btnConfirmarTodos = botao(pnlConfirmaBoletim, QStringLiteral("btnConfirmarTodos"), QStringLiteral("Confirmar todos"));
    btnVerAmostras = botao(pnlConfirmaBoletim, QStringLiteral("btnVerAmostras"), QStringLiteral("Amostras"));
    btnConfirmarTodos->setVisible(false);
    auto *pb = new QHBoxLayout(pnlConfirmaBoletim);
    pb->addWidget(new QLabel(QStringLiteral("Boletim"), pnlConfirmaBoletim));
    pb->addWidget(txtBoletimConf);
    pb->addWidget(new QLabel(QStringLiteral("Distrito"), pnlConfirmaBoletim));
    pb->addWidget(txtDistritoConf);
    pb->addWidget(btnConfirmarTodos);
    pb->addWidget(btnVerAmostras);

    StatusBar1 = new shell::PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPanel(300, Qt::AlignLeft | Qt::AlignVCenter);
    StatusBar1->addPanel(0, Qt::AlignLeft | Qt::AlignVCenter);

    auto *top = new QHBoxLayout;
    for (QPushButton *b : {btnProtocolo, btnCotas, btnAtualizar, btnConsultar, btnSair})
        top->addWidget(b);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grpAmostra);
    layout->addWidget(grpBotoes);
    layout->addWidget(grpConfirmacao);
    layout->addWidget(pnlConfirmaBoletim);
    layout->addWidget(StatusBar1);

    // Has to run after all the line edits are built, because findChildren sees only those that
    // already exist. A field created below this loop would miss the key handling in eventFilter.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->installEventFilter(this);
    // Each runs as its field is entered or left from another control: a
    // message box or another window taking the focus is neither.
    for (QLineEdit *e : {txtresultelisa, txtresultrifi})
        ui::onEntry(e, [this] { lblLegenda->setText(kLegendaLeitura); });
    ui::onEntry(txtresultado, [this] { lblLegenda->setText(kLegendaResultado); });
    ui::onEntry(txtconfresult, [this] { entrarConfirmacao(); });
    ui::onExit(txtcodamostra, [this] { sairCodigo(); });
    ui::onExit(txtresultelisa, [this] { sairElisa(); });
    ui::onExit(txtresultrifi, [this] { sairRifi(); });
    for (QLineEdit *e : {txtloteelisa, txtloterifi})
        ui::onExit(e, [this, e] { sairLote(e); });
    ui::onExit(txtconfresult, [this] { sairConfirmacao(); });

    connect(btnProtocolo, &QPushButton::clicked, this, [this] {
        shell::openScreen({QStringLiteral("TfrmcodDeder"), btnProtocolo->text(), 0, true, false, {}, this});
    });
    connect(btnCotas, &QPushButton::clicked, this, [this] {
        shell::openScreen({QStringLiteral("TfrmCotas"), btnCotas->text(), 0, false, false, {}, this});
    });
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { iniciarModo(true); });
    connect(btnConsultar, &QPushButton::clicked, this, [this] { iniciarModo(false); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::close);
    connect(btnOk, &QPushButton::clicked, this, &TfrmResultado::okClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmResultado::limparAmostra);
    connect(btnFinalizar, &QPushButton::clicked, this, &TfrmResultado::finalizar);
    connect(btnConfirmarTodos, &QPushButton::clicked, this, &TfrmResultado::confirmarTodosClick);
    connect(btnVerAmostras, &QPushButton::clicked, this, &TfrmResultado::verAmostrasClick);
    // Checking the box writes TR in both readings and the result; unchecking it restores nothing.
    // carregar sets the box after the three texts, so this handler also runs over the values just
    // loaded for a returned sample.
    connect(chkDevolvida, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            txtresultelisa->setText(QStringLiteral("TR"));
            txtresultrifi->setText(QStringLiteral("TR"));
            txtresultado->setText(QStringLiteral("TR"));
        }
    });
    // NDN and the other three quality marks exclude each other, which is what lets marcasQualidade
    // read "N" as a mark of its own. The setChecked(false) calls fire toggled again, but with on
    // false, so the two handlers cannot chase each other.
    connect(chkNDN, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            for (QCheckBox *c : {chkHeterogenea, chkMofada, chkCorrigida})
                c->setChecked(false);
    });
    for (QCheckBox *c : {chkHeterogenea, chkMofada, chkCorrigida})
        connect(c, &QCheckBox::toggled, this, [this](bool on) {
            if (on)
                chkNDN->setChecked(false);
        });

    // The screen opens with only the top buttons and the bulletin panel usable. iniciarModo
    // enables these two groups and finalizar disables them again.
    grpAmostra->setEnabled(false);
    grpBotoes->setEnabled(false);
    lblDiluicao->setVisible(false);
    txtdiluicao->setVisible(false);
    lblVoren->setVisible(false);
    txtvoren->setVisible(false);
}

void TfrmResultado::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; the set-up below is not repeated for those.
    if (event->spontaneous())
        return;
    // Taken once and then kept, even if the dialog is hidden and shown again. salvar stores it as
    // the typing time, and confirmarTodosClick uses its date as the confirmation date.
    if (!inicioServidor.isValid())
        inicioServidor = agoraServidor();
    setWindowTitle(QStringLiteral("Resultado DEDER - Usuário logado: ") + gNmauxsan + QLatin1Char(' '));
    StatusBar1->setPanelText(0, gStatusInquerito);
    StatusBar1->setPanelText(1, gDsidedis);
    // The result is kept in m_admin, which also decides whether entrarConfirmacao fills anything
    // in. The first four characters of gCodDistrito are the district number.
    m_admin = ResultadoAntigo::administradorLaboratorio(shell::shellDb(), shell::ctx::cdauxsan(),
                                                        gCodDistrito.left(4).toInt());
    grpConfirmacao->setVisible(m_admin);
}

void TfrmResultado::tituloPadrao()
{
    setWindowTitle(QStringLiteral("Inquérito Canino - Resultado DEDER") + gNmauxsan);
}

// Gives the line edits their keyboard rules: Enter moves on, the confirmation field holds Tab
// back, and the two reading fields are filled by single keys. Returning true swallows the key, so
// neither the field nor the dialog sees it.
bool TfrmResultado::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return QDialog::eventFilter(watched, event);
    const bool leitura = edit == txtresultelisa || edit == txtresultrifi;
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Swallowing Enter matters in a QDialog: left alone, it could press a default button
        // instead of moving to the next field.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        // Tab and Shift+Tab do not leave the confirmation field; Enter, handled above, does.
        if (edit == txtconfresult && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab))
            return true;
        // One key writes the whole code: "n" replaces the text with NR. Other keys are swallowed
        // too, Backspace and the arrows included, so typing can never leave half a code; only Tab
        // and Shift+Tab go through.
        if (leitura) {
            const QString text = key->text();
            const QString r = text.size() == 1 ? ResultadoAntigo::leituraDaTecla(text.at(0)) : QString();
            if (!r.isEmpty())
                edit->setText(r);
            return key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Starts a working session. m_atualizar steers two later steps: carregar proposes a date and lots
// only when updating, and okClick stops before the save when consulting. The four top buttons stay
// disabled until finalizar, so the mode cannot change halfway through a sample.
void TfrmResultado::iniciarModo(bool atualizar)
{
    m_atualizar = atualizar;
    btnOk->setText(atualizar ? QStringLiteral("&Atualizar") : QStringLiteral("&Consultar"));
    for (QPushButton *b : {btnProtocolo, btnCotas, btnAtualizar, btnConsultar})
        b->setEnabled(false);
    grpAmostra->setEnabled(true);
    grpBotoes->setEnabled(true);
    txtcodamostra->setFocus();
}

// Empties all that belongs to one sample, the code field included, which is why carregar puts the
// typed code back afterwards. The values remembered from the last save are left alone, since the
// next sample still needs them.
void TfrmResultado::limparAmostra()
{
    for (QLineEdit *e : grpAmostra->findChildren<QLineEdit *>())
        e->clear();
    for (QLineEdit *e : {txtconfresult, txtcodresp, txtnomeresp, txtdtconf})
        e->clear();
    for (QCheckBox *c : {chkDevolvida, chkHeterogenea, chkMofada, chkCorrigida, chkNDN})
        c->setChecked(false);
    rdbComAmostra->setChecked(true);
    m_ultimaConf = {};
}

void TfrmResultado::finalizar()
{
    limparAmostra();
    for (QPushButton *b : {btnProtocolo, btnCotas, btnAtualizar, btnConsultar})
        b->setEnabled(true);
    grpAmostra->setEnabled(false);
    grpBotoes->setEnabled(false);
}

// An empty code is ignored, so the user can leave the field without a "not registered" message.
void TfrmResultado::sairCodigo()
{
    const QString codigo = txtcodamostra->text().trimmed().toUpper();
    if (codigo.isEmpty())
        return;
    carregar(codigo);
}

// Fetches one sample of the current survey and fills the screen. It returns false when the sample
// is unknown, was not collected or has no laboratory code. In the first two cases the fields are
// cleared; in the last they stay filled, and salvar refuses the sample.
bool TfrmResultado::carregar(const QString &codigo)
{
    // The bulletin is an inner join, so a sample without its bulletin row counts as not
    // registered. The user table is a left join, because an unconfirmed sample, or one whose
    // confirmer has no row in this district, must still load, just without a name.
    db::Query q(shell::shellDb(),
                QStringLiteral(
                    "SELECT b.numdistrito, b.nrideaab, b.dtcoleta, b.catboletim, b.tipomat, b.codlab, a.numboletim,"
                    " a.resultamostra, a.resultelisa, a.resultrifi, a.dtresultamostra, a.confamostra,"
                    " a.respconfamostra, u.nmauxsan, a.dtconfamostra, a.NumLotELISA, a.NumLotRIFI, a.LabVOREN,"
                    " a.LabDiluicaoRIFI, a.nomecao, a.LabAmostraDevolvida, a.LabSemComAmostra, a.LabQualiAmostra,"
                    " a.motivorecusa"
                    " FROM qe701042 a JOIN qe701041 b ON b.numboletim = a.numboletim AND b.numdistrito = a.numdistrito"
                    " AND b.numinca = a.numinca"
                    " LEFT JOIN qe701006 u ON u.cdauxsan = a.respconfamostra AND u.nridedis = :dl"
                    " WHERE a.numinca = :i AND a.codamostra = :c"));
    q.bind(QStringLiteral("i"), shell::ctx::numinca()).bind(QStringLiteral("c"), codigo)
        .bind(QStringLiteral("dl"), gCodDistrito.left(4).toInt()).exec();
    if (!q.next()) {
        ui::dialogs().information(QStringLiteral("Amostra não Cadastrada"), {}, this);
        limparAmostra();
        return false;
    }
    // Inside this method the name campo means "read a column of the current row" and hides the
    // widget builder of the same name above.
    const auto campo = [&q](const char *nome) { return q.value(QString::fromLatin1(nome)); };
    // A filled refusal reason means no sample was taken, so there is no result to enter.
    if (!campo("motivorecusa").isNull()) {
        ui::dialogs().information(QStringLiteral("Amostra não Coletada"), {}, this);
        limparAmostra();
        return false;
    }
    // The code stays as typed; sample codes are stored in upper case, so the look-ups above and the save
    // find a code typed in lower case as the central database does.
    const QString digitado = txtcodamostra->text();
    // Clears what the previous sample left behind before anything is filled. It also unchecks the
    // boxes, so each setChecked(true) below is a real change and fires its toggled handler.
    limparAmostra();
    txtcodamostra->setText(digitado);
    txtdistrito->setText(campo("numdistrito").toString());
    txtarea->setText(campo("nrideaab").toString());
    txtdtcoleta->setText(campo("dtcoleta").toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
    txtcategoria->setText(db::trimmed(campo("catboletim")));
    txtmaterial->setText(db::trimmed(campo("tipomat")));
    txtcodlab->setText(db::trimmed(campo("codlab")));
    txtboletim->setText(campo("numboletim").toString());
    txtresultado->setText(db::trimmed(campo("resultamostra")));
    txtresultelisa->setText(db::trimmed(campo("resultelisa")));
    txtresultrifi->setText(db::trimmed(campo("resultrifi")));
    txtdtresultado->setText(dataCurta(campo("dtresultamostra")));
    txtconfresult->setText(db::trimmed(campo("confamostra")));
    txtcodresp->setText(campo("respconfamostra").isNull() ? QString() : campo("respconfamostra").toString());
    txtnomeresp->setText(db::trimmed(campo("nmauxsan")));
    // A null confirmation gives an invalid date, whose toString is empty, so an unconfirmed sample
    // shows a blank here.
    txtdtconf->setText(campo("dtconfamostra").toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
    m_ultimaConf = campo("dtconfamostra").toDateTime();
    txtloteelisa->setText(db::trimmed(campo("NumLotELISA")));
    txtloterifi->setText(db::trimmed(campo("NumLotRIFI")));
    txtvoren->setText(db::trimmed(campo("LabVOREN")));
    txtdiluicao->setText(db::trimmed(campo("LabDiluicaoRIFI")));
    txtnomecao->setText(db::trimmed(campo("nomecao")));
    chkDevolvida->setChecked(db::trimmed(campo("LabAmostraDevolvida")) == QLatin1String("1"));
    // Only a stored "0" selects "Sem Amostra"; null, empty or anything else counts as having a
    // sample. salvar writes the same "0" and "1".
    const QString sem = db::trimmed(campo("LabSemComAmostra"));
    (sem == QLatin1String("0") ? rdbSemAmostra : rdbComAmostra)->setChecked(true);
    const auto ql = ResultadoAntigo::marcasQualidade(db::trimmed(campo("LabQualiAmostra")));
    chkHeterogenea->setChecked(ql.heterogenea);
    chkMofada->setChecked(ql.mofada);
    chkCorrigida->setChecked(ql.corrigida);
    chkNDN->setChecked(ql.ndn);
    // The dilution applies to material "1" and VOREN to category "CP". The fields are filled
    // before being hidden, so salvar writes back a hidden value as it was loaded.
    const bool material1 = txtmaterial->text() == QLatin1String("1");
    lblDiluicao->setVisible(material1);
    txtdiluicao->setVisible(material1);
    const bool cp = txtcategoria->text() == QLatin1String("CP");
    lblVoren->setVisible(cp);
    txtvoren->setVisible(cp);

    // Only a sample with no result date yet gets proposals, so stored data is never replaced by
    // them. The date is today's on the server. After a first save in this dialog the lots last
    // used are repeated, since neighbouring samples are often typed one after another.
    if (m_atualizar && campo("dtresultamostra").isNull()) {
        txtdtresultado->setText(agoraServidor().date().toString(QStringLiteral("dd/MM/yy")));
        if (m_salvou) {
            txtloteelisa->setText(m_ultimoLoteElisa);
            txtloterifi->setText(m_ultimoLoteRifi);
            txtdtconf->setText(m_ultimaDtConf);
        }
    }
    if (txtcodlab->text().isEmpty()) {
        ui::dialogs().warning(QStringLiteral("ESSA AMOSTRA NÃO POSSUI O CÓDIGO DEDER!"), {}, this);
        return false;
    }
    return true;
}

// Only AI is settled here, because the second reading may not be typed yet. The full combination
// waits until the RIFI field is left.
void TfrmResultado::sairElisa()
{
    if (txtresultelisa->text() == QLatin1String("AI") || txtresultrifi->text() == QLatin1String("AI"))
        txtresultado->setText(QStringLiteral("AI"));
}

// The current result is passed in so that derivar can hand it back when both readings are empty.
// An invalid pair blanks the result, and okClick then refuses the sample until the readings are
// corrected.
void TfrmResultado::sairRifi()
{
    const auto d = ResultadoAntigo::derivar(txtresultelisa->text(), txtresultrifi->text(), txtresultado->text());
    txtresultado->setText(d.resultado);
    if (d.invalida)
        ui::dialogs().information(kInvalida, {}, this);
}

// Serves both lot fields. A number missing from labLote is cleared, so an unknown lot does not
// stay in the field; a known one has its expiry date, maker and licence shown in the window title.
void TfrmResultado::sairLote(QLineEdit *lote)
{
    const QString numero = lote->text().trimmed();
    if (numero.isEmpty())
        return;
    db::Query q(shell::shellDb(),
                QStringLiteral("SELECT dtValidade, Fabricante, NumLicenca FROM labLote WHERE numLote = :n"));
    q.bind(QStringLiteral("n"), numero).exec();
    if (!q.next()) {
        ui::dialogs().information(QStringLiteral("Lote não encontrado."), {}, this);
        lote->clear();
        return;
    }
    const QString qual = lote == txtloteelisa ? QStringLiteral("Lote ELISA") : QStringLiteral("Lote RIFI");
    setWindowTitle(qual + QStringLiteral(" / Data de Validade: ")
                   + q.value(0).toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"))
                   + QStringLiteral("  /   Fabricante: ") + db::trimmed(q.value(1))
                   + QStringLiteral("  /   NºLicença: ") + db::trimmed(q.value(2)));
    // The lot details stay in the title for six seconds. Passing this as the context cancels the
    // call if the dialog is destroyed first.
    QTimer::singleShot(6000, this, &TfrmResultado::tituloPadrao);
}

// For an administrator, entering the field is enough to propose the confirmation with the user's
// own code and name. To leave the sample unconfirmed the text must be erased again, and
// sairConfirmacao then clears the other three fields.
void TfrmResultado::entrarConfirmacao()
{
    if (!m_admin)
        return;
    txtconfresult->setText(QStringLiteral("OK"));
    txtcodresp->setText(QString::number(shell::ctx::cdauxsan()));
    txtnomeresp->setText(gNmauxsan);
    // This date is for display: salvar stores the server time of the save instead.
    txtdtconf->setText(inicioServidor.date().toString(QStringLiteral("dd/MM/yyyy")));
}

// Keeps the four confirmation fields consistent: with an empty text, or one other than OK, the
// person and date go as well. "ok" in small letters is accepted, as it is in salvar, which always
// stores it as "OK".
void TfrmResultado::sairConfirmacao()
{
    const QString conf = txtconfresult->text().trimmed();
    if (conf.isEmpty()) {
        txtcodresp->clear();
        txtnomeresp->clear();
        txtdtconf->clear();
        return;
    }
    if (conf.compare(QLatin1String("OK"), Qt::CaseInsensitive) != 0) {
        ui::dialogs().information(QStringLiteral("A confirmação do resultado está errada!"), {}, this);
        for (QLineEdit *e : {txtconfresult, txtcodresp, txtnomeresp, txtdtconf})
            e->clear();
        return;
    }
    // Text that is not a whole number becomes user 0 for this look-up.
    if (!ResultadoAntigo::administradorLaboratorio(shell::shellDb(), int(sys::readWholeNumber(txtcodresp->text()).value_or(0)),
                                                   gCodDistrito.left(4).toInt()))
        ui::dialogs().information(QStringLiteral("Responsável não Cadastrado no DEDER"), {}, this);
}

// Tells salvar to skip the checks on the result and the two readings. AI has to be exempt because
// it is not among the readings salvar accepts: ELISA AI with RIFI NR derives AI and passes only
// through here.
bool TfrmResultado::isento() const
{
    return chkDevolvida->isChecked() || rdbSemAmostra->isChecked() || txtresultado->text() == QLatin1String("AI");
}

// Checks in order that the three results are filled, that the deadline has not passed and that a
// quality mark is set. In consult mode it ends there; in update mode it saves and returns to the
// code field for the next sample.
void TfrmResultado::okClick()
{
    if (txtresultelisa->text().trimmed().isEmpty() || txtresultrifi->text().trimmed().isEmpty()
        || txtresultado->text().trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Resultado invalido!\nOperação cancelada!"), {}, this);
        return;
    }
    const QString codigo = txtcodamostra->text().trimmed().toUpper();
    {
        // The confirmation is read again from the database, not taken from the screen, where it
        // can be edited or may be out of date. The inner block destroys the query before salvar
        // works on the same connection.
        db::Query q(shell::shellDb(), QStringLiteral("SELECT confamostra, dtconfamostra FROM qe701042"
                                                     " WHERE numinca = :i AND codamostra = :c"));
        q.bind(QStringLiteral("i"), shell::ctx::numinca()).bind(QStringLiteral("c"), codigo).exec();
        // A sample that is not found or not confirmed has no deadline and goes on to the next
        // check.
        if (q.next() && !db::trimmed(q.value(0)).isEmpty()) {
            const QDate ultimo = ResultadoAntigo::ultimoDiaVencido(q.value(1).toDateTime().date(), agoraServidor());
            if (ultimo.isValid()) {
                ui::dialogs().information(QStringLiteral("O último dia para alteração desta amostra foi ")
                                              + ultimo.toString(QStringLiteral("dd/MM/yyyy"))
                                              + QStringLiteral(".\nOperação cancelada!"),
                                          {}, this);
                return;
            }
        }
    }
    // One mark is required, so qualidade never gives salvar an empty string from here. NDN gets
    // the focus as the mark for a sample with none of the other three.
    if (!chkHeterogenea->isChecked() && !chkMofada->isChecked() && !chkCorrigida->isChecked()
        && !chkNDN->isChecked()) {
        ui::dialogs().information(QStringLiteral("Falta definir a qualidade da amostra. "), {}, this);
        chkNDN->setFocus();
        return;
    }
    if (!m_atualizar)
        return;
    salvar();
    txtcodamostra->setFocus();
}

// Checks the fields, writes the sample, then clears the screen and loads the next code. False
// means nothing was saved and the fields are still as typed; true means saved, whether or not a
// next sample could be loaded.
bool TfrmResultado::salvar()
{
    static const QStringList kResultados{"TR", "IN", "MO", "NE", "RE", "NR", "DV", "AI"};
    // AI is left out on purpose of the rule: a reading of AI is accepted only when isento lets the
    // whole sample through.
    static const QStringList kLeituras{"NR", "RE", "IN", "TR"};
    // Shows the message, puts the focus on the field to correct and returns false, so each check
    // can end the method in one statement.
    auto falha = [this](const QString &msg, QWidget *foco, bool aviso = false) {
        if (aviso)
            ui::dialogs().warning(msg, {}, this);
        else
            ui::dialogs().information(msg, {}, this);
        foco->setFocus();
        return false;
    };
    const QString codigo = txtcodamostra->text().trimmed().toUpper();
    if (codigo.isEmpty())
        return falha(QStringLiteral("Código da Amostra Obrigatório"), txtcodamostra);
    if (txtcodlab->text().trimmed().isEmpty())
        return falha(QStringLiteral("ESSA AMOSTRA NÃO POSSUI O CÓDIGO DEDER!"), txtcodamostra, true);
    const bool livre = isento();
    if (!livre && !kResultados.contains(txtresultado->text().trimmed()))
        return falha(QStringLiteral("Resultado Inválido"), txtresultado);
    if (!livre && !kLeituras.contains(txtresultelisa->text().trimmed()))
        return falha(QStringLiteral("Resultado ELISA Inválido"), txtresultelisa);
    if (!livre && !kLeituras.contains(txtresultrifi->text().trimmed()))
        return falha(QStringLiteral("Resultado RIFI Inválido"), txtresultrifi);
    // The result date is required even for an exempt sample.
    const QDate dataResultado = ResultadoAntigo::dataDigitada(txtdtresultado->text());
    if (!dataResultado.isValid())
        return falha(QStringLiteral("Data do Resultado Inválida"), txtdtresultado);

    const bool confirmado = txtconfresult->text().trimmed().compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0;
    // An untouched dilution mask reads ":", which is stored as an empty text and not as a
    // dilution.
    const QString diluicao = txtdiluicao->text() == QLatin1String(":") ? QString() : txtdiluicao->text();
    db::Query q(shell::shellDb(),
                QStringLiteral(
                    "UPDATE qe701042 SET NumLotELISA = :le, NumLotRIFI = :lr, LabVOREN = :vo, LabDiluicaoRIFI = :di,"
                    " LabAmostraDevolvida = :dv, LabSemComAmostra = :sc, resultamostra = :re,"
                    " dtresultamostra = :dr, dtdigamostra = :dd, cddigkrven = :us, resultelisa = :el,"
                    " resultrifi = :ri, Situacao = 'D', LabQualiAmostra = :ql, confamostra = :co,"
                    " respconfamostra = :rc, dtconfamostra = :dc WHERE codamostra = :c AND numinca = :i"));
    // Unconfirmed samples bind typed nulls to the three confirmation columns, so erasing the OK
    // also removes a confirmation stored earlier. Confirmed ones get the server time of this save,
    // so saving again within the deadline starts the period of ultimoDiaVencido anew. The typing
    // date comes from inicioServidor, not from the moment of the save.
    q.bind({{QStringLiteral("le"), txtloteelisa->text().trimmed()},
            {QStringLiteral("lr"), txtloterifi->text().trimmed()},
            {QStringLiteral("vo"), txtvoren->text().trimmed()},
            {QStringLiteral("di"), diluicao},
            {QStringLiteral("dv"), chkDevolvida->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("sc"), rdbComAmostra->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("re"), txtresultado->text().trimmed()},
            {QStringLiteral("dr"), QDateTime(dataResultado, QTime(0, 0))},
            {QStringLiteral("dd"), inicioServidor},
            {QStringLiteral("us"), shell::ctx::cdauxsan()},
            {QStringLiteral("el"), txtresultelisa->text().trimmed()},
            {QStringLiteral("ri"), txtresultrifi->text().trimmed()},
            {QStringLiteral("ql"), ResultadoAntigo::qualidade(chkHeterogenea->isChecked(), chkMofada->isChecked(),
                                                              chkCorrigida->isChecked(), chkNDN->isChecked())},
            {QStringLiteral("co"), confirmado ? QVariant(QStringLiteral("OK")) : QVariant(QMetaType(QMetaType::QString))},
            {QStringLiteral("rc"), confirmado ? QVariant(int(sys::readWholeNumber(txtcodresp->text()).value_or(0))) : QVariant(QMetaType(QMetaType::Int))},
            {QStringLiteral("dc"), confirmado ? QVariant(agoraServidor()) : QVariant(QMetaType(QMetaType::QDateTime))},
            {QStringLiteral("c"), codigo},
            {QStringLiteral("i"), shell::ctx::numinca()}});
    // On a database error the method leaves before the screen is cleared, so the user can try
    // again without retyping.
    try {
        db::save(shell::shellDb(), "TfrmResultado::salvar", [&] { q.exec(); });
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, QStringLiteral("Erro na Execução do Comando SQL"), ui::Kind::Warning);
        return false;
    }
    ui::dialogs().information(QStringLiteral("Resultado da amostra atualizado."), {}, this);
    // These must be copied before limparAmostra empties the fields, and set before carregar runs
    // for the next sample, which reads them to propose the lots.
    m_salvou = true;
    m_ultimaDtConf = txtdtconf->text();
    m_ultimoLoteElisa = txtloteelisa->text().trimmed();
    m_ultimoLoteRifi = txtloterifi->text().trimmed();
    const QString proxima = ResultadoAntigo::proximaAmostra(codigo);
    limparAmostra();
    if (!proxima.isEmpty()) {
        // The code goes into the field first, because carregar takes the text to keep from there
        // and not from its argument. If the next code is not registered, carregar says so and
        // leaves the screen empty.
        txtcodamostra->setText(proxima);
        carregar(proxima);
    }
    return true;
}

// Confirms a whole bulletin of one district in a single update. It is all or nothing: one sample
// already confirmed is enough to refuse the bulletin and disable the panel.
void TfrmResultado::confirmarTodosClick()
{
    const int boletim = int(sys::readWholeNumber(txtBoletimConf->text()).value_or(0));
    const int distrito = int(sys::readWholeNumber(txtDistritoConf->text()).value_or(0));
    // These three keys select the bulletin both in the count and in the update, so the two
    // statements always cover the same samples.
    const QVariantMap chave{{QStringLiteral("i"), shell::ctx::numinca()},
                            {QStringLiteral("b"), boletim},
                            {QStringLiteral("d"), distrito}};
    qlonglong ja = 0;
    try {
        ja = db::scalar(shell::shellDb(),
                        QStringLiteral("SELECT COUNT(*) FROM qe701042 WHERE numinca = :i AND numboletim = :b"
                                       " AND numdistrito = :d AND confamostra = 'OK'"),
                        chave)
                 .toLongLong();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    if (ja > 0) {
        ui::dialogs().information(
            QStringLiteral("Amostras já foram confirmadas, não será possível fazer qualquer alteração"), {}, this);
        pnlConfirmaBoletim->setEnabled(false);
        return;
    }
    if (ui::dialogs().confirm(QStringLiteral("Deseja confirmar os resultados para o boletim ")
                                  + txtBoletimConf->text().trimmed(),
                              ui::Yes | ui::No, ui::Yes, {}, this)
        != ui::Yes)
        return;
    // The update needs two more values than the count, so they are added to a copy of the keys.
    QVariantMap v = chave;
    v.insert(QStringLiteral("u"), shell::ctx::cdauxsan());
    // Midnight loses nothing for the deadline, since okClick passes only the date part to
    // ultimoDiaVencido.
    v.insert(QStringLiteral("dt"), QDateTime(inicioServidor.date(), QTime(0, 0)));
    try {
        db::save(shell::shellDb(), "TfrmResultado::confirmarTodosClick", [&] {
            db::execute(shell::shellDb(),
                        QStringLiteral("UPDATE qe701042 SET confamostra = 'OK', respconfamostra = :u, dtconfamostra = :dt"
                                       " WHERE numinca = :i AND numboletim = :b AND numdistrito = :d"),
                        v);
        });
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    ui::dialogs().information(QStringLiteral("Confirmação da Amostra Feita com Sucesso"), {}, this);
}

void TfrmResultado::verAmostrasClick()
{
    TfrmVerAmostra form(int(sys::readWholeNumber(txtDistritoConf->text()).value_or(0)), int(sys::readWholeNumber(txtBoletimConf->text()).value_or(0)), this);
    // The form lives on the stack, so the shared pointer may refer to it only while the dialog
    // runs. Being declared after form, keep is destroyed first and restores the old pointer before
    // the form goes.
    const QScopedValueRollback<TfrmVerAmostra *> keep(frmVerAmostra, &form);
    ui::execModal(form);
}

// ---- sample viewer

QVariant CorPorResultado::data(const QModelIndex &index, int role) const
{
    // The text is always black, so it does not follow a palette whose light text would vanish on
    // the pale backgrounds below.
    if (role == Qt::ForegroundRole)
        return QColor(Qt::black);
    if (role != Qt::BackgroundRole)
        return QIdentityProxyModel::data(index, role);
    // The colour of every cell comes from column 1 of its row, so the whole row is painted alike.
    // That column must stay resultamostra in the list built by TfrmVerAmostra. The this-> is
    // needed because the parameter hides the index method.
    const QString r = QIdentityProxyModel::data(this->index(index.row(), 1), Qt::DisplayRole).toString().trimmed();
    if (r == QLatin1String("PO"))
        return QColor(Qt::red);
    if (r == QLatin1String("MO") || r == QLatin1String("IN"))
        return QColor(Qt::yellow);
    if (r == QLatin1String("NE"))
        return QColor(0xC0, 0xFF, 0xC0);
    if (r == QLatin1String("DV"))
        return QPalette().color(QPalette::Button);
    // No value for this role leaves the view's normal background.
    return {};
}

TfrmVerAmostra::TfrmVerAmostra(int distrito, int boletim, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVerAmostra"));
    setWindowTitle(QStringLiteral("Amostras"));
    qryAmostras = new db::PagedModel(this);
    // Each pair gives a database column and its heading, and the order is the order on the screen.
    // resultamostra has to remain second, because CorPorResultado reads the result from column 1.
    const QList<QPair<const char *, const char *>> colunas{
        {"codamostra", "Amostra"},          {"resultamostra", "Resultado"},    {"resultelisa", "ELISA"},
        {"resultrifi", "RIFI"},             {"dtresultamostra", "Data do resultado"}, {"nomecao", "Nome cão"},
        {"dtdigamostra", "Digitação da amostra"}, {"cddigkrven", "Cod digitador"},
        {"respconfamostra", "Cod responsável"},   {"dtconfamostra", "Data da confirmação"}};
    QList<db::PagedModel::Column> cols;
    QStringList campos;
    // One pass fills both the headings and the SELECT list, so the two cannot drift apart.
    // Headings are read as UTF-8 because they hold accents; the column names are plain ASCII.
    for (const auto &[campo, titulo] : colunas) {
        cols.append({QString::fromLatin1(campo), QString::fromUtf8(titulo)});
        campos << QString::fromLatin1(campo);
    }
    qryAmostras->setColumns(cols);
    qryAmostras->setQuery(shell::shellDb(),
                          QStringLiteral("SELECT ") + campos.join(QStringLiteral(", "))
                              + QStringLiteral(" FROM qe701042 WHERE numinca = :i AND numdistrito = :d AND numboletim = :b"),
                          {{QStringLiteral("i"), shell::ctx::numinca()}, {QStringLiteral("d"), distrito},
                           {QStringLiteral("b"), boletim}},
                          {QStringLiteral("codamostra")});
    qryAmostras->setDefaultOrder({QStringLiteral("codamostra")});
    qryAmostras->setPageHook(
        db::PagedModel::datesOf({QStringLiteral("dtresultamostra"), QStringLiteral("dtdigamostra"),
                                 QStringLiteral("dtconfamostra")}));
    // A failed query is reported here and the dialog is still built, so the constructor does not
    // throw a DbError from the refresh at its caller.
    try {
        qryAmostras->refresh();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // The colouring model sits between the data and the table, so the paged model knows nothing
    // about colours. Both have the dialog as parent and are destroyed with it.
    auto *cores = new CorPorResultado(this);
    cores->setSourceModel(qryAmostras);
    dbgAmostras = new QTableView(this);
    dbgAmostras->setObjectName(QStringLiteral("dbgAmostras"));
    dbgAmostras->setModel(cores);
    dbgAmostras->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnSair = botao(this, QStringLiteral("btnSair"), QStringLiteral("&Sair"));
    connect(btnSair, &QPushButton::clicked, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dbgAmostras, 1);
    layout->addWidget(btnSair, 0, Qt::AlignRight);
    resize(900, 400);
}

} // namespace murva::laboratory
