// Saving and loading a detector's settings in the parameter database.
#include "PdbshBridge.h"
#include "TCD_Bridge.h"
#include "TCD_Classes.h"

namespace {

// A fresh database (or one of another layout) holds no detector settings: its zeros would be a gain
// of a quarter and a filament limit of 0 degrees.
bool databaseHoldsSettings() {
  return PDBSH_ReadInteger(0, SYS_PDB_INDEX_PDB_VERSION_e) == PDBSH_ReadPDBVersion();
}

}  // namespace

void TCD_EXTERNAL_TCD_op_ReadPersistentData(i_t p_Channel) {
  TCD_DET* det = TCD_findDET(p_Channel);
  if (det == nullptr) return;
  if (!databaseHoldsSettings()) {
    // The detector keeps the gain it was created with and takes its default filament limit.
    const TCD_SPEC* setup = TCD_spec();
    if (!det->IsProxy && setup != nullptr) {
      TCD_EXTERNAL_TCD_op_WriteMaxFilamentTemperature(p_Channel, setup->DefaultFilamentTemperature);
    }
    return;
  }
  const i_t temperature = PDBSH_ReadInteger(p_Channel, SYS_PDB_INDEX_MAX_FILAMENT_TEMP_e);
  const SYS_PGA_SETTING_t gain = PDBSH_ReadGainSetting(p_Channel, SYS_PDB_INDEX_TCD_GAIN_e);
  const SYS_ON_OFF_t invert = PDBSH_ReadOnOff(p_Channel, SYS_PDB_INDEX_INVERT_DET_SIGNAL_e);
  const r_t start = PDBSH_ReadReal(p_Channel, SYS_PDB_INDEX_INVERT_DET_SIGNAL_START_e);
  const r_t stop = PDBSH_ReadReal(p_Channel, SYS_PDB_INDEX_INVERT_DET_SIGNAL_STOP_e);
  det->InvertSignalStart = start;
  det->InvertSignalStop = stop;
  if (det->IsProxy) {
    TCD_PROXY_WriteMaxFilamentTemperature(p_Channel, temperature);
    TCD_PROXY_WriteSimMode(p_Channel, det->SimMode);
    TCD_PROXY_WriteGainSetting(p_Channel, gain);
    TCD_PROXY_WriteInvertSignal(p_Channel, invert);
    return;
  }
  TCD_EXTERNAL_TCD_op_WriteGainSettingEx(p_Channel, gain);
  TCD_EXTERNAL_TCD_op_WriteMaxFilamentTemperature(p_Channel, temperature);
  TCD_EXTERNAL_TCD_op_WriteInvertSignal(p_Channel, invert);
  // Switching inversion off clears the window; restoring a stored method keeps the stored one, or a
  // loaded slot (or a restart) would give back another method than the one saved.
  det->InvertSignalStart = start;
  det->InvertSignalStop = stop;
}

void TCD_EXTERNAL_TCD_op_WritePersistentData(i_t p_Channel) {
  const TCD_DET* det = TCD_findDET(p_Channel);
  if (det == nullptr) {
    const TCD_SPEC* setup = TCD_spec();
    PDBSH_WriteInteger(p_Channel, SYS_PDB_INDEX_MAX_FILAMENT_TEMP_e, setup != nullptr ? setup->DefaultFilamentTemperature : 0);
    PDBSH_WriteGainSetting(p_Channel, SYS_PGA_SETTING_AUTORANGE_e, SYS_PDB_INDEX_TCD_GAIN_e);
    PDBSH_WriteOnOff(p_Channel, SYS_PDB_INDEX_AUTORANGE_ON_e, SYS_ON_OFF_ON_e);
    PDBSH_WriteOnOff(p_Channel, SYS_PDB_INDEX_INVERT_DET_SIGNAL_e, SYS_ON_OFF_OFF_e);
    return;
  }
  PDBSH_WriteInteger(p_Channel, SYS_PDB_INDEX_MAX_FILAMENT_TEMP_e, det->MaxFilamentTemperature);
  PDBSH_WriteGainSetting(p_Channel, det->GainSetting, SYS_PDB_INDEX_TCD_GAIN_e);
  PDBSH_WriteOnOff(p_Channel, SYS_PDB_INDEX_AUTORANGE_ON_e,
                   det->GainSetting == SYS_PGA_SETTING_AUTORANGE_e ? SYS_ON_OFF_ON_e : SYS_ON_OFF_OFF_e);
  PDBSH_WriteOnOff(p_Channel, SYS_PDB_INDEX_INVERT_DET_SIGNAL_e, det->InvertSignal);
  PDBSH_WriteReal(p_Channel, SYS_PDB_INDEX_INVERT_DET_SIGNAL_START_e, det->InvertSignalStart);
  PDBSH_WriteReal(p_Channel, SYS_PDB_INDEX_INVERT_DET_SIGNAL_STOP_e, det->InvertSignalStop);
}
