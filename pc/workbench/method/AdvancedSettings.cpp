/*
 * Carries the advanced method settings between the instrument's objects and a form of texts and
 * flags. Load and SetProperties fill the form, the user's actions change it, and GetProperties,
 * reached on closing through Unload, writes it back. SetToDefaults takes the other way round: the
 * method changes first and the form is filled again from it. Evaluation selections and noise
 * inputs are not written to the method; they serve only the download and the noise calculation.
 * Objects and callbacks may be missing, so they are tested before use.
 */
#include "AdvancedSettings.h"

#include "ChromatogramEditor.h"
#include "GenericNumber.h"

#include <algorithm>

namespace workbench::method {

// A text's position is the number that SelectEvaluation stores and EvaluationValue packs, so
// another order here would change what is sent.
const std::array<const char*, 5> kEvaluationTexts = {
    "0. Detector data", "1. Column Pressure data", "2. Column Temperature data", "3. Injector Temperature data",
    "4. SampleLine Temperature data"};

namespace {

constexpr std::size_t at(IntegrationField f) { return static_cast<std::size_t>(f); }

// The integration fields' captions as the clipboard text gives them, the channel's first.
constexpr const char* kIntegrationLabels[] = {"Noise Reduction:", "Use Relative Threshold:", "Compute Baselines:",
                                              "Spike Reduction:", "Delta Time:", "Delay Time:"};

WorkbenchGeneric::CellValue cell(const std::string& text) { return WorkbenchGeneric::CellValue{text}; }

// Moves line `highlighted` of `from` to the end of `to`; nothing without a highlighted line.
void moveLine(std::vector<std::string>& from, std::vector<std::string>& to, int highlighted) {
  if (from.empty() || highlighted < 0 || static_cast<std::size_t>(highlighted) >= from.size()) return;
  // Copied before the erase, which ends the life of the element.
  to.push_back(from[static_cast<std::size_t>(highlighted)]);
  from.erase(from.begin() + highlighted);
}

}  // namespace

// Selections {1, 2, 3, 4} give 0x01020304, which is 16909060.
std::int32_t EvaluationValue(const std::array<std::int32_t, 4>& s) {
  // The mask keeps a value from spilling into its neighbour's byte, and the unsigned type lets the
  // first one be shifted by 24 without signed overflow.
  const auto byte = [](std::int32_t v) { return static_cast<std::uint32_t>(v) & 0xFFu; };
  return static_cast<std::int32_t>(byte(s[0]) << 24 | byte(s[1]) << 16 | byte(s[2]) << 8 | byte(s[3]));
}

AdvancedSettings::Objects AdvancedObjectsOf(const IInstrument& root) {
  return {root.DMethEnh(), root.DMethIntEvents(), root.DAppStatus(), root.IMethod()};
}

// Channel 1 stands in when there is no status object.
std::int32_t AdvancedSettings::selChan() const {
  return p_.objects.appStatus ? p_.objects.appStatus->SelChan() : 1;
}

// Without a status object the mode counts as not research, which hides the three research tabs and
// leaves out the instrument status category.
bool AdvancedSettings::research() const {
  return p_.objects.appStatus && p_.objects.appStatus->RunMode() == armResearch;
}

void AdvancedSettings::markModified() { p_.gui.Modified().MetAdvanced(true); }

// The tabs' visibility is set only here; a later SetProperties asks for the run mode again for the
// categories but leaves the tabs as they are.
void AdvancedSettings::Load() {
  form_.researchTabs = research();
  SetProperties();
}

// Overwrites what the user has entered, apart from the noise inputs and result lines, which stay.
// Without an events object for the channel, the integration texts stay too.
void AdvancedSettings::SetProperties() {
  const std::int32_t channel = selChan();
  form_.channel = std::to_string(channel);
  if (const auto events = p_.objects.intEvents ? p_.objects.intEvents->Channel(channel) : nullptr) {
    auto& f = form_.integration;
    f[at(IntegrationField::NoiseReduction)] = std::to_string(events->NoiseReduction());
    f[at(IntegrationField::RelativeThreshold)] = std::to_string(events->RelativeThreshold());
    f[at(IntegrationField::ComputeBaseline)] = std::to_string(events->ComputeBaseline());
    f[at(IntegrationField::SpikeReduction)] = GeneralFormat(events->SpikeReduction());
    f[at(IntegrationField::DeltaTime)] = GeneralFormat(events->DeltaTime());
    f[at(IntegrationField::DelayTime)] = GeneralFormat(events->DelayTime());
  }
  const auto& enhanced = p_.objects.enhanced;
  form_.available.clear();
  form_.selected.clear();
  if (enhanced) {
    form_.exportEnabled = enhanced->ExportToFile();
    form_.quillsheetEnabled = enhanced->ExportToQuillsheet();
    // The last category is 8 in research mode and 7 otherwise, so the loop offers nine or eight
    // names.
    const std::int32_t last = research() ? kInstrumentStatusCategory : kInstrumentStatusCategory - 1;
    for (std::int32_t i = 0; i <= last; ++i) {
      auto index = static_cast<EMethodIndexExport>(i);
      const std::string name = p_.objects.method ? p_.objects.method->GetExportName(index) : std::string();
      // A category counts as selected when its parameter exists with a nonzero ID. Both lists come
      // out in category order, whatever order the user moved the lines in.
      const auto param = enhanced->Param(i);
      (param && param->ParamID() != 0 ? form_.selected : form_.available).push_back(name);
    }
  }
  form_.evaluation.fill(0);
  form_.noiseChannel = form_.channel;
}

void AdvancedSettings::GetProperties() {
  const std::int32_t channel = selChan();
  if (const auto events = p_.objects.intEvents ? p_.objects.intEvents->Channel(channel) : nullptr) {
    const auto& f = form_.integration;
    events->NoiseReduction(WorkbenchGeneric::ToPositiveLong(cell(f[at(IntegrationField::NoiseReduction)])));
    events->RelativeThreshold(WorkbenchGeneric::ToPositiveLong(cell(f[at(IntegrationField::RelativeThreshold)])));
    events->ComputeBaseline(WorkbenchGeneric::ToPositiveLong(cell(f[at(IntegrationField::ComputeBaseline)])));
    events->SpikeReduction(WorkbenchGeneric::ToPositiveDouble(cell(f[at(IntegrationField::SpikeReduction)])));
    events->DeltaTime(WorkbenchGeneric::ToPositiveDouble(cell(f[at(IntegrationField::DeltaTime)])));
    events->DelayTime(WorkbenchGeneric::ToPositiveDouble(cell(f[at(IntegrationField::DelayTime)])));
  }
  const auto& enhanced = p_.objects.enhanced;
  // The integration values above are written even when there is no enhanced method object.
  if (!enhanced) return;
  enhanced->ExportToQuillsheet(form_.quillsheetEnabled);
  enhanced->ExportToFile(form_.exportEnabled);
  enhanced->ClearParams();
  // Runs over all nine categories whatever the run mode, unlike the fill.
  for (std::int32_t i = 0; i < kExportCategories; ++i) {
    const auto param = enhanced->Param(i);
    if (!param) continue;
    auto index = static_cast<EMethodIndexExport>(i);
    const std::string name = p_.objects.method ? p_.objects.method->GetExportName(index) : std::string();
    // The lists hold only names, so a category is found again by its exact text; the form must
    // keep the names as GetExportName gave them.
    const bool listed = std::find(form_.selected.begin(), form_.selected.end(), name) != form_.selected.end();
    param->ParamID(listed ? 1 : 0);
  }
}

// An exception ends the write-back where it occurs: values set before it stay in the method, later
// ones are not written.
void AdvancedSettings::Unload() {
  try {
    GetProperties();
  } catch (...) {  // the window closes whatever the write-back met
  }
}

void AdvancedSettings::MoveToSelected(int highlighted) {
  moveLine(form_.available, form_.selected, highlighted);
  markModified();
}

void AdvancedSettings::MoveToAvailable(int highlighted) {
  moveLine(form_.selected, form_.available, highlighted);
  markModified();
}

void AdvancedSettings::ClickExportEnabled(bool checked) {
  form_.exportEnabled = checked;
  markModified();
}

void AdvancedSettings::ClickQuillsheet(bool checked) {
  form_.quillsheetEnabled = checked;
  markModified();
}

// The text is kept as typed and turned into a number only in GetProperties. The comparison has to
// come before the store, or it would never find a difference.
void AdvancedSettings::EditIntegration(IntegrationField field, const std::string& text) {
  // The integration parameters are the method's: a change of the user marks it modified.
  if (form_.integration[at(field)] != text) markModified();
  form_.integration[at(field)] = text;
}

void AdvancedSettings::SetToDefaults() {
  if (p_.setDefaultIntegrationParameters) p_.setDefaultIntegrationParameters(selChan());
  markModified();  // the defaults went into the method
  SetProperties();
}

void AdvancedSettings::SelectEvaluation(int channelIndex, std::int32_t index) {
  // The range check keeps the array access valid and the stored value within 0 to 4, so it fits
  // the byte EvaluationValue gives it. The method is not marked modified, as the selection is not
  // part of it.
  if (channelIndex < 0 || channelIndex >= 4 || index < 0 || index >= static_cast<std::int32_t>(kEvaluationTexts.size()))
    return;
  form_.evaluation[static_cast<std::size_t>(channelIndex)] = index;
}

void AdvancedSettings::DownloadEvaluation() {
  if (p_.downloadEvaluation) p_.downloadEvaluation(EvaluationValue(form_.evaluation));
}

void AdvancedSettings::ClickNoiseChannel() {
  // Steps through channels 1 to 4 and round again: from 4 the next would be 5, which becomes 1.
  const std::int32_t next = NoiseInputNumber(form_.noiseChannel) + 1;
  form_.noiseChannel = std::to_string(next > 4 ? 1 : next);
}

void AdvancedSettings::EditNoise(NoiseField field, const std::string& text) {
  form_.noise[static_cast<std::size_t>(field)] = text;
}

double AdvancedSettings::CalculateNoise() {
  const auto number = [this](NoiseField f) { return NoiseInputNumber(form_.noise[static_cast<std::size_t>(f)]); };
  NoiseInputs in;
  in.channel = NoiseInputNumber(form_.noiseChannel);
  in.start = number(NoiseField::Start);
  in.end = number(NoiseField::End);
  in.period = number(NoiseField::Period);
  in.frequency = number(NoiseField::Frequency);
  in.chromFrequency = number(NoiseField::ChromFrequency);
  // The points are those of the channel's chromatogram window; a channel without one has none.
  const auto window = std::dynamic_pointer_cast<results::ChromatogramEditor>(p_.gui.ChannelData(in.channel));
  const std::int32_t total = window ? window->GetChromTotalPoints() : 0;
  // The qualified name is needed: inside the class, plain CalculateNoise means this member.
  NoiseResult result = workbench::method::CalculateNoise(
      in, total, [&window](std::int32_t k) { return window ? window->GetChromSinglePoint(k) : 0; });
  form_.noiseLines = std::move(result.lines);
  return result.average;
}

// Lines are caption, tab, value, so an enabled export with one selected category A gives "EXPORT",
// "Enabled", tab, "1", then "A". Tabs other than export and integration give an empty text.
std::string AdvancedSettings::ClipboardText(AdvancedTab shown) const {
  std::string text;
  if (shown == AdvancedTab::ExportToFile) {
    text = std::string("EXPORT\nEnabled\t") + (form_.exportEnabled ? "1" : "0") + "\n";
    for (const std::string& line : form_.selected) text += line + "\n";
  } else if (shown == AdvancedTab::Integration) {
    text = "INTEGRATION SETTINGS\nChannel: \t" + form_.channel + "\n";
    // Labels and form texts are paired by position, so both must keep the order of
    // IntegrationField.
    for (std::size_t i = 0; i < kIntegrationFields; ++i)
      text += std::string(kIntegrationLabels[i]) + "\t" + form_.integration[i] + "\n";
  }
  return text;
}

void AdvancedSettings::CopyToClipboard(AdvancedTab shown) {
  if (p_.putOnClipboard) p_.putOnClipboard(ClipboardText(shown));
}

}  // namespace workbench::method
