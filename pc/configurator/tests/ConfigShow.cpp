// The configurator's Automation tab with counts the instrument cannot serve (dark red, bold) and the
// "Configure USB" window beside it, for the test under Xvfb. Each window sits in a sub-window of an
// MDI area, whose frame Qt draws with the caption. Prints "shown" once up; runs until ended.
#include "ConfigInstrumentOps.h"
#include "ConfigTestSupport.h"
#include "ConfigWindow.h"
#include "IInstrConfig.h"
#include "SettingsStore.h"
#include "UsbConfigWindow.h"
#include "UsbTable.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  // Settings of its own, naming no client library: the USB window's upload fails at its start and
  // the grid keeps the record's list; nothing goes on the network.
  char home[] = "/tmp/configshow-XXXXXX";
  if (::mkdtemp(home) == nullptr) return 1;
  ::setenv("XDG_CONFIG_HOME", home, 1);
  pcport::SettingsStore(pcport::SettingsStore::Scope::User)
      .write("Link", "ClientLibrary", std::string(home) + "/none/libAnalyzerClient.so", nullptr);
  QApplication app(argc, argv);
  IInstrConfig root;
  CConfig& r = *root.DConfig();
  r.InstrInfo()->InstSerialNumber(4711);
  r.InstrInfo()->MPUFirmware(31279.0);
  r.EthernetSelected(true);
  for (int b = 0; b < 4; ++b) r.IPAddress(b, b == 0 ? "127" : b == 3 ? "1" : "0");
  for (int c = 1; c <= 3; ++c) r.Channel(c)->ChanInstalled(true);
  r.TotalDetectedDigOutputs(4);
  r.MaxRelayAlarms(2);
  r.MaxTXEvents(4);
  r.MaxDigitalInputs(2);
  r.USBDeviceActualListSize(2);
  r.USBDeviceSerialNumber(0, "FT0A1B2C");
  r.USBDeviceIsDetected(0, true);
  r.USBDeviceSerialNumber(1, "FT9Z8Y7X");
  r.USBDeviceIsDetected(1, false);
  configtest::RecordingMessages messages;
  configurator::ConfigPresenter form({root, messages, "Lindra", "Lumbrel", "op"}, 3, 4711, [] {});
  form.Load(1.02);
  configurator::InstrumentOps ops({form, root, messages, "Lindra", {}, {}});
  ops.ShowIOCounts();
  ops.ShowBoardAddress();

  QMdiArea area;
  area.resize(1024, 700);
  area.move(0, 0);
  auto* window = new configurator::ConfigWindow(form, "Lumbrel", "Lindra");
  window->setOps(&ops);
  window->push();
  window->tabs()->setCurrentIndex(3);
  QMdiSubWindow* main = area.addSubWindow(window, Qt::SubWindow | Qt::WindowTitleHint);
  configurator::UsbTable table({root, messages, {}});
  auto* usb = new configurator::UsbConfigWindow(table);
  QMdiSubWindow* usbSub = area.addSubWindow(usb, Qt::SubWindow | Qt::WindowTitleHint);
  area.show();
  main->move(0, 0);
  main->show();
  usbSub->move(main->width() + 10, 0);
  usbSub->show();
  QTimer::singleShot(500, [] {
    std::puts("shown");
    std::fflush(stdout);
  });
  return QApplication::exec();
}
