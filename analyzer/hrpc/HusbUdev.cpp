// The device tree through libudev: tty devices with their parent USB device's attributes, and the
// tty hot-plug events of the udev monitor.
#include <libudev.h>
#include <poll.h>

#include "Husb.h"

namespace {

// Reads tty devices and their USB parents from libudev and turns them into HusbDevice values that
// own their text. UdevSource offers a full scan with a context of its own, and a monitor that
// watch() opens, nextEvent() polls and unwatch() releases. An attribute the device lacks becomes
// an empty string.
std::string attr(udev_device* d, const char* name) {
  const char* v = udev_device_get_sysattr_value(d, name);
  return v != nullptr ? std::string(v) : std::string();
}

HusbDevice describe(udev_device* tty) {
  HusbDevice out;
  const char* node = udev_device_get_devnode(tty);
  if (node != nullptr) out.devNode = node;
  // The parent is owned by the child: not released here.
  udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device");
  // A tty that does not hang on a USB device keeps usbParent false and its identifiers empty, and
  // the callers skip it.
  if (usb != nullptr) {
    out.usbParent = true;
    out.idVendor = attr(usb, "idVendor");
    out.idProduct = attr(usb, "idProduct");
    out.serial = attr(usb, "serial");
  }
  return out;
}

class UdevSource : public HusbDeviceSource {
 public:
  ~UdevSource() override {
    unwatch();
  }

  bool scan(std::vector<HusbDevice>& out) override {
    udev* u = udev_new();
    if (u == nullptr) return false;
    udev_enumerate* e = udev_enumerate_new(u);
    if (e == nullptr) {
      udev_unref(u);
      return false;
    }
    udev_enumerate_add_match_subsystem(e, "tty");
    udev_enumerate_scan_devices(e);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e)) {
      udev_device* d = udev_device_new_from_syspath(u, udev_list_entry_get_name(entry));
      // A device can vanish between the listing and this lookup; it is then left out.
      if (d == nullptr) continue;
      out.push_back(describe(d));
      // describe() has copied the strings, so the device can be released here.
      udev_device_unref(d);
    }
    udev_enumerate_unref(e);
    udev_unref(u);
    return true;
  }

  bool watch() override {
    if (monitor_ != nullptr) return true;
    udev_ = udev_new();
    if (udev_ == nullptr) return false;
    // Debian's libudev names the rule-processed event source "udev".
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (monitor_ == nullptr || udev_monitor_filter_add_match_subsystem_devtype(monitor_, "tty", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0) {
      // Releases whatever part was set up, so a later watch() starts afresh.
      unwatch();
      return false;
    }
    return true;
  }

  bool nextEvent(std::string& action, HusbDevice& device) override {
    if (monitor_ == nullptr) return false;
    pollfd p{udev_monitor_get_fd(monitor_), POLLIN, 0};
    // A zero time-out makes this a check, not a wait; the caller does the pausing between rounds.
    if (poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) == 0) return false;
    udev_device* d = udev_monitor_receive_device(monitor_);
    if (d == nullptr) return false;
    const char* a = udev_device_get_action(d);
    action = a != nullptr ? a : "";
    device = describe(d);
    udev_device_unref(d);
    return true;
  }

  void unwatch() override {
    // Either pointer may be null, and both are cleared afterwards, so the destructor can call this
    // again after the detecting task has.
    if (monitor_ != nullptr) udev_monitor_unref(monitor_);
    if (udev_ != nullptr) udev_unref(udev_);
    monitor_ = nullptr;
    udev_ = nullptr;
  }

 private:
  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
};

}  // namespace

HusbDeviceSource* HusbUdevSourceNew() { return new UdevSource(); }
