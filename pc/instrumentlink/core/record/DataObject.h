#pragma once
// The data-class base ("persistent data object"): the live record and its saved copy. IsDataChanged
// compares them byte by byte; SaveCopy makes the copy equal to the record; DataPut and DataGet write
// and read the record as one binary block at a file number's position (nothing for a number of 0
// or less; a read touches no saved copy and raises nothing); RaiseDataChanged raises DataChanged
// and saves a new copy when they differ.
#include "ComObject.h"
#include "EventSource.h"
#include "Record.h"

#include <cstdint>

// The first event of every data class's source interface; a class's own sink adds its events.
struct DataChangedSink {
  virtual ~DataChangedSink() = default;
  virtual void DataChanged() {}
};

class PersistentDataObject : public ComObject {
 public:
  const Record& record() const { return record_; }
  Record& record() { return record_; }
  const Record& savedCopy() const { return saved_; }

  // The record differs from its saved copy.
  bool RecordChanged() const { return !record_.sameAs(saved_); }
  virtual void SaveCopy() { saved_ = record_; }

 protected:
  explicit PersistentDataObject(std::size_t recordSize) : record_(recordSize), saved_(recordSize) {}

  // The record at the file number's position; nothing for nFile <= 0.
  void PutRecord(std::int16_t nFile) const;
  // The whole record from the position, or a RuntimeError with the record unchanged.
  void GetRecord(std::int16_t nFile);
  // Run-time error 62 unless n bytes remain from the position (nothing for nFile <= 0): a reader of
  // several records checks first, so a short file changes none of them.
  static void RequireRemaining(std::int16_t nFile, std::size_t n);

  Record record_;
  Record saved_;
};

template <class Sink>
class DataClass : public PersistentDataObject {
 public:
  EventSource<Sink>& Events() { return events_; }

 protected:
  explicit DataClass(std::size_t recordSize) : PersistentDataObject(recordSize) {}

  void RaiseEvent(const char* name, void (Sink::*event)()) {
    events_.raise(name, [event](Sink& sink) { (sink.*event)(); });
  }
  template <class Arg>
  void RaiseEvent(const char* name, void (Sink::*event)(Arg), Arg arg) {
    events_.raise(name, [event, arg](Sink& sink) { (sink.*event)(arg); });
  }
  // DataChanged and a new saved copy when the record differs from it; true when raised.
  bool RaiseDataChangedOfRecord() {
    if (!RecordChanged()) return false;
    RaiseEvent("DataChanged", &Sink::DataChanged);
    SaveCopy();
    return true;
  }

  EventSource<Sink> events_;
};
