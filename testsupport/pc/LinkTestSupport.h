#pragma once
// What the link tests share: a recorder of the session's messages and a way to run a checker
// script and read what it prints.
#include "IInstrument.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace linktest {

using Messages = std::vector<std::pair<std::string, std::int32_t>>;

struct MessageRecorder : IInstrumentEvents {
  Messages messages;
  void Message(const std::string& text, std::int32_t buttons) override { messages.emplace_back(text, buttons); }
};

// Runs `command` through the shell: what it prints (nothing when it cannot be started), and its
// wait status in *status when asked (0 when it never started).
inline std::string run(const std::string& command, int* status = nullptr) {
  if (status != nullptr) *status = 0;
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  const int rc = ::pclose(p);
  if (status != nullptr) *status = rc;
  return out;
}

}  // namespace linktest
