#pragma once
// Message boxes as the frame asks for them. The program shows them with Qt (plain text only); tests
// use a recording fake that answers from a script.
#include <cstdint>
#include <string>

namespace workbench {

// OKCancel has Cancel as its default button, so a stray Enter confirms nothing; YesNoDefaultNo is a
// Yes/No question whose default button is No; OKCancelDefaultOK is an OK/Cancel question whose answer
// OK only fills a field the user still sees and can change; YesNoCancel answers Cancel when the box is
// closed.
enum class MsgButtons { OK, YesNo, OKCancel, YesNoDefaultNo, OKCancelDefaultOK, YesNoCancel };
enum class MsgIcon { Critical, Question, Exclamation, Information, None };
enum class MsgAnswer { OK, Yes, No, Cancel };

// The box style of the instrument library's Message event, bits as a Windows message box takes
// them: the buttons in the low four (1 OK/Cancel, 4 Yes/No, any other OK), the icon in the next
// four (16 critical, 32 question, 48 exclamation, 64 information, any other none).
struct MsgStyle {
  MsgButtons buttons;
  MsgIcon icon;
};
inline MsgStyle MsgStyleOf(std::int32_t style) {
  const std::int32_t buttons = style & 0x0F;
  const std::int32_t icon = style & 0xF0;
  return {buttons == 1   ? MsgButtons::OKCancel
          : buttons == 4 ? MsgButtons::YesNo
                         : MsgButtons::OK,
          icon == 16   ? MsgIcon::Critical
          : icon == 32 ? MsgIcon::Question
          : icon == 48 ? MsgIcon::Exclamation
          : icon == 64 ? MsgIcon::Information
                       : MsgIcon::None};
}

class MessagePort {
 public:
  virtual ~MessagePort() = default;
  // An empty title shows the program's title.
  virtual MsgAnswer show(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title) = 0;
};

}  // namespace workbench
