#pragma once
// The "Calculation Method" tab of the calorific power window on Qt: the controls mirror the model's
// `Controls`; what shows follows the model's layout.
#include "CalorificPresenter.h"
#include "MessagePort.h"

#include <QWidget>

#include <array>
#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace workbench::gasquality {

class CalorificPage : public QWidget {
 public:
  CalorificPage(CalorificPresenter& model, workbench::MessagePort& messages, QWidget* parent = nullptr);
  // From the model into the controls, and back.
  void Show();
  void Read();

  QRadioButton* option(std::int16_t code) const { return options_.at(code); }
  QComboBox* referenceList() const { return refList_; }
  QComboBox* combustionList() const { return combustion_; }
  QComboBox* c6ChannelBox() const { return c6Channel_; }
  QComboBox* c6ComponentBox() const { return c6Component_; }
  QListWidget* c6SourceList() const { return c6Source_; }
  QListWidget* c6ExcludedList() const { return c6Excluded_; }
  QCheckBox* byDiffBox() const { return byDiff_; }
  QComboBox* byDiffChannelBox() const { return byDiffChannel_; }
  QLineEdit* splitBox(int i) const { return split_[static_cast<std::size_t>(i)]; }
  // After a user's change has gone into the model.
  std::function<void()> changed;
  // The standard-template offer after a user's choice of a temperature entry.
  std::function<void()> loadTemplate;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* label(const char* text);
  void choose(std::int16_t code);
  void notify();

  CalorificPresenter& model_;
  workbench::MessagePort& messages_;
  bool showing_ = false;
  std::map<std::int16_t, QRadioButton*> options_;
  QLabel *isoUnitsLabel_, *gpaUnitsLabel_, *waterUnit_;
  QComboBox *units_, *unitsGpa_, *unitsGpaMass_, *refList_, *combustion_;
  QWidget *base_, *reference_, *water_, *combustionRow_, *waterNote_, *pWaterRow_, *splitRow_, *factorRow_;
  QLineEdit *baseP_, *baseT_, *refP_, *zair_, *satWater_, *pWater_, *factor_;
  QCheckBox *c6Sum_, *c6Split_, *byDiff_;
  QWidget *c6Selectors_, *exclusion_, *byDiffBoxes_;
  QComboBox *c6Channel_, *c6Component_, *byDiffChannel_, *byDiffComponent_;
  QListWidget *c6Source_, *c6Excluded_;
  std::array<QLineEdit*, 4> split_{};
};

}  // namespace workbench::gasquality
