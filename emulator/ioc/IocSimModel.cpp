/*
 * Simulates the instrument's controller as seen from its serial line. Received bytes are gathered
 * into command frames, checked, executed against memory, outputs, ADC codes and the extension bus,
 * and answered with a list of emissions, each a byte string with a delay. Once a start command has
 * arrived, periodicTick builds the frames the controller sends unasked, and each one also moves
 * the heater zones forward. Injected faults are taken per command or per periodic frame and
 * distort what is sent. Public methods take one mutex that is not recursive, so the private
 * helpers run under the caller's lock and must not call a public method.
 */
#include "IocSimModel.h"

#include "EdsImage.h"

#include <algorithm>
#include <chrono>

namespace iocsim {

namespace {

// The simulator's own view of the wire (it shares nothing with the analyser's link).
std::uint16_t byteSum(const std::uint8_t* p, std::size_t n) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += p[i];
  return static_cast<std::uint16_t>(sum);
}
// Adds the 16-bit sum of the bytes so far, low byte first. {129, 1} sums to 130 and becomes {129,
// 1, 130, 0}.
void appendSum(std::vector<std::uint8_t>& frame) {
  const std::uint16_t sum = byteSum(frame.data(), frame.size());
  frame.push_back(static_cast<std::uint8_t>(sum & 0xFF));
  frame.push_back(static_cast<std::uint8_t>(sum >> 8));
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le24(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16); }

// Length of each command frame by its first byte; 0 for a byte that starts no command.
std::size_t commandLength(std::uint8_t c) {
  // Lengths include the command byte and the two checksum bytes: 128 has one unit byte between
  // them and so needs 4. A wrong length here would shift the start of all commands that follow in
  // the buffer.
  switch (c) {
    case 128: case 134: case 149: return 4;
    case 129: case 131: case 133: return 5;
    case 130: case 135: case 137: case 150: return 6;
    case 132: case 138: return 7;
    case 136: case 151: return 8;
    case 139: case 140: case 141: case 142: case 143: case 146: return 3;
    case 144: return 13;
    case 145: return 10;
    default: return 0;
  }
}

long long monotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr std::uint8_t kBadCrc = 160, kBadAddr = 161, kBadCmd = 162, kBusError = 167;
// Slot 12 is the 12 V supply the analyser takes as its external supply voltage.
constexpr int kAlwaysSlots[] = {0, 12, 56, 15, 31, 47, 63, 79, 120};
constexpr double kPeriodSeconds = 0.010;  // one periodic frame
// The controller scans each zone and pressure once in 25 frames (250 ms); its other frames carry
// no slot. A slot with a value recurs no faster here: each heater reading is a heater command back.
constexpr int kFramesPerScan = 25;
constexpr int kNoSlot = 125;

}  // namespace

bool parseFault(const std::string& name, Fault* fault) {
  static const std::map<std::string, Fault> names = {
      {"none", Fault::None},           {"noanswer", Fault::NoAnswer},    {"badcrc", Fault::BadChecksum},
      {"short", Fault::ShortFrame},    {"otherecho", Fault::OtherEcho},  {"duplicate", Fault::Duplicate},
      {"late", Fault::Late},           {"error", Fault::ErrorReply},     {"stray", Fault::Stray},
      {"silence", Fault::Silence}};
  const auto it = names.find(name);
  // An unknown name leaves the output untouched.
  if (it == names.end()) return false;
  *fault = it->second;
  return true;
}

// Memory starts as 0xFF throughout, like erased memory, and the sheets are laid over it. loadBank
// takes the mutex itself, so it must not be held here.
Model::Model() : memory_(kBanks * kBankSize, 0xFF) {
  // Board memory holds consistent data sheets: the mainboard in bank 0, channels 1-4 in banks 1-4.
  loadBank(0, edsimage::bankImage(edsimage::Values::defaults(edsimage::Sheet::Mainboard)));
  for (int ch = 1; ch <= 4; ++ch) {
    // The columns' sensors read degrees directly (A 0, B 1, C 0, scaled by 1000), as the zone plant
    // gives them; generated curves would put the set points out of any heater's reach.
    edsimage::Values module = edsimage::Values::defaults(edsimage::Sheet::Module, ch);
    module.set("AMColParm1", 0);
    module.set("AMColParm2", 1000);
    module.set("AMColParm3", 0);
    // The three coefficients were changed after the defaults were made, so the checksums have to
    // be worked out again before the image is rendered.
    module.seal();
    loadBank(ch, edsimage::bankImage(edsimage::Values::defaults(edsimage::Sheet::Channel, ch), module));
  }
  for (int slot : kAlwaysSlots) slotsWithValues_.insert(slot);
  // Nominal readings that pass the analyser's start-up checks.
  for (int slot = 0; slot < kSlots; ++slot) adc_[slot] = presetCode(slot);
}

