// The simulated channel boards: requests in, answers and periodic frames out.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "CanBoardSim.h"
#include "EdsImage.h"

namespace canboardsim {

namespace {

// Identifiers of the mainboard's requests.
enum Request {
  kStatusRequest = 1, kOpenLoopControl = 2, kRequestMethod = 3, kHandshakeStart = 4, kHandshakeEnd = 5,
  kOverrideSolenoids = 6, kSetMethodTimes = 10, kSetMethodSetpoints = 11, kSetMethodPressureRamp = 12,
  kSetMethodTemperatureRamp = 13, kSetMethodSystemTimes = 14, kUpdateSetting = 20, kGetSetting = 21,
  kRequestAdcValue = 22, kUpdateEDSContent = 23, kGetEDSContent = 24
};
// Base identifiers of the boards' messages (one per channel from the base).
enum Reply {
  kDetectorReading = 100, kChannelState = 120, kColumnHeater = 140, kInjectorHeater = 144, kPressureControl = 148,
  kSupplies1 = 192, kSupplies2 = 196, kMethodTimes = 400, kHandshakeResponse = 436, kMethodReceived = 440,
  kOpenLoopReceived = 444, kSettingReceived = 448, kSettingValue = 452, kEDSSettingReceived = 456,
  kEDSContentValue = 460, kMessage = 600, kAdcResponse = 900
};
// Tells queueReply whether the out-of-sequence faults apply: they do for the two read replies, not
// for kPlain.
enum ReplyKind { kPlain, kSettingReply, kDataSheetReply };

// The largest value of the three-bit channel field, used as a broadcast address.
constexpr int kAllChannels = 7;
constexpr std::size_t kFromHostKept = 4096;  // the emulator runs for days

// The channel is encoded in the identifier: a detector reading from channel 3 has id 100 + 3 - 1 =
// 102.
Frame reply(const Board& b, int base) {
  Frame f;
  f.id = base + b.channel - 1;
  return f;
}

// Value reported for a setting nobody has written, different per setting and zone so that mix-ups
// show: setting 12, zone 3 reads 1203.
std::int32_t fixtureSetting(int setting, int zone) { return setting * 100 + zone; }

}  // namespace

// The steady clock never jumps back when the system time is changed, so due times stay valid. The
// values mean nothing as a date.
std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Reads an unsigned bit field from one of the frame's two 32-bit words, stored low byte first,
// with lo counted from the least significant bit. Bytes 14 00 03 00 (hex) form 0x00030014, so bits
// 0 to 15 hold 20 and bits 16 to 18 hold 3. The full width has its own mask because shifting a
// 32-bit value by 32 is undefined.
std::uint32_t field(const Frame& f, int word, int lo, int width) {
  std::uint32_t w = 0;
  for (int i = 3; i >= 0; --i) w = w << 8 | f.data[static_cast<std::size_t>(4 * word + i)];
  const std::uint32_t mask = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u);
  return (w >> lo) & mask;
}

// Rewrites the word around the field, so fields can be set in any order. Excess high bits of the
// value are cut off, which also stores negative numbers as two's complement: -1 in 16 bits becomes
// FFFF.
void setField(Frame& f, int word, int lo, int width, std::uint32_t value) {
  std::uint32_t w = 0;
  for (int i = 3; i >= 0; --i) w = w << 8 | f.data[static_cast<std::size_t>(4 * word + i)];
  const std::uint32_t mask = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u);
  w = (w & ~(mask << lo)) | ((value & mask) << lo);
  for (int i = 0; i < 4; ++i) f.data[static_cast<std::size_t>(4 * word + i)] = static_cast<std::uint8_t>(w >> (8 * i));
}

Bus::Bus(const std::set<int>& channels, int longestSleepMs) : longestSleepMs_(longestSleepMs) {
  for (int ch : channels) {
    // Other channel numbers are skipped silently. Some reply bases lie only four apart (140 and
    // 144), so a fifth channel would collide with the next message.
    if (ch < 1 || ch > 4) continue;
    Board b;
    b.channel = ch;
    b.dataSheet = edsimage::canSettings(edsimage::Values::defaults(edsimage::Sheet::Channel, ch),
                                        edsimage::Values::defaults(edsimage::Sheet::Module, ch));
    simgas::setFixedPattern(b.detector);
    boards_[ch] = b;
  }
}

