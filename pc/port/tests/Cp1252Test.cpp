// Texts between UTF-8 and Windows-1252.
#include "Cp1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252Test, FromUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"Zürich", "Z\xFCrich"},
      {"€ 5", "\x80 5"},
      {"“quoted”", "\x93quoted\x94"},
      {"Ÿ", "\x9F"},
      {"日本", "??"},            // outside the code page, one "?" per character
      {"a😀b", "a?b"},          // four-byte sequence
      {"\xC3", "?"},             // cut sequence
      {"\xC3(", "?("},           // bad continuation keeps the next character
      {"\x80x", "?x"},           // stray continuation byte
      {"\xC0\xAF", "?"},         // overlong form
      {"\xED\xA0\x80", "?"},     // surrogate
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& [utf8, cp] : cases) EXPECT_EQ(cp, Cp1252::fromUtf8(utf8)) << utf8;
  EXPECT_EQ(6u, Cp1252::fromUtf8("Zürich").size());
}

TEST(Cp1252Test, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(all, Cp1252::fromUtf8(Cp1252::toUtf8(all)));
  EXPECT_EQ("Zürich", Cp1252::toUtf8("Z\xFCrich"));
  EXPECT_EQ("€", Cp1252::toUtf8("\x80"));
}

}  // namespace
