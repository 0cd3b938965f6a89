// Files, directories, the socket line reader, server sockets and queues without a message limit of
// the client port layer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "ClientPort.h"
#include "TempRoot.h"

namespace cp = clientport;

namespace {

// The steps run on one set of files, so their order matters: the copy leaves a.txt in place for
// the rename, the rename leaves c.txt for the delete, and the second rename and the second delete
// then find no source.
TEST(PortFiles, RenameDeleteCopyAndUpperCase) {
  testsupport::TempRoot root;
  root.writeFile("/a.txt", "alpha");
  // Longer than "alpha" on purpose: a copy that wrote over the start without truncating would
  // leave a tail, and the comparison below would fail.
  root.writeFile("/b.txt", "old content that is longer");
  const std::string a = root.path("/a.txt"), b = root.path("/b.txt"), c = root.path("/c.txt");
  EXPECT_EQ(cp::commIfFileCopy(a.c_str(), b.c_str()), 0UL);
  EXPECT_EQ(testsupport::readFile(b), "alpha") << "an existing destination is replaced whole";
  // With a missing source the copy returns the plain errno value and must not have opened or
  // emptied the destination, which still reads "alpha" afterwards.
  EXPECT_EQ(cp::commIfFileCopy(root.path("/none").c_str(), b.c_str()), static_cast<unsigned long>(ENOENT));
  EXPECT_EQ(testsupport::readFile(b), "alpha");
  EXPECT_EQ(cp::commIfFileRename(a.c_str(), c.c_str()), 0UL);
  // A missing source gives a mapped code here, while copy and delete return ENOENT itself, so
  // callers cannot compare all three results with one value.
  EXPECT_EQ(cp::commIfFileRename(a.c_str(), c.c_str()), 10101UL) << "mapped as the file errors are";
  EXPECT_EQ(cp::commIfFileDelete(c.c_str()), 0UL);
  EXPECT_EQ(cp::commIfFileDelete(c.c_str()), static_cast<unsigned long>(ENOENT));
  char upper[16];
  // The fill leaves no zero byte in the buffer, so the string comparison holds only if the call
  // writes the terminator itself.
  std::memset(upper, 'x', sizeof upper);
  cp::commIfFilenameToUpper("chrom.dat", upper);
  EXPECT_STREQ(upper, "CHROM.DAT");
  cp::commIfFilenameToUpper(nullptr, upper);  // nothing happens
  EXPECT_STREQ(upper, "CHROM.DAT");
}

// The names are collected in a set because the order in which a directory yields its entries is
// not fixed.
TEST(PortFiles, DirectoryListing) {
  testsupport::TempRoot root;
  root.writeFile("/d/one.txt", "1");
  root.writeFile("/d/two.dat", "2");
  root.writeFile("/d/three", "3");
  struct Case {
    const char* pattern;
    // The expected names carry the line feed that the listing puts after each entry. The pattern
    // "*.*" also has to match "three", which has no dot, as it does on Windows.
    std::set<std::string> names;
  } cases[] = {{"/d/*.*", {"one.txt\n", "two.dat\n", "three\n"}},
               {"/d/*.txt", {"one.txt\n"}},
               {"/d/*.none", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const std::string pattern = root.path(c.pattern);
    char entry[COMMIF_NAME_SIZE] = {};
    void* h = nullptr;
    std::set<std::string> seen;
    // A successful open already delivers the first entry along with the handle. It is stored
    // before the loop starts; a caller that only looped over the get call would lose one name.
    const unsigned long st = cp::commIfDirOpen(pattern.c_str(), entry, &h);
    if (c.names.empty()) {
      EXPECT_EQ(st, 10116UL);
      EXPECT_EQ(h, nullptr);
      // No match leaves the handle null, so there is nothing to read or close.
      continue;
    }
    ASSERT_EQ(st, 0UL);
    seen.insert(entry);
    while (cp::commIfDirEntryGet(h, entry) == 0) seen.insert(entry);
    // The loop ends on any nonzero code, so one more call pins down which one it is and shows that
    // asking again past the end gives the same answer.
    EXPECT_EQ(cp::commIfDirEntryGet(h, entry), 10116UL);
    cp::commIfDirClose(h);
    EXPECT_EQ(seen, c.names);
  }
  char entry[COMMIF_NAME_SIZE];
  EXPECT_EQ(cp::commIfDirOpen("*", entry, nullptr), 10014UL);
  EXPECT_EQ(cp::commIfDirEntryGet(nullptr, entry), 10014UL);
}

// sv[0] is handed to the port layer as an existing connection and sv[1] plays the peer, which
// types the input and reads the echo.
TEST(PortSockets, LineReaderEchoesAndStopsAtTheLineFeed) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  commIfDevParams_t p{};
  p.devType = eNET;
  p.u.netParams.connType = eEXISTING;
  // The parameter field has a handle type, so the descriptor is widened to pointer size before the
  // cast.
  p.u.netParams.hSocket = reinterpret_cast<osxHANDLE>(static_cast<std::intptr_t>(sv[0]));
  int desc = -1;
  ASSERT_EQ(cp::commIfOpen(&desc, &p, "line"), 0);
  const char typed[] = "status 7\nnext";
  ASSERT_EQ(::write(sv[1], typed, sizeof typed - 1), static_cast<ssize_t>(sizeof typed - 1));
  // Six bytes hold five characters and the terminator, hence "statu". The rest of that line, "s
  // 7", is consumed and dropped, because the next read begins with "next".
  char line[6];
  EXPECT_EQ(cp::commifNetfgets(line, sizeof line, desc), 0UL);
  EXPECT_STREQ(line, "statu") << "cut to the buffer, always terminated";
  char echo[32] = {};
  // The echo covers the whole line, even the characters that did not fit: eight characters plus a
  // carriage return in place of the line feed make 9 bytes. Nothing of "next" has been echoed yet.
  ASSERT_EQ(::read(sv[1], echo, sizeof echo), 9);
  EXPECT_STREQ(echo, "status 7\r");
  // The peer goes: the line ends with what came.
  ::shutdown(sv[1], SHUT_WR);
  EXPECT_EQ(cp::commifNetfgets(line, sizeof line, desc), 0UL);
  EXPECT_STREQ(line, "next");
  EXPECT_EQ(cp::commIfClose(desc), 0);
  EXPECT_EQ(cp::commifNetfgets(line, sizeof line, desc), 10002UL) << "no socket descriptor";
  ::close(sv[0]);
  ::close(sv[1]);
}

TEST(PortSockets, ServerSocketAndStartUp) {
  EXPECT_EQ(cp::osxStartupSockets(), 0UL);
  // Port 0 lets the system pick a free port, which getsockname reads back below, so the test does
  // not depend on a fixed number.
  const int tcp = cp::serverSocket(0, true, 50);
  ASSERT_GE(tcp, 0);
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  ASSERT_EQ(::getsockname(tcp, reinterpret_cast<sockaddr*>(&sa), &len), 0);
  EXPECT_EQ(sa.sin_addr.s_addr, htonl(INADDR_ANY));
  const int client = ::socket(AF_INET, SOCK_STREAM, 0);
  // The listener is bound to the wildcard address; the client needs a concrete one, so the address
  // is replaced while the port in sa is kept.
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0) << "listening";
  ::close(client);
  // A port in use: -1 and the error for the last-error query.
  const int again = cp::serverSocket(ntohs(sa.sin_port), true, 5);
  // The port is still taken because tcp stays open until after this check.
  EXPECT_EQ(again, -1);
  EXPECT_EQ(cp::osxGetLastNetworkError(), EADDRINUSE);
  ::close(tcp);
  const int udp = cp::serverSocket(0, false, 0);
  EXPECT_GE(udp, 0);
  ::close(udp);
}

