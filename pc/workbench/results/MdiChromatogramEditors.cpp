/*
 * Builds chromatogram windows as sub-windows of the main window and wires their charts to the
 * window registry, the peak labels and the double-click handler. The window owns the frame, and
 * the handlers hold the window only weakly, so they do nothing once it is gone.
 */
#include "MdiChromatogramEditors.h"

#include "QtWindowFrames.h"

#include <QMdiSubWindow>

namespace workbench::results {

namespace {
// The window's size at load, in twips.
constexpr double kHeightTwips = 4170;
constexpr double kWidthTwips = 8550;
}  // namespace

MdiChromatogramEditor::~MdiChromatogramEditor() {
  // The chart draws from this window's view: it goes first (the frame deletes the sub-window after).
  SetSurface(nullptr);
  // The guarded pointer is null if Qt already deleted the chart, and the delete then does nothing.
  delete chart_;
}

void MdiChromatogramEditor::Show() {
  if (auto* frame = dynamic_cast<workbench::MdiWindowFrame*>(&Frame())) frame->show();
  if (chart_) chart_->Redraw();
}

std::shared_ptr<MdiChromatogramEditor> MdiChromatogramEditors::make() {
  auto window = std::make_shared<MdiChromatogramEditor>(ChromatogramEditor::Parts{p_.gui, p_.link, p_.feed});
  auto frame = std::make_unique<workbench::MdiWindowFrame>(p_.main, QStringLiteral("frmChannelData"), QString());
  frame->keepInside = false;
  QMdiSubWindow* sub = frame->subWindow();
  auto* chart = new ChromatogramChart(window->View());
  chart->setObjectName(QStringLiteral("TChart1"));
  // setWidget releases the old inner widget without deleting it, so it is fetched first and
  // deleted after the swap.
  QWidget* placeholder = sub->widget();
  sub->setWidget(chart);
  delete placeholder;
  window->chart_ = chart;
  std::weak_ptr<MdiChromatogramEditor> weak = window;
  // The main window's MDI area may delete the chart first, when the program ends.
  QObject::connect(chart, &QObject::destroyed, [weak] {
    if (const auto w = weak.lock()) w->SetSurface(nullptr);
  });
  // The handlers also capture this factory, which must therefore outlive its windows.
  frame->onCloseRequest = [this, weak] {
    if (const auto w = weak.lock()) registry_.Close(*w);
  };
  chart->onContextMenu = [this, weak] {
    if (const auto w = weak.lock()) registry_.RightClick(*w, 0);
  };
  chart->onDoubleClick = [this] {
    if (doubleClick_) doubleClick_();
  };
  chart->onMarkText = [weak](int series, std::int32_t index, std::string& text, int& arrow) {
    const auto w = weak.lock();
    return w && w->GetMarkText(series, index, text, arrow);
  };
  // Read once per window: a later setChromData does not reach windows already made, while
  // doubleClick_ is looked up at each click.
  window->SetChromData(chromData_);
  chart->onCaption = [sub](const QString& caption) {
    if (sub) sub->setWindowTitle(caption);
  };
  window->SetFrame(std::move(frame));
  window->Frame().Height(kHeightTwips);
  window->Frame().Width(kWidthTwips);
  window->SetSurface(chart);
  window->Load();
  return window;
}

}  // namespace workbench::results
