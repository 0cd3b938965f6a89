// Saving and loading a channel's pressure method in the parameter database.
#include "PM_Bridge.h"
#include "PM_Classes.h"
#include "PdbshBridge.h"

namespace {

// Saves a channel's pressure method to the parameter database and loads it back. The controller
// that exists at the time decides which entries are used. Loading does not look at the stored
// mode, so a controller of the right kind must be in place beforehand. Loaded programmes go
// through the ramp calculation, and a proxy channel's board is sent the loaded values too.
constexpr i_t kInstrumentRecord = 0;
constexpr i_t kMsPerSecond = 1000;

// A stored set point as whole Pa; a stored value that is not a number or out of range leaves the
// set point as it is.
void loadSetpoint(i_t channel, SYS_PDB_INDEX_t index, r_t* asRead, i_t* target) {
  *asRead = PDBSH_ReadReal(channel, index);
  // The result is not needed here: asRead already holds the raw value, which the caller forwards
  // to a proxy board even when the conversion leaves the target alone.
  PM_toInteger(*asRead, false, target);
}

}  // namespace

void PM_BRIDGE_WritePersistentData(i_t p_Channel) {
  if (const PM_IsoCTL* iso = PM_findIsoCTL(p_Channel)) {
    PDBSH_WritePctlMode(p_Channel, SYS_PDB_INDEX_EGC_MODE_e, SYS_PCTL_MODE_ISOBARIC_e);
    PDBSH_WriteReal(p_Channel, SYS_PDB_INDEX_EGC_INIT_P_e, iso->PressureSetpoint);
    return;
  }
  if (const PM_ProgCTL* prog = PM_findProgCTL(p_Channel)) {
    PDBSH_WritePctlMode(p_Channel, SYS_PDB_INDEX_EGC_MODE_e, SYS_PCTL_MODE_PROGRAM_e);
    PDBSH_WriteReal(p_Channel, SYS_PDB_INDEX_EGC_INIT_P_e, prog->InitialPressureSetpoint);
    // Saved in milliseconds, as held, and loaded again without scaling.
    PDBSH_WriteInteger(p_Channel, SYS_PDB_INDEX_EGC_INITIAL_TIME_e, prog->InitialTime);
    PDBSH_WriteInteger(p_Channel, SYS_PDB_INDEX_EGC_RISE_P_e, prog->RampRate);
    PDBSH_WriteReal(p_Channel, SYS_PDB_INDEX_EGC_FINAL_P_e, prog->FinalPressureSetpoint);
    PDBSH_WriteInteger(p_Channel, SYS_PDB_INDEX_RUN_TIME_e, prog->RunTime);
    return;
  }
  const PM_SPEC* setup = PM_findSPEC(p_Channel);
  if (setup == nullptr) return;
  // A manual loop has no set point of its own, so the setup's default pressure is saved in its
  // place.
  if (PM_findManCTL(p_Channel) != nullptr) {
    PDBSH_WritePctlMode(p_Channel, SYS_PDB_INDEX_EGC_MODE_e, SYS_PCTL_MODE_MANUAL_e);
    PDBSH_WriteReal(p_Channel, SYS_PDB_INDEX_EGC_INIT_P_e, setup->DefaultPressure);
    return;
  }
  // No controller at all: the channel is saved as isobaric at its default pressure, with the
  // programme entries at their lower limits. The run time entry is left untouched.
  const PM_MLIM* limits = PM_limits();
  if (limits == nullptr) return;
  PDBSH_WritePctlMode(p_Channel, SYS_PDB_INDEX_EGC_MODE_e, SYS_PCTL_MODE_ISOBARIC_e);
  PDBSH_WriteReal(p_Channel, SYS_PDB_INDEX_EGC_INIT_P_e, setup->DefaultPressure);
  PDBSH_WriteInteger(p_Channel, SYS_PDB_INDEX_EGC_INITIAL_TIME_e, limits->MinInitialTime);
  PDBSH_WriteInteger(p_Channel, SYS_PDB_INDEX_EGC_RISE_P_e, limits->MinRampRate);
  PDBSH_WriteReal(p_Channel, SYS_PDB_INDEX_EGC_FINAL_P_e, limits->MinFinalPressure);
}

void PM_BRIDGE_ReadPersistentData(i_t p_Channel) {
  PM_PLE* ple = PM_findPLE(p_Channel);
  if (ple == nullptr) return;
  const bool proxy = PM_isProxyChannel(p_Channel);
  // Read from the instrument's record, not the channel's, so each channel loads the same value.
  ple->StabilizationTime = PDBSH_ReadInteger(kInstrumentRecord, SYS_PDB_INDEX_STABILIZATION_TIME_e);
  if (proxy) PM_PROXY_WriteStabilizationTime(ple->StabilizationTime);

  if (PM_IsoCTL* iso = PM_isoOf(ple)) {
    r_t initial = 0.0;
    loadSetpoint(p_Channel, SYS_PDB_INDEX_EGC_INIT_P_e, &initial, &iso->PressureSetpoint);
    if (proxy) PM_PROXY_WriteInitialSetpoint(p_Channel, initial);
  } else if (PM_ProgCTL* prog = PM_progOf(ple)) {
    r_t initial = 0.0;
    r_t final = 0.0;
    loadSetpoint(p_Channel, SYS_PDB_INDEX_EGC_INIT_P_e, &initial, &prog->InitialPressureSetpoint);
    prog->CurrentPressureSetpoint = prog->InitialPressureSetpoint;
    prog->InitialTime = PDBSH_ReadInteger(p_Channel, SYS_PDB_INDEX_EGC_INITIAL_TIME_e);
    prog->RampRate = PDBSH_ReadInteger(p_Channel, SYS_PDB_INDEX_EGC_RISE_P_e);
    loadSetpoint(p_Channel, SYS_PDB_INDEX_EGC_FINAL_P_e, &final, &prog->FinalPressureSetpoint);
    prog->RunTime = PDBSH_ReadInteger(p_Channel, SYS_PDB_INDEX_RUN_TIME_e);
    // Has to follow all five loads, since the rise and final times are derived from them together.
    PM_ProgCTL_op_computeRamp(prog);
    if (proxy) {
      PM_PROXY_WriteInitialSetpoint(p_Channel, initial);
      // The board takes seconds here, as in PM_BRIDGE_WriteInitialTime, so 1500 ms is sent as 1.
      PM_PROXY_WriteInitialTime(p_Channel, prog->InitialTime / kMsPerSecond);
      PM_PROXY_WriteRampRate(p_Channel, prog->RampRate);
      PM_PROXY_WriteFinalSetpoint(p_Channel, final);
      PM_PROXY_WriteRunTime(p_Channel, prog->RunTime);
    }
  }
}
