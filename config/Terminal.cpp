#include "Terminal.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace Terminal {

void Print(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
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

bool CanAsk()
{
    return isatty(STDIN_FILENO) == 1;
}

bool Ask(const QString& text)
{
    Tell(text + QStringLiteral(" [y/N] "));
    char line[64];
    if (!std::fgets(line, sizeof line, stdin))
        return false;
    // The rest of a long line is no answer to the next question.
    if (!std::strchr(line, '\n'))
        for (int c = std::fgetc(stdin); c != '\n' && c != EOF; c = std::fgetc(stdin)) {
        }
    const QString answer = QString::fromLocal8Bit(line).trimmed().toLower();
    return answer == QLatin1String("y") || answer == QLatin1String("yes");
}

void Sleep(std::uint32_t ms)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() <= deadline)
        std::this_thread::sleep_until(deadline + std::chrono::microseconds(100));
}

} // namespace Terminal
