#pragma once
// The peak calibration window's contents on Qt: the settings panel bound to the presenter's panel,
// the peak list, the chart's place, the results grid and the "Changelist", "Scale" and
// "Full screen" buttons. Every rule lives in the presenter; this only mirrors and forwards. "Full
// screen" lets the chart fill the window until its next click or a resize.
#include "PeakCalibLayout.h"
#include "PeakCalibrationPresenter.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace workbench::calibration {

class PeakCalibrationWidget : public QWidget {
 public:
  // `chartArea` takes the chart's place (the window owns it).
  PeakCalibrationWidget(PeakCalibrationPresenter& presenter, QWidget* chartArea, QWidget* parent = nullptr);

  // The presenter's state shown: after Load, SetLUI or the point editor.
  void Refresh();
  // The controls read into the presenter's panel, before its GetLUI.
  void ReadControls();
  // The "Changelist" button enabled while the change list holds an entry.
  void RefreshChangelist();

  QComboBox* Levels() const { return levels_; }
  QCheckBox* Gost() const { return gost_; }
  QCheckBox* CalibCheck() const { return calibCheck_; }
  QCheckBox* Initial() const { return initial_; }
  QPushButton* Changelist() const { return changelist_; }
  QListWidget* PeakList() const { return peaks_; }
  QTableWidget* ResultsGrid() const { return grid_; }
  QPushButton* Scale() const { return scale_; }
  QPushButton* FullScreen() const { return fullScreen_; }
  QWidget* Panel() const { return panel_; }
  QWidget* Chart() const { return chart_; }
  QLineEdit* RwLimit() const { return rwLimit_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The results area follows the window's size as the twips layout places it.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showGrid();
  void startLayout();
  void fitPanel(double windowTwips);
  void place();
  double twips(int px) const;
  int pixels(double twips) const;

  PeakCalibrationPresenter& presenter_;
  bool filling_ = false;
  QComboBox* response_ = nullptr;
  QComboBox* calibType_ = nullptr;
  QComboBox* factorType_ = nullptr;
  QLineEdit* retUpdate_ = nullptr;
  QRadioButton* rfAbs_ = nullptr;
  QRadioButton* rfRel_ = nullptr;
  QLineEdit* rfText_ = nullptr;
  QComboBox* levels_ = nullptr;
  QCheckBox* calibCheck_ = nullptr;
  QLabel* rwLabel_ = nullptr;
  QLineEdit* rwLimit_ = nullptr;
  QLabel* estimateLabel_ = nullptr;
  QCheckBox* estimate_ = nullptr;
  QCheckBox* initial_ = nullptr;
  QLabel* initialLabel_ = nullptr;
  QLabel* gostLabel_ = nullptr;
  QCheckBox* gost_ = nullptr;
  QComboBox* runType_ = nullptr;
  QCheckBox* download_ = nullptr;
  QListWidget* peaks_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QPushButton* changelist_ = nullptr;
  QPushButton* scale_ = nullptr;
  QPushButton* fullScreen_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* resultsTitle_ = nullptr;
  QWidget* panel_ = nullptr;
  QWidget* chart_ = nullptr;
  PeakCalibLayout layout_;
};

}  // namespace workbench::calibration
