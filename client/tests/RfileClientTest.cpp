// The remote-file client library against the analyser's own server (in a process of its own, on a
// temporary data folder) and against a scripted server that records every request and answers what
// each case needs, hostile answers included.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CapturedLog.h"
#include "ChildProcess.h"
#include "ClientFixture.h"
#include "HrpcWire.h"
#include "ReactorRunner.h"
#include "RfileWire.h"
#include "TempRoot.h"
#include "osxLog.h"

namespace {

using namespace std::chrono_literals;
using hrpcwire::getBE32;
using hrpcwire::putBE32;
namespace w = rfilewire;
using Bytes = std::vector<unsigned char>;

// Makes test content whose 512-byte blocks differ. With i * 7 alone the bytes would repeat every
// 256, and a swapped or repeated block would go unnoticed; i / 251 breaks that: byte 0 is 0, byte
// 256 is 1 and byte 512 is 2.
std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

// The library takes names as plain char*, so this gives a writable pointer into the string. It
// holds only while the string is neither resized nor destroyed.
char* text(std::string& s) { return &s[0]; }

// ---- against the analyser's server --------------------------------------------------------------
class RfileAgainstServer : public ClientLibraryTest {
 protected:
  void SetUp() override {
    // The path comes back with the "/x" of the request at its end; cutting two characters leaves
    // the folder. The same is done for the local side.
    folder_ = root_.prepare("/var/halvex/x");
    folder_.resize(folder_.size() - 2);
    local_ = root_.prepare("/pc/x");
    local_.resize(local_.size() - 2);
    peer_ = std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{testsupport::builtProgram("RfileServerPeer")});
    ASSERT_TRUE(peer_->waitForOutput("ready", 10s)) << peer_->err();
    ClientLibraryTest::SetUp();
  }
  // The client side is taken down first, while its server still runs. "end" then makes the peer
  // leave its input loop, stop the server and return, and the wait checks that it really exits.
  void TearDown() override {
    ClientLibraryTest::TearDown();
    peer_->writeStdin("end\n");
    EXPECT_TRUE(peer_->wait(10s));
  }
  std::string remote(const std::string& name) const { return folder_ + "/" + name; }
  std::string local(const std::string& name) const { return local_ + "/" + name; }
  void writeLocal(const std::string& path, const std::string& content) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
  }

  testsupport::TempRoot root_;
  std::string folder_, local_;
  std::unique_ptr<testsupport::ChildProcess> peer_;
};

