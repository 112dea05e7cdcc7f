#include "FrameSync.h"

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

struct FreeReply
{
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window's _NET_FRAME_EXTENTS, or nothing where it is not set as four
// CARDINALs.
std::optional<QMargins> extentsProperty(xcb_connection_t* c, xcb_window_t window,
                                        xcb_atom_t extents)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // left, right, top, bottom
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

// Whether the window manager says it keeps _NET_FRAME_EXTENTS. Qt reads the
// frame from that property only then, and from the window tree otherwise;
// the server's frame is read the same way, so that the two compare.
bool managerKeepsExtents(xcb_connection_t* c, xcb_window_t root, xcb_atom_t extents)
{
    const xcb_atom_t supported = atom(c, "_NET_SUPPORTED");
    if (supported == XCB_ATOM_NONE)
        return false;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, extents) != atoms + count;
}

// The frame as the window tree shows it: the window's ancestor just below the
// root is the window manager's frame (or the window itself, unframed).
std::optional<QMargins> frameFromTree(xcb_connection_t* c, xcb_window_t window, QSize client)
{
    xcb_window_t top = window;
    for (;;) {
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            break;
        top = tree->parent;
    }
    if (top == window)
        return QMargins();
    const Reply<xcb_translate_coordinates_reply_t> offset(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, top, 0, 0), nullptr));
    const Reply<xcb_get_geometry_reply_t> frame(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr));
    if (!offset || !frame)
        return std::nullopt;
    const int border = frame->border_width;
    return QMargins(offset->dst_x + border, offset->dst_y + border,
                    frame->width + border - client.width() - offset->dst_x,
                    frame->height + border - client.height() - offset->dst_y);
}

// Where the window stands on the screen, its size and its frame, as the X
// server has them now, in device pixels.
struct ServerPlace
{
    QRect client;
    QMargins frame;
};

std::optional<ServerPlace> serverPlace(xcb_connection_t* c, xcb_window_t window)
{
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!geometry)
        return std::nullopt;
    const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, geometry->root, 0, 0), nullptr));
    if (!origin)
        return std::nullopt;
    const QRect client(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    std::optional<QMargins> frame;
    if (const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
        extents != XCB_ATOM_NONE && managerKeepsExtents(c, geometry->root, extents))
        frame = extentsProperty(c, window, extents);
    if (!frame)
        frame = frameFromTree(c, window, client.size());
    if (!frame)
        return std::nullopt;
    return ServerPlace{client, *frame};
}

// Qt keeps window places in device-independent pixels; a scaled display
// (QT_SCALE_FACTOR) rounds, so a pixel either way counts as the same.
bool near(int qtValue, int devicePixels, qreal ratio)
{
    return std::abs(qtValue - qRound(devicePixels / ratio)) <= 1;
}

bool sameMargins(const QMargins& qt, const QMargins& server, qreal ratio)
{
    return near(qt.left(), server.left(), ratio) && near(qt.top(), server.top(), ratio) &&
           near(qt.right(), server.right(), ratio) && near(qt.bottom(), server.bottom(), ratio);
}

// Whether Qt's copy of the window's place, size and frame is the server's.
bool qtKnows(const QWindow* handle, const ServerPlace& server)
{
    const qreal ratio = handle->devicePixelRatio();
    const QRect qt = handle->geometry();
    return near(qt.x(), server.client.x(), ratio) && near(qt.y(), server.client.y(), ratio) &&
           near(qt.width(), server.client.width(), ratio) &&
           near(qt.height(), server.client.height(), ratio) &&
           sameMargins(handle->frameMargins(), server.frame, ratio);
}

void sendConfigureNotify(xcb_connection_t* c, xcb_window_t window, const QRect& client)
{
    // send_event needs the full 32 bytes of an event.
    char buffer[32] = {};
    auto* event = reinterpret_cast<xcb_configure_notify_event_t*>(buffer);
    event->response_type = XCB_CONFIGURE_NOTIFY;
    event->event = window;
    event->window = window;
    event->above_sibling = XCB_WINDOW_NONE;
    event->x = int16_t(client.x());
    event->y = int16_t(client.y());
    event->width = uint16_t(client.width());
    event->height = uint16_t(client.height());
    // With no event mask the server gives the event only to the client that
    // made the window, this program: the window manager must not read it.
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, buffer);
}

} // namespace

bool SyncPlaceWithServer(QWidget* window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    QWindow* handle = window && window->isVisible() ? window->windowHandle() : nullptr;
    if (!x11 || !x11->connection() || !handle)
        return false;
    xcb_connection_t* c = x11->connection();
    const auto xid = xcb_window_t(handle->winId());
    std::optional<ServerPlace> server = serverPlace(c, xid);
    if (!server || qtKnows(handle, *server))
        return false;
    // The window manager may configure the window between a look and the
    // notice: its own notice, queued first, would then be overridden by
    // older values. With the server grabbed no other client's request comes
    // between the look that decides and the notice.
    xcb_grab_server(c);
    server = serverPlace(c, xid);
    const bool send = server && !qtKnows(handle, *server);
    if (send)
        sendConfigureNotify(c, xid, server->client);
    xcb_ungrab_server(c);
    xcb_flush(c);
    return send;
}
