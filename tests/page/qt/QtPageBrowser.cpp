// The page tests' second browser: one Qt WebEngine view, as the host shows the editor page, with the
// engine's remote debugging on so that the page test harness drives it over the DevTools protocol.
//
// Usage: wysiwyg-qt-page-browser ADDRESS:PORT [NAME] (the debugging server's address; the host's
// programs open none from the environment's QTWEBENGINE_REMOTE_DEBUGGING)
// Headless unless QT_QPA_PLATFORM says otherwise. The view first shows about:blank#NAME, by which the
// harness tells this browser's debugging server from another one's. Prints "ready" on standard output
// once that page is shown, and quits when standard input closes, so that it never outlives the
// harness that started it.

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>
#include <unistd.h>
#include <vosk/qt/QtHostServices.hxx>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc < 2 || !Vosk::QtHost::IsRemoteDebuggingAddress(argv[1]))
    {
        std::fputs("usage: wysiwyg-qt-page-browser ADDRESS:PORT [NAME]\n", stderr);
        return 2;
    }
    Vosk::QtHost::PrepareWebEngineProcess(argv[1]);
    // The application object gets the program's name alone.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    Vosk::QtHost::PrepareWebEngineGraphics();

    QWebEngineView view;
    view.resize(1280, 720);
    bool announced = false;
    QObject::connect(&view, &QWebEngineView::loadFinished,
                     [&announced](bool)
                     {
                         if (announced)
                             return;
                         announced = true;
                         std::fputs("ready\n", stdout);
                         std::fflush(stdout);
                     });
    QUrl first("about:blank");
    if (argc > 2)
        first.setFragment(QString::fromLocal8Bit(argv[2]));
    view.setUrl(first);
    view.show();

    // The harness holds standard input open for as long as it drives the browser.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated,
                     [&input]()
                     {
                         char buffer[256];
                         if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                         {
                             input.setEnabled(false);
                             QApplication::quit();
                         }
                     });
    return app.exec();
}
