// The address window's rules without a display: the address check, the found-instruments lines,
// the BOOTP record against a fixture built in Python from the responder's table, the search over a
// scripted network and the assignment's outcomes.
#include "BootpResponder.h"
#include "DiscoveryClient.h"
#include "IpAssignRules.h"
#include "IpBootp.h"
#include "IpDiscovery.h"
#include "RegAccess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

namespace {

using namespace configurator;

// A bad literal in a test is reported with its text but does not end the test, because EXPECT_TRUE
// is not fatal.
std::uint32_t ip(const char* text) {
  std::uint32_t value = 0;
  EXPECT_TRUE(ParseDotted(text, &value)) << text;
  return value;
}

// Blanks around the text are accepted, while missing, empty, negative or non-numeric parts are
// refused. In the five-part texts everything after the third dot is one number: 255.4 rounds to
// 255 and passes, 255.5 rounds to 256 and fails.
TEST(IpAssignRules, AddressCheck) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"192.168.1.10", true},   {"0.0.0.0", true},         {" 10.0.0.1 ", true}, {"255.255.255.255", true},
      {"192.168.1", false},     {"192.168.1.256", false},  {"192..1.1", false},  {".1.2.3", false},
      {"1.2.3.", false},        {"99999.1.1.1", false},    {"", false},          {"abc", false},
      {"1.2.3.x", false},       {"-1.2.3.4", false},       {"1.2.3.255.5", false},
      // A fraction is rounded half to even before the range test.
      {"1.2.3.255.4", true},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckAddress(c.text), c.ok) << '"' << c.text << '"';
}

TEST(IpAssignRules, AddressTextFromNetworkOrder) {
  const unsigned char bytes[4] = {192, 168, 100, 100};
  std::uint32_t value = 0;
  // Copying the bytes in their written order gives a network-order value on any host, so the
  // expected text does not depend on the machine's byte order.
  std::memcpy(&value, bytes, 4);
  EXPECT_EQ(AddressToText(value), "192.168.100.100");
  EXPECT_EQ(AddressToText(ip("10.0.255.7")), "10.0.255.7");
  EXPECT_EQ(ParseAddressOrNone("300.1.1.1"), INADDR_NONE);
  EXPECT_EQ(ParseAddressOrNone(" 10.1.2.3 "), ip("10.1.2.3"));
}

TEST(IpAssignRules, BroadcastAddressSetting) {
  struct OneSetting : workbench::SettingsPort {
    std::optional<std::string> value;
    std::optional<std::string> read(const std::string& key, const std::string& name) const override {
      // Answers for this one key and name only. A lookup under another name would get nothing, and
      // the cases with a usable stored address would then fail.
      return key == workbench::RegAccess::kKey && name == "DiscoveryBroadcast" ? value : std::nullopt;
    }
    bool write(const std::string&, const std::string&, const std::string&) override { return false; }
  };
  const struct {
    std::optional<std::string> stored;
    const char* used;
  } cases[] = {
      {std::nullopt, "255.255.255.255"},
      {std::string("192.168.100.255"), "192.168.100.255"},
      {std::string(" 127.0.0.1 "), "127.0.0.1"},
      {std::string("broadcast"), "255.255.255.255"},
      {std::string("10.0.0.256"), "255.255.255.255"},
  };
  for (const auto& c : cases) {
    OneSetting settings;
    settings.value = c.stored;
    EXPECT_EQ(AddressToText(BroadcastSetting(settings)), c.used) << c.stored.value_or("(unset)");
  }
}

// Flags 0x0F read as free and 0 as occupied; another value such as 3 leaves the state blank.
// Without a status reply the flags are ignored, even when they would say free. A known control
// client is shown by its address in place of "free".
TEST(IpAssignRules, FoundInstrumentLines) {
  RlpServerStatus free{};
  free.flags = 0x0F;
  RlpServerStatus occupied{};
  occupied.flags = 0;
  RlpServerStatus odd{};
  odd.flags = 3;
  EXPECT_EQ(HostStatus(true, free, 0), "free");
  EXPECT_EQ(HostStatus(true, occupied, 0), "occupied");
  EXPECT_EQ(HostStatus(true, odd, 0), "");
  EXPECT_EQ(HostStatus(false, free, 0), "");
  EXPECT_EQ(HostStatus(true, free, ip("192.168.100.7")), "192.168.100.7");

  // The index counts from zero and the shown number from one. The columns are padded, so an empty
  // serial number and state still leave their blanks in the line.
  EXPECT_EQ(HostLine(0, "192.168.100.100", "12345", "free"), "1.  192.168.100.100   12345      free");
  EXPECT_EQ(HostLine(11, "10.0.0.1", "", ""), "12.  10.0.0.1                     ");
}

