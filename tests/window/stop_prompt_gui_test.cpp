// The stop prompt over a running measurement, on a real pty: while it checks
// a stored hash costlier than ours, the window's thread goes on reading the
// serial line, and every telegram that arrives meanwhile is logged.

#include "window/frm_main.h"

#include "common/date_time.h"
#include "common/measurement_data.h"
#include "monitor/frm_abort.h"
#include "support/costly_hash.h"
#include "support/modal_watcher_gui.h"
#include "support/pty_pair.h"
#include "support/temp_folder.h"
#include "../link/telegrams.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::readFile;

// The data lines of a data-log file, their telegrams only.
std::vector<std::string> dataTexts(const std::string& bytes)
{
    std::vector<std::string> texts;
    for (std::size_t from = 0, end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2)
        if (end - from > 21 && bytes[from + 21] == ':')
            texts.push_back(bytes.substr(from + 21, end - from - 21));
    return texts;
}

TEST(StopPrompt, TelegramsAreLoggedWhileACostlyStoredHashIsChecked)
{
    testsupport::TempFolder folder;
    testsupport::PtyPair pty;
    pty.linkAs(folder.path(), 1);
    testsupport::writeFile(folder / "Ravo-derevu1.ini",
                           "[RAVO-LOGGER Version 3.16_1]\r\nCOM=1\r\nBAUDRATE=57600\r\nINSTALLATION=Main_Engine\r\n"
                           "REFRESH=1\r\nPASSWORD=" + testsupport::costlyHash("tpx") +
                               "\r\nAUTOSTART=1\r\nSWAPDATE=0\r\n");
    common::MeasurementData data;
    const common::ManualClock clock{{2024, 2, 3, 14, 5, 9}};
    const QString programFolder = QString::fromStdString(folder.path().string());
    window::FrmMain window(data, programFolder, programFolder, clock);
    window.setEndProcess([] {});
    ASSERT_TRUE(window.Form_Load());
    ASSERT_TRUE(window.LoggingActive());
    const auto logged = [&] { return dataTexts(readFile(folder / "20240203Vu_Main_Engine.nrd")); };

    std::vector<std::string> sent;
    bool disabledAfterTyping = false;
    std::size_t loggedWhileChecking = 0;
    testsupport::ModalWatcher watcher([&](QWidget* modal) {
        auto* prompt = qobject_cast<monitor::FrmAbort*>(modal);
        ASSERT_NE(prompt, nullptr);
        QTest::keyClicks(prompt->TextPassword, "tpx");
        disabledAfterTyping = !prompt->Cmdstop->isEnabled();
        // A telegram at a time until the check is done; each must be logged
        // while the check runs.
        while (!prompt->Cmdstop->isEnabled() && sent.size() < 1000) {
            const std::string telegram = linktest::sensorTelegram(
                static_cast<int>(sent.size() % 16), {static_cast<std::uint16_t>(sent.size()), 0x0028, 0x07D0, 0x003C,
                                                     0x0005, 0x03B6, 0, 0, 0, 0x0258, 0, 0x0006});
            pty.write(telegram);
            sent.push_back(telegram.substr(0, telegram.size() - 2));
            ASSERT_TRUE(testsupport::waitUntil([&] { return logged().size() == sent.size(); }, 10000));
            if (!prompt->Cmdstop->isEnabled())
                loggedWhileChecking = sent.size();
        }
        ASSERT_TRUE(testsupport::waitUntil([&] { return prompt->Cmdstop->isEnabled(); }, 30000));
        prompt->Cmdstop->click();
    });
    window.MenueStartStop_Click();

    EXPECT_TRUE(disabledAfterTyping);
    EXPECT_GE(loggedWhileChecking, 1u);
    EXPECT_FALSE(window.LoggingActive());
    EXPECT_EQ(logged(), sent);
    EXPECT_TRUE(readFile(folder / "20240203Vu_Main_Engine.nrd").ends_with(" Measure Stopped at Main_Engine !\r\n"));
}

}  // namespace
