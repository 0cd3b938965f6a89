// The site information window's logic over the instrument's real objects, without a display: rows per
// configured stream, the grid left alone without an addressable selector, the firmware gate of the
// calibration gas values, the number boxes, the text cut, the clipboard text and the editor taken over
// on closing.
#include "CAppStatus.h"
#include "FormRecords.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "SiteInfo.h"
#include "SiteInfoPresenter.h"
#include "WizardDefaults.h"

#include <gtest/gtest.h>

#include <memory>

using workbench::automation::SiteInfoPresenter;
using workbench::grid::MouseButton;

namespace {

// The two numbers sit on either side of the gate: 1.40045 stands for 1.40 build 45, the first that
// handles the calibration gas values, and 1.40044 is one build below it.
constexpr double kCalGasFirmware = 1.40045, kOlderFirmware = 1.40044;
// Compared character for character, both as the box's tool tip and as the first part of the
// message on storing, so the spelling here has to match the presenter's text exactly.
constexpr const char* kHVFirmwareText =
    "Calorific Value of Site Info is only avialable in combination with an instrument equiped with Firmware 1.40 "
    "build 45 or higher.";

// GoogleTest builds this fixture anew for each test, so stored values and flags don't carry over
// between tests. Within one test the objects are shared by every window it opens, and a loop over
// cases has to set back what an earlier case changed.
class SiteInfo : public ::testing::Test {
 protected:
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  ComRef<CAppStatusGUI> gui_ = createObject<CAppStatusGUI>();
  frametest::RecordingMessages messages_;

  // The baseline is a state in which everything works: firmware past the gate, an addressable
  // selector and three streams. Tags count from 0 and grid rows from 1, so row 2 shows
  // StreamTAG(1), which is "S2". Tags are filled past the sixteenth so that the row limit has
  // something to cut off.
  void SetUp() override {
    firmware(kCalGasFirmware);
    selector(1, false, 3);
    for (int i = 0; i < 17; ++i) site()->StreamTAG(i, "S" + std::to_string(i + 1));
  }
  void firmware(double number) { root_->DConfig()->InstrInfo()->MPUFirmware(number); }
  // The grid is usable with a non-zero index and no external control; index 0 or external control
  // turns it off.
  void selector(std::int16_t index, bool external, std::int16_t streams) {
    const auto config = root_->DConfig();
    config->AutoSamplerIndex(index);
    config->ExternalStreamControl(external);
    config->SamplerMaxStreams(streams);
  }
  ComRef<CSiteInfo> site() { return root_->DSiteInfo(); }
  // Load fills the boxes and the grid from the instrument's objects, so a test sets its values
  // before calling this, or calls SetLUI afterwards to show later changes. Unload is left to the
  // tests that check closing.
  std::unique_ptr<SiteInfoPresenter> open() {
    auto w = std::make_unique<SiteInfoPresenter>(SiteInfoPresenter::Places{*root_, *gui_, messages_});
    w->Load();
    return w;
  }
  // The grid's data rows, one a stream.
  static std::int32_t streamRows(const SiteInfoPresenter& w) { return w.Grid().Rows() - 1; }
  // The selection spans the current row's every column (a right click on its number).
  static bool wholeRowSelected(const SiteInfoPresenter& w) {
    // Column 0 has to be current and the selection has to end in the last column of the same row;
    // a selection over several rows doesn't count.
    const workbench::grid::GridPresenter& g = w.Grid();
    return g.Col() == 0 && g.RowSel() == g.Row() && g.ColSel() == g.Cols() - 1;
  }
};

TEST_F(SiteInfo, OneRowPerConfiguredStreamUpToSixteen) {
  // With no stream there is only the header, and no data cell to make current.
  struct Case {
    std::int16_t streams;
    std::int32_t rows;
    int currentRow;
  } cases[] = {{20, 16, 1}, {16, 16, 1}, {3, 3, 1}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.streams);
    selector(1, false, c.streams);
    const auto w = open();
    ASSERT_EQ(streamRows(*w), c.rows);
    if (c.rows > 0) {
      // The last row is the telling one: with 20 streams configured, row 16 must still show "S16".
      EXPECT_EQ(w->Grid().Text(c.rows, 1), "S" + std::to_string(c.rows));
      EXPECT_EQ(w->Grid().Text(c.rows, 0), std::to_string(c.rows));
    }
    EXPECT_EQ(w->Grid().Row(), c.currentRow);
    EXPECT_TRUE(w->Controls().gridEnabled);
    EXPECT_EQ(w->GetLUI(), 0);
  }
}

