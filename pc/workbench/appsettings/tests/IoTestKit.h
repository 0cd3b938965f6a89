#pragma once
// A fresh instrument for one I/O window case, on a thread of its own: InstrumentLink's shared objects
// and the I/O point table belong to the thread that made them, so every layout starts clean.
#include "ComboBoxTypeLib.h"
#include "FormRecords.h"
#include "GridPresenter.h"
#include "IInstrument.h"

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace iotest {

// The firmware numbers as the instrument reports them: 2.00 build 01, the first with the
// analog-output extensions, and 2.00 build 00 just before it.
constexpr double kExtensions = 2.00001, kNoExtensions = 2.0;

template <class F>
void OnFreshThread(F f) {
  std::thread(f).join();
}

struct Layout {
  int boards = 0;
  std::vector<int> types, addresses;
  int sampler = 0, streams = 0, alarms = 0, timed = 0, digitalIn = 0, out420mA = 0, analogIn = 0;
};

struct Instrument {
  ComRef<IInstrument> root = createObject<IInstrument>();
  CAppStatusGUI gui;
  workbench::vocabulary::InstrumentIOPoints io{*root};

  ComRef<CAnyApp> app() const { return root->DAppl(); }
  ComRef<CConfig> config() const { return root->DConfig(); }
  void firmware(double number) { config()->InstrInfo()->MPUFirmware(number); }
  void layout(const Layout& l) {
    const auto c = config();
    c->TotalDetectedExtBoards(static_cast<std::int16_t>(l.boards));
    for (std::size_t b = 0; b < l.types.size(); ++b)
      c->TypeBoard(static_cast<std::int16_t>(b), static_cast<std::int16_t>(l.types[b]));
    for (std::size_t b = 0; b < l.addresses.size(); ++b)
      c->BoardAddress(static_cast<std::int16_t>(b), static_cast<std::int16_t>(l.addresses[b]));
    c->AutoSamplerIndex(static_cast<std::int16_t>(l.sampler));
    c->SamplerMaxStreams(static_cast<std::int16_t>(l.streams));
    c->MaxRelayAlarms(static_cast<std::int16_t>(l.alarms));
    c->MaxTXEvents(static_cast<std::int16_t>(l.timed));
    c->MaxDigitalInputs(static_cast<std::int16_t>(l.digitalIn));
    c->Max420mASignals(static_cast<std::int16_t>(l.out420mA));
    c->MaxAnalogInputs(static_cast<std::int16_t>(l.analogIn));
  }
  bool modified(FormKind kind) const { return gui.Modified().Get(kind); }
  void forgetModified(FormKind kind) { gui.Modified().Set(kind, false); }
};

// Column `col` of the data rows.
inline std::vector<std::string> Column(const workbench::grid::GridPresenter& g, std::int32_t col) {
  std::vector<std::string> out;
  for (std::int32_t r = 1; r < g.Rows(); ++r) out.push_back(g.Text(r, col));
  return out;
}

// A click on the cell, the text box emptied, `keys` typed one by one through the column's filter,
// then Enter.
inline void TypeInto(workbench::grid::GridPresenter& g, std::int32_t row, std::int32_t col, const std::string& keys) {
  g.MouseDown(workbench::grid::MouseButton::Left, row, col);
  g.EditorTextChanged("");
  g.Type(keys);
  g.EditorKey('\r');
}

// A click on a list cell, the entry at `index` chosen, then Enter.
inline void Choose(workbench::grid::GridPresenter& g, std::int32_t row, std::int32_t col, std::int32_t index) {
  g.MouseDown(workbench::grid::MouseButton::Left, row, col);
  g.EditorListIndex(index);
  g.EditorKey('\r');
}

}  // namespace iotest
