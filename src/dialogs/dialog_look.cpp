/*
 * Gives the setup and information windows their shared shape and placement. setupDialog fixes
 * caption, size and window modality, and the Tw helpers create child controls at twips positions.
 * showModal places a dialog before running it: centred on the primary screen, then, when an alarm
 * window is visible, shifted beside it with placeClearOf, or, when that fails, the alarm window is
 * moved beside the dialog instead.
 */
#include "dialogs/dialog_look.h"

#include "common/design_font.h"
#include "instruments/instrument_color.h"
#include "monitor/frm_alert.h"
#include "monitor/twips_geometry.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace dialogs {

void setupDialog(QDialog* dialog, const QString& caption, double widthTw, double heightTw)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog->setWindowTitle(caption);
    // Sizes are in twips, so 4500 by 3000 gives a 300 by 200 pixel client area.
    dialog->setFixedSize(common::twipsToPx(widthTw), common::twipsToPx(heightTw));
    dialog->setFont(common::designFont(8));
    dialog->setWindowModality(Qt::WindowModal);
}

void setBackground(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    // Without auto-fill a child widget does not paint its Window colour.
    w->setAutoFillBackground(true);
}

void setTextColor(QWidget* w, std::uint32_t color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, instruments::toQColor(color));
    w->setPalette(pal);
}

QLabel* labelTw(QWidget* parent, const QString& text, double l, double t, double w, double h)
{
    // The parent takes ownership, so the label is deleted along with it.
    auto* label = new QLabel(text, parent);
    monitor::placeTw(label, l, t, w, h);
    return label;
}

QPushButton* buttonTw(QWidget* parent, const QString& text, double l, double t, double w, double h)
{
    auto* button = new QPushButton(text, parent);
    monitor::placeTw(button, l, t, w, h);
    return button;
}

std::optional<QRect> placeClearOf(const QRect& window, const QRect& obstacle, const QRect& room)
{
    if (!window.intersects(obstacle))
        return window;
    // Beside the obstacle, the other coordinate kept where the room allows.
    const auto within = [&room](int start, int length, int roomStart, int roomLength) {
        // within keeps a span inside the room on one axis: room 0..999, window height 300 at top
        // 800 moves to top 700; a window longer than the room starts at the room's start.
        return std::clamp(start, roomStart, std::max(roomStart, roomStart + roomLength - length));
    };
    const int y = within(window.top(), window.height(), room.top(), room.height());
    const int x = within(window.left(), window.width(), room.left(), room.width());
    // QRect::right() and bottom() are inclusive, so the right and lower candidates start one pixel
    // past the obstacle; left, right, above and below are tried in that order.
    const QRect candidates[] = {
        {QPoint(obstacle.left() - window.width(), y), window.size()},
        {QPoint(obstacle.right() + 1, y), window.size()},
        {QPoint(x, obstacle.top() - window.height()), window.size()},
        {QPoint(x, obstacle.bottom() + 1), window.size()},
    };
    for (const QRect& c : candidates)
        if (room.contains(c))
            return c;
    return std::nullopt;
}

namespace {

// The alarm window the operator must still see and confirm, when it is up.
QWidget* alarmWindowUp()
{
    // Only a visible FrmAlert counts; the first one found is used.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<monitor::FrmAlert*>(w) && w->isVisible())
            return w;
    return nullptr;
}

// The window frame round a dialog that is not shown yet, estimated from its
// owner's; move() places that frame.
QSize frameExtra(const QWidget* dialog)
{
    const QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    return owner ? owner->frameGeometry().size() - owner->geometry().size() : QSize();
}

void placeOnScreen(QDialog* dialog)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    dialog->move(room.center() - dialog->rect().center());
    QWidget* alarm = alarmWindowUp();
    if (!alarm)
        return;
    // The gap also covers a frame drawn other than estimated.
    constexpr int kGap = 10;
    const QMargins gap(kGap, kGap, kGap, kGap);
    // framed is the dialog with its estimated frame, grown by the gap on each side; moving to its
    // clear top-left plus the gap undoes that growth.
    const QRect framed = QRect(dialog->pos(), dialog->size() + frameExtra(dialog)) + gap;
    if (const auto clear = placeClearOf(framed, alarm->frameGeometry(), room)) {
        dialog->move(clear->topLeft() + QPoint(kGap, kGap));
        return;
    }
    // No room beside the alarm: it moves beside the dialog instead (as far
    // as it goes, its confirm button in sight).
    const QRect alarmAt = alarm->frameGeometry();
    // The alarm window is tried clear of the dialog; when nothing fits it goes to the dialog's
    // left, or to its right when the left runs past the room, keeping its top even if part of it
    // leaves the screen.
    const auto aside = placeClearOf(alarmAt, framed, room);
    int left = framed.left() - alarmAt.width();
    if (left < room.left())
        left = framed.right() + 1;
    alarm->move(aside ? aside->topLeft() : QPoint(left, alarmAt.top()));
}

}  // namespace

int showModal(QDialog* dialog)
{
    placeOnScreen(dialog);
    return dialog->exec();
}

QComboBox* editableListTw(QWidget* parent, double l, double t, double w, double h)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);  // Enter adds no entry
    monitor::placeTw(combo, l, t, w, h);
    return combo;
}

int chosenEntry(const QComboBox* combo)
{
    // Exact and case-sensitive: typed text that differs from an entry only in case gives -1.
    return combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

}  // namespace dialogs
