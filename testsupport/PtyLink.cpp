/*
 * Starts socat and polls for both links; a timeout is not reported here, so callers check ready().
 */
#include "PtyLink.h"

#include <chrono>
#include <thread>

#include "TempRoot.h"

namespace testsupport {

// The socat arguments read the members, not the moved-from parameters, so device_ and peer_ must
// stay declared before socat_.
PtyLink::PtyLink(std::string device, std::string peer)
    : device_(std::move(device)),
      peer_(std::move(peer)),
      socat_({"/usr/bin/socat", "pty,raw,echo=0,link=" + device_, "pty,raw,echo=0,link=" + peer_}) {
  for (int i = 0; i < 300 && !ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

bool PtyLink::ready() const { return fileExists(device_) && fileExists(peer_); }

}  // namespace testsupport
