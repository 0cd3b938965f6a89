// Dispatch of requests: handle rule, refusals, lists, objects, and the login rules between hosts.
#include <sys/stat.h>

#include <cstring>

#include "InstFixture.h"

namespace insttest {
namespace {

using Inst = InstTest;

// Refusals have a shape of their own: service id 0 and 24 bytes, which is the 20-byte header and a
// status. A granted ReadParam echoes its service and has 36 bytes: header, status, an 8-byte real,
// and two words less one, that is a single 4-byte integer.
TEST_F(Inst, HandleRuleAndRefusals) {
  Host host(kLocal);
  EXPECT_EQ(host.readParam(0, 102).status, ISRV_CONNECTION_HANDLE_INVALID);
  const std::uint32_t h = host.login(1);
  ASSERT_NE(h, 0u);
  const Reply ok = host.readParam(h, 102);
  EXPECT_EQ(ok.status, 0u);
  EXPECT_EQ(ok.serviceId, ISRV_READ_PARAM);
  EXPECT_EQ(ok.size, 36u);
  struct Case {
    const char* name;
    std::uint32_t service;
    std::string body;
    std::uint32_t status;
  };
  // The list of 200 brings all its items, so only its count can be the reason for the refusal. The
  // list of 0xFFFFFFFF brings none and is still called too long, so the count is judged before the
  // length. A write item has 28 bytes, so 28 + 27 is one byte short of two items.
  const std::vector<Case> cases = {
      {"another handle", ISRV_READ_PARAM, be32(h + 1) + std::string(16, '\0'), ISRV_CONNECTION_HANDLE_INVALID},
      {"login again naming handle 0", ISRV_ESTABLISH_CONNECTION, loginBody(0, 1), ISRV_CONNECTION_HANDLE_INVALID},
      {"component service", ISRV_REMOVE_COMPONENT, be32(h) + be32(0) + be32(0), ISRV_SERVICE_ID_INVALID},
      {"no service", ISRV_UNKNOWN_SERVICE, be32(h) + be32(0) + be32(0), ISRV_SERVICE_ID_INVALID},
      {"unknown service", 999, "", ISRV_SERVICE_ID_INVALID},
      {"ReadParam shorter than its body", ISRV_READ_PARAM, be32(h) + be32(0), ISRV_BYTES_TO_FOLLOW_INVALID},
      {"list of 200", ISRV_READ_PARAM_LIST, be32(h) + be32(200) + std::string(16 * 200, '\0'), ISRV_LIST_TOO_LONG_STATUS},
      {"list of 0xFFFFFFFF", ISRV_WRITE_PARAM_LIST, be32(h) + be32(0xFFFFFFFFu), ISRV_LIST_TOO_LONG_STATUS},
      {"list shorter than its items", ISRV_READ_PARAM_LIST, be32(h) + be32(3) + std::string(16 * 2, '\0'),
       ISRV_BYTES_TO_FOLLOW_INVALID},
      {"write list shorter than its items", ISRV_WRITE_PARAM_LIST, be32(h) + be32(2) + std::string(28 + 27, '\0'),
       ISRV_BYTES_TO_FOLLOW_INVALID},
  };
  // The rows share one session, so a refusal that disturbed the login would show in the rows after
  // it or in the handle check below.
  for (const Case& c : cases) {
    const Reply r = host.call(c.service, c.body);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.serviceId, 0u) << c.name;
    EXPECT_EQ(r.size, 24u) << c.name;
  }
  EXPECT_EQ(host.handle(), h);
  // This service gets no reply at all, not even a refusal.
  EXPECT_TRUE(host.exchange(request(ISRV_UNANSWERED, 77, "")).empty());
  // A payload too short for a header is refused, not read past.
  EXPECT_EQ(parse(host.exchange("\x30\xF8")[0]).status, ISRV_BYTES_TO_FOLLOW_INVALID);
}

// One bad item marks the whole list as failed, yet the reply still carries a result for each item,
// so the good ones remain usable.
TEST_F(Inst, ListsAnswerPerItemAndFailAsAWhole) {
  Host host(kLocal);
  const std::uint32_t h = host.login(0);
  psstandin::setValue(0, 0, 0, 104, 99000.5, 99000);
  std::string items;
  // A read item is four words with the parameter number last. 4711 is the unknown one and stands
  // in the middle, to show that the item after it is still answered.
  for (std::uint32_t parm : {104u, 4711u, 102u}) items += be32(0) + be32(0) + be32(0) + be32(parm);
  const Reply r = host.call(ISRV_READ_PARAM_LIST, be32(h) + be32(3) + items);
  ASSERT_EQ(r.size, 20u + 8 + 48);
  EXPECT_EQ(r.status, ISRV_FAILURE_LIST_ITEM);
  // After status and count, item i starts at 8 + 16 * i, so at 8, 24 and 40. Inside an item the
  // real is at 0, the integer at 8 and the item's own status at 12.
  const auto* b = reinterpret_cast<const unsigned char*>(r.body.data());
  EXPECT_EQ(getBE32(b + 4), 3u);
  EXPECT_DOUBLE_EQ(getBEDouble(b + 8), 99000.5);
  EXPECT_EQ(getBE32(b + 8 + 12), 0u);
  EXPECT_EQ(getBE32(b + 24 + 12), PS_UNKNOWN_PARAMETER);
  EXPECT_EQ(getBE32(b + 40 + 8), 4u);  // 102's default
  EXPECT_EQ(getBE32(b + 40 + 12), 0u);

  // An empty list is a success: 20 bytes of header, a status and a count of zero.
  const Reply empty = host.call(ISRV_WRITE_PARAM_LIST, be32(h) + be32(0));
  EXPECT_EQ(empty.status, 0u);
  EXPECT_EQ(empty.size, 28u);

  // Both items write parameter 202, first within its limit and then above it, so the outcomes
  // differ by value alone. The reply to a write holds just one status word per item, at 8 and 12.
  const std::string w = be32(0) + be32(0) + be32(0) + be32(202) + beDouble(100.0) + be32(0) + be32(0) + be32(0) +
                        be32(0) + be32(202) + beDouble(500.0) + be32(0);
  const Reply written = host.call(ISRV_WRITE_PARAM_LIST, be32(h) + be32(2) + w);
  EXPECT_EQ(written.status, ISRV_FAILURE_LIST_ITEM);
  const auto* wb = reinterpret_cast<const unsigned char*>(written.body.data());
  EXPECT_EQ(getBE32(wb + 8), 0u);
  EXPECT_EQ(getBE32(wb + 12), PS_ABOVE_UPPER_LIMIT);
}

// An object reply has the status, the name length and the stream length, then the name from offset
// 12 and the stream behind it. That makes 20 + 12 = 32 bytes before either text.
TEST_F(Inst, ObjectsComeWithTheirTypeNameAndStream) {
  Host host(kLocal);
  const std::uint32_t h = host.login(1);
  psstandin::setObjectText(2, "Plant 7");
  auto object = [&](std::uint32_t id) {
    unsigned char b[8];
    hrpcwire::putLE32(b, h);
    hrpcwire::putLE32(b + 4, id);
    return host.call(ISRV_READ_OBJECT, std::string(reinterpret_cast<char*>(b), 8));
  };
  const Reply site = object(2);
  EXPECT_EQ(site.status, 0u);
  const auto* b = reinterpret_cast<const unsigned char*>(site.body.data());
  const std::uint32_t nameLength = getLE32(b + 4);
  EXPECT_EQ(site.body.substr(12, nameLength), "SiteInfoTag");
  EXPECT_EQ(site.size, 32u + nameLength + getLE32(b + 8));
  EXPECT_NE(site.body.find("Plant 7"), std::string::npos);

  // An unknown object is not a refusal: the status is 0, the service is echoed, and 32 bytes leave
  // no room for a name or a stream.
  const Reply none = object(99);
  EXPECT_EQ(none.status, 0u);
  EXPECT_EQ(none.size, 32u);
  EXPECT_EQ(none.serviceId, ISRV_READ_OBJECT);
  // The handle travels least significant byte first: a big-endian handle is a wrong handle.
  EXPECT_EQ(host.call(ISRV_READ_OBJECT, be32(h) + be32(2)).status, ISRV_CONNECTION_HANDLE_INVALID);
}

// Two byte orders meet in one message. The header's bytes to follow are big-endian: 12 + 10 + 500
// = 522 = 0x020A, sent as 02 0A. The name length 10 and the stream length 500 = 0x01F4 go low byte
// first, as 0A and F4 01.
TEST(IsrvMessages, ObjectResponseCarriesItsLengthsLeastSignificantByteFirst) {
  std::vector<unsigned char> out(ISRV_MAX_RESPONSE);
  const std::vector<unsigned char> stream(500, 0xAB);
  const std::size_t n = IsrvObjectResponse(out.data(), 5, 0, "TenLetters", 10, stream.data(), stream.size());
  EXPECT_EQ(n, 20u + 522);
  const std::vector<unsigned char> lengths(out.begin() + 16, out.begin() + 32);
  EXPECT_EQ(lengths, (std::vector<unsigned char>{0, 0, 0x02, 0x0A, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0xF4, 0x01, 0, 0}));
}

TEST_F(Inst, BreakConnectionEndsTheLoginOnlyWhenTheServerAgrees) {
  Host host(kLocal);
  const std::uint32_t h = host.login(1);
  // Ends the connection behind the session's back, so the session still holds a handle that the
  // parameter server no longer knows.
  ASSERT_EQ(BreakConnection(h), 0u);  // the parameter server forgot it
  const Reply refused = host.call(ISRV_BREAK_CONNECTION, be32(h));
  EXPECT_EQ(refused.status, PS_NOT_CONNECTED);
  EXPECT_EQ(refused.serviceId, 0u);
  // A refused break leaves the old handle in place, and the next login must succeed despite it.
  EXPECT_EQ(host.handle(), h);
  const std::uint32_t again = host.login(1);
  ASSERT_NE(again, 0u);
  const Reply done = host.call(ISRV_BREAK_CONNECTION, be32(again));
  EXPECT_EQ(done.status, 0u);
  EXPECT_EQ(done.serviceId, ISRV_BREAK_CONNECTION);
  EXPECT_EQ(host.handle(), 0u);
}

// Text that fills its field is cut to leave room for the terminator: 79 characters of 80, 255 of
// 256. Without that, strlen would run on into the next field.
TEST_F(Inst, LoginTextsEndInsideTheirFields) {
  Host host(kLocal);
  std::string body = loginBody(0, 1);
  body.replace(8 + 1, 80 * 6 + 256, std::string(80 * 6 + 256, 'A'));  // no terminator anywhere
  ASSERT_EQ(host.call(ISRV_ESTABLISH_CONNECTION, body).status, 0u);
  const LoginInfo& client = host.session()->Client;
  EXPECT_EQ(std::strlen(client.Service), 79u);
  EXPECT_EQ(std::strlen(client.ClientName), 79u);
  EXPECT_EQ(std::strlen(client.ClientDomainName), 255u);
  EXPECT_EQ(client.ClientPassword[0], '\0');
}

// Each new login gives back the handle the session held before. If it did not, the count after 150
// logins would be 150 instead of 1.
TEST_F(Inst, RepeatedReaderLoginsKeepOneHandle) {
  Host host(kLocal);
  for (int i = 0; i < 150; ++i) ASSERT_NE(host.login(i % 2 == 0 ? 1 : 4), 0u) << i;
  EXPECT_EQ(psstandin::connectionsInUse(), 1);
  // A controlling login on the same session replaces its reader handle once granted.
  ASSERT_NE(host.login(0), 0u);
  EXPECT_EQ(psstandin::connectionsInUse(), 1);
  std::uint32_t status = 0;
  // On the same session a second controlling login is refused, while LoginsBetweenHosts shows one
  // from a new session at the same address replacing the first. The refusal leaves the existing
  // connection in use.
  EXPECT_EQ(host.login(0, "", &status), 0u);  // its own controlling login exists
  EXPECT_EQ(status, PS_CONTROLLER_EXISTS);
  EXPECT_EQ(psstandin::connectionsInUse(), 1);
}

// One row of LoginsBetweenHosts. The first login is the setting and must succeed; secondStatus 0
// means the second is granted, and firstCutOff tells whether the first host loses its connection
// through it.
struct LoginCase {
  const char* name;
  std::uint32_t firstAddress, firstClass;
  const char* firstPassword;
  std::uint32_t secondAddress, secondClass;
  const char* secondPassword;
  std::uint32_t secondStatus;
  bool firstCutOff;
};

TEST_F(Inst, LoginsBetweenHosts) {
  const char* pw = controlcredential::kDefaultCredential;
  // Replacing needs the same address and a controller on both sides: a developer is not displaced
  // even from its own host. The wrong credential fails before anything is replaced, so the first
  // controller stays connected.
  const std::vector<LoginCase> cases = {
      {"controller again from the same host replaces the first", kRemoteA, 0, pw, kRemoteA, 0, pw, 0, true},
      {"controller from another host is refused", kRemoteA, 0, pw, kRemoteB, 0, pw, PS_CONTROLLER_EXISTS, false},
      {"developer blocks a controller from its own host", kRemoteA, 2, pw, kRemoteA, 0, pw, PS_CONTROLLER_EXISTS, false},
      {"without the credential: refused, nothing replaced", kRemoteA, 0, pw, kRemoteA, 0, "guess", PS_FAILURE, false},
      {"service without the credential from elsewhere", kRemoteA, 1, "", kRemoteB, 3, "", PS_FAILURE, false},
      {"reader from anywhere needs nothing", kRemoteA, 0, pw, kRemoteB, 1, "", 0, false},
      {"reader plus only from the local host", kLocal, 1, "", kRemoteA, 4, pw, PS_FAILURE, false},
      {"reader plus locally", kRemoteA, 1, "", kLocal, 4, "", 0, false},
      {"local controller keeps the open rule", kRemoteA, 1, "", kLocal, 0, "", 0, false},
      {"local controller replaces a local one", kLocal, 0, "", kLocal, 0, "", 0, true},
  };
  for (const LoginCase& c : cases) {
    // Logins and failed attempts left by one row would change the result of the next, so both are
    // cleared first.
    psstandin::reset();
    controlcredential::resetThrottle();
    Host first(c.firstAddress), second(c.secondAddress);
    ASSERT_NE(first.login(c.firstClass, c.firstPassword), 0u) << c.name;
    std::uint32_t status = 0;
    const std::uint32_t h = second.login(c.secondClass, c.secondPassword, &status);
    EXPECT_EQ(status, c.secondStatus) << c.name;
    EXPECT_EQ(h != 0, c.secondStatus == 0) << c.name;
    // Being cut off has two halves that must agree: the carrier is shut down and the session's
    // handle is cleared.
    EXPECT_EQ(first.carrier().wasShutDown(), c.firstCutOff) << c.name;
    EXPECT_EQ(first.handle() == 0, c.firstCutOff) << c.name;
    // The credential is never kept with the session.
    EXPECT_EQ(second.session()->Client.ClientPassword[0], '\0') << c.name;
  }
}

// Four failures are enough to shut an address out, and then even the right credential gets the
// same PS_FAILURE as a wrong one. The grant to the second host also shows that the throttled
// attempt left no controller behind, since that would have blocked it.
TEST_F(Inst, WrongCredentialsAreThrottledPerAddress) {
  Host a(kRemoteA), b(kRemoteB);
  std::uint32_t status = 0;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a.login(0, "wrong", &status), 0u);
  EXPECT_EQ(a.login(0, controlcredential::kDefaultCredential, &status), 0u) << "throttled";
  EXPECT_EQ(status, PS_FAILURE);
  EXPECT_NE(b.login(0, controlcredential::kDefaultCredential), 0u) << "other addresses are not";
}

