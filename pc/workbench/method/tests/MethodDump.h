/*
 * Turns the method settings reachable from an instrument root into one JSON text, compares two
 * such texts key by key, and writes test values into the same settings. A test can dump the root,
 * change it, dump it again and ask which keys differ. The dump and the fill walk the same objects
 * with the same loop bounds, so a setting added to one belongs in the other as well. The remaining
 * helpers set up the channel configuration and the detected peaks, which the dump does not cover.
 */
#pragma once
// The method objects of a real InstrumentLink root as one flat JSON object ("ch2.ColTemp": 40,
// "pk1.r3.PkName": "Peak3_12.5", ...), the keys whose values differ between two dumps, and a fill
// that gives every dumped value something no default writes (so a default shows as a change).
// Shared by the method-defaults tests, the wizard's window tests and the wizard shown under Xvfb.
#include "IInstrument.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <string>
#include <vector>

namespace methodtest {

// One writer serves one dump: the JSON text gathers in out_ and nothing clears it, so a second
// dump() on the same object would start a second root value behind the first. MethodDump below
// builds a new writer for each text. The root is held by reference and must outlive the writer.
class MethodDumpWriter {
 public:
  explicit MethodDumpWriter(const IInstrument& root) : root_(root) {}

  // Keys are written in a fixed order, the method and its channels first and the calibration last,
  // and ChangedKeys reports in that same order. The set of keys does not depend on the values in
  // the root.
  std::string dump() {
    w_.StartObject();
    const auto m = root_.DMethod();
    put("method.SamplingTime", m->SamplingTime());
    put("method.SampleInletTemp", m->SampleInletTemp());
    put("method.StabilizingTime", m->StabilizingTime());
    put("method.PressurizingTime", m->PressurizingTime());
    put("method.EquilibrationTime", m->EquilibrationTime());
    put("method.PostPumpDelayTime", m->PostPumpDelayTime());
    for (int n = 1; n <= 4; ++n) channelMethod(n);
    const auto e = root_.DMethEnh();
    put("enh.ExportToFile", e->ExportToFile());
    put("enh.ExportToQuillsheet", e->ExportToQuillsheet());
    put("enh.ExportFile", e->ExportFile());
    put("enh.ChromPreFix", e->ChromPreFix());
    put("enh.ChromFilesToHold", e->ChromFilesToHold());
    put("enh.UseRealTime", e->UseRealTime());
    // The parameters count from 0, unlike the channels, so this gives nine keys, enh.Param0 to
    // enh.Param8. Only the ParamID of each is dumped.
    for (int i = 0; i <= 8; ++i) put("enh.Param" + std::to_string(i), e->Param(i)->ParamID());
    const auto ie = root_.DMethIntEvents();
    put("int.PEKROnOff", ie->PEKROnOff());
    put("int.AnyAppDisabled", ie->AnyAppDisabled());
    put("int.AnyAppTestConc", ie->AnyAppTestConc());
    for (int n = 1; n <= 4; ++n) intEvents(n);
    for (int n = 1; n <= 4; ++n) peakTable(n);
    const auto cal = root_.DMethCalib();
    put("cal.TotalCalibLevels", cal->TotalCalibLevels());
    put("cal.CalibCheck", cal->CalibCheck());
    for (int n = 1; n <= 4; ++n) calibration(n);
    w_.EndObject();
    return out_.GetString();
  }

