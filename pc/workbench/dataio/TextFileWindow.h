#pragma once
// A read-only text window (the integration console's result), closed and deleted by the user.
#include <string>

class QWidget;

namespace workbench::dataio {

QWidget* ShowTextWindow(QWidget* parent, const std::string& title, const std::string& text);

}  // namespace workbench::dataio
