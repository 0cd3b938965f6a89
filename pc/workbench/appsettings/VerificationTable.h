#pragma once
// The verification check window's table (frmAppVerf): up to 44 checks, each a parameter compared
// with a minimum and a maximum; the write-back also sets the table's row count.
#include "LimitTable.h"

namespace workbench::appsettings {

class VerificationTable : public LimitTable<CAAVerificationRec> {
 public:
  static constexpr std::int32_t kRecords = 44;

  VerificationTable(IInstrument& root, CAppStatusGUI& gui)
      : LimitTable(root, gui, FormKind::AppVerf, ParamWindow::Verification, &CAnyApp::VerfComp, kRecords) {}

  std::vector<grid::Column> Columns() const override { return LimitColumns(1600, 1600); }
  void CloseWriteBack(grid::GridPresenter& grid) override;
  void UnloadProperties() override { GetVerfProperties(); }

  void ShowVerfEnabled();
  std::int32_t GetVerfProperties();
  const SettingsTab* Settings() const override;
  void ShowProperties() override { ShowVerfEnabled(); }
  std::int32_t GetProperties() override { return GetVerfProperties(); }

 protected:
  ComRef<CAAVerificationRec> InitialCopy() const override { return createObject<CAAVerificationRec>(); }
};

}  // namespace workbench::appsettings
