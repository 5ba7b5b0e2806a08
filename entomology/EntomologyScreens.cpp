#include "entomology/EntomologyScreens.h"
#include "entomology/Atvcmppsc.h"
#include "entomology/CadastroCodigo.h"
#include "entomology/ConsBol.h"
#include "entomology/EstatProd.h"
#include "entomology/ExpTab.h"
#include "entomology/Expurgo.h"
#include "entomology/Dadospesq.h"
#include "entomology/INQENTO.h"
#include "entomology/IdentTrat.h"
#include "entomology/Atvcmptra.h"
#include "entomology/QuartConcl.h"
#include "entomology/PESQ.h"
#include "entomology/Psqexm.h"
#include "entomology/SemEpid.h"
#include "entomology/Tratamento.h"

#include "entomology/RelAtividadeEnd.h"
#include "entomology/ReportScreens.h"
#include "shell/Context.h"
#include "shell/Screens.h"

namespace murva::entomology {

void registerEntomologyScreens()
{
    // Only the week calendar has a visible command (601); the others are
    // opened by class name, as the hidden production menu would.
    const auto add = [](const QString &screen, void (*abrir)(QWidget *)) {
        shell::registerScreen(screen, [abrir](const shell::ScreenRequest &r) { abrir(r.parent); });
    };
    add(QStringLiteral("TfrmSemEpid"), abrirSemEpid);
    add(QStringLiteral("TfrmPESQ"), abrirPESQ);
    add(QStringLiteral("TfrmTratamento"), abrirTratamento);
    add(QStringLiteral("TfrmDeposito"), abrirDeposito);
    add(QStringLiteral("TfrmTipoZoo"), abrirTipoZoo);
    add(QStringLiteral("TfrmINQENTO"), abrirINQENTO);
    add(QStringLiteral("TfrmDadospesq"), abrirDadospesq);
    add(QStringLiteral("TfrmAtvcmppsc"), abrirAtvcmppsc);
    add(QStringLiteral("TfrmPsqexm"), abrirPsqexm);
    add(QStringLiteral("TfrmConsBol400"), abrirConsBol400);
    add(QStringLiteral("TfrmConsBol401"), abrirConsBol401);
    add(QStringLiteral("TfrmESTAT_PROD"), abrirESTAT_PROD);
    add(QStringLiteral("TFormExp"), abrirFormExp);
    add(QStringLiteral("TForm1"), abrirForm1);
    add(QStringLiteral("TfrmExpurgo3"), abrirExpurgo3);
    // The export items set the table code before they ask for the screen;
    // a request by class name may carry it as its "tabela" value.
    shell::registerScreen(QStringLiteral("TfrmExpTab"), [](const shell::ScreenRequest &r) {
        if (r.values.contains(QStringLiteral("tabela")))
            gNumTabelaExportacao = r.values.value(QStringLiteral("tabela")).toInt();
        abrirExpTab(r.parent);
    });
    add(QStringLiteral("TfrmIdentTrat"), abrirIdentTrat);
    add(QStringLiteral("TfrmAtvcmptra"), abrirAtvcmptra);
    add(QStringLiteral("TfrmQuartConcl"), abrirQuartConcl);
    registerNumberedReportScreens();
    registerRelAtividadeEnd();
}

} // namespace murva::entomology
