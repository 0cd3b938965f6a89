// An unedited Upload and Download of the sequence, the site information, the Modbus table and the
// FTP and USB export settings changes nothing the analyser holds, on AnalyzerEmulator (instrument
// 1001) with the workbench's real pieces: the transfer commands queue at the session's event engine,
// the frame's reactions refresh the open editors after the upload, and each editor of the kind is
// opened and closed in between (its fill and write-back). The analyser is first given a value in
// every setting of the kind, each one different from its neighbours; every parameter of the kind is
// read through the client library before and after.
#include "AnalyzerCoreTestSupport.h"
#include "AutomationWindows.h"
#include "ClientLibrary.h"
#include "DocumentDoubles.h"
#include "EmulatorSessionKit.h"
#include "IEventControl.h"
#include "IInstrument.h"
#include "InstrumentLinkEnums.h"
#include "ModbusWindows.h"
#include "ParameterSnapshot.h"
#include "SessionWorkbenchKit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {

using namespace std::chrono_literals;
using namespace workbench;
using emusession::runUntil;

// The automation and Modbus windows real in front of the kit's, as KeldaInst wires them.
struct SettingsEditors {
  SettingsEditors(MainWindow& main, IInstrument& root, CAppStatusGUI& gui, MessagePort& messages,
                  WindowRegistry& registry)
      : modbus({main, root, gui, messages}, registry), automation({main, root, gui, messages, gost, nullptr}, registry) {
    registry.Add(modbus.Kinds());
    registry.Add(automation.Kinds());
  }
  ComponentTables& tables() { return tables_; }
  template <class Kit>
  void attach(Kit&) {}

  automation::GostCalibrationSignal gost;
  modbus::ModbusWindows modbus;
  automation::AutomationWindows automation;

 private:
  AgreeingComponentTables tables_;
};

struct Workbench : emusession::SessionWorkbench<SettingsEditors> {
  explicit Workbench(const ComRef<IInstrument>& root) : SessionWorkbench(root) {
    instrument->IEventControl()->Events().advise(trace);
  }
  std::shared_ptr<emusession::TransferTrace> trace = std::make_shared<emusession::TransferTrace>();
};

using emusession::Key;
using emusession::Value;
using emusession::read;

// A value the case gives the analyser before it reads: a number, or a text one code per step.
struct Write {
  std::int32_t number, channel, step;
  double real;
  std::int32_t integer;
};

// A text one code per step from `first`, then its closing 0.
std::vector<Write> text(std::int32_t number, std::int32_t channel, std::int32_t first, const std::string& s) {
  std::vector<Write> w;
  for (std::size_t i = 0; i <= s.size(); ++i)
    w.push_back({number, channel, first + static_cast<std::int32_t>(i), 0,
                 i < s.size() ? static_cast<unsigned char>(s[i]) : 0});
  return w;
}

// The keys of a text of `length` codes from step `first`.
void textKeys(std::vector<Key>& keys, std::int32_t number, std::int32_t channel, std::int32_t first, int length) {
  for (int i = 0; i < length; ++i) keys.push_back({number, 0, channel, first + i});
}

