// Which windows a message box holds up. The clicks go through the window
// system, as an operator's do, so that modality decides whether they arrive.

#include "common/message_box.h"
#include "support/modal_watcher_gui.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testsupport::ModalWatcher;
using testsupport::waitUntil;

// A window with one button that counts the clicks reaching it.
struct ClickTarget {
    explicit ClickTarget(QWidget* window) : button(new QPushButton("press", window))
    {
        button->setGeometry(20, 20, 100, 30);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
    bool shownAndExposed() const
    {
        QWindow* w = button->window()->windowHandle();
        return button->isVisible() && w && waitUntil([w] { return w->isExposed(); });
    }
    void click() const
    {
        QTest::mouseClick(button->window()->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(button->window(), button->rect().center()));
    }
    QPushButton* button;
    int clicks = 0;
};

enum class From { Nothing, HiddenMainWindow, MainWindow, ControlOfTheMainWindow, DialogOfTheMainWindow };

// Each way a box is shown, with the alarm window open before the box and
// opening while it is open (the display tick runs under a modal window).
TEST(MessageBox, HoldsUpTheWindowsItComesFromAndLeavesTheAlarmWindowFree)
{
    struct Case {
        const char* name;
        From from;
        bool alarmFree;
    };
    const Case cases[] = {
        // The start-up's boxes come before the main window is shown.
        {"no parent", From::Nothing, false},
        {"main window not shown yet", From::HiddenMainWindow, false},
        {"main window", From::MainWindow, true},
        {"control of the main window", From::ControlOfTheMainWindow, true},
        {"dialog modal to the main window", From::DialogOfTheMainWindow, true},
    };
    for (const Case& c : cases) {
        for (const bool alarmUnderBox : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (alarmUnderBox ? ", alarm opens under the box" : ""));
            const bool mainShown = c.from != From::HiddenMainWindow && c.from != From::Nothing;
            const bool dialogShown = c.from == From::DialogOfTheMainWindow;
            const auto main = std::make_unique<QWidget>();
            main->setGeometry(100, 100, 400, 300);
            ClickTarget mainTarget(main.get());
            auto* control = new QWidget(main.get());
            control->setGeometry(200, 200, 50, 50);
            auto* dialog = new QDialog(main.get());
            dialog->setGeometry(600, 100, 200, 100);
            dialog->setWindowModality(Qt::WindowModal);
            ClickTarget dialogTarget(dialog);
            // Without an owner, like the alarm window.
            const auto alarm = std::make_unique<QWidget>();
            alarm->setGeometry(1000, 100, 200, 100);
            ClickTarget alarmTarget(alarm.get());

            if (mainShown)
                main->show();
            if (dialogShown)
                dialog->show();
            if (!alarmUnderBox)
                alarm->show();
            ASSERT_TRUE(!mainShown || mainTarget.shownAndExposed());
            ASSERT_TRUE(!dialogShown || dialogTarget.shownAndExposed());
            ASSERT_TRUE(alarmUnderBox || alarmTarget.shownAndExposed());

            QWidget* parent = nullptr;
            switch (c.from) {
            case From::Nothing: break;
            case From::HiddenMainWindow:
            case From::MainWindow: parent = main.get(); break;
            case From::ControlOfTheMainWindow: parent = control; break;
            case From::DialogOfTheMainWindow: parent = dialog; break;
            }

            bool boxStayedOpen = false;
            ModalWatcher watcher([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                if (!box)
                    return;  // the dialog under the box
                if (alarmUnderBox) {
                    alarm->show();
                    ASSERT_TRUE(alarmTarget.shownAndExposed());
                }
                alarmTarget.click();
                if (mainShown)
                    mainTarget.click();
                if (dialogShown)
                    dialogTarget.click();
                boxStayedOpen = box->isVisible();
                box->accept();
            });
            common::showMessage(parent, "Baudrate not valid !");

            EXPECT_EQ(watcher.messages(), QStringList{"Ravo-Derevu1|Baudrate not valid !"});
            EXPECT_TRUE(boxStayedOpen);
            EXPECT_EQ(alarmTarget.clicks, c.alarmFree ? 1 : 0);
            EXPECT_EQ(mainTarget.clicks, 0);
            EXPECT_EQ(dialogTarget.clicks, 0);

            // With the box closed every click arrives: the ones above were
            // held up by the box, not lost on the way.
            alarmTarget.click();
            EXPECT_EQ(alarmTarget.clicks, c.alarmFree ? 2 : 1);
            if (dialogShown) {
                dialogTarget.click();
                EXPECT_EQ(dialogTarget.clicks, 1);
                dialog->hide();
            }
            if (mainShown) {
                mainTarget.click();
                EXPECT_EQ(mainTarget.clicks, 1);
            }
        }
    }
}

}  // namespace
