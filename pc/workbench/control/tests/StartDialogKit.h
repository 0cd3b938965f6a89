#pragma once
// The start dialog's facts as the tests give them: InstrumentLink's names of the run and
// response-factor calculation types, and the selector, firmware and change list the test asks for.
#include "StartPresenter.h"

namespace controltest {

inline workbench::control::StartDialogFacts StartFacts(std::int32_t autoSampler = 1, std::int32_t streams = 4,
                                                       bool multiLevel = true, std::int32_t changeList = 0,
                                                       bool external = false) {
  workbench::control::StartDialogFacts f;
  f.autoSamplerIndex = autoSampler;
  f.samplerMaxStreams = streams;
  f.multiLevel = multiLevel;
  f.changeListEntries = changeList;
  f.externalStreamControl = external;
  f.runTypes = {"Analysis", "Calibration", "Blank", "Verification"};
  f.rfCalcTypes = {"Ignore", "Replace", "Append"};
  return f;
}

}  // namespace controltest
