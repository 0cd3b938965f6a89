/*
 * Keeps a fixed array of entries in which serial -1 marks a free one. GetRunEvents() finds or
 * fills an entry and lends out its events; CloseRunEvents() destroys them and frees the entry for
 * another serial.
 */
#include "RunEventTable.h"

namespace launcher {

RunEventTable::RunEventTable(std::ostream& log, EventFactory factory) : log_(log), factory_(std::move(factory)) {
  // An empty std::function would throw when called, so the real named events stand in for it.
  if (!factory_)
    factory_ = [](const std::string& name) { return std::make_unique<pcport::NamedEvent>(name); };
}

std::int16_t RunEventTable::GetRunEvents(std::int32_t serial, Events& events) {
  // A negative serial would match the free entries.
  if (serial < 0) return -1;
  int found = -1;
  int free = -1;
  // One pass finds both the serial's entry and the lowest free one; the free one matters only when
  // the serial has none.
  for (int i = 0; i < kEntries; ++i) {
    if (found < 0 && entries_[i].serial == serial) found = i;
    if (free < 0 && entries_[i].serial == -1) free = i;
  }
  if (found < 0) {
    if (free < 0) return -1;
    const std::string name = std::to_string(serial);
    std::unique_ptr<pcport::NamedEvent> started = factory_(name + "_started");
    std::unique_ptr<pcport::NamedEvent> stopped = factory_(name + "_stopped");
    // Both events stay in locals until each is known to be open, so a failure closes them on
    // return and leaves the entry free.
    for (const auto* e : {started.get(), stopped.get()}) {
      if (e == nullptr || !e->isOpen()) {
        log_ << "KeldaMain: the run events of instrument " << name << " could not be opened"
             << (e != nullptr ? ": " + e->error() : std::string()) << "\n";
        return -1;
      }
    }
    Entry& entry = entries_[free];
    entry.serial = serial;
    entry.started = std::move(started);
    entry.stopped = std::move(stopped);
    found = free;
  }
  // The pointers are borrowed: they dangle once CloseRunEvents() frees this entry.
  events.started = entries_[found].started.get();
  events.stopped = entries_[found].stopped.get();
  return static_cast<std::int16_t>(found);
}

std::int16_t RunEventTable::CloseRunEvents(std::int32_t serial, bool all) {
  std::int16_t last = -1;
  for (int i = 0; i < kEntries; ++i) {
    Entry& entry = entries_[i];
    if (entry.serial >= 0 && (all || entry.serial == serial)) {
      entry = Entry{};
      last = static_cast<std::int16_t>(i);
    }
  }
  return last;
}

std::int32_t RunEventTable::Serial(int index) const {
  return index >= 0 && index < kEntries ? entries_[index].serial : -1;
}

}  // namespace launcher
