#include "ControlWindows.h"

#include "ClockWindow.h"
#include "QtWindowFrames.h"
#include "StatusWindow.h"

#include <QMdiSubWindow>

namespace workbench::control {

namespace {

// The windows' sizes as they load, in twips.
constexpr double kStatusWidth = 10095;
constexpr double kStatusHeight = 6265;
constexpr double kClockWidth = 5040;
constexpr double kClockHeight = 2535;

}  // namespace

std::shared_ptr<EditorWindow> ControlWindows::makeWindow(FormKind kind) {
  std::shared_ptr<EditorWindow> window;
  QWidget* widget = nullptr;
  QString name, title;
  double width = 0, height = 0;
  if (kind == FormKind::InstStatus) {
    auto status = std::make_shared<StatusEditor>(p_.root, p_.log);
    widget = status->widget();
    window = status;
    name = QStringLiteral("frmInstrumentStatus");
    title = QObject::tr("Instrument Status");
    width = kStatusWidth;
    height = kStatusHeight;
  } else if (kind == FormKind::DateTime) {
    auto clock = std::make_shared<ClockEditor>(p_.root, p_.clock, p_.messages,
                                               p_.instrumentName ? p_.instrumentName() : std::string());
    widget = clock->widget();
    window = clock;
    name = QStringLiteral("frmDateTime");
    title = QObject::tr("Date and Time settings");
    width = kClockWidth;
    height = kClockHeight;
  } else {
    return inner_ ? inner_(kind) : nullptr;
  }
  std::weak_ptr<EditorWindow> weak = window;
  MdiWindowFrame& frame = PutInMdiFrame(*window, p_.main, widget, name, title, [this, weak] {
    if (const auto w = weak.lock(); w && windows_) windows_->Close(*w);
  });
  frame.Width(width);
  frame.Height(height);
  // The fonts here may need more room than the size in twips gives: never smaller than the contents.
  frame.subWindow()->resize(frame.subWindow()->size().expandedTo(frame.subWindow()->minimumSizeHint()));
  return window;
}

}  // namespace workbench::control
