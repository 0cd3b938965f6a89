// For the test under Xvfb: the "Setup Ethernet Connection" window after a search over two scripted
// hosts (one free, one held by a workstation), with the BOOTP frame shown; with "--io" instead the
// "I/O Configuration" table of a BASIC board with 3 alarm relays, 1 timed relay and 6 inputs. The
// window sits in a sub-window of an MDI area, whose frame Qt draws with the caption. Prints "shown"
// once it is filled; runs until ended.
#include "DiscoveryClient.h"
#include "IInstrConfig.h"
#include "IoPositionWindow.h"
#include "IpAssignWindow.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace configurator;

std::uint32_t ip(const char* text) {
  std::uint32_t v = 0;
  ParseDotted(text, &v);
  return v;
}

class TwoHosts : public DiscoveryPort, public SerialReader {
 public:
  int startSockets() override { return 0; }
  int stopSockets() override { return 0; }
  std::vector<std::uint32_t> browse(std::uint32_t, std::uint16_t, std::uint32_t) override {
    return {ip("192.168.100.100"), ip("192.168.100.101")};
  }
  bool status(std::uint32_t, RlpServerStatus& s, std::uint32_t) override {
    std::memset(&s, 0, sizeof s);
    s.flags = 0x0F;
    return true;
  }
  std::uint32_t controlClient(std::uint32_t a) override { return a == ip("192.168.100.101") ? ip("192.168.100.7") : 0; }
  Result read(std::uint32_t a, std::int32_t& serial) override {
    serial = a == ip("192.168.100.100") ? 12345 : 20577;
    return Result::Read;
  }
};

class NoBoxes : public workbench::MessagePort {
 public:
  workbench::MsgAnswer show(const std::string&, workbench::MsgButtons, workbench::MsgIcon, const std::string&) override {
    return workbench::MsgAnswer::OK;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TwoHosts hosts;
  HelperBootpPort bootp;  // never started here
  NoBoxes boxes;
  IpAssignPorts ports{hosts, hosts, bootp, boxes, [](const std::string&) { return 0L; }, ip("255.255.255.255")};
  QMdiArea area;
  area.resize(1024, 700);
  area.move(0, 0);
  if (argc > 1 && std::string(argv[1]) == "--io") {
    IInstrConfig root;
    CConfig& c = *root.DConfig();
    c.MaxRelayAlarms(3);
    c.MaxTXEvents(1);
    c.MaxDigitalInputs(6);
    c.TotalDetectedExtBoards(1);
    c.TypeBoard(0, 1);
    c.BoardAddress(0, 2);
    const IoPositionTable table(c);
    auto* io = new IoPositionWindow(table, boxes, nullptr);
    QMdiSubWindow* ioSub = area.addSubWindow(io, Qt::SubWindow | Qt::WindowTitleHint);
    area.show();
    ioSub->resize(1000, 420);
    ioSub->move(0, 0);
    ioSub->show();
    QTimer::singleShot(500, [] {
      std::puts("shown");
      std::fflush(stdout);
    });
    return QApplication::exec();
  }
  auto* window = new IpAssignWindow(ports, "Lindra", false);
  IpAssignValues v;
  v.address = "192.168.100.100";
  v.gateway = "192.168.100.1";
  v.subnetMask = "255.255.255.0";
  v.hostName = "LabGC2";
  window->load(v);
  window->toggleBootp();
  QMdiSubWindow* sub = area.addSubWindow(window, Qt::SubWindow | Qt::WindowTitleHint);
  area.show();
  sub->move(0, 0);
  sub->show();
  window->find();
  auto* poll = new QTimer(&area);
  QObject::connect(poll, &QTimer::timeout, [poll, window] {
    if (window->searching()) return;
    poll->stop();
    QTimer::singleShot(300, [] {
      std::puts("shown");
      std::fflush(stdout);
    });
  });
  poll->start(20);
  return QApplication::exec();
}
