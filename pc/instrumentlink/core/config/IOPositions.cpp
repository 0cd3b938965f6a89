/*
 * Lays out the instrument's I/O points as one table and answers lookups by role and ordinal.
 * GetIOPosition has Builder fill this thread's table once and passes it to FindIOPosition, which
 * scans for the wanted entry and composes its text through BoardText and PointText. The assign
 * calls in Builder share one set of counters, so the order in which boards are visited decides
 * which board gets which role. Points are fixed when the table is built, while texts are made at
 * each lookup from the configuration passed in.
 */
#include "IOPositions.h"

#include "OspreyModule.h"
#include "RuntimeError.h"

namespace DIOposition {

namespace {

// Places the points of one board after another, with the counters the layout keeps
// across boards: relay numbers R (outputs and digital inputs), digital numbers D (points of BASIC
// and DIGITAL boards and digital inputs) and the counts assigned per role.
class Builder {
 public:
  // Limits are read once here, but the configuration itself is held by reference and is asked for
  // board kinds during build, so it must outlive the Builder.
  explicit Builder(const CConfig& config)
      : config_(config),
        sampler_(config.AutoSamplerIndex() == 1),
        maxStreams_(config.SamplerMaxStreams()),
        maxAlarms_(config.MaxRelayAlarms()),
        maxTimed_(config.MaxTXEvents()),
        maxDigitalIn_(config.MaxDigitalInputs()),
        max420mA_(config.Max420mASignals()),
        maxAnalogIn_(config.MaxAnalogInputs()),
        boards_(config.TotalDetectedExtBoards()) {}

  // Extension boards come before the main board's groups, which therefore get what is left over.
  // Example without sampler, with 3 alarms, 2 timed relays, 3 digital inputs and one BASIC board:
  // channels 0-2 become alarms (relays 1-3), channels 3-4 timed relays (4-5) and channels 5-7
  // digital inputs numbered 6-8, leaving nothing for the main relays and main digital inputs.
  IOTable build() {
    const int basic = findBoard(bkBasic, 0);
    if (basic >= 0) assign(basic, bkBasic, 8);  // only the first BASIC board
    everyBoard(bkDigital, 8);
    everyBoard(bkAnalog, 8);
    everyBoard(bkFerrimont, 14);
    everyBoard(bkExtensionBox, 8);
    assign(0, bkMainRelays, 2);
    assign(0, bkMainDigitalInputs, 3);
    assign(0, bkMainAnalogInputs, 6);
    return table_;
  }

 private:
  // The first board from `first` on of that kind, or -1. CConfig.TypeBoard refuses an index
  // beyond 7 with run-time error 9, so a board count above 8 fails here.
  int findBoard(int kind, int first) const {
    for (int b = first; b < boards_; ++b)
      if (config_.TypeBoard(static_cast<std::int16_t>(b)) == kind) return b;
    return -1;
  }

  void everyBoard(int kind, int points) {
    // Resuming at b + 1 visits each matching board once in index order; -1 ends the loop, at once
    // when no board matches.
    for (int b = findBoard(kind, 0); b >= 0; b = findBoard(kind, b + 1)) assign(b, kind, points);
  }

  // Holds back the later roles while the selector still lacks outputs. With 10 streams and two
  // DIGITAL boards, the first gives 8 outputs, the second 2, and alarms start at the second
  // board's channel 2.
  bool streamsComplete() const { return !sampler_ || streams_ >= maxStreams_; }

  void write(int kind, int board, int boardKind, int channel, int number) {
    // Checked before the write, so index 80 is the last that can be filled.
    if (table_.count >= kTableSize) throw RuntimeError(RuntimeError::SubscriptOutOfRange, "DIOposition.BuildIOTable");
    table_.points[static_cast<std::size_t>(table_.count++)] =
        IOPoint{static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(board), static_cast<std::uint8_t>(boardKind),
                static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(number)};
  }

