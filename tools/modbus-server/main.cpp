// modbus-server: a Modbus TCP server (libmodbus) with 65536 holding registers
// that answers one client at a time and prints every request on standard
// output, so the logger's register writes can be watched.
//
//   modbus-server [--host 127.0.0.1] [--port 5020]
//
// Port 0 takes any free port; the first line of standard output names the
// one it listens on.
// Point the logger at it with IPAdr and IPport in its settings section (or the
// "Setup Modbus TCP/IP" window); Ctrl+C ends it.

#include <modbus/modbus.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: modbus-server [--host ADDRESS] [--port 0..65535]\n");
    return 2;
}

int word(const std::uint8_t* p) { return (p[0] << 8) | p[1]; }

// One line per request: function, registers, and the values of a write.
void print(const std::uint8_t* query, int length, int header)
{
    const int function = query[header];
    const int start = length >= header + 5 ? word(query + header + 1) : 0;
    const int count = length >= header + 5 ? word(query + header + 3) : 0;
    if (function == MODBUS_FC_WRITE_MULTIPLE_REGISTERS) {
        std::printf("write %d..%d (%d registers):", start, start + count - 1, count);
        for (int i = 0; i < count && header + 7 + 2 * i < length; ++i)
            std::printf(" %d", word(query + header + 6 + 2 * i));
        std::printf("\n");
    } else if (function == MODBUS_FC_READ_HOLDING_REGISTERS) {
        std::printf("read %d..%d (%d registers)\n", start, start + count - 1, count);
    } else {
        std::printf("function %d, %d bytes\n", function, length);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string host = "127.0.0.1";
    long port = 5020;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return usage();
        if (arg == "--host") {
            host = argv[++i];
        } else if (arg == "--port") {
            char* end = nullptr;
            port = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || port < 0 || port > 65535)
                return usage();
        } else {
            return usage();
        }
    }

    modbus_t* ctx = modbus_new_tcp(host.c_str(), static_cast<int>(port));
    modbus_mapping_t* map = modbus_mapping_new(0, 0, 65536, 0);
    if (!ctx || !map) {
        std::fprintf(stderr, "modbus-server: %s\n", modbus_strerror(errno));
        return 1;
    }
    const int server = modbus_tcp_listen(ctx, 1);
    if (server < 0) {
        std::fprintf(stderr, "modbus-server: cannot listen on %s:%ld: %s\n", host.c_str(), port,
                     modbus_strerror(errno));
        return 1;
    }
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    if (::getsockname(server, reinterpret_cast<sockaddr*>(&bound), &size) == 0)
        port = ntohs(bound.sin_port);
    std::printf("listening on %s:%ld\n", host.c_str(), port);
    std::fflush(stdout);

    const int header = modbus_get_header_length(ctx);
    std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    int listening = server;
    for (;;) {
        if (modbus_tcp_accept(ctx, &listening) < 0) {
            std::fprintf(stderr, "modbus-server: accept: %s\n", modbus_strerror(errno));
            break;
        }
        std::printf("client connected\n");
        std::fflush(stdout);
        for (;;) {
            const int length = modbus_receive(ctx, query);
            if (length < 0)
                break;
            if (length == 0)
                continue;
            print(query, length, header);
            modbus_reply(ctx, query, length, map);
        }
        std::printf("client gone\n");
        std::fflush(stdout);
        ::close(modbus_get_socket(ctx));
    }
    ::close(server);
    modbus_mapping_free(map);
    modbus_free(ctx);
    return 1;
}
