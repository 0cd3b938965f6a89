/*
 * Reads the decimal separator from Qt's default locale afresh on each call.
 */
#include "NumberForms.h"

#include <QLocale>

namespace workbench::vocabulary {

NumberStyle UserNumberStyle() {
  NumberStyle style;
  style.decimalSeparator = QLocale().decimalPoint().toStdString();
  return style;
}

}  // namespace workbench::vocabulary
