/*
 * Shows one calculation model on two tabs, a page for the method and a grid for the component
 * constants, and builds the window that holds them. Values go from the model to the page and table
 * in SetLUI and back in GetLUI, which the destructor also runs; the model's table hooks carry the
 * grid along. After each of these steps mark passes the model's modified state on to the shell.
 * makeWindow first gathers the capabilities and channel facts, then constructs the editor, frames
 * it and finally attaches the template loader.
 */
#include "CalorificEditor.h"

#include "GridWindowParts.h"

#include "IInstrument.h"
#include "GridView.h"
#include "QtWindowFrames.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace workbench::gasquality {
namespace {

// An empty folder stays empty rather than becoming "/", which would point at the root; "C:/App"
// becomes "C:/App/".
std::string withSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

CalorificEditor::CalorificEditor(Parts p)
    : GridEditor(FormKind::EMMet, p.clipboard, std::move(p.popup)),
      model_(p.app, p.caps, p.research),
      table_(p.app, p.firmware,
             {p.running, [this] { gui_.Modified().Set(FormKind::EMMet, true); },
              [this, activate = p.activate](bool menu) {
                if (menu)
                  PopUp("mnuEdit");
                else if (activate)
                  activate(*this);
              },
              [this] {
                page_->Read();
                model_.Store();
              }}),
      gui_(p.gui) {
  AttachGrid(table_.grid());
  auto* tabs = new QTabWidget;
  page_ = new CalorificPage(model_, p.messages, tabs);
  tabs->addTab(page_, QObject::tr("Calculation Method"));
  auto* constants = new QWidget;
  auto* column = new QVBoxLayout(constants);
  auto* sort = new QPushButton(QObject::tr("Component Sort"), constants);
  sort->setObjectName(QStringLiteral("PeakSortBtn"));
  column->addWidget(sort, 0, Qt::AlignLeft);
  view_ = new grid::GridView(table_.grid(), constants);
  column->addWidget(view_, 1);
  QObject::connect(sort, &QPushButton::clicked, constants, [this] {
    table_.ComponentSort();
    mark();
  });
  tabs->addTab(constants, QObject::tr("Component Constants"));
  // Resizing the window or scrolling the table commits an open editor first.
  tabs->installEventFilter(new OnResize([this] { table_.grid().Resized(); }, tabs));
  for (QScrollBar* bar : {view_->verticalScrollBar(), view_->horizontalScrollBar()})
    QObject::connect(bar, &QScrollBar::valueChanged, constants, [this] { table_.grid().Scroll(); });
  tabs_ = tabs;
  page_->changed = [this] { mark(); };
  // The facts and hooks go in before Open, so that a fill during Open already reaches the table;
  // Show then brings the page up to date.
  model_.SetChannelFacts(std::move(p.channels));
  // Every fill and write-back of the whole window takes the table along.
  model_.SetTableHooks([this] { table_.SetLUI(); }, [this] { table_.GetLUI(); });
  model_.Open();
  page_->Show();
  mark();
}

CalorificEditor::~CalorificEditor() {
  // The last write-back needs the widgets, as page_ is a child of tabs_, so it runs before
  // anything is deleted and is skipped when tabs_ is null.
  if (tabs_) GetLUI();
  // The grid view goes with the table it draws: the sub-window's widgets are deleted later, and the
  // view then must not reach the table this window owns.
  delete view_.data();
  // A window of its own goes with the editor; one placed in a sub-window goes with that.
  if (tabs_ && !tabs_->parent()) delete tabs_.data();
}

// Raises the shell's flag but never lowers it, then clears the model's own, so the next call
// reports just newer changes.
void CalorificEditor::mark() {
  if (model_.modified()) gui_.Modified().Set(FormKind::EMMet, true);
  model_.ClearModified();
}

// The folders are asked for when a template is loaded, not here, so a path changed meanwhile is
// picked up.
void CalorificEditor::SetTemplateLoader(std::function<std::string()> applicationPath,
                                        std::function<std::string()> appPath, TemplatePorts ports) {
  page_->loadTemplate = [this, applicationPath, appPath, ports] {
    if (LoadStandardTemplate(model_, applicationPath(), appPath(), ports)) mark();
  };
}

void CalorificEditor::SetLUI() {
  model_.Fill();
  page_->Show();
  table_.SetLUI();
  mark();
}

// No direct call to the table is needed: WriteBack runs the hook set in the constructor. The page
// must be read first, or its latest entries would miss the write-back. The result is 0 in every
// case.
std::int32_t CalorificEditor::GetLUI() {
  page_->Read();
  model_.WriteBack();
  mark();
  return 0;
}

workbench::WindowTable CalorificWindows::Kinds() {
  return {{FormKind::EMMet, "frmAppEM", "Calorific Power", 12645, 8100,
           [this](const workbench::WindowKind& row) { return makeWindow(row); }}};
}

std::shared_ptr<workbench::EditorWindow> CalorificWindows::makeWindow(const workbench::WindowKind& row) {
  Capabilities caps;
  if (const auto gates = p_.root.ICompatibility()) {
    // Checks asked with etFalseIfValid are negated and those with etTrueIfValid taken as they are,
    // so true means available throughout. Without ICompatibility the defaults of Capabilities
    // stand.
    caps.gost31369 = !gates->CheckVersionGOST31369(mbLongAddGOST31369, etFalseIfValid);
    caps.c6Split = !gates->CheckVersionC6PLUS_Support(etFalseIfValid);
    caps.c6Exclusion = gates->CheckVersionSupportApplication(appIgnorePeakInC6PLUSsumm, etTrueIfValid);
  }
  EmFirmware firmware;
  if (const auto gates = p_.root.ICompatibility()) {
    firmware.massMol = gates->CheckEM_MASS_MOL_Support(etTrueIfValid);
    firmware.volumeFactor = gates->CheckVersionGPA_ASTM_VOLUME_FACTOR_Support(etTrueIfValid);
    firmware.net = gates->CheckVersionGPA_ASTM_NET_Support(etTrueIfValid);
  }
  const bool research = ResearchMode(p_.root);
  const auto running = RunningOf(p_.root);
  IInstrument& root = p_.root;
  ChannelFacts channels;
  if (const auto config = p_.root.DConfig())
    for (std::int32_t c = 1; c <= 4; ++c)
      if (const auto channel = config->Channel(c)) channels.installed[static_cast<std::size_t>(c - 1)] = channel->ChanInstalled();
  // The peak table is looked up on every call, so a replaced one is followed; a missing table,
  // channel or row gives 0.0.
  channels.retentionTime = [&root](std::int32_t channel, std::int32_t row) -> double {
    const auto table = root.DMethPkTable();
    const auto peaks = table ? table->Channel(channel) : nullptr;
    const auto peak = peaks ? peaks->Tbl(row) : nullptr;
    return peak ? peak->RetTime() : 0.0;
  };
  auto window = std::make_shared<CalorificEditor>(CalorificEditor::Parts{
      *p_.root.DAppl(), caps, firmware, research, p_.gui, p_.messages, ports_.Clipboard(), ports_.Popup(), running,
      channels,
      [this](workbench::EditorWindow& w) {
        if (activate_) activate_(w);
      }});
  // The frame's callback holds a weak pointer; a shared one would keep the window alive for as
  // long as the callback exists.
  std::weak_ptr<workbench::EditorWindow> weak = window;
  workbench::MdiWindowFrame& frame = workbench::PutInMdiFrame(
      *window, p_.main, window->widget(), row.form, QObject::tr(row.caption), [this, weak] {
        if (const auto w = weak.lock()) registry_.Close(*w);
      });
  const ComRef<::IKeldaData> data = p_.root.IKeldaData();
  const ComRef<::IAnyApp> anyApp = p_.root.IAnyApp();
  // Without both objects the window still opens, but gets no template loader.
  if (data && anyApp) {
    workbench::MessagePort& messages = p_.messages;
    TemplatePorts ports;
    ports.ask = [&messages](const std::string& text) {
      return messages.show(text, workbench::MsgButtons::YesNo, workbench::MsgIcon::Exclamation, kTemplateTitle) ==
             workbench::MsgAnswer::Yes;
    };
    ports.open = [anyApp](const std::string& file, std::string& message) {
      std::string path = file;
      return anyApp->OpenAppMethod(path, message);
    };
    ports.setCurrentApplicationFile = [data](const std::string& file) { data->DKeldaDFiles()->Application(file); };
    ports.clearAllModified = [this] {
      if (clearAllModified_) clearAllModified_();
    };
    ports.report = [&messages](const std::string& message) {
      messages.show(message, workbench::MsgButtons::OK, workbench::MsgIcon::Exclamation, "");
    };
    window->SetTemplateLoader([data] { return withSeparator(data->DKeldaDFilePaths()->ApplicationPath()); },
                              [data] { return withSeparator(data->AppPath()); }, ports);
  }
  frame.Width(row.width);
  frame.Height(row.height);
  return window;
}

// Null when no such window is registered. The model belongs to the window, so the pointer must not
// be kept past its closing.
CalorificPresenter* CalorificWindows::openModel() const {
  auto* w = dynamic_cast<CalorificEditor*>(registry_.Windows().Find(FormKind::EMMet));
  return w ? &w->Model() : nullptr;
}

}  // namespace workbench::gasquality
