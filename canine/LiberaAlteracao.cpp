/*
 * Lets a central supervisor release a bulletin for alteration up to a time limit, and lock it
 * again. LiberacoesBoletim does the checks and the database work on LiberaAlteracaoBoletim and
 * answers with a message, empty when all went well; TfrmLiberaAlteracao collects the input, shows
 * that message and reads the list again. The list items are plain text that serves both as display
 * and as key: itens() writes them and itemDe() takes bulletin and district back out, so the two
 * formats must change together.
 */
#include "canine/LiberaAlteracao.h"

#include "platform/system/Formats.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "shell/Login.h"
#include "shell/Password.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace murva::canine {

namespace {
const QString kFaltaSenha = QStringLiteral("Falta digitar a senha especial!");
// More than a text for the user: the form recognises a failed save by this prefix, so the message
// returned for one has to start with it.
const QString kErroGravar = QStringLiteral("Erro ao tentar gravar.");
const QString kSenhaErrada = QStringLiteral("Senha não confere");

// The bulletin and the district of a list item.
QPair<QString, QString> itemDe(const QString &texto)
{
    // For "15 - 31/12/2020 23:59:59 Distrito: 2000" the part before the first dash gives "15". The
    // 10 below is the length of "Distrito: ", and the four characters after it give "2000".
    // Without that marker the district comes back empty.
    const QString boletim = texto.section(QLatin1Char('-'), 0, 0).trimmed();
    const int p = texto.indexOf(QStringLiteral("Distrito: "));
    const QString distrito = p < 0 ? QString() : texto.mid(p + 10, 4).trimmed();
    return {boletim, distrito};
}
} // namespace

LiberacoesBoletim::LiberacoesBoletim(const QSqlDatabase &db, int numinca, int usuario)
    : m_db(db), m_numinca(numinca), m_usuario(usuario)
{
}

// One text per release, in key order. The district is padded to four digits, so 0 becomes "0000"
// and can be compared with the code at the start of a district entry in the form. A missing limit
// leaves a gap in the text, but bulletin and district can still be read from it.
QStringList LiberacoesBoletim::itens() const
{
    db::Query q(m_db, QStringLiteral("SELECT numboletim, dtLimite, numdistrito FROM LiberaAlteracaoBoletim "
                                     "ORDER BY id_LiberaAlteracaoBoletim"));
    q.exec();
    QStringList out;
    while (q.next())
        out << db::trimmed(q.value(0)) + QStringLiteral(" - ")
                + q.value(1).toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral(" Distrito: ")
                + db::trimmed(q.value(2)).rightJustified(4, QLatin1Char('0'));
    return out;
}

// The reference is the row of district 0 with the central supervisor's code; without such a row
// the answer is false. The typed text is trimmed and put in upper case before the comparison, the
// stored one only trimmed.
bool LiberacoesBoletim::senhaConfere(const QString &digitada) const
{
    db::Query q(m_db, QStringLiteral("SELECT cdsensan FROM qe701006 WHERE nridedis = 0 AND cdauxsan = :c"));
    q.bind(QStringLiteral("c"), shell::kCodigoSupervisorCentral).exec();
    if (!q.next())
        return false;
    return shell::checkPassword(digitada.trimmed().toUpper(), q.value(0).toString().trimmed());
}

