// The spraying exports on the generated year (50,000 bulletins of five
// properties). Goals:
// - the search's "&Exportar..." writing 100,000 result rows to a dBase file
//   under 5 s on either engine (BM_ExportarPesquisa100k: the five months of
//   every district, through the screen, from the save dialog to the message);
// - the older search's geocoded export of 10,000 rows (names, block
//   centroids and the house coordinates of each row) under 5 s on SQLite and
//   8 s on PostgreSQL (BM_ExportacaoGeocodificada10k).
#include "bench/BenchDatabase.h"
#include "volume/VolumeGenerator.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "spraying/BirrifacaoPesquisa3.h"
#include "spraying/ExportacaoGeocodificada.h"
#include "spraying/ExportacaoPesquisaBorrifacao.h"
#include "spraying/PesquisaAntiga.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace murva;

namespace {

// Every box answered at once with its default.
class Silencio : public ui::DialogService {
public:
    ui::Button show(ui::Kind, const QString &, const QString &, ui::Buttons, ui::Button padrao, QWidget *) override
    {
        return padrao;
    }
};

struct Year {
    bench::BenchDatabases dbs;
    QTemporaryDir pasta;
    Silencio silencio;
    Year()
    {
        bench::Volume v;
        v.canineBulletins = 500;
        bench::fillYear(dbs.main(), dbs.padrao(), v);
        shell::setShellConnection(&dbs.mainConnection());
        gNridedis = QStringLiteral("0");
        gNumOper = QStringLiteral("1");
        ui::setDialogService(&silencio);
        ui::setModalHandler([this](QDialog &d) {
            auto *save = qobject_cast<QFileDialog *>(&d);
            if (!save)
                return int(QDialog::Rejected);
            save->selectFile(pasta.filePath(QStringLiteral("pesquisa")));
            return int(QDialog::Accepted);
        });
    }
};

Year &year()
{
    static Year y;
    return y;
}

void BM_ExportarPesquisa100k(benchmark::State &state)
{
    spraying::TfrmBirrifacaoPesquisa3 f(nullptr, year().dbs.main());
    f.show();
    f.cmbDistrito->setEditText(QStringLiteral("0000 - CCZ"));
    f.dttDataInicio->setDate(QDate(2026, 1, 1));
    f.dttDataFim->setDate(QDate(2026, 5, 26));
    f.BitBtn1Click();
    for (auto _ : state) {
        f.actExportarExecute();
        state.PauseTiming();
        delete frmDicioarioBorrifacao.data();
        state.ResumeTiming();
    }
    state.counters["rows"] = f.qryPrincipal->rowCount();
    state.counters["bytes"] = double(QFileInfo(year().pasta.filePath(QStringLiteral("pesquisa.dbf"))).size());
}
BENCHMARK(BM_ExportarPesquisa100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportacaoGeocodificada10k(benchmark::State &state)
{
    const QSqlDatabase db = year().dbs.main();
    const QString bin = year().pasta.filePath(QStringLiteral("Bin"));
    QDir().mkpath(bin);
    spraying::garanteModeloBorrifacao(bin);
    spraying::FiltrosBorrifacaoPesquisa filtros;
    filtros.inicio = QDate(2026, 3, 1);
    filtros.fim = QDate(2026, 3, 15);
    const spraying::ConsultaBorrifacaoPesquisa c = spraying::ConsultaBorrifacaoPesquisa::monta(filtros);
    qint64 linhas = 0;
    for (auto _ : state) {
        db::Query q(db, c.select + QStringLiteral(" order by seqbole"));
        q.bind(c.valores).exec();
        linhas = spraying::exportarBorrifacaoGeocodificada(db, q.raw(), bin, year().pasta.filePath(QStringLiteral("geo")),
                                                           QStringLiteral("100"));
    }
    state.counters["rows"] = double(linhas);
}
BENCHMARK(BM_ExportacaoGeocodificada10k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
