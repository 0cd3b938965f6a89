#pragma once
// The chromatogram windows as MDI children of the main window: each is a ChromatogramEditor whose
// sub-window ("frmChannelData") holds its ChromatogramChart, closes through the registry when the
// user closes it, pops the chromatogram menu on a right click and the information dialog on a double
// click, and labels its peaks from the chromatogram data.
#include "ChildWindows.h"
#include "ChromatogramChart.h"
#include "ChromatogramEditor.h"
#include "WindowRegistry.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace workbench {
class MainWindow;
}

namespace workbench::results {

class MdiChromatogramEditor : public ChromatogramEditor {
 public:
  using ChromatogramEditor::ChromatogramEditor;
  ~MdiChromatogramEditor() override;
  ChromatogramChart* Chart() const { return chart_; }
  void Show() override;
  void SetNormalState() override { Frame().WindowState(workbench::kStateNormal); }

 private:
  friend class MdiChromatogramEditors;
  QPointer<ChromatogramChart> chart_;
};

class MdiChromatogramEditors {
 public:
  struct Parts {
    workbench::MainWindow& main;
    CAppStatusGUI& gui;
    ChromatogramLink& link;
    std::weak_ptr<ChromatogramFeed> feed;
  };
  // The windows close through `registry` and pass their right click to it.
  MdiChromatogramEditors(Parts parts, workbench::WindowRegistry& registry)
      : p_(std::move(parts)), registry_(registry) {}
  // The peak labels' source, and what a double click on a chart shows (the information dialog).
  void setChromData(workbench::ChromDataPort* chromData) { chromData_ = chromData; }
  void setDoubleClick(std::function<void()> doubleClick) { doubleClick_ = std::move(doubleClick); }

  // A loaded window (channel 1, not shown).
  std::shared_ptr<MdiChromatogramEditor> make();
  workbench::ChannelEditorFactory factory() {
    return [this] { return std::static_pointer_cast<ChannelEditor>(make()); };
  }

 private:
  Parts p_;
  workbench::WindowRegistry& registry_;
  workbench::ChromDataPort* chromData_ = nullptr;
  std::function<void()> doubleClick_;
};

}  // namespace workbench::results
