#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtTest/QTest>

// Runs a Qt Test object on the offscreen platform with the screens given as
// the platform's configuration ("screens": name, x, y, width, height, ...).
// The screens are set before the application starts, through a platform
// configuration file that is removed again afterwards.
template <class Test>
int runOnScreens(int argc, char *argv[], const QByteArray &screens)
{
    const QString config = QDir::temp().filePath(
        QStringLiteral("lumatrix-screens-%1.json").arg(QCoreApplication::applicationPid()));
    {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(screens);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    int result = 0;
    {
        QApplication app(argc, argv);
        Test test;
        result = QTest::qExec(&test, argc, argv);
    }
    QFile::remove(config);
    return result;
}

// One 1366 x 768 screen, the work area of a common laptop. For a test's main():
//   int main(int argc, char *argv[]) { return runOnLaptopScreen<TestX>(argc, argv); }
template <class Test>
int runOnLaptopScreen(int argc, char *argv[])
{
    return runOnScreens<Test>(argc, argv, R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
}
