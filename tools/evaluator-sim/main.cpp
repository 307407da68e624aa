// evaluator-sim: plays the Evaluator on a serial line for the logger. See
// usage() for the options.

#include "evaluator_model.h"
#include "line_output.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <getopt.h>
#include <string>

namespace {

// Written only by onStopSignal and polled by the main loop and sleepUntil; volatile sig_atomic_t
// makes that write from a signal handler well defined.
volatile std::sig_atomic_t stopRequested = 0;

void onStopSignal(int)
{
    // Only sets the flag; the loop notices it once the current sleep or send returns, so
    // line.close still runs and removes the link.
    stopRequested = 1;
}

// Writes the option help to out: standard output for --help, standard error after a bad option.
void usage(std::FILE* out)
{
    std::fputs(
        "Usage: evaluator-sim [options]\n"
        "Plays the Evaluator of an oil-mist detection installation: sends sensor,\n"
        "parameter and comma telegrams (\":\", record code, hex words, CR LF) on a\n"
        "serial line. It only sends, and goes on when nobody reads (what finds the\n"
        "line full is lost, as on a real line). SIGTERM or SIGINT end it cleanly.\n"
        "\n"
        "Line (default: a new pseudo-terminal; its slave path is printed on the\n"
        "first line of standard output):\n"
        "  --link FOLDER        also link the pty slave as FOLDER/ports/COM<n>\n"
        "                       (removed again at the end)\n"
        "  --com N              port number of the link, 1..16 (default 1)\n"
        "  --device PATH        send on this serial device instead of a pty\n"
        "  --baud RATE          9600, 19200, 38400 or 57600 (default 57600): the\n"
        "                       device's speed, and the pace of sending on a pty\n"
        "\n"
        "Data:\n"
        "  --sensors N          sensors 1..16 (default 16), also the sensor count\n"
        "                       of the parameter telegram\n"
        "  --words N            words per sensor telegram, 6..12 (default 12)\n"
        "  --alarms             run relays, alarms and faults on and off over time\n"
        "  --alarm-period S     seconds per step of the alarm cycle (default 20)\n"
        "  --param-interval S   seconds between parameter telegrams (default 60;\n"
        "                       one is always sent first)\n"
        "  --comma-interval S   seconds between comma telegrams (default 15; 0: none)\n"
        "  --seed N             seed of the values (default 1)\n"
        "\n"
        "Pace and end:\n"
        "  --rate R             telegrams per second (default 0: as fast as the\n"
        "                       baud rate allows); above that, what finds the\n"
        "                       line full is lost\n"
        "  --count N            stop after N telegrams (default: no limit)\n"
        "  --duration S         stop after S seconds (default: no limit)\n"
        "  --quiet              no summary on standard error at the end\n"
        "  --help               this text\n",
        out);
}

// Command-line settings with their defaults; model is passed on to EvaluatorModel as it stands.
struct Options {
    std::string linkFolder;
    int com = 1;
    std::string device;
    int baud = 57600;
    sim::ModelOptions model;
    double paramInterval = 60;
    double commaInterval = 15;
    double rate = 0;
    // -1 means no limit; otherwise sent plus dropped telegrams are counted against it.
    long count = -1;
    // Seconds since start; a negative value means no limit.
    double duration = -1;
    bool quiet = false;
};

// Parses a whole argument as a number within [low, high]; an empty or partly numeric text,
// overflow or a value out of range returns false and leaves out unchanged. For example "1.5" for
// --com passes and the caller truncates it to 1, while "2x" is refused.
bool parseNumber(const char* text, double low, double high, double& out)
{
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || v < low || v > high)
        return false;
    out = v;
    return true;
}

