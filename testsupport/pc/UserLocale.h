#pragma once
// The user's number format for a test's scope: QLocale's default set to a named locale ("C",
// "de_DE"), back to C when the scope ends.
#include <QLocale>

namespace frametest {

class UserLocale {
 public:
  explicit UserLocale(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
  ~UserLocale() { QLocale::setDefault(QLocale::c()); }
  UserLocale(const UserLocale&) = delete;
  UserLocale& operator=(const UserLocale&) = delete;
};

}  // namespace frametest
