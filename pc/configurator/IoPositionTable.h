#pragma once
// The "I/O Configuration" table: where each requested stream relay, alarm and timed relay, digital
// input, analog output and analog input lands on the configured I/O boards and the main board's
// groups, the shortages to report, and the table's text for the clipboard. A read-only view of the
// configuration record, built once per opening.
//
// The placing is the instrument's own layout except for two points that this table keeps as the
// configurator always showed them: a DIGITAL board at list index 0 gets no rows, and the table has
// no size limit (the instrument's position table stops at 81 points).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CConfig;

namespace configurator {

class IoPositionTable {
 public:
  static constexpr int kColumns = 5;
  using Row = std::array<std::string, kColumns>;
  static const Row& Header();
  static const std::array<int, kColumns>& WidthsTwips();

  explicit IoPositionTable(const CConfig& config);

  // The filled rows (row number, I/O name, board text, channel text, description), in table order.
  const std::vector<Row>& Rows() const { return rows_; }
  // One text per shortage: streams, alarms, timed relays, digital inputs, analog outputs.
  const std::vector<std::string>& Shortages() const { return shortages_; }
  // The header and every filled row, each cell followed by a TAB, each row by LF.
  std::string ClipboardText() const;

  // The grid's size after the window's resize (twips): the window's less 140 wide and 550 high,
  // kept where the window is too small for that.
  static int GridWidth(int windowWidth, int gridWidth) { return windowWidth > 140 ? windowWidth - 140 : gridWidth; }
  static int GridHeight(int windowHeight, int gridHeight) {
    return windowHeight > 550 ? windowHeight - 550 : gridHeight;
  }

 private:
  enum Kind { Stream, Alarm, Timed, DigitalIn, AnalogOut, AnalogIn };
  int findBoard(int type, int start) const;
  void fillGroup(int board, int group, int channels);
  void place(Kind kind, int board, int group, int& used, int& index);
  bool streamsComplete() const;
  bool relaysComplete() const;

  const CConfig& config_;
  int boards_;
  std::vector<Row> rows_;
  std::vector<std::string> shortages_;
  int digitalNumber_ = 0;
  std::array<int, 6> placed_{};
};

}  // namespace configurator
