// Whole numbers from stored texts: what is one, and what is refused rather than read in part.
#include "WholeNumber.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

TEST(WholeNumber, OnlyAWholeTextThatFits64BitsIsANumber) {
  struct Case {
    std::optional<std::string> text;
    std::optional<std::int64_t> number;
  };
  // A leading blank is accepted, a trailing one is not. One more leading zero turns an accepted 12
  // into a refused text, so length counts as well as value. The literal is split before the 3
  // because "\03" would be one octal escape; the length 4 keeps the NUL inside.
  const Case cases[] = {
      {"4711", 4711},
      {"-35", -35},
      {"+8", 8},
      {" 12", 12},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"00000000000000000012", 12},
      {"000000000000000000012", std::nullopt},
      {"12x", std::nullopt},
      {"12 ", std::nullopt},
      {"0x1F", std::nullopt},
      {"", std::nullopt},
      {std::string("12\0" "3", 4), std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.value_or("<none>"));
    EXPECT_EQ(c.number, pcport::wholeNumber(c.text));
  }
}

}  // namespace
