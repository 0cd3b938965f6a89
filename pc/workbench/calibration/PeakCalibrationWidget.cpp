/*
 * Binds a set of Qt controls to a presenter and positions them from a layout kept in twips. A
 * user's change goes one way round: ReadControls copies all controls into the presenter's panel, a
 * presenter setter applies the change, and Refresh writes the resulting state back. While Refresh
 * runs, filling_ mutes the handlers that would otherwise call the presenter again. Geometry has
 * its own path: startLayout measures once, a resize or the full-screen button recalculates
 * layout_, and place converts it to pixels and sets the stacking order.
 */
#include "PeakCalibrationWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "CalibrationPlot.h"
#include "GridLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace workbench::calibration {

namespace {

// There are 1440 twips to the inch, so at 96 dpi a pixel is 15 twips.
constexpr double kMargin = 100;  // twips

QComboBox* list(QWidget* parent, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->addItems(items);
  box->setStyleSheet(QStringLiteral("QComboBox { color: blue } QComboBox:disabled { color: gray }"));
  return box;
}

QLabel* bold(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  return label;
}

// An index outside the list, such as 7 for a box with seven entries, leaves the current choice
// alone. Passing -1 on to Qt would clear the box instead.
void setIndex(QComboBox* box, int index) {
  if (index >= 0 && index < box->count()) box->setCurrentIndex(index);
}

}  // namespace

