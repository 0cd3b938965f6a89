#include "NumberForms.h"

#include <QLocale>

namespace workbench::dataio {

NumberStyle UserNumberStyle() {
  NumberStyle style;
  style.decimalSeparator = QLocale().decimalPoint().toStdString();
  return style;
}

}  // namespace workbench::dataio