// Takes input in pieces of any size. Bytes of an unfinished frame wait in pending_ for the next
// call, and several frames in one piece are answered in order.
std::vector<Emission> Model::receive(const std::uint8_t* data, std::size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.insert(pending_.end(), data, data + size);
  std::vector<Emission> out;
  while (!pending_.empty()) {
    const std::size_t need = commandLength(pending_[0]);
    // The refused byte goes into the command log as well, so a test can see it.
    if (need == 0) {  // not a command: refuse the byte and resynchronise on the next one
      commands_.push_back(pending_[0]);
      commandTimes_.push_back(monotonicMs());
      pending_.erase(pending_.begin());
      out.push_back({{kBadCmd}, 0});
      continue;
    }
    // There is no timeout: an incomplete frame stays until enough further bytes arrive, and these
    // are then taken as its remainder.
    if (pending_.size() < need) break;
    std::vector<Emission> reply = execute(pending_.data(), need);
    out.insert(out.end(), reply.begin(), reply.end());
    // Erased after execution, because execute works directly on the bytes in pending_.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(need));
  }
  return out;
}

// Logs the command before checking it, so frames with a wrong checksum appear in the log too. Such
// a frame does not use up an injected fault.
std::vector<Emission> Model::execute(const std::uint8_t* frame, std::size_t size) {
  const std::uint8_t command = frame[0];
  commands_.push_back(command);
  commandTimes_.push_back(monotonicMs());
  if (byteSum(frame, size - 2) != le16(frame + size - 2)) return {{{kBadCrc}, 0}};
  const FaultOrder order = takeFault(command);
  // A refused or lost command changes nothing in the controller.
  if (order.fault == Fault::NoAnswer) return {};
  // The command is not executed, and the reply passed here is a placeholder that applyFault
  // replaces with the error code.
  if (order.fault == Fault::ErrorReply) return applyFault(order, {command}, false);
  std::vector<std::uint8_t> reply = answer(frame);
  // The other faults distort the reply after the command has taken effect. A single byte is an
  // echo or an error code and has no checksum; anything longer ends in one.
  return applyFault(order, reply, reply.size() > 1);
}

