/*
 * Moves the sequence between its table records, three grid cores and one properties form. Load
 * settles the modes and value lists, then SetLUI fills the cells; GetLUI commits open editors
 * before it writes cells and form back, and Unload runs it a last time. The three grids see GOST
 * mode and the lists through the shared context_. Line commands go to the selected tab's grid,
 * while the clipboard copy goes to the grid last pressed or activated.
 */
#include "SequenceEditor.h"

#include <array>
#include <exception>

namespace workbench::automation {

namespace {

constexpr std::int32_t kWindowHelpTopic = 243;

template <class Step>
void ignoringFailure(Step step) {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

// Members are built in the order the class declares them: context_ reads p_ because ports has been
// moved from by then, the tables keep a reference to context_, and each core is built on its
// table. Keep that declaration order.
SequenceEditor::SequenceEditor(Ports ports)
    : EditorWindow(FormKind::Sequence),
      p_(std::move(ports)),
      context_{p_.tables, p_.services, p_.messages, false, {}, {}, {}, {}},
      main_(context_),
      verf_(context_),
      calib_(context_),
      coreA_(main_),
      coreV_(verf_),
      coreC_(calib_) {
  // Set afterwards because coreC_ is itself built on calib_; the calibration columns ask this core
  // for the current row to decide which GOST cells open an editor.
  calib_.core = &coreC_;
  main_.onContextMenu = [this](const std::string& menu) { contextMenu('A', menu); };
  verf_.onContextMenu = [this](const std::string& menu) { contextMenu('V', menu); };
  calib_.onContextMenu = [this](const std::string& menu) { contextMenu('C', menu); };
}

SequenceEditor::~SequenceEditor() {
  // Covers a window destroyed without Unload, since the connected callback captures this. Unload
  // zeroes the handle, so nothing is disconnected twice.
  if (gostConnection_ && p_.gost) p_.gost->Disconnect(gostConnection_);
}

void SequenceEditor::Load() {
  if (p_.gost)
    gostConnection_ = p_.gost->Connect([this](bool on) { CalibrationChangedInGOST(on); });
  // Has to be known before FillLists, which offers four calibration types in GOST mode and three
  // otherwise, and before SetLUI, whose cells are looked up in those lists.
  context_.gostMode = p_.services.GostFirmware() && p_.services.MethodUsesGost();
  p_.services.SetShown(true);
  helpContextId(kWindowHelpTopic);
  p_.services.SetHelpTopic(kWindowHelpTopic);
  if (p_.services.MultiSolutions()) p_.services.UploadSlotNames();
  context_.FillLists();
  // Tab visibility and captions keep this answer until the next Load, whereas SetLUI, GetLUI and
  // modes ask the service again on each call.
  addressableAtLoad_ = p_.services.AddressableSelector();
  ignoreCycleVisible_ = addressableAtLoad_ && p_.services.IgnoreCycleTimeSupported();
  selectedTab_ = addressableAtLoad_ ? kSequenceTable : kSequenceProperties;
  SetLUI();
  for (SequenceGrid* table : std::array<SequenceGrid*, 3>{&main_, &verf_, &calib_}) table->CreateCopyBuffer();
  for (grid::GridPresenter* core : {&coreA_, &coreV_, &coreC_}) {
    core->CurrentRow = -1;
    core->CurrentCol = -1;
  }
  activeGrid_ = 'A';
  loaded_ = true;
}

void SequenceEditor::Unload() {
  // The window never refuses to close.
  ignoringFailure([this] { GetLUI(); });
  for (SequenceGrid* table : std::array<SequenceGrid*, 3>{&main_, &verf_, &calib_})
    ignoringFailure([table] { table->ReleaseCopyBuffer(); });
  if (gostConnection_ && p_.gost) p_.gost->Disconnect(gostConnection_);
  gostConnection_ = 0;
  ignoringFailure([this] { p_.services.SetShown(false); });
  loaded_ = false;
}

PropertiesModes SequenceEditor::modes() const {
  return {p_.services.AddressableSelector(), p_.services.IgnoreCycleTimeSupported(), context_.gostMode,
          p_.services.SamplerMaxStreams()};
}

void SequenceEditor::showForm() {
  if (view_) view_->ShowForm(form_);
}

void SequenceEditor::SetLUI() {
  if (p_.services.AddressableSelector()) {
    coreA_.SetLUI();
    coreV_.SetLUI();
    coreC_.SetLUI();
  }
  SetSequenceProperties();
}

std::int32_t SequenceEditor::GetLUI() {
  if (p_.services.AddressableSelector()) {
    // The three editors are committed before the first table is written, so text still being typed
    // reaches its cell in time.
    for (grid::GridPresenter* core : {&coreA_, &coreV_, &coreC_}) core->CommitEdit();
    coreA_.GetLUI();
    coreV_.GetLUI();
    coreC_.GetLUI();
  }
  GetSequenceProperties();
  return 0;
}

void SequenceEditor::SetSequenceProperties() {
  LoadProperties(form_, *p_.tables.main->Prop(), *p_.tables.verification->Prop(), *p_.tables.calibration->Prop(),
                 modes());
  showForm();
}

void SequenceEditor::GetSequenceProperties() {
  // Without a view the form's own values are stored as they stand.
  if (view_) view_->CollectForm(form_);
  StoreProperties(form_, *p_.tables.main->Prop(), *p_.tables.verification->Prop(), *p_.tables.calibration->Prop(),
                  modes());
  showForm();
}

void SequenceEditor::CalibrationChangedInGOST(bool on) {
  // Set first because both the list refill and the calibration grid's rules read it.
  context_.gostMode = on;
  context_.FillCalibrationLists();
  coreC_.ClearAllEditControls();  // text still in an editor is dropped
  coreC_.SetLUI();
  // Only the calibration triggers are reloaded; the other boxes keep the user's edits.
  if (view_) view_->CollectForm(form_);
  // The form was collected just above so that showForm does not put older values back into widgets
  // the user has edited.
  LoadCalibrationTriggers(form_, *p_.tables.calibration->Prop(), modes());
  showForm();
}

// ---- tabs ----

bool SequenceEditor::TabVisible(std::int32_t tab) const {
  if (tab < 0 || tab >= kTabCount) return false;
  return addressableAtLoad_ || tab == kSequenceProperties;
}

std::string SequenceEditor::TabCaption(std::int32_t tab) const {
  static const std::array<const char*, kTabCount> captions{"Sequence Table",      "Verification Table",
                                                           "Calibration Table",   "Sequence Properties",
                                                           "Verification Properties", "Calibration Properties"};
  if (tab < 0 || tab >= kTabCount) return "";
  if (tab == kSequenceProperties && !addressableAtLoad_) return "Run Properties";
  return captions[static_cast<std::size_t>(tab)];
}

std::int32_t SequenceEditor::TabHelpTopic(std::int32_t tab) {
  static const std::array<std::int32_t, kTabCount> topics{244, 246, 248, 243, 245, 247};
  return tab >= 0 && tab < kTabCount ? topics[static_cast<std::size_t>(tab)] : kWindowHelpTopic;
}

void SequenceEditor::SelectTab(std::int32_t tab) {
  // A hidden tab is ignored and the old selection stays: without an addressable selector only tab
  // 3 gets past this.
  if (!TabVisible(tab)) return;
  selectedTab_ = tab;
  for (grid::GridPresenter* core : {&coreA_, &coreV_, &coreC_}) core->CommitEdit();
  helpContextId(TabHelpTopic(tab));
  p_.services.SetHelpTopic(TabHelpTopic(tab));
}

// ---- grids ----

grid::GridPresenter& SequenceEditor::Grid(char which) {
  if (which == 'V') return coreV_;
  if (which == 'C') return coreC_;
  return coreA_;
}

SequenceGrid& SequenceEditor::tableOf(const grid::GridPresenter& core) {
  if (&core == &coreV_) return verf_;
  if (&core == &coreC_) return calib_;
  return main_;
}

void SequenceEditor::MouseDown(char which, grid::MouseButton button, std::int32_t row, std::int32_t col) {
  activeGrid_ = which;
  Grid(which).MouseDown(button, row, col);
}

void SequenceEditor::contextMenu(char which, const std::string& menu) {
  activeGrid_ = which;
  grid::GridPresenter& core = Grid(which);
  const std::int32_t slotColumn = tableOf(core).SlotColumn();
  // SlotColumn is 0 without multi-solution firmware, and the test for above 0 keeps column 0, the
  // row numbers, from passing as a slot cell. With that firmware, column 6 of the main table
  // brings up the refresh menu.
  const bool onSlot = slotColumn > 0 && core.CurrentCol == slotColumn;
  if (p_.popup) p_.popup(*this, onSlot ? "mnuPopupRefresh" : menu, which == 'C' && context_.gostMode && !onSlot);
}

grid::GridPresenter* SequenceEditor::commandGrid() {
  switch (selectedTab_) {
    case kSequenceTable: return &coreA_;
    case kVerificationTable: return &coreV_;
    case kCalibrationTable: return &coreC_;
    default: return nullptr;
  }
}

void SequenceEditor::CopyLine() {
  if (auto* core = commandGrid()) core->CopyLine();
}

void SequenceEditor::PasteLine() {
  if (auto* core = commandGrid()) core->PasteLine();
}

void SequenceEditor::InsertLine() {
  if (auto* core = commandGrid()) core->InsertLine();
}

void SequenceEditor::DeleteLine() {
  auto* core = commandGrid();
  // The new row holds no line: nothing is removed and the grid keeps it.
  if (!core || SequenceGrid::IsNewRow(*core, core->CurrentRow)) return;
  core->DeleteLine();
}

void SequenceEditor::FillDown() {
  if (auto* core = commandGrid()) core->FillDown();
}

void SequenceEditor::CopyToClipboard() { Grid(activeGrid_).CopyToClipboard(p_.clipboard); }

void SequenceEditor::RefreshTable() {
  // Comes first because FillLists builds the slot entries from the names.
  p_.services.UploadSlotNames();
  context_.FillLists();
}

}  // namespace workbench::automation
