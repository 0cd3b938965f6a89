// The alarm and verification check windows' tables on a real instrument, headless over the grid
// core: the rows closed up in record order and written back with the records after them marked
// unused, the type and sample-type lists, the alarm relays named through the real I/O point table,
// the firmware's inverted-relay column, the key filter and the running lock; and the records that
// the lists cannot show, kept as stored.
#include "AlarmTable.h"
#include "IoTestKit.h"
#include "UserLocale.h"
#include "VerificationTable.h"

#include <gtest/gtest.h>

using workbench::appsettings::AlarmTable;
using workbench::appsettings::VerificationTable;
using workbench::grid::GridPresenter;
using workbench::grid::MouseButton;
using iotest::Instrument;
using iotest::Layout;

namespace {

// Eight stream-selection relays, then the alarm relays at I/O numbers 9 to 12 on a relay board.
const Layout kAlarmRelaysFrom9{1, {14}, {0}, 1, 8, 4, 2, 0, 0, 0};
// Firmware 1.40 build 48, the first with inverted alarm relays, and the build before it.
constexpr double kWithInvertRelay = 1.40048, kBeforeInvertRelay = 1.40047;
// Firmware with the mass and molar energy results (the long ASTM list).
constexpr double kAstmLongList = 4.0030241;

enum AlarmCol : std::int32_t { kActive = 1, kType, kParam, kMinimum, kMaximum, kAlarmOn, kInvert, kToRelay, kRelay, kInvertRelayCol };

// An alarm of `type` with parameter `comp` in record `r`.
void alarm(Instrument& inst, std::int32_t r, std::uint8_t type, std::int16_t comp = 2) {
  const auto rec = inst.app()->AlarmerComp(r);
  rec->ParamType(type);
  rec->CompID(comp);
  rec->Enabled(true);
}

struct Alarms {
  Instrument inst;
  AlarmTable table{*inst.root, inst.gui, inst.io};
  GridPresenter g{table};
  explicit Alarms(double firmware = kWithInvertRelay) { inst.firmware(firmware); }
  ComRef<CAAAlarmRec> rec(std::int32_t r) const { return inst.app()->AlarmerComp(r); }
};

}  // namespace

// Which records become rows, and which records the write-back writes and marks unused.
TEST(AlarmTable, RowsCloseUpAndTheRestIsMarkedUnused) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::int32_t, std::uint8_t>> records;  // record, type
    std::vector<std::string> labels;                              // column 0 of the rows
    std::vector<std::uint8_t> typesAfter;                         // records 1.. after GetLUI
    std::int32_t firstUnused;                                     // 39: none
  };
  std::vector<std::pair<std::int32_t, std::uint8_t>> full;
  std::vector<std::string> fullLabels;
  for (std::int32_t r = 1; r <= 38; ++r) {
    full.emplace_back(r, static_cast<std::uint8_t>(1 + r % 3));
    fullLabels.push_back(std::to_string(r));
  }
  const Case cases[] = {
      {"empty", {}, {""}, {0}, 1},
      {"a gap closed up", {{1, 3}, {3, 7}}, {"1", "2", ""}, {3, 7, 0}, 3},
      {"the last record moves up", {{1, 3}, {38, 5}}, {"1", "2", ""}, {3, 5, 0}, 3},
      {"full", full, fullLabels, {2, 3, 1}, 39},
  };
  for (const Case& c : cases) {
    iotest::OnFreshThread([&c] {
      SCOPED_TRACE(c.name);
      Alarms a;
      for (const auto& [r, type] : c.records) alarm(a.inst, r, type, static_cast<std::int16_t>(r));
      a.g.Load();
      EXPECT_EQ(c.labels, iotest::Column(a.g, 0));
      EXPECT_EQ("Invert Relay", a.g.Text(0, kInvertRelayCol));
      a.g.GetLUI();
      for (std::size_t i = 0; i < c.typesAfter.size(); ++i)
        EXPECT_EQ(c.typesAfter[i], a.rec(static_cast<std::int32_t>(i + 1))->ParamType()) << "record " << i + 1;
      for (std::int32_t r = 1; r <= 38; ++r) {
        const bool unused = r >= c.firstUnused;
        EXPECT_EQ(unused, a.rec(r)->CompID() == -1) << "record " << r;
        EXPECT_EQ(!unused, a.rec(r)->Enabled()) << "record " << r;
        // A record moved up into a row's record leaves no alarm behind in its own.
        if (unused) {
          EXPECT_EQ(0, a.rec(r)->ParamType()) << "record " << r;
        }
      }
      // Shown again, the table has the rows it was written back with.
      a.g.Load();
      EXPECT_EQ(c.labels, iotest::Column(a.g, 0));
    });
  }
}

