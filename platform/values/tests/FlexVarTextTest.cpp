// Text form of FlexVar values and parsing of text into them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlexVar.h"

namespace {

// The Blob only refers to the vector's bytes, so the vector must outlive it and must not be
// resized meanwhile. The non-const reference keeps a temporary vector from being passed.
Blob blobOf(std::vector<unsigned char>& aBytes) {
  return Blob(aBytes.data(), static_cast<long>(aBytes.size()), false);
}

std::string blobText(size_t aSize) {
  std::vector<unsigned char> bytes(aSize);
  // Each byte equals its index, as the sizes used here stay below 256, so a skipped or swapped
  // byte shows in the text.
  for (size_t i = 0; i < aSize; ++i) bytes[i] = static_cast<unsigned char>(i);
  // The characters are copied into the returned std::string before the temporary FlexVar and its
  // text are destroyed.
  return FlexVar(blobOf(bytes)).getValueAsString().c_str();
}

// Builds the expected form separately: at most thirty bytes, each followed by a blank. Size 2
// gives "Size 2 [0x0 0x1 ]".
std::string expectedBlobText(size_t aSize) {
  std::string text = "Size " + std::to_string(aSize) + " [";
  char buf[8];
  for (size_t i = 0; i < aSize && i < 30; ++i) {
    std::snprintf(buf, sizeof buf, "0x%x ", static_cast<unsigned>(i));
    text += buf;
  }
  // The dots appear from 30 bytes on, so exactly 30 shows them although nothing was left out.
  if (aSize >= 30) text += "...";
  return text + "]";
}

TEST(FlexVarText, TextFormOfEveryKind) {
  std::vector<unsigned char> twoBytes = {0x01, 0xAB};
  ObjectID id;
  id.setFromString("01234567-89ab-cdef-0011-aabbccddeeff");
  struct Case {
    FlexVar value;
    const char* text;
  };
  // Some rows are easy to misread. A char prints as a character, but an unsigned char as a number.
  // The 32-bit unsigned kinds print as signed: 4294967295 gives -1 and 2147483648 gives
  // -2147483648. Float and double have six decimals and no exponent. The zero character gives an
  // empty text.
  const Case cases[] = {
      {FlexVar(), ""},
      {FlexVar(true), "true"},
      {FlexVar(false), "false"},
      {FlexVar(static_cast<char>(65)), "A"},
      {FlexVar(static_cast<char>(0)), ""},
      {FlexVar(static_cast<unsigned char>(200)), "200"},
      {FlexVar(static_cast<short>(-5)), "-5"},
      {FlexVar(static_cast<unsigned short>(65535)), "65535"},
      {FlexVar(-17), "-17"},
      {FlexVar(4294967295u), "-1"},
      {FlexVar(2147483648u), "-2147483648"},
      {FlexVar(123456L), "123456"},
      {FlexVar(4294967295UL), "-1"},
      {FlexVar(1.5f), "1.500000"},
      {FlexVar(-2.25), "-2.250000"},
      {FlexVar(1e20), "100000000000000000000.000000"},
      {FlexVar(ACE_CString("plain text")), "plain text"},
      {FlexVar(ACE_WString(L"wide")), "wide"},
      {FlexVar(ACE_Date_Time(9, 3, 2024, 7, 8, 5, 123, 6)), "09-03-2024 07:08:05 000123"},
      {FlexVar(blobOf(twoBytes)), "Size 2 [0x1 0xab ]"},
      {FlexVar(id), "01234567-89ab-cdef-0011-aabbccddeeff"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.value.getValueAsString().c_str(), c.text) << c.value.getTypeName().c_str();
    // The earlier content shows that the overload with an argument replaces the string and does
    // not append to it.
    ACE_CString filled("previous");
    c.value.getValueAsString(filled);
    EXPECT_STREQ(filled.c_str(), c.text);
  }
}

TEST(FlexVarText, BlobPrintLimit) {
  // The sizes lie on both sides of the limit of 30, with empty and much longer Blobs added.
  for (size_t size : {0u, 1u, 29u, 30u, 31u, 200u}) EXPECT_EQ(blobText(size), expectedBlobText(size)) << size;
  // Spelled out once: 30 bytes show all thirty, then the dots.
  EXPECT_NE(blobText(30).find("0x1d ...]"), std::string::npos);
  // With 31 bytes the last one shown is still 0x1d, that is 29, the thirtieth byte.
  EXPECT_NE(blobText(31).find("0x1d ...]"), std::string::npos);
  EXPECT_NE(blobText(29).find("0x1c ]"), std::string::npos);
}

TEST(FlexVarText, WideTextForm) {
  ACE_WString out;
  FlexVar(ACE_WString(L"\x263A smile")).getValueAsString(out);
  EXPECT_TRUE(out == ACE_WString(L"\x263A smile"));  // own string, unchanged
  // out still holds the smiling text, so this call also proves that the old content is replaced.
  FlexVar(-3).getValueAsString(out);
  EXPECT_TRUE(out == ACE_WString(L"-3"));
  // Narrowing keeps the low 8 bits of each character and stops at a zero character.
  const wchar_t withZero[] = {L'a', 0x141, 0, L'z'};
  // The explicit length of 4 carries the zero character into the string; without it the copy would
  // stop there. 0x141 loses its high bits and becomes 0x41, an A, and the z after the zero is
  // dropped.
  FlexVar w(ACE_WString(withZero, 4));
  EXPECT_EQ(std::string(w.getValueAsString().c_str()), std::string("a\x41"));
}

struct ParseCase {
  FlexVar::Type kind;
  const char* text;
  int base;
  long result;
  const char* stored;  // text form afterwards
};

// The kind of the variable is fixed beforehand and decides how the text is read; parsing never
// changes it. Numbers must use up the whole text: leading blanks are accepted, but a trailing
// blank or letter gives -1.
TEST(FlexVarText, ParseIntoEachKind) {
  // Small kinds wrap: 300 becomes 300 - 256 = 44 in an unsigned char, and 40000 becomes 40000 -
  // 65536 = -25536 in a short. Long and ULong stop at the signed 32-bit limits, so 4294967295 is
  // stored as 2147483647. Base 0 reads the prefix, so 0x1f is 31 and 017 is 15, while base 99 is
  // refused. Unusable ObjectID text still returns 0 and leaves the empty id.
  const ParseCase cases[] = {
      {FlexVar::FlexVar_Bool, "true", 10, 0, "true"},
      {FlexVar::FlexVar_Bool, "false", 10, 0, "false"},
      {FlexVar::FlexVar_Bool, "True", 10, -1, "false"},
      {FlexVar::FlexVar_Bool, "true ", 10, -1, "false"},
      {FlexVar::FlexVar_Char, "65", 10, 0, "A"},
      {FlexVar::FlexVar_Char, "A", 10, -1, ""},
      {FlexVar::FlexVar_UChar, "300", 10, 0, "44"},
      {FlexVar::FlexVar_Short, "-1", 10, 0, "-1"},
      {FlexVar::FlexVar_Short, "40000", 10, 0, "-25536"},
      {FlexVar::FlexVar_UShort, "-1", 10, 0, "65535"},
      {FlexVar::FlexVar_Int, " 12", 10, 0, "12"},
      {FlexVar::FlexVar_Int, "12 ", 10, -1, "0"},
      {FlexVar::FlexVar_Int, "   ", 10, -1, "0"},
      {FlexVar::FlexVar_Int, "0x1f", 0, 0, "31"},
      {FlexVar::FlexVar_Int, "017", 0, 0, "15"},
      {FlexVar::FlexVar_Int, "ff", 16, 0, "255"},
      {FlexVar::FlexVar_Int, "12", 99, -1, "0"},
      {FlexVar::FlexVar_UInt, "-1", 10, 0, "-1"},
      {FlexVar::FlexVar_Long, "3000000000", 10, 0, "2147483647"},
      {FlexVar::FlexVar_Long, "-3000000000", 10, 0, "-2147483648"},
      {FlexVar::FlexVar_ULong, "4294967295", 10, 0, "2147483647"},
      {FlexVar::FlexVar_Float, "2.5", 10, 0, "2.500000"},
      {FlexVar::FlexVar_Float, "2.5x", 10, -1, "0.000000"},
      {FlexVar::FlexVar_Double, "-1e3", 10, 0, "-1000.000000"},
      {FlexVar::FlexVar_CString, "any text", 10, 0, "any text"},
      {FlexVar::FlexVar_WString, "wide text", 10, 0, "wide text"},
      {FlexVar::FlexVar_ObjectID, "01234567-89ab-cdef-0011-aabbccddeeff", 10, 0,
       "01234567-89ab-cdef-0011-aabbccddeeff"},
      {FlexVar::FlexVar_ObjectID, "too short", 10, 0, "00000000-0000-0000-0000-000000000000"},
      {FlexVar::FlexVar_None, "1", 10, -1, ""},
      {FlexVar::FlexVar_Blob, "1", 10, -1, "Size 0 []"},
  };
  for (const ParseCase& c : cases) {
    // The variable starts with its kind's default, which is why the refused rows list "false", "0"
    // or an empty text as stored.
    FlexVar narrow(c.kind);
    EXPECT_EQ(narrow.setValueFromString(ACE_CString(c.text), c.base), c.result) << c.text;
    EXPECT_EQ(narrow.getType(), c.kind);
    EXPECT_STREQ(narrow.getValueAsString().c_str(), c.stored) << c.text;

    // The wide form follows the same rules.
    FlexVar wide(c.kind);
    const std::string text(c.text);
    // The texts are plain ASCII, so widening them character by character gives the same text.
    EXPECT_EQ(wide.setValueFromString(ACE_WString(std::wstring(text.begin(), text.end()).c_str()), c.base), c.result)
        << c.text;
    EXPECT_STREQ(wide.getValueAsString().c_str(), c.stored) << c.text;
  }
}

TEST(FlexVarText, UnsignedTextRoundTrip) {
  FlexVar v(4294967295u);
  FlexVar back(FlexVar::FlexVar_UInt);
  // The text in between is "-1". Parsed as unsigned it wraps back to 4294967295, so the signed
  // print form loses nothing.
  EXPECT_EQ(back.setValueFromString(v.getValueAsString(), 10), 0);
  EXPECT_EQ(back.getUInt(), 4294967295u);
}

TEST(FlexVarText, EmptyTextChangesNothing) {
  std::vector<unsigned char> bytes = {1};
  const FlexVar samples[] = {FlexVar(true), FlexVar(5), FlexVar(2.5), FlexVar(ACE_CString("x")),
                             FlexVar(ACE_Date_Time(1, 2, 2003)), FlexVar(blobOf(bytes)), FlexVar()};
  for (const FlexVar& sample : samples) {
    FlexVar v(sample);
    // Empty text counts as success for each sample, even for None and Blob, which refuse other
    // text. The value must stay as it was, not fall back to the default.
    EXPECT_EQ(v.setValueFromString(ACE_CString(""), 10), 0);
    EXPECT_EQ(v.setValueFromString(ACE_WString(L""), 10), 0);
    EXPECT_EQ(v.getValueAsString(), sample.getValueAsString());
  }
}

TEST(FlexVarText, DateTimeColumns) {
  struct Case {
    const char* text;
    long result;
    long day, month, year, hour, minute, second, usec;
  };
  // Fields are read at fixed columns: day at 0, month at 3, year at 6, hour at 11, minute at 14,
  // second at 17, microseconds at 20. A field out of range is stored as 0 and makes the result -1,
  // but the other fields are still set. Reading stops at the first character that is no digit, so
  // "5x" is day 5.
  const Case cases[] = {
      {"09-03-2024 07:08:05 000123", 0, 9, 3, 2024, 7, 8, 5, 123},
      {"32-01-2024 10:00:00 000000", -1, 0, 1, 2024, 10, 0, 0, 0},
      {"01-13-2024 10:00:00 000000", -1, 1, 0, 2024, 10, 0, 0, 0},
      {"01-12-2024 24:60:61 000000", -1, 1, 12, 2024, 0, 0, 0, 0},
      {"01-12-2024 10:00:00 -00001", -1, 1, 12, 2024, 10, 0, 0, 0},
      {"29/02/1900T23.59.59x999999", 0, 29, 2, 1900, 23, 59, 59, 999999},  // separators are not checked
      {"05-06-2007", 0, 5, 6, 2007, 0, 0, 0, 0},                           // columns beyond the end read as 0
      {"5", -1, 5, 0, 0, 0, 0, 0, 0},                                      // ...and a month of 0 is out of range
      {"5x-06-0099 1", 0, 5, 6, 99, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    FlexVar v(FlexVar::FlexVar_DateTime);
    EXPECT_EQ(v.setValueFromString(ACE_CString(c.text), 10), c.result) << c.text;
    const ACE_Date_Time& dt = v.getDateTime();
    EXPECT_EQ(dt.day(), c.day) << c.text;
    EXPECT_EQ(dt.month(), c.month) << c.text;
    EXPECT_EQ(dt.year(), c.year) << c.text;
    EXPECT_EQ(dt.hour(), c.hour) << c.text;
    EXPECT_EQ(dt.minute(), c.minute) << c.text;
    EXPECT_EQ(dt.second(), c.second) << c.text;
    EXPECT_EQ(dt.microsec(), c.usec) << c.text;
    // The text has no weekday column, so 0 is stored in place of the weekday of the clock reading
    // that v started with.
    EXPECT_EQ(dt.weekday(), 0) << c.text;
  }
}

TEST(FlexVarText, DateTimeTextRoundTrip) {
  FlexVar v(ACE_Date_Time(31, 12, 1999, 23, 59, 58, 999999, 5));
  // back begins with the current time, so a field that parsing did not set would show up in the
  // text.
  FlexVar back(FlexVar::FlexVar_DateTime);
  EXPECT_EQ(back.setValueFromString(v.getValueAsString(), 10), 0);
  EXPECT_STREQ(back.getValueAsString().c_str(), "31-12-1999 23:59:58 999999");
}

TEST(FlexVarText, SetTypeAndValue) {
  struct Case {
    const char* text;
    FlexVar::Type kind;
    const char* value;
  };
  // The markers are searched anywhere in the text and the first rule that fits wins: L" comes
  // before a plain quote, and a point before true, so "2.5true" is a double. A closing quote is
  // optional, and text after it is dropped. Whatever fits no rule becomes a Long made of its
  // leading digits, or 0 without any; 99999999999 stops at 2147483647.
  const Case cases[] = {
      {"L\"abc\"", FlexVar::FlexVar_WString, "abc"},
      {"xL\"abc", FlexVar::FlexVar_WString, "abc"},
      {"\"x\"y", FlexVar::FlexVar_CString, "x"},
      {"\"open", FlexVar::FlexVar_CString, "open"},
      {"\"\"", FlexVar::FlexVar_CString, ""},
      {"1.5", FlexVar::FlexVar_Double, "1.500000"},
      {"a.b", FlexVar::FlexVar_Double, "0.000000"},
      {"2.5true", FlexVar::FlexVar_Double, "2.500000"},
      {"untrue", FlexVar::FlexVar_Bool, "true"},
      {"falsehood", FlexVar::FlexVar_Bool, "false"},
      {"42abc", FlexVar::FlexVar_Long, "42"},
      {"abc", FlexVar::FlexVar_Long, "0"},
      {"-7", FlexVar::FlexVar_Long, "-7"},
      {"99999999999", FlexVar::FlexVar_Long, "2147483647"},
      {"", FlexVar::FlexVar_Long, "0"},
  };
  for (const Case& c : cases) {
    // Starting from a string shows that the old kind does not influence the choice. Even empty
    // text replaces it here, unlike in setValueFromString.
    FlexVar v(ACE_CString("previous"));
    v.setTypeAndValue(ACE_CString(c.text));
    EXPECT_EQ(v.getType(), c.kind) << c.text;
    EXPECT_STREQ(v.getValueAsString().c_str(), c.value) << c.text;
  }
  FlexVar w;
  w.setTypeAndValue(ACE_CString("L\"abc\""));
  // The narrow text form cannot tell a wide string from a narrow one, so the wide getter is
  // compared as well.
  EXPECT_TRUE(w.getWString() == ACE_WString(L"abc"));
}

}  // namespace
