#pragma once
// The one holder of the method defaults: each operation puts one part of InstrumentLink's shared
// method back to fixed values, for one channel (1-4) or for the whole method, and can build a
// channel's peak table from the peaks of the integration results held now. It keeps no state,
// marks no window modified, refreshes nothing and sends nothing: the callers (the method wizard,
// File > New, "Set to defaults", the method download) do what they need afterwards.
//
// As the frame's WizardServices it answers the method members and the method wizard dialog; the
// other wizards' members go to the services it is given (the application, sequence and Modbus wizards).
#include "IInstrument.h"
#include "WizardServices.h"

#include <cstdint>
#include <functional>
#include <iosfwd>

namespace workbench::method {

// InstrumentLink's objects the defaults write (and the configuration and results they read).
struct DefaultObjects {
  ComRef<CMethod> method;
  ComRef<CConfig> config;
  ComRef<CMethodIntegrationEvents> intEvents;
  ComRef<CMethodPeakTable> peakTable;
  ComRef<CMethodCalibration> calibration;
  ComRef<CMethodEnhanced> enhanced;
  ComRef<CPEKRResults> results;
};
DefaultObjects DefaultObjectsOf(const IInstrument& root);

class MethodWizard : public WizardServices {
 public:
  // The peak table holds 30 records; one built from results fills at most 29.
  static constexpr std::int32_t kMaxBuiltPeaks = 29;
  // The static initial pressure of a default channel, in the configured unit.
  static constexpr std::int32_t kDefaultInitPressureKpa = 100;
  static constexpr std::int32_t kDefaultInitPressurePsi = 15;

  // `log` (may be null) gets one line per detected peak left out of a built peak table; `others`
  // (may be null: they then do nothing and their dialogs cancel) answers the other wizards.
  MethodWizard(DefaultObjects objects, std::ostream* log, WizardServices* others = nullptr)
      : o_(std::move(objects)), log_(log), others_(others) {}

  // The modal method wizard dialog, true after OK; unset, the dialog cancels.
  void setDialog(std::function<bool()> dialog) { dialog_ = std::move(dialog); }

  void SetDefaultChannelMethod(std::int32_t channel) override;
  void SetDefaultIntegrationEvents(std::int32_t channel) override;
  virtual void BuildPeakTableFromResults(std::int32_t channel);
  void SetDefaultCalibration(std::int32_t channel) override;
  void SetDefaultIntegrationParameters(std::int32_t channel) override;
  void SetDefaultExportSettings() override;
  void SetDefaultMethodProperties() override;

  bool MethodWizardDialog() override { return dialog_ ? dialog_() : false; }
  bool AppWizardDialog() override { return others_ && others_->AppWizardDialog(); }
  bool SeqWizardDialog() override { return others_ && others_->SeqWizardDialog(); }
  bool ModbusWizardDialog() override { return others_ && others_->ModbusWizardDialog(); }
  void CreateSequence() override {
    if (others_) others_->CreateSequence();
  }
  void ClearApplicationTables() override {
    if (others_) others_->ClearApplicationTables();
  }

  const DefaultObjects& objects() const { return o_; }

 private:
  DefaultObjects o_;
  std::ostream* log_;
  WizardServices* others_;
  std::function<bool()> dialog_;
};

}  // namespace workbench::method
