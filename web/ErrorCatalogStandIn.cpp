// Stands in for the error catalogue until it is built: it names the code only.
#include <cstdio>

#include "SecStatus.h"

void getErrorCatalog(int code, char* text) {
  if (text != nullptr) std::snprintf(text, 128, "Error %d", code);
}
