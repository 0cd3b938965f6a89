// The legacy command sets: command table, gathering, the internal connection and the dispatch.
#include "LegacyCommands.h"

#include <ace/Log_Msg.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>

#include "ParameterServerServices.h"

namespace legacy {

namespace {

// Collects host bytes into one-letter commands and runs them against the parameter server. Each
// byte goes through receive() to the gatherer, which uses the table below to learn how many data
// bytes belong to a letter. Before a command runs, receive() makes sure that a connection is open,
// the instrument configuration has been read and the method defaults are written; then dispatch()
// picks the handler. The connection handle is shared by the whole process: it is opened and closed
// under connectionMutex() but read without it. The number conversions here shape the values that
// the handlers send back.
struct CmdRow {
  char cCmd;
  int BytesToFollow;
};

constexpr CmdRow kCmds[] = {
    {'?', 0},  {'A', 0},  {'B', 0}, {'C', 0}, {'D', 0}, {'F', 0}, {'G', 0}, {'H', 0}, {'I', 16}, {'J', 0},
    {'K', 0},  {'L', 0},  {'M', 0}, {'N', 0}, {'Y', 15}, {'a', 1}, {'b', 1}, {'c', 1}, {'d', 1}, {'e', 1},
    {'f', 1},  {'g', 1},  {'h', 1}, {'i', 1}, {'j', 1}, {'k', 1}, {'l', 1}, {'m', 1}, {'n', 1}, {'o', 1},
    {'p', 1},  {'q', 1},  {'r', 1}, {'s', 1}, {'t', 1}, {'u', 1}, {'v', 1}, {'w', 1}, {'x', 1}, {'y', 1},
    {'z', 1},  {'^', 1},  {'_', 1}, {'<', 1}, {'[', 3}, {'{', 3}, {'(', 3}, {'>', 1}, {']', 3}, {'}', 3},
    {')', 3},  {'=', 2},  {'+', 2},
};
static_assert(sizeof kCmds / sizeof kCmds[0] == 53, "the command table has 53 rows");

// Shared with the legacy data stream: 0 while no connection is open.
std::atomic<unsigned long> gHandle{0};

}  // namespace

std::mutex& connectionMutex() {
  // A function-local static is built on first use, so the mutex is ready even if another static
  // object needs it during start-up.
  static std::mutex m;
  return m;
}

const char* const kDefaultServiceCheck = "4718250396";

HashedCredential& serviceCheckCredential() {
  static HashedCredential c("/var/halvex/LegacyServiceCheck", kDefaultServiceCheck, "Legacy service command check value");
  return c;
}

unsigned long connectionHandleValue() { return gHandle.load(); }

namespace {

// Opens the controller connection into the shared handle (the caller holds connectionMutex).
unsigned long PloverConnect(unsigned long cls) {
  // Taking the handle out first means that other threads read 0, not a handle that is being
  // replaced, until a new one is stored below.
  const unsigned long old = gHandle.exchange(0);
  // The client password of the internal login is not a credential: the server does not examine it.
  char name[] = "user";
  char password[] = "";
  unsigned long handle = 0;
  unsigned long status = EstablishConnection(cls, name, password, &handle);
  // A zero status alone is not enough: 0 means "no connection" in gHandle, so a zero handle must
  // not be stored as a success.
  if (status == 0 && handle != 0) {
    gHandle = handle;
    return 0;
  }
  if (old == 0) {
    ACE_DEBUG((LM_ERROR, "%t FATAL ERROR: Connection failed\n"));
    // When the server reports success but gives a zero handle, PS_FAILURE is returned so that the
    // caller does not take the zero status for an open connection.
    return status != 0 ? status : PS_FAILURE;
  }
  ACE_DEBUG((LM_ERROR, "%t We couldn't connect. Trying to reconnect.\n"));
  status = BreakConnection(old);
  if (status == 0) status = EstablishConnection(cls, name, password, &handle);
  if (status == 0 && handle != 0) {
    gHandle = handle;
    return 0;
  }
  ACE_DEBUG((LM_ERROR, "%t FATAL ERROR: Reconnecting failed.\n"));
  return status != 0 ? status : PS_FAILURE;
}

}  // namespace

unsigned long openConnection() {
  // The test and the connect share one lock; otherwise two threads could both see 0 and each open
  // a connection, and one handle would be lost.
  std::lock_guard<std::mutex> lock(connectionMutex());
  return gHandle.load() != 0 ? 0 : PloverConnect(PS_CLASS_CONTROLLER);
}

unsigned long StoreMethodInFlash() {
  // Runs command 15 on channel 0, the same command that setActiveModules() issues after its
  // writes.
  const unsigned long s = ExecuteCommand(gHandle.load(), 0, 15);
  std::printf(s == 0 ? "StoreMethodInFlash() succes.\n " : "StoreMethodInFlash() failed.\n ");
  std::fflush(stdout);
  return s;
}

// Returns the number of data bytes after the letter, or -1 for a letter without a row. Callers
// must keep 0 and -1 apart: 0 is a complete command, -1 is no command at all.
int GetBytesToFollow(char letter) {
  for (const CmdRow& row : kCmds) {
    if (row.cCmd == letter) return row.BytesToFollow;
  }
  return -1;
}

// Tells which letters change the method, so that receive() can report the change. The whole range
// a to z counts, including letters that dispatch() only stores or prints a message for.
bool isMethod(unsigned char letter) {
  if (letter >= 'a' && letter <= 'z') return true;
  switch (letter) {
    // ")" and "=" count like their channel twins: their values must be stored before the next run.
    case '(': case ')': case '+': case '=': case '<': case '>': case '[': case ']':
    case '^': case '_': case '{': case '}':
      return true;
    default:
      return false;
  }
}

bool LineReader::forServer(std::uint8_t byte) {
  // Data bytes are counted off before the letter test, because a data byte may have the value of a
  // letter. After 'a', the byte 65 is a temperature and not the command 'A', so it still goes to
  // the server.
  if (pending_ > 0) {
    --pending_;
    return true;
  }
  if (byte == 'A' || byte == 'B') return false;
  const int follow = GetBytesToFollow(static_cast<char>(byte));
  // An unknown letter gives -1 and is treated as having no data. It is still passed on, and the
  // gatherer drops it.
  pending_ = follow > 0 ? follow : 0;
  return true;
}

// Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3. NaN
// gives 0, and large values stop at half the range of long, which keeps the casts defined.
long DBLToLNG(double d) {
  if (std::isnan(d)) return 0;
  // Half the maximum is used because the full 64-bit maximum rounds up when converted to double
  // and would no longer fit in a long.
  constexpr double kMax = static_cast<double>(std::numeric_limits<long>::max() / 2);
  if (d >= kMax) return static_cast<long>(kMax);
  if (d <= -kMax) return -static_cast<long>(kMax);
  return d > 0 ? static_cast<long>(d + 0.5) : -static_cast<long>(0.5 - d);
}

// Packs thousandths, shifted by 620000 so that values down to -620 stay positive, as a remainder
// and a quotient of 4606. For 1.0, a is 621000, the quotient is 134 and the remainder 3796, so the
// bytes are 212, 14, 134. NaN and values too low for the field give three zero bytes.
std::array<std::uint8_t, 3> DblTo3ByteResponse(double d) {
  // The field holds a = 0 .. 255 * 4606 + 4605; anything else would wrap on the wire.
  constexpr long kMaxA = 255L * 4606 + 4605;
  long a = 0;
  if (!std::isnan(d)) {
    const double scaled = std::trunc(d * 1000.0) + 620000.0;
    a = scaled <= 0 ? 0 : scaled >= static_cast<double>(kMaxA) ? kMaxA : static_cast<long>(scaled);
  }
  const long msb = a / 4606;
  const long r = a % 4606;
  return {static_cast<std::uint8_t>(r % 256), static_cast<std::uint8_t>(r / 256), static_cast<std::uint8_t>(msb)};
}

// Lowest byte first. The accepted range runs from -0x800000 to 0xFFFFFF, so bytes with the top bit
// set are ambiguous: -1 and 0xFFFFFF both give FF FF FF.
std::array<std::uint8_t, 3> To3Bytes(long value) {
  // Negative values keep their two's-complement bytes, as the hosts read them; beyond the field clamps.
  const long v = value < -0x800000 ? -0x800000 : value > 0xFFFFFF ? 0xFFFFFF : value;
  return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
          static_cast<std::uint8_t>((v >> 16) & 0xFF)};
}

