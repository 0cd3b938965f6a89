// The splash, the about window and the start-up's stand-ins on the offscreen platform, with the
// branding file shipped beside the program; the splash's picture goes to build/test-artefacts/.
#include "AboutWindow.h"
#include "ProgramTestSupport.h"
#include "LauncherMainWindow.h"
#include "LoginWindow.h"
#include "OffscreenQtApp.h"
#include "PcTestEnv.h"
#include "QtLauncherPorts.h"
#include "SettingsStore.h"
#include "SplashWindow.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

// Qt's font configuration stays to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using launcher::SplashWindow;

workbench::Branding shipped() {
  workbench::Branding b;
  EXPECT_TRUE(b.Open(KELDAMAIN_FOLDER "/quorvane.oem"));
  return b;
}

std::string labelText(const SplashWindow& w, const char* name) {
  QLabel* l = w.label(name);
  return l ? l->text().toStdString() : "<no label " + std::string(name) + ">";
}

TEST(LauncherSplash, ShowsTheShippedBrandingAndTheVersion) {
  frametest::offscreenQtApp();
  SplashWindow splash(launcher::SplashTextsOf(shipped()));
  EXPECT_EQ("Version 4.3 build 15", labelText(splash, "lblVersion"));
  EXPECT_EQ("Lumbrel", labelText(splash, "lblProductName"));
  EXPECT_EQ("Quorvane", labelText(splash, "lblCompanyProduct"));
  EXPECT_EQ("www.quorvane.example", labelText(splash, "lblURL"));
  EXPECT_EQ("Copyright (C) Quorvane 2026", labelText(splash, "lblCopyright"));
  for (const char* picture : {"picTitle", "logoImage"}) {
    ASSERT_NE(nullptr, splash.label(picture)) << picture;
    EXPECT_FALSE(splash.label(picture)->pixmap().isNull()) << picture;
  }
  // The logo's right edge at 10000 twips from the frame's left, inside the window.
  QLabel* logo = splash.label("logoImage");
  EXPECT_EQ(SplashWindow::kLogoRight, logo->mapTo(splash.frame(), QPoint(logo->width(), 0)).x());
  EXPECT_TRUE(splash.rect().contains(logo->geometry()));
  EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(Qt::SplashScreen, splash.windowFlags() & Qt::WindowType_Mask);

  splash.show();
  QApplication::processEvents();
  const QString dir = QString::fromUtf8(TEST_ARTEFACTS) + "/launcher";
  QDir().mkpath(dir);
  EXPECT_TRUE(splash.grab().toImage().save(dir + "/KeldaMain-splash-offscreen.png"));
}

// Shown with exec(), the splash returns by itself after its 1000 ms tick.
TEST(LauncherSplash, HidesItselfAfterOneSecond) {
  frametest::offscreenQtApp();
  SplashWindow splash(launcher::SplashTextsOf(shipped()));
  EXPECT_EQ(1000, splash.timer()->interval());
  EXPECT_TRUE(splash.timer()->isActive());
  QElapsedTimer elapsed;
  elapsed.start();
  // A safety net: the test fails rather than hangs when the splash never hides.
  QTimer::singleShot(5000, &splash, [&splash] { splash.done(99); });
  const int result = splash.exec();
  EXPECT_NE(99, result);
  EXPECT_GE(elapsed.elapsed(), 900);
  EXPECT_LT(elapsed.elapsed(), 4000);
  EXPECT_FALSE(splash.isVisible());
  EXPECT_FALSE(splash.timer()->isActive());
}

// A click on the frame, or on a text on it, hides the splash at once and stops the timer.
TEST(LauncherSplash, AClickHidesIt) {
  frametest::offscreenQtApp();
  for (const char* target : {"fraMainFrame", "lblProductName"}) {
    SplashWindow splash(launcher::SplashTextsOf(shipped()));
    splash.show();
    QApplication::processEvents();
    QWidget* w = splash.findChild<QWidget*>(target);
    ASSERT_NE(nullptr, w) << target;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(splash.isVisible()) << target;
    EXPECT_FALSE(splash.timer()->isActive()) << target;
  }
}

