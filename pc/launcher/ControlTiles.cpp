#include "ControlTiles.h"

#include "LaunchCommands.h"

#include <chrono>

namespace launcher {

bool ControlTiles::Show(ControlSlots& slots, const Loads& loads) {
  bool emptied = false;
  for (int i = 0; i < kTiles; ++i) {
    const auto at = static_cast<std::size_t>(i);
    serials_[at] = -1;
    if (slots[at] < 0) continue;
    if (loads(slots[at])) {
      serials_[at] = slots[at];
    } else {
      slots[at] = -1;
      emptied = true;
    }
  }
  return emptied;
}

int ControlTiles::FirstFree() const {
  for (int i = 0; i < kTiles; ++i)
    if (serials_[static_cast<std::size_t>(i)] <= 0) return i;
  return -1;
}

int ControlTiles::TileOf(std::int32_t serial) const {
  for (int i = 0; i < kTiles; ++i)
    if (serials_[static_cast<std::size_t>(i)] > 0 && serials_[static_cast<std::size_t>(i)] == serial) return i;
  return -1;
}

bool ControlTiles::IsRunning(std::int32_t serial) const {
  for (int i = 0; i < kTiles; ++i)
    if (serials_[static_cast<std::size_t>(i)] > 0 && serials_[static_cast<std::size_t>(i)] == serial && Active(i))
      return true;
  return false;
}

void ControlTiles::SetActive(int tile, bool active) {
  if (Valid(tile)) active_[static_cast<std::size_t>(tile)] = active;
}

bool ControlTiles::MoveToControl(ControlSlots& slots, std::int32_t serial, bool showMessages, std::string& message) {
  message.clear();
  if (serial < 1) return false;
  const int shown = TileOf(serial);
  if (shown >= 0) {
    if (showMessages) message = "Instrument " + std::to_string(serial) + " is already in 'Control' window.";
    selected_ = shown;
    return false;
  }
  const int free = FirstFree();
  if (free < 0) {
    if (showMessages) message = "No place left in 'Control' window. Remove first an instrument from the 'Control' window.";
    return false;
  }
  selected_ = free;
  slots[static_cast<std::size_t>(free)] = serial;
  serials_[static_cast<std::size_t>(free)] = serial;
  return true;
}

bool ControlTiles::Remove(ControlSlots& slots, std::string& message) {
  message.clear();
  if (selected_ < 0) {
    message = "Select first an instrument from the Control window.";
    return false;
  }
  if (Active(selected_)) {
    message = "Can't remove a running instrument from Control window";
    return false;
  }
  slots[static_cast<std::size_t>(selected_)] = -1;
  serials_[static_cast<std::size_t>(selected_)] = -1;
  return true;
}

void ControlTiles::Poll(RunEventTable& events) {
  using std::chrono::milliseconds;
  for (int i = 0; i < kTiles; ++i) {
    const std::int32_t serial = serials_[static_cast<std::size_t>(i)];
    if (serial <= 0) continue;
    RunEventTable::Events pair;
    if (events.GetRunEvents(serial, pair) < 0 || pair.started == nullptr || pair.stopped == nullptr) continue;
    if (pair.started->wait(milliseconds(10))) {
      pair.started->reset();
      SetActive(i, true);
    } else {
      SetActive(i, false);
    }
    if (pair.stopped->wait(milliseconds(10))) {
      pair.stopped->reset();
      events.CloseRunEvents(serial, false);
      SetActive(i, false);
    }
  }
}

std::string ControlTiles::SerialText(std::int32_t serial) {
  return IsVirtualInstrument(serial) ? std::to_string(serial) + " (Virtual)" : std::to_string(serial);
}

}  // namespace launcher