// Names this machine resolves from its hosts file alone (no name server is asked).
TEST(PortSockets, LocalAddressOfAName) {
  struct Case {
    const char* host;
    // The size counts the terminator, so 4 leaves room for "loc".
    int nameSize;
    const char* name;
  } cases[] = {
      {"localhost", 64, "localhost"},
      {"", 64, "localhost"},      // no host name: the name 127.0.0.1 has
      {"localhost", 4, "loc"},    // the name cut to the buffer, terminated
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    char name[64];
    std::memset(name, 'x', sizeof name);
    char text[16] = {};
    // The octets 127, 0, 0, 1 lie in memory in that order; with the first one lowest, 0x7F is the
    // last byte of the number.
    EXPECT_EQ(cp::localAddressOf(c.host, name, c.nameSize, text), 0x0100007FUL);  // first octet lowest
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(text, "127.0.0.1");
  }
}

TEST(PortSockets, LocalAddressOfThisHost) {
  char host[256] = {};
  // One byte less than the zeroed buffer is offered, so a host name that fills it is still
  // terminated.
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  char name[256] = {};
  char text[16] = {};
  const unsigned long address = cp::localAddress(name, sizeof name, text);
  ASSERT_NE(address, 0UL) << host;
  EXPECT_STREQ(name, host);
  in_addr parsed{};
  ASSERT_EQ(::inet_pton(AF_INET, text, &parsed), 1) << text;
  // The text and the number are separate outputs of one call and have to describe the same
  // address.
  EXPECT_EQ(address, parsed.s_addr);
  EXPECT_EQ(address & 0xFF, std::strtoul(text, nullptr, 10)) << "the first octet in the lowest byte";
}