// The presenter is held by reference and must outlive the widget. The constructor shows none of
// its state: the controls keep their starting values until Refresh is called.
PeakCalibrationWidget::PeakCalibrationWidget(PeakCalibrationPresenter& presenter, QWidget* chartArea,
                                             QWidget* parent)
    : QWidget(parent), presenter_(presenter) {
  auto* panel = new QWidget(this);
  auto* left = new QGridLayout;
  auto* right = new QGridLayout;
  // Appends a caption and its control below the last row. QGridLayout counts one row even when
  // empty, so the first pair lands in row 1; in the right-hand grid, row 0 is the heading. The
  // label is returned so that callers can give it a tooltip or hide it together with its control.
  auto row = [](QGridLayout* g, const QString& caption, QWidget* control, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    // Long captions wrap, so the panel fits the window's load width.
    label->setWordWrap(true);
    const int r = g->rowCount();
    g->addWidget(label, r, 0);
    g->addWidget(control, r, 1);
    return label;
  };
  response_ = list(panel, {"Area", "Height"});
  calibType_ = list(panel, {"Response%", "Normal", "External Standard", "Internal Standard"});
  // Display only: nothing in this class enables the box again, so its index changes through
  // Refresh and not by the user.
  calibType_->setEnabled(false);
  factorType_ = list(panel, {"Manual", "Curve", "Manual and Curve"});
  retUpdate_ = new QLineEdit(QStringLiteral("0"), panel);
  retUpdate_->setToolTip(QStringLiteral("Percentage shift of method retention window"));
  // The two radio buttons share this parent, which is what makes Qt treat them as exclusive; no
  // button group is needed.
  auto* rf = new QWidget(panel);
  auto* rfRow = new QHBoxLayout(rf);
  rfRow->setContentsMargins(0, 0, 0, 0);
  rfAbs_ = new QRadioButton(QStringLiteral("Abs."), rf);
  rfAbs_->setToolTip(QStringLiteral("Fixed Response Factor"));
  rfRel_ = new QRadioButton(QStringLiteral("Rel."), rf);
  rfRel_->setToolTip(QStringLiteral("Response Factor linked to first following identified peak RF."));
  rfText_ = new QLineEdit(QStringLiteral("0"), rf);
  rfRow->addWidget(rfAbs_);
  rfRow->addWidget(rfRel_);
  rfRow->addWidget(rfText_);
  row(left, QStringLiteral("Response Mode:"), response_, panel);
  row(left, QStringLiteral("Calibration Mode:"), calibType_, panel);
  row(left, QStringLiteral("R.F. Type:"), factorType_, panel);
  row(left, QStringLiteral("Retention Update%"), retUpdate_, panel)
      ->setToolTip(QStringLiteral("Retention window update after calibration or verification run."));
  row(left, QStringLiteral("RF Unknown peaks:"), rf, panel);

  auto* heading = new QLabel(QStringLiteral("Channel Independent Settings:"), panel);
  QFont underlined = heading->font();
  underlined.setUnderline(true);
  heading->setFont(underlined);
  heading->setToolTip(QStringLiteral("Checking on InitialRF and CurrentRF"));
  right->addWidget(heading, 0, 0, 1, 2);
  // The presenter is given the index, not the number shown: three levels are index 2.
  levels_ = list(panel, {"1", "2", "3", "4", "5", "6", "7"});
  levels_->setToolTip(
      QStringLiteral("Select also multiple levels if not all components are present in one calibration mixture"));
  calibCheck_ = new QCheckBox(panel);
  calibCheck_->setToolTip(QStringLiteral("Checking on InitialRF and CurrentRF"));
  rwLimit_ = new QLineEdit(QStringLiteral("10"), panel);
  rwLimit_->setToolTip(QStringLiteral("Limit % of Rw calibration to Multilevel curve (ISO 10723)"));
  estimate_ = new QCheckBox(panel);
  estimate_->setToolTip(QStringLiteral("This clears all current Response Factors"));
  initial_ = new QCheckBox(panel);
  initial_->setToolTip(QStringLiteral("This clears all current Response Factors"));
  gost_ = new QCheckBox(panel);
  // Each entry's number equals its index, which ReadControls stores as the run type, so the order
  // must not change. The numbers add up: 5 is analysis (4) plus calibration (1).
  runType_ = list(panel, {"0. None", "1. Calibration", "2. Verification", "3. Calib+Verif", "4. Analysis",
                          "5. Anal+Calib", "6. Anal+Verif", "7. Anal+Calib+Verif"});
  runType_->setToolTip(QStringLiteral("Retention window update after calibration or verification run."));
  download_ = new QCheckBox(panel);
  download_->setToolTip(QStringLiteral(
      "When downloading the method the current calibration curve in the instrument will be overwritten. "
      "This must be used when performing an offline calibration curve."));
  row(right, QStringLiteral("Total Calibration Levels.:"), levels_, panel);
  row(right, QStringLiteral("Calibration Check:"), calibCheck_, panel)
      ->setToolTip(QStringLiteral("Checking on InitialRF and CurrentRF"));
  // This label and the three below are kept as members because Refresh shows or hides them along
  // with their controls.
  rwLabel_ = row(right, QStringLiteral("Rw Calibration Limit%:"), rwLimit_, panel);
  rwLabel_->setToolTip(QStringLiteral("Limit % of Rw calibration in Multilevel curve (ISO 10723)"));
  estimateLabel_ = row(right, QStringLiteral("Use estimate conc."), estimate_, panel);
  initialLabel_ = row(right, QStringLiteral("Initial Calibration:"), initial_, panel);
  gostLabel_ = row(right, QStringLiteral("Use GOST Calibration"), gost_, panel);
  row(right, QStringLiteral("Retention Window Update:"), runType_, panel);
  row(right, QStringLiteral("Download Calibration Curve with method:"), download_, panel);
  auto* columns = new QHBoxLayout(panel);
  columns->addLayout(left);
  columns->addLayout(right);
  // Spare height goes below the rows, not between them.
  left->setRowStretch(left->rowCount(), 1);
  right->setRowStretch(right->rowCount(), 1);

  peaks_ = new QListWidget(this);
  peaks_->setStyleSheet(QStringLiteral("color: darkblue"));
  grid_ = new QTableWidget(this);
  // The results are read-only, and with Qt's own headers hidden the table shows nothing but the
  // cells showGrid fills.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->hide();
  changelist_ = new QPushButton(QStringLiteral("Changelist"), this);
  scale_ = new QPushButton(QStringLiteral("Scale"), this);
  fullScreen_ = new QPushButton(QStringLiteral("Full screen"), this);
  title_ = bold(QStringLiteral("Calibration Settings"), this);
  resultsTitle_ = bold(QStringLiteral("Calibration Results"), this);
  panel_ = panel;
  chart_ = chartArea;
  // place sets positions relative to this widget, so the chart has to be its child. A null chart
  // area is accepted and skipped there.
  if (chart_) chart_->setParent(this);
  // Comes after all widgets exist, because it measures their size hints.
  startLayout();

  // Refresh calls setChecked, which emits this signal again if the value differs; without the
  // filling_ test the handler would re-enter the presenter and Refresh.
  connect(gost_, &QCheckBox::toggled, this, [this](bool on) {
    if (filling_) return;
    ReadControls();
    presenter_.SetGost(on);
    Refresh();
  });
  connect(levels_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
    if (filling_) return;
    ReadControls();  // the refresh below shows the panel: keep what was typed elsewhere
    presenter_.SetLevelsIndex(static_cast<std::int16_t>(index));
    Refresh();
  });
  connect(calibCheck_, &QCheckBox::toggled, this, [this](bool on) {
    if (filling_) return;
    ReadControls();
    presenter_.SetCalibCheck(on);
    Refresh();
  });
  // Only geometry changes here, so no Refresh is needed and text being typed stays as it is.
  connect(fullScreen_, &QPushButton::clicked, this, [this] {
    ToggleGraphFullScreen(layout_, twips(width()), twips(height()), presenter_.Grid().Rows());
    place();
  });
  // Not muted by filling_, so it also runs when Refresh switches the radio buttons; Refresh then
  // sets the visibility itself from the panel.
  connect(rfRel_, &QRadioButton::toggled, this, [this](bool rel) { rfText_->setVisible(!rel); });
  // Clearing and refilling the list changes the current row too. Unmuted, that would overwrite the
  // presenter's selection before Refresh has read it back.
  connect(peaks_, &QListWidget::currentRowChanged, this, [this](int index) {
    if (filling_) return;
    presenter_.SelectPeak(index);
    showGrid();
  });
  // Item views receive mouse presses on their viewport, so a filter on the list itself would not
  // see them.
  peaks_->viewport()->installEventFilter(this);
}

