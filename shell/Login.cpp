/*
 * Asks for a district, a name and a password, checks them against the staff table qe701006, and
 * fills the global login context before handing over to the module selection. Leaving the district
 * list reads its staff into m_users and the name list. Leaving the name list copies the chosen
 * code into a hidden field and runs a hidden lookup, whose selection handler reads the stored
 * password and the staff data. The OK handler queries the staff row again and decides by that, so
 * the exit handlers only prepare and warn. A central supervisor's password does not log in: it
 * turns the fields red and leaves the form open for a district user.
 */
#include "shell/Login.h"

#include "platform/system/Formats.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/ui/ConversionError.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/DataModule.h"
#include "shell/LookupEdit.h"
#include "shell/Modulos.h"
#include "shell/Password.h"
#include "shell/ShellHooks.h"
#include "shell/ShellWidgets.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace murva::shell {

// The order is part of the contract: the item at index i begins with the code i * 1000, and
// dbcNomeUserExit() relies on it when it turns a district number into a list index. The first four
// characters are read as the district code and the first one as its index, so an item's text
// cannot change its beginning freely.
const QStringList &districtItems()
{
    // Built on the first call and shared afterwards, so callers may keep the returned reference.
    static const QStringList items = {
        QStringLiteral("0000 - NAVU CENTRAL / CCZ"), QStringLiteral("1000 - D. S. QUINELO"),
        QStringLiteral("2000 - D. S. VALDOREL"),     QStringLiteral("3000 - D. S. LESTE"),
        QStringLiteral("4000 - D. S. NORDESTE"),     QStringLiteral("5000 - D. S. NOROESTE"),
        QStringLiteral("6000 - D. S. NORTE"),        QStringLiteral("7000 - D. S. OESTE"),
        QStringLiteral("8000 - D. S. LIRANDEL"),     QStringLiteral("9000 - D. S. CAMPO DURIEL"),
    };
    return items;
}

namespace {
// Shown in the status bar in place of the district when the user's Distrito column is 10; no item
// of the district list stands for it.
const QString kLaboratorio = QStringLiteral("0000 - KRVE(Laboratório)");

// The server name as the old connection parameters gave it after
// "SERVER NAME=": the host of a server, the file of the embedded database.
QString serverName()
{
    // Without a connection the name is empty, and the form shows the bare "Banco: " label.
    db::Connection *c = shellConnection();
    if (!c)
        return {};
    const db::ConnectionParams &p = c->params();
    // A Postgres connection with no host set is named by its database instead, so the label still
    // tells which one is in use.
    if (p.engine == db::Engine::Postgres)
        return p.host.isEmpty() ? p.database : p.host;
    // Only the file name is kept, without its folders.
    return QFileInfo(p.database).fileName();
}
} // namespace

