#pragma once
// The one way the logger shows a message the operator must see: a modal box
// with an OK button, captioned with the program's title unless a caption is
// given. The event loop keeps running while it is open.

#include <QString>

class QWidget;

namespace monitor {

inline const QString kProgramTitle = QStringLiteral("Ravo-Derevu1");

enum class MessageIcon { None, Critical };

void showMessage(QWidget* parent, const QString& text, const QString& caption = kProgramTitle,
                 MessageIcon icon = MessageIcon::None);

}  // namespace monitor
