// An unedited Upload and Download of the application changes nothing the analyser holds, on
// AnalyzerEmulator (instrument 1001) with the workbench's real pieces: the transfer commands queue at
// the session's event engine, the frame's reactions refresh the application editors after the upload
// and gather them before the download, and the calorific power and normalisation windows are opened
// and closed in between (their fill and write-back). The analyser is given the example method's
// application, then each energy-metering method in turn; every application parameter is read through
// the client library before and after. The method (channel, integrator and run settings) likewise.
#include "AnalyzerCoreTestSupport.h"
#include "CalorificTables.h"
#include "CalorificEditor.h"
#include "ClientLibrary.h"
#include "EmulatorSessionKit.h"
#include "SessionWorkbenchKit.h"
#include "IEventControl.h"
#include "IInstrument.h"
#include "InstrumentLinkEnums.h"
#include "MethodFile.h"
#include "NormEditor.h"
#include "ParameterSnapshot.h"

#include <gtest/gtest.h>

#include <map>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {

using namespace std::chrono_literals;
using namespace workbench;
using namespace workbench::control;
using emusession::runUntil;

using Trace = emusession::TransferTrace;

// The calorific power and normalisation windows real in front of the kit's, and the component tables
// they answer, as KeldaInst wires them.
struct ApplicationEditors {
  ApplicationEditors(MainWindow& main, IInstrument& root, CAppStatusGUI& gui, MessagePort& messages,
                     WindowRegistry& registry)
      : calorific({main, root, gui, messages}, registry),
        norms({main, root, gui, messages}, registry),
        tables_(*root.DAppl(), [this] { return calorific.openModel(); }, [this] { return norms.SyncToEMTableYesNo(); }) {
    registry.Add(calorific.Kinds());
    registry.Add(norms.Kinds());
  }
  ComponentTables& tables() { return tables_; }
  template <class Kit>
  void attach(Kit& kit) {
    calorific.setFramePorts([&kit] { kit.frame.SetAllAppTablesModified(false); },
                            [&kit](EditorWindow& w) { kit.frame.ChildForm(w); });
  }

  gasquality::CalorificWindows calorific;
  gasquality::NormWindows norms;

 private:
  gasquality::CalorificTables tables_;
};

struct Workbench : emusession::SessionWorkbench<ApplicationEditors> {
  explicit Workbench(const ComRef<IInstrument>& root) : SessionWorkbench(root) {
    instrument->IEventControl()->Events().advise(trace);
    // Only the application box ticked, then OK.
    user = [](TransferPresenter& d) {
      for (int i = 0; i < kTransferBoxCount; ++i) d.ClickBox(i, false);
      d.ClickBox(kTransferApplication, true);
      d.Confirm();
    };
  }
  std::shared_ptr<Trace> trace = std::make_shared<Trace>();
};

using emusession::Key;
using emusession::Value;
using emusession::describe;
using emusession::expectEqual;
using emusession::read;

bool applicationParameter(std::uint32_t number) { return (number >= 2000 && number <= 2149) || (number >= 11004 && number <= 11013); }

// A value written by the case: number, step, real or integer.
struct Write {
  std::int32_t number, step;
  double real;
  std::int32_t integer;
};

struct MethodCase {
  const char* name;
  std::vector<Write> writes;
};

class RoundTrip : public emusession::SessionOnTheEmulator {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startSession([this] {
      w_ = std::make_unique<Workbench>(instrument_);
      w_->frame.Load();
    }));
  }
  void detach() override { w_.reset(); }

  // The example method's parameter lines of one kind; every key written.
  void giveTheAnalyser(bool application) {
    const methodfile::ParseResult method = methodfile::readMethod(EMULATOR_DATA_DIR "/natural-gas.method");
    ASSERT_TRUE(method.ok) << method.reason;
    const std::int32_t h = ClientLibrary::ConnectionHandle();
    for (const methodfile::Item& i : method.items) {
      if (i.action != methodfile::Action::WriteParam || applicationParameter(i.number) != application) continue;
      const Key k{static_cast<std::int32_t>(i.number), static_cast<std::int32_t>(i.method),
                  static_cast<std::int32_t>(i.channel), static_cast<std::int32_t>(i.step)};
      ASSERT_EQ(0, ClientLibrary::WriteParam(h, std::get<1>(k), std::get<2>(k), std::get<3>(k), std::get<0>(k), i.real,
                                             i.integer))
          << "line " << i.line;
      keys_[k] = true;
    }
  }

  // The example method's application lines, then the case's writes.
  void giveTheAnalyserItsApplication(const std::vector<Write>& writes) {
    ASSERT_NO_FATAL_FAILURE(giveTheAnalyser(true));
    const std::int32_t h = ClientLibrary::ConnectionHandle();
    for (const Write& x : writes) {
      ASSERT_EQ(0, ClientLibrary::WriteParam(h, 0, 0, x.step, x.number, x.real, x.integer)) << x.number;
      keys_[{x.number, 0, 0, x.step}] = true;
    }
    // Every setting of the energy meter, also those the method file leaves at their defaults.
    for (std::int32_t n = 2100; n <= 2149; ++n)
      if (n < 2118 || n > 2144) keys_[{n, 0, 0, 0}] = true;
    keys_.erase({2102, 0, 0, 0});  // the water amount, the analyser's own result of each run
  }

  std::map<Key, Value> readAll() const {
    std::map<Key, Value> values;
    for (const auto& [k, _] : keys_) values[k] = read(k);
    return values;
  }

  void transfer(void (TransferCommands::*command)(), std::int32_t event) {
    w_->trace->lines.clear();
    (w_->transfers.*command)();
    ASSERT_TRUE(runUntil([&] { return w_->trace->completed(event); }, 30s)) << emulator_->err();
  }

  std::map<Key, bool> keys_;
  std::unique_ptr<Workbench> w_;
};

