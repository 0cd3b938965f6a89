// CanBoardSimulator: simulated channel boards behind a serial CAN adapter on a pseudo-terminal.
//   CanBoardSimulator [--channels 1,3] [--link PATH] [--timestamps] [--report-methods] [--report-settings]
// --report-methods prints a line for every method a board receives (its times frame), and
// --report-settings one for every setting written to a board, so that a test or a user can see a
// write reach the board.
#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CanBoardSimFrontEnds.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
constexpr int kClockLongestSleepMs = 60000;
void onSignal(int) { gStop = 1; }

// The method-times frame opens every method download.
constexpr int kSetMethodTimes = 10;
constexpr int kUpdateSetting = 20;

struct Reports {
  bool methods = false;
  bool settings = false;
};

void reportNewFrames(canboardsim::Bus& bus, const std::set<int>& channels, std::map<int, std::size_t>& seen,
                     const Reports& reports) {
  for (int ch : channels) {
    const std::vector<canboardsim::Frame> frames = bus.framesFromHost(ch);
    std::size_t& from = seen[ch];
    if (from > frames.size()) from = 0;  // the board's record was trimmed
    for (std::size_t i = from; i < frames.size(); ++i) {
      const canboardsim::Frame& f = frames[i];
      if (reports.methods && f.id == kSetMethodTimes && static_cast<int>(canboardsim::field(f, 0, 0, 3)) == ch) {
        std::cout << "channel " << ch << " method received: run time " << canboardsim::field(f, 0, 3, 13)
                  << " s, injection time " << canboardsim::field(f, 1, 0, 10) << std::endl;
      } else if (reports.settings && f.id == kUpdateSetting) {
        std::cout << "channel " << ch << " setting " << canboardsim::field(f, 1, 0, 16) << " zone "
                  << canboardsim::field(f, 1, 19, 4) << " = "
                  << static_cast<std::int32_t>(canboardsim::field(f, 0, 0, 32)) << std::endl;
      }
    }
    from = frames.size();
  }
}

int usage(const std::string& why) {
  std::cerr << "CanBoardSimulator: " << why
            << " (usage: CanBoardSimulator [--channels 1,3] [--link PATH] [--timestamps] [--report-methods] [--report-settings])" << std::endl;
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  std::set<int> channels{1, 2, 3, 4};
  std::string link;
  bool timeStamps = false;
  Reports reports;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--channels" && i + 1 < argc) {
      channels.clear();
      std::stringstream list(argv[++i]);
      std::string item;
      while (std::getline(list, item, ',')) {
        if (item.size() != 1 || item[0] < '1' || item[0] > '4') return usage("channels are 1 to 4: " + item);
        channels.insert(item[0] - '0');
      }
    } else if (arg == "--link" && i + 1 < argc) {
      link = argv[++i];
    } else if (arg == "--timestamps") {
      timeStamps = true;
    } else if (arg == "--report-methods") {
      reports.methods = true;
    } else if (arg == "--report-settings") {
      reports.settings = true;
    } else {
      return usage("unknown argument " + arg);
    }
  }
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  // The stop signals reach this thread only while it waits for them below (the threads started next
  // inherit the mask), so none is lost between the check and the wait.
  sigset_t stopSignals, waiting;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, &waiting);
  sigdelset(&waiting, SIGINT);
  sigdelset(&waiting, SIGTERM);
  try {
    // Nothing here changes a board without the bus's lock, so its clock sleeps until a frame is due.
    canboardsim::Bus bus(channels, kClockLongestSleepMs);
    canboardsim::Clock clock(bus);
    canboardsim::AdapterPty adapter(bus, timeStamps);
    std::cout << "CAN adapter on " << adapter.devicePath();
    if (!link.empty()) {
      if (!adapter.linkAs(link)) return usage("cannot link " + link);
      std::cout << ", linked as " << link;
    }
    std::cout << ", boards on channel";
    for (int ch : channels) std::cout << ' ' << ch;
    std::cout << std::endl;
    std::map<int, std::size_t> seen;  // frames of each board already looked at
    const bool reporting = reports.methods || reports.settings;
    while (!gStop) {
      if (!reporting) {
        sigsuspend(&waiting);
        continue;
      }
      pthread_sigmask(SIG_SETMASK, &waiting, nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
      reportNewFrames(bus, channels, seen, reports);
    }
  } catch (const std::exception& e) {
    std::cerr << "CanBoardSimulator: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
