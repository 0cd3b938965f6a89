// Comparison, arithmetic, hash and date validity of FlexVar. Values only ever compare or combine
// with values of their own kind.
#include <ace/ACE.h>

#include <cstring>

#include "FlexVar.h"

namespace {

// FlexVar_Char as the analyser sees it.
int charValue(char aValue) {
  // The same byte gives two numbers: 0xFF is -1 when mCharIsSigned is set and 255 when it is not.
  // Arithmetic, operator< and hash() all read a Char through here, so a change of that flag moves
  // the order and the hash of values already stored.
  return FlexVar::mCharIsSigned ? static_cast<int>(static_cast<signed char>(aValue))
                                : static_cast<int>(static_cast<unsigned char>(aValue));
}

// Bytes compared as unsigned over the shorter length, then the shorter first.
bool bytesLess(const void* aLeft, size_t aLeftBytes, const void* aRight, size_t aRightBytes) {
  // Two equal prefixes are decided by length: "ab" against "abc" compares 2 bytes as equal, then 2
  // < 3 makes "ab" the lesser. Two equal strings give false both ways round, as a strict order
  // needs.
  const size_t common = aLeftBytes < aRightBytes ? aLeftBytes : aRightBytes;
  // An empty side leaves nothing to compare, so memcmp is skipped and the lengths decide alone.
  const int order = common == 0 ? 0 : std::memcmp(aLeft, aRight, common);
  if (order != 0) return order < 0;
  return aLeftBytes < aRightBytes;
}

// Wraps a 64-bit intermediate into 32 bits (two's complement), so no signed overflow occurs.
std::int32_t wrap32(long long aValue) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(aValue)); }

// Selects the operation inside signedOp, unsignedOp and floatOp, so that arithmetic() needs its
// switch over kinds just once for all four operators.
enum class Op { Add, Sub, Mul, Div };

// Signed arithmetic done in 64 bits and wrapped to 32; false for a zero divisor.
bool signedOp(Op aOp, long long aLeft, long long aRight, std::int32_t& aResult) {
  // Two 32-bit operands cannot overflow the 64-bit intermediate. 2147483647 + 1 becomes 2147483648
  // and wraps to -2147483648; 65536 * 65536 is 2^32 and wraps to 0.
  switch (aOp) {
    case Op::Add: aResult = wrap32(aLeft + aRight); return true;
    case Op::Sub: aResult = wrap32(aLeft - aRight); return true;
    case Op::Mul: aResult = wrap32(aLeft * aRight); return true;
    case Op::Div:
      // Must come before the division, since an integer division by zero is undefined. aResult
      // stays untouched, and the caller has to test the return value before using it.
      if (aRight == 0) return false;
      // In 64 bits INT_MIN / -1 is 2^31, which wraps back to INT_MIN instead of trapping.
      aResult = wrap32(aLeft / aRight);
      return true;
  }
  return false;
}

// Unsigned counterpart of signedOp with the same contract: false means a zero divisor and an
// unwritten aResult. Results are modulo 2^32, so 3 - 5 gives 4294967294.
bool unsignedOp(Op aOp, std::uint32_t aLeft, std::uint32_t aRight, std::uint32_t& aResult) {
  switch (aOp) {
    case Op::Add: aResult = aLeft + aRight; return true;
    case Op::Sub: aResult = aLeft - aRight; return true;
    // The product is formed in 64 bits and its low 32 bits are kept.
    case Op::Mul: aResult = static_cast<std::uint32_t>(static_cast<std::uint64_t>(aLeft) * aRight); return true;
    case Op::Div:
      if (aRight == 0) return false;
      aResult = aLeft / aRight;
      return true;
  }
  return false;
}

// There is no failure result here: floating division by zero yields a value, so arithmetic()
// stores whatever comes back without a check.
template <typename T>
T floatOp(Op aOp, T aLeft, T aRight) {
  switch (aOp) {
    case Op::Add: return aLeft + aRight;
    case Op::Sub: return aLeft - aRight;
    case Op::Mul: return aLeft * aRight;
    case Op::Div: return aLeft / aRight;  // IEEE: infinity or not-a-number for a zero divisor
  }
  return T(0);
}