  // Up to `capacity` points of board `board` of kind `kind`: outputs to the stream selector, then
  // alarms, then timed relays; the rest become digital inputs only once every output role is full.
  void assign(int board, int kind, int capacity) {
    int used = 0, channel = 0;
    const bool digitalNumbered = kind == bkBasic || kind == bkDigital;
    // The counters step before the write and the channel after it, which makes numbers start at 1
    // and channels at 0. `count` is the role's own total, shared by all boards.
    const auto output = [&](int ioKind, int& count) {
      ++used;
      ++count;
      ++relay_;
      // Outputs on BASIC and DIGITAL boards use up digital numbers too, so a digital input that
      // follows 5 such outputs is number 6. Outputs on other kinds advance the relay number alone.
      if (digitalNumbered) ++digital_;
      write(ioKind, board, kind, channel, relay_);
      ++channel;
    };
    if (kind == bkBasic || kind == bkDigital || kind == bkFerrimont || kind == bkExtensionBox || kind == bkMainRelays) {
      if (sampler_ && streams_ < maxStreams_) {
        // The first pass needs no capacity test, because `used` is 0 here and build passes
        // positive capacities.
        do {
          output(ioStreamOutput, streams_);
        } while (streams_ < maxStreams_ && used < capacity);
      }
      while (streamsComplete() && alarms_ < maxAlarms_ && used < capacity) output(ioAlarmRelay, alarms_);
      // A role with a maximum of 0 counts as full from the start, so timed relays can begin
      // without a single alarm relay.
      while (streamsComplete() && alarms_ >= maxAlarms_ && timed_ < maxTimed_ && used < capacity)
        output(ioTimedRelay, timed_);
    }
    if (kind == bkBasic || kind == bkDigital || kind == bkMainDigitalInputs) {
      // `used` carries over from the outputs above, so on a BASIC or DIGITAL board inputs get just
      // the remaining points.
      while (streamsComplete() && alarms_ >= maxAlarms_ && timed_ >= maxTimed_ && digitalIn_ < maxDigitalIn_ &&
             used < capacity) {
        ++used;
        ++digitalIn_;
        ++digital_;
        ++relay_;
        write(ioDigitalInput, board, kind, channel, digital_);
        ++channel;
      }
    }
    if (kind == bkAnalog) {
      // Current outputs don't wait for the relay roles and have their own numbering. With 10
      // signals and two ANALOG boards, the first holds numbers 1-8 and the second 9-10 on its
      // channels 0 and 1.
      while (out420mA_ < max420mA_ && used < capacity) {
        ++used;
        ++out420mA_;
        write(io420mAOutput, board, kind, channel, out420mA_);
        ++channel;
      }
    }
    if (kind == bkMainAnalogInputs) {
      while (analogIn_ < maxAnalogIn_ && used < capacity) {
        ++used;
        ++analogIn_;
        ++channel;  // analog inputs count their channels from 1
        write(ioAnalogInput, board, kind, channel, analogIn_);
      }
    }
  }

