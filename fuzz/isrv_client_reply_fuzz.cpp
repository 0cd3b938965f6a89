// Replies of a hostile analyser read by the parameter-and-command client: the bytes after a valid login
// answer go through the client's frame read, the response check, the sequence rule, the list copy-back
// and ReadObject with every class registered. The requests' own buffers are checked to stay untouched
// outside the caller's records.
#include <ace/Log_Msg.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "AnalyzerClient.h"
#include "CloneFactory.h"
#include "ColumnDescriptions.h"
#include "ComponentTable.h"
#include "General_Registration.h"
#include "HrpcWire.h"
#include "InstClientSeam.h"
#include "RemoteObject.h"
#include "Report.h"
#include "SiteInfoTag.h"

namespace {

constexpr std::size_t kMaxInput = 64 * 1024;

std::vector<unsigned char> loginReply() {
  std::vector<unsigned char> f(20 + 20 + 28, 0);
  hrpcwire::putBE32(f.data(), 0x87654321u);
  hrpcwire::putBE32(f.data() + 4, 1);
  hrpcwire::putBE32(f.data() + 16, 48);
  hrpcwire::putBE32(f.data() + 20 + 8, 1);    // ServiceID
  hrpcwire::putBE32(f.data() + 20 + 12, 1);   // first request of the slot
  hrpcwire::putBE32(f.data() + 20 + 16, 28);  // body
  hrpcwire::putBE32(f.data() + 44, 7);        // connection handle
  std::memset(f.data() + 48, 'e', 20);        // unterminated Ethernet text
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ACE_LOG_MSG->priority_mask(0, ACE_Log_Msg::PROCESS);
  General_Registration::registerAllObjectsToCloneFactory();
  CLONEFACTORY::instance()->registerObject(SiteInfoTag());
  CLONEFACTORY::instance()->registerObject(ColumnDescriptions());
  CLONEFACTORY::instance()->registerObject(CompTableAnyApp());
  CLONEFACTORY::instance()->registerObject(CompTableAnyAppGPA_ASTM());
  CLONEFACTORY::instance()->registerObject(CompTablePEKR());
  CLONEFACTORY::instance()->registerObject(Report());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  if (startupGC(1, 0x0100007F, 0, 0, 0, nullptr) != 0) return 0;
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return 0;
  int buffer = 4 * kMaxInput;
  ::setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  const std::vector<unsigned char> login = loginReply();
  bool written = ::write(fds[1], login.data(), login.size()) == static_cast<ssize_t>(login.size());
  if (size > 0) written = written && ::write(fds[1], data, size) == static_cast<ssize_t>(size);
  ::shutdown(fds[1], SHUT_WR);  // the peer says nothing more: reads end instead of waiting
  HRPC session = nullptr;
  unsigned long h = 0;
  char name[] = "fuzz", credential[] = "";
  if (written && HRPCSocketAdopt(HRPC_CONN_INST, fds[0], name, credential, 5628, 5628, &session) == 0 &&
      INSTLoginOver(session, 1, name, credential, &h) == 0) {
    ParamList list[4] = {};
    ParamList guard = {};
    guard.ServiceStatus = 0xABCDu;
    std::vector<ParamList> records(list, list + 3);
    records.push_back(guard);
    ReadParamList(h, records.data(), 3);
    if (records[3].ServiceStatus != 0xABCDu) __builtin_trap();  // written past the caller's records
    RemoteObject* object = nullptr;
    ReadObject(h, 2, object);
    delete object;
    double real = 0;
    long integer = 0;
    ReadParam(h, 0, 0, 0, 104, &real, &integer);
    WriteParamList(h, records.data(), 3);
    BreakConnection(h);
  } else if (session == nullptr) {
    ::close(fds[0]);
  }
  ::close(fds[1]);
  shutdownGC();
  return 0;
}
