/*
 * Lays out the requested I/O points on the boards in one pass, all of it in the constructor.
 * Boards are visited in a fixed order of types, with the main board's groups last, and each visit
 * gives its channels to whatever is still unplaced. The counts in placed_ carry over from board to
 * board, so a point that finds no room moves on to the next suitable group. What remains after the
 * last group becomes a shortage text, and the accessors then only read the finished rows.
 */
#include "IoPositionTable.h"

#include "ConfigRecords.h"
#include "IOPositions.h"

#include <algorithm>

namespace configurator {

namespace {

using namespace DIOposition;

constexpr int kMaxBoards = 8;  // the record's board list

// The index counts from zero; outside the two main board groups, index 0 gives "1".
std::string channelText(int group, int index) {
  if (group == bkMainRelays || group == bkMainDigitalInputs)
    return PointText(group, group == bkMainRelays ? ioAlarmRelay : ioDigitalInput, index);
  return std::to_string(index + 1);
}

}  // namespace

const IoPositionTable::Row& IoPositionTable::Header() {
  static const Row header{"#", "I/O", "Board ID, Type, Address", "Channel", "Description"};
  return header;
}

const std::array<int, IoPositionTable::kColumns>& IoPositionTable::WidthsTwips() {
  static const std::array<int, kColumns> widths{500, 1500, 3500, 1400, 3000};
  return widths;
}

// The clamp also turns a negative count into zero, which leaves only the main board's groups to
// fill.
IoPositionTable::IoPositionTable(const CConfig& config)
    // A count beyond the record's eight boards would address boards that it does not hold.
    : config_(config), boards_(std::clamp<int>(config.TotalDetectedExtBoards(), 0, kMaxBoards)) {
  // Only the first BASIC board gets rows, while the loops below take every board found of their
  // type.
  const int basic = findBoard(bkBasic, 0);
  if (basic >= 0) fillGroup(basic, bkBasic, 8);
  // DIGITAL boards are looked for from index 1 on.
  for (int b = findBoard(bkDigital, 1); b >= 0; b = findBoard(bkDigital, b + 1)) fillGroup(b, bkDigital, 8);
  for (int b = findBoard(bkAnalog, 0); b >= 0; b = findBoard(bkAnalog, b + 1)) fillGroup(b, bkAnalog, 8);
  for (int b = findBoard(bkFerrimont, 0); b >= 0; b = findBoard(bkFerrimont, b + 1)) fillGroup(b, bkFerrimont, 14);
  for (int b = findBoard(bkExtensionBox, 0); b >= 0; b = findBoard(bkExtensionBox, b + 1))
    fillGroup(b, bkExtensionBox, 8);
  // These groups are not looked up in the board list, so they are filled even when it is empty;
  // the 0 only fills the board argument.
  fillGroup(0, bkMainRelays, 2);
  fillGroup(0, bkMainDigitalInputs, 3);
  fillGroup(0, bkMainAnalogInputs, 6);

  const auto shortage = [this](int requested, const char* ending) {
    shortages_.push_back("There are not enough I/O's to provide " + std::to_string(requested) + ending);
  };
  if (config_.AutoSamplerIndex() == 1 && placed_[Stream] < config_.SamplerMaxStreams())
    shortage(config_.SamplerMaxStreams(), " streams");
  if (placed_[Alarm] < config_.MaxRelayAlarms()) shortage(config_.MaxRelayAlarms(), " alarms");
  if (placed_[Timed] < config_.MaxTXEvents()) shortage(config_.MaxTXEvents(), " timed relays");
  if (placed_[DigitalIn] < config_.MaxDigitalInputs()) shortage(config_.MaxDigitalInputs(), " digital inputs");
  if (placed_[AnalogOut] < config_.Max420mASignals()) shortage(config_.Max420mASignals(), " analog outputs");
}

// Returns -1 when no board of the type is left, which ends the constructor's loops; they resume at
// b + 1 so that no board is filled twice.
int IoPositionTable::findBoard(int type, int start) const {
  for (int i = std::max(start, 0); i < boards_; ++i)
    if (config_.TypeBoard(static_cast<std::int16_t>(i)) == type) return i;
  return -1;
}

// Streams count as complete when the sampler index is not 1, so they never hold back the alarms
// then.
bool IoPositionTable::streamsComplete() const {
  return config_.AutoSamplerIndex() != 1 || placed_[Stream] >= config_.SamplerMaxStreams();
}

bool IoPositionTable::relaysComplete() const {
  return streamsComplete() && placed_[Alarm] >= config_.MaxRelayAlarms() && placed_[Timed] >= config_.MaxTXEvents();
}

// All loops share used, so the kinds compete for the same channels in the order stream, alarm,
// timed relay, digital input. With 3 streams, 2 alarms and 4 timed relays, a first board of 8
// channels takes 3 + 2 + 3, and the fourth timed relay goes to the next relay group.
void IoPositionTable::fillGroup(int board, int group, int channels) {
  int used = 0, index = 0;
  const bool relays = group == bkBasic || group == bkDigital || group == bkFerrimont || group == bkExtensionBox ||
                      group == bkMainRelays;
  if (relays) {
    if (config_.AutoSamplerIndex() == 1 && placed_[Stream] < config_.SamplerMaxStreams()) {
      // The first pass needs no channel check: used is still 0 and every caller passes at least 2
      // channels.
      do {
        place(Stream, board, group, used, index);
      } while (placed_[Stream] < config_.SamplerMaxStreams() && used < channels);
    }
    while (streamsComplete() && placed_[Alarm] < config_.MaxRelayAlarms() && used < channels)
      place(Alarm, board, group, used, index);
    while (streamsComplete() && placed_[Alarm] >= config_.MaxRelayAlarms() && placed_[Timed] < config_.MaxTXEvents() &&
           used < channels)
      place(Timed, board, group, used, index);
  }
  if (group == bkBasic || group == bkDigital || group == bkMainDigitalInputs) {
    // Digital inputs wait until all relays are placed, so relays that never fit leave the digital
    // inputs unplaced too.
    while (relaysComplete() && placed_[DigitalIn] < config_.MaxDigitalInputs() && used < channels)
      place(DigitalIn, board, group, used, index);
  }
  if (group == bkAnalog) {
    while (placed_[AnalogOut] < config_.Max420mASignals() && used < channels) place(AnalogOut, board, group, used, index);
  }
  if (group == bkMainAnalogInputs) {
    while (placed_[AnalogIn] < config_.MaxAnalogInputs() && used < channels) place(AnalogIn, board, group, used, index);
  }
}

// Here used is raised before the row is built and index after it, so used is the one-based place
// on the board and index the zero-based one. The number n runs across boards: the ninth analog
// output, first on a second analog board, is named "Analog Out 9" but described as "Analog Output
// 1".
void IoPositionTable::place(Kind kind, int board, int group, int& used, int& index) {
  ++used;
  const int n = ++placed_[kind];
  std::string name, description;
  switch (kind) {
    case Stream:
      description = "Stream " + std::to_string(n) + " ,relay " + std::to_string(n) + " (solenoid)";
      break;
    case Alarm: description = "Alarm relay " + std::to_string(n); break;
    case Timed: description = "Timed relay " + std::to_string(n); break;
    case DigitalIn: description = "Digital Input " + std::to_string(n); break;
    case AnalogOut:
      name = "Analog Out " + std::to_string(n);
      description = "Analog Output " + std::to_string(used);  // its place on this board
      break;
    case AnalogIn:
      name = "Analog In " + std::to_string(n);
      description = "Analog Input " + std::to_string(used);
      break;
  }
  // One number runs through all four non-analog kinds: after 3 streams and 2 alarms, the first
  // timed relay is "Digital IO 6".
  if (kind != AnalogOut && kind != AnalogIn) name = "Digital IO " + std::to_string(++digitalNumber_);
  rows_.push_back(Row{std::to_string(rows_.size() + 1), name, BoardText(config_, board, group),
                      channelText(group, index), description});
  ++index;
}

std::string IoPositionTable::ClipboardText() const {
  std::string text;
  const auto line = [&text](const Row& row) {
    for (const auto& cell : row) text += cell + '\t';
    text += '\n';
  };
  line(Header());
  for (const auto& row : rows_) line(row);
  return text;
}

}  // namespace configurator
