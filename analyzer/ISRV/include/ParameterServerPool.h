#pragma once
// The connection pool's slots, shared by the parameter server and its in-process stand-in: each
// keeps its own pool and lock and gives them to the client look-ups in ConnectionClient.cpp.
#include <mutex>
#include <string>

struct PsConnection {
  bool connected = false;
  unsigned long cls = 0;
  std::string name;           // as the client gave it at login
  unsigned long address = 0;  // the peer's IPv4 address, 0 when none
};

namespace psconnections {

struct Pool {
  std::mutex& lock;      // guards the slots
  PsConnection* slots;   // PS_POOL_SIZE of them, handle n in slot n - 1
};

// Defined by whichever server this build links.
Pool pool();

}  // namespace psconnections
