#pragma once
// The caption's texts put on the main window: the title always, the status panels only when the
// texts carry them (not while minimised).
#include "MainAppCaption.h"

namespace workbench {

class MainWindow;

void ApplyCaption(MainWindow& window, const CaptionTexts& texts);

}  // namespace workbench