// A due time of 0 means send now; a positive one parks the frame until tick reaches that time. The
// caller holds the lock. sent_ counts a frame only once it enters the outgoing queue.
void Bus::queue(const Frame& f, std::int64_t dueMs) {
  if (dueMs > 0) {
    delayed_.emplace(dueMs, f);
    return;
  }
  out_.push_back(f);
  ++sent_;
  ready_.notify_one();
}

void Bus::queueReply(Board& b, Frame f, std::int64_t now, int kind) {
  const std::int64_t due = b.faults.lateReplyMs > 0 ? now + b.faults.lateReplyMs : 0;
  // These faults alter the item in the low half of word 1 and the zone in the four bits above it.
  // Only the setting and data sheet value replies are laid out that way, so plain replies must
  // stay out.
  if (kind != kPlain) {
    // Replies out of sequence come first: another setting, zone or channel.
    const int itemWord = 1, itemLo = 0, zoneLo = 16;
    if (b.faults.wrongSetting) {
      Frame other = f;
      setField(other, itemWord, itemLo, 16, field(f, itemWord, itemLo, 16) + 1);
      queue(other, due);
    }
    if (b.faults.wrongZone) {
      Frame other = f;
      setField(other, itemWord, zoneLo, 4, field(f, itemWord, zoneLo, 4) + 1);
      queue(other, due);
    }
    if (b.faults.wrongChannel) {
      Frame other = f;
      // Goes back to the base id and on to the next channel, with 4 wrapping to 1: from channel 4,
      // 455 - 3 + 0 = 452, while from channel 2, 453 - 1 + 2 = 454.
      other.id = f.id - (b.channel - 1) + (b.channel % 4);
      queue(other, due);
    }
  }
  // The correct reply shares its due time with any altered ones, so a late reply delays the whole
  // group.
  queue(f, due);
  if (b.faults.duplicateReplies) queue(f, due);
}

void Bus::statusRequest(Board& b, int request, std::int64_t now) {
  // A new request cancels a state change still scheduled by an earlier one, even when the request
  // is not recognised. Where a case sets pendingState, periodic makes the change once pendingAtMs
  // is reached.
  b.pendingState = -1;
  switch (request) {
    case 0: b.readyState = 11; break;
    case 1:
      b.readyState = 5;
      b.pendingState = 6;
      b.pendingAtMs = now + kPrepareMs;
      break;
    case 2:
      b.readyState = 3;
      b.pendingState = 2;
      b.pendingAtMs = now + kRunMs;
      simgas::restart(b.detector);  // the run's chromatogram from its start
      break;
    case 3: b.readyState = 7; break;
    case 4:
      b.readyState = 8;
      b.pendingState = 2;
      b.pendingAtMs = now + 1000;
      break;
    case 5: b.readyState = 9; break;
    case 6:
    case 8: b.readyState = 2; break;
    case 7: b.readyState = 10; break;
    default: break;
  }
}

