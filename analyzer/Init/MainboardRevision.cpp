// The mainboard's identification number from its sysfs attribute.
#include "IpParams.h"

#include "HostEnv.h"

#include <ace/Log_Msg.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

// Gives the decimal number at the start of the attribute, and 0 when the file cannot be opened or
// read, is empty or starts with no number.
int HWGetMBRevisionId() {
  const char* const kIdFile = "/sys/bus/platform/drivers/mainboard/mainboard.20/id";
  const std::string idFile = hostenv::path(kIdFile);
  const int fd = ::open(idFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ACE_ERROR((LM_ERROR, "mainboard_identification: Unable to open %s, errno[%d]\n", idFile.c_str(), errno));
    return 0;
  }
  // One byte beyond the 32 that read may fill, for the terminator.
  char text[33];
  ssize_t n;
  do {
    n = ::read(fd, text, 32);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n <= 0) return 0;
  text[n] = '\0';
  return static_cast<int>(std::strtol(text, nullptr, 10));
}
