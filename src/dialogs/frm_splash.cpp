/*
 * Builds the About box in the constructor and runs Form_Load at once. It closes through accept on
 * any key that gives a character, or on a mouse release over the frame itself. The labels and
 * pictures are marked so their clicks do not reach the frame, so only the free area closes the
 * box.
 */
#include "dialogs/frm_splash.h"

#include "common/design_font.h"
#include "dialogs/dialog_look.h"
#include "dialogs/product_texts.h"
#include "monitor/twips_geometry.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace dialogs {

namespace {

using monitor::placeTw;

// Creates an empty label in the given font with its text centred; the text comes later in
// Form_Load.
QLabel* centred(QWidget* parent, double l, double t, double w, double h, const QFont& font)
{
    QLabel* label = labelTw(parent, "", l, t, w, h);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// If the file cannot be loaded the pixmap is null and the label shows nothing.
QLabel* picture(QWidget* parent, const QString& file, double l, double t, double w, double h)
{
    QLabel* label = labelTw(parent, "", l, t, w, h);
    label->setPixmap(QPixmap(file));
    return label;
}

}  // namespace

FrmSplash::FrmSplash(const QString& assetFolder, QWidget* parent) : QDialog(parent)
{
    setupDialog(this, "About", 7695, 3360);
    setBackground(this, QColor(0x80, 0x80, 0x80));

    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::Box);
    setBackground(Frame1, Qt::white);
    placeTw(Frame1, 60, 0, 7575, 3300);

    lblProductName = centred(Frame1, 60, 150, 7455, 600, common::designFont(24, true));
    setTextColor(lblProductName, 0x0000C0);
    Image2 = picture(Frame1, assetFolder + "/" + kSensorHeadPicture, 300, 960, 720, 1800);
    LblVersion = centred(Frame1, 1200, 960, 5160, 375, common::designFont(12, true));
    lbllogo = centred(Frame1, 1200, 1500, 5160, 660, common::designFont(11.25));
    Image1 = picture(Frame1, assetFolder + "/" + kLogoPicture, 5475, 2280, 1980, 900);
    // Hidden at creation; Form_Load shows it.
    Image1->hide();

    // Clicks on the labels and pictures stay there; only the free area closes.
    Frame1->installEventFilter(this);
    for (QLabel* l : {lblProductName, lbllogo, LblVersion, Image1, Image2})
        l->setAttribute(Qt::WA_NoMousePropagation);
    Form_Load();
}

void FrmSplash::Form_Load()
{
    // Version and date on one line with four blanks between them.
    LblVersion->setText(QString(kVersionText) + "    " + kVersionDate);
    lblProductName->setText(kProductName);
    lbllogo->setText(kRightsNotice);
    Image1->show();
}

void FrmSplash::keyPressEvent(QKeyEvent* event)
{
    // Keys that give a character, Enter and Escape among them; arrows and
    // shift keys do not.
    if (!event->text().isEmpty())
        accept();
}

bool FrmSplash::eventFilter(QObject* watched, QEvent* event)
{
    // Reacts to the release, not the press, so a full click on the free area closes the box.
    if (watched == Frame1 && event->type() == QEvent::MouseButtonRelease)
        accept();  // Frame1_Click
    // The event still goes on to the base filter and is not consumed here.
    return QDialog::eventFilter(watched, event);
}

}  // namespace dialogs
