/*
 * Builds the status window's two tab pages and keeps their labels in step with the presenter.
 * While the pages are laid out, each changeable label is registered in labels_ under the name the
 * presenter uses as its key. Apply then walks the presenter's labels and writes those whose state
 * differs from the copy in shown_. StatusEditor joins the two: on each finished poll it lets the
 * presenter work out the new states first and hands them to the widget afterwards.
 */
#include "StatusWindow.h"

#include "QtWindowFrames.h"
#include "StatusObjects.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace workbench::control {

namespace {

// ButtonText leaves the switch and takes its colour from the palette, so it follows the desktop
// theme; the other colours are fixed RGB values.
QColor colourOf(LabelColour c, const QPalette& palette) {
  switch (c) {
    case LabelColour::Blue: return QColor(0, 0, 255);
    case LabelColour::Green: return QColor(0, 128, 0);
    case LabelColour::DarkRed: return QColor(192, 0, 0);
    case LabelColour::Red: return QColor(255, 0, 0);
    case LabelColour::ButtonText: break;
  }
  return palette.color(QPalette::ButtonText);
}

// The underline is set on the box's own font, which child widgets inherit; labels placed inside
// must switch it off themselves, as caption() and value() do.
QGroupBox* frame(const char* header, const char* objectName) {
  auto* box = new QGroupBox(QString::fromUtf8(header));
  box->setObjectName(QString::fromLatin1(objectName));
  QFont f = box->font();
  f.setUnderline(true);
  box->setFont(f);
  return box;
}

QLabel* caption(const char* text) {
  auto* l = new QLabel(QString::fromUtf8(text));
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(8.25);
  f.setUnderline(false);  // set, so that the frame header's underline is not inherited
  l->setFont(f);
  return l;
}

// Held apart from the text that follows it: written directly before "C]:" in one literal, the hex
// escape would take the C as a further digit.
const char kDeg[] = "\xC2\xB0";

// A page in a window smaller than the page scrolls instead of being cut.
QScrollArea* scrolled(QWidget* page) {
  // The area takes ownership of the page. Being resizable, it stretches the page to fill a larger
  // window and shows scroll bars once the page's minimum size no longer fits.
  auto* area = new QScrollArea;
  area->setWidget(page);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  return area;
}

}  // namespace

// Makes a label and registers it for Apply. Names must be unique: a second call with the same name
// would replace the map entry, and the first label would stay on screen without further updates.
// The label has no parent until a layout adds it, after which Qt's parent owns it.
QLabel* StatusWidget::value(const std::string& name) {
  auto* l = new QLabel(QStringLiteral("n/a"));
  l->setObjectName(QString::fromStdString(name));
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(9.75);
  f.setUnderline(false);
  l->setFont(f);
  labels_[name] = l;
  return l;
}

// Gives nullptr for a name that was never registered, so callers have to check.
QLabel* StatusWidget::label(const std::string& name) const {
  const auto it = labels_.find(name);
  return it == labels_.end() ? nullptr : it->second;
}

