/*
 * Builds the tab-separated text of one run and hands it over in two steps, the file inst1.txt
 * first and the parameter-store records after it. RunFileText reads the instrument's result
 * objects at each call and puts the rows of GetEnvironmentSection and GetEnergyMeterSection to the
 * right of its own header lines, so the row numbers there and the line order here belong together.
 * The flag AnyAppDisabled decides the layout of the whole file: when it is set, both side sections
 * are empty and the integration peak table replaces the application one. The text stays UTF-8
 * until ExportRunToQuillsheet converts it to code page 1252 for saving.
 */
#include "QuillsheetRunFile.h"

#include "Cp1252.h"
#include "ExportFolder.h"
#include "IInstrument.h"
#include "PcFileIo.h"
#include "RuntimeError.h"

#include <cstdio>

namespace workbench::dataio {

namespace {

// A value that formats to nothing becomes "-", so no cell is left blank for a reader that goes by
// position.
std::string fixed(double value, int decimals, const vocabulary::NumberStyle& style) {
  const std::string text = vocabulary::Formatted(value, decimals, style);
  return text.empty() ? "-" : text;
}

std::string boolText(bool b) { return b ? "True" : "False"; }

// The RF values as the workbook takes them: above the smallest single, below the largest, else 0.
float positiveSingle(double v) { return v > 1.401298e-45 && v < 3.402823e38 ? static_cast<float>(v) : 0.0f; }


}  // namespace

// The instrument, the store and the clock are held by reference and must outlive this object. The
// style is a function, not a value, so a text uses the number style in force when it is built.
QuillsheetRunFile::QuillsheetRunFile(IInstrument& instrument, ::IParamStore& paramStore,
                                     const workbench::DateTimeClock& clock, StyleSource style, Program program)
    : instrument_(instrument), paramStore_(paramStore), clock_(clock), style_(std::move(style)),
      program_(std::move(program)) {}

std::int32_t QuillsheetRunFile::GetIntegratedPeakCount() const {
  const CPEKRResults& pekr = NeedObject(instrument_.DPEKRrslt());
  std::int32_t count = 0;
  for (int c = 1; c <= 4; ++c) count += NeedObject(pekr.Channel(c)).PeaksDetected();
  return count;
}

// A row is a label followed by tab-separated values. How many values follow depends on the
// configuration or the sample, so the width of a row can differ between instruments.
std::string QuillsheetRunFile::GetEnvironmentSection(int row) const {
  if (NeedObject(instrument_.DMethIntEvents()).AnyAppDisabled()) return "";
  const vocabulary::NumberStyle style = style_();
  const CAnyAppSampleResults& sample = NeedObject(instrument_.DAppRslt());
  const CConfig& config = NeedObject(instrument_.DConfig());
  std::string text;
  switch (row) {
    case 0:
      return "ENVIRONMENT";
    case 1:
      text = "Comp.Analog Input";
      for (int i = 0; i < config.MaxAnalogInputs(); ++i)
        text += "\t" + fixed(sample.AnalogInputAtSampling(i), 4, style);
      return text;
    case 2:
      // Taken from the status object, not from the sample results as the input rows are: it is the
      // value held at export.
      return "Cabinet Temperature:\t" + fixed(NeedObject(instrument_.DStatus()).CabinetTemp(), 0, style);
    case 3:
      return "Cabinet Pressure:\t" + fixed(NeedObject(instrument_.DStatus()).CabinetPress(), 0, style);
    case 4:
      text = "Digital Inputs";
      // Three inputs on, off and on give "Digital Inputs", then 1, 0 and 1, each after a tab.
      for (int i = 0; i < config.MaxDigitalInputs(); ++i) text += sample.DigitalInput(i) ? "\t1" : "\t0";
      return text;
    case 5:
      text = "Analog Out";
      for (int i = 0; i < config.Max420mASignals(); ++i)
        text += "\t" + fixed(sample.ComputedAnalogOutputs(i), 2, style);
      return text;
    case 6:
      text = "Alarm On Index";
      for (int i = 0; i < sample.TotalAlarmParms(); ++i) text += sample.AlarmParams(i) ? "\t1" : "\t0";
      return text;
    default:
      return "";
  }
}

std::string QuillsheetRunFile::GetEnergyMeterSection(int row) const {
  if (NeedObject(instrument_.DMethIntEvents()).AnyAppDisabled()) return "";
  const int mode = NeedObject(NeedObject(instrument_.DAppl()).EM()).MethodMode();
  // Indexed by the method mode, so the order is fixed; modes 5 and 6 share a name. Entry 0 is a
  // filler, because row 10 reads the table for modes 1 to 7 only.
  static const char* const kNames[] = {"",           "ISO 6976-1995", "GPA 2172",   "ASTM D3588",
                                       "GOST-22667", "GOST-31369",    "GOST-31369", "ISO 6976-2016"};
  enum class Family { None, ISO, BTU };
  // Mode 2 has a name but no family: row 10 shows it while rows 11 and 12 stay empty.
  const Family family = mode == 3 ? Family::BTU : (mode == 1 || (mode >= 4 && mode <= 7)) ? Family::ISO : Family::None;
  const vocabulary::NumberStyle style = style_();
  const auto general = [&style](double v) { return GeneralNumber(v, false, style); };
  switch (row) {
    case 9:
      return "ENERGY METER";
    case 10:
      return std::string("EM Method:\t") + (mode >= 1 && mode <= 7 ? kNames[mode] : "");
    case 11:
      // Nine labels, or ten in mode 7. Row 12 writes the same number of values, so a column added
      // here needs its value there.
      if (family == Family::ISO)
        return std::string("Compressib.\tMolas Mass\tMol Ratio\tWobbe Sup.\tHs\tHi\tAbs.Dens.\tRel.Dens.\t") +
               (mode == 7 ? "Wobbe inf.\t" : "") + "Wobbe inf. (ideal)";
      if (family == Family::BTU) return "Compressib.\tMolas Mass\tMol Ratio\tWobbe\tHv_act\tHv_wet\tSG\tSpec.Volume";
      return "";
    case 12: {
      // Left before DAppEmRslt is asked for, so a mode without a family needs no energy-meter
      // result.
      if (family == Family::None) return "";
      const CAnyAppEMResults& em = NeedObject(instrument_.DAppEmRslt());
      std::string text = general(em.Compressibility()) + "\t" + general(em.MolarMass()) + "\t" +
                         general(em.MolarMassRatio()) + "\t" + general(em.Wobbe());
      if (family == Family::ISO) {
        const CAnyAppEMISOResults& iso = NeedObject(em.ISO());
        text += "\t" + general(iso.Hs_r()) + "\t" + general(iso.Hi_r()) + "\t" + general(iso.AbsDens_r()) + "\t" +
                general(iso.RelDens_r());
        // Mode 7 writes two inferior Wobbe values, the other ISO modes one.
        text += mode == 7 ? "\t" + general(iso.WobbeInferior()) + "\t" + general(em.Wobbe_dry_inf_ideal())
                          : "\t" + general(iso.WobbeInferior());
      } else {
        // Ten values under eight labels: the workbook reads them by position.
        const CAnyAppEMBTUResults& btu = NeedObject(em.BTU());
        text += "\t" + general(btu.Hv_act()) + "\t" + general(btu.Hv_wet()) + "\t" + general(btu.hv_act_net()) +
                "\t" + general(btu.hv_wet_net()) + "\t" + general(btu.SG()) + "\t" + general(btu.SpecVolume());
      }
      return text;
    }
    default:
      return "";
  }
}

// The whole text is put together in memory and nothing is written here, so a failure halfway
// leaves no partial file.
std::string QuillsheetRunFile::RunFileText() const {
  const vocabulary::NumberStyle style = style_();
  // Read once, so the analysis date and time belong to the same moment even if midnight passes
  // while the text is built.
  const workbench::LocalDateTime now = clock_.Now();
  const CAnyAppSampleResults& sample = NeedObject(instrument_.DAppRslt());
  const CConfig& config = NeedObject(instrument_.DConfig());
  const CPEKRResults& pekr = NeedObject(instrument_.DPEKRrslt());
  const bool integrationOnly = NeedObject(instrument_.DMethIntEvents()).AnyAppDisabled();
  std::int16_t channels = 0;
  // Only installed channels count here, while GetIntegratedPeakCount adds up all four.
  for (int c = 1; c <= 4; ++c) channels += NeedObject(config.Channel(c)).ChanInstalled() ? 1 : 0;

  std::string out = "Number of Runs:\t" + vocabulary::PlainInteger(1) + "\r\n\r\n";
  const auto line = [&out](const std::string& label, const std::string& value) { out += label + "\t" + value + "\r\n"; };
  // Label in column 1, value in column 2, two empty columns, and the side text from column 5 on.
  // An empty side text still leaves its tabs, so the line keeps its shape.
  const auto sided = [&out](const std::string& label, const std::string& value, const std::string& side) {
    out += label + "\t" + value + "\t\t\t" + side + "\r\n";
  };
  const std::string date = DayMonthYear(now.day, now.month, now.year);
  const std::string time = HourMinuteSecond(now.hour, now.minute, now.second);
  const std::string injDate = DayMonthYear(sample.DayOfInjection(), sample.MonthOfInjection(), sample.YearOfInjection());
  const std::string injTime =
      HourMinuteSecond(sample.HourOfInjection(), sample.MinuteOfInjection(), sample.SecondOfInjection(), '-');
  std::int32_t runType = sample.RunType();
  // The environment rows are not placed in numeric order but as 0, 2, 3, 1, 4, 5, 6. Moving a
  // header line also moves the side text that stands beside it.
  sided("Instrument:", vocabulary::PlainInteger(NeedObject(config.InstrInfo()).InstSerialNumber()), GetEnvironmentSection(0));
  sided("WorkStation:", program_.applicationName, GetEnvironmentSection(2));
  sided("Data System:", "-", GetEnvironmentSection(3));
  sided("Injection Date:", injDate, GetEnvironmentSection(1));
  sided("Injection Time:", injTime, GetEnvironmentSection(4));
  sided("Analysis Date:", date, GetEnvironmentSection(5));
  sided("Analysis Time:", time, GetEnvironmentSection(6));
  line("UserName:", NeedObject(instrument_.IKeldaData()).GetPCUserName());
  line("Run ID", vocabulary::PlainInteger(sample.AnalysisCounter()));
  line("Sample Type:", NeedObject(instrument_.IAutomation()).GetRunTypeByName(runType));
  sided("Integr.Peaks:", vocabulary::PlainInteger(GetIntegratedPeakCount()), GetEnergyMeterSection(9));
  sided("Calib.Level:", vocabulary::PlainInteger(sample.CalLevel()), GetEnergyMeterSection(10));
  // This line carries the energy-meter labels and the next one their values. The two must stay
  // neighbours for the values to fall under the labels.
  sided("Unknown Peaks:", vocabulary::PlainInteger(sample.UnknowPeaks()), GetEnergyMeterSection(11));
  sided("Appl.Alarm", boolText(sample.OveralAlarm()), GetEnergyMeterSection(12));
  line("Appl.Verif Alarm", boolText(sample.OveralVerification()));
  line("Startup Run:", boolText(sample.IsStartupRun()));
  line("Sum Area", vocabulary::PlainDouble(sample.SumTotalArea(), style));
  line("Sum ESTD:", vocabulary::PlainDouble(sample.SumUnnormConc(), style));
  line("Sum Estimates ", vocabulary::PlainDouble(sample.SumEstimatedConc(), style));  // padded to its print zone
  line("ValvePosition:", vocabulary::PlainInteger(sample.Stream()));
  line("Known Peaks:", vocabulary::PlainInteger(sample.TotalPeaks()));
  line("PEKR Cal Alarm:", vocabulary::PlainInteger(pekr.CalibAlarm()));
  line("BridgeFactor1:", vocabulary::PlainSingle(sample.FactorBridgeComp1(), style));
  line("BridgeFactor2:", vocabulary::PlainSingle(sample.FactorBridgeComp2(), style));
  line("Channels:", vocabulary::PlainInteger(channels));
  out += "\r\n";

  const std::string zero = vocabulary::PlainInteger(0);
  // The integration layout has 16 columns. Area%, ESTD% and #Group are filled with 0 and Units
  // with "-", so the cells behind them keep their positions.
  if (integrationOnly) {
    out += "#Channel\t#Peak\tComponent\tRetention\tArea\tArea%\tESTD\tESTD%\t#Group\tHeight\tUnits\tLevel1\tRF\t"
           "WidthBase\tSep.Code\tValidation\r\n";
    const CMethodPeakTable& tables = NeedObject(instrument_.DMethPkTable());
    // Channels and peaks both count from 1. A channel that is not installed is not skipped;
    // without detected peaks it adds no row.
    for (int c = 1; c <= 4; ++c) {
      const CChannelPEKRResults& results = NeedObject(pekr.Channel(c));
      for (int p = 1; p <= results.PeaksDetected(); ++p) {
        const CPEKRPeakResult& peak = NeedObject(results.Peak(p));
        // The method table is looked up for identified peaks only; for the others the table index
        // is not used and the level is 0.
        const double level1 =
            peak.PeakIdentified() ? NeedObject(NeedObject(tables.Channel(c)).Tbl(peak.PkTableIndex())).Level1() : 0.0;
        out += vocabulary::PlainInteger(c) + "\t" + vocabulary::PlainInteger(p) + "\t" + peak.PeakName() + "\t" +
               vocabulary::PlainDouble(peak.Ret(), style) + "\t" + vocabulary::PlainDouble(peak.Area(), style) + "\t" + zero + "\t" +
               vocabulary::PlainDouble(peak.ESTD(), style) + "\t" + zero + "\t" + zero + "\t" + vocabulary::PlainDouble(peak.Height(), style) +
               "\t-\t" + vocabulary::PlainDouble(level1, style) + "\t" + vocabulary::PlainDouble(peak.UsedRF(), style) + "\t" +
               vocabulary::PlainDouble(peak.Width(), style) + "\t" + vocabulary::PlainInteger(peak.SeparationCode()) + "\t" +
               vocabulary::PlainInteger(peak.Verification()) + "\r\n";
      }
    }
    // The integration layout ends here, without group totals.
    return out;
  }

  // Run type 1 selects the calibration layout: the RF column then holds the new RF, and the two
  // deviation columns can be filled.
  const bool calibration = sample.RunType() == 1;
  out += std::string("#Channel\t#Pk_Appl\tComponent\tRetention\tArea\t#Pk_Integ\tESTD\tESTD%\t#Group\tHeight\t") +
         (calibration ? "New RF" : "Used RF") + "\tInitRF-ERR\tCurrRF-ERR\r\n";
  const bool calibCheck = calibration && NeedObject(instrument_.DMethCalib()).CalibCheck();
  for (int i = 0; i < sample.TotalPeaks(); ++i) {
    const CAnyAppPeakResults& peak = NeedObject(sample.Peak(i));
    // Peaks with an index of 0 or less get no row. "Known Peaks" in the header is TotalPeaks and
    // still counts them, so the table may be shorter than that number.
    if (peak.PeakIndexInNormMethod() <= 0) continue;
    out += vocabulary::PlainInteger(peak.Channel()) + "\t" + vocabulary::PlainInteger(peak.PeakIndexInNormMethod()) + "\t" + peak.PeakName() +
           "\t" + fixed(peak.Retention(), 2, style) + "\t" + fixed(peak.Area(), 4, style) + "\t" +
           vocabulary::PlainInteger(peak.PeakIndexInPEKRPeakTable()) + "\t" + fixed(peak.UnnormConc(), 6, style) + "\t" +
           fixed(peak.NormConc(), 6, style) + "\t" + vocabulary::PlainInteger(peak.GroupNr()) + "\t" +
           fixed(peak.Height(), 4, style) + "\t";
    // Outside calibration a row ends after the used RF, with 11 cells under the 13 headings.
    if (!calibration) {
      out += vocabulary::PlainSingle(positiveSingle(peak.CurrentRF()), style) + "\r\n";
      continue;
    }
    const float newRF = positiveSingle(peak.NewRF());
    // Without the calibration check there is nothing to compare, and two dashes fill the deviation
    // columns.
    if (!calibCheck) {
      out += vocabulary::PlainSingle(newRF, style) + "\t-\t-\r\n";
      continue;
    }
    std::string currentMark, initialMark;
    // An index of 0 or less refers to no integrated peak, so none is looked up and both marks stay
    // empty.
    if (peak.PeakIndexInPEKRPeakTable() > 0) {
      const CPEKRPeakResult& integrated =
          NeedObject(NeedObject(pekr.Channel(peak.Channel())).Peak(peak.PeakIndexInPEKRPeakTable()));
      if (integrated.CurrentRFAlarm()) currentMark = "ERR";
      if (integrated.InitialRFAlarm()) initialMark = "ERR";
    }
    const auto deviation = [&](float reference, const std::string& mark) {
      float d = newRF - reference;
      // The deviation in percent of the reference: a new RF of 3 against 2 gives 1 * 100 / 2 = 50.
      // With a reference of 0, which positiveSingle also returns for values out of range, the
      // division is skipped and d stays the plain difference.
      if (reference > 0) d = d * 100.0f / reference;
      return fixed(d, 3, style) + "% " + mark + " (" + GeneralNumber(reference, true, style) + ")";
    };
    // The deviation from the current RF stands first, under "InitRF-ERR": the workbook reads by position.
    out += vocabulary::PlainSingle(newRF, style) + "\t" + deviation(positiveSingle(peak.CurrentRF()), currentMark) + "\t" +
           deviation(positiveSingle(peak.InitialRF()), initialMark) + "\r\n";
  }
  // Groups count from 0 in the calls and from 1 in the text, so g = 0 is written as "Totals Group
  // 1".
  for (std::int16_t g = 0; g < 10; ++g) {
    const float estd = sample.GroupESTD(g);
    // Written as a negation so that a NaN is skipped too; a test for estd <= 0 would let it
    // through.
    if (!(estd > 0)) continue;
    // Thirteen cells as in the application heading, with the two sums under ESTD and ESTD%.
    out += "-\t-\tTotals Group " + std::to_string(g + 1) + "\t-\t-\t-\t" + fixed(estd, 6, style) + "\t" +
           fixed(sample.GroupNorm(g), 6, style) + "\t-\t-\t-\t-\t-\r\n";
  }
  return out;
}

void QuillsheetRunFile::ExportRunToQuillsheet() {
  const std::string folder = ExistingExportFolder(instrument_);
  if (folder.empty()) return;
  const std::string text = Cp1252::fromUtf8(RunFileText());
  // The name is appended without a separator, so the folder text has to end with one. If the save
  // throws, storeRecords is not reached.
  PcFileIo::SaveImage(folder + "inst1.txt", std::vector<std::uint8_t>(text.begin(), text.end()));
  storeRecords();
}

void QuillsheetRunFile::storeRecords() {
  const CConfig& config = NeedObject(instrument_.DConfig());
  std::int32_t inst = config.InstNrParamStore();
  const auto store = [this, &inst](std::int32_t address, std::string name, double value) {
    paramStore_.StoreParam(inst, address, name, value);  // a refused record does not stop the rest
  };
  store(502, std::to_string(NeedObject(config.InstrInfo()).InstSerialNumber()), 0.0);
  store(512, "Total ESTD", NeedObject(instrument_.DAppRslt()).SumUnnormConc());
  const CAutomationStatus& automation = NeedObject(instrument_.DAutomStatus());
  store(511, "ValvePosition", automation.ValvePos());
  store(503, "TallisExportDll Rev.", program_.versionMajor);
  std::int32_t address = 510, trigger = 4;
  // Record 508 is stored only when address 510 reads as exactly 1. Starting from 0 means that a
  // read which leaves the variable untouched stores nothing.
  double detecting = 0;
  paramStore_.GetParamVal(inst, address, detecting, trigger);
  if (detecting == 1.0) store(508, "Trigger detecting", 0.0);
  store(501, "", automation.SeqLevel());
  // New records belong above this line, so that the trigger does not run ahead of them.
  store(500, "Quillsheet trigger", 1.0);
}

}  // namespace workbench::dataio