TEST_F(RfileAgainstServer, CopiesThereAndBackAreIdentical) {
  // The sizes sit around the 512-byte block: empty, one byte, one below, exact, one above, several
  // blocks with a rest (512 + 512 + 76), and 3750 full blocks.
  for (std::size_t n : {0u, 1u, 511u, 512u, 513u, 1100u, 1920000u}) {
    SCOPED_TRACE(n);
    const std::string content = pattern(n);
    std::string there = local("out.bin"), name = "chrom.dat", back = local("back.bin");
    writeLocal(there, content);
    // Direction 1 copies the local file to the analyser, 2 copies from the analyser to the local
    // file.
    ASSERT_EQ(RFILECopy(text(there), text(name), 1), 0u);
    EXPECT_EQ(testsupport::readFile(remote("CHROM.DAT")), content) << "names go upper-cased";
    ASSERT_EQ(RFILECopy(text(back), text(name), 2), 0u);
    EXPECT_EQ(testsupport::readFile(back), content);
  }
  struct stat st {};
  ASSERT_EQ(::stat(remote("CHROM.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(RfileAgainstServer, ACopyFromTheAnalyserReplacesTheLocalFileOnlyWhenWhole) {
  std::string target = local("SAMPRSLT.TXT"), name = "samprslt.txt", missing = "nothere.txt";
  writeLocal(remote("SAMPRSLT.TXT"), "short");
  // The old file is far longer than the 5 bytes that replace it, so overwriting in place without
  // cutting the rest would show.
  writeLocal(target, std::string(5000, 'o'));
  ASSERT_EQ(RFILECopy(text(target), text(name), 2), 0u);
  EXPECT_EQ(testsupport::readFile(target), "short") << "no tail of the longer old file";
  EXPECT_EQ(RFILECopy(text(target), text(missing), 2), 10101u);
  EXPECT_EQ(testsupport::readFile(target), "short") << "a failed copy leaves the old file";
  // The local folder "none" does not exist, so the copy must fail on the client's side although
  // the remote file is there.
  std::string nowhere = local("none/x.txt");
  EXPECT_NE(RFILECopy(text(nowhere), text(name), 2), 0u);
}

// A connect that succeeds is no news for the program's outputs: its line is in the debug log only.
TEST_F(RfileAgainstServer, ASuccessfulConnectWritesOnlyToTheDebugLog) {
  writeLocal(remote("Q.DAT"), "q");
  std::string name = "q.dat", here = local("q.dat");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(RFILECopy(text(here), text(name), 2), 0u);
  const std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::string::npos, printed.find("Response Successful")) << printed;

  // Log level and debug flag belong to the whole process; both are put back after the copy so that
  // later tests log as before.
  const unsigned level = getLogLevel();
  const bool debug = ACE::debug();
  setLogLevel(1);
  ACE::debug(true);
  testsupport::ProcessLogCapture log;
  EXPECT_EQ(RFILECopy(text(here), text(name), 2), 0u);
  setLogLevel(level);
  ACE::debug(debug);
  EXPECT_EQ(1u, log.count("RFILEConnect: Response Successful! (Handle=0x")) << log.text();
}

TEST_F(RfileAgainstServer, RenameDeleteListingAndTheOneConnection) {
  writeLocal(remote("A.DAT"), "a");
  writeLocal(remote("B.DAT"), "b");
  std::string a = "a.dat", c = "c.dat", up = "../escape", star = "*.*";
  EXPECT_EQ(RFILERename(text(a), text(c)), 0u);
  EXPECT_EQ(testsupport::readFile(remote("C.DAT")), "a");
  // A name that climbs out of the data folder is refused with 10108, for rename and for delete
  // alike.
  EXPECT_EQ(RFILERename(text(c), text(up)), 10108u);
  EXPECT_EQ(RFILEDelete(text(up)), 10108u);

  char entry[256] = {};
  RFILE obj = nullptr;
  std::vector<std::string> names;
  // The first-entry call opens a connection of its own and hands it back in obj; the next-entry
  // calls go on with it until 10116 marks the end.
  ASSERT_EQ(RFILEDirFirstEntryGet(text(star), entry, &obj), 0u);
  names.push_back(entry);
  ASSERT_EQ(RFILEDirNextEntryGet(obj, entry), 0u);
  names.push_back(entry);
  EXPECT_EQ(RFILEDirNextEntryGet(obj, entry), 10116u);
  // Directory order is not fixed, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"B.DAT", "C.DAT"}));
  EXPECT_EQ(RFILEDisconnect(obj), RFILE_BAD_OBJECT) << "the end of the listing closed the connection";

  // While the application holds the connection, file-level calls find the record busy.
  RFILE held = nullptr;
  ASSERT_EQ(RFILEConnect("app", "pw", &held), 0u);
  EXPECT_EQ(RFILEDelete(text(c)), RFILE_BUSY);
  EXPECT_EQ(RFILEConnect("app", "pw", &obj), RFILE_BUSY);
  char block[512];
  // Starts at a wrong value, so the 1 expected below must come from the read: C.DAT holds the
  // single byte "a".
  unsigned long got = 7;
  std::string cname = "C.DAT";
  ASSERT_EQ(RFILEOpen(held, text(cname), 2), 0u);
  EXPECT_EQ(RFILERead(held, reinterpret_cast<unsigned char*>(block), sizeof block, &got), 0u);
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(RFILEClose(held), 0u);
  EXPECT_EQ(RFILEDisconnect(held), 0u);
  EXPECT_EQ(RFILEDelete(text(c)), 0u);
  EXPECT_FALSE(testsupport::fileExists(remote("C.DAT")));

  // Texts longer than their fields are refused before any traffic, never cut.
  std::string longName(256, 'n');
  const std::string longUser(80, 'u');
  EXPECT_EQ(RFILEConnect(longUser.c_str(), "pw", &obj), RFILE_NOT_OPENED);
  EXPECT_EQ(RFILEConnect("app", longUser.c_str(), &obj), RFILE_NOT_OPENED);
  EXPECT_EQ(RFILEDelete(text(longName)), RFILE_NAME_REFUSED);
  EXPECT_EQ(RFILEDirFirstEntryGet(text(longName), entry, &obj), RFILE_NAME_REFUSED);
  EXPECT_EQ(RFILEDirFirstEntryGet(text(star), nullptr, &obj), RFILE_NO_BUFFER);
  EXPECT_EQ(RFILEDirFirstEntryGet(text(star), entry, nullptr), RFILE_NO_BUFFER);
  EXPECT_TRUE(testsupport::fileExists(remote("B.DAT")));
}

// ---- against a scripted server ------------------------------------------------------------------
struct Request {
  std::uint32_t service, sequence;
  Bytes payload;
};

// A reply payload to `r` with the status and the service's body (fields after the status zero).
Bytes reply(const Request& r, std::uint32_t status, std::uint32_t sequence = 0) {
  // The payload starts as zeros, so fields that a script does not set are sent as 0. Service,
  // sequence, body length and status lie at offsets 8, 12, 16 and 20, all big-endian.
  Bytes m(w::kHeaderSize + w::responseBody(r.service), 0);
  putBE32(&m[8], r.service);
  // A sequence argument of 0 means the request's own number; any other value is sent as given,
  // which is how the stale and early replies are made.
  putBE32(&m[12], sequence != 0 ? sequence : r.sequence);
  putBE32(&m[16], w::responseBody(r.service));
  putBE32(&m[20], status);
  // The connect reply issues the handle that later requests must carry; the copy test looks for
  // 0x4242 in the open request.
  if (r.service == w::kConnect) putBE32(&m[24], 0x4242);
  return m;
}

// Puts the 20-byte frame header before the payload, with the payload length at offset 16, the same
// place where serve() reads it from a request.
Bytes framed(const Bytes& payload) {
  Bytes f(20 + payload.size());
  putBE32(&f[0], 0x87654321u);
  putBE32(&f[4], 4);
  putBE32(&f[16], static_cast<std::uint32_t>(payload.size()));
  std::copy(payload.begin(), payload.end(), f.begin() + 20);
  return f;
}

// Answers each request with the frames (whole wire bytes) the case's script gives back.
class ScriptedServer {
 public:
  using Script = std::function<std::vector<Bytes>(const Request&)>;
  explicit ScriptedServer(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding and listening finish before the constructor returns, so a client can connect at once
    // even if the thread has not reached accept yet. A failure is kept in ok_ for the fixture to
    // check.
    ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 4) == 0;
    thread_ = std::thread([this] { serve(); });
  }
  // The shutdown wakes a thread blocked in accept, which then returns. A thread busy with a
  // connection stays in recv until the client closes it, so clients must disconnect before the
  // join can finish.
  ~ScriptedServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  bool ok() const { return ok_; }
  // Takes effect from the next request. serve() runs the script while it holds m_, so a script
  // must not call script(), requests(), services() or clear(): the mutex is not recursive and the
  // thread would block itself.
  void script(Script s) {
    std::lock_guard<std::mutex> lock(m_);
    script_ = std::move(s);
  }
  // Returns a copy, so a test can go through the requests while the server thread adds more.
  std::vector<Request> requests() {
    std::lock_guard<std::mutex> lock(m_);
    return requests_;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(m_);
    requests_.clear();
  }
  // The services asked, in order.
  std::vector<std::uint32_t> services() {
    std::vector<std::uint32_t> s;
    for (const Request& r : requests()) s.push_back(r.service);
    return s;
  }

 private:
  // recv may deliver fewer bytes than asked for, so it loops until n are there. End of connection
  // and an error both give false.
  static bool readAll(int fd, unsigned char* p, std::size_t n) {
    while (n > 0) {
      const ssize_t r = ::recv(fd, p, n, 0);
      if (r <= 0) return false;
      p += r;
      n -= static_cast<std::size_t>(r);
    }
    return true;
  }
  // Serves one connection at a time; the next is accepted only after the current one has ended.
  // Requests are therefore recorded in the order in which they were read.
  void serve() {
    while (!stop_) {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      unsigned char head[20];
      while (readAll(c, head, sizeof head)) {
        Request r;
        r.payload.resize(getBE32(head + 16));
        // Service and sequence are read from offsets 8 to 15, so a payload under 20 bytes ends the
        // connection before they are touched.
        if (r.payload.size() < 20 || !readAll(c, r.payload.data(), r.payload.size())) break;
        r.service = getBE32(&r.payload[8]);
        r.sequence = getBE32(&r.payload[12]);
        std::vector<Bytes> out;
        {
          std::lock_guard<std::mutex> lock(m_);
          // Recorded before the answer goes out, so once a client call has its reply, the request
          // is already visible to the test.
          requests_.push_back(r);
          out = script_(r);
        }
        // A client may hang up in the middle of a scripted answer. Without MSG_NOSIGNAL, sending
        // to the closed socket would raise SIGPIPE and end the whole test program.
        for (const Bytes& b : out) ::send(c, b.data(), b.size(), MSG_NOSIGNAL);
      }
      ::close(c);
    }
  }
  int fd_ = -1;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::mutex m_;
  // Until a test sets its own script, every request gets a correct reply with status 0.
  Script script_ = [](const Request& r) { return std::vector<Bytes>{framed(reply(r, 0))}; };
  std::vector<Request> requests_;
  std::thread thread_;
};

class RfileScripted : public ClientLibraryTest {
 protected:
  void SetUp() override {
    ClientLibraryTest::SetUp();
    ASSERT_TRUE(server_.ok());
    local_ = root_.prepare("/pc/x");
    local_.resize(local_.size() - 2);
  }
  // Every service answered 0; reads serve `file` in blocks.
  void serveFile(const std::string& file) {
    // The read position is shared because the script is copied into a std::function; each copy
    // must advance the same position.
    auto pos = std::make_shared<std::size_t>(0);
    server_.script([file, pos](const Request& r) {
      Bytes m = reply(r, 0);
      if (r.service == w::kOpen) *pos = 0;
      if (r.service == w::kReadBlock) {
        // Gives what is left, up to 512 bytes: a 1024-byte file is read as 512, 512 and then 0,
        // which tells the client that it ends there.
        const std::size_t n = std::min<std::size_t>(512, file.size() - *pos);
        putBE32(&m[w::kResReadBytes], static_cast<std::uint32_t>(n));
        std::memcpy(&m[w::kResReadData], file.data() + *pos, n);
        *pos += n;
      }
      // Reports the whole block as written; a smaller count would make the client stop with a
      // short write.
      if (r.service == w::kWriteBlock) putBE32(&m[w::kResWritten], getBE32(&r.payload[w::kReqBlockBytes]));
      return std::vector<Bytes>{framed(m)};
    });
  }
  std::vector<std::uint32_t> writeSizes() {
    std::vector<std::uint32_t> sizes;
    for (const Request& r : server_.requests())
      if (r.service == w::kWriteBlock) sizes.push_back(getBE32(&r.payload[w::kReqBlockBytes]));
    return sizes;
  }
  testsupport::TempRoot root_;
  // ports_ comes from the base class and so exists before this member is built. The server already
  // listens when SetUp() runs.
  ScriptedServer server_{ports_.port(6123)};
  std::string local_;
};

TEST_F(RfileScripted, CopiesSendTheBlocksAndAskForUpperCaseNames) {
  std::string src = local_ + "/f1100", name = "chrom.dat";
  {
    FILE* f = std::fopen(src.c_str(), "wb");
    const std::string content = pattern(1100);
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
  }
  serveFile("");
  EXPECT_EQ(RFILECopy(text(src), text(name), 1), 0u);
  EXPECT_EQ(writeSizes(), (std::vector<std::uint32_t>{512, 512, 76}));
  const auto reqs = server_.requests();
  // Request 0 is the connect and request 1 the open; both must be there before they are indexed.
  ASSERT_GE(reqs.size(), 2u);
  EXPECT_STREQ(reinterpret_cast<const char*>(&reqs[1].payload[w::kReqOpenName]), "CHROM.DAT");
  EXPECT_EQ(getBE32(&reqs[1].payload[w::kReqOpenAttributes]), 1u);
  EXPECT_EQ(getBE32(&reqs[1].payload[w::kReqHandle]), 0x4242u) << "requests carry the issued handle";
  EXPECT_EQ(getBE32(&reqs[0].payload[0]), w::kRequestMagic);
  // The stored login carries no credential beyond the request (the server sees "notused").
  EXPECT_STREQ(reinterpret_cast<const char*>(&reqs[0].payload[w::kLoginOffset + 1 + 5 * 80]), "notused");

  server_.clear();
  serveFile(pattern(1024));
  std::string back = local_ + "/back";
  EXPECT_EQ(RFILECopy(text(back), text(name), 2), 0u);
  // 1024 is an exact multiple of 512, so the client cannot see the end from a short block and has
  // to ask a third time.
  EXPECT_EQ(server_.services(), (std::vector<std::uint32_t>{1, 10, 12, 12, 12, 11, 2}))
      << "two blocks, a 0-byte read, close, disconnect";
  EXPECT_EQ(testsupport::readFile(back), pattern(1024));

  server_.clear();
  EXPECT_EQ(RFILECopy(text(back), text(name), 3), RFILE_BAD_DIRECTION);
  // The bad direction is refused after the connect, and the connection is still closed again, so
  // the record does not stay taken.
  EXPECT_EQ(server_.services(), (std::vector<std::uint32_t>{1, 2}));
}

// One wrong answer and the result it must give. In the loop below the answer is used for
// read-block requests; the other services get a correct reply.
struct HostileCase {
  const char* name;
  std::function<std::vector<Bytes>(const Request&)> answer;  // to the read or write block request
  unsigned long expected;  // 0: any non-zero result
};

TEST_F(RfileScripted, HostileAnswersGiveAnErrorAndNeverPassTheBuffer) {
  const HostileCase cases[] = {
      {"garbage", [](const Request&) { return std::vector<Bytes>{Bytes(40, 0xEE)}; }, 0},
      {"short reply", [](const Request& r) {
         Bytes m = reply(r, 0);
         // Cuts the reply right after its status. The frame length matches the cut payload, so
         // only the missing body can give it away.
         m.resize(24);
         return std::vector<Bytes>{framed(m)};
       }, 0},
      {"block above 512", [](const Request& r) {
         Bytes m = reply(r, 0);
         putBE32(&m[w::kResReadBytes], 513);
         return std::vector<Bytes>{framed(m)};
       }, 0},
      {"block of 0xFFFFFFFF", [](const Request& r) {
         Bytes m = reply(r, 0);
         putBE32(&m[w::kResReadBytes], 0xFFFFFFFFu);
         return std::vector<Bytes>{framed(m)};
       }, 0},
      {"a whole block for a 100-byte buffer", [](const Request& r) {
         Bytes m = reply(r, 0);
         // 512 is a legal block size, but more than the caller's 100 bytes; the client has to
         // check the caller's limit as well as the protocol's.
         putBE32(&m[w::kResReadBytes], 512);
         std::memset(&m[w::kResReadData], 0x11, 512);
         return std::vector<Bytes>{framed(m)};
       }, 0},
      {"frame longer than any reply", [](const Request& r) {
         Bytes m = reply(r, 0);
         m.resize(2000);
         return std::vector<Bytes>{framed(m)};
       }, 0},
      {"higher sequence number", [](const Request& r) {
         // Apart from the number, which is 3 ahead, the reply is a good one with 10 bytes, so only
         // the sequence check can refuse it.
         Bytes m = reply(r, 0, r.sequence + 3);
         putBE32(&m[w::kResReadBytes], 10);
         return std::vector<Bytes>{framed(m)};
       }, RFILE_SEQUENCE},
      {"five stale replies", [](const Request& r) {
         std::vector<Bytes> out;
         // Each reply is one number behind its request. After five of them the client must give up
         // with a sequence error instead of reading on.
         for (int i = 0; i < 5; ++i) out.push_back(framed(reply(r, 0, r.sequence - 1)));
         return out;
       }, RFILE_SEQUENCE},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    serveFile("");
    RFILE obj = nullptr;
    // The connect still runs under the script from serveFile(), so the wrong answer first meets
    // the client at the read.
    ASSERT_EQ(RFILEConnect("app", "pw", &obj), 0u);
    server_.script([&c](const Request& r) {
      if (r.service == w::kReadBlock) return c.answer(r);
      return std::vector<Bytes>{framed(reply(r, 0))};
    });
    // A guard zone after the caller's 100 bytes: nothing may land there.
    unsigned char buffer[100 + 600];
    // The guard zone of 600 bytes is larger than a block, so a full 512-byte copy to the buffer's
    // start would end inside it and show as changed 0xA5 bytes.
    std::memset(buffer, 0xA5, sizeof buffer);
    unsigned long got = 0;
    const unsigned long st = RFILERead(obj, buffer, 100, &got);
    if (c.expected != 0) {
      EXPECT_EQ(st, c.expected);
    } else {
      EXPECT_NE(st, 0u);
    }
    EXPECT_LE(got, 100u);
    for (std::size_t i = 100; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0xA5) << "written beyond at " << i;
    // Frees the library's one connection record; otherwise the next case's connect would find it
    // busy.
    RFILEDisconnect(obj);
  }
}

TEST_F(RfileScripted, WritesStopAtAShortAnswerOrAtSequenceTrouble) {
  RFILE obj = nullptr;
  unsigned char data[2048] = {};
  unsigned long written = 0;
  // The analyser wrote fewer bytes than sent.
  server_.script([](const Request& r) {
    Bytes m = reply(r, 0);
    if (r.service == w::kWriteBlock) putBE32(&m[w::kResWritten], 100);
    return std::vector<Bytes>{framed(m)};
  });
  ASSERT_EQ(RFILEConnect("app", "pw", &obj), 0u);
  // 512 bytes were sent and the reply admits to 100, so the call fails but still reports the 100
  // that were written.
  EXPECT_EQ(RFILEWrite(obj, data, 512, &written), RFILE_SHORT_WRITE);
  EXPECT_EQ(written, 100u);
  RFILEDisconnect(obj);

  // Five stale replies to the second chunk: the write stops there and counts the answered chunk only.
  server_.clear();
  server_.script([](const Request& r) {
    // The first four data bytes tell the chunks apart: the first chunk is filled with 1, the rest
    // with 2, so the stale answers start at the second chunk.
    if (r.service == w::kWriteBlock && getBE32(&r.payload[w::kReqBlockData]) == 0x02020202u) {
      std::vector<Bytes> out;
      for (int i = 0; i < 5; ++i) out.push_back(framed(reply(r, 0, r.sequence - 1)));
      return out;
    }
    Bytes m = reply(r, 0);
    if (r.service == w::kWriteBlock) putBE32(&m[w::kResWritten], getBE32(&r.payload[w::kReqBlockBytes]));
    return std::vector<Bytes>{framed(m)};
  });
  std::memset(data, 1, 512);
  std::memset(data + 512, 2, 1536);
  ASSERT_EQ(RFILEConnect("app", "pw", &obj), 0u);
  EXPECT_EQ(RFILEWrite(obj, data, sizeof data, &written), RFILE_SEQUENCE);
  // Of the four chunks in 2048 bytes, the first is answered and counts 512. The second gets no
  // valid answer, and the third and fourth are never sent, hence two write requests (service 13)
  // below.
  EXPECT_EQ(written, 512u);
  EXPECT_EQ(server_.services(), (std::vector<std::uint32_t>{1, 13, 13})) << "nothing sent unanswered";
  RFILEDisconnect(obj);
  EXPECT_EQ(RFILEWrite(obj, data, 10, &written), RFILE_BAD_OBJECT);
}

TEST_F(RfileScripted, ListingOfTwoEntriesAndHostileNames) {
  auto count = std::make_shared<int>(0);
  server_.script([count](const Request& r) {
    Bytes m = reply(r, 0);
    if (r.service == w::kDirectory) {
      // A request for the first entry restarts the listing; the following ones get entry 2 and
      // then the end status.
      if (getBE32(&r.payload[w::kReqDirTop]) == 1) *count = 0;
      const int n = (*count)++;
      // Nine letters without a NUL are enough, because the rest of the field is already zero.
      if (n == 0) std::memcpy(&m[w::kResDirEntry], "FIRST.DAT", 9);
      if (n == 1) std::memset(&m[w::kResDirEntry], 'N', 256);  // no NUL in the field
      if (n >= 2) putBE32(&m[w::kResStatus], 10116);
    }
    return std::vector<Bytes>{framed(m)};
  });
  char entry[256 + 16];
  // The 16 bytes after the 256 that the library may fill keep the value 0x5A unless an entry is
  // written too far.
  std::memset(entry, 0x5A, sizeof entry);
  RFILE obj = nullptr;
  std::string star = "*.*";
  ASSERT_EQ(RFILEDirFirstEntryGet(text(star), entry, &obj), 0u);
  EXPECT_STREQ(entry, "FIRST.DAT");
  EXPECT_EQ(RFILEDirNextEntryGet(obj, entry), 0u);
  // The server fills all 256 bytes of the field with N; the client keeps 255 of them and puts the
  // NUL in the last place.
  EXPECT_EQ(std::strlen(entry), 255u) << "an entry without NUL is cut inside the caller's 256 bytes";
  for (std::size_t i = 256; i < sizeof entry; ++i) ASSERT_EQ(entry[i], 0x5A);
  EXPECT_EQ(RFILEDirNextEntryGet(obj, entry), 10116u);
  // Connect, three directory requests and the disconnect, which the library sends by itself when
  // the end status arrives. That is why obj is refused afterwards.
  EXPECT_EQ(server_.services(), (std::vector<std::uint32_t>{1, 14, 14, 14, 2})) << "the end disconnects";
  EXPECT_EQ(RFILEDirNextEntryGet(obj, entry), RFILE_BAD_OBJECT);
}

}  // namespace
