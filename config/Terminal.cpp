/*
 * Wraps the program's terminal I/O and its signal hold. Print and PrintJson write to standard
 * output and remember the first failure in g_outputError instead of failing, and CloseOutput
 * reports it once at the end. Tell and Error write to standard error without recording failures.
 * HoldSignals, HeldSignal and ReleaseSignals bracket a section: block the four signals, ask which
 * one arrived, then unblock, which lets it act. Ask reads one answer line from standard input.
 */
#include "Terminal.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace Terminal {

namespace {

// The first error of standard output (an errno value); 0 while there is none.
int g_outputError = 0;

void Write(const QByteArray& bytes)
{
    if (std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) !=
            std::size_t(bytes.size()) ||
        std::fflush(stdout) != 0) {
        // Only the first failure is kept; an errno of 0 is stored as EIO so that a failure is
        // never recorded as 0.
        if (g_outputError == 0)
            g_outputError = errno != 0 ? errno : EIO;
    }
}

sigset_t HeldSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&set, s);
    return set;
}

} // namespace

void Print(const QString& text)
{
    Write(text.toLocal8Bit() + '\n');
}

void PrintJson(const QJsonObject& document)
{
    Write(QJsonDocument(document).toJson(QJsonDocument::Indented));
}

void Tell(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

void Error(const QString& message)
{
    Tell(QStringLiteral("ql4s-config: ") + message + QLatin1Char('\n'));
}

// A repeat call returns the first result without closing again. Standard output is closed here, so
// this must follow the last Print.
bool CloseOutput()
{
    static bool closed = false;
    if (closed)
        return g_outputError == 0;
    closed = true;
    // Cleared so that a stale errno is not taken as the cause of fflush's failure.
    errno = 0;
    if (std::fflush(stdout) != 0 && g_outputError == 0)
        g_outputError = errno != 0 ? errno : EIO;
    // ferror catches an error from an earlier write even when this flush succeeds.
    if (std::ferror(stdout) && g_outputError == 0)
        g_outputError = EIO;
    errno = 0;
    if (std::fclose(stdout) != 0 && g_outputError == 0)
        g_outputError = errno != 0 ? errno : EIO;
    if (g_outputError == 0)
        return true;
    Error(QStringLiteral("the output could not be written to standard output (%1); it is "
                         "incomplete: check where it goes, such as the free space of its disk")
              .arg(QString::fromLocal8Bit(std::strerror(g_outputError))));
    return false;
}

bool CanAsk()
{
    return isatty(STDIN_FILENO) == 1;
}

bool Ask(const QString& text)
{
    // The capital N marks no as the default: EOF, an empty line or any other text returns false.
    Tell(text + QStringLiteral(" [y/N] "));
    // Holds 63 characters plus the terminating null; a longer answer is cut short, and the rest is
    // read below.
    char line[64];
    if (!std::fgets(line, sizeof line, stdin))
        return false;
    // The rest of a long line is no answer to the next question.
    if (!std::strchr(line, '\n'))
        for (int c = std::fgetc(stdin); c != '\n' && c != EOF; c = std::fgetc(stdin)) {
        }
    const QString answer = QString::fromLocal8Bit(line).trimmed().toLower();
    // Case and surrounding spaces are ignored: " Yes " counts as yes.
    return answer == QLatin1String("y") || answer == QLatin1String("yes");
}

void Sleep(std::uint32_t ms)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    // Looping guards against an early wake-up; the extra 100 microseconds puts the wake-up past
    // the deadline. With ms 0 it sleeps about that long once.
    while (Clock::now() <= deadline)
        std::this_thread::sleep_until(deadline + std::chrono::microseconds(100));
}

void HoldSignals()
{
    const sigset_t set = HeldSet();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

int HeldSignal()
{
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    // Checked in this order, so if SIGINT and SIGTERM are both pending, SIGINT is returned.
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        // A signal the caller had ignored (nohup, a background job) stays
        // ignored when it is let through.
        struct sigaction action;
        if (sigismember(&pending, s) == 1 && sigaction(s, nullptr, &action) == 0 &&
            action.sa_handler != SIG_IGN)
            return s;
    }
    return 0;
}

void ReleaseSignals()
{
    const sigset_t set = HeldSet();
    // Unblocking delivers any pending signal under its current disposition; with the default one,
    // the process ends by it.
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

QString SignalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    case SIGQUIT:
        return QStringLiteral("SIGQUIT");
    }
    // Other numbers are named by their number: 10 gives "signal 10".
    return QStringLiteral("signal %1").arg(signal);
}

} // namespace Terminal
