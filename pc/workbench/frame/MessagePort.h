#pragma once
// Message boxes as the frame asks for them. The program shows them with Qt (plain text only); tests
// use a recording fake that answers from a script.
#include <string>

namespace workbench {

// OKCancel has Cancel as its default button, so a stray Enter confirms nothing; YesNoDefaultNo is a
// Yes/No question whose default button is No.
enum class MsgButtons { OK, YesNo, OKCancel, YesNoDefaultNo };
enum class MsgIcon { Critical, Question, Exclamation, Information, None };
enum class MsgAnswer { OK, Yes, No, Cancel };

class MessagePort {
 public:
  virtual ~MessagePort() = default;
  // An empty title shows the program's title.
  virtual MsgAnswer show(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title) = 0;
};

}  // namespace workbench
