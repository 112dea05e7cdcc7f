/*
 * Routes Qt's messages to one live guard while the application object is made: ordinary messages
 * are held in order, and a fatal one prints a single display hint and ends the process. Release
 * restores the earlier handler and replays what was held through it, or to standard error when
 * there was none.
 */
#include "DisplayGuard.h"

#include <cstdio>
#include <cstdlib>

TDisplayGuard* TDisplayGuard::s_active = nullptr;

TDisplayGuard::TDisplayGuard(const char* program) : m_program(program)
{
    s_active = this;
    m_previous = qInstallMessageHandler(&TDisplayGuard::handler);
}

TDisplayGuard::~TDisplayGuard()
{
    Release();
}

void TDisplayGuard::Release()
{
    // Only the guard that installed the handler restores it; a second call, or a guard another one
    // has replaced, does nothing, so the destructor after Release is harmless.
    if (s_active != this)
        return;
    qInstallMessageHandler(m_previous);
    s_active = nullptr;
    // Held messages carry no file or line; they are passed on with an empty context.
    const QMessageLogContext none;
    for (const Held& h : m_held) {
        if (m_previous)
            m_previous(h.type, none, h.text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(h.text));
    }
    m_held.clear();
}

QString TDisplayGuard::NoDisplayMessage(const char* program, const QByteArray& platform,
                                        const QByteArray& display, const QByteArray& waylandDisplay)
{
    const QString name = QString::fromLocal8Bit(program);
    if (display.isEmpty() && waylandDisplay.isEmpty() && platform.isEmpty())
        return QStringLiteral("%1: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                              "start it from a desktop session")
            .arg(name);
    auto shown = [](const QByteArray& v) {
        return v.isEmpty() ? QStringLiteral("unset") : QString::fromLocal8Bit(v);
    };
    return QStringLiteral("%1: cannot open a display (DISPLAY %2, WAYLAND_DISPLAY %3, "
                          "QT_QPA_PLATFORM %4); check that the desktop session is running and "
                          "that you may use it")
        .arg(name, shown(display), shown(waylandDisplay), shown(platform));
}

void TDisplayGuard::handler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    TDisplayGuard* self = s_active;
    if (!self)
        return;
    if (type != QtFatalMsg) {
        self->m_held.append({type, text});
        return;
    }
    // Qt gives up only when no platform could be started: nothing of the
    // program exists yet, so it ends here, before Qt's abort.
    const QString line = NoDisplayMessage(self->m_program, qgetenv("QT_QPA_PLATFORM"),
                                          qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"));
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
    // _Exit skips atexit handlers and static destructors, so Qt's abort never runs.
    std::_Exit(1);
}
