#pragma once
// The advanced method settings on Qt Widgets: one tab control with five tabs, the three research
// tabs hidden outside the research run mode. AdvancedSettingsEditor is the window as the frame's
// registry holds it (kind MetAdvanced): loading fills it; closing writes it back; a right press
// on the tab control pops the frame's export menu, whose "Copy to Clipboard" copies the tab shown.
#include "AdvancedSettings.h"
#include "ChildWindows.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace workbench::method {

class AdvancedSettingsWindow : public QWidget {
 public:
  explicit AdvancedSettingsWindow(AdvancedSettings& presenter, QWidget* parent = nullptr);
  // The presenter goes first: no action reaches it afterwards.
  void detach() { presenter_ = nullptr; }
  void Refresh();
  // The right press on the tab control.
  void setRightClick(std::function<void()> rightClick) { rightClick_ = std::move(rightClick); }

  QTabWidget* tabs() const { return tabs_; }
  AdvancedTab shownTab() const;
  QCheckBox* exportEnabled() const { return exportEnabled_; }
  QCheckBox* quillsheet() const { return quillsheet_; }
  QListWidget* available() const { return available_; }
  QListWidget* selected() const { return selected_; }
  QToolButton* toSelected() const { return toSelected_; }
  QToolButton* toAvailable() const { return toAvailable_; }
  QLabel* channel() const { return channel_; }
  QLineEdit* integration(IntegrationField f) const { return integration_[static_cast<std::size_t>(f)]; }
  QPushButton* defaults() const { return defaults_; }
  QComboBox* evaluation(int channelIndex) const { return evaluation_[static_cast<std::size_t>(channelIndex)]; }
  QPushButton* download() const { return download_; }
  QLabel* noiseChannel() const { return noiseChannel_; }
  QLineEdit* noise(NoiseField f) const { return noise_[static_cast<std::size_t>(f)]; }
  QPushButton* calcNoise() const { return calcNoise_; }
  QListWidget* noiseList() const { return noiseList_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* exportTab();
  QWidget* quillsheetTab();
  QWidget* integrationTab();
  QWidget* evaluationTab();
  QWidget* noiseTab();
  template <class F>
  void act(F&& f);

  AdvancedSettings* presenter_;
  std::function<void()> rightClick_;
  QTabWidget* tabs_ = nullptr;
  QCheckBox* exportEnabled_ = nullptr;
  QCheckBox* quillsheet_ = nullptr;
  QListWidget* available_ = nullptr;
  QListWidget* selected_ = nullptr;
  QToolButton* toSelected_ = nullptr;
  QToolButton* toAvailable_ = nullptr;
  QLabel* channel_ = nullptr;
  std::array<QLineEdit*, kIntegrationFields> integration_{};
  QPushButton* defaults_ = nullptr;
  std::array<QComboBox*, 4> evaluation_{};
  QPushButton* download_ = nullptr;
  QLabel* noiseChannel_ = nullptr;
  std::array<QLineEdit*, kNoiseFields> noise_{};
  QPushButton* calcNoise_ = nullptr;
  QListWidget* noiseList_ = nullptr;
};

class AdvancedSettingsEditor : public EditorWindow {
 public:
  // Loads the presenter (the research tabs, the fill) before the window is made.
  explicit AdvancedSettingsEditor(AdvancedSettings::Ports ports);
  ~AdvancedSettingsEditor() override;

  AdvancedSettings& presenter() { return presenter_; }
  AdvancedSettingsWindow* widget() const { return widget_; }

  void SetProperties() override;
  void GetProperties() override { presenter_.GetProperties(); }
  void CopyToClipboard() override;
  // Closing: the write-back, errors ignored; the window always closes.
  bool QueryUnload() override;
  void Show() override;

 private:
  AdvancedSettings presenter_;
  QPointer<AdvancedSettingsWindow> widget_;
};

}  // namespace workbench::method
