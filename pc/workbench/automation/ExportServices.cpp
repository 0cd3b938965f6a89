/*
 * Moves the export settings between the shared client objects and the plain values in c_, and runs
 * the service test. SetLUI fills c_ and GetLUI checks and stores it; both leave a snapshot in
 * filled_, against which Changed decides whether closing has anything to write. The test is
 * independent of that: PressTest starts the timer and fires the trigger, and each Tick reads state
 * and result through the link and decides whether to poll again.
 */
#include "ExportServices.h"

#include <tuple>

#include "CAppStatus.h"
#include "ExportClients.h"
#include "GenericNumber.h"
#include "GenericText.h"
#include "IInstrument.h"

#include <cmath>
#include <limits>
#include <utility>

namespace workbench::automation {

namespace {

using workbench::MsgButtons;
using workbench::MsgIcon;

constexpr const char* kKeepFilesMessage = "Error: 'Keep number of files' requires a numeric value";
constexpr const char* kPortMessage = "Invalid TCP Port. Enter a port between 1 and 65535";

struct CodeText {
  std::int32_t code;
  const char* text;
};

constexpr CodeText kFtpTexts[] = {
    {0, "Success"},
    {598017, "Error: General failure"},
    {598018, "Error: Connect to host"},
    {598019, "Error: Server aborted"},
    {598020, "Error: Login bad password"},
    {598021, "Error: Login bad username"},
    {598022, "Error: Invalid server path (directory)"},
    {598023, "Error: Invalid connection"},
    {598024, "Error: Directory doesn't exists"},
    {598025, "Error: File Transfer"},
    {598026, "Error: Invalid source file"},
    {598027, "Error: Invalid target file"},
    {598028, "Error: Open source file"},
    {598029, "Error: Close source file"},
    {598030, "Error: File command rejected"},
    {598031, "Error: Unable to open data connection"},
    {598032, "Error: File user function aborted"},
    {598033, "Error: File server abort transfer"},
    {598034, "Error: Quit server"},
    {598035, "Error: Type command rejected"},
};

constexpr CodeText kUsbTexts[] = {
    {0, "Success"},
    {602113, "Error: General failure"},
    {602114, "Error: Bad token"},
    {602115, "Error: Bad username"},
    {602116, "Error: No 'gcroot' directory found"},
    {602117, "Error: Failed to create directory"},
    {602118, "Error: Save file rejected"},
};

// The array size is deduced, so tables may grow freely. A code missing from the table keeps its
// number in the text: 598036 gives "Error: Unknown number 598036".
template <std::size_t N>
std::string lookUp(const CodeText (&table)[N], std::int32_t code) {
  for (const CodeText& e : table)
    if (e.code == code) return e.text;
  return "Error: Unknown number " + std::to_string(code);
}

// Halves go to the even neighbour (the default rounding mode).
std::int32_t roundEven(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

// Folds a stored format into an option index: 0 stays 0, any positive value such as 5 becomes 1,
// and a negative one selects nothing.
int formatOption(std::int32_t format) { return format == 0 ? 0 : format > 0 ? 1 : -1; }

}  // namespace

std::string ExportResultText(ExportKind kind, std::int32_t code) {
  return kind == ExportKind::FTP ? lookUp(kFtpTexts, code) : lookUp(kUsbTexts, code);
}

// The calls keep a reference to the root, which must outlive the link. The client is fetched anew
// on each call rather than held.
ExportLink InstrumentExportLink(const IInstrument& root, ExportKind kind) {
  ExportLink link;
  if (kind == ExportKind::FTP) {
    link.trigger = [&root] { return root.IFTPClient()->ActivateTrigger(); };
    link.state = [&root](std::int32_t& v) { return root.IFTPClient()->GetState(v); };
    link.result = [&root](std::int32_t& v) { return root.IFTPClient()->GetResult(v); };
  } else {
    link.trigger = [&root] { return root.IUSBClient()->ActivateTrigger(); };
    link.state = [&root](std::int32_t& v) { return root.IUSBClient()->GetState(v); };
    link.result = [&root](std::int32_t& v) { return root.IUSBClient()->GetResult(v); };
  }
  return link;
}

// The timer is only created here, not started. Its callback holds this presenter's address, so the
// object must not be moved or copied.
ExportServicePresenter::ExportServicePresenter(ExportKind kind, Places places) : kind_(kind), p_(std::move(places)) {
  timer_ = p_.timers([this] { Tick(); });
}

// Fill and store both ask this, so a port whose box is disabled is not written back either.
bool ExportServicePresenter::portSupported() const {
  return p_.root.ICompatibility()->CheckVersionFTPCLient(mbLongAddTCPPort, etTrueIfValid);
}

void ExportServicePresenter::warn(const std::string& text, const std::string& title) {
  p_.messages.show(text, MsgButtons::OK, MsgIcon::Exclamation, title);
}

// A positive code is the refused character itself, so 47 yields "/". Zero and below mean the text
// passed.
std::string ExportServicePresenter::refused(std::int16_t code) {
  if (code <= 0) return "";
  return std::string(1, static_cast<char>(code));
}

// The snapshot is taken at the very end, after all conversions to text and option index, so that
// an untouched window compares equal to it.
void ExportServicePresenter::SetLUI() {
  const auto status = p_.root.DAppStatus();
  // A missing status object counts as not connected.
  c_.controlEnabled = status && status->GCConnected();
  if (kind_ == ExportKind::FTP) {
    const auto ftp = p_.root.DFTPClient();
    c_.serviceEnabled = ftp->FTPEnabled();
    c_.server = ftp->FTPServer();
    if (portSupported()) {
      // The default goes into the shared client itself, not just into the window, so it holds even
      // if the user changes nothing.
      if (ftp->TCPPort() == 0) ftp->TCPPort(FTPClient::kDefaultTCPPort);
      c_.port = std::to_string(ftp->TCPPort());
      c_.portEnabled = true;
    } else {
      c_.portEnabled = false;  // the text stays as it was
    }
    c_.login = ftp->LoginName();
    c_.password = ftp->Password();
    c_.directory = ftp->ServerDir();
    c_.chromFile = ftp->SendChromFile();
    c_.resultsFile = ftp->SendResultsFile();
    c_.logFile = ftp->SendLogFile();
    c_.fileFormat = formatOption(ftp->FileNameFormat());
    c_.keepFiles = std::to_string(ftp->MaxFiles());
  } else {
    const auto usb = p_.root.DUSBClient();
    c_.serviceEnabled = usb->USBEnabled();
    c_.directory = usb->ServerDir();
    c_.chromFile = usb->SendChromFile();
    c_.resultsFile = usb->SendResultsFile();
    c_.logFile = usb->SendLogFile();
    c_.fileFormat = formatOption(usb->FileNameFormat());
    c_.keepFiles = std::to_string(usb->MaxFiles());
  }  filled_ = c_;
}

// Each value is checked and stored on its own: a refused text brings a warning and leaves the
// client's old value, while the others still go in. The return code reflects the file count alone,
// not the other refusals.
std::int32_t ExportServicePresenter::GetLUI() {
  using WorkbenchGeneric::CheckDirectoryName;
  // Taken before the checks, so refused values count as seen too: closing does not repeat their
  // warnings unless something is edited again.
  filled_ = c_;  // written back: the next change is the user's
  // The files and the naming, common to both services; `Client` is CFTPClient or CUSBClient.
  const auto storeCommon = [this](auto& client) -> std::int32_t {
    client.SendChromFile(c_.chromFile);
    client.SendResultsFile(c_.resultsFile);
    client.SendLogFile(c_.logFile);
    // With no option selected the client keeps its stored format.
    if (c_.fileFormat == 0) client.FileNameFormat(0);
    else if (c_.fileFormat == 1) client.FileNameFormat(1);
    double files = 0;
    // A number no 32-bit count can hold is refused like a text.
    if (WorkbenchGeneric::IsNumeric(c_.keepFiles, &files) && std::isfinite(files) &&
        std::nearbyint(files) >= std::numeric_limits<std::int32_t>::min() &&
        std::nearbyint(files) <= std::numeric_limits<std::int32_t>::max()) {
      // The range was checked on the rounded value, so the conversion cannot overflow. A count of
      // 2.5 is stored as 2, one of 3.5 as 4.
      client.MaxFiles(roundEven(files));
      return 0;
    }
    warn(kKeepFilesMessage, kind_ == ExportKind::FTP ? "FTP Client" : "USB Client");
    return 1;
  };

  if (kind_ == ExportKind::USB) {
    const auto usb = p_.root.DUSBClient();
    usb->USBEnabled(c_.serviceEnabled);
    if (const std::string bad = refused(CheckDirectoryName(c_.directory)); !bad.empty())
      warn("Invalid USB Target Directory (character " + bad + ")");
    else
      usb->ServerDir(c_.directory);
    return storeCommon(*usb);
  }

  const auto ftp = p_.root.DFTPClient();
  ftp->FTPEnabled(c_.serviceEnabled);
  if (const std::string bad = refused(WorkbenchGeneric::CheckIPAddressChars(c_.server)); !bad.empty())
    warn("Invalid FTP server IP address (character " + bad + ")");
  else
    ftp->FTPServer(c_.server);
  if (portSupported()) {
    const double port = WorkbenchGeneric::LeadingNumber(c_.port);
    // 8021 is stored; 70000 brings the warning and the previous port remains.
    if (port > 0 && port <= 65535) ftp->TCPPort(roundEven(port));
    else warn(kPortMessage);
  }
  // Login, password and directory all go through the directory name check.
  if (const std::string bad = refused(CheckDirectoryName(c_.login)); !bad.empty())
    warn("Invalid FTP server Login name (character " + bad + ")");
  else
    ftp->LoginName(c_.login);
  // The message names only the refused character, never the password.
  if (const std::string bad = refused(CheckDirectoryName(c_.password)); !bad.empty())
    warn("Invalid FTP server Password (character " + bad + ")");
  else
    ftp->Password(c_.password);
  if (const std::string bad = refused(CheckDirectoryName(c_.directory)); !bad.empty())
    warn("Invalid FTP server Directory (character " + bad + ")");
  else
    ftp->ServerDir(c_.directory);
  return storeCommon(*ftp);
}

// Pressing again during a poll restarts the count of idle readings from zero. The button stays
// disabled until the first tick.
void ExportServicePresenter::PressTest() {
  c_.triggerEnabled = false;
  timer_->Start(kPollIntervalMs);
  idlePolls_ = 0;
  // A refused trigger changes nothing: the polling shows what the analyser reports.
  p_.link.trigger();
}

// Every tick stops the timer and restarts it only if polling is to go on, so ending the poll
// simply means not restarting.
void ExportServicePresenter::Tick() {
  timer_->Stop();
  std::int32_t state = 0;
  // A failed read or a state other than 0 and 1 selects neither option and ends the polling.
  if (p_.link.state(state) != 0 || state < 0 || state > 1) {
    c_.state = -1;
  } else {
    c_.state = state;
    if (state == 0) ++idlePolls_;
    // Idle readings are counted in total, not in a row: 10 idle, some busy and 30 more idle reach
    // 40 and end it. At 50 ms a poll, that is at least two seconds of idle readings.
    if (idlePolls_ < kIdlePollsToEnd) timer_->Start(kPollIntervalMs);
  }
  // The result is read even when the state could not be, so the last tick still leaves a text.
  std::int32_t result = 0;
  c_.result = p_.link.result(result) != 0 ? kReadFailedText : ExportResultText(kind_, result);
  // Usable again after every tick, also when this one ended the polling.
  c_.triggerEnabled = true;
}

// Compares the settings only. The enabled flags, state and result are left out, otherwise running
// a test would look like a change by the user. A setting added to ExportControls must be added
// here too, or its edits are lost on closing.
bool ExportServicePresenter::Changed() const {
  const auto settings = [](const ExportControls& c) {
    return std::tie(c.serviceEnabled, c.server, c.port, c.login, c.password, c.directory, c.chromFile, c.resultsFile,
                    c.logFile, c.fileFormat, c.keepFiles);
  };
  return settings(c_) != settings(filled_);
}

// The return code of the store is dropped: a bad file count warns but does not keep the window
// open.
void ExportServicePresenter::Unload() {
  if (Changed()) GetLUI();
  timer_->Stop();
}

}  // namespace workbench::automation