// Result of an arithmetic operator; an integer division by zero gives the empty value.
FlexVar arithmetic(Op aOp, const FlexVar& aLeft, const FlexVar& aRight) {
  FlexVar result;
  // Kinds are not promoted to each other: an Int plus a Long gives the empty value, even though
  // both are held in 32 bits.
  if (aLeft.getType() != aRight.getType()) return result;
  std::int32_t s = 0;
  std::uint32_t u = 0;
  switch (aLeft.getType()) {
    case FlexVar::FlexVar_Char:
      // Both branches store an Int. In the unsigned one, 3 - 5 is computed as 4294967294 and the
      // cast turns it into -2, the same bits that signedOp would give.
      if (FlexVar::mCharIsSigned) {
        if (signedOp(aOp, charValue(aLeft.getChar()), charValue(aRight.getChar()), s)) result.setInt(s);
      } else if (unsignedOp(aOp, charValue(aLeft.getChar()), charValue(aRight.getChar()), u)) {
        result.setInt(static_cast<std::int32_t>(u));
      }
      break;
    case FlexVar::FlexVar_UChar:
      // Kinds narrower than 32 bits widen to Int, so the result is not cut to the operand's width:
      // UChar 200 + 100 gives Int 300, and 3 - 5 gives Int -2. operator+= works differently and
      // stays within the kind.
      if (signedOp(aOp, aLeft.getUChar(), aRight.getUChar(), s)) result.setInt(s);
      break;
    case FlexVar::FlexVar_Short:
      if (signedOp(aOp, aLeft.getShort(), aRight.getShort(), s)) result.setInt(s);
      break;
    case FlexVar::FlexVar_UShort:
      if (signedOp(aOp, aLeft.getUShort(), aRight.getUShort(), s)) result.setInt(s);
      break;
    case FlexVar::FlexVar_Int:
      if (signedOp(aOp, aLeft.getInt(), aRight.getInt(), s)) result.setInt(s);
      break;
    case FlexVar::FlexVar_UInt:
      if (unsignedOp(aOp, aLeft.getUInt(), aRight.getUInt(), u)) result.setUInt(u);
      break;
    case FlexVar::FlexVar_Long:
      if (signedOp(aOp, aLeft.getLong(), aRight.getLong(), s)) result.setLong(s);
      break;
    case FlexVar::FlexVar_ULong:
      // The operands are cut to 32 bits first, so that the result is the same where unsigned long
      // has 64 bits.
      if (unsignedOp(aOp, static_cast<std::uint32_t>(aLeft.getULong()), static_cast<std::uint32_t>(aRight.getULong()), u))
        result.setULong(u);
      break;
    case FlexVar::FlexVar_Float: result.setFloat(floatOp(aOp, aLeft.getFloat(), aRight.getFloat())); break;
    case FlexVar::FlexVar_Double: result.setDouble(floatOp(aOp, aLeft.getDouble(), aRight.getDouble())); break;
    // Booleans, strings, date-times, Blobs and identifiers have no binary arithmetic and give the
    // empty value. Joining strings is done by operator+=, not by operator+.
    default: break;
  }
  return result;
}

}  // namespace

// Reads pDateTime without looking at mType, so the caller must already know that this value is a
// date-time; operator== does. The weekday counts too: two values with the same date and time but
// different stored weekdays are unequal.
bool FlexVar::compareACE_Date_Time(const ACE_Date_Time& aValue) const {
  const ACE_Date_Time& mine = *mValue.pDateTime;
  return mine.year() == aValue.year() && mine.month() == aValue.month() && mine.day() == aValue.day() &&
         mine.hour() == aValue.hour() && mine.minute() == aValue.minute() && mine.second() == aValue.second() &&
         mine.microsec() == aValue.microsec() && mine.weekday() == aValue.weekday();
}

