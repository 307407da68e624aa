// Every dialog as the operator first sees it, saved as a picture into the
// build folder for review; each caption and text must fit its control in the
// Arial-metric face the windows use.

#include "dialogs/frm_comm_port.h"
#include "dialogs/frm_install.h"
#include "dialogs/frm_log.h"
#include "dialogs/frm_message_show.h"
#include "dialogs/frm_password.h"
#include "dialogs/frm_splash.h"
#include "dialogs/frm_status_text.h"
#include "dialogs/frm_version.h"

#include "dialogs/dialog_test_support.h"
#include "link/data_log_file.h"
#include "monitor/frm_main_controls.h"
#include "settings/load_settings.h"
#include "settings/rd_wr_config.h"

#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>

namespace {

using dialogtest::captionsThatDoNotFit;
using dialogtest::saveForReview;

// Asset folder set by the build through TEST_SOURCE_ASSETS; the about and software-info dialogs
// are built from it.
const QString kAssets = QStringLiteral(TEST_SOURCE_ASSETS);

// Both checks carry the picture name, so a failure names its dialog; the window is closed before
// the next one is built.
void review(QWidget* w, const QString& name)
{
    EXPECT_EQ(captionsThatDoNotFit(w), QStringList{}) << name.toStdString();
    EXPECT_TRUE(saveForReview(w, name)) << name.toStdString();
    w->close();
}

TEST(ReviewPictures, SetupDialogs)
{
    // A fresh temporary folder is given to the serial dialog and to RdWrConfig.
    testsupport::TempFolder folder;
    settings::Config config;
    config.LogDir = "/var/log/ravo/";
    evalink::LogFileState logState;
    logState.DateStamp = "20240203";

    dialogs::FrmInstall install(config, logState, nullptr);
    install.SetInstallation("Main_Engine");
    install.SetFileName("/var/log/ravo/20240203Vu_Main_Engine.nrd");
    install.SetRefresh(2);
    install.TxtInstall->setText("Main_Engine");
    install.TxtDir->setText("/var/log/ravo/");
    // The refresh combo is filled here with three texts, and index 1 picks the second, so the
    // picture shows a chosen entry.
    install.ComboRefresh->addItems({"250 mSec", "500 mSec", "1   Sec"});
    install.ComboRefresh->setCurrentIndex(1);
    review(&install, "dialog_install");

    std::string baud = "9600";
    dialogs::FrmCommPort port(baud, QString::fromStdString(folder.path().string()), nullptr);
    port.ComboPort->addItem("COM 16");
    port.select_baud->addItem("57600");
    review(&port, "dialog_comm_port");

    settings::RdWrConfig cfg(folder.path());
    dialogs::FrmPassword password(config, cfg, nullptr);
    password.oldpasswd->setText("tpx");
    review(&password, "dialog_password");
}

TEST(ReviewPictures, InformationWindows)
{
    common::EvaParameters p;
    p.EvaSystemCode = "05W02";
    p.EvaVersionText = "V2.07 12/2022";
    p.EvaSerialNo = "00123456";
    p.SensorCount = 12;
    // Word i gets -30000 + 1000·i, so word 3 gets -27000 and the fields show wide signed numbers;
    // alarm level 2 is then set to 100 on its own.
    for (int i = 0; i < common::kParameterWords; ++i)
        p.Words[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(-30000 + 1000 * i);
    p.Words[common::EvaAlarmLevel2] = 100;
    dialogs::FrmVersion version(p, nullptr);
    review(&version, "dialog_evaluator_parameters");
    // The longest system text in its 16-point face.
    p.EvaSystemCode = "02B02";
    dialogs::FrmVersion version2(p, nullptr);
    EXPECT_EQ(captionsThatDoNotFit(&version2), QStringList{});

    dialogs::FrmSplash about(kAssets, nullptr);
    review(&about, "dialog_about");
    // Checks that the font resolves to Liberation Sans here, since the fit checks measure with
    // whatever face is found.
    EXPECT_EQ(QFontInfo(about.lblProductName->font()).family(), "Liberation Sans");

    dialogs::FrmLog log(kAssets, "19900", nullptr);
    // Nine-digit counters are written and the three labels shown, so those labels are in the
    // picture and measured for fit.
    log.Lbl_nSek->setText("444621909");
    log.Lbl_NSekold->setText("444621908");
    for (QLabel* l : {log.Lbl_rserr1, log.Lbl_nSek, log.Lbl_NSekold})
        l->show();
    review(&log, "dialog_software_info");

    const QString events = "02-03-2024 14:05:09 Measure Started\n02-03-2024 14:05:10 Sensor 1 Ready\n";
    // Text comes from a callback, here always the same two event lines.
    dialogs::FrmStatusText status([&] { return events; }, nullptr);
    review(&status, "dialog_status");

    std::uint8_t mirror = 0;
    dialogs::FrmMessageShow messages(mirror, nullptr);
    // Five short telegrams, then one starting with :81 that has 119 characters before the line
    // end, so both lengths are in the extended view.
    for (int i = 0; i < 5; ++i)
        messages.appendTelegram(":0300010002000300040005000600070008000900\r\n");
    messages.appendTelegram(":81" + std::string(116, '0') + "\r\n");
    review(&messages, "dialog_messages_extended");
}

TEST(ReviewPictures, MainWindowNameLabelAndExtendedButtonFit)
{
    testsupport::TempFolder folder;
    common::MeasurementData data;
    common::ManualClock clock{dialogtest::kNow};
    const QString dir = QString::fromStdString(folder.path().string());
    // Data and program folder share one temporary folder and the clock is fixed at kNow; these two
    // controls are checked for fit without a picture.
    window::FrmMain window(data, dir, dir, clock);
    EXPECT_EQ(captionsThatDoNotFit(window.controls().Lbl_name), QStringList{});
    EXPECT_EQ(captionsThatDoNotFit(window.controls().FrameMessages), QStringList{});
}

}  // namespace
