// What a login leaves behind in the client process: no copy of the credential once the login request
// is out (each client service), and no connection semaphore after a login that failed. The login
// runs over a socket pair whose far end this test plays.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ClientFixture.h"
#include "ClientHrpc.h"
#include "HrpcFrame.h"
#include "HrpcWire.h"
#include "DataStreamClientSeam.h"
#include "InstClientSeam.h"
#include "PdevClientSeam.h"
#include "RfileClientSeam.h"
#include "IsrvMessages.h"
#include "osx.h"

namespace {

// Clears the stack below its caller: what lies there is no one's any more, yet register saves of
// the loader and the kernel leave bytes of it behind.
[[gnu::noinline]] void clearStackBelow() {
  volatile unsigned char below[256 * 1024];
  for (auto& b : below) b = 0;
}

// The credential is kept here bit-inverted; its plain bytes exist only in the buffer handed to the
// library, so any other copy the memory scan finds is one the library made.
class Secret {
 public:
  Secret() {
    std::random_device rd;
    std::mt19937 gen(rd());
    std::uniform_int_distribution<int> letter('A', 'Z');
    for (auto& b : inverted_) b = static_cast<unsigned char>(~letter(gen));
  }
  // Writes the plain text into `out` (NUL-terminated).
  void put(char* out) const {
    for (std::size_t i = 0; i < inverted_.size(); ++i) out[i] = static_cast<char>(~inverted_[i]);
    out[inverted_.size()] = '\0';
  }
  // Offsets in [p, p + n) where the plain text starts.
  std::vector<std::size_t> findIn(const unsigned char* p, std::size_t n) const {
    std::vector<std::size_t> found;
    const unsigned char first = static_cast<unsigned char>(~inverted_[0]);
    for (std::size_t at = 0; at + inverted_.size() <= n; ++at) {
      const void* hit = std::memchr(p + at, first, n - inverted_.size() + 1 - at);
      if (hit == nullptr) break;
      at = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - p);
      std::size_t i = 1;
      while (i < inverted_.size() && p[at + i] == static_cast<unsigned char>(~inverted_[i])) ++i;
      if (i == inverted_.size()) found.push_back(at);
    }
    return found;
  }
  // Copies of the plain text anywhere in this process's writable memory but the scan's own buffer:
  // address and mapping of each. The stack below the caller is cleared first, the scan's frame too.
  std::vector<std::string> copiesInProcess() const {
    clearStackBelow();
    return scanProcess();
  }

 private:
  [[gnu::noinline]] std::vector<std::string> scanProcess() const {
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    const int mem = ::open("/proc/self/mem", O_RDONLY);
    if (maps == nullptr || mem < 0) {
      if (maps != nullptr) std::fclose(maps);
      if (mem >= 0) ::close(mem);
      return {"cannot read this process's memory"};
    }
    std::vector<unsigned char> chunk(1 << 20);
    const unsigned long own = reinterpret_cast<unsigned long>(chunk.data()), ownEnd = own + chunk.size();
    std::vector<std::string> found;
    char line[512];
    // Overlapping reads, so a copy across two reads is seen once.
    auto scan = [&](unsigned long from, unsigned long to) {
      for (unsigned long at = from; at < to;) {
        const std::size_t want = std::min<unsigned long>(chunk.size(), to - at);
        const ssize_t got = ::pread(mem, chunk.data(), want, static_cast<off_t>(at));
        if (got <= 0) return;
        for (std::size_t off : findIn(chunk.data(), static_cast<std::size_t>(got))) {
          char where[32];
          std::snprintf(where, sizeof where, "%#lx in ", at + off);
          found.push_back(where + std::string(line));
        }
        if (static_cast<std::size_t>(got) < want || at + static_cast<unsigned long>(got) >= to) return;
        at += static_cast<unsigned long>(got) - (inverted_.size() - 1);
      }
    };
    unsigned long start = 0, end = 0;
    char perms[8] = {};
    while (std::fgets(line, sizeof line, maps) != nullptr) {
      if (std::sscanf(line, "%lx-%lx %4s", &start, &end, perms) != 3 || perms[0] != 'r' || perms[1] != 'w') continue;
      // A sanitizer's shadow memory: terabytes reserved, holding no data of ours, too long to read.
      if (end - start > (1ul << 32)) continue;
      scan(start, std::min(end, std::max(start, own)));
      scan(std::max(start, std::min(end, ownEnd)), end);
    }
    HRPCWipe(chunk.data(), chunk.size());  // it may hold the last copy it read
    std::fclose(maps);
    ::close(mem);
    return found;
  }

  std::array<unsigned char, 24> inverted_{};
};

// A login answer of the service whose frames carry `frameType`: frame header, response header
// (service 1), status, connection handle 7, address.
std::vector<unsigned char> loginAnswer(std::uint32_t frameType, std::uint32_t status) {
  std::vector<unsigned char> f(HRPC_HEADER_SIZE + ISRV_HEADER_SIZE + 28, 0);
  hrpcwire::putBE32(f.data(), 0x87654321u);
  hrpcwire::putBE32(f.data() + 4, frameType);
  hrpcwire::putBE32(f.data() + 16, static_cast<std::uint32_t>(f.size() - HRPC_HEADER_SIZE));
  hrpcwire::putBE32(f.data() + HRPC_HEADER_SIZE + 8, 1);
  hrpcwire::putBE32(f.data() + HRPC_HEADER_SIZE + 12, 1);
  hrpcwire::putBE32(f.data() + HRPC_HEADER_SIZE + 16, 28);
  hrpcwire::putBE32(f.data() + HRPC_HEADER_SIZE + ISRV_HEADER_SIZE, status);
  hrpcwire::putBE32(f.data() + HRPC_HEADER_SIZE + ISRV_HEADER_SIZE + 4, 7);
  std::memcpy(f.data() + HRPC_HEADER_SIZE + ISRV_HEADER_SIZE + 8, "00.11.22.33.44.55", 17);
  return f;
}

