#pragma once
// "Configure USB": the record's USB device list as a read-only table, read again from the analyser
// through a reader connection of its own.
#include "ConfigConnection.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IInstrConfig;

namespace configurator {

struct UsbRow {
  std::string number, serial;
  bool detected = false;
  bool empty = true;  // the row after the last entry while the grid has room
};

class UsbTable {
 public:
  static constexpr int kMaxEntries = 15;
  struct Parts {
    IInstrConfig& root;
    workbench::MessagePort& messages;
    std::function<void(const std::string&)> log;  // notes for the program's log
  };
  explicit UsbTable(Parts parts);

  // The grid's rows below the header, from the record.
  void SetLUI();
  // "Upload from Instrument": reader connection, the instrument's list into the record, the grid
  // refilled when the upload succeeded; the connection always closed.
  void UploadFromInstrument();
  // The window's opening: the record's list, then the instrument's.
  void Load();
  const std::vector<UsbRow>& rows() const { return rows_; }
  const ConfigConnection& connection() const { return link_; }

 private:
  Parts p_;
  ConfigConnection link_;
  std::vector<UsbRow> rows_;
};

}  // namespace configurator
