/*
 * Serves the page's data from one process-wide set of tables, which the registered callbacks read
 * while noting what was asked. A client connects to the relay, whose acceptor thread opens a
 * second connection to the real server and starts a pump thread for the pair. The pump copies
 * bytes both ways and records the client's requests, and the server then calls back into the
 * tables. The callbacks are registered and the tables filled before the server starts; on the way
 * down the relay threads are joined before it stops.
 */
#include "PageServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include "ColumnDescriptions.h"
#include "ComponentTable.h"
#include "HrpcFrame.h"
#include "HrpcWire.h"
#include "InstServer.h"
#include "IsrvMessages.h"
#include "ParameterServer.h"
#include "PortRange.h"
#include "ReactorRunner.h"
#include "Report.h"
#include "SiteInfoTag.h"

namespace webstatustest {

namespace {

// Every parameter number the page reads.
constexpr unsigned long kNumbers[] = {
    200, 300, 302, 304, 502, 503, 504, 505, 202, 203, 342, 307, 215, 323, 602, 100, 1, 103, 104, 70,
    138, 131, 102, 58, 132, 161, 134, 162, 96, 201, 826, 601, 2226, 2227, 2228, 2202, 2203, 2204, 2205, 2211, 2260};
// The subset of kNumbers that exists once per channel. A number added here must also stand in
// kNumbers, which is what gets registered and what pageAddresses() walks.
constexpr unsigned long kChannelNumbers[] = {200, 300, 302, 304, 202, 203, 342, 307, 215, 323, 201, 826};

// The lock guards all five members: the test thread sets the tables while callbacks and pump
// threads append to the records.
struct Shared {
  std::mutex lock;
  ValueTable values;
  std::map<unsigned long, ObjectMaker> objects;
  std::vector<std::pair<unsigned long, unsigned long>> reads;
  std::vector<std::string> commands;
  std::vector<Request> requests;
};

// The callbacks are plain functions without an object to carry state, so the state lives here. It
// outlasts a PageServer, which is why the constructor refills the tables and clears the records.
Shared& shared() {
  static Shared s;
  return s;
}

// The read is recorded before the lookup, so an address missing from the table still shows up in
// reads(). Such an address answers 0 in both forms and reports success like any other.
unsigned long pageRead(unsigned long number, unsigned long channel, double* real, long* integer) {
  Shared& s = shared();
  std::lock_guard<std::mutex> lock(s.lock);
  s.reads.emplace_back(channel, number);
  const auto it = s.values.find({channel, number});
  const PageValue v = it != s.values.end() ? it->second : PageValue{};
  *real = v.real;
  *integer = v.integer;
  return 0;
}

// The parameter number is fixed at compile time through the index into kNumbers, giving each entry
// its own function; the unnamed arguments are ignored.
template <std::size_t I>
unsigned long readNumber(unsigned long, unsigned long channel, unsigned long, double* real, long* integer) {
  return pageRead(kNumbers[I], channel, real, integer);
}

// The fold over the comma operator makes one registration per index, in the order of kNumbers.
template <std::size_t... I>
void registerReads(std::index_sequence<I...>) {
  (PsRegisterParameterRoute(kNumbers[I], PsParameterRoute{&readNumber<I>, nullptr}), ...);
}

template <unsigned long N>
RemoteObject* buildObject() {
  // The maker is copied under the lock and called after its release, so building an object does
  // not hold up other callbacks, and a maker may itself use the tables. An id without an entry and
  // an empty maker both end in null.
  ObjectMaker make;
  {
    Shared& s = shared();
    std::lock_guard<std::mutex> lock(s.lock);
    const auto it = s.objects.find(N);
    if (it != s.objects.end()) make = it->second;
  }
  return make ? make() : nullptr;
}

unsigned long fieldCase(unsigned long, unsigned long channel, unsigned long command) {
  // Two 20-digit numbers make a line of 57 characters, so 64 bytes hold any pair of 64-bit values.
  char line[64];
  std::snprintf(line, sizeof line, "command %lu channel %lu", command, channel);
  Shared& s = shared();
  std::lock_guard<std::mutex> lock(s.lock);
  s.commands.emplace_back(line);
  return 0;
}

}  // namespace

// Both forms of a value come from one double, the integer by truncation: 99.84 is stored with
// integer 99. The golden files and many expected texts in the page tests depend on these numbers.
ValueTable referenceValues() {
  ValueTable t;
  const auto put = [&t](unsigned long channel, unsigned long number, double real) {
    t[{channel, number}] = PageValue{real, static_cast<long>(real)};
  };
  // Channel 1 running, 2 not installed, 3 installed but disabled, 4 running on argon.
  const double installed[] = {1, 0, 1, 1};
  const double disabled[] = {0, 0, 1, 0};
  for (unsigned long n = 1; n <= 4; ++n) {
    // Whether a channel is installed is an instrument-wide entry, 502 to 505 under channel 0,
    // while the disabled flag is number 200 under the channel itself.
    put(0, 501 + n, installed[n - 1]);
    put(n, 200, disabled[n - 1]);
    // Adding n makes the channels tell apart: channel 3 has 83.0 here and 82.95 for number 300, so
    // a value shown in the wrong column is noticed.
    put(n, 202, 80.0 + n);
    put(n, 300, 79.95 + n);
    put(n, 203, 100.0);
    put(n, 302, 99.84);
    put(n, 342, 150000.0);
    put(n, 304, 149820.0 + n);
    put(n, 307, 12.34 * n);
    put(n, 215, n == 4 ? 0 : 1);
    put(n, 323, n == 4 ? 0 : 1);
    put(n, 201, n == 4 ? 3 : 0);
    put(n, 826, 4710 + n);
  }
  put(0, 602, 1);
  put(0, 100, 59.5);
  put(0, 1, 60.0);
  put(0, 103, 23);
  put(0, 104, 101.3);
  put(0, 70, 0);
  put(0, 138, 2);
  put(0, 131, 1);
  put(0, 102, 2);
  put(0, 58, 3);
  put(0, 132, 0);
  put(0, 161, 125);
  put(0, 134, 0);
  put(0, 162, 0.5);
  put(0, 96, 0);
  put(0, 601, 1234567);
  put(0, 2226, 7);
  put(0, 2227, 5);
  put(0, 2228, 9);
  put(0, 2202, 1234);
  put(0, 2203, 0);
  put(0, 2204, 1);
  put(0, 2205, 3);
  put(0, 2211, 0);
  put(0, 2260, 1);
  return t;
}

// Expands the per-channel numbers over channels 1 to 4 and gives the others channel 0: of 41
// numbers 12 are per channel, so 29 + 12 * 4 = 77 addresses.
std::vector<std::pair<unsigned long, unsigned long>> pageAddresses() {
  std::vector<std::pair<unsigned long, unsigned long>> all;
  for (unsigned long number : kNumbers) {
    bool perChannel = false;
    for (unsigned long c : kChannelNumbers) perChannel = perChannel || c == number;
    if (!perChannel) {
      all.emplace_back(0, number);
      continue;
    }
    for (unsigned long n = 1; n <= 4; ++n) all.emplace_back(n, number);
  }
  return all;
}

// The makers run later, once per request for the object, so tableClass is captured by value and
// each call allocates a new object. A class name that is not recognised gives a CompTableAnyApp.
std::map<unsigned long, ObjectMaker> referenceObjects(const std::string& tableClass) {
  std::map<unsigned long, ObjectMaker> objects;
  objects[1] = [tableClass]() -> RemoteObject* {
    ComponentTable* table = nullptr;
    if (tableClass == "CompTablePEKR") {
      table = new CompTablePEKR();
    } else if (tableClass == "CompTableAnyAppGPA_ASTM") {
      table = new CompTableAnyAppGPA_ASTM();
    } else {
      table = new CompTableAnyApp();
    }
    table->addComponent(new Component("Methane", 85.1234, 85.4321, 72.5, 0.0, 0, 0));
    table->addComponent(new Component("Ethane", 7.5, 7.4, 12.25, 1.9876, 0, 0));
    table->addComponent(new Component("Nitrogen", 1.25, 0.0, 1.75, 0.0, 0, 0));
    return table;
  };
  objects[2] = [] { return new SiteInfoTag("North field metering"); };
  objects[3] = [] { return new SiteInfoTag("KGC-07"); };
  objects[4] = [] { return new SiteInfoTag("Natural gas C6+"); };
  objects[5] = [] { return new SiteInfoTag("kgc07.site"); };
  objects[6] = [] { return new ColumnDescriptions("HayeSep N", "Molsieve 5A", "CP-Sil 5", "Porapak Q"); };
  objects[7] = [] {
    auto* report = new Report();
    report->addReportItem(new ReportItem("Superior calorific value", FlexVar(39.85), "MJ/m3", "", FlexVar(), FlexVar()));
    report->addReportItem(new ReportItem("Relative density", FlexVar(0.6012), "", "", FlexVar(), FlexVar()));
    report->addReportItem(new ReportItem("Wobbe index", FlexVar(51.4), "MJ/m3", "", FlexVar(), FlexVar()));
    return report;
  };
  return objects;
}

namespace {

// Parses the frames a client sends and records each request's service and item count.
class RequestRecorder {
 public:
  // TCP keeps no frame borders: a call may bring part of a frame or several at once. Incomplete
  // bytes wait in buffer_ for the next call, so a recorder must serve a single connection.
  void feed(const char* data, std::size_t size) {
    buffer_.append(data, size);
    while (buffer_.size() >= HRPC_HEADER_SIZE) {
      const auto* h = reinterpret_cast<const unsigned char*>(buffer_.data());
      // The length field counts the payload without the header, hence the sum in the next test.
      const std::size_t length = hrpcwire::getBE32(h + 16);
      if (buffer_.size() < HRPC_HEADER_SIZE + length) return;
      const unsigned char* payload = h + HRPC_HEADER_SIZE;
      // Frames with a shorter payload are passed over without a record. The item count lies at
      // offset 24 and needs 28 bytes; for other services items stays 0.
      if (length >= 20) {
        Request r;
        r.service = hrpcwire::getBE32(payload + 8);
        if ((r.service == ISRV_READ_PARAM_LIST || r.service == ISRV_WRITE_PARAM_LIST) && length >= 28)
          r.items = hrpcwire::getBE32(payload + 24);
        Shared& s = shared();
        std::lock_guard<std::mutex> lock(s.lock);
        s.requests.push_back(r);
      }
      // Erasing moves the buffer's contents, so h and payload must not be used after this.
      buffer_.erase(0, HRPC_HEADER_SIZE + length);
    }
  }

