/*
 * Lets tests put bounds on a wait; readings drop the fraction, so 95.9 ms reads as 95.
 */
#pragma once
#include <chrono>

// Milliseconds since construction, on the monotonic clock.
class Elapsed {
 public:
  Elapsed() : start_(std::chrono::steady_clock::now()) {}
  long ms() const {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count());
  }

 private:
  std::chrono::steady_clock::time_point start_;
};