// At 37 alarms, leaving a cell of the new row 38 makes it an alarm row; the grid grows no further.
TEST(AlarmTable, TheThirtyEighthRowIsTheLast) {
  iotest::OnFreshThread([] {
    Alarms a;
    for (std::int32_t r = 1; r <= 37; ++r) alarm(a.inst, r, 3);
    a.g.Load();
    ASSERT_EQ(39, a.g.Rows());
    iotest::Choose(a.g, 38, kType, 1);  // "1. ESTD Amounts"
    EXPECT_EQ(39, a.g.Rows());
    EXPECT_EQ("38", a.g.Text(38, 0));
    EXPECT_EQ(1, a.rec(38)->ParamType());
    a.g.GetLUI();
    EXPECT_NE(-1, a.rec(38)->CompID());
    EXPECT_TRUE(a.inst.modified(FormKind::AppAlarm));
  });
}

// A type chosen anew starts with parameter 0; the list opened and left unchanged keeps it.
TEST(AlarmTable, ChangingTheTypeResetsTheParameter) {
  iotest::OnFreshThread([] {
    Alarms a;
    alarm(a.inst, 1, 3, 7);
    a.g.Load();
    EXPECT_EQ("7. ESTD total group 4", a.g.Text(1, kParam));
    iotest::Choose(a.g, 1, kType, 3);  // the entry it had: "3. Sample results"
    EXPECT_EQ(7, a.rec(1)->CompID());
    iotest::Choose(a.g, 1, kType, 10);
    EXPECT_EQ("10. Any Alarm", a.g.Text(1, kType));
    EXPECT_EQ("0. Any Alarm", a.g.Text(1, kParam));
    EXPECT_EQ(10, a.rec(1)->ParamType());
    EXPECT_EQ(0, a.rec(1)->CompID());
  });
}

TEST(AlarmTable, TypeListsOfBothWindows) {
  iotest::OnFreshThread([] {
    Alarms a;
    const auto& alarms = a.table.TypeEntries();
    ASSERT_EQ(12u, alarms.size());
    EXPECT_EQ("12. Start Run Error", alarms[11]);
    VerificationTable v(*a.inst.root, a.inst.gui);
    const auto& checks = v.TypeEntries();
    ASSERT_EQ(7u, checks.size());
    EXPECT_EQ("5. Analog inputs", checks[4]);
  });
}

// "Alarm On": what a chosen entry stores, and what a stored value shows.
TEST(AlarmTable, AlarmOnSampleTypes) {
  struct Case {
    std::int32_t chosen;  // -1: nothing chosen, the stored value shown
    std::int16_t storedType;
    bool storedAll;
    const char* shown;
    std::int16_t type;
    bool all;
  };
  const Case cases[] = {
      {5, 0, false, "5. All", 1, true},
      {2, 0, true, "2. Calibration", 2, false},
      {-1, 9, false, "0. None", 0, false},
      {-1, -1, false, "0. None", 0, false},
      {-1, 3, true, "5. All", 3, true},
      {-1, 4, false, "4. Verification", 4, false},
  };
  for (const Case& c : cases) {
    iotest::OnFreshThread([&c] {
      SCOPED_TRACE(c.shown);
      Alarms a;
      alarm(a.inst, 1, 3);
      a.rec(1)->OutOnSampleType(c.storedType);
      a.rec(1)->OutOnAllSampleTypes(c.storedAll);
      a.g.Load();
      if (c.chosen >= 0) iotest::Choose(a.g, 1, kAlarmOn, c.chosen);
      a.g.SetLUI();
      EXPECT_EQ(c.shown, a.g.Text(1, kAlarmOn));
      EXPECT_EQ(c.type, a.rec(1)->OutOnSampleType());
      EXPECT_EQ(c.all, a.rec(1)->OutOnAllSampleTypes());
    });
  }
}

