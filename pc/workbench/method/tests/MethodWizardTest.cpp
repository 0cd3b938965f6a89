// The method defaults, the method wizard's logic and the method properties' logic on a real
// InstrumentLink root, without a display. Each default is checked over a dump of every method
// object: the named values take the default, every other value stays as it was.
#include "MethodDump.h"
#include "MethodProperties.h"
#include "MethodWizard.h"
#include "MethodWizardPresenter.h"
#include "StubWindows.h"

#include "EditorViewCommands.h"
#include "FrameTestSupport.h"
#include "HelpTopics.h"
#include "MainFrame.h"
#include "NewAndWizardCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace workbench;
using namespace workbench::method;
using methodtest::ChangedKeys;
using methodtest::MethodDump;

// Expected values by dump key, as JSON texts ("40", "true", "\"Peak1_10\"").
using Expected = std::map<std::string, std::string>;

// Every key of the dump (or of those starting with `prefix`) keeps its value from `before`,
// except those of `expected`, which hold the expected values.
void ExpectOnly(const std::string& before, const std::string& after, const Expected& expected,
                const std::string& prefix = "") {
  // The check runs both ways. The first loop proves that each expected key exists and holds its
  // value, the second that no other key under the prefix moved. A value that already equalled its
  // default before the call passes both loops, so a write is proven only when the start value
  // differs.
  rapidjson::Document b, a;
  b.Parse(before.c_str());
  a.Parse(after.c_str());
  // An ASSERT in a helper returns from the helper alone. The calling test runs on after a failure
  // here, so nothing later in a test may count on this check having passed.
  ASSERT_TRUE(b.IsObject() && a.IsObject());
  for (const auto& [key, text] : expected) {
    rapidjson::Document want;
    want.Parse(text.c_str());
    ASSERT_FALSE(want.HasParseError()) << key << " " << text;
    const auto got = a.FindMember(key.c_str());
    ASSERT_NE(a.MemberEnd(), got) << key;
    // One side may be written as an integer and the other with a decimal point, so a double on
    // either side sends both through GetDouble. EXPECT_DOUBLE_EQ then allows four units in the
    // last place, where the plain comparison below asks for equality.
    if (want.IsDouble() || got->value.IsDouble())
      EXPECT_DOUBLE_EQ(want.GetDouble(), got->value.GetDouble()) << key;
    else
      EXPECT_TRUE(want == got->value) << key << ": expected " << text;
  }
  // rfind with position 0 matches only at the start of the key, so it is a "starts with" test. The
  // empty default prefix matches every key and checks the whole dump.
  for (const std::string& key : ChangedKeys(before, after))
    if (key.rfind(prefix, 0) == 0) {
      EXPECT_TRUE(expected.count(key)) << key << " changed, but no default names it";
    }
}

// A root with its channels and a wizard working on that root's objects. The members initialize in
// declaration order, so root and log must stay above wizard, which takes the root's objects and
// the address of the log. The wizard is built before the constructor body fills the root, so it
// has to work on the live objects and not on values read at construction.
struct Defaults {
  ComRef<IInstrument> root = createObject<IInstrument>();
  std::ostringstream log;
  MethodWizard wizard{DefaultObjectsOf(*root), &log};

  explicit Defaults(int installed = 4, std::int16_t pressUnit = 0) {
    methodtest::InstallChannels(*root, installed, pressUnit);
    // Filling comes last and moves the values off their defaults. Otherwise a default that was
    // never written would look the same as one that was.
    methodtest::FillAwayFromDefaults(*root);
  }
  // Both numbers count from 1: channels 1 to 4, records 1 to 30.
  ComRef<CMethPeakTableRecord> record(int channel, int k) const { return root->DMethPkTable()->Channel(channel)->Tbl(k); }
};

// The channel number goes into each key, so n = 3 expects "ch3.ColTemp" to be 40. The 100 for
// EgcInitP belongs to pressure unit 0, which Defaults installs unless told otherwise; with unit 1
// the wizard writes 15.
Expected channelMethodDefaults(int n, const char* initP = "100") {
  const std::string p = "ch" + std::to_string(n) + ".";
  return {{p + "ColTemp", "40"},          {p + "InjTemp", "40"},      {p + "InjTime", "50"},
          {p + "BFTime", "0.0"},          {p + "EgcProgrammed", "false"}, {p + "EgcInitP", initP},
          {p + "DetectorOn", "true"},     {p + "LimitCheckON", "true"}, {p + "InvertSignal", "false"},
          {p + "Runtime", "60"},          {p + "Sensitivity", "0"}};
}

