#pragma once
// The chromatogram information dialog ("Chromatogram Info", dlgChromHeader): the run information of
// the chromatograms on screen, read only, shown without blocking the main window. It keeps no data:
// SetLUI writes its eight value labels from the chromatogram data's run record at that moment. Its
// flag CForms.ChromHeader is set while it is open, so the chromatogram data refreshes it.
#include "DocumentPorts.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <string>

class IAutomation;
class QDialog;
class QLabel;
class QWidget;

namespace workbench::results {

// The full month name of month 1-12 in the user's language (QLocale's default); "0" for any other.
std::string MonthName(std::int32_t month);

// The eight value texts, row by row: time, date, run type, calibration level, streamer position,
// error number, ambient temperature, ambient pressure. Numbers plain in the user's locale, the
// pressure a single with at most seven significant digits.
std::array<std::string, 8> ChromHeaderTexts(const workbench::ChromRunInfo& info, IAutomation& automation);

class ChromHeaderPresenter : public workbench::ChromHeaderPort {
 public:
  static constexpr int kRows = 8;
  struct Parts {
    QWidget* mainWindow;  // its parent
    CAppStatusGUI& gui;
    const workbench::ChromDataPort& chromData;
    IAutomation& automation;
  };
  explicit ChromHeaderPresenter(Parts parts) : p_(parts) {}
  ~ChromHeaderPresenter() override;
  ChromHeaderPresenter(const ChromHeaderPresenter&) = delete;
  ChromHeaderPresenter& operator=(const ChromHeaderPresenter&) = delete;

  // The double click on a chromatogram: loaded if it is not (flag set, SetLUI), shown and raised.
  void Show();
  void SetLUI() override;
  bool IsOpen() const { return dialog_ != nullptr && loaded_; }

  QDialog* Dialog() const { return dialog_; }
  // Row 0 to 7's caption and value label.
  QLabel* Caption(int row) const { return captions_[static_cast<std::size_t>(row)]; }
  QLabel* Value(int row) const { return values_[static_cast<std::size_t>(row)]; }

 private:
  void build();
  void closed();

  Parts p_;
  QPointer<QDialog> dialog_;
  std::array<QLabel*, kRows> captions_{};
  std::array<QLabel*, kRows> values_{};
  bool loaded_ = false;
};

}  // namespace workbench::results
