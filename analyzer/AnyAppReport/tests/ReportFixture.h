/*
 * Puts the report's records and the doubles' reader answers into one known state, from which the
 * tests build text to compare with golden files or expected rows. loadBase clears both sides,
 * fills the records through their setters, then registers an answer for each reader call, keyed by
 * the call's name and, where the answer depends on them, its arguments. A test calls it first and
 * makes its own changes afterwards, because another call discards them. Any value changed here
 * must also change in the golden script, or the byte-for-byte comparison fails.
 */
#pragma once
// The sample report's fixtures: records through the setters, reader answers through the doubles.
// tests/golden/make_golden.py holds the same values and writes the golden files from them.
#include <string>

#include "AnyAppReport.h"
#include "ApplicationServices.h"
#include "IpParams.h"
#include "NeighbourDoubles.h"

namespace reportfixture {

// One peak's record. The field estd goes to WriteRawConc, norm to WriteNormConc and rw to
// WriteFieldCalibFactor.
struct Comp {
  const char* name;
  int idx, ch;
  double ret, area, height, estd, norm, newrf, currf, initrf, rw;
};

// Derives a reader's answer from its name, so that mixed-up readers usually show in the text.
// "ISOHs" has 5 letters with byte sum 422, giving 16.25 + 0.422 = 16.672. Names made of the same
// letters give the same value.
inline double energyValue(const std::string& name) {
  double sum = 0.0;
  for (unsigned char c : name) sum += c;
  return static_cast<double>(name.size()) * 3.25 + sum / 1000.0;
}

// Writes byte by byte and ends with a NUL while there is room, so a short name over a longer one
// leaves no old tail. A name that fills the field gets no NUL.
inline void writeName(int peak, const std::string& name) {
  for (std::size_t i = 0; i < name.size(); ++i) WritePeakName(peak, static_cast<int>(i), name[i]);
  if (name.size() < kReportPeakNameSize) WritePeakName(peak, static_cast<int>(name.size()), 0);
}

inline void setPerCall(const std::string& call, double v) { doubles::setResult(call, v); }

// The analysis run of the golden files, with every reader answered.
inline void loadBase() {
  // Both resets come first, so a case starts from the same state whatever the one before it
  // changed.
  doubles::reset();
  AnyAppReportReset();
  InstrumentTypeSet("TESTGC");
  InstrumentApplicationSet("Natural gas");
  WriteInstSerial(4711);
  WriteCabinetPressure(101.325);
  WriteCabinetTemperature(23);
  WriteInstrumentError(0);
  WriteAnyAppDisabled(false);
  WriteAnalysisCounter(42);
  WriteSampleType(0);
  WriteCalibLevel(1);
  WriteStream(2);
  const double signals[] = {1.5, 0.0, 0.0, 0.0, 0.0, -2.25};
  for (int i = 0; i < 6; ++i) WriteSamplingComputedSignal(i, signals[i]);
  // The -1 stands for an input that is absent, so the third input is neither on nor off.
  const int inputs[] = {1, 0, -1, 1, 1, 1, 1, 1};
  for (int i = 0; i < 8; ++i) WriteDIStatus(i, inputs[i]);
  WriteOverallVerfStatus(-1);
  WriteOverallAlarmStatus(1);
  // Alarm 37 is the highest index the setter accepts; 38 is ignored.
  WriteAlarmIndexed(2, true);
  WriteAlarmIndexed(37, true);
  WriteStreamOK(1);
  WriteTotalPeaks(3);
  WriteSumAreas(12345.678);
  WriteSumUnnormConc(99.87654);
  WriteBridge1Factor(1.002345);
  // Gives all ten groups a value before groups 1 and 9 are overwritten below; run after them, the
  // loop would wipe both.
  for (int g = 0; g < 10; ++g) {
    WriteGroupESTD(g, -1.0);
    WriteGroupNorm(g, 0.0);
  }
  WriteGroupESTD(1, 2.5);
  WriteGroupNorm(1, 2.49);
  WriteGroupESTD(9, 0.75);
  WriteGroupNorm(9, 0.7);
  WriteSumEstimates(0.125);
  WriteUnknownPeaks(1);
  WriteIsStartupRun(0);
  WriteCalibMethod(static_cast<SYS_CALIBRATION_METHOD_t>(0));
  WriteCalibStatus(static_cast<SYS_CALIBRATION_STATUS_t>(1));
  WriteCalibError(false);
  WriteCalorificUnits(0);
  WriteCalorificUnits_BTU(5);
  WriteCalorificUnits_BTU_MASS(10);
  const Comp comps[] = {
      {"Methane", 1, 1, 35.25, 10000.44, 520.06, 90.12345, 90.23456, 1.1e-5, 1.2345e-5, 1.3e-5, 1.0},
      {"Ethane", 2, 2, 60.0, 2000.5, 100.25, 5.5, 5.51, 2.5, 2.25, 2.0, 0.99},
      {"junk", 0, 3, 100.05, 345.0, 12.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
  };
  // The bound 3 matches the WriteTotalPeaks(3) above; the two must change together.
  for (int p = 0; p < 3; ++p) {
    const Comp& c = comps[p];
    writeName(p, c.name);
    WriteCompIndexMet(p, c.idx);
    WriteChannel(p, c.ch);
    WriteRetention(p, c.ret);
    WriteArea(p, c.area);
    WriteHeight(p, c.height);
    WriteRawConc(p, c.estd);
    WriteNormConc(p, c.norm);
    WriteNewRF(p, c.newrf);
    WriteCurrentRF(p, c.currf);
    WriteInitialRF(p, c.initrf);
    WriteFieldCalibFactor(p, c.rw);
  }
  setPerCall("ANYAPP_BRIDGE_ReadDayOfInjection", 14);
  setPerCall("ANYAPP_BRIDGE_ReadMonthOfInjection", 12);
  setPerCall("ANYAPP_BRIDGE_ReadYearOfInjection", 2026);
  setPerCall("ANYAPP_BRIDGE_ReadHourOfInjection", 7);
  setPerCall("ANYAPP_BRIDGE_ReadMinuteOfInjection", 5);
  setPerCall("ANYAPP_BRIDGE_ReadSecondOfInjection", 9);
// Expands once per name in the reader list, so a reader added there is answered here without a
// further line. An entry ISOHs would become setPerCall("ANYAPP_BRIDGE_ReadISOHs", 16.672).
#define REPORT_FIXTURE_ENERGY(NAME) setPerCall("ANYAPP_BRIDGE_Read" #NAME, energyValue(#NAME));
  ANYAPP_REPORT_ENERGY_READERS(REPORT_FIXTURE_ENERGY)
#undef REPORT_FIXTURE_ENERGY
  // GOST calibration: row -> table entry -> result peak -> alarm bits (2 = current RF, -1 refused).
  setPerCall("GetGOSTCalibrationRunCycle", 5);
  // Each answer is an argument of the next call. For row 1 the table number is 4,
  // GetResultPeakWithIndexNumber(1, 4) gives 7 and GetCalibPeakAlarm(1, 7) gives 2.
  const int entries[][4] = {{1, 4, 7, 2}, {2, 5, 8, 1}, {3, 6, 9, -1}};
  for (const auto& e : entries) {
    setPerCall(doubles::line("ANYAPP_BRIDGE_ReadNormPEKRPkTableNr", e[0]), e[1]);
    setPerCall(doubles::line("GetResultPeakWithIndexNumber", e[0], e[1]), e[2]);
    setPerCall(doubles::line("GetCalibPeakAlarm", e[0], e[2]), e[3]);
  }
  // Raw integrator table.
  const int peaks[] = {2, 0, 1, -1};
  // Channels count from 1 and the array from 0: channel 1 has two peaks, channel 2 none, channel 3
  // one, and channel 4 answers -1.
  for (int c = 1; c <= 4; ++c) setPerCall(doubles::line("GetNumberPeakResults", c), peaks[c - 1]);
  setPerCall(doubles::line("GetPeakIdentifiedYesNo", 1, 1), 1);
  setPerCall(doubles::line("GetPeakIdentifiedYesNo", 1, 2), 0);
  setPerCall(doubles::line("GetPeakIdentifiedYesNo", 3, 1), 1);
  // The table index, not the peak number, leads to the name: peak 1 of channel 1 has index 3, so
  // its letters are set below under (1, 3, k), with k counting from 1. Peak 2 of channel 1 is not
  // identified and gets no index.
  setPerCall(doubles::line("GetResultsPeakIDTableIndex", 1, 1), 3);
  setPerCall(doubles::line("GetResultsPeakIDTableIndex", 3, 1), 2);
  const std::string longName = "ABCDEFGHIJKLMNOPQRST";
  for (int k = 1; k <= 20; ++k) setPerCall(doubles::line("GetPeakName", 1, 3, k), longName[k - 1]);
  const std::string co2 = "CO2";
  for (int k = 1; k <= 3; ++k) setPerCall(doubles::line("GetPeakName", 3, 2, k), co2[k - 1]);
  // Answers two peaks on every channel, even those whose count is lower, so a row too many would
  // show real numbers. Channel 3, peak 1 has retention 31.25 and area 1003.5.
  for (int c = 1; c <= 4; ++c) {
    for (int p = 1; p <= 2; ++p) {
      setPerCall(doubles::line("GetPeakResultRetentionTime", c, p), c * 10 + p + 0.25);
      setPerCall(doubles::line("GetPeakArea", c, p), 1000.5 * p + c);
      setPerCall(doubles::line("GetPeakHeight", c, p), 50.25 * p);
      setPerCall(doubles::line("GetPeakCalculatedAmount", c, p), 1.23456 * p);
      setPerCall(doubles::line("GetNewRF", c, p), 0.000123 * p + c);
    }
  }
}

}  // namespace reportfixture
