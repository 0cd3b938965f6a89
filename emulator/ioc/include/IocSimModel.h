#pragma once
// The simulated IO controller's model: command frames in, reply bytes out, and the periodic frames
// it sends on its own. No I/O here, so the pty front end, the tests and the emulator share it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "IocSimExtensionBus.h"
#include "IocSimPlant.h"

namespace iocsim {

// Faults the model can be told to make, per command code or for the periodic frames.
enum class Fault {
  None,
  NoAnswer,     // swallow the command
  BadChecksum,  // answer with a wrong checksum (data replies and periodic frames)
  ShortFrame,   // answer with the frame cut short
  OtherEcho,    // answer with another command's echo (or, for a read, another read's reply)
  Duplicate,    // answer twice
  Late,         // answer after the link's 500 ms wait
  ErrorReply,   // answer with error code `arg` (160-167)
  Stray,        // send stray byte `arg` (e.g. 147 or 155) before the answer
  Silence,      // periodic only: send no frames for `arg` ms
};

// Key for periodic-frame faults.
constexpr int kPeriodicKey = 256;

struct FaultOrder {
  Fault fault = Fault::None;
  int count = 0;  // how many commands (or frames) get it
  int arg = 0;
  int after = 0;  // commands of that code let through before the first faulty one
};

// Bytes to write and when, relative to now.
struct Emission {
  std::vector<std::uint8_t> bytes;
  int delayMs = 0;
};

struct PulseRecord {
  std::uint8_t command;  // 144 pulse or 145 toggle
  std::uint8_t block;
  std::uint16_t mask;
  std::uint8_t polarity;
  std::uint32_t time1;
  std::uint32_t time2;
};

// Parses a fault name ("noanswer", "badcrc", "short", "otherecho", "duplicate", "late", "error",
// "stray", "silence"); false for an unknown one.
bool parseFault(const std::string& name, Fault* fault);

// Offset code of every multiplexer's offset input at start.
constexpr std::uint32_t kPresetOffsetCode = 1000;
// The code a slot starts with: its nominal supply, reference or sensor value (10 V references,
// +-15 V, 5.25 V, 12 V, 5 V, heater 12 V and valve 13.5 V supplies, NTC 25 C, PT100 30 C,
// 100 kPa) turned into a code above the offset; mid-scale for the other slots.
std::uint32_t presetCode(int slot);

class Model {
 public:
  static constexpr std::size_t kBanks = 16;
  static constexpr std::size_t kBankSize = 4096;
  static constexpr int kSlots = 128;
  static constexpr int kLateMs = 700;

  Model();

  // Feeds bytes from the line; returns what to send back. Incomplete frames wait for more bytes.
  std::vector<Emission> receive(const std::uint8_t* data, std::size_t size);
  // The next periodic frame (with any periodic fault applied), or nothing while stopped or silent.
  // The slots with values take turns; each recurs at most once in 25 frames, the controller's scan
  // (frames without a slot carry slot 125, value 0). `nowMs` is a monotonic time used for the
  // silence fault.
  std::vector<Emission> periodicTick(long long nowMs);
  bool periodicRunning() const;

  void inject(int key, const FaultOrder& order);
  void setAdc(int slot, std::uint32_t code);
  void setFittedChannels(std::uint8_t mask);
  // Board memory: a whole bank (from address bank * 4096), or one byte.
  void loadBank(int bank, const std::vector<std::uint8_t>& image);
  void setMemory(std::uint16_t address, std::uint8_t value);
  // Extension-bus boards and their inputs (see ExtensionBus); false for a bad slot or type.
  bool setBoard(int slot, int type);
  bool setBoardInputs(int slot, std::uint8_t levels);
  bool setBoardEdges(int slot, std::uint8_t positive, std::uint8_t negative);

  // Inspection (copies, under the model's lock).
  std::vector<std::uint8_t> commandLog() const;
  // When each logged command came, in monotonic milliseconds.
  std::vector<long long> commandTimesMs() const;
  std::vector<PulseRecord> pulseLog() const;
  std::uint16_t discrete(std::uint8_t block) const;
  std::uint8_t pwm(std::uint8_t id) const;
  std::uint32_t dac(std::uint8_t id) const;
  std::uint8_t memory(std::uint16_t address) const;
  std::uint16_t busRegister(std::uint8_t address) const;
  std::uint32_t setPoint(std::uint8_t block) const;
  // A heated zone's temperature (its PT100 slot: 7, 16n, 16n + 1).
  double zoneTemperature(int slot) const;

 private:
  std::vector<Emission> execute(const std::uint8_t* frame, std::size_t size);
  std::vector<std::uint8_t> answer(const std::uint8_t* frame);
  std::vector<Emission> applyFault(const FaultOrder& order, std::vector<std::uint8_t> reply, bool dataReply);
  FaultOrder takeFault(int key);
  std::uint8_t nextDigitalByte();

  mutable std::mutex mutex_;
  std::vector<std::uint8_t> pending_;
  std::array<std::uint16_t, 256> discrete_{};
  std::vector<std::uint8_t> memory_;
  std::array<std::uint32_t, kSlots> adc_{};
  std::set<int> slotsWithValues_;
  std::array<std::uint8_t, 256> pwm_{};
  std::array<std::uint32_t, 256> dac_{};
  std::array<std::uint32_t, 256> setPoints_{};
  ExtensionBus bus_;
  ZonePlant zones_;
  std::vector<PulseRecord> pulses_;
  std::vector<std::uint8_t> commands_;
  std::vector<long long> commandTimes_;
  std::map<int, FaultOrder> faults_;
  std::uint8_t fitted_ = 0x01;
  bool periodic_ = false;
  bool runStartPending_ = false;
  bool statusWordNext_ = true;
  int slotCursor_ = 0;
  int scanCursor_ = 0;  // the frame's place in the controller's scan
  std::uint32_t tick_ = 0;
  long long silentUntilMs_ = 0;
};

}  // namespace iocsim
