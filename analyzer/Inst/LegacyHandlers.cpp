// The legacy command sets' handlers: queries, reply frames, method dump, service command, setters.
#include <ace/Log_Msg.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "LegacyCommands.h"
#include "ParameterServerServices.h"

namespace legacy {

namespace {

// Carries out the commands that dispatch() selects, in three groups. Queries read parameters, pack
// them into byte fields of fixed order and send them with answer(); setters check the data bytes
// and write them; the service command does both behind a check value. Replies reuse shared parts:
// replyFrame() serves the channel status commands and methodBlock() the method dump. The options
// in the configuration record decide which channels and writes apply, and the mode decides the
// reply layout. A handler returns 0 for an accepted command, which is separate from any status
// byte it sends to the host.
constexpr unsigned long kInstrumentStatus = 102;
constexpr unsigned long kErrorCode = 132;

void append(std::vector<std::uint8_t>& out, const std::array<std::uint8_t, 3>& v) {
  out.insert(out.end(), v.begin(), v.end());
}

// Keeps the low eight bits only, so 300 becomes 44. Callers that want a ceiling instead test for
// 255 first.
std::uint8_t lowByte(long v) { return static_cast<std::uint8_t>(v & 0xFF); }

// Low byte of the integer part of d + 0.5 (set-points in the dump).
std::uint8_t roundedByte(double d) { return std::isnan(d) ? 0 : lowByte(static_cast<long>(std::fmod(d + 0.5, 256.0))); }

// Sends a temperature in steps of 1/3000: 25.0 becomes 75000, which goes out as F8 24 01 in hex.
std::array<std::uint8_t, 3> temperatureBytes(double t) {
  const double scaled = t * 3000;
  return To3Bytes(DBLToLNG(scaled));
}

}  // namespace

// Builds the 14 status bytes of a channel: column, pressure and offset with three bytes each,
// filament, status byte, then three bytes of supply. Read statuses are ignored, so a failed read
// is packed as 0; for offset and supply that gives 236, 10, 134 and not three zeros.
std::array<std::uint8_t, 14> LegacyCommandServer::replyFrame(int channel) {
  const auto c = static_cast<unsigned long>(channel);
  double r = 0;
  long i = 0;
  std::array<std::uint8_t, 14> f{};
  read(c, 300, &r, nullptr);
  const auto col = temperatureBytes(r);
  read(c, 304, &r, nullptr);
  const auto pressure = To3Bytes(PressureForMode(options_.mode, r));
  read(c, 307, &r, nullptr);
  const auto offset = DblTo3ByteResponse(r);
  read(c, 215, nullptr, &i);
  const std::uint8_t filament = lowByte(i);
  // Read from channel 0, the instrument itself, so both channels report the same supply value.
  read(0, 105, &r, nullptr);
  const auto supply = DblTo3ByteResponse(r);
  std::memcpy(&f[0], col.data(), 3);
  std::memcpy(&f[3], pressure.data(), 3);
  std::memcpy(&f[6], offset.data(), 3);
  f[9] = filament;
  f[10] = ic_.ucStatusByte;
  std::memcpy(&f[11], supply.data(), 3);
  return f;
}

long LegacyCommandServer::cmdQuestionMark() {
  if (options_.mode != eFinch) return -1;
  long state = 0;
  unsigned long status = read(0, kInstrumentStatus, nullptr, &state);
  // No bytes are sent when the state cannot be read; the host gets no reply to this query.
  if (status != 0) return static_cast<long>(status);
  std::uint8_t first = 0;
  switch (state) {
    case 0: case 1: case 3: case 8:
    // Column cleaning and waiting for the external ready are not ready: a run started now would not run.
    case 9: case 10:
      first = 1;
      break;
    case 2: first = 2; break;
    case 5: case 6: case 7: first = 4; break;
    default: first = 0; break;
  }
  std::vector<std::uint8_t> out{first};
  long v = 0;
  status = read(0, kErrorCode, nullptr, &v);
  // The second byte is sent only if the error code was read, so the reply may be one byte long.
  if (status == 0) {
    std::uint8_t second = 0;
    // Splits the decimal code into flags and a number. For 12007 the leading 1 sets 0x80, the 2
    // sets 0x40 for channel 2, and 7 fills the low bits, giving 0xC7. Only five bits of the number
    // fit.
    if (v / 10000 != 0) second |= 0x80;
    const long channel = (v % 10000) / 1000;
    if (channel == 1) second |= 0x20;
    if (channel == 2) second |= 0x40;
    second |= static_cast<std::uint8_t>(((v % 10000) % 1000) & 0x1F);
    out.push_back(second);
  }
  answer(out);
  return static_cast<long>(status);
}

long LegacyCommandServer::cmdCH(int channel) {
  // Starts from zeros so that a channel that is not installed still gets a reply of the full 14
  // bytes.
  std::array<std::uint8_t, 14> f{};
  if (ChannelInRange(channel)) f = replyFrame(channel);
  answer(std::vector<std::uint8_t>(f.begin(), f.end()));
  return 0;
}

long LegacyCommandServer::cmdLM(int channel) {
  std::vector<std::uint8_t> out(20, 0);
  if (ChannelInRange(channel)) {
    const auto f = replyFrame(channel);
    double r = 0;
    read(static_cast<unsigned long>(channel), 302, &r, nullptr);
    const auto inj = temperatureBytes(r);
    read(0, 100, &r, nullptr);
    const auto cap = temperatureBytes(r);
    // The longer reply puts injector and cap temperatures after the column temperature: 9 bytes
    // here and the remaining 11 of the frame make 20, the same length as the zero reply.
    out.assign(f.begin(), f.begin() + 3);
    append(out, inj);
    append(out, cap);
    out.insert(out.end(), f.begin() + 3, f.end());
  }
  answer(out);
  return 0;
}

// Collects the method of one channel in 23 bytes, which cmdD() cuts into pieces and places in the
// dump. The indexes here must match the ranges used there. A channel that is not installed gives
// zeros, as does a failed read in most fields.
std::array<std::uint8_t, 23> LegacyCommandServer::methodBlock(int channel) {
  std::array<std::uint8_t, 23> b{};
  if (!ChannelInRange(channel)) return b;
  const auto c = static_cast<unsigned long>(channel);
  double r = 0;
  long i = 0;
  read(c, 202, &r, nullptr);
  b[0] = roundedByte(r);
  read(c, 204, nullptr, &i);
  b[1] = i > 255 ? 255 : lowByte(i);
  read(c, 215, nullptr, &i);
  b[2] = lowByte(i);
  read(c, 216, nullptr, &i);
  b[3] = lowByte(i);
  b[4] = hooks_.getWrenRange ? lowByte(hooks_.getWrenRange(channel)) : 0;
  read(c, 205, nullptr, &i);
  // Undoes the factor of five from setInjectionTime(): a stored 100 goes out as 20. From 256
  // upwards the byte stays at 51, the value for 255.
  b[5] = i >= 256 ? 51 : lowByte(i / 5);
  b[6] = 150;
  read(c, 203, &r, nullptr);
  b[7] = roundedByte(r);
  b[8] = 0;
  read(c, 870, &r, &i);
  b[9] = i >= 180 ? 1 : 0;
  read(c, 201, nullptr, &i);
  b[10] = i > 1 ? 1 : 0;
  // The bytes from 11 on are sent only in eFinch mode, so the other modes skip these reads and
  // leave them at 0.
  if (options_.mode != eFinch) return b;
  long mode = 0;
  if (read(c, 208, nullptr, &mode) != 0) {
    ACE_DEBUG((LM_ERROR, "%t Error: Could not read the EGC Mode.\n"));
    mode = 0;
  } else if (mode != 1 && mode != 2) {
    ACE_DEBUG((LM_ERROR, "%t Finch mode: EGC manual controller installed\n"));
  }
  // Only mode 2 has a pressure programme, so initial time, rise and final pressure are read just
  // for it. In mode 1 the initial pressure is repeated as the final one and the rise stays 0.
  if (mode == 2) {
    read(c, 210, &r, &i);
    b[11] = lowByte(i);
  }
  read(c, 209, &r, nullptr);
  const auto initial = To3Bytes(DBLToLNG(r));
  std::memcpy(&b[12], initial.data(), 3);
  if (mode == 2) {
    read(c, 211, &r, &i);
    const auto rise = To3Bytes(i);
    std::memcpy(&b[15], rise.data(), 3);
    read(c, 212, &r, nullptr);
    const auto fin = To3Bytes(DBLToLNG(r));
    std::memcpy(&b[18], fin.data(), 3);
  } else if (mode == 1) {
    std::memcpy(&b[18], initial.data(), 3);
  }
  read(c, 207, &r, &i);
  // The time goes out in tenths, lowest byte first: 12.5 becomes 125, sent as 7D 00 in hex. The
  // clamp below keeps it within two bytes.
  const long bf = DBLToLNG(r * 10);
  const long bfc = bf < 0 ? 0 : bf > 0xFFFF ? 0xFFFF : bf;
  b[21] = lowByte(bfc);
  b[22] = lowByte(bfc >> 8);
  return b;
}

// Sends the method dump, grouped by field and not by channel. It is 27 bytes long for eHeron, 54
// for eFinch and 29 otherwise, so any new field changes the length a host has to expect.
long LegacyCommandServer::cmdD() {
  const auto c1 = methodBlock(1);
  const auto c2 = methodBlock(2);
  long sample = 0;
  unsigned long last = read(0, 4, nullptr, &sample);
  // Matches the shift in setSampleTime(): a stored 5 is reported as 7, and 7 sent back is stored
  // as 5. Zero is not shifted.
  if (options_.mode == eHeron && sample > 0) sample += 2;
  const std::uint8_t sampleByte = sample > 255 ? 255 : lowByte(sample);
  bool active[2] = {false, false};
  for (int c = 1; c <= 2; ++c) {
    if (!ic_.bChanInstalled[c - 1]) continue;
    long disabled = 1;
    last = read(static_cast<unsigned long>(c), 200, nullptr, &disabled);
    // The status must be tested too, because a failed read sets the value to 0, which would
    // otherwise look like an enabled channel.
    active[c - 1] = last == 0 && disabled == 0;
  }
  if (last != 0) return static_cast<long>(last);
  // The same code that setActiveModules() takes: 1 or 2 for a single active channel. Here 0 stands
  // for both active and also for none.
  const std::uint8_t choice = active[0] && !active[1] ? 1 : active[1] && !active[0] ? 2 : 0;
  std::vector<std::uint8_t> out;
  for (const auto* b : {&c1, &c2}) out.insert(out.end(), b->begin(), b->begin() + 6);
  out.insert(out.end(), {sampleByte, choice, ic_.cMetExternalWaitReady, ic_.cMetAutoRunStatus, ic_.cMetNumberOfRuns,
                         ic_.cMetRunIntervalTime, 0});
  for (const auto* b : {&c1, &c2}) out.insert(out.end(), b->begin() + 6, b->begin() + 9);
  out.push_back(c1[9]);
  out.push_back(c2[9]);
  if (options_.mode != eHeron) {
    out.push_back(c1[10]);
    out.push_back(c2[10]);
  }
  if (options_.mode == eFinch) {
    for (const auto* b : {&c1, &c2}) out.insert(out.end(), b->begin() + 11, b->begin() + 21);
    for (const auto* b : {&c1, &c2}) out.insert(out.end(), b->begin() + 21, b->begin() + 23);
    out.push_back(ic_.ucStatusByte);
  }
  answer(out);
  return 0;
}

// Turns the detector off and then lowers the set-points to 30 on each installed channel. A failed
// write is printed and the rest still go ahead, so the return value is 0 in every case.
long LegacyCommandServer::cmdF() {
  for (int c = 1; c <= 2; ++c) {
    if (!ic_.bChanInstalled[c - 1]) continue;
    const auto ch = static_cast<unsigned long>(c);
    unsigned long s = write(ch, 215, 0.0, 0);
    if (s != 0) std::printf("Error in command F: Cannot set detector off for chan %ld error %ld.\n", static_cast<long>(c), static_cast<long>(s));
    if (write(ch, 202, 30.0, 30) != 0) std::printf("Error in command F: Cannot set temperature for channel %ld.\n", static_cast<long>(c));
    if (ic_.bHeatedInjInstalled[c - 1]) {
      if (write(ch, 203, 30.0, 30) != 0) std::printf("Error in command F: Cannot set inj. temperature for channel %ld.\n", static_cast<long>(c));
      if (ic_.bHeatedSampLinInstalled && write(0, 1, 30.0, 30) != 0)
        std::printf("Error in command F: Cannot set heated sample line temperature.");
    }
  }
  std::fflush(stdout);
  return 0;
}

long LegacyCommandServer::cmdG() {
  for (int c = 1; c <= 2; ++c) {
    if (!ic_.bChanInstalled[c - 1]) continue;
    // The first refusal ends the loop. If channel 2 refuses, the command has already been accepted
    // for channel 1.
    if (ExecuteCommand(connectionHandle(), static_cast<unsigned long>(c), 6) != 0) return -1;
  }
  return 0;
}

long LegacyCommandServer::cmdI() {
  if (options_.mode == eWren) {
    std::printf("Error: I command not implemented for Wren mode.");
  } else if (options_.mode == eFinch) {
    std::printf("Error: I command not implemented for Finch mode.");
  } else {
    std::uint8_t ram[IPPARAMS_HERON_MEMORY_SIZE];
    // The parameters are gathered in a local block so that the whole set is handed over at once,
    // before the flash update is called.
    for (int k = 0; k < IPPARAMS_HERON_MEMORY_SIZE; ++k) ram[k] = param(k);
    IpParamsHeronMemorySet(ram);
    IpParamsFlashUpdate();
  }
  std::fflush(stdout);
  return 0;
}

long LegacyCommandServer::cmdJ() {
  // Selects data protocol 0 before the reply is built; cmdK() selects protocol 1 and sends no
  // reply.
  if (hooks_.setWrenDataProtocol) hooks_.setWrenDataProtocol(0);
  std::vector<std::uint8_t> out;
  if (options_.mode == eHeron) {
    std::uint8_t ram[IPPARAMS_HERON_MEMORY_SIZE];
    IpParamsHeronMemoryGet(ram);
    out.assign(ram, ram + IPPARAMS_HERON_MEMORY_SIZE);
    long serial = 0;
    read(0, 601, nullptr, &serial);
    // The serial number goes out as four bytes, lowest first, followed by one byte of option flags
    // and two zero bytes.
    for (int k = 0; k < 4; ++k) out.push_back(lowByte(serial >> (8 * k)));
    std::uint8_t flags = 0;
    long v = 0;
    if (read(0, 9, nullptr, &v) == 0 && v == 1) flags |= 0x02;
    if (read(1, 878, nullptr, &v) == 0 && v == 1) flags |= 0x10;
    if (read(2, 878, nullptr, &v) == 0 && v == 1) flags |= 0x20;
    out.push_back(flags);
    out.push_back(0);
    out.push_back(0);
  } else {
    const char* id = options_.mode == eWren ? "TOLLBRINKrSSIEZC" : "TOLLBRINKzSSIEZC";
    // Exactly 16 characters are copied, without the terminating zero. The two texts differ only in
    // the tenth character, which lets a host tell the modes apart.
    out.assign(id, id + 16);
  }
  answer(out);
  return 0;
}

long LegacyCommandServer::cmdK() {
  if (hooks_.setWrenDataProtocol) hooks_.setWrenDataProtocol(1);
  return 0;
}

long LegacyCommandServer::cmdN() {
  long state = 0;
  const unsigned long status = read(0, kInstrumentStatus, nullptr, &state);
  if (status != 0) return static_cast<long>(status);
  // Only state 4 answers 0; every other state answers 1.
  answer({static_cast<std::uint8_t>(state == 4 ? 0 : 1)});
  return 0;
}

long LegacyCommandServer::cmdY() {
  const auto now = options_.now();
  // During the lock time the command is refused before its data is looked at, so attempts made
  // then are not counted and do not extend the lock.
  if (now < lockedUntil_) return -1;
  std::string field(10, '\0');
  // The ten data bytes carry digit values, not characters: a byte of 4 becomes the character '4'.
  for (int k = 0; k < 10; ++k) field[static_cast<std::size_t>(k)] = static_cast<char>(param(k) + '0');
  const bool match = options_.serviceCheck ? options_.serviceCheck(field) : serviceCheckCredential().matches(field);
  if (!match) {
    ACE_DEBUG((LM_DEBUG, "%t Y command checksum invalid.\n"));
    // The third wrong check in a row starts a lock of 60 seconds and resets the count, so three
    // more are needed for the next lock. A match also resets it.
    if (++wrongChecks_ >= 3) {
      wrongChecks_ = 0;
      lockedUntil_ = now + std::chrono::seconds(60);
    }
    return -1;
  }
  wrongChecks_ = 0;
  const std::uint8_t sub = param(10);
  // The bytes are joined as unsigned so that the shift into the top bit is well defined, then
  // turned into a signed 32-bit value: four bytes of FF give -1.
  const long arg = static_cast<long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(param(11)) |
                                                               static_cast<std::uint32_t>(param(12)) << 8 |
                                                               static_cast<std::uint32_t>(param(13)) << 16 |
                                                               static_cast<std::uint32_t>(param(14)) << 24));
  // Splits a value into four bytes, lowest first: 300 becomes 2C 01 00 00 in hex.
  auto le4 = [](long v) {
    std::vector<std::uint8_t> out;
    for (int k = 0; k < 4; ++k) out.push_back(lowByte(v >> (8 * k)));
    return out;
  };
  // This is the same byte as the lowest one of arg; the subcommand decides which of the two
  // readings applies.
  const int channel = param(11);
  switch (sub) {
    case 2: {
      long v = 0;
      if (read(0, 10, nullptr, &v) != 0) {
        ACE_DEBUG((LM_ERROR, "%t GetStabilizingTime() failed.\n"));
        return -1;
      }
      answer(le4(v));
      return 0;
    }
    case 3: {
      // The range test comes first, so a value outside 0 to 240 is never written and is answered
      // with 1, just like a failed write.
      const bool ok = arg >= 0 && arg <= 240 && write(0, 10, static_cast<double>(arg), arg) == 0;
      if (!ok) ACE_DEBUG((LM_ERROR, "%t SetStabilizingTime() failed.\n"));
      answer({static_cast<std::uint8_t>(ok ? 0 : 1)});
      return 0;
    }
    case 4: {
      long v = 0;
      // Answers 1 only if the stored limit is exactly 350, the value that subcommand 5 writes when
      // its flag is 1. A failed read answers 0.
      const bool on = ChannelInRange(channel) && read(static_cast<unsigned long>(channel), 217, nullptr, &v) == 0 && v == 350;
      answer({static_cast<std::uint8_t>(on ? 1 : 0)});
      return 0;
    }
    case 5: {
      // A channel that is not installed cannot take the limit: answered as failed.
      const long limit = param(12) == 1 ? 350 : 700;
      const bool ok = ChannelInRange(channel) &&
                      write(static_cast<unsigned long>(channel), 217, static_cast<double>(limit), limit) == 0;
      if (!ok) ACE_DEBUG((LM_ERROR, "%t SetTempLimitCheck() failed.\n"));
      answer({static_cast<std::uint8_t>(ok ? 0 : 1)});
      return 0;
    }
    case 6:
      answer({GetDSDivisorFactor(1, 0), GetDSDivisorFactor(1, 1), GetDSDivisorFactor(2, 0), GetDSDivisorFactor(2, 1)});
      return 0;
    case 7: {
      // All four factors are tried even if one is refused, and accepted ones stay set. The answer
      // only says whether at least one was refused. The order is that of the reply to subcommand
      // 6.
      unsigned char refused = 0;
      refused |= SetDSDivisorFactor(1, 0, param(11));
      refused |= SetDSDivisorFactor(1, 1, param(12));
      refused |= SetDSDivisorFactor(2, 0, param(13));
      refused |= SetDSDivisorFactor(2, 1, param(14));
      answer({static_cast<std::uint8_t>(refused != 0 ? 1 : 0)});
      return 0;
    }
    case 8: {
      if (!ChannelInRange(channel)) {
        answer({0, 0, 0, 0});
        return 0;
      }
      double r = 0;
      if (read(static_cast<unsigned long>(channel), 209, &r, nullptr) != 0) {
        ACE_DEBUG((LM_ERROR, "%t PloverGetInitialPressure() failed.\n"));
        return -1;
      }
      // NaN is replaced before the cast, which is undefined for it. The fraction is cut off, not
      // rounded.
      answer(le4(std::isnan(r) ? 0 : static_cast<long>(r)));
      return 0;
    }
    case 9:
      // No bytes are sent here; the outcome is only in the returned status and the printed line.
      return static_cast<long>(StoreMethodInFlash());
    case 10:
      if (ExecuteCommand(connectionHandle(), 0, 2) != 0) ACE_DEBUG((LM_ERROR, "%t Reset() failed.\n"));
      return 0;
    default:
      return 0;
  }
}

