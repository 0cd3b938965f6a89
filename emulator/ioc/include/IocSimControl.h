#pragma once
// The simulator's control channel: one text command per line on a UNIX socket (mode 0600), so a
// test or a user can inject faults and set inputs while the analyser runs.
//   fault <command code|periodic> <noanswer|badcrc|short|otherecho|duplicate|late|error|stray|silence> [count] [arg]
//   adc <slot> <code>     fit <mask>     discrete <block>     log     raw <hex bytes>
//   board <slot> <type>   inputs <slot> <levels>   edges <slot> <positive> <negative>   bus <address>
// Each line is answered by one line: "ok", a value, or "error: <why>".
#include "IocSimModel.h"
#include "IocSimPty.h"

#include <atomic>
#include <string>
#include <thread>

namespace iocsim {

std::string handleControlLine(Model& model, PtyFrontEnd* line, const std::string& text);

class ControlSocket {
 public:
  // Listens on `path` (an old socket file there is replaced). Throws std::runtime_error on failure.
  ControlSocket(const std::string& path, Model& model, PtyFrontEnd* line);
  ~ControlSocket();
  ControlSocket(const ControlSocket&) = delete;
  ControlSocket& operator=(const ControlSocket&) = delete;

 private:
  void serve();
  std::string path_;
  Model& model_;
  PtyFrontEnd* line_;
  int listener_ = -1;
  int wakeRead_ = -1, wakeWrite_ = -1;  // the destructor wakes the thread through this pipe
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace iocsim
