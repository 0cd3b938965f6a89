/*
 * Puts the clock view model on screen and links it to the instrument's stored clock fields. Typing
 * goes straight into the view model, and `ClockWidget::Show` copies everything back, so the view
 * model holds the state and the widget only mirrors it. `ClockEditor` fills it from the instrument
 * on an upload, and on a download stores the fields only if they passed the check.
 */
#include "ClockWindow.h"

#include "QtWindowFrames.h"
#include "StatusObjects.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace workbench::control {

ClockWidget::ClockWidget(ClockPresenter& view, QWidget* parent) : QWidget(parent), view_(view) {
  setObjectName(QStringLiteral("frmDateTime"));
  auto* outer = new QVBoxLayout(this);
  frame_ = new QGroupBox(QString::fromStdString(view_.FrameCaption()));
  frame_->setObjectName(QStringLiteral("Frame2"));
  outer->addWidget(frame_);
  auto* grid = new QGridLayout(frame_);
  const std::pair<const char*, const char*> boxes[kClockBoxes] = {
      {"Day:", "txtDay"}, {"Month:", "txtMonth"}, {"Year:", "txtYear"},
      {"Hour:", "txtHour"}, {"Minutes:", "txtMinute"}, {"Seconds:", "txtSecond"}};
  // The table above must keep the order of `ClockBox`. Three boxes share a row, each with a label
  // and an edit: box 4, the minutes, gets row 1 with its label in column 2 and its edit in column
  // 3.
  for (int b = 0; b < kClockBoxes; ++b) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(boxes[b].second));
    const int row = b / 3, col = (b % 3) * 2;
    grid->addWidget(new QLabel(QString::fromLatin1(boxes[b].first)), row, col);
    grid->addWidget(edit, row, col + 1);
    boxes_[b] = edit;
    // `textEdited` fires for typing only, so the `setText` calls in `Show` are not sent back to
    // the view model.
    QObject::connect(edit, &QLineEdit::textEdited, this,
                     [this, b](const QString& text) { view_.Box(static_cast<ClockBox>(b), text.toStdString()); });
  }
  check_ = new QCheckBox(QString::fromStdString(view_.CheckCaption()));
  check_->setObjectName(QStringLiteral("chkTakePCTime"));
  grid->addWidget(check_, 2, 0, 1, 6);
  QObject::connect(check_, &QCheckBox::clicked, this, [this](bool ticked) {
    view_.TakePCTime(ticked);
    Show();
  });
  Show();
}

void ClockWidget::Show() {
  for (int b = 0; b < kClockBoxes; ++b) {
    boxes_[b]->setText(QString::fromStdString(view_.Box(static_cast<ClockBox>(b))));
    boxes_[b]->setEnabled(view_.BoxesEnabled());
  }
  check_->setChecked(view_.TakePCTime());
}

ClockEditor::ClockEditor(const IInstrument& root, const DateTimeClock& clock, MessagePort& messages,
                         std::string instrumentName)
    : EditorWindow(FormKind::DateTime), root_(root), view_(clock, messages, std::move(instrumentName)),
      widget_(new ClockWidget(view_)) {}

// A widget with a parent is deleted by that parent. The `QPointer` is null if the widget has
// already gone.
ClockEditor::~ClockEditor() {
  if (widget_ && !widget_->parent()) delete widget_.data();
}

void ClockEditor::SetLUI() {
  view_.SetLUI(ClockFieldsOf(root_));
  if (widget_) widget_->Show();
}

std::int32_t ClockEditor::GetLUI() {
  ClockFields fields;
  const std::int32_t result = view_.GetLUI(fields);
  // Refreshed even after a refusal, because the call may have refilled the boxes from the PC
  // clock.
  if (widget_) widget_->Show();
  if (result == 0) StoreClockFields(root_, fields);
  return result;
}

void ClockEditor::Show() { ShowInFrame(*this, widget_); }

}  // namespace workbench::control