// Takes over only a left press with Ctrl held on the peak list; other events go to the base class
// and on to the list as usual.
bool PeakCalibrationWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched != peaks_->viewport() || event->type() != QEvent::MouseButtonPress) return QWidget::eventFilter(watched, event);
  auto* press = static_cast<QMouseEvent*>(event);
  const Qt::KeyboardModifiers keys = press->modifiers();
  if (press->button() != Qt::LeftButton || !keys.testFlag(Qt::ControlModifier)) return QWidget::eventFilter(watched, event);
  // Ctrl would toggle the selection off; the pressed entry is selected instead, then the research
  // mode's point editor runs for it.
  const int row = peaks_->indexAt(press->position().toPoint()).row();
  // Changing the row runs the currentRowChanged handler at once, so the presenter already has the
  // pressed peak when PeakListPress is called. A press below the last entry gives row -1 and keeps
  // the selection.
  if (row >= 0) peaks_->setCurrentRow(row);
  // Saves what was typed before the presenter acts, since a Refresh afterwards rewrites the
  // controls.
  ReadControls();
  if (presenter_.PeakListPress(true, keys.testFlag(Qt::ShiftModifier), keys.testFlag(Qt::AltModifier))) Refresh();
  // Consumes the press, so the list does not apply its own Ctrl handling to the entry just
  // selected.
  return true;
}

// The horizontal dpi serves for both axes, here and in pixels, so widths and heights scale alike.
double PeakCalibrationWidget::twips(int px) const { return grid::PixelsToTwips(px, logicalDpiX()); }

int PeakCalibrationWidget::pixels(double twips) const {
  return grid::TwipsToPixels(static_cast<std::int32_t>(std::lround(twips)), logicalDpiX());
}

