#pragma once
// Parts the wizard dialogs share: a widget given its control name on creation, the dialog's shape
// (a fixed dialog, the choices in one framed column, OK and Cancel at the top right), and the grey
// section heading with its rule line that divides the choices.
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

}  // namespace workbench