// The relay list names the alarm relays of the I/O point table; a row stores the relay's I/O number.
TEST(AlarmTable, RelaysByTheirIoNumber) {
  struct Case {
    std::uint8_t stored;
    std::int32_t chosen;  // -1: nothing chosen
    const char* shown;
    std::uint8_t after;
  };
  const Case cases[] = {
      {0, 2, "2. Alarm Relay 2", 10}, {11, 0, "0. None", 0}, {12, -1, "4. Alarm Relay 4", 12},
      {9, -1, "1. Alarm Relay 1", 9},
      // No alarm relay of this instrument: nothing shown, the number kept until the cell is edited.
      {13, -1, "", 13}, {5, -1, "", 5}, {13, 1, "1. Alarm Relay 1", 9},
  };
  for (const Case& c : cases) {
    iotest::OnFreshThread([&c] {
      SCOPED_TRACE(testing::Message() << int(c.stored) << " " << c.chosen);
      Alarms a;
      a.inst.layout(kAlarmRelaysFrom9);
      alarm(a.inst, 1, 3);
      a.rec(1)->RelayNr(c.stored);
      a.g.Load();
      EXPECT_EQ((std::vector<std::string>{"0. None", "1. Alarm Relay 1", "2. Alarm Relay 2", "3. Alarm Relay 3",
                                          "4. Alarm Relay 4"}),
                a.table.Relays().Entries());
      if (c.chosen >= 0) iotest::Choose(a.g, 1, kRelay, c.chosen);
      a.g.GetLUI();
      EXPECT_EQ(c.after, a.rec(1)->RelayNr());
      a.g.SetLUI();
      EXPECT_EQ(c.shown, a.g.Text(1, kRelay));
    });
  }
}

// Column 10 follows the firmware: without it the window neither shows nor writes InvertRelay.
TEST(AlarmTable, InvertRelayColumnOnlyWithItsFirmware) {
  for (const double firmware : {kWithInvertRelay, kBeforeInvertRelay}) {
    iotest::OnFreshThread([firmware] {
      const bool supported = firmware == kWithInvertRelay;
      SCOPED_TRACE(supported);
      Alarms a(firmware);
      alarm(a.inst, 1, 3);
      a.rec(1)->InvertRelay(true);
      a.g.Load();
      EXPECT_EQ(supported ? 11 : 10, a.g.Cols());
      if (supported) {
        EXPECT_TRUE(a.g.Checked(1, kInvertRelayCol));
        a.g.MouseDown(MouseButton::Left, 1, kInvertRelayCol);
        a.g.MouseDown(MouseButton::Left, 1, kActive);
      }
      a.g.GetLUI();
      EXPECT_EQ(!supported, a.rec(1)->InvertRelay());
    });
  }
  // The firmware is asked again at the write-back: older firmware read while the window is open
  // leaves InvertRelay alone.
  iotest::OnFreshThread([] {
    Alarms a(kWithInvertRelay);
    alarm(a.inst, 1, 3);
    a.rec(1)->InvertRelay(true);
    a.g.Load();
    a.g.MouseDown(MouseButton::Left, 1, kInvertRelayCol);
    a.inst.firmware(kBeforeInvertRelay);
    a.g.GetLUI();
    EXPECT_TRUE(a.rec(1)->InvertRelay());
  });
}

// While a sequence runs a click on "Active" flips nothing and leaving the cell stores nothing.
TEST(AlarmTable, RunningLockKeepsTheCheckCells) {
  iotest::OnFreshThread([] {
    Alarms a;
    alarm(a.inst, 1, 3);
    a.g.Load();
    a.inst.root->DAppStatus()->RunningSeq(true);
    a.g.MouseDown(MouseButton::Left, 1, kActive);
    a.g.MouseDown(MouseButton::Left, 1, kInvert);
    EXPECT_TRUE(a.g.Checked(1, kActive));
    EXPECT_TRUE(a.rec(1)->Enabled());
    EXPECT_FALSE(a.inst.modified(FormKind::AppAlarm));
  });
}

