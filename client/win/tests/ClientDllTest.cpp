// libAnalyzerClientDll.so as a loader uses it: dlopen, the 33 plain names bound with dlsym.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "AnalyzerClientDll.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;
// Checks the library from outside: its export table, what loading it changes, its version and
// build time, and its start and stop cycles. Tests that count threads or files, or that start the
// library, run it in a forked child inside a temporary directory. The child reports the failed
// check by its exit code and writes its debugger output to debugger.txt, which the parent then
// reads and compares.
constexpr long kLoopback = 0x0100007F;  // 127.0.0.1, octets in memory order

using StartupFn = long (*)(long, long, long, long, long, char*);
using ShutdownFn = void (*)();
using DllTypeFn = unsigned long (*)(unsigned long*, double*);
using BuildTimeFn = void (*)(char*, int);

// Loads the library for the lifetime of the object. A failed load leaves handle null, and the
// tests check that before they call anything.
struct Dll {
  void* handle = ::dlopen(CLIENT_DLL, RTLD_NOW | RTLD_LOCAL);
  ~Dll() {
    if (handle != nullptr) ::dlclose(handle);
  }
  template <class F>
  F fn(const char* name) const {
    // A missing name gives a null pointer. The handle has to be checked first, because with glibc
    // a null handle means RTLD_DEFAULT and would search the symbols of the whole process.
    return reinterpret_cast<F>(::dlsym(handle, name));
  }
};

// The result includes "." and "..", and for /proc/self/fd also the descriptor opened for the
// listing itself. These are the same in each call, so comparing two sizes still works. A directory
// that cannot be opened gives an empty set.
std::set<std::string> listDir(const char* path) {
  std::set<std::string> names;
  if (DIR* d = ::opendir(path)) {
    while (dirent* e = ::readdir(d)) names.insert(e->d_name);
    ::closedir(d);
  }
  return names;
}