// Covers all 30 event slots of a channel. Slots 1 and 2 are enabled with their own number as
// EventID, and slots 3 to 30 are disabled with EventID 0.
Expected eventDefaults(int n) {
  const std::string p = "int" + std::to_string(n) + ".";
  Expected e{{p + "TotalEvents", "2"}};
  for (int k = 1; k <= 30; ++k) {
    const std::string q = p + "e" + std::to_string(k) + ".";
    e[q + "Enabled"] = k <= 2 ? "true" : "false";
    e[q + "EventID"] = k <= 2 ? std::to_string(k) : "0";
    // StartTime and Value are expected for the first two slots only. For slots 3 to 30 they are
    // left out on purpose, so ExpectOnly fails if the wizard touches the old numbers there.
    if (k <= 2) {
      e[q + "StartTime"] = "0.0";
      e[q + "Value"] = "1.0";
    }
  }
  return e;
}

// A double as JSON text that reads back to the same value.
std::string exact(double v) {
  char text[32];
  // Seventeen significant digits are enough to bring any double back unchanged. The longest such
  // text, with sign, point and a three-digit exponent, takes 24 characters and fits the buffer
  // with its end mark.
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// DeltaTime goes through exact because std::to_string keeps six decimals: 1/6000 would become
// 0.000167 and miss the stored value by far more than the comparison allows.
Expected parameterDefaults(int n) {
  const std::string p = "int" + std::to_string(n) + ".";
  return {{p + "NoiseReduction", "1"}, {p + "RelativeThreshold", "1"}, {p + "ComputeBaseline", "1"},
          {p + "SpikeReduction", "1.0"}, {p + "DeltaTime", exact(1.0 / 6000.0)}, {p + "DelayTime", "0.0"}};
}

// "cal.CalibCheck" carries no channel number, as the method has just one. Since only channel 1
// resets it, the map for another channel holds only if channel 1's defaults have run as well.
Expected calibrationDefaults(int n) {
  const std::string p = "cal" + std::to_string(n) + ".";
  return {{"cal.CalibCheck", "false"},      {p + "CalibrationType", "2"},        {p + "FactorType", "2"},
          {p + "InverseRF", "false"},       {p + "ManualCoeffUpdateLock", "false"}, {p + "NormalizeToPerc", "100"},
          {p + "NormalizeYesNo", "false"},  {p + "ResponseMode", "0"},           {p + "RetTimeUpdatePerc", "50"},
          {p + "RFUnknownPeaks", "0.0"}};
}

const Expected kExportDefaults = {{"enh.ExportToFile", "false"}, {"enh.ExportToQuillsheet", "false"}};
const Expected kPropertyDefaults = {
    {"int.PEKROnOff", "true"}, {"int.AnyAppDisabled", "false"}, {"int.AnyAppTestConc", "false"}};

// insert keeps the value already there, so for a key named twice the earlier part wins. The parts
// merged here overlap only in "cal.CalibCheck", which is "false" in each of them.
Expected merged(std::initializer_list<Expected> parts) {
  Expected all;
  for (const Expected& p : parts) all.insert(p.begin(), p.end());
  return all;
}

// ---- the defaults, one part at a time -----------------------------------------------------

TEST(MethodDefaults, EachPartTakesItsDefaultsAndNothingElseChanges) {
  // Each case pairs one wizard call with the complete set of keys it may change. An empty set
  // means that the call must leave the whole dump as it was.
  struct Case {
    const char* name;
    std::function<void(MethodWizard&)> apply;
    Expected expected;
  };
  const Case cases[] = {
      {"channel method, channel 3", [](MethodWizard& w) { w.SetDefaultChannelMethod(3); }, channelMethodDefaults(3)},
      {"integration events, channel 2", [](MethodWizard& w) { w.SetDefaultIntegrationEvents(2); }, eventDefaults(2)},
      {"integration parameters, channel 4", [](MethodWizard& w) { w.SetDefaultIntegrationParameters(4); },
       parameterDefaults(4)},
      // The calibration check is method-wide: channel 1 alone switches it off.
      {"calibration, channel 1", [](MethodWizard& w) { w.SetDefaultCalibration(1); }, calibrationDefaults(1)},
      {"exports", [](MethodWizard& w) { w.SetDefaultExportSettings(); }, kExportDefaults},
      {"properties", [](MethodWizard& w) { w.SetDefaultMethodProperties(); }, kPropertyDefaults},
      {"a channel outside 1-4", [](MethodWizard& w) {
         // 0 and 5 lie just outside the channel range on either side, and -1 stands for negative
         // numbers. Each goes through all five methods that take a channel, and one stray write by
         // any of them shows in the dump.
         for (const std::int32_t c : {0, 5, -1}) {
           w.SetDefaultChannelMethod(c);
           w.SetDefaultIntegrationEvents(c);
           w.BuildPeakTableFromResults(c);
           w.SetDefaultCalibration(c);
           w.SetDefaultIntegrationParameters(c);
         }
       }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new root for each case keeps one part's defaults from hiding what the next part writes.
    Defaults d;
    const std::string before = MethodDump(*d.root);
    c.apply(d.wizard);
    ExpectOnly(before, MethodDump(*d.root), c.expected);
  }
}

// The point count is read from the object itself, because calibrationDefaults does not list it.
// Setting it to 4 first makes the 0 at the end proof that the call cleared it.
TEST(MethodDefaults, CalibrationDefaultsClearTheChannelsCalibrationPointsFirst) {
  Defaults d;
  const auto cal = d.root->DMethCalib()->Channel(2);
  cal->Tbl(1)->TotalCalibPoints(4);
  d.wizard.SetDefaultCalibration(2);
  EXPECT_EQ(0, cal->Tbl(1)->TotalCalibPoints());
}

// A default channel is a valid one in either pressure unit: 100 kPa, or 15 psi where 100 would
// be out of range (7-50 psi).
TEST(MethodDefaults, DefaultInitialPressureIsValidInTheConfiguredUnit) {
  struct Case {
    std::int16_t unit;
    std::int32_t initP;
  };
  // Unit 0 expects 100 and unit 1 expects 15. The unit is passed to the fixture, so it is in the
  // configuration before the default is chosen.
  for (const Case c : {Case{0, 100}, Case{1, 15}}) {
    SCOPED_TRACE(c.unit);
    Defaults d(4, c.unit);
    // With EGC, injector heat and backflush switched on, the defaults must stand up on a fully
    // equipped channel and not just on a bare one. A MaxColTempDbl of 150 leaves room above the
    // default ColTemp of 40.
    for (int n = 1; n <= 4; ++n) {
      const auto cc = d.root->DConfig()->Channel(n);
      cc->Egc(true);
      cc->InjHeatEnabled(true);
      cc->BackflushEnabled(true);
      cc->MaxColTempDbl(150);
    }
    d.wizard.SetDefaultChannelMethod(2);
    EXPECT_EQ(c.initP, d.root->DMethod()->Channel(2)->EgcInitP());
    // The instrument's own validation judges the channel, so the test repeats none of its limits
    // beyond the pressure. A result of 0 is a pass.
    std::int32_t channel = 2;
    std::int32_t errorChannel = 0;
    EXPECT_EQ(0, d.root->IOsprey()->GetMethodChannelValidation(channel, errorChannel));
  }
}

// ---- the peak table from the detected peaks -----------------------------------------------

TEST(MethodDefaults, PeakTableTakesAtMost29DetectedPeaksAndClearsTheRest) {
  struct Case {
    int detected;
    std::int16_t totalPeaks;
  };
  // The counts sit on both sides of the limit: 35 is cut to 29, 29 just fits, and 3 leaves a
  // partly filled table. A count of 0 or -4 gives an empty table and must not be taken as a large
  // number.
  for (const Case c : {Case{35, 29}, Case{29, 29}, Case{3, 3}, Case{0, 0}, Case{-4, 0}}) {
    SCOPED_TRACE(c.detected);
    Defaults d;
    methodtest::DetectedPeaks(*d.root, 2, c.detected);
    const std::string before = MethodDump(*d.root);
    d.wizard.BuildPeakTableFromResults(2);
    EXPECT_EQ(c.totalPeaks, d.root->DMethPkTable()->Channel(2)->TotalPeaks());
    // These are the keys that may change, not those that must. The loop below adds to them while
    // it checks Enabled and PeakID directly on the records.
    std::set<std::string> changes{"pk2.TotalPeaks"};
    for (int k = 1; k <= 30; ++k) {
      const auto r = d.record(2, k);
      // With 35 detected peaks, record 29 is filled and has PeakID 29, while record 30 is disabled
      // with PeakID 0. Record 30 is therefore never filled, whatever the count.
      const bool filled = k <= c.totalPeaks;
      EXPECT_EQ(filled, static_cast<bool>(r->Enabled())) << k;
      EXPECT_EQ(filled ? k : 0, r->PeakID()) << k;
      const std::string q = "pk2.r" + std::to_string(k) + ".";
      // Enabled and PeakID are allowed for every record, because clearing an unused one rewrites
      // them too. The other values of an unused record must stay, so they join the set only when
      // the record is filled.
      changes.insert(q + "Enabled");
      changes.insert(q + "PeakID");
      if (filled) {
        for (const char* key : {"PkName", "RetTime", "RetWindow", "AbsWindow", "RRTPeakNumber", "RefPeak", "Calibrate",
                                "Level1", "Level2", "Level3", "Level4", "Level5", "Level6", "Level7", "LevelField",
                                "InverseRF", "LinearCoeff", "InterceptCoeff", "CubicCoeff", "QuadraticCoeff",
                                "ForceThruOrigin", "SelectMode", "WeightingModel", "UseRFfromOther", "UseManualRF",
                                "ManualRF", "MinimumVerificationPerc", "MaximumVerificationPerc", "Model",
                                "InitialRFCheckPerc", "CurrentRFCheckPerc"})
          changes.insert(q + key);  // values: the next test
      }
    }
    // Only the filled records' table values, the enabled marks and ids, and the count change.
    for (const std::string& key : ChangedKeys(before, MethodDump(*d.root)))
      EXPECT_TRUE(changes.count(key)) << key << " changed";
  }
}

TEST(MethodDefaults, PeakTableRecordTakesItsPeakAndTheTableDefaults) {
  Defaults d;
  // Peak k lies at 10 + 5.5 × (k − 1): peak 2 at 15.5 and peak 29 at 164, the times that appear in
  // the names checked at the end.
  methodtest::DetectedPeaks(*d.root, 3, 35, 10.0, 5.5);
  // Twelve decimals show the difference between the two places the time goes to. The name is built
  // from the full double, so it reads 123.456789012, while RetTime holds the nearest single,
  // 123.456787109375.
  d.root->DPEKRrslt()->Channel(3)->Peak(12)->Ret(123.456789012345);
  const std::string before = MethodDump(*d.root);
  d.wizard.BuildPeakTableFromResults(3);

  // The twelfth peak: its name cut at 20 characters; its time held as a single (Python:
  // struct.unpack('<f', struct.pack('<f', 123.456789012345))[0] == 123.456787109375).
  Expected twelfth = {
      {"PkName", "\"Peak12_123.456789012\""}, {"PeakID", "12"}, {"Enabled", "true"}, {"RetTime", "123.456787109375"},
      {"AbsWindow", "5.0"}, {"RetWindow", "5"}, {"RRTPeakNumber", "0"}, {"RefPeak", "false"}, {"Calibrate", "true"},
      {"Level1", "0.0"}, {"Level2", "0.0"}, {"Level3", "0.0"}, {"Level4", "0.0"}, {"Level5", "0.0"},
      {"Level6", "0.0"}, {"Level7", "0.0"}, {"LevelField", "0.0"}, {"InverseRF", "false"}, {"LinearCoeff", "0.0"},
      {"InterceptCoeff", "0.0"}, {"CubicCoeff", "0.0"}, {"QuadraticCoeff", "0.0"}, {"ForceThruOrigin", "true"},
      {"SelectMode", "0"}, {"WeightingModel", "0"}, {"UseRFfromOther", "0"}, {"UseManualRF", "false"},
      {"ManualRF", "0.0"}, {"MinimumVerificationPerc", "0"}, {"MaximumVerificationPerc", "0"}, {"Model", "0"},
      {"InitialRFCheckPerc", "5"}, {"CurrentRFCheckPerc", "5"}};
  Expected expected;
  // The short keys gain the prefix of channel 3, record 12. The same prefix limits ExpectOnly to
  // that record, since the call also rewrites the others.
  for (const auto& [key, value] : twelfth) expected["pk3.r12." + key] = value;
  // The record's other values (relative factor, response window, windows, result index, GOST
  // terms, C6+ isolation) keep what it held; the other records are left to the test above.
  ExpectOnly(before, MethodDump(*d.root), expected, "pk3.r12.");

  EXPECT_EQ("Peak1_10", d.record(3, 1)->PkName());
  EXPECT_EQ("Peak2_15.5", d.record(3, 2)->PkName());
  EXPECT_EQ("Peak29_164", d.record(3, 29)->PkName());
  EXPECT_FLOAT_EQ(164.0F, d.record(3, 29)->RetTime());
  // Only left-out peaks are logged. Peaks 30 to 35 fall to the table's limit without a line.
  EXPECT_EQ(0, d.log.str().size()) << d.log.str();
}

TEST(MethodDefaults, PeakWhoseRetentionTimeTheTableCannotHoldIsLeftOutWithOneLogLine) {
  // RetTime is a single, whose largest value is about 3.4e38. 1e300 is finite as a double and
  // still cannot be stored, so a check for NaN and infinity alone would let it through.
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), 1e300};
  for (const double value : bad) {
    SCOPED_TRACE(value);
    Defaults d;
    methodtest::DetectedPeaks(*d.root, 1, 3, 20.0, 10.0);
    d.root->DPEKRrslt()->Channel(1)->Peak(2)->Ret(value);
    d.wizard.BuildPeakTableFromResults(1);
    EXPECT_EQ(2, d.root->DMethPkTable()->Channel(1)->TotalPeaks());
    // The peaks lie at 20, 30 and 40, and the middle one is spoilt. The third moves up into record
    // 2 and takes that record's number in both name and PeakID, "Peak2_40" and 2, so the table has
    // no gap.
    EXPECT_EQ("Peak1_20", d.record(1, 1)->PkName());
    EXPECT_EQ("Peak2_40", d.record(1, 2)->PkName());
    EXPECT_EQ(2, d.record(1, 2)->PeakID());
    EXPECT_FALSE(d.record(1, 3)->Enabled());
    const std::string log = d.log.str();
    EXPECT_EQ(1, std::count(log.begin(), log.end(), '\n')) << log;
    // The log names the peak by its place among the detected peaks, not by a table record: record
    // 2 is filled, with the peak that came third.
    EXPECT_NE(std::string::npos, log.find("peak 2")) << log;
  }
}

