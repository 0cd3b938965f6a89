#pragma once
// A test's hold on libFakeAnalyzerClientDll.so: the settings point Link/ClientLibrary at it, and its
// control API is found on the same loaded copy that InstrumentLink binds.
#include "ClientLibrary.h"
#include "IInstrument.h"
#include "LinkTestSupport.h"
#include "ListItemTestSupport.h"
#include "PcTestEnv.h"
#include "SettingsStore.h"
#include "TempRoot.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fakeclient {

struct Control {
  void* lib = nullptr;
  void (*Reset)() = nullptr;
  void (*SetValue)(unsigned long, unsigned long, unsigned long, unsigned long, double, long, unsigned long) = nullptr;
  void (*SetWriteStatus)(unsigned long, unsigned long, unsigned long) = nullptr;
  void (*SetResult)(const char*, long) = nullptr;
  void (*ClearResult)(const char*) = nullptr;
  void (*OnEnter)(const char*, void (*)(void*), void*) = nullptr;
  int (*CallCount)() = nullptr;
  int (*Call)(int, char*, int) = nullptr;
  int (*ListCount)() = nullptr;
  int (*ListBytes)(int, void*, int) = nullptr;
  int (*LastPassword)(char*, int) = nullptr;
  void (*AddDirEntry)(const char*) = nullptr;

  explicit Control(const std::string& path) {
    lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return;
    bind(Reset, "FakeClient_Reset");
    bind(SetValue, "FakeClient_SetValue");
    bind(SetWriteStatus, "FakeClient_SetWriteStatus");
    bind(SetResult, "FakeClient_SetResult");
    bind(ClearResult, "FakeClient_ClearResult");
    bind(OnEnter, "FakeClient_OnEnter");
    bind(CallCount, "FakeClient_CallCount");
    bind(Call, "FakeClient_Call");
    bind(ListCount, "FakeClient_ListCount");
    bind(ListBytes, "FakeClient_ListBytes");
    bind(LastPassword, "FakeClient_LastPassword");
    bind(AddDirEntry, "FakeClient_AddDirEntry");
    Reset();
  }
  ~Control() {
    if (lib != nullptr) ::dlclose(lib);
  }
  template <class F>
  void bind(F& f, const char* name) {
    f = reinterpret_cast<F>(::dlsym(lib, name));
  }
  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    for (int i = 0; i < CallCount(); ++i) {
      char line[512];
      Call(i, line, sizeof line);
      out.emplace_back(line);
    }
    return out;
  }
  std::string listBytes(int i) const {
    std::string b(static_cast<std::size_t>(ListBytes(i, nullptr, 0)), '\0');
    ListBytes(i, b.data(), static_cast<int>(b.size()));
    return b;
  }
  // The items of every list call since the last reset, in order.
  std::vector<std::vector<ListItem>> lists() const {
    std::vector<std::vector<ListItem>> out;
    for (int i = 0; i < ListCount(); ++i) out.push_back(itemsOf(listBytes(i)));
    return out;
  }
  std::string lastPassword() const {
    char b[256];
    LastPassword(b, sizeof b);
    return b;
  }
};

// Points the binding at a library for the life of the object (a fresh settings folder each time).
class Bound {
 public:
  explicit Bound(const std::string& path) {
    ClientLibrary::Unbind();
    pcport::SettingsStore store(pcport::SettingsStore::Scope::User);
    std::string error;
    EXPECT_TRUE(store.write("Link", "ClientLibrary", path, &error)) << error;
    ClientLibrary::ConnectionHandle() = 0;
    ClientLibrary::DataStreamHandle() = 0;
  }
  ~Bound() { ClientLibrary::Unbind(); }

 private:
  // Built before the constructor's body runs, so the setting lands in its folder.
  testsupport::PcTestEnv env_;
};

// For a fixture whose temporary root must be made before the session's environment (which then
// overrides its ANALYZER_ROOT): listed as the first base.
struct TempRootFirst {
  testsupport::TempRoot tmp_;
};

// A session bound to the fake library with its messages recorded. A fixture that overrides SetUp
// calls this one first and stops when it failed.
class OnFake : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(fake_.lib, nullptr) << ::dlerror();
    root_->Events().advise(recorder_);
  }

  Bound bound_{FAKE_CLIENT};
  Control fake_{FAKE_CLIENT};
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  std::shared_ptr<linktest::MessageRecorder> recorder_ = std::make_shared<linktest::MessageRecorder>();
};

}  // namespace fakeclient
