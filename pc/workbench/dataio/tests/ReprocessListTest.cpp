// The reprocess list file: its reader's statuses and line rule (the indexed reader and the
// rereading one agree), a list changed between calls, and the editor window's list.
#include "FrameTestSupport.h"
#include "ReprocessList.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using workbench::dataio::ReprocessEntries;
using frametest::RecordingMessages;
using workbench::dataio::ReprocessListReader;

namespace {

class ReprocessListTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& text) const {
    const std::string p = root.dir() + "/" + name;
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    return p;
  }
  // Every entry the reader gives, in file order.
  std::vector<std::string> readAll(const std::string& file) {
    std::vector<std::string> all;
    std::string line;
    for (std::int32_t k = 0; reader.OpenReprocessList(file, k, line, messages) == 0; ++k) all.push_back(line);
    return all;
  }
  testsupport::TempRoot root;
  RecordingMessages messages;
  ReprocessListReader reader;
};

}  // namespace

TEST_F(ReprocessListTest, StatusesAndLinesOfBothReaders) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file
    std::int32_t index;
    std::int16_t status;
    std::string line;  // after the call, starting from "untouched"
  } cases[] = {
      {"empty file", "", 0, 2, "untouched"},
      {"first entry", "/d/a.kdat\r\n/d/b.kdat\r\n", 0, 0, "/d/a.kdat"},
      {"last line without CR LF", "/d/a.kdat\r\n/d/b.kdat", 1, 0, "/d/b.kdat"},
      {"past the end keeps the last line", "/d/a.kdat\r\n/d/b.kdat\r\n", 2, 2, "/d/b.kdat"},
      {"an LF without CR stays inside", "/d/a\n.kdat\r\n/d/b.kdat\r\n", 0, 0, "/d/a\n.kdat"},
      {"a lone CR ends a line", "/d/a.kdat\r/d/b.kdat", 1, 0, "/d/b.kdat"},
      {"a blank line is an entry", "/d/a.kdat\r\n\r\n/d/c.kdat\r\n", 1, 0, ""},
      {"no file", nullptr, 0, 1, "untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = c.text ? write("list.klst", c.text) : root.dir() + "/missing.klst";
    std::string indexed = "untouched", rereading = "untouched";
    EXPECT_EQ(reader.OpenReprocessList(file, c.index, indexed, messages), c.status);
    EXPECT_EQ(indexed, c.line);
    EXPECT_EQ(workbench::dataio::OpenReprocessListRereading(file, c.index, rereading, messages), c.status);
    EXPECT_EQ(rereading, c.line);
  }
  std::string line = "untouched";
  EXPECT_EQ(reader.OpenReprocessList("", 0, line, messages), 1);
  EXPECT_EQ(line, "untouched");
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ReprocessListTest, AListSavedBetweenCallsTakesEffectForTheNextEntries) {
  const std::string file = write("run.klst", "/d/1.kdat\r\n/d/2.kdat\r\n");
  std::string line;
  EXPECT_EQ(reader.OpenReprocessList(file, 0, line, messages), 0);
  write("run.klst", "/d/1.kdat\r\n/d/20.kdat\r\n/d/3.kdat\r\n");
  EXPECT_EQ(reader.OpenReprocessList(file, 1, line, messages), 0);
  EXPECT_EQ(line, "/d/20.kdat");
  EXPECT_EQ(reader.OpenReprocessList(file, 2, line, messages), 0);
  // The same size, other text.
  write("run.klst", "/d/1.kdat\r\n/d/X0.kdat\r\n/d/3.kdat\r\n");
  EXPECT_EQ(reader.OpenReprocessList(file, 1, line, messages), 0);
  EXPECT_EQ(line, "/d/X0.kdat");
  // Another list through the same reader.
  const std::string other = write("other.klst", "/e/9.kdat\r\n");
  EXPECT_EQ(reader.OpenReprocessList(other, 0, line, messages), 0);
  EXPECT_EQ(line, "/e/9.kdat");
  EXPECT_EQ(reader.OpenReprocessList(other, 1, line, messages), 2);
}

TEST_F(ReprocessListTest, AFolderGivenAsTheListIsAFailureShown) {
  std::string line;
  testsupport::makeDirs(root.dir() + "/folder.klst");
  // A folder is no file: status 1 as for a missing one.
  EXPECT_EQ(reader.OpenReprocessList(root.dir() + "/folder.klst", 0, line, messages), 1);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ReprocessListTest, SelectingKeepsOneSortedEntryPerPath) {
  ReprocessEntries list;
  list.SelectFiles("/data/b", {"run2.kdat", "Run1.kdat"});
  EXPECT_TRUE(list.Modified());
  list.ClearModified();
  list.SelectFiles("/data/b", {"run2.kdat"});  // twice: one entry, nothing changed
  EXPECT_FALSE(list.Modified());
  list.SelectFiles("/data/b", {"run1.kdat"});  // another letter case: its own entry
  list.SelectFiles("/data/a/", {"z.kdat"});
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/data/a/z.kdat", "/data/b/Run1.kdat", "/data/b/run1.kdat",
                                                       "/data/b/run2.kdat"}));
  EXPECT_TRUE(list.IsInList("/data/b/Run1.kdat"));
  EXPECT_FALSE(list.IsInList("/data/b/RUN1.kdat"));

  list.ClearModified();
  list.SelectAll("/data/c", {});  // an empty folder changes nothing
  EXPECT_EQ(list.Entries().size(), 4u);
  EXPECT_FALSE(list.Modified());
  list.SelectAll("/data/c", {"y.kdat", "x.kdat"});  // replaced, not extended
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/data/c/x.kdat", "/data/c/y.kdat"}));
  EXPECT_TRUE(list.Modified());

  list.ClearModified();
  list.Remove({1, 7});
  EXPECT_EQ(list.Entries(), std::vector<std::string>{"/data/c/x.kdat"});
  EXPECT_TRUE(list.Modified());
  list.RemoveAll();
  list.ClearModified();
  list.RemoveAll();  // also when already empty
  EXPECT_TRUE(list.Modified());
}

