// The peak-table column choice: its 56-byte file, created empty when missing, read short or long,
// rewritten whole on each confirmation; boxes 24 and 25 never stored; file errors leave the record.
#include "PrintSelection.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

using namespace workbench;
using namespace workbench::printing;

// Checks how the column choice travels between the boxes, the PrintSelection record and its file.
// Load brings the file into the record and returns the boxes; Confirm takes boxes into the record
// and writes the file. The tests look at both ends, because the record must follow the boxes even
// when the file can't be written. Expected bytes are built by hand here, so a mistake in the
// code's own conversion can't hide itself.
std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening truncates, so a shorter content fully replaces a longer one. The temporary stream closes
// at the end of the statement, and the file is complete on return.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// count, then flags as int16: the layout written out by hand.
std::vector<std::uint8_t> image(std::int32_t count, std::initializer_list<std::size_t> on) {
  // Flag k sits at bytes 4 + 2k and 5 + 2k, so flag 2 is bytes 8 and 9, and 26 flags end at byte
  // 56. The count is not derived from the flags, and only its low byte is set, which is enough up
  // to 255.
  std::vector<std::uint8_t> b(56, 0);
  b[0] = static_cast<std::uint8_t>(count);
  for (std::size_t k : on) b[4 + 2 * k] = b[5 + 2 * k] = 0xFF;
  return b;
}

std::array<bool, kPrintColumns> boxes(std::initializer_list<std::size_t> ticked) {
  std::array<bool, kPrintColumns> b{};
  for (std::size_t k : ticked) b[k] = true;
  return b;
}

struct ChoiceFixture : ::testing::Test {
  testsupport::TempRoot tmp;
  PrintSelection selection;
  // The folder needs its trailing slash, since the file name is appended directly. `selection` is
  // declared first because `choice` is built on it.
  PeakColumnChoice choice{selection, tmp.dir() + "/"};
};

TEST_F(ChoiceFixture, NoFileCreatedEmptyThenBoxesOneAndTwo) {
  EXPECT_EQ(choice.path(), tmp.dir() + "/PrintSelection.Bin");
  EXPECT_EQ(choice.Load(), boxes({}));
  struct stat st {};
  ASSERT_EQ(::stat(choice.path().c_str(), &st), 0);
  // The new file has no bytes at all, not 56 zeros.
  EXPECT_EQ(st.st_size, 0);
  choice.Confirm(boxes({1, 2}));
  // Spelled out instead of calling image(), to fix the layout itself: count 2, flag 0 off, flags 1
  // and 2 on in bytes 6 to 9.
  const std::vector<std::uint8_t> expected = {2, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(readFile(choice.path()), expected);
  EXPECT_EQ(selection.CheckedCount, 2);
}

TEST_F(ChoiceFixture, ConfirmCases) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> before;
    // Only a view of an array that lives as long as `cases`; a copy of a Case must not outlive it.
    std::initializer_list<std::size_t> ticked;
    std::vector<std::uint8_t> after;
  };
  const Case cases[] = {
      {"a ticked box cleared is written off", image(2, {1, 2}), {2}, image(1, {2})},
      {"boxes 24 and 25 neither stored nor counted", image(0, {}), {0, 24, 25}, image(1, {0})},
      {"flags 24 and 25 keep what the file had", image(0, {24, 25}), {23}, image(1, {23, 24, 25})},
      {"all 24 columns", image(0, {}), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                        22, 23},
       image(24, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(choice.path(), c.before);
    // The cases share one record. Loading replaces what the previous case left, such as flags 24
    // and 25 before the last case, which expects them off.
    choice.Load();
    choice.Confirm(boxes(c.ticked));
    EXPECT_EQ(readFile(choice.path()), c.after);
  }
}

TEST_F(ChoiceFixture, ShortAndLongFiles) {
  // Short: 8 bytes (count 1, flag 1 on); the rest reads as zeros. Long: its first 56 bytes.
  writeFile(choice.path(), {1, 0, 0, 0, 0, 0, 0xFF, 0xFF});
  EXPECT_EQ(choice.Load(), boxes({1}));
  EXPECT_EQ(selection.CheckedCount, 1);
  std::vector<std::uint8_t> longer = image(1, {5});
  // Appends 44 bytes of 0xFF, none of which may show up as a ticked box.
  longer.resize(100, 0xFF);
  writeFile(choice.path(), longer);
  EXPECT_EQ(choice.Load(), boxes({5}));
  // The next confirmation rewrites the file whole, at its 56 bytes.
  choice.Confirm(boxes({5}));
  EXPECT_EQ(readFile(choice.path()), image(1, {5}));
}

// Any non-zero flag is on.
TEST(PrintSelectionBytes, FlagsReadAsBooleans) {
  std::vector<std::uint8_t> b = image(0, {});
  // Sets only the low byte of flag 3, at offset 10. Writing turns it into 0xFF 0xFF, while the
  // count stays 0 because the conversion doesn't recount.
  b[4 + 2 * 3] = 1;
  EXPECT_TRUE(PrintSelectionFromBytes(b).ColumnFlags[3]);
  EXPECT_EQ(PrintSelectionBytes(PrintSelectionFromBytes(b)), image(0, {3}));
}

TEST_F(ChoiceFixture, UnreadableFileLeavesTheRecord) {
  // All flags on, so that a record wrongly reset to zeros would be noticed.
  selection.ColumnFlags.fill(true);  // as the method printout leaves it
  // A directory in the file's place makes reading fail even for root, whom permission bits would
  // not stop.
  ASSERT_EQ(::mkdir(choice.path().c_str(), 0755), 0);
  EXPECT_EQ(choice.Load(), selection.ColumnFlags);
  EXPECT_TRUE(selection.ColumnFlags[0]);
  // Confirming still takes the boxes into the record.
  choice.Confirm(boxes({4}));
  EXPECT_EQ(selection.CheckedCount, 1);
  EXPECT_FALSE(selection.ColumnFlags[0]);
}

TEST(PrintSelectionChoice, NoApplicationFolder) {
  testsupport::TempRoot tmp;
  PrintSelection selection;
  PeakColumnChoice choice(selection, tmp.dir() + "/missing/");
  // The file can't be created in a missing folder, yet loading gives clear boxes and confirming
  // still updates the record.
  EXPECT_EQ(choice.Load(), boxes({}));
  choice.Confirm(boxes({7}));
  EXPECT_EQ(selection.CheckedCount, 1);
  EXPECT_TRUE(selection.ColumnFlags[7]);
}

TEST(PrintSelectionCaptions, QuadraticAndLinearNameTheirColumns) {
  // Index 20 is the linear and 21 the quadratic coefficient; swapping them would put a caption
  // over the other's column.
  EXPECT_STREQ(PrintColumnCaptions()[20], "Linear coefficient");
  EXPECT_STREQ(PrintColumnCaptions()[21], "Quadratic coefficient");
  EXPECT_STREQ(PrintColumnCaptions()[0], "Peak activated marker");
  EXPECT_STREQ(PrintColumnCaptions()[25], "Current RF percetage");
}

}  // namespace
