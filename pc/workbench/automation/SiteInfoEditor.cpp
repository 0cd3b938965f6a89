/*
 * Lays out the site information window in Qt and keeps it in step with a SiteInfoPresenter, which
 * holds the values. The editor copies them to the widgets with showControls and back with
 * readControls, around the calls that load, store or copy them; the stream grid takes no part in
 * that copying, as its table works on the presenter's grid directly. Edits by the user raise the
 * modified mark at once, while the texts of the boxes reach the presenter only at the next
 * readControls.
 */
#include "SiteInfoEditor.h"

#include "CodePageText.h"
#include "GridLayout.h"
#include "GridView.h"
#include "QtWindowFrames.h"

#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollBar>

namespace workbench::automation {

namespace {

constexpr std::int32_t kHelpTopic = 249;
// Twips as pixels at the screen's resolution.
int px(const QWidget* w, int twips) { return grid::TwipsToPixels(twips, w->logicalDpiX()); }

}  // namespace

class SiteInfoWidget : public QWidget {
 public:
  explicit SiteInfoWidget(SiteInfoEditor& w) {
    // The layout figures are twips, 1440 to the inch: at 96 dpi 15 twips make a pixel, so 5055 by
    // 7530 becomes 337 by 502.
    resize(px(this, 5055), px(this, 7530));
    auto* frame = new QGroupBox(this);
    frame->setGeometry(px(this, 120), px(this, 120), px(this, 4695), px(this, 3735));
    const auto caption = [this, frame](const char* text, int left, int top) {
      auto* l = new QLabel(QString::fromUtf8(text), frame);
      l->move(px(this, left), px(this, top));
      l->adjustSize();
      return l;
    };
    const auto box = [this, frame](const char* name, int left, int top, int width) {
      auto* e = new QLineEdit(frame);
      e->setObjectName(QString::fromLatin1(name));
      e->setGeometry(px(this, left), px(this, top), px(this, width), px(this, 285));
      return e;
    };
    caption("Site Name (see host name):", 240, 360);
    siteName = new QLabel(frame);
    siteName->setObjectName(QStringLiteral("lblSiteName"));
    siteName->setFrameStyle(QFrame::Box);
    siteName->setGeometry(px(this, 2400), px(this, 360), px(this, 2055), px(this, 255));
    caption("Customer ID:", 240, 720);
    customer = box("txtCustomerID", 2400, 720, 2055);
    caption("Tag Number ID:", 240, 1080);
    tag = box("txtTagNumber", 2400, 1080, 2055);
    caption("Calibration Gas 1 Cylinder ID:", 240, 1440);
    cylinder1 = box("txtCalGas1CylinderID", 2400, 1440, 2055);
    caption("Calibration Gas 2 Cylinder ID:", 240, 1800);
    cylinder2 = box("txtCalGas2CylinderID", 2400, 1800, 2055);
    caption("Contract Time:", 240, 2160);
    caption("Hour:", 1920, 2160);
    hour = box("txtHour", 2400, 2160, 615);
    caption("Minute:", 3240, 2160);
    minute = box("txtMinute", 3840, 2160, 615);
    caption("Density type API21 logging:", 240, 2520);
    density = new QComboBox(frame);
    density->setObjectName(QStringLiteral("cmbDensityType"));
    density->setGeometry(px(this, 2400), px(this, 2520), px(this, 2055), px(this, 315));
    density->addItems({QStringLiteral("Relative Density"), QStringLiteral("Specific Gravity"),
                       QStringLiteral("Absolute Density")});
    caption("Calorific Value:", 240, 2880)->setObjectName(QStringLiteral("lblCalGasHV"));
    hv = box("txtCalGasHV", 2400, 2880, 2055);
    caption("Density:", 240, 3240)->setObjectName(QStringLiteral("lblCalGasRelDens"));
    relDens = box("txtCalGasRelDens", 2400, 3240, 2055);
    // The texts go into the site information file as one code-page byte a character.
    for (QLineEdit* e : {customer, tag, cylinder1, cylinder2}) grid::KeepToCodePage(*e);
    // Runs once the captions and boxes of the frame exist, since it measures them and moves them
    // together. The stream grid is a child of the window, not of the frame, and keeps its place.
    keepCaptionsClear(*frame);
    auto* gridCaption = new QLabel(tr("Sample Streams Identity:"), this);
    gridCaption->move(px(this, 120), px(this, 4080));
    // The stream grid on the grid core: the identity cells take any character of the code page.
    table = new grid::GridView(w.form_.Grid(), this);
    table->setGeometry(px(this, 120), px(this, 4320), px(this, 4695), px(this, 2295));
    table->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Every edit of the user marks the site information modified as it happens, so that the exit's
    // question knows of it before the window writes itself back.
    for (QLineEdit* e : {customer, tag, cylinder1, cylinder2, hour, minute, hv, relDens})
      QObject::connect(e, &QLineEdit::textEdited, e, [&w] { w.form_.MarkModified(); });
    // activated fires only for a choice by the user, as textEdited does for typing, so filling the
    // controls from code raises no mark. Choosing the entry already held does not count as a
    // change.
    QObject::connect(density, qOverload<int>(&QComboBox::activated), density, [&w](int index) {
      if (index != w.form_.Controls().densityType) w.form_.MarkModified();
    });
    // Scrolling closes an open editor by taking its text over.
    for (QScrollBar* bar : {table->verticalScrollBar(), table->horizontalScrollBar()})
      QObject::connect(bar, &QScrollBar::valueChanged, table, [&w] { w.form_.Grid().Scroll(); });
    resized_ = [&w] { w.form_.Grid().Resized(); };
  }