// Returns an empty string when the file cannot be opened.
std::string slurp(const std::string& path) {
  std::string out;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

// Runs body in a child process working in dir, with the debugger output on its stderr (kept in
// dir/debugger.txt). The child's exit code: 0 when body returned 0.
int inChild(const std::string& dir, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Set-up failures use 90 and 91 to stay apart from the small codes a body returns. The child
    // leaves through _exit, so the exit handlers and buffered output inherited from the test
    // program are not run a second time.
    if (::chdir(dir.c_str()) != 0) ::_exit(90);
    const int fd = ::open("debugger.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::dup2(fd, 2) < 0) ::_exit(91);
    ::close(fd);
    ::setenv("ANALYZER_CLIENT_DEBUG_OUTPUT", "stderr", 1);
    ::_exit(body());
  }
  // A child still running after 20 s is killed and reported as -1, as is one ended by a signal, so
  // a hang in the library becomes a failed test.
  const auto until = std::chrono::steady_clock::now() + 20s;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(10ms);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ClientDll, ExportsExactlyTheThirtyThreePlainNamesAndTheWaitHook) {
  std::FILE* p = ::popen("nm -D --defined-only '" CLIENT_DLL "'", "r");
  ASSERT_NE(p, nullptr);
  std::set<std::string> exported;
  char line[512];
  while (std::fgets(line, sizeof line, p) != nullptr) {
    char type[8] = {}, name[400] = {};
    // Each line holds an address, a type letter and a name; the address is skipped and the widths
    // keep the other two inside their buffers.
    if (std::sscanf(line, "%*s %7s %399s", type, name) == 2) exported.insert(name);
  }
  // A failing nm is caught here, before its short output could be mistaken for the export list.
  ASSERT_EQ(::pclose(p), 0);
  std::set<std::string> expected;
  for (const auto& e : analyzerclientdll::kExports) expected.insert(e.name);
  for (const char* name : analyzerclientdll::kHostExports) expected.insert(name);
  // Comparing whole sets reports a missing name as well as one exported by mistake.
  EXPECT_EQ(exported, expected);
  Dll dll;
  ASSERT_NE(dll.handle, nullptr) << ::dlerror();
  // Names that must stay internal; looking them up shows that a loader cannot bind them either.
  for (const char* absent : {"ReadObject", "ClientEthernetAddress", "initializeACE", "finishACE", "GetConnectionInfo",
                             "PingAllowed", "QuitWinsock", "GetSoftwareVersion", "INSTInit", "RFILEOpen"})
    EXPECT_EQ(::dlsym(dll.handle, absent), nullptr) << absent;
}

TEST(ClientDll, LoadingStartsNoThreadFileOrSocket) {
  testsupport::TempRoot root;
  EXPECT_EQ(inChild(root.dir(), [] {
              // The counts are taken just before the load and compared just after it. After the
              // fork the child has a single thread, so one started by the load would show.
              const auto tasks = listDir("/proc/self/task").size();
              const auto fds = listDir("/proc/self/fd").size();
              const auto files = listDir(".").size();
              Dll dll;
              if (dll.handle == nullptr) return 1;
              if (listDir("/proc/self/task").size() != tasks) return 2;
              if (listDir("/proc/self/fd").size() != fds) return 3;
              if (listDir(".").size() != files) return 4;
              return 0;
            }),
            0);
}

TEST(ClientDll, TypeVersionAndBuildTime) {
  Dll dll;
  ASSERT_NE(dll.handle, nullptr) << ::dlerror();
  auto type = dll.fn<DllTypeFn>("DllType");
  unsigned long t = 0;
  double v = 0;
  EXPECT_EQ(type(&t, &v), 0u);
  EXPECT_EQ(t, 2u);
  EXPECT_NEAR(v, 1.40008, 1e-9) << "the stamped version 1.4.0.8";
  v = 0;
  // A null type pointer changes the result to 1, yet the version is still stored; v is cleared
  // first to prove it.
  EXPECT_EQ(type(nullptr, &v), 1u);
  EXPECT_NEAR(v, 1.40008, 1e-9);
  char text[32];
  // The filler shows how far the call writes. With length 11 the byte at index 11 must keep its x;
  // with the full length, strlen gives 22 because a terminator was written.
  std::memset(text, 'x', sizeof text);
  dll.fn<BuildTimeFn>("gcGetBuildTime")(text, 11);
  EXPECT_EQ(text[11], 'x') << "the date alone, unterminated";
  dll.fn<BuildTimeFn>("gcGetBuildTime")(text, sizeof text);
  EXPECT_EQ(std::strlen(text), 22u);
}

const char* const kStartTexts = "StartupGC\nInitWinsock\nHRPCInit\nINSTInit\nDataStreamInit\nRFILEInit\nPdevInit\n";
// The parts close in the reverse of the order in which they were started.
const char* const kStopTexts =
    "ShutDownGC: PDev_Close\nShutDownGC: RFileClose\nShutDownGC: DatastreamClose\nShutDownGC: INSTClose\n"
    "ShutDownGC: HRPCClose\nShutDownGC: QuitWinsock\n";

// One settings file and whether the start should ping with it; name also becomes the suffix of the
// test's name.
struct StartCase {
  const char* name;
  const char* ini;  // null: no settings file
  bool pingOn;
};

// googletest finds this by overload and prints the name where it would otherwise dump the bytes of
// the struct.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class ClientDllStart : public ::testing::TestWithParam<StartCase> {};

// Start-up and shut-down twice over: the debugger texts in order, the debug files made after the
// sockets and closed at shut-down, the ping on or off as the settings file says.
TEST_P(ClientDllStart, TextsFilesAndPing) {
  const StartCase& c = GetParam();
  testsupport::TempRoot root;
  if (c.ini != nullptr) {
    std::FILE* f = std::fopen((root.dir() + "/AnalyzerClientDll.ini").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(c.ini, f);
    std::fclose(f);
  }
  const int code = inChild(root.dir(), [] {
    Dll dll;
    if (dll.handle == nullptr) return 1;
    auto start = dll.fn<StartupFn>("startupGC");
    auto stop = dll.fn<ShutdownFn>("shutdownGC");
    // The second round shows that a shut-down leaves the library ready to be started again.
    for (int round = 0; round < 2; ++round) {
      const auto t0 = std::chrono::steady_clock::now();
      if (start(1, kLoopback, 0, 0, 0, nullptr) != 0) return 2;
      const long ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
      // Goes to stderr so that it lands in debugger.txt among the library's own lines, where the
      // parent picks it out.
      std::fprintf(stderr, "<ms=%ld>\n", ms);
      // The debug files are made by their first line: a start writes none.
      if (access("info.txt", F_OK) == 0 || access("fatal.txt", F_OK) == 0 || access("data.txt", F_OK) == 0) return 3;
      if (start(1, kLoopback, 0, 0, 0, nullptr) != -1) return 4;  // already started
      stop();
      stop();  // a second shut-down does nothing
    }
    return 0;
  });
  ASSERT_EQ(code, 0) << slurp(root.dir() + "/debugger.txt");
  const std::string out = slurp(root.dir() + "/debugger.txt");
  // Set apart the timing lines the child added and the ping's own lines.
  std::string texts;
  long slowest = 0;
  bool pinged = false;
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = out.find('\n', at);
    const std::string line = out.substr(at, end - at + 1);
    at = end + 1;
    long ms = 0;
    if (std::sscanf(line.c_str(), "<ms=%ld>", &ms) == 1) {
      slowest = std::max(slowest, ms);
      continue;
    }
    // rfind with position 0 tests whether the line begins with the text.
    if (line == "Warning: ping error.\n" || line.rfind("PING:", 0) == 0) {
      pinged = true;  // an echo went out, or could not
      continue;
    }
    texts += line;
  }
  // Without a settings file each start first reports that it is missing; the text is expected
  // twice, once for each round.
  std::string once = std::string(c.ini == nullptr ? "Error: Cannot find AnalyzerClientDll.ini.\n" : "") + kStartTexts +
                     kStopTexts;
  EXPECT_EQ(texts, once + once) << out;
  EXPECT_EQ(pinged, c.pingOn) << out;
  // slowest is the longer of the two starts, so with the ping off both rounds must stay under 500
  // ms. The 900 leaves some slack below the 1000 ms between the echoes.
  if (c.pingOn)
    EXPECT_GE(slowest, 900) << "two echoes 1000 ms apart";
  else
    EXPECT_LT(slowest, 500) << "no echo sent";
}

// Upper and lower case both work, and text before the section is skipped. The ping stays on when
// blanks surround the equals sign or when the setting stands before [CONNECT] instead of after it.
INSTANTIATE_TEST_SUITE_P(Settings, ClientDllStart,
                         ::testing::Values(StartCase{"NoFile", nullptr, true},
                                           StartCase{"LowerCaseOff", "[connect]\n  ping=off\n", false},
                                           StartCase{"UpperCaseOff", "x [CONNECT] PING=OFF", false},
                                           StartCase{"BlanksKeepItOn", "[CONNECT] PING = OFF", true},
                                           StartCase{"LastTokenKeepsItOn", "ping=off [CONNECT]", true}),
                         [](const ::testing::TestParamInfo<StartCase>& i) { return std::string(i.param.name); });

}  // namespace
