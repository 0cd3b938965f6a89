#include "QtLauncherPorts.h"

#include "AboutWindow.h"
#include "LoginWindow.h"

#include <QLabel>
#include <QMenuBar>

namespace launcher {

void QtSplash::ShowModal() {
  window_ = std::make_unique<SplashWindow>(SplashTextsOf(branding_));
  window_->exec();
}

LoginPort::Result QtLogin::Login() {
  logic_.Load();
  LoginWindow window(logic_, messages_, branding_.Text(workbench::Branding::kApplicationName));
  window.exec();
  return {window.ok(), window.userType()};
}

StandInMainWindow::StandInMainWindow() {
  setObjectName("frmMain");
  tiles_ = new QLabel(this);
  tiles_->setObjectName("lblTiles");
  tiles_->setTextFormat(Qt::PlainText);
  tiles_->setAlignment(Qt::AlignCenter);
  setCentralWidget(tiles_);
  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("mnuHelp");
  QAction* about = help->addAction("&About");
  about->setObjectName("mnuHelpAbout");
  connect(about, &QAction::triggered, this, [this] { ShowAbout(); });
  resize(640, 400);
}

void StandInMainWindow::Load() {
  if (module_ == nullptr) return;
  setWindowTitle(QString::fromStdString(module_->ApplicationName()));
  module_->ReadInstControl();
  QString text;
  for (std::size_t i = 0; i < module_->Slots().size(); ++i) {
    const std::int32_t serial = module_->Slots()[i];
    text += QString("Control tile %1: %2\n").arg(i + 1).arg(serial < 0 ? QString("empty") : QString::number(serial));
  }
  tiles_->setText(text.trimmed());
}

void StandInMainWindow::ShowAbout() {
  if (module_ == nullptr) return;
  AboutWindow about(AboutTextsOf(module_->Branding()), this);
  about.exec();
}

}  // namespace launcher
