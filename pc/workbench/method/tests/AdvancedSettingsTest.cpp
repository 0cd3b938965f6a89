// The advanced method settings' logic on a real InstrumentLink root, without a display: the lists
// and tabs by run mode, the moves and the modified flag, the write-back's conversions, the
// defaults of one channel, the evaluation value, the noise channel and the clipboard texts; the
// noise over a chromatogram window's own point store.
#include "AdvancedSettings.h"
#include "MethodDump.h"
#include "MethodWizard.h"

#include "ChromatogramFakes.h"
#include "ChromatogramEditor.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace workbench;
using namespace workbench::method;
using Lines = std::vector<std::string>;

// The categories in category order: a name's position is the index of its Param in the method, so
// "Area" is Param(1) and "Normalized conc." is Param(4). Index 8, "Instrument Status", is left out
// because a control-mode window does not list it.
const Lines kAllButStatus{"Retention",        "Area",         "Height",
                          "Unnorm. concentration", "Normalized conc.", "Energy Meter",
                          "Ambient Temp., Pres.",  "Response Factors"};

// googletest builds a new fixture for each TEST_F, so root, gui and the recorders start fresh per
// test. Within one test they are shared by repeated load calls: what an earlier window wrote into
// the method or the modified flag is still there for the next one.
struct Advanced : ::testing::Test {
  ComRef<IInstrument> root = createObject<IInstrument>();
  CAppStatusGUI gui;
  std::vector<std::int32_t> downloads;
  // Starts with a text no tab produces, so that a copy of an empty text can be told from no copy
  // at all.
  std::string clipboard = "untouched";
  // Declared last and therefore destroyed first, while root, gui and the recorders that its ports
  // refer to still exist.
  std::unique_ptr<AdvancedSettings> s;

  // The expected texts are written with a decimal point, so the default locale must not come from
  // the machine that runs the test.
  void SetUp() override { QLocale::setDefault(QLocale::c()); }

  // The window loaded in a run mode, on a selected channel, over a method whose selected
  // categories are `selected`.
  AdvancedSettings& load(EAppRunMode mode, std::vector<int> selected = {}, std::int16_t channel = 1) {
    // Mode, channel and selected categories go into root before the window is built, because Load
    // fills the form from them.
    root->DAppStatus()->RunMode(mode);
    root->DAppStatus()->SelChan(channel);
    // root outlives a single load, so without this the categories selected by the preceding case
    // would stay selected.
    root->DMethEnh()->ClearParams();
    // A non-zero ParamID marks a category as selected; the index says which category it is. {8, 4,
    // 1} selects the status, the normalized concentration and the area.
    for (int i : selected) root->DMethEnh()->Param(i)->ParamID(1);
    // The callback for the defaults captures r, which is bound to the instrument itself and not to
    // a local object, so it can still be called after load has returned.
    const IInstrument& r = *root;
    // Replaces the window of an earlier load. A reference returned by that earlier call refers to
    // a destroyed object from here on.
    s = std::make_unique<AdvancedSettings>(AdvancedSettings::Ports{
        AdvancedObjectsOf(r), gui,
        [&r](std::int32_t c) { MethodWizard(DefaultObjectsOf(r), nullptr).SetDefaultIntegrationParameters(c); },
        [this](std::int32_t value) { downloads.push_back(value); },
        [this](const std::string& text) { clipboard = text; }});
    s->Load();
    return *s;
  }
  // Reads the selection back from the method, not from the form, so it shows a change only after
  // GetProperties or Unload has written it.
  std::vector<std::int16_t> params() const {
    std::vector<std::int16_t> ids;
    for (int i = 0; i < 9; ++i) ids.push_back(root->DMethEnh()->Param(i)->ParamID());
    return ids;
  }
};