TEST_F(SiteInfo, WithoutAnAddressableSelectorTheGridIsNeitherFilledNorWritten) {
  struct Case {
    std::int16_t index;
    bool external;
  } cases[] = {{0, false}, {1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    selector(c.index, c.external, 3);
    site()->StreamTAG(0, "kept");
    const auto w = open();
    EXPECT_FALSE(w->Controls().gridEnabled);
    EXPECT_EQ(streamRows(*w), 0);
    // This box is stored even though the grid is off, which proves that GetLUI did its work and
    // that the tag was kept because the grid was skipped.
    w->Controls().customerId = "written";
    w->GetLUI();
    EXPECT_EQ(site()->CustomerID(), "written");
    EXPECT_EQ(site()->StreamTAG(0), "kept");
  }
  // Clears the tags of the first three streams only, indexes 0 to 2; index 3 still holds "S4" from
  // SetUp.
  workbench::SiteInfoWizard::SetDefaultSiteInfo(*site(), 3);
  EXPECT_EQ(site()->StreamTAG(0), "");
  EXPECT_EQ(site()->StreamTAG(2), "");
  EXPECT_EQ(site()->StreamTAG(3), "S4");
}

TEST_F(SiteInfo, OlderFirmwareShowsNotAvailableAndKeepsTheStoredValues) {
  firmware(kOlderFirmware);
  site()->CalGasHV(1000.5);
  site()->CalGasRelDens(0.6);
  const auto w = open();
  auto& c = w->Controls();
  EXPECT_EQ(c.calGasHV, "n/a");
  EXPECT_EQ(c.calGasRelDens, "n/a");
  EXPECT_EQ(c.calGasHVTip, kHVFirmwareText);
  EXPECT_NE(c.calGasRelDensTip.find("Density of Site Info is only avialable"), std::string::npos);
  // An untouched "n/a" counts as no entry, so storing stays silent. Only a typed value brings the
  // message, and even then the result is 0 and the stored numbers remain.
  EXPECT_EQ(w->GetLUI(), 0);
  EXPECT_TRUE(messages_.shown.empty());
  c.calGasHV = "12.5";
  EXPECT_EQ(w->GetLUI(), 0);
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].text,
            std::string(kHVFirmwareText) + "\rThe value filled in for Calorific Value will not be downloaded/saved.");
  EXPECT_EQ(messages_.shown[0].icon, workbench::MsgIcon::None);
  EXPECT_EQ(site()->CalGasHV(), 1000.5);
  EXPECT_EQ(site()->CalGasRelDens(), 0.6);
}

