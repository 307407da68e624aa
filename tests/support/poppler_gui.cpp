/*
 * Runs a poppler tool and returns its standard output as UTF-8.
 */
#include "support/poppler_gui.h"

#include <QProcess>

namespace testsupport {

QString popplerOutput(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    // A run that takes over 20 s or exits with a nonzero code gives an empty string.
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace testsupport
