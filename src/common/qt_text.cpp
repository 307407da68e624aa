/*
 * Reports the system locale's decimal separator as one ASCII byte, or '.' when it is not one.
 */
#include "common/qt_text.h"

#include <QLocale>

namespace common {

char systemDecimalSeparator()
{
    const QString sep = QLocale::system().decimalPoint();
    return sep.size() == 1 && sep.at(0).unicode() < 128 ? static_cast<char>(sep.at(0).unicode()) : '.';
}

}  // namespace common
