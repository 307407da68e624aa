#include "modbus/tcp_client.h"

namespace modbus {

namespace {

// Qt reads from the network only while its buffer has room, so a server that
// sends megabytes unasked holds at most this much in the program at a time.
constexpr qint64 kReadBufferBytes = 64 * 1024;

}  // namespace

TcpClient::TcpClient(QObject* parent) : QObject(parent)
{
    socket_.setReadBufferSize(kReadBufferBytes);
    connect(&socket_, &QTcpSocket::connected, this, [this] {
        socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        emit Connected();
    });
    connect(&socket_, &QTcpSocket::stateChanged, this, [this] { emit StateChanged(); });
    connect(&socket_, &QTcpSocket::errorOccurred, this, &TcpClient::onError);
    connect(&socket_, &QTcpSocket::readyRead, this, [this] {
        const QByteArray bytes = socket_.readAll();
        if (!bytes.isEmpty())
            emit DataArrival(bytes);
    });
    connect(&socket_, &QTcpSocket::bytesWritten, this, [this] {
        if (socket_.bytesToWrite() == 0)
            emit SendComplete();
    });
}

void TcpClient::Connect(const QString& host, std::int32_t port)
{
    endState_ = sckClosed;
    if (port < 0 || port > 65535) {
        endState_ = sckError;
        emit Error(static_cast<int>(QAbstractSocket::UnsupportedSocketOperationError), "port out of range");
        emit StateChanged();
        return;
    }
    socket_.connectToHost(host, static_cast<quint16>(port));
}

std::int16_t TcpClient::State() const
{
    switch (socket_.state()) {
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState: return sckConnecting;
    case QAbstractSocket::ConnectedState: return sckConnected;
    case QAbstractSocket::ClosingState: return sckClosing;
    default: return endState_;
    }
}

void TcpClient::Close()
{
    endState_ = sckClosed;
    socket_.abort();
    emit StateChanged();
}

void TcpClient::SendData(const QByteArray& bytes)
{
    socket_.write(bytes);
    // Out now rather than at the next turn of the event loop.
    socket_.flush();
}

void TcpClient::onError(QAbstractSocket::SocketError error)
{
    endState_ = error == QAbstractSocket::RemoteHostClosedError ? sckClosing : sckError;
    emit Error(static_cast<int>(error), socket_.errorString());
    emit StateChanged();
}

}  // namespace modbus
