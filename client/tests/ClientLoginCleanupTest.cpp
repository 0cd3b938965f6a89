// What a login leaves behind in the client process: no copy of the credential once the login request
// is out, and no connection semaphore after a login that failed. The login runs over a socket pair
// whose far end this test plays.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ClientFixture.h"
#include "ClientHrpc.h"
#include "HrpcFrame.h"
#include "HrpcWire.h"
#include "InstClientSeam.h"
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

// A login answer: frame header, response header (service 1), status, connection handle 7, address.
std::vector<unsigned char> loginAnswer(std::uint32_t status) {
  std::vector<unsigned char> f(HRPC_HEADER_SIZE + ISRV_HEADER_SIZE + 28, 0);
  hrpcwire::putBE32(f.data(), 0x87654321u);
  hrpcwire::putBE32(f.data() + 4, 1);
  hrpcwire::putBE32(f.data() + 16, static_cast<std::uint32_t>(f.size() - HRPC_HEADER_SIZE));
  hrpcwire::putBE32(f.data() + HRPC_HEADER_SIZE + 8, 1);
  hrpcwire::putBE32(f.data() + HRPC_HEADER_SIZE + 12, 1);
  hrpcwire::putBE32(f.data() + HRPC_HEADER_SIZE + 16, 28);
  hrpcwire::putBE32(f.data() + HRPC_HEADER_SIZE + ISRV_HEADER_SIZE, status);
  hrpcwire::putBE32(f.data() + HRPC_HEADER_SIZE + ISRV_HEADER_SIZE + 4, 7);
  std::memcpy(f.data() + HRPC_HEADER_SIZE + ISRV_HEADER_SIZE + 8, "00.11.22.33.44.55", 17);
  return f;
}

class ClientLoginCleanup : public ClientLibraryTest {
 protected:
  // Logs in over a socket pair whose far end answers with `answer` and then closes its sending side.
  // The request the far end received is left in `received_`.
  unsigned long loginOver(const std::vector<unsigned char>& answer, unsigned long* handle) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return ~0ul;
    if (!answer.empty() && ::write(fds[1], answer.data(), answer.size()) != static_cast<ssize_t>(answer.size()))
      return ~0ul;
    ::shutdown(fds[1], SHUT_WR);
    char name[] = "cleanup";
    char credential[32];
    secret_.put(credential);
    HRPC session = nullptr;
    unsigned long st = HRPCSocketAdopt(HRPC_CONN_INST, fds[0], name, credential, 5628, 5628, &session);
    if (st == 0) st = INSTLoginOver(session, 1, name, credential, handle);
    HRPCWipe(credential, sizeof credential);  // the caller's own copy
    const ssize_t n = ::recv(fds[1], received_.data(), received_.size(), MSG_DONTWAIT);
    receivedBytes_ = n > 0 ? static_cast<std::size_t>(n) : 0;
    ::close(fds[1]);
    return st;
  }

  Secret secret_;
  std::array<unsigned char, 4096> received_{};
  std::size_t receivedBytes_ = 0;
};

TEST_F(ClientLoginCleanup, NoCopyOfTheCredentialOnceTheLoginIsOut) {
  unsigned long h = 0;
  ASSERT_EQ(loginOver(loginAnswer(0), &h), 0u);
  handles_.push_back(h);
  // The credential did travel, and the scan finds the far end's copy of it.
  ASSERT_EQ(secret_.findIn(received_.data(), receivedBytes_).size(), 1u);
  EXPECT_FALSE(secret_.copiesInProcess().empty());
  HRPCWipe(received_.data(), received_.size());
  // While the connection is open, nothing in the process holds it any more.
  EXPECT_THAT(secret_.copiesInProcess(), ::testing::IsEmpty());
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
      {"refused by the analyser", loginAnswer(kClassTaken), kClassTaken},
      {"closed without an answer", {}, ERR_HRPC_NOTHING_READ},
      {"answered with garbage", garbage, ERR_HRPC_SYNC},
  };
  const int semaphores = osxNameTableCount();
  const int sessions = HRPCClientSessionsInUse();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    unsigned long h = 0;
    EXPECT_EQ(loginOver(c.answer, &h), c.status);
    EXPECT_EQ(osxNameTableCount(), semaphores);
    EXPECT_EQ(HRPCClientSessionsInUse(), sessions);
    HRPCWipe(received_.data(), received_.size());
    EXPECT_THAT(secret_.copiesInProcess(), ::testing::IsEmpty());
  }
  // The count does see a connection's semaphore: one more while a login holds its slot.
  unsigned long h = 0;
  ASSERT_EQ(loginOver(loginAnswer(0), &h), 0u);
  EXPECT_EQ(osxNameTableCount(), semaphores + 1);
  EXPECT_EQ(BreakConnection(h), 0u);
  EXPECT_EQ(osxNameTableCount(), semaphores);
}

}  // namespace
