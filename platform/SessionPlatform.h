#pragma once

#include <QByteArray>

// What the environment says about the desktop session the program starts in.
struct TSessionEnvironment
{
    QByteArray qpaPlatform;    // QT_QPA_PLATFORM
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray sessionType;    // XDG_SESSION_TYPE
    QByteArray display;        // DISPLAY
};

// The platform plugin to ask Qt for, or an empty one to leave Qt its choice.
// The windows need what only X offers a program: placing its own windows and
// reading the pointer's place on the screen. So in a Wayland session the
// program runs through XWayland ("xcb") when it has an X display, unless the
// user named a platform (QT_QPA_PLATFORM, or -platform on the command line).
QByteArray PlatformForSession(const TSessionEnvironment& env, bool platformArgument);

// Whether the command line names a platform for Qt (-platform NAME, or
// --platform NAME).
bool HasPlatformArgument(int argc, char** argv);

// Reads the environment and the command line and sets QT_QPA_PLATFORM as
// PlatformForSession says. Called before the application object exists.
void ChoosePlatformForSession(int argc, char** argv);

// Whether the program runs through XWayland: on the xcb platform in a
// Wayland session. The X window manager is then the compositor's, and some
// (weston's) place a tool window, or any window transient for another, at
// the other's corner instead of where the program put it.
bool RunsThroughXWayland();
