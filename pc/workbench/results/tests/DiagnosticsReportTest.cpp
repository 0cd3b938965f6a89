/*
 * Checks how diagnostic text files become list entries and where the three lists are placed, all
 * without a window. Bytes go through a splitter that cuts at LF and after 200 characters, either
 * in one call or fed in pieces and closed with Finish. The file tests write into a temporary
 * export folder and read it back through a callback that names the folder. The layout tests need
 * no files: they pass sizes in twips and compare the resulting rectangles.
 */
#include "DiagnosticsReport.h"

#include "TempRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace workbench::results {
namespace {

using Entries = std::vector<std::string>;

std::string chars(std::size_t n, char c = 'x') { return std::string(n, c); }

TEST(DiagnosticsReader, SplitsBytesIntoEntries) {
  // The closing "y" marks the 200th character, so a cut one place too early or too late shows in
  // the entry.
  const std::string line200 = chars(199) + "y";
  struct Case {
    const char* name;
    std::string bytes;
    Entries entries;
  } cases[] = {
      {"LF", "first\nsecond\n", {"first", "second"}},
      {"CR LF as LF", "first\r\nsecond\r\n", {"first", "second"}},
      {"last line without LF is shown", "first\nlast", {"first", "last"}},
      {"empty file", "", {}},
      {"empty line", "a\n\nb\n", {"a", "", "b"}},
      {"blanks trimmed, TAB to blank", "  word\tword  \n", {"word word"}},
      {"NULs dropped", std::string("ab\0c\0\n", 6), {"abc"}},
      {"200 characters and LF: one entry", line200 + "\n", {line200}},
      {"200 characters and CR LF: one entry", line200 + "\r\nnext\n", {line200, "next"}},
      {"200 characters, no LF", line200, {line200}},
      {"201 characters: 200 and 1", line200 + "z\n", {line200, "z"}},
      {"200 characters then an empty line", line200 + "\n\n", {line200, ""}},
      {"400 characters: two entries", chars(400) + "\n", {chars(200), chars(200)}},
      {"only NULs and blanks", std::string("\0 \t\n", 4), {""}},
  };
  // A line end right after a full entry of 200 characters closes that entry and adds no empty one;
  // only a second LF does.
  for (const auto& c : cases) EXPECT_EQ(c.entries, SplitDiagnosticEntries(c.bytes)) << c.name;
}

TEST(DiagnosticsReader, PiecesOfAnySizeGiveTheSameEntries) {
  std::string bytes;
  // The lengths run from 0 to 441 in steps of 9, so lines fall short of, between and beyond the
  // cuts at 200 and 400. Every third line ends in a bare LF, the others in CR LF.
  for (int k = 0; k < 50; ++k) bytes += chars(static_cast<std::size_t>(k * 9), 'a' + k % 26) + (k % 3 ? "\r\n" : "\n");
  const Entries whole = SplitDiagnosticEntries(bytes);
  for (std::size_t piece : {1u, 7u, 199u, 200u, 201u}) {
    DiagnosticLineSplitter s;
    // Pieces of one byte part each CR from its LF, so the splitter has to carry its state from one
    // Feed to the next. The last piece is cut to the bytes that are left.
    for (std::size_t at = 0; at < bytes.size(); at += piece) s.Feed(bytes.data() + at, std::min(piece, bytes.size() - at));
    EXPECT_EQ(whole, s.Finish()) << piece;
  }
}

class DiagnosticsFiles : public ::testing::Test {
 protected:
  std::string folder() const { return root.dir() + "/12345/Export/"; }
  void write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(folder());
    std::ofstream(folder() + name, std::ios::binary) << text;
  }
  testsupport::TempRoot root;
};

TEST_F(DiagnosticsFiles, NoFolderGivesThreeEmptyLists) {
  const DiagnosticLists lists = ReadDiagnostics([this] { return root.dir() + "/missing/Export/"; });
  EXPECT_TRUE(lists.errorLog.empty() && lists.report.empty() && lists.localErrors.empty());
  // An empty folder name is accepted like a missing folder and gives no entries.
  EXPECT_TRUE(ReadDiagnostics([] { return std::string(); }).errorLog.empty());
}