TEST_F(SiteInfo, SupportedFirmwareShowsAndStoresTheValues) {
  site()->CalGasHV(1000.5);
  const auto w = open();
  EXPECT_EQ(w->Controls().calGasHV, "1000.5");
  EXPECT_EQ(w->Controls().calGasHVTip, "");
  w->Controls().calGasRelDens = "0.75";
  w->GetLUI();
  EXPECT_EQ(site()->CalGasRelDens(), 0.75);
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(SiteInfo, HourMinuteAndDensityType) {
  struct Case {
    const char* hour;
    // Halves round to the even neighbour, so 7.5 gives 8 and 6.5 gives 6. There is no check
    // against the clock, hence 25 and -3 are stored. Text that isn't a number, an empty box and
    // 40000, which exceeds the 16-bit maximum of 32767, leave the old hour.
    std::int16_t stored;
  } cases[] = {{"7.5", 8}, {"6.5", 6}, {"25", 25}, {"-3", -3}, {"abc", 11}, {"", 11}, {"40000", 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    // Set again for each case, so that an 11 afterwards means the entry was refused.
    site()->ContractHour(11);
    site()->ContractMinute(0);
    const auto w = open();
    w->Controls().hour = c.hour;
    w->Controls().minute = "30";
    EXPECT_EQ(w->GetLUI(), 0);
    EXPECT_EQ(site()->ContractHour(), c.stored);
    EXPECT_EQ(site()->ContractMinute(), 30);  // written after a refused hour too
    EXPECT_TRUE(messages_.shown.empty());
  }
  // 5 matches no entry of the list, and the selection then stays where it was: at 0 in a new
  // window, at 2 once a valid 2 has been shown.
  site()->DensityStorage(5);
  const auto w = open();
  EXPECT_EQ(w->Controls().densityType, 0);
  site()->DensityStorage(2);
  w->SetLUI();
  EXPECT_EQ(w->Controls().densityType, 2);
  site()->DensityStorage(5);
  w->SetLUI();
  EXPECT_EQ(w->Controls().densityType, 2);
}

TEST_F(SiteInfo, ALongCustomerIdIsStoredAsTwentyCharacters) {
  const auto w = open();
  // 25 letters, cut after the twentieth, "T".
  w->Controls().customerId = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  w->GetLUI();
  EXPECT_EQ(site()->CustomerID(), "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(SiteInfo, ClipboardTextOfTwoStreams) {
  selector(1, false, 2);
  root_->DConfig()->HostNameOsprey("gc-north");
  site()->CustomerID("Cust");
  site()->TAGNumber("T-1");
  site()->ContractHour(6);
  site()->ContractMinute(5);
  site()->DensityStorage(1);
  site()->CalGasHV(1.5);
  site()->CalGasRelDens(0.25);
  const auto w = open();
  // Hour and minute are written without leading zeros, so 6 and 5 give "6:5". Empty cylinder IDs
  // keep their line, and each grid line ends with a tab.
  EXPECT_EQ(w->CopyToClipboardText(),
            "Site Name:\tgc-north\n"
            "Customer ID:\tCust\n"
            "Tag Number ID:\tT-1\n"
            "Calibration1 Cylinder ID:\t\n"
            "Calibration2 Cylinder ID:\t\n"
            "Contract Time:\t6:5\n"
            "Density type API21 logging:\tSpecific Gravity\n"
            "Calorific Value:\t1.5\n"
            "Density:\t0.25\n"
            "#\tStream Identity\t\n"
            "1\tS1\t\n"
            "2\tS2\t\n");
}

TEST_F(SiteInfo, ClosingWithAnOpenEditorStoresTheIdentityAndMarksModified) {
  const auto w = open();
  w->Grid().MouseDown(MouseButton::Left, 2, 1);
  ASSERT_TRUE(w->Grid().EditorVisible());
  ASSERT_EQ(w->Grid().Editor().row, 2);
  EXPECT_EQ(w->Grid().Editor().text, "S2");
  // Changes the editor's text only; the tag is written when Unload takes the editor over.
  w->Grid().EditorTextChanged("North line");
  w->Unload();
  EXPECT_EQ(site()->StreamTAG(1), "North line");
  EXPECT_TRUE(gui_->Modified().Get(FormKind::SiteInfo));
  EXPECT_FALSE(gui_->Show().Get(FormKind::SiteInfo));
}

TEST_F(SiteInfo, AnEditorLeftAsItWasMarksNothing) {
  const auto w = open();
  w->Grid().MouseDown(MouseButton::Left, 2, 1);
  w->Grid().LeaveCell();
  w->Grid().MouseDown(MouseButton::Left, 3, 0);  // the number column
  w->Unload();
  EXPECT_FALSE(gui_->Modified().Get(FormKind::SiteInfo));
  EXPECT_EQ(site()->StreamTAG(1), "S2");
}

TEST_F(SiteInfo, StoringWithAnOpenEditorTakesTheTypedIdentity) {
  const auto w = open();
  w->Grid().MouseDown(MouseButton::Left, 3, 1);
  w->Grid().EditorTextChanged("South");
  // GetLUI closes the open editor first, so the typed text reaches both the cell and the stored
  // tag without leaving the cell.
  EXPECT_EQ(w->GetLUI(), 0);
  EXPECT_EQ(site()->StreamTAG(2), "South");
  EXPECT_EQ(w->Grid().Text(3, 1), "South");
  EXPECT_FALSE(w->Grid().EditorVisible());
}

TEST_F(SiteInfo, TabMovesOnAndStaysAtTheLastIdentity) {
  const auto w = open();
  w->Grid().MouseDown(MouseButton::Left, 2, 0);
  // From the number column Tab goes to the identity in the same row, then down the identity
  // column, and stays at row 3, the last of three streams.
  w->Grid().GridKey('\t');
  EXPECT_EQ(w->Grid().Row(), 2);
  EXPECT_EQ(w->Grid().Col(), 1);
  w->Grid().GridKey('\t');
  EXPECT_EQ(w->Grid().Row(), 3);
  w->Grid().GridKey('\t');
  EXPECT_EQ(w->Grid().Row(), 3);
  EXPECT_EQ(w->Grid().Col(), 1);
}

TEST_F(SiteInfo, NoEditingWhileARunIsActive) {
  root_->DAppStatus()->RunningSeq(true);
  const auto w = open();
  w->Grid().MouseDown(MouseButton::Left, 1, 1);
  EXPECT_FALSE(w->Grid().EditorVisible());
}

TEST_F(SiteInfo, RightClickSelectsTheRowAndKeepsAnOpenEditInItsOwnRow) {
  struct Case {
    int col;
    bool wholeRow;
  } cases[] = {{0, true}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.col);
    const auto w = open();
    int popups = 0;
    w->SetRightClick([&popups] { ++popups; });
    w->Grid().MouseDown(MouseButton::Left, 1, 1);
    w->Grid().EditorTextChanged("typed");
    // The open edit must be stored before the current row moves to 3; otherwise "typed" would land
    // in the tag of the clicked row.
    w->Grid().MouseDown(MouseButton::Right, 3, c.col);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(site()->StreamTAG(0), "typed");
    EXPECT_EQ(site()->StreamTAG(2), "S3");
    EXPECT_FALSE(w->Grid().EditorVisible());
    EXPECT_EQ(w->Grid().Row(), 3);
    EXPECT_EQ(w->Grid().Col(), c.col);
    EXPECT_EQ(wholeRowSelected(*w), c.wholeRow);
    // Without this the second case would find "typed" already stored and pass even if the edit
    // were lost.
    site()->StreamTAG(0, "S1");
  }
  // Selecting still works during a run; a row beyond the grid is ignored.
  root_->DAppStatus()->RunningSingleRun(true);
  const auto w = open();
  w->Grid().MouseDown(MouseButton::Right, 2, 0);
  EXPECT_EQ(w->Grid().Row(), 2);
  w->Grid().MouseDown(MouseButton::Right, 4, 1);
  EXPECT_EQ(w->Grid().Row(), 2);
}

TEST(SiteInfoGrid, HeightFollowsTheWindowWithSevenHundredTwipsToSpare) {
  struct Case {
    int window, top, height, expected;
  } cases[] = {{7530, 4320, 2295, 2510}, {9000, 4320, 2295, 3980}, {5020, 4320, 2295, 2295}, {5021, 4320, 2295, 1},
               {3000, 4320, 2295, 2295}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    // The height is window - top - 700 while that is positive: 7530 - 4320 - 700 = 2510, and 5021
    // still gives 1. At 5020 the result is 0, so the old height 2295 is kept, as it is for smaller
    // windows.
    EXPECT_EQ(SiteInfoPresenter::GridHeightAfterResize(c.window, c.top, c.height), c.expected);
  }
}

}  // namespace
