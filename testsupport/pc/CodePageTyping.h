#pragma once
// Typing into a text box kept to the files' code page, and what the box did with it.
#include "CodePageText.h"

#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

namespace frametest {

// Keys as a keyboard layout gives them: each character (a whole code point, also beyond the 16-bit
// plane) as the text of one key, so that characters QTest's key names lack reach the widget.
inline void typeKeys(QWidget* widget, const QString& text) {
  for (const char32_t c : text.toUcs4()) {
    const QString key = QString::fromUcs4(&c, 1);
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, key, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, key, Qt::NoModifier);
  }
}

// The box's refusals: none when `refused` is empty; otherwise its last refusal names `refused` and
// the code page, and shows as the tool tip.
inline void expectCodePageRefusal(const QLineEdit& box, const QString& refused) {
  const auto* guard = dynamic_cast<const workbench::grid::CodePageGuard*>(box.validator());
  ASSERT_NE(nullptr, guard) << box.objectName().toStdString() << " is not kept to the code page";
  const QString& reason = guard->LastRefusal();
  if (refused.isEmpty()) {
    EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
    return;
  }
  EXPECT_NE(-1, reason.indexOf(refused)) << reason.toStdString();
  EXPECT_NE(-1, reason.indexOf("Windows-1252")) << reason.toStdString();
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(reason, QToolTip::text());
}

}  // namespace frametest
