#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Melvado"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Melvado"));
    window.resize(1250, 760);
    window.show();
    return app.exec();
}
