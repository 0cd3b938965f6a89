/*
 * Appends tab-separated lines to three text files in the instrument's export folder: a run log, an
 * instrument status log and an error list. The two logs gather their cells through add, put column
 * titles in only when the file is not there yet, and show a failure in a message box. The error
 * list has no titles and reports nothing. Without an existing export folder, none of them writes a
 * line.
 */
#include "ExportLogs.h"

#include "ExportFolder.h"
#include "IInstrument.h"
#include "PcFileIo.h"
#include "ResultsExportFile.h"
#include "RuntimeError.h"

#include <cstdio>
#include <unistd.h>

namespace workbench::dataio {

namespace {

std::string date(const workbench::LocalDateTime& t) { return DayMonthYear(t.day, t.month, t.year); }
std::string time(const workbench::LocalDateTime& t) { return HourMinuteSecond(t.hour, t.minute, t.second); }

std::string dataFileName(IInstrument& instrument) {
  return FileNamePart(NeedObject(NeedObject(instrument.IKeldaData()).DKeldaDFiles()).Data());
}

// Adds title and value in one call, which keeps both rows in the same order. Each cell ends with a
// TAB, the last one included.
void add(ExportLine& line, bool withHeader, const std::string& header, const std::string& data) {
  if (withHeader) line.header += header + '\t';
  line.data += TextCell(data) + '\t';
}

}  // namespace

ExportLogs::ExportLogs(IInstrument& instrument, const workbench::DateTimeClock& clock, workbench::MessagePort& messages,
                       StyleSource style)
    : instrument_(instrument), clock_(clock), messages_(messages), style_(std::move(style)) {}

std::string ExportLogs::exportFolder() const { return ExistingExportFolder(instrument_); }

void ExportLogs::report(const char* routine, int error) {
  messages_.show(PcFileIo::RuntimeErrorMessage(routine, RuntimeError(error)), workbench::MsgButtons::OK, workbench::MsgIcon::Critical, "");
}

// Writes one row of ten columns for a run. The row is complete before the file is touched, so a
// RuntimeError while gathering the values leaves no partial line behind.
void ExportLogs::ExportRunStatusToFile() {
  const std::string folder = exportFolder();
  if (folder.empty()) return;
  const std::string path = folder + "Runlog.txt";
  int error = 0;
  try {
    // Must be settled before the append, which brings the file into being.
    const bool header = !IsPlainFile(path);
    const workbench::LocalDateTime now = clock_.Now();
    CAutomationStatus& status = NeedObject(instrument_.DAutomStatus());
    std::int32_t runType = status.RunType();
    ExportLine line;
    add(line, header, "Analysis Date", date(now));
    add(line, header, "Analysis Time", time(now));
    add(line, header, "RunType", NeedObject(instrument_.IAutomation()).GetRunTypeByName(runType));
    add(line, header, "Calib.Level", vocabulary::PlainInteger(status.SeqLevel()));
    add(line, header, "SetPosition", vocabulary::PlainInteger(status.SeqValvePos()));
    add(line, header, "CurrentPosition:", vocabulary::PlainInteger(status.ValvePos()));
    add(line, header, "Line Nr", vocabulary::PlainInteger(status.LineNumber()));
    add(line, header, "Replicate", vocabulary::PlainInteger(status.ReplicateStatus()));
    add(line, header, "Execution Nr", vocabulary::PlainInteger(status.ExecutionNumber()));
    add(line, header, "Data file", dataFileName(instrument_));
    error = AppendResultsExportLine(path, line);
  } catch (const RuntimeError& e) {
    error = e.number();
  }
  // Both ways of failing meet here: the code returned by the append and the number of a caught
  // RuntimeError. Zero means the row was written.
  if (error != 0) report("ExportRunStatusToFile", error);
}

// Writes one status row. Calls tagged "STATUS" are thinned out: a row is written when the
// instrument state has changed, and otherwise on every tenth such call. Other tags always pass and
// leave the counter alone.
void ExportLogs::ExportInstrumentStatusToFile(const std::string& tag) {
  int error = 0;
  try {
    CStatus& status = NeedObject(instrument_.DStatus());
    if (tag == "STATUS") {
      // With an unchanged state, calls 1 to 9 return here; the tenth makes the counter 10, resets
      // it to 0 and goes on. A row written for a changed state does not restart the count.
      if (++statusCalls_ < 10) {
        if (status.InstrumentState() == lastState_) return;
      } else {
        statusCalls_ = 0;
      }
    }
    // Remembered for every tag, and before the folder check, so a state change seen while no
    // folder exists is not written later.
    lastState_ = status.InstrumentState();
    const std::string folder = exportFolder();
    if (folder.empty()) return;
    const std::string path = folder + "inststatus.txt";
    const bool header = !IsPlainFile(path);
    const workbench::LocalDateTime now = clock_.Now();
    // Asked for anew with each row, so all its decimal numbers share one style.
    const vocabulary::NumberStyle style = style_();
    ExportLine line;
    add(line, header, "Date", date(now));
    add(line, header, "Time", time(now));
    add(line, header, "Tag", tag);
    add(line, header, "InstState", NeedObject(instrument_.IGC()).GetInstStateName(status.InstrumentState()));
    add(line, header, "RunTime[s]", vocabulary::PlainInteger(status.CurrentRunTime()));
    add(line, header, "Data file", dataFileName(instrument_));
    const CConfig& config = NeedObject(instrument_.DConfig());
    for (int n = 1; n <= 4; ++n) {
      // Channels that are not installed get no columns at all. With channels 1 and 3 installed, a
      // row has 6 + 2 * 6 + 2 = 20 cells, and the titles go from the Ch1 set straight to Ch3.
      if (!NeedObject(config.Channel(n)).ChanInstalled()) continue;
      const CChannelStatus& ch = NeedObject(status.Channel(n));
      const std::string number = std::to_string(n);
      add(line, header, "TcolCh" + number, vocabulary::PlainDouble(ch.ColumnTemp(), style));
      add(line, header, "TcolCh" + number + "State", vocabulary::PlainInteger(ch.ColumnTempState()));
      add(line, header, "TinjCh" + number, vocabulary::PlainDouble(ch.InjectorTemp(), style));
      add(line, header, "TinjCh" + number + "State", vocabulary::PlainInteger(ch.InjectorTempState()));
      add(line, header, "PcolCh" + number, vocabulary::PlainDouble(ch.ColumnPressure(), style));
      add(line, header, "PcolCh" + number + "State", vocabulary::PlainInteger(ch.ColumnPressState()));
    }
    add(line, header, "Tsampl", vocabulary::PlainDouble(status.SampleLineTemp(), style));
    add(line, header, "TsamplState", vocabulary::PlainInteger(status.SampleLineTempState()));
    error = AppendResultsExportLine(path, line);
  } catch (const RuntimeError& e) {
    error = e.number();
  }
  if (error != 0) report("ExportInstrumentStatusToFile", error);
}

// Puts a time stamp without a year before the text, for example "07-03 09:05:02" and a TAB.
void ExportLogs::AddToErrorList(const std::string& text, bool deleteFirst) {
  const std::string folder = exportFolder();
  if (folder.empty()) return;
  const std::string path = folder + "ErrorList.txt";
  // Removing the file first makes the append below start a new list; the result is ignored, as
  // there may be no file yet.
  if (deleteFirst) ::unlink(path.c_str());
  const workbench::LocalDateTime now = clock_.Now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d-%02d %02d:%02d:%02d\t", now.day, now.month, now.hour, now.minute, now.second);
  ExportLine line;
  line.data = stamp + TextCell(text);  // an analyser's text with line ends stays one line of the list
  AppendResultsExportLine(path, line);  // the error list's own failures stay silent
}

}  // namespace workbench::dataio
