/*
 * Writes the application report from the result and settings objects in ReportSources, one
 * labelled row at a time. Fill runs top to bottom: sample and run data, calibration state, stream,
 * sums and peak counts, then alarmItems, then the three calls on later_. The report keeps the rows
 * in the order they are added, so moving a call moves its rows. PeakRows receives this object as
 * well and calls back into its row writers to reach the peak grid.
 */
#include "AppReportFill.h"

#include "AnyApp.h"
#include "AutomationStatus.h"
#include "ComboBoxTypeLib.h"
#include "ConfigRecords.h"
#include "IAutomation.h"
#include "IntegrationEvents.h"
#include "PEKRResults.h"
#include "ReportNumbers.h"
#include "SampleResults.h"

#include <cstdio>

namespace workbench::results {

namespace {

using appPeakTable::kCalibrationRun;
using appPeakTable::kFieldLevel;
using appPeakTable::kGostR7;

// The two AutoSamplerIndex values that give a "Stream #" row; with another index the row is left
// out.
constexpr std::int16_t kRelayStreams = 1;
constexpr std::int16_t kStreamValve = 2;
constexpr std::int32_t kParameterTypeNames = 1;
constexpr std::int32_t kParameterNames = 3;

}  // namespace

std::string GostCalibrationStatusText(std::uint8_t status) {
  switch (status) {
    case 0: return "Failed";
    case 1: return "OK";
    case 2: return "Calibration in progress";
    case 3: return "Acceptance failed";
    default: return "?";
  }
}

std::string SamplingTimeText(const CAnyAppSampleResults& sample) {
  char text[64];
  // Numbers are zero-padded to a minimum width: day 7, month 3, 2024 at 9:05:03 gives "07/03/2024
  // 09:05:03". The accessors must return int or a narrower integer type to match %d.
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", sample.DayOfInjection(), sample.MonthOfInjection(),
                sample.YearOfInjection(), sample.HourOfInjection(), sample.MinuteOfInjection(),
                sample.SecondOfInjection());
  return text;
}

void ApplicationReportFill::Fill(ApplicationReport& report, const ReportSources& s) {
  auto row = [&report](const std::string& label, const std::string& value) {
    report.AddSampleRow(label, "", value, 0, 0);
  };
  const CAnyAppSampleResults& sample = Need(s.sample, "DAppRslt");
  report.AddSampleRow("SAMPLE", "", "", 0, 1);
  row("Sampling Time", SamplingTimeText(sample));
  row("Run Number", std::to_string(sample.AnalysisCounter()));
  std::int32_t runType = sample.RunType();
  row("Run Type", Need(s.automation, "IAutomation").GetRunTypeByName(runType));
  const std::uint8_t level = sample.CalLevel();
  // to_string promotes the 8-bit level to int, so level 2 prints as "2" and not as a control
  // character.
  row("Calibration Level", std::to_string(level) + (level == kFieldLevel ? " (Rw)" : ""));
  if (sample.RunType() == kCalibrationRun) {
    const bool gost = sample.CalibrationMethod() == kGostR7;
    row("Calibration method", gost ? "GOST-R7" : "Default");
    // GOST-R7 runs take their status from the sample; other calibrations derive it from
    // CalibAlarm, so the DPEKRrslt source is asked for only there.
    row("Calibration status", gost ? GostCalibrationStatusText(sample.CalibrationStatus())
                                   : Need(s.pekr, "DPEKRrslt").CalibAlarm() != 0 ? "Failed" : "OK");
  }

  // With the application calculations off there is nothing more to show.
  const bool off = Need(s.integrationEvents, "DMethIntEvents").AnyAppDisabled();
  report.SetPeakGridVisible(!off);
  // The rows above are already written at this point; leaving here skips the alarm items and the
  // later sections too.
  if (off) return;

  const std::int16_t sampler = Need(s.config, "DConfig").AutoSamplerIndex();
  if (sampler == kRelayStreams) {
    row("Stream #", std::to_string(sample.Stream()));
  } else if (sampler == kStreamValve) {
    row("Stream #", std::to_string(sample.Stream()) + " " + sample.StreamName() + " (" +
                        ApplicationReport::StreamCheckText(sample.StreamOK()) + ")");
  }
  const CAnyApp& application = Need(s.application, "DAppl");
  if (application.AlarmEnabled()) row("Alarm Status", sample.OveralAlarm() ? "Alarm" : "OK");
  // A set flag means the check failed, so true gives "Failed".
  if (application.VerfEnabled()) row("Verification Check", sample.OveralVerification() ? "Failed" : "Approved");
  row("Sum ESTD", vocabulary::ReportNumber(sample.SumUnnormConc(), 4));
  row("Sum Estimates", vocabulary::ReportNumber(sample.SumEstimatedConc(), 4));
  row("Sum Areas ", vocabulary::ReportNumber(sample.SumTotalArea(), 4));
  if (application.MetUseBridgeComps()) {
    row("Bridge Comp Factor #1 ", vocabulary::ReportNumber(sample.FactorBridgeComp1(), 5));
    row("Bridge Comp Factor #2 ", vocabulary::ReportNumber(sample.FactorBridgeComp2(), 5));
  }
  row("Total Peaks", std::to_string(sample.TotalPeaks()));
  row("Is Startup Run", sample.IsStartupRun() ? "True" : "False");
  row("Unknown Peaks", std::to_string(sample.UnknowPeaks()));
  // The selector's position now, which may differ from the sample's stream.
  row("Current Stream #", std::to_string(Need(s.automationStatus, "DAutomStatus").ValvePos()));
  row("", "");
  alarmItems(report, s);

  if (later_) later_->Energy(report, s);
  // Written even when later_ is null. It must stay between Energy and Conditions, because this
  // blank block-0 row is what starts block 2 at the top.
  row("", "");
  if (later_) later_->Conditions(report, s);
  if (later_) later_->PeakRows(report, s, *this);
}

void ApplicationReportFill::alarmItems(ApplicationReport& report, const ReportSources& s) const {
  const CAnyAppSampleResults& sample = Need(s.sample, "DAppRslt");
  const std::int16_t items = sample.TotalAlarmParms();
  for (std::int32_t i = 0; i < items; ++i) {
    // Inactive items are skipped but keep their number: flags 0 and 2 set give "Alarm Item 1" and
    // "Alarm Item 3".
    if (!sample.AlarmParams(i)) continue;
    const std::string label = "Alarm Item " + std::to_string(i + 1);
    // Flags count from 0 and the alarm table from 1, so flag 2 belongs to AlarmerComp(3).
    const ComRef<CAAAlarmRec> record = Need(s.application, "DAppl").AlarmerComp(i + 1);
    // A flag beyond the alarm table: the item is still listed, without a parameter to name.
    if (!record) {
      report.AddSampleRow(label, "", "", 0, 0);
      continue;
    }
    const std::int16_t type = record->ParamType();
    // Both name lookups take this variable, but its value is not used afterwards.
    std::int32_t position = 0;
    report.AddSampleRow(label, "",
                        names_.GetParameterName(kParameterNames, record->CompID(), position, type) + "," +
                            names_.GetParameterName(kParameterTypeNames, type, position, 0),
                        0, 0);
  }
}

}  // namespace workbench::results
