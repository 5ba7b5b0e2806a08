/*
 * Turns a table code and the current work context into one dBase file. The code selects a
 * catalogue entry for the label, source table and file name, exportStatement() builds the SQL with
 * its named values, and exportaTabela() runs it and streams the rows to disk. The dialog takes
 * module, code, survey, treatment and district from shared globals, which must be set before it is
 * constructed. Failures of the export reach the dialog as ExportError and end in the error file,
 * while a cancellation travels as its own exception and leaves no record.
 */
#include "entomology/ExpTab.h"

#include "entomology/ReportFrame.h"
#include "platform/db/Query.h"
#include "platform/files/DbfWriter.h"
#include "platform/system/DataFolder.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "shell/ExportProgress.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace murva::entomology {

// Code 9 is the one entry whose name depends on the module, and a module other than 1 gets the TR
// name. The remaining codes come from a fixed map, where an unknown code yields an empty string
// rather than an error.
QString TabelaExportacao::file(int module) const
{
    if (code == 9)
        return module == 1 ? QStringLiteral("PQQUACON.DBF") : QStringLiteral("TRQUACON.DBF");
    static const QHash<int, QString> files = {
        {1, QStringLiteral("PQTABPES.DBF")},  {2, QStringLiteral("PQBOLCAB.DBF")},  {3, QStringLiteral("PQBOLSEQ.DBF")},
        {4, QStringLiteral("PQRESEXA.DBF")},  {5, QStringLiteral("PQENDPOS.DBF")},  {6, QStringLiteral("TBAGESAN.DBF")},
        {7, QStringLiteral("TBSEMEPI.DBF")},  {8, QStringLiteral("TBQUAABR.DBF")},  {10, QStringLiteral("TRTABTRA.DBF")},
        {11, QStringLiteral("TRBOLCAB.DBF")}, {12, QStringLiteral("TRBOLSEQ.DBF")}, {13, QStringLiteral("TRENDPEN.DBF")},
        {20, QStringLiteral("TBTIPDEP.DBF")}, {30, QStringLiteral("TBAREABR.DBF")},
    };
    return files.value(code);
}

// Searches by code and not by position, since the codes have gaps (13 is followed by 20, then 30).
// The returned pointer refers to a static list that is never modified, so callers may keep it and
// must not delete it.
const TabelaExportacao *tabelaExportacao(int code)
{
    // The last value of an entry is wholeTable. It has to agree with exportStatement(): codes 1,
    // 7, 10 and 20 are the ones whose branches there add no district condition. A new code needs
    // an entry here, a branch there and a name in file().
    static const QList<TabelaExportacao> codes = {
        {1, QStringLiteral("Tabela QE701001 -  Pesquisa Larvária"), QStringLiteral("qe701001"), true},
        {2, QStringLiteral("Tabela QE701002 -  Boletim Diário de Pesquisa Larvária"), QStringLiteral("qe701002"), false},
        {3, QStringLiteral("Tabela QE701003 -  Ativ. de Campo de Pesquisa Larvária"), QStringLiteral("qe701003"), false},
        {4, QStringLiteral("Tabela QE701004 -  Resultado de Exame de Pesq. Larvária"), QStringLiteral("qe701004"), false},
        {5, QStringLiteral("Tabela QE701005 -  Endereço de Imóveis Positivos"), QStringLiteral("qe701005"), false},
        {6, QStringLiteral("Tabela QE701006 -  Agente Sanitário"), QStringLiteral("qe701006"), false},
        {7, QStringLiteral("Tabela QE701007 -  Semana Epidemológica"), QStringLiteral("qe701007"), true},
        {8, QStringLiteral("Tabela QE701008 -  Quarteirões da Área de Abrangência"), QStringLiteral("qe701008"), false},
        {9, QStringLiteral("Tabela QE701009 -  Quarteirão Concluído"), QStringLiteral("qe701009"), false},
        {10, QStringLiteral("Tabela QE701010 -  Tratamento Antivetorial"), QStringLiteral("qe701010"), true},
        {11, QStringLiteral("Tabela QE701011 -  Boletim Diário de Tratamento"), QStringLiteral("qe701011"), false},
        {12, QStringLiteral("Tabela QE701012 -  Atividade de Campo de Tratamento"), QStringLiteral("qe701012"), false},
        {13, QStringLiteral("Tabela QE701013 -  Endereços de Pendências"), QStringLiteral("qe701013"), false},
        {20, QStringLiteral("Tabela QE701020 -  Tipo de Depósito de Larvas"), QStringLiteral("qe701020"), true},
        {30, QStringLiteral("Tabela QE701030 -  Área de Abrangência por Distrito"), QStringLiteral("qe701030"), false},
    };
    for (const TabelaExportacao &t : codes)
        if (t.code == code)
            return &t;
    return nullptr;
}

