#include "monitor/alarm_sound.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace monitor {

QString resolveSoundFile(const QString& fileName, const QString& workingDir, const QString& programFolder)
{
    for (const QString& folder : {workingDir, programFolder}) {
        const QFileInfo f(QDir(folder), fileName);
        if (f.isFile())
            return f.absoluteFilePath();
    }
    return {};
}

SystemAlarmSound::SystemAlarmSound(QString workingDir, QString programFolder)
    : workingDir_(std::move(workingDir)), programFolder_(std::move(programFolder))
{
}

SystemAlarmSound::~SystemAlarmSound() = default;

void SystemAlarmSound::play(const QString& fileName)
{
    if (effect_)
        effect_->stop();  // a new play cuts off the old one
    const QString path = resolveSoundFile(fileName, workingDir_, programFolder_);
    if (path.isEmpty())
        return;  // silence, never a default sound
    if (!effect_)
        effect_ = std::make_unique<QSoundEffect>();
    effect_->setSource(QUrl::fromLocalFile(path));
    effect_->play();
}

void SystemAlarmSound::beep() { QApplication::beep(); }

}  // namespace monitor
