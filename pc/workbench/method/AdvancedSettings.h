#pragma once
// The advanced method settings' logic (frmMetAdvanced) without a display: the results export and
// its categories, the spreadsheet-workbook flag, and in the research run mode the integrator
// parameters of the selected channel, the evaluation selection sent to the analyser and the noise
// calculation over a chromatogram window's points. It keeps no copy of the method: SetProperties
// fills the form from InstrumentLink's objects, GetProperties writes it back.
//
// The view shows form() after each call and forwards the user's actions to the members below.
#include "FormRecords.h"
#include "IInstrument.h"
#include "NoiseCalculation.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace workbench::method {

enum class AdvancedTab { ExportToFile = 0, Quillsheet = 1, Integration = 2, Evaluation = 3, Noise = 4 };

// The integration fields in the window's order.
enum class IntegrationField { NoiseReduction, RelativeThreshold, ComputeBaseline, SpikeReduction, DeltaTime, DelayTime };
constexpr std::size_t kIntegrationFields = 6;

// The noise inputs in the window's order.
enum class NoiseField { Start, End, Period, Frequency, ChromFrequency };
constexpr std::size_t kNoiseFields = 5;

// The export categories (0-8) and the texts of the evaluation lists.
constexpr std::int32_t kExportCategories = 9;
constexpr std::int32_t kInstrumentStatusCategory = 8;
extern const std::array<const char*, 5> kEvaluationTexts;

struct AdvancedForm {
  bool researchTabs = false;  // "Integration", "Evaluation" and "Noise" shown
  std::string channel = "1";
  std::array<std::string, kIntegrationFields> integration{"1", "1", "1", "1.0", "0.005", "0.0"};
  bool exportEnabled = false;
  bool quillsheetEnabled = false;
  std::vector<std::string> available;  // ListSource
  std::vector<std::string> selected;   // ListDest
  std::array<std::int32_t, 4> evaluation{0, 0, 0, 0};
  std::string noiseChannel = "1";
  std::array<std::string, kNoiseFields> noise{"55", "155", "5", "50", "100"};
  std::vector<std::string> noiseLines;
};

// The four evaluation selections (0-4, channel 1 first) as the one value sent: channel 1's in the
// most significant byte.
std::int32_t EvaluationValue(const std::array<std::int32_t, 4>& selections);

class AdvancedSettings {
 public:
  struct Objects {
    ComRef<CMethodEnhanced> enhanced;
    ComRef<CMethodIntegrationEvents> intEvents;
    ComRef<CAppStatus> appStatus;
    ComRef<::IMethod> method;
  };
  struct Ports {
    Objects objects;
    CAppStatusGUI& gui;
    // MethodWizard.SetDefaultIntegrationParameters of a channel.
    std::function<void(std::int32_t channel)> setDefaultIntegrationParameters;
    // frmMain.DownloadEvaluationSettings: queues the evaluation download with the value.
    std::function<void(std::int32_t value)> downloadEvaluation;
    // The system clipboard's plain text.
    std::function<void(const std::string& text)> putOnClipboard;
  };
  explicit AdvancedSettings(Ports ports) : p_(std::move(ports)) {}

  const AdvancedForm& form() const { return form_; }

  // Loading: the research tabs by the run mode, then the fill.
  void Load();
  void SetProperties();
  void GetProperties();
  // Closing: the write-back, whatever fails in it.
  void Unload();

  // An arrow: the highlighted line (-1 for none) goes to the end of the other list; the window is
  // marked modified in any case.
  void MoveToSelected(int highlighted);
  void MoveToAvailable(int highlighted);
  void ClickExportEnabled(bool checked);
  void ClickQuillsheet(bool checked);
  void EditIntegration(IntegrationField field, const std::string& text);
  void SetToDefaults();
  void SelectEvaluation(int channelIndex, std::int32_t index);
  void DownloadEvaluation();
  void ClickNoiseChannel();
  void EditNoise(NoiseField field, const std::string& text);
  // The average noise (10 nV), 0 when the inputs were refused; the lines go to the form.
  double CalculateNoise();
  // The text of the tab shown, as put on the clipboard.
  std::string ClipboardText(AdvancedTab shown) const;
  void CopyToClipboard(AdvancedTab shown);

 private:
  std::int32_t selChan() const;
  bool research() const;
  void markModified();

  Ports p_;
  AdvancedForm form_;
};

// The advanced settings' objects of a root.
AdvancedSettings::Objects AdvancedObjectsOf(const IInstrument& root);

}  // namespace workbench::method
