#include "LcdTable.h"

#include "AnyApp.h"
#include "GenericNumber.h"
#include "NumberedList.h"

namespace appsettings {

namespace {

std::int16_t positive(const std::string& text) {
  return WorkbenchGeneric::ToPositiveInteger(WorkbenchGeneric::CellValue(text));
}

}  // namespace

LcdTable::LcdTable(const LcdCatalogue& catalogue, bool lcdIndex, const InstalledChannels& installed)
    : catalogue_(catalogue), lcdIndex_(lcdIndex), installed_(installed) {}

void LcdTable::applyDefaults(LcdTableRow& row) const {
  const std::string text = catalogue_.FindParamText(row.paramId);
  row.channel = LcdDefaultChannel(text, row.channel, installed_);
  row.peakText = std::to_string(LcdDefaultPeak(text, positive(row.peakText)));
  if (row.channel >= LcdChannelList(LcdChannelKindOf(text)).size()) row.channel = 0;
}

void LcdTable::Load(CAnyApp& app) {
  rows_.clear();
  for (int r = 1; r <= kMaxRows; ++r) {
    const auto record = app.LUI(r);
    if (record->ParamID() <= 0) continue;
    LcdTableRow row;
    row.enabled = record->Enabled();
    row.paramId = record->ParamID();
    row.channel = record->Channel();
    row.peakText = std::to_string(record->PeakNr());
    row.lineText = std::to_string(record->Line());
    row.scrollable = record->Scrollable();
    applyDefaults(row);
    // The shown defaults go into the record at once.
    record->Channel(row.channel);
    record->PeakNr(positive(row.peakText));
    rows_.push_back(row);
  }
  if (Rows() < kMaxRows) rows_.emplace_back();
}

void LcdTable::Store(CAnyApp& app) const {
  for (int n = 1; n <= Rows(); ++n) {
    const LcdTableRow& row = Row(n);
    const auto record = app.LUI(n);
    record->Enabled(row.enabled);
    record->ParamID(row.paramId);
    record->Channel(row.channel);
    record->PeakNr(positive(row.peakText));
    if (lcdIndex_) {
      // A line is one byte: a larger number stores 0, like the window's other out-of-range numbers.
      const std::int16_t line = positive(row.lineText);
      record->Line(static_cast<std::uint8_t>(line <= 255 ? line : 0));
    } else {
      record->Scrollable(row.scrollable);
    }
    record->TypeValue(1);
  }
  app.LUITotalParams(static_cast<std::uint8_t>(Rows()));
  // Below 30 grid rows the last one is the empty new row: it and the records after it are unused.
  if (Rows() < kMaxRows) app.SetUnusedLUI(Rows());
}

void LcdTable::RowLeft(int n) {
  if (n == Rows() && Rows() < kMaxRows) rows_.emplace_back();
}

void LcdTable::SetParameter(int n, const std::string& entry) { Row(n).paramId = grid::EntryNumber(entry); }

std::vector<std::string> LcdTable::ChannelList(int n) const {
  return LcdChannelList(LcdChannelKindOf(ParameterText(n)));
}

int LcdTable::ChannelEditorIndex(int n) const {
  const int channel = Row(n).channel;
  return channel < static_cast<int>(ChannelList(n).size()) ? channel : 0;
}

std::string LcdTable::ChannelText(int n) const { return ChannelList(n).at(static_cast<std::size_t>(ChannelEditorIndex(n))); }

bool LcdTable::PeakKeyAccepted(char key) {
  return (key >= '0' && key <= '9') || key == '.' || key == ',' || key == '\b';
}

}  // namespace appsettings
