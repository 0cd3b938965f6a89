/*
 * Sets up the peak grid and appends peak and group rows to it. Init has to run first: it writes
 * the headings and leaves one empty row at the bottom, which placeRow turns into the next data row
 * while adding a new empty one. Columns 10 to 14 depend on the run type, calibration level, device
 * support and energy method. Init and AddPeakRow evaluate the same conditions separately, so a
 * change to one must be made in the other or cells will stand under missing or wrong headings.
 */
#include "AppReportPeakTable.h"

#include "Calibration.h"
#include "Compatibility.h"
#include "EMResults.h"
#include "GenericNumber.h"
#include "PEKRResults.h"
#include "PeakTable.h"
#include "ReportNumbers.h"
#include "SampleResults.h"

#include <string>

namespace workbench::results::appPeakTable {

namespace {

// Caption and width of one column; the width is passed to SetColumn unchanged.
struct Heading {
  const char* text;
  double width;
};

// Columns 0 to 9, present in any report. The order must match the column numbers AddPeakRow writes
// to, and the loop in Init expects ten entries.
constexpr Heading kFirst[] = {{"#", 500},           {"Channel", 700},         {"Peakname", 2800}, {"ESTD Conc. [%]", 1300},
                              {"Norm. Conc. [%]", 1300}, {"Retention [s]", 1300}, {"Area", 1300},     {"Height", 1300},
                              {"Meth-Index", 1000},  {"Group#", 800}};


const CAnyAppSampleResults& sampleOf(const ReportSources& s) { return Need(s.sample, "DAppRslt"); }

// A calibration run that is not at the field level, with one level and the calibration check on:
// its rows show the changes against the last and the initial factor in columns 11 and 12.
bool showsChanges(const ReportSources& s) {
  const CAnyAppSampleResults& sample = sampleOf(s);
  // The calibration source is asked for last, so it is needed only when the sample itself
  // qualifies.
  return sample.RunType() == kCalibrationRun && sample.CalLevel() != kFieldLevel && sample.TotalCalibLevels() == 1 &&
         Need(s.calibration, "DMethCalib").CalibCheck();
}

bool weightSupported(const ReportSources& s) {
  return Need(s.compatibility, "ICompatibility").CheckVersionGPA_ASTM_VOLUME_FACTOR_Support(etTrueIfValid);
}

// GPA 2172 or ASTM D3588.
bool showsGpm(const ReportSources& s) {
  const std::uint8_t method = Need(s.energy, "DAppEmRslt").CalcMethod();
  return method == 2 || method == 3;
}

// Names the factor AddPeakRow puts in column 10. The order of the tests matters: GOST-R7 is
// checked before the field level, so a GOST-R7 run at field level is headed "mean R.F.".
std::string header10(const ReportSources& s) {
  const CAnyAppSampleResults& sample = sampleOf(s);
  const bool levels = sample.TotalCalibLevels() > 1;
  if (sample.RunType() != kCalibrationRun) return levels ? "Rw" : "R.F.";
  if (sample.CalibrationMethod() == kGostR7) return "mean R.F.";
  if (sample.CalLevel() == kFieldLevel) return "Rw";
  return levels ? "R.F.(lin.coef.)" : "R.F.";
}

std::string factorText(double value) { return vocabulary::GeneralSingleNumber(WorkbenchGeneric::ToPositiveSingle(value)); }

// "10.000%  (1)": the change in percent of the reference, the alarm text and the reference. Without
// a reference factor no percentage can be given: "-" stands in its place.
std::string changeText(float factor, float reference, const std::string& alarm) {
  std::string change = "-";
  // The test also prevents a division by zero. With factor 1.25 and reference 1 the difference
  // 0.25 becomes 25 percent; without a reference the "%" still follows the dash.
  if (reference > 0) {
    float d = factor - reference;
    d = d * 100.0f / reference;
    change = vocabulary::ReportNumber(d, 3);
  }
  return change + "% " + alarm + " (" + vocabulary::GeneralSingleNumber(reference) + ")";
}

struct AlarmTexts {
  std::string last, initial, rw;
};

// The calibration alarms of a peak, from the integration result its peak-table record points to.
AlarmTexts alarmsOf(const ReportSources& s, const CAnyAppPeakResults& peak) {
  AlarmTexts a;
  // Two links are followed: the peak gives its record in the channel's peak table, and that record
  // gives the index of the integration result. Both indices count from 1, and a lower value means
  // there is no link.
  const std::int16_t k = peak.PeakIndexInPEKRPeakTable();
  if (k < 1) {
    a.last = a.initial = "???";
    return a;
  }
  const std::int32_t ch = peak.Channel();
  // Used only to build the names passed to Need.
  const std::string channel = "Channel(" + std::to_string(ch) + ")";
  const CChannelMethPeakTable& table = Need(Need(s.peakTable, "DMethPkTable").Channel(ch), "DMethPkTable." + channel);
  const std::int16_t r = Need(table.Tbl(k), "DMethPkTable." + channel + ".Tbl(" + std::to_string(k) + ")").IndexPEKRRslt();
  // A record without an integration result leaves all three texts empty.
  if (r < 1) return a;
  const CChannelPEKRResults& results = Need(Need(s.pekr, "DPEKRrslt").Channel(ch), "DPEKRrslt." + channel);
  const CPEKRPeakResult& integrated = Need(results.Peak(r), "DPEKRrslt." + channel + ".Peak(" + std::to_string(r) + ")");
  if (integrated.InitialRFAlarm()) a.initial = "ERR";
  if (integrated.CurrentRFAlarm()) a.last = "ERR";
  if (integrated.RwAlarm()) a.rw = "ERR";
  return a;
}

// The empty last row becomes the row written; a new empty row goes below it.
int placeRow(ReportGrid& g) {
  // The index must be taken before AddRow. With two rows, row 1 is filled and row 2 becomes the
  // empty one.
  const int r = g.Rows() - 1;
  g.AddRow();
  return r;
}

}  // namespace

void Init(ReportGrid& peaks, const ReportSources& s) {
  peaks.Clear(2, kColumns);
  peaks.SetFontPoints(8);
  auto head = [&peaks](int column, const std::string& text, double width) {
    peaks.SetColumn(column, width, column == 0 ? CellAlign::Centre : CellAlign::Left);
    peaks.SetText(0, column, text);
  };
  for (int c = 0; c < 10; ++c) head(c, kFirst[c].text, kFirst[c].width);
  head(10, header10(s), 1600);
  // When the changes are not shown, columns 11 and 12 exist but have no heading.
  if (showsChanges(s)) {
    head(11, "RF% to Last RF (Last RF)", 2200);
    head(12, "RF% to Init.RF (Init.RF)", 2200);
  }
  if (weightSupported(s)) {
    head(13, "Weight%", 1300);
    if (showsGpm(s)) head(14, "GPM", 1300);
  }
  // One heading row plus the empty row that placeRow relies on.
  peaks.SetRows(2);
  peaks.SetFixed(1, 3);
}

// The row argument only supplies the number shown in column 0, and index selects the peak. The
// position in the grid comes from placeRow, so rows appear in the order of the calls.
void AddPeakRow(ReportGrid& peaks, const ReportSources& s, std::int32_t row, std::int32_t index) {
  const int r = placeRow(peaks);
  auto put = [&peaks, r](int column, const std::string& text) { peaks.SetText(r, column, text); };
  put(0, std::to_string(row + 1));
  const CAnyAppSampleResults& sample = sampleOf(s);
  const CAnyAppPeakResults& peak = Need(sample.Peak(index), "DAppRslt.Peak(" + std::to_string(index) + ")");
  put(1, std::to_string(peak.Channel()));
  put(2, peak.PeakName());
  put(3, vocabulary::ReportNumber(peak.UnnormConc(), 6));
  // A peak both ignored and bridged gets a text instead of a concentration. Otherwise index 0 in
  // the normalisation method gives "-", since such a peak has no normalised value.
  if (peak.IsIgnoreComp() && peak.IsBridgeComp())
    put(4, "bridged comp.");
  else
    put(4, peak.PeakIndexInNormMethod() != 0 ? vocabulary::ReportNumber(peak.NormConc(), 6) : "-");
  put(5, vocabulary::ReportNumber(peak.Retention(), 2));
  put(6, vocabulary::ReportNumber(peak.Area(), 4));
  put(7, vocabulary::ReportNumber(peak.Height(), 4));
  put(8, std::to_string(peak.PeakIndexInNormMethod()));
  put(9, std::to_string(peak.GroupNr()));

  if (sample.RunType() != kCalibrationRun) {
    // Follows header10: with one level the current response factor stands under "R.F.", with
    // several the field factor stands under "Rw".
    put(10, factorText(sample.TotalCalibLevels() < 2 ? peak.CurrentRF() : peak.FieldCalibFactor()));
  } else {
    const AlarmTexts alarms = alarmsOf(s, peak);
    if (sample.CalLevel() == kFieldLevel) {
      put(10, factorText(peak.FieldCalibFactor()) + " " + alarms.rw);
    } else {
      // Converted once and used for column 10 and for both changes, so the percentages refer to
      // the factor shown.
      const float newRF = WorkbenchGeneric::ToPositiveSingle(peak.NewRF());
      put(10, vocabulary::GeneralSingleNumber(newRF));
      if (showsChanges(s)) {
        put(11, changeText(newRF, WorkbenchGeneric::ToPositiveSingle(peak.CurrentRF()), alarms.last));
        put(12, changeText(newRF, WorkbenchGeneric::ToPositiveSingle(peak.InitialRF()), alarms.initial));
      }
    }
  }

  // Columns 13 and 14 stay blank without weight support, and the energy method is then not
  // consulted.
  if (!weightSupported(s)) return;
  const double weight = peak.WeightPercentage();
  put(13, weight > 0 ? vocabulary::ReportNumber(weight, 4) : "-");
  if (!showsGpm(s)) return;
  const double gpm = peak.GPM();
  put(14, gpm > 0 ? vocabulary::ReportNumber(gpm, 4) : "-");
}

// Fills columns 0 to 4 only. The group counts from 0 and is shown from 1, so group 0 reads "Totals
// Group 1". Empty groups are not filtered here; the caller does that.
void AddGroupRow(ReportGrid& peaks, const ReportSources& s, std::int32_t row, std::int16_t group) {
  const int r = placeRow(peaks);
  peaks.SetText(r, 0, std::to_string(row + 1));
  peaks.SetText(r, 1, "");
  peaks.SetText(r, 2, "Totals Group " + std::to_string(group + 1));
  const CAnyAppSampleResults& sample = sampleOf(s);
  peaks.SetText(r, 3, vocabulary::ReportNumber(sample.GroupESTD(group), 6));
  peaks.SetText(r, 4, vocabulary::ReportNumber(sample.GroupNorm(group), 6));
}

}  // namespace workbench::results::appPeakTable