// The status category (index 8) is selected in the method in all three modes. Outside research it
// appears in neither list and the write-back clears it to 0; in research it is listed and stays 1.
TEST_F(Advanced, ResearchTabsAndTheInstrumentStatusCategoryOnlyInResearchMode) {
  const struct {
    EAppRunMode mode;
    bool research;
    Lines available, selected;
    std::int16_t statusAfterWriteBack;
  } cases[] = {
      {armControl, false, {"Retention", "Height", "Unnorm. concentration", "Energy Meter", "Ambient Temp., Pres.",
                           "Response Factors"}, {"Area", "Normalized conc."}, 0},
      {armOffLine, false, {"Retention", "Height", "Unnorm. concentration", "Energy Meter", "Ambient Temp., Pres.",
                           "Response Factors"}, {"Area", "Normalized conc."}, 0},
      {armResearch, true, {"Retention", "Height", "Unnorm. concentration", "Energy Meter", "Ambient Temp., Pres.",
                           "Response Factors"}, {"Area", "Normalized conc.", "Instrument Status"}, 1},
  };
  for (const auto& c : cases) {
    // The indices are given in descending order on purpose: the form still lists them in category
    // order, "Area" before "Normalized conc.".
    AdvancedSettings& w = load(c.mode, {8, 4, 1});
    EXPECT_EQ(c.research, w.form().researchTabs) << c.mode;
    EXPECT_EQ(c.available, w.form().available) << c.mode;
    EXPECT_EQ(c.selected, w.form().selected) << c.mode;
    w.GetProperties();
    // Positions 1 and 4 are the two ordinary categories and stay set in each mode; the last
    // position depends on the run mode.
    EXPECT_EQ((std::vector<std::int16_t>{0, 1, 0, 0, 1, 0, 0, 0, c.statusAfterWriteBack}), params()) << c.mode;
  }
}

// Moves append to the end of the other list, so the form's order is the order of the clicks. The
// method stores only a flag per category, which is why that order is gone after the next fill.
TEST_F(Advanced, AMovedLineGoesToTheEndAndTheNextFillRestoresTheCategoryOrder) {
  AdvancedSettings& w = load(armControl);
  EXPECT_EQ(kAllButStatus, w.form().available);
  w.MoveToSelected(1);  // "Area"
  // The indices refer to the list as it stands now: with "Area" gone, "Retention" is still at 0
  // and "Height" has moved up to 1.
  w.MoveToSelected(0);  // "Retention"
  EXPECT_EQ((Lines{"Area", "Retention"}), w.form().selected);
  EXPECT_EQ((Lines{"Height", "Unnorm. concentration", "Normalized conc.", "Energy Meter", "Ambient Temp., Pres.",
                   "Response Factors"}),
            w.form().available);
  w.MoveToAvailable(0);  // "Area" back, behind the others
  EXPECT_EQ("Area", w.form().available.back());
  // "Area" is now the last available line, so the last index selects it again, this time behind
  // "Retention".
  w.MoveToSelected(static_cast<int>(w.form().available.size()) - 1);
  // Closing writes the form back without a separate GetProperties; the flags of categories 0 and 1
  // are set whatever their order in the list.
  w.Unload();
  EXPECT_EQ((std::vector<std::int16_t>{1, 1, 0, 0, 0, 0, 0, 0, 0}), params());
  AdvancedSettings& again = load(armControl, {0, 1});
  EXPECT_EQ((Lines{"Retention", "Area"}), again.form().selected);
}

