#include "ModbusWindows.h"

#include "HelpTopics.h"
#include "MainWindow.h"
#include "ModbusSetupWindow.h"
#include "QtWindowFrames.h"

#include <QMdiSubWindow>
#include <QScrollArea>

namespace workbench::modbus {

ModbusWindows::ModbusWindows(Places places, workbench::WindowRegistry& registry)
    : p_(std::move(places)), registry_(registry), lineDialogs_(&p_.main) {}

workbench::WindowTable ModbusWindows::Kinds() {
  return {{FormKind::ModbusTable, "frmModbusTable", "Modbus Setup", 8670, 7690,
           [this](const workbench::WindowKind& row) { return makeWindow(row); }}};
}

std::shared_ptr<workbench::EditorWindow> ModbusWindows::makeWindow(const workbench::WindowKind& row) {
  auto window = std::make_shared<ModbusSetupEditor>(
      ModbusSetup::Places{p_.root, p_.gui, p_.messages, nullptr}, clipboard_, registry_.MenuPopup(), lineDialogs_,
      // An option dialog takes its help topic as it loads; the help file is the main window's.
      [this](const std::string& form) { workbench::HelpOnLoad(form, nullptr, p_.main, p_.main.helpFile()); });
  std::weak_ptr<workbench::EditorWindow> weak = window;
  // In a main window smaller than the table's controls, the window scrolls instead of cutting them.
  auto* scroll = new QScrollArea;
  scroll->setWidget(window->widget());
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  workbench::MdiWindowFrame& frame =
      workbench::PutInMdiFrame(*window, p_.main, scroll, row.form, QObject::tr(row.caption), [this, weak] {
        if (const auto w = weak.lock()) registry_.Close(*w);
      });
  frame.Width(row.width);
  frame.Height(row.height);
  frame.subWindow()->resize(frame.subWindow()->size().expandedTo(frame.subWindow()->minimumSizeHint()));
  return window;
}

}  // namespace workbench::modbus