namespace {

// The current survey's or treatment's number; an empty or non-numeric text
// fails as the database would refuse the statement without a value.
int workNumber(const QString &text, const QString &what)
{
    bool ok = false;
    // Blanks around the number are accepted, so " 12 " gives 12, while "12a" and an empty text
    // clear ok and end in the exception.
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw ExportError(QStringLiteral("'%1' não é um número válido de %2.").arg(text.trimmed(), what));
    return n;
}

} // namespace

// The lambdas below all write into the one st being built. dis() appends to st.sql, so a branch
// must assign its base statement first; pesq() and trat() touch only the values and may run before
// it.
ExportStatement exportStatement(int code, int module, const QString &survey, const QString &treatment, int district)
{
    ExportStatement st;
    // Zero or a negative district means no restriction; the name nridedis is then neither in the
    // statement nor in the values, which keeps both in step.
    const bool byDistrict = district > 0;
    // The text is converted only in the branches that call the lambda, so an empty treatment
    // number does not stop a survey export, nor the other way round.
    const auto pesq = [&] { st.values.insert(QStringLiteral("nridepes"), workNumber(survey, QStringLiteral("pesquisa"))); };
    const auto trat = [&] { st.values.insert(QStringLiteral("nridetra"), workNumber(treatment, QStringLiteral("tratamento"))); };
    // The caller supplies the leading " where" or " and", depending on whether its statement
    // already has a condition.
    const auto dis = [&](const QString &line) {
        if (byDistrict) {
            st.sql += line;
            st.values.insert(QStringLiteral("nridedis"), district);
        }
    };
    // The district's bulletins with their detail rows: the detail table's
    // columns alone.
    const auto joined = [&](const QString &head, const QString &detail, const QString &alias, const QString &number,
                            const QString &bulletin, const QString &headAlias) {
        // For code 3 this gives "select T3.* from qe701002 T2, qe701003 T3 where T2.nridepes =
        // :nridepes and T2.nridedis = :nridedis and T2.nridepes = T3.nridepes and T2.nrideati =
        // T3.nrideati". The district is tested on the bulletin, and both key columns are matched
        // so that a bulletin number repeated in another survey brings in no foreign rows.
        st.sql = QStringLiteral("select %1.* from %2 %3, %4 %1 where %3.%5 = :%5").arg(alias, head, headAlias, detail, number)
                 + QStringLiteral(" and %1.nridedis = :nridedis").arg(headAlias)
                 + QStringLiteral(" and %1.%3 = %2.%3 and %1.%4 = %2.%4").arg(headAlias, alias, number, bulletin);
        // Bound without a test, so joined() is for a district above zero only. The survey or
        // treatment value is not set here; the branch must have called pesq() or trat().
        st.values.insert(QStringLiteral("nridedis"), district);
    };
    switch (code) {
    case 1:
        st.sql = QStringLiteral("select * from qe701001");
        break;
    case 2:
        pesq();
        st.sql = QStringLiteral("select * from qe701002 where nridepes = :nridepes");
        dis(QStringLiteral(" and nridedis = :nridedis"));
        break;
    case 3:
    case 4:
    case 5: {
        pesq();
        // The single digit completes the table name: code 4 gives qe701004, with alias T4 in the
        // joined form.
        const QString detail = QStringLiteral("qe70100") + QString::number(code);
        if (byDistrict)
            joined(QStringLiteral("qe701002"), detail, QStringLiteral("T") + QString::number(code), QStringLiteral("nridepes"),
                   QStringLiteral("nrideati"), QStringLiteral("T2"));
        else
            st.sql = QStringLiteral("select * from %1 where nridepes = :nridepes").arg(detail);
        break;
    }
    case 6:
        // The columns are listed by name, so the file's fields and their order follow this list
        // and not the table's layout.
        st.sql = QStringLiteral("select cdauxsan,nmauxsan,tpvinsan,nridedis,cdatisan from qe701006");
        dis(QStringLiteral(" where nridedis = :nridedis"));
        break;
    case 7:
        st.sql = QStringLiteral("select * from qe701007");
        break;
    case 8:
        st.sql = QStringLiteral("select * from qe701008");
        dis(QStringLiteral(" where nridedis = :nridedis"));
        break;
    case 9:
        // Survey and treatment rows share this table and the number column nrideser; tpidemod
        // tells them apart. Without it, survey 5 and treatment 5 would be exported together. The
        // split on module 1 is the same as in file(), so content and file name match.
        if (module == 1) {
            pesq();
            st.sql = QStringLiteral("select * from qe701009 where tpidemod = 1 and nrideser = :nridepes");
        } else {
            trat();
            st.sql = QStringLiteral("select * from qe701009 where tpidemod = 2 and nrideser = :nridetra");
        }
        dis(QStringLiteral(" and nridedis = :nridedis"));
        break;
    case 10:
        st.sql = QStringLiteral("select * from qe701010");
        break;
    case 11:
        trat();
        st.sql = QStringLiteral("select * from qe701011 where nridetra = :nridetra");
        dis(QStringLiteral(" and nridedis = :nridedis"));
        break;
    case 12:
    case 13: {
        trat();
        // The prefix is one zero shorter than for codes 3 to 5 because these codes have two
        // digits: "qe7010" and 12 give qe701012.
        const QString detail = QStringLiteral("qe7010") + QString::number(code);
        if (byDistrict)
            joined(QStringLiteral("qe701011"), detail, QStringLiteral("T") + QString::number(code), QStringLiteral("nridetra"),
                   QStringLiteral("nrideatt"), QStringLiteral("T11"));
        else
            st.sql = QStringLiteral("select * from %1 where nridetra = :nridetra").arg(detail);
        break;
    }
    case 20:
        st.sql = QStringLiteral("select * from qe701020");
        break;
    case 30:
        st.sql = QStringLiteral("select * from qe701030");
        dis(QStringLiteral(" where nridedis = :nridedis"));
        break;
    // exportaTabela() has already refused such a code through the catalogue; this covers a direct
    // call.
    default:
        throw ExportError(QStringLiteral("Tabela de exportação %1 desconhecida.").arg(code));
    }
    return st;
}

