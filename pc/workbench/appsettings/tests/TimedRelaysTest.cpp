// The timed relays window's table on a real instrument, headless over the grid core: the events
// closed up and written back with the rest marked unused, the six-row limit with its row commands,
// the delay's limit and key filter, and the timed relays named through the real I/O point table.
#include "IoTestKit.h"
#include "TimedRelaysTable.h"

#include <gtest/gtest.h>

using workbench::appsettings::TimedRelaysTable;
using workbench::grid::GridPresenter;
using workbench::grid::MouseButton;
using iotest::Instrument;
using iotest::Layout;

namespace {

// Four alarm relays, then the timed relays at I/O numbers 5 and 6.
const Layout kTimedRelaysFrom5{2, {1, 1}, {0, 1}, 0, 0, 4, 2, 0, 0, 0};

enum RelayCol : std::int32_t { kEventCol = 1, kDelayCol, kRelayCol, kStateCol };

struct Relays {
  Instrument inst;
  TimedRelaysTable table{*inst.root, inst.gui, inst.io};
  GridPresenter g{table};
  ComRef<CAATXEvents> rec(std::int32_t r) const { return inst.app()->TX(r); }
  void event(std::int32_t r, std::int16_t id, std::int16_t delay = 30) {
    rec(r)->EventID(id);
    rec(r)->ActionTimeSeconds(delay);
  }
  std::vector<std::int16_t> events() const {
    std::vector<std::int16_t> out;
    for (std::int32_t r = 1; r <= 6; ++r) out.push_back(rec(r)->EventID());
    return out;
  }
};

}  // namespace

TEST(TimedRelays, EventsCloseUpAndTheRestIsMarkedUnused) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::int32_t, std::int16_t>> records;  // record, event
    std::vector<std::string> labels;
    std::vector<std::int16_t> after;  // EventID of records 1..6 after GetLUI
    std::int16_t firstAfterFill;      // record 1's EventID once the grid is filled
  };
  const Case cases[] = {
      {"records 2 and 5", {{2, 4}, {5, 1}}, {"1", "2", ""}, {4, 1, -1, -1, -1, -1}, 0},
      {"none", {{1, -3}}, {""}, {-1, -1, -1, -1, -1, -1}, -3},
      // An event the list lacks shows "0. None" and is stored as 0.
      {"event 7", {{1, 7}, {2, 6}}, {"1", "2", ""}, {0, 6, -1, -1, -1, -1}, 0},
  };
  for (const Case& c : cases) {
    iotest::OnFreshThread([&c] {
      SCOPED_TRACE(c.name);
      Relays t;
      for (const auto& [r, id] : c.records) t.event(r, id);
      t.g.Load();
      EXPECT_EQ(c.labels, iotest::Column(t.g, 0));
      EXPECT_EQ(c.firstAfterFill, t.rec(1)->EventID());
      if (c.labels.size() > 1) {
        EXPECT_NE("", t.g.Text(1, kEventCol));
      }
      t.g.GetLUI();
      EXPECT_EQ(c.after, t.events());
    });
  }
}

// Six events: no new row, Insert Line does nothing, Fill Down reaches row 6.
TEST(TimedRelays, SixEventsFillTheGrid) {
  iotest::OnFreshThread([] {
    Relays t;
    for (std::int32_t r = 1; r <= 6; ++r) t.event(r, static_cast<std::int16_t>(r));
    t.g.Load();
    ASSERT_EQ(7, t.g.Rows());
    EXPECT_EQ("6", t.g.Text(6, 0));
    t.g.MouseDown(MouseButton::Right, 2, kDelayCol);
    t.g.InsertLine();
    EXPECT_EQ(7, t.g.Rows());
    EXPECT_EQ("2. Stream Selected", t.g.Text(2, kEventCol));
    t.g.MouseDown(MouseButton::Right, 1, kEventCol);
    t.g.FillDown();
    EXPECT_EQ((std::vector<std::int16_t>{1, 1, 1, 1, 1, 1}), t.events());
    EXPECT_EQ("1. Run Started", t.g.Text(6, kEventCol));
    // A full grid has no new row: the write-back marks nothing unused.
    t.g.GetLUI();
    EXPECT_EQ((std::vector<std::int16_t>{1, 1, 1, 1, 1, 1}), t.events());
  });
}

