#pragma once
// Renders a report value with the printf format that came with it from the network. The peer's
// text is never handed to printf: it is accepted only when it holds exactly one conversion of the
// value's kind, and that conversion is rebuilt from the parsed pieces.
#include <string>

class FlexVar;

namespace misc {

// Longest rendered text, terminator included.
const size_t kMaxRenderedText = 128;

// The text of one value under aFormat: longs with a decimal conversion, floats and doubles with a
// floating one, texts as they are, other kinds empty. A format that does not fit the value falls
// back to "%ld" or "%1.4f". Cut to kMaxRenderedText - 1 bytes.
std::string renderFormatted(const char* aFormat, const FlexVar& aValue);

}  // namespace misc
