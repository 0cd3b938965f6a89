// The instrument interface's data-sheet operations: each forwards to its data-sheet bridge, in the
// interface's own argument order and, for a few, under the interface's own name.
#include "GC_Classes.h"
#include "GC_Bridge.h"
#include "GC_DataSheetBridge.h"

#define GC_EDS_PASS_MAIN
#define GC_EDS_PASS_CHAN p_Channel
#define GC_EDS_PASS_AM p_Channel
#define GC_EDS_WPASS_MAIN(x) x
#define GC_EDS_WPASS_CHAN(x) p_Channel, x
#define GC_EDS_WPASS_AM(x) p_Channel, x

#define GC_EDS_READ(SHEET, Type, Op, value, none) \
  Type GC_BRIDGE_##Op(GC_EDS_ARG_##SHEET) { return GC_EDS_OP(SHEET, Op)(GC_EDS_PASS_##SHEET); }
#define GC_EDS_WRITE(SHEET, HOW, Op, arg, field, member, section)        \
  bool GC_BRIDGE_##Op(GC_EDS_WARG_##SHEET(GC_EDS_TYPE_##HOW arg)) {     \
    return GC_EDS_OP(SHEET, Op)(GC_EDS_WPASS_##SHEET(arg));             \
  }
#define GC_EDS_WRITE_DATE(SHEET, Op, field, member, section)                                \
  bool GC_BRIDGE_##Op(GC_EDS_WARG_##SHEET(i_t p_Day), i_t p_Month, i_t p_Year) {           \
    return GC_EDS_OP(SHEET, Op)(GC_EDS_WPASS_##SHEET(p_Day), p_Month, p_Year);              \
  }
#include "GC_DataSheetOps.def"

i_t GC_BRIDGE_GetMainBoardADCCalibrationOffset() { return GC_MAINEDSB_op_GetADCCalibrationOffset(); }
i_t GC_BRIDGE_GetMainBoardADCCalibrationReciprocalGain() { return GC_MAINEDSB_op_GetADCCalibrationReciprocalGain(); }
i_t GC_BRIDGE_ReadMainUserDatum(i_t p_Index) { return GC_MAINEDSB_op_ReadMainUserDatum(p_Index); }
bool GC_BRIDGE_WriteMainUserDatum(i_t p_Index, i_t p_UserDatum) {
  return GC_MAINEDSB_op_WriteMainUserDatum(p_Index, p_UserDatum);
}

i_t GC_BRIDGE_ReadChannelConfigPart2Cksm(i_t p_Channel) { return GC_CHANEDSB_op_ReadChannelConfigV2Cksm(p_Channel); }
i_t GC_BRIDGE_ReadChannelConfigPart2StructVer(i_t p_Channel) {
  return GC_CHANEDSB_op_ReadChannelStructVerRWv2(p_Channel);
}
bool GC_BRIDGE_GetChannelControllerLTMCompatible(i_t p_Channel) {
  return GC_CHANEDSB_op_ReadChannelControllerLTMCompatible(p_Channel);
}
i_t GC_BRIDGE_ReadChannelUserDatum(i_t p_Channel, i_t p_Index) {
  return GC_CHANEDSB_op_ReadChannelUserDatum(p_Channel, p_Index);
}
bool GC_BRIDGE_WriteChannelPressureOffset(i_t p_Channel, i_t p_Offset) {
  return GC_CHANEDSB_op_WriteChannelPressureOffset(p_Channel, p_Offset);
}
bool GC_BRIDGE_WriteChannelUserDatum(i_t p_Channel, i_t p_Index, i_t p_UserDatum) {
  return GC_CHANEDSB_op_WriteChannelUserDatum(p_Channel, p_Index, p_UserDatum);
}
bool GC_BRIDGE_WriteChannelConfigPart2StructVer(i_t p_Channel, i_t p_StructVer) {
  return GC_CHANEDSB_op_WriteChannelStructVerRWv2(p_Channel, p_StructVer);
}

i_t GC_BRIDGE_ReadAnalyticalModuleColDescrChar(i_t p_Channel, i_t p_Index) {
  return GC_AMEDSB_op_ReadAnalyticalModuleColDescrChar(p_Channel, p_Index);
}
i_t GC_BRIDGE_ReadAnalyticalModuleUserDatum(i_t p_Channel, i_t p_Index) {
  return GC_AMEDSB_op_ReadAnalyticalModuleUserDatum(p_Channel, p_Index);
}
bool GC_BRIDGE_GetColumnLTMCompatible(i_t p_Channel) {
  return GC_AMEDSB_op_ReadAnalyticalModuleColumnLTMCompatible(p_Channel);
}
bool GC_BRIDGE_GetAnalyticalModuleLTMCompatible(i_t p_Channel) {
  return GC_AMEDSB_op_ReadAnalyticalModuleLTMCompatible(p_Channel);
}

