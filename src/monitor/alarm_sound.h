#pragma once
// The alarm window's sounds: a file played asynchronously (a new play cuts
// off the one still sounding; a file that cannot be played gives silence)
// and the system beep.

#include <QByteArray>
#include <QString>
#include <memory>

class QAudioSink;
class QBuffer;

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

// Plays the samples of the wave file straight to the default audio output.
// (The platform's sample cache would wait for ever on its loader thread when
// a sound's source changes or the player goes, holding the program's one
// thread; a plain audio output has no such loader.)
class SystemAlarmSound final : public AlarmSound {
public:
    SystemAlarmSound(QString workingDir, QString programFolder);
    ~SystemAlarmSound() override;
    void play(const QString& fileName) override;
    void beep() override;
    // The file the last play found and could play; empty for silence.
    QString playing() const { return playing_; }

private:
    void stop();

    QString workingDir_;
    QString programFolder_;
    QString playing_;
    QByteArray samples_;
    std::unique_ptr<QBuffer> buffer_;    // reads samples_ to the output
    std::unique_ptr<QAudioSink> sink_;  // goes before the buffer it reads
};

}  // namespace monitor
