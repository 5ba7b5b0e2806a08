#pragma once
// The login and work context: process-wide values that every screen reads by
// name. All texts start empty and all numbers at 0; dates are "dd/mm/yyyy".
#include <QString>

// Login context
inline QString gNmauxsan;            // logged user's name, upper case
inline QString gCdauxsan;            // logged user's code; empty: nobody logged in
inline QString gCdatisan;            // access level from the login form: SUP, ADM, OPE, CON
inline QString gCdatisan_2;          // access level read from the user row
inline QString gCodUsuarioGrupo;     // permission profile
inline QString gNridedis;            // user's district: "0" central/laboratory, "1000".."9000"
inline QString gCodDistrito;         // district chosen at login: "0000".."9000"
inline short gIdxDistrito = 0;       // its digit
inline QString gDsidedis;            // district caption for status bars
inline int gBancoSelecionado = 0;    // 0 processing database, 1 research database
inline QString gNmauxsanSupervisor;  // central supervisor of a login on behalf
inline int gLoginCancelado = 0;      // 1 when the login was left with its exit button

// Work context: canine survey
inline QString gModuloMenu;          // "0" canine survey, "1" insecticide operation
inline QString gNomeModulo;
inline int gModulo = 0;
inline QString gNuminca;
inline QString gNuminca_2;
inline QString gNumIdtoInqrCani;
inline QString gDescinca;
inline QString gDesInqrCani;
inline QString gDatInicInqr;
inline QString gDatFimInqr;
inline QString gDtinicioinca;
inline QString gDtfiminca;
inline QString gStatusInquerito;

// Work context: insecticide operation
inline QString gNumOper;
inline QString gDescOper;
inline QString gDescOper_2;
inline QString gDtinicioOper;
inline QString gDtfimOper;
inline QString gNumIdtoOper;
// The operation last shown by the operations register. They stay apart from
// the current operation's description and period (gDescOper, gDtinicioOper,
// gDtfimOper), which bound the spraying dates of gNumOper's bulletins.
inline QString gDesOper;
inline QString gDatInicOper;
inline QString gDatFimOper;

// Work context of the larval-survey and treatment module
inline QString gNridepes, gDsidepes, gDtinipes, gDtfimpes;
inline QString gNridetra, gDsidetra, gDtinitra, gDtfintra;
// The current entomological inquiry; its period is the pair gDatInicInqr,
// gDatFimInqr shared with the canine survey.
inline QString gNumIdtoInqrEntl, gDesInqrEntl;

// Bulletin header of the larval-survey and treatment module
inline QString gBolNrideati, gBolNrideatt, gBolNrideaab, gBolDsideaab;
inline QString gBolCdauxsan, gBolDsauxsan, gBolNridetur;
inline QString gBolCdsupati, gBolDssupati, gBolCdsupatt, gBolDssupatt;
inline QString gBolNridesep, gBolDsidesep, gBolDtreaati, gBolDtreaatt;
inline QString gBolNrideamo, gBolQuarteirao, gBolTpuniamo;
// Treatment of the bulletin shown and the unit type of its last property
inline QString gBolNridetra, gBolTpuniloc;
inline short gBolIdxTpidetra = 0;

// Hand-over values between screens
inline QString gNumbole;
inline QString gCatbole;
inline QString gNumsitu;
inline QString gTipomat;
inline int gNumRelatorio = 0;
inline int gNumTabelaExportacao = 0;
inline QString gDataInicialRel;
inline QString gDataFinalRel;
inline QString gDistritoRel;

namespace murva::shell {
// Back to the state of a program that has just started (tests use it).
void resetContext();

// The context's numeric values as numbers; 0 when empty or not a number.
namespace ctx {
inline int cdauxsan() { return gCdauxsan.toInt(); }
inline int nridedis() { return gNridedis.toInt(); }
inline int codDistrito() { return gCodDistrito.toInt(); }
inline int numinca() { return gNuminca.toInt(); }
inline int numIdtoInqrCani() { return gNumIdtoInqrCani.toInt(); }
inline int numOper() { return gNumOper.toInt(); }
inline int numIdtoOper() { return gNumIdtoOper.toInt(); }
inline int nridepes() { return gNridepes.toInt(); }
inline int nridetra() { return gNridetra.toInt(); }
inline int numbole() { return gNumbole.toInt(); }
} // namespace ctx
} // namespace murva::shell