TEST_F(DiagnosticsFiles, EachFileInItsListAndNamesIgnoreCase) {
  write("errorlog.txt", "remote error\n");
  write("samprslt.txt", "Methane 90.1\n");
  write("ErrorList.txt", "17-12 11:00:00\tLink lost\n");  // as the error-list writer names it
  const DiagnosticLists lists = ReadDiagnostics([this] { return folder(); });
  EXPECT_EQ(Entries{"remote error"}, lists.errorLog);
  EXPECT_EQ(Entries{"Methane 90.1"}, lists.report);
  EXPECT_EQ(Entries{"17-12 11:00:00 Link lost"}, lists.localErrors);
}

TEST_F(DiagnosticsFiles, UnreadableFileLeavesItsListEmpty) {
  // A file that opens but fails on its first read, even for root.
  write("samprslt.txt", "report\n");
  // Reading starts at address 0 of the process, which is not mapped, so the read fails after a
  // successful open. The failure stays with this one list and the report is still read.
  std::filesystem::create_symlink("/proc/self/mem", folder() + "errorlog.txt");
  const DiagnosticLists lists = ReadDiagnostics([this] { return folder(); });
  EXPECT_TRUE(lists.errorLog.empty());
  EXPECT_EQ(Entries{"report"}, lists.report);
}

TEST_F(DiagnosticsFiles, FolderNamedLikeTheFileIsNoFile) {
  std::filesystem::create_directories(folder() + "errorlog.txt");
  EXPECT_TRUE(ReadDiagnosticFile(folder(), "errorlog.txt").empty());
}

TEST_F(DiagnosticsFiles, LargeFileReadWhole) {
  std::string big;
  // A line takes 252 bytes with its CR LF, so 10 MiB needs 41611 lines. Each gives two entries,
  // and the tail without LF gives one more: 83223.
  const std::string line = chars(250, 'q') + "\r\n";  // 200 + 50 per line
  while (big.size() < 10u * 1024 * 1024) big += line;
  write("errorlog.txt", big + "tail");
  const Entries entries = ReadDiagnosticFile(folder(), "errorlog.txt");
  const std::size_t lines = big.size() / line.size();
  ASSERT_EQ(lines * 2 + 1, entries.size());
  EXPECT_EQ(chars(200, 'q'), entries[0]);
  EXPECT_EQ(chars(50, 'q'), entries[1]);
  EXPECT_EQ("tail", entries.back());
}

TEST(DiagnosticsLayout, KeepsItsMinimumAndStacksTheLists) {
  struct Case {
    // Width and height are raised to 5000 separately: 4999 by 8000 becomes 5000 by 8000.
    double w, h, width, height;
  } cases[] = {{3000, 3000, 5000, 5000}, {4999, 8000, 5000, 8000}, {7000, 4000, 7000, 5000}, {9000, 9000, 9000, 9000}};
  for (const auto& c : cases) {
    // With captions 195 high the places add up from the top: 380 + 1500 + 200 = 2080 for the error
    // caption, and 2080 + 195 + 50 = 2325 for its list. The report list takes the rest, only 5000
    // - 4270 - 600 = 130 at the minimum height.
    const DiagnosticLayout l = LayOutDiagnostics(c.w, c.h, 195);
    EXPECT_EQ(c.width, l.width);
    EXPECT_EQ(c.height, l.height);
    EXPECT_EQ((TwipRect{100, 100, 0, 195}), l.localCaption);
    EXPECT_EQ((TwipRect{10, 380, c.width - 200, 1500}), l.localList);
    EXPECT_EQ((TwipRect{100, 2080, 0, 195}), l.errorCaption);
    EXPECT_EQ((TwipRect{10, 2325, c.width - 200, 1500}), l.errorList);
    EXPECT_EQ((TwipRect{100, 4025, 0, 195}), l.reportCaption);
    EXPECT_EQ((TwipRect{10, 4270, c.width - 200, c.height - 4270 - 600}), l.reportList);
  }
}

TEST(DiagnosticsLayout, PlacesFollowTheHeightsTheListsTake) {
  // A list box that rounds down to whole lines of 195 twips.
  const DiagnosticLayout l = LayOutDiagnostics(6000, 6000, 200, [](double h) { return double(int(h / 195) * 195); });
  // The requested 1500 becomes 7 whole lines, 1365. What follows must start from that height and
  // not from the requested one, so the error caption stands at 1945 and the report caption at
  // 3760.
  EXPECT_EQ(380 + 1365 + 200, l.errorCaption.top);
  EXPECT_EQ(l.errorCaption.bottom() + 50, l.errorList.top);
  EXPECT_EQ(l.errorList.bottom() + 200, l.reportCaption.top);
}

}  // namespace
}  // namespace workbench::results