// Code and context numbers are checked before the folder is created, so a request that cannot be
// built leaves the disk untouched. Database and file errors raised while reading or writing are
// turned into ExportError, giving the caller one failure type beside the cancellation.
QString exportaTabela(const QSqlDatabase &db, int code, int module, const QString &survey, const QString &treatment,
                      int district, const QString &folder, const files::DbfProgress &progress,
                      std::function<bool()> cancelled)
{
    const TabelaExportacao *t = tabelaExportacao(code);
    if (!t)
        throw ExportError(QStringLiteral("Tabela de exportação %1 desconhecida.").arg(code));
    const ExportStatement st = exportStatement(code, module, survey, treatment, district);
    // mkpath() also succeeds when the folder already exists, so only a real failure to create it
    // gets here.
    if (!QDir().mkpath(folder))
        throw ExportError(QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(folder)));
    const QString path = QDir(folder).filePath(t->file(module));
    try {
        // The declared widths first: on PostgreSQL another statement would
        // end the export's result.
        const files::TableFields declared = files::tableFields(db, t->table);
        db::Query q(db);
        // Must be set before the statement is prepared. The rows are read once from first to last,
        // so the result need not be kept for moving backwards, which matters for large tables.
        q.raw().setForwardOnly(true);
        q.prepare(st.sql);
        q.bind(st.values).exec();
        files::QueryRowSource rows(q.raw());
        rows.useTableFields(declared);
        rows.setCancel(std::move(cancelled));
        files::writeDbf(path, rows, progress);
        // Releases the result once the last row is in the file, as the connection belongs to the
        // caller and goes on being used.
        q.raw().finish();
    } catch (const files::ExportCancelled &) {
        throw; // the user's choice, not a failure to record
    } catch (const db::DbError &e) {
        // The error file gets the plain words; the log the database's own.
        throw ExportError(ui::dbErrorText(e));
    } catch (const files::FileError &e) {
        throw ExportError(e.message());
    }
    return path;
}

