#pragma once
// Named memory that every process of this user with the same runtime folder maps by one name: the
// first process to map it starts from zeros (also when a crashed one left a segment behind), it stays
// while any process has it mapped and is gone after the last. The segment
// ("/<name>-<uid>.<runtime scope>") and its lock file ("<runtime folder>/<name>-<uid>.lock") share
// that one scope, are 0600 and are refused when they belong to anybody else.
//
// Beside the mapped bytes the segment keeps one lock per record, a process-shared robust mutex: a
// holder that dies releases it, and the next taker goes on. A SharedMemory object is not shared
// across fork(); a child opens its own.
#include <cstddef>
#include <pthread.h>
#include <string>

namespace pcport {

class SharedMemory {
 public:
  SharedMemory(const std::string& name, std::size_t size, std::size_t lockCount = 0);
  ~SharedMemory();
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  bool isOpen() const { return data_ != nullptr; }
  const std::string& error() const { return error_; }
  unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }
  // True when this object created the segment and filled it with zeros.
  bool created() const { return created_; }
  const std::string& segmentName() const { return segment_; }
  const std::string& lockPath() const { return lockPath_; }

  // Record locks, 0 to lockCount - 1; an index out of range is ignored.
  void lock(std::size_t record);
  void unlock(std::size_t record);

  class Guard {
   public:
    Guard(SharedMemory& memory, std::size_t record) : memory_(memory), record_(record) { memory_.lock(record_); }
    ~Guard() { memory_.unlock(record_); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    SharedMemory& memory_;
    std::size_t record_;
  };

 private:
  bool open();
  void fail(const std::string& what);
  void close();

  std::string name_, segment_, lockPath_, error_;
  std::size_t size_ = 0;
  std::size_t lockCount_ = 0;
  std::size_t mappedLength_ = 0;
  unsigned char* data_ = nullptr;
  pthread_mutex_t* locks_ = nullptr;
  int lockFd_ = -1;
  bool created_ = false;
};

}  // namespace pcport