 private:
  std::string buffer_;
};

int listenOn(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const int one = 1;
  // Lets a port be bound again while connections of an earlier run are still in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 128) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Copies both ways until either side closes.
void pump(int client, int server, const std::atomic<bool>& stop) {
  RequestRecorder recorder;
  char buffer[8192];
  pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
  while (!stop) {
    // The 100 ms limit lets an idle connection notice stop.
    if (poll(fds, 2, 100) <= 0) continue;
    bool done = false;
    for (int i = 0; i < 2 && !done; ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        done = true;
        break;
      }
      // Only the client's direction is recorded, and before it is forwarded, so a request is
      // already listed when its answer reaches the program.
      if (i == 0) recorder.feed(buffer, static_cast<std::size_t>(n));
      // A write may take only part of the data, so it is repeated until the block is through.
      for (ssize_t sent = 0; sent < n;) {
        const ssize_t w = write(fds[1 - i].fd, buffer + sent, static_cast<std::size_t>(n - sent));
        if (w <= 0) {
          done = true;
          break;
        }
        sent += w;
      }
    }
    if (done) break;
  }
  // The pump owns both sockets; closing them passes the end of one side on to the other.
  close(client);
  close(server);
}

}  // namespace

struct PageServer::Impl {
  testsupport::ReactorRunner reactor;
  int serverPort = 0;
  std::unique_ptr<testsupport::PortRange> relayPorts;
  int listener = -1;
  std::atomic<bool> stop{false};
  std::thread acceptor;
  std::mutex lock;
  std::vector<std::thread> pumps;

