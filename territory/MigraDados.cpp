/*
 * Moves blocks from a dBase table into the block table, in steps the user starts one by one.
 * ReconhecerBase() reads the source into m_origem and sets m_aberta, which the other two steps
 * require. MigrarDados() copies the block codes into the working table beside the source and shows
 * it; BitBtn3Click() inserts the blocks into the database and writes its results to the memo.
 * These two do not depend on each other: the database step works from m_origem, not from the
 * working table.
 */
#include "territory/MigraDados.h"
#include "territory/GridQuery.h"
#include "territory/Registros.h"

#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/files/DbfWriter.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace murva::territory {

namespace {
// Looks through the folder because a file system may tell "QDRCT2005.dbf" from "qdrct2005.DBF".
// Without a match the asked name is returned inside the folder, so a reader gets a path that does
// not exist and a writer creates the file under that name.
QString arquivoSemCaixa(const QString &pasta, const QString &nome)
{
    const QDir dir(pasta);
    for (const QString &f : dir.entryList(QDir::Files))
        if (f.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    return dir.filePath(nome);
}

// Trimmed at both ends, so character positions taken from the result count from the first
// character that is not blank.
QString texto(const files::DbfTable &t, int row, const char *field)
{
    return t.value(row, QString::fromLatin1(field)).toString().trimmed();
}


QTableView *grade(QWidget *parent, const char *name, QAbstractItemModel *model)
{
    auto *g = new QTableView(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setModel(model);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}
} // namespace

files::DbfTable migracao::lerOrigem(const QString &pasta)
{
    return files::readDbf(arquivoSemCaixa(pasta, QStringLiteral("qdrct2005.DBF")));
}

int migracao::copiarParaDestino(const QString &pasta, const files::DbfTable &origem,
                                const std::function<void(int)> &progresso)
{
    const QString path = arquivoSemCaixa(pasta, QStringLiteral("destino2005.dbf"));
    // The layout of the working table. The order matters: the rows built below carry no names, so
    // each value belongs to the field at the same position. An existing file is written back with
    // these six columns too.
    QList<files::DbfField> fields = {{QStringLiteral("CDZONCTM"), 'C', 20, 0}, {QStringLiteral("CDQUACTM"), 'C', 10, 0},
                                     {QStringLiteral("NRIDEDIS"), 'N', 4, 0},  {QStringLiteral("NRIDEAAB"), 'N', 6, 0},
                                     {QStringLiteral("NRSETCTM"), 'N', 4, 0},  {QStringLiteral("NRSETCEN"), 'C', 15, 0}};
    QList<QVariantList> rows;
    // The file is written as a whole at the end, so the rows it already holds must be read first
    // or they would be lost. A second run on the same source therefore adds its rows again after
    // the first ones.
    if (QFile::exists(path)) {
        const files::DbfTable before = files::readDbf(path);
        for (int r = 0; r < before.rows.size(); ++r) {
            QVariantList row;
            for (const files::DbfField &f : fields)
                row << before.value(r, f.name);
            rows << row;
        }
    }
    int written = 0;
    for (int r = 0; r < origem.rows.size(); ++r) {
        // Only the second position, CDQUACTM, is filled; the source's other columns are left out
        // of the working table.
        rows << QVariantList{{}, origem.value(r, QStringLiteral("CDQUACTM")), {}, {}, {}, {}};
        ++written;
        if (progresso)
            progresso(written);
    }
    // By now the callback has reported every row, yet nothing is on disk until writeDbf() runs. A
    // failure here comes after the counter has reached its last value.
    files::MemoryRowSource source(fields, rows);
    files::writeDbf(path, source);
    return written;
}

migracao::Resultado migracao::migrarQuadras(const QSqlDatabase &db, const files::DbfTable &origem, Resultado *parcial)
{
    // With `parcial` the counts and lines go straight into the caller's object, which keeps them
    // when a later row throws; a return value would be lost then. Without it a local result is
    // filled and returned.
    Resultado local;
    Resultado &r = parcial ? *parcial : local;
    for (int row = 0; row < origem.rows.size(); ++row) {
        // A source row with NRIDEDIS 7 gives district 7000. The block code is cut by position:
        // "0011234567" loses its first three characters and becomes "1234567", then "123456" after
        // the cut to six.
        const int distrito = origem.value(row, QStringLiteral("NRIDEDIS")).toInt() * 1000;
        const int area = origem.value(row, QStringLiteral("NRIDEAAB")).toInt();
        // The column holds six characters of the block code.
        const QString quadra = texto(origem, row, "CDQUACTM").mid(3, 8).left(6);
        // The same three values look the block up and, copied into `values` below, insert it, so
        // the test and the insert cannot disagree about the key.
        const QVariantMap key = {{QStringLiteral("distrito"), distrito},
                                 {QStringLiteral("area"), area},
                                 {QStringLiteral("quarteirao"), quadra}};
        const qlonglong exists = db::scalar(db,
                                            QStringLiteral("select count(*) from qe701008 where (nridedis = :distrito) "
                                                           "and (nrideaab = :area) and (cdquactm = :quarteirao) "),
                                            key)
                                     .toLongLong();
        // Makes the run repeatable: after a failure it can be started again and passes over what
        // is already written. Two source rows that give the same key insert one block, as the
        // second finds the first.
        if (exists > 0)
            continue;
        const QString setorCen = texto(origem, row, "NRSETCEN");
        const QVariant setorCtm = origem.value(row, QStringLiteral("NRSETCTM"));
        // One save per row, so a failing row leaves the earlier ones written. The count and the
        // memo lines follow after it, and so cover only rows whose save has returned.
        db::save(db, "migracao::migrarQuadras", [&] {
            QVariantMap values = key;
            values.insert(QStringLiteral("nrsetcen"), setorCen);
            values.insert(QStringLiteral("nrsetctm"), setorCtm);
            db::execute(db,
                        QStringLiteral("insert into qe701008 (nridedis, nrideaab, cdquactm, cdzonctm, nrsetcen, nrsetctm) "
                                       "values (:distrito, :area, :quarteirao, 'ZAP', :nrsetcen, :nrsetctm)"),
                        values);
        });
        ++r.inseridas;
        // Seven lines for each block; the empty last one separates it from the next in the memo.
        r.resumo << quadra << QString::number(distrito) << QString::number(area) << setorCen << setorCtm.toString()
                 << QStringLiteral("ZAP") << QString();
    }
    return r;
}

// --------------------------------------------------------------- screen

TfrmMigraDados::TfrmMigraDados(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMigraDados"));
    setWindowTitle(QStringLiteral("Atualização de Base da dados"));
    auto *layout = new QVBoxLayout(this);
    pgcPrincipal = new QTabWidget(this);
    pgcPrincipal->setObjectName(QStringLiteral("pgcPrincipal"));
    layout->addWidget(pgcPrincipal, 1);
    // Both models exist before the grids that show them. m_modelOrigem serves two grids, dbgOrigem
    // and dbgOrigem3, so loading the source once fills both tabs.
    m_modelOrigem = new QStandardItemModel(this);
    m_modelDestino = new QStandardItemModel(this);

    auto *info = new QWidget(pgcPrincipal);
    auto *infoLayout = new QVBoxLayout(info);
    auto *folder = new QHBoxLayout;
    dlbDiretorio = new QLineEdit(info);
    dlbDiretorio->setObjectName(QStringLiteral("dlbDiretorio"));
    btnProcurar = botao(info, "btnProcurar", QStringLiteral("..."));
    folder->addWidget(new QLabel(QStringLiteral("Pasta:"), info));
    folder->addWidget(dlbDiretorio, 1);
    folder->addWidget(btnProcurar);
    infoLayout->addLayout(folder);
    infoLayout->addWidget(new QLabel(QStringLiteral("Resumo"), info));
    memResumo = new QPlainTextEdit(info);
    memResumo->setObjectName(QStringLiteral("memResumo"));
    memResumo->setReadOnly(true);
    infoLayout->addWidget(memResumo, 1);
    auto *infoButtons = new QHBoxLayout;
    btnFechar = botao(info, "btnFechar", QStringLiteral("&Fechar"));
    btnCanselar = botao(info, "btnCanselar", QStringLiteral("&Canselar"));
    btnReconhecerBase = botao(info, "btnReconhecerBase", QStringLiteral("Reconhecer Base"));
    for (QPushButton *b : {btnReconhecerBase, btnCanselar, btnFechar})
        infoButtons->addWidget(b);
    infoLayout->addLayout(infoButtons);

    auto *migrar = new QWidget(pgcPrincipal);
    auto *migrarLayout = new QVBoxLayout(migrar);
    auto *grids = new QHBoxLayout;
    dbgOrigem = grade(migrar, "dbgOrigem", m_modelOrigem);
    dbgDestino = grade(migrar, "dbgDestino", m_modelDestino);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Base de Origem"), migrar));
    left->addWidget(dbgOrigem);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Base de Destino"), migrar));
    right->addWidget(dbgDestino);
    grids->addLayout(left);
    grids->addLayout(right);
    migrarLayout->addLayout(grids, 1);
    lblContador = new QLabel(QStringLiteral("0 / 0"), migrar);
    lblContador->setObjectName(QStringLiteral("lblContador"));
    pgbProgresso = new QProgressBar(migrar);
    pgbProgresso->setObjectName(QStringLiteral("pgbProgresso"));
    migrarLayout->addWidget(lblContador);
    migrarLayout->addWidget(pgbProgresso);
    auto *migrarButtons = new QHBoxLayout;
    btnFechar2 = botao(migrar, "btnFechar2", QStringLiteral("&Fechar"));
    btnAjuda = botao(migrar, "btnAjuda", QStringLiteral("Ajuda"));
    btnMigrarDados = botao(migrar, "btnMigrarDados", QStringLiteral("&Migrar Dados"));
    for (QPushButton *b : {btnMigrarDados, btnAjuda, btnFechar2})
        migrarButtons->addWidget(b);
    migrarLayout->addLayout(migrarButtons);

    auto *third = new QWidget(pgcPrincipal);
    auto *thirdLayout = new QVBoxLayout(third);
    auto *thirdGrids = new QHBoxLayout;
    m_quadras = new GridQuery(this);
    dbgQuadras = grade(third, "dbgQuadras", m_quadras);
    dbgOrigem3 = grade(third, "dbgOrigem3", m_modelOrigem);
    thirdGrids->addWidget(dbgQuadras);
    thirdGrids->addWidget(dbgOrigem3);
    thirdLayout->addLayout(thirdGrids, 1);
    memMigracao = new QPlainTextEdit(third);
    memMigracao->setObjectName(QStringLiteral("memMigracao"));
    memMigracao->setReadOnly(true);
    thirdLayout->addWidget(memMigracao, 1);
    BitBtn3 = botao(third, "BitBtn3", QStringLiteral("BitBtn3"));
    thirdLayout->addWidget(BitBtn3, 0, Qt::AlignRight);

    pgcPrincipal->addTab(info, QStringLiteral("Informações"));
    pgcPrincipal->addTab(migrar, QStringLiteral("Migrar Dados"));
    pgcPrincipal->addTab(third, QStringLiteral("TabSheet3"));
    pgcPrincipal->setCurrentWidget(third);

    stbPrincipal = new shell::PanelStatusBar(this);
    stbPrincipal->setObjectName(QStringLiteral("stbPrincipal"));
    stbPrincipal->addPanel(250);
    stbPrincipal->addPanel(0);
    layout->addWidget(stbPrincipal);

    connect(btnProcurar, &QPushButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("Pasta"), dlbDiretorio->text());
        if (!dir.isEmpty())
            dlbDiretorio->setText(dir);
    });
    connect(btnReconhecerBase, &QPushButton::clicked, this, &TfrmMigraDados::ReconhecerBase);
    connect(btnMigrarDados, &QPushButton::clicked, this, &TfrmMigraDados::MigrarDados);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmMigraDados::BitBtn3Click);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnFechar2, &QPushButton::clicked, this, &QDialog::accept);
    resize(820, 560);
}