 private:
  void key(const std::string& k) { w_.Key(k.c_str(), static_cast<rapidjson::SizeType>(k.size())); }
  // The return type of the getter picks the overload, so a VariantBool becomes true or false and
  // not 1 or 0.
  void put(const std::string& k, VariantBool v) {
    key(k);
    w_.Bool(v);
  }
  void put(const std::string& k, std::int32_t v) {
    key(k);
    w_.Int(v);
  }
  void put(const std::string& k, std::int16_t v) { put(k, static_cast<std::int32_t>(v)); }
  void put(const std::string& k, std::uint8_t v) { put(k, static_cast<std::int32_t>(v)); }
  // The value has to be finite: with its default flags rapidjson writes nothing for NaN or
  // infinity, so the key would stand without a value and ChangedKeys could not parse the text.
  void put(const std::string& k, double v) {
    key(k);
    w_.Double(v);
  }
  void put(const std::string& k, float v) { put(k, static_cast<double>(v)); }
  void put(const std::string& k, const std::string& v) {
    key(k);
    w_.String(v.c_str(), static_cast<rapidjson::SizeType>(v.size()));
  }

  void channelMethod(int n) {
    const auto c = root_.DMethod()->Channel(n);
    // The channel number in the prefix keeps the keys unique, as in ch2.ColTemp. ChangedKeys looks
    // a key up by name and takes the first match, so two settings under one key would be compared
    // with the wrong value.
    const std::string p = "ch" + std::to_string(n) + ".";
    put(p + "ColTemp", c->ColTemp());
    put(p + "InjTemp", c->InjTemp());
    put(p + "Sensitivity", c->Sensitivity());
    put(p + "InjTime", c->InjTime());
    put(p + "EgcInitP", c->EgcInitP());
    put(p + "EgcInitTime", c->EgcInitTime());
    put(p + "EgcRiseP", c->EgcRiseP());
    put(p + "EgcFinalP", c->EgcFinalP());
    put(p + "Runtime", c->Runtime());
    put(p + "PostSwitchValveDelayTime", c->PostSwitchValveDelayTime());
    put(p + "DetectorOn", c->DetectorOn());
    put(p + "InvertSignal", c->InvertSignal());
    put(p + "LimitCheckON", c->LimitCheckON());
    put(p + "EgcProgrammed", c->EgcProgrammed());
    put(p + "BFTime", c->BFTime());
    put(p + "StartTime", c->StartTime());
    put(p + "StopTime", c->StopTime());
  }

  void intEvents(int n) {
    const auto c = root_.DMethIntEvents()->Channel(n);
    const std::string p = "int" + std::to_string(n) + ".";
    put(p + "TotalEvents", c->TotalEvents());
    put(p + "NoiseReduction", c->NoiseReduction());
    put(p + "RelativeThreshold", c->RelativeThreshold());
    put(p + "ComputeBaseline", c->ComputeBaseline());
    put(p + "SpikeReduction", c->SpikeReduction());
    put(p + "DeltaTime", c->DeltaTime());
    put(p + "DelayTime", c->DelayTime());
    // All thirty records are dumped whatever TotalEvents says, so a value left in an unused record
    // shows up too. With the seven settings above this makes 127 keys for each channel.
    for (int k = 1; k <= 30; ++k) {
      const auto e = c->Events(k);
      const std::string q = p + "e" + std::to_string(k) + ".";
      put(q + "Enabled", e->Enabled());
      put(q + "EventID", e->EventID());
      put(q + "StartTime", e->StartTime());
      put(q + "Value", e->Value());
    }
  }

