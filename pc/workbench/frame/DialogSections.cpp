/*
 * Builds the layout parts that dialogs share. Widgets get a Qt parent as they are made, so the
 * dialog or the given parent deletes them and the returned pointers are not to be deleted.
 * MakeWizardShell leaves its column empty for the caller to fill.
 */
#include "DialogSections.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace workbench {

WizardShell MakeWizardShell(QDialog& dialog, const char* name, const QString& caption) {
  // This replaces all window flags, and Qt hides a visible window when they change, so the call
  // belongs before the dialog is shown.
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                        Qt::MSWindowsFixedSizeDialogHint);
  dialog.setObjectName(QString::fromLatin1(name));
  dialog.setWindowTitle(caption);
  WizardShell shell{};
  shell.frame = new QFrame(&dialog);
  shell.frame->setFrameShape(QFrame::StyledPanel);
  shell.column = new QVBoxLayout(shell.frame);
  shell.ok = named(new QPushButton(QObject::tr("OK"), &dialog), "OKButton");
  shell.cancel = named(new QPushButton(QObject::tr("Cancel"), &dialog), "CancelButton");
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(shell.ok);
  buttons->addWidget(shell.cancel);
  // The stretch takes up the spare height and keeps both buttons at the top.
  buttons->addStretch();
  auto* layout = new QHBoxLayout(&dialog);
  layout->addWidget(shell.frame, 1);
  layout->addLayout(buttons);
  return shell;
}

QWidget* GreySection(const char* caption, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 6, 0, 0);
  auto* label = new QLabel(QObject::tr(caption), box);
  label->setStyleSheet(QStringLiteral("color: gray;"));
  auto* rule = new QFrame(box);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  row->addWidget(label);
  // With stretch 1 the line fills the width that the label leaves.
  row->addWidget(rule, 1);
  return box;
}

void AddHeading(QVBoxLayout* column, const QString& caption, const char* label, const char* line, QWidget* parent) {
  auto* heading = named(new QLabel(caption, parent), label);
  QPalette palette = heading->palette();
  // The colour comes from the inactive group, so the heading looks the same whether or not its
  // window is active.
  palette.setColor(QPalette::WindowText, palette.color(QPalette::Inactive, QPalette::Highlight));
  heading->setPalette(palette);
  auto* rule = named(new QFrame(parent), line);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  column->addWidget(heading);
  column->addWidget(rule);
}

}  // namespace workbench
