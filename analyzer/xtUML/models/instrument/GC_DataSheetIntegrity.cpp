// Data-sheet checksums and the integrity checks after the start-up reads. A section's checksum
// folds every byte of each covered value by exclusive-or; the coverage of each section is a table
// of the record's values. A mismatch is reported (diagnostic), never fatal: the values are used as
// read.
#include <cstddef>
#include <cstring>

#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "GC_DataSheetSections.h"
#include "GC_Internal.h"
#include "MathBridge.h"

namespace {

// How a covered value becomes the integer that is folded in.
enum class Ck : unsigned char { Int, Bool, Round, Trunc, Date };
// Describes one value by its place in the record. The kind must fit the member's type, because
// at() copies the bytes as that type without any conversion: Int reads an i_t, Bool a bool, Round
// and Trunc an r_t, Date a GC_EdsDate.
struct Covered {
  Ck kind;
  std::size_t offset;
};
// A misspelt member fails to compile, but a kind that does not fit the member does not; check it
// by hand when adding an entry.
#define GC_CK(kind, record, member) Covered{Ck::kind, offsetof(record, member)}

// The checksum member itself is not in its own table. Adding or removing an entry changes the
// computed sum, so a sheet stored under the old coverage may then be reported as a mismatch.
const Covered kMainConfig[] = {
    GC_CK(Int, GC_MAINEDS, StructVerRW),  GC_CK(Int, GC_MAINEDS, InstrumentSerialNumber),
    GC_CK(Bool, GC_MAINEDS, HeatedSampleLineInstalled), GC_CK(Int, GC_MAINEDS, NumberOfPumps),
    GC_CK(Date, GC_MAINEDS, FirstInstall), GC_CK(Date, GC_MAINEDS, LastInstall)};
// The temperature is a real value and is rounded to an integer before folding, so changes that
// round to the same integer leave the sum alone.
const Covered kMainLog[] = {GC_CK(Int, GC_MAINEDS, NumberOfRuns), GC_CK(Int, GC_MAINEDS, SystemOperatingPeriod),
                            GC_CK(Round, GC_MAINEDS, MaxInstrumentTemp)};
const Covered kMainProt[] = {
    GC_CK(Int, GC_MAINEDS, StructVerRO),         GC_CK(Int, GC_MAINEDS, PCBSerialNumber),
    GC_CK(Int, GC_MAINEDS, PCBType),             GC_CK(Int, GC_MAINEDS, Revision),
    GC_CK(Date, GC_MAINEDS, PCBProduction),      GC_CK(Date, GC_MAINEDS, PCBCalibration),
    GC_CK(Date, GC_MAINEDS, PCBRepair),          GC_CK(Date, GC_MAINEDS, SystemProduction),
    GC_CK(Date, GC_MAINEDS, SystemCalibration), GC_CK(Date, GC_MAINEDS, SystemRepair)};

// Holds PressureOffset, so writing an offset can change this section's sum;
// GC_CHANEDSB_op_WriteChannelPressureOffset names the Config section for that reason.
const Covered kChanConfig[] = {
    GC_CK(Int, GC_CHANEDS, StructVerRW),   GC_CK(Bool, GC_CHANEDS, ManualPressureControl),
    GC_CK(Int, GC_CHANEDS, CHPScaleCode),  GC_CK(Int, GC_CHANEDS, PressureOffset),
    GC_CK(Date, GC_CHANEDS, FirstInstall), GC_CK(Date, GC_CHANEDS, LastInstall)};
const Covered kChanLog[] = {GC_CK(Int, GC_CHANEDS, OperatingPeriod), GC_CK(Round, GC_CHANEDS, MaxControllerTemp)};
const Covered kChanProt[] = {GC_CK(Int, GC_CHANEDS, StructVerRO),  GC_CK(Int, GC_CHANEDS, PCBSerialNumber),
                             GC_CK(Int, GC_CHANEDS, PCBType),      GC_CK(Int, GC_CHANEDS, Revision),
                             GC_CK(Date, GC_CHANEDS, Production),  GC_CK(Date, GC_CHANEDS, Calibration),
                             GC_CK(Date, GC_CHANEDS, Repair)};
// Covers every field that the two multi-field pressure writes set, plus the control style. Its
// real values use Trunc, whereas the log sections use Round; the two can yield different integers
// for the same value, so the kinds are not interchangeable.
const Covered kChanPart2[] = {
    GC_CK(Int, GC_CHANEDS, StructVer2RW),           GC_CK(Bool, GC_CHANEDS, ChannelIsProxy),
    GC_CK(Bool, GC_CHANEDS, NewStylePressureControl), GC_CK(Trunc, GC_CHANEDS, PressCtrlKp),
    GC_CK(Trunc, GC_CHANEDS, PressCtrlKi),          GC_CK(Trunc, GC_CHANEDS, PressCtrlKp_ff),
    GC_CK(Trunc, GC_CHANEDS, PressCtrlKd_ff),       GC_CK(Trunc, GC_CHANEDS, PressCtrlPLimit),
    GC_CK(Trunc, GC_CHANEDS, PressCtrlILimit),      GC_CK(Trunc, GC_CHANEDS, PressCtrlFFLimit),
    GC_CK(Trunc, GC_CHANEDS, PressCtrlInValvePref), GC_CK(Trunc, GC_CHANEDS, PressCtrlInValvePsat),
    GC_CK(Trunc, GC_CHANEDS, PressCtrlInValveAcoeff), GC_CK(Trunc, GC_CHANEDS, PressCtrlOutValvePref),
    GC_CK(Trunc, GC_CHANEDS, PressCtrlOutValvePowerCoeff), GC_CK(Trunc, GC_CHANEDS, PressCtrlOutValveAcoeff)};

// The smallest of the module's writable sections: a version and two dates, each date adding three
// values to the sum.
const Covered kModuleConfig[] = {GC_CK(Int, GC_AMEDS, StructVerRW), GC_CK(Date, GC_AMEDS, FirstInstall),
                                 GC_CK(Date, GC_AMEDS, LastInstall)};
const Covered kModuleLog[] = {GC_CK(Int, GC_AMEDS, NumberOfInjections), GC_CK(Int, GC_AMEDS, OperatingPeriod),
                              GC_CK(Round, GC_AMEDS, MaxPressure), GC_CK(Round, GC_AMEDS, MaxTemperature)};
// MaxColumnTemp is truncated here, while the log's MaxTemperature is rounded. The type members
// such as InjectorType are read as Int, so they must be as wide as an i_t. The column
// description's characters belong to this section too, but live in another record; gceds::checksum
// adds them.
const Covered kModuleProt[] = {
    GC_CK(Int, GC_AMEDS, StructVerRO),      GC_CK(Int, GC_AMEDS, PCBSerialNumber),  GC_CK(Int, GC_AMEDS, PCBType),
    GC_CK(Int, GC_AMEDS, Revision),         GC_CK(Date, GC_AMEDS, PCBProduction),   GC_CK(Date, GC_AMEDS, PCBCalibration),
    GC_CK(Date, GC_AMEDS, PCBRepair),       GC_CK(Int, GC_AMEDS, SerialNumber),     GC_CK(Int, GC_AMEDS, AMPartNumber),
    GC_CK(Int, GC_AMEDS, ChanPartNumber),   GC_CK(Int, GC_AMEDS, ColumnType),       GC_CK(Trunc, GC_AMEDS, MaxColumnTemp),
    GC_CK(Int, GC_AMEDS, ColParm1),         GC_CK(Int, GC_AMEDS, ColParm2),         GC_CK(Int, GC_AMEDS, ColParm3),
    GC_CK(Int, GC_AMEDS, InjectorType),     GC_CK(Int, GC_AMEDS, DetectorType),     GC_CK(Int, GC_AMEDS, TCDBoostFactor),
    GC_CK(Int, GC_AMEDS, FilamentResistance), GC_CK(Bool, GC_AMEDS, BackflushConfig), GC_CK(Bool, GC_AMEDS, InjHeatingConfig),
    GC_CK(Date, GC_AMEDS, Production),      GC_CK(Date, GC_AMEDS, Calibration),     GC_CK(Date, GC_AMEDS, Repair)};
// The control parameters in this table are rounded, unlike the channel sheet's Part2 values, which
// are truncated.
const Covered kModulePart2[] = {
    GC_CK(Int, GC_AMEDS, StructVer2RW), GC_CK(Round, GC_AMEDS, ColKp),     GC_CK(Round, GC_AMEDS, ColKi),
    GC_CK(Round, GC_AMEDS, ColKd),      GC_CK(Round, GC_AMEDS, ColFF),     GC_CK(Round, GC_AMEDS, RefKp),
    GC_CK(Round, GC_AMEDS, RefKi),      GC_CK(Round, GC_AMEDS, RefKd),     GC_CK(Round, GC_AMEDS, RefFF),
    GC_CK(Round, GC_AMEDS, InjKp),      GC_CK(Round, GC_AMEDS, InjKi),     GC_CK(Round, GC_AMEDS, InjKd),
    GC_CK(Round, GC_AMEDS, InjXferKp),  GC_CK(Round, GC_AMEDS, InjXferKi), GC_CK(Round, GC_AMEDS, InjXferKd),
    GC_CK(Round, GC_AMEDS, DetXferKp),  GC_CK(Round, GC_AMEDS, DetXferKi), GC_CK(Round, GC_AMEDS, DetXferKd)};
// A second protected section that only the module sheet has.
const Covered kModuleProt2[] = {GC_CK(Int, GC_AMEDS, StructVer2RO), GC_CK(Bool, GC_AMEDS, ColumnIsLTM)};

// Ties together what belongs to one section: the values to fold, where the record keeps the result
// and which board field holds it. Keeping them in one place lets computing, storing and writing
// use the same section definition.
struct Coverage {
  const Covered* values;
  std::size_t count;
  std::size_t stored;       // offset of the record's checksum
  GC_EdsField boardField;   // the board's checksum byte
};
// The length comes from the array's type, so a table can grow or shrink without a count to keep in
// step.
template <std::size_t N>
constexpr Coverage cover(const Covered (&values)[N], std::size_t stored, GC_EdsField field) {
  return Coverage{values, N, stored, field};
}
// Stands for a section the sheet does not have. Its count of 0 makes the checksum 0, and
// GC_EDSF_COUNT takes the place of a board field. Its offset 0 is a filler, not the place of a
// checksum.
const Coverage kNone{nullptr, 0, 0, GC_EDSF_COUNT};

// The one place that maps sheet and section to a table. Main has Config, Log and Prot; Channel
// adds Part2; Module adds Part2 and Prot2. Every other pair ends in kNone.
Coverage coverage(GC_EdsSheet sheet, GC_EdsSection section) {
  switch (sheet) {
    case GC_EdsSheet::Main:
      switch (section) {
        case GC_EdsSection::Config: return cover(kMainConfig, offsetof(GC_MAINEDS, ConfigCksm), GC_EDSF_MainConfigCksm);
        case GC_EdsSection::Log: return cover(kMainLog, offsetof(GC_MAINEDS, LogCksm), GC_EDSF_MainLogCksm);
        case GC_EdsSection::Prot: return cover(kMainProt, offsetof(GC_MAINEDS, ROCksm), GC_EDSF_MainROCksm);
        default: return kNone;
      }
    case GC_EdsSheet::Channel:
      switch (section) {
        case GC_EdsSection::Config: return cover(kChanConfig, offsetof(GC_CHANEDS, ConfigCksm), GC_EDSF_ChanConfigCksm);
        case GC_EdsSection::Log: return cover(kChanLog, offsetof(GC_CHANEDS, LogCksm), GC_EDSF_ChanLogCksm);
        case GC_EdsSection::Prot: return cover(kChanProt, offsetof(GC_CHANEDS, ROCksm), GC_EDSF_ChanROCksm);
        case GC_EdsSection::Part2: return cover(kChanPart2, offsetof(GC_CHANEDS, Config2Cksm), GC_EDSF_ChanConfig2Cksm);
        default: return kNone;
      }
    case GC_EdsSheet::Module:
      switch (section) {
        case GC_EdsSection::Config: return cover(kModuleConfig, offsetof(GC_AMEDS, ConfigCksm), GC_EDSF_AMConfigCksm);
        case GC_EdsSection::Log: return cover(kModuleLog, offsetof(GC_AMEDS, LogCksm), GC_EDSF_AMLogCksm);
        case GC_EdsSection::Prot: return cover(kModuleProt, offsetof(GC_AMEDS, ROCksm), GC_EDSF_AMROCksm);
        case GC_EdsSection::Part2: return cover(kModulePart2, offsetof(GC_AMEDS, Config2Cksm), GC_EDSF_Config2Cksm);
        case GC_EdsSection::Prot2: return cover(kModuleProt2, offsetof(GC_AMEDS, RO2Cksm), GC_EDSF_AMROv2Cksm);
      }
  }
  return kNone;
}

// Copies the bytes instead of casting the pointer, so it makes no demand on alignment or aliasing.
// T must be trivially copyable and must match the member at that offset.
template <typename T>
T at(const void* record, std::size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
  return value;
}

// Turns one value into an integer according to its kind and adds it to the running sum. An unknown
// kind leaves the sum as it was.
i_t fold(i_t sum, const void* record, const Covered& c) {
  switch (c.kind) {
    case Ck::Int: return MATH_ChecksumOR(sum, at<i_t>(record, c.offset));
    // A flag counts as exactly 1 or 0, independent of how the bool is stored.
    case Ck::Bool: return MATH_ChecksumOR(sum, at<bool>(record, c.offset) ? 1 : 0);
    case Ck::Round: return MATH_ChecksumOR(sum, MATH_RealToRoundedInteger(at<r_t>(record, c.offset)));
    case Ck::Trunc: return MATH_ChecksumOR(sum, MATH_RealToInteger(at<r_t>(record, c.offset)));
    case Ck::Date: {
      const auto d = at<GC_EdsDate>(record, c.offset);
      // A date is folded as three separate values. With a sum of 0, Day 5, Month 3 and Year 20,
      // the steps give 5, then 5 xor 3 = 6, then 6 xor 20 = 18.
      return MATH_ChecksumOR(MATH_ChecksumOR(MATH_ChecksumOR(sum, d.Day), d.Month), d.Year);
    }
  }
  return sum;
}

// The structure-version and checksum messages of one sheet kind, in the order they are checked.
struct Messages {
  // The callers fill this by position, and all five share one type, so a swapped pair would
  // compile and report the wrong message.
  SYS_MSG_t configStruct, protStruct, configCksm, logCksm, protCksm;
};

// Compares versions and checksums of a record as read and raises each mismatch's message.
bool checkIntegrity(GC_EdsSheet sheet, const void* record, const GC_COLDESCR* description, i_t channel,
                    i_t structRW, i_t structRO, i_t expectedRW, i_t expectedRO, const Messages& m) {
  // Takes the stored checksum through the same coverage entry as the computed one, so both sides
  // speak of the same section. Only sections the sheet has may be asked for.
  const auto stored = [&](GC_EdsSection s) { return at<i_t>(record, coverage(sheet, s).stored); };
  const auto computed = [&](GC_EdsSection s) { return gceds::checksum(sheet, record, s, description); };
  // The five tests are independent: one record can raise several messages, and an incorrect
  // version does not stop the checksum tests. Versions are compared for equality, so a newer
  // structure is reported just like an older one.
  if (structRW != expectedRW) GC_GC_ERR_op_HandleError(channel, m.configStruct);
  if (structRO != expectedRO) GC_GC_ERR_op_HandleError(channel, m.protStruct);
  if (computed(GC_EdsSection::Config) != stored(GC_EdsSection::Config)) GC_GC_ERR_op_HandleError(channel, m.configCksm);
  if (computed(GC_EdsSection::Log) != stored(GC_EdsSection::Log)) GC_GC_ERR_op_HandleError(channel, m.logCksm);
  if (computed(GC_EdsSection::Prot) != stored(GC_EdsSection::Prot)) GC_GC_ERR_op_HandleError(channel, m.protCksm);
  // True whatever was found; mismatches reach the error handler only, not the caller. Part2 and
  // Prot2 are not examined here.
  return true;
}

// Supplies the expected structure versions. It may return null, in which case the checks below are
// skipped.
const GC_EDSSPEC* structureVersions() { return GC_first<GC_EDSSPEC>(GC_EDSSPEC_CLASS_NUMBER); }

}  // namespace

