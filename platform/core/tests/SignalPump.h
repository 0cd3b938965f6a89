#pragma once
// Sends a handled signal to one thread over and over, so that every wait of that thread is
// interrupted (EINTR) many times. The handler does nothing and is installed without SA_RESTART.
#include <atomic>
#include <chrono>
#include <csignal>
#include <pthread.h>
#include <thread>

class SignalPump {
 public:
  explicit SignalPump(pthread_t target, int signum = SIGUSR1) : signum_(signum) {
    struct sigaction action {};
    action.sa_handler = [](int) { ++delivered(); };
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(signum_, &action, &previous_);
    pump_ = std::thread([this, target] {
      while (!stop_) {
        if (pthread_kill(target, signum_) == 0) ++sent_;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  ~SignalPump() {
    stop_ = true;
    pump_.join();
    sigaction(signum_, &previous_, nullptr);
  }
  SignalPump(const SignalPump&) = delete;
  SignalPump& operator=(const SignalPump&) = delete;

  int sent() const { return sent_; }
  static std::atomic<int>& delivered() {
    static std::atomic<int> count{0};
    return count;
  }

 private:
  int signum_;
  struct sigaction previous_ {};
  std::atomic<bool> stop_{false};
  std::atomic<int> sent_{0};
  std::thread pump_;
};
