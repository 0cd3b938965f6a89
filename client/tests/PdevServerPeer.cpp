// The analyser's peripheral-device server in a process of its own, for the client library's tests and
// benchmark: port 1 echoes what is written to it, port 5 has no adapters. Runs until killed.
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "ControlCredential.h"
#include "Pdev.h"
#include "ReactorRunner.h"

namespace {

std::mutex gLock;
std::deque<unsigned char> gEcho;

unsigned long open(int, unsigned long, unsigned, int* desc) { return *desc = 3, 0; }
unsigned long read(int, unsigned char* b, unsigned long n, unsigned long* got) {
  std::lock_guard<std::mutex> lock(gLock);
  *got = 0;
  while (*got < n && !gEcho.empty()) {
    b[(*got)++] = gEcho.front();
    gEcho.pop_front();
  }
  return 0;
}
unsigned long write(int, unsigned char* d, unsigned long n, unsigned long* w) {
  std::lock_guard<std::mutex> lock(gLock);
  gEcho.insert(gEcho.end(), d, d + n);
  *w = n;
  return 0;
}
unsigned long close(int) { return 0; }
const PdevSerialIo kEcho{open, read, write, close};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) setenv("ANALYZER_ROOT", argv[1], 1);
  controlcredential::init();
  PdevSerialIoSet(&kEcho);
  PdevProtocolSourceSet([] { return eNONESP; });
  testsupport::ReactorRunner reactor;
  PdevInitServices();
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}
