/*
 * Drives a transfer test in three steps: set the configuration's limits, fill an application's
 * records with values computed from their index, and after the transfer hand the sent and received
 * applications to RoundTrip. Record numbers are 1-based throughout, and the loop bounds in the
 * filler and in the comparison have to stay equal, or records go unfilled or unchecked. Most
 * values differ from one record to the next, so data stored in a neighbouring slot usually shows
 * up as a difference. RoundTrip asserts nothing itself; it gathers one line of text per mismatch,
 * and the caller decides what to do with them. The method number stored in the sent application
 * selects which energy meter constants are compared.
 */
#pragma once
// What the application settings' transfer tests share: the list items as they travelled, a densely
// used application as the analyser's transfer replay
// (analyzer/ISRV/tests/transfers/application.py, settings with seed 0) builds it, and the field by
// field comparison of what an upload gave back with what was downloaded.
#include "AnyApp.h"
#include "AppParameterMap.h"
#include "ConfigRecords.h"
#include "ListItemTestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace apptest {

using Item = fakeclient::ListItem;

using fakeclient::itemsOf;

// One list call: 'W' (WriteParamList) or 'R' (ReadParamList) and its items.
struct ListCall {
  char kind;
  std::vector<Item> items;
};

// The configuration the replay's download starts from.
inline void configureFull(CConfig& config) {
  // These limits match the loops over AnalIn, DI, IOComp and TX below (6, 16, 20 and 6 records).
  // fillDense dereferences each record without a null check, so change a limit and its loops
  // together.
  config.MaxAnalogInputs(6);
  config.MaxDigitalInputs(16);
  config.Max420mASignals(20);
  config.MaxTXEvents(6);
  config.LCDComport(1);
}

