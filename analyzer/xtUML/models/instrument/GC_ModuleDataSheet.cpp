// The analytical modules' data-sheet operations beyond the table: the temperature-zone gains (a
// table of zones), the column description, the types, the detector values that the detector domain
// is told of, the column's low-thermal-mass flag (CAN boards only), user bytes and part-2 values.
#include <cstddef>

#include <ace/Log_Msg.h>

#include "GC_Bridge.h"
#include "GC_DataSheetBridge.h"
#include "GC_DataSheetNeighbours.h"
#include "GC_DataSheetSections.h"
#include "HardwareServices.h"

namespace {

// Reads and changes a channel's analytical module data sheet, which is held both on the board and
// in a GC_AMEDS record in memory. Plain values go through writeInt and the zone gains straight
// through gceds::write, with one callback for the board and one for the record. The column text
// and the low-thermal-mass flag spell the path out step by step: refuse, find the target, write
// the board, store in the record, finish the section. Values with a limited range are checked
// before either copy is touched.
constexpr std::size_t kNoGain = static_cast<std::size_t>(-1);

// The gains of a zone in the module record, and their board fields, in the order written.
struct ZoneGains {
  // The search key of gainsOf. A zone may stand in the table only once, as a second row for it
  // would never be found.
  SYS_TZONE_t zone;
  // Byte offsets into GC_AMEDS. kNoGain in kff marks a zone without a fourth gain: it is the
  // largest size_t value and so cannot be a real offset. Such a row carries GC_EDSF_COUNT in fkff
  // as a filler that must not be sent to the board.
  std::size_t kp, ki, kd, kff;
  GC_EdsField fkp, fki, fkd, fkff;
};
const ZoneGains kZones[] = {
    {SYS_TZONE_COLUMN_e, offsetof(GC_AMEDS, ColKp), offsetof(GC_AMEDS, ColKi), offsetof(GC_AMEDS, ColKd),
     offsetof(GC_AMEDS, ColFF), GC_EDSF_ColumnKp, GC_EDSF_ColumnKi, GC_EDSF_ColumnKd, GC_EDSF_ColumnKff},
    {SYS_TZONE_INJECTOR_e, offsetof(GC_AMEDS, InjKp), offsetof(GC_AMEDS, InjKi), offsetof(GC_AMEDS, InjKd), kNoGain,
     GC_EDSF_InjectorKp, GC_EDSF_InjectorKi, GC_EDSF_InjectorKd, GC_EDSF_COUNT},
    {SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e, offsetof(GC_AMEDS, InjXferKp), offsetof(GC_AMEDS, InjXferKi),
     offsetof(GC_AMEDS, InjXferKd), kNoGain, GC_EDSF_InjXferKp, GC_EDSF_InjXferKi, GC_EDSF_InjXferKd, GC_EDSF_COUNT},
    {SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e, offsetof(GC_AMEDS, DetXferKp), offsetof(GC_AMEDS, DetXferKi),
     offsetof(GC_AMEDS, DetXferKd), kNoGain, GC_EDSF_DetXferKp, GC_EDSF_DetXferKi, GC_EDSF_DetXferKd, GC_EDSF_COUNT},
    {SYS_TZONE_COLUMN_REFERENCE_e, offsetof(GC_AMEDS, RefKp), offsetof(GC_AMEDS, RefKi), offsetof(GC_AMEDS, RefKd),
     offsetof(GC_AMEDS, RefFF), GC_EDSF_ReferenceColKp, GC_EDSF_ReferenceColKi, GC_EDSF_ReferenceColKd,
     GC_EDSF_ReferenceColKff},
};

// The result points into the static table, so it stays valid and is not to be freed. A zone
// without a row gives nullptr, which callers have to test.
const ZoneGains* gainsOf(SYS_TZONE_t zone) {
  for (const ZoneGains& z : kZones) {
    if (z.zone == zone) return &z;
  }
  return nullptr;
}

// The offset must be that of an r_t member of GC_AMEDS, because the casts check nothing. Rule out
// kNoGain first: it would address memory outside the record.
r_t& gain(GC_AMEDS* r, std::size_t offset) {
  return *reinterpret_cast<r_t*>(reinterpret_cast<unsigned char*>(r) + offset);
}

// One integer goes to the board in the first callback and, through store, into the record in the
// second. The cast to GC_AMEDS holds only because the sheet is fixed to Module here.
template <typename Store>
bool writeInt(i_t channel, const char* op, GC_EdsSection section, GC_EdsField field, i_t value, Store&& store) {
  return gceds::write(
      GC_EdsSheet::Module, channel, op, section,
      [&](const gceds::Target& t) { return GC_EDS_PORT_Write(t.channel, t.isCan, field, value); },
      [&](void* r) { store(static_cast<GC_AMEDS*>(r)); });
}

// The accepted types are listed one by one, so a new injector type is refused until it is added
// here.
bool knownInjector(SYS_INJ_TYPE_t t) {
  return t == SYS_INJ_TYPE_VTI_e || t == SYS_INJ_TYPE_OTHER_e || t == SYS_INJ_TYPE_VTI_KNB_e;
}
// A range test that depends on the order of the enumerators: a detector type placed outside TCD to
// NONE is refused.
bool knownDetector(SYS_DET_TYPE_t t) { return t >= SYS_DET_TYPE_TCD_e && t <= SYS_DET_TYPE_NONE_e; }

}  // namespace