long PressureForMode(eSerialProtocol_t mode, double p) {
  // NaN has to be caught first: it fails both comparisons below and would reach the cast, where
  // its result is undefined.
  if (std::isnan(p)) return 0;
  double v = p;
  // Each mode has its own pressure scale. A reading of 3448 becomes 525 for eWren and 1608 for
  // eHeron after truncation; in other modes it passes unscaled.
  if (mode == eWren) v = p * 525 / 3448;
  if (mode == eHeron) v = p * 525 / 3448 / 1000 * 3063.407987680914;
  if (v >= 0xFFFFFF) return 0xFFFFFF;
  if (v <= 0) return 0;
  return static_cast<long>(v);
}

LegacyCommandServer::LegacyCommandServer(LegacyOptions options, DataStreamHooks hooks,
                                         std::function<void(const std::vector<std::uint8_t>&)> send)
    : options_(std::move(options)), hooks_(std::move(hooks)), send_(std::move(send)) {
  // Empty functions are replaced here because dispatch() calls sleep and cmdY() calls now without
  // testing them.
  if (!options_.sleep) options_.sleep = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
  if (!options_.now) options_.now = [] { return std::chrono::steady_clock::now(); };
}

LegacyCommandServer::~LegacyCommandServer() = default;

unsigned long LegacyCommandServer::connectionHandle() const { return gHandle.load(); }

