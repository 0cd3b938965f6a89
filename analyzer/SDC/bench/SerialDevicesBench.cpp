// The serial devices over a pseudo-terminal with their simulators: one move-and-confirm exchange, one
// firmware block of 1029 bytes, and the work an answer does under the data lock (the refusal path,
// which logs and notifies exactly as the task's answer does). A pty does not pace the bytes at 9600
// baud: the wire time at 9600 baud is given as a counter.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "BenchRun.h"
#include "CommTestSupport.h"
#include "DataLock.h"
#include "FieldCase.h"
#include "HardwareServices.h"
#include "HserLine.h"
#include "IpParams.h"
#include "LocalUserInterfaceServices.h"
#include "SimFieldCase.h"
#include "SimStreamSelector.h"
#include "StreamSelector.h"
#include "TempRoot.h"

namespace {

std::mutex gMutex;
std::condition_variable gCv;
unsigned gAnswers = 0;

// Wire time of n bytes at 9600 baud, 10 bits a byte.
double wireSeconds(std::size_t n) { return static_cast<double>(n) * 10.0 / 9600.0; }

bool linkCom(const testsupport::TempRoot& root, const PtyPair& pty, const char* com) {
  testsupport::makeDirs(root.path("/dev"));
  return ::symlink(pty.path().c_str(), root.path(std::string("/dev/") + com).c_str()) == 0;
}

void BM_MoveAndConfirm(benchmark::State& state) {
  testsupport::TempRoot root;
  PtyPair pty;
  if (!linkCom(root, pty, "com1")) {
    state.SkipWithError("no pty");
    return;
  }
  InitDataLock();
  ACE_LOG_MSG->priority_mask(0, ACE_Log_Msg::PROCESS);
  sdcsim::SimStreamSelector sim(8);
  sim.start(pty.master());
  IpParamsStreamSelectorComPortSet(2);
  STRSELInit();
  OOABridgeInitStreamer(8);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  unsigned position = 1;
  for (auto _ : state) {
    position = position % 8 + 1;
    std::unique_lock<std::mutex> lock(gMutex);
    const unsigned before = gAnswers;
    lock.unlock();
    TakeDataLock();
    NewPositionSet(position);
    GiveDataLock();
    lock.lock();
    gCv.wait(lock, [&] { return gAnswers != before; });
  }
  StreamSelectorStop();
  sim.stop();
  IpParamsStreamSelectorComPortSet(0);
  state.counters["wire_ms_at_9600"] = 1000.0 * wireSeconds(4 + 3 + 3 + 2);  // GOn, OK, CP, n
}
BENCHMARK(BM_MoveAndConfirm)->Unit(benchmark::kMillisecond)->Apply(testsupport::onePassWhenSmoke);

void BM_FirmwareBlock(benchmark::State& state) {
  testsupport::TempRoot root;
  PtyPair pty;
  if (!linkCom(root, pty, "com2")) {
    state.SkipWithError("no pty");
    return;
  }
  ACE_LOG_MSG->priority_mask(0, ACE_Log_Msg::PROCESS);
  testsupport::makeDirs(root.path("/var/halvex"));
  root.writeFile("/var/halvex/FIELDCASE.BIN", std::string(1024, 'f'));  // one full block of 1029 bytes
  HSERFieldCaseConnectedSourceSet([] { return iFieldcase_Connected.load() != 0; });
  sdcsim::SimFieldCase sim;
  sim.start(pty.master());
  FieldCaseInit();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (auto _ : state) {
    if (FieldCaseFirmwareUpdate() != 0) state.SkipWithError("block refused");
  }
  FieldCaseStop();
  sim.stop();
  HSERFieldCaseConnectedSourceSet(nullptr);
  state.counters["wire_ms_at_9600"] = 1000.0 * wireSeconds(6 + 1029 + 2);
}
BENCHMARK(BM_FirmwareBlock)->Unit(benchmark::kMillisecond)->Apply(testsupport::onePassWhenSmoke);

// No selector line: every request is answered at once, logged and notified while the lock is held.
void BM_AnswerUnderTheLock(benchmark::State& state) {
  InitDataLock();
  // The log line is part of the answer's work: written, to nowhere.
  std::ofstream nowhere("/dev/null");
  const unsigned long mask = ACE_LOG_MSG->priority_mask(LM_INFO | LM_DEBUG | LM_ERROR, ACE_Log_Msg::PROCESS);
  ACE_LOG_MSG->msg_ostream(&nowhere, false);
  ACE_LOG_MSG->set_flags(ACE_Log_Msg::OSTREAM);
  ACE_LOG_MSG->clr_flags(ACE_Log_Msg::STDERR);
  for (auto _ : state) {
    TakeDataLock();
    NewPositionSet(1);
    GiveDataLock();
  }
  ACE_LOG_MSG->set_flags(ACE_Log_Msg::STDERR);
  ACE_LOG_MSG->clr_flags(ACE_Log_Msg::OSTREAM);
  ACE_LOG_MSG->msg_ostream(nullptr, false);
  ACE_LOG_MSG->priority_mask(mask, ACE_Log_Msg::PROCESS);
}
BENCHMARK(BM_AnswerUnderTheLock)->Unit(benchmark::kMicrosecond);

}  // namespace

void HDW_BRIDGE_AcceptCurrentStream(int, int) {
  {
    std::lock_guard<std::mutex> lock(gMutex);
    ++gAnswers;
  }
  gCv.notify_all();
}
