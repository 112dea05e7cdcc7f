#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window of outer size `outer` opens over its owner: centred on the
// owner's client area below its menu bar (`below`, screen coordinates), never
// higher than the top of that area, and kept inside the work area `area` of
// the owner's screen. A window too tall for the room below the menu bar keeps
// inside the work area first.
QPoint PlaceOverOwner(const QRect& below, QSize outer, const QRect& area);

// Places a window of the program, before it is shown, over the main window
// `main` as PlaceOverOwner says. The frame the window manager will draw is
// taken to be the main window's. Through XWayland the platform window is
// made at that place, as weston's window manager goes by where a window was
// made rather than where it was moved to before it was shown.
void PlaceOverMainWindow(QWidget* window, QWidget* main);