// Setters: channel, then value, then the installed option, then the writes.

long LegacyCommandServer::setColumnTemperature(int channel) {
  if (!ChannelInRange(channel)) return -1;
  const long v = param(0);
  if (v < 30 || v > 180) return OutOfRange();
  return static_cast<long>(write(static_cast<unsigned long>(channel), 202, static_cast<double>(v), v));
}

long LegacyCommandServer::setRunTime(int channel) {
  if (!ChannelInRange(channel)) return -1;
  const long v = param(0);
  // The hook is told the run time before the write, so it has the new value even if the server
  // then refuses it.
  if (hooks_.setRunTime) hooks_.setRunTime(channel, static_cast<int>(v));
  return static_cast<long>(write(static_cast<unsigned long>(channel), 204, static_cast<double>(v), v));
}

long LegacyCommandServer::setFilament(int channel) {
  if (!ChannelInRange(channel)) return -1;
  const long v = param(0);
  if (v > 1) return OutOfRange();
  return static_cast<long>(write(static_cast<unsigned long>(channel), 215, static_cast<double>(v), v));
}

long LegacyCommandServer::setOffset(int channel) {
  if (!ChannelInRange(channel)) return -1;
  const long v = param(0);
  if (v > 1) return OutOfRange();
  return static_cast<long>(write(static_cast<unsigned long>(channel), 216, static_cast<double>(v), v));
}