// A missing description and an index outside 0 to 39 both give 0, which a caller cannot tell from
// a stored 0.
i_t GC_AMEDSB_op_ReadAnalyticalModuleColDescrChar(i_t p_Channel, i_t p_Index) {
  const GC_COLDESCR* d = GC_colDescr(p_Channel);
  if (d == nullptr || p_Index < 0 || p_Index >= 40) return 0;
  return d->Character[p_Index];
}

i_t GC_AMEDSB_op_ReadAnalyticalModuleUserDatum(i_t p_Channel, i_t p_Index) {
  return gceds::readUserDatum(GC_EdsSheet::Module, p_Channel, p_Index, GC_EDSF_AMUserDatum, __func__);
}

bool GC_AMEDSB_op_WriteAnalyticalModuleUserDatum(i_t p_Channel, i_t p_Index, i_t p_UserDatum) {
  return gceds::writeUserDatum(GC_EdsSheet::Module, p_Channel, p_Index, p_UserDatum, GC_EDSF_AMUserDatum, __func__);
}

bool GC_AMEDSB_op_ReadAnalyticalModuleColumnLTMCompatible(i_t p_Channel) {
  return HDW_CHANNEL_GetColumnLTMCompatible(p_Channel);
}

bool GC_AMEDSB_op_ReadAnalyticalModuleLTMCompatible(i_t p_Channel) {
  return HDW_CHANNEL_GetAnalyticalModuleLTMCompatible(p_Channel);
}

// Returns 0 on success and -1 otherwise. Without a module record the four outputs keep what the
// caller had in them; for a zone without gains they are set to 0.0. Test the result before using
// them.
i_t GC_AMEDSB_op_ReadAnalyticalModuleTZoneControlParams(i_t p_Channel, r_t* p_Kd, r_t* p_Kff, r_t* p_Ki, r_t* p_Kp,
                                                        SYS_TZONE_t p_Zone) {
  GC_AMEDS* r = GC_amEds(p_Channel);
  if (r == nullptr) return -1;
  const ZoneGains* z = gainsOf(p_Zone);
  if (z == nullptr) {
    *p_Kd = *p_Kff = *p_Ki = *p_Kp = 0.0;
    return -1;
  }
  *p_Kp = gain(r, z->kp);
  *p_Ki = gain(r, z->ki);
  *p_Kd = gain(r, z->kd);
  *p_Kff = z->kff == kNoGain ? 0.0 : gain(r, z->kff);
  return 0;
}

bool GC_AMEDSB_op_WriteAnalyticalModuleTZoneControlParams(i_t p_Channel, r_t p_Kd, r_t p_Kff, r_t p_Ki, r_t p_Kp,
                                                          SYS_TZONE_t p_Zone) {
  // Looked up before gceds::write because both callbacks dereference z.
  const ZoneGains* z = gainsOf(p_Zone);
  if (z == nullptr) {
    ACE_ERROR((LM_ERROR, "%t %s: zone %d has no gains on the sheet, nothing written\n", __func__,
               static_cast<int>(p_Zone)));
    return false;
  }
  return gceds::write(
      GC_EdsSheet::Module, p_Channel, __func__, GC_EdsSection::Part2,
      [&](const gceds::Target& t) {
        // For a zone without the fourth gain p_Kff is dropped silently: the three other gains are
        // written and the call can still succeed.
        if (z->kff == kNoGain) {
          return gceds::writeAll(t, {{z->fkp, p_Kp}, {z->fki, p_Ki}, {z->fkd, p_Kd}});
        }
        return gceds::writeAll(t, {{z->fkp, p_Kp}, {z->fki, p_Ki}, {z->fkd, p_Kd}, {z->fkff, p_Kff}});
      },
      [&](void* rec) {
        auto* r = static_cast<GC_AMEDS*>(rec);
        // Runs on the same row as the board write, so the record and the board get the same gains.
        gain(r, z->kp) = p_Kp;
        gain(r, z->ki) = p_Ki;
        gain(r, z->kd) = p_Kd;
        if (z->kff != kNoGain) gain(r, z->kff) = p_Kff;
      });
}

bool GC_AMEDSB_op_WriteAnalyticalModuleMaxColumnTemp(i_t p_Channel, r_t p_Temperature) {
  i_t whole = 0;
  // The board field takes an integer. Both copies are given the same converted number, so they
  // cannot differ by a fraction.
  if (!gceds::truncated(p_Temperature, &whole)) {
    ACE_ERROR((LM_ERROR, "%t %s: value %f cannot be stored, nothing written\n", __func__, p_Temperature));
    return false;
  }
  return writeInt(p_Channel, __func__, GC_EdsSection::Prot, GC_EDSF_AMMaxColumnTemp, whole,
                  [&](GC_AMEDS* r) { r->MaxColumnTemp = whole; });
}

