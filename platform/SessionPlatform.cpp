#include "SessionPlatform.h"

#include <QGuiApplication>

#include <cstring>

QByteArray PlatformForSession(const TSessionEnvironment& env, bool platformArgument)
{
    if (!env.qpaPlatform.isEmpty() || platformArgument)
        return QByteArray();
    const bool wayland = !env.waylandDisplay.isEmpty() || env.sessionType == "wayland";
    // Without an X display there is no XWayland to go through: native Wayland
    // is better than no window at all.
    if (wayland && !env.display.isEmpty())
        return QByteArrayLiteral("xcb");
    return QByteArray();
}

bool HasPlatformArgument(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strncmp(arg, "--", 2) == 0)
            ++arg; // Qt takes its options with one dash or two
        if (std::strcmp(arg, "-platform") == 0 && i + 1 < argc)
            return true;
    }
    return false;
}

void ChoosePlatformForSession(int argc, char** argv)
{
    const TSessionEnvironment env{qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"),
                                  qgetenv("XDG_SESSION_TYPE"), qgetenv("DISPLAY")};
    const QByteArray platform = PlatformForSession(env, HasPlatformArgument(argc, argv));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

bool RunsThroughXWayland()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
