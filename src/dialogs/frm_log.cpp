/*
 * Builds the software info window in the constructor and fills it at once. Five caption and value
 * rows, a title and a logo sit in a framed white area, with an OK button and four small labels
 * below it. Form_Load sets the texts and hides three of the small labels. An event filter on the
 * build label turns its double-clicks into Lbl_build_DblClick, which shows or hides those three
 * labels together.
 */
#include "dialogs/frm_log.h"

#include "common/design_font.h"
#include "dialogs/dialog_look.h"
#include "dialogs/product_texts.h"
#include "monitor/twips_geometry.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace dialogs {

namespace {

using monitor::placeTw;

// Row i starts at kRowTop + i * kRowPitch: the fifth row, "programmed by:", is at 840 + 4 * 390 =
// 2400.
constexpr double kRowTop = 840;
constexpr double kRowPitch = 390;

}  // namespace

FrmLog::FrmLog(const QString& assetFolder, const QString& rejectCountText, QWidget* parent) : QDialog(parent)
{
    setupDialog(this, "Software info ", 5325, 5460);

    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::Box);
    setBackground(Frame1, Qt::white);
    placeTw(Frame1, 120, 120, 5085, 3900);

    Label1 = labelTw(Frame1, "Tarquen / Tivex Data Logger Info", 60, 180, 4965, 420);
    Label1->setFont(common::designFont(14.25, true));
    setTextColor(Label1, 0x0000C0);
    Label1->setAlignment(Qt::AlignCenter);

    const QFont rowFont = common::designFont(11.25, true);
    const char* captions[] = {"Type:", "Version:", "Date:", "developed by:", "programmed by:"};
    // Kept in the same order as captions. These are pointers to the members, so the loop fills the
    // members themselves.
    QLabel** values[] = {&Lbllogtype, &LblVersion, &Lbldate, &Lbldev, &Lblprog};
    for (int i = 0; i < 5; ++i) {
        const double top = kRowTop + i * kRowPitch;
        // The caption labels are not kept; only the value labels are stored.
        labelTw(Frame1, captions[i], 240, top, 1920, 330)->setFont(rowFont);
        *values[i] = labelTw(Frame1, "", 2220, top, 2745, 330);
        (*values[i])->setFont(rowFont);
    }

    Image1 = labelTw(Frame1, "", 1560, 2880, 1980, 900);
    Image1->setPixmap(QPixmap(assetFolder + "/" + kLogoPicture));

    Cmd_ok = buttonTw(this, "ok", 1920, 4140, 1485, 420);
    Cmd_ok->setDefault(true);
    // The "0" is replaced by rejectCountText in Form_Load.
    Lbl_rserr1 = labelTw(this, "0", 120, 4680, 1800, 255);
    Lbl_build = labelTw(this, "", 120, 4980, 1800, 255);
    Lbl_nSek = labelTw(this, "", 3405, 4680, 1800, 255);
    Lbl_NSekold = labelTw(this, "", 3405, 4980, 1800, 255);
    Lbl_nSek->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Lbl_NSekold->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // A QLabel has no double-click signal, so the dialog filters the label's events itself.
    Lbl_build->installEventFilter(this);
    connect(Cmd_ok, &QPushButton::clicked, this, &FrmLog::accept);
    Form_Load(rejectCountText);
}

void FrmLog::Form_Load(const QString& rejectCountText)
{
    Lbllogtype->setText("one system");
    LblVersion->setText(kVersionText);
    Lbldate->setText(kVersionDate);
    Lbldev->setText(kDeveloperInitials);
    Lblprog->setText(kProgrammerInitials);
    Lbl_build->setText("B1");
    Lbl_nSek->hide();
    Lbl_NSekold->hide();
    // Set even though the label is hidden right after, so the count is ready when it is shown.
    Lbl_rserr1->setText(rejectCountText);
    Lbl_rserr1->hide();
}

void FrmLog::Lbl_build_DblClick()
{
    // The three go together; the reject count tells which way.
    const bool show = Lbl_rserr1->isHidden();
    // All three follow the hidden state of Lbl_rserr1, even if they had differed before.
    for (QLabel* l : {Lbl_rserr1, Lbl_nSek, Lbl_NSekold})
        l->setVisible(show);
}

bool FrmLog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Lbl_build && event->type() == QEvent::MouseButtonDblClick) {
        Lbl_build_DblClick();
        // Returning true consumes the double-click, so the label gets nothing more from it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace dialogs
