#pragma once
// What the integrator transfer tests against the fake client library share: the session's objects,
// the fake's written values and program tables, and the calls and lists that reached it.
#include "FakeClientTestSupport.h"
#include "IInstrument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace pekrtest {

// One record of a list as it reached the library.
struct ListItem {
  std::uint32_t channel, method, step, parm;
  double real;
  std::int32_t integer;
  std::uint32_t status;
};

// A hook that makes the k-th call (from 1) of a function return a status; 0 counts it only.
struct NthCall {
  fakeclient::Control* fake;
  const char* function;
  int failAt;
  long status;
  int calls = 0;
  static void hook(void* self) {
    auto* h = static_cast<NthCall*>(self);
    ++h->calls;
    if (h->calls == h->failAt) h->fake->SetResult(h->function, h->status);
    else h->fake->ClearResult(h->function);
  }
};

class PekrOnFake : public fakeclient::OnFake {
 protected:
  void SetUp() override {
    fakeclient::OnFake::SetUp();
    if (HasFatalFailure()) return;
    written_ = reinterpret_cast<int (*)(unsigned long, unsigned long, unsigned long, unsigned long, double*, long*)>(
        ::dlsym(fake_.lib, "FakeClient_Written"));
    entries_ = reinterpret_cast<int (*)(unsigned long, unsigned long, unsigned long*, int)>(
        ::dlsym(fake_.lib, "FakeClient_ProgramEntries"));
    config_ = root_->DConfig();
    status_ = root_->DStatus();
  }

  void use(const std::set<int>& channels) {
    for (int n = 1; n <= 4; ++n) {
      config_->Channel(n)->ChanInstalled(channels.count(n) != 0);
      config_->Channel(n)->ChanDisabled(false);
    }
  }
  void set(unsigned long ch, unsigned long step, unsigned long parm, double real, long integer,
           unsigned long status = 0, unsigned long method = 0) {
    fake_.SetValue(method, ch, step, parm, real, integer, status);
  }
  // The calls after the connection's that start with `prefix`, without their handle.
  std::vector<std::string> calls(const std::string& prefix = "") const {
    std::vector<std::string> out;
    for (std::string c : fake_.calls()) {
      if (c.rfind("EstablishConnection", 0) == 0) continue;
      const auto h = c.find(" h=");
      if (h != std::string::npos) c.erase(h + 1, c.find(' ', h + 1) - h);
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
  }
  std::vector<ListItem> list(int i) const {
    const std::string bytes = fake_.listBytes(i);
    std::vector<ListItem> out(bytes.size() / sizeof(ListItem));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(ListItem));
    return out;
  }

  ComRef<CConfig> config_;
  ComRef<CStatus> status_;
  int (*written_)(unsigned long, unsigned long, unsigned long, unsigned long, double*, long*) = nullptr;
  int (*entries_)(unsigned long, unsigned long, unsigned long*, int) = nullptr;
};

}  // namespace pekrtest
