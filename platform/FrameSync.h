#pragma once

class QWidget;

// Makes Qt's idea of where a shown top-level window stands, and of the frame
// its window manager put around it, the X server's again. Qt learns both from
// the ConfigureNotify events of the window itself. A window manager that
// moves or resizes only its frame sends none (weston's, when it maximises a
// window, moves the frame 32 pixels up and left without telling the program),
// and one that resizes the frame a moment after the window leaves Qt with the
// frame of the old size: Qt's copy then stays wrong until the window is
// configured again. Where Qt's copy differs from the server's, the window
// is sent the ConfigureNotify the window manager left out, with the server's
// values; Qt takes them when it handles that event.
//
// Returns whether such an event was sent. Does nothing off X11 (Wayland, the
// offscreen platform) and for a window not shown.
bool SyncPlaceWithServer(QWidget* window);
