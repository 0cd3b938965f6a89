/*
 * Shows the run information in a small modeless dialog that is built at the first Show and then
 * reused. Opening sets both the presenter's own flag and the shared one and fills the labels
 * through SetLUI; a further Show while it is open only brings the window to the front. Closing it
 * clears both flags but keeps the dialog and its labels, so the next Show fills them again. The
 * texts come from ChromHeaderTexts, whose order is the row order of the captions.
 */
#include "ChromHeaderPresenter.h"

#include "IAutomation.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <functional>

namespace workbench::results {

namespace {

constexpr double kTwipsPerInch = 1440;
// The dialog's size and its rows' places, in twips.
constexpr double kWidthTwips = 3720;
constexpr double kHeightTwips = 3180;
constexpr double kCaptionLeft = 240;
constexpr double kValueLeft = 2040;
constexpr double kValueWidth = 1455;
constexpr double kRowHeight = 255;
constexpr double kFirstRowTop = 240;
constexpr double kRowStep = 360;

// Captions, object names and the texts of ChromHeaderTexts are matched by index alone. A row that
// is moved or added has to change in all three, and kRows with them.
const char* const kCaptions[ChromHeaderPresenter::kRows] = {
    "Sampling time:",     "Sampling date:", "Run Type:",           "Calibration level:",
    "Streamer position:", "Error number:",  "Ambient temperature:", "Ambient pressure:"};
const char* const kValueNames[ChromHeaderPresenter::kRows] = {"lblInjTime", "lblInjDate",     "lblRunType", "lblCalLevel",
                                                           "lblStreamerPos", "lblError", "lblAmbT",    "lblAmbP"};

// The user's locale without group separators: plain numbers.
QLocale Plain() {
  // Without this option an English locale would print 12500 as "12,500". The locale's other number
  // options are kept.
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale;
}

std::string TwoDigits(unsigned value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// The frame closes through its close box; the flag follows.
class Frame : public QDialog {
 public:
  Frame(QWidget* parent, std::function<void()> onClose) : QDialog(parent), onClose_(std::move(onClose)) {}

 protected:
  // QDialog's own close handling can go on to call reject, so one close may report twice; closed()
  // ignores the second report. Escape calls reject without coming through here first, which is why
  // both are overridden.
  void closeEvent(QCloseEvent* event) override {
    onClose_();
    QDialog::closeEvent(event);
  }
  void reject() override {
    onClose_();
    QDialog::reject();
  }

 private:
  std::function<void()> onClose_;
};

}  // namespace

std::string MonthName(std::int32_t month) {
  if (month < 1 || month > 12) return "0";
  return QLocale().monthName(month, QLocale::LongFormat).toStdString();
}

// A run at 9:05:07 gives "09 : 05 : 07". The day is not padded, so the third of March begins "3 -
// March - " in English, followed by the year that ByteToYear makes of the stored byte.
std::array<std::string, 8> ChromHeaderTexts(const workbench::ChromRunInfo& info, IAutomation& automation) {
  const QLocale plain = Plain();
  // The cast to qlonglong names one overload of QLocale::toString, whatever integer type the field
  // has.
  const auto number = [&plain](std::int64_t v) { return plain.toString(static_cast<qlonglong>(v)).toStdString(); };
  std::int32_t runType = info.runType;
  return {
      TwoDigits(info.hour) + " : " + TwoDigits(info.minute) + " : " + TwoDigits(info.second),
      number(info.day) + " - " + MonthName(info.month) + " - " +
          number(workbench::ChromDataPort::ByteToYear(info.year)),
      automation.GetRunTypeByName(runType),
      number(info.calLevel),
      number(info.streamPosition),
      number(info.errorNumber),
      number(info.cabinetTemperature),
      plain.toString(static_cast<double>(info.ambientPressure), 'g', 7).toStdString(),
  };
}

// The main window is the dialog's parent and may have deleted it already. The QPointer is then
// null and the delete does nothing.
ChromHeaderPresenter::~ChromHeaderPresenter() { delete dialog_; }

void ChromHeaderPresenter::build() {
  // The callback captures this, so the dialog must not outlive the presenter; the destructor sees
  // to that.
  auto* dialog = new Frame(p_.mainWindow, [this] { closed(); });
  dialog->setObjectName(QStringLiteral("dlgChromHeader"));
  dialog->setWindowTitle(QStringLiteral("Chromatogram Info"));
  dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  dialog->setModal(false);
  // The rows are laid out for an 8-point dialog font.
  QFont font = dialog->font();
  font.setPointSize(8);
  dialog->setFont(font);
  const double dpiX = dialog->logicalDpiX();
  const double dpiY = dialog->logicalDpiY();
  // The two directions are converted separately because their resolutions can differ. At 96 dpi a
  // pixel is 15 twips: the value column's 2040 becomes 136 and the width of 3720 becomes 248.
  const auto px = [dpiX](double twips) { return static_cast<int>(std::lround(twips * dpiX / kTwipsPerInch)); };
  const auto py = [dpiY](double twips) { return static_cast<int>(std::lround(twips * dpiY / kTwipsPerInch)); };
  // The design's places, widened where the font needs more: the longest caption, and the widest date
  // (the longest month name of the user's language) shown whole.
  const QFontMetrics metrics(font);
  const int margin = metrics.horizontalAdvance(QLatin1Char('0'));
  int captionWidth = 0;
  for (const char* caption : kCaptions) captionWidth = std::max(captionWidth, metrics.horizontalAdvance(caption));
  int valueText = 0;
  for (std::int32_t month = 1; month <= 12; ++month)
    valueText = std::max(valueText, metrics.horizontalAdvance(
                                        QStringLiteral("28 - %1 - 2026").arg(QString::fromStdString(MonthName(month)))));
  const int valueLeft = std::max(px(kValueLeft), px(kCaptionLeft) + captionWidth + margin);
  const int valueWidth = std::max(px(kValueWidth), valueText + 2 * margin);
  const int rowHeight = std::max(py(kRowHeight), metrics.height() + 4);
  const int width = std::max(px(kWidthTwips), valueLeft + valueWidth + px(kCaptionLeft));
  // The top margin counts twice, for above and below, then come seven steps and the last row. At
  // 96 dpi with rows of 17 pixels this is 32 + 168 + 17 = 217, more than the 212 of kHeightTwips,
  // so the rows decide.
  const int height = std::max(py(kHeightTwips), py(kFirstRowTop) * 2 + (kRows - 1) * std::max(py(kRowStep), rowHeight + 4) + rowHeight);
  dialog->setFixedSize(width, height);
  auto* frame = new QFrame(dialog);
  frame->setFrameShape(QFrame::NoFrame);
  frame->setGeometry(0, 0, width, height);
  for (int row = 0; row < kRows; ++row) {
    // The step must be the one used for the height above, or the last rows would run out of the
    // fixed-size dialog.
    const int top = py(kFirstRowTop) + row * std::max(py(kRowStep), rowHeight + 4);
    auto* caption = new QLabel(QString::fromLatin1(kCaptions[row]), frame);
    caption->setGeometry(px(kCaptionLeft), top, valueLeft - px(kCaptionLeft), rowHeight);
    auto* value = new QLabel(frame);
    value->setObjectName(QString::fromLatin1(kValueNames[row]));
    value->setGeometry(valueLeft, top, valueWidth, rowHeight);
    value->setFrameShape(QFrame::Box);
    value->setLineWidth(1);
    value->setAlignment(Qt::AlignCenter);
    // The labels belong to the frame and so to the dialog. These pointers hold only as long as the
    // dialog lives.
    captions_[static_cast<std::size_t>(row)] = caption;
    values_[static_cast<std::size_t>(row)] = value;
  }
  dialog_ = dialog;
}

void ChromHeaderPresenter::Show() {
  if (!dialog_) build();
  if (!loaded_) {
    loaded_ = true;
    p_.gui.Show().ChromHeader(true);
    SetLUI();
  }
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
}

void ChromHeaderPresenter::SetLUI() {
  // A refresh may arrive before the first Show, when there are no labels yet.
  if (!dialog_) return;
  const std::array<std::string, 8> texts = ChromHeaderTexts(p_.chromData.RunInfo(), p_.automation);
  for (int row = 0; row < kRows; ++row)
    values_[static_cast<std::size_t>(row)]->setText(QString::fromStdString(texts[static_cast<std::size_t>(row)]));
}

void ChromHeaderPresenter::closed() {
  // Lets only the first report of a close through, so the shared flag is cleared once per opening.
  if (!loaded_) return;
  loaded_ = false;
  p_.gui.Show().ChromHeader(false);
}

}  // namespace workbench::results
