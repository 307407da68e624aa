#pragma once
// The serial port of the Evaluator link: a POSIX tty in raw 8N1, locked for
// this program alone, whose received bytes and line events arrive as
// notifications on the UI thread. It never sends.

#include "link/serial_line.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace evalink {

class SerialPort : public QObject {
    Q_OBJECT

public:
    struct OpenResult {
        OpenStatus status = OpenStatus::Failed;
        QString text;  // what went wrong, for a trace or a message; empty on success
        bool ok() const { return status == OpenStatus::Opened; }
    };

    // programFolder holds the optional ports/COM<n> links.
    explicit SerialPort(QString programFolder, QObject* parent = nullptr);
    ~SerialPort() override;

    // Port number 1..16; ignored (false) while the port is open.
    bool setCommPort(int commPort);
    int commPort() const { return commPort_; }

    // "<baud>,n,8,1"; false (and nothing changed) for a text the port cannot
    // use. Takes effect at the next open.
    bool setSettings(const QString& settings);
    QString settings() const { return settings_; }

    // The device that the current port number stands for.
    QString devicePath() const;

    OpenResult open();
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // False once the device has vanished while open (no more notifications
    // until the port is closed and opened again).
    bool isReceiving() const;

signals:
    // eventCode 2 carries the received bytes, each byte one character, in
    // order; the other codes carry nothing.
    void commEvent(int eventCode, const QByteArray& bytes);

private:
    void onReadable();
    bool readErrorCounts(LineErrorCounts& counts) const;

    QString programFolder_;
    int commPort_ = 1;
    QString settings_ = QStringLiteral("9600,n,8,1");
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    bool countsAvailable_ = false;
    LineErrorCounts counts_;
};

}  // namespace evalink
