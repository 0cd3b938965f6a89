// The channel controllers' data-sheet operations beyond the table: the pressure-control parameters
// and linearisation (several fields written together), the pressure offset (which the hardware's
// offset calibration stores in any mode), part-2 reads, user bytes and the CAN board's compatibility.
#include "GC_Bridge.h"
#include "GC_DataSheetBridge.h"
#include "GC_DataSheetNeighbours.h"
#include "GC_DataSheetSections.h"

// Answers most reads from the channel's record, found with GC_chanEds, and sends writes through
// gceds::write. Each write names the sheet and the section its fields belong to, and supplies two
// lambdas: one puts the values on the board, the other stores the same values in the record. Both
// lambdas capture the parameters by reference, so they must run before the call returns. Without a
// record a reader gives -1, or false for a flag. User bytes go to shared helpers and the
// compatibility question goes to the hardware domain.
i_t GC_CHANEDSB_op_ReadChannelStructVerRWv2(i_t p_Channel) {
  const GC_CHANEDS* r = GC_chanEds(p_Channel);
  return r == nullptr ? -1 : r->StructVer2RW;
}

// Gives the checksum held in the record; nothing is computed here.
// GC_INTERNL_op_CalcChannelConfig2Cksm folds the current values for comparison.
i_t GC_CHANEDSB_op_ReadChannelConfigV2Cksm(i_t p_Channel) {
  const GC_CHANEDS* r = GC_chanEds(p_Channel);
  return r == nullptr ? -1 : r->Config2Cksm;
}

// False means either that the flag is off or that the channel has no record; the caller cannot
// tell which.
bool GC_CHANEDSB_op_ReadChannelNewStylePressureControl(i_t p_Channel) {
  const GC_CHANEDS* r = GC_chanEds(p_Channel);
  return r != nullptr && r->NewStylePressureControl;
}

// Uses Part2 because the flag is covered by that section's checksum.
// GC_INTERNL_op_InitializeChannel reads the flag, together with StructVer2RW, when it picks the
// type of pressure control.
bool GC_CHANEDSB_op_WriteChannelNewStylePressureControl(i_t p_Channel, bool p_Use) {
  return gceds::write(
      GC_EdsSheet::Channel, p_Channel, __func__, GC_EdsSection::Part2,
      [&](const gceds::Target& t) { return GC_EDS_PORT_Write(t.channel, t.isCan, GC_EDSF_ChanPressCtrlStyleIsPID, p_Use); },
      [&](void* r) { static_cast<GC_CHANEDS*>(r)->NewStylePressureControl = p_Use; });
}

// The outputs are ordered by name, not by control term, and all share one type, so swapped
// arguments compile without complaint.
i_t GC_CHANEDSB_op_ReadPressCtrlParams(i_t p_Channel, r_t* p_FFLimit, r_t* p_ILimit, r_t* p_Kd_ff, r_t* p_Ki,
                                       r_t* p_Kp, r_t* p_Kp_ff, r_t* p_PLimit) {
  const GC_CHANEDS* r = GC_chanEds(p_Channel);
  // Leaves before any output is touched, so after -1 the caller's variables still hold what they
  // held before.
  if (r == nullptr) return -1;
  *p_FFLimit = r->PressCtrlFFLimit;
  *p_ILimit = r->PressCtrlILimit;
  *p_Kd_ff = r->PressCtrlKd_ff;
  *p_Ki = r->PressCtrlKi;
  *p_Kp = r->PressCtrlKp;
  *p_Kp_ff = r->PressCtrlKp_ff;
  *p_PLimit = r->PressCtrlPLimit;
  return 0;
}

// Same contract as GC_CHANEDSB_op_ReadPressCtrlParams: 0 with all outputs set, or -1 with none
// set. p_OutN carries the outlet valve's power coefficient.
i_t GC_CHANEDSB_op_ReadPressLinCoeffs(i_t p_Channel, r_t* p_InAcoeff, r_t* p_InPref, r_t* p_InPsat,
                                      r_t* p_OutAcoeff, r_t* p_OutN, r_t* p_OutPref) {
  const GC_CHANEDS* r = GC_chanEds(p_Channel);
  if (r == nullptr) return -1;
  *p_InAcoeff = r->PressCtrlInValveAcoeff;
  *p_InPref = r->PressCtrlInValvePref;
  *p_InPsat = r->PressCtrlInValvePsat;
  *p_OutAcoeff = r->PressCtrlOutValveAcoeff;
  *p_OutN = r->PressCtrlOutValvePowerCoeff;
  *p_OutPref = r->PressCtrlOutValvePref;
  return 0;
}

i_t GC_CHANEDSB_op_ReadChannelUserDatum(i_t p_Channel, i_t p_Index) {
  return gceds::readUserDatum(GC_EdsSheet::Channel, p_Channel, p_Index, GC_EDSF_ChanUserDatum, __func__);
}

