/*
 * Copies one run's results, with the method settings and status values the line needs, out of the
 * instrument's objects into a plain ResultsExportRun. The export categories and the
 * integration-only flag are read first, because they decide which of the later objects are
 * touched. A missing object ends the copy with an exception, which TakeResultsExportRun turns into
 * an error number. The library counts some collections from 1 and others from 0, so the index
 * shifts here matter.
 */
#include "ResultsExportFromLink.h"

#include "EnergyColumns.h"
#include "ExportFolder.h"
#include "IInstrument.h"
#include "RuntimeError.h"

namespace workbench::dataio {

namespace {

IntegrationPeak integrationPeak(const CPEKRPeakResult& p) {
  IntegrationPeak out;
  out.identified = p.PeakIdentified();
  out.ret = p.Ret();
  out.area = p.Area();
  out.height = p.Height();
  out.estd = p.ESTD();
  out.newRF = p.NewRF();
  out.usedRF = p.UsedRF();
  out.rwFactor = p.RwFactor();
  return out;
}

// The index in the method is copied along with the values because the line builder treats a peak
// with an index below 1 as unknown.
AppPeak appPeak(const CAnyAppPeakResults& p) {
  AppPeak out;
  out.indexInNormMethod = p.PeakIndexInNormMethod();
  out.retention = p.Retention();
  out.area = p.Area();
  out.height = p.Height();
  out.unnormConc = p.UnnormConc();
  out.normConc = p.NormConc();
  out.newRF = p.NewRF();
  out.currentRF = p.CurrentRF();
  out.fieldCalibFactor = p.FieldCalibFactor();
  return out;
}

// Fills `run` from top to bottom and throws at the first missing object, leaving the fields after
// it at their defaults. Objects for a category that is off are mostly not asked for, so their
// absence does not stop the export.
void take(IInstrument& instrument, const workbench::LocalDateTime& now, ResultsExportRun& run) {
  const CMethodEnhanced& enhanced = NeedObject(instrument.DMethEnh());
  for (int c = 0; c < kExportCategories; ++c) run.categories[static_cast<std::size_t>(c)] = NeedObject(enhanced.Param(c)).ParamID() == 1;
  run.integrationOnly = NeedObject(instrument.DMethIntEvents()).AnyAppDisabled();
  // Used for the peak table rows of an integration-only run: without any of these categories the
  // line shows just the peak number, which needs no peak object.
  const bool perPeak = run.categories[kExportRetention] || run.categories[kExportArea] ||
                       run.categories[kExportHeight] || run.categories[kExportUnnorm] ||
                       run.categories[kExportNormalized] || run.categories[kExportResponseFactors];

  const CAnyAppSampleResults& sample = NeedObject(instrument.DAppRslt());
  run.day = sample.DayOfInjection();
  run.month = sample.MonthOfInjection();
  run.year = sample.YearOfInjection();
  run.hour = sample.HourOfInjection();
  run.minute = sample.MinuteOfInjection();
  run.second = sample.SecondOfInjection();
  run.reportYear = now.year;
  run.reportMonth = now.month;
  run.reportDay = now.day;
  run.reportHour = now.hour;
  run.reportMinute = now.minute;
  run.reportSecond = now.second;
  run.analysisCounter = sample.AnalysisCounter();
  run.runType = sample.RunType();
  std::int32_t runType = run.runType;
  run.runTypeName = NeedObject(instrument.IAutomation()).GetRunTypeByName(runType);
  run.calLevel = sample.CalLevel();
  const CPEKRResults& pekr = NeedObject(instrument.DPEKRrslt());
  run.calibAlarm = pekr.CalibAlarm();
  run.stream = sample.Stream();
  run.streamOK = sample.StreamOK();
  run.dataFile = FileNamePart(NeedObject(NeedObject(instrument.IKeldaData()).DKeldaDFiles()).Data());

  if (run.integrationOnly) {
    const CMethodPeakTable& tables = NeedObject(instrument.DMethPkTable());
    // Channels count from 1 in the library and from 0 in `run.channels`: channel 4 goes to element
    // 3.
    for (int c = 1; c <= 4; ++c) {
      ChannelRun& channel = run.channels[static_cast<std::size_t>(c - 1)];
      const CChannelMethPeakTable& table = NeedObject(tables.Channel(c));
      const CChannelPEKRResults& results = NeedObject(pekr.Channel(c));
      for (int i = 1; i <= table.TotalPeaks(); ++i) {
        const CMethPeakTableRecord& record = NeedObject(table.Tbl(i));
        PeakTableRow row;
        row.enabled = record.Enabled();
        row.name = record.PkName();
        row.indexPekr = record.IndexPEKRRslt();
        // indexPekr counts from 0 and Peak() from 1, so indexPekr 2 reads Peak(3). A negative
        // index means no peak was matched; the row keeps a default peak and the line builder
        // writes zeros.
        if (row.enabled && row.indexPekr >= 0 && perPeak) row.peak = integrationPeak(NeedObject(results.Peak(row.indexPekr + 1)));
        // Disabled rows are stored too, so a row's position here equals its position in the peak
        // table; the line builder skips them.
        channel.rows.push_back(std::move(row));
      }
      // Read whatever the categories are, since the unidentified peaks among these close every
      // integration-only line.
      for (int i = 1; i <= results.PeaksDetected(); ++i) channel.detected.push_back(integrationPeak(NeedObject(results.Peak(i))));
    }
  } else {
    run.sumTotalArea = sample.SumTotalArea();
    run.sumUnnormConc = sample.SumUnnormConc();
    run.sumEstimatedConc = sample.SumEstimatedConc();
    run.overalAlarm = sample.OveralAlarm();
    run.overalVerification = sample.OveralVerification();
    run.isStartupRun = sample.IsStartupRun();
    run.unknowPeaks = sample.UnknowPeaks();
    const CAnyApp& app = NeedObject(instrument.DAppl());
    for (int j = 1; j <= app.MetTotalComps(); ++j) {
      const CAANormRec& rec = NeedObject(app.NormComp(j));
      NormComponent comp;
      comp.enabled = rec.Enabled();
      comp.name = rec.PkName();
      comp.indexUnnorm = rec.IndexUnnorm();
      // Here the shift is the other way: indexUnnorm counts from 1 and sample.Peak() from 0, so
      // indexUnnorm 3 reads Peak(2). This read does not depend on the categories, because the
      // "Appl.Peak" column takes its number from the peak itself.
      if (comp.enabled && comp.indexUnnorm >= 1) comp.peak = appPeak(NeedObject(sample.Peak(comp.indexUnnorm - 1)));
      run.components.push_back(std::move(comp));
    }
    for (int i = 0; i < sample.TotalPeaks(); ++i) run.appPeaks.push_back(appPeak(NeedObject(sample.Peak(i))));
    // Element 0 holds the group that the line calls "Group1".
    for (std::int16_t g = 0; g < 10; ++g) {
      run.groupESTD[static_cast<std::size_t>(g)] = sample.GroupESTD(g);
      run.groupNorm[static_cast<std::size_t>(g)] = sample.GroupNorm(g);
    }
    if (run.categories[kExportEnergyMeter]) {
      const CAAEnergyMeasurement& em = NeedObject(app.EM());
      run.methodMode = em.MethodMode();
      run.calorieUnits = em.CalorieUnits();
      run.calorieUnitsGpa = em.CalorieUnits_gpa();
      const vocabulary::EnergyFamily family = vocabulary::EnergyFamilyOf(run.methodMode);
      if (family != vocabulary::EnergyFamily::None) {
        ::ICompatibility& compatibility = NeedObject(instrument.ICompatibility());
        run.massMolSupport = compatibility.CheckEM_MASS_MOL_Support(etTrueIfValid);
        run.iso2016Support = compatibility.CheckVersionISO2016_Support(etTrueIfValid);
        const CAnyAppEMResults& results = NeedObject(instrument.DAppEmRslt());
        // One value is stored per column of the family, in column order, even for a column the
        // line will leave out. The line builder finds a value by its column's position, so
        // skipping one here would shift all that follow.
        for (const EnergyColumn& column : EnergyColumnsOf(family)) {
          double value = 0;
          ReadEnergyMember(results, column.member, &value);
          run.energyValues.push_back(value);
        }
      }
    }
  }

  // Both categories share this block because both need to know which channels are installed. When
  // both are off, the installed flags stay unset, and the line builder does not look at them.
  if (run.categories[kExportAmbient] || run.categories[kExportInstrumentStatus]) {
    const CConfig& config = NeedObject(instrument.DConfig());
    const CStatus& status = NeedObject(instrument.DStatus());
    run.cabinetPress = status.CabinetPress();
    run.cabinetTemp = status.CabinetTemp();
    run.sampleLineTemp = status.SampleLineTemp();
    for (int c = 1; c <= 4; ++c) {
      ChannelRun& channel = run.channels[static_cast<std::size_t>(c - 1)];
      channel.installed = NeedObject(config.Channel(c)).ChanInstalled();
      // The status objects of a channel that is not installed are not asked for, so a missing one
      // cannot fail the export.
      if (!channel.installed) continue;
      if (run.categories[kExportAmbient]) channel.ambientTemp = NeedObject(instrument.DChannelStatus(c)).AmbientTemp();
      if (run.categories[kExportInstrumentStatus]) {
        const CChannelStatus& s = NeedObject(status.Channel(c));
        channel.columnTemp = s.ColumnTemp();
        channel.injectorTemp = s.InjectorTemp();
        channel.columnPressure = s.ColumnPressure();
      }
    }
  }
}

}  // namespace

// The record is reset first because the copy appends to its lists and leaves skipped fields alone;
// a reused record would otherwise mix two runs. After an error the record may be partly filled and
// must not be written out. Exceptions other than RuntimeError pass through to the caller.
int TakeResultsExportRun(IInstrument& instrument, const workbench::LocalDateTime& now, ResultsExportRun* run) {
  *run = ResultsExportRun{};
  try {
    take(instrument, now, *run);
  } catch (const RuntimeError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace workbench::dataio
