/*
 * Describes the status and clock windows to the registry and builds them on demand. A row from
 * Kinds carries the maker, which creates the editor, puts it in an MDI frame, sizes it and returns
 * it.
 */
#include "ControlWindows.h"

#include "ClockWindow.h"
#include "QtWindowFrames.h"
#include "StatusWindow.h"

#include <QMdiSubWindow>

namespace workbench::control {

WindowTable ControlWindows::Kinds() {
  // The maker captures `this`, so this object must outlive the table.
  const WindowMaker make = [this](const WindowKind& row) { return makeWindow(row); };
  return {
      {FormKind::InstStatus, "frmInstrumentStatus", "Instrument Status", 10095, 6265, make},
      {FormKind::DateTime, "frmDateTime", "Date and Time settings", 5040, 2535, make},
  };
}

std::shared_ptr<EditorWindow> ControlWindows::makeWindow(const WindowKind& row) {
  std::shared_ptr<EditorWindow> window;
  QWidget* widget = nullptr;
  // Every kind other than InstStatus becomes a clock window, so a new row in Kinds needs its own
  // branch here.
  if (row.kind == FormKind::InstStatus) {
    auto status = std::make_shared<StatusEditor>(p_.root, p_.log);
    widget = status->widget();
    window = status;
  } else {
    auto clock = std::make_shared<ClockEditor>(p_.root, p_.clock, p_.messages,
                                               p_.instrumentName ? p_.instrumentName() : std::string());
    widget = clock->widget();
    window = clock;
  }
  // The close callback holds a weak pointer, so it does not keep the window alive and does nothing
  // once the window is gone.
  std::weak_ptr<EditorWindow> weak = window;
  MdiWindowFrame& frame = PutInMdiFrame(*window, p_.main, widget, row.form, QObject::tr(row.caption), [this, weak] {
    if (const auto w = weak.lock()) registry_.Close(*w);
  });
  frame.Width(row.width);
  frame.Height(row.height);
  // The fonts here may need more room than the size in twips gives: never smaller than the contents.
  frame.subWindow()->resize(frame.subWindow()->size().expandedTo(frame.subWindow()->minimumSizeHint()));
  return window;
}

}  // namespace workbench::control
