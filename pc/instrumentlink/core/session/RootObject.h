#pragma once
// What the three root objects (IInstrument, IInstrConfig, IInstrMain) have in common for the
// module MainServer: each raises a Message event, which MainServer.RaiseMessage reaches through
// the current root.
#include "ComObject.h"

#include <cstdint>
#include <string>

// The Message event of a root's source interface: a text to show and a message-box style
// (0 OK only, 16 error icon, 48 warning icon), passed through untouched.
struct RootMessageEvents {
  virtual ~RootMessageEvents() = default;
  virtual void Message(const std::string& /*Message*/, std::int32_t /*Buttons*/) {}
};

class RootObject : public ComObject {
 public:
  // Raises this root's Message event to its sinks.
  virtual void FireMessage(const std::string& Message, std::int32_t Buttons) = 0;
};
