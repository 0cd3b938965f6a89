/*
 * Builds the controls of the calculation tab and carries their contents to and from the model's
 * `Controls`. The usual path of a user's change is Read(), a model call, Show(), notify(): what
 * has been typed goes into the model first, because the Show() that follows rewrites the boxes
 * from the model and would lose it. The model decides which parts are visible and what the lists
 * contain; the page keeps no copy of that state. The handlers hang on signals that Qt sends for
 * user actions and not for setChecked() or setCurrentIndex(), so a repaint does not start them
 * again.
 */
#include "CalorificPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace workbench::gasquality {
namespace {

// Adding a widget to the layout makes it a child of the new row, so hiding the row hides its
// captions and boxes together. The trailing stretch keeps them at the left.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
  auto* w = new QWidget(parent);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  for (QWidget* x : widgets) l->addWidget(x);
  l->addStretch();
  return w;
}

// The list is rebuilt at each call, which drops the box's own selection; `selected` must therefore
// come from the model. A position of -1 leaves the box without a current entry.
void fillCombo(QComboBox* box, const std::vector<std::string>& entries, int selected) {
  box->clear();
  for (const auto& e : entries) box->addItem(QString::fromStdString(e));
  box->setCurrentIndex(selected);
}

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

QLabel* CalorificPage::label(const char* text) { return new QLabel(QString::fromUtf8(text), this); }

