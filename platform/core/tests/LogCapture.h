/*
 * Installs itself as ACE's logging back end and switches on the CUSTOM flag that routes records
 * there, then stores each message text under a mutex. The destructor puts back the earlier back
 * end and flag, so overlapping captures must end in reverse order of their creation.
 */
#pragma once
// Collects every line the process log writes while the object lives (all threads).
#include <ace/Log_Msg.h>
#include <ace/Log_Msg_Backend.h>
#include <ace/Log_Record.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

class LogCapture : public ACE_Log_Msg_Backend {
 public:
  LogCapture() {
    previous_ = ACE_Log_Msg::msg_backend(this);
    hadCustom_ = ACE_LOG_MSG->flags() & ACE_Log_Msg::CUSTOM;
    ACE_LOG_MSG->set_flags(ACE_Log_Msg::CUSTOM);
  }
  ~LogCapture() override {
    // The flag is cleared only if this object set it; otherwise an earlier custom back end would
    // stop receiving records.
    if (!hadCustom_) ACE_LOG_MSG->clr_flags(ACE_Log_Msg::CUSTOM);
    ACE_Log_Msg::msg_backend(previous_);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  int open(const ACE_TCHAR*) override { return 0; }
  int reset() override { return 0; }
  int close() override { return 0; }
  ssize_t log(ACE_Log_Record& record) override {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.emplace_back(record.msg_data());
    return 0;
  }

  // Returns a copy, so callers can walk the lines while other threads go on logging.
  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  // Number of lines that contain `text`.
  size_t count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(),
                                             [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  ACE_Log_Msg_Backend* previous_ = nullptr;
  bool hadCustom_ = false;
};
