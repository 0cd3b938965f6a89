#pragma once
// Where the port layer reports what it skipped or refused: one line each, to standard error unless
// a program or a test puts its own sink in place.
#include <string>

namespace pcport {
namespace portlog {

using Sink = void (*)(const std::string& line);
void warning(const std::string& line);
// nullptr: standard error again.
void setSink(Sink sink);

}  // namespace portlog
}  // namespace pcport