void LegacyCommandServer::BreakPloverConnection() {
  std::lock_guard<std::mutex> lock(connectionMutex());
  // The exchange clears the shared handle before the connection is broken, so no new call picks up
  // a closed handle. A second call finds 0 and does nothing.
  const unsigned long h = gHandle.exchange(0);
  if (h != 0) BreakConnection(h);
}

CommandGatherer::Result CommandGatherer::take(std::uint8_t b) {
  // A count of zero means the gatherer is between commands, so this byte is read as a letter;
  // otherwise it is data, whatever its value.
  if (paramCount_ == 0) {
    const int follow = GetBytesToFollow(static_cast<char>(b));
    // The limit keeps the write index within the space for data. A dropped byte leaves the state
    // unchanged, so the next byte is again tried as a letter.
    if (follow < 0 || follow > kMaxData) return Result::Dropped;
    paramCount_ = follow;
    buffer_[0] = b;
    paramIndex_ = 1;
  } else {
    buffer_[static_cast<std::size_t>(paramIndex_)] = b;
    ++paramIndex_;
    --paramCount_;
  }
  // A letter without data is complete at once, while 'a' needs one more call. After completion the
  // count is 0 again, but the buffer keeps the command until the next letter arrives.
  return paramCount_ > 0 ? Result::Pending : Result::Complete;
}

void LegacyCommandServer::receive(std::uint8_t b) {
  const CommandGatherer::Result r = gatherer_.take(b);
  if (r == CommandGatherer::Result::Dropped) return;
  // The byte is already gathered at this point, so a failed connection does not upset the framing.
  // If it was the last byte of a command, that command is not run.
  if ((gHandle.load() == 0 || !ic_.bValid) && InitPloverConnection() != 0) {
    ACE_DEBUG((LM_ERROR, "%t Initializing Plover connection failed in instrument server.\n"));
    return;
  }
  if (r != CommandGatherer::Result::Complete) return;
  const long status = dispatch();
  // Only a status of 0 reports a change. A setter for a channel that is not installed also returns
  // 0 and is therefore reported.
  if (status == 0 && isMethod(gatherer_.letter()) && hooks_.setMethodChanged) hooks_.setMethodChanged(1);
}

unsigned long LegacyCommandServer::InitPloverConnection() {
  std::lock_guard<std::mutex> lock(connectionMutex());
  // The data stream may have opened the shared handle first; the configuration is still read here.
  if (gHandle.load() != 0 && ic_.bValid) return 0;
  unsigned long status = gHandle.load() == 0 ? PloverConnect(PS_CLASS_CONTROLLER) : 0;
  // The configuration must come before the presets, since PresetMethodParam() skips channels that
  // are not marked as installed.
  if (status == 0) status = DetermineInstrumentConfiguration();
  if (status == 0) status = PresetMethodParam();
  return status;
}

