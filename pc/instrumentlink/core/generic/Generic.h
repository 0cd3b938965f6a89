#pragma once
// The small helpers every data class and transfer shares: fixed-length text fields, the byte
// comparison behind IsDataChanged, the clean-up of texts read from the instrument, and two
// numeric conversions. Texts here are single-byte (one character per byte).
#include <cstddef>
#include <cstdint>
#include <string>

namespace Generic {

// Every NUL removed, then blanks trimmed at both ends (inner blanks stay).
std::string RemoveNullChars(const std::string& text);
// The same under the name the workbench's later windows use.
inline std::string StripNulls(const std::string& text) { return RemoveNullChars(text); }
// 1 for True, 0 for False (parameter values; records store True as -1).
std::int16_t BoolToInt(bool value);
// True when the n bytes at a equal those at b; compares from the first byte, stops at the first
// difference. n of 0 compares nothing and gives True.
bool CompareMemory(const void* a, const void* b, std::size_t n);
// The first n characters when the text has n or more; otherwise the whole text and one NUL.
std::string ToFixedCString(const std::string& text, std::size_t n);
// The characters before the first NUL among the first n; all n when there is none.
std::string CStringToString(const std::string& field, std::size_t n);
// The number as a single-precision value when its magnitude lies strictly between 1.401298e-45 and
// 3.402823e38; otherwise 0.
float SafeSingle(double value);

}  // namespace Generic
