/*
 * Turns a copied run into one tab-separated data line and, on request, the matching header line.
 * It works from the ResultsExportRun alone and asks no instrument object. The sections follow a
 * fixed order, and the run's mode and the selected categories decide which of them appear. Header
 * and data grow together cell by cell, so a column's name and value are added by the same call.
 * The exception is the unknown peaks at the end, whose number varies from run to run.
 */
#include "ResultsExportLine.h"

#include "EnergyColumns.h"

#include <cstdio>

namespace workbench::dataio {

namespace {

// Holds the line while the sections add to it. It keeps references to the run and the number
// style, so both must outlive it.
class LineBuilder {
 public:
  LineBuilder(const ResultsExportRun& run, const vocabulary::NumberStyle& style, bool withHeader)
      : run_(run), style_(style), withHeader_(withHeader) {
    line_.data.reserve(4096);
  }

  // The order of the calls is the column order of the file, so moving a section would put new
  // lines out of step with the header already in a file. The result is moved out, so a builder
  // serves for one line.
  ExportLine build() {
    identity();
    if (!run_.integrationOnly) summary();
    if (run_.integrationOnly)
      integrationPeaks();
    else
      applicationPeaks();
    if (!run_.integrationOnly) groups();
    if (!run_.integrationOnly && selected(kExportEnergyMeter)) energy();
    if (selected(kExportAmbient)) ambient();
    if (selected(kExportInstrumentStatus)) instrumentStatus();
    unknownPeaks();
    return std::move(line_);
  }

 private:
  bool selected(ExportCategory c) const { return run_.categories[c]; }
  // The header text passes through TextCell here but the data does not, so callers wrap free text
  // such as the data file name themselves. Each cell ends with a tab, the last one of the line
  // included.
  void cell(const std::string& header, const std::string& data) {
    if (withHeader_) {
      line_.header += TextCell(header);
      line_.header += '\t';
    }
    line_.data += data;
    line_.data += '\t';
  }
  // Data without a header name, for the unknown peaks, whose header is written separately.
  void dataCell(const std::string& data) {
    line_.data += data;
    line_.data += '\t';
  }
  std::string plainDouble(double v) const { return vocabulary::PlainDouble(v, style_); }
  std::string plainSingle(float v) const { return vocabulary::PlainSingle(v, style_); }

  void identity() {
    cell("Sampling Date",
         DayMonthYear(run_.day, run_.month, run_.year) + " ");
    cell("Sampling Time", HourMinuteSecond(run_.hour, run_.minute, run_.second));
    cell("Reporting Time", DayMonthYear(run_.reportDay, run_.reportMonth, run_.reportYear) + " " +
                               HourMinuteSecond(run_.reportHour, run_.reportMinute, run_.reportSecond));
    cell("Run Number", vocabulary::PlainInteger(run_.analysisCounter));
    cell("RunType", TextCell(run_.runTypeName));
    cell("Calib.Level", vocabulary::PlainInteger(run_.calLevel));
    // The alarm is shown for run type 1 alone; other run types get "-", whatever calibAlarm holds.
    cell("Calib.Status", run_.runType == 1 ? (run_.calibAlarm != 0 ? "Alarm" : "OK") : "-");
    cell("Stream#", vocabulary::PlainInteger(run_.stream));
    cell("Stream OK", run_.streamOK ? "OK" : "Error");
    cell("Data file", TextCell(run_.dataFile));
  }

  void summary() {
    cell("Total Area", plainDouble(run_.sumTotalArea));
    cell("Sum ESTD", plainDouble(run_.sumUnnormConc));
    cell("Sum Estimates", plainDouble(run_.sumEstimatedConc));
    cell("Alarm", run_.overalAlarm ? "Alarm" : "-");
    cell("Verif.OK", run_.overalVerification ? "Failed" : "OK");
    cell("Unknown pks", vocabulary::PlainInteger(run_.unknowPeaks));
    cell("StartupRun", run_.isStartupRun ? "YES" : "");
  }

