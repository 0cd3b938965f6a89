// KeldaConfig, the configurator: started by the launcher as "KeldaConfig /I<serial>/M<mode> /T<token>"
// in the application folder, it edits the configuration of that instrument and sets the done event
// "KeldaConfig<serial>" when it ends. Started by hand without a token it runs read-only.
#include "ConfigCommandLine.h"
#include "ConfigStartup.h"
#include "ClientPort.h"
#include "ConfigWindow.h"
#include "IInstrConfig.h"
#include "ProgramFolder.h"
#include "QtHelpPort.h"
#include "QtMessagePort.h"
#include "RuntimeError.h"
#include "SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QThread>
#include <QScreen>

#include <iostream>

#include <pwd.h>
#include <unistd.h>

// The system libraries Qt's desktop platform loads keep their font configuration and message-bus
// connection to the end of the process; the leak checker of the sanitizer build would report them as
// ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {

std::string accountName() {
  const passwd* pw = ::getpwuid(::geteuid());
  return pw != nullptr && pw->pw_name != nullptr ? pw->pw_name : std::to_string(::geteuid());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(configurator::ConfigStartup::kProgram);
  const std::string programFolder = workbench::ProgramFolder();
  pcport::SettingsStore machine(pcport::SettingsStore::Scope::Machine);
  workbench::StoreSettings settings(machine);
  workbench::Branding branding;
  workbench::QtMessagePort boxes;
  pcport::RoleToken tokens;
  configurator::DoneSignal done;
  configurator::ConfigStartup startup({settings, branding, boxes, std::cerr, tokens, done}, programFolder,
                                      accountName());
  try {
    if (startup.Main(configurator::JoinArguments(argc, argv)) != configurator::ConfigStartup::Outcome::Ready)
      return 0;
    configurator::ConfigPresenter form({startup.InstrConfig(), boxes, startup.InstrumentName(), startup.ApplicationName(),
                                   startup.InstrConfig().IKeldaData()->GetPCUserName()},
                                  startup.UserType(), startup.InstSerial(), [&done] { done.Set(); });
    std::int32_t kind = 0;
    double dllVersion = 0;
    startup.InstrConfig().IOspreyAPI()->DllType(kind, dllVersion);
    form.Load(dllVersion);
    configurator::ConfigWindow window(form, startup.ApplicationName(), startup.InstrumentName());
    boxes.setParent(&window);
    configurator::InstrumentOps ops({form, startup.InstrConfig(), boxes, startup.InstrumentName(),
                                     [&window] {
                                       window.push();
                                       QCoreApplication::processEvents();
                                     },
                                     [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }});
    window.setOps(&ops);
    workbench::QtHelpPort help(&window);
    window.setHelp(&help, workbench::HelpFolder(startup.InstrConfig().IKeldaData()->AppPath()));
    // "Setup IP address": the helper libraries, the instrument link for serial numbers, ICMP echo.
    configurator::HelperDiscoveryPort discovery;
    configurator::LinkSerialReader serials;
    configurator::HelperBootpPort bootp;
    configurator::IpAssignPorts ipPorts{discovery, serials, bootp, boxes,
                                        [](const std::string& address) { return clientport::ping(address.c_str(), 4, 1000); },
                                        configurator::BroadcastSetting(settings)};
    window.setIpAssignPorts(&ipPorts);
    // The root object's messages reach the user through the commands' switch.
    struct MessageSink : IInstrConfigEvents {
      explicit MessageSink(configurator::InstrumentOps& o) : ops(o) {}
      void Message(const std::string& text, std::int32_t style) override { ops.OnMessage(text, style); }
      configurator::InstrumentOps& ops;
    };
    const auto sink = startup.InstrConfig().Events().advise(std::make_shared<MessageSink>(ops));
    window.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    const int rc = QApplication::exec();
    startup.InstrConfig().Events().unadvise(sink);
    return rc;
  } catch (const RuntimeError& e) {
    QMessageBox::critical(nullptr, configurator::kProgramTitle,
                          QString("Error [%1]\r\n").arg(e.number()) + QString::fromStdString(e.what()));
    return 1;
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, configurator::kProgramTitle, QString("Error [0]\r\n") + e.what());
    return 1;
  }
}
