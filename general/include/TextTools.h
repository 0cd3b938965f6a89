#pragma once
// Small text helpers of the General library.
#include <ace/Containers_T.h>
#include <ace/SString.h>

namespace General {

// Formats into at most 2047 characters; a longer result is cut and logged.
ACE_CString sprintf(const char* aFormat, ...) __attribute__((format(printf, 1, 2)));
ACE_WString sprintf(const wchar_t* aFormat, ...);

// Local time as "Sun Dec 13 2026 01:36:23.123456".
ACE_CString getTimestamp();

// 0 when aPatternLength characters of aPattern are matched (case-insensitively) in a row in aStr,
// else -1. A mismatch restarts the match at the next character.
long strstrncase(const char* aPattern, const char* aStr, long aPatternLength);

// Every non-overlapping occurrence of aSearch replaced, left to right. aInput and aOutput may be
// the same string. An empty aSearch replaces nothing.
void replace(const ACE_CString& aInput, const ACE_CString& aSearch, const ACE_CString& aReplacement, ACE_CString& aOutput);
void replace(const ACE_WString& aInput, const ACE_WString& aSearch, const ACE_WString& aReplacement, ACE_WString& aOutput);

// Splits aLine at the first character of aSeparator into aArray.size() items (the caller sizes the
// array). 0, or -1 (logged) when the line holds fewer items; extra items stay in the last element's
// rest, which is ignored.
int parseLineItems(const ACE_CString& aLine, const char* aSeparator, ACE_Array<ACE_CString>& aArray);

}  // namespace General
