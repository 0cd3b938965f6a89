#pragma once
// The legacy single-letter command sets (Wren, Finch, Heron) on the first serial port: the command
// table, the value encodings, and the server that gathers a command's bytes, holds the internal
// parameter-server connection and runs the handlers.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ControlCredential.h"
#include "IpParams.h"

namespace legacy {

// Data bytes after `letter`; -1 for a letter the sets do not know.
int GetBytesToFollow(char letter);
// The letter is a method-setting command (its acceptance marks the method as changed).
bool isMethod(unsigned char letter);

// Half away from zero; NaN gives 0, values beyond a long are clamped.
long DBLToLNG(double d);
// The three bytes LSB, XSB, MSB of the 4606-based encoding; NaN gives 0, 0, 0 and out-of-range
// values are clamped to the field.
std::array<std::uint8_t, 3> DblTo3ByteResponse(double d);
// The low three bytes of `value`, least significant first, clamped to -0x800000..0xFFFFFF.
std::array<std::uint8_t, 3> To3Bytes(long value);
// Column head pressure as sent in the reply frames of `mode`.
long PressureForMode(eSerialProtocol_t mode, double p);

// The line's view of command boundaries: the letters "A" and "B" at a boundary belong to the
// legacy data stream; every other byte goes to the command server.
class LineReader {
 public:
  // True when `byte` is for the command server.
  bool forServer(std::uint8_t byte);

 private:
  int pending_ = 0;
};

// Gathers the bytes of one command: its letter, then as many data bytes as the table gives.
class CommandGatherer {
 public:
  enum class Result { Dropped, Pending, Complete };
  // Unknown letters (and counts beyond the buffer) are dropped; a complete command stays readable
  // until the next byte.
  Result take(std::uint8_t byte);
  std::uint8_t letter() const { return buffer_[0]; }
  // Data byte i (0-based) of the command.
  std::uint8_t data(int i) const { return buffer_[static_cast<std::size_t>(i) + 1]; }

 private:
  static constexpr int kMaxData = 1024;
  std::array<std::uint8_t, kMaxData + 1> buffer_{};
  int paramCount_ = 0;
  int paramIndex_ = 0;
};

// What the sets need of the legacy data stream; every hook may be null.
struct DataStreamHooks {
  std::function<void(int)> setMethodChanged;
  std::function<void(int channel, int range)> setWrenRange;
  std::function<int(int channel)> getWrenRange;
  std::function<void(int synchronised)> setWrenDataProtocol;
  std::function<void(int channel, int runTime)> setRunTime;
};

struct InstrumentConfig {
  bool bValid = false;
  std::uint8_t bChanInstalled[4] = {0, 0, 0, 0};
  std::uint8_t bHeatedInjInstalled[2] = {0, 0};
  std::uint8_t bBackFlushInstalled[2] = {0, 0};
  std::uint8_t bHeatedSampLinInstalled = 0;
  std::uint8_t ucStatusByte = 0;
  std::uint8_t cMetAutoRunStatus = 0;
  std::uint8_t cMetNumberOfRuns = 1;
  std::uint8_t cMetExternalWaitReady = 0;
  std::uint8_t cMetRunIntervalTime = 255;
};

struct LegacyOptions {
  eSerialProtocol_t mode = eWren;
  // Whether the ten characters of a "Y" check field are the configured value; null: the stored
  // setting (serviceCheckCredential).
  std::function<bool(const std::string&)> serviceCheck;
  // Pause between "F" and its "D" answer.
  std::function<void(std::chrono::milliseconds)> sleep;
  std::function<std::chrono::steady_clock::time_point()> now;
};

class LegacyCommandServer {
 public:
  // `send` takes one whole answer; it is never called with a part of one.
  LegacyCommandServer(LegacyOptions options, DataStreamHooks hooks,
                      std::function<void(const std::vector<std::uint8_t>&)> send);
  ~LegacyCommandServer();

  // One received byte: gathers it and runs the command once it is complete.
  void receive(std::uint8_t byte);

  // Opens the internal controller connection when none is open (shared with the data stream).
  unsigned long InitPloverConnection();
  unsigned long connectionHandle() const;
  void BreakPloverConnection();

  const InstrumentConfig& config() const { return ic_; }

 private:
  long dispatch();
  long channelCommand(int channel, long (LegacyCommandServer::*handler)(int));
  unsigned long DetermineInstrumentConfiguration();
  unsigned long PresetMethodParam();
  bool ChannelInRange(int channel) const;
  long OutOfRange();
  std::uint8_t param(int i) const { return gatherer_.data(i); }
  long param3() const;
  unsigned long read(unsigned long channel, unsigned long parm, double* real, long* integer);
  unsigned long write(unsigned long channel, unsigned long parm, double real, long integer);
  void answer(const std::vector<std::uint8_t>& bytes);

  // Queries and service commands.
  long cmdQuestionMark();
  long cmdCH(int channel);
  long cmdD();
  long cmdF();
  long cmdG();
  long cmdI();
  long cmdJ();
  long cmdK();
  long cmdLM(int channel);
  long cmdN();
  long cmdY();
  std::array<std::uint8_t, 14> replyFrame(int channel);
  std::array<std::uint8_t, 23> methodBlock(int channel);

  // Method setters.
  long setColumnTemperature(int channel);
  long setRunTime(int channel);
  long setFilament(int channel);
  long setOffset(int channel);
  long setSensitivity(int channel);
  long setInjectionTime(int channel);
  long setInjectorTemperature(int channel);
  long setInjectorType(int channel);
  long setColumnType(int channel);
  long setCarrierGas(int channel);
  long setInitialTime(int channel);
  long setInitialPressure(int channel);
  long setPressureRise(int channel);
  long setFinalPressure(int channel);
  long setBackflushTime(int channel);
  long setSampleTime();
  long setActiveModules();

  LegacyOptions options_;
  DataStreamHooks hooks_;
  std::function<void(const std::vector<std::uint8_t>&)> send_;
  CommandGatherer gatherer_;
  InstrumentConfig ic_;
  int wrongChecks_ = 0;
  std::chrono::steady_clock::time_point lockedUntil_{};
};

// The handle the legacy sets and their data stream share; one guarded opening for both.
std::mutex& connectionMutex();
// The shared handle; 0 while none is open.
unsigned long connectionHandleValue();
// Opens the shared controller connection when none is open (the instrument configuration is read
// by the command server at its next byte). 0, or the failing status.
unsigned long openConnection();
// Writes the method to persistent storage over the shared connection (command 15).
unsigned long StoreMethodInFlash();

// The ten-digit value the "Y" check field must carry: a setting kept as a salted hash under the
// root; the default is in use (and logged once) until a site sets its own.
extern const char* const kDefaultServiceCheck;
HashedCredential& serviceCheckCredential();

}  // namespace legacy