// Truncates on opening, so the file tells of the latest failure only. The result of mkpath() is
// not tested, because a folder that is still missing makes the open fail and raises the FileError.
void gravaErroExportacao(const QString &folder, const QString &message)
{
    QDir().mkpath(folder);
    QFile f(QDir(folder).filePath(QStringLiteral("ERRO_EXPORT.txt")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw files::FileError(QStringLiteral("Não foi possível gravar %1.").arg(QDir::toNativeSeparators(f.fileName())));
    // One line, whatever line breaks the database's message holds.
    QString line = message;
    // The pair is replaced first so that it becomes one blank: "a\r\nb" turns into "a b", where
    // replacing the single characters first would leave two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Trimming removes the blank that a final line break of the message has just become.
    f.write(files::toWindows1252(line.trimmed()));
    // The file is not opened in text mode, so these two bytes are written as they are on every
    // platform.
    f.write("\r\n");
}

// An invalid connection, which is also the default argument, selects the shell's own. The folder
// starts as the export folder and can be changed with setFolder() until the export is started.
TfrmExpTab::TfrmExpTab(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(db.isValid() ? db : shell::shellDb()), m_folder(sys::exportFolder())
{
    setObjectName(QStringLiteral("frmExpTab"));
    setWindowTitle(QStringLiteral("QE701220   -   Exporta Tabelas de Produção de Pesquisa"));
    // With the customize hint only the title is asked for, so the title bar has no close button;
    // the user leaves through the Sair button or Esc.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *main = new QVBoxLayout(this);
    grbPesq = new QGroupBox(QStringLiteral("Pesquisa Larvária"), this);
    grbPesq->setObjectName(QStringLiteral("grbPesq"));
    auto *pg = new QGridLayout(grbPesq);
    edtNridepes = new QLineEdit(grbPesq);
    edtNridepes->setObjectName(QStringLiteral("edtNridepes"));
    // The number and description are for display. The export takes its numbers from the globals,
    // not from these fields.
    edtNridepes->setEnabled(false);
    edtNridepes->setMaximumWidth(70);
    edtDsidepes = new QLineEdit(grbPesq);
    edtDsidepes->setObjectName(QStringLiteral("edtDsidepes"));
    edtDsidepes->setEnabled(false);
    pg->addWidget(new QLabel(QStringLiteral("Nº:"), grbPesq), 0, 0);
    pg->addWidget(new QLabel(QStringLiteral("Descrição:"), grbPesq), 0, 1);
    pg->addWidget(edtNridepes, 1, 0);
    pg->addWidget(edtDsidepes, 1, 1);
    main->addWidget(grbPesq);

    auto *grbDis = new QGroupBox(QStringLiteral("Distrito Sanitário"), this);
    auto *dl = new QVBoxLayout(grbDis);
    cbxDsidedis = new QComboBox(grbDis);
    cbxDsidedis->setObjectName(QStringLiteral("cbxDsidedis"));
    cbxDsidedis->addItems(reportDistrictItems());
    dl->addWidget(cbxDsidedis);
    main->addWidget(grbDis);

    auto *grbArq = new QGroupBox(QStringLiteral("Arquivo Destino"), this);
    auto *al = new QVBoxLayout(grbArq);
    edtTabela = new QLineEdit(grbArq);
    edtTabela->setObjectName(QStringLiteral("edtTabela"));
    edtTabela->setEnabled(false);
    al->addWidget(edtTabela);
    main->addWidget(grbArq);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    bitAtualizar = new QPushButton(QStringLiteral("OK"), this);
    bitAtualizar->setObjectName(QStringLiteral("bitAtualizar"));
    bitCancelar = new QPushButton(QStringLiteral("&Sair"), this);
    bitCancelar->setObjectName(QStringLiteral("bitCancelar"));
    buttons->addWidget(bitAtualizar);
    buttons->addWidget(bitCancelar);
    main->addLayout(buttons);
    setMinimumWidth(460);

    connect(bitAtualizar, &QPushButton::clicked, this, &TfrmExpTab::bitAtualizarClick);
    connect(bitCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Has to come last, as it writes to the widgets created above and needs the district list
    // filled to check the index.
    FormShow();
}

void TfrmExpTab::FormShow()
{
    // Every user may choose any district, or all of them.
    cbxDsidedis->setCurrentIndex(gIdxDistrito >= 0 && gIdxDistrito < cbxDsidedis->count() ? gIdxDistrito : -1);
    // The same fields serve both modules. A module other than 1 or 2 keeps the survey titles given
    // by the constructor and leaves number and description empty.
    if (gModulo == 1) {
        setWindowTitle(QStringLiteral("QE701220   -   Exporta Tabelas de Produção de Pesquisa"));
        grbPesq->setTitle(QStringLiteral("Pesquisa Larvária"));
        edtNridepes->setText(gNridepes);
        edtDsidepes->setText(gDsidepes);
    } else if (gModulo == 2) {
        setWindowTitle(QStringLiteral("QE701220   -   Exporta Tabelas de Produção de Tratamento"));
        grbPesq->setTitle(QStringLiteral("Tratamento Antivetorial"));
        edtNridepes->setText(gNridetra);
        edtDsidepes->setText(gDsidetra);
    }
    // An unknown code leaves the target field and m_label empty; the failure then shows when
    // exportaTabela() refuses the code.
    if (const TabelaExportacao *t = tabelaExportacao(gNumTabelaExportacao)) {
        m_label = t->label;
        m_file = t->file(gModulo);
        // Display text only: the export writes into m_folder.
        edtTabela->setText(QStringLiteral("\\MURVA\\ARQUIVO_EXPORTADO\\") + m_file);
        // Undoes the district selected above, so it has to follow it. Index -1 makes
        // bitAtualizarClick() pass district 0, and disabling the box keeps it that way.
        if (t->wholeTable) {
            cbxDsidedis->setCurrentIndex(-1);
            cbxDsidedis->setEnabled(false);
        }
    }
}

// Confirms, exports and reports. Each outcome ends differently: success locks the button, a
// cancellation returns silently, and a failure is first written to the error file and then shown.
void TfrmExpTab::bitAtualizarClick()
{
    const int index = cbxDsidedis->currentIndex();
    // Index 0 stands for all districts and -1 for no choice; both give 0. For a later item the
    // first four characters must hold the number, so an item starting with "0012" gives 12. Text
    // that does not convert would also give 0, meaning all districts.
    const int district = index > 0 ? cbxDsidedis->currentText().left(4).toInt() : 0;
    if (ui::dialogs().show(ui::Kind::Confirmation,
                           QStringLiteral("O arquivo destino conterá os valores da seleção informada. Continua?"), {},
                           ui::Yes | ui::No, ui::Yes, this)
        != ui::Yes)
        return;
    try {
        // Lives inside the try block, so the progress display is gone before a handler or the
        // success message opens its own dialog.
        shell::ExportProgress wait(this);
        exportaTabela(m_db, gNumTabelaExportacao, gModulo, gNridepes, gNridetra, district, m_folder, wait.progress(),
                      wait.cancelled());
    } catch (const files::ExportCancelled &) {
        return; // stopped by the user: no file, nothing recorded
    } catch (const ExportError &e) {
        // Recording the failure can itself fail, for instance on a folder without write access.
        // The user then sees that message in place of the general one.
        try {
            gravaErroExportacao(m_folder, e.message());
        } catch (const files::FileError &fe) {
            ui::dialogs().error(fe.message(), {}, this);
            return;
        }
        // Shows just the table's label; the cause is in ERRO_EXPORT.txt.
        ui::dialogs().error(QStringLiteral("Erro no processamento. ") + m_label, {}, this);
        return;
    }
    ui::dialogs().information(QStringLiteral("Processamento efetuado com sucesso."), {}, this);
    // Reached after success alone, so a failed or cancelled export can be tried again in the same
    // dialog.
    bitAtualizar->setEnabled(false);
}

// The form lives on the stack, so the global pointer is valid only while the modal loop runs and
// is cleared before the form is destroyed. The work-context globals must be set before this call,
// since the constructor reads them.
void abrirExpTab(QWidget *parent)
{
    TfrmExpTab form(parent);
    frmExpTab = &form;
    ui::execModal(form);
    frmExpTab = nullptr;
}

} // namespace murva::entomology
