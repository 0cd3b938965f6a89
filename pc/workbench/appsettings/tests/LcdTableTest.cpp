// The LCD table window's table on a real instrument, headless over the grid core: rows closed up
// from the records, the write-back with its unused marks, the new row up to 30, the defaults a
// shown row takes, the cells' conversions and key filter, the modified mark, the last column by
// firmware, and the three settings.
#include "IoTestKit.h"
#include "LcdTable.h"
#include "LcdTableRules.h"

#include "NumberedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using workbench::appsettings::LcdTable;
using workbench::grid::GridPresenter;
using workbench::grid::MouseButton;
using iotest::Instrument;

namespace {

// The two versions stand on either side of the point where the table's last column changes from
// "Scrollable" to "Line".
constexpr double kLcdIndexFirmware = 4.0012345, kOlderFirmware = 3.0;

// Gives the record numbers 1 to n, and an empty list for 0.
std::vector<int> upTo(int n) {
  std::vector<int> v;
  for (int r = 1; r <= n; ++r) v.push_back(r);
  return v;
}

// Instrument, table and grid for one test. Fill the records first, then call load(), since the
// rows are read from the records at that moment. The default has only channel 3 installed, so a
// defaulted channel shows as 3 and cannot be mistaken for the first.
struct Lcd {
  explicit Lcd(double firmware = kLcdIndexFirmware, std::vector<bool> installed = {false, false, true, false}) {
    inst.firmware(firmware);
    // Channels count from 1 and the vector from 0, and the vector needs four values. The cast
    // turns the proxy that vector<bool> returns into a plain bool.
    for (int n = 1; n <= 4; ++n) inst.config()->Channel(n)->ChanInstalled(static_cast<bool>(installed[static_cast<std::size_t>(n - 1)]));
    // Marks the records unused from 1 on, so the grid shows only those that record() fills
    // afterwards.
    inst.app()->SetUnusedLUI(1);
  }
  // The grid works on the table and the table on the instrument. Members are destroyed in reverse
  // order, so this order lets each user go before what it uses.
  Instrument inst;
  std::unique_ptr<LcdTable> table;
  std::unique_ptr<GridPresenter> g;
  ComRef<CAALUItable> rec(int r) const { return inst.app()->LUI(r); }
  // Fills a record directly, past the table. It leaves Scrollable and TypeValue as they are.
  void record(int r, std::int32_t param, std::uint8_t channel = 0, std::int16_t peak = 0, std::uint8_t line = 1) {
    const auto x = rec(r);
    x->Enabled(true);
    x->ParamID(param);
    x->Channel(channel);
    x->PeakNr(peak);
    x->Line(line);
  }
  GridPresenter& load() {
    table = std::make_unique<LcdTable>(*inst.root, inst.gui);
    g = std::make_unique<GridPresenter>(*table);
    table->ShowProperties();
    g->Load();
    // Clears whatever mark loading left, so modified() reports only what the test does afterwards.
    inst.forgetModified(FormKind::AppLUI);
    return *g;
  }
  bool modified() const { return inst.modified(FormKind::AppLUI); }
};

}  // namespace

TEST(LcdTable, RowsCloseUpAndWriteBackMarksTheRest) {
  struct Case {
    std::vector<int> records;
    int gridRows;     // below the header, the empty new row included
    int firstUnused;  // 0: none marked
  };
  // Records 2, 5 and 9 become rows 1 to 3 and the new row is row 4. The total counts that row, yet
  // record 4 is already marked unused. With 29 records the new row is row 30 and nothing is
  // marked; with 30 there is no space for a new row.
  const Case cases[] = {{{2, 5, 9}, 4, 4}, {{}, 1, 1}, {upTo(29), 30, 0}, {upTo(30), 30, 0}};
  for (const Case& c : cases) {
    iotest::OnFreshThread([&c] {
      SCOPED_TRACE(c.records.size());
      Lcd t;
      for (int r : c.records) t.record(r, 100 + r);
      GridPresenter& g = t.load();
      // Rows() counts the header too, hence the 1 taken off.
      ASSERT_EQ(g.Rows() - 1, c.gridRows);
      // Writes the grid back into the records, while SetLUI goes the other way and fills the grid
      // from them.
      g.GetLUI();
      EXPECT_EQ(t.inst.app()->LUITotalParams(), c.gridRows);
      // Each parameter is 100 plus its old record number, so the order can be checked: 2, 5, 9
      // must arrive as 102, 105, 109 in records 1 to 3.
      for (std::size_t i = 0; i < c.records.size(); ++i) EXPECT_EQ(t.rec(static_cast<int>(i) + 1)->ParamID(), 100 + c.records[i]);
      // With firstUnused 0 the loop starts at 31 and checks nothing.
      for (int r = c.firstUnused ? c.firstUnused : 31; r <= 30; ++r) {
        EXPECT_EQ(t.rec(r)->ParamID(), -1) << r;
        EXPECT_FALSE(t.rec(r)->Enabled()) << r;
      }
      // At the full 30 rows the empty new row is stored as parameter 0, not as the -1 of an unused
      // record.
      if (c.records.size() == 29) {
        EXPECT_EQ(t.rec(30)->ParamID(), 0) << "the new row written";
      }
    });
  }
}

