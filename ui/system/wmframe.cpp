#include "ui/system/wmframe.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef KOVRA_HAVE_XCB
#include <QDeadlineTimer>
#include <QThread>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#endif

namespace kovra::ui {

#ifdef KOVRA_HAVE_XCB
namespace {

// The atoms of `names`, asked for together: one round trip to the server, not one a name. A
// name the server cannot give is XCB_ATOM_NONE.
template <std::size_t N>
std::array<xcb_atom_t, N> atoms(xcb_connection_t* x, const char* const (&names)[N])
{
    std::array<xcb_intern_atom_cookie_t, N> cookies;
    for (std::size_t i = 0; i < N; ++i)
        cookies[i] = xcb_intern_atom(x, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, N> found;
    for (std::size_t i = 0; i < N; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(x, cookies[i], nullptr);
        found[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
    }
    return found;
}

// The 32-bit values of a property, empty when it is not set.
std::vector<std::uint32_t> property(xcb_connection_t* x, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    const xcb_get_property_cookie_t cookie = xcb_get_property(x, 0, window, name, type, 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(x, cookie, nullptr);
    std::vector<std::uint32_t> values;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

}  // namespace
#endif

std::optional<QMargins> expectedFrameMargins(QWindow* window)
{
#ifdef KOVRA_HAVE_XCB
    // The offscreen platform answers as X11 too, without a connection of its own.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!window || !x11 || QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    xcb_connection_t* x = x11->connection();
    if (!x)
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    static constexpr const char* names[] = {"_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS", "_NET_SUPPORTED",
                                            "_NET_SUPPORTING_WM_CHECK"};
    const auto [request, extents, supportedName, checkName] = atoms(x, names);
    // Only a window manager that says it answers is asked: nobody else would.
    const std::vector<std::uint32_t> supported = property(x, root, supportedName, XCB_ATOM_ATOM);
    if (request == XCB_ATOM_NONE || std::find(supported.begin(), supported.end(), request) == supported.end()
        || property(x, root, checkName, XCB_ATOM_WINDOW).empty())
        return std::nullopt;

    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(x, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(x);
    // The answer is a property on the window, set at once by a window manager that is not busy.
    // Without it in time, the fit made without a frame is corrected once the window is framed.
    const QDeadlineTimer deadline(200);
    do {
        const std::vector<std::uint32_t> values = property(x, id, extents, XCB_ATOM_CARDINAL);
        if (values.size() == 4)  // left, right, top, bottom
            return QMargins(static_cast<int>(values[0]), static_cast<int>(values[2]), static_cast<int>(values[1]),
                            static_cast<int>(values[3]));
        QThread::msleep(2);
    } while (!deadline.hasExpired());
#else
    (void)window;
#endif
    return std::nullopt;
}

}  // namespace kovra::ui
