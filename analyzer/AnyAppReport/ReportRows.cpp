// The 41 rows of the sample-results report: a label and a builder each.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "AnyAppReport.h"
#include "ApplicationServices.h"
#include "IntegratorServices.h"
#include "IpParams.h"
#include "ReportFormat.h"

// Turns a copy of the report records into the text rows of the sample report.
// buildSampleReportRows walks the ReportLine table in order, starts each row with its label and
// lets the row's builder append the rest, mostly through appendf, which formats into a small
// buffer first and into the text itself when that is too short. Some builders write several lines
// into their one row. Most values come from the copy, but injection time, names, raw peaks and
// calibration alarms are read directly, so the build must run while those sources are stable.
void appendf(std::string& out, const char* format, ...) {
  char small[256];
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up args, so a second pass needs its own copy, taken beforehand.
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  // n is the length without the closing NUL: 255 characters still fit the buffer, 256 take the
  // second pass. Zero or a negative result, an encoding error, appends nothing.
  if (n > 0 && static_cast<std::size_t>(n) < sizeof small) {
    out.append(small, static_cast<std::size_t>(n));
  } else if (n > 0) {
    const std::size_t old = out.size();
    // One byte more than the text, because vsnprintf also writes a NUL; the last resize removes
    // it. With 10 characters present and n 300, the size goes to 311 and then to 310.
    out.resize(old + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(&out[old], static_cast<std::size_t>(n) + 1, format, again);
    out.resize(old + static_cast<std::size_t>(n));
  }
  va_end(again);
}

namespace {

// Holds a reference, so the records must outlive it; it is made on the stack for one build.
struct Context {
  const ReportRecordsCopy& r;
  int calcMethod;
  bool energyMeter;
};

using Builder = void (*)(std::string&, const Context&);

struct ReportLine_t {
  const char* tag;
  Builder f;
};

constexpr int kIntegratorChannels = 4;
// An upper limit on the peak count the integrator reports for one channel.
constexpr int kMaxResultPeaks = 100;
// A mask, not a position: alarm bits 6 contain it, bits 5 do not.
constexpr int kCurrentRfAlarm = 2;

const common_t& A(const Context& c) { return c.r.anal; }

// The component name as stored: at most its 21 bytes, whether or not a NUL ends it.
std::string peakName(const peak_s& p) {
  // Component indexes start at 1, so 0, the value after a reset, means the peak was not matched to
  // a component.
  return p.nCompIndexMet < 1 ? std::string("<Unknown>") : std::string(p.pkname, strnlen(p.pkname, sizeof p.pkname));
}

// A null name must not reach %s, so it becomes an empty string, and the row reads "@ Sample
// Report".
void getReportTitle(std::string& out, const Context&) {
  const char* name = InstrumentNameGet();
  appendf(out, "%s %s", name != nullptr ? name : "", "Sample Report");
}

// The four tabs put the area under the Area column and the double tab skips Height, so the header
// lines and this format have to change together.
void componentTotals(std::string& out, double areas, double unnorm, double norm) {
  appendf(out, "%s\t\t\t\t%6.3f\t\t%3.4f\t%3.4f\n", "Totals", areas, unnorm, norm);
}

// The integrator's own results, when the application calculations are switched off.
void rawPeakTable(std::string& out) {
  out += "#\tComponent\tChan#\tRetention\tArea\tHeight\tESTD\tRF\n";
  // Channels, peaks and name positions of the integrator all count from 1, unlike the report
  // records.
  for (int c = 1; c <= kIntegratorChannels; ++c) {
    const int peaks = std::min(GetNumberPeakResults(c), kMaxResultPeaks);
    for (int p = 1; p <= peaks; ++p) {
      std::string name;
      // Only an identified peak has an entry in the peak table to take a name from; the others get
      // an empty name column.
      if (GetPeakIdentifiedYesNo(c, p) == 1) {
        const int entry = GetResultsPeakIDTableIndex(c, p);
        // The name comes one character at a time and ends at a 0 or after 19 characters.
        for (int k = 1; k <= 19; ++k) {
          const int ch = GetPeakName(c, entry, k);
          if (ch == 0) break;
          name += static_cast<char>(ch & 0xFF);
        }
      }
      // Peak numbers start again at 1 on each channel, so the Chan# column is needed to tell rows
      // apart.
      appendf(out, "%d\t%s\t%d\t%3.1f\t%6.1f\t%6.1f\t%.4f\t%.4g\n", p, name.c_str(), c, GetPeakResultRetentionTime(c, p),
              GetPeakArea(c, p), GetPeakHeight(c, p), GetPeakCalculatedAmount(c, p), GetNewRF(c, p));
    }
  }
  // No sums are kept for raw results; the line is there with zeros to keep the table's form.
  componentTotals(out, 0.0, 0.0, 0.0);
  out += "<======\n";
}

// Bit 2 of the component's calibration alarms; a refused lookup (-1) is no alarm.
bool currentRfAlarm(int row, int channel) {
  // The row leads to its table number, that to the peak's place in the results of the channel, and
  // that to the alarm bits.
  const int bits = GetCalibPeakAlarm(channel, GetResultPeakWithIndexNumber(channel, ANYAPP_BRIDGE_ReadNormPEKRPkTableNr(row)));
  // The sign test is essential: -1 has every bit set and would pass the mask as an alarm.
  return bits > 0 && (bits & kCurrentRfAlarm) != 0;
}

// Chooses among four layouts: raw integrator peaks when the application is disabled, then
// analysis, GOST calibration or default calibration. Each header line must match the columns of
// its row format below.
void getComponentTable(std::string& out, const Context& c) {
  const common_t& a = A(c);
  if (a.bAnyAppDisabled) {
    rawPeakTable(out);
    return;
  }
  out += ">==CT==\n";
  // Sample type 1 is Calibration in getRunType, and method 1 is GOST-R7 in getCalibrationMethod.
  // The method counts only in a calibration run.
  const bool calibration = a.nSampleType == 1;
  const bool gost = calibration && a.nCalibrationMethod == 1;
  if (!calibration) {
    out += "#\tComponent\tChan#\tRetention\tArea\tHeight\tESTD\tNorm.ESTD%\tRF\tRw\n";
  } else if (gost) {
    out += "#\tComponent\tChan#\tRetention\tArea\tHeight\tESTD\tNorm.ESTD%\tNewRF\tLastRF\tRF Alarm\n";
  } else {
    out += "#\tComponent\tChan#\tRetention\tArea\tHeight\tESTD\tNorm.ESTD%\tNewRF\tLastRF\tInitRF\tRw\n";
  }
  // nTotalPeaks comes unchecked from the model, so the limit keeps the loop inside the component
  // array; zero or less gives a table without rows.
  const int rows = std::min(a.nTotalPeaks, kReportPeaks);
  for (int r = 1; r <= rows; ++r) {
    const peak_s& p = c.r.component[r - 1];
    const std::string name = peakName(p);
    if (!calibration) {
      appendf(out, "%d\t%s\t%d\t%3.1f\t%.1f\t%.1f\t%.4f\t%.4f\t%.4g\t%.4g\n", r, name.c_str(), p.nChannel, p.dRetention,
              p.dArea, p.dHeight, p.dESTD, p.dNormConc, p.dCurrentRF, p.dFieldCalibFactor);
    } else if (gost) {
      // The alarm text is exactly 14 characters wide, so an empty one is padded to the same width.
      // The alarm itself is looked up at this moment and is not part of the copied records.
      appendf(out, "%d\t%s\t%d\t%3.1f\t%.1f\t%.1f\t%.4f\t%.4f\t%.4g\t%.4g\t%-14s\n", r, name.c_str(), p.nChannel,
              p.dRetention, p.dArea, p.dHeight, p.dESTD, p.dNormConc, p.dNewRF, p.dCurrentRF,
              currentRfAlarm(r, p.nChannel) ? "  not accepted" : "");
    } else {
      appendf(out, "%d\t%s\t%d\t%3.1f\t%.1f\t%.1f\t%.4f\t%.4f\t%.4g\t%.4g\t%.4g\t%.4g\n", r, name.c_str(), p.nChannel,
              p.dRetention, p.dArea, p.dHeight, p.dESTD, p.dNormConc, p.dNewRF, p.dCurrentRF, p.dInitialRF,
              p.dFieldCalibFactor);
    }
  }
  // The normalized total is the constant 100, not a sum over the rows.
  componentTotals(out, a.dSumAreas, a.dSumUnnorm, 100.0);
  out += "<======\n";
}

void fbegin(std::string& out, const Context&) { out += ">=====\n"; }
void fend(std::string& out, const Context&) { out += "<=====\n"; }
// Appends nothing, which makes the row a blank separator line.
void fNull(std::string&, const Context&) {}

void getReportApplication(std::string& out, const Context&) {
  const char* application = InstrumentApplicationGet();
  appendf(out, "\t%s", application != nullptr ? application : "");
}
void getSerial(std::string& out, const Context& c) { appendf(out, "\t%d", A(c).nInstSerial); }
void getDate(std::string& out, const Context&) {
  // Day and month are not padded, so a date reads 5-3-2024, while getTime pads to two digits, as
  // in 09:05:07.
  appendf(out, "\t%d-%d-%d", ANYAPP_BRIDGE_ReadDayOfInjection(), ANYAPP_BRIDGE_ReadMonthOfInjection(),
          ANYAPP_BRIDGE_ReadYearOfInjection());
}
void getTime(std::string& out, const Context&) {
  appendf(out, "\t%02d:%02d:%02d", ANYAPP_BRIDGE_ReadHourOfInjection(), ANYAPP_BRIDGE_ReadMinuteOfInjection(),
          ANYAPP_BRIDGE_ReadSecondOfInjection());
}
void getAnalysisCounter(std::string& out, const Context& c) { appendf(out, "\t%d", A(c).nAnalysisCounter); }
void getRunType(std::string& out, const Context& c) {
  static const char* const kTypes[] = {"\tAnalysis", "\tCalibration", "\tBlank", "\tVerification"};
  const int t = A(c).nSampleType;
  // Type numbers outside the table print a question mark instead of reading past it.
  out += (t >= 0 && t <= 3) ? kTypes[t] : "\t?";
}
void getCalibrationMethod(std::string& out, const Context& c) {
  switch (A(c).nCalibrationMethod) {
    case 0: out += "\tDefault"; break;
    case 1: appendf(out, "\tGOST-R7, run: %d", GetGOSTCalibrationRunCycle()); break;
    default: out += "\t?";
  }
}
void getCalibrationLevel(std::string& out, const Context& c) { appendf(out, "\t%d", A(c).nCalLevel); }
void getCalibrationStatus(std::string& out, const Context& c) {
  const common_t& a = A(c);
  // The method decides which record counts: the default method uses the error flag, GOST the
  // status code. Any other method prints a question mark.
  if (a.nCalibrationMethod == 0) {
    out += a.bPEKRCalibError ? "\tFailed" : "\tOK";
    return;
  }
  if (a.nCalibrationMethod != 1) {
    out += "\t?";
    return;
  }
  switch (a.nCalibrationStatus) {
    case 0: out += "\tFailed"; break;
    case 1: out += "\tOK"; break;
    case 2: appendf(out, "\tCalibration in progress, run %d", GetGOSTCalibrationRunCycle()); break;
    // The run cycle is two ahead of the acceptance number, so cycle 3 prints "Acceptance 1 of
    // (max) 3 failed".
    case 3: appendf(out, "\tAcceptance %d of (max) %d failed", GetGOSTCalibrationRunCycle() - 2, 3); break;
    default: out += "\t?";
  }
}
void getStreamPosition(std::string& out, const Context& c) { appendf(out, "\t%d", A(c).nStreamPos); }
void getReportedErrors(std::string& out, const Context& c) {
  // Only numbers from 10000 up are reported as errors; 9999 still prints None.
  if (A(c).nInstError > 9999) {
    appendf(out, "%d\t%s", A(c).nInstError, "(=ERROR)");
  } else {
    appendf(out, "\t%s", "None");
  }
}
void getVerificationStatus(std::string& out, const Context& c) {
  const int v = A(c).nOverallVerfStatus;
  out += v == 0 ? "\tOK" : v == 1 ? "\tNOT OK" : "\tn.a.";
}
void getSampleValidation(std::string& out, const Context& c) { out += A(c).nStreamOK == 1 ? "\tOK" : "\tNOT OK"; }
void getAlarmStatus(std::string& out, const Context& c) {
  const int v = A(c).nOverallAlarmStatus;
  out += v == 0 ? "\tNone" : v == 1 ? "\tALARM" : "\tn.a.";
}
// Each active alarm is a complete line with its own line end. The row's line end follows, so the
// list closes with a blank line, and with no alarm only that blank line remains.
void getAlarmIndexTable(std::string& out, const Context& c) {
  for (int k = 1; k <= kReportAlarmItems; ++k) {
    if (A(c).bAlarmItemStatus[k - 1]) appendf(out, "Alarm Index         :\t%d\n", k);
  }
}
void getCUnnormalizedConc(std::string& out, const Context& c) { appendf(out, "\t%5.4f", A(c).dSumUnnorm); }
// The 5 is a minimum width, not a precision, so six decimals are printed: 1.5 gives 1.500000.
void getCSumEstimates(std::string& out, const Context& c) { appendf(out, "\t%5f", A(c).dSumEstim); }
void getCSumPeaks(std::string& out, const Context& c) { appendf(out, "\t%2f", A(c).dSumAreas); }
void getBridgeComponentFactor(std::string& out, const Context& c) { appendf(out, "\t%1.5f", A(c).dBridge1Factor); }
void getCTotalPeaks(std::string& out, const Context& c) { appendf(out, "\t%d", A(c).nTotalPeaks); }
void getCUnknownPeaks(std::string& out, const Context& c) { appendf(out, "\t%d", A(c).nUnknownPeaks); }
void IsStartupRun(std::string& out, const Context& c) { out += A(c).nStartupRun == 1 ? "\tYes" : "\tNo"; }
// n counts from 1 as in the labels. The six wrappers below exist because a Builder has no room for
// an extra argument.
void getAnalogInput(std::string& out, const Context& c, int n) {
  appendf(out, "\t%5.5f", A(c).dSamplingComputedSignal[n - 1]);
}
void getAnalogInput_1(std::string& out, const Context& c) { getAnalogInput(out, c, 1); }
void getAnalogInput_2(std::string& out, const Context& c) { getAnalogInput(out, c, 2); }
void getAnalogInput_3(std::string& out, const Context& c) { getAnalogInput(out, c, 3); }
void getAnalogInput_4(std::string& out, const Context& c) { getAnalogInput(out, c, 4); }
void getAnalogInput_5(std::string& out, const Context& c) { getAnalogInput(out, c, 5); }
void getAnalogInput_6(std::string& out, const Context& c) { getAnalogInput(out, c, 6); }
// Rounds to whole kPa: 101.3 prints as 101kPa.
void getAmbientPressure(std::string& out, const Context& c) { appendf(out, "\t%1.0fkPa", A(c).dCabPressure); }
void getAmbientTemperature(std::string& out, const Context& c) {
  appendf(out, "\t%d\xE2\x84\x83", A(c).nCabTemperature);  // U+2103 DEGREE CELSIUS
}
void getDigitalInput(std::string& out, const Context& c) {
  for (int k = 1; k <= kReportDigitalInputs; ++k) {
    const int state = A(c).nDIStatus[k - 1];
    // A negative state ends the list, so inputs after it are not shown even if they hold a valid
    // state.
    if (state < 0) break;
    appendf(out, "Digital Input #%d:\t%d\n", k, state);
  }
}
void getGroups(std::string& out, const Context& c) {
  out += ">==GR==\n";
  for (int g = 1; g <= kReportGroups; ++g) {
    // A group appears only when its ESTD is above zero; its Norm value alone does not bring it in.
    if (A(c).dGroupESTD[g - 1] > 0) {
      appendf(out, "Group %d ESTD         :\t%3.5f\n", g, A(c).dGroupESTD[g - 1]);
      appendf(out, "Group %d Norm         :\t%3.5f\n", g, A(c).dGroupNorm[g - 1]);
    }
  }
  out += "<======\n";
}
void getEMBlock(std::string& out, const Context& c) { out += buildEnergyBlock(c.calcMethod, c.energyMeter, c.r.em); }

// The order here is the order of the report. An entry too many does not compile, but one too few
// leaves a null label and builder that would be used in the loop, so kReportRows must change with
// the table.
const ReportLine_t ReportLine[kReportRows] = {
    {"@", getReportTitle},
    {"", getComponentTable},
    {"", fbegin},
    {"Application           : ", getReportApplication},
    {"Instrument serial#    : ", getSerial},
    {"Sampling Date         : ", getDate},
    {"Sampling Time         : ", getTime},
    {"Analysis Counter      : ", getAnalysisCounter},
    {"Run Type              : ", getRunType},
    {"Calibration Method    : ", getCalibrationMethod},
    {"Calibration level     : ", getCalibrationLevel},
    {"Calibration status    : ", getCalibrationStatus},
    {"Stream Position       : ", getStreamPosition},
    {"Reported Errors       : ", getReportedErrors},
    {"", fNull},
    {"Verification status   : ", getVerificationStatus},
    {"Stream validation     : ", getSampleValidation},
    {"Alarm Status          : ", getAlarmStatus},
    {"", getAlarmIndexTable},
    {"", fNull},
    {"Sum Unnormalized      : ", getCUnnormalizedConc},
    {"Sum Estimates         : ", getCSumEstimates},
    {"Sum Area              : ", getCSumPeaks},
    {"Bridge1 factor:       : ", getBridgeComponentFactor},
    {"Total detected peaks  : ", getCTotalPeaks},
    {"Unknown peaks         : ", getCUnknownPeaks},
    {"Is startup run        : ", IsStartupRun},
    {"", fNull},
    {"Sampling Comp Analog In #1 : ", getAnalogInput_1},
    {"Sampling Comp Analog In #2 : ", getAnalogInput_2},
    {"Sampling Comp Analog In #3 : ", getAnalogInput_3},
    {"Sampling Comp Analog In #4 : ", getAnalogInput_4},
    {"Sampling Comp Analog In #5 : ", getAnalogInput_5},
    {"Sampling Comp Analog In #6 : ", getAnalogInput_6},
    {"Ambient pressure      : ", getAmbientPressure},
    {"Ambient temperature   : ", getAmbientTemperature},
    {"", getDigitalInput},
    {"", fend},
    {"", fNull},
    {"", getGroups},
    {"", getEMBlock},
};

}  // namespace

// AnyAppResultsWriteFile calls this with the data lock held, which also covers the builders that
// read outside the copied records. Each returned row ends with a line end, so the rows can be
// written one after another as they are.
std::vector<std::string> buildSampleReportRows(const ReportRecordsCopy& records, int calcMethod, bool energyMeter) {
  // Covers all builders below and gives the thread its former locale back on return.
  CNumbers cLocale;
  const Context context{records, calcMethod, energyMeter};
  std::vector<std::string> rows;
  rows.reserve(kReportRows);
  for (const ReportLine_t& line : ReportLine) {
    std::string row = line.tag;
    line.f(row, context);
    row += '\n';
    rows.push_back(std::move(row));
  }
  return rows;
}

// The same rows joined into one string, with nothing added between them.
std::string buildSampleReport(const ReportRecordsCopy& records, int calcMethod, bool energyMeter) {
  std::string text;
  for (const std::string& row : buildSampleReportRows(records, calcMethod, energyMeter)) text += row;
  return text;
}