// Cases that end in break carry data and get a checksum at the bottom. Cases that return r
// acknowledge with the bare command byte, and refusals return a single error code.
std::vector<std::uint8_t> Model::answer(const std::uint8_t* f) {
  const std::uint8_t command = f[0];
  const auto unitFitted = [this](std::uint8_t unit) {
    // The high four bits of a unit are the channel: 0x26 belongs to channel 2 and needs bit 1 of
    // fitted_. Channel 0 is present at all times, and numbers above 4 are refused.
    const int channel = unit >> 4;
    return channel == 0 || (channel <= 4 && (fitted_ & (1u << (channel - 1))) != 0);
  };
  std::vector<std::uint8_t> r{command};
  switch (command) {
    case 128:  // identification, high byte first
      // Extension slots are tested first, so they answer whatever channels are fitted.
      if (f[1] >= ExtensionBus::kFirstUnit && f[1] < ExtensionBus::kFirstUnit + ExtensionBus::kSlots) {
        r.insert(r.end(), {0x00, static_cast<std::uint8_t>(bus_.boardType(f[1] - ExtensionBus::kFirstUnit))});
        break;
      }
      if (!unitFitted(f[1])) return {kBadAddr};
      if ((f[1] >> 4) == 0) {
        r.insert(r.end(), {0x63, 0x02});
      } else {
        r.insert(r.end(), {0x01, 0x03});
      }
      break;
    case 129: r.push_back(memory_[le16(f + 1)]); break;
    case 130: memory_[le16(f + 1)] = f[3]; return r;
    case 131: {
      const std::uint16_t a = le16(f + 1);
      r.push_back(memory_[a]);
      // The cast wraps the second address, so a word read at 0xFFFF takes its high byte from
      // address 0.
      r.push_back(memory_[static_cast<std::uint16_t>(a + 1)]);
      break;
    }
    case 132: {
      const std::uint16_t a = le16(f + 1);
      memory_[a] = f[3];
      memory_[static_cast<std::uint16_t>(a + 1)] = f[4];
      return r;
    }
    case 133: pwm_[f[1]] = f[2]; return r;
    case 134: r.push_back(pwm_[f[1]]); break;
    case 135: {
      if (!unitFitted(f[1])) return {kBadAddr};
      std::uint16_t value = discrete_[f[1]];
      // The low four bits of block 11 report the fitted channels in place of what was written
      // there.
      if (f[1] == 11) value = static_cast<std::uint16_t>((value & ~0xFu) | fitted_);
      value &= le16(f + 2);
      r.push_back(static_cast<std::uint8_t>(value & 0xFF));
      r.push_back(static_cast<std::uint8_t>(value >> 8));
      break;
    }
    case 136: {
      if (!unitFitted(f[1])) return {kBadAddr};
      const std::uint16_t mask = le16(f + 2);
      // Bits outside the mask keep their state: 0x0041 with mask 0x0040 and value 0 becomes
      // 0x0001.
      discrete_[f[1]] = static_cast<std::uint16_t>((discrete_[f[1]] & ~mask) | (le16(f + 4) & mask));
      return r;
    }
    case 137: {
      if (f[1] >= kSlots) return {kBadAddr};
      const std::uint32_t code = adc_[f[1]];
      // The data field has three bytes, but only the low 16 bits of the code are sent; the third
      // byte is 0.
      r.insert(r.end(), {static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>((code >> 8) & 0xFF), 0});
      break;
    }
    case 138: dac_[f[1]] = le24(f + 2); return r;
    case 140: periodic_ = true; return r;
    case 142: case 143: periodic_ = false; return r;
    case 144:
      pulses_.push_back({command, f[1], le16(f + 2), f[4], le24(f + 5), le24(f + 8)});
      return r;
    case 145: {
      pulses_.push_back({command, f[1], le16(f + 2), 0, le16(f + 4), le16(f + 6)});
      // A heater's zone joins the periodic frames once it is driven.
      const int zone = zones_.heaterCommand(f[1], le16(f + 2), le16(f + 4), le16(f + 6));
      if (zone >= 0) slotsWithValues_.insert(zone);
      return r;
    }
    case 146: runStartPending_ = true; return r;
    case 149: {
      std::uint16_t value = 0;
      // Reading an edge latch clears it, even if an injected fault then spoils the reply.
      if (!bus_.read(f[1], &value)) return {kBusError};
      r.push_back(static_cast<std::uint8_t>(value & 0xFF));
      r.push_back(static_cast<std::uint8_t>(value >> 8));
      break;
    }
    case 150:
      if (!bus_.write(f[1], le16(f + 2))) return {kBusError};
      return r;
    case 151: setPoints_[f[1]] = le24(f + 2); return r;
    default: return r;  // 139, 141: accepted
  }
  appendSum(r);
  return r;
}

// Returns the order to apply to this event, or a default one when nothing is due. With after = 2
// and count = 1 the first two events pass and the third is hit.
FaultOrder Model::takeFault(int key) {
  const auto it = faults_.find(key);
  if (it == faults_.end() || it->second.count <= 0) return {};
  if (it->second.after > 0) {
    --it->second.after;
    return {};
  }
  // Copied before the count drops, because erasing the entry invalidates the iterator.
  FaultOrder order = it->second;
  if (--it->second.count <= 0) faults_.erase(it);
  return order;
}