bool FlexVar::operator==(const FlexVar& aObject) const {
  // The identity test comes first because it makes a Blob, or a not-a-number Float or Double,
  // equal to itself; the cases below would answer false for both.
  if (this == &aObject) return true;
  if (mType != aObject.mType) return false;
  const Value& other = aObject.mValue;
  switch (mType) {
    case FlexVar_Bool: return mValue.xBool == other.xBool;
    case FlexVar_Char:
    // Signed and unsigned kinds of one width are compared through the unsigned member. For
    // equality just the bits matter, so the sign plays no part, unlike in operator<.
    case FlexVar_UChar: return mValue.UChar == other.UChar;
    case FlexVar_Short:
    case FlexVar_UShort: return mValue.UShort == other.UShort;
    case FlexVar_Int:
    case FlexVar_UInt:
    case FlexVar_Long:
    case FlexVar_ULong: return mValue.UInt == other.UInt;
    case FlexVar_Float: return mValue.Float == other.Float;
    case FlexVar_Double: return mValue.Double == other.Double;
    case FlexVar_CString: return *mValue.pCString == *other.pCString;
    case FlexVar_WString: return *mValue.pWString == *other.pWString;
    case FlexVar_DateTime: return compareACE_Date_Time(*other.pDateTime);
    case FlexVar_ObjectID: return *mValue.mObjectID == *other.mObjectID;
    case FlexVar_Blob: return false;  // two Blobs are never equal unless they are one variable
    default: return true;             // FlexVar_None (and kinds outside the table) hold no value
  }
}

bool FlexVar::operator!=(const FlexVar& aObject) const { return !(*this == aObject); }

bool FlexVar::operator<(const FlexVar& aObject) const {
  // Values of different kinds are unordered: for an Int 1 and a Long 2, <, > and == are all false.
  // Code that sorts mixed kinds cannot take "neither is less" to mean equal.
  if (this == &aObject || mType != aObject.mType) return false;
  const Value& other = aObject.mValue;
  switch (mType) {
    case FlexVar_Bool: return !mValue.xBool && other.xBool;
    case FlexVar_Char: return charValue(mValue.Char) < charValue(other.Char);
    case FlexVar_UChar: return mValue.UChar < other.UChar;
    case FlexVar_Short: return mValue.Short < other.Short;
    case FlexVar_UShort: return mValue.UShort < other.UShort;
    case FlexVar_Int:
    // Signed and unsigned kinds need separate members here: the bits 0xFFFFFFFF are -1 and sort
    // below 0 as Int, but are 4294967295 and sort above it as UInt.
    case FlexVar_Long: return mValue.Int < other.Int;
    case FlexVar_UInt:
    case FlexVar_ULong: return mValue.UInt < other.UInt;
    case FlexVar_Float: return mValue.Float < other.Float;
    case FlexVar_Double: return mValue.Double < other.Double;
    case FlexVar_CString:
      return bytesLess(mValue.pCString->c_str(), mValue.pCString->length(), other.pCString->c_str(),
                       other.pCString->length());
    // The result depends on the byte order of the platform. On a little-endian machine the
    // character 0x0100 starts with byte 00 and sorts before 0x0001, which starts with byte 01.
    case FlexVar_WString:
      // Memory order of the character arrays, as ACE orders wide strings.
      return bytesLess(mValue.pWString->c_str(), mValue.pWString->length() * sizeof(wchar_t),
                       other.pWString->c_str(), other.pWString->length() * sizeof(wchar_t));
    default: return false;  // none, date-time, Blob and identifier have no order
  }
}

bool FlexVar::operator>(const FlexVar& aObject) const { return aObject < *this; }
// Built from < and ==, not as the negation of >. Different kinds therefore give false instead of
// true, and so does a not-a-number compared with another variable. Two kinds without an order can
// still satisfy <= by being equal, as two identical date-times do.
bool FlexVar::operator<=(const FlexVar& aObject) const { return *this < aObject || *this == aObject; }
bool FlexVar::operator>=(const FlexVar& aObject) const { return *this > aObject || *this == aObject; }

