/*
 * Text helpers: formatting into ACE strings, a local timestamp, a comparison that ignores case,
 * replacement, and splitting a line into fields. The two formatters share one fixed buffer size
 * and return shortened text when the result is too long. Both replace overloads go through the
 * replaceAll template, so narrow and wide strings follow the same rules.
 */
#include "TextTools.h"

#include <ace/Log_Msg.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <cwchar>
#include <sys/time.h>

namespace General {

namespace {
const int kBufferSize = 2048;
}

// At most 2047 characters come back. Longer text is cut and logged with the length it needed,
// while a formatting error gives an empty string and logs 2049.
ACE_CString sprintf(const char* aFormat, ...) {
  char lBuffer[kBufferSize];
  lBuffer[0] = '\0';
  va_list lArgs;
  va_start(lArgs, aFormat);
  int lResult = std::vsnprintf(lBuffer, sizeof lBuffer, aFormat, lArgs);
  va_end(lArgs);
  // A result of exactly the buffer size has lost its last character to the terminator too.
  if (lResult < 0 || lResult >= kBufferSize) {
    if (lResult < 0) {
      lResult = kBufferSize + 1;
      lBuffer[0] = '\0';
    }
    ACE_ERROR((LM_ERROR, ACE_TEXT("General::sprintf: Formatted string does not fit in buffer! (lResult[%d]\n"), lResult));
  }
  return ACE_CString(lBuffer);
}

ACE_WString sprintf(const wchar_t* aFormat, ...) {
  wchar_t lBuffer[kBufferSize];
  lBuffer[0] = L'\0';
  va_list lArgs;
  va_start(lArgs, aFormat);
  int lResult = std::vswprintf(lBuffer, kBufferSize, aFormat, lArgs);
  va_end(lArgs);
  if (lResult < 0 || lResult >= kBufferSize) {
    // Unlike vsnprintf, vswprintf returns a negative value when the text does not fit, so the
    // needed length is unknown and 2049 is logged in its place.
    if (lResult < 0) {
      lResult = kBufferSize + 1;
    }
    // What vswprintf leaves behind after a failure is unspecified; keep only a terminated prefix.
    lBuffer[kBufferSize - 1] = L'\0';
    ACE_ERROR((LM_ERROR, ACE_TEXT("General::sprintf: Formatted string does not fit in buffer! (lResult[%d]\n"), lResult));
  }
  return ACE_WString(lBuffer);
}

ACE_CString getTimestamp() {
  struct timeval lNow;
  ::gettimeofday(&lNow, nullptr);
  const time_t lSeconds = lNow.tv_sec;
  struct tm lLocal;
  ::localtime_r(&lSeconds, &lLocal);
  char lDate[64];
  // %e pads the day with a space, so in UTC the first second of 1970 starts with "Thu Jan  1 1970
  // 00:00:00".
  if (std::strftime(lDate, sizeof lDate, "%a %b %e %Y %H:%M:%S", &lLocal) == 0) {
    return ACE_CString();
  }
  char lText[80];
  // The microseconds need their leading zeros: 42 must become .000042, since .42 would read as 420
  // milliseconds.
  std::snprintf(lText, sizeof lText, "%s.%06ld", lDate, static_cast<long>(lNow.tv_usec));
  return ACE_CString(lText);
}

// The result is a status of 0 or -1, not a position as with strstr. A null pattern or text gives
// -1.
long strstrncase(const char* aPattern, const char* aStr, long aPatternLength) {
  if (aPattern == nullptr || aStr == nullptr) {
    return -1;
  }
  long lMatched = 0;
  for (const char* lChar = aStr; *lChar != '\0' && aPattern[lMatched] != '\0'; ++lChar) {
    // tolower is undefined for negative values other than EOF, hence the cast for characters above
    // 127.
    if (std::tolower(static_cast<unsigned char>(*lChar)) == std::tolower(static_cast<unsigned char>(aPattern[lMatched]))) {
      ++lMatched;
    } else {
      lMatched = 0;
    }
  }
  return lMatched == aPatternLength ? 0 : -1;
}

namespace {

template <typename StringT>
void replaceAll(const StringT& aInput, const StringT& aSearch, const StringT& aReplacement, StringT& aOutput) {
  // An empty search text could match without moving lPos forward, and the loop would then not end.
  if (aSearch.length() == 0) {
    aOutput = aInput;
    return;
  }
  // Building the result separately lets aOutput be the same string as aInput.
  StringT lResult;
  typename StringT::size_type lPos = 0;
  for (;;) {
    const typename StringT::size_type lFound = aInput.find(aSearch, lPos);
    if (lFound == StringT::npos) {
      break;
    }
    lResult += aInput.substring(lPos, lFound - lPos);
    lResult += aReplacement;
    // Continuing behind the match means inserted text is not searched again: "aa" replaced by "a"
    // turns "aaaa" into "aa".
    lPos = lFound + aSearch.length();
  }
  if (lPos < aInput.length()) {
    lResult += aInput.substring(lPos);
  }
  aOutput = lResult;
}

}  // namespace

void replace(const ACE_CString& aInput, const ACE_CString& aSearch, const ACE_CString& aReplacement, ACE_CString& aOutput) {
  replaceAll(aInput, aSearch, aReplacement, aOutput);
}

void replace(const ACE_WString& aInput, const ACE_WString& aSearch, const ACE_WString& aReplacement, ACE_WString& aOutput) {
  replaceAll(aInput, aSearch, aReplacement, aOutput);
}

// The size of aArray on entry is the number of fields wanted. "a;b;c" with size 2 gives "a" and
// "b", ignores the rest and returns 0. "a;b" with size 3 fills two entries, leaves the third alone
// and returns -1.
int parseLineItems(const ACE_CString& aLine, const char* aSeparator, ACE_Array<ACE_CString>& aArray) {
  // Only the first character of aSeparator is used; with a null or empty separator the whole line
  // is one field.
  const char lSeparator = aSeparator != nullptr ? aSeparator[0] : '\0';
  const size_t lWanted = aArray.size();
  size_t lFound = 0;
  ACE_CString::size_type lPos = 0;
  bool lLineUsedUp = false;
  while (lFound < lWanted && !lLineUsedUp) {
    const ACE_CString::size_type lEnd = lSeparator != '\0' ? aLine.find(lSeparator, lPos) : ACE_CString::npos;
    if (lEnd == ACE_CString::npos) {
      aArray[lFound] = aLine.substring(lPos);
      lLineUsedUp = true;
    } else {
      aArray[lFound] = aLine.substring(lPos, lEnd - lPos);
      lPos = lEnd + 1;
    }
    ++lFound;
  }
  if (lFound < lWanted) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("GC_ColumnDatabase::getItems: Incorrect array size [%d], [%d] items found!\n"),
               static_cast<int>(lWanted), static_cast<int>(lFound)));
    return -1;
  }
  return 0;
}

}  // namespace General
