#include "link/serial_port.h"

#include <QFile>
#include <QSocketNotifier>

#include <linux/serial.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace evalink {

namespace {

speed_t termiosSpeed(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    default: return B115200;
    }
}

// Raw 8N1 at the given speed, receiver on, no modem control, no flow control.
bool configureLine(int fd, int baud)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS | CSIZE);
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    const speed_t speed = termiosSpeed(baud);
    if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0)
        return false;
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

}  // namespace

SerialPort::SerialPort(QString programFolder, QObject* parent)
    : QObject(parent), programFolder_(std::move(programFolder))
{
}

SerialPort::~SerialPort()
{
    close();
}

bool SerialPort::setCommPort(int commPort)
{
    if (isOpen())
        return false;
    commPort_ = commPort;
    return true;
}

bool SerialPort::setSettings(const QString& settings)
{
    if (!baudFromSettings(settings.toStdString()))
        return false;
    settings_ = settings;
    return true;
}

QString SerialPort::devicePath() const
{
    return QString::fromStdString(serialDevicePath(QFile::encodeName(programFolder_).toStdString(), commPort_).string());
}

SerialPort::OpenResult SerialPort::open()
{
    if (isOpen())
        return {OpenStatus::Failed, QStringLiteral("port already open")};
    const auto baud = baudFromSettings(settings_.toStdString());
    if (!baud)
        return {OpenStatus::Failed, QStringLiteral("invalid settings \"%1\"").arg(settings_)};

    const QString path = devicePath();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        return {openErrorStatus(err), path + ": " + errnoText(err)};
    }
    // The lock sits on the device itself, so a link and its target collide.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        return {err == EWOULDBLOCK ? OpenStatus::InUse : OpenStatus::Failed,
                path + ": " + (err == EWOULDBLOCK ? QStringLiteral("in use") : errnoText(err))};
    }
    if (!configureLine(fd, *baud)) {
        const int err = errno;
        ::close(fd);
        return {OpenStatus::Failed, path + ": not a serial line (" + errnoText(err) + ")"};
    }
    // What arrived while nobody listened belongs to no measurement.
    ::tcflush(fd, TCIFLUSH);

    fd_ = fd;
    countsAvailable_ = readErrorCounts(counts_);
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SerialPort::onReadable);
    return {OpenStatus::Opened, {}};
}

void SerialPort::close()
{
    if (notifier_) {
        notifier_->setEnabled(false);
        // close() may run inside the notifier's own signal (a handler that
        // stops the measurement), so it is deleted once that has returned.
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    if (fd_ >= 0) {
        ::close(fd_);  // also releases the lock
        fd_ = -1;
    }
}

bool SerialPort::isReceiving() const
{
    return notifier_ && notifier_->isEnabled();
}

bool SerialPort::readErrorCounts(LineErrorCounts& counts) const
{
    serial_icounter_struct c{};
    if (::ioctl(fd_, TIOCGICOUNT, &c) != 0)
        return false;  // a pseudo-terminal, or a driver without counters
    counts = {c.brk, c.frame, c.overrun, c.buf_overrun, c.parity};
    return true;
}

void SerialPort::onReadable()
{
    // Drain what is waiting into one notification; the cap keeps a flood from
    // holding the UI thread, the notifier fires again for the rest.
    constexpr qsizetype kMaxChunk = 64 * 1024;
    QByteArray received;
    bool vanished = false;
    char buf[4096];
    while (received.size() < kMaxChunk) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        const ReadOutcome outcome = classifyRead(n, errno);
        if (outcome == ReadOutcome::Data) {
            received.append(buf, n);
            continue;
        }
        if (outcome == ReadOutcome::Interrupted)
            continue;
        vanished = outcome == ReadOutcome::Vanished;
        break;
    }

    // A handler may close the port; each step checks that it is still open.
    if (!received.isEmpty())
        emit commEvent(2, received);
    if (!isOpen())
        return;

    if (countsAvailable_) {
        LineErrorCounts now;
        if (readErrorCounts(now)) {
            const LineErrorCounts before = counts_;
            counts_ = now;
            for (int event : lineErrorEvents(before, now)) {
                emit commEvent(event, {});
                if (!isOpen())
                    return;
            }
        }
    }

    if (vanished) {
        // A hung-up device stays readable for ever; stop listening so that it
        // cannot turn into a busy loop.
        notifier_->setEnabled(false);
        emit commEvent(kPortVanishedEvent, {});
    }
}

}  // namespace evalink
