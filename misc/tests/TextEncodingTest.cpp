/*
 * Runs misc::toUtf8 over a table of byte strings: well-formed UTF-8 must come back unchanged, and
 * bytes outside such a sequence must each become the two-byte form of their Latin-1 character.
 */
#include <gtest/gtest.h>

#include "TextEncoding.h"

namespace {

struct Case {
  const char* name;
  std::string in;
  std::string out;
};

TEST(TextEncoding, KeepsUtf8AndConvertsLatin1Bytes) {
  // Literals are split after \xB0 because the following C would be read as another hex digit.
  const Case cases[] = {
      {"ascii", "Site 4", "Site 4"},
      {"empty", "", ""},
      {"latin1 degree", "50 \xB0" "C", "50 \xC2\xB0" "C"},
      {"utf8 degree kept", "50 \xC2\xB0" "C", "50 \xC2\xB0" "C"},
      {"mixed", "\xC3\xA9t\xE9", "\xC3\xA9t\xC3\xA9"},
      {"cut sequence at end", "a\xC3", "a\xC3\x83"},
      {"overlong slash", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
      {"four bytes kept", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
      {"ff byte", "\xFF", "\xC3\xBF"},
  };
  for (const Case& c : cases) EXPECT_EQ(misc::toUtf8(c.in), c.out) << c.name;
}

}  // namespace