// The checks run in a fixed order and the first that fails decides the message: empty inputs,
// which need no database, then a release already listed, the password, and whether the bulletin
// exists. An empty result means the release was stored. Only a DbError of the insert is turned
// into text; one raised by the earlier queries is left to the caller.
QString LiberacoesBoletim::liberar(const QString &senha, const QString &distrito, const QString &boletim,
                                   const QDateTime &limite)
{
    if (senha.trimmed().isEmpty())
        return kFaltaSenha;
    if (distrito.trimmed().isEmpty())
        return QStringLiteral("Falta selecionar o distrito!");
    if (boletim.trimmed().isEmpty())
        return QStringLiteral("Falta informar o boletim!");
    // The district arrives as the full list entry: "2000 - D. S. VALDOREL" is cut to "2000", the
    // same form that itemDe() returns.
    const QString d = distrito.left(4);
    bool ok = false;
    const int n = sys::parseInt(boletim, &ok);
    // The list shows the bulletin as stored, a number: "015" is bulletin 15.
    const QString numero = ok ? QString::number(n) : boletim.trimmed();
    // Both sides must have the same shape here: the number without leading zeros and the district
    // with four digits. Bulletin "015" of district 2000 therefore matches the listed pair "15" and
    // "2000".
    for (const QString &i : itens())
        if (itemDe(i) == qMakePair(numero, d))
            return QStringLiteral("Este boletim já foi incluído!");
    if (!senhaConfere(senha))
        return kSenhaErrada;
    // A text that is no number is reported as not found, and the short circuit skips the query
    // because n has no meaning then. The count runs on qe701042, so a bulletin without a row there
    // for this survey and district cannot be released.
    if (!ok
        || db::scalar(m_db,
                      QStringLiteral("SELECT count(*) FROM qe701042 WHERE numinca = :i AND numdistrito = :d AND numboletim = :b"),
                      {{QStringLiteral("i"), m_numinca}, {QStringLiteral("d"), d.toInt()}, {QStringLiteral("b"), n}})
                   .toInt()
            == 0)
        return QStringLiteral("Boletim não encontrado!");
    try {
        // The key k is supplied by the helper and has to be used as the new row's id. The district
        // is stored as a number, so "0000" becomes 0 and itens() pads it again; the insertion time
        // comes from the database server.
        db::insertWithNextKey(m_db, QStringLiteral("LiberaAlteracaoBoletim"), QStringLiteral("id_LiberaAlteracaoBoletim"), {}, {},
                              [&](qint64 k) {
                                  db::execute(m_db,
                                              QStringLiteral("INSERT INTO LiberaAlteracaoBoletim (id_LiberaAlteracaoBoletim, "
                                                             "numboletim, dtLimite, inserido_por, inserido_em, numdistrito, numinca) "
                                                             "VALUES (:k, :b, :l, :u, :em, :d, :i)"),
                                              {{QStringLiteral("k"), k},
                                               {QStringLiteral("b"), n},
                                               {QStringLiteral("l"), limite},
                                               {QStringLiteral("u"), m_usuario},
                                               {QStringLiteral("em"), db::serverNow(m_db)},
                                               {QStringLiteral("d"), d.toInt()},
                                               {QStringLiteral("i"), m_numinca}});
                              });
    } catch (const db::DbError &e) {
        return ui::dbErrorText(e, kErroGravar);
    }
    return {};
}

// The password is checked before the selection, so a wrong one is reported even when nothing is
// ticked. Unlike liberar(), a DbError is not turned into a message here but passes on to the
// caller.
QString LiberacoesBoletim::bloquear(const QString &senha, const QStringList &marcados)
{
    if (senha.trimmed().isEmpty())
        return kFaltaSenha;
    if (!senhaConfere(senha))
        return kSenhaErrada;
    if (marcados.isEmpty())
        return QStringLiteral("Nenhum boletim selecionado!");
    // The bulletins marked are locked again together, or none is.
    db::save(m_db, "LiberacoesBoletim::bloquear", [&] {
        for (const QString &m : marcados) {
            // An item that does not yield both parts is skipped: toInt() would turn an empty part
            // into 0 and the delete would then look for bulletin or district 0.
            const auto [b, d] = itemDe(m);
            if (b.isEmpty() || d.isEmpty())
                continue;
            db::execute(m_db, QStringLiteral("DELETE FROM LiberaAlteracaoBoletim WHERE numboletim = :b AND numdistrito = :d"),
                        {{QStringLiteral("b"), b.toInt()}, {QStringLiteral("d"), d.toInt()}});
        }
    });
    return {};
}

