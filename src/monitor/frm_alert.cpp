/*
 * Builds and drives the alarm window, a fixed-size top-level window that is deleted when closed.
 * Its timer alternates a bright and a dark phase every 750 ms. Both relay labels start hidden.
 * Whether Lbl_relay is visible decides the sound played in each bright phase and whether the
 * confirmation names the main alarm or the pre-alarm. The confirm button, the title-bar close and
 * dropWithoutConfirmation all end in closeEvent. That handler writes the confirmation through
 * AlertRecorder only while confirm_ is set, then stops the timer and emits closed.
 */
#include "monitor/frm_alert.h"

#include "common/design_font.h"
#include "common/twips.h"
#include "monitor/alarm_sound.h"
#include "monitor/twips_geometry.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace monitor {

namespace {

// Auto-fill is needed as well as the palette colour: without it a plain child widget does not
// paint its Window colour.
void setBackground(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

const QColor kLightGrey(0xE0, 0xE0, 0xE0);

}  // namespace

FrmAlert::FrmAlert(AlertRecorder& recorder, AlarmSound& sound, const QString& assetFolder)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      recorder_(recorder),
      sound_(sound)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Alarm info");
    setFont(common::designFont(8));
    setFixedSize(common::twipsToPx(5865), common::twipsToPx(4245));
    setBackground(this, kLightGrey);

    auto* frame1 = new QGroupBox("Alarm", this);
    placeTw(frame1, 120, 60, 5625, 4065);
    // The frame keeps its own light grey: in the bright phase only the window
    // round it turns red.
    setBackground(frame1, kLightGrey);
    frame2_ = new QGroupBox(frame1);
    setBackground(frame2_, Qt::white);
    placeTw(frame2_, 120, 240, 5385, 2760);

    const QPixmap warning(assetFolder + "/warning.png");
    Image1 = new QLabel(frame2_);
    Image1->setPixmap(warning);
    placeTw(Image1, 120, 120, 600, 495);
    Image2 = new QLabel(frame2_);
    Image2->setPixmap(warning);
    // 5385 - 720 = 4665 puts Image2's right edge at 5265, leaving 120 twips to frame2_'s right
    // edge, the same margin Image1 has on the left.
    placeTw(Image2, 5385 - 720, 120, 600, 495);

    Lbl_attention = new QLabel("ATTENTION", frame2_);
    Lbl_attention->setFont(common::designFont(18, true));
    Lbl_attention->setAlignment(Qt::AlignCenter);
    placeTw(Lbl_attention, 840, 120, 3705, 495);

    Lbl_relay2 = new QLabel("Pre- Alarm Relay triggered!", frame2_);
    Lbl_relay = new QLabel("Main Alarm Relay triggered!", frame2_);
    for (QLabel* l : {Lbl_relay2, Lbl_relay}) {
        l->setFont(common::designFont(18, true));
        l->setAlignment(Qt::AlignCenter);
        l->hide();
    }
    placeTw(Lbl_relay2, 60, 900, 5265, 600);
    placeTw(Lbl_relay, 60, 1560, 5265, 600);
    // All three texts start black; the timer's first tick finds bright_ false and turns them red.
    for (QLabel* l : {Lbl_attention, Lbl_relay, Lbl_relay2})
        setTextColor(l, false);

    CmdAck = new QPushButton("confirm", frame1);
    placeTw(CmdAck, 1920, 3180, 1800, 600);
    connect(CmdAck, &QPushButton::clicked, this, &FrmAlert::CmdAck_Click);
    connect(&timer_alert, &QTimer::timeout, this, &FrmAlert::timer_alert_Timer);
    Form_Load();
}

FrmAlert::~FrmAlert() = default;

void FrmAlert::Form_Load()
{
    timer_alert.setInterval(750);
    timer_alert.start();
}

void FrmAlert::setTextColor(QLabel* label, bool red)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, red ? QColor(255, 0, 0) : QColor(0, 0, 0));
    label->setPalette(pal);
}

void FrmAlert::timer_alert_Timer()
{
    // The sound is chosen before the phase changes. isVisibleTo(this) reads the label's own shown
    // state within this window, so the choice holds even while the window itself is not on screen.
    const QString file = Lbl_relay->isVisibleTo(this) ? kMainAlarmSound : kPreAlarmSound;
    // Dark phase: black text, grey window, both images hidden and no sound, then return.
    if (bright_) {
        bright_ = false;
        for (QLabel* l : {Lbl_relay, Lbl_relay2, Lbl_attention})
            setTextColor(l, false);
        setBackground(this, kLightGrey);
        Image2->hide();
        Image1->hide();
        return;
    }
    // Bright phase: bright_ is set, the beep comes first, then red text and window, the images
    // shown and the chosen file played.
    bright_ = true;
    setTextColor(Lbl_relay, true);
    setTextColor(Lbl_relay2, true);
    sound_.beep();
    setTextColor(Lbl_attention, true);
    setBackground(this, QColor(255, 0, 0));
    Image2->show();
    Image1->show();
    sound_.play(file);
}

void FrmAlert::CmdAck_Click()
{
    timer_alert.stop();
    close();
}

void FrmAlert::dropWithoutConfirmation()
{
    // Clearing confirm_ before close() makes closeEvent skip Form_Unload, so nothing is written to
    // the box or the files.
    confirm_ = false;
    timer_alert.stop();
    close();
}

void FrmAlert::closeEvent(QCloseEvent* event)
{
    if (confirm_) {
        // A confirmation line that cannot be written shows a box, under which
        // this window stays usable: it takes no second confirm meanwhile.
        setEnabled(false);
        Form_Unload();
    }
    // Stopped again here because a title-bar close reaches closeEvent without passing through
    // CmdAck_Click.
    timer_alert.stop();
    event->accept();
    emit closed();
}

void FrmAlert::Form_Unload()
{
    // Main alarm writes code 34 and pre-alarm writes code 42, each with sensor number 0, after the
    // same text has gone to both files.
    if (Lbl_relay->isVisibleTo(this)) {
        recorder_.SetInfotext("Mainalarm confirmed by user!");
        recorder_.SetEvtInfotext("Mainalarm confirmed by user!");
        recorder_.SetEventtext(34, 0);
    } else {
        recorder_.SetInfotext("Pre-Alarm confirmed by user!");
        recorder_.SetEvtInfotext("Pre-Alarm confirmed by user!");
        recorder_.SetEventtext(42, 0);
    }
    timer_alert.stop();
    // Both relay labels are hidden again once the confirmation is written.
    Lbl_relay->hide();
    Lbl_relay2->hide();
}

}  // namespace monitor
