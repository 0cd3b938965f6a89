#pragma once
// Checks every webstatus test makes of a page: xmllint's verdict and the varying time line.
#include <cstddef>
#include <string>

namespace webstatustest {

// xmllint --html --noout over the text: "" when it printed nothing and ended with 0, else its words.
std::string lint(const std::string& html, const std::string& folder);
// The page with the "GC Time" value replaced by "D-M-YYYY hh:mm:ss" once its format was found; the
// text is returned unchanged when the line is missing or malformed.
std::string withoutTime(const std::string& html);

}  // namespace webstatustest

namespace webstatustest {

// What a screenshot shows: its size and how many colours (counted up to 1000); ok false when the file
// is not an 8-bit RGB or RGBA PNG that decodes.
struct PngFacts {
  bool ok = false;
  unsigned width = 0, height = 0;
  std::size_t colours = 0;
};
PngFacts pngFacts(const std::string& path);

}  // namespace webstatustest
