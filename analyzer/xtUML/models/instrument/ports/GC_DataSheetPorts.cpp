// The data-sheet ports: the boards' memories behind the IO controller, and the sheets of CAN channel
// boards as the hardware domain cached them at start-up. A sheet counts as read only when it really
// answered (every byte of a memory; the board's answer for a CAN sheet): a dead memory reads as zeros,
// which must not replace the board's counters later.
#include "EdsShell.h"
#include "GC_DataSheetPorts.h"
#include "HDW_BoardClasses.h"
#include "HDW_EdsProxies.h"

namespace {

// Runs the reads and tells whether every byte of them answered.
template <typename F>
bool readAll(F&& reads) {
  // The count of failed bytes is shared by the shell's reads, so it is cleared first; otherwise a
  // byte that failed in an earlier sheet would reject this one. For the same reason no other shell
  // reads may run between the reset and the query.
  EDSSH_ResetFailedByteReads();
  reads();
  // One failed byte is enough to reject the whole sheet. The reads have stored their values by
  // then, so on false the target holds a mixture of real and failed values and must not be used.
  return EDSSH_GetFailedByteReads() == 0;
}

// Whether the CAN board of `channel` answered the fetch of its sheet (`versionSetting` is the
// sheet's read-only structure version, which every board holds).
bool canSheetReceived(i_t channel, SYS_EDS_TYPE_t sheet, i_t versionSetting) {
  // One received setting stands for the whole sheet. The proxies return cached values whether or
  // not the board answered, so callers make this test before they copy anything.
  return HDW_GetEDScontent_op_GetSettingReceivedCount(channel, sheet, versionSetting) > 0;
}

}  // namespace

// The fields the instrument keeps of each sheet, read through READ(name) and READDATE(record date,
// sheet date) from either source, in the sheet's order.
#define GC_CHANNEL_FIELDS(READ, READDATE)                                     \
  r->StructVerRW = READ(ChanStructVerRW);                                     \
  r->ManualPressureControl = READ(ChanManualPressureControl) != 0;            \
  r->CHPScaleCode = READ(ChanCHPScaleCode);                                   \
  r->PressureOffset = READ(ChanPressureOffset);                               \
  READDATE(FirstInstall, ChanFirstInstall);                                   \
  READDATE(LastInstall, ChanLastInstall);                                     \
  r->ConfigCksm = READ(ChanConfigCksm);                                       \
  r->OperatingPeriod = READ(ChanOperatingPeriod);                             \
  r->MaxControllerTemp = READ(MaxControllerTemp);                             \
  r->LogCksm = READ(ChanLogCksm);                                             \
  r->StructVerRO = READ(ChanStructVerRO);                                     \
  r->PCBSerialNumber = READ(ChanPCBSerialNumber);                             \
  r->PCBType = READ(ChanPCBType);                                             \
  r->Revision = READ(ChanRevision);                                           \
  READDATE(Production, ChanProduction);                                       \
  READDATE(Calibration, ChanCalibration);                                     \
  READDATE(Repair, ChanRepair);                                               \
  r->ROCksm = READ(ChanROCksm);                                               \
  r->StructVer2RW = READ(ChanStructVerRWv2);                                  \
  r->NewStylePressureControl = READ(ChanPressCtrlStyleIsPID);                 \
  r->PressCtrlKp = READ(ChanPressCtrlKp);                                     \
  r->PressCtrlKi = READ(ChanPressCtrlKi);                                     \
  r->PressCtrlKp_ff = READ(ChanPressCtrlKp_ff);                               \
  r->PressCtrlKd_ff = READ(ChanPressCtrlKd_ff);                               \
  r->PressCtrlPLimit = READ(ChanPressCtrlPLimit);                             \
  r->PressCtrlILimit = READ(ChanPressCtrlILimit);                             \
  r->PressCtrlFFLimit = READ(ChanPressCtrlFFLimit);                           \
  r->PressCtrlInValvePref = READ(ChanPressCtrlInValvePref);                   \
  r->PressCtrlInValvePsat = READ(ChanPressCtrlInValvePsat);                   \
  r->PressCtrlInValveAcoeff = READ(ChanPressCtrlInValveAcoeff);               \
  r->PressCtrlOutValvePref = READ(ChanPressCtrlOutValvePref);                 \
  r->PressCtrlOutValvePowerCoeff = READ(ChanPressCtrlOutValvePowerCoeff);     \
  r->PressCtrlOutValveAcoeff = READ(ChanPressCtrlOutValveAcoeff);             \
  r->Config2Cksm = READ(ChanConfig2Cksm);

