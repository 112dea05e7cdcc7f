/*
 * Positions a window over the main window's client area: PlaceOverMainWindow gathers the client
 * rectangle, the work area and the frame, and PlaceOverOwner clamps the frame-inclusive rectangle.
 */
#include "WindowPlacement.h"

#include "SessionPlatform.h"

#include <QMainWindow>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

QPoint PlaceOverOwner(const QRect& below, QSize outer, const QRect& area)
{
    QRect r(QPoint(0, 0), outer);
    // Example: below at (0,100) sized 800x500 and outer 400x600 centre at (200,50); the next step
    // moves the top to 100, giving (200,100) if the work area holds it.
    r.moveCenter(below.center());
    if (r.top() < below.top())
        r.moveTop(below.top());
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    // Top is clamped after bottom, and left after right, so a window larger than the work area
    // keeps its top-left corner on screen.
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r.topLeft();
}

namespace {

QMargins frameOf(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

} // namespace

void PlaceOverMainWindow(QWidget* window, QWidget* main)
{
    if (!window || !main || main == window || !main->isVisible())
        return;
    const auto* form = qobject_cast<const QMainWindow*>(main);
    const QWidget* client = form && form->centralWidget() ? form->centralWidget() : main;
    const QRect below(client->mapToGlobal(QPoint(0, 0)), client->size());
    const QScreen* screen = main->screen();
    const QRect area = screen ? screen->availableGeometry() : below;

    // A window not shown yet has no frame of its own to go by.
    QMargins frame = frameOf(window);
    if (frame.isNull())
        frame = frameOf(main);
    const QSize outer =
        window->size() + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QPoint at = PlaceOverOwner(below, outer, area);
    // setGeometry places the client area, so the frame's left and top are added back: a frame of 4
    // and 30 at (200,100) gives (204,130).
    window->setGeometry(QRect(at + QPoint(frame.left(), frame.top()), window->size()));
    if (RunsThroughXWayland() && !window->testAttribute(Qt::WA_WState_Created)) {
        window->winId(); // makes the platform window
        // weston puts a window that is transient for another at that
        // window's corner.
        if (window->windowHandle())
            window->windowHandle()->setTransientParent(nullptr);
    }
}
