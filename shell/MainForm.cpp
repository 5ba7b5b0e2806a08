/*
 * Builds and drives the main window: three menu bars, four tool bars, a centre panel with two
 * logos and a five-panel status bar. Menu items and tool buttons get a tag and a Command kept in
 * m_commands; a trigger goes to choose(), which checks the action's state, then to run(), which
 * handles the built-in keys itself and turns the others into a ScreenRequest. The first show
 * queues FormShow(), which runs the login, fills the status bar and applies the profile's rights.
 * The global login values decide what is enabled, and where several methods set the same item, the
 * later call wins.
 */
#include "shell/MainForm.h"

#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "shell/Modulos.h"
#include "shell/Permissions.h"
#include "shell/ShellWidgets.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTimer>
#include <QSet>
#include <QToolBar>
#include <QVBoxLayout>

namespace murva::shell {

namespace {

// Fills the first status panel until a status tip arrives. event() writes each tip over it, an
// empty one too, and nothing here puts this text back.
const QString kStatusInicial = QStringLiteral("Menu Principal do Sistema Murvino   -   MURva");

} // namespace

// Sets the key alone; freed, preview, values, gate and before stay as a fresh Command has them.
// Callers that need more fill it in afterwards, as buildToolBars() does with freed.
TfrmMENU::Command TfrmMENU::commandFor(const QString &key)
{
    Command c;
    c.key = key;
    return c;
}

namespace {
// Takes the string by value because remove() edits it in place. Every ampersand goes, not just the
// first, and the ends are trimmed: "&Planilha mensal..." becomes "Planilha mensal...". The hints,
// the request captions and the comparison in item() all use this form.
QString plainCaption(QString caption)
{
    return caption.remove(QLatin1Char('&')).trimmed();
}

// The logos: a drawn emblem with the programme's name.
QPixmap logo(const QString &title, const QColor &colour)
{
    QPixmap pm(520, 150);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The three circles share the centre (70, 75): 10 + 60, 40 + 30 and 58 + 12 all give 70
    // across. They are painted from largest to smallest, so the white one cuts a ring and the last
    // one leaves a dot; in another order the larger ones would cover the smaller.
    p.drawEllipse(QRect(10, 15, 120, 120));
    p.setBrush(Qt::white);
    p.drawEllipse(QRect(40, 45, 60, 60));
    p.setBrush(colour);
    p.drawEllipse(QRect(58, 63, 24, 24));
    QFont f = p.font();
    f.setPointSize(26);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    // The text box starts at 145, clear of the emblem's right edge at 130, and ends at 515, inside
    // the 520 pixels of the pixmap. A longer title has to fit in those 370 pixels.
    p.drawText(QRect(145, 20, 370, 70), Qt::AlignLeft | Qt::AlignVCenter, title);
    f.setPointSize(11);
    f.setBold(false);
    p.setFont(f);
    p.setPen(Qt::darkGray);
    p.drawText(QRect(147, 85, 370, 40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Controle de Zoonoses"));
    return pm;
}
} // namespace

// Nobody is logged in while this runs, so it only builds the widgets and resets the login globals.
// The state the user works with is set after the first show, by FormShow().
TfrmMENU::TfrmMENU(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMENU"));
    setWindowTitle(QStringLiteral("QE701000   -   Menu Principal"));
    resize(1024, 700);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel->setPalette(pal);
    auto *pl = new QVBoxLayout(panel);
    pl->setContentsMargins(20, 20, 20, 12);
    // Holds both logos although one shows at a time. showLogo() moves the shown one to index 0 and
    // topLogo() reads that index, so nothing else should be placed in this layout.
    m_logoLayout = new QVBoxLayout;
    imgLeishmaniose = new QLabel(panel);
    imgLeishmaniose->setObjectName(QStringLiteral("imgLeishmaniose"));
    imgLeishmaniose->setPixmap(logo(QStringLiteral("Leishmaniose"), QColor(0x8a, 0x1c, 0x1c)));
    imgLeishmaniose->setAlignment(Qt::AlignCenter);
    imgEncoleiramento = new QLabel(panel);
    imgEncoleiramento->setObjectName(QStringLiteral("imgEncoleiramento"));
    imgEncoleiramento->setPixmap(logo(QStringLiteral("Encoleiramento"), QColor(0x1c, 0x5a, 0x8a)));
    imgEncoleiramento->setAlignment(Qt::AlignCenter);
    m_logoLayout->addWidget(imgLeishmaniose);
    m_logoLayout->addWidget(imgEncoleiramento);
    pl->addLayout(m_logoLayout);
    pl->addStretch(1);
    auto *sistema = new QLabel(QStringLiteral("Sistema Murvino - MURVA"), panel);
    QFont big = sistema->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    sistema->setFont(big);
    sistema->setAlignment(Qt::AlignCenter);
    pl->addWidget(sistema);
    auto *versao = new QLabel(QStringLiteral("Versão 19.0.01 de 31/08/2023"), panel);
    versao->setAlignment(Qt::AlignCenter);
    pl->addWidget(versao);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnRegistroEncoleiramento = new QPushButton(QStringLiteral("Registro Encoleiramento"), panel);
    btnRegistroEncoleiramento->setObjectName(QStringLiteral("btnRegistroEncoleiramento"));
    buttons->addWidget(btnRegistroEncoleiramento);
    // A push button is not one of the tagged actions, so it calls run() directly instead of going
    // through choose(): the on or off state of menu item 640 plays no part here. The 640 passed
    // along becomes the form number of the request.
    connect(btnRegistroEncoleiramento, &QPushButton::clicked, this, [this] {
        run(commandFor(QStringLiteral("TfrmRegistroColeira")), QStringLiteral("Registro Encoleiramento"), 640);
    });
    // Buttons of older ways in; nothing shows them.
    const QList<QPair<QString, QString>> hidden = {
        {QStringLiteral("exame particular"), QStringLiteral("TfrmExameParticular")},
        {QStringLiteral("01"), QStringLiteral("TfrmLabMovimentacaoAmostra")},
        {QStringLiteral("BitBtn4"), QStringLiteral("Tfrmprotocolo")},
        {QStringLiteral("Perfil"), QStringLiteral("TfrmPerfil")},
        {QStringLiteral("Button6"), QStringLiteral("TfrmPerfil")},
        {QStringLiteral("Relatório de conferência"), QStringLiteral("TfrmRelConferencia")},
        {QStringLiteral("Distribuição coleira equipe"), QStringLiteral("TfrmDistribuicaoColeiraEquipe")},
        {QStringLiteral("640 - Registro de coleiras"), QStringLiteral("TfrmRegistroColeira")},
        {QStringLiteral("Cadastro de censitario + coleira."), QStringLiteral("TfrmCensitarioColeira")},
    };
    for (const auto &[caption, screen] : hidden) {
        auto *b = new QPushButton(caption, panel);
        b->hide();
        buttons->addWidget(b);
        m_hiddenButtons << b;
        // Copied into plain locals because a C++17 lambda cannot capture a structured binding.
        const QString s = screen;
        const QString c = caption;
        connect(b, &QPushButton::clicked, this, [this, s, c] { run(commandFor(s), c, 0); });
    }
    // Kept out of the loop above because the caption it sends, "Troca de coleira", differs from
    // the button's own text, while the loop uses one string for both.
    auto *troca = new QPushButton(QStringLiteral("Cadastro  de Troca de coleira"), panel);
    troca->hide();
    buttons->addWidget(troca);
    m_hiddenButtons << troca;
    connect(troca, &QPushButton::clicked, this,
            [this] { run(commandFor(QStringLiteral("TfrmTrocaColeira")), QStringLiteral("Troca de coleira"), 0); });
    buttons->addStretch();
    pl->addLayout(buttons);

    // Hidden and in no layout: it just holds the database text that fillStatus() writes.
    edtBancoAcessado = new QLineEdit(panel);
    edtBancoAcessado->setObjectName(QStringLiteral("edtBancoAcessado"));
    edtBancoAcessado->setReadOnly(true);
    edtBancoAcessado->setEnabled(false);
    edtBancoAcessado->hide();
    setCentralWidget(panel);

    StatusBar1 = new PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // The form is maximised: the grip would only take room from the panels.
    StatusBar1->setSizeGripEnabled(false);
    // The panels are addressed by position elsewhere: 0 for hints, 1 for gDescinca, 2 for the
    // district, 3 for the user, 4 for the closing mark. A panel inserted between them shifts the
    // numbers used in fillStatus(), fitStatusPanels() and event(). The widths 200, 200 and 400 of
    // panels 1 to 3 also return as the constant 400 in fitStatusPanels().
    StatusBar1->addPanel(350, Qt::AlignCenter, kStatusInicial);
    StatusBar1->addPanel(200, Qt::AlignCenter);
    StatusBar1->addPanel(200, Qt::AlignCenter);
    StatusBar1->addPanel(400, Qt::AlignCenter);
    StatusBar1->addPanel(50, Qt::AlignRight, QStringLiteral("*"));
    setStatusBar(StatusBar1);

    // This action and the monthly-sheet one below serve as gates: run() refuses a command whose
    // gate is disabled. They must exist before buildMenus(), which copies their pointers into the
    // commands, because a null gate counts as no gate at all.
    actLabLiberaResultado = new QAction(QStringLiteral("042 - Liberação de Resultado"), this);
    actLabLiberaResultado->setObjectName(QStringLiteral("actLabLiberaResultado"));
    actPlanilhaMensalDEDER = new QAction(QStringLiteral("&Planilha mensal..."), this);
    actPlanilhaMensalDEDER->setObjectName(QStringLiteral("actPlanilhaMensalDEDER"));
    actSelRelLab = new QAction(QStringLiteral("&Relatório laboratórial"), this);
    actSelRelLab->setObjectName(QStringLiteral("actSelRelLab"));
    connect(actSelRelLab, &QAction::triggered, this,
            [this] { run(commandFor(QStringLiteral("TfrmSelRelLab")), actSelRelLab->text(), 0); });

    // The menus must be built before the tool bars, since the buttons take text, tag and command
    // from menu items found by key.
    buildMenus();
    buildToolBars();
    showLogo(false);

    // Creation: a new main form starts without an operation and with the
    // login not left.
    gNumOper.clear();
    gDescOper.clear();
    gLoginCancelado = 0;
    // Registered last, when menus, tool bars and look-up tables are complete, so that nobody
    // reaches a half-built form through the host pointer.
    setMenuHost(this);
}

// Each pointer is cleared only if it still refers to this form, so destroying an old form does not
// unhook another one that has taken its place.
TfrmMENU::~TfrmMENU()
{
    if (menuHost() == this)
        setMenuHost(nullptr);
    if (frmMENU == this)
        frmMENU = nullptr;
}

// Registers the menu's own action next to the ordinary items, so a whole menu can be tagged, reset
// and switched off like one entry. Only MainMenu1 captions become keys, ampersand included:
// "&Produção" is found, "Produção" is not. The other bars repeat the same captions, and insert()
// would let them replace the entries of MainMenu1.
QMenu *TfrmMENU::topMenu(QMenuBar *bar, const QString &caption, int tag)
{
    QMenu *menu = bar->addMenu(caption);
    QAction *a = menu->menuAction();
    setTag(a, tag);
    m_menuItems << a;
    if (bar == MainMenu1)
        m_m1.insert(caption, a);
    return menu;
}

// Creates one entry, stores its tag, hint and command, and routes its trigger to choose(). With a
// null menu the entry sits directly on the bar, as "&Sair" does. The command is copied, so the
// caller may change or reuse its own object afterwards.
QAction *TfrmMENU::addItem(QMenuBar *bar, QMenu *menu, const QString &caption, int tag, const Command &command,
                          const QString &key)
{
    QAction *a = menu ? menu->addAction(caption) : bar->addAction(caption);
    setTag(a, tag);
    a->setStatusTip(plainCaption(caption));
    m_menuItems << a;
    m_commands.insert(a, command);
    if (bar == MainMenu1) {
        QString k = key;
        if (k.isEmpty()) {
            const QString number = caption.section(QLatin1Char(' '), 0, 0);
            // A first word that is a three-digit number becomes the key: "021 - &Inquérito Canino"
            // gives "021". toInt() returns 0 for text that is not a number, and 0 must pass
            // because "000" is a valid key, so the isDigit() test is what keeps out a three-letter
            // word. Any other caption, such as "So&bre", is its own key.
            k = number.size() == 3 && number.toInt() >= 0 && number.at(0).isDigit() ? number : caption;
        }
        // The first item to claim a key keeps it. Number 640 occurs in two menus, and the second
        // passes "640E" itself; without that it would have no key and m1() could not reach it.
        if (!m_m1.contains(k))
            m_m1.insert(k, a);
    }
    connect(a, &QAction::triggered, this, [this, a] { choose(a); });
    return a;
}

// Builds all the bars up front; later changes only swap or switch what exists. Renumbering or
// removing an entry reaches beyond the menu, because buildToolBars(), the setM1() lists and
// regraLiberacaoResultado() look items up by the keys made here.
void TfrmMENU::buildMenus()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    memOperacaoInseticida = new QMenuBar(this);
    memOperacaoInseticida->setObjectName(QStringLiteral("memOperacaoInseticida"));
    memOperacaoInseticida->hide();
    MainMenu2 = new QMenuBar(this);
    MainMenu2->setObjectName(QStringLiteral("MainMenu2"));
    MainMenu2->hide();

    // The key is the screen name that run() passes to openScreenOrSay(), and freed travels with it
    // in the request. Here freed is off unless asked for; in preview() below it is on unless
    // refused, as item 102 does.
    const auto screen = [](const char *cls, bool freed = false) {
        Command c;
        c.key = QString::fromLatin1(cls);
        c.freed = freed;
        return c;
    };
    const auto preview = [](const char *cls, bool freed = true) {
        Command c;
        c.key = QString::fromLatin1(cls);
        c.preview = true;
        c.freed = freed;
        return c;
    };
    // Keys that start with @ name actions that run() carries out itself, before any ScreenRequest
    // is made. A new one needs its own branch there, or it would be taken for a screen name.
    const auto own = [](const char *key) {
        Command c;
        c.key = QString::fromLatin1(key);
        return c;
    };
    // Its key is empty, which makes run() return at once: an item with this command appears in the
    // menu and opens nothing.
    const Command none;
    const auto expTab = [](int table) {
        Command c;
        c.key = QStringLiteral("TfrmExpTab");
        c.freed = true;
        // The export items share one screen, and the table number stored just before it opens
        // tells them apart: 7 for item 604, 30 for item 052. The number is captured by value
        // because the lambda outlives this helper's call.
        c.before = [table] { gNumTabelaExportacao = table; };
        return c;
    };

    // The canine-survey menu.
    QMenuBar *b = MainMenu1;
    QMenu *m = topMenu(b, QStringLiteral("&Cadastro"));
    addItem(b, m, QStringLiteral("021 - &Inquérito Canino"), 21, screen("TfrmINQCAN", true));
    addItem(b, m, QStringLiteral("601 - &Semana Epidemiológica"), 601, screen("TfrmSemEpid", true));
    addItem(b, m, QStringLiteral("001 - &Distrito Sanitário"), 1, screen("TfrmDistrito", true));
    addItem(b, m, QStringLiteral("002 - &Área de Abrangência por Distrito Sanitário"), 2, screen("TfrmAreaAbrang", true));
    addItem(b, m, QStringLiteral("003 - &Quarteirão por Área de Abrangência"), 3, screen("TfrmCadastroQuadra"));
    addItem(b, m, QStringLiteral("004 - &Logradouro"), 4, screen("TfrmPesquisaLogradouro"));
    addItem(b, m, QStringLiteral("007 - &Empresa do Usuário"), 7, screen("TfrmEmpresa"));
    addItem(b, m, QStringLiteral("008 - &Vacina"), 8, screen("TfrmVacina"));
    addItem(b, m, QStringLiteral("009 - &Cursos e Treinamentos"), 9, screen("TfrmCurso"));
    addItem(b, m, QStringLiteral("019 - &Controle de Cursos"), 19, screen("TfrmUsuarioCurso"));
    addItem(b, m, QStringLiteral("020 - &Controle de Vacina"), 20, screen("TfrmUsuarioVacina"));
    addItem(b, m, QStringLiteral("600 - &Laboratório Particular..."), 600, screen("TfrmLabParticular"));
    addItem(b, m, QStringLiteral("404 - Tipo de ocorrência do histórico..."), 404, screen("TfrmTipoHistorico"));
    addItem(b, m, QStringLiteral("635 - Informação pós-resultado de exame."), 635, screen("TfrmInformacaoPosResultado"));
    addItem(b, m, QStringLiteral("336 - Liberar boletim para alteração."), 336, screen("TfrmLiberaAlteracao"));
    addItem(b, m, QStringLiteral("634 - Gerenciamento de resultados..."), 634, screen("TfrmGerenciamentoResultado"));
    addItem(b, m, QStringLiteral("609 - &Lote de Exame..."), 609, screen("TfrmLoteExame"));
    addItem(b, m, QStringLiteral("038 - &Cotas por Distrito"), 38, screen("TfrmControleCota"));
    addItem(b, m, QStringLiteral("121 - Cadastro de perfil de usuário"), 121, screen("TfrmPerfil"));
    addItem(b, m, QStringLiteral("602 - &Cadastro de Usuário"), 602, screen("TfrmUsuario"));
    addItem(b, m, QStringLiteral("603 - &Censitário"), 603, screen("TfrmCensitario"));
    addItem(b, m, QStringLiteral("017 - &Amostral"), 17, screen("TfrmAmostral"));
    addItem(b, m, QStringLiteral("018 - &Raio Humano"), 18, screen("TfrmRaio"));
    addItem(b, m, QStringLiteral("640 - Registro de coleiras"), 640, screen("TfrmRegistroColeira"));
    addItem(b, m, QStringLiteral("642 - Censitário + Coleira"), 642, screen("TfrmCensitarioColeira"));
    addItem(b, m, QStringLiteral("643 - TC - Troca de Coleira"), 643, screen("TfrmTrocaColeira"));

    m = topMenu(b, QStringLiteral("E&ncoleiramento"));
    addItem(b, m, QStringLiteral("640 - Registro de coleiras"), 640, screen("TfrmRegistroColeira"),
            QStringLiteral("640E"));
    addItem(b, m, QStringLiteral("641 - Planejamento de atividade de campo."), 641,
            screen("TfrmDistribuicaoColeiraEquipe"));

    m = topMenu(b, QStringLiteral("&Produção"));
    addItem(b, m, QStringLiteral("029 - &Identificação do Boletim Diário"), 29, screen("TfrmBoletim", true));
    addItem(b, m, QStringLiteral("030 - &Atividade de Campo do Boletim Diário"), 30, screen("TfrmAtividadeCampoLeish"));
    addItem(b, m, QStringLiteral("031 - &Protocolo"), 31, screen("TfrmDistritoProtocolo2"));
    addItem(b, m, QStringLiteral("032 - Envelopes"), 32, screen("TfrmEnvelopes", true));
    addItem(b, m, QStringLiteral("034 - &Consulta"), 34, screen("TfrmPesquisaGeral_4"));
    addItem(b, m, QStringLiteral("035 - &Destino do Animal - Histórico"), 35, screen("TfrmHistoricoAnimal"));
    addItem(b, m, QStringLiteral("036 - &Exame Particular"), 36, screen("TfrmExParticular"));
    addItem(b, m, QStringLiteral("037 - &Tramite de Amostra"), 37, screen("TfrmLabMovimentacaoAmostra"));
    addItem(b, m, QStringLiteral("039 - &Animais Oriundo do CCZ"), 39, screen("TfrmAnimalOriundoCCZ_2"));
    addItem(b, m, QStringLiteral("040 - &Protocolo DEDER"), 40, screen("TfrmcodDeder", true));
    addItem(b, m, QStringLiteral("041 - &DEDER"), 41, screen("TfrmResultadoKRve", true));
    Command liberacao = screen("TfrmLabLiberaResultado");
    // Adds a second lock beside the item's own state. The button for 042 on the DEDER bar receives
    // a copy of this command with the same gate, so disabling the one gate action stops both.
    liberacao.gate = actLabLiberaResultado;
    addItem(b, m, QStringLiteral("042 - Liberação de Resultado"), 42, liberacao);
    addItem(b, m, QStringLiteral("044 - &Imprimir Protocolo"), 44, screen("TfrmSelRelLabProtocolo"));
    addItem(b, m, QStringLiteral("119 - &Qualidade da Amostra"), 119, screen("TfrmGraficoQualidadeAmostra"));
    addItem(b, m, QStringLiteral("630 - &Gráficos de Desempenho"), 630, screen("TfrmGraficoDesempenho"));

    m = topMenu(b, QStringLiteral("&Exporta"));
    addItem(b, m, QStringLiteral("101 - &Inquérito Canino"), 101, own("@emDesenvolvimento"));
    addItem(b, m, QStringLiteral("604 - &Semana Epidemológica"), 604, expTab(7));
    addItem(b, m, QStringLiteral("099 - &Agente Sanitário"), 99, expTab(6));
    addItem(b, m, QStringLiteral("052 - &Área de Abrangência por Distrito Sanitário"), 52, expTab(30));
    addItem(b, m, QStringLiteral("053 - &Quarteirão por Área de Abrangência"), 53, expTab(8));
    addItem(b, m, QStringLiteral("113 - &Identificação do Boletim Diário"), 113, none);
    addItem(b, m, QStringLiteral("114 - &Atividade de Campo do Boletim Diário"), 114, none);
    addItem(b, m, QStringLiteral("115 - &Laboratório - Resultado de Exame"), 115, none);
    addItem(b, m, QStringLiteral("116 - &Endereço Imóvel Positivo"), 116, none);
    addItem(b, m, QStringLiteral("118 - &Situação Quarteirão (Concluído / Não Concluído)"), 118, none);
    Command planilha = screen("TfrmExportaDadosDEDER");
    planilha.gate = actPlanilhaMensalDEDER;
    addItem(b, m, QStringLiteral("&Planilha mensal..."), 0, planilha);

    m = topMenu(b, QStringLiteral("&Relatório"));
    addItem(b, m, QStringLiteral("300 - &Distrito Sanitário"), 300, preview("TFrmRela300"));
    {
        Command c = screen("TfrmParam342", true);
        // Items 301 and 303 open the same parameter screen; this number, set just before it opens,
        // says which report is wanted. The values then differ too: positivesEnabled is false for
        // 301 and true for 303.
        c.before = [] { gNumRelatorio = 301; };
        c.values = {{QStringLiteral("periodEnabled"), false}, {QStringLiteral("positivesEnabled"), false}};
        addItem(b, m, QStringLiteral("301 - &Área de Abrangência por Distrito Sanitário"), 301, c);
    }
    {
        Command c = screen("TfrmParam391", true);
        c.before = [] { gNumRelatorio = 302; };
        addItem(b, m, QStringLiteral("302 - &Quarteirão por Área de Abrangência"), 302, c);
    }
    {
        Command c = screen("TfrmParam342", true);
        c.before = [] { gNumRelatorio = 303; };
        // mid(1) leaves out the first entry of the district list. The list is read once, while the
        // menu is being built, not each time the item is chosen.
        c.values = {{QStringLiteral("districtItems"), districtItems().mid(1)},
                    {QStringLiteral("periodEnabled"), false},
                    {QStringLiteral("positivesEnabled"), true}};
        addItem(b, m, QStringLiteral("303 - &Logradouros"), 303, c);
    }
    addItem(b, m, QStringLiteral("304 - &Tipo de Depósito (Criadouro)"), 304, preview("TFrmRela304"));
    addItem(b, m, QStringLiteral("320 - &Agente Sanitário por Distrito Sanitário "), 320, preview("TfrmRela320"));
    addItem(b, m, QStringLiteral("321 - &Pesquisa Larvária"), 321, preview("TFrmRela321"));
    addItem(b, m, QStringLiteral("322 - &Tratamento Antivetorial"), 322, preview("TFrmRela322"));
    addItem(b, m, QStringLiteral("323 - Semana Epidemiológica"), 323, preview("TFrmRela323"));
    addItem(b, m, QStringLiteral("086 - &Consulta canina - Relatório"), 86, screen("TfrmBoletins", true));
    addItem(b, m, QStringLiteral("102 - Controle Mensal de Amostra "), 102, preview("TfrmRelControleMensalAmostra", false));
    {
        Command c = screen("TfrmSelRelPrincipal");
        c.values = {{QStringLiteral("tag"), 100}};
        // Built but hidden; choose() ignores an action that is not visible, so its command cannot
        // run from here while it stays so.
        addItem(b, m, QStringLiteral("605 - Amostras Devolvidas"), 605, c)->setVisible(false);
    }
    {
        Command c = screen("TfrmSelRelMensal");
        c.values = {{QStringLiteral("tag"), 15}};
        addItem(b, m, QStringLiteral("632 - Controle mensal de amstras... "), 632, c);
    }
    addItem(b, m, QStringLiteral("000 - &Estatística de Produção"), 0, screen("TfrmESTAT_PROD", true),
            QStringLiteral("000"));

    m = topMenu(b, QStringLiteral("&Utilitário"));
    // Submenus do not pass through topMenu(), so their tag, their place in m_menuItems and their
    // key are set by hand. Without the key, setM1() could not switch "&Expurgo", which
    // loginLevelSettings() depends on.
    QMenu *consulta = m->addMenu(QStringLiteral("&Consulta"));
    setTag(consulta->menuAction(), 0);
    m_menuItems << consulta->menuAction();
    m_m1.insert(QStringLiteral("&Consulta"), consulta->menuAction());
    addItem(b, consulta, QStringLiteral("087 - &Boletins por Quarteirão"), 87, screen("TfrmConsBol400", true));
    addItem(b, consulta, QStringLiteral("088 - Boletins por Área de Abrangência"), 88, screen("TfrmConsBol401", true));
    QMenu *expurgo = m->addMenu(QStringLiteral("&Expurgo"));
    setTag(expurgo->menuAction(), 0);
    m_menuItems << expurgo->menuAction();
    m_m1.insert(QStringLiteral("&Expurgo"), expurgo->menuAction());
    addItem(b, expurgo, QStringLiteral("089 - &Pesquisa"), 89, screen("TFormExp", true));
    addItem(b, expurgo, QStringLiteral("090 - &Tratamento"), 90, screen("TForm1", true));
    addItem(b, expurgo, QStringLiteral("091 - Tabela &QE701001"), 91, screen("TfrmExpurgo3", true));
    addItem(b, m, QStringLiteral("092 - &Seleciona Módulo do Sistema"), 1000, own("@092"));
    addItem(b, m, QStringLiteral("093 - Seleciona &Banco de Dados"), 1000, own("@093"));
    addItem(b, m, QStringLiteral("094 - &Atualizar Dados"), 0, screen("TfrmMigraDados"), QStringLiteral("094"));
    addItem(b, m, QStringLiteral("095 - &Troca de Senha"), 1000, screen("TfrmTrocaSenha"));
    m = topMenu(b, QStringLiteral("&Ajuda"));
    addItem(b, m, QStringLiteral("So&bre"), 1000, screen("TFRMSobre", true));
    addItem(b, nullptr, QStringLiteral("&Sair"), 1000, own("@sair"));

    // The insecticide-operation menu.
    b = memOperacaoInseticida;
    m = topMenu(b, QStringLiteral("&Cadastro"));
    addItem(b, m, QStringLiteral("505 - &Categoria de Borrifação..."), 505, screen("TfrmCategoriaBorrifacao"));
    addItem(b, m, QStringLiteral("&Boletim de Campo..."), 0, screen("TfrmBorrifaCabecalho"));
    addItem(b, m, QStringLiteral("637 - Cadastro de intercorrência"), 637, screen("TfrmIntercorrencia"));
    m = topMenu(b, QStringLiteral("&Produção"));
    addItem(b, m, QStringLiteral("506 - &Boletim de Campo..."), 506, screen("TfrmBorrifaCabecalho"));
    addItem(b, m, QStringLiteral("507 - &Pesquisa..."), 507, screen("TfrmBirrifacaoPesquisa3"));
    m = topMenu(b, QStringLiteral("&Exporta"));
    addItem(b, m, QStringLiteral("508 - &Identificação do Boletim Diário..."), 508, screen("ExportaTabela508"));
    // Follows the profile's row of form 508, as it always did.
    addItem(b, m, QStringLiteral("509 - &Atividade de Campo do Boletim Diário..."), 508, screen("ExportaTabela509"));
    addItem(b, m, QStringLiteral("510 - &Categoria de Borrifação..."), 510, screen("ExportaTabela510"));
    m = topMenu(b, QStringLiteral("&Relatório"));
    addItem(b, m, QStringLiteral("550 -  Produtividade do agente sanitário..."), 550, none);
    addItem(b, m, QStringLiteral("551 - Produtividade do digitador..."), 551, screen("TfrmSelBorGeral"));
    addItem(b, m, QStringLiteral("552 - Quarteirão Borrifado..."), 552, none);
    addItem(b, m, QStringLiteral("553 - Consumo de carga por Imóvel..."), 553, none);
    addItem(b, m, QStringLiteral("554 - Imóveis Borrifado por categoria e área de abrangência..."), 554, none);
    addItem(b, m, QStringLiteral("555 - &Casas Borrifadas po Área de Abrangência"), 555, none);
    addItem(b, m, QStringLiteral("556 - &Boletins Digitados por D.S."), 556, none);
    addItem(b, m, QStringLiteral("638 - BCMRI - Bonificação ACE"), 638, screen("TfrmSelRelBCMRI"));
    m = topMenu(b, QStringLiteral("&Utilitário"));
    addItem(b, m, QStringLiteral("093 - Seleciona &Banco de Dados..."), 1000, own("@093op"));
    addItem(b, m, QStringLiteral("092 - &Seleciona Módulo do Sistema..."), 1000, own("@092op"));
    addItem(b, m, QStringLiteral("095 - &Troca de Senha..."), 1000, screen("TfrmTrocaSenha"));
    m = topMenu(b, QStringLiteral("&Ajuda"));
    addItem(b, m, QStringLiteral("So&bre..."), 1000, screen("TFRMSobre", true));
    addItem(b, nullptr, QStringLiteral("&Sair"), 1000, own("@sairOperacao"));

    // The older arrangement, never the form's menu.
    for (const char *caption : {"&Cadastro", "&Produção", "&Exporta", "&Relatório", "&Utilitário", "&Ajuda", "&Sair"})
        topMenu(MainMenu2, QString::fromUtf8(caption));

    // Must name the bar that is really set: useMenu() compares against it and does nothing when
    // the wanted bar is already here.
    m_formMenu = MainMenu1;
    setMenuBar(MainMenu1);
}

// With a linked key, the button copies the item's command, gate included, and its hint. Callers
// that pass an empty key insert a command afterwards, which works because choose() looks it up at
// the moment of the click. Being a copy, it does not follow later changes to the item's command.
QAction *TfrmMENU::addButton(QToolBar *bar, const QString &caption, int tag, const QString &linkedKey)
{
    QAction *a = bar->addAction(caption);
    // The caption as written, on one line, its letter and its "..." kept
    // (a tool button left to itself would drop both); a bar wider than the
    // window ends in its overflow arrow.
    a->setIconText(caption);
    setTag(a, tag);
    a->setStatusTip(plainCaption(caption));
    m_toolButtons << a;
    // A button runs the command of the menu item it is linked to.
    QAction *linked = m1(linkedKey);
    if (!linkedKey.isEmpty() && linked && m_commands.contains(linked)) {
        m_commands.insert(a, m_commands.value(linked));
        a->setStatusTip(linked->statusTip());
    }
    connect(a, &QAction::triggered, this, [this, a] { choose(a); });
    return a;
}

void TfrmMENU::buildToolBars()
{
    // Each bar starts hidden; montarMenu() shows those that fit the module and the district.
    const auto make = [this](const char *name) {
        auto *t = new QToolBar(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setMovable(false);
        t->setToolButtonStyle(Qt::ToolButtonTextOnly);
        addToolBar(Qt::TopToolBarArea, t);
        t->hide();
        return t;
    };
    tlbDistrito = make("tlbDistrito");
    tlbCCZ = make("tlbCCZ");
    tlbDEDER = make("tlbDEDER");
    tlbOperacaoInseticida = make("tlbOperacaoInseticida");

    // No menu item has the number 43, so m1() has nothing to offer: the command is written out
    // here, and the loops below must catch "043" before they look up an item. The button starts
    // hidden and off.
    const auto laudo = [this](QToolBar *bar) {
        QAction *a = addButton(bar, QStringLiteral("43 - &Emissão de Laudos"), 43, {});
        Command c;
        c.key = QStringLiteral("TfrmLaudo");
        c.freed = true;
        m_commands.insert(a, c);
        a->setVisible(false);
        setOn(a, false);
    };
    for (QToolBar *bar : {tlbDistrito, tlbCCZ}) {
        for (const char *n : {"030", "031", "032", "043", "034", "035", "036", "037", "039"}) {
            if (QLatin1String(n) == QLatin1String("043")) {
                laudo(bar);
                continue;
            }
            // The result is used without a null test, so every number in this list except "043"
            // must already be a key of MainMenu1. Taking item 035 out of buildMenus(), for
            // example, means taking it out of this list as well.
            QAction *item = m1(QString::fromLatin1(n));
            addButton(bar, item->text(), tagOf(item), QString::fromLatin1(n));
        }
    }
    for (const char *n : {"040", "041", "042", "043", "034", "044", "037", "039"}) {
        if (QLatin1String(n) == QLatin1String("043")) {
            laudo(tlbDEDER);
            continue;
        }
        QAction *item = m1(QString::fromLatin1(n));
        addButton(tlbDEDER, item->text(), tagOf(item), QString::fromLatin1(n));
    }

    // The insecticide menu registers no keys, so these buttons cannot be linked to its items. Tags
    // 506 and 507 and their screens repeat what buildMenus() gives the matching items, and the two
    // places must be kept in step by hand.
    QAction *a = addButton(tlbOperacaoInseticida, QStringLiteral("&Boletim de Campo..."), 506, {});
    m_commands.insert(a, commandFor(QStringLiteral("TfrmBorrifaCabecalho")));
    a = addButton(tlbOperacaoInseticida, QStringLiteral("&Pesquisa"), 507, {});
    m_commands.insert(a, commandFor(QStringLiteral("TfrmBirrifacaoPesquisa3")));
    a = addButton(tlbOperacaoInseticida, QStringLiteral("&Boletim Diário"), 0, {});
    // This button and the two after it all have tag 0 and start hidden.
    // buttons(tlbOperacaoInseticida, 0) returns the three together, so the object name is what
    // tells them apart.
    a->setObjectName(QStringLiteral("actOpeIns_Indentificacao"));
    Command borrifacao = commandFor(QStringLiteral("TfrmBorrifacao"));
    borrifacao.freed = true;
    m_commands.insert(a, borrifacao);
    a->setVisible(false);
    a = addButton(tlbOperacaoInseticida, QStringLiteral("Boletim Diário"), 0, {});
    a->setObjectName(QStringLiteral("actOpeIns"));
    a->setStatusTip(QStringLiteral("Cadastro de Operação de Inseticida"));
    Command cadastro = commandFor(QStringLiteral("TfrmCadastroBorrifacao2"));
    cadastro.freed = true;
    m_commands.insert(a, cadastro);
    a->setVisible(false);
    // The sequence entry of an older bulletin: its screen asks for the
    // bulletin number before it opens.
    a = addButton(tlbOperacaoInseticida, QStringLiteral("&Atividade de Campo"), 0, {});
    a->setObjectName(QStringLiteral("actOpeIns_Sequencia"));
    Command sequencia = commandFor(QStringLiteral("TfrmBorrifSequencia"));
    sequencia.freed = true;
    sequencia.values.insert(QStringLiteral("perguntaBoletim"), true);
    m_commands.insert(a, sequencia);
    a->setVisible(false);
}

// Finds an entry by caption within one bar. The bar has to be checked because captions repeat:
// "Cadastro" exists in all three. If one bar holds a caption twice, as MainMenu1 does with item
// 640, the one created first is returned; no match gives nullptr.
QAction *TfrmMENU::item(QMenuBar *menu, const QString &caption) const
{
    // Compared without the underline marks: an item that got its underlined
    // letter from the menu keeps its name.
    const QString wanted = plainCaption(caption);
    for (QAction *a : m_menuItems) {
        if (plainCaption(a->text()) != wanted)
            continue;
        // The item belongs to the menu bar when one of its ancestors is it.
        QObject *o = a->parent();
        for (; o; o = o->parent())
            if (o == menu)
                return a;
        // An action can be shown in a widget that is not its parent, so the widgets it was added
        // to are climbed as well.
        for (QObject *p : a->associatedObjects()) {
            for (QObject *q = p; q; q = q->parent())
                if (q == menu)
                    return a;
        }
    }
    return nullptr;
}

// Returns a list because buttons on one bar may share a tag; it keeps the bar's order and is empty
// when none matches. Actions on the bar that addButton() did not create are left out.
QList<QAction *> TfrmMENU::buttons(QToolBar *bar, int tag) const
{
    QList<QAction *> out;
    for (QAction *a : bar->actions())
        if (m_toolButtons.contains(a) && tagOf(a) == tag)
            out << a;
    return out;
}

// Goes by position, not visibility, and so relies on showLogo() keeping the shown logo first. An
// empty layout gives nullptr.
QLabel *TfrmMENU::topLogo() const
{
    if (!m_logoLayout || m_logoLayout->count() == 0)
        return nullptr;
    return qobject_cast<QLabel *>(m_logoLayout->itemAt(0)->widget());
}

void TfrmMENU::showLogo(bool collaring)
{
    QLabel *shown = collaring ? imgEncoleiramento : imgLeishmaniose;
    QLabel *other = collaring ? imgLeishmaniose : imgEncoleiramento;
    // removeWidget() only takes the label out of the layout and does not delete it, so it can go
    // back in at index 0. Both visibilities are then set outright, so the result does not depend
    // on which logo was showing before.
    m_logoLayout->removeWidget(shown);
    m_logoLayout->insertWidget(0, shown);
    shown->setVisible(true);
    other->setVisible(false);
}

// Module 1 gets the insecticide bar and every other number gets MainMenu1; MainMenu2 is never
// chosen.
void TfrmMENU::useMenu(int modulo)
{
    QMenuBar *bar = modulo == 1 ? memOperacaoInseticida : MainMenu1;
    if (bar == m_formMenu)
        return;
    // The form keeps all its menus: the one left is only put aside.
    if (QWidget *old = layout()->menuBar()) {
        // QMainWindow::setMenuBar() deletes the bar it replaces. Detaching the old one first keeps
        // it alive, with its actions and the pointers to them in m_menuItems, m_commands and m_m1,
        // so it can be set again later.
        layout()->setMenuBar(nullptr);
        old->hide();
    }
    setMenuBar(bar);
    bar->show();
    m_formMenu = bar;
}

// Keys must be spelled as they were registered, ampersand included. A key that finds no item is
// passed over silently, so a misspelling shows only as an item that does not change. The literals
// hold accented letters, hence fromUtf8().
void TfrmMENU::setM1(std::initializer_list<const char *> keys, bool on)
{
    for (const char *k : keys)
        if (QAction *a = m1(QString::fromUtf8(k)))
            setOn(a, on);
}

// Lays the limits of the user's level over the present state of MainMenu1. Apart from one SUP case
// it only switches entries off, so whatever the level may use has to be enabled beforehand.
void TfrmMENU::loginLevelSettings(const QString &vinculo)
{
    if (gCdatisan == QLatin1String("ADM")) {
        setM1({"601", "&Expurgo"}, false);
    } else if (gCdatisan == QLatin1String("OPE")) {
        setM1({"&Cadastro", "&Exporta", "&Relatório", "&Expurgo"}, false);
    } else if (gCdatisan == QLatin1String("CON")) {
        setM1({"&Cadastro", "&Produção", "&Exporta", "&Expurgo"}, false);
    } else if (gCdatisan == QLatin1String("SUP")) {
        // Both parts must hold: gCdauxsan is 1 or 973, and vinculo reads NAVU once trimmed. For
        // any other SUP user the "&Expurgo" menu stays as it was.
        if ((gCdauxsan == QLatin1String("1") || gCdauxsan == QLatin1String("973"))
            && vinculo.trimmed() == QLatin1String("NAVU"))
            setM1({"&Expurgo"}, true);
    }
    // Comes after the level branches so that it holds for all of them: with database 1 chosen,
    // even a SUP user loses "&Cadastro" and "&Produção".
    if (gBancoSelecionado == 1)
        setM1({"&Cadastro", "&Produção"}, false);
}

// Sets up menus and tool bars for the current module and level. The reset runs first, so that the
// level's own action has the last word on the items. A module other than "0" or "1" gets the reset
// alone, and its tool bars stay as they were.
void TfrmMENU::montarMenu()
{
    resetMenuItems(m_menuItems);
    if (gModuloMenu == QLatin1String("0")) {
        tlbOperacaoInseticida->hide();
        // Each bar follows the district of this login: a re-login from the
        // central level to a district must not leave the central bar beside
        // the district's.
        tlbDistrito->setVisible(isDistrictCaption(gDsidedis));
        // These tests look for a part of the name and are case-sensitive, so a single district
        // name may bring up more than one bar.
        tlbCCZ->setVisible(gDsidedis.contains(QLatin1String("CCZ")));
        tlbDEDER->setVisible(gDsidedis.contains(QLatin1String("Lab")));
        if (gCdatisan == QLatin1String("SUP"))
            actSUPinquritoCanino(m_menuItems);
        else if (gCdatisan == QLatin1String("ADM"))
            actADMInquritoCanino(m_menuItems, gDsidedis);
        else if (gCdatisan == QLatin1String("OPE"))
            actOPEInqueritoCanino(m_menuItems, gDsidedis);
        else if (gCdatisan == QLatin1String("CON"))
            actCOMInqueritoCanino(m_menuItems);
    } else if (gModuloMenu == QLatin1String("1")) {
        tlbDEDER->hide();
        tlbCCZ->hide();
        tlbDistrito->hide();
        tlbOperacaoInseticida->show();
        if (gCdatisan == QLatin1String("SUP")) {
            actSUPOperacaoInseticida(m_menuItems);
            useMenu(1);
        } else if (gCdatisan == QLatin1String("ADM")) {
            actADMOperacaoInseticida(m_menuItems);
        } else if (gCdatisan == QLatin1String("OPE")) {
            actOPEOperacaoInseticida(m_menuItems);
        } else if (gCdatisan == QLatin1String("CON")) {
            actCOMOperacaoInseticida(m_menuItems);
        }
    }
}

// Reads the rights of the user's group and applies them to menu items and tool buttons in one
// pass. If the read fails, the error is shown and the items keep the state they had.
void TfrmMENU::AplicaPermissoes()
{
    QHash<int, ProfileRight> rights;
    try {
        rights = readProfile(shellDb(), gCodUsuarioGrupo);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // Works on a copy of the list, so adding the tool buttons does not make m_menuItems itself
    // grow.
    QList<QAction *> all = m_menuItems;
    all += m_toolButtons;
    applyPermissions(all, rights);
}

// Allows result release to ADM and SUP users whose gNmauxsan contains "DEDER" and whose gNridedis
// is "0"; all three parts must hold. The callers here run it before AplicaPermissoes(), so the
// profile's rights are applied on top of it.
void TfrmMENU::regraLiberacaoResultado()
{
    QAction *item042 = m1(QStringLiteral("042"));
    QAction *planilha = m1(QStringLiteral("&Planilha mensal..."));
    if ((gCdatisan == QLatin1String("ADM") || gCdatisan == QLatin1String("SUP"))
        && gNmauxsan.contains(QLatin1String("DEDER")) && gNridedis == QLatin1String("0")) {
        // The gate and the item are switched together because they are checked in different
        // places: choose() tests the item, run() tests the gate. With one of them left off, the
        // command would still be refused.
        actLabLiberaResultado->setEnabled(true);
        setOn(item042, true);
        actPlanilhaMensalDEDER->setEnabled(true);
        setOn(planilha, true);
    } else {
        actLabLiberaResultado->setEnabled(false);
        setOn(item042, false);
    }
}

// Sets MainMenu1 from level, district and module. The blocks are not exclusive: they run in order
// and a later one overrides an earlier one only for the keys it names. An ADM user with a district
// number above 0 and "CCZ" in its name gets 030 and 031 from the first block; the second turns 030
// off again and leaves 031 on. A level without a branch, such as CON, gets the base set alone.
void TfrmMENU::actControlaMenuProvisorio()
{
    const auto base = [this] {
        setM1({"&Cadastro", "&Produção", "&Exporta", "&Relatório", "&Utilitário", "&Ajuda", "&Sair", "300", "301",
               "302", "303", "304", "320", "323", "092", "093", "095", "So&bre"},
              true);
    };
    // Group P: 007 and 021 (a), 008 009 602 603 018 019 (b), 600 (c), 020 (d).
    const auto groupP = [this](bool a, bool b, bool c, bool d) {
        setM1({"007", "021"}, a);
        setM1({"008", "009", "602", "603", "018", "019"}, b);
        setM1({"600"}, c);
        setM1({"020"}, d);
    };
    const auto groupF = [this](bool on) { setM1({"030", "032", "034", "035", "036", "037"}, on); };
    const bool sup = gCdatisan == QLatin1String("SUP");
    const bool adm = gCdatisan == QLatin1String("ADM");
    const bool ope = gCdatisan == QLatin1String("OPE");
    const bool canino = gNomeModulo == QStringLiteral("Inquérito Canino");
    const bool operacao = gNomeModulo == QStringLiteral("Operação de Inseticida");

    base();
    if (shell::ctx::nridedis() > 0 && canino) {
        base();
        if (sup) {
            groupP(true, true, true, true);
            groupF(true);
            setM1({"041", "017"}, true);
        } else if (adm) {
            groupP(false, true, false, true);
            groupF(true);
            // Must follow groupP(): its second flag has just turned 008 on together with 009, 602
            // and others, and this takes 008 back.
            setM1({"041", "008"}, false);
            setM1({"031", "039", "017"}, true);
        } else if (ope) {
            groupP(false, false, false, false);
            setM1({"030", "032", "034", "036", "037"}, true);
            setM1({"035", "041", "017"}, false);
        }
    }
    if (gDsidedis.contains(QLatin1String("CCZ")) && canino) {
        base();
        if (sup) {
            groupP(true, true, true, true);
            groupF(true);
            setM1({"041", "017"}, true);
        } else if (adm) {
            groupP(false, true, false, true);
            groupF(false);
            setM1({"041", "008"}, false);
            setM1({"017"}, true);
        } else if (ope) {
            groupP(false, false, false, false);
            groupF(false);
            setM1({"041"}, false);
        }
    }
    if (gDsidedis.contains(QLatin1String("KRVE")) && canino) {
        base();
        // Turned off first so that a level with no branch below ends without it; the SUP and ADM
        // branches then turn it on again.
        setM1({"609"}, false);
        // The gate is enabled along with the menu item, since run() would otherwise refuse the
        // command behind an enabled item.
        actPlanilhaMensalDEDER->setEnabled(true);
        setM1({"&Planilha mensal..."}, true);
        if (sup) {
            groupP(true, true, true, true);
            groupF(true);
            setM1({"041", "609"}, true);
        } else if (adm) {
            groupP(false, true, true, true);
            groupF(false);
            setM1({"041"}, true);
            setM1({"008"}, false);
            setM1({"609"}, true);
        } else if (ope) {
            groupP(false, false, false, false);
            groupF(false);
            setM1({"041"}, true);
            setM1({"609"}, false);
        }
    }
    // gNomeModulo holds one name at a time, so this block never combines with the three above,
    // which ask for the canine survey.
    if (shell::ctx::nridedis() > 0 && operacao) {
        base();
        if (sup) {
            groupP(true, true, true, true);
            groupF(true);
            setM1({"041"}, true);
        } else if (adm) {
            groupP(false, true, false, false);
            groupF(false);
            setM1({"041"}, false);
        } else if (ope) {
            groupP(false, false, false, false);
            groupF(false);
            setM1({"041"}, false);
        }
    }
}

// Writes the login's values into the status bar, so the globals must already belong to the new
// user. The panels are fitted last because their widths depend on the texts just set.
void TfrmMENU::fillStatus()
{
    edtBancoAcessado->setText(gBancoSelecionado != 0 ? QStringLiteral("B.D.: Anterior (Pesquisa)")
                                                     : QStringLiteral("B.D.: Atual (Processamento)"));
    StatusBar1->setPanelText(1, gDescinca);
    StatusBar1->setPanelText(2, QStringLiteral("Regional: ") + gDsidedis);
    StatusBar1->setPanelText(3, QStringLiteral("Usuário: ") + gCdauxsan + QStringLiteral("-") + gNmauxsan);
    // Removes the "*" the panel was created with.
    StatusBar1->setPanelText(4, QString());
    fitStatusPanels();
}

void TfrmMENU::fitStatusPanels()
{
    // The survey and the district read whole; the user's panel, wider than
    // its text needs, gives up the room they take so that the bar still
    // fits the screen.
    StatusBar1->fitPanel(1);
    StatusBar1->fitPanel(2);
    QLabel *usuario = StatusBar1->panel(3);
    // 400 is what panels 1 and 2 took together when created, 200 each. If they now need 260 and
    // 220, extra is 80 and the user's panel shrinks from 400 to 320. If they need less than 400,
    // extra is negative and counts as 0, so the panel does not grow into the gap.
    const int extra = StatusBar1->panel(1)->maximumWidth() + StatusBar1->panel(2)->maximumWidth() - 400;
    // Text width plus the frame on both sides plus 12 pixels of slack. It is the lower limit: with
    // need at 350, the panel gets 350 even where the sum above would leave 320.
    const int need = usuario->fontMetrics().horizontalAdvance(usuario->text()) + 2 * usuario->frameWidth() + 12;
    usuario->setFixedWidth(qMax(need, 400 - qMax(0, extra)));
}

// Runs the login and then prepares the window for the user. The order counts: first the exits for
// a cancelled login, a terminated application and an empty user code, then the status bar, then
// the release rule and the profile's rights.
void TfrmMENU::FormShow()
{
    // Report dates and district left over from earlier use must not carry into this login.
    gDataInicialRel.clear();
    gDataFinalRel.clear();
    gDistritoRel.clear();

    auto *login = new TfrmIdentUsu(nullptr);
    frmIdentUsu = login;
    ui::execModal(*login);
    // Read before the dialog is deleted, because the focus is lost with it. When it is true, the
    // method stops after filling the status bar, without applying the rule or the rights.
    const bool sairFocused = login->focusWidget() == login->bitSair;
    if (gLoginCancelado) {
        delete login;
        return;
    }
    delete login;
    if (applicationTerminated())
        return;
    // A login that ended without a user code, or with blanks alone, closes the program after the
    // message, so nothing below runs without a user.
    if (gCdauxsan.trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Usuário invalido!\rO sistema será fechado."), {}, this);
        terminateApplication();
        return;
    }
    fillStatus();
    if (sairFocused)
        return;
    regraLiberacaoResultado();
    AplicaPermissoes();
    AplicaPermissoes();
}

// Opens the module choice as a modal dialog. The status bar is refreshed only if the choice was
// accepted, while the rule and the rights are applied again either way.
void TfrmMENU::cmdSelecionaModulo()
{
    auto *modulos = new TfrmModulos(nullptr);
    frmModulos = modulos;
    const int result = ui::execModal(*modulos);
    delete modulos;
    if (applicationTerminated())
        return;
    if (result == QDialog::Accepted) {
        StatusBar1->setPanelText(1, gDescinca);
        fitStatusPanels();
    }
    // Whichever menu the choice came from, the menu ends as a login leaves
    // it: the level action alone would keep the supervisor's register items
    // (tags 501 to 999) disabled until the next login.
    regraLiberacaoResultado();
    AplicaPermissoes();
}

// Choosing the database means logging in again. The flag says which menu asked: MainMenu1 ends
// with the profile's rights, the insecticide menu with actControlaMenuProvisorio().
void TfrmMENU::cmdSelecionaBanco(bool fromMainMenu)
{
    // loginLevelSettings() can turn these two menus off but never on, so they are enabled before
    // the new login; otherwise a limit from the previous database could remain.
    setM1({"&Cadastro", "&Produção"}, true);
    setM1({"&Expurgo"}, false);
    auto *login = new TfrmIdentUsu(nullptr);
    frmIdentUsu = login;
    const int result = ui::execModal(*login);
    if (applicationTerminated() || gLoginCancelado) {
        delete login;
        return;
    }
    if (result == QDialog::Accepted) {
        // The new user's rule and status line, not the previous user's.
        regraLiberacaoResultado();
        fillStatus();
    }
    if (fromMainMenu) {
        delete login;
        AplicaPermissoes();
    } else {
        actControlaMenuProvisorio();
        delete login;
    }
}

// Common entry for menu items and tool buttons. State and visibility are checked at the moment of
// the trigger, and an action without a command, such as a menu's own title, is ignored.
void TfrmMENU::choose(QAction *component)
{
    if (!isOn(component) || !component->isVisible())
        return;
    const auto it = m_commands.constFind(component);
    if (it == m_commands.cend())
        return;
    // run() receives a reference into m_commands, and screens may stay open while it runs, so
    // nothing it sets off may insert into that table.
    run(*it, component->text(), tagOf(component));
}

// Carries out one command. The tests go from cheap refusals (empty key, disabled gate) to the
// built-in @ keys and then to opening a screen, so before() runs only when a screen is really
// about to be requested.
void TfrmMENU::run(const Command &command, const QString &caption, int tag)
{
    if (command.key.isEmpty())
        return;
    if (command.gate && !command.gate->isEnabled())
        return;
    const QString &k = command.key;
    if (k == QLatin1String("@sair")) {
        // close() leads to closeEvent(), which calls exitProgram() a second time; its m_exiting
        // flag turns that call into nothing. The branch for "@sairOperacao" relies on closeEvent()
        // alone.
        exitProgram();
        close();
        return;
    }
    if (k == QLatin1String("@sairOperacao")) {
        close();
        return;
    }
    if (k == QLatin1String("@092") || k == QLatin1String("@092op")) {
        cmdSelecionaModulo();
        return;
    }
    if (k == QLatin1String("@093") || k == QLatin1String("@093op")) {
        cmdSelecionaBanco(k == QLatin1String("@093"));
        return;
    }
    if (k == QLatin1String("@emDesenvolvimento")) {
        ui::dialogs().information(QStringLiteral("ATENÇÃO! Função em desenvolvimento."), {}, this);
        return;
    }
    // Stores globals such as gNumRelatorio = 301 ahead of the request, so they are in place when
    // the screen is created.
    if (command.before)
        command.before();
    ScreenRequest request;
    request.screen = k;
    request.caption = plainCaption(caption);
    // 0 when the caller has no number to give, as with the hidden buttons.
    request.formNumber = tag;
    request.freed = command.freed;
    request.preview = command.preview;
    request.values = command.values;
    request.parent = this;
    if (!openScreenOrSay(request))
        return;
    // The block migration may have changed what the profile grants.
    if (k == QLatin1String("TfrmMigraDados"))
        AplicaPermissoes();
}

// Does the shutdown work once, however many ways lead here: the database is closed first, then the
// event loop is told to end.
void TfrmMENU::exitProgram()
{
    if (m_exiting)
        return;
    m_exiting = true;
    // The program may be left before the data module exists, so the pointer is tested.
    if (dmdZoo)
        dmdZoo->dtbZoo.close();
    QApplication::exit(0);
}

// Closing the window by any route ends the whole program, because the exit work is done here and
// the event is then accepted.
void TfrmMENU::closeEvent(QCloseEvent *event)
{
    exitProgram();
    event->accept();
}

void TfrmMENU::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A window receives show events again later, for instance when it is shown after being hidden;
    // the flag keeps the login to the first one.
    if (m_firstShow) {
        m_firstShow = false;
        // The login runs once the message loop turns, so that leaving it
        // really ends the program.
        QTimer::singleShot(0, this, [this] {
            // The call is queued, so the application may have been terminated in the meantime; a
            // login dialog would then be out of place. With this form as the timer's context, the
            // call is dropped if the form is destroyed first.
            if (!applicationTerminated())
                FormShow();
        });
    }
}

// Puts the window back to maximised whenever it becomes active, so a size the user gave it lasts
// only until the next activation.
void TfrmMENU::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isMaximized())
        showMaximized();
}

bool TfrmMENU::event(QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        // Every hint goes to the first panel.
        StatusBar1->setPanelText(0, static_cast<QStatusTipEvent *>(event)->tip());
        // Returning true ends the handling here. QMainWindow would otherwise pass the tip to the
        // status bar as a temporary message, which covers the panels.
        return true;
    }
    return QMainWindow::event(event);
}

} // namespace murva::shell