unsigned long LegacyCommandServer::read(unsigned long channel, unsigned long parm, double* real, long* integer) {
  double r = 0;
  long i = 0;
  const unsigned long status = ReadParam(gHandle.load(), 0, channel, 0, parm, &r, &i);
  // On failure the outputs become 0 instead of keeping their old values, so callers that ignore
  // the status work with 0. Either pointer may be null if that form is not wanted.
  if (real != nullptr) *real = status == 0 ? r : 0.0;
  if (integer != nullptr) *integer = status == 0 ? i : 0;
  return status;
}

unsigned long LegacyCommandServer::write(unsigned long channel, unsigned long parm, double real, long integer) {
  return WriteParam(gHandle.load(), 0, channel, 0, parm, real, integer);
}

unsigned long LegacyCommandServer::DetermineInstrumentConfiguration() {
  if (ic_.bValid) return 0;
  long v = 0;
  for (int c = 1; c <= 2; ++c) {
    // A failed read leaves the installed flag as it was, and the options of a channel are read
    // only once the channel counts as installed.
    if (read(0, c == 1 ? 502 : 503, nullptr, &v) == 0) ic_.bChanInstalled[c - 1] = v != 0;
    if (!ic_.bChanInstalled[c - 1]) continue;
    if (read(static_cast<unsigned long>(c), 879, nullptr, &v) == 0) ic_.bHeatedInjInstalled[c - 1] = v != 0;
    if (read(static_cast<unsigned long>(c), 878, nullptr, &v) == 0) ic_.bBackFlushInstalled[c - 1] = v != 0;
  }
  unsigned long status = read(0, 602, nullptr, &v);
  ic_.ucStatusByte = 0;
  if (status != 0) {
    ic_.bValid = true;
    return status;
  }
  ic_.bHeatedSampLinInstalled = v != 0;
  struct Bit {
    int channel;  // 0: instrument-wide
    unsigned long parm;
    std::uint8_t bit;
  };
  const Bit bits[] = {{1, 879, 0x01}, {0, 602, 0x02}, {1, 878, 0x04}, {2, 878, 0x08},
                      {2, 879, 0x10}, {0, 602, 0x20}, {0, 9, 0x80}};
  // Collects the status byte that replyFrame() and cmdD() send. Bits of a channel that is not
  // installed stay 0, and the first failed read ends the loop with the bits found so far.
  for (const Bit& b : bits) {
    if (b.channel != 0 && !ic_.bChanInstalled[b.channel - 1]) continue;
    status = read(static_cast<unsigned long>(b.channel), b.parm, nullptr, &v);
    if (status != 0) break;
    if (v != 0) ic_.ucStatusByte |= b.bit;
  }
  ic_.bValid = true;
  return status;
}

unsigned long LegacyCommandServer::PresetMethodParam() {
  unsigned long status = write(0, 2, 1.0, 1);
  if (status != 0) std::printf("instPloverserver: WriteParam(PARM_GM_FLUSH_CYCLE_ACTIVE) failed.");
  status = write(0, 3, 1.0, 1);
  if (status != 0) std::printf("instPloverserver: WriteParam(PARM_GM_NUMBER_OF_FLUSH_CYCLES) failed.");
  for (int c = 1; c <= 2; ++c) {
    if (!ic_.bChanInstalled[c - 1]) continue;
    // Parameter 208 is the pressure mode that methodBlock() reports and setFinalPressure() later
    // chooses anew.
    write(static_cast<unsigned long>(c), 208, 1.0, 1);
    status = write(static_cast<unsigned long>(c), 220, 1.0, 1);
    if (hooks_.setWrenRange) hooks_.setWrenRange(c, 1);
  }
  std::fflush(stdout);
  return status;
}

bool LegacyCommandServer::ChannelInRange(int channel) const {
  // The number is checked before it is used as an index, so any int may be passed.
  return (channel == 1 || channel == 2) && ic_.bChanInstalled[channel - 1] != 0;
}

long LegacyCommandServer::OutOfRange() {
  ACE_DEBUG((LM_ERROR, "%t Param out of range!\n"));
  return -1;
}

