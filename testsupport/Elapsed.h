#pragma once
// Elapsed time of a test step, on the monotonic clock.
#include <chrono>

namespace testsupport {

// Milliseconds since construction.
class Elapsed {
 public:
  long ms() const {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count());
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace testsupport