// Returns 0 to go on, or the exit status (1 for a bad option, 2 after --help... 0).
int parseOptions(int argc, char** argv, Options& o, bool& done)
{
    // Values 1 to 16 stay clear of '?', which getopt_long returns for an unknown option or a
    // missing argument.
    enum { Link = 1, Com, Device, Baud, Sensors, Words, Alarms, AlarmPeriod, ParamInterval, CommaInterval,
           Seed, Rate, Count, Duration, Quiet, Help };
    static const option longOptions[] = {
        {"link", required_argument, nullptr, Link}, {"com", required_argument, nullptr, Com},
        {"device", required_argument, nullptr, Device}, {"baud", required_argument, nullptr, Baud},
        {"sensors", required_argument, nullptr, Sensors}, {"words", required_argument, nullptr, Words},
        {"alarms", no_argument, nullptr, Alarms}, {"alarm-period", required_argument, nullptr, AlarmPeriod},
        {"param-interval", required_argument, nullptr, ParamInterval},
        {"comma-interval", required_argument, nullptr, CommaInterval},
        {"seed", required_argument, nullptr, Seed}, {"rate", required_argument, nullptr, Rate},
        {"count", required_argument, nullptr, Count}, {"duration", required_argument, nullptr, Duration},
        {"quiet", no_argument, nullptr, Quiet}, {"help", no_argument, nullptr, Help},
        {nullptr, 0, nullptr, 0}};

    done = false;
    int c;
    // The empty short-option string means only the long options are recognised.
    while ((c = getopt_long(argc, argv, "", longOptions, nullptr)) != -1) {
        double v = 0;
        bool ok = true;
        switch (c) {
        case Link: o.linkFolder = optarg; break;
        // The value is stored even when parsing failed, but it is never used then, since the !ok
        // branch returns 1 right after the switch.
        case Com: ok = parseNumber(optarg, 1, 16, v); o.com = static_cast<int>(v); break;
        case Device: o.device = optarg; break;
        case Baud:
            // The range only bounds the parse; the value must then be exactly one of the four
            // rates usage lists.
            ok = parseNumber(optarg, 0, 1e6, v) && (v == 9600 || v == 19200 || v == 38400 || v == 57600);
            o.baud = static_cast<int>(v);
            break;
        case Sensors: ok = parseNumber(optarg, 1, 16, v); o.model.sensors = static_cast<int>(v); break;
        case Words: ok = parseNumber(optarg, 6, 12, v); o.model.words = static_cast<int>(v); break;
        case Alarms: o.model.alarms = true; break;
        case AlarmPeriod: ok = parseNumber(optarg, 1, 1e6, v); o.model.alarmPeriod = static_cast<int>(v); break;
        // The lower bound keeps nextParam moving forward; with an interval of 0 the parameter
        // telegram would be due on every send.
        case ParamInterval: ok = parseNumber(optarg, 0.01, 1e9, o.paramInterval); break;
        // 0 is allowed here and switches comma telegrams off through nextComma.
        case CommaInterval: ok = parseNumber(optarg, 0, 1e9, o.commaInterval); break;
        // The upper bound is the largest 32-bit unsigned value, so the cast fits an unsigned of
        // that width.
        case Seed: ok = parseNumber(optarg, 0, 4294967295.0, v); o.model.seed = static_cast<unsigned>(v); break;
        case Rate: ok = parseNumber(optarg, 0, 1e9, o.rate); break;
        // A count of 0 makes the main loop end before its first telegram.
        case Count: ok = parseNumber(optarg, 0, 1e15, v); o.count = static_cast<long>(v); break;
        case Duration: ok = parseNumber(optarg, 0, 1e9, o.duration); break;
        case Quiet: o.quiet = true; break;
        // done makes main exit with status 0 before opening the line.
        case Help: usage(stdout); done = true; return 0;
        default: ok = false; break;
        }
        if (!ok) {
            // For '?', getopt_long has already printed its own message, so only the usage text
            // follows.
            if (c != '?')
                std::fprintf(stderr, "evaluator-sim: bad value \"%s\"\n", optarg ? optarg : "");
            usage(stderr);
            return 1;
        }
    }
    // Leftover arguments that are not options are refused; optind points at the first of them.
    if (optind < argc) {
        std::fprintf(stderr, "evaluator-sim: unexpected argument \"%s\"\n", argv[optind]);
        return 1;
    }
    // --link needs the pty slave path, which only openPty provides.
    if (!o.device.empty() && !o.linkFolder.empty()) {
        std::fputs("evaluator-sim: --link is for the pty, not for --device\n", stderr);
        return 1;
    }
    return 0;
}

