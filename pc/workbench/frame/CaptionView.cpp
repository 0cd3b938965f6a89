/*
 * Copies the caption texts into the main window's title, status panels and file panels.
 */
#include "CaptionView.h"

#include "MainWindow.h"

#include <QLabel>

namespace workbench {

void ApplyCaption(MainWindow& window, const CaptionTexts& texts) {
  window.setWindowTitle(QString::fromStdString(texts.title));
  if (!texts.setPanels) return;
  window.SetPanelText(3, texts.instrumentStatus);
  window.SetPanelText(4, texts.instrumentError);
  // Panels count from 1 and the texts from 0; a panel that is null is skipped.
  for (int i = 1; i <= 8; ++i)
    if (QLabel* l = window.filePanel(i)) l->setText(QString::fromStdString(texts.filePanels[static_cast<std::size_t>(i - 1)]));
}

}  // namespace workbench