// ---- File > New with the real defaults ----------------------------------------------------

struct FrameKit {
  // The parts of a main frame, with fakes for the instrument, the view, the remaining commands and
  // the messages. Order matters: commands refers to rest, windows to gui and log, and frame to
  // nearly all of them, so frame is built last and destroyed first. The window factory captures
  // this, so a kit must not be copied or moved.
  frametest::FakeInstrument instrument;
  frametest::QuietFramePort view;
  frametest::FakeCommands rest;
  CommandRouter commands{rest};
  frametest::RecordingMessages messages;
  CAppStatusGUI gui;
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
  ChildWindows windows{gui, [this](FormKind kind) { return std::make_shared<StubWindow>(kind, log); }};
  CFormProperties mainForm;
  CKeldaDFiles files;
  CInstSettings settings;
  MainFrame frame{{instrument, view, commands, messages, gui, windows, mainForm, files, settings}};

  std::string modifiedFlags() const {
    std::string flags;
    // One digit for each form kind, in the order of the enum, so that two states compare as plain
    // strings.
    for (int k = 0; k < kFormKindCount; ++k) flags += gui.Modified().Get(static_cast<FormKind>(k)) ? '1' : '0';
    return flags;
  }
};

// Only channels 1 and 2 are installed, yet all four are expected to be reset: a new method does
// not look at the installed channels. The peak tables must end up empty, with a count of 0 and all
// 30 records disabled and without an id.
TEST(MethodDefaults, NewMethodPutsEveryChannelToItsDefaults) {
  Defaults d(2);
  FrameKit f;
  LinkDocumentDefaults documents(*d.root);
  NewAndWizardCommands command({f.frame, f.windows, f.gui, f.commands, f.messages, documents, d.wizard});
  const std::string before = MethodDump(*d.root);
  ASSERT_TRUE(command.Run("mnuFileMethodNew"));
  Expected expected = merged({kExportDefaults, kPropertyDefaults, {{"cal.CalibCheck", "false"}}});
  for (int n = 1; n <= 4; ++n) {
    // The map built so far goes in first and grows by one channel per turn. The earlier entries
    // win in merged, which does no harm as the per-channel keys differ by their number.
    expected = merged({expected, channelMethodDefaults(n), eventDefaults(n), parameterDefaults(n), calibrationDefaults(n)});
    const std::string p = "pk" + std::to_string(n) + ".";
    expected[p + "TotalPeaks"] = "0";
    for (int k = 1; k <= 30; ++k) {
      expected[p + "r" + std::to_string(k) + ".Enabled"] = "false";
      expected[p + "r" + std::to_string(k) + ".PeakID"] = "0";
    }
  }
  ExpectOnly(before, MethodDump(*d.root), expected);
}