TfrmIdentUsu::TfrmIdentUsu(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmIdentUsu"));
    setWindowTitle(QStringLiteral("Identificação do Usuário"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setProperty(ui::kKeepsEscape, true);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget(this);
    auto *bl = new QVBoxLayout(body);
    bl->setContentsMargins(10, 10, 10, 6);
    root->addWidget(body, 1);

    auto *welcome = new QGroupBox(QStringLiteral(" Bem-vindo "), body);
    auto *wl = new QVBoxLayout(welcome);
    auto *sys = new QLabel(QStringLiteral("Sistema Murvino - MURVA"), welcome);
    QFont big = sys->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    sys->setFont(big);
    sys->setAlignment(Qt::AlignCenter);
    wl->addWidget(sys);
    auto *ver = new QLabel(QStringLiteral("Ver.:19.00.01") + QStringLiteral("     ")
                               + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
                           welcome);
    ver->setAlignment(Qt::AlignCenter);
    wl->addWidget(ver);
    bl->addWidget(welcome);

    auto *form = new QFormLayout;
    cbxDsidedis = new QComboBox(body);
    cbxDsidedis->setObjectName(QStringLiteral("cbxDsidedis"));
    cbxDsidedis->addItems(districtItems());
    form->addRow(QStringLiteral("Distrito:"), cbxDsidedis);

    dbcNomeUser = new QComboBox(body);
    dbcNomeUser->setObjectName(QStringLiteral("dbcNomeUser"));
    form->addRow(QStringLiteral("Nome:"), dbcNomeUser);

    mkeCdsensan = new QLineEdit(body);
    mkeCdsensan->setObjectName(QStringLiteral("mkeCdsensan"));
    mkeCdsensan->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Senha:"), mkeCdsensan);
    bl->addLayout(form);

    // The item index chosen here, 0 or 1, becomes gBancoSelecionado in bitOkClick() and is passed
    // to selectDatabase(). The first option is preselected.
    rdgSelecionarBanco = new RadioGroup(
        QStringLiteral(" Selecinar Opção"),
        {QStringLiteral("&1  [ Processamento ] "), QStringLiteral("&2  [ Pesquisa ]")}, 2, body);
    rdgSelecionarBanco->setObjectName(QStringLiteral("rdgSelecionarBanco"));
    rdgSelecionarBanco->setItemIndex(0);
    bl->addWidget(rdgSelecionarBanco);

    lblBanco = new QLabel(body);
    lblBanco->setObjectName(QStringLiteral("lblBanco"));
    bl->addWidget(lblBanco);

    // These four fields stay hidden and carry the chosen user's data between the handlers: the
    // code, the name and the two staff columns that the OK handler and the status bar read back as
    // text.
    edtCdauxsan = new QLineEdit(body);
    edtCdauxsan->setObjectName(QStringLiteral("edtCdauxsan"));
    edtCdauxsan->hide();
    dleNmauxsan = new TDBLookUpEdit(body);
    dleNmauxsan->setObjectName(QStringLiteral("dleNmauxsan"));
    dleNmauxsan->hide();
    cbbTpvinsan = new QLineEdit(body);
    cbbTpvinsan->setObjectName(QStringLiteral("cbbTpvinsan"));
    cbbTpvinsan->setEnabled(false);
    cbbTpvinsan->hide();
    cbbCdatisan = new QLineEdit(body);
    cbbCdatisan->setObjectName(QStringLiteral("cbbCdatisan"));
    cbbCdatisan->setEnabled(false);
    cbbCdatisan->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    bitOk = new QPushButton(QStringLiteral("&Ok"), body);
    bitOk->setObjectName(QStringLiteral("bitOk"));
    bitSair = new QPushButton(QStringLiteral("&Sair"), body);
    bitSair->setObjectName(QStringLiteral("bitSair"));
    buttons->addWidget(bitOk);
    buttons->addWidget(bitSair);
    bl->addLayout(buttons);

    stbUser = new PanelStatusBar(this);
    stbUser->setObjectName(QStringLiteral("stbUser"));
    stbUser->addPanel(210);
    stbUser->addPanel(80);
    stbUser->addPanel(100);
    stbUser->addPanel(0);
    root->addWidget(stbUser);
    resize(520, 340);

    // The lookup of the user's name from the chosen code.
    dleNmauxsan->setTableName(QStringLiteral("dbo.qe701006"));
    // No database name is set yet, so the table's columns are not read here; FormShow() sets the
    // table name a second time for that.
    dleNmauxsan->setLookUpField(QStringLiteral("nmauxsan"));
    dleNmauxsan->setListFields({QStringLiteral("nmauxsan"), QStringLiteral("cdauxsan")});
    dleNmauxsan->setReturnField(QStringLiteral("cdauxsan"));
    dleNmauxsan->setSortField(QStringLiteral("nmauxsan"));
    // The lookup finds its companion field by object name within the window, so this text must
    // match the name given to edtCdauxsan above.
    dleNmauxsan->EditName = QStringLiteral("edtCdauxsan");
    dleNmauxsan->FilterOption = TDBLookUpEdit::foBeginWith;
    dleNmauxsan->Mode = TDBLookUpEdit::mdSearchOnEnterKey;
    dleNmauxsan->LookUpWindowWidth = 400;
    dleNmauxsan->LookUpWindowHeight = 105;
    // 2 is the tag that computeTag() gives a return column that is not of a text or date type: the
    // code is then parsed as a number before it is bound.
    dleNmauxsan->setTag(2);
    // The handler replaces the statement that the lookup built from the fields above, because the
    // staff must also be limited to the chosen district.
    dleNmauxsan->OnSendQuery = [this](TDBLookUpEdit *, const QString &m, LookupStatement &l, QString &s,
                                      QVariantMap &b) { dleNmauxsanSendQuery(m, l, s, b); };
    dleNmauxsan->OnSelect = [this](TDBLookUpEdit *, const QString &m, QString &lv, QString &rv) {
        dleNmauxsanSelect(m, lv, rv);
    };

    // The names are read as the district list is left, and the chosen name
    // taken as the name list is left: the arrow keys move over both lists
    // freely.
    ui::onExit(cbxDsidedis, [this] { cbxDsidedisExit(); });
    // This order of events matters: the district's exit fills m_users, and the name's exit reads
    // its row from there.
    ui::onExit(dbcNomeUser, [this] { dbcNomeUserExit(); });
    ui::onExit(edtCdauxsan, [this] { edtCdauxsanExit(); });
    ui::onExit(mkeCdsensan, [this] { mkeCdsensanExit(); });
    connect(bitOk, &QPushButton::clicked, this, &TfrmIdentUsu::bitOkClick);
    connect(bitSair, &QPushButton::clicked, this, &TfrmIdentUsu::bitSairClick);
    // Enter moves on from the three fields only; on "Ok" it presses it.
    ui::EnterAsTab::install(this, {cbxDsidedis, dbcNomeUser, mkeCdsensan});

    // The tab order follows the order in which the handlers need their data: district, name,
    // password, then the buttons.
    setTabOrder(cbxDsidedis, dbcNomeUser);
    setTabOrder(dbcNomeUser, mkeCdsensan);
    setTabOrder(mkeCdsensan, bitOk);
    setTabOrder(bitOk, bitSair);
}

TfrmIdentUsu::~TfrmIdentUsu()
{
    // The global pointer is cleared only if it still points to this form, so destroying one form
    // does not drop the pointer to another.
    if (frmIdentUsu == this)
        frmIdentUsu = nullptr;
}

// FormShow() runs on the first show only. Showing the form again keeps the district, the names and
// the password as they were left.
void TfrmIdentUsu::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// This handler only shows messages; it keeps nobody in the field and changes no login data.
void TfrmIdentUsu::mkeCdsensanExit()
{
    // The early warning: only when the typed password is the listed user's
    // own and the focus moves on towards OK; the OK handler tests again.
    for (const QWidget *w : {static_cast<QWidget *>(bitSair), static_cast<QWidget *>(cbxDsidedis),
                             static_cast<QWidget *>(edtCdauxsan), static_cast<QWidget *>(dleNmauxsan)})
        if (focusGoesTo(w))
            return;
    // The row index is valid for m_users because cbxDsidedisExit() adds a list item and a record
    // together. Index -1 means no name is chosen.
    const int row = dbcNomeUser->currentIndex();
    if (row < 0 || row >= m_users.size())
        return;
    const QString typed = mkeCdsensan->text().trimmed();
    if (typed.isEmpty() || !checkPassword(typed, m_users.at(row).value(QStringLiteral("cdsensan")).toString()))
        return;
    // The password fits the listed row, but no code was taken over from it, so the name's exit
    // handler has not completed the choice.
    if (edtCdauxsan->text().trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Usuário Inválido"), {}, this);
        return;
    }
    // Blanks are removed from the first six characters only. For example "AB C DEF" splits into
    // "AB C D" and "EF" and is compared as "ABCDEF". The comparison is with m_senha, which
    // dleNmauxsanSelect() read for the chosen code, not with the listed row again.
    QString semBrancos = mkeCdsensan->text();
    semBrancos = semBrancos.left(6).remove(QLatin1Char(' ')) + semBrancos.mid(6);
    if (!checkPassword(semBrancos, m_senha))
        ui::dialogs().information(QStringLiteral("Senha Inválida"), {}, this);
}

// Tells where the focus is at the moment of the call, so an exit handler learns its destination
// only when it runs after the focus has moved.
bool TfrmIdentUsu::focusGoesTo(const QWidget *w) const
{
    return QApplication::focusWidget() == w;
}

// "3000 - D. S. LESTE" gives "3000". The callers that need a number convert it, and "0000" becomes
// 0, the central level.
QString TfrmIdentUsu::districtCode() const
{
    return cbxDsidedis->currentText().left(4);
}

void TfrmIdentUsu::FormShow()
{
    // The connection name must be set before the table name: readColumns() returns at once while
    // the name is empty, and the code's type would then stay as the constructor set it.
    dleNmauxsan->setDataBaseName(shellConnection() ? shellConnection()->name() : QString());
    // The column types decide how a code is bound.
    dleNmauxsan->setTableName(dleNmauxsan->tableName());
    // The list opens on the first district with its names read.
    cbxDsidedis->setCurrentIndex(1);
    // Changing the index in code does not leave the list, so the exit handler is called directly
    // to read the names.
    cbxDsidedisExit();
    lblBanco->setText(QStringLiteral("Banco: ") + serverName().left(10).toUpper());
}

// Fills m_users and the name list in step, so that item i of the list is record i of m_users; the
// other handlers depend on this pairing. Both are emptied first, so no name of the previous
// district remains if the query fails.
void TfrmIdentUsu::cbxDsidedisExit()
{
    m_users.clear();
    dbcNomeUser->clear();
    try {
        // Users marked 'E' in Controle and those with Bloqueado '1' are left out, and a null in
        // either column also drops the row, since a comparison with null is not true in SQL.
        db::Query q(shellDb(),
                    QStringLiteral(" select cdauxsan,cdatisan, upper(nmauxsan)as nmauxsan, nridedis, cdsensan, "
                                   "Bloqueado, Distrito, Controle, tpvinsan from qe701006"
                                   " where controle <> 'E'  and"
                                   " nridedis = :pNridedis "
                                   " and Bloqueado <> '1' "
                                   " order by nmauxsan "));
        q.bind(QStringLiteral("pNridedis"), districtCode().toInt());
        q.exec();
        while (q.next()) {
            m_users << q.record();
            dbcNomeUser->addItem(db::trimmed(q.value(QStringLiteral("nmauxsan"))));
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e);
    }
    // A combo box selects its first item when items are added to an empty list. Resetting the
    // index to -1 makes the user choose a name, and makes dbcNomeUserExit() do nothing until then.
    dbcNomeUser->setCurrentIndex(-1);
}

void TfrmIdentUsu::dbcNomeUserExit()
{
    const int row = dbcNomeUser->currentIndex();
    if (row < 0 || row >= m_users.size())
        return;
    // This refers to an element of m_users and holds only until cbxDsidedisExit() fills the list
    // anew.
    const QSqlRecord &r = m_users.at(row);
    const QString name = dbcNomeUser->currentText();
    // The list query has already dropped Bloqueado '1', so this catches any other value that is
    // not "0". Someone on the way to "Sair" is let go without the message.
    if (db::trimmed(r.value(QStringLiteral("Bloqueado"))) != QLatin1String("0") && !focusGoesTo(bitSair)
        && !name.trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Usuário bloqueado!"), {}, this);
        dbcNomeUser->setFocus();
        return;
    }
    if (name.trimmed().isEmpty())
        return;

    // Both hidden fields are set before the lookup below, which takes the code from edtCdauxsan.
    edtCdauxsan->setText(r.value(QStringLiteral("cdauxsan")).toString());
    dleNmauxsan->setText(db::trimmed(r.value(QStringLiteral("nmauxsan"))));
    const int dis = r.value(QStringLiteral("nridedis")).toInt();
    // Only 0 and the whole thousands up to 9000 have an item: 3000 selects index 3, while 3500 or
    // 10 leaves the selection alone.
    if (dis == 0 || (dis >= 1000 && dis <= 9000 && dis % 1000 == 0)) {
        const int index = dis / 1000;
        cbxDsidedis->setCurrentIndex(index);
    }
    // Setting the text in code does not leave the hidden field, so its handler is called here. It
    // must run before the status panels are written, because the selection handler fills
    // cbbTpvinsan, which panel 1 shows.
    edtCdauxsanExit();

    // This text is more than display: the OK handler copies panel 0 into gDsidedis.
    stbUser->setPanelText(0, r.value(QStringLiteral("Distrito")).toInt() == 10 ? kLaboratorio
                                                                               : cbxDsidedis->currentText());
    stbUser->setPanelText(1, cbbTpvinsan->text());
    stbUser->setPanelText(2, QStringLiteral("Código :") + r.value(QStringLiteral("cdauxsan")).toString());
    stbUser->setPanelText(3, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

// Looks the user up by the code in the hidden field. When a row is found, the lookup calls
// dleNmauxsanSelect(), which fills the other fields.
void TfrmIdentUsu::edtCdauxsanExit()
{
    if (focusGoesTo(bitSair) || edtCdauxsan->text().isEmpty())
        return;
    try {
        // Database errors are reported inside the lookup; what arrives here as an exception is a
        // code that cannot be read as a number.
        dleNmauxsan->SearchByReturnField();
    } catch (const ui::ConversionError &e) {
        ui::showConversionError(e, this);
    }
}

// The lookup's own column list lacks tpvinsan and Cdatisan, which dleNmauxsanSelect() reads, so
// this select names them. A search by return field compares the code; a search from the field's
// text compares the name.
void TfrmIdentUsu::dleNmauxsanSendQuery(const QString &method, LookupStatement &statement, QString &,
                                        QVariantMap &binds)
{
    // The district and the typed text are bound, never written into the text.
    statement = LookupStatement::staffOfDistrict(
        QStringLiteral("select nmauxsan,cdauxsan,nridedis,tpvinsan,Cdatisan from qe701006"),
        QStringLiteral(":pNridedis"), method == QLatin1String("SearchByReturnField"));
    // The marker must be spelled exactly as in the condition given to staffOfDistrict() above.
    binds.insert(QStringLiteral(":pNridedis"), districtCode().toInt());
}

// Runs while the lookup's query is still open; the lookup closes it after its handlers return, so
// the columns needed later are copied into fields here.
void TfrmIdentUsu::dleNmauxsanSelect(const QString &, QString &, QString &)
{
    LookupQuery &q = dleNmauxsan->lookUpQuery();
    cbbTpvinsan->setText(db::trimmed(q.value(QStringLiteral("Tpvinsan"))));
    cbbCdatisan->setText(db::trimmed(q.value(QStringLiteral("Cdatisan"))));
    edtCdauxsan->setText(q.value(QStringLiteral("Cdauxsan")).toString());
    try {
        // The password is read by a statement of its own, so it is never among the columns of the
        // lookup's rows. A code that cannot be read as a whole number is searched as 0.
        const QVariant v = db::scalar(shellDb(),
                                      QStringLiteral("select cdsensan from qe701006 where nridedis = :pNridedis "
                                                     "and cdauxsan = :pCdauxsan"),
                                      {{QStringLiteral("pNridedis"), districtCode().toInt()},
                                       {QStringLiteral("pCdauxsan"), int(sys::readWholeNumber(edtCdauxsan->text()).value_or(0))}});
        m_senha = v.toString();
    } catch (const db::DbError &e) {
        ui::showDbError(e);
    }
    // The search is started from the name list's exit, so after choosing a name the user lands in
    // the password field.
    mkeCdsensan->setFocus();
}

// Red marks that a supervisor has opened the way for a district user. m_red carries this to the
// next click on OK; an empty style gives the controls their normal colour back.
void TfrmIdentUsu::paint(bool red)
{
    m_red = red;
    const QString style = red ? QStringLiteral("color: red;") : QString();
    stbUser->setStyleSheet(style);
    cbxDsidedis->setStyleSheet(style);
    dbcNomeUser->setStyleSheet(style);
    mkeCdsensan->setStyleSheet(style);
}

// Replaces a stored password with a new hash after it has been checked. It is an extra step that
// must not stop the login, so neither a hashing failure nor a database error leaves this method.
void TfrmIdentUsu::rehash(const QString &typed, int code, int district)
{
    QString hash;
    try {
        hash = hashPassword(typed);
    } catch (const PasswordHashError &) {
        return; // the plain row still works; the next login tries again
    }
    try {
        // The row is picked by code and district together, the same pair the login query uses, so
        // a user with the same code in another district is not touched.
        const QSqlDatabase db = shellDb();
        db::save(db, "Login::rehash", [&] {
            db::execute(db,
                        QStringLiteral("update qe701006 set cdsensan = :hash where cdauxsan = :code and nridedis = :dis"),
                        {{QStringLiteral("hash"), hash},
                         {QStringLiteral("code"), code},
                         {QStringLiteral("dis"), district}});
        });
    } catch (const db::DbError &e) {
        // The plain row still works; the next login tries again.
        db::logDbError(e);
    }
}

// Two clicks make up a login on behalf: the first checks the central supervisor and returns with
// the fields red, the second logs the district user in. An ordinary login needs one click. Every
// refusal returns with the form still open.
void TfrmIdentUsu::bitOkClick()
{
    // The password is taken as typed, without trimming, unlike in the early warning of
    // mkeCdsensanExit().
    const QString typed = mkeCdsensan->text();
    try {
        // A central supervisor opens the way for a district user.
        if (edtCdauxsan->text().trimmed() == QString::number(kCodigoSupervisorCentral)
            && districtCode() == QLatin1String("0000")) {
            // Read in full: the rehash below saves on the same connection.
            const QList<QVariantMap> supervisor =
                db::Query(shellDb(),
                          QStringLiteral(" select tpvinsan,cdatisan,cdauxsan,nmauxsan,nridedis,Bloqueado,"
                                         "CodUsuarioGrupo,cdsensan from qe701006 "
                                         " where cdauxsan = :pCdauxsan  and nridedis = 0 "))
                    .bind(QStringLiteral("pCdauxsan"), kCodigoSupervisorCentral)
                    .exec()
                    .rows(1);
            // Blanks around the stored supervisor password are trimmed before the comparison,
            // which the district user's check further down does not do.
            const QString stored =
                supervisor.isEmpty() ? QString() : supervisor.first().value(QStringLiteral("cdsensan")).toString().trimmed();
            bool needsRehash = false;
            if (!checkPassword(typed, stored, &needsRehash)) {
                ui::dialogs().information(QStringLiteral("Senha invalida!"), {}, this);
                return;
            }
            if (needsRehash)
                rehash(typed, kCodigoSupervisorCentral, 0);
            stbUser->setStyleSheet(QStringLiteral("color: red;"));
            ui::dialogs().information(QStringLiteral("Bem vindo ao sistema ") + dbcNomeUser->currentText()
                                          + QStringLiteral(".\rDeixa que o usuário do distrito entra com a senha dele."),
                                      {}, this);
            // The supervisor's password is cleared so that the district user types their own, and
            // the focus returns to the district so that the names are read again when it is left.
            mkeCdsensan->clear();
            cbxDsidedis->setFocus();
            // The name is kept in the context and survives the next click only because paint(true)
            // sets m_red.
            gNmauxsanSupervisor = dbcNomeUser->currentText();
            paint(true);
            return;
        }
        // Without a supervisor's approval just before, a name left from an earlier attempt must
        // not remain in the context.
        if (!m_red)
            gNmauxsanSupervisor.clear();
        // The approval lasts for one attempt: if a check below fails, the next click finds m_red
        // false and clears the supervisor's name.
        paint(false);

        // These three are set before the user is checked, since the query below binds the
        // context's district. They therefore change even when the login is refused. For "7000 - D.
        // S. OESTE" the code is "7000" and the index 7.
        gCodDistrito = districtCode();
        gIdxDistrito = short(cbxDsidedis->currentText().left(1).toInt());
        // With no option selected the index is negative, and the first option is taken.
        gBancoSelecionado = rdgSelecionarBanco->itemIndex() < 0 ? 0 : rdgSelecionarBanco->itemIndex();

        if (edtCdauxsan->text().isEmpty()) {
            ui::dialogs().information(QStringLiteral("Código do Agente Sanitário Inválido"), {}, this);
            return;
        }
        db::Query q(shellDb(),
                    QStringLiteral("select tpvinsan,cdatisan,cdauxsan,nmauxsan,nridedis,Bloqueado,CodUsuarioGrupo,"
                                   "cdsensan from qe701006\n"
                                   "where cdauxsan = :pCdauxsan and nridedis = :pnridedis\n"
                                   " and Controle <> 'E'"));
        q.bind(QStringLiteral("pCdauxsan"), int(sys::readWholeNumber(edtCdauxsan->text()).value_or(0)));
        q.bind(QStringLiteral("pnridedis"), shell::ctx::codDistrito());
        q.exec();
        QList<QSqlRecord> rows;
        while (q.next())
            rows << q.record();
        // A code must be unique within its district. With two or more rows there is no telling
        // whose password to check, so the login stops.
        if (rows.size() >= 2) {
            ui::dialogs().information(QStringLiteral("Um erro de lógica de acesso ocorreu, entre em contato com o "
                                                     "administrador do sistema!"),
                                      {}, this);
            return;
        }
        if (rows.isEmpty()) {
            ui::dialogs().information(QStringLiteral("Agente sanitário não cadastrado ou excluido."), {}, this);
            return;
        }
        const QSqlRecord &row = rows.first();
        // From here on the decision rests on the row just read, not on m_users or m_senha, which
        // may be older.
        const QString stored = row.value(QStringLiteral("cdsensan")).toString();
        bool needsRehash = false;
        // The stored text is taken as it stands: blanks around an old plain
        // password make it fail, as they always did.
        const bool plainWithBlanks = !isPasswordHash(stored) && stored != stored.trimmed();
        if (plainWithBlanks || !checkPassword(typed, stored, &needsRehash)) {
            ui::dialogs().information(QStringLiteral("Senha não confere!"), {}, this);
            return;
        }
        const int code = row.value(QStringLiteral("cdauxsan")).toInt();
        const int district = row.value(QStringLiteral("nridedis")).toInt();
        // Done only after the password has passed, with the code and district of the row itself.
        if (needsRehash)
            rehash(typed, code, district);

        // The rest of the context is written only once the user is accepted. The name, gCdatisan
        // and gDsidedis come from fields filled when the name was chosen, the other values from
        // the row just read.
        gNmauxsan = dleNmauxsan->text();
        gCdauxsan = QString::number(code);
        gCdatisan = cbbCdatisan->text();
        gCodUsuarioGrupo = QString::number(row.value(QStringLiteral("CodUsuarioGrupo")).toInt());
        gDsidedis = stbUser->panelText(0);
        gNridedis = QString::number(district);
        gCdatisan_2 = db::trimmed(row.value(QStringLiteral("cdatisan")));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }

    // There may be no main menu yet, in which case its level settings are skipped.
    if (MainMenuHost *host = menuHost())
        host->loginLevelSettings(cbbTpvinsan->text());

    selectDatabase(gBancoSelecionado);

    // The login is over; the module selection follows before it closes.
    hide();
    // The dialog has no parent, so nothing else deletes it; the login form is hidden but stays
    // alive until the selection ends.
    auto *modulos = new TfrmModulos(nullptr);
    frmModulos = modulos;
    ui::execModal(*modulos);
    delete modulos;
    // The program may have been ended during the module selection. The result then says rejected,
    // so the caller does not go on as after a login.
    if (applicationTerminated())
        reject();
    else
        accept();
}

// The form's own keys reach it only when no control has the focus: Esc
// ends the program, Alt and F4 do nothing.
void TfrmIdentUsu::keyPressEvent(QKeyEvent *event)
{
    // This is the form's own focus child, not the application's focus, so a control of this form
    // that has the focus gets past this block.
    const QWidget *foco = focusWidget();
    if (!foco || foco == this) {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            terminateApplication();
            reject();
            return;
        }
        if (event->key() == Qt::Key_Alt || event->key() == Qt::Key_F4) {
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

// Marks the login as cancelled for the rest of the program, asks it to end, and closes the main
// database if the data module exists before the form returns rejected.
void TfrmIdentUsu::bitSairClick()
{
    gLoginCancelado = 1;
    terminateApplication();
    if (dmdZoo)
        dmdZoo->dtbZoo.close();
    reject();
}

} // namespace murva::shell