class ApplicationRoundTrip : public RoundTrip, public ::testing::WithParamInterface<MethodCase> {};

TEST_P(ApplicationRoundTrip, AnUneditedUploadAndDownloadChangesNoParameter) {
  ASSERT_NO_FATAL_FAILURE(giveTheAnalyserItsApplication(GetParam().writes));
  const std::map<Key, Value> before = readAll();
  const Value method = before.at({2100, 0, 0, 0});
  ASSERT_EQ(0, method.status) << describe({2100, 0, 0, 0}, method);

  ASSERT_NO_FATAL_FAILURE(transfer(&TransferCommands::Upload, evtUploadApplication));
  // Every application editor opened and closed without an edit, as a user looks at them: each fills
  // itself and writes itself back when it closes.
  for (FormKind kind : {FormKind::EMMet, FormKind::AppNorm}) w_->windows.Close(w_->windows.Open(kind));
  ASSERT_NO_FATAL_FAILURE(transfer(&TransferCommands::Download, evtDownloadApplication));

  expectEqual(before, readAll());
}

// The method likewise: the example method's channel, integrator and run settings, uploaded, its
// windows opened and closed, downloaded in service mode.
TEST_F(RoundTrip, AnUneditedMethodUploadAndDownloadChangesNoParameter) {
  ASSERT_NO_FATAL_FAILURE(giveTheAnalyser(false));
  const std::map<Key, Value> before = readAll();
  w_->user = [](TransferPresenter& d) {
    for (int i = 0; i < kTransferBoxCount; ++i) d.ClickBox(i, false);
    d.ClickBox(kTransferMethod, true);
    d.Confirm();
  };
  ASSERT_NO_FATAL_FAILURE(transfer(&TransferCommands::Upload, evtUploadInstMethod));
  for (FormKind kind : {FormKind::InstMethod, FormKind::MetProperties, FormKind::MetAdvanced})
    w_->windows.Close(w_->windows.Open(kind));
  // The analyser in service mode: the download of the method is no longer locked.
  ASSERT_EQ(0, ClientLibrary::ExecuteCommand(ClientLibrary::ConnectionHandle(), 0, 8));
  ASSERT_TRUE(runUntil([&] { return instrument_->DAutomStatus()->ServiceModeLock() == 1; }, 10s));
  ASSERT_NO_FATAL_FAILURE(transfer(&TransferCommands::Download, evtDownloadInstMethod));
  EXPECT_TRUE(w_->messages.shown.empty()) << w_->messages.shown.front().text;
  expectEqual(before, readAll());
}

// The example method is ISO 6976:1995 at 20 degrees Celsius (combustion 25); each case sets the
// method and the settings it uses to values that differ from every neighbour.
INSTANTIATE_TEST_SUITE_P(
    EnergyMethods, ApplicationRoundTrip,
    ::testing::Values(
        MethodCase{"Iso1995", {{2104, 0, 15.0, 0}, {2149, 0, 25.0, 0}, {2106, 0, 21.5, 0}}},
        MethodCase{"Iso2016",
                   {{2100, 0, 0, 7}, {2104, 0, 15.55, 0}, {2149, 0, 15.0, 0}, {2107, 0, 0.999601, 0},
                    {2145, 0, 1.74, 0}, {2148, 1, 0, 4}, {2148, 2, 0, 6}, {2137, 1, 891.51, 0}, {2137, 2, 1562.14, 0}}},
        MethodCase{"Gpa2172",
                   {{2100, 0, 0, 2}, {2108, 0, 14.696, 0}, {2109, 0, 14.73, 0}, {2110, 0, 60.0, 0}, {2111, 0, 0.25636, 0},
                    {2112, 0, 1.7465, 0}, {2124, 1, 1010.0, 0}, {2125, 1, 0.0116, 0}, {2124, 2, 1769.7, 0},
                    {2125, 2, 0.0238, 0}}},
        MethodCase{"Gost31369", {{2100, 0, 0, 5}, {2104, 0, 20.0, 0}, {2123, 1, 0.6682, 0}, {2062, 0, 0, 1},
                                 {2063, 0, 0, 1}, {2064, 0, 0, 3}}}),
    [](const ::testing::TestParamInfo<MethodCase>& i) { return std::string(i.param.name); });

}  // namespace
