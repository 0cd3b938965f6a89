// The one catalogue that turns a (parameter type, number) pair into a value of the latest run for the
// alarms, the verification and the analog outputs. Types 6 and 7 are the long ISO/GOST (1-36) and
// GPA/ASTM (1-58) lists: this analyser delivers the mass, molar and ISO 6976:2016 results.
#include <iterator>

#include "AnyAppOperations.h"
#include "ApplicationInterface.h"
#include "EnergyMetering.h"
#include "InstrumentServices.h"

namespace {

using Reader = r_t (*)();

// The two results without a reader of their own, read as the readers read theirs.
r_t isoRelDensityIdeal() {
  // Without an ISO result object the answer is 0.0, and the catalogue still marks it as known. A
  // limit check therefore treats a missing result as a real zero.
  const auto* iso = static_cast<const ANYAPP_ISORSLT*>(ANYAPP_First(ANYAPP_ISORSLT_CLASS));
  return iso == nullptr ? 0.0 : iso->RelDens_i;
}
// Works like isoRelDensityIdeal() on the BTU result. It fills the third column of all three blocks
// in kGpa, so numbers 3, 22 and 41 give the same value.
r_t btuSgIdeal() {
  const auto* btu = static_cast<const ANYAPP_BTURSLT*>(ANYAPP_First(ANYAPP_BTURSLT_CLASS));
  return btu == nullptr ? 0.0 : btu->SG_i;
}

// Type 6, numbers 1 to 36 (Dry is the gas as analysed, Sat the gas saturated with water).
const Reader kIso[] = {
    ANYAPP_EM_RSLT_op_ReadEMDryZmix,                 // 1 Dry.Zmix
    ANYAPP_EM_RSLT_op_ReadEMDryMolarMass,            // 2 Dry.Molar Mass
    isoRelDensityIdeal,                              // 3 Dry.Rel.Dens.Ideal
    ANYAPP_EM_RSLT_op_ReadISORelDensity,             // 4 Dry.Rel.Dens.Real
    ANYAPP_EM_RSLT_op_ReadISOAbsDensityIdeal,        // 5 Dry.Gas.Dens.Ideal
    ANYAPP_EM_RSLT_op_ReadISOAbsDensity,             // 6 Dry.Gas.Dens.Real
    ANYAPP_EM_RSLT_op_ReadISOHsIdeal,                // 7 Dry.Hs.v.Ideal
    ANYAPP_EM_RSLT_op_ReadISOHs,                     // 8 Dry.Hs.v.Real
    ANYAPP_EM_RSLT_op_ReadISOHsMass,                 // 9 Dry.Hs.Mass
    ANYAPP_EM_RSLT_op_ReadISOHsMol,                  // 10 Dry.Hs.Molar
    ANYAPP_EM_RSLT_op_ReadISOHiIdeal,                // 11 Dry.Hi.v.Ideal
    ANYAPP_EM_RSLT_op_ReadISOHi,                     // 12 Dry.Hi.v.Real
    ANYAPP_EM_RSLT_op_ReadISOHiMass,                 // 13 Dry.Hi.Mass
    ANYAPP_EM_RSLT_op_ReadISOHiMol,                  // 14 Dry.Hi.Molar
    ANYAPP_EM_RSLT_op_ReadEMDryWobbe,                // 15 Dry.Wobbe.Superior.Real
    ANYAPP_EM_RSLT_op_ReadISOWobbeInferior,          // 16 Dry.Wobbe.Inferior.Real
    ANYAPP_EM_RSLT_op_ReadEMSatuZmix,                // 17 Sat.Zmix
    ANYAPP_EM_RSLT_op_ReadEMSatuMolarMass,           // 18 Sat.Molar Mass
    ANYAPP_EM_RSLT_op_ReadISOSatuRelDensityIdeal,    // 19 Sat.Rel.Dens.Ideal
    ANYAPP_EM_RSLT_op_ReadISOSatuRelDensityReal,     // 20 Sat.Rel.Dens.Real
    ANYAPP_EM_RSLT_op_ReadISOSatuAbsDensityIdeal,    // 21 Sat.Gas.Dens.Ideal
    ANYAPP_EM_RSLT_op_ReadISOSatuAbsDensityReal,     // 22 Sat.Gas.Dens.Real
    ANYAPP_EM_RSLT_op_ReadISOSatuHsIdeal,            // 23 Sat.Hs.v.Ideal
    ANYAPP_EM_RSLT_op_ReadISOSatuHsReal,             // 24 Sat.Hs.v.Real
    ANYAPP_EM_RSLT_op_ReadISOSatuHsMass,             // 25 Sat.Hs.Mass
    ANYAPP_EM_RSLT_op_ReadISOSatuHsMol,              // 26 Sat.Hs.Molar
    ANYAPP_EM_RSLT_op_ReadISOSatuHiIdeal,            // 27 Sat.Hi.v.Ideal
    ANYAPP_EM_RSLT_op_ReadISOSatuHiReal,             // 28 Sat.Hi.v.Real
    ANYAPP_EM_RSLT_op_ReadISOSatuHiMass,             // 29 Sat.Hi.Mass
    ANYAPP_EM_RSLT_op_ReadISOSatuHiMol,              // 30 Sat.Hi.Molar
    ANYAPP_EM_RSLT_op_ReadEMSatuWobbe,               // 31 Sat.Wobbe.Superior.Real
    ANYAPP_EM_RSLT_op_ReadISOSatuWobbeInf,           // 32 Sat.Wobbe.Inferior.Real
    ANYAPP_EM_RSLT_op_ReadISOWobbeSuperiorIdeal,     // 33 Dry.Wobbe.Superior.Ideal
    ANYAPP_EM_RSLT_op_ReadISOSatuWobbeSuperiorIdeal, // 34 Sat.Wobbe.Superior.Ideal
    ANYAPP_EM_RSLT_op_ReadISOWobbeInferiorIdeal,     // 35 Dry.Wobbe.Inferior.Ideal
    ANYAPP_EM_RSLT_op_ReadISOSatuWobbeInferiorIdeal, // 36 Sat.Wobbe.Inferior.Ideal
};

// Type 7: three blocks of 19 (Act 1-19, Dry 20-38, Sat 39-57), then 58 Zair. The results keep one
// ideal relative density (of the gas as analysed); the Dry and Sat blocks answer it as well.
constexpr int kBlock = 19;
// The row is the block and the column the place within it, so the order here is the numbering
// itself. Many names differ only in the case of the H in Hv, and swapping such a pair still
// compiles. A row with fewer than 19 entries would also compile, leaving null pointers at its end
// that a read would then call.
const Reader kGpa[3][kBlock] = {
    {ANYAPP_EM_RSLT_op_ReadEMCompressibility, ANYAPP_EM_RSLT_op_ReadEMMolarMass, btuSgIdeal,
     ANYAPP_EM_RSLT_op_ReadBTUSG, ANYAPP_EM_RSLT_op_ReadBTUDensitylbft3, ANYAPP_EM_RSLT_op_ReadBTUDensityReal,
     ANYAPP_EM_RSLT_op_ReadBTUHvIdeal, ANYAPP_EM_RSLT_op_ReadBTUHvAct, ANYAPP_EM_RSLT_op_ReadBTUHvMass,
     ANYAPP_EM_RSLT_op_ReadBTUHvMol, ANYAPP_EM_RSLT_op_ReadBTUhvIdeal, ANYAPP_EM_RSLT_op_ReadBTUhvAct,
     ANYAPP_EM_RSLT_op_ReadBTUhvMass, ANYAPP_EM_RSLT_op_ReadBTUhvMol, ANYAPP_EM_RSLT_op_ReadEMWobbe,
     ANYAPP_EM_RSLT_op_ReadBTUSpecVolume, ANYAPP_EM_RSLT_op_ReadTotalGPM, ANYAPP_EM_RSLT_op_ReadBTUHvActMJM3,
     ANYAPP_EM_RSLT_op_ReadBTUhvActMJM3},
    {ANYAPP_EM_RSLT_op_ReadEMDryZmix, ANYAPP_EM_RSLT_op_ReadEMDryMolarMass, btuSgIdeal,
     ANYAPP_EM_RSLT_op_ReadBTUSGDry, ANYAPP_EM_RSLT_op_ReadBTUDensitylbft3Dry,
     ANYAPP_EM_RSLT_op_ReadBTUDensityRealDry, ANYAPP_EM_RSLT_op_ReadBTUHvIdealDry, ANYAPP_EM_RSLT_op_ReadBTUHvDry,
     ANYAPP_EM_RSLT_op_ReadBTUHvMassDry, ANYAPP_EM_RSLT_op_ReadBTUHvMolDry, ANYAPP_EM_RSLT_op_ReadBTUhvIdealDry,
     ANYAPP_EM_RSLT_op_ReadBTUhvDry, ANYAPP_EM_RSLT_op_ReadBTUhvMassDry, ANYAPP_EM_RSLT_op_ReadBTUhvMolDry,
     ANYAPP_EM_RSLT_op_ReadEMDryWobbe, ANYAPP_EM_RSLT_op_ReadBTUSpecVolumeDry, ANYAPP_EM_RSLT_op_ReadBTUTotalGPMDry,
     ANYAPP_EM_RSLT_op_ReadBTUHvDryMJM3, ANYAPP_EM_RSLT_op_ReadBTUhvDryMJM3},
    {ANYAPP_EM_RSLT_op_ReadEMSatuZmix, ANYAPP_EM_RSLT_op_ReadEMSatuMolarMass, btuSgIdeal,
     ANYAPP_EM_RSLT_op_ReadBTUSGWet, ANYAPP_EM_RSLT_op_ReadBTUDensitylbft3Wet,
     ANYAPP_EM_RSLT_op_ReadBTUDensityRealWet, ANYAPP_EM_RSLT_op_ReadBTUHvIdealWet, ANYAPP_EM_RSLT_op_ReadBTUHvWet,
     ANYAPP_EM_RSLT_op_ReadBTUHvMassWet, ANYAPP_EM_RSLT_op_ReadBTUHvMolWet, ANYAPP_EM_RSLT_op_ReadBTUhvIdealWet,
     ANYAPP_EM_RSLT_op_ReadBTUhvWet, ANYAPP_EM_RSLT_op_ReadBTUhvMassWet, ANYAPP_EM_RSLT_op_ReadBTUhvMolWet,
     ANYAPP_EM_RSLT_op_ReadEMSatuWobbe, ANYAPP_EM_RSLT_op_ReadBTUSpecVolumeWet, ANYAPP_EM_RSLT_op_ReadBTUTotalGPMWet,
     ANYAPP_EM_RSLT_op_ReadBTUHvWetMJM3, ANYAPP_EM_RSLT_op_ReadBTUhvWetMJM3},
};
// 3 * 19 + 1 = 58, the first number after the table. It needs its own branch, because (58 - 1) /
// 19 = 3 would index a fourth row.
constexpr i_t kGpaZair = 3 * kBlock + 1;

constexpr i_t kMaxAnalogInputs = 6;
constexpr i_t kMaxDigitalInputs = 16;
// Sizes both group ranges in sampleResult(), 4-13 and 14-23. The starts there are literals, so
// raising this alone makes the ranges collide: with 11, number 14 would be taken by the first
// range and 24 by the second.
constexpr i_t kGroups = 10;

// The 0.0 here is only filler, since a known value can be 0.0 too. Callers have to test the known
// member before they compare the value with limits.
constexpr ANYAPP_CatalogueValue kUnknown = {false, 0.0};
ANYAPP_CatalogueValue known(r_t value) { return {true, value}; }
// Turns a status into a number so that it can be checked against limits like a measurement. With
// both limits at 0.0, a set flag (1.0) lies outside and a clear one inside.
ANYAPP_CatalogueValue flag(bool set) { return {true, set ? 1.0 : 0.0}; }

// Which types each table offers (the workbench's lists).
bool offered(i_t type, ANYAPP_CatalogueUse use) {
  // This gate depends on the type alone; the number is checked later by the reading code. Types
  // without a case, such as 0, 13 or -1, are refused for every use.
  switch (type) {
    case SYS_PARAM_TYPE_RAW_CONC_e:
    case SYS_PARAM_TYPE_NORM_CONC_e:
    case SYS_PARAM_TYPE_SAMPLE_WIDE_RESULT_e:
    case SYS_PARAM_TYPE_ANALOG_INPUT_e:
    case SYS_PARAM_TYPE_EM_ISO_GOST_31369_e:
    case SYS_PARAM_TYPE_EM_GPA_ASTM_e:
      return true;
    case SYS_PARAM_TYPE_GC_INST_STATUS_e:
      return use != ANYAPP_CatalogueUse::Verification;
    case SYS_PARAM_TYPE_OVERALL_VERIFICATION_e:
      return use == ANYAPP_CatalogueUse::AnalogOutput;
    case SYS_PARAM_TYPE_VERIFICATION_e:
    case SYS_PARAM_TYPE_DIGITAL_INPUT_e:
    case SYS_PARAM_TYPE_OVERAL_ALARM_STATUS_e:
    case SYS_PARAM_TYPE_START_RUN_ERROR_e:
      return use == ANYAPP_CatalogueUse::Alarm;
    default:
      return false;
  }
}

// The numbers 1-23 mean the same for each use, while 24 and 25 depend on who asks. A number that
// no line accepts falls through to unknown.
ANYAPP_CatalogueValue sampleResult(i_t n, ANYAPP_CatalogueUse use) {
  if (n == 1) return known(ANYAPP_SAMPRSLT_op_ReadSumUnnormConc());
  if (n == 2) return known(ANYAPP_SAMPRSLT_op_ReadSumEstimates());
  if (n == 3) return known(ANYAPP_SAMPRSLT_op_ReadBridge1Factor());
  // The offset maps the catalogue number to a group number from 1: 4 gives group 1 and 13 gives
  // group 10. The next line does the same from 14, so 23 gives group 10.
  if (n >= 4 && n < 4 + kGroups) return known(ANYAPP_SAMPRSLT_op_ReadGroupESTD(n - 3));
  if (n >= 14 && n < 14 + kGroups) return known(ANYAPP_SAMPRSLT_op_ReadGroupNorm(n - 13));
  // For an alarm 24 is the total peak count; for a verification 24 is the unknown peaks and the
  // total moves to 25. Analog outputs are offered neither number.
  if (n == 24 && use == ANYAPP_CatalogueUse::Alarm) return known(ANYAPP_SAMPRSLT_op_ReadTotalPeaks());
  if (n == 24 && use == ANYAPP_CatalogueUse::Verification) return known(ANYAPP_SAMPRSLT_op_ReadUnknownPeaks());
  if (n == 25 && use == ANYAPP_CatalogueUse::Verification) return known(ANYAPP_SAMPRSLT_op_ReadTotalPeaks());
  return kUnknown;
}

// A missing result or verification object reads as a clear flag, still known, so it raises nothing
// by itself. Only a number outside 1-4 is unknown.
ANYAPP_CatalogueValue verification(i_t n) {
  const ANYAPP_NORMRSLT* rslt = ANYAPP_NormRslt();
  const ANYAPP_VERF* verf = ANYAPP_VerfSet();
  switch (n) {
    case 1: return flag(verf != nullptr && verf->OverallVerfFailureStatus);
    // The sense is turned round: the flag is set when the stream is not OK, so that 1.0 means
    // trouble in all four entries.
    case 2: return flag(rslt != nullptr && !rslt->CycleSample.StreamOK);
    case 3: return flag(rslt != nullptr && rslt->UnknownPeaks > 0);
    case 4: return flag(rslt != nullptr && rslt->PEKRCalibAlarm);
    default: return kUnknown;
  }
}

ANYAPP_CatalogueValue instrumentStatus(i_t n) {
  const ANYAPP_ALARM* alarm = ANYAPP_AlarmSet();
  switch (n) {
    case 1: return flag(alarm != nullptr && alarm->InstrumentError);
    // Unlike entry 1, this and the next entry pass on the number the bridge delivers, not a 0/1
    // flag, so their limits must suit that reading.
    case 2: return known(GC_BRIDGE_ReadCabinetTempStatus());
    case 3: return known(GC_BRIDGE_ReadCabinetPressStatus());
    default: return kUnknown;
  }
}

}  // namespace

