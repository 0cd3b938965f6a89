#pragma once
// Parts the wizard dialogs share: a widget given its control name on creation, and the grey section
// heading with its rule line that divides a dialog's choices.
#include <QString>
#include <QWidget>

namespace workbench {

template <typename T>
T* named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QWidget* GreySection(const char* caption, QWidget* parent);

}  // namespace workbench
