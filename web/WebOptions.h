#pragma once
// The command-line pieces webjson and webstatus share: the server address and the end of the options.
#include <ostream>

namespace webopt {

constexpr int kExitError = 255;

// Four numbers or nothing: octets left unset would address a host nobody chose. "Invalid IP address"
// on `err` when refused.
bool serverAddress(const char* word, unsigned char* octets, std::ostream& err);

// After getopt: no words beyond the options, and an address that names a host. -1 to go on, else the
// exit status.
int finishOptions(int argc, int optind, const unsigned char* address, std::ostream& err);

}  // namespace webopt
