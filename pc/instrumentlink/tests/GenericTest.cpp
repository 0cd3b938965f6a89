// Module Generic: the text and record helpers.
#include "Generic.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using std::string_literals::operator""s;

// The s suffix keeps the embedded nulls in the inputs; a plain literal would end at the first one.
// Nulls go and outer blanks are trimmed, but the two blanks inside "inner  blank" stay.
TEST(GenericTest, RemoveNullChars) {
  const std::pair<std::string, std::string> cases[] = {
      {" A\0B\0\0 "s, "AB"},
      {"\0\0\0"s, ""},
      {"  inner  blank \0  "s, "inner  blank"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(out, Generic::RemoveNullChars(in)) << in.size();
    EXPECT_EQ(out, Generic::StripNulls(in)) << in.size();
  }
}

TEST(GenericTest, FixedTextConversions) {
  // A null is added only when the text is shorter than the length, and just one: "abc" in 5 gives
  // four characters, while "abcde" fills the field with no terminator.
  EXPECT_EQ("abc\0"s, Generic::ToFixedCString("abc", 5));
  EXPECT_EQ("abcde", Generic::ToFixedCString("abcdefg", 5));
  EXPECT_EQ("abcde", Generic::ToFixedCString("abcde", 5));
  EXPECT_EQ("ab  ", Generic::CStringToString("ab  ", 4));
  EXPECT_EQ("ab", Generic::CStringToString("ab\0cd"s, 5));
  EXPECT_EQ("abc", Generic::CStringToString("abcdef", 3));
}

TEST(GenericTest, SafeSingle) {
  // 1.401298e-45 and 1.5e-45 round to the same float, yet only the second is kept, so the limits
  // must be tested on the double before it is narrowed.
  const std::pair<double, float> cases[] = {
      {1e39, 0.0f},         {-2.5, -2.5f},         {1e-46, 0.0f},         {3.4028234e38, 0.0f},
      {-3.4028234e38, 0.0f}, {3.40282e38, 3.40282e38f}, {-1e-46, 0.0f}, {0.0, 0.0f},
      {1.5e-45, 1.5e-45f}, {1.401298e-45, 0.0f}, {-1.401298e-45, 0.0f}, {3.402823e38, 0.0f},
      {-3.402823e38, 0.0f},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(out, Generic::SafeSingle(in)) << in;
  EXPECT_EQ(0.0f, Generic::SafeSingle(std::nan("")));
}

TEST(GenericTest, CompareMemoryAndBoolToInt) {
  unsigned char a[64] = {}, b[64] = {};
  EXPECT_TRUE(Generic::CompareMemory(a, b, sizeof a));
  // The only difference sits in the last byte, so comparing 64 bytes sees it and comparing 63 does
  // not.
  b[63] = 1;
  EXPECT_FALSE(Generic::CompareMemory(a, b, sizeof a));
  EXPECT_TRUE(Generic::CompareMemory(a, b, 63));
  EXPECT_EQ(1, Generic::BoolToInt(true));
  EXPECT_EQ(0, Generic::BoolToInt(false));
}

}  // namespace
