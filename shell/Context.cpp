/*
 * Returns the process-wide login and work context to its starting values: texts are emptied and
 * numbers set to 0. The lists are kept by hand, so a value newly added to the header must be added
 * here too, or it survives the reset.
 */
#include "shell/Context.h"

namespace murva::shell {

void resetContext()
{
    // The loop runs over pointers so that clear() reaches the globals themselves; a list of
    // QString values would hold copies.
    for (QString *s : {&gNmauxsan, &gCdauxsan, &gCdatisan, &gCdatisan_2, &gCodUsuarioGrupo, &gNridedis,
                       &gCodDistrito, &gDsidedis, &gNmauxsanSupervisor, &gModuloMenu, &gNomeModulo,
                       &gNuminca, &gNuminca_2, &gNumIdtoInqrCani, &gDescinca, &gDesInqrCani, &gDatInicInqr,
                       &gDatFimInqr, &gDtinicioinca, &gDtfiminca, &gStatusInquerito, &gNumOper, &gDescOper,
                       &gDescOper_2, &gDtinicioOper, &gDtfimOper, &gNumIdtoOper, &gDesOper, &gDatInicOper,
                       &gDatFimOper, &gNridepes, &gDsidepes,
                       &gDtinipes, &gDtfimpes, &gNridetra, &gDsidetra, &gDtinitra, &gDtfintra,
                       &gNumIdtoInqrEntl, &gDesInqrEntl, &gBolNrideati, &gBolNrideatt, &gBolNrideaab,
                       &gBolDsideaab, &gBolCdauxsan,
                       &gBolDsauxsan, &gBolNridetur, &gBolCdsupati, &gBolDssupati, &gBolCdsupatt,
                       &gBolDssupatt, &gBolNridesep, &gBolDsidesep, &gBolDtreaati, &gBolDtreaatt,
                       &gBolNrideamo, &gBolQuarteirao, &gBolTpuniamo, &gBolNridetra, &gBolTpuniloc, &gNumbole, &gCatbole, &gNumsitu,
                       &gTipomat, &gDataInicialRel, &gDataFinalRel, &gDistritoRel})
        s->clear();
    gIdxDistrito = 0;
    gBancoSelecionado = 0;
    gLoginCancelado = 0;
    gModulo = 0;
    gBolIdxTpidetra = 0;
    gNumRelatorio = 0;
    gNumTabelaExportacao = 0;
}

} // namespace murva::shell