// ---- the method wizard's logic ------------------------------------------------------------

// The real defaults, each call recorded first.
struct RecordingDefaults : MethodWizard {
  std::vector<std::string> calls;
  using MethodWizard::MethodWizard;
  // Channel 0 stands for "no channel", so the method-wide calls are noted by name alone, as
  // "ExportSettings", and the others as "Calibration 2".
  void note(const char* what, std::int32_t c = 0) { calls.push_back(c ? std::string(what) + " " + std::to_string(c) : what); }
  // The presenter calls through its MethodWizard, and the virtual call lands here. The call is
  // noted before the base method runs, so the list keeps the order in which calls began.
  void SetDefaultChannelMethod(std::int32_t c) override {
    note("ChannelMethod", c);
    MethodWizard::SetDefaultChannelMethod(c);
  }
  void SetDefaultIntegrationEvents(std::int32_t c) override {
    note("IntegrationEvents", c);
    MethodWizard::SetDefaultIntegrationEvents(c);
  }
  void BuildPeakTableFromResults(std::int32_t c) override {
    note("PeakTable", c);
    MethodWizard::BuildPeakTableFromResults(c);
  }
  void SetDefaultCalibration(std::int32_t c) override {
    note("Calibration", c);
    MethodWizard::SetDefaultCalibration(c);
  }
  void SetDefaultIntegrationParameters(std::int32_t c) override {
    note("IntegrationParameters", c);
    MethodWizard::SetDefaultIntegrationParameters(c);
  }
  void SetDefaultExportSettings() override {
    note("ExportSettings");
    MethodWizard::SetDefaultExportSettings();
  }
  void SetDefaultMethodProperties() override {
    note("MethodProperties");
    MethodWizard::SetDefaultMethodProperties();
  }
};

