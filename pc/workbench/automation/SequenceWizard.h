#pragma once
// The sequence wizard dialog's rules, without a display: the controls as values, filled from the
// configuration and the method's level count, the controls that follow a choice, and OK, which
// empties the sequence, lays out the default one and writes the choices over it. The view shows the
// controls and reads them back.
#include "MessagePort.h"
#include "WizardServices.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IInstrument;

namespace workbench::automation {

inline constexpr const char* kSeqWizardCaption = "Sequence Wizard";
inline constexpr const char* kSeqWizardDone =
    "Complete the new sequence by defining detailed settings in the 'Sequence' window.";
inline constexpr const char* kFlushAfterInjection = "New analysis stream after injection";
inline constexpr const char* kFlushAtBeginOfRun = "New analysis stream at begin of run";
inline constexpr const char* kRwLevel = "8 (Rw)";

// The dialog's controls. A list holds its entries and the index of the chosen one (-1 none); a text
// box holds its text as typed.
struct SeqWizardControls {
  std::vector<std::string> unknownStreams;
  int unknownStreamsIndex = -1;
  std::vector<std::string> flushModes;
  int flushModeIndex = 0;
  std::string extraFlushTime = "0";
  bool onLineCalib = true;
  bool calibFrameVisible = true;
  std::vector<std::string> calLevels;
  int calLevelsIndex = 0;
  std::string calLevelDuplicates = "1";
  std::string calFlushRuns = "0";
  std::string startCalStream;
  std::string calFlushTime = "60";
  bool onLineVerf = true;
  bool verfFrameVisible = true;
  std::vector<std::string> verfLevels;
  int verfLevelsIndex = 0;
  std::string startVerfStream;
  std::string verfFlushTime = "60";
};

class SeqWizardPresenter {
 public:
  SeqWizardPresenter(IInstrument& root, MessagePort& messages) : root_(root), messages_(messages) {}

  // Fills and presets the controls; changes nothing in the model.
  void InitWizard();
  SeqWizardControls& Controls() { return c_; }

  // The controls that follow a choice.
  void FlushModeChosen(int index);
  void OnLineCalibClicked(bool checked);
  void OnLineVerfClicked(bool checked);

  // OK: the sequence replaced by the one the choices give, the completion note shown.
  void Ok();
  void Cancel() { bOK = false; }
  // The choices written over the default sequence.
  void BuildSequence();

  bool bOK = false;

 private:
  IInstrument& root_;
  MessagePort& messages_;
  SeqWizardControls c_;
};

// The first stream of a block of `count` lines on a selector of `positions`: the box's stream when
// it is 1 to 255 and the block fits, else the last `count` positions (at least position 1).
std::int32_t BlockStartStream(std::int32_t boxStream, std::int32_t count, std::int32_t positions);

// The frame's wizards with the sequence wizard dialog and the default sequence built; every other
// call goes to the inner ones.
class WithSequenceWizard : public ForwardingWizards {
 public:
  // `dialog` shows the dialog modally and answers its bOK.
  WithSequenceWizard(WizardServices& inner, IInstrument& root, std::function<bool()> dialog)
      : ForwardingWizards(inner), root_(root), dialog_(std::move(dialog)) {}
  bool SeqWizardDialog() override { return dialog_ ? dialog_() : false; }
  void CreateSequence() override;

 private:
  IInstrument& root_;
  std::function<bool()> dialog_;
};

}  // namespace workbench::automation
