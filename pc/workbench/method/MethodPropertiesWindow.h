#pragma once
// The method properties window on Qt Widgets: three check boxes indented as a tree, two short
// connector lines drawing its branches. MethodPropertiesEditor is the window as the frame's
// registry holds it (kind MetProperties): loading fills nothing; the frame's SetProperties fills
// and GetProperties writes back; closing writes back.
#include "ChildWindows.h"
#include "MethodProperties.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;

namespace workbench::method {

class MethodPropertiesWindow : public QWidget {
 public:
  explicit MethodPropertiesWindow(MethodProperties& presenter, QWidget* parent = nullptr);
  // The presenter goes first: no click reaches it afterwards.
  void detach() { presenter_ = nullptr; }
  void Refresh();

  QCheckBox* pekrOnOff() const { return pekr_; }
  QCheckBox* anyApp() const { return anyApp_; }
  QCheckBox* applTestConc() const { return testConc_; }

 private:
  MethodProperties* presenter_;
  QCheckBox* pekr_ = nullptr;
  QCheckBox* anyApp_ = nullptr;
  QCheckBox* testConc_ = nullptr;
};

class MethodPropertiesEditor : public EditorWindow {
 public:
  explicit MethodPropertiesEditor(ComRef<CMethodIntegrationEvents> flags, std::function<void()> markModified = nullptr);
  ~MethodPropertiesEditor() override;

  MethodProperties& presenter() { return presenter_; }
  MethodPropertiesWindow* widget() const { return widget_; }

  void SetProperties() override;
  void GetProperties() override { presenter_.GetProperties(); }
  // Closing: the write-back, errors ignored; the window always closes.
  bool QueryUnload() override;
  void Show() override;

 private:
  MethodProperties presenter_;
  QPointer<MethodPropertiesWindow> widget_;
};

}  // namespace workbench::method