constexpr MethodWizardPresenter::Row kAllRows[] = {MethodWizardPresenter::kInstSettings, MethodWizardPresenter::kIntEvents,
                                                   MethodWizardPresenter::kPkTable, MethodWizardPresenter::kCalib};

TEST(MethodWizardPresenter, OpensWithPeakTableAndCalibrationTickedAndMissingChannelsGreyed) {
  Defaults d(2);
  // Installing channel 4 leaves a gap at 3. A form that merely counted the installed channels
  // would grey channel 4 instead of channel 3 and fail here.
  d.root->DConfig()->Channel(4)->ChanInstalled(true);  // 1, 2 and 4 installed
  MethodWizardPresenter form(d.wizard, d.root->DConfig());
  form.Load();
  for (int c = 1; c <= 4; ++c) {
    SCOPED_TRACE(c);
    const bool installed = c != 3;
    EXPECT_EQ(installed, form.channelEnabled(c));
    for (const auto row : kAllRows) {
      EXPECT_EQ(installed, form.box(row, c).enabled) << row;
      // Load ticks the peak table and calibration boxes of an installed channel and no others. A
      // greyed box shows no tick, even in those two rows.
      const bool ticked = installed && (row == MethodWizardPresenter::kPkTable || row == MethodWizardPresenter::kCalib);
      EXPECT_EQ(ticked, form.box(row, c).checked) << row;
      form.Tick(row, c, true);  // a greyed box takes no tick
      EXPECT_EQ(installed, form.box(row, c).checked) << row;
    }
  }
  EXPECT_FALSE(form.bOK());
}

