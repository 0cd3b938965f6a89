// The LCD table's grid rules on a real application object: rows closed up from the records, the
// write-back with its unused marks, the new row, the defaults a shown row takes, and the cells'
// conversions.
#include "AnyApp.h"
#include "LcdTable.h"

#include <gtest/gtest.h>

using namespace appsettings;

namespace {

std::vector<int> upTo(int n) {
  std::vector<int> v;
  for (int r = 1; r <= n; ++r) v.push_back(r);
  return v;
}

const InstalledChannels kOnly3{false, false, true, false}, kNone{false, false, false, false};

class LcdTableOnApp : public ::testing::Test {
 protected:
  ComRef<CAnyApp> app_ = createObject<CAnyApp>();
  LcdCatalogue catalogue_{LcdFirmware{}};

  void SetUp() override { app_->SetUnusedLUI(1); }
  void record(int r, std::int32_t param, std::uint8_t channel = 0, std::int16_t peak = 0, std::uint8_t line = 1) {
    const auto x = app_->LUI(r);
    x->Enabled(true);
    x->ParamID(param);
    x->Channel(channel);
    x->PeakNr(peak);
    x->Line(line);
  }
  LcdTable loaded(bool lcdIndex = true, const InstalledChannels& installed = kOnly3) {
    LcdTable t(catalogue_, lcdIndex, installed);
    t.Load(*app_);
    return t;
  }
};

}  // namespace

TEST_F(LcdTableOnApp, RowsCloseUpAndWriteBackMarksTheRest) {
  struct Case {
    std::vector<int> records;
    int gridRows;       // below the header, the empty new row included
    int firstUnused;    // 0: none marked
  };
  const Case cases[] = {{{2, 5, 9}, 4, 4}, {{}, 1, 1}, {upTo(29), 30, 0}, {upTo(30), 30, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records.size());
    app_->SetUnusedLUI(1);
    for (int r : c.records) record(r, 100 + r);
    LcdTable t = loaded();
    ASSERT_EQ(t.Rows(), c.gridRows);
    for (std::size_t i = 0; i < c.records.size(); ++i) EXPECT_EQ(t.Row(static_cast<int>(i) + 1).paramId, 100 + c.records[i]);
    t.Store(*app_);
    EXPECT_EQ(app_->LUITotalParams(), c.gridRows);
    for (std::size_t i = 0; i < c.records.size(); ++i) EXPECT_EQ(app_->LUI(static_cast<int>(i) + 1)->ParamID(), 100 + c.records[i]);
    for (int r = c.firstUnused ? c.firstUnused : 31; r <= 30; ++r) {
      EXPECT_EQ(app_->LUI(r)->ParamID(), -1) << r;
      EXPECT_FALSE(app_->LUI(r)->Enabled()) << r;
    }
    if (c.records.size() == 29) {
      EXPECT_EQ(app_->LUI(30)->ParamID(), 0) << "the new row written";
    }
  }
}

TEST_F(LcdTableOnApp, NewRowGrowsTheTableUpToThirty) {
  record(1, 102);
  LcdTable t = loaded();
  ASSERT_EQ(t.Rows(), 2);
  t.RowLeft(1);
  EXPECT_EQ(t.Rows(), 2) << "a table row left adds nothing";
  t.RowLeft(2);
  EXPECT_EQ(t.Rows(), 3);
  for (int n = 3; n <= 40; ++n) t.RowLeft(t.Rows());
  EXPECT_EQ(t.Rows(), 30) << "no row 31";
}

TEST_F(LcdTableOnApp, NoneStoresZeroAndTheRowIsGoneNextTime) {
  record(1, 102);
  record(2, 103);
  LcdTable t = loaded();
  t.SetParameter(1, "0. None");
  t.Store(*app_);
  EXPECT_EQ(app_->LUI(1)->ParamID(), 0);
  EXPECT_TRUE(app_->LUI(1)->Enabled());
  LcdTable again = loaded();
  EXPECT_EQ(again.Rows(), 2);
  EXPECT_EQ(again.Row(1).paramId, 103);
}