// Unknown names, missing pictures and no file at all: empty texts and pictures, nothing else.
TEST(LauncherSplash, OddBrandingFilesLeaveEmptyTextsAndNoPictures) {
  frametest::offscreenQtApp();
  testsupport::PcTestEnv env;
  const std::string odd = env.dir() + "/odd.oem";
  std::ofstream(odd) << "Colour=blue\nApplicationTitlePicName=missing.png\nCompanyLogoName=/nowhere/logo.png\n"
                        "InstrumentName=<b>GC</b>\n";
  struct Case {
    const char* name;
    std::string file;
  } const cases[] = {{"unknown names, missing pictures", odd}, {"no file", env.dir() + "/none.oem"}};
  for (const Case& c : cases) {
    workbench::Branding b;
    b.Open(c.file);
    SplashWindow splash(launcher::SplashTextsOf(b));
    EXPECT_EQ("", labelText(splash, "lblProductName")) << c.name;
    EXPECT_EQ("", labelText(splash, "lblURL")) << c.name;
    EXPECT_EQ("", labelText(splash, "lblCopyright")) << c.name;
    EXPECT_TRUE(splash.label("picTitle")->pixmap().isNull()) << c.name;
    EXPECT_TRUE(splash.label("logoImage")->pixmap().isNull()) << c.name;
    EXPECT_EQ("Version 4.3 build 15", labelText(splash, "lblVersion")) << c.name;
  }
  // A text from the file is shown as it stands, never as markup.
  workbench::Branding b;
  b.Open(odd);
  SplashWindow splash(launcher::SplashTextsOf(b));
  EXPECT_EQ(Qt::PlainText, splash.label("lblCompanyProduct")->textFormat());
  EXPECT_EQ("<b>GC</b>", labelText(splash, "lblCompanyProduct"));
  EXPECT_EQ(env.dir() + "/missing.png", launcher::SplashTextsOf(b).titlePicture);
}

// The main window at start: the caption with the role, a slot without its file dropped, and Help > About.
TEST(LauncherWindows, MainWindowAtStartAndTheAboutWindow) {
  frametest::offscreenQtApp();
  testsupport::PcTestEnv env;
  frametest::MapSettings settings;
  settings.values["Path"] = env.dir() + "/";
  workbench::Branding branding;
  frametest::RecordingMessages messages;
  pcport::SettingsStore user(pcport::SettingsStore::Scope::User);
  std::ostringstream log;
  launcher::LoginPresenter logins({user, settings, branding, KELDAMAIN_FOLDER "/", [] { return std::string(); }, log});
  launcher::QtLogin login(logins, messages, branding);
  std::string loginTitle;
  frametest::whenModal<launcher::LoginWindow>([&](launcher::LoginWindow* w) {
    loginTitle = w->windowTitle().toStdString();
    w->findChild<QLineEdit*>("txtPassword")->setText("rusk");
    w->findChild<QPushButton*>("cmdOK")->click();
  });
  struct NoSplash : launcher::SplashPort {
    void ShowModal() override {}
    void Unload() override {}
  } splash;
  launcher::LauncherMainWindow window(messages, settings);
  launcher::LauncherModule module({settings, branding, login, splash, window, messages, log}, KELDAMAIN_FOLDER "/");
  window.setModule(&module);
  ASSERT_EQ(launcher::LauncherModule::Outcome::Running, module.Main());
  // The login opens with the last user, "admin", under the branded title.
  EXPECT_EQ(launcher::kAdministrator, module.UserType());
  EXPECT_EQ("Lumbrel Login", loginTitle);
  EXPECT_TRUE(messages.shown.empty());
  module.SetControlSlot(1, 1001);
  window.Load();
  EXPECT_EQ("Lumbrel (Admin)", window.windowTitle().toStdString());
  // 1001 has no configuration file: its tile is dropped, silently, and the slot written empty.
  EXPECT_FALSE(window.tile(1)->isVisibleTo(&window));
  EXPECT_EQ(launcher::InstControlFile::kEmpty, module.Slots());
  EXPECT_TRUE(messages.shown.empty());

  std::string caption, title, version;
  bool okDefault = false;
  frametest::whenModal<launcher::AboutWindow>([&](launcher::AboutWindow* about) {
    caption = about->windowTitle().toStdString();
    title = about->titleLabel()->text().toStdString();
    version = about->versionLabel()->text().toStdString();
    okDefault = about->okButton()->isDefault();
    about->okButton()->click();
  });
  window.findChild<QAction*>("mnuHelpAbout")->trigger();
  EXPECT_EQ("About Lumbrel", caption);
  EXPECT_EQ("Lumbrel", title);
  EXPECT_EQ("Version 4.3.15", version);
  EXPECT_TRUE(okDefault);

  // Esc closes it as well.
  bool closedByEscape = false;
  frametest::whenModal<launcher::AboutWindow>([&](launcher::AboutWindow* about) {
    QTest::keyClick(about, Qt::Key_Escape);
    closedByEscape = !about->isVisible();
  });
  window.ShowAbout();
  EXPECT_TRUE(closedByEscape);
}

}  // namespace
