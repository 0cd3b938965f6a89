#pragma once
// The main window's question whether the component constants table is in step with the
// normalisation components, answered from the application object (the window, when open, writes
// itself back first).
#include "CalorificPresenter.h"
#include "DocumentCommands.h"

#include <functional>

namespace workbench::gasquality {

class CalorificTables : public workbench::ComponentTables {
 public:
  // `openWindow` gives the open window's model, or null; `sync` is the normalisation window's offer.
  CalorificTables(CAnyApp& app, std::function<CalorificPresenter*()> openWindow, std::function<bool()> sync)
      : app_(app), openWindow_(std::move(openWindow)), sync_(std::move(sync)) {}
  bool DataChanged() override {
    if (CalorificPresenter* m = openWindow_ ? openWindow_() : nullptr) return m->DataChanged();
    return EmRecordsOutOfStep(app_);
  }
  bool SyncToEMTableYesNo() override { return sync_ ? sync_() : true; }

 private:
  CAnyApp& app_;
  std::function<CalorificPresenter*()> openWindow_;
  std::function<bool()> sync_;
};

}  // namespace workbench::gasquality
