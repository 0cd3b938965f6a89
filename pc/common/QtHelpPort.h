#pragma once
// The help port on Qt: the topic's local page opened through the desktop's URL handler with a
// file: URL, the owner's pointer busy meanwhile. A page that is not there is said in one message
// box instead: no viewer is started to complain on standard error.
#include "HelpPages.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace workbench {

class QtHelpPort : public HelpPort {
  Q_DECLARE_TR_FUNCTIONS(QtHelpPort)

 public:
  using Opener = std::function<bool(const QUrl&)>;
  using Teller = std::function<void(const QString&)>;
  // Without an opener the desktop's URL handler opens the page; without a teller a missing page is
  // said in a message box over the owner.
  explicit QtHelpPort(QWidget* owner, Opener opener = nullptr, Teller tell = nullptr);

  void SetBusy(bool busy) override;
  void ShowTopic(const std::string& helpFolder, std::int32_t topic) override;

  // The page's URL: built from the folder and the number only.
  static QUrl PageUrl(const std::string& helpFolder, std::int32_t topic);

 private:
  QPointer<QWidget> owner_;
  Opener opener_;
  Teller tell_;
};

}  // namespace workbench