TEST(MethodWizardPresenter, OKAppliesTheTickedPartsPerInstalledChannelThenTheMethodWideDefaults) {
  Defaults d(2);
  RecordingDefaults defaults(DefaultObjectsOf(*d.root), nullptr);
  MethodWizardPresenter form(defaults, d.root->DConfig());
  form.Load();
  // Channel 1 gets all four ticks. Channel 2 loses its peak table tick and keeps the calibration
  // tick from Load, which leaves one part for it.
  for (const auto row : kAllRows) form.Tick(row, 1, true);
  form.Tick(MethodWizardPresenter::kPkTable, 2, false);
  form.OK();
  EXPECT_TRUE(form.bOK());
  // Channel by channel, the ticked parts come in row order, followed by the integration
  // parameters. Those have no box and run for channels 3 and 4 too, although neither is installed.
  // Exports and properties come once, after the last channel.
  const std::vector<std::string> expected = {
      "ChannelMethod 1", "IntegrationEvents 1", "PeakTable 1", "Calibration 1", "IntegrationParameters 1",
      "Calibration 2",   "IntegrationParameters 2", "IntegrationParameters 3", "IntegrationParameters 4",
      "ExportSettings",  "MethodProperties"};
  EXPECT_EQ(expected, defaults.calls);
}

// File > Method > Wizard through the frame's command, with the dialog's logic answering.
struct WizardRun {
  Defaults d{2};
  FrameKit f;
  LinkDocumentDefaults documents{*d.root};
  NewAndWizardCommands command{{f.frame, f.windows, f.gui, f.commands, f.messages, documents, d.wizard}};

