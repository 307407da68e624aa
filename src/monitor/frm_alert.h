#pragma once
// The alarm window: opened when an alarm relay switches on, it blinks every
// 750 ms with a beep and the alarm sound in each bright phase until the
// operator confirms it; closing it in any way writes the confirmation.

#include <QWidget>
#include <QTimer>
#include <cstdint>
#include <string>

class QLabel;
class QPushButton;
class QGroupBox;

namespace monitor {

class AlarmSound;

// Where the confirmation is recorded (the event box and the two files).
class AlertRecorder {
public:
    virtual ~AlertRecorder() = default;
    virtual void SetInfotext(const std::string& text) = 0;
    virtual void SetEvtInfotext(const std::string& text) = 0;
    virtual void SetEventtext(std::int16_t code, std::int16_t sensnr) = 0;
};

inline constexpr char kMainAlarmSound[] = "688dv4.wav";
inline constexpr char kPreAlarmSound[] = "625ppalm.wav";

class FrmAlert : public QWidget {
    Q_OBJECT
public:
    // Created hidden; Form_Load starts the blink timer.
    FrmAlert(AlertRecorder& recorder, AlarmSound& sound, const QString& assetFolder);
    ~FrmAlert() override;

    QLabel* Lbl_attention = nullptr;
    QLabel* Lbl_relay = nullptr;   // "Main Alarm Relay triggered!"
    QLabel* Lbl_relay2 = nullptr;  // "Pre- Alarm Relay triggered!"
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPushButton* CmdAck = nullptr;
    QTimer timer_alert;

    // The program ends: the window goes without a confirmation.
    void dropWithoutConfirmation();

    // One blink step (the timer's handler).
    void timer_alert_Timer();
    bool brightPhase() const { return bright_; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void CmdAck_Click();
    void Form_Unload();
    void setTextColor(QLabel* label, bool red);

    AlertRecorder& recorder_;
    AlarmSound& sound_;
    QGroupBox* frame2_ = nullptr;
    bool bright_ = false;  // the text colour of Lbl_relay is red
    bool confirm_ = true;
};

}  // namespace monitor