  void accept() {
    pollfd fd{listener, POLLIN, 0};
    while (!stop) {
      if (poll(&fd, 1, 100) <= 0) continue;
      const int client = ::accept(listener, nullptr, nullptr);
      if (client < 0) continue;
      const int server = connectLoopback(serverPort);
      if (server < 0) {
        // With no server to reach, the client sees its connection closed.
        close(client);
        continue;
      }
      std::lock_guard<std::mutex> l(lock);
      // The flag is passed by reference because an atomic cannot be copied; it stays valid since
      // the destructor joins the pumps before releasing impl_.
      pumps.emplace_back(pump, client, server, std::cref(stop));
    }
  }
};

int connectLoopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Registrations left by an earlier instance are dropped first. Tables and records are set before
// INSTInit, so the first request already finds them.
PageServer::PageServer() : impl_(std::make_unique<Impl>()) {
  psserver::forgetOwners();
  psserver::reset();
  registerReads(std::make_index_sequence<sizeof kNumbers / sizeof kNumbers[0]>());
  PsRegisterObjectBuilder(1, &buildObject<1>);
  PsRegisterObjectBuilder(2, &buildObject<2>);
  PsRegisterObjectBuilder(3, &buildObject<3>);
  PsRegisterObjectBuilder(4, &buildObject<4>);
  PsRegisterObjectBuilder(5, &buildObject<5>);
  PsRegisterObjectBuilder(6, &buildObject<6>);
  PsRegisterObjectBuilder(7, &buildObject<7>);
  PsRegisterCommandOwner("FieldCase", &fieldCase);
  setValues(referenceValues());
  setObjects(referenceObjects());
  clearRecords();
  // This must be read before relayPorts is created, since that puts the relay's offset in the same
  // variable. Without the variable the server's port is taken as 6120.
  const char* offset = std::getenv("ANALYZER_PORT_OFFSET");
  impl_->serverPort = 6120 + (offset != nullptr ? std::atoi(offset) : 0);
  INSTInit();
  impl_->relayPorts = std::make_unique<testsupport::PortRange>();
  impl_->listener = listenOn(impl_->relayPorts->port(6120));
  impl_->acceptor = std::thread([this] { impl_->accept(); });
}

// The acceptor is joined first, after which no pump can be added and the list may be walked
// without its lock. The shared tables keep their contents.
PageServer::~PageServer() {
  impl_->stop = true;
  impl_->acceptor.join();
  for (std::thread& t : impl_->pumps) t.join();
  if (impl_->listener >= 0) close(impl_->listener);
  INSTStop();
  impl_.reset();
  psserver::reset();
  psserver::forgetOwners();
}

int PageServer::portOffset() const { return impl_->relayPorts->offset(); }

std::vector<Request> PageServer::requests() const {
  std::lock_guard<std::mutex> lock(shared().lock);
  return shared().requests;
}

void PageServer::setValues(const ValueTable& values) {
  std::lock_guard<std::mutex> lock(shared().lock);
  shared().values = values;
}

void PageServer::setValue(unsigned long channel, unsigned long number, double real, long integer) {
  std::lock_guard<std::mutex> lock(shared().lock);
  shared().values[{channel, number}] = PageValue{real, integer};
}

void PageServer::setObjects(const std::map<unsigned long, ObjectMaker>& objects) {
  std::lock_guard<std::mutex> lock(shared().lock);
  shared().objects = objects;
}

// An empty maker is stored too and makes the server answer that there is no object.
void PageServer::setObject(unsigned long id, ObjectMaker make) {
  std::lock_guard<std::mutex> lock(shared().lock);
  shared().objects[id] = std::move(make);
}

std::vector<std::pair<unsigned long, unsigned long>> PageServer::reads() const {
  std::lock_guard<std::mutex> lock(shared().lock);
  return shared().reads;
}

std::vector<std::string> PageServer::commands() const {
  std::lock_guard<std::mutex> lock(shared().lock);
  return shared().commands;
}

void PageServer::clearRecords() {
  std::lock_guard<std::mutex> lock(shared().lock);
  shared().reads.clear();
  shared().commands.clear();
  shared().requests.clear();
}

}  // namespace webstatustest
