/*
 * Lays out three check boxes as an indented tree and wires them to a MethodProperties presenter,
 * which holds the ticks and decides which boxes are greyed. A click goes to the presenter first,
 * and Refresh then copies its state back into the three boxes, so the widgets decide nothing
 * themselves. The editor owns the presenter, while the widget only points to it and may outlive
 * it; the destructor therefore detaches the widget before the presenter goes.
 */
#include "MethodPropertiesWindow.h"

#include "QtWindowFrames.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QSignalBlocker>

namespace workbench::method {

namespace {

QCheckBox* checkBox(const QString& caption, const char* name, const QFont& font, QWidget* parent) {
  auto* b = new QCheckBox(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setFont(font);
  return b;
}

// A connector of the tree: a short line from the box above down to the box below it.
QFrame* connector(const char* name, QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setObjectName(QString::fromLatin1(name));
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Plain);
  line->setFixedWidth(9);
  return line;
}

// setChecked emits toggled when the tick changes; the blocker holds that back, so that a refill
// from the presenter is not announced as a change.
void showBox(QCheckBox* b, const MethodProperties::Box& box) {
  const QSignalBlocker quiet(b);
  b->setChecked(box.checked);
  b->setEnabled(box.enabled);
}

}  // namespace

MethodPropertiesWindow::MethodPropertiesWindow(MethodProperties& presenter, QWidget* parent)
    : QWidget(parent), presenter_(&presenter) {
  setObjectName(QStringLiteral("frmMetPropertiesContents"));
  QFont font = this->font();
  font.setPointSizeF(9.75);
  pekr_ = checkBox(tr("Peak Integration, Identification and Calibration calculations"), "chkPEKROnOff", font, this);
  anyApp_ = checkBox(tr("Application Calculations"), "chkAnyApp", font, this);
  // The caption as the system has always shown it, two blanks included.
  testConc_ = checkBox(tr("Application Use Test  Amounts"), "chkApplTestConc", font, this);

  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(4);
  // Each box starts one column further right than the box above it and reaches to column 2; the
  // connectors stand in the columns left free. The empty row 3 takes the spare height and keeps
  // the tree at the top.
  grid->addWidget(pekr_, 0, 0, 1, 3);
  grid->addWidget(connector("Line1", this), 1, 0);
  grid->addWidget(anyApp_, 1, 1, 1, 2);
  grid->addWidget(connector("Line2", this), 2, 1);
  grid->addWidget(testConc_, 2, 2);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(3, 1);

  // clicked is not emitted by setChecked, so Refresh cannot lead back here. The other boxes are
  // refreshed too because one tick affects them: unticking the first greys the two below it.
  connect(pekr_, &QCheckBox::clicked, this, [this](bool checked) {
    if (presenter_) presenter_->ClickPEKROnOff(checked);
    Refresh();
  });
  connect(anyApp_, &QCheckBox::clicked, this, [this](bool checked) {
    if (presenter_) presenter_->ClickAnyApp(checked);
    Refresh();
  });
  connect(testConc_, &QCheckBox::clicked, this, [this](bool checked) {
    if (presenter_) presenter_->ClickApplTestConc(checked);
    Refresh();
  });
  Refresh();
}

void MethodPropertiesWindow::Refresh() {
  if (!presenter_) return;
  showBox(pekr_, presenter_->pekrOnOff());
  showBox(anyApp_, presenter_->anyApp());
  showBox(testConc_, presenter_->applTestConc());
}

MethodPropertiesEditor::MethodPropertiesEditor(ComRef<CMethodIntegrationEvents> flags,
                                               std::function<void()> markModified)
    : EditorWindow(FormKind::MetProperties), presenter_(std::move(flags), std::move(markModified)) {
  widget_ = new MethodPropertiesWindow(presenter_);
}

MethodPropertiesEditor::~MethodPropertiesEditor() {
  // The pointer is null when a sub-window has already destroyed the widget.
  if (!widget_) return;
  widget_->detach();
  // A window of its own goes with the editor; one placed in a sub-window goes with that.
  if (!widget_->parent()) delete widget_.data();
}

void MethodPropertiesEditor::SetProperties() {
  presenter_.SetProperties();
  if (widget_) widget_->Refresh();
}

bool MethodPropertiesEditor::QueryUnload() {
  presenter_.Unload();
  return true;
}

void MethodPropertiesEditor::Show() { ShowInFrame(*this, widget_); }

}  // namespace workbench::method
