// Port 5 of the peripheral-device service over the USB-serial adapter object.
#include "Husb.h"
#include "Pdev.h"
#include "commIf.h"

namespace {

class HusbAdapters : public PdevUsbAdapters {
 public:
  explicit HusbAdapters(xHUSB* husb) : husb_(husb) {}
  unsigned long inDescGet(int* desc) override { return HUSBInDescGet(husb_, desc); }
  unsigned long outDescGet(int* desc) override { return HUSBOutDescGet(husb_, desc); }
  // The service never waits on the line: the shortest wait the queue knows.
  unsigned long read(int, unsigned char* buffer, unsigned long size, unsigned long* got) override {
    return HUSBInRead(husb_, buffer, size, got, 1);
  }
  unsigned long write(int outDesc, const unsigned char* data, unsigned long size, unsigned long* written) override {
    return commIfWrite(outDesc, const_cast<unsigned char*>(data), size, written);
  }

 private:
  xHUSB* husb_;
};

}  // namespace

PdevUsbAdapters* PdevHusbAdapters() {
  static PdevUsbAdapters* adapters = [] () -> PdevUsbAdapters* {
    xHUSB* husb = HUSBConstructMultiple(HUSB_PORT_NUMBER, 5, 2000, false);
    return husb != nullptr ? new HusbAdapters(husb) : nullptr;
  }();
  return adapters;
}
