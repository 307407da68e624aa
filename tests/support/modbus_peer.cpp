/*
 * A Modbus TCP server thread for tests. run() polls a wake pipe, the listening socket and every
 * client socket. serve() takes one request with libmodbus, records it, and answer() delivers the
 * reply in the mode set by the switches. libmodbusReply() lets libmodbus build the reply against
 * the register map and captures it on a socket pair, so the bytes can be delayed, split, cut or
 * swapped. The wake pipe is shared by stop(), sendUnasked() and pause(): a byte written to it ends
 * the thread's poll or cuts a delay short. mutex_ guards the map, the request log and the unasked
 * byte count, which both threads touch.
 */
#include "support/modbus_peer.h"

#include <modbus/modbus.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>

namespace testsupport {

namespace {

// In the request frame, the function code is at byte 7, the start address at 8–9 and the count at
// 10–11.
constexpr int kHeader = 7;  // MBAP header of a request, unit identifier included

// Partial sends are continued and EINTR is retried. On any other error the rest is dropped without
// a report. MSG_NOSIGNAL turns a send to a closed client into an error, where it would otherwise
// raise SIGPIPE in the test process.
void sendAll(int fd, const std::uint8_t* bytes, std::size_t n)
{
    while (n > 0) {
        const ssize_t sent = ::send(fd, bytes, n, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return;
        bytes += sent;
        n -= static_cast<std::size_t>(sent);
    }
}

// Reads a big-endian 16-bit value: bytes 0x01, 0xF6 give 502.
int word(const std::uint8_t* p) { return (p[0] << 8) | p[1]; }

}  // namespace

// With port 0 the system picks a free port, and start() reads back which one it chose.
ModbusPeer::ModbusPeer() : ModbusPeer(0) {}

ModbusPeer::ModbusPeer(int port) : port_(port)
{
    // Only holding registers are mapped, 65536 of them, so each 16-bit register address has a
    // slot.
    map_ = modbus_mapping_new(0, 0, 65536, 0);
    // The pipe is non-blocking, so a wake-up write never blocks and each drain loop stops once the
    // pipe is empty.
    if (!map_ || ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("modbus peer: no register map or pipe");
    start();
}

ModbusPeer::~ModbusPeer()
{
    // The thread must be joined before the pipe closes, because it polls wake_[0].
    stop();
    ::close(wake_[0]);
    ::close(wake_[1]);
    modbus_mapping_free(map_);
}

void ModbusPeer::start()
{
    // Calling start() while the thread runs does nothing.
    if (thread_.joinable())
        return;
    ctx_ = modbus_new_tcp("127.0.0.1", port_);
    if (!ctx_)
        throw std::runtime_error("modbus peer: no context");
    const int listenFd = modbus_tcp_listen(ctx_, 4);
    if (listenFd < 0)
        throw std::runtime_error("modbus peer: cannot listen on port " + std::to_string(port_));
    // The bound port is read back into port_. After a start on port 0 it holds the chosen port, so
    // a later start() after stop() listens on that same port.
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    // The flag must be cleared before the thread starts, or a restart after stop() would leave
    // run() at once.
    stopping_ = false;
    thread_ = std::thread([this, listenFd] { run(listenFd); });
}

void ModbusPeer::stop()
{
    if (!thread_.joinable())
        return;
    // The flag is set before the wake byte is written, so the thread sees it as soon as its poll
    // returns.
    stopping_ = true;
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(wake_[1], &c, 1);
    thread_.join();
    // The context is freed only after the join, because the thread uses it until run() returns.
    modbus_free(ctx_);
    ctx_ = nullptr;
    // Drains any byte the thread left unread, so the next start() does not wake at once.
    char drain[16];
    while (::read(wake_[0], drain, sizeof drain) > 0) {
    }
}

// Counts add up until the thread wakes: calls with 3 and then 5 bytes give one burst of 8.
void ModbusPeer::sendUnasked(std::size_t bytes)
{
    {
        const std::lock_guard lock(mutex_);
        unasked_ += bytes;
    }
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(wake_[1], &c, 1);
}

// The wait ends early on any byte in the wake pipe, from stop() or from sendUnasked(). The byte is
// not read here, so run() still drains it later. A delay of 0 or less does not wait.
bool ModbusPeer::pause(int ms)
{
    pollfd p{wake_[0], POLLIN, 0};
    if (ms > 0)
        ::poll(&p, 1, ms);
    return !stopping_;
}

// In the poll list, slot 0 is the wake pipe, slot 1 the listener and every slot from 2 on a
// client. The list is rebuilt each round from clients.
void ModbusPeer::run(int listenFd)
{
    std::vector<int> clients;
    while (!stopping_) {
        std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {listenFd, POLLIN, 0}};
        for (int fd : clients)
            fds.push_back({fd, POLLIN, 0});
        // With timeout -1 the poll blocks until something is ready; an EINTR just starts the next
        // round.
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            break;
        if (fds[1].revents & POLLIN) {
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                clients.push_back(fd);
                ++connections_;
            }
        }
        // The count is swapped out under the lock, so bytes added from now on wait for the next
        // wake-up.
        if (fds[0].revents) {
            char drain[16];
            while (::read(wake_[0], drain, sizeof drain) > 0) {
            }
            std::size_t unasked = 0;
            {
                const std::lock_guard lock(mutex_);
                std::swap(unasked, unasked_);
            }
            if (unasked > 0) {
                const std::vector<std::uint8_t> noise(unasked, 0xFF);
                for (int fd : clients)
                    sendAll(fd, noise.data(), noise.size());
            }
        }
        // This walks the snapshot in fds, so serve() erasing a closed client from clients does not
        // shift these indices.
        for (std::size_t i = 2; i < fds.size(); ++i)
            if (fds[i].revents)
                serve(fds[i].fd, clients);
    }
    for (int fd : clients)
        ::close(fd);
    ::close(listenFd);
}

void ModbusPeer::serve(int fd, std::vector<int>& clients)
{
    std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    // The shared context is pointed at this client's socket before receiving. libmodbusReply swaps
    // it away and restores it.
    modbus_set_socket(ctx_, fd);
    const int length = modbus_receive(ctx_, query);
    const auto forget = [&] {
        ::close(fd);
        clients.erase(std::remove(clients.begin(), clients.end(), fd), clients.end());
    };
    // A receive error or a closed client forgets the connection. A frame with no function code is
    // ignored.
    if (length < 0) {
        forget();
        return;
    }
    if (length <= kHeader)
        return;

    Request r;
    r.function = query[kHeader];
    r.length = static_cast<std::size_t>(length);
    // Start and count are taken only when the function byte and four more follow the header.
    if (length >= kHeader + 5) {
        r.start = word(query + kHeader + 1);
        r.count = word(query + kHeader + 3);
    }
    // Write values start at byte 13, after the function code, start, count and byte count. They
    // are bounded by both the count and the frame length: a count of 2 reads bytes 13–14 and
    // 15–16.
    if (r.function == MODBUS_FC_WRITE_MULTIPLE_REGISTERS)
        for (int i = 0; i < r.count && kHeader + 6 + 2 * i + 1 < length; ++i)
            r.values.push_back(static_cast<std::uint16_t>(word(query + kHeader + 6 + 2 * i)));
    {
        const std::lock_guard lock(mutex_);
        requests_.push_back(r);
    }
    answer(fd, query, length, r.function, forget);
    ++handled_;
}

void ModbusPeer::answer(int fd, const std::uint8_t* query, int length, int function,
                        const std::function<void()>& forget)
{
    // Only this thread counts the swallowed requests down.
    if (swallow_ > 0) {
        // A swallowed request is still logged above and counted in handled_.
        --swallow_;
        return;
    }
    // The delay is applied first, and a stop during it skips the reply.
    if (!pause(delayMs_))
        return;
    // The mode is read once, so a setReply() from the test thread in the middle of a reply cannot
    // mix two modes.
    const Reply mode = reply_;
    switch (mode) {
    case Reply::Answer:
    case Reply::Exception: {
        const auto reply = libmodbusReply(query, length, mode == Reply::Exception);
        sendAll(fd, reply.data(), reply.size());
        break;
    }
    case Reply::Split:
    case Reply::Cut: {
        const auto reply = libmodbusReply(query, length, false);
        // An odd length splits unevenly: a 13-byte reply goes as 6 bytes, then 7.
        const std::size_t half = reply.size() / 2;
        sendAll(fd, reply.data(), half);
        if (mode == Reply::Cut)
            forget();
        else if (pause(30))
            sendAll(fd, reply.data() + half, reply.size() - half);
        break;
    }
    case Reply::OneMore: {
        // The low byte of the count is raised on a copy, so the request log keeps what the client
        // asked: a count of 10 is answered with 11 registers.
        std::vector<std::uint8_t> asked(query, query + length);
        if (function == MODBUS_FC_READ_HOLDING_REGISTERS && length >= kHeader + 5)
            asked[kHeader + 4] = static_cast<std::uint8_t>(asked[kHeader + 4] + 1);  // counts up to 123 here
        const auto reply = libmodbusReply(asked.data(), length, false);
        sendAll(fd, reply.data(), reply.size());
        break;
    }
    case Reply::Silent: break;
    case Reply::Drop: forget(); break;
    case Reply::Garbage: {
        // A fixed byte pattern, the same on every call, so a failure can be repeated.
        std::vector<std::uint8_t> garbage(40);
        for (std::size_t i = 0; i < garbage.size(); ++i)
            garbage[i] = static_cast<std::uint8_t>(i * 37 + 11);
        sendAll(fd, garbage.data(), garbage.size());
        break;
    }
    }
}

// What libmodbus answers, caught on a socket pair so that it can be delivered
// as the switches say.
std::vector<std::uint8_t> ModbusPeer::libmodbusReply(const std::uint8_t* query, int length, bool exception)
{
    // Returns an empty reply when no pair can be made.
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return {};
    const int client = modbus_get_socket(ctx_);
    // libmodbus writes its reply to the context's socket, so the socket is swapped to pair[0] and
    // then restored for the client. The lock is held because modbus_reply reads and writes map_.
    modbus_set_socket(ctx_, pair[0]);
    {
        const std::lock_guard lock(mutex_);
        if (exception)
            modbus_reply_exception(ctx_, query, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
        else
            modbus_reply(ctx_, query, length, map_);
    }
    modbus_set_socket(ctx_, client);
    std::vector<std::uint8_t> reply(MODBUS_TCP_MAX_ADU_LENGTH);
    // The reply is already in the pair's buffer, so a non-blocking receive gets all of it. Nothing
    // received gives an empty vector.
    const ssize_t n = ::recv(pair[1], reply.data(), reply.size(), MSG_DONTWAIT);
    reply.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    ::close(pair[0]);
    ::close(pair[1]);
    return reply;
}

std::vector<ModbusPeer::Request> ModbusPeer::requests() const
{
    const std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t ModbusPeer::requestCount() const
{
    const std::lock_guard lock(mutex_);
    return requests_.size();
}

std::uint16_t ModbusPeer::holding(int address) const
{
    const std::lock_guard lock(mutex_);
    return map_->tab_registers[address];
}

void ModbusPeer::setHolding(int address, std::uint16_t value)
{
    const std::lock_guard lock(mutex_);
    map_->tab_registers[address] = value;
}

}  // namespace testsupport