// Every record in use, as the replay's settings(0, method).
inline void fillDense(CAnyApp& app, std::int16_t method) {
  // The application must already provide every record addressed here, since the returned pointers
  // are used unchecked. Multiples of 0.5 and 0.25 are exact in binary: input 3 gets offset 1.5 and
  // scale factor 1.75.
  for (int i = 1; i <= 6; ++i) {
    app.AnalIn(i)->Offset(0.5 * i);
    app.AnalIn(i)->ScaleFac(1.0 + 0.25 * i);
  }
  for (int i = 1; i <= 16; ++i) {
    const auto di = app.DI(i);
    di->DIAssignedFunction(static_cast<std::uint8_t>(i % 4));
    di->DInumber(static_cast<std::int16_t>(i));
    di->DISeqLine(static_cast<std::int16_t>(i % 5 + 1));
  }
  for (int i = 1; i <= 6; ++i) {
    const auto tx = app.TX(i);
    // The event number never equals the record number: record 1 gets 2, record 5 gets 6 and record
    // 6 wraps to 1. Code that mixed up the two would therefore be noticed.
    tx->EventID(static_cast<std::int16_t>(i % 6 + 1));
    tx->ActionTimeSeconds(static_cast<std::int16_t>(30 * i));
    tx->RelayNr(static_cast<std::uint8_t>(i));
    tx->RelayActivated(i % 2 == 1);
  }
  app.AlarmEnabled(true);
  for (int n = 1; n <= 38; ++n) {
    const auto a = app.AlarmerComp(n);
    a->Enabled(true);
    // Gives 1 to 12 and never 0: alarm 11 gets 12 and alarm 12 gets 1. The modulo in CompID does
    // not wrap within 38 alarms, so that is simply n + 1.
    a->ParamType(static_cast<std::uint8_t>(n % 12 + 1));
    a->CompID(static_cast<std::int16_t>(n % 100 + 1));
    a->MinimumValue(n * 0.5);
    a->MaximumValue(100.0 + n);
    a->OutOnSampleType(static_cast<std::int16_t>(n % 4 + 1));
    // The flags use different divisors so that they do not rise and fall together. Alarm 5 sets
    // only ToRelay of the four, alarm 2 only InvertAlarm, alarm 3 only OutOnAllSampleTypes, and
    // alarm 4 sets both inversions.
    a->OutOnAllSampleTypes(n % 3 == 0);
    a->InvertAlarm(n % 2 == 0);
    a->ToRelay(n % 5 == 0);
    a->RelayNr(static_cast<std::uint8_t>(n % 8 + 1));
    a->InvertRelay(n % 4 == 0);
  }
  app.VerfEnabled(true);
  for (int n = 1; n <= 44; ++n) {
    const auto v = app.VerfComp(n);
    v->Enabled(true);
    v->ParamType(static_cast<std::uint8_t>(n % 12 + 1));
    v->CompID(n % 100 + 1);
    // The lower limit is negative and the upper one has a fraction, so a lost sign or a truncation
    // to an integer would show. Record 44 holds -44 and 88.125, both exact in binary.
    v->MinimumValue(-1.0 * n);
    v->MaximumValue(2.0 * n + 0.125);
  }
  app.IOEnabled(true);
  // The two ignore flags get opposite values, so exchanging them is detected.
  app.IOIgnoreZeroConc(true);
  app.IOIgnoreOutOfRangeConc(false);
  for (int i = 1; i <= 20; ++i) {
    const auto o = app.IOComp(i);
    o->Enabled(true);
    o->ParamType(static_cast<std::uint8_t>(i % 12 + 1));
    o->CompID(static_cast<std::int16_t>(i));
    o->LowSignal(4.0f);
    // Falls from 19.5 for signal 1 to 10 for signal 20, always above the low signal of 4. The
    // startup signal rises from 4.25 to 9 and stays between the two. All are multiples of 0.25, so
    // the casts to float lose nothing.
    o->HighSignal(static_cast<float>(20.0 - i * 0.5));
    o->LowConc(-0.5 * i);
    o->HighConc(10.0 * i);
    o->AnalogChan(i);
    o->OutOnSampleType(static_cast<std::int16_t>(i % 4 + 1));
    o->StartupSignal(static_cast<float>(4.0 + i * 0.25));
  }
  app.ChannelNrC6(2);
  app.PeakNrC6(7);
  // The by-difference settings are filled for every method, but RoundTrip expects them back only
  // for the two Gost methods and expects false and 0 otherwise.
  app.EnableComponentByDiff(true);
  app.ChannelNrComponentByDiff(3);
  app.PeakNrComponentByDiff(11);
  app.C6PlusSplit(true);
  // The four values add up to exactly 1, with no rounding.
  app.C6Value(0.5);
  app.C7Value(0.25);
  app.C8Value(0.125);
  app.C9Value(0.125);
  app.LUIContrast(40);
  app.LUIBackLight(7);
  app.LUIIntervalTime(12);
  for (int r = 1; r <= 30; ++r) {
    const auto row = app.LUI(r);
    row->Enabled(true);
    row->ParamID(2200 + r);
    row->Channel(static_cast<std::uint8_t>(r % 4 + 1));
    row->PeakNr(static_cast<std::int16_t>(r));
    row->Line(static_cast<std::uint8_t>(r % 4 + 1));
    row->Scrollable(true);
    row->TypeValue(static_cast<std::uint8_t>(r % 2));
  }
  for (int n = 1; n <= 100; ++n) {
    const auto c = app.NormComp(n);
    c->Enabled(true);
    // Name lengths vary from 4 to 20 characters. C17 gets no x at all, while C16 and C100 get 16
    // and 15 of them and reach exactly 20. The substr keeps that upper bound if the pattern or the
    // count is changed; with the present numbers it cuts nothing.
    c->PkName(("C" + std::to_string(n) + "-" + std::string(static_cast<std::size_t>(n % 17), 'x')).substr(0, 20));
    c->Channel(n % 4 + 1);
    c->BridgeCompNr(static_cast<std::int16_t>(n % 3));
    c->Ignore(n % 7 == 0);
    c->EstimatedConc(n % 5 == 0);
    // Most multiples of 0.01 have no exact binary form, and the comparison uses plain equality, so
    // a transfer that narrowed these to float would be reported.
    c->EstConc(0.01 * n);
    c->TestConc(0.02 * n);
    c->PEKRPkTableNr(static_cast<std::int16_t>(n % 30 + 1));
    c->EqualsOtherPeakNr(static_cast<std::int16_t>(n % 9));
    // Follows EqualsOtherPeakNr: component 9 refers to peak 0 with 0 percent, component 10 to peak
    // 1 with 1.5 percent.
    c->EqualsOtherPeakConcPerc(1.5 * (n % 9));
    c->GroupNr(static_cast<std::int16_t>(n % 6));
    c->ExcludeFromC6Summation(n % 4 == 0);
  }
  const auto em = app.EM();
  // Only the mode depends on the argument. The constants of every method are filled regardless,
  // and the comparison picks those that belong to the mode.
  em->MethodMode(method);
  em->RefPressure(101.325);
  em->RefTemp(25.0);
  em->BasePressure(101.325);
  em->BaseTemp(15.0);
  em->CombustionTemp(25.0);
  em->Zair(0.99958);
  em->SaturatedWaterConstant(0.0174);
  em->PWaterConstant(0.25636);
  // Three different numbers, so a unit stored in one of the other unit fields is detected.
  em->CalorieUnits(2);
  em->CalorieUnits_gpa(6);
  em->CalorieUnits_gpa_mass(11);
  for (int n = 1; n <= 100; ++n) {
    const auto c = app.EMComp(n);
    c->Enabled(true);
    // Ties energy meter component n to NormComp(n); the comparison follows this index to find the
    // expected name.
    c->Index(static_cast<std::int16_t>(n));
    c->MW(16.0 + n);
    // Within one record every floating-point constant has its own value, so a getter or list
    // position mixed up with another shows. Component 1 has 891 for Hs_iso, 892 for Hs_mol_iso and
    // 892.5 for Hv_mol_astm_gross.
    c->Hs_iso(890.0 + n);
    c->Hi_iso(800.0 + n);
    c->SF_iso(0.0447 + n * 1e-4);
    c->Density(0.7 + n * 1e-3);
    c->Hs_m_iso(55.0 + n);
    c->Hi_m_iso(50.0 + n);
    c->Hs_mol_iso(891.0 + n);
    c->Hi_mol_iso(802.0 + n);
    c->Bj(static_cast<std::int16_t>(n % 3));
    c->Hv_gpa_gross(1010.0 + n);
    c->SF_gpa(0.0116 + n * 1e-4);
    c->hv_gpa_net(909.0 + n);
    c->gpa_volume_factor(59.1 + n);
    c->Hv_m_gpa_gross(23000.0 + n);
    c->Hv_m_gpa_net(20000.0 + n);
    c->Hv_astm_gross(1012.0 + n);
    c->SF_astm(0.0117 + n * 1e-4);
    c->hv_astm_net(911.0 + n);
    c->astm_volume_factor(59.2 + n);
    c->Hv_m_astm_gross(23001.0 + n);
    c->Hv_m_astm_net(20001.0 + n);
    c->Hv_mol_astm_gross(891.5 + n);
    c->Hv_mol_astm_net(802.5 + n);
    // Component 1 gets type 1, component 2 gets type 2 and all others get 0.
    c->CompType(static_cast<std::uint8_t>(n == 1 ? 1 : n == 2 ? 2 : 0));
  }
}

