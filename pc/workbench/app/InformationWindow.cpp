#include "InformationWindow.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QPalette>
#include <QScreen>

#include <cmath>

namespace workbench {

namespace {

int twipsToPixels(const QWidget* w, int twips) {
  const QScreen* s = w->screen();
  const double dpi = s ? s->logicalDotsPerInchX() : 96.0;
  return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

}  // namespace

InformationWindow::InformationWindow(QWidget* owner, const TimerFactory& timers, std::function<void(bool)> setOpenFlag,
                                     std::function<void()> onUnload)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      setOpenFlag_(std::move(setOpenFlag)),
      onUnload_(std::move(onUnload)) {
  setObjectName("dlgShowError");
  setWindowTitle("Information Message");
  lblMsg_ = new QLabel(this);
  lblMsg_->setObjectName("lblMsg");
  // Texts from the analyser are shown as they are, never as rich text.
  lblMsg_->setTextFormat(Qt::PlainText);
  lblMsg_->setAlignment(Qt::AlignCenter);
  lblMsg_->setWordWrap(true);
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(9.75);
  font.setBold(true);
  lblMsg_->setFont(font);
  lblMsg_->setGeometry(twipsToPixels(this, 120), twipsToPixels(this, 120), twipsToPixels(this, 6495),
                       twipsToPixels(this, 1215));
  setFixedSize(twipsToPixels(this, 6495 + 240), twipsToPixels(this, 1215 + 240));

  timer1_ = timers([this] {
    timer1_->Stop();
    close();
  });
  timerSplash_ = timers([this] { blink(); });
  if (setOpenFlag_) setOpenFlag_(true);
}

InformationWindow::~InformationWindow() {
  if (loaded_ && setOpenFlag_) setOpenFlag_(false);
}

void InformationWindow::SetMessage(const std::string& text) { lblMsg_->setText(QString::fromStdString(text)); }

void InformationWindow::SetLUI() {
  timer1_->Start(kCloseAfterMs);
  timerSplash_->Start(kBlinkMs);
}

void InformationWindow::KeepOpen() { timer1_->Start(kCloseAfterMs); }

void InformationWindow::blink() {
  QPalette palette = lblMsg_->palette();
  const bool red = palette.color(QPalette::WindowText) == QColor(Qt::red);
  palette.setColor(QPalette::WindowText, red ? QColor(Qt::black) : QColor(Qt::red));
  lblMsg_->setPalette(palette);
}

void InformationWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (event->isAccepted()) unload();
}

void InformationWindow::unload() {
  if (!loaded_) return;
  loaded_ = false;
  timer1_->Stop();
  timerSplash_->Stop();
  if (setOpenFlag_) setOpenFlag_(false);
  if (onUnload_) onUnload_();
}

InformationMessages::~InformationMessages() { delete window_.data(); }

void InformationMessages::Show(const std::string& text) {
  if (!window_) {
    InformationWindow* window = new InformationWindow(owner_, timers_, setOpenFlag_, [this] {
      // Released once its close is over; a message in between gets a new window.
      if (window_) window_->deleteLater();
      window_ = nullptr;
    });
    window_ = window;
  }
  // The text the open window already shows (the same failure of each status poll while the analyser
  // is lost) is nothing new: the window stays a while longer, but is not raised and flashed again.
  if (window_->isVisible() && window_->label()->text() == QString::fromStdString(text)) {
    window_->KeepOpen();
    return;
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
  window_->SetMessage(text);
  window_->SetLUI();
}

}  // namespace workbench