void Bus::answer(Board& b, const Frame& f, std::int64_t now) {
  // At 4096 frames the older half goes in one step, which leaves 2048 and avoids shifting the
  // record on each new frame.
  if (b.fromHost.size() >= kFromHostKept) b.fromHost.erase(b.fromHost.begin(), b.fromHost.begin() + kFromHostKept / 2);
  b.fromHost.push_back(f);
  // A silent board still records what it was sent; only the answer is withheld.
  if (b.faults.silent) return;
  // Answered before the drop counter is looked at, so a hand-shake neither gets lost nor uses up
  // one of the requests to drop.
  if (f.id == kHandshakeStart) return queueReply(b, reply(b, kHandshakeResponse), now, kPlain);
  if (b.faults.dropRequests > 0) {
    --b.faults.dropRequests;
    return;
  }
  switch (f.id) {
    case kStatusRequest:
      statusRequest(b, static_cast<int>(field(f, 0, 8, 4)), now);
      break;
    case kOpenLoopControl: {
      Frame r = reply(b, kOpenLoopReceived);
      setField(r, 0, 0, 1, 1);
      queueReply(b, r, now, kPlain);
      break;
    }
    case kRequestMethod:
      queueReply(b, reply(b, kMethodTimes), now, kPlain);
      break;
    // Of the method frames only this one is acknowledged; the other parts fall to the default case
    // below.
    case kSetMethodSystemTimes: {
      Frame r = reply(b, kMethodReceived);
      setField(r, 0, 0, 1, b.faults.refuseWrites ? 0 : 1);
      setField(r, 0, 1, 15, static_cast<std::uint32_t>(b.methodRampTime));
      setField(r, 0, 16, 16, static_cast<std::uint32_t>(b.methodFinalTime));
      queueReply(b, r, now, kPlain);
      break;
    }
    case kUpdateSetting: {
      const int setting = static_cast<int>(field(f, 1, 0, 16)), zone = static_cast<int>(field(f, 1, 19, 4));
      // A refused write leaves the stored value alone and is reported by a 0 in the flag. The zone
      // sits at bit 19 in the request, above the channel, but at bit 17 in the reply, above that
      // flag.
      if (!b.faults.refuseWrites) b.settings[{setting, zone}] = static_cast<std::int32_t>(field(f, 0, 0, 32));
      Frame r = reply(b, kSettingReceived);
      setField(r, 0, 0, 16, static_cast<std::uint32_t>(setting));
      setField(r, 0, 16, 1, b.faults.refuseWrites ? 0 : 1);
      setField(r, 0, 17, 4, static_cast<std::uint32_t>(zone));
      queueReply(b, r, now, kPlain);
      break;
    }
    case kGetSetting: {
      const int setting = static_cast<int>(field(f, 0, 0, 16)), zone = static_cast<int>(field(f, 0, 19, 4));
      const auto it = b.settings.find({setting, zone});
      Frame r = reply(b, kSettingValue);
      setField(r, 0, 0, 32, static_cast<std::uint32_t>(it != b.settings.end() ? it->second : fixtureSetting(setting, zone)));
      setField(r, 1, 0, 16, static_cast<std::uint32_t>(setting));
      setField(r, 1, 16, 4, static_cast<std::uint32_t>(zone));
      queueReply(b, r, now, kSettingReply);
      break;
    }
    case kRequestAdcValue: {
      Frame r = reply(b, kAdcResponse);
      // The requested 16-bit word is echoed so that the host can match the answer to its request;
      // the reading itself is constant.
      setField(r, 0, 0, 16, field(f, 0, 0, 16));
      setField(r, 1, 0, 24, 0x123456);
      queueReply(b, r, now, kPlain);
      break;
    }
    case kUpdateEDSContent: {
      const int item = static_cast<int>(field(f, 1, 0, 16)), eds = static_cast<int>(field(f, 1, 19, 4));
      // The key is {type, item} here, the reverse of the {setting, zone} order used for settings.
      if (!b.faults.refuseWrites) b.dataSheet[{eds, item}] = static_cast<std::int32_t>(field(f, 0, 0, 32));
      Frame r = reply(b, kEDSSettingReceived);
      setField(r, 0, 0, 16, static_cast<std::uint32_t>(item));
      setField(r, 0, 16, 1, b.faults.refuseWrites ? 0 : 1);
      setField(r, 0, 17, 4, static_cast<std::uint32_t>(eds));
      queueReply(b, r, now, kPlain);
      break;
    }
    case kGetEDSContent: {
      const int item = static_cast<int>(field(f, 0, 0, 16)), eds = static_cast<int>(field(f, 0, 19, 4));
      const auto it = b.dataSheet.find({eds, item});
      // An item missing from the data sheet reads as 0, unlike an unwritten setting, which gets a
      // fixture value.
      std::int32_t value = it != b.dataSheet.end() ? it->second : 0;
      // Only the reported checksum is off by one; the stored sheet keeps its value.
      if (eds == kDataSheetChecksumType && item == kDataSheetChecksumSetting && b.faults.badDataSheetChecksum) value += 1;
      Frame r = reply(b, kEDSContentValue);
      setField(r, 0, 0, 32, static_cast<std::uint32_t>(value));
      setField(r, 1, 0, 16, static_cast<std::uint32_t>(item));
      setField(r, 1, 16, 4, static_cast<std::uint32_t>(eds));
      queueReply(b, r, now, kDataSheetReply);
      break;
    }
    default:  // hand-shake end, method parts, solenoid override: taken without an answer
      break;
  }
}

