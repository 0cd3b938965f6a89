/*
 * Shows the advanced settings as five Qt tabs over an AdvancedSettings presenter. Buttons, check
 * boxes and the noise channel label go through act, which calls the presenter and then redraws
 * everything from its form; text fields and evaluation lists hand over their new value without a
 * redraw, as they already show it. Refresh is the way back, from form to widgets. The editor at
 * the end owns the presenter, while the widget only points to it, so handlers test that pointer
 * and the editor detaches the widget before it goes.
 */
#include "AdvancedSettingsWindow.h"

#include "DialogSections.h"
#include "QtWindowFrames.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace workbench::method {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// Rebuilds the list from scratch, which also drops the highlight. After each refresh an arrow
// therefore passes -1 and moves nothing until the user picks a line again.
void showLines(QListWidget* list, const std::vector<std::string>& lines) {
  const QSignalBlocker quiet(list);
  list->clear();
  for (const std::string& line : lines) list->addItem(q(line));
  list->setCurrentRow(-1);
  list->clearSelection();
}

void showText(QLineEdit* edit, const std::string& text) {
  // Equal text is left alone because setText would put the cursor at the end and clear the undo
  // history, even when nothing changed.
  if (edit->text() == q(text)) return;
  const QSignalBlocker quiet(edit);
  edit->setText(q(text));
}

// Asks for the selection and not the current row, since Qt can have a current row that is not
// highlighted. The -1 for none is what the presenter's move methods expect.
int highlightedRow(const QListWidget* list) {
  const auto items = list->selectedItems();
  return items.isEmpty() ? -1 : list->row(items.front());
}

// These names and captions, like the noise ones below, are matched to the form by position and
// must follow the order of their enum.
constexpr const char* kIntegrationNames[] = {"txtNoiseRed",       "txtRelThreshold", "txtComputeBaseline",
                                             "txtSpikeReduction", "txtDeltaTime",    "txtDelayTime"};
constexpr const char* kIntegrationCaptions[] = {"Noise Reduction:",   "Use Relative Threshold:", "Compute Baselines:",
                                                "Spike Reduction:",   "Delta Time:",             "Delay Time:"};
constexpr const char* kNoiseNames[] = {"txtNoiseStartTime", "txtNoiseEndTime", "txtNoisePeriod", "txtNoiseFreq",
                                       "txtNoiseOrigChromFreq"};
constexpr const char* kNoiseCaptions[] = {"Start time [s]:", "End time [s]:", "Period time [s]:",
                                          "Frequency calculate Noise [Hz]:", "Frequency Orignal chrom [Hz]:"};

}  // namespace

// Runs f on the presenter and redraws the whole window, so a handler need not know which fields
// its call touched. Without a presenter it does nothing.
template <class F>
void AdvancedSettingsWindow::act(F&& f) {
  if (!presenter_) return;
  f(*presenter_);
  Refresh();
}

AdvancedSettingsWindow::AdvancedSettingsWindow(AdvancedSettings& presenter, QWidget* parent)
    : QWidget(parent), presenter_(&presenter) {
  setObjectName(QStringLiteral("frmMetAdvancedContents"));
  tabs_ = named(new QTabWidget(this), "SSTab1");
  // The tabs must be added in the order of AdvancedTab: shownTab turns the index straight into
  // that enum, and Refresh hides tabs by it.
  tabs_->addTab(exportTab(), tr("Export to file"));
  tabs_->addTab(quillsheetTab(), tr("Export to Quillsheet"));
  tabs_->addTab(integrationTab(), tr("Integration"));
  tabs_->addTab(evaluationTab(), tr("Evaluation"));
  tabs_->addTab(noiseTab(), tr("Noise"));
  // A press that no child control takes reaches the tab control.
  tabs_->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(3, 7, 3, 3);
  layout->addWidget(tabs_);
  // Comes last because it writes to widgets from all five tabs, which must exist by then.
  Refresh();
}