TEST(LcdTable, NewRowGrowsTheTableUpToThirty) {
  iotest::OnFreshThread([] {
    Lcd t;
    for (int r : upTo(29)) t.record(r, 102);
    GridPresenter& g = t.load();
    // 31 is the header, 29 filled rows and the new row. Typing into a new row would normally add
    // another below it, but row 30 is the last the table may have.
    ASSERT_EQ(g.Rows(), 31);
    iotest::TypeInto(g, 30, LcdTable::kPeak, "2");
    EXPECT_EQ(g.Rows(), 31) << "no row 31";
    EXPECT_EQ(g.Text(30, 0), "30");
  });
}

TEST(LcdTable, NoneStoresZeroAndTheRowIsGoneNextTime) {
  iotest::OnFreshThread([] {
    Lcd t;
    t.record(1, 102);
    t.record(2, 103);
    GridPresenter& g = t.load();
    // Choose takes a position in the list, and position 0 is "0. None".
    iotest::Choose(g, 1, LcdTable::kParameter, 0);
    EXPECT_EQ(g.Text(1, LcdTable::kParameter), "0. None");
    g.GetLUI();
    EXPECT_EQ(t.rec(1)->ParamID(), 0);
    // Reads the records again. Parameter 0 does not earn a row, so 103 moves up to row 1 and the
    // grid is left with the header, that row and the new one.
    g.SetLUI();
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.Text(1, LcdTable::kParameter), "103. Actual Cabinet Temperature");
  });
}

TEST(LcdTable, ShownRowsTakeTheirDefaults) {
  struct Case {
    std::int32_t param;
    std::uint8_t channel;
    std::int16_t peak;
    std::vector<bool> installed;
    std::uint8_t wantChannel;
    std::int16_t wantPeak;
    const char* wantChannelText;
  };
  const std::vector<bool> only3{false, false, true, false}, none{false, false, false, false};
  // A channel of 0 becomes the first installed one, or 1 if none is, for parameters that need a
  // channel. A set channel stays as long as the parameter's list has it: 5 is valid among the
  // streams of 12004, but the board list of 102 ends at 4, so it falls to 0. Only 1375 turns a
  // peak of 0 into 1.
  const Case cases[] = {
      {300, 0, 0, only3, 3, 0, "3. Channel 3"},
      {300, 0, 0, none, 1, 0, "1. Channel 1"},
      {1375, 2, 0, only3, 2, 1, "2. Channel 2"},
      {12004, 5, 0, only3, 5, 0, "5. Stream 5"},
      {102, 5, 4, only3, 0, 4, "0. Main board"},  // just beyond the board list
      {2207, 0, 0, only3, 3, 0, "3. I/O Channel 3"},
  };
  for (const Case& c : cases) {
    iotest::OnFreshThread([&c] {
      SCOPED_TRACE(c.param);
      Lcd t(kLcdIndexFirmware, c.installed);
      t.record(1, c.param, c.channel, c.peak);
      GridPresenter& g = t.load();
      EXPECT_EQ(g.Text(1, LcdTable::kChannel), c.wantChannelText);
      EXPECT_EQ(g.Text(1, LcdTable::kPeak), std::to_string(c.wantPeak)) << "the peak set in column 3 shows in column 4";
      // Into the record at once, without a write-back or a modified mark.
      EXPECT_EQ(t.rec(1)->Channel(), c.wantChannel);
      EXPECT_EQ(t.rec(1)->PeakNr(), c.wantPeak);
      EXPECT_FALSE(t.modified());
    });
  }
}

