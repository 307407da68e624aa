#pragma once
// The TCP client control of the Modbus export, over QTcpSocket: a target
// host and port, an attempt that returns at once (a name is looked up without
// blocking the window), a state number, sending, and the received bytes,
// all on the user-interface thread. Small requests go out at once
// (TCP_NODELAY) and unread bytes are held to a bounded buffer.

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>

#include <cstdint>

namespace modbus {

class TcpClient : public QObject {
    Q_OBJECT
public:
    // State numbers: 0 and 7 are what the export acts on; the others are shown.
    static constexpr std::int16_t sckClosed = 0;
    static constexpr std::int16_t sckConnecting = 6;  // name lookup or connection under way
    static constexpr std::int16_t sckConnected = 7;
    static constexpr std::int16_t sckClosing = 8;  // the server closed the link
    static constexpr std::int16_t sckError = 9;    // the attempt or the link failed

    explicit TcpClient(QObject* parent = nullptr);

    // Starts an attempt and returns at once; a port outside 0..65535 fails it.
    void Connect(const QString& host, std::int32_t port);
    std::int16_t State() const;
    // Ends the link or a pending attempt at once; State is 0 afterwards.
    void Close();
    void SendData(const QByteArray& bytes);

    qintptr socketDescriptor() const { return socket_.socketDescriptor(); }

signals:
    void Connected();  // a link has come up
    void SendComplete();
    void DataArrival(const QByteArray& bytes);
    void Error(int number, const QString& description);
    void StateChanged();

private:
    void onError(QAbstractSocket::SocketError error);

    QTcpSocket socket_;
    std::int16_t endState_ = sckClosed;  // what an unconnected socket reads as
};

}  // namespace modbus
