#pragma once
// The first serial port in a legacy command mode (Wren, Finch, Heron): reads the line, hands the
// command bytes to the legacy command server and the letters A and B to the legacy data stream, and
// writes the answer queue (command answers and stream messages, each whole) to the line.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "IpParams.h"
#include "LegacyCommands.h"

// Opens `port` at the mode's line settings and starts the line tasks; they wait for `ready` before
// they serve. A null `serviceCheck` checks "Y" against the stored setting. 0, or the failing status.
unsigned long InstLegacySerialStart(unsigned port, eSerialProtocol_t mode, const std::atomic<bool>* ready,
                                    std::function<bool(const std::string&)> serviceCheck = nullptr);
// Stops the tasks, closes the line and gives the internal connection back.
void InstLegacySerialStop();

// Bytes the answer queue holds before posting waits.
constexpr std::size_t kLegacyAnswerQueueBytes = 100;
// Bytes the stream-letter queue holds; letters beyond are dropped.
constexpr std::size_t kLegacyLetterQueueBytes = 100;

// The legacy data stream's side of the line.
// Takes one A or B, waiting up to `timeout`; false on a time-out or while no line is open.
bool LegacyStreamLetterTake(std::uint8_t& letter, std::chrono::milliseconds timeout);
// Posts one whole message to the answer queue, waiting while the queue is full; false when no line
// is open, it is closing or `abandon` is raised meanwhile (the message is not sent).
bool LegacyAnswerPost(const std::vector<std::uint8_t>& message, const std::atomic<bool>* abandon = nullptr);
// Empties the answer queue and the stream-letter queue.
void HserQueueFlush();
// Messages the answer queue took since the line opened (benchmarks, tests).
std::uint64_t LegacyAnswerPosts();
// The setters of the legacy data stream that the command handlers call; registered by the stream.
void InstLegacySetDataStreamHooks(const legacy::DataStreamHooks& hooks);
