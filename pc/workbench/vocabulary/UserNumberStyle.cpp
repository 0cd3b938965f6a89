#include "NumberForms.h"

#include <QLocale>

namespace dataio {

NumberStyle UserNumberStyle() {
  NumberStyle style;
  style.decimalSeparator = QLocale().decimalPoint().toStdString();
  return style;
}

}  // namespace dataio
