#pragma once
// The legacy serial data stream (Wren, Finch, Heron): the letters B and A start and stop the
// analysis, and each stored point of channels 1 and 2 goes to the line as one 6- or 8-byte message of
// 3-byte sign-magnitude values. Its settings are changed by the legacy command handlers.
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "DataStream.h"

namespace legacyds {

// Range, divisors and form as one snapshot of the settings.
struct Scaling {
  std::uint8_t range[2] = {1, 1};
  std::uint8_t low[2] = {64, 64};
  std::uint8_t medium[2] = {4, 4};
};

// The 3-byte sign-magnitude value of a stored point of a channel (0 or 1 in `s`).
std::array<std::uint8_t, 3> encodeValue(std::int32_t v, const Scaling& s, int channelIndex);
// The message of one point: 6 bytes unsynchronised, 8 synchronised (0x16, values, counter).
std::vector<std::uint8_t> buildMessage(const chanData_t& point, const Scaling& s, bool synchronised,
                                       std::uint8_t counter);
// The current settings.
Scaling scaling();

// Gathers the letters of the stream's queue and runs A and B (exposed for tests and fuzzing).
void receiveLetter(std::uint8_t byte);
// Settings and state back to program start (tests).
void reset();
// Points of the current run the send task has handled; -1 before the first run since start.
long counter();
bool running();

}  // namespace legacyds

unsigned char GetDSWrenRange(unsigned long ulChannel);
void SetDSWrenRange(unsigned long ulChannel, unsigned char ucRange);
void SetDSWrenDataProtocol(unsigned long ulDataProtocol);
unsigned long GetDSWrenDataProtocol();
void SetDSRunTime(unsigned long ulChannel, long lRunTime);
void SetDSMethodChanged(unsigned char bMethodParamChanged);
// iChannel 0 or 1; 0 when both divisors were accepted and stored, else 1 and nothing changes.
unsigned char SetDSDividingParams(int iChannel, unsigned char ucLow, unsigned char ucMedium);

// Starts the legacy server and send tasks on `session` (the persistent serial session); they run
// until DataStreamLegacyStop. 0, or the failing status.
unsigned long DataStreamLegacyStart(xDS_t* session);
void DataStreamLegacyStop();