// Fills layout_ in order of dependence: the panel's position and the button sizes first, then the
// list, whose top comes from fitPanel, and last the chart and the grid, which are placed relative
// to the list.
void PeakCalibrationWidget::startLayout() {
  auto size = [this](QWidget* w) { return TwipsRect{0, 0, twips(w->sizeHint().width()), twips(w->sizeHint().height())}; };
  layout_.panel = size(panel_);
  layout_.panel.left = kMargin;
  layout_.panel.top = size(title_).height + kMargin;
  // Only the sizes matter at this point; fitPanel needs the full-screen button's height.
  for (auto [rect, button] : {std::pair{&layout_.changelist, changelist_}, std::pair{&layout_.scale, scale_},
                              std::pair{&layout_.fullScreen, fullScreen_}})
    *rect = size(button);
  // The top of 0 is provisional and is replaced by fitPanel on the next line.
  layout_.list = {kMargin, 0, 2500, 2790};
  fitPanel(PeakCalibLayout::kLoadWidth);
  layout_.chart = {layout_.list.right() + 200, layout_.list.top, 4000, layout_.list.height};
  layout_.grid = {kMargin, layout_.list.bottom() + 200, 6000, 2000};
  resize(pixels(PeakCalibLayout::kLoadWidth), pixels(PeakCalibLayout::kLoadHeight));
  place();
}

// Updates the panel's height and the list's top, leaving panel.width untouched. A window 6000
// twips wide is measured at 5600; one of 400 or less falls back to the panel's present width, so
// the measured width never becomes zero or negative that way.
void PeakCalibrationWidget::fitPanel(double windowTwips) {
  // The captions wrap in a narrow window: the panel takes the height its text needs there, and the
  // results area starts below it, the buttons' height under its title.
  const double width = windowTwips > 400 ? windowTwips - 400 : layout_.panel.width;
  // Qt returns -1 when a widget has no height that depends on its width; the size hint is used
  // then.
  const int needed = panel_->heightForWidth(pixels(width));
  layout_.panel.height = twips(needed > 0 ? needed : panel_->sizeHint().height());
  const double results = twips(resultsTitle_->sizeHint().height());
  // With a title 240 twips high and a button of 360, the list starts 100 + 360 + 100 = 560 twips
  // below the panel.
  layout_.list.top = layout_.panel.bottom() + kMargin + std::max(results, layout_.fullScreen.height) + kMargin;
}

// Applies layout_ to the widgets and calculates no layout of its own, so every change to layout_
// has to be followed by a call to it.
void PeakCalibrationWidget::place() {
  auto put = [this](QWidget* w, const TwipsRect& r) {
    if (w) w->setGeometry(pixels(r.left), pixels(r.top), pixels(r.width), pixels(r.height));
  };
  // Half a margin above the title leaves the other half below it, as the panel starts at the
  // title's height plus a whole margin.
  title_->move(pixels(kMargin), pixels(kMargin / 2));
  title_->adjustSize();
  put(panel_, layout_.panel);
  resultsTitle_->move(pixels(kMargin), pixels(layout_.panel.bottom() + kMargin));
  resultsTitle_->adjustSize();
  put(peaks_, layout_.list);
  put(chart_, layout_.chart);
  put(grid_, layout_.grid);
  put(changelist_, layout_.changelist);
  put(scale_, layout_.scale);
  put(fullScreen_, layout_.fullScreen);
  fullScreen_->setText(QString::fromStdString(layout_.fullScreenCaption));
  // A chart filling the window hides the title and the panel and lies over the list and the grid.
  title_->setVisible(!layout_.chartFullScreen);
  panel_->setVisible(!layout_.chartFullScreen);
  if (chart_) {
    if (layout_.chartFullScreen)
      chart_->raise();
    else
      chart_->lower();
  }
  // Has to follow the chart's raise, or a full-screen chart would cover the very button that ends
  // full screen.
  for (QWidget* button : {changelist_, scale_, fullScreen_}) button->raise();
}

// fitPanel goes first because it updates the panel height and list top held in the layout that
// LayOutPeakCalibration then works on.
void PeakCalibrationWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitPanel(twips(width()));
  LayOutPeakCalibration(layout_, twips(width()), twips(height()), presenter_.Grid().Rows());
  place();
}

// Touches just this button, so unlike Refresh it can be called while the user has unsaved text in
// the controls.
void PeakCalibrationWidget::RefreshChangelist() { changelist_->setEnabled(presenter_.ChangelistEnabled()); }

