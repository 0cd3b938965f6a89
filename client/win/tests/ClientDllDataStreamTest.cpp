// The data-stream functions of libAnalyzerClientDll.so (ordinals 90-94), bound by name from the
// ordinal table as a loader binds them, against the scripted data-stream server; the library's own
// log and debug files of the session, and the port layer's semaphore names on standard output.
#include <dirent.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "AnalyzerClientDll.h"
#include "ChildProcess.h"
#include "PortRange.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;
using UL = unsigned long;
// Drives the library's data-stream calls end to end against a Python server run as a child
// process. The fixture waits for the server, loads the library, resolves the five calls by ordinal
// and moves into a temporary directory, where the library then finds its settings and leaves its
// files. A test calls the start-up first, connects with a name and a credential, and passes the
// handle it gets back to start, stop, read and disconnect. Log and trace files are read after the
// shut-down.
constexpr long kLoopback = 0x0100007F;

// connect hands back, through its third argument, the handle the other four take; it and the calls
// of the same return type answer 0 for success. read takes four pairs of value and validity
// pointers and then the sequence number, and returns 0 for a point or -1 when it has none.
struct DataStreamFns {
  UL (*connect)(char*, char*, UL*) = nullptr;
  UL (*disconnect)(UL) = nullptr;
  UL (*start)(UL) = nullptr;
  UL (*stop)(UL) = nullptr;
  int (*read)(UL, UL*, int*, UL*, int*, UL*, int*, UL*, int*, UL*) = nullptr;
};

class DllDataStream : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{
        "/usr/bin/python3", testsupport::sourcePath("client/tests/ds_server.py"), std::to_string(ports_.port(6121))});
    // Waiting for this line keeps a connect from racing the server's start; a server that never
    // comes up fails here with its error output.
    ASSERT_TRUE(server_->waitForOutput("ready", 20s)) << server_->err();
    // RTLD_NOW makes an unresolved symbol fail at the load instead of at the first call that needs
    // it.
    lib_ = ::dlopen(CLIENT_DLL, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib_, nullptr) << ::dlerror();
    std::map<int, void*> byOrdinal;
    for (const auto& e : analyzerclientdll::kExports) byOrdinal[e.ordinal] = ::dlsym(lib_, e.name);
    fns_.connect = reinterpret_cast<decltype(fns_.connect)>(byOrdinal[90]);
    fns_.disconnect = reinterpret_cast<decltype(fns_.disconnect)>(byOrdinal[91]);
    fns_.start = reinterpret_cast<decltype(fns_.start)>(byOrdinal[92]);
    fns_.stop = reinterpret_cast<decltype(fns_.stop)>(byOrdinal[93]);
    fns_.read = reinterpret_cast<decltype(fns_.read)>(byOrdinal[94]);
    // Indexing the map creates a null entry for an unknown ordinal, so this catches both an
    // ordinal absent from the table and a name the library does not export.
    for (int o = 90; o <= 94; ++o) ASSERT_NE(byOrdinal[o], nullptr) << o;
    startup_ = reinterpret_cast<long (*)(long, long, long, long, long, char*)>(::dlsym(lib_, "startupGC"));
    shutdown_ = reinterpret_cast<void (*)()>(::dlsym(lib_, "shutdownGC"));
    // getcwd returns its buffer on success. The directory is saved before the chdir so that
    // TearDown can go back to it.
    ASSERT_EQ(::getcwd(cwd_, sizeof cwd_), cwd_);
    ASSERT_EQ(::chdir(root_.dir().c_str()), 0);
    // Has to exist before a test calls startup_; it spares each start the wait for the echoes.
    root_.writeFile("/AnalyzerClientDll.ini", "[connect] ping=off");
  }
  // Runs even when an assertion stopped SetUp, so lib_ can still be null here.
  void TearDown() override {
    if (::chdir(cwd_) != 0) ADD_FAILURE() << "chdir back";
    if (lib_ != nullptr) ::dlclose(lib_);
  }

  testsupport::PortRange ports_;
  testsupport::TempRoot root_;
  // Declared after ports_ and root_, so it is destroyed before them.
  std::unique_ptr<testsupport::ChildProcess> server_;
  void* lib_ = nullptr;
  DataStreamFns fns_;
  long (*startup_)(long, long, long, long, long, char*) = nullptr;
  void (*shutdown_)() = nullptr;
  char cwd_[4096] = {};
};

