// The interface's pressure-control operations of a channel: the feed-forward controller's gains and
// valve linearisation held in the channel controller's data sheet, and the control style. A write
// reaches the pressure domain only once the data sheet took it, so the two never disagree after a
// refused write.
#include "GC_BridgeNeighbours.h"
#include "GC_DataSheetBridge.h"
#include "GC_UiBridgeFacade.h"

// Answers the flag in the data sheet, not the control type the pressure domain is using; that one
// is read separately in the write below.
bool GC_BRIDGE_ReadChannelNewStylePressureControl(i_t p_Channel) {
  return GC_CHANEDSB_op_ReadChannelNewStylePressureControl(p_Channel);
}

bool GC_BRIDGE_WriteChannelNewStylePressureControl(i_t p_Channel, bool p_Use) {
  if (!GC_CHANEDSB_op_WriteChannelNewStylePressureControl(p_Channel, p_Use)) return false;
  // Only the fuzzy/feed-forward choice follows the flag; the local or channel-board side stays.
  const SYS_PRESSURE_CONTROL_TYPE_t current = PM_BRIDGE_ReadPressureControlType(p_Channel);
  // Starting from the current type means that a combination matched by none of the four tests
  // changes nothing. Each test looks at current, not next, so a later one cannot undo an earlier
  // one. For example, local fuzzy with p_Use true becomes local feed-forward, and with p_Use false
  // it stays local fuzzy.
  SYS_PRESSURE_CONTROL_TYPE_t next = current;
  if (current == SYS_PRESSURE_CONTROL_TYPE_LOCAL_FUZZY_e && p_Use) next = SYS_PRESSURE_CONTROL_TYPE_LOCAL_FEEDFORWARD_e;
  if (current == SYS_PRESSURE_CONTROL_TYPE_LOCAL_FEEDFORWARD_e && !p_Use) next = SYS_PRESSURE_CONTROL_TYPE_LOCAL_FUZZY_e;
  if (current == SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FUZZY_e && p_Use) next = SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FEEDFORWARD_e;
  if (current == SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FEEDFORWARD_e && !p_Use) next = SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FUZZY_e;
  // The pressure domain is called only for a real change; if the type already fits the flag, the
  // write succeeds on the data sheet alone.
  return next == current || PM_BRIDGE_ChangeControlType(p_Channel, next);
}

// All seven pointers must be valid, since each is written before the data sheet is asked.
void GC_BRIDGE_ReadAnalyticalModulePressControlParams(i_t p_Channel, r_t* p_FFlimit, r_t* p_Ilimit, r_t* p_Kd_ff,
                                                       r_t* p_Ki, r_t* p_Kp, r_t* p_Kp_ff, r_t* p_Plimit) {
  *p_FFlimit = *p_Ilimit = *p_Kd_ff = *p_Ki = *p_Kp = *p_Kp_ff = *p_Plimit = -1.0;
  // Values the data sheet does not deliver keep the -1.0 set above, which is how a caller
  // recognises a failed read.
  GC_CHANEDSB_op_ReadPressCtrlParams(p_Channel, p_FFlimit, p_Ilimit, p_Kd_ff, p_Ki, p_Kp, p_Kp_ff, p_Plimit);
}

// The seven values share one type, so a swapped pair would compile unnoticed; the order must stay
// the same here, in the data sheet call and in the pressure domain's call.
bool GC_BRIDGE_WriteAnalyticalModulePressControlParams(i_t p_Channel, r_t p_FFlimit, r_t p_Ilimit, r_t p_Kd_ff,
                                                        r_t p_Ki, r_t p_Kp, r_t p_Kp_ff, r_t p_Plimit) {
  if (!GC_CHANEDSB_op_WritePressCtrlParams(p_Channel, p_FFlimit, p_Ilimit, p_Kd_ff, p_Ki, p_Kp, p_Kp_ff, p_Plimit)) {
    return false;
  }
  // Reached only with the data sheet written; the final answer is then the pressure domain's.
  return PM_BRIDGE_WriteFeedForwardControlParams(p_Channel, p_FFlimit, p_Ilimit, p_Kd_ff, p_Ki, p_Kp, p_Kp_ff,
                                                 p_Plimit);
}

// Works like the gains read: all six outputs are preset to -1.0 and must be valid pointers.
void GC_BRIDGE_ReadAnalyticalModulePressControlLinCoeffs(i_t p_Channel, r_t* p_InCoeffA, r_t* p_InPref,
                                                          r_t* p_InPsat, r_t* p_OutCoeffA, r_t* p_OutN,
                                                          r_t* p_OutPref) {
  *p_InCoeffA = *p_InPref = *p_InPsat = *p_OutCoeffA = *p_OutN = *p_OutPref = -1.0;
  GC_CHANEDSB_op_ReadPressLinCoeffs(p_Channel, p_InCoeffA, p_InPref, p_InPsat, p_OutCoeffA, p_OutN, p_OutPref);
}

bool GC_BRIDGE_WriteAnalyticalModulePressControlLinCoeffs(i_t p_Channel, r_t p_InCoeffA, r_t p_InPref, r_t p_InPsat,
                                                           r_t p_OutCoeffA, r_t p_OutN, r_t p_OutPref) {
  // As for the gains, a refusal here returns before the running controller sees any of the new
  // coefficients.
  if (!GC_CHANEDSB_op_WritePressLinCoeffs(p_Channel, p_InCoeffA, p_InPref, p_InPsat, p_OutCoeffA, p_OutN, p_OutPref)) {
    return false;
  }
  return PM_BRIDGE_WriteLinearizationCoefficientsFFC(p_Channel, p_InCoeffA, p_InPref, p_InPsat, p_OutCoeffA, p_OutN,
                                                     p_OutPref);
}