// READ and READDATE are names of macros, not functions: the list is expanded once for the memory
// and once for the CAN source, so both fill the same fields. It expects a pointer named r in
// scope, plus whatever name the chosen reader uses. READDATE takes the record's member first and
// the sheet's name second, as in READDATE(Repair, AMRepair). Only the column and the reference
// column have a feed-forward gain; the injector and the two transfer zones have three gains each.
#define GC_MODULE_FIELDS(READ, READDATE)                                      \
  r->StructVerRW = READ(AMStructVerRW);                                       \
  READDATE(FirstInstall, AMFirstInstall);                                     \
  READDATE(LastInstall, AMLastInstall);                                       \
  r->ConfigCksm = READ(AMConfigCksm);                                         \
  r->NumberOfInjections = READ(AMNumberOfInjections);                         \
  r->OperatingPeriod = READ(AMOperatingPeriod);                               \
  r->MaxPressure = READ(MaxAMPressure);                                       \
  r->MaxTemperature = READ(MaxAMTemperature);                                 \
  r->LogCksm = READ(AMLogCksm);                                               \
  r->StructVerRO = READ(AMStructVerRO);                                       \
  r->PCBSerialNumber = READ(AMPCBSerialNumber);                               \
  r->PCBType = READ(AMPCBType);                                               \
  r->Revision = READ(AMRevision);                                             \
  READDATE(PCBProduction, AMPCBProduction);                                   \
  READDATE(PCBCalibration, AMPCBCalibration);                                 \
  READDATE(PCBRepair, AMPCBRepair);                                           \
  r->SerialNumber = READ(AMSerialNumber);                                     \
  r->AMPartNumber = READ(AMPartNumber);                                       \
  r->ChanPartNumber = READ(ChanPartNumber);                                   \
  r->ColumnType = READ(AMColumnType);                                         \
  r->MaxColumnTemp = READ(AMMaxColumnTemp);                                   \
  r->ColParm1 = READ(AMColParm1);                                             \
  r->ColParm2 = READ(AMColParm2);                                             \
  r->ColParm3 = READ(AMColParm3);                                             \
  r->InjectorType = READ(AMInjectorType);                                     \
  r->DetectorType = READ(AMDetectorType);                                     \
  r->TCDBoostFactor = READ(AMTCDBoostFactor);                                 \
  r->FilamentResistance = READ(AMFilamentResistance);                         \
  r->BackflushConfig = READ(AMBackflushConfig);                               \
  r->InjHeatingConfig = READ(AMInjHeatingConfig);                             \
  READDATE(Production, AMProduction);                                         \
  READDATE(Calibration, AMCalibration);                                       \
  READDATE(Repair, AMRepair);                                                 \
  r->ROCksm = READ(AMROCksm);                                                 \
  r->StructVer2RW = READ(AMStructVerRWv2);                                    \
  r->ColKp = READ(ColumnKp);                                                  \
  r->ColKi = READ(ColumnKi);                                                  \
  r->ColKd = READ(ColumnKd);                                                  \
  r->ColFF = READ(ColumnKff);                                                 \
  r->RefKp = READ(ReferenceColKp);                                            \
  r->RefKi = READ(ReferenceColKi);                                            \
  r->RefKd = READ(ReferenceColKd);                                            \
  r->RefFF = READ(ReferenceColKff);                                           \
  r->InjKp = READ(InjectorKp);                                                \
  r->InjKi = READ(InjectorKi);                                                \
  r->InjKd = READ(InjectorKd);                                                \
  r->InjXferKp = READ(InjXferKp);                                             \
  r->InjXferKi = READ(InjXferKi);                                             \
  r->InjXferKd = READ(InjXferKd);                                             \
  r->DetXferKp = READ(DetXferKp);                                             \
  r->DetXferKi = READ(DetXferKi);                                             \
  r->DetXferKd = READ(DetXferKd);                                             \
  r->Config2Cksm = READ(Config2Cksm);                                         \
  r->StructVer2RO = READ(AMStructVerROv2);                                    \
  r->ColumnIsLTM = READ(AMColumnIsLTM);                                       \
  r->RO2Cksm = READ(AMROv2Cksm);