// What changes the method marks it modified; the evaluation (sent to the analyser at once) and the
// noise tools do not, nor does an integration field typed back to what it showed.
TEST_F(Advanced, WhatChangesTheMethodMarksTheWindowModified) {
  // An arrow click counts as a change even if nothing can move, whereas an integration field
  // counts only if its text differs from the one shown.
  const struct {
    const char* what;
    std::function<void(AdvancedSettings&)> act;
    bool modified;
  } cases[] = {
      {"arrow with nothing highlighted", [](AdvancedSettings& w) { w.MoveToSelected(-1); }, true},
      {"back arrow on an empty list", [](AdvancedSettings& w) { w.MoveToAvailable(0); }, true},
      {"export box", [](AdvancedSettings& w) { w.ClickExportEnabled(true); }, true},
      {"spreadsheet box", [](AdvancedSettings& w) { w.ClickQuillsheet(true); }, true},
      {"integration field", [](AdvancedSettings& w) { w.EditIntegration(IntegrationField::DelayTime, "3.25"); }, true},
      {"integration field as shown",
       [](AdvancedSettings& w) {
         // Passes the field's own current text back, which is what the window sees when the user
         // retypes the same value.
         const auto field = IntegrationField::DelayTime;
         w.EditIntegration(field, w.form().integration[static_cast<std::size_t>(field)]);
       },
       false},
      {"defaults", [](AdvancedSettings& w) { w.SetToDefaults(); }, true},
      {"evaluation", [](AdvancedSettings& w) { w.SelectEvaluation(0, 2); }, false},
      {"evaluation download", [](AdvancedSettings& w) { w.DownloadEvaluation(); }, false},
      {"noise channel", [](AdvancedSettings& w) { w.ClickNoiseChannel(); }, false},
      {"noise input", [](AdvancedSettings& w) { w.EditNoise(NoiseField::Start, "60"); }, false},
      {"noise calculation", [](AdvancedSettings& w) { w.CalculateNoise(); }, false},
  };
  for (const auto& c : cases) {
    // The flag lives in gui, which the cases share, so a modification by the preceding case has to
    // be cleared before the window is loaded.
    gui.Modified().MetAdvanced(false);
    AdvancedSettings& w = load(armResearch);
    // A copy, not a reference: the action changes the form in place, and a reference would compare
    // the lists with themselves.
    const AdvancedForm before = w.form();
    c.act(w);
    EXPECT_EQ(c.modified, gui.Modified().MetAdvanced()) << c.what;
    // Picks the two arrow cases by the word in their description. A new arrow case needs that word
    // in its name to have its lists checked.
    if (std::string(c.what).find("arrow") != std::string::npos) {
      EXPECT_EQ(before.available, w.form().available) << c.what;  // nothing moved
      EXPECT_EQ(before.selected, w.form().selected) << c.what;
    }
  }
}

TEST_F(Advanced, TheWriteBackStoresTheFieldsThroughThePositiveConversionsWithoutAMessage) {
  const struct {
    const char* text;
    std::int32_t asLong;
    double asDouble;
  } cases[] = {{"7", 7, 7.0},      {"2.5", 2, 2.5},   {"3.5", 4, 3.5},       {"-1", 0, 0.0},
               {"abc", 0, 0.0},    {"12abc", 12, 12.0}, {"", 0, 0.0},        {"1.5e-3", 0, 0.0015},
               {"2147483647", 0, 2147483647.0}};
  for (const auto& c : cases) {
    AdvancedSettings& w = load(armResearch, {}, 3);
    // The cast relies on the enumerators of IntegrationField running from 0 to kIntegrationFields
    // - 1, the same numbering that indexes form().integration.
    for (std::size_t f = 0; f < kIntegrationFields; ++f) w.EditIntegration(static_cast<IntegrationField>(f), c.text);
    w.GetProperties();
    // Channel 3 is the one selected in load; the write-back goes to the selected channel's events.
    const auto ch = root->DMethIntEvents()->Channel(3);
    EXPECT_EQ(c.asLong, ch->NoiseReduction()) << c.text;
    EXPECT_EQ(c.asLong, ch->RelativeThreshold()) << c.text;
    EXPECT_EQ(c.asLong, ch->ComputeBaseline()) << c.text;
    EXPECT_DOUBLE_EQ(c.asDouble, ch->SpikeReduction()) << c.text;
    EXPECT_DOUBLE_EQ(c.asDouble, ch->DeltaTime()) << c.text;
    EXPECT_DOUBLE_EQ(c.asDouble, ch->DelayTime()) << c.text;
  }
}

