// The legacy command sets' serial line task.
#include "LegacySerialLine.h"

#include <ace/Log_Msg.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "HserLine.h"
#include "LegacyCommands.h"
#include "commIf.h"

namespace {

constexpr unsigned kReadTimeoutMs = 100;

struct LegacyLine {
  int desc = -1;
  std::atomic<bool> stop{false};
  std::thread task;
  std::mutex writeLock;
  int ranges[3] = {0, 0, 0};  // held here until the legacy data stream keeps them
  std::unique_ptr<legacy::LegacyCommandServer> server;
};

std::mutex gLineLock;
std::unique_ptr<LegacyLine> gLine;

void writeAnswer(LegacyLine* line, const std::vector<std::uint8_t>& bytes) {
  // One write per answer: nothing else can come between its bytes.
  std::lock_guard<std::mutex> lock(line->writeLock);
  std::vector<std::uint8_t> out(bytes);
  unsigned long written = 0;
  commIfWrite(line->desc, out.data(), out.size(), &written, nullptr, nullptr);
}

void lineTask(LegacyLine* line, const std::atomic<bool>* ready) {
  while (!line->stop && ready != nullptr && !ready->load()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  legacy::LineReader reader;
  while (!line->stop) {
    std::uint8_t byte = 0;
    unsigned long got = 0;
    const unsigned long st = commIfRead(line->desc, &byte, 1, &got);
    if (got == 0) {
      if (st != 0 && st != COMMIF_ERR_TIMEOUT) std::this_thread::sleep_for(std::chrono::milliseconds(kReadTimeoutMs));
      continue;
    }
    if (!reader.forServer(byte)) {
      // The data stream's letters; the stream is not part of this server.
      static std::atomic<bool> logged{false};
      if (!logged.exchange(true)) ACE_ERROR((LM_ERROR, "%t Legacy data stream not built: A and B dropped.\n"));
      continue;
    }
    try {
      line->server->receive(byte);
    } catch (const std::exception& e) {
      ACE_ERROR((LM_ERROR, "%t InstServerPloverTask std::exception: %s\n", e.what()));
    }
  }
}

}  // namespace

unsigned long InstLegacySerialStart(unsigned port, eSerialProtocol_t mode, const std::atomic<bool>* ready,
                                    const std::string& serviceCheck) {
  std::lock_guard<std::mutex> lock(gLineLock);
  if (gLine) return 0;  // a second start changes nothing
  auto line = std::make_unique<LegacyLine>();
  commIfDevParams_t dev{};
  dev.devType = eSERIAL;
  dev.u.serialParams = HSERPortParams(port, mode, COMMIF_WAIT_FOREVER, false);
  if (commIfOpen(&line->desc, &dev, "q_instPlover") != 0) {
    ACE_ERROR((LM_ERROR, "%t Legacy serial line: port %d cannot be opened.\n", static_cast<int>(port)));
    return 1;
  }
  commIfIoctl(line->desc, COMMIF_SERIAL_SET_TIMEOUT, reinterpret_cast<void*>(static_cast<std::uintptr_t>(kReadTimeoutMs)));
  legacy::LegacyOptions options;
  options.mode = mode;
  options.serviceCheck = serviceCheck;
  legacy::DataStreamHooks hooks;
  LegacyLine* l = line.get();
  hooks.setWrenRange = [l](int c, int r) { if (c == 1 || c == 2) l->ranges[c] = r; };
  hooks.getWrenRange = [l](int c) { return c == 1 || c == 2 ? l->ranges[c] : 0; };
  line->server = std::make_unique<legacy::LegacyCommandServer>(
      options, hooks, [l](const std::vector<std::uint8_t>& b) { writeAnswer(l, b); });
  const char* names[] = {"", "task_InstServerPloverTask_Wren", "task_InstServerPloverTask_Finch",
                         "task_InstServerPloverTask_Heron"};
  ACE_DEBUG((LM_DEBUG, "%t Starting %s\n", mode >= eWren && mode <= eHeron ? names[mode] : "legacy line"));
  try {
    line->task = std::thread(lineTask, l, ready);
  } catch (const std::system_error& e) {
    commIfClose(line->desc);
    return static_cast<unsigned long>(e.code().value());
  }
  gLine = std::move(line);
  return 0;
}

void InstLegacySerialStop() {
  std::lock_guard<std::mutex> lock(gLineLock);
  if (!gLine) return;
  gLine->stop = true;
  if (gLine->task.joinable()) gLine->task.join();
  gLine->server->BreakPloverConnection();
  commIfClose(gLine->desc);
  gLine.reset();
}
