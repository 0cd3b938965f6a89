#include "MethodWindows.h"

#include "AdvancedSettingsWindow.h"
#include "InstrumentSetupWindow.h"
#include "MethodPropertiesWindow.h"
#include "MethodWizard.h"
#include "QtFrameTimer.h"
#include "QtWindowFrames.h"

#include <QApplication>
#include <QClipboard>

namespace workbench::method {

namespace {

// The window's size as it loads, in twips.
constexpr double kSetupWidth = 11055;
constexpr double kSetupHeight = 7620;
constexpr double kPropertiesWidth = 6300;
constexpr double kPropertiesHeight = 2190;
constexpr double kAdvancedWidth = 9225;
constexpr double kAdvancedHeight = 5265;

}  // namespace

std::shared_ptr<EditorWindow> MethodWindows::makeWindow(FormKind kind) {
  if (kind == FormKind::MetProperties) return makeProperties();
  if (kind == FormKind::MetAdvanced && p_.gui) return makeAdvanced();
  if (kind != FormKind::InstMethod) return inner_ ? inner_(kind) : nullptr;
  const IInstrument& root = p_.root;
  InstrumentSetup::Ports ports{MethodObjectsOf(root), p_.messages,
                               [&root](std::int32_t id, std::int32_t priority, const EventData& data) {
                                 return root.IEventControl()->AddEvent(id, priority, data);
                               },
                               QtTimerFactory(), p_.applicationName, p_.instrumentName,
                               [gui = p_.gui] {
                                 if (gui) gui->Modified().InstMethod(true);
                               }};
  auto window = std::make_shared<InstrumentSetupEditor>(std::move(ports));
  std::weak_ptr<EditorWindow> weak = window;
  PutInMdiFrame(*window, p_.main, window->widget(), QStringLiteral("frmMethod"), QObject::tr("Instrument Setup"),
                [this, weak] {
                  if (const auto w = weak.lock(); w && windows_) windows_->Close(*w);
                });
  window->Frame().Width(kSetupWidth);
  window->Frame().Height(kSetupHeight);
  return window;
}

std::shared_ptr<EditorWindow> MethodWindows::makeProperties() {
  CAppStatusGUI* gui = p_.gui;
  auto window = std::make_shared<MethodPropertiesEditor>(p_.root.DMethIntEvents(), [gui] {
    if (gui) gui->Modified().MetProperties(true);
  });
  std::weak_ptr<EditorWindow> weak = window;
  PutInMdiFrame(*window, p_.main, window->widget(), QStringLiteral("frmMetProperties"),
                QObject::tr("Method Properties"), [this, weak] {
                  if (const auto w = weak.lock(); w && windows_) windows_->Close(*w);
                });
  window->Frame().Width(kPropertiesWidth);
  window->Frame().Height(kPropertiesHeight);
  if (auto* frame = dynamic_cast<MdiWindowFrame*>(&window->Frame())) frame->KeepContentsWhole();
  return window;
}

std::shared_ptr<EditorWindow> MethodWindows::makeAdvanced() {
  const IInstrument& root = p_.root;
  AdvancedSettings::Ports ports{
      AdvancedObjectsOf(root), *p_.gui,
      [&root](std::int32_t channel) {
        MethodWizard(DefaultObjectsOf(root), nullptr).SetDefaultIntegrationParameters(channel);
      },
      [this, &root](std::int32_t value) {
        if (p_.downloadEvaluation)
          p_.downloadEvaluation(value);
        else
          root.IEventControl()->AddEvent(evtDownloadEvaluationSettings, evLow, EventData{value});
      },
      [](const std::string& text) {
        QClipboard* clipboard = QApplication::clipboard();
        clipboard->clear();
        clipboard->setText(QString::fromStdString(text));
      }};
  auto window = std::make_shared<AdvancedSettingsEditor>(std::move(ports));
  std::weak_ptr<EditorWindow> weak = window;
  window->widget()->setRightClick([this, weak] {
    if (const auto w = weak.lock(); w && p_.rightClick) p_.rightClick(*w);
  });
  PutInMdiFrame(*window, p_.main, window->widget(), QStringLiteral("frmMetAdvanced"),
                QObject::tr("Method Advanced Settings"), [this, weak] {
                  if (const auto w = weak.lock(); w && windows_) windows_->Close(*w);
                });
  window->Frame().Width(kAdvancedWidth);
  window->Frame().Height(kAdvancedHeight);
  return window;
}

}  // namespace workbench::method