// A client service of the library: its transport, its login over an open session, its logout.
struct Service {
  const char* what;
  HRPC_CONN type;
  std::uint32_t frameType;
  int bufferSize;
  std::function<unsigned long(HRPC, char*, char*)> login;
  std::function<void()> logout;
};

class ClientLoginCleanup : public ClientLibraryTest {
 protected:
  Service parameters() {
    return {"parameters and commands", HRPC_CONN_INST, 1, 5628,
            [this](HRPC s, char* n, char* c) { return INSTLoginOver(s, 1, n, c, &handle_); },
            [this] { EXPECT_EQ(BreakConnection(handle_), 0u); }};
  }
  // Logs in over a socket pair whose far end answers with `answer` and then closes its sending side.
  // The request the far end received is left in `received_`.
  unsigned long loginOver(const Service& service, const std::vector<unsigned char>& answer) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return ~0ul;
    if (!answer.empty() && ::write(fds[1], answer.data(), answer.size()) != static_cast<ssize_t>(answer.size()))
      return ~0ul;
    ::shutdown(fds[1], SHUT_WR);
    char name[] = "cleanup";
    char credential[32];
    secret_.put(credential);
    HRPC session = nullptr;
    unsigned long st =
        HRPCSocketAdopt(service.type, fds[0], name, credential, service.bufferSize, service.bufferSize, &session);
    if (st == 0) st = service.login(session, name, credential);
    HRPCWipe(credential, sizeof credential);  // the caller's own copy
    const ssize_t n = ::recv(fds[1], received_.data(), received_.size(), MSG_DONTWAIT);
    receivedBytes_ = n > 0 ? static_cast<std::size_t>(n) : 0;
    ::close(fds[1]);
    return st;
  }

  Secret secret_;
  unsigned long handle_ = 0;
  std::array<unsigned char, 4096> received_{};
  std::size_t receivedBytes_ = 0;
};

TEST_F(ClientLoginCleanup, NoCopyOfTheCredentialOnceTheLoginIsOut) {
  RFILE files = nullptr;
  DataStreamReplyWaitSet(200);  // the far end answers nothing after the login
  const Service services[] = {
      parameters(),
      {"data stream", HRPC_CONN_DATASTREAM, 2, 1022,
       [this](HRPC s, char* n, char* c) { return DataStreamConnectOver(s, n, c, &handle_); },
       [this] { DataStreamDisconnect(handle_); }},
      {"peripheral devices", HRPC_CONN_PDEV, 3, 765,
       [this](HRPC s, char* n, char* c) { return PdevConnectOver(s, n, c, &handle_); },
       [this] { PdevDisconnect(handle_); }},
      {"remote files", HRPC_CONN_RFILE, 4, 765,
       [&files](HRPC s, char* n, char* c) { return RfileConnectOver(s, n, c, &files); },
       [&files] { RFILEDisconnect(files); }},
  };
  for (const Service& service : services) {
    SCOPED_TRACE(service.what);
    ASSERT_EQ(loginOver(service, loginAnswer(service.frameType, 0)), 0u);
    // The credential did travel, and the scan finds the far end's copy of it.
    EXPECT_EQ(secret_.findIn(received_.data(), receivedBytes_).size(), 1u);
    EXPECT_FALSE(secret_.copiesInProcess().empty());
    HRPCWipe(received_.data(), received_.size());
    // While the connection is open, nothing in the process holds it any more.
    EXPECT_THAT(secret_.copiesInProcess(), ::testing::IsEmpty());
    service.logout();
  }
  DataStreamReplyWaitSet(0);
}

TEST_F(ClientLoginCleanup, AFailedLoginLeavesNoSemaphoreNoSessionAndNoCredential) {
  struct Case {
    const char* what;
    std::vector<unsigned char> answer;
    unsigned long status;
  };
  constexpr std::uint32_t kClassTaken = 5;  // the analyser's refusal of a second controller
  const std::vector<unsigned char> garbage(64, 0x5A);
  const Case cases[] = {
      {"refused by the analyser", loginAnswer(1, kClassTaken), kClassTaken},
      {"closed without an answer", {}, ERR_HRPC_NOTHING_READ},
      {"answered with garbage", garbage, ERR_HRPC_SYNC},
  };
  const int semaphores = osxNameTableCount();
  const int sessions = HRPCClientSessionsInUse();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(loginOver(parameters(), c.answer), c.status);
    EXPECT_EQ(osxNameTableCount(), semaphores);
    EXPECT_EQ(HRPCClientSessionsInUse(), sessions);
    HRPCWipe(received_.data(), received_.size());
    EXPECT_THAT(secret_.copiesInProcess(), ::testing::IsEmpty());
  }
  // The count does see a connection's semaphore: one more while a login holds its slot.
  ASSERT_EQ(loginOver(parameters(), loginAnswer(1, 0)), 0u);
  EXPECT_EQ(osxNameTableCount(), semaphores + 1);
  parameters().logout();
  EXPECT_EQ(osxNameTableCount(), semaphores);
}

}  // namespace