QWidget* AdvancedSettingsWindow::exportTab() {
  auto* tab = new QWidget;
  auto* column = new QVBoxLayout(tab);
  AddHeading(column, tr("Export Results settings"), "Label2_1", "Line1_1", tab);
  exportEnabled_ = named(new QCheckBox(tr("Export enabled"), tab), "chkExportEnabled");
  column->addWidget(exportEnabled_);
  available_ = named(new QListWidget(tab), "ListSource");
  selected_ = named(new QListWidget(tab), "ListDest");
  toSelected_ = named(new QToolButton(tab), "pictToDest");
  toSelected_->setArrowType(Qt::RightArrow);
  toAvailable_ = named(new QToolButton(tab), "pictToSource");
  toAvailable_->setArrowType(Qt::LeftArrow);
  auto* grid = new QGridLayout;
  grid->addWidget(named(new QLabel(tr("Export parameters available:"), tab), "Label1_0"), 0, 0);
  grid->addWidget(named(new QLabel(tr("Selected:"), tab), "Label1_2"), 0, 2);
  // Both lists span two grid rows, with one arrow at the bottom of the first row and the other at
  // the top of the second, so the arrows meet at mid-height.
  grid->addWidget(available_, 1, 0, 2, 1);
  grid->addWidget(toSelected_, 1, 1, Qt::AlignBottom);
  grid->addWidget(toAvailable_, 2, 1, Qt::AlignTop);
  grid->addWidget(selected_, 1, 2, 2, 1);
  grid->setRowStretch(1, 1);
  grid->setRowStretch(2, 1);
  column->addLayout(grid, 1);

  // The clicked signal comes from the user and not from setChecked, so a refresh does not return
  // here as a user's change.
  connect(exportEnabled_, &QCheckBox::clicked, this, [this](bool on) { act([on](auto& p) { p.ClickExportEnabled(on); }); });
  // The row is read before the presenter is called. It serves directly as an index into the form's
  // list, because showLines adds the lines in the same order.
  connect(toSelected_, &QToolButton::clicked, this,
          [this] { act([row = highlightedRow(available_)](auto& p) { p.MoveToSelected(row); }); });
  connect(toAvailable_, &QToolButton::clicked, this,
          [this] { act([row = highlightedRow(selected_)](auto& p) { p.MoveToAvailable(row); }); });
  return tab;
}

QWidget* AdvancedSettingsWindow::quillsheetTab() {
  auto* tab = new QWidget;
  auto* column = new QVBoxLayout(tab);
  AddHeading(column, tr("Export to Quillsheet settings"), "Label2_0", "Line1_0", tab);
  quillsheet_ = named(new QCheckBox(tr("Export enabled"), tab), "chkExportToQuillsheet");
  column->addWidget(quillsheet_);
  auto* note = named(new QLabel(tr("Note: Quillsheet is an Excel workbook developed by Halvex. It can be used for "
                                   "setting up additional calculations during instruments acceptance phase."),
                                tab),
                     "Label1_1");
  note->setWordWrap(true);
  column->addWidget(note);
  column->addStretch(1);
  connect(quillsheet_, &QCheckBox::clicked, this, [this](bool on) { act([on](auto& p) { p.ClickQuillsheet(on); }); });
  return tab;
}

QWidget* AdvancedSettingsWindow::integrationTab() {
  auto* tab = new QWidget;
  auto* grid = new QGridLayout(tab);
  grid->addWidget(named(new QLabel(tr("Channel:"), tab), "lblMethod_6"), 0, 0);
  channel_ = named(new QLabel(QStringLiteral("1"), tab), "lblChannel");
  grid->addWidget(channel_, 0, 1);
  for (std::size_t i = 0; i < kIntegrationFields; ++i) {
    // Row 0 holds the channel, so field i sits in row i + 1. The six fields fill rows 1 to 6, the
    // button takes row 7, and row 8 absorbs the spare height.
    const int row = static_cast<int>(i) + 1;
    grid->addWidget(new QLabel(tr(kIntegrationCaptions[i]), tab), row, 0);
    integration_[i] = named(new QLineEdit(tab), kIntegrationNames[i]);
    integration_[i]->setMaximumWidth(160);
    grid->addWidget(integration_[i], row, 1);
    const auto field = static_cast<IntegrationField>(i);
    // textEdited is sent for the user's typing but not for setText, so filling the fields in
    // Refresh does not mark the method modified.
    connect(integration_[i], &QLineEdit::textEdited, this, [this, field](const QString& text) {
      if (presenter_) presenter_->EditIntegration(field, text.toStdString());
    });
  }
  defaults_ = named(new QPushButton(tr("Set to defaults"), tab), "cmdPEKRdefaults");
  grid->addWidget(defaults_, static_cast<int>(kIntegrationFields) + 1, 1);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(static_cast<int>(kIntegrationFields) + 2, 1);
  // Goes through act because the defaults change the fields, which must then be shown.
  connect(defaults_, &QPushButton::clicked, this, [this] { act([](auto& p) { p.SetToDefaults(); }); });
  return tab;
}

