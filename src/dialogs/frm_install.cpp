#include "dialogs/frm_install.h"

#include "common/message_box.h"
#include "common/qt_text.h"
#include "dialogs/dialog_look.h"
#include "dialogs/installation_name.h"
#include "dialogs/log_directory.h"
#include "link/data_log_file.h"
#include "monitor/twips_geometry.h"
#include "settings/load_settings.h"
#include "settings/rd_wr_config.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace dialogs {

namespace {

using common::fromQt;
using common::toQt;
using monitor::placeTw;

const QStringList kRefreshEntries{"250 mSec", "500 mSec", "1   Sec"};

// The name goes into the settings file as one line: a line break or NUL in it
// would add lines there, so such characters never enter the box.
class SingleLineText final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        for (qsizetype i = input.size() - 1; i >= 0; --i) {
            const QChar c = input.at(i);
            if (c == u'\r' || c == u'\n' || c == QChar(0)) {
                input.remove(i, 1);
                if (pos > i)
                    --pos;
            }
        }
        return Acceptable;
    }
};

QString pathText(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }
std::string pathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

FrmInstall::FrmInstall(const settings::Config& config, const evalink::LogFileState& logState, QWidget* parent)
    : QDialog(parent), CommonDialog1(this), config_(config), logState_(logState)
{
    setupDialog(this, "Setup Installation", 5235, 4065);
    setBackground(this, Qt::white);

    Label1 = labelTw(this, "Installation location:", 240, 240, 4755, 255);
    TxtInstall = new QLineEdit(this);
    TxtInstall->setValidator(new SingleLineText(TxtInstall));
    // What a settings read gives back whole.
    TxtInstall->setMaxLength(static_cast<int>(settings::RdWrConfig::kMaxValueLength));
    placeTw(TxtInstall, 240, 540, 4755, 330);

    Label2_0 = labelTw(this, "Logfile directory:", 240, 1080, 4755, 255);
    TxtDir = new QLineEdit(this);
    TxtDir->setReadOnly(true);
    placeTw(TxtDir, 240, 1380, 3375, 330);
    CommandDir = buttonTw(this, "Change Dir", 3735, 1350, 1260, 390);
    // Enter confirms the dialog, also once "Change Dir" has the focus.
    CommandDir->setAutoDefault(false);

    Label2_1 = labelTw(this, "Chart refresh-time:", 240, 1920, 4755, 255);
    ComboRefresh = editableListTw(this, 240, 2220, 1815, 330);

    CmdOk = buttonTw(this, "OK", 720, 3300, 1575, 450);
    CmdCancel = buttonTw(this, "Cancel", 2940, 3300, 1575, 450);
    CmdOk->setDefault(true);

    connect(CommandDir, &QPushButton::clicked, this, &FrmInstall::CommandDir_Click);
    connect(CmdOk, &QPushButton::clicked, this, &FrmInstall::CmdOk_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &FrmInstall::reject);
}

bool FrmInstall::Show()
{
    Form_Load();
    return showModal(this) == QDialog::Accepted;
}

void FrmInstall::Form_Load()
{
    TxtInstall->setText(toQt(InstallName));
    ChosenDirectory = DirectoryPart(PresetFileName);
    directoryAtOpening_ = ChosenDirectory;
    TxtDir->setText(pathText(ChosenDirectory));
    CommonDialog1.FileName = pathText(PresetFileName);
    ComboRefresh->clear();
    ComboRefresh->addItems(kRefreshEntries);
    ComboRefresh->setCurrentIndex(RefreshIndex);
    TxtInstall->setFocus();
}

void FrmInstall::CommandDir_Click()
{
    // From the settings' log directory each time, not from the one chosen so far.
    CommonDialog1.FileName = pathText(
        evalink::DataLogFileName(config_.LogDir, logState_.DateStamp, fromQt(TxtInstall->text())));
    CommonDialog1.Filter = "*.nrd";
    CommonDialog1.ShowSave();
    if (CommonDialog1.FileName.isEmpty())
        return;
    const std::string directory = DirectoryPart(pathBytes(CommonDialog1.FileName));
    // The save form takes any name: the files would go nowhere.
    if (!QFileInfo(pathText(directory)).isDir()) {
        common::showMessage(this, "directory does not exist !");
        return;
    }
    if (!LogDirFits(directory)) {
        common::showMessage(this, "directory name too long !");
        return;
    }
    ChosenDirectory = directory;
    TxtDir->setText(pathText(ChosenDirectory));
}

void FrmInstall::CmdOk_Click()
{
    // Nothing is handed back that the settings file would change: the
    // operator corrects the name or cancels.
    if (const auto c = FirstUnstorableCharacter(TxtInstall->text().toStdU32String())) {
        common::showMessage(this, QString::fromStdString(UnstorableCharacterText(*c)));
        return;
    }
    InstallName = fromQt(TxtInstall->text());
    RefreshIndex = static_cast<std::int16_t>(chosenEntry(ComboRefresh));
    accept();
}

void FrmInstall::reject()
{
    // Nothing of this opening reaches the caller, a directory chosen with
    // "Change Dir" included.
    ChosenDirectory = directoryAtOpening_;
    QDialog::reject();
}

}  // namespace dialogs
