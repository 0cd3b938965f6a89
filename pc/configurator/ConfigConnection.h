#pragma once
// One window's hold on the analyser: starts the client library and opens a connection for one
// command, and closes exactly what it opened. Each window keeps its own.
#include "MessagePort.h"

#include <cstdint>

class IInstrConfig;

namespace configurator {

class ConfigConnection {
 public:
  ConfigConnection(IInstrConfig& root, workbench::MessagePort& messages) : root_(root), messages_(messages) {}
  // 0, or the failing call's code after its "FAILED: ..." box.
  std::int32_t Make(std::int32_t connectionClass);
  // Closes the connection and shuts the library down as far as they were opened.
  void Break();
  bool started() const { return started_; }
  bool connected() const { return connected_; }

 private:
  IInstrConfig& root_;
  workbench::MessagePort& messages_;
  bool started_ = false, connected_ = false;
};

}  // namespace configurator