  // Which cells appear depends on the peak table and the categories, not on what the run found. A
  // row without a matched peak writes 0 in each selected column, so the cells after it keep their
  // place. The peak number is shown from 1: indexPekr 4 gives 5, and a negative one gives 0.
  void integrationPeaks() {
    const std::string zero = vocabulary::PlainInteger(0);
    for (std::size_t c = 0; c < run_.channels.size(); ++c) {
      const ChannelRun& channel = run_.channels[c];
      for (std::size_t i = 0; i < channel.rows.size(); ++i) {
        const PeakTableRow& row = channel.rows[i];
        if (!row.enabled) continue;
        const bool found = row.indexPekr >= 0;
        const IntegrationPeak& p = row.peak;
        if (i == 0) cell("Chan", vocabulary::PlainInteger(static_cast<std::int64_t>(c) + 1));
        cell("Meth.Pk", found ? vocabulary::PlainInteger(row.indexPekr + 1) : zero);
        if (selected(kExportRetention)) cell(row.name + "_Ret", found ? plainDouble(p.ret) : zero);
        if (selected(kExportArea)) cell(row.name + "_Area", found ? plainDouble(p.area) : zero);
        if (selected(kExportHeight)) cell(row.name + "_Hght", found ? plainDouble(p.height) : zero);
        if (selected(kExportUnnorm)) cell(row.name + "_ESTD", found ? plainDouble(p.estd) : zero);
        if (selected(kExportResponseFactors)) {
          // Run type 1 shows the new response factor, other runs the one that was used.
          cell(row.name + "_RF", found ? plainDouble(run_.runType == 1 ? p.newRF : p.usedRF) : zero);
          cell(row.name + "_RW", found ? plainDouble(p.rwFactor) : zero);
        }
      }
    }
  }

  // Like the integration peaks, an enabled component without a peak (indexUnnorm below 1) gets
  // zeros rather than missing cells. The retention is a float here, hence plainSingle.
  void applicationPeaks() {
    const std::string zero = vocabulary::PlainInteger(0);
    for (const NormComponent& comp : run_.components) {
      if (!comp.enabled) continue;
      const bool found = comp.indexUnnorm >= 1;
      const AppPeak& p = comp.peak;
      cell("Appl.Peak", found ? vocabulary::PlainInteger(p.indexInNormMethod) : zero);
      if (selected(kExportRetention)) cell(comp.name + "_Ret", found ? plainSingle(p.retention) : zero);
      if (selected(kExportArea)) cell(comp.name + "_Area", found ? plainDouble(p.area) : zero);
      if (selected(kExportHeight)) cell(comp.name + "_Hght", found ? plainDouble(p.height) : zero);
      if (selected(kExportUnnorm)) cell(comp.name + "_ESTD", found ? plainDouble(p.unnormConc) : zero);
      if (selected(kExportNormalized)) cell(comp.name + "_Norm", found ? plainDouble(p.normConc) : zero);
      if (selected(kExportResponseFactors)) {
        cell(comp.name + "_RF", found ? plainDouble(run_.runType == 1 ? p.newRF : p.currentRF) : zero);
        cell(comp.name + "_RW", found ? plainDouble(p.fieldCalibFactor) : zero);
      }
    }
  }

  void groups() {
    for (int g = 1; g <= 10; ++g) {
      const float estd = run_.groupESTD[static_cast<std::size_t>(g - 1)];
      // Written as a negation so that NaN is skipped as well as zero and negative sums.
      if (!(estd > 0)) continue;
      const std::string name = "Group" + std::to_string(g);
      if (selected(kExportUnnorm)) cell(name + "_ESTD", plainSingle(estd));
      if (selected(kExportNormalized)) cell(name + "_Norm", plainSingle(run_.groupNorm[static_cast<std::size_t>(g - 1)]));
    }
  }