// The control pointers have no initial values in the class, and Show() and Read() use them
// unchecked, so the constructor has to create each of them. It leaves the boxes unfilled: the
// first Show() brings in the model's values. Qt's parent ownership deletes the widgets with the
// page.
CalorificPage::CalorificPage(CalorificPresenter& model, workbench::MessagePort& messages, QWidget* parent)
    : QWidget(parent), model_(model), messages_(messages) {
  auto* top = new QVBoxLayout(this);
  top->addWidget(label("Calculation Method"));
  auto* methods = new QHBoxLayout;
  auto* optionColumn = new QVBoxLayout;
  // The map built from this table is keyed by method code, and option() looks codes up with at(),
  // which throws for a code that has no row here. kGost31369AreaCorr has none.
  const std::pair<std::int16_t, const char*> captions[] = {{kIso1995, "ISO 6976-1995"}, {kIso2016, "ISO 6976-2016"},
                                                           {kGpa2172, "GPA 2172"},      {kAstmD3588, "ASTM D3588"},
                                                           {kGost22667, "GOST-22667 "}, {kGost31369, "GOST-31369"}};
  for (const auto& [code, caption] : captions) {
    auto* b = new QRadioButton(QString::fromLatin1(caption), this);
    options_[code] = b;
    optionColumn->addWidget(b);
    // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
    const std::int16_t c = code;
    connect(b, &QRadioButton::clicked, this, [this, c] { choose(c); });
  }
  methods->addLayout(optionColumn);
  auto* unitColumn = new QVBoxLayout;
  isoUnitsLabel_ = label("Calorific value unit conversion");
  units_ = new QComboBox(this);
  units_->setToolTip("Select 'No Conversion\" if calorific constants are NOT defined in MJ/m3 units!");
  gpaUnitsLabel_ = label("Calorific value unit conversion");
  unitsGpa_ = new QComboBox(this);  // entries only: no typed text
  unitsGpaMass_ = new QComboBox(this);
  unitColumn->addWidget(row(this, {isoUnitsLabel_, units_}));
  unitColumn->addWidget(row(this, {gpaUnitsLabel_, unitsGpa_, unitsGpaMass_}));
  c6Sum_ = new QCheckBox("Sum C6+ unidentified components", this);
  c6Split_ = new QCheckBox("Back flush to detector C6+ Split", this);
  unitColumn->addWidget(c6Sum_);
  c6Selectors_ = new QWidget(this);
  auto* selectors = new QHBoxLayout(c6Selectors_);
  selectors->setContentsMargins(0, 0, 0, 0);
  c6Channel_ = new QComboBox(c6Selectors_);
  // The combo box has no signal for losing the focus, so the page's eventFilter() watches for it.
  c6Channel_->installEventFilter(this);
  c6Component_ = new QComboBox(c6Selectors_);
  auto* chosen = new QVBoxLayout;
  chosen->addWidget(row(c6Selectors_, {label("Channel number C6:"), c6Channel_}));
  chosen->addWidget(row(c6Selectors_, {label("Identify C6 component:"), c6Component_}));
  selectors->addLayout(chosen);
  exclusion_ = new QWidget(c6Selectors_);
  auto* lists = new QGridLayout(exclusion_);
  lists->setContentsMargins(0, 0, 0, 0);
  c6Source_ = new QListWidget(exclusion_);
  c6Excluded_ = new QListWidget(exclusion_);
  auto* toDest = new QPushButton(QString::fromUtf8("\xE2\x86\x92"), exclusion_);
  toDest->setObjectName(QStringLiteral("pictToDest"));
  auto* toSource = new QPushButton(QString::fromUtf8("\xE2\x86\x90"), exclusion_);
  toSource->setObjectName(QStringLiteral("pictToSource"));
  lists->addWidget(label("Available components to exclude from Sum C6+"), 0, 0);
  lists->addWidget(label("Components excluded from Sum C6+"), 0, 2);
  // Both lists span grid rows 1 and 2, which leaves the middle column free for the two arrow
  // buttons, one above the other.
  lists->addWidget(c6Source_, 1, 0, 2, 1);
  lists->addWidget(toDest, 1, 1);
  lists->addWidget(toSource, 2, 1);
  lists->addWidget(c6Excluded_, 1, 2, 2, 1);
  selectors->addWidget(exclusion_);
  unitColumn->addWidget(c6Selectors_);
  byDiff_ = new QCheckBox("Component concentration by difference", this);
  unitColumn->addWidget(byDiff_);
  byDiffBoxes_ = new QWidget(this);
  auto* byDiffRow = new QHBoxLayout(byDiffBoxes_);
  byDiffRow->setContentsMargins(0, 0, 0, 0);
  byDiffChannel_ = new QComboBox(byDiffBoxes_);
  byDiffComponent_ = new QComboBox(byDiffBoxes_);
  byDiffRow->addWidget(row(byDiffBoxes_, {label("Channel number:"), byDiffChannel_}));
  byDiffRow->addWidget(row(byDiffBoxes_, {label("Identify component:"), byDiffComponent_}));
  unitColumn->addWidget(byDiffBoxes_);
  unitColumn->addWidget(c6Split_);
  // Choosing a channel replaces the component list and empties both exclusion lists in the model,
  // so the repaint is needed to show more than the new channel.
  connect(c6Channel_, QOverload<int>::of(&QComboBox::activated), this, [this](int p) {
    Read();
    model_.ChooseC6Channel(p);
    Show();
    notify();
  });
  connect(c6Component_, QOverload<int>::of(&QComboBox::activated), this, [this](int p) {
    Read();
    model_.ChooseC6Component(p);
    Show();
    notify();
  });
  // The current row has to be taken before Show(), which clears and refills both lists. With
  // nothing selected it is -1, which MoveC6() accepts without moving an entry.
  const auto move = [this](bool toExcluded) {
    Read();
    model_.MoveC6(toExcluded, (toExcluded ? c6Source_ : c6Excluded_)->currentRow());
    Show();
    notify();
  };
  connect(toDest, &QPushButton::clicked, this, [move] { move(true); });
  connect(toSource, &QPushButton::clicked, this, [move] { move(false); });
  connect(byDiff_, &QCheckBox::clicked, this, [this](bool on) {
    Read();
    model_.SetByDiff(on);
    Show();
    notify();
  });
  // Read() alone stores the new position here. No other control depends on these two boxes, so
  // there is no repaint, only the modified mark.
  for (QComboBox* box : {byDiffChannel_, byDiffComponent_})
    connect(box, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
      Read();
      model_.MarkModified();
      notify();
    });
  std::vector<QWidget*> splitWidgets;
  // Box i belongs to the carbon number 6 + i, so the four boxes run from C6 to C9. The temporary
  // caption string lives long enough because label() copies the text into a QString.
  for (int i = 0; i < 4; ++i) {
    split_[static_cast<std::size_t>(i)] = new QLineEdit(this);
    split_[static_cast<std::size_t>(i)]->installEventFilter(this);
    splitWidgets.push_back(label(("C" + std::to_string(6 + i)).c_str()));
    splitWidgets.push_back(split_[static_cast<std::size_t>(i)]);
    splitWidgets.push_back(label("%"));
  }
  splitRow_ = new QWidget(this);
  auto* splitLayout = new QHBoxLayout(splitRow_);
  splitLayout->setContentsMargins(0, 0, 0, 0);
  // The boxes and captions were created as children of the page; this moves all twelve into
  // splitRow_, so that Show() can hide them with one call.
  for (QWidget* w : splitWidgets) splitLayout->addWidget(w);
  unitColumn->addWidget(splitRow_);
  methods->addLayout(unitColumn);
  top->addLayout(methods);
  // The sum and the split exclude each other in the model: ticking one can untick the other, and
  // Show() brings the second box into line.
  connect(c6Sum_, &QCheckBox::clicked, this, [this](bool on) { Read(); model_.SetC6Sum(on); Show(); notify(); });
  connect(c6Split_, &QCheckBox::clicked, this, [this](bool on) { Read(); model_.SetC6Split(on); Show(); notify(); });

  top->addWidget(label("Method Settings"));
  auto* settings = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  base_ = new QWidget(this);
  auto* baseGrid = new QGridLayout(base_);
  baseP_ = new QLineEdit(base_);
  baseT_ = new QLineEdit(base_);
  // Shown for information only. Read() still takes the text back, and Store() leaves the stored
  // value alone as long as the text is unchanged.
  baseT_->setEnabled(false);
  refP_ = new QLineEdit(base_);
  refP_->setEnabled(false);
  // The degree sign and the F are separate literals because a hex escape takes in every hex digit
  // that follows: written together, the F would become part of the escape.
  const std::tuple<const char*, QLineEdit*, const char*> baseRows[] = {
      {"Base Pressure", baseP_, "psia"}, {"Base Temperature", baseT_, "\xC2\xB0""F"},
      {"Reference Pressure:", refP_, "psia"}};
  int r = 0;
  for (const auto& [caption, box, unit] : baseRows) {
    baseGrid->addWidget(label(caption), r, 0);
    baseGrid->addWidget(box, r, 1);
    baseGrid->addWidget(label(unit), r++, 2);
  }
  left->addWidget(base_);
  reference_ = new QWidget(this);
  auto* refLayout = new QVBoxLayout(reference_);
  combustion_ = new QComboBox(reference_);
  combustionRow_ = row(reference_, {label("Combustion Temperature"), combustion_});
  refList_ = new QComboBox(reference_);
  zair_ = new QLineEdit(reference_);
  refLayout->addWidget(combustionRow_);
  refLayout->addWidget(row(reference_, {label("Reference Temperature:"), refList_}));
  refLayout->addWidget(row(reference_, {label("Compressibility Air (Zair):"), zair_}));
  // The order matters: the new position must be in the model before the template offer, which
  // builds the file name from it, and Show() comes after the offer because a loaded template
  // refills the model.
  connect(refList_, QOverload<int>::of(&QComboBox::activated), this, [this](int p) {
    Read();
    model_.SelectReference(p);
    if (loadTemplate) loadTemplate();
    Show();
    notify();
  });
  // The combustion temperature offers the template only; it does not mark the window.
  connect(combustion_, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
    // Read() puts the chosen position into the model, where the template offer finds it. No
    // further model call is needed.
    Read();
    if (loadTemplate) loadTemplate();
    Show();
  });
  left->addWidget(reference_);
  settings->addLayout(left);
  water_ = new QWidget(this);
  auto* waterLayout = new QVBoxLayout(water_);
  auto* note = new QPushButton("?", water_);
  connect(note, &QPushButton::clicked, this, [this] {
    messages_.show(WaterNoteText(), workbench::MsgButtons::OK, workbench::MsgIcon::None, kWaterNoteTitle);
  });
  waterNote_ = row(water_, {label("How to select the amount of water:"), note});
  pWater_ = new QLineEdit(water_);
  pWaterRow_ = row(water_, {label("Pwater constant:"), pWater_});
  satWater_ = new QLineEdit(water_);
  waterUnit_ = label("");
  waterLayout->addWidget(waterNote_);
  waterLayout->addWidget(pWaterRow_);
  waterLayout->addWidget(row(water_, {label("Saturated Water Constant:"), satWater_, waterUnit_}));
  factor_ = new QLineEdit(water_);
  auto* go = new QPushButton("go", water_);
  // The model takes the factor from `Controls`, so the typed text has to be read in first. Show()
  // then displays the refilled values.
  connect(go, &QPushButton::clicked, this, [this] { Read(); model_.ApplyMultiplicationFactor(); Show(); notify(); });
  factorRow_ = row(water_, {label("Multiplication factor Hs,Hi/Hv:"), factor_, go});
  waterLayout->addWidget(factorRow_);
  settings->addWidget(water_);
  top->addLayout(settings);
  top->addStretch();
}

