#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Watches the making of the application object. When Qt finds no display to
// open, it would abort the program (a core dump, and advice to reinstall);
// instead the guard prints one line on standard error, saying what to do,
// and ends the program with status 1. Qt's messages meanwhile are held back
// and passed on once the application object stands, so a failed start shows
// only that line.
class TDisplayGuard
{
public:
    explicit TDisplayGuard(const char* program);
    ~TDisplayGuard();
    TDisplayGuard(const TDisplayGuard&) = delete;
    TDisplayGuard& operator=(const TDisplayGuard&) = delete;

    // The application object stands: passes on what was held back and hands
    // Qt's messages back to the handler before.
    void Release();

    // The line printed when no display can be opened, from the environment
    // (QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY).
    static QString NoDisplayMessage(const char* program, const QByteArray& platform,
                                    const QByteArray& display, const QByteArray& waylandDisplay);

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text);

    struct Held
    {
        QtMsgType type;
        QString text;
    };
    static TDisplayGuard* s_active;
    const char* m_program;
    QtMessageHandler m_previous = nullptr;
    QList<Held> m_held;
};