// "Minimum" drops letters and "+"; a cell left by the arrows without its editor writes nothing.
TEST(AlarmTable, MinimumKeysAndLeavingWithoutEditor) {
  frametest::UserLocale locale("de_DE");
  iotest::OnFreshThread([] {
    Alarms a;
    alarm(a.inst, 1, 3);
    a.rec(1)->MinimumValue(4);
    a.g.Load();
    a.g.MouseDown(MouseButton::Left, 1, kMinimum);
    a.g.EditorTextChanged("");
    a.g.Type("a+-1x,5");
    EXPECT_EQ("-1,5", a.g.Editor().text);
    a.g.EditorKey('\r');
    EXPECT_EQ(-1.5, a.rec(1)->MinimumValue());

    a.inst.forgetModified(FormKind::AppAlarm);
    a.g.SetText(1, kMinimum, "99");
    a.g.UserMovedTo(1, kMaximum);
    EXPECT_EQ(-1.5, a.rec(1)->MinimumValue());
    EXPECT_FALSE(a.inst.modified(FormKind::AppAlarm));
  });
}

// The long ASTM list without "10. Act.Hmolar" (method not ASTM) opens on "11. Act.hv.ideal".
TEST(AlarmTable, ParameterEditorOpensOnTheStoredNumber) {
  iotest::OnFreshThread([] {
    Alarms a(kAstmLongList);
    a.inst.root->DAppEmRslt()->CalcMethod(1);
    alarm(a.inst, 1, 7, 11);
    a.g.Load();
    a.g.MouseDown(MouseButton::Left, 1, kParam);
    ASSERT_EQ(workbench::grid::EditorKind::List, a.g.Editor().kind);
    EXPECT_EQ(50u, a.g.Editor().entries.size());
    EXPECT_EQ("11. Act.hv.ideal", a.g.Editor().entries[static_cast<std::size_t>(a.g.Editor().index)]);
  });
}

// A type the window's list lacks shows the list's first entry, and the row keeps its type and
// parameter until the user picks another type.
TEST(AlarmTable, TypesTheListLacksAreKeptUntilEdited) {
  struct Case {
    bool alarms;
    std::uint8_t type;
  };
  for (const Case c : {Case{true, 11}, Case{false, 4}, Case{false, 8}, Case{false, 12}}) {
    iotest::OnFreshThread([c] {
      SCOPED_TRACE(testing::Message() << (c.alarms ? "alarm " : "verification ") << int(c.type));
      Instrument inst;
      inst.firmware(kWithInvertRelay);
      AlarmTable alarms(*inst.root, inst.gui, inst.io);
      VerificationTable checks(*inst.root, inst.gui);
      GridPresenter g(c.alarms ? static_cast<workbench::grid::GridDescriptor&>(alarms) : checks);
      const auto type = [&] { return c.alarms ? inst.app()->AlarmerComp(1)->ParamType() : inst.app()->VerfComp(1)->ParamType(); };
      const auto comp = [&] {
        return c.alarms ? std::int32_t{inst.app()->AlarmerComp(1)->CompID()} : inst.app()->VerfComp(1)->CompID();
      };
      if (c.alarms) alarm(inst, 1, c.type, 1);
      else {
        inst.app()->VerfComp(1)->ParamType(c.type);
        inst.app()->VerfComp(1)->CompID(1);
      }
      g.Load();
      EXPECT_EQ("0. None", g.Text(1, kType));
      EXPECT_EQ("0. None", g.Text(1, kParam));
      // Opened and left on the entry it shows, and copied down: still kept.
      iotest::Choose(g, 1, kType, 0);
      iotest::Choose(g, 1, kParam, 0);
      g.GetLUI();
      EXPECT_EQ(c.type, type());
      EXPECT_EQ(1, comp());
      g.SetLUI();
      iotest::Choose(g, 1, kType, 1);
      EXPECT_EQ(1, type());
      EXPECT_EQ(0, comp());
    });
  }
}

