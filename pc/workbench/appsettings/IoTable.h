#pragma once
// What the application's table windows share over the grid core: the running lock, the window's
// flags, the right click and the switches of a settings tab; numbers shown in general format in the
// user's locale. The three I/O windows (analog outputs, analog inputs, digital inputs) add their
// fixed rules: one row per configured output or input, record i in row i, no row commands but Copy
// to Clipboard (every row, the last too) and the export popup.
#include "FormRecords.h"
#include "GenericNumber.h"
#include "GridDescriptor.h"
#include "IInstrument.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace workbench::appsettings {

// A window's settings tab: its two tabs' captions, the label over its check boxes, and each box's
// name, caption and tip (none when null).
struct SwitchBox {
  const char* name;
  const char* caption;
  const char* tip;
};
struct SettingsTab {
  const char* settingsCaption;
  const char* tableCaption;
  const char* label;
  std::vector<SwitchBox> boxes;
};

class IoTable : public grid::GridDescriptor {
 public:
  // A right click: the window becomes the main window's active editor and the named menu pops up.
  using Popup = std::function<void(const std::string& menu)>;

  IoTable(IInstrument& root, CAppStatusGUI& gui, FormKind kind) : root_(root), gui_(gui), kind_(kind) {}
  void SetPopup(Popup popup) { popup_ = std::move(popup); }
  FormKind Kind() const { return kind_; }

  bool Running() const override;
  void SetModified() override { gui_.Modified().Set(kind_, true); }
  void SetShown(bool open) override { gui_.Show().Set(kind_, open); }
  void ContextMenu(const std::string& menu) override {
    if (popup_) popup_(menu);
  }

  // The settings tab, where the window has one (else the grid sits on the window). Its switches
  // are shown from the model as the grid is filled (ShowProperties) and reach it only through the
  // window's Get...Properties (GetProperties); ticking one marks nothing modified.
  virtual const SettingsTab* Settings() const { return nullptr; }
  virtual std::vector<bool*> SwitchValues() { return {}; }
  virtual void ShowProperties() {}
  virtual std::int32_t GetProperties() { return 0; }

 protected:
  // Fixed rows, at most `records`; the I/O point's number written with the row where a window has one.
  static grid::GridRules FixedRules(std::int32_t records, bool readsNumberColumn);
  // Record `index` of one of the application's tables; none while no session holds the
  // application (a window unloading after it), so every step then does nothing.
  template <class Record>
  ComRef<Record> recordOf(ComRef<Record> (CAnyApp::*table)(std::int32_t) const, std::int32_t index) const {
    const auto app = root_.DAppl();
    return app ? ((*app).*table)(index) : ComRef<Record>();
  }
  IInstrument& root_;
  CAppStatusGUI& gui_;

 private:
  FormKind kind_;
  Popup popup_;
};

// The grids' general format (GenericNumber): 15 digits for doubles, 7 for singles.
using WorkbenchGeneric::GeneralNumber;

}  // namespace workbench::appsettings