// The reverse of HostLine for a click in the list: messages share the list with the hosts and must
// give an empty address, also when a message ends with a dot.
TEST(IpAssignRules, AddressOfAClickedLine) {
  const struct {
    const char* line;
    const char* address;
  } cases[] = {
      {"1.  192.168.100.100   12345      free", "192.168.100.100"},
      {"12.  10.0.0.1          7          192.168.100.7", "10.0.0.1"},
      {"Cannot create an ethernet socket!", ""},
      {"No GC found!", ""},
      {"ends with a dot.", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AddressOfLine(c.line), c.address) << c.line;
}

// Letters, digits, '-' and '_' stay and the other characters tried here are dropped, so "Lab GC
// #2" becomes "LabGC2". If nothing is left, the default name is sent. The cut is at 63 characters:
// 70 become 63, and exactly 63 stay whole.
TEST(IpAssignRules, HostNameSentOverBootp) {
  const struct {
    std::string typed, sent;
  } cases[] = {
      {"Lab GC #2", "LabGC2"},
      {"", "FACTORY_DEFAULT"},
      {" #.!", "FACTORY_DEFAULT"},
      {"gc_1-b", "gc_1-b"},
      {std::string(70, 'a'), std::string(63, 'a')},
      {std::string(63, 'b'), std::string(63, 'b')},
  };
  for (const auto& c : cases) EXPECT_EQ(BootpHostName(c.typed), c.sent) << c.typed;
}

TEST(IpAssignRules, RecordMatchesTheResponderLayout) {
  std::ifstream in(std::string(CONFIG_FIXTURES) + "/bootp_assignment.bin", std::ios::binary);
  const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A fixture that cannot be opened reads as empty and stops the test here; otherwise the byte
  // loop below would run zero times and pass.
  ASSERT_EQ(expected.size(), 356u);
  BootpAssignment record;
  std::memset(&record, 0x5A, sizeof record);  // nothing of what was there before may remain
  FillAssignment(record, "192.168.100.100", "255.255.255.0", "192.168.100.101", BootpHostName("Lab GC #2"));
  const std::string actual(reinterpret_cast<const char*>(&record), sizeof record);
  // Stops at the first difference and names its offset, which leads straight to the field that
  // moved.
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(actual[i], expected[i]) << "byte " << i;
}

TEST(IpAssignRules, LongestHostNameKeepsItsEndMark) {
  BootpAssignment record;
  // The 80 characters go in without BootpHostName, so FillAssignment has to make the cut and write
  // the end mark by itself. strlen gives 63 only if that mark is there.
  FillAssignment(record, "1.2.3.4", "255.0.0.0", "1.2.3.1", std::string(80, 'x'));
  EXPECT_EQ(std::strlen(record.clients[0].hostName), 63u);
  // An address that does not parse is stored as INADDR_NONE.
  FillAssignment(record, "no address", "255.0.0.0", "1.2.3.1", "a");
  EXPECT_EQ(record.clients[0].address, INADDR_NONE);
}

TEST(IpAssignRules, HardwareAddressAndLabels) {
  const std::uint8_t mac[6] = {0x00, 0x0A, 0x3F, 0x12, 0xB4, 0x05};
  // Each byte is written in upper-case hex without a leading zero: 0x0A gives "A" and 0x05 gives
  // "5".
  EXPECT_EQ(HardwareAddressText(mac), "0.A.3F.12.B4.5");
  EXPECT_EQ(SplitAddress("172.16.0.5"), (std::array<std::string, 4>{"172", "16", "0", "5"}));
  EXPECT_EQ(SplitAddress("10. 1. 2. 3"), (std::array<std::string, 4>{"10", "1", "2", "3"}));
}

// Success needs more than ok: an abort after the reply or a non-zero quitResult turns it into a
// failure with an empty error text. An abort with no responder created has its own message, and
// sockets that never started give the short failure without an error line.
TEST(IpAssignRules, AssignmentOutcomeTexts) {
  AssignOutcome success;
  success.socketsStarted = success.responderCreated = success.ok = true;
  const std::uint8_t mac[6] = {0x00, 0x0A, 0x3F, 0x12, 0xB4, 0x05};
  std::memcpy(success.hardwareAddress, mac, 6);
  AssignOutcome timeout = success;
  timeout.ok = false;
  timeout.errorText = "BOOTP_TIMEOUT";
  AssignOutcome abortedAfter = success;
  abortedAfter.aborted = true;
  abortedAfter.errorText = "";
  AssignOutcome quitFailed = success;
  quitFailed.quitResult = 10093;
  AssignOutcome noSockets;
  AssignOutcome abortedBefore;
  abortedBefore.socketsStarted = abortedBefore.aborted = true;
  const struct {
    const AssignOutcome& outcome;
    const char* text;
  } cases[] = {
      {success, "Succesfully assigned IP address 10.1.1.9 to ethernet address 0.A.3F.12.B4.5"},
      {timeout, "IP address assigment failed.\nError: BOOTP_TIMEOUT"},
      {abortedAfter, "IP address assigment failed.\nError: "},
      {quitFailed, "IP address assigment failed.\nError: "},
      {noSockets, "IP address assigment failed."},
      {abortedBefore, "IP address assigment aborted."},
  };
  for (const auto& c : cases) EXPECT_EQ(AssignOutcomeText(c.outcome, "10.1.1.9"), c.text);
}

// A network of scripted hosts: who answers the status, who holds the control connection, whose
// serial number can be read; each query takes `delay`.
class ScriptedNetwork : public DiscoveryPort, public SerialReader {
 public:
  // Tests fill this by position: reply, flags, controller, serial result, serial number. An empty
  // {} is a free host that answers and whose serial number reads as 0.
  struct Host {
    bool statusReply = true;
    std::uint8_t flags = 0x0F;
    std::uint32_t controller = 0;
    Result serialResult = Result::Read;
    std::int32_t serial = 0;
  };
  // browse returns the hosts in this order, which is also the order the rows are expected in. find
  // hands out references into the vector, so it must not change while a search runs.
  std::vector<std::pair<std::uint32_t, Host>> hosts;
  std::vector<std::uint32_t> extraReplies;  // answered the browse again
  // Atomic because probes on several threads count here while a stop condition or a test's own
  // thread reads the value.
  std::atomic<int> statusAsked{0}, readsStopped{0};
  bool readWaitsForStop = false;  // a read holds its turn until the search stops
  int startResult = 0;
  std::chrono::milliseconds delay{0};
  // busy and mostBusy change only under lock; mostBusy keeps the highest number of status queries
  // seen in progress together.
  int started = 0, stopped = 0, busy = 0, mostBusy = 0;
  std::uint32_t browsedBroadcast = 0, browsedTimeoutMs = 0;
  std::uint16_t browsedMaxHosts = 0;
  std::mutex lock;

  int startSockets() override { return ++started, startResult; }
  int stopSockets() override { return ++stopped, 0; }
  std::vector<std::uint32_t> browse(std::uint32_t broadcast, std::uint16_t maxHosts, std::uint32_t timeoutMs) override {
    browsedBroadcast = broadcast;
    browsedMaxHosts = maxHosts;
    browsedTimeoutMs = timeoutMs;
    std::vector<std::uint32_t> found;
    for (const auto& h : hosts) found.push_back(h.first);
    found.insert(found.end(), extraReplies.begin(), extraReplies.end());
    return found;
  }
  bool status(std::uint32_t address, RlpServerStatus& status, std::uint32_t) override {
    // Counted on entry, before the delay, so queries still in progress are included. The stop
    // tests depend on that.
    ++statusAsked;
    const Host& h = enter(address);
    std::memset(&status, 0, sizeof status);
    // The flags are filled in even for a host that does not reply, so a caller that ignored the
    // return value would list it as free.
    status.flags = h.flags;
    leave();
    return h.statusReply;
  }
  std::uint32_t controlClient(std::uint32_t address) override { return find(address).controller; }
  Result read(std::uint32_t address, std::int32_t& serial) override {
    if (readWaitsForStop) {
      // The limit of two seconds lets a search that never passes on its stop fail the test instead
      // of hanging it.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      // The qualifier is needed: this class has its own counter named stopped, which hides the
      // function of the base class.
      while (!SerialReader::stopped() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      // The two results lead to different lists: a host with ReadFailed is left out, one with
      // NotConnected stays with a blank serial number.
      if (!SerialReader::stopped()) return Result::ReadFailed;
      ++readsStopped;
      return Result::NotConnected;
    }
    serial = find(address).serial;
    return find(address).serialResult;
  }

 private:
  const Host& find(std::uint32_t address) {
    for (const auto& h : hosts)
      if (h.first == address) return h.second;
    ADD_FAILURE() << "unknown host";
    // A reference has to be returned in any case, so an unknown address gets the first host after
    // the failure is recorded. This needs at least one host in the list.
    return hosts.front().second;
  }
  const Host& enter(std::uint32_t address) {
    {
      std::lock_guard<std::mutex> g(lock);
      mostBusy = std::max(mostBusy, ++busy);
    }
    // Sleeps after the lock is released. Holding it would make the queries run one after another,
    // and mostBusy could never pass 1.
    std::this_thread::sleep_for(delay);
    return find(address);
  }
  void leave() {
    std::lock_guard<std::mutex> g(lock);
    --busy;
  }
};

// The host whose serial number fails to read gets no line, but its number is not given away: the
// list goes from 3 to 5. The host that cannot be connected stays, with a blank serial number and
// its state.
TEST(IpDiscovery, ListsEachHostWithSerialAndState) {
  ScriptedNetwork net;
  ScriptedNetwork::Host controlled;
  controlled.controller = ip("192.168.100.7");
  controlled.serial = 777;
  ScriptedNetwork::Host silent;  // no status reply after a host that had one: its own empty status
  silent.statusReply = false;
  silent.serial = 9;
  ScriptedNetwork::Host unreadable;
  unreadable.serialResult = SerialReader::Result::ReadFailed;
  ScriptedNetwork::Host unreachable;
  unreachable.serialResult = SerialReader::Result::NotConnected;
  unreachable.flags = 0;
  net.hosts = {{ip("192.168.100.100"), {true, 0x0F, 0, SerialReader::Result::Read, 12345}},
               {ip("192.168.100.101"), controlled},
               {ip("192.168.100.102"), silent},
               {ip("192.168.100.103"), unreadable},
               {ip("192.168.100.104"), unreachable}};
  const auto lines = FindInstruments(net, net, ip("127.0.0.1"), "GC");
  const std::vector<std::string> expected = {
      "1.  192.168.100.100   12345      free",
      "2.  192.168.100.101   777        192.168.100.7",
      "3.  192.168.100.102   9          ",
      "5.  192.168.100.104              occupied",
  };
  EXPECT_EQ(lines, expected);
  // One search asks for at most 100 hosts and waits half a second for their answers.
  EXPECT_EQ(net.browsedMaxHosts, 100);
  EXPECT_EQ(net.browsedTimeoutMs, 500u);
  EXPECT_EQ(net.browsedBroadcast, ip("127.0.0.1"));
  EXPECT_EQ(net.started, 1);
  EXPECT_EQ(net.stopped, 1);
}

TEST(IpDiscovery, NothingFoundOrNoSockets) {
  ScriptedNetwork none;
  EXPECT_EQ(FindInstruments(none, none, INADDR_BROADCAST, "GC"), std::vector<std::string>{"No GC found!"});
  ScriptedNetwork broken;
  broken.startResult = 10091;
  // A host is present here, so the socket message shows that the failed start, not an empty
  // network, decided the result.
  broken.hosts = {{ip("10.0.0.1"), {}}};
  EXPECT_EQ(FindInstruments(broken, broken, INADDR_BROADCAST, "GC"),
            std::vector<std::string>{"Cannot create an ethernet socket!"});
  EXPECT_EQ(broken.stopped, 1);  // stopped also after a failed start
}

// Each host has its own index as serial number, so a result stored under the wrong host or listed
// in order of completion would show in the comparison.
TEST(IpDiscovery, ProbesAtMostSixteenHostsAtOnceInTheirOrder) {
  ScriptedNetwork net;
  net.delay = std::chrono::milliseconds(20);
  for (int i = 0; i < 40; ++i)
    net.hosts.push_back({ip(("10.0.0." + std::to_string(i + 1)).c_str()), {true, 0x0F, 0, SerialReader::Result::Read, i}});
  const auto lines = FindInstruments(net, net, INADDR_BROADCAST, "GC");
  ASSERT_EQ(lines.size(), 40u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(lines[i], HostLine(i, "10.0.0." + std::to_string(i + 1), std::to_string(i), "free"));
  // Never more than the limit at once; how many overlap depends on the machine's load.
  EXPECT_LE(net.mostBusy, kMaxProbesAtOnce);
  EXPECT_GE(net.mostBusy, 2) << "the hosts are probed side by side";
}

TEST(IpDiscovery, EachHostListedOnceWhateverItsRepliesToTheBrowse) {
  ScriptedNetwork net;
  net.hosts = {{ip("10.0.0.1"), {true, 0x0F, 0, SerialReader::Result::Read, 11}},
               {ip("10.0.0.2"), {true, 0, 0, SerialReader::Result::Read, 22}}};
  // The browse returns hosts 1, 2, 2, 1, 2; the first appearance of each sets its place in the
  // list.
  net.extraReplies = {ip("10.0.0.2"), ip("10.0.0.1"), ip("10.0.0.2")};
  const std::vector<std::string> expected = {HostLine(0, "10.0.0.1", "11", "free"),
                                             HostLine(1, "10.0.0.2", "22", "occupied")};
  EXPECT_EQ(FindInstruments(net, net, INADDR_BROADCAST, "GC"), expected);
  EXPECT_EQ(net.statusAsked, 2) << "each host probed once";
}

// A search stops when its time is over (a clock that runs out after the fifth status query here) or
// when it is cancelled: no host is probed after that, and every host found is still listed.
TEST(IpDiscovery, AStoppedSearchProbesNoMoreAndListsTheRestByAddress) {
  struct Case {
    const char* what;
    bool cancelledBefore;
    // After the fifth query the time is over, but as many as kMaxProbesAtOnce probes may already
    // have passed their check, hence the sum. A search cancelled beforehand may send no query.
    int probedAtMost;
  } cases[] = {{"time over after five queries", false, 5 + kMaxProbesAtOnce}, {"cancelled before", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedNetwork net;
    net.delay = std::chrono::milliseconds(5);
    for (int i = 0; i < 60; ++i)
      net.hosts.push_back({ip(("10.0.1." + std::to_string(i + 1)).c_str()), {true, 0x0F, 0, SerialReader::Result::Read, 100 + i}});
    std::atomic<bool> cancelled{c.cancelledBefore};
    // The stop holds a pointer to the flag and a reference to the network, so both must outlive
    // the search.
    const SearchStop stop{&cancelled, [&net] { return net.statusAsked >= 5; }};
    const auto lines = FindInstruments(net, net, INADDR_BROADCAST, "GC", stop);
    ASSERT_EQ(lines.size(), 60u);
    int withSerial = 0;
    for (int i = 0; i < 60; ++i) {
      const std::string address = "10.0.1." + std::to_string(i + 1);
      // A line is either complete or has the address alone. One with a state but no serial number
      // matches neither form and fails.
      if (lines[static_cast<std::size_t>(i)] == HostLine(i, address, std::to_string(100 + i), "free")) ++withSerial;
      else EXPECT_EQ(lines[static_cast<std::size_t>(i)], HostLine(i, address, "", "")) << i;
    }
    EXPECT_LE(net.statusAsked, c.probedAtMost);
    EXPECT_LE(withSerial, c.cancelledBefore ? 0 : 5);
  }
}

// A serial-number read waiting for its turn at the client library sees the stop, so a cancel does
// not wait behind hosts that hold the library for seconds each.
TEST(IpDiscovery, AReadWaitingForItsTurnEndsWithTheSearch) {
  ScriptedNetwork net;
  net.readWaitsForStop = true;
  net.hosts = {{ip("10.0.2.1"), {}}, {ip("10.0.2.2"), {}}};
  std::atomic<bool> cancelled{false};
  // Waits until both hosts have been asked for their status, then a little longer so that the
  // reads are likely to be waiting when the flag is set.
  std::thread canceller([&] {
    while (net.statusAsked < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    cancelled = true;
  });
  const auto lines = FindInstruments(net, net, INADDR_BROADCAST, "GC", SearchStop{&cancelled, nullptr});
  canceller.join();
  // Both reads must have ended through the stop; one that ran into its time limit is not counted.
  EXPECT_EQ(net.readsStopped, 2);
  // The status was known before the cancel, so the lines keep "free" and lack only the serial
  // number.
  EXPECT_EQ(lines, (std::vector<std::string>{HostLine(0, "10.0.2.1", "", "free"), HostLine(1, "10.0.2.2", "", "free")}));
}

// Plays the BOOTP side for RunAssignment: each step's result is set beforehand and the calls are
// counted. A negative socket stands for a responder that could not be created.
class ScriptedResponder : public BootpPort {
 public:
  int startResult = 0, quitResult = 0, socket = 5;
  bool replies = true;
  std::atomic<bool>* abortDuringRun = nullptr;
  int created = 0, runs = 0, stopped = 0;
  int startSockets() override { return startResult; }
  int stopSockets() override { return ++stopped, quitResult; }
  int createResponder() override { return ++created, socket; }
  bool run(int, BootpAssignment& record, std::uint32_t timeoutMs) override {
    ++runs;
    EXPECT_EQ(timeoutMs, kBootpWaitMs);
    // Set while the responder is waiting, yet the run can still succeed, which gives the case of
    // an abort that arrives together with a good reply.
    if (abortDuringRun != nullptr) *abortDuringRun = true;
    if (!replies) return false;
    const std::uint8_t mac[6] = {0x00, 0x0A, 0x3F, 0x12, 0xB4, 0x05};
    std::memcpy(record.clients[0].hardwareAddress, mac, 6);
    return true;
  }
  // Before any run the only possible error is the one from creating the responder; after a run it
  // is the timeout, or empty if a reply came.
  std::string lastError() override { return runs == 0 ? creationError : replies ? "" : "BOOTP_TIMEOUT"; }
  void closeResponder(int) override {}
  std::string creationError;
};

// The counts show how far each path gets. Sockets that did not start are not stopped, unlike in
// the search, whereas an abort before the responder exists still stops them once.
TEST(IpBootp, OutcomeOfEachPath) {
  const struct {
    const char* name;
    int startResult;
    bool replies, abortBefore, abortDuring;
    const char* text;
    int created, runs, stopped;
  } cases[] = {
      {"success", 0, true, false, false,
       "Succesfully assigned IP address 10.1.1.9 to ethernet address 0.A.3F.12.B4.5", 1, 1, 1},
      {"timeout", 0, false, false, false, "IP address assigment failed.\nError: BOOTP_TIMEOUT", 1, 1, 1},
      {"no sockets", 10091, true, false, false, "IP address assigment failed.", 0, 0, 0},
      {"aborted before", 0, true, true, false, "IP address assigment aborted.", 0, 0, 1},
      {"aborted during the wait", 0, true, false, true, "IP address assigment failed.\nError: ", 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedResponder port;
    port.startResult = c.startResult;
    port.replies = c.replies;
    // A new flag for each case, since the scripted run may set it and would otherwise abort the
    // cases that follow.
    std::atomic<bool> aborted{c.abortBefore};
    if (c.abortDuring) port.abortDuringRun = &aborted;
    BootpAssignment record;
    FillAssignment(record, "10.1.1.9", "255.0.0.0", "10.1.1.1", "gc");
    const AssignOutcome outcome = RunAssignment(port, record, aborted);
    EXPECT_EQ(AssignOutcomeText(outcome, "10.1.1.9"), c.text);
    EXPECT_EQ(port.created, c.created);
    EXPECT_EQ(port.runs, c.runs);
    EXPECT_EQ(port.stopped, c.stopped);
  }
}

// With no socket the wait is never entered, but the sockets are still stopped once. The second
// text has 257 characters, so the final 'c' is lost and the 'b' at place 256 stays.
TEST(IpBootp, AResponderThatCannotBindReportsWhy) {
  // A longer text than the box takes is cut to its first 256 characters.
  const struct {
    std::string error, shown;
  } cases[] = {
      {"Cannot bind datagram port", "Cannot bind datagram port"},
      {std::string(255, 'a') + "bc", std::string(255, 'a') + "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error.size());
    ScriptedResponder port;
    port.socket = -1;
    port.replies = false;
    port.creationError = c.error;
    std::atomic<bool> aborted{false};
    BootpAssignment record;
    FillAssignment(record, "10.1.1.9", "255.0.0.0", "10.1.1.1", "gc");
    const AssignOutcome outcome = RunAssignment(port, record, aborted);
    EXPECT_EQ(port.runs, 0);
    EXPECT_EQ(port.stopped, 1);
    EXPECT_EQ(AssignOutcomeText(outcome, "10.1.1.9"), "IP address assigment failed.\nError: " + c.shown);
  }
}

}  // namespace
