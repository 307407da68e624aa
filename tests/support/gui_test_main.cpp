// Main of every widget test: forces the offscreen platform with a 1920 x 1080
// screen, so no test ever needs a display by accident.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    QTemporaryDir configDir;
    const QString configFile = configDir.filePath("screen.json");
    {
        QFile f(configFile);
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        f.write(R"({"screens":[{"name":"s","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"dpr":1}]})");
    }
    const QByteArray platform = "offscreen:configfile=" + QFile::encodeName(configFile);
    setenv("QT_QPA_PLATFORM", platform.constData(), 1);

    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