QWidget* AdvancedSettingsWindow::evaluationTab() {
  auto* tab = new QWidget;
  auto* grid = new QGridLayout(tab);
  auto* heading =
      named(new QLabel(tr("Select instrument status parameters to replace chromatogram"), tab), "lblMethod_11");
  QFont underlined = heading->font();
  underlined.setUnderline(true);
  heading->setFont(underlined);
  grid->addWidget(heading, 0, 0, 1, 2);
  for (int c = 0; c < 4; ++c) {
    grid->addWidget(new QLabel(tr("Channel %1 data:").arg(c + 1), tab), c + 1, 0);
    auto* list = new QComboBox(tab);
    // Object names count from 0 and the visible captions from 1: cmbChanParam_0 is the list for
    // "Channel 1 data:".
    list->setObjectName(QStringLiteral("cmbChanParam_%1").arg(c));
    // The entries keep the order of kEvaluationTexts, so the index of a chosen entry is the
    // selection's value.
    for (const char* text : kEvaluationTexts) list->addItem(QString::fromLatin1(text));
    QPalette palette = list->palette();
    palette.setColor(QPalette::Text, Qt::blue);
    palette.setColor(QPalette::ButtonText, Qt::blue);
    list->setPalette(palette);
    evaluation_[static_cast<std::size_t>(c)] = list;
    grid->addWidget(list, c + 1, 1);
    // activated is sent only for a choice by the user, not when Refresh sets the index.
    connect(list, qOverload<int>(&QComboBox::activated), this, [this, c](int index) {
      if (presenter_) presenter_->SelectEvaluation(c, index);
    });
  }
  download_ = named(new QPushButton(tr("Download"), tab), "cmdDownloadEvaluation");
  // The four lists fill rows 1 to 4, so the button goes to row 5 and row 6 takes the spare height.
  grid->addWidget(download_, 5, 1, Qt::AlignLeft);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(6, 1);
  connect(download_, &QPushButton::clicked, this, [this] { act([](auto& p) { p.DownloadEvaluation(); }); });
  return tab;
}

QWidget* AdvancedSettingsWindow::noiseTab() {
  auto* tab = new QWidget;
  auto* grid = new QGridLayout(tab);
  grid->addWidget(named(new QLabel(tr("Channel:"), tab), "Label3_0"), 0, 0);
  noiseChannel_ = named(new QLabel(QStringLiteral("1"), tab), "lblhNoiseChan");
  // A QLabel has no clicked signal, so its mouse presses are picked up in eventFilter.
  noiseChannel_->installEventFilter(this);
  grid->addWidget(noiseChannel_, 0, 1);
  for (std::size_t i = 0; i < kNoiseFields; ++i) {
    const int row = static_cast<int>(i) + 1;
    grid->addWidget(new QLabel(tr(kNoiseCaptions[i]), tab), row, 0);
    noise_[i] = named(new QLineEdit(tab), kNoiseNames[i]);
    noise_[i]->setMaximumWidth(90);
    grid->addWidget(noise_[i], row, 1);
    const auto field = static_cast<NoiseField>(i);
    connect(noise_[i], &QLineEdit::textEdited, this, [this, field](const QString& text) {
      if (presenter_) presenter_->EditNoise(field, text.toStdString());
    });
  }
  noise(NoiseField::Frequency)->setEnabled(false);  // the calculation always runs at 50 Hz
  calcNoise_ = named(new QPushButton(tr("Calc Noise"), tab), "cmdCalcNoise");
  grid->addWidget(calcNoise_, static_cast<int>(kNoiseFields) + 1, 1);
  grid->addWidget(named(new QLabel(tr("Noise:"), tab), "Label4"), 0, 2);
  noiseList_ = named(new QListWidget(tab), "ListNoise");
  // The list reaches into the last row, which takes the height the inputs do not need.
  grid->addWidget(noiseList_, 1, 2, static_cast<int>(kNoiseFields) + 2, 1);
  grid->setRowStretch(static_cast<int>(kNoiseFields) + 2, 1);
  grid->setColumnStretch(2, 1);
  // The returned average is not used here; the result reaches the user as the form's noise lines,
  // which act's refresh puts in the list.
  connect(calcNoise_, &QPushButton::clicked, this, [this] { act([](auto& p) { p.CalculateNoise(); }); });
  return tab;
}