FlexVar FlexVar::operator+(const FlexVar& aObject) const { return arithmetic(Op::Add, *this, aObject); }
FlexVar FlexVar::operator-(const FlexVar& aObject) const { return arithmetic(Op::Sub, *this, aObject); }
FlexVar FlexVar::operator*(const FlexVar& aObject) const { return arithmetic(Op::Mul, *this, aObject); }
FlexVar FlexVar::operator/(const FlexVar& aObject) const { return arithmetic(Op::Div, *this, aObject); }

// In place at the kind's own width: unsigned 32-bit arithmetic, truncated to the kind.
FlexVar& FlexVar::operator+=(const FlexVar& aObject) {
  // A mismatch of kinds leaves the left side as it was and reports nothing to the caller.
  if (mType != aObject.mType) return *this;
  const Value& o = aObject.mValue;
  switch (mType) {
    case FlexVar_Char:
    // The sum is cut back to 8 bits, so the kind never changes: 200 + 100 is 300, stored as 44.
    case FlexVar_UChar: mValue.UChar = static_cast<unsigned char>(mValue.UChar + o.UChar); break;
    case FlexVar_Short:
    case FlexVar_UShort: mValue.UShort = static_cast<unsigned short>(mValue.UShort + o.UShort); break;
    case FlexVar_Int:
    case FlexVar_UInt:
    case FlexVar_Long:
    // Adding through the unsigned member gives the signed kinds defined wrap-around: 2147483647 +
    // 1 leaves the bits 0x80000000, which an Int reads as -2147483648.
    case FlexVar_ULong: mValue.UInt = mValue.UInt + o.UInt; break;
    case FlexVar_Float: mValue.Float += o.Float; break;
    case FlexVar_Double: mValue.Double += o.Double; break;
    case FlexVar_CString: *mValue.pCString += *o.pCString; break;
    case FlexVar_WString: *mValue.pWString += *o.pWString; break;
    default: break;
  }
  return *this;
}

// Mirrors operator+=, with the same silent return for different kinds and the same wrap: UChar 3 -
// 5 stores 254. Strings have no subtraction and stay unchanged.
FlexVar& FlexVar::operator-=(const FlexVar& aObject) {
  if (mType != aObject.mType) return *this;
  const Value& o = aObject.mValue;
  switch (mType) {
    case FlexVar_Char:
    case FlexVar_UChar: mValue.UChar = static_cast<unsigned char>(mValue.UChar - o.UChar); break;
    case FlexVar_Short:
    case FlexVar_UShort: mValue.UShort = static_cast<unsigned short>(mValue.UShort - o.UShort); break;
    case FlexVar_Int:
    case FlexVar_UInt:
    case FlexVar_Long:
    case FlexVar_ULong: mValue.UInt = mValue.UInt - o.UInt; break;
    case FlexVar_Float: mValue.Float -= o.Float; break;
    case FlexVar_Double: mValue.Double -= o.Double; break;
    default: break;
  }
  return *this;
}

// Although this is the postfix form, it returns this object after the change, so the expression
// yields the new value and no copy is made. Integers wrap at their own width: a UChar of 255
// becomes 0. Kinds without a number are left alone.
FlexVar& FlexVar::operator++(int) {
  switch (mType) {
    case FlexVar_Char:
    case FlexVar_UChar: mValue.UChar = static_cast<unsigned char>(mValue.UChar + 1u); break;
    case FlexVar_Short:
    case FlexVar_UShort: mValue.UShort = static_cast<unsigned short>(mValue.UShort + 1u); break;
    case FlexVar_Int:
    case FlexVar_UInt:
    case FlexVar_Long:
    case FlexVar_ULong: mValue.UInt += 1u; break;
    case FlexVar_Float: mValue.Float += 1.0f; break;
    case FlexVar_Double: mValue.Double += 1.0; break;
    default: break;
  }
  return *this;
}