TEST_F(ReprocessListTest, AHandWrittenListIsReprocessedInItsOrderAndShownSorted) {
  const std::string file = write("hand.klst", "/d/c.kdat\r\n/d/B.kdat\r\n/d/a.kdat");
  EXPECT_EQ(readAll(file), (std::vector<std::string>{"/d/c.kdat", "/d/B.kdat", "/d/a.kdat"}));
  ReprocessEntries list;
  list.SelectFiles("/x", {"y.kdat"});
  list.Load(file, reader, messages);
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/d/a.kdat", "/d/B.kdat", "/d/c.kdat"}));
  EXPECT_FALSE(list.Modified());
  ASSERT_TRUE(list.Save(file));
  EXPECT_EQ(testsupport::readFile(file), "/d/a.kdat\r\n/d/B.kdat\r\n/d/c.kdat\r\n");
  EXPECT_EQ(readAll(file), list.Entries());
  ReprocessEntries empty;
  ASSERT_TRUE(empty.Save(file));
  EXPECT_EQ(testsupport::readFile(file), "");
  list.Load(file, reader, messages);
  EXPECT_TRUE(list.Entries().empty());
  list.Load(root.dir() + "/missing.klst", reader, messages);  // loads as an empty list
  EXPECT_TRUE(list.Entries().empty());
  EXPECT_FALSE(list.Save(root.dir() + "/no/folder/x.klst"));
}

// A list holds at most what a year of analyses gives: one entry more, or a file larger than such a
// list can be, is refused with a message that says why, and the window's list stays empty.
TEST_F(ReprocessListTest, ListsBeyondTheEntryLimitAreRefused) {
  const std::size_t limit = workbench::dataio::kMaxReprocessEntries;
  const auto entries = [](std::size_t n, const char* end) {
    std::string text;
    for (std::size_t k = 0; k < n; ++k) text += "/d/" + std::to_string((k * 7919) % 100003) + ".kdat" + end;
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
    std::size_t loaded;
    const char* why;
  } cases[] = {
      {"at the limit", entries(limit, "\r\n"), limit, nullptr},
      {"one more, no end after the last", entries(limit, "\r\n") + "/d/last.kdat", 0, "more than 100000 entries"},
      {"many short lines", std::string(limit * 2, '\r'), 0, "more than 100000 entries"},
      {"larger than such a list", std::string(workbench::dataio::kLargestReprocessList + 1, 'x'), 0, "bytes, more than a list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.shown.clear();
    const std::string file = write("limit.klst", c.text);
    ReprocessEntries list;
    ReprocessListReader fresh;
    list.Load(file, fresh, messages);
    EXPECT_EQ(list.Entries().size(), c.loaded);
    std::string line = "untouched";
    if (c.why == nullptr) {
      EXPECT_TRUE(messages.shown.empty());
      EXPECT_EQ(fresh.OpenReprocessList(file, static_cast<std::int32_t>(limit - 1), line, messages), 0);
      EXPECT_EQ(line, "/d/" + std::to_string(((limit - 1) * 7919) % 100003) + ".kdat");
      continue;
    }
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text.substr(0, 35), "OpenReprocessList: Runtime error nr");
    EXPECT_NE(messages.shown[0].text.find(c.why), std::string::npos) << messages.shown[0].text;
    EXPECT_EQ(fresh.OpenReprocessList(file, 0, line, messages), -1);
    EXPECT_EQ(line, "untouched");
  }
}

// The window's order: letter case ignored, otherwise by byte (so "[" before letters, "~" after
// them), a path before the longer ones it begins, and paths equal but for case in file order.
TEST_F(ReprocessListTest, TheLoadedListIsSortedIgnoringCaseAndKeepsTheFileOrderOfEquals) {
  const std::string file = write("order.klst",
                                 "/d/run_10.kdat\r\n/d/Run_2.kdat\r\n/d/RUN_1.kdat\r\n/d/run.kdat\r\n/d/run_1.kdat\r\n"
                                 "/d/ru\r\n/d/R[x\r\n/d/r~\r\n");
  ReprocessEntries list;
  workbench::dataio::LoadProgress progress;
  EXPECT_TRUE(list.Load(file, reader, messages, &progress));
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/d/R[x", "/d/ru", "/d/run.kdat", "/d/RUN_1.kdat", "/d/run_1.kdat",
                                                       "/d/run_10.kdat", "/d/Run_2.kdat", "/d/r~"}));
  EXPECT_EQ(progress.permille, 1000);
  ReprocessEntries unwatched;
  unwatched.Load(file, reader, messages);
  EXPECT_EQ(unwatched.Entries(), list.Entries());
}

// A load asked to stop ends with no entries and no message.
TEST_F(ReprocessListTest, ACancelledLoadGivesNoEntries) {
  std::string text;
  for (int k = 0; k < 5000; ++k) text += "/d/" + std::to_string((k * 7919) % 10007) + ".kdat\r\n";
  const std::string file = write("long.klst", text);
  ReprocessEntries list;
  list.SelectFiles("/x", {"y.kdat"});
  workbench::dataio::LoadProgress progress;
  progress.cancel = true;
  EXPECT_FALSE(list.Load(file, reader, messages, &progress));
  EXPECT_TRUE(list.Entries().empty());
  EXPECT_TRUE(messages.shown.empty());
}