  const CConfig& config_;
  const bool sampler_;
  const int maxStreams_, maxAlarms_, maxTimed_, maxDigitalIn_, max420mA_, maxAnalogIn_, boards_;
  int relay_ = 0, digital_ = 0;
  int streams_ = 0, alarms_ = 0, timed_ = 0, digitalIn_ = 0, out420mA_ = 0, analogIn_ = 0;
  IOTable table_;
};

// Null tells BoardText that the kind is no extension board, so it goes on to the main board's
// groups.
const char* boardKindText(int boardKind) {
  switch (boardKind) {
    case bkBasic: return ", BASIC board";
    case bkAnalog: return ", ANALOG board";
    case bkDigital: return ", DIGITAL board";
    case bkFerrimont: return ", FERRIMONT board";
    case bkExtensionBox: return ", EXTENSION BOX";
    default: return nullptr;
  }
}

// `built` is kept apart from the table because a layout without any points is a valid result with
// count 0.
struct ModuleState {
  bool built = false;
  IOTable table;
};

// Module state per thread, as every module's.
ModuleState& state() {
  thread_local ModuleState s;
  return s;
}

}  // namespace

IOTable BuildIOTable(const CConfig& config) { return Builder(config).build(); }

std::string BoardText(const CConfig& config, int board, int boardKind) {
  // The board index and its address are used for extension boards alone. The mask keeps the low
  // three bits: 43 & 7 gives 3.
  if (const char* text = boardKindText(boardKind))
    return "Board #" + std::to_string(board) + text + ", Address=" +
           std::to_string(config.BoardAddress(static_cast<std::int16_t>(board)) & 7);
  const bool boardsFound = config.TotalDetectedExtBoards() > 0;
  switch (boardKind) {
    case bkMainRelays: return boardsFound ? "BASIC-BOARD-RELAYS" : "ON-BOARD-RELAYS";
    case bkMainDigitalInputs: return boardsFound ? "BASIC-BOARD-DIGITAL_INPUTS" : "ON-BOARD-DIGITAL_INPUTS";
    case bkMainAnalogInputs: return boardsFound ? "BASIC-BOARD-ANALOG_INPUTS" : "ON-BOARD-ANALOG_INPUTS";
    default: return std::string();
  }
}

// Stored channels count from 0 and are shown from 1, so channel 4 reads "Channel 5". Analog inputs
// are stored from 1 already and are shown unchanged.
std::string PointText(int boardKind, int kind, int channel) {
  const std::string numbered = "Channel " + std::to_string(channel + 1);
  switch (kind) {
    case ioStreamOutput:
    case ioAlarmRelay:
    case ioTimedRelay:
      if (boardKind != bkMainRelays) return numbered;
      return channel == 0 ? "External Relay #1" : channel == 1 ? "External Relay #2" : "X";
    case ioDigitalInput:
      if (boardKind != bkMainDigitalInputs) return numbered;
      switch (channel) {
        case 0: return "Opto input";
        case 1: return "Ext.digital In #1";
        case 2: return "Ext.digital In #2";
        default: return "X";
      }
    case io420mAOutput: return numbered;
    case ioAnalogInput: return "Channel " + std::to_string(channel);
    default: return std::string();
  }
}

std::int16_t FindIOPosition(const IOTable& table, const CConfig& config, std::int16_t nTypeIO, std::int16_t nIO,
                            std::int16_t& nFoundIOnum, std::string& strIO) {
  // Only written entries count: an unwritten slot is no point of kind 0.
  const int searched = table.count < kSearchedEntries ? table.count : kSearchedEntries;
  int seen = 0;
  for (int i = 0; i < searched; ++i) {
    const IOPoint& p = table.points[static_cast<std::size_t>(i)];
    // `seen` advances for entries of the wanted kind alone, thanks to the short-circuit. For kinds
    // 0, 1, 1, 2 and the second entry of kind 1, it reaches 2 at index 2. An nIO of 0 or less
    // matches nothing.
    if (p.kind != nTypeIO || ++seen != nIO) continue;
    // The text is finished before either output is assigned, so an error raised while composing it
    // leaves both as they were.
    std::string text = BoardText(config, p.board, p.boardKind) + ", " + PointText(p.boardKind, p.kind, p.channel);
    nFoundIOnum = p.number;
    strIO = std::move(text);
    return static_cast<std::int16_t>(i);
  }
  return -1;
}

std::int16_t GetIOPosition(std::int16_t nTypeIO, std::int16_t nIO, std::int16_t& nFoundIOnum, std::string& strIO) {
  const auto config = Osprey::GetConfig();
  // Tested on each call, even when the table exists, since the texts still need the configuration.
  if (!config) throw RuntimeError(RuntimeError::ObjectVariableNotSet, "DIOposition.GetIOPosition");
  ModuleState& s = state();
  if (!s.built) {
    s.table = BuildIOTable(*config);
    // Set after the assignment, so an exception from the build skips it.
    s.built = true;
  }
  return FindIOPosition(s.table, *config, nTypeIO, nIO, nFoundIOnum, strIO);
}

}  // namespace DIOposition
