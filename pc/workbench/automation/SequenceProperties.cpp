/*
 * Copies the run settings and the block triggers between the form structs and the automation
 * property objects. Loading turns numbers into text; storing parses each text box and calls the
 * setter only when a usable value comes out, so an unreadable box leaves the model as it was. Both
 * directions split on modes.addressable: without it only the run type and calibration level follow
 * the common settings, with it the home position, stream-ahead flag and both trigger blocks do.
 */
#include "SequenceProperties.h"

#include "GenericNumber.h"

#include <cmath>
#include <limits>
#include <optional>

namespace workbench::automation {

namespace {

using WorkbenchGeneric::CellValue;

// Refuses infinities and NaN as well as non-numeric text, so the range comparisons in whole() and
// the setters fed from here get finite values only.
std::optional<double> number(const std::string& text) {
  double value = 0;
  if (text.empty() || !WorkbenchGeneric::IsNumeric(CellValue{text}, &value) || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// The text as a whole number (halves to even) that fits T and lies within [low, high].
template <class T>
std::optional<T> whole(const std::string& text, double low = std::numeric_limits<T>::min(),
                       double high = std::numeric_limits<T>::max()) {
  const auto value = number(text);
  // The limits are tested on the typed value, before rounding: with 0 to 24, "23.5" is stored as
  // 24 but "24.4" is refused.
  if (!value || *value < low || *value > high) return std::nullopt;
  const double rounded = std::nearbyint(*value);
  // Guards the cast when a caller passes limits wider than T, since converting an out-of-range
  // double to an integer is undefined.
  if (rounded < std::numeric_limits<T>::min() || rounded > std::numeric_limits<T>::max()) return std::nullopt;
  return static_cast<T>(rounded);
}

std::int16_t criteriaOption(std::int16_t code) { return code >= 0 && code <= 3 ? code : -1; }

// Leaves onFailure and triggersEnabled alone; LoadCalibrationTriggers sets them for the
// calibration page.
void loadBlock(BlockPageControls& page, const CAutomationVCProp& block) {
  page.onSeqStart = block.StartOnSeqStart();
  page.criteria = criteriaOption(block.BlockCriteria());
  page.runs = std::to_string(block.OnRunsPerformed());
  page.time = WorkbenchGeneric::GeneralNumber(block.OnTimeElapsed(), WorkbenchGeneric::kShortestDigits);
  page.hour = std::to_string(block.CalFixedHour());
  page.minute = std::to_string(block.CalFixedMinute());
  page.days = std::to_string(block.CalOnceEveryDays());
}

void storeBlock(const BlockPageControls& page, CAutomationVCProp& block, bool withFailure) {
  block.StartOnSeqStart(page.onSeqStart);
  // A page with no option selected (-1) is stored as 0, the "none" option.
  block.BlockCriteria(page.criteria >= 0 && page.criteria <= 3 ? page.criteria : 0);
  if (const auto runs = whole<std::int32_t>(page.runs)) block.OnRunsPerformed(*runs);
  if (const auto time = number(page.time)) block.OnTimeElapsed(*time);
  // The verification page has no failure box, so its flag must not reach the block.
  if (withFailure) block.OnFailure(page.onFailure);
  if (const auto hour = whole<std::int16_t>(page.hour, 0, 24)) block.CalFixedHour(*hour);
  if (const auto minute = whole<std::int16_t>(page.minute, 0, 60)) block.CalFixedMinute(*minute);
  if (const auto days = whole<std::int16_t>(page.days, 0, 365)) block.CalOnceEveryDays(*days);
}

}  // namespace

void LoadProperties(PropertiesControls& form, const CAutomationMainProp& main, const CAutomationVCProp& verification,
                    const CAutomationVCProp& calibration, const PropertiesModes& modes) {
  form.autoStart = main.AutoStart();
  form.seqRepeat = main.EndLessSeq() ? 0 : 1;
  form.repeatings = std::to_string(main.Repeats());
  form.timeBetweenRuns = WorkbenchGeneric::GeneralNumber(main.TimeRunCycle(), WorkbenchGeneric::kShortestDigits);
  if (modes.ignoreCycleSupported) form.ignoreCycleTime = !main.IgnoreCycleTimeCalVerf();
  if (!modes.addressable) {
    const std::int16_t runType = main.RunTypeNonAddressable();
    // An unknown run type leaves the form's earlier choice in place.
    if (runType >= 0 && runType <= 3) form.runType = runType;
    form.calLevel = std::to_string(main.CalLevelNonAddressable());
    form.runSettingsVisible = true;
    return;
  }
  form.homePos = std::to_string(main.StreamHomePos());
  form.streamAhead = main.StreamAhead();
  loadBlock(form.verification, verification);
  LoadCalibrationTriggers(form, calibration, modes);
  form.runSettingsVisible = false;
}

// Also works without LoadProperties, for refreshing the calibration page alone; it does nothing
// when the selector is not addressable.
void LoadCalibrationTriggers(PropertiesControls& form, const CAutomationVCProp& calibration, const PropertiesModes& modes) {
  if (!modes.addressable) return;
  BlockPageControls& page = form.calibration;
  page.onSeqStart = calibration.StartOnSeqStart();
  page.onFailure = calibration.OnFailure();
  page.hour = std::to_string(calibration.CalFixedHour());
  page.minute = std::to_string(calibration.CalFixedMinute());
  if (!modes.gost) {
    loadBlock(page, calibration);
    page.triggersEnabled = true;
    return;
  }
  // GOST: once a day at the fixed time the user sets.
  page.criteria = 3;
  // These fixed values go into the form only. The calibration block takes them on when
  // StoreProperties next writes the page back.
  page.runs = "0";
  page.time = "0";
  page.days = "1";
  page.triggersEnabled = false;
}

// The form is not const because a home position of 0 is corrected in it as well as in the model.
void StoreProperties(PropertiesControls& form, CAutomationMainProp& main, CAutomationVCProp& verification,
                     CAutomationVCProp& calibration, const PropertiesModes& modes) {
  main.AutoStart(form.autoStart);
  main.EndLessSeq(form.seqRepeat == 0);
  if (const auto repeats = whole<std::int32_t>(form.repeatings)) main.Repeats(*repeats);
  if (const auto cycle = number(form.timeBetweenRuns)) main.TimeRunCycle(*cycle);
  if (modes.ignoreCycleSupported) main.IgnoreCycleTimeCalVerf(!form.ignoreCycleTime);
  if (!modes.addressable) {
    main.RunTypeNonAddressable(form.runType);
    if (const auto level = whole<std::int16_t>(form.calLevel)) main.CalLevelNonAddressable(*level);
    return;
  }
  const auto home = number(form.homePos);
  // Must come before the conversion below, which reads the text again: "0" becomes "1" in the box
  // and 1 in the property.
  if (home && *home == 0) form.homePos = "1";
  if (home) {
    std::int16_t stream = WorkbenchGeneric::ToPositiveInteger(CellValue{form.homePos});
    // A stream the selector does not have goes home to 1; the box keeps what was typed.
    if (stream > modes.samplerMaxStreams) stream = 1;
    main.StreamHomePos(stream);
  }
  main.StreamAhead(form.streamAhead);
  storeBlock(form.verification, verification, false);
  storeBlock(form.calibration, calibration, true);
}

}  // namespace workbench::automation
