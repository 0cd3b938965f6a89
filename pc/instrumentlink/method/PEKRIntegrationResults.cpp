// The upload of the last run's integration results: counts, identification, each peak's values,
// then the peak windows.
#include "Compatibility.h"
#include "Cp1252.h"
#include "MethodModule.h"
#include "PEKRFrame.h"
#include "PEKRModule.h"
#include "PEKRTransfers.h"

#include <algorithm>
#include <string>

namespace PEKR {

namespace {

using frame::IsTrue;
using frame::kSecondsPerMinute;
using frame::Ranged;

// Reads the last run's results from the instrument into the results object and the peak table, in
// four passes that build on each other. The counts stored by the first pass size the later lists.
// The second pass records which peaks were identified and their peak-table row, which the third
// needs to find a peak's name. The third also links the table row back to its peak, and the peak
// windows come last. A non-zero status in the first three passes ends the upload at once, while
// one in the fourth is just kept for the final report.
enum ResultParm : std::uint32_t {
  RunType = 1101,
  PeakStartTime = 1161,
  PeakEndTime = 1163,
  // First of twenty consecutive numbers, 1176 to 1195, one per character of the name.
  ResultNameChar1 = 1176,
  PeakCount = 1202,
  Area = 1203,
  Height = 1204,
  CalculatedAmount = 1205,
  SeparationCode = 1206,
  Width = 1207,
  RRT = 1208,
  Identified = 1209,
  Verification = 1211,
  IdentifiedCount = 1214,
  UnidentifiedCount = 1215,
  TableIndex = 1218,
  Retention = 1219,
  BaselineCount = 1249,
  LineStartTime = 1250,
  LineEndTime = 1251,
  LineStartValue = 1252,
  LineEndValue = 1253,
  LineType = 1254,
  BaselineIndex = 1255,
  MotherIndex = 1256,
  Asymmetry = 1318,
  NewRF = 1324,
  PeakAlarm = 1330,
  RetWindowLeft = 1332,
  RetWindowRight = 1333,
  RetWindowShift = 1334,
  WindowCount = 1335,
  WindowLeft = 1336,
  WindowRight = 1337,
  UsedRF = 1379,
  ResultCalibFactor = 1402,
};

constexpr int kResultNameLength = 20;
// Upper limit for the counts and also for the table, baseline and mother indexes; a value above it
// is stored as 0.
constexpr std::int32_t kMaxPeaks = 100;
constexpr std::int32_t kMaxWindows = 29;
constexpr std::int32_t kMaxCode = 32676;
// Two items per peak: a list of 200 would be refused by the library, so at most 99 peaks a list.
constexpr std::int32_t kPeaksPerIdentificationList = 99;

// The name from its 20 character codes: codes outside 0-255 count as NUL, NULs go, blanks trimmed.
std::string PeakNameOf(const ParamList* items) {
  // Collects single-byte text first; trimming is done on these bytes, before the conversion to
  // UTF-8.
  std::string bytes;
  for (int k = 0; k < kResultNameLength; ++k) {
    const std::int32_t code = items[k].intvalue;
    // A dropped code closes the gap: A, 0, B gives "AB". The name reader of the peak table stops
    // at the 0 instead.
    if (code > 0 && code <= 255) bytes.push_back(static_cast<char>(code));
  }
  const auto first = bytes.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  // With two leading blanks and one trailing, as in "  Ab ", first is 2, the last non-blank is 3,
  // and the length is 3 - 2 + 1 = 2.
  bytes = bytes.substr(first, bytes.find_last_not_of(' ') - first + 1);
  return Cp1252::toUtf8(bytes);
}

// Holds one peak's values, already converted and range-checked, until the last item of its list
// has been seen. Times and widths are in seconds. Fields whose parameters were not requested keep
// the zero they start with.
struct PeakValues {
  double area, height, ret, width, rrt, start, end, estd;
  std::int16_t separation, verification;
  bool identified;
  std::string name;
  double asymmetry, newRF, usedRF, rwFactor;
  std::int32_t alarm;
  double left, right, shift;
  bool baseline;
  double lineStart, lineEnd, lineStartValue, lineEndValue;
  std::int16_t lineType, lineIndex, motherIndex;
};

}  // namespace

std::int32_t UploadIntegrationResults() {
  const auto results = frame::Needed(GetPEKRResults(), "PEKR");
  const auto peakTable = frame::Needed(Method::GetPeakTable(), "Method");
  const std::vector<std::int32_t> used = frame::UsedChannels();
  // Asked once, so that the request for the calibration factor and the storing of it follow the
  // same answer for the whole upload.
  const bool multiLevel = Compatibility::CheckVersionMultiLevelCalibration(etTrueIfValid);
  frame::Upload upload(Text::UploadIntegrationResults);
  GC::WorkingList list;

  // Pass 1: run type and the counts of every used channel.
  list.Begin();
  list.Add(RunType, 0);
  for (std::int32_t n : used)
    for (std::uint32_t p : {PeakCount, IdentifiedCount, UnidentifiedCount, BaselineCount, WindowCount})
      list.Add(p, static_cast<std::uint32_t>(n));
  // One callback serves all channels; the item's own channel number selects the target.
  std::int32_t status = upload.Read(list, [&](const ParamList& item, GC::Staging& s) {
    const auto channel = results->Channel(static_cast<std::int32_t>(item.Channel));
    const std::int32_t v = item.intvalue;
    switch (item.ParmID) {
      case RunType: {
        const std::int16_t runType = GC::ToInt16(static_cast<std::int64_t>(v));
        s.Store([results, runType] { results->RunType(runType); });
        break;
      }
      // Out of range means none, not the limit: 100 is kept, 101 becomes 0 and the later passes
      // skip the channel's peaks.
      case PeakCount: s.Store([channel, v] { channel->PeaksDetected(Ranged(v, 0, kMaxPeaks)); }); break;
      case IdentifiedCount: s.Store([channel, v] { channel->IdentifiedPeaksDetected(Ranged(v, 0, kMaxPeaks)); }); break;
      case UnidentifiedCount:
        s.Store([channel, v] { channel->UnidentifiedPeaksDetected(Ranged(v, 0, kMaxPeaks)); });
        break;
      case BaselineCount: s.Store([channel, v] { channel->BaselinesDetected(Ranged(v, 0, kMaxPeaks)); }); break;
      default: {
        // The window count belongs to the peak table, not to the results; the fourth pass reads it
        // back from there.
        const auto table = peakTable->Channel(static_cast<std::int32_t>(item.Channel));
        s.Store([table, v] { table->TotalPeakWindows(Ranged(v, 0, kMaxWindows)); });
      }
    }
  });
  // Without counts the later lists cannot be sized, so nothing more is read.
  if (status != 0) return upload.EndWith(status, list);

  // Pass 2: which peaks were identified, and as which row of the peak table.
  for (std::int32_t n : used) {
    const auto channel = results->Channel(n);
    // Uses the count the first pass stored, limited again so that the loop stays within 1 to 100
    // whatever the object returns.
    const std::int32_t peaks = std::clamp<std::int32_t>(channel->PeaksDetected(), 0, kMaxPeaks);
    for (std::int32_t from = 1; from <= peaks; from += kPeaksPerIdentificationList) {
      // With 100 peaks the first list covers 1 to 99 and the second just 100, so the larger list
      // has 198 items.
      const std::int32_t to = std::min(peaks, from + kPeaksPerIdentificationList - 1);
      list.Begin();
      for (std::int32_t i = from; i <= to; ++i) {
        list.Add(Identified, static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(i));
        list.Add(TableIndex, static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(i));
      }
      status = upload.Read(list, [&](const ParamList& item, GC::Staging& s) {
        // The step is the peak's number within the channel, not its place in the list, so the
        // second list needs no offset.
        const auto peak = channel->Peak(static_cast<std::int32_t>(item.Step));
        const std::int32_t v = item.intvalue;
        if (item.ParmID == Identified) s.Store([peak, v] { peak->PeakIdentified(IsTrue(v)); });
        else s.Store([peak, v] { peak->PkTableIndex(Ranged(v, 0, kMaxPeaks)); });
      });
      if (status != 0) return upload.EndWith(status, list);
    }
  }

  // A row keeps no link to a peak of an earlier run.
  for (std::int32_t n : used) {
    const auto table = peakTable->Channel(n);
    // The table's length is not asked for: the loop ends at the first row number that yields no
    // row. This must run before the third pass, which sets the new links.
    for (std::int32_t r = 1; table->Tbl(r); ++r) table->Tbl(r)->IndexPEKRRslt(0);
  }

  // Pass 3: one list per peak.
  std::int16_t nextPeakId = 0;
  for (std::int32_t n : used) {
    const auto channel = results->Channel(n);
    const auto table = peakTable->Channel(n);
    const std::int32_t peaks = std::clamp<std::int32_t>(channel->PeaksDetected(), 0, kMaxPeaks);
    const std::int32_t baselines = channel->BaselinesDetected();
    const auto ch = static_cast<std::uint32_t>(n);
    for (std::int32_t i = 1; i <= peaks; ++i) {
      const auto peak = channel->Peak(i);
      // The row found in the second pass. It differs from the peak number: peak 5 may be row 2 of
      // the table, and its name and calibration factor are then read at step 2.
      const std::int16_t row = peak->PkTableIndex();
      const bool identified = peak->PeakIdentified() && row >= 0;
      // Baselines are requested by peak number: with 3 baselines and 5 peaks, peaks 4 and 5 ask
      // for none.
      const bool withBaseline = baselines >= i;
      const auto step = static_cast<std::uint32_t>(i);
      list.Begin();
      for (std::uint32_t p : {Area, Height, Retention, Width, RRT, PeakStartTime, PeakEndTime, CalculatedAmount,
                              SeparationCode})
        list.Add(p, ch, step);
      // Remembers where the name starts, so that the characters can be found by position later.
      // Nine items precede it, so the index is 9.
      const int nameAt = list.Count();
      if (identified)
        for (int k = 0; k < kResultNameLength; ++k)
          list.Add(ResultNameChar1 + static_cast<std::uint32_t>(k), ch, static_cast<std::uint32_t>(row));
      for (std::uint32_t p : {Verification, Asymmetry, NewRF, UsedRF}) list.Add(p, ch, step);
      // Addressed by table row, like the name, while the items around it are addressed by peak
      // number.
      if (multiLevel && identified) list.Add(ResultCalibFactor, ch, static_cast<std::uint32_t>(row));
      for (std::uint32_t p : {PeakAlarm, RetWindowLeft, RetWindowRight, RetWindowShift}) list.Add(p, ch, step);
      if (withBaseline)
        for (std::uint32_t p : {LineStartTime, LineEndTime, LineStartValue, LineEndValue, LineType, BaselineIndex,
                                MotherIndex})
          list.Add(p, ch, step);

      // The braces zero the whole structure, which is what a peak without a baseline stores. It is
      // created anew per peak, so nothing carries over from the one before.
      PeakValues v{};
      v.identified = identified;
      v.baseline = withBaseline;
      status = upload.Read(list, [&](const ParamList& item, GC::Staging& s) {
        const double r = item.realvalue;
        const std::int32_t k = item.intvalue;
        switch (item.ParmID) {
          case Area: v.area = r; break;
          case Height: v.height = r; break;
          case Retention: v.ret = r * kSecondsPerMinute; break;
          case Width: v.width = r * kSecondsPerMinute; break;
          case RRT: v.rrt = r; break;
          case PeakStartTime: v.start = r * kSecondsPerMinute; break;
          case PeakEndTime: v.end = r * kSecondsPerMinute; break;
          case CalculatedAmount: v.estd = r; break;
          case SeparationCode: v.separation = Ranged(k, 0, kMaxCode); break;
          case Verification: v.verification = Ranged(k, 0, kMaxCode); break;
          case Asymmetry: v.asymmetry = r; break;
          case NewRF: v.newRF = r; break;
          case UsedRF: v.usedRF = r; break;
          case ResultCalibFactor: v.rwFactor = r; break;
          // Used as a set of bits below; a value outside 0 to 255 becomes 0 and raises no alarm.
          case PeakAlarm: v.alarm = Ranged(k, 0, 255); break;
          case RetWindowLeft: v.left = r * kSecondsPerMinute; break;
          case RetWindowRight: v.right = r * kSecondsPerMinute; break;
          case RetWindowShift: v.shift = r * kSecondsPerMinute; break;
          case LineStartTime: v.lineStart = r * kSecondsPerMinute; break;
          case LineEndTime: v.lineEnd = r * kSecondsPerMinute; break;
          case LineStartValue: v.lineStartValue = r; break;
          case LineEndValue: v.lineEndValue = r; break;
          case LineType: v.lineType = Ranged(k, 0, 1); break;
          case BaselineIndex: v.lineIndex = Ranged(k, 0, kMaxPeaks); break;
          case MotherIndex: v.motherIndex = Ranged(k, 0, kMaxPeaks); break;
          default: break;  // the name's characters, taken whole below
        }
        // The peak's values go in together, once the whole list has been converted.
        if (&item == &list[list.Count() - 1]) {
          // The name is read from the list, not from the switch, since its twenty items have been
          // passed over by the default case.
          v.name = identified ? PeakNameOf(&list[nameAt]) : "<Unknown>";
          // Captures v, row and nextPeakId by reference, so the stored action has to run before
          // this pass of the loop ends.
          s.Store([&, peak, table, i] {
            // Counts on across channels: if the first channel has 3 peaks, the second channel's
            // first peak gets 4.
            peak->PeakID(++nextPeakId);
            peak->Area(v.area);
            peak->Height(v.height);
            peak->Ret(v.ret);
            peak->Width(v.width);
            peak->PeakRRT(v.rrt);
            peak->PeakStartTime(v.start);
            peak->PeakEndTime(v.end);
            peak->ESTD(v.estd);
            peak->SeparationCode(v.separation);
            peak->PeakName(v.name);
            // The link holds the peak's number within its channel, not the running id. If two
            // peaks name the same row, the later one replaces the earlier.
            if (v.identified && table->Tbl(row)) table->Tbl(row)->IndexPEKRRslt(static_cast<std::int16_t>(i));
            peak->Verification(v.verification);
            peak->Assymetry(v.asymmetry);
            peak->NewRF(v.newRF);
            peak->UsedRF(v.usedRF);
            // An unidentified peak has no table row to take a factor from, so it gets 0 and not a
            // value of an earlier run.
            if (multiLevel) peak->RwFactor(v.identified ? v.rwFactor : 0.0);
            // Three alarms share one number: 5 is 1 + 4, which sets the initial and the Rw alarm
            // and clears the current one.
            peak->InitialRFAlarm((v.alarm & 1) != 0);
            peak->CurrentRFAlarm((v.alarm & 2) != 0);
            if (multiLevel) peak->RwAlarm((v.alarm & 4) != 0);
            peak->RetWindowLeft(v.left);
            peak->RetWindowRight(v.right);
            peak->RetWindowShift(v.shift);
            // A peak without a baseline in this run shows none, not an earlier run's.
            peak->BaselineStartTime(v.lineStart);
            peak->BaselineEndTime(v.lineEnd);
            peak->BaselineStartValue(v.lineStartValue);
            peak->BaselineEndValue(v.lineEndValue);
            peak->BaselineType(v.lineType);
            peak->BaselineIndex(v.lineIndex);
            peak->BaselineMotherIndex(v.motherIndex);
          });
        }
      });
      if (status != 0) return upload.EndWith(status, list);
    }
  }

  // Pass 4: the peak windows; a failure here does not end the upload.
  for (std::int32_t n : used) {
    const auto table = peakTable->Channel(n);
    // No window is read for a row beyond 29, even if the stored count were larger.
    const std::int32_t windows = std::clamp<std::int32_t>(table->TotalPeakWindows(), 0, kMaxWindows);
    if (windows == 0) continue;
    list.Begin();
    for (std::int32_t i = 1; i <= windows; ++i) {
      list.Add(WindowLeft, static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(i));
      list.Add(WindowRight, static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(i));
    }
    // The status is not looked at here, but Read has already kept it, so Close still returns it if
    // it is the first error.
    upload.Read(list, [&](const ParamList& item, GC::Staging& s) {
      const auto row = table->Tbl(static_cast<std::int32_t>(item.Step));
      const double seconds = item.realvalue * kSecondsPerMinute;
      if (item.ParmID == WindowLeft) s.Store([row, seconds] { row->WindowLeft(seconds); });
      else s.Store([row, seconds] { row->WindowRight(seconds); });
    });
  }
  return upload.Close(list);
}

}  // namespace PEKR
