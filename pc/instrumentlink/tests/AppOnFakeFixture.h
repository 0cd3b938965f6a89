#pragma once
// A session on the recording fake client library with the application's objects at hand, the calls
// it received read back as list calls, and a hook that refuses chosen calls of one function.
#include "AppSettingsTestSupport.h"
#include "FakeClientControl.h"
#include "FakeClientTestSupport.h"
#include "GC.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace apptest {

class AppOnFake : protected fakeclient::TempRootFirst, public fakeclient::OnFake {
 protected:
  void SetUp() override {
    OnFake::SetUp();
    if (HasFatalFailure()) return;
    app_ = root_->DAppl();
    config_ = root_->DConfig();
    status_ = root_->DStatus();
    storeMode_ = reinterpret_cast<void (*)(int)>(::dlsym(fake_.lib, "FakeClient_SetStoreMode"));
    ASSERT_NE(storeMode_, nullptr);
    ASSERT_EQ(GC::MakeConnection(0), 0);
    firmware(5.0);
  }
  void TearDown() override {
    for (const char* function : {"ReadParamList", "WriteParamList", "ExecuteCommand"}) fake_.OnEnter(function, nullptr, nullptr);
  }

  void firmware(double number) { config_->InstrInfo()->MPUFirmware(number); }
  // Forgets the calls (and values, statuses) so far, keeps the connection.
  void restart() {
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    recorder_->messages.clear();
    status_->StoreErrorNr(0);
    status_->StoreParmID(0);
  }
  std::vector<ListCall> listCalls() const {
    std::vector<ListCall> out;
    int list = 0;
    for (const std::string& line : fake_.calls()) {
      const bool write = line.rfind("WriteParamList", 0) == 0, read = line.rfind("ReadParamList", 0) == 0;
      if (!write && !read) continue;
      out.push_back({write ? 'W' : 'R', itemsOf(fake_.listBytes(list++))});
    }
    return out;
  }
  std::vector<std::string> commands() const {
    std::vector<std::string> out;
    for (const std::string& line : fake_.calls())
      if (line.rfind("ExecuteCommand", 0) == 0 || line.rfind("WriteParam ", 0) == 0) out.push_back(line);
    return out;
  }
  // The parameter numbers of every list of one kind.
  std::set<std::uint32_t> numbers(char kind) const {
    std::set<std::uint32_t> out;
    for (const ListCall& c : listCalls())
      if (c.kind == kind)
        for (const Item& i : c.items) out.insert(i.parm);
    return out;
  }
  void value(std::uint32_t parm, std::int32_t integer, std::uint32_t channel = 0, std::uint32_t step = 0,
             double real = 0.0, std::uint32_t status = 0) {
    fake_.SetValue(0, channel, step, parm, real, integer, status);
  }
  void real(std::uint32_t parm, double v, std::uint32_t channel = 0, std::uint32_t step = 0) {
    fake_.SetValue(0, channel, step, parm, v, 0, 0);
  }

  // Refuses the listed calls (1-based, counted from now) of `function` with `status`.
  struct Refusal {
    fakeclient::Control* fake;
    std::string function;
    std::set<int> calls;
    long status;
    int seen = 0;
  };
  void refuse(const std::string& function, std::set<int> calls, long status) {
    refusal_ = Refusal{&fake_, function, std::move(calls), status};
    fake_.OnEnter(
        function.c_str(),
        [](void* context) {
          auto* r = static_cast<Refusal*>(context);
          if (r->calls.count(++r->seen) != 0)
            r->fake->SetResult(r->function.c_str(), r->status);
          else
            r->fake->ClearResult(r->function.c_str());
        },
        &refusal_);
  }

  Refusal refusal_;
  void (*storeMode_)(int) = nullptr;
  ComRef<CAnyApp> app_;
  ComRef<CConfig> config_;
  ComRef<CStatus> status_;
};

}  // namespace apptest
