#pragma once
// The automation printouts (module PrintAutomation): the sequence (with the verification and
// calibration tables when a stream selector runs the streams), the site information, the Modbus
// settings with the register table, the FTP and USB export settings and the reprocess list. Each is
// one job of one or more pages read from InstrumentLink's objects; a table that runs over a page
// goes on after the page header, an empty line and its header row again. The printouts only read,
// except that a negative response-factor type in the calibration table is stored as 1 (Replace).
#include "PrintFrame.h"
#include "PrintPen.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class IInstrument;

namespace workbench::dataio {
class ReprocessListReader;
}

namespace workbench::vocabulary {
class ComboBoxTypeLib;
}  // namespace workbench::vocabulary

namespace workbench::printing {

class AutomationPrint {
 public:
  // The documents, as the editors' Print commands pass them.
  enum Kind : std::int32_t { kSequence = 1, kSiteInfo = 2, kModbus = 3, kFTP = 4, kReprocess = 5, kUSB = 6 };
  // The rows of PrintTableRows.
  enum Table : std::int32_t { kSequenceTable = 0, kVerificationTable = 1, kCalibrationTable = 2 };

  struct Parts {
    PrintFrame& frame;
    IInstrument& instrument;
    const vocabulary::ComboBoxTypeLib& names;
    dataio::ReprocessListReader& reprocess;
    MessagePort& messages;  // the reprocess reader's failure message
  };

  explicit AutomationPrint(Parts parts) : p_(parts), pen_(p_.frame, pdkAutomation) {}

  // The document of the kind; nothing at all when the printer set-up refuses the paper or the kind
  // names no document.
  void PrintAutomation(std::int32_t kind);

  // True when it printed the sequence table (stream-selector mode).
  bool PrintSequence();
  void PrintVerification();
  void PrintCalibration();
  void PrintTableHeader(const std::vector<double>& widths, std::int32_t count);
  void PrintTableRows(Table table, const std::vector<double>& widths, std::int32_t count);
  void PrintSiteInfo();
  void PrintStreamHeader(const std::vector<double>& widths, std::int32_t count);
  void PrintStreamRows(const std::vector<double>& widths, std::int32_t count);
  void PrintModbus();
  void PrintRegisterHeader(const std::vector<double>& widths, std::int32_t count);
  void PrintRegisterRows(const std::vector<double>& widths, std::int32_t count);
  void PrintFTPService();
  void PrintReprocessList();
  void PrintUSBService();

 private:
  // Sample Type, Replicates, Level, Calib Type, Stream #, Flush time(s).
  using Columns = std::array<bool, 6>;

  PrintSurface& surface() { return p_.frame.Surface(); }
  void heading(const std::string& text);
  bool streamSelectorMode() const;
  void verificationOrCalibration(bool calibration);
  // The destination lines of the FTP and USB documents (format: 0 time stamps, above 0 overwriting).
  void destination(std::int32_t format, std::int32_t maxFiles);

  Parts p_;
  PrintPen pen_;
  Columns columns_{};
};

}  // namespace workbench::printing
