// Where the dialogs open while an alarm window is up: never over it, so the
// operator still sees the alarm and reaches its "confirm".

#include "dialogs/dialog_look.h"
#include "dialogs/menu_commands.h"

#include "dialogs/dialog_test_support.h"
#include "monitor/frm_alert.h"
#include "monitor/frm_main_controls.h"
#include "monitor/status_detection.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

using dialogtest::ModalScript;
using dialogtest::settingsText;
using dialogtest::usualLines;

TEST(PlaceClearOf, BesideTheObstacleWhereTheRoomAllowsElseNothing)
{
    // The alarm spans x 444..835 and y 258..541 of a 1280×800 room.
    const QRect room(0, 0, 1280, 800);
    const QRect alarm(444, 258, 391, 283);  // centred on that screen
    struct Case {
        const char* what;
        QRect window;
        std::optional<QRect> placed;
    };
    // "Left of it" puts the window's right edge on the alarm's left: 444 − 300 = 144. At 445 wide
    // it misses the left (444) and fits the right exactly: 835 + 445 = 1280. At 700 wide it fits
    // neither side, so it goes above: 258 − 200 = 58. The last window, 482 × 673, fits no side:
    // left 444, right 445, above 258, below 259.
    const Case cases[] = {
        {"clear already", QRect(0, 0, 300, 200), QRect(0, 0, 300, 200)},
        {"left of it", QRect(490, 300, 300, 200), QRect(144, 300, 300, 200)},
        {"too wide for the left: right of it", QRect(400, 300, 445, 200), QRect(835, 300, 445, 200)},
        {"too wide for either side: above it", QRect(300, 300, 700, 200), QRect(300, 58, 700, 200)},
        {"kept inside the room while moved aside", QRect(490, 500, 300, 400), QRect(144, 400, 300, 400)},
        {"no room anywhere", QRect(399, 63, 482, 673), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialogs::placeClearOf(c.window, alarm, room), c.placed) << c.what;
}

class DialogPlacementTest : public dialogtest::MainWindowTest {
protected:
    // Reuses an alarm window already up, else opens one through the live display, so every round
    // of a loop finds the alarm present; null only when opening failed.
    monitor::FrmAlert* raiseAlarm()
    {
        if (!window->alarmWindow())
            static_cast<monitor::StatusActions&>(window->liveDisplay()).openAlarmWindow(monitor::AlarmLabel::Lbl_relay);
        return window->alarmWindow();
    }
    // availableGeometry leaves out task bars and docks, so "on the screen" means where a window
    // can really stand.
    QRect screen() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // Where the window open() shows stands, and the alarm window with its
    // confirm button, while that window is open; then it is closed.
    struct Places {
        QStringList windows;
        QRect dialog, alarm, confirm;
    };
    // The geometries are read inside the script step, while the modal is still shown. The confirm
    // button's rectangle is mapped to global coordinates so it compares with screen(). windows is
    // read after open() returns.
    static Places placesWhileOpen(const monitor::FrmAlert* alarm, const std::function<void()>& open)
    {
        Places p;
        ModalScript script({[&](QWidget* m) {
            p.dialog = m->frameGeometry();
            p.alarm = alarm->frameGeometry();
            p.confirm = QRect(alarm->CmdAck->mapToGlobal(QPoint(0, 0)), alarm->CmdAck->size());
            m->close();
        }});
        open();
        p.windows = script.windows();
        return p;
    }
};

TEST_F(DialogPlacementTest, EveryDialogOpensClearOfAnAlarmWindowThatIsUp)
{
    start(settingsText(usualLines()));
    window->show();
    struct Case {
        const char* caption;
        std::function<void()> open;
    };
    // Each row opens its dialog its own way: menu action, button or double click. The caption
    // check at 211 fails a row that opens nothing or the wrong window before any geometry is
    // judged.
    const Case cases[] = {
        {"Setup Installation", [&] { c().MenueSetupInstallation->trigger(); }},
        {"Setup Serial Port", [&] { c().MenueSetupSerial->trigger(); }},
        {"Setup Password", [&] { c().MenueSetupPassword->trigger(); }},
        {"About", [&] { c().about->trigger(); }},
        {"Evaluator Parameter Info", [&] { c().MenueEvaParameter->trigger(); }},
        {"Evaluator messages extended", [&] { c().cmd_ext->click(); }},
        {"Software info ", [&] { QTest::mouseDClick(c().Lbl_name, Qt::LeftButton); }},
        {"Status window", [&] { QTest::mouseDClick(c().Txt_event->viewport(), Qt::LeftButton); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.caption);
        // Raised again every round, since a dialog may have moved or reused the alarm window.
        monitor::FrmAlert* alarm = raiseAlarm();
        ASSERT_NE(alarm, nullptr);
        const Places p = placesWhileOpen(alarm, k.open);
        ASSERT_EQ(p.windows, QStringList{k.caption});
        EXPECT_FALSE(p.dialog.intersects(p.alarm)) << "dialog " << p.dialog.x() << "," << p.dialog.y();
        EXPECT_TRUE(screen().contains(p.dialog));
        EXPECT_TRUE(screen().contains(p.confirm));
        EXPECT_TRUE(alarm->isVisible());
    }
}

TEST_F(DialogPlacementTest, AWindowWithNoRoomBesideTheAlarmMovesTheAlarmAside)
{
    start(settingsText(usualLines()));
    window->show();
    struct Case {
        const char* what;
        int width, height;
        bool alarmWhole;  // the whole alarm window on the screen, else its confirm button
    };
    const Case cases[] = {
        {"room for the alarm beside the window", 1100, 1000, true},
        {"room for its confirm button only", 1300, 1000, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        monitor::FrmAlert* alarm = raiseAlarm();
        ASSERT_NE(alarm, nullptr);
        // Put back at the screen centre each round so the previous case's move does not carry
        // over.
        alarm->move(screen().center() - alarm->rect().center());  // where it opens
        QDialog big(window.get());
        // The two rows differ only in width. The wider one leaves room beside it for the alarm's
        // confirm button but not for the whole alarm.
        dialogs::setupDialog(&big, "big", 15 * k.width, 15 * k.height);
        const Places p = placesWhileOpen(alarm, [&big] { dialogs::showModal(&big); });
        ASSERT_EQ(p.windows, QStringList{"big"});
        // The big dialog keeps its centred place within 10 pixels; it is the alarm that has to
        // move.
        EXPECT_LE((p.dialog.center() - screen().center()).manhattanLength(), 10);  // it stays centred
        EXPECT_FALSE(p.dialog.intersects(p.alarm));
        EXPECT_TRUE(screen().contains(p.confirm));
        EXPECT_EQ(screen().contains(p.alarm), k.alarmWhole);
    }
}

}  // namespace
