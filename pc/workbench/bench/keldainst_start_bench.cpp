// KeldaInst as a whole program under Xvfb: from the process's start to its main window mapped on the
// screen (without a window manager a mapped window is exposed at once), off-line on an instrument
// whose configuration lies in a fresh application folder. Xvfb starts once for the run.
#include "BenchRun.h"

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The program with the environment added; its output goes nowhere. Descriptors without FD_CLOEXEC
// (the pipe of -displayfd) are inherited.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const char* cwd = nullptr) {
  std::vector<char*> a, e;
  for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  // The given variables replace the inherited ones of the same name.
  for (char** p = environ; *p; ++p) {
    const std::string entry = *p;
    bool replaced = false;
    for (const auto& s : env) replaced = replaced || entry.compare(0, s.find('=') + 1, s, 0, s.find('=') + 1) == 0;
    if (!replaced) e.push_back(*p);
  }
  for (const auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
  e.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int null = ::open("/dev/null", O_WRONLY);
  posix_spawn_file_actions_adddup2(&actions, null, 1);
  posix_spawn_file_actions_adddup2(&actions, null, 2);
  if (cwd) posix_spawn_file_actions_addchdir_np(&actions, cwd);
  pid_t pid = -1;
  if (posix_spawn(&pid, a[0], &actions, nullptr, a.data(), e.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(null);
  return pid;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

// One Xvfb for the run, with its display number read from -displayfd.
struct XServer {
  pid_t pid = -1;
  std::string display;
  XServer() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/"}) {
      const std::string xvfb = std::string(dir) + "Xvfb";
      if (::access(xvfb.c_str(), X_OK) != 0) continue;
      pid = spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {});
      break;
    }
    ::close(fds[1]);
    char buf[32] = {};
    const ssize_t n = pid > 0 ? ::read(fds[0], buf, sizeof buf - 1) : 0;
    ::close(fds[0]);
    if (n > 0) display = ":" + std::string(buf, static_cast<std::size_t>(n - (buf[n - 1] == '\n')));
  }
  ~XServer() { stop(pid); }
};

// A fresh application folder with the program and Config/54321.cfg: a serial of its own, since the
// named events of one serial are shared by every process of the user (the tests run 12345).
struct AppFolder {
  fs::path dir;
  bool ready = false;
  AppFolder() {
    dir = fs::temp_directory_path() / ("keldainst-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Config");
    fs::create_directories(dir / "root");
    ::chmod(dir.c_str(), 0700);
    std::error_code ec;
    fs::copy_file(KELDAINST, dir / "KeldaInst", fs::copy_options::overwrite_existing, ec);
    if (ec) return;
    const pid_t p = spawn({EMUCFG, "--serial", "54321", "--channels", "3", (dir / "Config" / "54321.cfg").string()}, {});
    int status = -1;
    if (p > 0) ::waitpid(p, &status, 0);
    ready = status == 0;
  }
  ~AppFolder() { fs::remove_all(dir); }
};

void BM_KeldaInstStartToMappedWindow(benchmark::State& state) {
  static XServer x;
  static AppFolder folder;
  if (x.display.empty()) return state.SkipWithError("Xvfb not started");
  if (!folder.ready) return state.SkipWithError("application folder not prepared");
  xcb_connection_t* c = xcb_connect(x.display.c_str(), nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return state.SkipWithError("display not reached");
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);
  const std::vector<std::string> env = {"DISPLAY=" + x.display, "QT_QPA_PLATFORM=xcb",
                                        "XDG_RUNTIME_DIR=" + folder.dir.string(),
                                        "ANALYZER_ROOT=" + (folder.dir / "root").string()};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t program =
        spawn({(folder.dir / "KeldaInst").string(), "/I54321", "/Moffline"}, env, folder.dir.c_str());
    bool mapped = false;
    const auto deadline = start + std::chrono::seconds(20);
    while (!mapped && std::chrono::steady_clock::now() < deadline) {
      while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
        mapped = mapped || (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
        std::free(e);
      }
      if (mapped || xcb_connection_has_error(c)) break;
      pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
      ::poll(&p, 1, 50);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    stop(program);
    if (!mapped) {
      state.SkipWithError("no window mapped");
      break;
    }
  }
  xcb_disconnect(c);
}
BENCHMARK(BM_KeldaInstStartToMappedWindow)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(testsupport::fullOrSmoke(20, 1));

}  // namespace