// Two gates stand before each value: the use must offer the type, then the number must lie in that
// type's range. Failing either gives kUnknown and calls no reader.
ANYAPP_CatalogueValue ANYAPP_CATALOGUE_Read(i_t p_ParamType, i_t p_Number, ANYAPP_CatalogueUse p_Use) {
  if (!offered(p_ParamType, p_Use)) return kUnknown;
  const i_t n = p_Number;
  switch (p_ParamType) {
    case SYS_PARAM_TYPE_RAW_CONC_e:
    case SYS_PARAM_TYPE_NORM_CONC_e:
      // The upper bound is read from the normalisation method at each call, so a pair can become
      // unknown when the method gets fewer components.
      if (n < 1 || n > ANYAPP_NRM_MET_op_ReadNormTotalComponents()) return kUnknown;
      return known(p_ParamType == SYS_PARAM_TYPE_RAW_CONC_e ? ANYAPP_COMPRSLT_op_ReadCompRawConc(n)
                                                             : ANYAPP_COMPRSLT_op_ReadCompNormConc(n));
    case SYS_PARAM_TYPE_SAMPLE_WIDE_RESULT_e:
      return sampleResult(n, p_Use);
    case SYS_PARAM_TYPE_VERIFICATION_e:
      return verification(n);
    case SYS_PARAM_TYPE_ANALOG_INPUT_e:
      if (n < 1 || n > kMaxAnalogInputs) return kUnknown;
      return known(ANYAPP_SAMPRSLT_op_ReadSamplingComputedSignal(n));
    case SYS_PARAM_TYPE_EM_ISO_GOST_31369_e:
      // The bound follows the table's length, so an added entry is reachable at once. Numbers
      // start at 1 and the array at 0, hence n - 1 below.
      if (n < 1 || n > static_cast<i_t>(std::size(kIso))) return kUnknown;
      return known(kIso[n - 1]());
    case SYS_PARAM_TYPE_EM_GPA_ASTM_e:
      // Has to come before the range check, which refuses 58 and above.
      if (n == kGpaZair) return known(ANYAPP_EM_RSLT_op_ReadBTUZair());
      if (n < 1 || n >= kGpaZair) return kUnknown;
      // Number 25 gives (24 / 19, 24 % 19) = (1, 5), the sixth entry of the Dry block,
      // ReadBTUDensityRealDry. Number 57 gives (2, 18), the last cell.
      return known(kGpa[(n - 1) / kBlock][(n - 1) % kBlock]());
    case SYS_PARAM_TYPE_GC_INST_STATUS_e:
      return instrumentStatus(n);
    case SYS_PARAM_TYPE_DIGITAL_INPUT_e:
      if (n < 1 || n > kMaxDigitalInputs) return kUnknown;
      return known(ANYAPP_SAMPRSLT_op_ReadDIStatus(n));
    case SYS_PARAM_TYPE_OVERAL_ALARM_STATUS_e: {
      // The overall alarm status and the start-run error each have one entry, numbered 0. The
      // overall verification below is numbered 1 instead, so the numbers cannot be exchanged.
      if (n != 0) return kUnknown;
      const ANYAPP_ALARM* alarm = ANYAPP_AlarmSet();
      return flag(alarm != nullptr && alarm->OverallAlarmStatus);
    }
    case SYS_PARAM_TYPE_OVERALL_VERIFICATION_e: {
      if (n != 1) return kUnknown;
      const ANYAPP_VERF* verf = ANYAPP_VerfSet();
      return flag(verf != nullptr && verf->OverallVerfFailureStatus);
    }
    case SYS_PARAM_TYPE_START_RUN_ERROR_e: {
      if (n != 0) return kUnknown;
      const ANYAPP_ALARM* alarm = ANYAPP_AlarmSet();
      return flag(alarm != nullptr && alarm->StartRunError);
    }
    // Each type that offered() lets through has a case above. One added there but forgotten here
    // ends up as unknown.
    default:
      return kUnknown;
  }
}