// Differences between what was downloaded (`sent`, as the download left it) and what the upload
// stored (`got`): every field the map carries for the method and with every gate open. Constants
// the download sends as 0.0 for a method come back as 0.
class RoundTrip {
 public:
  // Stays empty when everything matches. Nothing clears it, so a second compare on the same object
  // appends to the earlier findings.
  std::vector<std::string> wrong;

  // Takes the sent application first, whereas same() takes the received value first; swapping them
  // would mislabel the messages. The method is read from the sent side, so a wrongly received mode
  // is reported once as EM.MethodMode and does not change which fields are checked.
  void compare(const CAnyApp& sent, const CAnyApp& got) {
    const std::int16_t method = sent.EM()->MethodMode();
    const bool gost = method == AnyApp::kMethodGost || method == AnyApp::kMethodGost31369;
// Only forwards to same(), and is undefined again at the end of the function so that it does not
// leak into files including this header. Flags are wrapped in bool() so that both sides have one
// type, as the template needs.
#define IL_SAME(path, a, b) same(path, a, b)
    IL_SAME("AlarmEnabled", bool(got.AlarmEnabled()), bool(sent.AlarmEnabled()));
    // fillDense does not set the totals directly; whatever total the sent application reports is
    // what the received one must report too.
    IL_SAME("AlarmTotalComp", got.AlarmTotalComp(), sent.AlarmTotalComp());
    IL_SAME("VerfEnabled", bool(got.VerfEnabled()), bool(sent.VerfEnabled()));
    IL_SAME("VerfTotalComp", got.VerfTotalComp(), sent.VerfTotalComp());
    IL_SAME("IOEnabled", bool(got.IOEnabled()), bool(sent.IOEnabled()));
    IL_SAME("IOTotalComp", got.IOTotalComp(), sent.IOTotalComp());
    IL_SAME("IOIgnoreZeroConc", bool(got.IOIgnoreZeroConc()), bool(sent.IOIgnoreZeroConc()));
    IL_SAME("IOIgnoreOutOfRangeConc", bool(got.IOIgnoreOutOfRangeConc()), bool(sent.IOIgnoreOutOfRangeConc()));
    IL_SAME("MetTotalComps", got.MetTotalComps(), sent.MetTotalComps());
    IL_SAME("MetUseBridgeComps", bool(got.MetUseBridgeComps()), bool(sent.MetUseBridgeComps()));
    IL_SAME("ChannelNrC6", got.ChannelNrC6(), sent.ChannelNrC6());
    IL_SAME("PeakNrC6", got.PeakNrC6(), sent.PeakNrC6());
    IL_SAME("EnableComponentByDiff", bool(got.EnableComponentByDiff()), gost && sent.EnableComponentByDiff());
    // The conditional mixes a 16-bit value with the int 0 and so has type int. Without the cast
    // back, the template could not deduce a single type for both sides.
    IL_SAME("ChannelNrComponentByDiff", got.ChannelNrComponentByDiff(),
            std::int16_t(gost ? sent.ChannelNrComponentByDiff() : 0));
    IL_SAME("PeakNrComponentByDiff", got.PeakNrComponentByDiff(), std::int16_t(gost ? sent.PeakNrComponentByDiff() : 0));
    IL_SAME("C6PlusSplit", bool(got.C6PlusSplit()), bool(sent.C6PlusSplit()));
    IL_SAME("C6Value", got.C6Value(), sent.C6Value());
    IL_SAME("C7Value", got.C7Value(), sent.C7Value());
    IL_SAME("C8Value", got.C8Value(), sent.C8Value());
    IL_SAME("C9Value", got.C9Value(), sent.C9Value());
    IL_SAME("LUIContrast", got.LUIContrast(), sent.LUIContrast());
    IL_SAME("LUIBackLight", got.LUIBackLight(), sent.LUIBackLight());
    IL_SAME("LUIIntervalTime", got.LUIIntervalTime(), sent.LUIIntervalTime());
    IL_SAME("LUITotalParams", got.LUITotalParams(), sent.LUITotalParams());
    for (int i = 1; i <= 6; ++i) {
      const auto g = got.AnalIn(i), s = sent.AnalIn(i);
      IL_SAME(at("AnalIn", i, "Offset"), g->Offset(), s->Offset());
      IL_SAME(at("AnalIn", i, "ScaleFac"), g->ScaleFac(), s->ScaleFac());
    }
    for (int i = 1; i <= 16; ++i) {
      const auto g = got.DI(i), s = sent.DI(i);
      IL_SAME(at("DI", i, "DIAssignedFunction"), g->DIAssignedFunction(), s->DIAssignedFunction());
      IL_SAME(at("DI", i, "DInumber"), g->DInumber(), s->DInumber());
      IL_SAME(at("DI", i, "DISeqLine"), g->DISeqLine(), s->DISeqLine());
    }
    for (int i = 1; i <= 6; ++i) {
      const auto g = got.TX(i), s = sent.TX(i);
      IL_SAME(at("TX", i, "EventID"), g->EventID(), s->EventID());
      IL_SAME(at("TX", i, "ActionTimeSeconds"), g->ActionTimeSeconds(), s->ActionTimeSeconds());
      IL_SAME(at("TX", i, "RelayNr"), g->RelayNr(), s->RelayNr());
      IL_SAME(at("TX", i, "RelayActivated"), bool(g->RelayActivated()), bool(s->RelayActivated()));
    }
    for (int n = 1; n <= 38; ++n) {
      const auto g = got.AlarmerComp(n), s = sent.AlarmerComp(n);
      IL_SAME(at("Alarm", n, "Enabled"), bool(g->Enabled()), bool(s->Enabled()));
      IL_SAME(at("Alarm", n, "ParamType"), g->ParamType(), s->ParamType());
      IL_SAME(at("Alarm", n, "CompID"), g->CompID(), s->CompID());
      IL_SAME(at("Alarm", n, "MinimumValue"), g->MinimumValue(), s->MinimumValue());
      IL_SAME(at("Alarm", n, "MaximumValue"), g->MaximumValue(), s->MaximumValue());
      IL_SAME(at("Alarm", n, "OutOnSampleType"), g->OutOnSampleType(), s->OutOnSampleType());
      IL_SAME(at("Alarm", n, "OutOnAllSampleTypes"), bool(g->OutOnAllSampleTypes()), bool(s->OutOnAllSampleTypes()));
      IL_SAME(at("Alarm", n, "InvertAlarm"), bool(g->InvertAlarm()), bool(s->InvertAlarm()));
      IL_SAME(at("Alarm", n, "ToRelay"), bool(g->ToRelay()), bool(s->ToRelay()));
      IL_SAME(at("Alarm", n, "RelayNr"), g->RelayNr(), s->RelayNr());
      IL_SAME(at("Alarm", n, "InvertRelay"), bool(g->InvertRelay()), bool(s->InvertRelay()));
    }
    for (int n = 1; n <= 44; ++n) {
      const auto g = got.VerfComp(n), s = sent.VerfComp(n);
      IL_SAME(at("Verf", n, "Enabled"), bool(g->Enabled()), bool(s->Enabled()));
      IL_SAME(at("Verf", n, "ParamType"), g->ParamType(), s->ParamType());
      IL_SAME(at("Verf", n, "CompID"), g->CompID(), s->CompID());
      IL_SAME(at("Verf", n, "MinimumValue"), g->MinimumValue(), s->MinimumValue());
      IL_SAME(at("Verf", n, "MaximumValue"), g->MaximumValue(), s->MaximumValue());
    }
    for (int i = 1; i <= 20; ++i) {
      const auto g = got.IOComp(i), s = sent.IOComp(i);
      IL_SAME(at("IO", i, "Enabled"), bool(g->Enabled()), bool(s->Enabled()));
      IL_SAME(at("IO", i, "ParamType"), g->ParamType(), s->ParamType());
      IL_SAME(at("IO", i, "CompID"), g->CompID(), s->CompID());
      IL_SAME(at("IO", i, "LowSignal"), g->LowSignal(), s->LowSignal());
      IL_SAME(at("IO", i, "HighSignal"), g->HighSignal(), s->HighSignal());
      IL_SAME(at("IO", i, "LowConc"), g->LowConc(), s->LowConc());
      IL_SAME(at("IO", i, "HighConc"), g->HighConc(), s->HighConc());
      IL_SAME(at("IO", i, "AnalogChan"), g->AnalogChan(), s->AnalogChan());
      IL_SAME(at("IO", i, "OutOnSampleType"), g->OutOnSampleType(), s->OutOnSampleType());
      IL_SAME(at("IO", i, "StartupSignal"), g->StartupSignal(), s->StartupSignal());
    }
    for (int n = 1; n <= 100; ++n) {
      const auto g = got.NormComp(n), s = sent.NormComp(n);
      IL_SAME(at("Norm", n, "Enabled"), bool(g->Enabled()), bool(s->Enabled()));
      // Expects the record's own number instead of the sent value, because fillDense never sets
      // PkID.
      IL_SAME(at("Norm", n, "PkID"), g->PkID(), std::int16_t(n));
      IL_SAME(at("Norm", n, "PkName"), g->PkName(), s->PkName());
      IL_SAME(at("Norm", n, "Channel"), g->Channel(), s->Channel());
      IL_SAME(at("Norm", n, "BridgeCompNr"), g->BridgeCompNr(), s->BridgeCompNr());
      IL_SAME(at("Norm", n, "Ignore"), bool(g->Ignore()), bool(s->Ignore()));
      IL_SAME(at("Norm", n, "EstimatedConc"), bool(g->EstimatedConc()), bool(s->EstimatedConc()));
      IL_SAME(at("Norm", n, "EstConc"), g->EstConc(), s->EstConc());
      IL_SAME(at("Norm", n, "TestConc"), g->TestConc(), s->TestConc());
      IL_SAME(at("Norm", n, "PEKRPkTableNr"), g->PEKRPkTableNr(), s->PEKRPkTableNr());
      IL_SAME(at("Norm", n, "EqualsOtherPeakNr"), g->EqualsOtherPeakNr(), s->EqualsOtherPeakNr());
      IL_SAME(at("Norm", n, "EqualsOtherPeakConcPerc"), g->EqualsOtherPeakConcPerc(), s->EqualsOtherPeakConcPerc());
      IL_SAME(at("Norm", n, "GroupNr"), g->GroupNr(), s->GroupNr());
      IL_SAME(at("Norm", n, "ExcludeFromC6Summation"), bool(g->ExcludeFromC6Summation()),
              bool(s->ExcludeFromC6Summation()));
    }
    for (int r = 1; r <= 30; ++r) {
      const auto g = got.LUI(r), s = sent.LUI(r);
      IL_SAME(at("LUI", r, "Enabled"), bool(g->Enabled()), bool(s->Enabled()));
      IL_SAME(at("LUI", r, "ParamID"), g->ParamID(), s->ParamID());
      IL_SAME(at("LUI", r, "Channel"), g->Channel(), s->Channel());
      IL_SAME(at("LUI", r, "PeakNr"), g->PeakNr(), s->PeakNr());
      IL_SAME(at("LUI", r, "Line"), g->Line(), s->Line());
      IL_SAME(at("LUI", r, "TypeValue"), g->TypeValue(), s->TypeValue());
    }
    compareEnergyMeter(sent, got, method);
#undef IL_SAME
  }