// The defaults come when a row is shown, not when its parameter is changed. The channel cell
// therefore keeps text from the old list until it is edited, while an opened editor already offers
// the new parameter's list.
TEST(LcdTable, AnotherParameterLeavesChannelAndPeakAndTheEditorFollows) {
  iotest::OnFreshThread([] {
    Lcd t;
    t.record(1, 12004, 5, 3);
    GridPresenter& g = t.load();
    EXPECT_EQ(g.Text(1, LcdTable::kChannel), "5. Stream 5");
    const auto& entries = t.table->Catalogue().Entries();
    // The editor works with list positions, not parameter numbers, so 102 has to be looked up. The
    // position also moves with the firmware's catalogue.
    const auto at102 = std::find(entries.begin(), entries.end(), "102. Actual Instrument State") - entries.begin();
    iotest::Choose(g, 1, LcdTable::kParameter, static_cast<std::int32_t>(at102));
    EXPECT_EQ(t.rec(1)->ParamID(), 102);
    EXPECT_EQ(g.Text(1, LcdTable::kChannel), "5. Stream 5");
    EXPECT_EQ(g.Text(1, LcdTable::kPeak), "3");
    g.MouseDown(MouseButton::Left, 1, LcdTable::kChannel);
    // Without an open editor its entries and index below would mean nothing, so the test stops
    // here.
    ASSERT_TRUE(g.EditorVisible());
    EXPECT_EQ(g.Editor().entries.size(), 5u);
    EXPECT_EQ(g.Editor().index, 0) << "channel 5 lies beyond the board list";
  });
}

TEST(LcdTable, CellConversionsAndKeys) {
  struct Case {
    const char* peak;
    const char* line;
    std::int16_t wantPeak;
    std::uint8_t wantLine;
    const char* peakShown;  // what the filter left in the text box
  };
  // The peak is a signed 16-bit number: 2.6 rounds to 3, and 40000 exceeds 32767 and gives 0. Its
  // key filter drops the minus of "-3" and the letter of "1a2", but lets the decimal point
  // through. The line is a byte: 255 is kept, while 256, 300 and text give 0.
  const Case cases[] = {{"7", "2", 7, 2, "7"},         {"2.6", "abc", 3, 0, "2.6"}, {"40000", "300", 0, 0, "40000"},
                        {"", "255", 0, 255, ""},       {"-3", "256", 3, 0, "3"},    {"1a2", "4", 12, 4, "12"}};
  for (const Case& c : cases) {
    iotest::OnFreshThread([&c] {
      SCOPED_TRACE(std::string(c.peak) + " / " + c.line);
      Lcd t;
      t.record(1, 102);
      GridPresenter& g = t.load();
      iotest::TypeInto(g, 1, LcdTable::kPeak, c.peak);
      // The cell keeps the typed text even where the record holds something else, as with 40000
      // stored as 0.
      EXPECT_EQ(g.Text(1, LcdTable::kPeak), c.peakShown);
      iotest::TypeInto(g, 1, LcdTable::kLast, c.line);
      EXPECT_EQ(g.Text(1, LcdTable::kLast), c.line) << "the line has no key filter";
      EXPECT_EQ(t.rec(1)->PeakNr(), c.wantPeak);
      EXPECT_EQ(t.rec(1)->Line(), c.wantLine);
      EXPECT_EQ(t.rec(1)->TypeValue(), 1);
    });
  }
}

TEST(LcdTable, OnlyAChangedActiveTickMarksModified) {
  iotest::OnFreshThread([] {
    Lcd t;
    t.record(1, 102);
    GridPresenter& g = t.load();
    // Leaving the first cell is done before the mark is cleared, so that it cannot disturb the
    // check below.
    g.SetCurrentCell(1, LcdTable::kPeak);  // leaves the first cell, "Active"
    t.inst.forgetModified(FormKind::AppLUI);
    g.SetCurrentCell(1, LcdTable::kChannel);
    EXPECT_FALSE(t.modified()) << "a peak cell without its editor";
    g.SetCurrentCell(1, LcdTable::kActive);
    g.SetCurrentCell(1, LcdTable::kParameter);
    EXPECT_FALSE(t.modified()) << "an Active cell left unchanged";
    EXPECT_TRUE(t.rec(1)->Enabled());
    g.MouseDown(workbench::grid::MouseButton::Left, 1, LcdTable::kActive);
    // The click changes only the cell; leaving it writes the tick to the record and sets the mark.
    g.SetCurrentCell(1, LcdTable::kParameter);
    EXPECT_TRUE(t.modified()) << "the tick changed";
    EXPECT_FALSE(t.rec(1)->Enabled());
  });
}

