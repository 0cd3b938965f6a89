#pragma once
// The LCD table window's grid apart from any widget: the display rows as the window shows them
// (records with a parameter, closed up, plus one empty new row while fewer than 30), the defaults a
// shown row takes, and the write-back into the application's records.
#include "LcdCatalogue.h"

#include <cstdint>
#include <string>
#include <vector>

class CAnyApp;

namespace appsettings {

struct LcdTableRow {
  bool enabled = false;
  // The parameter: kept as stored while the row's parameter cell shows no catalogue entry and is
  // not edited, so a parameter that the firmware's catalogue lacks is not lost on write-back.
  std::int32_t paramId = 0;
  std::uint8_t channel = 0;
  std::string peakText;  // "Peak#/Index#" as typed
  std::string lineText;  // "Line" as typed (LCD index firmware)
  bool scrollable = false;
};

class LcdTable {
 public:
  static constexpr int kMaxRows = 30;

  LcdTable(const LcdCatalogue& catalogue, bool lcdIndex, const InstalledChannels& installed);

  // SetLUI: the records with a parameter above 0, in record order; the shown defaults go into them.
  void Load(CAnyApp& app);
  // The rows' part of GetLUI: every row, the empty new one included, into records 1, 2, ...;
  // the records after the last row are marked not in use.
  void Store(CAnyApp& app) const;

  // Rows of the grid below the header, the empty new row included.
  int Rows() const { return static_cast<int>(rows_.size()); }
  LcdTableRow& Row(int n) { return rows_.at(static_cast<std::size_t>(n - 1)); }
  const LcdTableRow& Row(int n) const { return rows_.at(static_cast<std::size_t>(n - 1)); }

  // Leaving an edited cell of row n: the empty new row becomes a table row, and a new empty row
  // follows while the table has fewer than 30.
  void RowLeft(int n);
  // The parameter cell set from a list entry ("0. None" stores 0).
  void SetParameter(int n, const std::string& entry);

  // What the row's cells show.
  std::string ParameterText(int n) const { return catalogue_.FindParamText(Row(n).paramId); }
  std::vector<std::string> ChannelList(int n) const;
  std::string ChannelText(int n) const;
  // The position the channel editor opens on: the row's channel, 0 beyond the list.
  int ChannelEditorIndex(int n) const;

  // Keys typed into the "Peak#/Index#" cell: digits, "." and "," only.
  static bool PeakKeyAccepted(char key);

 private:
  void applyDefaults(LcdTableRow& row) const;

  const LcdCatalogue& catalogue_;
  bool lcdIndex_;
  InstalledChannels installed_;
  std::vector<LcdTableRow> rows_;
};

}  // namespace appsettings
