/*
 * Builds the whole splash in the constructor: a frame filling the dialog, a column of named labels
 * inside it, a logo placed by hand and a running timer. The timer's tick and a click on the frame
 * both end in hideSplash(). The labels belong to the frame, and label() finds them later by their
 * object names.
 */
#include "SplashWindow.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace launcher {

namespace {

QLabel* textLabel(QWidget* parent, const char* name, const std::string& text, double scale = 1.0, bool bold = false) {
  auto* l = new QLabel(QString::fromStdString(text), parent);
  l->setObjectName(name);
  // Branding texts are shown as they stand, never as rich text.
  l->setTextFormat(Qt::PlainText);
  QFont f = l->font();
  // The scale is relative to the label's default font, so 2.0 doubles whatever size the platform
  // gives.
  f.setPointSizeF(f.pointSizeF() * scale);
  f.setBold(bold);
  l->setFont(f);
  return l;
}

// A picture that cannot be loaded leaves the label empty.
QLabel* pictureLabel(QWidget* parent, const char* name, const std::string& path) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  if (!path.empty()) {
    QPixmap picture;
    if (picture.load(QString::fromStdString(path))) l->setPixmap(picture);
  }
  return l;
}

}  // namespace

SplashWindow::SplashWindow(const SplashTexts& texts, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName("frmSplash");
  setModal(true);
  setWindowTitle(QString::fromStdString(texts.productName));

  fraMainFrame_ = new QFrame(this);
  fraMainFrame_->setObjectName("fraMainFrame");
  fraMainFrame_->setFrameShape(QFrame::Box);
  fraMainFrame_->setLineWidth(2);
  fraMainFrame_->installEventFilter(this);

  auto* column = new QVBoxLayout(fraMainFrame_);
  column->setContentsMargins(24, 16, 24, 16);
  column->addWidget(pictureLabel(fraMainFrame_, "picTitle", texts.titlePicture));
  column->addWidget(textLabel(fraMainFrame_, "lblProductName", texts.productName, 2.0, true));
  column->addWidget(textLabel(fraMainFrame_, "lblCompanyProduct", texts.companyProduct, 1.4));
  column->addWidget(textLabel(fraMainFrame_, "lblVersion", texts.version));
  column->addStretch(1);
  column->addWidget(textLabel(fraMainFrame_, "lblURL", texts.url));
  column->addWidget(textLabel(fraMainFrame_, "lblCopyright", texts.copyright));
  // The logo is placed by hand: its right edge at a fixed distance from the frame's left.
  column->addSpacing(48);
  // The logo has the frame as parent but no place in the column, so no layout sizes it;
  // adjustSize() must fit it to its picture before its width and height are used below.
  QLabel* logo = pictureLabel(fraMainFrame_, "logoImage", texts.logoPicture);
  logo->adjustSize();

  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(fraMainFrame_);
  // Makes the window 691 by 330, and must come before height() is read: a logo 100 wide and 40
  // high then goes to x 567, y 274, ending 16 above the bottom edge.
  setFixedSize(kLogoRight + 24, 330);
  logo->move(kLogoRight - logo->width(), height() - 16 - logo->height());
  logo->raise();

  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());

  timer_ = new QTimer(this);
  timer_->setInterval(kIntervalMs);
  connect(timer_, &QTimer::timeout, this, [this] { hideSplash(); });
  timer_->start();
}

// Null when no label has that name.
QLabel* SplashWindow::label(const char* name) const { return findChild<QLabel*>(name); }

// Qt passes a press that a plain label ignores on to its parent, so clicks on the texts and
// pictures arrive here as well.
bool SplashWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fraMainFrame_ && event->type() == QEvent::MouseButtonPress) {
    hideSplash();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void SplashWindow::hideSplash() {
  // The timer repeats, so without the stop it would go on ticking behind a hidden window.
  timer_->stop();
  hide();
}

}  // namespace launcher