namespace {
template <typename F>
i_t modulePart2(i_t channel, F&& value) {
  const GC_AMEDS* r = GC_amEds(channel);
  return r == nullptr ? -1 : value(*r);
}
}  // namespace

i_t GC_BRIDGE_ReadAnalyticalModuleConfigPart2Cksm(i_t p_Channel) {
  return modulePart2(p_Channel, [](const GC_AMEDS& r) { return r.Config2Cksm; });
}
i_t GC_BRIDGE_ReadAnalyticalModuleROPart2Cksm(i_t p_Channel) {
  return modulePart2(p_Channel, [](const GC_AMEDS& r) { return r.RO2Cksm; });
}
i_t GC_BRIDGE_ReadAnalyticalModuleStructVerROpart2(i_t p_Channel) {
  return modulePart2(p_Channel, [](const GC_AMEDS& r) { return r.StructVer2RO; });
}
i_t GC_BRIDGE_ReadAnalyticalModuleStructVerRWpart2(i_t p_Channel) {
  return modulePart2(p_Channel, [](const GC_AMEDS& r) { return r.StructVer2RW; });
}
bool GC_BRIDGE_WriteAnalyticalModuleMaxColumnTemp(i_t p_Channel, r_t p_Temperature) {
  return GC_AMEDSB_op_WriteAnalyticalModuleMaxColumnTemp(p_Channel, p_Temperature);
}
bool GC_BRIDGE_WriteAnalyticalModuleInjectorType(i_t p_Channel, SYS_INJ_TYPE_t p_InjType) {
  return GC_AMEDSB_op_WriteAnalyticalModuleInjectorType(p_Channel, p_InjType);
}
bool GC_BRIDGE_WriteAnalyticalModuleDetectorType(i_t p_Channel, SYS_DET_TYPE_t p_DetType) {
  return GC_AMEDSB_op_WriteAnalyticalModuleDetectorType(p_Channel, p_DetType);
}
bool GC_BRIDGE_WriteAnalyticalModuleTCDBoostFactor(i_t p_BoostFactor, i_t p_Channel) {
  return GC_AMEDSB_op_WriteAnalyticalModuleTCDBoostFactor(p_Channel, p_BoostFactor);
}
bool GC_BRIDGE_WriteAnalyticalModuleFilamentResistance(i_t p_Channel, i_t p_Resistance) {
  return GC_AMEDSB_op_WriteAnalyticalModuleFilamentResistance(p_Channel, p_Resistance);
}
bool GC_BRIDGE_WriteAnalyticalModuleBackflushInstalled(bool p_BackflushInstalled, i_t p_Channel) {
  return GC_AMEDSB_op_WriteAnalyticalModuleBackflushInstalled(p_Channel, p_BackflushInstalled);
}
bool GC_BRIDGE_WriteAnalyticalModuleColDescrChar(i_t p_Channel, i_t p_Charac, i_t p_Index) {
  return GC_AMEDSB_op_WriteAnalyticalModuleColDescrChar(p_Channel, p_Charac, p_Index);
}
bool GC_BRIDGE_WriteAnalyticalModuleColumnIsLTM(i_t p_Channel, bool p_ColumnIsLTM) {
  return GC_AMEDSB_op_WriteAnalyticalModuleColumnIsLTM(p_Channel, p_ColumnIsLTM);
}
bool GC_BRIDGE_WriteAnalyticalModuleUserDatum(i_t p_Channel, i_t p_Index, i_t p_UserDatum) {
  return GC_AMEDSB_op_WriteAnalyticalModuleUserDatum(p_Channel, p_Index, p_UserDatum);
}
bool GC_BRIDGE_WriteAnalyticalModuleStructVerRWpart2(i_t p_Channel, i_t p_StructVer) {
  return GC_AMEDSB_op_WriteAnalyticalModuleStructVerRWv2(p_Channel, p_StructVer);
}
bool GC_BRIDGE_WriteAnalyticalModuleStructVerROpart2(i_t p_Channel, i_t p_StructVer) {
  return GC_AMEDSB_op_WriteAnalyticalModuleStructVerROv2(p_Channel, p_StructVer);
}

void GC_BRIDGE_B2Trigger() { GC_INTERNL_op_B2Trigger(); }
