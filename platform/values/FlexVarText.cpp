// Text form of every kind and the parsing of text into a value.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "FlexVar.h"

namespace {

// Narrow text keeps the low 8 bits of each wide character; widening zero-extends.
std::string narrow(const wchar_t* aText, size_t aLength) {
  std::string out;
  out.reserve(aLength);
  // The character 0x20AC becomes the byte 0xAC, so text beyond 8 bits does not survive a trip
  // through narrow and widen. The loop runs by length, and embedded zeros are kept.
  for (size_t i = 0; i < aLength; ++i) out.push_back(static_cast<char>(static_cast<unsigned char>(aText[i] & 0xFF)));
  return out;
}

std::wstring widen(const char* aText, size_t aLength) {
  std::wstring out;
  out.reserve(aLength);
  // Going through unsigned char stops sign extension where char is signed: the byte 0xE9 becomes
  // 0x00E9, not a negative value.
  for (size_t i = 0; i < aLength; ++i) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(aText[i])));
  return out;
}

// The analyser's long is 32 bits: conversions saturate at its limits.
long clampToInt32(long long aValue) {
  // 3000000000 becomes 2147483647. Text too long even for 64 bits also ends at the limit, since
  // strtoll itself saturates first.
  if (aValue > INT32_MAX) return INT32_MAX;
  if (aValue < INT32_MIN) return INT32_MIN;
  return static_cast<long>(aValue);
}

// These overloads let the templates below pick the narrow or wide library function from the
// character type of the pointer.
long long toLongLong(const char* aText, char** aEnd, int aBase) { return std::strtoll(aText, aEnd, aBase); }
long long toLongLong(const wchar_t* aText, wchar_t** aEnd, int aBase) { return std::wcstoll(aText, aEnd, aBase); }
double toDouble(const char* aText, char** aEnd) { return std::strtod(aText, aEnd); }
double toDouble(const wchar_t* aText, wchar_t** aEnd) { return std::wcstod(aText, aEnd); }

// Base outside what the system library accepts: nothing converts.
bool baseUsable(int aBase) { return aBase == 0 || (aBase >= 2 && aBase <= 36); }

// Signed 32-bit conversion of the whole text; false unless every character was consumed.
template <typename CharT>
bool wholeLong(const std::basic_string<CharT>& aText, int aBase, long& aValue) {
  if (!baseUsable(aBase)) return false;
  CharT* end = nullptr;
  errno = 0;
  long long value = toLongLong(aText.c_str(), &end, aBase);
  // The first test catches text without a number, the second anything left over: "12a" and "12 "
  // fail. " 12" passes, because the library skips leading white space. An embedded zero also
  // fails, as the conversion stops before size().
  if (end == aText.c_str() || end != aText.c_str() + aText.size()) return false;
  aValue = clampToInt32(value);
  return true;
}

// Same whole-text rule as wholeLong. Forms the library knows, such as "inf" and "1e3", are
// accepted, and aValue is written on success alone.
template <typename CharT>
bool wholeDouble(const std::basic_string<CharT>& aText, double& aValue) {
  CharT* end = nullptr;
  double value = toDouble(aText.c_str(), &end);
  if (end == aText.c_str() || end != aText.c_str() + aText.size()) return false;
  aValue = value;
  return true;
}

// One date-time column: its characters converted, whatever follows the digits ignored;
// a column beyond the end of the text reads as 0.
template <typename CharT>
long dateColumn(const std::basic_string<CharT>& aText, size_t aStart, size_t aWidth, int aBase) {
  // substr throws when the start lies beyond the end of the text, so short text has to leave here.
  if (aStart >= aText.size() || !baseUsable(aBase)) return 0;
  // Cutting the column out keeps the number from running into its neighbour. The caller's base
  // applies, so dates with leading zeros need base 10: in base 0, "08" is taken as octal and reads
  // as 0.
  std::basic_string<CharT> column = aText.substr(aStart, aWidth);
  return clampToInt32(toLongLong(column.c_str(), nullptr, aBase));
}

