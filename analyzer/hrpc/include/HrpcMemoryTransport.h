#pragma once
// A carrier in memory: the test or fuzzer feeds the bytes the peer "sent" and reads back what the
// session wrote. Peer address and end of stream are set by the owner.
#include <cstdint>
#include <string>

#include "hrpc.h"

class HrpcMemoryCarrier {
 public:
  explicit HrpcMemoryCarrier(std::uint32_t peerAddress = 0x7F000001u) : peer_(peerAddress) {}

  static const HrpcTransport kTransport;

  void feed(const std::string& bytes) { input_ += bytes; }
  void feed(const unsigned char* data, std::size_t n) { input_.append(reinterpret_cast<const char*>(data), n); }
  void endOfStream() { ended_ = true; }
  // Makes every later send fail.
  void failSends() { failSends_ = true; }
  // What the session sent, taken out.
  std::string takeOutput();
  bool wasShutDown() const { return shutDown_; }
  void setPeer(std::uint32_t peer) { peer_ = peer; }
  // Largest single read the carrier hands out (to cut frames apart).
  void setChunk(std::size_t n) { chunk_ = n; }

 private:
  static long receive(void* ctx, unsigned char* buffer, std::size_t length);
  static long send(void* ctx, const unsigned char* data, std::size_t length, std::size_t* sent);
  static std::uint32_t peerAddress(void* ctx);
  static void shutdown(void* ctx);

  std::string input_;
  std::size_t readPos_ = 0;
  std::string output_;
  std::uint32_t peer_;
  std::size_t chunk_ = static_cast<std::size_t>(-1);
  bool ended_ = false;
  bool failSends_ = false;
  bool shutDown_ = false;
};