std::vector<Emission> Model::applyFault(const FaultOrder& order, std::vector<std::uint8_t> reply, bool dataReply) {
  switch (order.fault) {
    // Silence has meaning for periodic frames; for a command the reply goes out unchanged.
    case Fault::None: case Fault::Silence: return {{reply, 0}};
    case Fault::NoAnswer: return {};
    case Fault::BadChecksum:
      // XOR with a value other than zero is sure to change the byte, so the checksum cannot match
      // by chance. A bare echo has no checksum and is left alone.
      if (dataReply) reply.back() ^= 0x5A;
      return {{reply, 0}};
    case Fault::ShortFrame:
      // A 5-byte reply is cut to 2 bytes. A single-byte reply becomes empty.
      reply.resize(reply.size() > 1 ? reply.size() / 2 : 0);
      return {{reply, 0}};
    case Fault::OtherEcho:
      // A 4-byte reply is replaced by a 5-byte one, other lengths by a 4-byte one, so the length
      // differs from that of a 4- or 5-byte reply.
      if (dataReply) {  // a well-formed reply of another read, of another length
        std::vector<std::uint8_t> other = reply.size() == 4 ? std::vector<std::uint8_t>{131, 1, 2}
                                                            : std::vector<std::uint8_t>{129, 1};
        appendSum(other);
        return {{other, 0}};
      }
      // A bare echo turns into 140, or into 142 if 140 was the right answer.
      return {{{static_cast<std::uint8_t>(reply[0] == 140 ? 142 : 140)}, 0}};
    case Fault::Duplicate: return {{reply, 0}, {reply, 0}};
    case Fault::Late: return {{reply, kLateMs}};
    case Fault::ErrorReply: return {{{static_cast<std::uint8_t>(order.arg)}, 0}};
    // The stray byte goes first, and the correct reply follows it at once.
    case Fault::Stray: return {{{static_cast<std::uint8_t>(order.arg)}, 0}, {reply, 0}};
  }
  return {{reply, 0}};
}

// Alternates between two words that bit 7 tells apart, so it must be called once per frame. With
// the contactor on and a run start pending, the status word is 0x20 + 0x10 + 0x40 = 0x70, followed
// by 0x8F.
std::uint8_t Model::nextDigitalByte() {
  std::uint8_t d = 0;
  if (statusWordNext_) {
    d |= 1u << 5;                                  // power OK; bit 2 clear: external supply OK
    if (discrete_[8] & 64) d |= 1u << 4;           // contactor follows its output
    if (runStartPending_) d |= 1u << 6;            // run start, once after the start-run command
    runStartPending_ = false;
  } else {
    d = 0x80 | 0x0F;                               // extended word: no detector over its limit
  }
  statusWordNext_ = !statusWordNext_;
  return d;
}

// Each call that gets past the first check stands for one frame. While silent or stopped, the
// zones, the scan position and the pending faults all stand still.
std::vector<Emission> Model::periodicTick(long long nowMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!periodic_ || nowMs < silentUntilMs_) return {};
  const FaultOrder order = takeFault(kPeriodicKey);
  if (order.fault == Fault::Silence) {
    // The fault's argument is the length of the silence in milliseconds, counted from this frame,
    // which is itself left out.
    silentUntilMs_ = nowMs + order.arg;
    return {};
  }
  // Zones move by a fixed 10 ms per frame and not by the clock, so a late call does not make a
  // temperature jump.
  zones_.advance(kPeriodSeconds);
  // Overwrites the ADC codes of driven zones on each frame, which is why setAdc has to release a
  // zone before fixing its value.
  for (const auto& [zone, code] : zones_.codes()) adc_[static_cast<std::size_t>(zone)] = code;
  const std::vector<int> slots(slotsWithValues_.begin(), slotsWithValues_.end());
  // Fewer slots than a scan: the scan's rest carries none. More: one after the other, no gap.
  const int scanLength = std::max(kFramesPerScan, static_cast<int>(slots.size()));
  const int position = scanCursor_;
  scanCursor_ = (scanCursor_ + 1) % scanLength;
  const int slot = position < static_cast<int>(slots.size())
                       ? slots[static_cast<std::size_t>(slotCursor_++) % slots.size()]
                       : kNoSlot;
  const std::uint32_t value = slot == kNoSlot ? 0 : adc_[static_cast<std::size_t>(slot)];
  ++tick_;
  std::vector<std::uint8_t> f{static_cast<std::uint8_t>(slot)};
  for (int d = 0; d < 4; ++d) {
    // Detector signals are a small sawtooth that differs per channel: at tick 1 the third one is
    // 20000 + 2000 + 1 = 22001.
    const std::uint16_t sample = static_cast<std::uint16_t>(20000 + 1000 * d + (tick_ % 50));
    f.push_back(static_cast<std::uint8_t>(sample & 0xFF));
    f.push_back(static_cast<std::uint8_t>(sample >> 8));
  }
  f.insert(f.end(), {0, 0});  // detector ranges
  f.push_back(static_cast<std::uint8_t>(value & 0xFF));
  f.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
  f.push_back(nextDigitalByte());
  appendSum(f);
  // Applied after the frame is built, so a damaged frame has still used up its slot and a pending
  // run start. Fault kinds not listed are used up too, but the frame goes out intact.
  switch (order.fault) {
    case Fault::BadChecksum: f.back() ^= 0x5A; break;
    case Fault::ShortFrame: f.resize(f.size() / 2); break;
    case Fault::Stray: return {{{static_cast<std::uint8_t>(order.arg)}, 0}, {f, 0}};
    default: break;
  }
  return {{f, 0}};
}