TEST(LcdTable, LastColumnFollowsTheFirmware) {
  struct Case {
    double firmware;
    const char* caption;
    std::int32_t width;
    workbench::grid::ColumnKind kind;
  };
  const Case cases[] = {{kLcdIndexFirmware, "Line", 900, workbench::grid::ColumnKind::Text},
                        {kOlderFirmware, "Scrollable", 1200, workbench::grid::ColumnKind::Check}};
  for (const Case& c : cases) {
    iotest::OnFreshThread([&c] {
      SCOPED_TRACE(c.caption);
      Lcd t(c.firmware);
      t.record(1, 102, 0, 0, 3);
      GridPresenter& g = t.load();
      const workbench::grid::Column& last = g.Columns().at(LcdTable::kLast);
      EXPECT_EQ(last.caption, c.caption);
      EXPECT_EQ(last.widthTwips, c.width);
      EXPECT_EQ(last.kind, c.kind);
      std::vector<std::int32_t> widths;
      for (const auto& col : g.Columns()) widths.push_back(col.widthTwips);
      // The six widths are in twips, beginning with the row-number column. Only the last one
      // depends on the firmware.
      EXPECT_EQ(widths, (std::vector<std::int32_t>{500, 700, 5500, 1700, 1300, c.width}));
    });
  }
}

TEST(LcdTable, ScrollableFlipsWithoutLineIndexFirmware) {
  iotest::OnFreshThread([] {
    Lcd t(kOlderFirmware);
    t.record(1, 102, 0, 0, 3);
    GridPresenter& g = t.load();
    // One click flips the tick and the move to another cell stores it. The test counts on
    // Scrollable being off at first, which record() does not set.
    g.MouseDown(MouseButton::Left, 1, LcdTable::kLast);
    g.SetCurrentCell(1, LcdTable::kPeak);
    EXPECT_TRUE(t.rec(1)->Scrollable());
    EXPECT_EQ(t.rec(1)->Line(), 3) << "the line is not the window's to change here";
  });
}

// A parameter that the firmware's catalogue lacks shows an empty cell but is kept on write-back;
// once the cell is edited it takes the chosen entry.
TEST(LcdTable, ParameterMissingFromTheCatalogueIsKeptUntilEdited) {
  iotest::OnFreshThread([] {
    Lcd t;
    // Both rows hold the same unknown parameter: row 1 stays untouched as the comparison, row 2 is
    // edited. Since the cell of row 1 is empty, its number can survive the write-back only if it
    // is not taken from the text.
    t.record(1, 2378);
    t.record(2, 2378);
    GridPresenter& g = t.load();
    EXPECT_EQ(g.Text(1, LcdTable::kParameter), "");
    iotest::Choose(g, 2, LcdTable::kParameter, 1);
    g.GetLUI();
    EXPECT_EQ(t.rec(1)->ParamID(), 2378);
    // Takes the expected number from the same entry that was chosen, so the test does not depend
    // on which one stands at position 1.
    EXPECT_EQ(t.rec(2)->ParamID(), workbench::grid::EntryNumber(t.table->Catalogue().Entries()[1]));
  });
}

TEST(LcdTable, SettingsConvertAndSelectTheInterval) {
  struct Case {
    const char* contrast;
    std::uint8_t stored;
  };
  for (const Case& c : {Case{"12.6", 13}, Case{"300", 0}, Case{"abc", 0}, Case{"255", 255}}) {
    EXPECT_EQ(workbench::appsettings::LcdPercentFromText(c.contrast), c.stored) << c.contrast;
  }
  struct Interval {
    std::uint8_t stored;
    const char* entry;
  };
  // 12 and 13 seconds fall on either side of the midpoint between 10 and 15. 0 and 40 match no
  // entry and select the first, "5 sec".
  for (const Interval& c : {Interval{10, "10 sec"}, Interval{12, "10 sec"}, Interval{13, "15 sec"},
                            Interval{0, "5 sec"}, Interval{40, "5 sec"}, Interval{30, "30 sec"}}) {
    iotest::OnFreshThread([&c] {
      Lcd t;
      t.inst.app()->LUIIntervalTime(c.stored);
      t.inst.app()->LUIContrast(40);
      // Loading also fills contrastText and intervalIndex through ShowProperties; GetProperties
      // below takes them back to the instrument.
      t.load();
      EXPECT_EQ(workbench::appsettings::LcdIntervalEntries().at(static_cast<std::size_t>(t.table->intervalIndex)), c.entry)
          << int{c.stored};
      EXPECT_EQ(t.table->contrastText, "40");
      t.table->contrastText = "12.6";
      t.table->GetProperties();
      EXPECT_EQ(t.inst.app()->LUIContrast(), 13);
      EXPECT_FALSE(t.modified()) << "the settings mark nothing";
    });
  }
}

