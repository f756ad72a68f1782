#include <QApplication>
#include <QFile>
#include <QIcon>

#include "app/MainApp.h"
#include "applet/ApplicationFont.h"
#include "controls/AccessibleToggle.h"

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The main window's close ends the event loop itself.
    QApplication::setQuitOnLastWindowClosed(false);
    // Every window without an icon of its own shows the program's.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon/cvlogo.ico")));
    // The forms' fixed geometry needs the font they were laid out for.
    ApplicationFont::install();
    // A screen reader's toggle of a box clicks it, as the user's click does.
    CustomControls::installAccessibleToggles();

    QFile styleSheet(QStringLiteral(":/stylesheet/stylesheet"));
    if (styleSheet.open(QIODevice::ReadOnly)) {
        QByteArray text = styleSheet.readAll();
        const qsizetype zero = text.indexOf('\0');
        if (zero >= 0)
            text.truncate(zero);
        application.setStyleSheet(QString::fromUtf8(text));
    }

    MainApp *app = MainApp::instance();
    if (!app->init())
        return 0;
    app->start();
    const int code = QApplication::exec();
    app->shutdown();
    return code;
}