// The field name is pasted into the accessor's name: GC_MEMORY_CHANNEL(ChanRevision) becomes
// EDSSH_CHANNEL_ReadChanRevision(bank). The variable bank is taken from the place of expansion, so
// each function using this macro has to define it.
#define GC_MEMORY_CHANNEL(name) EDSSH_CHANNEL_Read##name(bank)
// Same field names as the memory reader, but on the hardware domain's proxies and with p_Channel
// from the enclosing function. A field added to the list needs an accessor in both families, or
// the file does not compile.
#define GC_CAN_CHANNEL(name) HDW_EDS_CCB_PROXY_CH_Read##name(p_Channel)
#define GC_MEMORY_MODULE(name) EDSSH_AMI_Read##name(bank)
#define GC_CAN_MODULE(name) HDW_EDS_AMI_PROXY_CH_Read##name(p_Channel)
// There is one mainboard, so its accessors take neither bank nor channel and have no CAN
// counterpart.
#define GC_MAIN_FIELD(name) EDSSH_MAINBOARD_Read##name()
// Builds a date from three accessors: (Repair, ChanRepair) reads ChanRepairDay, ChanRepairMonth
// and ChanRepairYear into r->Repair. The braces fill GC_EdsDate by position, so its members must
// stay in the order day, month, year. The closing semicolon comes from the field list.
#define GC_MEMORY_CHANNEL_DATE(field, name)                                               \
  r->field = GC_EdsDate{EDSSH_CHANNEL_Read##name##Day(bank), EDSSH_CHANNEL_Read##name##Month(bank), \
                        EDSSH_CHANNEL_Read##name##Year(bank)}
#define GC_CAN_CHANNEL_DATE(field, name)                                                  \
  r->field = GC_EdsDate{HDW_EDS_CCB_PROXY_CH_Read##name##Day(p_Channel),                  \
                        HDW_EDS_CCB_PROXY_CH_Read##name##Month(p_Channel),                \
                        HDW_EDS_CCB_PROXY_CH_Read##name##Year(p_Channel)}
#define GC_MEMORY_MODULE_DATE(field, name)                                                \
  r->field = GC_EdsDate{EDSSH_AMI_Read##name##Day(bank), EDSSH_AMI_Read##name##Month(bank), \
                        EDSSH_AMI_Read##name##Year(bank)}
// The record's member and the sheet's name are separate arguments because they differ: the
// module's own repair date is Repair from AMRepair, its circuit board's is PCBRepair from
// AMPCBRepair.
#define GC_CAN_MODULE_DATE(field, name)                                                   \
  r->field = GC_EdsDate{HDW_EDS_AMI_PROXY_CH_Read##name##Day(p_Channel),                  \
                        HDW_EDS_AMI_PROXY_CH_Read##name##Month(p_Channel),                \
                        HDW_EDS_AMI_PROXY_CH_Read##name##Year(p_Channel)}
#define GC_MAIN_DATE(field, name)                                                         \
  r->field = GC_EdsDate{EDSSH_MAINBOARD_Read##name##Day(), EDSSH_MAINBOARD_Read##name##Month(), \
                        EDSSH_MAINBOARD_Read##name##Year()}

// Fills the caller's record directly, without a temporary copy, so a false result leaves it partly
// overwritten. Pass a scratch record if the old contents must survive a failed read.
bool GC_EDS_PORT_ReadMainboard(GC_MAINEDS* r) {
  return readAll([r] {
    r->StructVerRW = GC_MAIN_FIELD(MainStructVerRW);
    r->InstrumentSerialNumber = GC_MAIN_FIELD(InstrumentSerialNumber);
    // The flag is stored as a number on the sheet; any value other than 0 counts as installed.
    r->HeatedSampleLineInstalled = GC_MAIN_FIELD(HeatedSampleLineInstalled) != 0;
    r->NumberOfPumps = GC_MAIN_FIELD(NumberOfPumps);
    GC_MAIN_DATE(FirstInstall, MainFirstInstall);
    GC_MAIN_DATE(LastInstall, MainLastInstall);
    r->ConfigCksm = GC_MAIN_FIELD(MainConfigCksm);
    r->NumberOfRuns = GC_MAIN_FIELD(NumberOfRuns);
    r->SystemOperatingPeriod = GC_MAIN_FIELD(SystemOperatingPeriod);
    r->MaxInstrumentTemp = GC_MAIN_FIELD(MaxInstrumentTemp);
    r->LogCksm = GC_MAIN_FIELD(MainLogCksm);
    r->StructVerRO = GC_MAIN_FIELD(MainStructVerRO);
    r->PCBSerialNumber = GC_MAIN_FIELD(MainPCBSerialNumber);
    r->PCBType = GC_MAIN_FIELD(MainPCBType);
    r->Revision = GC_MAIN_FIELD(MainRevision);
    GC_MAIN_DATE(PCBProduction, MainPCBProduction);
    GC_MAIN_DATE(PCBCalibration, MainPCBCalibration);
    GC_MAIN_DATE(PCBRepair, MainPCBRepair);
    GC_MAIN_DATE(SystemProduction, SystemProduction);
    GC_MAIN_DATE(SystemCalibration, SystemCalibration);
    GC_MAIN_DATE(SystemRepair, SystemRepair);
    r->ROCksm = GC_MAIN_FIELD(MainROCksm);
    // These two accessors begin with Get instead of Read, so GC_MAIN_FIELD cannot form their
    // names. They stay inside the lambda so that a byte failing during them counts against the
    // sheet too.
    r->ADCCalibrationOffset = EDSSH_MAINBOARD_GetADCCalibrationOffset();
    r->ADCCalibrationReciprocalGain = EDSSH_MAINBOARD_GetADCCalibrationReciprocalGain();
  });
}

// Chooses the source by p_IsCan and copies the same field list from either. The two failures
// differ: a CAN sheet that was not received leaves the record untouched, while a memory failure is
// known only after the record has been written.
bool GC_EDS_PORT_ReadChannelController(i_t p_Channel, bool p_IsCan, GC_CHANEDS* r) {
  if (p_IsCan) {
    // Has to come before the copy: once the fields are assigned, nothing distinguishes values the
    // board sent from those of a cache that was never filled. Setting 10 belongs to the channel
    // controller's sheet; the module's sheet uses 9.
    if (!canSheetReceived(p_Channel, SYS_EDS_TYPE_EDS_CCB_e, 10)) return false;
    GC_CHANNEL_FIELDS(GC_CAN_CHANNEL, GC_CAN_CHANNEL_DATE)
    return true;
  }
  // Gives the channel the name the memory macros expect. The number is passed on unchanged, so
  // channel 3 reads bank 3.
  const int bank = p_Channel;
  // The lambda copies the pointer, not the record, so the assignments reach the caller's record.
  // No semicolon follows the macro because the list ends with its own.
  return readAll([r, bank] { GC_CHANNEL_FIELDS(GC_MEMORY_CHANNEL, GC_MEMORY_CHANNEL_DATE) });
}

// Works as the channel controller's read does, with the module's field list and accessors. The
// column description is not part of this list; GC_EDS_PORT_ReadColumnDescription fetches it into a
// record of its own.
bool GC_EDS_PORT_ReadAnalyticalModule(i_t p_Channel, bool p_IsCan, GC_AMEDS* r) {
  if (p_IsCan) {
    if (!canSheetReceived(p_Channel, SYS_EDS_TYPE_EDS_AMI_e, 9)) return false;
    GC_MODULE_FIELDS(GC_CAN_MODULE, GC_CAN_MODULE_DATE)
    return true;
  }
  const int bank = p_Channel;
  return readAll([r, bank] { GC_MODULE_FIELDS(GC_MEMORY_MODULE, GC_MEMORY_MODULE_DATE) });
}

bool GC_EDS_PORT_ReadColumnDescription(i_t p_Channel, bool p_IsCan, GC_COLDESCR* r) {
  if (p_IsCan) {
    // The description belongs to the module's sheet, so the test is the same as for the module
    // record, with the same setting number.
    if (!canSheetReceived(p_Channel, SYS_EDS_TYPE_EDS_AMI_e, 9)) return false;
    // Runs from 0 to kColumnDescription - 1, so the record's Character array must hold at least
    // that many entries. No terminator is added.
    for (int k = 0; k < eds::kColumnDescription; ++k) r->Character[k] = HDW_EDS_AMI_PROXY_CH_ReadAMColDescrChar(p_Channel, k);
    return true;
  }
  const int bank = p_Channel;
  // All characters are read under one failure count: if a single one does not answer, the whole
  // description is reported as unread, although the record already holds the others.
  return readAll([r, bank] {
    for (int k = 0; k < eds::kColumnDescription; ++k) r->Character[k] = EDSSH_AMI_ReadAMColDescrChar(bank, k);
  });
}

// Writes, one case per field of the board layout. Date fields and the read-only ADC values have no
// plain write; checksum and user-data writes of a CAN channel are refused by the hardware domain.
namespace {

// Converts the port's common r_t to the type the field's accessor takes, named W by the field
// kind. For an integer W the cast drops the fraction, so 12.7 is written as 12. A value must fit
// W, since C++ does not define the conversion of a floating-point number outside the target's
// range.
template <class K>
typename K::W asWritten(r_t value) {
  return static_cast<typename K::W>(value);
}
// Any non-zero value sets the flag, so 0.5 gives true where a cast to an integer would give 0. The
// specialisation matches only while this kind's W is bool; changing W breaks the build here.
template <>
bool asWritten<eds::FLAGANY>(r_t value) { return value != 0.0; }
template <>
bool asWritten<eds::FLAGONE>(r_t value) { return value != 0.0; }

}  // namespace

// Passes the field on to EMIT, which produces a case label. The kind of a field selects this macro
// or the empty one by name: a U16 field of a channel goes from GC_KIND_U16 to here and on to
// GC_WRITE_CHAN(U16, name).
#define GC_KIND_PLAIN(EMIT, KIND, NAME) EMIT(KIND, NAME)
// Expands to nothing, so the field gets no case and ends in the switch's default, which answers
// -1.
#define GC_KIND_NONE(EMIT, KIND, NAME)
// One entry per field kind for the plain write. A kind newly used in EdsFields.def needs an entry
// here and in the GC_DATEKIND_ table below, otherwise the pasted macro name is unknown and the
// switch does not compile.
#define GC_KIND_U8 GC_KIND_PLAIN
#define GC_KIND_U16 GC_KIND_PLAIN
#define GC_KIND_S32 GC_KIND_PLAIN
#define GC_KIND_CKSM GC_KIND_PLAIN
#define GC_KIND_RAWFLAG GC_KIND_PLAIN
#define GC_KIND_FLAGANY GC_KIND_PLAIN
#define GC_KIND_FLAGONE GC_KIND_PLAIN
#define GC_KIND_COEF6 GC_KIND_PLAIN
#define GC_KIND_COEF9 GC_KIND_PLAIN
#define GC_KIND_MAX16 GC_KIND_PLAIN
#define GC_KIND_INJ GC_KIND_PLAIN
#define GC_KIND_DET GC_KIND_PLAIN
// Dates need three numbers and go through GC_EDS_PORT_WriteDate, so the single-value write has no
// case for them.
#define GC_KIND_DATE GC_KIND_NONE
#define GC_KIND_ADC GC_KIND_NONE
// The same kinds seen from the date write: here only DATE produces a case. No kind is active in
// both tables, and ADC is active in neither, so either write answers -1 for it.
#define GC_DATEKIND_U8 GC_KIND_NONE
#define GC_DATEKIND_U16 GC_KIND_NONE
#define GC_DATEKIND_S32 GC_KIND_NONE
#define GC_DATEKIND_CKSM GC_KIND_NONE
#define GC_DATEKIND_RAWFLAG GC_KIND_NONE
#define GC_DATEKIND_FLAGANY GC_KIND_NONE
#define GC_DATEKIND_FLAGONE GC_KIND_NONE
#define GC_DATEKIND_COEF6 GC_KIND_NONE
#define GC_DATEKIND_COEF9 GC_KIND_NONE
#define GC_DATEKIND_MAX16 GC_KIND_NONE
#define GC_DATEKIND_INJ GC_KIND_NONE
#define GC_DATEKIND_DET GC_KIND_NONE
#define GC_DATEKIND_DATE GC_KIND_PLAIN
#define GC_DATEKIND_ADC GC_KIND_NONE

// Ignores p_Channel and p_IsCan, as the mainboard is selected by the field alone. The enumerator
// and the accessor are both built from NAME, which keeps a field from being paired with another
// field's accessor.
#define GC_WRITE_MAIN(KIND, NAME) \
  case GC_EDSF_##NAME: return EDSSH_MAINBOARD_Write##NAME(asWritten<eds::KIND>(p_Value));
// Both arms are compiled for every plain field, so the proxy and the shell must each offer a Write
// of that name taking the same value type. Only the chosen arm runs, and its result is returned
// unchanged.
#define GC_WRITE_CHAN(KIND, NAME)                                                            \
  case GC_EDSF_##NAME:                                                                       \
    return p_IsCan ? HDW_EDS_CCB_PROXY_CH_Write##NAME(p_Channel, asWritten<eds::KIND>(p_Value)) \
                   : EDSSH_CHANNEL_Write##NAME(p_Channel, asWritten<eds::KIND>(p_Value));
#define GC_WRITE_AMI(KIND, NAME)                                                             \
  case GC_EDSF_##NAME:                                                                       \
    return p_IsCan ? HDW_EDS_AMI_PROXY_CH_Write##NAME(p_Channel, asWritten<eds::KIND>(p_Value)) \
                   : EDSSH_AMI_Write##NAME(p_Channel, asWritten<eds::KIND>(p_Value));

// The cases are generated from the field list, so a field added there becomes writable without an
// edit here. The caller must pair the field with the right channel: the field alone decides which
// of the three sheets is written, and p_Channel only picks the board.
i_t GC_EDS_PORT_Write(i_t p_Channel, bool p_IsCan, GC_EdsField p_Field, r_t p_Value) {
  switch (p_Field) {
// Redefines the list's macros for this one inclusion. They are removed again below it because the
// date write includes the same list with other meanings.
#define EDS_MAIN(kind, name, offset, section) GC_KIND_##kind(GC_WRITE_MAIN, kind, name)
#define EDS_CHAN(kind, name, offset, section, setting) GC_KIND_##kind(GC_WRITE_CHAN, kind, name)
#define EDS_AMI(kind, name, offset, section, setting, fallback) GC_KIND_##kind(GC_WRITE_AMI, kind, name)
#include "EdsFields.def"
#undef EDS_MAIN
#undef EDS_CHAN
#undef EDS_AMI
    // Reached by date, ADC and indexed fields, and by a value outside the list. No board is
    // accessed, and -1 meets the port's rule that non-zero means not written.
    default: return -1;
  }
}

// The accessor's name gains the suffix Date: MainRevision has none, while MainFirstInstall becomes
// EDSSH_MAINBOARD_WriteMainFirstInstallDate. KIND is unused and is there because the dispatch
// macros pass two arguments.
#define GC_DATE_MAIN(KIND, NAME) case GC_EDSF_##NAME: return EDSSH_MAINBOARD_Write##NAME##Date(p_Day, p_Month, p_Year);
// Day, month and year go in this order to both routes. All three are i_t, so an exchanged pair
// would compile.
#define GC_DATE_CHAN(KIND, NAME)                                                                  \
  case GC_EDSF_##NAME:                                                                            \
    return p_IsCan ? HDW_EDS_CCB_PROXY_CH_Write##NAME##Date(p_Channel, p_Day, p_Month, p_Year)     \
                   : EDSSH_CHANNEL_Write##NAME##Date(p_Channel, p_Day, p_Month, p_Year);
#define GC_DATE_AMI(KIND, NAME)                                                                   \
  case GC_EDSF_##NAME:                                                                            \
    return p_IsCan ? HDW_EDS_AMI_PROXY_CH_Write##NAME##Date(p_Channel, p_Day, p_Month, p_Year)     \
                   : EDSSH_AMI_Write##NAME##Date(p_Channel, p_Day, p_Month, p_Year);

// Built like GC_EDS_PORT_Write from the same list, but through the GC_DATEKIND_ table, so the two
// functions cover separate sets of fields. The parts are handed on as given; no calendar check is
// made here.
i_t GC_EDS_PORT_WriteDate(i_t p_Channel, bool p_IsCan, GC_EdsField p_Field, i_t p_Day, i_t p_Month, i_t p_Year) {
  switch (p_Field) {
#define EDS_MAIN(kind, name, offset, section) GC_DATEKIND_##kind(GC_DATE_MAIN, kind, name)
#define EDS_CHAN(kind, name, offset, section, setting) GC_DATEKIND_##kind(GC_DATE_CHAN, kind, name)
#define EDS_AMI(kind, name, offset, section, setting, fallback) GC_DATEKIND_##kind(GC_DATE_AMI, kind, name)
#include "EdsFields.def"
#undef EDS_MAIN
#undef EDS_CHAN
#undef EDS_AMI
    // A field that is not a date ends here without any board access.
    default: return -1;
  }
}

// Returns the accessor's value as it is and passes the index on unchecked. Unlike the sheet reads,
// it consults neither the failed-byte count nor the CAN receive count, so the result alone does
// not tell a caller whether the board answered.
int GC_EDS_PORT_ReadIndexed(i_t p_Channel, bool p_IsCan, GC_EdsField p_Field, i_t p_Index) {
  switch (p_Field) {
    case GC_EDSF_MainUserDatum: return EDSSH_MAINBOARD_ReadMainUserDatum(p_Index);
    case GC_EDSF_ChanUserDatum:
      return p_IsCan ? HDW_EDS_CCB_PROXY_CH_ReadChanUserDatum(p_Channel, p_Index)
                     : EDSSH_CHANNEL_ReadChanUserDatum(p_Channel, p_Index);
    case GC_EDSF_AMUserDatum:
      return p_IsCan ? HDW_EDS_AMI_PROXY_CH_ReadAMUserDatum(p_Channel, p_Index)
                     : EDSSH_AMI_ReadAMUserDatum(p_Channel, p_Index);
    case GC_EDSF_AMColDescrChar:
      return p_IsCan ? HDW_EDS_AMI_PROXY_CH_ReadAMColDescrChar(p_Channel, p_Index)
                     : EDSSH_AMI_ReadAMColDescrChar(p_Channel, p_Index);
    // 0 can also be a stored byte, so a wrong field cannot be recognised from the result; pass
    // only the four indexed fields.
    default: return 0;
  }
}

// Counterpart of GC_EDS_PORT_ReadIndexed for the same four fields. The accessor's own result is
// returned, and the mainboard case ignores p_Channel and p_IsCan.
i_t GC_EDS_PORT_WriteIndexed(i_t p_Channel, bool p_IsCan, GC_EdsField p_Field, i_t p_Index, i_t p_Value) {
  switch (p_Field) {
    case GC_EDSF_MainUserDatum: return EDSSH_MAINBOARD_WriteMainUserDatum(p_Index, p_Value);
    case GC_EDSF_ChanUserDatum:
      return p_IsCan ? HDW_EDS_CCB_PROXY_CH_WriteChanUserDatum(p_Channel, p_Index, p_Value)
                     : EDSSH_CHANNEL_WriteChanUserDatum(p_Channel, p_Index, p_Value);
    case GC_EDSF_AMUserDatum:
      return p_IsCan ? HDW_EDS_AMI_PROXY_CH_WriteAMUserDatum(p_Channel, p_Index, p_Value)
                     : EDSSH_AMI_WriteAMUserDatum(p_Channel, p_Index, p_Value);
    case GC_EDSF_AMColDescrChar:
      // The description accessors take the character before the index, the reverse of the
      // user-data accessors above. Writing 65 at index 5 of channel 2 is therefore (2, 65, 5) here
      // but (2, 5, 65) for a user byte; as these are all integers, the compiler would not report a
      // mix-up.
      return p_IsCan ? HDW_EDS_AMI_PROXY_CH_WriteAMColDescrChar(p_Channel, p_Value, p_Index)
                     : EDSSH_AMI_WriteAMColDescrChar(p_Channel, p_Value, p_Index);
    // Non-zero, so a field without an index is reported as not written, in contrast to the read's
    // 0.
    default: return -1;
  }
}