TEST(LcdTable, DeleteLineBlanksTheRecordAndPasteLineCopiesIt) {
  iotest::OnFreshThread([] {
    Lcd t;
    t.record(1, 102, 0, 0, 2);
    t.record(2, 103, 0, 0, 3);
    t.record(3, 104, 0, 0, 4);
    GridPresenter& g = t.load();
    // The right click picks the line that the next copy, paste or delete works on.
    g.MouseDown(MouseButton::Right, 1, LcdTable::kParameter);
    g.CopyLine();
    g.MouseDown(MouseButton::Right, 3, LcdTable::kParameter);
    g.PasteLine();
    // Pasting writes the record at once, its line number included, without waiting for GetLUI.
    EXPECT_EQ(t.rec(3)->ParamID(), 102);
    EXPECT_EQ(t.rec(3)->Line(), 2);
    EXPECT_EQ(g.Text(3, LcdTable::kParameter), "102. Actual Instrument State");
    g.MouseDown(MouseButton::Right, 2, LcdTable::kParameter);
    // Blanks record 2 but leaves the gap. Only GetLUI closes it: the pasted 102 moves from record
    // 3 to record 2, and record 3 becomes unused.
    g.DeleteLine();
    EXPECT_EQ(t.rec(2)->ParamID(), -1);
    EXPECT_FALSE(t.rec(2)->Enabled());
    g.GetLUI();
    EXPECT_EQ(t.rec(2)->ParamID(), 102) << "the rows closed up";
    EXPECT_EQ(t.rec(3)->ParamID(), -1);
  });
}

// Every column over two lines with a distinct value in each field: each field fills its own cell,
// and a user's change of each cell goes back into its own field and line only.
TEST(LcdTable, EveryColumnShowsAndWritesBackItsOwnField) {
  iotest::OnFreshThread([] {
    // With non-zero channels and peaks, each within its parameter's list, no default replaces a
    // value before it is compared.
    Lcd t(kLcdIndexFirmware, {true, true, true, true});
    t.record(1, 12004, 5, 3, 2);
    t.record(2, 1375, 2, 4, 5);
    t.rec(2)->Enabled(false);
    GridPresenter& g = t.load();
    EXPECT_TRUE(g.Checked(1, LcdTable::kActive));
    EXPECT_FALSE(g.Checked(2, LcdTable::kActive));
    const std::vector<std::vector<std::string>> shown{{"12004", "5. Stream 5", "3", "2"},
                                                      {"1375", "2. Channel 2", "4", "5"}};
    for (std::int32_t row = 1; row <= 2; ++row) {
      const auto& s = shown[static_cast<std::size_t>(row - 1)];
      // Compares just the number, so this test does not depend on the parameter's wording.
      EXPECT_EQ(s[0], std::to_string(workbench::grid::EntryNumber(g.Text(row, LcdTable::kParameter)))) << row;
      EXPECT_EQ(s[1], g.Text(row, LcdTable::kChannel)) << row;
      EXPECT_EQ(s[2], g.Text(row, LcdTable::kPeak)) << row;
      EXPECT_EQ(s[3], g.Text(row, LcdTable::kLast)) << row;
    }
    const auto& entries = t.table->Catalogue().Entries();
    const auto at102 = std::find(entries.begin(), entries.end(), "102. Actual Instrument State") - entries.begin();
    // The ticks start out different and both are flipped, so a write into the wrong row would
    // show: row 1 goes off, row 2 on.
    for (std::int32_t row = 1; row <= 2; ++row) g.MouseDown(MouseButton::Left, row, LcdTable::kActive);
    // The parameter goes first because the channel list follows it: row 1 then chooses from the
    // board list, no longer from the streams.
    iotest::Choose(g, 1, LcdTable::kParameter, static_cast<std::int32_t>(at102));
    iotest::Choose(g, 1, LcdTable::kChannel, 1);
    iotest::Choose(g, 2, LcdTable::kChannel, 4);
    iotest::TypeInto(g, 1, LcdTable::kPeak, "7");
    iotest::TypeInto(g, 2, LcdTable::kPeak, "6");
    iotest::TypeInto(g, 1, LcdTable::kLast, "9");
    iotest::TypeInto(g, 2, LcdTable::kLast, "11");
    g.GetLUI();
    EXPECT_EQ((std::vector<int>{0, 102, 1, 7, 9}),
              (std::vector<int>{t.rec(1)->Enabled(), t.rec(1)->ParamID(), t.rec(1)->Channel(), t.rec(1)->PeakNr(),
                                t.rec(1)->Line()}));
    EXPECT_EQ((std::vector<int>{1, 1375, 4, 6, 11}),
              (std::vector<int>{t.rec(2)->Enabled(), t.rec(2)->ParamID(), t.rec(2)->Channel(), t.rec(2)->PeakNr(),
                                t.rec(2)->Line()}));
  });
}