// Survey and user are read from the shell once, when the form is built, and serve all releases
// made from it.
TfrmLiberaAlteracao::TfrmLiberaAlteracao(QWidget *parent)
    : QDialog(parent), m_liberacoes(shell::shellDb(), shell::ctx::numinca(), shell::ctx::cdauxsan())
{
    setObjectName(QStringLiteral("frmLiberaAlteracao"));
    setWindowTitle(QStringLiteral("336 - Liberar boletim para alteração."));
    resize(560, 560);
    auto *v = new QVBoxLayout(this);
    memInstrucoes = new QPlainTextEdit;
    memInstrucoes->setObjectName(QStringLiteral("memInstrucoes"));
    memInstrucoes->setReadOnly(true);
    memInstrucoes->setPlainText(QStringList{QStringLiteral("1-Digitar a senha especial de acesso;"),
                                            QStringLiteral("2-Selecionar o distrito correspondente ao boletim para alteração;"),
                                            QStringLiteral("3- Digitar o número do boletim para alteração;"),
                                            QStringLiteral("4- Selecionar a data limite para alteração do boletim;"),
                                            QStringLiteral("5- Clicar na aba “Liberar”;"),
                                            QStringLiteral("6- O boletim liberado deve aparecer na aba “Boletins liberados”."),
                                            QStringLiteral("OBS: O boletim liberado pode ser bloqueado a qualquer momento pelo DEDER.")}
                                    .join(QLatin1Char('\n')));
    memInstrucoes->setMaximumHeight(130);
    v->addWidget(memInstrucoes);
    auto *f = new QFormLayout;
    v->addLayout(f);
    edtSenha = new QLineEdit;
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    edtSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    ui::makeUpperCase(edtSenha);
    cbbDistrito = new QComboBox;
    cbbDistrito->setObjectName(QStringLiteral("cbbDistrito"));
    // The first four characters of each entry are the district code that liberar() cuts out, so a
    // new entry must begin the same way.
    cbbDistrito->addItems({QStringLiteral("0000 - NAVU CENTRAL / CCZ"), QStringLiteral("1000 - D. S. QUINELO"),
                           QStringLiteral("2000 - D. S. VALDOREL"), QStringLiteral("3000 - D. S. LESTE"),
                           QStringLiteral("4000 - D. S. NORDESTE"), QStringLiteral("5000 - D. S. NOROESTE"),
                           QStringLiteral("6000 - D. S. NORTE"), QStringLiteral("7000 - D. S. OESTE"),
                           QStringLiteral("8000 - D. S. LIRANDEL"), QStringLiteral("9000 - D. S. CAMPO DURIEL")});
    // Nothing is preselected; the form then sends an empty district and the user is asked to
    // choose one.
    cbbDistrito->setCurrentIndex(-1);
    edtBoletim = new QLineEdit;
    edtBoletim->setObjectName(QStringLiteral("edtBoletim"));
    dtpDataLimite = new QDateEdit;
    dtpDataLimite->setObjectName(QStringLiteral("dtpDataLimite"));
    dtpDataLimite->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpDataLimite->setCalendarPopup(true);
    dtpHora = new QTimeEdit;
    dtpHora->setObjectName(QStringLiteral("dtpHora"));
    dtpHora->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    // Starts at the last second of the day, so the chosen limit date counts in full unless the
    // user sets an earlier time.
    dtpHora->setTime(QTime(23, 59, 59));
    f->addRow(QStringLiteral("Senha especial:"), edtSenha);
    f->addRow(QStringLiteral("Distrito:"), cbbDistrito);
    f->addRow(QStringLiteral("Numero do boletim:"), edtBoletim);
    f->addRow(QStringLiteral("Data limite:"), dtpDataLimite);
    f->addRow(QStringLiteral("Hora:"), dtpHora);
    auto *h = new QHBoxLayout;
    btnLiberar = new QPushButton(QStringLiteral("&Liberar"));
    btnLiberar->setObjectName(QStringLiteral("btnLiberar"));
    btnBloquear = new QPushButton(QStringLiteral("&Bloquear selecionado"));
    btnBloquear->setObjectName(QStringLiteral("btnBloquear"));
    h->addWidget(btnLiberar);
    h->addWidget(btnBloquear);
    v->addLayout(h);
    v->addWidget(new QLabel(QStringLiteral("Boletins liberados:")));
    clbBoletins = new QListWidget;
    clbBoletins->setObjectName(QStringLiteral("clbBoletins"));
    v->addWidget(clbBoletins, 1);
    connect(btnLiberar, &QPushButton::clicked, this, &TfrmLiberaAlteracao::liberar);
    connect(btnBloquear, &QPushButton::clicked, this, &TfrmLiberaAlteracao::bloquear);
    // The date offered is the database server's, not the workstation's. If the database fails, the
    // error is shown and the form still opens, with the list left empty.
    try {
        dtpDataLimite->setDate(db::serverNow(shell::shellDb()).date());
        preencherLista();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Rebuilds the list from the database. All items come back unticked, so marks set before the call
// are lost.
void TfrmLiberaAlteracao::preencherLista()
{
    clbBoletins->clear();
    for (const QString &i : m_liberacoes.itens()) {
        auto *it = new QListWidgetItem(i, clbBoletins);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
}

void TfrmLiberaAlteracao::liberar()
{
    QString msg;
    try {
        // Without a selection the district goes in as an empty text, which the first checks
        // refuse. Date and time are joined into one limit.
        msg = m_liberacoes.liberar(edtSenha->text(), cbbDistrito->currentIndex() < 0 ? QString() : cbbDistrito->currentText(),
                                   edtBoletim->text(), QDateTime(dtpDataLimite->date(), dtpHora->time()));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // A failed save is told as an error (its plain words follow the
    // screen's) and the list is read again.
    if (msg.startsWith(kErroGravar)) {
        ui::dialogs().error(msg, {}, this);
    } else if (!msg.isEmpty()) {
        ui::dialogs().information(msg, {}, this);
        return;
    }
    preencherLista();
}

void TfrmLiberaAlteracao::bloquear()
{
    // Collects the texts of the ticked items, from which LiberacoesBoletim::bloquear() reads the
    // keys. The highlighted row plays no part, only the check marks.
    QStringList marcados;
    for (int i = 0; i < clbBoletins->count(); ++i)
        if (clbBoletins->item(i)->checkState() == Qt::Checked)
            marcados << clbBoletins->item(i)->text();
    try {
        const QString msg = m_liberacoes.bloquear(edtSenha->text(), marcados);
        // A refusal, such as a wrong password, returns before the list is read again, so the ticks
        // survive for another try.
        if (!msg.isEmpty()) {
            ui::dialogs().information(msg, {}, this);
            return;
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    preencherLista();
}

} // namespace murva::canine
