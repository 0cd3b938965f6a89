#pragma once
// Parts the dialogs share: a widget given its control name on creation, the wizards' shape (a fixed
// dialog, the choices in one framed column, OK and Cancel at the top right), the grey section
// heading with its rule line that divides a wizard's choices, and a tab's heading over its rule.
#include <QString>
#include <QWidget>

class QDialog;
class QFrame;
class QPushButton;
class QVBoxLayout;

namespace workbench {

template <typename T>
T* named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

struct WizardShell {
  QFrame* frame;        // the framed column's widget, parent of the choices
  QVBoxLayout* column;  // where the choices go, top to bottom
  QPushButton* ok;      // "OKButton"
  QPushButton* cancel;  // "CancelButton"
};
// Gives `dialog` its control name, caption and fixed frame, and lays out the column and the buttons.
WizardShell MakeWizardShell(QDialog& dialog, const char* name, const QString& caption);

QWidget* GreySection(const char* caption, QWidget* parent);

// A tab's heading at the end of `column`: the caption in the inactive-title colour (control name
// `label`) over a sunken rule (control name `line`).
void AddHeading(QVBoxLayout* column, const QString& caption, const char* label, const char* line, QWidget* parent);

}  // namespace workbench