// The values differ from field to field, so a swapped pair would show. Numbers appear with up to
// 15 significant digits: 1/30 is shown as 3.33333333333333E-02, while 0.005 stays in plain
// notation.
TEST_F(Advanced, TheFillShowsTheSelectedChannelsParametersAndTheExportFlags) {
  const auto ch = root->DMethIntEvents()->Channel(4);
  ch->NoiseReduction(0);
  ch->RelativeThreshold(1);
  ch->ComputeBaseline(5);
  ch->SpikeReduction(2.25);
  ch->DeltaTime(0.005);
  ch->DelayTime(1.0 / 30.0);
  // The two flags get opposite values and are both flipped later, so mixing them up would fail
  // either in the fill or in the write-back.
  root->DMethEnh()->ExportToFile(true);
  root->DMethEnh()->ExportToQuillsheet(false);
  AdvancedSettings& w = load(armResearch, {}, 4);
  EXPECT_EQ("4", w.form().channel);
  EXPECT_EQ("4", w.form().noiseChannel);
  EXPECT_EQ((std::array<std::string, kIntegrationFields>{"0", "1", "5", "2.25", "0.005", "3.33333333333333E-02"}),
            w.form().integration);
  EXPECT_TRUE(w.form().exportEnabled);
  EXPECT_FALSE(w.form().quillsheetEnabled);
  w.ClickExportEnabled(false);
  w.ClickQuillsheet(true);
  w.GetProperties();
  EXPECT_FALSE(root->DMethEnh()->ExportToFile());
  EXPECT_TRUE(root->DMethEnh()->ExportToQuillsheet());
}

// Compares a dump of the whole method before and after the defaults, which catches a change in
// another channel or in a part of the method this window does not show.
TEST_F(Advanced, DefaultsOnChannel2ChangeChannel2OnlyAndRefillTheWindow) {
  methodtest::FillAwayFromDefaults(*root);
  AdvancedSettings& w = load(armResearch, {}, 2);
  // Taken after load, because load itself changes the method when it clears the selected
  // categories.
  const std::string before = methodtest::MethodDump(*root);
  w.ClickExportEnabled(!w.form().exportEnabled);  // not written back: the fill replaces it
  w.SelectEvaluation(1, 3);
  w.SetToDefaults();
  const Lines changed = methodtest::ChangedKeys(before, methodtest::MethodDump(*root));
  // rfind with position 0 finds the prefix only at the very start of the key, so this is a "starts
  // with" test for channel 2's integration keys.
  for (const std::string& key : changed) EXPECT_EQ(0u, key.rfind("int2.", 0)) << key << " changed";
  // With no changed key the loop above would pass without having checked anything.
  EXPECT_FALSE(changed.empty());
  EXPECT_EQ((std::array<std::string, kIntegrationFields>{"1", "1", "1", "1", "1.66666666666667E-04", "0"}),
            w.form().integration);
  EXPECT_EQ(root->DMethEnh()->ExportToFile(), w.form().exportEnabled);
  // The selection made before the defaults is gone as well, since the refill starts the evaluation
  // lists at their first entry.
  EXPECT_EQ((std::array<std::int32_t, 4>{0, 0, 0, 0}), w.form().evaluation);
}

// One byte per channel: the value is s[0] * 16777216 + s[1] * 65536 + s[2] * 256 + s[3]. For {4,
// 3, 2, 1} that is 67108864 + 196608 + 512 + 1 = 67305985, or 0x04030201.
TEST(AdvancedEvaluation, TheFourSelectionsPackChannel1IntoTheMostSignificantByte) {
  const struct {
    std::array<std::int32_t, 4> s;
    std::int32_t value;
  } cases[] = {{{0, 0, 0, 0}, 0},
               {{1, 0, 0, 0}, 16777216},
               {{0, 1, 0, 0}, 65536},
               {{0, 0, 1, 0}, 256},
               {{0, 0, 0, 4}, 4},
               {{4, 3, 2, 1}, 0x04030201}};
  for (const auto& c : cases) EXPECT_EQ(c.value, EvaluationValue(c.s)) << c.value;
}

