#pragma once

class QWidget;

// Makes Qt's idea of where a shown top-level window stands, how large it is,
// and of the frame its window manager put around it, the X server's again.
// Qt learns these from the ConfigureNotify events of the window itself. A
// window manager that tells a wrong place (weston's gives the place inside
// its frame, not on the screen) or resizes its frame a moment after the
// window leaves Qt's copy wrong until the window is configured again. Where
// Qt's copy differs from the server's, the window is sent the ConfigureNotify
// that the window manager left out, with the server's values; Qt takes them
// when it handles that event.
//
// Returns whether such an event was sent. Does nothing off X11 (Wayland, the
// offscreen platform) and for a window not shown.
bool SyncPlaceWithServer(QWidget* window);
