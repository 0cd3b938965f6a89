#pragma once
// The decimal text of a log level, as given on the command line or sent to the log-level port.
#include <cstddef>

namespace osxcore {

// Leading blanks, an optional sign, digits up to the first other byte (none give 0). The value is
// capped to 0..OSX_LOG_LEVEL_MAX, so a negative or huge number cannot wrap around.
unsigned int parseLogLevel(const unsigned char* text, size_t length);

}  // namespace osxcore
