#include "NamedEvent.h"

#include "SharedMemory.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pcport {
namespace {

// The event's one word: 0 not set, 1 set. Waiters sleep on it with a futex that works across
// processes (not the process-private kind).
long futex(std::uint32_t* word, int op, std::uint32_t value, const timespec* timeout) {
  return ::syscall(SYS_futex, word, op, value, timeout, nullptr, 0);
}

}  // namespace

NamedEvent::NamedEvent(const std::string& name) : name_(name) {
  memory_ = std::make_unique<SharedMemory>("event." + name, sizeof(std::uint32_t));
  if (!memory_->isOpen()) error_ = "named event \"" + name + "\": " + memory_->error();
}

NamedEvent::~NamedEvent() = default;

bool NamedEvent::isOpen() const { return memory_->isOpen(); }
const std::string& NamedEvent::error() const { return error_; }

std::uint32_t* NamedEvent::word() const { return reinterpret_cast<std::uint32_t*>(memory_->data()); }

bool NamedEvent::set() {
  if (!isOpen()) return false;
  __atomic_store_n(word(), 1u, __ATOMIC_SEQ_CST);
  futex(word(), FUTEX_WAKE, INT_MAX, nullptr);
  return true;
}

bool NamedEvent::reset() {
  if (!isOpen()) return false;
  __atomic_store_n(word(), 0u, __ATOMIC_SEQ_CST);
  return true;
}

bool NamedEvent::isSet() const { return isOpen() && __atomic_load_n(word(), __ATOMIC_SEQ_CST) != 0; }

bool NamedEvent::wait(std::chrono::milliseconds timeout) const {
  if (!isOpen()) return false;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (__atomic_load_n(word(), __ATOMIC_SEQ_CST) != 0) return true;
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return false;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timespec relative{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    // A relative futex time-out runs on the monotonic clock; a signal or a changed word just loops.
    futex(word(), FUTEX_WAIT, 0u, &relative);
  }
}

}  // namespace pcport
