/*
 * Checks two things: how nameFilters splits a "name|pattern" filter string into the entries a file
 * dialog lists, and that CommonDialog's ShowOpen and ShowSave each open one QFileDialog built from
 * Filter and FileName and leave the answer in FileName. runDialog catches the dialog while it is
 * modal through ModalWatcher, records the mode, filters, preset file and folder it offers, and
 * then answers it.
 */
#include "common/common_dialog.h"
#include "support/modal_watcher_gui.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QFileDialog>
#include <gtest/gtest.h>

namespace {

using common::CommonDialog;
using testsupport::ModalWatcher;

TEST(CommonDialogFilters, PairsAndSinglePatterns)
{
    struct Case {
        QString filter;
        QStringList expected;
    };
    // A name that already shows its pattern is kept as it stands, "Logfiles|*.nrd" gains its
    // pattern as "Logfiles (*.nrd)", a bare pattern stays bare, and an empty string gives no
    // filters.
    const Case cases[] = {
        {"Tarquen logfile (*.nrd)|*.nrd|Former logfile (*.log)|*.log",
         {"Tarquen logfile (*.nrd)", "Former logfile (*.log)"}},
        {"Logfiles|*.nrd", {"Logfiles (*.nrd)"}},
        {"*.nrd", {"*.nrd"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::nameFilters(c.filter), c.expected) << c.filter.toStdString();
}

struct Seen {
    bool save = false;
    QStringList filters;
    QString presetName;
    QString directory;
};

// Opens the dialog, records what it offered and answers it with `answer`.
Seen runDialog(CommonDialog& dialog, bool save, const QString& answer)
{
    Seen seen;
    ModalWatcher watcher([&](QWidget* modal) {
        auto* fd = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(fd, nullptr);
        seen.save = fd->acceptMode() == QFileDialog::AcceptSave;
        seen.filters = fd->nameFilters();
        // value(0) yields an empty string when nothing is preselected, so recording never fails on
        // its own.
        seen.presetName = fd->selectedFiles().value(0);
        seen.directory = fd->directory().absolutePath();
        testsupport::answerFileDialog(modal, answer);
    });
    if (save)
        dialog.ShowSave();
    else
        dialog.ShowOpen();
    // Exactly one modal window must appear, so a Show call that opens none or opens two fails
    // here.
    EXPECT_EQ(watcher.modalCount(), 1);
    return seen;
}

TEST(CommonDialog, OpenGivesTheFullPathOfTheChosenFile)
{
    testsupport::TempFolder dir;
    // The file is created on disk first, so the open dialog can accept it as an existing file.
    const QString file = QString::fromStdString((dir / "20231202Vu_Ship.nrd").string());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    CommonDialog dialog;
    dialog.Filter = "Tarquen logfile (*.nrd)|*.nrd|Former logfile (*.log)|*.log";
    dialog.FileName = "";
    const Seen seen = runDialog(dialog, false, file);
    EXPECT_FALSE(seen.save);
    EXPECT_EQ(seen.filters, (QStringList{"Tarquen logfile (*.nrd)", "Former logfile (*.log)"}));
    EXPECT_EQ(dialog.FileName, file);
}

TEST(CommonDialog, CancelLeavesAnEmptyName)
{
    for (const bool save : {false, true}) {
        CommonDialog dialog;
        // A preset name is set so that an empty answer, meaning cancel, is seen to clear it in
        // both modes.
        dialog.FileName = "/tmp/preset.nrd";
        runDialog(dialog, save, QString());
        EXPECT_TRUE(dialog.FileName.isEmpty()) << save;
    }
}

TEST(CommonDialog, SaveOffersThePresetInItsFolderAndTakesANewName)
{
    testsupport::TempFolder dir;
    const QString folder = QString::fromStdString(dir.path().string());
    CommonDialog dialog;
    dialog.Filter = "*.nrd";
    // The preset is a full path: the save dialog is expected to open in its folder with that file
    // preselected.
    dialog.FileName = folder + "/20231202Vu_Ship.nrd";
    const QString chosen = folder + "/new.nrd";
    const Seen seen = runDialog(dialog, true, chosen);
    EXPECT_TRUE(seen.save);
    EXPECT_EQ(seen.filters, QStringList{"*.nrd"});
    EXPECT_EQ(seen.directory, folder);
    EXPECT_EQ(seen.presetName, folder + "/20231202Vu_Ship.nrd");
    EXPECT_EQ(dialog.FileName, chosen);
}

}  // namespace
