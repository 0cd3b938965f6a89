/*
 * Splits a text at each CR into begin and end offsets; CrLines copies the text between them.
 */
#include "TextLines.h"

namespace WorkbenchGeneric {

std::vector<LineSpan> CrLineSpans(const std::string& text, std::size_t limit) {
  std::vector<LineSpan> spans;
  std::size_t start = 0;
  // Testing <= before each push lets one span past the limit through, so a limit of 2 gives at
  // most 3.
  while (start < text.size() && spans.size() <= limit) {
    const std::size_t cr = text.find('\r', start);
    if (cr == std::string::npos) {
      spans.push_back({start, text.size()});
      break;
    }
    spans.push_back({start, cr});
    start = cr + 1;
    // Only an LF directly after this CR belongs to the line end.
    if (start < text.size() && text[start] == '\n') ++start;
  }
  return spans;
}

std::vector<std::string> CrLines(const std::string& text) {
  std::vector<std::string> lines;
  for (const LineSpan& span : CrLineSpans(text)) lines.push_back(text.substr(span.begin, span.end - span.begin));
  return lines;
}

}  // namespace WorkbenchGeneric