  // A caption wider than the room before the control beside it (a larger font, another language)
  // moves that control and everything right of it, in every row, so the columns stay aligned; the
  // frame and the window grow with them.
  void keepCaptionsClear(QGroupBox& frame) {
    const QList<QWidget*> children = frame.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const int gap = px(this, 60);
    // Each round finds the largest overlap, clears it with one shift and measures again for those
    // that remain; the number of children bounds the rounds.
    for (int round = 0; round < children.size(); ++round) {
      int shift = 0;
      int from = 0;
      for (QWidget* caption : children) {
        // siteName is a QLabel too, but it shows a value and stands in the column of the boxes.
        if (!qobject_cast<QLabel*>(caption) || caption == siteName) continue;
        // Becomes the left edge of the nearest child to the right that overlaps the caption in
        // height, or stays -1 when there is none.
        int next = -1;
        for (QWidget* other : children)
          if (other->x() > caption->x() && other->y() < caption->geometry().bottom() &&
              other->geometry().bottom() > caption->y() && (next < 0 || other->x() < next))
            next = other->x();
        // right() is the last pixel inside, hence the + 1. A caption ending at 170 before a box at
        // 160, with a gap of 4, needs 170 + 1 + 4 - 160 = 15 pixels.
        if (next >= 0 && caption->geometry().right() + 1 + gap - next > shift) {
          shift = caption->geometry().right() + 1 + gap - next;
          from = next;
        }
      }
      if (shift <= 0) return;
      for (QWidget* child : children)
        if (child->x() >= from) child->move(child->x() + shift, child->y());
      frame.resize(frame.width() + shift, frame.height());
      resize(width() + shift, height());
    }
  }

  QLabel* siteName = nullptr;
  QLineEdit *customer = nullptr, *tag = nullptr, *cylinder1 = nullptr, *cylinder2 = nullptr, *hour = nullptr,
            *minute = nullptr, *hv = nullptr, *relDens = nullptr;
  QComboBox* density = nullptr;
  grid::GridView* table = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    // The table is created late in the constructor; until then there is nothing to size.
    if (!table) return;
    const double dpi = logicalDpiX();
    const auto twips = [dpi](int pixels) { return grid::PixelsToTwips(pixels, dpi); };
    // The height rule works in twips, so pixels are converted there and back. Only the height
    // follows the window; the width stays.
    const int height = automation::SiteInfoPresenter::GridHeightAfterResize(twips(e->size().height()), twips(table->y()),
                                                                         twips(table->height()));
    table->resize(table->width(), grid::TwipsToPixels(height, dpi));
    if (resized_) resized_();
  }

