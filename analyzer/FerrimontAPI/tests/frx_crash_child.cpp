// Writer side of the crash harness (frx_crash.py): appends records to rings of every size of the
// archive file table and makes chromatogram copies until it is killed. On standard output, unbuffered:
//   S <file> <last>              at start, the slot the last-record search found
//   B <file> <slot> <crc>        before a write (crc: the record's CRC field, or of all its bytes)
//   W <file> <slot> <crc>        after the write returned 0
//   C <copy>                     after a chromatogram copy returned 0
//   A / a                        before and after an alarm change (ALARMLST.DAT, ALARMCHR.DAT, CHROMAL<n>.DAT)
//   F <p> <c>                    at start, the disable flags DISTASKS.DAT gave
//   P <p> <c> / Q <p> <c>        before and after a flag change returned 0
//   R <name> / r <name>          before and after a CONFDATA.DAT refresh (stream 1 renamed) returned 0
// The archive's own writers (analysis, calibration, parameter-change and power-on records) announce
// their records with B and W like the rings; the average pass of each analysis with:
//   U <p> <s> <crc> <count> <start>   at start, the running record of period p and stream s
//   X                                 before an average pass
//   V <p> <s> <crc> <count> <start>   after the pass returned 0, every running record
// Usage: frx_crash_child SEED (the archive lives under ANALYZER_ROOT).
//        frx_crash_child convert: "converting", only the set-up that converts older files, then "converted".
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "DataLock.h"
#include "FerrimontAPI.h"
#include "FrxAlarm.h"
#include "FrxAnalysisData.h"
#include "FrxAverages.h"
#include "FrxCalibrationData.h"
#include "FrxParameterChanges.h"
#include "FrxConfigData.h"
#include "FrxStaticData.h"
#include "NeighbourDoubles.h"
#include "FrxTestFiles.h"
#include "IpParams.h"
#include "ReplaceFile.h"
#include "TempRoot.h"

namespace {

void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n > 0) osxfile::writeAll(1, line, static_cast<std::size_t>(n));
}

std::uint32_t seconds(const xDateTime& dt) {
  return create_date(dt._Time.ucSecond, dt._Time.ucMinute, dt._Time.ucHour, dt._Date.ucDay, dt._Date.ucMonth,
                     dt._Date.usYear);
}

bool replaceWith(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  return osxfile::replaceFile(path.c_str(), 0644, [&](int fd) { return osxfile::writeAll(fd, bytes.data(), bytes.size()); }) ==
         osxfile::ReplaceResult::Ok;
}

// The model clock: the time of the newest record so far, one second later per record.
std::uint32_t clockSeconds = 0;

void setDateDoubles(const xDateTime& at) {
  const int date[6] = {at._Date.usYear, at._Date.ucMonth, at._Date.ucDay, at._Time.ucHour, at._Time.ucMinute,
                       at._Time.ucSecond};
  const char* parts[6] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
  for (int k = 0; k < 6; ++k) doubles::setResult(std::string("ANYAPP_BRIDGE_Read") + parts[k] + "OfInjection", date[k]);
}

unsigned crcOf(const std::uint8_t* record, std::uint32_t length) {
  return static_cast<unsigned>(record[length - 2] | record[length - 1] << 8);
}

std::uint32_t nextSlot(std::uint32_t last, std::uint32_t ring) { return last < ring ? last + 1 : 1; }

// The slot the ring layer's last-record search finds, as the writers' set-up does.
std::uint32_t lastSlot(const char* base, int number = 0) {
  xBufferFile bf = frxtest::descriptor(base, number);
  if (ApiOpenFile(&bf) != 0) return 0;
  if (ApiFileGetLastWrittenRec(&bf, 0) != 0) bf.ulLastWrittenRec = 0;
  ApiCloseFile(&bf);
  return bf.ulLastWrittenRec;
}

void sayRunning(char tag) {
  for (int p = 0; p < 3; ++p) {
    for (int s = 1; s <= 4; ++s) {
      xAverageMinMax r{};
      if (GetCurrentAMMRec(p, s, &r) != 0) continue;
      const xDateTime start = frx::decodeDateTime(r.raw);
      say("%c %d %d %u %u %u\n", tag, p, s, crcOf(r.raw, kAverageMinMaxSize), frx::getU32(r.raw, frx::amm::kNrOfAnalysis),
          seconds(start));
    }
  }
}