// The row commands on the alarm records: Delete Line blanks the record of the clicked row, Paste Line
// before any Copy Line pastes the initial buffer (parameter -1), Copy Line then Paste copies a row.
TEST(AlarmTable, RowCommandsOnTheRecords) {
  iotest::OnFreshThread([] {
    Alarms a;
    for (std::int32_t r = 1; r <= 3; ++r) alarm(a.inst, r, 3, static_cast<std::int16_t>(r));
    a.g.Load();
    a.g.MouseDown(MouseButton::Right, 2, kMinimum);
    a.g.DeleteLine();
    EXPECT_EQ(0, a.rec(2)->ParamType());
    EXPECT_FALSE(a.rec(2)->Enabled());
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), iotest::Column(a.g, 0));
    a.g.MouseDown(MouseButton::Right, 1, kMinimum);
    a.g.PasteLine();
    EXPECT_EQ(-1, a.rec(1)->CompID());
    EXPECT_EQ(0, a.rec(1)->ParamType());
    a.g.MouseDown(MouseButton::Right, 2, kType);
    a.g.CopyLine();
    a.g.MouseDown(MouseButton::Right, 1, kType);
    a.g.PasteLine();
    EXPECT_EQ(3, a.rec(1)->ParamType());
    EXPECT_EQ(3, a.rec(1)->CompID());
    EXPECT_EQ("3. Bridge comp. factor", a.g.Text(1, kParam));
    a.g.GetLUI();
    EXPECT_EQ(3, a.rec(2)->CompID());
    EXPECT_EQ(-1, a.rec(3)->CompID());
  });
}

// The verification write-back also sets the row count: the rows below the header.
TEST(VerificationTable, WriteBackSetsTheRowCount) {
  struct Case {
    std::int32_t records;
    std::int16_t total;
    std::int32_t firstUnused;  // 45: none
  };
  for (const Case c : {Case{0, 1, 1}, Case{3, 4, 4}, Case{44, 44, 45}}) {
    iotest::OnFreshThread([c] {
      SCOPED_TRACE(c.records);
      Instrument inst;
      for (std::int32_t r = 1; r <= c.records; ++r) {
        inst.app()->VerfComp(r)->ParamType(static_cast<std::uint8_t>(1 + r % 3));
        inst.app()->VerfComp(r)->CompID(r);
        inst.app()->VerfComp(r)->Enabled(true);
      }
      VerificationTable table(*inst.root, inst.gui);
      GridPresenter g(table);
      g.Load();
      EXPECT_EQ(std::min(c.records + 1, 44) + 1, g.Rows());
      EXPECT_EQ("Maximum", g.Text(0, 5));
      EXPECT_EQ(6, g.Cols());
      g.GetLUI();
      EXPECT_EQ(c.total, inst.app()->VerfTotalComp());
      for (std::int32_t r = 1; r <= 44; ++r) EXPECT_EQ(r >= c.firstUnused, inst.app()->VerfComp(r)->CompID() == -1) << r;
      if (c.records == 3) {
        EXPECT_EQ(0, inst.app()->VerfComp(4)->ParamType());
      }
    });
  }
}

TEST(VerificationTable, ChangingTheTypeResetsTheParameter) {
  iotest::OnFreshThread([] {
    Instrument inst;
    inst.app()->MetTotalComps(2);
    inst.app()->VerfComp(1)->ParamType(1);
    inst.app()->VerfComp(1)->CompID(2);
    VerificationTable table(*inst.root, inst.gui);
    GridPresenter g(table);
    g.Load();
    iotest::Choose(g, 1, kType, 5);  // "6. ISO 6976 / GOST 31369 Results"
    EXPECT_EQ(6, inst.app()->VerfComp(1)->ParamType());
    EXPECT_EQ(0, inst.app()->VerfComp(1)->CompID());
    EXPECT_EQ("0. None", g.Text(1, kParam));
    EXPECT_TRUE(inst.modified(FormKind::AppVerf));
  });
}