// Monotonic seconds as a double, so the schedule does not jump when the wall clock is changed.
double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Sleeps until the monotonic time `at`; a stop signal cuts it short.
void sleepUntil(double at)
{
    timespec t{};
    // Splits the absolute time into seconds and nanoseconds; 12.25 gives 12 s and 250000000 ns.
    t.tv_sec = static_cast<time_t>(at);
    t.tv_nsec = static_cast<long>((at - static_cast<double>(t.tv_sec)) * 1e9);
    // clock_nanosleep returns EINTR when a signal arrives; it sleeps again unless that signal was
    // a stop request. A time already past returns at once.
    while (!stopRequested && clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    bool done = false;
    // A bad option returns 1; --help returns 0 through done.
    if (const int status = parseOptions(argc, argv, o, done); status != 0 || done)
        return status;

    // sa_flags stays 0, so without SA_RESTART a signal interrupts the sleep and the stop flag is
    // seen at once.
    struct sigaction sa{};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // With SIGPIPE ignored, a write whose other end is gone fails and counts as dropped instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    sim::LineOutput line;
    // Without --device a new pty is used; --link only ever applies to that pty.
    bool opened = o.device.empty() ? line.openPty() : line.openDevice(o.device, o.baud);
    if (opened && !o.linkFolder.empty())
        opened = line.linkSlave(o.linkFolder, o.com);
    if (!opened) {
        std::fprintf(stderr, "evaluator-sim: %s\n", line.error().c_str());
        return 1;
    }
    // The slave path is printed and flushed at once, so a process reading standard output through
    // a pipe gets it before the first telegram.
    if (o.device.empty()) {
        std::printf("%s\n", line.slavePath().c_str());
        if (!line.linkPath().empty())
            std::printf("linked as %s\n", line.linkPath().c_str());
        std::fflush(stdout);
    }

    sim::EvaluatorModel model(o.model);
    const double start = now();
    // At 57600 baud one byte takes about 0.174 ms, so a 53-byte sensor telegram of 12 words takes
    // about 9.2 ms.
    const double byteTime = 10.0 / o.baud;  // start, 8 data and stop bit
    double nextSend = start;
    double nextParam = start;
    // -1 marks comma telegrams off; the first is due one interval after start, while nextParam =
    // start makes the parameter telegram go first.
    double nextComma = o.commaInterval > 0 ? start + o.commaInterval : -1;
    long sent = 0, dropped = 0, commas = 0;
    int nextSensor = 0;

    // Dropped telegrams count towards --count too, so the run ends after N attempts.
    while (!stopRequested && (o.count < 0 || sent + dropped < o.count)) {
        sleepUntil(nextSend);
        if (stopRequested)
            break;
        const double t = now();
        const double elapsed = t - start;
        if (o.duration >= 0 && elapsed >= o.duration)
            break;

        std::string telegram;
        // A due parameter telegram comes before a due comma telegram, and either takes the slot of
        // the next sensor telegram.
        if (t >= nextParam) {
            telegram = model.parameterTelegram();
            nextParam += o.paramInterval;
        } else if (nextComma >= 0 && t >= nextComma) {
            telegram = model.commaTelegram(++commas, elapsed);
            nextComma += o.commaInterval;
        } else {
            // The model moves on once per full round, so all sensors of a round come from the same
            // state.
            if (nextSensor == 0)
                model.step(elapsed);
            telegram = model.sensorTelegram(nextSensor);
            // Wraps after the last of model.sensors() sensors, for example after sensor 15 of 16
            // back to 0.
            nextSensor = (nextSensor + 1) % model.sensors();
        }

        if (line.send(telegram))
            ++sent;
        else
            ++dropped;
        // Without a rate, each telegram takes the time its bytes need on the line.
        const double interval = o.rate > 0 ? 1.0 / o.rate : static_cast<double>(telegram.size()) * byteTime;
        // The schedule advances from nextSend rather than from now, so a slow send is caught up
        // afterwards; the floor of now() minus 1 s limits that catch-up. After a 5 s stall,
        // nextSend becomes now() - 1, so about one second's worth goes out back to back.
        nextSend = std::max(nextSend + interval, now() - 1.0);
    }

    // Removes the COM link and closes the line before the summary is printed.
    line.close();
    if (!o.quiet)
        std::fprintf(stderr, "evaluator-sim: %ld telegrams sent, %ld dropped\n", sent, dropped);
    return 0;
}
