#pragma once
// The instrument setup window on Qt Widgets: a scroll viewport around the tabs, built with
// layouts; it copies the presenter's form onto its widgets and hands the user's edits back. Control
// names are object names, a channel's controls with its index: "txtColTemp(1)" is channel 2's.
// InstrumentSetupEditor is the window as the frame's registry holds it (kind InstMethod).
#include "ChildWindows.h"
#include "InstrumentSetup.h"

#include <QPointer>
#include <QScrollArea>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace workbench::method {

class InstrumentSetupWindow : public QScrollArea, public SetupPort {
 public:
  explicit InstrumentSetupWindow(InstrumentSetup& presenter, QWidget* parent = nullptr);
  // The presenter goes first: no edit reaches it afterwards.
  void detach() { presenter_ = nullptr; }

  void Refresh() override;
  void Focus(Field field, int channel) override;

  QTabWidget* tabs() const { return tabs_; }
  QLineEdit* edit(Field field, int channel) const;

 private:
  struct Row {
    QLabel* label = nullptr;
    QLineEdit* edit = nullptr;
    QLabel* unit = nullptr;
  };
  struct ChannelWidgets {
    QFrame* chanSet = nullptr;
    QFrame* chanDaq = nullptr;
    QGroupBox* debug = nullptr;
    Row colTemp, injTemp, injTime, bfTime, runTime, postValveDelay;
    QLineEdit* startTime = nullptr;
    QLineEdit* stopTime = nullptr;
    QLabel* labelTo = nullptr;
    QLabel* second = nullptr;
    QCheckBox* detOn = nullptr;
    QRadioButton* dmdAnalysis = nullptr;
    QRadioButton* dmdTuning = nullptr;
    QLabel* lblLimitCheck = nullptr;
    QCheckBox* limitCheck = nullptr;
    QLabel* lblSens = nullptr;
    QComboBox* sens = nullptr;
    QCheckBox* invert = nullptr;
    QGroupBox* egc = nullptr;
    QRadioButton* optStatic = nullptr;
    QRadioButton* optProgrammed = nullptr;
    Row initP, initTime, rise, finalP;
    QLabel* lblFinalTime = nullptr;
    QLabel* calcFinalTime = nullptr;
    QLabel* carrierGas = nullptr;
    QLabel* description = nullptr;
  };
  struct CommonWidgets {
    QFrame* frame = nullptr;
    QGroupBox* debug = nullptr;
    QGroupBox* control = nullptr;
    Row sampleTime, sampInletTemp, stabilizingTime, pressTime, equilTime, postPumpDelay;
    QLabel* continuousFlow = nullptr;
    QLabel* flushCycles = nullptr;
    QLabel* peakSimulation = nullptr;
  };

  QWidget* buildChannel(int n);
  QWidget* buildCommon();
  Row addRow(QWidget* parent, QGridLayout* grid, int row, const char* caption, const QString& name,
             const char* unit, int maxLength, Field field, int channel);
  void refreshChannel(int n);

  InstrumentSetup* presenter_;
  QTabWidget* tabs_ = nullptr;
  std::array<ChannelWidgets, SetupForm::kChannels> channels_;
  CommonWidgets common_;
};

class InstrumentSetupEditor : public EditorWindow {
 public:
  // Loads as the window does: InitControls, then the fill.
  explicit InstrumentSetupEditor(InstrumentSetup::Ports ports);
  ~InstrumentSetupEditor() override;

  InstrumentSetup& presenter() { return presenter_; }
  InstrumentSetupWindow* widget() const { return widget_; }

  void SetMethodSettings() override { presenter_.SetMethodSettings(); }
  bool ValidateMethodSettings() override { return presenter_.ValidateMethodSettings(); }
  bool QueryUnload() override { return presenter_.QueryUnload(); }
  void Show() override;
  // The event handling's and the printouts' members.
  void SetDeviceStatus() { presenter_.SetDeviceStatus(); }
  void FormatMethodSettings(std::string& strOutput) const { presenter_.FormatMethodSettings(strOutput); }
  void GetAuxTraceRunInfo(std::int32_t nTraceNumber, double& dRunTime, double& dSampleFreq,
                          bool& bAdjustRunTime) const {
    presenter_.GetAuxTraceRunInfo(nTraceNumber, dRunTime, dSampleFreq, bAdjustRunTime);
  }

 private:
  InstrumentSetup presenter_;
  QPointer<InstrumentSetupWindow> widget_;
};

}  // namespace workbench::method