// Every column over two alarms with a distinct value in each field: each field fills its own cell,
// and a user's change of each cell goes back into its own field only. The ticks differ between the
// alarms so that no two check columns agree in both, before or after the clicks.
TEST(AlarmTable, EveryColumnShowsAndWritesBackItsOwnField) {
  iotest::OnFreshThread([] {
    Alarms a;
    a.inst.layout(kAlarmRelaysFrom9);
    struct Values {
      bool active, invert, toRelay, invertRelay;
      std::uint8_t type;
      std::int16_t param;
      double minimum, maximum;
      std::int16_t alarmOn;
      bool all;
      std::uint8_t relay;
    };
    const Values before[] = {{true, false, true, false, 3, 7, -2.5, 17.25, 2, false, 10},
                             {true, true, false, false, 3, 2, 4.125, 8.5, 4, true, 11}};
    for (std::int32_t r = 1; r <= 2; ++r) {
      const Values& v = before[r - 1];
      const auto rec = a.rec(r);
      rec->Enabled(v.active);
      rec->InvertAlarm(v.invert);
      rec->ToRelay(v.toRelay);
      rec->InvertRelay(v.invertRelay);
      rec->ParamType(v.type);
      rec->CompID(v.param);
      rec->MinimumValue(v.minimum);
      rec->MaximumValue(v.maximum);
      rec->OutOnSampleType(v.alarmOn);
      rec->OutOnAllSampleTypes(v.all);
      rec->RelayNr(v.relay);
    }
    a.g.Load();
    struct Cell {
      std::int32_t col;
      std::string shown[2];
      std::string typed[2];  // a check is clicked; "#n": list entry n chosen; "" left as it is
    };
    const std::vector<Cell> cells{
        {kActive, {"1", "1"}, {"", ""}},
        {kType, {"3. Sample results", "3. Sample results"}, {"", "#10"}},
        {kParam, {"7. ESTD total group 4", "2. Sum Estimates"}, {"#5", ""}},
        {kMinimum, {"-2.5", "4.125"}, {"-3.75", "5.25"}},
        {kMaximum, {"17.25", "8.5"}, {"19.5", "9.75"}},
        {kAlarmOn, {"2. Calibration", "5. All"}, {"#4", "#1"}},
        {kInvert, {"0", "1"}, {"", ""}},
        {kToRelay, {"1", "0"}, {"", ""}},
        {kRelay, {"2. Alarm Relay 2", "3. Alarm Relay 3"}, {"#4", "#1"}},
        {kInvertRelayCol, {"0", "0"}, {"", ""}},
    };
    const auto isCheck = [](std::int32_t col) {
      return col == kActive || col == kInvert || col == kToRelay || col == kInvertRelayCol;
    };
    // Every cell is read before any is changed: a new type resets its row's parameter.
    for (const Cell& c : cells)
      for (std::int32_t row = 1; row <= 2; ++row)
        EXPECT_EQ(c.shown[row - 1], isCheck(c.col) ? (a.g.Checked(row, c.col) ? "1" : "0") : a.g.Text(row, c.col))
            << "column " << c.col << " row " << row;
    for (const Cell& c : cells) {
      for (std::int32_t row = 1; row <= 2; ++row) {
        const std::string& typed = c.typed[row - 1];
        if (isCheck(c.col))
          a.g.MouseDown(MouseButton::Left, row, c.col);
        else if (typed.empty())
          continue;
        else if (typed[0] == '#')
          iotest::Choose(a.g, row, c.col, std::stoi(typed.substr(1)));
        else
          iotest::TypeInto(a.g, row, c.col, typed);
      }
    }
    a.g.GetLUI();
    const Values after[] = {{false, true, false, true, 3, 5, -3.75, 19.5, 4, false, 12},
                            {false, false, true, true, 10, 0, 5.25, 9.75, 1, false, 9}};
    for (std::int32_t r = 1; r <= 2; ++r) {
      SCOPED_TRACE(r);
      const Values& v = after[r - 1];
      const auto rec = a.rec(r);
      EXPECT_EQ(v.active, rec->Enabled());
      EXPECT_EQ(v.invert, rec->InvertAlarm());
      EXPECT_EQ(v.toRelay, rec->ToRelay());
      EXPECT_EQ(v.invertRelay, rec->InvertRelay());
      EXPECT_EQ(v.type, rec->ParamType());
      EXPECT_EQ(v.param, rec->CompID());
      EXPECT_EQ(v.minimum, rec->MinimumValue());
      EXPECT_EQ(v.maximum, rec->MaximumValue());
      EXPECT_EQ(v.alarmOn, rec->OutOnSampleType());
      EXPECT_EQ(v.all, rec->OutOnAllSampleTypes());
      EXPECT_EQ(v.relay, rec->RelayNr());
    }
  });
}

