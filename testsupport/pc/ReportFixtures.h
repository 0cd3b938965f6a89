/*
 * Tests start from FreshSources, which puts four new result objects into one ReportSources; the
 * other helpers then write into those objects through its pointers, which is why a const
 * ReportSources is enough for them. Peaks and Windows count from 1 and build their values from
 * channel and index, so a value that lands in the wrong place shows. IsoSample sets the sample and
 * energy values that IsoFixtureFiller reads back. The filler's InitPeakGrid has to run before
 * Fill, because Fill writes its peaks below the heading row laid out there.
 */
#pragma once
// Report fixtures on the real result objects: fresh shared objects, peaks written field by field, a
// run kind, and an application report filler that writes a small ISO 6976-2016 report.
#include "ApplicationReport.h"
#include "EMResults.h"
#include "PEKRResults.h"
#include "PeakTable.h"
#include "ReportNumbers.h"
#include "ReportSources.h"
#include "SampleResults.h"

#include <cstdint>
#include <string>
#include <vector>

namespace reporttest {

// The helpers below dereference these members without a check, so a ReportSources built another
// way must have them set first.
inline workbench::results::ReportSources FreshSources() {
  workbench::results::ReportSources s;
  s.pekr = createObject<CPEKRResults>();
  s.sample = createObject<CAnyAppSampleResults>();
  s.peakTable = createObject<CMethodPeakTable>();
  s.energy = createObject<CAnyAppEMResults>();
  return s;
}

// Writes to the sample object only; the run type held by the pekr results stays as it was.
inline void RunKind(const workbench::results::ReportSources& s, std::uint8_t runType, std::uint8_t calibMethod,
                    std::uint8_t calLevel) {
  s.sample->RunType(runType);
  s.sample->CalibrationMethod(calibMethod);
  s.sample->CalLevel(calLevel);
}

// Peaks 1..count of a channel, each with values that tell peak and channel apart.
inline void Peaks(const workbench::results::ReportSources& s, std::int32_t ch, std::int16_t count, std::int16_t baselines = 0) {
  CChannelPEKRResults& channel = *s.pekr->Channel(ch);
  // The count is stored as given even when it exceeds kPeaks, while the loop below stops at the
  // table's last peak.
  channel.PeaksDetected(count);
  channel.BaselinesDetected(baselines);
  for (std::int32_t i = 1; i <= count && i <= CChannelPEKRResults::kPeaks; ++i) {
    CPEKRPeakResult& p = *channel.Peak(i);
    // Channel 2, peak 3 gets the ID 203, the name "C2P3" and the retention 10.0 * 3 + 2 = 32.
    p.PeakID(static_cast<std::int16_t>(ch * 100 + i));
    p.PeakName("C" + std::to_string(ch) + "P" + std::to_string(i));
    p.Ret(10.0 * i + ch);
  }
}

// Row i gets a window half a unit wide: channel 2, row 3 runs from 23 to 23.5 and row 4 starts at
// 24, so windows of a channel never overlap. Channels share no left edge up to row 10; row 11 of
// channel 1 starts at 21 like row 1 of channel 2.
inline void Windows(const workbench::results::ReportSources& s, std::int32_t ch, std::int16_t count) {
  CChannelMethPeakTable& table = *s.peakTable->Channel(ch);
  table.TotalPeakWindows(count);
  for (std::int32_t i = 1; i <= count && i <= CChannelMethPeakTable::kRows; ++i) {
    table.Tbl(i)->WindowLeft(ch * 10 + i);
    table.Tbl(i)->WindowRight(ch * 10 + i + 0.5);
  }
}

// A small report of an ISO 6976-2016 sample: the three blocks' headings and a few rows each, and a
// peak table of name, concentration and retention.
class IsoFixtureFiller : public workbench::results::ApplicationReportFiller {
 public:
  // Goes up by one per Fill, so a test can tell whether a report was built again or reused.
  int fills = 0;
  void InitPeakGrid(workbench::results::ReportGrid& peaks, const workbench::results::ReportSources&) override {
    // Two rows: the heading and one empty row that takes Fill's first peak.
    peaks.Clear(2, 4);
    const char* heads[] = {"Ch", "Pk #", "Peakname", "Norm.Conc. [%]"};
    const double widths[] = {500, 600, 2000, 1500};
    for (int c = 0; c < 4; ++c) {
      peaks.SetColumn(c, widths[c], workbench::results::CellAlign::Left);
      peaks.SetText(0, c, heads[c]);
    }
    peaks.SetFixed(1, 0);
  }
  void Fill(workbench::results::ApplicationReport& r, const workbench::results::ReportSources& s) override {
    ++fills;
    const CAnyAppSampleResults& sample = workbench::results::Need(s.sample, "DAppRslt");
    // In these calls the fourth argument is the block (0 sample, 1 energy, 2 conditions) and the
    // fifth is 1 on a heading and 0 on a row.
    r.AddSampleRow("SAMPLE", "", "", 0, 1);
    r.AddSampleRow("Stream #", "", std::to_string(sample.Stream()) + " " + r.StreamCheckText(sample.StreamOK()), 0, 0);
    r.AddSampleRow("Run #", "", std::to_string(sample.AnalysisCounter()), 0, 0);
    const CAnyAppEMResults& em = workbench::results::Need(s.energy, "DAppEmRslt");
    r.AddSampleRow("ENERGY", "", "ISO 6976-2016", 1, 1);
    r.AddSampleRow("Wobbe Index", "MJ/m3", workbench::vocabulary::ReportNumber(em.Wobbe(), 3), 1, 0,
                   workbench::vocabulary::ReportNumber(em.Wobbe_dry(), 3), workbench::vocabulary::ReportNumber(em.Wobbe_satu(), 3));
    r.AddSampleRow("Molar Mass", "g/mol", workbench::vocabulary::ReportNumber(em.MolarMass(), 4), 1, 0);
    r.AddSampleRow("CONDITIONS", "", "", 2, 1);
    // A fixed text, not read from the sources, so it is the same whatever the test puts in.
    r.AddSampleRow("Ref. Temp.", "K", "288.15", 2, 0);
    // Row 0 holds the headings. AddRow after each peak provides the row for the next one, so three
    // peaks fill rows 1 to 3 and leave row 4 empty.
    std::int32_t row = 1;
    for (std::int32_t i = 0; i < sample.TotalPeaks(); ++i) {
      const CAnyAppPeakResults& p = workbench::results::Need(sample.Peak(i), "Peak(" + std::to_string(i) + ")");
      workbench::results::ReportGrid& g = r.PeakGrid();
      g.SetText(row, 0, std::to_string(p.Channel()));
      g.SetText(row, 1, std::to_string(i + 1));
      g.SetText(row, 2, p.PeakName());
      g.SetText(row, 3, workbench::vocabulary::ReportNumber(p.NormConc(), 4));
      g.AddRow();
      ++row;
    }
  }
};

// Needs sources whose sample and energy are set. TotalPeaks is what Fill loops over, so `peaks`
// decides the number of rows in the peak table.
inline void IsoSample(const workbench::results::ReportSources& s, std::int16_t peaks = 3) {
  s.sample->Stream(2);
  s.sample->StreamOK(true);
  s.sample->AnalysisCounter(4711);
  s.energy->CalcMethod(7);
  s.energy->Wobbe(50.123456);
  s.energy->Wobbe_dry(50.2);
  s.energy->Wobbe_satu(49.9);
  s.energy->MolarMass(17.1234);
  s.sample->TotalPeaks(peaks);
  for (std::int32_t i = 0; i < peaks && i < CAnyAppSampleResults::kPeaks; ++i) {
    CAnyAppPeakResults& p = *s.sample->Peak(i);
    // With the default three peaks the channels are 1, 2, 1, the names Methane, Comp1, Comp2 and
    // the concentrations 90, 45, 30. They do not add up to 100.
    p.Channel(1 + i % 2);
    p.PeakName(i == 0 ? "Methane" : "Comp" + std::to_string(i));
    p.NormConc(90.0 / (i + 1));
  }
}

}  // namespace reporttest
