/*
 * Connects the calorific power model with its page, the main window's frame and the instrument.
 * SetLUI takes data from the model to the page and GetLUI takes it back; both end in mark, which
 * passes the model's modified flag on to the application status. makeWindow asks for the
 * instrument's capabilities, builds and frames the window, then gives it the template loader. Its
 * closures capture the factory, which must outlive the windows it makes.
 */
#include "CalorificWindow.h"

#include "IInstrument.h"
#include "QtWindowFrames.h"

#include <QTabWidget>

namespace gasquality {
namespace {

std::string withSeparator(std::string folder) {
  // An empty folder stays empty; adding the separator would turn a relative file name into one at
  // the root.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

CalorificWindow::CalorificWindow(CAnyApp& app, Capabilities caps, bool research, CAppStatusGUI& gui,
                                 workbench::MessagePort& messages)
    : EditorWindow(FormKind::EMMet), model_(app, caps, research), gui_(gui) {
  auto* tabs = new QTabWidget;
  page_ = new CalorificPage(model_, messages, tabs);
  tabs->addTab(page_, QObject::tr("Calculation Method"));
  tabs_ = tabs;
  page_->changed = [this] { mark(); };
  // Open may already change the model, so the page is shown after it and mark then reports any
  // change made while opening.
  model_.Open();
  page_->Show();
  mark();
}

CalorificWindow::~CalorificWindow() {
  // The QPointer turns null when Qt has destroyed the tabs first. The page went with them, so
  // there is nothing left to read and page_ must not be used.
  if (tabs_) GetLUI();
  // A window of its own goes with the editor; one placed in a sub-window goes with that.
  if (tabs_ && !tabs_->parent()) delete tabs_.data();
}

void CalorificWindow::mark() {
  // Only ever raises the shared flag. The model's own flag is cleared afterwards, so one change is
  // reported once.
  if (model_.modified()) gui_.Modified().Set(FormKind::EMMet, true);
  model_.ClearModified();
}

void CalorificWindow::SetTemplateLoader(std::function<std::string()> applicationPath,
                                        std::function<std::string()> appPath, TemplatePorts ports) {
  page_->loadTemplate = [this, applicationPath, appPath, ports] {
    if (LoadStandardTemplate(model_, applicationPath(), appPath(), ports)) mark();
  };
}

void CalorificWindow::SetLUI() {
  model_.Fill();
  page_->Show();
  mark();
}

std::int32_t CalorificWindow::GetLUI() {
  // The page's entries must reach the model before WriteBack, which stores what the model holds.
  page_->Read();
  model_.WriteBack();
  mark();
  return 0;
}

std::shared_ptr<workbench::EditorWindow> CalorificWindows::makeWindow(FormKind kind) {
  if (kind != FormKind::EMMet) return inner_ ? inner_(kind) : nullptr;
  Capabilities caps;
  if (const auto gates = p_.root.ICompatibility()) {
    // Answers asked for with etFalseIfValid are inverted, the etTrueIfValid one is not. Without a
    // gates object the defaults of Capabilities stand.
    caps.gost31369 = !gates->CheckVersionGOST31369(mbLongAddGOST31369, etFalseIfValid);
    caps.c6Split = !gates->CheckVersionC6PLUS_Support(etFalseIfValid);
    caps.c6Exclusion = gates->CheckVersionSupportApplication(appIgnorePeakInC6PLUSsumm, etTrueIfValid);
  }
  const auto status = p_.root.DAppStatus();
  const bool research = status && status->RunMode() == armResearch;
  auto window = std::make_shared<CalorificWindow>(*p_.root.DAppl(), caps, research, p_.gui, p_.messages);
  // The frame's close handler holds a weak pointer, so the frame does not keep its own window
  // alive.
  std::weak_ptr<workbench::EditorWindow> weak = window;
  workbench::MdiWindowFrame& frame = workbench::PutInMdiFrame(
      *window, p_.main, window->widget(), "frmAppEM", QObject::tr("Calorific Power"), [this, weak] {
        if (const auto w = weak.lock(); w && windows_) windows_->Close(*w);
      });
  const ComRef<::IKeldaData> data = p_.root.IKeldaData();
  const ComRef<::IAnyApp> anyApp = p_.root.IAnyApp();
  if (data && anyApp) {
    // A reference to the port itself, so the closures that capture it by reference stay valid
    // after this function returns.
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
      // Looked up when called, so setClearAllModified may come after the window was made.
      if (clearAllModified_) clearAllModified_();
    };
    ports.report = [&messages](const std::string& message) {
      messages.show(message, workbench::MsgButtons::OK, workbench::MsgIcon::Exclamation, "");
    };
    window->SetTemplateLoader([data] { return withSeparator(data->DKeldaDFilePaths()->ApplicationPath()); },
                              [data] { return withSeparator(data->AppPath()); }, ports);
  }
  frame.Width(12645);
  frame.Height(8100);
  return window;
}

CalorificModel* CalorificWindows::openModel() const {
  if (!windows_) return nullptr;
  // Gives null both when no such window is open and when the one found is of another class.
  auto* w = dynamic_cast<CalorificWindow*>(windows_->Find(FormKind::EMMet));
  return w ? &w->Model() : nullptr;
}

}  // namespace gasquality
