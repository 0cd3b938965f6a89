/*
 * Turns a JSON run description into setter calls on the instrument's objects. PutRun parses the
 * text and rejects anything but an object before it writes, then passes each part to its own put
 * function and ends with putEnergy, whose result it returns. The small readers at the top turn a
 * missing or wrongly typed member into 0, false, an empty text or a null value, so a sparse
 * description needs no checks further down; `has` serves the values that are to be written only
 * when named. JSON arrays count from 0, while channels, table rows, detected peaks and components
 * count from 1, hence the "- 1" in those loops.
 */
#include "ResultsExportJson.h"

#include "EnergyColumns.h"
#include "IInstrument.h"

#include <rapidjson/document.h>

namespace dataiotest {

namespace {

using rapidjson::Value;

// The fallback also applies when the member is there but is no number, such as "5" in quotes.
// IsObject comes first because rapidjson asserts when HasMember is called on anything but an
// object.
double num(const Value& o, const char* key, double fallback = 0) {
  return o.IsObject() && o.HasMember(key) && o[key].IsNumber() ? o[key].GetDouble() : fallback;
}
// Only a JSON true gives true; 1 or "true" in quotes reads as false.
bool flag(const Value& o, const char* key) { return o.IsObject() && o.HasMember(key) && o[key].IsBool() && o[key].GetBool(); }
// The result is built from a C string, so a text with an embedded NUL ends there.
std::string text(const Value& o, const char* key) {
  return o.IsObject() && o.HasMember(key) && o[key].IsString() ? o[key].GetString() : "";
}
// True for numbers only: a member that is null or a text counts as not named, and the object keeps
// its value.
bool has(const Value& o, const char* key) { return o.IsObject() && o.HasMember(key) && o[key].IsNumber(); }
const Value& member(const Value& o, const char* key) {
  // The null value is static so that the returned reference stays valid. It fails each IsObject
  // and IsArray test, which lets callers look up members of a missing part without checking it
  // first.
  static const Value none;
  return o.IsObject() && o.HasMember(key) ? o[key] : none;
}
template <typename T>
T as(double v) {
  // The cast cuts toward zero, 2.9 to 2. A number outside the range of T, such as 300 for a
  // std::uint8_t, has no defined result, so descriptions must stay within the field's range.
  return static_cast<T>(v);
}

// The single values are written on each call, as 0 or false when left out, so nothing of an
// earlier run remains in them.
void putSample(IInstrument& instrument, const Value& s) {
  CAnyAppSampleResults& r = *instrument.DAppRslt();
  r.DayOfInjection(as<std::int16_t>(num(s, "day")));
  r.MonthOfInjection(as<std::int16_t>(num(s, "month")));
  r.YearOfInjection(as<std::int16_t>(num(s, "year")));
  r.HourOfInjection(as<std::int16_t>(num(s, "hour")));
  r.MinuteOfInjection(as<std::int16_t>(num(s, "minute")));
  r.SecondOfInjection(as<std::int16_t>(num(s, "second")));
  r.AnalysisCounter(as<std::int32_t>(num(s, "counter")));
  r.RunType(as<std::uint8_t>(num(s, "runType")));
  r.CalLevel(as<std::uint8_t>(num(s, "calLevel")));
  r.Stream(as<std::uint8_t>(num(s, "stream")));
  r.StreamOK(flag(s, "streamOK"));
  r.SumTotalArea(num(s, "sumTotalArea"));
  r.SumUnnormConc(num(s, "sumUnnorm"));
  r.SumEstimatedConc(num(s, "sumEstimated"));
  r.OveralAlarm(flag(s, "alarm"));
  r.OveralVerification(flag(s, "verificationFailed"));
  r.IsStartupRun(flag(s, "startup"));
  r.UnknowPeaks(as<std::int16_t>(num(s, "unknownPeaks")));
  r.FactorBridgeComp1(as<float>(num(s, "bridge1")));
  r.FactorBridgeComp2(as<float>(num(s, "bridge2")));
  r.TotalAlarmParms(as<std::int16_t>(num(s, "totalAlarms")));
  // Only the inputs the array lists are written, up to kAnalogInputs; later ones keep what they
  // held. The entries have to be numbers, since GetFloat asserts on other types. The outputs below
  // work the same way.
  const Value& inputs = member(s, "analogInputs");
  for (int i = 0; inputs.IsArray() && i < static_cast<int>(inputs.Size()) && i < CAnyAppSampleResults::kAnalogInputs; ++i)
    r.AnalogInputAtSampling(i, inputs[static_cast<rapidjson::SizeType>(i)].GetFloat());
  const Value& outputs = member(s, "analogOutputs");
  for (int i = 0; outputs.IsArray() && i < static_cast<int>(outputs.Size()) && i < CAnyAppSampleResults::kAnalogOutputs; ++i)
    r.ComputedAnalogOutputs(i, outputs[static_cast<rapidjson::SizeType>(i)].GetFloat());
  // Digital inputs and alarms must be JSON true or false; GetBool asserts on 0 or 1.
  const Value& dis = member(s, "digitalInputs");
  for (int i = 0; dis.IsArray() && i < static_cast<int>(dis.Size()) && i < CAnyAppSampleResults::kDigitalInputs; ++i)
    r.DigitalInput(i, dis[static_cast<rapidjson::SizeType>(i)].GetBool());
  const Value& alarms = member(s, "alarms");
  for (int i = 0; alarms.IsArray() && i < static_cast<int>(alarms.Size()) && i < CAnyAppSampleResults::kAlarms; ++i)
    r.AlarmParams(i, alarms[static_cast<rapidjson::SizeType>(i)].GetBool());
  const Value& estd = member(s, "groupESTD");
  const Value& norm = member(s, "groupNorm");
  // Unlike the arrays above, all ten groups are written: a "groupNorm" with three entries sets
  // groups 3 to 9 to 0.
  for (std::int16_t g = 0; g < 10; ++g) {
    r.GroupESTD(g, estd.IsArray() && g < static_cast<int>(estd.Size()) ? estd[g].GetFloat() : 0.0f);
    r.GroupNorm(g, norm.IsArray() && g < static_cast<int>(norm.Size()) ? norm[g].GetFloat() : 0.0f);
  }
}

// The array's length becomes TotalPeaks without a cap and each Peak(i) is dereferenced, so the
// description must not list more peaks than the sample can hold. These peaks count from 0, unlike
// the detected peaks in putChannels.
void putAppPeaks(IInstrument& instrument, const Value& peaks) {
  CAnyAppSampleResults& r = *instrument.DAppRslt();
  const int total = peaks.IsArray() ? static_cast<int>(peaks.Size()) : 0;
  r.TotalPeaks(as<std::int16_t>(total));
  for (int i = 0; i < total; ++i) {
    const Value& p = peaks[static_cast<rapidjson::SizeType>(i)];
    CAnyAppPeakResults& out = *r.Peak(i);
    out.PeakIndexInNormMethod(as<std::int16_t>(num(p, "normIndex")));
    out.Retention(as<float>(num(p, "ret")));
    out.Area(num(p, "area"));
    out.Height(num(p, "height"));
    out.UnnormConc(num(p, "unnorm"));
    out.NormConc(num(p, "norm"));
    out.NewRF(num(p, "newRF"));
    out.CurrentRF(num(p, "currentRF"));
    out.FieldCalibFactor(num(p, "field"));
    out.InitialRF(num(p, "initialRF"));
    out.Channel(as<std::int32_t>(num(p, "channel")));
    out.PeakName(text(p, "name"));
    out.GroupNr(as<std::int16_t>(num(p, "group")));
    out.PeakIndexInPEKRPeakTable(as<std::int16_t>(num(p, "pekrIndex")));
  }
}

// The first entry of the array goes to NormComp(1). Without an array the count becomes 0 and the
// component records are left alone.
void putComponents(IInstrument& instrument, const Value& comps) {
  CAnyApp& app = *instrument.DAppl();
  const int total = comps.IsArray() ? static_cast<int>(comps.Size()) : 0;
  app.MetTotalComps(as<std::int16_t>(total));
  for (int j = 1; j <= total; ++j) {
    const Value& c = comps[static_cast<rapidjson::SizeType>(j - 1)];
    CAANormRec& rec = *app.NormComp(j);
    rec.Enabled(flag(c, "enabled"));
    rec.PkName(text(c, "name"));
    rec.IndexUnnorm(as<std::int16_t>(num(c, "index")));
  }
}

void putChannels(IInstrument& instrument, const Value& channels) {
  // Without an array no channel is touched. With one, the first entry is channel 1, entries after
  // the fourth are ignored, and channels not listed keep their state.
  if (!channels.IsArray()) return;
  for (int c = 1; c <= 4 && c <= static_cast<int>(channels.Size()); ++c) {
    const Value& ch = channels[static_cast<rapidjson::SizeType>(c - 1)];
    instrument.DConfig()->Channel(c)->ChanInstalled(flag(ch, "installed"));
    CChannelMethPeakTable& table = *instrument.DMethPkTable()->Channel(c);
    const Value& rows = member(ch, "rows");
    const int totalRows = rows.IsArray() ? static_cast<int>(rows.Size()) : 0;
    // "totalRows" can state another count than the rows described: two rows with "totalRows" 5
    // store 5 but fill only rows 1 and 2. Without it the number of rows listed is used.
    table.TotalPeaks(as<std::int16_t>(num(ch, "totalRows", totalRows)));
    for (int i = 1; i <= totalRows; ++i) {
      const Value& row = rows[static_cast<rapidjson::SizeType>(i - 1)];
      CMethPeakTableRecord& rec = *table.Tbl(i);
      rec.Enabled(flag(row, "enabled"));
      rec.PkName(text(row, "name"));
      // A row without an index gets -1 rather than 0, a value that no index counted from 0 or 1
      // can take.
      rec.IndexPEKRRslt(as<std::int16_t>(num(row, "index", -1)));
      rec.Level1(num(row, "level1"));
    }
    CChannelPEKRResults& results = *instrument.DPEKRrslt()->Channel(c);
    const Value& peaks = member(ch, "peaks");
    // A channel entry without "peaks" gets a detected count of 0, so peaks of an earlier run no
    // longer count, though their records are not cleared.
    const int detected = peaks.IsArray() ? static_cast<int>(peaks.Size()) : 0;
    results.PeaksDetected(as<std::int16_t>(detected));
    for (int i = 1; i <= detected; ++i) {
      const Value& p = peaks[static_cast<rapidjson::SizeType>(i - 1)];
      CPEKRPeakResult& out = *results.Peak(i);
      out.PeakIdentified(flag(p, "identified"));
      out.Ret(num(p, "ret"));
      out.Area(num(p, "area"));
      out.Height(num(p, "height"));
      out.ESTD(num(p, "estd"));
      out.NewRF(num(p, "newRF"));
      out.UsedRF(num(p, "usedRF"));
      out.RwFactor(num(p, "rw"));
      out.PeakName(text(p, "name"));
      out.Width(num(p, "width"));
      out.SeparationCode(as<std::int16_t>(num(p, "sepCode")));
      out.Verification(as<std::int16_t>(num(p, "verification")));
      // Left out, the table index is 1, the number of the first row in the method's peak table,
      // and not the usual 0.
      out.PkTableIndex(as<std::int16_t>(num(p, "tableIndex", 1)));
      out.CurrentRFAlarm(flag(p, "currentRFAlarm"));
      out.InitialRFAlarm(flag(p, "initialRFAlarm"));
    }
    // The ambient temperature goes to the object from DChannelStatus, the other readings to the
    // channel inside DStatus. All of them become 0 when left out.
    instrument.DChannelStatus(c)->AmbientTemp(as<std::int32_t>(num(ch, "ambient")));
    CChannelStatus& status = *instrument.DStatus()->Channel(c);
    status.ColumnTemp(num(ch, "columnTemp"));
    status.InjectorTemp(num(ch, "injectorTemp"));
    status.ColumnPressure(num(ch, "columnPressure"));
    status.ColumnTempState(as<std::int32_t>(num(ch, "columnTempState")));
    status.InjectorTempState(as<std::int32_t>(num(ch, "injectorTempState")));
    status.ColumnPressState(as<std::int32_t>(num(ch, "columnPressState")));
  }
}

// Writes the method settings first and then the energy results by name. `error` is written only on
// failure and must not be null then.
bool putEnergy(IInstrument& instrument, const Value& e, std::string* error) {
  CAAEnergyMeasurement& em = *instrument.DAppl()->EM();
  em.MethodMode(as<std::int16_t>(num(e, "method")));
  em.CalorieUnits(as<std::int16_t>(num(e, "units")));
  em.CalorieUnits_gpa(as<std::int16_t>(num(e, "unitsGpa")));
  instrument.DConfig()->InstrInfo()->MPUFirmware(num(e, "firmware", 3.0));
  const Value& values = member(e, "values");
  // Without "values" the energy results stay as they were, and that counts as success.
  if (!values.IsObject()) return true;
  // The first unknown name ends the loop, and the members before it stay written. Each value has
  // to be a number, because GetDouble asserts otherwise.
  for (auto it = values.MemberBegin(); it != values.MemberEnd(); ++it)
    if (!workbench::dataio::WriteEnergyMember(*instrument.DAppEmRslt(), it->name.GetString(), it->value.GetDouble())) {
      *error = std::string("unknown energy member ") + it->name.GetString();
      return false;
    }
  return true;
}

}  // namespace

bool PutRun(IInstrument& instrument, const std::string& json, std::string* error) {
  rapidjson::Document d;
  // Full precision makes rapidjson round each number to the nearest double. Its faster default may
  // be off in the last digits, which could show when the output is compared byte for byte with
  // another writer's.
  d.Parse<rapidjson::kParseFullPrecisionFlag>(json.c_str());
  if (d.HasParseError() || !d.IsObject()) {
    *error = "not a JSON object";
    return false;
  }
  CMethodEnhanced& enhanced = *instrument.DMethEnh();
  // The order matters: all nine are cleared, the listed categories get 1, and "paramIds" comes
  // last so that it wins. Categories [2, 5] with paramIds {"5": 3} leave 1 at 2, 3 at 5 and 0
  // elsewhere.
  for (int c = 0; c < 9; ++c) enhanced.Param(c)->ParamID(0);
  const Value& cats = member(d, "categories");
  if (cats.IsArray())
    for (const Value& c : cats.GetArray()) enhanced.Param(c.GetInt())->ParamID(1);
  const Value& ids = member(d, "paramIds");  // categories with another ParamID than 1
  // JSON member names are texts, hence stoi. A name that does not start with a number makes it
  // throw, so that mistake does not come back as false with `error`.
  if (ids.IsObject())
    for (auto it = ids.MemberBegin(); it != ids.MemberEnd(); ++it)
      enhanced.Param(std::stoi(it->name.GetString()))->ParamID(as<std::int16_t>(it->value.GetDouble()));
  instrument.DMethIntEvents()->AnyAppDisabled(flag(d, "integrationOnly"));
  instrument.DPEKRrslt()->CalibAlarm(as<std::int16_t>(num(d, "calibAlarm")));
  instrument.IKeldaData()->DKeldaDFiles()->Data(text(d, "dataFile"));
  putSample(instrument, member(d, "sample"));
  putAppPeaks(instrument, member(d, "appPeaks"));
  putComponents(instrument, member(d, "components"));
  putChannels(instrument, member(d, "channels"));
  const Value& status = member(d, "status");
  // These three are written on each call, as 0 when left out; the states and the run time below
  // change only when they are named.
  instrument.DStatus()->CabinetPress(num(status, "pressure"));
  instrument.DStatus()->CabinetTemp(as<std::int32_t>(num(status, "temperature")));
  instrument.DStatus()->SampleLineTemp(num(status, "sampleLine"));
  if (has(status, "sampleLineState")) instrument.DStatus()->SampleLineTempState(as<std::int32_t>(num(status, "sampleLineState")));
  if (has(status, "instrumentState")) instrument.DStatus()->InstrumentState(as<std::int32_t>(num(status, "instrumentState")));
  if (has(status, "runTime")) instrument.DStatus()->CurrentRunTime(as<std::int32_t>(num(status, "runTime")));
  // When the whole part is missing, `member` gives the null value, each `has` is false and the
  // automation status stays untouched. The same holds for "config" below.
  const Value& automation = member(d, "automation");
  CAutomationStatus& a = *instrument.DAutomStatus();
  if (has(automation, "runType")) a.RunType(as<std::int32_t>(num(automation, "runType")));
  if (has(automation, "seqLevel")) a.SeqLevel(as<std::int32_t>(num(automation, "seqLevel")));
  if (has(automation, "seqValvePos")) a.SeqValvePos(as<std::int32_t>(num(automation, "seqValvePos")));
  if (has(automation, "valvePos")) a.ValvePos(as<std::int16_t>(num(automation, "valvePos")));
  if (has(automation, "lineNumber")) a.LineNumber(as<std::int32_t>(num(automation, "lineNumber")));
  if (has(automation, "replicate")) a.ReplicateStatus(as<std::int32_t>(num(automation, "replicate")));
  if (has(automation, "execution")) a.ExecutionNumber(as<std::int16_t>(num(automation, "execution")));
  const Value& config = member(d, "config");
  CConfig& c = *instrument.DConfig();
  if (has(config, "serial")) c.InstrInfo()->InstSerialNumber(as<std::int32_t>(num(config, "serial")));
  if (has(config, "analogInputs")) c.MaxAnalogInputs(as<std::int16_t>(num(config, "analogInputs")));
  if (has(config, "digitalInputs")) c.MaxDigitalInputs(as<std::int16_t>(num(config, "digitalInputs")));
  if (has(config, "analogOutputs")) c.Max420mASignals(as<std::int16_t>(num(config, "analogOutputs")));
  // HasMember is asked instead of `has`, which accepts only numbers. A named false is therefore
  // written, while a missing member leaves the setting alone.
  if (d.HasMember("calibCheck")) instrument.DMethCalib()->CalibCheck(flag(d, "calibCheck"));
  // Comes last, so when an energy name is unknown everything above has already been written.
  return putEnergy(instrument, member(d, "energy"), error);
}

}  // namespace dataiotest
