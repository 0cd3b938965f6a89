#pragma once
// A whole decimal number read from a stored text (a settings value, a token file's field).
#include <cstdint>
#include <optional>
#include <string>

namespace pcport {

// The number when the whole text is one (leading blanks and a sign allowed, at most 20 characters)
// and it fits 64 bits; nothing for no text, an empty one, any other character or an overflow.
std::optional<std::int64_t> wholeNumber(const std::optional<std::string>& text);

}  // namespace pcport
