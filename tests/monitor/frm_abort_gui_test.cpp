// The stop prompt on the offscreen platform: what Enter does, where the focus
// is, and which typed texts match the stored password.

#include "monitor/frm_abort.h"

#include "settings/password.h"
#include "support/costly_hash.h"
#include "support/modal_watcher_gui.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using testsupport::ModalWatcher;

namespace {

class FrmAbortTest : public ::testing::Test {
protected:
    // Opens the prompt for the stored password, lets operate act on it while
    // it is open, and presses "Continue Logging" if it is open still.
    std::int16_t ask(const std::string& stored, const std::function<void()>& operate)
    {
        stillOpen = false;
        ModalWatcher watcher([&](QWidget*) {
            // The operator works in the prompt once it has become the active window.
            EXPECT_TRUE(testsupport::waitUntil([&] { return QApplication::activeWindow() == &prompt; }));
            operate();
            stillOpen = prompt.isVisible();
            if (stillOpen)
                prompt.Cmdcontinue->click();
        });
        return prompt.ask(stored);
    }
    // Clicks into the password box and types, as the operator does.
    void type(const QString& text)
    {
        QTest::mouseClick(prompt.TextPassword, Qt::LeftButton);
        for (const QChar ch : text) {  // one key a character, "€" included
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(prompt.TextPassword, &press);
        }
    }

    QWidget owner;
    monitor::FrmAbort prompt{&settings::matchPassword, QStringLiteral(TEST_BUILD_DIR), &owner};
    bool stillOpen = false;
    const std::string stored = settings::hashPassword("tpx").value();
};

TEST_F(FrmAbortTest, EnterStopsOnlyFromThePasswordBoxWithTheRightPassword)
{
    struct Case {
        QString typed;
        bool enterOnContinue;  // the focus stays on "Continue Logging"
        std::int16_t status;
        bool closedByEnter;
    };
    const Case cases[] = {
        {"tpx", false, -1, true},
        {"TPX", false, 0, false},  // "Stop Logging" disabled: Enter does nothing
        {"", false, 0, false},
        {"tpx", true, 0, true},  // Enter on the focused button presses that button
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + (c.enterOnContinue ? " on continue" : ""));
        const std::int16_t status = ask(stored, [&] {
            EXPECT_FALSE(prompt.Cmdstop->isEnabled());  // disabled when the prompt opens
            type(c.typed);
            EXPECT_EQ(QApplication::focusWidget(), prompt.TextPassword);
            if (c.enterOnContinue) {
                QTest::keyClick(prompt.TextPassword, Qt::Key_Backtab);  // "Stop Logging", enabled now
                QTest::keyClick(prompt.Cmdstop, Qt::Key_Backtab);
                EXPECT_EQ(QApplication::focusWidget(), prompt.Cmdcontinue);
                QTest::keyClick(prompt.Cmdcontinue, Qt::Key_Return);
            }
            else
                QTest::keyClick(prompt.TextPassword, Qt::Key_Return);
        });
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(stillOpen, !c.closedByEnter);
        EXPECT_EQ(prompt.GetStatus(), c.status);
    }
}

TEST_F(FrmAbortTest, ContinueLoggingHasTheFocusAndComesFirstInTheTabOrder)
{
    ask(stored, [&] {
        EXPECT_EQ(prompt.windowTitle(), "stop data logging");
        EXPECT_EQ(prompt.grab().toImage().pixelColor(2, 2), QColor(Qt::white));
        EXPECT_EQ(prompt.focusWidget(), prompt.Cmdcontinue);
        EXPECT_TRUE(prompt.TextPassword->text().isEmpty());
        // "Stop Logging" is disabled, so Tab goes to the password box and back.
        QTest::keyClick(prompt.Cmdcontinue, Qt::Key_Tab);
        EXPECT_EQ(prompt.focusWidget(), prompt.TextPassword);
        QTest::keyClick(prompt.TextPassword, Qt::Key_Tab);
        EXPECT_EQ(prompt.focusWidget(), prompt.Cmdcontinue);
        // Enabled, it comes between them.
        prompt.TextPassword->setText("tpx");
        QTest::keyClick(prompt.Cmdcontinue, Qt::Key_Tab);
        EXPECT_EQ(prompt.focusWidget(), prompt.Cmdstop);
    });
    // Opened again: empty box, focus on "Continue Logging" again.
    ask(stored, [&] {
        EXPECT_EQ(prompt.focusWidget(), prompt.Cmdcontinue);
        EXPECT_TRUE(prompt.TextPassword->text().isEmpty());
        EXPECT_FALSE(prompt.Cmdstop->isEnabled());
    });
}

// Every typed character counts: texts a single-byte conversion would make
// alike ("€€€" and "???") are different passwords.
TEST_F(FrmAbortTest, TypedPasswordIsCheckedCharacterForCharacter)
{
    struct Case {
        std::string storedPassword;
        QString typed;
        bool matches;
    };
    const Case cases[] = {
        {"\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", QString::fromUtf8("\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac"), true},
        {"\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", "???", false},
        {"???", QString::fromUtf8("\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac"), false},
        {"pr\xc3\xbc" "f", QString::fromUtf8("pr\xc3\xbc" "f"), true},
        {"pr\xc3\xbc" "f", "pruf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        bool enabled = false;
        const std::int16_t status = ask(settings::hashPassword(c.storedPassword).value(), [&] {
            type(c.typed);
            enabled = prompt.Cmdstop->isEnabled();
            QTest::keyClick(prompt.TextPassword, Qt::Key_Return);
        });
        EXPECT_EQ(enabled, c.matches);
        EXPECT_EQ(status, c.matches ? -1 : 0);
    }
}

// A stored hash costlier than ours (the settings file is anyone's to edit) is
// checked off the window's thread: the prompt stays live while it runs, "Stop
// Logging" comes on when the check of the text now in the box matches, and an
// answer for any other text, or for an earlier showing, never enables it.
TEST_F(FrmAbortTest, CostlierStoredHashIsCheckedWhileThePromptStaysLive)
{
    const std::string costly = testsupport::costlyHash("tpx");
    const auto checked = [&] { return testsupport::waitUntil([&] { return !prompt.matcher().busy(); }, 30000); };

    bool disabledAfterTyping = false;
    bool enabledByTheAnswer = false;
    std::int16_t status = ask(costly, [&] {
        type("tpx");
        disabledAfterTyping = !prompt.Cmdstop->isEnabled();
        enabledByTheAnswer = testsupport::waitUntil([&] { return prompt.Cmdstop->isEnabled(); }, 30000);
        QTest::keyClick(prompt.TextPassword, Qt::Key_Return);
    });
    EXPECT_TRUE(disabledAfterTyping);
    EXPECT_TRUE(enabledByTheAnswer);
    EXPECT_EQ(status, -1);

    // One more character before the check is done: its answer is the one that counts.
    bool enabledAtTheEnd = true;
    status = ask(costly, [&] {
        type("tpx");
        type("x");
        EXPECT_TRUE(checked());
        enabledAtTheEnd = prompt.Cmdstop->isEnabled();
    });
    EXPECT_FALSE(enabledAtTheEnd);
    EXPECT_EQ(status, 0);

    // Closed while its check runs, opened again: that answer is gone with it.
    ask(costly, [&] { type("tpx"); });  // "Continue Logging" at once
    EXPECT_TRUE(prompt.matcher().busy());
    ask(costly, [&] {
        EXPECT_TRUE(checked());
        enabledAtTheEnd = prompt.Cmdstop->isEnabled();
    });
    EXPECT_FALSE(enabledAtTheEnd);
}

}  // namespace
