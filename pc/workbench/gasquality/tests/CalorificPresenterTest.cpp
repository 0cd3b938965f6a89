#include "CalorificPresenter.h"
#include "CalorificTables.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

namespace workbench::gasquality {
namespace {

// An application with `comps` normalisation components and component records 1..used in use.
struct App {
  CAnyApp app;
  App(std::int16_t method, std::int16_t comps, std::int16_t used) {
    app.EM()->MethodMode(method);
    app.MetTotalComps(comps);
    for (std::int16_t i = 1; i <= used; ++i) {
      app.EMComp(i)->Index(i);
      app.EMComp(i)->revision(1);
      app.EMComp(i)->Hs_iso(10.0 * i);
      app.EMComp(i)->Hi_iso(9.0 * i);
      app.EMComp(i)->Hv_gpa_gross(100.0 * i);
      app.EMComp(i)->Hv_astm_gross(200.0 * i);
    }
  }
};

TEST(CalorificPresenter, OpeningTurnsMethodZeroIntoIso1995) {
  App a(kMethodNone, 3, 3);
  CalorificPresenter m(a.app, {}, false);
  m.Open();
  EXPECT_EQ(a.app.EM()->MethodMode(), kIso1995);
  EXPECT_EQ(m.controls().option, kIso1995);
  EXPECT_FALSE(m.factorShown());
}

TEST(CalorificPresenter, OpeningMigratesRecordsNotOfRevisionOne) {
  App a(kIso1995, 3, 3);
  for (int i = 1; i <= 3; ++i) a.app.EMComp(i)->revision(0);
  CalorificPresenter m(a.app, {}, true);
  m.Open();
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(a.app.EMComp(i)->revision(), 1) << i;
  EXPECT_TRUE(m.factorShown());
}

TEST(CalorificPresenter, Gost31369HiddenWithoutFirmwareYetStaysSelected) {
  App a(kGost31369, 1, 1);
  CalorificPresenter m(a.app, Capabilities{false, false, false}, false);
  m.Open();
  EXPECT_FALSE(m.gostShown());
  EXPECT_FALSE(m.c6SplitShown());
  EXPECT_EQ(m.controls().option, kGost31369);
  m.Store();
  EXPECT_EQ(a.app.EM()->MethodMode(), kGost31369);
}

TEST(CalorificPresenter, ByDifferenceBoxAtOpening) {
  const struct {
    std::int16_t code;
    bool shown;
  } cases[] = {{kGost22667, true}, {kGost31369, true}, {kGost31369AreaCorr, false}, {kIso1995, false},
               {kGpa2172, false}};
  for (const auto& c : cases) {
    App a(c.code, 1, 1);
    CalorificPresenter m(a.app, {}, false);
    m.Open();
    EXPECT_EQ(m.layout().byDiffBox, c.shown) << c.code;
  }
}

TEST(CalorificPresenter, Method6ShowsAsOption5AndIsStoredAs5) {
  App a(kGost31369AreaCorr, 1, 1);
  CalorificPresenter m(a.app, {}, false);
  m.Open();
  EXPECT_EQ(m.controls().option, kGost31369);
  m.Store();
  EXPECT_EQ(a.app.EM()->MethodMode(), kGost31369);
}

TEST(CalorificPresenter, StoreAppliesTheNumberRule) {
  App a(kGpa2172, 1, 1);
  a.app.EM()->BasePressure(14.73);
  a.app.EM()->Zair(0.9996);
  CalorificPresenter m(a.app, {}, false);
  m.Open();
  EXPECT_EQ(m.controls().baseP, "14.73");
  m.controls().baseP = "abc";   // kept
  m.controls().zair = "-1";     // stored as 0
  m.controls().refT = "61.5";   // GPA takes the text box
  m.controls().split[0] = "12.5x";
  m.controls().split[1] = "-2";
  m.controls().split[2] = "abc";
  m.Store();
  EXPECT_EQ(a.app.EM()->BasePressure(), 14.73);
  EXPECT_EQ(a.app.EM()->Zair(), 0);
  EXPECT_EQ(a.app.EM()->RefTemp(), 61.5);
  EXPECT_EQ(a.app.C6Value(), 12.5);
  EXPECT_EQ(a.app.C7Value(), -2);
  EXPECT_EQ(a.app.C8Value(), 0);
}

TEST(CalorificPresenter, UnitCodesOutOfRangeFillNoConversion) {
  App a(kGpa2172, 1, 1);
  a.app.EM()->CalorieUnits_gpa(4);
  a.app.EM()->CalorieUnits_gpa_mass(12);
  a.app.EM()->CalorieUnits(3);
  CalorificPresenter m(a.app, {}, false);
  m.Open();
  EXPECT_EQ(m.controls().unitsGpa, 0);
  EXPECT_EQ(m.controls().unitsGpaMass, 0);
  EXPECT_EQ(m.controls().units, 3);
  m.Store();
  EXPECT_EQ(a.app.EM()->CalorieUnits_gpa(), 5);
  EXPECT_EQ(a.app.EM()->CalorieUnits_gpa_mass(), 10);
  EXPECT_EQ(a.app.EM()->CalorieUnits(), 3);
}

TEST(CalorificPresenter, MethodChangeStoresWithThePreviousMethodsReferenceSource) {
  App a(kIso1995, 1, 1);
  a.app.EM()->RefTemp(293.15);
  CalorificPresenter m(a.app, {}, false);
  m.Open();
  m.ClearModified();
  m.controls().refT = "60";  // the ASTM text box, not the source under ISO 6976-1995
  m.SelectReference(1);      // "288.15 K"
  m.ClearModified();
  m.ChooseMethod(kAstmD3588);
  EXPECT_EQ(a.app.EM()->MethodMode(), kAstmD3588);
  EXPECT_EQ(a.app.EM()->RefTemp(), 288.15);
  EXPECT_TRUE(m.modified());
  EXPECT_TRUE(m.layout().baseConditions);
  EXPECT_EQ(m.controls().refT, "288.15");

  m.ClearModified();
  m.ChooseMethod(kGpa2172, false);  // focus loss: the same steps, not marked by itself
  EXPECT_EQ(a.app.EM()->MethodMode(), kGpa2172);
  EXPECT_FALSE(m.modified());
}

TEST(CalorificPresenter, LayoutPerMethod) {
  const struct {
    std::int16_t code;
    bool base, refList, combustion, gpaUnits, isoUnits;
    const char* waterCaption;
  } cases[] = {
      {kGpa2172, true, false, false, true, false, "Mole % at the defined Base Temperature"},
      {kAstmD3588, true, false, false, true, false, "Mole % at the defined Base Temperature"},
      {kIso2016, false, true, true, false, true, "Mole % at the Selected Reference Temperature"},
      {kIso1995, false, true, false, false, true, "Mole % at the Selected Reference Temperature"},
      {kGost22667, false, false, false, false, false, ""},
  };
  for (const auto& c : cases) {
    App a(c.code, 1, 1);
    CalorificPresenter m(a.app, {}, false);
    m.Open();
    EXPECT_EQ(m.layout().baseConditions, c.base) << c.code;
    EXPECT_EQ(m.layout().refList, c.refList) << c.code;
    EXPECT_EQ(m.layout().combustion, c.combustion) << c.code;
    EXPECT_EQ(m.layout().gpaUnits, c.gpaUnits) << c.code;
    EXPECT_EQ(m.layout().isoUnits, c.isoUnits) << c.code;
    EXPECT_FALSE(m.layout().pWater) << c.code;
    EXPECT_EQ(m.layout().waterUnitCaption, c.waterCaption) << c.code;
    m.controls().pWater = "1";
    m.SetMethodControls();
    EXPECT_EQ(m.controls().pWater, "0.25636") << c.code;
  }
  App iso(kIso2016, 1, 1);
  CalorificPresenter m(iso.app, {}, false);
  m.Open();
  EXPECT_EQ(m.controls().refList.entries.size(), 4u);
  EXPECT_EQ(CombustionEntries().size(), 5u);
}

TEST(CalorificPresenter, ReferenceSelectionWritesConstantsOfTheStoredStandard) {
  const struct {
    std::int16_t code;
    int position;
    const char* zair;
  } cases[] = {{kIso2016, 3, "0.999645"}, {kIso1995, 2, "0.99963"}};
  for (const auto& c : cases) {
    App a(c.code, 1, 1);
    CalorificPresenter m(a.app, {}, false);
    m.Open();
    EXPECT_EQ(m.controls().refList.entries[static_cast<std::size_t>(c.position)], "293.15 K");
    m.SelectReference(c.position);
    EXPECT_EQ(m.controls().zair, c.zair) << c.code;
    EXPECT_EQ(m.controls().satWater, "2.31") << c.code;
  }
  // With no ISO option selected (mid-change of method) only the mark follows.
  App a(kIso1995, 1, 1);
  CalorificPresenter m(a.app, {}, false);
  m.Open();
  m.controls().zair = "0.5";
  m.controls().option = kGpa2172;
  m.ClearModified();
  m.SelectReference(2);
  EXPECT_EQ(m.controls().zair, "0.5");
  EXPECT_TRUE(m.modified());
}

TEST(CalorificPresenter, FillSelectsTheStoredTemperatures) {
  App a(kIso2016, 1, 1);
  a.app.EM()->RefTemp(288.70);
  a.app.EM()->CombustionTemp(298.15);
  a.app.EM()->Zair(0.1234);
  CalorificPresenter m(a.app, {}, false);
  m.Open();
  EXPECT_EQ(m.controls().refList.selected, 2);
  EXPECT_EQ(m.controls().combustion, 4);
  EXPECT_EQ(m.controls().zair, "0.1234");  // the stored value wins over the list's constants
  m.Store();
  EXPECT_EQ(a.app.EM()->CombustionTemp(), 298.15);
  EXPECT_EQ(a.app.EM()->RefTemp(), 288.70);
}

// The analyser holds its reference and combustion temperatures in degrees Celsius, a standard
// template in kelvin: the lists show both in kelvin, and a fill and store without an edit writes back
// what was held, to the last digit.
TEST(CalorificPresenter, TemperaturesHeldInEitherUnitSurviveAFillAndStore) {
  const struct {
    std::int16_t code;
    double refT, combustion;
    int refPosition, combustionPosition;
  } cases[] = {
      {kIso1995, 20.0, 25.0, 2, -1},     {kIso1995, 15.0, 0.0, 1, -1},    {kIso1995, 293.15, 298.15, 2, -1},
      {kIso2016, 20.0, 25.0, 3, 4},      {kIso2016, 15.55, 15.0, 2, 1},   {kIso2016, 288.7, 288.15, 2, 1},
      {kGost31369, 20.0, 25.0, 2, -1},   {kIso1995, 20.000000000000004, 0.1, 2, -1},
  };
  for (const auto& c : cases) {
    App a(c.code, 1, 1);
    a.app.EM()->RefTemp(c.refT);
    a.app.EM()->CombustionTemp(c.combustion);
    a.app.EM()->RefPressure(1.0132499933242798);
    a.app.EM()->Zair(0.99962997436523438);
    a.app.C6Value(0.30000000000000004);
    CalorificPresenter m(a.app, {}, false);
    m.Open();
    EXPECT_EQ(m.controls().refList.selected, c.refPosition) << c.code << " " << c.refT;
    if (c.combustionPosition >= 0) {
      EXPECT_EQ(m.controls().combustion, c.combustionPosition) << c.combustion;
    }
    m.Store();
    EXPECT_EQ(a.app.EM()->RefTemp(), c.refT) << c.code;
    EXPECT_EQ(a.app.EM()->CombustionTemp(), c.combustion) << c.code;
    EXPECT_EQ(a.app.EM()->RefPressure(), 1.0132499933242798);
    EXPECT_EQ(a.app.EM()->Zair(), 0.99962997436523438);
    EXPECT_EQ(a.app.C6Value(), 0.30000000000000004);
  }
}

TEST(CalorificPresenter, AChosenTemperatureIsWrittenInTheHeldUnit) {
  const struct {
    double held;
    int position;  // of "273.15 K", "288.15 K", "288.70 K", "293.15 K"
    double stored;
  } cases[] = {{20.0, 1, 15.0}, {20.0, 0, 0.0}, {293.15, 1, 288.15}, {0.0, 3, 20.0}};
  for (const auto& c : cases) {
    App a(kIso2016, 1, 1);
    a.app.EM()->RefTemp(c.held);
    a.app.EM()->CombustionTemp(c.held);
    CalorificPresenter m(a.app, {}, false);
    m.Open();
    m.SelectReference(c.position);
    m.controls().combustion = c.position;
    m.Store();
    EXPECT_NEAR(a.app.EM()->RefTemp(), c.stored, 1e-9) << c.held << " " << c.position;
    EXPECT_NEAR(a.app.EM()->CombustionTemp(), c.stored, 1e-9) << c.held << " " << c.position;
  }
}

TEST(CalorificPresenter, OnlyIso2016WritesTheCombustionTemperature) {
  // Another method keeps the held value, which its download does not send.
  App iso(kIso1995, 1, 1);
  iso.app.EM()->CombustionTemp(25.0);
  CalorificPresenter m(iso.app, {}, false);
  m.Open();
  m.Store();
  EXPECT_EQ(iso.app.EM()->CombustionTemp(), 25.0);

  // A newly chosen ISO 6976-2016 method without one starts at 25 degrees Celsius, in the unit of the
  // reference temperature, and shows it.
  const struct {
    double refT, combustion, started;
    int position;
  } cases[] = {{20.0, 0.0, 25.0, 4}, {293.15, 0.0, 298.15, 4}, {20.0, 15.0, 15.0, 1}};
  for (const auto& c : cases) {
    App a(kIso1995, 1, 1);
    a.app.EM()->RefTemp(c.refT);
    a.app.EM()->CombustionTemp(c.combustion);
    CalorificPresenter chosen(a.app, {}, false);
    chosen.Open();
    chosen.ChooseMethod(kIso2016);
    EXPECT_EQ(a.app.EM()->MethodMode(), kIso2016);
    EXPECT_NEAR(a.app.EM()->CombustionTemp(), c.started, 1e-9) << c.refT << " " << c.combustion;
    EXPECT_EQ(chosen.controls().combustion, c.position) << c.refT << " " << c.combustion;
    chosen.Store();
    EXPECT_NEAR(a.app.EM()->CombustionTemp(), c.started, 1e-9);
  }
}

TEST(CalorificPresenter, MultiplicationFactor) {
  const struct {
    std::int16_t code;
    const char* factor;
    double hs, hv_gpa, hv_astm;  // record 2 after one "go"
  } cases[] = {
      {kIso1995, "2", 40, 200, 400},   {kGost22667, "2", 40, 200, 400}, {kGost31369, "2", 40, 200, 400},
      {kIso2016, "2", 40, 200, 400},   {kGpa2172, "2", 20, 400, 400},   {kAstmD3588, "2", 20, 200, 800},
      {kIso1995, "0", 20, 200, 400},   {kIso1995, "-1", 20, 200, 400},  {kIso1995, "abc", 20, 200, 400},
  };
  for (const auto& c : cases) {
    App a(c.code, 2, 3);
    CalorificPresenter m(a.app, {}, true);
    m.Open();
    m.controls().factor = c.factor;
    m.ApplyMultiplicationFactor();
    EXPECT_EQ(a.app.EMComp(2)->Hs_iso(), c.hs) << c.code << " " << c.factor;
    EXPECT_EQ(a.app.EMComp(2)->Hv_gpa_gross(), c.hv_gpa) << c.code << " " << c.factor;
    EXPECT_EQ(a.app.EMComp(2)->Hv_astm_gross(), c.hv_astm) << c.code << " " << c.factor;
    EXPECT_EQ(a.app.EMComp(3)->Hs_iso(), 30) << "record past the component count untouched";
  }
  App a(kIso1995, 2, 2);
  CalorificPresenter m(a.app, {}, true);
  m.Open();
  m.controls().factor = "2";
  m.ApplyMultiplicationFactor();
  m.ApplyMultiplicationFactor();
  EXPECT_EQ(a.app.EMComp(1)->Hs_iso(), 40);
  EXPECT_EQ(a.app.EMComp(1)->Hi_iso(), 36);
}

TEST(CalorificPresenter, C6Options) {
  App a(kGost31369, 8, 8);
  for (int i = 1; i <= 8; ++i) a.app.NormComp(i)->ExcludeFromC6Summation(true);
  CalorificPresenter m(a.app, Capabilities{true, true, false}, false);
  m.Open();
  // Back flush unticks the sum and by-difference options.
  m.SetC6Sum(true);
  m.controls().byDiff = true;
  m.SetC6Split(true);
  EXPECT_FALSE(m.controls().c6Sum);
  EXPECT_FALSE(m.controls().byDiff);
  EXPECT_TRUE(m.splitBoxesShown());
  // The sum shows its selectors; the exclusion lists only with the firmware for them.
  m.SetC6Sum(true);
  EXPECT_FALSE(m.controls().c6Split);
  EXPECT_TRUE(m.c6SelectorsShown());
  EXPECT_FALSE(m.exclusionListsShown());
  // C6 component 7 clears the marks of components 1-7, whatever their channel.
  m.ChooseC6Component(7);
  EXPECT_EQ(m.controls().c6Component.SelectedData(), 7);
  for (int i = 1; i <= 7; ++i) EXPECT_FALSE(a.app.NormComp(i)->ExcludeFromC6Summation()) << i;
  EXPECT_TRUE(a.app.NormComp(8)->ExcludeFromC6Summation());
  m.LeaveC6Channel();
  EXPECT_FALSE(a.app.NormComp(8)->ExcludeFromC6Summation());

  CalorificPresenter withLists(a.app, Capabilities{true, true, true}, false);
  withLists.SetC6Sum(true);
  EXPECT_TRUE(withLists.exclusionListsShown());
}

TEST(CalorificPresenter, ByDifferenceChannelIsStoredAsTheChannelNumber) {
  App a(kGost31369, 2, 2);
  a.app.EnableComponentByDiff(true);
  a.app.ChannelNrComponentByDiff(3);
  CalorificPresenter m(a.app, {}, false);
  // Channels 1 and 3 installed: channel 3 is the third entry, not the fourth.
  m.SetChannelFacts({{{true, false, true, false}}, {}});
  m.Open();
  EXPECT_EQ(m.controls().byDiffChannel.entries, (std::vector<std::string>{"0. None", "1. Channel 1", "3. Channel 3"}));
  EXPECT_EQ(m.controls().byDiffChannel.selected, 2);
  m.Store();
  EXPECT_EQ(a.app.ChannelNrComponentByDiff(), 3);
}

TEST(CalorificPresenter, C6ChannelComponentAndExclusionMoves) {
  App a(kIso1995, 5, 5);
  // Components 1-4 on channel 2 at peak rows 1-4, component 5 on channel 1; retention time 10 x row.
  for (std::int16_t j = 1; j <= 5; ++j) {
    a.app.NormComp(j)->Enabled(true);
    a.app.NormComp(j)->PkName("N" + std::to_string(j));
    a.app.NormComp(j)->Channel(j <= 4 ? 2 : 1);
    a.app.NormComp(j)->PEKRPkTableNr(j);
    a.app.NormComp(j)->ExcludeFromC6Summation(true);
  }
  CalorificPresenter m(a.app, {}, false);
  m.SetChannelFacts({{{true, true, true, true}}, [](std::int32_t, std::int32_t row) { return 10.0 * row; }});
  m.Open();
  m.ChooseC6Channel(2);
  EXPECT_EQ(m.controls().c6Component.data, (std::vector<std::int16_t>{0, 1, 2, 3, 4}));
  m.ClearModified();
  m.ChooseC6Component(2);  // component 2: marks of 1 and 2 cleared, 3 and 4 after it
  EXPECT_FALSE(a.app.NormComp(1)->ExcludeFromC6Summation());
  EXPECT_TRUE(a.app.NormComp(5)->ExcludeFromC6Summation());
  EXPECT_TRUE(m.controls().c6Source.entries.empty());
  EXPECT_EQ(m.controls().c6Excluded.entries, (std::vector<std::string>{"3. N3", "4. N4"}));
  m.ClearModified();
  m.MoveC6(false, 1);
  EXPECT_FALSE(a.app.NormComp(4)->ExcludeFromC6Summation());
  EXPECT_TRUE(a.app.NormComp(3)->ExcludeFromC6Summation());
  EXPECT_EQ(m.controls().c6Source.data, (std::vector<std::int16_t>{4}));
  EXPECT_TRUE(m.modified());
  m.ClearModified();
  m.MoveC6(true, -1);  // nothing selected: nothing moves, still marked
  EXPECT_TRUE(m.modified());
  EXPECT_EQ(m.controls().c6Source.data.size(), 1u);
  m.SetC6Sum(true);
  m.Store();
  EXPECT_EQ(a.app.ChannelNrC6(), 2);
  EXPECT_EQ(a.app.PeakNrC6(), 2);
}

TEST(CalorificPresenter, DataChanged) {
  const struct {
    std::int16_t comps, used;
    int unused;  // a record made unused, 0 none
    bool changed;
  } cases[] = {{12, 12, 0, false}, {12, 12, 5, true}, {12, 13, 0, true}, {100, 100, 0, false}};
  for (const auto& c : cases) {
    App a(kIso1995, c.comps, c.used);
    if (c.unused) a.app.EMComp(c.unused)->Index(0);
    CalorificPresenter m(a.app, {}, false);
    EXPECT_EQ(m.DataChanged(), c.changed) << c.comps << "/" << c.used << "/" << c.unused;
  }
}

// Records 1 to n by component number: one marked unused (-1) or without a component (0) sorts before
// the used ones, equal numbers keep their order, records after n stay; the used ones then no longer
// start at record 1, which the out-of-step test reports.
TEST(CalorificPresenter, SortPutsUnusedRecordsBeforeTheUsedOnes) {
  App a(kIso1995, 6, 0);
  const std::int16_t indexes[] = {3, 0, 1, -1, 2, 0};
  for (int i = 0; i < 6; ++i) {
    a.app.EMComp(i + 1)->Index(indexes[i]);
    a.app.EMComp(i + 1)->MW(i + 1);  // its original place, to see which record moved where
  }
  a.app.MetTotalComps(5);
  CalorificPresenter m(a.app, {}, false);
  m.SortComponents();
  const std::int16_t want[] = {-1, 0, 1, 2, 3, 0};
  const double from[] = {4, 2, 3, 5, 1, 6};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(a.app.EMComp(i + 1)->Index(), want[i]) << i;
    EXPECT_EQ(a.app.EMComp(i + 1)->MW(), from[i]) << i;
  }
  a.app.MetTotalComps(3);
  EXPECT_TRUE(m.DataChanged());
}

// The loader over a real folder; the read is the application file layer's reader in the product.
struct LoaderFixture : ::testing::Test {
  std::filesystem::path root = std::filesystem::temp_directory_path() /
                               ("calorific-" + std::to_string(::getpid()) + "-" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::string appFolder, install;
  std::vector<std::string> asked, reported, opened;
  std::string current = "old.kapp";
  bool cleared = false;
  std::int32_t openResult = 0;
  bool answer = true;

  void SetUp() override {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "app");
    std::filesystem::create_directories(root / "inst" / "Default");
    appFolder = (root / "app").string() + "/";
    install = (root / "inst").string() + "/";
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  static void write(const std::filesystem::path& p, const std::string& content) { std::ofstream(p) << content; }
  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  TemplatePorts ports() {
    TemplatePorts p;
    p.ask = [this](const std::string& t) { asked.push_back(t); return answer; };
    p.open = [this](const std::string& f, std::string& msg) {
      opened.push_back(f);
      if (openResult != 0) msg = "Can't open method file " + f;
      return openResult;
    };
    p.setCurrentApplicationFile = [this](const std::string& f) { current = f; };
    p.clearAllModified = [this] { cleared = true; };
    p.report = [this](const std::string& m) { reported.push_back(m); };
    return p;
  }
};

TEST_F(LoaderFixture, CopiesAMissingTargetThenReadsIt) {
  App a(kIso2016, 1, 1);
  CalorificPresenter m(a.app, {}, false);
  m.Open();
  m.controls().combustion = 4;
  m.controls().refList.selected = 3;
  write(root / "inst" / "Default" / "ISO2016 25-20.kapp", "template");
  EXPECT_TRUE(LoadStandardTemplate(m, appFolder, install, ports()));
  EXPECT_EQ(read(root / "app" / "ISO2016 25-20.kapp"), "template");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(current, appFolder + "ISO2016 25-20.kapp");
  EXPECT_TRUE(cleared);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("Do you want to load new standard template?"), std::string::npos);
  EXPECT_NE(asked[0].find(install + "Default/ISO2016 25-20.kapp"), std::string::npos);
}

TEST_F(LoaderFixture, AnExistingTargetIsReadUnchanged) {
  App a(kIso2016, 1, 1);
  CalorificPresenter m(a.app, {}, false);
  m.Open();
  m.controls().combustion = 2;
  m.controls().refList.selected = 2;
  write(root / "inst" / "Default" / "ISO2016 15.55-15.55.kapp", "template");
  write(root / "app" / "ISO2016 15.55-15.55.kapp", "user's own");
  struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
  std::tm when{};
  when.tm_year = 2020 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 4;
  when.tm_hour = 12;
  when.tm_isdst = -1;
  times[1].tv_sec = std::mktime(&when);
  ASSERT_EQ(::utimensat(AT_FDCWD, (root / "app" / "ISO2016 15.55-15.55.kapp").c_str(), times, 0), 0);
  EXPECT_TRUE(LoadStandardTemplate(m, appFolder, install, ports()));
  EXPECT_EQ(read(root / "app" / "ISO2016 15.55-15.55.kapp"), "user's own");
  EXPECT_NE(asked.at(0).find("existing file " + appFolder + "ISO2016 15.55-15.55.kapp of 04/03/2020 12:00:00"),
            std::string::npos);
}

TEST_F(LoaderFixture, NoOrAFailedReadChangesNothing) {
  App a(kIso2016, 1, 1);
  CalorificPresenter m(a.app, {}, false);
  m.Open();
  answer = false;
  EXPECT_FALSE(LoadStandardTemplate(m, appFolder, install, ports()));
  EXPECT_TRUE(opened.empty());
  answer = true;
  openResult = 1;  // a missing template, or one the reader refuses
  EXPECT_FALSE(LoadStandardTemplate(m, appFolder, install, ports()));
  EXPECT_EQ(current, "old.kapp");
  EXPECT_FALSE(cleared);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].rfind("Can't open method file ", 0), 0u);
}

