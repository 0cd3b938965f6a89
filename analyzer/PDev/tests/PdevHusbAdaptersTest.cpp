// Port 5's view of the USB-serial adapter object: commands reach the adapter's line, its answer lines
// come back through the service's non-waiting read. A fake device tree hands out a pseudo-terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommTestSupport.h"
#include "Husb.h"
#include "OneAdapterTree.h"
#include "Pdev.h"
#include "commIf.h"

namespace {

TEST(PdevHusbAdapters, CommandsReachTheAdapterAndAnswersComeBackWithoutWaiting) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  OneAdapterTree tree(pty.path(), "PDEV");
  HUSBDeviceSourceSet(&tree);
  PdevUsbAdapters* adapters = PdevHusbAdapters();
  ASSERT_NE(nullptr, adapters);
  EXPECT_EQ(adapters, PdevHusbAdapters());
  ASSERT_TRUE(ReadUSBSerialIsActive(0));

  int in = -1, out = -1;
  ASSERT_EQ(0u, adapters->inDescGet(&in));
  ASSERT_EQ(0u, adapters->outDescGet(&out));
  const unsigned char cmd[] = {'R', '1', '\r'};
  unsigned long written = 0;
  ASSERT_EQ(0u, adapters->write(out, cmd, sizeof cmd, &written));
  EXPECT_EQ("R1\r", pty.read(3));

  // Nothing queued: an empty read at once.
  unsigned char buf[32] = {};
  unsigned long got = 99;
  adapters->read(in, buf, sizeof buf, &got);
  EXPECT_EQ(0u, got);

  std::string line;
  for (int i = 0; i < 50 && line.empty(); ++i) {
    if (i % 10 == 0) pty.write("42\r");  // the first pass may flush what came before it
    got = 0;
    if (adapters->read(in, buf, sizeof buf, &got) == 0 && got > 0) line.assign(reinterpret_cast<char*>(buf), got);
    else osxSleep(50);
  }
  EXPECT_EQ("42\r", line);
  // The service's object is the process's: this test is its only user, so the tasks end here.
  xHUSB* husb = HUSBConstructMultiple(HUSB_PORT_NUMBER, 5, 2000, false);
  ASSERT_EQ(2, HUSBUsers());
  HUSBDestruct(husb);
  HUSBDestruct(husb);
  EXPECT_EQ(0, HUSBUsers());
  HUSBDeviceSourceSet(nullptr);
}

}  // namespace
