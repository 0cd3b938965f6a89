#pragma once
// The data-sheet bridges of the instrument domain: the mainboard (GC_MAINEDSB), the channel
// controllers (GC_CHANEDSB) and the analytical modules (GC_AMEDSB), with the interface forms
// (GC_BRIDGE_) that the parameter server and the hardware domain call. Reads answer from the cached
// records (user data from the board); writes are refused outside service mode or during a power-fail
// sequence, find the channel's record before any board access, write the board, then record and
// section checksum. Channels are 1-4; a channel without records reads the fixed "no record" values.
#include "EscherTypes.h"
#include "SYS_Enums.h"

#define GC_EDS_ARG_MAIN
#define GC_EDS_ARG_CHAN i_t p_Channel
#define GC_EDS_ARG_AM i_t p_Channel
#define GC_EDS_WARG_MAIN(x) x
#define GC_EDS_WARG_CHAN(x) i_t p_Channel, x
#define GC_EDS_WARG_AM(x) i_t p_Channel, x
#define GC_EDS_CLASS_MAIN GC_MAINEDSB_op_
#define GC_EDS_CLASS_CHAN GC_CHANEDSB_op_
#define GC_EDS_CLASS_AM GC_AMEDSB_op_
#define GC_EDS_TYPE_INT i_t
#define GC_EDS_TYPE_BOOL bool
#define GC_EDS_TYPE_HOURS r_t
#define GC_EDS_TYPE_ROUNDED r_t
#define GC_EDS_PASTE2(a, b) a##b
#define GC_EDS_PASTE(a, b) GC_EDS_PASTE2(a, b)
#define GC_EDS_OP(SHEET, Op) GC_EDS_PASTE(GC_EDS_CLASS_##SHEET, Op)