TEST_F(Advanced, TheEvaluationDownloadSendsTheSelectionsAndTheFillRestartsAtDetectorData) {
  AdvancedSettings& w = load(armResearch);
  w.SelectEvaluation(0, 1);
  // Had the 9 been accepted, the value sent below would be 16777225 instead of 16777216.
  w.SelectEvaluation(3, 9);  // not an entry of the list: ignored
  w.DownloadEvaluation();
  EXPECT_EQ((std::vector<std::int32_t>{16777216}), downloads);
  // The evaluation is not read from the method, so a fill cannot bring a selection back; it
  // returns to entry 0 for the four channels.
  w.SetProperties();
  EXPECT_EQ((std::array<std::int32_t, 4>{0, 0, 0, 0}), w.form().evaluation);
}

// Starts at the selected channel, 1, and wraps from 4 back to 1, so the fifth click gives 2 again.
TEST_F(Advanced, TheNoiseChannelCyclesOnClicks) {
  AdvancedSettings& w = load(armResearch);
  Lines seen;
  for (int i = 0; i < 5; ++i) {
    w.ClickNoiseChannel();
    seen.push_back(w.form().noiseChannel);
  }
  EXPECT_EQ((Lines{"2", "3", "4", "1", "2"}), seen);
}

// The export text lists the selected categories in the order in which they were moved, here
// "Height" before "Retention", and not in category order.
TEST_F(Advanced, ClipboardTextsOfTheExportAndIntegrationTabsAndNothingElsewhere) {
  AdvancedSettings& w = load(armResearch, {}, 2);
  EXPECT_EQ("EXPORT\nEnabled\t0\n", w.ClipboardText(AdvancedTab::ExportToFile));
  w.ClickExportEnabled(true);
  w.MoveToSelected(2);
  w.MoveToSelected(0);
  EXPECT_EQ("EXPORT\nEnabled\t1\nHeight\nRetention\n", w.ClipboardText(AdvancedTab::ExportToFile));
  w.SetToDefaults();
  w.EditIntegration(IntegrationField::DelayTime, "abc");  // as it stands, not as stored
  EXPECT_EQ(
      "INTEGRATION SETTINGS\nChannel: \t2\nNoise Reduction:\t1\nUse Relative Threshold:\t1\nCompute Baselines:\t1\n"
      "Spike Reduction:\t1\nDelta Time:\t1.66666666666667E-04\nDelay Time:\tabc\n",
      w.ClipboardText(AdvancedTab::Integration));
  for (AdvancedTab t : {AdvancedTab::Quillsheet, AdvancedTab::Evaluation, AdvancedTab::Noise}) {
    // The clipboard port is called for a tab without text too, with an empty string that replaces
    // "untouched".
    w.CopyToClipboard(t);
    EXPECT_EQ("", clipboard);
  }
  w.CopyToClipboard(AdvancedTab::ExportToFile);
  EXPECT_EQ(w.ClipboardText(AdvancedTab::ExportToFile), clipboard);
}

// A chromatogram window of a channel with `points` points that step between +100 and -100 every
// two points, so each calculation point is +100 or -100 in turn.
struct NoiseOverWindow : Advanced {
  chromtest::FakeLink link;
  chromtest::FakeSurface surface;
  std::shared_ptr<results::ChromatogramEditor> window;
  // Kept beside the window as the plain copy of its points, from which the test calculates the
  // expected lines.
  std::vector<std::int32_t> raw;
  // Builds a window for the channel, gives it the points and registers it in gui, which is where
  // the noise calculation looks for it.
  void put(std::int32_t channel, std::int32_t points) {
    window = std::make_shared<results::ChromatogramEditor>(results::ChromatogramEditor::Parts{gui, link, {}});
    window->SetSurface(&surface);
    window->Load();
    window->SetChannel(channel);
    raw.assign(static_cast<std::size_t>(points), 0);
    // The period is four points: k = 0 and 1 give 100, k = 2 and 3 give -100.
    for (std::size_t k = 0; k < raw.size(); ++k) raw[k] = k % 4 < 2 ? 100 : -100;
    window->AddChromPoints(raw.data(), points);
    gui.ChannelData(channel, window);
  }
};