// Every column over two checks with a distinct value in each field: each field fills its own cell,
// and a user's change of each cell goes back into its own field only.
TEST(VerificationTable, EveryColumnShowsAndWritesBackItsOwnField) {
  iotest::OnFreshThread([] {
    Instrument inst;
    CAnyApp& app = *inst.app();
    app.MetTotalComps(3);
    const char* names[] = {"Methane", "Ethane", "Propane"};
    for (std::int16_t i = 1; i <= 3; ++i) {
      app.NormComp(i)->PkName(names[i - 1]);
      app.NormComp(i)->Enabled(true);
    }
    struct Values {
      bool active;
      std::uint8_t type;
      std::int16_t param;
      double minimum, maximum;
    };
    const Values before[] = {{true, 1, 2, -1.5, 12.75}, {false, 1, 3, 2.25, 6.5}};
    for (std::int32_t r = 1; r <= 2; ++r) {
      const auto rec = app.VerfComp(r);
      rec->Enabled(before[r - 1].active);
      rec->ParamType(before[r - 1].type);
      rec->CompID(before[r - 1].param);
      rec->MinimumValue(before[r - 1].minimum);
      rec->MaximumValue(before[r - 1].maximum);
    }
    VerificationTable table(*inst.root, inst.gui);
    GridPresenter g(table);
    g.Load();
    const std::vector<std::vector<std::string>> shown{{"1", "1. ESTD Amounts", "2. Ethane (Chan 0)", "-1.5", "12.75"},
                                                      {"0", "1. ESTD Amounts", "3. Propane (Chan 0)", "2.25", "6.5"}};
    for (std::int32_t row = 1; row <= 2; ++row) {
      const std::vector<std::string>& s = shown[static_cast<std::size_t>(row - 1)];
      EXPECT_EQ(s[0], g.Checked(row, kActive) ? "1" : "0") << row;
      for (std::int32_t col = kType; col <= kMaximum; ++col)
        EXPECT_EQ(s[static_cast<std::size_t>(col - 1)], g.Text(row, col)) << "row " << row << " column " << col;
    }
    // Row 1 keeps its type and takes another parameter; row 2 takes another type, which resets its
    // parameter.
    for (std::int32_t row = 1; row <= 2; ++row) g.MouseDown(MouseButton::Left, row, kActive);
    iotest::Choose(g, 1, kParam, 1);
    iotest::Choose(g, 2, kType, 5);
    iotest::TypeInto(g, 1, kMinimum, "-4.25");
    iotest::TypeInto(g, 2, kMinimum, "3.125");
    iotest::TypeInto(g, 1, kMaximum, "15.5");
    iotest::TypeInto(g, 2, kMaximum, "7.75");
    g.GetLUI();
    const Values after[] = {{false, 1, 1, -4.25, 15.5}, {true, 6, 0, 3.125, 7.75}};
    for (std::int32_t r = 1; r <= 2; ++r) {
      SCOPED_TRACE(r);
      const auto rec = app.VerfComp(r);
      EXPECT_EQ(after[r - 1].active, rec->Enabled());
      EXPECT_EQ(after[r - 1].type, rec->ParamType());
      EXPECT_EQ(after[r - 1].param, rec->CompID());
      EXPECT_EQ(after[r - 1].minimum, rec->MinimumValue());
      EXPECT_EQ(after[r - 1].maximum, rec->MaximumValue());
    }
  });
}
