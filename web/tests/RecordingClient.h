#pragma once
// A recording stand-in of the client library's request functions for in-process section tests and the
// fuzz target: defined in the test program, these take the place of the shared library's.
#include <functional>
#include <string>
#include <vector>

#include "AnalyzerClient.h"

namespace recording {

struct Request {
  std::string kind;             // "read", "write", "command", "program", "object"
  std::vector<ParamList> items;  // list requests
  unsigned long id = 0;          // command, object or channel of a program query
};

struct Script {
  // Fills a read list's values; returns the list status (default: 0, values unchanged).
  std::function<unsigned long(std::vector<ParamList>&)> read;
  std::function<unsigned long(const std::vector<ParamList>&)> write;
  std::function<unsigned long(unsigned long)> command;
  unsigned long programSteps = 0;
  unsigned long programStatus = 0;
};

void reset(Script script = {});
const std::vector<Request>& requests();

}  // namespace recording
