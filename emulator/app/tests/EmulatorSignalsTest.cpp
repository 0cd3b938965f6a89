// A signal the program handles (SIGPIPE: logged and ignored) sent over and over to every thread of
// the running emulator interrupts each of their waits; every service still answers afterwards.
#include "EmulatorProgramFixture.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

const std::string kServing = "Started reactor task";

std::vector<pid_t> threadsOf(pid_t pid) {
  std::vector<pid_t> threads;
  DIR* dir = ::opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
  if (dir == nullptr) return threads;
  while (dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] != '.') threads.push_back(static_cast<pid_t>(std::stol(entry->d_name)));
  }
  ::closedir(dir);
  return threads;
}

// One round: the signal to each thread on its own. The count of threads signalled.
int signalEveryThread(pid_t pid, int signum) {
  int sent = 0;
  for (pid_t tid : threadsOf(pid)) {
    if (::syscall(SYS_tgkill, pid, tid, signum) == 0) ++sent;
  }
  return sent;
}

// A Modbus-TCP read of two holding registers from 40001, written from the protocol's frame layout:
// true when the answer carries the request's transaction and function (or its exception).
bool modbusAnswers(int port, std::uint16_t transaction) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  timeval limit{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool answered = false;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
    const unsigned char request[12] = {static_cast<unsigned char>(transaction >> 8),
                                       static_cast<unsigned char>(transaction & 0xFF), 0, 0, 0, 6, 1, 3, 0, 0, 0, 2};
    unsigned char answer[9] = {};
    std::size_t got = 0;
    if (::send(fd, request, sizeof request, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof request)) {
      while (got < sizeof answer) {
        const ssize_t n = ::recv(fd, answer + got, sizeof answer - got, 0);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
    }
    answered = got == sizeof answer && answer[0] == request[0] && answer[1] == request[1] && (answer[7] & 0x7F) == 3;
  }
  ::close(fd);
  return answered;
}

TEST_F(AnalyzerEmulatorProgram, HandledSignalsToEveryThreadLeaveEveryServiceAnswering) {
  auto emulator = start({"-stderr"});
  ASSERT_TRUE(emulator->waitForOutput(kServing, 20s)) << emulator->out() << emulator->err();
  const pid_t pid = emulator->pid();
  int signalled = 0;
  {
    EmulatorClient client;  // asks now and then while the signals come
    ASSERT_TRUE(client.connected());
    for (int round = 0; round < 150; ++round) {
      signalled += signalEveryThread(pid, SIGPIPE);
      std::this_thread::sleep_for(2ms);
      if (round % 50 == 49) {
        long version = 0;
        EXPECT_EQ(0u, client.read(500, 0, &version)) << "round " << round;
      }
    }
  }
  ASSERT_GT(signalled, 1000);
  // The last signals are handled before the services are asked.
  std::this_thread::sleep_for(300ms);

  EmulatorClient client;  // a new connection, accepted by the reactor
  ASSERT_TRUE(client.connected());
  long version = 0;
  EXPECT_EQ(0u, client.read(500, 0, &version));
  EXPECT_GT(version, 0);
  ASSERT_EQ(0u, DataStreamInit());
  char name[] = "SignalCheck";
  char none[] = "";
  unsigned long stream = 0;
  EXPECT_EQ(0u, DataStreamConnect(name, none, &stream));
  EXPECT_EQ(0u, DataStreamCollectionStart(stream));
  DataStreamCollectionStop(stream);
  DataStreamDisconnect(stream);
  DataStreamClose();
  EXPECT_TRUE(modbusAnswers(ports_.port(502), 0x1234));

  const std::string log = emulator->err();
  EXPECT_NE(std::string::npos, log.find("Caught SIGPIPE")) << "the signals were not handled";
  EXPECT_EQ(std::string::npos, log.find("Interrupted system call")) << log.substr(0, 4000);
  EXPECT_EQ(std::string::npos, log.find("reactor stopped")) << log.substr(0, 4000);
  EXPECT_TRUE(emulator->running());
  emulator->signal(SIGTERM);
  ASSERT_TRUE(emulator->wait(15s));
}

}  // namespace
