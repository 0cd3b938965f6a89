#include "MethodWindows.h"

#include "InstrumentSetupWindow.h"
#include "MethodPropertiesWindow.h"
#include "QtFrameTimer.h"
#include "QtWindowFrames.h"

namespace workbench::method {

namespace {

// The window's size as it loads, in twips.
constexpr double kSetupWidth = 11055;
constexpr double kSetupHeight = 7620;
constexpr double kPropertiesWidth = 6300;
constexpr double kPropertiesHeight = 2190;

}  // namespace

std::shared_ptr<EditorWindow> MethodWindows::makeWindow(FormKind kind) {
  if (kind == FormKind::MetProperties) return makeProperties();
  if (kind != FormKind::InstMethod) return inner_ ? inner_(kind) : nullptr;
  const IInstrument& root = p_.root;
  InstrumentSetup::Ports ports{MethodObjectsOf(root), p_.messages,
                               [&root](std::int32_t id, std::int32_t priority, const EventData& data) {
                                 return root.IEventControl()->AddEvent(id, priority, data);
                               },
                               QtTimerFactory(), p_.applicationName, p_.instrumentName};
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
  auto window = std::make_shared<MethodPropertiesEditor>(p_.root.DMethIntEvents());
  std::weak_ptr<EditorWindow> weak = window;
  PutInMdiFrame(*window, p_.main, window->widget(), QStringLiteral("frmMetProperties"),
                QObject::tr("Method Properties"), [this, weak] {
                  if (const auto w = weak.lock(); w && windows_) windows_->Close(*w);
                });
  window->Frame().Width(kPropertiesWidth);
  window->Frame().Height(kPropertiesHeight);
  return window;
}

}  // namespace workbench::method
