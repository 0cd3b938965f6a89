#include "ModbusWindows.h"

#include "HelpTopics.h"
#include "MainWindow.h"
#include "ModbusSetupWindow.h"
#include "QtWindowFrames.h"

#include <QMdiSubWindow>
#include <QScrollArea>

namespace modbus {

namespace {

// The window's size as it loads, in twips.
constexpr double kWidth = 8670;
constexpr double kHeight = 7690;

}  // namespace

ModbusWindows::ModbusWindows(Places places, workbench::WindowFactory inner)
    : p_(std::move(places)), inner_(std::move(inner)), lineDialogs_(&p_.main) {}

std::shared_ptr<workbench::EditorWindow> ModbusWindows::makeWindow(FormKind kind) {
  if (kind != FormKind::ModbusTable) return inner_ ? inner_(kind) : nullptr;
  auto window = std::make_shared<ModbusSetupEditor>(
      ModbusSetup::Places{p_.root, p_.gui, p_.messages, nullptr}, clipboard_,
      [this](workbench::EditorWindow& w, const std::string& /*menu*/) {
        if (p_.rightClick) p_.rightClick(w);
      },
      lineDialogs_,
      // An option dialog takes its help topic as it loads; the help file is the main window's.
      [this](const std::string& form) { workbench::HelpOnLoad(form, nullptr, p_.main, p_.main.helpFile()); });
  std::weak_ptr<workbench::EditorWindow> weak = window;
  // In a main window smaller than the table's controls, the window scrolls instead of cutting them.
  auto* scroll = new QScrollArea;
  scroll->setWidget(window->widget());
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  workbench::MdiWindowFrame& frame =
      workbench::PutInMdiFrame(*window, p_.main, scroll, QStringLiteral("frmModbusTable"),
                               QObject::tr("Modbus Setup"), [this, weak] {
                                 if (const auto w = weak.lock(); w && windows_) windows_->Close(*w);
                               });
  frame.Width(kWidth);
  frame.Height(kHeight);
  frame.subWindow()->resize(frame.subWindow()->size().expandedTo(frame.subWindow()->minimumSizeHint()));
  return window;
}

}  // namespace modbus
