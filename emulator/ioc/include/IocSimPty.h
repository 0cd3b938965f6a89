#pragma once
// The simulated IO controller on the master side of a pseudo-terminal: reads commands, answers
// through the model, and sends a periodic frame every 10 ms while the model's periodic data runs.
// The frames may go out a few at a time (each still one 10-ms step of the model), as a loaded serial
// line delivers them: the simulator then wakes less often, which is most of what it costs at rest.
#include "IocSimModel.h"

#include <atomic>
#include <string>
#include <thread>

namespace iocsim {

class PtyFrontEnd {
 public:
  static constexpr int kPeriodMs = 10;

  // Opens the pty pair (raw, 115200) and starts serving. Throws std::runtime_error on failure.
  // `framesPerWake` periodic frames are sent together every `framesPerWake` periods (1 to 10).
  explicit PtyFrontEnd(Model& model, int framesPerWake = 1);
  ~PtyFrontEnd();
  PtyFrontEnd(const PtyFrontEnd&) = delete;
  PtyFrontEnd& operator=(const PtyFrontEnd&) = delete;

  // The device the analyser opens.
  const std::string& devicePath() const { return slaveName_; }
  // Makes `linkPath` a symbolic link to the device (replacing an old link); false on failure.
  bool linkAs(const std::string& linkPath);
  // Sends raw bytes to the analyser (tests inject line noise with it).
  void sendRaw(const std::uint8_t* bytes, std::size_t size);
  void stop();

 private:
  void serve();
  void write(const std::vector<std::uint8_t>& bytes);

  Model& model_;
  int framesPerWake_;
  int master_ = -1;
  int slave_ = -1;  // kept open so the pty survives the analyser closing and reopening it
  std::string slaveName_;
  std::string link_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace iocsim