// Insert Line (below six grid rows) and Delete Line leave record CurrentRow with no event.
TEST(TimedRelays, InsertAndDeleteLeaveTheRecordWithoutEvent) {
  struct Case {
    bool insert;
    std::int32_t events;
    std::vector<std::string> labels;
    std::vector<std::int16_t> after;
  };
  const Case cases[] = {
      {true, 3, {"1", "2", "3", "4", "5"}, {1, 0, 3, 0, 0, 0}},
      {true, 5, {"1", "2", "3", "4", "5", ""}, {1, 2, 3, 4, 5, 0}},  // six grid rows: refused
      {false, 3, {"1", "2", "3"}, {1, 0, 3, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    iotest::OnFreshThread([&c] {
      SCOPED_TRACE(testing::Message() << (c.insert ? "insert " : "delete ") << c.events);
      Relays t;
      for (std::int32_t r = 1; r <= c.events; ++r) t.event(r, static_cast<std::int16_t>(r));
      t.g.Load();
      t.inst.forgetModified(FormKind::TimedRelays);
      t.g.MouseDown(MouseButton::Right, 2, kDelayCol);
      c.insert ? t.g.InsertLine() : t.g.DeleteLine();
      EXPECT_EQ(c.labels, iotest::Column(t.g, 0));
      EXPECT_EQ(c.after, t.events());
    });
  }
}

// A delay above 3600 s leaves the stored one; only digits and Backspace go in.
TEST(TimedRelays, DelayLimitAndKeys) {
  struct Case {
    const char* typed;
    std::int16_t stored;
  };
  for (const Case c : {Case{"5000", 30}, Case{"3600", 3600}, Case{"12a-.5", 125}, Case{"", 0}}) {
    iotest::OnFreshThread([c] {
      SCOPED_TRACE(c.typed);
      Relays t;
      t.event(1, 1, 30);
      t.g.Load();
      iotest::TypeInto(t.g, 1, kDelayCol, c.typed);
      EXPECT_EQ(c.stored, t.rec(1)->ActionTimeSeconds());
      EXPECT_TRUE(t.inst.modified(FormKind::TimedRelays));
    });
  }
}

// The relay list names the timed relays of the I/O point table; a row stores the point's number.
TEST(TimedRelays, RelaysByTheirIoNumber) {
  struct Case {
    const char* name;
    bool relays;
    std::uint8_t stored;
    std::int32_t chosen;  // -1: nothing chosen
    const char* shown;
    std::uint8_t after;
  };
  const Case cases[] = {
      {"second relay chosen", true, 0, 2, "2. Timed Relay 2", 6},
      {"none chosen", true, 5, 0, "0. None", 0},
      {"first shown", true, 5, -1, "1. Timed Relay 1", 5},
      {"no timed relay: kept until edited", true, 9, -1, "", 9},
      {"no timed relays configured", false, 0, 1, "0. None", 0},
  };
  for (const Case& c : cases) {
    iotest::OnFreshThread([&c] {
      SCOPED_TRACE(c.name);
      Relays t;
      if (c.relays) t.inst.layout(kTimedRelaysFrom5);
      t.event(1, 1);
      t.rec(1)->RelayNr(c.stored);
      t.g.Load();
      EXPECT_EQ(c.relays ? 3u : 1u, t.table.Relays().Entries().size());
      if (c.relays) {
        EXPECT_EQ("1. Timed Relay 1", t.table.Relays().Entries()[1]);
      }
      if (c.chosen >= 0) iotest::Choose(t.g, 1, kRelayCol, c.chosen);
      t.g.GetLUI();
      EXPECT_EQ(c.after, t.rec(1)->RelayNr());
      t.g.SetLUI();
      EXPECT_EQ(c.shown, t.g.Text(1, kRelayCol));
    });
  }
}

TEST(TimedRelays, StateAndPastedBuffer) {
  iotest::OnFreshThread([] {
    Relays t;
    t.event(1, 3);
    t.g.Load();
    iotest::Choose(t.g, 1, kStateCol, 1);
    EXPECT_TRUE(t.rec(1)->RelayActivated());
    // Pasted before anything was copied: the initial buffer, event -1, shown as "0. None".
    t.g.MouseDown(MouseButton::Right, 1, kEventCol);
    t.g.PasteLine();
    EXPECT_EQ("0. None", t.g.Text(1, kEventCol));
    EXPECT_EQ("0. De-energize", t.g.Text(1, kStateCol));
    EXPECT_EQ(0, t.rec(1)->EventID());
  });
}

// Every column over two events with a distinct value in each field: each field fills its own cell,
// and a user's change of each cell goes back into its own field only.
TEST(TimedRelays, EveryColumnShowsAndWritesBackItsOwnField) {
  iotest::OnFreshThread([] {
    Relays t;
    t.inst.layout(kTimedRelaysFrom5);
    t.event(1, 3, 45);
    t.rec(1)->RelayNr(6);
    t.rec(1)->RelayActivated(true);
    t.event(2, 5, 120);
    t.rec(2)->RelayNr(5);
    t.rec(2)->RelayActivated(false);
    t.g.Load();
    const std::vector<std::vector<std::string>> shown{
        {"3. Sampling started", "45", "2. Timed Relay 2", "1. Energize"},
        {"5. Sample Calculation", "120", "1. Timed Relay 1", "0. De-energize"}};
    for (std::int32_t row = 1; row <= 2; ++row)
      for (std::int32_t col = kEventCol; col <= kStateCol; ++col)
        EXPECT_EQ(shown[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)], t.g.Text(row, col))
            << "row " << row << " column " << col;
    iotest::Choose(t.g, 1, kEventCol, 6);
    iotest::Choose(t.g, 2, kEventCol, 2);
    iotest::TypeInto(t.g, 1, kDelayCol, "75");
    iotest::TypeInto(t.g, 2, kDelayCol, "210");
    iotest::Choose(t.g, 1, kRelayCol, 1);
    iotest::Choose(t.g, 2, kRelayCol, 2);
    iotest::Choose(t.g, 1, kStateCol, 0);
    iotest::Choose(t.g, 2, kStateCol, 1);
    t.g.GetLUI();
    EXPECT_EQ((std::vector<std::int16_t>{6, 2}), (std::vector<std::int16_t>{t.rec(1)->EventID(), t.rec(2)->EventID()}));
    EXPECT_EQ(75, t.rec(1)->ActionTimeSeconds());
    EXPECT_EQ(210, t.rec(2)->ActionTimeSeconds());
    EXPECT_EQ(5, t.rec(1)->RelayNr());
    EXPECT_EQ(6, t.rec(2)->RelayNr());
    EXPECT_FALSE(t.rec(1)->RelayActivated());
    EXPECT_TRUE(t.rec(2)->RelayActivated());
  });
}
