#pragma once
// The help port on Qt: the topic's local page opened through the desktop's URL handler with a
// file: URL, the owner's pointer busy meanwhile.
#include "HelpPages.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace workbench {

class QtHelpPort : public HelpPort {
 public:
  using Opener = std::function<bool(const QUrl&)>;
  // Without an opener the desktop's URL handler opens the page.
  explicit QtHelpPort(QWidget* owner, Opener opener = nullptr);

  void SetBusy(bool busy) override;
  void ShowTopic(const std::string& helpFolder, std::int32_t topic) override;

  // The page's URL: built from the folder and the number only.
  static QUrl PageUrl(const std::string& helpFolder, std::int32_t topic);

 private:
  QPointer<QWidget> owner_;
  Opener opener_;
};

}  // namespace workbench