long LegacyCommandServer::setSensitivity(int channel) {
  if (!ChannelInRange(channel)) return -1;
  const int v = param(0);
  if (v != 1 && v != 10 && v != 100) return OutOfRange();
  // The range is held behind the hooks and not written to the parameter server; methodBlock() gets
  // it back through getWrenRange.
  if (hooks_.setWrenRange) hooks_.setWrenRange(channel, v);
  return 0;
}

long LegacyCommandServer::setInjectionTime(int channel) {
  if (!ChannelInRange(channel)) return -1;
  // One data byte counts steps of five, so 20 is written as 100 and the largest possible value is
  // 1275.
  const long v = param(0) * 5L;
  return static_cast<long>(write(static_cast<unsigned long>(channel), 205, static_cast<double>(v), v));
}

long LegacyCommandServer::setInjectorTemperature(int channel) {
  if (!ChannelInRange(channel)) return -1;
  const long v = param(0);
  if (v < 30 || v > 110) return OutOfRange();
  // The value is checked before the option, so a bad value is refused even without a heated
  // injector, while a good one is accepted and not written.
  if (!ic_.bHeatedInjInstalled[channel - 1]) return 0;
  unsigned long s = write(static_cast<unsigned long>(channel), 203, static_cast<double>(v), v);
  if (ic_.bHeatedSampLinInstalled) s = write(0, 1, static_cast<double>(v), v);
  return static_cast<long>(s);
}