 private:
  // Builds the label of a finding, for example "DI(3).DInumber".
  static std::string at(const char* table, int i, const char* field) {
    return std::string(table) + "(" + std::to_string(i) + ")." + field;
  }
  // Compares with plain equality and no tolerance, so two NaNs count as different. The unary plus
  // promotes 8-bit values to int; otherwise a relay number of 65 would print as the letter A.
  // Seventeen significant digits are enough to tell any two doubles apart in the message.
  template <class T>
  void same(const std::string& path, const T& got, const T& want) {
    if (got == want) return;
    std::ostringstream os;
    os.precision(17);
    os << path << " " << +got << ", sent " << +want;
    wrong.push_back(os.str());
  }
  // Strings need their own overload because unary plus is not defined for them; a non-template is
  // preferred when both match equally well. The quotes make an empty name or trailing blanks
  // visible.
  void same(const std::string& path, const std::string& got, const std::string& want) {
    if (got != want) wrong.push_back(path + " '" + got + "', sent '" + want + "'");
  }

  void compareEnergyMeter(const CAnyApp& sent, const CAnyApp& got, std::int16_t method) {
    const auto g = got.EM(), s = sent.EM();
    same("EM.MethodMode", g->MethodMode(), s->MethodMode());
    same("EM.TotalComp", g->TotalComp(), s->TotalComp());
    // Each family checks only its own header constants; for a method in neither branch, only the
    // mode and the component total are compared.
    if (AnyApp::IsIsoFamily(method)) {
      same("EM.RefPressure", g->RefPressure(), s->RefPressure());
      same("EM.RefTemp", g->RefTemp(), s->RefTemp());
      same("EM.BasePressure", g->BasePressure(), s->BasePressure());
      same("EM.BaseTemp", g->BaseTemp(), s->BaseTemp());
      same("EM.Zair", g->Zair(), s->Zair());
      same("EM.SaturatedWaterConstant", g->SaturatedWaterConstant(), s->SaturatedWaterConstant());
      same("EM.CalorieUnits", g->CalorieUnits(), s->CalorieUnits());
      if (method == AnyApp::kMethodIso2016) same("EM.CombustionTemp", g->CombustionTemp(), s->CombustionTemp());
    } else if (method == AnyApp::kMethodGpa || method == AnyApp::kMethodAstm) {
      // RefTemp, Zair and CombustionTemp are not compared for these two methods, although
      // fillDense sets them.
      same("EM.RefPressure", g->RefPressure(), s->RefPressure());
      same("EM.BasePressure", g->BasePressure(), s->BasePressure());
      same("EM.BaseTemp", g->BaseTemp(), s->BaseTemp());
      same("EM.PWaterConstant", g->PWaterConstant(), s->PWaterConstant());
      same("EM.SaturatedWaterConstant", g->SaturatedWaterConstant(), s->SaturatedWaterConstant());
      same("EM.CalorieUnits_gpa", g->CalorieUnits_gpa(), s->CalorieUnits_gpa());
      same("EM.CalorieUnits_gpa_mass", g->CalorieUnits_gpa_mass(), s->CalorieUnits_gpa_mass());
    }
    using C = CAAEMCompConstRec;
    // Pairs a label with a pointer to a const getter returning double, so one loop can check a
    // different set of constants for each method. Getters of other types, such as Bj, cannot go in
    // this list.
    struct Field {
      const char* name;
      double (C::*get)() const;
    };
    // Remains empty for a method that no branch names; the loop below then checks only the fields
    // common to all methods.
    std::vector<Field> fields;
    // The two special cases have to come before the IsIsoFamily test. If the family test came
    // first, any of them it accepts would be checked against the longer list of seven constants.
    if (method == AnyApp::kMethodIso2016) {
      fields = {{"SF_iso", &C::SF_iso}, {"Hs_mol_iso", &C::Hs_mol_iso}};
    } else if (method == AnyApp::kMethodGost) {
      fields = {{"Hs_iso", &C::Hs_iso}, {"Hi_iso", &C::Hi_iso}, {"Density", &C::Density}};
    } else if (AnyApp::IsIsoFamily(method)) {
      fields = {{"Hs_iso", &C::Hs_iso},     {"Hi_iso", &C::Hi_iso},         {"SF_iso", &C::SF_iso},
                {"Hs_m_iso", &C::Hs_m_iso}, {"Hi_m_iso", &C::Hi_m_iso},     {"Hs_mol_iso", &C::Hs_mol_iso},
                {"Hi_mol_iso", &C::Hi_mol_iso}};
    } else if (method == AnyApp::kMethodGpa) {
      fields = {{"Hv_gpa_gross", &C::Hv_gpa_gross}, {"SF_gpa", &C::SF_gpa},
                {"hv_gpa_net", &C::hv_gpa_net},     {"gpa_volume_factor", &C::gpa_volume_factor},
                {"Hv_m_gpa_gross", &C::Hv_m_gpa_gross}, {"Hv_m_gpa_net", &C::Hv_m_gpa_net}};
    } else if (method == AnyApp::kMethodAstm) {
      fields = {{"Hv_astm_gross", &C::Hv_astm_gross},       {"SF_astm", &C::SF_astm},
                {"hv_astm_net", &C::hv_astm_net},           {"astm_volume_factor", &C::astm_volume_factor},
                {"Hv_m_astm_gross", &C::Hv_m_astm_gross},   {"Hv_m_astm_net", &C::Hv_m_astm_net},
                {"Hv_mol_astm_gross", &C::Hv_mol_astm_gross}, {"Hv_mol_astm_net", &C::Hv_mol_astm_net}};
    }
    for (int n = 1; n <= 100; ++n) {
      const auto gc = got.EMComp(n), sc = sent.EMComp(n);
      same(at("EMComp", n, "Enabled"), bool(gc->Enabled()), bool(sc->Enabled()));
      // For a component that was not enabled when sent, only the flag itself matters; whatever
      // else the received slot holds is ignored.
      if (!sc->Enabled()) continue;
      same(at("EMComp", n, "Index"), gc->Index(), sc->Index());
      same(at("EMComp", n, "MW"), gc->MW(), sc->MW());
      same(at("EMComp", n, "CompType"), gc->CompType(), sc->CompType());
      // The expected name comes from the sent normalisation table through the component's index,
      // not from the sent energy meter record. Component 5 has index 5 and must come back as
      // "C5-xxxxx". If the index leads to no record, an empty name is expected.
      const auto norm = sent.NormComp(sc->Index());
      same(at("EMComp", n, "PkName"), gc->PkName(), norm ? norm->PkName() : std::string());
      if (method == AnyApp::kMethodIso2016) same(at("EMComp", n, "Bj"), gc->Bj(), sc->Bj());
      // The member pointer is applied to the raw pointer from the handle's get(), while f.get is
      // the getter stored in Field. The outer parentheses are required because a call binds
      // tighter than the member pointer operator.
      for (const Field& f : fields) same(at("EMComp", n, f.name), (gc.get()->*f.get)(), (sc.get()->*f.get)());
    }
  }
};

}  // namespace apptest
