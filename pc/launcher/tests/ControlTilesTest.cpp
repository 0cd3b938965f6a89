// The control tiles: the slots shown, Move to Control and Remove, and the status poll over real
// named events set as a running workbench sets them.
#include "ControlTiles.h"
#include "PcTestEnv.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace launcher {
namespace {

// The full text is compared, so a change of wording in the tiles has to be made here too.
const char* const kNoPlace = "No place left in 'Control' window. Remove first an instrument from the 'Control' window.";

// Show() rewrites the slots it is given and returns whether it emptied one. Here 200 has no file,
// so its slot becomes -1 while 300 keeps tile 3: the slots do not move up.
TEST(ControlTiles, SlotsWhoseFileNoLongerLoadsAreEmptied) {
  const std::set<std::int32_t> files = {100, 300};
  ControlSlots slots = {100, 200, -1, 300};
  ControlTiles tiles;
  EXPECT_TRUE(tiles.Show(slots, [&](std::int32_t s) { return files.count(s) > 0; }));
  EXPECT_EQ(slots, (ControlSlots{100, -1, -1, 300}));
  EXPECT_EQ(tiles.Serial(0), 100);
  EXPECT_EQ(tiles.Serial(1), -1);
  EXPECT_EQ(tiles.FirstFree(), 1);
  EXPECT_EQ(tiles.TileOf(300), 3);
  // The slots were already cleaned by the first call, so the same files now change nothing.
  EXPECT_FALSE(tiles.Show(slots, [&](std::int32_t s) { return files.count(s) > 0; })) << "nothing left to drop";

  // A slot of serial 0 (the new instrument's scratch file loads) is no instrument: the tile is free.
  ControlSlots scratch = {0, 5, -1, -1};
  tiles.Show(scratch, [](std::int32_t) { return true; });
  EXPECT_EQ(tiles.FirstFree(), 0);
  EXPECT_EQ(tiles.TileOf(0), -1);
}

// `changed` is the returned value and `selected` the tile chosen afterwards, -1 for none. Serial
// 99 goes into the first gap, tile 1, and is selected. Serial 13 is already in tile 2, so that
// tile is selected but the slots stay and the result is false. Turning messages off changes only
// the text, and serial 0 is refused silently even with four free tiles.
TEST(ControlTiles, MoveToControl) {
  const struct {
    const char* name;
    ControlSlots slots;
    std::int32_t serial;
    bool showMessages;
    bool changed;
    ControlSlots after;
    int selected;
    std::string message;
  } cases[] = {
      {"first free tile", {11, -1, 13, -1}, 99, true, true, {11, 99, 13, -1}, 1, ""},
      {"already there", {11, 12, 13, -1}, 13, true, false, {11, 12, 13, -1}, 2,
       "Instrument 13 is already in 'Control' window."},
      {"already there, quietly", {11, 12, 13, -1}, 13, false, false, {11, 12, 13, -1}, 2, ""},
      {"a fifth", {11, 12, 13, 14}, 99, true, false, {11, 12, 13, 14}, -1, kNoPlace},
      {"a fifth, quietly", {11, 12, 13, 14}, 99, false, false, {11, 12, 13, 14}, -1, ""},
      {"serial 0", {-1, -1, -1, -1}, 0, true, false, {-1, -1, -1, -1}, -1, ""},
  };
  for (const auto& c : cases) {
    ControlSlots slots = c.slots;
    ControlTiles tiles;
    // Loads the case's slots into the tiles first; the predicate accepts every serial, so none is
    // dropped.
    tiles.Show(slots, [](std::int32_t) { return true; });
    std::string message;
    EXPECT_EQ(tiles.MoveToControl(slots, c.serial, c.showMessages, message), c.changed) << c.name;
    EXPECT_EQ(slots, c.after) << c.name;
    EXPECT_EQ(tiles.Selected(), c.selected) << c.name;
    EXPECT_EQ(message, c.message) << c.name;
  }
}

TEST(ControlTiles, RemoveRefusesNoneSelectedAndARunningOne) {
  ControlSlots slots = {11, 12, -1, -1};
  ControlTiles tiles;
  tiles.Show(slots, [](std::int32_t) { return true; });
  std::string message;
  // Show() selects nothing, so this is refused before any tile is looked at.
  EXPECT_FALSE(tiles.Remove(slots, message));
  EXPECT_EQ(message, "Select first an instrument from the Control window.");
  tiles.Select(1);
  tiles.SetActive(1, true);
  // IsRunning() takes a serial and SetActive() a tile index: tile 1 holds serial 12.
  EXPECT_TRUE(tiles.IsRunning(12));
  EXPECT_FALSE(tiles.Remove(slots, message));
  EXPECT_EQ(message, "Can't remove a running instrument from Control window");
  EXPECT_EQ(slots, (ControlSlots{11, 12, -1, -1}));
  tiles.SetActive(1, false);
  EXPECT_TRUE(tiles.Remove(slots, message));
  // `message` still held the last refusal, so a successful Remove() must clear it.
  EXPECT_EQ(message, "");
  EXPECT_EQ(slots, (ControlSlots{11, -1, -1, -1}));
  EXPECT_EQ(tiles.Selected(), 1) << "the selection keeps its value";
  EXPECT_EQ(tiles.FirstFree(), 1);
}

// Polls two tiles against one table, with the test playing the workbench of 12345; nobody sets the
// events of 777, so its tile must stay off throughout.
TEST(ControlTiles, BusyOnStartedOffOnStopped) {
  testsupport::PcTestEnv env;
  std::ostringstream log;
  RunEventTable table(log);
  ControlSlots slots = {12345, 777, -1, -1};
  ControlTiles tiles;
  tiles.Show(slots, [](std::int32_t) { return true; });
  // The table opens its events under these same names, so what is set here is seen by the poll.
  pcport::NamedEvent started("12345_started");
  pcport::NamedEvent stopped("12345_stopped");
  ASSERT_TRUE(started.isOpen() && stopped.isOpen());

  // This first poll also makes the table's entries: 12345 takes index 0 and 777 index 1, as the
  // checks on Serial() below expect.
  tiles.Poll(table);
  EXPECT_EQ(tiles.Status(0), "Off");
  started.set();  // the workbench's one-second beat
  tiles.Poll(table);
  EXPECT_EQ(tiles.Status(0), "Busy");
  EXPECT_EQ(tiles.Status(1), "Off");
  EXPECT_TRUE(tiles.IsRunning(12345));
  EXPECT_FALSE(started.isSet()) << "the poll resets the beat";
  // With both events set in one poll the end must win over the beat, or an ended workbench would
  // still show as busy.
  started.set();
  stopped.set();  // its last beat and its end
  tiles.Poll(table);
  EXPECT_EQ(tiles.Status(0), "Off");
  EXPECT_EQ(table.Serial(0), -1) << "the ended workbench's entry is freed";
  EXPECT_EQ(table.Serial(1), 777);
  tiles.Poll(table);  // no beat: stays off
  EXPECT_EQ(tiles.Status(0), "Off");
  // The table logs only events it could not open, so an empty log shows that they all opened.
  EXPECT_EQ(log.str(), "");
}

// Of these serials only 1 gets the suffix; 2 shows that a low number alone is not enough.
TEST(ControlTiles, SerialTextMarksVirtualInstruments) {
  EXPECT_EQ(ControlTiles::SerialText(1), "1 (Virtual)");
  EXPECT_EQ(ControlTiles::SerialText(2), "2");
  EXPECT_EQ(ControlTiles::SerialText(12345), "12345");
}

}  // namespace
}  // namespace launcher
