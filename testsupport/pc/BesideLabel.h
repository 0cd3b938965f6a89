#pragma once
// Finds a window's control as a user does: by the caption placed before it in a row or grid.
// Write-back tests drive the controls this way, so a box wired to the wrong field, or placed
// beside the wrong caption, shows.
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace frametest {

// The widget laid out right after the shown label whose text is `caption` (in a box layout the next
// item, in a grid the next cell of the row); null when no such label or widget.
inline QWidget* besideLabel(const QWidget& root, const QString& caption) {
  for (QLabel* label : root.findChildren<QLabel*>()) {
    if (label->text() != caption || !label->isVisibleTo(&root)) continue;
    for (QLayout* layout : root.findChildren<QLayout*>()) {
      const int at = layout->indexOf(label);
      if (at < 0) continue;
      if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        if (QLayoutItem* next = grid->itemAtPosition(row, column + columns)) return next->widget();
      } else if (QLayoutItem* next = layout->itemAt(at + 1)) {
        return next->widget();
      }
    }
  }
  return nullptr;
}

// As above, of type T; fails the test when there is none.
template <class T>
T* besideLabel(const QWidget& root, const char* caption) {
  T* control = qobject_cast<T*>(besideLabel(root, QString::fromUtf8(caption)));
  EXPECT_NE(control, nullptr) << "no control beside \"" << caption << "\"";
  return control;
}

}  // namespace frametest
