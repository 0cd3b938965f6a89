#pragma once
// The three small modal dialogs that the register grid's line operations show first
// (dlgModbusCopy, dlgModbusPaste, dlgModbusDelete): single line or block of lines, and for a paste
// the register addresses and the peak numbering. A dialog only collects the choice: it checks
// nothing and says nothing; the operation reads the result after the dialog has closed.
//
// LineOptionPresenter holds the controls (as a view shows them and the user changes them) and the
// result values; a LineDialogPort shows it modally (on Qt, or scripted in tests).
#include <cstdint>
#include <functional>
#include <string>

namespace workbench::modbus {

enum class LineDialogKind { Copy, Paste, Delete };

// A number from a dialog box: the number the text begins with (blanks ignored, "." as the point in
// every locale), rounded half to even; 0 for a text without one or outside the 32-bit range.
std::int32_t ReadDialogNumber(const std::string& text);

class LineOptionPresenter {
 public:
  // The text boxes and the label, as shown and as typed.
  struct Boxes {
    std::string singleLine = "0";    // lblSingleLine
    std::string startLine = "1";     // txtStartLine (copy, delete)
    std::string lastLine = "1";      // txtLastLine (copy, delete)
    std::string startAddress = "1";  // txtStartAddress (paste)
    std::string lastAddress = "1";   // txtLastAddress (paste)
    std::string startPeak = "1";     // txtStartPeak (paste)
  };

  // `loaded` runs as the dialog loads, with its form name (the help topic).
  explicit LineOptionPresenter(LineDialogKind kind, std::function<void(const std::string& form)> loaded = {});

  LineDialogKind Kind() const { return kind_; }
  const char* FormName() const;
  const char* Caption() const;
  const char* SingleCaption() const;
  const char* MultiCaption() const;

  // Resets the result values and the controls.
  void Load();

  // ---- the controls ----
  Boxes& boxes() { return boxes_; }
  const Boxes& boxes() const { return boxes_; }
  bool SingleChecked() const { return singleChecked_; }
  bool MultiChecked() const { return multiChecked_; }
  // Checking one box clears the other; clearing one never checks the other.
  void CheckSingle(bool checked);
  void CheckMulti(bool checked);
  bool IncreasePeakChecked() const { return increasePeakChecked_; }
  void CheckIncreasePeak(bool checked) { increasePeakChecked_ = checked; }
  bool EndAddressShown() const { return endAddressShown_; }
  void PressOK();
  // Cancel, or the close box: the result stays as loaded.
  void PressCancel() {}

  // ---- what the line operations use ----
  bool OK() const { return ok_; }
  void OK(bool ok) { ok_ = ok; }
  std::int32_t StartLine() const { return startLine_; }
  // The proposed line, into the label (and the two line boxes of copy and delete).
  void StartLine(std::int32_t line);
  std::int32_t LastLine() const { return lastLine_; }
  std::int32_t StartAddress() const { return startAddress_; }
  // The proposed address, into both address boxes.
  void StartAddress(std::int64_t address);
  std::int32_t EndAddress() const { return endAddress_; }
  bool SingleLineModeSelected() const { return singleChosen_; }
  void SingleLineModeSelected(bool checked) { CheckSingle(checked); }
  bool MultiLineModeSelected() const { return multiChosen_; }
  void MultiLineModeSelected(bool checked) { CheckMulti(checked); }
  bool IncreasePeakColumn() const { return increasePeak_; }
  std::int32_t StartFromPeakValue() const { return startFromPeak_; }
  void HideRegisterEndAddress() { endAddressShown_ = false; }

 private:
  LineDialogKind kind_;
  std::function<void(const std::string&)> loaded_;
  Boxes boxes_;
  bool singleChecked_ = false;
  bool multiChecked_ = false;
  bool increasePeakChecked_ = false;
  bool endAddressShown_ = true;

  bool ok_ = false;
  bool singleChosen_ = false;
  bool multiChosen_ = false;
  std::int32_t startLine_ = 0;
  std::int32_t lastLine_ = 0;
  std::int32_t startAddress_ = 0;
  std::int32_t endAddress_ = 0;
  bool increasePeak_ = false;
  std::int32_t startFromPeak_ = 0;
};

// Shows a loaded dialog modally; it returns once the dialog has been closed (OK, Cancel or the close
// box), with the result in the dialog.
class LineDialogPort {
 public:
  virtual ~LineDialogPort() = default;
  virtual void ShowModal(LineOptionPresenter& dialog) = 0;
};

}  // namespace workbench::modbus
