// An unedited configuration round trip in the configurator changes nothing the analyser holds, on
// AnalyzerEmulator (instrument 1001) through the real client library: the analyser is given a value
// in each setting the configurator downloads, each one different from its neighbours; the main
// window's Upload fills its controls, then its two downloads write the controls back and send them.
// Every parameter the downloads write is read before and after.
#include "AnalyzerCoreTestSupport.h"
#include "ClientLibrary.h"
#include "ConfigInstrumentOps.h"
#include "ConfigTestSupport.h"
#include "EmulatorFolder.h"
#include "IInstrConfig.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace configurator;

constexpr std::int32_t kReader = 1, kController = 0;

using Key = std::tuple<std::int32_t, std::int32_t>;  // number, channel
struct Value {
  std::int32_t status = 0, integer = 0;
  bool operator==(const Value& o) const { return status == o.status && integer == o.integer; }
};

std::string describe(const Key& k, const Value& v) {
  std::ostringstream o;
  o << "parameter " << std::get<0>(k) << " (channel " << std::get<1>(k) << "): status " << v.status << ", "
    << v.integer;
  return o.str();
}

Value read(const Key& k) {
  Value v;
  double real = 0;
  v.status = ClientLibrary::ReadParam(ClientLibrary::ConnectionHandle(), 0, std::get<1>(k), 0, std::get<0>(k), real,
                                      v.integer);
  return v;
}

// Every parameter the user and automation downloads write.
std::vector<Key> keys() {
  std::vector<Key> k;
  for (std::int32_t n : {9, 2, 3, 943, 525, 38, 524, 10001, 11001, 10101, 8009, 8010, 8000, 8020, 8021, 8022, 8500,
                         8501, 521, 2046, 2047, 2048, 2049, 2050, 2000})
    k.push_back({n, 0});
  for (std::int32_t ch = 1; ch <= 4; ++ch)
    for (std::int32_t n : {200, 201, 219}) k.push_back({n, ch});
  for (std::int32_t j = 1; j <= 16; ++j) k.push_back({2054, j});
  return k;
}

TEST(ConfigurationOnEmulator, AnUneditedUploadAndBothDownloadsChangeNoParameter) {
  emutest::EmulatorFolder folder;
  const std::string config = folder.configure();
  auto emulator = folder.startOperational({"-ProConfig", config});
  testsupport::TempRoot pcRoot;
  coretest::PcFolders pc;
  ASSERT_NO_FATAL_FAILURE(pc.enter(pcRoot));
  {
    IInstrConfig root;
    coretest::overLoopback(root.DConfig());
    root.DConfig()->InstrInfo()->InstSerialNumber(1001);
    configtest::RecordingMessages messages;
    ConfigPresenter form({root, messages, "Lindra", "Lumbrel", "op"}, 3, 1001, [] {});
    form.Load(1.0);
    InstrumentOps ops({form, root, messages, "Lindra", {}, [](int) {}});

    // The analyser in service mode, given its settings.
    ASSERT_EQ(0, ops.ConfigMakeConnection(kController));
    const std::int32_t h = ClientLibrary::ConnectionHandle();
    ASSERT_EQ(0, ClientLibrary::ExecuteCommand(h, 0, 8));
    struct Given {
      std::int32_t number, channel, value;
    };
    // Peak simulation is one setting of the PC's for every channel: it is left as the analyser has it.
    const Given given[] = {{9, 0, 1},      {2, 0, 1},    {3, 0, 3},    {943, 0, 0},  {8000, 0, 19200}, {8020, 0, 7},
                           {8021, 0, 1},   {8022, 0, 2}, {521, 0, 1},  {201, 1, 2},  {201, 2, 1},      {8500, 0, 1},
                           {8501, 0, 2},   {8009, 0, 4}, {8010, 0, 3}, {2046, 0, 2}, {2048, 0, 1},     {2000, 0, 1},
                           {2054, 1, 3}};
    for (const Given& g : given)
      EXPECT_EQ(0, ClientLibrary::WriteParam(h, 0, g.channel, 0, g.number, 0, g.value)) << g.number;
    std::map<Key, Value> before;
    for (const Key& k : keys()) before[k] = read(k);
    for (const Given& g : given) {
      const Value& v = before[Key{g.number, g.channel}];
      EXPECT_EQ(0, v.status) << g.number;
      EXPECT_EQ(g.value, v.integer) << g.number << " channel " << g.channel;
    }
    ops.ConfigBreakConnection();

    ops.Upload();
    ASSERT_TRUE(messages.shown.empty()) << ::testing::PrintToString(messages.texts()) << emulator->err();
    ops.DownloadUser();
    ops.DownloadAutomation();
    // Only the closing advice to reboot.
    EXPECT_EQ(1u, messages.shown.size()) << ::testing::PrintToString(messages.texts());

    ASSERT_EQ(0, ops.ConfigMakeConnection(kReader));
    for (const auto& [k, v] : before) {
      const Value now = read(k);
      EXPECT_TRUE(v == now) << "before: " << describe(k, v) << "\nafter:  " << describe(k, now);
    }
    ops.ConfigBreakConnection();
  }
  ClientLibrary::Unbind();
  pc.leave();
  emulator->signal(SIGTERM);
  EXPECT_TRUE(emulator->wait(10s));
}

}  // namespace