bool GC_CHANEDSB_op_WriteChannelUserDatum(i_t p_Channel, i_t p_Index, i_t p_UserDatum) {
  return gceds::writeUserDatum(GC_EdsSheet::Channel, p_Channel, p_Index, p_UserDatum, GC_EDSF_ChanUserDatum,
                               __func__);
}

bool GC_CHANEDSB_op_ReadChannelControllerLTMCompatible(i_t p_Channel) {
  return HDW_CHANNEL_GetChannelControllerLTMCompatible(p_Channel);
}

// PressureOffset lies in the Config section, unlike the other pressure values here, which lie in
// Part2. The last argument lifts the service-mode condition for this write.
bool GC_CHANEDSB_op_WriteChannelPressureOffset(i_t p_Channel, i_t p_Offset) {
  return gceds::write(
      GC_EdsSheet::Channel, p_Channel, __func__, GC_EdsSection::Config,
      [&](const gceds::Target& t) { return GC_EDS_PORT_Write(t.channel, t.isCan, GC_EDSF_ChanPressureOffset, p_Offset); },
      [&](void* r) { static_cast<GC_CHANEDS*>(r)->PressureOffset = p_Offset; }, /*serviceModeExempt=*/true);
}

bool GC_CHANEDSB_op_WritePressCtrlParams(i_t p_Channel, r_t p_FFLimit, r_t p_ILimit, r_t p_Kd_ff, r_t p_Ki, r_t p_Kp,
                                         r_t p_Kp_ff, r_t p_PLimit) {
  return gceds::write(
      GC_EdsSheet::Channel, p_Channel, __func__, GC_EdsSection::Part2,
      [&](const gceds::Target& t) {
        // Each value is tied to its field by its pair, so the list may differ in order from the
        // parameters, as it does here: Kp comes first but is the fifth value passed in.
        return gceds::writeAll(t, {{GC_EDSF_ChanPressCtrlKp, p_Kp},
                                   {GC_EDSF_ChanPressCtrlKi, p_Ki},
                                   {GC_EDSF_ChanPressCtrlKp_ff, p_Kp_ff},
                                   {GC_EDSF_ChanPressCtrlKd_ff, p_Kd_ff},
                                   {GC_EDSF_ChanPressCtrlPLimit, p_PLimit},
                                   {GC_EDSF_ChanPressCtrlILimit, p_ILimit},
                                   {GC_EDSF_ChanPressCtrlFFLimit, p_FFLimit}});
      },
      [&](void* rec) {
        // The record arrives untyped; this cast is right because the call names the Channel sheet.
        // Every field sent to the board above needs its assignment here, or record and board would
        // disagree.
        auto* r = static_cast<GC_CHANEDS*>(rec);
        r->PressCtrlKp = p_Kp;
        r->PressCtrlKi = p_Ki;
        r->PressCtrlKp_ff = p_Kp_ff;
        r->PressCtrlKd_ff = p_Kd_ff;
        r->PressCtrlPLimit = p_PLimit;
        r->PressCtrlILimit = p_ILimit;
        r->PressCtrlFFLimit = p_FFLimit;
      });
}

bool GC_CHANEDSB_op_WritePressLinCoeffs(i_t p_Channel, r_t p_InAcoeff, r_t p_InPref, r_t p_InPsat, r_t p_OutAcoeff,
                                        r_t p_OutN, r_t p_OutPref) {
  return gceds::write(
      GC_EdsSheet::Channel, p_Channel, __func__, GC_EdsSection::Part2,
      [&](const gceds::Target& t) {
        // Six pairs in one Part2 write; p_OutN goes to the power-coefficient field.
        return gceds::writeAll(t, {{GC_EDSF_ChanPressCtrlInValvePref, p_InPref},
                                   {GC_EDSF_ChanPressCtrlInValvePsat, p_InPsat},
                                   {GC_EDSF_ChanPressCtrlInValveAcoeff, p_InAcoeff},
                                   {GC_EDSF_ChanPressCtrlOutValvePref, p_OutPref},
                                   {GC_EDSF_ChanPressCtrlOutValvePowerCoeff, p_OutN},
                                   {GC_EDSF_ChanPressCtrlOutValveAcoeff, p_OutAcoeff}});
      },
      [&](void* rec) {
        // Mirrors the six board fields, in the same order as the list above.
        auto* r = static_cast<GC_CHANEDS*>(rec);
        r->PressCtrlInValvePref = p_InPref;
        r->PressCtrlInValvePsat = p_InPsat;
        r->PressCtrlInValveAcoeff = p_InAcoeff;
        r->PressCtrlOutValvePref = p_OutPref;
        r->PressCtrlOutValvePowerCoeff = p_OutN;
        r->PressCtrlOutValveAcoeff = p_OutAcoeff;
      });
}
