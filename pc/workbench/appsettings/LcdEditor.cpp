/*
 * Builds the window's controls, fills them from the model and runs the simulation beside them.
 * Typing or choosing a value changes only the copy held in table_; GetProperties carries that copy
 * into the model on each simulation step, in GetLUI and in the destructor. In the other direction
 * ShowProperties refreshes the copy and calls back to redraw the controls. The constructor's order
 * matters, since its callbacks use controls and a preview that are created one after another.
 */
#include "LcdEditor.h"

#include "GridLayout.h"
#include "LcdTableRules.h"
#include "GridView.h"
#include "QtWindowFrames.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace workbench::appsettings {

namespace {

// The "Main" tab's places, in twips from the page's top left.
constexpr std::int32_t kLabelLeft = 360, kControlLeft = 1680, kControlWidth = 1200, kRowHeight = 300;
constexpr std::int32_t kContrastTop = 780, kBacklightTop = 1380, kIntervalLabelTop = 1860, kIntervalTop = 2340;
constexpr std::int32_t kDisplayLeft = 4080, kDisplayTop = 780, kDisplayWidth = 4695, kDisplayHeight = 1215;
constexpr std::int32_t kLineLeft = 120, kLineTop = 120, kLineStep = 240;

// A twip is 1/1440 inch, so at 96 dots per inch kRowHeight (300) becomes 20 pixels. Heights are
// scaled with the horizontal resolution too.
int px(const QWidget* w, std::int32_t twips) { return grid::TwipsToPixels(twips, w->logicalDpiX()); }

// The interval list's LostFocus: a new interval takes effect at once.
class FocusLeft : public QObject {
 public:
  FocusLeft(QObject* parent, std::function<void()> left) : QObject(parent), left_(std::move(left)) {}

 protected:
  // The callback runs before the watched control handles the event; the base class returns false,
  // so the control still gets its FocusOut.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) left_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> left_;
};

}  // namespace

LcdEditor::LcdEditor(IInstrument& root, CAppStatusGUI& gui, grid::ClipboardPort& clipboard, PopupPort popup,
                     const workbench::TimerFactory& timers)
    : GridEditor(FormKind::AppLUI, clipboard, std::move(popup)), table_(root, gui), grid_(table_) {
  AttachGrid(grid_);
  table_.SetPopup([this](const std::string& menu) { PopUp(menu); });
  table_.onPropertiesShown = [this] { showProperties(); };
  // mainPage() has to come first: it creates display_, which is handed to the IoWidget, and the
  // controls that ShowProperties() fills below.
  QWidget* page = mainPage();
  widget_ = new IoWidget(grid_, page, QStringLiteral("Main"), QStringLiteral("Display Parameters"), display_);
  widget_->setObjectName(QStringLiteral("frmAppLUI"));
  table_.ShowProperties();
  grid_.Load();
  // The preview keeps a reference to the table's catalogue, so table_ must outlive it; being
  // declared earlier, it is destroyed later. LcdIndex() is asked once here, and the preview works
  // with that answer for as long as it lives.
  preview_ = std::make_unique<LcdPreview>(
      table_.Catalogue(), table_.LcdIndex(),
      LcdPreview::Hooks{[this] { return table_.SimulationRows(); },
                        [this, instrument = &root] {
                          // The settings are stored before the interval is read back, so a choice
                          // just made in the list counts in this very step. When DAppl() yields
                          // nothing, the step takes 5 seconds.
                          table_.GetProperties();
                          const auto app = instrument->DAppl();
                          return app ? static_cast<int>(app->LUIIntervalTime()) : 5;
                        },
                        [this](const std::array<std::string, kLcdLines>& lines) {
                          for (int i = 0; i < kLcdLines; ++i)
                            lines_[static_cast<std::size_t>(i)]->setText(QString::fromStdString(lines[static_cast<std::size_t>(i)]));
                        }},
      timers);
  // Connected last, because tabChanged() uses preview_ without a null test.
  QObject::connect(widget_->Tabs(), &QTabWidget::currentChanged, widget_, [this](int index) { tabChanged(index); });
}

LcdEditor::~LcdEditor() {
  if (preview_) preview_->Stop();
  table_.GetProperties();
  grid_.Unload();
  // widget_ is a QPointer and turns null when Qt has already destroyed the widget with its parent.
  // A widget that still has a parent is left for that parent to delete.
  if (!widget_) return;
  widget_->Detach();
  if (!widget_->parent()) delete widget_.data();
}