bool GC_AMEDSB_op_WriteAnalyticalModuleInjectorType(i_t p_Channel, SYS_INJ_TYPE_t p_InjType) {
  if (!knownInjector(p_InjType)) {
    ACE_ERROR((LM_ERROR, "%t %s: injector type %d unknown, nothing written\n", __func__, static_cast<int>(p_InjType)));
    return false;
  }
  return writeInt(p_Channel, __func__, GC_EdsSection::Prot, GC_EDSF_AMInjectorType, p_InjType,
                  [&](GC_AMEDS* r) { r->InjectorType = p_InjType; });
}

bool GC_AMEDSB_op_WriteAnalyticalModuleDetectorType(i_t p_Channel, SYS_DET_TYPE_t p_DetType) {
  if (!knownDetector(p_DetType)) {
    ACE_ERROR((LM_ERROR, "%t %s: detector type %d unknown, nothing written\n", __func__, static_cast<int>(p_DetType)));
    return false;
  }
  return writeInt(p_Channel, __func__, GC_EdsSection::Prot, GC_EDSF_AMDetectorType, p_DetType,
                  [&](GC_AMEDS* r) { r->DetectorType = p_DetType; });
}

// The detector domain hears of the new value once the record holds it, whatever the checksum
// write then does.
bool GC_AMEDSB_op_WriteAnalyticalModuleTCDBoostFactor(i_t p_Channel, i_t p_BoostFactor) {
  return writeInt(p_Channel, __func__, GC_EdsSection::Prot, GC_EDSF_AMTCDBoostFactor, p_BoostFactor,
                  [&](GC_AMEDS* r) {
                    r->TCDBoostFactor = p_BoostFactor;
                    // Mind the argument order: the factor comes first here and the channel second,
                    // while TCD_BRIDGE_SetFilamentResistance takes the channel first. Both are
                    // integers, so a swap would compile.
                    TCD_BRIDGE_SetBoostFactor(p_BoostFactor, p_Channel);
                  });
}

bool GC_AMEDSB_op_WriteAnalyticalModuleFilamentResistance(i_t p_Channel, i_t p_Resistance) {
  return writeInt(p_Channel, __func__, GC_EdsSection::Prot, GC_EDSF_AMFilamentResistance, p_Resistance,
                  [&](GC_AMEDS* r) {
                    r->FilamentResistance = p_Resistance;
                    TCD_BRIDGE_SetFilamentResistance(p_Channel, p_Resistance);
                  });
}

bool GC_AMEDSB_op_WriteAnalyticalModuleBackflushInstalled(i_t p_Channel, bool p_BackflushInstalled) {
  return writeInt(p_Channel, __func__, GC_EdsSection::Prot, GC_EDSF_AMBackflushConfig, p_BackflushInstalled ? 1 : 0,
                  [&](GC_AMEDS* r) { r->BackflushConfig = p_BackflushInstalled; });
}

// A character is one byte on the board; a code outside it would leave record and board apart.
bool GC_AMEDSB_op_WriteAnalyticalModuleColDescrChar(i_t p_Channel, i_t p_Charac, i_t p_Index) {
  if (!gceds::validIndex(p_Index, 40, __func__) || !gceds::validIndex(p_Charac, 256, __func__)) return false;
  if (gceds::refused(false)) return false;
  gceds::Target t{};
  GC_COLDESCR* d = GC_colDescr(p_Channel);
  // Board target and description record must both exist before the board is written, or the new
  // character could not be stored in memory as well.
  if (!gceds::find(GC_EdsSheet::Module, p_Channel, __func__, &t) || d == nullptr) return false;
  if (GC_EDS_PORT_WriteIndexed(t.channel, t.isCan, GC_EDSF_AMColDescrChar, p_Index, p_Charac) != 0) return false;
  // Reached only after the board write returned 0, so a failed write leaves the old character in
  // the record. If finish then fails, the caller gets false although both copies already hold the
  // new one.
  d->Character[p_Index] = p_Charac;
  return gceds::finish(t, GC_EdsSection::Prot);
}

bool GC_AMEDSB_op_WriteAnalyticalModuleColumnIsLTM(i_t p_Channel, bool p_ColumnIsLTM) {
  if (gceds::refused(false)) return false;
  gceds::Target t{};
  // Boards that are not on CAN are refused here, before anything is written, which is why the
  // write below can pass true for isCan.
  if (!gceds::find(GC_EdsSheet::Module, p_Channel, __func__, &t) || !t.isCan) return false;
  if (GC_EDS_PORT_Write(t.channel, true, GC_EDSF_AMColumnIsLTM, p_ColumnIsLTM ? 1 : 0) != 0) return false;
  static_cast<GC_AMEDS*>(t.record)->ColumnIsLTM = p_ColumnIsLTM;
  return gceds::finish(t, GC_EdsSection::Prot2);
}

// Both version writes refuse whatever their arguments are and change nothing.
bool GC_AMEDSB_op_WriteAnalyticalModuleStructVerRWv2(i_t, i_t) { return false; }
bool GC_AMEDSB_op_WriteAnalyticalModuleStructVerROv2(i_t, i_t) { return false; }