StatusWidget::StatusWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmInstrumentStatus"));
  auto* outer = new QVBoxLayout(this);
  tabs_ = new QTabWidget;
  tabs_->setObjectName(QStringLiteral("SSTab1"));
  outer->addWidget(tabs_);

  // Tab 0: automation, GC and the channels.
  auto* instrument = new QWidget;
  auto* page = new QVBoxLayout(instrument);
  auto* autom = frame("Automation:", "frmAutomation");
  auto* ag = new QGridLayout(autom);
  const std::pair<const char*, const char*> automRows[] = {
      {"State:", "lblRunMode"},           {"Sample type:", "lblRunType"},          {"Sample stream #:", "lblSeqValvePos"},
      {nullptr, "lblFlushingTime"},       {"Calib.Level.:", "lblSeqCalLevel"},     {"Last reported run #:", "lblAnalysisCounts"},
      {"Sequence line #:", "lblSeqLine"}, {"Line replicate #:", "lblSeqRepl"},     {"Seq. repeat #:", "lblSeqRepeat"},
      {"Solution:", "lblSolutionSlot"}};
  int row = 0;
  for (const auto& [text, name] : automRows) {
    // Five rows to a block and three columns to each entry: caption, value and a spare column that
    // only the valve position fills. Entry 7, for example, lands in row 2, column 3.
    const int r = row % 5, c = (row / 5) * 3;
    // A null text marks a row whose caption changes too, so it is registered as a value label that
    // the presenter can write.
    ag->addWidget(text ? caption(text) : value("lblhFlushingTime"), r, c);
    ag->addWidget(value(name), r, c + 1);
    if (std::string(name) == "lblSeqValvePos") ag->addWidget(value("lblVICI"), r, c + 2);
    ++row;
  }
  page->addWidget(autom);

  auto* gc = frame("GC:", "frameGC");
  auto* gg = new QGridLayout(gc);
  gg->addWidget(caption("Instrument State:"), 0, 0);
  gg->addWidget(value("LblState"), 0, 1, 1, 2);
  gg->addWidget(value("Sample_Line_Temp_Label(7)"), 1, 0);
  gg->addWidget(value("lblSetSampleLineTemp"), 1, 1);
  gg->addWidget(value("LblSampleInletTemp"), 1, 2);
  gg->addWidget(caption("Error Status:"), 2, 0);
  QLabel* error = value("lblErrorState");
  error->setWordWrap(true);
  // Room for two lines is reserved from the start, so a wrapped error text of that length does not
  // shift the rows below.
  error->setMinimumHeight(2 * error->fontMetrics().height());
  gg->addWidget(error, 2, 1, 1, 4);
  page->addWidget(gc);

  auto* chan = frame("GC channel:", "frameChan");
  auto* cg = new QGridLayout(chan);
  const char* const rowLabels[] = {"LblColTemp", "LblInjTemp", "LblColP", "LblAutoZero"};
  const char* const setLabels[] = {"LblSetColTemp", "LblSetInjTemp", "LblSetColP", nullptr};
  cg->addWidget(value("lblhColTemp"), 2, 0);
  cg->addWidget(value("Inj_Temp_Label(1)"), 3, 0);
  cg->addWidget(value("LblhColP"), 4, 0);
  cg->addWidget(caption("Autozero [mV]:"), 5, 0);
  for (int i = 0; i < 4; ++i) {
    // Each channel takes two columns, set value on the left and actual value on the right, with
    // column 0 left for the captions. Channel 2 gets columns 5 and 6, and its header in row 0
    // spans both.
    const int c = 1 + 2 * i;
    cg->addWidget(value(Indexed("lblChan", i)), 0, c, 1, 2);
    cg->addWidget(value(Indexed("lblSet", i)), 1, c);
    cg->addWidget(value(Indexed("lblAct", i)), 1, c + 1);
    // These texts stay because Apply skips the text of names starting with "lblSet(" or "lblAct(".
    // The bracket belongs to the test: without it lblSetSampleLineTemp would match as well and
    // never show its value.
    labels_[Indexed("lblSet", i)]->setText(QStringLiteral("Set"));
    labels_[Indexed("lblAct", i)]->setText(QStringLiteral("Act"));
    for (int k = 0; k < 4; ++k) {
      // Autozero has no set value, so its left cell stays empty.
      if (setLabels[k]) cg->addWidget(value(Indexed(setLabels[k], i)), 2 + k, c);
      cg->addWidget(value(Indexed(rowLabels[k], i)), 2 + k, c + 1);
    }
  }
  page->addWidget(chan);
  tabs_->addTab(scrolled(instrument), QStringLiteral("Instrument"));

  // Tab 1: supplies, inputs and the research values.
  auto* enhanced = new QWidget;
  auto* epage = new QVBoxLayout(enhanced);
  auto* enh = frame("", "frmEnh");
  auto* eg = new QGridLayout(enh);
  const std::pair<const char*, const char*> enhRows[] = {
      {"Power Supply [V]:", "lblPowerSupply"}, {"Battery 1 Supply [V]:", "lblBatteryV(0)"},
      {"Battery 2 Supply [V]:", "lblBatteryV(1)"}, {nullptr, "lblCabTemp"}, {nullptr, "lblCabPres"},
      {"Method Protection:", "lblOperationMode"}, {"External Ready In:", "lblExtReadyIn"},
      {"External started:", "lblExtStart"}, {"Digital Input received:", "lblAnyAppDI"}};
  row = 0;
  for (const auto& [text, name] : enhRows) {
    // Two rows have no fixed caption, cabinet temperature and cabinet pressure; the name of the
    // value decides which registered caption label goes in front.
    QWidget* cap = text ? static_cast<QWidget*>(caption(text))
                        : value(std::string(name) == "lblCabTemp" ? "Enhanced_Cabient_Temp_Label(28)" : "lblhCabPresDim");
    eg->addWidget(cap, row, 0);
    eg->addWidget(value(name), row, 1);
    ++row;
  }
  for (int k = 0; k < 6; ++k) {
    eg->addWidget(caption(("Analog In #" + std::to_string(k + 1) + ":").c_str()), k, 2);
    eg->addWidget(value(Indexed("lblAnalogIn", k)), k, 3);
  }
  epage->addWidget(enh);
  research_ = frame("", "frmEnhChan");
  auto* rg = new QGridLayout(research_);
  const std::pair<const char*, const char*> researchRows[] = {
      {"TCD Bridge Volt. + [V]:", "lblVoltPlus"}, {"TCD Bridge Volt. - [V]:", "lblVoltMin"},
      {"TCD Bridge Current [mA]:", "lblCurrent"}, {"TCD Raw signal:", "lblRawSignal"},
      {"TCD Sensitivity range:", "lblTCDSensitivy"}, {nullptr, "lblChanAmbTemp"}};
  // Row 0 is left free for the channel names, which are added after this loop.
  row = 1;
  for (const auto& [text, name] : researchRows) {
    // The assembled text is a temporary that lives until the end of this statement; that is enough
    // because caption() copies it into a QString.
    rg->addWidget(caption(text ? text : (std::string("Ambient temp. [") + kDeg + "C]:").c_str()), row, 0);
    for (int i = 0; i < 4; ++i) rg->addWidget(value(Indexed(name, i)), row, 1 + i);
    ++row;
  }
  // The channel names appear a second time on this tab under keys of their own, 4 to 7: channel 2
  // is lblChan(2) on the first tab and lblChan(6) here.
  for (int i = 0; i < 4; ++i) rg->addWidget(value(Indexed("lblChan", i + 4)), 0, 1 + i);
  epage->addWidget(research_);
  epage->addStretch();
  tabs_->addTab(scrolled(enhanced), QStringLiteral("Enhanced"));
}

