/*
 * Gives the Modbus benchmarks a server to compare with, its protocol work done by libmodbus. The
 * constructor fills the registers, listens and starts the accepting thread, which starts a serving
 * thread for each connection; these threads share one register mapping. A serving thread ends when
 * receiving or replying fails, and the destructor waits for that, so masters must close their
 * connections first.
 */
#pragma once
// A tiny libmodbus slave for the benchmarks: holding registers 0-120 served by modbus_reply, one thread
// per master, on a free loopback port, on the same cores as the server it is compared with.
#include <modbus.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "CoreSplit.h"

#include <atomic>
#include <thread>
#include <vector>

namespace benchmodbus {

class ReferenceServer {
 public:
  ReferenceServer() : mapping_(modbus_mapping_new(0, 0, 121, 0)) {
    for (int i = 0; i < 121; ++i) mapping_->tab_registers[i] = static_cast<std::uint16_t>(i);
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The port in a is still 0, so the system picks a free one. On failure port_ stays -1 and no
    // thread is started.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 64) != 0) return;
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    const coresplit::Pinned pin(true);  // the acceptor and the threads it starts
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  ~ReferenceServer() {
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    // The acceptor is joined first because it appends to masters_; the mapping is freed only once
    // no thread can use it.
    if (acceptor_.joinable()) acceptor_.join();
    for (auto& t : masters_) t.join();
    modbus_mapping_free(mapping_);
  }
  ReferenceServer(const ReferenceServer&) = delete;
  ReferenceServer& operator=(const ReferenceServer&) = delete;
  int port() const { return port_; }

 private:
  void acceptLoop() {
    while (!stop_) {
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      masters_.emplace_back([this, fd] { serve(fd); });
    }
  }
  void serve(int fd) {
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", 0);
    modbus_set_socket(ctx, fd);
    std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    for (;;) {
      const int n = modbus_receive(ctx, query);
      // Zero means a query libmodbus says to ignore, not a closed connection.
      if (n == 0) continue;
      if (n < 0 || modbus_reply(ctx, query, n, mapping_) < 0) break;
    }
    ::close(fd);
    modbus_free(ctx);
  }

  modbus_mapping_t* mapping_;
  int listener_ = -1;
  int port_ = -1;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  std::vector<std::thread> masters_;
};

}  // namespace benchmodbus
