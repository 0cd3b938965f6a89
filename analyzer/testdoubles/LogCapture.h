#pragma once
// Collects the process-log lines written on the thread that created it, for the life of the object.
#include <ace/Log_Msg_Callback.h>

#include <mutex>
#include <string>
#include <vector>

namespace doubles {

class LogCapture : public ACE_Log_Msg_Callback {
 public:
  LogCapture();
  ~LogCapture() override;
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void log(ACE_Log_Record& record) override;
  // Lines that contain the text.
  std::size_t count(const std::string& text);
  std::vector<std::string> lines();
  void clear();

 private:
  ACE_Log_Msg_Callback* previous_ = nullptr;
  unsigned long previousFlags_ = 0;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace doubles
