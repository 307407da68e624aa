#pragma once
// The common look of the setup and information windows: fixed client area in
// twips without minimize and maximize buttons, Arial-metric fonts, white or
// grey panels, centred on the screen, modal to the main window only (so an
// alarm window that opens meanwhile can still be confirmed) and clear of an
// alarm window that is up.

#include <QColor>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>

class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace dialogs {

// A dialog window of the given caption and client area; its controls use
// Arial at 8 points unless they say otherwise.
void setupDialog(QDialog* dialog, const QString& caption, double widthTw, double heightTw);

void setBackground(QWidget* w, const QColor& colour);
// Text colour from a 24-bit value with red in the low byte.
void setTextColor(QWidget* w, std::uint32_t color);

QLabel* labelTw(QWidget* parent, const QString& text, double l, double t, double w, double h);
QPushButton* buttonTw(QWidget* parent, const QString& text, double l, double t, double w, double h);

// Shows the window modal to its parent and returns when it has closed;
// QDialog's exec() result. It opens centred on the screen, or beside an alarm
// window that is up, so that the alarm stays in sight and confirmable; where
// the screen has no room beside it, the alarm window moves aside instead.
int showModal(QDialog* dialog);

// Where a window of this geometry goes to keep clear of obstacle: beside it
// on the left, right, above or below (the first that fits), within room; the
// window itself when it is clear already; nullopt when nothing fits.
std::optional<QRect> placeClearOf(const QRect& window, const QRect& obstacle, const QRect& room);

// An editable drop-down list: the operator may choose an entry or type.
QComboBox* editableListTw(QWidget* parent, double l, double t, double w, double h);

// The position of the entry the editable list shows, or -1 when its text is
// none of its entries (the operator typed into it).
int chosenEntry(const QComboBox* combo);

}  // namespace dialogs
