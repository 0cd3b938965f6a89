// The workbench's text, path and input-check helpers, each path case run with "\" and with "/", and
// the lines of CR LF texts.
#include "GenericText.h"
#include "TextLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using namespace WorkbenchGeneric;

// A case written with "\" becomes the same case with "/".
std::string withSlash(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// An index past the last field gives the last one, so 5 in "a:b" gives "b", whereas a negative
// index gives "". Empty fields count: a trailing separator adds one, as index 2 of "a:b:" shows.
TEST(WorkbenchGeneric, GetField) {
  struct Row {
    const char* text;
    int index;
    char separator;
    const char* expected;
  } const rows[] = {
      {"12:34", 1, ':', "34"}, {"12:34", 0, ':', "12"}, {"a\t\tc", 2, '\t', "c"}, {"a\t\tc", 1, '\t', ""},
      {"a:b", 5, ':', "b"},    {"a:b", -1, ':', ""},    {"", 0, ':', ""},          {"", 3, ':', ""},
      {":x", 0, ':', ""},      {"a:b:", 2, ':', ""},
  };
  for (const Row& r : rows)
    EXPECT_EQ(r.expected, GetField(r.text, static_cast<std::int16_t>(r.index), r.separator)) << r.text << " " << r.index;
}

// Without a file part GetFileName returns the whole path, and without a separator GetPath does the
// same. Stripping takes one separator only, and a path that is nothing but a separator keeps it.
TEST(WorkbenchGeneric, PathFunctionsWithEitherSeparator) {
  struct Row {
    std::string (*f)(const std::string&, char);
    const char* name;
    const char* path;
    const char* expected;
  } const rows[] = {
      {GetFileName, "GetFileName", "C:\\data\\run.kdat", "run.kdat"},
      {GetFileName, "GetFileName", "C:\\data\\", "C:\\data\\"},
      {GetFileName, "GetFileName", "run.kdat", "run.kdat"},
      {GetPath, "GetPath", "C:\\data\\run.kdat", "C:\\data\\"},
      {GetPath, "GetPath", "run.kdat", "run.kdat"},
      {StripTrailingBackslash, "Strip", "\\", "\\"},
      {StripTrailingBackslash, "Strip", "", ""},
      {StripTrailingBackslash, "Strip", "C:\\data\\\\", "C:\\data\\"},
      {StripTrailingBackslash, "Strip", "C:\\data", "C:\\data"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.expected, r.f(r.path, '\\')) << r.name << " " << r.path;
    EXPECT_EQ(withSlash(r.expected), r.f(withSlash(r.path), '/')) << r.name << " " << withSlash(r.path);
  }
}

// The cut is at the last dot of the whole text: "a.b.c" gives "a.b", and ".hidden" leaves nothing.
TEST(WorkbenchGeneric, StripExtension) {
  const std::pair<const char*, const char*> rows[] = {
      {"C:\\old.data\\run", "C:\\old"}, {"run", "run"}, {".hidden", ""}, {"a.b.c", "a.b"}, {"", ""}};
  for (const auto& r : rows) {
    EXPECT_EQ(r.second, StripExtension(r.first)) << r.first;
    EXPECT_EQ(withSlash(r.second), StripExtension(withSlash(r.first))) << r.first;
  }
}

TEST(WorkbenchGeneric, KeepNameCharacters) {
  EXPECT_EQ("Run_1-aZ9", KeepNameCharacters("Run_1 -a/Z\\9."));
  // The literal is split because b is a hex digit and would otherwise join the escape.
  EXPECT_EQ("ab", KeepNameCharacters("a\xC3\xA9" "b"));  // é dropped
  EXPECT_EQ("", KeepNameCharacters(""));
}

// 0 means accepted and -1 an empty text; otherwise the result is the code of the refused
// character. For the é it is 233, the code point, not the value of either of its two UTF-8 bytes.
// A slash passes in a directory name but gives 47 in an address.
TEST(WorkbenchGeneric, InputChecks) {
  struct Row {
    std::int16_t (*f)(const std::string&);
    const char* text;
    int expected;
  } const rows[] = {
      {CheckDirectoryName, "data/run_1", 0}, {CheckDirectoryName, "data\\run", 92}, {CheckDirectoryName, "", -1},
      {CheckDirectoryName, "a-b/Z9", 0},     {CheckDirectoryName, "a b", 32},       {CheckDirectoryName, "x\xC3\xA9", 233},
      {CheckIPAddressChars, "192.168.0.1", 0}, {CheckIPAddressChars, "10.0.0.x", 120}, {CheckIPAddressChars, "", -1},
      {CheckIPAddressChars, "1.2.3.4/", 47},
  };
  for (const Row& r : rows) EXPECT_EQ(r.expected, r.f(r.text)) << r.text;
}

// The spans mark exactly the lines CrLines gives, line ends left out; a limit stops one line past it.
TEST(WorkbenchGeneric, CrLineSpansMarkTheLinesOfCrLines) {
  using Spans = std::vector<std::pair<std::size_t, std::size_t>>;
  // Spans are begin and end offsets. In the fourth case the CR at 3 ends {0, 3}, the CR at 4 ends
  // the empty {4, 4} and takes the LF at 5 with it, so the last line begins at 6.
  struct Case {
    const char* text;
    std::size_t limit;
    Spans spans;
  } cases[] = {
      {"", 5, {}},
      {"ab\r\ncd", 5, {{0, 2}, {4, 6}}},
      {"ab\rcd\r", 5, {{0, 2}, {3, 5}}},
      {"a\nb\r\r\nc", 5, {{0, 3}, {4, 4}, {6, 7}}},  // a lone LF stays inside its line
      {"\r\r\r\r", 2, {{0, 0}, {1, 1}, {2, 2}}},        // four lines, the limit 2: three spans
      {"x\ry\rz", 3, {{0, 1}, {2, 3}, {4, 5}}},          // at the limit: all of them
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    Spans got;
    for (const LineSpan& span : CrLineSpans(text, c.limit)) got.emplace_back(span.begin, span.end);
    EXPECT_EQ(got, c.spans) << c.text;
    // More spans than the limit means the splitting stopped early, so only a complete result is
    // compared with CrLines.
    if (got.size() <= c.limit) {
      const std::vector<std::string> lines = CrLines(text);
      // ASSERT rather than EXPECT: the loop below indexes got by the line count and must not run
      // on unequal sizes.
      ASSERT_EQ(lines.size(), got.size()) << c.text;
      for (std::size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(lines[k], text.substr(got[k].first, got[k].second - got[k].first));
    }
  }
}

}  // namespace