  void peakTable(int n) {
    const auto t = root_.DMethPkTable()->Channel(n);
    const std::string p = "pk" + std::to_string(n) + ".";
    put(p + "TotalPeaks", t->TotalPeaks());
    // Here too every record is dumped, not only the first TotalPeaks ones. Each of the thirty has
    // 43 values, which with TotalPeaks makes 1291 keys per channel.
    for (int k = 1; k <= 30; ++k) {
      const auto r = t->Tbl(k);
      const std::string q = p + "r" + std::to_string(k) + ".";
      put(q + "Enabled", r->Enabled());
      put(q + "PkName", r->PkName());
      put(q + "PeakID", r->PeakID());
      put(q + "RetTime", r->RetTime());
      put(q + "RetWindow", r->RetWindow());
      put(q + "AbsWindow", r->AbsWindow());
      put(q + "RefPeak", r->RefPeak());
      put(q + "Calibrate", r->Calibrate());
      put(q + "InverseRF", r->InverseRF());
      put(q + "ForceThruOrigin", r->ForceThruOrigin());
      put(q + "UseManualRF", r->UseManualRF());
      put(q + "SelectMode", r->SelectMode());
      put(q + "RRTPeakNumber", r->RRTPeakNumber());
      put(q + "Model", r->Model());
      put(q + "WeightingModel", r->WeightingModel());
      put(q + "UseRFfromOther", r->UseRFfromOther());
      put(q + "MinimumVerificationPerc", r->MinimumVerificationPerc());
      put(q + "MaximumVerificationPerc", r->MaximumVerificationPerc());
      put(q + "InitialRFCheckPerc", r->InitialRFCheckPerc());
      put(q + "CurrentRFCheckPerc", r->CurrentRFCheckPerc());
      put(q + "Level1", r->Level1());
      put(q + "Level2", r->Level2());
      put(q + "Level3", r->Level3());
      put(q + "Level4", r->Level4());
      put(q + "Level5", r->Level5());
      put(q + "Level6", r->Level6());
      put(q + "Level7", r->Level7());
      put(q + "LevelField", r->LevelField());
      put(q + "RelRFToOtherPeak", r->RelRFToOtherPeak());
      put(q + "InterceptCoeff", r->InterceptCoeff());
      put(q + "LinearCoeff", r->LinearCoeff());
      put(q + "QuadraticCoeff", r->QuadraticCoeff());
      put(q + "CubicCoeff", r->CubicCoeff());
      put(q + "RwFactor", r->RwFactor());
      put(q + "ManualRF", r->ManualRF());
      put(q + "GOST7_UA_T2", r->GOST7_UA_T2());
      put(q + "GOST7_UB_T2", r->GOST7_UB_T2());
      put(q + "GOST7_UA_TA1", r->GOST7_UA_TA1());
      put(q + "GOST7_UB_TA1", r->GOST7_UB_TA1());
      put(q + "WindowLeft", r->WindowLeft());
      put(q + "WindowRight", r->WindowRight());
      put(q + "IndexPEKRRslt", r->IndexPEKRRslt());
      put(q + "IsolateFromC6plus", r->IsolateFromC6plus());
    }
  }

  void calibration(int n) {
    const auto c = root_.DMethCalib()->Channel(n);
    const std::string p = "cal" + std::to_string(n) + ".";
    put(p + "CalibrationType", c->CalibrationType());
    put(p + "FactorType", c->FactorType());
    put(p + "ResponseMode", c->ResponseMode());
    put(p + "NormalizeToPerc", c->NormalizeToPerc());
    put(p + "RetTimeUpdatePerc", c->RetTimeUpdatePerc());
    put(p + "InverseRF", c->InverseRF());
    put(p + "ManualCoeffUpdateLock", c->ManualCoeffUpdateLock());
    put(p + "NormalizeYesNo", c->NormalizeYesNo());
    put(p + "RFUnknownPeaks", c->RFUnknownPeaks());
  }