long LegacyCommandServer::setInjectorType(int channel) {
  if (!ChannelInRange(channel)) return -1;
  return param(0) > 1 ? OutOfRange() : 0;
}

long LegacyCommandServer::setColumnType(int channel) {
  if (!ChannelInRange(channel)) return -1;
  return param(0) > 1 ? OutOfRange() : 0;
}

long LegacyCommandServer::setCarrierGas(int channel) {
  if (!ChannelInRange(channel)) return -1;
  const long v = param(0);
  if (v > 1) return OutOfRange();
  return static_cast<long>(write(static_cast<unsigned long>(channel), 201, static_cast<double>(v), v));
}

long LegacyCommandServer::setInitialTime(int channel) {
  if (!ChannelInRange(channel)) return -1;
  const long v = param(0);
  if (v > 1) return OutOfRange();
  return static_cast<long>(write(static_cast<unsigned long>(channel), 210, static_cast<double>(v), v));
}

long LegacyCommandServer::setInitialPressure(int channel) {
  if (!ChannelInRange(channel)) return -1;
  const long v = param3();
  if (v < 50000 || v > 350000) return OutOfRange();
  return static_cast<long>(write(static_cast<unsigned long>(channel), 209, static_cast<double>(v), v));
}

long LegacyCommandServer::setPressureRise(int channel) {
  if (!ChannelInRange(channel)) return -1;
  const long v = param3();
  // Zero is allowed here, unlike for the two pressures, which start at 50000.
  if (v > 300000) return OutOfRange();
  return static_cast<long>(write(static_cast<unsigned long>(channel), 211, static_cast<double>(v), v));
}