// The overloads from here on carry the length along, so embedded zeros survive, and they let
// setValueFromStringCommon handle both string types with one body.
std::string toStd(const ACE_CString& aText) { return std::string(aText.c_str(), aText.length()); }
std::wstring toStd(const ACE_WString& aText) { return std::wstring(aText.c_str(), aText.length()); }
std::string toNarrow(const ACE_CString& aText) { return toStd(aText); }
std::string toNarrow(const ACE_WString& aText) { return narrow(aText.c_str(), aText.length()); }
std::wstring toWide(const ACE_CString& aText) { return widen(aText.c_str(), aText.length()); }
std::wstring toWide(const ACE_WString& aText) { return toStd(aText); }

// An exact match with the words that getValueAsString writes; another case or surrounding blanks
// do not match.
bool isBoolText(const ACE_CString& aText, bool aWord) {
  return aText == (aWord ? FlexVar::mCStrBoolTrue : FlexVar::mCStrBoolFalse);
}
bool isBoolText(const ACE_WString& aText, bool aWord) {
  return aText == (aWord ? FlexVar::mWStrBoolTrue : FlexVar::mWStrBoolFalse);
}

}  // namespace

void FlexVar::getValueAsString(ACE_CString& aValue) const {
  // Starts zeroed, so that a value of kind FlexVar_None comes out as empty text.
  char buffer[1024] = {0};
  switch (mType) {
    case FlexVar_None: break;
    case FlexVar_Bool: aValue = mValue.xBool ? mCStrBoolTrue : mCStrBoolFalse; return;
    case FlexVar_Char: std::snprintf(buffer, sizeof(buffer), "%c", mValue.Char); break;
    case FlexVar_UChar: std::snprintf(buffer, sizeof(buffer), "%d", static_cast<int>(mValue.UChar)); break;
    case FlexVar_Short: std::snprintf(buffer, sizeof(buffer), "%d", static_cast<int>(mValue.Short)); break;
    case FlexVar_UShort: std::snprintf(buffer, sizeof(buffer), "%d", static_cast<int>(mValue.UShort)); break;
    // All four print as signed 32-bit; parsing the text back restores the same bits.
    case FlexVar_Int:
    case FlexVar_UInt:
    case FlexVar_Long:
    case FlexVar_ULong: std::snprintf(buffer, sizeof(buffer), "%d", static_cast<int>(mValue.Int)); break;
    // Six decimals are printed, so 0.0000001 becomes "0.000000" and parsing does not restore it.
    // The largest double needs 309 digits before the point, which the buffer holds.
    case FlexVar_Float: std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(mValue.Float)); break;
    case FlexVar_Double: std::snprintf(buffer, sizeof(buffer), "%f", mValue.Double); break;
    case FlexVar_CString: aValue = *mValue.pCString; return;
    // The text ends at the first zero character, and each character before it is cut to 8 bits.
    case FlexVar_WString: {
      const ACE_WString& text = *mValue.pWString;
      size_t length = 0;
      while (length < text.length() && text.c_str()[length] != 0) ++length;
      aValue = narrow(text.c_str(), length).c_str();
      return;
    }
    case FlexVar_DateTime: {
      const ACE_Date_Time& dt = *mValue.pDateTime;
      // The fixed widths match the column table in setValueFromStringCommon: in "05-03-2024
      // 07:08:09 000123" the day starts at 0, the year at 6, the hour at 11 and the microseconds
      // at 20. Change both together.
      std::snprintf(buffer, sizeof(buffer), "%2.2d-%2.2d-%4.4d %2.2d:%2.2d:%2.2d %6.6d", static_cast<int>(dt.day()),
                    static_cast<int>(dt.month()), static_cast<int>(dt.year()), static_cast<int>(dt.hour()),
                    static_cast<int>(dt.minute()), static_cast<int>(dt.second()), static_cast<int>(dt.microsec()));
      break;
    }
    case FlexVar_Blob: {
      const Blob& blob = *mValue.mBlob;
      // At most 30 bytes are listed, which keeps the appends within the buffer, and none when
      // there is no data. Bytes 1 and 10 give "Size 2 [0x1 0xa ]"; the dots appear from a size of
      // 30 on.
      const long shown = blob.getData() == nullptr ? 0 : (blob.getSize() < 30 ? blob.getSize() : 30);
      int used = std::snprintf(buffer, sizeof(buffer), "Size %d [", static_cast<int>(blob.getSize()));
      for (long i = 0; i < shown; ++i)
        used += std::snprintf(buffer + used, sizeof(buffer) - used, "0x%x ", static_cast<unsigned>(blob.getData()[i]));
      std::snprintf(buffer + used, sizeof(buffer) - used, "%s]", blob.getSize() >= 30 ? "..." : "");
      break;
    }
    case FlexVar_ObjectID: aValue = *mValue.mObjectID->toString(); return;
  }
  aValue = buffer;
}

