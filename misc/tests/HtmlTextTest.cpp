// Texts on their way into a UTF-8 page: kept when they are UTF-8, converted when they are ISO-8859-1.
#include <gtest/gtest.h>

#include <string>

#include "HtmlText.h"

namespace {

// In the malformed rows each byte is converted by itself: the overlong C0 AF becomes C3 80 C2 AF.
// Literals are split after a hex escape where the next letter would be read as another hex digit.
TEST(HtmlTextTest, ToUtf8) {
  const struct {
    const char* name;
    std::string in, out;
  } cases[] = {
      {"plain ASCII", "Methane 85%", "Methane 85%"},
      {"UTF-8 kept", "20 \xC2\xB0" "C, Stra\xC3\x9F" "e, \xE2\x82\xAC, \xF0\x9F\x94\xA5", "20 \xC2\xB0" "C, Stra\xC3\x9F" "e, \xE2\x82\xAC, \xF0\x9F\x94\xA5"},
      {"ISO-8859-1 converted", "20 \xB0" "C Stra\xDF" "e", "20 \xC2\xB0" "C Stra\xC3\x9F" "e"},
      {"a lone continuation byte", "a\x80z", "a\xC2\x80z"},
      {"a sequence cut by the end", "ab\xC3", "ab\xC3\x83"},
      {"an overlong form", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"a surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(misc::toUtf8(c.in.c_str()), c.out) << c.name;
  // A null pointer must give empty text.
  EXPECT_EQ(misc::toUtf8(nullptr), "");
}

}  // namespace
