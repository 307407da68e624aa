#pragma once
// The one way the logger shows a message the operator must see: a modal box
// with an OK button, captioned with the program's title unless a caption is
// given. The event loop keeps running while it is open. Shown from a window
// on screen, it is modal to that window and its owners only (the alarm window
// stays confirmable); before the main window is shown, or without a parent,
// to the whole program. Each box is also a line
// "ravo.message: <caption>: <text>" on standard error.

#include "common/program_title.h"

#include <QString>

class QWidget;

namespace common {

enum class MessageIcon { None, Critical };

void showMessage(QWidget* parent, const QString& text, const QString& caption = QString::fromLatin1(kProgramTitle),
                 MessageIcon icon = MessageIcon::None);

}  // namespace common
