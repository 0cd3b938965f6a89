#pragma once
// The lines of the workbench's CR LF text files, split in one place.
#include <cstddef>
#include <string>
#include <vector>

namespace WorkbenchGeneric {

// The lines of a text: each up to the next CR, a CR LF pair one line end; a lone LF stays inside
// its line; the last line needs no line end (an empty text has none).
std::vector<std::string> CrLines(const std::string& text);

// Where each of those lines lies in the text, for readers that keep the text and take lines by
// number: the line is text[begin, end), its line end left out. A text of more than `limit` lines
// gives limit + 1 spans and no more, so that a reader with a limit never holds a span per byte.
struct LineSpan {
  std::size_t begin = 0, end = 0;
};
std::vector<LineSpan> CrLineSpans(const std::string& text, std::size_t limit = static_cast<std::size_t>(-1));

}  // namespace WorkbenchGeneric
