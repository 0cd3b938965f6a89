/*
 * Answers the sequence window's questions by asking the instrument's root object, which must
 * outlive this service. No answer is cached, so each call asks again. Feature questions go to the
 * compatibility object, configuration and method values to the data objects, and slot names to the
 * chromatograph.
 */
#include "LinkSequenceServices.h"

#include "HelpTopics.h"
#include "IAutomation.h"
#include "IGC.h"
#include "IInstrument.h"
#include "RunGoing.h"
#include "SequenceBuilder.h"

namespace workbench::automation {

// The tables are matched by position, so this order must follow the member order of
// SequenceTables.
SequenceTables SequenceTablesOf(const IInstrument& root) {
  return {root.DAutomMain(), root.DAutomVerf(), root.DAutomCalib()};
}

bool LinkSequenceServices::AddressableSelector() const { return automation::AddressableSelector(*root_.DConfig()); }

std::int16_t LinkSequenceServices::SamplerMaxStreams() const { return root_.DConfig()->SamplerMaxStreams(); }

bool LinkSequenceServices::MultiSolutions() const {
  return root_.ICompatibility()->CheckVersionMulti_Solutions_Support(etTrueIfValid);
}

bool LinkSequenceServices::GostFirmware() const {
  return root_.ICompatibility()->CheckVersionGOSTCalibration(mbLongAddGOSTCalibration, etTrueIfValid);
}

bool LinkSequenceServices::IgnoreCycleTimeSupported() const {
  return root_.ICompatibility()->CheckVersionSupportAutomation(apIgnoreRunCycle, etTrueIfValid);
}

bool LinkSequenceServices::MethodUsesGost() const { return root_.DMethCalib()->CalibrationMethod() == 1; }

bool LinkSequenceServices::Running() const { return workbench::RunGoing(root_); }

void LinkSequenceServices::UploadSlotNames() { root_.IGC()->UploadSlotNameList(); }

std::string LinkSequenceServices::SlotName(std::int16_t slot) const { return root_.IGC()->ReadSlotMethodName(slot); }

std::string LinkSequenceServices::RFCalcTypeName(std::int32_t type) const {
  return root_.IAutomation()->GetRFCalcTypeByName(type);
}

// The current help context is set in either case; the callback is tested first because calling an
// empty std::function throws.
void LinkSequenceServices::SetHelpTopic(std::int32_t topic) {
  SetCurrentHelpContext(topic);
  if (helpTopic_) helpTopic_(topic);
}

}  // namespace workbench::automation