  WizardRun() {
    // Two windows are open before the wizard runs, so the test can see which of them get
    // refreshed. Clearing the log afterwards drops anything that opening them wrote.
    for (const FormKind kind : {FormKind::IntEvents, FormKind::MetProperties}) f.windows.Open(kind);
    f.log->clear();
  }
  // The dialog opened, every box unticked, then left with OK or Cancel (or its close box).
  void run(bool ok) {
    // The callback takes the place of the dialog: it drives the presenter and returns its answer
    // to the command. It captures this, so it must not be called after the WizardRun is gone.
    d.wizard.setDialog([this, ok] {
      MethodWizardPresenter form(d.wizard, d.root->DConfig());
      form.Load();
      // Unticking is needed because Load ticks two rows by itself. On channels 3 and 4 the clicks
      // meet greyed boxes.
      for (int c = 1; c <= 4; ++c)
        for (const auto row : kAllRows) form.Tick(row, c, false);
      if (ok)
        form.OK();
      else
        form.Cancel();
      // The answer is taken before Unload, so it does not depend on what closing does to the form.
      const bool answer = form.bOK();
      form.Unload();
      return answer;
    });
    command.Run("mnuFileMethodWizard");
  }
};

TEST(MethodWizardPresenter, OKWithNothingTickedResetsOnlyParametersExportsAndPropertiesAndMarksTheMethod) {
  WizardRun w;
  const std::string before = MethodDump(*w.d.root);
  w.run(true);
  Expected expected = merged({kExportDefaults, kPropertyDefaults});
  for (int n = 1; n <= 4; ++n) expected = merged({expected, parameterDefaults(n)});
  ExpectOnly(before, MethodDump(*w.d.root), expected);
  // OK marks all six method forms as modified, although no box was ticked and some of their data
  // did not change.
  for (const FormKind kind : {FormKind::InstMethod, FormKind::IntEvents, FormKind::PkTable, FormKind::CalibTable,
                              FormKind::MetAdvanced, FormKind::MetProperties})
    EXPECT_TRUE(w.f.gui.Modified().Get(kind)) << FormName(kind);
  // Only the two open windows are refreshed, each by its own method and in this order.
  const std::vector<std::string> refreshed = {"frmIntegEvents.SetLUI", "frmMetProperties.SetProperties"};
  EXPECT_EQ(refreshed, *w.f.log);
}

TEST(MethodWizardPresenter, CancelChangesNothingAndMarksNothing) {
  WizardRun w;
  const std::string before = MethodDump(*w.d.root);
  // The flags are compared with their state before the run, not with all zeros, so marks left by
  // opening the windows do not matter.
  const std::string flags = w.f.modifiedFlags();
  w.run(false);
  EXPECT_EQ(std::vector<std::string>{}, ChangedKeys(before, MethodDump(*w.d.root)));
  EXPECT_EQ(flags, w.f.modifiedFlags());
  EXPECT_TRUE(w.f.log->empty());
}

// ---- the method properties' logic ---------------------------------------------------------

struct PropertiesKit {
  // The kit keeps its own handle to the flags object that props works on. store and stored go
  // straight to that object, so a test can tell what is in the boxes from what has been written
  // back.
  ComRef<IInstrument> root = createObject<IInstrument>();
  ComRef<CMethodIntegrationEvents> flags = root->DMethIntEvents();
  MethodProperties props{flags};
  void store(bool pekr, bool disabled, bool testConc) {
    flags->PEKROnOff(pekr);
    flags->AnyAppDisabled(disabled);
    flags->AnyAppTestConc(testConc);
  }
  std::string stored() const {
    const auto b = [](VariantBool v) { return v ? '1' : '0'; };
    // The middle digit is AnyAppDisabled, the opposite of the application box: a ticked box is
    // stored as 0.
    return {b(flags->PEKROnOff()), b(flags->AnyAppDisabled()), b(flags->AnyAppTestConc())};
  }
  // Each box as "checked/enabled": "1e", "0d".
  std::string shown() const {
    std::string s;
    // Integration, application and test amounts, in that order. Each box leaves a trailing space,
    // which the expected texts have to carry too.
    for (const auto* box : {&props.pekrOnOff(), &props.anyApp(), &props.applTestConc()})
      s += std::string(1, box->checked ? '1' : '0') + (box->enabled ? "e " : "d ");
    return s;
  }
};