TEST_F(DllDataStream, PointsThroughTheFiveFunctionsAndTheLibraryLog) {
  // Capturing begins before the start-up, so whatever the port layer prints from then on is in the
  // text.
  testing::internal::CaptureStdout();
  ASSERT_EQ(startup_(1, kLoopback, 0, 0, 0, nullptr), 0);
  char name[] = "points-10", credential[] = "Cr3dential";
  UL h = 0;
  ASSERT_EQ(fns_.connect(name, credential, &h), 0u);
  ASSERT_EQ(fns_.start(h), 0u);
  ASSERT_TRUE(server_->waitForOutput("pushed 10", 20s)) << server_->out();
  // Once stop has returned, all ten points have arrived, so the reads below need no waiting.
  ASSERT_EQ(fns_.stop(h), 0u);  // its answer follows the pushed messages
  // Point i carries i, -i and 1000 * i; for i = 3 that is 3, -3 and 3000, with sequence number
  // 0xFFFFF3. The values travel as unsigned long, and the cast to long brings the negative one
  // back.
  for (long i = 0; i < 10; ++i) {
    UL v[4] = {}, seq = 0;
    int valid[4] = {};
    ASSERT_EQ(fns_.read(h, &v[0], &valid[0], &v[1], &valid[1], &v[2], &valid[2], &v[3], &valid[3], &seq), 0) << i;
    EXPECT_EQ(static_cast<long>(v[0]), i);
    EXPECT_EQ(static_cast<long>(v[1]), -i);
    EXPECT_EQ(static_cast<long>(v[2]), 1000 * i);
    EXPECT_EQ(seq, static_cast<UL>((0xFFFFF0 + i) & 0xFFFFFF));
    // Bit c of i is the validity of value c: i = 5 is binary 0101, so values 0 and 2 are valid and
    // 1 and 3 are not.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(valid[c], static_cast<int>((i % 16) >> c) & 1) << c;
  }
  UL v = 0;
  // With the ten points taken, read answers -1, even with null for the pointers it has nothing to
  // store in.
  EXPECT_EQ(fns_.read(h, &v, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(fns_.disconnect(h), 0u);
  // The handle is refused in the same way once it has been disconnected.
  EXPECT_EQ(fns_.read(h, &v, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
  // A reply out of sequence: the PC text in the library log.
  char stale[] = "stale";
  ASSERT_EQ(fns_.connect(stale, credential, &h), 0u);
  EXPECT_NE(fns_.start(h), 0u);
  // A failed start leaves the connection in place, so it still has to be disconnected.
  EXPECT_EQ(fns_.disconnect(h), 0u);
  shutdown_();
  const std::string out = testing::internal::GetCapturedStdout();
  // The port layer names the connection's semaphores.
  EXPECT_NE(out.find("Semaphore name set to sema_datastream1.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Semaphore name set to sema_datastream3.\n"), std::string::npos) << out;

  const std::string log = testsupport::readFile(root_.path("/AnalyzerClientDll.log"));
  for (const char* text : {"DataStreamConnectionAlloc.\n", "DataStreamConnect.\n", "DataStreamReadTask Terminated\n",
                           "DataStreamConnectionFree.\n", "DATASTREAM: Seq Number Mismatch! Expected("})
    EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
  // A literal %t would be a format directive that was never expanded.
  EXPECT_EQ(log.find("%t"), std::string::npos) << log;
  for (const char* file : {"/AnalyzerClientDll.log", "/info.txt", "/fatal.txt"}) {
    // A file that was never made counts as empty, because not every run writes all three.
    const std::string text = testsupport::fileExists(root_.path(file)) ? testsupport::readFile(root_.path(file)) : "";
    EXPECT_EQ(text.find("Cr3dential"), std::string::npos) << file;
  }
  EXPECT_EQ(out.find("Cr3dential"), std::string::npos);
}

// Counts the process's event descriptors by the link targets under /proc/self/fd. readlink adds no
// terminator, so the zeroed buffer and the size less one supply it; the entries "." and ".." are
// no links and drop out because readlink fails on them.
int eventDescriptors() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (const dirent* e = ::readdir(d)) {
      char target[256] = {};
      const std::string link = std::string("/proc/self/fd/") + e->d_name;
      if (::readlink(link.c_str(), target, sizeof target - 1) > 0 && std::string(target) == "anon_inode:[eventfd]") ++n;
    }
    ::closedir(d);
  }
  return n;
}

// Gives each byte as a blank and two lower-case hex digits, the form searched for in the trace:
// "Tr" becomes " 54 72". The unsigned char keeps bytes from 0x80 up from being sign-extended to
// more digits.
std::string hexOf(const std::string& text) {
  std::string out;
  char hex[4];
  for (unsigned char c : text) {
    std::snprintf(hex, sizeof hex, " %02x", c);
    out += hex;
  }
  return out;
}

// The read task's exit event exists from the connect to the disconnect; a connect that cannot create
// it fails, says so in the library log, and leaves the record free.
TEST_F(DllDataStream, ReadTaskExitEventFromConnectToDisconnect) {
  ASSERT_EQ(startup_(1, kLoopback, 0, 0, 0, nullptr), 0);
  // Taken after the start-up, so events the library may create there belong to the baseline.
  const int before = eventDescriptors();
  char name[] = "events", credential[] = "";
  UL h = 0;
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(fns_.connect(name, credential, &h), 0u) << round;
    EXPECT_EQ(eventDescriptors(), before + 1) << round;
    EXPECT_EQ(fns_.disconnect(h), 0u) << round;
    EXPECT_EQ(eventDescriptors(), before) << round;
  }
  // One descriptor left: the connection's socket takes it, the event gets none (nor does the log file:
  // the line reaches the debugger output).
  ::setenv("ANALYZER_CLIENT_DEBUG_OUTPUT", "stderr", 1);
  // Starts before the free descriptor is measured, because capturing opens a file of its own.
  testing::internal::CaptureStderr();
  // dup returns the lowest free number, which is released again at once.
  const int lowestFree = ::dup(0);
  ASSERT_GE(lowestFree, 0);
  ::close(lowestFree);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  rlimit tight = old;
  // The limit is one above the highest number allowed: if 7 is the lowest free one, a limit of 8
  // lets 7 be opened and makes the next open fail with EMFILE.
  tight.rlim_cur = static_cast<rlim_t>(lowestFree) + 1;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  const UL refused = fns_.connect(name, credential, &h);
  // Restored before anything else is checked, since reading the captured text needs a descriptor
  // too.
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  ::unsetenv("ANALYZER_CLIENT_DEBUG_OUTPUT");
  EXPECT_EQ(refused, static_cast<UL>(EMFILE));
  EXPECT_NE(err.find("Failed to create datastream read task exit event.\n"), std::string::npos) << err;
  EXPECT_EQ(eventDescriptors(), before);
  // The record is free again.
  ASSERT_EQ(fns_.connect(name, credential, &h), 0u);
  EXPECT_EQ(fns_.disconnect(h), 0u);
  shutdown_();
}

// data.txt is made by its first line, written only under ANALYZER_CLIENT_DATA_TRACE=1: without it no file
// is left; a traced login shows the name and never the credential.
TEST_F(DllDataStream, DataTraceSwitchAndNoCredentialInAnyFile) {
  // The untraced round must come first: both share one directory, and a data.txt from the traced
  // round would spoil the check for its absence.
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    if (on) ::setenv("ANALYZER_CLIENT_DATA_TRACE", "1", 1);
    ASSERT_EQ(startup_(1, kLoopback, 0, 0, 0, nullptr), 0);
    char name[] = "Tracer", credential[] = "Cr3dential";
    UL h = 0;
    ASSERT_EQ(fns_.connect(name, credential, &h), 0u);
    EXPECT_EQ(fns_.disconnect(h), 0u);
    shutdown_();
    ::unsetenv("ANALYZER_CLIENT_DATA_TRACE");
    EXPECT_EQ(testsupport::fileExists(root_.path("/data.txt")), on);
    if (on) {
      std::string flat;  // hex lines break every 32 bytes
      // Joining the lines lets a name that straddles a line break still be found.
      for (char c : testsupport::readFile(root_.path("/data.txt")))
        if (c != '\n') flat += c;
      EXPECT_NE(flat.find("HRPCMsgWrite"), std::string::npos);
      EXPECT_NE(flat.find(hexOf("Tracer")), std::string::npos) << flat;
      EXPECT_EQ(flat.find(hexOf("Cr3dential")), std::string::npos);
    }
    for (const char* file : {"/AnalyzerClientDll.log", "/info.txt", "/fatal.txt"}) {
      const std::string text = testsupport::fileExists(root_.path(file)) ? testsupport::readFile(root_.path(file)) : "";
      EXPECT_EQ(text.find("Cr3dential"), std::string::npos) << file;
    }
  }
}

}  // namespace
