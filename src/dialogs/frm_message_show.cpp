/*
 * Shows incoming telegrams while the shared mirror flag is 1. The constructor builds a read-only
 * box and three buttons, then Form_Load sets the flag to 1. Stop and Continue only change the
 * flag. Close, every other closing through done, and the destructor set it to 0, so appending
 * stops once the window goes away. Each telegram goes to text_ first: when text_ reports Emptied,
 * the box is cleared instead of appended to.
 */
#include "dialogs/frm_message_show.h"

#include "common/qt_text.h"
#include "dialogs/dialog_look.h"
#include "monitor/twips_geometry.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace dialogs {

FrmMessageShow::FrmMessageShow(std::uint8_t& mirrorOn, QWidget* parent) : QDialog(parent), mirrorOn_(mirrorOn)
{
    setupDialog(this, "Evaluator messages extended", 5760, 9090);
    Frame1 = new QGroupBox("Incoming messages from Evaluator", this);
    monitor::placeTw(Frame1, 120, 60, 5520, 8280);
    TxtMessages_ext = new QPlainTextEdit(Frame1);
    TxtMessages_ext->setReadOnly(true);
    TxtMessages_ext->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    monitor::placeTw(TxtMessages_ext, 120, 300, 5280, 7860);

    Cmdstop = buttonTw(this, "Stop", 240, 8505, 1560, 420);
    Cmdcontinue = buttonTw(this, "Continue", 2100, 8505, 1560, 420);
    Cmdclose = buttonTw(this, "Close window", 3960, 8505, 1560, 420);
    // Stop leaves the window open; Continue sets the flag back.
    connect(Cmdstop, &QPushButton::clicked, this, [this] { mirrorOn_ = 0; });
    connect(Cmdcontinue, &QPushButton::clicked, this, [this] { mirrorOn_ = 1; });
    connect(Cmdclose, &QPushButton::clicked, this, [this] {
        mirrorOn_ = 0;
        accept();
    });
    Form_Load();
}

FrmMessageShow::~FrmMessageShow() { mirrorOn_ = 0; }

void FrmMessageShow::Form_Load() { mirrorOn_ = 1; }

void FrmMessageShow::Form_Unload() { mirrorOn_ = 0; }

void FrmMessageShow::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

void FrmMessageShow::appendTelegram(const std::string& telegram)
{
    // When the mirror empties, the telegram that caused it is not shown.
    if (text_.append(telegram) == evalink::MessageMirror::Change::Emptied) {
        TxtMessages_ext->clear();
        TxtMessages_ext->moveCursor(QTextCursor::Start);
        return;
    }
    // The box breaks lines at LF; a CR before it would make an empty line.
    QString shown = common::toQt(telegram);
    shown.remove(QLatin1Char('\r'));
    // The operator may have clicked inside the box, and insertPlainText inserts at the cursor, so
    // the cursor goes to the end first.
    TxtMessages_ext->moveCursor(QTextCursor::End);
    TxtMessages_ext->insertPlainText(shown);
    TxtMessages_ext->moveCursor(QTextCursor::End);
    TxtMessages_ext->ensureCursorVisible();
}

}  // namespace dialogs
