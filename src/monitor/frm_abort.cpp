#include "monitor/frm_abort.h"

#include "common/design_font.h"
#include "common/qt_text.h"
#include "common/twips.h"
#include "monitor/twips_geometry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace monitor {

FrmAbort::FrmAbort(PasswordCheck check, const QString& assetFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      matcher_(std::move(check))
{
    setWindowTitle("stop data logging");
    setFont(common::designFont(8));
    // Modal to the main window only: an alarm window that opens meanwhile
    // must stay confirmable.
    setWindowModality(Qt::WindowModal);
    setFixedSize(common::twipsToPx(3720), common::twipsToPx(3360));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // Created in tab order: "Continue Logging" first, so it has the focus.
    Cmdcontinue = new QPushButton("Continue Logging", this);
    placeTw(Cmdcontinue, 1200, 2640, 2280, 450);
    Cmdstop = new QPushButton("Stop Logging", this);
    placeTw(Cmdstop, 1200, 2040, 2280, 450);

    auto* label1 = new QLabel("To stop data-logging enter password :", this);
    label1->setWordWrap(true);
    placeTw(label1, 240, 240, 3240, 480);

    TextPassword = new QLineEdit(this);
    TextPassword->setEchoMode(QLineEdit::Password);
    QFont bold = TextPassword->font();
    bold.setBold(true);
    TextPassword->setFont(bold);
    TextPassword->setStyleSheet("QLineEdit { background: #C0C0C0; }");
    placeTw(TextPassword, 240, 960, 3240, 360);

    auto* image1 = new QLabel(this);
    image1->setPixmap(QPixmap(assetFolder + "/warning.png"));
    placeTw(image1, 240, 2160, 720, 720);

    setTabOrder(Cmdcontinue, Cmdstop);
    setTabOrder(Cmdstop, TextPassword);
    // Enter presses "Stop Logging" (while it is enabled) from the password
    // box; on a focused button Enter presses that button.
    Cmdstop->setDefault(true);

    connect(TextPassword, &QLineEdit::textChanged, this, &FrmAbort::TextPassword_Change);
    connect(&matcher_, &settings::PasswordMatcher::answered, Cmdstop, &QPushButton::setEnabled);
    connect(Cmdstop, &QPushButton::clicked, this, &FrmAbort::Cmdstop_Click);
    connect(Cmdcontinue, &QPushButton::clicked, this, &FrmAbort::Cmdcontinue_Click);
}

std::int16_t FrmAbort::ask(const std::string& storedPassword)
{
    expected_ = storedPassword;
    Form_Load();
    exec();
    return status_;
}

void FrmAbort::Form_Load()
{
    status_ = 0;
    matcher_.forget();  // an answer for the last showing's text
    Cmdstop->setEnabled(false);
    {
        const QSignalBlocker quiet(TextPassword);  // an empty box is not a change
        TextPassword->clear();
    }
    Cmdcontinue->setFocus();
}

void FrmAbort::TextPassword_Change()
{
    // Enabled by the answer for the text now in the box, at once or when a
    // costly check has run.
    Cmdstop->setEnabled(false);
    matcher_.ask(common::passwordBytes(TextPassword->text()), expected_);
}

void FrmAbort::Cmdstop_Click()
{
    status_ = -1;
    accept();
}

void FrmAbort::Cmdcontinue_Click()
{
    status_ = 0;
    reject();
}

}  // namespace monitor
