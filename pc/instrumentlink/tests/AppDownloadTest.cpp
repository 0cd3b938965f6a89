// The application download against the recording fake client library: the lists as they arrived,
// compared with tables typed from the parameter map and the download's steps; the PC-side values it
// changes; the firmware gates; failures, their messages and the returned status.
#include "AppOnFakeFixture.h"
#include "AppParameterMap.h"
#include "AppSettingsTransfer.h"
#include "AppTransfer.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <set>

namespace {

using apptest::Item;
using apptest::ListCall;

// One expected item: the value field that carries it ('i' intvalue, 'r' realvalue).
struct Want {
  // The field names the member of the sent item that is compared; the other one is not looked at.
  char field;
  std::uint32_t parm, channel, step;
  double value;
};
// The value comes second here, unlike in Want, so that channel and step can be left off when they
// are 0.
Want I(std::uint32_t parm, double v, std::uint32_t channel = 0, std::uint32_t step = 0) {
  return {'i', parm, channel, step, v};
}
Want R(std::uint32_t parm, double v, std::uint32_t channel = 0, std::uint32_t step = 0) {
  return {'r', parm, channel, step, v};
}
using WantList = std::vector<Want>;

// Compares one list item by item, in order. A wrong length ends this helper but not the caller's
// loop, so the lists after it are still compared.
void expectList(const ListCall& got, const WantList& want, const std::string& label) {
  SCOPED_TRACE(label);
  EXPECT_EQ(got.kind, 'W');
  ASSERT_EQ(got.items.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    const Item& g = got.items[k];
    const Want& w = want[k];
    SCOPED_TRACE("item " + std::to_string(k) + " (" + std::to_string(w.parm) + ")");
    EXPECT_EQ(g.parm, w.parm);
    EXPECT_EQ(g.channel, w.channel);
    EXPECT_EQ(g.step, w.step);
    EXPECT_EQ(g.method, 0u);
    if (w.field == 'i')
      EXPECT_EQ(g.integer, static_cast<std::int32_t>(w.value));
    else
      EXPECT_DOUBLE_EQ(g.real, w.value);
  }
}

std::vector<std::uint32_t> parmsOf(const ListCall& c) {
  std::vector<std::uint32_t> out;
  for (const Item& i : c.items) out.push_back(i.parm);
  return out;
}

class AppDownload : public apptest::AppOnFake {
 protected:
  // A sparse application: the cases of the download's edge list in one set-up.
  void sparse() {
    // Eight is sent as it stands in 2045, yet offset and factor go out for six inputs, the number
    // the container holds.
    config_->MaxAnalogInputs(8);
    // Above the 16 inputs the container holds; the download sends 16 and writes 16 back to the
    // configuration.
    config_->MaxDigitalInputs(20);
    config_->MaxTXEvents(1);
    config_->Max420mASignals(2);
    config_->LCDComport(1);
    // Neither value of input 1 is accepted, and they are sent as offset 0 and factor 1. Input 2
    // lies just inside with -99999.5, which goes out unchanged.
    app_->AnalIn(1)->Offset(-100000.0);
    app_->AnalIn(1)->ScaleFac(268435455.0);
    app_->AnalIn(2)->Offset(-99999.5);
    app_->AnalIn(2)->ScaleFac(2.5);
    app_->DI(1)->DIAssignedFunction(3);
    app_->DI(1)->DInumber(65);
    app_->DI(1)->DISeqLine(101);
    app_->DI(2)->DIAssignedFunction(1);
    app_->DI(2)->DInumber(64);
    app_->DI(2)->DISeqLine(100);
    app_->DI(3)->DInumber(-1);
    app_->DI(3)->DISeqLine(-1);
    // A negative event goes out as 0, but the record's time and relay are still sent.
    app_->TX(1)->EventID(-3);
    app_->TX(1)->ActionTimeSeconds(120);
    app_->TX(1)->RelayNr(2);
    app_->TX(1)->RelayActivated(true);
    // Beyond the single configured event, but with MaxTXEvents at 1 the list still covers all six
    // records.
    app_->TX(6)->EventID(5);
    app_->AlarmEnabled(true);
    // Alarms 2 and 5 are the active ones and travel as steps 1 and 2: the instrument gets them
    // packed, without the gaps of the container.
    const auto a2 = app_->AlarmerComp(2);
    a2->Enabled(true);
    a2->ParamType(3);
    a2->CompID(-1);
    a2->MinimumValue(1.5);
    a2->MaximumValue(9.5);
    a2->OutOnSampleType(0);
    a2->OutOnAllSampleTypes(true);
    a2->ToRelay(true);
    a2->RelayNr(4);
    a2->InvertRelay(true);
    app_->AlarmerComp(3)->Enabled(true);  // ParamType 0: not active
    const auto a5 = app_->AlarmerComp(5);
    a5->Enabled(true);
    a5->ParamType(7);
    a5->CompID(12);
    a5->MinimumValue(-2.0);
    a5->MaximumValue(2.0);
    // The sample type goes out one lower, 3 as 2 in item 2030, while the 0 of alarm 2 stays 0.
    a5->OutOnSampleType(3);
    a5->RelayNr(1);
    const auto v4 = app_->VerfComp(4);
    v4->Enabled(true);
    v4->ParamType(2);
    v4->CompID(5);
    v4->MinimumValue(0.5);
    v4->MaximumValue(1.5);
    app_->VerfComp(9)->ParamType(1);  // not enabled
    app_->IOEnabled(true);
    app_->IOIgnoreZeroConc(true);
    const auto o1 = app_->IOComp(1);
    o1->ParamType(1);
    o1->CompID(2);
    o1->LowSignal(4.0f);
    o1->HighSignal(20.0f);
    o1->HighConc(100.0);
    o1->AnalogChan(1);
    o1->OutOnSampleType(1);
    o1->StartupSignal(12.0f);
    // A negative component goes out as 0. The second output is sent although nothing else is set
    // in it, because outputs are sent by the configured count of two.
    app_->IOComp(2)->CompID(-5);
    norm(1, "CH4", 1);
    app_->NormComp(1)->BridgeCompNr(1);
    // 101 is out of range: it goes out as 0 and is set to 0 in the container too. The 7 of
    // component 4 passes.
    app_->NormComp(1)->PEKRPkTableNr(101);
    app_->NormComp(1)->EstConc(0.5);
    app_->NormComp(1)->TestConc(90.0);
    app_->NormComp(1)->EqualsOtherPeakNr(3);
    app_->NormComp(1)->EqualsOtherPeakConcPerc(2.5);
    app_->NormComp(1)->GroupNr(1);
    app_->NormComp(1)->ExcludeFromC6Summation(true);
    // The length is given because the string would otherwise end at the NUL. No list goes out for
    // such a name, so CO2 from component 4 becomes step 2.
    norm(2, std::string(" \0 ", 3), 1);  // blanks and NULs only
    norm(3, "N2", 0);                    // channel 0 without Ignore or EstimatedConc
    norm(4, "CO2", 0);
    app_->NormComp(4)->Ignore(true);
    app_->NormComp(4)->PEKRPkTableNr(7);
    norm(5, "H2O", -1);
    app_->NormComp(6)->PkName("C2");
    app_->NormComp(6)->Channel(1);  // not enabled
    app_->ChannelNrC6(2);
    app_->PeakNrC6(9);
    // With method mode 1 these values stay behind: the settings list carries neither 3 nor 11, and
    // 2062 to 2064 go out as 0.
    app_->EnableComponentByDiff(true);
    app_->ChannelNrComponentByDiff(3);
    app_->PeakNrComponentByDiff(11);
    app_->LUIContrast(40);
    app_->LUIBackLight(7);
    app_->LUIIntervalTime(12);
    // Rows 3 and 7 become rows 1 and 2 on the instrument, since row 5 drops out.
    row(3, 2201, 1, 5, 2, 1);
    row(5, 0, 4, 9, 1, 1);  // active but "0. None": neither counted nor sent
    row(7, 2202, 2, 300, 3, 0);
    app_->C6PlusSplit(true);
    app_->C6Value(0.4);
    app_->C7Value(0.3);
    app_->C8Value(0.2);
    app_->C9Value(0.1);
    const auto em = app_->EM();
    em->MethodMode(1);
    em->RefPressure(101.325);
    em->RefTemp(25.0);
    em->BasePressure(101.0);
    em->BaseTemp(15.0);
    // Method mode 1 does not send this temperature; the 15.0 of BaseTemp goes out in 2106.
    em->CombustionTemp(25.5);
    em->Zair(0.9996);
    em->SaturatedWaterConstant(0.0174);
    // Not an accepted unit for this method, so it is sent as 0 and changed to 0 in the container.
    em->CalorieUnits(7);
    const auto c2 = app_->EMComp(2);
    c2->Enabled(true);
    c2->Index(1);
    c2->MW(16.04);
    c2->Hs_iso(891.0);
    c2->Hi_iso(802.0);
    c2->SF_iso(0.0447);
    c2->Density(0.7175);
    c2->Hs_m_iso(55.5);
    c2->Hi_m_iso(50.0);
    c2->Hs_mol_iso(891.1);
    c2->Hi_mol_iso(802.2);
    const auto c5 = app_->EMComp(5);
    c5->Enabled(true);
    // Not an accepted index, so 2118 carries 0 while the rest of the component is sent as it
    // stands.
    c5->Index(101);
    c5->MW(44.01);
    // Type 2 shows as 1 in 2128 and 0 in 2129; component 2, whose type is not set, sends 0 in
    // both.
    c5->CompType(2);
  }
  void norm(int n, const std::string& name, std::int32_t channel) {
    app_->NormComp(n)->Enabled(true);
    app_->NormComp(n)->PkName(name);
    app_->NormComp(n)->Channel(channel);
  }
  void row(int r, std::int32_t id, std::uint8_t channel, std::int16_t peak, std::uint8_t line, std::uint8_t type) {
    const auto x = app_->LUI(r);
    x->Enabled(true);
    x->ParamID(id);
    x->Channel(channel);
    x->PeakNr(peak);
    x->Line(line);
    x->TypeValue(type);
  }
};

// A name takes 20 items, one character each, with its place from 1 as the channel and 0 after its
// end: CH4 gives 67, 72, 52 and seventeen zeros. The cast to unsigned char keeps characters above
// 127 from turning negative.
WantList nameItems(const std::string& name, std::uint32_t step) {
  WantList out;
  for (std::uint32_t p = 1; p <= 20; ++p)
    out.push_back(I(2021, p <= name.size() ? static_cast<unsigned char>(name[p - 1]) : 0, p, step));
  return out;
}
WantList operator+(WantList a, const WantList& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(AppDownload, SparseApplicationTranscript) {
  sparse();
  EXPECT_EQ(AnyApp::DownloadApplication(), 0);

  WantList inputs = {I(2045, 8), R(2003, 0.0, 1), R(2004, 1.0, 1), R(2003, -99999.5, 2), R(2004, 2.5, 2)};
  for (std::uint32_t i = 3; i <= 6; ++i) inputs = inputs + WantList{R(2003, 0, i), R(2004, 0, i)};
  inputs = inputs + WantList{I(2000, 16), I(2001, 3, 1), I(2054, 0, 1), I(2002, 0, 1), I(2001, 1, 2), I(2054, 64, 2),
                             I(2002, 100, 2), I(2001, 0, 3), I(2054, 0, 3), I(2002, 0, 3)};
  for (std::uint32_t i = 4; i <= 16; ++i) inputs = inputs + WantList{I(2001, 0, i), I(2054, 0, i), I(2002, 0, i)};
  WantList relays = {I(2005, 0, 0, 1), I(2006, 120, 0, 1), I(2008, 2, 0, 1), I(2007, 1, 0, 1)};
  for (std::uint32_t i = 2; i <= 6; ++i)
    relays = relays + WantList{I(2005, i == 6 ? 5 : 0, 0, i), I(2006, 0, 0, i), I(2008, 0, 0, i), I(2007, 0, 0, i)};
  // 2029, 2040, 2010, 2019 and 11007 carry the counts of active records, so the download must have
  // counted them before it sends this list.
  const WantList settings = {I(2028, 1),  I(2029, 2),     I(2039, 0),     I(2040, 1),     I(2009, 1),
                             I(2010, 2),  I(2059, 1),     I(2060, 0),     I(2019, 2),     I(2020, 1),
                             I(2056, 2),  I(2057, 9),     I(2062, 0),     I(2063, 0),     I(2064, 0),
                             I(11004, 40), I(11005, 7),   I(11006, 12),   I(11007, 2),    I(2067, 1),
                             R(2068, 0.4, 0, 1), R(2068, 0.3, 0, 2), R(2068, 0.2, 0, 3), R(2068, 0.1, 0, 4)};
  const WantList alarm1 = {I(2031, 3, 0, 1), I(2032, 0, 0, 1), R(2033, 1.5, 0, 1), R(2034, 9.5, 0, 1),
                           I(2030, 0, 0, 1), I(2038, 1, 0, 1), I(2035, 0, 0, 1),   I(2036, 1, 0, 1),
                           I(2037, 4, 0, 1), I(2058, 1, 0, 1)};
  const WantList alarm2 = {I(2031, 7, 0, 2), I(2032, 12, 0, 2), R(2033, -2.0, 0, 2), R(2034, 2.0, 0, 2),
                           I(2030, 2, 0, 2), I(2038, 0, 0, 2),  I(2035, 0, 0, 2),       I(2036, 0, 0, 2),
                           I(2037, 1, 0, 2), I(2058, 0, 0, 2)};
  const WantList verification = {I(2041, 2, 0, 1), I(2042, 5, 0, 1), R(2043, 0.5, 0, 1), R(2044, 1.5, 0, 1)};
  // The outputs share one list with nine items per output, unlike the alarms and normalisation
  // components, which take a list per record.
  const WantList outputs = {I(2011, 1, 1), I(2012, 2, 1), R(2013, 4, 1), R(2014, 20, 1), R(2015, 0, 1),
                            R(2016, 100, 1), I(2017, 1, 1), I(2018, 0, 1), R(2061, 12, 1),
                            I(2011, 0, 2), I(2012, 0, 2), R(2013, 0, 2), R(2014, 0, 2), R(2015, 0, 2),
                            R(2016, 0, 2), I(2017, 0, 2), I(2018, 0, 2), R(2061, 0, 2)};
  const WantList row1 = {I(11008, 2201, 0, 1), I(11009, 1, 0, 1), I(11010, 5, 0, 1), I(11013, 2, 0, 1),
                         I(11012, 1, 0, 1)};
  const WantList row2 = {I(11008, 2202, 0, 2), I(11009, 2, 0, 2), I(11010, 300, 0, 2), I(11013, 3, 0, 2),
                         I(11012, 0, 0, 2)};
  const WantList norm1 = nameItems("CH4", 1) + WantList{I(2022, 1, 0, 1),  I(2023, 1, 0, 1),  I(2024, 0, 0, 1),
                                                        I(2025, 0, 0, 1),  R(2026, 0.5, 0, 1), R(2027, 90, 0, 1),
                                                        I(2051, 0, 0, 1),  I(2052, 3, 0, 1),  R(2053, 2.5, 0, 1),
                                                        I(2055, 1, 0, 1),  I(2066, 1, 0, 1)};
  const WantList norm2 = nameItems("CO2", 2) + WantList{I(2022, 0, 0, 2), I(2023, 0, 0, 2), I(2024, 1, 0, 2),
                                                        I(2025, 0, 0, 2), R(2026, 0, 0, 2), R(2027, 0, 0, 2),
                                                        I(2051, 7, 0, 2), I(2052, 0, 0, 2), R(2053, 0, 0, 2),
                                                        I(2055, 0, 0, 2), I(2066, 0, 0, 2)};
  const WantList energy = {I(2100, 1),      I(2101, 2),    R(2103, 101.325), R(2104, 25.0),
                           R(2105, 101.0),  R(2106, 15.0), R(2107, 0.9996),  R(2145, 0.0174), I(2130, 0)};
  const WantList comp1 = {I(2118, 1, 0, 1),     R(2119, 16.04, 0, 1), R(2120, 891, 0, 1),  R(2121, 802, 0, 1),
                          R(2122, 0.0447, 0, 1), R(2123, 0.7175, 0, 1), R(2135, 55.5, 0, 1), R(2136, 50, 0, 1),
                          R(2137, 891.1, 0, 1), R(2138, 802.2, 0, 1), I(2129, 0, 0, 1),    I(2128, 0, 0, 1)};
  const WantList comp2 = {I(2118, 0, 0, 2), R(2119, 44.01, 0, 2), R(2120, 0, 0, 2), R(2121, 0, 0, 2),
                          R(2122, 0, 0, 2), R(2123, 0, 0, 2),     R(2135, 0, 0, 2), R(2136, 0, 0, 2),
                          R(2137, 0, 0, 2), R(2138, 0, 0, 2),     I(2129, 0, 0, 2), I(2128, 1, 0, 2)};
  const std::vector<std::pair<const char*, WantList>> want = {
      {"inputs", inputs},       {"timed relays", relays}, {"settings", settings},  {"alarm 1", alarm1},
      {"alarm 2", alarm2},      {"verification", verification}, {"outputs", outputs}, {"row 1", row1},
      {"row 2", row2},          {"norm 1", norm1},        {"norm 2", norm2},       {"energy", energy},
      {"component 1", comp1},   {"component 2", comp2}};
  const auto got = listCalls();
  // A missing or extra list stops the test, as the pairing below would go past the end or compare
  // the wrong tables.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) expectList(got[k], want[k].second, want[k].first);
  ASSERT_FALSE(fake_.calls().empty());
  // The refresh has to be the last call, after the lists. 11004 is a command number here; the
  // settings list uses the same number for a parameter.
  EXPECT_EQ(fake_.calls().back(), "ExecuteCommand h=1 0 11004");
  EXPECT_TRUE(recorder_->messages.empty());

  // What the download leaves changed on the PC side.
  EXPECT_EQ(config_->MaxDigitalInputs(), 16);
  EXPECT_EQ(config_->Max420mASignals(), 2);
  EXPECT_EQ(app_->AlarmTotalComp(), 2);
  EXPECT_EQ(app_->VerfTotalComp(), 1);
  EXPECT_EQ(app_->IOTotalComp(), 2);
  EXPECT_EQ(app_->MetTotalComps(), 2);
  EXPECT_TRUE(app_->MetUseBridgeComps());
  EXPECT_EQ(app_->LUITotalParams(), 2);
  EXPECT_EQ(app_->EM()->TotalComp(), 2);
  EXPECT_EQ(app_->NormComp(1)->PEKRPkTableNr(), 0);
  EXPECT_EQ(app_->EM()->CalorieUnits(), 0);
}

TEST_F(AppDownload, NoTimedEventsNoDisplayPortAndBigOutputCounts) {
  // A count of 0 drops the timed relay list altogether, whereas a count of 1 sent all six records
  // in the test above.
  config_->MaxTXEvents(0);
  config_->LCDComport(0);
  config_->Max420mASignals(25);
  // An active row, which would be sent and counted if the display port were not 0.
  app_->LUI(1)->Enabled(true);
  app_->LUITotalParams(9);
  EXPECT_EQ(AnyApp::DownloadApplication(), 0);
  const auto got = listCalls();
  // Inputs, settings, outputs, energy meter: no timed relay list, no display items or rows.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].items.front().parm, 2045u);
  EXPECT_EQ(got[1].items.front().parm, 2028u);
  for (const ListCall& c : got)
    for (const Item& i : c.items) EXPECT_TRUE(i.parm < 11004 || i.parm > 11013) << i.parm;
  // 25 configured outputs are cut to 20, with nine items each: 180 in one list.
  EXPECT_EQ(got[2].items.size(), 20u * 9u);
  EXPECT_EQ(config_->Max420mASignals(), 20);
  EXPECT_EQ(app_->LUITotalParams(), 9);  // kept without a display port
  EXPECT_EQ(fake_.calls().back(), "ExecuteCommand h=1 0 11004");
}

// The energy-meter lists by method and firmware: settings items, one component's items, and the
// values the methods send in place of a constant.
TEST_F(AppDownload, EnergyMeterListsByMethod) {
  // A row gives the items expected for one method at one firmware. Methods 0 and 9 get just the
  // two common settings and four common component items; for method 7 the lower firmware leaves
  // out 2149, 2145 and 2137.
  struct Case {
    std::int16_t method;
    double firmware;
    std::vector<std::uint32_t> settings, component;
  } const cases[] = {
      {1, 5.0, {2100, 2101, 2103, 2104, 2105, 2106, 2107, 2145, 2130},
       {2118, 2119, 2120, 2121, 2122, 2123, 2135, 2136, 2137, 2138, 2129, 2128}},
      {4, 5.0, {2100, 2101, 2103, 2104, 2105, 2106, 2107, 2145, 2130},
       {2118, 2119, 2120, 2121, 2122, 2123, 2129, 2128}},
      {6, 5.0, {2100, 2101, 2103, 2104, 2105, 2106, 2107, 2145, 2130},
       {2118, 2119, 2120, 2121, 2122, 2123, 2135, 2136, 2137, 2138, 2129, 2128}},
      {7, 4.0030239, {2100, 2101, 2103, 2104, 2105, 2106, 2107, 2130}, {2118, 2119, 2122, 2148, 2129, 2128}},
      {7, 5.0, {2100, 2101, 2103, 2104, 2149, 2105, 2106, 2107, 2145, 2130},
       {2118, 2119, 2122, 2137, 2148, 2129, 2128}},
      {2, 5.0, {2100, 2101, 2108, 2109, 2110, 2111, 2112, 2146, 2147},
       {2118, 2119, 2124, 2125, 2131, 2133, 2139, 2140, 2129, 2128}},
      {2, 3.3027949, {2100, 2101, 2108, 2109, 2110, 2111, 2112}, {2118, 2119, 2124, 2125, 2129, 2128}},
      {3, 5.0, {2100, 2101, 2113, 2114, 2115, 2116, 2117, 2146, 2147},
       {2118, 2119, 2126, 2127, 2132, 2134, 2141, 2142, 2143, 2144, 2129, 2128}},
      {0, 5.0, {2100, 2101}, {2118, 2119, 2129, 2128}},
      {9, 5.0, {2100, 2101}, {2118, 2119, 2129, 2128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("method " + std::to_string(c.method) + " firmware " + std::to_string(c.firmware));
    restart();
    firmware(c.firmware);
    apptest::configureFull(*config_);
    apptest::fillDense(*app_, c.method);
    AnyApp::DownloadApplication();
    const auto got = listCalls();
    // The energy-meter settings and the 100 component lists end the download, so they are found by
    // counting from the back: 101 before the end for the settings, 100 for the first component.
    // The number of lists before them does not matter.
    ASSERT_GE(got.size(), 101u);
    const ListCall& settings = got[got.size() - 101];
    const ListCall& first = got[got.size() - 100];
    EXPECT_EQ(parmsOf(settings), c.settings);
    EXPECT_EQ(parmsOf(first), c.component);
    for (const Item& i : settings.items) {
      if (i.parm == 2106) { EXPECT_EQ(i.real, 15.0); }  // BaseTemp, not CombustionTemp
      if (i.parm == 2149) { EXPECT_EQ(i.real, 25.0); }
    }
    const auto comp1 = app_->EMComp(1);
    for (const Item& i : first.items) {
      // Every ISO-family method sends the constants it holds, also those it does not calculate with.
      if (i.parm == 2122) { EXPECT_EQ(i.real, comp1->SF_iso()); }
      if (i.parm == 2123) { EXPECT_EQ(i.real, comp1->Density()); }
      if (i.parm == 2148) { EXPECT_EQ(i.integer, comp1->Bj()); }
    }
  }
}

// Units outside a method's range are replaced by its lowest value: ISO units 5 and -1 become 0,
// GPA units 4 and 10 become 5, and GPA mass units 9 and 12 become 10. The values 4, 9 and 11 at
// the upper ends stay.
TEST_F(AppDownload, CalorieUnitsOutsideTheirRangeAreSetAndSent) {
  struct Case {
    std::int16_t method, units, gpa, gpaMass;
    std::int16_t wantUnits, wantGpa, wantGpaMass;
  } const cases[] = {
      {2, 2, 4, 12, 2, 5, 10},  // GPA: the GPA units mended, the ISO units untouched
      {3, 2, 10, 9, 2, 5, 10},
      {2, 2, 9, 11, 2, 9, 11},
      {1, 5, 4, 12, 0, 4, 12},  // ISO: the ISO units mended only
      {1, -1, 6, 10, 0, 6, 10},
      {1, 4, 6, 10, 4, 6, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("method " + std::to_string(c.method) + " units " + std::to_string(c.units) + "/" +
                 std::to_string(c.gpa) + "/" + std::to_string(c.gpaMass));
    restart();
    const auto em = app_->EM();
    em->MethodMode(c.method);
    em->CalorieUnits(c.units);
    em->CalorieUnits_gpa(c.gpa);
    em->CalorieUnits_gpa_mass(c.gpaMass);
    AnyApp::DownloadApplication();
    EXPECT_EQ(em->CalorieUnits(), c.wantUnits);
    EXPECT_EQ(em->CalorieUnits_gpa(), c.wantGpa);
    EXPECT_EQ(em->CalorieUnits_gpa_mass(), c.wantGpaMass);
    for (const ListCall& l : listCalls())
      for (const Item& i : l.items) {
        // These items are present for some methods only; where they are, they must carry the
        // mended value, so the units are mended before the list is built.
        if (i.parm == 2130) { EXPECT_EQ(i.integer, c.wantUnits); }
        if (i.parm == 2146) { EXPECT_EQ(i.integer, c.wantGpa); }
        if (i.parm == 2147) { EXPECT_EQ(i.integer, c.wantGpaMass); }
      }
  }
}

// Each gate one build below and at its threshold: the items it decides, written by the download and
// asked by the upload.
TEST_F(AppDownload, FirmwareGates) {
  // The two firmware numbers of a row lie just either side of its gate, so a gate moved by one
  // build shows. Each row uses a method whose lists contain the gated items.
  struct Case {
    const char* gate;
    std::int16_t method;
    double below, at;
    std::vector<std::uint32_t> items;  // travel from the threshold on
    bool uploadAlways;                 // asked by the upload whatever the firmware
  } const cases[] = {
      {"ALARMINV", 1, 1.4004799, 1.40048, {2058}, true},
      {"AOUT", 1, 2.0, 2.00001, {2059, 2060, 2061}, false},
      {"GOST31369 before 3.00", 4, 2.31, 2.3100001, {2062, 2063, 2064}, false},
      {"GOST31369 from 3.00", 4, 3.1999999, 3.2, {2062, 2063, 2064}, false},
      {"NET", 2, 3.3027949, 3.302795, {2131}, false},
      {"NET ASTM", 3, 3.3027949, 3.302795, {2132}, false},
      {"C6SUM", 1, 3.3027949, 3.302795, {2066}, false},
      {"VOLUME", 2, 3.3027949, 3.302795, {2133}, false},
      {"LCDINDEX", 1, 4.0012344, 4.0012345, {11013}, false},
      // The module decides EM_MASS_MOL by build 30240 (its message names 30172).
      {"MASSMOL", 1, 4.0030239, 4.003024, {2145, 2135, 2136, 2137, 2138}, false},
      {"C6PLUS", 1, 4.0231012, 4.0231013, {2067, 2068}, false},
      {"ISO2016", 7, 4.0331199, 4.03312, {2149}, false},
  };
  for (const Case& c : cases) {
    for (const bool reached : {false, true}) {
      SCOPED_TRACE(std::string(c.gate) + (reached ? " at the threshold" : " one build below"));
      restart();
      firmware(reached ? c.at : c.below);
      apptest::configureFull(*config_);
      apptest::fillDense(*app_, c.method);
      storeMode_(1);
      AnyApp::DownloadApplication();
      AnyApp::UploadApplication();
      // Sets of parameter numbers: written holds what the download sent, read what the upload
      // asked, over all their lists.
      const auto written = numbers('W'), read = numbers('R');
      for (std::uint32_t parm : c.items) {
        EXPECT_EQ(written.count(parm) != 0, reached) << parm;
        // With uploadAlways the two directions part below the gate: 2058 is asked at 1.4004799 but
        // not written.
        EXPECT_EQ(read.count(parm) != 0, reached || c.uploadAlways) << parm;
      }
      // This gate swaps items: below it 11011 travels, from it on 11013 does.
      if (std::string(c.gate) == "LCDINDEX") {
        EXPECT_EQ(written.count(11011) != 0, !reached);
        EXPECT_EQ(read.count(11011) != 0, !reached);
      }
    }
  }
  // ISO 2016's component item: the download sends it for method 7 whatever the firmware, the upload
  // asks it only from the gate on.
  for (const bool reached : {false, true}) {
    restart();
    firmware(reached ? 4.03312 : 4.0331199);
    apptest::fillDense(*app_, 7);
    storeMode_(1);
    AnyApp::DownloadApplication();
    AnyApp::UploadApplication();
    // One hundred components send it, but the set counts a number once.
    EXPECT_EQ(numbers('W').count(2148), 1u);
    EXPECT_EQ(numbers('R').count(2148) != 0, reached);
  }
}

// A failed settings list skips the alarm, verification, output and normalisation lists; the display
// rows, the energy meter and the refresh still go; the first failure is returned.
TEST_F(AppDownload, FailedSectionSkipsItsDependents) {
  apptest::configureFull(*config_);
  apptest::fillDense(*app_, 1);
  // Item status 5 on the first settings item fails the list. The download then returns 28, its
  // status for a list with a failed item, and keeps 5 and 2028 in the message and in the status
  // object.
  fake_.SetWriteStatus(0, 2028, 5);
  EXPECT_EQ(AnyApp::DownloadApplication(), 28);
  const auto written = numbers('W');
  for (std::uint32_t skipped : {2031u, 2041u, 2011u, 2021u}) EXPECT_EQ(written.count(skipped), 0u) << skipped;
  for (std::uint32_t sent : {11008u, 2100u, 2118u}) EXPECT_EQ(written.count(sent), 1u) << sent;
  EXPECT_EQ(fake_.calls().back(), "ExecuteCommand h=1 0 11004");
  ASSERT_EQ(recorder_->messages.size(), 1u);
  EXPECT_EQ(recorder_->messages[0].first, "Download Application; Error=5 on paramID=2028 (PARM_ANYAPP_ALARM_ACTIVATED)");
  EXPECT_EQ(recorder_->messages[0].second, 0);
  EXPECT_EQ(status_->StoreParmID(), 2028);
  EXPECT_EQ(status_->StoreErrorNr(), 5);
}

// Once failed, the section stays failed: a later alarm or display list that succeeds does not let
// the lists after it run again.
TEST_F(AppDownload, SectionStaysFailedAfterALaterSuccess) {
  struct Case {
    const char* name;
    // The call numbers hold for the full set-up below; a change to the number of active alarms or
    // rows in it moves them. Call 4 is the first of 38 alarm lists, so later ones can succeed
    // after it.
    int refusedWrite;  // 1-based WriteParamList call: 3 = settings ... see below
    std::vector<std::uint32_t> skipped, sent;
  } const cases[] = {
      // inputs 1, relays 2, settings 3, alarm lists 4-41
      {"first alarm list refused", 4, {2041, 2011, 2021}, {11008, 2100, 2118}},
      // ... verification 42, outputs 43, display rows 44-73
      {"first display row refused", 44, {2021}, {2100, 2118}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    apptest::configureFull(*config_);
    apptest::fillDense(*app_, 1);
    refuse("WriteParamList", {c.refusedWrite}, 1014);
    // A list refused as a whole returns the client's own 1014, not the 28 of a failed item, and
    // its message names the call instead of a parameter.
    EXPECT_EQ(AnyApp::DownloadApplication(), 1014);
    fake_.OnEnter("WriteParamList", nullptr, nullptr);
    const auto written = numbers('W');
    // In the second case the alarm, verification and output lists have gone before the refusal, so
    // just the normalisation lists can be missing.
    for (std::uint32_t parm : c.skipped) EXPECT_EQ(written.count(parm), 0u) << parm;
    for (std::uint32_t parm : c.sent) EXPECT_EQ(written.count(parm), 1u) << parm;
    ASSERT_FALSE(recorder_->messages.empty());
    EXPECT_EQ(recorder_->messages[0].first, "Download Application; WriteParamList error=1014");
  }
}

TEST_F(AppDownload, MessagesPerFailingListAndTheFirstKept) {
  apptest::configureFull(*config_);
  apptest::fillDense(*app_, 1);
  config_->Max420mASignals(0);
  // Two components remain, so the failing 2129 is told twice and the expected messages stay short.
  for (int n = 3; n <= 100; ++n) app_->EMComp(n)->Enabled(false);
  fake_.SetWriteStatus(0, 2068, 5);   // the settings list, an item without a symbolic name
  fake_.SetWriteStatus(0, 2129, 4);   // every component list
  fake_.SetWriteStatus(0, 2106, 11);  // the energy-meter settings
  // The settings failure ends the dependent lists but not the energy meter, so its failures are
  // told as well; the returned status and the stored 2068 and 5 belong to the first.
  EXPECT_EQ(AnyApp::DownloadApplication(), 28);
  const linktest::Messages want = {
      {"Download Application; Error=5 on paramID=2068 (Read/Write Parameter 2068)", 0},
      {"Download Application; Error=11 on paramID=2106 (PARM_ANYAPP_EMMETHOD_ISO_BASE_TEMPERATURE)", 0},
      {"Download Application; Error=4 on paramID=2129 (PARM_ANYAPP_EMMETHOD_COMP_IS_AIR)", 0},
      {"Download Application; Error=4 on paramID=2129 (PARM_ANYAPP_EMMETHOD_COMP_IS_AIR)", 0},
  };
  EXPECT_EQ(recorder_->messages, want);
  EXPECT_EQ(status_->StoreParmID(), 2068);
  EXPECT_EQ(status_->StoreErrorNr(), 5);
}

TEST_F(AppDownload, RefusedRefreshIsReturnedAndKept) {
  // The lists pass and the refresh alone is refused; its command number 11004 is then stored where
  // a failed list stores a parameter number.
  fake_.SetResult("ExecuteCommand", 1014);
  EXPECT_EQ(AnyApp::DownloadApplication(), 1014);
  EXPECT_EQ(fake_.calls().back(), "ExecuteCommand h=1 0 11004");
  EXPECT_EQ(status_->StoreParmID(), 11004);
  EXPECT_EQ(status_->StoreErrorNr(), 1014);
  // The last list had no failing item: nothing to announce.
  EXPECT_TRUE(recorder_->messages.empty());
}

// No list the builder sends may pass 199 items: the builder refuses, nothing goes out.
TEST_F(AppDownload, ListAboveTheLimitIsRefusedUnsent) {
  GC::WorkingList list;
  list.Begin();
  for (int i = 0; i < 200; ++i) list.Add(2003, 1);
  EXPECT_EQ(AnyApp::WriteAppList(list, "Download Application"), 27);
  // Reading refuses the list with the same 27 but tells nothing, which leaves the one message from
  // the write.
  EXPECT_EQ(AnyApp::ReadAppList(list, [](const ParamList&, GC::Staging&) {}, "Upload Application"), 27);
  EXPECT_EQ(fake_.ListCount(), 0);
  ASSERT_EQ(recorder_->messages.size(), 1u);
  EXPECT_EQ(recorder_->messages[0].first, "Download Application; WriteParamList error=27");
  // 199 go out.
  list.Begin();
  // Begin() has emptied the list; otherwise these 199 would come on top of the 200.
  for (int i = 0; i < 199; ++i) list.Add(2003, 1);
  EXPECT_EQ(AnyApp::WriteAppList(list, "Download Application"), 0);
  EXPECT_EQ(fake_.ListCount(), 1);
}

// Random full applications: every list stays within the limit; the largest are the analog outputs
// (180) and the verification list (176).
TEST_F(AppDownload, RandomFullApplicationsStayWithinTheLimit) {
  // The fixed seed repeats the generator's numbers, but how the distribution maps them is left to
  // the library, so the checks rest on list sizes and not on particular draws.
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> any(-5, 300);
  std::set<std::size_t> writeSizes, readSizes;
  for (int round = 0; round < 6; ++round) {
    restart();
    apptest::configureFull(*config_);
    apptest::fillDense(*app_, static_cast<std::int16_t>(round % 8));
    for (int n = 1; n <= 44; ++n) app_->VerfComp(n)->ParamType(static_cast<std::uint8_t>(1 + any(random) % 200));
    for (int n = 1; n <= 100; ++n) app_->NormComp(n)->PEKRPkTableNr(static_cast<std::int16_t>(any(random)));
    config_->MaxDigitalInputs(static_cast<std::int16_t>(any(random)));
    // Draws give 15 to 320 outputs. From 20 up the list has 180 items, while 19 outputs give 171,
    // so smaller counts do not disturb the second place of 176.
    config_->Max420mASignals(static_cast<std::int16_t>(any(random) + 20));
    storeMode_(1);
    AnyApp::DownloadApplication();
    AnyApp::UploadApplication();
    for (const ListCall& c : listCalls()) {
      EXPECT_LE(c.items.size(), 199u);
      (c.kind == 'W' ? writeSizes : readSizes).insert(c.items.size());
    }
  }
  // The second-largest size is read through std::next, which needs two entries.
  ASSERT_GE(writeSizes.size(), 2u);
  ASSERT_GE(readSizes.size(), 2u);
  EXPECT_EQ(*writeSizes.rbegin(), 180u);
  // 44 verification records of four items each share one list.
  EXPECT_EQ(*std::next(writeSizes.rbegin()), 176u);
  EXPECT_EQ(*readSizes.rbegin(), 180u);
  EXPECT_EQ(*std::next(readSizes.rbegin()), 176u);
}

}  // namespace
