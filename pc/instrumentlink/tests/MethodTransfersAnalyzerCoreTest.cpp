// The method transfers and the solution slots through the real libAnalyzerClientDll.so against
// AnalyzerCore's parameter server on the simulated IO controller, in a temporary root and port range.
#include "AnalyzerCoreTestSupport.h"
#include "ClientLibrary.h"
#include "GC.h"
#include "IInstrument.h"
#include "MethodTransfers.h"

#include "ChildProcess.h"
#include "PortRange.h"
#include "RecordTestSupport.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>

namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kStoreMethod = 15;

struct MethodRecorder : IInstrumentEvents {
  std::string messages;
  void Message(const std::string& text, std::int32_t) override { messages += text + "\n"; }
};  // the analyser keeps the method it was sent

class MethodOnAnalyzerCore : public coretest::OnAnalyzerCore {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startCore({"--fitted", "15"}));  // four channels

    instrument_ = createObject<IInstrument>();
    config_ = instrument_->DConfig();
    method_ = instrument_->DMethod();
    instrument_->Events().advise(recorder_);
    coretest::overLoopback(config_);
    ASSERT_EQ(GC::StartAnalyzerCore(), 0);
    ASSERT_EQ(GC::MakeConnection(0), 0);
    // Every channel used with every option, the heated inlet, the inversion window's firmware, psi.
    config_->HeatedSampleInlet(true);
    config_->PressUnit(1);
    config_->InstrInfo()->MPUFirmware(4.03312);
    for (int n = 1; n <= 4; ++n) {
      const auto cc = config_->Channel(n);
      cc->ChanInstalled(true);
      cc->InjHeatEnabled(true);
      cc->BackflushEnabled(true);
      cc->Egc(true);
      cc->MaxColTempDbl(180.0);
    }
  }
  void TearDown() override {
    instrument_ = nullptr;
    ClientLibrary::shutdownGC();
    ClientLibrary::Unbind();
    stopCore();
  }
  // The default method with a distinct value in every field the transfers carry; seed 1 is another.
  // The pressure programme follows `programSeed`.
  void distinctMethod(int seed, int programSeed = 0) {
    instrument_->IOsprey()->MethodDefaultSettings();
    method_->SamplingTime(30 + 5 * seed);
    method_->SampleInletTemp(60 + seed);
    method_->StabilizingTime(10 + seed);
    method_->PressurizingTime(2500 + seed);
    method_->EquilibrationTime(1500 + seed);
    method_->PostPumpDelayTime(700 + seed);
    for (int n = 1; n <= 4; ++n) {
      const auto cm = method_->Channel(n);
      cm->ColTemp(static_cast<std::int16_t>(70 + 10 * seed + n));
      cm->InjTemp(static_cast<std::int16_t>(90 + seed + n));
      cm->InjTime(250 + seed + n);
      cm->BFTime(12.5 + seed + n);
      cm->Runtime(180 + 20 * seed + n);
      cm->DetectorOn(n != 2);
      cm->LimitCheckON((n + seed) % 2 == 0);
      cm->Sensitivity(static_cast<std::int16_t>((n + seed) % 5));
      cm->InvertSignal((n + seed) % 2 == 1);
      cm->StartTime(1.5 + n);
      cm->StopTime(2.5 + seed + n);
      // A programme the instrument can hold: 10 psi in two minutes from 31-35 s, within the run.
      // Without pressure control the programme does not travel: keep it for both seeds then.
      // Channel 3 holds a constant pressure: its programme's fields travel not and keep the defaults.
      cm->EgcProgrammed(n != 3);
      cm->EgcInitP(7 + n + programSeed);
      if (n != 3) {
        cm->EgcInitTime(30 + n + programSeed);
        cm->EgcRiseP(5);
        cm->EgcFinalP(17 + n + programSeed);
      }
      cm->PostSwitchValveDelayTime(300 + seed + n);
    }
  }
  // The offsets where two method blocks differ (the record at 0, channel n at 88 + 114 (n - 1)).
  static std::string differences(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::string out;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
      if (a[i] != b[i]) out += std::to_string(i) + " ";
    return out;
  }
  std::vector<std::uint8_t> methodBytes() const {
    return recordtest::bytesOf([&](std::int16_t n) { method_->DataPut(n, true); });
  }
  // One parameter as the protocol's own Python client reads it from AnalyzerCore.
  std::string readByPython(int parm, int channel) {
    testsupport::ChildProcess reader(std::vector<std::string>{
        "/usr/bin/python3", "-c",
        "import sys; sys.path.insert(0, sys.argv[1]); import isrv_client as ic; ic.PORT = int(sys.argv[2]); "
        "c = ic.logged_in_when_up(); s, r, i = c.read_param(int(sys.argv[3]), channel=int(sys.argv[4])); "
        "print('status %d real %r' % (s, r), flush=True); c.close()",
        testsupport::sourcePath("analyzer/Inst/tests"), std::to_string(ports_.port(6120)), std::to_string(parm),
        std::to_string(channel)});
    EXPECT_TRUE(reader.wait(20s)) << reader.err();
    return reader.out();
  }
  std::int32_t download() {
    std::int32_t result = GC::DownloadSystemMethod();
    GC::KeepFirst(result, GC::DownloadChanMethod());
    GC::KeepFirst(result, ClientLibrary::ExecuteCommand(ClientLibrary::ConnectionHandle(), 0, kStoreMethod));
    return result;
  }
  std::int32_t upload() {
    std::int32_t result = GC::UploadSystemMethod();
    GC::KeepFirst(result, GC::UploadChanMethod());
    return result;
  }

  ComRef<IInstrument> instrument_;
  ComRef<CConfig> config_;
  ComRef<CMethod> method_;
  std::shared_ptr<MethodRecorder> recorder_ = std::make_shared<MethodRecorder>();
};