namespace gceds {

// Starts at 0 and folds the section's values one after another. As exclusive-or does not depend on
// order, rearranging a table leaves the result unchanged, while the choice of entries and kinds
// does matter.
i_t checksum(GC_EdsSheet sheet, const void* record, GC_EdsSection section, const GC_COLDESCR* description) {
  const Coverage c = coverage(sheet, section);
  i_t sum = 0;
  for (std::size_t k = 0; k < c.count; ++k) sum = fold(sum, record, c.values[k]);
  // Only the module's protected section takes in the column description. A caller that passes none
  // gets the sum of the table alone, which can differ from the stored checksum, so module callers
  // should hand over gceds::columnDescription.
  if (sheet == GC_EdsSheet::Module && section == GC_EdsSection::Prot && description != nullptr) {
    for (const i_t character : description->Character) sum = MATH_ChecksumOR(sum, character);
  }
  return sum;
}

// Returns a pointer into the caller's record, valid as long as that record is; writing through it
// changes the record directly. The pair must have a coverage entry, because for any other the
// pointer would lead to the start of the record.
i_t* storedChecksum(GC_EdsSheet sheet, void* record, GC_EdsSection section) {
  return reinterpret_cast<i_t*>(static_cast<unsigned char*>(record) + coverage(sheet, section).stored);
}

// Gives GC_EDSF_COUNT for a pair without coverage, which is not a field to write to.
GC_EdsField checksumField(GC_EdsSheet sheet, GC_EdsSection section) { return coverage(sheet, section).boardField; }

}  // namespace gceds

