#pragma once
// The main window's four control tiles without a display: which instrument each shows (from the
// control slots), which one is selected, which are active (a workbench of theirs runs), and the
// operations on them: Move to Control, Remove from Control and the status poll over the run events.
// Messages are returned for the window to show (warning icon, titled with the application name).
#include "InstControlFile.h"
#include "RunEventTable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace launcher {

class ControlTiles {
 public:
  static constexpr int kTiles = 4;
  // Whether "<serial>.cfg" loads.
  using Loads = std::function<bool(std::int32_t serial)>;

  // Shows the slots' instruments; a slot whose file no longer loads is emptied in `slots`, silently.
  // True when a slot was emptied (the caller writes InstControl.dat).
  bool Show(ControlSlots& slots, const Loads& loads);

  // The serial a tile shows, -1 when hidden.
  std::int32_t Serial(int tile) const { return Valid(tile) ? serials_[static_cast<std::size_t>(tile)] : -1; }
  int FirstFree() const;
  int TileOf(std::int32_t serial) const;
  bool IsRunning(std::int32_t serial) const;

  int Selected() const { return selected_; }
  void Select(int tile) { selected_ = tile >= 0 && tile < kTiles ? tile : -1; }
  bool Active(int tile) const { return Valid(tile) && active_[static_cast<std::size_t>(tile)]; }
  // Set when the launcher starts a workbench for the tile; the poll clears it.
  void SetActive(int tile, bool active);

  // Puts the instrument on the first free tile (slot set, selected); an instrument already shown
  // gets that tile selected. A message with `showMessages` when it is already there or no tile is
  // free. True when `slots` changed.
  bool MoveToControl(ControlSlots& slots, std::int32_t serial, bool showMessages, std::string& message);
  // Empties the selected tile's slot; refused with a message when none is selected or it is active.
  bool Remove(ControlSlots& slots, std::string& message);

  // One status tick: for each shown tile, "<serial>_started" seen within 10 ms marks it active,
  // "<serial>_stopped" seen marks it not active and frees its events. A tile whose events cannot be
  // had keeps its mark.
  void Poll(RunEventTable& events);
  // "Busy" or "Off" for a shown tile.
  std::string Status(int tile) const { return Active(tile) ? "Busy" : "Off"; }

  // The serial label: the number, or the number and " (Virtual)" for a virtual instrument.
  static std::string SerialText(std::int32_t serial);

 private:
  static bool Valid(int tile) { return tile >= 0 && tile < kTiles; }
  std::array<std::int32_t, kTiles> serials_ = {-1, -1, -1, -1};
  std::array<bool, kTiles> active_ = {};
  int selected_ = -1;
};

}  // namespace launcher
