/*
 * Wires the socket and the three timers to the connection and request logic. Each timer timeout
 * and socket event becomes a call into TcpConnection or ModbusRequests. The logic drives the
 * socket and timers back through the ModbusHost overrides below. Window texts pass straight
 * through to the view.
 */
#include "modbus/modbus_client.h"

#include "common/qt_text.h"

namespace modbus {

// The logic compares State() with its own state constants, so the socket's numbers must equal
// them; a mismatch stops the build.
static_assert(TcpClient::sckClosed == kStateClosed && TcpClient::sckConnecting == kStateConnecting &&
              TcpClient::sckConnected == kStateConnected);

ModbusClient::ModbusClient(const settings::TcpSettings& tcp, ModbusClientView& view, ModbusTiming timing,
                           QObject* parent)
    : QObject(parent), view_(view), connection_(link_, tcp, *this), requests_(link_, *this, connection_)
{
    timer1_.setTimerType(Qt::PreciseTimer);
    timer1_.setInterval(timing.replyTickMs);
    timerReconnect_.setInterval(timing.reconnectMs);
    // Qt's timers run on the monotonic clock, so the wait always ends.
    connectWait_.setSingleShot(true);
    connectWait_.setTimerType(Qt::PreciseTimer);
    connectWait_.setInterval(timing.connectWaitMs);

    connect(&timer1_, &QTimer::timeout, this, [this] { requests_.Timer1_Timer(); });
    connect(&timerReconnect_, &QTimer::timeout, this, [this] { connection_.Timer_reconnect_Timer(); });
    connect(&connectWait_, &QTimer::timeout, this, [this] { connection_.connectWaitOver(); });
    connect(&socket_, &TcpClient::SendComplete, this, [this] { requests_.SendComplete(); });
    connect(&socket_, &TcpClient::DataArrival, this, [this](const QByteArray& bytes) {
        requests_.DataArrival(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                            static_cast<std::size_t>(bytes.size())));
    });
    // A new connection and a Close both reset the request side through linkReset, so either way
    // the link starts from the same request state.
    connect(&socket_, &TcpClient::Connected, this, [this] { requests_.linkReset(); });
    // Queued: a socket reports a refused attempt as "unconnected" first and
    // its error just after; the attempt is decided once both are in.
    connect(&socket_, &TcpClient::StateChanged, this, [this] { connection_.stateChanged(); }, Qt::QueuedConnection);
}

ModbusClient::~ModbusClient() = default;

void ModbusClient::Connect(const std::string& host, std::int32_t port)
{
    socket_.Connect(common::toQt(host), port);
}

void ModbusClient::Close()
{
    socket_.Close();
    requests_.linkReset();
}

void ModbusClient::SendData(std::span<const std::uint8_t> bytes)
{
    socket_.SendData(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

void ModbusClient::setReplyTimer(bool enabled)
{
    if (enabled)
        timer1_.start();
    else
        timer1_.stop();
}

void ModbusClient::setReconnectTimer(bool enabled)
{
    // A running QTimer restarts its period on start(), so enabling it again only starts an idle
    // timer; this keeps the running period as ModbusHost promises.
    if (!enabled)
        timerReconnect_.stop();
    else if (!timerReconnect_.isActive())
        timerReconnect_.start();
}

void ModbusClient::setConnectWait(bool enabled)
{
    // start() on a running single-shot timer restarts the whole wait from zero.
    if (enabled)
        connectWait_.start();
    else
        connectWait_.stop();
}

}  // namespace modbus