std::vector<Frame> Bus::framesFromHost() {
  std::lock_guard<std::mutex> g(lock_);
  return fromHost_;
}

void Bus::fromHost(const Frame& frame, std::int64_t now) {
  std::lock_guard<std::mutex> g(lock_);
  // Poking before the work is done is fine: the clock cannot leave its wait until this method
  // releases the lock, and then it works out the next due time afresh.
  poke();
  if (fromHost_.size() >= kHostLogSize) fromHost_.erase(fromHost_.begin(), fromHost_.begin() + kHostLogSize / 2);
  fromHost_.push_back(frame);
  // The channel's position differs between requests. A hand-shake start carries no channel that is
  // looked at here and goes to all boards.
  int channel = 0;
  switch (frame.id) {
    case kStatusRequest: channel = static_cast<int>(field(frame, 0, 12, 3)); break;
    case kOpenLoopControl: channel = static_cast<int>(field(frame, 1, 25, 3)); break;
    case kUpdateSetting:
    case kUpdateEDSContent: channel = static_cast<int>(field(frame, 1, 16, 3)); break;
    case kGetSetting:
    case kRequestAdcValue:
    case kGetEDSContent: channel = static_cast<int>(field(frame, 0, 16, 3)); break;
    case kHandshakeStart: channel = kAllChannels; break;
    default: channel = static_cast<int>(field(frame, 0, 0, 3)); break;
  }
  for (auto& [ch, board] : boards_) {
    // Broadcast is honoured for three requests only; a 7 in any other one matches no board, since
    // boards are numbered 1 to 4.
    if (channel == ch || (channel == kAllChannels && (frame.id == kHandshakeStart || frame.id == kStatusRequest ||
                                                      frame.id == kUpdateSetting))) {
      answer(board, frame, now);
    }
  }
}