long LegacyCommandServer::setFinalPressure(int channel) {
  if (!ChannelInRange(channel)) return -1;
  const long v = param3();
  if (v < 50000 || v > 350000) return OutOfRange();
  const auto c = static_cast<unsigned long>(channel);
  const unsigned long s = write(c, 212, static_cast<double>(v), v);
  if (s != 0) return static_cast<long>(s);
  // Mode 2 is chosen only if the stored initial pressure is below the stored final one: 100000 and
  // 150000 give 2, equal values give 1, and so does a failed read. setInitialPressure() does not
  // renew the mode, so the initial pressure must be set before the final one.
  long mode = 1;
  double initial = 0;
  double fin = 0;
  if (read(c, 209, &initial, nullptr) == 0 && read(c, 212, &fin, nullptr) == 0 &&
      static_cast<long>(initial) < static_cast<long>(fin)) {
    mode = 2;
  }
  return static_cast<long>(write(c, 208, static_cast<double>(mode), mode));
}

long LegacyCommandServer::setBackflushTime(int channel) {
  if (!ChannelInRange(channel)) return -1;
  const long v = static_cast<long>(param(0)) | static_cast<long>(param(1)) << 8;
  if (v > 2550) return OutOfRange();
  if (!ic_.bBackFlushInstalled[channel - 1]) return 0;
  // The data is in tenths: 125 is written as 12.5 in the real form and, rounded, as 13 in the
  // integer form. The dump reads the real form, so the tenth is kept.
  const double seconds = v / 10.0;
  return static_cast<long>(write(static_cast<unsigned long>(channel), 207, seconds, DBLToLNG(seconds)));
}

