/*
 * Checks text helpers for narrow and wide strings: formatting with a length limit, timestamps,
 * case-insensitive search, replacement and splitting of a line. Most tests run a local table of
 * cases through one function and print the failing input. Where logging is part of the behaviour,
 * a capture object is created inside the loop, so that messages from one case cannot satisfy the
 * next.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "CapturedLog.h"
#include "TextTools.h"

namespace {

// Built with an explicit length (the literal constructor trips a false compiler warning in ACE).
ACE_WString wide(const std::wstring& aText) { return ACE_WString(aText.c_str(), aText.size()); }

TEST(TextToolsTest, SprintfFormats) {
  EXPECT_STREQ(General::sprintf("%s=%d %.2f", "n", 42, 1.5).c_str(), "n=42 1.50");
  EXPECT_EQ(General::sprintf(L"%ls=%d", L"n", 7), wide(L"n=7"));
}

TEST(TextToolsTest, SprintfCutsLongTextAndLogs) {
  struct Case {
    size_t length;
    size_t kept;
    const char* log;  // null: nothing logged
  };
  // At most 2047 characters are kept, leaving room for the terminator in 2048. The number in the
  // log is the length the full text would have had, so 3000 is reported although 2047 remain.
  const Case kCases[] = {
      {2047, 2047, nullptr},
      {2048, 2047, "General::sprintf: Formatted string does not fit in buffer! (lResult[2048]"},
      {3000, 2047, "General::sprintf: Formatted string does not fit in buffer! (lResult[3000]"},
  };
  for (const Case& c : kCases) {
    const std::string lText(c.length, 'x');
    testsupport::ThreadLogCapture lLog;
    const ACE_CString lResult = General::sprintf("%s", lText.c_str());
    EXPECT_EQ(lResult.length(), c.kept) << c.length;
    EXPECT_EQ(std::string(lResult.c_str()), lText.substr(0, c.kept));
    if (c.log == nullptr) {
      EXPECT_TRUE(lLog.empty()) << lLog.text();
    } else {
      EXPECT_TRUE(lLog.contains(c.log)) << lLog.text();
    }
  }
}

TEST(TextToolsTest, WideSprintfOverflowIsLoggedAs2049) {
  const std::wstring lText(3000, L'w');
  testsupport::ThreadLogCapture lLog;
  const ACE_WString lResult = General::sprintf(L"%ls", lText.c_str());
  EXPECT_LT(lResult.length(), 2048u);
  // The wide formatting functions of the C library report overflow with a negative value instead
  // of the needed length, so the log shows a fixed 2049 for this text of 3000 characters.
  EXPECT_TRUE(lLog.contains("(lResult[2049]")) << lLog.text();
}

// Shape of a text: A upper-case letter, a lower-case letter, 9 digit, _ blank or digit; others literal.
bool hasShape(const std::string& aText, const std::string& aShape) {
  // Equal lengths are required first, which keeps the index valid for both strings.
  if (aText.size() != aShape.size()) return false;
  for (size_t i = 0; i < aText.size(); ++i) {
    // The character functions are undefined for negative values, which a plain char may hold.
    const unsigned char c = static_cast<unsigned char>(aText[i]);
    bool lOk;
    switch (aShape[i]) {
      case 'A': lOk = std::isupper(c) != 0; break;
      case 'a': lOk = std::islower(c) != 0; break;
      case '9': lOk = std::isdigit(c) != 0; break;
      case '_': lOk = c == ' ' || std::isdigit(c) != 0; break;
      default: lOk = aText[i] == aShape[i]; break;
    }
    if (!lOk) return false;
  }
  return true;
}

TEST(TextToolsTest, TimestampHasTheLongForm) {
  const std::string lStamp = General::getTimestamp().c_str();
  // The blank-or-digit place covers days below ten, which may be padded, as in " 5" against "15".
  EXPECT_TRUE(hasShape(lStamp, "Aaa Aaa _9 9999 99:99:99.999999")) << lStamp;
  const std::string lDays = "SunMonTueWedThuFriSat";
  const size_t lDay = lDays.find(lStamp.substr(0, 3));
  // The position must be a multiple of 3 to be a whole name: "Mon" is found at 3, while "unM" at 1
  // is rejected.
  EXPECT_TRUE(lDay != std::string::npos && lDay % 3 == 0) << lStamp;
}

TEST(TextToolsTest, CaseInsensitiveSearch) {
  struct Case {
    const char* pattern;
    const char* text;
    long length;
    long expected;
  };
  // The result is 0 for found and -1 for not found, not an offset. In "aab" the second a breaks
  // the match of "ab" and is consumed by that, so the b that follows finds no started match.
  const Case kCases[] = {
      {"abc", "xxABCyy", 3, 0},
      {"ab", "aab", 2, -1},  // the second a is not taken as a new start
      {"abc", "xab", 3, -1},
      {"ab", "xAbab", 2, 0},
      {"", "text", 0, 0},
      {"abc", "", 3, -1},
      {"ab", "ab", 3, -1},  // the given length must be matched
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(General::strstrncase(c.pattern, c.text, c.length), c.expected) << c.pattern << " in " << c.text;
  }
  EXPECT_EQ(General::strstrncase(nullptr, "x", 1), -1);
}

TEST(TextToolsTest, ReplaceEveryOccurrence) {
  struct Case {
    const char* input;
    const char* search;
    const char* replacement;
    const char* expected;
  };
  // Matches are taken from left to right without overlap: in "aaa" the first two letters become x
  // and the last one stays. An empty search text changes nothing.
  const Case kCases[] = {
      {"aaaa", "aa", "b", "bb"},
      {"abc", "x", "yy", "abc"},
      {"abcab", "ab", "", "c"},
      {"aaa", "aa", "x", "xa"},
      {"a.b.c", ".", "::", "a::b::c"},
      {"abc", "", "z", "abc"},
      {"", "a", "b", ""},
  };
  for (const Case& c : kCases) {
    // The old content must be replaced rather than appended to, even when the input is empty.
    ACE_CString lOut("old");
    General::replace(ACE_CString(c.input), ACE_CString(c.search), ACE_CString(c.replacement), lOut);
    EXPECT_STREQ(lOut.c_str(), c.expected) << c.input << " / " << c.search;
  }
  ACE_CString lSame("one two one");
  // Input and output are the same object, so the result must not be written over text that is
  // still to be searched.
  General::replace(lSame, ACE_CString("one"), ACE_CString("three"), lSame);
  EXPECT_STREQ(lSame.c_str(), "three two three");
  ACE_WString lWide(L"\u00b0C per \u00b0C");
  General::replace(lWide, wide(L"\u00b0C"), wide(L"K"), lWide);
  EXPECT_EQ(lWide, wide(L"K per K"));
}

TEST(TextToolsTest, ParseLineItems) {
  struct Case {
    const char* line;
    size_t arraySize;
    int expected;
    std::vector<std::string> items;
    const char* log;
  };
  // The array size decides the outcome: four items in five slots give -1 and a log entry but still
  // fill the first four, while three slots succeed and drop the last item. A trailing separator
  // yields an empty item, and an empty line counts as one.
  const Case kCases[] = {
      {"1;2;;4", 4, 0, {"1", "2", "", "4"}, nullptr},
      {"1;2;;4", 5, -1, {"1", "2", "", "4", "keep"},
       "GC_ColumnDatabase::getItems: Incorrect array size [5], [4] items found!"},
      {"1;2;;4", 3, 0, {"1", "2", ""}, nullptr},
      {"a;", 2, 0, {"a", ""}, nullptr},
      {"", 1, 0, {""}, nullptr},
  };
  for (const Case& c : kCases) {
    ACE_Array<ACE_CString> lArray(c.arraySize);
    // The marker reveals slots that were not written, such as the fifth one when only four items
    // exist.
    for (size_t i = 0; i < c.arraySize; ++i) lArray[i] = "keep";
    testsupport::ThreadLogCapture lLog;
    EXPECT_EQ(General::parseLineItems(ACE_CString(c.line), ";", lArray), c.expected) << c.line;
    for (size_t i = 0; i < c.arraySize; ++i) {
      EXPECT_STREQ(lArray[i].c_str(), c.items[i].c_str()) << c.line << " item " << i;
    }
    // A null log means no check here, so silence is not asserted for those cases.
    if (c.log != nullptr) {
      EXPECT_TRUE(lLog.contains(c.log)) << lLog.text();
    }
  }
  // Only the separator text's first character counts.
  ACE_Array<ACE_CString> lTwo(2);
  // The split happens at the comma alone, so the semicolon stays inside the second item.
  EXPECT_EQ(General::parseLineItems(ACE_CString("x,y;z"), ",;", lTwo), 0);
  EXPECT_STREQ(lTwo[1].c_str(), "y;z");
}

}  // namespace
