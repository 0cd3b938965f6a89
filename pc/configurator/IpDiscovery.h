#pragma once
// The search for instruments on the subnet: one browse, then every found host probed for its state,
// its controlling workstation and its serial number, at most 16 hosts at a time so that 100 silent
// hosts cost seconds, not minutes. Runs on the caller's thread (the window gives it a worker).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct RlpServerStatus;

namespace configurator {

// The sockets layer and the resource-location calls, as the helper libraries offer them.
class DiscoveryPort {
 public:
  virtual ~DiscoveryPort() = default;
  virtual int startSockets() = 0;  // 0 on success
  virtual int stopSockets() = 0;
  // The addresses (network order) of the hosts that answered, at most `maxHosts`.
  virtual std::vector<std::uint32_t> browse(std::uint32_t broadcast, std::uint16_t maxHosts, std::uint32_t timeoutMs) = 0;
  // True when a status reply came; `status` is cleared first, so nothing of an earlier host remains.
  virtual bool status(std::uint32_t address, RlpServerStatus& status, std::uint32_t timeoutMs) = 0;
  // The controlling workstation's address, 0 for none or no reply.
  virtual std::uint32_t controlClient(std::uint32_t address) = 0;
};

// The serial number through a reader connection (class 1), which sends no control credential.
class SerialReader {
 public:
  enum class Result { NotConnected, ReadFailed, Read };
  virtual ~SerialReader() = default;
  virtual Result read(std::uint32_t address, std::int32_t& serial) = 0;
  // While a search runs: true once it is to stop, so a read waiting for its turn gives up.
  void stopWhen(std::function<bool()> stop) { stop_ = std::move(stop); }

 protected:
  bool stopped() const { return stop_ && stop_(); }

 private:
  std::function<bool()> stop_;
};

// The helper libraries themselves (SocketInit, DiscoveryClient).
class HelperDiscoveryPort : public DiscoveryPort {
 public:
  int startSockets() override;
  int stopSockets() override;
  std::vector<std::uint32_t> browse(std::uint32_t broadcast, std::uint16_t maxHosts, std::uint32_t timeoutMs) override;
  bool status(std::uint32_t address, RlpServerStatus& status, std::uint32_t timeoutMs) override;
  std::uint32_t controlClient(std::uint32_t address) override;
};

// The serial number through the client library's binding, on a connection of its own (not the
// program's shared one) and with an empty password. The library serves one start per process at a
// time, so reads take turns; the state queries of other hosts go on meanwhile.
class LinkSerialReader : public SerialReader {
 public:
  Result read(std::uint32_t address, std::int32_t& serial) override;
};

inline constexpr int kMaxProbesAtOnce = 16;
// A whole search, browse and probes: hosts that accept a connection and never answer each hold a
// turn at the client library for seconds, so the search ends by this time whatever is left.
inline constexpr std::chrono::seconds kSearchLimit{30};

// When a search stops early: the user cancelled it, or its time is over (a clock the caller gives).
struct SearchStop {
  const std::atomic<bool>* cancelled = nullptr;
  std::function<bool()> timeOver;
  bool operator()() const { return (cancelled != nullptr && *cancelled) || (timeOver && timeOver()); }
};
// A stop at kSearchLimit from now on the steady clock, and at `cancelled`.
SearchStop SearchStopFromNow(const std::atomic<bool>* cancelled);

// The lines of the found-instruments list, each host once (a host that answered the browse more
// than once, from several local addresses, is one instrument). `instrumentName` goes into "No <name>
// found!". Once `stop` says so, hosts not probed yet are listed by their address only.
std::vector<std::string> FindInstruments(DiscoveryPort& port, SerialReader& reader, std::uint32_t broadcast,
                                         const std::string& instrumentName, const SearchStop& stop = {});

}  // namespace configurator