// Serves two widgets: a left press on the noise channel label steps to the next channel, and a
// right press on the tab control calls rightClick_ if one is set. Returning true ends the event
// there; everything else goes on to the base class.
bool AdvancedSettingsWindow::eventFilter(QObject* watched, QEvent* event) {
  // The type has to be checked first, as the cast to QMouseEvent is valid only for mouse events.
  if (event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == noiseChannel_ && mouse->button() == Qt::LeftButton) {
      act([](auto& p) { p.ClickNoiseChannel(); });
      return true;
    }
    if (watched == tabs_ && mouse->button() == Qt::RightButton && rightClick_) {
      rightClick_();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Hidden tabs keep their index in a QTabWidget, so the cast holds whether or not the research tabs
// are shown.
AdvancedTab AdvancedSettingsWindow::shownTab() const { return static_cast<AdvancedTab>(tabs_->currentIndex()); }

void AdvancedSettingsWindow::Refresh() {
  if (!presenter_) return;
  const AdvancedForm& f = presenter_->form();
  // Tabs 2 to 4 are shown or hidden together; the two export tabs before them always stay.
  for (int t = static_cast<int>(AdvancedTab::Integration); t < tabs_->count(); ++t) tabs_->setTabVisible(t, f.researchTabs);
  {
    // Each blocker lives only to the end of its braces, so the check box sends signals again right
    // after it is set.
    const QSignalBlocker quiet(exportEnabled_);
    exportEnabled_->setChecked(f.exportEnabled);
  }
  {
    const QSignalBlocker quiet(quillsheet_);
    quillsheet_->setChecked(f.quillsheetEnabled);
  }
  showLines(available_, f.available);
  showLines(selected_, f.selected);
  channel_->setText(q(f.channel));
  for (std::size_t i = 0; i < kIntegrationFields; ++i) showText(integration_[i], f.integration[i]);
  for (std::size_t c = 0; c < 4; ++c) {
    const QSignalBlocker quiet(evaluation_[c]);
    // The form holds 0 to 4 here, kept so by SelectEvaluation, which matches the five entries of
    // the list.
    evaluation_[c]->setCurrentIndex(f.evaluation[c]);
  }
  noiseChannel_->setText(q(f.noiseChannel));
  for (std::size_t i = 0; i < kNoiseFields; ++i) showText(noise_[i], f.noise[i]);
  showLines(noiseList_, f.noiseLines);
}

AdvancedSettingsEditor::AdvancedSettingsEditor(AdvancedSettings::Ports ports)
    : EditorWindow(FormKind::MetAdvanced), presenter_(std::move(ports)) {
  // Loaded before the widget is made, because the widget's constructor already draws the form,
  // including which tabs are visible.
  presenter_.Load();
  widget_ = new AdvancedSettingsWindow(presenter_);
}

AdvancedSettingsEditor::~AdvancedSettingsEditor() {
  if (!widget_) return;
  // Needed before anything else: a widget placed in a sub-window can outlive this editor, and with
  // it the presenter it points to.
  widget_->detach();
  // A window of its own goes with the editor; one placed in a sub-window goes with that.
  if (!widget_->parent()) delete widget_.data();
}

// The form is filled again even when the widget is gone; only the redraw depends on it.
void AdvancedSettingsEditor::SetProperties() {
  presenter_.SetProperties();
  if (widget_) widget_->Refresh();
}

void AdvancedSettingsEditor::CopyToClipboard() {
  // What is copied depends on the tab in front, so without a widget nothing is put on the
  // clipboard.
  if (widget_) presenter_.CopyToClipboard(widget_->shownTab());
}

// Writes the form back and always agrees to the closing. Unload lets no exception out, so a failed
// write-back cannot keep the window open.
bool AdvancedSettingsEditor::QueryUnload() {
  presenter_.Unload();
  return true;
}

void AdvancedSettingsEditor::Show() { ShowInFrame(*this, widget_); }

}  // namespace workbench::method
