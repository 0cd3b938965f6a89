// Comparison, arithmetic, hash and date validity of FlexVar.
#include <gtest/gtest.h>

#include <ace/ACE.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "FlexVar.h"

namespace {

// The casts in these helpers select the FlexVar constructor for the narrow kind; a plain literal
// such as 5 would make an Int.
FlexVar uchar(int v) { return FlexVar(static_cast<unsigned char>(v)); }
FlexVar ch(int v) { return FlexVar(static_cast<char>(v)); }
FlexVar sh(int v) { return FlexVar(static_cast<short>(v)); }
FlexVar ush(int v) { return FlexVar(static_cast<unsigned short>(v)); }
FlexVar cstr(const char* s) { return FlexVar(ACE_CString(s)); }
FlexVar wstr(const wchar_t* s) { return FlexVar(ACE_WString(s)); }
FlexVar date(long d, long mo, long y, long h = 0, long mi = 0, long s = 0, long us = 0, long wd = 0) {
  return FlexVar(ACE_Date_Time(d, mo, y, h, mi, s, us, wd));
}

// Each row gives a pair and its expected equality, less and greater. All three false means the
// pair is unordered, which holds for mixed kinds, for NaN, for separate blobs even with the same
// bytes, and for differing date-times.
TEST(FlexVarCompare, EqualityAndOrderTable) {
  unsigned char bytes[3] = {1, 2, 3};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    FlexVar a, b;
    bool eq, lt, gt;
  };
  const Case cases[] = {
      {FlexVar(5), FlexVar(5L), false, false, false},  // kinds never mix
      {FlexVar(5), FlexVar(6L), false, false, false},
      {FlexVar(), FlexVar(), true, false, false},
      {FlexVar(false), FlexVar(true), false, true, false},
      {ch(0x10), ch(0xF0), false, true, false},  // the analyser's char is unsigned
      {uchar(200), uchar(100), false, false, true},
      {sh(-1), sh(1), false, true, false},
      {ush(65535), ush(1), false, false, true},
      {FlexVar(-1), FlexVar(1), false, true, false},
      {FlexVar(-1L), FlexVar(1L), false, true, false},
      {FlexVar(4294967295u), FlexVar(1u), false, false, true},
      {FlexVar(4294967295UL), FlexVar(1UL), false, false, true},
      {FlexVar(0.0), FlexVar(-0.0), true, false, false},
      {FlexVar(nan), FlexVar(nan), false, false, false},
      {FlexVar(1.5f), FlexVar(2.5f), false, true, false},
      {cstr("ab"), cstr("ab"), true, false, false},
      {cstr("ab"), cstr("abc"), false, true, false},
      {cstr("b"), cstr("abc"), false, false, true},
      {cstr("\xff"), cstr("a"), false, false, true},  // unsigned bytes
      {wstr(L"ab"), wstr(L"abc"), false, true, false},
      // Memory order of the characters: the low byte of 0x0201 (0x01) sorts before that of 0x0102 (0x02).
      {wstr(L"\x0201"), wstr(L"\x0102"), false, true, false},
      {date(1, 2, 2024, 3, 4, 5, 6, 1), date(1, 2, 2024, 3, 4, 5, 6, 1), true, false, false},
      {date(1, 2, 2024, 3, 4, 5, 6, 1), date(1, 2, 2024, 3, 4, 5, 6, 2), false, false, false},
      {date(1, 2, 2023), date(1, 2, 2024), false, false, false},  // date-times have no order
      {FlexVar(Blob(bytes, 3, false)), FlexVar(Blob(bytes, 3, false)), false, false, false},
      {FlexVar(ObjectID()), FlexVar(ObjectID()), true, false, false},
  };
  for (const Case& c : cases) {
    // The text of both operands names the failing row, since the table has no labels.
    const std::string what = c.a.getValueAsString().c_str() + std::string(" vs ") + c.b.getValueAsString().c_str();
    EXPECT_EQ(c.a == c.b, c.eq) << what;
    // Inequality is the plain negation of equality, so unordered pairs count as unequal too.
    EXPECT_EQ(c.a != c.b, !c.eq) << what;
    EXPECT_EQ(c.a < c.b, c.lt) << what;
    EXPECT_EQ(c.a > c.b, c.gt) << what;
    // Swapping the operands must mirror the result, which catches an ordering that works in one
    // direction only.
    EXPECT_EQ(c.b < c.a, c.gt) << what;
    // The inclusive operators have to be false for unordered pairs. An implementation as "not
    // greater" would wrongly give true for NaN or for an Int against a Long.
    EXPECT_EQ(c.a <= c.b, c.lt || c.eq) << what;
    EXPECT_EQ(c.a >= c.b, c.gt || c.eq) << what;
  }
}

