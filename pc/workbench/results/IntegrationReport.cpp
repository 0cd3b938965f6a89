/*
 * Fills a grid with the detected peaks of four channels, one row per peak, and in the research
 * form adds the baseline data and the peak windows on the right. SetSampleResults runs the whole
 * job: InitGrid lays out the columns for the run's response factor form, then the peak rows are
 * appended, then the window rows are written from the top again. Need throws MissingResult when a
 * source is absent, which ends the fill and is reported through the error list port. The grid
 * keeps one empty row at its end, which the peak rows write into and CopyText leaves out.
 */
#include "IntegrationReport.h"

#include "Generic.h"
#include "PEKRResults.h"
#include "PeakTable.h"
#include "ReportNumbers.h"
#include "SampleResults.h"

#include <string>

namespace workbench::results {

namespace {

struct Heading {
  const char* text;
  double width;
};

constexpr Heading kCommon[] = {{"#", 500},           {"Channel", 700},        {"Peak #", 700},
                               {"Peakname", 2800},   {"ESTD Conc.", 1300},    {"Retention [s]", 1300},
                               {"PeakRRT [s]", 1300}, {"Area", 1600},          {"Height", 1600},
                               {"Width[s]", 1500},   {"Separ.Code", 1100},    {"Validation", 1300},
                               {"Pk Start [s]", 1300}, {"Pk End [s]", 1300},  {"Assymetry 5%", 1300}};

// Entry i heads column 18 + i, so the second \"|\" is column 29 and the last entry column 32.
// InitGrid reads on up to kResearchLastColumn, so the table must reach that far.
constexpr Heading kResearch[] = {{"Ret Left Window", 1300}, {"Ret Right Window", 1300}, {"Ret Window Shift", 1300},
                                 {"|", 500},                {"BL Start [s]", 1300},     {"BL End [s]", 1300},
                                 {"BL Start [10nV]", 1300}, {"BL End [10nV]", 1300},    {"BL Type", 1300},
                                 {"BL Index", 1300},        {"BL MotherIndex", 1300},   {"|", 500},
                                 {"Channel", 900},          {"PkWindLeft", 1300},       {"PkWindRight", 1300}};

std::string baselineText(std::int16_t type) {
  return type == 0 ? "Straight" : type == 1 ? "Exponential" : "";
}

// Names the place for the error text: (2, \"Peak\", 5) gives \"Channel(2).Peak(5)\", and a null
// member gives just \"Channel(2)\".
std::string where(std::int32_t ch, const char* member, std::int32_t i) {
  return "Channel(" + std::to_string(ch) + ")" + (member ? std::string(".") + member + "(" + std::to_string(i) + ")" : "");
}

}  // namespace

IntegrationReport::IntegrationReport(ReportSources sources, bool research, ErrorListPort errorList)
    : sources_(std::move(sources)),
      research_(research),
      errorList_(std::move(errorList)),
      lastColumn_(research ? kResearchLastColumn : 17) {
  // The sample is not looked at yet, so the plain report starts with 17 as its last column;
  // InitGrid may lower it to 16.
  grid_.Clear(2, lastColumn_ + 1);
}

IntegrationReport::RfForm IntegrationReport::rfForm() const {
  const CAnyAppSampleResults& sample = Need(sources_.sample, "DAppRslt");
  // A GOST-R7 calibration run keeps its mean-RF form at level 8 too: its layout ends at column 16.
  if (sample.RunType() == 1 && sample.CalibrationMethod() == 1) return RfForm::MeanRF;
  return sample.CalLevel() == 8 ? RfForm::Rw : RfForm::RF;
}

void IntegrationReport::InitGrid() {
  // Asked before the grid is cleared: when the sample is missing this throws and the grid keeps
  // its former contents.
  const RfForm form = rfForm();
  // Set before Clear, which takes its column count from it. The research form keeps its full
  // width, since its own columns start at 18 whatever the form.
  if (!research_) lastColumn_ = form == RfForm::MeanRF ? 16 : 17;
  grid_.Clear(2, lastColumn_ + 1);
  grid_.SetFontPoints(8);
  auto head = [this](int column, const char* text, double width) {
    grid_.SetColumn(column, width, column == 0 ? CellAlign::Centre : CellAlign::Left);
    grid_.SetText(0, column, text);
  };
  for (int c = 0; c < 15; ++c) head(c, kCommon[c].text, kCommon[c].width);
  const bool calibration = Need(sources_.sample, "DAppRslt").RunType() == 1;
  switch (form) {
    case RfForm::MeanRF:
      head(15, "New, mean RF", 1300);
      head(16, "mean RF Alarm", 1300);
      break;
    case RfForm::Rw:
      // This form has no column 15: neither a heading nor a value is put there, and the cells stay
      // empty.
      head(16, "Rw", 1300);
      head(17, "Rw Alarm", 1300);
      break;
    case RfForm::RF:
      // The same calibration test picks the value in setPeakResultRow; both must change together,
      // or the heading would name the wrong factor.
      head(15, calibration ? "New RF" : "Used RF", 1300);
      head(16, "InitRF Alarm", 1300);
      head(17, "CurrRF Alarm", 1300);
      break;
  }
  if (lastColumn_ == kResearchLastColumn)
    for (int c = 18; c <= kResearchLastColumn; ++c) head(c, kResearch[c - 18].text, kResearch[c - 18].width);
  grid_.SetRows(2);
  grid_.SetFixed(1, 4);
}

bool IntegrationReport::SetSampleResults() {
  try {
    InitGrid();
    const CPEKRResults& results = Need(sources_.pekr, "DPEKRrslt");
    std::int16_t n = 0;
    for (std::int32_t ch = 1; ch <= 4; ++ch) {
      const std::int16_t peaks = Need(results.Channel(ch), where(ch, nullptr, 0)).PeaksDetected();
      // n runs on across the channels, so the first column numbers the peaks through, while i
      // starts at 1 in each channel.
      for (std::int32_t i = 1; i <= peaks; ++i) setPeakResultRow(n++, ch, i);
      // Leaves a blank row between channels. Three peaks in channel 1 fill rows 1 to 3, row 4
      // stays empty and channel 2 starts at row 5. A channel without peaks adds no row.
      if (peaks > 0 && ch < 4) grid_.AddRow();
    }
    if (lastColumn_ == kResearchLastColumn) {
      const CMethodPeakTable& table = Need(sources_.peakTable, "DMethPkTable");
      // Window rows are placed by k, not appended: they start again at row 1 beside the peaks and
      // do not line up with them.
      std::int16_t k = 1;
      for (std::int32_t ch = 1; ch <= 4; ++ch) {
        const std::int16_t windows = Need(table.Channel(ch), where(ch, nullptr, 0)).TotalPeakWindows();
        for (std::int32_t i = 1; i <= windows; ++i) setPeakWindowRow(k++, ch, i);
        // Skips one row after each channel, even one without windows.
        ++k;
      }
    }
    return true;
  } catch (const MissingResult& missing) {
    // Rows written before the missing part was met stay in the grid; the caller learns of the
    // failure from the false result.
    if (errorList_) errorList_(std::string(kForm) + ".SetSampleResults: " + missing.what());
    return false;
  }
}

void IntegrationReport::setPeakResultRow(std::int16_t n, std::int32_t ch, std::int32_t i) {
  const CChannelPEKRResults& channel = Need(Need(sources_.pekr, "DPEKRrslt").Channel(ch), where(ch, nullptr, 0));
  // Fetched before the grid is touched, so a missing peak adds no half-filled row.
  const CPEKRPeakResult& peak = Need(channel.Peak(i), where(ch, "Peak", i));
  // The row to write is the empty last one; AddRow then puts a new empty row below it for the next
  // peak.
  const int r = grid_.Rows() - 1;
  grid_.AddRow();
  auto put = [this, r](int column, const std::string& text) { grid_.SetText(r, column, text); };
  put(0, std::to_string(n + 1));
  put(1, std::to_string(ch));
  put(2, std::to_string(peak.PeakID()));
  put(3, Generic::StripNulls(peak.PeakName()));
  put(4, vocabulary::ReportNumber(peak.ESTD(), 6));
  put(5, vocabulary::ReportNumber(peak.Ret(), 2));
  put(6, vocabulary::ReportNumber(peak.PeakRRT(), 4));
  put(7, vocabulary::ReportNumber(peak.Area(), 4));
  put(8, vocabulary::ReportNumber(peak.Height(), 4));
  put(9, vocabulary::ReportNumber(peak.Width(), 4));
  put(10, vocabulary::SeparationCodeText(peak.SeparationCode()));
  put(11, std::to_string(peak.Verification()));
  put(12, vocabulary::ReportNumber(peak.PeakStartTime(), 2));
  put(13, vocabulary::ReportNumber(peak.PeakEndTime(), 2));
  put(14, vocabulary::ReportNumber(peak.Assymetry(), 4));
  const bool calibration = Need(sources_.sample, "DAppRslt").RunType() == 1;
  // Must choose as InitGrid did, since the columns carry that form's headings.
  switch (rfForm()) {
    case RfForm::Rw:
      put(16, vocabulary::ReportNumber(peak.RwFactor(), 5));
      put(17, vocabulary::AlarmText(peak.RwAlarm()));
      break;
    case RfForm::MeanRF:
      put(15, vocabulary::ScientificNumber(peak.NewRF()));
      put(16, vocabulary::AlarmText(peak.CurrentRFAlarm()));
      break;
    case RfForm::RF:
      put(15, vocabulary::ScientificNumber(calibration ? peak.NewRF() : peak.UsedRF()));
      put(16, vocabulary::AlarmText(peak.InitialRFAlarm()));
      put(17, vocabulary::AlarmText(peak.CurrentRFAlarm()));
      break;
  }
  if (lastColumn_ != kResearchLastColumn) return;
  put(18, vocabulary::ReportNumber(peak.RetWindowLeft(), 2));
  put(19, vocabulary::ReportNumber(peak.RetWindowRight(), 2));
  put(20, vocabulary::ReportNumber(peak.RetWindowShift(), 2));
  put(21, "|");
  // Peaks numbered beyond the baseline count have no baseline data. With 5 peaks and 3 baselines,
  // peaks 4 and 5 leave columns 22 to 28 empty.
  if (i > channel.BaselinesDetected()) return;
  put(22, vocabulary::ReportNumber(peak.BaselineStartTime(), 2));
  put(23, vocabulary::ReportNumber(peak.BaselineEndTime(), 2));
  put(24, vocabulary::ReportNumber(peak.BaselineStartValue(), 4));
  put(25, vocabulary::ReportNumber(peak.BaselineEndValue(), 4));
  put(26, baselineText(peak.BaselineType()));
  put(27, std::to_string(peak.BaselineIndex()));
  put(28, std::to_string(peak.BaselineMotherIndex()));
}

void IntegrationReport::setPeakWindowRow(std::int16_t k, std::int32_t ch, std::int32_t i) {
  const CChannelMethPeakTable& channel = Need(Need(sources_.peakTable, "DMethPkTable").Channel(ch), where(ch, nullptr, 0));
  const CMethPeakTableRecord& row = Need(channel.Tbl(i), where(ch, "Tbl", i));
  // One empty row stays below the windows, so the copy, which leaves out the last row, has them all.
  while (grid_.Rows() - 1 <= k) grid_.AddRow();
  grid_.SetText(k, 29, "|");
  grid_.SetText(k, 30, std::to_string(ch));
  grid_.SetText(k, 31, vocabulary::ReportNumber(row.WindowLeft(), 2));
  grid_.SetText(k, 32, vocabulary::ReportNumber(row.WindowRight(), 2));
}

// Rows are counted from 0, so Rows() - 2 is the last but one. A grid with no results has two rows
// and gives its headings only.
std::string IntegrationReport::CopyText() const { return grid_.TabText(0, grid_.Rows() - 2); }

}  // namespace workbench::results