void FlexVar::getValueAsString(ACE_WString& aValue) const {
  // Wide text is copied directly, since the route through narrow text below would lose the upper
  // bits of its characters.
  if (mType == FlexVar_WString) {
    aValue = *mValue.pWString;
    return;
  }
  ACE_CString text;
  getValueAsString(text);
  std::wstring wide = widen(text.c_str(), text.length());
  aValue = ACE_WString(wide.c_str(), wide.size());
}

ACE_CString FlexVar::getValueAsString() const {
  ACE_CString text;
  getValueAsString(text);
  return text;
}

long FlexVar::setValueFromString(const ACE_CString& aNewValue, int aBase) {
  return setValueFromStringCommon(aNewValue, aBase);
}

long FlexVar::setValueFromString(const ACE_WString& aNewValue, int aBase) {
  return setValueFromStringCommon(aNewValue, aBase);
}

// The current kind decides how the text is read, and the kind stays as it was. Returns 0 when the
// text was taken and -1 when it was not; apart from date-times, a -1 leaves the old value in
// place.
template <typename StringT>
long FlexVar::setValueFromStringCommon(const StringT& aNewValue, int aBase) {
  // Empty text counts as success and changes nothing, so it cannot be used to clear a string
  // value.
  if (aNewValue.length() == 0) return 0;
  const auto text = toStd(aNewValue);
  switch (mType) {
    case FlexVar_Bool:
      if (isBoolText(aNewValue, true)) {
        setBool(true);
        return 0;
      }
      if (isBoolText(aNewValue, false)) {
        setBool(false);
        return 0;
      }
      return -1;
    case FlexVar_Char:
    case FlexVar_UChar:
    case FlexVar_Short:
    case FlexVar_UShort:
    case FlexVar_Int:
    case FlexVar_UInt:
    case FlexVar_Long:
    case FlexVar_ULong: {
      long value = 0;
      // The number is clamped to signed 32 bits before it is truncated, for the unsigned kinds
      // too: "4294967295" gives a UInt 2147483647, while "-1" gives 4294967295.
      if (!wholeLong(text, aBase, value)) return -1;
      // Stored by truncation to the kind's width.
      const std::uint32_t bits = static_cast<std::uint32_t>(value);
      // "300" stored in a UChar becomes 44. A Char takes a character code, not a character: "65"
      // stores 'A'.
      switch (mType) {
        case FlexVar_Char: setChar(static_cast<char>(bits & 0xFF)); break;
        case FlexVar_UChar: setUChar(static_cast<unsigned char>(bits)); break;
        case FlexVar_Short: setShort(static_cast<short>(bits & 0xFFFF)); break;
        case FlexVar_UShort: setUShort(static_cast<unsigned short>(bits)); break;
        case FlexVar_Int: setInt(static_cast<int>(bits)); break;
        case FlexVar_UInt: setUInt(bits); break;
        case FlexVar_Long: setLong(static_cast<std::int32_t>(bits)); break;
        default: setULong(bits); break;
      }
      return 0;
    }
    case FlexVar_Float:
    case FlexVar_Double: {
      double value = 0.0;
      if (!wholeDouble(text, value)) return -1;
      if (mType == FlexVar_Float)
        setFloat(static_cast<float>(value));
      else
        setDouble(value);
      return 0;
    }
    // The explicit length keeps embedded zeros. The temporary from toNarrow lives until the end of
    // the full expression, so its pointer stays valid during the call.
    case FlexVar_CString: setCString(ACE_CString(toNarrow(aNewValue).c_str(), aNewValue.length())); return 0;
    case FlexVar_WString: {
      const std::wstring wide = toWide(aNewValue);
      setWString(ACE_WString(wide.c_str(), wide.size()));
      return 0;
    }
    case FlexVar_DateTime: {
      struct Column {
        size_t start, width;
        long low, high;
        bool checked;
      };
      // Start, width and limits of day, month, year, hour, minute, second and microsecond, in the
      // order the ACE_Date_Time constructor takes them. The year is unchecked, so its limits go
      // unused.
      static const Column columns[7] = {{0, 2, 1, 31, true},  {3, 2, 1, 12, true},  {6, 4, 0, 0, false},
                                        {11, 2, 0, 23, true}, {14, 2, 0, 59, true}, {17, 2, 0, 59, true},
                                        {20, 6, 0, 999999, true}};
      long fields[7];
      long result = 0;
      for (int i = 0; i < 7; ++i) {
        fields[i] = dateColumn(text, columns[i].start, columns[i].width, aBase);
        // A bad field becomes 0 and the rest are still read. Each column is judged alone, so
        // "31-02-2024" returns 0 here; isValidDate is what compares the day with the month.
        // Missing time columns read as 0 and pass.
        if (columns[i].checked && (fields[i] < columns[i].low || fields[i] > columns[i].high)) {
          fields[i] = 0;
          result = -1;
        }
      }
      // Stored also when a field was out of range.
      setDateTime(ACE_Date_Time(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6], 0));
      return result;
    }
    case FlexVar_ObjectID: {
      ObjectID id;
      const std::string narrowText = toNarrow(aNewValue);
      id.setFromString(ACE_CString(narrowText.c_str(), narrowText.size()));
      setObjectID(id);
      return 0;
    }
    // FlexVar_None and Blob cannot be read from text.
    default: return -1;
  }
}