TEST_F(Inst, SiteCredentialReplacesTheDefault) {
  ASSERT_TRUE(controlcredential::defaultInUse());
  ASSERT_TRUE(controlcredential::set("site-secret"));
  EXPECT_FALSE(controlcredential::defaultInUse());
  Host a(kRemoteA);
  // A single failure does not throttle the address yet, so the login below can still succeed.
  EXPECT_EQ(a.login(0, controlcredential::kDefaultCredential), 0u);
  EXPECT_NE(a.login(0, "site-secret"), 0u);
  const std::string file = testsupport::readFile(controlcredential::filePath());
  // The credential must not be readable in the file as plain text, and the mode leaves access to
  // the owner alone.
  EXPECT_EQ(file.find("site-secret"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(controlcredential::filePath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A reply that cannot be sent shuts the host's connection down, whichever class it logged in with.
// Only the controller's loss also removes the data stream, so the reader goes first, while the
// count of removals must still be zero.
TEST_F(Inst, FailedReplyCutsTheHostOffAndEndsOnlyItsDataStream) {
  Host controller(kRemoteA), reader(kRemoteB);
  const std::uint32_t hc = controller.login(0, controlcredential::kDefaultCredential);
  const std::uint32_t hr = reader.login(1);
  reader.carrier().failSends();
  EXPECT_TRUE(reader.exchange(request(ISRV_READ_PARAM, 1, be32(hr) + be32(0) + be32(0) + be32(0) + be32(102))).empty());
  EXPECT_TRUE(reader.carrier().wasShutDown());
  EXPECT_EQ(doubles::count("DataStreamRemove"), 0u);
  controller.carrier().failSends();
  EXPECT_TRUE(controller.exchange(request(ISRV_READ_PARAM, 1, be32(hc) + be32(0) + be32(0) + be32(0) + be32(102))).empty());
  EXPECT_TRUE(controller.carrier().wasShutDown());
  // Comparing the whole list of calls demands exactly one removal, with this argument.
  EXPECT_EQ(doubles::callsTo("DataStreamRemove"), (std::vector<std::string>{"DataStreamRemove(2130706434)"}));
  EXPECT_EQ(doubles::count("DataStreamConnectionClose"), 0u);
}

TEST_F(Inst, ControllerRemoveCutsOffOnlyControllingLoginsOfThatAddress) {
  // The reader shares the controller's address, so picking by address alone would cut it off too.
  Host controller(kRemoteA), reader(kRemoteA), other(kRemoteB);
  controller.login(0, controlcredential::kDefaultCredential);
  reader.login(1);
  other.login(1);
  // Only a reader is logged in from this address, so this call must cut off nobody; the last check
  // covers it.
  INSTControllerRemove(kRemoteB);
  EXPECT_FALSE(controller.carrier().wasShutDown());
  INSTControllerRemove(kRemoteA);
  EXPECT_TRUE(controller.carrier().wasShutDown());
  EXPECT_FALSE(reader.carrier().wasShutDown());
  EXPECT_FALSE(other.carrier().wasShutDown());
}

TEST_F(Inst, ServedParametersAnswerFromTheSessions) {
  Host controller(kRemoteA), reader(kLocal);
  const std::uint32_t hr = reader.login(1);
  // The integer follows the 4-byte status and the 8-byte real, hence offset 12.
  auto integer = [](const Reply& r) { return getBE32(reinterpret_cast<const unsigned char*>(r.body.data()) + 12); };
  EXPECT_EQ(integer(reader.readParam(hr, 510)), 0u);
  controller.login(0, controlcredential::kDefaultCredential);
  // The reader's handle is the same as before the controlling login, so the answer is taken from
  // the sessions at the time of the request.
  EXPECT_EQ(integer(reader.readParam(hr, 510)), 1u);
  EXPECT_EQ(integer(reader.readParam(hr, 511)), kRemoteA);
  EXPECT_EQ(INSTControllerIpAddressGet(), kRemoteA);
  EXPECT_EQ(INSTDeveloperCheck(), 0);
  // The buffer starts non-empty so that a call that wrote nothing would fail the comparison with
  // an empty name.
  char domain[4] = "x";
  EXPECT_EQ(INSTControllerDomainNameGet(domain), 0u);
  EXPECT_STREQ(domain, "");
}

}  // namespace
}  // namespace insttest
