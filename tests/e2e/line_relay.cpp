// line-relay: a serial cable between two pseudo-terminals that counts what
// passes. The logger's side is linked as FOLDER/ports/COM<n>; the sending
// side's slave path is printed on the first line of standard output, for
// `evaluator-sim --device`. Started before the simulator, after the logger has
// opened its port, nothing the simulator reports as sent can miss the logger
// (the logger flushes what was queued before it opened the port, as a real
// serial port starts empty).
//
// On SIGTERM or SIGINT it passes on what is still queued, removes its link and
// prints on standard error one line "code XX: N" per record code seen and
// "line-relay: N telegrams, M bytes relayed".

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onStopSignal(int)
{
    stopRequested = 1;
}

[[noreturn]] void die(const std::string& what)
{
    std::fprintf(stderr, "line-relay: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

struct Pty {
    int master = -1;
    std::string slavePath;
};

// A pty whose slave is raw, so no byte is translated or held back.
Pty openRawPty()
{
    Pty p;
    p.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (p.master < 0 || ::grantpt(p.master) != 0 || ::unlockpt(p.master) != 0)
        die("posix_openpt");
    const char* name = ::ptsname(p.master);
    if (!name)
        die("ptsname");
    p.slavePath = name;
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    if (slave < 0 || ::tcgetattr(slave, &t) != 0)
        die(p.slavePath);
    ::cfmakeraw(&t);
    if (::tcsetattr(slave, TCSANOW, &t) != 0)
        die(p.slavePath);
    ::close(slave);
    return p;
}

// Counts telegrams by record code: ":" and the two characters after it; a
// telegram counts when its LF arrives.
class TelegramCounter {
public:
    void feed(const char* bytes, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            const char c = bytes[i];
            if (c == ':') {
                open_ = true;
                code_.clear();
            } else if (c == '\n') {
                if (open_)
                    ++counts_[code_];
                open_ = false;
            } else if (open_ && code_.size() < 2 && c != '\r') {
                code_ += c;
            }
        }
    }

    long total() const
    {
        long sum = 0;
        for (const auto& [code, count] : counts_)
            sum += count;
        return sum;
    }

    const std::map<std::string, long>& counts() const { return counts_; }

private:
    bool open_ = false;
    std::string code_;
    std::map<std::string, long> counts_;
};

bool writeAll(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w > 0) {
            p += w;
            n -= static_cast<std::size_t>(w);
        } else if (w < 0 && errno == EINTR && !stopRequested) {
            continue;
        } else {
            return false;  // stopped while the logger's side was full, or gone
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string folder;
    int com = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--link")
            folder = argv[i + 1];
        else if (option == "--com")
            com = std::atoi(argv[i + 1]);
    }
    if (folder.empty() || argc % 2 == 0 || com < 1 || com > 16) {
        std::fputs("usage: line-relay --link FOLDER [--com N]\n", stderr);
        return 2;
    }

    // No SA_RESTART: a signal must cut a blocking poll or write short.
    struct sigaction sa{};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);

    const Pty toLogger = openRawPty();
    const Pty fromSender = openRawPty();
    // Held open so the sending side never hangs up between two senders.
    const int senderSlave = ::open(fromSender.slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (senderSlave < 0)
        die(fromSender.slavePath);

    const std::string ports = folder + "/ports";
    if (::mkdir(ports.c_str(), 0755) != 0 && errno != EEXIST)
        die(ports);
    const std::string link = ports + "/COM" + std::to_string(com);
    if (::symlink(toLogger.slavePath.c_str(), link.c_str()) != 0)
        die(link);

    std::printf("%s\n", fromSender.slavePath.c_str());
    std::fflush(stdout);

    TelegramCounter counter;
    long bytes = 0;
    std::array<char, 4096> buf{};
    bool open = true;
    while (open) {
        // After a stop request, only what is already queued is passed on. The
        // bounded wait notices a signal that lands just before poll().
        const bool stopping = stopRequested;
        pollfd in{fromSender.master, POLLIN, 0};
        const int ready = ::poll(&in, 1, stopping ? 0 : 100);
        if ((ready < 0 && errno == EINTR) || (ready == 0 && !stopping))
            continue;
        if (ready <= 0 || !(in.revents & POLLIN))
            break;
        const ssize_t n = ::read(fromSender.master, buf.data(), buf.size());
        if (n <= 0)
            break;
        counter.feed(buf.data(), static_cast<std::size_t>(n));
        bytes += n;
        open = writeAll(toLogger.master, buf.data(), static_cast<std::size_t>(n));
    }

    char target[4096];
    const ssize_t len = ::readlink(link.c_str(), target, sizeof target - 1);
    if (len >= 0 && std::string(target, static_cast<std::size_t>(len)) == toLogger.slavePath)
        ::unlink(link.c_str());

    for (const auto& [code, count] : counter.counts())
        std::fprintf(stderr, "code %s: %ld\n", code.c_str(), count);
    std::fprintf(stderr, "line-relay: %ld telegrams, %ld bytes relayed\n", counter.total(), bytes);
    return 0;
}
