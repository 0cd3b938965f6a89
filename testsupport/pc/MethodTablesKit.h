#pragma once
// The two method tables over a real InstrumentLink root: the events and peaks of a channel put in
// chosen records, the table made and loaded as its window loads it, and the user's steps on the
// grid (a click, typing into the text box, a list choice, a right press).
#include "FormRecords.h"
#include "GridPresenter.h"
#include "IInstrument.h"
#include "IntEventsGrid.h"
#include "PeakTableGrid.h"

#include <memory>
#include <string>
#include <vector>

namespace methodtest {

// Firmware with and without the GOST calibration terms.
constexpr double kFirmwareWithGost = 3.5;
constexpr double kFirmwareWithoutGost = 2.1;

struct TablesKit {
  ComRef<IInstrument> root = createObject<IInstrument>();
  CAppStatusGUI gui;
  std::vector<std::string> captions;
  std::vector<std::string> popups;

  explicit TablesKit(double firmware = kFirmwareWithoutGost) {
    root->DConfig()->InstrInfo()->MPUFirmware(firmware);
    root->DAppStatus()->SelChan(2);
  }
  workbench::method::MethodTablePorts ports() {
    return {*root, gui, [this](const std::string& c) { captions.push_back(c); },
            [this](const std::string& m) { popups.push_back(m); }};
  }
  CMethIntEventRecord& event(std::int32_t i, std::int32_t channel = 2) {
    return *root->DMethIntEvents()->Channel(channel)->Events(i);
  }
  CMethPeakTableRecord& peak(std::int32_t i, std::int32_t channel = 2) {
    return *root->DMethPkTable()->Channel(channel)->Tbl(i);
  }
  // Events in the given records: kind 10 + record, start 60 x record, value record / 2.
  void putEvents(const std::vector<std::int32_t>& records, std::int32_t channel = 2) {
    for (std::int32_t i : records) {
      CMethIntEventRecord& e = event(i, channel);
      e.EventID(static_cast<std::int16_t>(i <= 5 ? 13 : 20 + i % 30));
      e.Enabled(true);
      e.StartTime(60.0f * i);
      e.Value(i / 2.0f);
    }
  }
  // Peaks in the given records: ID 100 + record, name "P<record>", retention 10 x record.
  void putPeaks(const std::vector<std::int32_t>& records, std::int32_t channel = 2) {
    for (std::int32_t i : records) {
      CMethPeakTableRecord& p = peak(i, channel);
      p.PeakID(static_cast<std::int16_t>(100 + i));
      p.PkName("P" + std::to_string(i));
      p.Enabled(true);
      p.RetTime(10.0f * i);
    }
  }
  bool modified(FormKind kind) const { return gui.Modified().Get(kind); }
  void clearModified(FormKind kind) { gui.Modified().Set(kind, false); }
};

inline std::vector<std::int32_t> range(std::int32_t from, std::int32_t to) {
  std::vector<std::int32_t> out;
  for (std::int32_t i = from; i <= to; ++i) out.push_back(i);
  return out;
}

// A click on a text cell, its text replaced by typing `keys` (each through the column's filter),
// then Enter.
inline void typeInto(workbench::grid::GridPresenter& g, std::int32_t row, std::int32_t col, const std::string& keys) {
  g.MouseDown(workbench::grid::MouseButton::Left, row, col);
  g.EditorTextChanged("");
  g.Type(keys);
  g.EditorKey('\r');
}

// A click on a text cell and a text pasted into the box (no key filter), then Enter.
inline void pasteInto(workbench::grid::GridPresenter& g, std::int32_t row, std::int32_t col, const std::string& text) {
  g.MouseDown(workbench::grid::MouseButton::Left, row, col);
  g.EditorTextChanged(text);
  g.EditorKey('\r');
}

// A click on a list cell, entry `index` chosen, then Enter.
inline void choose(workbench::grid::GridPresenter& g, std::int32_t row, std::int32_t col, std::int32_t index) {
  g.MouseDown(workbench::grid::MouseButton::Left, row, col);
  g.EditorListIndex(index);
  g.EditorKey('\r');
}

inline void rightPress(workbench::grid::GridPresenter& g, std::int32_t row, std::int32_t col) {
  g.MouseDown(workbench::grid::MouseButton::Right, row, col);
}

}  // namespace methodtest