  void energy() {
    const vocabulary::EnergyFamily family = vocabulary::EnergyFamilyOf(run_.methodMode);
    const std::vector<EnergyColumn>& columns = EnergyColumnsOf(family);
    // The GPA family has its own calorie units setting; the other families share calorieUnits.
    const std::int32_t units = family == vocabulary::EnergyFamily::GPA ? run_.calorieUnitsGpa : run_.calorieUnits;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const EnergyColumn& column = columns[i];
      if (!EnergyColumnPresent(column, run_.massMolSupport, run_.iso2016Support)) continue;
      // A column's own number of decimals wins when it is 0 or more; a negative one means that the
      // column's rule and the units decide.
      const int decimals = column.decimals >= 0 ? column.decimals : vocabulary::EnergyDecimals(column.rule, units);
      // `i` counts the columns left out above as well, matching the way the values were stored:
      // with column 1 absent, column 2 still takes energyValues[2]. A position past the stored
      // values gives 0.
      const double value = i < run_.energyValues.size() ? run_.energyValues[i] : 0.0;
      // An out-of-range units code leaves the cell empty, so later columns stay under their headers.
      cell(column.header, decimals < 0 ? std::string() : vocabulary::Formatted(value / column.divisor, decimals, style_));
    }
  }

  // Channels that are not installed get no cell, and the number in the name is the channel's own:
  // with channels 1 and 3 installed the names end in ch1 and ch3.
  void ambient() {
    cell("P_amb", plainDouble(run_.cabinetPress));
    cell("T_amb", vocabulary::PlainInteger(run_.cabinetTemp));
    for (std::size_t c = 0; c < run_.channels.size(); ++c)
      if (run_.channels[c].installed)
        cell("T_amb ch" + vocabulary::PlainInteger(static_cast<std::int64_t>(c) + 1), vocabulary::PlainInteger(run_.channels[c].ambientTemp));
  }

  void instrumentStatus() {
    for (std::size_t c = 0; c < run_.channels.size(); ++c) {
      const ChannelRun& channel = run_.channels[c];
      if (!channel.installed) continue;
      const std::string n = std::to_string(c + 1);
      cell("TcolCh" + n, plainDouble(channel.columnTemp));
      cell("TinjCh" + n, plainDouble(channel.injectorTemp));
      cell("PcolCh" + n, plainDouble(channel.columnPressure));
    }
    cell("Tsampl", plainDouble(run_.sampleLineTemp));
  }

  // This must stay the last section, because the number of cells varies. The header names two
  // peaks, while the data has a retention and an area for every unknown one: none gives no cells,
  // three give six.
  void unknownPeaks() {
    if (withHeader_) line_.header += "Unknown1_Ret\tUnknown1_Area\tUnknown2_Ret\tUnknown2_Area\t";
    if (run_.integrationOnly) {
      for (const ChannelRun& channel : run_.channels)
        for (const IntegrationPeak& p : channel.detected)
          if (!p.identified) {
            dataCell(plainDouble(p.ret));
            dataCell(plainDouble(p.area));
          }
    } else {
      for (const AppPeak& p : run_.appPeaks)
        if (p.indexInNormMethod < 1) {
          dataCell(plainSingle(p.retention));
          dataCell(plainDouble(p.area));
        }
    }
  }

  const ResultsExportRun& run_;
  const vocabulary::NumberStyle& style_;
  const bool withHeader_;
  ExportLine line_;
};

}  // namespace

// The builder lives only within this call, so its references to `run` and `style` stay valid.
// Without `withHeader` the header stays empty, which tells the append to write the data line
// alone.
ExportLine BuildResultsExportLine(const ResultsExportRun& run, const vocabulary::NumberStyle& style, bool withHeader) {
  return LineBuilder(run, style, withHeader).build();
}

}  // namespace workbench::dataio
