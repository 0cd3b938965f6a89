/*
 * Describes the method editors as a table of window kinds and builds each one on request. A table
 * row carries the form name, caption, size and a factory; the factory wires an editor to the
 * instrument's objects through callbacks, puts it in an MDI frame and sizes that frame from the
 * same row. Closing goes back through the registry, which the callbacks reach by `this`, so this
 * object must outlive both the table and the windows built from it.
 */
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

WindowTable MethodWindows::Kinds() {
  WindowTable kinds = {
      {FormKind::InstMethod, "frmMethod", "Instrument Setup", 11055, 7620,
       [this](const WindowKind& row) { return makeSetup(row); }},
      {FormKind::MetProperties, "frmMetProperties", "Method Properties", 6300, 2190,
       [this](const WindowKind& row) { return makeProperties(row); }},
  };
  // makeAdvanced dereferences p_.gui, so its row is added only when that pointer is set; otherwise
  // the table has two kinds.
  if (p_.gui)
    kinds.push_back({FormKind::MetAdvanced, "frmMetAdvanced", "Method Advanced Settings", 9225, 5265,
                     [this](const WindowKind& row) { return makeAdvanced(row); }});
  return kinds;
}

std::shared_ptr<EditorWindow> MethodWindows::makeSetup(const WindowKind& row) {
  const IInstrument& root = p_.root;
  // `root` is itself a reference, so the lambda's reference capture binds to the instrument and
  // stays valid after this function returns.
  InstrumentSetup::Ports ports{MethodObjectsOf(root), p_.messages,
                               [&root](std::int32_t id, std::int32_t priority, const EventData& data) {
                                 return root.IEventControl()->AddEvent(id, priority, data);
                               },
                               QtTimerFactory(), p_.applicationName, p_.instrumentName,
                               [gui = p_.gui] {
                                 if (gui) gui->Modified().InstMethod(true);
                               }};
  auto window = std::make_shared<InstrumentSetupEditor>(std::move(ports));
  // The close callback holds the window weakly, so it does not keep the window alive by itself,
  // and a close that comes after the window is gone does nothing.
  std::weak_ptr<EditorWindow> weak = window;
  PutInMdiFrame(*window, p_.main, window->widget(), row.form, QObject::tr(row.caption), [this, weak] {
    if (const auto w = weak.lock()) registry_.Close(*w);
  });
  window->Frame().Width(row.width);
  window->Frame().Height(row.height);
  return window;
}

std::shared_ptr<EditorWindow> MethodWindows::makeProperties(const WindowKind& row) {
  CAppStatusGUI* gui = p_.gui;
  auto window = std::make_shared<MethodPropertiesEditor>(p_.root.DMethIntEvents(), [gui] {
    if (gui) gui->Modified().MetProperties(true);
  });
  std::weak_ptr<EditorWindow> weak = window;
  PutInMdiFrame(*window, p_.main, window->widget(), row.form, QObject::tr(row.caption), [this, weak] {
    if (const auto w = weak.lock()) registry_.Close(*w);
  });
  window->Frame().Width(row.width);
  window->Frame().Height(row.height);
  // Only an MdiWindowFrame has this setting; a frame of another type is left as it is.
  if (auto* frame = dynamic_cast<MdiWindowFrame*>(&window->Frame())) frame->KeepContentsWhole();
  return window;
}

std::shared_ptr<EditorWindow> MethodWindows::makeAdvanced(const WindowKind& row) {
  const IInstrument& root = p_.root;
  AdvancedSettings::Ports ports{
      AdvancedObjectsOf(root), *p_.gui,
      [&root](std::int32_t channel) {
        // A temporary wizard is enough because it only wraps the shared objects, and the log may
        // be null since this operation writes nothing to it.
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
    if (const auto w = weak.lock()) registry_.RightClick(*w, 0);
  });
  PutInMdiFrame(*window, p_.main, window->widget(), row.form, QObject::tr(row.caption), [this, weak] {
    if (const auto w = weak.lock()) registry_.Close(*w);
  });
  window->Frame().Width(row.width);
  window->Frame().Height(row.height);
  return window;
}

}  // namespace workbench::method