void Bus::periodic(Board& b, std::int64_t now) {
  // Silence also holds back a scheduled state change, which then happens on the first pass after
  // the fault is cleared.
  if (b.faults.silent) return;
  // Done before the state frame below, so the new state goes out in this same pass.
  if (b.pendingState >= 0 && now >= b.pendingAtMs) {
    b.readyState = b.pendingState;
    b.pendingState = -1;
  }
  ++b.tick;
  if (now >= b.nextSupplies) {
    Frame f = reply(b, kSupplies1);
    setField(f, 0, 0, 16, 5000 + b.tick % 3);
    setField(f, 0, 16, 16, 10000);
    setField(f, 1, 0, 16, 5000);
    // Alternates between 0 and -1, the latter sent as FFFF, so the host also meets a negative
    // value.
    setField(f, 1, 16, 16, static_cast<std::uint32_t>(-static_cast<int>(b.tick % 2)));
    queue(f, 0);
    b.nextSupplies = now + kSuppliesPeriodMs;
  }
  // A changed state is sent at once rather than at the next period, and sending it restarts the
  // period.
  if (now >= b.nextState || b.readyState != b.lastSentState) {
    Frame f = reply(b, kChannelState);
    setField(f, 0, 8, 4, static_cast<std::uint32_t>(b.readyState));
    // The field starts at bit 12 of the word, so clearing its bit 2 clears the word's bit 14.
    setField(f, 0, 12, 13, 0x1FFF & ~(1u << 2));  // every ready flag (bit 14 is not one)
    queue(f, 0);
    b.lastSentState = b.readyState;
    b.nextState = now + kStatePeriodMs;
  }
  if (now >= b.nextHeaters) {
    // Runs from 0 to 6 with the pass counter, so that the readings below are not frozen.
    const std::uint32_t wobble = static_cast<std::uint32_t>(b.tick % 7);
    Frame col = reply(b, kColumnHeater);
    setField(col, 0, 0, 17, 8000 + wobble);
    setField(col, 0, 24, 8, 40 + wobble);
    setField(col, 1, 0, 17, 8000);
    setField(col, 1, 24, 8, 30);
    queue(col, 0);
    Frame inj = reply(b, kInjectorHeater);
    setField(inj, 0, 0, 17, 10000 + wobble);
    setField(inj, 0, 17, 15, 2500);
    setField(inj, 1, 0, 8, 20);
    setField(inj, 1, 8, 17, 10000);
    queue(inj, 0);
    Frame pressure = reply(b, kPressureControl);
    setField(pressure, 0, 0, 8, 10 + wobble);
    setField(pressure, 0, 8, 20, 200 + wobble);
    setField(pressure, 1, 8, 20, 200);
    queue(pressure, 0);
    Frame supplies2 = reply(b, kSupplies2);
    setField(supplies2, 0, 0, 16, 24000);
    setField(supplies2, 0, 16, 16, 5250);
    setField(supplies2, 1, 0, 16, 48000);
    setField(supplies2, 1, 16, 16, 24000 + wobble);
    queue(supplies2, 0);
    b.nextHeaters = now + kHeaterPeriodMs;
  }
  if (b.readyState == 3 && now >= b.nextReading) {
    Frame f = reply(b, kDetectorReading);
    // The shared chromatogram generator, its base line at 0 and its largest peak near 100.
    const float signal =
        static_cast<float>(static_cast<std::int32_t>(simgas::nextSample(b.detector)) - 32768) / 320.0f;
    std::uint32_t bits;
    // The float travels as its raw bit pattern. A sample of 33088 gives 320 / 320 = 1.0, sent as
    // 3F800000.
    std::memcpy(&bits, &signal, sizeof bits);
    setField(f, 0, 0, 32, bits);
    setField(f, 1, 0, 24, b.readings & 0xFFFFFF);
    // Repeats the low four bits of the reading counter: reading 18 is sent as 18 above and as 2
    // here.
    setField(f, 1, 28, 4, b.readings & 0xF);
    ++b.readings;
    queue(f, 0);
    // Counted from the previous due time, not from now, so small delays do not lower the average
    // rate. Zero means no reading has been scheduled yet.
    b.nextReading = (b.nextReading == 0 ? now : b.nextReading) + kReadingPeriodMs;
    if (b.nextReading < now - 100) b.nextReading = now;  // do not catch up after a stall
  }
}

void Bus::tick(std::int64_t now) {
  std::lock_guard<std::mutex> g(lock_);
  // Delayed frames are released before new periodic ones are made, the earliest due time first.
  while (!delayed_.empty() && delayed_.begin()->first <= now) {
    out_.push_back(delayed_.begin()->second);
    ++sent_;
    delayed_.erase(delayed_.begin());
    ready_.notify_one();
  }
  for (auto& entry : boards_) periodic(entry.second, now);
}

// Must mirror the conditions in periodic: a timer added there but not here would let the clock
// sleep past it. The result may lie in the past, which means that work is waiting.
std::int64_t Bus::nextDue(std::int64_t now) const {
  std::int64_t due = now + longestSleepMs_;
  if (!delayed_.empty()) due = std::min(due, delayed_.begin()->first);
  for (const auto& entry : boards_) {
    const Board& b = entry.second;
    // A silent board's timers stand still, so counting its overdue times would keep the clock
    // spinning.
    if (b.faults.silent) continue;
    if (b.readyState != b.lastSentState) return now;
    if (b.pendingState >= 0) due = std::min(due, b.pendingAtMs);
    due = std::min({due, b.nextSupplies, b.nextState, b.nextHeaters});
    if (b.readyState == 3) due = std::min(due, b.nextReading == 0 ? now : b.nextReading);
  }
  return due;
}