// Identity counts before content: a blob or a NaN equals itself, although the table above expects
// two separate ones with the same content to differ. For the same reason a date-time is <= itself
// without having an order.
TEST(FlexVarCompare, AVariableEqualsItself) {
  unsigned char bytes[3] = {1, 2, 3};
  FlexVar blob(Blob(bytes, 3, false));
  EXPECT_TRUE(blob == blob);
  FlexVar nan(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(nan == nan);
  EXPECT_FALSE(nan < nan);
  FlexVar d = date(1, 1, 2000);
  EXPECT_TRUE(d <= d);
  EXPECT_FALSE(d < d);
}

// The result is computed while the table is being built, so the loop only compares its kind and
// text. Kind None with an empty text marks an operation that is not defined for the operands.
struct ArithCase {
  const char* what;
  FlexVar result;
  FlexVar::Type kind;
  const char* text;
};

// Kinds narrower than int give an Int, as in C++, and other kinds keep their own. Results wrap at
// 32 bits: 65535 * 65535 is 4294836225, and less 4294967296 that is -131071. Integer division
// truncates toward zero, so -7 / 2 is -3. Operands of different kinds, such as Int and UInt, give
// None rather than a conversion.
TEST(FlexVarArithmetic, PromotionWrapAndRounding) {
  const ArithCase cases[] = {
      {"short+short", sh(3) + sh(4), FlexVar::FlexVar_Int, "7"},
      {"int+uint", FlexVar(7) + FlexVar(1u), FlexVar::FlexVar_None, ""},
      {"uint 0-1", FlexVar(0u) - FlexVar(1u), FlexVar::FlexVar_UInt, "-1"},
      {"int 7/-2", FlexVar(7) / FlexVar(-2), FlexVar::FlexVar_Int, "-3"},
      {"int -7/2", FlexVar(-7) / FlexVar(2), FlexVar::FlexVar_Int, "-3"},
      {"ushort*ushort", ush(65535) * ush(65535), FlexVar::FlexVar_Int, "-131071"},
      {"uchar-uchar", uchar(3) - uchar(5), FlexVar::FlexVar_Int, "-2"},
      {"char+char", ch(200) + ch(100), FlexVar::FlexVar_Int, "300"},  // unsigned char widened
      {"char/char", ch(200) / ch(3), FlexVar::FlexVar_Int, "66"},
      {"short/short", sh(-32768) / sh(-1), FlexVar::FlexVar_Int, "32768"},
      {"int wrap", FlexVar(INT_MAX) + FlexVar(1), FlexVar::FlexVar_Int, "-2147483648"},
      {"int mul wrap", FlexVar(65536) * FlexVar(65536), FlexVar::FlexVar_Int, "0"},
      {"uint/uint", FlexVar(4294967295u) / FlexVar(2u), FlexVar::FlexVar_UInt, "2147483647"},
      {"long", FlexVar(-6L) * FlexVar(7L), FlexVar::FlexVar_Long, "-42"},
      {"ulong", FlexVar(10UL) - FlexVar(11UL), FlexVar::FlexVar_ULong, "-1"},
      {"float", FlexVar(1.5f) * FlexVar(2.0f), FlexVar::FlexVar_Float, "3.000000"},
      {"double", FlexVar(1.0) / FlexVar(4.0), FlexVar::FlexVar_Double, "0.250000"},
      {"bool", FlexVar(true) + FlexVar(true), FlexVar::FlexVar_None, ""},
      {"none", FlexVar() + FlexVar(), FlexVar::FlexVar_None, ""},
      {"strings", cstr("a") + cstr("b"), FlexVar::FlexVar_None, ""},
      {"dates", date(1, 1, 2000) - date(1, 1, 2000), FlexVar::FlexVar_None, ""},
  };
  for (const ArithCase& c : cases) {
    EXPECT_EQ(c.result.getType(), c.kind) << c.what;
    EXPECT_STREQ(c.result.getValueAsString().c_str(), c.text) << c.what;
  }
  // The table shows this value as "-1" because the text form of a UInt is signed; the stored value
  // is still the unsigned 4294967295.
  EXPECT_EQ((FlexVar(0u) - FlexVar(1u)).getUInt(), 4294967295u);
}

// Integer kinds never trap: a zero divisor gives the empty value, INT_MIN / -1 wraps.
TEST(FlexVarArithmetic, IntegerDivisionNeverEndsTheProcess) {
  // One division for each of the eight integer kinds, because the narrow ones must be checked as
  // well even though their results widen to Int.
  const FlexVar zeros[] = {ch(5) / ch(0),   uchar(5) / uchar(0), sh(5) / sh(0),      ush(5) / ush(0),
                           FlexVar(5) / FlexVar(0), FlexVar(5u) / FlexVar(0u), FlexVar(5L) / FlexVar(0L),
                           FlexVar(5UL) / FlexVar(0UL)};
  for (const FlexVar& r : zeros) EXPECT_EQ(r.getType(), FlexVar::FlexVar_None);

  // The true quotient, 2147483648, is one more than an Int can hold, and the plain machine
  // division traps on some processors. The wrapped result is INT_MIN again.
  FlexVar q = FlexVar(INT_MIN) / FlexVar(-1);
  EXPECT_EQ(q.getType(), FlexVar::FlexVar_Int);
  EXPECT_EQ(q.getInt(), INT_MIN);
  // The Long kind wraps at 32 bits as well, even where the host's long has 64 and could hold the
  // quotient.
  FlexVar l = FlexVar(static_cast<long>(INT_MIN)) / FlexVar(-1L);
  EXPECT_EQ(l.getType(), FlexVar::FlexVar_Long);
  EXPECT_EQ(l.getLong(), INT_MIN);

  // Floating-point kinds are not guarded against zero; they follow IEEE arithmetic and yield
  // infinity or NaN.
  EXPECT_TRUE(std::isinf((FlexVar(1.0) / FlexVar(0.0)).getDouble()));
  EXPECT_TRUE(std::isnan((FlexVar(0.0f) / FlexVar(0.0f)).getFloat()));
}

// Unlike the binary operators, the compound ones keep the kind of the left side and wrap in its
// width: 250 + 10 is 260, which leaves 4 in an unsigned char, and 32767 + 1 becomes -32768 in a
// short.
TEST(FlexVarArithmetic, CompoundAssignment) {
  FlexVar u = uchar(250);
  u += uchar(10);
  EXPECT_EQ(u.getUChar(), 4);
  FlexVar s = sh(32767);
  s += sh(1);
  EXPECT_EQ(s.getShort(), -32768);
  FlexVar i(5);
  i -= FlexVar(7);
  EXPECT_EQ(i.getInt(), -2);
  i += FlexVar(1L);  // another kind: unchanged
  EXPECT_EQ(i.getInt(), -2);
  FlexVar d(1.5);
  d -= FlexVar(0.25);
  EXPECT_EQ(d.getDouble(), 1.25);

  FlexVar text = cstr("ab");
  text += cstr("cd");
  EXPECT_STREQ(text.getCString().c_str(), "abcd");
  // A wide string is another kind than a narrow one, so nothing is appended and nothing converted.
  text += wstr(L"ef");
  EXPECT_STREQ(text.getCString().c_str(), "abcd");
  text += cstr("");
  EXPECT_STREQ(text.getCString().c_str(), "abcd");
  FlexVar wide = wstr(L"x");
  wide += wstr(L"y");
  EXPECT_TRUE(wide.getWString() == ACE_WString(L"xy"));
  text -= cstr("cd");  // strings only join
  EXPECT_STREQ(text.getCString().c_str(), "abcd");

  FlexVar b(true);
  // Bool has no arithmetic, so the variable keeps both its value and its kind.
  b += FlexVar(true);
  EXPECT_TRUE(b.getBool());
}

TEST(FlexVarArithmetic, IncrementAndDecrement) {
  FlexVar b(true);
  b++;
  EXPECT_EQ(b.getType(), FlexVar::FlexVar_Bool);
  EXPECT_TRUE(b.getBool());
  FlexVar d(1.5);
  // The postfix form returns the variable itself, already changed, and not a copy of the old value
  // as the built-in operator does: 1.5 reads as 2.5 through the reference.
  FlexVar& same = d++;
  EXPECT_EQ(&same, &d);
  EXPECT_EQ(same.getDouble(), 2.5);
  FlexVar u = uchar(255);
  // Steps wrap in the variable's own width, so 255 goes to 0 and back, and the short below goes
  // from -32768 to 32767.
  u++;
  EXPECT_EQ(u.getUChar(), 0);
  u--;
  EXPECT_EQ(u.getUChar(), 255);
  FlexVar s = sh(-32768);
  s--;
  EXPECT_EQ(s.getShort(), 32767);
  FlexVar i(INT_MAX);
  i++;
  EXPECT_EQ(i.getInt(), INT_MIN);
  FlexVar f(0.5f);
  f--;
  EXPECT_EQ(f.getFloat(), -0.5f);
  FlexVar text = cstr("a");
  // Kinds without a step, here a string, ignore the operator.
  text++;
  EXPECT_STREQ(text.getCString().c_str(), "a");
}

TEST(FlexVarHash, ByKind) {
  ObjectID id;
  // The first group of the text is the identifier's first word, which alone forms its hash, hence
  // the 0x89abcdef expected below.
  id.setFromString("89abcdef-0000-0000-0000-000000000001");
  struct Case {
    FlexVar value;
    unsigned long hash;
  };
  // Signed integers hash as their 32-bit pattern, so -1 gives 4294967295 from a short as well as
  // from an Int. Floating values are truncated and held to the unsigned 32-bit range: 2.9 gives 2,
  // -3.7 gives 0 and 1e12 gives 4294967295, with NaN as 0. A date-time hashes to its minute, 47 in
  // the table, and None, Bool and an empty blob to 0.
  const Case cases[] = {
      {FlexVar(), 0},
      {FlexVar(true), 0},
      {FlexVar(Blob()), 0},
      {uchar(200), 200},
      {ch(200), 200},
      {ush(65535), 65535},
      {sh(-1), 4294967295ul},
      {FlexVar(-1), 4294967295ul},
      {FlexVar(-2L), 4294967294ul},
      {FlexVar(4000000000u), 4000000000ul},
      {FlexVar(2.9), 2},
      {FlexVar(-3.7f), 0},
      {FlexVar(3.7f), 3},
      {FlexVar(std::numeric_limits<double>::quiet_NaN()), 0},
      {FlexVar(1e12), 4294967295ul},
      {FlexVar(4294967295.5), 4294967295ul},
      {date(1, 2, 2024, 13, 47, 5), 47},
      {FlexVar(id), 0x89abcdeful},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.value.hash(), c.hash) << c.value.getTypeName().c_str() << " " << c.value.getValueAsString().c_str();
}

TEST(FlexVarHash, StringsUseAcePjwOverTheirBytes) {
  // The last text has bytes above 0x7F, where signed and unsigned treatment of char could give
  // different hashes.
  const char* texts[] = {"", "a", "MemTotal", "a rather longer text that wraps the hash several times", "\xe9t\xe9"};
  for (const char* t : texts) {
    const size_t len = std::strlen(t);
    // The mask is for hosts with a 64-bit unsigned long, where the ACE function may return more
    // than the 32 bits FlexVar keeps.
    EXPECT_EQ(cstr(t).hash(), ACE::hash_pjw(t, len) & 0xFFFFFFFFul) << t;
  }
  EXPECT_EQ(cstr("MemTotal").hash(), ACE::hash_pjw("MemTotal"));
  const ACE_WString wide(L"MemTotal");
  // The wide text is hashed as raw memory, so its length in characters is multiplied by
  // sizeof(wchar_t). The hash therefore depends on the host's character size and byte order.
  EXPECT_EQ(FlexVar(wide).hash(),
            ACE::hash_pjw(reinterpret_cast<const char*>(wide.c_str()), wide.length() * sizeof(wchar_t)) & 0xFFFFFFFFul);
  // Hashes stay within 32 bits whatever the host's long.
  EXPECT_LE(cstr("\xff\xfe\xfd\xfc\xfb\xfa").hash(), 0xFFFFFFFFul);
}

TEST(FlexVarHash, EqualValuesHashEqually) {
  EXPECT_EQ(cstr("abc").hash(), cstr("abc").hash());
  // These dates are not equal; they share a hash because both have minute 30. Such collisions are
  // accepted, and equality has to be tested separately.
  EXPECT_EQ(date(1, 1, 2000, 1, 30).hash(), date(2, 2, 2001, 2, 30).hash());
}

TEST(FlexVarDate, Validity) {
  struct Case {
    FlexVar value;
    bool valid;
  };
  // Leap years follow the Gregorian rule: 2000 is divisible by 400 and has a 29 February, 1900 is
  // divisible only by 100 and has none. Hours, minutes and seconds must lie below 24, 60 and 60,
  // while microseconds are not limited, so 5000000 passes. Other kinds are never valid dates, not
  // even a string that reads like one.
  const Case cases[] = {
      {date(29, 2, 2024), true},
      {date(29, 2, 2023), false},
      {date(29, 2, 2000), true},
      {date(29, 2, 1900), false},
      {date(31, 4, 2024), false},
      {date(30, 4, 2024), true},
      {date(31, 12, 2024, 23, 59, 59), true},
      {date(1, 1, 2024, 24), false},
      {date(1, 1, 2024, 0, 60), false},
      {date(1, 1, 2024, 0, 0, 60), false},
      {date(1, 1, 2024, -1), false},
      {date(0, 1, 2024), false},
      {date(1, 0, 2024), false},
      {date(1, 13, 2024), false},
      {date(1, 1, 2024, 0, 0, 0, 5000000), true},
      {date(1, 1, -5), true},  // the year is not checked
      {FlexVar(5), false},
      {cstr("01-01-2024 00:00:00 000000"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.isValidDate(), c.valid) << c.value.getValueAsString().c_str();
}

}  // namespace
