#pragma once
// What the harness checks in what the integrator's text readers report, so a bad file ends the run
// with one clear line instead of an integration of nothing.
#include "TextInput.h"

#include <string>

namespace pekr {

// The text with every byte that is not printable ASCII shown as \xNN, so no raw byte reaches a terminal.
std::string escaped(const std::string& text);

// The parameter reader's echo, cleaned for the terminal: each unknown key at most once, every line escaped.
struct ParameterEcho {
  std::string text;
  bool anySetting = false;  // a line other than an unknown key: the file holds at least one setting
};
ParameterEcho cleanParameterEcho(const std::string& echo);

// Why the signal the reader took from `fileName` cannot be integrated ("" when it can): no samples,
// a sample that is not a number (with its line), or fewer samples than the file declares.
std::string signalFault(const std::string& fileName, const TSignalReader& reader);

}  // namespace pekr
