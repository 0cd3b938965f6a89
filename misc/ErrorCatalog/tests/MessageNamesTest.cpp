// The one table of message names: the PC programs' wording is the analyser's except where a row
// says otherwise, and neither names a number outside its range.
#include "MessageNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

// The numbers the PC programs word apart from the analyser (their texts are pinned where the PC
// programs show them) and those they give no name.
const std::set<std::int64_t> kPcApart = {6,  54, 56, 57, 58, 60, 61, 62, 63, 64, 65,
                                         66, 67, 68, 69, 70, 71, 72, 73, 74, 75};
const std::set<std::int64_t> kPcUnnamed = {0, 59};

std::string orNone(const char* text) { return text != nullptr ? text : "<none>"; }

TEST(MessageNames, ThePcWordingIsTheAnalysersSaveTheNumbersItWordsApart) {
  for (std::int64_t number = 0; number <= 94; ++number) {
    SCOPED_TRACE(number);
    const std::string analyser = orNone(errorcatalog::analyserMessageName(number));
    const std::string pc = orNone(errorcatalog::pcMessageName(number));
    if (kPcUnnamed.count(number) != 0 || number > 75) {
      EXPECT_EQ("<none>", pc);
    } else if (kPcApart.count(number) != 0) {
      EXPECT_NE("<none>", pc);
      EXPECT_NE(analyser, pc);
    } else {
      EXPECT_NE("<none>", analyser);
      EXPECT_EQ(analyser, pc);
    }
  }
  // The analyser's own ends of the table, and beyond it neither names anything.
  EXPECT_EQ("OK", orNone(errorcatalog::analyserMessageName(0)));
  EXPECT_EQ("<none>", orNone(errorcatalog::analyserMessageName(59)));
  EXPECT_EQ("IOC communication error", orNone(errorcatalog::analyserMessageName(76)));
  EXPECT_EQ("CAN message send error", orNone(errorcatalog::analyserMessageName(94)));
  for (std::int64_t number : {95, 999, -1, 1000}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(nullptr, errorcatalog::pcMessageName(number));
    EXPECT_EQ(nullptr, errorcatalog::analyserMessageName(number));
  }
}

TEST(MessageNames, SeverityWords) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, ""}, {1, "Recoverable error"}, {2, "Critical error"}, {3, "Fatal error"},
      {4, "unknown error"}, {-1, "unknown error"}, {214748, "unknown error"},
  };
  for (const auto& [severity, word] : cases) EXPECT_STREQ(word, errorcatalog::severityName(severity)) << severity;
}

}  // namespace
