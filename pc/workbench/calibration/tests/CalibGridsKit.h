#pragma once
// The calibration grids over a real InstrumentLink root: peaks put in chosen peak-table slots of
// channel 2, calibration points of a peak, and the user's typing into a cell of the amounts grid.
#include "CalibAmountsGrid.h"
#include "FormRecords.h"
#include "GridPresenter.h"
#include "IInstrument.h"

#include <string>
#include <vector>

namespace calibtest {

struct GridsKit {
  ComRef<IInstrument> root = createObject<IInstrument>();
  CAppStatusGUI gui;
  std::vector<std::string> captions;
  std::vector<std::string> popups;

  explicit GridsKit(std::int16_t levels = 3) {
    root->DAppStatus()->SelChan(2);
    root->DMethCalib()->TotalCalibLevels(levels);
  }
  workbench::method::MethodTablePorts ports() {
    return {*root, gui, [this](const std::string& c) { captions.push_back(c); },
            [this](const std::string& m) { popups.push_back(m); }};
  }
  CMethPeakTableRecord& peak(std::int32_t slot, std::int32_t channel = 2) {
    return *root->DMethPkTable()->Channel(channel)->Tbl(slot);
  }
  // Peaks in the given slots: ID 100 + slot, name "P<slot>", level 1 amount slot / 4.
  void putPeaks(const std::vector<std::int32_t>& places, std::int32_t channel = 2) {
    for (std::int32_t s : places) {
      CMethPeakTableRecord& p = peak(s, channel);
      p.PeakID(static_cast<std::int16_t>(100 + s));
      p.PkName("P" + std::to_string(s));
      p.Level1(s / 4.0);
    }
  }
  void putPeaks(std::int32_t from, std::int32_t to) {
    for (std::int32_t s = from; s <= to; ++s) putPeaks({s});
  }
  bool modified() const { return gui.Modified().Get(FormKind::UpdateCalLevel); }
};

// A click on a cell, its text replaced by typing `keys` through the column's filter, then Enter.
inline void typeInto(workbench::grid::GridPresenter& g, std::int32_t row, std::int32_t col, const std::string& keys) {
  g.MouseDown(workbench::grid::MouseButton::Left, row, col);
  g.EditorTextChanged("");
  g.Type(keys);
  g.EditorKey('\r');
}

}  // namespace calibtest