// Counterpart of the increment, also returning the changed object. A UShort of 0 becomes 65535,
// and a UInt of 0 becomes 4294967295.
FlexVar& FlexVar::operator--(int) {
  switch (mType) {
    case FlexVar_Char:
    case FlexVar_UChar: mValue.UChar = static_cast<unsigned char>(mValue.UChar - 1u); break;
    case FlexVar_Short:
    case FlexVar_UShort: mValue.UShort = static_cast<unsigned short>(mValue.UShort - 1u); break;
    case FlexVar_Int:
    case FlexVar_UInt:
    case FlexVar_Long:
    case FlexVar_ULong: mValue.UInt -= 1u; break;
    case FlexVar_Float: mValue.Float -= 1.0f; break;
    case FlexVar_Double: mValue.Double -= 1.0; break;
    default: break;
  }
  return *this;
}

namespace {
unsigned long floatHash(double aValue) {
  // Written as a negated comparison so that not-a-number, for which each ordered comparison is
  // false, is caught here as well.
  if (!(aValue > 0.0)) return 0;  // negative, zero and not-a-number
  // The cast below is undefined for values that do not fit 32 bits, so larger ones and infinity
  // share the top hash. Fractions are dropped: 3.1 and 3.9 both hash to 3.
  if (aValue >= 4294967296.0) return 0xFFFFFFFFul;
  return static_cast<unsigned long>(static_cast<std::uint32_t>(aValue));
}

// ACE's PJW hash over raw bytes, kept to 32 bits as on the analyser.
unsigned long pjw(const void* aBytes, size_t aLength) {
  return ACE::hash_pjw(static_cast<const char*>(aBytes), aLength) & 0xFFFFFFFFul;
}
}  // namespace

// The kind is not mixed in, so an Int 7 and a UChar 7 share a hash though they are unequal. Users
// of the hash must still compare with operator==.
unsigned long FlexVar::hash() const {
  switch (mType) {
    // Sign extension to 32 bits comes before the conversion to unsigned: a Char of -1 hashes to
    // 4294967295, while a UChar of 255 hashes to 255.
    case FlexVar_Char: return static_cast<std::uint32_t>(charValue(mValue.Char));
    case FlexVar_UChar: return mValue.UChar;
    case FlexVar_Short: return static_cast<std::uint32_t>(static_cast<std::int32_t>(mValue.Short));
    case FlexVar_UShort: return mValue.UShort;
    case FlexVar_Int:
    case FlexVar_UInt:
    case FlexVar_Long:
    case FlexVar_ULong: return mValue.UInt;
    case FlexVar_Float: return floatHash(mValue.Float);
    case FlexVar_Double: return floatHash(mValue.Double);
    case FlexVar_CString: return pjw(mValue.pCString->c_str(), mValue.pCString->length());
    case FlexVar_WString: return pjw(mValue.pWString->c_str(), mValue.pWString->length() * sizeof(wchar_t));
    // Date-times with the same minute collide, whatever their day or hour. Equal ones still agree,
    // because operator== compares the minute too.
    case FlexVar_DateTime: return static_cast<std::uint32_t>(mValue.pDateTime->minute());
    case FlexVar_ObjectID: return static_cast<std::uint32_t>(mValue.mObjectID->hash());
    default: return 0;  // none, boolean, Blob
  }
}

bool FlexVar::isLeapYear(const long& aYear) const {
  // Gregorian rule: 2024 is a leap year, 1900 is not because it divides by 100, and 2000 is
  // because it divides by 400.
  return (aYear % 4 == 0 && aYear % 100 != 0) || aYear % 400 == 0;
}

bool FlexVar::isValidDate() const {
  if (mType != FlexVar_DateTime) return false;
  const ACE_Date_Time& dt = *mValue.pDateTime;
  // True outside 0..aLimit, so negative fields are rejected as well. Year, microseconds and
  // weekday are not examined by this method.
  auto above = [](long aValue, long aLimit) { return aValue < 0 || aValue > aLimit; };
  if (above(dt.hour(), 23) || above(dt.minute(), 59) || above(dt.second(), 59)) return false;
  // Has to precede the table lookup, where month - 1 is used as the index.
  if (dt.month() < 1 || dt.month() > 12) return false;
  static const long days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  long length = days[dt.month() - 1];
  // 29 February passes for 2024 and fails for 1900, where the length stays 28.
  if (dt.month() == 2 && isLeapYear(dt.year())) length = 29;
  return dt.day() >= 1 && dt.day() <= length;
}