// Hidden and disabled controls are read as well. Texts are stored as typed, without parsing, and
// the panel's visible and enabled flags are left alone.
void PeakCalibrationWidget::ReadControls() {
  CalibSettingsPanel& p = presenter_.Panel();
  p.responseMode = static_cast<std::int16_t>(response_->currentIndex());
  p.calibType = static_cast<std::int16_t>(calibType_->currentIndex());
  p.factorType = static_cast<std::int16_t>(factorType_->currentIndex());
  p.retUpdateText = retUpdate_->text().toStdString();
  p.rfRelative = rfRel_->isChecked();
  p.rfText = rfText_->text().toStdString();
  p.levelsIndex = static_cast<std::int16_t>(levels_->currentIndex());
  p.calibCheck = calibCheck_->isChecked();
  p.rwLimitText = rwLimit_->text().toStdString();
  p.useEstimate = estimate_->isChecked();
  p.initialRun = initial_->isChecked();
  p.gost = gost_->isChecked();
  p.runType = static_cast<std::int16_t>(runType_->currentIndex());
  p.download = download_->isChecked();
}

// Overwrites every bound control, so anything typed since the last ReadControls is lost.
void PeakCalibrationWidget::Refresh() {
  filling_ = true;
  const CalibSettingsPanel& p = presenter_.Panel();
  setWindowTitle(QString::fromStdString(presenter_.Caption()));
  setIndex(response_, p.responseMode);
  setIndex(calibType_, p.calibType);
  setIndex(factorType_, p.factorType);
  retUpdate_->setText(QString::fromStdString(p.retUpdateText));
  (p.rfRelative ? rfRel_ : rfAbs_)->setChecked(true);
  rfText_->setText(QString::fromStdString(p.rfText));
  // Set explicitly because toggled does not fire when the right radio button was already checked.
  rfText_->setVisible(p.rfTextVisible());
  setIndex(levels_, p.levelsIndex);
  levels_->setEnabled(p.levelsEnabled);
  calibCheck_->setChecked(p.calibCheck);
  calibCheck_->setEnabled(p.calibCheckEnabled);
  rwLimit_->setText(QString::fromStdString(p.rwLimitText));
  rwLabel_->setVisible(p.rwLimitVisible);
  rwLimit_->setVisible(p.rwLimitVisible);
  rwLabel_->setEnabled(p.rwLimitEnabled);
  rwLimit_->setEnabled(p.rwLimitEnabled);
  estimate_->setChecked(p.useEstimate);
  estimate_->setVisible(p.estimateRowVisible);
  estimateLabel_->setVisible(p.estimateRowVisible);
  initial_->setChecked(p.initialRun);
  initial_->setEnabled(p.initialEnabled);
  initial_->setVisible(p.initialRowVisible);
  initialLabel_->setVisible(p.initialRowVisible);
  gost_->setChecked(p.gost);
  gost_->setVisible(p.gostRowVisible);
  gostLabel_->setVisible(p.gostRowVisible);
  setIndex(runType_, p.runType);
  download_->setChecked(p.download);
  changelist_->setVisible(p.changelistVisible);
  RefreshChangelist();
  peaks_->clear();
  for (const PeakListEntry& e : presenter_.Peaks()) peaks_->addItem(QString::fromStdString(e.name));
  peaks_->setCurrentRow(presenter_.Selected());
  // The row change above was muted and did not fill the grid, so showGrid is called directly.
  filling_ = false;
  showGrid();
}

// Rebuilds every cell from the presenter's grid. The table owns its items, and setItem deletes the
// one it replaces.
void PeakCalibrationWidget::showGrid() {
  const CalibResultsGrid& g = presenter_.Grid();
  grid_->setRowCount(g.Rows());
  grid_->setColumnCount(g.Cols());
  for (int r = 0; r < g.Rows(); ++r)
    for (int c = 0; c < g.Cols(); ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(g.Text(r, c)));
      grid_->setItem(r, c, item);
    }
}

}  // namespace workbench::calibration
