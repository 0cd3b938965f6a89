#pragma once
// The method properties window's logic (frmMetProperties) without a display: three ticks over the
// method-wide switches of the integration events, kept as a tree (application calculations only
// under integration, test amounts only under both). A greyed box keeps its tick and is written
// back as shown. It keeps no copy of the switches: SetProperties fills, GetProperties writes back.
#include "IInstrument.h"

#include <functional>

namespace workbench::method {

class MethodProperties {
 public:
  struct Box {
    bool checked = false;
    bool enabled = true;
  };

  // markModified: the method's modified flag, set by a click that changes a tick.
  explicit MethodProperties(ComRef<CMethodIntegrationEvents> flags, std::function<void()> markModified = nullptr)
      : flags_(std::move(flags)), markModified_(std::move(markModified)) {}

  void SetProperties();
  void GetProperties();
  // The user's clicks, with the box's new tick.
  void ClickPEKROnOff(bool checked);
  void ClickAnyApp(bool checked);
  void ClickApplTestConc(bool checked);
  // The window closes: the write-back, whatever fails in it.
  void Unload();

  const Box& pekrOnOff() const { return pekr_; }
  const Box& anyApp() const { return anyApp_; }
  const Box& applTestConc() const { return testConc_; }

 private:
  void applyTree();
  void changed(bool before, bool after);

  ComRef<CMethodIntegrationEvents> flags_;
  bool filled_ = false;  // the boxes hold the method's flags: only then are they written back
  std::function<void()> markModified_;
  Box pekr_, anyApp_, testConc_;
};

}  // namespace workbench::method
