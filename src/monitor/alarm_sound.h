#pragma once
// The alarm window's sounds: a file played asynchronously (a new play cuts
// off the one still sounding; a file that cannot be played gives silence)
// and the system beep.

#include <QString>
#include <memory>

class QSoundEffect;

namespace monitor {

class AlarmSound {
public:
    virtual ~AlarmSound() = default;
    // fileName is a bare name such as "688dv4.wav".
    virtual void play(const QString& fileName) = 0;
    virtual void beep() = 0;
};

// Looks the file up in the working directory first and then in the program
// folder, where the build puts the alarm sounds: an alarm must not fall
// silent because the program was started from another folder. Empty when
// neither holds it.
QString resolveSoundFile(const QString& fileName, const QString& workingDir, const QString& programFolder);

class SystemAlarmSound final : public AlarmSound {
public:
    SystemAlarmSound(QString workingDir, QString programFolder);
    ~SystemAlarmSound() override;
    void play(const QString& fileName) override;
    void beep() override;

private:
    QString workingDir_;
    QString programFolder_;
    std::unique_ptr<QSoundEffect> effect_;
};

}  // namespace monitor