TEST(MethodProperties, FillShowsTheFlagsAsATree) {
  struct Case {
    bool pekr, disabled, testConc;
    const char* shown;
  };
  // Greying hides no tick. With integration off and the stored flags (false, false, true), the
  // lower boxes read "1d 1d", so the user sees what will return when integration is switched on.
  const Case cases[] = {
      {true, false, false, "1e 1e 0e "},
      {true, false, true, "1e 1e 1e "},
      // Integration off: the two lower boxes greyed with their stored ticks.
      {false, false, true, "0e 1d 1d "},
      {false, true, false, "0e 0d 0d "},
      // Application calculations off: test amounts greyed.
      {true, true, true, "1e 0e 1d "},
  };
  for (const Case& c : cases) {
    PropertiesKit k;
    k.store(c.pekr, c.disabled, c.testConc);
    k.props.SetProperties();
    EXPECT_EQ(c.shown, k.shown()) << c.pekr << c.disabled << c.testConc;
  }
}

TEST(MethodProperties, ClicksThenCloseStoreTheBoxesAsShown) {
  struct Case {
    const char* name;
    std::function<void(MethodProperties&)> clicks;
    const char* shown;
    const char* stored;  // PEKROnOff, AnyAppDisabled, AnyAppTestConc
  };
  // Each case starts from stored flags "101", shown as "1e 1e 1e". Unticking the application box
  // gives "111": AnyAppDisabled becomes 1, and the greyed test amounts box still stores its tick.
  const Case cases[] = {
      {"integration unticked", [](MethodProperties& p) { p.ClickPEKROnOff(false); }, "0e 1d 1d ", "001"},
      {"application unticked", [](MethodProperties& p) { p.ClickAnyApp(false); }, "1e 0e 1d ", "111"},
      {"test amounts unticked", [](MethodProperties& p) { p.ClickApplTestConc(false); }, "1e 1e 0e ", "100"},
      {"integration off and on again", [](MethodProperties& p) {
         // Switching integration off only greys the lower boxes. Their ticks survive, so the
         // second click brings back the starting state exactly.
         p.ClickPEKROnOff(false);
         p.ClickPEKROnOff(true);
       }, "1e 1e 1e ", "101"},
      {"a greyed box takes no click", [](MethodProperties& p) {
         p.ClickPEKROnOff(false);
         p.ClickAnyApp(false);
         p.ClickApplTestConc(false);
       }, "0e 1d 1d ", "001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PropertiesKit k;
    k.store(true, false, true);
    k.props.SetProperties();
    c.clicks(k.props);
    EXPECT_EQ(c.shown, k.shown());
    EXPECT_EQ("101", k.stored()) << "a click alone stores nothing";
    // Unload is the step that writes the boxes to the flags object. Until then the object keeps
    // what the fill read.
    k.props.Unload();
    EXPECT_EQ(c.stored, k.stored());
  }
}

// A click that changes a tick marks the method modified; one that changes nothing (a greyed box,
// the tick it already has) does not, nor does the fill or the close.
TEST(MethodProperties, AClickThatChangesATickMarksTheMethodModified) {
  struct Case {
    const char* name;
    std::function<void(MethodProperties&)> clicks;
    int marks;
  };
  const Case cases[] = {
      {"none", [](MethodProperties&) {}, 0},
      {"integration unticked", [](MethodProperties& p) { p.ClickPEKROnOff(false); }, 1},
      {"application unticked", [](MethodProperties& p) { p.ClickAnyApp(false); }, 1},
      {"test amounts unticked", [](MethodProperties& p) { p.ClickApplTestConc(false); }, 1},
      {"integration ticked again", [](MethodProperties& p) { p.ClickPEKROnOff(true); }, 0},
      {"greyed boxes", [](MethodProperties& p) {
         // Three clicks, one mark: the first greys the two lower boxes, so the next two change
         // nothing.
         p.ClickPEKROnOff(false);
         p.ClickAnyApp(false);
         p.ClickApplTestConc(false);
       }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComRef<IInstrument> root = createObject<IInstrument>();
    root->DMethIntEvents()->PEKROnOff(true);
    root->DMethIntEvents()->AnyAppDisabled(false);
    root->DMethIntEvents()->AnyAppTestConc(true);
    // The counter is checked after Unload, so a mark made by the fill or by the close would be
    // counted as well.
    int marks = 0;
    MethodProperties props(root->DMethIntEvents(), [&marks] { ++marks; });
    props.SetProperties();
    c.clicks(props);
    props.Unload();
    EXPECT_EQ(c.marks, marks);
  }
}

// Without a flags object the fill has nothing to read and the close nowhere to write, and both
// must simply return. The ticks live in the boxes themselves, so a click still works.
TEST(MethodProperties, WithoutItsObjectNeitherFillNorCloseFails) {
  MethodProperties props(nullptr);
  props.SetProperties();
  props.ClickPEKROnOff(true);
  props.Unload();
  EXPECT_TRUE(props.pekrOnOff().checked);
}

}  // namespace