TEST_F(LcdTableOnApp, ShownRowsTakeTheirDefaults) {
  struct Case {
    std::int32_t param;
    std::uint8_t channel;
    std::int16_t peak;
    InstalledChannels installed;
    std::uint8_t wantChannel;
    std::int16_t wantPeak;
    const char* wantChannelText;
  };
  const Case cases[] = {
      {300, 0, 0, kOnly3, 3, 0, "3. Channel 3"},
      {300, 0, 0, kNone, 1, 0, "1. Channel 1"},
      {1375, 2, 0, kOnly3, 2, 1, "2. Channel 2"},
      {12004, 5, 0, kOnly3, 5, 0, "5. Stream 5"},
      {102, 5, 4, kOnly3, 0, 4, "0. Main board"},  // just beyond the board list
      {2207, 0, 0, kOnly3, 3, 0, "3. I/O Channel 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    app_->SetUnusedLUI(1);
    record(1, c.param, c.channel, c.peak);
    LcdTable t = loaded(true, c.installed);
    EXPECT_EQ(t.ChannelText(1), c.wantChannelText);
    // Into the record at once, without a write-back.
    EXPECT_EQ(app_->LUI(1)->Channel(), c.wantChannel);
    EXPECT_EQ(app_->LUI(1)->PeakNr(), c.wantPeak);
  }
}

TEST_F(LcdTableOnApp, AnotherParameterLeavesChannelAndPeakAndTheEditorFollows) {
  record(1, 12004, 5, 3);
  LcdTable t = loaded();
  EXPECT_EQ(t.ChannelText(1), "5. Stream 5");
  t.SetParameter(1, "102. Actual Instrument State");
  EXPECT_EQ(t.Row(1).channel, 5);
  EXPECT_EQ(t.Row(1).peakText, "3");
  EXPECT_EQ(t.ChannelList(1).size(), 5u);
  EXPECT_EQ(t.ChannelEditorIndex(1), 0);
}

TEST_F(LcdTableOnApp, CellConversionsOnWriteBack) {
  struct Case {
    const char* peak;
    const char* line;
    std::int16_t wantPeak;
    std::uint8_t wantLine;
  };
  const Case cases[] = {{"7", "2", 7, 2},  {"2.6", "abc", 3, 0}, {"40000", "300", 0, 0},
                        {"", "255", 0, 255}, {"-3", "256", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.peak) + " / " + c.line);
    app_->SetUnusedLUI(1);
    record(1, 102);
    LcdTable t = loaded();
    t.Row(1).peakText = c.peak;
    t.Row(1).lineText = c.line;
    t.Store(*app_);
    EXPECT_EQ(app_->LUI(1)->PeakNr(), c.wantPeak);
    EXPECT_EQ(app_->LUI(1)->Line(), c.wantLine);
    EXPECT_EQ(app_->LUI(1)->TypeValue(), 1);
  }
  for (char key : {'a', 'x', '-', ' '}) EXPECT_FALSE(LcdTable::PeakKeyAccepted(key)) << key;
  for (char key : {'0', '9', '.', ',', '\b'}) EXPECT_TRUE(LcdTable::PeakKeyAccepted(key)) << key;
}

TEST_F(LcdTableOnApp, ScrollableWithoutLineIndexFirmware) {
  record(1, 102, 0, 0, 3);
  LcdTable t = loaded(false);
  t.Row(1).scrollable = true;
  t.Row(1).lineText = "4";
  t.Store(*app_);
  EXPECT_TRUE(app_->LUI(1)->Scrollable());
  EXPECT_EQ(app_->LUI(1)->Line(), 3) << "the line is not the window's to change here";
}

// A parameter that the firmware's catalogue lacks shows an empty cell but is kept on write-back.
TEST_F(LcdTableOnApp, ParameterMissingFromTheCatalogueIsKept) {
  record(1, 2378);
  LcdTable t = loaded();
  EXPECT_EQ(t.ParameterText(1), "");
  t.Store(*app_);
  EXPECT_EQ(app_->LUI(1)->ParamID(), 2378);
}