QWidget* LcdEditor::mainPage() {
  auto* page = new QWidget;
  const auto place = [page](QWidget* w, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
    w->setParent(page);
    w->setGeometry(px(page, left), px(page, top), px(page, width), px(page, height));
  };
  place(new QLabel(QStringLiteral("Contrast %:")), kLabelLeft, kContrastTop, kControlLeft - kLabelLeft, kRowHeight);
  place(new QLabel(QStringLiteral("Backlight %:")), kLabelLeft, kBacklightTop, kControlLeft - kLabelLeft, kRowHeight);
  auto* intervalLabel = new QLabel(QStringLiteral("Interval time between scrolling display parameters:"));
  intervalLabel->setWordWrap(true);
  place(intervalLabel, kLabelLeft, kIntervalLabelTop, kDisplayLeft - kLabelLeft - 120, 2 * kRowHeight);
  contrast_ = new QLineEdit(QStringLiteral("0"));
  contrast_->setObjectName(QStringLiteral("txtContrast"));
  place(contrast_, kControlLeft, kContrastTop, kControlWidth, kRowHeight);
  backlight_ = new QLineEdit(QStringLiteral("0"));
  backlight_->setObjectName(QStringLiteral("txtBacklight"));
  place(backlight_, kControlLeft, kBacklightTop, kControlWidth, kRowHeight);
  interval_ = new QComboBox;
  interval_->setObjectName(QStringLiteral("cmbIntervalTime"));
  for (const std::string& entry : LcdIntervalEntries()) interval_->addItem(QString::fromStdString(entry));
  place(interval_, kControlLeft, kIntervalTop, kControlWidth, kRowHeight + 60);
  // The controls hold the settings; the model takes them at GetLUIProperties only.
  QObject::connect(contrast_, &QLineEdit::textChanged, contrast_, [this](const QString& t) { table_.contrastText = t.toStdString(); });
  QObject::connect(backlight_, &QLineEdit::textChanged, backlight_,
                   [this](const QString& t) { table_.backlightText = t.toStdString(); });
  QObject::connect(interval_, qOverload<int>(&QComboBox::currentIndexChanged), interval_, [this](int index) {
    // A combo box reports -1 when nothing is selected. The last valid index is kept then, because
    // GetProperties() looks it up with at(), which throws outside the list.
    if (index >= 0) table_.intervalIndex = index;
  });
  // The filter belongs to interval_ and is deleted with it. preview_ is tested because it is
  // created only after this page.
  interval_->installEventFilter(new FocusLeft(interval_, [this] {
    if (preview_) preview_->IntervalLeft();
  }));

  place(new QLabel(QStringLiteral("Display simulation")), kDisplayLeft, kDisplayTop - kRowHeight, kDisplayWidth, kRowHeight);
  display_ = new QFrame;
  display_->setObjectName(QStringLiteral("LCDdisplay"));
  display_->setFrameShape(QFrame::Box);
  display_->setAutoFillBackground(true);
  QPalette palette = display_->palette();
  palette.setColor(QPalette::Window, Qt::cyan);
  palette.setColor(QPalette::WindowText, Qt::black);
  display_->setPalette(palette);
  place(display_, kDisplayLeft, kDisplayTop, kDisplayWidth, kDisplayHeight);
  for (int i = 0; i < kLcdLines; ++i) {
    auto* line = new QLabel(display_);
    line->setObjectName(QStringLiteral("lblDisplay%1").arg(i));
    // The lines start 120, 360, 600 and 840 twips down, and the last ends at 1080, inside the 1215
    // high box. The labels are wider than the box, which cuts long texts off at its edge.
    line->setGeometry(px(page, kLineLeft), px(page, kLineTop + i * kLineStep), px(page, 8000), px(page, kLineStep));
    lines_[static_cast<std::size_t>(i)] = line;
  }
  const std::int32_t legendTop = kDisplayTop + kDisplayHeight + 120;
  place(new QLabel(QStringLiteral("+ scrolling")), kDisplayLeft, legendTop, 1500, kRowHeight);
  place(new QLabel(QStringLiteral("= resident")), kDisplayLeft + 1680, legendTop, 1500, kRowHeight);
  return page;
}

void LcdEditor::showProperties() {
  if (!contrast_) return;
  contrast_->setText(QString::fromStdString(table_.contrastText));
  backlight_->setText(QString::fromStdString(table_.backlightText));
  interval_->setCurrentIndex(table_.intervalIndex);
}

// The simulation takes its rows from the records, not from the grid's cells, so the write-back has
// to come before MainShown().
void LcdEditor::tabChanged(int index) {
  if (index == 0) {
    // The simulation reads the table as edited.
    GetLUI();
    preview_->MainShown();
    display_->show();
  } else {
    preview_->Stop();
    display_->hide();
  }
}

void LcdEditor::SetLUI() {
  table_.ShowProperties();
  grid_.SetLUI();
}

std::int32_t LcdEditor::GetLUI() {
  table_.GetProperties();
  return grid_.GetLUI();
}

void LcdEditor::Show() { workbench::ShowInFrame(*this, widget_); }

}  // namespace workbench::appsettings
