/*
 * Supplies the text side of number entry: parsing, rounding to integer types, wording validation
 * errors and filtering keys. ValidationMessage and FieldOfError are keyed by the same error
 * numbers, 1 to 17, one giving the message and the other the field concerned, so a new number
 * needs an entry in both. The functions share no state; limits that vary come in through
 * MessageFacts.
 */
#include "MethodText.h"

#include "GenericNumber.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <limits>

namespace workbench::method {

namespace {

template <class T>
T roundHeld(double value) {
  // The bounds are tested before the cast, because casting a double outside the range of T is
  // undefined. 2.5 gives 2, 3.5 gives 4, and 40000 as int16_t is held at 32767. NaN matches
  // neither bound, so the value must be a number.
  const double r = std::nearbyint(value);  // the default rounding mode: halves to even
  if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(r);
}

std::string range(const std::string& low, const std::string& high) {
  return "Enter a value between " + low + " and " + high;
}

std::string onChannel(const char* what, std::int32_t channel) {
  return std::string(what) + " on channel " + std::to_string(channel) + ".";
}

}  // namespace

std::optional<double> ReadNumber(const std::string& text) {
  double value = 0;
  const WorkbenchGeneric::CellValue cell{text};
  bool ok = !QString::fromStdString(text).trimmed().isEmpty() && WorkbenchGeneric::IsNumeric(cell, &value);
  // A second try with the decimal point of the C locale, for text the first test refuses. Blank
  // text fails both ways and gives nullopt, as does a result that is not finite.
  if (!ok && !text.empty()) value = QLocale::c().toDouble(QString::fromStdString(text).trimmed(), &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::int16_t RoundToInt16(double value) { return roundHeld<std::int16_t>(value); }
std::int32_t RoundToInt32(double value) { return roundHeld<std::int32_t>(value); }


// Errors 6, 12 and 15 name no channel. The facts supply the limits that vary: with psi set and
// initP 20, error 8 ends in "between 20 and 50"; without psi the upper limit is 350. Errors 13 and
// 14 say what to modify instead of giving a range, and an unknown number gives an empty string.
std::string ValidationMessage(std::int16_t error, std::int32_t channel, const MessageFacts& f) {
  const auto n = [](std::int32_t v) { return std::to_string(v); };
  const char* lf = "\n";
  switch (error) {
    case 1: return onChannel("Invalid Run-Time", channel) + lf + range("1", "600");
    case 2: return onChannel("Invalid Injection-Time", channel) + lf + range("0", "1000");
    case 3: return onChannel("Invalid Backflush-Time", channel) + lf + range("0", n(f.runtime));
    case 4: return onChannel("Invalid Column-Temperature", channel) + lf + range("30", WorkbenchGeneric::DoubleText(f.maxColTemp));
    case 5: return onChannel("Invalid Injector-Temperature", channel) + lf + range("30", "110");
    case 6: return std::string("Invalid Sample Inlet Temperature.") + lf + range("30", "110");
    case 7: return onChannel("Invalid Initial-Pressure", channel) + lf + (f.psi ? range("7", "50") : range("50", "350"));
    case 8: return onChannel("Invalid Final-Pressure", channel) + lf + range(n(f.initP), f.psi ? "50" : "350");
    case 9: return onChannel("Invalid Initial-Pressure-Time", channel) + lf + range("0", n(f.runtime));
    case 10: return onChannel("Invalid Pressure-Rise", channel) + lf + range("0", f.psi ? "40" : "300");
    case 11:
      return onChannel("Invalid Pressure-Rise-Step", channel) + lf + "Value must be steps of " + (f.psi ? "5" : "50");
    case 12: return std::string("Invalid Sample-Time.") + lf + range("0", "255");
    case 13: return onChannel("Invalid Final Pressure Time", channel) + lf + "Modify Initial or Final Pressure.";
    case 14:
      return "Invalid FinalTime on channel " + n(channel) + ". " +
             "Modify RunTime, InitialTime, FinalPressure or Pressure Rise.";
    case 15: return std::string("Invalid Stabilizing Time.") + lf + range("0", "60");
    case 16: return onChannel("Invalid Invert-signal begin time", channel) + lf + range("0", n(f.runtime));
    case 17:
      return onChannel("Invalid Invert-signal end time", channel) + lf + range(WorkbenchGeneric::DoubleText(f.startTime), n(f.runtime));
    default: return std::string();
  }
}

bool FieldOfError(std::int16_t error, Field& field) {
  static constexpr Field kFields[] = {Field::RunTime,       Field::InjTime,     Field::BFTime,   Field::ColTemp,
                                      Field::InjTemp,       Field::SampInletTemp, Field::InitP,  Field::FinalP,
                                      Field::InitTime,      Field::Rise,        Field::Rise,     Field::SampleTime,
                                      Field::FinalP,        Field::InitTime,    Field::StabilizingTime,
                                      Field::StartTime,     Field::StopTime};
  // The table is indexed by error - 1, so its order must follow the message numbers; 10 and 11
  // both lead to Rise, 8 and 13 to FinalP. Outside 1 to 17 the caller's field stays untouched.
  if (error < 1 || error > 17) return false;
  field = kFields[error - 1];
  return true;
}

bool DecimalKeyAllowed(const std::string& text, int keyAscii) {
  constexpr int kBackspace = 8;
  const auto point = text.find('.');
  // One character after the point is the limit: "1." still takes a key, "1.5" takes only
  // Backspace.
  const bool decimalTyped = point != std::string::npos && point + 1 < text.size();
  return !decimalTyped || keyAscii == kBackspace;
}

}  // namespace workbench::method