struct KindCase {
  const char* name;
  int box;
  std::int32_t upload, download;
  std::vector<FormKind> editors;
  // What the analyser is given, in order.
  std::vector<Write> given;
  // Given after `given`, where a value depends on the analyser's answer; may be empty.
  std::function<void()> more;
  // Every further parameter of the kind the analyser holds; `read` answers counts the keys depend on.
  std::function<std::vector<Key>()> keys;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

std::vector<Write> concat(std::initializer_list<std::vector<Write>> parts) {
  std::vector<Write> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::int32_t count(std::int32_t number) {
  const Value v = read({number, 0, 0, 0});
  return v.status == 0 ? std::min(v.integer, 64) : 0;
}

KindCase siteInfo(const char* name, std::vector<Write> given) {
  return {name,
          control::kTransferSiteInfo,
          evtUploadSiteInfo,
          evtDownloadSiteInfo,
          {FormKind::SiteInfo},
          std::move(given),
          nullptr,
          [] {
            std::vector<Key> keys;
            for (std::int32_t n = 952; n <= 955; ++n) textKeys(keys, n, 0, 0, 20);
            for (std::int32_t n : {956, 957, 958, 965, 966}) keys.push_back({n, 0, 0, 0});
            for (std::int32_t s = 1; s <= 16; ++s) textKeys(keys, 959, s, 0, 20);
            return keys;
          }};
}

KindCase modbusTable(const char* name, std::vector<Write> given) {
  return {name,
          control::kTransferModbus,
          evtUploadModbusTable,
          evtDownloadModbusTable,
          {FormKind::ModbusTable},
          std::move(given),
          [] {
            // Two conversion lines as the analyser takes them: the register address gives the row,
            // the row takes the parameter and the packed types (data type, register type, channel, peak).
            struct Line {
              std::int32_t address, parameter, types;
            };
            const std::int32_t h = ClientLibrary::ConnectionHandle();
            for (const Line& l : {Line{30021, 2104, 1 + 16 * 2}, Line{40011, 2501, 2 + 16 * 3 + 256 * 1 + 65536 * 4}}) {
              double real = 0;
              std::int32_t row = 0;
              ASSERT_EQ(0, ClientLibrary::WriteParam(h, 0, 0, l.address, 8004, 0, 0));
              ASSERT_EQ(0, ClientLibrary::ReadParam(h, 0, 0, l.address, 8004, real, row));
              ASSERT_EQ(0, ClientLibrary::WriteParam(h, 2, 0, row, 8004, 0, l.parameter));
              ASSERT_EQ(0, ClientLibrary::WriteParam(h, 3, 0, row, 8004, 0, l.types));
            }
            ASSERT_EQ(2, count(8012));
          },
          [] {
            std::vector<Key> keys;
            for (std::int32_t n : {8001, 8002, 8003, 8011, 2305, 8023, 8024, 8012}) keys.push_back({n, 0, 0, 0});
            for (std::int32_t line = 1; line <= count(8012); ++line)
              for (std::int32_t method = 1; method <= 3; ++method) keys.push_back({8004, method, 0, line});
            return keys;
          }};
}

// The FTP and USB exports: the four switches, the file count, the texts from Step 1.
KindCase ftpClient(const char* name, std::vector<Write> given) {
  return {name,
          control::kTransferFtp,
          evtUploadFtpClient,
          evtDownloadFtpClient,
          {FormKind::AutoFTP},
          std::move(given),
          nullptr,
          [] {
            std::vector<Key> keys;
            for (std::int32_t n : {9004, 9005, 9007}) textKeys(keys, n, 0, 1, 30);  // the password, 9006, reads blank
            for (std::int32_t s = 0; s <= 3; ++s) keys.push_back({9003, 0, 0, s});
            for (std::int32_t n : {9008, 9009}) keys.push_back({n, 0, 0, 0});
            return keys;
          }};
}

KindCase usbClient(const char* name, std::vector<Write> given) {
  return {name,
          control::kTransferUsb,
          evtUploadUSBClient,
          evtDownloadUSBClient,
          {FormKind::AutoUSB},
          std::move(given),
          nullptr,
          [] {
            std::vector<Key> keys;
            textKeys(keys, 9105, 0, 1, 30);  // the password, 9104, reads blank
            for (std::int32_t s = 0; s <= 3; ++s) keys.push_back({9103, 0, 0, s});
            keys.push_back({9106, 0, 0, 0});
            return keys;
          }};
}

// The sequence's settings and its tables' lines, as many as the analyser counts.
KindCase sequence(const char* name, std::vector<Write> given) {
  return {name,
          control::kTransferSequence,
          evtUploadSequence,
          evtDownloadSequence,
          {FormKind::Sequence},
          std::move(given),
          nullptr,
          [] {
            std::vector<Key> keys;
            for (std::int32_t n : {522, 11, 12, 15, 523, 16, 17, 13, 18, 19, 20, 14, 21, 35, 64, 65, 66, 63, 89, 67,
                                   68, 69, 143, 144, 145})
              keys.push_back({n, 0, 0, 0});
            for (std::int32_t s = 1; s <= count(144); ++s)
              for (std::int32_t n : {22, 23, 24, 25, 26}) keys.push_back({n, 0, 0, s});
            for (std::int32_t s = 1; s <= count(143); ++s)
              for (std::int32_t n : {27, 28, 29, 30, 71}) keys.push_back({n, 0, 0, s});
            for (std::int32_t s = 1; s <= count(145); ++s)
              for (std::int32_t n : {31, 32, 33, 34}) keys.push_back({n, 0, 0, s});
            return keys;
          }};
}

class SettingsRoundTrip : public emusession::SessionOnTheEmulator, public ::testing::WithParamInterface<KindCase> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startSession([this] {
      w_ = std::make_unique<Workbench>(instrument_);
      w_->frame.Load();
    }));
  }
  void detach() override { w_.reset(); }

  std::map<Key, Value> readAll() const {
    std::map<Key, Value> values;
    for (const Key& k : GetParam().keys()) values[k] = read(k);
    for (const Write& x : GetParam().given) values[{x.number, 0, x.channel, x.step}] = read({x.number, 0, x.channel, x.step});
    return values;
  }

  // Only the case's box ticked, then OK; the transfer runs to its end.
  void transfer(void (control::TransferCommands::*command)(), std::int32_t event) {
    w_->trace->lines.clear();
    const int box = GetParam().box;
    w_->user = [box](control::TransferPresenter& d) {
      for (int i = 0; i < control::kTransferBoxCount; ++i) d.ClickBox(i, false);
      ASSERT_TRUE(d.box(box).enabled) << box;
      d.ClickBox(box, true);
      d.Confirm();
    };
    (w_->transfers.*command)();
    ASSERT_TRUE(runUntil([&] { return w_->trace->completed(event); }, 30s)) << w_->trace->text() << emulator_->err();
  }

  std::unique_ptr<Workbench> w_;
};

