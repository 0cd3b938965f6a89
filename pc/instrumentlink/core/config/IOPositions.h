#pragma once
// Module DIOposition: the I/O position table. It maps a role and an ordinal (the second alarm
// relay, the first digital input) to the physical point (number, board, channel) and names it for
// the user ("Board #0, BASIC board, Address=3, Channel 5"). The layout follows from the
// configuration: the boards found and their kinds, the stream selector and the counts in use.
#include "ConfigRecords.h"

#include <array>
#include <cstdint>
#include <string>

namespace DIOposition {

// I/O kinds.
enum IOKind : std::uint8_t {
  ioStreamOutput = 0,
  ioAlarmRelay = 1,
  ioTimedRelay = 2,
  ioDigitalInput = 3,
  io420mAOutput = 4,
  ioAnalogInput = 5,
};

// Board kinds: CConfig.TypeBoard's values and the main board's three groups.
enum BoardKind : std::uint8_t {
  bkBasic = 1,
  bkAnalog = 2,
  bkDigital = 3,
  bkFerrimont = 14,
  bkExtensionBox = 15,
  bkMainRelays = 100,
  bkMainDigitalInputs = 101,
  bkMainAnalogInputs = 102,
};

struct IOPoint {
  std::uint8_t kind;       // IOKind
  std::uint8_t board;      // board index 0-7; 0 for the main board's groups
  std::uint8_t boardKind;  // BoardKind
  std::uint8_t channel;    // 0-based, but 1-based for analog inputs
  std::uint8_t number;     // within its numbering, from 1
  bool operator==(const IOPoint& o) const {
    return kind == o.kind && board == o.board && boardKind == o.boardKind && channel == o.channel &&
           number == o.number;
  }
};

constexpr int kTableSize = 81;
// Lookups see indexes 0-79 only.
constexpr int kSearchedEntries = 80;

struct IOTable {
  std::array<IOPoint, kTableSize> points{};
  int count = 0;  // entries written, from index 0
};

// The layout the configuration gives. Run-time error 9 when it needs more than 81 points or when
// TotalDetectedExtBoards names a board beyond index 7.
IOTable BuildIOTable(const CConfig& config);

// Board kind k's text for board b: "Board #<b>, BASIC board, Address=<address & 7>", the main
// board's group name (BASIC-BOARD-... while boards were found, else ON-BOARD-...), or "".
std::string BoardText(const CConfig& config, int board, int boardKind);
// The point's own text: "Channel <n>", "External Relay #1", "Opto input", ... or "" for an unknown kind.
std::string PointText(int boardKind, int kind, int channel);

// The nIO-th entry (from 1, in table order, among indexes 0-79) of kind nTypeIO in `table`: its
// index, its number in nFoundIOnum and "<board text>, <point text>" in strIO. -1 with both outputs
// unchanged when there is none.
std::int16_t FindIOPosition(const IOTable& table, const CConfig& config, std::int16_t nTypeIO, std::int16_t nIO,
                            std::int16_t& nFoundIOnum, std::string& strIO);

// FindIOPosition on this thread's table, built from the shared configuration on the first call
// and kept from then on, also when the configuration changes. A failed build (run-time error 9)
// leaves the table unbuilt, so the next call builds again. Run-time error 91 while the Osprey
// module holds no configuration.
std::int16_t GetIOPosition(std::int16_t nTypeIO, std::int16_t nIO, std::int16_t& nFoundIOnum, std::string& strIO);

}  // namespace DIOposition