struct Ring {
  std::string name;
  xBufferFile bf;
  bool dated;
  bool crc;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "convert") {
    // The start of the analysis and average tasks converts older ANALYSIS.DAT and HOURST1.DAT files.
    InitDataLock();
    say("converting\n");  // the harness times its kill from here
    const std::uint32_t analysis = InitializeAnalysisData(), averages = InitializeAverageMinMax();
    say("converted %u %u\n", analysis, averages);
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: frx_crash_child SEED | convert\n");
    return 2;
  }
  std::mt19937 rng(static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)));
  testsupport::makeDirs(frx::dataFolder());
  frx::removeUnfinishedCopies();  // as the archive's start does

  // One file of every ring kind; checked headers are written whole, as a conversion does.
  std::vector<Ring> rings;
  std::uint32_t next = create_date(0, 0, 0, 1, 1, 2026);
  for (const auto& kind : frx::archiveFiles()) {
    // Files of the alarm and static-data modules are written by those modules below.
    if (kind.recordLength == 0 || std::string(kind.base) == "ALARMLST" || std::string(kind.base) == "ALARMCHR" ||
        std::string(kind.base) == "DISTASKS" || std::string(kind.base) == "CONFDATA")
      continue;
    // Files of the analysis, average, calibration and log modules are written by those modules.
    static const char* const kModuleFiles[] = {"ANALYSIS", "HOURST", "DAYST", "MONTHST", "LASTHDM",
                                               "CALIBR",   "PARAMCHN", "POWERON"};
    if (std::any_of(std::begin(kModuleFiles), std::end(kModuleFiles),
                    [&](const char* b) { return std::string(kind.base) == b; }))
      continue;
    Ring r{std::string(kind.base) + (kind.firstNumber ? "1" : "") + ".DAT", {}, kind.dated, kind.crc};
    r.bf = frxtest::descriptor(kind.base, kind.firstNumber ? 1 : 0);
    if (kind.header == frx::HeaderKind::Checked) {
      ApiOpenFile(&r.bf);
      const std::uint32_t check = ApiCheckFileHeader(&r.bf);
      ApiCloseFile(&r.bf);
      if (check != 0 && !replaceWith(r.bf.szFileName, frxtest::header(4003, static_cast<std::uint16_t>(kind.recordLength))))
        return 3;
    }
    if (ApiOpenFile(&r.bf) != 0 || ApiFileGetLastWrittenRec(&r.bf, 0) != 0) return 4;
    if (r.dated && r.bf.ulLastWrittenRec != 0) {
      std::vector<std::uint8_t> last(kind.recordLength);
      if (ApiReadFileRecord(&r.bf, r.bf.ulLastWrittenRec, last.data()) == 0) {
        const xDateTime dt = frx::decodeDateTime(last.data());
        next = std::max(next, seconds(dt) + 1);
      }
    }
    ApiCloseFile(&r.bf);
    say("S %s %u\n", r.name.c_str(), r.bf.ulLastWrittenRec);
    rings.push_back(r);
  }
  // A fresh chromatogram for this run, replaced whole as the integrator's writer does.
  if (!replaceWith(frx::chromatogramPath(), frxtest::chromatogram({static_cast<std::int32_t>(rng() % 3000), 1000,
                                                                   static_cast<std::int32_t>(rng() % 500), 0},
                                                                  rng())))
    return 5;

  InitDataLock();
  doubles::setResult("ANYAPP_BRIDGE_ReadAlarmActivated", 1);
  doubles::setResult("ANYAPP_BRIDGE_ReadAlarmTotalParams", 38);
  IpParamsStreamNameSet(1, "Start");
  say("R Start\n");
  if (InitializeStaticData() != 0 || InitializeAlarmData() != 0) return 6;
  say("r Start\n");
  bool flags[2] = {GetDisableTaskPowerOnOffEvents(), GetDisableTaskParameterChanges()};
  say("F %d %d\n", flags[0], flags[1]);
  bool entries[39] = {};

  // The modules' files: the model clock continues after the newest record of ANALYSIS.DAT.
  xBufferFile analysisFile = frxtest::descriptor("ANALYSIS");
  std::uint32_t analysisLast = 0;
  if (ApiOpenFile(&analysisFile) == 0) {
    ApiFileGetLastWrittenRec(&analysisFile, 0);
    analysisLast = analysisFile.ulLastWrittenRec;
    std::uint8_t last[kAnalysisDataSize];
    if (analysisLast != 0 && ApiReadFileRecord(&analysisFile, analysisLast, last) == 0) {
      next = std::max(next, seconds(frx::decodeDateTime(last)) + 1);
    }
    ApiCloseFile(&analysisFile);
  }
  clockSeconds = next;
  frx::setClock([](xDateTime& dt) {
    dt = frxtest::dateAt(clockSeconds - create_date(0, 0, 0, 1, 1, 2026));
    return true;
  });
  if (InitializeAnalysisData() != 0 || InitializeAverageMinMax() != 0 || InitializeCalibrationData() != 0 ||
      InitializeParameterChanges() != 0)
    return 9;
  say("S ANALYSIS.DAT %u\n", analysisLast);
  say("S CALIBR1.DAT %u\n", lastSlot("CALIBR", 1));
  say("S PARAMCHN.DAT %u\n", lastSlot("PARAMCHN"));
  const std::uint32_t powerOnLast = lastSlot("POWERON");
  say("S POWERON.DAT %u\n", powerOnLast);
  sayRunning('U');
  SetEnabledWritingFilesToFlash(true);
  // One power-on record per start, unless its log is switched off.
  if (!GetDisableTaskPowerOnOffEvents()) {
    std::uint8_t on[kPowerOnSize] = {};
    xDateTime now{};
    GetDateTime(&now);
    frx::encodeDateTime(now, on);
    frx::sealRecord(on, kPowerOnSize);
    const std::uint32_t slot = nextSlot(powerOnLast, kPowerOnRing);
    say("B POWERON.DAT %u %u\n", slot, crcOf(on, kPowerOnSize));
    if (HandlePowerOnOffEvent() == 0) say("W POWERON.DAT %u %u\n", slot, crcOf(on, kPowerOnSize));
  }

  for (std::uint32_t step = 0;; ++step) {
    if (step % 40 == 19) {
      const int e = 1 + static_cast<int>(rng() % 38);
      entries[e] = !entries[e];
      doubles::reset();  // keeps the doubles' call log small
      doubles::setResult("ANYAPP_BRIDGE_ReadAlarmActivated", 1);
      doubles::setResult("ANYAPP_BRIDGE_ReadAlarmTotalParams", 38);
      for (int i = 1; i <= 38; ++i)
        if (entries[i]) doubles::setResult("ANYAPP_BRIDGE_ReadAlarmIndex(" + std::to_string(i) + ")", 1);
      say("A\n");
      HandleAlarmData(nullptr);
      say("a\n");
      continue;
    }
    if (step % 40 == 9) {
      const std::string name = "Refresh" + std::to_string(step);
      IpParamsStreamNameSet(1, name.c_str());
      say("R %s\n", name.c_str());
      if (UpdateConfigurationData() != 0) return 8;
      say("r %s\n", name.c_str());
      continue;
    }
    if (step % 40 == 29) {
      const int which = static_cast<int>(rng() % 2);
      bool next[2] = {flags[0], flags[1]};
      next[which] = !next[which];
      say("P %d %d\n", next[0], next[1]);
      const std::uint32_t status =
          which == 0 ? SetDisableTaskPowerOnOffEvents(next[which]) : SetDisableTaskParameterChanges(next[which]);
      if (status != 0) return 7;
      flags[which] = next[which];
      say("Q %d %d\n", flags[0], flags[1]);
      continue;
    }
    if (step % 40 == 39) {
      const int kind = 1 + static_cast<int>(rng() % 2);
      const int number = 1 + static_cast<int>(rng() % (kind == 1 ? 4 : 2));
      if (CopyCurrentChromatogram(kind, number) == 0) say("C %s%d.DAT\n", kind == 1 ? "CHROMST" : "CHROMCL", number);
      continue;
    }
    if (step % 8 != 3 && step % 8 != 5) {
      // An analysis of stream 1-4 and its average pass.
      clockSeconds = next++;
      const xDateTime at = frxtest::dateAt(clockSeconds - create_date(0, 0, 0, 1, 1, 2026));
      setDateDoubles(at);
      doubles::setResult("ANYAPP_BRIDGE_ReadAnalysisCounter", static_cast<int>(step));
      doubles::setResult("ANYAPP_BRIDGE_ReadStreamPosition", 1 + static_cast<int>(rng() % 4));
      doubles::setResult("ANYAPP_BRIDGE_ReadEMActiveMethod", 1);
      doubles::setResult("ANYAPP_BRIDGE_ReadHeatValVolSup", 30.0 + rng() % 1000 / 100.0);
      say("A\n");
      xAnalysisData record{};
      GetAllAnalysisData(&record);
      const std::uint32_t slot = nextSlot(analysisLast, kAnalysisRing);
      say("B ANALYSIS.DAT %u %u\n", slot, crcOf(record.raw, kAnalysisDataSize));
      if (HandleNewAnalysisData() == 0) {
        analysisLast = slot;
        say("W ANALYSIS.DAT %u %u\n", slot, crcOf(record.raw, kAnalysisDataSize));
      } else {
        return 10;
      }
      say("a\n");
      say("X\n");
      if (HandleNewAnalysisDataRecord() == 0) sayRunning('V');
      continue;
    }
    if (step % 8 == 5) {
      clockSeconds = next++;
      setDateDoubles(frxtest::dateAt(clockSeconds - create_date(0, 0, 0, 1, 1, 2026)));
      doubles::setResult("ANYAPP_BRIDGE_ReadAnalysisCounter", static_cast<int>(step));
      doubles::setResult("ANYAPP_BRIDGE_ReadCompNewRF(1)", static_cast<double>(rng() % 1000));
      xCalibrationData record{};
      GetAllCalibrationData(&record);
      const std::uint32_t slot = nextSlot(frx::lastCalibrationSlot(1), kCalibrationRing);
      say("B CALIBR1.DAT %u %u\n", slot, crcOf(record.raw, kCalibrationDataSize));
      if (HandleNewCalibrationData() == 0) {
        say("W CALIBR1.DAT %u %u\n", slot, crcOf(record.raw, kCalibrationDataSize));
        say("C CHROMCL1.DAT\n");
      }
      continue;
    }
    if (step % 8 == 3 && !GetDisableTaskParameterChanges()) {
      clockSeconds = next++;
      xGeneralParamChange change{};
      GetDateTime(&change._DateTime);
      change.ulParamID = 202;
      change.ulChannel = 1 + rng() % 4;
      change.dOldRealValue = rng() % 200;
      change.dNewRealValue = rng() % 200;
      xParameterChange record{};
      if (TranslateGPC2PC(&change, &record) != 0) return 11;
      const std::uint32_t slot = nextSlot(frx::lastParameterChangeSlot(), kParameterChangeRing);
      say("B PARAMCHN.DAT %u %u\n", slot, crcOf(record.raw, kParameterChangeSize));
      if (WriteParameterChangeToFlash(&record) == 0) say("W PARAMCHN.DAT %u %u\n", slot, crcOf(record.raw, kParameterChangeSize));
      continue;
    }
    if (rings.empty()) continue;
    Ring& r = rings[rng() % rings.size()];
    const std::uint32_t length = r.bf.ulRecordLength;
    auto rec = frxtest::record(length, frxtest::dateAt(next - create_date(0, 0, 0, 1, 1, 2026)),
                               static_cast<std::uint8_t>(rng()), r.dated, r.crc);
    ++next;
    // Records without a CRC field are identified by the CRC of all their bytes.
    const unsigned crc = r.crc ? static_cast<unsigned>(rec[length - 2] | rec[length - 1] << 8)
                               : static_cast<unsigned>(CalculateCRC(rec.data(), length, nullptr));
    say("B %s %u %u\n", r.name.c_str(), ApiGetNextRecNr(&r.bf, r.bf.ulLastWrittenRec), crc);
    std::uint32_t slot = 0;
    if (frx::appendRecord(r.bf, rec.data(), &slot) == 0) say("W %s %u %u\n", r.name.c_str(), slot, crc);
  }
}
