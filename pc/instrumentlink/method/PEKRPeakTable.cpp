// The peak-identification table (program 1 of each used channel), both ways.
#include "ClientLibrary.h"
#include "Compatibility.h"
#include "Cp1252.h"
#include "Generic.h"
#include "MethodModule.h"
#include "OspreyModule.h"
#include "PEKRFrame.h"
#include "PEKRTransfers.h"

namespace PEKR {

namespace {

using frame::IsTrue;
using frame::kSecondsPerMinute;

// Transfers the table used to identify peaks, with one list per row in both directions. An upload
// clears the method's tables, reads a channel's row count and reference mode, then fills the rows.
// A download empties the channel's program, writes the reference mode and resets the reference
// peak number, then inserts an entry and writes its values row by row. Times are seconds in the
// method and minutes on the instrument. Disabled rows and rows without a peak number are skipped
// on the way out, so entry numbers can differ from row numbers.
enum PeakTableParm : std::uint32_t {
  ReferenceMode = 1175,
  // Start of twenty consecutive numbers, 1176 to 1195, one per character; the next parameter,
  // 1196, is already the retention time.
  NameChar1 = 1176,
  RetentionTime = 1196,
  WindowAbsolute = 1197,
  WindowPercent = 1198,
  CalibratePeak = 1199,
  ReferencePeak = 1200,
  SelectPeakMode = 1201,
  RrtPeakNumber = 1320,
  GostMeasA = 1471,
  GostMeasB = 1472,
  GostMetrA = 1473,
  GostMetrB = 1474,
};

constexpr int kNameLength = 20;
// Limit in seconds for the uploaded times, used for the percent window as well.
constexpr double kLargestTime = 1000000.0;

// Decides whether the four GOST values are part of the lists; upload and download both ask it
// once, before their loops.
bool gostGate() { return Compatibility::CheckVersionGOSTCalibration(etTrueIfValid); }

// The name from its 20 character codes: codes outside 0-255 count as NUL, and the first NUL ends it.
std::string NameOfCodes(const ParamList* items) {
  std::string bytes;
  for (int k = 0; k < kNameLength; ++k) {
    const std::int32_t code = items[k].intvalue;
    // Stops instead of skipping, so whatever follows the end of the name is ignored: A, 0, B gives
    // "A".
    if (code <= 0 || code > 255) break;
    bytes.push_back(static_cast<char>(code));
  }
  return Cp1252::toUtf8(bytes);
}

// An uploaded time in minutes as seconds; outside 0 to 1000000 s (NaN included), 0.
float SecondsOf(double minutes) {
  // The limit applies after the conversion: 20000 minutes is 1200000 seconds and therefore becomes
  // 0.
  const double seconds = minutes * kSecondsPerMinute;
  return seconds >= 0 && seconds <= kLargestTime ? Generic::SafeSingle(seconds) : 0.0f;
}

}  // namespace

namespace frame {

bool TakesPart(const ComRef<CMethPeakTableRecord>& row) { return row->PeakID() > 0 && row->Enabled(); }

}  // namespace frame

std::int32_t UploadPeakTable() {
  const auto table = frame::Needed(Method::GetPeakTable(), "Method");
  // Done before the first read, so rows that cannot be read do not keep an earlier table's
  // content.
  table->ClearAllPeakTables();
  frame::Upload upload(Text::UploadPeakTable);
  GC::WorkingList list;
  const bool gost = gostGate();
  std::int32_t last = 0;
  for (std::int32_t n : frame::UsedChannels()) {
    const auto channel = table->Channel(n);
    const auto ch = static_cast<std::uint32_t>(n);
    if (last == 0) {
      std::int32_t total = 0;
      last = frame::ReadProgramInfo(n, kProgramPeakTable, total);
      // The size call is not part of a list, so its status has to be added to the first error by
      // hand; the same holds for the reference mode below.
      upload.Keep(last);
      // 29 rows are accepted; 30 is taken as 0 and no row is read.
      channel->TotalPeaks(total >= 0 && total <= frame::kMaxRows ? static_cast<std::int16_t>(total) : 0);
      if (last == 0) {
        double real = 0;
        std::int32_t mode = 0;
        last = Osprey::ReadParam(ClientLibrary::ConnectionHandle(), 0, n, 0, ReferenceMode, real, mode);
        GC::StoreParamError(ReferenceMode, last);
        upload.Keep(last);
        // A mode that could not be read is stored as off.
        channel->ReferenceMode(last == 0 && IsTrue(mode));
      }
    }
    // A row whose list fails does not stop the rows after it; Read keeps the first error for the
    // closing report.
    for (std::int32_t i = 1; i <= channel->TotalPeaks(); ++i) {
      const auto step = static_cast<std::uint32_t>(i);
      // A list per row stays small: 20 characters and 7 values, plus 4 with GOST, at most 31
      // items.
      list.Begin();
      for (int k = 0; k < kNameLength; ++k) list.Add(NameChar1 + static_cast<std::uint32_t>(k), ch, step);
      for (std::uint32_t p : {RetentionTime, WindowAbsolute, WindowPercent, CalibratePeak, ReferencePeak,
                              SelectPeakMode, RrtPeakNumber})
        list.Add(p, ch, step);
      if (gost)
        for (std::uint32_t p : {GostMeasA, GostMeasB, GostMetrA, GostMetrB}) list.Add(p, ch, step);
      const auto row = channel->Tbl(i);
      last = upload.Read(list, [&](const ParamList& item, GC::Staging& s) {
        const std::int32_t v = item.intvalue;
        const double r = item.realvalue;
        switch (item.ParmID) {
          case NameChar1: {
            // The first character's item is the start of the name: the other nineteen follow it
            // directly in the list, in the order they were added.
            const std::string name = NameOfCodes(&item);
            s.Store([row, i, name] {
              // An entry that exists on the instrument is by definition in use, so the row is
              // enabled and numbered by its position.
              row->Enabled(true);
              row->PeakID(static_cast<std::int16_t>(i));
              row->PkName(name);
            });
            break;
          }
          case RetentionTime: s.Store([row, t = SecondsOf(r)] { row->RetTime(t); }); break;
          case WindowAbsolute: s.Store([row, t = SecondsOf(r)] { row->AbsWindow(t); }); break;
          case WindowPercent:
            s.Store([row, w = v >= 0 && v <= kLargestTime ? v : 0] { row->RetWindow(w); });
            break;
          case CalibratePeak: s.Store([row, v] { row->Calibrate(IsTrue(v)); }); break;
          case ReferencePeak: s.Store([row, v] { row->RefPeak(IsTrue(v)); }); break;
          case SelectPeakMode:
            // Modes 0 to 4 are kept; 5 would be stored as 0.
            s.Store([row, m = static_cast<std::uint8_t>(frame::Ranged(v, 0, 4))] { row->SelectMode(m); });
            break;
          // The instrument holds the number of the reference peak, the method a flag in the row: a
          // value of 3 sets the flag in row 3 and clears it in the others read.
          case RrtPeakNumber: s.Store([row, rrt = std::int16_t(v == i ? 1 : 0)] { row->RRTPeakNumber(rrt); }); break;
          case GostMeasA: s.Store([row, r] { row->GOST7_UA_T2(r); }); break;
          case GostMeasB: s.Store([row, r] { row->GOST7_UB_T2(r); }); break;
          case GostMetrA: s.Store([row, r] { row->GOST7_UA_TA1(r); }); break;
          case GostMetrB: s.Store([row, r] { row->GOST7_UB_TA1(r); }); break;
          default: break;  // the later name characters, taken with the first
        }
      });
    }
  }
  return upload.Close(list);
}

std::int32_t DownloadPeakTable() {
  const auto table = frame::Needed(Method::GetPeakTable(), "Method");
  GC::WorkingList list;
  const bool gost = gostGate();
  const std::int32_t handle = ClientLibrary::ConnectionHandle();
  std::int32_t result = 0;
  for (std::int32_t n : frame::UsedChannels()) {
    const auto channel = table->Channel(n);
    const auto ch = static_cast<std::uint32_t>(n);
    // A table that was not emptied gets no entry: its rows would land on the entries it had.
    std::int32_t status = frame::PresetProgram(n, kProgramPeakTable);
    GC::KeepFirst(result, status);
    // Skips just this channel; the next one is still tried, and the failure stays in result.
    if (status != 0) continue;
    status = Osprey::WriteParam(handle, 0, n, 0, ReferenceMode, 0.0, channel->ReferenceMode() ? 1 : 0);
    GC::StoreParamError(ReferenceMode, status);
    GC::KeepFirst(result, status);
    if (status == 0) {
      // Resets the reference peak number first, so a channel with no flagged row does not keep an
      // old one. A flagged row writes its entry number further down.
      status = Osprey::WriteParam(handle, 0, n, 0, RrtPeakNumber, 0.0, 0);
      GC::StoreParamError(RrtPeakNumber, status);
      GC::KeepFirst(result, status);
    }
    // The entry number on the instrument, while c is the row in the method: if rows 1 and 3 take
    // part, row 3 becomes entry 2.
    std::int32_t k = 0;
    for (std::int32_t c = 1; c <= frame::kMaxRows; ++c) {
      const auto row = channel->Tbl(c);
      if (!frame::TakesPart(row)) continue;
      ++k;
      // The entry must exist before its values are written, so the insertion precedes the list.
      status = frame::InsertProgramStep(n, kProgramPeakTable, k);
      GC::KeepFirst(result, status);
      // Later entries would not exist; their lists would land elsewhere.
      if (status != 0) break;
      const auto step = static_cast<std::uint32_t>(k);
      list.Begin();
      list.AddTextPerParameter(NameChar1, row->PkName(), kNameLength, ch);
      // The text call is given the channel but no step, so the entry number is set here, while the
      // list holds nothing but the name.
      for (int i = 0; i < list.Count(); ++i) list[i].Step = step;
      // 90 seconds goes out as 1.5 minutes.
      list.Add(RetentionTime, ch, step).realvalue = static_cast<double>(row->RetTime()) / kSecondsPerMinute;
      list.Add(WindowAbsolute, ch, step).realvalue = static_cast<double>(row->AbsWindow()) / kSecondsPerMinute;
      list.Add(WindowPercent, ch, step).intvalue = row->RetWindow();
      list.Add(CalibratePeak, ch, step).intvalue = row->Calibrate() ? 1 : 0;
      list.Add(ReferencePeak, ch, step).intvalue = row->RefPeak() ? 1 : 0;
      list.Add(SelectPeakMode, ch, step).intvalue = row->SelectMode();
      // The instrument numbers its entries without gaps: the reference peak is entry k.
      if (row->RRTPeakNumber() == 1) list.Add(RrtPeakNumber, ch, 0).intvalue = k;
      if (gost) {
        list.Add(GostMeasA, ch, step).realvalue = row->GOST7_UA_T2();
        list.Add(GostMeasB, ch, step).realvalue = row->GOST7_UB_T2();
        list.Add(GostMetrA, ch, step).realvalue = row->GOST7_UA_TA1();
        list.Add(GostMetrB, ch, step).realvalue = row->GOST7_UB_TA1();
      }
      // A failed list is recorded but does not end the loop: the entry exists, so the numbering of
      // the following rows still holds.
      GC::KeepFirst(result, GC::WriteList(list, Text::DownloadPeakTable));
    }
  }
  return result;
}

}  // namespace PEKR