// Recomputes from the values now in the record and does not change the stored checksum. A missing
// record gives 0, which a real section can also yield, so 0 alone does not show that the record is
// absent.
i_t GC_INTERNL_op_CalcMainConfigCksm() {
  const GC_MAINEDS* r = GC_mainEds();
  return r == nullptr ? 0 : gceds::checksum(GC_EdsSheet::Main, r, GC_EdsSection::Config);
}
i_t GC_INTERNL_op_CalcMainLogCksm() {
  const GC_MAINEDS* r = GC_mainEds();
  return r == nullptr ? 0 : gceds::checksum(GC_EdsSheet::Main, r, GC_EdsSection::Log);
}
i_t GC_INTERNL_op_CalcMainROCksm() {
  const GC_MAINEDS* r = GC_mainEds();
  return r == nullptr ? 0 : gceds::checksum(GC_EdsSheet::Main, r, GC_EdsSection::Prot);
}

namespace {
// Shared by the four channel operations below; a channel without a record gives 0. No description
// is passed, as the channel sheet does not use one.
i_t channelChecksum(i_t channel, GC_EdsSection section) {
  const GC_CHANEDS* r = GC_chanEds(channel);
  return r == nullptr ? 0 : gceds::checksum(GC_EdsSheet::Channel, r, section);
}
// Passes the column description for every section, although gceds::checksum uses it for Prot
// alone; that way GC_INTERNL_op_CalcAMROCksm needs no special case.
i_t moduleChecksum(i_t channel, GC_EdsSection section) {
  const GC_AMEDS* r = GC_amEds(channel);
  return r == nullptr ? 0 : gceds::checksum(GC_EdsSheet::Module, r, section, gceds::columnDescription(channel));
}
}  // namespace

