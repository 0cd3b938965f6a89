#pragma once
// The instrument setup window's texts that depend on nothing but their inputs: how a field's text
// reads as a number, how numbers are written, the validation messages with the field each one
// focuses, and the key filter of the invert-signal times.
#include "SetupForm.h"

#include <cstdint>
#include <optional>
#include <string>

namespace workbench::method {

// The whole text (blanks around it aside) as a number in the user's locale or else in C; empty
// text, a partial number or an infinite or NaN value is no number.
std::optional<double> ReadNumber(const std::string& text);
// Rounded to the nearest integer, halves to even; a value beyond the type is held at its limit,
// so that the range check refuses it instead of taking 0.
std::int16_t RoundToInt16(double value);
std::int32_t RoundToInt32(double value);

// The values a validation message takes from the method and the configuration.
struct MessageFacts {
  bool psi = false;  // CConfig.PressUnit is IOsprey.PressureUnitPSI (else kPa)
  std::int32_t runtime = 0;
  std::int32_t initP = 0;
  double startTime = 0;
  double maxColTemp = 0;
};

// The message of a validation error 1-17 for channel n (ignored by 6, 12 and 15); the empty
// text for any other number. Two lines joined by a single LF, except error 14.
std::string ValidationMessage(std::int16_t error, std::int32_t channel, const MessageFacts& facts);
// The text box that receives the focus for an error; false for a number outside 1-17.
bool FieldOfError(std::int16_t error, Field& field);

// The key filter of the invert-signal start and stop times: a key typed into `text` is refused
// when the text already holds a "." with a character after it, unless it is Backspace (8).
bool DecimalKeyAllowed(const std::string& text, int keyAscii);
constexpr const char* kOneDecimalMessage = "Only one decimal is permitted";
constexpr const char* kOneDecimalTitle = "Warnning";

}  // namespace workbench::method
