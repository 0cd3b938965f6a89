/*
 * Diverts ACE's log by two routes: ProcessLogCapture installs itself as the custom back-end and
 * keeps each record apart with its priority, while ThreadLogCapture points the calling thread's
 * ACE_LOG_MSG at a string stream and yields one running text. Both save the settings they find and
 * put them back in the destructor. Captures that overlap must therefore end in reverse order, and
 * on the thread that created them.
 */
#pragma once
// Captures what the process log writes while the object lives, so tests can check the messages.
// ProcessLogCapture sees every thread (a log back-end); ThreadLogCapture sees the calling thread only.
#include <ace/Log_Msg.h>
#include <ace/Log_Msg_Backend.h>
#include <ace/Log_Record.h>

#include <algorithm>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

namespace detail {
// Counts lines, not occurrences: a line that holds the text twice adds one.
inline std::size_t countIn(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<std::size_t>(std::count_if(
      lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}
}  // namespace detail

// lines_ and priorities_ grow and shrink together under mutex_, so the same index describes the
// same record in both.
class ProcessLogCapture : public ACE_Log_Msg_Backend {
 public:
  ProcessLogCapture() {
    previous_ = ACE_Log_Msg::msg_backend(this);
    // Remembered so that the destructor clears the flag only if it was off before.
    hadCustom_ = (ACE_LOG_MSG->flags() & ACE_Log_Msg::CUSTOM) != 0;
    ACE_LOG_MSG->set_flags(ACE_Log_Msg::CUSTOM);
  }
  ~ProcessLogCapture() override {
    if (!hadCustom_) ACE_LOG_MSG->clr_flags(ACE_Log_Msg::CUSTOM);
    ACE_Log_Msg::msg_backend(previous_);
  }
  ProcessLogCapture(const ProcessLogCapture&) = delete;
  ProcessLogCapture& operator=(const ProcessLogCapture&) = delete;

  int open(const ACE_TCHAR*) override { return 0; }
  int reset() override { return 0; }
  int close() override { return 0; }
  // Runs on whichever thread is logging, hence the lock; the text is copied into a string of its
  // own.
  ssize_t log(ACE_Log_Record& record) override {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.emplace_back(record.msg_data());
    priorities_.push_back(record.type());
    return 0;
  }

  // Returns a copy, so callers can go through it without holding the lock while other threads log
  // on.
  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  // Number of lines that contain `text`.
  std::size_t count(const std::string& text) const { return detail::countIn(lines(), text); }
  // Number of lines of that priority that contain `text`.
  std::size_t count(const std::string& text, ACE_Log_Priority priority) const {
    // Locks here rather than calling lines(), because both vectors must be read in the same state
    // and the mutex cannot be taken twice.
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t n = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (priorities_[i] == static_cast<unsigned long>(priority) && lines_[i].find(text) != std::string::npos) ++n;
    }
    return n;
  }
  std::string text() const {
    std::string all;
    for (const auto& l : lines()) all += l;
    return all;
  }
  // Searches the joined text, so a match may run from one record into the next.
  bool contains(const std::string& text) const { return this->text().find(text) != std::string::npos; }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
    priorities_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<unsigned long> priorities_;
  ACE_Log_Msg_Backend* previous_ = nullptr;
  bool hadCustom_ = false;
};

class ThreadLogCapture {
 public:
  ThreadLogCapture() {
    ACE_Log_Msg* log = ACE_LOG_MSG;
    previousStream_ = log->msg_ostream();
    previousFlags_ = log->flags();
    previousMask_ = log->priority_mask(ACE_Log_Msg::PROCESS);
    // Widens the process-wide mask, without which debug or error messages could be filtered out
    // before they reach the stream.
    log->priority_mask(previousMask_ | LM_DEBUG | LM_ERROR, ACE_Log_Msg::PROCESS);
    // The false keeps ACE from taking ownership of the stream, which is a member of this object.
    log->msg_ostream(&stream_, false);
    log->clr_flags(ACE_Log_Msg::STDERR | ACE_Log_Msg::SYSLOG | ACE_Log_Msg::LOGGER);
    log->set_flags(ACE_Log_Msg::OSTREAM);
  }
  ~ThreadLogCapture() {
    ACE_Log_Msg* log = ACE_LOG_MSG;
    log->msg_ostream(previousStream_, false);
    // set_flags only adds bits, so all current ones are cleared before the saved set is restored.
    log->clr_flags(log->flags());
    log->set_flags(previousFlags_);
    log->priority_mask(previousMask_, ACE_Log_Msg::PROCESS);
  }
  ThreadLogCapture(const ThreadLogCapture&) = delete;
  ThreadLogCapture& operator=(const ThreadLogCapture&) = delete;

  std::string text() const { return stream_.str(); }
  bool contains(const std::string& text) const { return this->text().find(text) != std::string::npos; }
  // Number of times `text` occurs.
  std::size_t count(const std::string& text) const {
    const std::string all = this->text();
    std::size_t n = 0;
    // Steps past each match, so "aa" in "aaaa" counts 2. An empty text gives 0; it would otherwise
    // match without ever advancing.
    for (std::size_t at = all.find(text); !text.empty() && at != std::string::npos; at = all.find(text, at + text.size())) ++n;
    return n;
  }
  bool empty() const { return text().empty(); }
  void clear() { stream_.str(std::string()); }

 private:
  std::ostringstream stream_;
  ACE_OSTREAM_TYPE* previousStream_ = nullptr;
  unsigned long previousFlags_ = 0;
  unsigned long previousMask_ = 0;
};

}  // namespace testsupport