void Bus::waitUntilDue() {
  std::unique_lock<std::mutex> g(lock_);
  const std::int64_t now = nowMs();
  const std::int64_t due = nextDue(now);
  // The flag catches a change made between the last tick and this wait; without it that
  // notification would be lost and the clock would sleep its full time.
  if (due > now && !poked_) {
    changed_.wait_for(g, std::chrono::milliseconds(due - now), [this] { return poked_; });
  }
  poked_ = false;
}

void Bus::wake() {
  // Callers set their stop flag without this lock. Taking it here ensures that a waiter in toHost
  // is either asleep and gets notified, or has yet to check the flag.
  std::lock_guard<std::mutex> g(lock_);
  poke();
  ready_.notify_all();
}

// Called with the lock held: something may have moved the next due frame nearer.
void Bus::poke() {
  poked_ = true;
  changed_.notify_one();
}

// Takes the oldest frame off the queue. A waiting frame is delivered even when stop is set; false
// means that the time ran out or stop came with the queue empty. With a null stop only a frame or
// the timeout ends the wait.
bool Bus::toHost(Frame& out, int timeoutMs, const std::atomic<bool>* stop) {
  std::unique_lock<std::mutex> g(lock_);
  ready_.wait_for(g, std::chrono::milliseconds(timeoutMs),
                  [this, stop] { return !out_.empty() || (stop != nullptr && *stop); });
  if (out_.empty()) return false;
  out = out_.front();
  out_.pop_front();
  return true;
}

// Frames still held back by a late-reply fault are not counted.
std::size_t Bus::pendingToHost() {
  std::lock_guard<std::mutex> g(lock_);
  return out_.size();
}

// Runs the callback under the lock, so it must not call Bus methods that lock, or it would
// deadlock. A channel without a board is ignored.
void Bus::withBoard(int channel, void (*change)(Board&, void*), void* arg) {
  std::lock_guard<std::mutex> g(lock_);
  poke();
  auto it = boards_.find(channel);
  if (it != boards_.end()) change(it->second, arg);
}

Faults& Bus::faults(int channel) { return boards_.at(channel).faults; }

// A scheduled state change is not cancelled and will still replace this state when it falls due.
// The poke lets the clock announce the new state at once.
void Bus::setReadyState(int channel, int state) {
  std::lock_guard<std::mutex> g(lock_);
  poke();
  auto it = boards_.find(channel);
  if (it != boards_.end()) it->second.readyState = state;
}

std::vector<Frame> Bus::framesFromHost(int channel) {
  std::lock_guard<std::mutex> g(lock_);
  auto it = boards_.find(channel);
  return it != boards_.end() ? it->second.fromHost : std::vector<Frame>{};
}

// Empties the per-board records only; the bus-wide record stays.
void Bus::clearFramesFromHost() {
  std::lock_guard<std::mutex> g(lock_);
  for (auto& entry : boards_) entry.second.fromHost.clear();
}

int Bus::readyState(int channel) {
  std::lock_guard<std::mutex> g(lock_);
  auto it = boards_.find(channel);
  return it != boards_.end() ? it->second.readyState : -1;
}

void Bus::sendMessage(int channel, int messageId, int zone, std::int32_t value) {
  std::lock_guard<std::mutex> g(lock_);
  poke();
  auto it = boards_.find(channel);
  if (it == boards_.end()) return;
  Frame f = reply(it->second, kMessage);
  setField(f, 0, 0, 32, static_cast<std::uint32_t>(value));
  setField(f, 1, 0, 11, static_cast<std::uint32_t>(messageId));
  setField(f, 1, 13, 4, static_cast<std::uint32_t>(zone));
  // Queued directly, so neither the silent fault nor the reply faults affect it.
  queue(f, 0);
}

}  // namespace canboardsim