// With the default inputs 15500 points are just enough and 15499 are not. Twenty-one lines are the
// 20 regions and their average; a single line is the error. The last case loads on channel 2, and
// one click moves the noise channel to 3, where the window is.
TEST_F(NoiseOverWindow, TheNoiseReadsTheNoiseChannelsWindowAndItsPointCount) {
  const struct {
    const char* what;
    std::int32_t windowChannel, points, clicks;
    std::size_t lines;
  } cases[] = {
      {"every point stored", 2, 15500, 0, 21},
      {"one point short", 2, 15499, 0, 1},
      {"the window of another channel", 3, 15500, 0, 1},
      {"the noise channel moved to the window's", 3, 15500, 1, 21},
  };
  for (const auto& c : cases) {
    // gui keeps the windows of earlier cases. Without clearing, the case with a window on channel
    // 3 only would still find the one left on channel 2.
    gui.ChannelData(2, nullptr);
    gui.ChannelData(3, nullptr);
    AdvancedSettings& w = load(armResearch, {}, 2);
    // Registered after the settings window was loaded, so the calculation has to look the
    // chromatogram up when it runs and not when it is filled.
    put(c.windowChannel, c.points);
    for (int i = 0; i < c.clicks; ++i) w.ClickNoiseChannel();
    const double average = w.CalculateNoise();
    ASSERT_EQ(c.lines, w.form().noiseLines.size()) << c.what;
    if (c.lines == 1) {
      EXPECT_EQ("error starttime, endtime", w.form().noiseLines[0]) << c.what;
      // A refused calculation returns 0 as its average and leaves the reason in the list.
      EXPECT_EQ(0.0, average);
    } else {
      // The same lines as the calculation over the window's points as a plain array.
      const NoiseResult expected = CalculateNoise(NoiseInputs{}, c.points, [this](std::int32_t k) {
        // Indices outside the points read as 0, so the expected calculation cannot run past the
        // vector.
        return k >= 0 && static_cast<std::size_t>(k) < raw.size() ? raw[static_cast<std::size_t>(k)] : 0;
      });
      EXPECT_EQ(expected.lines, w.form().noiseLines) << c.what;
      EXPECT_NEAR(400.0, average, 1.0) << c.what;  // 4 standard deviations of ±100
    }
  }
}

}  // namespace

namespace {

// A text that gives no number fails its field's check just as a number that is too small does. No
// chromatogram is registered here, yet the frequency and period cases get their own line, so those
// checks come before the one for enough points.
TEST_F(Advanced, NoiseInputsThatAreNoNumbersGetTheCheckLinesAndNothingIsCalculated) {
  const struct {
    NoiseField field;
    const char* text;
    const char* line;
  } cases[] = {{NoiseField::ChromFrequency, "abc", "Frequency chrom >=50!"},
               {NoiseField::ChromFrequency, "48.5", "Frequency chrom >=50!"},  // halves to even: 48
               {NoiseField::Frequency, "", "Frequency > 10!"},
               {NoiseField::Period, "five", "PeriodTime > 0!"},
               {NoiseField::End, "x155", "error starttime, endtime"}};
  for (const auto& c : cases) {
    // A new window per case puts the other inputs back to their defaults, so only the field under
    // test can cause the line.
    AdvancedSettings& w = load(armResearch);
    w.EditNoise(c.field, c.text);
    EXPECT_EQ(0.0, w.CalculateNoise()) << c.text;
    EXPECT_EQ(Lines{c.line}, w.form().noiseLines) << c.text;
  }
}

}  // namespace
