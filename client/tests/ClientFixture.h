#pragma once
// Starts the library against a peer on this test's own port range and breaks every connection after.
#include <gtest/gtest.h>

#include <vector>

#include "AnalyzerClient.h"
#include "PortRange.h"

class ClientLibraryTest : public ::testing::Test {
 protected:
  static constexpr long kLoopback = 0x0100007F;  // 127.0.0.1, octets in memory order

  void SetUp() override { ASSERT_EQ(startupGC(1, kLoopback, 0, 0, 1, nullptr), 0); }
  void TearDown() override {
    for (unsigned long h : handles_) BreakConnection(h);
    shutdownGC();
  }
  unsigned long login(unsigned long cls, const char* name, const char* credential, unsigned long* status = nullptr) {
    unsigned long h = 0;
    const unsigned long st = EstablishConnection(cls, const_cast<char*>(name), const_cast<char*>(credential), &h);
    if (status != nullptr) *status = st;
    if (st == 0) handles_.push_back(h);
    return st == 0 ? h : 0;
  }
  void forget(unsigned long h) {
    for (auto it = handles_.begin(); it != handles_.end(); ++it)
      if (*it == h) {
        handles_.erase(it);
        return;
      }
  }

  testsupport::PortRange ports_;
  std::vector<unsigned long> handles_;
};
