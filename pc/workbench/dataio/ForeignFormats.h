#pragma once
// The chromatogram text formats of two other chromatography data systems (Tallis: every open
// channel in one file; Nimbra "Time"/"Value": one channel) and the files handed to an outside
// integration console (points file and ".ievt" event file). Files are CP1252 with CR LF; reals use
// the user's decimal separator. The chromatogram data module calls these after clearing its run
// information.
#include "ChromDataFile.h"
#include "ChromWindowPort.h"
#include "DocumentPorts.h"
#include "ExportCells.h"
#include "InputBoxPort.h"
#include "MessagePort.h"
#include "TextLines.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class IInstrument;

namespace workbench::dataio {

// The most points a channel of an imported text file may hold: the data file's limit.
inline constexpr std::int32_t kMaxTextChannelPoints = kMaxChannelPoints;

// The whole text (blanks around it allowed) is one number, with "." or the user's separator.
std::optional<double> WholeNumber(const std::string& text, const vocabulary::NumberStyle& style);

// True when 1 / ((t1 - t0) × 60), rounded half to even, is not 100; t0 and t1 in minutes.
// Equal times are a division by zero (RuntimeError 11).
bool IsRateNot100Hz(double t0, double t1);

// The console's code of an integration event number (1-51; above: code 0, value unchanged, "VAL ").
// Switching events set isOnOff and replace the value by 1 or 0; number 1 turns seconds into minutes.
std::int32_t MapEventCode(std::int16_t number, double& value, bool& isOnOff);

// One integration event row as the console export reads it.
struct ConsoleEvent {
  std::int16_t eventId = 0;
  float startTime = 0;  // seconds
  float value = 0;
};
// The ".ievt" text: six parameter lines, then an EVT line for every row with a positive number.
std::string ConsoleEventText(const std::vector<ConsoleEvent>& rows, const vocabulary::NumberStyle& style);

// The dialog's multiplication factor: nothing when the text is no number (the factor stays);
// Refused at 2147483647 or more; else rounded half to even.
struct FactorAnswer {
  enum Kind { NotNumber, Refused, Accepted } kind = NotNumber;
  std::int32_t factor = 0;
};
FactorAnswer ReadMultiplyFactor(const std::string& text, const vocabulary::NumberStyle& style);
inline constexpr const char* kFactorRefused = "multiplication factor must be smaller then 2147483647";

// The integration events of a channel's method (rows 1-30) as the console export reads them.
std::vector<ConsoleEvent> MethodConsoleEvents(IInstrument& instrument, std::int32_t channel);

class ForeignFormats : public workbench::ChromDataPort {
 public:
  struct Parts {
    ChromWindows& windows;
    workbench::MessagePort& messages;
    std::function<vocabulary::NumberStyle()> style;
    // The application's title (Sample ID, Method, User Name of a Tallis file).
    std::function<std::string()> title;
    // The time of writing as "dd/mm/yyyy hh:mm:ss" with the user's separators.
    std::function<std::string()> now;
    // The console export's channel prompt and the method's integration events; without them the
    // console export writes nothing.
    workbench::InputBoxPort* input = nullptr;
    std::function<std::vector<ConsoleEvent>(std::int32_t channel)> events;
    // Runs the console on the written files (path, file name without extension); may be empty.
    std::function<void(const std::string& path)> console;
  };
  explicit ForeignFormats(Parts parts) : p_(std::move(parts)) {}

  std::int32_t ImportTallisAsc(const std::string& file) override;
  void ExportToTallisAsc(const std::string& file) override;
  std::int32_t ImportNimbraAsc(const std::string& file, std::int32_t channel, std::int32_t factor) override;
  void ExportToNimbraAsc(const std::string& file, std::int32_t channel) override { ExportNimbra(file, channel); }
  // 0 done or nothing to write, -1 after a failure.
  std::int32_t ExportNimbra(const std::string& file, std::int32_t channel);
  void ExportToIntegrateConsole(const std::string& file) override { ExportConsole(file); }
  // -1 after a wrong channel number or a cancelled prompt; otherwise 0.
  std::int32_t ExportConsole(const std::string& file);

  // The chromatogram data file is the chromatogram data module's: these are never reached here.
  std::int32_t OpenChromData(const std::string&) override { return 0; }
  std::int32_t OpenChromDataFile(const std::string&) override { return 0; }
  std::string SaveChromData(const std::string&, bool) override { return {}; }
  std::string GetPeakLabel(std::int32_t, std::int32_t) const override { return {}; }
  const workbench::ChromRunInfo& RunInfo() const override { return none_; }

 private:
  // Runs `body`; a failure is shown as `start`, its number, CR LF and its description. False then.
  bool trapped(const std::string& start, const std::function<void()>& body);
  Parts p_;
  workbench::ChromRunInfo none_;
};

}  // namespace workbench::dataio
