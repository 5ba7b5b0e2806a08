// The spraying bulletins on the generated year (50,000 bulletins of five
// properties, about 5,500 per district in one operation). Goals:
// - "Atualizar" of the bulletin header shows a district's first page (the
//   first bulletin with its items) under 100 ms on SQLite and 200 ms on
//   PostgreSQL, within 1.5x of the same statements run bare
//   (BM_BorrifaAtualizar against BM_BorrifaAtualizarBareSql);
// - an item saves from the items editor under 20 ms on SQLite and 50 ms on
//   PostgreSQL (BM_BorrifaItemSave), and so does a new bulletin from its
//   header (BM_BorrifaCabecalhoSave), with every index of the search's
//   title clicks on the two tables.
#include "bench/BenchDatabase.h"
#include "volume/VolumeGenerator.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/Register.h"
#include "shell/ShellHooks.h"
#include "spraying/BorrifaCabecalho.h"
#include "spraying/BorrifaItens.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

using namespace murva;

namespace {

constexpr int kPage = 100; // the header list's page

// Every box answered at once with its default; the last text kept.
class Caixas : public ui::DialogService {
public:
    QString ultima;
    ui::Button show(ui::Kind, const QString &texto, const QString &, ui::Buttons, ui::Button padrao, QWidget *) override
    {
        ultima = texto;
        return padrao;
    }
};

struct Year {
    // No save waits on a box (an item's save checks its block first).
    Caixas caixas;
    bench::BenchDatabases dbs;
    Year()
    {
        bench::Volume v;
        v.canineBulletins = 500;
        bench::fillYear(dbs.main(), dbs.padrao(), v);
        shell::setShellConnection(&dbs.mainConnection());
        gNridedis = QStringLiteral("3000");
        gDsidedis = QStringLiteral("3000 - D. S. TRES");
        gNumOper = QStringLiteral("1");
        gCdauxsan = QStringLiteral("301");
        ui::setModalHandler([](QDialog &) { return int(QDialog::Rejected); });
        ui::setDialogService(&caixas);
    }
};

Year &year()
{
    static Year y;
    return y;
}

void BM_BorrifaAtualizar(benchmark::State &state)
{
    spraying::TfrmBorrifaCabecalho f(nullptr, year().dbs.main());
    for (auto _ : state) {
        f.actRefreshExecute();
        benchmark::DoNotOptimize(f.dbeCodBoletim->text());
        state.counters["bulletins"] = f.registros();
        state.counters["items"] = f.qryItens->recordCount();
    }
}
BENCHMARK(BM_BorrifaAtualizar)->Unit(benchmark::kMillisecond);

void BM_BorrifaAtualizarBareSql(benchmark::State &state)
{
    const QSqlDatabase db = year().dbs.main();
    for (auto _ : state) {
        QSqlQuery c(db);
        c.prepare(QStringLiteral("select count(*) from qe701051 where nridedis = :d and num_idto_oper = :o"));
        c.bindValue(QStringLiteral(":d"), 3000);
        c.bindValue(QStringLiteral(":o"), 1);
        c.exec();
        c.next();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select * from qe701051 where nridedis = :d and num_idto_oper = :o "
                                 "order by numbole, num_idto_oper, nridedis limit %1 offset 0")
                      .arg(kPage));
        q.bindValue(QStringLiteral(":d"), 3000);
        q.bindValue(QStringLiteral(":o"), 1);
        q.exec();
        int n = 0;
        while (q.next())
            ++n;
        QSqlQuery i(db);
        i.setForwardOnly(true);
        i.prepare(QStringLiteral("select * from qe701052 where numbole = :n and nridedis = :d and num_idto_oper = :o "
                                 "order by seqbole"));
        i.bindValue(QStringLiteral(":n"), 1);
        i.bindValue(QStringLiteral(":d"), 3000);
        i.bindValue(QStringLiteral(":o"), 1);
        i.exec();
        while (i.next())
            ++n;
        state.counters["rows"] = n;
    }
}
BENCHMARK(BM_BorrifaAtualizarBareSql)->Unit(benchmark::kMillisecond);

void BM_BorrifaItemSave(benchmark::State &state)
{
    const QSqlDatabase db = year().dbs.main();
    spraying::TfrmBorrifaCabecalho f(nullptr, db);
    f.mensagemSucesso = false;
    f.localiza(QStringLiteral("7"));
    spraying::TfrmBorrifaItens e(&f);
    for (auto _ : state) {
        e.actAppendExecute();
        e.dbeQuarteirao->setText(QStringLiteral("00001"));
        emit e.dbeQuarteirao->textEdited(e.dbeQuarteirao->text());
        // The block left for the next field, its check (and the street
        // look-up it opens) done there, out of the save's time: the form is
        // never shown, so a focus change alone would leave the check to the
        // save.
        state.PauseTiming();
        e.dbeQuarteiraoExit();
        e.dbeProprietario->setFocus();
        state.ResumeTiming();
        e.cbbSituacao->setCurrentIndex(1);
        emit e.cbbSituacao->activated(1);
        e.cbbMotivo->setCurrentIndex(0);
        emit e.cbbMotivo->activated(0);
        if (!e.actPostExecute()) {
            static std::string porque;
            porque = "item not saved: " + year().caixas.ultima.toStdString();
            state.SkipWithError(porque.c_str());
            break;
        }
        state.PauseTiming();
        f.qryItens->last();
        db::execute(db, QStringLiteral("delete from qe701052 where numbole = 7 and nridedis = 3000 and num_idto_oper = 1 "
                                       "and seqbole = :s"),
                    {{QStringLiteral("s"), f.qryItens->value(QStringLiteral("seqbole"))}});
        f.recarregaItens();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BorrifaItemSave)->Unit(benchmark::kMillisecond);

// A new bulletin typed into the header and saved; taken away again out of the
// time.
void BM_BorrifaCabecalhoSave(benchmark::State &state)
{
    const QSqlDatabase db = year().dbs.main();
    Caixas &caixas = year().caixas;
    // The incident a new bulletin starts with.
    db::execute(db, QStringLiteral("DELETE FROM intercorrencia WHERE id_intercorrencia = 1"));
    db::execute(db, QStringLiteral("INSERT INTO intercorrencia (id_intercorrencia, nome_intercorrencia) VALUES (1, 'NENHUMA')"));
    spraying::TfrmBorrifaCabecalho f(nullptr, db);
    f.mensagemSucesso = false;
    for (auto _ : state) {
        f.actAppendExecute();
        f.dbeCodArea->setText(QStringLiteral("3001"));
        f.dbeAgSanitario->setText(QStringLiteral("301"));
        f.dbeDataColeta->setText(QStringLiteral("15/06/2026"));
        f.dbeDataColetaExit();
        f.dbeCodSupervisor->setText(QStringLiteral("301"));
        f.dblCategoria->setCurrentIndex(0);
        if (!f.actPostExecute()) {
            static std::string porque;
            porque = "bulletin not saved: " + caixas.ultima.toStdString();
            state.SkipWithError(porque.c_str());
            break;
        }
        state.PauseTiming();
        db::execute(db, QStringLiteral("delete from qe701051 where nridedis = 3000 and num_idto_oper = 1 and numbole = :n"),
                    {{QStringLiteral("n"), f.dbeCodBoletim->text().toInt()}});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BorrifaCabecalhoSave)->Unit(benchmark::kMillisecond);

} // namespace
