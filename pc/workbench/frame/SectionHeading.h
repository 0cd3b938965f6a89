#pragma once
// A dialog section's heading as the wizard dialogs show it: a grey caption followed by a sunken
// horizontal rule to the right edge.
#include <QWidget>

namespace workbench {

QWidget* SectionHeading(const char* caption, QWidget* parent);

}  // namespace workbench
