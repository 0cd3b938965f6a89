#pragma once
// A device tree with one accepted USB-serial adapter on a given tty node (a pseudo-terminal in tests).
#include <string>
#include <utility>
#include <vector>

#include "Husb.h"

class OneAdapterTree : public HusbDeviceSource {
 public:
  explicit OneAdapterTree(std::string node, std::string serial = "A1B2C3D4")
      : node_(std::move(node)), serial_(std::move(serial)) {}
  bool scan(std::vector<HusbDevice>& out) override {
    HusbDevice d;
    d.devNode = node_;
    d.usbParent = true;
    d.idVendor = "0403";
    d.idProduct = "6001";
    d.serial = serial_;
    out = {d};
    return true;
  }
  bool watch() override { return true; }
  bool nextEvent(std::string&, HusbDevice&) override { return false; }
  void unwatch() override {}

 private:
  std::string node_;
  std::string serial_;
};