TEST_F(LoaderFixture, OnlyUnderIso2016) {
  App a(kIso1995, 1, 1);
  CalorificPresenter m(a.app, {}, false);
  m.Open();
  EXPECT_FALSE(LoadStandardTemplate(m, appFolder, install, ports()));
  EXPECT_TRUE(asked.empty());
}

}  // namespace
}  // namespace workbench::gasquality

namespace workbench::gasquality {
namespace {

TEST(CalorificTables, AsksTheOpenWindowOrTheApplication) {
  CAnyApp app;
  app.MetTotalComps(2);
  app.EMComp(1)->Index(1);
  app.EMComp(1)->revision(1);
  CalorificPresenter* open = nullptr;
  int syncs = 0;
  CalorificTables tables(app, [&] { return open; }, [&] { ++syncs; return false; });
  EXPECT_TRUE(tables.DataChanged());
  app.EMComp(2)->Index(2);
  EXPECT_FALSE(tables.DataChanged());
  // An open window writes itself back first: its C6+ split is stored before the count.
  CalorificPresenter m(app, {}, false);
  m.Open();
  m.controls().c6Split = false;
  open = &m;
  EXPECT_FALSE(tables.DataChanged());
  EXPECT_FALSE(app.C6PlusSplit());
  EXPECT_FALSE(workbench::ComponentTablesAgreed(tables, true));
  EXPECT_EQ(syncs, 1);
}

}  // namespace
}  // namespace workbench::gasquality
