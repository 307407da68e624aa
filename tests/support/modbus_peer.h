#pragma once
// A Modbus TCP server for tests: libmodbus on 127.0.0.1 answering from its own
// register map (65536 holding registers) in a thread of its own, with
// switches to misbehave as real servers do: answer late, answer with an
// exception, split a reply, close in the middle of one, stay silent, drop the
// connection, answer garbage, answer a read with one register more than
// asked, swallow a number of requests, send bytes unasked, or be stopped so
// that connections are refused. It serves one request at a time, whichever
// connection it came on.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

typedef struct _modbus modbus_t;
typedef struct _modbus_mapping_t modbus_mapping_t;

namespace testsupport {

class ModbusPeer {
public:
    enum class Reply {
        Answer,     // libmodbus's own reply
        Exception,  // exception 2, illegal data address
        Split,      // the reply in two pieces a moment apart
        Cut,        // half the reply, then the connection closed
        Silent,     // no reply at all
        Drop,       // the connection closed instead of a reply
        Garbage,    // bytes that are no reply
        OneMore,    // a read answered with one register more than asked
    };

    struct Request {
        int function = 0;
        int start = 0;
        int count = 0;
        std::vector<std::uint16_t> values;  // of a write
        std::size_t length = 0;             // bytes of the whole request frame
    };

    ModbusPeer();                 // listens on a free port
    explicit ModbusPeer(int port);  // listens on this port
    ~ModbusPeer();
    ModbusPeer(const ModbusPeer&) = delete;
    ModbusPeer& operator=(const ModbusPeer&) = delete;

    int port() const { return port_; }

    void setReply(Reply reply) { reply_ = reply; }
    void setDelay(std::chrono::milliseconds delay) { delayMs_ = static_cast<int>(delay.count()); }
    // The next this many requests get no reply at all; the ones after them
    // are answered as the other switches say.
    void swallow(int requests) { swallow_ = requests; }
    // Sends this many bytes (0xFF) to every connected client, unasked.
    void sendUnasked(std::size_t bytes);

    // Stops listening and closes every connection: attempts are refused.
    void stop();
    // Listens again on the same port.
    void start();

    std::vector<Request> requests() const;
    std::size_t requestCount() const;
    // Requests the server is done with: answered as the switches say, or swallowed.
    std::size_t handled() const { return handled_; }
    int connections() const { return connections_; }
    std::uint16_t holding(int address) const;
    void setHolding(int address, std::uint16_t value);

private:
    void listen();
    void run(int listenFd);
    void serve(int fd, std::vector<int>& clients);
    void answer(int fd, const std::uint8_t* query, int length, int function, const std::function<void()>& forget);
    bool pause(int ms);  // false when the peer is being stopped
    std::vector<std::uint8_t> libmodbusReply(const std::uint8_t* query, int length, bool exception);

    int port_ = 0;
    modbus_t* ctx_ = nullptr;
    modbus_mapping_t* map_ = nullptr;
    mutable std::mutex mutex_;  // guards map_, requests_, unasked_
    std::vector<Request> requests_;
    std::size_t unasked_ = 0;
    std::atomic<Reply> reply_{Reply::Answer};
    std::atomic<int> delayMs_{0};
    std::atomic<int> swallow_{0};
    std::atomic<int> connections_{0};
    std::atomic<std::size_t> handled_{0};
    std::atomic<bool> stopping_{false};
    int wake_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace testsupport