TEST_P(SettingsRoundTrip, AnUneditedUploadAndDownloadChangesNoParameter) {
  const std::int32_t h = ClientLibrary::ConnectionHandle();
  // The analyser in service mode: it takes the settings, and their download is no longer locked.
  ASSERT_EQ(0, ClientLibrary::ExecuteCommand(h, 0, 8));
  ASSERT_TRUE(runUntil([&] { return instrument_->DAutomStatus()->ServiceModeLock() == 1; }, 10s));
  for (const Write& x : GetParam().given)
    ASSERT_EQ(0, ClientLibrary::WriteParam(h, 0, x.channel, x.step, x.number, x.real, x.integer))
        << x.number << " step " << x.step;
  if (GetParam().more) {
    ASSERT_NO_FATAL_FAILURE(GetParam().more());
  }
  const std::map<Key, Value> before = readAll();
  // The analyser holds what it was given.
  for (const Write& x : GetParam().given) {
    const Value& v = before.at({x.number, 0, x.channel, x.step});
    ASSERT_EQ(0, v.status) << x.number << " step " << x.step;
    if (x.real != 0)
      EXPECT_EQ(x.real, v.real) << x.number << " step " << x.step;
    else
      EXPECT_EQ(x.integer, v.integer) << x.number << " step " << x.step;
  }

  ASSERT_NO_FATAL_FAILURE(transfer(&control::TransferCommands::Upload, GetParam().upload));
  for (FormKind kind : GetParam().editors) w_->windows.Close(w_->windows.Open(kind));
  ASSERT_NO_FATAL_FAILURE(transfer(&control::TransferCommands::Download, GetParam().download));
  EXPECT_TRUE(w_->messages.shown.empty()) << w_->messages.shown.front().text;

  emusession::expectEqual(before, readAll());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SettingsRoundTrip,
    ::testing::Values(
        sequence("Sequence", {{522, 0, 0, 0, 1}, {11, 0, 0, 3.5, 0}, {12, 0, 0, 0, 0}, {15, 0, 0, 0, 4},
                              {23, 0, 0, 0, 2}, {25, 0, 0, 0, 3}}),
        sequence("SequenceEndless", {{522, 0, 0, 0, 0}, {11, 0, 0, 0.15, 0}, {12, 0, 0, 0, 1}, {15, 0, 0, 0, 9},
                                     {23, 0, 0, 0, 1}, {25, 0, 0, 0, 6}}),
        siteInfo("SiteInfo", concat({text(952, 0, 0, "Quorvane North"), text(953, 0, 0, "TAG-4711"),
                                     text(954, 0, 0, "CYL-A19"), text(955, 0, 0, "CYL-B27"),
                                     {{956, 0, 0, 0, 7}, {957, 0, 0, 0, 45}, {958, 0, 0, 0, 1},
                                      {965, 0, 0, 38.174, 0}, {966, 0, 0, 0.6193, 0}},
                                     text(959, 1, 0, "Inlet East"), text(959, 2, 0, "Export West")})),
        siteInfo("SiteInfoFullTexts",
                 concat({text(952, 0, 0, "Quorvane Station 12A"), text(953, 0, 0, " lead-blank"),
                         text(954, 0, 0, "end-blank  "), text(955, 0, 0, "Z"),
                         {{956, 0, 0, 0, 23}, {957, 0, 0, 0, 59}, {958, 0, 0, 0, 2}, {965, 0, 0, 41.0277, 0},
                          {966, 0, 0, 0.58361, 0}},
                         text(959, 16, 0, "Stream sixteen 16 X")})),
        modbusTable("ModbusTable", {{8001, 0, 0, 0, 17}, {8002, 0, 0, 0, 1}, {8003, 0, 0, 0, 1}, {8011, 0, 0, 0, 1},
                                    {2305, 0, 0, 0, 93}, {8023, 0, 0, 0, 1}, {8024, 0, 0, 0, -1}}),
        modbusTable("ModbusTableOtherChoices", {{8001, 0, 0, 0, 247}, {8002, 0, 0, 0, 0}, {8003, 0, 0, 0, 0},
                                                {8011, 0, 0, 0, 0}, {2305, 0, 0, 0, 3599}, {8023, 0, 0, 0, 0},
                                                {8024, 0, 0, 0, 1}}),
        ftpClient("FtpClient", concat({text(9004, 0, 1, "192.168.47.12"), text(9005, 0, 1, "meter3"),
                                       text(9007, 0, 1, "/gc/out"),
                                       {{9009, 0, 0, 0, 2121}, {9003, 0, 0, 0, 1}, {9003, 0, 1, 0, 0},
                                        {9003, 0, 2, 0, 1}, {9003, 0, 3, 0, 1}, {9008, 0, 0, 0, 37}}})),
        ftpClient("FtpClientOffDateNames", concat({text(9004, 0, 1, "10.0.0.254"), text(9005, 0, 1, "gc_user"),
                                                   text(9007, 0, 1, "results/2026"),
                                                   {{9009, 0, 0, 0, 21}, {9003, 0, 0, 0, 0}, {9003, 0, 1, 0, 1},
                                                    {9003, 0, 2, 0, 0}, {9003, 0, 3, 0, 0}, {9008, 0, 0, 0, 0}}})),
        usbClient("UsbClient", concat({text(9105, 0, 1, "exports/gc7"),
                                       {{9103, 0, 0, 0, 1}, {9103, 0, 1, 0, 1}, {9103, 0, 2, 0, 0},
                                        {9103, 0, 3, 0, 1}, {9106, 0, 0, 0, 12}}})),
        usbClient("UsbClientOffDateNames", concat({text(9105, 0, 1, "gc"),
                                                   {{9103, 0, 0, 0, 0}, {9103, 0, 1, 0, 0}, {9103, 0, 2, 0, 1},
                                                    {9103, 0, 3, 0, 0}, {9106, 0, 0, 0, 0}}}))),
    [](const ::testing::TestParamInfo<KindCase>& i) { return std::string(i.param.name); });

}  // namespace