// Joins three data bytes, lowest first: 50, C3, 00 in hex gives 50000. The result is never
// negative, so the setters need no lower check against zero.
long LegacyCommandServer::param3() const {
  return static_cast<long>(param(0)) | static_cast<long>(param(1)) << 8 | static_cast<long>(param(2)) << 16;
}

void LegacyCommandServer::answer(const std::vector<std::uint8_t>& bytes) {
  if (!bytes.empty() && send_) send_(bytes);
}

long LegacyCommandServer::channelCommand(int channel, long (LegacyCommandServer::*handler)(int)) {
  // A command for a channel that is not installed is skipped and counts as accepted.
  if (!ic_.bChanInstalled[channel - 1]) return 0;
  return (this->*handler)(channel);
}

long LegacyCommandServer::dispatch() {
  using S = LegacyCommandServer;
  switch (static_cast<char>(gatherer_.letter())) {
    case '?': return cmdQuestionMark();
    case 'C': return cmdCH(1);
    case 'H': return cmdCH(2);
    case 'D': return cmdD();
    // The set-points are written first, then the handler waits half a second and answers with the
    // method dump. The status is that of the dump, and the calling thread is held during the wait.
    case 'F':
      cmdF();
      options_.sleep(std::chrono::milliseconds(500));
      return cmdD();
    case 'G': return cmdG();
    case 'I': return cmdI();
    case 'J': return cmdJ();
    case 'K': return cmdK();
    case 'L': return cmdLM(1);
    case 'M': return cmdLM(2);
    case 'N': return cmdN();
    case 'Y': return cmdY();
    case 'a': return channelCommand(1, &S::setColumnTemperature);
    case 'g': return channelCommand(2, &S::setColumnTemperature);
    case 'b': return channelCommand(1, &S::setRunTime);
    case 'h': return channelCommand(2, &S::setRunTime);
    case 'c': return channelCommand(1, &S::setFilament);
    case 'i': return channelCommand(2, &S::setFilament);
    case 'd': return channelCommand(1, &S::setOffset);
    case 'j': return channelCommand(2, &S::setOffset);
    case 'e': return channelCommand(1, &S::setSensitivity);
    case 'k': return channelCommand(2, &S::setSensitivity);
    case 'f': return channelCommand(1, &S::setInjectionTime);
    case 'l': return channelCommand(2, &S::setInjectionTime);
    case 't': return channelCommand(1, &S::setInjectorTemperature);
    case 'w': return channelCommand(2, &S::setInjectorTemperature);
    case 'u': return channelCommand(1, &S::setInjectorType);
    case 'x': return channelCommand(2, &S::setInjectorType);
    case 'y': return channelCommand(1, &S::setColumnType);
    case 'z': return channelCommand(2, &S::setColumnType);
    case '^': return channelCommand(1, &S::setCarrierGas);
    case '_': return channelCommand(2, &S::setCarrierGas);
    case '<': return channelCommand(1, &S::setInitialTime);
    case '>': return channelCommand(2, &S::setInitialTime);
    case '[': return channelCommand(1, &S::setInitialPressure);
    case ']': return channelCommand(2, &S::setInitialPressure);
    case '{': return channelCommand(1, &S::setPressureRise);
    case '}': return channelCommand(2, &S::setPressureRise);
    case '(': return channelCommand(1, &S::setFinalPressure);
    case ')': return channelCommand(2, &S::setFinalPressure);
    case '=': return channelCommand(1, &S::setBackflushTime);
    case '+': return channelCommand(2, &S::setBackflushTime);
    case 'm': return setSampleTime();
    case 'n': return setActiveModules();
    // These four values are only kept in the configuration record and returned by cmdD(); nothing
    // is written to the parameter server.
    case 'o': ic_.cMetExternalWaitReady = param(0); return 0;
    case 'p': ic_.cMetAutoRunStatus = param(0); return 0;
    case 'q': ic_.cMetNumberOfRuns = param(0); return 0;
    case 'r': ic_.cMetRunIntervalTime = param(0); return 0;
    case 's':
    case 'v':
      std::printf("Error: command %c not implemented.\n", static_cast<char>(gatherer_.letter()));
      std::fflush(stdout);
      return 0;
    default:
      return 0;
  }
}

}  // namespace legacy
