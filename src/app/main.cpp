// The logger's one entry point: the main window. There are no command-line
// options; configuration comes from the settings file in the program folder.

#include "common/date_time.h"
#include "common/measurement_data.h"
#include "common/message_box.h"
#include "common/qt_text.h"
#include "monitor/single_copy_lock.h"
#include "window/frm_main.h"

#include <QApplication>
#include <QDir>
#include <QSocketNotifier>

#include <csignal>
#include <functional>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onTerminate(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Ravo-Derevu1");

    // A service manager, a machine shutting down or the terminal closing ends
    // the program the way the Exit command does, so the last "Measure
    // Stopped" line is written; before the main window exists it simply ends.
    // A peer that goes away mid-write is a failed write, not the end.
    ::signal(SIGPIPE, SIG_IGN);
    std::function<void()> exitRequested = [] { QCoreApplication::exit(0); };
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&exitRequested] {
            char c;
            [[maybe_unused]] const auto n = ::read(signalPipe[0], &c, 1);
            exitRequested();
        });
        struct sigaction sa {};
        sa.sa_handler = onTerminate;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (const int sig : {SIGTERM, SIGINT, SIGHUP})
            sigaction(sig, &sa, nullptr);
    }

    // A second copy from the same folder touches no file: it says so and ends.
    const QString programFolder = QCoreApplication::applicationDirPath();
    const monitor::SingleCopyLock lock(common::pathFromQt(programFolder));
    if (lock.state() == monitor::SingleCopyLock::State::HeldElsewhere) {
        common::showMessage(nullptr, QString::fromLatin1(monitor::kAlreadyRunningText));
        return 0;
    }

    // The one instance of the measurement records for the whole run.
    common::MeasurementData data;
    const common::SystemClock clock;
    window::FrmMain window(data, programFolder, QDir::currentPath(), clock);
    exitRequested = [&window] { window.ExitProgram(); };

    if (!window.Form_Load())
        return 0;  // the screen check, or an exit requested during a start-up box, ended the program
    window.show();
    return app.exec();
}