i_t GC_INTERNL_op_CalcChannelConfigCksm(i_t p_Channel) { return channelChecksum(p_Channel, GC_EdsSection::Config); }
i_t GC_INTERNL_op_CalcChannelLogCksm(i_t p_Channel) { return channelChecksum(p_Channel, GC_EdsSection::Log); }
i_t GC_INTERNL_op_CalcChannelROCksm(i_t p_Channel) { return channelChecksum(p_Channel, GC_EdsSection::Prot); }
i_t GC_INTERNL_op_CalcChannelConfig2Cksm(i_t p_Channel) { return channelChecksum(p_Channel, GC_EdsSection::Part2); }
i_t GC_INTERNL_op_CalcAMConfigCksm(i_t p_Channel) { return moduleChecksum(p_Channel, GC_EdsSection::Config); }
i_t GC_INTERNL_op_CalcAMLogCksm(i_t p_Channel) { return moduleChecksum(p_Channel, GC_EdsSection::Log); }
i_t GC_INTERNL_op_CalcAMROCksm(i_t p_Channel) { return moduleChecksum(p_Channel, GC_EdsSection::Prot); }
i_t GC_INTERNL_op_CalcAMConfig2Cksm(i_t p_Channel) { return moduleChecksum(p_Channel, GC_EdsSection::Part2); }
i_t GC_INTERNL_op_CalcAMReadOnly2Cksm(i_t p_Channel) { return moduleChecksum(p_Channel, GC_EdsSection::Prot2); }

