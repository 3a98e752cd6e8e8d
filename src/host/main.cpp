// The host: one window of 1280 × 820 content points, at least 960 × 640, centred, holding the
// application's root view. Closing it ends the program.
#include <QApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

#include "main/app_main.h"

int main(int argc, char **argv)
{
#ifdef __linux__
    // With TZ unset, glibc stats /etc/localtime again on every local-time conversion, which
    // makes decoding the dates of large replies about three times slower. Naming the file once
    // lets glibc load it once; a TZ the user set is kept.
    std::error_code error;
    if (!std::getenv("TZ") && std::filesystem::exists("/etc/localtime", error))
        setenv("TZ", ":/etc/localtime", 0);
#endif
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(true);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(appMain(&window));

    window.resize(1280, 820);
    window.setMinimumSize(960, 640);
    if (const QScreen *screen = window.screen()) {
        QRect frame(QPoint(), window.size());
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    window.show();
    return app.exec();
}
