// x-display-tool: what the end-to-end tests of windowed programs need from an X display besides
// xdotool's input and xclip's clipboard, done as another client on that display would:
//   grab FILE                 writes a PNG of the whole screen as the X server holds it (what a
//                             person sees, not what a program draws into a picture of itself)
//   colours FILE X Y W H      prints how many different colours the rectangle of the PNG holds
//   digest FILE X Y W H       prints a digest of the rectangle's pixels (equal pictures, equal digests)
//   count FILE X Y W H RRGGBB prints how many pixels of the rectangle have that colour
//   close WINDOW              asks the top-level window WINDOW (an id as xdotool prints it) to close,
//                             as a window manager's close button does (WM_DELETE_WINDOW)
// Exit: 0 done, 1 failed (with why on standard error), 2 unusable arguments.

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>

namespace
{

int Fail(const std::string& why)
{
    std::cerr << "x-display-tool: " << why << std::endl;
    return 1;
}

int Grab(int argc, char** argv, const char* file)
{
    // The X display's screen, whatever platform the caller's environment names (the tests' is
    // offscreen, whose screen is always black).
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return Fail("no screen");
    const QPixmap picture = screen->grabWindow(0);
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(file), "PNG"))
        return Fail(std::string("could not write ") + file);
    return 0;
}

// Reads FILE X Y W H from argv[2..6]: the image and the rectangle (clipped to it); false (with why)
// when they are unusable.
bool ReadArea(char** argv, QImage& image, QRect& area, std::string& why)
{
    image = QImage(QString::fromLocal8Bit(argv[2]));
    if (image.isNull())
    {
        why = std::string("cannot read ") + argv[2];
        return false;
    }
    int r[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        char* end = nullptr;
        r[i] = static_cast<int>(std::strtol(argv[3 + i], &end, 10));
        if (!end || *end)
        {
            why = std::string("not a number: ") + argv[3 + i];
            return false;
        }
    }
    area = QRect(r[0], r[1], r[2], r[3]).intersected(image.rect());
    return true;
}

int Colours(char** argv)
{
    QImage image;
    QRect area;
    std::string why;
    if (!ReadArea(argv, image, area, why))
        return Fail(why);
    std::set<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            colours.insert(image.pixel(x, y));
    std::cout << colours.size() << std::endl;
    return 0;
}

int Digest(char** argv)
{
    QImage image;
    QRect area;
    std::string why;
    if (!ReadArea(argv, image, area, why))
        return Fail(why);
    // FNV-1a over the rectangle's size and its pixels' colours, row by row.
    std::uint64_t digest = 14695981039346656037ull;
    const auto add = [&digest](std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
        {
            digest ^= (value >> (8 * i)) & 0xff;
            digest *= 1099511628211ull;
        }
    };
    add(static_cast<std::uint32_t>(area.width()));
    add(static_cast<std::uint32_t>(area.height()));
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            add(image.pixel(x, y) & 0xffffff);
    std::cout << std::hex << digest << std::endl;
    return 0;
}

int Count(char** argv)
{
    QImage image;
    QRect area;
    std::string why;
    if (!ReadArea(argv, image, area, why))
        return Fail(why);
    const QColor colour(QString("#") + QString::fromLocal8Bit(argv[7]));
    if (!colour.isValid() || std::string(argv[7]).size() != 6)
        return Fail(std::string("not a colour RRGGBB: ") + argv[7]);
    long count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += (image.pixel(x, y) & 0xffffff) == (colour.rgb() & 0xffffff) ? 1 : 0;
    std::cout << count << std::endl;
    return 0;
}

int Close(const char* id)
{
    char* end = nullptr;
    const unsigned long window = std::strtoul(id, &end, 0);
    if (!end || *end || window == 0)
        return Fail(std::string("not a window id: ") + id);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return Fail("cannot open the display");
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return sent ? 0 : Fail("the close request was not sent");
}

} // namespace

int main(int argc, char** argv)
{
    std::string command = argc >= 3 ? argv[1] : "";
    if (command == "colours" && argc == 7)
        return Colours(argv);
    if (command == "digest" && argc == 7)
        return Digest(argv);
    if (command == "count" && argc == 8)
        return Count(argv);
    if (argc != 3)
        command.clear();
    if (command == "grab")
        return Grab(argc, argv, argv[2]);
    if (command == "close")
        return Close(argv[2]);
    std::cerr << "usage: x-display-tool grab FILE | colours FILE X Y W H | digest FILE X Y W H |"
                 " count FILE X Y W H RRGGBB | close WINDOW"
              << std::endl;
    return 2;
}
