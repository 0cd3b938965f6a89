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

void MethodProperties::ClickPEKROnOff(bool checked) {
  pekr_.checked = checked;
  applyTree();
}

void MethodProperties::ClickAnyApp(bool checked) {
  if (!anyApp_.enabled) return;
  anyApp_.checked = checked;
  applyTree();
}

void MethodProperties::ClickApplTestConc(bool checked) {
  if (testConc_.enabled) testConc_.checked = checked;
}

void MethodProperties::Unload() {
  try {
    GetProperties();
  } catch (...) {  // the window closes whatever the write-back met
  }
}

}  // namespace workbench::method