 private:
  std::function<void()> resized_;
};

SiteInfoEditor::SiteInfoEditor(Places places)
    : EditorWindow(FormKind::SiteInfo), p_(std::move(places)), form_({p_.root, p_.gui, p_.messages}) {
  // The widget's constructor takes the grid from form_, which exists by now because members are
  // initialized before this body runs.
  widget_ = new SiteInfoWidget(*this);
  widget_->setWindowTitle(QString::fromLatin1(automation::kSiteInfoCaption));
  form_.SetRightClick([this] {
    if (p_.popup) p_.popup(*this);
  });
  helpContextId(kHelpTopic);
  if (p_.helpTopic) p_.helpTopic(kHelpTopic);
  form_.Load();
  showControls();
}

SiteInfoEditor::~SiteInfoEditor() {
  try {
    // The boxes are read before Unload so that it works on what was typed last. An exception
    // leaving a destructor would end the program, so a failed read is dropped and closing goes on.
    if (widget_) readControls();
  } catch (...) {
  }
  form_.Unload();
  // Deleted while form_ still exists, since the table works on its grid. The QPointer is null if
  // Qt has already destroyed the widget, and deleting null does nothing.
  delete widget_.data();
}

QWidget* SiteInfoEditor::widget() const { return widget_; }

void SiteInfoEditor::SetLUI() {
  form_.SetLUI();
  showControls();
}

std::int32_t SiteInfoEditor::GetLUI() {
  readControls();
  const std::int32_t result = form_.GetLUI();
  showControls();
  return result;
}

void SiteInfoEditor::CopyToClipboard() {
  // Reads the boxes first so that the copy holds what has been typed but not stored yet.
  readControls();
  QGuiApplication::clipboard()->setText(QString::fromStdString(form_.CopyToClipboardText()));
}

void SiteInfoEditor::Show() { ShowInFrame(*this, widget_); }

void SiteInfoEditor::showControls() {
  if (!widget_) return;
  const auto& c = form_.Controls();
  auto& w = *widget_;
  w.siteName->setText(QString::fromStdString(c.siteName));
  w.customer->setText(QString::fromStdString(c.customerId));
  w.tag->setText(QString::fromStdString(c.tagNumber));
  w.cylinder1->setText(QString::fromStdString(c.cylinder1));
  w.cylinder2->setText(QString::fromStdString(c.cylinder2));
  w.hour->setText(QString::fromStdString(c.hour));
  w.minute->setText(QString::fromStdString(c.minute));
  w.density->setCurrentIndex(c.densityType);
  w.hv->setText(QString::fromStdString(c.calGasHV));
  w.hv->setToolTip(QString::fromStdString(c.calGasHVTip));
  w.relDens->setText(QString::fromStdString(c.calGasRelDens));
  w.relDens->setToolTip(QString::fromStdString(c.calGasRelDensTip));
  w.table->setEnabled(c.gridEnabled);
}

// The site name and the tool tips are for display only, so they are not read back.
void SiteInfoEditor::readControls() {
  if (!widget_) return;
  auto& c = form_.Controls();
  const auto& w = *widget_;
  c.customerId = w.customer->text().toStdString();
  c.tagNumber = w.tag->text().toStdString();
  c.cylinder1 = w.cylinder1->text().toStdString();
  c.cylinder2 = w.cylinder2->text().toStdString();
  c.hour = w.hour->text().toStdString();
  c.minute = w.minute->text().toStdString();
  c.densityType = w.density->currentIndex();
  c.calGasHV = w.hv->text().toStdString();
  c.calGasRelDens = w.relDens->text().toStdString();
}

}  // namespace workbench::automation
