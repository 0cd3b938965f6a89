#pragma once
// Checks every webstatus test makes of a page: xmllint's verdict and the varying time line.
#include <string>

namespace webstatustest {

// xmllint --html --noout over the text: "" when it printed nothing and ended with 0, else its words.
std::string lint(const std::string& html, const std::string& folder);
// The page with the "GC Time" value replaced by "D-M-YYYY hh:mm:ss" once its format was found; the
// text is returned unchanged when the line is missing or malformed.
std::string withoutTime(const std::string& html);

}  // namespace webstatustest
