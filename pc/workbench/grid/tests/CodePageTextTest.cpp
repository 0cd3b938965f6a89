// A text box kept to the files' code page, offscreen: every character the code page holds reaches the
// box, typed or pasted; a character outside it is refused where it is typed, with its reason shown at
// the box, and the keys around it still arrive; a validator the box had still applies.
#include "CodePageText.h"
#include "OffscreenQtApp.h"
#include "CodePageTyping.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLineEdit>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

TEST(CodePageText, TypedCharactersAreKeptOrRefusedWithTheirReason) {
  frametest::offscreenQtApp();
  const struct {
    const char* typed;
    const char* kept;
    const char* refused;  // the first character refused, or none
  } cases[] = {
      {"Zürich µ°", "Zürich µ°", ""},
      // The code page's letters and signs between 0x80 and 0x9F, and the question mark itself.
      {"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ?", "€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ?", ""},
      {"ÀÿßÆ×÷", "ÀÿßÆ×÷", ""},
      {"CH Ω-Linie", "CH -Linie", "Ω"},
      {"CH₄", "CH", "₄"},
      {"Gas 😀 A", "Gas  A", "😀"},  // beyond the 16-bit plane
      {"Åλ", "Å", "λ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    QLineEdit box;
    const workbench::grid::CodePageGuard& guard = workbench::grid::KeepToCodePage(box);
    box.show();
    frametest::typeKeys(&box, QString::fromUtf8(c.typed));
    EXPECT_EQ(box.text(), QString::fromUtf8(c.kept));
    const QString refused = QString::fromUtf8(c.refused);
    if (refused.isEmpty()) {
      EXPECT_TRUE(guard.LastRefusal().isEmpty()) << guard.LastRefusal().toStdString();
      continue;
    }
    EXPECT_EQ(guard.LastRefusal(),
              QString::fromUtf8("\"%1\" cannot be stored: the files keep text in the Windows-1252 code page.")
                  .arg(refused));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), guard.LastRefusal());
  }
}

// A pasted text holding a character the code page lacks is refused whole, the box unchanged.
TEST(CodePageText, APasteMeetsTheSameRule) {
  frametest::offscreenQtApp();
  QLineEdit box(QStringLiteral("Nord"));
  const workbench::grid::CodePageGuard& guard = workbench::grid::KeepToCodePage(box);
  box.show();
  box.end(false);
  QGuiApplication::clipboard()->setText(QString::fromUtf8("-Süd Ω"));
  box.paste();
  EXPECT_EQ(box.text(), "Nord");
  EXPECT_NE(guard.LastRefusal().indexOf(QString::fromUtf8("Ω")), -1) << guard.LastRefusal().toStdString();
  QGuiApplication::clipboard()->setText(QString::fromUtf8("-Süd"));
  box.paste();
  EXPECT_EQ(box.text(), QString::fromUtf8("Nord-Süd"));
}

// The box's own validator still applies after the code page's check, and keeping a box twice
// changes nothing.
TEST(CodePageText, TheBoxesOwnValidatorStillApplies) {
  frametest::offscreenQtApp();
  QLineEdit box;
  box.setValidator(new QIntValidator(0, 99, &box));
  workbench::grid::CodePageGuard& guard = workbench::grid::KeepToCodePage(box);
  EXPECT_EQ(&workbench::grid::KeepToCodePage(box), &guard);
  EXPECT_EQ(box.validator(), &guard);
  box.show();
  frametest::typeKeys(&box, QString::fromUtf8("1a₄2"));
  EXPECT_EQ(box.text(), "12");
  EXPECT_NE(guard.LastRefusal().indexOf(QString::fromUtf8("₄")), -1);
}

}  // namespace
