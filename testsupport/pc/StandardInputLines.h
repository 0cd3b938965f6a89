#pragma once
// The Xvfb window programs' standard input: each line goes to `onLine`; its end quits the program.
#include <QApplication>
#include <QSocketNotifier>

#include <functional>
#include <iostream>
#include <string>
#include <unistd.h>

namespace chromtest {

class StandardInputLines {
 public:
  explicit StandardInputLines(std::function<void(const std::string&)> onLine = {})
      : onLine_(std::move(onLine)), input_(STDIN_FILENO, QSocketNotifier::Read) {
    QObject::connect(&input_, &QSocketNotifier::activated, [this] {
      std::string line;
      if (!std::getline(std::cin, line)) {
        input_.setEnabled(false);
        QApplication::quit();
        return;
      }
      if (onLine_) onLine_(line);
    });
  }

 private:
  std::function<void(const std::string&)> onLine_;
  QSocketNotifier input_;
};

}  // namespace chromtest