#define GC_EDS_READ(SHEET, Type, Op, value, none) \
  Type GC_EDS_OP(SHEET, Op)(GC_EDS_ARG_##SHEET);   \
  Type GC_BRIDGE_##Op(GC_EDS_ARG_##SHEET);
#define GC_EDS_WRITE(SHEET, HOW, Op, arg, field, member, section)  \
  bool GC_EDS_OP(SHEET, Op)(GC_EDS_WARG_##SHEET(GC_EDS_TYPE_##HOW arg)); \
  bool GC_BRIDGE_##Op(GC_EDS_WARG_##SHEET(GC_EDS_TYPE_##HOW arg));
#define GC_EDS_WRITE_DATE(SHEET, Op, field, member, section)                               \
  bool GC_EDS_OP(SHEET, Op)(GC_EDS_WARG_##SHEET(i_t p_Day), i_t p_Month, i_t p_Year); \
  bool GC_BRIDGE_##Op(GC_EDS_WARG_##SHEET(i_t p_Day), i_t p_Month, i_t p_Year);
#include "GC_DataSheetOps.def"
#undef GC_EDS_READ
#undef GC_EDS_WRITE
#undef GC_EDS_WRITE_DATE

// Mainboard: ADC calibration (raw) and the user bytes (index 0-511, read from the board).
i_t GC_MAINEDSB_op_GetADCCalibrationOffset();
i_t GC_MAINEDSB_op_GetADCCalibrationReciprocalGain();
i_t GC_MAINEDSB_op_ReadMainUserDatum(i_t p_Index);
bool GC_MAINEDSB_op_WriteMainUserDatum(i_t p_Index, i_t p_UserDatum);

// Channel controller.
i_t GC_CHANEDSB_op_ReadChannelStructVerRWv2(i_t p_Channel);
// The pressure-control style flag (its interface forms also change the pressure domain's control).
bool GC_CHANEDSB_op_ReadChannelNewStylePressureControl(i_t p_Channel);
bool GC_CHANEDSB_op_WriteChannelNewStylePressureControl(i_t p_Channel, bool p_Use);
i_t GC_CHANEDSB_op_ReadChannelConfigV2Cksm(i_t p_Channel);
// 0 with the seven gains or the six linearisation coefficients; -1 (outputs untouched) without a record.
i_t GC_CHANEDSB_op_ReadPressCtrlParams(i_t p_Channel, r_t* p_FFLimit, r_t* p_ILimit, r_t* p_Kd_ff, r_t* p_Ki,
                                       r_t* p_Kp, r_t* p_Kp_ff, r_t* p_PLimit);
i_t GC_CHANEDSB_op_ReadPressLinCoeffs(i_t p_Channel, r_t* p_InAcoeff, r_t* p_InPref, r_t* p_InPsat,
                                      r_t* p_OutAcoeff, r_t* p_OutN, r_t* p_OutPref);
i_t GC_CHANEDSB_op_ReadChannelUserDatum(i_t p_Channel, i_t p_Index);
bool GC_CHANEDSB_op_ReadChannelControllerLTMCompatible(i_t p_Channel);
// Allowed outside service mode: the pressure-offset calibration stores its result through it.
bool GC_CHANEDSB_op_WriteChannelPressureOffset(i_t p_Channel, i_t p_Offset);
// All seven (six) board writes are made; any failure leaves the record as it was.
bool GC_CHANEDSB_op_WritePressCtrlParams(i_t p_Channel, r_t p_FFLimit, r_t p_ILimit, r_t p_Kd_ff, r_t p_Ki, r_t p_Kp,
                                         r_t p_Kp_ff, r_t p_PLimit);
bool GC_CHANEDSB_op_WritePressLinCoeffs(i_t p_Channel, r_t p_InAcoeff, r_t p_InPref, r_t p_InPsat, r_t p_OutAcoeff,
                                        r_t p_OutN, r_t p_OutPref);
bool GC_CHANEDSB_op_WriteChannelUserDatum(i_t p_Channel, i_t p_Index, i_t p_UserDatum);

// Analytical module.
i_t GC_AMEDSB_op_ReadAnalyticalModuleColDescrChar(i_t p_Channel, i_t p_Index);
i_t GC_AMEDSB_op_ReadAnalyticalModuleUserDatum(i_t p_Channel, i_t p_Index);
bool GC_AMEDSB_op_ReadAnalyticalModuleColumnLTMCompatible(i_t p_Channel);
bool GC_AMEDSB_op_ReadAnalyticalModuleLTMCompatible(i_t p_Channel);
// 0 with the zone's gains (Kff 0 for a zone without one); -1 for a zone without gains (outputs 0)
// or a channel without a record (outputs untouched).
i_t GC_AMEDSB_op_ReadAnalyticalModuleTZoneControlParams(i_t p_Channel, r_t* p_Kd, r_t* p_Kff, r_t* p_Ki, r_t* p_Kp,
                                                        SYS_TZONE_t p_Zone);
bool GC_AMEDSB_op_WriteAnalyticalModuleTZoneControlParams(i_t p_Channel, r_t p_Kd, r_t p_Kff, r_t p_Ki, r_t p_Kp,
                                                          SYS_TZONE_t p_Zone);
bool GC_AMEDSB_op_WriteAnalyticalModuleMaxColumnTemp(i_t p_Channel, r_t p_Temperature);
bool GC_AMEDSB_op_WriteAnalyticalModuleInjectorType(i_t p_Channel, SYS_INJ_TYPE_t p_InjType);
bool GC_AMEDSB_op_WriteAnalyticalModuleDetectorType(i_t p_Channel, SYS_DET_TYPE_t p_DetType);
bool GC_AMEDSB_op_WriteAnalyticalModuleTCDBoostFactor(i_t p_Channel, i_t p_BoostFactor);
bool GC_AMEDSB_op_WriteAnalyticalModuleFilamentResistance(i_t p_Channel, i_t p_Resistance);
bool GC_AMEDSB_op_WriteAnalyticalModuleBackflushInstalled(i_t p_Channel, bool p_BackflushInstalled);
bool GC_AMEDSB_op_WriteAnalyticalModuleColDescrChar(i_t p_Channel, i_t p_Charac, i_t p_Index);
bool GC_AMEDSB_op_WriteAnalyticalModuleColumnIsLTM(i_t p_Channel, bool p_ColumnIsLTM);
bool GC_AMEDSB_op_WriteAnalyticalModuleUserDatum(i_t p_Channel, i_t p_Index, i_t p_UserDatum);
bool GC_AMEDSB_op_WriteAnalyticalModuleStructVerRWv2(i_t p_Channel, i_t p_StructVer);
bool GC_AMEDSB_op_WriteAnalyticalModuleStructVerROv2(i_t p_Channel, i_t p_StructVer);
i_t GC_BRIDGE_ReadAnalyticalModuleConfigPart2Cksm(i_t p_Channel);
i_t GC_BRIDGE_ReadAnalyticalModuleROPart2Cksm(i_t p_Channel);
i_t GC_BRIDGE_ReadAnalyticalModuleStructVerROpart2(i_t p_Channel);
i_t GC_BRIDGE_ReadAnalyticalModuleStructVerRWpart2(i_t p_Channel);

// The interface forms of the operations above that forward under another name or argument order.
#define GC_EDS_FORWARD(Type, Op, Target, Params, Args) Type GC_BRIDGE_##Op Params;
#include "GC_DataSheetOps.def"
#undef GC_EDS_FORWARD
