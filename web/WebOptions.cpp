/*
 * Checks the server address and the end of the options, writing any message to err and leaving the
 * exit to the caller.
 */
#include "WebOptions.h"

#include <cstdio>

namespace webopt {

bool serverAddress(const char* word, unsigned char* octets, std::ostream& err) {
  unsigned int o[4] = {};
  char extra = 0;
  // Text after the fourth number makes a fifth conversion, so only exactly four conversions pass.
  if (word == nullptr || std::sscanf(word, "%u.%u.%u.%u%c", &o[0], &o[1], &o[2], &o[3], &extra) != 4) {
    err << "Invalid IP address\n";
    return false;
  }
  for (int i = 0; i < 4; ++i) octets[i] = static_cast<unsigned char>(o[i] & 0xFFu);
  return true;
}

int finishOptions(int argc, int optind, const unsigned char* address, std::ostream& err) {
  if (optind < argc) {
    err << "Stdin not supported\n";
    return kExitError;
  }
  if (address[0] == 0 || address[0] == 255) {
    err << "Invalid IP address\n";
    return kExitError;
  }
  return -1;
}

}  // namespace webopt