TEST(PortQueues, WithoutAMessageLimitTheBytesBoundTheQueue) {
  osxHANDLE q = nullptr;
  // A message limit of 0 means no limit on the count, so the 200 bytes alone decide: 100 messages
  // of 2 bytes fill the queue exactly, and one more byte is refused.
  ASSERT_EQ(cp::osxMsgQueueInit(200, 0, &q, "ackq"), 0UL);
  const unsigned char pair[2] = {6, 1};
  for (int i = 0; i < 100; ++i) ASSERT_EQ(cp::osxMsgSend(q, pair, 2), 0UL) << i;
  EXPECT_EQ(cp::osxMsgSend(q, pair, 1), cp::kQueueFull);
  for (int i = 0; i < 100; ++i) {
    // The buffer is larger than a message, so n has to report the 2 bytes received and not the
    // capacity.
    unsigned char got[4];
    unsigned long n = 0;
    ASSERT_EQ(cp::osxMsgRecv(q, got, sizeof got, &n, 0), 0UL);
    EXPECT_EQ(n, 2UL);
  }
  EXPECT_EQ(cp::osxMsgQueueDelete(q), 0UL);
}

TEST(PortQueues, AFailedSendSaysWhichQueueAndLeavesItAsItWas) {
  osxHANDLE q = nullptr;
  ASSERT_EQ(cp::osxMsgQueueInit(100, 4, &q, "named_queue"), 0UL);
  // The failure report goes to standard output, so the capture has to start before the send.
  testing::internal::CaptureStdout();
  EXPECT_EQ(cp::osxMsgSend(q, nullptr, 4), 15UL);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ms: "), std::string::npos) << out;
  EXPECT_NE(out.find("Error in queue: named_queue.\n"), std::string::npos) << out;
  unsigned char got[8];
  // Starting at 1 shows that the receive itself sets the size to 0 when the queue is empty.
  unsigned long n = 1;
  EXPECT_EQ(cp::osxMsgRecv(q, got, sizeof got, &n, 0), 20015UL);
  EXPECT_EQ(n, 0UL);
  EXPECT_EQ(cp::osxMsgQueueDelete(q), 0UL);
}

}  // namespace
