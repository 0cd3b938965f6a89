// The setup bridge: carrier gas, flush settings, continuous flow, waiting for the external ready
// input and the network parameters.
#include <ace/Log_Msg.h>

#include "GC_BridgeNeighbours.h"
#include "GC_Classes.h"
#include "GC_Internal.h"
#include "GC_UiBridges.h"
#include "HardwareServices.h"

namespace {

// Channels count from 1 to 4; number 0 is used below for stored items of the instrument itself.
constexpr int kMaxChannel = 4;

// Null until start-up has created the record, so the readers answer 0 and the writers return false
// before then.
GC_NP* networkParameters() { return GC_first<GC_NP>(GC_NP_CLASS_NUMBER); }

// The instrument is the event's target, so the caller must have checked it for null.
void sendInstrument(GC_INSTR* instr, const Escher_xtUMLEventConstant_t& constant) {
  Escher_SendEvent(Escher_NewxtUMLEvent(instr, &constant));
}

}  // namespace

SYS_CARRIER_GAS_TYPE_t GC_UI_SUBRG_op_ReadCarrierGas(i_t p_Channel) {
  const GC_CHCT* chct = GC_channel(p_Channel);
  // Helium is also what gcsafe::carrierGas falls back to for an unknown stored gas.
  return chct != nullptr ? chct->CarrierGas : SYS_CARRIER_GAS_TYPE_HE_e;
}

bool GC_UI_SUBRG_op_WriteCarrierGas(SYS_CARRIER_GAS_TYPE_t p_CarrierGas, i_t p_Channel) {
  GC_CHCT* chct = GC_channel(p_Channel);
  if (chct == nullptr) return false;
  // Relies on helium being the first and argon the last enumerator; a gas added outside that range
  // would be refused.
  if (p_CarrierGas < SYS_CARRIER_GAS_TYPE_HE_e || p_CarrierGas > SYS_CARRIER_GAS_TYPE_AR_e) {
    ACE_ERROR((LM_ERROR, "%t Carrier gas %d of channel %d refused\n", static_cast<int>(p_CarrierGas), p_Channel));
    return false;
  }
  chct->CarrierGas = p_CarrierGas;
  // The detector side gets the gas after the record holds it, and a refused value reaches neither.
  TCD_BRIDGE_SetCarrierGas(p_CarrierGas, p_Channel);
  return true;
}

bool GC_UI_SUBRG_op_ReadExternalReadyWaitEnabled() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr && instr->ExternalReadyWaitEnabled;
}
bool GC_UI_SUBRG_op_ReadFlushCycleActive() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr && instr->FlushCycleActive;
}
bool GC_UI_SUBRG_op_ReadInContinuousFlowMode() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr && instr->InContinuousFlowMode;
}
i_t GC_UI_SUBRG_op_ReadNumberOfFlushCycles() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr ? instr->NumberFlushCycles : 0;
}

bool GC_UI_SUBRG_op_WriteExternalReadyWaitEnabled(bool p_Enable) {
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr) return false;
  // Writing the present value again stores nothing and sends no event, yet still counts as
  // success.
  if (p_Enable != instr->ExternalReadyWaitEnabled) {
    instr->ExternalReadyWaitEnabled = p_Enable;
    GC_KeepPendingBoolean(0, SYS_PDB_INDEX_EXTERNAL_READY_WAIT_ENABLED_e, p_Enable);
    // Enabling the wait while the external input is not ready makes the instrument not ready.
    // Enabling it with the input ready, or disabling it, sends the ready event.
    sendInstrument(instr, (p_Enable && !instr->ExternalReadyIn) ? GC_INSTRevent4c : GC_INSTRevent3c);
  }
  return true;
}
bool GC_UI_SUBRG_op_WriteFlushCycleActive(bool p_Active) {
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr) return false;
  instr->FlushCycleActive = p_Active;
  // Kept under channel 0, as an item of the instrument and not of one channel.
  GC_KeepPendingBoolean(0, SYS_PDB_INDEX_FLUSH_CYCLE_ACTIVE_e, p_Active);
  return true;
}
bool GC_UI_SUBRG_op_WriteNumberOfFlushCycles(i_t p_Cycles) {
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr) return false;
  // Zero cycles is accepted; just negative counts are refused, before the record or the pending
  // value changes.
  if (p_Cycles < 0) {
    ACE_ERROR((LM_ERROR, "%t Number of flush cycles %d refused\n", p_Cycles));
    return false;
  }
  instr->NumberFlushCycles = p_Cycles;
  GC_KeepPendingInteger(0, SYS_PDB_INDEX_NUMBER_FLUSH_CYCLES_e, p_Cycles);
  return true;
}

bool GC_UI_SUBRG_op_WriteInContinuousFlowMode(bool p_Mode) {
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr) return false;
  instr->InContinuousFlowMode = p_Mode;
  GC_KeepPendingBoolean(0, SYS_PDB_INDEX_CONTINUOUS_FLOW_e, p_Mode);
  HDW_CHANNEL_SetSystemContinuousFlowEnabled(p_Mode);
  // The system setting comes first, then the sample valve of each existing, enabled channel
  // follows the mode. Channel numbers may have gaps, so a missing one is skipped and the loop goes
  // on.
  for (int n = 1; n <= kMaxChannel; ++n) {
    const GC_CHCT* chct = GC_channel(n);
    if (chct != nullptr && !chct->IsDisabled) HDW_BRIDGE_ActivateSampleValve(n, p_Mode);
  }
  return true;
}

i_t GC_UI_SUBRG_op_ReadInstrumentIP() {
  const GC_NP* np = networkParameters();
  // A result of 0 can mean that there is no record or that the stored address is 0.
  return np != nullptr ? np->IPAddress : 0;
}
i_t GC_UI_SUBRG_op_ReadInstrumentSubnetMask() {
  const GC_NP* np = networkParameters();
  return np != nullptr ? np->SubnetMask : 0;
}
i_t GC_UI_SUBRG_op_ReadInstrumentDefaultGateway() {
  const GC_NP* np = networkParameters();
  return np != nullptr ? np->DefaultGateway : 0;
}
bool GC_UI_SUBRG_op_WriteInstrumentIP(i_t p_IP) {
  GC_NP* np = networkParameters();
  if (np == nullptr) return false;
  // Changes the record alone; no hardware call or pending database value goes with it, and the
  // same holds for the mask and gateway.
  np->IPAddress = p_IP;
  return true;
}
bool GC_UI_SUBRG_op_WriteInstrumentSubnetMask(i_t p_SubnetMask) {
  GC_NP* np = networkParameters();
  if (np == nullptr) return false;
  np->SubnetMask = p_SubnetMask;
  return true;
}
bool GC_UI_SUBRG_op_WriteInstrumentDefaultGateway(i_t p_Gateway) {
  GC_NP* np = networkParameters();
  if (np == nullptr) return false;
  np->DefaultGateway = p_Gateway;
  return true;
}
i_t GC_UI_SUBRG_op_ReadInstrumentName(i_t) { return 0; }
bool GC_UI_SUBRG_op_WriteInstrumentName(i_t, i_t) { return true; }
void GC_UI_SUBRG_op_ReadInstrumentSoftwareVersion() {}
