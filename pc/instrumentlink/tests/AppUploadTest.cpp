// The application upload against the recording fake client library: the lists it asks (typed from
// the upload's steps), the defaults it starts from, how it stores each value, its failures; then the
// round trip through the fake acting as the analyser's store, and the lists of the analyser side's
// application replay in its order.
#include "AppOnFakeFixture.h"
#include "AppParameterMap.h"
#include "AppSettingsTransfer.h"
#include "LinkTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <type_traits>

namespace {

using apptest::Item;
using apptest::ListCall;

// An asked item: number, Channel, Step.
using Ask = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;
using AskList = std::vector<Ask>;

// Drops the method, the values and the errors of a recorded list, so that two lists compare by
// what they ask and in which order.
AskList asked(const ListCall& c) {
  AskList out;
  for (const Item& i : c.items) out.emplace_back(i.parm, i.channel, i.step);
  return out;
}
// Gives all the numbers one Channel and Step: plain({2003, 2004}, 1) is (2003, 1, 0), (2004, 1,
// 0). Lists that vary either are put together with += below.
AskList plain(std::initializer_list<std::uint32_t> parms, std::uint32_t channel = 0, std::uint32_t step = 0) {
  AskList out;
  for (std::uint32_t p : parms) out.emplace_back(p, channel, step);
  return out;
}
AskList& operator+=(AskList& a, const AskList& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class AppUpload : public apptest::AppOnFake {
 protected:
  // Counts of one record each (three components), GPA energy meter with one component, no display.
  void smallCounts() {
    // These counts size the later lists: 2045 the analog inputs, 2000 the digital inputs, 2029 the
    // alarms, 2040 the verification checks, 2010 the outputs, 2019 the normalisation components
    // and 2101 the energy-meter components. 2100 is the method, where 2 is GPA. A test that leaves
    // a count out gets no list for that section.
    value(2045, 1);
    value(2000, 1);
    value(2029, 1);
    value(2040, 1);
    value(2010, 1);
    value(2019, 3);
    value(2100, 2);
    value(2101, 1);
  }
  void name(std::uint32_t step, const std::vector<std::int32_t>& codes) {
    // A name travels as one item per character: the Channel is the character's position from 1 and
    // the Step is the component. Code 72 at index 1 of component 1 is therefore 2021 with Channel
    // 2, Step 1.
    for (std::size_t p = 0; p < codes.size(); ++p) value(2021, codes[p], static_cast<std::uint32_t>(p + 1), step);
  }
  std::string nameBytes(int n) const {
    // Takes the 20 name bytes straight from the record, behind its first two bytes, because
    // PkName() does not show the NULs that fill the field.
    const auto& r = app_->NormComp(n)->record();
    return std::string(reinterpret_cast<const char*>(r.data()) + 2, 20);
  }
};

TEST_F(AppUpload, ListsInOrder) {
  // A display port is needed for the 11004 and 11008 lists at the end of the sequence; with port 0
  // the upload asks for neither.
  config_->LCDComport(1);
  value(2045, 2);
  value(2000, 2);
  value(2029, 1);
  value(2040, 2);
  value(2010, 1);
  value(2019, 1);
  value(2100, 2);
  value(2101, 2);
  value(11007, 25);
  EXPECT_EQ(AnyApp::UploadApplication(), 0);

  // The expected sequence is written out from the counts above. A count of 2 doubles the section's
  // items, by Channel for analog and digital inputs and by Step for checks and energy-meter
  // components.
  std::vector<AskList> want;
  want.push_back(plain({2045, 2000, 2028, 2029, 2039, 2040, 2009, 2010, 2059, 2060, 2019, 2020, 2056, 2057, 2062,
                        2063, 2064}));
  // Both inputs share one list, grouped by input and not by parameter number: 2003 and 2004 for
  // Channel 1, then the same pair for Channel 2.
  AskList analog = plain({2003, 2004}, 1);
  analog += plain({2003, 2004}, 2);
  want.push_back(analog);
  AskList digital = plain({2001, 2054, 2002}, 1);
  digital += plain({2001, 2054, 2002}, 2);
  // The C6+ items ride at the end of the digital-input list and do not depend on the digital-input
  // count, so they are still asked when that count is missing.
  digital += plain({2067});
  for (std::uint32_t k = 1; k <= 4; ++k) digital += plain({2068}, 0, k);
  want.push_back(digital);
  want.push_back(plain({2031, 2032, 2033, 2034, 2030, 2038, 2035, 2036, 2037, 2058}, 0, 1));
  AskList checks = plain({2041, 2042, 2043, 2044}, 0, 1);
  checks += plain({2041, 2042, 2043, 2044}, 0, 2);
  want.push_back(checks);
  want.push_back(plain({2011, 2012, 2013, 2014, 2015, 2016, 2017, 2018, 2061}, 1));
  // One component makes 31 items: 20 name characters that use the Channel as position, then 11
  // settings with Channel 0 and the component as Step.
  AskList norm;
  for (std::uint32_t p = 1; p <= 20; ++p) norm.emplace_back(2021, p, 1);
  norm += plain({2022, 2023, 2024, 2025, 2026, 2027, 2051, 2052, 2053, 2055, 2066}, 0, 1);
  want.push_back(norm);
  // The six timed relays have no count in the settings list, so they are always asked in full.
  // 2008 comes before 2007 in each group.
  AskList relays;
  for (std::uint32_t i = 1; i <= 6; ++i) relays += plain({2005, 2006, 2008, 2007}, 0, i);
  want.push_back(relays);
  // The energy-meter list asks for the items of all methods at once. Which of the answers are
  // stored is decided afterwards from 2100.
  want.push_back(plain({2100, 2101, 2102, 2103, 2104, 2149, 2105, 2106, 2107, 2145, 2130, 2146, 2147, 2108, 2109,
                        2110, 2111, 2112, 2113, 2114, 2115, 2116, 2117}));
  // Unlike the checks, which share a list, each energy-meter component has a list of its own.
  for (std::uint32_t n = 1; n <= 2; ++n)
    want.push_back(plain({2118, 2119, 2120, 2121, 2122, 2123, 2135, 2136, 2137, 2138, 2148, 2124, 2125, 2131, 2133,
                          2139, 2140, 2126, 2127, 2132, 2134, 2141, 2142, 2143, 2144, 2129, 2128},
                         0, n));
  want.push_back(plain({11004, 11005, 11006, 11007}));
  // Display rows are read ten to a list with five items a row, so 25 rows give lists of 50, 50 and
  // 25 items. On this firmware a row asks for 11013 and 11012, not 11011.
  for (std::uint32_t first : {1u, 11u, 21u}) {
    AskList rows;
    for (std::uint32_t r = first; r <= 25 && r < first + 10; ++r) rows += plain({11008, 11009, 11010, 11013, 11012}, 0, r);
    want.push_back(rows);
  }

  const auto got = listCalls();
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE("list " + std::to_string(k));
    EXPECT_EQ(got[k].kind, 'R');
    EXPECT_EQ(asked(got[k]), want[k]);
    for (const Item& i : got[k].items) EXPECT_EQ(i.method, 0u);
  }
  // The row count alone decides Enabled: no item carries it, so rows 1 to 25 are switched on and
  // 26 to 30 stay off after the reset.
  for (int r = 1; r <= 30; ++r) EXPECT_EQ(bool(app_->LUI(r)->Enabled()), r <= 25) << r;
  EXPECT_TRUE(recorder_->messages.empty());
}

// Every setting the reset names at its default, the others kept: every list refused as a whole.
TEST_F(AppUpload, DefaultsWhenEveryListIsRefused) {
  // Filling everything first makes the checks below meaningful: a default found afterwards was put
  // there by the reset, and a dense value found afterwards was left alone by it.
  apptest::configureFull(*config_);
  apptest::fillDense(*app_, 7);
  // The held count of 30 rows gives three display-row lists. With the settings, C6+, relay,
  // energy-meter and display-settings lists that makes the eight lists counted below.
  app_->LUITotalParams(30);
  // 500 differs from every component's own number, so PkID equal to n later proves that the reset
  // wrote it.
  for (int n = 1; n <= 100; ++n) app_->NormComp(n)->PkID(500);
  fake_.SetResult("ReadParamList", 6);
  EXPECT_EQ(AnyApp::UploadApplication(), 6);
  // Eight lists are refused with status 6, yet it is announced once; the status is also the
  // upload's return value.
  const linktest::Messages oneMessage = {{"Upload Application; ReadParamList error=6", 0}};
  EXPECT_EQ(recorder_->messages, oneMessage);
  // Settings, the C6+ items of the digital-input list, timed relays, energy meter, display settings,
  // then the display rows of the count the PC held (the refused list stored none): nothing else is
  // asked without counts.
  EXPECT_EQ(fake_.ListCount(), 8);

  // Mismatches are collected instead of asserted one by one, so a broken reset gives a single
  // failure with the number of wrong fields and the first of them.
  std::vector<std::string> wrong;
  const auto expect = [&](const std::string& what, double got, double want) {
    if (got != want) wrong.push_back(what + " " + std::to_string(got) + " want " + std::to_string(want));
  };
  for (int i = 1; i <= 6; ++i) {
    expect("AnalIn.Offset", app_->AnalIn(i)->Offset(), 0);
    // The neutral scale factor is 1, not 0; a reset that simply zeroed the record would fail here.
    expect("AnalIn.ScaleFac", app_->AnalIn(i)->ScaleFac(), 1);
  }
  for (int i = 1; i <= 16; ++i) {
    expect("DI.DIAssignedFunction", app_->DI(i)->DIAssignedFunction(), 0);
    expect("DI.DISeqLine", app_->DI(i)->DISeqLine(), 1);
    expect("DI.DInumber", app_->DI(i)->DInumber(), 0);
  }
  expect("AlarmEnabled", app_->AlarmEnabled(), 0);
  expect("AlarmTotalComp", app_->AlarmTotalComp(), 0);
  for (int n = 1; n <= 38; ++n) {
    const auto a = app_->AlarmerComp(n);
    for (double v : {double(a->Enabled()), double(a->ParamType()), double(a->CompID()), a->MinimumValue(),
                     a->MaximumValue(), double(a->OutOnSampleType()), double(a->OutOnAllSampleTypes()),
                     double(a->InvertAlarm()), double(a->InvertRelay()), double(a->ToRelay()), double(a->RelayNr())})
      expect("Alarm(" + std::to_string(n) + ")", v, 0);
  }
  expect("VerfEnabled", app_->VerfEnabled(), 0);
  expect("VerfTotalComp", app_->VerfTotalComp(), 0);
  for (int n = 1; n <= 44; ++n) {
    const auto v = app_->VerfComp(n);
    for (double x : {double(v->Enabled()), double(v->ParamType()), double(v->CompID()), v->MinimumValue(),
                     v->MaximumValue()})
      expect("Verf(" + std::to_string(n) + ")", x, 0);
  }
  expect("IOEnabled", app_->IOEnabled(), 0);
  expect("IOTotalComp", app_->IOTotalComp(), 0);
  for (int i = 1; i <= 20; ++i) {
    const auto o = app_->IOComp(i);
    const std::string at = "IO(" + std::to_string(i) + ").";
    // An output record defaults to enabled although IOEnabled and IOTotalComp are 0. Its ranges
    // are defaults too: signal 4 to 20, concentration 0 to 1.
    expect(at + "Enabled", o->Enabled(), 1);
    expect(at + "ParamType", o->ParamType(), 0);
    expect(at + "CompID", o->CompID(), 0);
    expect(at + "LowSignal", o->LowSignal(), 4.0);
    expect(at + "HighSignal", o->HighSignal(), 20.0);
    expect(at + "LowConc", o->LowConc(), 0);
    expect(at + "HighConc", o->HighConc(), 1.0);
    expect(at + "AnalogChan", o->AnalogChan(), 0);
    expect(at + "OutOnSampleType", o->OutOnSampleType(), 0);
  }
  expect("MetTotalComps", app_->MetTotalComps(), 0);
  expect("MetUseBridgeComps", app_->MetUseBridgeComps(), 0);
  for (int n = 1; n <= 100; ++n) {
    const auto c = app_->NormComp(n);
    const std::string at = "Norm(" + std::to_string(n) + ").";
    expect(at + "Enabled", c->Enabled(), 0);
    // PkID goes back to the component's own index, so it stays a usable number while the other
    // checked values are cleared.
    expect(at + "PkID", c->PkID(), n);
    if (!c->PkName().empty()) wrong.push_back(at + "PkName '" + c->PkName() + "'");
    for (double x : {double(c->Channel()), double(c->BridgeCompNr()), double(c->Ignore()), double(c->EstimatedConc()),
                     c->EstConc(), c->TestConc(), double(c->PEKRPkTableNr()), double(c->ExcludeFromC6Summation())})
      expect(at + "value", x, 0);
    // Kept.
    expect(at + "EqualsOtherPeakNr", c->EqualsOtherPeakNr(), n % 9);
    // GroupNr and EqualsOtherPeakNr still hold the pattern of the dense fill, so the reset must
    // work field by field and not clear the whole record.
    expect(at + "GroupNr", c->GroupNr(), n % 6);
  }
  for (int i = 1; i <= 6; ++i) {
    const auto tx = app_->TX(i);
    for (double x : {double(tx->EventID()), double(tx->ActionTimeSeconds()), double(tx->RelayNr()),
                     double(tx->RelayActivated())})
      expect("TX(" + std::to_string(i) + ")", x, 0);
  }
  expect("EM.MethodMode", app_->EM()->MethodMode(), 0);
  expect("EM.TotalComp", app_->EM()->TotalComp(), 0);
  for (int n = 1; n <= 100; ++n) {
    const auto c = app_->EMComp(n);
    const std::string at = "EMComp(" + std::to_string(n) + ").";
    for (double x : {double(c->Enabled()), double(c->Index()), c->MW(), c->Hs_iso(), c->Hi_iso(), c->SF_iso(),
                     c->Density(), c->Hv_gpa_gross(), c->SF_gpa(), c->Hv_astm_gross(), c->SF_astm(),
                     double(c->CompType()), c->hv_gpa_net(), c->hv_astm_net(), c->gpa_volume_factor(),
                     c->astm_volume_factor()})
      expect(at + "value", x, 0);
    // Kept.
    expect(at + "Hs_m_iso", c->Hs_m_iso(), 55.0 + n);
    expect(at + "Bj", c->Bj(), n % 3);
  }
  for (int r = 1; r <= 30; ++r) {
    const auto row = app_->LUI(r);
    const std::string at = "LUI(" + std::to_string(r) + ").";
    expect(at + "Enabled", row->Enabled(), 0);
    // -1 marks a row without a parameter. The reset value is not 0, which is what an ordinary
    // cleared field would hold.
    expect(at + "ParamID", row->ParamID(), -1);
    expect(at + "Channel", row->Channel(), 0);
    expect(at + "PeakNr", row->PeakNr(), 0);
    expect(at + "Scrollable", bool(row->Scrollable()), 1);
    expect(at + "TypeValue", row->TypeValue(), 0);
    expect(at + "Line", row->Line(), r % 4 + 1);  // kept
  }
  // Kept: settings no list stored.
  expect("IOIgnoreZeroConc", app_->IOIgnoreZeroConc(), 1);
  expect("ChannelNrC6", app_->ChannelNrC6(), 2);
  expect("PeakNrComponentByDiff", app_->PeakNrComponentByDiff(), 11);
  expect("C6PlusSplit", app_->C6PlusSplit(), 1);
  expect("C9Value", app_->C9Value(), 0.125);
  expect("LUIContrast", app_->LUIContrast(), 40);
  expect("LUITotalParams", app_->LUITotalParams(), 30);
  expect("EM.RefPressure", app_->EM()->RefPressure(), 101.325);
  expect("EM.CalorieUnits_gpa", app_->EM()->CalorieUnits_gpa(), 6);
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, first: " << wrong.front();
}

// The settings list refused while the later lists are served: none of its values, none of the lists
// it sizes; the timed relays, energy meter and display still read; its status returned and announced.
TEST_F(AppUpload, RefusedSettingsListLeavesItsSectionsAtTheDefaults) {
  config_->LCDComport(1);
  smallCounts();
  // The fake would answer 2028 with 1, and smallCounts gives it three components. AlarmEnabled
  // False and MetTotalComps 0 below therefore show that nothing from the refused list was used.
  value(2028, 1);
  value(2005, 9, 0, 3);
  value(11004, 33);
  app_->IOIgnoreZeroConc(true);
  // Refuses the first ReadParamList call with status 6 and lets the later ones through, which
  // makes the settings list the failing one.
  refuse("ReadParamList", {1}, 6);
  EXPECT_EQ(AnyApp::UploadApplication(), 6);
  const auto got = listCalls();
  // Settings, the C6+ items alone, relays, energy settings, its component, display settings.
  ASSERT_EQ(got.size(), 6u);
  // With no digital-input count the list shrinks to the C6+ items: 2067 and the four Steps of
  // 2068.
  EXPECT_EQ(got[1].items.size(), 5u);
  EXPECT_EQ(got[1].items.front().parm, 2067u);
  EXPECT_EQ(got[2].items.front().parm, 2005u);
  EXPECT_EQ(got[3].items.front().parm, 2100u);
  EXPECT_EQ(got[4].items.front().parm, 2118u);
  EXPECT_EQ(got[5].items.front().parm, 11004u);
  EXPECT_FALSE(app_->AlarmEnabled());
  EXPECT_EQ(app_->MetTotalComps(), 0);
  EXPECT_TRUE(app_->IOIgnoreZeroConc());  // not stored, kept
  // The later lists are stored as usual after the refusal: the planted relay event, the GPA method
  // and the contrast all arrive.
  EXPECT_EQ(app_->TX(3)->EventID(), 9);
  EXPECT_EQ(app_->EM()->MethodMode(), 2);
  EXPECT_EQ(app_->LUIContrast(), 33);
  const linktest::Messages want = {{"Upload Application; ReadParamList error=6", 0}};
  EXPECT_EQ(recorder_->messages, want);
}

TEST_F(AppUpload, ItemFailureIsReportedAndReturnedAs28) {
  smallCounts();
  // The last argument is the error of that single item. The list call itself succeeds, so this
  // takes another path than a refused list: the return value is 28, and the item's own number goes
  // into the message and the status record.
  value(2040, 1, 0, 0, 0.0, 9);
  value(2111, 0, 0, 0, 0.0, 4);  // a later list: announced, not kept
  EXPECT_EQ(AnyApp::UploadApplication(), 28);
  const linktest::Messages want = {
      {"Upload Application; Error=9 on paramID=2040 (PARM_ANYAPP_VERIF_TOTAL_PARAMS)", 0},
      {"Upload Application; Error=4 on paramID=2111 (PARM_ANYAPP_EMMETHOD_GPA_P_WATER)", 0}};
  EXPECT_EQ(recorder_->messages, want);
  // Both failing items are announced, but the status record holds the first one, 2040 with error
  // 9; the later 2111 with error 4 does not overwrite it.
  EXPECT_EQ(status_->StoreParmID(), 2040);
  EXPECT_EQ(status_->StoreErrorNr(), 9);
}

// Values as the upload stores them: one row per rule, on small counts.
TEST_F(AppUpload, StoredValues) {
  // The rows reach the fixture's members through this test's own type.
  using Self = std::remove_reference_t<decltype(*this)>;
  using Check = std::function<void(Self&)>;
  // arrange plants what the fake instrument answers, or values the application already holds;
  // verify looks at the application after the upload.
  struct Case {
    const char* name;
    Check arrange, verify;
  };
  const Case cases[] = {
      {"2045 = 7 reads no analog input", [](Self& t) { t.value(2045, 7); t.real(2003, 5.0, 1); },
       [](Self& t) {
         // There are six analog inputs, so a count of 7 is out of range and the section is skipped
         // as a whole, not cut to six. The planted offset 5.0 must not appear and 2003 must not be
         // asked.
         EXPECT_EQ(t.app_->AnalIn(1)->Offset(), 0.0);
         EXPECT_EQ(t.app_->AnalIn(1)->ScaleFac(), 1.0);
         EXPECT_EQ(t.numbers('R').count(2003), 0u);
       }},
      {"offset and scale unchanged", [](Self& t) { t.real(2003, -123456.5, 1); t.real(2004, 3e9, 1); },
       [](Self& t) {
         EXPECT_EQ(t.app_->AnalIn(1)->Offset(), -123456.5);
         EXPECT_EQ(t.app_->AnalIn(1)->ScaleFac(), 3e9);
       }},
      {"DInumber 65 -> 0, DISeqLine 100 kept", [](Self& t) { t.value(2054, 65, 1); t.value(2002, 100, 1); },
       [](Self& t) {
         // Ranges belong to the single field: 65 is refused for DInumber and becomes 0, while 100
         // is accepted for DISeqLine.
         EXPECT_EQ(t.app_->DI(1)->DInumber(), 0);
         EXPECT_EQ(t.app_->DI(1)->DISeqLine(), 100);
       }},
      {"2030 = 0 -> OutOnSampleType 1", [](Self& t) { t.value(2030, 0, 0, 1); },
       [](Self& t) { EXPECT_EQ(t.app_->AlarmerComp(1)->OutOnSampleType(), 1); }},
      {"2030 = 300 -> 1", [](Self& t) { t.value(2030, 300, 0, 1); },
       [](Self& t) { EXPECT_EQ(t.app_->AlarmerComp(1)->OutOnSampleType(), 1); }},
      {"2030 = 2 -> 3, flags only at 1", [](Self& t) { t.value(2030, 2, 0, 1); t.value(2035, 1, 0, 1); t.value(2036, 2, 0, 1); },
       [](Self& t) {
         // The stored type is the sent number plus one, so 2 becomes 3 and 0 becomes 1. An
         // out-of-range 300 counts as 0 first and also ends at 1. The flags are True at exactly 1,
         // so 2036 = 2 gives False.
         EXPECT_EQ(t.app_->AlarmerComp(1)->OutOnSampleType(), 3);
         EXPECT_TRUE(t.app_->AlarmerComp(1)->InvertAlarm());
         EXPECT_FALSE(t.app_->AlarmerComp(1)->ToRelay());
         EXPECT_TRUE(t.app_->AlarmerComp(1)->Enabled());
       }},
      {"2058 without the feature neither stored nor reported",
       [](Self& t) { t.firmware(1.4004799); t.value(2058, 1, 0, 1, 0.0, 9); },
       [](Self& t) {
         // The firmware is set just below the feature. The item carries both a value and error 9,
         // so a gate that skipped only the storing would still show up in the messages or in
         // StoreErrorNr.
         EXPECT_FALSE(t.app_->AlarmerComp(1)->InvertRelay());
         EXPECT_TRUE(t.recorder_->messages.empty());
         EXPECT_EQ(t.status_->StoreErrorNr(), 0);
       }},
      {"2058 with the feature", [](Self& t) { t.value(2058, 1, 0, 1); },
       [](Self& t) { EXPECT_TRUE(t.app_->AlarmerComp(1)->InvertRelay()); }},
      {"verification CompID 101 -> 0", [](Self& t) { t.value(2042, 101, 0, 1); t.value(2041, 4, 0, 1); },
       [](Self& t) {
         // 101 lies past the 100 components and becomes 0. ParamType of the same record is still
         // stored: one bad item does not void its record.
         EXPECT_EQ(t.app_->VerfComp(1)->CompID(), 0);
         EXPECT_EQ(t.app_->VerfComp(1)->ParamType(), 4);
       }},
      {"low signal 1000000.5 -> 0, high 1000000 kept", [](Self& t) { t.real(2013, 1000000.5, 1); t.real(2014, 1000000.0, 1); },
       [](Self& t) {
         // The upper limit belongs to the range: 1000000 is kept and 1000000.5 becomes 0, not the
         // limit.
         EXPECT_EQ(t.app_->IOComp(1)->LowSignal(), 0.0f);
         EXPECT_EQ(t.app_->IOComp(1)->HighSignal(), 1000000.0f);
       }},
      {"startup signal NaN and -0.5 -> 0", [](Self& t) { t.real(2061, std::numeric_limits<double>::quiet_NaN(), 1); t.real(2013, -0.5, 1); },
       [](Self& t) {
         // NaN compares false with any bound, so the range test must be written to refuse it; a
         // test of the form "below minimum or above maximum" would let it pass.
         EXPECT_EQ(t.app_->IOComp(1)->StartupSignal(), 0.0f);
         EXPECT_EQ(t.app_->IOComp(1)->LowSignal(), 0.0f);
       }},
      {"low conc -1000000 kept, high conc 1000000.5 -> 0",
       [](Self& t) { t.real(2015, -1000000.0, 1); t.real(2016, 1000000.5, 1); },
       [](Self& t) {
         // Concentrations may be negative, unlike the signals: the range here includes -1000000,
         // while a low signal of -0.5 is refused.
         EXPECT_EQ(t.app_->IOComp(1)->LowConc(), -1000000.0);
         EXPECT_EQ(t.app_->IOComp(1)->HighConc(), 0.0);
       }},
      {"name 67 72 52 then 0 -> CH4 and 17 NULs",
       [](Self& t) { t.name(1, {67, 72, 52, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); },
       [](Self& t) {
         // The rest of the field must be NUL, not blanks, so the raw bytes are compared as well as
         // the name that PkName() returns.
         EXPECT_EQ(t.nameBytes(1), std::string("CH4") + std::string(17, '\0'));
         EXPECT_EQ(t.app_->NormComp(1)->PkName(), "CH4");
         EXPECT_EQ(t.app_->NormComp(1)->PkID(), 1);
       }},
      {"name codes outside 0-255 leave NUL", [](Self& t) { t.name(2, {78, 300, -1, 50}); },
       [](Self& t) { EXPECT_EQ(t.nameBytes(2), std::string("N\0\0" "2", 4) + std::string(16, '\0')); }},
      {"2022 = 5 -> 0, 2023 = 3 -> 0", [](Self& t) { t.value(2022, 5, 0, 1); t.value(2023, 3, 0, 1); },
       [](Self& t) {
         // 5 and 3 are refused here, and the next case shows that 4 for the channel and 2 for the
         // bridge component are still accepted.
         EXPECT_EQ(t.app_->NormComp(1)->Channel(), 0);
         EXPECT_EQ(t.app_->NormComp(1)->BridgeCompNr(), 0);
       }},
      {"2022 = 4, 2023 = 2 kept", [](Self& t) { t.value(2022, 4, 0, 1); t.value(2023, 2, 0, 1); },
       [](Self& t) {
         EXPECT_EQ(t.app_->NormComp(1)->Channel(), 4);
         EXPECT_EQ(t.app_->NormComp(1)->BridgeCompNr(), 2);
       }},
      {"16-bit values outside 16 bits -> 0",
       [](Self& t) {
         // These fields are signed 16-bit, so 40000, -40000 and 70000 do not fit and must give 0.
         // Plain narrowing would turn 40000 into -25536. The lowest value, -32768, and -5 do fit
         // and are kept.
         t.value(2051, 40000, 0, 1);
         t.value(2052, -5, 0, 1);
         t.value(2055, -40000, 0, 1);
         t.value(2051, -32768, 0, 2);
         t.value(2148, 70000, 0, 1);
       },
       [](Self& t) {
         EXPECT_EQ(t.app_->NormComp(1)->PEKRPkTableNr(), 0);
         EXPECT_EQ(t.app_->NormComp(1)->EqualsOtherPeakNr(), -5);
         EXPECT_EQ(t.app_->NormComp(1)->GroupNr(), 0);
         EXPECT_EQ(t.app_->NormComp(2)->PEKRPkTableNr(), -32768);
         EXPECT_EQ(t.app_->EMComp(1)->Bj(), 0);
         // Component 3 is enabled because the count of 3 covers it, although no value was planted
         // for it.
         EXPECT_EQ(t.app_->NormComp(3)->Enabled(), true);
       }},
      {"2056 = -3 kept, 2057 = 31 -> 0, 2062 = -1 True",
       [](Self& t) { t.value(2056, -3); t.value(2057, 31); t.value(2062, -1); t.value(2063, 5); },
       [](Self& t) {
         // ChannelNrC6 takes a negative value as it stands, while 31 is refused as a peak number.
         // The by-difference flag accepts -1 as True, unlike the alarm flags; the next case shows
         // that 2 is False.
         EXPECT_EQ(t.app_->ChannelNrC6(), -3);
         EXPECT_EQ(t.app_->PeakNrC6(), 0);
         EXPECT_TRUE(t.app_->EnableComponentByDiff());
         EXPECT_EQ(t.app_->ChannelNrComponentByDiff(), 0);
       }},
      {"2062 = 2 False", [](Self& t) { t.value(2062, 2); },
       [](Self& t) { EXPECT_FALSE(t.app_->EnableComponentByDiff()); }},
      {"C6+ values by Step", [](Self& t) { t.real(2068, 0.6, 0, 1); t.real(2068, 0.9, 0, 4); t.value(2067, 1); },
       [](Self& t) {
         // The Step chooses the field: Step 1 is C6Value and Step 4 is C9Value.
         EXPECT_EQ(t.app_->C6Value(), 0.6);
         EXPECT_EQ(t.app_->C9Value(), 0.9);
         EXPECT_TRUE(t.app_->C6PlusSplit());
       }},
      {"timed relay action 30001 -> 0, 30000 kept",
       [](Self& t) { t.value(2006, 30001, 0, 1); t.value(2006, 30000, 0, 2); t.value(2005, 256, 0, 2); },
       [](Self& t) {
         // 30000 is the last accepted time and 30001 becomes 0. In relay 2 the event 256 is
         // refused while its time is stored, again item by item.
         EXPECT_EQ(t.app_->TX(1)->ActionTimeSeconds(), 0);
         EXPECT_EQ(t.app_->TX(2)->ActionTimeSeconds(), 30000);
         EXPECT_EQ(t.app_->TX(2)->EventID(), 0);
       }},
      {"GPA: the ISO and ASTM items not stored, PWater from 2111",
       [](Self& t) {
         // -1.0 marks fields that GPA must leave alone. The 7.0 and 9.0 planted in the ISO items
         // and the 0.4 in ASTM's 2116 would show if the upload stored an item of another method.
         t.app_->EM()->RefTemp(-1.0);
         t.app_->EM()->Zair(-1.0);
         t.app_->EM()->CombustionTemp(-1.0);
         for (std::uint32_t p = 2103; p <= 2107; ++p) t.real(p, 7.0);
         t.real(2108, 14.73);
         t.real(2111, 0.3);
         t.real(2116, 0.4);
         t.real(2149, 9.0);
       },
       [](Self& t) {
         const auto em = t.app_->EM();
         EXPECT_EQ(em->RefPressure(), 14.73);
         EXPECT_EQ(em->RefTemp(), -1.0);
         EXPECT_EQ(em->Zair(), -1.0);
         EXPECT_EQ(em->PWaterConstant(), 0.3);
         EXPECT_EQ(em->CombustionTemp(), -1.0);
       }},
      {"ASTM from 2113-2117", [](Self& t) { t.value(2100, 3); t.real(2111, 0.3); t.real(2116, 0.4); t.real(2115, 60.0); },
       [](Self& t) {
         // The same pair is planted as in the GPA case, 0.3 in 2111 and 0.4 in 2116; with method 3
         // the second one wins.
         EXPECT_EQ(t.app_->EM()->PWaterConstant(), 0.4);
         EXPECT_EQ(t.app_->EM()->BaseTemp(), 60.0);
       }},
      {"ISO 2016: 2106 into BaseTemp, 2149 into CombustionTemp",
       [](Self& t) { t.value(2100, 7); t.real(2106, 15.0); t.real(2149, 25.0); t.real(2110, 60.0); },
       [](Self& t) {
         // Several items can feed BaseTemp. For method 7 it is 2106 with 15.0, so the 60.0 in 2110
         // must not get there.
         EXPECT_EQ(t.app_->EM()->BaseTemp(), 15.0);
         EXPECT_EQ(t.app_->EM()->CombustionTemp(), 25.0);
       }},
      {"ISO: 2149 not stored, the earlier value kept",
       [](Self& t) { t.app_->EM()->CombustionTemp(-1.0); t.value(2100, 1); t.real(2149, 25.0); },
       [](Self& t) { EXPECT_EQ(t.app_->EM()->CombustionTemp(), -1.0); }},
      {"2130 = 7 keeps CalorieUnits, 2146 = 4 keeps, 2147 = 11 taken",
       [](Self& t) {
         // A refused calorie unit keeps the earlier value instead of becoming 0, so the fields
         // need known starting values: 3 and 8 survive the refused 7 and 4.
         t.app_->EM()->CalorieUnits(3);
         t.app_->EM()->CalorieUnits_gpa(8);
         t.value(2130, 7);
         t.value(2146, 4);
         t.value(2147, 11);
       },
       [](Self& t) {
         EXPECT_EQ(t.app_->EM()->CalorieUnits(), 3);
         EXPECT_EQ(t.app_->EM()->CalorieUnits_gpa(), 8);
         EXPECT_EQ(t.app_->EM()->CalorieUnits_gpa_mass(), 11);
       }},
      {"2130 = 4 taken", [](Self& t) { t.value(2130, 4); },
       [](Self& t) { EXPECT_EQ(t.app_->EM()->CalorieUnits(), 4); }},
      {"2129 and 2128 both 1 -> CompType 2", [](Self& t) { t.value(2129, 1, 0, 1); t.value(2128, 1, 0, 1); },
       [](Self& t) { EXPECT_EQ(t.app_->EMComp(1)->CompType(), 2); }},
      {"2129 alone -> 1", [](Self& t) { t.value(2129, 1, 0, 1); t.value(2128, 2, 0, 1); },
       [](Self& t) { EXPECT_EQ(t.app_->EMComp(1)->CompType(), 1); }},
      {"component name from any normalisation component its index names",
       [](Self& t) { t.value(2118, 3, 0, 1); t.name(3, {67, 51}); t.real(2124, 1010.5, 0, 1); },
       [](Self& t) {
         // The energy-meter component has no name item in its list. Its index 3 leads to
         // normalisation component 3, whose codes 67 and 51 spell C3.
         EXPECT_EQ(t.app_->EMComp(1)->Index(), 3);
         EXPECT_EQ(t.app_->EMComp(1)->PkName(), "C3");
         EXPECT_EQ(t.app_->EMComp(1)->Hv_gpa_gross(), 1010.5);
         EXPECT_TRUE(t.app_->EMComp(1)->Enabled());
       }},
      {"index 101 -> 0, no name", [](Self& t) { t.value(2118, 101, 0, 1); t.name(1, {65}); },
       [](Self& t) {
         // Component 1 is given the name A, so an index wrongly brought back to 1 instead of 0
         // would show as a name.
         EXPECT_EQ(t.app_->EMComp(1)->Index(), 0);
         EXPECT_EQ(t.app_->EMComp(1)->PkName(), "");
       }},
  };
  // The order matters: the common firmware, port and counts are set after the restart and before
  // arrange, so a case can replace them, as the ASTM case puts 2100 = 3 over the GPA 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    firmware(5.0);
    config_->LCDComport(0);
    smallCounts();
    c.arrange(*this);
    AnyApp::UploadApplication();
    c.verify(*this);
  }
}

TEST_F(AppUpload, DisplayRowsAndPort) {
  struct Case {
    std::int16_t port;
    std::int32_t total;
    std::vector<std::size_t> listSizes;  // of the display lists
    std::uint8_t wantTotal;
  } const cases[] = {
      {1, 25, {4, 50, 50, 25}, 25}, {1, 30, {4, 50, 50, 50}, 30}, {1, 31, {4}, 0}, {1, 10, {4, 50}, 10},
      {0, 25, {}, 17},  // no display port: settings kept, rows as reset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("port " + std::to_string(c.port) + " rows " + std::to_string(c.total));
    restart();
    // The next settings differ from both the reset's values and the planted answers, so kept,
    // reset and read values can be told apart.
    config_->LCDComport(c.port);
    app_->LUIContrast(9);
    app_->LUITotalParams(17);
    app_->LUI(1)->Enabled(true);
    app_->LUI(1)->ParamID(2200);
    app_->LUI(1)->Line(4);
    value(11004, 50);
    value(11007, c.total);
    value(11008, 2250, 0, 1);
    value(11009, 256, 0, 2);
    value(11010, 65535, 0, 3);
    value(11010, 300, 0, 4);
    value(11013, 3, 0, 1);
    AnyApp::UploadApplication();
    std::vector<std::size_t> sizes;
    // Picks out the display lists by their first item: 11004 opens the settings list and 11008 a
    // list of rows.
    for (const ListCall& l : listCalls())
      if (l.items.front().parm >= 11004 && l.items.front().parm <= 11013) sizes.push_back(l.items.size());
    EXPECT_EQ(sizes, c.listSizes);
    // A total of 31 exceeds the 30 rows, so 0 is stored and no row list follows. With port 0 the
    // 17 set above remains.
    EXPECT_EQ(app_->LUITotalParams(), c.wantTotal);
    if (c.port == 0) {
      EXPECT_EQ(app_->LUIContrast(), 9);
      EXPECT_FALSE(app_->LUI(1)->Enabled());
      EXPECT_EQ(app_->LUI(1)->ParamID(), -1);
      EXPECT_EQ(app_->LUI(1)->Line(), 4);  // not one of the reset's values
    } else if (c.wantTotal >= 4) {
      // The branch needs at least four rows because it looks at rows 1 to 4. Row 2's channel 256
      // is refused and reads 0.
      EXPECT_EQ(app_->LUIContrast(), 50);
      EXPECT_EQ(app_->LUI(1)->ParamID(), 2250);
      EXPECT_EQ(app_->LUI(1)->Line(), 3);
      EXPECT_EQ(app_->LUI(2)->Channel(), 0);
      EXPECT_EQ(app_->LUI(3)->PeakNr(), 0);  // 65535 is in range but not in 16 bits
      EXPECT_EQ(app_->LUI(4)->PeakNr(), 300);
      EXPECT_TRUE(app_->LUI(c.wantTotal)->Enabled());
      // With 30 rows there is no row after the last one to check.
      if (c.wantTotal < 30) { EXPECT_FALSE(app_->LUI(c.wantTotal + 1)->Enabled()); }
    }
  }
}

// Without the display-index feature a row's scroll flag is True for any value from 1 to 255.
TEST_F(AppUpload, ScrollFlagBelowTheDisplayIndexFeature) {
  firmware(4.0012344);
  config_->LCDComport(1);
  value(11007, 4);
  // 256 is the first value outside the range and gives False. On this firmware the flag comes from
  // 11011, not 11012.
  const std::int32_t sent[] = {1, 255, 0, 256};
  for (std::uint32_t r = 1; r <= 4; ++r) value(11011, sent[r - 1], 0, r);
  EXPECT_EQ(AnyApp::UploadApplication(), 0);
  const bool want[] = {true, true, false, false};
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(bool(app_->LUI(r)->Scrollable()), want[r - 1]) << r;
}

// 100 is the full table. A single index is planted, in the last component, to show that the Steps
// run through to 100 and that the last list lands in the last record.
TEST_F(AppUpload, HundredEnergyMeterComponents) {
  value(2100, 1);
  value(2101, 100);
  value(2118, 7, 0, 100);
  EXPECT_EQ(AnyApp::UploadApplication(), 0);
  int componentLists = 0;
  for (const ListCall& l : listCalls()) componentLists += l.items.front().parm == 2118 ? 1 : 0;
  EXPECT_EQ(componentLists, 100);
  EXPECT_TRUE(app_->EMComp(100)->Enabled());
  EXPECT_EQ(app_->EMComp(100)->Index(), 7);
}

// Download then upload through the fake as the analyser's store: every field the map carries for
// the method comes back.
TEST_F(AppUpload, RoundTripThroughTheStore) {
  for (std::int16_t method = 0; method <= 7; ++method) {
    SCOPED_TRACE("method " + std::to_string(method));
    restart();
    // The store must be on before the download, so that the values written are the ones the upload
    // reads back.
    storeMode_(1);
    apptest::configureFull(*config_);
    apptest::fillDense(*app_, method);
    ASSERT_EQ(AnyApp::DownloadApplication(), 0);
    // The upload resets and refills app_ in place, so the values sent are set aside first;
    // otherwise the comparison would be of the application with itself.
    const auto sent = createObject<CAnyApp>();
    sent->TakeRecordsOf(*app_);
    ASSERT_EQ(AnyApp::UploadApplication(), 0);
    apptest::RoundTrip trip;
    trip.compare(*sent, *app_);
    EXPECT_TRUE(trip.wrong.empty()) << trip.wrong.size() << " fields differ, first: " << trip.wrong.front();
    EXPECT_TRUE(recorder_->messages.empty());
  }
}

// Sparse tables come back closed up: records travel under running numbers.
TEST_F(AppUpload, SparseTablesComeBackClosedUp) {
  storeMode_(1);
  config_->LCDComport(1);
  for (int n : {2, 5}) {
    app_->AlarmerComp(n)->Enabled(true);
    // The type tells where a record came from: 12 for record 2 and 15 for record 5. After the
    // round trip they stand in records 1 and 2.
    app_->AlarmerComp(n)->ParamType(static_cast<std::uint8_t>(10 + n));
  }
  app_->VerfComp(3)->Enabled(true);
  app_->VerfComp(3)->ParamType(4);
  app_->EMComp(4)->Enabled(true);
  app_->EMComp(4)->MW(28.0);
  app_->LUI(7)->Enabled(true);
  app_->LUI(7)->ParamID(2230);
  ASSERT_EQ(AnyApp::DownloadApplication(), 0);
  ASSERT_EQ(AnyApp::UploadApplication(), 0);
  EXPECT_EQ(app_->AlarmerComp(1)->ParamType(), 12);
  EXPECT_EQ(app_->AlarmerComp(2)->ParamType(), 15);
  // Two alarms were counted, so record 5, where the second one started, is switched off again by
  // the reset.
  EXPECT_FALSE(app_->AlarmerComp(5)->Enabled());
  EXPECT_EQ(app_->VerfComp(1)->ParamType(), 4);
  EXPECT_EQ(app_->EMComp(1)->MW(), 28.0);
  EXPECT_FALSE(app_->EMComp(4)->Enabled());
  EXPECT_EQ(app_->LUI(1)->ParamID(), 2230);
}

// The lists of the analyser side's replay for its settings hold the same items in the same order as
// ours for the same settings (every gate open).
TEST_F(AppUpload, ReplayListsInTheirOrder) {
  const std::int16_t methods[] = {1, 2, 3, 4, 7};
  // The -B option keeps Python from writing bytecode files beside the scripts. The methods follow
  // as arguments and come back as METHOD lines in the output.
  std::string command = std::string(PYTHON) + " -B " + APP_REPLAY_SCRIPT + " " + TRANSFERS_DIR + " " + ISRV_CLIENT_DIR;
  for (std::int16_t m : methods) command += " " + std::to_string(m);
  int status = 0;
  const std::string text = linktest::run(command, &status);
  ASSERT_EQ(status, 0) << text;
  // Their lists per method, and for every written item the field that carries it.
  std::map<int, std::vector<ListCall>> theirs;
  // Holds one letter per item, running through all lists of a method without a break, so it is
  // indexed by a running item number and not by list.
  std::map<int, std::vector<char>> fields;
  {
    std::istringstream in(text);
    std::string line;
    int method = -1;
    while (std::getline(in, line)) {
      if (line.rfind("METHOD ", 0) == 0) {
        method = std::stoi(line.substr(7));
        continue;
      }
      if (line == "W" || line == "R") {
        theirs[method].push_back({line[0], {}});
        continue;
      }
      // An item line belongs to the last W or R line before it; without one there is no list to
      // add it to.
      ASSERT_FALSE(theirs[method].empty()) << line;
      std::istringstream f(line);
      Item i;
      char field = '-';
      double v = 0;
      f >> i.channel >> i.method >> i.step >> i.parm;
      // An asked item has just the four numbers. The extraction then fails and the field keeps its
      // '-', which means that no value is compared.
      if (f >> field >> v) {
        if (field == 'i')
          i.integer = static_cast<std::int32_t>(v);
        else
          i.real = v;
      }
      fields[method].push_back(field);
      theirs[method].back().items.push_back(i);
    }
  }
  for (std::int16_t method : methods) {
    SCOPED_TRACE("method " + std::to_string(method));
    restart();
    storeMode_(1);
    apptest::configureFull(*config_);
    apptest::fillDense(*app_, method);
    ASSERT_EQ(AnyApp::DownloadApplication(), 0);
    ASSERT_EQ(AnyApp::UploadApplication(), 0);
    const auto ours = listCalls();
    const auto& their = theirs[method];
    // Download and upload are compared as one sequence of W and R lists. The size and item checks
    // are ASSERTs because the indexing that follows relies on both sides being equally long.
    ASSERT_EQ(ours.size(), their.size());
    std::size_t item = 0;
    for (std::size_t k = 0; k < ours.size(); ++k) {
      SCOPED_TRACE("list " + std::to_string(k));
      ASSERT_EQ(ours[k].kind, their[k].kind);
      ASSERT_EQ(asked(ours[k]), asked(their[k]));
      // item moves on with j but is not reset between lists, to stay in step with the running
      // field letters.
      for (std::size_t j = 0; j < ours[k].items.size(); ++j, ++item) {
        const Item &o = ours[k].items[j], &t = their[k].items[j];
        EXPECT_EQ(o.method, t.method);
        if (fields[method][item] == 'i') { EXPECT_EQ(o.integer, t.integer) << o.parm; }
        if (fields[method][item] == 'r') { EXPECT_DOUBLE_EQ(o.real, t.real) << o.parm; }
      }
    }
  }
}

}  // namespace
