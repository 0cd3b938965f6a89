#pragma once
// frmSplash: a frameless window centred on the screen, not in the task bar, with the branded names
// and pictures and the version. It hides itself on the first tick of its 1000 ms timer, started when
// it is made, or on a click on its frame; shown with exec(), that ends the call.
#include "LauncherTexts.h"

#include <QDialog>

class QFrame;
class QLabel;
class QTimer;

namespace launcher {

class SplashWindow : public QDialog {
 public:
  static constexpr int kIntervalMs = 1000;
  // The logo's right edge at 10000 twips from the frame's left (96 dots per inch).
  static constexpr int kLogoRight = 667;

  explicit SplashWindow(const SplashTexts& texts, QWidget* parent = nullptr);

  QFrame* frame() const { return fraMainFrame_; }
  QTimer* timer() const { return timer_; }
  QLabel* label(const char* name) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void hideSplash();
  QFrame* fraMainFrame_ = nullptr;
  QTimer* timer_ = nullptr;
};

}  // namespace launcher
