#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Corvane Lumatrix EVK <<< Lumatrix >>> %1,%2")
                              .arg(QStringLiteral(__DATE__), QStringLiteral(__TIME__)));
    window.show();
    return app.exec();
}
