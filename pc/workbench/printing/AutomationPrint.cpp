/*
 * Prints one automation document per call: PrintAutomation checks the kind, sets up the printer,
 * prints the first page header, runs the matching body and ends the job. The bodies fetch the
 * settings objects through NeedObject and print from top to bottom. A table is split into a header
 * method and a rows method taking the same widths and column count, so that the rows method can
 * print the header again after a page break. The sequence, verification and calibration tables
 * also share columns_, which must be set before either method runs.
 */
#include "AutomationPrint.h"

#include "AutomationKinds.h"
#include "ComboBoxTypeLib.h"
#include "ExportCells.h"
#include "IInstrument.h"
#include "ReprocessList.h"
#include "ResultsExport.h"

#include <cstdio>

namespace workbench::printing {

namespace {

constexpr double kLeft = PrintPen::kLeft;
// These limits bound the loops over the instrument's tables. Sequence, verification and
// calibration records and streams are indexed from 0, registers from 1.
constexpr std::int32_t kSequenceRecords = 100;
constexpr std::int32_t kTableRecords = 20;
constexpr std::int32_t kStreamRows = 16;
constexpr std::int32_t kRegisters = 1000;
// The password is never put on paper; the PC does not hold it anyway.
const char* const kHiddenPassword = "********";

// Each list holds one width per printed column, with the row number first. The count passed along
// with it must match: the sequence has "#" and five data columns, so six widths and a count of 6.
const std::vector<double> kSequenceWidths = {8.818, 28.218, 21.164, 21.164, 21.164, 21.164};
const std::vector<double> kVerificationWidths = {8.818, 21.164, 21.164, 21.164, 21.164};
const std::vector<double> kCalibrationWidths = {8.818, 21.164, 21.164, 26.455, 21.164, 21.164};
const std::vector<double> kStreamWidths = {8.818, 67.019};
const std::vector<double> kRegisterWidths = {8, 28, 10, 15, 110, 20, 15};

// The order is that of the flags in columns_: flag c selects header c. PrintTableRows adds its
// cells in this order too, so a change here has to be made in all three places.
const char* const kColumnHeaders[] = {"Sample Type", "Replicates", "Level", "Calib Type", "Stream #", "Flush time(s)"};

std::string number(double value) { return vocabulary::GeneralNumber(value, false, vocabulary::UserNumberStyle()); }

// Pads the minutes of a clock time, so that 7 hours and 5 minutes print as 7:05 and not 7:5. The
// hour is printed without padding.
std::string twoDigits(std::int32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

}  // namespace

// Bold is always off afterwards, whatever it was before, and the font size is left alone. A caller
// that wants a larger title sets the size itself, as PrintModbus does.
void AutomationPrint::heading(const std::string& text) {
  surface().FontBold(true);
  pen_.Line(text);
  surface().FontBold(false);
}

// An auto sampler index of 1 or more counts only while the streams are not controlled externally.
// The sequence, verification, calibration and site documents all ask here, so they agree on
// whether stream tables are printed.
bool AutomationPrint::streamSelectorMode() const {
  const CConfig& config = NeedObject(p_.instrument.DConfig());
  return config.AutoSamplerIndex() >= 1 && !config.ExternalStreamControl();
}

void AutomationPrint::PrintAutomation(std::int32_t kind) {
  // An unknown kind has to leave here: it would match no case below and reach EndDoc without a
  // page header or body.
  if (!IsAutomationDocument(kind)) return;
  if (!p_.frame.SetupPrinter(kPortrait)) return;
  switch (kind) {
    case kSequence:
      p_.frame.PrintPageHeader(pdkAutomation, 1);
      // The result decides whether two more pages follow. Without a stream selector both further
      // bodies return at once, so starting their pages regardless would give pages without
      // content.
      if (PrintSequence()) {
        pen_.NewPage();
        PrintVerification();
        pen_.NewPage();
        PrintCalibration();
      }
      break;
    case kSiteInfo:
      p_.frame.PrintPageHeader(pdkSiteInfo, 1);
      PrintSiteInfo();
      break;
    case kModbus:
      p_.frame.PrintPageHeader(pdkModbus, 1);
      PrintModbus();
      break;
    case kFTP:
      p_.frame.PrintPageHeader(pdkFTP, 1);
      PrintFTPService();
      break;
    case kReprocess:
      p_.frame.PrintPageHeader(pdkReprocess, 1);
      PrintReprocessList();
      break;
    case kUSB:
      p_.frame.PrintPageHeader(pdkUSB, 1);
      PrintUSBService();
      break;
  }
  // The one place where the job is ended. The bodies never do it themselves, which is what lets
  // the sequence case chain three of them into one document.
  surface().EndDoc();
}

// ---- Sequence, verification, calibration -------------------------------------------------------

bool AutomationPrint::PrintSequence() {
  const CAutomationMainProp& prop = NeedObject(NeedObject(p_.instrument.DAutomMain()).Prop());
  pen_.EmptyLine();
  heading("Sequence properties");
  pen_.EmptyLine();
  heading("Main Sequence");
  pen_.Line("Auto start sequence on powerup: " + PrintMark(prop.AutoStart()));
  if (prop.EndLessSeq())
    pen_.Line("Run seqeunce continuously");
  else
    pen_.Line("Number of seqeunce repeatings: " + std::to_string(prop.Repeats()));
  pen_.Line("Run cycle time: " + number(prop.TimeRunCycle()));
  // When the compatibility check does not report support for this option, the line is left out
  // altogether instead of being printed with an empty mark.
  if (NeedObject(p_.instrument.ICompatibility()).CheckVersionSupportAutomation(apIgnoreRunCycle, etTrueIfValid)) {
    // The property holds the opposite of the editor's check box; the mark follows the box.
    pen_.Line("\tIgnore Cycle time for Calibration and verification : " + PrintMark(!prop.IgnoreCycleTimeCalVerf()));
  }
  // The two modes exclude each other: with a stream selector the sequence table is printed and the
  // method returns true, otherwise the run settings below stand in for the table and it returns
  // false.
  if (streamSelectorMode()) {
    pen_.EmptyLine();
    heading("Stream selector");
    pen_.Line("Home position (on error and when sequence stops): " + std::to_string(prop.StreamHomePos()));
    pen_.Line("Stream ahead Scheduling: " + PrintMark(prop.StreamAhead()));
    pen_.EmptyLine();
    heading("Sequence table");
    // Must be set before the header and the rows, since both read it. Calib Type is off, which
    // leaves five data columns; with the row number that makes the count of 6.
    columns_ = {true, true, true, false, true, true};
    PrintTableHeader(kSequenceWidths, 6);
    PrintTableRows(kSequenceTable, kSequenceWidths, 6);
    return true;
  }
  pen_.EmptyLine();
  heading("Run settings");
  pen_.EmptyLine();
  const std::int16_t runType = prop.RunTypeNonAddressable();
  // Only run types 0 to 3 are looked up; another value drops this line, while the calibration
  // level is still printed.
  if (runType >= 0 && runType <= 3) pen_.Line("Run Type: " + p_.names.GetAutomationOptionName(1, runType));
  pen_.Line("Calibartion level: " + std::to_string(prop.CalLevelNonAddressable()));
  return false;
}

void AutomationPrint::PrintVerification() { verificationOrCalibration(false); }
void AutomationPrint::PrintCalibration() { verificationOrCalibration(true); }

// One body serves both tables. The flag selects the source object and the wording, and only
// calibration has the verification-failure trigger and the Calib Type column.
void AutomationPrint::verificationOrCalibration(bool calibration) {
  // Printing nothing here keeps the method harmless when it is called outside PrintAutomation,
  // which already skips it in this mode.
  if (!streamSelectorMode()) return;
  const CAutomationVC& table = NeedObject(calibration ? p_.instrument.DAutomCalib() : p_.instrument.DAutomVerf());
  const CAutomationVCProp& prop = NeedObject(table.Prop());
  const std::string name = calibration ? "calibration" : "verification";
  pen_.EmptyLine();
  heading(calibration ? "Calibration properties" : "Verification properties");
  pen_.EmptyLine();
  pen_.Line("Activate " + name + " table:");
  if (prop.StartOnSeqStart()) pen_.Line("\t-On sequence startup");
  // At most one periodic trigger is printed. With criteria 3, an interval of 2 days, hour 7 and
  // minute 5 the line reads "-Once every 2 days at 7:05 (24 hour clock)".
  switch (prop.BlockCriteria()) {
    case 1: pen_.Line("\t-Once every " + number(prop.OnTimeElapsed()) + " hours."); break;
    case 2: pen_.Line("\t-Once every " + std::to_string(prop.OnRunsPerformed()) + " runs."); break;
    case 3:
      pen_.Line("\t-Once every " + std::to_string(prop.CalOnceEveryDays()) + " days at " +
           std::to_string(prop.CalFixedHour()) + ":" + twoDigits(prop.CalFixedMinute()) + " (24 hour clock)");
      break;
    default: break;
  }
  // The failure flag counts for calibration only; if it is set on the verification table, it is
  // neither printed nor taken as a trigger.
  if (calibration && prop.OnFailure()) pen_.Line("\t-On verification failure");
  // Gathers the conditions tested above, so a trigger added there must be added here as well, or
  // the note that none is selected would appear beneath it.
  const bool triggered = prop.StartOnSeqStart() || prop.BlockCriteria() != 0 || (calibration && prop.OnFailure());
  if (!triggered) pen_.Line("-No triggers selected to start " + name + " table");
  pen_.EmptyLine();
  heading(calibration ? "Calibration table" : "Verification table");
  if (calibration) {
    // Sample Type is off because these records have no run type. Calib Type is on only for this
    // table, hence 6 columns here against 5 for verification.
    columns_ = {false, true, true, true, true, true};
    PrintTableHeader(kCalibrationWidths, 6);
    PrintTableRows(kCalibrationTable, kCalibrationWidths, 6);
  } else {
    columns_ = {false, true, true, false, true, true};
    PrintTableHeader(kVerificationWidths, 5);
    PrintTableRows(kVerificationTable, kVerificationWidths, 5);
  }
}

// Builds the header from columns_, so count must be one more than the number of flags set: four
// flags for verification give 5.
void AutomationPrint::PrintTableHeader(const std::vector<double>& widths, std::int32_t count) {
  std::vector<PrintCell> cells = {"#"};
  for (std::size_t c = 0; c < columns_.size(); ++c)
    if (columns_[c]) cells.emplace_back(kColumnHeaders[c]);
  pen_.TableRow(cells, widths, count, true);
}

// Works in two passes: the used records are first gathered from either source into one common
// shape, then printed with a single loop. The columns_ flags must be the ones the header was
// printed with.
void AutomationPrint::PrintTableRows(Table table, const std::vector<double>& widths, std::int32_t count) {
  struct Record {
    std::int16_t runType;
    std::int32_t replicates;
    std::int16_t level;
    // Null for sequence rows, which have no calibration type. For the other tables it refers to
    // the source record, because the type is read, and possibly written, only while the row is
    // printed.
    CAutomationVCRecord* vc;
    std::int16_t stream;
    double flush;
  };
  std::vector<Record> records;
  if (table == kSequenceTable) {
    const CAutomationMain& main = NeedObject(p_.instrument.DAutomMain());
    for (std::int32_t i = 0; i < kSequenceRecords; ++i) {
      const CAutomMainRecord& r = NeedObject(main.Table(i));
      // A sequence record is used when its run type is above 0, and level 0 is accepted. The
      // verification and calibration tables have no run type to go by, so there the level itself
      // must be above 0.
      if (r.RunType() > 0 && r.CalLevel() >= 0)
        records.push_back({r.RunType(), r.Replicates(), r.CalLevel(), nullptr, r.Stream(), r.FlushTime()});
    }
  } else {
    const CAutomationVC& vc = NeedObject(table == kCalibrationTable ? p_.instrument.DAutomCalib() : p_.instrument.DAutomVerf());
    for (std::int32_t i = 0; i < kTableRecords; ++i) {
      const auto r = vc.Table(i);
      if (NeedObject(r).CalLevel() > 0) records.push_back({0, r->Replicates(), r->CalLevel(), r.get(), r->Stream(), r->FlushTime()});
    }
  }
  // Numbers the printed rows and not the table positions: used records at indexes 0, 3 and 5 come
  // out as 1, 2 and 3.
  std::int32_t row = 0;
  for (const Record& r : records) {
    std::vector<PrintCell> cells = {++row};
    if (columns_[0]) cells.emplace_back(p_.names.GetAutomationOptionName(0, r.runType));
    if (columns_[1]) cells.emplace_back(r.replicates);
    if (columns_[2]) cells.emplace_back(r.level);
    if (columns_[3]) {
      std::string type;
      if (r.vc) {
        // A negative type is repaired to Replace in the instrument's table, without marking it modified.
        if (r.vc->RFCalcType() < 0) r.vc->RFCalcType(1);
        type = p_.names.GetAutomationOptionName(2, r.vc->RFCalcType());
      }
      // The cell is added even when the text is empty; leaving it out would shift the stream and
      // flush time one column to the left.
      cells.emplace_back(type);
    }
    if (columns_[4]) cells.emplace_back(r.stream);
    if (columns_[5]) cells.emplace_back(number(r.flush));
    pen_.TableRow(cells, widths, count, false);
    // Checked once the row is complete, so a row is never split between pages. The repeated header
    // uses the unchanged columns_ and lines up with the rows that follow.
    if (pen_.PageCheck()) {
      pen_.EmptyLine();
      PrintTableHeader(widths, count);
    }
  }
}

// ---- Site information --------------------------------------------------------------------------

void AutomationPrint::PrintSiteInfo() {
  const CSiteInfo& site = NeedObject(p_.instrument.DSiteInfo());
  const CConfig& config = NeedObject(p_.instrument.DConfig());
  pen_.EmptyLine();
  heading("Site Info");
  pen_.EmptyLine();
  // The analyser's own host name, as the site information window shows it.
  pen_.Line("SiteName (See hostname): " + config.HostNameOsprey());
  pen_.Line("Customer ID: " + site.CustomerID());
  pen_.Line("Tag Number ID: " + site.TAGNumber());
  pen_.Line("Calibration Gas 1 Cylinder ID: " + site.Cylinder1TAG());
  pen_.Line("Calibration Gas 2 Cylinder ID: " + site.Cylinder2TAG());
  pen_.Line("Contact time: " + std::to_string(site.ContractHour()) + " hours and " + std::to_string(site.ContractMinute()) +
       " minutes");
  const std::int16_t density = site.DensityStorage();
  // Codes above 2 are not looked up; the label is then printed with nothing after it.
  pen_.Line("Destination API 21 logging: " + (density <= 2 ? vocabulary::ComboBoxTypeLib::GetDensityTypeName(density) : std::string()));
  pen_.Line("Calorific Value: " + number(site.CalGasHV()));
  pen_.Line("Density: " + number(site.CalGasRelDens()));
  pen_.EmptyLine();
  // The identity table belongs to stream-selector mode; otherwise the document ends here.
  if (!streamSelectorMode()) return;
  heading("Sample stream identity table");
  PrintStreamHeader(kStreamWidths, 2);
  PrintStreamRows(kStreamWidths, 2);
}

void AutomationPrint::PrintStreamHeader(const std::vector<double>& widths, std::int32_t count) {
  pen_.TableRow({"#", "Stream Identity"}, widths, count, true);
}

void AutomationPrint::PrintStreamRows(const std::vector<double>& widths, std::int32_t count) {
  const CSiteInfo& site = NeedObject(p_.instrument.DSiteInfo());
  // The smaller of the configured number and 16 wins: 4 configured streams give 4 rows, 20 give
  // 16.
  const std::int32_t streams = std::min<std::int32_t>(NeedObject(p_.instrument.DConfig()).SamplerMaxStreams(), kStreamRows);
  for (std::int32_t i = 0; i < streams; ++i) {
    // Streams are shown from 1 but looked up from 0, so row 1 carries StreamTAG(0).
    pen_.TableRow({i + 1, site.StreamTAG(i)}, widths, count, false);
    if (pen_.PageCheck()) {
      pen_.EmptyLine();
      PrintStreamHeader(widths, count);
    }
  }
}

// ---- Modbus ------------------------------------------------------------------------------------

void AutomationPrint::PrintModbus() {
  const CModbusSettings& settings = NeedObject(p_.instrument.DMBSettings());
  const CConfig& config = NeedObject(p_.instrument.DConfig());
  pen_.EmptyLine();
  surface().FontBold(true);
  // The size goes back to 10 straight after the title, because heading() changes only the weight
  // and the following lines would otherwise stay at 12.
  surface().FontSize(12);
  pen_.Line("Modbus setup");
  surface().FontSize(10);
  surface().FontBold(false);
  pen_.EmptyLine();
  heading("Process Settings");
  // Only codes 0 and 1 have a text. Any other value prints no protocol line, and the transmission
  // mode and floating point settings below work the same way.
  if (settings.Protocol() == 0) pen_.Line("Protocol: MODICON");
  if (settings.Protocol() == 1) pen_.Line("Protocol: DANIEL/ENRON/OMNI");
  pen_.Line("Reset time new data flag for DCS: " + std::to_string(settings.DCSTimeOut()));
  pen_.EmptyLine();
  heading("Serial communication settings");
  pen_.Line("Slave address: " + std::to_string(settings.SlaveAddress()));
  // A null port name means there is nothing to show, so the line is skipped; testing the pointer
  // first also keeps null out of the string concatenation.
  if (const char* port = vocabulary::ModbusPortNumber(config.ModbusComPort())) pen_.Line(std::string("Primary comport: ") + port);
  if (const char* port = vocabulary::ModbusPortNumber(config.ModbusRedundantComport())) pen_.Line(std::string("Secondary comport: ") + port);
  pen_.Line("Baudrate: " + std::to_string(config.ModbusSerialBaudrate()));
  pen_.Line("Data bits: " + std::to_string(config.ModbusSerialDatabits()));
  pen_.Line("Stop bits: " + std::to_string(config.ModbusSerialStopbits()));
  static const char* const kParity[] = {"Parity: None", "Parity: Odd", "Parity: Even"};
  // The range test protects the array index; a parity code outside 0 to 2 prints no line.
  if (config.ModbusSerialParity() >= 0 && config.ModbusSerialParity() <= 2) pen_.Line(kParity[config.ModbusSerialParity()]);
  if (settings.SerialTransmissionMode() == 0) pen_.Line("Serial transmission mode: RTU");
  if (settings.SerialTransmissionMode() == 1) pen_.Line("Serial transmission mode: ASCII");
  if (settings.RealTypeConversion() == 0) pen_.Line("Floating point type conversion: Normal");
  if (settings.RealTypeConversion() == 1) pen_.Line("Floating point type conversion: Reverse");
  pen_.EmptyLine();
  heading(" Modbus register setup");
  PrintRegisterHeader(kRegisterWidths, 7);
  PrintRegisterRows(kRegisterWidths, 7);
}

// Sets 8 pt for itself and returns with 10 pt, so whoever prints rows after it has to choose the
// small size again.
void AutomationPrint::PrintRegisterHeader(const std::vector<double>& widths, std::int32_t count) {
  surface().FontSize(8);
  pen_.TableRow({"#", "Register Type", "Reg #", "Data Type", "ParamID #", "Channel", "Peak#"}, widths, count, true);
  surface().FontSize(10);
}

void AutomationPrint::PrintRegisterRows(const std::vector<double>& widths, std::int32_t count) {
  const CModbusTable& table = NeedObject(p_.instrument.DMBTable());
  surface().FontSize(8);
  std::int32_t row = 0;
  // All 1000 registers are visited, since used ones may lie anywhere. An entry with a parameter id
  // of 0 or less is skipped and takes no row number.
  for (std::int32_t r = 1; r <= kRegisters; ++r) {
    const CModbusRegister& reg = NeedObject(table.Reg(r));
    if (reg.ParamID() <= 0) continue;
    const std::int32_t id = reg.ParamID();
    // An id beyond 16 bits has no catalogue name rather than another id's after truncation.
    const std::string parameter =
        id <= INT16_MAX ? p_.names.GetModbusColumnName(3, static_cast<std::int16_t>(id), r) : std::string();
    // The row number and r differ once a register has been skipped: if 1 and 5 are the first used
    // ones, they print as rows 1 and 2, while the name lookups receive 1 and 5.
    const std::vector<PrintCell> cells = {++row,
                                          p_.names.GetModbusColumnName(0, reg.RegType(), r),
                                          reg.ModbusReg(),
                                          p_.names.GetModbusColumnName(1, reg.MODBUSDataType(), r),
                                          parameter,
                                          p_.names.GetModbusColumnName(2, reg.ParamChan(), r),
                                          reg.PeakNr()};
    pen_.TableRow(cells, widths, count, false);
    // Asks the frame directly so that it can pass the Modbus document kind; pen_ was constructed
    // with pdkAutomation.
    if (p_.frame.CheckPageBreak(pdkModbus)) {
      pen_.EmptyLine();
      PrintRegisterHeader(widths, count);
      // The header has just put the size back to 10, and without this the remaining rows would
      // print larger than those on the page before.
      surface().FontSize(8);
    }
  }
}

// ---- FTP, USB, reprocess list ------------------------------------------------------------------

void AutomationPrint::destination(std::int32_t format, std::int32_t maxFiles) {
  // Only the label is printed here; the mode text starts at the current x position and so
  // continues on the same line. A negative format adds nothing to it.
  p_.frame.PrintTextAt(kLeft, surface().CurrentY(), "Destination files :", false, false);
  if (format == 0) {
    p_.frame.PrintTextAt(surface().CurrentX(), surface().CurrentY(), "Use time stamps for destination filenames", true,
                         false);
  } else if (format > 0) {
    p_.frame.PrintTextAt(surface().CurrentX(), surface().CurrentY(), "Use overwriting mode for destination filenames",
                         true, false);
    // The number of files matters only in overwriting mode, so it is not printed for time stamps.
    pen_.Line("\t-Keep " + std::to_string(maxFiles) + " files");
  }
}

void AutomationPrint::PrintFTPService() {
  const CFTPClient& ftp = NeedObject(p_.instrument.DFTPClient());
  pen_.EmptyLine();
  heading("FTP Service");
  pen_.EmptyLine();
  pen_.Line("FTP Service enabled: " + PrintMark(ftp.FTPEnabled()));
  pen_.Line("FTP server: " + ftp.FTPServer());
  pen_.Line("Login Name: " + ftp.LoginName());
  pen_.Line(std::string("Password: ") + kHiddenPassword);
  pen_.Line("Directory: " + ftp.ServerDir());
  pen_.Line("Tranfer chromatogram file: " + PrintMark(ftp.SendChromFile()));
  pen_.Line("Tranfer sample result file: " + PrintMark(ftp.SendResultsFile()));
  pen_.Line("Tranfer instrument diagnostic file: " + PrintMark(ftp.SendLogFile()));
  destination(ftp.FileNameFormat(), ftp.MaxFiles());
}

void AutomationPrint::PrintUSBService() {
  const CUSBClient& usb = NeedObject(p_.instrument.DUSBClient());
  pen_.EmptyLine();
  heading("USB Storage");
  pen_.EmptyLine();
  pen_.Line("USB Storage enabled: " + PrintMark(usb.USBEnabled()));
  pen_.Line("Directory: " + usb.ServerDir());
  pen_.Line("Tranfer chromatogram file: " + PrintMark(usb.SendChromFile()));
  pen_.Line("Tranfer sample result file: " + PrintMark(usb.SendResultsFile()));
  pen_.Line("Tranfer instrument diagnostic file: " + PrintMark(usb.SendLogFile()));
  destination(usb.FileNameFormat(), usb.MaxFiles());
}

void AutomationPrint::PrintReprocessList() {
  const auto keldaData = NeedObject(p_.instrument.IKeldaData()).DKeldaDFiles();
  const auto paths = NeedObject(p_.instrument.IKeldaData()).DKeldaDFilePaths();
  pen_.EmptyLine();
  heading("Setup reprocess list");
  pen_.EmptyLine();
  heading("Datapath");
  pen_.Line("Reprocesslist datapath : " + NeedObject(paths).DataPath());
  const std::string file = NeedObject(keldaData).ReprocessFile();
  // Without a list file only the data path is printed, and the reader is not called.
  if (file.empty()) return;
  pen_.EmptyLine();
  heading("Reprocess list");
  std::string entry;
  // The reader is asked for entry k, counting from 0, until it returns something other than 0.
  // That one test ends the loop both at the end of the list and on a failure.
  for (std::int32_t k = 0; p_.reprocess.OpenReprocessList(file, k, entry, p_.messages) == 0; ++k) {
    pen_.Line(entry);
    if (p_.frame.CheckPageBreak(pdkReprocess)) {
      pen_.EmptyLine();
      // The list has no header row to repeat, so its title is printed again, this time in plain
      // type.
      pen_.Line("Reprocess list");
    }
  }
}

}  // namespace workbench::printing
