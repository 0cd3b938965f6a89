#pragma once
// frmIPassign, "Setup Ethernet Connection": find the instruments on the subnet, take or type an
// address and ping it, give an instrument in BOOTP mode a static address. The search and the BOOTP
// wait run in a worker, so the window repaints and Abort works meanwhile.
#include "IpAssignRules.h"
#include "IpBootp.h"
#include "IpDiscovery.h"
#include "MessagePort.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <thread>

class QCheckBox;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace configurator {

struct IpAssignPorts {
  DiscoveryPort& discovery;
  SerialReader& serials;
  BootpPort& bootp;
  workbench::MessagePort& messages;
  // clientport::ping's answer for a checked address: round trip in ms, 0 none, -3 no ICMP socket.
  std::function<long(const std::string&)> ping;
  std::uint32_t broadcast;  // network order
  std::uint32_t bootpWaitMs = kBootpWaitMs;
  // The stop of a search from its cancel flag; empty: kSearchLimit on the steady clock.
  std::function<SearchStop(const std::atomic<bool>* cancelled)> searchStop = {};
};

class IpAssignWindow : public QDialog {
 public:
  IpAssignWindow(IpAssignPorts ports, const std::string& instrumentName, bool readOnly, QWidget* parent = nullptr);
  ~IpAssignWindow() override;

  // Opening: the values, then the wireless box (ticking it puts in the wireless address).
  void load(const IpAssignValues& values);
  // The values typed in the window; taken over only after accepted() (closed with "Close").
  IpAssignValues values() const;

  // The buttons, as a click runs them.
  void find();
  // Ends a search under way at once: the window is free, the found lines so far are not shown.
  void cancelSearch();
  void chooseLine(int row);
  void ping();
  void toggleBootp();
  void assign();
  void abortAssignment();
  void clickClose();

  bool searching() const { return searching_; }
  bool assigning() const { return assigning_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;  // Escape: as the title bar

 private:
  void warn(const std::string& text, const std::string& title);
  // A search, an assignment or a ping runs in the worker.
  bool busy() const { return searching_ || assigning_ || pinging_; }
  // Runs `work` in the worker, then `done` on the window's thread; false while another one runs.
  bool startWorker(std::function<void()> work, std::function<void()> done);
  void joinWorker();
  void setAssignIdle(const std::string& label);

  IpAssignPorts ports_;
  std::string instrumentName_;
  bool readOnly_;
  bool searching_ = false, assigning_ = false, pinging_ = false;
  std::atomic<bool> aborted_{false};
  std::atomic<int> responderSocket_{-1};  // the waiting responder's, else -1
  std::atomic<bool> searchCancelled_{false};
  SearchStop searchStop_;  // the search under way's; the worker reads it
  std::thread worker_;

  QLineEdit* address_ = nullptr;
  QCheckBox* wifi_ = nullptr;
  QPushButton *pingButton_ = nullptr, *findButton_ = nullptr, *cancelFindButton_ = nullptr, *setupButton_ = nullptr, *assignButton_ = nullptr,
              *abortButton_ = nullptr, *closeButton_ = nullptr;
  QListWidget* list_ = nullptr;
  QLabel *search_ = nullptr, *assignLabel_ = nullptr;
  QGroupBox* bootpFrame_ = nullptr;
  QLineEdit *mask_ = nullptr, *gateway_ = nullptr, *hostName_ = nullptr;
};

}  // namespace configurator
