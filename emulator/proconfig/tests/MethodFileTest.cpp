// The method file of paramload: what each line becomes on the wire, and the bad lines it refuses
// before anything is sent.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "MethodFile.h"
#include "TempRoot.h"

namespace {

using methodfile::Action;
using methodfile::Item;

// Flattens an item into one text, so that a mismatch prints readable values and Item needs no
// comparison operator. The first case below shows as 0:204/1/0/0=25,25.000000@1. std::to_string
// gives the real value six decimals, which is the precision of the comparison.
std::string show(const Item& i) {
  return std::to_string(int(i.action)) + ":" + std::to_string(i.number) + "/" + std::to_string(i.channel) + "/" +
         std::to_string(i.method) + "/" + std::to_string(i.step) + "=" + std::to_string(i.integer) + "," +
         std::to_string(i.real) + "@" + std::to_string(i.line);
}

// Keeps the order, so comparing two of these lists checks the number of items and their sequence
// as well as their fields.
std::vector<std::string> shown(const std::vector<Item>& items) {
  std::vector<std::string> out;
  for (const Item& i : items) out.push_back(show(i));
  return out;
}

// Builds an expected item. The integer form comes before the real one and the source line comes
// last, which is not the order of Item's own fields.
Item item(Action a, std::uint32_t number, std::uint32_t channel, std::uint32_t method, std::uint32_t step,
          std::int32_t integer, double real, int line) {
  Item i;
  i.action = a;
  i.number = number;
  i.channel = channel;
  i.method = method;
  i.step = step;
  i.integer = integer;
  i.real = real;
  i.line = line;
  return i;
}

TEST(MethodFile, EachLineBecomesItsCallsInFileOrder) {
  struct Case {
    const char* text;
    std::vector<Item> items;
  } cases[] = {
      {"param 204 1 0 0 25\n", {item(Action::WriteParam, 204, 1, 0, 0, 25, 25.0, 1)}},
      // The integer field is the value rounded, a half to the even neighbour.
      {"param 1196 2 0 3 0.0745\nparam 1 0 0 0 2.5\nparam 1 0 0 0 -3.5\n",
       {item(Action::WriteParam, 1196, 2, 0, 3, 0, 0.0745, 1), item(Action::WriteParam, 1, 0, 0, 0, 2, 2.5, 2),
        item(Action::WriteParam, 1, 0, 0, 0, -4, -3.5, 3)}},
      {"param 2119 0 0 1 1e3\n", {item(Action::WriteParam, 2119, 0, 0, 1, 1000, 1000.0, 1)}},
      // Blank and comment lines are skipped, blanks around words do not matter.
      {"# a comment\n\n   \t param 12 0 0 0 1   \r\n", {item(Action::WriteParam, 12, 0, 0, 0, 1, 1.0, 3)}},
      // A text advances the field it names and is NUL-padded to its length.
      {"text number 1176 1 0 2 4 \"C1\"\n",
       {item(Action::WriteParam, 1176, 1, 0, 2, 'C', 'C', 1), item(Action::WriteParam, 1177, 1, 0, 2, '1', '1', 1),
        item(Action::WriteParam, 1178, 1, 0, 2, 0, 0, 1), item(Action::WriteParam, 1179, 1, 0, 2, 0, 0, 1)}},
      {"text channel 2021 1 0 7 3 \"iC4\"\n",
       {item(Action::WriteParam, 2021, 1, 0, 7, 'i', 'i', 1), item(Action::WriteParam, 2021, 2, 0, 7, 'C', 'C', 1),
        item(Action::WriteParam, 2021, 3, 0, 7, '4', '4', 1)}},
      {"text step 9004 0 0 10 3 \"a b\"\n",
       {item(Action::WriteParam, 9004, 0, 0, 10, 'a', 'a', 1), item(Action::WriteParam, 9004, 0, 0, 11, ' ', ' ', 1),
        item(Action::WriteParam, 9004, 0, 0, 12, 'b', 'b', 1)}},
      // A text that fills its length exactly, and one with a quote inside (to the last quote).
      {"text step 9 0 0 0 2 \"a\"\"\n",
       {item(Action::WriteParam, 9, 0, 0, 0, 'a', 'a', 1), item(Action::WriteParam, 9, 0, 0, 1, '"', '"', 1)}},
      // Characters 128-255 travel as their unsigned codes.
      {"text step 9 0 0 0 1 \"\xE9\"\n", {item(Action::WriteParam, 9, 0, 0, 0, 0xE9, 0xE9, 1)}},
      {"program 2 1 2\n",
       {item(Action::PresetProgram, 1, 2, 0, 0, 0, 0, 1), item(Action::InsertProgramStep, 1, 2, 0, 1, 0, 0, 1),
        item(Action::InsertProgramStep, 1, 2, 0, 2, 0, 0, 1)}},
      {"program 1 0 0\n", {item(Action::PresetProgram, 0, 1, 0, 0, 0, 0, 1)}},
      {"command 8004 0\ncommand 7 3\n",
       {item(Action::ExecuteCommand, 8004, 0, 0, 0, 0, 0, 1), item(Action::ExecuteCommand, 7, 3, 0, 0, 0, 0, 2)}},
  };
  for (const Case& c : cases) {
    const methodfile::ParseResult r = methodfile::parseMethod(c.text);
    // Stops the test at the first text that fails to parse, with the parser's reason, since
    // comparing its items would say nothing more.
    ASSERT_TRUE(r.ok) << c.text << ": " << r.reason;
    EXPECT_EQ(shown(c.items), shown(r.items)) << c.text;
  }
}

TEST(MethodFile, BadLinesAreRefusedWithTheirLineAndNothingIsKept) {
  struct Case {
    const char* text;
    int line;
    const char* reason;
  } cases[] = {
      {"param 1 0 0 0 1\nset 1 0 0 0 1\n", 2, "unknown keyword set"},
      {"Param 1 0 0 0 1\n", 1, "unknown keyword Param"},
      {"param 1 0 0 0 abc\n", 1, "VALUE is not a decimal number: abc"},
      {"param 1 0 0 0 0x10\n", 1, "VALUE is not a decimal number: 0x10"},
      {"param 1 0 0 0 nan\n", 1, "VALUE is not a decimal number: nan"},
      {"param 1 0 0 0 1e999\n", 1, "VALUE is not a decimal number: 1e999"},
      {"param 1 0 0 0 12abc\n", 1, "VALUE is not a decimal number: 12abc"},
      {"param x 0 0 0 1\n", 1, "NUMBER is not a whole number"},
      {"param 1 -1 0 0 1\n", 1, "CHANNEL is not a whole number"},
      {"param 1 0 0 4294967296 1\n", 1, "STEP is not a whole number"},
      {"param 1 0 0 0\n", 1, "param takes NUMBER CHANNEL METHOD STEP VALUE"},
      {"param 1 0 0 0 1 2\n", 1, "param takes NUMBER CHANNEL METHOD STEP VALUE"},
      {"command 8004\n", 1, "command takes NUMBER CHANNEL"},
      {"program 1 1\n", 1, "program takes CHANNEL PROGRAM ENTRIES"},
      {"program 1 1 1001\n", 1, "ENTRIES outside 0-1000"},
      {"text number 1176 1 0 1 20\n", 1, "text takes FIELD"},
      {"text number 1176 1 0 1 20 \"C1\n", 1, "text takes FIELD"},
      {"text number 1176 1 0 20 \"C1\"\n", 1, "text takes FIELD"},
      {"text number 1176 1 0 1 20 \"C1\" extra\n", 1, "text takes FIELD"},
      {"text method 1176 1 0 1 20 \"C1\"\n", 1, "FIELD is not number, channel or step: method"},
      {"text number 1176 1 0 1 2 \"nC6\"\n", 1, "text of 3 characters is longer than its length 2"},
      {"text number 1176 1 0 1 0 \"\"\n", 1, "LENGTH outside 1-256"},
      {"text number 1176 1 0 1 4 \"a\tb\"\n", 1, "text holds a control code"},
      {"text number 4294967295 1 0 1 2 \"ab\"\n", 1, "the text runs past number 4294967295"},
  };
  for (const Case& c : cases) {
    const methodfile::ParseResult r = methodfile::parseMethod(c.text);
    // These checks do not stop the test, so one run reports all the rows that fail.
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_TRUE(r.items.empty()) << c.text;
    EXPECT_EQ(c.line, r.line) << c.text;
    // Looks for the expected words anywhere in the reason. A row can thus give just the start of a
    // longer message, such as "text takes FIELD".
    EXPECT_NE(std::string::npos, r.reason.find(c.reason)) << c.text << " gave: " << r.reason;
  }
}

// Covers the file access around the parser; the grammar itself is tested above through
// parseMethod.
TEST(MethodFile, ReadsAFileAndRefusesWhatIsNotOne) {
  testsupport::TempRoot root;
  const std::string path = root.path("/m.method");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before readMethod opens it.
  std::ofstream(path) << "command 13 0\n";
  const methodfile::ParseResult good = methodfile::readMethod(path);
  ASSERT_TRUE(good.ok) << good.reason;
  EXPECT_EQ(1u, good.items.size());
  // A directory is tried as well as a missing path, because on Linux a directory can be opened for
  // reading and fails only when it is read.
  for (const std::string& bad : {root.path("/missing.method"), root.dir()}) {
    const methodfile::ParseResult r = methodfile::readMethod(bad);
    EXPECT_FALSE(r.ok) << bad;
    // No line can be blamed for a file that was not read, and paramload uses the 0 to leave the
    // line number out of its message.
    EXPECT_EQ(0, r.line);
    EXPECT_NE(std::string::npos, r.reason.find("cannot read")) << r.reason;
  }
}

}  // namespace