bool Model::periodicRunning() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return periodic_;
}

void Model::inject(int key, const FaultOrder& order) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A new order replaces the one waiting for the same key; orders do not queue.
  faults_[key] = order;
}

void Model::setAdc(int slot, std::uint32_t code) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (slot < 0 || slot >= kSlots) return;
  // Takes the slot away from the zone simulation, whose next tick would otherwise overwrite the
  // code. Later heater commands for the slot no longer drive it.
  zones_.release(slot);
  adc_[slot] = code;
  slotsWithValues_.insert(slot);
}

// Takes effect with the next command, both in which units answer and in the low bits of block 11.
void Model::setFittedChannels(std::uint8_t mask) {
  std::lock_guard<std::mutex> lock(mutex_);
  fitted_ = mask & 0x0F;
}

// Returns a copy, so the caller can go through it while the line keeps adding commands.
std::vector<std::uint8_t> Model::commandLog() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}
// Entry n belongs to entry n of commandLog. The two calls lock separately, so the later one may
// already be longer.
std::vector<long long> Model::commandTimesMs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commandTimes_;
}
std::vector<PulseRecord> Model::pulseLog() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pulses_;
}
// Gives the stored outputs; the fitted-channel bits that a read of block 11 reports are not merged
// in.
std::uint16_t Model::discrete(std::uint8_t block) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return discrete_[block];
}
std::uint8_t Model::pwm(std::uint8_t id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pwm_[id];
}
std::uint32_t Model::dac(std::uint8_t id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dac_[id];
}
// The bank number wraps at 16. Bytes beyond the bank's size are ignored, and a shorter image
// leaves the rest of the bank as it was.
void Model::loadBank(int bank, const std::vector<std::uint8_t>& image) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::size_t base = static_cast<std::size_t>(bank & 15) * kBankSize;
  for (std::size_t i = 0; i < image.size() && i < kBankSize; ++i) memory_[base + i] = image[i];
}

void Model::setMemory(std::uint16_t address, std::uint8_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  memory_[address] = value;
}

std::uint8_t Model::memory(std::uint16_t address) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return memory_[address];
}
std::uint16_t Model::busRegister(std::uint8_t address) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bus_.peek(address);
}
bool Model::setBoard(int slot, int type) {
  std::lock_guard<std::mutex> lock(mutex_);
  return bus_.setBoard(slot, type);
}
bool Model::setBoardInputs(int slot, std::uint8_t levels) {
  std::lock_guard<std::mutex> lock(mutex_);
  return bus_.setInputs(slot, levels);
}
bool Model::setBoardEdges(int slot, std::uint8_t positive, std::uint8_t negative) {
  std::lock_guard<std::mutex> lock(mutex_);
  return bus_.setEdges(slot, positive, negative);
}
double Model::zoneTemperature(int slot) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return zones_.temperature(slot);
}
std::uint32_t Model::setPoint(std::uint8_t block) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return setPoints_[block];
}

}  // namespace iocsim