// Compares with the state last written, not with the label itself, so a label changed elsewhere is
// not corrected until the presenter's state for it changes. On the first call shown_ is empty and
// each registered label is written, even one still in its default state.
void StatusWidget::Apply(const StatusPresenter& view) {
  research_->setVisible(view.ResearchVisible());
  for (const auto& [name, state] : view.Labels()) {
    const auto it = labels_.find(name);
    // The presenter may hold keys that have no label in this window; they are passed over and not
    // counted as writes.
    if (it == labels_.end()) continue;
    auto shown = shown_.find(name);
    if (shown != shown_.end() && shown->second == state) continue;
    QLabel* l = it->second;
    // The column headers keep their design-time texts.
    if (name.rfind("lblSet(", 0) != 0 && name.rfind("lblAct(", 0) != 0) l->setText(QString::fromStdString(state.text));
    // Active and inactive only: a disabled label keeps the style's greyed text.
    QPalette p = l->palette();
    // Looks up ButtonText in the window's palette, not in the label's, which earlier calls have
    // already altered.
    const QColor colour = colourOf(state.colour, palette());
    p.setColor(QPalette::Active, QPalette::WindowText, colour);
    p.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    l->setPalette(p);
    l->setEnabled(state.enabled);
    l->setVisible(state.visible);
    shown_[name] = state;
    ++writes_;
  }
}

// Load has to come before the first Apply, so that the window starts with the presenter's initial
// states and not with the bare "n/a" texts from the constructor.
StatusEditor::StatusEditor(const IInstrument& root, std::ostream* log)
    : EditorWindow(FormKind::InstStatus), root_(root), view_(log), widget_(new StatusWidget) {
  view_.Load(StatusSetupOf(root_));
  widget_->Apply(view_);
}

// A widget that has been given a parent is deleted by that parent, so only a parentless one is
// deleted here. The QPointer turns null if Qt has already destroyed the widget, which rules out a
// second delete.
StatusEditor::~StatusEditor() {
  if (widget_ && !widget_->parent()) delete widget_.data();
}

// The setup is read again on each poll, so configuration changes show without reopening the
// window. The presenter is updated even when the widget is already gone.
void StatusEditor::SetDeviceStatus(std::int32_t lResult) {
  const bool minimised = Frame().WindowState() == kStateMinimized;
  view_.SetDeviceStatus(lResult, StatusSetupOf(root_), StatusReadingOf(root_), minimised);
  if (widget_) widget_->Apply(view_);
}

void StatusEditor::Show() { ShowInFrame(*this, widget_); }

}  // namespace workbench::control