// The template body lives in this source file, so these two instantiations provide the code that
// callers elsewhere link against.
template long FlexVar::setValueFromStringCommon<ACE_CString>(const ACE_CString&, int);
template long FlexVar::setValueFromStringCommon<ACE_WString>(const ACE_WString&, int);

// Unlike setValueFromString, this derives the kind from the text and replaces the present one. The
// order of the tests matters: quotes come first, so "1.5" in quotes stays a string, while a bare
// 1.5 becomes a Double.
void FlexVar::setTypeAndValue(const ACE_CString& aNewValue) {
  const std::string text = toStd(aNewValue);
  size_t at = text.find("L\"");
  // Tested before the plain quote, which would otherwise match the same text and give a narrow
  // string.
  if (at != std::string::npos) {
    const size_t start = at + 2;
    const size_t end = text.find('"', start);
    // Without a closing quote the rest of the text is taken. A backslash does not protect a quote:
    // the value ends at the next one.
    const std::string value = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::wstring wide = widen(value.c_str(), value.size());
    setWString(ACE_WString(wide.c_str(), wide.size()));
    return;
  }
  at = text.find('"');
  if (at != std::string::npos) {
    const size_t start = at + 1;
    const size_t end = text.find('"', start);
    const std::string value = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    setCString(ACE_CString(value.c_str(), value.size()));
    return;
  }
  if (text.find('.') != std::string::npos) {
    setDouble(std::strtod(text.c_str(), nullptr));
    return;
  }
  // The word may stand anywhere in the text, and it must be in lower case.
  if (text.find("true") != std::string::npos) {
    setBool(true);
    return;
  }
  if (text.find("false") != std::string::npos) {
    setBool(false);
    return;
  }
  // Whatever remains becomes a Long, read from its leading digits: "42abc" gives 42, and text
  // without a number, or empty text, gives 0.
  setLong(clampToInt32(std::strtoll(text.c_str(), nullptr, 10)));
}
