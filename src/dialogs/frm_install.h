#pragma once
// "Setup Installation": installation name, log directory and chart refresh
// time. The main window presets it through the Set procedures, shows it and,
// when it was left with OK, reads the results back through the Get
// procedures. The dialog writes no setting; its fields outlive each opening.

#include "common/common_dialog.h"

#include <QDialog>
#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace settings {
struct Config;
}
namespace evalink {
struct LogFileState;
}

namespace dialogs {

class FrmInstall : public QDialog {
    Q_OBJECT
public:
    // config and logState give the log directory of the settings and today's
    // date stamp, from which "Change Dir" presets the file dialog.
    FrmInstall(const settings::Config& config, const evalink::LogFileState& logState, QWidget* parent);

    void SetInstallation(const std::string& ParamInstall) { InstallName = ParamInstall; }
    void SetFileName(const std::string& Name) { PresetFileName = Name; }
    void SetRefresh(std::int16_t x) { RefreshIndex = static_cast<std::int16_t>(x - 1); }
    std::string GetInstallation() const { return InstallName; }
    std::string GetDirectory() const { return ChosenDirectory; }
    std::int16_t GetRefresh() const { return static_cast<std::int16_t>(RefreshIndex + 1); }

    // Opens the window (Form_Load first) and returns when it has closed: true
    // for OK. After Cancel the fields hold what they held before the opening.
    bool Show();

    QLabel* Label1 = nullptr;     // "Installation location:"
    QLineEdit* TxtInstall = nullptr;
    QLabel* Label2_0 = nullptr;   // "Logfile directory:"
    QLineEdit* TxtDir = nullptr;
    QPushButton* CommandDir = nullptr;
    QLabel* Label2_1 = nullptr;   // "Chart refresh-time:"
    QComboBox* ComboRefresh = nullptr;
    QPushButton* CmdOk = nullptr;
    QPushButton* CmdCancel = nullptr;
    common::CommonDialog CommonDialog1;

    void reject() override;  // Cancel, Escape and the close box

private:
    void Form_Load();
    void CommandDir_Click();
    void CmdOk_Click();

    const settings::Config& config_;
    const evalink::LogFileState& logState_;
    std::string InstallName;
    std::string PresetFileName;
    std::string ChosenDirectory;
    std::int16_t RefreshIndex = -1;
    std::string directoryAtOpening_;
};

}  // namespace dialogs