// The user name, the panel texts and the block list are taken at each show, not in the
// constructor, so a reopened window shows their present values.
void TfrmMigraDados::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setWindowTitle(QStringLiteral("Sistema de Cotas  - Usuário : ") + gNmauxsan + QLatin1Char(' '));
    stbPrincipal->setPanelText(0, gDsidedis);
    stbPrincipal->setPanelText(1, gStatusInquerito);
    mostrarQuadras();
}

void TfrmMigraDados::mostrarQuadras()
{
    // The block table as it stands, read a page at a time.
    try {
        m_quadras->open(shell::shellDb(),
                        QStringLiteral("SELECT nridedis, nrideaab, cdquactm, cdzonctm, nrsetcen, nrsetctm FROM qe701008"),
                        {QStringLiteral("nridedis"), QStringLiteral("nrideaab"), QStringLiteral("cdquactm")});
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmMigraDados::mostrarTabela(QStandardItemModel *model, const files::DbfTable &table)
{
    // clear() drops the headers along with the rows, so the headers are set again from the new
    // table's fields. The model takes ownership of the items appended to it.
    model->clear();
    QStringList headers;
    for (const files::DbfField &f : table.fields)
        headers << f.name;
    model->setHorizontalHeaderLabels(headers);
    for (const QVariantList &row : table.rows) {
        QList<QStandardItem *> items;
        for (const QVariant &v : row)
            items << new QStandardItem(v.toString());
        model->appendRow(items);
    }
}

void TfrmMigraDados::ReconhecerBase()
{
    // Lowered before the read, so a failed attempt also blocks the two later steps. Otherwise they
    // would go on with the table and folder of an earlier successful read, which m_origem and
    // m_pasta still hold.
    m_aberta = false;
    const QString pasta = dlbDiretorio->text().trimmed();
    try {
        m_origem = migracao::lerOrigem(pasta);
    } catch (const std::exception &) {
        ui::dialogs().error(QStringLiteral("Conecção com a Base de origem falhou!"), {}, this);
        return;
    }
    m_pasta = pasta;
    m_aberta = true;
    memResumo->appendPlainText(QStringLiteral("Local:") + pasta);
    mostrarTabela(m_modelOrigem, m_origem);
    pgbProgresso->setRange(0, 20000);
    pgbProgresso->setValue(0);
}

void TfrmMigraDados::MigrarDados()
{
    if (!m_aberta) {
        ui::dialogs().error(QStringLiteral("Conecção com uma das Bases falhou! Tente novamente."), {}, this);
        return;
    }
    const int total = int(m_origem.rows.size());
    try {
        migracao::copiarParaDestino(m_pasta, m_origem, [this, total](int done) {
            // The bar has a fixed range up to 20000, while the label shows the real count. With
            // 25000 rows the bar stays full from row 20000 and the label goes on to "25000 /
            // 25000".
            pgbProgresso->setValue(std::min(done, pgbProgresso->maximum()));
            lblContador->setText(QStringLiteral("%1 / %2").arg(done).arg(total));
        });
        mostrarTabela(m_modelDestino, files::readDbf(QDir(m_pasta).filePath(QStringLiteral("destino2005.dbf"))));
    } catch (const std::exception &e) {
        ui::dialogs().error(QString::fromLocal8Bit(e.what()), {}, this);
    }
}

void TfrmMigraDados::BitBtn3Click()
{
    if (!m_aberta) {
        ui::dialogs().error(QStringLiteral("Conecção com uma das Bases falhou! Tente novamente."), {}, this);
        return;
    }
    migracao::Resultado r;
    try {
        // `r` is passed in rather than taken from the return value, so the blocks inserted before
        // a database error are still listed.
        migracao::migrarQuadras(shell::shellDb(), m_origem, &r);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // Reached after an error as well: the memo and the refreshed grid then show how far the run
    // came.
    for (const QString &line : std::as_const(r.resumo))
        memMigracao->appendPlainText(line);
    mostrarQuadras();
}

} // namespace murva::territory
