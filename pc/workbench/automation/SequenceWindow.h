#pragma once
// The sequence window on Qt Widgets: the tab control with the three grids (each the grid core's table
// view; GOST mode's fixed cells painted blue with white text) and the three properties pages,
// built with layouts. Control names are object names. QtSequenceEditor is the window as the frame's
// registry holds it (kind Sequence): it loads when it is made and unloads when it is released.
#include "GridView.h"
#include "SequenceEditor.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace workbench::automation {

class SequenceWidget : public QWidget, public PropertiesPort {
 public:
  explicit SequenceWidget(SequenceEditor& editor, QWidget* parent = nullptr);
  ~SequenceWidget() override;

  void ShowForm(const PropertiesControls& form) override;
  void CollectForm(PropertiesControls& form) override;
  // The tabs and captions the editor decided at load.
  void ApplyTabs();

  QTabWidget* tabs() const { return tabs_; }
  grid::GridView* view(char grid) const;

  struct BlockWidgets {
    QGroupBox* frame = nullptr;
    QCheckBox* onSeqStart = nullptr;
    QRadioButton* onRuns = nullptr;
    QLineEdit* runs = nullptr;
    QRadioButton* onTime = nullptr;
    QLineEdit* time = nullptr;
    QRadioButton* onFixed = nullptr;
    QLineEdit* hour = nullptr;
    QLineEdit* minute = nullptr;
    QLineEdit* days = nullptr;
    QRadioButton* none = nullptr;
    QCheckBox* onFailure = nullptr;
  };

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* gridPage(char grid);
  QWidget* sequencePage();
  QWidget* blockPage(BlockWidgets& w, char letter);
  static void showBlock(BlockWidgets& w, const BlockPageControls& page);
  static void collectBlock(const BlockWidgets& w, BlockPageControls& page);

  SequenceEditor& editor_;
  QTabWidget* tabs_ = nullptr;
  std::array<QPointer<grid::GridView>, 3> views_;
  std::array<QWidget*, kTabCount> pages_{};
  QCheckBox* autoStart_ = nullptr;
  QRadioButton* continuous_ = nullptr;
  QRadioButton* times_ = nullptr;
  QLineEdit* repeatings_ = nullptr;
  QLineEdit* cycleTime_ = nullptr;
  QCheckBox* ignoreCycle_ = nullptr;
  QLabel* homeLabel_ = nullptr;
  QLineEdit* homePos_ = nullptr;
  QCheckBox* streamAhead_ = nullptr;
  QLabel* mainHeading_ = nullptr;
  QWidget* runSettings_ = nullptr;
  QComboBox* runType_ = nullptr;
  QLineEdit* calLevel_ = nullptr;
  BlockWidgets verification_;
  BlockWidgets calibration_;
};

class QtSequenceEditor : public SequenceEditor {
 public:
  explicit QtSequenceEditor(Ports ports);
  ~QtSequenceEditor() override;
  SequenceWidget* widget() const { return widget_; }
  void Show() override;

 private:
  QPointer<SequenceWidget> widget_;
};

}  // namespace workbench::automation
