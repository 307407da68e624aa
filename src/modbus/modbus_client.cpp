#include "modbus/modbus_client.h"

#include "common/qt_text.h"

#include <QEventLoop>

namespace modbus {

namespace {

// Points a loop pointer at a running wait for as long as it runs.
class WaitScope {
public:
    WaitScope(QEventLoop*& slot, QEventLoop& loop) : slot_(slot), previous_(slot) { slot_ = &loop; }
    ~WaitScope() { slot_ = previous_; }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    QEventLoop*& slot_;
    QEventLoop* previous_;
};

bool attemptOver(std::int16_t state) { return state != TcpClient::sckConnecting; }

}  // namespace

ModbusClient::ModbusClient(const settings::TcpSettings& tcp, ModbusClientView& view, ModbusTiming timing,
                           QObject* parent)
    : QObject(parent),
      view_(view),
      timing_(timing),
      connection_(link_, tcp, *this),
      requests_(link_, *this)
{
    timer1_.setTimerType(Qt::PreciseTimer);
    timer1_.setInterval(timing_.replyTickMs);
    timerReconnect_.setInterval(timing_.reconnectMs);

    connect(&timer1_, &QTimer::timeout, this, [this] {
        requests_.Timer1_Timer();
        wakeWaits();
    });
    connect(&timerReconnect_, &QTimer::timeout, this, [this] { connection_.Timer_reconnect_Timer(); });
    connect(&socket_, &TcpClient::SendComplete, this, [this] {
        requests_.SendComplete();
        wakeWaits();
    });
    connect(&socket_, &TcpClient::DataArrival, this, [this](const QByteArray& bytes) {
        requests_.DataArrival(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                            static_cast<std::size_t>(bytes.size())));
        wakeWaits();
    });
    connect(&socket_, &TcpClient::StateChanged, this, [this] {
        if (socket_.State() == TcpClient::sckConnected)
            requests_.linkReset();
        wakeWaits();
    });
}

ModbusClient::~ModbusClient() = default;

void ModbusClient::wakeWaits()
{
    if (connectWait_ && attemptOver(socket_.State()))
        connectWait_->quit();
    if (writeWait_ && requests_.writeWaitOver())
        writeWait_->quit();
}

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

void ModbusClient::waitForConnect()
{
    if (attemptOver(socket_.State()))
        return;
    // The deadline runs on Qt's monotonic timer clock, so the wait always ends.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timing_.connectWaitMs);
    const WaitScope scope(connectWait_, loop);
    loop.exec();
}

void ModbusClient::FC16MB_write(std::int64_t start, std::int64_t count)
{
    if (!requests_.startWrite(start, count))
        return;
    WaitForWinsock();
    requests_.endWrite();
}

void ModbusClient::WaitForWinsock()
{
    if (requests_.writeWaitOver())
        return;
    // Ends at the acknowledgement or the time-out, whose timer runs meanwhile.
    QEventLoop loop;
    const WaitScope scope(writeWait_, loop);
    loop.exec();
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
    if (!enabled)
        timerReconnect_.stop();
    else if (!timerReconnect_.isActive())
        timerReconnect_.start();
}

}  // namespace modbus
