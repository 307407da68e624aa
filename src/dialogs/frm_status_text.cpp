/*
 * Shows a read-only copy of the event text in a dialog, taken by calling eventText_ when the
 * dialog is created and again on each "Refresh".
 */
#include "dialogs/frm_status_text.h"

#include "dialogs/dialog_look.h"
#include "monitor/twips_geometry.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace dialogs {

FrmStatusText::FrmStatusText(std::function<QString()> eventText, QWidget* parent)
    : QDialog(parent), eventText_(std::move(eventText))
{
    setupDialog(this, "Status window", 7230, 10095);
    Text_status = new QPlainTextEdit(this);
    Text_status->setReadOnly(true);
    // No wrapping, so each line of the copy stays on one row and long lines scroll sideways.
    Text_status->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text_status->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    monitor::placeTw(Text_status, 120, 120, 6990, 9240);
    Cmdrefresh = buttonTw(this, "Refresh", 1080, 9495, 1800, 450);
    Cmdclose = buttonTw(this, "Close", 4350, 9495, 1800, 450);
    connect(Cmdrefresh, &QPushButton::clicked, this, &FrmStatusText::Cmdrefresh_Click);
    connect(Cmdclose, &QPushButton::clicked, this, &FrmStatusText::accept);
    Cmdrefresh_Click();  // the opening step takes the same copy
}

// Replaces the whole box with the current text instead of adding what is new.
void FrmStatusText::Cmdrefresh_Click() { Text_status->setPlainText(eventText_()); }

}  // namespace dialogs
