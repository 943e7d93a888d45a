#include "shell/DisplayCheck.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#ifdef MV_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The socket of a local X display (":0", "unix:0.0"); empty for a display
// on another host, which only the connection itself can test.
std::string LocalXSocket(const std::string& display)
{
    const auto colon = display.rfind(':');
    if (colon == std::string::npos)
        return {};
    const std::string host = display.substr(0, colon);
    if (!host.empty() && host != "unix" && host.front() != '/')
        return {};
    if (!host.empty() && host.front() == '/')
        return display; // a socket path, as launchd-style displays give
    std::string number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return {};
    return "/tmp/.X11-unix/X" + number;
}

bool Answers(const std::string& socketPath)
{
    sockaddr_un address{};
    if (socketPath.size() >= sizeof address.sun_path)
        return true; // not ours to judge
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// What keeps a local X display from taking a window although its socket
// answers: a screen it does not have (":0.5"), or a refused connection.
// Qt ends with an abort on either.
std::string XConnectionProblem(const std::string& display)
{
#ifdef MV_HAVE_XCB
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display.c_str(), &screen);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error == 0)
        return {};
    // The screen of ":0.5", as Qt would read it.
    const std::string::size_type dot = display.rfind('.');
    const std::string asked = dot == std::string::npos || dot < display.rfind(':') ? "0" : display.substr(dot + 1);
    return "DISPLAY=\"" + display + "\": " +
           (error == XCB_CONN_CLOSED_INVALID_SCREEN ? "screen " + asked + " ?" : std::string("connection refused"));
#else
    (void)display;
    return {};
#endif
}

} // namespace

std::string MissingDisplayReason()
{
    const std::string platform = Env("QT_QPA_PLATFORM");
    const std::string_view kind = std::string_view(platform).substr(0, platform.find(':'));
    const bool x11 = kind.empty() || kind == "xcb";
    if (!x11 && kind != "wayland")
        return {};
    const std::string display = Env("DISPLAY");
    if (kind == "wayland" || (kind.empty() && !Env("WAYLAND_DISPLAY").empty()))
        return Env("WAYLAND_DISPLAY").empty() ? "WAYLAND_DISPLAY=\"\"" : "";
    if (display.empty())
        return "DISPLAY=\"\"";
    const std::string socketPath = LocalXSocket(display);
    if (socketPath.empty())
        return {};
    if (!Answers(socketPath))
        return "DISPLAY=\"" + display + "\": " + socketPath + " ?";
    return XConnectionProblem(display);
}
