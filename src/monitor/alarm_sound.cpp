/*
 * Plays an alarm wave file on the default audio output without blocking the caller. The file is
 * looked up in the working directory and then the program folder, read whole up to 16 MiB, and
 * parsed by readWave. Only the sample bytes between the wave's offset and size are kept in
 * samples_, which a QBuffer feeds to a QAudioSink. Every play calls stop first, so the previous
 * sink and buffer are gone before samples_ is replaced.
 */
#include "monitor/alarm_sound.h"

#include "monitor/wave_file.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>

#include <optional>
#include <string_view>

namespace monitor {

namespace {

// Alarm sounds are short; a larger file is not played.
constexpr qint64 kMaxSoundBytes = 16 << 20;

QByteArray readSoundFile(const QString& path)
{
    QFile f(path);
    // QFile::size works on the unopened file, so an oversized file is refused before any read; an
    // oversized or unopenable file yields an empty array, which play hands to readWave like any
    // other bytes.
    if (f.size() > kMaxSoundBytes || !f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

}  // namespace

QString resolveSoundFile(const QString& fileName, const QString& workingDir, const QString& programFolder)
{
    // Order matters: a file in the working directory wins over one of the same name in the program
    // folder.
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

SystemAlarmSound::~SystemAlarmSound() { stop(); }

void SystemAlarmSound::stop()
{
    // The sink goes before the buffer it pulls from, so it never reads from a destroyed QBuffer.
    if (sink_)
        sink_->stop();
    sink_.reset();
    buffer_.reset();
}

void SystemAlarmSound::play(const QString& fileName)
{
    // This must run before samples_ is reassigned below, because the old buffer still points at
    // samples_ and the old sink may still be reading through it.
    stop();  // a new play cuts off the old one
    playing_.clear();
    const QString path = resolveSoundFile(fileName, workingDir_, programFolder_);
    if (path.isEmpty())
        return;  // silence, never a default sound
    const QByteArray bytes = readSoundFile(path);
    const std::optional<WaveSamples> wave = readWave(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!wave)
        return;
    // Set as soon as the file parses as a wave; a missing output device or an unsupported format
    // below still leaves it set.
    playing_ = path;

    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;  // no audio output on this machine
    QAudioFormat format;
    format.setSampleRate(wave->sampleRate);
    format.setChannelCount(wave->channels);
    // Float wins over the bit depth; 8 bits maps to unsigned and 16 to signed, and every other
    // depth is treated as 32-bit signed.
    format.setSampleFormat(wave->isFloat               ? QAudioFormat::Float
                           : wave->bitsPerSample == 8  ? QAudioFormat::UInt8
                           : wave->bitsPerSample == 16 ? QAudioFormat::Int16
                                                       : QAudioFormat::Int32);
    if (!device.isFormatSupported(format))
        return;
    // A member, not a local, so the bytes outlive this call while the sink keeps pulling from the
    // buffer.
    samples_ = bytes.mid(static_cast<qsizetype>(wave->offset), static_cast<qsizetype>(wave->size));
    buffer_ = std::make_unique<QBuffer>(&samples_);
    buffer_->open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->start(buffer_.get());  // returns at once; the output pulls the samples
}

void SystemAlarmSound::beep() { QApplication::beep(); }

}  // namespace monitor