// A click reported while Show() is still setting the buttons would read half-updated controls back
// into the model, hence the guard.
void CalorificPage::choose(std::int16_t code) {
  if (showing_) return;
  Read();
  model_.ChooseMethod(code);
  Show();
  notify();
}

void CalorificPage::notify() {
  if (changed) changed();
}

// Repaints the whole page from the model without changing it. showing_ stays set from start to end
// so that choose() ignores anything the repaint sets off.
void CalorificPage::Show() {
  showing_ = true;
  const Controls& c = model_.controls();
  const Layout& l = model_.layout();
  for (auto& [code, button] : options_) button->setChecked(code == c.option);
  options_.at(kGost31369)->setVisible(model_.gostShown());
  isoUnitsLabel_->setVisible(l.isoUnits);
  units_->setVisible(l.isoUnits);
  gpaUnitsLabel_->setVisible(l.gpaUnits);
  unitsGpa_->setVisible(l.gpaUnits);
  unitsGpaMass_->setVisible(l.gpaUnits);
  fillCombo(units_, UnitEntries(), c.units);
  fillCombo(unitsGpa_, GpaVolumeUnitEntries(), c.unitsGpa);
  fillCombo(unitsGpaMass_, GpaMassUnitEntries(), c.unitsGpaMass);
  base_->setVisible(l.baseConditions);
  reference_->setVisible(l.reference);
  combustionRow_->setVisible(l.combustion);
  fillCombo(refList_, c.refList.entries, c.refList.selected);
  fillCombo(combustion_, CombustionEntries(), c.combustion);
  // The factor row is a child of water_, and a hidden parent hides its children, so the block must
  // show when either the water constants or the factor is wanted.
  water_->setVisible(l.water || model_.factorShown());
  waterNote_->setVisible(l.waterNote);
  pWaterRow_->setVisible(l.pWater);
  // A layout without a caption, as for GOST-22667, leaves the label's last text in place.
  if (!l.waterUnitCaption.empty()) waterUnit_->setText(q(l.waterUnitCaption));
  factorRow_->setVisible(model_.factorShown());
  baseP_->setText(q(c.baseP));
  baseT_->setText(q(c.baseT));
  refP_->setText(q(c.refP));
  zair_->setText(q(c.zair));
  satWater_->setText(q(c.satWater));
  pWater_->setText(q(c.pWater));
  factor_->setText(q(c.factor));
  c6Sum_->setChecked(c.c6Sum);
  c6Split_->setChecked(c.c6Split);
  c6Split_->setVisible(model_.c6SplitShown());
  c6Selectors_->setVisible(model_.c6SelectorsShown());
  exclusion_->setVisible(model_.exclusionListsShown());
  fillCombo(c6Channel_, c.c6Channel.entries, c.c6Channel.selected);
  fillCombo(c6Component_, c.c6Component.entries, c.c6Component.selected);
  // Clearing the lists drops the row the user had picked, so a further move needs a new selection.
  for (auto [list, box] : {std::pair{c6Source_, &c.c6Source}, std::pair{c6Excluded_, &c.c6Excluded}}) {
    list->clear();
    for (const std::string& e : box->entries) list->addItem(q(e));
  }
  byDiff_->setVisible(l.byDiffBox);
  byDiff_->setChecked(c.byDiff);
  // The channel and component boxes need both a method that offers the by-difference choice and a
  // ticked box.
  byDiffBoxes_->setVisible(l.byDiffBox && c.byDiff);
  fillCombo(byDiffChannel_, c.byDiffChannel.entries, c.byDiffChannel.selected);
  fillCombo(byDiffComponent_, c.byDiffComponent.entries, c.byDiffComponent.selected);
  splitRow_->setVisible(model_.splitBoxesShown());
  for (int i = 0; i < 4; ++i) split_[static_cast<std::size_t>(i)]->setText(q(c.split[i]));
  showing_ = false;
}