// Reports under channel 0, since the main sheet belongs to no channel. If the record or the
// expected versions are missing, it returns true without having checked anything.
bool GC_INTERNL_op_CheckMainEDSIntegrity() {
  const GC_MAINEDS* r = GC_mainEds();
  const GC_EDSSPEC* s = structureVersions();
  if (r == nullptr || s == nullptr) return true;
  return checkIntegrity(GC_EdsSheet::Main, r, nullptr, 0, r->StructVerRW, r->StructVerRO, s->Main_EDS_RW,
                        s->Main_EDS_RO,
                        {SYS_MSG_INST_CONFIG_STRUCT_INCORRECT_e, SYS_MSG_INST_PROT_STRUCT_INCORRECT_e,
                         SYS_MSG_INST_CONFIG_CKSM_INCORRECT_e, SYS_MSG_INST_LOG_CKSM_INCORRECT_e,
                         SYS_MSG_INST_PROT_CKSM_INCORRECT_e});
}

bool GC_INTERNL_op_CheckChannelEDSIntegrity(i_t p_Channel) {
  const GC_CHANEDS* r = GC_chanEds(p_Channel);
  const GC_EDSSPEC* s = structureVersions();
  if (r == nullptr || s == nullptr) return true;
  // Version and checksum messages carry the channel number, so the same message can be told apart
  // between channels. The Part2 checksum is not among those compared.
  return checkIntegrity(GC_EdsSheet::Channel, r, nullptr, p_Channel, r->StructVerRW, r->StructVerRO, s->Chan_EDS_RW,
                        s->Chan_EDS_RO,
                        {SYS_MSG_CHAN_CONFIG_STRUCT_INCORRECT_e, SYS_MSG_CHAN_PROT_STRUCT_INCORRECT_e,
                         SYS_MSG_CHAN_CONFIG_CKSM_INCORRECT_e, SYS_MSG_CHAN_LOG_CKSM_INCORRECT_e,
                         SYS_MSG_CHAN_PROT_CKSM_INCORRECT_e});
}

bool GC_INTERNL_op_CheckAnalyticalModuleEDSIntegrity(i_t p_Channel) {
  const GC_AMEDS* r = GC_amEds(p_Channel);
  const GC_EDSSPEC* s = structureVersions();
  if (r == nullptr || s == nullptr) return true;
  // Needs the column description as it was read with the sheet: its characters are part of the
  // protected checksum, so an incomplete description can raise the protected-checksum message
  // although the sheet's own values are right.
  return checkIntegrity(GC_EdsSheet::Module, r, gceds::columnDescription(p_Channel), p_Channel, r->StructVerRW,
                        r->StructVerRO, s->AM_EDS_RW, s->AM_EDS_RO,
                        {SYS_MSG_AM_CONFIG_STRUCT_INCORRECT_e, SYS_MSG_AM_PROT_STRUCT_INCORRECT_e,
                         SYS_MSG_AM_CONFIG_CKSM_INCORRECT_e, SYS_MSG_AM_LOG_CKSM_INCORRECT_e,
                         SYS_MSG_AM_PROT_CKSM_INCORRECT_e});
}
