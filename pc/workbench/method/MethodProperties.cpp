#include "MethodProperties.h"

namespace workbench::method {

void MethodProperties::SetProperties() {
  if (!flags_) return;
  pekr_.checked = flags_->PEKROnOff();
  anyApp_.checked = !flags_->AnyAppDisabled();
  testConc_.checked = flags_->AnyAppTestConc();
  filled_ = true;
  applyTree();
}

void MethodProperties::GetProperties() {
  // A window loaded but never filled (the load alone fills nothing) has no flags of the method to
  // write: its empty boxes would switch the integration and the application off.
  if (!flags_ || !filled_) return;
  flags_->PEKROnOff(pekr_.checked);
  flags_->AnyAppDisabled(!anyApp_.checked);
  flags_->AnyAppTestConc(testConc_.checked);
}

void MethodProperties::applyTree() {
  anyApp_.enabled = pekr_.checked;
  testConc_.enabled = pekr_.checked && anyApp_.checked;
}

void MethodProperties::changed(bool before, bool after) {
  if (before != after && markModified_) markModified_();
}

void MethodProperties::ClickPEKROnOff(bool checked) {
  const bool before = pekr_.checked;
  pekr_.checked = checked;
  applyTree();
  changed(before, checked);
}

void MethodProperties::ClickAnyApp(bool checked) {
  if (!anyApp_.enabled) return;
  const bool before = anyApp_.checked;
  anyApp_.checked = checked;
  applyTree();
  changed(before, checked);
}

void MethodProperties::ClickApplTestConc(bool checked) {
  if (!testConc_.enabled) return;
  const bool before = testConc_.checked;
  testConc_.checked = checked;
  changed(before, checked);
}

void MethodProperties::Unload() {
  try {
    GetProperties();
  } catch (...) {  // the window closes whatever the write-back met
  }
}

}  // namespace workbench::method