  const IInstrument& root_;
  // Must stay declared before w_: members are initialised in declaration order, and w_ is built on
  // this buffer.
  rapidjson::StringBuffer out_;
  rapidjson::Writer<rapidjson::StringBuffer> w_{out_};
};

inline std::string MethodDump(const IInstrument& root) { return MethodDumpWriter(root).dump(); }

// The keys of `before` whose value differs in `after` (or that `after` lacks), in dump order.
inline std::vector<std::string> ChangedKeys(const std::string& before, const std::string& after) {
  rapidjson::Document a, b;
  a.Parse(before.c_str());
  b.Parse(after.c_str());
  std::vector<std::string> changed;
  // A text that fails to parse leaves its document null. The result is then one made-up entry and
  // not an empty list, so a broken dump cannot pass as no change.
  if (!a.IsObject() || !b.IsObject()) return {"(not a JSON object)"};
  for (auto m = a.MemberBegin(); m != a.MemberEnd(); ++m) {
    const auto other = b.FindMember(m->name);
    // The end test comes first because other may only be dereferenced when the key was found.
    // rapidjson compares numbers by value, so 7 and 7.0 count as equal. Keys that only the second
    // text has are not reported.
    if (other == b.MemberEnd() || other->value != m->value) changed.emplace_back(m->name.GetString());
  }
  return changed;
}

// Every dumped value set to one no default writes: Booleans opposite to their default, numbers
// distinct from each other and from every default, texts non-empty.
inline void FillAwayFromDefaults(const IInstrument& root) {
  // One counter feeds all four lambdas, so no two calls get the same number: SamplingTime is 7,
  // PostPumpDelayTime 12 and channel 1's ColTemp 13. The whole fill makes 4419 calls and ends at
  // 4425, which an int16 holds. A new call in the middle shifts every number after it.
  int next = 7;
  const auto i16 = [&next] { return static_cast<std::int16_t>(next++); };
  const auto i32 = [&next] { return static_cast<std::int32_t>(next++); };
  // The fractions .25 and .5 are exact in binary, so a value comes back unchanged from a double or
  // a float field, while a field that rounded to whole numbers would show.
  const auto dbl = [&next] { return next++ + 0.25; };
  const auto sgl = [&next] { return static_cast<float>(next++) + 0.5F; };
  const auto m = root.DMethod();
  m->SamplingTime(i32());
  m->SampleInletTemp(i32());
  m->StabilizingTime(i32());
  m->PressurizingTime(i32());
  m->EquilibrationTime(i32());
  m->PostPumpDelayTime(i32());
  for (int n = 1; n <= 4; ++n) {
    const auto c = m->Channel(n);
    c->ColTemp(i16());
    c->InjTemp(i16());
    c->Sensitivity(i16());
    c->InjTime(i32());
    c->EgcInitP(i32());
    c->EgcInitTime(i32());
    c->EgcRiseP(i32());
    c->EgcFinalP(i32());
    c->Runtime(i32());
    c->PostSwitchValveDelayTime(i32());
    // Each Boolean constant has to be the opposite of the object's default. If a default changes,
    // its constant has to change with it, or the key no longer differs after the fill.
    c->DetectorOn(false);
    c->InvertSignal(true);
    c->LimitCheckON(false);
    c->EgcProgrammed(true);
    c->BFTime(dbl());
    c->StartTime(dbl());
    c->StopTime(dbl());
  }
  const auto e = root.DMethEnh();
  e->ExportToFile(true);
  e->ExportToQuillsheet(true);
  e->ExportFile("/export/results.txt");
  e->ChromPreFix("Run");
  e->ChromFilesToHold(i32());
  e->UseRealTime(true);
  for (int i = 0; i <= 8; ++i) e->Param(i)->ParamID(1);
  const auto ie = root.DMethIntEvents();
  ie->PEKROnOff(false);
  ie->AnyAppDisabled(true);
  ie->AnyAppTestConc(true);
  for (int n = 1; n <= 4; ++n) {
    const auto c = ie->Channel(n);
    // Takes the next number like the settings after it, 66 on channel 1; it is not the count of
    // the events filled below.
    c->TotalEvents(i16());
    c->NoiseReduction(i32());
    c->RelativeThreshold(i32());
    c->ComputeBaseline(i32());
    c->SpikeReduction(dbl());
    c->DeltaTime(dbl());
    c->DelayTime(dbl());
    for (int k = 1; k <= 30; ++k) {
      const auto r = c->Events(k);
      r->Enabled(true);
      r->EventID(i16());
      r->StartTime(sgl());
      r->Value(sgl());
    }
  }
  for (int n = 1; n <= 4; ++n) {
    const auto t = root.DMethPkTable()->Channel(n);
    t->TotalPeaks(30);
    for (int k = 1; k <= 30; ++k) {
      const auto r = t->Tbl(k);
      r->Enabled(true);
      r->PkName("Methane " + std::to_string(k));
      r->PeakID(i16());
      r->RetTime(sgl());
      r->RetWindow(i32());
      r->AbsWindow(sgl());
      r->RefPeak(true);
      r->Calibrate(false);
      r->InverseRF(true);
      r->ForceThruOrigin(false);
      r->UseManualRF(true);
      // Gives 2, 3, 1 for k = 1, 2, 3 and so stays within 1 to 3, never 0.
      r->SelectMode(static_cast<std::uint8_t>(1 + k % 3));
      r->RRTPeakNumber(1);
      r->Model(i16());
      r->WeightingModel(i16());
      r->UseRFfromOther(i16());
      r->MinimumVerificationPerc(i16());
      r->MaximumVerificationPerc(i16());
      r->InitialRFCheckPerc(i16());
      r->CurrentRFCheckPerc(i16());
      r->Level1(dbl());
      r->Level2(dbl());
      r->Level3(dbl());
      r->Level4(dbl());
      r->Level5(dbl());
      r->Level6(dbl());
      r->Level7(dbl());
      r->LevelField(dbl());
      r->RelRFToOtherPeak(dbl());
      r->InterceptCoeff(dbl());
      r->LinearCoeff(dbl());
      r->QuadraticCoeff(dbl());
      r->CubicCoeff(dbl());
      r->RwFactor(dbl());
      r->ManualRF(dbl());
      r->GOST7_UA_T2(dbl());
      r->GOST7_UB_T2(dbl());
      r->GOST7_UA_TA1(dbl());
      r->GOST7_UB_TA1(dbl());
      r->WindowLeft(dbl());
      r->WindowRight(dbl());
      r->IndexPEKRRslt(i16());
      r->IsolateFromC6plus(true);
    }
  }
  const auto cal = root.DMethCalib();
  cal->TotalCalibLevels(3);
  cal->CalibCheck(true);
  for (int n = 1; n <= 4; ++n) {
    const auto c = cal->Channel(n);
    c->CalibrationType(1);
    c->FactorType(1);
    c->ResponseMode(1);
    c->NormalizeToPerc(i16());
    c->RetTimeUpdatePerc(i16());
    c->InverseRF(true);
    c->ManualCoeffUpdateLock(true);
    c->NormalizeYesNo(true);
    c->RFUnknownPeaks(dbl());
  }
}

// Channels 1 to `installed` installed, the rest not; the pressure unit kPa (0) or psi (1).
inline void InstallChannels(const IInstrument& root, int installed, std::int16_t pressUnit = 0) {
  root.DConfig()->PressUnit(pressUnit);
  // All four flags are written, so a channel from an earlier call is switched off again: installed
  // = 2 gives on, on, off, off, and 0 switches every channel off.
  for (int n = 1; n <= 4; ++n) root.DConfig()->Channel(n)->ChanInstalled(n <= installed);
}

// `count` detected peaks on a channel's results, the k-th at `first` + (k - 1) * `step` seconds.
inline void DetectedPeaks(const IInstrument& root, int channel, int count, double first = 10.0, double step = 5.5) {
  const auto r = root.DPEKRrslt()->Channel(channel);
  r->PeaksDetected(static_cast<std::int16_t>(count));
  // With the defaults the peaks lie at 10.0, 15.5, 21.0 and so on. Times are written for at most
  // 100 peaks, while PeaksDetected keeps the full count; a count of 0 writes no time and leaves
  // earlier ones in place.
  for (int k = 1; k <= count && k <= 100; ++k) r->Peak(k)->Ret(first + (k - 1) * step);
}

}  // namespace methodtest