long LegacyCommandServer::setSampleTime() {
  long v = param(0);
  // In eHeron mode values above 3 are stored two lower, so 7 becomes 5; cmdD() adds the two again.
  if (options_.mode == eHeron && v > 3) v -= 2;
  return static_cast<long>(write(0, 4, static_cast<double>(v), v));
}

long LegacyCommandServer::setActiveModules() {
  const int v = param(0);
  // Parameter 200 is a disable flag, so 0 means active. Code 0 leaves both channels active and
  // needs both installed; code 1 disables channel 2, and code 2 disables channel 1.
  long disabled1 = 0;
  long disabled2 = 0;
  switch (v) {
    case 0:
      if (!ic_.bChanInstalled[0] || !ic_.bChanInstalled[1]) return -1;
      break;
    case 1:
      if (!ic_.bChanInstalled[0]) return -1;
      disabled2 = 1;
      break;
    case 2:
      if (!ic_.bChanInstalled[1]) return -1;
      disabled1 = 1;
      break;
    default:
      return OutOfRange();
  }
  unsigned long s = write(1, 200, static_cast<double>(disabled1), disabled1);
  if (s != 0) return static_cast<long>(s);
  s = write(2, 200, static_cast<double>(disabled2), disabled2);
  if (s != 0) return static_cast<long>(s);
  // Command 15 runs only after both flags were accepted. If the second write fails, the first flag
  // is already changed but the command is not issued.
  return static_cast<long>(ExecuteCommand(connectionHandle(), 0, 15));
}

}  // namespace legacy