TEST_F(MethodOnAnalyzerCore, RoundTripOfEveryRecord) {
  distinctMethod(0);
  method_->Channel(1)->EgcInitP(7);
  std::int32_t chanError = 0;
  ASSERT_EQ(instrument_->IOsprey()->GetMethodValidation(chanError), 0) << "a method the instrument can run";
  const auto first = methodBytes();
  ASSERT_EQ(download(), 0) << recorder_->messages;
  // 7 psi went out as 48263 Pa.
  EXPECT_EQ(readByPython(209, 1), "status 0 real 48263.0\n");

  instrument_->IOsprey()->MethodDefaultSettings();
  ASSERT_NE(methodBytes(), first);
  ASSERT_EQ(upload(), 0) << recorder_->messages;
  EXPECT_EQ(differences(methodBytes(), first), "") << "every field came back as it went";
  EXPECT_EQ(instrument_->DStatus()->StoreErrorNr(), 0);
}

// Pressure control on or off: a loaded slot brings back every field, the run time and pressure
// programme of a channel with pressure control included.
class SlotOnAnalyzerCore : public MethodOnAnalyzerCore, public ::testing::WithParamInterface<bool> {};

TEST_P(SlotOnAnalyzerCore, SolutionSlotKeepsTheFirstMethod) {
  for (int n = 1; n <= 4; ++n) config_->Channel(n)->Egc(GetParam());
  distinctMethod(0);
  const auto first = methodBytes();
  ASSERT_EQ(download(), 0) << recorder_->messages;
  // Slot 3 keeps the first method under a 13-character name; another method replaces it until the
  // slot is loaded again.
  ASSERT_EQ(GC::DownloadSlotMethod(3, "North field 7"), 0) << recorder_->messages;
  distinctMethod(1, GetParam() ? 1 : 0);
  const auto other = methodBytes();
  ASSERT_NE(other, first);
  ASSERT_EQ(download(), 0);
  ASSERT_EQ(upload(), 0);
  EXPECT_EQ(differences(methodBytes(), other), "");
  ASSERT_EQ(GC::UploadSlotMethod(3), 0) << recorder_->messages;
  ASSERT_EQ(upload(), 0);
  EXPECT_EQ(differences(methodBytes(), first), "") << "slot 3 brought the first method back";

  GC::UploadSlotNameList();
  for (std::int16_t slot = 1; slot <= 9; ++slot)
    EXPECT_EQ(GC::ReadSlotMethodName(slot), slot == 3 ? "North field 7" : "--") << slot;
  EXPECT_EQ(instrument_->DStatus()->StoreErrorNr(), 0);
  EXPECT_TRUE(recorder_->messages.empty()) << recorder_->messages;
}

INSTANTIATE_TEST_SUITE_P(PressureControl, SlotOnAnalyzerCore, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "On" : "Off"); });

}  // namespace