// Copies texts and list positions as they stand; numbers are parsed later, in Store(). The tick
// boxes, the method buttons and the exclusion lists are not read here: their handlers pass them to
// the model directly.
void CalorificPage::Read() {
  Controls& c = model_.controls();
  c.baseP = baseP_->text().toStdString();
  c.baseT = baseT_->text().toStdString();
  c.refP = refP_->text().toStdString();
  c.zair = zair_->text().toStdString();
  c.satWater = satWater_->text().toStdString();
  c.pWater = pWater_->text().toStdString();
  c.factor = factor_->text().toStdString();
  // An empty box reports position -1, as it does before the first Show(). Skipping it keeps the
  // model's selection instead of overwriting it.
  if (refList_->count() > 0) c.refList.selected = refList_->currentIndex();
  if (combustion_->count() > 0) c.combustion = combustion_->currentIndex();
  // No selection counts as the first unit, because Store() turns the position into a unit code by
  // adding an offset and -1 would fall into another range.
  c.units = units_->currentIndex() < 0 ? 0 : units_->currentIndex();
  c.unitsGpa = unitsGpa_->currentIndex() < 0 ? 0 : unitsGpa_->currentIndex();
  c.unitsGpaMass = unitsGpaMass_->currentIndex() < 0 ? 0 : unitsGpaMass_->currentIndex();
  for (int i = 0; i < 4; ++i) c.split[i] = split_[static_cast<std::size_t>(i)]->text().toStdString();
  if (c6Channel_->count() > 0) c.c6Channel.selected = c6Channel_->currentIndex();
  if (c6Component_->count() > 0) c.c6Component.selected = c6Component_->currentIndex();
  if (byDiffChannel_->count() > 0) c.byDiffChannel.selected = byDiffChannel_->currentIndex();
  if (byDiffComponent_->count() > 0) c.byDiffComponent.selected = byDiffComponent_->currentIndex();
}

// Returning true swallows the key before the box sees it; returning false lets the box handle it.
bool CalorificPage::eventFilter(QObject* watched, QEvent* event) {
  // Leaving the C6 channel box clears every component's exclusion mark.
  if (watched == c6Channel_ && event->type() == QEvent::FocusOut) model_.LeaveC6Channel();
  if (event->type() == QEvent::KeyPress) {
    for (QLineEdit* box : split_) {
      if (watched != box) continue;
      const auto* key = static_cast<QKeyEvent*>(event);
      const QString t = key->text();
      // Backspace and keys that yield one character are checked. Keys without text, such as the
      // arrows, give 0 and go through unchecked, so the cursor can still be moved.
      const char ch = key->key() == Qt::Key_Backspace ? '\b' : (t.size() == 1 ? t.at(0).toLatin1() : 0);
      if (ch == 0) return false;
      // The filter runs before the box handles the key, so the text passed here does not yet
      // contain the new character.
      const KeyVerdict v = CheckSplitKey(box->text().toStdString(), ch);
      if (v.accepted) return false;
      messages_.show(v.message, workbench::MsgButtons::OK, workbench::MsgIcon::Exclamation, kKeyWarningTitle);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace workbench::gasquality
