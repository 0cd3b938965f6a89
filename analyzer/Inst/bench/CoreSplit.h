#pragma once
// Servers and load apart: the servers' threads on the first cores the program may use, the masters'
// threads on the others, so a master woken by a reply does not preempt the server that sent it, and
// both servers are measured on the same cores. With fewer than two cores nothing is pinned.
#include <pthread.h>
#include <sched.h>

#include <cstdlib>
#include <vector>

namespace coresplit {

struct Sets {
  cpu_set_t server;
  cpu_set_t clients;
  bool split = false;
};

// The server gets a third of the allowed cores (at least one); BENCH_SERVER_CPUS=N changes N,
// and 0 pins nothing (every thread on every allowed core).
inline const Sets& sets() {
  static const Sets s = [] {
    Sets r;
    CPU_ZERO(&r.server);
    CPU_ZERO(&r.clients);
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return r;
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &allowed)) cpus.push_back(c);
    if (cpus.size() < 2) return r;
    std::size_t serverCount = cpus.size() / 3 == 0 ? 1 : cpus.size() / 3;
    if (const char* n = std::getenv("BENCH_SERVER_CPUS")) {
      const long v = std::strtol(n, nullptr, 10);
      if (v == 0 && *n != '\0') return r;
      if (v > 0 && static_cast<std::size_t>(v) < cpus.size()) serverCount = static_cast<std::size_t>(v);
    }
    for (std::size_t i = 0; i < cpus.size(); ++i) CPU_SET(cpus[i], i < serverCount ? &r.server : &r.clients);
    r.split = true;
    return r;
  }();
  return s;
}

// Pins the calling thread to one side for its scope; threads it starts meanwhile inherit that side.
class Pinned {
 public:
  explicit Pinned(bool server) {
    const Sets& s = sets();
    if (!s.split || pthread_getaffinity_np(pthread_self(), sizeof before_, &before_) != 0) return;
    active_ = pthread_setaffinity_np(pthread_self(), sizeof(cpu_set_t), server ? &s.server : &s.clients) == 0;
  }
  ~Pinned() {
    if (active_) pthread_setaffinity_np(pthread_self(), sizeof before_, &before_);
  }
  Pinned(const Pinned&) = delete;
  Pinned& operator=(const Pinned&) = delete;

 private:
  cpu_set_t before_{};
  bool active_ = false;
};

}  // namespace coresplit
