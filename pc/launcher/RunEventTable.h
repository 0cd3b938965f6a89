#pragma once
// The launcher's table of run events: for each instrument it watches, the pair of named events a
// running workbench sets ("<serial>_started" every second while it runs, "<serial>_stopped" when it
// ends). At most 26 serials at a time; an entry belongs to a serial, not to a tile, from the first
// request for its events until they are closed.
#include "NamedEvent.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace launcher {

class RunEventTable {
 public:
  static constexpr int kEntries = 26;
  // Creates or opens a named event; the table checks isOpen().
  using EventFactory = std::function<std::unique_ptr<pcport::NamedEvent>(const std::string& name)>;

  // The port layer's named events; failures are logged to `log`.
  explicit RunEventTable(std::ostream& log, EventFactory factory = {});

  struct Events {
    pcport::NamedEvent* started = nullptr;
    pcport::NamedEvent* stopped = nullptr;
  };
  // The index (0-25) of the serial's entry, its events opened on the first request; `events` is set
  // only then. -1 leaves `events` alone: the table is full, the serial is negative, or an event could
  // not be opened (logged; the entry stays free and the caller keeps the tile's status).
  std::int16_t GetRunEvents(std::int32_t serial, Events& events);
  // Closes and frees the serial's entry, or every used entry when `all`; the highest index freed,
  // -1 when none.
  std::int16_t CloseRunEvents(std::int32_t serial, bool all);
  // The serial an entry belongs to, -1 when free.
  std::int32_t Serial(int index) const;

 private:
  struct Entry {
    std::int32_t serial = -1;
    std::unique_ptr<pcport::NamedEvent> started;
    std::unique_ptr<pcport::NamedEvent> stopped;
  };
  std::ostream& log_;
  EventFactory factory_;
  std::array<Entry, kEntries> entries_;
};

}  // namespace launcher
