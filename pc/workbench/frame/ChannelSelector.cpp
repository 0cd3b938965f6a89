/*
 * Builds the selector's texts, reads a channel number back from such a text, and carries the open
 * editors over to another channel. ChannelEntries puts the number first and SelectedChannel reads
 * only the leading number, so the two depend on the same form. ChannelSwitch relies on SelChan to
 * tell each editor which channel it writes to or fills from.
 */
#include "ChannelSelector.h"

#include "ChildWindows.h"
#include "FormRecords.h"
#include "FramePorts.h"

#include "Cp1252.h"
#include "Generic.h"

#include <cmath>
#include <cstdlib>

namespace workbench {

std::vector<std::string> ChannelEntries(const std::array<ChannelFacts, 4>& channels) {
  std::vector<std::string> entries;
  for (int n = 1; n <= 4; ++n) {
    const ChannelFacts& c = channels[static_cast<std::size_t>(n - 1)];
    // A skipped channel leaves no gap: with 1 and 3 installed, the second entry starts with "3",
    // so an entry's position is not its channel.
    if (!c.installed) continue;
    // Cut by characters: the single-byte form has one byte per character.
    const std::string name = Cp1252::fromUtf8(Generic::RemoveNullChars(c.name));
    if (!name.empty())
      entries.push_back(std::to_string(n) + ": " + Cp1252::toUtf8(name.substr(0, 18)));
    else
      entries.push_back(std::to_string(n) + ": Channel " + std::to_string(n));
  }
  return entries;
}

std::int32_t SelectedChannel(const std::string& text) {
  // The leading number: blanks, a sign, digits and a decimal point; the locale plays no part.
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 1;
  std::string number;
  if (text[i] == '+' || text[i] == '-') number += text[i++];
  bool point = false;
  for (; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch >= '0' && ch <= '9') {
      number += ch;
    } else if (ch == '.' && !point) {
      point = true;
      number += ch;
    } else {
      break;
    }
  }
  const double value = std::strtod(number.c_str(), nullptr);
  // The range is tested before rounding: "4.2" gives 1, not 4, while "3.6" gives 4. A lone sign
  // converts to 0 and also gives 1.
  if (value < 1 || value > 4) return 1;
  return static_cast<std::int32_t>(std::nearbyint(value));
}

void ChannelSwitch::operator()(std::int32_t newChannel) const {
  const std::int16_t previous = instrument.SelChan();
  const std::int16_t next = static_cast<std::int16_t>(newChannel);
  if (gui.ChannelData(newChannel) && !gui.Show().InstChanChrom(newChannel) && emptyChannelWindow)
    emptyChannelWindow(newChannel, true);

  struct Editor {
    FormKind kind;
    bool properties;  // GetProperties/SetProperties instead of GetLUI/SetLUI
  };
  static const Editor editors[] = {
      {FormKind::IntEvents, false},   {FormKind::PkTable, false},       {FormKind::CalibTable, false},
      {FormKind::MetAdvanced, true},  {FormKind::MetProperties, true},  {FormKind::UpdateCalLevel, false},
  };
  for (const Editor& e : editors) {
    if (!gui.Show().Get(e.kind)) continue;
    EditorWindow* w = windows.Find(e.kind);
    if (!w) continue;
    // Set again for each editor, because the pass before left SelChan on the new channel and this
    // editor's values would be written there.
    instrument.SelChan(previous);
    if (e.properties)
      w->GetProperties();
    else
      w->GetLUI();
    instrument.SelChan(next);
    if (e.properties)
      w->SetProperties();
    else
      w->SetLUI();
  }
  // Needed when no editor was open, as the loop then never moved SelChan.
  instrument.SelChan(next);
}

}  // namespace workbench
